/*
 * Builds the goods price list and writes price changes to Goods. GoodsPriceFilter produces a
 * condition whose text and bound values travel together into the list query or the batch update.
 * One fixed column list ties price indexes to columns for reading and writing alike. Both changes
 * wrap a single UPDATE in a transaction and pass its SET list through db::RaisingRowStamp.
 */
#include "master/core/PriceChange.h"

#include <QSqlQuery>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/RowStamp.h"

namespace erp::master {

// The position in this list is the price index used by PriceAssignment and the price arrays: 0 is
// InPrice, 1 SinglePrice, 7 SalePrice5. Reordering it changes the meaning of those indexes, and
// its length must equal kGoodsPriceCount.
const QStringList& GoodsPriceColumns() {
    static const QStringList columns{QStringLiteral("InPrice"),    QStringLiteral("SinglePrice"),
                                     QStringLiteral("BatchPrice"), QStringLiteral("SalePrice1"),
                                     QStringLiteral("SalePrice2"), QStringLiteral("SalePrice3"),
                                     QStringLiteral("SalePrice4"), QStringLiteral("SalePrice5")};
    return columns;
}

GoodsCondition GoodsPriceFilter(const QString& code, const QString& name, const QString& sortCode) {
    GoodsCondition c;
    // The columns are qualified: the price list joins Goods to its categories.
    auto contains = [&](const char* column, const QString& text) {
        // Both sides are upper-cased, so case does not matter; the category test below has no such
        // folding.
        c.where = QStringLiteral("UPPER(%1) LIKE UPPER(?) ESCAPE '\\'").arg(QLatin1String(column));
        c.params << QLatin1Char('%') + db::Dialect::escapeLike(text) + QLatin1Char('%');
    };
    // The typed texts as they stand: blanks are part of what is matched.
    if (!code.isEmpty()) {
        // The first filled filter wins and the others are ignored, not combined.
        contains("Goods.Id", code);
    } else if (!name.isEmpty()) {
        contains("Goods.Name", name);
    } else if (!sortCode.trimmed().isEmpty()) {
        // A prefix match takes in the subcategories: "01" becomes "01%" and also finds "0102".
        c.where = QStringLiteral("Goods.SortCode LIKE ? ESCAPE '\\'");
        c.params << db::Dialect::escapeLike(sortCode.trimmed()) + QLatin1Char('%');
    }
    return c;
}

// Only places the condition's text; whoever runs the query binds `condition.params`. The left join
// keeps goods whose category is missing.
QString GoodsPriceListSql(const db::Dialect& dialect, const GoodsCondition& condition,
                          bool limited) {
    QString sql =
        QStringLiteral("SELECT Goods.Id, Goods.Name, ") +
        GoodsPriceColumns().join(QStringLiteral(", ")) +
        QStringLiteral(" FROM Goods LEFT JOIN GoodsSort ON GoodsSort.sKey = Goods.SortCode");
    if (!condition.where.isEmpty()) sql += QStringLiteral(" WHERE ") + condition.where;
    sql += QStringLiteral(" ORDER BY Goods.Id");
    if (limited) sql += QLatin1Char(' ') + dialect.limit(500);
    return sql;
}

std::optional<std::array<double, kGoodsPriceCount>> ReadGoodsPrices(db::Connection& conn,
                                                                    const QString& goodsId) {
    QSqlQuery q = conn.select(QStringLiteral("SELECT %1 FROM Goods WHERE Id = ?")
                                  .arg(GoodsPriceColumns().join(QStringLiteral(", "))),
                              {goodsId});
    if (!q.next()) return std::nullopt;
    std::array<double, kGoodsPriceCount> prices{};
    // A NULL price reads as 0 and cannot be told from a stored zero.
    for (int i = 0; i < kGoodsPriceCount; ++i) prices[size_t(i)] = q.value(i).toDouble();
    return prices;
}

int ChangePriceBatch(db::Connection& conn, const QList<PriceAssignment>& assignments,
                     const GoodsCondition& condition) {
    if (assignments.isEmpty()) return 0;
    const QStringList& cols = GoodsPriceColumns();
    QStringList sets;
    QVariantList params;
    for (const PriceAssignment& a : assignments) {
        // The indexes pick column names that go into the SQL text, so each is checked before use;
        // a bad one throws before anything is written.
        if (a.target < 0 || a.target >= kGoodsPriceCount || a.source < 0 ||
            a.source >= kGoodsPriceCount)
            throw std::invalid_argument("price index outside the eight goods prices");
        // As the server computes it: a source without a price gives none.
        sets << QStringLiteral("%1 = %2 * ? + ?").arg(cols[a.target], cols[a.source]);
        // With target 1, source 0, factor 1.2 and addend 0.5 the clause is "SinglePrice = InPrice
        // * ? + ?", and an InPrice of 10 gives 12.5.
        params << a.factor << a.addend;
    }
    QString sql =
        QStringLiteral("UPDATE Goods SET ") +
        db::RaisingRowStamp(conn, QStringLiteral("Goods"), sets.join(QStringLiteral(", ")));
    // An empty condition updates every goods item. Its values are appended last because the WHERE
    // marks follow those of the SET list.
    if (!condition.where.trimmed().isEmpty()) {
        sql += QStringLiteral(" WHERE ") + condition.where;
        params << condition.params;
    }
    int changed = 0;
    conn.transact([&] { changed = conn.execute(sql, params); });
    return changed;
}

// All eight columns are overwritten, so the caller must supply the prices it wants to keep as
// well.
int ChangePriceSingle(db::Connection& conn, const QString& goodsId,
                      const std::array<double, kGoodsPriceCount>& prices) {
    QStringList sets;
    QVariantList params;
    for (int i = 0; i < kGoodsPriceCount; ++i) {
        sets << GoodsPriceColumns()[i] + QStringLiteral(" = ?");
        params << prices[size_t(i)];
    }
    // The id belongs to the WHERE mark and so must follow the eight prices.
    params << goodsId;
    int changed = 0;
    conn.transact([&] {
        changed = conn.execute(QStringLiteral("UPDATE Goods SET %1 WHERE Id = ?")
                                   .arg(db::RaisingRowStamp(conn, QStringLiteral("Goods"),
                                                            sets.join(QStringLiteral(", ")))),
                               params);
    });
    return changed;
}

}  // namespace erp::master
