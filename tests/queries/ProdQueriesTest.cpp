// The production queries: each condition dialog as a table of inputs and the
// rows it finds over a small December of issues, returns, plans, tasks,
// acceptances and one cost allocation (both end days, whole versus partial
// numbers and names, a category with its sub-categories, the department's
// exact code, a clerk by code or name); every summary against its line list;
// the views' figures (a line returned in full, an acceptance not yet costed,
// the tasks' progress, the open tasks' material against stock); and the
// windows as a user meets them: from the menu into a summary, its line list
// and the document read-only, empty grids, refused rights, a cancelled
// re-query, the windows no menu item opens.

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>
#include <functional>

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMain.h"
#include "platform/db/SqlQuery.h"
#include "production/ProdForms.h"
#include "queries/ProdCondDialogs.h"
#include "queries/ProdQueryWindows.h"
#include "queries/QueryForms.h"
#include "tests/support/CondDialogCases.h"
#include "tests/support/DbFixture.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::queries_test {
namespace {

using namespace erp::queries;

// Fixture that builds one small, hand-checked set of books in an empty account database and offers
// helpers to read a view back as text. A case fills a condition dialog, found() confirms it, takes
// the dialog's WhereText as the filter of a view, and rows() turns the result into strings joined
// by "/". The window tests further down derive from it and run on the same rows. The figures in
// the inserts depend on each other, and the expected totals are worked out from them, so changing
// one quantity changes several expectations.
class ProdQueriesTest : public test::EngineTest {
  protected:
    // The base class may skip the test, and then nothing here may touch the connection. The insert
    // order below follows the business flow: master rows first, then issues, returns, plans,
    // tasks, stock, acceptances and the cost allocation.
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        Rt() = RuntimeSettings{};
        // The condition dialogs open with the month of this date as their range, 2026-12-01 to
        // 2026-12-31, which the first test checks. With another month the window tests, which
        // confirm dialogs without touching the dates, would find none of the December rows.
        Rt().SysDate = QDate(2026, 12, 31);
        createAccountSetSchema();
        // Category codes nest by prefix: 0101 and 0102 lie under 01. Searching category 01 must
        // therefore find G01 (0101) and G02 (0102), but not G03, which stands in 02.
        exec(
            "INSERT INTO GoodsSort (sKey, SortName) VALUES ('01', '原材料'), ('0101', '钢材'), "
            "('0102', '紧固件'), ('02', '辅料'), ('03', '成品')");
        // The goods' names matter to the dialog cases: "钢" is a part of "钢板" and must find
        // nothing, while the whole name or the code finds the goods. P01 and P02 share category
        // 03, so a search for that category returns both products.
        test::MasterRows(conn())
            .rows(QStringLiteral("Goods"), {"Id", "Name", "Unit", "SortCode", "Model", "Standard"},
                  {{"G01", "钢板", "张", "0101", "Q235", "2mm"},
                   {"G02", "螺栓", "个", "0102", "M8", "30"},
                   {"G03", "油漆", "桶", "02", "", ""},
                   {"P01", "机箱", "台", "03", "A", ""},
                   {"P02", "机柜", "台", "03", "B", ""}})
            .rows(QStringLiteral("Storage"), {"Id", "Name"},
                  {{"W1", "材料仓"}, {"W2", "成品仓"}, {"W3", "辅料仓"}});
        exec("INSERT INTO Department (Id) VALUES ('D1'), ('D2')");
        // Each clerk sits in a department of their own, E1 in D1 and E2 in D2, and the issues
        // below keep to that pairing. A filter by clerk and one by department thus give the same
        // bills when both are right.
        test::MasterRows(conn()).rows(QStringLiteral("Operationer"), {"Id", "Name", "Department"},
                                      {{"E1", "张三", "D1"}, {"E2", "李四", "D2"}});
        // Issues: the first and the last day of December, one in January.
        exec(
            "INSERT INTO GoodsMatOut (BillNo, Dates, OriginalNo, Department, Clerk, ProjNo) "
            "VALUES ('LC261201001', '2026-12-01', 'L-01', 'D1', 'E1', 'RW261201001'), "
            "('LC261215001', '2026-12-15', '', 'D2', 'E2', 'RW261202001'), "
            "('LC261231001', '2026-12-31', '', 'D1', 'E1', 'RW261201001'), "
            "('LC270101001', '2027-01-01', '', 'D1', 'E1', 'RW261201001')");
        // December issues of G01 come to 10 + 4 = 14, worth 140, and of G02 to 20 + 1 = 21, worth
        // 42. The 3 of G01 issued on 2027-01-01 must stay out: a range that ran one day too far
        // would show 17.
        exec(
            "INSERT INTO DetailMatOut (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
            "Sums, BackQty) VALUES ('LC261201001', 1, 'G01', 'W1', 10, 10, 100, 10), "
            "('LC261201001', 2, 'G02', 'W1', 20, 2, 40, 5), "
            "('LC261215001', 1, 'G01', 'W1', 4, 10, 40, 0), "
            "('LC261215001', 2, 'G03', 'W3', 2, 15, 30, 0), "
            "('LC261231001', 1, 'G02', 'W1', 1, 2, 2, 0), "
            "('LC270101001', 1, 'G01', 'W1', 3, 10, 30, 0)");
        // The return names the issue it reverses in MarOutBill. Its lines, 10 of G01 and 5 of G02,
        // equal the BackQty typed into that issue's lines above. Both sides are inserted directly,
        // so they have to be kept in step by hand.
        exec(
            "INSERT INTO GoodsMatIn (BillNo, Dates, Department, Clerk, MarOutBill) VALUES "
            "('LR261210001', '2026-12-10', 'D1', 'E1', 'LC261201001')");
        exec(
            "INSERT INTO DetailMatIn (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
            "Sums) VALUES ('LR261210001', 1, 'G01', 'W1', 10, 10, 100), "
            "('LR261210001', 2, 'G02', 'W1', 5, 2, 10)");
        // Plans: one line put into tasks and completed in full.
        exec(
            "INSERT INTO GoodsProject (BillNo, Dates, Department) VALUES "
            "('SJ261201001', '2026-12-01', 'D1'), ('SJ261220001', '2026-12-20', 'D2')");
        // BeQuantity and CheckQty are the parts of a plan line put into tasks and completed. P01
        // is 10 of 10 in both, P02 has 2 of 5 in a task and nothing completed, and the second plan
        // is untouched, so the summary has a full, a partial and an empty case.
        exec(
            "INSERT INTO DetailProject (BillNo, ItemIndex, GoodsId, Quantity, Price, Sums, "
            "BeQuantity, CheckQty) VALUES ('SJ261201001', 1, 'P01', 10, 100, 1000, 10, 10), "
            "('SJ261201001', 2, 'P02', 5, 300, 1500, 2, 0), "
            "('SJ261220001', 1, 'P01', 6, 100, 600, 0, 0)");
        // Tasks: one accepted, one issued, one not started (no material lines).
        exec(
            "INSERT INTO GoodsProdTask (BillNo, Dates, Department, ProcGoodsId, ProdQty, ProjNo, "
            "CheckQty, IsFinish, YsBillNo) VALUES "
            "('RW261201001', '2026-12-02', 'D1', 'P01', 10, 'SJ261201001', 10, 1, "
            "'YS261205001'), "
            "('RW261202001', '2026-12-03', 'D2', 'P02', 2, 'SJ261201001', 0, 0, NULL), "
            "('RW261216001', '2026-12-16', 'D1', 'P01', 6, '', 0, 0, NULL)");
        // RW261216001 gets no lines on purpose: it must still show in the task progress, with zero
        // material, and be absent from the material lists. For G02 the issued 21 differ from the
        // planned 20 and the used 16, so a mix-up of these columns changes the result.
        exec(
            "INSERT INTO DetailProdTask (BillNo, ItemIndex, GoodsId, Quantity, Price, Sums, "
            "BeQuantity, UsedQty) VALUES ('RW261201001', 1, 'G01', 10, 10, 100, 10, 10), "
            "('RW261201001', 2, 'G02', 20, 2, 40, 21, 16), "
            "('RW261202001', 1, 'G01', 4, 10, 40, 4, 0), "
            "('RW261202001', 2, 'G03', 2, 15, 30, 2, 0)");
        // G01 lies in two warehouses, 50 and 5, so the stock figure of 55 proves that warehouses
        // are added up. G02 has no stock row.
        exec(
            "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity) VALUES ('G01', 'W1', 50), "
            "('G01', 'W3', 5), ('G03', 'W3', 7)");
        // Acceptances: two costed by one allocation, one not yet.
        exec(
            "INSERT INTO GoodsProdCheck (BillNo, Dates, OriginalNo, Department, ProcGoodsId, "
            "ProdQty, TaskNo, StorageNo, TotalSum, IsFinish) VALUES "
            "('YS261205001', '2026-12-05', 'Y-1', 'D1', 'P01', 10, 'RW261201001', 'W2', 140, 1), "
            "('YS261218001', '2026-12-18', 'Y-2', 'D2', 'P02', 2, 'RW261202001', 'W2', 70, 0), "
            "('YS261222001', '2026-12-22', '', 'D1', 'P01', 4, 'RW261216001', 'W2', 50, 1)");
        // The line amounts add up to TotalSum in the acceptance heads: 100 + 40 = 140, 40 + 30 =
        // 70, and 50.
        exec(
            "INSERT INTO DetailProdCheck (BillNo, ItemIndex, GoodsId, Quantity, Price, Sums) "
            "VALUES ('YS261205001', 1, 'G01', 10, 10, 100), ('YS261205001', 2, 'G02', 20, 2, 40), "
            "('YS261218001', 1, 'G01', 4, 10, 40), ('YS261218001', 2, 'G03', 2, 15, 30), "
            "('YS261222001', 1, 'G01', 5, 10, 50)");
        // The four items make up the total: 28 + 7 + 14 + 1 = 50. The lines below split it into 36
        // for YS261205001 (20 + 5 + 10 + 1) and 14 for YS261222001 (8 + 2 + 4 + 0).
        exec(
            "INSERT INTO GoodsProdFare (BillNo, Dates, Department, FareSum1, FareSum2, FareSum3, "
            "FareSum4, TotalSum) VALUES ('FP261228001', '2026-12-28', 'D1', 28, 7, 14, 1, 50)");
        exec(
            "INSERT INTO DetailProdFare (BillNo, ItemIndex, YsBillNo, GoodsId, StorageNo, "
            "Quantity, FSum1, FSum2, FSum3, FSum4, Sums) VALUES "
            "('FP261228001', 1, 'YS261205001', 'P01', 'W2', 10, 20, 5, 10, 1, 36), "
            "('FP261228001', 2, 'YS261222001', 'P01', 'W2', 4, 8, 2, 4, 0, 14)");
        // The data module gets a connection of its own, apart from the one the fixture inserts and
        // checks with. It is opened last, when the schema and the rows already exist.
        SetDMData(std::make_unique<TDMData>(openAnother()));
    }
    // GoogleTest calls TearDown for a skipped test too, hence the guard. The data module is
    // dropped and the global settings are put back before the base class tears down, so neither
    // carries over into the next test.
    void TearDown() override {
        if (!IsSkipped()) {
            SetDMData(nullptr);
            Rt() = RuntimeSettings{};
        }
        EngineTest::TearDown();
    }

    // The statements hold Chinese names in narrow literals, which have to be decoded as UTF-8.
    // fromLatin1, used elsewhere for table and field names, would garble them.
    void exec(const char* sql) { conn().execute(QString::fromUtf8(sql)); }

    // The rows of a statement: the named columns joined by "/", numbers
    // without trailing zeros.
    QStringList rows(const QuerySelect& s, const QStringList& columns) {
        // The statement is checked first, then run with its text and its values handed over
        // separately: the text depends on the engine's dialect, the values do not. The columns are
        // read by name, so the order in which the statement selects them has no influence on the
        // result.
        s.check();
        QSqlQuery q = conn().select(s.sql(conn().dialect(), QString()), s.condition().values());
        QStringList out;
        while (q.next()) {
            QStringList row;
            for (const QString& c : columns) {
                const QVariant v = q.value(c);
                bool isNumber = false;
                const double d = v.toString().toDouble(&isNumber);
                // Columns whose name ends in "No" or "Id" stay as text, so a code made of digits
                // would keep its leading zeros. Elsewhere a number is rewritten with up to 12
                // digits, which makes 140, 140.0 and 140.00 all "140" and lets both engines share
                // one expectation. A null or empty value does not parse as a number and stays an
                // empty string.
                row << (isNumber && !c.endsWith(QLatin1String("No")) &&
                                !c.endsWith(QLatin1String("Id"))
                            ? QString::number(d, 'g', 12)
                            : v.toString());
            }
            out << row.join(QLatin1Char('/'));
        }
        return out;
    }
    // What a confirmed dialog finds in `view`, ordered by number and line.
    QStringList found(TFrmBaseCond& d, const char* view, const char* columns = "BillNo GoodsId") {
        // The click on the confirm button fills WhereText from the fields, so it has to come
        // before the text is used. The query is built here from the view and that condition,
        // without any window, which keeps these cases to the dialog's own part.
        d.BtConfirm->click();
        QuerySelect s(QString::fromLatin1(view));
        s.where(d.WhereText);
        s.orderBy({QStringLiteral("BillNo")});
        return rows(s, QString::fromLatin1(columns).split(QLatin1Char(' ')));
    }
    static void reset(TFrmBaseCond& d) {
        // The range is given outright instead of being taken from the settings, so a case that
        // changes DateTo, as several do, starts from the whole of December.
        test::ResetCondDialog(d, QDate(2026, 12, 1), QDate(2026, 12, 31));
    }

    // One dialog object serves the whole table, and the reset handed to the case runner brings it
    // back to December between uses. A case consists of a function that fills the dialog, the rows
    // it must find in the view, and the condition summary it must produce.
    template <class D>
    void runCases(const char* view, const char* columns,
                  std::initializer_list<test::CondCase<D>> cases) {
        D d;
        d.show();
        test::RunCondCases<D>(
            d, cases, [](D& x) { reset(x); }, [&](D& x) { return found(x, view, columns); },
            std::string(view) + " ");
    }
};

using In = TFrmProdInCond;

TEST_P(ProdQueriesTest, IssueAndReturnDialogFindsByNumberGoodsStorageDepartmentAndClerk) {
    {
        In fresh;
        fresh.show();
        EXPECT_EQ(fresh.DateFrom->date(), QDate(2026, 12, 1));
        EXPECT_EQ(fresh.DateTo->date(), QDate(2026, 12, 31));
        EXPECT_TRUE(fresh.Radio1->isChecked());
    }
    // The expected summaries are compared character by character. A filled field adds its label,
    // the text as typed and two blanks, so "D2 " with its own blank ends in three. The date range
    // adds nothing, which is why a case that only moves a date expects an empty summary.
    runCases<In>("QueryMatOut", "BillNo GoodsId",
                 {
                     {[](In&) {},
                      {"LC261201001/G01", "LC261201001/G02", "LC261215001/G01", "LC261215001/G03",
                       "LC261231001/G02"},
                      ""},
                     // The number or the reference number contains the text.
                     {[](In& c) { c.EditBillNo->setText(QStringLiteral("L-0")); },
                      {"LC261201001/G01", "LC261201001/G02"},
                      "单号/票号:L-0  "},
                     {[](In& c) { c.EditBillNo->setText(QStringLiteral("2612150")); },
                      {"LC261215001/G01", "LC261215001/G03"},
                      "单号/票号:2612150  "},
                     // Goods by whole name or typed code; part of a name finds nothing.
                     {[](In& c) { c.EditGoods->setText(QStringLiteral("钢板")); },
                      {"LC261201001/G01", "LC261215001/G01"},
                      "商品:钢板  "},
                     {[](In& c) { c.EditGoods->setText(QStringLiteral("钢")); }, {}, "商品:钢  "},
                     {[](In& c) { c.EditGoods->setText(QStringLiteral("G02")); },
                      {"LC261201001/G02", "LC261231001/G02"},
                      "商品:G02  "},
                     // A category takes in its sub-categories.
                     {[](In& c) {
                          // The edit shows the category's name while the chosen code 01 is
                          // attached to it, as picking from a list would do. The code is matched
                          // as a prefix and reaches 0101 and 0102, so only the G03 line of
                          // LC261215001 drops out of the December lines.
                          c.Radio2->click();
                          c.EditGoods->setText(QStringLiteral("原材料"));
                          TFrmBaseCond::SetEditCode(c.EditGoods, QStringLiteral("01"));
                      },
                      {"LC261201001/G01", "LC261201001/G02", "LC261215001/G01", "LC261231001/G02"},
                      "商品:原材料  "},
                     {[](In& c) { c.EditStorage->setText(QStringLiteral("辅料仓")); },
                      {"LC261215001/G03"},
                      "仓库:辅料仓  "},
                     {[](In& c) { c.EditStorage->setText(QStringLiteral("W3")); },
                      {"LC261215001/G03"},
                      "仓库:W3  "},
                     // The department's exact code.
                     {[](In& c) { c.EditDept->setText(QStringLiteral("D2")); },
                      {"LC261215001/G01", "LC261215001/G03"},
                      "部门:D2  "},
                     {[](In& c) { c.EditDept->setText(QStringLiteral("D")); }, {}, "部门:D  "},
                     {[](In& c) { c.EditDept->setText(QStringLiteral("D2 ")); }, {}, "部门:D2   "},
                     // A clerk by name or by code.
                     {[](In& c) { c.EditClerk->setText(QStringLiteral("李四")); },
                      {"LC261215001/G01", "LC261215001/G03"},
                      "经办人:李四  "},
                     {[](In& c) {
                          // E1 also has the issue of December 31. Ending the range on the 30th
                          // removes LC261231001, so the case shows the clerk and the date filter
                          // working together.
                          c.EditClerk->setText(QStringLiteral("E1"));
                          c.DateTo->setDate(QDate(2026, 12, 30));
                      },
                      {"LC261201001/G01", "LC261201001/G02"},
                      "经办人:E1  "},
                     // A clerk chosen, then retyped: the chosen code still matches.
                     {[](In& c) {
                          // The attached code E1 deliberately belongs to the other clerk: 李四 is
                          // E2. Finding the bills of E1 proves that the code decides and not the
                          // visible text. The X comes from real key events, because typing is what
                          // might have cleared the code, whereas the summary shows the text as it
                          // now reads.
                          c.EditClerk->setText(QStringLiteral("李四"));
                          TFrmBaseCond::SetEditCode(c.EditClerk, QStringLiteral("E1"));
                          QTest::keyClicks(c.EditClerk, QStringLiteral("X"));
                          c.DateTo->setDate(QDate(2026, 12, 30));
                      },
                      {"LC261201001/G01", "LC261201001/G02"},
                      "经办人:李四X  "},
                     {[](In& c) {
                          // With the five fields filled, the conditions must all hold at once.
                          // LC261215001 also has a line of G03 from W3, but goods and storage
                          // leave just its G01 line. The summary lists the fields in the fixed
                          // order number, goods, storage, department, clerk.
                          c.EditBillNo->setText(QStringLiteral("LC"));
                          c.EditGoods->setText(QStringLiteral("钢板"));
                          c.EditStorage->setText(QStringLiteral("材料仓"));
                          c.EditDept->setText(QStringLiteral("D2"));
                          c.EditClerk->setText(QStringLiteral("李四"));
                      },
                      {"LC261215001/G01"},
                      "单号/票号:LC  商品:钢板  仓库:材料仓  部门:D2  经办人:李四  "},
                 });
    // The same dialog serves the returns, whose view must offer the fields it filters by. The only
    // return is dated December 10, so an end date of the 9th finds nothing.
    runCases<In>("QueryMatIn", "BillNo GoodsId",
                 {
                     {[](In& c) { c.EditClerk->setText(QStringLiteral("张三")); },
                      {"LR261210001/G01", "LR261210001/G02"},
                      "经办人:张三  "},
                     {[](In& c) { c.EditGoods->setText(QStringLiteral("螺栓")); },
                      {"LR261210001/G02"},
                      "商品:螺栓  "},
                     {[](In& c) { c.DateTo->setDate(QDate(2026, 12, 9)); }, {}, ""},
                 });
}

TEST_P(ProdQueriesTest, PlanTaskAndProgressDialogsWantWholeNumbers) {
    using P = TFrmMarProjCond;
    // The plan number must match in full, unlike the number in the issue dialog, where a part is
    // enough: "SJ2612010" is a prefix of SJ261201001 and still finds nothing. The labels mix the
    // full-width colon, as after 计划单号, with the plain one, as after 部门, and the expected texts
    // have to keep each as it is.
    runCases<P>("QueryProj", "BillNo GoodsId",
                {
                    {[](P&) {}, {"SJ261201001/P01", "SJ261201001/P02", "SJ261220001/P01"}, ""},
                    {[](P& c) { c.EditProjNo->setText(QStringLiteral("SJ261201001")); },
                     {"SJ261201001/P01", "SJ261201001/P02"},
                     "计划单号：SJ261201001  "},
                    {[](P& c) { c.EditProjNo->setText(QStringLiteral("SJ2612010")); },
                     {},
                     "计划单号：SJ2612010  "},
                    // As typed: a blank is part of the number.
                    {[](P& c) { c.EditProjNo->setText(QStringLiteral(" SJ261201001")); },
                     {},
                     "计划单号： SJ261201001  "},
                    {[](P& c) { c.EditGoods->setText(QStringLiteral("机箱")); },
                     {"SJ261201001/P01", "SJ261220001/P01"},
                     "成品:机箱  "},
                    {[](P& c) { c.EditDepart->setText(QStringLiteral("D2")); },
                     {"SJ261220001/P01"},
                     "部门:D2  "},
                    {[](P& c) { c.DateTo->setDate(QDate(2026, 12, 19)); },
                     {"SJ261201001/P01", "SJ261201001/P02"},
                     ""},
                });
    using T = TFrmMarTaskCond;
    // This view has one row per material line. D1 also owns RW261216001, but that task has no
    // lines and so does not appear here.
    runCases<T>("QueryTaskMar", "BillNo GoodsId",
                {
                    {[](T& c) { c.EditProjNo->setText(QStringLiteral("RW261202001")); },
                     {"RW261202001/G01", "RW261202001/G03"},
                     "任务单号：RW261202001  "},
                    {[](T& c) { c.EditGoods->setText(QStringLiteral("G03")); },
                     {"RW261202001/G03"},
                     "材  料:G03  "},
                    {[](T& c) { c.EditDepart->setText(QStringLiteral("D1")); },
                     {"RW261201001/G01", "RW261201001/G02"},
                     "部  门:D1  "},
                });
    using G = TFrmMarTaskProgCond;
    // Here the view has one row per task, so RW261216001 is listed although it has no material.
    // G01 finds nothing because it is a material and the goods field looks at the product being
    // made.
    runCases<G>(
        "QueryTaskProg", "BillNo ProcGoodsId",
        {
            {[](G&) {}, {"RW261201001/P01", "RW261202001/P02", "RW261216001/P01"}, ""},
            // The product, not the material: the code and the name.
            {[](G& c) { c.EditGoods->setText(QStringLiteral("机柜")); },
             {"RW261202001/P02"},
             "成  品：机柜  "},
            {[](G& c) { c.EditGoods->setText(QStringLiteral("G01")); }, {}, "成  品：G01  "},
            {[](G& c) {
                 // No code is attached to the edit in this case, so the typed text itself has to
                 // be accepted as the category's code. Both products belong to 03, which brings
                 // back all three tasks.
                 c.Radio2->click();
                 c.EditGoods->setText(QStringLiteral("03"));
             },
             {"RW261201001/P01", "RW261202001/P02", "RW261216001/P01"},
             "成  品：03  "},
            {[](G& c) {
                 c.EditProjNo->setText(QStringLiteral("RW261216001"));
                 c.EditDepart->setText(QStringLiteral("D1"));
             },
             {"RW261216001/P01"},
             "任务单号：RW261216001  部  门:D1  "},
        });
}

TEST_P(ProdQueriesTest, CompletionDialogMatchesNumberOrReferenceWithinTheOtherFilters) {
    using C = TFrmProdCheckCond;
    // The number field compares with the bill number or the reference number, each in full: "Y-2"
    // finds YS261218001, while the prefix "YS2612" finds nothing.
    runCases<C>(
        "QueryProdCheck", "BillNo",
        {
            {[](C&) {}, {"YS261205001", "YS261218001", "YS261222001"}, ""},
            {[](C& c) { c.EditNo->setText(QStringLiteral("YS261205001")); },
             {"YS261205001"},
             "单号：YS261205001  "},
            {[](C& c) { c.EditNo->setText(QStringLiteral("Y-2")); },
             {"YS261218001"},
             "单号：Y-2  "},
            {[](C& c) { c.EditNo->setText(QStringLiteral("YS2612")); }, {}, "单号：YS2612  "},
            {[](C& c) { c.EditNo->setText(QStringLiteral("YS261205001 ")); },
             {},
             "单号：YS261205001   "},
            // The date range still applies to a matching number.
            {[](C& c) {
                 // YS261218001 carries the reference Y-2 but is dated December 18, after the end
                 // of this range. The "or" between number and reference must be bracketed as one
                 // term; otherwise the reference match would get past the date and the bill would
                 // appear.
                 c.EditNo->setText(QStringLiteral("Y-2"));
                 c.DateTo->setDate(QDate(2026, 12, 15));
             },
             {},
             "单号：Y-2  "},
            {[](C& c) {
                 c.EditNo->setText(QStringLiteral("Y-1"));
                 c.EditTaskNo->setText(QStringLiteral("RW261201001"));
             },
             {"YS261205001"},
             "单号：Y-1  任务单号：RW261201001  "},
            {[](C& c) {
                 // The same bracketing seen against another field: Y-1 belongs to task
                 // RW261201001, so together with RW261202001 nothing may be left.
                 c.EditNo->setText(QStringLiteral("Y-1"));
                 c.EditTaskNo->setText(QStringLiteral("RW261202001"));
             },
             {},
             "单号：Y-1  任务单号：RW261202001  "},
            {[](C& c) { c.EditGoods->setText(QStringLiteral("P01")); },
             {"YS261205001", "YS261222001"},
             "成品:P01  "},
            {[](C& c) { c.EditDepart->setText(QStringLiteral("D2")); },
             {"YS261218001"},
             "部门:D2  "},
        });
    // The material issued per task: a typed task number, no summary.
    using O = TFrmMarCondOutDlt;
    // This dialog produces no condition summary, hence the empty text even where a field is
    // filled. The task number must match in full, and a trailing blank makes it a different
    // number.
    runCases<O>("QueryMatOut", "BillNo GoodsId",
                {
                    {[](O& c) { c.EditProjNo->setText(QStringLiteral("RW261201001")); },
                     {"LC261201001/G01", "LC261201001/G02", "LC261231001/G02"},
                     ""},
                    {[](O& c) { c.EditStorage->setText(QStringLiteral("辅料仓")); },
                     {"LC261215001/G03"},
                     ""},
                    {[](O& c) { c.EditProjNo->setText(QStringLiteral("RW261201001 ")); }, {}, ""},
                });
}

// Two independent checks run on each summary: against figures worked out by hand, and against the
// lines its drill-down would list. The second catches a summary and a line list that filter or
// join differently, even where the typed totals were adjusted to fit.
TEST_P(ProdQueriesTest, SummariesAddUpTheirLineListsWithTheViewsFigures) {
    const QueryCondition december =
        QueryCondition::dateRange(QStringLiteral("Dates"), QDate(2026, 12, 1), QDate(2026, 12, 31));
    // The first name in columns is the summary's key, and the others must stand in the order in
    // which ProdSummarySums returns them, since the comparison below goes by position.
    struct Case {
        ProdSummary kind;
        const char* columns;
        QStringList rows;
        bool menuRun = false;  // the main menu's run
    };
    // Two traces: department D1 has issued 10 + 20 + 1 = 31 for 100 + 40 + 2 = 142, with 10 + 5 =
    // 15 returned. Product P01 cost 140 + 50 = 190 in material, and the allocated 28 + 7 + 14 + 1
    // = 50 bring it to 240. P02 has no allocation, so its total equals its material cost of 70.
    const Case cases[] = {
        // A line returned in full counts in both sums.
        {ProdSummary::IssueGoods,
         "GoodsId Quantity sums BackQty",
         {"G01/14/140/10", "G02/21/42/5", "G03/2/30/0"}},
        {ProdSummary::IssueDept, "Department Quantity sums BackQty", {"D1/31/142/15", "D2/6/70/0"}},
        {ProdSummary::IssueTask,
         "ProjNo Quantity Sums BackQty",
         {"RW261201001/31/142/15", "RW261202001/6/70/0"}},
        // The plan line put into tasks and completed in full.
        {ProdSummary::PlanGoods,
         "GoodsId Quantity BeQuantity CheckQty",
         {"P01/16/10/10", "P02/5/2/0"}},
        // The task material: the used quantity from the menu, the amount after a re-query.
        {ProdSummary::TaskMaterial,
         "GoodsId Quantity BeQuantity UsedQty",
         {"G01/14/14/10", "G02/20/21/16", "G03/2/2/0"},
         true},
        {ProdSummary::TaskMaterial,
         "GoodsId Quantity BeQuantity Sums",
         {"G01/14/14/140", "G02/20/21/40", "G03/2/2/30"}},
        {ProdSummary::CheckGoods, "ProcGoodsId ProdQty BeQty", {"P01/14/14", "P02/2/2"}},
        // The acceptance not yet costed adds its material cost alone.
        {ProdSummary::CostGoods,
         "ProcGoodsId BeQty Sums FSum1 FSum2 FSum3 FSum4 TotalSum",
         {"P01/14/190/28/7/14/1/240", "P02/2/70/0/0/0/0/70"}},
    };
    for (const Case& c : cases) {
        const QStringList columns = QString::fromLatin1(c.columns).split(QLatin1Char(' '));
        const QuerySelect summary = ProdSummarySelect(c.kind, december, c.menuRun);
        EXPECT_EQ(rows(summary, columns), c.rows) << c.columns;
        // Each row equals the sums of the lines its drill-down lists.
        const QString key = ProdSummaryKey(c.kind);
        QStringList lineColumns{key};
        // Some summaries name the amount "sums", while the line lists are read with "Sums", so the
        // name is translated here.
        for (const QString& sum : ProdSummarySums(c.kind, c.menuRun))
            lineColumns << (sum == QLatin1String("sums") ? QStringLiteral("Sums") : sum);
        // If a summary gains or loses a summed column, the test stops here instead of comparing
        // figures from different columns.
        ASSERT_EQ(lineColumns.size(), columns.size());
        for (const QString& row : rows(summary, columns)) {
            const QStringList parts = row.split(QLatin1Char('/'));
            // This rebuilds by hand what a drill-down does: the summary's own condition plus the
            // key of the row. For IssueGoods and G01 it lists the lines of 10 and 4, whose sum
            // must be the 14 of the summary.
            const QuerySelect lines =
                ProdLines(ProdSummaryView(c.kind), december && QueryCondition::key(key, parts[0]));
            QList<double> sums(columns.size() - 1, 0.0);
            for (const QString& line : rows(lines, lineColumns)) {
                const QStringList v = line.split(QLatin1Char('/'));
                // Position 0 holds the key, so the sums sit one place lower than the columns they
                // belong to.
                for (int i = 1; i < v.size(); ++i) sums[i - 1] += v[i].toDouble();
            }
            for (int i = 1; i < parts.size(); ++i)
                EXPECT_DOUBLE_EQ(parts[i].toDouble(), sums[i - 1]) << row.toStdString();
        }
    }
    // One row per acceptance: material cost, the allocated items and their total.
    EXPECT_EQ(rows(ProdLines(QStringLiteral("QueryProdCheck"), december),
                   {"BillNo", "ProjNo", "GoodsId", "GoodsName", "StorageName", "ProdQty", "Sums",
                    "FSum1", "FSum4", "TotalSum"}),
              (QStringList{"YS261205001/RW261201001/P01/机箱/成品仓/10/140/20/1/176",
                           "YS261218001/RW261202001/P02/机柜/成品仓/2/70/0/0/70",
                           "YS261222001/RW261216001/P01/机箱/成品仓/4/50/8/0/64"}));
    // The tasks' progress: accepted, issued, not started.
    EXPECT_EQ(rows(ProdLines(QStringLiteral("QueryTaskProg"), december),
                   {"BillNo", "ProcGoodsName", "ProdQty", "CheckQty", "NotQty", "Quantity",
                    "BeQuantity", "UsedQty", "TaskState"}),
              (QStringList{"RW261201001/机箱/10/10/0/30/31/26/已验收",
                           "RW261202001/机柜/2/0/2/6/6/0/已领料",
                           "RW261216001/机箱/6/0/6/0/0/0/未领料"}));
    // The material of the tasks not yet accepted against the stock of every warehouse.
    EXPECT_EQ(rows(TaskStockSelect(),
                   {"GoodsId", "GoodsName", "Quantity", "Sums", "BeQuantity", "StockQty"}),
              (QStringList{"G01/钢板/4/40/4/55", "G03/油漆/2/30/2/7"}));
}

// ---------------------------------------------------------------- the windows

class ProdQueryWindowsTest : public ProdQueriesTest {
  protected:
    // The base class puts the data module in place before the main window opens. The production
    // forms are registered along with the query forms because the drill-downs end in the bill
    // windows. Any answers scripted for the start must be used up by now, or they would be given
    // to the first dialog of a test.
    void SetUp() override {
        ProdQueriesTest::SetUp();
        if (IsSkipped()) return;
        main_.open(QDate(2026, 12, 31), dialogs_, [] {
            production::RegisterProductionForms();
            RegisterQueryForms();
        });
        ASSERT_TRUE(dialogs_.allAnswersUsed());
    }
    void TearDown() override {
        if (!IsSkipped()) main_.close();
        ProdQueriesTest::TearDown();
    }
    // Gives null when no such window is open or when it is of another class, and the tests use
    // that to show that a refused or empty drill-down opened nothing.
    TProdQueryWindow* window(const char* formClass) {
        return qobject_cast<TProdQueryWindow*>(main_->FindMDIChild(QString::fromLatin1(formClass)));
    }
    // Takes the browse right for one module from the user Admin. The tests call it while the main
    // window is already open, and the next attempt to open that module must be refused.
    void deny(const char* module) {
        conn().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, RBrow) "
                                      "VALUES ('Admin', ?, 'ㄨ')"),
                       {QString::fromLatin1(module)});
    }
    // Queues the answer to the next dialog, so it must be called before the click that opens the
    // dialog. A dialog of the wrong class is reported and rejected, which lets the test go on
    // without a window waiting for input. ASSERT cannot be used inside, as it returns without a
    // value and this function must return the dialog's result.
    template <class D>
    void confirmNext(std::function<void(D&)> fill = {}) {
        dialogs_.onDialog([fill](QDialog* d) {
            auto* dlg = qobject_cast<D*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            if (fill) fill(*dlg);
            dlg->BtConfirm->click();
            return dlg->result();
        });
    }
    // Reading a column walks through the window's live query and then returns to the first row. It
    // therefore changes the selected row: a drill-down right after it opens the first line, which
    // several steps below rely on. A query that was never run gives an empty list, just like one
    // without rows.
    static QStringList column(TProdQueryWindow* w, const char* field) {
        QStringList out;
        db::SqlQuery* q = w->ADOQueryBill;
        if (!q->active()) return out;
        q->fetchAll();
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QString::fromLatin1(field)).asString();
        q->first();
        return out;
    }
    static double footer(TProdQueryWindow* w, const char* field) {
        return w->DBGridEh1->SumList()->SumOf(QString::fromLatin1(field));
    }
    // The fields the footer sums.
    static QStringList summed(TProdQueryWindow* w) {
        QStringList out;
        for (const TDBSum& s : w->DBGridEh1->SumList()->SumCollection())
            if (!s.FieldName.isEmpty()) out << s.FieldName;
        out.sort(Qt::CaseInsensitive);
        return out;
    }
    // Selects the row whose `field` is `value`.
    static void go(TProdQueryWindow* w, const char* field, const char* value) {
        db::SqlQuery* q = w->ADOQueryBill;
        for (q->first(); !q->eof(); q->next())
            if (q->fieldByName(QString::fromLatin1(field)).asString() == QString::fromUtf8(value))
                return;
    }
    // dialogs_ is declared before the main window that was opened with it, so it is destroyed
    // after that window.
    test::ScriptedDialogs dialogs_;
    test::MainWindowFixture main_;
};

// Follows three paths from the menu to a document: issues by goods, costs by product and material
// by task. Windows opened earlier stay open and are reused, so the order of the steps matters.
TEST_P(ProdQueryWindowsTest, FromTheMenuThroughTheSummaryAndItsLinesToTheDocument) {
    for (const char* item :
         {"NQryProjTotal", "NQryProjDlt", "NQryTaskProg", "NQryMarProj", "NQryMarProjDlt",
          "NQryMatOutDeptZ", "NQryMatOutDept", "NQryMatOutZ", "NQryMatOut", "NQryMatIn",
          "NQryProdCheck", "NQryProdCheckDlt", "NQryProdFare", "NQryProdFaredlt"})
        EXPECT_TRUE(main_->MenuItem(QString::fromLatin1(item))->isEnabled()) << item;

    // 张三 is E1, who issued LC261201001 and LC261231001 in December. That gives G01 and G02 with a
    // footer of 100 + 40 + 2 = 142.
    confirmNext<In>([](In& d) { d.EditClerk->setText(QStringLiteral("张三")); });
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryMatOutZ")));
    TProdQueryWindow* summary = window(forms::TFrmMatOutGoodsZ);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->windowTitle(), QStringLiteral("材料领用汇总"));
    EXPECT_EQ(summary->BtLook->text(), QStringLiteral("查看明细(&L)"));
    EXPECT_EQ(summary->LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-31"));
    EXPECT_EQ(summary->CondText, QStringLiteral("经办人:张三  "));
    EXPECT_EQ(column(summary, "GoodsId"), (QStringList{"G01", "G02"}));
    EXPECT_DOUBLE_EQ(footer(summary, "sums"), 142);
    // G02 is picked instead of the first row, so the lines below can only be right if the selected
    // row's key was passed on. The clerk and the dates go with it: 20 + 1 = 21 issued, 5 returned.
    go(summary, "GoodsId", "G02");
    summary->BtLook->click();
    TProdQueryWindow* lines = window(forms::TFrmMatOutGoods);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(lines->LbCaption->text(), summary->LbCaption->text());
    // A summary the list held from an earlier run is not printed over these lines.
    lines->CondText = QStringLiteral("部门:D9  ");
    // The list is already open, so the second click refills the same window and the pointer taken
    // above stays valid.
    summary->BtLook->click();
    EXPECT_TRUE(lines->CondText.isEmpty());
    EXPECT_EQ(column(lines, "BillNo"), (QStringList{"LC261201001", "LC261231001"}));
    EXPECT_DOUBLE_EQ(footer(lines, "Quantity"), 21);
    EXPECT_DOUBLE_EQ(footer(lines, "BackQty"), 5);
    // column() above has left the list on its first line, so the bill opened is LC261201001. A
    // document reached from a query is for reading: it can be printed but not edited.
    lines->BtLook->click();
    auto* bill = dynamic_cast<TMDIBaseBill*>(main_->FindMDIChild(forms::TFrmBillMatOut));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->CurrentBillNo, QStringLiteral("LC261201001"));
    EXPECT_TRUE(bill->BtPrint->isEnabled());
    EXPECT_FALSE(bill->BtEdit->isEnabled());

    // The cost summary into its lines and the acceptance.
    confirmNext<TFrmProdCheckCond>();
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryProdFare")));
    TProdQueryWindow* costs = window(forms::TFrmProdFareZ);
    ASSERT_NE(costs, nullptr);
    EXPECT_EQ(column(costs, "TotalSum"), (QStringList{"240", "70"}));
    // A whole first value leaves the column a decimal one.
    EXPECT_EQ(costs->ADOQueryBill->fieldByName(QStringLiteral("TotalSum")).dataType(),
              db::FieldType::Float);
    // The footer sums the usual amount column only, not the cost items.
    EXPECT_EQ(summed(costs), (QStringList{QStringLiteral("Sums")}));
    // The footer adds the material cost of both products, 190 + 70 = 260, and not the total
    // including the allocated items, which would be 310.
    EXPECT_DOUBLE_EQ(footer(costs, "Sums"), 260);
    EXPECT_EQ(costs->DBGridEh1->toolTip(), QStringLiteral("双击查看明细"));
    // The double click is raised by calling the grid's handler. The current row is P01, because
    // column() went back to the first one, so the lines are that product's two acceptances with
    // 140 + 50 = 190 of material.
    costs->DBGridEh1->OnDblClick(costs->DBGridEh1);
    TProdQueryWindow* fare = window(forms::TFrmProdFare);
    ASSERT_NE(fare, nullptr);
    EXPECT_EQ(column(fare, "BillNo"), (QStringList{"YS261205001", "YS261222001"}));
    EXPECT_FALSE(summed(fare).contains(QStringLiteral("FSum1")));
    EXPECT_FALSE(summed(fare).contains(QStringLiteral("ProdQty")));
    EXPECT_DOUBLE_EQ(footer(fare, "Sums"), 190);
    // By keys: the second line, "查看单据(&L)". The acceptance window keeps the
    // month's acceptances: "前单" and "后单" reach its neighbours, also one
    // of another product that this list does not hold.
    test::KeyboardClerk clerk(main_.get());
    // Key events go to the active window, so the main window is activated and the grid focused
    // before the first key is pressed.
    clerk.activate();
    fare->DBGridEh1->setFocus();
    fare->ADOQueryBill->first();
    clerk.press(Qt::Key_Down);
    // Stops here if the Down key did not move the query along with the grid, as Alt+L would then
    // open a different bill.
    ASSERT_EQ(fare->ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString(),
              QStringLiteral("YS261222001"));
    clerk.press(Qt::Key_L, Qt::AltModifier);
    bill = dynamic_cast<TMDIBaseBill*>(main_->FindMDIChild(forms::TFrmBillProdCheck));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->CurrentBillNo, QStringLiteral("YS261222001"));
    EXPECT_FALSE(bill->BtEdit->isEnabled());
    QStringList browsed;
    // Starting from YS261222001, the steps are back, forward, back, back. YS261218001 is for P02
    // and is missing from the cost lines of P01, so reaching it shows that the bill window browses
    // its own set.
    for (QAbstractButton* b : {bill->BtPrior, bill->BtNext, bill->BtPrior, bill->BtPrior}) {
        QTest::mouseClick(b, Qt::LeftButton);
        browsed << bill->CurrentBillNo;
    }
    EXPECT_EQ(browsed, (QStringList{"YS261218001", "YS261222001", "YS261218001", "YS261205001"}));

    // The task material lines by number, into the task.
    confirmNext<TFrmMarTaskCond>(
        [](TFrmMarTaskCond& d) { d.EditDepart->setText(QStringLiteral("D1")); });
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryMarProj")));
    TProdQueryWindow* material = window(forms::TFrmMarProj);
    ASSERT_NE(material, nullptr);
    // The menu hands over the dates, shown, and the summary.
    EXPECT_EQ(material->LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-31"));
    EXPECT_EQ(material->CondText, QStringLiteral("部  门:D1  "));
    // Confirming the untouched dialog must clear the summary left by the run before. All tasks now
    // count, and the used quantities are 10 for G01, 16 for G02 and 0 for G03.
    confirmNext<TFrmMarTaskCond>();
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryMarProj")));
    EXPECT_TRUE(material->CondText.isEmpty());
    EXPECT_EQ(column(material, "UsedQty"), (QStringList{"10", "16", "0"}));
    EXPECT_EQ(material->ADOQueryBill->findField(QStringLiteral("Sums")), nullptr);
    EXPECT_EQ(material->HelpPage, QStringLiteral("xshz.htm"));
    // A re-query sums the amount in its place.
    confirmNext<TFrmMarTaskCond>();
    // The window's own search sums other columns than the run from the menu: the amount comes in
    // and the used quantity goes. That is the difference menuRun stands for in the summary test
    // above.
    material->BtFind->click();
    EXPECT_EQ(column(material, "Sums"), (QStringList{"140", "40", "30"}));
    EXPECT_EQ(material->ADOQueryBill->findField(QStringLiteral("UsedQty")), nullptr);
    material->DBGridEh1->OnDblClick(material->DBGridEh1);
    TProdQueryWindow* marLines = window(forms::TFrmMarProjDlt);
    ASSERT_NE(marLines, nullptr);
    EXPECT_EQ(column(marLines, "BillNo"), (QStringList{"RW261201001", "RW261202001"}));
    EXPECT_TRUE(marLines->CondText.isEmpty());
    // Moves off the first line so that the task opened must be the second one, RW261202001.
    marLines->ADOQueryBill->last();
    marLines->BtLook->click();
    bill = dynamic_cast<TMDIBaseBill*>(main_->FindMDIChild(forms::TFrmBillProdTask));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->CurrentBillNo, QStringLiteral("RW261202001"));
    // Every queued answer must have met its dialog. One left over would mean that a step did not
    // ask for a condition where it should have.
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// Covers the cases in which nothing may open. BtLookClick is mostly called directly instead of
// through the button, because its return value tells whether a window was opened.
TEST_P(ProdQueryWindowsTest, EmptyGridsRefusedRightsAndCancelledDialogsOpenNothing) {
    // No matching rows: empty grid, zero footers, the drill-downs do nothing.
    confirmNext<In>([](In& d) { d.EditGoods->setText(QStringLiteral("不存在")); });
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryMatOutDeptZ")));
    TProdQueryWindow* dept = window(forms::TFrmMatOutDeptZ);
    ASSERT_NE(dept, nullptr);
    EXPECT_TRUE(column(dept, "Department").isEmpty());
    EXPECT_DOUBLE_EQ(footer(dept, "Quantity"), 0);
    EXPECT_EQ(dept->BtLookClick(), nullptr);
    EXPECT_EQ(window(forms::TFrmMatOutDept), nullptr);
    confirmNext<In>([](In& d) { d.EditGoods->setText(QStringLiteral("不存在")); });
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryMatIn")));
    EXPECT_EQ(window(forms::TFrmMatInGoods)->BtLookClick(), nullptr);
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmBillMatIn), nullptr);

    // A cancelled re-query keeps the rows and the date caption, not the
    // condition and its summary.
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    // Two answers are queued in the order in which they are used: the first search is cancelled,
    // the second confirmed. The cancelled one still leaves the grid empty; the confirmed one, now
    // without the unknown goods, finds both departments.
    confirmNext<In>();
    dept->BtFind->click();
    EXPECT_TRUE(column(dept, "Department").isEmpty());
    EXPECT_TRUE(dept->WhereText.isEmpty());
    EXPECT_TRUE(dept->CondText.isEmpty());
    EXPECT_EQ(dept->LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-31"));
    dept->BtFind->click();
    EXPECT_EQ(column(dept, "Department"), (QStringList{"D1", "D2"}));

    // Refused rights: the menu's, the line list's and the document's.
    deny("FrmProdCheckGoodsZ");
    // No dialog answer is queued, as the refusal comes as a message. The message count is
    // cumulative: one here, and three after the refused line list and the refused document below.
    main_->ClickMenuItem(QStringLiteral("NQryProdCheck"));
    EXPECT_EQ(window(forms::TFrmProdCheckGoodsZ), nullptr);
    EXPECT_EQ(dialogs_.messages().size(), 1);
    deny("FrmMatOutDept");
    // The grid now has rows again and stands on D1, so the null result comes from the missing
    // right and not from an empty list as before.
    EXPECT_EQ(dept->BtLookClick(), nullptr);
    EXPECT_EQ(window(forms::TFrmMatOutDept), nullptr);
    confirmNext<TFrmProdCheckCond>();
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryProdCheckDlt")));
    // The right is withdrawn after the list has opened, so the check has to take place when the
    // document is asked for.
    deny("FrmBillProdCheck");
    EXPECT_EQ(window(forms::TFrmProdCheckGoods)->BtLookClick(), nullptr);
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmBillProdCheck), nullptr);
    EXPECT_EQ(dialogs_.messages().size(), 3);

    // The plan summary's double click asks for a new condition.
    confirmNext<TFrmMarProjCond>();
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryProjTotal")));
    TProdQueryWindow* plans = window(forms::TFrmProjTotal);
    ASSERT_NE(plans, nullptr);
    EXPECT_EQ(column(plans, "CheckQty"), (QStringList{"10", "0"}));
    confirmNext<TFrmMarProjCond>(
        [](TFrmMarProjCond& d) { d.EditDepart->setText(QStringLiteral("D2")); });
    // D2 has a single plan, 6 of P01, so both the quantity and the summary text show that the new
    // condition has replaced the first one.
    plans->DBGridEh1->OnDblClick(plans->DBGridEh1);
    EXPECT_EQ(column(plans, "Quantity"), (QStringList{"6"}));
    EXPECT_EQ(plans->CondText, QStringLiteral("部门:D2  "));
    // Unlike the issue summary in the test above, this one passes its condition text on to the
    // line list, which therefore shows the department too.
    plans->BtLook->click();
    TProdQueryWindow* planLines = window(forms::TFrmProjDlt);
    ASSERT_NE(planLines, nullptr);
    EXPECT_EQ(column(planLines, "BillNo"), (QStringList{"SJ261220001"}));
    EXPECT_EQ(planLines->CondText, QStringLiteral("部门:D2  "));
    // After a cancelled re-query the summary hands its line list the row's key alone.
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    // Cancelling clears the condition but leaves the 6 in the grid. The next drill-down then
    // filters by GoodsId without dates or department, so the line list can hold more than the
    // summary row it came from.
    plans->BtFind->click();
    EXPECT_EQ(column(plans, "Quantity"), (QStringList{"6"}));
    plans->BtLook->click();
    EXPECT_EQ(planLines->WhereText.columns(), (QStringList{QStringLiteral("GoodsId")}));
    EXPECT_TRUE(planLines->CondText.isEmpty());
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(ProdQueryWindowsTest, WindowsWithoutAMenuItem) {
    // Showing the window does not fill it here, so the test runs the query itself. RW261202001 is
    // the only task with material still open: G01 has 50 + 5 = 55 in stock and G03 has 7.
    auto* stock = qobject_cast<TProdQueryWindow*>(main_->ShowMDIChild(forms::TFrmTaskStock));
    ASSERT_NE(stock, nullptr);
    stock->RunQuery();
    EXPECT_EQ(column(stock, "StockQty"), (QStringList{"55", "7"}));
    exec("UPDATE GoodsStock SET Quantity = 1 WHERE GoodsId = 'G03'");
    // This window has no condition to ask for. Its search button simply reads again, so no answer
    // is queued, and the changed stock of G03 appears while G01 stays at 55.
    stock->BtFind->click();
    EXPECT_EQ(column(stock, "StockQty"), (QStringList{"55", "1"}));

    auto* perTask = qobject_cast<TProdQueryWindow*>(main_->ShowMDIChild(forms::TFrmMarOutTask));
    ASSERT_NE(perTask, nullptr);
    confirmNext<TFrmMarCondOutDlt>(
        [](TFrmMarCondOutDlt& d) { d.EditDepart->setText(QStringLiteral("D1")); });
    // Both December issues of D1 belong to RW261201001 and come together in one row: 10 + 20 + 1 =
    // 31. The issue of January 1 for the same task is left out by the dialog's default range.
    perTask->BtFind->click();
    EXPECT_EQ(column(perTask, "ProjNo"), (QStringList{"RW261201001"}));
    EXPECT_EQ(column(perTask, "Quantity"), (QStringList{"31"}));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

ERP_ON_BOTH_ENGINES(ProdQueriesTest);
// The derived fixture needs a line of its own, because GoogleTest ties parameters to the suite's
// name. The tests written for ProdQueriesTest are not repeated under it.
ERP_ON_BOTH_ENGINES(ProdQueryWindowsTest);

}  // namespace
}  // namespace erp::queries_test
