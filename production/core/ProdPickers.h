#pragma once

// The statements of the production pickers: the task picker (tasks of a date
// range with their material lines), the plan-line and plan pickers of the
// task, and the issue picker of the return. Every value is a parameter; the
// windows hand them to their list queries, a test runs them as they are.
//
// Headless: Qt Core only.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariant>
#include <utility>

namespace erp::production {

struct ProdStatement {
    QString sql;
    QList<std::pair<QString, QVariant>> params;  // ":Name" parameters
};

// What the user narrowed a picker list by (empty texts: not narrowed).
struct PickerFilter {
    QDate from{};
    QDate to{};
    QString department{};   // equal to
    QString product{};      // the product box's text: equal to the product code ...
    QString productHint{};  // ... or to the code the lookup put into its hint
    QString callerTable{};  // task picker: "GoodsProdCheck" lists tasks not fully accepted
};

// The task list of TFrmSelectTaskBill, newest number first: BillNo,
// OriginalNo, Dates, Department, ProcGoodsId, ProdQty, BatchNo, EndDate,
// CheckQty and the product's Name, Unit, Standard, Model.
ProdStatement TaskListStatement(const PickerFilter& filter);
// The material lines of one task (":BillNo"), unticked: IsSelect, GoodsId,
// GoodsName, Unit, Standard, Model, Unit1, QtyRate, Factory, Barcode,
// Quantity, BeQuantity, UsedQty.
QString TaskLinesSql();

// The plan lines of TFrmSelectProjGoodsBill (plans dated in the range),
// newest number first: BillNo, OriginalNo, Dates, Department, Clerk, Remarks,
// GoodsId, Quantity, BeQuantity, Name.
ProdStatement PlanLineListStatement(const PickerFilter& filter);
// The plans of TFrmSelectProjBill: BillNo, OriginalNo, Dates, Department.
ProdStatement PlanListStatement(const PickerFilter& filter);

// The issues of TFrmSelectMatOutBill: BillNo, OriginalNo, Dates, Department,
// BNo, ProjNo, Clerk, ClerkName, ProcGoodsId, ProcGoodsName.
ProdStatement IssueListStatement(const PickerFilter& filter);
// The lines of one issue (":BillNo"), unticked, with what has not come back:
// IsSelect, GoodsId, GoodsName, Unit, Standard, Model, Unit1, QtyRate,
// Factory, Quantity, BackQty, NotQty, Price.
QString IssueLinesSql();

// The acceptances of TFrmSelectProdCheckBill dated in the range: BillNo,
// OriginalNo, Dates, Department, ProcGoodsId, ProdQty, BatchNo and the
// product's Name; newest number first, or oldest first when narrowed by a
// department.
ProdStatement AcceptanceListStatement(const PickerFilter& filter);

}  // namespace erp::production
