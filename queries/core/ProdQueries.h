#pragma once

// The production queries, headless: the statements of the material issue and
// return lists, the plan, task and material lists, the completion lists and
// their summaries, each over a view of the catalogue (schema/QueryCatalogue.h)
// with the window's condition.
//
// Contract:
// - A summary row's sums are the sums of the line rows of its group that pass
//   the same condition, so a drill-down (the condition plus the row's key,
//   ProdSummaryKey) lists lines adding up to the row. Nothing is rounded.
// - Line lists return every column of their view, in the window's order.
// - Every value reaches SQL as a bound parameter.

#include <QString>
#include <QStringList>

#include "frame/core/QueryCondition.h"
#include "frame/core/QuerySelect.h"

namespace erp::queries {

// Every column of `view` ("QueryMatOut", "QueryMatIn", "QueryProj",
// "QueryTaskProg", "QueryTaskMar", "QueryProdCheck") whose rows pass the
// condition, ordered by `order`.
QuerySelect ProdLines(const QString& view, const QueryCondition& condition,
                      const QString& order = QStringLiteral("Dates"));

enum class ProdSummary {
    IssueDept,     // QueryMatOut per Department: Quantity, sums, BackQty
    IssueGoods,    // QueryMatOut per goods: Quantity, sums, BackQty
    IssueTask,     // QueryMatOut per task (ProjNo): Quantity, Sums, BackQty
    PlanGoods,     // QueryProj per product: Quantity, BeQuantity, CheckQty
    TaskMaterial,  // QueryTaskMar per material: Quantity, BeQuantity, Sums (menu: UsedQty)
    CheckGoods,    // QueryProdCheck per product: ProdQty, BeQty
    CostGoods,     // QueryProdCheck per product: BeQty, Sums, FSum1-FSum4, TotalSum
};

// The view a summary reads.
QString ProdSummaryView(ProdSummary kind);
// The column a summary row hands to its line list (GoodsId, Department,
// ProjNo, ProcGoodsId).
QString ProdSummaryKey(ProdSummary kind);
// The key and descriptive columns, then the sums, grouped by those columns
// and ordered by the key. `menuRun`: the main menu's run, whose task material
// summary sums UsedQty as its third figure where a re-query sums Sums.
QuerySelect ProdSummarySelect(ProdSummary kind, const QueryCondition& condition,
                              bool menuRun = false);
// The sums a summary computes, by their column names.
QStringList ProdSummarySums(ProdSummary kind, bool menuRun = false);

// The task material against stock: every row of QueryTaskStock with GoodsId,
// GoodsName, Unit, Model, Standard, Quantity, Sums, BeQuantity, StockQty,
// ordered by GoodsId.
QuerySelect TaskStockSelect();

}  // namespace erp::queries
