#include "platform/db/DecimalSum.h"

#include <QLocale>
#include <cmath>
#include <cstdint>

namespace erp::db {

namespace {

constexpr __int128 kScale = 1000000;  // 10^kDecimals

// The text of a NUMERIC ("-123.4567", "1e3" is not one) in millionths; false when
// it is not a plain decimal number. Digits past the sixth decimal round half away
// from zero.
bool decimalUnits(const QString& text, __int128& out) {
    const QString t = text.trimmed();
    int i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) negative = t[i++] == u'-';
    __int128 units = 0;
    int decimals = -1;  // digits after the point so far; -1 before the point
    bool digits = false;
    bool roundUp = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == u'.' && decimals < 0) {
            decimals = 0;
            continue;
        }
        if (!c.isDigit() || c.unicode() > u'9') return false;
        digits = true;
        const int d = c.unicode() - u'0';
        if (decimals >= DecimalSum::kDecimals) {
            if (decimals == DecimalSum::kDecimals) roundUp = d >= 5;
            ++decimals;
            continue;
        }
        units = units * 10 + d;
        if (decimals >= 0) ++decimals;
    }
    if (!digits) return false;
    for (int d = std::max(decimals, 0); d < DecimalSum::kDecimals; ++d) units *= 10;
    if (roundUp) ++units;
    out = negative ? -units : units;
    return true;
}

}  // namespace

void DecimalSum::add(double value) {
    if (!std::isfinite(value)) return;
    // The six-decimal figure the double stands for. Below 10^8 the scaled double
    // is within a hundredth of a millionth of it; above, through the shortest text
    // that reads back as the same double (the figure as it was stored).
    if (std::fabs(value) < 1e8) {
        units_ += static_cast<__int128>(std::llround(value * double(kScale)));
        return;
    }
    __int128 units = 0;
    if (decimalUnits(QString::number(value, 'f', QLocale::FloatingPointShortest), units))
        units_ += units;
}

void DecimalSum::add(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return;
    switch (value.typeId()) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::UShort:
            units_ += static_cast<__int128>(value.toLongLong()) * kScale;
            return;
        case QMetaType::ULongLong:
            units_ += static_cast<__int128>(value.toULongLong()) * kScale;
            return;
        case QMetaType::Bool:
            units_ += value.toBool() ? kScale : 0;
            return;
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            __int128 units = 0;
            if (decimalUnits(value.toString(), units)) units_ += units;
            return;
        }
        default: {
            bool ok = false;
            const double d = value.toDouble(&ok);
            if (ok) add(d);
        }
    }
}

double DecimalSum::toDouble() const {
    // The nearest double to the exact figure, as the engines convert a NUMERIC.
    // Below 2^53 millionths both the count and the scale are exact doubles, and
    // a division of exact doubles rounds to the nearest: the same double as
    // reading the exact text. Larger sums go through the text.
    constexpr __int128 kExact = __int128(1) << 53;
    if (units_ > -kExact && units_ < kExact) return double(int64_t(units_)) / double(kScale);
    return toString().toDouble();
}

QString DecimalSum::toString() const {
    const bool negative = units_ < 0;
    unsigned __int128 u =
        negative ? static_cast<unsigned __int128>(-units_) : static_cast<unsigned __int128>(units_);
    QString digits;
    do {
        digits.prepend(QChar(u'0' + int(u % 10)));
        u /= 10;
    } while (u > 0);
    while (digits.size() <= kDecimals) digits.prepend(u'0');
    QString whole = digits.left(digits.size() - kDecimals);
    QString frac = digits.right(kDecimals);
    while (frac.endsWith(u'0')) frac.chop(1);
    QString out = whole;
    if (!frac.isEmpty()) out += u'.' + frac;
    if (negative && out != QStringLiteral("0")) out.prepend(u'-');
    return out;
}

}  // namespace erp::db
