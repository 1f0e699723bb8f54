#pragma once

// TFrmBase: the base of the library's own forms. Esc closes it (the form sees keys before its
// controls), and every time it is shown it runs InitForm, applies the library look and runs
// InitFormAfterLook.

#include <QDialog>

class QKeyEvent;
class TZdMsgdlg;

// Places a window in the middle of the desktop of its screen (the primary one before it has one).
void ZdCentreOnDesktop(QWidget* window);

class TFrmBase : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmBase(QWidget* parent = nullptr);
    ~TFrmBase() override;

    // The message box of the library data module; nullptr while there is no such module.
    TZdMsgdlg* LibraryMsgBox() const;

  protected:
    // Set-up before and after the library look is applied; overrides call the inherited ones
    // first.
    virtual void InitForm() {}
    virtual void InitFormAfterLook() {}
    // Runs the two set-up steps around the look.
    virtual void FormShow();
    // Sees every key of the form before its controls; accepting the event consumes the key.
    // The base closes the form on Esc.
    virtual void FormKeyDown(QKeyEvent* e);

    void showEvent(QShowEvent* e) override;
    void hideEvent(QHideEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

  private:
    bool m_previewing = false;
};
