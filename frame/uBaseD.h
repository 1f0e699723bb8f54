#pragma once

// TFrmBaseD: the base of the application's forms, work windows and dialogs
// alike. A form that is a window of its own opens centred on the screen with
// a single border (its size fixed; a form with a size grip is sizeable). It
// runs the virtual set-up step InitForm when the form is shown
// (once per opening: maximizing, restoring or un-minimizing a work window
// shows it again without setting it up again), closes the form on Esc, and routes every close
// through FormClose so that a form may refuse it. A form shown inside the main window's MDI area is
// a work window; closing it closes its frame.
//
// The form's key handling (FormKeyDown: Esc closes, and what the forms add)
// hears the keys pressed on the form itself and in the controls wired to it;
// a key in a control left unwired stays with that control. Each form wires
// the controls whose keys it wants (WireFormKeys), or lets every control's
// keys through (SetFormKeysFromEveryControl).

#include <QDialog>
#include <QString>
#include <exception>
#include <functional>
#include <initializer_list>

#include "platform/ui/ActionGuard.h"

class QCloseEvent;
class QKeyEvent;
class QMdiSubWindow;
class QShortcut;
class QShowEvent;

namespace erp {

class TFrmBaseD : public QDialog {
    Q_OBJECT
  public:
    explicit TFrmBaseD(QWidget* parent = nullptr);
    ~TFrmBaseD() override;

    // The MDI frame of a work window; nullptr for a dialog or a top-level form.
    QMdiSubWindow* mdiFrame() const;
    bool isMdiChild() const { return mdiFrame() != nullptr; }

    // Closes the form the way its close box does (a work window closes its
    // frame). Returns false when the form refused.
    bool closeForm();

    // True when the work window's set-up failed (the user was told why): it
    // holds nothing it could work on, and is closed by whoever showed it
    // without its closing questions.
    bool LoadFailed() const { return loadFailed_; }

    // Runs a user action through the guard with this form as its owner: a
    // SilentAbort ends it quietly, any other error is reported in the
    // standard error box. No exception leaves it.
    void runAction(const std::function<void()>& action) { RunGuarded(this, action); }

    // The help page of the form ("jhd.htm"), set by the forms that share a
    // page; empty: the form's own page.
    QString HelpPage;

  protected:
    // The set-up step, run when the form is first shown after it was created
    // or closed. Overrides call the inherited one first.
    virtual void InitForm() {}
    // Key handling of the form: Esc closes it, F1 opens its help. It hears
    // the form's own keys and those of the controls wired to it.
    virtual void FormKeyDown(QKeyEvent* event);
    // Wires the key-down of these controls (with what they are made of: a
    // combo box's edit, a date box's field) to FormKeyDown.
    void WireFormKeys(std::initializer_list<QWidget*> controls);
    // Wires every edit of the form: line edits, combo boxes, number and date
    // boxes (not memos, grids, lists or buttons, nor the edits a grid holds).
    void WireFormKeysOfEdits();
    // Every control's keys reach FormKeyDown when no control kept them.
    void SetFormKeysFromEveryControl(bool on) { keysFromEveryControl_ = on; }
    // Whether a key pressed with the keyboard on `focus` reaches FormKeyDown:
    // the form itself, a control wired to it, or every control where the form
    // lets them all through.
    bool KeyReachesForm(const QWidget* focus) const;
    // Whether the form may close now (questions, log rows). The base allows.
    virtual bool FormClose() { return true; }
    // Where a work window's keyboard starts when the window opens with it on a
    // button or nowhere: the first control in tab order that takes input (an
    // edit, a list, a grid, a choice); nullptr leaves the focus as it is.
    virtual QWidget* OpeningFocus() const;

    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void done(int result) override;

  private:
    // A window of its own opens at its size, fixed unless it has a size grip, centred on the
    // screen.
    void placeWindow();
    bool setUp_ = false;  // InitForm ran since the form was last opened
    bool loadFailed_ = false;
    bool keysFromEveryControl_ = false;
    QShortcut* helpKey_ = nullptr;  // F1, while the form is a window of its own
};

// Opens the help window at the page of the form `from` belongs to: its
// HelpPage, else the page of its class (at the form's own section where the
// page has one); the start page when the help knows neither. Says so when the
// help is not installed.
void OpenHelp(QWidget* from);
// "帮助主题": the help window at its start page.
void OpenHelpContents(QWidget* owner);

// Gives every text control of `form` (edits, combo boxes, grids, memos) the
// input method chosen in the main menu, remembered as the property "imeName"
// (the desktop's input-method framework decides which one is active).
void GiveInputMethod(QWidget* form, const QString& imeName);

}  // namespace erp
