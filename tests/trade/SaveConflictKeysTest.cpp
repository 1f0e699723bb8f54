// Two workstations on one sales issue, as a clerk meets it at the keyboard:
// the document is entered and saved, then changed (Alt+M, a quantity typed);
// meanwhile the other workstation saves its own change of the same document.
// Alt+S is refused with the message, nothing is written and the typed
// quantity stays in the window; Alt+C, "前单" shows the other workstation's
// change, and the same change made again is saved. A delete of a document the
// other workstation changed since it was shown is refused the same way.

#include <gtest/gtest.h>

#include <QTest>

#include "frame/core/FormIds.h"
#include "frame/core/LineAmounts.h"
#include "master/MasterForms.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/TradeBillForm.h"
#include "trade/TradeForms.h"
#include "trade/core/TradePosting.h"
#include "zdlib/DBGrid.h"

namespace erp::trade_form_test {
namespace {

using test::KeyboardClerk;

class SaveConflictKeysTest : public TradeFormTest {
  protected:
    void SetUp() override {
        TradeFormTest::SetUp();
        if (IsSkipped()) return;
        master::RegisterMasterForms();
        trade::RegisterTradeForms();
        addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 50, 500);
    }

    // The other workstation, on its own connection: reads the issue `no` as
    // its window would and saves it with the quantity of its line set to
    // `quantity`.
    void otherWorkstationChanges(const QString& no, double quantity) {
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettingsSource(erp::PostingSettingsFromRuntime);
        db::SqlQuery shown(c.get());
        shown.setSql(QStringLiteral("SELECT * FROM GoodsOut WHERE BillNo = :No"));
        shown.setParam(QStringLiteral("No"), no);
        shown.open();
        TradePosting p(*c, stock, TradeKind::Issue);
        p.Header.Dates = shown.fieldByName(QStringLiteral("Dates")).asDate();
        p.Header.PartnerId = QStringLiteral("K01");
        p.Header.PartnerName = QStringLiteral("上海机电设备公司");
        p.Header.ClerkId = QStringLiteral("Y01");
        db::SqlQuery lines(c.get());
        lines.setSql(
            QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM DetailGsO d "
                           "LEFT JOIN Goods g ON g.Id = d.GoodsId WHERE d.BillNo = :No "
                           "ORDER BY d.ItemIndex"));
        lines.setParam(QStringLiteral("No"), no);
        lines.open();
        lines.edit();
        ApplyLineText(lines, LineField::Quantity, QString::number(quantity),
                      LineAmountSettings::Of(erp::PostingSettingsFromRuntime()));
        lines.post();
        const TradeRefusal r = p.Validate(lines, false, no, {});
        ASSERT_FALSE(r) << r.message.toStdString();
        BillStore store(*c, ReadBillTables(*c, p.names().module), &stock);
        BillSteps steps = p.Steps(store, false, no);
        steps.ReadStamp = db::RowStampOf(shown);
        db::SqlQuery master;
        store.Save(false, no, master, lines, steps);
    }
    double storedQuantity(const QString& no) {
        return value(QStringLiteral("SELECT Quantity FROM DetailGsO WHERE BillNo = ?"), {no})
            .toDouble();
    }
    // Alt+M, then the quantity of the first line typed over.
    static void changeQuantity(trade::TTradeBillForm& f, const KeyboardClerk& clerk,
                               const QString& quantity) {
        clerk.press(Qt::Key_M, Qt::AltModifier);
        ASSERT_EQ(f.EditState, TMDIBase::Modify);
        KeyboardClerk::clickCell(f.LineGrid, QStringLiteral("Quantity"), 0);
        clerk.press(Qt::Key_A, Qt::ControlModifier);
        clerk.typeEnter(quantity);
    }
};

TEST_P(SaveConflictKeysTest, TheLaterSaveIsRefusedAndTheTypedQuantityStays) {
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmBillOut));
    auto* f = dynamic_cast<trade::TTradeBillForm*>(form.get());
    ASSERT_NE(f, nullptr);
    f->resize(1100, 600);
    f->show();
    KeyboardClerk clerk(f);
    clerk.activate();

    // Entered and saved by keyboard: one line of G001, 5 of them.
    clerk.press(Qt::Key_A, Qt::AltModifier);
    ASSERT_EQ(f->EditState, TMDIBase::Add);
    test::TypeHeaderByKeyboard(f, clerk,
                               {{"EditClient", "K01", "上海机电设备公司"},
                                {"EditStorage", "CK01", "一号仓库"},
                                {"EditOperationer", "Y01", "李明"}});
    KeyboardClerk::clickCell(f->LineGrid, QStringLiteral("GoodsId"), 0);
    clerk.typeEnter(QStringLiteral("G001"));
    test::EnterThroughLine(*f, clerk, {{QStringLiteral("Quantity"), QStringLiteral("5")}});
    const QString no = test::SaveAndBrowseBack(*f, clerk, dialogs_, 1);
    ASSERT_FALSE(no.isEmpty());

    // Changed here to 6; the other workstation saves 7 meanwhile.
    changeQuantity(*f, clerk, QStringLiteral("6"));
    otherWorkstationChanges(no, 7);
    dialogs_.clear();
    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("此单已被其他用户修改，请重新调出后再修改。"));
    EXPECT_EQ(f->EditState, TMDIBase::Modify);
    EXPECT_EQ(f->EditNo->text(), no);
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("Quantity")).asFloat(), 6);
    EXPECT_EQ(storedQuantity(no), 7);

    // Read again, the same change goes through.
    clerk.press(Qt::Key_C, Qt::AltModifier);
    QTest::mouseClick(f->BtPrior, Qt::LeftButton);
    ASSERT_EQ(f->EditNo->text(), no);
    EXPECT_EQ(f->AdoqBillDlt->fieldByName(QStringLiteral("Quantity")).asFloat(), 7);
    changeQuantity(*f, clerk, QStringLiteral("6"));
    dialogs_.clear();
    clerk.press(Qt::Key_S, Qt::AltModifier);
    EXPECT_EQ(f->EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(storedQuantity(no), 6);

    // Shown here, changed there: the delete is refused, the document stays.
    otherWorkstationChanges(no, 8);
    dialogs_.clear();
    dialogs_.answer(true);  // "是否确定删除此单据？"
    clerk.press(Qt::Key_D, Qt::AltModifier);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("此单已被其他用户修改，请重新调出后再删除。"));
    EXPECT_EQ(storedQuantity(no), 8);
    f->hide();
}

ERP_ON_BOTH_ENGINES(SaveConflictKeysTest);

}  // namespace
}  // namespace erp::trade_form_test
