#include "platform/ui/DatePicker.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace erp::ui {

TDatePicker::TDatePicker(QWidget* parent) : QDateEdit(parent) {
    // Every date of the program reads yyyy-MM-dd, whatever the desktop's
    // locale would show.
    setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
}

void TDatePicker::keyPressEvent(QKeyEvent* event) {
    const QString text = event->text();
    const bool digit = text.size() == 1 && text.front().isDigit();
    const bool separator = text.size() == 1 && text.front().isPunct();
    // A part completed by its last digit has moved on already: the separator
    // typed after it is that move, not another one.
    if (separator && advanced_) {
        advanced_ = false;
        event->accept();
        return;
    }
    const Section part = currentSection();
    if (digit && part != typing_ && !lineEdit()->hasSelectedText()) setSelectedSection(part);
    QDateEdit::keyPressEvent(event);
    typing_ = digit ? part : NoSection;
    advanced_ = digit && currentSection() != part;
}

void TDatePicker::focusInEvent(QFocusEvent* event) {
    typing_ = NoSection;
    advanced_ = false;
    QDateEdit::focusInEvent(event);
}

void TDatePicker::mousePressEvent(QMouseEvent* event) {
    typing_ = NoSection;
    advanced_ = false;
    QDateEdit::mousePressEvent(event);
}

}  // namespace erp::ui
