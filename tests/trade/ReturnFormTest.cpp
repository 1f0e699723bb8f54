// The return and invoice windows used as a new user would: a receipt saved,
// a purchase return taking ticked lines from it through the source-bill
// picker and saved as a refund, changed and deleted; a purchase invoice
// taking the receipt's un-invoiced lines through its picker; the purchase
// return's stock warning when its quantity is left; the balance label;
// the header texts of each document kept as typed. Both engines.

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/InvoiceBillForm.h"
#include "trade/OrderBillForm.h"
#include "trade/ReturnBillForm.h"
#include "trade/TradeForms.h"
#include "trade/uBillIn.h"
#include "trade/uBillOut.h"
#include "trade/uFindSourceBill.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade_form_test {
namespace {

using test::KeyboardClerk;
using trade::TFrmBillIn;
using trade::TFrmBillInpiao;
using trade::TFrmBillInT;
using trade::TFrmBillOutT;
using trade::TFrmFindSourceBill;
using trade::TFrmOrderIn;

class ReturnFormTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        trade::RegisterTradeForms();
        ASSERT_NO_FATAL_FAILURE(openMainWindow());
    }
    void header(trade::TTradeBillForm& f, const char* partner) {
        pick(QString::fromLatin1(partner));
        f.SpeedButton2->click();
        if (f.SpeedButton3) {
            pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
            f.SpeedButton3->click();
        }
        if (f.SpeedButton1->isVisibleTo(&f)) {
            pick(QStringLiteral("Y01"));
            f.SpeedButton1->click();
        }
    }
    // A receipt of 10 G001 and 5 G002, 100 paid from A01.
    QString receipt() {
        auto* in = open<TFrmBillIn>(forms::TFrmBillIn);
        in->BtAdd->click();
        header(*in, "S01");
        pickGoods({QStringLiteral("G001"), QStringLiteral("G002")});
        in->LineGrid->SetSelectedIndex(0);
        in->DBGrid1DblClick();
        db::SqlQuery& l = *in->AdoqBillDlt;
        gotoLine(l, QStringLiteral("G001"));
        type(l, "Quantity", QStringLiteral("10"));
        gotoLine(l, QStringLiteral("G002"));
        type(l, "Quantity", QStringLiteral("5"));
        in->EditPay->setText(QStringLiteral("100"));
        in->EditAccount->setText(QStringLiteral("A01"));
        in->BtSave->click();
        const QString no = in->EditNo->text();
        in->BtExit->click();
        return no;
    }
    // An issue of 5 G001 to K01 at its sales price 15, nothing received.
    QString issue() {
        auto* out = open<trade::TFrmBillOut>(forms::TFrmBillOut);
        out->BtAdd->click();
        header(*out, "K01");
        putGoods(*out, {QStringLiteral("G001")});
        type(*out->AdoqBillDlt, "Quantity", QStringLiteral("5"));
        out->BtSave->click();
        const QString no = out->EditNo->text();
        out->BtExit->click();
        return no;
    }
    // The next source picker ticks the first line of the first document
    // and sets its quantity (0: as it stands).
    void pickFirstLine(double quantity) {
        dialogs_.onDialog([quantity](QDialog* d) {
            auto* picker = dynamic_cast<TFrmFindSourceBill*>(d);
            EXPECT_NE(picker, nullptr);
            if (!picker) return int(QDialog::Rejected);
            EXPECT_EQ(picker->windowTitle(), QStringLiteral("单据查询"));
            EXPECT_EQ(picker->ADOqFind->recordCount(), 1);
            db::SqlQuery& lines = *picker->AdoqFindDlt;
            lines.first();
            lines.edit();
            lines.fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
            if (quantity != 0) lines.fieldByName(QStringLiteral("Quantity")).setValue(quantity);
            lines.post();
            picker->bt_ok->click();
            return picker->result();
        });
    }
};

TEST_P(ReturnFormTest, PurchaseReturnFromThePickedReceipt) {
    const QString jh = receipt();
    auto* back = open<TFrmBillInT>(forms::TFrmBillInT);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->windowTitle(), QStringLiteral("进货退货单"));
    EXPECT_FALSE(back->BtOrder->isVisibleTo(back));
    back->BtAdd->click();
    header(*back, "S01");
    pickFirstLine(4);
    back->BtSource->click();
    EXPECT_EQ(back->EditSource->text(), jh);
    db::SqlQuery& l = *back->AdoqBillDlt;
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_DOUBLE_EQ(l.fieldByName("Quantity").asFloat(), 4);
    EXPECT_DOUBLE_EQ(l.fieldByName("Sums").asFloat(), 46.8);  // the receipt's price and tax
    // Leaving the quantity with more than the warehouse holds warns; the line stays as typed.
    for (int i = 0; i < back->LineGrid->Columns()->Count(); ++i)
        if (back->LineGrid->Columns()->GetColumn(i)->FieldName() == QLatin1String("Quantity"))
            back->LineGrid->SetSelectedIndex(i);
    type(l, "Quantity", QStringLiteral("12"));
    dialogs_.clear();
    back->DBGrid1ColExit();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("G001 库存数量不足!\n库存为:10,少了2"));
    EXPECT_DOUBLE_EQ(l.fieldByName("Quantity").asFloat(), 12);
    type(l, "Quantity", QStringLiteral("4"));
    dialogs_.clear();
    back->DBGrid1ColExit();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    back->EditAccount->setText(QStringLiteral("A01"));
    back->BtSave->click();
    ASSERT_EQ(back->EditNo->text(), QStringLiteral("JT261214001"))
        << dialogs_.lastMessage().toStdString();
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT BackQty FROM DetailGsIn WHERE GoodsId = 'G001'")).toDouble(),
        4);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT BalanceSum FROM AccountSet")).toDouble(),
                     900 + 46.8);
    // Stored: the settlement kind is fixed.
    back->BtEdit->click();
    EXPECT_FALSE(back->Radio2->isEnabled());
    back->BtClose->click();
    back->BtLastClick();
    ASSERT_EQ(back->EditNo->text(), QStringLiteral("JT261214001"));
    EXPECT_TRUE(back->Radio1->isChecked());
    EXPECT_EQ(back->EditAccount->text(), QStringLiteral("A01"));
    dialogs_.answer(true);  // "是否确定删除此单据？"
    back->BtDelete->click();
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsInT")).toInt(), 0);
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT BackQty FROM DetailGsIn WHERE GoodsId = 'G001'")).toDouble(),
        0);
}

// The sales return as a clerk meets it: the customer's price and discount
// as the line's defaults, its own refusals in the order the save meets them,
// then a set-off against the issue.
TEST_P(ReturnFormTest, SalesReturnTakesTheCustomersDiscountAndRefusesAsItSays) {
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 20, 200);
    const QString xs = issue();
    ASSERT_EQ(xs, QStringLiteral("XS261214001")) << dialogs_.lastMessage().toStdString();
    // The customer's last deal: 14 at ten percent off.
    dm().execute(
        QStringLiteral("UPDATE ClientPrice SET Price = 14, Rebate = 0.9 "
                       "WHERE Client = 'K01' AND GoodsId = 'G001'"));
    auto* back = open<TFrmBillOutT>(forms::TFrmBillOutT);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->windowTitle(), QStringLiteral("销售退货单"));
    EXPECT_EQ(back->LbSource->text(), QStringLiteral("销售单号:"));
    EXPECT_EQ(back->BtSource->objectName(), QStringLiteral("SpeedButton4"));
    EXPECT_EQ(back->LbAccount->text(), QStringLiteral("退款帐户:"));
    EXPECT_EQ(back->Radio2->text(), QStringLiteral("退款冲减应收款"));
    EXPECT_FALSE(back->BtOrder->isVisibleTo(back));
    back->BtAdd->click();
    const auto saveSays = [&](const QString& message) {
        dialogs_.clear();
        back->BtSave->click();
        EXPECT_EQ(back->EditState, TMDIBase::Add);
        EXPECT_EQ(dialogs_.lastMessage(), message);
    };
    saveSays(QStringLiteral("请输入客户编码,否则不能保存!"));

    header(*back, "K01");
    putGoods(*back, {QStringLiteral("G001")});
    db::SqlQuery& l = *back->AdoqBillDlt;
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_DOUBLE_EQ(l.fieldByName("Price").asFloat(), 14);
    EXPECT_DOUBLE_EQ(l.fieldByName("Rebate").asFloat(), 0.9);
    type(l, "Quantity", QStringLiteral("2"));
    EXPECT_DOUBLE_EQ(l.fieldByName("Sums").asFloat(), 29.48);  // 14 × 2 × 0.9 × 1.17

    back->Radio2->click();
    EXPECT_FALSE(back->EditAccount->isVisibleTo(back));
    saveSays(QStringLiteral("请输入要冲减的销售单号,否则不能保存!"));
    back->Radio1->click();
    back->EditSource->setText(xs);
    Rt().IsSelAcct = true;
    saveSays(xs + QStringLiteral("已收款0元,不能退款29.48元,请选择\"退款冲减应收款\"!"));
    back->EditSource->clear();
    // Saved from the price cell: the refusal puts the caret into the refund account.
    back->LineGrid->setFocus();
    back->LineGrid->SetSelectedIndex(
        back->LineGrid->ColumnByFieldName(QStringLiteral("Price"))->Index());
    saveSays(QStringLiteral("请先选择退款帐号,否则不能保存!"));
    EXPECT_EQ(back->focusWidget(), back->EditAccount);
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsOutT")).toInt(), 0);

    // Set off against the issue's 87.75 still to receive.
    back->Radio2->click();
    back->EditSource->setText(xs.toLower());
    dialogs_.clear();
    back->BtSave->click();
    ASSERT_EQ(back->EditNo->text(), QStringLiteral("XT261214001"))
        << dialogs_.lastMessage().toStdString();
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Rebate FROM DetailGsOutT")).toDouble(), 0.9);
    EXPECT_EQ(value(QStringLiteral("SELECT BillOutNo FROM GoodsOutT")).toString(), xs);
    EXPECT_EQ(value(QStringLiteral("SELECT d.BillNo FROM DetailGet d JOIN GoodsGet v ON "
                                   "v.FundBillNo = d.FundBillNo WHERE v.PayType = '退货冲应收'"))
                  .toString(),
              xs);
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT BackQty FROM DetailGsO WHERE BillNo = ?"), {xs}).toDouble(),
        2);
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT Quantity FROM GoodsStock")).toDouble(), 17);
}

// The source picker by keyboard: Tab from the document list to its lines,
// Space ticks the first line; Ctrl+Tab and Ctrl+Shift+Tab move nothing
// there; the choice is confirmed either from the button (Tab leaves the lines
// for "全选(&A)", the next Tab reaches "确定(&O)", Enter presses it) or with
// Enter in the document list (Shift+Tab back from the lines).
TEST_P(ReturnFormTest, SourcePickerByKeyboardAlone) {
    const QString jh = receipt();
    for (const bool fromButton : {true, false}) {
        SCOPED_TRACE(fromButton ? "确定" : "the list");
        auto* back = open<TFrmBillInT>(forms::TFrmBillInT);
        ASSERT_TRUE(back);
        back->BtAdd->click();
        header(*back, "S01");
        dialogs_.onDialog([fromButton](QDialog* d) {
            auto* picker = dynamic_cast<TFrmFindSourceBill*>(d);
            EXPECT_NE(picker, nullptr);
            if (!picker) return int(QDialog::Rejected);
            const auto key = [picker](int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
                QWidget* on = picker->focusWidget() ? picker->focusWidget() : picker;
                QTest::keyClick(on, Qt::Key(k), mods);
                QApplication::processEvents();
            };
            const auto inLines = [picker] {
                return picker->focusWidget() == picker->DBGrid2 ||
                       picker->DBGrid2->isAncestorOf(picker->focusWidget());
            };
            EXPECT_EQ(picker->focusWidget(), picker->DBGrid1);
            key(Qt::Key_Tab);
            EXPECT_TRUE(inLines()) << "Tab goes on to the lines";
            key(Qt::Key_Space);
            EXPECT_TRUE(picker->AdoqFindDlt->fieldByName(QStringLiteral("IsSelect")).asBoolean())
                << "Space ticks the line";
            for (const Qt::KeyboardModifiers mods : {Qt::KeyboardModifiers(Qt::ControlModifier),
                                                     Qt::ControlModifier | Qt::ShiftModifier}) {
                key(Qt::Key_Tab, mods);
                EXPECT_TRUE(inLines()) << "Ctrl+Tab and Ctrl+Shift+Tab move nothing";
            }
            if (fromButton) {
                key(Qt::Key_Tab);
                EXPECT_EQ(picker->focusWidget(), picker->BtAll) << "Tab leaves the lines";
                key(Qt::Key_Tab);
                EXPECT_EQ(picker->focusWidget(), picker->bt_ok);
            } else {
                key(Qt::Key_Tab, Qt::ShiftModifier);
                EXPECT_EQ(picker->focusWidget(), picker->DBGrid1) << "Shift+Tab leaves the lines";
            }
            EXPECT_TRUE(picker->AdoqFindDlt->fieldByName(QStringLiteral("IsSelect")).asBoolean());
            key(Qt::Key_Return);
            EXPECT_FALSE(picker->isVisible()) << "Enter confirms";
            return picker->result();
        });
        back->BtSource->click();
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        EXPECT_EQ(back->EditSource->text(), jh);
        EXPECT_EQ(back->AdoqBillDlt->recordCount(), 1);
        back->BtClose->click();
        back->BtExit->click();
    }
}

// A work window maximized and restored in the middle of a line keeps the
// keyboard in the line's cell (not on its tool bar's first button).
TEST_P(ReturnFormTest, TheCellKeepsTheKeyboardThroughMaximizeAndRestore) {
    main_->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(main_.get()));
    auto* in = open<TFrmBillIn>(forms::TFrmBillIn);
    ASSERT_TRUE(in);
    in->BtAdd->click();
    header(*in, "S01");
    pickGoods({QStringLiteral("G001")});
    in->LineGrid->SetSelectedIndex(0);
    in->DBGrid1DblClick();
    in->LineGrid->setFocus();
    in->LineGrid->SetSelectedIndex(
        in->LineGrid->ColumnByFieldName(QStringLiteral("Quantity"))->Index());
    QTest::keyClick(in->LineGrid, Qt::Key_5);  // the cell's editor takes the keyboard
    QApplication::processEvents();
    const auto inCell = [in] {
        QWidget* focus = in->window()->focusWidget();
        return focus && (focus == in->LineGrid || in->LineGrid->isAncestorOf(focus));
    };
    ASSERT_TRUE(inCell());
    for (const bool maximized : {true, false}) {
        SCOPED_TRACE(maximized ? "maximized" : "restored");
        if (maximized)
            in->mdiFrame()->showMaximized();
        else
            in->mdiFrame()->showNormal();
        QApplication::processEvents();
        QWidget* focus = in->window()->focusWidget();
        EXPECT_TRUE(inCell()) << (focus ? focus->objectName().toStdString() : "nothing");
        EXPECT_EQ(KeyboardClerk::currentField(in->LineGrid), QStringLiteral("Quantity"));
    }
    in->BtClose->click();
    in->BtExit->click();
}

TEST_P(ReturnFormTest, PurchaseInvoiceFromUninvoicedLines) {
    const QString jh = receipt();
    dm().execute(QStringLiteral("UPDATE DetailGsIn SET BePiaoQty = 4 WHERE GoodsId = 'G001'"));
    auto* inv = open<TFrmBillInpiao>(forms::TFrmBillInpiao);
    ASSERT_TRUE(inv);
    EXPECT_EQ(inv->windowTitle(), QStringLiteral("进货发票"));
    EXPECT_FALSE(inv->EditOperationer->isVisibleTo(inv));
    inv->BtAdd->click();
    header(*inv, "S01");
    // The partner lookup leaves the chosen code in the edit.
    EXPECT_EQ(inv->EditPartner->text(), QStringLiteral("S01"));
    EXPECT_EQ(inv->EditPartner->Hint(), QStringLiteral("S01"));
    pickFirstLine(0);
    inv->BtShort->click();
    db::SqlQuery& l = *inv->AdoqBillDlt;
    ASSERT_EQ(l.recordCount(), 1);
    EXPECT_DOUBLE_EQ(l.fieldByName("Quantity").asFloat(), 6);  // what is still to invoice
    EXPECT_EQ(l.fieldByName("InBillNo").asString(), jh);
    // With a discount the tax is the one in the discounted amount, as on the receipt.
    type(l, "Price", QStringLiteral("10"));
    type(l, "TaxRate", QStringLiteral("0.17"));
    type(l, "Rebate", QStringLiteral("0.5"));
    EXPECT_NEAR(l.fieldByName("TaxSums").asFloat(), l.fieldByName("Sums").asFloat() * 0.17 / 1.17,
                0.006);
    EXPECT_GT(l.fieldByName("TaxSums").asFloat(), 0);
    // A typed amount keeps the price.
    const double price = l.fieldByName("Price").asFloat();
    type(l, "Sums", QStringLiteral("50"));
    EXPECT_DOUBLE_EQ(l.fieldByName("Price").asFloat(), price);
    EXPECT_DOUBLE_EQ(l.fieldByName("Sums").asFloat(), 50);
    // The invoice number takes 30 characters.
    inv->EditOriginal->setFocus();
    QTest::keyClicks(inv->EditOriginal, QStringLiteral("FP-").leftJustified(31, QLatin1Char('9')));
    EXPECT_EQ(inv->EditOriginal->text().size(), 30);
    inv->EditRemark->setText(QStringLiteral("月结"));
    inv->BtSave->click();
    ASSERT_TRUE(inv->EditNo->text().startsWith(QStringLiteral("XP")))
        << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT OriginalNo FROM GoodsInP")).toString(),
              QStringLiteral("FP-").leftJustified(30, QLatin1Char('9')));
    EXPECT_EQ(value(QStringLiteral("SELECT Supplier FROM GoodsInP")).toString(),
              QStringLiteral("S01"));
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT BePiaoQty FROM DetailGsIn WHERE GoodsId = 'G001'")).toDouble(),
        10);
    // A stored invoice shows its remark, so that a change saves it again
    // instead of an empty one; the follow-up is taken back and added again.
    inv->EditRemark->clear();
    inv->ShowBill();
    EXPECT_EQ(inv->EditRemark->text(), QStringLiteral("月结"));
    inv->BtEdit->click();
    ASSERT_EQ(inv->EditState, TMDIBase::Modify);
    inv->BtSave->click();
    EXPECT_EQ(value(QStringLiteral("SELECT Remark FROM GoodsInP")).toString(),
              QStringLiteral("月结"));
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT BePiaoQty FROM DetailGsIn WHERE GoodsId = 'G001'")).toDouble(),
        10);
}

// The balance label follows the partner edit: leaving it shows the partner's
// balance as the accounts give it; the lookup alone does not. A save and a
// document shown leave the figure as it stands; typing over the partner, a
// new document and leaving the entry empty it.
TEST_P(ReturnFormTest, BalanceShowsWhenThePartnerEditIsLeft) {
    receipt();  // 10 x 11.70 + 5 x 23.40 = 234 received, 100 paid: 134 owed
    const auto owed = [&] {
        return QString::number(
            PartnerOwed(dm(), TradeKind::Receipt, QStringLiteral("S01"), QString()), 'f', 2);
    };
    auto* in = open<TFrmBillIn>(forms::TFrmBillIn);
    ASSERT_TRUE(in);
    in->BtAdd->click();
    header(*in, "S01");
    EXPECT_EQ(in->EditNotpay->text(), QString());
    in->EditPartnerExit();
    EXPECT_EQ(in->EditNotpay->text(), QStringLiteral("134.00"));
    EXPECT_EQ(in->LbNotpay->text(), QStringLiteral("供应商欠付"));
    pickGoods({QStringLiteral("G001")});
    in->LineGrid->SetSelectedIndex(0);
    in->DBGrid1DblClick();
    db::SqlQuery& l = *in->AdoqBillDlt;
    type(l, "Quantity", QStringLiteral("2"));  // 23.40
    in->EditPay->setText(QStringLiteral("10"));
    in->EditAccount->setText(QStringLiteral("A01"));
    in->BtSave->click();
    ASSERT_EQ(in->EditState, TMDIBase::Browse);
    EXPECT_EQ(in->EditNotpay->text(), QStringLiteral("134.00")) << "kept by the save";
    in->BtPrior->click();
    EXPECT_EQ(in->EditNotpay->text(), QStringLiteral("134.00")) << "kept by a document shown";

    // Changed after a payment saved elsewhere: leaving the partner edit shows
    // the balance as the accounts give it then (the code typed over is still
    // text until the edit resolves it).
    dm().execute(
        QStringLiteral("INSERT INTO GoodsPay (FundBillNo, Dates, Supplier, PayType, PaySum) VALUES "
                       "('FK261214099', '2026-12-14', 'S01', '应付款', 20)"));
    in->BtNext->click();
    in->BtEdit->click();
    ASSERT_EQ(in->EditState, TMDIBase::Modify);
    EXPECT_EQ(in->EditNotpay->text(), QStringLiteral("134.00"));
    const QString name = in->EditPartner->text();
    in->EditPartner->ShowRow(QString(), QString());
    in->EditPartner->setText(QStringLiteral("S01"));
    in->EditPartnerExit();
    EXPECT_EQ(owed(), QStringLiteral("127.40"));
    EXPECT_EQ(in->EditNotpay->text(), owed());
    in->EditPartner->ShowRow(QStringLiteral("S01"), name);
    in->BtSave->click();
    ASSERT_EQ(in->EditState, TMDIBase::Browse);
    EXPECT_EQ(in->EditNotpay->text(), owed());
    // Typing over the partner empties it; so does leaving the entry.
    in->BtEdit->click();
    in->EditPartnerExit();
    ASSERT_EQ(in->EditNotpay->text(), owed());
    in->EditPartner->setFocus();
    in->EditPartner->selectAll();
    QTest::keyClicks(in->EditPartner, QStringLiteral("S01"));
    EXPECT_EQ(in->EditNotpay->text(), QString()) << "typed over";
    in->EditPartnerExit();
    EXPECT_EQ(in->EditNotpay->text(), owed());
    in->BtClose->click();
    ASSERT_EQ(in->EditState, TMDIBase::Browse);
    EXPECT_EQ(in->EditNotpay->text(), QString()) << "left the entry";

    // An order prepaid beyond what is owed shows the figure as it is, under its caption.
    auto* order = open<TFrmOrderIn>(forms::TFrmOrderIn);
    ASSERT_TRUE(order);
    order->BtAdd->click();
    header(*order, "S01");
    pickGoods({QStringLiteral("G001")});
    order->LineGrid->SetSelectedIndex(0);
    order->DBGrid1DblClick();
    type(*order->AdoqBillDlt, "Quantity", QStringLiteral("1"));
    order->EditPay->setText(QStringLiteral("200"));
    order->EditAccount->setText(QStringLiteral("A01"));
    order->BtSave->click();
    ASSERT_EQ(order->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(order->EditNotpay->text(), QString());
    order->BtEdit->click();
    order->EditPartnerExit();
    EXPECT_EQ(order->EditNotpay->text(), QStringLiteral("-72.60"));
    EXPECT_EQ(order->LbNotpay->text(), QStringLiteral("供应商欠付:"));
}

// The header texts each document stores are kept as the clerk typed them,
// blanks included, and come back so into the edits when the document is shown.
TEST_P(ReturnFormTest, HeaderTextsAreStoredAndShownAsTyped) {
    receipt();  // stock of G001 for the issue and the return
    struct Case {
        const char* form;
        const char* partner;
        QString masterTable;
        QList<QPair<const char*, const char*>> edits;  // edit, column
    };
    const QList<Case> cases = {
        {forms::TFrmBillIn,
         "S01",
         QStringLiteral("GoodsIn"),
         {{"EditOriginal", "OriginalNo"}, {"EditDept", "Department"}}},
        {forms::TFrmBillOut,
         "K01",
         QStringLiteral("GoodsOut"),
         {{"EditOriginal", "OriginalNo"}, {"EditDeliAddr", "DeliAddr"}}},
        {forms::TFrmOrderIn, "S01", QStringLiteral("GoodsInOrder"), {{"EditPlace", "GivePlace"}}},
        {forms::TFrmBillInT, "S01", QStringLiteral("GoodsInT"), {{"EditDept", "Department"}}},
        {forms::TFrmBillInpiao,
         "S01",
         QStringLiteral("GoodsInP"),
         {{"EditOriginal", "OriginalNo"}, {"EditPlace", "PiaoUnit"}, {"EditRemark", "Remark"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        auto* f = open<trade::TTradeBillForm>(c.form);
        ASSERT_TRUE(f);
        f->BtAdd->click();
        header(*f, c.partner);
        putGoods(*f, {QStringLiteral("G001")});
        type(*f->AdoqBillDlt, "Quantity", QStringLiteral("1"));
        QStringList typed;
        for (const auto& [edit, column] : c.edits) {
            auto* e = f->findChild<QLineEdit*>(QString::fromLatin1(edit));
            ASSERT_TRUE(e) << edit;
            typed << QStringLiteral(" %1 X ").arg(QString::fromLatin1(column).left(4));
            e->setText(typed.last());
        }
        f->BtSave->click();
        ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
        const QString no = f->EditNo->text();
        for (int i = 0; i < c.edits.size(); ++i) {
            const auto& [edit, column] = c.edits[i];
            EXPECT_EQ(value(QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = ?")
                                .arg(QString::fromLatin1(column), c.masterTable),
                            {no})
                          .toString(),
                      typed[i])
                << column;
            auto* e = f->findChild<QLineEdit*>(QString::fromLatin1(edit));
            e->clear();
            f->ShowFoundBill(no);
            EXPECT_EQ(e->text(), typed[i]) << edit;
        }
        f->BtExit->click();
    }
}

ERP_ON_BOTH_ENGINES(ReturnFormTest);

}  // namespace
}  // namespace erp::trade_form_test
