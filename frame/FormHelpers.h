#pragma once

#include <QDialog>
#include <QKeyEvent>
#include <QPushButton>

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

}  // namespace erp
