/*
 * Enters, shows, deletes and reviews transfers between two accounts, one voucher at a time.
 * EntryState steers the window: BtAddClick unlocks the header and sets 1, while savedAs and
 * ShowTransfer lock it again and set 2, which is also how the other handlers learn that a save
 * went through. A save copies the fields into posting_->Transfer and hands them to SaveVoucher
 * under the key held in saveKey_. The stamp of the row on show is kept in shownStamp_ for a later
 * delete. InitForm has to run before any button is used, because it creates stock_ and posting_.
 */
#include "funds/uOtherBank.h"

#include <QDateEdit>
#include <QDateTime>
#include <QDoubleValidator>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/BillHeaderGrid.h"
#include "frame/FormHelpers.h"
#include "frame/FundWindowParts.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/OperationLog.h"
#include "frame/core/SaveKeys.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFindFundBill.h"
#include "frame/uFunction.h"
#include "funds/core/FundBank.h"
#include "funds/core/FundRuntime.h"
#include "platform/db/Connection.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"

namespace erp::funds {

namespace {

// The module name goes into the right checks of the buttons; the other constant is the name under
// which entering and leaving are logged.
const QString kBankModule = QStringLiteral("FrmOtherBank");
const QString kBankLogName = QStringLiteral("银行存取款");

}  // namespace

// Builds the widgets and their connections and reads nothing from the database. The connection for
// EditClerk, the posting and the start date come in InitForm, so handlers that use posting_ cannot
// run before it.
TFrmOtherBank::TFrmOtherBank(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmOtherBank"));
    setWindowTitle(QStringLiteral("银行存取款"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(8);

    auto* top = new QHBoxLayout;
    Lbcheck = NamedLabel(this, "Lbcheck", QString());
    EditNo = FundEdit(this, QStringLiteral("EditNo"), 120);
    // Read-only because the text works as a key: it holds "新单" during an entry and the stored
    // number afterwards, and delete and review take the voucher number from it.
    EditNo->setReadOnly(true);
    EditNo->setMaximumWidth(150);
    DateTime = FundDateEdit(this);
    top->addWidget(Lbcheck);
    top->addStretch();
    top->addWidget(NamedLabel(this, "Label7", QStringLiteral("日期:")));
    top->addWidget(DateTime);
    top->addWidget(NamedLabel(this, "Label8", QStringLiteral("单据编号:")));
    top->addWidget(EditNo);
    outer->addLayout(top);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(Panel1);
    EditSum = FundEdit(Panel1, QStringLiteral("EditSum"), 120);
    MakeAmountEdit(EditSum);
    EditAccount1 = FundEdit(Panel1, QStringLiteral("EditAccount1"), 120);
    EditAccount2 = FundEdit(Panel1, QStringLiteral("EditAccount2"), 120);
    EditClerk = new TMyEdit(Panel1);
    EditClerk->setObjectName(QStringLiteral("EditClerk"));
    EditClerk->SetTableName(QStringLiteral("Operationer"));
    EditClerk->SetTableKey(QStringLiteral("Id"));
    EditOriginal = FundEdit(Panel1, QStringLiteral("EditOriginal"), 120);
    EditOriginal->setMaxLength(15);
    EditRemarks = FundEdit(Panel1, QStringLiteral("EditRemarks"), 300);
    SpeedButton1 = LookupButton(Panel1, "SpeedButton1");
    SpeedButton2 = LookupButton(Panel1, "SpeedButton2");
    SpeedButton3 = LookupButton(Panel1, "SpeedButton3");
    // The element type is spelled out since the list mixes QLineEdit and TMyEdit pointers, from
    // which no common type would be deduced.
    for (QWidget* w : std::initializer_list<QWidget*>{EditAccount1, EditAccount2, EditClerk})
        w->setToolTip(LookupHint());
    grid->addWidget(NamedLabel(Panel1, "Label1", QStringLiteral("金额:")), 0, 0);
    grid->addWidget(EditSum, 0, 1);
    grid->addWidget(NamedLabel(Panel1, "Label2", QStringLiteral("转出帐户:")), 1, 0);
    grid->addLayout(EditWithButton(EditAccount1, SpeedButton1), 1, 1);
    grid->addWidget(NamedLabel(Panel1, "Label3", QStringLiteral("转入帐户:")), 1, 2);
    grid->addLayout(EditWithButton(EditAccount2, SpeedButton2), 1, 3);
    grid->addWidget(NamedLabel(Panel1, "Label4", QStringLiteral("经办人:")), 2, 0);
    grid->addLayout(EditWithButton(EditClerk, SpeedButton3), 2, 1);
    grid->addWidget(NamedLabel(Panel1, "Label5", QStringLiteral("票号:")), 2, 2);
    grid->addWidget(EditOriginal, 2, 3);
    grid->addWidget(NamedLabel(Panel1, "Label6", QStringLiteral("摘要:")), 3, 0);
    grid->addWidget(EditRemarks, 3, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    outer->addWidget(Panel1);
    outer->addStretch();

    auto* buttons = new QHBoxLayout;
    BtAdd = NamedButton(QStringLiteral("BtAdd"), QStringLiteral("新增(&A)"), this);
    BtSave = NamedButton(QStringLiteral("BtSave"), QStringLiteral("保存(&S)"), this);
    BtDelete = NamedButton(QStringLiteral("BtDelete"), QStringLiteral("删除(&D)"), this);
    BtFind = NamedButton(QStringLiteral("BtFind"), QStringLiteral("查找(&F)"), this);
    BtCheck = NamedButton(QStringLiteral("BtCheck"), QStringLiteral("审核(&F)"), this);
    BtReCheck = NamedButton(QStringLiteral("BtReCheck"), QStringLiteral("反审核(&F)"), this);
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("关闭(&E)"), this);
    buttons->addStretch();
    for (QPushButton* b : {BtAdd, BtSave, BtDelete, BtFind, BtCheck, BtReCheck, BtExit}) {
        // An auto-default button of a dialog takes Enter as a click; in this window Enter moves
        // from field to field.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    // Puts eventFilter in front of these fields so that headerKey sees a key before the field
    // does. EditNo is left out, as nothing is typed there.
    for (QWidget* w : std::initializer_list<QWidget*>{
             EditSum, EditAccount1, EditAccount2, EditClerk, EditOriginal, EditRemarks, DateTime})
        w->installEventFilter(this);
    // Takes QAbstractButton, the base shared by the push buttons and the lookup tool buttons, so
    // one helper serves both. The handler is a member pointer and is called on this window.
    auto wire = [this](QAbstractButton* b, void (TFrmOtherBank::*handler)()) {
        ConnectAction(this, b, &QAbstractButton::clicked, [this, handler] { (this->*handler)(); });
    };
    wire(BtAdd, &TFrmOtherBank::BtAddClick);
    wire(BtSave, &TFrmOtherBank::BtSaveClick);
    wire(BtDelete, &TFrmOtherBank::BtDeleteClick);
    wire(BtFind, &TFrmOtherBank::BtFindClick);
    wire(BtCheck, &TFrmOtherBank::BtCheckClick);
    wire(BtReCheck, &TFrmOtherBank::BtReCheckClick);
    wire(SpeedButton1, &TFrmOtherBank::SpeedButton1Click);
    wire(SpeedButton2, &TFrmOtherBank::SpeedButton2Click);
    wire(SpeedButton3, &TFrmOtherBank::SpeedButton3Click);
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { closeForm(); });
    // Enter is consumed by the event filter, which moves the focus on, so this signal comes from
    // the loss of focus whether the field is left by Enter, Tab or mouse.
    ConnectAction(this, EditAccount1, &QLineEdit::editingFinished,
                  [this] { ClearUnknownAccount(EditAccount1); });
    ConnectAction(this, EditAccount2, &QLineEdit::editingFinished,
                  [this] { ClearUnknownAccount(EditAccount2); });
    resize(640, 300);
}

TFrmOtherBank::~TFrmOtherBank() = default;

// Completes the window once it has a database: title, entry log, data connection of the clerk
// field and the posting. It ends in the resting state, with the header locked, save off and
// EntryState 2, so typing starts only through BtAddClick.
void TFrmOtherBank::InitForm() {
    TFrmBaseD::InitForm();
    db::Connection& conn = DMData().ADOConnection1();
    setWindowTitle(QStringLiteral("银行存取款"));
    const QString moduleName = ReadModuleName(conn, objectName());
    // An empty module name keeps the built-in title set just before.
    if (!moduleName.isEmpty()) setWindowTitle(moduleName);
    Rt().ModuleName = moduleName;
    enterTime_ = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    WriteSystemLog(conn, Rt().UseName, kBankLogName, enterTime_, QStringLiteral("进入"));
    // The selector names this window's object, so the colour is not passed on to the child widgets
    // as a plain rule would be.
    setStyleSheet(
        QStringLiteral("#%1 { background-color: rgb(220, 232, 251); }").arg(objectName()));
    EditClerk->SetAConnection(&conn);
    Panel1->setEnabled(false);
    DateTime->setDate(Rt().SysDate);
    // Created before posting_, which is given a reference to it. The header declares the two in
    // the same order, so posting_ is destroyed first and its reference stays valid until then.
    stock_ = std::make_unique<TVQExportStock>(&conn, QStringLiteral("GoodsStock"));
    posting_ = std::make_unique<BankPosting>(conn, *stock_, FundSettingsFromRuntime());
    // The callback captures this window, which owns posting_, so it is not kept beyond the window
    // by its holder.
    posting_->Caption = [this](const QString& table, const QString& column) {
        return FundFieldCaption(this, nullptr, QString(), table, column);
    };
    BtSave->setEnabled(false);
    EntryState = 2;
}

// Returns false to keep the window open. The question about an unsaved entry is asked only for
// NotStored with EntryState 1; Stored and Leave close without it. The exit log is written after
// these decisions, so a refused close leaves no entry in it.
bool TFrmOtherBank::FormClose() {
    switch (KeyOnClose(keyed())) {
        case KeyClose::Stay:
            return false;
        case KeyClose::NotStored:
            if (EntryState == 1 && !ConfirmExitUnsaved(this)) return false;
            break;
        case KeyClose::Stored:
        case KeyClose::Leave:
            break;
    }
    // The data module can be gone when the window closes; the log is then skipped and the close
    // still succeeds.
    if (HasDMData())
        WriteExitLog(DMData().ADOConnection1(), Rt().UseName, kBankLogName,
                     QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")));
    EntryState = 2;
    return true;
}

// Empties the typed fields and sets the date back to the system date. The number, CurrentBillNo
// and shownStamp_ are left to the callers, which need different values: BtAddClick shows "新单",
// BtDeleteClick shows nothing.
void TFrmOtherBank::clearHeader() {
    DateTime->setDate(Rt().SysDate);
    for (QLineEdit* e : {EditSum, EditAccount1, EditAccount2, EditOriginal, EditRemarks})
        e->clear();
    EditClerk->ShowRow(QString(), QString());
}

// Starts a new transfer. One still being entered is saved first, and since BtSaveClick returns
// nothing, EntryState is tested again: 2 means it was stored, 1 means the typed values must stay,
// so nothing is cleared.
void TFrmOtherBank::BtAddClick() {
    if (!CheckRight(kBankModule, QStringLiteral("RAdd"), true)) return;
    if (EntryState == 1) {
        BtSaveClick();
        if (EntryState == 1) return;  // the save was refused
    }
    // Comes before the focus is set below, because a field inside a disabled panel cannot take it.
    Panel1->setEnabled(true);
    BtSave->setEnabled(true);
    clearHeader();
    EditNo->setText(QStringLiteral("新单"));
    CurrentBillNo.clear();
    EditSum->setFocus();
    EntryState = 1;
    // The key is started once per new transfer, not per click on save, so repeated attempts carry
    // the same key and SavedUnder can find a transfer that an earlier attempt has stored.
    saveKey_.Start(posting_->store().savedKind());
    // Review is offered during entry because BtCheckClick saves first; taking a review back needs
    // a stored transfer and is off.
    BtCheck->setEnabled(true);
    BtReCheck->setEnabled(false);
    ShowFundReviewMark(Lbcheck, false);
}

// Bundles what the keyed-save helpers need from this window: the key, the lookup of a number by
// key, savedAs, and the final display. It holds pointers and callbacks into the window, so it is
// built anew for each call and not stored.
KeyedWindow TFrmOtherBank::keyed() {
    return {this,
            &saveKey_,
            [this](const QString& key) { return posting_->store().SavedUnder(key); },
            [this](const QString& number) { savedAs(number); },
            {},
            [this](const QString& number, bool foundByKey) {
                // A new one shows what was typed; one found stored, as stored.
                if (foundByKey) ShowTransfer(number);
            }};
}

// Brings the window to the stored state from the number alone. Setting EntryState to 2 is the sign
// BtAddClick and BtCheckClick wait for after calling BtSaveClick.
void TFrmOtherBank::savedAs(const QString& number) {
    EditNo->setText(number);
    CurrentBillNo = number;
    // Without this the stamp of a transfer shown earlier would remain and be passed along when the
    // new one is deleted.
    shownStamp_ = 0;  // a new transfer's
    BtSave->setEnabled(false);
    BtFind->setEnabled(true);
    Panel1->setEnabled(false);
    BtCheck->setEnabled(true);
    BtReCheck->setEnabled(true);
    EntryState = 2;
}

// Saves the entry. EntryState must be 1, so a transfer already stored is not written again from
// here. On failure the handler reports, puts the cursor on the refused field and returns with the
// typed values still there.
void TFrmOtherBank::BtSaveClick() {
    if (EntryState != 1) return;
    if (!KeyAllowsSave(keyed())) return;
    // Has to come before the fields are read, since the clerk's id is taken from EditClerk below.
    if (!ResolvePendingLookups(this)) return;
    // Read again for each save: the settings given to posting_ in InitForm may be out of date in a
    // window left open. SysDate for SaveVoucher comes from this copy.
    posting_->settings() = FundSettingsFromRuntime();
    BankTransfer& t = posting_->Transfer;
    // Starting from an empty record keeps values of the previous transfer out, and leaves Sums at
    // its default when the amount text cannot be parsed.
    t = BankTransfer{};
    t.Dates = DateTime->date();
    double sum = 0;
    if (ParseFundAmount(EditSum->text(), &sum)) t.Sums = sum;
    t.AccountNo1 = EditAccount1->text().trimmed();
    t.AccountNo2 = EditAccount2->text().trimmed();
    // The clerk field carries two values: Hint has the id and the text has the name.
    t.ClerkId = EditClerk->Hint().trimmed();
    t.ClerkName = EditClerk->text().trimmed();
    // Passed on as typed, unlike the codes above, which are trimmed.
    t.OriginalNo = EditOriginal->text();
    t.Remarks = EditRemarks->text();
    QString number;
    bool storedBefore = false;
    bool saved = false;
    try {
        number = SaveVoucher(posting_->store(), *posting_, true, QString(),
                             posting_->settings().SysDate, {}, saveKey_.Key(), &storedBefore);
        saved = true;
    } catch (...) {
        // Called inside the handler because it is given no exception and depends on the current
        // one.
        ReportCurrentKeyedSaveFailure(keyed());
    }
    if (!saved) {
        // The checks refused: the cursor goes to the field they name.
        const QString& field = posting_->Refused().field;
        if (field == QLatin1String("EditSum"))
            EditSum->setFocus();
        else if (field == QLatin1String("EditAccount2"))
            EditAccount2->setFocus();
        else if (field == QLatin1String("DateTime"))
            DateTime->setFocus();
        return;
    }
    // Reached only with a number returned by SaveVoucher. storedBefore goes along, so that a
    // transfer found by its key can be shown as stored, not as typed.
    ShowSavedDocument(keyed(), number, storedBefore);
}

// Deletes the transfer whose number is in EditNo. The check of the stored bill and the delete run
// in one transaction, and both get the stamp of the row on show. If it fails the fields stay as
// they are; they are cleared only after success.
void TFrmOtherBank::BtDeleteClick() {
    if (!CheckRight(kBankModule, QStringLiteral("RDelete"), true)) return;
    const QString no = EditNo->text().trimmed();
    if (!ConfirmVoucherDelete(this, no, QStringLiteral("新单"))) return;
    if (!RunFundTransaction(this, QStringLiteral("删除失败！"), [&] {
            FundSteps steps = posting_->Steps();
            steps.ReadStamp = shownStamp_;
            posting_->store().CheckStoredBill(no, BillStore::Action::Delete, steps);
            DeleteVoucher(posting_->store(), *posting_, no, shownStamp_);
        }))
        return;
    // The review mark stays as it stood (a deleted transfer was unreviewed).
    clearHeader();
    // With the number empty, both review handlers stop at their own test until another transfer is
    // entered or found.
    EditNo->clear();
    CurrentBillNo.clear();
}

// Fills the header from the stored master row and locks it. When the number is not found it
// returns before touching a field, so the previous display stays.
bool TFrmOtherBank::ShowTransfer(const QString& number) {
    const FundStored stored = posting_->store().ReadStored(number);
    if (!stored.found) return false;
    const FundRow& m = stored.master;
    // Taken from the same read as the fields below, so the stamp belongs to exactly the values on
    // show.
    shownStamp_ = db::RowStampValue(m.value(db::RowStampColumn()));
    DateTime->setDate(m.date(QStringLiteral("Dates")));
    EditAccount1->setText(m.text(QStringLiteral("AccountNo1")));
    EditAccount2->setText(m.text(QStringLiteral("AccountNo2")));
    const QString clerk = m.text(QStringLiteral("Clerk"));
    QString code, name;
    // The row stores the clerk's id, and the name is looked up for display. If there is no such
    // clerk the id itself is shown: an id of 12 without a row appears as 12. An empty id skips the
    // lookup.
    EditClerk->ShowRow(clerk,
                       !clerk.isEmpty() && EditClerk->Lookup(clerk, &code, &name) ? name : clerk);
    EditOriginal->setText(m.value(QStringLiteral("OriginalNo")).toString());
    EditRemarks->setText(m.value(QStringLiteral("Remarks")).toString());
    // Shown with the configured number of decimals: with SumDeci 2, 1234.5 reads 1234.50.
    // EntryState 2 keeps this text from being saved back.
    EditSum->setText(QString::number(m.number(QStringLiteral("Sums")), 'f', Rt().SumDeci));
    EditNo->setText(number);
    CurrentBillNo = number;
    ShowFundReviewMark(Lbcheck, m.text(QStringLiteral("CheckStr")) == FundReviewedMark());
    Panel1->setEnabled(false);
    BtSave->setEnabled(false);
    EntryState = 2;
    return true;
}

// The buttons are switched off whether or not the transfer was found; the result tells the caller
// which it was.
bool TFrmOtherBank::ShowReadOnly(const QString& number) {
    const bool shown = ShowTransfer(number);
    for (QPushButton* b : {BtAdd, BtDelete, BtSave}) b->setEnabled(false);
    return shown;
}

// An empty FoundBillNo is the sign that nothing was chosen, so the dialog's own result is not
// looked at.
void TFrmOtherBank::BtFindClick() {
    if (!CheckRight(kBankModule, QStringLiteral("RBrow"), true)) return;
    TFrmFindFundBill dialog(this);
    dialog.BillClass = QStringLiteral("GoodsBank");
    ui::ExecModal(&dialog);
    if (dialog.FoundBillNo.isEmpty()) return;
    ShowTransfer(dialog.FoundBillNo);
}

// Sets or removes the mark of the transfer in EditNo. SetReviewed returns a count, and 0 means
// that no such voucher exists; the label then keeps its old state.
void TFrmOtherBank::setReview(bool reviewed) {
    if (posting_->store().SetReviewed({EditNo->text().trimmed()}, reviewed) == 0) {
        ShowInfo(QStringLiteral("单据不存在!"), this);
        return;
    }
    ShowInfo(reviewed ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!"), this);
    ShowFundReviewMark(Lbcheck, reviewed);
    // The stamp follows the window's own mark.
    const FundStored stored = posting_->store().ReadStored(EditNo->text().trimmed());
    // A delete after the review would otherwise carry the stamp read before the mark was written.
    if (stored.found) shownStamp_ = db::RowStampValue(stored.master.value(db::RowStampColumn()));
}

// Reviews the shown transfer, saving it first if it is still being entered. During entry EditNo
// holds "新单", so the empty test lets it through; the save then puts the stored number there, and
// setReview reads that one.
void TFrmOtherBank::BtCheckClick() {
    if (!CheckRight(kBankModule, QStringLiteral("RCheck"), true)) return;
    if (EditNo->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("单号不能为空!"), this);
        return;
    }
    if (EntryState == 1) {
        BtSaveClick();
        if (EntryState == 1) return;
    }
    setReview(true);
}

// Unlike the review, this refuses an entry in progress and does not save it, as an unsaved
// transfer has no mark to remove.
void TFrmOtherBank::BtReCheckClick() {
    if (!CheckRight(kBankModule, QStringLiteral("RReCheck"), true)) return;
    if (EntryState == 1) {
        ShowInfo(QStringLiteral("此状态不能反审核!"), this);
        return;
    }
    if (EditNo->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("单号不能为空!"), this);
        return;
    }
    setReview(false);
}

// The field changes only when an account was chosen. The focus returns to it in either case, so
// keyboard entry goes on from the same place.
void TFrmOtherBank::accountLookup(QLineEdit* edit) {
    QString id;
    if (RunFundLookup(this, forms::TFrmFindAccount, edit, &id, nullptr)) edit->setText(id);
    edit->setFocus();
}

void TFrmOtherBank::SpeedButton1Click() {
    accountLookup(EditAccount1);
}

void TFrmOtherBank::SpeedButton2Click() {
    accountLookup(EditAccount2);
}

// The clerk has an id besides the visible text, so the whole TMyEdit is handed over, where
// accountLookup sets plain text.
void TFrmOtherBank::SpeedButton3Click() {
    LookupFundRow(this, forms::TFrmFindOperationer, EditClerk);
}

// Returns true when the key is used up. Plus and F5 open the lookup of the field, so a plus sign
// cannot be typed there. Up and Down move the focus only in the three lookup fields: Down in
// EditAccount1 goes to the next field, while in DateTime it returns false and the date edit steps
// the date.
bool TFrmOtherBank::headerKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    const bool lookupEdit = w == EditAccount1 || w == EditAccount2 || w == EditClerk;
    if (lookupEdit && (key == Qt::Key_Plus || key == Qt::Key_F5)) {
        if (w == EditAccount1)
            SpeedButton1Click();
        else if (w == EditAccount2)
            SpeedButton2Click();
        else
            SpeedButton3Click();
        return true;
    }
    if (lookupEdit && key == Qt::Key_Escape) {
        closeForm();
        return true;
    }
    // Must stand before the general Enter branch, which would leave the field without resolving
    // the typed clerk.
    if (w == EditClerk && enter) {
        ResolveTypedLookup(EditClerk, [this] { SpeedButton3Click(); });
        focusNextChild();
        return true;
    }
    if (enter || (lookupEdit && key == Qt::Key_Down)) {
        focusNextChild();
        return true;
    }
    if (lookupEdit && key == Qt::Key_Up) {
        focusPreviousChild();
        return true;
    }
    return false;
}

// Returning true stops the key from reaching the field; whatever headerKey leaves goes to the base
// class.
bool TFrmOtherBank::eventFilter(QObject* watched, QEvent* event) {
    if (FundHeaderKeyPress(*this, watched, event,
                           [this](QWidget* w, int key) { return headerKey(w, key); }))
        return true;
    return TFrmBaseD::eventFilter(watched, event);
}

}  // namespace erp::funds
