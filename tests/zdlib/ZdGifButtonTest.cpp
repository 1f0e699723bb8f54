// The picture button of the navigator: blending and row sizes, clicks only
// where the press began and ended, fades, the down picture, the key colour,
// and the drawing of a picture's part.

#include <gtest/gtest.h>

#include <QApplication>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTest>
#include <functional>

#include "zdlib/uZdGifButton.h"

namespace erp {
namespace {

TEST(GifButton, BlendsHalvesToEvenAndLimitsTheFactor) {
    const auto pixel = [](int v) {
        QImage i(1, 1, QImage::Format_RGB32);
        i.fill(QColor(v, v, v));
        return TEffectBmp::CreateFromImage(i);
    };
    struct Case {
        int own, other;
        double factor;
        int result;
    };
    for (const Case& c : {Case{0, 255, 0.5, 128}, Case{0, 1, 0.5, 0}, Case{10, 200, 1.0000001, 200},
                          Case{10, 200, -0.0000001, 10}, Case{100, 200, 0.25, 125}}) {
        TEffectBmp a = pixel(c.own);
        a.BlendWith(pixel(c.other), c.factor);
        for (int ch = 0; ch < 3; ++ch)
            EXPECT_EQ(a.ScanLine(0)[ch], c.result) << c.own << "/" << c.other;
    }
    EXPECT_EQ(TEffectBmp(10, 2).RowSize(), 32);
    EXPECT_EQ(TEffectBmp(12, 2).RowSize(), 36);
    EXPECT_EQ(TEffectBmp(12, 2).Size(), 72);
    TEffectBmp small = pixel(5);
    small.BlendWith(TEffectBmp(2, 1), 1);  // other sizes: nothing happens
    EXPECT_EQ(small.ScanLine(0)[0], 5);
}

TEST(GifButton, ClicksOnlyWhenPressedAndReleasedOnIt) {
    QWidget parent;
    parent.resize(300, 200);
    tZdGifButton b(&parent);
    b.move(50, 50);
    int clicks = 0;
    b.OnClick = [&] { ++clicks; };
    parent.show();
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    // Pressed on it, moved off, released outside: nothing.
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    QMouseEvent move(QEvent::MouseMove, QPointF(150, 150), QPointF(150, 150), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&b, &move);
    EXPECT_FALSE(b.Inside());
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_EQ(clicks, 1);
    // Pressed elsewhere, released on it: the button never held the press.
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
    // Other buttons pass.
    QTest::mouseClick(&b, Qt::RightButton, {}, QPoint(10, 10));
    EXPECT_EQ(clicks, 1);
}

TEST(GifButton, FadesInAndOutAndDrawsNothingWithoutItsActivePicture) {
    tZdGifButton b;
    b.resize(20, 20);
    b.Color = QColor(10, 20, 30);
    QImage up(20, 20, QImage::Format_RGB32);
    up.fill(Qt::red);
    b.SetUpGlyph(up);
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(10, 20, 30));  // no active picture
    QImage active(20, 20, QImage::Format_RGB32);
    active.fill(Qt::blue);
    b.SetActiveGlyph(active);
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    EXPECT_TRUE(b.Fading());
    for (int i = 0; i < 12; ++i) b.FadeInStep();
    EXPECT_FALSE(b.Fading());
    EXPECT_EQ(b.Factor(), 1);
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&b, &leave);
    for (int i = 0; i < 12; ++i) b.FadeOutStep();
    EXPECT_EQ(b.Factor(), 0);
    EXPECT_EQ(b.Interval(), 100);
}

TEST(GifButton, ShowsItsDownPictureWhilePressedAndKeysOutTheBottomLeftColour) {
    tZdGifButton b;
    b.resize(20, 20);
    b.Color = QColor(10, 20, 30);
    const auto plain = [](QColor c) {  // green in the bottom-left corner: the key colour
        QImage i(20, 20, QImage::Format_RGB32);
        i.fill(c);
        i.setPixelColor(0, 19, Qt::green);
        return i;
    };
    QImage up = plain(Qt::red);
    up.setPixelColor(3, 19, Qt::green);
    b.SetUpGlyph(up);
    b.SetActiveGlyph(plain(Qt::blue));
    b.SetDownGlyph(plain(Qt::yellow));
    b.SetGlyphsTransparent(true);
    QImage shot = b.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(3, 19), QColor(10, 20, 30));  // background shows through
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(Qt::yellow));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(b.Factor(), 1);  // released inside with a down picture: active at once
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(Qt::blue));
}

TEST(GifButton, DrawsAPartOpaquelyOrWithItsKeyColourOut) {
    // A 2 x 2 picture: red with a green bottom-left pixel.
    QImage pic(2, 2, QImage::Format_RGB32);
    pic.fill(Qt::red);
    pic.setPixelColor(0, 1, Qt::green);
    const QColor back(10, 20, 30);
    const auto draw = [&](const std::function<void(QPainter&)>& paint) {
        QImage target(4, 4, QImage::Format_RGB32);
        target.fill(back);
        QPainter p(&target);
        paint(p);
        p.end();
        return target;
    };
    // clNone, stretched to 4 x 4: every pixel of the picture, the key one too.
    QImage shot = draw([&](QPainter& p) { DrawBitmapPart(p, 0, 0, 4, 4, QRect(), pic, clNone); });
    EXPECT_EQ(shot.pixelColor(0, 3), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(3, 0), QColor(Qt::red));
    // clDefault, unstretched: the bottom-left colour lets the background show.
    shot = draw([&](QPainter& p) { DrawBitmapPart(p, 1, 1, 0, 0, QRect(), pic, clDefault); });
    EXPECT_EQ(shot.pixelColor(1, 2), back);
    EXPECT_EQ(shot.pixelColor(2, 2), QColor(Qt::red));
    EXPECT_EQ(shot.pixelColor(3, 3), back);
    // A given colour and a source part: only the part's top row, red keyed out.
    shot = draw([&](QPainter& p) {
        DrawBitmapPart(p, 0, 0, 0, 0, QRect(0, 1, 2, 1), pic, QColor(Qt::red));
    });
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(Qt::green));
    EXPECT_EQ(shot.pixelColor(1, 0), back);
    EXPECT_EQ(shot.pixelColor(0, 1), back);
}

}  // namespace
}  // namespace erp
