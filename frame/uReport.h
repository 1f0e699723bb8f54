#pragma once

// TFrmReport ("报表打印"): what "打印(&P)" of every voucher opens. It lists the
// report templates of one report class (table Reportbill), previews or prints
// the voucher with the chosen one, and lets the user add, rename, delete,
// design and restore templates. Template files live in the report folder:
// ReportCode + ".rmf" per row, ReportClass + ".rmf" the class's default (the
// source of new and restored templates, never written here). File names come
// from data and are accepted only as plain names.
//
// The opener sets ReportClass and the print statements (statement text plus
// its named parameters; the detail may be empty and may run on another
// connection), shows the dialog modally and frees it.

#include <QDialog>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariantMap>
#include <memory>
#include <vector>

#include "frame/core/ReportList.h"

class QFrame;
class QLabel;
class QTableWidget;
class QToolButton;
class QPushButton;

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp::report {
class DataSetSource;
class PreparedReport;
class Report;
}  // namespace erp::report

namespace erp {

class TFrmReport : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmReport(QWidget* parent = nullptr);
    ~TFrmReport() override;

    QString ReportClass;
    QString MasterSql;         // one row with the header, columns named for the report
    QVariantMap MasterParams;  // its named parameters (":name" in the text)
    QString DetailSql;         // the lines; may be empty
    QVariantMap DetailParams;
    db::Connection* DetailConnection = nullptr;  // nullptr: the account set's connection
    QString ReportDir;                           // set by FormShow: the report folder
    // Further data sets a template may print, each under its name (not
    // owned; they outlive the dialog): a window's other lines.
    QList<QPair<QString, db::DataSet*>> ExtraData;

    using Row = ReportListRow;
    const QList<Row>& rows() const { return rows_; }
    int currentRow() const;
    void setCurrentRow(int row);

    // Handlers (the buttons and keys call them).
    void FormShow();
    void BtPreviewClick();
    void BtPrintClick();
    void BtmodiClick();
    void BtAddClick();
    void BtEditClick();
    void BtSaveClick();
    void BtDeleteClick();
    void BtReportModiClick();
    void BtRepairClick();

    // The template of the current row prepared with the print data; throws
    // report::ReportError (a missing row, file or field).
    report::PreparedReport PrepareCurrent();
    // The file of the current row (empty without a row).
    QString CurrentTemplatePath() const;
    QString DefaultTemplatePath() const;

    // Components (objectName = component name).
    QFrame* ToolBar = nullptr;
    QToolButton* BtAdd = nullptr;
    QToolButton* BtEdit = nullptr;
    QToolButton* BtDelete = nullptr;
    QToolButton* BtSave = nullptr;
    QToolButton* BtReportModi = nullptr;
    QToolButton* BtPreview = nullptr;
    QToolButton* BtPrint = nullptr;
    QToolButton* BtExit = nullptr;
    QToolButton* Btmodi = nullptr;
    QTableWidget* DBGrid = nullptr;
    QFrame* Panel1 = nullptr;
    QLabel* LbHint = nullptr;
    QPushButton* BtRepair = nullptr;
    std::unique_ptr<db::SqlQuery> ADOqPrint;
    std::unique_ptr<db::SqlQuery> ADOqPrintDlt;
    std::unique_ptr<db::SqlQuery> AdoqTitle;

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void done(int result) override;  // the title data closed
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void loadRows();
    void fillGrid();
    QString freeCode(int orderId) const;
    void run(void (TFrmReport::*handler)());
    void setEditButtons(bool on);
    // ExtraData bound to `rep`; the sources must live while it is used.
    std::vector<std::unique_ptr<report::DataSetSource>> bindExtraData(report::Report& rep);

    QList<Row> rows_;
    int pending_ = -1;  // row being added or edited, -1 none
    bool pendingInsert_ = false;
    bool editable_ = false;
    bool shown_ = false;
    bool filling_ = false;
};

}  // namespace erp
