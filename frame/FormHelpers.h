#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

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
inline QLabel* NamedLabel(QWidget* parent, const char* name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString::fromLatin1(name));
    return l;
}

inline QLineEdit* NamedEdit(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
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

}  // namespace erp
