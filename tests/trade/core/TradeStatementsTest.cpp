// The statements the trade windows open: every document kind's list, lines
// and print row open on the sample account set on both engines, and the print
// lines take the goods code column once.
#include <gtest/gtest.h>

#include <optional>

#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/StatementCases.h"
#include "trade/core/InvoicePosting.h"
#include "trade/core/ReturnPosting.h"
#include "trade/core/TradeStatements.h"

namespace erp::trade_core_test {
namespace {

using namespace erp::trade;
using test::OpenStatementRows;

class TradeStatementsTest : public test::SampleRowsTest {};

TEST_P(TradeStatementsTest, EveryDocumentStatementOpens) {
    const QString in = ReturnNames::Of(ReturnKind::Purchase).sourceColumn;
    const QString out = ReturnNames::Of(ReturnKind::Sales).sourceColumn;
    // As the windows open them: the print columns and whether the default
    // layout's columns come along; an invoice prints through its own row.
    const struct {
        const char* master;
        const char* detail;
        bool sales, storage;
        std::optional<TradePrintColumns> print;
        bool layoutColumns;
    } docs[] = {
        {"GoodsIn", "DetailGsIn", false, true, BillInPrintColumns(), false},
        {"GoodsOut", "DetailGsO", true, true, BillOutPrintColumns(), true},
        {"GoodsInOrder", "DetailInOrder", false, true, OrderPrintColumns(false, true), true},
        {"GoodsOutOrder", "DetailOutOrder", true, true, OrderPrintColumns(true, true), true},
        {"GoodsInbj", "DetailInbj", false, false, OrderPrintColumns(false, false), true},
        {"GoodsOutbj", "DetailOutbj", true, false, OrderPrintColumns(true, false), true},
        {"GoodsInT", "DetailGsInT", false, true, ReturnPrintColumns(false, in), true},
        {"GoodsOutT", "DetailGsOutT", true, true, ReturnPrintColumns(true, out), true},
        {"GoodsInP", "DetailGsInP", false, false, std::nullopt, false},
        {"GoodsOutP", "DetailGsOP", true, false, std::nullopt, false},
    };
    db::Connection& c = conn();
    for (const auto& d : docs) {
        SCOPED_TRACE(d.master);
        const QString master = QLatin1String(d.master), detail = QLatin1String(d.detail);
        const QString partner = d.sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
        for (const bool month : {true, false})
            for (const bool leftOut : {false, true})
                EXPECT_EQ(OpenStatementRows(c, TradeMasterListSql(master, month, leftOut),
                                            {{QStringLiteral("DateFrom"), "2026-03-01"},
                                             {QStringLiteral("DateTo"), "2026-03-31"},
                                             {QStringLiteral("LeftOut"), "L%"}}),
                          0);
        for (const bool hot : {false, true})
            EXPECT_EQ(OpenStatementRows(c, TradeLinesSql(detail, d.storage, hot)), 0);
        EXPECT_EQ(OpenStatementRows(c, TradeInvoiceLinesSql(detail)), 0);
        const QString print = d.print ? TradeMasterPrintSql(*d.print, master, detail, partner,
                                                            d.storage, d.layoutColumns)
                                      : InvoicePrintSql(d.sales, master, detail, partner);
        EXPECT_EQ(OpenStatementRows(c, print), 0);
    }
    EXPECT_EQ(
        OpenStatementRows(c, PartnerRowSql(),
                          {{QStringLiteral("Text"), "华东"}, {QStringLiteral("Code"), "C001"}}),
        1);
}

TEST(TradeStatements, PrintLinesTakeTheGoodsCodeOnce) {
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"SELECT BillNo, Quantity FROM Queryindlt WHERE BillNo = :BillNo",
         "SELECT BillNo, Quantity, GoodsId AS \"商品编号\" FROM Queryindlt WHERE BillNo = :BillNo"},
        // the user's layout already prints it under that title
        {"SELECT Code AS \"商品编号\" FROM Queryindlt",
         "SELECT Code AS \"商品编号\" FROM Queryindlt"},
        // only the columns count, not a title further on
        {"SELECT a FROM v WHERE b = '\"商品编号\"'",
         "SELECT a, GoodsId AS \"商品编号\" FROM v WHERE b = '\"商品编号\"'"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(WithGoodsCodeColumn(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected))
            << c.sql;
}

ERP_ON_BOTH_ENGINES(TradeStatementsTest);

}  // namespace
}  // namespace erp::trade_core_test
