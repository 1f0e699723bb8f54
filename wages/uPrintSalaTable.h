#pragma once

// TFrmPrintSalaTable "打印工资表": one wage table read-only, by employee or by
// department (sums), optionally limited to one department, with the sums in
// the footer; prints the wage table ("SalaTable"), the department summary
// ("SalaTable2") or pay slips ("SalaTable1"). It never writes the lines.

#include <QHash>
#include <QString>
#include <memory>

#include "frame/uBaseD.h"
#include "wages/WagePrint.h"

class QLineEdit;
class QMenu;
class QPushButton;
class QRadioButton;
class QToolButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::wages {

class TFrmPrintSalaTable : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmPrintSalaTable(QWidget* parent = nullptr);
    ~TFrmPrintSalaTable() override;

    QString TableId;
    QString ReportCode;

    QLineEdit* EditDept = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QRadioButton* Rb1 = nullptr;  // "按员工"
    QRadioButton* Rb2 = nullptr;  // "按部门"
    QPushButton* BtFind = nullptr;
    TDBGridEh* DBGridEh1 = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtPrint1 = nullptr;
    QPushButton* BtExit = nullptr;
    QMenu* PopupMenu3 = nullptr;
    QMenu* PopupMenu2 = nullptr;
    db::SqlQuery* ADOqData = nullptr;
    db::SqlQuery* AdoqPrint = nullptr;

    // Re-reads the rows in the chosen mode with the department filter.
    void Rb1Click();
    void SpeedButton2Click();
    // Opening a print menu (BtPrint's, or BtPrint1's pay slips): right check
    // and print query; false when refused (the items then print nothing).
    bool PrintMenuPopup(bool paySlips);
    // A print menu's item on what opening the menu prepared.
    bool PrintPrepared(WageReportAction action);
    // A print menu opened and its item chosen.
    bool PrintReport(bool paySlips, WageReportAction action);

  protected:
    void InitForm() override;
    bool FormClose() override;

  private:
    std::unique_ptr<db::SqlQuery> data_;
    std::unique_ptr<db::SqlQuery> print_;
    std::unique_ptr<db::DataSource> source_;
    QHash<QString, QString> captions_;
    QHash<QString, QString> printTitles_;
    QHash<QString, QString> printColumns_;  // item field -> its print column
    QString printCode_;                     // the template the opened menu prepared; empty: refused
    bool logged_ = false;
};

}  // namespace erp::wages
