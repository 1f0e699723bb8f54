#include "frame/core/ClosingTables.h"

namespace erp {

namespace {

ClosingTable closingEntry(const char* table, bool marks = true, bool guarded = true) {
    return {QString::fromLatin1(table), QStringLiteral("Dates"), marks, guarded};
}

}  // namespace

const QList<ClosingTable>& ClosingTables() {
    // Purchase and sales, stock, money, wages, assets and production
    // documents; the order, invoice and quotation tables are cleared by undo
    // but never marked; the invoices and the quotations, which post nothing,
    // may be dated in a closed month; the mix bill, a recipe, is neither
    // marked nor guarded.
    static const QList<ClosingTable> tables = {
        closingEntry("GoodsIn"),
        closingEntry("GoodsInT"),
        closingEntry("GoodsOut"),
        closingEntry("GoodsOutT"),
        closingEntry("GoodsInP", false, false),
        closingEntry("GoodsOutP", false, false),
        closingEntry("GoodsOtherIn"),
        closingEntry("GoodsOtherOut"),
        closingEntry("GoodsCheck"),
        closingEntry("GoodsMove"),
        closingEntry("GoodsPay"),
        closingEntry("GoodsGet"),
        closingEntry("GoodsFare"),
        closingEntry("GoodsIncome"),
        closingEntry("GoodsBank"),
        // Orders move no stock: the guard leaves them alone (their
        // prepayment guards its own money).
        closingEntry("GoodsInOrder", false, false),
        closingEntry("GoodsOutOrder", false, false),
        closingEntry("GoodsInbj", false, false),
        closingEntry("GoodsOutbj", false, false),
        closingEntry("SalaTable"),
        closingEntry("GoodsOutcome"),
        closingEntry("GoodsChgPrice"),
        closingEntry("GoodsComb"),
        closingEntry("GoodsMix", false, false),
        closingEntry("GoodsProdIn"),
        closingEntry("FixMat"),
        closingEntry("GoodsMatIn"),
        closingEntry("GoodsMatOut"),
        // Plans and tasks post nothing: they may be dated in a closed month.
        closingEntry("GoodsProdTask", true, false),
        closingEntry("GoodsProject", true, false),
        // Acceptances and cost allocations get no Confirms mark: the month
        // guard alone refuses them in a closed month.
        closingEntry("GoodsProdCheck", false),
        closingEntry("GoodsProdFare", false),
    };
    return tables;
}

const ClosingTable* FindClosingTable(const QString& table) {
    for (const ClosingTable& t : ClosingTables())
        if (t.table.compare(table, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

}  // namespace erp
