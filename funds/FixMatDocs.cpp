/*
 * Enters, stores, finds and deletes fixed-asset vouchers, with one shared form for the incoming
 * and outgoing kinds and a finder for both. InitForm creates the posting objects that the buttons
 * rely on, and FormClose releases them. DocState is 1 while a new document is being entered and 2
 * when nothing waits to be saved. BtAddClick opens the fields and starts a save key, BtSaveClick
 * hands the fields to the posting, and ShowDocument puts a stored voucher on the screen together
 * with the stamp that a later delete passes on.
 */
#include "funds/FixMatDocs.h"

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
#include "frame/uFunction.h"
#include "funds/FixMatLists.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::funds {

namespace {

// Stands in the number field while a new document has no number; BtDeleteClick passes it to
// ConfirmVoucherDelete next to the field's text.
const QString kNewDoc = QStringLiteral("新单");

// Reads the runtime values at each call, so a check uses the business date and user of that
// moment, not those from when the window was opened.
FixMatSettings docSettings() {
    return {Rt().SysDate, Rt().StartDate, Rt().UseName};
}

}  // namespace

// SelectedId carries the typed text into the lookup and the chosen code out of it. When it comes
// back blank the result is false and neither output is touched. `name` may be null, `code` may
// not.
bool PickFixMat(QWidget* parent, const QString& text, QString* code, QString* name) {
    TFrmFindMat lookup(parent);
    // The dialog flag makes the lookup a window of its own although it has a parent.
    lookup.setWindowFlags(lookup.windowFlags() | Qt::Dialog);
    lookup.SelectedId = text;
    ui::ExecModal(&lookup);
    if (lookup.SelectedId.trimmed().isEmpty()) return false;
    *code = lookup.SelectedId.trimmed();
    if (name) *name = lookup.SelectedName.trimmed();
    return true;
}

// Builds the same form for both kinds; only the caption and the account label depend on `kind`.
// Nothing here reads the database: the clerk field gets its table and key now, but its connection
// only in InitForm.
TFixMatDocForm::TFixMatDocForm(FixMatKind kind, QWidget* parent) : TFrmBaseD(parent), kind_(kind) {
    const bool purchase = kind == FixMatKind::In;
    setWindowTitle(FixMatKindOf(kind).caption);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(10, 10, 10, 10);
    outer->setSpacing(8);

    auto* top = new QHBoxLayout;
    EditNo = FundEdit(this, QStringLiteral("EditNo"), 120);
    EditNo->setReadOnly(true);
    EditNo->setMaximumWidth(150);
    DateTime = FundDateEdit(this);
    top->addStretch();
    top->addWidget(NamedLabel(this, "Label9", QStringLiteral("日期:")));
    top->addWidget(DateTime);
    top->addWidget(NamedLabel(this, "Label8", QStringLiteral("单据编号:")));
    top->addWidget(EditNo);
    outer->addLayout(top);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFrameShape(QFrame::StyledPanel);
    auto* grid = new QGridLayout(Panel1);
    Editcode = FundEdit(Panel1, QStringLiteral("Editcode"), 120);
    Editcode->setMaxLength(15);
    EditName = FundEdit(Panel1, QStringLiteral("EditName"), 160);
    EditSum = FundEdit(Panel1, QStringLiteral("EditSum"), 120);
    MakeAmountEdit(EditSum);
    EditAccount = FundEdit(Panel1, QStringLiteral("EditAccount"), 120);
    EditClerk = new TMyEdit(Panel1);
    EditClerk->setObjectName(QStringLiteral("EditClerk"));
    EditClerk->SetTableName(QStringLiteral("Operationer"));
    EditClerk->SetTableKey(QStringLiteral("Id"));
    EditOriginal = FundEdit(Panel1, QStringLiteral("EditOriginal"), 120);
    EditOriginal->setMaxLength(30);
    EditRemarks = FundEdit(Panel1, QStringLiteral("EditRemarks"), 300);
    EditRemarks->setMaxLength(200);
    SpeedButton1 = LookupButton(Panel1, "SpeedButton1");
    SpeedButton2 = LookupButton(Panel1, "SpeedButton2");
    SpeedButton3 = LookupButton(Panel1, "SpeedButton3");
    for (QWidget* w : std::initializer_list<QWidget*>{EditAccount, EditClerk})
        w->setToolTip(LookupHint());
    grid->addWidget(NamedLabel(Panel1, "Label1", QStringLiteral("编 号:")), 0, 0);
    grid->addLayout(EditWithButton(Editcode, SpeedButton1), 0, 1);
    grid->addWidget(NamedLabel(Panel1, "Label2", QStringLiteral("名 称:")), 0, 2);
    grid->addWidget(EditName, 0, 3);
    grid->addWidget(NamedLabel(Panel1, "Label3", QStringLiteral("金 额:")), 1, 0);
    grid->addWidget(EditSum, 1, 1);
    grid->addWidget(
        NamedLabel(Panel1, "Label4",
                   purchase ? QStringLiteral("付款帐户:") : QStringLiteral("收款帐户:")),
        1, 2);
    grid->addLayout(EditWithButton(EditAccount, SpeedButton2), 1, 3);
    grid->addWidget(NamedLabel(Panel1, "Label5", QStringLiteral("经办人:")), 2, 0);
    grid->addLayout(EditWithButton(EditClerk, SpeedButton3), 2, 1);
    grid->addWidget(NamedLabel(Panel1, "Label6", QStringLiteral("票  号:")), 2, 2);
    grid->addWidget(EditOriginal, 2, 3);
    grid->addWidget(NamedLabel(Panel1, "Label7", QStringLiteral("摘 要:")), 3, 0);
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
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("关闭(&E)"), this);
    buttons->addStretch();
    for (QPushButton* b : {BtAdd, BtSave, BtDelete, BtFind, BtExit}) {
        // An auto-default button would react to Enter in a dialog; here Enter is needed to move
        // from field to field, as headerKey does it.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    outer->addLayout(buttons);

    // Key presses in these fields pass through eventFilter first, which offers them to headerKey.
    for (QWidget* w :
         std::initializer_list<QWidget*>{Editcode, EditName, EditSum, EditAccount, EditClerk,
                                         EditOriginal, EditRemarks, DateTime})
        w->installEventFilter(this);
    auto wire = [this](QAbstractButton* b, void (TFixMatDocForm::*handler)()) {
        ConnectAction(this, b, &QAbstractButton::clicked, [this, handler] { (this->*handler)(); });
    };
    wire(BtAdd, &TFixMatDocForm::BtAddClick);
    wire(BtSave, &TFixMatDocForm::BtSaveClick);
    wire(BtDelete, &TFixMatDocForm::BtDeleteClick);
    wire(BtFind, &TFixMatDocForm::BtFindClick);
    wire(SpeedButton1, &TFixMatDocForm::SpeedButton1Click);
    wire(SpeedButton2, &TFixMatDocForm::SpeedButton2Click);
    wire(SpeedButton3, &TFixMatDocForm::SpeedButton3Click);
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { closeForm(); });
    // Runs on Enter and whenever the focus leaves the field, so a typed code is looked up without
    // a button.
    ConnectAction(this, Editcode, &QLineEdit::editingFinished, [this] { codeExit(); });
    ConnectAction(this, EditAccount, &QLineEdit::editingFinished,
                  [this] { ClearUnknownAccount(EditAccount); });
    resize(640, 300);
}

TFixMatDocForm::~TFixMatDocForm() = default;

// The same id goes to CheckRight and to ReadModuleName, so the two kinds have separate rights and
// separate titles.
QString TFixMatDocForm::moduleId() const {
    return kind_ == FixMatKind::In ? QStringLiteral("frmOtherMatIn")
                                   : QStringLiteral("frmOtherMatOut");
}

void TFixMatDocForm::log(const QString& type) {
    if (!HasDMData()) return;
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // Leaving the window has its own log function; other entries take the general one with their
    // type as an argument.
    if (type == QStringLiteral("退出"))
        WriteExitLog(DMData().ADOConnection1(), Rt().UseName, kind().caption, now);
    else
        WriteSystemLog(DMData().ADOConnection1(), Rt().UseName, kind().caption, now, type);
}

void TFixMatDocForm::InitForm() {
    TFrmBaseD::InitForm();
    db::Connection& conn = DMData().ADOConnection1();
    setWindowTitle(kind().caption);
    const QString moduleName = ReadModuleName(conn, moduleId());
    // A module name from the database replaces the built-in caption; an empty one leaves the
    // caption as it is.
    if (!moduleName.isEmpty()) setWindowTitle(moduleName);
    EditClerk->SetAConnection(&conn);
    // The fields stay locked until BtAddClick opens them, so a document that is only shown cannot
    // be changed.
    Panel1->setEnabled(false);
    DateTime->setDate(Rt().SysDate);
    // The posting is constructed with *ExportStock, so the stock object has to exist first;
    // FormClose drops the two in the reverse order.
    ExportStock = std::make_unique<TVQExportStock>(&conn, QStringLiteral("GoodsStock"));
    ExportStock->setSettingsSource(PostingSettingsFromRuntime);
    posting_ = std::make_unique<FixMatDocPosting>(conn, *ExportStock, kind_, docSettings());
    BtSave->setEnabled(false);
    log(QStringLiteral("进入"));
    DocState = 2;
}

// The save key is asked first: it can refuse the closing outright, or report that the document was
// not stored, in which case the user is asked if one is still being entered. The log entry and the
// release of the posting objects come only once the closing is certain.
bool TFixMatDocForm::FormClose() {
    switch (KeyOnClose(keyed())) {
        case KeyClose::Stay:
            return false;
        case KeyClose::NotStored:
            if (DocState != 2 && !ConfirmExitUnsaved(this)) return false;
            break;
        case KeyClose::Stored:
        case KeyClose::Leave:
            break;
    }
    log(QStringLiteral("退出"));
    DocState = 2;
    posting_.reset();
    ExportStock.reset();
    return true;
}

// Resets the fields and puts the date back to the business date. The number field and
// CurrentBillNo are left to the callers, which set them differently: a new document shows the
// placeholder, a deleted one nothing.
void TFixMatDocForm::clearHeader() {
    DateTime->setDate(Rt().SysDate);
    for (QLineEdit* e : {Editcode, EditName, EditAccount, EditOriginal, EditRemarks, EditSum})
        e->clear();
    EditClerk->ShowRow(QString(), QString());
}

void TFixMatDocForm::BtAddClick() {
    if (!CheckRight(moduleId(), QStringLiteral("RAdd"), true)) return;
    if (DocState == 1) {
        // A document missing its fields stops the add; one dated outside the
        // business month is dropped.
        const FixMatDocCheck refused =
            CheckFixMatDoc({DateTime->date(),
                            Editcode->text(),
                            EditName->text(),
                            EditSum->text().trimmed().isEmpty()
                                ? std::nullopt
                                : std::optional<double>(EditSum->text().toDouble()),
                            {},
                            {},
                            {},
                            {},
                            {}},
                           docSettings());
        // `refused` was worked out before this call because afterwards DocState tells only that
        // the document was not stored, not why. An empty amount went into that check as no value,
        // not as 0.
        BtSaveClick();
        // DocState is still 1 only if the save did not go through, since savedAs sets it to 2.
        // Returning here keeps the typed fields on the screen.
        if (DocState == 1 && refused.problem != FixMatDocProblem::OutsideMonth) return;
    }
    Panel1->setEnabled(true);
    BtSave->setEnabled(true);
    clearHeader();
    EditNo->setText(kNewDoc);
    CurrentBillNo.clear();
    Editcode->setFocus();
    DocState = 1;
    // Each new document gets its own key. SaveVoucher receives it with the document, and keyed()
    // can use it to find out whether that document is already stored.
    saveKey_.Start(posting_->store().savedKind());
}

// Bundles the window, its save key and the callbacks that the shared save and close helpers work
// with. The lookup by key uses posting_, so the result is usable only between InitForm and
// FormClose.
KeyedWindow TFixMatDocForm::keyed() {
    return {this,
            &saveKey_,
            [this](const QString& key) { return posting_->store().SavedUnder(key); },
            [this](const QString& number) { savedAs(number); },
            {},
            [this](const QString& number, bool foundByKey) {
                // A new one shows what was typed; one found stored, as stored.
                if (foundByKey) ShowDocument(number);
            }};
}

// Turns the entry into a stored document: it takes the number and locks the fields, and with
// DocState at 2 a further BtSaveClick returns at once.
void TFixMatDocForm::savedAs(const QString& number) {
    EditNo->setText(number);
    CurrentBillNo = number;
    // Keeps a later delete from passing on the stamp of a document that was shown before this one.
    shownStamp_ = 0;  // a new document's
    BtSave->setEnabled(false);
    BtFind->setEnabled(true);
    Panel1->setEnabled(false);
    DocState = 2;
}

void TFixMatDocForm::BtSaveClick() {
    if (DocState != 1) return;
    if (!KeyAllowsSave(keyed())) return;
    // Comes before the fields are read, so that the document takes the account and clerk as the
    // lookups leave them.
    if (!ResolvePendingLookups(this)) return;
    FixMatDoc doc;
    doc.Dates = DateTime->date();
    doc.Code = Editcode->text();
    doc.Name = EditName->text();
    bool ok = false;
    const double amount = EditSum->text().trimmed().toDouble(&ok);
    // Text that is not a number leaves the amount without a value instead of storing 0: "12.50"
    // gives 12.5, an empty field gives nothing.
    if (ok) doc.Amount = amount;
    doc.AccountNo = EditAccount->text();
    // The clerk field keeps the id in its hint and shows the name as its text, so both are stored
    // from the one field.
    doc.ClerkId = EditClerk->Hint();
    doc.ClerkName = EditClerk->text();
    doc.OriginalNo = EditOriginal->text();
    doc.Remarks = EditRemarks->text();
    // The posting was created when the window opened; the settings are renewed because the
    // business date may have changed since.
    posting_->settings() = docSettings();
    posting_->Doc = doc;
    QString number;
    bool storedBefore = false;
    bool saved = false;
    // `saved` turns true only when SaveVoucher returns. The failure is reported inside the catch
    // block, while the exception is still the current one.
    try {
        number = SaveVoucher(posting_->store(), *posting_, true, QString(),
                             posting_->settings().SysDate, {}, saveKey_.Key(), &storedBefore);
        saved = true;
    } catch (...) {
        ReportCurrentKeyedSaveFailure(keyed());
    }
    if (!saved) {
        // The checks refused: the cursor goes by what they found.
        const FixMatDocProblem problem = posting_->Refused().problem;
        // For a missing field the cursor goes to the first empty one in the order code, name,
        // amount: with a code but no name it lands on the name, and with both filled it lands on
        // the amount.
        if (problem == FixMatDocProblem::Date || problem == FixMatDocProblem::OutsideMonth)
            DateTime->setFocus();
        else if (problem == FixMatDocProblem::MissingField)
            (doc.Code.isEmpty() ? Editcode : doc.Name.isEmpty() ? EditName : EditSum)->setFocus();
        return;
    }
    ShowSavedDocument(keyed(), number, storedBefore);
    // A document found by its key has been read back through ShowDocument, so its amount is
    // already formatted.
    if (storedBefore) return;
    // The saved document shows its amount as a stored one does.
    if (doc.Amount) EditSum->setText(QString::number(*doc.Amount, 'f', Rt().SumDeci));
}

void TFixMatDocForm::BtDeleteClick() {
    if (!CheckRight(moduleId(), QStringLiteral("RDelete"), true)) return;
    const QString no = EditNo->text().trimmed();
    if (!ConfirmVoucherDelete(this, no, kNewDoc)) return;
    // Passes the stamp of the document on the screen along with its number. If the transaction
    // fails, the fields keep showing the document.
    if (!RunFundTransaction(this, QStringLiteral("删除失败！"),
                            [&] { DeleteVoucher(posting_->store(), *posting_, no, shownStamp_); }))
        return;
    clearHeader();
    EditNo->clear();
    CurrentBillNo.clear();
}

bool TFixMatDocForm::ShowDocument(const QString& number) {
    const std::optional<StoredFixMatDoc> doc =
        ReadFixMatDoc(DMData().ADOConnection1(), kind_, number);
    // An unknown number returns before any field is touched, so what was on the screen stays.
    if (!doc) return false;
    DateTime->setDate(doc->Dates);
    EditAccount->setText(doc->AccountNo);
    Editcode->setText(doc->Code);
    EditName->setText(doc->Name);
    const QString& clerk = doc->ClerkId;
    QString code, name;
    // Shows the clerk's name if the id can be looked up, and otherwise the id itself, so a clerk
    // who is no longer found still appears.
    EditClerk->ShowRow(clerk,
                       !clerk.isEmpty() && EditClerk->Lookup(clerk, &code, &name) ? name : clerk);
    EditOriginal->setText(doc->OriginalNo);
    EditRemarks->setText(doc->Remarks);
    // Uses the configured number of decimals: with two, 1234.5 is shown as 1234.50.
    EditSum->setText(QString::number(doc->Amount, 'f', Rt().SumDeci));
    shownStamp_ = doc->stamp;
    EditNo->setText(number);
    CurrentBillNo = number;
    return true;
}

void TFixMatDocForm::BtFindClick() {
    if (!CheckRight(moduleId(), QStringLiteral("RBrow"), true)) return;
    TFrmFindMatBill dialog(this);
    // Replaces the purchase kind that the finder's constructor sets, and must be done before the
    // finder is shown.
    dialog.BillClass = kind().billClass;
    ui::ExecModal(&dialog);
    if (dialog.FoundBillNo.isEmpty()) return;
    ShowDocument(dialog.FoundBillNo);
}

void TFixMatDocForm::SpeedButton1Click() {
    QString code, name;
    if (PickFixMat(this, Editcode->text(), &code, &name)) {
        Editcode->setText(code);
        EditName->setText(name);
    }
    // The focus returns to the code whether or not an asset was picked.
    Editcode->setFocus();
}

void TFixMatDocForm::SpeedButton2Click() {
    QString id;
    if (RunFundLookup(this, forms::TFrmFindAccount, EditAccount, &id, nullptr))
        EditAccount->setText(id);
    EditAccount->setFocus();
}

void TFixMatDocForm::SpeedButton3Click() {
    LookupFundRow(this, forms::TFrmFindOperationer, EditClerk);
}

// A known code overwrites the name with the stored one. An unknown code is cleared while the name
// stays, and an empty code changes nothing.
void TFixMatDocForm::codeExit() {
    const QString typed = Editcode->text().trimmed();
    if (typed.isEmpty() || !HasDMData()) return;
    const std::optional<QString> name = FixMatAssetName(DMData().ADOConnection1(), typed);
    if (!name)
        Editcode->clear();
    else
        EditName->setText(*name);
}

// Returns true when the key is used up, which keeps it from the field itself; a "+" that opens a
// lookup is therefore not typed. Down and Up move the focus only from the account and the clerk,
// so the date and the other fields keep their own use of them.
bool TFixMatDocForm::headerKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // The account and the clerk: "+" or F5 opens the lookup, Down and Up
    // move, Esc closes the window; the code's lookup is its button.
    const bool lookupEdit = w == EditAccount || w == EditClerk;
    if (lookupEdit && (key == Qt::Key_Plus || key == Qt::Key_F5)) {
        if (w == EditAccount)
            SpeedButton2Click();
        else
            SpeedButton3Click();
        return true;
    }
    if (lookupEdit && key == Qt::Key_Escape) {
        closeForm();
        return true;
    }
    // Has to stand before the general Enter case, which would move on without resolving the typed
    // clerk. The lookup opener is handed over for ResolveTypedLookup to use.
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

bool TFixMatDocForm::eventFilter(QObject* watched, QEvent* event) {
    if (FundHeaderKeyPress(*this, watched, event,
                           [this](QWidget* w, int key) { return headerKey(w, key); }))
        return true;
    return TFrmBaseD::eventFilter(watched, event);
}

// The subclasses only fix the kind and the object name, which is the same text that moduleId
// returns for that kind.
TFrmOtherMatIn::TFrmOtherMatIn(QWidget* parent) : TFixMatDocForm(FixMatKind::In, parent) {
    setObjectName(QStringLiteral("frmOtherMatIn"));
}

TFrmOtherMatOut::TFrmOtherMatOut(QWidget* parent) : TFixMatDocForm(FixMatKind::Out, parent) {
    setObjectName(QStringLiteral("frmOtherMatOut"));
}

// ---------------------------------------------------------------- finder

TFrmFindMatBill::TFrmFindMatBill(QWidget* parent) : TFrmFindBillBase(parent) {
    setObjectName(QStringLiteral("FrmFindMatBill"));
    LbGoods->hide();
    Ed_Goods->hide();
    SpeedButton1->hide();
    // The department widgets can be missing in the base finder, unlike the goods widgets hidden
    // above, hence the tests.
    if (LbDept) LbDept->hide();
    if (EditDept) EditDept->hide();
    if (SpeedButton2) SpeedButton2->hide();
    LbBillNo->setText(QStringLiteral("单据编号："));
    // The base finder's object field is reused for the asset; listSql passes its content on as the
    // asset condition.
    LbObj->setText(QStringLiteral("固定资产："));
    ShowAmountFields(*ADOqFind, {QStringLiteral("Sums")});
    // The purchases, unless the opener names another kind.
    BillClass = FixMatKindOf(FixMatKind::In).billClass;
    // Esc closes the finder wherever the keyboard is, its list included.
    SetFormKeysFromEveryControl(true);
}

void TFrmFindMatBill::setUpKind() {
    // listSql uses the result of the same lookup without testing it, so an unknown class has to be
    // stopped here, before a list is built.
    if (!FixMatKindOfClass(BillClass)) throw std::runtime_error("unknown asset document kind");
    DBGrid1->AddColumn(QStringLiteral("FundBillNo"), QStringLiteral("单据编号"), 110);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("日期"), 80);
    DBGrid1->AddColumn(QStringLiteral("Sums"), QStringLiteral("金额"), 90);
    DBGrid1->AddColumn(QStringLiteral("Remarks"), QStringLiteral("摘要"), 180);
}

QString TFrmFindMatBill::listSql(bool first, QVariantMap& params) {
    // Every document of the kind, whoever entered it.
    const FixMatKindInfo* kind = FixMatKindOfClass(BillClass);
    // The first list is limited by the two dates alone. Later ones add the document number and the
    // asset, given both as the code kept by the field and as its visible text.
    const FixMatFinderQuery q =
        first ? FixMatFinderSql(*kind, Date1->date(), Date2->date(), {}, {}, {})
              : FixMatFinderSql(*kind, Date1->date(), Date2->date(), ed_billno->text(),
                                keptCode(EditObj), EditObj->text());
    // Removes the values of an earlier query, so the map holds only the parameters belonging to
    // the returned SQL.
    params.clear();
    for (auto it = q.params.begin(); it != q.params.end(); ++it)
        params.insert(it.key(), it.value());
    return q.sql;
}

}  // namespace erp::funds
