// The picture button of the navigator: blending and row sizes, clicks only
// where the press began and ended, fades, the down picture, the key colour,
// the drawing of a picture's part and of what lies under a transparent button,
// and the button's sounds with their wave data and player.

#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QDataStream>
#include <QEnterEvent>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <functional>
#include <stdexcept>

#include "platform/ui/DesktopSound.h"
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

// What the players asked the sound system for, in order ("play <bytes> <flags>", "stop").
class SoundLog {
  public:
    SoundLog() {
        ui::SetWaveSoundOutput({[this](const QByteArray& wave, const ui::WavePlayOptions& o) {
                                    log << QStringLiteral("play %1 %2%3%4%5")
                                               .arg(QString::fromLatin1(wave))
                                               .arg(o.async ? "a" : "-")
                                               .arg(o.noDefault ? "d" : "-")
                                               .arg(o.loop ? "l" : "-")
                                               .arg(o.noStop ? "n" : "-");
                                    return true;
                                },
                                [this] { log << QStringLiteral("stop"); }});
    }
    ~SoundLog() { ui::SetWaveSoundOutput({}); }
    QStringList log;
};

TepWave waveOf(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    TepWave wave;
    wave.LoadFromStream(buffer);
    return wave;
}

TEST(GifButton, PaintsWhatLiesUnderItWhenTransparentAlsoAfterAMove) {
    // The parent paints itself red; a blue sibling created before the button lies under its
    // left half; one created after it lies above it and is not painted under it.
    class Red : public QWidget {
      protected:
        void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
    };
    Red parent;
    parent.resize(200, 100);
    QWidget under(&parent);
    under.setGeometry(0, 0, 60, 100);
    under.setAutoFillBackground(true);
    under.setPalette(QPalette(Qt::blue));
    tZdGifButton b(&parent);
    b.setGeometry(40, 10, 40, 40);
    QWidget above(&parent);
    above.setGeometry(70, 0, 100, 100);
    above.setAutoFillBackground(true);
    above.setPalette(QPalette(Qt::green));
    b.Color = QColor(10, 20, 30);
    parent.show();
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(10, 20, 30));  // opaque: its colour
    b.SetTransparent(true);
    QImage shot = b.grab().toImage();
    EXPECT_EQ(shot.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(shot.pixelColor(35, 5), QColor(Qt::red));
    // The helper alone: the same picture onto any painter.
    QImage helper(40, 40, QImage::Format_RGB32);
    helper.fill(Qt::white);
    {
        QPainter p(&helper);
        PaintParentBackground(&b, p);
    }
    EXPECT_EQ(helper.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_EQ(helper.pixelColor(35, 35), QColor(Qt::red));
    // Moved right of the sibling: the parent's red under all of it.
    b.move(100, 50);
    EXPECT_EQ(b.grab().toImage().pixelColor(5, 5), QColor(Qt::red));
    QImage none(4, 4, QImage::Format_RGB32);
    none.fill(Qt::white);
    {
        tZdGifButton alone;
        QPainter p(&none);
        PaintParentBackground(&alone, p);  // no parent: nothing
    }
    EXPECT_EQ(none.pixelColor(1, 1), QColor(Qt::white));
    EXPECT_EQ(Max(3, -4), 3);
    EXPECT_EQ(Min(3, -4), -4);
    EXPECT_EQ(RectWidth(QRect(QPoint(2, 3), QPoint(11, 5))), 10);
    EXPECT_EQ(RectHeight(QRect(QPoint(2, 3), QPoint(11, 5))), 3);
}

TEST(GifButton, PlaysItsActiveSoundOnEnteringAndItsClickSoundBeforeTheClick) {
    SoundLog sounds;
    QWidget parent;
    parent.resize(200, 200);
    tZdGifButton b(&parent);
    parent.show();
    auto* active = new TepWavePlayer(&parent);
    active->SetWave(waveOf("A"));
    auto* click = new TepWavePlayer(&parent);
    click->SetWave(waveOf("C"));
    b.ActiveSound = active;
    b.ClickSound = click;
    QStringList atClick;
    b.OnClick = [&] { atClick = sounds.log; };
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(&b, &enter);
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(atClick, (QStringList{"play A ----", "play C ----"}));
    // A release outside plays no click sound.
    sounds.log.clear();
    QTest::mousePress(&b, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseRelease(&b, Qt::LeftButton, {}, QPoint(150, 150));
    EXPECT_TRUE(sounds.log.isEmpty()) << sounds.log.join(", ").toStdString();
    // A player destroyed first stops the sound, then is no longer played.
    delete click;
    EXPECT_EQ(sounds.log, QStringList{"stop"});
    EXPECT_TRUE(b.ClickSound.isNull());
    QTest::mouseClick(&b, Qt::LeftButton, {}, QPoint(10, 10));
    EXPECT_EQ(sounds.log, QStringList{"stop"});
}

TEST(WavePlayer, PlaysBetweenItsEventsWhenEnabledWithTheFlagsOfItsOptions) {
    SoundLog sounds;
    TepWavePlayer player;
    EXPECT_TRUE(player.Enabled);
    EXPECT_EQ(player.Options(), TOptionsSet(wpoSync));
    player.SetWave(waveOf("W"));
    player.BeforePlay = [&](TepWavePlayer* p) {
        EXPECT_EQ(p, &player);
        sounds.log << QStringLiteral("before");
    };
    player.AfterPlay = [&](TepWavePlayer*) { sounds.log << QStringLiteral("after"); };
    const struct {
        TOptionsSet options;
        const char* flags;
    } cases[] = {
        {wpoSync, "----"},
        {wpoAsync | wpoNoDefault, "ad--"},
        {wpoAsync | wpoLoop, "a-l-"},
        {wpoSync | wpoNoStop, "---n"},
        {wpoSync, "----"},
    };
    for (const auto& c : cases) {
        sounds.log.clear();
        player.SetOptions(c.options);
        player.Play();
        EXPECT_EQ(sounds.log, (QStringList{"before", QStringLiteral("play W ") + c.flags, "after"}))
            << c.flags;
    }
    // Disabled: the events, no sound.
    sounds.log.clear();
    player.Enabled = false;
    player.Play();
    EXPECT_EQ(sounds.log, (QStringList{"before", "after"}));
}

TEST(WavePlayer, WaveDataLoadsSavesAndAssignsAndTellsEachChange) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    TepWave wave;
    int changes = 0;
    wave.OnChange = [&] { ++changes; };
    EXPECT_FALSE(wave.Modified);
    QBuffer from;
    from.setData("RIFFxxxxWAVE");
    from.open(QIODevice::ReadOnly);
    from.seek(4);  // from where the stream stands
    wave.LoadFromStream(from);
    EXPECT_EQ(wave.Data(), QByteArray("xxxxWAVE"));
    EXPECT_TRUE(wave.Modified);
    EXPECT_EQ(changes, 1);
    const QString file = dir.filePath(QStringLiteral("ding.wav"));
    {
        QFile longer(file);  // created anew: a longer old file leaves no tail
        ASSERT_TRUE(longer.open(QIODevice::WriteOnly));
        longer.write(QByteArray(64, 'z'));
    }
    wave.SaveToFile(file);
    TepWave copy;
    copy.LoadFromFile(file);
    EXPECT_EQ(copy.Data(), wave.Data());
    QBuffer to;
    to.open(QIODevice::WriteOnly);
    copy.SaveToStream(to);
    EXPECT_EQ(to.data(), QByteArray("xxxxWAVE"));
    // Assigning copies; nothing keeps the bytes; both are changes.
    const TepWave other = waveOf("other");
    wave.Assign(&other);
    EXPECT_EQ(wave.Data(), QByteArray("other"));
    wave.Assign(nullptr);
    EXPECT_EQ(wave.Data(), QByteArray("other"));
    EXPECT_EQ(changes, 3);
    // A file that cannot be read or written is an error with its name.
    EXPECT_THROW(copy.LoadFromFile(dir.filePath(QStringLiteral("none.wav"))), std::runtime_error);
    EXPECT_THROW(copy.SaveToFile(dir.filePath(QStringLiteral("no/such/dir.wav"))),
                 std::runtime_error);
    EXPECT_EQ(copy.Data(), QByteArray("xxxxWAVE"));
}

// A short wave of silence (8-bit mono PCM, 8000 Hz, 0.05 s).
QByteArray silence() {
    const int samples = 400;
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out.writeRawData("RIFF", 4);
    out << quint32(36 + samples);
    out.writeRawData("WAVEfmt ", 8);
    out << quint32(16) << quint16(1) << quint16(1) << quint32(8000) << quint32(8000) << quint16(1)
        << quint16(8);
    out.writeRawData("data", 4);
    out << quint32(samples);
    for (int i = 0; i < samples; ++i) out << quint8(128);
    return bytes;
}

TEST(WavePlayer, PlaysWithoutASoundDeviceQuietlyAndReturns) {
    // The test run has no sound device (or one nobody hears): every way of playing returns,
    // shows nothing and throws nothing; a loop and a playing sound stop.
    TepWavePlayer player;
    player.SetWave(waveOf(silence()));
    for (TOptionsSet options : {TOptionsSet(wpoSync), wpoAsync | wpoNoStop, wpoAsync | wpoLoop,
                                TOptionsSet(wpoSync | wpoNoDefault)}) {
        player.SetOptions(options);
        EXPECT_NO_THROW(player.Play());
        QApplication::processEvents();
        EXPECT_NO_THROW(ui::StopWaveSound());
    }
    player.SetWave(waveOf("not a wave"));
    player.SetOptions(wpoSync | wpoNoDefault);
    EXPECT_NO_THROW(player.Play());
    player.SetWave(TepWave());
    EXPECT_FALSE(ui::PlayWaveSound(player.Wave().Data(), {}));  // empty: nothing
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
}

}  // namespace
}  // namespace erp
