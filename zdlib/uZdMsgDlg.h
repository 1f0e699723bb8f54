#pragma once

// The library's message box, built at run time from a list of button captions, and the
// library's message functions. Every box goes through the dialog facade, so that test scripts
// answer them.

#include <QFont>
#include <QString>
#include <QStringList>

class QDialog;
class QWidget;

enum TWAV { wavCustom, wavAsterisk, wavExclamation, wavQuestion, wavDefault };
enum TDefaultIcons { icWarning, icError, icInformation, icConfirmation, icNone };

// The system's answer codes of the question functions.
inline constexpr int kZdIdOk = 1;
inline constexpr int kZdIdCancel = 2;
inline constexpr int kZdIdYes = 6;
inline constexpr int kZdIdNo = 7;

class TZdMsgdlg {
  public:
    TZdMsgdlg();

    QStringList Buttons;  // captions, left to right
    QStringList Message;  // the lines of the message
    QString Title;
    TWAV WAV = wavCustom;  // the desktop's sound when shown; wavCustom plays none
    QFont Font;
    TDefaultIcons Icon = icNone;
    int Default = 0;  // the button that has the focus first, counted from 0
    QWidget* Parent = nullptr;
    // Modal to the whole system: besides the program's windows, the box stands above the
    // windows of every other program until it is answered.
    bool SystemModal = false;

    // Shows the box modally; the number of the clicked button, counted from 0. Closed without a
    // button, it answers what it answered the time before (0 the first time).
    int Execute();
    // The box that ConfirmBox shows: "确定" and "取消", mode 1 starting on OK and mode 2 on
    // Cancel. kZdIdOk or kZdIdCancel; 0 for any other mode (no box).
    int AskOkCancel(const QString& text, const QString& title, int mode);

    // The box as Execute shows it, owned by the caller (for a look at its layout). The buttons
    // are named "btn0", "btn1", ...; a click ends the box with done(n + 1), Esc with 0.
    QDialog* CreateBox(QWidget* parent = nullptr) const;
    // The captions the box shows: empty captions at the end dropped, "确定" when none is left.
    QStringList ShownButtons() const;
    // Shows the box once: the clicked button, or -1 when it was closed without one.
    int ShowBox();

  private:
    int m_result = 0;
};

// The library box with the one button "确定".
void ShowMsgBox(TDefaultIcons icon, const QString& title, const QString& text,
                QWidget* parent = nullptr);
// The OK/Cancel question ("确定" / "取消"); mode 1 starts on OK, mode 2 on Cancel; any other
// mode shows nothing. True only for OK. An empty title shows the application's.
bool ConfirmBox(const QString& title, const QString& text, int mode, QWidget* parent = nullptr);
// The Yes/No question ("是" / "否"); mode 1 starts on Yes, mode 2 on No. kZdIdYes or kZdIdNo;
// 0 for any other mode (no box).
int AskYesNo(const QString& text, const QString& title, int mode, QWidget* parent = nullptr);
// The error box with one button "确定", modal to the whole system.
void ShowErrorBox(const QString& text, const QString& title, QWidget* parent = nullptr);
