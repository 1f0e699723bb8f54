/*
 * Asks for a new balance of one account and posts the adjustment that brings the account to it.
 * The opener fills the three fields; BtSaveClick compares the new value with the shown one and
 * passes the wanted balance, not a difference, to AdjustBalance. The dialog is accepted only after
 * the posting succeeded, so the opener can take acceptance as a changed balance. InitForm creates
 * ExportStock and so must run before a save.
 */
#include "funds/uQryAccountEdit.h"

#include <QDoubleValidator>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/FundWindowParts.h"
#include "frame/core/ExportStock.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "funds/core/FundBank.h"
#include "funds/core/FundRuntime.h"

namespace erp::funds {

TFrmQryAccountEdit::TFrmQryAccountEdit(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmQryAccountEdit"));
    setWindowTitle(QStringLiteral("余额调整"));
    auto* outer = new QVBoxLayout(this);
    auto* grid = new QGridLayout;
    auto edit = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        return e;
    };
    EditAccount = edit("EditAccount");
    EditAccount->setReadOnly(true);
    EditSum = edit("EditSum");
    EditSum->setReadOnly(true);
    EditSum->setAlignment(Qt::AlignRight);
    EditNewSum = edit("EditNewSum");
    EditNewSum->setAlignment(Qt::AlignRight);
    auto* v = new QDoubleValidator(EditNewSum);
    v->setDecimals(4);
    v->setNotation(QDoubleValidator::StandardNotation);
    // The C locale fixes the decimal point as "." whatever the system uses. With four decimals,
    // 12.3456 can be typed and a fifth digit is refused.
    v->setLocale(QLocale::c());
    EditNewSum->setValidator(v);
    const char* labels[] = {"帐户名称：", "帐户余额：", "调整后余额："};
    // Runs parallel to labels: the same index pairs a caption with its edit and gives the grid
    // row, so both arrays must keep one order.
    QLineEdit* edits[] = {EditAccount, EditSum, EditNewSum};
    for (int i = 0; i < 3; ++i) {
        auto* l = new QLabel(QString::fromUtf8(labels[i]), this);
        l->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        grid->addWidget(l, i, 0);
        grid->addWidget(edits[i], i, 1);
    }
    outer->addLayout(grid);
    auto* bar = new QHBoxLayout;
    bar->addStretch();
    BtSave = NamedButton(QStringLiteral("BtSave"), QStringLiteral("保存(&S)"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消(&C)"), this);
    BtSave->setAutoDefault(false);
    BtCancel->setAutoDefault(false);
    bar->addWidget(BtSave);
    bar->addWidget(BtCancel);
    outer->addLayout(bar);
    for (QLineEdit* e : edits) e->installEventFilter(this);
    ConnectAction(this, BtSave, &QPushButton::clicked, [this] { BtSaveClick(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { reject(); });
    ConnectAction(this, EditNewSum, &QLineEdit::editingFinished, [this] {
        if (EditNewSum->text().trimmed().isEmpty()) EditNewSum->setText(QStringLiteral("0"));
    });
    // Esc in an edit closes the dialog without writing; on a button it does nothing.
    WireFormKeysOfEdits();
    resize(320, 160);
}

TFrmQryAccountEdit::~TFrmQryAccountEdit() = default;

void TFrmQryAccountEdit::InitForm() {
    TFrmBaseD::InitForm();
    ExportStock =
        std::make_unique<TVQExportStock>(&DMData().ADOConnection1(), QStringLiteral("GoodsStock"));
    // Passes the function itself, not a copy of the settings made at this moment.
    ExportStock->setSettingsSource(PostingSettingsFromRuntime);
    // The opener has already put the present balance here; selecting it lets the first key replace
    // it.
    EditNewSum->setFocus();
    EditNewSum->selectAll();
}

void TFrmQryAccountEdit::BtSaveClick() {
    double target = 0;
    ParseFundAmount(EditNewSum->text(), &target);
    double shown = 0;
    ParseFundAmount(EditSum->text(), &shown);
    // Both amounts go through FundMoney so that they are compared in the same form. A shown 100.00
    // and a typed 100 count as equal, and no adjustment is posted.
    if (FundMoney(target) == FundMoney(shown)) {
        ShowInfo(QStringLiteral("帐户余额和调整后的余额不能相等!"), this);
        return;
    }
    db::Connection& conn = DMData().ADOConnection1();
    try {
        // The balance held now is read inside the transaction: the difference
        // recorded is what the account really moves by.
        AdjustBalance(conn, *ExportStock, EditAccount->text().trimmed(), target,
                      FundSettingsFromRuntime());
    } catch (...) {
        // The dialog stays open after the message, with the typed value kept for another attempt.
        ShowFundTransactionError(std::current_exception(), QStringLiteral("存盘失败！"), this);
        return;
    }
    accept();
}

// Enter moves the focus and does not save: from the new balance it goes on to the save button,
// which then has to be pressed.
bool TFrmQryAccountEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            focusNextChild();
            return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

}  // namespace erp::funds
