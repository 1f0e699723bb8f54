/*
 * Gathers the stored figures and the journals' sums into one map for stock and one for accounts,
 * then walks each map and emits a BookDifference wherever the two sides disagree. A key found on
 * only one side still gets an entry, with zeros for the other, which is how missing rows show up.
 * Figures that are infinite or no number are carried along as such and reported, not read as zero.
 * text() turns one difference into a line, choosing its wording by the table name and the two
 * flags.
 */
#include "frame/core/BookCheck.h"

#include <QHash>
#include <QMap>
#include <QSet>
#include <QVariant>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/FigureLimits.h"

namespace erp {

namespace {

// Money columns hold four decimals; quantities are sums of a few decimals.
constexpr double kMoneyTolerance = 0.00005;
constexpr double kQuantityTolerance = 0.000001;

// The rows of a table as the books check reads them: from the table itself
// (SQLite would otherwise answer from an index holding every column summed,
// and a damaged table page would go unseen).
QString bookTable(const db::Connection& conn, const char* table) {
    // NOT INDEXED is SQLite syntax, so the other engines get the bare table name.
    return QString::fromLatin1(table) +
           (conn.dialect().isSQLite() ? QStringLiteral(" NOT INDEXED") : QString());
}

// NULL counts as zero, so an unset opening value adds nothing. Text that cannot be read becomes
// NaN, not zero, or it could pass for a figure that agrees.
double bookDouble(const QVariant& v) {
    if (v.isNull()) return 0.0;
    bool ok = false;
    const double d = v.toDouble(&ok);
    if (ok) return d;
    // A figure the engine spells as a word ('Infinity', 'NaN') or no figure
    // at all: no finite number, which the check reports.
    const QString word = v.toString().trimmed().toLower();
    if (word.endsWith(QLatin1String("infinity")))
        return word.startsWith(QLatin1Char('-')) ? -qInf() : qInf();
    return qQNaN();
}

// One key's figures from both sides, gathered before anything is compared. The moved sums are kept
// apart from the journal totals so that the limit test can look at the journal without the opening
// values.
struct BookFigures {
    bool hasRow = false;
    double storedQty = 0, storedSum = 0, storedPrice = 0;
    double journalQty = 0, journalSum = 0;  // opening values included
    double movedQty = 0, movedSum = 0;      // the journal's own sums
};

// A stored figure or a journal's sum that no posting could have written.
BookDifference badFigure(const QString& table, const QString& column, double value) {
    BookDifference d;
    d.table = table;
    d.column = column;
    // Only the side the bad value came from is filled; the other stays 0. text() picks the side by
    // the same table names, so a further journal table has to be added in both places.
    d.badFigure = true;
    (table == QLatin1String("GsInOutDlt") || table == QLatin1String("FundGetPayDlt") ? d.fromJournal
                                                                                     : d.stored) =
        value;
    return d;
}

}  // namespace

QString BookDifference::text() const {
    const QString where =
        table == QLatin1String("AccountSet") || table == QLatin1String("FundGetPayDlt")
            ? QStringLiteral("帐户 %1").arg(accountNo)
            : QStringLiteral("商品 %1 仓库 %2").arg(goodsId, storageNo);
    // Tested first: a bad figure fills one side only, so the stored-against-journal wording would
    // print a 0 that means nothing. The 'g' format keeps a huge value short, as 1e+20.
    if (badFigure) {
        const bool journal =
            table == QLatin1String("GsInOutDlt") || table == QLatin1String("FundGetPayDlt");
        return QStringLiteral("%1: %2%3.%4 = %5，不是有效的数值或超出了允许的范围")
            .arg(where, journal ? QStringLiteral("流水合计 ") : QString(), table, column,
                 QString::number(journal ? fromJournal : stored, 'g', 15));
    }
    // Comes before the rowMissing case because these differences set that flag too.
    if (table == QLatin1String("Goods"))
        return QStringLiteral("%1: 商品档案中没有此商品，库存数量 %2，流水数量 %3")
            .arg(where)
            .arg(stored, 0, 'f', 4)
            .arg(fromJournal, 0, 'f', 4);
    if (rowMissing)
        return QStringLiteral("%1: 没有 %2 行，按流水 %3 应为 %4")
            .arg(where, table, column)
            .arg(fromJournal, 0, 'f', 4);
    return QStringLiteral("%1: %2.%3 = %4，按流水应为 %5")
        .arg(where, table, column)
        .arg(stored, 0, 'f', 4)
        .arg(fromJournal, 0, 'f', 4);
}

QList<BookDifference> CheckStockAndBalances(db::Connection& conn) {
    QList<BookDifference> out;

    // Stock per goods and storage (QMap: differences come out in key order).
    QMap<QPair<QString, QString>, BookFigures> stock;
    // Read whole (rows() raises when reading stops on an error, as on a damaged page).
    for (const QVariantList& r :
         conn.rows(QStringLiteral("SELECT GoodsId, StorageNo, Quantity, CostSum, FirstQty, "
                                  "FirstSum, CostPrice FROM %1")
                       .arg(bookTable(conn, "GoodsStock")),
                   {})) {
        // Duplicate stock rows of a pair add up: two rows of 5, each with an opening quantity of
        // 2, give 10 stored and 4 opening, to which the journal's movement is added once.
        BookFigures& f = stock[{r[0].toString(), r[1].toString()}];
        f.hasRow = true;
        f.storedQty += bookDouble(r[2]);
        f.storedSum += bookDouble(r[3]);
        f.journalQty += bookDouble(r[4]);
        f.journalSum += bookDouble(r[5]);
        f.storedPrice = bookDouble(r[6]);
    }
    for (const QVariantList& r :
         conn.rows(QStringLiteral("SELECT GoodsId, StorageNo, SUM(COALESCE(InQty, 0) - "
                                  "COALESCE(OutQty, 0)), SUM(COALESCE(InCostSum, 0) - "
                                  "COALESCE(OutCostSum, 0)) FROM %1 GROUP BY GoodsId, StorageNo")
                       .arg(bookTable(conn, "GsInOutDlt")),
                   {})) {
        // A pair without a stock row gets its entry here with hasRow still false, which later
        // becomes rowMissing.
        BookFigures& f = stock[{r[0].toString(), r[1].toString()}];
        f.movedQty = bookDouble(r[2]);
        f.movedSum = bookDouble(r[3]);
        // The opening value is already in journalQty: opening 10 with 5 in and 3 out gives
        // movedQty 2 and journalQty 12.
        f.journalQty += f.movedQty;
        f.journalSum += f.movedSum;
    }
    // Stock and journal rows belong to a goods of the Goods table.
    QSet<QString> goods;
    for (const QVariantList& r :
         conn.rows(QStringLiteral("SELECT Id FROM %1").arg(bookTable(conn, "Goods")), {}))
        goods.insert(r[0].toString());
    for (auto it = stock.cbegin(); it != stock.cend(); ++it) {
        const BookFigures& f = it.value();
        // A missing goods does not end the checks of the pair, which can still yield lines for
        // GoodsStock below. The journal figure given here is the movement alone, without the
        // opening quantity.
        if (!goods.contains(it.key().first)) {
            BookDifference d;
            d.table = QStringLiteral("Goods");
            d.goodsId = it.key().first;
            d.storageNo = it.key().second;
            d.column = QStringLiteral("Id");
            d.rowMissing = true;
            d.stored = f.storedQty;
            d.fromJournal = f.movedQty;
            out << d;
        }
        const auto figure = [&](const char* table, const char* column, double value) {
            if (db::FigureFits(value)) return;
            BookDifference d = badFigure(QLatin1String(table), QLatin1String(column), value);
            d.goodsId = it.key().first;
            d.storageNo = it.key().second;
            out << d;
        };
        // Without a stock row the stored figures are mere defaults, so there is nothing to test.
        if (f.hasRow) {
            figure("GoodsStock", "Quantity", f.storedQty);
            figure("GoodsStock", "CostSum", f.storedSum);
            figure("GoodsStock", "CostPrice", f.storedPrice);
        }
        figure("GsInOutDlt", "Quantity", f.movedQty);
        figure("GsInOutDlt", "CostSum", f.movedSum);
        // The test returns on agreement because comparisons with NaN are false: a NaN on either
        // side, or infinity minus infinity, falls through to the report. Turned round to "greater
        // than tol", it would drop them. Such a figure can thus appear twice, once as a bad figure
        // and once as a difference.
        const auto report = [&](const char* column, double stored, double journal, double tol) {
            // A figure that is no number differs from every other.
            if (std::fabs(stored - journal) <= tol) return;
            BookDifference d;
            d.table = QStringLiteral("GoodsStock");
            d.goodsId = it.key().first;
            d.storageNo = it.key().second;
            d.column = QLatin1String(column);
            d.rowMissing = !f.hasRow;
            d.stored = stored;
            d.fromJournal = journal;
            out << d;
        };
        // A pair without a stock row whose movements cancel out compares 0 with 0 and yields no
        // line here.
        report("Quantity", f.storedQty, f.journalQty, kQuantityTolerance);
        report("CostSum", f.storedSum, f.journalSum, kMoneyTolerance);
    }

    // Account balances.
    QMap<QString, BookFigures> accounts;
    for (const QVariantList& r : conn.rows(QStringLiteral("SELECT Id, BalanceSum, FirstSum FROM %1")
                                               .arg(bookTable(conn, "AccountSet")),
                                           {})) {
        BookFigures& f = accounts[r[0].toString()];
        f.hasRow = true;
        f.storedSum += bookDouble(r[1]);
        f.journalSum += bookDouble(r[2]);
    }
    // Rows without an account (set-offs) move no balance.
    for (const QVariantList& r :
         conn.rows(QStringLiteral("SELECT AccountNo, SUM(COALESCE(GetSum, 0) - COALESCE(PaySum, "
                                  "0)) FROM %1 WHERE AccountNo IS NOT NULL AND AccountNo <> '' "
                                  "GROUP BY AccountNo")
                       .arg(bookTable(conn, "FundGetPayDlt")),
                   {})) {
        BookFigures& f = accounts[r[0].toString()];
        f.movedSum = bookDouble(r[1]);
        f.journalSum += f.movedSum;
    }
    for (auto it = accounts.cbegin(); it != accounts.cend(); ++it) {
        const BookFigures& f = it.value();
        for (const auto& [table, value] :
             {std::pair{"AccountSet", f.storedSum}, std::pair{"FundGetPayDlt", f.movedSum}}) {
            // Skips only to the next of the two figures; the comparison below still runs for the
            // account.
            if (db::FigureFits(value)) continue;
            BookDifference d = badFigure(QLatin1String(table), QStringLiteral("BalanceSum"), value);
            d.accountNo = it.key();
            out << d;
        }
        // An opening 100 with 50 received and 30 paid must be stored as 120. As with stock, a NaN
        // fails this test and is reported.
        if (std::fabs(f.storedSum - f.journalSum) <= kMoneyTolerance) continue;
        BookDifference d;
        d.table = QStringLiteral("AccountSet");
        d.accountNo = it.key();
        d.column = QStringLiteral("BalanceSum");
        d.rowMissing = !f.hasRow;
        d.stored = f.storedSum;
        d.fromJournal = f.journalSum;
        out << d;
    }
    return out;
}

}  // namespace erp
