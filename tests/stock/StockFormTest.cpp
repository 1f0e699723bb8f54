// The stock document windows used the way a new user would: a stocktaking
// filled from stock, counted and saved; a transfer entered, saved and deleted;
// opening stock entered, listed, changed and deleted; the menu items enabled
// by the registration. Both engines; the books agree with their journals.

#include <QApplication>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/core/SaveKeys.h"
#include "frame/uReport.h"
#include "frame/uSetInterface.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "stock/StockBillForm.h"
#include "stock/StockConds.h"
#include "stock/StockForms.h"
#include "stock/core/OpeningStock.h"
#include "stock/uBillComb.h"
#include "stock/uBillMix.h"
#include "stock/uFirstStock.h"
#include "stock/uSelectMixBill.h"
#include "tests/trade/TradeFormFixture.h"
#include "zdlib/DBGrid.h"

namespace erp::trade_form_test {
namespace {

using stock::TFrmBillCheck;
using stock::TFrmBillMove;

class StockFormsTest : public TradeFormTest {
  protected:
    double stockQty(const char* goods, const char* storage) {
        return value(QStringLiteral(
                         "SELECT Quantity FROM GoodsStock WHERE GoodsId = ? AND StorageNo = ?"),
                     {QString::fromLatin1(goods), QString::fromLatin1(storage)})
            .toDouble();
    }
    double stockSum(const char* goods, const char* storage) {
        return value(QStringLiteral(
                         "SELECT CostSum FROM GoodsStock WHERE GoodsId = ? AND StorageNo = ?"),
                     {QString::fromLatin1(goods), QString::fromLatin1(storage)})
            .toDouble();
    }
};

TEST_P(StockFormsTest, EveryStockWindowIsRegisteredAndItsMenuItemOpensIt) {
    stock::RegisterStockForms();
    for (const char* item :
         {"NOtherIn", "NMove", "NCheck", "NChgPrice", "NFirstStock", "NCombIn", "NGoodsMix"}) {
        const MenuItemDef* def = FindMenuItem(QString::fromLatin1(item));
        ASSERT_NE(def, nullptr) << item;
        EXPECT_TRUE(IsFormRegistered(def->formClass)) << item;
    }
    for (const char* cls :
         {forms::TFrmBillOtherOut, forms::TFrmStockCheckCond, forms::TFrmBillFirstStock,
          forms::TFrmFirstStockEdit, forms::TFrmStockFirstCond, forms::TFrmStockFirstCond1,
          forms::TFrmSelectMixBill})
        EXPECT_TRUE(IsFormRegistered(QString::fromLatin1(cls))) << cls;
}

TEST_P(StockFormsTest, StocktakingFilledFromStockCountedAndSaved) {
    stock::RegisterStockForms();
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 10, 100);
    addOpeningStock(QStringLiteral("G002"), QStringLiteral("CK01"), 5, 100);
    TFrmBillCheck f;
    f.resize(1240, 640);
    f.show();
    EXPECT_EQ(f.LbCaption->text(), QStringLiteral("盘  点  单"));

    // The fill needs the add state (the header is off in browse state).
    f.BtFindGoodsClick();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先按新增!"));

    f.BtAdd->click();
    pick(QStringLiteral("Y01"));
    f.SpeedButton1->click();
    EXPECT_EQ(f.EditClerk->Hint(), QStringLiteral("Y01"));
    dialogs_.onDialog([](QDialog* d) {
        auto* cond = dynamic_cast<stock::TFrmStockCheckCond*>(d);
        EXPECT_NE(cond, nullptr);
        if (!cond) return int(QDialog::Rejected);
        cond->EditStorage->setText(QStringLiteral("一号仓库"));
        TFrmBaseCond::SetEditCode(cond->EditStorage, QStringLiteral("CK01"));
        cond->BtConfirmClick();
        return int(QDialog::Accepted);
    });
    f.BtFindGoods->click();
    EXPECT_EQ(f.EditStorage->Hint(), QStringLiteral("CK01"));
    EXPECT_EQ(f.EditStorage->text(), QStringLiteral("CK01"));
    db::SqlQuery& lines = *f.AdoqBillDlt;
    ASSERT_EQ(lines.recordCount(), 2);
    gotoLine(lines, QStringLiteral("G001"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Quantity1").asFloat(), 10);
    EXPECT_DOUBLE_EQ(lines.fieldByName("Price").asFloat(), 10);
    type(lines, "Quantity2", QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Quantity").asFloat(), -2);
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), -20);
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("15.0000"));
    EXPECT_EQ(f.Edit4->text(), QStringLiteral("13.0000"));

    f.BtSave->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("PD261214001"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 8);
    EXPECT_DOUBLE_EQ(stockSum("G001", "CK01"), 80);
    EXPECT_DOUBLE_EQ(stockQty("G002", "CK01"), 5);
    EXPECT_EQ(value(QStringLiteral("SELECT Clerk FROM GoodsCheck")).toString(),
              QStringLiteral("Y01"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT TotalSum FROM GoodsCheck")).toDouble(), -20);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// The fill takes the warehouse its dialog's lookup chose: a code typed there
// without the lookup gives none, and the refusal leaves the count without a
// warehouse; a chosen one is shown by its code.
TEST_P(StockFormsTest, StocktakingFillTakesTheWarehouseOfItsLookup) {
    stock::RegisterStockForms();
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 10, 100);
    TFrmBillCheck f;
    f.resize(1240, 640);
    f.show();
    f.BtAdd->click();
    f.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    struct Case {
        const char* code;  // chosen through the lookup; nullptr: typed only
        QString header;
        int lines;
    };
    for (const Case& c : {Case{nullptr, QString(), 0}, Case{"CK01", QStringLiteral("CK01"), 1}}) {
        SCOPED_TRACE(c.code ? c.code : "typed");
        dialogs_.clear();
        dialogs_.onDialog([&c](QDialog* d) {
            auto* cond = dynamic_cast<stock::TFrmStockCheckCond*>(d);
            EXPECT_NE(cond, nullptr);
            if (!cond) return int(QDialog::Rejected);
            cond->EditStorage->setText(QStringLiteral("CK01"));
            if (c.code) TFrmBaseCond::SetEditCode(cond->EditStorage, QString::fromLatin1(c.code));
            cond->BtConfirmClick();
            return int(QDialog::Accepted);
        });
        f.BtFindGoods->click();
        EXPECT_EQ(dialogs_.messages(),
                  c.code ? QStringList() : QStringList{QStringLiteral("仓库不能为空,请重新选择")});
        EXPECT_EQ(f.EditStorage->Hint(), c.header);
        EXPECT_EQ(f.EditStorage->text(), c.header);
        EXPECT_EQ(f.LineCount(), c.lines);
    }
}

TEST_P(StockFormsTest, StocktakingGoodsEntryNeedsTheWarehouseFirst) {
    stock::RegisterStockForms();
    TFrmBillCheck f;
    f.resize(1240, 640);
    f.show();
    f.BtAdd->click();
    db::SqlQuery& lines = *f.AdoqBillDlt;
    if (lines.isEmpty()) lines.append();
    type(lines, "GoodsId", QStringLiteral("G001"));
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先输入仓库编码!"));
    EXPECT_TRUE(lines.fieldByName("GoodsId").asString().trimmed().isEmpty());

    // With the warehouse, a code that names no goods opens the lookup for one goods.
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.SpeedButton3->click();
    int selectMode = -1;
    SetGoodsLookup([&selectMode](QWidget*, const GoodsLookupRequest& req) {
        selectMode = req.SelectMode;
        GoodsLookupResult r;
        r.ok = true;
        r.SelectedId = QStringLiteral("G002");
        return r;
    });
    if (lines.isEmpty()) lines.append();
    if (lines.state() == db::DataSetState::Browse) lines.edit();
    lines.fieldByName(QStringLiteral("GoodsId")).setText(QStringLiteral("G0"));
    EXPECT_EQ(selectMode, 2);
    EXPECT_EQ(lines.fieldByName("GoodsId").asString().trimmed(), QStringLiteral("G002"));
}

// The fill dialogs and the opening-stock list's filter filter on the category
// picked into their category edit: a
// category typed without the picker gives no code, and every goods that has a
// category is taken, without a word, as the picker's root does.
TEST_P(StockFormsTest, FillDialogsTakeATypedCategoryAsNoCode) {
    stock::RegisterStockForms();
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 10, 100);
    addOpeningStock(QStringLiteral("G002"), QStringLiteral("CK01"), 5, 100);
    addOpeningStock(QStringLiteral("G003"), QStringLiteral("CK01"), 2, 20);
    dm().execute(QStringLiteral("UPDATE Goods SET SortCode = NULL"));
    dm().execute(QStringLiteral("UPDATE Goods SET SortCode = '01' WHERE Id = 'G001'"));
    dm().execute(QStringLiteral("UPDATE Goods SET SortCode = '0201' WHERE Id = 'G002'"));
    for (const char* goods : {"G001", "G002", "G003"})
        dm().execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, "
                                    "Sums) VALUES (?, 'CK01', 1, 1, 1)"),
                     {QString::fromLatin1(goods)});
    const auto found = [&](const QueryCondition& where, const char* table, const char* goods) {
        QStringList out;
        QSqlQuery q = dm().select(
            QStringLiteral("SELECT %1 FROM %2 WHERE %3 ORDER BY %1")
                .arg(QString::fromLatin1(goods), QString::fromLatin1(table),
                     where.isEmpty() ? QStringLiteral("1 = 1") : where.sql(dm().dialect())),
            where.values());
        while (q.next()) out << q.value(0).toString().trimmed();
        return out;
    };
    struct Case {
        const char* typed;
        const char* picked;  // nullptr: typed only
        QStringList goods;
    };
    const Case cases[] = {{"电机", nullptr, {"G001", "G002"}},
                          {"二类", "02", {"G002"}},
                          {"", nullptr, {"G001", "G002", "G003"}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        const auto fill = [&c](TFrmBaseCond& d, QLineEdit* category) {
            d.show();
            category->setText(QString::fromUtf8(c.typed));
            if (c.picked) TFrmBaseCond::SetEditCode(category, QString::fromLatin1(c.picked));
            d.BtConfirmClick();
        };
        dialogs_.clear();
        stock::TFrmStockFirstCond first;
        fill(first, first.EditGoods);
        EXPECT_EQ(found(first.WhereText, "Goods", "Id"), c.goods);
        stock::TFrmStockCheckCond check;
        fill(check, check.EditGoods);
        EXPECT_EQ(found(check.WhereText, "QueryStock", "GoodsId"), c.goods);
        stock::TFrmStockFirstCond1 list;
        fill(list, list.EditGoods);
        EXPECT_EQ(found(list.WhereText, "QueryFirstStock", "GoodsId"), c.goods);
        EXPECT_EQ(dialogs_.messages(), QStringList());
    }
    // The count's minimum stock is a number edit.
    stock::TFrmStockCheckCond numbers;
    numbers.show();
    numbers.EditQty->setFocus();
    QTest::keyClicks(numbers.EditQty, QStringLiteral("1a.5x"));
    EXPECT_EQ(numbers.EditQty->text(), QStringLiteral("1.5"));
}

TEST_P(StockFormsTest, MixBillThenAnAssemblyFilledFromItSavedAndDeleted) {
    stock::RegisterStockForms();
    RegisterForm(forms::TFrmFindGoods, [] { return new TFrmFindCode; });
    dm().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK02', '二号仓库')"));
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 10, 100);
    addOpeningStock(QStringLiteral("G002"), QStringLiteral("CK01"), 10, 200);
    addOpeningStock(QStringLiteral("G003"), QStringLiteral("CK02"), 2, 16);
    {
        stock::TFrmBillMix m;
        m.resize(1240, 640);
        m.show();
        EXPECT_EQ(m.LbCaption->text(), QStringLiteral("成品配料单"));
        // The product's price of the bill shown last stays for the new recipe.
        m.EditProcPrice->setText(QStringLiteral("7.5000"));
        m.BtAdd->click();
        EXPECT_EQ(m.EditProcPrice->text(), QStringLiteral("7.5000"));
        EXPECT_EQ(m.EditProcQty->text(), QStringLiteral("1.0000"));
        pick(QStringLiteral("G003"), QStringLiteral("推力球轴承"));
        m.SpeedButton3->click();
        EXPECT_EQ(m.EditProcGoods->text(), QStringLiteral("推力球轴承")) << "the name at once";
        pick(QStringLiteral("CK02"), QStringLiteral("二号仓库"));
        m.SpeedButton4->click();
        EXPECT_EQ(m.EditStorageIn->text(), QStringLiteral("CK02")) << "the code until left";
        pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
        m.SpeedButton2->click();
        pickGoods({QStringLiteral("G001"), QStringLiteral("G002")});
        m.LineGrid->SetSelectedIndex(0);
        m.DBGrid1DblClick();
        db::SqlQuery& lines = *m.AdoqBillDlt;
        ASSERT_EQ(lines.recordCount(), 2);
        gotoLine(lines, QStringLiteral("G002"));
        EXPECT_DOUBLE_EQ(lines.fieldByName("Price").asFloat(), 20);  // its cost in CK01
        EXPECT_EQ(lines.fieldByName("Price").displayFormat(), ZeroFormatStr(Rt().PriceDeci));
        EXPECT_EQ(lines.fieldByName("Sums").displayFormat(), ZeroFormatStr(Rt().SumDeci));
        EXPECT_EQ(lines.fieldByName("StorageNo").asString(), QStringLiteral("CK01"));
        type(lines, "Quantity", QStringLiteral("3"));
        gotoLine(lines, QStringLiteral("G001"));
        type(lines, "Quantity", QStringLiteral("2"));
        // The user's number and the remarks as typed, blanks included.
        m.EditOriginal->setText(QStringLiteral(" PF-7 "));
        m.EditRemark->setText(QStringLiteral("  试配 "));
        m.BtSave->click();
        EXPECT_EQ(m.EditNo->text(), QStringLiteral("PL261214001"));
        EXPECT_EQ(value(QStringLiteral("SELECT ProcGoodsId FROM GoodsMix")).toString(),
                  QStringLiteral("G003"));
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT TotalSum FROM GoodsMix")).toDouble(), 80);
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT ProcPrice FROM GoodsMix")).toDouble(), 7.5);
        EXPECT_EQ(
            value(QStringLiteral("SELECT OriginalNo || '|' || Remarks FROM GoodsMix")).toString(),
            QStringLiteral(" PF-7 |  试配 "));
        // The saved bill's master print row is read at once, its columns in order.
        db::SqlQuery& print = *m.ADOqPrint;
        ASSERT_TRUE(print.active());
        ASSERT_EQ(print.recordCount(), 1);
        QStringList columns, row;
        for (int i = 0; i < print.fieldCount(); ++i) {
            columns << print.field(i).fieldName();
            row << print.field(i).asString();
        }
        EXPECT_EQ(columns.join(QLatin1Char(' ')),
                  QStringLiteral("单号 成品编码 日期 业务员 自编号 总数量 总金额 操作员 备注 "
                                 "成品名称 成品数量 成品单价 成品入库仓码 成品入库仓名"));
        EXPECT_EQ(row.mid(0, 2),
                  (QStringList{QStringLiteral("PL261214001"), QStringLiteral("G003")}));
        EXPECT_EQ(row[4], QStringLiteral(" PF-7 "));
        EXPECT_DOUBLE_EQ(print.field(6).asFloat(), 80);
        EXPECT_EQ(row.mid(8, 2),
                  (QStringList{QStringLiteral("  试配 "), QStringLiteral("推力球轴承")}));
        EXPECT_EQ(row.mid(12), (QStringList{QStringLiteral("CK02"), QStringLiteral("二号仓库")}));
    }
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 10);  // a recipe moves nothing

    stock::TFrmBillComb c;
    c.resize(1240, 700);
    c.show();
    EXPECT_EQ(c.LbCaption->text(), QStringLiteral("组 拆 单"));
    c.BtAdd->click();
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    c.SpeedButton1->click();
    pick(QStringLiteral("CK02"), QStringLiteral("二号仓库"));
    c.SpeedButton3->click();
    EXPECT_EQ(c.EditStorageIn->text(), QStringLiteral("CK02")) << "the code until the edit is left";
    dialogs_.onDialog([](QDialog* d) {
        auto* picker = dynamic_cast<stock::TFrmSelectMixBill*>(d);
        EXPECT_NE(picker, nullptr);
        if (!picker) return int(QDialog::Rejected);
        picker->bt_findClick();
        EXPECT_EQ(picker->ADOqFind->recordCount(), 1);
        // The list shows the columns of its query, in their order.
        QStringList shown;
        for (int i = 0; i < picker->dbgrid1->Columns()->Count(); ++i)
            shown << picker->dbgrid1->Columns()->GetColumn(i)->FieldName().toLower();
        EXPECT_EQ(shown.join(QLatin1Char(' ')),
                  QStringLiteral("billno procgoodsid procqty procprice goodsname dates "
                                 "originalno sums"));
        picker->EditQty->setText(QStringLiteral("2"));
        picker->bt_okClick();
        return int(QDialog::Accepted);
    });
    c.BtOrder->click();
    db::SqlQuery& out = *c.AdoqBillDlt1;
    db::SqlQuery& in = *c.AdoqBillDlt;
    ASSERT_EQ(out.recordCount(), 2);
    gotoLine(out, QStringLiteral("G002"));
    EXPECT_DOUBLE_EQ(out.fieldByName("Quantity").asFloat(), 6);
    ASSERT_EQ(in.recordCount(), 1);
    EXPECT_DOUBLE_EQ(in.fieldByName("Quantity").asFloat(), 2);
    EXPECT_EQ(in.fieldByName("StorageNo").asString(), QStringLiteral("CK02"));
    EXPECT_EQ(in.fieldByName("StorageName").asString(), QStringLiteral("二号仓库"));
    EXPECT_EQ(c.Edit11->text(), QStringLiteral("10"));
    EXPECT_EQ(c.Edit12->text(), QStringLiteral("160"));
    // The stock menu names the given-out line's stock in its warehouse.
    gotoLine(out, QStringLiteral("G002"));
    emit c.PopupMenu4->aboutToShow();
    EXPECT_TRUE(c.PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"))
                    ->text()
                    .startsWith(QStringLiteral("库存数量:10")));
    // A goods typed into a new given-out line takes its price in the out-warehouse
    // (the purchase price without stock there); the line goes again.
    c.MenuItem1Click();
    out.fieldByName("GoodsId").setText(QStringLiteral("G003"));  // the line is filled and posted
    EXPECT_EQ(out.fieldByName("GoodsId").asString(), QStringLiteral("G003"));
    EXPECT_DOUBLE_EQ(out.fieldByName("Price").asFloat(), 8);
    EXPECT_EQ(out.fieldByName("StorageNo").asString(), QStringLiteral("CK01"));
    c.MenuItem2Click();
    ASSERT_EQ(out.recordCount(), 2);
    // "新增明细(F4)" adds no line beyond the document's line limit.
    const int limit = Rt().BillLen;
    Rt().BillLen = 2;
    c.MenuItem1Click();
    EXPECT_EQ(out.recordCount(), 2);
    // F4 still appends there; Down is swallowed.
    int key = Qt::Key_Down;
    c.DBGrid2KeyDown(key);
    EXPECT_EQ(key, 0);
    EXPECT_EQ(out.recordCount(), 2);
    key = Qt::Key_F4;
    c.DBGrid2KeyDown(key);
    EXPECT_EQ(out.state(), db::DataSetState::Insert);  // a new line below
    c.MenuItem2Click();
    EXPECT_EQ(out.recordCount(), 2);
    Rt().BillLen = limit;
    // The taken-in goods lookup shows the stock of the header's in-warehouse.
    QString stockShown;
    SetGoodsLookup([&stockShown](QWidget*, const GoodsLookupRequest& req) {
        stockShown = req.StockStorageNo;
        return GoodsLookupResult{};
    });
    c.DefaultStorage = QStringLiteral("CK01");
    c.LineGrid->SetSelectedIndex(0);
    c.DBGrid1DblClick();
    EXPECT_EQ(stockShown, QStringLiteral("CK02"));
    EXPECT_EQ(in.recordCount(), 1);

    // No line menu over the price column of either grid.
    for (TDBGrid* grid : {c.DBGrid2, c.LineGrid}) {
        QMenu* lineMenu = grid == c.DBGrid2 ? c.PopupMenu5 : c.PopupMenu1;
        int price = -1, goods = -1;
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            const QString f = grid->Columns()->GetColumn(i)->FieldName();
            if (f == QStringLiteral("Price")) price = i;
            if (f == QStringLiteral("GoodsId")) goods = i;
        }
        ASSERT_GE(price, 0);
        ASSERT_GE(goods, 0);
        const auto cell = [grid](int col) {
            return grid->CellRect(col + grid->IndicatorOffset(), grid->TitleOffset()).center();
        };
        emit grid->customContextMenuRequested(cell(price));
        EXPECT_FALSE(lineMenu->isVisible()) << grid->objectName().toStdString();
        emit grid->customContextMenuRequested(cell(goods));
        EXPECT_TRUE(lineMenu->isVisible()) << grid->objectName().toStdString();
        lineMenu->hide();
        // Laid out again, the grid shows its columns bare until the window
        // is opened anew: no lookup button, read-only mark or menu.
        dialogs_.onDialog([](QDialog* d) {
            auto* layout = qobject_cast<TFrmSetInterface*>(d);
            EXPECT_NE(layout, nullptr);
            if (layout) layout->BitBtn1->click();
            return d->result();
        });
        grid == c.DBGrid2 ? c.N3Click() : c.N6Click();
        for (int i = 0; i < grid->Columns()->Count(); ++i) {
            TZdColumn* col = grid->Columns()->GetColumn(i);
            SCOPED_TRACE(col->FieldName().toStdString());
            EXPECT_NE(col->ButtonStyle(), cbsEllipsis);
            EXPECT_EQ(col->PopupMenu(), nullptr);
            if (col->FieldName() == QStringLiteral("GoodsName")) {
                EXPECT_FALSE(col->GetReadOnly());
            }
        }
        emit grid->customContextMenuRequested(cell(goods));
        EXPECT_FALSE(lineMenu->isVisible()) << grid->objectName().toStdString();
    }

    c.BtSave->click();
    const QString no = c.EditNo->text();
    EXPECT_EQ(no, QStringLiteral("ZC261214001"));
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 6);
    EXPECT_DOUBLE_EQ(stockQty("G002", "CK01"), 4);
    EXPECT_DOUBLE_EQ(stockQty("G003", "CK02"), 4);
    EXPECT_DOUBLE_EQ(stockSum("G003", "CK02"), 32);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT TotalOutSum FROM GoodsComb")).toDouble(), 160);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DetailComb1")).toInt(), 2);
    // The print templates get the given-out lines beside the taken-in ones.
    int outRows = -1;
    dialogs_.onDialog([&outRows](QDialog* d) {
        auto* report = dynamic_cast<TFrmReport*>(d);
        EXPECT_NE(report, nullptr);
        if (report && report->ExtraData.size() == 1 &&
            report->ExtraData.first().first == QStringLiteral("AdoqBillDlt1"))
            outRows = report->ExtraData.first().second->recordCount();
        return int(QDialog::Rejected);
    });
    c.BtPrint->click();
    EXPECT_EQ(outRows, 2);

    dialogs_.answer(true);  // "是否确定删除此单据？"
    c.BtDelete->click();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsComb")).toInt(), 0);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM DetailComb1")).toInt(), 0);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 10);
    EXPECT_DOUBLE_EQ(stockQty("G003", "CK02"), 2);
}

// The headers of the mix bill and the assembly bill answer the keyboard: F5
// opens the field's lookup, Enter moves on (from the product to "自编号", from
// the remark into the lines).
TEST_P(StockFormsTest, MixAndAssemblyHeadersTakeF5AndEnter) {
    stock::RegisterStockForms();
    RegisterForm(forms::TFrmFindGoods, [] { return new TFrmFindCode; });
    stock::TFrmBillMix m;
    m.show();
    m.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m));
    m.BtAdd->click();
    ASSERT_TRUE(m.EditProcGoods->hasFocus());
    pick(QStringLiteral("G003"), QStringLiteral("推力球轴承"));
    QTest::keyClick(m.EditProcGoods, Qt::Key_F5);
    EXPECT_EQ(m.EditProcGoods->Hint(), QStringLiteral("G003"));
    QTest::keyClick(m.EditProcGoods, Qt::Key_Return);
    EXPECT_TRUE(m.EditOriginal->hasFocus());
    // Enter walks the second row into the remark, then into the goods code.
    for (QWidget* next : std::initializer_list<QWidget*>{m.EditClerk, m.EditStorageIn,
                                                         m.EditStorageOut, m.EditRemark}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), next) << next->objectName().toStdString();
    }
    QTest::keyClick(m.EditRemark, Qt::Key_Return);
    QWidget* now = QApplication::focusWidget();
    EXPECT_TRUE(now == m.LineGrid || m.LineGrid->isAncestorOf(now));
    // The mix bill's header moves on Enter alone too.
    for (QWidget* w : std::initializer_list<QWidget*>{m.EditProcGoods, m.EditOriginal, m.EditClerk,
                                                      m.EditStorageIn, m.EditStorageOut,
                                                      m.EditRemark, m.EditProcQty})
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, key);
            EXPECT_TRUE(w->hasFocus()) << w->objectName().toStdString() << ' ' << key;
        }
    m.BtClose->click();

    stock::TFrmBillComb c;
    c.show();
    c.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&c));
    c.BtAdd->click();
    c.EditStorageOut->setFocus(Qt::TabFocusReason);
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    QTest::keyClick(c.EditStorageOut, Qt::Key_F5);
    EXPECT_EQ(c.EditStorageOut->Hint(), QStringLiteral("CK01"));
    QTest::keyClick(c.EditStorageOut, Qt::Key_Return);
    EXPECT_FALSE(c.EditStorageOut->hasFocus());
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    // A warehouse code typed into the in-warehouse becomes the default warehouse
    // of the taken-in lookups when the edit is left; a name does not.
    c.DefaultStorage.clear();
    c.EditStorageIn->setFocus(Qt::TabFocusReason);
    QTest::keyClicks(c.EditStorageIn, QStringLiteral("CK01"));
    QTest::keyClick(c.EditStorageIn, Qt::Key_Return);
    EXPECT_EQ(c.DefaultStorage, QStringLiteral("CK01"));
    EXPECT_EQ(c.EditStorageIn->Hint(), QStringLiteral("CK01"));
    // The department is typed: F5 opens nothing there, its button looks it up.
    const qsizetype shown = dialogs_.shown().size();
    c.EditDept->setFocus(Qt::TabFocusReason);
    QTest::keyClick(c.EditDept, Qt::Key_F5);
    EXPECT_EQ(dialogs_.shown().size(), shown);
    pick(QStringLiteral("D01"));
    c.SpeedButton2->click();
    EXPECT_EQ(c.EditDept->text(), QStringLiteral("D01"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    // The header moves on Enter alone: Up and Down leave the focus where it is.
    for (QWidget* w :
         std::initializer_list<QWidget*>{c.EditStorageOut, c.EditStorageIn, c.EditClerk, c.EditDept,
                                         c.EditOriginal, c.EditRemark})
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            w->setFocus(Qt::TabFocusReason);
            QTest::keyClick(w, key);
            EXPECT_TRUE(w->hasFocus()) << w->objectName().toStdString() << ' ' << key;
        }
    c.BtClose->click();
}

// The other issue's department is plain text: F5 opens nothing and "+" is
// typed like any other character; its button opens the department lookup.
TEST_P(StockFormsTest, OtherIssueDepartmentIsTypedOrPickedByItsButton) {
    stock::RegisterStockForms();
    stock::TFrmBillOtherOut f;
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtAdd->click();
    f.EditDept->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.EditDept, Qt::Key_F5);
    QTest::keyClick(f.EditDept, Qt::Key_Plus);
    EXPECT_TRUE(dialogs_.shown().isEmpty());
    EXPECT_EQ(f.EditDept->text(), QStringLiteral("+"));
    pick(QStringLiteral("D01"));
    f.SpeedButton1->click();
    EXPECT_EQ(f.EditDept->text(), QStringLiteral("D01"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    f.BtClose->click();
}

TEST_P(StockFormsTest, TransferEnteredSavedAndDeleted) {
    stock::RegisterStockForms();
    dm().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK02', '二号仓库')"));
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 10, 40);
    TFrmBillMove f;
    f.resize(1240, 640);
    f.show();
    f.BtAdd->click();
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.SpeedButton3->click();
    pick(QStringLiteral("CK02"), QStringLiteral("二号仓库"));
    f.SpeedButton1->click();
    EXPECT_EQ(f.DefaultStorage, QStringLiteral("CK01"));
    pickGoods({QStringLiteral("G001")});
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    db::SqlQuery& lines = *f.AdoqBillDlt;
    ASSERT_EQ(lines.recordCount(), 1);
    EXPECT_EQ(lines.fieldByName("StorageNo1").asString(), QStringLiteral("CK01"));
    EXPECT_EQ(lines.fieldByName("StorageNo2").asString(), QStringLiteral("CK02"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Price").asFloat(), 4);
    type(lines, "Quantity", QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 16);
    // A double click on the destination's cell looks up that warehouse only.
    dm().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK03', '三号仓库')"));
    for (int i = 0; i < f.LineGrid->Columns()->Count(); ++i)
        if (f.LineGrid->Columns()->GetColumn(i)->FieldName() == QStringLiteral("StorageName2"))
            f.LineGrid->SetSelectedIndex(i);
    pick(QStringLiteral("CK03"), QStringLiteral("三号仓库"));
    f.DBGrid1DblClick();
    EXPECT_EQ(lines.fieldByName("StorageNo1").asString(), QStringLiteral("CK01"));
    EXPECT_EQ(lines.fieldByName("StorageNo2").asString(), QStringLiteral("CK03"));
    EXPECT_EQ(lines.fieldByName("StorageName2").asString(), QStringLiteral("三号仓库"));
    f.BtSave->click();
    const QString no = f.EditNo->text();
    EXPECT_EQ(no, QStringLiteral("DB261214001"));
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 6);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK03"), 4);
    EXPECT_DOUBLE_EQ(stockSum("G001", "CK03"), 16);

    dialogs_.answer(true);  // "是否确定删除此单据？"
    f.BtDelete->click();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsMove")).toInt(), 0);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 10);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK03"), 0);
}

TEST_P(StockFormsTest, TransferLineWarehouseIsLookedUpAsTypedAndShownAsStored) {
    TFrmBillMove f;
    f.show();
    f.BtAdd->click();
    putGoods(f, {QStringLiteral("G001")});
    ASSERT_EQ(f.AdoqBillDlt->recordCount(), 1);
    expectWarehouseTypedAsTyped(*f.AdoqBillDlt, "StorageNo2", "StorageName2");
    f.BtClose->click();
}

// The clerk picked by the lookup button, then typed over with another
// clerk's name without leaving the edit: the save (its tool button takes no
// focus) stores the clerk the edit shows, not the one picked.
TEST_P(StockFormsTest, AClerkTypedOverThePickedOneIsTheOneSaved) {
    stock::RegisterStockForms();
    dm().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK02', '二号仓库')"));
    dm().execute(QStringLiteral("INSERT INTO Operationer (Id, Name) VALUES ('003', '王五')"));
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 10, 40);
    TFrmBillMove f;
    f.resize(1240, 640);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    f.BtAdd->click();
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.SpeedButton3->click();
    pick(QStringLiteral("CK02"), QStringLiteral("二号仓库"));
    f.SpeedButton1->click();
    putGoods(f, {QStringLiteral("G001")});
    type(*f.AdoqBillDlt, "Quantity", QStringLiteral("4"));
    pick(QStringLiteral("Y01"), QStringLiteral("李明"));
    f.SpeedButton2->click();
    ASSERT_TRUE(f.EditClerk->hasFocus());
    EXPECT_EQ(f.EditClerk->Hint(), QStringLiteral("Y01"));
    f.EditClerk->selectAll();
    for (const QChar ch : QStringLiteral("王五")) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
        QApplication::sendEvent(f.EditClerk, &press);
    }
    f.BtSave->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("DB261214001"));
    EXPECT_EQ(value(QStringLiteral("SELECT Clerk FROM GoodsMove")).toString(),
              QStringLiteral("003"));
    EXPECT_EQ(f.EditClerk->text(), QStringLiteral("王五"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// The opening stock's fill shows the warehouse its dialog chose by its code.
TEST_P(StockFormsTest, OpeningStockFillShowsTheChosenWarehouseByItsCode) {
    stock::RegisterStockForms();
    stock::TFrmBillFirstStock entry;
    entry.show();
    ASSERT_EQ(entry.EditState, TMDIBase::Add);
    dialogs_.onDialog([](QDialog* d) {
        auto* cond = dynamic_cast<stock::TFrmStockFirstCond*>(d);
        EXPECT_NE(cond, nullptr);
        if (!cond) return int(QDialog::Rejected);
        cond->EditStorage->setText(QStringLiteral("一号仓库"));
        TFrmBaseCond::SetEditCode(cond->EditStorage, QStringLiteral("CK01"));
        cond->EditCode->setText(QStringLiteral("G001"));
        cond->BtConfirmClick();
        return int(QDialog::Accepted);
    });
    entry.BtFindGoods->click();
    EXPECT_EQ(entry.EditStorage->Hint(), QStringLiteral("CK01"));
    EXPECT_EQ(entry.EditStorage->text(), QStringLiteral("CK01"));
    EXPECT_EQ(entry.LineCount(), 1);
}

// The save of an opening entry lost its commit's answer: the clerk is told
// the outcome is not known, never that the save failed, and the entry stays.
// Saved again it is looked up first: one the server stored is told as stored
// (nothing written or asked again, so a change made meanwhile on another
// workstation stays); one it did not store is saved now.
TEST_P(StockFormsTest, AnOpeningEntryWhoseAnswerWasLostIsSavedOnce) {
    using Stage = db::Connection::CommitStage;
    stock::RegisterStockForms();
    const struct {
        const char* name;
        Stage lostAt;  // before the commit: not stored; after it: stored
        QStringList second;
        double quantity;  // of the opening row afterwards
    } cases[] = {
        {"stored",
         Stage::AfterCommit,
         {QStringLiteral("连接断开前提交的期初库存已经保存。\n"
                         "此后在窗口中所做的修改没有保存；如需更改，请在期初库存列表中修改。")},
         9},
        {"not stored", Stage::BeforeCommit, {}, 6},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm().execute(QStringLiteral("DELETE FROM FirstStock"));
        dm().execute(QStringLiteral("DELETE FROM GoodsStock"));
        stock::TFrmBillFirstStock entry;
        entry.show();
        ASSERT_EQ(entry.EditState, TMDIBase::Add);
        entry.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
        entry.AppendGoodsLines(QueryCondition::equals(QStringLiteral("Id"), QStringLiteral("G001")),
                               QStringLiteral("CK01"));
        type(*entry.AdoqBillDlt, "Quantity", QStringLiteral("6"));
        bool lost = false;
        dm().setCommitHook([&](Stage at) {
            if (at != c.lostAt || lost) return;
            lost = true;
            throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
        });
        dialogs_.clear();
        dialogs_.answer(true);  // "如果同仓库同商品数据,是否覆盖以前的数据？"
        entry.BtSave->click();
        dm().setCommitHook({});
        ASSERT_TRUE(lost);
        EXPECT_EQ(dialogs_.messages(), QStringList{SaveOutcomeUnknownText()});
        EXPECT_EQ(entry.EditState, TMDIBase::Add);
        EXPECT_EQ(entry.LineCount(), 1);
        // Another workstation changes the stored row meanwhile.
        if (const QVariant id = value(QStringLiteral("SELECT Id FROM FirstStock")); id.isValid()) {
            stock::OpeningLine nine;
            nine.quantity = 9;
            nine.price = 10;
            nine.sums = 90;
            stock::ChangeOpeningStock(dm(), *entry.ExportStock, id.toLongLong(), nine, QString(),
                                      db::RowStamp::NotGuarded());
        }

        dialogs_.clear();
        if (c.second.isEmpty()) dialogs_.answer(true);
        entry.BtSave->click();
        EXPECT_EQ(dialogs_.messages(), c.second);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        EXPECT_EQ(entry.EditState, TMDIBase::Browse);
        EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FirstStock")).toInt(), 1);
        EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Quantity FROM FirstStock")).toDouble(),
                         c.quantity);
    }
}

TEST_P(StockFormsTest, OpeningStockEnteredListedAndDeleted) {
    stock::RegisterStockForms();
    // The entry tests no add right of its own (its list tests the list's).
    dm().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, RAdd) "
                                "VALUES (?, 'FrmBillFirstStock', ?)"),
                 {Rt().UseCode, QStringLiteral("ㄨ")});
    {
        stock::TFrmBillFirstStock entry;
        entry.resize(1000, 600);
        entry.show();
        ASSERT_EQ(entry.EditState, TMDIBase::Add);  // ready for entry
        pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
        entry.SpeedButton3->click();
        pickGoods({QStringLiteral("G001")});
        entry.LineGrid->SetSelectedIndex(0);
        entry.DBGrid1DblClick();
        db::SqlQuery& lines = *entry.AdoqBillDlt;
        ASSERT_EQ(lines.recordCount(), 1);
        EXPECT_DOUBLE_EQ(lines.fieldByName("Price").asFloat(), 10);  // Goods.InPrice
        type(lines, "Quantity", QStringLiteral("6"));
        EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 60);
        // An emptied price leaves the typed amount; a price typed again sets it.
        type(lines, "Price", QString());
        EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 60);
        type(lines, "Price", QStringLiteral("10"));
        EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 60);
        // The footer shows its totals as plain numbers.
        type(lines, "Quantity", QStringLiteral("6.5"));
        entry.RefreshTotals();
        EXPECT_EQ(entry.Edit1->text(), QStringLiteral("6.5"));
        EXPECT_EQ(entry.Edit2->text(), QStringLiteral("65"));
        type(lines, "Quantity", QStringLiteral("6"));
        // A warehouse typed into the line must exist.
        type(lines, "StorageNo", QStringLiteral("NO"));
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("没有此仓库!"));
        EXPECT_EQ(lines.fieldByName("StorageNo").asString(), QString());
        type(lines, "StorageNo", QStringLiteral("CK01"));
        EXPECT_EQ(lines.fieldByName("StorageNo").asString(), QStringLiteral("CK01"));
        // A right click on the quantity opens its own menu, which names the
        // stock in the header's warehouse (none yet); elsewhere the line menu.
        const auto rightClick = [&](const char* column) {
            for (int i = 0; i < entry.LineGrid->Columns()->Count(); ++i)
                if (entry.LineGrid->Columns()->GetColumn(i)->FieldName() == QLatin1String(column)) {
                    const QRect cell = entry.LineGrid->CellRect(
                        i + entry.LineGrid->IndicatorOffset(), entry.LineGrid->TitleOffset());
                    QContextMenuEvent menu(QContextMenuEvent::Mouse, cell.center(),
                                           entry.LineGrid->viewport()->mapToGlobal(cell.center()));
                    QApplication::sendEvent(entry.LineGrid->viewport(), &menu);
                }
        };
        rightClick("GoodsName");
        EXPECT_TRUE(entry.PopupMenu1->isVisible());
        EXPECT_FALSE(entry.PopupMenu4->isVisible());
        entry.PopupMenu1->hide();
        rightClick("Quantity");
        EXPECT_TRUE(entry.PopupMenu4->isVisible());
        EXPECT_FALSE(entry.PopupMenu1->isVisible());
        EXPECT_EQ(entry.PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"))->text(),
                  QStringLiteral("库存数量:0"));
        entry.PopupMenu4->hide();
        // A line without goods goes at the save, refused or not.
        lines.append();
        lines.fieldByName("Remark").setValue(QStringLiteral("x"));
        lines.post();
        ASSERT_EQ(lines.recordCount(), 2);
        entry.EditStorage->ShowRow(QString(), QString());
        entry.BtSave->click();
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("G001仓库编码为空,不能存盘!"));
        EXPECT_EQ(entry.EditState, TMDIBase::Add);
        EXPECT_EQ(lines.recordCount(), 1);
        entry.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
        dialogs_.answer(true);  // "如果同仓库同商品数据,是否覆盖以前的数据？"
        entry.BtSave->click();
        EXPECT_EQ(entry.EditState, TMDIBase::Browse);
        entry.BtAdd->click();
        EXPECT_EQ(entry.EditState, TMDIBase::Add);
        EXPECT_NE(dialogs_.lastMessage(), QStringLiteral("对不起,你没有新增权限!"));
        // The fill appends after the lines there, one without goods too; a
        // new line nothing was typed into is none.
        const auto fill = [&](const char* goods) {
            EXPECT_EQ(entry.AppendGoodsLines(
                          QueryCondition::equals(QStringLiteral("Id"), QString::fromLatin1(goods)),
                          QStringLiteral("CK01")),
                      1);
            QStringList filled;
            ZdForEachRecord(lines, [&] {
                filled << lines.fieldByName("GoodsId").asString() + QLatin1Char('/') +
                              lines.fieldByName("Remark").asString();
            });
            return filled;
        };
        lines.append();
        lines.fieldByName("Remark").setValue(QStringLiteral("x"));
        lines.post();
        EXPECT_EQ(fill("G002"), (QStringList{"/x", "G002/"}));
        lines.append();
        EXPECT_EQ(fill("G003"), (QStringList{"/x", "G002/", "G003/"}));
    }
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 6);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT FirstQty FROM GoodsStock")).toDouble(), 6);

    stock::TFrmFirstStock list;
    list.resize(1000, 600);
    list.show();
    EXPECT_EQ(list.EditTotal->text(), QStringLiteral("60.00"));
    // A cost price stored with more decimals than the dialog shows is saved
    // as stored while its edit is left as shown.
    conn().execute(QStringLiteral("UPDATE FirstStock SET Price = 10.123456"));
    dialogs_.onDialog([&](QDialog* d) {
        auto& e = *static_cast<stock::TFrmFirstStockEdit*>(d);
        EXPECT_EQ(e.EditPrice->text(), QStringLiteral("10.1235"));
        e.EditRemarks->setText(QStringLiteral("备注"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(value(QStringLiteral("SELECT Remark FROM FirstStock")).toString(),
              QStringLiteral("备注"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Price FROM FirstStock")).toDouble(), 10.123456);
    // The row changed on another workstation while the edit dialog, or the
    // list, shows it: the change and the delete are refused, nothing written.
    const auto changedElsewhere = [&] {
        conn().execute(QStringLiteral("UPDATE FirstStock SET RowVer = RowVer + 1"));
    };
    dialogs_.onDialog([&](QDialog* d) {
        auto& e = *static_cast<stock::TFrmFirstStockEdit*>(d);
        changedElsewhere();
        e.EditQuantity->setText(QStringLiteral("9"));
        e.BtSaveExit->click();
        return int(QDialog::Rejected);
    });
    list.BtEdit->click();
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("此记录已被其他用户修改，请重新调出后再修改。"));
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 6);
    changedElsewhere();
    dialogs_.answer(true);  // "是否删除此记录？"
    list.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("此记录已被其他用户修改，请重新调出后再删除。"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FirstStock")).toInt(), 1);
    // Read again, the delete goes through.
    dialogs_.answer(true);  // "是否删除此记录？"
    list.BtDelete->click();
    // Asked with OK and Cancel, titled "询问".
    EXPECT_EQ(dialogs_.shown().last().title, QStringLiteral("询问"));
    EXPECT_EQ(dialogs_.shown().last().buttons, (QStringList{"确定", "取消"}));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM FirstStock")).toInt(), 0);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 0);
    EXPECT_EQ(list.EditTotal->text(), QStringLiteral("0.00"));
}

// The revaluation's stock menu names only a stock above 0; a second-unit
// quantity typed into its line is kept and changes neither the quantity
// revalued nor its amount.
TEST_P(StockFormsTest, RevaluationMenuNamesOnlyAStockAboveZero) {
    stock::RegisterStockForms();
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 4, 40);
    dm().execute(QStringLiteral("UPDATE Goods SET Unit1 = '箱', QtyRate = 12 WHERE Id = 'G001'"));
    stock::TFrmBillChgPrice f;
    f.resize(1240, 640);
    f.show();
    f.BtAdd->click();
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.SpeedButton3->click();
    pickGoods({QStringLiteral("G001")});
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    ASSERT_EQ(f.AdoqBillDlt->recordCount(), 1);
    QAction* item = f.PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
    struct Case {
        double stock;
        const char* caption;
    };
    for (const Case& c : {Case{4, "库存数量:4"}, Case{0, "库存数量:0"}, Case{-3, "库存数量:0"}}) {
        dm().execute(QStringLiteral("UPDATE GoodsStock SET Quantity = ?"), {c.stock});
        emit f.PopupMenu4->aboutToShow();
        EXPECT_TRUE(item->text().startsWith(QString::fromUtf8(c.caption)))
            << item->text().toStdString();
        if (c.stock <= 0) {
            EXPECT_EQ(item->text(), QString::fromUtf8(c.caption));
        }
    }
    dm().execute(QStringLiteral("UPDATE GoodsStock SET Quantity = 4"));  // the books agree again

    db::SqlQuery& line = *f.AdoqBillDlt;
    ASSERT_DOUBLE_EQ(line.fieldByName("QtyRate").asFloat(), 12);
    type(line, "Price", QStringLiteral("12"));
    ASSERT_DOUBLE_EQ(line.fieldByName("Sums").asFloat(), 48);
    type(line, "QtyUnit", QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(line.fieldByName("QtyUnit").asFloat(), 2);
    EXPECT_DOUBLE_EQ(line.fieldByName("Quantity").asFloat(), 4);
    EXPECT_DOUBLE_EQ(line.fieldByName("Sums").asFloat(), 48);
}

ERP_ON_BOTH_ENGINES(StockFormsTest);

}  // namespace
}  // namespace erp::trade_form_test
