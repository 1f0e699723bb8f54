#include "frame/core/DocumentChecks.h"

#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/StockShortage.h"

namespace erp {

DocRefusal CheckDocumentDate(db::Connection& conn, const PostingSettings& settings,
                             const QDate& date, const DocAsk& ask) {
    if (settings.StartDate.isValid() && date.isValid() && date < settings.StartDate)
        return {RefusalKind::Info, QStringLiteral("录单日期小于建帐日期,请重新输入!")};
    if (IsMonthClosed(conn, date)) return {RefusalKind::Info, MonthClosedNewDateMessage()};
    if (date.isValid() && settings.SysDate.isValid() && date > settings.SysDate) {
        const QString question = QStringLiteral("录单日期:") + DateText(date) +
                                 QStringLiteral("大于业务日期:") + DateText(settings.SysDate) +
                                 QStringLiteral(",是否保存？");
        if (!ask.confirmLaterDate || !ask.confirmLaterDate(question))
            return {RefusalKind::Silent, {}};
    }
    return {};
}

QString StockKey(const QString& goodsId, const QString& storageNo) {
    return goodsId + QChar(0x1f) + storageNo;
}

std::optional<QString> DocumentStockTest::Take(const QString& goodsId, const QString& storageNo,
                                               double stock, double change) {
    double& earlier = earlier_[StockKey(goodsId, storageNo)];
    const double before = earlier;
    earlier += change;
    return StockShortage(goodsId, stock + before, change);
}

double DocumentStockTest::Earlier(const QString& goodsId, const QString& storageNo) const {
    return earlier_.value(StockKey(goodsId, storageNo));
}

}  // namespace erp
