#include "platform/ui/Dialogs.h"

#include <QDialog>
#include <QMessageBox>
#include <QPushButton>

namespace erp::ui {

namespace {

class WidgetDialogHost final : public DialogHost {
  public:
    void message(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Information, title, text, QMessageBox::Ok, parent);
        box.button(QMessageBox::Ok)->setText(QStringLiteral("确定"));
        box.exec();
    }

    bool question(QWidget* parent, const QString& title, const QString& text,
                  DefaultButton defaultButton) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.setDefaultButton(defaultButton == DefaultButton::Yes ? QMessageBox::Yes
                                                                 : QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }

    int questionWithCancel(QWidget* parent, const QString& title, const QString& text) override {
        QMessageBox box(QMessageBox::Question, title, text,
                        QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
        box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
        const int r = box.exec();
        return r == QMessageBox::Yes ? 1 : r == QMessageBox::No ? 0 : -1;
    }

    int exec(QDialog* dialog) override { return dialog->exec(); }
};

WidgetDialogHost g_widgetHost;
DialogHost* g_host = nullptr;

}  // namespace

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

void ShowMessage(const QString& title, const QString& text, QWidget* parent) {
    dialogHost().message(parent, title, text);
}

bool AskYesNo(const QString& title, const QString& text, DefaultButton defaultButton,
              QWidget* parent) {
    return dialogHost().question(parent, title, text, defaultButton);
}

int AskYesNoCancel(const QString& title, const QString& text, QWidget* parent) {
    return dialogHost().questionWithCancel(parent, title, text);
}

int ExecModal(QDialog* dialog) {
    return dialogHost().exec(dialog);
}

int ExecMessageBox(QDialog* box, const QString& title, const QString& text,
                   const QStringList& buttons, int defaultButton) {
    return dialogHost().messageBox(box, title, text, buttons, defaultButton);
}

}  // namespace erp::ui
