#pragma once

// The common part of the document search dialogs (TFrmFindBill,
// TFrmFindFundBill, TFrmFindScBill): the date range, the number, partner,
// goods and department edits with their pickers, the result list and the
// chosen number. Each dialog names its statement (frame/core/BillFind.h);
// every value from an edit or a date picker is a parameter, and the only
// names in the statement are the opener's table names, checked as
// identifiers.

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "frame/core/BillFind.h"
#include "frame/uBaseD.h"

class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TFrmFindBillBase : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmFindBillBase(QWidget* parent = nullptr);
    ~TFrmFindBillBase() override;

    QString BillClass;    // in: master table of the kind
    QString DetailTable;  // in: its detail table (goods and production documents)
    QString FoundBillNo;  // out: the number chosen; empty when nothing was chosen
    // out: the date range of the last list, both days inclusive. The opener
    // reloads its master list with the two dates as the parameters :DateFrom
    // and :DateTo (BillDateRangeSql).
    QDate DateFrom, DateTo;
    QString PartnerColumn;  // the partner column of the kind (empty: none)

    // Handlers.
    virtual void bt_findClick();
    void bt_okClick();
    void SBtObjClick();
    void SpeedButton1Click();
    void SpeedButton2Click();

    // Components (objectName = component name).
    QDateEdit* Date1 = nullptr;
    QDateEdit* Date2 = nullptr;
    QLabel* LbBillNo = nullptr;
    QLineEdit* ed_billno = nullptr;
    QLabel* LbObj = nullptr;
    QLineEdit* EditObj = nullptr;  // a picked partner's code is kept in the tool tip
    QToolButton* SBtObj = nullptr;
    QLabel* LbGoods = nullptr;
    QLineEdit* Ed_Goods = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLabel* LbDept = nullptr;
    QLineEdit* EditDept = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QPushButton* bt_find = nullptr;
    QPushButton* bt_ok = nullptr;
    QPushButton* bt_cancel = nullptr;
    TDBGridEh* DBGrid1 = nullptr;
    std::unique_ptr<db::SqlQuery> ADOqFind;

    // The code kept by a picker edit (empty after the user typed in it).
    static QString keptCode(const QLineEdit* edit);

  protected:
    void InitForm() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // Builds the statement of the list; `first` = the set-up's first list.
    virtual QString listSql(bool first, QVariantMap& params) = 0;
    // Sets the grid's columns after the set-up of the kind.
    virtual void setUpKind() = 0;
    // The lookup form class of the partner picker (empty: none).
    virtual QString partnerLookup() const { return {}; }

    // " AND m.Operator = :Operator" when the user sees only his own documents.
    static QString operatorRule(QVariantMap& params);
    // What the edits ask for the list (`first`: the set-up's first list);
    // the user's name as the operator when he sees only his own documents.
    BillFindFilter typedFilter(bool first) const;
    void runList(bool first);
    // The partner lookup opens with the edit's text in its search box; the
    // goods and department lookups open empty.
    bool pick(const QString& lookupClass, QLineEdit* edit, bool nameIntoEdit, bool preFill = true);

  private:
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp
