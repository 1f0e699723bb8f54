/*
 * Decides whether a document may be saved, by its date, its goods codes, the stock it takes and
 * the cost price of what goes out. An empty string or an empty DocRefusal means that a check
 * passes; questions to the user go through the callbacks in DocAsk. DocumentStockTest remembers
 * the changes of earlier lines, so the lines of one document go to the same object in turn.
 * Prompted cost prices collect in a map in CheckOutgoingCost and become stock rows only when
 * CreatePromptedStockRows receives that map.
 */
#include "frame/core/DocumentChecks.h"

#include <QSet>
#include <QStringList>

#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/StockShortage.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/FigureLimits.h"

namespace erp {

// The first test that fails gives the message. The start date itself is accepted, and an invalid
// start date switches its test off. The month is looked up only when monthGuarded is set.
QString DocumentDateRefusal(db::Connection& conn, const QDate& startDate, const QDate& date,
                            bool monthGuarded) {
    if (!IsDocumentDate(date)) return DocumentDateMessage();
    if (startDate.isValid() && date < startDate)
        return QStringLiteral("录单日期小于建帐日期,请重新输入!");
    if (monthGuarded && IsMonthClosed(conn, date)) return MonthClosedNewDateMessage();
    return {};
}

QString LaterDateQuestion(const QDate& date, const QDate& businessDate) {
    return QStringLiteral("录单日期:") + DateText(date) + QStringLiteral("大于业务日期:") +
           DateText(businessDate) + QStringLiteral(",是否保存？");
}

DocRefusal CheckDocumentDate(db::Connection& conn, const PostingSettings& settings,
                             const QDate& date, const DocAsk& ask, bool monthGuarded) {
    if (const QString refused = DocumentDateRefusal(conn, settings.StartDate, date, monthGuarded);
        !refused.isEmpty())
        return {RefusalKind::Info, refused};
    // Unlike the refusals above, a date after the business date can be confirmed. A missing
    // callback counts as a no.
    if (settings.SysDate.isValid() && date > settings.SysDate) {
        if (!ask.confirmLaterDate ||
            !ask.confirmLaterDate(LaterDateQuestion(date, settings.SysDate)))
            return {RefusalKind::Silent, {}};
    }
    return {};
}

QString LineGoodsRefusal(db::Connection& conn, db::DataSet& lines) {
    QStringList codes;
    {
        // The inner block ends this object's life before setRecNo below moves to the refused line.
        const db::ControlsOff still(lines);
        for (lines.first(); !lines.eof(); lines.next()) {
            const QString goods = lines.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
            if (goods.isEmpty()) return QStringLiteral("商品编码为空,不能存盘!");
            codes << goods;
        }
    }
    // The codes the Goods table has, in one statement (a document holds a
    // bounded number of lines).
    const QStringList distinct = QSet<QString>(codes.cbegin(), codes.cend()).values();
    // Built from the same list as the placeholders, so their counts match: lines with the codes A,
    // B, A bind two values.
    const QVariantList params(distinct.cbegin(), distinct.cend());
    QSet<QString> known;
    for (const QVariantList& row :
         conn.rows(QStringLiteral("SELECT Id FROM Goods WHERE Id IN (%1)")
                       .arg(QStringList(distinct.size(), QStringLiteral("?")).join(u',')),
                   params))
        known.insert(row.value(0).toString().trimmed());
    // Walks the lines and not the distinct codes, so the first bad line in document order is the
    // one named. The index starts at 0, the record and the message at 1.
    for (qsizetype i = 0; i < codes.size(); ++i)
        if (!known.contains(codes.at(i))) {
            lines.setRecNo(int(i) + 1);  // on the refused line, as for an empty code
            return QStringLiteral("第%1行商品编码%2不存在,不能存盘!").arg(i + 1).arg(codes.at(i));
        }
    return {};
}

// The separator keeps pairs such as "1" with "23" and "12" with "3" apart. CreatePromptedStockRows
// splits the key at the first separator, so a goods code must not contain it.
QString StockKey(const QString& goodsId, const QString& storageNo) {
    return goodsId + QChar(0x1f) + storageNo;
}

// The stock passed in leaves out this document's earlier lines, which are added here. With 10 in
// stock and two lines of -6, the first is tested as 10 and -6, the second as 4 and -6. A change
// counts for later lines even when it is short.
std::optional<QString> DocumentStockTest::Take(const QString& goodsId, const QString& storageNo,
                                               double stock, double change) {
    // A quantity that is no figure is no shortage: the save refuses the
    // figure itself (frame/core/ValueChecks.h). It is not counted either.
    if (!db::FigureFits(change)) return std::nullopt;
    double& earlier = earlier_[StockKey(goodsId, storageNo)];
    // Copied before the addition, since `earlier` is a reference into the hash and changes with
    // it.
    const double before = earlier;
    earlier += change;
    return StockShortage(goodsId, stock + before, change);
}

DocRefusal DocumentStockTest::Check(const QString& goodsId, const QString& storageNo, bool found,
                                    double stock, double change, bool ifExcess) {
    // Nor is a goods without stock refused for it (see Take).
    if (!db::FigureFits(change)) return {};
    // Must be read before Take adds this line's change, or the sum below would count the line
    // twice.
    const double before = Earlier(goodsId, storageNo);
    const std::optional<QString> shortage = Take(goodsId, storageNo, stock, change);
    // Returns only after Take has run, so the line still counts for later ones.
    if (ifExcess) return {};
    // Without a stock row only the document's own changes matter: 5 in earlier and 5 out now gives
    // 0 and passes this test, 6 out gives -1. Rounding keeps a tiny binary remainder from looking
    // negative.
    if (!found && RoundDigits(8, before + change) < 0)
        return {RefusalKind::ErrorBox, NoStockText(goodsId)};
    if (shortage) return {RefusalKind::ErrorBox, *shortage};
    return {};
}

// value() gives 0 for a pair not seen yet and, unlike operator[], adds no entry.
double DocumentStockTest::Earlier(const QString& goodsId, const QString& storageNo) const {
    return earlier_.value(StockKey(goodsId, storageNo));
}

// Works on the caller's `row` and fills it in when none was found. `names` is called only when a
// price has to be asked for.
DocRefusal CheckOutgoingCost(TVQExportStock::Stock& row, const QString& goodsId,
                             const QString& storageNo,
                             const std::function<QPair<QString, QString>()>& names,
                             const PostingSettings& settings, const DocAsk& ask,
                             QHash<QString, double>& prompts) {
    const QString key = StockKey(goodsId, storageNo);
    if (!row.found) {
        // Nothing is written now: the save creates the row at that price
        // (CreatePromptedStockRows). Checked as that row: nothing in stock.
        const bool asked = !prompts.contains(key);
        if (asked) {
            const auto [goodsName, storageName] = names();
            const std::optional<double> price =
                ask.costPrice ? ask.costPrice(goodsId + QLatin1Char('/') + goodsName,
                                              storageNo + QLatin1Char('/') + storageName)
                              : std::nullopt;
            // A missing callback, a cancelled prompt and a negative price all stop silently. A
            // price of 0 passes for the line that asked, but a later line of the same pair is
            // refused for it below unless IsNoHint is set.
            if (!price || *price < 0) return {RefusalKind::Silent, {}};
            prompts.insert(key, *price);
        }
        row.found = true;
        row.quantity = 0;
        row.costPrice = prompts.value(key);
        // The line that asked passes; a later line of that goods and
        // warehouse stands on the row the answer makes, and its cost price
        // is checked as a stored one's.
        if (asked) return {};
    }
    if (!settings.IsNoHint && row.costPrice <= 0)
        return {RefusalKind::Info,
                goodsId + QStringLiteral("库存成本价(") +
                    QString::number(RoundDigits(8, row.costPrice), 'g', 15) +
                    QStringLiteral(")小于等于0不能保存,请先到\"库存调价(成本)\"调整成本价?")};
    return {};
}

void CreatePromptedStockRows(TVQExportStock& stock, const QHash<QString, double>& prompts) {
    for (auto it = prompts.constBegin(); it != prompts.constEnd(); ++it) {
        const qsizetype at = it.key().indexOf(QChar(0x1f));
        if (at < 0) continue;
        // A row that exists by now (another workstation's first movement) is kept.
        stock.CreateStockRow(it.key().left(at), it.key().mid(at + 1), it.value());
    }
}

// With ifExcess the findings are still returned, but as Info instead of ErrorBox.
DocRefusal IssueStockWarning(TVQExportStock& stock, const QString& goodsId,
                             const QString& storageNo, double quantity, double storedQuantity,
                             bool ifExcess, bool isNew) {
    const RefusalKind shown = ifExcess ? RefusalKind::Info : RefusalKind::ErrorBox;
    const TVQExportStock::Stock row = stock.ReadStock(goodsId, storageNo);
    // When isNew is false, a missing row is no refusal by itself; the shortage test decides.
    if (isNew && !row.found) return {shown, NoStockText(goodsId, ifExcess)};
    // Only the difference from the stored quantity is tested: a line raised from 3 to 5 is a
    // change of -2, one lowered from 5 to 3 a change of +2.
    if (const auto shortage = StockShortage(goodsId, row.quantity, storedQuantity - quantity))
        return {shown, *shortage};
    return {};
}

}  // namespace erp
