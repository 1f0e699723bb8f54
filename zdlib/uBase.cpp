/*
 * Gives forms a common life cycle. Each showing by the program installs the form as an event
 * filter on the application and runs the set-up steps around the look; hiding or destroying it
 * removes the filter. While installed, the filter hands a key to FormKeyDown before the focused
 * control gets it.
 */
#include "zdlib/uBase.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>

#include "zdlib/uZdDataModule.h"
#include "zdlib/uZdFormLook.h"

void ZdCentreOnDesktop(QWidget* window) {
    const QScreen* on = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (on) window->move(on->availableGeometry().center() - window->rect().center());
}

TFrmBase::TFrmBase(QWidget* parent) : QDialog(parent) {
    setFont(QFont(QStringLiteral("宋体"), 9));
}

TFrmBase::~TFrmBase() {
    // Covers a form destroyed while still shown, when this class's hideEvent no longer runs.
    if (m_previewing) qApp->removeEventFilter(this);
}

TZdMsgdlg* TFrmBase::LibraryMsgBox() const {
    return dmDatabase ? &dmDatabase->msgbox : nullptr;
}

void TFrmBase::FormShow() {
    InitForm();
    ApplyFormLook(this);
    InitFormAfterLook();
}

void TFrmBase::FormKeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape && e->modifiers() == Qt::NoModifier) {
        e->accept();
        close();
    }
}

void TFrmBase::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Spontaneous events come from the window system, as on restoring a minimised window, and must
    // not repeat the set-up.
    if (e->spontaneous()) return;
    if (!m_previewing) {
        qApp->installEventFilter(this);
        m_previewing = true;
    }
    FormShow();
}

void TFrmBase::hideEvent(QHideEvent* e) {
    QDialog::hideEvent(e);
    if (e->spontaneous()) return;
    if (m_previewing) {
        qApp->removeEventFilter(this);
        m_previewing = false;
    }
}

bool TFrmBase::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::KeyPress && watched->isWidgetType()) {
        auto* w = static_cast<QWidget*>(watched);
        // A key passes the filter once for each widget it propagates to: the form looks at it
        // only on its first stop, the widget with the focus (or the form itself).
        QWidget* first = QApplication::focusWidget();
        // With the focus nowhere or in another window, the form itself counts as the first stop.
        if (!first || first->window() != this) first = this;
        if (w == first) {
            auto* key = static_cast<QKeyEvent*>(e);
            // Key events arrive accepted, so without this reset every key would look consumed
            // below.
            key->ignore();
            FormKeyDown(key);
            if (key->isAccepted()) return true;
        }
    }
    return QDialog::eventFilter(watched, e);
}
