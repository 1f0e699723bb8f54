#include "frame/core/Formats.h"

#include <cmath>
#include <cstdint>

namespace erp {

double RoundDigitsHalfEven(int decimals, double value) {
    const double unit = std::pow(10.0, -decimals);
    return RoundDigits(decimals, std::nearbyint(value / unit) * unit);
}

double RoundDigits(int decimals, double value) {
    if (decimals < 0) decimals = 0;
    if (decimals > 255) decimals = 255;
    const double scale = std::pow(10.0, decimals);
    // Product and sum in extended precision, then held as a double.
    const long double product = static_cast<long double>(value) * scale;
    const double t = static_cast<double>(value > 0 ? product + 0.5L : product - 0.5L);
    // Beyond what a 64-bit integer holds the value has no fraction left to round.
    if (!std::isfinite(t) || std::fabs(t) >= 9.2e18) return value;
    const auto n = static_cast<std::int64_t>(t);  // truncation toward zero
    return static_cast<double>(n) / scale;
}

QString DateText(const QDate& date) {
    return date.isValid() ? date.toString(QStringLiteral("yyyy-MM-dd")) : QString();
}

QString DateTimeText(const QDateTime& dateTime) {
    return dateTime.isValid() ? dateTime.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                              : QString();
}

QDate DateFromText(const QString& text) {
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

}  // namespace erp
