// The small dialogs of the purchase receipt and the sales issue: the order-line
// pickers, the payment histories, the reference prices and the stock cost
// prompt, on a small account set on both engines.

#include <QApplication>
#include <QDateEdit>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <optional>

#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/MasterRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/TradeDialogs.h"
#include "trade/uAboutPrice.h"
#include "trade/uFindSourceBill.h"
#include "trade/uInputCostPrice.h"
#include "trade/uPayProc.h"
#include "trade/uSelectOrder.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"

namespace erp::test {
namespace {

using trade::TFrmAboutPrice;
using trade::TFrmFindInBill;
using trade::TFrmFindInPiaoBill;
using trade::TFrmFindOutPiaoBill;
using trade::TFrmGetProc;
using trade::TFrmInputCostPrice;
using trade::TFrmPayProc;
using trade::TFrmSelectInOrder;
using trade::TFrmSelectOrderBase;
using trade::TFrmSelectOutOrder;

// Fixture that gives each test a fresh account set with a few suppliers, a customer, a storage and
// two goods, reached through the global data module. A test stores its documents with dm(), sets
// the input members of a dialog, shows it without a modal loop, and then drives it with clicks and
// key events. Results are read back from the dialog's public members, or from its data sets as
// lines of text. The data module and the runtime settings are process-wide state, so SetUp fills
// them and TearDown has to put them back.
class TradeDialogsTest : public EngineTest {
  protected:
    // The runtime settings, the schema and the data module are in place before the first master
    // row is written, because dm() reaches the database through the data module.
    void SetUp() override {
        EngineTest::SetUp();
        // Returning from the base SetUp does not end this one, so a skipped engine has to be left
        // here before anything global is set.
        if (IsSkipped()) return;
        // The tests' dates are laid out around this day: with 20 March 2024 as the current date
        // the pickers are expected to open on 1 to 20 March. Changing it shifts which seeded
        // documents fall inside the range.
        trade_form_test::SetAdministratorRuntime(QDate(2024, 3, 20));
        createAccountSetSchema();
        // The data module takes over a connection of its own, separate from the fixture's, and
        // keeps it until SetDMData(nullptr).
        SetDMData(std::make_unique<TDMData>(openAnother()));
        // Supplier codes that one typed prefix finds several of; every price
        // of a goods the price list shows.
        test::MasterRows(dm())
            .supplier(QStringLiteral("01"), QStringLiteral("宁波精工"))
            .supplier(QStringLiteral("001"), QStringLiteral("杭州五金"))
            .supplier(QStringLiteral("101"), QStringLiteral("温州标准件"))
            .customer(QStringLiteral("K01"), QStringLiteral("上海机电"))
            .storage(QStringLiteral("S1"), QStringLiteral("一号仓"))
            .rows(QStringLiteral("Goods"),
                  {"Id", "Name", "Unit", "SinglePrice", "SalePrice1", "SalePrice2", "SalePrice3",
                   "SalePrice4", "SalePrice5", "BatchPrice", "LastInPrice", "LastSalePrice"},
                  {{"G1", "螺丝", "个", 12.5, 11, 10.5, 10, 9.5, 9, 8.88, 6.123456789, 10.25},
                   {"G2", "螺母", "个", 0, 0, 0, 0, 0, 0, 0, 0, 0}});
    }
    // Also runs for a skipped test, where SetUp left before the data module was set, hence the
    // check. The data module goes before the base class cleans up, so that its connection is no
    // longer open on the database by then. Resetting Rt() keeps the administrator and the fixed
    // date from reaching the next test.
    void TearDown() override {
        if (HasDMData()) SetDMData(nullptr);
        Rt() = RuntimeSettings{};
        EngineTest::TearDown();
    }
    // Valid only between SetUp and TearDown, while the data module exists.
    db::Connection& dm() { return DMData().ADOConnection1(); }

    // One order line: the quantity ordered, the part of it already received or delivered, and the
    // amount of the whole line. What is still open is quantity less beQuantity, so {"G1", 10, 3,
    // 100} has 7 open.
    struct OrderLine {
        const char* goods;
        double quantity, beQuantity, sums;
    };
    // An order of `kind` ("In" or "Out") with its lines.
    void addOrder(const QString& kind, const QString& no, const QDate& date, const QString& partner,
                  std::initializer_list<OrderLine> lines, const QString& chongNo = {},
                  const QString& givePlace = {}) {
        // The kind becomes part of the table names and picks the partner column; anything other
        // than "In" is taken as a sales order with a Client column.
        const bool in = kind == QLatin1String("In");
        // Table and column names cannot be bound as parameters, so they are put in with arg() and
        // the values are bound. The delivery date is ten days after the order date and the
        // original number is "P-" plus the order number; the picker tests expect both, for example
        // 2024-03-05 with 2024-03-15.
        dm().execute(
            QStringLiteral(
                "INSERT INTO Goods%1Order (BillNo, Dates, %2, GiveDate, GivePlace, OriginalNo, "
                "ChongNo) VALUES (?, ?, ?, ?, ?, ?, ?)")
                .arg(kind, in ? QStringLiteral("Supplier") : QStringLiteral("Client")),
            {no, date, partner, date.addDays(10), givePlace, QStringLiteral("P-") + no, chongNo});
        // Lines are numbered from 1 in the order given, which is the order the pickers are
        // expected to list them in. The price is fixed at 10, so callers pass sums of ten times
        // the quantity.
        int item = 0;
        for (const OrderLine& l : lines)
            dm().execute(
                QStringLiteral(
                    "INSERT INTO Detail%1Order (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, "
                    "BeQuantity, Price, Sums) VALUES (?, ?, ?, 'S1', ?, ?, 10, ?)")
                    .arg(kind),
                {no, ++item, QString::fromLatin1(l.goods), l.quantity, l.beQuantity, l.sums});
    }
    // The purchase orders of the picker tests.
    void addPurchaseOrders() {
        // Each order stands for one rule of the picker, and the expected lists in several tests
        // rest on the whole set. An order added or changed here has to be followed through all of
        // them.
        const QString in = QStringLiteral("In");
        // open line G1 (7 of 10 still to come); G2 fully received
        addOrder(in, QStringLiteral("JD240305001"), QDate(2024, 3, 5), QStringLiteral("01"),
                 {{"G1", 10, 3, 100}, {"G2", 5, 5, 50}});
        // Wholly received, 4 of 4, so it has no open line and must not be listed.
        addOrder(in, QStringLiteral("JD240306001"), QDate(2024, 3, 6), QStringLiteral("01"),
                 {{"G1", 4, 4, 40}});
        // Nothing of it is received, so the reversal number alone keeps it out of the list.
        addOrder(in, QStringLiteral("JD240307001"), QDate(2024, 3, 7), QStringLiteral("01"),
                 {{"G1", 4, 0, 40}}, QStringLiteral("JD240307009"));
        // This supplier code and the next one contain "01" without being equal to it.
        addOrder(in, QStringLiteral("JD240308001"), QDate(2024, 3, 8), QStringLiteral("001"),
                 {{"G1", 2, 0, 20}});
        addOrder(in, QStringLiteral("JD240309001"), QDate(2024, 3, 9), QStringLiteral("101"),
                 {{"G1", 2, 0, 20}});
        // Lies before 1 March, so it appears only after the start date has been moved back.
        addOrder(in, QStringLiteral("JD240228001"), QDate(2024, 2, 28), QStringLiteral("01"),
                 {{"G2", 1, 0, 10}});
        // Dated on the last day of the default range, with two open lines of 2 and 6. G2 is
        // entered before G1, so a list sorted by goods would differ from one in line order.
        addOrder(in, QStringLiteral("JD240320001"), QDate(2024, 3, 20), QStringLiteral("01"),
                 {{"G2", 3, 1, 30}, {"G1", 6, 0, 60}});
    }

    // Uses show() rather than exec(), which would block the test until the dialog closed. Key
    // events and QApplication::focusWidget() depend on the window being active, so it is activated
    // and the pending events are handled before the test goes on.
    static void showDialog(QDialog* d) {
        d->show();
        d->activateWindow();
        QApplication::setActiveWindow(d);
        QApplication::processEvents();
    }
    // Turns a data set into one string per record, with the chosen fields separated by spaces. It
    // uses the display text, so formats count: an amount reads "500.00" and a tick "True" or
    // "False". An empty field still leaves its separator.
    static QStringList rows(db::DataSet& ds, const QStringList& fields) {
        QStringList out;
        // A closed data set gives the same empty list as an open one without records.
        if (!ds.active()) return out;
        // The walk moves the real cursor, and in the pickers the line list follows the cursor of
        // the document list. Going back to the bookmark lets a test read the documents first and
        // then the lines of the one that was current.
        const db::Bookmark here = ds.bookmark();
        for (ds.first(); !ds.eof(); ds.next()) {
            QStringList cells;
            for (const QString& f : fields) cells << ds.fieldByName(f).displayText();
            out << cells.join(QLatin1Char(' '));
        }
        if (!here.isNull()) ds.gotoBookmark(here);
        return out;
    }
};

// ---- reference prices

TEST_P(TradeDialogsTest, ReferencePricesListedAsStoredAndPicked) {
    // The rebate is not worked into the listed price: the dialog is expected to show 6.2, not 6.2
    // × 0.9 = 5.58.
    dm().execute(
        QStringLiteral("INSERT INTO SupplierPrice (GoodsId, Supplier, Price, Rebate) VALUES ('G1', "
                       "'01', 6.2, 0.9)"));
    // another partner's price is not this supplier's
    dm().execute(QStringLiteral(
        "INSERT INTO SupplierPrice (GoodsId, Supplier, Price, Rebate) VALUES ('G1', '001', 5, 1)"));
    // The goods, the mode and the partner are set before the dialog is shown. Mode 2 ends the list
    // with the supplier's last deal price; the next test uses mode 1, which ends it with the
    // customer's.
    TFrmAboutPrice d;
    d.GoodsId = QStringLiteral("G1");
    d.PriceMode = 2;
    d.PartnerId = QStringLiteral("01");
    showDialog(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("选择单价"));
    // The goods' nine prices come first in a fixed order and the partner's row last. The values
    // keep their stored digits, so the last purchase price is not cut to two decimals.
    EXPECT_EQ(
        rows(*d.PriceList, {QStringLiteral("Title"), QStringLiteral("Price")}),
        (QStringList{"零售参考价 12.5", "销售参考价1 11", "销售参考价2 10.5", "销售参考价3 10",
                     "销售参考价4 9.5", "销售参考价5 9", "批发参考价 8.88",
                     "最后一次进价 6.123456789", "最后一次销价 10.25", "供应商上次成交价 6.2"}));

    // Enter in the grid picks the current row, unrounded
    ASSERT_TRUE(d.PriceList->locate(QStringLiteral("Title"), QStringLiteral("最后一次进价")));
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(d.Price, 6.123456789);

    // the partner's row, by the OK button
    showDialog(&d);
    // The same dialog is used again, so Price still holds 6.123456789 from the first pick and must
    // be replaced by 6.2.
    d.PriceList->last();
    d.BtOk->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(d.Price, 6.2);
}

// Covers two deviations from the full list: a partner without a stored price still gets a row,
// showing -1, and the last purchase price is missing for a user without the cost price right.
TEST_P(TradeDialogsTest, NoLastDealPriceIsMinusOneAndCostRowFollowsTheRight) {
    // The customer has no ClientPrice row; the user may not see cost prices.
    dm().execute(
        QStringLiteral(
            "INSERT INTO UserModule (UseCode, ModuleId, RRun) VALUES (?, 'SysCostPrice', ?)"),
        {Rt().UseCode, QStringLiteral("ㄨ")});
    TFrmAboutPrice d;
    d.GoodsId = QStringLiteral("G1");
    d.PriceMode = 1;
    d.PartnerId = QStringLiteral("K01");
    d.Price = 3;
    showDialog(&d);
    const QStringList shown =
        rows(*d.PriceList, {QStringLiteral("Title"), QStringLiteral("Price")});
    // Ten rows in the full list less the last purchase price. That row stood at index 7, so the
    // last sale price moves up from 8 to 7 and the partner's row from 9 to 8.
    EXPECT_EQ(shown.size(), 9);
    EXPECT_FALSE(shown.join(QLatin1Char('|')).contains(QStringLiteral("最后一次进价")));
    EXPECT_EQ(shown.value(7), QStringLiteral("最后一次销价 10.25"));
    EXPECT_EQ(shown.value(8), QStringLiteral("客户上次成交价 -1"));

    // the row is picked like any other: -1 goes back to the line
    d.PriceList->last();
    QTest::keyClick(d.DBGrid1, Qt::Key_Return);
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_DOUBLE_EQ(d.Price, -1);
    // cancelled, it answers nothing
    d.Price = 3;
    // Price is set back to 3 first, because the pick before left -1 in it; after a cancel the
    // caller's value must still be there.
    showDialog(&d);
    d.BtClose->click();
    EXPECT_EQ(d.result(), QDialog::Rejected);
    EXPECT_DOUBLE_EQ(d.Price, 3);
}

// ---- stock cost prompt

TEST_P(TradeDialogsTest, CostPromptAcceptsOnlyAPriceOfZeroOrMore) {
    // A typed text, whether Enter accepts it, and the price then handed back. The price is not
    // looked at for a refused text, where CostPrice must keep its earlier value.
    struct Case {
        const char* typed;
        bool closes;
        double price;
    };
    for (const Case& c : {Case{"-0.01", false, 0}, Case{"", false, 0}, Case{"0", true, 0},
                          Case{"12.345678", true, 12.345678}}) {
        SCOPED_TRACE(c.typed);
        TFrmInputCostPrice d;
        d.EditGoods->setText(QStringLiteral("G1/螺丝"));
        d.EditStorage->setText(QStringLiteral("S1/一号仓"));
        // A negative start value can never be an accepted price, so it shows whether a refused
        // entry has written to CostPrice.
        d.CostPrice = -7;
        showDialog(&d);
        EXPECT_EQ(d.windowTitle(), QStringLiteral("输入库存成本价"));
        // Filling and clearing the edit makes the empty case a field that was emptied, and lets
        // the other texts be typed into an empty field.
        d.EditPrice->setText(QStringLiteral("12.5"));
        d.EditPrice->clear();
        QTest::keyClicks(d.EditPrice, QString::fromLatin1(c.typed));
        QTest::keyClick(d.EditPrice, Qt::Key_Return);
        // A refused text leaves the prompt open and unconfirmed; 0 is accepted, so the limit
        // itself belongs to the allowed range.
        EXPECT_EQ(d.isVisible(), !c.closes);
        EXPECT_EQ(d.Confirmed, c.closes);
        EXPECT_DOUBLE_EQ(d.CostPrice, c.closes ? c.price : -7);
        if (!c.closes) {
            // closing it any other way is no answer
            QTest::keyClick(d.EditPrice, Qt::Key_Escape);
            EXPECT_FALSE(d.isVisible());
            EXPECT_FALSE(d.Confirmed);
        }
    }
    // a prompt shown again starts unconfirmed
    TFrmInputCostPrice d;
    // Confirmed is cleared on showing. Otherwise a prompt that was confirmed once and cancelled
    // the second time would still report the first answer.
    showDialog(&d);
    QTest::keyClicks(d.EditPrice, QStringLiteral("5"));
    d.BtOk->click();
    ASSERT_TRUE(d.Confirmed);
    showDialog(&d);
    EXPECT_FALSE(d.Confirmed);
}

// ---- payment histories

TEST_P(TradeDialogsTest, PaymentHistoryOfReceiptAndIssue) {
    // The table names, the partner column and the caption by which the two histories differ, so
    // that one body tests both. The function returns a new dialog that the caller owns.
    struct Kind {
        const char* master;
        const char* partnerColumn;
        const char* partner;
        const char* docs;
        const char* lines;
        const char* caption;
        std::function<trade::TFrmPayProcBase*()> make;
    };
    const Kind kinds[] = {
        {"GoodsIn", "Supplier", "01", "GoodsPay", "DetailPay", "付款过程",
         [] { return new TFrmPayProc; }},
        {"GoodsOut", "Client", "K01", "GoodsGet", "DetailGet", "收款过程",
         [] { return new TFrmGetProc; }},
    };
    for (const Kind& k : kinds) {
        SCOPED_TRACE(k.master);
        const QString master = QString::fromLatin1(k.master);
        // Document and payment numbers get their own prefixes per kind, since both passes of the
        // loop write to the same database.
        const QString prefix =
            master == QLatin1String("GoodsIn") ? QStringLiteral("JH") : QStringLiteral("XS");
        const QString money =
            master == QLatin1String("GoodsIn") ? QStringLiteral("FK") : QStringLiteral("SK");
        const QString paid = prefix + QStringLiteral("240320001");
        const QString unpaid = prefix + QStringLiteral("240320002");
        const QString other = prefix + QStringLiteral("240320003");
        // The first document totals 1170 with 20 deducted, leaving 1150 to pay. The second never
        // gets a payment, and the third exists only to receive one that must not be counted for
        // the first.
        for (const auto& [no, total, dec] :
             {std::tuple{paid, 1170.0, 20.0}, std::tuple{unpaid, 300.0, 0.0},
              std::tuple{other, 50.0, 0.0}})
            dm().execute(
                QStringLiteral(
                    "INSERT INTO %1 (BillNo, Dates, %2, TotalSum, DecSum) VALUES (?, ?, ?, ?, ?)")
                    .arg(master, QString::fromLatin1(k.partnerColumn)),
                {no, QDate(2024, 3, 20), QString::fromLatin1(k.partner), total, dec});
        // its own immediate payment, a later one, and one of another document
        struct Pay {
            QString fund;
            QDate date;
            const char* account;
            QString bill;
            double sum;
        };
        // The later payment is stored first, so the expected order by date cannot come from the
        // order of insertion.
        for (const Pay& p : {Pay{money + "240322001", QDate(2024, 3, 22), "A02", paid, 300},
                             Pay{money + "240320001", QDate(2024, 3, 20), "A01", paid, 500},
                             Pay{money + "240320002", QDate(2024, 3, 20), "A01", other, 50}}) {
            dm().execute(
                QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PaySum, AccountNo) VALUES "
                               "(?, ?, ?, ?, ?)")
                    .arg(QString::fromLatin1(k.docs), QString::fromLatin1(k.partnerColumn)),
                {p.fund, p.date, QString::fromLatin1(k.partner), p.sum,
                 QString::fromLatin1(p.account)});
            dm().execute(
                QStringLiteral(
                    "INSERT INTO %1 (FundBillNo, BillNo, ThisPay, Settle) VALUES (?, ?, ?, 0)")
                    .arg(QString::fromLatin1(k.lines)),
                {p.fund, p.bill, p.sum});
        }

        std::unique_ptr<trade::TFrmPayProcBase> d(k.make());
        d->BillNo = paid;
        showDialog(d.get());
        EXPECT_EQ(d->windowTitle(), QString::fromUtf8(k.caption));
        EXPECT_EQ(d->EditNo->text(), paid);
        // The name is looked up in Client for both kinds, the supplier's as well.
        EXPECT_EQ(d->EditClient->text(),
                  dm().scalar(QStringLiteral("SELECT Name FROM Client WHERE Id = ?"),
                              {QString::fromLatin1(k.partner)})
                      .toString());
        // 1170 less the deduction of 20 gives 1150; the payments 500 and 300 make 800, and 350
        // stays open. Counting the other document's 50 would show 850 and 300.
        EXPECT_EQ(d->EditTotal->text(), QStringLiteral("1150.00"));
        EXPECT_EQ(d->EditBePay->text(), QStringLiteral("800.00"));
        EXPECT_EQ(d->EditNotPay->text(), QStringLiteral("350.00"));
        EXPECT_EQ(rows(*d->AdoqPay, {"Dates", "FundBillNo", "AccountNo", "ThisPay"}),
                  (QStringList{"2024-03-20 " + money + "240320001 A01 500.00",
                               "2024-03-22 " + money + "240322001 A02 300.00"}));
        d->BtCancel->click();
        EXPECT_FALSE(d->isVisible());

        // shown again on a document without payment
        d->BillNo = unpaid;
        // The dialog is reused, so the figures and the list of the first document have to be
        // replaced on showing. Here 300 is owed, nothing is paid and the list is empty.
        showDialog(d.get());
        EXPECT_EQ(d->EditTotal->text(), QStringLiteral("300.00"));
        EXPECT_EQ(d->EditBePay->text(), QStringLiteral("0.00"));
        EXPECT_EQ(d->EditNotPay->text(), QStringLiteral("300.00"));
        EXPECT_TRUE(d->AdoqPay->isEmpty());
        d->close();
    }
}

// ---- order-line pickers

TEST_P(TradeDialogsTest, PurchaseOrderPickerListsOpenOrdersOfTheCodesContainingTheSupplier) {
    // Runs through the picker's search rules on the seeded orders: first the opening list, then
    // the lines under the cursor, then an earlier start date, and last an empty supplier code.
    addPurchaseOrders();
    TFrmSelectInOrder d;
    d.PartnerId = QStringLiteral("01");
    showDialog(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("选择进货订单"));
    EXPECT_EQ(d.Date1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(d.Date2->date(), QDate(2024, 3, 20));
    // "001" and "101" contain "01" and are listed too; fully received and
    // red-reversed orders are left out; a partly received order counts its open
    // lines only; both ends of the range are included
    const QStringList orderFields{"Billno", "Dates", "Sums", "GiveDate", "OriginalNo"};
    // The amount adds up open lines at their full value. JD240305001 counts 100 for G1, not 70 for
    // the 7 still to come, and leaves out the 50 of the finished G2; JD240320001 gives 30 + 60 =
    // 90.
    EXPECT_EQ(rows(*d.ADOqFind, orderFields),
              (QStringList{"JD240305001 2024-03-05 100 2024-03-15 P-JD240305001",
                           "JD240308001 2024-03-08 20 2024-03-18 P-JD240308001",
                           "JD240309001 2024-03-09 20 2024-03-19 P-JD240309001",
                           "JD240320001 2024-03-20 90 2024-03-30 P-JD240320001"}));
    // the lines of the first order: only the open one, with what is still to come
    const QStringList lineFields{"IsSelect",    "GoodsId",  "GoodsName", "Unit",  "StorageNo",
                                 "StorageName", "Quantity", "NotQty",    "Price", "Sums"};
    // NotQty is 10 ordered less 3 received, while Quantity and Sums remain those of the whole
    // line.
    EXPECT_EQ(rows(*d.AdoqFindDlt, lineFields),
              QStringList{"False G1 螺丝 个 S1 一号仓 10 7 10 100"});
    // the lines follow the order; ticks on another order's lines are lost
    d.AdoqFindDlt->edit();
    d.AdoqFindDlt->fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
    d.AdoqFindDlt->post();
    // Moving to the last order loads its lines, with 3 - 1 = 2 and 6 - 0 = 6 still open. Going
    // back to the first loads its lines anew, and the tick set above is gone.
    d.ADOqFind->last();
    EXPECT_EQ(rows(*d.AdoqFindDlt, lineFields),
              (QStringList{"False G2 螺母 个 S1 一号仓 3 2 10 30",
                           "False G1 螺丝 个 S1 一号仓 6 6 10 60"}));
    d.ADOqFind->first();
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"IsSelect"}), QStringList{"False"});

    // "查询" with an earlier start date
    d.Date1->setDate(QDate(2024, 2, 1));
    d.bt_find->click();
    EXPECT_EQ(
        rows(*d.ADOqFind, {"Billno"}),
        (QStringList{"JD240228001", "JD240305001", "JD240308001", "JD240309001", "JD240320001"}));
    // without a supplier code every order that has a supplier is found
    d.PartnerId.clear();
    d.bt_find->click();
    EXPECT_EQ(
        rows(*d.ADOqFind, {"Billno"}),
        (QStringList{"JD240228001", "JD240305001", "JD240308001", "JD240309001", "JD240320001"}));
}

// Checks what a caller finds after OK: the order number, and the line data set still holding the
// ticks and the quantities typed over the open ones.
TEST_P(TradeDialogsTest, PurchaseOrderPickerHandsBackTickedLinesWithTypedQuantities) {
    addPurchaseOrders();
    TFrmSelectInOrder d;
    d.PartnerId = QStringLiteral("01");
    showDialog(&d);
    // The order with two open lines, so that one quantity can be lowered and the other raised.
    ASSERT_TRUE(d.ADOqFind->locate(QStringLiteral("Billno"), QStringLiteral("JD240320001")));
    d.BtAll->click();
    // lower the first line's open quantity in the grid, raise the second's
    // above what is outstanding; the value still in the editor counts
    d.AdoqFindDlt->first();
    d.DBGrid2->setFocus();
    // Column 7 holds the open quantity; the typed values are expected back in NotQty.
    d.DBGrid2->SetSelectedIndex(7);
    // F2 opens a cell editor that takes the focus, so the following keys go to the focus widget
    // rather than to the grid. Ctrl+A selects the old value, so the typed text replaces it.
    QTest::keyClick(d.DBGrid2, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("1.5"));
    // Down stores 1.5 and moves to the second line in the same column, where the editor has to be
    // opened again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("9"));
    // The 9 has not been confirmed with a key, and click() does not move the focus out of the
    // editor. The dialog itself has to take the value over before it closes.
    d.bt_ok->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.OrderNo, QStringLiteral("JD240320001"));
    // The 9 is kept although only 6 are outstanding, so a caller cannot count on NotQty staying
    // within the order.
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"IsSelect", "GoodsId", "NotQty"}),
              (QStringList{"True G2 1.5", "True G1 9"}));
    // nothing of it reached the database
    EXPECT_EQ(
        dm().scalar(QStringLiteral("SELECT SUM(BeQuantity) FROM DetailInOrder WHERE BillNo = ?"),
                    {QStringLiteral("JD240320001")})
            .toDouble(),
        1.0);
}

// The three ways differ in their result and in OrderNo, which stays empty unless the choice was
// accepted.
TEST_P(TradeDialogsTest, OrderPickerClosingWays) {
    addPurchaseOrders();
    enum Way { Cancel, EscInGrid, EnterInGrid };
    for (Way way : {Cancel, EscInGrid, EnterInGrid}) {
        SCOPED_TRACE(int(way));
        TFrmSelectInOrder d;
        d.PartnerId = QStringLiteral("01");
        showDialog(&d);
        d.DBGrid1->setFocus();
        // Moves from JD240305001 to JD240308001, so the number handed back is shown to be the row
        // under the cursor and not the one the dialog opened on.
        QTest::keyClick(d.DBGrid1, Qt::Key_Down);
        EXPECT_EQ(d.ADOqFind->fieldByName(QStringLiteral("Billno")).asString(),
                  QStringLiteral("JD240308001"));
        if (way == Cancel) d.bt_cancel->click();
        if (way == EscInGrid) QTest::keyClick(d.DBGrid1, Qt::Key_Escape);
        if (way == EnterInGrid) QTest::keyClick(d.DBGrid1, Qt::Key_Return);
        EXPECT_FALSE(d.isVisible());
        EXPECT_EQ(d.result(), way == EnterInGrid ? QDialog::Accepted : QDialog::Rejected);
        EXPECT_EQ(d.OrderNo, way == EnterInGrid ? QStringLiteral("JD240308001") : QString());
    }
}

TEST_P(TradeDialogsTest, SalesOrderPickerCarriesTheDeliveryPlace) {
    const QString out = QStringLiteral("Out");
    // G1 has 8 - 2 = 6 open and G2 is fully delivered, so the order lists 80 rather than 100 and
    // offers a single line.
    addOrder(out, QStringLiteral("XD240310001"), QDate(2024, 3, 10), QStringLiteral("K01"),
             {{"G1", 8, 2, 80}, {"G2", 2, 2, 20}}, {}, QStringLiteral("杭州市文一路"));
    addOrder(out, QStringLiteral("XD240311001"), QDate(2024, 3, 11), QStringLiteral("K011"),
             {{"G1", 1, 0, 10}});
    TFrmSelectOutOrder d;
    d.PartnerId = QStringLiteral("K01");
    showDialog(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("选择销售订单"));
    // The two sides share their grids' field names, but the caption of the open quantity is worded
    // for sales here.
    EXPECT_EQ(d.DBGrid2->ColumnByFieldName(QStringLiteral("NotQty"))->Title()->GetCaption(),
              QStringLiteral("未销数量"));
    EXPECT_EQ(d.DBGrid1->ColumnByFieldName(QStringLiteral("Billno"))->Title()->GetCaption(),
              QStringLiteral("单号"));
    // K011 contains K01: its order is listed too
    EXPECT_EQ(rows(*d.ADOqFind, {"Billno", "Sums", "GivePlace"}),
              (QStringList{"XD240310001 80 杭州市文一路", "XD240311001 10 "}));
    d.ADOqFind->first();
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"GoodsId", "NotQty"}), QStringList{"G1 6"});
    d.BtAll->click();
    d.bt_ok->click();
    EXPECT_EQ(d.OrderNo, QStringLiteral("XD240310001"));
    // The delivery place has no output member in this test; it is read from the order list, whose
    // cursor still stands on the chosen order after the dialog has closed.
    EXPECT_EQ(d.ADOqFind->fieldByName(QStringLiteral("GivePlace")).asString(),
              QStringLiteral("杭州市文一路"));
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"IsSelect"}), QStringList{"True"});
}

// The receipts picker of a purchase return opens on the preset supplier's
// receipts only; "查询" then also takes the codes that contain the text, and
// with the supplier edit emptied every supplier's receipts. The line grid
// below takes changes; its buttons stand below the lists.
TEST_P(TradeDialogsTest, SourcePickerOpensOnThePresetSupplierOnly) {
    // A supplier whose code does not contain "01", needed to tell a search by the typed text from
    // one by the preset code.
    test::MasterRows(dm()).supplier(QStringLiteral("02"), QStringLiteral("苏州电器"));
    for (const auto& [no, supplier] :
         {std::pair{"JH240305001", "01"}, std::pair{"JH240306001", "001"},
          std::pair{"JH240307001", "02"}}) {
        dm().execute(QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Supplier, TotalSum) "
                                    "VALUES (?, '2024-03-05', ?, 10)"),
                     {QString::fromLatin1(no), QString::fromLatin1(supplier)});
        dm().execute(
            QStringLiteral("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo, "
                           "Quantity, Price, Sums) VALUES (?, 1, 'G1', 'S1', 1, 10, 10)"),
            {QString::fromLatin1(no)});
    }
    TFrmFindInBill d;
    // The name is deliberately the code text. On opening, the preset code matches exactly and
    // finds one receipt; on "查询" the edit's "01" also matches supplier 001.
    d.PartyId = QStringLiteral("01");
    d.PartyName = QStringLiteral("01");
    showDialog(&d);
    EXPECT_EQ(rows(*d.ADOqFind, {"BillNo"}), QStringList{"JH240305001"});
    d.bt_find->click();
    EXPECT_EQ(rows(*d.ADOqFind, {"BillNo"}), (QStringList{"JH240306001", "JH240305001"}));

    // The preset supplier typed over: its code no longer counts.
    d.EditObj->setFocus();
    // Ctrl+A makes the typed text replace the preset one. If the preset code still counted, the
    // receipt of supplier 02 would not be found.
    QTest::keyClick(d.EditObj, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(d.EditObj, QStringLiteral("02"));
    d.bt_find->click();
    EXPECT_EQ(rows(*d.ADOqFind, {"BillNo"}), QStringList{"JH240307001"});

    // The supplier emptied by keyboard: "查询" lists every supplier's receipts.
    d.EditObj->setFocus();
    QTest::keyClick(d.EditObj, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(d.EditObj, Qt::Key_Backspace);
    d.bt_find->setFocus();
    QTest::keyClick(d.bt_find, Qt::Key_Space);
    EXPECT_EQ(rows(*d.ADOqFind, {"BillNo"}),
              (QStringList{"JH240307001", "JH240306001", "JH240305001"}));

    // A line's name typed over in the lower grid goes back with the ticked line.
    ASSERT_TRUE(d.ADOqFind->locate(QStringLiteral("BillNo"), QStringLiteral("JH240305001")));
    d.DBGrid2->setFocus();
    // Column 2 is the goods name; the text typed there is expected back in GoodsName.
    d.DBGrid2->SetSelectedIndex(2);
    QTest::keyClick(d.DBGrid2, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("M6x20"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    d.BtAll->click();
    // Widget positions are relative to their parents, so the grid's lower edge and the buttons'
    // upper edges are both mapped to the dialog before they are compared.
    const int gridBottom = d.DBGrid2->mapTo(&d, QPoint(0, d.DBGrid2->height())).y();
    for (QPushButton* b : {d.BtAll, d.bt_ok, d.bt_cancel})
        EXPECT_GE(b->mapTo(&d, QPoint(0, 0)).y(), gridBottom) << b->objectName().toStdString();
    d.bt_ok->click();
    EXPECT_EQ(d.ChosenBillNo, QStringLiteral("JH240305001"));
    // The supplier edit was emptied before, so this code comes with the chosen receipt and not
    // from the search condition.
    EXPECT_EQ(d.PartyId, QStringLiteral("01"));
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"IsSelect", "GoodsId", "GoodsName"}),
              QStringList{"True G1 M6x20"});
}

// The un-invoiced line picker of a purchase invoice: receipts of the
// business month with a line whose quantity differs from what was invoiced
// (none counting as 0), each such line with what is still to invoice; ticks
// live only while the receipt stays under the cursor; a goods condition picks
// receipts but leaves their line lists whole.
TEST_P(TradeDialogsTest, UninvoicedPickerOffersWhatIsStillToInvoice) {
    // One receipt line with the quantity already invoiced. An empty optional leaves the column out
    // of the insert, which gives a line that was never invoiced.
    struct Line {
        const char* no;
        const char* date;
        const char* supplier;
        const char* goods;
        double quantity;
        std::optional<double> invoiced;
    };
    for (const Line& l :
         std::initializer_list<Line>{{"JH240305001", "2024-03-05", "01", "G1", 10, 10},
                                     {"JH240305001", "2024-03-05", "01", "G2", 10, 4},
                                     {"JH240306001", "2024-03-06", "01", "G1", 10, std::nullopt},
                                     {"JH240306001", "2024-03-06", "01", "G2", 10, 12},
                                     {"JH240307001", "2024-03-07", "01", "G1", 5, 5},
                                     {"JH240308001", "2024-03-08", "001", "G2", 3, std::nullopt},
                                     {"JH240228001", "2024-02-28", "01", "G1", 1, std::nullopt}}) {
        const QString no = QString::fromLatin1(l.no);
        // Lines of one receipt follow each other in the table above, and the receipt itself may be
        // inserted only once.
        if (dm().scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE BillNo = ?"), {no})
                .toInt() == 0)
            dm().execute(QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Supplier, TotalSum, "
                                        "OriginalNo) VALUES (?, ?, ?, 100, ?)"),
                         {no, QString::fromLatin1(l.date), QString::fromLatin1(l.supplier),
                          QStringLiteral("P-") + no});
        // The optional column, its placeholder and its value are added under the same condition,
        // so the number of bound values always fits the statement. The line number is the digit of
        // the goods code: "G2" becomes 2.
        dm().execute(
            QStringLiteral("INSERT INTO DetailGsIn (BillNo, ItemIndex, GoodsId, StorageNo, "
                           "Quantity, Price, Sums%1) VALUES (?, ?, ?, 'S1', ?, 10, ?%2)")
                .arg(l.invoiced ? QStringLiteral(", BePiaoQty") : QString(),
                     l.invoiced ? QStringLiteral(", ?") : QString()),
            QVariantList{no, QString::fromLatin1(l.goods).mid(1).toInt(),
                         QString::fromLatin1(l.goods), l.quantity, l.quantity * 10} +
                (l.invoiced ? QVariantList{*l.invoiced} : QVariantList{}));
    }
    TFrmFindInPiaoBill d;
    d.PartyId = QStringLiteral("01");
    d.PartyName = QStringLiteral("宁波精工");
    showDialog(&d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("单据查询"));
    EXPECT_EQ(d.LbObj->text(), QStringLiteral("供应商"));
    EXPECT_EQ(d.EditObj->text(), QStringLiteral("宁波精工"));
    EXPECT_EQ(d.Date1->date(), QDate(2024, 3, 1));
    EXPECT_EQ(d.Date2->date(), QDate(2024, 3, 20));
    EXPECT_EQ(d.DBGrid1->ColumnByFieldName(QStringLiteral("SupplierName"))->Title()->GetCaption(),
              QStringLiteral("供应商"));
    // JH240307001 is fully invoiced, JH240308001 belongs to another supplier and JH240228001 lies
    // before the month, so two receipts are left, the newer first.
    EXPECT_EQ(rows(*d.ADOqFind, {"BillNo"}), (QStringList{"JH240306001", "JH240305001"}));
    d.ADOqFind->first();
    // A line counts as open when the two quantities differ in either direction: 10 with nothing
    // invoiced gives 10, and 10 with 12 invoiced gives -2.
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"GoodsId", "NotQty"}), (QStringList{"G1 10", "G2 -2"}));

    // Ticks of one receipt are gone after a visit to another.
    d.ADOqFind->last();
    // The G1 line of this receipt is invoiced in full, 10 of 10, so only G2 is offered, with 10 -
    // 4 = 6.
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"GoodsId", "NotQty"}), QStringList{"G2 6"});
    d.BtAll->click();
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"IsSelect"}), QStringList{"True"});
    d.ADOqFind->first();
    d.ADOqFind->last();
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"IsSelect"}), QStringList{"False"});

    // G1 still to invoice: the one receipt, with all its open lines.
    d.EditGoods->setText(QStringLiteral("G1"));
    d.bt_find->click();
    // JH240305001 also has a G1 line, but nothing of it is left to invoice, so it does not meet
    // the goods condition.
    EXPECT_EQ(rows(*d.ADOqFind, {"BillNo"}), QStringList{"JH240306001"});
    EXPECT_EQ(rows(*d.AdoqFindDlt, {"GoodsId"}), (QStringList{"G1", "G2"}));
    // No partner, no goods: every supplier's receipts of the month.
    d.EditObj->clear();
    d.EditGoods->clear();
    d.bt_find->click();
    EXPECT_EQ(rows(*d.ADOqFind, {"BillNo"}),
              (QStringList{"JH240308001", "JH240306001", "JH240305001"}));
    ASSERT_TRUE(d.ADOqFind->locate(QStringLiteral("BillNo"), QStringLiteral("JH240308001")));
    // No line is ticked, yet OK accepts and hands back the receipt under the cursor.
    d.bt_ok->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.ChosenBillNo, QStringLiteral("JH240308001"));
    // Both members were preset to supplier 01 and are now replaced by the chosen receipt's
    // supplier.
    EXPECT_EQ(d.PartyId, QStringLiteral("001"));
    EXPECT_EQ(d.PartyName, QStringLiteral("杭州五金"));

    // The sales picker on no issues: confirming yields nothing.
    TFrmFindOutPiaoBill s;
    showDialog(&s);
    EXPECT_EQ(s.LbObj->text(), QStringLiteral("客户"));
    EXPECT_EQ(s.DBGrid1->ColumnByFieldName(QStringLiteral("ClientName"))->Title()->GetCaption(),
              QStringLiteral("客户"));
    s.bt_ok->click();
    // OK accepts even on an empty list, so a caller has to look at ChosenBillNo as well as at the
    // result.
    EXPECT_EQ(s.result(), QDialog::Accepted);
    EXPECT_TRUE(s.ChosenBillNo.isEmpty());
    EXPECT_TRUE(s.PartyId.isEmpty());
    // Esc in a condition, a button or either list closes it without a choice.
    for (QWidget* w :
         std::initializer_list<QWidget*>{s.EditGoods, s.bt_find, s.DBGrid1, s.DBGrid2}) {
        // The same dialog is shown again for each control, because the Esc before it closed it.
        showDialog(&s);
        w->setFocus();
        QTest::keyClick(w, Qt::Key_Escape);
        EXPECT_FALSE(s.isVisible()) << w->objectName().toStdString();
        EXPECT_EQ(s.result(), QDialog::Rejected) << w->objectName().toStdString();
        EXPECT_TRUE(s.ChosenBillNo.isEmpty());
    }
}

// Esc closes each dialog from the controls wired to its key handling and
// leaves it open elsewhere: the order pickers from their dates and
// order list; the return's source pickers from the conditions, the buttons
// and the document list, not from the lines; the payment history from its
// figures; the cost prompt from the price; the reference prices from nowhere.
TEST_P(TradeDialogsTest, EscClosesEachDialogFromTheControlsWiredToIt) {
    // Gives the order picker documents and open lines to show in its two grids.
    addPurchaseOrders();
    const auto inOrder = [] {
        auto* d = new TFrmSelectInOrder;
        d->PartnerId = QStringLiteral("01");
        return d;
    };
    const auto inBill = [] { return new TFrmFindInBill; };
    const auto payProc = [] {
        auto* d = new TFrmPayProc;
        d->BillNo = QStringLiteral("JH240320001");
        return d;
    };
    const auto aboutPrice = [] {
        auto* d = new TFrmAboutPrice;
        d->GoodsId = QStringLiteral("G1");
        d->PriceMode = 2;
        return d;
    };
    const auto costPrompt = [] { return new TFrmInputCostPrice; };
    // Pairs a dialog with the name of one of its controls and tells whether Esc pressed there
    // closes it. The function makes a new dialog for each row, so no case depends on the one
    // before.
    const struct {
        std::function<TFrmBaseD*()> make;
        const char* control;
        bool closes;
    } cases[] = {
        {inOrder, "Date1", true},       {inOrder, "DBGrid1", true},
        {inOrder, "DBGrid2", false},    {inOrder, "bt_find", false},
        {inOrder, "bt_ok", false},      {inBill, "ed_billno", true},
        {inBill, "Date2", true},        {inBill, "bt_find", true},
        {inBill, "BtAll", true},        {inBill, "bt_ok", true},
        {inBill, "DBGrid1", true},      {inBill, "DBGrid2", false},
        {payProc, "EditTotal", true},   {payProc, "DBgrid", false},
        {payProc, "BtCancel", false},   {costPrompt, "EditPrice", true},
        {costPrompt, "BtOk", false},    {aboutPrice, "DBGrid1", false},
        {aboutPrice, "BtClose", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TFrmBaseD> d(c.make());
        SCOPED_TRACE(d->objectName().toStdString() + " " + c.control);
        EXPECT_EQ(EscClosesFrom(*d, c.control), c.closes);
        // Where Esc closes the dialog it has to count as a cancel, not as a confirmation.
        if (c.closes) {
            EXPECT_EQ(d->result(), QDialog::Rejected);
        }
    }
}

// After registration each dialog must be obtainable from its name constant alone, as an object of
// the class with that name.
TEST_P(TradeDialogsTest, DialogsOpenByClassName) {
    trade::RegisterTradeDialogs();
    for (const char* name :
         {forms::TFrmSelectInOrder, forms::TFrmSelectOutOrder, forms::TFrmPayProc,
          forms::TFrmGetProc, forms::TFrmAboutPrice, forms::TFrmInputCostPrice}) {
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(name)));
        ASSERT_TRUE(form) << name;
        // Qt's className() includes the namespace, so only the end of it is compared with the
        // registered name.
        EXPECT_TRUE(QString::fromLatin1(form->metaObject()->className())
                        .endsWith(QString::fromLatin1(name)));
    }
    // The registrations are global and would otherwise stay for the tests that follow in the same
    // process.
    ClearMenuRegistrations();
}

}  // namespace

// The cases above are parameterized by engine and run only through this instantiation.
ERP_ON_BOTH_ENGINES(TradeDialogsTest);

}  // namespace erp::test
