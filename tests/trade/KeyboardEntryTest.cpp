// Every purchase and sales document entered by keyboard alone, with the
// lookups the master-data part installs: the header typed field by field with
// Enter, goods codes typed into the lines with Enter through every editable
// cell to a new line, a lookup closed with Esc and one picked with a single
// Enter, the sequence that once crashed the window (a cancelled lookup, the
// lookup's confirm with nothing ticked, a known code typed over), the save
// with Alt+S and the document browsed back.

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QToolButton>

#include "frame/MyEdit.h"
#include "master/MasterForms.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/TradeBillForm.h"
#include "trade/TradeForms.h"
#include "zdlib/DBGrid.h"

namespace erp::trade_form_test {
namespace {

using test::AnswerLookupByConfirm;
using test::AnswerLookupByKey;
using test::KeyboardClerk;

struct HeaderEntry {
    const char* edit;   // objectName of the header control
    const char* typed;  // what the clerk types before Enter
    const char* shown;  // what the control shows once left
};

struct DocByKeys {
    const char* form;  // class registered by the trade part
    QList<HeaderEntry> header;
};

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
};

// The line grid's current line: its goods and the cell the cursor is in.
QString at(TMDIBaseBill& f) {
    db::DataSet& l = *f.AdoqBillDlt;
    const QString goods =
        l.isEmpty() && l.state() != db::DataSetState::Insert
            ? QString()
            : l.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    return QStringLiteral("%1 %2 @%3")
        .arg(f.LineCount())
        .arg(goods, KeyboardClerk::currentField(f.LineGrid));
}

// Enter through the line's cells after its goods, typing the quantity 3
// and the price 12 where the cursor comes to them, until the next line's
// goods cell; the quantity total follows the line while it is typed.
void enterThroughLine(TMDIBaseBill& f, const KeyboardClerk& clerk) {
    const int before = f.LineCount();
    const double totalBefore = f.Edit1->text().toDouble();
    for (int step = 0; step < 30; ++step) {
        const QString field = KeyboardClerk::currentField(f.LineGrid);
        if (field == QLatin1String("GoodsId")) break;
        if (field == QLatin1String("Quantity")) {
            clerk.typeEnter(QStringLiteral("3"));
            EXPECT_DOUBLE_EQ(f.Edit1->text().toDouble(), totalBefore + 2)
                << "the total counts the typed quantity at once";
            continue;
        }
        if (field == QLatin1String("Price")) {
            clerk.typeEnter(QStringLiteral("12"));
            continue;
        }

        clerk.press(Qt::Key_Return);
    }
    EXPECT_EQ(KeyboardClerk::currentField(f.LineGrid), QStringLiteral("GoodsId"));
    EXPECT_EQ(f.LineCount(), before + 1) << "Enter in the last cell starts a new line";
}

TEST_P(KeyboardEntryTest, EveryDocumentByKeyboard) {
    const QList<HeaderEntry> purchase{{"EditSupplier", "S01", "宁波精工轴承制造厂"},
                                      {"EditStorage", "CK01", "一号仓库"},
                                      {"EditOperationer", "Y01", "李明"}};
    const QList<HeaderEntry> sales{{"EditClient", "K01", "上海机电设备公司"},
                                   {"EditStorage", "CK01", "一号仓库"},
                                   {"EditOperationer", "Y01", "李明"}};
    // Partners and clerks typed by name as well.
    const QList<HeaderEntry> purchaseOrder{{"EditSupplier", "宁波精工轴承制造厂", "宁波精工轴承制造厂"},
                                           {"EditStorage", "CK01", "一号仓库"},
                                           {"EditOperationer", "Y01", "李明"}};
    const QList<HeaderEntry> salesOrder{{"EditClient", "K01", "上海机电设备公司"},
                                        {"EditStorage", "一号仓库", "一号仓库"},
                                        {"EditOperationer", "李明", "李明"}};
    const QList<HeaderEntry> purchaseQuote{{"EditSupplier", "S01", "宁波精工轴承制造厂"},
                                           {"EditOperationer", "Y01", "李明"}};
    const QList<HeaderEntry> salesQuote{{"EditClient", "上海机电设备公司", "上海机电设备公司"},
                                        {"EditOperationer", "Y01", "李明"}};
    for (const DocByKeys& doc : {DocByKeys{"TFrmBillIn", purchase}, DocByKeys{"TFrmBillOut", sales},
                                 DocByKeys{"TFrmOrderIn", purchaseOrder},
                                 DocByKeys{"TFrmOrderOut", salesOrder},
                                 DocByKeys{"TFrmBillInbj", purchaseQuote},
                                 DocByKeys{"TFrmBillOutBj", salesQuote},
                                 DocByKeys{"TFrmBillInT", purchase},
                                 DocByKeys{"TFrmBillOutT", sales}}) {
        SCOPED_TRACE(doc.form);
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(doc.form)));
        auto* f = dynamic_cast<trade::TTradeBillForm*>(form.get());
        ASSERT_NE(f, nullptr);
        f->resize(1100, 600);
        f->show();
        KeyboardClerk clerk(f);
        clerk.activate();
        dialogs_.clear();

        clerk.press(Qt::Key_A, Qt::AltModifier);  // "新增(&A)"
        ASSERT_EQ(f->EditState, TMDIBase::Add);
        for (const HeaderEntry& h : doc.header) {
            auto* edit = f->findChild<QLineEdit*>(QString::fromLatin1(h.edit));
            ASSERT_NE(edit, nullptr) << h.edit;
            KeyboardClerk::click(edit);
            clerk.typeEnter(QString::fromUtf8(h.typed));
            EXPECT_NE(clerk.focus(), edit) << h.edit << ": Enter moves on";
            EXPECT_EQ(edit->text(), QString::fromUtf8(h.shown)) << h.edit;
        }

        // A code typed into the first line's goods cell, Enter through the line.
        TDBGrid* g = f->LineGrid;
        KeyboardClerk::clickCell(g, QStringLiteral("GoodsId"), 0);
        clerk.typeEnter(QStringLiteral("G001"));
        EXPECT_EQ(at(*f), QStringLiteral("1 G001 @Quantity"));
        enterThroughLine(*f, clerk);

        // A code no goods has: the lookup closed with Esc leaves the cell empty, with the cursor.
        QString opened;
        AnswerLookupByKey(dialogs_, Qt::Key_Escape, {}, &opened);
        clerk.typeEnter(QStringLiteral("ZZZ"));
        EXPECT_EQ(opened, QStringLiteral("ZZZ"));
        clerk.activate();
        EXPECT_EQ(at(*f), QStringLiteral("2  @GoodsId"));
        // A code several goods begin with: one Enter in the lookup takes the first.
        AnswerLookupByKey(dialogs_, Qt::Key_Return);
        clerk.typeEnter(QStringLiteral("G00"));
        clerk.activate();
        EXPECT_EQ(at(*f), QStringLiteral("2 G001 @Quantity"));
        enterThroughLine(*f, clerk);

        // The sequence that crashed the window: a code no goods has, Esc; a
        // double click and the lookup's confirm with nothing ticked; a click,
        // a known code, Enter.
        AnswerLookupByKey(dialogs_, Qt::Key_Escape);
        clerk.typeEnter(QStringLiteral("003"));
        clerk.activate();
        EXPECT_EQ(at(*f), QStringLiteral("3  @GoodsId"));
        AnswerLookupByConfirm(dialogs_);
        KeyboardClerk::clickCell(g, QStringLiteral("GoodsId"), 2, true);
        clerk.activate();
        KeyboardClerk::clickCell(g, QStringLiteral("GoodsId"), 2);
        clerk.typeEnter(QStringLiteral("G002"));
        EXPECT_EQ(at(*f), QStringLiteral("3 G002 @Quantity"));
        enterThroughLine(*f, clerk);
        EXPECT_TRUE(dialogs_.allAnswersUsed());

        // Saved with Alt+S: three lines; the empty fourth is not kept.
        clerk.press(Qt::Key_S, Qt::AltModifier);
        ASSERT_EQ(f->EditState, TMDIBase::Browse)
            << dialogs_.messages().join(QLatin1Char('/')).toStdString() << " focus "
            << clerk.focusName().toStdString();
        const QString no = f->EditNo->text();
        QStringList stored;
        QSqlQuery q = dm().select(QStringLiteral("SELECT GoodsId, Quantity FROM %1 WHERE BillNo = ? "
                                                 "ORDER BY ItemIndex")
                                      .arg(f->DetailTable),
                                  {no});
        while (q.next()) stored << q.value(0).toString() + QLatin1Char(' ') + q.value(1).toString();
        EXPECT_EQ(stored, (QStringList{"G001 3", "G001 3", "G002 3"}));

        // Browsed back: "取消(&C)" empties the window, "前单" shows the document again.
        clerk.press(Qt::Key_C, Qt::AltModifier);
        EXPECT_TRUE(f->EditNo->text().isEmpty());
        f->BtPrior->click();
        EXPECT_EQ(f->EditNo->text(), no);
        EXPECT_EQ(f->LineCount(), 3);
        f->hide();
    }
}

ERP_ON_BOTH_ENGINES(KeyboardEntryTest);

}  // namespace
}  // namespace erp::trade_form_test
