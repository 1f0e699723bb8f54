// A purchase receipt entered the way a new user does it, through the lookup
// dialogs the master-data part installs at start-up (not stand-ins): the
// supplier, warehouse and clerk picked by typing their codes into the real
// lookups, the goods ticked in the multi-select goods lookup with the
// warehouse's stock, the quantities typed, saved and posted.

#include <gtest/gtest.h>

#include <QPushButton>
#include <QToolButton>

#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "master/MasterForms.h"
#include "master/uFindGoods.h"
#include "platform/db/SqlQuery.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/TradeForms.h"
#include "trade/uBillIn.h"
#include "zdlib/DBGrid.h"

namespace erp::trade_form_test {
namespace {

class TradeLookupsTest : public TradeFormTest {
  protected:
    void TearDown() override {
        if (!IsSkipped()) SetStorageLookup(nullptr);
        TradeFormTest::TearDown();
    }
    // The next lookup finds `typed` by its search box and confirms the first row.
    void typeIntoLookup(const QString& typed, const char* expectedClass) {
        dialogs_.onDialog([typed, expectedClass](QDialog* d) {
            EXPECT_STREQ(d->metaObject()->className(), expectedClass);
            auto* lookup = dynamic_cast<TFrmFindCode*>(d);
            if (!lookup) return int(QDialog::Rejected);
            lookup->Edit1->setText(typed);
            lookup->BtConfirm->click();
            return d->result();
        });
    }
};

TEST_P(TradeLookupsTest, ReceiptEnteredThroughTheInstalledLookups) {
    addOpeningStock(QStringLiteral("G002"), QStringLiteral("CK01"), 4, 80);
    master::RegisterMasterForms();  // the real lookups replace the fixture's stand-ins
    trade::RegisterTradeForms();
    trade::TFrmBillIn f;
    f.show();
    f.BtAdd->click();

    typeIntoLookup(QStringLiteral("S01"), "erp::master::TFrmFindSupplier");
    f.SpeedButton2->click();
    typeIntoLookup(QStringLiteral("CK01"), "erp::master::TFrmFindStorage");
    f.SpeedButton3->click();
    typeIntoLookup(QStringLiteral("Y01"), "erp::master::TFrmFindOperationer");
    f.SpeedButton1->click();
    EXPECT_EQ(f.EditSupplier->Hint(), QStringLiteral("S01"));
    EXPECT_EQ(f.EditStorage->Hint(), QStringLiteral("CK01"));
    EXPECT_EQ(f.EditOperationer->Hint(), QStringLiteral("Y01"));

    // The goods lookup shows the chosen warehouse's stock; two goods ticked.
    dialogs_.onDialog([](QDialog* d) {
        auto* lookup = dynamic_cast<master::TFrmFindGoodsA*>(d);
        EXPECT_NE(lookup, nullptr);
        if (!lookup) return int(QDialog::Rejected);
        db::SqlQuery& q = *lookup->ADOQuery1;
        EXPECT_TRUE(q.locate(QStringLiteral("Id"), QStringLiteral("G002")));
        EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Quantity")).asFloat(), 4);
        for (const char* id : {"G002", "G001"}) {
            EXPECT_TRUE(q.locate(QStringLiteral("Id"), QString::fromLatin1(id)));
            q.edit();
            q.fieldByName(QStringLiteral("IsSelect")).setAsBoolean(true);
            q.post();
        }
        lookup->BtMulti->click();
        return d->result();
    });
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    db::SqlQuery& lines = *f.AdoqBillDlt;
    ASSERT_EQ(lines.recordCount(), 2);
    gotoLine(lines, QStringLiteral("G001"));
    type(lines, "Quantity", QStringLiteral("10"));
    gotoLine(lines, QStringLiteral("G002"));
    type(lines, "Quantity", QStringLiteral("6"));

    f.BtSave->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("JH261214001"));
    EXPECT_EQ(value("SELECT Supplier FROM GoodsIn WHERE BillNo = 'JH261214001'").toString(),
              QStringLiteral("S01"));
    EXPECT_EQ(value("SELECT Operationer FROM GoodsIn WHERE BillNo = 'JH261214001'").toString(),
              QStringLiteral("Y01"));
    EXPECT_DOUBLE_EQ(
        value("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G002' AND StorageNo = 'CK01'")
            .toDouble(),
        10);
    EXPECT_DOUBLE_EQ(
        value("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G001' AND StorageNo = 'CK01'")
            .toDouble(),
        10);
    EXPECT_EQ(value("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = 'JH261214001'").toInt(), 2);
}

ERP_ON_BOTH_ENGINES(TradeLookupsTest);

}  // namespace
}  // namespace erp::trade_form_test
