// The acceptance and allocation windows used as a new user would: a task
// taken over through its picker with its materials at their stock cost, the
// acceptance saved and printed; the department's acceptance picked into an
// allocation, a cost shared automatically and typed into a share, saved; the
// acceptance then locked. Both engines; the books agree.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>

#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/uReport.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportPreview.h"
#include "production/ProdCostForms.h"
#include "production/ProdForms.h"
#include "production/ProdPickerForms.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/MasterRows.h"
#include "tests/trade/TradeFormFixture.h"

namespace erp::trade_form_test {
namespace {

using namespace production;

// Seeds one production task, 10 P01 made from 20 M01 and 5 M02, and stock of both materials at
// round unit costs, so the amounts checked below can be worked out by hand. The test's windows
// share this database, and later steps read what earlier ones saved.
class ProdCostFormsTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        // A skip raised in the base SetUp returns only from that function, so it has to be asked
        // for here. Otherwise the seeding below would still run in a skipped test.
        if (IsSkipped()) return;
        RegisterProductionForms();
        test::MasterRows(dm())
            .goods(QStringLiteral("P01"), QStringLiteral("电动机"), QStringLiteral("台"))
            .goods(QStringLiteral("M01"), QStringLiteral("铁芯"), QStringLiteral("个"))
            .goods(QStringLiteral("M02"), QStringLiteral("线圈"), QStringLiteral("个"));
        dm().execute(QStringLiteral(
            "INSERT INTO GoodsProdTask (BillNo, Dates, ProcGoodsId, ProdQty, Department, Clerk, "
            "ltime, BatchNo) VALUES ('RW261210001', '2026-12-10', 'P01', 10, '生产部', 'Y01', 6, "
            "'B-7')"));
        dm().execute(QStringLiteral(
            "INSERT INTO DetailProdTask (BillNo, ItemIndex, GoodsId, Quantity, BeQuantity) VALUES "
            "('RW261210001', 1, 'M01', 20, 20), ('RW261210001', 2, 'M02', 5, 5)"));
        // The last two figures are the quantity and its total cost: 100 / 50 makes M01 cost 2
        // apiece, and 150 / 50 makes M02 cost 3. The acceptance lines are priced from these.
        addOpeningStock(QStringLiteral("M01"), QStringLiteral("CK01"), 50, 100);
        addOpeningStock(QStringLiteral("M02"), QStringLiteral("CK01"), 50, 150);
    }
    double number(const QString& sql) { return value(sql).toDouble(); }
};

// One long chain on purpose of its data: the acceptance feeds the allocation, the allocation locks
// the acceptance, and the stock-in takes over the result. The steps can't be reordered or run
// singly, because document numbers and stock costs build on the earlier saves.
TEST_P(ProdCostFormsTest, AcceptanceFromATaskThenItsCostsAllocated) {
    for (const char* item : {"NProdCheck", "NProdFare"}) {
        const MenuItemDef* def = FindMenuItem(QString::fromLatin1(item));
        // Must be an ASSERT, since the next line dereferences the pointer. The registration check
        // relies on RegisterProductionForms having run in SetUp.
        ASSERT_NE(def, nullptr) << item;
        EXPECT_TRUE(IsFormRegistered(def->formClass)) << item;
    }

    TFrmBillProdCheck check;
    check.resize(1240, 640);
    check.show();
    EXPECT_EQ(check.BtOrder->text(), QStringLiteral("调任务单(&O)"));
    // Its button takes a task over in browse state too, into the window only.
    dialogs_.onDialog([](QDialog* d) {
        auto* p = dynamic_cast<TFrmSelectTaskBill*>(d);
        EXPECT_NE(p, nullptr);
        // The handler returns an int, so the ASSERT macros, which return nothing, can't be used in
        // it. A wrong dialog is recorded by the EXPECT and then left as rejected, before the null
        // pointer is used.
        if (!p) return int(QDialog::Rejected);
        p->show();
        p->bt_ok->click();
        return p->result();
    });
    ASSERT_TRUE(check.BtOrder->isEnabled());
    // The handler has to be queued before this click, because the picker is opened and answered
    // while the click is still running.
    check.BtOrder->click();
    EXPECT_EQ(check.EditState, TMDIBase::Browse);
    EXPECT_EQ(check.EditProjNo->text(), QStringLiteral("RW261210001"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsProdCheck")).toInt(), 0);
    check.BtAdd->click();
    // Adding starts from an empty header, so the task number shown in browse state must be gone.
    // This also proves that the number checked after the second take-over comes from that
    // take-over.
    EXPECT_TRUE(check.EditProjNo->text().isEmpty());
    check.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    dialogs_.onDialog([](QDialog* d) {
        auto* p = dynamic_cast<TFrmSelectTaskBill*>(d);
        EXPECT_NE(p, nullptr);
        if (!p) return int(QDialog::Rejected);
        p->show();
        EXPECT_EQ(p->CallerTable, QStringLiteral("GoodsProdCheck"));
        EXPECT_EQ(p->AdoqFindDlt->recordCount(), 2);
        p->BtAll->click();
        p->bt_ok->click();
        return p->result();
    });
    check.BtOrder->click();
    EXPECT_EQ(check.EditProjNo->text(), QStringLiteral("RW261210001"));
    // The edit keeps the goods code in its hint and shows the name as its text, so both have to be
    // checked.
    EXPECT_EQ(check.EditProcGoods->Hint(), QStringLiteral("P01"));
    EXPECT_EQ(check.EditProcGoods->text(), QStringLiteral("电动机"));
    EXPECT_EQ(check.EditProdQty->text(), QStringLiteral("10"));
    EXPECT_EQ(check.Edittime->text(), QStringLiteral("6"));
    EXPECT_EQ(check.EditBatchNo->text(), QStringLiteral("B-7"));
    db::SqlQuery& lines = *check.AdoqBillDlt;
    ASSERT_EQ(lines.recordCount(), 2);
    gotoLine(lines, QStringLiteral("M02"));
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Price")).asFloat(), 3);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("llQty")).asFloat(), 5);
    // Accepts 4 of the 5 M02 the task planned, so that used and planned quantities differ in the
    // checks after saving. The line amount follows at once: 4 × 3 = 12.
    type(lines, "Quantity", QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Sums")).asFloat(), 12);
    // Typed over the 6 taken from the task. The allocation later shows 7.5, which proves that it
    // reads the time of the acceptance and not that of the task.
    check.Edittime->setText(QStringLiteral("7.5"));
    check.BtSave->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    const QString acceptance = check.EditNo->text();
    // The number is made of the prefix, the business date 2026-12-14 as 261214 and a three-digit
    // counter. The task's own date, the 10th, plays no part.
    EXPECT_EQ(acceptance, QStringLiteral("YS261214001"));
    // 20 × 2 + 4 × 3 = 52 for 10 products.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT CostSum FROM GoodsStock WHERE GoodsId = 'P01'")),
                     52);
    // Saving also writes back to the task: its header gets the acceptance number, and its M02 line
    // the 4 pieces really used.
    EXPECT_EQ(value(QStringLiteral("SELECT YsBillNo FROM GoodsProdTask")).toString(), acceptance);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT UsedQty FROM DetailProdTask WHERE GoodsId = 'M02'")), 4);
    // Opens the print query only if it is not active yet. The comma expression supplies the true
    // that the assertion needs, whatever open() returns.
    ASSERT_TRUE(check.ADOqPrint->active() || (check.ADOqPrint->open(), true));
    EXPECT_EQ(check.ADOqPrint->fieldByName(QStringLiteral("任务单号")).asString(),
              QStringLiteral("RW261210001"));
    EXPECT_DOUBLE_EQ(check.ADOqPrint->fieldByName(QStringLiteral("总金额")).asFloat(), 52);
    // The line print: the user's columns and the barcode of each material
    // line, no warehouse name.
    check.ADOqPrintDlt->close();
    check.ADOqPrintDlt->open();
    EXPECT_EQ(check.ADOqPrintDlt->recordCount(), 2);
    const QStringList printed = check.ADOqPrintDlt->fieldNames();
    EXPECT_TRUE(printed.contains(QStringLiteral("条形码"))) << printed.join(' ').toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("仓库名称")));
    EXPECT_GT(printed.size(), 1);
    // By keyboard: Alt+P opens the print dialog, F9 previews the lines.
    auto reports = std::make_unique<TradeReportFolder>();
    // Filled by reference from the preview's handler below. The texts are copied out there because
    // the preview is only at hand while its dialog is being answered.
    QStringList previewed;
    dialogs_.onDialog([](QDialog* d) {
        auto* report = qobject_cast<TFrmReport*>(d);
        EXPECT_NE(report, nullptr);
        if (!report) return int(QDialog::Rejected);
        report->show();
        QApplication::processEvents();
        // F9 opens the preview from inside this handler, so the second handler runs nested in the
        // first. Both must therefore be queued before Alt+P is pressed.
        QTest::keyClick(report->DBGrid, Qt::Key_F9);
        return int(QDialog::Rejected);
    });
    dialogs_.onDialog([&](QDialog* d) {
        auto* preview = qobject_cast<report::ReportPreview*>(d);
        EXPECT_NE(preview, nullptr);
        if (preview)
            for (const report::PreparedPage& page : preview->report().pages)
                for (const report::PreparedItem& item : page.items) previewed << item.text;
        return int(QDialog::Rejected);
    });
    test::KeyboardClerk clerk(&check);
    // Qt delivers a shortcut only to the active window, so the window is activated before the key
    // is pressed.
    clerk.activate();
    clerk.press(Qt::Key_P, Qt::AltModifier);  // "打印(&P)"
    // Shows that both dialogs really came up. Without it, a shortcut that opened nothing would
    // only be noticed through the missing texts below.
    EXPECT_TRUE(dialogs_.allAnswersUsed()) << dialogs_.lastMessage().toStdString();
    reports.reset();
    for (const char* text : {"验 收 入 库 单", "M01", "M02", "铁芯", "线圈"})
        EXPECT_TRUE(previewed.contains(QString::fromUtf8(text))) << text;

    {
        // The row of the allocation basis leaves the header edits their width.
        TFrmBillProdFare narrow;
        narrow.resize(860, 560);
        narrow.show();
        // Lets the pending layout events run, since the widths read before that would not be the
        // final ones.
        QApplication::processEvents();
        const std::initializer_list<const QWidget*> edits = {narrow.EditDepart, narrow.EditRemark,
                                                             narrow.EditSum1,   narrow.EditSum2,
                                                             narrow.EditSum3,   narrow.EditSum4};
        for (const QWidget* e : edits) EXPECT_GE(e->width(), 80) << e->objectName().toStdString();
    }
    TFrmBillProdFare fare;
    fare.resize(1240, 640);
    fare.show();
    EXPECT_FALSE(fare.BtOrder->isVisible());
    fare.BtAdd->click();
    pick(QStringLiteral("生产部"));
    // Choosing the department does more than fill the edit: it also brings in the department's
    // acceptance as a share line.
    fare.SpeedButton1->click();
    EXPECT_EQ(fare.EditDepart->text(), QStringLiteral("生产部"));
    db::SqlQuery& shares = *fare.AdoqBillDlt;
    ASSERT_EQ(shares.recordCount(), 1);
    EXPECT_EQ(shares.fieldByName(QStringLiteral("YsBillNo")).asString(), acceptance);
    EXPECT_DOUBLE_EQ(shares.fieldByName(QStringLiteral("ltime")).asFloat(), 7.5);
    // Picked again: appended again, and the bases count the second pick only.
    // The F3 key deletes a line and leaves the bases; "删除明细(F3)" takes the
    // line out of them.
    pick(QStringLiteral("生产部"));
    fare.SpeedButton1->click();
    ASSERT_EQ(shares.recordCount(), 2);
    // Two lines of 10 are listed, yet the basis is 10 and not 20.
    EXPECT_DOUBLE_EQ(fare.TotalQty, 10);
    EXPECT_DOUBLE_EQ(fare.TotalTime, 7.5);
    shares.last();
    dialogs_.answer(true);
    int f3 = Qt::Key_F3;
    fare.DBGrid1KeyDown(f3, Qt::NoModifier);
    ASSERT_EQ(shares.recordCount(), 1);
    EXPECT_DOUBLE_EQ(fare.TotalQty, 10);
    pick(QStringLiteral("生产部"));
    fare.SpeedButton1->click();
    ASSERT_EQ(shares.recordCount(), 2);
    shares.last();
    fare.N2Click();
    // The third pick had set the bases to 10 and 7.5 again. Removing one line through N2Click
    // takes off 10 and 7.5, which leaves 0 although a line is still listed.
    ASSERT_EQ(shares.recordCount(), 1);
    EXPECT_DOUBLE_EQ(fare.TotalQty, 0);
    EXPECT_DOUBLE_EQ(fare.TotalTime, 0);
    shares.first();
    fare.EditSum1->setText(QStringLiteral("30"));
    fare.Rb2->setChecked(true);
    fare.Btautofp->click();
    EXPECT_EQ(fare.EditSum2->text(), QStringLiteral("0"));  // empty amounts count 0
    // Both bases stand at 0 here, and the only line left still receives the whole 30.
    EXPECT_DOUBLE_EQ(shares.fieldByName(QStringLiteral("FSum1")).asFloat(), 30);
    type(shares, "FSum3", QStringLiteral("8"));
    // The automatic 30 plus the 8 typed into another cost column. The header amounts are not
    // raised by the typed share.
    EXPECT_DOUBLE_EQ(shares.fieldByName(QStringLiteral("Sums")).asFloat(), 38);
    fare.RefreshFooter();
    EXPECT_EQ(fare.EditFsum1->text(), QStringLiteral("30.0000"));
    // Shows 7.5 while TotalTime is 0, so the footer does not come from the allocation bases.
    EXPECT_EQ(fare.Edittime->text(), QStringLiteral("7.5000"));
    EXPECT_EQ(fare.Label8->text(), QStringLiteral("数量:"));
    EXPECT_EQ(fare.Label9->text(), QStringLiteral("总金额:"));
    fare.BtSave->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(fare.EditNo->text(), QStringLiteral("FP261214001"));
    // The 52 of materials plus the 38 on the share line, typed 8 included. The header total
    // checked next holds only the 30 entered above.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT CostSum FROM GoodsStock WHERE GoodsId = 'P01'")),
                     90);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT TotalSum FROM GoodsProdFare")), 30);

    // The costed acceptance is locked.
    check.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据费用已经分配,请先删除费用分配单!"));
    // The refusal must also leave the acceptance in the table, as the stock-in below still needs
    // it.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsProdCheck")).toInt(), 1);

    // The product stock-in takes the acceptance over: its number and
    // department, and its product as a new line into the header's warehouse
    // at the allocated cost; a second take-over adds a second line.
    dm().execute(QStringLiteral("UPDATE GoodsProdCheck SET Remarks = '首批'"));
    EXPECT_TRUE(IsFormRegistered(forms::TFrmBillProdIn));
    TFrmBillProdIn stockIn;
    stockIn.resize(1240, 640);
    stockIn.show();
    stockIn.BtAdd->click();
    // The warehouse just chosen, its code still in the edit: the lines name it.
    stockIn.EditStorage->ShowChosenCode(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    for (int round = 1; round <= 2; ++round) {
        dialogs_.onDialog([](QDialog* d) {
            auto* p = dynamic_cast<TFrmSelectProdCheckBill*>(d);
            EXPECT_NE(p, nullptr);
            if (!p) return int(QDialog::Rejected);
            p->show();
            // Still listed in the second round, because a take-over that has not been saved does
            // not use the acceptance up.
            EXPECT_EQ(p->ADOqFind->recordCount(), 1);
            p->bt_ok->click();
            return p->result();
        });
        stockIn.BtOrder->click();
        EXPECT_EQ(stockIn.EditProjNo->text(), acceptance);
        EXPECT_EQ(stockIn.EditDept->text(), QStringLiteral("生产部"));
        db::SqlQuery& in = *stockIn.AdoqBillDlt;
        ASSERT_EQ(in.recordCount(), round);
        // Goes through the lines from the start in each round, so the second take-over is also
        // shown to leave the first line as it was.
        for (in.first(); !in.eof(); in.next()) {
            EXPECT_EQ(in.fieldByName(QStringLiteral("GoodsId")).asString(), QStringLiteral("P01"));
            EXPECT_EQ(in.fieldByName(QStringLiteral("GoodsName")).asString(),
                      QStringLiteral("电动机"));
            EXPECT_EQ(in.fieldByName(QStringLiteral("StorageNo")).asString(),
                      QStringLiteral("CK01"));
            EXPECT_EQ(in.fieldByName(QStringLiteral("StorageName")).asString(),
                      QStringLiteral("一号仓库"));
            EXPECT_DOUBLE_EQ(in.fieldByName(QStringLiteral("Quantity")).asFloat(), 10);
            EXPECT_DOUBLE_EQ(in.fieldByName(QStringLiteral("Price")).asFloat(), 38);
            EXPECT_DOUBLE_EQ(in.fieldByName(QStringLiteral("Sums")).asFloat(), 380);
            EXPECT_EQ(in.fieldByName(QStringLiteral("ReMarks")).asString(), QStringLiteral("首批"));
        }
    }
    dialogs_.clear();
    // An acceptor typed and not looked up: the journal brief names him as typed.
    stockIn.EditClerk->setText(QStringLiteral("临时工"));
    stockIn.BtSave->click();
    // Only holds because the messages were cleared above; the refused deletion had left one
    // behind.
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    // One journal entry for each of the two lines, hence 2.
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE Brief = "
                                   "'产品【电动机】入仓,仓库:一号仓库:临时工'"))
                  .toInt(),
              2);
    // 10 accepted at 90, then 2 × 10 at 38.
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'P01'")), 30);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT CostSum FROM GoodsStock WHERE GoodsId = 'P01'")),
                     850);
    // Two lines of 380. Together with the 90 already in stock they make the 850 above.
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT TotalSum FROM GoodsProdIn")), 760);
}

// A TEST_P body runs only once its suite is instantiated with parameters, which is done here.
ERP_ON_BOTH_ENGINES(ProdCostFormsTest);

}  // namespace
}  // namespace erp::trade_form_test
