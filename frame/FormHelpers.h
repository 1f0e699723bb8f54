#pragma once

#include <QCursor>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVariant>
#include <initializer_list>

namespace erp {

// A plain dialog in which Enter moves the focus to the next control (the
// forms of start-up and account sets); buttons are not triggered by Enter in
// an edit.
class EnterTabDialog : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void keyPressEvent(QKeyEvent* e) override {
        if ((e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) &&
            !qobject_cast<QPushButton*>(focusWidget())) {
            focusNextChild();
            return;
        }
        QDialog::keyPressEvent(e);
    }
};

// A push button with an object name that Enter in an edit does not press.
inline QPushButton* NamedButton(const QString& name, const QString& text, QWidget* parent) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}

// A label, an edit and a flat text-only tool button named after their
// components.
inline QLabel* NamedLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

inline QLineEdit* NamedEdit(QWidget* parent, const QString& name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    return e;
}

inline QToolButton* NamedToolButton(QWidget* parent, const char* name, const QString& caption,
                                    const QString& hint) {
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setText(caption);
    button->setToolTip(hint);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    return button;
}

// Shows `text` in a total's edit. A line edit lays its text out again at
// every setText, and the totals follow every value typed into a line: a
// total that did not change is left alone. A figure wider than the edit
// shows from its first digit, never as its tail (which would read as a
// smaller number).
inline void ShowTotalText(QLineEdit* edit, const QString& text) {
    if (edit->text() == text) return;
    edit->setText(text);
    edit->setCursorPosition(0);
}

// Gives `widget` the style sheet `sheet`. A sheet set again polishes the
// widget again even when it is the one it has: an unchanged sheet is left
// alone (the marks and colours a document window sets at every add and move).
inline void ApplyStyleSheet(QWidget* widget, const QString& sheet) {
    if (widget->styleSheet() != sheet) widget->setStyleSheet(sheet);
}

// The keys that open a box's lookup: F5 and the numeric keypad's "+" in
// every lookup box; the main keyboard's "+" too in a box marked with
// PlusOpensLookup (a box whose code is never typed with a "+"). Elsewhere a
// "+" of the main keyboard is a character.
inline void PlusOpensLookup(std::initializer_list<QWidget*> boxes) {
    for (QWidget* box : boxes)
        if (box) box->setProperty("plusOpensLookup", true);
}
inline bool IsLookupKey(const QKeyEvent& key, const QObject* box) {
    if (key.key() == Qt::Key_F5) return true;
    if (key.key() != Qt::Key_Plus) return false;
    return (key.modifiers() & Qt::KeypadModifier) ||
           (box && box->property("plusOpensLookup").toBool());
}

// Where a tool button's menu opens: at the mouse when the button was
// clicked with it, under the button when it was pressed from the keyboard
// (Alt and its letter, Space or Enter).
inline QPoint ButtonMenuPoint(const QWidget* button) {
    const QPoint mouse = QCursor::pos();
    if (button->rect().contains(button->mapFromGlobal(mouse))) return mouse;
    return button->mapToGlobal(button->rect().bottomLeft());
}

// The tool tip of a code lookup's edit and of its "…" button.
inline QString LookupHint() {
    return QStringLiteral("点击按钮或按+/F5键选择设定数据");
}

// The "…" button beside a code lookup edit: it opens the lookup and never
// takes the focus.
inline QToolButton* LookupButton(QWidget* parent, const QString& name) {
    auto* b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(QStringLiteral("…"));
    b->setToolTip(LookupHint());
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

}  // namespace erp
