// The production documents and the bill of materials entered by keyboard
// alone, with the lookups the master-data part installs: the header typed
// with Enter, goods codes typed into the lines with Enter through every
// editable cell to a new line, a lookup closed with Esc and one picked with
// Enter, Enter, the sequence that once crashed the window, save and browse
// back; a BOM of three lines by Enter, F4 and F3. Both engines; the books agree.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabWidget>
#include <QTreeWidget>

#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/uFunction.h"
#include "master/MasterForms.h"
#include "platform/db/SqlQuery.h"
#include "production/MrpForms.h"
#include "production/ProdBillForm.h"
#include "production/ProdBomForms.h"
#include "production/ProdCostForms.h"
#include "production/ProdForms.h"
#include "production/ProdPickerForms.h"
#include "tests/support/EscKeys.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/MasterRows.h"
#include "tests/trade/TradeFormFixture.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::trade_form_test {
namespace {

using test::HeaderEntry;
using test::KeyboardClerk;

class ProdKeyboardTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        master::RegisterMasterForms();
        production::RegisterProductionForms();
        for (const char* g : {"G001", "G002", "G003"})
            addOpeningStock(QString::fromLatin1(g), QStringLiteral("CK01"), 50, 500);
        test::MasterRows(dm()).goods(QStringLiteral("P01"), QStringLiteral("电动机"),
                                     QStringLiteral("台"));
    }
    // The document window of the class `name`, shown at its working size.
    template <class Form = TMDIBaseBill>
    Form* showForm(std::unique_ptr<TFrmBaseD>& form, const char* name) {
        form.reset(CreateForm(QString::fromLatin1(name)));
        auto* f = dynamic_cast<Form*>(form.get());
        if (f) {
            f->resize(1240, 640);
            f->show();
        }
        return f;
    }
    // The window of `name` with the keyboard in it and a new document
    // started ("新增(&A)").
    TMDIBaseBill* startNew(std::unique_ptr<TFrmBaseD>& form, const char* name) {
        TMDIBaseBill* f = showForm(form, name);
        if (!f) {
            ADD_FAILURE() << "no window " << name;
            return nullptr;
        }
        KeyboardClerk clerk(f);
        clerk.activate();
        clerk.press(Qt::Key_A, Qt::AltModifier);
        EXPECT_EQ(f->EditState, TMDIBase::Add);
        return f;
    }
};

struct ProdByKeys {
    const char* form;
    QList<HeaderEntry> header;
};

TEST_P(ProdKeyboardTest, EveryProductionDocumentByKeyboard) {
    const QList<HeaderEntry> planned{{"EditClerk", "Y01", "李明"}};
    const QList<HeaderEntry> task{{"EditProcGoods", "P01", "电动机"},
                                  {"EditProdQty", "5", "5"},
                                  {"EditClerk", "Y01", "李明"}};
    const QList<HeaderEntry> issued{{"EditStorage", "CK01", "一号仓库"},
                                    {"EditClerk", "李明", "李明"}};
    for (const ProdByKeys& doc :
         {ProdByKeys{forms::TFrmBillProject, planned}, ProdByKeys{forms::TFrmBillProdTask, task},
          ProdByKeys{forms::TFrmBillMatOut, issued}, ProdByKeys{forms::TFrmBillMatIn, issued}}) {
        SCOPED_TRACE(doc.form);
        std::unique_ptr<TFrmBaseD> form;
        TMDIBaseBill* f = showForm(form, doc.form);
        ASSERT_NE(f, nullptr);
        KeyboardClerk clerk(f);
        clerk.activate();
        dialogs_.clear();
        clerk.press(Qt::Key_A, Qt::AltModifier);  // "新增(&A)"
        ASSERT_EQ(f->EditState, TMDIBase::Add);
        test::TypeHeaderByKeyboard(f, clerk, doc.header);
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
        // A goods once per document (plans and tasks refuse it twice).
        test::EnterThreeLinesByKeyboard(*f, clerk, dialogs_,
                                        {QStringLiteral("G002"), QStringLiteral("3"),
                                         QStringLiteral("G001"), QStringLiteral("G003")},
                                        {{QStringLiteral("Quantity"), QStringLiteral("3")},
                                         {QStringLiteral("Price"), QStringLiteral("12")}});
        // Saved from a header box: the window keeps the keyboard.
        KeyboardClerk::click(f->findChild<QLineEdit*>(QString::fromLatin1(doc.header.last().edit)));
        const QString no = test::SaveAndBrowseBack(*f, clerk, dialogs_, 3);
        EXPECT_EQ(test::StoredLines(dm(), *f, no, QStringLiteral("Quantity")),
                  (QStringList{"G002 3", "G003 3", "G001 3"}));
        f->hide();
    }
}

// F5 and "+" (of either keyboard) open the lookups the documents name by
// key: a plan's department, a task's product and department, an issue's, a
// return's and a product stock-in's warehouse and clerk, an acceptance's
// warehouse; the cost
// allocation's department opens on F5 and the keypad's "+" only. The other
// boxes have their buttons only, and a "+" of the main keyboard is typed
// there.
TEST_P(ProdKeyboardTest, F5AndPlusOpenOnlyTheLookupsOfTheBoxesThatTakeThem) {
    struct Case {
        const char* form;
        const char* edit;
        bool opens;
        bool mainPlusOpens = true;  // with `opens`: the main keyboard's "+" too
    };
    const Case cases[] = {
        {forms::TFrmBillProject, "EditDepart", true},
        {forms::TFrmBillProject, "EditClerk", false},
        {forms::TFrmBillProdTask, "EditProcGoods", true},
        {forms::TFrmBillProdTask, "EditDepart", true},
        {forms::TFrmBillProdTask, "EditClerk", false},
        {forms::TFrmBillMatOut, "EditStorage", true},
        {forms::TFrmBillMatOut, "EditClerk", true},
        {forms::TFrmBillMatOut, "EditDept", false},
        {forms::TFrmBillMatIn, "EditStorage", true},
        {forms::TFrmBillMatIn, "EditDept", false},
        {forms::TFrmBillProdIn, "EditStorage", true},
        {forms::TFrmBillProdIn, "EditClerk", true},
        {forms::TFrmBillProdIn, "EditDept", false},
        {forms::TFrmBillProdCheck, "EditStorage", true},
        {forms::TFrmBillProdFare, "EditDepart", true, false},
        {forms::TFrmBillProdFare, "EditClerk", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.edit);
        std::unique_ptr<TFrmBaseD> form;
        TMDIBaseBill* f = startNew(form, c.form);
        ASSERT_TRUE(f && f->EditState == TMDIBase::Add);
        KeyboardClerk clerk(f);
        auto* box = f->findChild<QLineEdit*>(QString::fromLatin1(c.edit));
        ASSERT_NE(box, nullptr);
        for (const auto& [key, mods] :
             {std::pair{Qt::Key_F5, Qt::NoModifier}, std::pair{Qt::Key_Plus, Qt::KeypadModifier},
              std::pair{Qt::Key_Plus, Qt::NoModifier}}) {
            SCOPED_TRACE(std::to_string(key) + (mods ? " keypad" : ""));
            const bool mainPlus = key == Qt::Key_Plus && !(mods & Qt::KeypadModifier);
            ExpectLookupKey(clerk, dialogs_, box, key, mods,
                            c.opens && (!mainPlus || c.mainPlusOpens));
        }
        f->hide();
    }
}

// The stock menu of the quantity column names the stock of the line's goods
// in every production document, and comes up on the 数量 cell by the menu
// key or Shift+F10 as by the right button: the stock in the line's
// warehouse (an acceptance's lines are in its header warehouse), over every
// warehouse where the lines have none (plans, tasks).
TEST_P(ProdKeyboardTest, StockMenuNamesTheStockAndOpensByKey) {
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK02"), 10, 100);
    const struct {
        const char* form;
        const char* caption;
    } cases[] = {
        {forms::TFrmBillProject, "库存数量:60"},   {forms::TFrmBillProdTask, "库存数量:60"},
        {forms::TFrmBillProdCheck, "库存数量:50"}, {forms::TFrmBillMatOut, "库存数量:50"},
        {forms::TFrmBillMatIn, "库存数量:50"},     {forms::TFrmBillProdIn, "库存数量:50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.form);
        std::unique_ptr<TFrmBaseD> form;
        TMDIBaseBill* f = startNew(form, c.form);
        ASSERT_TRUE(f && f->EditState == TMDIBase::Add);
        KeyboardClerk clerk(f);
        db::DataSet& lines = *f->AdoqBillDlt;
        if (lines.isEmpty())
            lines.append();
        else
            lines.edit();
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G001"));
        if (db::Field* storage = lines.findField(QStringLiteral("StorageNo")))
            storage->setValue(QStringLiteral("CK01"));
        else if (auto* header = f->findChild<TMyEdit*>(QStringLiteral("EditStorage")))
            header->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
        lines.post();
        QAction* item = f->PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
        ASSERT_NE(item, nullptr);
        for (const auto& [key, mods] :
             {std::pair{Qt::Key_Menu, Qt::NoModifier}, std::pair{Qt::Key_F10, Qt::ShiftModifier}}) {
            SCOPED_TRACE(key);
            item->setText(QStringLiteral("库存数量:"));
            KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity"), 0);
            clerk.press(key, mods);
            EXPECT_TRUE(f->PopupMenu4->isVisible()) << "the key brings the cell's menu up";
            EXPECT_EQ(item->text().toStdString(), c.caption);
            f->PopupMenu4->hide();
            clerk.activate();
        }
        f->hide();
    }
}

// The acceptance's warehouse by keys, as a new document starts there: a code
// and Enter take it and go on to the hours; a text that names no warehouse
// opens the lookup (a search picked with Enter, Enter); F5 opens it too. The
// materials' stock, in the label as the cursor comes to a line and in the
// 数量 cell's menu, is the header warehouse's and follows it.
TEST_P(ProdKeyboardTest, AcceptanceWarehouseByKeysAndTheStockOfIt) {
    test::MasterRows(dm()).storage(QStringLiteral("CK02"), QStringLiteral("二号仓库"));
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK02"), 10, 100);
    std::unique_ptr<TFrmBaseD> form;
    auto* f =
        dynamic_cast<production::TFrmBillProdCheck*>(startNew(form, forms::TFrmBillProdCheck));
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    const auto storage = [f] {
        return (f->EditStorage->Hint() + QLatin1Char(' ') + f->EditStorage->text()).toStdString();
    };
    ASSERT_EQ(clerk.focus(), f->EditStorage);
    clerk.typeEnter(QStringLiteral("CK01"));
    EXPECT_EQ(storage(), "CK01 一号仓库");
    EXPECT_EQ(clerk.focus(), f->Edittime);

    KeyboardClerk::click(f->EditStorage);
    clerk.press(Qt::Key_A, Qt::ControlModifier);
    test::AnswerLookupByKey(dialogs_, Qt::Key_Return, QStringLiteral("二号"));
    clerk.typeEnter(QStringLiteral("ZZ"));
    clerk.activate();
    EXPECT_EQ(dialogs_.shown().size(), 1u);
    EXPECT_EQ(storage(), "CK02 二号仓库");
    EXPECT_EQ(clerk.focus(), f->Edittime);

    dialogs_.clear();
    KeyboardClerk::click(f->EditStorage);
    test::AnswerLookupByKey(dialogs_, Qt::Key_Escape);
    clerk.press(Qt::Key_F5);
    clerk.activate();
    EXPECT_EQ(dialogs_.shown().size(), 1u);
    EXPECT_TRUE(dialogs_.allAnswersUsed());

    // G001: 50 in CK01, 10 in CK02; G002: 50 in CK01 only.
    f->AppendMaterial(QStringLiteral("G001"), 3, 3, 0);
    f->AppendMaterial(QStringLiteral("G002"), 2, 2, 0);
    QAction* item = f->PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
    ASSERT_NE(item, nullptr);
    const auto stockAt = [&](int row) {
        KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("Quantity"), row);
        clerk.press(Qt::Key_Menu);
        const std::string shown =
            f->lbkcqty->text().toStdString() + " / " + item->text().toStdString();
        f->PopupMenu4->hide();
        clerk.activate();
        return shown;
    };
    // Moving over the material lines leaves the label as it was (the last
    // line filled, G002 with nothing in CK02); the menu names the line's.
    EXPECT_EQ(stockAt(0), "库存数量: / 库存数量:10");
    EXPECT_EQ(stockAt(1), "库存数量: / 库存数量:0");
    KeyboardClerk::click(f->EditStorage);
    clerk.press(Qt::Key_A, Qt::ControlModifier);
    clerk.typeEnter(QStringLiteral("CK01"));
    EXPECT_EQ(f->lbkcqty->text().toStdString(), "库存数量:50") << "the label follows the warehouse";
    EXPECT_EQ(stockAt(0), "库存数量:50 / 库存数量:50");
    dialogs_.clear();
    f->hide();
}

// The headers of the plan, the task, the acceptance and the allocation move
// on Enter alone: Up and Down leave the focus where it is. A plan's start and
// end dates, the acceptance's product and department keep Enter to
// themselves.
TEST_P(ProdKeyboardTest, HeadersMoveOnEnterOnly) {
    struct Case {
        const char* form;
        QStringList moveOn;  // Enter goes on from these
        QStringList stayOnEnter;
    };
    const Case cases[] = {
        {forms::TFrmBillProject,
         {"DateTime", "EditOriginal", "EditDepart", "EditClerk"},
         {"BeginDate", "EndDate"}},
        {forms::TFrmBillProdTask,
         {"EditOriginal", "EditDepart", "BeginDate", "EditBatchNo", "EditProjNo", "Edittime"},
         {}},
        {forms::TFrmBillProdCheck,
         {"EditProjNo", "EditProdQty", "EditStorage", "Edittime", "EditClerk", "EditBatchNo",
          "EditOriginal"},
         {"EditProcGoods", "EditDepart"}},
        {forms::TFrmBillProdFare,
         {"EditDepart", "EditClerk", "EditSum1", "EditSum2", "EditSum3", "EditSum4"},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.form);
        std::unique_ptr<TFrmBaseD> form;
        TMDIBaseBill* f = startNew(form, c.form);
        ASSERT_TRUE(f && f->EditState == TMDIBase::Add);
        KeyboardClerk clerk(f);
        const auto box = [f](const QString& name) {
            auto* w = f->findChild<QWidget*>(name);
            EXPECT_NE(w, nullptr) << name.toStdString();
            return w;
        };
        const auto focusedIn = [](QWidget* w) {
            QWidget* now = QApplication::focusWidget();
            return now == w || w->isAncestorOf(now);
        };
        for (const QString& name : c.moveOn + c.stayOnEnter) {
            QWidget* w = box(name);
            if (!w) continue;
            for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up}) {
                w->setFocus(Qt::TabFocusReason);
                clerk.press(key);
                EXPECT_TRUE(focusedIn(w)) << name.toStdString() << ' ' << key;
            }
            w->setFocus(Qt::TabFocusReason);
            clerk.press(Qt::Key_Return);
            EXPECT_EQ(focusedIn(w), c.stayOnEnter.contains(name)) << name.toStdString();
        }
        dialogs_.clear();
        f->hide();
    }
}

// 成品入仓单's header: Up and Down move on from the warehouse, the number,
// the acceptance number, the date and the remark, not from the department
// or the acceptor; Enter moves on from the number and the acceptance
// number, not from the department.
TEST_P(ProdKeyboardTest, ProductStockInHeaderKeys) {
    std::unique_ptr<TFrmBaseD> form;
    TMDIBaseBill* f = startNew(form, forms::TFrmBillProdIn);
    ASSERT_TRUE(f && f->EditState == TMDIBase::Add);
    KeyboardClerk clerk(f);
    struct Case {
        const char* box;
        Qt::Key key;
        bool moves;
    };
    const Case cases[] = {
        {"EditStorage", Qt::Key_Down, true},    {"EditOriginal", Qt::Key_Up, true},
        {"EditProjNo", Qt::Key_Down, true},     {"EditRemark", Qt::Key_Up, true},
        {"EditOriginal", Qt::Key_Return, true}, {"EditProjNo", Qt::Key_Return, true},
        {"EditDept", Qt::Key_Return, false},    {"EditDept", Qt::Key_Down, false},
        {"EditDept", Qt::Key_Up, false},        {"EditClerk", Qt::Key_Down, false},
        {"EditClerk", Qt::Key_Up, false},
    };
    for (const Case& c : cases) {
        auto* w = f->findChild<QWidget*>(QString::fromLatin1(c.box));
        ASSERT_NE(w, nullptr) << c.box;
        w->setFocus(Qt::TabFocusReason);
        clerk.press(c.key);
        EXPECT_EQ(clerk.focus() != w, c.moves) << c.box << ' ' << c.key;
    }
    EXPECT_TRUE(dialogs_.shown().isEmpty());
    f->hide();
}

// The plan's and the task's barcode bar takes no price; the task's header goes
// from the product to its quantity and on to the start date, the remark into
// the goods cell. An issued quantity above the warehouse's stock is told when
// its cell is left.
TEST_P(ProdKeyboardTest, HeaderKeysBarWithoutPriceAndTheIssueStockWarning) {
    for (const char* name : {forms::TFrmBillProject, forms::TFrmBillProdTask}) {
        SCOPED_TRACE(name);
        std::unique_ptr<TFrmBaseD> form;
        auto* f = showForm<production::TProdBillForm>(form, name);
        ASSERT_NE(f, nullptr);
        KeyboardClerk clerk(f);
        clerk.activate();
        clerk.press(Qt::Key_A, Qt::AltModifier);
        ASSERT_EQ(f->EditState, TMDIBase::Add);
        const auto shown = [f](const char* name) {
            return f->PanelBar->findChild<QWidget*>(QString::fromLatin1(name))
                ->isVisibleTo(f->PanelBar);
        };
        EXPECT_FALSE(shown("EditPrice"));
        EXPECT_FALSE(shown("ChkPrice"));
        EXPECT_TRUE(shown("EditQty"));
        if (f->EditProdQty) {
            // The task's lines show their figures with the account's decimals.
            EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("Price")).displayFormat(),
                      ZeroFormatStr(Rt().PriceDeci));
            // Enter only moves on, an unknown product opens no lookup.
            dialogs_.clear();
            KeyboardClerk::click(f->EditProcGoods);
            clerk.typeEnter(QStringLiteral("ZZZ"));
            EXPECT_EQ(clerk.focus(), f->EditProdQty);
            EXPECT_TRUE(dialogs_.shown().isEmpty());
            KeyboardClerk::click(f->EditProcGoods);
            f->EditProcGoods->clear();
            clerk.typeEnter(QStringLiteral("P01"));
            EXPECT_EQ(clerk.focus(), f->EditProdQty);
            clerk.typeEnter(QStringLiteral("4"));
            EXPECT_TRUE(clerk.focus() == f->BeginDate || f->BeginDate->isAncestorOf(clerk.focus()));
        }
        KeyboardClerk::click(f->EditRemark);
        clerk.typeEnter(QStringLiteral("r"));
        EXPECT_EQ(clerk.focus(), f->LineGrid);
        EXPECT_EQ(KeyboardClerk::currentField(f->LineGrid), QStringLiteral("GoodsId"));
        f->hide();
    }

    std::unique_ptr<TFrmBaseD> form;
    TMDIBaseBill* f = showForm(form, forms::TFrmBillMatOut);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    clerk.activate();
    clerk.press(Qt::Key_A, Qt::AltModifier);
    test::TypeHeaderByKeyboard(f, clerk, {{"EditStorage", "CK01", "一号仓库"}});
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    clerk.typeEnter(QStringLiteral("G001"));
    dialogs_.clear();
    clerk.typeEnter(QStringLiteral("60"));
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("G001 库存数量不足!\n库存为:50,少了10"));
    f->hide();
}

// A BOM of three lines by keyboard: a code, Enter through quantity, loss
// rate and remark to a new line; a code no goods has (Esc in its lookup,
// the typed text stays with the cursor), corrected; a line by Enter on its
// empty goods cell, Enter in the lookup; F4 adds no line after a line without
// goods, F3 takes a line away after the question; "确定(&O)" fails without a
// labour time and saves with one.
TEST_P(ProdKeyboardTest, BomOfThreeLinesByKeyboard) {
    production::TFrmBillGoodsBom edit;
    edit.ParentId = QStringLiteral("P01");
    edit.Edit3->setText(QStringLiteral("P01"));
    edit.Edit4->setText(QStringLiteral("1"));
    edit.resize(900, 520);
    edit.show();
    KeyboardClerk clerk(&edit);
    clerk.activate();
    EXPECT_EQ(clerk.focus(), edit.Edit4);
    TDBGrid* g = edit.DBGrid1;
    const auto at = [&] {
        db::DataSet& l = *edit.Lines;
        const QString goods = l.isEmpty() && l.state() != db::DataSetState::Insert
                                  ? QString()
                                  : l.fieldByName(QStringLiteral("GoodsId")).asString();
        return QStringLiteral("%1 %2 @%3")
            .arg(TMDIBase::LineCountOf(l))
            .arg(goods, KeyboardClerk::currentField(g))
            .toStdString();
    };
    KeyboardClerk::clickCell(g, QStringLiteral("GoodsId"), 0);
    clerk.typeEnter(QStringLiteral("G001"));
    EXPECT_EQ(at(), "1 G001 @Quantity");
    clerk.typeEnter(QStringLiteral("2"));
    EXPECT_EQ(at(), "1 G001 @Wastage");
    clerk.typeEnter(QStringLiteral("5"));
    EXPECT_EQ(at(), "1 G001 @Remark");
    clerk.typeEnter(QStringLiteral("a"));
    EXPECT_EQ(at(), "2  @GoodsId") << "the last cell goes on to a new line";

    test::AnswerLookupByKey(dialogs_, Qt::Key_Escape);
    clerk.typeEnter(QStringLiteral("ZZZ"));
    clerk.activate();
    EXPECT_EQ(at(), "2 ZZZ @GoodsId") << "the typed text stays";
    clerk.press(Qt::Key_F2);
    for (int i = 0; i < 3; ++i) clerk.press(Qt::Key_Backspace);
    clerk.typeEnter(QStringLiteral("G002"));
    EXPECT_EQ(at(), "2 G002 @Quantity");
    for (int i = 0; i < 3; ++i) clerk.press(Qt::Key_Return);
    EXPECT_EQ(at(), "3  @GoodsId");
    clerk.press(Qt::Key_F4);
    EXPECT_EQ(at(), "3  @GoodsId") << "no line after a line without goods";

    // Enter on the empty goods cell: the lookup; its goods stays in that cell.
    test::AnswerLookupByKey(dialogs_, Qt::Key_Return, QStringLiteral("推力"));
    clerk.press(Qt::Key_Return);
    clerk.activate();
    EXPECT_EQ(at(), "3 G003 @GoodsId");
    clerk.press(Qt::Key_Return);
    EXPECT_EQ(at(), "3 G003 @Quantity");
    clerk.typeEnter(QStringLiteral("4"));
    clerk.press(Qt::Key_F4);
    EXPECT_EQ(at(), "4  @GoodsId") << "F4 adds a line after a line with goods";
    clerk.typeEnter(QStringLiteral("G001"));
    dialogs_.answer(true);  // "是否确定删除此记录？"
    clerk.press(Qt::Key_F3);
    EXPECT_EQ(TMDIBase::LineCountOf(*edit.Lines), 3);
    EXPECT_EQ(edit.Edit1->text(), QStringLiteral("7"));

    // An empty labour time is no number: the save fails and nothing is written.
    clerk.press(Qt::Key_O, Qt::AltModifier);  // "确定(&O)"
    EXPECT_FALSE(edit.Saved);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsBom")).toInt(), 0);
    edit.Edittime->setText(QStringLiteral("0"));
    clerk.press(Qt::Key_O, Qt::AltModifier);
    EXPECT_TRUE(edit.Saved) << dialogs_.lastMessage().toStdString();
    QStringList stored;
    QSqlQuery q =
        dm().select(QStringLiteral("SELECT GoodsId, Quantity, Wastage FROM DetailGsBom "
                                   "WHERE PGoodsId = 'P01' ORDER BY GoodsId"));
    while (q.next())
        stored << QStringLiteral("%1 %2 %3")
                      .arg(q.value(0).toString(), q.value(1).toString(), q.value(2).toString());
    EXPECT_EQ(stored, (QStringList{"G001 2 5", "G002 1 0", "G003 4 0"}));
    // The dialog's close writes its exit row in the operation log.
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE ModuleCode = "
                                         "'修改清单' AND Type = '退出'"))
                  .toInt(),
              1);
}

// The task and issue pickers finished by keyboard alone: they open on
// their list, Tab goes to the material lines, one Space ticks a line (and
// another unticks it); Enter there does nothing, and the lines are taken
// with Tab to "确定" and Space.
TEST_P(ProdKeyboardTest, PickersFinishedByKeyboard) {
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsProdTask (BillNo, Dates, ProcGoodsId, Department, ProdQty, CheckQty) "
        "VALUES ('RW261214001', '2026-12-10', 'P01', '一车间', 10, 0)"));
    dm().execute(QStringLiteral(
        "INSERT INTO DetailProdTask (BillNo, ItemIndex, GoodsId, Quantity, BeQuantity) VALUES "
        "('RW261214001', 1, 'G001', 20, 0), ('RW261214001', 2, 'G002', 4, 0)"));
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsMatOut (BillNo, Dates, Department, ProjNo, ProcGoodsId) VALUES "
        "('LC261214001', '2026-12-12', '一车间', 'RW261214001', 'P01')"));
    dm().execute(QStringLiteral(
        "INSERT INTO DetailMatOut (BillNo, ItemIndex, GoodsId, StorageNo, Quantity, BackQty, "
        "Price, Sums) VALUES ('LC261214001', 1, 'G001', 'CK01', 12, 0, 10, 120), "
        "('LC261214001', 2, 'G002', 'CK01', 3, 0, 20, 60)"));
    struct Case {
        const char* picker;
        const char* chosen;
    };
    for (const Case& c : {Case{forms::TFrmSelectTaskBill, "RW261214001"},
                          Case{forms::TFrmSelectMatOutBill, "LC261214001"}}) {
        SCOPED_TRACE(c.picker);
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(c.picker)));
        auto* p = dynamic_cast<production::TProdPickerBase*>(form.get());
        ASSERT_NE(p, nullptr);
        p->show();
        KeyboardClerk clerk(p);
        clerk.activate();
        EXPECT_EQ(clerk.focus(), p->DBGrid1) << "the picker opens on its list";
        clerk.press(Qt::Key_Tab);
        ASSERT_EQ(clerk.focus(), p->DBGrid2) << "Tab goes from the list to its lines";
        clerk.press(Qt::Key_Space);
        clerk.press(Qt::Key_Down);
        clerk.press(Qt::Key_Space);
        clerk.press(Qt::Key_Space);
        QStringList ticks;
        db::DataSet& lines = *p->AdoqFindDlt;
        for (lines.first(); !lines.eof(); lines.next())
            ticks << lines.fieldByName(QStringLiteral("GoodsId")).asString() +
                         (lines.fieldByName(QStringLiteral("IsSelect")).asBoolean() ? "+" : "-");
        EXPECT_EQ(ticks, (QStringList{"G001+", "G002-"})) << "one Space per tick";
        clerk.press(Qt::Key_Return);
        EXPECT_TRUE(p->isVisible()) << "Enter in the lines takes nothing";
        EXPECT_EQ(clerk.focus(), p->DBGrid2);
        clerk.press(Qt::Key_Tab);
        EXPECT_EQ(clerk.focus(), p->bt_ok) << "Tab leaves the lines for 确定";
        clerk.press(Qt::Key_Space);
        EXPECT_FALSE(p->isVisible());
        EXPECT_EQ(p->result(), int(QDialog::Accepted));
        EXPECT_EQ(p->SelectedBillNo, QString::fromLatin1(c.chosen));
    }
}

// 费用分配单: Enter goes from the clerk through the four cost amounts (each
// typed where the cursor stands) to the allocation basis, not into the lines.
TEST_P(ProdKeyboardTest, CostAllocationAmountsByEnter) {
    std::unique_ptr<TFrmBaseD> form;
    auto* f = showForm<production::TFrmBillProdFare>(form, forms::TFrmBillProdFare);
    ASSERT_NE(f, nullptr);
    KeyboardClerk clerk(f);
    clerk.activate();
    clerk.press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Add);
    test::TypeHeaderByKeyboard(f, clerk, {{"EditClerk", "Y01", "李明"}});
    for (QLineEdit* sum : {f->EditSum1, f->EditSum2, f->EditSum3, f->EditSum4}) {
        EXPECT_EQ(clerk.focus(), sum) << sum->objectName().toStdString();
        clerk.typeEnter(QStringLiteral("100"));
        EXPECT_EQ(sum->text(), QStringLiteral("100"));
    }
    EXPECT_EQ(clerk.focus(), f->Rb1);
    EXPECT_EQ(f->LineCount(), 0) << "nothing was typed into the lines";
    f->hide();
}

// A new BOM's product by keyboard: the dialog opens on the code box, Enter
// there opens nothing, F5 opens the goods lookup (answered with a search and Enter), Tab
// reaches the chooser button, which Space presses. In "修改清单" the
// quantity takes no letter and Enter goes on to the hours and the lines.
TEST_P(ProdKeyboardTest, NewBomProductAndQuantityByKeyboard) {
    production::TFrmGoodsBom tree;
    tree.SbtGoods->show();
    tree.resize(860, 560);
    tree.show();
    KeyboardClerk clerk(&tree);
    clerk.activate();
    ASSERT_EQ(clerk.focus(), tree.Boxes.EditCode);
    clerk.press(Qt::Key_Return);
    EXPECT_TRUE(dialogs_.shown().isEmpty()) << "Enter opens no chooser";
    test::AnswerLookupByKey(dialogs_, Qt::Key_Return, QStringLiteral("电动"));
    clerk.press(Qt::Key_F5);
    clerk.activate();
    EXPECT_EQ(tree.Boxes.EditCode->text(), QStringLiteral("P01"));
    ASSERT_EQ(tree.Tvtemp->topLevelItemCount(), 1);
    EXPECT_EQ(tree.Tvtemp->topLevelItem(0)->text(0), QStringLiteral("P01  (数量:1)"));
    EXPECT_EQ(tree.Tvtemp->currentItem(), nullptr) << "the root waits to be picked";
    clerk.press(Qt::Key_Tab);
    EXPECT_EQ(clerk.focus(), tree.SbtGoods) << "Tab reaches the chooser";
    test::AnswerLookupByKey(dialogs_, Qt::Key_Escape);
    clerk.press(Qt::Key_Space);
    clerk.activate();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(tree.Boxes.EditCode->text(), QStringLiteral("P01")) << "a cancelled chooser keeps it";
    // The keyboard entering the tree picks its root; "修改清单(&E)" edits it.
    clerk.press(Qt::Key_E, Qt::AltModifier);
    EXPECT_TRUE(dialogs_.allAnswersUsed()) << "nothing picked, nothing edited";
    for (int i = 0; i < 12 && clerk.focus() != tree.Tvtemp; ++i) clerk.press(Qt::Key_Tab);
    ASSERT_EQ(clerk.focus(), tree.Tvtemp);
    ASSERT_NE(tree.Tvtemp->currentItem(), nullptr);
    EXPECT_TRUE(tree.Tvtemp->currentItem()->isSelected());
    QString edited;
    dialogs_.onDialog([&edited](QDialog* d) {
        if (auto* e = dynamic_cast<production::TFrmBillGoodsBom*>(d)) edited = e->ParentId;
        return int(QDialog::Rejected);
    });
    clerk.press(Qt::Key_E, Qt::AltModifier);
    EXPECT_EQ(edited, QStringLiteral("P01"));

    production::TFrmBillGoodsBom edit;
    edit.ParentId = QStringLiteral("P01");
    edit.Edit4->setText(QStringLiteral("1"));
    edit.show();
    KeyboardClerk editClerk(&edit);
    editClerk.activate();
    ASSERT_EQ(editClerk.focus(), edit.Edit4);
    editClerk.press(Qt::Key_A, Qt::ControlModifier);
    editClerk.type(QStringLiteral("2x5"));
    EXPECT_EQ(edit.Edit4->text(), QStringLiteral("25")) << "a letter is not taken";
    editClerk.press(Qt::Key_Return);
    EXPECT_EQ(editClerk.focus(), edit.Edittime);
    editClerk.typeEnter(QStringLiteral("3"));
    EXPECT_EQ(editClerk.focus(), edit.DBGrid1);
    EXPECT_EQ(KeyboardClerk::currentField(edit.DBGrid1), QStringLiteral("GoodsId"));
}

// The MRP window by keys, its captions bearing no access keys: Ctrl+Tab walks
// its tabs in order; Tab reaches "选单", whose Space opens "选择单据类型:" on the
// chosen kind, the arrow key chooses the plans, Alt+C confirms and the plan
// picker is closed with Esc; Tab reaches "表格列" of the tab shown.
TEST_P(ProdKeyboardTest, MrpTabsAndKindByKeys) {
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmMRPAlert));
    auto* w = dynamic_cast<production::TFrmMRPAlert*>(form.get());
    ASSERT_NE(w, nullptr);
    w->resize(1000, 600);
    w->show();
    KeyboardClerk clerk(w);
    clerk.activate();
    for (QAbstractButton* b : w->findChildren<QAbstractButton*>())
        EXPECT_FALSE(b->text().contains(QLatin1Char('&'))) << b->text().toStdString();
    for (int i = 0; i < w->PageControl1->count(); ++i)
        EXPECT_FALSE(w->PageControl1->tabText(i).contains(QLatin1Char('&')));
    // Tab until the button has the keyboard (a window's chain is short).
    const auto tabTo = [&clerk](QWidget* target) {
        for (int i = 0; i < 40 && clerk.focus() != target; ++i) clerk.press(Qt::Key_Tab);
        EXPECT_EQ(clerk.focus(), target) << target->objectName().toStdString();
    };
    w->PageControl1->setFocus();
    for (int tab : {1, 2, 3, 4, 0}) {
        clerk.press(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_EQ(w->PageControl1->currentIndex(), tab) << "Ctrl+Tab to tab " << tab + 1;
    }
    // A dialog the window opens takes the keyboard (shared activation would
    // call the dialog active while the window still has it).
    const auto takeKeys = [](QDialog* d) {
        d->activateWindow();
        EXPECT_TRUE(QTest::qWaitFor([d] { return QApplication::activeWindow() == d; }));
    };
    QStringList kinds;
    dialogs_.onDialog([&kinds, takeKeys](QDialog* d) {
        auto* cond = dynamic_cast<production::TFrmOutMRPCond*>(d);
        EXPECT_NE(cond, nullptr);
        if (!cond) return int(QDialog::Rejected);
        takeKeys(d);
        EXPECT_EQ(d->focusWidget(), cond->Rb1) << "the dialog opens on the choices";
        QTest::keyClick(d->focusWidget(), Qt::Key_Down);
        kinds << (cond->Rb2->isChecked() ? QStringLiteral("plans") : QStringLiteral("orders"));
        QTest::keyClick(d->focusWidget(), Qt::Key_C, Qt::AltModifier);  // clicked a moment later
        EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }));
        return d->result();
    });
    dialogs_.onDialog([takeKeys](QDialog* d) {
        EXPECT_NE(dynamic_cast<production::TFrmSelectProjmrp*>(d), nullptr);
        takeKeys(d);
        QTest::keyClick(d->focusWidget() ? d->focusWidget() : d, Qt::Key_Escape);
        EXPECT_FALSE(d->isVisible());
        return d->result();
    });
    tabTo(w->BtSelect);
    clerk.press(Qt::Key_Space);  // "选单"
    clerk.activate();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(kinds, QStringList{QStringLiteral("plans")});
    // "表格列" of the tab shown: its table's column layout; closed with
    // Cancel, the tab's columns are built again all the same, without footers.
    w->PageControl1->setCurrentIndex(3);
    EXPECT_FALSE(w->DBGridEh3->FooterText(w->DBGridEh3->Columns()->GetColumn(0)).isEmpty());
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    tabTo(w->BtBg4);
    clerk.press(Qt::Key_Space);
    EXPECT_TRUE(dialogs_.allAnswersUsed()) << "the key reached the tab's button";
    EXPECT_EQ(w->LayoutTable, QStringLiteral("MrpInorder"));
    EXPECT_TRUE(w->DBGridEh3->FooterText(w->DBGridEh3->Columns()->GetColumn(0)).isEmpty());
}

// Esc closes a production window only from the controls wired to its key
// handling: a document's header boxes (not the acceptance's warehouse, nor a
// plan's start date), the BOM list, the BOM tree's tree, the header boxes of
// the BOM edit and where-used dialogs, every control of a picker that Esc
// closes and of a condition dialog, the plan picker's boxes and list. Lines,
// buttons, the MRP window's grids keep Esc; a document being entered asks
// before it closes.
TEST_P(ProdKeyboardTest, EscClosesOnlyFromTheControlsWiredToTheWindow) {
    enum Esc { Stays, Closes, ClosesAfterAsking };
    struct Case {
        const char* form;
        const char* control;
        Esc esc;
    };
    const Case cases[] = {
        {forms::TFrmBillProdCheck, "EditStorage", Stays},
        {forms::TFrmBillProdCheck, "EditDepart", Stays},
        {forms::TFrmBillProdCheck, "Edittime", ClosesAfterAsking},
        {forms::TFrmBillProdCheck, "EditRemark", ClosesAfterAsking},
        {forms::TFrmBillProdIn, "EditDept", ClosesAfterAsking},
        {forms::TFrmBillProject, "BeginDate", Stays},
        {forms::TFrmBillProject, "EditDepart", ClosesAfterAsking},
        {forms::TFrmBillProdFare, "EditSum1", ClosesAfterAsking},
        {forms::TFrmBillProdFare, "Rb1", Stays},
        {forms::TFrmBillMatOut, "EditProcGoodsName", ClosesAfterAsking},
        {forms::TFrmBillMatOut, "DBGrid1", Stays},
        {forms::TFrmGoodsBomData3, "DBGrid1", Closes},
        {forms::TFrmGoodsBomData3, "EditFind", Stays},
        {forms::TFrmGoodsBom, "Tvtemp", Closes},
        {forms::TFrmGoodsBom, "EditCode", Stays},
        {forms::TFrmGoodsBom, "DBGrid1", Stays},
        {forms::TFrmGoodsBomRe, "EditCode", Closes},
        {forms::TFrmGoodsBomRe, "Tvtemp", Stays},
        {forms::TFrmBillGoodsBom, "Edit4", ClosesAfterAsking},
        {forms::TFrmBillGoodsBom, "DBGrid1", Stays},
        {forms::TFrmBillGoodsBom, "BtAddrec", Stays},
        {forms::TFrmSelectTaskBill, "EditDepartment", Closes},
        {forms::TFrmSelectTaskBill, "DBGrid2", Closes},
        {forms::TFrmSelectTaskBill, "bt_find", Closes},
        {forms::TFrmSelectProdCheckBill, "DBGrid1", Closes},
        {forms::TFrmSelectOutOrdermrp, "BtAll", Closes},
        {forms::TFrmSelectProjmrp, "Date1", Closes},
        {forms::TFrmSelectProjmrp, "DBGridEh1", Closes},
        {forms::TFrmSelectProjmrp, "bt_find", Stays},
        {forms::TFrmMRPAlert, "DBGridEh1", Stays},
        {forms::TFrmMRPAlert, "BtSelect", Stays},
        {forms::TFrmMRPCalcRule, "BtCancel", Closes},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.form) + " " + c.control);
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(c.form)));
        ASSERT_NE(form, nullptr);
        form->resize(1240, 640);
        form->show();
        KeyboardClerk clerk(form.get());
        clerk.activate();
        // A document is entered first: its header takes keys only then.
        if (dynamic_cast<TMDIBaseBill*>(form.get())) clerk.press(Qt::Key_A, Qt::AltModifier);
        if (c.esc == ClosesAfterAsking) dialogs_.answer(true);  // "数据未存盘，是否退出？"
        EXPECT_EQ(test::EscClosesFrom(*form, c.control), c.esc != Stays);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        form->hide();
    }
}

ERP_ON_BOTH_ENGINES(ProdKeyboardTest);

}  // namespace
}  // namespace erp::trade_form_test
