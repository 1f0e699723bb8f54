/*
 * Builds the select for the sales or purchase invoice statistics and returns it without running
 * it. The level decides between single lines ordered by date and sums per partner or per partner
 * and goods.
 */
#include "queries/core/InvoiceStatQuery.h"

namespace erp::queries {

QString PiaoStatView(bool sales) {
    return sales ? QStringLiteral("QueryOutPiaoDlt") : QStringLiteral("QueryInPiaoDlt");
}

QuerySelect PiaoStatSelect(bool sales, PiaoLevel level, const QueryCondition& where,
                           PiaoRows rows) {
    const QString partner = sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
    // Becomes part of the result column names, so sales give OutSum and purchases InSum.
    const QString side = sales ? QStringLiteral("Out") : QStringLiteral("In");
    QuerySelect s(PiaoStatView(sales));
    s.where(where);
    if (level == PiaoLevel::Lines) {
        // Indexed by the value of PiaoRows, so the order must follow that enum. The null entry
        // belongs to All, which the test below keeps from being read.
        static const char* const rowColumns[] = {nullptr, "Quantity", "BackQty", "PiaoQty"};
        if (rows != PiaoRows::All)
            s.where(where &&
                    QueryCondition::notEquals(QString::fromLatin1(rowColumns[int(rows)]), 0));
        s.orderBy({QStringLiteral("Dates")});
        return s;
    }
    QStringList group{partner, partner + QStringLiteral("Name")};
    if (level == PiaoLevel::PartnerGoods)
        group << QStringLiteral("GoodsId") << QStringLiteral("GoodsName") << QStringLiteral("Unit");
    s.columns(group);
    s.sumOf(QStringLiteral("Sums - BackSum"), side + QStringLiteral("Sum"));
    s.sumOf(QStringLiteral("PiaoSum"), side + QStringLiteral("PiaoSum"));
    // With Sums 100, BackSum 20 and PiaoSum 50, the three columns show 80, 50 and 30.
    s.sumOf(QStringLiteral("Sums - BackSum - PiaoSum"),
            QStringLiteral("Not") + side + QStringLiteral("PiaoSum"));
    if (level == PiaoLevel::PartnerGoods) {
        s.sumOf(QStringLiteral("Quantity - BackQty"), side + QStringLiteral("Qty"));
        s.sumOf(QStringLiteral("PiaoQty"), side + QStringLiteral("PiaoQty"));
        s.sumOf(QStringLiteral("Quantity - BackQty - PiaoQty"),
                QStringLiteral("Not") + side + QStringLiteral("PiaoQty"));
    }
    s.groupBy(group);
    s.orderBy(level == PiaoLevel::PartnerGoods ? QStringList{partner, QStringLiteral("GoodsId")}
                                               : QStringList{partner});
    return s;
}

}  // namespace erp::queries
