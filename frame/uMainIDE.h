#pragma once

// The navigator "导航图" (TFrmMainIDE): per business area, picture buttons of
// the most used documents and reports. Every button clicks an item of the
// main menu, so rights, the closed-month guard and the opening of windows
// happen exactly as from the menu.

#include <QHash>
#include <QList>
#include <QString>

#include "frame/uBaseD.h"

class QFrame;
class QLabel;

namespace erp {

class tZdGifButton;

// One button: the panel holding it, its name and the menu item it clicks.
struct NavigatorButton {
    const char* panel;
    const char* button;
    const char* menuItem;
};
const QList<NavigatorButton>& NavigatorButtons();

class TFrmMainIDE : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmMainIDE(QWidget* parent = nullptr);

    QFrame* PanelLeft = nullptr;
    QFrame* PanelRight = nullptr;
    QFrame* PanelTop = nullptr;
    QFrame* PanelTop1 = nullptr;
    QFrame* PanelDown = nullptr;
    QFrame* PanelDown1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* Image3 = nullptr;
    QLabel* Image4 = nullptr;

    QFrame* Panel(const QString& name) const { return panels_.value(name); }
    tZdGifButton* Button(const QString& name) const { return buttons_.value(name); }
    // Shows the section of a tab ("X", "J", "K", "C", "S", "G", "Z", "SC").
    void ShowSection(const QString& section);
    // What a button does: clicks its menu item.
    void ClickButton(const QString& name);

  protected:
    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool FormClose() override;

  private:
    void centrePanels();
    QHash<QString, QFrame*> panels_;
    QHash<QString, tZdGifButton*> buttons_;
    bool opened_ = false;  // the window's opening steps ran since it was last opened
};

}  // namespace erp
