/*
 * Builds the statements of the production windows from one table of definitions: pqDef gives each
 * summary its view, its key, its grouping columns and its sums as text, and the public functions
 * split that text into lists. ProdSummarySelect puts the parts together into one grouped select,
 * while ProdSummaryView, ProdSummaryKey and ProdSummarySums read the same entry, so a drill-down
 * or a totals row agrees with the statement. Nothing here runs SQL; the caller gets a QuerySelect.
 */
#include "queries/core/ProdQueries.h"

namespace erp::queries {

namespace {

QStringList pqWords(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

struct PqSummaryDef {
    const char* view;
    const char* key;
    // Used both as the leading columns and as the GROUP BY list, so a column added here also
    // splits the rows more finely wherever its value differs within a key.
    const char* groups;  // the key first
    // The sums: "Column" or "Column:alias".
    const char* sums;
};

PqSummaryDef pqDef(ProdSummary kind) {
    switch (kind) {
        case ProdSummary::IssueDept:
            return {"QueryMatOut", "Department", "Department", "Quantity Sums:sums BackQty"};
        case ProdSummary::IssueGoods:
            return {"QueryMatOut", "GoodsId", "GoodsId GoodsName Unit Standard Model",
                    "Quantity Sums:sums BackQty"};
        case ProdSummary::IssueTask:
            return {"QueryMatOut", "ProjNo", "ProjNo", "Quantity Sums BackQty"};
        case ProdSummary::PlanGoods:
            return {"QueryProj", "GoodsId", "GoodsId GoodsName Unit Standard Model",
                    "Quantity BeQuantity CheckQty"};
        case ProdSummary::TaskMaterial:
            return {"QueryTaskMar", "GoodsId", "GoodsId GoodsName Standard Model Unit",
                    "Quantity BeQuantity Sums"};
        case ProdSummary::CheckGoods:
            return {"QueryProdCheck", "ProcGoodsId", "ProcGoodsId GoodsName Unit Model Standard",
                    "ProdQty BeQty"};
        case ProdSummary::CostGoods:
            return {"QueryProdCheck", "ProcGoodsId", "ProcGoodsId GoodsName Unit Model Standard",
                    "BeQty Sums FSum1 FSum2 FSum3 FSum4 TotalSum"};
    }
    // A value outside the enum gets null pointers, which turn into an empty view, key and lists.
    return {};
}

// The sums of `kind`; the task material summary of the menu's run sums the
// used quantity in place of the amount.
QStringList pqSums(ProdSummary kind, bool menuRun) {
    QStringList sums = pqWords(pqDef(kind).sums);
    // The replacement takes the place of "Sums", giving "Quantity BeQuantity UsedQty", so the
    // third figure stays third. The entry in pqDef must therefore keep a plain "Sums" without an
    // alias.
    if (menuRun && kind == ProdSummary::TaskMaterial)
        sums.replace(sums.indexOf(QStringLiteral("Sums")), QStringLiteral("UsedQty"));
    return sums;
}

}  // namespace

QuerySelect ProdLines(const QString& view, const QueryCondition& condition, const QString& order) {
    QuerySelect s(view);
    s.where(condition).orderBy({order});
    return s;
}

QString ProdSummaryView(ProdSummary kind) {
    return QString::fromLatin1(pqDef(kind).view);
}

QString ProdSummaryKey(ProdSummary kind) {
    return QString::fromLatin1(pqDef(kind).key);
}

QStringList ProdSummarySums(ProdSummary kind, bool menuRun) {
    QStringList out;
    // Section -1 is the last part: "Sums:sums" gives "sums", and "BackQty", having no colon, gives
    // itself.
    for (const QString& s : pqSums(kind, menuRun)) out << s.section(QLatin1Char(':'), -1);
    return out;
}

QuerySelect ProdSummarySelect(ProdSummary kind, const QueryCondition& condition, bool menuRun) {
    const PqSummaryDef def = pqDef(kind);
    const QStringList groups = pqWords(def.groups);
    QuerySelect s(QString::fromLatin1(def.view));
    s.columns(groups);
    for (const QString& sum : pqSums(kind, menuRun)) {
        const QString column = sum.section(QLatin1Char(':'), 0, 0);
        s.sum(column,
              sum.contains(QLatin1Char(':')) ? sum.section(QLatin1Char(':'), 1) : QString());
    }
    s.where(condition).groupBy(groups).orderBy({QString::fromLatin1(def.key)});
    return s;
}

QuerySelect TaskStockSelect() {
    QuerySelect s(QStringLiteral("QueryTaskStock"));
    s.columns(pqWords("GoodsId GoodsName Unit Model Standard Quantity Sums BeQuantity StockQty"))
        .orderBy({QStringLiteral("GoodsId")});
    return s;
}

}  // namespace erp::queries
