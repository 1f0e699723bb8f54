// Every purchase and sales document (receipts, issues, orders, quotations,
// returns, invoices) entered by keyboard alone, with the
// lookups the master-data part installs: the header typed field by field with
// Enter, goods codes typed into the lines with Enter through every editable
// cell to a new line, a lookup closed with Esc and one picked with Enter to
// its list and Enter there, the sequence that once crashed the window (a
// cancelled lookup, the lookup's confirm with nothing ticked, a known code
// typed over), the save with Alt+S and the document browsed back.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QSet>
#include <QSqlQuery>
#include <QToolButton>
#include <functional>
#include <tuple>

#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "master/MasterForms.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/OrderBillForm.h"
#include "trade/ReturnBillForm.h"
#include "trade/TradeBillForm.h"
#include "trade/TradeForms.h"
#include "trade/uFindGoodsC.h"
#include "trade/uFindSourceBill.h"
#include "trade/uSelectOrder.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade_form_test {
namespace {

using test::KeyboardClerk;

struct DocByKeys {
    const char* form;  // class registered by the trade part
    QList<test::HeaderEntry> header;
    // A return set off against the document this form saved before (its
    // number typed as the source), the kind chosen with the arrow keys.
    const char* setOffAgainst = nullptr;
};

// From the header's last typed field, Enter up to the settlement kind, the
// arrow key to the set-off (the refund account goes), Enter to the source,
// its number and Enter into the lines, which keep Ctrl+Shift+Tab: the
// cursor stays on the first goods cell.
void ChooseSetOffByKeyboard(trade::TReturnBillForm& f, const KeyboardClerk& clerk,
                            const QString& source) {
    for (int i = 0; i < 12 && clerk.focus() != f.Radio1; ++i) clerk.press(Qt::Key_Return);
    ASSERT_EQ(clerk.focus(), f.Radio1) << "Enter reaches the settlement kind";
    EXPECT_TRUE(f.Radio1->isChecked());
    EXPECT_TRUE(f.EditAccount->isVisibleTo(&f));
    clerk.press(Qt::Key_Right);
    EXPECT_TRUE(f.Radio2->isChecked());
    EXPECT_FALSE(f.EditAccount->isVisibleTo(&f)) << "a set-off names no account";
    clerk.press(Qt::Key_Return);
    EXPECT_EQ(clerk.focus(), f.EditSource);
    clerk.typeEnter(source);
    EXPECT_EQ(test::LineAt(f).toStdString(), "0  @GoodsId") << "the source goes on to the lines";
    clerk.press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(clerk.focus() == f.LineGrid || f.LineGrid->isAncestorOf(clerk.focus()))
        << "the lines keep Ctrl+Shift+Tab";
    EXPECT_EQ(test::LineAt(f).toStdString(), "0  @GoodsId") << "and move no cell with it";
}

class KeyboardEntryTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        // The real lookups and forms replace the fixture's stand-ins.
        master::RegisterMasterForms();
        trade::RegisterTradeForms();
        for (const char* g : {"G001", "G002", "G003"})
            addOpeningStock(QString::fromLatin1(g), QStringLiteral("CK01"), 50, 500);
    }
    void TearDown() override {
        form_.reset();  // while the account set is still there
        TradeFormTest::TearDown();
    }
    // The window of `cls`, shown with the keyboard in it.
    trade::TTradeBillForm* open(const char* cls) {
        form_.reset(CreateForm(QString::fromLatin1(cls)));
        auto* f = dynamic_cast<trade::TTradeBillForm*>(form_.get());
        EXPECT_NE(f, nullptr) << cls;
        if (!f) return nullptr;
        f->resize(1100, 600);
        f->show();
        KeyboardClerk(f).activate();
        dialogs_.clear();
        return f;
    }
    // A new document ("新增(&A)"), its header typed, the first goods cell clicked.
    void startNew(trade::TTradeBillForm* f, const QList<test::HeaderEntry>& header) {
        const KeyboardClerk clerk(f);
        clerk.press(Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(f->EditState, TMDIBase::Add);
        test::TypeHeaderByKeyboard(f, clerk, header);
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    }
    // A line typed into the goods cell the cursor is on: the goods code with
    // Enter, then its quantity and price where Enter brings the cursor.
    static void typeLine(trade::TTradeBillForm& f, const KeyboardClerk& clerk, const QString& goods,
                         const QString& quantity, const QString& price) {
        clerk.typeEnter(goods);
        test::EnterThroughLine(
            f, clerk, {{QStringLiteral("Quantity"), quantity}, {QStringLiteral("Price"), price}});
    }
    std::unique_ptr<TFrmBaseD> form_;
};

// The header of a receipt and of an issue, typed by code.
const QList<test::HeaderEntry> kPurchase{{"EditSupplier", "S01", "宁波精工轴承制造厂"},
                                         {"EditStorage", "CK01", "一号仓库"},
                                         {"EditOperationer", "Y01", "李明"}};
const QList<test::HeaderEntry> kSales{{"EditClient", "K01", "上海机电设备公司"},
                                      {"EditStorage", "CK01", "一号仓库"},
                                      {"EditOperationer", "Y01", "李明"}};

TEST_P(KeyboardEntryTest, EveryDocumentByKeyboard) {
    const QList<test::HeaderEntry>& purchase = kPurchase;
    const QList<test::HeaderEntry>& sales = kSales;
    // Partners and clerks typed by name as well.
    const QList<test::HeaderEntry> purchaseOrder{
        {"EditSupplier", "宁波精工轴承制造厂", "宁波精工轴承制造厂"},
        {"EditStorage", "CK01", "一号仓库"},
        {"EditOperationer", "Y01", "李明"}};
    const QList<test::HeaderEntry> salesOrder{{"EditClient", "K01", "上海机电设备公司"},
                                              {"EditStorage", "一号仓库", "一号仓库"},
                                              {"EditOperationer", "李明", "李明"}};
    const QList<test::HeaderEntry> purchaseQuote{{"EditSupplier", "S01", "宁波精工轴承制造厂"},
                                                 {"EditOperationer", "Y01", "李明"}};
    const QList<test::HeaderEntry> salesQuote{
        {"EditClient", "上海机电设备公司", "上海机电设备公司"}, {"EditOperationer", "Y01", "李明"}};
    // The invoices name neither warehouse nor clerk.
    const QList<test::HeaderEntry> purchaseInvoice{{"EditSupplier", "S01", "宁波精工轴承制造厂"}};
    const QList<test::HeaderEntry> salesInvoice{{"EditClient", "K01", "上海机电设备公司"}};
    QMap<QString, QString> saved;  // the number each form saved last
    for (const DocByKeys& doc :
         {DocByKeys{forms::TFrmBillIn, purchase}, DocByKeys{forms::TFrmBillOut, sales},
          DocByKeys{forms::TFrmOrderIn, purchaseOrder}, DocByKeys{forms::TFrmOrderOut, salesOrder},
          DocByKeys{forms::TFrmBillInbj, purchaseQuote},
          DocByKeys{forms::TFrmBillOutBj, salesQuote}, DocByKeys{forms::TFrmBillInT, purchase},
          DocByKeys{forms::TFrmBillOutT, sales},
          DocByKeys{forms::TFrmBillInT, purchase, forms::TFrmBillIn},
          DocByKeys{forms::TFrmBillOutT, sales, forms::TFrmBillOut},
          DocByKeys{forms::TFrmBillInpiao, purchaseInvoice},
          DocByKeys{forms::TFrmBillOutpiao, salesInvoice}}) {
        SCOPED_TRACE(doc.form);
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(doc.form)));
        auto* f = dynamic_cast<trade::TTradeBillForm*>(form.get());
        ASSERT_NE(f, nullptr);
        f->resize(1100, 600);
        f->show();
        KeyboardClerk clerk(f);
        clerk.activate();
        dialogs_.clear();
        EXPECT_TRUE(clerk.focusShown()) << "an opened window shows where the keyboard is, on "
                                        << clerk.focusName().toStdString();

        clerk.press(Qt::Key_A, Qt::AltModifier);  // "新增(&A)"
        ASSERT_EQ(f->EditState, TMDIBase::Add);
        test::TypeHeaderByKeyboard(f, clerk, doc.header);

        // Three lines typed into the lines, the first cell clicked (reached
        // by Enter from the source of a set-off).
        if (doc.setOffAgainst) {
            auto* back = dynamic_cast<trade::TReturnBillForm*>(f);
            ASSERT_NE(back, nullptr);
            ASSERT_NO_FATAL_FAILURE(ChooseSetOffByKeyboard(
                *back, clerk, saved.value(QLatin1String(doc.setOffAgainst))));
        } else {
            KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
        }
        test::EnterThreeLinesByKeyboard(
            *f, clerk, dialogs_,
            {QStringLiteral("G001"), QStringLiteral("G00"), QStringLiteral("G002")},
            {{QStringLiteral("Quantity"), QStringLiteral("3")},
             {QStringLiteral("Price"), QStringLiteral("12")}});

        // The footers followed the typing: three lines of 3.
        EXPECT_DOUBLE_EQ(f->Edit1->text().toDouble(), 9.0);
        const QString typedAmount = f->Edit2->text();

        // Saved with Alt+S: three lines, the empty fourth is not kept; browsed back.
        const QString no = test::SaveAndBrowseBack(*f, clerk, dialogs_, 3);
        EXPECT_EQ(test::StoredLines(dm(), *f, no, QStringLiteral("Quantity")),
                  (QStringList{"G001 3", "G001 3", "G002 3"}));
        // The footers of the document browsed back: the stored lines' sums, as typed.
        double amount = 0;
        for (const QString& line : test::StoredLines(dm(), *f, no, QStringLiteral("Sums")))
            amount += line.section(QLatin1Char(' '), 1).toDouble();
        EXPECT_DOUBLE_EQ(f->Edit1->text().toDouble(), 9.0);
        EXPECT_DOUBLE_EQ(f->Edit2->text().toDouble(), amount);
        EXPECT_EQ(f->Edit2->text(), typedAmount);
        if (doc.setOffAgainst) {
            // The return's voucher sets its amount off against the source.
            const bool sales = QLatin1String(doc.form) == forms::TFrmBillOutT;
            QSqlQuery v = dm().select(
                QStringLiteral("SELECT v.PayType, d.BillNo, d.ThisPay FROM %1 m JOIN %2 v ON "
                               "v.FundBillNo = m.FundBillNo JOIN %3 d ON d.FundBillNo = "
                               "v.FundBillNo WHERE m.BillNo = ?")
                    .arg(sales ? "GoodsOutT" : "GoodsInT", sales ? "GoodsGet" : "GoodsPay",
                         sales ? "DetailGet" : "DetailPay"),
                {no});
            ASSERT_TRUE(v.next());
            EXPECT_EQ(v.value(0).toString(), sales ? "退货冲应收" : "退货冲应付");
            EXPECT_EQ(v.value(1).toString(), saved.value(QLatin1String(doc.setOffAgainst)));
            EXPECT_DOUBLE_EQ(v.value(2).toDouble(), amount);
        }
        saved.insert(QLatin1String(doc.form), no);
        f->hide();
    }
}

// No line lost or invented by the keys: Down on the last line adds a line
// (Home takes the cursor back to its goods cell), and the code typed there
// fills that new line; Enter on the goods cell of
// the empty line past the last opens the lookup, where Enter goes to the list
// and takes no goods (Esc leaves it), never copying the goods above, and the
// empty line is not saved.
TEST_P(KeyboardEntryTest, DownAndEnterPastTheLastLine) {
    for (const DocByKeys& doc :
         {DocByKeys{forms::TFrmBillIn, kPurchase}, DocByKeys{forms::TFrmBillOut, kSales}}) {
        SCOPED_TRACE(doc.form);
        trade::TTradeBillForm* f = open(doc.form);
        ASSERT_NE(f, nullptr);
        KeyboardClerk clerk(f);
        startNew(f, doc.header);

        clerk.typeEnter(QStringLiteral("G001"));
        clerk.type(QStringLiteral("3"));
        clerk.press(Qt::Key_Down);
        EXPECT_EQ(test::LineAt(*f), QStringLiteral("2  @Quantity"))
            << "Down on the last line adds one; the cursor keeps its column";
        clerk.press(Qt::Key_Home);
        EXPECT_EQ(test::LineAt(*f), QStringLiteral("2  @GoodsId"));
        clerk.typeEnter(QStringLiteral("G002"));
        EXPECT_EQ(test::LineAt(*f), QStringLiteral("2 G002 @Quantity"));
        test::EnterThroughLine(*f, clerk,
                               {{QStringLiteral("Quantity"), QStringLiteral("2")},
                                {QStringLiteral("Price"), QStringLiteral("12")}});
        // Enter, again and again, on the new line's goods cell: the lookup
        // opens with an empty search; Enter there goes to its list and takes
        // no goods; Esc leaves it. The new line stays empty.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            dialogs_.onDialog([](QDialog* d) {
                auto* lookup = dynamic_cast<TFrmFindCode*>(d);
                EXPECT_NE(lookup, nullptr) << d->metaObject()->className();
                if (!lookup) return int(QDialog::Rejected);
                EXPECT_EQ(lookup->Edit1->text(), QString());
                EXPECT_EQ(d->focusWidget(), lookup->Edit1);
                QTest::keyClick(lookup->Edit1, Qt::Key_Return);
                QApplication::processEvents();
                EXPECT_TRUE(d->isVisible()) << "Enter in the search box takes no goods";
                EXPECT_EQ(d->focusWidget(), lookup->DBGrid1);
                QTest::keyClick(lookup->DBGrid1, Qt::Key_Escape);
                QApplication::processEvents();
                EXPECT_FALSE(d->isVisible());
                return d->result();
            });
            clerk.press(Qt::Key_Return);
            clerk.activate();
            EXPECT_EQ(test::LineAt(*f), QStringLiteral("3  @GoodsId"));
        }
        EXPECT_TRUE(dialogs_.allAnswersUsed());

        // Saved with Alt+S from a header box: the window keeps the keyboard.
        KeyboardClerk::click(f->findChild<QLineEdit*>(QStringLiteral("EditOperationer")));
        clerk.press(Qt::Key_S, Qt::AltModifier);
        ASSERT_EQ(f->EditState, TMDIBase::Browse);
        const QWidget* focus = f->focusWidget();
        EXPECT_TRUE(focus && focus->isEnabled() && focus->isVisible())
            << "the window keeps the keyboard after the save";
        const QString no = f->EditNo->text();
        EXPECT_EQ(test::StoredLines(dm(), *f, no, QStringLiteral("Quantity")),
                  (QStringList{"G001 3", "G002 2"}));

        // Enter on the focused "表格列" presses it: the column dialog.
        dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
        f->BtInterface->setFocus();
        clerk.press(Qt::Key_Return);
        EXPECT_TRUE(dialogs_.allAnswersUsed()) << "Enter on the focused button presses it";
        f->hide();
    }
}

// The goods lookup's check boxes ticked by keyboard: F5 on the goods cell,
// Down into the list, Space on the first goods; the main keyboard's "+" on the
// second ticks nothing; Space on the third; F2 hands the two back as two lines.
TEST_P(KeyboardEntryTest, GoodsLookupTicksBySpace) {
    trade::TTradeBillForm* f = open(forms::TFrmBillIn);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    startNew(f,
             {{"EditSupplier", "S01", "宁波精工轴承制造厂"}, {"EditStorage", "CK01", "一号仓库"}});
    dialogs_.onDialog([](QDialog* d) {
        auto* lookup = dynamic_cast<TFrmFindCode*>(d);
        EXPECT_NE(lookup, nullptr);
        if (!lookup) return int(QDialog::Rejected);
        const auto key = [d](int k, const QString& text = {}) {
            QWidget* on = d->focusWidget() ? d->focusWidget() : d;
            QTest::sendKeyEvent(QTest::Click, on, Qt::Key(k), text, Qt::NoModifier);
            QApplication::processEvents();
        };
        key(Qt::Key_Down);
        EXPECT_EQ(d->focusWidget(), lookup->DBGrid1);
        key(Qt::Key_Space, QStringLiteral(" "));
        key(Qt::Key_Down);
        key(Qt::Key_Plus, QStringLiteral("+"));  // the main keyboard's "+" is no key of a grid
        key(Qt::Key_Down);
        key(Qt::Key_Space, QStringLiteral(" "));
        key(Qt::Key_F2);
        EXPECT_FALSE(d->isVisible()) << "F2 takes the ticked goods";
        return d->result();
    });
    clerk.press(Qt::Key_F5);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    QStringList goods;
    ZdForEachRecord(*f->AdoqBillDlt, [&] {
        goods << f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString();
    });
    EXPECT_EQ(goods, (QStringList{"G001", "G003"}));
    for (const test::ScriptedDialogs::Shown& m : dialogs_.shown())
        EXPECT_NE(m.kind, QStringLiteral("message")) << m.text.toStdString();
    f->hide();
}

// The sales order names two buttons with Alt+O ("生成销售单(&O)",
// "转进货订单(&O)"): Alt+O takes the keyboard to one and then to the other,
// where Enter presses it.
TEST_P(KeyboardEntryTest, SalesOrdersTwoAltOReachBothButtons) {
    auto* f = dynamic_cast<trade::TOrderBillForm*>(open(forms::TFrmOrderOut));
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    const QSet<QWidget*> both{f->BtConvert, f->BtOrder};
    QSet<QWidget*> reached;
    for (int i = 0; i < 2; ++i) {
        QTest::keyClick(clerk.focus() ? clerk.focus() : f, Qt::Key_O, Qt::AltModifier);
        QApplication::processEvents();
        reached << clerk.focus();
    }
    EXPECT_EQ(reached, both);
    f->hide();
}

// Under "修改" the stock message of a sales issue's quantity counts the
// line's own stored quantity as available: 50 in stock, 3 issued, the line
// raised to 50 takes nothing more than there is; to 51, one is missing.
TEST_P(KeyboardEntryTest, StockMessageUnderModifyCountsTheStoredLine) {
    trade::TTradeBillForm* f = open(forms::TFrmBillOut);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    startNew(f, kSales);
    typeLine(*f, clerk, QStringLiteral("G001"), QStringLiteral("3"), QStringLiteral("12"));
    test::SaveAndBrowseBack(*f, clerk, dialogs_, 1);
    clerk.press(Qt::Key_M, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Modify);
    for (const auto& [typed, told] : {std::pair<const char*, const char*>{"50", ""},
                                      {"51", "G001 库存数量不足!\n库存为:47,少了1"}}) {
        SCOPED_TRACE(typed);
        dialogs_.clear();
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity"), 0);
        clerk.typeEnter(QString::fromLatin1(typed));
        QStringList shown;
        for (const test::ScriptedDialogs::Shown& m : dialogs_.shown()) shown << m.text;
        EXPECT_EQ(shown.join(QLatin1Char('/')).toStdString(), told);
        clerk.activate();
    }
    clerk.press(Qt::Key_C, Qt::AltModifier);
    f->hide();
}

// Enter in the partner edit of the purchase receipt opens the supplier lookup
// for a text no supplier has: a customer's code among them. The returns know
// every partner: the same code moves on without a lookup.
TEST_P(KeyboardEntryTest, EnterInThePartnerEditLooksUpWhatTheKindDoesNotKnow) {
    for (const auto& [cls, lookup] :
         {std::pair{forms::TFrmBillIn, true}, std::pair{forms::TFrmBillInT, false},
          std::pair{forms::TFrmBillOutT, false}}) {
        SCOPED_TRACE(cls);
        trade::TTradeBillForm* f = open(cls);
        ASSERT_NE(f, nullptr);
        KeyboardClerk clerk(f);
        clerk.press(Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(clerk.focus(), f->EditPartner);
        if (lookup) test::AnswerLookupByKey(dialogs_, Qt::Key_Escape);
        clerk.typeEnter(QStringLiteral("K01"));  // 上海机电设备公司, a customer
        clerk.activate();
        EXPECT_EQ(dialogs_.shown().size(), lookup ? 1u : 0u);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        if (!lookup) {
            EXPECT_NE(clerk.focus(), f->EditPartner) << "Enter moved on";
            EXPECT_EQ(f->EditPartner->Hint(), QStringLiteral("K01"));
        }
        clerk.press(Qt::Key_C, Qt::AltModifier);
        f->hide();
    }
}

// The stock menu of the quantity column brought up by the menu key: the
// receipt's names the line's stock; the quotations' and invoices' lines name
// no warehouse, and their menus keep their captions.
TEST_P(KeyboardEntryTest, StockMenuOfTheQuantityColumnByKind) {
    const QList<test::HeaderEntry> supplierOnly{{"EditSupplier", "S01", "宁波精工轴承制造厂"}};
    for (const auto& [cls, header, caption] :
         {std::tuple{forms::TFrmBillIn, kPurchase, "库存数量:50"},
          std::tuple{forms::TFrmBillInbj, supplierOnly, "库存数量:"},
          std::tuple{forms::TFrmBillOutBj,
                     QList<test::HeaderEntry>{{"EditClient", "K01", "上海机电设备公司"}},
                     "库存数量:"},
          std::tuple{forms::TFrmBillInpiao, supplierOnly, "库存数量:"}}) {
        SCOPED_TRACE(cls);
        trade::TTradeBillForm* f = open(cls);
        ASSERT_NE(f, nullptr);
        KeyboardClerk clerk(f);
        startNew(f, header);
        typeLine(*f, clerk, QStringLiteral("G001"), QStringLiteral("3"), QStringLiteral("12"));
        QAction* item = f->PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
        ASSERT_NE(item, nullptr);
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity"), 0);
        clerk.press(Qt::Key_Menu);
        EXPECT_TRUE(f->PopupMenu4->isVisible()) << "the key brings the cell's menu up";
        EXPECT_EQ(item->text(), QString::fromUtf8(caption));
        if (f->NOrdIn) EXPECT_EQ(f->NOrdIn->text(), QStringLiteral("进货订购数量:"));
        f->PopupMenu4->hide();
        clerk.activate();
        clerk.press(Qt::Key_C, Qt::AltModifier);
        dialogs_.clear();
        f->hide();
    }
}

// The shortage picker by keys: Down to the list, Space ticks the row, End
// to its shortage quantity, a quantity typed over it and Enter closes the
// picker; the order's line takes the quantity as typed.
TEST_P(KeyboardEntryTest, ShortageQuantityTypedOverInThePickerIsTaken) {
    dm().execute(QStringLiteral("UPDATE Goods SET MinQuantity = 60 WHERE Id = 'G002'"));
    trade::TTradeBillForm* f = open(forms::TFrmOrderIn);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    startNew(f, {{"EditSupplier", "S01", "宁波精工轴承制造厂"}});
    QString shortage;
    dialogs_.onDialog([&](QDialog* d) {
        auto* picker = dynamic_cast<trade::TFrmFindGoodsC*>(d);
        EXPECT_NE(picker, nullptr) << d->metaObject()->className();
        if (!picker) return int(QDialog::Rejected);
        KeyboardClerk keys(picker);
        keys.press(Qt::Key_Down);
        EXPECT_EQ(keys.focus(), picker->DBGrid1) << "Down goes to the list";
        keys.press(Qt::Key_Space);
        keys.press(Qt::Key_End);
        EXPECT_EQ(KeyboardClerk::currentField(picker->DBGrid1), QStringLiteral("OverQty"));
        shortage = picker->ADOQuery1->fieldByName(QStringLiteral("OverQty")).asString();
        keys.type(QStringLiteral("4"));
        keys.press(Qt::Key_Return);
        EXPECT_FALSE(picker->isVisible()) << "Enter closes the picker";
        return picker->result();
    });
    clerk.press(Qt::Key_Q, Qt::AltModifier);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(shortage, QStringLiteral("10"));
    db::SqlQuery& lines = *f->AdoqBillDlt;
    ASSERT_TRUE(lines.locate(QStringLiteral("GoodsId"), QStringLiteral("G002")));
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Quantity")).asFloat(), 4);
    clerk.press(Qt::Key_C, Qt::AltModifier);
    f->hide();
}

// The source-bill and un-invoiced line pickers by keyboard: F5 or the
// keypad's "+" in the partner box and in the goods box opens their lookups
// (the partner lookup of the kind: suppliers or customers), answered by keys;
// the chosen row's name comes back into the box, its code kept, the keyboard
// back in the box and no "+" typed. The main keyboard's "+" is a character
// there.
TEST_P(KeyboardEntryTest, SourcePickersOpenTheirLookupsByKeyboard) {
    const struct {
        const char* what;
        std::function<TFrmBaseD*()> make;
        const char* partner;
        const char* partnerName;
    } pickers[] = {
        {"receipts to return", [] { return new trade::TFrmFindInBill; }, "S01",
         "宁波精工轴承制造厂"},
        {"issues to return", [] { return new trade::TFrmFindOutBill; }, "K01", "上海机电设备公司"},
        {"receipts to invoice", [] { return new trade::TFrmFindInPiaoBill; }, "S01",
         "宁波精工轴承制造厂"},
        {"issues to invoice", [] { return new trade::TFrmFindOutPiaoBill; }, "K01",
         "上海机电设备公司"},
    };
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.what);
        std::unique_ptr<TFrmBaseD> owner(p.make());
        auto* picker = dynamic_cast<trade::TFrmFindSourceBill*>(owner.get());
        ASSERT_NE(picker, nullptr);
        picker->show();
        const KeyboardClerk clerk(picker);
        clerk.activate();
        const struct {
            QLineEdit* box;
            const char* code;
            const char* name;
        } boxes[] = {{picker->EditObj, p.partner, p.partnerName},
                     {picker->EditGoods, "G001", "深沟球轴承"}};
        for (const auto& b : boxes) {
            for (const auto& [key, mods] : {std::pair{Qt::Key_F5, Qt::NoModifier},
                                            std::pair{Qt::Key_Plus, Qt::KeypadModifier}}) {
                SCOPED_TRACE(b.box->objectName().toStdString() + " " + std::to_string(key));
                b.box->clear();
                b.box->setFocus();
                test::AnswerLookupByKey(dialogs_, Qt::Key_Return, QString::fromUtf8(b.code));
                clerk.press(key, mods);
                clerk.activate();
                EXPECT_TRUE(dialogs_.allAnswersUsed()) << "the key opens the lookup";
                EXPECT_EQ(b.box->text(), QString::fromUtf8(b.name));
                EXPECT_EQ(b.box->property("code").toString(), QString::fromUtf8(b.code));
                EXPECT_EQ(clerk.focus(), b.box);
            }
            b.box->clear();
            b.box->setFocus();
            QTest::keyClick(b.box, Qt::Key_Plus, Qt::NoModifier);
            EXPECT_EQ(b.box->text(), QStringLiteral("+")) << "the main keyboard's plus is typed";
        }
        picker->hide();
    }
}

// A figure refused at the save takes the keyboard to its cell: 1e20 typed
// as the second line's quantity, the save asked for from the first line's
// price is refused naming "数量", and the cursor is then in the second
// line's quantity, not where the save was asked for.
TEST_P(KeyboardEntryTest, ARefusedFigureTakesTheCursorToItsCell) {
    trade::TTradeBillForm* f = open(forms::TFrmBillIn);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    startNew(f, kPurchase);
    typeLine(*f, clerk, QStringLiteral("G001"), QStringLiteral("3"), QStringLiteral("12"));
    typeLine(*f, clerk, QStringLiteral("G002"), QStringLiteral("1e20"), QStringLiteral("1"));
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Price"), 0);
    dialogs_.clear();
    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_NE(f->EditState, TMDIBase::Browse) << "refused";
    ASSERT_EQ(dialogs_.messages().size(), 1) << dialogs_.messages().join(u'|').toStdString();
    EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("“数量”")))
        << dialogs_.lastMessage().toStdString();
    clerk.activate();
    EXPECT_TRUE(clerk.focus() &&
                (clerk.focus() == f->LineGrid || f->LineGrid->isAncestorOf(clerk.focus())))
        << "the keyboard is in the lines, not on " << clerk.focusName().toStdString();
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString().toStdString(),
              "G002");
    EXPECT_EQ(KeyboardClerk::currentField(f->LineGrid).toStdString(), "Quantity");
    clerk.press(Qt::Key_C, Qt::AltModifier);
    f->hide();
}

// A new document cancelled with Alt+C from a header box: the window is back in browse
// state and shows where its keyboard is, on the button that starts the next document.
TEST_P(KeyboardEntryTest, ACancelledNewDocumentShowsWhereTheKeyboardIs) {
    trade::TTradeBillForm* f = open(forms::TFrmBillIn);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    clerk.press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Add);
    KeyboardClerk::click(f->findChild<QLineEdit*>(QStringLiteral("EditSupplier")));
    clerk.press(Qt::Key_C, Qt::AltModifier);
    EXPECT_EQ(f->EditState, TMDIBase::Browse);
    EXPECT_TRUE(clerk.focusShown()) << "on " << clerk.focusName().toStdString();
    EXPECT_EQ(clerk.focus(), f->BtAdd) << "on " << clerk.focusName().toStdString();
    f->hide();
}

// A customer typed and not left: Alt+O (its button takes no focus) lists
// the open orders of the customer typed, not every customer's. A name typed
// over the customer that names none is refused at Alt+S in words that name
// it, the caret back in the customer and no balance of the customer before
// beside it; a line of another customer's order is refused at the save.
TEST_P(KeyboardEntryTest, TypedCustomerIsResolvedForTheOrdersAndTheSave) {
    test::MasterRows(dm()).customer(QStringLiteral("K02"), QStringLiteral("杭州五金公司"));
    dm().execute(
        QStringLiteral("UPDATE Client SET Addr = CASE Id WHEN 'K01' THEN '上海市' "
                       "ELSE '杭州市' END WHERE Id IN ('K01', 'K02')"));
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsOutOrder (BillNo, Dates, Client) VALUES "
        "('XD261210001', '2026-12-10', 'K01'), ('XD261210002', '2026-12-10', 'K02')"));
    dm().execute(QStringLiteral(
        "INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price) "
        "VALUES ('XD261210001', 1, 'G001', 'CK01', 5, 15), "
        "('XD261210002', 1, 'G002', 'CK01', 3, 30)"));
    trade::TTradeBillForm* f = open(forms::TFrmBillOut);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    startNew(f, kSales);
    auto* client = f->findChild<QLineEdit*>(QStringLiteral("EditClient"));
    ASSERT_NE(client, nullptr);
    EXPECT_FALSE(f->EditNotpay->text().isEmpty()) << "the balance of the customer left";
    const auto typeOver = [&](const QString& text) {
        KeyboardClerk::click(client);
        clerk.press(Qt::Key_A, Qt::ControlModifier);
        clerk.type(text);
    };

    typeOver(QStringLiteral("K02"));
    QStringList listed;
    dialogs_.onDialog([&](QDialog* d) {
        auto* picker = dynamic_cast<trade::TFrmSelectOutOrder*>(d);
        EXPECT_NE(picker, nullptr) << d->metaObject()->className();
        if (!picker) return int(QDialog::Rejected);
        EXPECT_EQ(picker->PartnerId, QStringLiteral("K02"));
        db::DataSet& orders = *picker->ADOqFind;
        for (orders.first(); !orders.eof(); orders.next())
            listed << orders.fieldByName(QStringLiteral("Billno")).asString();
        orders.first();
        picker->BtAll->click();
        picker->bt_ok->click();
        return picker->result();
    });
    clerk.press(Qt::Key_O, Qt::AltModifier);
    clerk.activate();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(listed, QStringList{QStringLiteral("XD261210002")});
    ASSERT_EQ(f->AdoqBillDlt->recordCount(), 1);

    typeOver(QStringLiteral("无名公司"));
    EXPECT_TRUE(f->EditNotpay->text().isEmpty()) << "no balance beside a name of no customer";
    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("客户\"无名公司\"不存在,不能保存!"));
    EXPECT_EQ(clerk.focus(), client) << "on " << clerk.focusName().toStdString();
    EXPECT_EQ(f->EditState, TMDIBase::Add);

    // Saved from the customer edit: the address follows the customer typed,
    // as leaving the edit has it follow.
    auto* address = f->findChild<QLineEdit*>(QStringLiteral("EditDeliAddr"));
    ASSERT_NE(address, nullptr);
    typeOver(QStringLiteral("K01"));
    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("第1行的订单XD261210002不是客户\"上海机电设备公司\"的订单,不能保存!"));
    EXPECT_EQ(value(QStringLiteral("SELECT COUNT(*) FROM GoodsOut")).toInt(), 0);
    EXPECT_EQ(address->text(), QStringLiteral("上海市"));

    typeOver(QStringLiteral("K02"));
    clerk.press(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(value(QStringLiteral("SELECT DeliAddr FROM GoodsOut")).toString(),
              QStringLiteral("杭州市"));
    EXPECT_DOUBLE_EQ(value(QStringLiteral("SELECT BeQuantity FROM DetailOutOrder "
                                          "WHERE BillNo = 'XD261210002'"))
                         .toDouble(),
                     3);
    f->hide();
}

// A receipt typed as the clerk does: the supplier's balance shown on leaving
// the supplier stays beside the saved receipt (Alt+S), and the number typed
// with blanks is stored so.
TEST_P(KeyboardEntryTest, ReceiptKeepsTheBalanceAndTheNumberAsTyped) {
    trade::TTradeBillForm* f = open(forms::TFrmBillIn);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    startNew(f, kPurchase);
    const QString balance = f->EditNotpay->text();
    EXPECT_FALSE(balance.isEmpty()) << "the balance of the supplier left";
    KeyboardClerk::click(f->EditOriginal);
    clerk.type(QStringLiteral(" FP 1 "));
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    typeLine(*f, clerk, QStringLiteral("G001"), QStringLiteral("2"), QStringLiteral("10"));
    clerk.press(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f->EditNotpay->text(), balance);
    EXPECT_EQ(f->EditOriginal->text(), QStringLiteral(" FP 1 "));
    EXPECT_EQ(value(QStringLiteral("SELECT OriginalNo FROM GoodsIn")).toString(),
              QStringLiteral(" FP 1 "));
    f->hide();
}

// Esc in the lines of a sales issue in the main window undoes what is
// pending on the line, as the clerk meets it: a cell typed over and left with
// Tab; text typed into the open cell (Esc takes back the cell, a second Esc
// the line); and Esc with nothing left to undo goes on to the window, whose
// lines do not close it. The totals follow each Esc, and the save stores
// the lines as they were before.
TEST_P(KeyboardEntryTest, EscInTheLinesUndoesWhatIsPendingOnTheLine) {
    ASSERT_NO_FATAL_FAILURE(openMainWindow(QSize(1280, 760)));
    auto* f = dynamic_cast<trade::TTradeBillForm*>(main_->ShowMDIChild(forms::TFrmBillOut));
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    clerk.activate();
    startNew(f, kSales);
    typeLine(*f, clerk, QStringLiteral("G001"), QStringLiteral("3"), QStringLiteral("12"));
    typeLine(*f, clerk, QStringLiteral("G002"), QStringLiteral("2"), QStringLiteral("10"));
    db::SqlQuery& lines = *f->AdoqBillDlt;
    // "<quantity> <price>" of the first line, and the quantity total.
    const auto shown = [&] {
        return (lines.fieldByName(QStringLiteral("Quantity")).asString() + QLatin1Char(' ') +
                lines.fieldByName(QStringLiteral("Price")).asString() + QLatin1Char(' ') +
                f->Edit1->text())
            .toStdString();
    };
    struct Typed {
        const char* cell;
        const char* text;
        bool tab;  // left with Tab, else still open
    };
    const struct {
        const char* what;
        QList<Typed> typed;
        QStringList afterEachEsc;  // the first line after each Esc
    } cases[] = {
        {"typed over, Tab", {{"Quantity", "7", true}}, {"3 12 5.00", "3 12 5.00"}},
        {"typed in the open cell", {{"Quantity", "7", false}}, {"3 12 5.00", "3 12 5.00"}},
        {"typed over, Tab, typed in the next cell",
         {{"Quantity", "7", true}, {"Price", "99", false}},
         {"7 12 9.00", "3 12 5.00", "3 12 5.00"}},
        {"nothing typed", {}, {"3 12 5.00"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity"), 0);
        ASSERT_EQ(lines.recNo(), 1);
        for (const Typed& t : c.typed) {
            ASSERT_EQ(KeyboardClerk::currentField(f->LineGrid), QString::fromLatin1(t.cell));
            clerk.type(QString::fromLatin1(t.text));
            if (t.tab) clerk.press(Qt::Key_Tab);
        }
        for (const QString& expected : c.afterEachEsc) {
            clerk.press(Qt::Key_Escape);
            EXPECT_EQ(shown(), expected.toStdString());
            EXPECT_TRUE(f->isVisible()) << "Esc in the lines leaves the window open";
            EXPECT_TRUE(clerk.focus() == f->LineGrid || f->LineGrid->isAncestorOf(clerk.focus()))
                << "on " << clerk.focusName().toStdString();
        }
    }
    clerk.press(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(test::StoredLines(dm(), *f, f->EditNo->text(), QStringLiteral("Quantity")),
              (QStringList{"G001 3", "G002 2"}));
}

// The sales-order picker finished by keyboard: Tab from the order list to
// its lines, Down and Space tick the second line (a quantity typed over its
// open quantity), Tab leaves the lines for the buttons, and Alt+O, or Enter
// on "确定(&O)" reached by Tab, takes the ticked lines into the issue; Alt+A
// ticks every line, Esc takes back a tick not yet left, Alt+C takes nothing.
TEST_P(KeyboardEntryTest, SalesOrderPickedAndConfirmedByKeyboard) {
    dm().execute(
        QStringLiteral("INSERT INTO GoodsOutOrder (BillNo, Dates, Client, GivePlace) "
                       "VALUES ('XD261210001', '2026-12-10', 'K01', '南京路1号')"));
    dm().execute(QStringLiteral(
        "INSERT INTO DetailOutOrder (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, Price) "
        "VALUES ('XD261210001', 1, 'G001', 'CK01', 5, 15), "
        "('XD261210001', 2, 'G002', 'CK01', 4, 30)"));
    struct Key {
        int key;
        Qt::KeyboardModifiers mods = Qt::NoModifier;
        const char* typed = nullptr;  // typed instead of the key
    };
    const Key tab{Qt::Key_Tab}, down{Qt::Key_Down}, space{Qt::Key_Space};
    const Key altO{Qt::Key_O, Qt::AltModifier};
    const Key toQuantity{Qt::Key_End}, left{Qt::Key_Left};  // from 金额 to 未销数量 beside 单价
    const struct {
        const char* what;
        QList<Key> keys;  // from the order list
        const char* lines;
        bool taken;  // the order's address on the issue, else the customer's
    } cases[] = {
        {"Space, Tab, Alt+O", {tab, down, space, tab, altO}, "G002 4", true},
        {"Space, Tab, Tab, Enter on 确定",
         {tab, down, space, tab, tab, {Qt::Key_Return}},
         "G002 4",
         true},
        {"a quantity typed over, Tab, Alt+O",
         {tab, down, space, toQuantity, left, left, {0, {}, "2"}, tab, altO},
         "G002 2",
         true},
        {"Alt+A, Alt+O", {{Qt::Key_A, Qt::AltModifier}, altO}, "G001 5|G002 4", true},
        {"Space, Esc, Tab, Alt+O", {tab, down, space, {Qt::Key_Escape}, tab, altO}, "", true},
        {"Space, Alt+C", {tab, down, space, {Qt::Key_C, Qt::AltModifier}}, "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        trade::TTradeBillForm* f = open(forms::TFrmBillOut);
        ASSERT_NE(f, nullptr);
        KeyboardClerk clerk(f);
        startNew(f, kSales);
        auto* address = f->findChild<QLineEdit*>(QStringLiteral("EditDeliAddr"));
        ASSERT_NE(address, nullptr);
        const QString customers = address->text();
        dialogs_.onDialog([&](QDialog* d) {
            auto* picker = dynamic_cast<trade::TFrmSelectOutOrder*>(d);
            EXPECT_NE(picker, nullptr) << d->metaObject()->className();
            if (!picker) return int(QDialog::Rejected);
            picker->show();
            const KeyboardClerk keys(picker);
            keys.activate();
            // Its Alt keys answer once the application has it as its active window.
            EXPECT_TRUE(
                QTest::qWaitFor([picker] { return QApplication::activeWindow() == picker; }));
            EXPECT_EQ(keys.focus(), picker->DBGrid1);
            for (const Key& k : c.keys) {
                if (!picker->isVisible()) {
                    ADD_FAILURE() << "the picker closed before all keys";
                    break;
                }
                if (k.typed)
                    keys.type(QString::fromLatin1(k.typed));
                else
                    keys.press(k.key, k.mods);
            }
            EXPECT_FALSE(picker->isVisible()) << "the keys finish the picker";
            return picker->result();
        });
        clerk.press(Qt::Key_O, Qt::AltModifier);  // "调用订单"
        clerk.activate();
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        QStringList lines;
        if (f->AdoqBillDlt->active())
            ZdForEachRecord(*f->AdoqBillDlt, [&] {
                const db::DataSet& l = *f->AdoqBillDlt;
                const QString goods = l.fieldByName(QStringLiteral("GoodsId")).asString();
                if (!goods.isEmpty())
                    lines << goods + QLatin1Char(' ') +
                                 l.fieldByName(QStringLiteral("Quantity")).asString();
            });
        EXPECT_EQ(lines.join(QLatin1Char('|')).toStdString(), c.lines);
        EXPECT_EQ(address->text(), c.taken ? QStringLiteral("南京路1号") : customers);
        clerk.press(Qt::Key_C, Qt::AltModifier);
        dialogs_.clear();
        f->hide();
    }
}

// No picker of the purchase and sales documents keeps the keyboard in its
// editable list: Tab and Shift+Tab from a cell of the lines go on to the
// controls around, as from every other control.
TEST_P(KeyboardEntryTest, TabLeavesTheListsOfEveryPicker) {
    dm().execute(QStringLiteral("UPDATE Goods SET MinQuantity = 60 WHERE Id = 'G002'"));
    const struct {
        const char* what;
        std::function<TFrmBaseD*()> make;
        const char* grid;
    } pickers[] = {
        {"purchase orders", [] { return new trade::TFrmSelectInOrder; }, "DBGrid2"},
        {"sales orders", [] { return new trade::TFrmSelectOutOrder; }, "DBGrid2"},
        {"receipts to return", [] { return new trade::TFrmFindInBill; }, "DBGrid2"},
        {"issues to invoice", [] { return new trade::TFrmFindOutPiaoBill; }, "DBGrid2"},
        {"shortages", [] { return new trade::TFrmFindGoodsC; }, "DBGridEh1"},
    };
    for (const auto& p : pickers) {
        std::unique_ptr<TFrmBaseD> picker(p.make());
        picker->show();
        const KeyboardClerk clerk(picker.get());
        clerk.activate();
        auto* grid = picker->findChild<TZdCustomDBGrid*>(QString::fromLatin1(p.grid));
        ASSERT_NE(grid, nullptr) << p.what;
        for (const Qt::KeyboardModifiers mods : {Qt::NoModifier, Qt::ShiftModifier}) {
            SCOPED_TRACE(std::string(p.what) + (mods ? " Shift+Tab" : " Tab"));
            grid->setFocus();
            grid->SetSelectedIndex(1);
            clerk.press(Qt::Key_Tab, mods);
            EXPECT_TRUE(clerk.focus() && clerk.focus() != grid &&
                        !grid->isAncestorOf(clerk.focus()))
                << "on " << clerk.focusName().toStdString();
        }
        picker->hide();
    }
}

ERP_ON_BOTH_ENGINES(KeyboardEntryTest);

}  // namespace
}  // namespace erp::trade_form_test
