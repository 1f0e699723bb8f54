/*
 * Builds a dialog frame with a fixed-height strip above a body layout that takes the remaining
 * height. The constructor sizes and centres the form provisionally, and the first show centres it
 * again at its final size. The exit button goes through a virtual handler to close(), which also
 * ends the object's life.
 */
#include "zdlib/udlgBase.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QShowEvent>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/ui/ActionGuard.h"
#include "zdlib/uZdStdCtrls.h"

TFrmDlgBase::TFrmDlgBase(QWidget* parent) : TFrmBase(parent) {
    // An accepted close deletes the object, so instances must come from new, and pointers to them
    // go stale afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(0);

    PnlTop = new TZdPanel(this);
    PnlTop->setObjectName(QStringLiteral("PnlTop"));
    PnlTop->SetAlign(alTop);
    PnlTop->setFixedHeight(39);
    auto* top = new QHBoxLayout(PnlTop);
    top->setContentsMargins(PnlTop->contentsMargins());
    top->setSpacing(0);
    PnlLeft = new TZdPanel(PnlTop);
    PnlLeft->setObjectName(QStringLiteral("PnlLeft"));
    PnlLeft->SetAlign(alLeft);
    PnlLeft->SetBevelOuter(bvNone);
    PnlLeft->setFixedWidth(56);
    Pnlcenter = new TZdPanel(PnlTop);
    Pnlcenter->setObjectName(QStringLiteral("Pnlcenter"));
    Pnlcenter->SetAlign(alClient);
    Pnlcenter->SetBevelOuter(bvNone);
    PnlRight = new TZdPanel(PnlTop);
    PnlRight->setObjectName(QStringLiteral("PnlRight"));
    PnlRight->SetAlign(alRight);
    PnlRight->SetBevelOuter(bvNone);
    PnlRight->setFixedWidth(73);
    top->addWidget(PnlLeft);
    // Only the centre stretches: at 480 wide it gets 480 - 56 - 73 = 351 pixels, less PnlTop's
    // margins.
    top->addWidget(Pnlcenter, 1);
    top->addWidget(PnlRight);

    BtnClose = new TZdButton(PnlRight);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    BtnClose->setText(QStringLiteral("退出"));
    BtnClose->setToolTip(QStringLiteral("退出当前模块"));
    BtnClose->SetGlyph(style()->standardIcon(QStyle::SP_DialogCloseButton).pixmap(16, 16));
    BtnClose->SetLayout(GlyphTop);
    BtnClose->setFixedSize(54, 37);
    auto* right = new QHBoxLayout(PnlRight);
    right->setContentsMargins(0, 0, 0, 0);
    right->addWidget(BtnClose, 0, Qt::AlignCenter);
    // The lambda makes a virtual call, so a derived BtnCloseClick runs without reconnecting.
    erp::ConnectAction(this, BtnClose, &QToolButton::clicked, [this] { BtnCloseClick(); });

    lay->addWidget(PnlTop);
    m_body = new QVBoxLayout;
    m_body->setContentsMargins(6, 6, 6, 6);
    lay->addLayout(m_body, 1);

    // Centred on the desktop.
    resize(480, 320);
    ZdCentreOnDesktop(this);
}

void TFrmDlgBase::showEvent(QShowEvent* e) {
    // Spontaneous shows come from the window system, such as restoring a minimised window;
    // m_centred stops later hide and show cycles from moving the dialog again.
    if (!e->spontaneous() && !m_centred) {
        m_centred = true;
        ZdCentreOnDesktop(this);
    }
    TFrmBase::showEvent(e);
}

void TFrmDlgBase::BtnCloseClick() {
    close();
}
