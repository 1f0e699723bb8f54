#include "frame/uBaseD.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QTextEdit>
#include <QToolButton>
#include <exception>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/MainMenu.h"
#include "help/HelpWindow.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/Dialogs.h"
#include "platform/ui/TextLimit.h"

namespace erp {

namespace {

// A work window's frame hides and shows the window when it is maximized or
// restored, and the keyboard would land on another control (a tool button,
// a footer box). The control that had it takes it again once the change is
// done: a hidden cell editor's grid, when the editor is gone.
class KeepFocusThroughFrameState : public QObject {
  public:
    KeepFocusThroughFrameState(TFrmBaseD* form, QMdiSubWindow* frame) : QObject(form), form_(form) {
        frame->installEventFilter(this);
        connect(frame, &QMdiSubWindow::windowStateChanged, this,
                [this](Qt::WindowStates before, Qt::WindowStates after) {
                    if (!sizeChanged(before, after)) return;  // only made active or inactive
                    restore();
                    // Once more when the events the change queued are done.
                    QMetaObject::invokeMethod(
                        this,
                        [this] {
                            restore();
                            keep_.clear();
                        },
                        Qt::QueuedConnection);
                });
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // The first of the change's events tells where the keyboard was.
        if (event->type() == QEvent::WindowStateChange && !keep_) {
            const auto* change = static_cast<QWindowStateChangeEvent*>(event);
            QWidget* had = QApplication::focusWidget();
            if (sizeChanged(change->oldState(), form_->mdiFrame()->windowState()) && had &&
                form_->isAncestorOf(had))
                keep_ = had;
        }
        return false;
    }

  private:
    static bool sizeChanged(Qt::WindowStates before, Qt::WindowStates after) {
        return ((before ^ after) &
                (Qt::WindowMaximized | Qt::WindowMinimized | Qt::WindowFullScreen)) != 0;
    }
    void restore() {
        if (!keep_) return;
        QWidget* now = QApplication::focusWidget();
        if (now && now != keep_ && !form_->isAncestorOf(now)) return;  // gone elsewhere
        QWidget* w = keep_;
        while (w && w != form_ &&
               !(w->isVisible() && w->isEnabled() && w->focusPolicy() != Qt::NoFocus))
            w = w->parentWidget();
        if (w && w != form_ && w != now && !(now && w->isAncestorOf(now)))
            w->setFocus(Qt::OtherFocusReason);
    }
    TFrmBaseD* form_;
    QPointer<QWidget> keep_;
};

// A button that runs a command (closing the window, opening the help): the
// first Enter on it would run it.
bool isCommandButton(const QWidget* w) {
    return qobject_cast<const QPushButton*>(w) || qobject_cast<const QToolButton*>(w);
}

}  // namespace

QWidget* TFrmBaseD::OpeningFocus() const {
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!isAncestorOf(w) || w->focusProxy() || isCommandButton(w)) continue;
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && w->isVisibleTo(this)) return w;
    }
    return nullptr;
}

TFrmBaseD::TFrmBaseD(QWidget* parent) : QDialog(parent) {
    ui::InstallKeyboardRules();
}

TFrmBaseD::~TFrmBaseD() = default;

QMdiSubWindow* TFrmBaseD::mdiFrame() const {
    return qobject_cast<QMdiSubWindow*>(parentWidget());
}

bool TFrmBaseD::closeForm() {
    if (QMdiSubWindow* frame = mdiFrame()) return frame->close();
    return close();
}

void TFrmBaseD::FormKeyDown(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        closeForm();
        return;
    }
    if (event->key() == Qt::Key_F1 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        OpenHelp(this);
        return;
    }
    event->ignore();
}

namespace {
// The form a control's keys are wired to.
constexpr char kFormKeysProperty[] = "formKeysWiredTo";
}  // namespace

void TFrmBaseD::WireFormKeys(std::initializer_list<QWidget*> controls) {
    for (QWidget* w : controls)
        if (w) w->setProperty(kFormKeysProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

void TFrmBaseD::WireFormKeysOfEdits() {
    // An edit inside a list or grid (its cell editor, its locate box) is the
    // grid's, whose keys the grid decides.
    const auto insideList = [this](const QWidget* w) {
        for (const QWidget* p = w->parentWidget(); p && p != this; p = p->parentWidget())
            if (qobject_cast<const QAbstractScrollArea*>(p) && !qobject_cast<const QScrollArea*>(p))
                return true;
        return false;
    };
    for (QWidget* w : findChildren<QWidget*>()) {
        // a combo box's or number box's own line edit is part of it
        if (qobject_cast<QComboBox*>(w->parentWidget()) ||
            qobject_cast<QAbstractSpinBox*>(w->parentWidget()) || insideList(w))
            continue;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) ||
            qobject_cast<QAbstractSpinBox*>(w))
            WireFormKeys({w});
    }
}

bool TFrmBaseD::KeyReachesForm(const QWidget* focus) const {
    if (keysFromEveryControl_ || !focus || focus == this || !isAncestorOf(focus)) return true;
    for (const QWidget* w = focus; w && w != this; w = w->parentWidget())
        if (w->property(kFormKeysProperty).value<QObject*>() == this) return true;
    return false;
}

void TFrmBaseD::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // F1 anywhere in a window opens the help of the form the focus is in (a
    // work window's, or the window's own), whichever control has the focus.
    // Work windows are not windows of their own: the window around them
    // answers for them.
    if (isWindow() && !helpKey_) {
        helpKey_ = new QShortcut(QKeySequence(Qt::Key_F1), this);
        helpKey_->setContext(Qt::WindowShortcut);
        ConnectAction(this, helpKey_, &QShortcut::activated, [this] {
            QWidget* focus = QApplication::focusWidget();
            OpenHelp(focus && isAncestorOf(focus) ? focus : this);
        });
    }
    if (helpKey_) helpKey_->setEnabled(isWindow());
    static const QString keeperName = QStringLiteral("KeepFocusThroughFrameState");
    if (QMdiSubWindow* frame = mdiFrame();
        frame && !findChild<QObject*>(keeperName, Qt::FindDirectChildrenOnly)) {
        auto* keeper = new KeepFocusThroughFrameState(this, frame);
        keeper->setObjectName(keeperName);
    }
    // A work window that is maximized, restored or un-minimized is shown
    // again by its frame: it keeps what it holds.
    if (setUp_) return;
    setUp_ = true;
    // A work window whose set-up ended half way (no line columns, no date,
    // every button on) would only fail again at each use: it is closed.
    try {
        InitForm();
    } catch (const SilentAbort&) {
        // the refusing step has said why
        loadFailed_ = isMdiChild();
    } catch (const std::exception& e) {
        ReportActionFailure(e, this);
        loadFailed_ = isMdiChild();
    }
    // A work window opens with the keyboard where the work starts, never on
    // a button whose first Enter would close the window or open the help.
    if (isMdiChild() && !loadFailed_) {
        QWidget* now = focusWidget();
        const bool placed = now && isAncestorOf(now) && !isCommandButton(now) && now->isEnabled() &&
                            now->isVisibleTo(this);
        if (!placed)
            if (QWidget* w = OpeningFocus()) w->setFocus(Qt::OtherFocusReason);
    }
    if (isWindow()) placeWindow();
    // An edit of a fixed length says so when a paste is longer.
    ui::LimitTextLengths(this);
}

void TFrmBaseD::placeWindow() {
    // A single border: the window keeps the size it opens with, unless the form offers a
    // size grip. It opens in the middle of the screen.
    if (!isSizeGripEnabled()) setFixedSize(size());
    if (const QScreen* on = screen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(on->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TFrmBaseD::keyPressEvent(QKeyEvent* event) {
    event->ignore();
    if (KeyReachesForm(QApplication::focusWidget()))
        runAction([this, event] { FormKeyDown(event); });
    if (event->isAccepted()) return;
    // Enter in an edit never presses a default button: the forms move the
    // focus on Enter, and a focused button takes Enter itself.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (event->key() == Qt::Key_Escape || enter) {
        QWidget::keyPressEvent(event);
        return;
    }
    QDialog::keyPressEvent(event);
}

void TFrmBaseD::closeEvent(QCloseEvent* event) {
    bool allowed = loadFailed_;
    if (!allowed) runAction([this, &allowed] { allowed = FormClose(); });
    if (!allowed) {
        event->ignore();
        return;
    }
    setUp_ = false;
    if (isMdiChild()) {
        event->accept();
        return;
    }
    QDialog::closeEvent(event);
}

void TFrmBaseD::done(int result) {
    setUp_ = false;  // a dialog shown again is set up again
    QDialog::done(result);
}

namespace {

void showHelpAt(QWidget* owner, const std::function<QUrl(const help::HelpBook&)>& page) {
    help::HelpWindow* window = help::TheHelpWindow(owner);
    if (!window) {
        ui::ShowInfo(QStringLiteral("没有安装帮助文件help/lantuo.qhc(应放在程序文件夹中)！"),
                     owner);
        return;
    }
    QUrl url = page(window->book());
    if (!url.isValid()) url = window->book().startPage();
    window->showPage(url);
    window->show();
    window->raise();
    window->activateWindow();
}

}  // namespace

void OpenHelp(QWidget* from) {
    TFrmBaseD* form = nullptr;
    for (QWidget* w = from; w && !form; w = w->parentWidget()) form = qobject_cast<TFrmBaseD*>(w);
    if (!form) return OpenHelpContents(from);
    QString formClass = form->property(kFormClassProperty).toString();
    if (formClass.isEmpty())
        formClass =
            QString::fromLatin1(form->metaObject()->className()).section(QStringLiteral("::"), -1);
    const QString page = form->HelpPage;
    showHelpAt(form, [&](const help::HelpBook& book) { return book.windowPage(formClass, page); });
}

void OpenHelpContents(QWidget* owner) {
    showHelpAt(owner, [](const help::HelpBook& book) { return book.startPage(); });
}

void GiveInputMethod(QWidget* form, const QString& imeName) {
    for (QWidget* control : form->findChildren<QWidget*>())
        if (qobject_cast<QLineEdit*>(control) || qobject_cast<QComboBox*>(control) ||
            qobject_cast<QAbstractItemView*>(control) || qobject_cast<QPlainTextEdit*>(control) ||
            qobject_cast<QTextEdit*>(control))
            control->setProperty("imeName", imeName);
}

}  // namespace erp
