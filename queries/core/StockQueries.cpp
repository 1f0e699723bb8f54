/*
 * Serves the stock windows: it builds selects over the stock views, valued at cost or at a chosen
 * goods price, and runs the few statements that need the connection itself. The price basis is a
 * number that NormalPriceBasis brings into range before it indexes the column and caption tables,
 * so storing, captioning and valuing treat a bad number alike. The select builders only return a
 * QuerySelect, whereas the stock distribution, the row deletion and the lookups of codes from
 * typed text read or write the database at once.
 */
#include "queries/core/StockQueries.h"

#include <QHash>
#include <QSqlQuery>

#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp::stockq {

namespace {

// Indexed by the price basis, in step with kSqPriceCaptions below: a basis added or moved in one
// must be added or moved in the other, or a window would show one price under another's caption.
const char* const kSqPriceColumns[kPriceBases] = {
    "", "InPrice", "LastInPrice", "BatchPrice", "SinglePrice", "SalePrice1", "SalePrice2"};
const char* const kSqPriceCaptions[kPriceBases] = {"成本价", "进货价", "最近进价", "批发价",
                                                   "零售价", "销价1",  "销价2"};

QStringList sqWords(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// The value at a goods price: Quantity x price, two decimals, by the database.
QString sqValueAt(const QString& price) {
    // The braces mark columns for QuerySelect; only %1 is filled in here, so "InPrice" becomes
    // {InPrice}. A null quantity or price counts as 0. The cast is needed because PostgreSQL has
    // the two-argument ROUND for NUMERIC only, not for double precision.
    return QStringLiteral("ROUND(CAST(COALESCE({Quantity}, 0) * COALESCE({%1}, 0) AS NUMERIC), 2)")
        .arg(price);
}

QString sqNumber(const QVariant& v) {
    const double d = v.toDouble();
    // Fifteen significant digits hide binary noise, so 0.1 + 0.2 prints as 0.3, and format 'g'
    // drops trailing zeros, so 12.0 prints as 12.
    return QString::number(d, 'g', 15);
}

// The code of a master record a typed text names (see the header).
QString sqResolve(db::Connection& conn, const QString& table, const QString& extraWhere,
                  const QStringList& textColumns, const QString& chosenCode, const QString& text) {
    // The table, extraWhere and the column names are pasted into the SQL, so they must be fixed
    // names from the code; only the user's text is bound. A non-empty extraWhere has to end in "
    // AND ", since the condition follows it directly.
    const QString from = QStringLiteral("SELECT Id FROM %1 WHERE %2").arg(table, extraWhere);
    if (!chosenCode.trimmed().isEmpty()) {
        const QVariant id = conn.scalar(from + QStringLiteral("Id = ?"), {chosenCode.trimmed()});
        // A chosen code that finds no record is not an error: the typed text gets its turn below.
        if (!id.isNull()) return id.toString();
    }
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    // The columns are tried one after the other, so their order is a ranking: a text that is one
    // record's Id and another's Name gives the first record. Among records sharing a name, the
    // ORDER BY puts the lowest Id first.
    for (const QString& column : textColumns) {
        const QVariant id =
            conn.scalar(from + QStringLiteral("%1 = ? ORDER BY Id").arg(column), {t});
        if (!id.isNull()) return id.toString();
    }
    // Empty means that nothing matched, the same result as for a blank text.
    return {};
}

}  // namespace

int NormalPriceBasis(int basis) {
    // Both -1 and kPriceBases itself fall back to basis 0, which keeps the table lookups within
    // their bounds.
    return basis >= 0 && basis < kPriceBases ? basis : 0;
}

QString PriceBasisColumn(int basis) {
    return QString::fromLatin1(kSqPriceColumns[NormalPriceBasis(basis)]);
}

QString PriceBasisCaption(int basis) {
    // The captions are not Latin-1, so they are read as UTF-8, unlike the column names.
    return QString::fromUtf8(kSqPriceCaptions[NormalPriceBasis(basis)]);
}

void StorePriceBasis(db::Connection& conn, int basis) {
    const int value = NormalPriceBasis(basis);
    conn.transact([&] {
        // The update has no WHERE and so sets every row of AcctInfo; an insert follows only when
        // it touched none. Sharing a transaction, the two steps take effect together.
        if (conn.execute(QStringLiteral("UPDATE AcctInfo SET StkPriceType = ?"), {value}) == 0)
            conn.execute(QStringLiteral("INSERT INTO AcctInfo (StkPriceType) VALUES (?)"), {value});
    });
}

QuerySelect StockSelect(int basis, const QueryCondition& where) {
    QuerySelect s(QStringLiteral("QueryStock"));
    s.columns(
        sqWords("GoodsId StorageNo GoodsName Unit SortCode Quantity Package Positions "
                "Supplier SupplierName StorageName Factory InPrice SinglePrice BatchPrice "
                "LastInPrice SalePrice1 SalePrice2"));
    const QString price = PriceBasisColumn(basis);
    // Without a price column the view's own cost figures are taken. Otherwise the price and the
    // value computed from it appear under the same names and in the same place, so the reader of
    // the result needs no case for the basis.
    if (price.isEmpty()) {
        s.columns(sqWords("CostPrice CostSum"));
    } else {
        s.computed(QStringLiteral("{%1}").arg(price), QStringLiteral("CostPrice"));
        s.computed(sqValueAt(price), QStringLiteral("CostSum"));
    }
    s.columns(sqWords("Model Standard QtyRate Unit1 QtyUnit QtyLing"));
    s.where(where);
    s.orderBy({QStringLiteral("GoodsId")});
    return s;
}

QuerySelect StockZongSelect(int basis, const QueryCondition& where) {
    QuerySelect s(QStringLiteral("QueryStockZ"));
    s.columns(
        sqWords("GoodsId GoodsName Unit Factory Supplier SupplierName SinglePrice "
                "BatchPrice InPrice LastInPrice SalePrice1 SalePrice2 Unit1 QtyUnit QtyLing "
                "Quantity"));
    const QString price = PriceBasisColumn(basis);
    // As in StockSelect, but with one figure: Sums is either the view's CostSum or the quantity at
    // the chosen price.
    s.computed(price.isEmpty() ? QStringLiteral("{CostSum}") : sqValueAt(price),
               QStringLiteral("Sums"));
    s.columns(sqWords("Model Standard QtyRate"));
    s.where(where);
    s.orderBy({QStringLiteral("GoodsId")});
    return s;
}

QuerySelect StockCangSelect() {
    QuerySelect s(QStringLiteral("QueryStock"));
    s.columns(sqWords("StorageNo StorageName"));
    s.sum(QStringLiteral("Quantity"));
    // Always at cost, whatever price basis is chosen, and over all rows of the view since no
    // condition is set.
    s.sum(QStringLiteral("CostSum"), QStringLiteral("Sums"));
    s.groupBy(sqWords("StorageNo StorageName"));
    return s;
}

QuerySelect StockOrderSelect(const QueryCondition& where) {
    QuerySelect s(QStringLiteral("QueryStock"));
    s.where(where);
    s.orderBy({QStringLiteral("GoodsId")});
    return s;
}

QuerySelect StockAddSelect(const QueryCondition& where) {
    QuerySelect s(QStringLiteral("QueryStock"));
    // The caller's condition can only narrow the list further; rows whose OverQty is 0 or less
    // stay out.
    s.where(QueryCondition::above(QStringLiteral("OverQty"), 0) && where);
    s.orderBy({QStringLiteral("GoodsId")});
    return s;
}

QString QtyUnitText(double qtyUnit, const QString& unit1, double qtyLing, const QString& unit) {
    // For example 2, "box", 3 and "pc" give "2box 3pc". A zero part is still written, as in "0box
    // 3pc".
    return sqNumber(qtyUnit) + unit1 + QLatin1Char(' ') + sqNumber(qtyLing) + unit;
}

QString StockRowNotEmptyText() {
    return QStringLiteral("库存数量或金额不为零,不能删除!");
}

namespace {
// sqAllZero reads these six figures by position, so its loop bound must follow a change to the
// list. The text must also end with its WHERE clause, because the caller appends the dialect's
// forUpdate text.
const QString kSqStockRowFigures = QStringLiteral(
    "SELECT Quantity, CostSum, OrdInQty, OrdOutQty, FirstQty, FirstSum FROM GoodsStock "
    "WHERE GoodsId = ? AND StorageNo = ?");
bool sqAllZero(const QSqlQuery& q) {
    for (int i = 0; i < 6; ++i)
        if (q.value(i).toDouble() != 0) return false;
    return true;
}
}  // namespace

StockRowDelete DeleteEmptyStockRow(db::Connection& conn, const QString& goodsId,
                                   const QString& storageNo) {
    return conn.transact([&] {
        // The figures are read in the same transaction as the deletion, with the dialect's
        // forUpdate text added, so that the check and the delete concern the same state of the
        // row.
        QSqlQuery q =
            conn.select(kSqStockRowFigures + conn.dialect().forUpdate(), {goodsId, storageNo});
        if (!q.next()) return StockRowDelete::Missing;
        // Open orders and opening figures count too: a row with no stock but an OrdInQty of 5 is
        // refused.
        if (!sqAllZero(q)) return StockRowDelete::NotEmpty;
        q.finish();
        conn.execute(QStringLiteral("DELETE FROM GoodsStock WHERE GoodsId = ? AND StorageNo = ? "
                                    "AND Quantity = 0 AND CostSum = 0"),
                     {goodsId, storageNo});
        return StockRowDelete::Deleted;
    });
}

QStringList StorageCodes(db::Connection& conn) {
    QStringList out;
    QSqlQuery q = conn.select(QStringLiteral("SELECT Id FROM Storage ORDER BY Id"));
    while (q.next()) out << q.value(0).toString();
    return out;
}

// Turns one result row per goods and warehouse into one row per goods, with a quantity and a sum
// for each entry of storages, in that order.
QList<StockDistributionRow> ReadStockDistribution(db::Connection& conn, const QStringList& storages,
                                                  const QueryCondition& where) {
    QuerySelect s(QStringLiteral("QueryStock"));
    s.columns(sqWords("GoodsId GoodsName Model Standard Unit StorageNo"));
    s.sum(QStringLiteral("Quantity"));
    s.sum(QStringLiteral("CostSum"));
    s.where(where);
    s.groupBy(sqWords("GoodsId GoodsName Model Standard Unit StorageNo"));
    // The loop below starts a new row whenever the goods code changes, so equal codes must arrive
    // together; without this order a goods could appear several times.
    s.orderBy(sqWords("GoodsId StorageNo"));
    s.check();
    // The statement runs directly on the connection, so the condition's values have to be passed
    // along with its SQL.
    QSqlQuery q = conn.select(s.sql(conn.dialect(), QString()), s.condition().values());
    QHash<QString, int> column;
    // Maps a warehouse code to its position in Qty and Sum. A code listed twice keeps its last
    // position, and the earlier one stays 0.
    for (int i = 0; i < storages.size(); ++i) column.insert(storages[i], i);
    QList<StockDistributionRow> out;
    while (q.next()) {
        const QString goods = q.value(0).toString();
        if (out.isEmpty() || out.last().GoodsId != goods) {
            StockDistributionRow row;
            row.GoodsId = goods;
            row.GoodsName = q.value(1).toString();
            row.Model = q.value(2).toString();
            row.Standard = q.value(3).toString();
            row.Unit = q.value(4).toString();
            // Filled with zeros up front, so that each row is as long as storages and a warehouse
            // without stock shows 0.
            for (int i = 0; i < storages.size(); ++i) {
                row.Qty << 0;
                row.Sum << 0;
            }
            out << row;
        }
        StockDistributionRow& row = out.last();
        const double qty = q.value(6).toDouble(), sum = q.value(7).toDouble();
        // A warehouse absent from storages has no column but still counts in the totals: with 3 in
        // a listed warehouse and 4 in an unlisted one, Qty shows 3 and hjQty is 7.
        if (const auto it = column.constFind(q.value(5).toString()); it != column.constEnd()) {
            row.Qty[*it] += qty;
            row.Sum[*it] += sum;
        }
        row.hjQty += qty;
        row.hjSum += sum;
    }
    return out;
}

// The :StorageNo parameter exists only when oneStorage is true, so the caller binds it in that
// case alone. Goods without a stock row are left out, while a stock row whose warehouse is not in
// Storage stays, with a null StorageName.
QString CountSheetSql(bool oneStorage) {
    return QStringLiteral(
               "SELECT g.Id AS GoodsId, g.Name, g.Standard, g.Unit, g.Positions AS Position, "
               "s.StorageNo, w.Name AS StorageName FROM Goods g "
               "JOIN GoodsStock s ON s.GoodsId = g.Id LEFT JOIN Storage w ON w.Id = s.StorageNo%1 "
               "ORDER BY s.StorageNo, g.Id")
        .arg(oneStorage ? QStringLiteral(" WHERE s.StorageNo = :StorageNo") : QString());
}

QString ResolveGoods(db::Connection& conn, const QString& chosenCode, const QString& text) {
    return sqResolve(conn, QStringLiteral("Goods"), QString(), sqWords("Id Name Barcode"),
                     chosenCode, text);
}

QString ResolveStorage(db::Connection& conn, const QString& chosenCode, const QString& text) {
    return sqResolve(conn, QStringLiteral("Storage"), QString(), sqWords("Id Name"), chosenCode,
                     text);
}

QString ResolveSupplier(db::Connection& conn, const QString& chosenCode, const QString& text) {
    // Restricts both the chosen code and the typed text to suppliers, so a client that is not one
    // is never returned.
    return sqResolve(conn, QStringLiteral("Client"), QStringLiteral("IsSupplier = 1 AND "),
                     sqWords("Id Name"), chosenCode, text);
}

QString ResolveGoodsSort(db::Connection& conn, const QString& chosenCode, const QString& text) {
    // Unlike the other lookups, a chosen code is returned as it is, without checking that the
    // category exists.
    if (!chosenCode.trimmed().isEmpty()) return chosenCode.trimmed();
    const QString t = text.trimmed();
    if (t.isEmpty()) return {};
    QVariant code = conn.scalar(QStringLiteral("SELECT sKey FROM GoodsSort WHERE sKey = ?"), {t});
    // The text is taken as a key first and as a name second. MIN picks the lowest key among
    // categories of the same name, and gives null, hence an empty result, when there is none.
    if (code.isNull())
        code =
            conn.scalar(QStringLiteral("SELECT MIN(sKey) FROM GoodsSort WHERE SortName = ?"), {t});
    return code.toString();
}

}  // namespace erp::stockq
