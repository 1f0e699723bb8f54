// The statements the money windows open: the browse ranges, every voucher's
// print rows, the query window's lists and the fixed-asset search read their
// own rows of a few vouchers on the sample account set on both engines; the
// work tables' views on the window's own in-memory database.
#include <gtest/gtest.h>

#include <QDate>
#include <tuple>

#include "frame/core/BillBaseData.h"
#include "frame/core/QueryCondition.h"
#include "funds/core/FundGetPay.h"
#include "funds/core/FundItems.h"
#include "funds/core/FundStatements.h"
#include "schema/Schema.h"
#include "schema/SchemaColumns.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/StatementCases.h"

namespace erp::funds_core_test {
namespace {

using namespace erp::funds;
using test::OpenStatementRows;

// The sample account set with a few vouchers of each kind: of March and of
// the months around it, with and without lines, naming the sample partners,
// clerks and accounts, so that a statement joining the wrong row or testing
// the wrong condition reads other rows than these.
class FundStatementsTest : public test::SampleRowsTest {
  protected:
    // A skip raised in the base SetUp leaves that function alone, so IsSkipped() has to end this
    // one too, before conn() is used. The expected rows in the test below are worked out from the
    // values stored here, so the two change together.
    void SetUp() override {
        SampleRowsTest::SetUp();
        if (IsSkipped()) return;
        // Stores one voucher head. The party column is a parameter because payments keep a
        // Supplier where the other vouchers keep a Client. The const char* arguments go through
        // fromLatin1, so Chinese text has to come in through the extra values.
        const auto voucher = [&](const char* table, const char* partyColumn, const char* no,
                                 const char* date, const char* party, const char* clerk,
                                 const QVariantMap& more = {}) {
            // The extras go in first and insert() replaces an existing key, so a number, date,
            // party or clerk given as an argument wins over the same column in the extras.
            QVariantMap row = more;
            row.insert(QStringLiteral("FundBillNo"), QString::fromLatin1(no));
            row.insert(QStringLiteral("Dates"), QString::fromLatin1(date));
            row.insert(QString::fromLatin1(partyColumn), QString::fromLatin1(party));
            row.insert(QStringLiteral("Clerk"), QString::fromLatin1(clerk));
            row.insert(QStringLiteral("Operator"), QStringLiteral("系统管理员"));
            test::MasterRows(conn()).row(QString::fromLatin1(table), row);
        };
        const auto line = [&](const char* table, const char* no, const QVariantMap& values) {
            QVariantMap row = values;
            row.insert(QStringLiteral("FundBillNo"), QString::fromLatin1(no));
            test::MasterRows(conn()).row(QString::fromLatin1(table), row);
        };
        const QVariantMap paid{{QStringLiteral("PaySum"), 300},
                               {QStringLiteral("AccountNo"), QStringLiteral("现金")}};
        // Receipts: settled with a line, a prepayment without, one of April.
        voucher("GoodsGet", "Client", "SK1", "2026-03-05", "C001", "001", paid);
        // SK1 is the one receipt with a line. The settlement print is expected to find it and to
        // come back empty for SK2, which has the same amount and account but no DetailGet row.
        line("DetailGet", "SK1", {{QStringLiteral("BillNo"), QStringLiteral("XS1")}});
        voucher("GoodsGet", "Client", "SK2", "2026-03-20", "C002", "002", paid);
        voucher("GoodsGet", "Client", "SK3", "2026-04-02", "C001", "003", paid);
        // Payments: one of March with its line, one of February.
        voucher("GoodsPay", "Supplier", "FK1", "2026-03-10", "S001", "002", paid);
        line("DetailPay", "FK1", {{QStringLiteral("BillNo"), QStringLiteral("JH1")}});
        // The day before the range opens on 1 March. FK2 is older than FK1, so the list by date
        // shows it first, although its number is the higher one.
        voucher("GoodsPay", "Supplier", "FK2", "2026-02-28", "S002", "001", paid);
        // The item vouchers: one of March with two lines, one of May with one.
        for (const auto& [master, detail, march, may] :
             {std::tuple{"GoodsFare", "DetailFare", "FY1", "FY2"},
              std::tuple{"GoodsIncome", "DetailIncome", "QS1", "QS2"},
              std::tuple{"GoodsOutcome", "DetailOutcome", "QZ1", "QZ2"}}) {
            // 31 March is the last day of the range, so a comparison that leaves out the end date
            // would lose these three vouchers. The total of 150 is the sum of the two lines below,
            // 100 and 50.
            voucher(master, "Client", march, "2026-03-31", "C002", "003",
                    {{QStringLiteral("FareSum"), 150},
                     {QStringLiteral("AccountNo"), QStringLiteral("工商银行")}});
            // This voucher is given no account, yet the query window's full list is expected to
            // show it with its client and clerk, so that list must not depend on an account being
            // named.
            voucher(master, "Client", may, "2026-05-01", "C001", "001",
                    {{QStringLiteral("FareSum"), 9}});
            line(detail, march,
                 {{QStringLiteral("FareId"), QStringLiteral("办公费")},
                  {QStringLiteral("ItemSum"), 100},
                  {QStringLiteral("Brief"), QStringLiteral("纸张")}});
            line(detail, march,
                 {{QStringLiteral("FareId"), QStringLiteral("差旅费")},
                  {QStringLiteral("ItemSum"), 50},
                  {QStringLiteral("Brief"), QStringLiteral("出差")}});
            // The May voucher's line lies in the same detail table. It would turn up in the March
            // print, or raise the count of two lines, if a statement did not keep to its voucher's
            // number.
            line(detail, may,
                 {{QStringLiteral("FareId"), QStringLiteral("水电费")},
                  {QStringLiteral("ItemSum"), 9}});
        }
        // Depreciation: a voucher of two assets; a purchase of one.
        for (const auto& [no, code, sum] :
             {std::tuple{"ZJ1", "GD001", 120}, std::tuple{"ZJ1", "GD002", 80},
              std::tuple{"GM1", "GD003", 5000}})
            test::MasterRows(conn()).row(QStringLiteral("FixMat"),
                                         {{QStringLiteral("FundBillNo"), QString::fromLatin1(no)},
                                          {QStringLiteral("Dates"), QStringLiteral("2026-03-31")},
                                          {QStringLiteral("Code"), QString::fromLatin1(code)},
                                          {QStringLiteral("ZjSum"), sum},
                                          {QStringLiteral("Clerk"), QStringLiteral("003")}});
        // A bank transfer of March.
        test::MasterRows(conn()).row(QStringLiteral("GoodsBank"),
                                     {{QStringLiteral("FundBillNo"), QStringLiteral("YH1")},
                                      {QStringLiteral("Dates"), QStringLiteral("2026-03-15")},
                                      {QStringLiteral("AccountNo1"), QStringLiteral("现金")},
                                      {QStringLiteral("AccountNo2"), QStringLiteral("工商银行")},
                                      {QStringLiteral("Sums"), 2000},
                                      {QStringLiteral("Clerk"), QStringLiteral("001")}});
    }
};

// Each statement's rows are compared as text or counted; in the text the columns are joined by a
// bar, as in SK1|华东电器商行|张三. StatementRows takes the named values third, the unnamed ones fourth
// and the columns to show last.
TEST_P(FundStatementsTest, EveryWindowStatementReadsItsOwnRows) {
    db::Connection& c = conn();
    const db::Dialect& d = c.dialect();
    using test::StatementRows;
    const QVariantMap month{{QStringLiteral("DateFrom"), "2026-03-01"},
                            {QStringLiteral("DateTo"), "2026-03-31"}};
    // arg() fills in the table before the condition is appended, so a percent sign in the
    // condition is left alone. The ORDER BY makes the result independent of the order in which
    // either engine happens to return rows.
    const auto browse = [&](const char* table, const QString& condition) {
        return QStringLiteral("SELECT FundBillNo FROM %1 WHERE ").arg(QLatin1String(table)) +
               condition + QStringLiteral(" ORDER BY FundBillNo");
    };
    // The browse range: the month's vouchers, its last day included.
    const struct {
        const char* table;
        QStringList march;
    } ranges[] = {{"GoodsGet", {"SK1", "SK2"}},
                  {"GoodsPay", {"FK1"}},
                  {"GoodsFare", {"FY1"}},
                  {"GoodsIncome", {"QS1"}},
                  {"GoodsOutcome", {"QZ1"}}};
    for (const auto& r : ranges)
        EXPECT_EQ(StatementRows(c, browse(r.table, FundMonthBrowseCondition()), month), r.march)
            << r.table;
    // FixMat holds one row per asset, so ZJ1 comes twice. GM1 has the same date and clerk and
    // still has to stay out, so the condition must tell a purchase from depreciation by something
    // other than these.
    EXPECT_EQ(StatementRows(c, browse("FixMat", DepreciationBrowseCondition())),
              (QStringList{"ZJ1", "ZJ1"}));

    // A settlement prints only with its lines, a prepayment without; each
    // with its own partner and clerk.
    const QStringList printed{QStringLiteral("单号"), QStringLiteral("客户")};
    // The first argument of GetPayPrintSql is false for a receipt and true for a payment. The
    // clerk is compared in the settlement print alone; for a prepayment just the number and the
    // client are.
    const auto receipt = [&](bool prepay, const char* no) {
        return StatementRows(c, GetPayPrintSql(false, prepay),
                             {{QStringLiteral("Number"), QString::fromLatin1(no)}}, {},
                             prepay ? printed : printed + QStringList{QStringLiteral("经办人")});
    };
    EXPECT_EQ(receipt(false, "SK1"), QStringList{"SK1|华东电器商行|张三"});
    EXPECT_EQ(receipt(false, "SK2"), QStringList());
    EXPECT_EQ(receipt(true, "SK2"), QStringList{"SK2|南方五金公司"});
    EXPECT_EQ(
        StatementRows(c, GetPayPrintSql(true, false), {{QStringLiteral("Number"), "FK1"}}, {},
                      {QStringLiteral("单号"), QStringLiteral("供应商"), QStringLiteral("经办人")}),
        QStringList{"FK1|北方钢材厂|李四"});
    EXPECT_EQ(StatementRows(c, GetPayPrintSql(true, true), {{QStringLiteral("Number"), "FK2"}}, {},
                            {QStringLiteral("单号"), QStringLiteral("供应商")}),
              QStringList{"FK2|远大包装材料公司"});

    // The three kinds share the same statement builders, fed with the names in FundItemNames.
    // Their voucher numbers differ, so a statement reading another kind's table would not find its
    // voucher.
    for (const FundItemKind kind :
         {FundItemKind::Fare, FundItemKind::Income, FundItemKind::Outcome}) {
        const FundItemNames& n = FundItemNames::Of(kind);
        SCOPED_TRACE(n.masterTable.toStdString());
        // The last branch is the fallback, so a further kind added to the loop would look for QZ1
        // unless it gets a branch here.
        const QString march = n.masterTable == QLatin1String("GoodsFare")     ? "FY1"
                              : n.masterTable == QLatin1String("GoodsIncome") ? "QS1"
                                                                              : "QZ1";
        EXPECT_EQ(StatementRows(c, FundItemPrintSql(n), {{QStringLiteral("Number"), march}}, {},
                                {QStringLiteral("单号"), QStringLiteral("往来单位"),
                                 QStringLiteral("经办人"), n.printAccount}),
                  QStringList{march + "|南方五金公司|王五|工商银行"});
        EXPECT_EQ(StatementRows(c, FundItemPrintLinesSql(n), {{QStringLiteral("Number"), march}}),
                  (QStringList{"办公费|100|纸张", "差旅费|50|出差"}));
    }
    EXPECT_EQ(StatementRows(
                  c, DepreciationPrintSql(), {{QStringLiteral("Number"), "ZJ1"}}, {},
                  {QStringLiteral("编号"), QStringLiteral("折旧金额"), QStringLiteral("经办人")}),
              (QStringList{"GD001|120|王五", "GD002|80|王五"}));

    // The query window's kinds: every voucher by date, March's alone, and
    // the lines of one, each with its party's and clerk's names.
    const struct {
        // Each entry pairs a voucher table with its detail table and party column. The full lists
        // are in date order: FK2 of 28 February stands before FK1 of 10 March, which an order by
        // number would reverse.
        const char *master, *detail, *party, *partyName;
        QStringList all, march;
        const char* withLines;
        int lines;
    } kinds[] = {{"GoodsGet",
                  "DetailGet",
                  "Client",
                  "ClientName",
                  {"SK1|华东电器商行|张三", "SK2|南方五金公司|李四", "SK3|华东电器商行|王五"},
                  {"SK1|华东电器商行|张三", "SK2|南方五金公司|李四"},
                  "SK1",
                  1},
                 {"GoodsPay",
                  "DetailPay",
                  "Supplier",
                  "SupplierName",
                  {"FK2|远大包装材料公司|张三", "FK1|北方钢材厂|李四"},
                  {"FK1|北方钢材厂|李四"},
                  "FK1",
                  1},
                 {"GoodsFare",
                  "DetailFare",
                  "Client",
                  "ClientName",
                  {"FY1|南方五金公司|王五", "FY2|华东电器商行|张三"},
                  {"FY1|南方五金公司|王五"},
                  "FY1",
                  2},
                 {"GoodsIncome",
                  "DetailIncome",
                  "Client",
                  "ClientName",
                  {"QS1|南方五金公司|王五", "QS2|华东电器商行|张三"},
                  {"QS1|南方五金公司|王五"},
                  "QS1",
                  2},
                 {"GoodsOutcome",
                  "DetailOutcome",
                  "Client",
                  "ClientName",
                  {"QZ1|南方五金公司|王五", "QZ2|华东电器商行|张三"},
                  {"QZ1|南方五金公司|王五"},
                  "QZ1",
                  2}};
    // The condition yields its SQL and its values separately, and both have to reach the same
    // call: the text from sql(d) inside the statement, values() as the fourth argument.
    const QueryCondition march =
        QueryCondition::dateRange(QStringLiteral("Dates"), QDate(2026, 3, 1), QDate(2026, 3, 31));
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.master);
        const QStringList shown{QStringLiteral("FundBillNo"), QLatin1String(k.partyName),
                                QStringLiteral("ClerkName")};
        // The false stands for a voucher with a party; the bank transfer below passes true and
        // leaves the three names empty, as it has two accounts and no party.
        const auto list = [&](const QString& where) {
            return FundVoucherListSql(d, false, QLatin1String(k.master), QLatin1String(k.partyName),
                                      QLatin1String(k.party), where);
        };
        EXPECT_EQ(StatementRows(c, list(QString()), {}, {}, shown), k.all);
        EXPECT_EQ(StatementRows(c, list(march.sql(d)), {}, march.values(), shown), k.march);
        EXPECT_EQ(StatementRows(c, FundVoucherLinesSql(d, QLatin1String(k.detail)),
                                {{QStringLiteral("No"), QString::fromLatin1(k.withLines)}})
                      .size(),
                  k.lines);
    }
    // AccountNo1 is 现金 and AccountNo2 is 工商银行; two joins that were mixed up would give the names
    // the other way round or the same name twice.
    EXPECT_EQ(
        StatementRows(c, FundVoucherListSql(d, true, QString(), QString(), QString(), march.sql(d)),
                      {}, march.values(),
                      {QStringLiteral("FundBillNo"), QStringLiteral("AccountName1"),
                       QStringLiteral("AccountName2"), QStringLiteral("ClerkName")}),
        QStringList{"YH1|现金|工商银行|张三"});

    // F01 and the pattern %车% both fit this row, and the search must return it once, not once for
    // each value that fits.
    c.execute(QStringLiteral("INSERT INTO FirstFixMat (Id, Name) VALUES ('F01', '车床')"));
    EXPECT_EQ(OpenStatementRows(c, FixMatFindListSql(schema::listSelect(d, "FirstFixMat")), {},
                                {QStringLiteral("F01"), QStringLiteral("%车%")}),
              1);
}

// An in-memory SQLite database lives no longer than its connection, so the tables, the rows and
// the statements must all go through this one connection, and the work table has to be created
// before rows are added.
TEST(FundStatements, WorkTableViewsOpen) {
    db::ConnectionSettings s;
    s.engine = db::Engine::SQLite;
    s.database = QStringLiteral(":memory:");
    const auto work = db::Connection::open(s);
    CreateFundWorkTable(*work);
    // One row here and two in the document list: the different counts show that the print reads
    // the settlement rows and the list its own.
    AppendSettleRows(*work, {SettleRow{}});
    FillOpenDocumentList(*work, {SettleRow{}, SettleRow{}});
    for (const bool pay : {false, true})
        EXPECT_EQ(test::OpenStatementRows(*work, GetPayPrintLinesSql(pay)), 1);
    EXPECT_EQ(test::OpenStatementRows(*work, OpenDocumentListSql()), 2);
}

// gtest runs a TEST_P only once its suite is instantiated, which this line does for both engines.
// The plain TEST above does not depend on it.
ERP_ON_BOTH_ENGINES(FundStatementsTest);

}  // namespace
}  // namespace erp::funds_core_test
