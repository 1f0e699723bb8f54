// The statements the production windows open: every document kind's list and
// print row and the bill of materials' lists open on the sample account set
// on both engines.
#include <gtest/gtest.h>

#include "frame/core/QueryCondition.h"
#include "production/core/ProdStatements.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/StatementCases.h"

namespace erp::production_core_test {
namespace {

using namespace erp::production;
using test::OpenStatementRows;

class ProdStatementsTest : public test::SampleRowsTest {};

TEST_P(ProdStatementsTest, EveryWindowStatementOpens) {
    db::Connection& c = conn();
    const QVariantMap month{{QStringLiteral("DateFrom"), "2026-03-01"},
                            {QStringLiteral("DateTo"), "2026-03-31"}};
    for (const ProdKind kind :
         {ProdKind::Project, ProdKind::ProdTask, ProdKind::MatOut, ProdKind::MatIn}) {
        SCOPED_TRACE(int(kind));
        EXPECT_EQ(
            OpenStatementRows(c, ProdDocumentsSql(ProdNames::Of(kind).masterTable, true), month),
            0);
        EXPECT_EQ(OpenStatementRows(c, ProdBillPrintSql(kind)), 0);
    }
    for (const char* master : {"GoodsProdCheck", "GoodsProdFare", "GoodsProdIn"})
        EXPECT_EQ(OpenStatementRows(c, ProdDocumentsSql(QLatin1String(master), false)), 0)
            << master;
    for (const QString& print : {ProdCheckPrintSql(), ProdFarePrintSql(), ProdInPrintSql()})
        EXPECT_EQ(OpenStatementRows(c, print), 0) << print.toStdString();

    EXPECT_EQ(OpenStatementRows(c, BomListSql(QString())), 0);
    const QueryCondition find = QueryCondition::containsAny(
        {QStringLiteral("GoodsId"), QStringLiteral("GoodsName")}, QStringLiteral("A0"));
    EXPECT_EQ(OpenStatementRows(c, BomListSql(find.sql(c.dialect())), {}, find.values()), 0);
    EXPECT_EQ(OpenStatementRows(c, BomComponentsSql()), 0);
    EXPECT_EQ(OpenStatementRows(c, BomLinesSql()), 0);
}

ERP_ON_BOTH_ENGINES(ProdStatementsTest);

}  // namespace
}  // namespace erp::production_core_test
