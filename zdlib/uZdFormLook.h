#pragma once

// The look that every library form gets when it is shown, the input-method mode switch and the
// font measures of the library's controls and pads.

#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QString>
#include <functional>

class QObject;
class QWidget;

// A step of ApplyFormLook for one family of controls: true when it took care of the component.
using TZdFormLookStep = std::function<bool(QObject* component)>;
// A control family registers its step once (the first of its controls does), under its name; a
// second registration under the same name changes nothing. The toolkit's labels, buttons,
// check boxes, tab pages and menu items need none.
void RegisterFormLookStep(const QString& family, TZdFormLookStep step);

// A label that belongs to a labelled control carries this property: the control's step looks
// after it.
inline constexpr char kZdBoundLabelProperty[] = "zdBoundLabel";

// Passes the form's caption and every component's captions through ToUILanguage, visiting the
// components in creation order; green labels take the library's label colour.
void ApplyFormLook(QWidget* form);
// The library's label colour for a label or title that was given the toolkit's green.
bool IsZdGreen(const QColor& colour);
QColor ZdLabelColor();
QColor ZdLineColor();

// Moves the focus to the next (or, with `forward` false, the previous) control of the form.
void ZdFocusNextControl(QWidget* from, bool forward);

// Advances the library's input-method mode and shows its word on the main window's button
// "BtnIme" (when there is one).
void SwitchImeMode();

// A message of the library sent to the controls beside a control: its number, the control that
// sent it and a value.
class TZdBroadcastEvent : public QEvent {
  public:
    static QEvent::Type EventType();
    TZdBroadcastEvent(int message, QWidget* control, qintptr value)
        : QEvent(EventType()), Message(message), Control(control), Value(value) {}
    const int Message;
    QWidget* const Control;
    const qintptr Value;
};
// The messages library controls send this way (window-user base plus 102, 103 and 104): enabled
// state changed (value 1 or 0), mouse entered, mouse left. No control of the library answers them.
inline constexpr int kZdEnabledChangeMessage = 0x0400 + 102;
inline constexpr int kZdMouseEnterMessage = 0x0400 + 103;
inline constexpr int kZdMouseLeaveMessage = 0x0400 + 104;
// Sends the message to every control of the control's parent (the control among them).
void BroadcastToParent(QWidget* control, int message, qintptr value);

// The width of the text, character by character.
int DbcsTextWidth(const QFontMetrics& metrics, const QString& text);

// The text metrics of the font, measured on the screen.
QFontMetrics GetFontMetrics(const QFont& font);
// The font's height plus one eighth of it, rounded to the nearest integer (halves to the even
// neighbour).
int FontLineHeight(const QFont& font);
// The font's average character width.
int FontAverageCharWidth(const QFont& font);
