/*
 * Checks that a number is finite and small enough to store, and words the Chinese message that
 * refuses it. FigureFits is the single test behind both message builders, whose empty result means
 * acceptance.
 */
#include "platform/db/FigureLimits.h"

#include <algorithm>
#include <cmath>

namespace erp::db {

bool FigureFits(double value, double limit) {
    return std::isfinite(value) && std::fabs(value) < limit;
}

double NumericColumnLimit(int precision, int scale) {
    const int digits = precision - scale;
    // With no integer digits, as in NUMERIC(4, 4), only magnitudes below 1 fit. NUMERIC(9, 4)
    // gives 10^5, while NUMERIC(19, 4) would give 10^15 and is capped at 1e11.
    if (digits <= 0) return 1.0;
    return std::min(kFigureLimit, std::pow(10.0, digits));
}

QString FigureRefusalText(const QString& caption, double value, double limit) {
    if (FigureFits(value, limit)) return {};
    if (!std::isfinite(value))
        return caption.isEmpty()
                   ? QStringLiteral("有数值不是有效的数字,不能保存!")
                   : QStringLiteral("“%1”不是有效的数值,请修改后再存盘!").arg(caption);
    const QString shown = QString::number(value, 'g', 15);
    const QString bound = QString::number(limit, 'f', 0);
    return caption.isEmpty()
               ? QStringLiteral("数值 %1 超出了允许的范围(绝对值须小于 %2),不能保存!")
                     .arg(shown, bound)
               : QStringLiteral("“%1”的数值 %2 超出了允许的范围(绝对值须小于 %3),请修改后再存盘!")
                     .arg(caption, shown, bound);
}

QString FiguresRefusalText(const QVariantList& values) {
    for (const QVariant& v : values) {
        const int type = v.typeId();
        // Only non-null double and float variants are tested; integers and text pass through
        // unexamined.
        if ((type != QMetaType::Double && type != QMetaType::Float) || v.isNull()) continue;
        const QString refused = FigureRefusalText(QString(), v.toDouble());
        if (!refused.isEmpty()) return refused;
    }
    return {};
}

}  // namespace erp::db
