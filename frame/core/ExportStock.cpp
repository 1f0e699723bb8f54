/*
 * Brings document lines into the stock rows, the goods and fund journals and the account balances,
 * and reads stock back for checks and captions. A document starts with BeginDocument;
 * LockStockRows, called inside the transaction, reads and holds the rows to be moved. PostAtCost
 * and PostAtAmount note the quantity change, read the row (the held copy when there is one) and
 * write its new figures, after which CheckNoStockBelowZero judges the net changes. Held rows count
 * only for the transaction that read them, so code that writes quantity or cost past
 * updateStockRow must drop the held copy.
 */
#include "frame/core/ExportStock.h"

#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <cmath>
#include <utility>

#include "frame/core/Formats.h"
#include "frame/core/StockShortage.h"
#include "frame/core/ValueChecks.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"

namespace erp {

using db::Connection;
using db::DbError;

namespace {

// Stock quantities are sums of decimal quantities; binary noise such as
// 0.1 + 0.2 - 0.3 = 5.5e-17 must read as 0, or a movement that empties the
// storage would divide by the noise. No quantity carries eight decimals.
double stockQuantityClean(double q) {
    return RoundDigits(8, q);
}

// Money columns of the stock and journals keep four decimals.
double moneyFour(double v) {
    return RoundDigits(4, v);
}

double stockDouble(const QVariant& v) {
    return v.isNull() ? 0.0 : v.toDouble();
}

// A stock row's figures as a movement leaves them: each within the figure
// limit (frame/core/ValueChecks.h), or the document is refused.
void checkStockFigures(const QString& goodsId, const QString& storageNo, double quantity,
                       double costSum, double costPrice) {
    // The usual case leaves before any text is built; otherwise the checks below run in turn so
    // that the refusal names the figure that does not fit.
    if (db::FigureFits(quantity) && db::FigureFits(costSum) && db::FigureFits(costPrice)) return;
    const QString where = QStringLiteral("商品 %1 在仓库 %2 的").arg(goodsId, storageNo);
    CheckComputedFigure(where + QStringLiteral("库存数量"), quantity);
    CheckComputedFigure(where + QStringLiteral("库存金额"), costSum);
    CheckComputedFigure(where + QStringLiteral("成本单价"), costPrice);
}

}  // namespace

// The text is kept twice: as UTF-8 for what(), and as the QString for display.
PostingError::PostingError(const QString& message)
    : std::runtime_error(message.toStdString()), message_(message) {}

Connection& TVQExportStock::conn() const {
    if (!connection_) throw DbError(DbError::Kind::Usage, QStringLiteral("过账组件没有数据库连接"));
    return *connection_;
}

// The name goes into the SQL text itself and cannot be a bound parameter, so it passes through the
// dialect's identifier form.
QString TVQExportStock::table() const {
    return conn().dialect().identifier(tableName_);
}

// Runs a statement from a cache keyed by its SQL text, preparing it on first use. The query
// returned lives in that cache, so a caller takes its rows and calls finish() before it reads
// again.
QSqlQuery& TVQExportStock::read(const QString& sql, const QVariantList& params) {
    Connection& c = conn();
    // Statements prepared on a session the server ended are prepared anew.
    if (readsSession_ != c.session()) {
        reads_.clear();
        readsSession_ = c.session();
    }
    auto it = reads_.find(sql);
    if (it == reads_.end()) {
        QSqlQuery q(c.database());
        // Must be set before prepare to take effect. The rows are read once, front to back, so
        // callers cannot step backwards.
        q.setForwardOnly(true);
        if (!q.prepare(sql)) c.raise(q, sql);
        it = reads_.insert(sql, q);
    }
    QSqlQuery& q = it.value();
    c.runPrepared(q, sql, params);
    return q;
}

// Gives the held copy of a row, or nullptr when the database must be asked. A held copy may itself
// say found = false: LockStockRows also records the pairs that had no row. Once another
// transaction runs, the ids differ and the old copies are ignored without being cleared.
const TVQExportStock::StockRow* TVQExportStock::lockedRow(const QString& goodsId,
                                                          const QString& storageNo) const {
    if (locked_.isEmpty() || !connection_ || lockedIn_ != connection_->transactionId())
        return nullptr;
    const auto it = locked_.constFind(qMakePair(goodsId, storageNo));
    return it == locked_.constEnd() ? nullptr : &it.value();
}

void TVQExportStock::forgetLockedRow(const QString& goodsId, const QString& storageNo) {
    locked_.remove(qMakePair(goodsId, storageNo));
}

// A pair without a row comes back with found false and zero figures. forUpdate has no effect on a
// held row, which is returned without a query.
TVQExportStock::StockRow TVQExportStock::readStockRow(const QString& goodsId,
                                                      const QString& storageNo, bool forUpdate) {
    // A row this transaction locked is read from what it holds.
    if (const StockRow* row = lockedRow(goodsId, storageNo)) return *row;
    Connection& c = conn();
    QSqlQuery& q = read(QStringLiteral("SELECT Id, Quantity, CostSum, CostPrice FROM %1 "
                                       "WHERE GoodsId = ? AND StorageNo = ?%2")
                            .arg(table(), forUpdate ? c.dialect().forUpdate() : QString()),
                        {goodsId, storageNo});
    StockRow row;
    if (q.next()) {
        row.found = true;
        row.id = q.value(0).toLongLong();
        row.quantity = stockDouble(q.value(1));
        row.costSum = stockDouble(q.value(2));
        row.costPrice = stockDouble(q.value(3));
    }
    // The statement stays in the cache, so its result is released here before it is run again.
    q.finish();
    return row;
}

// Returns true when this call added the row, and false when the pair already had one; the caller
// then has to read that row and apply its movement to it.
bool TVQExportStock::insertStockRow(const QString& goodsId, const QString& storageNo,
                                    double quantity, double costSum, double costPrice,
                                    std::optional<double> lastInPrice) {
    checkStockFigures(goodsId, storageNo, quantity, costSum, costPrice);
    if (lastInPrice && !db::FigureFits(*lastInPrice))
        CheckComputedFigure(QStringLiteral("商品 %1 的最近进价").arg(goodsId), *lastInPrice);
    // The held copy may say that there is no row. If it stayed, the read after a lost insert would
    // be answered from it, and the posting would fail although the row exists.
    forgetLockedRow(goodsId, storageNo);  // read again, with its number, when moved again
    // The unique key (GoodsId, StorageNo) makes a concurrent first movement
    // wait for the other transaction and then insert nothing.
    QVariantList params{goodsId, storageNo, stockQuantityClean(quantity), moneyFour(costSum),
                        costPrice};
    if (lastInPrice) params << *lastInPrice;
    return conn().execute(
               QStringLiteral("INSERT INTO %1 (GoodsId, StorageNo, Quantity, CostSum, "
                              "CostPrice%2) VALUES (?, ?, ?, ?, ?%3) "
                              "ON CONFLICT (GoodsId, StorageNo) DO NOTHING")
                   .arg(table(), lastInPrice ? QStringLiteral(", LastInPrice") : QString(),
                        lastInPrice ? QStringLiteral(", ?") : QString()),
               params) > 0;
}

// Writes finished figures, not differences, so the caller must have computed them from a row read
// for update in the same transaction. The quantity is stored as passed, already cleaned by the
// caller; the cost sum is rounded to four decimals here.
void TVQExportStock::updateStockRow(const QString& goodsId, const QString& storageNo, qint64 id,
                                    double quantity, double costSum, double costPrice,
                                    std::optional<double> lastInPrice) {
    checkStockFigures(goodsId, storageNo, quantity, costSum, costPrice);
    if (lastInPrice && !db::FigureFits(*lastInPrice))
        CheckComputedFigure(QStringLiteral("商品 %1 的最近进价").arg(goodsId), *lastInPrice);
    if (lastInPrice)
        conn().execute(QStringLiteral("UPDATE %1 SET Quantity = ?, CostSum = ?, CostPrice = ?, "
                                      "LastInPrice = ? WHERE Id = ?")
                           .arg(table()),
                       {quantity, moneyFour(costSum), costPrice, *lastInPrice, id});
    else
        conn().execute(
            QStringLiteral("UPDATE %1 SET Quantity = ?, CostSum = ?, CostPrice = ? WHERE Id = ?")
                .arg(table()),
            {quantity, moneyFour(costSum), costPrice, id});
    // Keeps the held copy equal to what was just stored, with the same rounding. The next line of
    // the same goods starts from it: of 10 pieces, a first line taking 3 leaves 7 for the second.
    if (lockedRow(goodsId, storageNo))
        locked_.insert(qMakePair(goodsId, storageNo),
                       StockRow{true, id, quantity, moneyFour(costSum), costPrice});
}

// The price for a goods that has no stock row to take a cost from: the last purchase price when it
// is above 0, else InPrice, and 0 when the goods itself is not found.
double TVQExportStock::referencePrice(const QString& goodsId) {
    QSqlQuery& q =
        read(QStringLiteral("SELECT LastInPrice, InPrice FROM Goods WHERE Id = ?"), {goodsId});
    double price = 0;
    if (q.next()) {
        const double last = stockDouble(q.value(0));
        price = last > 0 ? last : stockDouble(q.value(1));
    }
    q.finish();
    return price;
}

// Moves a quantity at the cost price the row already has and returns the cost amount, positive for
// an ordinary movement in either direction. With 10 pieces worth 25 at 2.5, taking out 4 returns
// 10 and leaves 6 pieces worth 15, still at 2.5. Without a row, the goods' reference price is used
// and the row is created.
double TVQExportStock::PostAtCost(StockMove move, const QString& goodsId, const QString& storageNo,
                                  double quantity, double /*amount*/, double* costPrice,
                                  bool wholeWhenEmptied) {
    const bool in = move == StockMove::In;
    // Noted once, ahead of the branches, so that a movement which creates the row counts in
    // CheckNoStockBelowZero as much as one that updates it.
    moved(goodsId, storageNo, in ? quantity : -quantity);
    StockRow row = readStockRow(goodsId, storageNo, true);
    if (!row.found) {
        const double p = referencePrice(goodsId);
        const double a = RoundDigits(settings().SumDeci, quantity * p);
        if (costPrice) *costPrice = p;
        // A first movement out creates a negative row: 5 pieces at 2 give quantity -5 and cost sum
        // -10, while the amount returned stays 10.
        if (in ? insertStockRow(goodsId, storageNo, quantity, a, p)
               : insertStockRow(goodsId, storageNo, -quantity, -a, p))
            return a;
        // Another workstation created the row meanwhile: work on its row.
        row = readStockRow(goodsId, storageNo, true);
        if (!row.found)
            throw PostingError(QStringLiteral("库存行不存在：%1 / %2").arg(goodsId, storageNo));
    }
    if (costPrice) *costPrice = row.costPrice;
    double a = RoundDigits(settings().SumDeci, quantity * row.costPrice);
    double costSum = row.costSum;
    const double q = stockQuantityClean(in ? row.quantity + quantity : row.quantity - quantity);
    // With two sum decimals, 3 pieces at 3.3333 cost 10.00. If the row holds 3 pieces worth 10.01
    // and wholeWhenEmptied is set, taking all 3 returns 10.01 instead, so no 0.01 stays behind on
    // an empty row.
    if (q != 0 || !wholeWhenEmptied) {
        // The stock moves by the four-decimal value the journal row records.
        costSum += in ? moneyFour(a) : -moneyFour(a);
    } else {
        // The movement that empties the storage (or fills a negative stock
        // back to 0) takes the whole remaining value, so that the journal's
        // cost column adds up to the stock's cost sum.
        a = in ? 0.0 - row.costSum : row.costSum;
        costSum = 0;
    }
    // The cost price is written back unchanged: a movement at cost does not alter the average.
    updateStockRow(goodsId, storageNo, row.id, q, costSum, row.costPrice);
    return a;
}

// Moves a quantity at the amount the caller gives and works out the average cost anew. 10 pieces
// worth 20 plus 10 bought for 30 make 20 pieces worth 50, at 2.5; taking 5 out again for 20 leaves
// 15 worth 30, at 2.
void TVQExportStock::PostAtAmount(StockMove move, const QString& goodsId, const QString& storageNo,
                                  double quantity, double amount, AtZeroStock rule,
                                  std::optional<double> lastInPrice,
                                  std::optional<double> givenUnitPrice) {
    const bool in = move == StockMove::In;
    moved(goodsId, storageNo, in ? quantity : -quantity);
    // Worked out only where it is needed, that is for a new row or for two of the rules at zero
    // stock. So a line with quantity 0 on a row that has stock moves its value alone, and throws
    // only where a division by 0 would be needed. A given unit price is taken without rounding.
    const auto unitPrice = [&] {
        if (givenUnitPrice) return *givenUnitPrice;
        if (quantity == 0)
            throw PostingError(QStringLiteral("数量为0，不能计算成本单价：%1").arg(goodsId));
        return RoundDigits(settings().PriceDeci, amount / quantity);
    };
    StockRow row = readStockRow(goodsId, storageNo, true);
    if (!row.found) {
        const double p = unitPrice();
        if (in ? insertStockRow(goodsId, storageNo, quantity, amount, p, lastInPrice)
               : insertStockRow(goodsId, storageNo, -quantity, -amount, p, lastInPrice))
            return;
        row = readStockRow(goodsId, storageNo, true);
        if (!row.found)
            throw PostingError(QStringLiteral("库存行不存在：%1 / %2").arg(goodsId, storageNo));
    }
    // The stock moves by the four-decimal value the journal row records.
    const double signedAmount = in ? moneyFour(amount) : -moneyFour(amount);
    const double q = stockQuantityClean(in ? row.quantity + quantity : row.quantity - quantity);
    const double costSum = row.costSum + signedAmount;
    double costPrice = 0;
    if (q != 0) {
        costPrice = RoundDigits(settings().PriceDeci, costSum / q);
    } else {
        // With no quantity left there is nothing to divide by, so the caller's rule picks the
        // price. Under KeepResidual, an old cost of 2 and a unit price of 2.25 give 2.125.
        // Whatever the rule, the cost sum keeps what the subtraction left, unlike the emptied row
        // in PostAtCost.
        switch (rule) {
            case AtZeroStock::KeepResidual:
                // The mean of the old cost and the movement's unit price, not
                // rounded again; the remaining cost sum stays in the row.
                costPrice = (row.costPrice + unitPrice()) / 2;
                break;
            case AtZeroStock::TakeUnitPrice:
                costPrice = unitPrice();
                break;
            case AtZeroStock::KeepCostPrice:
                costPrice = row.costPrice;
                break;
        }
    }
    updateStockRow(goodsId, storageNo, row.id, q, costSum, costPrice, lastInPrice);
}

// Takes a movement back out of a row that exists, but does not create a negative row when there is
// none, as PostAtAmount would.
void TVQExportStock::TakeBackFromRow(const QString& goodsId, const QString& storageNo,
                                     double quantity, double amount, AtZeroStock rule) {
    if (readStockRow(goodsId, storageNo, true).found) {
        PostAtAmount(StockMove::Out, goodsId, storageNo, quantity, amount, rule);
        return;
    }
    // PostAtAmount notes its own change, hence the return above; noting it here as well would
    // count it twice. Without a row the change is still noted, which lets CheckNoStockBelowZero
    // refuse a deletion whose stock row is gone.
    moved(goodsId, storageNo, -quantity);
}

// Writes one journal row, into the In or the Out columns by the direction of the move. The figures
// are tested first, so one that does not fit is refused by name before anything is inserted.
void TVQExportStock::WriteStockJournal(const StockJournalRow& row) {
    if (!db::FigureFits(row.quantity) || !db::FigureFits(row.price) ||
        !db::FigureFits(row.costSum) || !db::FigureFits(row.sum)) {
        const QString what = QStringLiteral("商品 %1 的出入库").arg(row.goodsId);
        CheckComputedFigure(what + QStringLiteral("数量"), row.quantity);
        CheckComputedFigure(what + QStringLiteral("单价"), row.price);
        CheckComputedFigure(what + QStringLiteral("成本"), row.costSum);
        CheckComputedFigure(what + QStringLiteral("金额"), row.sum);
    }
    // Both statements list their columns in the same order and share the parameter list below; a
    // column added to one needs its place in the other and in the list.
    const QString sql =
        row.move == StockMove::In
            ? QStringLiteral(
                  "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, "
                  "InQty, Inprice, InCostSum, Brief, ItemIndex, InSum, Client, "
                  "ClientName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
            : QStringLiteral(
                  "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, "
                  "OutQty, OutPrice, OutCostSum, Brief, ItemIndex, OutSum, Client, "
                  "ClientName) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    // Cost and sum are stored with four decimals, the precision by which the postings move the
    // stock's cost sum. The price is stored as given.
    conn().execute(sql, {row.dates, row.billNo, row.opType, row.goodsId, row.storageNo,
                         row.quantity, row.price, moneyFour(row.costSum), row.brief, row.itemIndex,
                         moneyFour(row.sum), row.client, row.clientName});
}

// Removes the journal row of one document line; the item index tells apart two lines of the same
// goods and warehouse.
void TVQExportStock::DeleteStockJournal(const QString& billNo, const QString& goodsId,
                                        const QString& storageNo, int itemIndex) {
    // With keepJournal_ set the old rows stay, and the call does nothing.
    if (keepJournal_) return;
    conn().execute(QStringLiteral("DELETE FROM GsInOutDlt WHERE BillNo = ? AND GoodsId = ? "
                                  "AND StorageNo = ? AND ItemIndex = ?"),
                   {billNo, goodsId, storageNo, itemIndex});
}

// Both amounts are tested before the insert, then stored with four decimals, as
// AdjustAccountBalance rounds the balance change.
void TVQExportStock::WriteFundJournal(const FundJournalRow& row) {
    CheckComputedFigure(QStringLiteral("收入金额"), row.getSum);
    CheckComputedFigure(QStringLiteral("支出金额"), row.paySum);
    conn().execute(
        QStringLiteral("INSERT INTO FundGetPayDlt (Dates, AccountNo, Brief, OriginalNo, "
                       "FundBillNo, Name, GetSum, PaySum, Optype, Client, ClientName) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
        {row.dates, row.accountNo, row.brief, row.originalNo, row.fundBillNo, row.name,
         moneyFour(row.getSum), moneyFour(row.paySum), row.opType, row.client, row.clientName});
}

void TVQExportStock::DeleteFundJournal(const QString& fundBillNo) {
    conn().execute(QStringLiteral("DELETE FROM FundGetPayDlt WHERE FundBillNo = ?"), {fundBillNo});
}

// The amount is rounded to four decimals before it is added, so that the balance moves by what the
// fund journal records. A result of 0 means that no account has this number, and the posting stops
// with an error.
void TVQExportStock::AdjustAccountBalance(BalanceChange change, const QString& accountNo,
                                          double amount) {
    const double signedAmount = moneyFour(change == BalanceChange::Add ? amount : -amount);
    if (AddToStoredFigure(conn(), QStringLiteral("AccountSet"), QStringLiteral("BalanceSum"),
                          QStringLiteral("Id"), accountNo, signedAmount,
                          QStringLiteral("帐户 %1 的余额").arg(accountNo)) == 0)
        throw PostingError(QStringLiteral("帐户不存在：%1").arg(accountNo));
}

// Reads without locking. A row that exists answers with its own price even when that is 0; the
// goods' reference price serves only when there is no row.
double TVQExportStock::CurrentCostPrice(const QString& goodsId, const QString& storageNo) {
    const StockRow row = readStockRow(goodsId, storageNo, false);
    return row.found ? row.costPrice : referencePrice(goodsId);
}

TVQExportStock::Stock TVQExportStock::ReadStock(const QString& goodsId, const QString& storageNo) {
    const StockRow row = readStockRow(goodsId, storageNo, false);
    return {row.found, row.quantity, row.costSum, row.costPrice};
}

// Adds up a goods over its warehouses. Cost price is left at its default, since the rows may each
// have another one.
TVQExportStock::Stock TVQExportStock::ReadGoodsStock(const QString& goodsId) {
    QSqlQuery& q = read(QStringLiteral("SELECT COUNT(*), SUM(Quantity), SUM(CostSum) FROM %1 "
                                       "WHERE GoodsId = ?")
                            .arg(table()),
                        {goodsId});
    Stock stock;
    // An aggregate without GROUP BY returns one row even when nothing matches, with NULL sums, so
    // the count has to tell whether there is any stock row.
    if (q.next() && q.value(0).toLongLong() > 0) {
        stock.found = true;
        stock.quantity = stockDouble(q.value(1));
        stock.costSum = stockDouble(q.value(2));
    }
    q.finish();
    return stock;
}

// The bulk form of ReadStock, without locks. Each pair asked for is in the result, with found
// false when it has no row. It queries the table even for held rows.
QHash<QPair<QString, QString>, TVQExportStock::Stock> TVQExportStock::ReadStocks(
    QList<QPair<QString, QString>> goodsAndStorages) {
    QHash<QPair<QString, QString>, Stock> stocks;
    const auto rows = readStockRows(std::move(goodsAndStorages), false);
    for (auto it = rows.constBegin(); it != rows.constEnd(); ++it)
        stocks.insert(it.key(), Stock{it->found, it->quantity, it->costSum, it->costPrice});
    return stocks;
}

QHash<QPair<QString, QString>, TVQExportStock::StockRow> TVQExportStock::readStockRows(
    QList<QPair<QString, QString>> goodsAndStorages, bool forUpdate) {
    Connection& c = conn();
    // std::unique drops only neighbouring duplicates, so the sort has to come first.
    std::sort(goodsAndStorages.begin(), goodsAndStorages.end());
    goodsAndStorages.erase(std::unique(goodsAndStorages.begin(), goodsAndStorages.end()),
                           goodsAndStorages.end());
    QHash<QPair<QString, QString>, StockRow> rows;
    // Each pair starts as "no row", so one the query does not return is still known as missing.
    // LockStockRows relies on this to hold that answer too.
    for (const auto& gs : std::as_const(goodsAndStorages)) rows.insert(gs, StockRow{});
    // Some hundred pairs a statement; PostgreSQL locks the rows as the sort
    // hands them out, that is in the order goods then storage.
    constexpr qsizetype kPairsPerRead = 200;
    // 450 pairs are read as 200, 200 and 50. The SQL text depends on the number of pairs, so full
    // batches share one prepared statement.
    for (qsizetype from = 0; from < goodsAndStorages.size(); from += kPairsPerRead) {
        const qsizetype count = std::min(kPairsPerRead, goodsAndStorages.size() - from);
        QStringList pairs;
        QVariantList params;
        for (qsizetype i = from; i < from + count; ++i) {
            pairs << QStringLiteral("(GoodsId = ? AND StorageNo = ?)");
            params << goodsAndStorages[i].first << goodsAndStorages[i].second;
        }
        QSqlQuery& q =
            read(QStringLiteral("SELECT GoodsId, StorageNo, Id, Quantity, CostSum, "
                                "CostPrice FROM %1 WHERE %2 ORDER BY GoodsId, StorageNo%3")
                     .arg(table(), pairs.join(QStringLiteral(" OR ")),
                          forUpdate ? c.dialect().forUpdate() : QString()),
                 params);
        while (q.next()) {
            const auto key = qMakePair(q.value(0).toString(), q.value(1).toString());
            auto it = rows.find(key);
            // The result keeps to the pairs asked for; a key that comes back spelled differently
            // adds no entry.
            if (it == rows.end()) continue;
            *it = StockRow{true, q.value(2).toLongLong(), stockDouble(q.value(3)),
                           stockDouble(q.value(4)), stockDouble(q.value(5))};
        }
        q.finish();
    }
    return rows;
}

// Adds an empty row that carries a price for later movements at cost. When the pair already has a
// row, that row and its price stay.
void TVQExportStock::CreateStockRow(const QString& goodsId, const QString& storageNo,
                                    double costPrice) {
    insertStockRow(goodsId, storageNo, 0, 0, costPrice);
}

// Subtracts inside the statement, so no earlier read is needed; NULL counts as 0, and a pair
// without a row changes nothing. Held copies do not carry the on-order columns, so none has to be
// dropped.
void TVQExportStock::TakeFromOnOrder(const QString& column, const QString& goodsId,
                                     const QString& storageNo, double taken) {
    const QString c = conn().dialect().identifier(column);
    conn().execute(QStringLiteral("UPDATE %1 SET %2 = COALESCE(%2, 0) - ? "
                                  "WHERE GoodsId = ? AND StorageNo = ?")
                       .arg(table(), c),
                   {taken, goodsId, storageNo});
}

// Sums the changes by goods and warehouse. A modification that takes back an old line of 5 and
// posts 8 out nets to -3. movedOrder_ keeps the order of first touch, which the hash does not, so
// that the check goes through the goods in posting order.
void TVQExportStock::moved(const QString& goodsId, const QString& storageNo, double change) {
    const QPair<QString, QString> key(goodsId, storageNo);
    auto it = moved_.find(key);
    if (it == moved_.end()) {
        movedOrder_ << key;
        moved_.insert(key, change);
    } else {
        it.value() += change;
    }
}

// Has to run before each document's first movement; otherwise the changes of the document before
// would be counted in the check.
void TVQExportStock::BeginDocument() {
    moved_.clear();
    movedOrder_.clear();
}

// Runs after the postings, since it needs both the noted changes and the rows as they now stand.
// With IfExcess on, stock may go below 0 and nothing is checked.
void TVQExportStock::CheckNoStockBelowZero(bool deleting) {
    if (settings().IfExcess) return;
    for (const auto& key : std::as_const(movedOrder_)) {
        // Cleaned before the comparison, so that lines which cancel out do not leave a tiny
        // negative change that looks like an outgoing movement.
        const double change = stockQuantityClean(moved_.value(key));
        if (change >= 0) continue;  // what the document brought in never refuses it
        const StockRow row = readStockRow(key.first, key.second, false);
        if (deleting && !row.found) throw Refusal(NoStockDeleteText(key.first));
        // The row already contains the change, so subtracting it gives the stock before the
        // document: a row now at -2 after a change of -5 stood at 3.
        if (const auto text = StockShortage(key.first, row.quantity - change, change, deleting))
            throw Refusal(*text);
    }
}

// Replaces value and price while the quantity stays. No movement is noted, so the stock test does
// not see this call.
void TVQExportStock::SetStockValue(const QString& goodsId, const QString& storageNo, double costSum,
                                   double costPrice) {
    const StockRow row = readStockRow(goodsId, storageNo, true);
    if (!row.found)
        throw PostingError(QStringLiteral("库存行不存在：%1 / %2").arg(goodsId, storageNo));
    updateStockRow(goodsId, storageNo, row.id, row.quantity, costSum, costPrice);
}

// Adds value without quantity and averages again: 4 pieces worth 20 plus 2 become 22, at 5.5.
// Without a row nothing happens; at quantity 0 the value is still added and the price becomes 0.
void TVQExportStock::PostValue(const QString& goodsId, const QString& storageNo, double amount) {
    const StockRow row = readStockRow(goodsId, storageNo, true);
    if (!row.found) return;
    const double costSum = row.costSum + moneyFour(amount);
    const double costPrice =
        row.quantity != 0 ? RoundDigits(settings().PriceDeci, costSum / row.quantity) : 0.0;
    updateStockRow(goodsId, storageNo, row.id, row.quantity, costSum, costPrice);
}

// The journal side of a change in value: it adds the amount to the incoming cost of one document
// line. A row with InQty 4 and cost 20 that gets 2 more shows 22 at 5.5. A line without a journal
// row is left alone, and with InQty 0 the price stays as it is.
void TVQExportStock::AddJournalInCost(const QString& billNo, const QString& goodsId,
                                      const QString& storageNo, int itemIndex, double amount) {
    QSqlQuery q = conn().select(
        QStringLiteral("SELECT Id, InQty, InCostSum FROM GsInOutDlt WHERE BillNo = ? AND "
                       "GoodsId = ? AND StorageNo = ? AND ItemIndex = ?"),
        {billNo, goodsId, storageNo, itemIndex});
    if (!q.next()) return;
    const QVariant id = q.value(0);
    const double inQty = stockDouble(q.value(1));
    const double inCostSum = moneyFour(stockDouble(q.value(2)) + moneyFour(amount));
    // The values are copied out by now; the select is closed before the same table is updated.
    q.finish();
    CheckComputedFigure(QStringLiteral("商品 %1 的出入库成本").arg(goodsId), inCostSum);
    if (inQty != 0)
        conn().execute(
            QStringLiteral("UPDATE GsInOutDlt SET InCostSum = ?, InPrice = ? WHERE Id = ?"),
            {inCostSum, RoundDigits(settings().PriceDeci, inCostSum / inQty), id});
    else
        conn().execute(QStringLiteral("UPDATE GsInOutDlt SET InCostSum = ? WHERE Id = ?"),
                       {inCostSum, id});
}

// No value means that there is no stock row; a row whose opening columns are NULL gives an Opening
// of zeros. The values are filled by position, so the column order must match the order of the
// fields.
std::optional<TVQExportStock::Opening> TVQExportStock::ReadOpeningStock(const QString& goodsId,
                                                                        const QString& storageNo) {
    QSqlQuery& q = read(QStringLiteral("SELECT FirstQty, FirstPrice, FirstSum, FOrdInQty, "
                                       "FOrdOutQty FROM %1 WHERE GoodsId = ? AND StorageNo = ?")
                            .arg(table()),
                        {goodsId, storageNo});
    std::optional<Opening> o;
    if (q.next())
        o = Opening{stockDouble(q.value(0)), stockDouble(q.value(1)), stockDouble(q.value(2)),
                    stockDouble(q.value(3)), stockDouble(q.value(4))};
    q.finish();
    return o;
}

// Puts a new opening in place of the old one and keeps the movements made since: a stock of 12
// with an opening of 10 becomes 17 when the opening is set to 15. A pair without a row gets one
// that consists of the opening alone.
void TVQExportStock::ApplyOpeningStock(const QString& goodsId, const QString& storageNo,
                                       const Opening& o) {
    Connection& c = conn();
    const double q0 = stockQuantityClean(o.quantity);
    const double v0 = moneyFour(o.sums);
    checkStockFigures(goodsId, storageNo, q0, v0, o.price);
    StockRow row = readStockRow(goodsId, storageNo, true);
    if (!row.found) {
        const int added = c.execute(
            QStringLiteral("INSERT INTO %1 (GoodsId, StorageNo, Quantity, CostPrice, CostSum, "
                           "FirstQty, FirstPrice, FirstSum, OrdInQty, OrdOutQty, FOrdInQty, "
                           "FOrdOutQty) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                           "ON CONFLICT (GoodsId, StorageNo) DO NOTHING")
                .arg(table()),
            {goodsId, storageNo, q0, o.price, v0, q0, o.price, v0, o.ordInQty, o.ordOutQty,
             o.ordInQty, o.ordOutQty});
        // Dropped before the return and before the second read: a held "no row" would be wrong in
        // either case.
        forgetLockedRow(goodsId, storageNo);
        if (added > 0) return;
        // Another workstation created the row meanwhile: replace on its row.
        row = readStockRow(goodsId, storageNo, true);
        if (!row.found)
            throw PostingError(QStringLiteral("库存行不存在：%1 / %2").arg(goodsId, storageNo));
    }
    // Read after the row was read for update, so that the opening taken off belongs to the same
    // state as the quantity it is taken from.
    const Opening old = ReadOpeningStock(goodsId, storageNo).value_or(Opening{});
    const double quantity = stockQuantityClean(row.quantity - old.quantity + q0);
    const double costSum = moneyFour(row.costSum - old.sums + v0);
    const double costPrice =
        quantity != 0 ? RoundDigits(settings().PriceDeci, costSum / quantity) : o.price;
    // The opening passed the limit on its own above; together with the movements in the row the
    // result may still exceed it.
    checkStockFigures(goodsId, storageNo, quantity, costSum, costPrice);
    // The right-hand sides see the columns as they were before the statement, so the old FOrdInQty
    // is subtracted although it is replaced here too: on order 8 with an opening of 5, set to 7,
    // gives 10.
    c.execute(
        QStringLiteral("UPDATE %1 SET Quantity = ?, CostSum = ?, CostPrice = ?, FirstQty = ?, "
                       "FirstPrice = ?, FirstSum = ?, "
                       "OrdInQty = COALESCE(OrdInQty, 0) - COALESCE(FOrdInQty, 0) + ?, "
                       "OrdOutQty = COALESCE(OrdOutQty, 0) - COALESCE(FOrdOutQty, 0) + ?, "
                       "FOrdInQty = ?, FOrdOutQty = ? WHERE Id = ?")
            .arg(table()),
        {quantity, costSum, costPrice, q0, o.price, v0, o.ordInQty, o.ordOutQty, o.ordInQty,
         o.ordOutQty, row.id});
    // This update went past updateStockRow, so the held copy is out of date; the next read goes to
    // the table.
    forgetLockedRow(goodsId, storageNo);
}

// Takes the opening out and keeps the row with its movements: 12 pieces with an opening of 10
// leave 2. When nothing is left the price stays as it was, and without a row there is nothing to
// do.
void TVQExportStock::RemoveOpeningStock(const QString& goodsId, const QString& storageNo) {
    const StockRow row = readStockRow(goodsId, storageNo, true);
    if (!row.found) return;
    const Opening old = ReadOpeningStock(goodsId, storageNo).value_or(Opening{});
    const double quantity = stockQuantityClean(row.quantity - old.quantity);
    const double costSum = moneyFour(row.costSum - old.sums);
    const double costPrice =
        quantity != 0 ? RoundDigits(settings().PriceDeci, costSum / quantity) : row.costPrice;
    checkStockFigures(goodsId, storageNo, quantity, costSum, costPrice);
    conn().execute(
        QStringLiteral("UPDATE %1 SET Quantity = ?, CostSum = ?, CostPrice = ?, FirstQty = 0, "
                       "FirstPrice = 0, FirstSum = 0, "
                       "OrdInQty = COALESCE(OrdInQty, 0) - COALESCE(FOrdInQty, 0), "
                       "OrdOutQty = COALESCE(OrdOutQty, 0) - COALESCE(FOrdOutQty, 0), "
                       "FOrdInQty = 0, FOrdOutQty = 0 WHERE Id = ?")
            .arg(table()),
        {quantity, costSum, costPrice, row.id});
    forgetLockedRow(goodsId, storageNo);
}

// Reads the rows a save will move and holds them, so that later reads in this transaction need no
// query. On PostgreSQL they are also locked against other sessions until the transaction ends.
// Outside a transaction nothing is held, and a second call replaces the held set instead of adding
// to it.
void TVQExportStock::LockStockRows(QList<QPair<QString, QString>> goodsAndStorages) {
    Connection& c = conn();
    locked_.clear();
    lockedIn_ = 0;
    if (goodsAndStorages.isEmpty() || !c.inTransaction()) return;
    locked_ = db::WaitingFor(QStringLiteral("其他用户正在保存同样商品的单据"), [&] {
        return readStockRows(std::move(goodsAndStorages), c.dialect().isPostgres());
    });
    // Set after the read has succeeded; until then the id stays 0 and the held set empty, so a
    // failed read leaves no copies behind.
    lockedIn_ = c.transactionId();
}

QString StockQuantityCaption(TVQExportStock& stock, const QString& goodsId,
                             const QString& storageNo, bool aboveZeroOnly) {
    // An empty warehouse number asks for the goods' total over its warehouses.
    const TVQExportStock::Stock row =
        storageNo.isEmpty() ? stock.ReadGoodsStock(goodsId) : stock.ReadStock(goodsId, storageNo);
    // With aboveZeroOnly a negative stock is shown as 0, the same as a goods without a row.
    const bool shown = row.found && (!aboveZeroOnly || row.quantity > 0);
    // The number as a figure reads: rounded, without trailing zeros.
    return QStringLiteral("库存数量:") +
           (shown ? QString::number(RoundDigits(stock.settings().QuantDeci, row.quantity), 'g', 15)
                  : QStringLiteral("0"));
}

}  // namespace erp
