// The goods list and edit dialog: picture as JPEG, code rename into documents,
// the stock guard, quick find with literal text and the category filter.

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "master/JpegCodec.h"
#include "master/uGoodsData.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "tests/master/MasterFixture.h"

using namespace erp::master;

namespace erp::test {
namespace {

// The yellow block covers x 20 to 79 and y 20 to 59 on a blue ground, so pixel (50, 40), which the
// round trip test reads, lies well inside a flat area where JPEG loss stays small.
QImage goodsTestPicture() {
    QImage img(120, 90, QImage::Format_RGB888);
    img.fill(QColor(40, 120, 200));
    QPainter p(&img);
    p.fillRect(20, 20, 60, 40, QColor(240, 200, 40));
    return img;
}

// Gives the TEST_P cases the suite name that ERP_ON_BOTH_ENGINES takes at the end.
class GoodsDataTest : public MasterTest {};

// A plain TEST, for the codec works on bytes in memory and needs neither the database nor an
// engine parameter.
TEST(GoodsPicture, JpegRoundTripThroughLibjpegAndOtherDataRefused) {
    const QByteArray jpeg = EncodeJpeg(goodsTestPicture(), 90);
    ASSERT_TRUE(LooksLikeJpeg(jpeg));
    const QImage back = DecodeJpeg(jpeg);
    ASSERT_EQ(back.size(), QSize(120, 90));
    // JPEG is lossy, so the red of 240 may come back as 229 to 251. The ground's red is 40, so a
    // shifted picture or swapped red and blue channels would still fail.
    EXPECT_LT(qAbs(QColor(back.pixel(50, 40)).red() - 240), 12);
    QString error;
    // The length is passed explicitly: the 8 bytes of the PNG signature and 4 filler bytes.
    EXPECT_TRUE(DecodeJpeg(QByteArray("\x89PNG\r\n\x1a\n0000", 12), &error).isNull());
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(DecodeJpeg(jpeg.left(40), &error).isNull()) << "a cut stream is refused";
}

// The steps build on each other: B0004 is added with a picture, A0002 becomes A0102, B0001 is
// deleted, and the find counts at the end rely on all three. Moving a step changes the codes and
// counts expected after it.
TEST_P(GoodsDataTest, GoodsAddedWithPictureRenamedIntoDocumentsAndGuardedByStock) {
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    const QString jpgPath = dir.filePath(QStringLiteral("motor.jpg"));
    const QString pngPath = dir.filePath(QStringLiteral("motor.png"));
    {
        // The block ends the QFile's life, which flushes and closes it before the dialog reads the
        // picture by its path.
        QFile f(jpgPath);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(EncodeJpeg(goodsTestPicture()));
    }
    goodsTestPicture().save(pngPath, "PNG");
    // The upper-case extension checks that the name is matched without regard to case.
    const QString bmpPath = dir.filePath(QStringLiteral("motor.BMP"));
    goodsTestPicture().save(bmpPath, "BMP");
    const QString fakeBmpPath = dir.filePath(QStringLiteral("motor2.bmp"));
    // PNG bytes under a .bmp name: the extension alone would pass, so only a look at the content
    // can refuse this file.
    QFile::copy(pngPath, fakeBmpPath);
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsSort (sKey, SortName, ParentKey) VALUES ('0001', '电机', '00')"));
    // This row serves twice: the rename of A0002 must reach it, and later it is what keeps A0102
    // from being deleted.
    dm().execute(
        QStringLiteral("INSERT INTO DetailGsIn (BillNo, GoodsId, StorageNo) "
                       "VALUES ('JH0001', 'A0002', '01')"));
    // The first warehouse is empty and the second holds 5, so a stock guard that looked at one row
    // only could miss the remaining stock.
    dm().execute(
        QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostPrice) "
                       "VALUES ('B0001', '01', 0, 0), ('B0001', '02', 5, 95)"));

    TFrmGoodsData list;
    list.show();
    QApplication::processEvents();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("5"));
    EXPECT_EQ(list.ADOqData->findField(QStringLiteral("PhotoBmp")), nullptr)
        << "the list reads no pictures";
    // The new item takes its category from the current tree node, so the node is chosen before
    // BtAdd is clicked.
    list.Tvtemp->setCurrentItem(list.Tvtemp->topLevelItem(0)->child(0));  // 电机

    list.ChkAdd->setChecked(true);
    // The script is queued before the click that opens the dialog, because it has to run while
    // that click is still waiting for the dialog to end.
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmGoodsDataEdit*>(d);
        EXPECT_EQ(e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->text(),
                  QStringLiteral("B0004"));
        EXPECT_EQ(e.EditSort->text(), QStringLiteral("电机"));
        // A new item has no stock attribute until one is chosen.
        EXPECT_EQ(e.findChild<QComboBox*>(QStringLiteral("EditGoodsProp"))->currentIndex(), -1);
        // The kind follows the file's name; a file its name does not describe is refused.
        struct Picture {
            QString path;
            bool loads;
            int kind;
        };
        // The refused files come first, while the kind is still 0, so the check also shows that a
        // refusal sets no kind. The JPEG comes last and is therefore the picture that gets saved,
        // with isbmp 2.
        for (const Picture& p : {Picture{pngPath, false, 0}, Picture{fakeBmpPath, false, 0},
                                 Picture{bmpPath, true, 1}, Picture{jpgPath, true, 2}}) {
            // Drops earlier messages, so the refusal read below belongs to this file.
            dialogs.clear();
            EXPECT_EQ(e.LoadPictureFile(p.path), p.loads) << p.path.toStdString();
            EXPECT_EQ(e.PictureKind, p.kind) << p.path.toStdString();
            if (!p.loads) {
                EXPECT_EQ(dialogs.lastMessage(),
                          QStringLiteral("只能连接JPEG或BMP格式的图片(*.jpg;*.jpeg;*.bmp),"
                                         "该文件不是这样的图片!"));
            }
        }
        // Saving without a name is refused and leaves the dialog open, so the same script can fill
        // in the fields and save again.
        e.BtSaveExit->click();
        EXPECT_EQ(dialogs.shown().last().title, QStringLiteral("信息"));
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("商品编码和名称必须填写！"));
        e.findChild<QLineEdit*>(QStringLiteral("EditName"))->setText(QStringLiteral("减速电机"));
        e.findChild<QLineEdit*>(QStringLiteral("EditInPrice"))->setText(QStringLiteral("650.5"));
        // An emptied price must be stored as 0, which the query on SalePrice5 checks below.
        e.findChild<QLineEdit*>(QStringLiteral("EditSalePrice5"))->clear();
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtAdd->click();
    // COALESCE lets the unchosen GoodsProp be stored either as NULL or as an empty string; both
    // read back as empty text.
    QSqlQuery q =
        dm().select(QStringLiteral("SELECT SortCode, SortName, LastInPrice, isbmp, "
                                   "PhotoBmp, SalePrice5, COALESCE(GoodsProp, '') FROM Goods "
                                   "WHERE Id = 'B0004'"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("0001"));
    EXPECT_EQ(q.value(1).toString(), QStringLiteral("电机"));
    EXPECT_DOUBLE_EQ(q.value(2).toDouble(), 650.5);
    EXPECT_EQ(q.value(3).toInt(), 2);
    // Decoding the stored bytes shows that the picture survived the database, beyond the column
    // merely being filled.
    EXPECT_FALSE(DecodeJpeg(q.value(4).toByteArray()).isNull());
    EXPECT_DOUBLE_EQ(q.value(5).toDouble(), 0.0);
    EXPECT_EQ(q.value(6).toString(), QString());

    // The saved picture is shown again; the code change reaches the document.
    ASSERT_TRUE(list.LocateId(QStringLiteral("B0004")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmGoodsDataEdit*>(d);
        EXPECT_EQ(e.PictureKind, 2);
        EXPECT_FALSE(e.Image1->pixmap().isNull());
        e.BtCancelExit->click();
        return d->result();
    });
    list.BtEdit->click();
    ASSERT_TRUE(list.LocateId(QStringLiteral("A0002")));
    dialogs.onDialog([&](QDialog* d) {
        auto& e = *static_cast<TFrmGoodsDataEdit*>(d);
        e.findChild<QLineEdit*>(QStringLiteral("EditCode"))->setText(QStringLiteral("A0102"));
        e.BtSaveExit->click();
        return d->result();
    });
    list.BtEdit->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn WHERE GoodsId = 'A0102'")), 1);

    // A bitmap is stored as a bitmap and shown again.
    ASSERT_TRUE(list.LocateId(QStringLiteral("A0001")));
    // One script for each of the two clicks below: the first saves the bitmap, the second reopens
    // the item and only looks. The flag is captured by value because the loop variable is gone
    // when the scripts run.
    for (bool save : {true, false})
        dialogs.onDialog([&, save](QDialog* d) {
            auto& e = *static_cast<TFrmGoodsDataEdit*>(d);
            if (save) {
                EXPECT_TRUE(e.LoadPictureFile(bmpPath));
                e.BtSaveExit->click();
            } else {
                EXPECT_EQ(e.PictureKind, 1);
                EXPECT_FALSE(e.Image1->pixmap().isNull());
                e.BtCancelExit->click();
            }
            return d->result();
        });
    list.BtEdit->click();
    list.BtEdit->click();
    // The helper returns the first value of the query, here the picture kind 1 and not a number of
    // rows.
    EXPECT_EQ(count(QStringLiteral("SELECT isbmp FROM Goods WHERE Id = 'A0001'")), 1);

    // Stock left in one warehouse keeps the item; documents keep it too.
    ASSERT_TRUE(list.LocateId(QStringLiteral("B0001")));
    list.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该商品还有库存数量,不能删除!"));
    // The receipt row now carries the new code, so this refusal also shows that the guard finds
    // documents after a rename.
    ASSERT_TRUE(list.LocateId(QStringLiteral("A0102")));
    list.BtDelete->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("该商品已有业务数据,不能删除!"));
    // Only the quantity goes to 0; both stock rows stay, so the delete below has to remove them
    // along with the item.
    dm().execute(QStringLiteral("UPDATE GoodsStock SET Quantity = 0 WHERE GoodsId = 'B0001'"));
    ASSERT_TRUE(list.LocateId(QStringLiteral("B0001")));
    // The delete asks for confirmation once no guard objects, so the yes is queued before the
    // click.
    dialogs.answer(true);
    list.BtDelete->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id = 'B0001'")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = 'B0001'")), 0);

    // Quick find: typed text is literal; the category node filters.
    list.Tvtemp->setCurrentItem(nullptr);
    // As a LIKE wildcard this would match every item; taken literally it matches none.
    list.EditFind->setText(QStringLiteral("%"));
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0"));
    list.EditFind->setText(QStringLiteral("Q2"));
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0")) << "B0001 (Q235) was deleted";
    // The one hit is B0004, 减速电机. A name with 电动机 has a character in between and does not contain
    // the text.
    list.EditFind->setText(QStringLiteral("电机"));  // not "电动机"
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    list.EditFind->setText(QStringLiteral(" 电机"));  // a blank typed is part of the text
    list.SbtFind->click();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("0"));
    // Setting the current item in code is no mouse click, so the handler is called directly. The
    // text left in EditFind has just matched nothing, so the 1 found here comes from the category
    // alone.
    list.Tvtemp->setCurrentItem(list.Tvtemp->topLevelItem(0)->child(0));
    list.TvtempClick();
    EXPECT_EQ(list.Editreco->text(), QStringLiteral("1"));
    list.Tvtemp->setCurrentItem(list.Tvtemp->topLevelItem(0));
    list.TvtempClick();
    list.closeForm();
}

ERP_ON_BOTH_ENGINES(GoodsDataTest);

}  // namespace
}  // namespace erp::test
