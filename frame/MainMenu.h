#pragma once

// The main window's menu as one table: every item with its component name,
// caption, kind, right and the form it opens. The main window builds its menu
// bar from it, the navigator clicks its items by name, and the tests walk it.
//
// What an item opens comes from the subsystems: each registers, at start-up,
// the factories of its forms (by class name) and, where a command does more
// than open a form, the command of the item. An item with nothing to open
// stays in the menu, disabled.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

namespace erp {

class TFrmBaseD;
class TFrmMain;

enum class MenuKind {
    Submenu,    // holds items
    Separator,  // caption "-"
    Window,     // W: right check where named, then ShowMDIChild
    Document,   // D: CheckMonthOpen, then ShowMDIChild; the form checks its own rights
    Modal,      // M: right check where named, then a modal dialog owned by the main window
    Query,      // Q: the query commands (condition dialog, query window)
    System,     // S: the main window's own commands (exit, help, re-login, backup ...)
};

struct MenuItemDef {
    QString parent;   // component name of the submenu holding it; empty: the menu bar
    QString name;     // component name ("Nin"); its handler is TFrmMain.<name>Click
    QString caption;  // "-" for a separator
    MenuKind kind = MenuKind::System;
    QString moduleId;   // module id of the right check; empty: no right check
    QString right;      // UserModule column of the check ("RRun", "RBrow", "REdit", "RPrint")
    QString formClass;  // the window or dialog the item opens ("TFrmBillIn")
    QString condClass;  // query items: the condition dialog ("TFrmInCondDlt")
    QString queryKind;  // query items: "A", "B", "C", "C, modal", "S", "R", "G", "X", "F", "P"
    bool hidden = false;

    QString handlerName() const { return name + QStringLiteral("Click"); }
    bool checksMonth() const { return kind == MenuKind::Document; }
    bool checksRight() const { return !moduleId.isEmpty(); }
    // Query items without a condition dialog open like windows or dialogs.
    bool opensLikeWindow() const;
    bool opensLikeDialog() const;
};

// The whole menu in menu order: the top-level menus first, then every item
// after the item before it in the same submenu.
const QList<MenuItemDef>& MainMenuItems();
const MenuItemDef* FindMenuItem(const QString& name);

// Factories of the forms, by class name ("TFrmBillIn"). The class must carry
// Q_OBJECT under that name: ShowMDIChild finds an open window by it.
using FormFactory = std::function<TFrmBaseD*()>;
void RegisterForm(const QString& formClass, FormFactory factory);
bool IsFormRegistered(const QString& formClass);
// The registered class names, sorted.
QStringList RegisteredForms();
// A new form of the class, or nullptr when none is registered. The form keeps
// the class name it was created for in the property "formClass"; ShowMDIChild
// finds it by that name as well as by its own class.
inline constexpr const char* kFormClassProperty = "formClass";
TFrmBaseD* CreateForm(const QString& formClass);

// The command of an item whose work is more than opening its form (the purchase
// order's shortage list, the wage-table pick, the query commands ...). It runs
// after the table's right or month check and replaces the plain opening.
using MenuCommand = std::function<void(TFrmMain& main)>;
void RegisterMenuCommand(const QString& itemName, MenuCommand command);
const MenuCommand* FindMenuCommand(const QString& itemName);

// Forgets every registration (tests).
void ClearMenuRegistrations();

}  // namespace erp
