// The statements the wage and piece-work windows open, opened on the sample
// account set on both engines with the columns the windows read.

#include <gtest/gtest.h>

#include <QDate>

#include "frame/core/QueryCondition.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/StatementCases.h"
#include "wages/core/WageStatements.h"

namespace erp::test {
namespace {

using namespace erp::wages;

// Checks the SQL builders by opening what they return, so a misspelt table or a dropped column
// shows up without starting a window. The test builds two search conditions, puts each statement
// in a table with the columns expected from it, and hands the table to one shared checker together
// with a list of named values. The conditions supply both the SQL text and the values bound to it,
// so the two must come from the same object.
class WageStatementsTest : public SampleRowsTest {};

// Column names are split at each single space and empty parts are kept: "Id  Price" with two
// spaces would give "Id", "" and "Price", and so ask for a column with no name.
QStringList words(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '));
}

TEST_P(WageStatementsTest, EveryWindowStatementOpens) {
    // Only the piece and price builders take the dialect; the other builders are called without
    // it, so they get no hint of which engine will run their text.
    const db::Dialect& d = conn().dialect();
    const QString table = QStringLiteral("2026年3月");
    // As the finds build them: dates and a clerk, then the piece-work codes.
    const QueryCondition piece =
        QueryCondition::dateRange(QStringLiteral("Dates"), QDate(2026, 3, 1), QDate(2026, 3, 31)) &&
        QueryCondition::equals(QStringLiteral("ClerkId"), QStringLiteral("001")) &&
        QueryCondition::equals(QStringLiteral("WorkSort"), QStringLiteral("01")) &&
        QueryCondition::equals(QStringLiteral("WorkProc"), QStringLiteral("01")) &&
        QueryCondition::equals(QStringLiteral("GoodsId"), QStringLiteral("P01"));
    const QueryCondition price =
        QueryCondition::equals(QStringLiteral("SortId"), QStringLiteral("01")) &&
        QueryCondition::equals(QStringLiteral("ProcId"), QStringLiteral("01")) &&
        QueryCondition::equals(QStringLiteral("GoodsId"), QStringLiteral("P01"));
    // Shared by the plain and the found case, since a condition may narrow the rows but must leave
    // the columns as they are.
    const QStringList pieceColumns =
        words("Id TableId Dates ClerkId GoodsName ProcName SortName Psum");
    const QStringList priceColumns = words("Id GoodsId GoodsName ProcName SortName Price");
    // Each case holds a name, the SQL, the expected columns and, where given, its values in
    // placeholder order. For the piece entries the table name comes first and the condition's
    // values follow, so swapping them would bind a date as the table. The piece and price builders
    // appear with an empty and with a filled condition, to open both forms of their text.
    const QList<StatementCase> cases{
        {QStringLiteral("basic pay list"),
         WageListSql(QStringLiteral("SalaBasic"), QStringLiteral("Id")),
         words("ClerkId ClerkName BasicPay IfPay")},
        {QStringLiteral("wage table list"), WageTablesSql(), words("cTableId Dates ClerkId")},
        {QStringLiteral("wage table pick"), WageTablePickSql(), words("cTableId Dates ClerkId")},
        {QStringLiteral("work goods list"),
         WageListSql(QStringLiteral("WorkGoods"), QStringLiteral("GoodsId")),
         words("GoodsId GoodsName Remarks")},
        {QStringLiteral("work sort list"),
         WageListSql(QStringLiteral("WorkSort"), QStringLiteral("Id")), words("Id Name Remarks")},
        {QStringLiteral("work procedure list"),
         WageListSql(QStringLiteral("WorkProc"), QStringLiteral("Id")),
         words("ProcId ProcName Remarks")},
        {QStringLiteral("edit row by key"),
         WageEditRowSql(QStringLiteral("WorkGoods"), QStringLiteral("GoodsId")), words("GoodsId")},
        {QStringLiteral("edit row to add"), WageEditRowSql(QStringLiteral("WorkPrice"), QString()),
         words("Id GoodsId Price")},
        {QStringLiteral("wage items"), WageItemsEditSql(),
         words("FieldName TitleName IsVisible ColProp ColLen ColOrder ColType")},
        {QStringLiteral("wage table lines"), WageTableLinesSql(),
         words("Id cTableId ClerkId ClerkName Department SalaBasic I10 D10 GzT1 GzT2 GzT3")},
        {QStringLiteral("report titles"), WageReportTitleSql(), words("AcctName")},
        {QStringLiteral("piece entries"), PieceEntriesSql(d, QueryCondition()), pieceColumns,
         QVariantList{table}},
        {QStringLiteral("piece entries found"), PieceEntriesSql(d, piece), pieceColumns,
         QVariantList{table} + piece.values()},
        {QStringLiteral("piece print"),
         PieceEntriesPrintSql(d, QueryCondition(), QStringLiteral("c")), words("Id TableId Psum")},
        {QStringLiteral("piece print found"), PieceEntriesPrintSql(d, piece, QStringLiteral("c")),
         words("Id TableId Psum")},
        {QStringLiteral("prices"), WorkPricesSql(d, QueryCondition()), priceColumns,
         QVariantList{}},
        {QStringLiteral("prices found"), WorkPricesSql(d, price), priceColumns, price.values()},
        {QStringLiteral("work goods lookup"), WorkCodeLookupSql(QStringLiteral("WorkGoods")),
         words("Id Name Remarks")},
        {QStringLiteral("work sort lookup"), WorkCodeLookupSql(QStringLiteral("WorkSort")),
         words("Id Name")},
        {QStringLiteral("work procedure lookup"), WorkCodeLookupSql(QStringLiteral("WorkProc")),
         words("Id Name")},
    };
    // The print's condition values are named as bind() names them.
    QList<std::pair<QString, QVariant>> named{{QStringLiteral("key"), QStringLiteral("P01")},
                                              {QStringLiteral("TableId"), table},
                                              {QStringLiteral("p0"), table}};
    // Numbering starts at 1 in the order of values(), so index 0 becomes c1; the letter must match
    // the "c" passed to PieceEntriesPrintSql above.
    for (int i = 0; i < piece.values().size(); ++i)
        named.append({QStringLiteral("c%1").arg(i + 1), piece.values().at(i)});
    ExpectStatementsOpen(conn(), cases, named);
    // A table that is not one of the three work code tables gives empty text, which cannot be
    // opened as a case and is therefore checked here.
    EXPECT_TRUE(WorkCodeLookupSql(QStringLiteral("SalaBasic")).isEmpty());
}

// TEST_P only defines the test; without this instantiation it would have no engine parameter to
// run with.
ERP_ON_BOTH_ENGINES(WageStatementsTest);

}  // namespace
}  // namespace erp::test
