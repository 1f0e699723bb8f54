/*
 * Builds the pop-ups that show one partner's data beside editable remarks, and the small dialog
 * that gives those remarks more room. LoadPartner fills the edits from a PartnerCard and keeps the
 * id in PartnerId, which SpeedButton1Click later uses as the key for its write. A double click on
 * the remarks passes a copy of the text through EditRemarksInMemo and back into EditRemarks, so
 * the database changes only when the save button is pressed. The customer and supplier classes
 * differ in captions, object names and the memo that createMemo returns.
 */
#include "master/uPartnerDetail.h"

#include <QColor>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "master/EditHooks.h"
#include "master/core/Partners.h"
#include "master/uSupplierSort.h"
#include "platform/ui/Dialogs.h"

namespace erp::master {

// The buttons only end the dialog with a result and copy no text, so the caller has to read Memo1
// after an accept.
TFrmPartnerMemo::TFrmPartnerMemo(const QString& caption, QWidget* parent) : TFrmBaseD(parent) {
    setWindowTitle(caption);
    auto* lay = new QVBoxLayout(this);
    Memo1 = new QPlainTextEdit(this);
    Memo1->setObjectName(QStringLiteral("Memo1"));
    Memo1->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    lay->addWidget(Memo1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定(&O)"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消(&C)"), this);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    lay->addLayout(buttons);
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] { accept(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { reject(); });
    WireFormKeys({Memo1});  // Esc in the memo closes the dialog
    resize(420, 300);
}

TFrmClientMemo::TFrmClientMemo(QWidget* parent)
    : TFrmPartnerMemo(QStringLiteral("客户备注"), parent) {
    setObjectName(QStringLiteral("FrmClientMemo"));
}

TFrmSupplierMemo::TFrmSupplierMemo(QWidget* parent)
    : TFrmPartnerMemo(QStringLiteral("供应商备注"), parent) {
    setObjectName(QStringLiteral("FrmSupplierMemo"));
}

// The caller picks the kind of memo and keeps ownership of it. On any result but Accepted, text
// stays exactly as it came in.
bool EditRemarksInMemo(TFrmPartnerMemo& memo, QString& text) {
    memo.Memo1->setPlainText(text);
    memo.Memo1->setFocus();
    if (ui::ExecModal(&memo) != QDialog::Accepted) return false;
    text = memo.Memo1->toPlainText();
    return true;
}

TFrmPartnerDetail::TFrmPartnerDetail(const QString& caption, const QString& nameLabel,
                                     QWidget* parent)
    : TFrmBaseD(parent) {
    setWindowTitle(caption);
    auto* outer = new QVBoxLayout(this);
    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(panel, 1);
    auto* grid = new QGridLayout(panel);
    // Each logical column takes two grid columns, the label at col * 2 and the edit right after
    // it: col 1 puts the label in grid column 2 and the edit in 3. A span of 3 from col 0 covers
    // grid columns 1 to 3, the full width. The slot is a reference to the member pointer, so the
    // call also sets the member.
    auto edit = [&](QLineEdit*& slot, const char* name, const QString& label, int row, int col,
                    int span = 1) {
        slot = new QLineEdit(panel);
        slot->setObjectName(QString::fromLatin1(name));
        slot->setReadOnly(true);
        grid->addWidget(new QLabel(label, panel), row, col * 2, Qt::AlignRight);
        grid->addWidget(slot, row, col * 2 + 1, 1, span);
    };
    edit(EditName, "EditName", nameLabel, 0, 0, 3);
    edit(EditContact, "EditContact", QStringLiteral("联系人:"), 1, 0);
    edit(EditTel, "EditTel", QStringLiteral("电话:"), 1, 1);
    edit(EditAddr, "EditAddr", QStringLiteral("地址:"), 2, 0, 3);
    edit(EditBank, "EditBank", QStringLiteral("开户行:"), 3, 0);
    edit(EditBankNo, "EditBankNo", QStringLiteral("银行帐号:"), 3, 1);
    edit(EditTaxNo, "EditTaxNo", QStringLiteral("税号:"), 4, 0);
    edit(EditFax, "EditFax", QStringLiteral("传真:"), 4, 1);
    grid->addWidget(new QLabel(QStringLiteral("备注:"), panel), 5, 0,
                    Qt::AlignRight | Qt::AlignTop);
    EditRemarks = new QPlainTextEdit(panel);
    EditRemarks->setObjectName(QStringLiteral("EditRemarks"));
    grid->addWidget(EditRemarks, 5, 1, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("注:双击可打开备注内容!"), panel), 6, 1, 1, 3);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    SpeedButton1 = NamedButton(QStringLiteral("SpeedButton1"), QStringLiteral("保存"), this);
    BtExit = new QPushButton(QStringLiteral("退出(&E)"), this);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    BtExit->setDefault(true);
    buttons->addWidget(SpeedButton1);
    buttons->addWidget(BtExit);
    outer->addLayout(buttons);

    ConnectAction(this, SpeedButton1, &QPushButton::clicked, [this] { SpeedButton1Click(); });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { reject(); });
    // A QPlainTextEdit gets its mouse events through its viewport, so the double click has to be
    // watched there and not on the edit itself.
    OnDoubleClick(EditRemarks->viewport(), [this] {
        // Calling createMemo here, and not while the constructor runs, lets the virtual call reach
        // the derived class. The unique_ptr destroys the dialog when the handler ends, although
        // the pop-up is also its Qt parent.
        std::unique_ptr<TFrmPartnerMemo> memo = createMemo();
        QString text = EditRemarks->toPlainText();
        if (EditRemarksInMemo(*memo, text)) EditRemarks->setPlainText(text);
    });
    // Esc (and Enter) in the read-only edits reach the pop-up; the remarks
    // and the buttons keep their keys.
    WireFormKeys(
        {EditName, EditContact, EditTel, EditAddr, EditBank, EditBankNo, EditTaxNo, EditFax});
    resize(460, 340);
}

void TFrmPartnerDetail::InitForm() {
    TFrmBaseD::InitForm();
    // The panel is a local of the constructor and is found again by object name, so "Panel1" must
    // stay the same in both places.
    for (QWidget* w :
         {static_cast<QWidget*>(this), findChild<QWidget*>(QStringLiteral("Panel1"))}) {
        QPalette pal = w->palette();
        pal.setColor(QPalette::Window, QColor(255, 242, 222));
        w->setPalette(pal);
        // A child widget such as the panel does not paint its own Window colour unless auto-fill
        // is on.
        w->setAutoFillBackground(true);
    }
    EditRemarks->setFocus();
}

void TFrmPartnerDetail::FormKeyDown(QKeyEvent* event) {
    // Enter on the number pad carries KeypadModifier, so that bit is masked out; Ctrl+Enter and
    // the like still go to the base class.
    const bool enter = (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
                       (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    // The test for a QLineEdit leaves Enter in the remarks free to start a new line.
    if (enter && qobject_cast<QLineEdit*>(focusWidget())) {
        event->accept();
        BtExit->click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

bool TFrmPartnerDetail::LoadPartner(const QString& id) {
    PartnerId = id;
    // Everything is cleared before the read, so an id without a row cannot leave the previous
    // partner's data on screen. PartnerId has already changed by then, also when the result is
    // false.
    for (QLineEdit* e :
         {EditName, EditContact, EditTel, EditFax, EditAddr, EditBank, EditBankNo, EditTaxNo})
        e->clear();
    EditRemarks->clear();
    const std::optional<PartnerCard> card = ReadPartnerCard(DMData().ADOConnection1(), id);
    if (!card) return false;
    EditName->setText(card->name);
    EditContact->setText(card->contact);
    EditTel->setText(card->tel);
    EditFax->setText(card->fax);
    EditAddr->setText(card->addr);
    EditBank->setText(card->bank);
    EditBankNo->setText(card->bankNo);
    EditTaxNo->setText(card->taxNo);
    EditRemarks->setPlainText(card->remarks);
    return true;
}

// Writes whatever the edit holds now, including text taken over from the memo dialog, and leaves
// the pop-up open.
void TFrmPartnerDetail::SpeedButton1Click() {
    SavePartnerRemarks(DMData().ADOConnection1(), PartnerId, EditRemarks->toPlainText());
}

TFrmClientDetail::TFrmClientDetail(QWidget* parent)
    : TFrmPartnerDetail(QStringLiteral("客户资料"), QStringLiteral("客户:"), parent) {
    setObjectName(QStringLiteral("FrmClientDetail"));
}

// The pop-up becomes the Qt parent of the memo, while the returned unique_ptr decides how long the
// memo lives.
std::unique_ptr<TFrmPartnerMemo> TFrmClientDetail::createMemo() {
    return std::make_unique<TFrmClientMemo>(this);
}

TFrmSupplierDetail::TFrmSupplierDetail(QWidget* parent)
    : TFrmPartnerDetail(QStringLiteral("供应商资料"), QStringLiteral("供应商:"), parent) {
    setObjectName(QStringLiteral("FrmSupplierDetail"));
}

std::unique_ptr<TFrmPartnerMemo> TFrmSupplierDetail::createMemo() {
    return std::make_unique<TFrmSupplierMemo>(this);
}

// Each factory makes a new form without a parent, so the one who asked for it has to free it.
void RegisterPartnerExtraForms() {
    RegisterForm(forms::TFrmClientDetail, [] { return new TFrmClientDetail; });
    RegisterForm(forms::TFrmSupplierDetail, [] { return new TFrmSupplierDetail; });
    RegisterForm(forms::TFrmClientMemo, [] { return new TFrmClientMemo; });
    RegisterForm(forms::TFrmSupplierMemo, [] { return new TFrmSupplierMemo; });
    RegisterForm(forms::TFrmSupplierSort, [] { return new TFrmSupplierSort; });
}

}  // namespace erp::master
