// The material requirements window used as a new user would, on a two-level
// fixture: P01 (batch 10) needs 4 M01 and 2 M02 (5% loss); M01 (batch 2)
// needs 3 M03 (10% loss); M03 has 4 in stock, 2 on order and a minimum of 3.
// A sales order for 25 P01 is picked, ticked and calculated; the report and
// the suggestions are the engine's; prices are imported; the ticked
// suggestions become a purchase order and a production task, saved in their
// own windows. Refusals leave everything as it was. Both engines.

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "frame/BillDateEdit.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "platform/db/SqlQuery.h"
#include "production/MrpForms.h"
#include "production/ProdBillForm.h"
#include "production/ProdForms.h"
#include "tests/support/MasterRows.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/OrderBillForm.h"
#include "trade/TradeForms.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdDBGridColumns.h"

namespace erp::trade_form_test {
namespace {

using namespace production;

class MrpFormTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        trade::RegisterTradeForms();
        RegisterProductionForms();
        db::Connection& c = dm();
        // What the plan reads of a goods: its kind, lead time, minimum and unit rate.
        test::MasterRows(c).rows(QStringLiteral("Goods"),
                                 {"Id", "Name", "Unit", "QtyRate", "GoodsProp", "OrdInDay",
                                  "MinQuantity", "LastInPrice", "Unit1"},
                                 {{"P01", "电动机", "台", 0, "自制", 0, 0, 0, QVariant()},
                                  {"M01", "铁芯", "个", 0, "自制", 0, 0, 0, QVariant()},
                                  {"M02", "螺丝", "个", 0, "外购或自制", 2, 0, 0.3, QVariant()},
                                  {"M03", "线圈", "个", 12, "外购", 5, 3, 2.2, "箱"}});
        c.execute(
            QStringLiteral("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) VALUES ('P01', 10, 0), "
                           "('M01', 2, 0)"));
        c.execute(
            QStringLiteral("INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, Wastage) VALUES "
                           "('P01', 'M01', 4, 0), ('P01', 'M02', 2, 5), ('M01', 'M03', 3, 10)"));
        addOpeningStock(QStringLiteral("M03"), QStringLiteral("CK01"), 4, 8);
        c.execute(QStringLiteral("UPDATE GoodsStock SET OrdInQty = 2 WHERE GoodsId = 'M03'"));
        c.execute(QStringLiteral(
            "INSERT INTO GoodsOutOrder (BillNo, Dates, Client, Operationer, GiveDate, TotalSum) "
            "VALUES ('XD261210001', '2026-12-10', 'K01', 'Y01', '2026-12-20', 2500)"));
        c.execute(QStringLiteral(
            "INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, Quantity, BeQuantity, Price, "
            "Sums, StorageNo) VALUES ('XD261210001', 1, 'P01', 25, 0, 100, 2500, 'CK01')"));

        ASSERT_NO_FATAL_FAILURE(openMainWindow(QSize(1280, 760)));
    }

    TFrmMRPAlert* openWindow() {
        auto* w = dynamic_cast<TFrmMRPAlert*>(main_->ShowMDIChild(forms::TFrmMRPAlert));
        EXPECT_NE(w, nullptr);
        return w;
    }
    // 选单 through the sales order picker, taking the order listed.
    void selectOrder(TFrmMRPAlert& w) {
        dialogs_.onDialog([](QDialog* d) {
            auto* cond = dynamic_cast<TFrmOutMRPCond*>(d);
            EXPECT_NE(cond, nullptr);
            if (!cond) return int(QDialog::Rejected);
            cond->show();
            EXPECT_TRUE(cond->Rb1->isChecked());
            cond->BtConfirm->click();
            return cond->result();
        });
        dialogs_.onDialog([](QDialog* d) {
            auto* p = dynamic_cast<TFrmSelectOutOrdermrp*>(d);
            EXPECT_NE(p, nullptr);
            if (!p) return int(QDialog::Rejected);
            p->show();
            EXPECT_EQ(p->windowTitle(), QStringLiteral("选择销售订单"));
            EXPECT_EQ(p->ADOqFind->recordCount(), 1);
            EXPECT_EQ(p->AdoqFindDlt->recordCount(), 1);
            p->bt_ok->click();
            EXPECT_EQ(p->SelectedBillNo, QStringLiteral("XD261210001"));
            return p->result();
        });
        w.BtSelect->click();
    }
    static void tick(db::DataSet& ds, const char* field, bool on = true) {
        ds.edit();
        ds.fieldByName(QString::fromLatin1(field)).setAsBoolean(on);
        ds.post();
    }
    // "goods date m s a k c j" per row of a report table.
    static QStringList rows(db::DataSet& ds, const QStringList& fields) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList row;
            for (const QString& f : fields) row << ds.fieldByName(f).asString();
            out << row.join(QLatin1Char(' '));
        }
        return out;
    }
    int windows() const { return main_->findChildren<QMdiSubWindow*>().size(); }
    // The requirement tree, filled in steps while the window takes its events.
    static void waitForTree(TFrmMRPAlert& w) {
        while (w.TreeBuilding()) QCoreApplication::processEvents();
    }
    // The nodes below `item` (itself counted); `notExpanded` counts the nodes
    // with components that are not shown expanded.
    static int nodes(QTreeWidgetItem* item, int& notExpanded) {
        int n = 1;
        if (item->childCount() > 0 && !item->isExpanded()) ++notExpanded;
        for (int i = 0; i < item->childCount(); ++i) n += nodes(item->child(i), notExpanded);
        return n;
    }
};

TEST_P(MrpFormTest, OrderCalculatedAndItsSuggestionsBecomeAnOrderAndATask) {
    const MenuItemDef* item = FindMenuItem(QStringLiteral("NMRP"));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(IsFormRegistered(item->formClass));

    TFrmMRPAlert* w = openWindow();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("物料需求计划"));
    EXPECT_EQ(w->PageControl1->count(), 5);
    // Nothing selected yet: the calculation refuses, the suggestion buttons do nothing.
    w->BtCalcu->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择下要计算的成品!"));
    w->Btall->click();
    EXPECT_FALSE(w->MrpInorder->active());

    selectOrder(*w);
    zdlib::TZdMemTable& demand = *w->MrpGsCalcu;
    ASSERT_EQ(demand.recordCount(), 1);
    EXPECT_EQ(demand.fieldByName(QStringLiteral("Ndate")).asString(), QStringLiteral("2026-12-20"));
    EXPECT_DOUBLE_EQ(demand.fieldByName(QStringLiteral("cQty")).asFloat(), 25);
    EXPECT_EQ(demand.fieldByName(QStringLiteral("GoodsProp")).asString(), QStringLiteral("自制"));
    w->BtCalcu->click();  // not ticked yet
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择下要计算的成品!"));
    EXPECT_FALSE(w->MrpGsRpt->active());
    tick(demand, "IsSelect");
    dialogs_.clear();
    w->BtCalcu->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);

    // The tree: P01 with M01 (and M03 under it) and M02.
    waitForTree(*w);
    ASSERT_EQ(w->TV1->topLevelItemCount(), 1);
    QTreeWidgetItem* root = w->TV1->topLevelItem(0);
    EXPECT_EQ(root->text(0), QStringLiteral("P01 电动机 (25)"));
    ASSERT_EQ(root->childCount(), 2);
    EXPECT_EQ(root->child(0)->text(0), QStringLiteral("M01  铁芯  (10)  个"));
    ASSERT_EQ(root->child(0)->childCount(), 1);
    EXPECT_EQ(root->child(0)->child(0)->text(0), QStringLiteral("M03  线圈  (15)  个"));

    // The report is the engine's, row by row.
    MrpEngine engine(dm(), Rt().QuantDeci);
    MrpDemand d;
    d.IsSelect = true;
    d.Goods.GoodsId = QStringLiteral("P01");
    d.Goods.GoodsProp = QStringLiteral("自制");
    d.Ndate = QDate(2026, 12, 20);
    d.cQty = 25;
    const MrpResult expected = engine.Calculate({d}, MrpRules());
    QStringList engineRows;
    for (const MrpReportRow& r : expected.Report)
        engineRows << QStringLiteral("%1 %2 %3 %4 %5 %6 %7")
                          .arg(r.Goods.GoodsId)
                          .arg(r.mQty)
                          .arg(r.sQty)
                          .arg(r.aQty)
                          .arg(r.kQty)
                          .arg(r.cQty)
                          .arg(r.jQty);
    const QStringList report =
        rows(*w->MrpGsRpt, {"GoodsId", "mQty", "sQty", "aQty", "kQty", "cQty", "jQty"});
    EXPECT_EQ(report, engineRows);
    // M03: 15 + 1.5 loss + 3 minimum - 4 stock - 2 on order.
    EXPECT_TRUE(report.contains(QStringLiteral("M03 15 1.5 3 4 2 13.5")));

    // Purchase suggestions: M02 and M03; the stock cost price of M03 imported.
    db::DataSet& buy = *w->MrpInorder;
    EXPECT_EQ(rows(buy, {"GoodsId", "cQty", "NDate", "CDate"}),
              (QStringList{"M02 5.25 2026-12-20 2026-12-22", "M03 13.5 2026-12-20 2026-12-25"}));
    dialogs_.onDialog([](QDialog* dlg) {
        auto* p = dynamic_cast<TFrmMRPInOrderPrice*>(dlg);
        EXPECT_NE(p, nullptr);
        if (!p) return int(QDialog::Rejected);
        p->show();
        EXPECT_TRUE(p->Items[0]->isChecked());
        p->Items[3]->setChecked(true);
        p->BtConfirm->click();
        return p->result();
    });
    w->BtImportPrice->click();
    EXPECT_EQ(rows(buy, {"GoodsId", "Price"}), (QStringList{"M02 0", "M03 2"}));

    // Only M03 ticked; the cursor stays on the first row.
    buy.last();
    tick(buy, "Isselect");
    buy.first();
    auto* order = dynamic_cast<trade::TFrmOrderIn*>(w->BtOrderInClick());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->EditState, TMDIBase::Add);
    EXPECT_EQ(order->DateGive->date(), QDate(2026, 12, 20));
    db::SqlQuery& ol = *order->AdoqBillDlt;
    ASSERT_EQ(ol.recordCount(), 1);
    EXPECT_EQ(ol.fieldByName(QStringLiteral("GoodsId")).asString(), QStringLiteral("M03"));
    EXPECT_DOUBLE_EQ(ol.fieldByName(QStringLiteral("Quantity")).asFloat(), 13.5);
    EXPECT_DOUBLE_EQ(ol.fieldByName(QStringLiteral("Price")).asFloat(), 2);
    EXPECT_DOUBLE_EQ(ol.fieldByName(QStringLiteral("QtyRate")).asFloat(), 12);
    EXPECT_EQ(ol.fieldByName(QStringLiteral("Unit1")).asString(), QStringLiteral("箱"));
    EXPECT_DOUBLE_EQ(ol.fieldByName(QStringLiteral("Sums")).asFloat(), 27);
    // The user completes and saves the order in its own window.
    pick(QStringLiteral("S01"));
    order->SpeedButton2->click();
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    order->SpeedButton3->click();
    ol.first();
    type(ol, "StorageNo", QStringLiteral("CK01"));
    pick(QStringLiteral("Y01"));
    order->SpeedButton1->click();
    dialogs_.clear();
    order->BtSave->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(order->EditNo->text(), QStringLiteral("JD261214001"));
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT Quantity FROM DetailInOrder WHERE GoodsId = 'M03'"))
            .toDouble(),
        13.5);
    EXPECT_EQ(value(QStringLiteral("SELECT GiveDate FROM GoodsInOrder")).toString().left(10),
              QStringLiteral("2026-12-20"));

    // Production: everything ticked into a new task.
    w->PageControl1->setCurrentWidget(w->TabSheet5);
    w->BtAll1->click();
    auto* task = dynamic_cast<TFrmBillProdTask*>(w->BtProdTaskClick());
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(task->EditState, TMDIBase::Add);
    EXPECT_EQ(task->EndDate->date(), QDate(2026, 12, 20));
    QStringList taskLines;
    db::SqlQuery& tl = *task->AdoqBillDlt;
    for (tl.first(); !tl.eof(); tl.next())
        if (!tl.fieldByName(QStringLiteral("GoodsId")).asString().isEmpty())
            taskLines << tl.fieldByName(QStringLiteral("GoodsId")).asString() + QLatin1Char(' ') +
                             tl.fieldByName(QStringLiteral("Quantity")).asString();
    QStringList suggested;
    for (const MrpSuggestion& s : expected.Production)
        suggested << s.Goods.GoodsId + QLatin1Char(' ') + QString::number(s.Quantity);
    EXPECT_EQ(taskLines, suggested);
    EXPECT_EQ(taskLines, (QStringList{"M01 10", "M02 5.25", "P01 25"}));
    task->EditProcGoods->ShowRow(QStringLiteral("P01"), QStringLiteral("电动机"));
    task->EditProdQty->setText(QStringLiteral("25"));
    task->EditDepart->setText(QStringLiteral("生产部"));
    dialogs_.clear();
    task->BtSave->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DetailProdTask")).toInt(), 3);
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT Quantity FROM DetailProdTask WHERE GoodsId = 'M02'"))
            .toDouble(),
        5.25);
    // The suggestions themselves are not changed by a conversion.
    EXPECT_EQ(w->MrpGsProd->recordCount(), 3);
}

// A deep bill of materials below M03: three X1, each of three X2, and so on
// down to X7, 3279 nodes. "计算" returns before the tree is whole; the tree
// then fills while the window takes its events, every node expanded. The four
// grids, the report's too, take what is typed; the printout's foot names the
// operator and the business date.
TEST_P(MrpFormTest, TheWholeTreeFillsExpandedAndTheGridsTakeWhatIsTyped) {
    QString parent = QStringLiteral("M03");
    for (int level = 1; level <= 7; ++level) {
        const QString id = QStringLiteral("X%1").arg(level);
        test::MasterRows(dm()).goods(id, QStringLiteral("零件%1").arg(level), QStringLiteral("个"));
        dm().execute(
            QStringLiteral("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) VALUES (?, 1, 0)"),
            {parent});
        for (int i = 0; i < 3; ++i)
            dm().execute(QStringLiteral("INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, "
                                        "Wastage) VALUES (?, ?, 1, 0)"),
                         {parent, id});
        parent = id;
    }
    TFrmMRPAlert* w = openWindow();
    ASSERT_TRUE(w);
    selectOrder(*w);
    tick(*w->MrpGsCalcu, "IsSelect");
    w->BtCalcu->click();
    EXPECT_EQ(w->PageControl1->currentWidget(), w->TabSheet2);
    EXPECT_TRUE(w->TreeBuilding());
    waitForTree(*w);
    ASSERT_EQ(w->TV1->topLevelItemCount(), 1);
    int notExpanded = 0;
    EXPECT_EQ(nodes(w->TV1->topLevelItem(0), notExpanded), 4 + 3279);
    EXPECT_EQ(notExpanded, 0);
    QTreeWidgetItem* leaf = w->TV1->topLevelItem(0)->child(0)->child(0);  // M03
    for (int level = 1; level <= 7; ++level) leaf = leaf->child(2);
    EXPECT_EQ(leaf->text(0), QStringLiteral("X7  零件7  (15)  个"));
    EXPECT_EQ(leaf->childCount(), 0);

    for (TDBGridEh* g : {w->DBGridEh1, w->DBGridEh2, w->DBGridEh3, w->DBGridEh4}) {
        EXPECT_FALSE(g->ReadOnly()) << g->objectName().toStdString();
        for (int i = 0; i < g->Columns()->Count(); ++i)
            EXPECT_FALSE(g->Columns()->GetColumn(i)->GetReadOnly())
                << g->objectName().toStdString() << " "
                << g->Columns()->GetColumn(i)->FieldName().toStdString();
    }
    // A net requirement typed over in the report, by keys.
    w->PageControl1->setCurrentWidget(w->TabSheet3);
    TDBGridEh* report = w->DBGridEh2;
    TZdColumn* net = report->ColumnByFieldName(QStringLiteral("jQty"));
    ASSERT_NE(net, nullptr);
    w->MrpGsRpt->first();
    report->setFocus();
    report->SetSelectedIndex(net->Index());
    QTest::keyClick(report, Qt::Key_F2);
    ASSERT_TRUE(report->InplaceEditor() && report->InplaceEditor()->isVisible());
    report->InplaceEditor()->selectAll();
    QTest::keyClicks(report->InplaceEditor(), QStringLiteral("99"));
    QTest::keyClick(report->InplaceEditor(), Qt::Key_Tab);
    QApplication::processEvents();
    w->MrpGsRpt->checkBrowseMode();
    w->MrpGsRpt->first();
    EXPECT_DOUBLE_EQ(w->MrpGsRpt->fieldByName(QStringLiteral("jQty")).asFloat(), 99);

    // The foot of every printed page: the business date, no clock time added.
    const std::unique_ptr<TRMFormReport> printout = w->GridReport(report);
    ASSERT_EQ(printout->PageFooter.size(), 1);
    EXPECT_EQ(printout->PageFooter.first().Text,
              QStringLiteral("操作员:") + Rt().UseName +
                  QStringLiteral("  打印时间:2026-12-14 00:00:00"));
}

TEST_P(MrpFormTest, RefusalsLeaveEverythingAsItWas) {
    TFrmMRPAlert* w = openWindow();
    ASSERT_TRUE(w);
    selectOrder(*w);
    tick(*w->MrpGsCalcu, "IsSelect");
    w->BtCalcu->click();
    const int before = windows();

    // Without the add right of the order or the task: the refusal, nothing opened.
    struct Case {
        const char* module;
        std::function<TFrmBaseD*()> convert;
    };
    const QList<Case> cases = {{"FrmOrderIn", [w] { return w->BtOrderInClick(); }},
                               {"FrmBillProdTask", [w] { return w->BtProdTaskClick(); }}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        dm().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, RAdd) VALUES "
                                    "('Admin', ?, 'ㄨ')"),
                     {QString::fromLatin1(c.module)});
        dialogs_.clear();
        EXPECT_EQ(c.convert(), nullptr);
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("对不起,你没有新增权限!"));
        EXPECT_EQ(windows(), before);
    }
    dm().execute(QStringLiteral("DELETE FROM UserModule"));

    // Nothing ticked: the order opens in add state with no line.
    auto* order = dynamic_cast<trade::TFrmOrderIn*>(w->BtOrderInClick());
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->EditState, TMDIBase::Add);
    db::SqlQuery& ol = *order->AdoqBillDlt;
    int goodsLines = 0;
    for (ol.first(); !ol.eof(); ol.next())
        if (!ol.fieldByName(QStringLiteral("GoodsId")).asString().isEmpty()) ++goodsLines;
    EXPECT_EQ(goodsLines, 0);

    // A cancelled price dialog leaves the prices; a cycle stops the calculation.
    dialogs_.onDialog([](QDialog* dlg) {
        auto* p = dynamic_cast<TFrmMRPInOrderPrice*>(dlg);
        if (p) p->BtCancel->click();
        return int(QDialog::Rejected);
    });
    w->BtImportPrice->click();
    EXPECT_EQ(rows(*w->MrpInorder, {"Price"}), (QStringList{"0", "0"}));
    dm().execute(
        QStringLiteral("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) VALUES ('M03', 1, 0)"));
    dm().execute(
        QStringLiteral("INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, Wastage) VALUES "
                       "('M03', 'P01', 1, 0)"));
    dialogs_.clear();
    w->BtCalcu->click();
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("\"电动机\"被循环调用,循环关系为:P01--->M01--->M03--->P01"));
    // The rows of the last good calculation stay.
    EXPECT_EQ(w->MrpGsRpt->recordCount(), 4);
    // Opening and closing are logged.
    EXPECT_TRUE(w->closeForm());
    QStringList log;
    for (const QVariantList& r :
         dm().rows(QStringLiteral("SELECT Type FROM SystemLog WHERE ModuleCode = '物料需求计划' "
                                  "ORDER BY LogId"),
                   {}))
        log << r.value(0).toString();
    EXPECT_EQ(log, (QStringList{"进入", "退出"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsInOrder")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsProdTask")).toInt(), 0);
}

TEST_P(MrpFormTest, PlanLinesAndTheRuleDialog) {
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsProject (BillNo, Dates, Department) VALUES "
        "('SJ261205001', '2026-12-05', '生产部'), ('SJ261206001', '2026-12-06', '装配部')"));
    dm().execute(QStringLiteral(
        "INSERT INTO DetailProject (BillNo, ItemIndex, GoodsId, Quantity, BeQuantity) VALUES "
        "('SJ261205001', 1, 'P01', 20, 5), ('SJ261206001', 1, 'M01', 4, 0)"));
    TFrmMRPAlert* w = openWindow();
    ASSERT_TRUE(w);

    // The rule dialog: stock switched off, stored and in force.
    dialogs_.onDialog([](QDialog* dlg) {
        auto* r = dynamic_cast<TFrmMRPCalcRule*>(dlg);
        EXPECT_NE(r, nullptr);
        if (!r) return int(QDialog::Rejected);
        r->show();
        EXPECT_TRUE(r->DBCheckBox1->isChecked());
        r->DBCheckBox1->setChecked(false);
        r->BtConfirm->click();
        return r->result();
    });
    w->BtCalFormula->click();
    EXPECT_EQ(value(QStringLiteral("SELECT IsStkQty FROM MrpCalcu")).toInt(), 0);
    EXPECT_FALSE(Rt().IsStkQty);
    EXPECT_TRUE(Rt().IsMinQty);

    // Plans: narrowed to one department, every listed line taken.
    dialogs_.onDialog([](QDialog* dlg) {
        auto* cond = dynamic_cast<TFrmOutMRPCond*>(dlg);
        if (!cond) return int(QDialog::Rejected);
        cond->show();
        cond->Rb2->setChecked(true);
        cond->BtConfirm->click();
        EXPECT_EQ(cond->SourceClass, forms::TFrmBillProject);
        return cond->result();
    });
    dialogs_.onDialog([](QDialog* dlg) {
        auto* p = dynamic_cast<TFrmSelectProjmrp*>(dlg);
        EXPECT_NE(p, nullptr);
        if (!p) return int(QDialog::Rejected);
        p->show();
        EXPECT_EQ(p->ADOqFind->recordCount(), 2);
        p->EditDepartment->setText(QStringLiteral("生产部"));
        p->bt_find->click();
        EXPECT_EQ(p->ADOqFind->recordCount(), 1);
        p->EditDepartment->clear();
        p->EditGoods->setText(QStringLiteral("铁"));  // part of a name
        p->bt_find->click();
        EXPECT_EQ(p->ADOqFind->recordCount(), 1);
        p->EditGoods->clear();
        p->bt_find->click();
        p->bt_ok->click();
        return p->result();
    });
    w->BtSelect->click();
    EXPECT_EQ(rows(*w->MrpGsCalcu, {"GoodsId", "Ndate", "yQty", "zQty", "cQty"}),
              (QStringList{"M01 2026-12-06 4 0 4", "P01 2026-12-05 20 5 20"}));
    // A cancelled source dialog keeps the lines.
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    w->BtSelect->click();
    EXPECT_EQ(w->MrpGsCalcu->recordCount(), 2);

    w->MrpGsCalcu->last();
    tick(*w->MrpGsCalcu, "IsSelect");
    dialogs_.clear();
    w->BtCalcu->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    // P01 20: M03 12 + 1.2 loss + 3 minimum, stock off, 2 on order.
    const QStringList report = rows(*w->MrpGsRpt, {"GoodsId", "kQty", "jQty"});
    EXPECT_TRUE(report.contains(QStringLiteral("M03 0 14.2"))) << report.join(';').toStdString();
}

// Enter in an empty list of the sales-order or the plan picker closes it as
// "确定" does, nothing chosen; a double click there does nothing. Each keeps
// its caption as given.
TEST_P(MrpFormTest, PickersTakeEnterInAnEmptyListAsConfirm) {
    for (const bool order : {true, false}) {
        SCOPED_TRACE(order ? "order" : "plan");
        std::unique_ptr<TMrpPickerBase> p;
        if (order)
            p = std::make_unique<TFrmSelectOutOrdermrp>();
        else
            p = std::make_unique<TFrmSelectProjmrp>();
        p->show();
        EXPECT_EQ(p->windowTitle(),
                  order ? QStringLiteral("选择销售订单") : QStringLiteral(" 选择生产计划成品"));
        p->Date1->setDate(QDate(2026, 1, 1));
        p->Date2->setDate(QDate(2026, 1, 31));
        p->bt_find->click();
        ASSERT_TRUE(p->ADOqFind->isEmpty());
        TDBGridEh* list = order ? static_cast<TFrmSelectOutOrdermrp*>(p.get())->DBGrid1
                                : static_cast<TFrmSelectProjmrp*>(p.get())->DBGridEh1;
        list->OnDblClick(list);
        EXPECT_TRUE(p->isVisible());
        QTest::keyClick(list, Qt::Key_Return);
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->result(), int(QDialog::Accepted));
        EXPECT_TRUE(p->SelectedBillNo.isEmpty());
    }
}

// The pickers' boxes narrow the lists as typed (blanks too), and Enter in
// the order's lines takes nothing.
TEST_P(MrpFormTest, PickerBoxesAsTypedAndNoEnterInTheOrderLines) {
    dm().execute(
        QStringLiteral("INSERT INTO GoodsProject (BillNo, Dates, Department) VALUES "
                       "('SJ261205001', '2026-12-05', '生产部')"));
    dm().execute(
        QStringLiteral("INSERT INTO DetailProject (BillNo, ItemIndex, GoodsId, Quantity, "
                       "BeQuantity) VALUES ('SJ261205001', 1, 'P01', 20, 5)"));
    TFrmSelectOutOrdermrp order;
    order.show();
    struct OrderCase {
        const char* client;
        const char* goods;
        int listed;
    };
    for (const OrderCase& c :
         {OrderCase{"", "P01", 1}, OrderCase{"", " P01", 0}, OrderCase{"K01", "", 1},
          OrderCase{"K01 ", "", 0}, OrderCase{" ", "", 0}}) {
        SCOPED_TRACE(testing::Message() << '[' << c.client << "][" << c.goods << ']');
        order.EditClient->setText(QString::fromLatin1(c.client));
        order.EditGoods->setText(QString::fromLatin1(c.goods));
        order.bt_find->click();
        EXPECT_EQ(order.ADOqFind->recordCount(), c.listed);
    }
    order.EditClient->clear();
    order.EditGoods->clear();
    order.bt_find->click();
    ASSERT_EQ(order.AdoqFindDlt->recordCount(), 1);
    order.DBGrid2->setFocus();
    QTest::keyClick(order.DBGrid2, Qt::Key_Return);
    EXPECT_TRUE(order.isVisible());
    EXPECT_TRUE(order.SelectedBillNo.isEmpty());

    TFrmSelectProjmrp plan;
    plan.show();
    for (const auto& [department, listed] :
         {std::pair{"生产部", 1}, std::pair{" 生产部", 0}, std::pair{" ", 0}}) {
        plan.EditDepartment->setText(QString::fromUtf8(department));
        plan.bt_find->click();
        EXPECT_EQ(plan.ADOqFind->recordCount(), listed) << department;
    }
}

ERP_ON_BOTH_ENGINES(MrpFormTest);

}  // namespace
}  // namespace erp::trade_form_test
