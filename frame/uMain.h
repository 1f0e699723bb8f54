#pragma once

#include <QDateTime>
#include <QIcon>

// The main window TFrmMain: the MDI parent of every work window. Its first
// show runs the login and the business date, loads the account set's
// parameters and opens the navigator and the start-up alerts; its menu is
// built from the menu table (MainMenu.h). ShowMDIChild is the single door to
// every work window; CheckMonthOpen guards document entry in a closed month.

#include <QHash>
#include <QString>
#include <QStringList>

#include "frame/MainMenu.h"
#include "frame/uBaseD.h"

class QAction;
class QActionGroup;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QMenuBar;
class QStatusBar;

namespace erp::db {
class Connection;
}

namespace erp {

class TFrmMain : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmMain(QWidget* parent = nullptr);
    ~TFrmMain() override;

    // The work window of a class (or of a class derived from it): the open one
    // is brought to the front, otherwise a new one is created through `create`,
    // placed a quarter down the client area and shown. nullptr when the class
    // has no factory.
    TFrmBaseD* ShowMDIChild(const QString& formClass);
    template <class T>
    T* ShowMDIChild() {
        return static_cast<T*>(showChild(T::staticMetaObject.className(),
                                         [] { return static_cast<TFrmBaseD*>(new T); }));
    }
    // The open work window of a class, or nullptr.
    TFrmBaseD* FindMDIChild(const QString& formClass) const;
    QList<TFrmBaseD*> MDIChildren() const;

    // Clicks a menu item by its component name, as the navigator does.
    // False when there is no such item or it is disabled.
    bool ClickMenuItem(const QString& name);
    QAction* MenuItem(const QString& name) const;
    // Enables the items whose form or command is registered.
    void RefreshMenu();
    // The product stock-in after the closed-month guard. No menu item, button
    // or navigator entry calls it: its documents are reached through the
    // document browser.
    void NProdInClick();

    // Fills the submenu "打开输入法" with one radio item per input method; the
    // item named CurrImeName is checked.
    void FillImeMenu(const QStringList& inputMethods);

    // After a login into the account set of DMData: the entry log row, the
    // month flags, the user's name, the account set's parameters and the
    // user's column layouts, the caption and the status bar.
    // `entryTime` stamps the entry log row: at start-up the business date with
    // the time of day, at re-login the real date and time.
    void LoadSession(const QDateTime& entryTime);
    // Closes every work window through its own close; false when one refused
    // (the navigator and the alerts close last, so they stay open then).
    bool CloseWorkWindows();
    // Opens the navigator in the top left corner (NavigatorState 1), and the
    // start-up alerts at their place.
    void OpenNavigator();
    void OpenAlerts();
    // Ends the program at once, without the exit question (nobody is logged in
    // any more).
    void EndWithoutQuestion();

    // Re-reads the settings shown in the caption and the status bar.
    void ShowCaption();
    void ShowStatus();

    int NavigatorState = 0;  // 1 while the navigator is open, 2 after it closed

    QMenuBar* MainMenu1 = nullptr;
    QMdiArea* MdiArea = nullptr;
    QStatusBar* StatusBar1 = nullptr;
    QLabel* StatusPanel[3] = {nullptr, nullptr, nullptr};
    QMenu* NSelectIme = nullptr;

    // The exit question (kept for tests).
    static QString ExitQuestion();

    // Commands of the main window that no menu item carries: the member
    // windows, the separate supplier list and the partner price look-ups,
    // each after its right.
    void NMbGradeClick();
    void NMbDataClick();
    void NMbPresentClick();
    void NQryMbClick();
    void NMbUpdateClick();
    void NSupplierSetClick();
    void NInPriceClick();
    void NOutPriceClick();

  protected:
    void InitForm() override;
    void FormKeyDown(QKeyEvent* event) override;
    bool FormClose() override;

  private:
    TFrmBaseD* showChild(const char* className, const std::function<TFrmBaseD*()>& create);
    void buildMenu();
    void runItem(const MenuItemDef& item);
    bool itemAvailable(const MenuItemDef& item) const;
    void showModalForm(const QString& formClass);
    // Opens a window (or shows a dialog) after the right, when one is named.
    void openUnlisted(const char* moduleId, const char* right, const char* formClass,
                      bool modal = false);
    void endProgram();
    void SelectImeItem(QAction* item);

    // Handlers of the items that do more than open their form.
    void NExitClick();
    void MenuItemContentsClick();
    void N41Click();
    void N44Click();
    void MenuItemAboutClick();
    void NParameterClick();
    void NStockAlertClick();
    void N24Click();

    bool initialised_ = false;
    QHash<QString, QAction*> items_;
};

// The main window of this run (FrmMain), nullptr before it exists: the door
// through which other subsystems reach ShowMDIChild.
TFrmMain* FrmMain();

// The application's look: the Qt style with the system's small style sheet,
// the system's own window icon and version, and the toolkit's own texts
// (file dialogs, message box buttons) in Chinese.
void ApplyAppStyle();
// The system's icon, shown by every window and the about box.
QIcon AppIcon();

}  // namespace erp
