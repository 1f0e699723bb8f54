// The stock documents and the opening stock entered by keyboard alone, with
// the lookups the master-data part installs: the header typed with Enter,
// goods codes typed into the lines with Enter through every editable cell to
// a new line, a lookup closed with Esc and one picked with Enter, Enter, the
// sequence that once crashed the window, save and browse back. A stocktaking
// counted by keyboard under "新增" and again under "修改" posts the
// difference. Both engines; the books agree with their journals.

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QSqlQuery>
#include <string_view>

#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "master/MasterForms.h"
#include "platform/db/SqlQuery.h"
#include "stock/StockBillForm.h"
#include "stock/StockConds.h"
#include "stock/StockForms.h"
#include "stock/uBillComb.h"
#include "stock/uFirstStock.h"
#include "tests/support/EscKeys.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/MasterRows.h"
#include "tests/trade/TradeFormFixture.h"
#include "zdlib/DBGrid.h"

namespace erp::trade_form_test {
namespace {

using test::HeaderEntry;
using test::KeyboardClerk;

class StockKeyboardTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        master::RegisterMasterForms();
        stock::RegisterStockForms();
        test::MasterRows(dm())
            .storage(QStringLiteral("CK02"), QStringLiteral("二号仓库"))
            .clerk(QStringLiteral("003"), QStringLiteral("王五"));
        addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 10, 100);
        addOpeningStock(QStringLiteral("G002"), QStringLiteral("CK01"), 5, 100);
        addOpeningStock(QStringLiteral("G003"), QStringLiteral("CK01"), 20, 160);
    }
    double stockQty(const char* goods, const char* storage) {
        return value(QStringLiteral(
                         "SELECT Quantity FROM GoodsStock WHERE GoodsId = ? AND StorageNo = ?"),
                     {QString::fromLatin1(goods), QString::fromLatin1(storage)})
            .toDouble();
    }
    // A stock window of `cls`, shown with the keyboard in it.
    std::unique_ptr<TFrmBaseD> open(const char* cls) {
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(cls)));
        form->resize(1240, 640);
        form->show();
        KeyboardClerk(form.get()).activate();
        dialogs_.clear();
        return form;
    }
};

struct StockByKeys {
    const char* form;
    QList<HeaderEntry> header;
    test::LineCodes codes;
    QMap<QString, QString> cells;  // what is typed where Enter comes
    const char* stored;            // the column stored beside each line's goods
    QStringList lines;             // the stored lines
};

TEST_P(StockKeyboardTest, EveryStockDocumentByKeyboard) {
    const QList<HeaderEntry> storageAndClerk{{"EditStorage", "CK01", "一号仓库"},
                                             {"EditClerk", "李明", "李明"}};
    const QMap<QString, QString> qtyPrice{{QStringLiteral("Quantity"), QStringLiteral("3")},
                                          {QStringLiteral("Price"), QStringLiteral("12")}};
    const test::LineCodes codes{QStringLiteral("G001"), QStringLiteral("G00"),
                                QStringLiteral("G002")};
    // A goods is counted on one line: each line's goods differs from those before.
    const test::LineCodes counted{QStringLiteral("G002"), QStringLiteral("3"),
                                  QStringLiteral("G001"), QStringLiteral("G003")};
    for (const StockByKeys& doc :
         {StockByKeys{forms::TFrmBillOtherIn,
                      storageAndClerk,
                      codes,
                      qtyPrice,
                      "Quantity",
                      {"G001 3", "G001 3", "G002 3"}},
          StockByKeys{forms::TFrmBillOtherOut,
                      storageAndClerk,
                      codes,
                      qtyPrice,
                      "Quantity",
                      {"G001 3", "G001 3", "G002 3"}},
          StockByKeys{
              forms::TFrmBillMove,
              {{"EditStorageOut", "CK01", "一号仓库"}, {"EditStorageIn", "二号仓库", "二号仓库"}},
              codes,
              qtyPrice,
              "Quantity",
              {"G001 3", "G001 3", "G002 3"}},
          StockByKeys{forms::TFrmBillCheck,
                      {{"EditStorage", "一号仓库", "一号仓库"}, {"EditClerk", "003", "王五"}},
                      counted,
                      {{QStringLiteral("Quantity2"), QStringLiteral("7")}},
                      "Quantity",
                      {"G002 5", "G003 -13", "G001 3"}},
          StockByKeys{forms::TFrmBillChgPrice,
                      {{"EditStorage", "CK01", "一号仓库"}},
                      codes,
                      {{QStringLiteral("Price"), QStringLiteral("15")}},
                      "Price",
                      {"G001 15", "G001 15", "G002 15"}}}) {
        SCOPED_TRACE(doc.form);
        std::unique_ptr<TFrmBaseD> form = open(doc.form);
        auto* f = dynamic_cast<stock::TStockBillForm*>(form.get());
        ASSERT_NE(f, nullptr);
        KeyboardClerk clerk(f);
        clerk.press(Qt::Key_A, Qt::AltModifier);  // "新增(&A)"
        ASSERT_EQ(f->EditState, TMDIBase::Add);
        test::TypeHeaderByKeyboard(f, clerk, doc.header);
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
        test::EnterThreeLinesByKeyboard(*f, clerk, dialogs_, doc.codes, doc.cells);
        // Saved from a header box: the window keeps the keyboard.
        KeyboardClerk::click(f->findChild<QLineEdit*>(QString::fromLatin1(doc.header.last().edit)));
        const QString no = test::SaveAndBrowseBack(*f, clerk, dialogs_, 3);
        EXPECT_EQ(test::StoredLines(dm(), *f, no, QString::fromLatin1(doc.stored)), doc.lines);
        if (f->EditClerk && doc.header.last().edit == std::string_view("EditClerk")) {
            // The counter or clerk typed by code is stored by its code and shown by name.
            EXPECT_EQ(f->EditClerk->text().toStdString(), doc.header.last().shown);
        }
        f->hide();
    }
    // 10, 6 in, 6 out, 6 moved, counted 7.
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 7);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK02"), 6);
}

// A count typed by keyboard alone: the warehouse with Enter goes to the
// goods, the goods with Enter to the count, which a click also reaches
// under "新增" and "修改"; the difference is posted.
TEST_P(StockKeyboardTest, StocktakingCountedByKeyboardUnderNewAndModify) {
    std::unique_ptr<TFrmBaseD> form = open(forms::TFrmBillCheck);
    auto* f = dynamic_cast<stock::TStockBillForm*>(form.get());
    ASSERT_NE(f, nullptr);
    EXPECT_FALSE(f->PanelBar->findChild<QLineEdit*>(QStringLiteral("EditPrice"))->isVisibleTo(f))
        << "a count has no price in its barcode bar";
    EXPECT_FALSE(f->PanelBar->findChild<QCheckBox*>(QStringLiteral("ChkPrice"))->isVisibleTo(f));
    KeyboardClerk clerk(f);
    clerk.press(Qt::Key_A, Qt::AltModifier);
    EXPECT_EQ(clerk.focus(), f->EditStorage);
    clerk.typeEnter(QStringLiteral("CK01"));
    EXPECT_EQ(f->EditStorage->text(), QStringLiteral("一号仓库"));
    EXPECT_EQ(test::LineAt(*f).toStdString(), "0  @GoodsId")
        << "the warehouse goes on to the goods";
    // The counter only moves on with Enter: a code no one has opens no lookup.
    KeyboardClerk::click(f->EditClerk);
    clerk.typeEnter(QStringLiteral("Y09"));
    for (const test::ScriptedDialogs::Shown& shown : dialogs_.shown())
        EXPECT_NE(shown.kind, QStringLiteral("dialog")) << shown.title.toStdString();
    EXPECT_NE(clerk.focus(), f->EditClerk);

    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    clerk.typeEnter(QStringLiteral("G001"));
    EXPECT_EQ(test::LineAt(*f).toStdString(), "1 G001 @Quantity2")
        << "the goods go on to the count";
    clerk.typeEnter(QStringLiteral("8"));
    EXPECT_EQ(test::LineAt(*f).toStdString(), "2  @GoodsId");
    clerk.typeEnter(QStringLiteral("G002"));
    // A click on the count of the line takes the keys.
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity2"), 1);
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity2"), 1);
    clerk.typeEnter(QStringLiteral("7"));
    EXPECT_EQ(test::LineAt(*f).toStdString(), "3  @GoodsId");
    EXPECT_EQ(f->Edit1->text(), QStringLiteral("0.00")) << "-2 and +2";
    const QString no = test::SaveAndBrowseBack(*f, clerk, dialogs_, 2);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 8);
    EXPECT_DOUBLE_EQ(stockQty("G002", "CK01"), 7);
    EXPECT_EQ(f->EditStorage->text(), QStringLiteral("一号仓库"));

    // "修改": the warehouse shows its name once left; the first count clicked and typed again.
    clerk.press(Qt::Key_M, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Modify);
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity2"), 0);
    EXPECT_EQ(f->EditStorage->text(), QStringLiteral("一号仓库"));
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity2"), 0);
    clerk.typeEnter(QStringLiteral("6"));
    EXPECT_EQ(test::SaveAndBrowseBack(*f, clerk, dialogs_, 2), no);
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK01"), 6);
    EXPECT_DOUBLE_EQ(stockQty("G002", "CK01"), 7);
    EXPECT_EQ(test::StoredLines(dm(), *f, no, QStringLiteral("Quantity2")),
              (QStringList{"G001 6", "G002 7"}));
}

// Enter on the goods of a count merges a repeated goods into its first line
// only when the cursor has met that goods on a line before and the window has
// met fewer goods than the count has lines; a goods on no other line keeps
// its line. The fill adds a line per stock row after the lines there, a goods
// counted already too. A count typed gives the difference as it stands.
TEST_P(StockKeyboardTest, StocktakingMergesWhatTheWindowHasMetAndFillsAfterTheLines) {
    Rt().QuantDeci = 2;
    std::unique_ptr<TFrmBaseD> form = open(forms::TFrmBillCheck);
    auto* f = dynamic_cast<stock::TStockBillForm*>(form.get());
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->LastEntryField, QStringLiteral("Price"));
    KeyboardClerk clerk(f);
    const auto line = [f] { return test::LineAt(*f).toStdString(); };
    clerk.press(Qt::Key_A, Qt::AltModifier);
    clerk.typeEnter(QStringLiteral("CK01"));
    clerk.typeEnter(QStringLiteral("G001"));
    clerk.typeEnter(QStringLiteral("8"));
    EXPECT_EQ(line(), "2  @GoodsId") << "the count ends the line";

    // G001 was typed into its line, never met there: a second line of it stays.
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 1);
    clerk.typeEnter(QStringLiteral("G001"));
    EXPECT_EQ(line(), "2 G001 @Quantity2");
    // Met on the first line, it merges: the second line goes, the count is the first's.
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity2"), 0);
    EXPECT_EQ(f->VisitedGoods, QStringList{QStringLiteral("G001")});
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 1);
    clerk.press(Qt::Key_Return);
    EXPECT_EQ(line(), "1 G001 @Quantity2");
    clerk.typeEnter(QStringLiteral("9"));
    EXPECT_EQ(line(), "2  @GoodsId");

    // The fill: every stock row of the warehouse after the lines there.
    dialogs_.onDialog([](QDialog* d) {
        auto* cond = dynamic_cast<stock::TFrmStockCheckCond*>(d);
        if (!cond) return int(QDialog::Rejected);
        cond->EditStorage->setText(QStringLiteral("一号仓库"));
        TFrmBaseCond::SetEditCode(cond->EditStorage, QStringLiteral("CK01"));
        cond->BtConfirmClick();
        return int(QDialog::Accepted);
    });
    f->BtFindGoods->click();
    clerk.activate();
    EXPECT_EQ(line(), "4 G001 @Quantity2");
    const auto goods = [f] {
        QStringList out;
        ZdForEachRecord(*f->AdoqBillDlt, [&] {
            out << f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
        });
        return out;
    };
    EXPECT_EQ(goods(), (QStringList{"G001", "G001", "G002", "G003"}));
    // G002 has a line of its own: met or not, Enter on it keeps it.
    for (int pass = 0; pass < 2; ++pass) {
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 2);
        clerk.press(Qt::Key_Return);
        EXPECT_EQ(line(), "4 G002 @Quantity2") << pass;
    }
    clerk.typeEnter(QStringLiteral("2.345"));
    EXPECT_EQ(line(), "4 G003 @GoodsId");
    // The fill's second G001 merges into the first.
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 1);
    clerk.press(Qt::Key_Return);
    EXPECT_EQ(line(), "3 G001 @Quantity2");
    EXPECT_EQ(f->VisitedGoods, (QStringList{QStringLiteral("G001"), QStringLiteral("G002"),
                                            QStringLiteral("G003")}));
    const QString no = test::SaveAndBrowseBack(*f, clerk, dialogs_, 3);
    // The difference of the typed count as it stands, its amount to the money's decimals.
    EXPECT_EQ(test::StoredLines(dm(), *f, no, QStringLiteral("Quantity")),
              (QStringList{"G001 -1", "G002 -2.655", "G003 0"}));
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT Sums FROM DetailGsC WHERE GoodsId = 'G002'")).toDouble(),
        -53.1);

    // The window keeps what it met: with as many goods met as the next count
    // has lines, a repeated goods keeps its second line.
    clerk.press(Qt::Key_A, Qt::AltModifier);
    clerk.typeEnter(QStringLiteral("CK01"));
    clerk.typeEnter(QStringLiteral("G001"));
    clerk.typeEnter(QStringLiteral("7"));
    clerk.typeEnter(QStringLiteral("G001"));
    EXPECT_EQ(line(), "2 G001 @Quantity2");
    // F3 deletes the line and leaves what the window met; the pop-up's
    // "删除明细(F3)" takes the line's goods out of it, and the line the
    // cursor comes to then is met again.
    dialogs_.answer(true);
    clerk.press(Qt::Key_F3);
    EXPECT_EQ(f->VisitedGoods, (QStringList{QStringLiteral("G001"), QStringLiteral("G002"),
                                            QStringLiteral("G003")}));
    EXPECT_EQ(f->LineCount(), 1);
    clerk.typeEnter(QStringLiteral("7"));
    clerk.typeEnter(QStringLiteral("G002"));
    ASSERT_EQ(f->LineCount(), 2);
    QAction* popupDelete = f->PopupMenu1->findChild<QAction*>(QStringLiteral("N2"));
    ASSERT_NE(popupDelete, nullptr);
    popupDelete->trigger();
    EXPECT_EQ(f->VisitedGoods, (QStringList{QStringLiteral("G001"), QStringLiteral("G003")}));
    EXPECT_EQ(f->LineCount(), 1);
    // A double click on the goods name cell opens no lookup; on the code cell it does.
    dialogs_.clear();
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsName"), 0);
    f->DBGrid1DblClick();
    EXPECT_TRUE(dialogs_.shown().empty());
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    test::AnswerLookupByKey(dialogs_, Qt::Key_Escape);
    f->DBGrid1DblClick();
    EXPECT_EQ(dialogs_.shown().size(), 1u);
}

// The barcode bar of a count: a text no goods has opens the lookup for one
// goods, whose code (a goods may have no barcode) stands in the box; the
// quantity typed then is the goods' counted quantity.
TEST_P(StockKeyboardTest, StocktakingBarcodeBarCountsTheGoodsChosenInItsLookup) {
    Rt().IsBarcode = true;
    std::unique_ptr<TFrmBaseD> form = open(forms::TFrmBillCheck);
    auto* f = dynamic_cast<stock::TStockBillForm*>(form.get());
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    clerk.press(Qt::Key_A, Qt::AltModifier);
    clerk.typeEnter(QStringLiteral("CK01"));
    auto* code = f->PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* qty = f->PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    ASSERT_TRUE(code && qty && code->isVisibleTo(f));
    SetGoodsLookup([](QWidget*, const GoodsLookupRequest& req) {
        GoodsLookupResult r;
        r.ok = req.SelectMode == 2 && req.StockStorageNo == QStringLiteral("CK01");
        r.SelectedId = QStringLiteral("G003");  // a goods without barcode
        return r;
    });
    KeyboardClerk::click(code);
    clerk.typeEnter(QStringLiteral("G0"));
    EXPECT_EQ(code->text(), QStringLiteral("G003"));
    ASSERT_EQ(clerk.focus(), qty);
    qty->selectAll();
    clerk.typeEnter(QStringLiteral("4"));
    ASSERT_EQ(f->LineCount(), 1);
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString(),
              QStringLiteral("G003"));
    EXPECT_DOUBLE_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("Quantity")).asFloat(), -16);
    EXPECT_TRUE(code->text().isEmpty());
    EXPECT_EQ(clerk.focus(), code);
}

// A warehouse chosen with "+" of the main keyboard (as with F5 and the
// keypad's "+") shows its code until its edit is left; saved with Alt+S at
// once, the code still standing in the edit, the revaluation stores the
// chosen code and its journal names the warehouse, not the code.
TEST_P(StockKeyboardTest, WarehouseChosenByPlusAndSavedAtOnce) {
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK02"), 10, 100);
    std::unique_ptr<TFrmBaseD> form = open(forms::TFrmBillChgPrice);
    auto* f = dynamic_cast<stock::TStockBillForm*>(form.get());
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    clerk.press(Qt::Key_A, Qt::AltModifier);
    test::TypeHeaderByKeyboard(f, clerk, {{"EditStorage", "CK01", "一号仓库"}});
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    clerk.typeEnter(QStringLiteral("G001"));
    test::EnterThroughLine(*f, clerk, {{QStringLiteral("Price"), QStringLiteral("15")}});

    KeyboardClerk::click(f->EditStorage);
    test::AnswerLookupByKey(dialogs_, Qt::Key_Return, QStringLiteral("二号"));
    clerk.press(Qt::Key_Plus);
    clerk.activate();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(clerk.focus(), f->EditStorage);
    EXPECT_EQ(f->EditStorage->text(), QStringLiteral("CK02")) << "the code until the edit is left";
    EXPECT_EQ(f->DefaultStorage, QStringLiteral("CK02"));

    clerk.press(Qt::Key_S, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f->EditStorage->text(), QStringLiteral("二号仓库"));
    const QString no = f->EditNo->text();
    EXPECT_EQ(test::StoredLines(dm(), *f, no, QStringLiteral("StorageNo")),
              QStringList{QStringLiteral("G001 CK02")});
    EXPECT_EQ(
        value(QStringLiteral("SELECT Brief FROM GsInOutDlt WHERE BillNo = ?"), {no}).toString(),
        QStringLiteral("调整【深沟球轴承】 仓库:二号仓库"));
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral("SELECT CostSum FROM GoodsStock WHERE GoodsId = 'G001' AND "
                             "StorageNo = 'CK02'"))
            .toDouble(),
        150);
}

// The revaluation's header moves on with Enter only: Up and Down leave the
// date, the warehouse and the remark where they are; Enter leaves the date
// for the warehouse.
TEST_P(StockKeyboardTest, RevaluationHeaderMovesOnWithEnterOnly) {
    std::unique_ptr<TFrmBaseD> form = open(forms::TFrmBillChgPrice);
    auto* f = dynamic_cast<stock::TStockBillForm*>(form.get());
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    clerk.press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(clerk.focus(), f->EditStorage);
    for (QWidget* box : std::initializer_list<QWidget*>{f->DateTime, f->EditStorage, f->EditRemark})
        for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
            KeyboardClerk::click(box);
            clerk.press(key);
            EXPECT_EQ(clerk.focus(), box) << box->objectName().toStdString() << " " << key;
        }
    KeyboardClerk::click(f->DateTime);
    clerk.press(Qt::Key_Return);
    EXPECT_EQ(clerk.focus(), f->EditStorage);
    clerk.press(Qt::Key_C, Qt::AltModifier);
}

// The opening stock by keyboard: the warehouse typed with Enter shows its
// name and moves on, Enter in the remark goes to the goods; the lines as in
// every document; saved with Alt+S.
TEST_P(StockKeyboardTest, OpeningStockByKeyboard) {
    // With a second unit entered elsewhere, the entry (which has no column
    // for it) goes from the goods to the quantity; a code that one goods has
    // as its code and another as its barcode is the first goods's.
    Rt().IsOtherUnit = true;
    dm().execute(QStringLiteral("UPDATE Goods SET Barcode = 'G002' WHERE Id = 'G003'"));
    std::unique_ptr<TFrmBaseD> form = open(forms::TFrmBillFirstStock);
    auto* f = dynamic_cast<stock::TFrmBillFirstStock*>(form.get());
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    ASSERT_EQ(f->EditState, TMDIBase::Add) << "the entry opens ready";
    EXPECT_EQ(clerk.focus(), f->EditStorage);
    clerk.typeEnter(QStringLiteral("CK02"));
    EXPECT_EQ(f->EditStorage->text(), QStringLiteral("二号仓库"));
    EXPECT_EQ(clerk.focus(), f->EditRemark);
    clerk.typeEnter(QStringLiteral("first count"));
    EXPECT_EQ(test::LineAt(*f).toStdString(), "0  @GoodsId");
    // A warehouse no one has: its lookup, a search, Enter to the list and Enter.
    KeyboardClerk::click(f->EditStorage);
    test::AnswerLookupByKey(dialogs_, Qt::Key_Return, QStringLiteral("二号"));
    clerk.typeEnter(QStringLiteral("CK9"));
    clerk.activate();
    EXPECT_EQ(f->EditStorage->Hint(), QStringLiteral("CK02"));
    EXPECT_EQ(f->EditStorage->text(), QStringLiteral("二号仓库"));

    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    test::EnterThreeLinesByKeyboard(
        *f, clerk, dialogs_,
        {QStringLiteral("G001"), QStringLiteral("G00"), QStringLiteral("G002")},
        {{QStringLiteral("Quantity"), QStringLiteral("4")},
         {QStringLiteral("Price"), QStringLiteral("9")}});
    dialogs_.answer(true);  // "如果同仓库同商品数据,是否覆盖以前的数据？"
    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_TRUE(f->BtPrint->isEnabled()) << "the saved entry can be printed";
    // The review buttons stay; the entry has no number to review.
    for (QPushButton* review : {f->BtCheck, f->BtReCheck}) {
        ASSERT_TRUE(review->isVisibleTo(f));
        review->click();
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单号不能为空!"));
    }
    // The same goods twice with overwrite: the later line's values remain.
    EXPECT_DOUBLE_EQ(stockQty("G001", "CK02"), 4);
    EXPECT_DOUBLE_EQ(stockQty("G002", "CK02"), 4);
    EXPECT_DOUBLE_EQ(
        value(QStringLiteral(
                  "SELECT Sums FROM FirstStock WHERE GoodsId = 'G002' AND StorageNo = 'CK02'"))
            .toDouble(),
        36);
}

// An assembly by keyboard: the remark's Enter goes to the given-out lines, a
// line typed there; the lines keep Ctrl+Tab (no keyboard road leads on to the
// taken-in lines), so the clerk clicks the taken-in goods cell and types a
// line there; saved with Alt+S, each line in its own table. In the given-out
// goods cell the main keyboard's "+" is typed, the keypad's opens the
// lookup, whose one goods replaces the line's; under "修改" the given-out
// lines take keys again.
TEST_P(StockKeyboardTest, AssemblyBothGridsByKeyboard) {
    addOpeningStock(QStringLiteral("G003"), QStringLiteral("CK02"), 1, 8);  // no cost prompt
    std::unique_ptr<TFrmBaseD> form = open(forms::TFrmBillComb);
    auto* f = dynamic_cast<stock::TFrmBillComb*>(form.get());
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    clerk.press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Add);
    test::TypeHeaderByKeyboard(
        f, clerk, {{"EditStorageOut", "CK01", "一号仓库"}, {"EditStorageIn", "CK02", "二号仓库"}});
    KeyboardClerk::click(f->EditRemark);
    clerk.typeEnter(QStringLiteral("r"));
    ASSERT_EQ(clerk.focus(), f->DBGrid2) << "the remark goes on to the given-out lines";
    EXPECT_EQ(KeyboardClerk::currentField(f->DBGrid2), QStringLiteral("GoodsId"));
    // F4 and "新增明细(F4)" add a line below one with goods only: the empty
    // grid gets its first line where the clerk types.
    clerk.press(Qt::Key_F4);
    f->MenuItem1Click();
    EXPECT_EQ(f->AdoqBillDlt1->recordCount(), 0);
    EXPECT_EQ(f->AdoqBillDlt1->state(), db::DataSetState::Browse);
    ASSERT_EQ(clerk.focus(), f->DBGrid2);
    int lookups = 0;
    SetGoodsLookup([&lookups](QWidget*, const GoodsLookupRequest&) {
        ++lookups;
        GoodsLookupResult r;
        r.ok = true;
        r.SelectedId = QStringLiteral("G002");
        return r;
    });
    clerk.press(Qt::Key_Plus);
    EXPECT_EQ(lookups, 0) << "the main keyboard's \"+\" is a character";
    clerk.press(Qt::Key_Backspace);
    clerk.typeEnter(QStringLiteral("G001"));
    EXPECT_EQ(KeyboardClerk::currentField(f->DBGrid2), QStringLiteral("Quantity"));
    clerk.typeEnter(QStringLiteral("2"));
    for (int i = 0; i < 10 && KeyboardClerk::currentField(f->DBGrid2) != QLatin1String("GoodsId");
         ++i)
        clerk.press(Qt::Key_Return);
    clerk.press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_TRUE(clerk.focus() == f->DBGrid2 || f->DBGrid2->isAncestorOf(clerk.focus()))
        << "the given-out lines keep Ctrl+Tab";
    EXPECT_EQ(KeyboardClerk::currentField(f->DBGrid2), QStringLiteral("GoodsId"));
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    ASSERT_TRUE(clerk.focus() == f->LineGrid || f->LineGrid->isAncestorOf(clerk.focus()));
    clerk.typeEnter(QStringLiteral("G003"));
    EXPECT_EQ(test::LineAt(*f).toStdString(), "1 G003 @" + f->QuantityEntryField().toStdString());
    clerk.typeEnter(QStringLiteral("1"));
    const QString no = test::SaveAndBrowseBack(*f, clerk, dialogs_, 1);
    ASSERT_FALSE(no.isEmpty());
    const auto stored = [&](const char* table) {
        QStringList lines;
        QSqlQuery q = dm().select(
            QStringLiteral("SELECT GoodsId, Quantity FROM %1 WHERE BillNo = ? ORDER BY ItemIndex")
                .arg(QLatin1String(table)),
            {no});
        while (q.next()) lines << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        return lines;
    };
    EXPECT_EQ(stored("DetailComb1"), QStringList{QStringLiteral("G001 2")});
    EXPECT_EQ(stored("DetailComb2"), QStringList{QStringLiteral("G003 1")});

    clerk.press(Qt::Key_M, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Modify);
    KeyboardClerk::clickCell(f->DBGrid2, QStringLiteral("GoodsId"), 0);
    clerk.press(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(f->AdoqBillDlt1->recordCount(), 1) << "the goods chosen goes into the line";
    KeyboardClerk::clickCell(f->DBGrid2, QStringLiteral("Quantity"), 0);
    KeyboardClerk::clickCell(f->DBGrid2, QStringLiteral("Quantity"), 0);
    clerk.typeEnter(QStringLiteral("3"));
    EXPECT_EQ(test::SaveAndBrowseBack(*f, clerk, dialogs_, 1), no);
    EXPECT_EQ(stored("DetailComb1"), QStringList{QStringLiteral("G002 3")});
    EXPECT_EQ(stored("DetailComb2"), QStringList{QStringLiteral("G003 1")});
}

// F5 and the keypad's "+" open the lookup of each header box a stock document names by key;
// the main keyboard's "+" too where the document says "+" alone (the stocktaking's warehouse
// and counter, the revaluation's and the opening stock's warehouse, the mix bill's clerk) and
// is typed into the box elsewhere. A box without keys of its own opens nothing.
TEST_P(StockKeyboardTest, LookupKeysOfTheHeaderBoxes) {
    enum Opens { Nothing, Keypad, Either };
    struct Case {
        const char* form;
        const char* edit;
        Opens opens;
    };
    const Case cases[] = {
        {forms::TFrmBillOtherIn, "EditStorage", Keypad},
        {forms::TFrmBillOtherIn, "EditClerk", Keypad},
        {forms::TFrmBillOtherOut, "EditStorage", Keypad},
        {forms::TFrmBillOtherOut, "EditDept", Nothing},
        {forms::TFrmBillMove, "EditStorageOut", Keypad},
        {forms::TFrmBillMove, "EditStorageIn", Keypad},
        {forms::TFrmBillMove, "EditClerk", Keypad},
        {forms::TFrmBillCheck, "EditStorage", Either},
        {forms::TFrmBillCheck, "EditClerk", Either},
        {forms::TFrmBillChgPrice, "EditStorage", Either},
        {forms::TFrmBillFirstStock, "EditStorage", Either},
        {forms::TFrmBillComb, "EditStorageOut", Keypad},
        {forms::TFrmBillComb, "EditClerk", Keypad},
        {forms::TFrmBillMix, "EditProcGoods", Keypad},
        {forms::TFrmBillMix, "EditClerk", Either},
        {forms::TFrmBillMix, "EditStorageOut", Nothing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.edit);
        std::unique_ptr<TFrmBaseD> form = open(c.form);
        auto* f = dynamic_cast<TMDIBaseBill*>(form.get());
        ASSERT_NE(f, nullptr);
        KeyboardClerk clerk(f);
        clerk.press(Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(f->EditState, TMDIBase::Add) << dialogs_.lastMessage().toStdString();
        auto* box = f->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(box, nullptr);
        for (const auto& [key, mods] :
             {std::pair{Qt::Key_F5, Qt::NoModifier}, std::pair{Qt::Key_Plus, Qt::KeypadModifier},
              std::pair{Qt::Key_Plus, Qt::NoModifier}}) {
            SCOPED_TRACE(std::string(key == Qt::Key_F5 ? "F5" : "+") + (mods ? " keypad" : ""));
            const bool opens = c.opens == Either || (c.opens == Keypad && key == Qt::Key_F5) ||
                               (c.opens == Keypad && mods == Qt::KeypadModifier);
            ExpectLookupKey(clerk, dialogs_, box, key, mods, opens);
        }
        f->hide();
    }
}

// Esc closes a stock window only from the controls wired to its key
// handling: a document's header boxes, the opening-stock list, every control
// of the mix-bill picker and of a condition dialog. A document's lines, its
// buttons and its read-only price keep Esc; a document being entered asks
// before it closes.
TEST_P(StockKeyboardTest, EscClosesOnlyFromTheControlsWiredToTheWindow) {
    enum Esc { Stays, Closes, ClosesAfterAsking };
    struct Case {
        const char* form;
        const char* control;
        Esc esc;
    };
    const Case cases[] = {
        {forms::TFrmBillOtherIn, "EditType", ClosesAfterAsking},
        {forms::TFrmBillOtherIn, "EditDept", ClosesAfterAsking},
        {forms::TFrmBillOtherIn, "DBGrid1", Stays},
        {forms::TFrmBillOtherIn, "BtSave", Stays},
        {forms::TFrmBillMove, "EditStorageIn", ClosesAfterAsking},
        {forms::TFrmBillCheck, "DateTime", ClosesAfterAsking},
        {forms::TFrmBillCheck, "BtFindGoods", Stays},
        {forms::TFrmBillChgPrice, "EditRemark", ClosesAfterAsking},
        {forms::TFrmBillMix, "EditProcQty", ClosesAfterAsking},
        {forms::TFrmBillMix, "EditProcPrice", Stays},
        {forms::TFrmBillComb, "EditDept", ClosesAfterAsking},
        {forms::TFrmBillComb, "DBGrid2", Stays},
        {forms::TFrmBillFirstStock, "EditStorage", ClosesAfterAsking},
        {forms::TFrmBillFirstStock, "BtFindGoods", Stays},
        {forms::TFrmFirstStock, "DBGrid1", Closes},
        {forms::TFrmFirstStock, "BtAdd", Stays},
        {forms::TFrmSelectMixBill, "EditQty", Closes},
        {forms::TFrmSelectMixBill, "dbgrid1", Closes},
        {forms::TFrmSelectMixBill, "bt_find", Closes},
        {forms::TFrmStockFirstCond1, "EditCode", Closes},
        {forms::TFrmStockFirstCond1, "BtCancel", Closes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.control);
        std::unique_ptr<TFrmBaseD> form = open(c.form);
        // A document is entered first: its header takes keys only then.
        if (auto* bill = dynamic_cast<TMDIBaseBill*>(form.get());
            bill && bill->EditState == TMDIBase::Browse)
            KeyboardClerk(bill).press(Qt::Key_A, Qt::AltModifier);
        if (c.esc == ClosesAfterAsking) dialogs_.answer(true);  // "数据未存盘，是否退出？"
        EXPECT_EQ(test::EscClosesFrom(*form, c.control), c.esc != Stays);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        form->hide();
    }
}

ERP_ON_BOTH_ENGINES(StockKeyboardTest);

}  // namespace
}  // namespace erp::trade_form_test
