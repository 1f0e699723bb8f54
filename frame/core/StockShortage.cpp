#include "frame/core/StockShortage.h"

#include <cmath>

namespace erp {

namespace {

// Stock quantities are sums of decimal quantities: binary noise such as
// 0.1 + 0.2 - 0.3 = 5.5e-17 reads as 0. No quantity carries eight decimals.
double shortageClean(double v) {
    return std::round(v * 1e8) / 1e8;
}

// The number as the messages show it (no trailing zeros).
QString shortageNumber(double v) {
    return QString::number(shortageClean(v), 'g', 15);
}

}  // namespace

QString StockShortageText(const QString& goodsId, double stock, double missing) {
    return goodsId + QStringLiteral(" 库存数量不足!\n库存为:") + shortageNumber(stock) +
           QStringLiteral(",少了") + shortageNumber(missing);
}

QString NoStockText(const QString& goodsId, bool warningOnly) {
    return goodsId +
           (warningOnly ? QStringLiteral(" 库存数量为零!") : QStringLiteral(" 没有库存数量!"));
}

QString StockShortageDeleteText(const QString& goodsId, double stock, double missing) {
    return goodsId + QStringLiteral(" 库存数量不足,不能删除!\n库存为:") + shortageNumber(stock) +
           QStringLiteral(",少了") + shortageNumber(missing);
}

QString NoStockDeleteText(const QString& goodsId) {
    return goodsId + QStringLiteral(" 没有库存数量,不能删除!!");
}

std::optional<QString> StockShortage(const QString& goodsId, double stock, double change,
                                     bool deleting) {
    const double after = shortageClean(stock + change);
    if (after >= 0) return std::nullopt;
    return deleting ? StockShortageDeleteText(goodsId, stock, -after)
                    : StockShortageText(goodsId, stock, -after);
}

}  // namespace erp
