// The statements the stock windows open, opened on the sample account set on
// both engines with the columns the windows read.

#include <gtest/gtest.h>

#include "frame/core/QueryCondition.h"
#include "schema/Schema.h"
#include "stock/core/StockStatements.h"
#include "tests/support/DbFixture.h"
#include "tests/support/StatementCases.h"

namespace erp::stock_core_test {
namespace {

using namespace erp::stock;
using test::StatementCase;

// Gathers the SQL that the stock statement builders return into one list of cases, each pairing a
// label and a statement with the columns expected of it, and hands the list to a shared check in a
// single call. The five stock kinds go through a table and a loop because their bills, lines and
// print builders take the kind as an argument. The comb, mix and opening statements have builders
// of their own and are added by hand afterwards. The connection and its dialect come from the
// fixture, so the same body serves each engine.
class StockStatementsTest : public test::SampleRowsTest {};

TEST_P(StockStatementsTest, EveryWindowStatementOpens) {
    // These eleven columns are expected of every lines statement below, whatever the kind. Storage
    // columns stay out because their names differ, so each case appends its own.
    const QStringList lineColumns{
        QStringLiteral("BillNo"),  QStringLiteral("GoodsId"),  QStringLiteral("GoodsName"),
        QStringLiteral("Unit"),    QStringLiteral("Barcode"),  QStringLiteral("Unit1"),
        QStringLiteral("QtyRate"), QStringLiteral("Factory"),  QStringLiteral("Standard"),
        QStringLiteral("Model"),   QStringLiteral("ItemIndex")};
    const QStringList billColumns{QStringLiteral("BillNo"), QStringLiteral("Dates")};
    QList<StatementCase> cases;
    // A new StockKind is not picked up from the enum; it is covered only once it has a row here.
    // Move is the one row with two storage columns.
    const struct {
        StockKind kind;
        const char* name;
        QStringList storages;
        QStringList printed;
    } kinds[] = {
        {StockKind::OtherIn, "OtherIn", {"StorageName"}, {"单号", "入仓类型", "经办人", "部门"}},
        {StockKind::OtherOut, "OtherOut", {"StorageName"}, {"单号", "出仓类型", "票号"}},
        {StockKind::Move, "Move", {"StorageName1", "StorageName2"}, {"单号", "日期", "经办人"}},
        {StockKind::Check, "Check", {"StorageName"}, {"帐面数量", "实际数量", "业务员"}},
        {StockKind::ChgPrice, "ChgPrice", {"StorageName"}, {"单号", "总金额", "备注"}},
    };
    // Each row yields three cases. Move, for example, gives "Move bills" with 2 columns, "Move
    // lines" with 11 + 2 = 13, and "Move print" with the 3 printed captions.
    for (const auto& k : kinds) {
        // Latin-1 is enough for the ASCII labels, whereas the Chinese captions reach QString as
        // plain literals, which Qt 5 and later decode as UTF-8.
        const QString name = QString::fromLatin1(k.name);
        cases << StatementCase{name + QStringLiteral(" bills"), StockBillsSql(k.kind), billColumns}
              << StatementCase{name + QStringLiteral(" lines"), StockLinesSql(k.kind),
                               lineColumns + k.storages}
              << StatementCase{name + QStringLiteral(" print"), StockPrintSql(k.kind), k.printed};
    }
    // One object supplies both the SQL condition and, through values(), the values bound to it, so
    // the two must keep coming from the same filter.
    const QueryCondition filter =
        QueryCondition::equals(QStringLiteral("StorageNo"), QStringLiteral("01")) &&
        QueryCondition::inCategory(QStringLiteral("SortCode"), QStringLiteral("A"));
    const db::Dialect& d = conn().dialect();
    // The opening list is tried twice: an empty condition goes with an empty value list, and the
    // filter goes with its own values.
    cases << StatementCase{QStringLiteral("comb bills"), CombBillsSql(), billColumns}
          << StatementCase{QStringLiteral("comb lines in"), CombLinesSql(true),
                           lineColumns + QStringList{QStringLiteral("StorageName")}}
          << StatementCase{QStringLiteral("comb lines out"), CombLinesSql(false),
                           lineColumns + QStringList{QStringLiteral("StorageName")}}
          << StatementCase{QStringLiteral("comb print"),
                           CombPrintSql(),
                           {QStringLiteral("单号"), QStringLiteral("总数量"),
                            QStringLiteral("票号")}}
          << StatementCase{QStringLiteral("mix bills"), MixBillsSql(),
                           billColumns + QStringList{QStringLiteral("ProcGoodsId")}}
          << StatementCase{QStringLiteral("mix lines"), MixLinesSql(),
                           lineColumns + QStringList{QStringLiteral("StorageName")}}
          << StatementCase{QStringLiteral("mix print"),
                           MixPrintSql(),
                           {QStringLiteral("成品名称"), QStringLiteral("成品入库仓名")}}
          << StatementCase{QStringLiteral("opening entry"),
                           OpeningEntrySql(),
                           {QStringLiteral("GoodsId"), QStringLiteral("StorageNo")}}
          << StatementCase{QStringLiteral("opening entry lines"),
                           OpeningEntryLinesSql(),
                           {QStringLiteral("Id"), QStringLiteral("GoodsName"),
                            QStringLiteral("OrdOutQty"), QStringLiteral("Remark")}}
          << StatementCase{QStringLiteral("opening list"),
                           OpeningStockListSql(d, QueryCondition()),
                           {QStringLiteral("Id")},
                           QVariantList{}}
          << StatementCase{QStringLiteral("opening list found"),
                           OpeningStockListSql(d, filter),
                           {QStringLiteral("Id")},
                           filter.values()};
    // The named values are given once for the whole list rather than per case; the dates span
    // March 2026.
    test::ExpectStatementsOpen(conn(), cases,
                               {{QStringLiteral("BillNo"), QStringLiteral("QJ-0001")},
                                {QStringLiteral("DateFrom"), QStringLiteral("2026-03-01")},
                                {QStringLiteral("DateTo"), QStringLiteral("2026-03-31")}});
}

// A TEST_P body runs only for parameters its suite is instantiated with, so the fixture has to be
// named here.
ERP_ON_BOTH_ENGINES(StockStatementsTest);

}  // namespace
}  // namespace erp::stock_core_test
