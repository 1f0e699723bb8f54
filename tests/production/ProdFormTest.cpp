// The production windows used the way a new user would: a BOM built in its
// edit dialog (typed code, barcode, import of another product's components,
// a cycle refused), a plan converted into a task through its BOM, the task's
// materials issued and partly returned through the pickers, each saved and
// printed; the pickers' filters, ticks, empty list and cancel; the menu items
// enabled by the registration. Both engines; the books agree.

#include <QColor>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportPreview.h"
#include "production/ProdBillForm.h"
#include "production/ProdBomForms.h"
#include "production/ProdForms.h"
#include "production/ProdPickerForms.h"
#include "stock/uSelectMixBill.h"
#include "tests/support/MasterRows.h"
#include "tests/trade/TradeFormFixture.h"
#include "zdlib/DBGrid.h"
#include "zdlib/uZdDBGrid.h"

namespace erp::trade_form_test {
namespace {

using namespace production;

class ProdFormsTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        RegisterProductionForms();
        RegisterForm(forms::TFrmFindGoods, [] { return new TFrmFindCode; });
        test::MasterRows(dm())
            .goods(QStringLiteral("P01"), QStringLiteral("电动机"), QStringLiteral("台"))
            .goods(QStringLiteral("M01"), QStringLiteral("铁芯"), QStringLiteral("个"),
                   {{"Barcode", "6901"}})
            .goods(QStringLiteral("M02"), QStringLiteral("线圈"), QStringLiteral("个"));
    }
    double number(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toDouble();
    }
    // The next picker: shown, narrowed by `prepare`, then "确定".
    template <class Picker>
    void pickWith(std::function<void(Picker*)> prepare) {
        dialogs_.onDialog([prepare](QDialog* d) {
            auto* p = dynamic_cast<Picker*>(d);
            EXPECT_NE(p, nullptr);
            if (!p) return int(QDialog::Rejected);
            p->show();
            prepare(p);
            p->bt_ok->click();
            return p->result();
        });
    }
    static void tickAll(TProdPickerBase* p) { p->BtAll->click(); }
};

TEST_P(ProdFormsTest, EveryProductionWindowIsRegisteredAndItsMenuItemOpensIt) {
    for (const char* item : {"NGoodsbom", "NProj", "NTask", "NMarout", "NMarIn"}) {
        const MenuItemDef* def = FindMenuItem(QString::fromLatin1(item));
        ASSERT_NE(def, nullptr) << item;
        EXPECT_TRUE(IsFormRegistered(def->formClass)) << item;
    }
    for (const char* cls : {forms::TFrmGoodsBom, forms::TFrmBillGoodsBom, forms::TFrmGoodsBomRe,
                            forms::TFrmSelectTaskBill, forms::TFrmSelectProjGoodsBill,
                            forms::TFrmSelectProjBill, forms::TFrmSelectMatOutBill})
        EXPECT_TRUE(IsFormRegistered(QString::fromLatin1(cls))) << cls;
}

TEST_P(ProdFormsTest, BomEditedInItsDialogAndShownInTheTrees) {
    TFrmBillGoodsBom edit;
    edit.ParentId = QStringLiteral("P01");
    edit.Edit3->setText(QStringLiteral("P01"));
    edit.Edit4->setText(QStringLiteral("10"));
    edit.Edittime->setText(QStringLiteral("2"));
    edit.show();
    EXPECT_EQ(edit.LbState->text(), QStringLiteral("(新增)"));
    // The goods documents' colours: the button bar and the grid's fixed cells.
    EXPECT_TRUE(edit.PanelBt->styleSheet().contains(QStringLiteral("rgb(242, 228, 185)")));
    EXPECT_EQ(edit.DBGrid1->FixedColor(), QColor(242, 228, 185));
    EXPECT_FALSE(edit.styleSheet().contains(QStringLiteral("rgb(220, 232, 251)")));
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    // "新增明细(F4)" adds nothing to an empty list. A code typed into the code
    // cell and a barcode typed into the name cell fill their lines with
    // quantity 1.
    db::SqlQuery& lines = *edit.Lines;
    edit.N1Click();
    EXPECT_EQ(TMDIBase::LineCountOf(lines), 0);
    lines.append();
    lines.fieldByName(QStringLiteral("GoodsId")).setText(QStringLiteral("M02"));
    lines.append();
    lines.fieldByName(QStringLiteral("GoodsName")).setText(QStringLiteral("6901"));
    ASSERT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(lines.fieldByName(QStringLiteral("GoodsId")).asString(), QStringLiteral("M01"));
    EXPECT_EQ(lines.fieldByName(QStringLiteral("GoodsName")).asString(), QStringLiteral("铁芯"));
    type(lines, "Quantity", QStringLiteral("2"));
    EXPECT_EQ(edit.Edit1->text(), QStringLiteral("3"));
    // "新增明细(F4)" appends after a line with goods, whatever the most lines
    // of a document; the empty line is not saved.
    const int billLen = Rt().BillLen;
    Rt().BillLen = 2;
    edit.N1Click();
    Rt().BillLen = billLen;
    EXPECT_EQ(TMDIBase::LineCountOf(lines), 3);
    edit.BtSave->click();
    EXPECT_TRUE(edit.Saved);
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT Quantity FROM GoodsBom WHERE GoodsId = 'P01'")),
                     10);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DetailGsBom")).toInt(), 2);

    // A cycle is refused with the path; nothing changes.
    TFrmBillGoodsBom loop;
    loop.ParentId = QStringLiteral("M01");
    loop.Edit3->setText(QStringLiteral("M01"));
    loop.Edit4->setText(QStringLiteral("1"));
    loop.Edittime->setText(QStringLiteral("0"));
    loop.show();
    pick(QStringLiteral("P01"));
    loop.BtAddrec->click();
    loop.BtSave->click();
    EXPECT_FALSE(loop.Saved);
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("\"电动机\"被循环调用,循环关系为:P01--->M01--->P01"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DetailGsBom")).toInt(), 2);
    // "引入子项记录" copies another product's components with quantity 1.
    pick(QStringLiteral("P01"));
    loop.BtDelRec->click();
    loop.BtAddBatch->click();
    EXPECT_EQ(loop.Lines->recordCount(), 2);
    pick(QStringLiteral("M02"));
    loop.BtAddBatch->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("没有可导入的子项记录!"));
    loop.BtClose->click();

    // The tree and the where-used tree.
    TFrmGoodsBom tree;
    tree.ProductId = QStringLiteral("P01");
    tree.show();
    ASSERT_EQ(tree.Tvtemp->topLevelItemCount(), 1);
    EXPECT_EQ(tree.Tvtemp->topLevelItem(0)->text(0), QStringLiteral("P01 电动机 (数量:10)"));
    EXPECT_EQ(tree.Tvtemp->topLevelItem(0)->childCount(), 2);
    EXPECT_EQ(tree.AdoqDlt->recordCount(), 2);
    // No node is current until the clerk picks one: the two buttons open nothing.
    EXPECT_EQ(tree.Tvtemp->currentItem(), nullptr);
    const auto shownBefore = dialogs_.shown().size();
    tree.BtEdit->click();
    tree.BtFind->click();
    EXPECT_EQ(dialogs_.shown().size(), shownBefore);
    TFrmGoodsBomRe used;
    used.ComponentId = QStringLiteral("M01");
    used.show();
    ASSERT_EQ(used.Tvtemp->topLevelItemCount(), 1);
    EXPECT_EQ(used.Tvtemp->topLevelItem(0)->childCount(), 1);
    EXPECT_EQ(used.Tvtemp->topLevelItem(0)->child(0)->text(0),
              QStringLiteral("P01  电动机  (10)  0%"));

    // "修改清单" on a leaf gives it a BOM of its own (batch 1, hours 0): the
    // tree is built again, the grid keeps the list it showed.
    QTreeWidgetItem* leaf = tree.Tvtemp->topLevelItem(0)->child(0);
    const QString leafCode = leaf->data(0, Qt::UserRole).toString();
    tree.Tvtemp->setCurrentItem(leaf);
    tree.ShowComponents(leafCode);
    EXPECT_EQ(tree.AdoqDlt->recordCount(), 0);
    dialogs_.onDialog([leafCode](QDialog* d) {
        auto* e = dynamic_cast<TFrmBillGoodsBom*>(d);
        EXPECT_NE(e, nullptr);
        if (!e) return int(QDialog::Rejected);
        e->show();
        EXPECT_EQ(e->Edit3->text(), leafCode);
        EXPECT_EQ(e->Edit4->text(), QStringLiteral("1"));
        EXPECT_EQ(e->Edittime->text(), QStringLiteral("0"));
        e->Lines->append();
        e->FillLine(QStringLiteral("M01"));
        e->BtSave->click();
        return e->result();
    });
    tree.BtEdit->click();
    ASSERT_EQ(tree.Tvtemp->topLevelItemCount(), 1);
    EXPECT_EQ(tree.Tvtemp->topLevelItem(0)->child(0)->childCount(), 1);
    EXPECT_EQ(tree.AdoqDlt->recordCount(), 0);

    // The list deletes a BOM after "确定" of its question; its components' BOMs stay.
    TFrmGoodsBomData3 list;
    list.show();
    {
        // "打印(&P)" previews the rows of the last search at once; the print
        // menu opens when the preview is closed.
        TradeReportFolder reports;
        list.EditFind->setText(QStringLiteral("电动"));
        list.SbtFind->click();
        QStringList previewed;
        dialogs_.onDialog([&](QDialog* d) {
            auto* preview = qobject_cast<report::ReportPreview*>(d);
            EXPECT_NE(preview, nullptr);
            if (preview)
                for (const report::PreparedPage& page : preview->report().pages)
                    for (const report::PreparedItem& item : page.items) previewed << item.text;
            return int(QDialog::Rejected);
        });
        list.BtPrint->click();
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        EXPECT_TRUE(previewed.contains(QStringLiteral("P01"))) << previewed.join('|').toStdString();
        EXPECT_FALSE(previewed.contains(leafCode)) << "the search's rows only";
        EXPECT_TRUE(list.PopupMenu2->isVisible()) << "the print menu after the preview";
        list.PopupMenu2->hide();
        list.EditFind->clear();
        list.SbtFind->click();
    }
    ASSERT_TRUE(list.LocateId(QStringLiteral("P01")));
    dialogs_.answer(false);
    list.BtDelete->click();
    ASSERT_FALSE(dialogs_.shown().isEmpty());
    EXPECT_EQ(dialogs_.shown().last().title, QStringLiteral("询问"));
    EXPECT_EQ(dialogs_.shown().last().buttons,
              QStringList({QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsBom")).toInt(), 2);
    dialogs_.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsBom")).toInt(), 1);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DetailGsBom")).toInt(), 1);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(ProdFormsTest, PlanToTaskToIssueAndReturnSavedAndPrinted) {
    TradeReportFolder reports;
    dm().execute(
        QStringLiteral("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) VALUES ('P01', 10, 0)"));
    dm().execute(
        QStringLiteral("INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, Wastage) VALUES "
                       "('P01', 'M01', 2, 0), ('P01', 'M02', 0.5, 0)"));
    addOpeningStock(QStringLiteral("M01"), QStringLiteral("CK01"), 50, 100);
    addOpeningStock(QStringLiteral("M02"), QStringLiteral("CK01"), 50, 150);

    // The plan.
    TFrmBillProject planForm;
    planForm.resize(1240, 640);
    planForm.show();
    EXPECT_EQ(planForm.LbCaption->text(), QStringLiteral("生产计划单"));
    planForm.BtAdd->click();
    planForm.EditDepart->setText(QStringLiteral("生产部"));
    // The header's texts are stored and shown as typed, blanks included.
    planForm.EditOriginal->setText(QStringLiteral(" A1 "));
    planForm.EditRemark->setText(QStringLiteral("首批 "));
    planForm.AppendLine(QStringLiteral("P01"), 100);
    planForm.BtSave->click();
    const QString planNo = planForm.EditNo->text();
    EXPECT_EQ(planNo, QStringLiteral("SJ261214001"));
    EXPECT_EQ(value(QStringLiteral("SELECT Operator FROM GoodsProject")).toString(),
              QStringLiteral("Admin"));
    EXPECT_EQ(
        value(QStringLiteral("SELECT OriginalNo || '|' || Remarks FROM GoodsProject")).toString(),
        QStringLiteral(" A1 |首批 "));
    EXPECT_EQ(planForm.EditOriginal->text(), QStringLiteral(" A1 "));

    // The task: 调计划单 through the plan-line picker and the BOM.
    TFrmBillProdTask taskForm;
    taskForm.resize(1240, 640);
    taskForm.show();
    taskForm.BtAdd->click();
    pickWith<TFrmSelectProjGoodsBill>(
        [](TFrmSelectProjGoodsBill* p) { EXPECT_EQ(p->ADOqFind->recordCount(), 1); });
    taskForm.BtOrder->click();
    EXPECT_EQ(taskForm.EditProjNo->text(), planNo);
    EXPECT_EQ(taskForm.EditProcGoods->Hint(), QStringLiteral("P01"));
    EXPECT_EQ(taskForm.EditProdQty->text(), QStringLiteral("100"));
    db::SqlQuery& taskLines = *taskForm.AdoqBillDlt;
    ASSERT_EQ(taskLines.recordCount(), 2);
    gotoLine(taskLines, QStringLiteral("M01"));
    EXPECT_DOUBLE_EQ(taskLines.fieldByName(QStringLiteral("Quantity")).asFloat(), 20);
    EXPECT_DOUBLE_EQ(taskLines.fieldByName(QStringLiteral("Price")).asFloat(), 0);
    gotoLine(taskLines, QStringLiteral("M02"));
    EXPECT_DOUBLE_EQ(taskLines.fieldByName(QStringLiteral("Quantity")).asFloat(), 5);
    taskForm.EditBatchNo->setText(QStringLiteral(" B7"));
    taskForm.BtSave->click();
    EXPECT_EQ(value(QStringLiteral("SELECT BatchNo FROM GoodsProdTask")).toString(),
              QStringLiteral(" B7"));
    const QString taskNo = taskForm.EditNo->text();
    EXPECT_EQ(taskNo, QStringLiteral("RW261214001"));
    EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT BeQuantity FROM DetailProject")), 100);

    // The issue: 调任务单, every line ticked, warehouse CK01.
    TFrmBillMatOut issueForm;
    issueForm.resize(1240, 640);
    issueForm.show();
    EXPECT_EQ(issueForm.BtProdTask->text(), QStringLiteral("调任务单(&R)"));
    issueForm.BtAdd->click();
    EXPECT_TRUE(issueForm.BtOrder->isEnabled());
    // The warehouse just chosen, its code still in the edit: the lines name it.
    issueForm.EditStorage->ShowChosenCode(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    pickWith<TFrmSelectTaskBill>([](TFrmSelectTaskBill* p) {
        EXPECT_EQ(p->CallerTable, QStringLiteral("GoodsMatOut"));
        EXPECT_EQ(p->AdoqFindDlt->recordCount(), 2);
        tickAll(p);
    });
    issueForm.BtProdTask->click();
    EXPECT_EQ(issueForm.EditProjNo->text(), taskNo);
    db::SqlQuery& issueLines = *issueForm.AdoqBillDlt;
    ASSERT_EQ(issueLines.recordCount(), 2);
    gotoLine(issueLines, QStringLiteral("M01"));
    EXPECT_DOUBLE_EQ(issueLines.fieldByName(QStringLiteral("Quantity")).asFloat(), 20);
    EXPECT_DOUBLE_EQ(issueLines.fieldByName(QStringLiteral("Price")).asFloat(), 2);
    EXPECT_EQ(issueLines.fieldByName(QStringLiteral("StorageNo")).asString(),
              QStringLiteral("CK01"));
    EXPECT_EQ(issueLines.fieldByName(QStringLiteral("StorageName")).asString(),
              QStringLiteral("一号仓库"));
    EXPECT_EQ(issueForm.EditProcGoods->text(), QStringLiteral("P01"));
    type(issueLines, "Quantity", QStringLiteral("12"));
    // The quantity's stock menu names the warehouse's stock of the line's goods.
    emit issueForm.PopupMenu4->aboutToShow();
    EXPECT_EQ(issueForm.PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"))->text(),
              QStringLiteral("库存数量:50"));
    issueForm.BtSave->click();
    const QString issueNo = issueForm.EditNo->text();
    EXPECT_EQ(issueNo, QStringLiteral("LC261214001"));
    EXPECT_EQ(issueForm.EditProcGoods->text(), QStringLiteral("P01"))
        << "the save leaves the product's code box (read-only) as it is";
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'M01'")), 38);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT BeQuantity FROM DetailProdTask WHERE GoodsId = 'M01'")), 12);
    ASSERT_TRUE(issueForm.ADOqPrint->active() || (issueForm.ADOqPrint->open(), true));
    EXPECT_EQ(issueForm.ADOqPrint->fieldByName(QStringLiteral("任务单号")).asString(), taskNo);
    // The task is not deleted while it has an issue.
    taskForm.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("此任务单已有领料单,请先删除!"));

    // The return: 调领料单 proposes what has not come back.
    TFrmBillMatIn returnForm;
    returnForm.resize(1240, 640);
    returnForm.show();
    returnForm.BtAdd->click();
    returnForm.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    pickWith<TFrmSelectMatOutBill>([](TFrmSelectMatOutBill* p) {
        ASSERT_EQ(p->ADOqFind->recordCount(), 1);
        p->AdoqFindDlt->locate(QStringLiteral("GoodsId"), QStringLiteral("M01"));
        p->AdoqFindDlt->edit();
        p->AdoqFindDlt->fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
        p->AdoqFindDlt->post();
    });
    returnForm.BtOrder->click();
    EXPECT_EQ(returnForm.EditMarOutBill->text(), issueNo);
    db::SqlQuery& returnLines = *returnForm.AdoqBillDlt;
    ASSERT_EQ(returnLines.recordCount(), 1);
    EXPECT_DOUBLE_EQ(returnLines.fieldByName(QStringLiteral("Quantity")).asFloat(), 12);
    type(returnLines, "Quantity", QStringLiteral("4"));
    emit returnForm.PopupMenu4->aboutToShow();
    EXPECT_EQ(returnForm.PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"))->text(),
              QStringLiteral("库存数量:38"));
    returnForm.BtSave->click();
    EXPECT_EQ(returnForm.EditNo->text(), QStringLiteral("LR261214001"));
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT BackQty FROM DetailMatOut WHERE GoodsId = 'M01'")), 4);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'M01'")), 42);
    // A return does not keep its issue from being deleted.
    dialogs_.answer(true);
    issueForm.BtDelete->click();
    EXPECT_EQ(number(QStringLiteral("SELECT COUNT(*) FROM GoodsMatOut")), 0);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'M01'")), 54);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT BeQuantity FROM DetailProdTask WHERE GoodsId = 'M01'")), 0);
}

// "调配料单": the recipe times the mix bill's product quantity and the factor
// typed in the picker; the empty current line takes the first recipe line,
// lines already entered stay; a cancelled picker adds nothing. In browse it
// takes the recipe over too, into the lines on screen, which only a new
// document replaces; "调任务单" does nothing there.
TEST_P(ProdFormsTest, MixBillTakenOverIntoTheIssue) {
    dm().execute(
        QStringLiteral("INSERT INTO GoodsMix (BillNo, Dates, ProcGoodsId, ProcQty, "
                       "ProcPrice) VALUES ('PL261210001', '2026-12-10', 'P01', 2, 90)"));
    dm().execute(QStringLiteral(
        "INSERT INTO DetailGsMix (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, QtyUnit, "
        "Price) VALUES ('PL261210001', 1, 'M01', 'CK01', 5, 0, 2.5), "
        "('PL261210001', 2, 'M02', 'CK01', 0.5, 0, 3)"));
    addOpeningStock(QStringLiteral("M01"), QStringLiteral("CK01"), 50, 100);
    addOpeningStock(QStringLiteral("M02"), QStringLiteral("CK01"), 50, 150);
    TFrmBillMatOut form;
    form.resize(1240, 640);
    form.show();
    ASSERT_EQ(form.EditState, TMDIBase::Browse);
    ASSERT_TRUE(form.BtOrder->isEnabled());
    ASSERT_TRUE(form.BtProdTask->isEnabled());
    form.BtProdTask->click();  // a picker here would be unscripted
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    pickWith<stock::TFrmSelectMixBill>([](stock::TFrmSelectMixBill* p) {
        ASSERT_EQ(p->ADOqFind->recordCount(), 1);
        // The list's columns under their own names, on either engine.
        QStringList titles;
        for (int i = 0; i < p->dbgrid1->Columns()->Count(); ++i)
            titles << p->dbgrid1->Columns()->GetColumn(i)->Title()->GetCaption();
        EXPECT_EQ(titles.mid(0, 8), (QStringList{"BillNo", "ProcGoodsId", "ProcQty", "ProcPrice",
                                                 "GoodsName", "Dates", "OriginalNo", "Sums"}));
        p->EditQty->setText(QStringLiteral("1"));
    });
    form.BtOrder->click();
    ASSERT_TRUE(form.AdoqBillDlt->active());
    EXPECT_EQ(form.AdoqBillDlt->recordCount(), 2);
    EXPECT_EQ(form.EditState, TMDIBase::Browse);
    form.BtAdd->click();
    ASSERT_TRUE(form.BtOrder->isEnabled());
    form.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    form.AppendLine(QStringLiteral("M02"), 1, 3, QStringLiteral("CK01"));
    db::SqlQuery& lines = *form.AdoqBillDlt;
    lines.append();  // an empty current line
    pickWith<stock::TFrmSelectMixBill>([this](stock::TFrmSelectMixBill* p) {
        ASSERT_EQ(p->ADOqFind->recordCount(), 1);
        // The product found by its name; a change of 自编号 keeps only the
        // mix bills whose product code contains the product text.
        p->EditProcGoods->setText(QStringLiteral("电动"));
        p->bt_findClick();
        EXPECT_EQ(p->ADOqFind->recordCount(), 1);
        p->EditNoChange();
        EXPECT_EQ(p->ADOqFind->recordCount(), 0);
        p->EditProcGoods->clear();
        p->EditNoChange();
        ASSERT_EQ(p->ADOqFind->recordCount(), 1);
        // Typing into 自编号 reads the list again as last asked for: the
        // number narrows it only through 查询.
        QTest::keyClicks(p->EditNo, QStringLiteral("X"));
        EXPECT_EQ(p->ADOqFind->recordCount(), 1);
        p->bt_findClick();
        EXPECT_EQ(p->ADOqFind->recordCount(), 0);
        p->EditNo->clear();
        p->bt_findClick();
        ASSERT_EQ(p->ADOqFind->recordCount(), 1);
        // A quantity to make that is no number is refused; the picker stays.
        p->EditQty->setText(QStringLiteral("2,5"));
        p->bt_okClick();
        EXPECT_TRUE(p->isVisible());
        EXPECT_TRUE(p->SelectedBillNo.isEmpty());
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("“2,5”不是有效的数字!"));
        p->EditQty->setText(QStringLiteral("3"));
    });
    form.BtOrder->click();
    ASSERT_EQ(lines.recordCount(), 3);
    const struct {
        int line;
        const char* goods;
        double quantity, price, sums;
    } expected[] = {{1, "M02", 1, 3, 3}, {2, "M01", 30, 2.5, 75}, {3, "M02", 3, 3, 9}};
    for (const auto& e : expected) {
        lines.first();
        for (int i = 1; i < e.line; ++i) lines.next();
        EXPECT_EQ(lines.fieldByName(QStringLiteral("GoodsId")).asString(),
                  QString::fromLatin1(e.goods))
            << e.line;
        EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Quantity")).asFloat(), e.quantity)
            << e.line;
        EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Price")).asFloat(), e.price) << e.line;
        EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Sums")).asFloat(), e.sums) << e.line;
        EXPECT_EQ(lines.fieldByName(QStringLiteral("StorageNo")).asString(), QStringLiteral("CK01"))
            << e.line;
    }
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    form.BtOrder->click();
    EXPECT_EQ(lines.recordCount(), 3);
    form.BtSave->click();
    EXPECT_EQ(form.EditNo->text(), QStringLiteral("LC261214001"));
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'M01'")), 20);
    EXPECT_DOUBLE_EQ(
        number(QStringLiteral("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'M02'")), 46);
}

TEST_P(ProdFormsTest, TaskPickerFiltersTicksEmptyListAndCancel) {
    dm().execute(
        QStringLiteral("INSERT INTO GoodsProdTask (BillNo, Dates, ProcGoodsId, Department, "
                       "ProdQty, CheckQty) VALUES "
                       "('RW261214001', '2026-12-02', 'P01', '一车间', 10, 10), "
                       "('RW261214002', '2026-12-10', 'P01', '二车间', 10, 3), "
                       "('RW261114001', '2026-11-14', 'P01', '一车间', 5, 0)"));
    dm().execute(QStringLiteral(
        "INSERT INTO DetailProdTask (BillNo, ItemIndex, GoodsId, Quantity, BeQuantity) "
        "VALUES ('RW261214002', 1, 'M01', 20, 5), ('RW261214002', 2, 'M02', 4, 0)"));
    struct Case {
        const char* name;
        const char* caller;
        QDate from;
        const char* department;
        QStringList listed;
    };
    const QList<Case> cases = {
        {"the business month", "GoodsMatOut", {}, "", {"RW261214002", "RW261214001"}},
        {"the acceptance hides accepted tasks", "GoodsProdCheck", {}, "", {"RW261214002"}},
        {"an earlier start",
         "",
         QDate(2026, 11, 1),
         "",
         {"RW261214002", "RW261214001", "RW261114001"}},
        {"a department", "", QDate(2026, 11, 1), "一车间", {"RW261214001", "RW261114001"}},
        {"a department as typed", "", QDate(2026, 11, 1), " 一车间", {}},
        {"blanks are a department too", "", QDate(2026, 11, 1), " ", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TFrmSelectTaskBill p;
        p.CallerTable = QString::fromLatin1(c.caller);
        p.show();
        if (c.from.isValid() || *c.department) {
            if (c.from.isValid()) p.Date1->setDate(c.from);
            p.EditDepartment->setText(QString::fromUtf8(c.department));
            p.bt_find->click();
        }
        QStringList listed;
        for (p.ADOqFind->first(); !p.ADOqFind->eof(); p.ADOqFind->next())
            listed << p.ADOqFind->fieldByName(QStringLiteral("BillNo")).asString();
        EXPECT_EQ(listed, c.listed);
    }
    // Ticks live in the dialog and are gone after moving away and back.
    TFrmSelectTaskBill p;
    p.show();
    ASSERT_TRUE(p.ADOqFind->locate(QStringLiteral("BillNo"), QStringLiteral("RW261214002")));
    EXPECT_EQ(p.AdoqFindDlt->recordCount(), 2);
    p.BtAll->click();
    p.ADOqFind->locate(QStringLiteral("BillNo"), QStringLiteral("RW261214001"));
    EXPECT_EQ(p.AdoqFindDlt->recordCount(), 0);  // a task without lines
    p.ADOqFind->locate(QStringLiteral("BillNo"), QStringLiteral("RW261214002"));
    EXPECT_FALSE(p.AdoqFindDlt->fieldByName(QStringLiteral("IsSelect")).asBoolean());
    p.BtAll->click();
    p.bt_ok->click();
    EXPECT_EQ(p.SelectedBillNo, QStringLiteral("RW261214002"));
    EXPECT_EQ(p.Department, QStringLiteral("二车间"));
    EXPECT_DOUBLE_EQ(p.ProdQty, 10);
    EXPECT_TRUE(p.AdoqFindDlt->fieldByName(QStringLiteral("IsSelect")).asBoolean());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DetailProdTask")).toInt(), 2);
    // Cancel leaves nothing chosen.
    TFrmSelectTaskBill cancelled;
    cancelled.show();
    cancelled.bt_cancel->click();
    EXPECT_TRUE(cancelled.SelectedBillNo.isEmpty());
    // On an empty list the task picker closes on 确定 and on Enter in the
    // list (which clicks 确定), not on a double click; the acceptance and
    // issue pickers close on all three. Nothing is chosen.
    enum class How { Ok, Enter, DoubleClick };
    enum class Kind { Task, Acceptance, Issue };
    struct EmptyCase {
        Kind kind;
        How how;
        bool closes;
    };
    const EmptyCase emptyCases[] = {
        {Kind::Task, How::Ok, true},           {Kind::Task, How::Enter, true},
        {Kind::Task, How::DoubleClick, false}, {Kind::Acceptance, How::Ok, true},
        {Kind::Acceptance, How::Enter, true},  {Kind::Acceptance, How::DoubleClick, true},
        {Kind::Issue, How::Ok, true},          {Kind::Issue, How::Enter, true},
        {Kind::Issue, How::DoubleClick, true}};
    for (const EmptyCase& c : emptyCases) {
        SCOPED_TRACE(testing::Message() << int(c.kind) << ' ' << int(c.how));
        std::unique_ptr<TProdPickerBase> empty;
        QString caption;
        if (c.kind == Kind::Task) {
            empty = std::make_unique<TFrmSelectTaskBill>();
            caption = QStringLiteral(" 选择生产任务单");
        } else if (c.kind == Kind::Acceptance) {
            empty = std::make_unique<TFrmSelectProdCheckBill>();
            caption = QStringLiteral(" 选择生产验收单");
        } else {
            empty = std::make_unique<TFrmSelectMatOutBill>();
            caption = QStringLiteral(" 选择领料单");
        }
        empty->show();
        EXPECT_EQ(empty->windowTitle(), caption);
        empty->Date1->setDate(QDate(2026, 1, 1));
        empty->Date2->setDate(QDate(2026, 1, 31));
        empty->bt_find->click();
        ASSERT_TRUE(empty->ADOqFind->isEmpty());
        if (c.how == How::Ok)
            empty->bt_ok->click();
        else if (c.how == How::Enter)
            QTest::keyClick(empty->DBGrid1, Qt::Key_Return);
        else
            empty->DBGrid1->OnDblClick(empty->DBGrid1);
        EXPECT_EQ(!empty->isVisible(), c.closes);
        EXPECT_TRUE(empty->SelectedBillNo.isEmpty());
    }
    // The plan pickers, one dialog: their date captions, and "确定" does
    // nothing on an empty list.
    TFrmSelectProjGoodsBill planLine;
    TFrmSelectProjBill plan;
    for (TProdPickerBase* p :
         {static_cast<TProdPickerBase*>(&planLine), static_cast<TProdPickerBase*>(&plan)}) {
        p->show();
        EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  QStringLiteral("计划开始日期:"));
        EXPECT_EQ(p->findChild<QLabel*>(QStringLiteral("Label2"))->text(),
                  QStringLiteral("计划结束日期:"));
        ASSERT_TRUE(p->ADOqFind->isEmpty());
        p->bt_ok->click();
        EXPECT_TRUE(p->isVisible());
        p->bt_cancel->click();
        EXPECT_FALSE(p->isVisible());
    }
}

ERP_ON_BOTH_ENGINES(ProdFormsTest);

}  // namespace
}  // namespace erp::trade_form_test
