// The statements the money windows open: the browse ranges, every voucher's
// print rows, the query window's lists and the fixed-asset search open on the
// sample account set on both engines; the work tables' views on the window's
// own in-memory database.
#include <gtest/gtest.h>

#include <QDate>

#include "frame/core/BillBaseData.h"
#include "frame/core/QueryCondition.h"
#include "funds/core/FundGetPay.h"
#include "funds/core/FundItems.h"
#include "funds/core/FundStatements.h"
#include "schema/Schema.h"
#include "schema/SchemaColumns.h"
#include "tests/support/DbFixture.h"
#include "tests/support/StatementCases.h"

namespace erp::funds_core_test {
namespace {

using namespace erp::funds;
using test::OpenStatementRows;

class FundStatementsTest : public test::SampleRowsTest {};

TEST_P(FundStatementsTest, EveryWindowStatementOpens) {
    db::Connection& c = conn();
    const db::Dialect& d = c.dialect();
    const QVariantMap month{{QStringLiteral("DateFrom"), "2026-03-01"},
                            {QStringLiteral("DateTo"), "2026-03-31"}};
    const auto browse = [&](const char* table, const QString& condition) {
        return QStringLiteral("SELECT FundBillNo FROM %1 WHERE ").arg(QLatin1String(table)) +
               condition;
    };
    for (const char* table : {"GoodsGet", "GoodsPay", "GoodsFare", "GoodsIncome", "GoodsOutcome"})
        EXPECT_EQ(OpenStatementRows(c, browse(table, FundMonthBrowseCondition()), month), 0)
            << table;
    EXPECT_EQ(OpenStatementRows(c, browse("FixMat", DepreciationBrowseCondition())), 0);

    for (const bool pay : {false, true})
        for (const bool prepay : {false, true})
            EXPECT_EQ(OpenStatementRows(c, GetPayPrintSql(pay, prepay)), 0) << pay << prepay;
    for (const FundItemKind kind :
         {FundItemKind::Fare, FundItemKind::Income, FundItemKind::Outcome}) {
        EXPECT_EQ(OpenStatementRows(c, FundItemPrintSql(FundItemNames::Of(kind))), 0);
        EXPECT_EQ(OpenStatementRows(c, FundItemPrintLinesSql(FundItemNames::Of(kind))), 0);
    }
    EXPECT_EQ(OpenStatementRows(c, DepreciationPrintSql()), 0);

    // The query window's kinds: master, lines, party column and its name.
    const struct {
        const char *master, *detail, *party, *partyName;
    } kinds[] = {{"GoodsGet", "DetailGet", "Client", "ClientName"},
                 {"GoodsPay", "DetailPay", "Supplier", "SupplierName"},
                 {"GoodsFare", "DetailFare", "Client", "ClientName"},
                 {"GoodsIncome", "DetailIncome", "Client", "ClientName"},
                 {"GoodsOutcome", "DetailOutcome", "Client", "ClientName"}};
    const QueryCondition march =
        QueryCondition::dateRange(QStringLiteral("Dates"), QDate(2026, 3, 1), QDate(2026, 3, 31));
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.master);
        const auto list = [&](const QString& where) {
            return FundVoucherListSql(d, false, QLatin1String(k.master), QLatin1String(k.partyName),
                                      QLatin1String(k.party), where);
        };
        EXPECT_EQ(OpenStatementRows(c, list(QString())), 0);
        EXPECT_EQ(OpenStatementRows(c, list(march.sql(d)), {}, march.values()), 0);
        EXPECT_EQ(OpenStatementRows(c, FundVoucherLinesSql(d, QLatin1String(k.detail))), 0);
    }
    EXPECT_EQ(OpenStatementRows(
                  c, FundVoucherListSql(d, true, QString(), QString(), QString(), march.sql(d)), {},
                  march.values()),
              0);

    c.execute(QStringLiteral("INSERT INTO FirstFixMat (Id, Name) VALUES ('F01', '车床')"));
    EXPECT_EQ(OpenStatementRows(c, FixMatFindListSql(schema::listSelect(d, "FirstFixMat")), {},
                                {QStringLiteral("F01"), QStringLiteral("%车%")}),
              1);
}

TEST(FundStatements, WorkTableViewsOpen) {
    db::ConnectionSettings s;
    s.engine = db::Engine::SQLite;
    s.database = QStringLiteral(":memory:");
    const auto work = db::Connection::open(s);
    CreateFundWorkTable(*work);
    AppendSettleRows(*work, {SettleRow{}});
    FillOpenDocumentList(*work, {SettleRow{}, SettleRow{}});
    for (const bool pay : {false, true})
        EXPECT_EQ(test::OpenStatementRows(*work, GetPayPrintLinesSql(pay)), 1);
    EXPECT_EQ(test::OpenStatementRows(*work, OpenDocumentListSql()), 2);
}

ERP_ON_BOTH_ENGINES(FundStatementsTest);

}  // namespace
}  // namespace erp::funds_core_test
