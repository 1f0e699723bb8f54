// The production documents and the bill of materials entered by keyboard
// alone, with the lookups the master-data part installs: the header typed
// with Enter, goods codes typed into the lines with Enter through every
// editable cell to a new line, a lookup closed with Esc and one picked with a
// single Enter, the sequence that once crashed the window, save and browse
// back; a BOM of three lines by Enter, F4 and F3. Both engines; the books agree.

#include <gtest/gtest.h>

#include <QLineEdit>

#include "frame/uFunction.h"
#include "master/MasterForms.h"
#include "platform/db/SqlQuery.h"
#include "production/ProdBillForm.h"
#include "production/ProdBomForms.h"
#include "production/ProdForms.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/trade/TradeFormFixture.h"
#include "zdlib/DBGrid.h"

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
        dm().execute(QStringLiteral("INSERT INTO Goods (Id, Name, Unit) VALUES ('P01', '电动机', '台')"));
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
    const QList<HeaderEntry> issued{{"EditStorage", "CK01", "一号仓库"}, {"EditClerk", "李明", "李明"}};
    for (const ProdByKeys& doc : {ProdByKeys{"TFrmBillProject", planned},
                                  ProdByKeys{"TFrmBillProdTask", task},
                                  ProdByKeys{"TFrmBillMatOut", issued},
                                  ProdByKeys{"TFrmBillMatIn", issued}}) {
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
        test::EnterThreeLinesByKeyboard(
            *f, clerk, dialogs_,
            {QStringLiteral("G002"), QStringLiteral("3"), QStringLiteral("G001"),
             QStringLiteral("G003")},
            {{QStringLiteral("Quantity"), QStringLiteral("3")},
             {QStringLiteral("Price"), QStringLiteral("12")}});
        const QString no = test::SaveAndBrowseBack(*f, clerk, dialogs_, 3);
        EXPECT_EQ(test::StoredLines(dm(), *f, no, QStringLiteral("Quantity")),
                  (QStringList{"G002 3", "G003 3", "G001 3"}));
        f->hide();
    }
}

// The plan's and the task's barcode bar takes no price; the task's header goes
// from the product to its quantity and on to the start date, the remark into
// the goods cell. An issued quantity above the warehouse's stock is told when
// its cell is left.
TEST_P(ProdKeyboardTest, HeaderKeysBarWithoutPriceAndTheIssueStockWarning) {
    for (const char* name : {"TFrmBillProject", "TFrmBillProdTask"}) {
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
            KeyboardClerk::click(f->EditProcGoods);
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
    TMDIBaseBill* f = showForm(form, "TFrmBillMatOut");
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
// the typed text stays with the cursor), corrected; a line by one Enter in
// the lookup; F4 adds no line after a line without goods, F3 takes a line
// away after the question; "确定(&O)" saves.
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

    test::AnswerLookupByKey(dialogs_, Qt::Key_Return, QStringLiteral("推力"));
    clerk.typeEnter(QStringLiteral("推力"));
    clerk.activate();
    EXPECT_EQ(at(), "3 G003 @Quantity");
    clerk.typeEnter(QStringLiteral("4"));
    clerk.press(Qt::Key_F4);
    EXPECT_EQ(at(), "4  @GoodsId") << "F4 adds a line after a line with goods";
    clerk.typeEnter(QStringLiteral("G001"));
    dialogs_.answer(true);  // "是否确定删除此记录？"
    clerk.press(Qt::Key_F3);
    EXPECT_EQ(TMDIBase::LineCountOf(*edit.Lines), 3);
    EXPECT_EQ(edit.Edit1->text(), QStringLiteral("7"));

    clerk.press(Qt::Key_O, Qt::AltModifier);  // "确定(&O)"
    EXPECT_TRUE(edit.Saved) << dialogs_.lastMessage().toStdString();
    QStringList stored;
    QSqlQuery q = dm().select(QStringLiteral("SELECT GoodsId, Quantity, Wastage FROM DetailGsBom "
                                             "WHERE PGoodsId = 'P01' ORDER BY GoodsId"));
    while (q.next())
        stored << QStringLiteral("%1 %2 %3").arg(q.value(0).toString(), q.value(1).toString(),
                                                  q.value(2).toString());
    EXPECT_EQ(stored, (QStringList{"G001 2 5", "G002 1 0", "G003 4 0"}));
    // The dialog's close writes its exit row in the operation log.
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT COUNT(*) FROM SystemLog WHERE ModuleCode = "
                                         "'修改清单' AND Type = '退出'"))
                  .toInt(),
              1);
}

ERP_ON_BOTH_ENGINES(ProdKeyboardTest);

}  // namespace
}  // namespace erp::trade_form_test
