// The statements the document and voucher windows, their search dialogs,
// the report window and the start-up alerts open, opened on the sample
// account set on both engines with the columns the windows read.

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QSqlQuery>

#include "frame/core/AcctInfo.h"
#include "frame/core/BillFind.h"
#include "frame/core/BillRanges.h"
#include "frame/core/BillStore.h"
#include "frame/core/StartAlerts.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/StatementCases.h"

namespace erp::frame_core_test {
namespace {

using test::StatementCase;

// Collects the statements built for the windows into one list of cases, each with a label, the SQL
// and the columns a window reads, and has them opened on the sample rows. The table and key names
// come from the metadata through kinds(), so most builders are called with what the program itself
// would pass. The search builders also fill a shared map of parameter values while they write
// their SQL, which is why the values are put together only after the last case. The alerts carry
// their own values and are opened one by one at the end.
class WindowStatementsTest : public test::SampleRowsTest {
  protected:
    // The tables of every document kind the metadata describes, by master table.
    QHash<QString, BillTables> kinds() {
        // Keyed by master table, so when several modules share one, the module read last stays.
        QHash<QString, BillTables> out;
        QSqlQuery q = conn().select(QStringLiteral("SELECT DISTINCT ModuleCode FROM ModuleTable"));
        QStringList modules;
        while (q.next()) modules << q.value(0).toString().trimmed();
        // Ends the module query before ReadBillTables runs further statements on the same
        // connection; this is also why the codes are first copied to a list.
        q.finish();
        for (const QString& m : modules) {
            // A module that is refused as a document kind is passed over. Any other exception
            // still fails the test.
            try {
                const BillTables t = ReadBillTables(conn(), m);
                out.insert(t.MasterTable, t);
            } catch (const BillRefused&) {
            }
        }
        return out;
    }
};

TEST_P(WindowStatementsTest, EveryWindowStatementOpens) {
    const db::Dialect& d = conn().dialect();
    const QHash<QString, BillTables> tables = kinds();
    // Since kinds() passes over refusals, broken metadata could leave few tables or none, and the
    // loops would then check very little. These three names make that a failure.
    ASSERT_TRUE(tables.contains(QStringLiteral("GoodsIn")));
    ASSERT_TRUE(tables.contains(QStringLiteral("GoodsGet")));
    ASSERT_TRUE(tables.contains(QStringLiteral("GoodsProdTask")));
    QList<StatementCase> cases;
    for (const BillTables& t : tables) {
        // The document windows browse dated documents.
        if (!conn()
                 .columnNames(t.MasterTable)
                 .contains(QStringLiteral("Dates"), Qt::CaseInsensitive))
            continue;
        // The columns each of the three statements must deliver: the table's own key field and the
        // date.
        const QStringList key{t.KeyField, QStringLiteral("Dates")};
        cases << StatementCase{t.MasterTable + QStringLiteral(" range"),
                               BillRangeSql(d, t.MasterTable, t.KeyField), key}
              << StatementCase{t.MasterTable + QStringLiteral(" dates"),
                               BillDateRangeSql(d, t.MasterTable, t.KeyField), key}
              << StatementCase{
                     t.MasterTable + QStringLiteral(" shown"),
                     BillRowSql(d, t.MasterTable, t.KeyField, QStringLiteral("BrowseNumber")), key};
    }

    // The search dialogs, each on its first list and on one asking everything.
    BillFindFilter asked;
    // With each of these filled in, the builders write the conditions that an empty dialog leaves
    // out. The values need not find a document, since the statements only have to open.
    asked.number = QStringLiteral("01");
    asked.goodsText = asked.goodsCode = QStringLiteral("G1");
    asked.partnerText = asked.partnerCode = QStringLiteral("C1");
    asked.department = QStringLiteral("生产部");
    asked.ownOperator = QStringLiteral("系统管理员");
    BillFindFilter first;
    first.first = true;
    // Every search builder below receives this map and adds the values its SQL refers to. It holds
    // one value per name, so a name used by several builders ends up with the value set last.
    QVariantMap params;
    // The columns both groups of document searches share; each group appends its own.
    const QStringList found{QStringLiteral("BillNo"), QStringLiteral("Dates"),
                            QStringLiteral("OriginalNo"), QStringLiteral("CheckStr")};
    // Customers and suppliers are both looked up in Client, clerks in Operationer. Only the two
    // issue documents are marked as sales.
    const struct {
        const char* master;
        const char* partner;
        const char* partnerTable;
        bool sales;
    } goods[] = {{"GoodsIn", "Supplier", "Client", false},
                 {"GoodsInOrder", "Supplier", "Client", false},
                 {"GoodsOut", "Client", "Client", true},
                 {"GoodsOutT", "Client", "Client", true},
                 {"GoodsOtherIn", "Clerk", "Operationer", false},
                 {"GoodsMove", "Clerk", "Operationer", false},
                 {"GoodsCheck", "Clerk", "Operationer", false},
                 {"GoodsChgPrice", "", "", false}};
    for (const auto& g : goods) {
        // For a master table that is not in the hash, value() gives an empty BillTables, so the
        // assertion below stops with the table's name before SQL is built from empty names.
        const BillTables t = tables.value(QLatin1String(g.master));
        ASSERT_FALSE(t.DetailTable.isEmpty()) << g.master;
        for (const BillFindFilter* f : {&first, &asked})
            cases << StatementCase{
                t.MasterTable + QStringLiteral(" found"),
                GoodsBillFindSql(d, t.MasterTable, t.DetailTable, QLatin1String(g.partner),
                                 QLatin1String(g.partnerTable), g.sales, *f, params),
                found + QStringList{QStringLiteral("Name"), QStringLiteral("Sums")}};
    }
    for (const char* master :
         {"GoodsProdTask", "GoodsProdCheck", "GoodsProject", "GoodsProdFare"}) {
        const BillTables t = tables.value(QLatin1String(master));
        ASSERT_FALSE(t.DetailTable.isEmpty()) << master;
        // True for GoodsProdTask and GoodsProdCheck, false for GoodsProject and GoodsProdFare, so
        // both forms of the production search are opened.
        const bool product = t.MasterTable == QLatin1String("GoodsProdTask") ||
                             t.MasterTable == QLatin1String("GoodsProdCheck");
        for (const BillFindFilter* f : {&first, &asked})
            cases << StatementCase{
                t.MasterTable + QStringLiteral(" found"),
                ProdBillFindSql(d, t.MasterTable, t.DetailTable, product, *f, params),
                found + QStringList{QStringLiteral("GoodsName"), QStringLiteral("Quantity"),
                                    QStringLiteral("Department"), QStringLiteral("ClerkName")}};
    }

    // The money vouchers: their lines, their browse range and their search.
    const struct {
        const char* master;
        const char* partner;
        const char* partnerTable;
        const char* amount;
        QStringList excluded;
    } vouchers[] = {{"GoodsGet", "Client", "Client", "PaySum", {"退货", "退货冲应收"}},
                    {"GoodsPay", "Supplier", "Client", "PaySum", {"退货", "退货冲应付"}},
                    {"GoodsFare", "Clerk", "Operationer", "FareSum", {}},
                    {"GoodsIncome", "Client", "Client", "FareSum", {}},
                    {"GoodsOutcome", "Client", "Client", "FareSum", {}},
                    {"GoodsBank", "Clerk", "Operationer", "Sums", {}}};
    for (const auto& v : vouchers) {
        const QString master = QLatin1String(v.master);
        const BillTables t = tables.value(master);
        // The vouchers are not required to be among the kinds read from the metadata. One without
        // a key field there is opened by FundBillNo.
        const QString key = t.KeyField.isEmpty() ? QStringLiteral("FundBillNo") : t.KeyField;
        // Not each voucher table has to have this column, so the table itself is asked. Letter
        // case is ignored because PostgreSQL reports unquoted names in lower case.
        const bool payType =
            conn().columnNames(master).contains(QStringLiteral("PayType"), Qt::CaseInsensitive);
        cases << StatementCase{master + QStringLiteral(" shown"),
                               BillRowSql(d, master, key, QStringLiteral("Number")),
                               {key}}
              << StatementCase{
                     master + QStringLiteral(" browsed"),
                     VoucherRangeSql(d, master, key, QStringLiteral("Dates >= :From"), payType),
                     {key}};
        // A voucher kind without a detail table has no lines statement to open.
        if (!t.DetailTable.isEmpty())
            cases << StatementCase{master + QStringLiteral(" lines"),
                                   VoucherLinesSql(d, t.DetailTable, key),
                                   {QStringLiteral("Id")}};
        for (const BillFindFilter* f : {&first, &asked})
            cases << StatementCase{
                master + QStringLiteral(" found"),
                FundBillFindSql(d, master, QLatin1String(v.partner), QLatin1String(v.partnerTable),
                                QLatin1String(v.amount), v.excluded, *f, params),
                {QStringLiteral("FundBillNo"), QStringLiteral("Name"), QStringLiteral("Amount"),
                 QStringLiteral("Remarks")}};
    }
    cases << StatementCase{QStringLiteral("report titles"),
                           AcctInfoSql(),
                           {QStringLiteral("AcctName"), QStringLiteral("ReportTitle")}};

    // The names match the placeholders of the statements: Number for the voucher shown, From for
    // the condition passed to VoucherRangeSql above.
    QList<std::pair<QString, QVariant>> named = {
        {QStringLiteral("BrowseNumber"), QStringLiteral("JH-0001")},
        {QStringLiteral("Number"), QStringLiteral("SK-0001")},
        {QStringLiteral("FundBillNo"), QStringLiteral("SK-0001")},
        {QStringLiteral("BrowseOperator"), QStringLiteral("系统管理员")},
        {QStringLiteral("From"), QStringLiteral("2026-01-01")}};
    // This has to come after the last search builder, since values added to the map later would
    // not reach the statements.
    for (auto it = params.cbegin(); it != params.cend(); ++it) named.append({it.key(), it.value()});
    named.append({QStringLiteral("DateFrom"), QStringLiteral("2026-01-01")});
    named.append({QStringLiteral("DateTo"), QStringLiteral("2026-12-31")});
    // All cases share this one list, although each statement uses only some of the names.
    test::ExpectStatementsOpen(conn(), cases, named);

    // The start-up alerts.
    for (const char* code : {"QryStkAlert1", "QryStkAlert2", "QryGetLimitNot", "QryOrderInLimit",
                             "QryOrderOutLimit"}) {
        SCOPED_TRACE(code);
        // The fixed day keeps the alert statements the same whenever the test runs.
        const QuerySelect s = AlertSelect(QLatin1String(code), QDate(2026, 6, 30));
        db::SqlQuery q(&conn());
        q.setSql(s.sql(d));
        // The values go in after the text is set and before the query opens, as the parameters
        // belong to that text.
        s.bind(q);
        EXPECT_NO_THROW(q.open());
    }
}

// Runs the test once on each engine, so a statement that only one of them accepts is found here.
ERP_ON_BOTH_ENGINES(WindowStatementsTest);

}  // namespace
}  // namespace erp::frame_core_test
