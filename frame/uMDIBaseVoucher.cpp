/*
 * Runs the commands shared by the money voucher windows: opening the tables, saving, deleting,
 * reviewing and browsing. OpenVoucherTables must run first, since it builds the store the commands
 * write through; HoldPosting must supply the posting before a save or delete. The displayed number
 * in EditNo and the state in EditState decide which path a command takes. Save and delete pass the
 * stamp of the displayed row down to the store, while the moves only change the position in
 * browse_ and leave the display to ShowBrowsed.
 */
#include "frame/uMDIBaseVoucher.h"

#include <QLineEdit>
#include <QPushButton>

#include "frame/Abort.h"
#include "frame/FundWindowParts.h"
#include "frame/core/ExportStock.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "zdlib/DBGrid.h"

namespace erp {

namespace {

const QString kVoucherNewBill = QStringLiteral("新单");

}  // namespace

TMDIBaseVoucher::TMDIBaseVoucher(QWidget* parent) : TMDIBase(parent) {}

// Releases the store before the browse order; left to the members' own destruction, browse_ would
// go first, being declared last.
TMDIBaseVoucher::~TMDIBaseVoucher() {
    store_.reset();
    browse_.reset();
}

// store_ stays null until the last line here, so the table names are already set when a store
// exists.
void TMDIBaseVoucher::OpenVoucherTables() {
    db::Connection& conn = DMData().ADOConnection1();
    ExportStock = std::make_unique<TVQExportStock>(&conn, QStringLiteral("GoodsStock"));
    ExportStock->setSettingsSource(PostingSettingsFromRuntime);
    const BillTables tables = ReadModuleTables(conn);
    MasterTable = tables.MasterTable;
    DetailTable = tables.DetailTable;
    KeyField = tables.KeyField;
    store_ = std::make_unique<FundBillStore>(conn, tables);
}

// Only the address is kept, so the posting must outlive its use here. The caption callback reads
// LineGrid and DetailTable when it is called, so they may still be unset at this point.
void TMDIBaseVoucher::HoldPosting(VoucherPosting& posting) {
    posting_ = &posting;
    posting.Caption = [this](const QString& table, const QString& column) {
        return FundFieldCaption(this, LineGrid, DetailTable, table, column);
    };
}

void TMDIBaseVoucher::CheckCanModify() {
    const QString no = EditNo->text();
    if (no.isEmpty() || no == kVoucherNewBill) {
        ShowInfo(QStringLiteral("请先查找单据,再修改!"), this);
        Abort();
    }
    if (RefuseUnread(no, kVoucherNewBill, QStringLiteral("修改"))) Abort();
    // Checks the stored voucher before editing starts. Only a Refusal becomes a message and Abort;
    // other exceptions pass on to the caller.
    try {
        store_->CheckStoredBill(no, BillStore::Action::Modify, shownSteps());
    } catch (const Refusal& e) {
        ShowInfo(e.message(), this);
        Abort();
    }
}

bool TMDIBaseVoucher::RefuseUnread(const QString& number, const QString& newNumber,
                                   const QString& action) {
    // An empty or new number is not refused here, so callers handle those cases themselves.
    if (number.isEmpty() || number == newNumber || HoldsShownRow()) return false;
    ShowInfo(QStringLiteral("请先查找单据,再%1!").arg(action), this);
    return true;
}

void TMDIBaseVoucher::BtSaveClick() {
    TMDIBase::BtSaveClick();  // BeforeSave
    // Tested after the base step, so a click while browsing writes nothing.
    if (EditState != Add && EditState != Modify) return;
    if (!ValidateBill()) return;
    const bool isNew = EditState == Add;
    QString number;
    bool storedBefore = false;
    try {
        // A new voucher goes in with an empty number and an empty stamp, having no stored row to
        // compare; a modified one takes both from the window. The number returned is the one shown
        // afterwards.
        number =
            SaveVoucher(*store_, *posting_, isNew, isNew ? QString() : EditNo->text(), Rt().SysDate,
                        isNew ? db::RowStamp() : ShownStamp(), SaveKey(), &storedBefore);
    } catch (...) {
        ReportCurrentSaveFailure();
        FocusRefused();
        return;
    }
    ShowSaved(number, storedBefore);
}

// Windows without a store yet answer with an empty kind, and SavedUnderKey likewise with an empty
// string.
SavedKind TMDIBaseVoucher::KeyedKind() const {
    return store_ ? store_->savedKind() : SavedKind{};
}

QString TMDIBaseVoucher::SavedUnderKey(const QString& key) {
    return store_ ? store_->SavedUnder(key) : QString();
}

void TMDIBaseVoucher::BtDeleteClick() {
    TMDIBase::BtDeleteClick();  // RDelete
    if (!CanDeleteBill()) return;
    const QString no = EditNo->text();
    if (RefuseUnread(no, kVoucherNewBill, QStringLiteral("删除"))) return;
    if (!ConfirmVoucherDelete(this, no, kVoucherNewBill)) return;
    try {
        // Refusals from the stored state are shown before the transaction starts; the stamp is
        // passed again to DeleteVoucher.
        store_->CheckStoredBill(no, BillStore::Action::Delete, shownSteps());
    } catch (const Refusal& e) {
        ShowInfo(e.message(), this);
        return;
    }
    // A failure rolls back: the voucher stays on screen as it is stored.
    if (!RunFundTransaction(this, QStringLiteral("删除失败！"),
                            [&] { DeleteVoucher(*store_, *posting_, no, ShownStamp()); }))
        return;
    // Taken out of the browse order before the window closes through its own button.
    browse_->removed(no);
    BtClose->click();
}

// Built anew at each call, so the stamp is that of the voucher displayed now.
FundSteps TMDIBaseVoucher::shownSteps() {
    FundSteps steps = posting_ ? posting_->Steps() : FundSteps{};
    steps.ReadStamp = ShownStamp();
    return steps;
}

// ---------------------------------------------------------------- browsing

void TMDIBaseVoucher::moveBill(BillBrowseOrder::Move how) {
    // Under the operator rule the moves skip the others' vouchers; the button
    // of the way moved is disabled on the voucher at that end of the list.
    const std::optional<QString> own = Rt().IsBrow && Rt().Duty == QStringLiteral("操作员")
                                           ? std::optional<QString>(Rt().UseName)
                                           : std::nullopt;
    // current() is read only after a successful move; otherwise the display stays unchanged.
    if (MoveBrowse(*browse_, how, own, /*disableOnReach=*/true)) ShowBrowsed(browse_->current());
}

void TMDIBaseVoucher::BtPriorClick() {
    moveBill(BillBrowseOrder::Move::Prior);
}
void TMDIBaseVoucher::BtNextClick() {
    moveBill(BillBrowseOrder::Move::Next);
}
void TMDIBaseVoucher::BtFirstClick() {
    moveBill(BillBrowseOrder::Move::First);
}
void TMDIBaseVoucher::BtLastClick() {
    moveBill(BillBrowseOrder::Move::Last);
}

// ---------------------------------------------------------------- review

void TMDIBaseVoucher::setReviewMark(bool reviewed) {
    // The result is the number of vouchers marked, 0 or 1 for this single number.
    if (store_->SetReviewed({EditNo->text()}, reviewed) == 0) {
        // Deleted on another workstation meanwhile: nothing was marked.
        ShowInfo(QStringLiteral("单据不存在!"), this);
        return;
    }
    ShowInfo(reviewed ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!"), this);
    ShowFundReviewMark(Lbcheck, reviewed);
    AfterReviewMarked();
}

void TMDIBaseVoucher::BtCheckClick() {
    TMDIBase::BtCheckClick();  // RCheck
    if (EditNo->text().isEmpty()) {
        ShowInfo(QStringLiteral("单号不能为空!"), this);
        return;
    }
    // Pending edits are saved first. BtSaveClick returns nothing, so reaching Browse is the sign
    // of success. A new voucher showing "新单" passes the empty check above, and setReviewMark reads
    // EditNo again after the save.
    if (EditState == Add || EditState == Modify) {
        BtSaveClick();
        if (EditState != Browse) return;  // the save failed: nothing is marked
    }
    setReviewMark(true);
}

void TMDIBaseVoucher::BtReCheckClick() {
    TMDIBase::BtReCheckClick();  // RReCheck
    // Unlike the review, its undoing does not save pending edits but refuses.
    if (EditState == Add || EditState == Modify) {
        ShowInfo(QStringLiteral("此状态不能反审核!"), this);
        return;
    }
    if (EditNo->text().isEmpty()) {
        ShowInfo(QStringLiteral("单号不能为空!"), this);
        return;
    }
    setReviewMark(false);
}

}  // namespace erp
