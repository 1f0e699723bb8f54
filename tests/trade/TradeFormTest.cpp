// The purchase receipt and sales issue windows used the way a new user would:
// header through the lookups, goods through the goods lookup, quantities and
// prices typed into the lines, saved, reviewed, printed, changed and deleted;
// the issue's price warnings and stock cost prompt; lines taken from a
// purchase order. Both engines; the books agree with their journals at the end.

#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/core/MasterNames.h"
#include "frame/uReport.h"
#include "master/uPartnerDetail.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/PreparedReport.h"
#include "platform/report/ReportRender.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/trade/TradeFormFixture.h"
#include "trade/OrderBillForm.h"
#include "trade/TradeBillForm.h"
#include "trade/TradeForms.h"
#include "trade/core/TradePosting.h"
#include "trade/uBillIn.h"
#include "trade/uBillOut.h"
#include "trade/uInputCostPrice.h"
#include "trade/uSelectOrder.h"
#include "zdlib/DBGrid.h"

namespace erp::trade_form_test {
namespace {

using trade::TFrmBillIn;
using trade::TFrmBillOut;

class TradeFormsTest : public TradeFormTest {};

TEST_P(TradeFormsTest, ReceiptEnteredSavedReviewedPrintedChangedAndDeleted) {
    trade::RegisterTradeForms();
    TFrmBillIn f;
    f.resize(1240, 640);
    f.show();
    f.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("采购入仓单"));
    EXPECT_EQ(f.MasterTable, QStringLiteral("GoodsIn"));
    EXPECT_EQ(f.DetailTable, QStringLiteral("DetailGsIn"));
    EXPECT_EQ(f.ReportClass, QStringLiteral("GoodsIn"));
    EXPECT_EQ(f.ReportFile, QStringLiteral("GoodsIn.rmf"));

    f.BtAdd->click();
    ASSERT_EQ(f.EditNo->text(), QStringLiteral("新单"));
    ASSERT_TRUE(f.Panel2->isEnabled());
    // A lookup leaves the chosen code in the edit; the name shows once it is left.
    pick(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f.SpeedButton2->click();
    EXPECT_EQ(f.EditSupplier->text(), QStringLiteral("S01"));
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.SpeedButton3->click();
    EXPECT_EQ(f.EditSupplier->text(), QStringLiteral("宁波精工轴承制造厂"));
    EXPECT_EQ(f.EditStorage->text(), QStringLiteral("CK01"));
    pick(QStringLiteral("Y01"));  // a list without names: the edit finds the name itself
    f.SpeedButton1->click();
    EXPECT_EQ(f.EditStorage->text(), QStringLiteral("一号仓库"));
    EXPECT_EQ(f.EditSupplier->Hint(), QStringLiteral("S01"));
    EXPECT_EQ(f.EditStorage->Hint(), QStringLiteral("CK01"));
    EXPECT_EQ(f.DefaultStorage, QStringLiteral("CK01"));
    EXPECT_EQ(f.EditOperationer->Hint(), QStringLiteral("Y01"));
    EXPECT_EQ(f.Label13->text(), QStringLiteral("供应商欠付"));

    // Two goods ticked in the goods lookup; the defaults come from the goods.
    pickGoods({QStringLiteral("G001"), QStringLiteral("G002")});
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    db::SqlQuery& lines = *f.AdoqBillDlt;
    ASSERT_EQ(lines.recordCount(), 2);
    gotoLine(lines, QStringLiteral("G001"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Price").asFloat(), 10);
    EXPECT_DOUBLE_EQ(lines.fieldByName("TaxRate").asFloat(), 0.17);
    EXPECT_EQ(lines.fieldByName("StorageNo").asString(), QStringLiteral("CK01"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 11.7);  // 10 × 1 × 1.17
    type(lines, "Quantity", QStringLiteral("10"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 117);
    EXPECT_DOUBLE_EQ(lines.fieldByName("TaxSums").asFloat(), 17);
    gotoLine(lines, QStringLiteral("G002"));
    type(lines, "Quantity", QStringLiteral("5"));
    // An amount typed: the price follows from it (tax added to the price).
    type(lines, "Sums", QStringLiteral("128.7"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Price").asFloat(), 22);
    type(lines, "Price", QStringLiteral("20"));
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("15.00"));
    EXPECT_EQ(f.Edit2->text(), QStringLiteral("234.00"));
    EXPECT_EQ(f.Edit3->text(), QStringLiteral("34.00"));

    f.CmbPiao->setCurrentIndex(f.CmbPiao->findText(QStringLiteral("增值税发票")));
    f.EditOriginal->setText(QStringLiteral("FP0023188"));
    f.DateTime->setDate(QDate(2026, 12, 10));  // received a few days ago
    f.EditDecSum->setText(QStringLiteral("4"));
    f.BtAllPay->click();
    EXPECT_EQ(f.EditPay->text(), QStringLiteral("230.00"));
    f.EditPay->setText(QStringLiteral("200"));
    pick(QStringLiteral("A01"));
    f.SpeedButton4->click();
    EXPECT_EQ(f.EditAccount->text(), QStringLiteral("A01"));
    // The clerk chosen again and saved by Alt+S at once, the focus still in
    // his edit (its code shown): the save reads his name, not the code.
    pick(QStringLiteral("Y01"));
    f.SpeedButton1->click();
    ASSERT_TRUE(f.EditOperationer->hasFocus());
    ASSERT_EQ(f.EditOperationer->text(), QStringLiteral("Y01"));

    QTest::keyClick(f.EditOperationer, Qt::Key_S, Qt::AltModifier);
    // The access key shows the button down for a moment, then clicks it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !f.BtSave->isDown(); }));
    ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditOperationer->text(), QStringLiteral("李明"));
    const QString no = QStringLiteral("JH261214001");
    ASSERT_EQ(f.EditNo->text(), no);
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_TRUE(f.BtPrint->isEnabled());
    // What the save wrote: master, payment document, account, stock at the
    // VAT-free cost, supplier prices.
    EXPECT_EQ(value("SELECT Supplier FROM GoodsIn WHERE BillNo = ?", {no}).toString(),
              QStringLiteral("S01"));
    EXPECT_EQ(value("SELECT FormType FROM GoodsIn WHERE BillNo = ?", {no}).toString(),
              QStringLiteral("增值税发票"));
    EXPECT_DOUBLE_EQ(value("SELECT TotalSum FROM GoodsIn WHERE BillNo = ?", {no}).toDouble(), 234);
    EXPECT_EQ(value("SELECT FundBillNo FROM GoodsIn WHERE BillNo = ?", {no}).toString(),
              QStringLiteral("FK261214001"));
    EXPECT_DOUBLE_EQ(value("SELECT ThisPay FROM DetailPay WHERE BillNo = ?", {no}).toDouble(), 200);
    EXPECT_EQ(value("SELECT Brief FROM FundGetPayDlt WHERE FundBillNo = 'FK261214001'").toString(),
              QStringLiteral("【A01】进货付款给【宁波精工轴承制造厂】:李明"));
    EXPECT_DOUBLE_EQ(value("SELECT BalanceSum FROM AccountSet WHERE Id = 'A01'").toDouble(), 800);
    EXPECT_DOUBLE_EQ(
        value("SELECT CostSum FROM GoodsStock WHERE GoodsId = 'G001' AND StorageNo = 'CK01'")
            .toDouble(),
        100);
    EXPECT_DOUBLE_EQ(
        value("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G002' AND StorageNo = 'CK01'")
            .toDouble(),
        5);
    EXPECT_DOUBLE_EQ(
        value("SELECT Price FROM SupplierPrice WHERE GoodsId = 'G002' AND Supplier = 'S01'")
            .toDouble(),
        20);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DetailGsIn WHERE BillNo = ?", {no}).toInt(), 2);
    // The saved document as shown again.
    EXPECT_EQ(f.EditSupplier->text(), QStringLiteral("宁波精工轴承制造厂"));
    EXPECT_EQ(f.EditPay->text().toDouble(), 200);

    // The payment history of the receipt.
    dialogs_.onDialog([](QDialog* d) {
        auto* paid = d->findChild<QLineEdit*>(QStringLiteral("EditBePay"));
        auto* due = d->findChild<QLineEdit*>(QStringLiteral("EditTotal"));
        EXPECT_TRUE(paid && paid->text().toDouble() == 200)
            << (paid ? paid->text().toStdString() : "");
        EXPECT_TRUE(due && due->text().toDouble() == 230) << (due ? due->text().toStdString() : "");
        return int(QDialog::Accepted);
    });
    f.BtPayProc->click();

    // Review, then printing through the report template manager to PDF.
    f.BtCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("审核成功!"));
    EXPECT_EQ(value("SELECT CheckStr FROM GoodsIn WHERE BillNo = ?", {no}).toString(),
              QStringLiteral("已审核"));
    f.BtEdit->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据已经审核,不能修改!"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);

    auto templates = std::make_unique<TradeReportFolder>();
    QTemporaryDir scratch;
    const QString pdf = QDir(scratch.path())
                            .filePath(QStringLiteral("bill-in-%1.pdf")
                                          .arg(GetParam() == db::Engine::SQLite ? "sqlite" : "pg"));
    dialogs_.onDialog([&](QDialog* d) {
        auto* report = qobject_cast<TFrmReport*>(d);
        EXPECT_NE(report, nullptr);
        if (!report) return int(QDialog::Rejected);
        try {
            report::exportPdf(report->PrepareCurrent(), pdf);
        } catch (const std::exception& e) {
            ADD_FAILURE() << "printing failed: " << e.what();
        }
        // The receipt's one master row: its fourteen columns, in order.
        EXPECT_EQ(report->ADOqPrint->fieldNames(),
                  (QStringList{"单号", "录单日期", "供应商", "业务员", "票号", "付款额", "付款帐号",
                               "总数量", "总金额", "操作员", "电话", "地址", "优惠金额", "部门"}));
        return int(QDialog::Accepted);
    });
    f.BtPrint->click();
    templates.reset();
    QProcess text;
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    if (text.waitForFinished() && text.exitCode() == 0) {
        const QString printed =
            QString::fromUtf8(text.readAllStandardOutput()).remove(QLatin1Char(' '));
        for (const QString& s : {no, QStringLiteral("宁波精工轴承制造厂"),
                                 QStringLiteral("深沟球轴承"), QStringLiteral("G002")})
            EXPECT_TRUE(printed.contains(s)) << s.toStdString() << "\n" << printed.toStdString();
    }

    // Un-reviewed, the paid receipt cannot be deleted before its payment.
    f.BtReCheck->click();
    f.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据已经开始付款,请先到付款单删除!"));
    EXPECT_EQ(value("SELECT COUNT(*) FROM GoodsIn").toInt(), 1);

    // Changed to no payment: the payment document goes, the account gets the money back.
    f.BtEdit->click();
    ASSERT_EQ(f.EditState, TMDIBase::Modify);
    f.EditPay->setText(QStringLiteral("0"));
    f.BtSave->click();
    ASSERT_EQ(f.EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM GoodsPay").toInt(), 0);
    EXPECT_DOUBLE_EQ(value("SELECT BalanceSum FROM AccountSet WHERE Id = 'A01'").toDouble(), 1000);
    EXPECT_EQ(
        value("SELECT COALESCE(FundBillNo, '') FROM GoodsIn WHERE BillNo = ?", {no}).toString(),
        QString());
    EXPECT_DOUBLE_EQ(
        value("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G001' AND StorageNo = 'CK01'")
            .toDouble(),
        10);

    // A red reversal is neither changed nor deleted from here.
    dm().execute(QStringLiteral("UPDATE GoodsIn SET isRed = 1"));
    f.BtClose->click();
    f.BtFirstClick();
    ASSERT_EQ(f.EditNo->text(), no);
    EXPECT_EQ(f.DateTime->date(), QDate(2026, 12, 10));
    EXPECT_EQ(f.CmbPiao->currentText(), QStringLiteral("增值税发票"));
    EXPECT_EQ(f.EditStorage->text(), QStringLiteral("一号仓库"));
    f.BtEdit->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("此单是红冲单,不能修改!"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    dm().execute(QStringLiteral("UPDATE GoodsIn SET isRed = 0"));

    // Deleted: stock back to nothing.
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(value("SELECT COUNT(*) FROM GoodsIn").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DetailGsIn").toInt(), 0);
    EXPECT_DOUBLE_EQ(
        value("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G001' AND StorageNo = 'CK01'")
            .toDouble(),
        0);
    EXPECT_EQ(f.EditNo->text(), QString());
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(TradeFormsTest, ReceiptRefusalsAreShownAndNothingIsWritten) {
    TFrmBillIn f;
    f.show();
    f.BtAdd->click();
    // What the user left out, in the order the checks meet it.
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请输入供应商,否则不能保存!"));
    pick(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f.SpeedButton2->click();
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请输入业务明细数据,否则不能保存!"));
    pickGoods({QStringLiteral("G001")});
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    type(*f.AdoqBillDlt, "Quantity", QString());  // emptied: 0
    f.BtSave->click();
    ASSERT_FALSE(dialogs_.shown().isEmpty());
    EXPECT_EQ(dialogs_.shown().last().title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("G001数量为零,不能存盘!"));
    // Returned goods without any stock in the warehouse.
    type(*f.AdoqBillDlt, "Quantity", QStringLiteral("-2"));
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("G001仓库编码为空,不能存盘!"));
    f.AdoqBillDlt->edit();
    f.AdoqBillDlt->fieldByName("StorageNo").setText(QStringLiteral("CK01"));
    f.AdoqBillDlt->post();
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("G001 没有库存数量!"));
    // A date after the business date asks first; No keeps the entry.
    type(*f.AdoqBillDlt, "Quantity", QStringLiteral("2"));
    f.DateTime->setDate(QDate(2026, 12, 20));
    dialogs_.answer(false);
    f.BtSave->click();
    EXPECT_TRUE(dialogs_.shown().last().text.startsWith(QStringLiteral("录单日期:")));
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_EQ(value("SELECT COUNT(*) FROM GoodsIn").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM GoodsStock").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM GsInOutDlt").toInt(), 0);
    f.SetState(TMDIBase::Browse);
}

TEST_P(TradeFormsTest, IssueWarnsOnPricesAsksCostAndPostsAtAverageCost) {
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 20, 200);
    TFrmBillOut f;
    f.resize(1240, 640);
    f.show();
    EXPECT_EQ(f.MasterTable, QStringLiteral("GoodsOut"));
    f.BtAdd->click();
    pick(QStringLiteral("K01"), QStringLiteral("上海机电设备公司"));
    f.SpeedButton2->click();
    f.EditPartnerExit();  // leaving the customer edit
    EXPECT_EQ(f.EditDeliAddr->text(), QStringLiteral("上海市浦东新区"));
    EXPECT_EQ(f.Label15->text(), QStringLiteral("客户欠收"));
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.SpeedButton3->click();

    pickGoods({QStringLiteral("G001"), QStringLiteral("G003")});
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    db::SqlQuery& lines = *f.AdoqBillDlt;
    gotoLine(lines, QStringLiteral("G001"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Price").asFloat(),
                     15);  // SalePrice1: no customer price yet
    // Leaving the Quantity column warns of a shortage; the line stays as typed.
    type(lines, "Quantity", QStringLiteral("25"));
    for (int i = 0; i < f.LineGrid->Columns()->Count(); ++i)
        if (f.LineGrid->Columns()->GetColumn(i)->FieldName() == QLatin1String("Quantity"))
            f.LineGrid->SetSelectedIndex(i);
    dialogs_.clear();
    f.DBGrid1ColExit();
    ASSERT_EQ(dialogs_.messages().size(), 1);
    EXPECT_EQ(dialogs_.shown().last().title, QStringLiteral("错误"));
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("G001 库存数量不足!\n库存为:20,少了5"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Quantity").asFloat(), 25);
    type(lines, "Quantity", QStringLiteral("4"));
    dialogs_.clear();
    f.DBGrid1ColExit();
    EXPECT_TRUE(dialogs_.messages().isEmpty());
    // Price warnings: below the stock cost (10), then below the last purchase price (12).
    struct PriceCase {
        const char* price;
        const char* warning;
    };
    for (const PriceCase& c :
         {PriceCase{"9", "注意:销售价低于成本价!"}, PriceCase{"11", "注意:销售价低于上次进货价!"},
          PriceCase{"13", ""}}) {
        dialogs_.clear();
        type(lines, "Price", QString::fromLatin1(c.price));
        EXPECT_EQ(dialogs_.messages().join('|'), QString::fromUtf8(c.warning)) << c.price;
    }
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 60.84);  // 13 × 4 × 1.17

    // G003 has no stock row: the cost prompt asks; cancelled, nothing is written.
    gotoLine(lines, QStringLiteral("G003"));
    type(lines, "Quantity", QStringLiteral("1"));
    dialogs_.onDialog([](QDialog* d) {
        auto* prompt = dynamic_cast<trade::TFrmInputCostPrice*>(d);
        EXPECT_NE(prompt, nullptr);
        if (prompt) {
            EXPECT_EQ(prompt->EditGoods->text(), QStringLiteral("G003/推力球轴承"));
        }
        return int(QDialog::Rejected);
    });
    dialogs_.clear();
    f.BtSave->click();
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(value("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = 'G003'").toInt(), 0);
    EXPECT_EQ(value("SELECT COUNT(*) FROM GoodsOut").toInt(), 0);

    // Without that line the issue goes out at the average cost, paid at once.
    gotoLine(lines, QStringLiteral("G003"));
    f.N2Click();
    ASSERT_EQ(lines.recordCount(), 1);
    f.EditPay->setText(QStringLiteral("60"));
    f.EditAccount->setText(QStringLiteral("A01"));
    f.EditLimitDay->setText(QString());
    f.BtSave->click();
    ASSERT_EQ(f.EditNo->text(), QStringLiteral("XS261214001"))
        << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditLimitDay->text(), QStringLiteral("0"));
    EXPECT_EQ(value("SELECT FundBillNo FROM GoodsOut").toString(), QStringLiteral("SK261214001"));
    EXPECT_EQ(value("SELECT DeliAddr FROM GoodsOut").toString(), QStringLiteral("上海市浦东新区"));
    EXPECT_DOUBLE_EQ(value("SELECT CostSum FROM DetailGsO").toDouble(), 40);
    EXPECT_DOUBLE_EQ(value("SELECT Quantity FROM GoodsStock WHERE GoodsId = 'G001'").toDouble(),
                     16);
    EXPECT_DOUBLE_EQ(value("SELECT BalanceSum FROM AccountSet WHERE Id = 'A01'").toDouble(), 1060);
    EXPECT_DOUBLE_EQ(
        value("SELECT Price FROM ClientPrice WHERE GoodsId = 'G001' AND Client = 'K01'").toDouble(),
        13);
    // Printed with the installed layout of the sales issue.
    {
        TradeReportFolder templates;
        dialogs_.onDialog([](QDialog* d) {
            auto* report = qobject_cast<TFrmReport*>(d);
            EXPECT_NE(report, nullptr);
            if (!report) return int(QDialog::Rejected);
            try {
                const report::PreparedReport pages = report->PrepareCurrent();
                EXPECT_EQ(pages.pageCount(), 1);
            } catch (const std::exception& e) {
                ADD_FAILURE() << "printing failed: " << e.what();
            }
            return int(QDialog::Accepted);
        });
        f.BtPrint->click();
    }
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据已经开始收款,请先到收款单删除!"));

    // Changed to take the goods from another warehouse: what the line took
    // from the first one does not count there.
    dm().execute(QStringLiteral("INSERT INTO Storage (Id, Name) VALUES ('CK02', '二号仓库')"));
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK02"), 1, 10);
    f.BtEdit->click();
    ASSERT_EQ(f.EditState, TMDIBase::Modify) << dialogs_.lastMessage().toStdString();
    gotoLine(lines, QStringLiteral("G001"));
    type(lines, "StorageNo", QStringLiteral("CK02"));
    dialogs_.clear();
    f.DBGrid1ColExit();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("G001 库存数量不足!\n库存为:1,少了3"));
    f.BtClose->click();  // "取消": the change is dropped
    ASSERT_EQ(f.EditState, TMDIBase::Browse);
}

TEST_P(TradeFormsTest, LineWarehouseIsLookedUpAsTypedAndShownAsStored) {
    TFrmBillIn f;
    f.show();
    f.BtAdd->click();
    putGoods(f, {QStringLiteral("G001")});
    ASSERT_EQ(f.AdoqBillDlt->recordCount(), 1);
    expectWarehouseTypedAsTyped(*f.AdoqBillDlt, "StorageNo", "StorageName");
    f.BtClose->click();
}

TEST_P(TradeFormsTest, ReceiptTakesOverTickedOrderLines) {
    dm().execute(
        QStringLiteral("INSERT INTO GoodsInOrder (BillNo, Dates, Supplier) VALUES ('CD261210001', "
                       "'2026-12-10', 'S01')"));
    dm().execute(
        QStringLiteral("INSERT INTO DetailInOrder (BillNo, ItemIndex, GoodsId, StorageNo, "
                       "Quantity, BeQuantity, Price, Rebate, TaxRate, Sums) "
                       "VALUES ('CD261210001', 1, 'G001', 'CK01', 10, 0, 10, 0, 0, 100), "
                       "('CD261210001', 2, 'G002', 'CK01', 4, 1, 20, 0, 0, 80)"));
    // The order put its quantities on the stock rows.
    for (const char* g : {"G001", "G002"})
        dm().execute(
            QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                           "CostPrice, OrdInQty) "
                           "VALUES (?, 'CK01', 0, 0, 0, ?)"),
            {QString::fromLatin1(g), QString::fromLatin1(g) == QLatin1String("G001") ? 10 : 3});
    TFrmBillIn f;
    f.show();
    f.BtAdd->click();
    f.BtOrder->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请首先选择供应商!"));
    pick(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f.SpeedButton2->click();
    dialogs_.onDialog([](QDialog* d) {
        auto* picker = dynamic_cast<trade::TFrmSelectInOrder*>(d);
        EXPECT_NE(picker, nullptr);
        if (!picker) return int(QDialog::Rejected);
        EXPECT_EQ(picker->PartnerId, QStringLiteral("S01"));
        picker->BtAll->click();
        // The second line's price typed over in the lines: taken as typed.
        test::KeyboardClerk::clickCell(picker->DBGrid2, QStringLiteral("Price"), 1);
        test::KeyboardClerk(picker).type(QStringLiteral("25"));
        picker->bt_ok->click();
        return picker->result();
    });
    f.BtOrder->click();
    db::SqlQuery& lines = *f.AdoqBillDlt;
    ASSERT_EQ(lines.recordCount(), 2);
    gotoLine(lines, QStringLiteral("G002"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Quantity").asFloat(), 3);  // what is still open
    EXPECT_EQ(lines.fieldByName("OrderNo").asString(), QStringLiteral("CD261210001"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Price").asFloat(), 25);
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 75);
    EXPECT_EQ(lines.fieldByName("ItemIndex").asInteger(), 2);
    f.BtSave->click();
    ASSERT_EQ(f.EditNo->text(), QStringLiteral("JH261214001"))
        << dialogs_.lastMessage().toStdString();
    EXPECT_DOUBLE_EQ(
        value("SELECT BeQuantity FROM DetailInOrder WHERE GoodsId = 'G001'").toDouble(), 10);
    EXPECT_DOUBLE_EQ(
        value("SELECT BeQuantity FROM DetailInOrder WHERE GoodsId = 'G002'").toDouble(), 4);
    EXPECT_DOUBLE_EQ(value("SELECT OrdInQty FROM GoodsStock WHERE GoodsId = 'G001'").toDouble(), 0);
    // Saving the unchanged receipt again does not count the order twice.
    f.BtEdit->click();
    f.BtSave->click();
    EXPECT_DOUBLE_EQ(
        value("SELECT BeQuantity FROM DetailInOrder WHERE GoodsId = 'G002'").toDouble(), 4);
    EXPECT_DOUBLE_EQ(value("SELECT OrdInQty FROM GoodsStock WHERE GoodsId = 'G002'").toDouble(), 0);
    // The stock menu of the Quantity column shows the line's stock.
    gotoLine(lines, QStringLiteral("G001"));
    f.PopupMenu4Popup();
    QAction* nstock = f.PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
    ASSERT_NE(nstock, nullptr);
    EXPECT_EQ(nstock->text(), QStringLiteral("库存数量:10"));
}

// The partner's pop-up shows the document's partner as stored, the remarks'
// blanks and line breaks too, and "保存" writes what it shows; a partner that
// no row has shows an empty pop-up whose "保存" changes no row.
TEST_P(TradeFormsTest, PartnerPopUpShowsTheRowAsStored) {
    master::RegisterPartnerExtraForms();
    const QString remarks = QStringLiteral("  月结30天\n");
    dm().execute(QStringLiteral("UPDATE Client SET Remarks = ?"), {remarks});
    TFrmBillIn f;
    f.show();
    f.BtAdd->click();
    // The supplier as its lookup leaves it: the name shown, the code in the hint.
    f.EditSupplier->setText(QStringLiteral("宁波精工轴承制造厂"));
    f.EditSupplier->SetHint(QStringLiteral("S01"));
    const auto popUp = [&](const QString& name, const QString& shown) {
        dialogs_.onDialog([=](QDialog* d) {
            EXPECT_EQ(d->windowTitle(), QStringLiteral("供应商资料"));
            EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("EditName"))->text(), name);
            auto* memo = d->findChild<QPlainTextEdit*>(QStringLiteral("EditRemarks"));
            EXPECT_EQ(memo->toPlainText(), shown);
            memo->setPlainText(memo->toPlainText() + QStringLiteral("现结"));
            d->findChild<QPushButton*>(QStringLiteral("SpeedButton1"))->click();
            return int(QDialog::Rejected);
        });
        f.BtData->click();
        EXPECT_TRUE(dialogs_.allAnswersUsed());
    };
    popUp(QStringLiteral("宁波精工轴承制造厂"), remarks);
    EXPECT_EQ(value(QStringLiteral("SELECT Remarks FROM Client WHERE Id = 'S01'")).toString(),
              remarks + QStringLiteral("现结"));

    f.EditSupplier->setText(QStringLiteral("无此单位"));
    f.EditSupplier->SetHint(QString());
    popUp(QString(), QString());
    EXPECT_EQ(
        value(QStringLiteral("SELECT COUNT(*) FROM Client WHERE Remarks = ?"), {remarks}).toInt(),
        1)
        << "the customer's remarks are as they were";
}

TEST_P(TradeFormsTest, HeaderKeysOpenLookupsAndTheDiscountReachesEveryLine) {
    TFrmBillIn f;
    f.show();
    f.BtAdd->click();
    // Enter in the supplier edit with a text no supplier has: the lookup first.
    f.EditSupplier->setText(QStringLiteral("宁波"));
    pick(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    QTest::keyClick(f.EditSupplier, Qt::Key_Return);
    EXPECT_EQ(f.EditSupplier->Hint(), QStringLiteral("S01"));
    // A known code goes on without asking.
    f.EditOperationer->setText(QStringLiteral("Y01"));
    QTest::keyClick(f.EditOperationer, Qt::Key_Return);
    // The numeric keypad's "+" and F5 open the lookups of the warehouse and the account
    // edits; a "+" typed elsewhere is a character.
    pick(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    QTest::keyClick(f.EditStorage, Qt::Key_F5);
    EXPECT_EQ(f.DefaultStorage, QStringLiteral("CK01"));
    f.EditAccount->clear();
    QTest::keyClick(f.EditAccount, Qt::Key_Plus);
    EXPECT_EQ(f.EditAccount->text(), QStringLiteral("+"));
    f.EditAccount->clear();
    pick(QStringLiteral("A01"));
    QTest::keyClick(f.EditAccount, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f.EditAccount->text(), QStringLiteral("A01"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    // An account code that no account has is emptied on leaving the edit.
    f.EditAccount->setText(QStringLiteral("A99"));
    f.EditAccountExit();
    EXPECT_EQ(f.EditAccount->text(), QString());

    pickGoods({QStringLiteral("G001"), QStringLiteral("G002")});
    f.LineGrid->SetSelectedIndex(0);
    f.DBGrid1DblClick();
    // Enter in the whole-document discount: every line takes it, amounts follow.
    f.EditZhe->setText(QStringLiteral("90"));
    QTest::keyClick(f.EditZhe, Qt::Key_Return);
    db::SqlQuery& lines = *f.AdoqBillDlt;
    gotoLine(lines, QStringLiteral("G002"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Rebate").asFloat(), 0.9);
    EXPECT_DOUBLE_EQ(lines.fieldByName("Sums").asFloat(), 21.06);  // 20 × 0.9 × 1.17
    EXPECT_EQ(f.Edit2->text(), QStringLiteral("31.59"));
    // A goods put in later takes the discount too.
    pickGoods({QStringLiteral("G003")});
    f.N1Click();
    f.DBGrid1DblClick();
    gotoLine(lines, QStringLiteral("G003"));
    EXPECT_DOUBLE_EQ(lines.fieldByName("Rebate").asFloat(), 0.9);
    f.SetState(TMDIBase::Browse);
}

// What the window shows of its document: every field of the master row and
// of each line (type, value, text), the current line, the stock label, the
// number, the review mark, the header and the totals. (The discount edit
// keeps what was typed, empty for none, where a document read afresh shows 0.)
QStringList shownDocument(trade::TTradeBillForm& f) {
    QStringList out;
    auto fields = [&out](const QString& prefix, const db::DataSet& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) {
            const db::Field& fl = ds.field(i);
            out << QStringLiteral("%1.%2 %3 %4 [%5]")
                       .arg(prefix, fl.fieldName(), db::fieldTypeName(fl.dataType()),
                            fl.isNull() ? QStringLiteral("null") : fl.value().toString(),
                            fl.text());
        }
    };
    out << QStringLiteral("master rows %1").arg(f.AdoqBillMast->recordCount());
    fields(QStringLiteral("master"), *f.AdoqBillMast);
    db::DataSet& lines = *f.AdoqBillDlt;
    out << QStringLiteral("lines %1, current %2, stock label %3")
               .arg(lines.recordCount())
               .arg(lines.recNo())
               .arg(f.lbkcqty->text());
    const db::Bookmark at = lines.bookmark();
    for (lines.first(); !lines.eof(); lines.next())
        fields(QStringLiteral("line %1").arg(lines.recNo()), lines);
    lines.gotoBookmark(at);
    for (QLineEdit* e : std::initializer_list<QLineEdit*>{
             f.EditNo, f.EditPartner, f.EditStorage, f.EditOperationer, f.EditOriginal, f.EditPay,
             f.EditAccount, f.EditDecSum, f.EditDept, f.Edit1, f.Edit2, f.Edit3})
        out << e->objectName() + QLatin1Char('=') + e->text();
    out << QStringLiteral("date=") + f.DateTime->date().toString(Qt::ISODate)
        << QStringLiteral("invoice=") + f.CmbPiao->currentText()
        << QStringLiteral("mark=") + f.Lbcheck->text();
    return out;
}

// After a save the window shows the document exactly as it shows it read
// afresh: the number given at the save, the identities of the lines, the
// discount and amounts, the payment's voucher and what the database keeps
// of the document (its open amount), for a new document, for the next one
// entered in the same window, and for a change that drops a line.
TEST_P(TradeFormsTest, SavedDocumentShowsAsReadAfresh) {
    TFrmBillIn f;
    f.resize(1240, 640);
    f.show();
    auto saveAndCompare = [&](const QString& no) {
        f.BtSave->click();
        ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
        ASSERT_EQ(f.EditNo->text(), no);
        EXPECT_EQ(f.EditState, TMDIBase::Browse);
        EXPECT_EQ(f.LbState->text(), QStringLiteral("(浏览)"));
        EXPECT_FALSE(f.BtSave->isEnabled());
        for (QWidget* b : std::initializer_list<QWidget*>{f.BtAdd, f.BtEdit, f.BtDelete, f.BtCopy,
                                                          f.BtPrint, f.BtCheck, f.BtReCheck,
                                                          f.BtFind, f.BtPrior, f.BtNext, f.BtOrder})
            EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
        EXPECT_FALSE(f.Panel2->isEnabled());
        EXPECT_TRUE(f.LineGrid->ReadOnly());
        const QStringList saved = shownDocument(f);
        f.ShowFoundBill(no);  // the same document read afresh
        const QStringList read = shownDocument(f);
        for (int i = 0; i < std::max(saved.size(), read.size()); ++i)
            EXPECT_EQ(saved.value(i).toStdString(), read.value(i).toStdString());
    };

    // A new receipt: three goods, a price with more decimals than kept, a
    // discount, a document discount and a part payment.
    f.BtAdd->click();
    f.EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    f.DefaultStorage = QStringLiteral("CK01");
    f.EditOperationer->ShowRow(QStringLiteral("Y01"), QStringLiteral("李明"));
    putGoods(f, {QStringLiteral("G001"), QStringLiteral("G002"), QStringLiteral("G003")});
    db::SqlQuery& lines = *f.AdoqBillDlt;
    ASSERT_EQ(lines.recordCount(), 3);
    gotoLine(lines, QStringLiteral("G001"));
    type(lines, "Quantity", QStringLiteral("10"));
    gotoLine(lines, QStringLiteral("G002"));
    type(lines, "Quantity", QStringLiteral("3"));
    type(lines, "Price", QStringLiteral("20.4567"));
    f.EditZhe->setText(QStringLiteral("90"));
    QTest::keyClick(f.EditZhe, Qt::Key_Return);
    f.EditDecSum->setText(QStringLiteral("4"));
    f.EditPay->setText(QStringLiteral("50"));
    f.EditAccount->setText(QStringLiteral("A01"));
    f.EditOriginal->setText(QStringLiteral("FP001"));
    saveAndCompare(QStringLiteral("JH261214001"));
    EXPECT_FALSE(f.AdoqBillMast->fieldByName(QStringLiteral("FundBillNo")).asString().isEmpty());
    lines.first();
    EXPECT_FALSE(lines.fieldByName(QStringLiteral("Id")).isNull());

    // The next receipt entered in the same window, nothing paid.
    f.BtAdd->click();
    f.EditSupplier->ShowRow(QStringLiteral("S01"), QStringLiteral("宁波精工轴承制造厂"));
    f.EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
    putGoods(f, {QStringLiteral("G003")});
    type(lines, "Quantity", QStringLiteral("2"));
    saveAndCompare(QStringLiteral("JH261214002"));

    // The first one changed: a quantity, and a line dropped.
    f.ShowFoundBill(QStringLiteral("JH261214001"));
    f.BtEdit->click();
    ASSERT_EQ(f.EditState, TMDIBase::Modify);
    gotoLine(lines, QStringLiteral("G003"));
    f.N2Click();
    gotoLine(lines, QStringLiteral("G001"));
    type(lines, "Quantity", QStringLiteral("7"));
    saveAndCompare(QStringLiteral("JH261214001"));
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_EQ(value("SELECT COUNT(*) FROM DetailGsIn WHERE BillNo = 'JH261214001'").toInt(), 2);
}

// Amounts of more than six digits, the payment and the discount amount, come
// back whole into the edits of a stored document, so that saving it again
// unchanged changes nothing: not the document, its payment voucher and money
// journal, nor the account's and the partner's balances.
TEST_P(TradeFormsTest, LargeAmountsComeBackWholeAndASecondSaveChangesNothing) {
    addOpeningStock(QStringLiteral("G001"), QStringLiteral("CK01"), 5000, 50000);
    const struct {
        const char* what;
        std::function<TTradeBillForm*()> make;
        const char* partner;
        const char* master;
        const char* figures;  // of its master row
        const char* pay;      // typed, and as the document read again shows it
        const char* payShown;
    } cases[] = {
        // An order keeps its prepayment with four decimals, more than the
        // amounts' two: shown so, saved unchanged it stays.
        {"purchase receipt", [] { return new TFrmBillIn; }, "S01", "GoodsIn",
         "PaySum, DecSum, AZhe, TotalSum", "12345.67", "12345.67"},
        {"sales issue", [] { return new TFrmBillOut; }, "K01", "GoodsOut",
         "PaySum, DecSum, AZhe, TotalSum", "12345.67", "12345.67"},
        {"purchase order", [] { return new trade::TFrmOrderIn; }, "S01", "GoodsInOrder",
         "PaySum, TotalSum", "12345.675", "12345.6750"},
        {"sales order", [] { return new trade::TFrmOrderOut; }, "K01", "GoodsOutOrder",
         "PaySum, TotalSum", "12345.675", "12345.6750"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::unique_ptr<TTradeBillForm> f(c.make());
        f->resize(1240, 640);
        f->show();
        f->BtAdd->click();
        const QString partner = QString::fromLatin1(c.partner);
        f->EditPartner->ShowRow(partner, MasterName(dm(), "Client", partner));
        if (f->EditStorage)
            f->EditStorage->ShowRow(QStringLiteral("CK01"), QStringLiteral("一号仓库"));
        f->DefaultStorage = QStringLiteral("CK01");
        f->EditOperationer->ShowRow(QStringLiteral("Y01"), QStringLiteral("李明"));
        putGoods(*f, {QStringLiteral("G001")});
        db::SqlQuery& lines = *f->AdoqBillDlt;
        if (lines.fieldByName(QStringLiteral("StorageNo")).asString().isEmpty())
            type(lines, "StorageNo", QStringLiteral("CK01"));
        type(lines, "Quantity", QStringLiteral("1000"));
        type(lines, "Price", QStringLiteral("15"));
        if (f->EditZhe) f->EditZhe->setText(QStringLiteral("97.125"));
        if (f->EditDecSum) f->EditDecSum->setText(QStringLiteral("1234.565"));
        f->EditPay->setText(QString::fromLatin1(c.pay));
        f->EditAccount->setText(QStringLiteral("A01"));
        f->BtSave->click();
        ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
        const QString no = f->EditNo->text();
        const auto books = [&] {
            QStringList out;
            const auto figures = [&](const QString& sql, const QVariantList& params) {
                QSqlQuery q = dm().select(sql, params);
                if (q.next())
                    for (int i = 0; i < q.record().count(); ++i)
                        out << QString::number(q.value(i).toDouble(), 'f', 4);
            };
            figures(QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = ?")
                        .arg(QLatin1String(c.figures), QLatin1String(c.master)),
                    {no});
            figures(QStringLiteral("SELECT SUM(GetSum), SUM(PaySum) FROM FundGetPayDlt"), {});
            figures(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = 'A01'"), {});
            out << QString::number(PartnerOwed(dm(), f->kind(), partner, QString()), 'f', 4);
            return out;
        };
        const QStringList saved = books();
        EXPECT_TRUE(saved.contains(QString::number(QString::fromLatin1(c.pay).toDouble(), 'f', 4)));
        f->ShowFoundBill(no);
        EXPECT_EQ(f->EditPay->text(), QString::fromLatin1(c.payShown));
        if (f->EditDecSum) {
            EXPECT_EQ(f->EditDecSum->text(), QStringLiteral("1234.5650"));
        }
        if (f->EditZhe) {
            EXPECT_EQ(f->EditZhe->text(), QStringLiteral("97.125"));
        }
        f->BtEdit->click();
        ASSERT_EQ(f->EditState, TMDIBase::Modify);
        f->BtSave->click();
        ASSERT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
        EXPECT_EQ(books(), saved);
        f->close();
    }
}

// What each document's header keys and line-column menus offer: the clerk's
// Down and Up, "+" in the department, Enter in the account edit, the price
// column's menu and the stock menu's items.
TEST_P(TradeFormsTest, HeaderKeysAndColumnMenusOfEachDocument) {
    trade::RegisterTradeForms();
    const char* const sales = "零售价 销售价1 销售价2 批发价 进货价";
    struct Case {
        const char* cls;
        bool clerkDown, clerkUp, deptLookup, accountEnter;
        const char* prices;  // the price column's menu, "" for none
        int stockItems;
        bool partnerLookup;  // Enter on an unknown partner opens the lookup
    };
    const Case cases[] = {
        {forms::TFrmBillIn, false, false, true, false, "", 1, true},
        {forms::TFrmBillOut, true, false, true, false, "", 1, true},
        {forms::TFrmOrderIn, true, true, false, false, "进货价", 3, false},
        {forms::TFrmOrderOut, true, true, false, false, sales, 3, false},
        {forms::TFrmBillInT, true, true, false, true, "", 1, true},
        {forms::TFrmBillOutT, true, true, false, true, "", 1, true},
        {forms::TFrmBillInbj, true, true, false, false, "进货价", 3, false},
        {forms::TFrmBillOutBj, true, true, false, false, sales, 3, false},
        {forms::TFrmBillInpiao, false, false, false, false, "进货价", 3, false},
        {forms::TFrmBillOutpiao, false, false, false, false, "进货价", 3, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cls);
        std::unique_ptr<TFrmBaseD> w(CreateForm(QString::fromLatin1(c.cls)));
        auto* f = dynamic_cast<trade::TTradeBillForm*>(w.get());
        ASSERT_NE(f, nullptr);
        f->show();
        f->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(f));
        f->BtAdd->click();
        const auto leaves = [](QWidget* edit, Qt::Key key) {
            edit->setFocus(Qt::TabFocusReason);
            // The lookup key is the numeric keypad's plus.
            QTest::keyClick(edit, key, key == Qt::Key_Plus ? Qt::KeypadModifier : Qt::NoModifier);
            return !edit->hasFocus();
        };
        if (f->EditOperationer->isVisibleTo(f)) {
            EXPECT_EQ(leaves(f->EditOperationer, Qt::Key_Down), c.clerkDown);
            EXPECT_EQ(leaves(f->EditOperationer, Qt::Key_Up), c.clerkUp);
            if (c.deptLookup) pick(QStringLiteral("D01"));
            leaves(f->EditDept, Qt::Key_Plus);
            EXPECT_TRUE(dialogs_.allAnswersUsed());
            EXPECT_EQ(f->EditDept->text(),
                      c.deptLookup ? QStringLiteral("D01") : QStringLiteral("+"));
        }
        if (f->EditAccount) {
            EXPECT_EQ(leaves(f->EditAccount, Qt::Key_Return), c.accountEnter);
            if (!c.accountEnter) {
                // Enter does nothing in a payment account: an unknown one
                // typed there goes when the edit is left.
                f->EditAccount->clear();
                QTest::keyClicks(f->EditAccount, QStringLiteral("ZZ"));
                QTest::keyClick(f->EditAccount, Qt::Key_Return);
                EXPECT_EQ(f->EditAccount->text(), QStringLiteral("ZZ"));
                f->EditPartner->setFocus(Qt::TabFocusReason);
                EXPECT_EQ(f->EditAccount->text(), QString());
            }
        }
        // An unknown partner text and Enter: the lookup first, or just on.
        bool looked = false;
        if (c.partnerLookup)
            dialogs_.onDialog([&looked](QDialog*) {
                looked = true;
                return int(QDialog::Rejected);
            });
        f->EditPartner->setFocus(Qt::TabFocusReason);
        f->EditPartner->setText(QStringLiteral("ZZZ"));
        QTest::keyClick(f->EditPartner, Qt::Key_Return);
        EXPECT_EQ(looked, c.partnerLookup);
        EXPECT_FALSE(f->EditPartner->hasFocus());
        EXPECT_TRUE(dialogs_.allAnswersUsed());

        TZdColumn* price = f->LineGrid->ColumnByFieldName(QStringLiteral("Price"));
        ASSERT_NE(price, nullptr);
        QStringList items;
        if (QMenu* menu = price->PopupMenu())
            for (QAction* a : menu->actions()) items << a->text();
        EXPECT_EQ(items.join(QLatin1Char(' ')), QString::fromUtf8(c.prices));
        EXPECT_EQ(f->PopupMenu4->actions().size(), c.stockItems);
        f->BtClose->click();
    }
}

}  // namespace

INSTANTIATE_TEST_SUITE_P(Engines, TradeFormsTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         test::engineParamName);

}  // namespace erp::trade_form_test
