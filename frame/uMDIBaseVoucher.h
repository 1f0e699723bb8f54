#pragma once

// TMDIBaseVoucher: what the two money voucher bases (TMDIBaseFund, the
// settlement vouchers; TFrmBaseOther, the vouchers with item lines) share:
// the tables read from the module's metadata, the headless store, the
// vouchers "前单" and "后单" move through, and the commands that are one
// rule for both: the check before a modification, save, delete, review and
// its undoing, and the moves through the vouchers browsed.
// The window holds the one posting of its kind (HoldPosting): the columns it
// writes and the steps of its transactions.
// Save ("保存(&S)"): BeforeSave, ValidateBill (the values into the posting,
// the window's questions), then SaveVoucher with the posting: its checks and
// one transaction of the store (number or the stored voucher re-read and
// locked, postings, master, lines); failure: "存盘失败！" or the refusal's own
// message, FocusRefused, the voucher stays on screen in its edit state;
// success: TMDIBase::ShowSaved (EnterSavedState, then ReadSavedBack). Delete ("删除(&D)"):
// right, CanDeleteBill, question, the stored refusals, one transaction; failure "删除失败！" (or
// the refusal), the voucher stays; success: the window closes its voucher.

#include <QList>
#include <QString>
#include <memory>

#include "frame/core/BillBrowseOrder.h"
#include "frame/core/BillSave.h"
#include "frame/core/FundBillStore.h"
#include "frame/uMDIBase.h"

class QLineEdit;
class TDBGrid;

namespace erp {

class TVQExportStock;

class TMDIBaseVoucher : public TMDIBase {
    Q_OBJECT
  public:
    explicit TMDIBaseVoucher(QWidget* parent = nullptr);
    ~TMDIBaseVoucher() override;

    QString MasterTable;    // ModuleTable (IsMaster = 1)
    QString DetailTable;    // ModuleTable (IsMaster = 0): also the line grid's layout
    QString KeyField;       // TableStructure key of MasterTable ("FundBillNo")
    QString CurrentBillNo;  // the voucher shown or being saved
    QString ReportClass;
    std::unique_ptr<TVQExportStock> ExportStock;  // the window's own, from InitForm to the release

    // ---- virtual steps of the vouchers
    virtual bool ValidateBill() { return true; }
    // After a save that failed: the cursor on the field of the refusal the
    // posting's checks kept (it stays where it is when they passed).
    virtual void FocusRefused() {}
    virtual bool CanDeleteBill() { return true; }
    // The change stamp of the voucher shown, as the window read it with its
    // master row: its modification and delete are refused when another
    // workstation changed or deleted the voucher since.
    virtual db::RowStamp ShownStamp() const = 0;
    // Whether the window holds the master row of the voucher it shows, read
    // with it (not while a saved voucher could not be read back).
    virtual bool HoldsShownRow() const = 0;
    // The voucher `number` shown (not `newNumber`, a new one's) is to be
    // modified or deleted (`action`) without its master row read: refused
    // ("请先查找单据,再修改!"), true. Its stamp is what guards the write.
    bool RefuseUnread(const QString& number, const QString& newNumber, const QString& action);

    // ---- steps of TMDIBase
    void CheckCanModify() override;

    // ---- handlers
    void BtSaveClick() override;
    void BtDeleteClick() override;
    void BtPriorClick() override;
    void BtNextClick() override;
    void BtFirstClick() override;
    void BtLastClick() override;
    void BtCheckClick() override;
    void BtReCheckClick() override;

    FundBillStore* Store() const { return store_.get(); }
    BillBrowseOrder* BrowseOrder() const { return browse_.get(); }
    // The condition (with ":Name" parameters) of the vouchers "前单" and
    // "后单" move through; the base adds the skip rules (return vouchers,
    // other operators' vouchers under the operator rule). Set by the forms
    // before InitForm; empty: every voucher.
    QString BrowseCondition;
    QList<std::pair<QString, QVariant>> BrowseParams;

    // ---- components (objectName = component name)
    QLineEdit* EditNo = nullptr;
    TDBGrid* LineGrid = nullptr;  // DBGrid1

  protected:
    // InitForm's start: the posting component, the tables of ModuleCode
    // (a module without them refuses the window) and the store.
    void OpenVoucherTables();
    // The posting the window saves, deletes and checks its vouchers with (the
    // form's own, which outlives the window's use of it); its refusals name
    // the fields as the window shows them.
    void HoldPosting(VoucherPosting& posting);
    SavedKind KeyedKind() const override;
    QString SavedUnderKey(const QString& key) override;
    // Shows the voucher `number` the browse moved to.
    virtual void ShowBrowsed(const QString& number) = 0;
    // After the review mark of the voucher shown changed.
    virtual void AfterReviewMarked() {}

    std::unique_ptr<FundBillStore> store_;
    std::unique_ptr<BillBrowseOrder> browse_;

  private:
    // The posting's steps (none without a posting) with the stamp of the
    // voucher shown.
    FundSteps shownSteps();
    void moveBill(BillBrowseOrder::Move how);
    void setReviewMark(bool reviewed);

    VoucherPosting* posting_ = nullptr;
};

}  // namespace erp
