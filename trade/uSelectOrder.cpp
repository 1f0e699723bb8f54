/*
 * Turns the two-list picker into a choice of open order lines for a receipt or an issue. The
 * shared class adds the grid columns, builds the order query from the partner and the dates, and
 * keeps the chosen order number; the two concrete pickers differ in trade kind and titles alone.
 * PartnerId must be set before the dialog's set-up, since the first list is loaded there.
 */
#include "trade/uSelectOrder.h"

#include <QDateEdit>

#include "platform/db/SqlQuery.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade {

// The empty order number is only a placeholder: the base takes the SQL and the parameter's name,
// and the master row supplies the value. The base class is initialised before kind_, so the
// caption and kind are read before the move empties the argument.
TFrmSelectOrderBase::TFrmSelectOrderBase(Kind kind, QWidget* parent)
    : TFrmPickLinesBase(kind.caption, OpenOrderLinesStatement(kind.kind, QString()), parent),
      kind_(std::move(kind)) {
    DBGrid1->AddColumn(QStringLiteral("Billno"), kind_.billNoTitle, 110);
    DBGrid1->AddColumn(QStringLiteral("Dates"), QStringLiteral("订货日期"), 90);
    DBGrid1->AddColumn(QStringLiteral("Sums"), QStringLiteral("总金额"), 100);
    DBGrid1->AddColumn(QStringLiteral("GiveDate"), QStringLiteral("交货日期"), 90);
    DBGrid1->AddColumn(QStringLiteral("OriginalNo"), QStringLiteral("票号"), 100);
    DBGrid2->AddColumn(QStringLiteral("IsSelect"), QStringLiteral("选定"), 40);
    DBGrid2->AddColumn(QStringLiteral("GoodsId"), QStringLiteral("商品编码"), 90);
    DBGrid2->AddColumn(QStringLiteral("GoodsName"), QStringLiteral("商品名称"), 130);
    DBGrid2->AddColumn(QStringLiteral("Unit"), QStringLiteral("单位"), 45);
    DBGrid2->AddColumn(QStringLiteral("Model"), QStringLiteral("型号"), 70);
    DBGrid2->AddColumn(QStringLiteral("Standard"), QStringLiteral("规格"), 70);
    DBGrid2->AddColumn(QStringLiteral("Quantity"), QStringLiteral("订货数量"), 70);
    DBGrid2->AddColumn(QStringLiteral("NotQty"), kind_.notQtyTitle, 70);
    DBGrid2->AddColumn(QStringLiteral("Price"), QStringLiteral("单价"), 70);
    DBGrid2->AddColumn(QStringLiteral("Sums"), QStringLiteral("金额"), 80);
}

// Searching() is true only for a load started by the search button, so the first list and later
// searches can treat the partner differently.
TradeStatement TFrmSelectOrderBase::ListStatement() {
    // The orders that are not red-reversed and still have open lines in the
    // date range, of the partners whose code contains this partner's code;
    // each with the amount of its open lines. "查询" always applies the partner.
    return OpenOrdersStatement(kind_.kind, PartnerId.trimmed(), Date1->date(), Date2->date(),
                               Searching());
}

// An empty number is the sign for "nothing chosen", and it also results when OK is pressed on an
// empty list.
void TFrmSelectOrderBase::Chosen(db::SqlQuery* row) {
    OrderNo = row ? row->fieldByName(QStringLiteral("Billno")).asString().trimmed() : QString();
}

// The caption's leading space does not reach the finished window, because the base set-up trims
// the title.
TFrmSelectInOrder::TFrmSelectInOrder(QWidget* parent)
    : TFrmSelectOrderBase({TradeKind::Receipt, QStringLiteral(" 选择进货订单"),
                           QStringLiteral("单 号"), QStringLiteral("未进数量")},
                          parent) {
    setObjectName(QStringLiteral("FrmSelectInOrder"));
}

TFrmSelectOutOrder::TFrmSelectOutOrder(QWidget* parent)
    : TFrmSelectOrderBase({TradeKind::Issue, QStringLiteral(" 选择销售订单"),
                           QStringLiteral("单号"), QStringLiteral("未销数量")},
                          parent) {
    setObjectName(QStringLiteral("FrmSelectOutOrder"));
}

}  // namespace erp::trade
