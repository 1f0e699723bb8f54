// The stock document queries: each condition dialog as a table of inputs and
// the lines they find over a few documents of each kind (both end days, whole
// versus partial names, the department's code, the number or the source
// number, a "%" taken literally), the summaries, the assembly query's two
// lists and the windows opened from the menu.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>
#include <functional>

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uMain.h"
#include "queries/StockBillQueries.h"
#include "queries/StockForms.h"
#include "tests/queries/core/StockQueryFixture.h"
#include "tests/support/CondDialogCases.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::stockq_test {
namespace {

using namespace erp::stockq;

// Confirms real condition dialogs and runs the condition each one builds against the query views,
// so a dialog and its view are checked together. SetUp stores a handful of documents whose dates,
// goods and warehouses differ, and the expected lists are worked out from those rows. A test fills
// a dialog, found() confirms it and returns the matching lines as "BillNo/GoodsId", and the
// summary is then read from CondText. The last test goes through the main window instead, with
// dialogs_ answering the dialogs that the menu opens.
class StockBillQueriesTest : public StockQueryFixture {
  protected:
    void SetUp() override {
        StockQueryFixture::SetUp();
        // The base SetUp may skip the test. Nothing below may then run, and TearDown makes the
        // same check before it removes the data module.
        if (IsSkipped()) return;
        SetDMData(std::make_unique<TDMData>(openAnother()));
        // The documents store the clerk's code and the dialogs take the name: 赵六 has to lead to
        // E2, the clerk of QC261204001 and ZC261206001.
        test::MasterRows(conn()).rows(QStringLiteral("Operationer"), {"Id", "Name", "Department"},
                                      {{"E1", "王五", "D01"}, {"E2", "赵六", "D02"}});
        exec("INSERT INTO Department (Id) VALUES ('D01'), ('D02')");
        // Lines of December: the first and the last day of the period, and one after it.
        exec(
            "INSERT INTO GoodsMove (BillNo, Dates, OriginalNo, Clerk) VALUES "
            "('DB261201001', '2026-12-01', 'P-7', 'E1'), ('DB261214001', '2026-12-14', '', 'E1'), "
            "('DB261215001', '2026-12-15', '', 'E1')");
        // Each transfer has its own pair of warehouses: W1 to W2, W2 to W3 and W1 to W3. A
        // condition on both sides therefore points to one document.
        exec(
            "INSERT INTO DetailGsM (BillNo, ItemIndex, GoodsId, StorageNo1, StorageNo2, Quantity, "
            "Price, Sums) VALUES ('DB261201001', 1, 'G01', 'W1', 'W2', 1, 10, 10), "
            "('DB261214001', 1, 'G02', 'W2', 'W3', 2, 2, 4), "
            "('DB261215001', 1, 'G01', 'W1', 'W3', 3, 10, 30)");
        // The two source numbers differ where a wildcard would show: read as a pattern, "50%"
        // would match 500FF as well as 50%OFF.
        exec(
            "INSERT INTO GoodsOtherOut (BillNo, Dates, OriginalNo, TypeOut, Department, Clerk) "
            "VALUES ('QC261203001', '2026-12-03', '50%OFF', '报损', 'D01', 'E1'), "
            "('QC261204001', '2026-12-04', '500FF', '赠送', 'D02', 'E2')");
        exec(
            "INSERT INTO DetailOtherOut (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
            "Sums) VALUES ('QC261203001', 1, 'G01', 'W1', 1, 10, 10), "
            "('QC261204001', 1, 'G03', 'W3', 1, 20, 20)");
        exec(
            "INSERT INTO GoodsCheck (BillNo, Dates, Clerk) VALUES ('PD261205001', '2026-12-05', "
            "'E1')");
        // One line is short by 1 and the other over by 1, so the book quantities 10 + 8 and the
        // counted 9 + 9 both come to 18, the totals expected of the stocktaking window.
        exec(
            "INSERT INTO DetailGsC (BillNo, ItemIndex, GoodsId, StorageNo, Quantity1, Quantity2, "
            "Quantity, Price, Sums) VALUES ('PD261205001', 1, 'G01', 'W1', 10, 9, -1, 10, -10), "
            "('PD261205001', 2, 'G02', 'W2', 8, 9, 1, 2, 2)");
        exec(
            "INSERT INTO GoodsComb (BillNo, Dates, Operationer, Department, OriginalNo) VALUES "
            "('ZC261206001', '2026-12-06', 'E2', 'D02', 'Z-1')");
        // The document takes in one line (DetailComb2) and gives out two (DetailComb1), so a
        // record count of 1 or 2 tells which list a window shows.
        exec(
            "INSERT INTO DetailComb2 (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
            "Sums) VALUES ('ZC261206001', 1, 'G03', 'W3', 1, 30, 30)");
        // Quantities 2 and 4 rise in the same order as G01 and G02, so an ascending sort by
        // quantity gives G01, G02 and a descending one the reverse.
        exec(
            "INSERT INTO DetailComb1 (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price, "
            "Sums) VALUES ('ZC261206001', 1, 'G01', 'W1', 2, 10, 20), "
            "('ZC261206001', 2, 'G02', 'W2', 4, 2, 8)");
    }
    void TearDown() override {
        // The data module was given a connection of its own, so it goes before the base fixture is
        // torn down.
        if (!IsSkipped()) SetDMData(nullptr);
        StockQueryFixture::TearDown();
    }
    // The numbers (and goods) of the lines a confirmed dialog finds in `view`.
    QStringList found(TFrmBaseCond& d, const char* view) {
        // The click comes first because confirming fills WhereText, and CondText too: a test reads
        // the summary after calling found().
        d.BtConfirm->click();
        QuerySelect s(QString::fromLatin1(view));
        s.where(d.WhereText);
        // The expected lists are compared in order, so the rows need a fixed one: by date, then
        // number, then line within the document.
        s.orderBy({QStringLiteral("Dates"), QStringLiteral("BillNo"), QStringLiteral("Itemindex")});
        s.check();
        // The values are passed beside the SQL text, both from the same QuerySelect, so they have
        // to stay in step.
        QSqlQuery q = conn().select(s.sql(conn().dialect(), QString()), s.condition().values());
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("BillNo")).toString() + QLatin1Char('/') +
                       q.value(QStringLiteral("GoodsId")).toString();
        return out;
    }
    static void reset(TFrmBaseCond& d) {
        // The period ends on the 14th, the date of DB261214001, which shows that the last day
        // counts; DB261215001 stays out until a case moves DateTo.
        test::ResetCondDialog(d, QDate(2026, 12, 1), QDate(2026, 12, 14));
    }
    // A member of the fixture, so it outlives the main window that a test opens with it.
    test::ScriptedDialogs dialogs_;
};

TEST_P(StockBillQueriesTest, TransferDialog) {
    TFrmMoveCondDlt d;
    d.show();
    // Each case holds the input, the lines expected and the summary text. The goods edit here
    // wants a whole name or a barcode: 内六角螺丝 finds G01 while its part 螺丝 finds nothing. The number
    // ignores case, as p-7 finds P-7.
    test::RunCondCases<TFrmMoveCondDlt>(
        d,
        {
            {[](TFrmMoveCondDlt&) {}, {"DB261201001/G01", "DB261214001/G02"}, ""},
            {[](TFrmMoveCondDlt& c) { c.EditGoods->setText(QStringLiteral("内六角螺丝")); },
             {"DB261201001/G01"},
             "商品:内六角螺丝  "},
            {[](TFrmMoveCondDlt& c) { c.EditGoods->setText(QStringLiteral("螺丝")); },
             {},
             "商品:螺丝  "},
            {[](TFrmMoveCondDlt& c) { c.EditGoods->setText(QStringLiteral("690002")); },
             {"DB261214001/G02"},
             "商品:690002  "},
            {[](TFrmMoveCondDlt& c) {
                 // Both sides must hold at once: 分仓 is W2 and 门店 is W3, which leaves the transfer
                 // of the 14th.
                 c.EditStorage1->setText(QStringLiteral("分仓"));
                 c.EditStorage2->setText(QStringLiteral("门店"));
             },
             {"DB261214001/G02"},
             "调出仓:分仓  调入仓:门店"},
            // A warehouse code typed without the lookup is no name: nothing matches;
            // the chosen code does.
            {[](TFrmMoveCondDlt& c) { c.EditStorage1->setText(QStringLiteral("W2")); },
             {},
             "调出仓:W2  "},
            {[](TFrmMoveCondDlt& c) {
                 c.EditStorage1->setText(QStringLiteral("W2"));
                 // The text is the same as in the case before; the code attached to the edit is
                 // what makes the line match. The summary still shows the text.
                 TFrmBaseCond::SetEditCode(c.EditStorage1, QStringLiteral("W2"));
             },
             {"DB261214001/G02"},
             "调出仓:W2  "},
            {[](TFrmMoveCondDlt& c) { c.EditBillNo->setText(QStringLiteral("p-7")); },
             {"DB261201001/G01"},
             "单号:p-7  "},
            {[](TFrmMoveCondDlt& c) { c.DateTo->setDate(QDate(2026, 12, 31)); },
             {"DB261201001/G01", "DB261214001/G02", "DB261215001/G01"},
             ""},
        },
        [](TFrmMoveCondDlt& x) { reset(x); },
        [this](TFrmMoveCondDlt& x) { return found(x, "QueryMove"); });
}

TEST_P(StockBillQueriesTest, StockAndOtherIssueDialogs) {
    // The type box starts empty and lists the kinds of its side alone.
    const auto items = [](const QComboBox* box) {
        // The items are read in box order, so the comparisons below also fix the order of the
        // kinds.
        QStringList out;
        for (int i = 0; i < box->count(); ++i) out << box->itemText(i);
        return out;
    };
    TFrmOtherInCondDlt in;
    EXPECT_EQ(in.EditType->currentText(), QString());
    EXPECT_EQ(items(in.EditType),
              (QStringList{"报溢", "借入", "借出还入", "受赠", "委销入仓", "其他入仓"}));
    TFrmOtherOutCondDlt d;
    d.show();
    EXPECT_EQ(d.EditType->currentText(), QString());
    EXPECT_EQ(items(d.EditType),
              (QStringList{"报损", "借出", "借入还出", "赠送", "委外销售", "其他出仓"}));
    // Unlike the transfer dialog, this one accepts part of a goods name: 螺丝 finds 内六角螺丝.
    test::RunCondCases<TFrmOtherOutCondDlt>(
        d,
        {
            {[](TFrmOtherOutCondDlt& c) { c.EditGoods->setText(QStringLiteral("螺丝")); },
             {"QC261203001/G01"},
             " 商品:螺丝"},
            // "%" is a character, not a wildcard: "50%" finds 50%OFF only.
            {[](TFrmOtherOutCondDlt& c) { c.EditBillNo->setText(QStringLiteral("50%")); },
             {"QC261203001/G01"},
             "单号:50%  "},
            {[](TFrmOtherOutCondDlt& c) { c.EditBillNo->setText(QStringLiteral("261204")); },
             {"QC261204001/G03"},
             "单号:261204  "},
            {[](TFrmOtherOutCondDlt& c) { c.EditDept->setText(QStringLiteral("D02")); },
             {"QC261204001/G03"},
             "部门:D02  "},
            {[](TFrmOtherOutCondDlt& c) { c.EditType->setCurrentText(QStringLiteral("报损")); },
             {"QC261203001/G01"},
             " 出库类型:报损"},
            // Type and department are compared as typed, a blank included.
            {[](TFrmOtherOutCondDlt& c) { c.EditType->setCurrentText(QStringLiteral("报损 ")); },
             {},
             " 出库类型:报损 "},
            {[](TFrmOtherOutCondDlt& c) { c.EditDept->setText(QStringLiteral(" D02")); },
             {},
             "部门: D02  "},
            {[](TFrmOtherOutCondDlt& c) {
                 c.EditClerk->setText(QStringLiteral("赵六"));
                 // A typed warehouse code does match in this dialog, with no code attached. The
                 // summary names the warehouse before the clerk, whatever order the edits were
                 // filled in.
                 c.EditStorage->setText(QStringLiteral("W3"));
             },
             {"QC261204001/G03"},
             " 仓库:W3经办人:赵六"},
            {[](TFrmOtherOutCondDlt& c) {
                 c.Radio2->click();
                 c.EditGoods->setText(QStringLiteral("五金"));
                 // With Radio2 the goods edit stands for a category, and its code 01 does the
                 // matching. G03 lies outside it, so QC261204001 is not found although its date is
                 // in the period.
                 TFrmBaseCond::SetEditCode(c.EditGoods, QStringLiteral("01"));
             },
             {"QC261203001/G01"},
             " 商品:五金"},
        },
        [](TFrmOtherOutCondDlt& x) {
            reset(x);
            // Index -1 empties the type box again, as it starts; a type left from one case would
            // narrow the next.
            x.EditType->setCurrentIndex(-1);
        },
        [this](TFrmOtherOutCondDlt& x) { return found(x, "QueryOtherOut"); });
    // The stocktaking dialog: a partial name matches.
    TFrmStockCondDlt s;
    s.show();
    reset(s);
    s.EditGoods->setText(QStringLiteral("螺"));
    // 螺 is part of both 内六角螺丝 and 六角螺母, so both lines of the document come back, in line order.
    EXPECT_EQ(found(s, "QueryCheck"), (QStringList{"PD261205001/G01", "PD261205001/G02"}));
    EXPECT_EQ(s.CondText, QStringLiteral("商品:螺  "));
}

TEST_P(StockBillQueriesTest, AssemblyDialogAndWindow) {
    TFrmCombCondDlt d;
    d.show();
    reset(d);
    d.EditClerk->setText(QStringLiteral("赵六"));
    d.EditDept->setText(QStringLiteral("D02"));
    d.EditStorage->setText(QStringLiteral("门店"));
    d.EditBillNo->setText(QStringLiteral("Z-1"));
    // Four conditions are joined here and the one document meets them all; its line taken in lies
    // in W3, the 门店 typed above.
    EXPECT_EQ(found(d, "QueryCombIn"), (QStringList{"ZC261206001/G03"}));
    EXPECT_EQ(d.CondText, QStringLiteral("仓库:门店  经办人:赵六部门：D02单号/票号:Z-1  "));
    // By goods: a whole name only.
    reset(d);
    d.EditGoods->setText(QStringLiteral("六角螺母"));
    // The document gives out G01 as well, but a goods condition picks lines, not whole documents,
    // so G02 comes back alone.
    EXPECT_EQ(found(d, "QueryCombOut"), (QStringList{"ZC261206001/G02"}));
    d.EditGoods->setText(QStringLiteral("螺母"));
    EXPECT_TRUE(found(d, "QueryCombOut").isEmpty());

    // The window from the menu: the lines taken in; "查出仓" the lines given
    // out under the same condition; back to "查进仓".
    test::MainWindowFixture main;
    // No connection is passed, as SetUp has already installed the data module. The forms must be
    // registered before the menu can open them.
    main.open(
        QDate(2026, 12, 14), dialogs_, [] { RegisterStockQueryForms(); }, QSize());
    // The answer is queued before the menu click, because the dialog runs inside that click. A
    // dialog of another type is rejected instead of being confirmed by mistake.
    dialogs_.onDialog([](QDialog* dlg) {
        auto* c = qobject_cast<TFrmCombCondDlt*>(dlg);
        if (!c) return int(QDialog::Rejected);
        c->BtConfirm->click();
        return c->result();
    });
    ASSERT_TRUE(main->ClickMenuItem(QStringLiteral("N71")));
    auto* w = qobject_cast<TFrmCombGoods*>(main->FindMDIChild(forms::TFrmCombGoods));
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
    // No dialog is scripted for this click: the button reads the other list under the condition
    // already confirmed.
    w->Rb2->click();
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 2);
    // The goods' title sorts ascending at every click; another title turns.
    const auto clickTitle = [&](const char* field) {
        // Calls the title handler of the column with this field name, then reads the goods from
        // first to last in the order the grid's data now has.
        for (int i = 0; i < w->DBGridEh1->Columns()->Count(); ++i)
            if (w->DBGridEh1->Columns()->GetColumn(i)->FieldName() == QLatin1String(field))
                w->DBGridEh1->OnTitleClick(w->DBGridEh1->Columns()->GetColumn(i));
        QStringList goods;
        for (w->ADOQueryBill->first(); !w->ADOQueryBill->eof(); w->ADOQueryBill->next())
            goods << w->ADOQueryBill->fieldByName(QStringLiteral("GoodsId")).asString();
        return goods;
    };
    // Three clicks are needed to tell: a title that turned would give G02, G01 on the second.
    for (int click = 0; click < 3; ++click)
        EXPECT_EQ(clickTitle("GoodsId"), (QStringList{"G01", "G02"})) << click;
    EXPECT_EQ(clickTitle("Quantity"), (QStringList{"G01", "G02"}));
    EXPECT_EQ(clickTitle("Quantity"), (QStringList{"G02", "G01"}));
    w->Rb1->click();
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
    // The menu reads the lines taken in whichever button is selected.
    w->Rb2->click();
    // Choosing the menu item again shows the dialog again, so it needs a second answer. The checks
    // after it use the same w, as the open window is used again.
    dialogs_.onDialog([](QDialog* dlg) {
        auto* c = qobject_cast<TFrmCombCondDlt*>(dlg);
        if (!c) return int(QDialog::Rejected);
        c->BtConfirm->click();
        return c->result();
    });
    ASSERT_TRUE(main->ClickMenuItem(QStringLiteral("N71")));
    EXPECT_TRUE(w->Rb1->isChecked());
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
    // Every stock query item of the menu is there to be used.
    for (const char* item :
         {"NQryStockQuick", "NQryStockZong", "NQryStockfb", "NQryStockDlt", "NQryStockTotal", "N35",
          "NQryStockOrder", "NQryStockSys", "NQryMoveGoods", "NQryOtherOutGoods",
          "NQryOtherInGoods", "N36", "N70", "N71"})
        EXPECT_TRUE(main->MenuItem(QString::fromLatin1(item))->isEnabled()) << item;
    // The stocktaking window sums the book and counted quantities.
    dialogs_.onDialog([](QDialog* dlg) {
        auto* c = qobject_cast<TFrmStockCondDlt*>(dlg);
        if (!c) return int(QDialog::Rejected);
        c->BtConfirm->click();
        return c->result();
    });
    ASSERT_TRUE(main->ClickMenuItem(QStringLiteral("N36")));
    auto* check = qobject_cast<TFrmCheckGoods*>(main->FindMDIChild(forms::TFrmCheckGoods));
    ASSERT_NE(check, nullptr);
    EXPECT_DOUBLE_EQ(check->DBGridEh1->SumList()->SumOf(QStringLiteral("Quantity1")), 18);
    EXPECT_DOUBLE_EQ(check->DBGridEh1->SumList()->SumOf(QStringLiteral("Quantity2")), 18);
    // An answer left over would mean that a menu item did not show its dialog.
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    main.close();
}

// A TEST_P suite runs nothing until it is instantiated. Every expected list above has to hold on
// both engines, including the case of p-7 and the literal "%".
ERP_ON_BOTH_ENGINES(StockBillQueriesTest);

}  // namespace
}  // namespace erp::stockq_test
