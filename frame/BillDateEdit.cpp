/*
 * A masked line edit whose text is the only place the date is kept: date() parses it on each call
 * and setDate writes it. Typing and the calendar both end in that text. Leaving the field runs
 * CheckDate, which may pull the focus back, so focusOutEvent first sorts out the focus changes
 * that are no real exit.
 */
#include "frame/BillDateEdit.h"

#include <QAction>
#include <QCalendarWidget>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QStyle>

#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"

namespace erp {

namespace {
const QString kBillDateFormat = QStringLiteral("yyyy-MM-dd");
}

QString BadDateMessage(const QString& text) {
    return QStringLiteral("日期“%1”不正确,请重新输入!").arg(text);
}

TBillDateEdit::TBillDateEdit(QWidget* parent) : QLineEdit(parent) {
    // Digits only, each typed over the one at the cursor.
    setInputMask(QStringLiteral("9999-99-99;_"));
    setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("8888-88-88")) + 40);
    QAction* drop = addAction(style()->standardIcon(QStyle::SP_ArrowDown), TrailingPosition);
    drop->setObjectName(QStringLiteral("DropCalendar"));
    drop->setToolTip(QStringLiteral("选择日期[Alt+↓]"));
    ConnectAction(this, drop, &QAction::triggered, [this] { showCalendar(); });
}

QDate TBillDateEdit::date() const {
    return QDate::fromString(text(), kBillDateFormat);
}

void TBillDateEdit::setDate(const QDate& date) {
    // An invalid date empties the field, and date() then stays invalid until something is entered.
    setText(date.isValid() ? date.toString(kBillDateFormat) : QString());
}

bool TBillDateEdit::CheckDate() {
    if (date().isValid()) return true;
    // The message box and setFocus move the focus while the check is still running; a nested call
    // answers false without a second message.
    if (checking_) return false;
    checking_ = true;
    // displayText keeps the mask's blanks, so the user sees a half-typed date just as it stands in
    // the field.
    ui::ShowInfo(BadDateMessage(displayText()), window());
    setFocus(Qt::OtherFocusReason);
    selectAll();
    checking_ = false;
    return false;
}

void TBillDateEdit::showCalendar() {
    // setDate works on a read-only edit too, so a locked header has to be stopped here.
    if (isReadOnly() || !isEnabled()) return;
    // Built on first use and then kept as a child of the edit; later calls only move and show it
    // again.
    if (!calendar_) {
        calendar_ = new QCalendarWidget(this);
        calendar_->setObjectName(QStringLiteral("Calendar"));
        calendar_->setWindowFlags(Qt::Popup);
        calendar_->setLocale(QLocale(QLocale::Chinese, QLocale::China));
        calendar_->setGridVisible(true);
        ConnectAction(this, calendar_, &QCalendarWidget::clicked, [this](const QDate& d) {
            setDate(d);
            calendar_->close();
            setFocus(Qt::PopupFocusReason);
        });
        // Enter or a double click in the calendar picks the date as a single click does.
        ConnectAction(this, calendar_, &QCalendarWidget::activated, [this](const QDate& d) {
            setDate(d);
            calendar_->close();
            setFocus(Qt::PopupFocusReason);
        });
    }
    calendar_->setSelectedDate(date().isValid() ? date() : QDate::currentDate());
    calendar_->adjustSize();
    // A popup is a window of its own and is placed in screen coordinates, here at the edit's lower
    // left corner.
    calendar_->move(mapToGlobal(QPoint(0, height())));
    calendar_->show();
    calendar_->setFocus(Qt::PopupFocusReason);
}

void TBillDateEdit::focusOutEvent(QFocusEvent* event) {
    // The base class comes first, so the line edit finishes its own focus handling on the early
    // returns as well.
    QLineEdit::focusOutEvent(event);
    // A dialog, menu or the calendar taking the focus is no exit from the field.
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::PopupFocusReason)
        return;
    // Nor is the window closing or the header being locked.
    if (!isVisible() || !isEnabled() || isReadOnly()) return;
    CheckDate();
}

void TBillDateEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Down && (event->modifiers() & Qt::AltModifier)) {
        showCalendar();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

}  // namespace erp
