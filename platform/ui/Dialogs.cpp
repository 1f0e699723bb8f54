#include "platform/ui/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSpacerItem>
#include <algorithm>

#include "platform/AppMessages.h"
#include "platform/ui/ButtonKeys.h"
#include "platform/ui/WaitNotice.h"

namespace erp::ui {

namespace {

// The frame's share of a title bar: its icon, margins and the close, maximize
// and minimize buttons of the usual window managers.
constexpr int kTitleFrameWidth = 150;
constexpr int kMinBoxWidth = 220;

// A box at least as wide as its title with the frame's icon and buttons, so
// that a short text ("月结成功!") does not leave the title cut off.
void fitTitle(QMessageBox& box) {
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid) return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    const int titleWidth = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle());
    const int width = std::max(kMinBoxWidth, titleWidth + kTitleFrameWidth);
    grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                  grid->rowCount(), 0, 1, grid->columnCount());
}

int runBox(QMessageBox& box) {
    fitTitle(box);
    return box.exec();
}

class WidgetDialogHost final : public DialogHost {
  public:
    void message(QWidget* parent, const QString& title, const QString& text) override {
        show(QMessageBox::Information, parent, title, text);
    }
    void error(QWidget* parent, const QString& title, const QString& text) override {
        show(QMessageBox::Critical, parent, title, text);
    }
    static void show(QMessageBox::Icon icon, QWidget* parent, const QString& title,
                     const QString& text) {
        QMessageBox box(icon, title, text, QMessageBox::Ok, parent);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        runBox(box);
    }

    bool question(QWidget* parent, const QString& title, const QString& text,
                  DefaultButton defaultButton) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setDefaultButton(defaultButton == DefaultButton::Yes ? QMessageBox::Yes
                                                                 : QMessageBox::No);
        return runBox(box) == QMessageBox::Yes;
    }

    int questionWithCancel(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        const int r = runBox(box);
        return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0 : -1;
    }

    bool okCancel(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                        parent);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        box.setDefaultButton(QMessageBox::Cancel);
        return runBox(box) == QMessageBox::Ok;
    }

    int exec(QDialog* dialog) override { return dialog->exec(); }
};

WidgetDialogHost g_widgetHost;
DialogHost* g_host = nullptr;

// The database layer's waits are shown (platform/ui/WaitNotice.h).
const bool g_waitsShown = [] {
    InstallWaitNotice();
    return true;
}();

// The application's messages (platform/AppMessages.h) go to the boxes.
const bool g_appMessagesShown = [] {
    SetAppMessageHandler([](AppMessageKind kind, const QString& text) {
        if (kind == AppMessageKind::Error)
            ShowError(text);
        else
            ShowMessage(QStringLiteral("提示"), text);
    });
    return true;
}();

}  // namespace

void DialogHost::error(QWidget* parent, const QString& title, const QString& text) {
    message(parent, title, text);
}

bool DialogHost::okCancel(QWidget* parent, const QString& title, const QString& text) {
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Ok | QMessageBox::Cancel,
                    parent);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Cancel);
    return messageBox(&box, title, text, {QStringLiteral("确定"), QStringLiteral("取消")}, 1) == 0;
}

void DialogHost::showNonModal(QDialog* dialog, const std::function<void()>& work) {
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    if (work) work();
}

int DialogHost::messageBox(QDialog* box, const QString&, const QString&, const QStringList&, int) {
    const int r = exec(box);
    return r > 0 ? r - 1 : -1;
}

DialogHost& dialogHost() {
    return g_host ? *g_host : g_widgetHost;
}

void setDialogHost(DialogHost* host) {
    g_host = host;
}

void ShowInfo(const QString& text, QWidget* parent) {
    dialogHost().message(parent, QStringLiteral("信息"), text);
}

void ShowError(const QString& text, QWidget* parent) {
    dialogHost().error(parent, QStringLiteral("错误"), text);
}

void ShowMessage(const QString& title, const QString& text, QWidget* parent) {
    dialogHost().message(parent, title, text);
}

bool AskYesNo(const QString& title, const QString& text, DefaultButton defaultButton,
              QWidget* parent) {
    return dialogHost().question(parent, title, text, defaultButton);
}

bool AskOkCancel(const QString& title, const QString& text, QWidget* parent) {
    return dialogHost().okCancel(parent, title, text);
}

int AskYesNoCancel(const QString& title, const QString& text, QWidget* parent) {
    return dialogHost().questionWithCancel(parent, title, text);
}

int ExecModal(QDialog* dialog) {
    InstallKeyboardRules();
    const QPointer<QWidget> before = QApplication::activeWindow();
    const int result = dialogHost().exec(dialog);
    // The window that had the keyboard takes it back when nothing else did:
    // a window manager may leave no window active once a dialog that showed
    // a box of its own closes, and no key works until a click.
    QWidget* now = QApplication::activeWindow();
    if (before && before != dialog && before->isVisible() && (!now || now == dialog))
        before->activateWindow();
    return result;
}

void ShowNonModal(QDialog* dialog, const std::function<void()>& work) {
    InstallKeyboardRules();
    // A modal window that is up would block a window of another parent and keep it behind
    // itself: the window becomes the modal window's own, in front of it, and modal over
    // it, so that the modal window waits until it is closed.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && modal != dialog) {
        bool own = false;
        for (QWidget* p = dialog->parentWidget(); p && !own; p = p->parentWidget())
            own = p == modal;
        if (!own) dialog->setParent(modal, dialog->windowFlags());
        dialog->setWindowModality(Qt::WindowModal);
    } else {
        dialog->setWindowModality(Qt::NonModal);
    }
    dialogHost().showNonModal(dialog, work);
}

int ExecMessageBox(QDialog* box, const QString& title, const QString& text,
                   const QStringList& buttons, int defaultButton) {
    return dialogHost().messageBox(box, title, text, buttons, defaultButton);
}

}  // namespace erp::ui
