#pragma once

// TFrmBaseOther: the base of the money vouchers with item lines (expense,
// other income, other expense). A voucher is a header (date, partner,
// account, clerk, department, remarks, total) and lines of an item, a
// summary and an amount. The base reads its tables from the module's
// metadata, keeps the lines in the window until the save, enters them with
// the item and summary lookups under the line limit, numbers, saves, deletes,
// reviews, copies and navigates the vouchers and prints them through the
// report template manager. The transactions live in FundBillStore
// (headless); the form hands over its headless posting (HoldPosting), whose
// columns and steps the save and delete take (SaveVoucher, DeleteVoucher).
//
// Virtual steps (after those of TMDIBase): BuildPrintSql, ShowBill,
// ValidateBill, LineValues; the item and summary lookups RunItemLookup and
// RunBriefLookup.

#include <QList>
#include <QString>
#include <memory>

#include "frame/core/BillBrowseOrder.h"
#include "frame/core/FundBillStore.h"
#include "frame/uMDIBaseVoucher.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class TDBGrid;
class TDBSumList;

namespace erp::db {
class DataSource;
class Field;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

class TFrmBaseOther : public TMDIBaseVoucher {
    Q_OBJECT
  public:
    explicit TFrmBaseOther(QWidget* parent = nullptr);
    ~TFrmBaseOther() override;

    QString FoundBillNo;  // the number the search dialog returned
    QString ItemKind;     // "支出" or "收入": handed to the item lookup

    // ---- virtual steps of the item vouchers
    virtual void BuildPrintSql() {}
    // After find and navigation, with AdoqBillMast on the voucher and its
    // lines open: the header, EditNo and CurrentBillNo.
    virtual void ShowBill() {}
    // The lines entered: FareId, ItemSum and Brief of each line.
    virtual QList<FundRow> LineValues();
    db::RowStamp ShownStamp() const override;
    bool HoldsShownRow() const override;
    // The item lookup ("选择收支设置") pre-filled with `text`: the chosen code,
    // or false when cancelled. The base opens TFrmFindFare on the expense
    // voucher and TFrmFindOtherType on the others.
    virtual bool RunItemLookup(const QString& text, QString* code);
    // The summary lookup ("选择摘要设置"): the chosen text, or false.
    virtual bool RunBriefLookup(const QString& text, QString* brief);

    // ---- steps of TMDIBase
    void EnterBrowseState() override;
    void BeforeSave() override;
    void CancelEdit() override;
    void EnterEditState() override;
    void EnterAddState() override;

    // ---- handlers
    void BtAddClick() override;
    void BtCopyClick() override;
    void BtFindClick() override;
    void BtPrintClick() override;
    void BtInterfaceClick() override;
    virtual void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void DBGrid1DblClick();  // also the ellipsis buttons
    virtual void DBGrid1Exit();
    virtual void N1Click();  // "新增明细(F4)"
    virtual void N2Click();  // "删除明细(F3)"
    void DBGrid1KeyPress();  // Enter in the grid
    // The item check of a line's FareId typed in the grid.
    void AdoqBillDltFareIdChange(db::Field& field, const QString& text);

    // The read-only drill-down: the voucher `number` shown with its lines and
    // print data, add, modify, delete and cancel off; `locate` as in
    // TMDIBaseFund::ShowOneBill. False when none.
    bool ShowOneBill(const QString& number, bool locate = false);

    // AdoqBillMast holds the one voucher `number` and ADOqBillDlt its lines.
    void LoadVoucher(const QString& number);
    int LineCount() const;
    void RefreshTotals();

    // ---- components (objectName = component name)
    QLabel* Label5 = nullptr;
    QFrame* Panel2 = nullptr;
    QLabel* Label8 = nullptr;
    QLineEdit* Edit1 = nullptr;  // hidden
    QLabel* Label9 = nullptr;
    QLineEdit* Edit2 = nullptr;  // "金额合计:"
    QMenu* PopupMenu1 = nullptr;
    std::unique_ptr<db::SqlQuery> AdoqBillMast;
    std::unique_ptr<db::SqlQuery> ADOqBillDlt;
    std::unique_ptr<db::DataSource> DSBillMast;
    std::unique_ptr<db::DataSource> DSBillDlt;
    std::unique_ptr<db::SqlQuery> ADOqPrint;
    std::unique_ptr<db::SqlQuery> ADOqPrintDlt;
    std::unique_ptr<TDBSumList> DBSumList1;

  protected:
    void InitForm() override;
    bool FormClose() override;
    void EnterSavedState(const QString& number) override;
    void ReadSavedBack(const QString& number, bool asStored) override;
    void ShowBrowsed(const QString& number) override;
    void AfterReviewMarked() override;
    // For vouchers whose lines are not items (the depreciation): the voucher
    // shown with its lines, the panels and grid editable or not, the grid's
    // column of a field, a line appended under the line limit, the field of
    // the current column, the lines of a number.
    void showCurrent(const QString& number);
    void setEditing(bool editing);
    void goToColumn(const char* field);
    bool appendLine();
    // The field a line must have filled to count: the item, unless a voucher
    // enters its lines by another code.
    virtual const char* LineKeyField() const { return "FareId"; }
    bool lineHasItem() const;
    QString currentColumn() const;
    void openLines(const QString& number);

  private:
    using Move = BillBrowseOrder::Move;
    void buildOtherForm();
    // The line columns from the user's layout; the item and summary columns get
    // their lookup button unless told not to (the rebuild after "表格列").
    void buildColumns(bool withButtons = true);

    bool checkingItem_ = false;
};

// The read-only drill-down into an expense or income voucher (see
// ShowFundDrillDown).
TFrmBaseOther* ShowOtherDrillDown(const QString& formClass, const QString& moduleCode,
                                  const QString& number);

}  // namespace erp
