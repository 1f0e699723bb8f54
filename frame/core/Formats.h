#pragma once

// Rounding and the text of dates: the one rule for each, shared by the
// posting code and the windows (frame/uFunction.h includes this header).

#include <QDate>
#include <QDateTime>
#include <QString>

namespace erp {

// Rounds half away from zero to `decimals` decimals, without tolerance:
// RoundDigits(2, 1.005) is 1.00 because 1.005 is stored just below the half.
double RoundDigits(int decimals, double value);

// Rounds halves to the even neighbour to `decimals` decimals: the value in
// units of the last decimal, held as a double, rounded by the processor's
// default mode, and scaled back.
double RoundDigitsHalfEven(int decimals, double value);

// A stored figure as an edit showed it, with fewer decimals than it may be
// stored with: while the edit still shows that text, the stored figure is
// what it stands for, so that an edit left unchanged never writes back a
// shortened figure.
struct ShownFigure {
    double stored = 0;
    QString text;  // as shown, blanks aside
    ShownFigure() = default;
    ShownFigure(double value, const QString& shownText)
        : stored(value), text(shownText.trimmed()) {}
    // Whether `current` is still the text shown (blanks aside).
    bool unchanged(const QString& current) const { return current.trimmed() == text; }
};

// The one formatter through which dates become text ("yyyy-MM-dd",
// "yyyy-MM-dd hh:mm:ss"); an invalid date gives the empty text.
QString DateText(const QDate& date);
QString DateTimeText(const QDateTime& dateTime);
// Parses "yyyy-MM-dd" (a longer text is cut to its date part).
QDate DateFromText(const QString& text);

}  // namespace erp
