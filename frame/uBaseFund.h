#pragma once

// TMDIBaseFund: the base of the settlement vouchers (supplier payments and
// customer receipts). A voucher pays or receives one amount for one partner
// and spreads it over the partner's open documents in the settlement grid.
// The base reads its tables from the module's metadata, keeps the settlement
// rows in the window's own work table TmpFund (an in-memory database that
// belongs to this window alone, also the print data of the lines), numbers,
// saves, deletes, reviews and navigates the vouchers and prints them through
// the report template manager. The transactions live in FundBillStore
// (headless); the form hands over its headless posting (HoldPosting), whose
// columns and steps the save and delete take (SaveVoucher, DeleteVoucher).
//
// Virtual steps (after those of TMDIBase): BuildPrintSql, ShowBill,
// ValidateBill, CanDeleteBill, SetColumnsReadOnly.
// Save ("保存(&S)"): BeforeSave, ValidateBill, then the posting's checks and
// one transaction (number or the stored voucher re-read and locked, postings,
// master, lines); failure: "存盘失败！" or the refusal's own message, the
// voucher stays on screen in its edit state; success: EditNo, the one browse
// entry placed.
// Delete ("删除(&D)"): right, CanDeleteBill, question, the stored refusals,
// one transaction; failure "删除失败！" (or the refusal), the voucher stays.

#include <QList>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "frame/core/BillBrowseOrder.h"
#include "frame/core/FundBillStore.h"
#include "frame/uMDIBaseVoucher.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TDBGrid;
class TDBSumList;

namespace erp::db {
class Connection;
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

class TMDIBaseFund : public TMDIBaseVoucher {
    Q_OBJECT
  public:
    explicit TMDIBaseFund(QWidget* parent = nullptr);
    ~TMDIBaseFund() override;

    QString LoadBillNo;   // the voucher ShowBill shows next
    int ReceiptType = 0;  // the form's type index (1: a prepayment, no lines)

    // ---- virtual steps of the settlement vouchers
    // The print statements of the voucher shown (ADOqPrint, ADOqPrintDlt),
    // ReportFile and ReportClass.
    virtual void BuildPrintSql() {}
    // Shows the voucher LoadBillNo: header, EditNo, the work table.
    virtual void ShowBill() {}
    // Makes the grid columns BillNo, Dates, TotalSum, BackSum, BePay and
    // NotPay read-only.
    virtual void SetColumnsReadOnly();
    db::RowStamp ShownStamp() const override;
    bool HoldsShownRow() const override;

    // ---- steps of TMDIBase
    void EnterBrowseState() override;
    void BeforeSave() override;
    void CancelEdit() override;
    void EnterEditState() override;
    void EnterAddState() override;

    // ---- handlers
    void BtAddClick() override;
    void BtFindClick() override;
    void BtPrintClick() override;
    void BtInterfaceClick() override;
    virtual void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void DBGrid1DblClick() {}
    virtual void DBGrid1Exit();
    virtual void N2Click();  // "删除明细(F3)"
    void DBGrid1KeyPress();  // Enter in the grid

    // The read-only drill-down: any edit in progress dropped, the voucher
    // `number` shown with its print data, add, modify, delete and cancel off
    // until the window closes. `locate`: the browse order goes to it among
    // the window's own vouchers (letters without regard to case), so that
    // "前单" and "后单" move to its neighbours. False when there is no such
    // voucher.
    bool ShowOneBill(const QString& number, bool locate = false);

    // ---- the work table
    // The window's own work database (TmpFund, and the pickers' lists).
    db::Connection& WorkConnection() const { return *work_; }
    // Empties TmpFund and closes its view.
    void ClearWorkTable();
    // Opens the view of TmpFund (its rows in order) when closed.
    void OpenWorkTable();
    // Appends a row to TmpFund (column -> value) through the view.
    void AppendWorkRow(const QVariantMap& values);
    // Recomputes the five sums of the footer.
    void RefreshTotals();
    // The vouchers read one by one: AdoqBillMast holds the one shown. For
    // the forms' ShowBill.
    void LoadMaster(const QString& number);

    // ---- components (objectName = component name)
    QLabel* Label5 = nullptr;
    QFrame* Panel2 = nullptr;  // the forms' header controls
    QLineEdit* EditTotal = nullptr;
    QLineEdit* EditBepay = nullptr;
    QLineEdit* EditNotPay = nullptr;
    QLineEdit* EditThisPay = nullptr;
    QLineEdit* EditBack = nullptr;
    QLabel* LbTotal = nullptr;
    QLabel* LbBepay = nullptr;
    QLabel* LbNotPay = nullptr;
    QLabel* LbThisPay = nullptr;
    QLabel* LbBack = nullptr;
    QToolButton* BtSelectBill = nullptr;
    QToolButton* BtPay = nullptr;
    QToolButton* BtLook = nullptr;
    QMenu* PopupMenu1 = nullptr;
    std::unique_ptr<db::SqlQuery> AdoqBillMast;
    std::unique_ptr<db::SqlQuery> AdoqTempDlt;  // "select * from TmpFund"
    std::unique_ptr<db::DataSource> DSBillMast;
    std::unique_ptr<db::DataSource> DSBillDlt;
    std::unique_ptr<db::SqlQuery> ADOqPrint;     // on the account set
    std::unique_ptr<db::SqlQuery> ADOqPrintDlt;  // on the work database
    std::unique_ptr<TDBSumList> DBSumList1;

  protected:
    void InitForm() override;
    bool FormClose() override;
    void EnterSavedState(const QString& number) override;
    void ReadSavedBack(const QString& number, bool asStored) override;
    void ShowBrowsed(const QString& number) override;
    // The master row read again: its stamp follows the window's own mark.
    void AfterReviewMarked() override;

  private:
    using Move = BillBrowseOrder::Move;
    void showCurrent();
    void buildFundForm();
    void buildColumns();
    void setEditing(bool editing);
    void setBrowseRange(const QString& condition,
                        const QList<std::pair<QString, QVariant>>& params);

    std::unique_ptr<db::Connection> work_;
};

// The read-only drill-down of the journals and statements into a receipt or
// payment: the right to browse `moduleCode`, the window of `formClass`
// through ShowMDIChild (asking "数据未存盘，是否退出？" when it holds unsaved
// edits), the one voucher shown. nullptr when refused or declined.
TMDIBaseFund* ShowFundDrillDown(const QString& formClass, const QString& moduleCode,
                                const QString& number);

}  // namespace erp
