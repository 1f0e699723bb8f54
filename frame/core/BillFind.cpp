/*
 * Builds the SELECT texts of three kinds of document list and fills the caller's parameter map,
 * without running anything. Each statement grows in one order: columns and joins, the date
 * condition, the typed conditions, the operator condition, grouping where lines are joined, and
 * the descending number. The date condition opens the WHERE clause, so the later pieces can each
 * start with AND. A condition and its map entry are added together, so apart from the two dates no
 * placeholder is left without a value. The shared pieces rely on the master table having the alias
 * m.
 */
#include "frame/core/BillFind.h"

#include "platform/db/Dialect.h"
#include "schema/Schema.h"

namespace erp {
namespace {

// "%text%" matching the typed text literally.
QString containing(const QString& text) {
    // The escaping counts only together with the ESCAPE '\' clause, so each LIKE on such a value
    // must carry it.
    return QStringLiteral("%") + db::Dialect::escapeLike(text) + QStringLiteral("%");
}

QString operatorRule(const BillFindFilter& filter, QVariantMap& params) {
    return BillFindOperatorRule(filter.ownOperator, params);
}

}  // namespace

QString BillFindOperatorRule(const std::optional<QString>& ownOperator, QVariantMap& params) {
    // Only an absent value lifts the rule. A present but empty operator still adds the condition
    // and compares with the empty text.
    if (!ownOperator) return {};
    params.insert(QStringLiteral("Operator"), *ownOperator);
    return QStringLiteral(" AND m.Operator = :Operator");
}

QString GoodsBillFindSql(const db::Dialect& d, const QString& masterTable,
                         const QString& detailTable, const QString& partnerColumn,
                         const QString& partnerTable, bool sales, const BillFindFilter& filter,
                         QVariantMap& params) {
    // Stays empty for a kind without a partner; the code condition further down tests this. A
    // partner table needs a partner column too, because the join ends with that name.
    const QString partner = partnerColumn.isEmpty() ? QString() : d.identifier(partnerColumn);
    QString sql = QStringLiteral("SELECT m.BillNo AS BillNo, m.Dates AS Dates, ");
    sql += partnerTable.isEmpty() ? QStringLiteral("'' AS Name")
                                  : QStringLiteral("MAX(p.Name) AS Name");
    // The cost revaluation and the stocktaking carry no ticket number: their
    // list shows it empty and the number matches the document number alone.
    const schema::Table* master = schema::Schema::accountSet().findTable(masterTable);
    // A table the schema does not know counts as having the column, so only a known table without
    // OriginalNo takes the '' branch.
    const bool ticketed = !master || master->column(QStringLiteral("OriginalNo"));
    // The inner join to the lines leaves out a document that has none, and it repeats the master
    // row for each line, hence the sum and the grouping below.
    sql += QStringLiteral(", SUM(d.Sums) AS Sums, ") +
           (ticketed ? QStringLiteral("m.OriginalNo") : QStringLiteral("''")) +
           QStringLiteral(" AS OriginalNo, m.CheckStr AS CheckStr FROM ") +
           d.identifier(masterTable) + QStringLiteral(" m JOIN ") + d.identifier(detailTable) +
           QStringLiteral(" d ON d.BillNo = m.BillNo");
    // A left join keeps documents whose partner is empty or has no row in the partner table; their
    // Name is then NULL.
    if (!partnerTable.isEmpty())
        sql += QStringLiteral(" LEFT JOIN ") + d.identifier(partnerTable) +
               QStringLiteral(" p ON p.Id = m.") + partner;
    sql += QStringLiteral(" WHERE m.Dates BETWEEN :DateFrom AND :DateTo");
    if (sales) sql += QStringLiteral(" AND m.BillNo NOT LIKE 'L%'");
    if (!filter.first) {
        if (!filter.number.isEmpty()) {
            // Both tests share the one parameter :No, so a single map entry serves them.
            sql += ticketed ? QStringLiteral(
                                  " AND (m.BillNo LIKE :No ESCAPE '\\' OR "
                                  "m.OriginalNo LIKE :No ESCAPE '\\')")
                            : QStringLiteral(" AND m.BillNo LIKE :No ESCAPE '\\'");
            params.insert(QStringLiteral("No"), containing(filter.number));
        }
        if (!filter.goodsText.isEmpty()) {
            // Goods match on the whole code, unlike the number. The condition is on the lines, so
            // one line with the goods is enough to list its document.
            sql += QStringLiteral(" AND (d.GoodsId = :GoodsText OR d.GoodsId = :GoodsCode)");
            params.insert(QStringLiteral("GoodsText"), filter.goodsText);
            params.insert(QStringLiteral("GoodsCode"), filter.goodsCode);
        }
        if (!partner.isEmpty() && filter.partnerShown) {
            // The text is matched against the partner code (an empty edit
            // matches every document with a partner).
            sql += QStringLiteral(" AND (m.") + partner + QStringLiteral(" = :ObjCode OR m.") +
                   partner + QStringLiteral(" LIKE :ObjText ESCAPE '\\')");
            params.insert(QStringLiteral("ObjCode"), filter.partnerCode);
            // An empty text becomes "%%", which matches any code but not NULL.
            params.insert(QStringLiteral("ObjText"), containing(filter.partnerText));
        }
    }
    // Outside the block above, so the dialog's first list is held to the operator as well.
    sql += operatorRule(filter, params);
    // Every plain m column of the SELECT must be grouped. Without a ticket number that column is
    // the constant '', and naming m.OriginalNo here would fail on a table that lacks it.
    sql += ticketed ? QStringLiteral(" GROUP BY m.BillNo, m.Dates, m.OriginalNo, m.CheckStr")
                    : QStringLiteral(" GROUP BY m.BillNo, m.Dates, m.CheckStr");
    sql += QStringLiteral(" ORDER BY m.BillNo DESC");
    return sql;
}

// One row per voucher straight from the master table, so there is no sum and no grouping. The
// goods, department and partnerShown fields of the filter are not read here.
QString FundBillFindSql(const db::Dialect& d, const QString& masterTable,
                        const QString& partnerColumn, const QString& partnerTable,
                        const QString& amountColumn, const QStringList& excludedPayTypes,
                        const BillFindFilter& filter, QVariantMap& params) {
    const QString partner = d.identifier(partnerColumn);
    QString sql =
        QStringLiteral("SELECT m.FundBillNo AS FundBillNo, m.Dates AS Dates, p.Name AS Name, m.") +
        d.identifier(amountColumn) +
        QStringLiteral(
            " AS Amount, m.OriginalNo AS OriginalNo, m.CheckStr AS CheckStr, "
            "m.Remarks AS Remarks FROM ") +
        d.identifier(masterTable) + QStringLiteral(" m LEFT JOIN ") + d.identifier(partnerTable) +
        QStringLiteral(" p ON p.Id = m.") + partner +
        QStringLiteral(" WHERE m.Dates BETWEEN :DateFrom AND :DateTo");
    if (!filter.first) {
        if (!filter.number.isEmpty()) {
            // The voucher number matches on a part, the ticket number only as a whole, hence two
            // parameters. Typing "004" finds a voucher numbered "JH261214004", but by ticket only
            // one that is exactly "004".
            sql += QStringLiteral(
                " AND (m.FundBillNo LIKE :No ESCAPE '\\' OR m.OriginalNo = :NoText)");
            params.insert(QStringLiteral("No"), containing(filter.number));
            params.insert(QStringLiteral("NoText"), filter.number);
        }
        // An empty text adds no condition here, so vouchers without a partner stay listed, unlike
        // in the goods list.
        if (!filter.partnerText.isEmpty()) {
            sql += QStringLiteral(" AND (m.") + partner + QStringLiteral(" = :ObjCode OR m.") +
                   partner + QStringLiteral(" LIKE :ObjText ESCAPE '\\')");
            params.insert(QStringLiteral("ObjCode"), filter.partnerCode);
            params.insert(QStringLiteral("ObjText"), containing(filter.partnerText));
        }
    }
    sql += operatorRule(filter, params);
    // Each type gets its own parameter: two types give :Excluded0 and :Excluded1. The IS NULL test
    // is needed because NULL <> 'x' is not true in SQL and would drop vouchers without a PayType.
    // This holds for the first list too.
    for (int i = 0; i < excludedPayTypes.size(); ++i) {
        const QString name = QStringLiteral("Excluded%1").arg(i);
        sql +=
            QStringLiteral(" AND (m.PayType IS NULL OR m.PayType <> :") + name + QLatin1Char(')');
        params.insert(name, excludedPayTypes[i]);
    }
    sql += QStringLiteral(" ORDER BY m.FundBillNo DESC");
    return sql;
}

QString ProdBillFindSql(const db::Dialect& d, const QString& masterTable,
                        const QString& detailTable, bool productKind, const BillFindFilter& filter,
                        QVariantMap& params) {
    QString sql;
    // With productKind the goods and quantity stand in the master row, so the lines are not joined
    // and detailTable is not used. Otherwise the quantity is summed over the lines, and MAX keeps
    // the clerk's name out of the grouping.
    if (productKind)
        sql = QStringLiteral(
                  "SELECT m.BillNo AS BillNo, m.Dates AS Dates, g.Name AS GoodsName, m.ProdQty AS "
                  "Quantity, "
                  "m.Department AS Department, o.Name AS ClerkName, m.OriginalNo AS OriginalNo, "
                  "m.CheckStr AS CheckStr FROM ") +
              d.identifier(masterTable) +
              QStringLiteral(
                  " m LEFT JOIN Goods g ON g.Id = m.ProcGoodsId LEFT JOIN Operationer o ON o.Id = "
                  "m.Clerk");
    else
        sql =
            QStringLiteral(
                "SELECT m.BillNo AS BillNo, m.Dates AS Dates, '' AS GoodsName, SUM(d.Quantity) AS "
                "Quantity, "
                "m.Department AS Department, MAX(o.Name) AS ClerkName, m.OriginalNo AS OriginalNo, "
                "m.CheckStr AS CheckStr FROM ") +
            d.identifier(masterTable) + QStringLiteral(" m JOIN ") + d.identifier(detailTable) +
            QStringLiteral(" d ON d.BillNo = m.BillNo LEFT JOIN Operationer o ON o.Id = m.Clerk");
    sql += QStringLiteral(" WHERE m.Dates BETWEEN :DateFrom AND :DateTo");
    if (!filter.first) {
        if (!filter.number.isEmpty()) {
            sql += QStringLiteral(
                " AND (m.BillNo LIKE :No ESCAPE '\\' OR m.OriginalNo LIKE :No ESCAPE '\\')");
            params.insert(QStringLiteral("No"), containing(filter.number));
        }
        if (!filter.department.isEmpty()) {
            sql += QStringLiteral(" AND m.Department = :Dept");
            params.insert(QStringLiteral("Dept"), filter.department);
        }
        // The partner fields of the filter carry the clerk here: the typed text is compared with
        // the whole name, the kept code with m.Clerk.
        if (!filter.partnerText.isEmpty()) {
            sql += QStringLiteral(" AND (o.Name = :ClerkText OR m.Clerk = :ClerkCode)");
            params.insert(QStringLiteral("ClerkText"), filter.partnerText);
            params.insert(QStringLiteral("ClerkCode"), filter.partnerCode);
        }
        // The column follows the join chosen above, since alias d exists only without productKind.
        // The parameter names are the same either way.
        if (!filter.goodsText.isEmpty() && filter.goodsShown) {
            sql += productKind
                       ? QStringLiteral(
                             " AND (m.ProcGoodsId = :GoodsText OR m.ProcGoodsId = :GoodsCode)")
                       : QStringLiteral(" AND (d.GoodsId = :GoodsText OR d.GoodsId = :GoodsCode)");
            params.insert(QStringLiteral("GoodsText"), filter.goodsText);
            params.insert(QStringLiteral("GoodsCode"), filter.goodsCode);
        }
    }
    sql += operatorRule(filter, params);
    // Only the form that joins the lines has sums, so only it is grouped.
    if (!productKind)
        sql +=
            QStringLiteral(" GROUP BY m.BillNo, m.Dates, m.Department, m.OriginalNo, m.CheckStr");
    sql += QStringLiteral(" ORDER BY m.BillNo DESC");
    return sql;
}

}  // namespace erp
