/*
 * Opens the account set for business entry or takes that step back, and keeps the program-wide
 * flag Rt().IsStart in line with the database. Each action calls its database function first and
 * changes the flag only after success, so an error or a refusal leaves the flag as it was.
 */
#include "admin/uStartAcct.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "admin/core/StartAcct.h"
#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/ui/Dialogs.h"

namespace erp::admin {

TFrmStartAcct::TFrmStartAcct(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmStartAcct"));
    setWindowTitle(QStringLiteral("开帐"));
    auto* memo = new QLabel(QStringLiteral("    期初建帐后,必须先进行开帐,才能进行业\n\n"
                                           "务录入,没有进行业务录入之前可以进行反开\n\n"
                                           "帐,修改期初,如果已经录入了业务数据,则不\n\n"
                                           "能反开帐。如果重新建帐就请先去清理业务数\n\n"
                                           "据或全部数据。"),
                            this);
    memo->setFrameShape(QFrame::Panel);
    memo->setFrameShadow(QFrame::Sunken);
    memo->setMargin(8);
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("开帐"), this);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("反开帐"), this);
    BitBtn3 = NamedButton(QStringLiteral("BitBtn3"), QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    buttons->addWidget(BitBtn3);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(memo, 1);
    layout->addLayout(buttons);
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    ConnectAction(this, BitBtn3, &QPushButton::clicked, [this] { BitBtn3Click(); });
}

void TFrmStartAcct::InitForm() {
    TFrmBaseD::InitForm();
    // Opening is offered only while the set is not open yet. The reverse button stays enabled
    // because ReopenAccountSet decides at the click whether it is allowed.
    BitBtn1->setEnabled(!Rt().IsStart);
    BitBtn2->setEnabled(true);
}

void TFrmStartAcct::BitBtn1Click() {
    // If this throws, the flag below is not set and no success message appears.
    OpenAccountSet(DMData().ADOConnection1(), Rt().SysDate);
    Rt().IsStart = true;
    ui::ShowMessage(QString(), QStringLiteral("开帐成功!"), this);
}

void TFrmStartAcct::BitBtn2Click() {
    // An empty result means the set was reopened; any other text is the reason for refusing, shown
    // to the user as it is.
    const QString refusal = ReopenAccountSet(DMData().ADOConnection1());
    if (!refusal.isEmpty()) {
        ui::ShowMessage(QString(), refusal, this);
        return;
    }
    Rt().IsStart = false;
    ui::ShowMessage(QString(), QStringLiteral("反开帐成功!"), this);
}

void TFrmStartAcct::BitBtn3Click() {
    reject();
}

}  // namespace erp::admin
