// The statements the master-data lists, edit dialogs and lookups open, opened
// on the sample account set on both engines with the columns they read.

#include <gtest/gtest.h>

#include "master/core/FindLists.h"
#include "master/core/GoodsRows.h"
#include "master/core/MasterRows.h"
#include "platform/db/Dialect.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/StatementCases.h"

namespace erp::master_core_test {
namespace {

using namespace erp::master;
using test::StatementCase;

// Collects about seventy SQL statements from the builder functions and hands them over in one
// batch to be opened. Each case pairs a label and the statement with the columns it must yield
// and, where given, the values to bind, so a case fails on a missing column as well as on bad SQL.
// Statements of the same shape are built in loops over table names; those with their own sort
// column, conditions or arguments are added one by one. The rows returned are not compared here.
class MasterStatementsTest : public test::SampleRowsTest {};

TEST_P(MasterStatementsTest, EveryListAndLookupStatementOpens) {
    const db::Dialect& d = conn().dialect();
    const QString id = QStringLiteral("Id");
    const QStringList ids{id};
    QList<StatementCase> cases;
    const QString found = QStringLiteral("(Id = ?)");  // a list window's condition
    // One value for the one placeholder in the condition above. Each case built with that
    // condition must bind this list, so the two change together.
    const QVariantList foundValues{QStringLiteral("01")};
    // A table may join this loop only if it has an Id column, since all four statements sort by,
    // filter on or are checked for Id.
    for (const char* name :
         {"Goods", "Client", "Supplier", "Storage", "Operationer", "Department", "FirstAccount",
          "Fare", "BriefSet", "OtherType", "MoneySort", "Mbdata", "Mbgrade"}) {
        const QString table = QLatin1String(name);
        // The third argument is the condition and the fourth the sort column. An empty one leaves
        // that part out, so both halves are tried apart here and together in the lookup.
        cases << StatementCase{table + QStringLiteral(" list"), MasterListSql(d, table, {}, id),
                               ids, QVariantList{}}
              << StatementCase{table + QStringLiteral(" found"), MasterListSql(d, table, found, {}),
                               ids, foundValues}
              << StatementCase{table + QStringLiteral(" edit"), RowsByIdSql(table), ids,
                               QVariantList{}}
              << StatementCase{table + QStringLiteral(" lookup"),
                               FindListSql(AllRowsSql(table), {found}, id), ids, foundValues};
    }
    // MbPresent stays outside the loop because it is sorted by and checked for AutoId instead of
    // Id.
    cases << StatementCase{QStringLiteral("goods first rows"),
                           MasterListSql(d, QStringLiteral("Goods"), found, id, kGoodsListRows),
                           ids, foundValues}
          << StatementCase{QStringLiteral("presents"),
                           MasterListSql(d, QStringLiteral("MbPresent"), {},
                                         QStringLiteral("AutoId")),
                           {QStringLiteral("AutoId")},
                           QVariantList{}}
          << StatementCase{QStringLiteral("partners"), PartnerListSql({}), ids, QVariantList{}}
          << StatementCase{QStringLiteral("partners found"), PartnerListSql(found), ids,
                           foundValues};
    // Suppliers and clients are both looked up in the Client table; only the role condition
    // differs.
    for (const QString& role : {SupplierCondition(), ClientCondition()})
        cases << StatementCase{QStringLiteral("partner lookup"),
                               FindListSql(AllRowsSql(QStringLiteral("Client")),
                                           {role, NotStoppedCondition()}, QStringLiteral("Name")),
                               ids, QVariantList{}};
    cases << StatementCase{QStringLiteral("storage lookup"),
                           FindListSql(AllRowsSql(QStringLiteral("Storage")),
                                       {NotStoppedCondition()}, {}),
                           ids}
          << StatementCase{QStringLiteral("other type lookup"),
                           FindListSql(AllRowsSql(QStringLiteral("OtherType")),
                                       {OtherTypeKindCondition()}, id),
                           ids};

    // The partner price lists, their edit dialog and their print rows.
    for (const bool supplier : {false, true}) {
        // Table, partner column and flag must agree: false gives ClientPrice with Client, true
        // gives SupplierPrice with Supplier.
        const QString table =
            supplier ? QStringLiteral("SupplierPrice") : QStringLiteral("ClientPrice");
        const QString partner = supplier ? QStringLiteral("Supplier") : QStringLiteral("Client");
        const QString list =
            PartnerPriceListSql(table, partner, supplier,
                                {PartnerPriceMatch(partner, true),
                                 PartnerPriceMatch(QStringLiteral("GoodsId"), false)});
        // Three values serve two conditions, in their order: C1 twice for the partner match, then
        // G1 for the goods match.
        const QVariantList values{QStringLiteral("C1"), QStringLiteral("C1"), QStringLiteral("G1")};
        // The print statements are built around the found list, so they bind the same three
        // values. With no columns named, the print must still yield GoodsName.
        cases << StatementCase{table + QStringLiteral(" first rows"),
                               PartnerPriceFirstRowsSql(d, table, partner, supplier, 1000),
                               {QStringLiteral("GoodsName"), partner + QStringLiteral("Name")},
                               QVariantList{}}
              << StatementCase{table + QStringLiteral(" found"),
                               list,
                               {QStringLiteral("Price")},
                               values}
              << StatementCase{table + QStringLiteral(" print"),
                               PartnerPricePrintSql(
                                   d, {QStringLiteral("GoodsId"), QStringLiteral("Price")}, list,
                                   partner),
                               {QStringLiteral("GoodsId"), QStringLiteral("Price")},
                               values}
              << StatementCase{table + QStringLiteral(" print all"),
                               PartnerPricePrintSql(d, {}, list, partner),
                               {QStringLiteral("GoodsName")},
                               values}
              << StatementCase{table + QStringLiteral(" add"), FirstRowsByIdSql(d, table, 10), ids,
                               QVariantList{}}
              << StatementCase{table + QStringLiteral(" edit"), RowByIdSql(table), ids};
    }
    // The storage and other type lookups and the price edit by one row carry no value list of
    // their own; Id and Kind are supplied here by name.
    test::ExpectStatementsOpen(conn(), cases,
                               {{id, 1}, {QStringLiteral("Kind"), QStringLiteral("收入")}});
}

// A TEST_P body runs only once it is instantiated, which this line does for the two engines.
ERP_ON_BOTH_ENGINES(MasterStatementsTest);

}  // namespace
}  // namespace erp::master_core_test
