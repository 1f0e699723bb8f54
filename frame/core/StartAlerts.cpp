/*
 * Builds, without running it, the SELECT behind one start-up alert list. Two codes compare stock
 * with a limit, one finds sales still owed, and any other code falls through to the order branch
 * at the end. Each branch gives its computed columns fixed output names, so lists of the same sort
 * share one set of columns.
 */
#include "frame/core/StartAlerts.h"

#include <QStringList>

#include "frame/core/QueryCondition.h"

namespace erp {

QuerySelect AlertSelect(const QString& code, const QDate& today) {
    const QStringList stockColumns = {QStringLiteral("GoodsId"),  QStringLiteral("GoodsName"),
                                      QStringLiteral("Unit"),     QStringLiteral("Model"),
                                      QStringLiteral("Standard"), QStringLiteral("StorageName")};
    const QString quantity = QStringLiteral("Quantity"), ordIn = QStringLiteral("OrdInQty"),
                  ordOut = QStringLiteral("OrdOutQty");
    if (code == QLatin1String("QryStkAlert1") || code == QLatin1String("QryStkAlert2")) {
        const bool above = code == QLatin1String("QryStkAlert1");
        const QString limit = above ? QStringLiteral("MaxQuantity") : QStringLiteral("MinQuantity");
        QuerySelect s(QStringLiteral("QueryStock"));
        s.columns(stockColumns + QStringList{limit})
            .computed(QStringLiteral("{Quantity}"), QStringLiteral("StockQty"))
            .computed(QStringLiteral("COALESCE({OrdInQty}, 0)"), QStringLiteral("OrdInqty"))
            .computed(QStringLiteral("COALESCE({OrdOutQty}, 0)"), QStringLiteral("OrdOutqty"));
        // Stock plus incoming orders, less outgoing orders, is set against the maximum. With 80 in
        // stock, 30 coming, 10 going and a maximum of 90, OverQty is 80 - 90 + 30 - 10 = 10. The
        // filter takes the added columns first and the subtracted ones second, so the two must be
        // changed together.
        if (above) {
            s.computed(QStringLiteral("{Quantity} - COALESCE({MaxQuantity}, 0) + "
                                      "COALESCE({OrdInQty}, 0) - COALESCE({OrdOutQty}, 0)"),
                       QStringLiteral("OverQty"))
                .where(QueryCondition::balanceAbove({quantity, ordIn}, {limit, ordOut}, 0));
        } else {
            // The signs are turned round, so OverQty is the shortfall: a minimum of 50 with 30 in
            // stock, 5 coming and 10 going gives 50 - 30 - 5 + 10 = 25.
            s.computed(QStringLiteral("COALESCE({MinQuantity}, 0) - {Quantity} - "
                                      "COALESCE({OrdInQty}, 0) + COALESCE({OrdOutQty}, 0)"),
                       QStringLiteral("OverQty"))
                .where(QueryCondition::balanceAbove({limit, ordOut}, {quantity, ordIn}, 0));
        }
        return s;
    }
    if (code == QLatin1String("QryGetLimitNot")) {
        // Sold before today and not paid in full (a discount counts as paid
        // in the open amount, not here).
        QuerySelect s(QStringLiteral("QueryGetNot"));
        // The output TotalSum is already less BackSum and hides the raw column of that name. For
        // 100 with BackSum 20 and PaySum 30 the row shows 80, 30 and 50.
        s.columns({QStringLiteral("BillNo"), QStringLiteral("Dates"), QStringLiteral("Name")})
            .computed(QStringLiteral("COALESCE({TotalSum}, 0) - COALESCE({BackSum}, 0)"),
                      QStringLiteral("TotalSum"))
            .computed(QStringLiteral("COALESCE({PaySum}, 0)"), QStringLiteral("PaySum"))
            .computed(QStringLiteral("COALESCE({TotalSum}, 0) - COALESCE({BackSum}, 0) - "
                                     "COALESCE({PaySum}, 0)"),
                      QStringLiteral("NotPaySum"))
            .where(QueryCondition::balanceAbove(
                       {QStringLiteral("TotalSum")},
                       {QStringLiteral("BackSum"), QStringLiteral("PaySum")}, 0) &&
                   QueryCondition::dateRange(QStringLiteral("Dates"), QDate(), today.addDays(-1)));
        return s;
    }
    // Any code not matched above arrives here, and all but QryOrderInLimit read the sales orders.
    const bool in = code == QLatin1String("QryOrderInLimit");
    QuerySelect s(in ? QStringLiteral("QueryInOrder") : QStringLiteral("QueryOutOrder"));
    const QString partner = in ? QStringLiteral("Supplier") : QStringLiteral("Client");
    const QString partnerName = in ? QStringLiteral("SupplierName") : QStringLiteral("ClientName");
    // One row per order. Columns outside the grouping go through MIN, and the supplier appears
    // under the name Client. The conditions act on lines before grouping, so Sums adds only late
    // lines with Quantity above BeQuantity: of two late lines of 100 and 40, the first fully
    // covered, the row shows 40.
    s.columns({QStringLiteral("Dates"), QStringLiteral("BillNo")})
        .computed(QStringLiteral("MIN({%1})").arg(partner), QStringLiteral("Client"))
        .computed(QStringLiteral("MIN({%1})").arg(partnerName), QStringLiteral("ClientName"))
        .computed(QStringLiteral("MIN({GiveDate})"), QStringLiteral("GiveDate"))
        .computed(QStringLiteral("MIN({GivePlace})"), QStringLiteral("GivePlace"))
        .computed(QStringLiteral("MIN({OriginalNo})"), QStringLiteral("OriginalNo"))
        .sum(QStringLiteral("Sums"))
        .where(
            QueryCondition::dateRange(QStringLiteral("GiveDate"), QDate(), today.addDays(-1)) &&
            QueryCondition::columnAbove(QStringLiteral("Quantity"), QStringLiteral("BeQuantity")))
        .groupBy({QStringLiteral("Dates"), QStringLiteral("BillNo")})
        .orderBy({QStringLiteral("Dates"), QStringLiteral("BillNo")});
    return s;
}

}  // namespace erp
