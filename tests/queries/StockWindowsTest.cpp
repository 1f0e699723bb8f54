// The stock windows as a new user meets them (offscreen, by component name,
// dialogs scripted): the stock per warehouse from the menu at the account
// set's basis, the basis dialog, the delete of an empty row, the ledger of a
// row, the ledgers' typed conditions and drill-downs, the summary and its
// outside opener, the distribution and the blank stock-count sheet.

#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
#include "frame/Paths.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uSetInterface.h"
#include "frame/uSysDate.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportRender.h"
#include "queries/StockForms.h"
#include "queries/StockLedgers.h"
#include "queries/StockWindows.h"
#include "queries/core/StockQueries.h"
#include "tests/platform/core/ReportFixture.h"
#include "tests/queries/core/StockQueryFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"

namespace erp::stockq_test {
namespace {

using namespace erp::stockq;

class StockWindowsTest : public StockQueryFixture {
  protected:
    void SetUp() override {
        StockQueryFixture::SetUp();
        if (IsSkipped()) return;
        main_.open(openAnother(), QDate(2026, 12, 14), dialogs_, [] { RegisterStockQueryForms(); });
        ASSERT_TRUE(dialogs_.allAnswersUsed());
        dialogs_.clear();
        Rt().IfExcess = true;
    }
    void TearDown() override {
        if (!IsSkipped()) {
            main_.close();
            Paths::setBaseDirOverride(QString());
        }
        StockQueryFixture::TearDown();
    }
    // Opens each ledger from its menu item and checks it.
    void forEachLedger(const std::function<void(TStockLedgerBase*, const QString&)>& check) {
        for (const auto& [item, form] : {std::pair{"NQryStockDlt", forms::TFrmStockDlt},
                                         std::pair{"NQryStockTotal", forms::TFrmStockTotal}}) {
            SCOPED_TRACE(item);
            ASSERT_TRUE(main_->ClickMenuItem(QString::fromLatin1(item)));
            auto* w = front<TStockLedgerBase>(form);
            ASSERT_NE(w, nullptr);
            check(w, QString::fromLatin1(form));
        }
    }
    template <class T>
    T* front(const char* formClass) {
        return qobject_cast<T*>(main_->FindMDIChild(QString::fromLatin1(formClass)));
    }
    static QStringList column(db::DataSet& ds, const char* field) {
        QStringList out;
        for (ds.first(); !ds.eof(); ds.next()) {
            const db::Field& f = ds.fieldByName(QString::fromLatin1(field));
            out << (f.dataType() == db::FieldType::Float ? number(f.asFloat()) : f.asString());
        }
        ds.first();
        return out;
    }
    // Answers the next dialog of class T through `fill`, then confirms it.
    template <class T>
    void nextDialog(std::function<void(T&)> fill, bool confirm = true) {
        dialogs_.onDialog([fill, confirm](QDialog* d) {
            auto* dialog = qobject_cast<T*>(d);
            EXPECT_NE(dialog, nullptr);
            if (!dialog) return int(QDialog::Rejected);
            if (fill) fill(*dialog);
            if (!confirm) return int(QDialog::Rejected);
            if (auto* ok = dialog->template findChild<QPushButton*>(QStringLiteral("BtConfirm")))
                ok->click();
            else if (auto* ok1 =
                         dialog->template findChild<QPushButton*>(QStringLiteral("BitBtn1")))
                ok1->click();
            return dialog->result();
        });
    }
    static void locate(TMDIBaseQuery& w, const char* goods, const char* storage) {
        for (w.ADOQueryBill->first(); !w.ADOQueryBill->eof(); w.ADOQueryBill->next())
            if (w.ADOQueryBill->fieldByName(QStringLiteral("GoodsId")).asString() ==
                    QLatin1String(goods) &&
                w.ADOQueryBill->fieldByName(QStringLiteral("StorageNo")).asString() ==
                    QLatin1String(storage))
                return;
        ADD_FAILURE() << "no row " << goods << "/" << storage;
    }

    test::MainWindowFixture main_;
    test::ScriptedDialogs dialogs_;
};

TEST_P(StockWindowsTest, StockPerWarehouseAtTheBasisAndItsLedger) {
    Rt().StkPriceType = 4;
    // A model alone: the goods whose model contains it; not in the summary.
    nextDialog<TFrmStockCond>([](TFrmStockCond& d) { d.EditModel->setText(QStringLiteral("m")); });
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockQuick")));
    auto* w = front<TFrmStock>(forms::TFrmStock);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->CondText, QString());
    EXPECT_EQ(w->PriceBasis, 4);
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId"), (QStringList{"G01", "G01", "G02"}));
    EXPECT_EQ(column(*w->ADOQueryBill, "CostSum"), (QStringList{"123.45", "24.69", "24"}));
    EXPECT_EQ(column(*w->ADOQueryBill, "QtyUnitStr"), (QStringList{"2盒 2个", "0盒 2个", "0 8个"}));
    EXPECT_DOUBLE_EQ(w->DBGridEh1->SumList()->SumOf(QStringLiteral("CostSum")), 172.14);
    // "界面控制" lists the columns of the grid shown (the amounts among them).
    QStringList listed;
    nextDialog<TFrmSetInterface>(
        [&](TFrmSetInterface& d) {
            d.show();
            db::SqlQuery* q = d.ADOQuerySet();
            for (q->first(); !q->eof(); q->next())
                listed << q->fieldByName(QStringLiteral("ColumnsCode")).asString();
        },
        false);
    w->N3Click();
    EXPECT_TRUE(listed.contains(QStringLiteral("GoodsId"))) << listed.join(' ').toStdString();
    EXPECT_TRUE(listed.contains(QStringLiteral("CostSum"))) << listed.join(' ').toStdString();
    // Ctrl+F10 maximizes the window to read it whole, and restores it.
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    ASSERT_NE(w->mdiFrame(), nullptr);
    for (const bool maximized : {true, false}) {
        QTest::keyClick(w->focusWidget() ? w->focusWidget() : w, Qt::Key_F10, Qt::ControlModifier);
        EXPECT_EQ(w->mdiFrame()->isMaximized(), maximized);
    }

    // The basis dialog: cancelled, the basis is stored all the same; chosen, the rows follow it.
    nextDialog<TFrmPriceType>({}, false);
    w->BtPriceClick();
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT MAX(StkPriceType) FROM AcctInfo")).toInt(), 4);
    nextDialog<TFrmPriceType>([](TFrmPriceType& d) {
        EXPECT_TRUE(d.Rb[4]->isChecked());
        d.Rb[1]->setChecked(true);
    });
    w->BtPriceClick();
    EXPECT_EQ(w->PriceBasis, 1);
    EXPECT_EQ(Rt().StkPriceType, 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT MAX(StkPriceType) FROM AcctInfo")).toInt(), 1);
    EXPECT_EQ(column(*w->ADOQueryBill, "CostSum"), (QStringList{"95", "19", "16"}));
    // A cancelled re-query gives up the condition and summary, keeps the rows;
    // the next basis reads every row.
    nextDialog<TFrmStockCond>({}, false);
    w->BtFind->click();
    EXPECT_TRUE(w->WhereText.isEmpty());
    EXPECT_EQ(w->CondText, QString());
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId"), (QStringList{"G01", "G01", "G02"}));
    nextDialog<TFrmPriceType>({});
    w->BtPriceClick();
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId").size(),
              conn().scalar(QStringLiteral("SELECT COUNT(*) FROM QueryStock")).toInt());
    nextDialog<TFrmStockCond>([](TFrmStockCond& d) { d.EditModel->setText(QStringLiteral("m")); });
    w->BtFind->click();
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId"), (QStringList{"G01", "G01", "G02"}));

    // The row's ledger: its goods and warehouse, the business month.
    locate(*w, "G01", "W1");
    auto* ledger = qobject_cast<TFrmStockDlt*>(w->BtLookClick());
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->EditGoods->text(), QStringLiteral("内六角螺丝"));
    EXPECT_EQ(ledger->EditStorage->text(), QStringLiteral("总仓"));
    EXPECT_EQ(ledger->DateFrom->date(), QDate(2026, 12, 1));
    EXPECT_EQ(ledger->DateCaption, QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    // Its printout names the goods and warehouse it shows.
    EXPECT_EQ(ledger->CondText, QStringLiteral(" 商品：内六角螺丝  仓库:总仓  "));
    EXPECT_EQ(column(*ledger->ADOQueryBill, "Stkqty"), (QStringList{"10", "15", "12", "10", "10"}));
    // Opening and closing rows open nothing; a known prefix names its form.
    EXPECT_FALSE(ledger->BtLookClick());
    struct Case {
        const char* billNo;
        const char* form;
    };
    for (const Case& c :
         {Case{"", ""}, Case{"JH261203001", forms::TFrmBillIn},
          Case{"PD261201001", forms::TFrmBillCheck}, Case{"DB261206001", forms::TFrmBillMove},
          Case{"ZC261201001", ""}, Case{"xs261205001", ""}, Case{"L", ""}})
        EXPECT_EQ(StockDocumentFormOf(QString::fromLatin1(c.billNo)).formClass,
                  QString::fromLatin1(c.form))
            << c.billNo;

    // Per goods, from the menu: no warehouse filter, the ledger over every warehouse.
    nextDialog<TFrmStockCond>([](TFrmStockCond& d) {
        EXPECT_FALSE(d.EditStorage->isVisibleTo(&d));
        d.EditGoods->setText(QStringLiteral("690001"));  // a barcode
    });
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockZong")));
    auto* zong = front<TFrmStockZong>(forms::TFrmStockZong);
    ASSERT_NE(zong, nullptr);
    EXPECT_EQ(zong->CondText, QStringLiteral("  商品:690001  "));
    // Only the window per warehouse tells of its double click.
    EXPECT_EQ(w->DBGridEh1->toolTip(), QStringLiteral("双击查看明细(Alt+L)"));
    EXPECT_EQ(zong->DBGridEh1->toolTip(), QString());
    EXPECT_EQ(column(*zong->ADOQueryBill, "Sums"), (QStringList{"114"}));
    // The ledger's warehouse edit keeps what it held; the run covers every warehouse.
    ledger->Radio2->setChecked(true);
    ledger = qobject_cast<TFrmStockDlt*>(zong->BtLookClick());
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->EditStorage->text(), QStringLiteral("总仓"));
    EXPECT_TRUE(ledger->Radio2->isChecked());  // the radio buttons are not touched
    EXPECT_FALSE(ledger->CondText.contains(QStringLiteral("仓库:")));
    EXPECT_EQ(column(*ledger->ADOQueryBill, "Stkqty").last(), QStringLiteral("12"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(StockWindowsTest, PriceButtonByTheCostRightAndTheValuePerWarehouseAtCost) {
    // Refused "RRun" on "SysCostPrice": no basis button per warehouse, one per goods.
    exec("INSERT INTO UserModule (UseCode, ModuleId, RRun) VALUES ('Admin', 'SysCostPrice', 'ㄨ')");
    auto* stock = qobject_cast<TFrmStock*>(main_->ShowMDIChild(forms::TFrmStock));
    auto* zong = qobject_cast<TFrmStockZong*>(main_->ShowMDIChild(forms::TFrmStockZong));
    ASSERT_TRUE(stock && zong);
    EXPECT_FALSE(stock->BtPrice->isVisibleTo(stock));
    EXPECT_TRUE(zong->BtPrice->isVisibleTo(zong));
    // The basis dialog has no title-bar buttons; Esc cancels it.
    TFrmPriceType basis(2);
    basis.show();
    EXPECT_TRUE(basis.Rb[2]->isChecked());
    EXPECT_FALSE(basis.windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(basis.windowFlags() & Qt::WindowSystemMenuHint);
    QTest::keyClick(basis.Rb[2], Qt::Key_Escape);
    EXPECT_FALSE(basis.isVisible());
    EXPECT_EQ(basis.result(), int(QDialog::Rejected));
    // The value per warehouse is at cost whatever the basis.
    Rt().StkPriceType = 4;
    TFrmStockCang cang(main_.get());
    cang.show();
    // The warehouses come in the server's order.
    const QStringList storages = column(*cang.ADOQueryBill, "StorageNo");
    const QStringList sums = column(*cang.ADOQueryBill, "Sums");
    ASSERT_EQ(storages.size(), sums.size());
    QStringList rows;
    for (int i = 0; i < storages.size(); ++i) rows << storages[i] + QLatin1Char(' ') + sums[i];
    rows.sort();
    EXPECT_EQ(rows, (QStringList{"W1 99", "W2 36", "W3 0"}));
    EXPECT_DOUBLE_EQ(cang.DBGridEh1->SumList()->SumOf(QStringLiteral("Sums")), 135);
    EXPECT_DOUBLE_EQ(cang.DBGridEh1->SumList()->SumOf(QStringLiteral("Quantity")), 20);
    cang.close();
}

TEST_P(StockWindowsTest, ConditionDialogFiltersAndRefusals) {
    TFrmStockCond d;
    d.show();
    // The sign box offers the two signs and starts with none.
    EXPECT_EQ(d.CmbSign->currentText(), QString());
    ASSERT_EQ(d.CmbSign->count(), 2);
    EXPECT_EQ(d.CmbSign->itemText(0), QStringLiteral("大于"));
    EXPECT_EQ(d.CmbSign->itemText(1), QStringLiteral("小于"));
    struct Case {
        std::function<void(TFrmStockCond&)> fill;
        QStringList goods;
        const char* cond;
    };
    const Case cases[] = {
        {[](TFrmStockCond& c) { c.EditStd->setText(QStringLiteral("寸")); }, {"G03"}, ""},
        {[](TFrmStockCond& c) {
             c.CmbSign->setCurrentText(QStringLiteral("大于"));
             c.EditQty->setText(QStringLiteral("0"));
         },
         {"G01", "G01", "G02"},
         "  库存数量:大于0  "},
        // The number is summed up as typed.
        {[](TFrmStockCond& c) {
             c.CmbSign->setCurrentText(QStringLiteral("大于"));
             c.EditQty->setText(QStringLiteral(" 0"));
         },
         {"G01", "G01", "G02"},
         "  库存数量:大于 0  "},
        {[](TFrmStockCond& c) { c.CmbSign->setCurrentText(QStringLiteral("小于")); },
         {"G01", "G01", "G02", "G03"},
         ""},
        {[](TFrmStockCond& c) { c.EditSupplier->setText(QStringLiteral("华强五金")); },
         {"G01", "G01", "G02"},
         "  供应商:华强五金"},
        {[](TFrmStockCond& c) {
             c.EditStorage->setText(QStringLiteral("分仓"));
             c.EditGoods->setText(QStringLiteral("螺"));
         },
         {"G01", "G02"},
         "  商品:螺    仓库:分仓  "},
    };
    for (const Case& c : cases) {
        for (QLineEdit* e : d.findChildren<QLineEdit*>()) {
            e->clear();
            e->setToolTip(QString());
        }
        d.CmbSign->setCurrentIndex(-1);
        c.fill(d);
        d.BtConfirm->click();
        EXPECT_EQ(d.CondText, QString::fromUtf8(c.cond));
        const QuerySelect s = StockSelect(0, d.WhereText);
        QSqlQuery q = conn().select(s.sql(conn().dialect(), QString()), s.condition().values());
        QStringList goods;
        while (q.next()) goods << q.value(0).toString();
        EXPECT_EQ(goods, c.goods) << c.cond;
    }
    // A supplier typed that names none is refused; the dialog stays.
    d.EditSupplier->setText(QStringLiteral("无此供应商"));
    d.BtConfirm->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择供应商!"));
}

TEST_P(StockWindowsTest, DeletingAStockRow) {
    nextDialog<TFrmStockCond>({});
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockQuick")));
    auto* w = front<TFrmStock>(forms::TFrmStock);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->ADOQueryBill->recordCount(), 4);
    locate(*w, "G01", "W2");
    w->BtDeleteClick();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("库存数量或金额不为零,不能删除!"));
    EXPECT_EQ(dialogs_.shown().last().title, QString());  // the plain box
    // No stock and a cent of value: refused as shown at cost. At the purchase
    // price it shows no value and the question comes; the stored row is kept
    // all the same, and the clerk is told.
    exec("UPDATE GoodsStock SET CostSum = 0.01 WHERE GoodsId = 'G03'");
    w->RunQuery();
    locate(*w, "G03", "W3");
    const qsizetype asked = dialogs_.shown().size();
    w->BtDeleteClick();
    EXPECT_EQ(dialogs_.shown().size(), asked + 1);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("库存数量或金额不为零,不能删除!"));
    w->PriceBasis = 1;
    w->RunQuery();
    locate(*w, "G03", "W3");
    dialogs_.answer(true);
    w->BtDeleteClick();
    EXPECT_EQ(dialogs_.shown().size(), asked + 3);
    EXPECT_EQ(dialogs_.shown()[asked + 1].text, QStringLiteral("是否删除此记录？"));
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("库存数量或金额不为零,不能删除!"));
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 4);
    exec("UPDATE GoodsStock SET CostSum = 0 WHERE GoodsId = 'G03'");
    // The empty row: Cancel keeps it, OK deletes it; the grid is read again each time.
    locate(*w, "G03", "W3");
    dialogs_.answer(false);
    w->BtDeleteClick();
    EXPECT_EQ(dialogs_.shown().last().buttons,
              (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 4);
    locate(*w, "G03", "W3");
    dialogs_.answer(true);
    w->BtDeleteClick();
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 3);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsStock")).toInt(), 3);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(StockWindowsTest, LedgerResolvesTypedTextOrRefuses) {
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockDlt")));
    auto* w = front<TFrmStockDlt>(forms::TFrmStockDlt);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ADOQueryBill->active());  // the menu runs nothing
    EXPECT_EQ(w->DateFrom->date(), QDate(2026, 12, 1));
    QStringList labels;
    for (QLabel* l : w->GroupBox1->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("商  品:")))
        << labels.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(labels.contains(QStringLiteral("仓  库:")));
    w->EditGoods->setText(QStringLiteral("无此商品"));
    w->BitBtn1->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择商品!"));
    EXPECT_FALSE(w->ADOQueryBill->active());
    w->EditGoods->setText(QStringLiteral("G02"));
    w->EditStorage->setText(QStringLiteral("无此仓"));
    w->BitBtn1->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择仓库!"));
    EXPECT_FALSE(w->ADOQueryBill->active());
    w->EditStorage->setText(QStringLiteral("分仓"));
    w->BitBtn1->click();
    EXPECT_EQ(w->CondText, QStringLiteral(" 商品：G02  仓库:分仓  "));
    EXPECT_EQ(column(*w->ADOQueryBill, "Optype"), (QStringList{"期初", "其他入仓", "期末"}));
    // A category by the picker's radio button: every goods below it.
    w->Radio2->click();
    EXPECT_EQ(w->EditGoods->text(), QString());
    w->EditGoods->setText(QStringLiteral("五金"));
    w->EditStorage->clear();
    w->BitBtn1->click();
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId").count(QStringLiteral("G02")), 3);
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId").count(QStringLiteral("G03")), 0);
    // "清理数据": empty grid, default dates, empty edits; a new run covers
    // every warehouse. The ledger keeps its radio button, the summary goes
    // back to goods codes.
    w->DateFrom->setDate(QDate(2026, 11, 1));
    w->BtClear->click();
    EXPECT_FALSE(w->ADOQueryBill->active());
    EXPECT_EQ(w->DateFrom->date(), QDate(2026, 12, 1));
    EXPECT_EQ(w->EditGoods->text(), QString());
    EXPECT_EQ(TStockLedgerBase::EditCode(w->EditGoods), QString());
    EXPECT_TRUE(w->Radio2->isChecked());
    w->BitBtn1->click();
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId").count(QStringLiteral("G03")), 2);
    // The menu brings the open ledger up as it stands: its dates and rows stay.
    w->DateFrom->setDate(QDate(2026, 11, 1));
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockDlt")));
    EXPECT_EQ(front<TFrmStockDlt>(forms::TFrmStockDlt), w);
    EXPECT_EQ(w->DateFrom->date(), QDate(2026, 11, 1));
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    EXPECT_TRUE(w->ADOQueryBill->active());
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockTotal")));
    auto* total = front<TFrmStockTotal>(forms::TFrmStockTotal);
    ASSERT_NE(total, nullptr);
    total->Radio2->click();
    total->BtClear->click();
    EXPECT_TRUE(total->Radio1->isChecked());
    labels.clear();
    for (QLabel* l : total->GroupBox1->findChildren<QLabel*>()) labels << l->text();
    EXPECT_TRUE(labels.contains(QStringLiteral("商  品：")))
        << labels.join(QLatin1Char('|')).toStdString();
}

TEST_P(StockWindowsTest, SummaryFootersDrillDownAndOutsideOpener) {
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockTotal")));
    auto* w = front<TFrmStockTotal>(forms::TFrmStockTotal);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(w->ADOQueryBill->active());
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    // Its titles split at "|" into two header rows.
    EXPECT_TRUE(w->DBGridEh1->MultiLevelTitles());
    w->EditStorage->setText(QStringLiteral("分仓"));  // typed, resolved
    w->BitBtn1->click();
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId"), (QStringList{"G01", "G02"}));
    EXPECT_DOUBLE_EQ(w->DBGridEh1->SumList()->SumOf(QStringLiteral("EndSum")), 36);
    EXPECT_DOUBLE_EQ(w->DBGridEh1->SumList()->SumOf(QStringLiteral("InQty")), 10);
    // Every column but the goods' own has a footer.
    for (int i = 0; i < w->DBGridEh1->Columns()->Count(); ++i) {
        TZdColumn* c = w->DBGridEh1->Columns()->GetColumn(i);
        const bool goods =
            QStringList{"GoodsId", "GoodsName", "Unit", "Model", "Standard"}.contains(
                c->FieldName());
        EXPECT_EQ(w->DBGridEh1->FooterText(c).isEmpty() || i == 0, goods)
            << c->FieldName().toStdString();
    }
    // The line's ledger: same dates, same warehouse.
    w->DateFrom->setDate(QDate(2026, 12, 2));
    w->BitBtn1->click();
    TFrmStockDlt* ledger = w->BtLookClick();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->DateFrom->date(), QDate(2026, 12, 2));
    EXPECT_EQ(ledger->EditStorage->text(), QStringLiteral("分仓"));
    EXPECT_EQ(TStockLedgerBase::EditCode(ledger->EditStorage), QStringLiteral("W2"));
    EXPECT_EQ(column(*ledger->ADOQueryBill, "Stkqty"), (QStringList{"0", "2", "2"}));
    // No warehouse chosen: the ledger covers every warehouse and its edit is emptied.
    w->EditStorage->clear();
    w->BitBtn1->click();
    ledger = w->BtLookClick();
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->EditStorage->text(), QString());
    // The outside opener, registered by name: every goods and warehouse of its
    // period, the edits as they were.
    w->EditGoods->setText(QStringLiteral("G01"));
    auto* opened = dynamic_cast<TFrmStockTotal*>(
        RunOpener(forms::TFrmStockTotal, {{QStringLiteral("DateFrom"), QDate(2026, 11, 1)},
                                          {QStringLiteral("DateTo"), QDate(2026, 11, 30)}}));
    ASSERT_EQ(opened, w);
    EXPECT_EQ(w->EditGoods->text(), QStringLiteral("G01"));
    EXPECT_EQ(w->DateCaption, QStringLiteral("日期: 从2026-11-01 到 2026-11-30"));
    EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId"), (QStringList{"G01", "G02", "G03"}));
    EXPECT_EQ(column(*w->ADOQueryBill, "EndQty"), (QStringList{"10", "0", "0"}));
}

// The ledgers by keys: the goods edit has the keyboard when the window comes
// up, Enter moves from a condition to the next, Esc closes the window.
TEST_P(StockWindowsTest, LedgerConditionsByKeys) {
    forEachLedger([this](TStockLedgerBase* w, const QString& form) {
        test::KeyboardClerk clerk(main_.get());
        clerk.activate();
        EXPECT_EQ(QApplication::focusWidget(), w->EditGoods);
        clerk.typeEnter(QStringLiteral("G02"));
        EXPECT_EQ(w->EditGoods->text(), QStringLiteral("G02"));
        EXPECT_NE(QApplication::focusWidget(), w->EditGoods);
        w->DateFrom->setFocus();
        clerk.press(Qt::Key_Return);
        EXPECT_TRUE(w->DateTo->isAncestorOf(QApplication::focusWidget()) ||
                    QApplication::focusWidget() == w->DateTo);
        w->EditStorage->setFocus();
        clerk.press(Qt::Key_Escape);
        EXPECT_TRUE(QTest::qWaitFor([&] { return main_->FindMDIChild(form) == nullptr; }));
    });
}

// Esc closes a ledger from its dates, edits and list, not from a radio
// button or a button of its conditions.
TEST_P(StockWindowsTest, LedgersCloseByEscFromTheirDatesEditsAndList) {
    struct Case {
        const char* control;
        bool closes;
    };
    for (const auto& [item, form] : {std::pair{"NQryStockDlt", forms::TFrmStockDlt},
                                     std::pair{"NQryStockTotal", forms::TFrmStockTotal}})
        for (const Case& c :
             {Case{"DateTo", true}, Case{"EditGoods", true}, Case{"DBGridEh1", true},
              Case{"Radio2", false}, Case{"BtClear", false}}) {
            SCOPED_TRACE(std::string(item) + " " + c.control);
            ASSERT_TRUE(main_->ClickMenuItem(QString::fromLatin1(item)));
            auto* w = front<TStockLedgerBase>(form);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(test::EscClosesFromThenClose(*w, c.control), c.closes);
            ASSERT_TRUE(QTest::qWaitFor([&] { return front<TStockLedgerBase>(form) == nullptr; }));
        }
}

// The count sheet and the price basis close by Esc from any of their controls.
TEST_P(StockWindowsTest, SheetAndBasisDialogsCloseByEscFromAnyControl) {
    struct Case {
        const char* dialog;
        const char* control;
    };
    for (const Case& c : {Case{"sheet", "Edit1"}, Case{"sheet", "BtPreview"}, Case{"basis", "Rb5"},
                          Case{"basis", "BitBtn1"}}) {
        SCOPED_TRACE(std::string(c.dialog) + " " + c.control);
        std::unique_ptr<TFrmBaseD> d;
        if (std::string(c.dialog) == "sheet")
            d = std::make_unique<TFrmPrintGoods>();
        else
            d = std::make_unique<TFrmPriceType>(0);
        EXPECT_TRUE(test::EscClosesFrom(*d, c.control));
        EXPECT_EQ(d->result(), int(QDialog::Rejected));
    }
}

// A run of either ledger that fails is told, and the window keeps the rows it showed.
TEST_P(StockWindowsTest, AFailedLedgerRunKeepsTheRowsShown) {
    forEachLedger([this](TStockLedgerBase* w, const QString&) {
        w->EditGoods->setText(QStringLiteral("G01"));
        w->BitBtn1->click();
        const QStringList before = column(*w->ADOQueryBill, "GoodsId");
        ASSERT_FALSE(before.isEmpty());
        const qsizetype told = dialogs_.messages().size();
        exec("ALTER TABLE GsInOutMonth RENAME TO GsInOutMonthAway");
        w->EditGoods->clear();
        w->BitBtn1->click();
        exec("ALTER TABLE GsInOutMonthAway RENAME TO GsInOutMonth");
        EXPECT_EQ(dialogs_.messages().size(), told + 1);
        EXPECT_TRUE(w->ADOQueryBill->active());
        EXPECT_EQ(column(*w->ADOQueryBill, "GoodsId"), before);
        // The next run shows every goods.
        w->BitBtn1->click();
        EXPECT_GT(column(*w->ADOQueryBill, "GoodsId").size(), before.size());
        w->close();
    });
}

TEST_P(StockWindowsTest, DistributionOverTheWarehouses) {
    // A model as long as the goods master holds shows whole.
    const QString model = QStringLiteral("M6-%1").arg(QString(40, QLatin1Char('x')));
    conn().execute(QStringLiteral("UPDATE Goods SET Model = ? WHERE Id = 'G01'"), {model});
    nextDialog<TFrmStockfbCond>({});
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockfb")));
    auto* w = front<TFrmStockfb>(forms::TFrmStockfb);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->DBGridEh1->Columns()->Count(), 13);
    EXPECT_EQ(w->DBGridEh1->Columns()->GetColumn(5)->Title()->GetCaption(),
              QStringLiteral("W1_数量"));
    EXPECT_EQ(column(*w->TblMain, "GoodsId"), (QStringList{"G01", "G02", "G03"}));
    EXPECT_EQ(column(*w->TblMain, "W3Qty"), (QStringList{"0", "0", "0"}));
    EXPECT_EQ(column(*w->TblMain, "hjSum"), (QStringList{"119", "16", "0"}));
    EXPECT_EQ(column(*w->TblMain, "Model").value(0), model);
    EXPECT_DOUBLE_EQ(w->DBGridEh1->SumList()->SumOf(QStringLiteral("hjQty")), 20);
    EXPECT_DOUBLE_EQ(w->DBGridEh1->SumList()->SumOf(QStringLiteral("W2Qty")), 10);
    // A cancelled re-query keeps the table; a goods condition narrows it.
    nextDialog<TFrmStockfbCond>({}, false);
    w->BtFindClick();
    EXPECT_EQ(w->TblMain->recordCount(), 3);
    nextDialog<TFrmStockfbCond>(
        [](TFrmStockfbCond& d) { d.EditGoods->setText(QStringLiteral("螺母")); });
    w->BtFindClick();
    EXPECT_EQ(column(*w->TblMain, "GoodsId"), (QStringList{"G02"}));
    auto* ledger = qobject_cast<TFrmStockDlt*>(w->BtLookClick());
    ASSERT_NE(ledger, nullptr);
    EXPECT_EQ(ledger->EditGoods->text(), QStringLiteral("六角螺母"));
}

// A distribution whose read fails shows no rows of the one before: the table
// is emptied first.
TEST_P(StockWindowsTest, DistributionEmptiedBeforeAFailedRead) {
    nextDialog<TFrmStockfbCond>({});
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockfb")));
    auto* w = front<TFrmStockfb>(forms::TFrmStockfb);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->TblMain->recordCount(), 3);
    w->WhereText = QueryCondition::equals(QStringLiteral("NoSuchColumn"), 1);
    EXPECT_ANY_THROW(w->RunQuery());
    EXPECT_EQ(w->TblMain->recordCount(), 0);
    EXPECT_DOUBLE_EQ(w->DBGridEh1->SumList()->SumOf(QStringLiteral("hjQty")), 0);
}

// The stock after the open orders and the replenishment list take, on
// " 查询(&F)", the condition and its summary and empty the date caption and
// its label.
TEST_P(StockWindowsTest, OrderAndReplenishmentReQueryEmptiesTheDateCaption) {
    for (const auto& [menu, form] : {std::pair{"NQryStockOrder", forms::TFrmStockOrder},
                                     std::pair{"NQryStockSys", forms::TFrmStockAdd}}) {
        SCOPED_TRACE(menu);
        nextDialog<TFrmStockCond>({});
        ASSERT_TRUE(main_->ClickMenuItem(QString::fromLatin1(menu)));
        auto* w = front<TMDIBaseQuery>(form);
        ASSERT_NE(w, nullptr);
        // A caption the window was given: the re-query does not keep it.
        w->DateCaption = QStringLiteral("日期: 从2026-12-01 到 2026-12-14");
        w->LbCaption->setText(w->DateCaption);
        nextDialog<TFrmStockCond>(
            [](TFrmStockCond& d) { d.EditGoods->setText(QStringLiteral("螺母")); });
        w->BtFindClick();
        EXPECT_EQ(w->CondText.trimmed(), QStringLiteral("商品:螺母"));
        EXPECT_TRUE(w->DateCaption.isEmpty());
        EXPECT_TRUE(w->LbCaption->text().isEmpty());
        EXPECT_TRUE(w->ADOQueryBill->active());
    }
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(StockWindowsTest, CountSheetPrintsEveryStockRowWithAnEmptyCountColumn) {
    QTemporaryDir base;
    QDir(base.path()).mkpath(QStringLiteral("report"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(ERP_SOURCE_DIR "/report/PrintGoods.rmf"),
                            base.path() + QStringLiteral("/report/PrintGoods.rmf")));
    Paths::setBaseDirOverride(base.path());
    // The stock window's "盘点空表" opens the sheet's dialog on the row's
    // warehouse; the dialog asks no right, so printing rights do not matter.
    exec("INSERT INTO UserModule (UseCode, ModuleId, RPrint) VALUES ('Admin', 'FrmStock', 'ㄨ')");
    nextDialog<TFrmStockCond>({});
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryStockQuick")));
    auto* stock = front<TFrmStock>(forms::TFrmStock);
    ASSERT_NE(stock, nullptr);
    locate(*stock, "G01", "W2");
    QString offered;
    nextDialog<TFrmPrintGoods>([&](TFrmPrintGoods& sheet) { offered = sheet.Edit1->text(); },
                               false);
    stock->BtPrintSheet->click();
    EXPECT_EQ(offered, QStringLiteral("W2"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    TFrmPrintGoods d;
    auto texts = [](const report::PreparedReport& r) {
        QList<QStringList> pages;
        for (const report::PreparedPage& p : r.pages) {
            QStringList t;
            for (const report::PreparedItem& i : p.items) t << i.text;
            pages << t;
        }
        return pages;
    };
    d.Edit1->setText(QStringLiteral("W1"));
    const auto one = texts(d.PrepareSheet());
    ASSERT_EQ(one.size(), 1);
    EXPECT_TRUE(one[0].contains(QStringLiteral("盘点空表")));
    EXPECT_TRUE(one[0].contains(QStringLiteral("G01")));
    EXPECT_FALSE(one[0].contains(QStringLiteral("G02")));
    const auto names = [](const QStringList& page, const QString& warehouse) {
        for (const QString& t : page)
            if (t.startsWith(QStringLiteral("盘点仓库：") + warehouse)) return true;
        return false;
    };
    EXPECT_TRUE(names(one[0], QStringLiteral("W1")));
    EXPECT_TRUE(one[0].contains(QStringLiteral("盘点数量")));
    // A warehouse without stock rows still gives the headers, with no lines.
    d.Edit1->setText(QStringLiteral("W9"));
    const auto empty = texts(d.PrepareSheet());
    ASSERT_EQ(empty.size(), 1);
    EXPECT_TRUE(empty[0].contains(QStringLiteral("商品编号")));
    for (const QString& g : {QStringLiteral("G01"), QStringLiteral("G02"), QStringLiteral("G03")})
        EXPECT_FALSE(empty[0].contains(g));
    // Without a warehouse: a page per warehouse, each naming its own.
    d.Edit1->clear();
    const auto all = texts(d.PrepareSheet());
    ASSERT_EQ(all.size(), 3);
    EXPECT_TRUE(names(all[1], QStringLiteral("W2")));
    EXPECT_FALSE(names(all[1], QStringLiteral("W1")));
    EXPECT_TRUE(all[1].contains(QStringLiteral("G02")));
    EXPECT_TRUE(all[2].contains(QStringLiteral("G03")));
    // As printed: the PDF's text names the warehouse on each page, and each
    // goods line ends with its position, the count column left to the counter.
    if (report::reportHasPdfTools()) {
        const QString pdf = base.filePath(QStringLiteral("sheet.pdf"));
        const auto printed = [&](const QString& warehouse) {
            d.Edit1->setText(warehouse);
            report::exportPdf(d.PrepareSheet(), pdf);
            return report::reportPdfPages(pdf);
        };
        const auto lineOf = [](const QString& page, const QString& goods) {
            for (const QString& l : page.split(QLatin1Char('\n')))
                if (l.trimmed().startsWith(goods)) return l.trimmed();
            return QString();
        };
        struct Case {
            QString warehouse;
            QStringList pageWarehouses;  // the warehouse each page names
            QStringList lines;           // the goods lines, page by page
        };
        const Case cases[] = {
            {QStringLiteral("W1"), {QStringLiteral("W1")}, {QStringLiteral("G01")}},
            {QString(),
             {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")},
             {QStringLiteral("G01"), QStringLiteral("G01 G02"), QStringLiteral("G03")}},
        };
        for (const Case& c : cases) {
            const QStringList pages = printed(c.warehouse);
            ASSERT_EQ(pages.size(), c.pageWarehouses.size()) << c.warehouse.toStdString();
            for (int i = 0; i < pages.size(); ++i) {
                const QString page = report::squeeze(pages[i]);
                EXPECT_TRUE(page.contains(QStringLiteral("盘点空表")));
                EXPECT_TRUE(page.contains(QStringLiteral("盘点数量")));
                EXPECT_TRUE(page.contains(QStringLiteral("盘点仓库：") +
                                          report::squeeze(c.pageWarehouses[i])))
                    << c.warehouse.toStdString() << " page " << i;
                for (const QString& w :
                     {QStringLiteral("W1"), QStringLiteral("W2"), QStringLiteral("W3")}) {
                    if (!c.pageWarehouses[i].startsWith(w)) {
                        EXPECT_FALSE(page.contains(QStringLiteral("盘点仓库：") + w))
                            << pages[i].toStdString();
                    }
                }
                QStringList found;
                for (const QString& g :
                     {QStringLiteral("G01"), QStringLiteral("G02"), QStringLiteral("G03")}) {
                    const QString line = lineOf(pages[i], g);
                    if (line.isEmpty()) continue;
                    found << g;
                    // Nothing printed after the position: the count is blank.
                    EXPECT_TRUE(line.endsWith(QStringLiteral("A-01")) ||
                                line.endsWith(QStringLiteral("A-02")) ||
                                line.endsWith(QStringLiteral("B-01")))
                        << line.toStdString();
                }
                EXPECT_EQ(found.join(QLatin1Char(' ')), c.lines[i])
                    << c.warehouse.toStdString() << " page " << i;
            }
        }
    }
    // A warehouse without stock rows: the headers and no lines; the code is
    // taken as typed, so a code with a blank names no warehouse's rows.
    exec("INSERT INTO Storage (Id, Name) VALUES ('W9', '空仓')");
    for (const char* typed : {"W9", " W1", "  "}) {
        SCOPED_TRACE(typed);
        d.Edit1->setText(QString::fromLatin1(typed));
        const auto none = texts(d.PrepareSheet());
        ASSERT_EQ(none.size(), 1);
        EXPECT_TRUE(none[0].contains(QStringLiteral("商品编号")));
        EXPECT_FALSE(none[0].contains(QStringLiteral("G01")));
    }
    // "打印" goes to the printer behind the progress window, no print dialog first.
    d.Edit1->setText(QStringLiteral("W1"));
    const QString printedPdf = base.filePath(QStringLiteral("printed.pdf"));
    dialogs_.clear();
    dialogs_.onDialog([&](QDialog* shown) {
        auto* progress = qobject_cast<report::TPrintProgressForm*>(shown);
        EXPECT_NE(progress, nullptr) << shown->metaObject()->className();
        if (!progress) return int(QDialog::Rejected);
        progress->printer().setOutputFormat(QPrinter::PdfFormat);
        progress->printer().setOutputFileName(printedPdf);
        progress->PrintAll();
        return progress->Done() ? int(QDialog::Accepted) : int(QDialog::Rejected);
    });
    d.BtPrint->click();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(dialogs_.shown().size(), 1);
    QFile printed(printedPdf);
    ASSERT_TRUE(printed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(printed.readAll().startsWith("%PDF"));
}

ERP_ON_BOTH_ENGINES(StockWindowsTest);

}  // namespace
}  // namespace erp::stockq_test
