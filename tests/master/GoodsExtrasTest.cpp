// Goods dialog extras: copying the item saved last (prices, category,
// supplier; no order quantities), the picture viewer, an empty lead time,
// and the list's category pick into the quick find.

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include "master/FrmFindData.h"
#include "master/JpegCodec.h"
#include "master/uClientData.h"
#include "master/uGoodsBmp.h"
#include "master/uGoodsData.h"
#include "master/uSortData.h"
#include "platform/db/DataSet.h"
#include "tests/master/MasterFixture.h"

using namespace erp::master;

namespace erp::test {
namespace {

// Both tests here need the database, and each sets up its own rows and lists, so neither relies on
// what the other leaves behind.
class GoodsExtrasTest : public MasterTest {};

// A small product picture: a motor on its base.
QImage goodsExtrasPicture(int w = 320, int h = 240) {
    QImage img(w, h, QImage::Format_RGB888);
    // The red of 236 is the value the viewer check expects in the corner, so the two must change
    // together.
    img.fill(QColor(236, 240, 246));
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The shapes below are laid out for 320 by 240 and scaled to the wanted size. The divisors are
    // floating point, since whole-number division would turn a width of 160 into a factor of 0 and
    // not 0.5.
    p.scale(w / 320.0, h / 240.0);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(90, 96, 110));
    p.drawRoundedRect(QRectF(70, 178, 180, 18), 4, 4);  // base
    // Both x values are 0, so the shading runs straight down, from y 70 to 180, exactly the height
    // of the housing.
    QLinearGradient body(0, 70, 0, 180);
    body.setColorAt(0, QColor(70, 130, 200));
    body.setColorAt(0.5, QColor(150, 195, 240));
    body.setColorAt(1, QColor(40, 90, 160));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(80, 70, 150, 110), 14, 14);  // housing
    // The alpha of 160 lets the shading of the housing show through the fins.
    p.setBrush(QColor(30, 70, 130, 160));
    // The fins start at x 95, 109 + 5, and so on in steps of 19 up to 209; the last ends at 215,
    // inside the housing's right edge at 230.
    for (int i = 0; i < 7; ++i) p.drawRect(QRectF(95 + i * 19, 74, 6, 102));  // fins
    p.setBrush(QColor(60, 60, 70));
    p.drawEllipse(QRectF(222, 95, 30, 60));  // end cap
    p.setBrush(QColor(190, 190, 200));
    p.drawRect(QRectF(248, 118, 40, 14));  // shaft
    p.setBrush(QColor(230, 180, 40));
    p.drawRect(QRectF(130, 52, 50, 20));  // terminal box
    return img;
}

// The name must belong to a line edit inside the widget, because the pointer found is used without
// a test for null.
QString lineText(QWidget& w, const char* name) {
    return w.findChild<QLineEdit*>(QString::fromLatin1(name))->text();
}

// The viewer shows the dialog's picture; answers it with its exit button.
void expectViewerWithPicture(ScriptedDialogs& dialogs, QSize size) {
    // The size is captured by value because the script runs only after this function has returned.
    dialogs.onDialog([size](QDialog* d) {
        auto* viewer = dynamic_cast<TFrmGoodsBmp*>(d);
        EXPECT_NE(viewer, nullptr);
        // Ends the script after a wrong dialog type, so the test reports a failure and does not go
        // through a null pointer. The cast to int gives both returns the one type that the lambda
        // needs.
        if (!viewer) return int(QDialog::Rejected);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("图片"));
        EXPECT_EQ(viewer->Picture().size(), size);
        // Stretched over the whole window: the corner shows the picture's background.
        const QImage shot = viewer->Image1->grab().toImage();
        // Nothing is drawn near the corner, so a red of 221 to 251 passes: the ground's 236 with
        // room for JPEG loss and scaling.
        EXPECT_LT(qAbs(QColor(shot.pixel(2, 2)).red() - 236), 16);
        viewer->BtExit->click();
        return d->result();
    });
}

// One dialog saves B0004, keeps its values as the start of B0005 and saves that too. The rows are
// then compared, and the category pick at the end counts on exactly these two items.
TEST_P(GoodsExtrasTest, CopyOfTheLastItemPictureViewerAndCategoryPick) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString jpgPath = dir.filePath(QStringLiteral("motor.jpg"));
    {
        QFile f(jpgPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeJpeg(goodsExtrasPicture()));
    }
    dm().execute(
        QStringLiteral("INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES "
                       "('0001', '电机', '00')"));
    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    list.Tvtemp->setCurrentItem(list.Tvtemp->topLevelItem(0)->child(0));
    list.ChkAdd->setChecked(true);

    // The order matters: entry i is given the price 100 + i, so EditInPrice holds 100 and
    // EditSalePrice5 holds 107, the values looked for in the copied row.
    const char* prices[] = {"EditInPrice",    "EditSinglePrice", "EditBatchPrice",
                            "EditSalePrice1", "EditSalePrice2",  "EditSalePrice3",
                            "EditSalePrice4", "EditSalePrice5"};
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmGoodsDataEdit*>(d);
        EXPECT_EQ(lineText(e, "EditCode"), QStringLiteral("B0004"));
        EXPECT_TRUE(e.LoadPictureFile(jpgPath));
        // Queued from within the running script, just before the viewer opens. The button and the
        // double click each open it once, so each needs its own script.
        expectViewerWithPicture(dialogs, QSize(320, 240));
        e.BtZoomPicture->click();
        expectViewerWithPicture(dialogs, QSize(320, 240));
        QTest::mouseDClick(e.Image1, Qt::LeftButton);

        e.findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("减速电机"));
        for (int i = 0; i < 8; ++i)
            e.findChild<QLineEdit*>(QString::fromLatin1(prices[i]))
                ->setText(QString::number(100 + i));
        e.findChild<QLineEdit*>(QStringLiteral("EditMaxQuantity"))->setText(QStringLiteral("50"));
        e.findChild<QLineEdit*>(QStringLiteral("EditBarcode"))->setText(QStringLiteral("6901234"));
        e.findChild<QLineEdit*>(QStringLiteral("EditOrdInDay"))->clear();
        // Order quantities and the average price the books would have kept.
        e.EditDataSet()->fieldByName(QStringLiteral("OrdInQty")).setAsFloat(7);
        e.EditDataSet()->fieldByName(QStringLiteral("AvePrice")).setAsFloat(55);
        EXPECT_NE(e.ChkCopy, nullptr);
        // ChkCopy has to be set before the save, since that save decides what the next item starts
        // with.
        if (e.ChkCopy) e.ChkCopy->setChecked(true);
        // This save keeps the dialog open, so the checks below read the same window, now holding
        // the next item.
        e.BtSaveAdd->click();

        EXPECT_EQ(lineText(e, "EditCode"), QStringLiteral("B0005"));
        EXPECT_EQ(lineText(e, "EditName"), QStringLiteral("减速电机"));
        for (int i = 0; i < 8; ++i)
            EXPECT_DOUBLE_EQ(lineText(e, prices[i]).toDouble(), 100 + i) << prices[i];
        EXPECT_EQ(lineText(e, "EditBarcode"), QStringLiteral("6901234"));
        EXPECT_EQ(e.EditSort->text(), QStringLiteral("电机"));
        EXPECT_EQ(e.PictureKind, 2) << "the picture stays shown";
        EXPECT_FALSE(e.findChild<QCheckBox*>(QStringLiteral("EditIsStop"))->isChecked());
        // The new name still contains 电机, which lets the find at the end match both items.
        e.findChild<QLineEdit*>(QStringLiteral("EditName"))
            ->setText(QStringLiteral("减速电机二型"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    // An expected viewer that never opened would leave its script unused, and the checks inside it
    // would be skipped silently; this catches that.
    EXPECT_TRUE(dialogs.allAnswersUsed());

    QSqlQuery first =
        dm().select(QStringLiteral("SELECT OrdInDay, OrdInQty FROM Goods WHERE Id = 'B0004'"));
    ASSERT_TRUE(first.next());
    // Tested apart from the value, because a NULL also converts to 0 and would pass the next
    // check.
    EXPECT_FALSE(first.value(0).isNull()) << "an empty lead time is stored as 0";
    EXPECT_EQ(first.value(0).toInt(), 0);
    EXPECT_DOUBLE_EQ(first.value(1).toDouble(), 7.0);
    QSqlQuery copy = dm().select(
        QStringLiteral("SELECT SortCode, InPrice, SalePrice5, MaxQuantity, AvePrice, OrdInQty, "
                       "OrdOutQty, Barcode, isbmp FROM Goods WHERE Id = 'B0005'"));
    ASSERT_TRUE(copy.next());
    EXPECT_EQ(copy.value(0).toString(), QStringLiteral("0001"));
    EXPECT_DOUBLE_EQ(copy.value(1).toDouble(), 100.0);
    EXPECT_DOUBLE_EQ(copy.value(2).toDouble(), 107.0);
    EXPECT_DOUBLE_EQ(copy.value(3).toDouble(), 50.0);
    EXPECT_DOUBLE_EQ(copy.value(4).toDouble(), 55.0);
    EXPECT_DOUBLE_EQ(copy.value(5).toDouble(), 0.0) << "no open purchase orders of its own";
    EXPECT_DOUBLE_EQ(copy.value(6).toDouble(), 0.0);
    EXPECT_EQ(copy.value(7).toString(), QStringLiteral("6901234"));
    EXPECT_EQ(copy.value(8).toInt(), 2) << "the picture shown is the new item's";
    // Compared byte for byte, so the copy must hold the same picture data; decoding and encoding a
    // JPEG again would normally change it.
    EXPECT_EQ(
        dm().scalar(QStringLiteral("SELECT PhotoBmp FROM Goods WHERE Id = 'B0005'")).toByteArray(),
        dm().scalar(QStringLiteral("SELECT PhotoBmp FROM Goods WHERE Id = 'B0004'")).toByteArray());

    // "选择类别": the picked name becomes the find text and the find runs.
    list.Tvtemp->setCurrentItem(list.Tvtemp->topLevelItem(0));
    dialogs.onDialog([](QDialog* d) {
        auto& sorts = *static_cast<TFrmSortData*>(d);
        EXPECT_EQ(sorts.PickMode, 1);
        // The node is looked up by its key, while the list takes over the name that goes with it.
        sorts.Tvtemp->setCurrentItem(sorts.nodeOf(QStringLiteral("0001")));
        sorts.TbtOk->click();
        return d->result();
    });
    list.SbtSort->click();
    EXPECT_EQ(list.EditFind->text(), QStringLiteral("电机"));
    // Both 减速电机 and 减速电机二型 contain the picked name.
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("2"));
    list.closeForm();
}

// "查找(&F)" of the goods and partner lists: the browse right first, then the
// condition builder over the list's own table.
TEST_P(GoodsExtrasTest, FindButtonChecksTheBrowseRightAndOpensTheConditionBuilder) {
    TFrmGoodsData goods;
    TFrmClientData partners;
    // Both lists are driven through their common base class, so the same steps check the behaviour
    // they share.
    for (TFrmMasterList* list :
         {static_cast<TFrmMasterList*>(&goods), static_cast<TFrmMasterList*>(&partners)}) {
        SCOPED_TRACE(list->objectName().toStdString());
        // A fresh recorder for each list, so the comparison below can demand exactly one message.
        ScriptedDialogs dialogs;
        list->show();
        QApplication::processEvents();
        deny(list->ModuleCode, QStringLiteral("RBrow"));
        list->BtFind->click();
        EXPECT_EQ(dialogs.messages(), QStringList{QStringLiteral("对不起,你没有查询权限!")});
        // Removes the denial, after which the same button must open the builder. It also keeps the
        // first list's row from lingering into the second pass.
        dm().execute(QStringLiteral("DELETE FROM UserModule"));
        dialogs.onDialog([&](QDialog* d) {
            auto* f = qobject_cast<TFrmFindData*>(d);
            EXPECT_NE(f, nullptr);
            if (!f) return int(QDialog::Rejected);
            // The builder has to work on the table of the list that opened it, which differs
            // between the two passes.
            EXPECT_EQ(f->TableCode, list->TableCode);
            f->BitBtn2->click();
            return d->result();
        });
        list->BtFind->click();
        EXPECT_TRUE(dialogs.allAnswersUsed());
        list->closeForm();
    }
}

ERP_ON_BOTH_ENGINES(GoodsExtrasTest);

}  // namespace
}  // namespace erp::test
