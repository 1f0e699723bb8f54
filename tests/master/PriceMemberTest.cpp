// Partner goods prices, the goods price change window, and members (gifts,
// upgrades, grades, the member query), on the sample account set.

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <memory>

#include "frame/Paths.h"
#include "frame/core/FormIds.h"
#include "frame/uMain.h"
#include "master/MasterForms.h"
#include "master/uChangePrice.h"
#include "master/uGsPriceData.h"
#include "master/uMbData.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/ReportPreview.h"
#include "tests/master/MasterFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/KeyboardClerk.h"

using namespace erp::master;

namespace erp::test {
namespace {

class PriceMemberTest : public MasterTest {
  protected:
    double points(const char* member) {
        return dm()
            .scalar(QStringLiteral("SELECT AddVal FROM Mbdata WHERE Id = ?"),
                    {QString::fromLatin1(member)})
            .toDouble();
    }
    template <typename W>
    void open(W& w) {
        w.show();
        QApplication::processEvents();
    }
};

TEST_P(PriceMemberTest, PartnerPricesRefuseDuplicatePairsAndDeleteOnlyPriceRows) {
    ScriptedDialogs dialogs;
    dm().execute(
        QStringLiteral("INSERT INTO SupplierPrice (GoodsId, Supplier, Price, Rebate) VALUES "
                       "('B0001', 'S001', 95, 1), ('B0002', 'S001', 62.123456, 1), "
                       "('B0001', 'S002', 96, 0.9)"));
    TFrmSupplierGsPriceData list;
    open(list);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("供应商商品价格"));
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("3"));

    auto fill = [](TFrmGsPriceEdit& e, const char* goods, const char* partner, const char* price) {
        e.EditGoodsId->setText(QString::fromLatin1(goods));
        e.EditPartner->setText(QString::fromLatin1(partner));
        e.EditPrice->setText(QString::fromLatin1(price));
    };
    // Add: an incomplete row, then a pair that has a price, then a new pair
    // whose price is stored as typed.
    Rt().PriceDeci = 2;
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmGsPriceEdit*>(d);
        // The dialog sets itself up: none of the edit dialogs' blue.
        EXPECT_NE(QColor(e.Panel1->grab().toImage().pixel(2, 2)), QColor(220, 232, 251));
        fill(e, "", "S001", "1");
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("输入资料不完整！"));
        fill(e, "B0002", "S001", "60");
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该供应商商品已有报价！请重新录入"));
        EXPECT_TRUE(e.EditGoodsId->text().isEmpty());
        fill(e, "B0003", "S001", "4.125");
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("4"));
    EXPECT_DOUBLE_EQ(
        dm().scalar(QStringLiteral("SELECT Price FROM SupplierPrice WHERE GoodsId = 'B0003'"))
            .toDouble(),
        4.125);
    EXPECT_EQ(list.ADOqData->fieldByName(QStringLiteral("GoodsId")).asString(),
              QStringLiteral("B0003"));
    EXPECT_EQ(list.ADOqData->fieldByName(QStringLiteral("SupplierName")).asString(),
              QStringLiteral("北方钢材厂"));

    // A price stored with more decimals than the price decimals is saved as
    // stored while its edit is left as shown.
    ASSERT_TRUE(list.ADOqData->locate(QStringLiteral("GoodsId"), QStringLiteral("B0002"), {}));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmGsPriceEdit*>(d);
        EXPECT_EQ(e.EditPrice->text(), QStringLiteral("62.123456"));
        e.EditRemarks->setText(QStringLiteral("备注"));
        e.EditRebate->clear();  // a rebate cleared is stored empty
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_DOUBLE_EQ(dm().scalar(QStringLiteral("SELECT Price FROM SupplierPrice WHERE "
                                                "GoodsId = 'B0002' AND Remarks = '备注' AND "
                                                "Rebate IS NULL"))
                         .toDouble(),
                     62.123456);
    ASSERT_TRUE(list.ADOqData->locate(QStringLiteral("GoodsId"), QStringLiteral("B0003"), {}));

    // A change to another row's pair is refused with the same message.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmGsPriceEdit*>(d);
        EXPECT_EQ(e.EditGoodsId->text(), QStringLiteral("B0003"));
        fill(e, "B0001", "S001", "4.25");
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该供应商商品已有报价！请重新录入"));
        e.BtCancelExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SupplierPrice WHERE GoodsId = 'B0001'")),
              2);

    // "查询" with only a goods code: that goods item's prices of every supplier.
    list.EditGoods->setText(QStringLiteral("B0001 "));  // compared as typed
    list.SbtQuery->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0"));
    list.EditGoods->setText(QStringLiteral("B0001"));
    list.SbtQuery->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));
    // Printing takes the rows shown, with their partner and goods names.
    list.OpenPrintQuery();
    EXPECT_EQ(list.AdoqPrint->recordCount(), 2);
    EXPECT_EQ(list.AdoqPrint->fieldByName(QStringLiteral("SupplierName")).asString(),
              QStringLiteral("北方钢材厂"));
    // Deleting both leaves an empty list, on which modify and delete do nothing.
    for (int i = 0; i < 2; ++i) {
        dialogs.answer(true);
        list.BtDelete->click();
    }
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0"));
    list.BtEdit->click();
    list.BtDelete->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SupplierPrice")), 2);
    list.closeForm();

    // The look-up list first shows purchase lines, which it neither changes
    // nor deletes; after "查询" it deletes the price row by its number.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates, Supplier) VALUES "
                       "('JH0001', '2024-01-05', 'S001')"));
    dm().execute(
        QStringLiteral("INSERT INTO DetailGsIn (BillNo, GoodsId, Price, ItemIndex) VALUES "
                       "('JH0001', 'B0002', 62.5, 1)"));
    const int logged = count(QStringLiteral("SELECT COUNT(*) FROM SystemLog"));
    TFrmSupplierGsPrice lookup;
    open(lookup);
    // It sets itself up: its own caption, no module name read, no entry row.
    EXPECT_EQ(lookup.windowTitle(), QStringLiteral("供应商查价"));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemLog")), logged);
    EXPECT_FALSE(lookup.ShowsPrices());
    EXPECT_EQ(lookup.Editreco->text(), QStringLiteral("1"));
    lookup.BtDelete->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    lookup.OpenPrintQuery();
    EXPECT_EQ(lookup.AdoqPrint->recordCount(), 1);
    lookup.EditPartner->setText(QStringLiteral("北方钢材厂"));
    lookup.EditPartner->setToolTip(QStringLiteral("S001"));
    // Its "查询" asks for no right.
    deny(QStringLiteral("FrmSupplierGsPrice"), QStringLiteral("RBrow"));
    dialogs.clear();
    lookup.SbtQuery->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
    EXPECT_TRUE(lookup.ShowsPrices());
    EXPECT_EQ(lookup.Editreco->text(), QStringLiteral("2"));
    dialogs.answer(true);
    lookup.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SupplierPrice")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn")), 1);
    // A row added there is moved to without reading the list again.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmGsPriceEdit*>(d);
        fill(e, "B0001", "S001", "7");  // within the list's partner
        e.BtSaveExit->click();
        return d->result();
    });
    lookup.BtAdd->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SupplierPrice")), 2);
    EXPECT_EQ(lookup.ADOqData->recordCount(), 1);
    // Its "报表预览" shows the rows it lists.
    {
        QTemporaryDir reports;
        Paths::setBaseDirOverride(reports.path());
        QDir().mkpath(Paths::reportDir());
        ASSERT_TRUE(QFile::copy(QStringLiteral(ERP_SOURCE_DIR "/report/SupplierPrice.rmf"),
                                lookup.ReportTemplatePath()));
        dialogs.onDialog([](QDialog* d) {
            auto* preview = qobject_cast<report::ReportPreview*>(d);
            EXPECT_NE(preview, nullptr);
            if (preview) {
                EXPECT_GE(preview->report().pageCount(), 1);
            }
            return int(QDialog::Rejected);
        });
        lookup.PopupMenu2->findChild<QAction*>(QStringLiteral("N4"))->trigger();
        EXPECT_TRUE(dialogs.allAnswersUsed()) << dialogs.lastMessage().toStdString();
        Paths::setBaseDirOverride({});
    }
    // Its print menu opens under the print right of the purchase order, not its own.
    deny(QStringLiteral("FrmOrderIn"), QStringLiteral("RPrint"));
    dialogs.clear();
    lookup.BtPrint->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有打印权限!"));
    EXPECT_FALSE(lookup.PopupMenu2->isVisible());
    lookup.closeForm();
    TFrmSupplierGsPriceData prices;
    open(prices);
    dialogs.clear();
    prices.BtPrint->click();
    EXPECT_TRUE(dialogs.messages().isEmpty()) << "the price list's own print right";
    prices.PopupMenu2->hide();
    prices.closeForm();
}

TEST_P(PriceMemberTest, PriceChangeWindowBatchesOverTheLastQueryAndClearsToZero) {
    ScriptedDialogs dialogs;
    Rt().PriceDeci = 2;
    TFrmChangePrice w;
    open(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("商品调价"));
    EXPECT_EQ(w.ADOQuery1->recordCount(), 5);

    // A batch before any "查询" acts on every goods item: retail := purchase × 2.
    const QString doubled =
        QStringLiteral("SELECT COUNT(*) FROM Goods WHERE SinglePrice = 2 * InPrice");
    const int doubledBefore = count(doubled);
    dialogs.onDialog([&](QDialog* d) {
        auto& b = *static_cast<TFrmChangeBatch*>(d);
        EXPECT_TRUE(b.Condition.where.isEmpty());
        b.CbxSources[1]->setCurrentIndex(0);
        b.EditFactors[1]->setText(QStringLiteral("2"));
        // An empty addend beside a factor, or a factor that is no number, makes
        // the change invalid: the platform's error box, nothing written, the
        // dialog still open.
        for (const auto& [factor, addend] : {std::pair{"2", ""}, std::pair{"-", "0"}}) {
            b.EditFactors[1]->setText(QString::fromLatin1(factor));
            b.EditAddends[1]->setText(QString::fromLatin1(addend));
            b.BtOk->click();
            EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("数据库操作失败。"));
            EXPECT_EQ(count(doubled), doubledBefore);
            EXPECT_TRUE(b.isVisible());
        }
        b.EditFactors[1]->setText(QStringLiteral("2"));
        b.EditAddends[1]->setText(QStringLiteral("0"));
        b.BtOk->click();
        return d->result();
    });
    w.BtBatch->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE SinglePrice = 2 * InPrice")),
              5);

    // The last "查询" condition travels, not the edits' present text.
    w.EditCode->setText(QStringLiteral("b000"));
    w.BtQuery->click();
    EXPECT_EQ(w.ADOQuery1->recordCount(), 3);
    w.EditCode->setText(QStringLiteral("A0001"));
    dialogs.onDialog([&](QDialog* d) {
        auto& b = *static_cast<TFrmChangeBatch*>(d);
        for (int i = 0; i < kGoodsPriceCount; ++i) b.EditFactors[i]->clear();
        b.EditFactors[2]->setText(QStringLiteral("1"));
        b.EditAddends[2]->setText(QStringLiteral("1.5"));
        b.BtOk->click();
        return d->result();
    });
    w.BtBatch->click();
    EXPECT_DOUBLE_EQ(
        dm().scalar(QStringLiteral("SELECT BatchPrice FROM Goods WHERE Id = 'B0001'")).toDouble(),
        116.5);
    EXPECT_DOUBLE_EQ(
        dm().scalar(QStringLiteral("SELECT BatchPrice FROM Goods WHERE Id = 'A0001'")).toDouble(),
        1000);

    // The single dialog shows the prices with 4 decimals whatever the price decimals; an
    // untouched price keeps its digits, also those beyond the four shown (a batch change
    // stores them); a cleared fifth sales price stores 0, a typed price is stored as typed
    // (no rounding).
    dm().execute(
        QStringLiteral("UPDATE Goods SET SalePrice5 = 9, SalePrice4 = 1.2345, SalePrice3 = 2.71828 "
                       "WHERE Id = 'B0001'"));
    ASSERT_TRUE(w.ADOQuery1->locate(QStringLiteral("Id"), QStringLiteral("B0001"), {}));
    dialogs.onDialog([&](QDialog* d) {
        auto& s = *static_cast<TFrmChangeSingle*>(d);
        EXPECT_EQ(s.EditPrices[7]->text(), QStringLiteral("9.0000"));
        EXPECT_EQ(s.EditPrices[6]->text(), QStringLiteral("1.2345"));
        EXPECT_EQ(s.EditPrices[5]->text(), QStringLiteral("2.7183"));
        s.EditPrices[7]->clear();
        // A price that is no number: the change fails, writing nothing.
        s.EditPrices[0]->setText(QStringLiteral("-"));
        s.BtOk->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("数据库操作失败。"));
        EXPECT_TRUE(s.isVisible());
        EXPECT_EQ(s.EditPrices[7]->text(), QStringLiteral("0"));
        s.EditPrices[0]->setText(QStringLiteral("96.126"));
        s.BtOk->click();
        return d->result();
    });
    w.BtSingle->click();
    QSqlQuery q =
        dm().select(QStringLiteral("SELECT SalePrice5, InPrice, SalePrice4, SalePrice3 FROM Goods "
                                   "WHERE Id = 'B0001'"));
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value(0).toDouble(), 0);
    EXPECT_DOUBLE_EQ(q.value(1).toDouble(), 96.126);
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 1.2345);
    EXPECT_DOUBLE_EQ(q.value(3).toDouble(), 2.71828);
    // The category button takes what the picker gives, nothing included, and leaves the
    // other two filters.
    w.EditSort->setText(QStringLiteral("旧类别"));
    w.EditSort->setToolTip(QStringLiteral("0009"));
    w.EditCode->setText(QStringLiteral("B"));
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    w.SbtSort->click();
    EXPECT_EQ(w.EditSort->text(), QString());
    EXPECT_EQ(w.EditSort->toolTip(), QString());
    EXPECT_EQ(w.EditCode->text(), QStringLiteral("B"));
    // "个别调整" on an empty list opens nothing.
    w.EditCode->setText(QStringLiteral("没有"));
    w.BtQuery->click();
    w.BtSingle->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    w.closeForm();
}

// Enter walks the price dialogs' fields (a choice, its factor, its addend, the
// next row) without confirming them; Esc leaves without writing.
TEST_P(PriceMemberTest, EnterWalksThePriceDialogsAndEscWritesNothing) {
    ScriptedDialogs dialogs;
    TFrmChangePrice w;
    open(w);
    const QString prices = QStringLiteral("SELECT SUM(InPrice + SinglePrice) FROM Goods");
    const double before = dm().scalar(prices).toDouble();
    auto enterGoes = [](QWidget* from, QWidget* to) {
        from->setFocus();
        QApplication::processEvents();
        QTest::keyClick(from, Qt::Key_Return);
        QWidget* now = QApplication::focusWidget();
        EXPECT_EQ(now, to) << from->objectName().toStdString() << " -> "
                           << (now ? now->objectName().toStdString() : std::string("nothing"));
    };
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    enterGoes(w.EditCode, w.EditName);
    enterGoes(w.EditName, w.EditSort);
    dialogs.onDialog([&](QDialog* d) {
        auto& b = *static_cast<TFrmChangeBatch*>(d);
        QApplication::setActiveWindow(d);
        b.EditFactors[1]->setText(QStringLiteral("3"));
        enterGoes(b.CbxSources[0], b.EditFactors[0]);
        enterGoes(b.EditFactors[0], b.EditAddends[0]);
        enterGoes(b.EditAddends[0], b.CbxSources[1]);
        EXPECT_TRUE(b.isVisible());
        QTest::keyClick(b.EditFactors[1], Qt::Key_Escape);
        return d->result();
    });
    w.BtBatch->click();
    dialogs.onDialog([&](QDialog* d) {
        auto& s = *static_cast<TFrmChangeSingle*>(d);
        QApplication::setActiveWindow(d);
        s.EditPrices[0]->setText(QStringLiteral("1"));
        enterGoes(s.EditPrices[0], s.EditPrices[1]);
        EXPECT_TRUE(s.isVisible());
        QTest::keyClick(s.EditPrices[1], Qt::Key_Escape);
        return d->result();
    });
    w.BtSingle->click();
    EXPECT_TRUE(dialogs.allAnswersUsed());
    EXPECT_DOUBLE_EQ(dm().scalar(prices).toDouble(), before);
    // Esc in the grid closes the window.
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_Escape);
    EXPECT_FALSE(w.isVisible());
}

TEST_P(PriceMemberTest, GiftsMovePointsBetweenMembersAndUpgradesSpendThem) {
    ScriptedDialogs dialogs;
    Rt().SysDate = QDate(2024, 5, 1);
    dm().execute(QStringLiteral("INSERT INTO Mbgrade (Id, SaleZhe, AddVal) VALUES "
                                "(?, 0.95, 100), (?, 0.9, 300), (?, 1, 50)"),
                 {QStringLiteral("银卡"), QStringLiteral("金卡"), QStringLiteral("普通")});
    dm().execute(QStringLiteral("INSERT INTO Mbdata (Id, Name, Grade, Salezhe, AddVal) VALUES "
                                "('M1', ?, ?, 0.95, 100), ('M2', ?, ?, 0.95, 100)"),
                 {QStringLiteral("张三"), QStringLiteral("银卡"), QStringLiteral("李四"),
                  QStringLiteral("银卡")});

    TFrmMbPresent gifts;
    open(gifts);
    auto edit = [](TFrmMasterEdit& e, const char* field) {
        return qobject_cast<QLineEdit*>(e.control(QString::fromLatin1(field)));
    };
    // A gift for no member is refused; one for M1 takes 30 points.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMbPresentEdit*>(d);
        EXPECT_EQ(edit(e, "Dates")->text(), QStringLiteral("2024-05-01"));
        edit(e, "Id")->setText(QStringLiteral("M9"));
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("没有此会员,请重新输入!"));
        edit(e, "Id")->setText(QStringLiteral(" M1 "));
        e.EditCodeEnter();
        EXPECT_EQ(edit(e, "Name")->text(), QStringLiteral("张三"));
        edit(e, "Present")->setText(QStringLiteral("水杯"));
        edit(e, "DecVal")->setText(QStringLiteral("30"));
        e.BtSaveExit->click();
        return d->result();
    });
    gifts.BtAdd->click();
    EXPECT_DOUBLE_EQ(points("M1"), 70);

    struct Change {
        const char* member;
        const char* deduction;
        double m1, m2;
    };
    // 30 -> 50 on M1, then moved to M2: M1 gets its 50 back.
    for (const Change& c : {Change{"M1", "50", 50, 100}, Change{"M2", "50", 100, 50}}) {
        dialogs.onDialog([&](QDialog* d) {
            auto& e = *static_cast<TFrmMbPresentEdit*>(d);
            edit(e, "Id")->setText(QString::fromLatin1(c.member));
            edit(e, "DecVal")->setText(QString::fromLatin1(c.deduction));
            e.BtSaveExit->click();
            return d->result();
        });
        gifts.BtEdit->click();
        EXPECT_DOUBLE_EQ(points("M1"), c.m1) << c.member;
        EXPECT_DOUBLE_EQ(points("M2"), c.m2) << c.member;
    }
    // Deleting the gift gives M2 its 50 back.
    dialogs.answer(true);
    gifts.BtDelete->click();
    EXPECT_DOUBLE_EQ(points("M2"), 100);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MbPresent")), 0);
    gifts.closeForm();

    // Upgrades: refusals first, then M1 to gold for 200 of its points.
    struct Refusal {
        const char* number;
        const char* grade;
        const char* deduction;
        const char* message;
    };
    const Refusal refusals[] = {
        {"", "金卡", "0", "会员卡号必须填写！"},
        {"M1", "", "0", "新会员级别必须填写！"},
        {"M1", "金卡", "100.5", "会员积分值不足,请重新输入！"},
    };
    for (const Refusal& r : refusals) {
        TFrmMbUpgrade up;
        open(up);
        up.EditCode->setText(QString::fromLatin1(r.number));
        up.EditAddVal->setText(QStringLiteral("100"));
        up.EditSortcode->setText(QString::fromUtf8(r.grade));
        up.EditNew->setText(QString::fromLatin1(r.deduction));
        dialogs.clear();
        up.BtOk->click();
        EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(r.message)) << r.message;
        EXPECT_FALSE(up.result() == QDialog::Accepted);
    }
    {
        TFrmMbUpgrade up;
        open(up);
        up.EditCode->setText(QStringLiteral("M7"));
        up.EditCodeEnter();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("没有此会员,请重新输入!"));
        EXPECT_TRUE(up.EditCode->text().isEmpty());
    }
    struct Upgrade {
        const char* grade;
        double points;
        const char* shownDeduction;
    };
    // Silver (100) to gold (300) costs 200; gold to the plain grade (50)
    // gives 250 back (200 + 250).
    for (const Upgrade& u : {Upgrade{"金卡", 0, "200.0000"}, Upgrade{"普通", 450, "-250.0000"}}) {
        dm().execute(QStringLiteral("UPDATE Mbdata SET AddVal = 200 WHERE Id = 'M1'"));
        const auto stamp = [&] {
            return dm().scalar(QStringLiteral("SELECT RowVer FROM Mbdata WHERE Id = 'M1'")).toInt();
        };
        const int read = stamp();
        TFrmMbUpgrade up;
        open(up);
        up.EditCode->setText(QStringLiteral("M1"));
        up.EditCodeEnter();
        dialogs.onDialog([&](QDialog* d) {
            auto& lookup = *static_cast<TFrmFindMbgrade*>(d);
            lookup.SelectedId = QString::fromUtf8(u.grade);
            return int(QDialog::Accepted);
        });
        up.SbtSortClick();
        EXPECT_EQ(up.EditNew->text(), QString::fromLatin1(u.shownDeduction));
        up.BtOk->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("升级成功！"));
        EXPECT_DOUBLE_EQ(points("M1"), u.points) << u.grade;
        // A member window holding the card as read before saves it no more.
        EXPECT_GT(stamp(), read);
        EXPECT_EQ(
            dm().scalar(QStringLiteral("SELECT Grade FROM Mbdata WHERE Id = 'M1'")).toString(),
            QString::fromUtf8(u.grade));
    }
}

// The commit of an upgrade lost its answer: the clerk is told the outcome is
// not known, never that it failed, and the dialog stays. Pressed again
// ("确定(&O)") or closed (Esc), the upgrade is looked up first: one the
// server stored is told and the dialog closes; one it did not store is done
// now. M1 gives its 30 points once, never twice.
TEST_P(PriceMemberTest, AnUpgradeWhoseAnswerWasLostTakesThePointsOnce) {
    using Stage = db::Connection::CommitStage;
    ScriptedDialogs dialogs;
    dm().execute(QStringLiteral("INSERT INTO Mbgrade (Id, SaleZhe, AddVal) VALUES "
                                "(?, 0.95, 100), (?, 0.9, 130)"),
                 {QStringLiteral("银卡"), QStringLiteral("金卡")});
    const QString stored =
        QStringLiteral("连接断开前提交的会员 M1 的升级已经完成，积分只扣减了一次。");
    const struct {
        const char* name;
        Stage lostAt;  // before the commit: not stored; after it: stored
        int key;       // then: Alt+O, or Esc
        QString second;
    } cases[] = {
        {"stored, pressed again", Stage::AfterCommit, Qt::Key_O, stored},
        {"stored, closed", Stage::AfterCommit, Qt::Key_Escape, stored},
        {"not stored, pressed again", Stage::BeforeCommit, Qt::Key_O, QStringLiteral("升级成功！")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        dm().execute(QStringLiteral("DELETE FROM Mbdata"));
        dm().execute(QStringLiteral("INSERT INTO Mbdata (Id, Name, Grade, Salezhe, AddVal) "
                                    "VALUES ('M1', ?, ?, 0.95, 100)"),
                     {QStringLiteral("张三"), QStringLiteral("银卡")});
        // By the keyboard, as a clerk does it: the number and Enter, F5 for
        // the grade, Enter on to the deduction and to "确定(&O)", Enter.
        TFrmMbUpgrade up;
        open(up);
        const KeyboardClerk clerk(&up);
        clerk.activate();
        ASSERT_EQ(clerk.focus(), up.EditCode);
        clerk.typeEnter(QStringLiteral("M1"));
        ASSERT_EQ(clerk.focus(), up.EditSortcode);
        dialogs.onDialog([&](QDialog* d) {
            static_cast<TFrmFindMbgrade*>(d)->SelectedId = QStringLiteral("金卡");
            return int(QDialog::Accepted);
        });
        clerk.press(Qt::Key_F5);
        ASSERT_EQ(up.EditNew->text(), QStringLiteral("30.0000"));
        clerk.press(Qt::Key_Return);
        clerk.press(Qt::Key_Return);
        ASSERT_EQ(clerk.focus(), up.BtOk);
        bool lost = false;
        dm().setCommitHook([&](Stage at) {
            if (at != c.lostAt || lost) return;
            lost = true;
            throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
        });
        dialogs.clear();
        clerk.press(Qt::Key_Return);
        dm().setCommitHook({});
        ASSERT_TRUE(lost);
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral(
                      "提交时与数据库服务器的连接断开，无法确认会员升级是否已经完成。"
                      "请在服务器恢复后再按一次“确定”：已经完成的升级不会重复扣减积分。")});
        EXPECT_TRUE(up.isVisible());

        dialogs.clear();
        clerk.activate();  // once the message is closed
        clerk.press(c.key, c.key == Qt::Key_O ? Qt::AltModifier : Qt::NoModifier);
        EXPECT_EQ(dialogs.messages(), QStringList{c.second});
        EXPECT_FALSE(up.isVisible());
        EXPECT_DOUBLE_EQ(points("M1"), 70);
        EXPECT_EQ(
            dm().scalar(QStringLiteral("SELECT Grade FROM Mbdata WHERE Id = 'M1'")).toString(),
            QStringLiteral("金卡"));
    }
}

TEST_P(PriceMemberTest, GradesRefuseDuplicateNamesAndTheQueryStartsEmpty) {
    ScriptedDialogs dialogs;
    dm().execute(QStringLiteral("INSERT INTO Mbgrade (Id, SaleZhe, AddVal) VALUES (?, 0.9, 300)"),
                 {QStringLiteral("金卡")});
    dm().execute(
        QStringLiteral("INSERT INTO Mbdata (Id, Name, Grade) VALUES ('M1', ?, ?), ('M2', ?, '')"),
        {QStringLiteral("张三"), QStringLiteral("金卡"), QStringLiteral("李四")});
    {
        TFrmMbGradeData grades;
        open(grades);
        dialogs.onDialog([&](QDialog* d) {
            auto& e = *static_cast<TFrmMasterEdit*>(d);
            auto* name = qobject_cast<QLineEdit*>(e.control(QStringLiteral("Id")));
            e.BtSaveExit->click();
            EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("名称必须填写！"));
            name->setText(QStringLiteral("金卡"));
            e.BtSaveExit->click();
            EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该级别已有重码！请重新录入"));
            EXPECT_TRUE(name->text().isEmpty());
            e.BtCancelExit->click();
            return d->result();
        });
        grades.BtAdd->click();
        grades.closeForm();
    }
    {
        // The member edit's grade pick takes the grade's discount.
        TFrmMbData members;
        open(members);
        ASSERT_TRUE(members.LocateId(QStringLiteral("M2")));
        dialogs.onDialog([&](QDialog* d) {
            auto& e = *static_cast<TFrmMbDataEdit*>(d);
            dialogs.onDialog([](QDialog* l) {
                static_cast<TFrmFindMbgrade*>(l)->SelectedId = QStringLiteral("金卡");
                return int(QDialog::Accepted);
            });
            e.SpeedButton1Click();
            e.BtSaveExit->click();
            return d->result();
        });
        members.BtEdit->click();
        EXPECT_DOUBLE_EQ(
            dm().scalar(QStringLiteral("SELECT Salezhe FROM Mbdata WHERE Id = 'M2'")).toDouble(),
            0.9);
        members.closeForm();
    }
    {
        // The grade lookup: the typed beginning filters, Enter takes the grade, which
        // has no name of its own.
        dm().execute(QStringLiteral("INSERT INTO Mbgrade (Id, SaleZhe, AddVal) VALUES (?, 1, 0)"),
                     {QStringLiteral("普通")});
        TFrmFindMbgrade lookup;
        open(lookup);
        dialogs.clear();
        lookup.Edit1->setText(QStringLiteral("金"));  // 普通 comes first unfiltered
        QTest::keyClick(lookup.Edit1, Qt::Key_Return);
        QTest::keyClick(lookup.DBGrid1, Qt::Key_Return);
        EXPECT_EQ(lookup.result(), int(QDialog::Accepted));
        EXPECT_EQ(lookup.SelectedId, QStringLiteral("金卡"));
        EXPECT_TRUE(lookup.SelectedName.isEmpty());
        EXPECT_TRUE(dialogs.shown().isEmpty()) << dialogs.lastMessage().toStdString();
    }
    TFrmQryMbData query;
    open(query);
    EXPECT_FALSE(query.ADOQueryBill->active() && query.ADOQueryBill->recordCount() > 0);
    query.EditFind->setText(QStringLiteral(" 李"));  // a blank typed is part of the text
    query.BtFindClick();
    ASSERT_TRUE(query.ADOQueryBill->active());
    EXPECT_EQ(query.ADOQueryBill->recordCount(), 0);
    query.EditFind->setText(QStringLiteral("李"));
    query.BtFindClick();
    ASSERT_TRUE(query.ADOQueryBill->active());
    EXPECT_EQ(query.ADOQueryBill->recordCount(), 1);
    EXPECT_EQ(query.ADOQueryBill->fieldByName(QStringLiteral("Id")).asString(),
              QStringLiteral("M2"));
    query.closeForm();
}

TEST_P(PriceMemberTest, MemberWindowsOpenThroughTheMainWindowUnderTheirRights) {
    ScriptedDialogs dialogs;
    RegisterMasterForms();
    TFrmMain main;
    struct Opener {
        void (TFrmMain::*open)();
        const char* module;
        const char* right;
        const char* form;
        const char* refusal;
        bool modal;
    };
    const Opener openers[] = {
        {&TFrmMain::NMbGradeClick, "FrmMbGradeData", "RRun", forms::TFrmMbGradeData,
         "对不起,你没有运行权限!", false},
        {&TFrmMain::NMbDataClick, "FrmMbData", "RRun", forms::TFrmMbData, "对不起,你没有运行权限!",
         false},
        {&TFrmMain::NMbPresentClick, "FrmMbPresent", "RRun", forms::TFrmMbPresent,
         "对不起,你没有运行权限!", false},
        {&TFrmMain::NQryMbClick, "FrmQryMbData", "RBrow", forms::TFrmQryMbData,
         "对不起,你没有查询权限!", false},
        {&TFrmMain::NMbUpdateClick, "FrmMbupgrade", "RRun", forms::TFrmMbUpgrade,
         "对不起,你没有运行权限!", true},
    };
    for (const Opener& o : openers) {
        const QString module = QString::fromLatin1(o.module);
        deny(module, QString::fromLatin1(o.right));
        dialogs.clear();
        (main.*o.open)();
        EXPECT_EQ(dialogs.lastMessage(), QString::fromUtf8(o.refusal)) << o.module;
        EXPECT_EQ(main.FindMDIChild(QString::fromLatin1(o.form)), nullptr) << o.module;
        dm().execute(QStringLiteral("DELETE FROM UserModule WHERE ModuleId = ?"), {module});
        if (o.modal) {
            dialogs.onDialog([&](QDialog* d) {
                EXPECT_EQ(d->windowTitle(), QStringLiteral("会员升级"));
                return int(QDialog::Rejected);
            });
            (main.*o.open)();
            EXPECT_TRUE(dialogs.allAnswersUsed()) << o.module;
        } else {
            (main.*o.open)();
            EXPECT_NE(main.FindMDIChild(QString::fromLatin1(o.form)), nullptr) << o.module;
        }
    }
    // No menu item carries them.
    for (const MenuItemDef& item : MainMenuItems())
        EXPECT_FALSE(item.formClass.startsWith(QStringLiteral("TFrmMb")) ||
                     item.formClass == forms::TFrmQryMbData)
            << item.name.toStdString();
}

TEST_P(PriceMemberTest, MemberDialogsCheckTheNumberOnLeavingAFieldAndEnterGoesToSaveAdd) {
    ScriptedDialogs dialogs;
    dm().execute(QStringLiteral("INSERT INTO Mbgrade (Id, SaleZhe, AddVal) VALUES (?, 0.9, 300), "
                                "(?, 0.95, 100)"),
                 {QStringLiteral("金卡"), QStringLiteral("银卡")});
    dm().execute(QStringLiteral("INSERT INTO Mbdata (Id, Name, AddVal) VALUES ('M1', ?, 100), "
                                "('M2', ?, 50)"),
                 {QStringLiteral("张三"), QStringLiteral("李四")});
    auto edit = [](TFrmMasterEdit& e, const char* field) {
        return qobject_cast<QLineEdit*>(e.control(QString::fromLatin1(field)));
    };
    auto leave = [](QWidget* from, QWidget* to) {
        from->setFocus();
        QApplication::processEvents();
        to->setFocus(Qt::TabFocusReason);
        QApplication::processEvents();
    };
    auto pressEnter = [](QWidget* w) {
        w->setFocus();
        QApplication::processEvents();
        QTest::keyClick(w, Qt::Key_Return);
    };
    // Member: leaving the name (or another field) with a number another member has.
    TFrmMbData members;
    open(members);
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMbDataEdit*>(d);
        QApplication::setActiveWindow(d);
        edit(e, "Id")->setText(QStringLiteral("M1"));
        leave(edit(e, "Name"), edit(e, "Tel"));
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该会员已有重码！请重新录入"));
        EXPECT_TRUE(edit(e, "Id")->text().isEmpty()) << "adding: the number is emptied";
        pressEnter(edit(e, "AddVal"));
        EXPECT_EQ(d->focusWidget(), e.BtSaveAdd);
        e.BtCancelExit->click();
        return d->result();
    });
    members.BtAdd->click();
    ASSERT_TRUE(members.LocateId(QStringLiteral("M2")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMbDataEdit*>(d);
        QApplication::setActiveWindow(d);
        edit(e, "Id")->setText(QStringLiteral("M1"));
        dialogs.clear();
        leave(edit(e, "Remark"), edit(e, "Tel"));
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该会员已有重码！请重新录入"));
        EXPECT_EQ(edit(e, "Id")->text(), QStringLiteral("M1")) << "changing: the message only";
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该编号已有重码！请重新录入"));
        e.BtCancelExit->click();
        return d->result();
    });
    members.BtEdit->click();
    members.closeForm();

    // Grade: a duplicate name left while changing stays, after the message.
    TFrmMbGradeData grades;
    open(grades);
    ASSERT_TRUE(grades.LocateId(QStringLiteral("银卡")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMasterEdit*>(d);
        QApplication::setActiveWindow(d);
        edit(e, "Id")->setText(QStringLiteral("金卡"));
        dialogs.clear();
        leave(edit(e, "Id"), edit(e, "SaleZhe"));
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该级别已有重码！请重新录入"));
        EXPECT_EQ(edit(e, "Id")->text(), QStringLiteral("金卡"));
        pressEnter(edit(e, "AddVal"));
        EXPECT_EQ(d->focusWidget(), e.BtSaveAdd);
        e.BtCancelExit->click();
        return d->result();
    });
    grades.BtEdit->click();
    grades.closeForm();

    // Gift: Enter in the number fills the member and goes on to the gift;
    // Enter in the deducted points goes to "保存增加(&A)".
    TFrmMbPresent gifts;
    open(gifts);
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMbPresentEdit*>(d);
        QApplication::setActiveWindow(d);
        edit(e, "Id")->setText(QStringLiteral("M2"));
        pressEnter(edit(e, "Id"));
        EXPECT_EQ(edit(e, "Name")->text(), QStringLiteral("李四"));
        EXPECT_EQ(d->focusWidget(), edit(e, "Present"));
        pressEnter(edit(e, "DecVal"));
        EXPECT_EQ(d->focusWidget(), e.BtSaveAdd);
        e.BtCancelExit->click();
        return d->result();
    });
    gifts.BtAdd->click();
    gifts.closeForm();

    // The grade lookup adds under the member list's add right.
    deny(QStringLiteral("FrmMbData"), QStringLiteral("RAdd"));
    TFrmFindMbgrade lookup;
    open(lookup);
    dialogs.clear();
    lookup.BtAdd->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("对不起,你没有新增权限!"));
}

TEST_P(PriceMemberTest, ChangedGiftKeepsItsRowInTheList) {
    ScriptedDialogs dialogs;
    Rt().SysDate = QDate(2024, 5, 1);
    dm().execute(QStringLiteral("INSERT INTO Mbdata (Id, Name, AddVal) VALUES ('M1', ?, 100), "
                                "('M2', ?, 100)"),
                 {QStringLiteral("张三"), QStringLiteral("李四")});
    dm().execute(
        QStringLiteral("INSERT INTO MbPresent (Id, Present, DecVal) VALUES "
                       "('M2', 'a', 1), ('M1', 'b', 2), ('M2', 'c', 3)"));
    TFrmMbPresent gifts;
    open(gifts);
    gifts.ADOqData->last();  // the third gift, of M2
    const qint64 third = gifts.ADOqData->fieldByName(QStringLiteral("AutoId")).asInteger();
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmMbPresentEdit*>(d);
        qobject_cast<QLineEdit*>(e.control(QStringLiteral("DecVal")))->setText(QStringLiteral("4"));
        e.BtSaveExit->click();
        return d->result();
    });
    gifts.BtEdit->click();
    EXPECT_EQ(gifts.ADOqData->fieldByName(QStringLiteral("AutoId")).asInteger(), third);
    EXPECT_EQ(gifts.ADOqData->fieldByName(QStringLiteral("Present")).asString(),
              QStringLiteral("c"));
}

// Esc closes each window from the controls its keys are wired from: every
// field of the price dialog, anywhere in the upgrade, the member query's
// search edit, every control of the price change window, and the edits (not
// the buttons) of the single price change.
TEST_P(PriceMemberTest, WindowsCloseByEscFromWhereTheySay) {
    ScriptedDialogs dialogs;
    using Make = std::function<std::unique_ptr<TFrmBaseD>()>;
    const Make priceEdit = [] {
        auto d = std::make_unique<TFrmSupplierGsPriceEdit>();
        d->EditMode = 1;
        return d;
    };
    const Make upgrade = [] { return std::make_unique<TFrmMbUpgrade>(); };
    const Make query = [] { return std::make_unique<TFrmQryMbData>(); };
    const Make change = [] { return std::make_unique<TFrmChangePrice>(); };
    const Make single = [] { return std::make_unique<TFrmChangeSingle>(QStringLiteral("A0001")); };
    struct Case {
        const char* name;
        const Make& make;
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {"price", priceEdit, "EditGoodsId", true}, {"price", priceEdit, "EditSupplier", true},
        {"price", priceEdit, "EditPrice", true},   {"price", priceEdit, "EditRebate", true},
        {"price", priceEdit, "EditRemarks", true}, {"price", priceEdit, "BtSaveAdd", false},
        {"upgrade", upgrade, "EditName", true},    {"upgrade", upgrade, "BtOk", true},
        {"query", query, "EditFind", true},        {"query", query, "BtFind", false},
        {"change", change, "BtQuery", true},       {"change", change, "SbtSort", true},
        {"change", change, "EditName", true},      {"single", single, "EditPrice8", true},
        {"single", single, "BtOk", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.control);
        std::unique_ptr<TFrmBaseD> form = c.make();
        EXPECT_EQ(EscClosesFrom(*form, c.control), c.closes);
    }
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SupplierPrice")), 0);
}

// Up and Down move between the price and the rebate; in the goods, partner
// and remarks edits they stay there.
TEST_P(PriceMemberTest, PriceDialogMovesByUpAndDownFromPriceAndRebateOnly) {
    ScriptedDialogs dialogs;
    TFrmSupplierGsPriceEdit dlg;
    dlg.EditMode = 1;
    dlg.show();
    dlg.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
    struct Case {
        QLineEdit* from;
        Qt::Key key;
        QLineEdit* to;
    };
    for (const Case& c : {Case{dlg.EditGoodsId, Qt::Key_Down, dlg.EditGoodsId},
                          Case{dlg.EditPartner, Qt::Key_Up, dlg.EditPartner},
                          Case{dlg.EditRemarks, Qt::Key_Down, dlg.EditRemarks},
                          Case{dlg.EditPrice, Qt::Key_Down, dlg.EditRebate},
                          Case{dlg.EditRebate, Qt::Key_Up, dlg.EditPrice}}) {
        SCOPED_TRACE(c.from->objectName().toStdString());
        c.from->setFocus();
        QApplication::processEvents();
        QTest::keyClick(c.from, c.key);
        EXPECT_EQ(QApplication::focusWidget(), c.to);
    }
    EXPECT_TRUE(dlg.isVisible());
}

}  // namespace

ERP_ON_BOTH_ENGINES(PriceMemberTest);

}  // namespace erp::test
