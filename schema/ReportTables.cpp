// The report template list: one row per printable layout of a report class.

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

// Declares the table and queues its first rows on the same Schema, without touching a database. A
// new account set gets all the rows from Schema::create; an older one gets, during
// Schema::upgrade, the rows whose key it lacks. A layout the firm renamed therefore keeps its new
// name, while a seeded one it deleted comes back at the next upgrade.
void addReportTables(Schema& s) {
    // The table has neither a primary key nor a unique index, so seedKeyed is what lets
    // writeMissingSeeds tell rows apart; without it an upgrade would skip these seeds. Class and
    // code together are the key: GoodsIn with GoodsIn1 is found and left alone, whatever its
    // ReportName or OrderId.
    s.table(QStringLiteral("Reportbill"))
        .text(QStringLiteral("ReportClass"), 30, true)
        .integer(QStringLiteral("OrderId"), false, QStringLiteral("0"))
        .text(QStringLiteral("ReportCode"), 40, true)
        .text(QStringLiteral("ReportName"), 60)
        .index({QStringLiteral("ReportClass"), QStringLiteral("OrderId")})
        .seedKeyed({QStringLiteral("ReportClass"), QStringLiteral("ReportCode")});
    // The installed layouts of the document kinds built so far: the first
    // template of each class starts as a copy of the class's default file.
    s.seed(QStringLiteral("Reportbill"),
           {QStringLiteral("ReportClass"), QStringLiteral("OrderId"), QStringLiteral("ReportCode"),
            QStringLiteral("ReportName")})
        .rows = {
        {QStringLiteral("GoodsIn"), 1, QStringLiteral("GoodsIn1"), QStringLiteral("进货单")},
        {QStringLiteral("GoodsOut"), 1, QStringLiteral("GoodsOut1"), QStringLiteral("销售单")},
        {QStringLiteral("GoodsInOrder"), 1, QStringLiteral("GoodsInOrder1"),
         QStringLiteral("采购订单")},
        {QStringLiteral("GoodsOutOrder"), 1, QStringLiteral("GoodsOutOrder1"),
         QStringLiteral("销售订单")},
        {QStringLiteral("GoodsInbj"), 1, QStringLiteral("GoodsInbj1"),
         QStringLiteral("采购报价单")},
        {QStringLiteral("GoodsOutbj"), 1, QStringLiteral("GoodsOutbj1"),
         QStringLiteral("销售报价单")},
        {QStringLiteral("GoodsInT1"), 1, QStringLiteral("GoodsInT11"),
         QStringLiteral("进货退货单(退款)")},
        {QStringLiteral("GoodsInT2"), 1, QStringLiteral("GoodsInT21"),
         QStringLiteral("进货退货单(冲应付)")},
        {QStringLiteral("GoodsOutT1"), 1, QStringLiteral("GoodsOutT11"),
         QStringLiteral("销售退货单(退款)")},
        {QStringLiteral("GoodsOutT2"), 1, QStringLiteral("GoodsOutT21"),
         QStringLiteral("销售退货单(冲应收)")},
        {QStringLiteral("GoodsInp"), 1, QStringLiteral("GoodsInp1"), QStringLiteral("进货发票")},
        {QStringLiteral("GoodsOutP"), 1, QStringLiteral("GoodsOutP1"), QStringLiteral("销售发票")},
    };
}

}  // namespace erp::schema
