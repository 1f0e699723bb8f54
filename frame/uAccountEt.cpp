/*
 * Asks for the new name of an account set and hands the text back without storing it. The two
 * buttons just end the dialog through accept() or reject(), so the code that shows it checks the
 * dialog's result, then reads NewName() and does the renaming itself.
 */
#include "frame/uAccountEt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "platform/ui/ActionGuard.h"

namespace erp {

TFrmAccountEt::TFrmAccountEt(QWidget* parent) : EnterTabDialog(parent) {
    setObjectName(QStringLiteral("FrmAccountEt"));
    setWindowTitle(QStringLiteral("修改帐套名称"));
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    LbCap = new QLabel(QStringLiteral("新帐套名称:"), this);
    LbCap->setObjectName(QStringLiteral("LbCap"));
    EdtCode = new QLineEdit(this);
    EdtCode->setObjectName(QStringLiteral("EdtCode"));
    row->addWidget(LbCap);
    row->addWidget(EdtCode);
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消"), this);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    layout->addLayout(buttons);
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] { accept(); });
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { reject(); });
    resize(320, 100);
}

// Blanks at both ends are cut, so an entry of spaces alone comes back empty. BtOk accepts whatever
// was typed.
QString TFrmAccountEt::NewName() const {
    return EdtCode->text().trimmed();
}

}  // namespace erp
