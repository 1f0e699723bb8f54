#pragma once

// TFrmSalaTableDlt "录入工资表": the lines of one wage table, one per
// employee, edited in the in-house data grid whose columns are the wage
// items in use. A table without lines is filled once, by copying an earlier
// table or from StkSalaCal. Every change of an amount recomputes the line's
// totals. The lines stay in the window until "保存(&S)" (or opening a print
// menu) writes what changed in one transaction; a closed table never saves.

#include <QHash>
#include <QList>
#include <QString>
#include <memory>

#include "frame/uBaseD.h"
#include "platform/db/RowStamp.h"
#include "wages/WagePrint.h"

class QLabel;
class QMenu;
class QPushButton;
class TZdDBGrid;

namespace erp::db {
class DataSource;
class Field;
class SqlQuery;
}  // namespace erp::db

namespace erp::wages {

class TFrmSalaTableDlt : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmSalaTableDlt(QWidget* parent = nullptr);
    ~TFrmSalaTableDlt() override;

    QString TableId;     // set by the opener
    QString ReportCode;  // "SalaTable" or "SalaTable1"

    QLabel* LbTable = nullptr;
    TZdDBGrid* DBGrid1 = nullptr;
    db::SqlQuery* ADOqData = nullptr;
    db::SqlQuery* AdoqPrint = nullptr;
    QPushButton* BtSave = nullptr;
    QPushButton* Btupdate = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtPrint1 = nullptr;
    QPushButton* BtExit = nullptr;
    QMenu* PopupMenu1 = nullptr;  // the grid's: "新增明细(F4)", "删除明细(F3)"
    QMenu* PopupMenu3 = nullptr;  // BtPrint's
    QMenu* PopupMenu2 = nullptr;  // BtPrint1's

    // Fills an empty table (copy or StkSalaCal) after loading its lines.
    void LoadWageTableLines();
    // The totals of the current line.
    void ADOqDataSalaBasicChange();
    // An employee typed into the line: looked up (the staff lookup when
    // unknown; a refusal for one already in the table), name, department and
    // basic pay filled.
    void ADOqDataClerkIdSetText(db::Field& field, const QString& text);
    // The staff lookup for the current line (double click, Enter, +, F5).
    bool DBGrid1DblClick();
    // Enter in the grid: the employee's code on to the basic pay (the lookup
    // without one), a cell to the next one, the last cell to the next line's
    // employee code.
    void DBGrid1KeyPress();
    // "保存(&S)": true when the lines were stored (or nothing had changed).
    bool ToolButton1Click();
    // "重算计件工资": the piece pay of every line from StkSalaCal.
    void BtupdateClick();
    // Opening a print menu (BtPrint's "SalaTable", BtPrint1's pay slips
    // "SalaTable1"): right check, save unless closed, print query. False when
    // refused or not saved: the menu's items then print nothing.
    bool PrintMenuPopup(const QString& code);
    // A print menu's item on what opening the menu prepared.
    bool PrintPrepared(WageReportAction action);
    // A print menu opened and its item chosen: the report of `code`.
    bool PrintReport(const QString& code, WageReportAction action);
    // "导出Excel" of the print menu: the grid's visible columns and all its
    // lines, as they stand, to a new workbook; the file written (empty: none).
    QString Excel1Click();
    void MenuItem1Click();  // "新增明细(F4)"
    void MenuItem2Click();  // "删除明细(F3)"
    // F3: asks, then deletes the current line.
    void DeleteLineAsked();

    bool Modified() const { return modified_; }
    bool Closed() const { return closed_; }

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    void buildColumns();
    void openLines();
    void appendLine(const QString& clerkId, const QString& clerkName, const QString& department,
                    const QVariantList& amounts);
    bool clerkInSheet(const QString& clerkId) const;
    void fillClerk(const QString& clerkId);
    void buildPrintQuery();
    // The cached changes to the table in one transaction (nothing for a
    // closed table); true when stored.
    bool saveLines();

    std::unique_ptr<db::SqlQuery> data_;
    std::unique_ptr<db::SqlQuery> print_;
    std::unique_ptr<db::DataSource> source_;
    QList<qint64> deleted_;
    // The table's change stamp, read just before its lines: a save refused
    // when another workstation saved the table's lines since.
    db::RowStamp stamp_;
    QHash<QString, QString> captions_;
    QHash<QString, QString> printColumns_;  // item field -> its print column
    bool printPrepared_ = false;            // the print menu opened allowed and saved
    bool modified_ = false;
    bool loading_ = false;
    bool recomputing_ = false;
    bool closed_ = false;
    bool logged_ = false;
    bool typedLookupCancelled_ = false;  // the lookup of a typed code was cancelled
};

}  // namespace erp::wages
