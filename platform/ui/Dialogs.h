#pragma once

#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
class QDialog;

namespace erp::ui {

// Which button a Yes/No question starts on.
enum class DefaultButton { Yes, No };

// The one door through which the system shows message boxes and modal
// dialogs. The program uses the real boxes; tests install a scripted host
// (queued answers, recorded texts) so that no test ever blocks in a modal loop.
class DialogHost {
  public:
    virtual ~DialogHost() = default;

    // A message box with an OK button.
    virtual void message(QWidget* parent, const QString& title, const QString& text) = 0;
    // The same box with the error icon; by default a message.
    virtual void error(QWidget* parent, const QString& title, const QString& text);
    // A Yes/No question; true for Yes.
    virtual bool question(QWidget* parent, const QString& title, const QString& text,
                          DefaultButton defaultButton) = 0;
    // A Yes/No/Cancel question: 1 Yes, 0 No, -1 Cancel.
    virtual int questionWithCancel(QWidget* parent, const QString& title, const QString& text) = 0;
    // A question with the buttons "确定" and "取消", "取消" the default; true for "确定".
    // By default a box of two buttons through messageBox().
    virtual bool okCancel(QWidget* parent, const QString& title, const QString& text);
    // Runs a modal dialog and returns its result code (QDialog::Accepted ...).
    virtual int exec(QDialog* dialog) = 0;
    // Shows a window without waiting for it (its modality set by ShowNonModal), runs `work`
    // with it on screen and returns without waiting for it to close. By default: show, then
    // the work.
    virtual void showNonModal(QDialog* dialog, const std::function<void()>& work);
    // A message box built by its caller (the library's own box): `buttons` are its captions
    // from left to right; the box ends with done(n + 1) for button n and with 0 when closed
    // without one. Returns the number of the chosen button, -1 when none was chosen. The
    // default runs the box through exec().
    virtual int messageBox(QDialog* box, const QString& title, const QString& text,
                           const QStringList& buttons, int defaultButton);
};

// The host in use; the real one unless a test replaced it.
DialogHost& dialogHost();
// Replaces the host (nullptr restores the real one). The caller keeps ownership.
void setDialogHost(DialogHost* host);

// The information box titled "信息".
void ShowInfo(const QString& text, QWidget* parent = nullptr);
// The error box titled "错误" (error icon): a failure, not a refusal.
void ShowError(const QString& text, QWidget* parent = nullptr);
// A message box with a title of the caller's choice.
void ShowMessage(const QString& title, const QString& text, QWidget* parent = nullptr);
// A Yes/No question.
bool AskYesNo(const QString& title, const QString& text,
              DefaultButton defaultButton = DefaultButton::Yes, QWidget* parent = nullptr);
int AskYesNoCancel(const QString& title, const QString& text, QWidget* parent = nullptr);
// A question with "确定" and "取消" (the question icon), "取消" the default; true for "确定".
bool AskOkCancel(const QString& title, const QString& text, QWidget* parent = nullptr);
// Shows any modal dialog through the host.
int ExecModal(QDialog* dialog);
// Shows a window without waiting for it through the host, running `work` once it is on screen.
// Shown while a modal window is up, it becomes that window's own and modal over it: it stands in
// front with the keyboard, and the modal window waits until it is closed.
void ShowNonModal(QDialog* dialog, const std::function<void()>& work = {});
// Shows a message box of the caller's making through the host (see DialogHost::messageBox).
int ExecMessageBox(QDialog* box, const QString& title, const QString& text,
                   const QStringList& buttons, int defaultButton);

}  // namespace erp::ui
