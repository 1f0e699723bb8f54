// The order and quotation windows used the way a new user would: a
// quotation entered and turned into an order, shortage lines and a
// prepayment added, the order saved and turned into a receipt that is saved
// in turn; the sales order into an issue and into a purchase order; the
// shortage picker from the main menu with IfAutoOrd. Both engines.

#include <QAction>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <utility>

#include "frame/BillDateEdit.h"
#include "frame/CategoryPick.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/uBaseD.h"
#include "frame/uMain.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/EscKeys.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/OrderBillForm.h"
#include "trade/TradeForms.h"
#include "trade/uBillIn.h"
#include "trade/uBillOut.h"
#include "trade/uFindGoodsC.h"
#include "zdlib/DBGrid.h"

namespace erp::trade_form_test {
namespace {

using trade::TFrmBillIn;
using trade::TFrmBillInbj;
using trade::TFrmBillOut;
using trade::TFrmFindGoodsC;
using trade::TFrmOrderIn;
using trade::TFrmOrderOut;

class OrderFormTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        trade::RegisterTradeForms();
        // The work windows live in the main window: the administrator logs in.
        ASSERT_NO_FATAL_FAILURE(openMainWindow(QSize(1280, 760)));
    }
    // Fills the header of a new document through the lookups.
    void header(trade::TTradeBillForm& f, const char* partner) {
        pick(QString::fromLatin1(partner));
        f.SpeedButton2->click();
        if (f.SpeedButton3) {
            pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
            f.SpeedButton3->click();
        }
        pick(QStringLiteral("Y01"));
        f.SpeedButton1->click();
    }
    static double num(db::DataSet& ds, const char* field) {
        return ds.fieldByName(QString::fromLatin1(field)).asFloat();
    }
};

// Quotation -> purchase order with shortage lines and a prepayment ->
// receipt, each saved.
TEST_P(OrderFormTest, QuotationToOrderWithShortageAndPrepaymentToReceipt) {
    dm().execute(QStringLiteral("UPDATE Goods SET MinQuantity = 20 WHERE Id = 'G003'"));
    addOpeningStock(QStringLiteral("G003"), QStringLiteral("CK01"), 5, 40);

    auto* quote = open<TFrmBillInbj>(forms::TFrmBillInbj);
    ASSERT_TRUE(quote);
    EXPECT_EQ(quote->windowTitle(), QStringLiteral("采购报价单"));
    EXPECT_EQ(quote->EditStorage, nullptr);
    // Not saved yet: nothing to convert.
    quote->BtAdd->click();
    quote->BtConvert->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单号不存在,请先保存!"));
    header(*quote, "S01");
    pickGoods({QStringLiteral("G001")});
    quote->LineGrid->SetSelectedIndex(0);
    quote->DBGrid1DblClick();
    db::SqlQuery& ql = *quote->AdoqBillDlt;
    type(ql, "Quantity", QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(num(ql, "Price"), 10);  // the goods' purchase price
    quote->BtSave->click();
    const QString quoteNo = quote->EditNo->text();
    EXPECT_EQ(quoteNo, QStringLiteral("JB261214001"));

    quote->BtConvert->click();
    auto* order = dynamic_cast<TFrmOrderIn*>(main_->FindMDIChild(forms::TFrmOrderIn));
    ASSERT_NE(order, nullptr);
    EXPECT_EQ(order->EditState, TMDIBase::Add);
    EXPECT_EQ(order->EditPartner->Hint(), QStringLiteral("S01"));
    EXPECT_EQ(order->EditOperationer->Hint(), QStringLiteral("Y01"));
    db::SqlQuery& ol = *order->AdoqBillDlt;
    ASSERT_EQ(ol.recordCount(), 1);
    EXPECT_EQ(ol.fieldByName("BjNo").asString(), quoteNo);
    EXPECT_DOUBLE_EQ(num(ol, "Quantity"), 10);
    EXPECT_DOUBLE_EQ(num(ol, "Sums"), 117);  // through the Quantity handler
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    order->SpeedButton3->click();
    ol.first();
    type(ol, "StorageNo", QStringLiteral("CK01"));

    // The shortage picker: G003 short by 15 in CK01.
    dialogs_.onDialog([](QDialog* d) {
        auto* picker = dynamic_cast<TFrmFindGoodsC*>(d);
        EXPECT_NE(picker, nullptr);
        if (!picker) return int(QDialog::Rejected);
        EXPECT_EQ(picker->windowTitle(), QStringLiteral("选择库存缺货商品(生成采购订货)"));
        db::SqlQuery& list = *picker->ADOQuery1;
        EXPECT_EQ(list.recordCount(), 1);
        list.edit();
        list.fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
        list.post();
        return int(QDialog::Accepted);
    });
    order->BtShort->click();
    ASSERT_EQ(ol.recordCount(), 2);
    ASSERT_TRUE(ol.locate(QStringLiteral("GoodsId"), QStringLiteral("G003")));
    EXPECT_DOUBLE_EQ(num(ol, "Quantity"), 15);
    EXPECT_EQ(ol.fieldByName("StorageNo").asString(), QStringLiteral("CK01"));
    // No amount until one of its fields is typed.
    EXPECT_DOUBLE_EQ(num(ol, "Sums"), 0);
    type(ol, "Quantity", QStringLiteral("15"));
    EXPECT_DOUBLE_EQ(num(ol, "Sums"), 140.4);  // 8 x 15 x 1.17
    // The stock menu names the line's stock and quantities on order as numbers.
    order->StockMenuPopup();
    EXPECT_EQ(order->PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"))->text(),
              QStringLiteral("库存数量:5"));
    EXPECT_EQ(order->NOrdIn->text(), QStringLiteral("进货订购数量:0"));
    EXPECT_EQ(order->NOrdOut->text(), QStringLiteral("销售订出数量:0"));

    order->EditPay->setText(QStringLiteral("100"));
    order->EditAccount->setText(QStringLiteral("A01"));
    order->EditPlace->setText(QStringLiteral("一号码头"));
    order->BtSave->click();
    const QString orderNo = order->EditNo->text();
    ASSERT_EQ(orderNo, QStringLiteral("JD261214001"));
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A01'")).toDouble(),
        900);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT BeQuantity FROM DetailInbj")).toDouble(), 10);
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT OrdInQty FROM GoodsStock WHERE GoodsId = 'G003'")).toDouble(),
        15);
    EXPECT_EQ(value(QStringLiteral("SELECT GivePlace FROM GoodsInOrder")).toString(),
              QStringLiteral("一号码头"));
    // Prepaid: not deleted.
    order->BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据已经预付款,请先到收款单删除!"));

    // The order into a receipt: the open rests with the order's number.
    order->BtConvert->click();
    auto* receipt = dynamic_cast<TFrmBillIn*>(main_->FindMDIChild(forms::TFrmBillIn));
    ASSERT_NE(receipt, nullptr);
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmOrderIn), nullptr);  // closed
    EXPECT_EQ(receipt->EditState, TMDIBase::Add);
    EXPECT_EQ(receipt->EditSupplier->Hint(), QStringLiteral("S01"));
    EXPECT_EQ(receipt->EditStorage->Hint(), QStringLiteral("CK01"));
    db::SqlQuery& rl = *receipt->AdoqBillDlt;
    ASSERT_EQ(rl.recordCount(), 2);
    for (rl.first(); !rl.eof(); rl.next()) EXPECT_EQ(rl.fieldByName("OrderNo").asString(), orderNo);
    ASSERT_TRUE(rl.locate(QStringLiteral("GoodsId"), QStringLiteral("G001")));
    type(rl, "Quantity", QStringLiteral("4"));
    receipt->BtSave->click();
    EXPECT_TRUE(receipt->EditNo->text().startsWith(QStringLiteral("JH")));
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT BeQuantity FROM DetailInOrder WHERE GoodsId = 'G001'"))
            .toDouble(),
        4);
    // G001 had no stock row in CK01: the order kept no quantity on order
    // there and the receipt's new row starts without one.
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT OrdInQty FROM GoodsStock WHERE GoodsId = 'G001'")).toDouble(),
        0);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// A conversion stops where the target window holds a document that its add
// cannot save first: the order without a supplier keeps its own line and
// nothing of the quotation is added to it.
TEST_P(OrderFormTest, ConversionStopsWhenTheTargetsDocumentCannotBeSaved) {
    auto* order = open<TFrmOrderIn>(forms::TFrmOrderIn);
    ASSERT_TRUE(order);
    order->BtAdd->click();
    putGoods(*order, {QStringLiteral("G002")});
    auto* quote = open<TFrmBillInbj>(forms::TFrmBillInbj);
    ASSERT_TRUE(quote);
    quote->BtAdd->click();
    header(*quote, "S01");
    putGoods(*quote, {QStringLiteral("G001")});
    quote->BtSave->click();
    ASSERT_EQ(quote->EditNo->text(), QStringLiteral("JB261214001"));
    dialogs_.clear();
    quote->BtConvert->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请输入供应商,否则不能保存!"));
    EXPECT_EQ(order->EditState, TMDIBase::Add);
    db::SqlQuery& ol = *order->AdoqBillDlt;
    ASSERT_EQ(ol.recordCount(), 1);
    ol.first();
    EXPECT_EQ(ol.fieldByName("GoodsId").asString(), QStringLiteral("G002"));
    EXPECT_TRUE(ol.fieldByName("BjNo").asString().isEmpty());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsInOrder")).toInt(), 0);
    order->SetState(TMDIBase::Browse);
}

// Converting a quotation again while the order window still holds the first
// conversion's unsaved order: the add saves that order first, so the second
// conversion offers only what is still open (10 - 4 of G001; G002 fully
// ordered is left out); once everything is ordered, the new order has no lines.
TEST_P(OrderFormTest, ConvertingAgainOffersOnlyWhatTheSavedOrderLeftOpen) {
    auto* quote = open<TFrmBillInbj>(forms::TFrmBillInbj);
    ASSERT_TRUE(quote);
    quote->BtAdd->click();
    // The lookups leave the chosen codes in the edits.
    pick(QStringLiteral("S01"));
    quote->SpeedButton2->click();
    EXPECT_EQ(quote->EditPartner->text(), QStringLiteral("S01"));
    EXPECT_EQ(quote->EditPartner->Hint(), QStringLiteral("S01"));
    pick(QStringLiteral("Y01"));
    quote->SpeedButton1->click();
    EXPECT_EQ(quote->EditOperationer->text(), QStringLiteral("Y01"));
    EXPECT_EQ(quote->EditOperationer->Hint(), QStringLiteral("Y01"));
    putGoods(*quote, {QStringLiteral("G001"), QStringLiteral("G002")});
    db::SqlQuery& ql = *quote->AdoqBillDlt;
    gotoLine(ql, QStringLiteral("G001"));
    type(ql, "Quantity", QStringLiteral("10"));
    gotoLine(ql, QStringLiteral("G002"));
    type(ql, "Quantity", QStringLiteral("5"));
    quote->BtSave->click();
    const QString quoteNo = quote->EditNo->text();
    ASSERT_EQ(quoteNo, QStringLiteral("JB261214001"));

    auto convertAgain = [&] {
        auto* q = open<TFrmBillInbj>(forms::TFrmBillInbj);
        ASSERT_TRUE(q);
        q->BtLastClick();
        ASSERT_EQ(q->EditNo->text(), quoteNo);
        q->BtConvert->click();
        EXPECT_EQ(main_->FindMDIChild(forms::TFrmBillInbj), nullptr);
    };
    quote->BtConvert->click();
    auto* order = dynamic_cast<TFrmOrderIn*>(main_->FindMDIChild(forms::TFrmOrderIn));
    ASSERT_NE(order, nullptr);
    db::SqlQuery& ol = *order->AdoqBillDlt;
    ASSERT_EQ(ol.recordCount(), 2);
    gotoLine(ol, QStringLiteral("G001"));
    type(ol, "Quantity", QStringLiteral("4"));
    type(ol, "StorageNo", QStringLiteral("CK01"));
    gotoLine(ol, QStringLiteral("G002"));
    type(ol, "StorageNo", QStringLiteral("CK01"));

    ASSERT_NO_FATAL_FAILURE(convertAgain());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsInOrder")).toInt(), 1);
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmOrderIn), order);
    EXPECT_EQ(order->EditState, TMDIBase::Add);
    ASSERT_EQ(ol.recordCount(), 1);
    ol.first();
    EXPECT_EQ(ol.fieldByName("GoodsId").asString(), QStringLiteral("G001"));
    EXPECT_DOUBLE_EQ(num(ol, "Quantity"), 6);
    EXPECT_EQ(ol.fieldByName("BjNo").asString(), quoteNo);
    type(ol, "StorageNo", QStringLiteral("CK01"));

    ASSERT_NO_FATAL_FAILURE(convertAgain());
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsInOrder")).toInt(), 2);
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT BeQuantity FROM DetailInbj WHERE GoodsId = 'G001'"))
            .toDouble(),
        10);
    EXPECT_EQ(order->EditState, TMDIBase::Add);
    int withGoods = 0;
    if (ol.active())
        for (ol.first(); !ol.eof(); ol.next())
            if (!ol.fieldByName("GoodsId").asString().isEmpty()) ++withGoods;
    EXPECT_EQ(withGoods, 0);
    order->SetState(TMDIBase::Browse);
}

// The sales order: deposit, into an issue (delivery address) and into a
// purchase order at the sales prices for what is still to deliver.
TEST_P(OrderFormTest, SalesOrderIntoIssueAndPurchaseOrder) {
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 50, 500);
    auto* order = open<TFrmOrderOut>(forms::TFrmOrderOut);
    ASSERT_TRUE(order);
    EXPECT_EQ(order->BtOrder->text(), QStringLiteral("转进货订单(&O)"));
    order->BtAdd->click();
    order->BtOrder->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单号不存在,请先查单或保存!"));
    header(*order, "K01");
    pickGoods({QStringLiteral("G001")});
    order->LineGrid->SetSelectedIndex(0);
    order->DBGrid1DblClick();
    db::SqlQuery& ol = *order->AdoqBillDlt;
    type(ol, "Quantity", QStringLiteral("8"));
    EXPECT_DOUBLE_EQ(num(ol, "Price"), 15);
    // Texts with blanks go over as typed.
    order->EditPlace->setText(QStringLiteral(" 浦东张江 "));
    order->EditOriginal->setText(QStringLiteral(" PO 7 "));
    order->BtSave->click();
    const QString no = order->EditNo->text();
    ASSERT_EQ(no, QStringLiteral("XD261214001"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT OrdOutQty FROM GoodsStock")).toDouble(), 8);
    dm().execute(QStringLiteral("UPDATE DetailOutOrder SET BeQuantity = 3"));
    dm().execute(QStringLiteral("UPDATE GoodsStock SET OrdOutQty = 5"));

    order->BtOrder->click();
    auto* po = dynamic_cast<TFrmOrderIn*>(main_->FindMDIChild(forms::TFrmOrderIn));
    ASSERT_NE(po, nullptr);
    EXPECT_TRUE(po->EditPartner->Hint().isEmpty());
    ASSERT_EQ(po->AdoqBillDlt->recordCount(), 1);
    EXPECT_DOUBLE_EQ(num(*po->AdoqBillDlt, "Quantity"), 5);
    EXPECT_DOUBLE_EQ(num(*po->AdoqBillDlt, "Price"), 15);
    EXPECT_TRUE(po->AdoqBillDlt->fieldByName("BjNo").asString().isEmpty());
    po->BtClose->click();

    auto* again = open<TFrmOrderOut>(forms::TFrmOrderOut);
    ASSERT_TRUE(again);
    again->BtLastClick();
    ASSERT_EQ(again->EditNo->text(), no);
    EXPECT_EQ(again->EditPlace->text(), QStringLiteral(" 浦东张江 "));
    again->BtConvert->click();
    auto* issue = dynamic_cast<TFrmBillOut*>(main_->FindMDIChild(forms::TFrmBillOut));
    ASSERT_NE(issue, nullptr);
    EXPECT_EQ(issue->EditDeliAddr->text(), QStringLiteral(" 浦东张江 "));
    EXPECT_EQ(issue->EditOriginal->text(), QStringLiteral(" PO 7 "));
    ASSERT_EQ(issue->AdoqBillDlt->recordCount(), 1);
    EXPECT_DOUBLE_EQ(num(*issue->AdoqBillDlt, "Quantity"), 5);
    EXPECT_EQ(issue->AdoqBillDlt->fieldByName("OrderNo").asString(), no);
    issue->BtClose->click();

    // A number whose order another workstation deleted meanwhile converts all
    // the same, without a word: an issue with an empty header and no lines.
    auto* gone = open<TFrmOrderOut>(forms::TFrmOrderOut);
    ASSERT_TRUE(gone);
    gone->BtLastClick();
    ASSERT_EQ(gone->EditNo->text(), no);
    dm().execute(QStringLiteral("DELETE FROM DetailOutOrder"));
    dm().execute(QStringLiteral("DELETE FROM GoodsOutOrder"));
    dialogs_.clear();
    gone->BtConvert->click();
    EXPECT_EQ(dialogs_.messages(), QStringList());
    auto* empty = dynamic_cast<TFrmBillOut*>(main_->FindMDIChild(forms::TFrmBillOut));
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->EditState, TMDIBase::Add);
    EXPECT_TRUE(empty->EditPartner->Hint().isEmpty());
    int withGoods = 0;
    for (empty->AdoqBillDlt->first(); !empty->AdoqBillDlt->eof(); empty->AdoqBillDlt->next())
        if (!empty->AdoqBillDlt->fieldByName("GoodsId").asString().isEmpty()) ++withGoods;
    EXPECT_EQ(withGoods, 0);
    empty->BtClose->click();
}

// The main menu's "采购订单" with IfAutoOrd: the picker first when goods are
// short; OK with a tick gives a new order with the line, Cancel the order in
// browse state, no shortage no picker.
TEST_P(OrderFormTest, MenuOpensTheShortagePickerFirst) {
    Rt().IfAutoOrd = true;
    // Short by 10 - 9.7: the view's difference of floating-point quantities
    // is 0.30000000000000071.
    dm().execute(QStringLiteral("UPDATE Goods SET MinQuantity = 10 WHERE Id = 'G002'"));
    addOpeningStock(QStringLiteral("G002"), QStringLiteral("CK01"), 9.7, 194);
    struct Case {
        const char* name;
        int answer;
        bool tick;
        TMDIBase::State state;
        int lines;
    };
    const Case cases[] = {
        {"cancel", QDialog::Rejected, false, TMDIBase::Browse, 0},
        {"OK without a tick", QDialog::Accepted, false, TMDIBase::Add, 0},
        {"OK with a tick", QDialog::Accepted, true, TMDIBase::Add, 1},
    };
    for (const Case& c : cases) {
        dialogs_.onDialog([c](QDialog* d) {
            auto* picker = dynamic_cast<TFrmFindGoodsC*>(d);
            if (picker && c.tick) {
                picker->ADOQuery1->edit();
                picker->ADOQuery1->fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
                picker->ADOQuery1->post();
            }
            return c.answer;
        });
        trade::OpenPurchaseOrderFromMenu();
        auto* order = dynamic_cast<TFrmOrderIn*>(main_->FindMDIChild(forms::TFrmOrderIn));
        ASSERT_NE(order, nullptr) << c.name;
        EXPECT_EQ(order->EditState, c.state) << c.name;
        int withGoods = 0;
        db::SqlQuery& l = *order->AdoqBillDlt;
        if (l.active())
            for (l.first(); !l.eof(); l.next())
                if (!l.fieldByName("GoodsId").asString().isEmpty()) ++withGoods;
        EXPECT_EQ(withGoods, c.lines) << c.name;
        if (c.lines) {
            ASSERT_TRUE(l.locate(QStringLiteral("GoodsId"), QStringLiteral("G002")));
            // The line takes the shortage at the quantity decimals, so that a
            // receipt of 0.3 completes it.
            EXPECT_EQ(num(l, "Quantity"), 0.3) << c.name;
        }
        if (order->EditState != TMDIBase::Browse) order->BtClose->click();
        order->mdiFrame()->close();
    }
    // No shortage: straight to the order.
    dm().execute(QStringLiteral("UPDATE Goods SET MinQuantity = 0"));
    trade::OpenPurchaseOrderFromMenu();
    EXPECT_NE(main_->FindMDIChild(forms::TFrmOrderIn), nullptr);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// "选择缺货(&Q)": each ticked row becomes a line of its shortage as read, with
// more decimals than the account set's quantities (two) where it has them; the
// noise of the view's difference (10 - 9.7 reads 0.30000000000000071) is no
// part of it, so that a receipt of 0.3 completes that line.
TEST_P(OrderFormTest, ShortageLinesTakeTheShortageAsRead) {
    const struct {
        const char* goods;
        double minimum, stock, line;
    } cases[] = {{"G001", 10.125, 9.7, 0.425}, {"G002", 10, 9.7, 0.3}};
    for (const auto& c : cases) {
        dm().execute(QStringLiteral("UPDATE Goods SET MinQuantity = ? WHERE Id = ?"),
                     {c.minimum, QString::fromLatin1(c.goods)});
        addOpeningStock(QString::fromLatin1(c.goods), QStringLiteral("CK01"), c.stock, 100);
    }
    auto* order = open<TFrmOrderIn>(forms::TFrmOrderIn);
    ASSERT_TRUE(order);
    order->BtAdd->click();
    dialogs_.onDialog([](QDialog* d) {
        auto* picker = dynamic_cast<TFrmFindGoodsC*>(d);
        if (!picker) return int(QDialog::Rejected);
        db::SqlQuery& list = *picker->ADOQuery1;
        for (list.first(); !list.eof(); list.next()) {
            list.edit();
            list.fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
            list.post();
        }
        return int(QDialog::Accepted);
    });
    order->BtShort->click();
    db::SqlQuery& lines = *order->AdoqBillDlt;
    for (const auto& c : cases) {
        ASSERT_TRUE(lines.locate(QStringLiteral("GoodsId"), QString::fromLatin1(c.goods)));
        EXPECT_EQ(num(lines, "Quantity"), c.line) << c.goods;
    }
    order->BtClose->click();
}

// A goods category tree that answers the category the test names (empty:
// closed without a choice).
class CategoryStandIn : public TFrmBaseD, public CategoryPicker {
  public:
    QString code;
    void StartPicking() override {}
    QString PickedCode() const override { return code; }
    QString PickedName() const override { return code; }
};

// The category button lists the chosen category's shortage rows, or all of
// them once the category is taken off, whatever the search box holds; a tree
// closed without a choice leaves the list as it stands. Typing searches again.
TEST_P(OrderFormTest, ShortageCategoryButtonListsTheCategoryAlone) {
    RegisterForm(QString::fromLatin1(forms::TFrmGoodsSort), [] { return new CategoryStandIn; });
    // Two goods short in two categories.
    for (const auto& [goods, category] : {std::pair{"G002", "0001"}, std::pair{"G003", "0002"}}) {
        dm().execute(QStringLiteral("UPDATE Goods SET MinQuantity = 20, SortCode = ? WHERE Id = ?"),
                     {QString::fromLatin1(category), QString::fromLatin1(goods)});
        addOpeningStock(QString::fromLatin1(goods), QStringLiteral("CK01"), 1, 8);
    }
    TFrmFindGoodsC picker;
    picker.show();
    db::SqlQuery& list = *picker.ADOQuery1;
    auto listed = [&list] {
        QStringList ids;
        for (list.first(); !list.eof(); list.next())
            ids << list.fieldByName(QStringLiteral("GoodsId")).asString();
        return ids.join(QLatin1Char(' '));
    };
    ASSERT_EQ(listed(), QStringLiteral("G002 G003"));
    picker.Edit1->setText(QStringLiteral("推力"));
    ASSERT_EQ(listed(), QStringLiteral("G003"));

    struct Step {
        const char* name;
        bool treeShown;
        const char* chosen;
        const char* listed;
        const char* caption;
    };
    const Step steps[] = {
        {"a category chosen", true, "0001", "G002", "取消类别(&S)"},
        {"the category taken off", false, "", "G002 G003", "选择类别(&S)"},
        {"the tree closed without a choice", true, "", "G002 G003", "取消类别(&S)"},
    };
    for (const Step& s : steps) {
        if (s.treeShown)
            dialogs_.onDialog([s](QDialog* d) {
                auto* tree = dynamic_cast<CategoryStandIn*>(d);
                if (tree) tree->code = QString::fromLatin1(s.chosen);
                return int(*s.chosen ? QDialog::Accepted : QDialog::Rejected);
            });
        picker.SpeedButton1->click();
        EXPECT_EQ(listed(), QString::fromLatin1(s.listed)) << s.name;
        EXPECT_EQ(picker.SpeedButton1->text(), QString::fromUtf8(s.caption)) << s.name;
        EXPECT_EQ(picker.Edit1->text(), QStringLiteral("推力")) << s.name;
    }
    // No category was chosen: a search lists every category's rows it finds.
    picker.Edit1->setText(QStringLiteral("圆锥"));
    EXPECT_EQ(listed(), QStringLiteral("G002"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// Esc closes the shortage picker from any control: it is a lookup, whose
// 取消 is the cancel button.
TEST_P(OrderFormTest, ShortagePickerClosesByEscFromAnyControl) {
    dm().execute(QStringLiteral("UPDATE Goods SET MinQuantity = 20 WHERE Id = 'G002'"));
    for (const auto& [control, closes] :
         {std::pair{"Edit1", true}, std::pair{"DBGridEh1", true}, std::pair{"BtConfirm", true},
          std::pair{"BtCancel", true}, std::pair{"SpeedButton1", true}}) {
        SCOPED_TRACE(control);
        TFrmFindGoodsC picker;
        EXPECT_EQ(test::EscClosesFrom(picker, control), closes);
    }
}

ERP_ON_BOTH_ENGINES(OrderFormTest);

}  // namespace
}  // namespace erp::trade_form_test
