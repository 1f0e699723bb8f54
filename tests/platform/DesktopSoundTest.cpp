// The desktop's event sounds: each kind names its sound of the desktop's theme, and playing
// works where there is no sound system (the offscreen test run): it returns, falling back to
// the beep, and shows nothing.

#include <gtest/gtest.h>

#include <QApplication>
#include <QList>
#include <QWidget>

#include "platform/ui/DesktopSound.h"

namespace erp::ui {
namespace {

TEST(DesktopSounds, EveryKindPlaysWithoutASoundSystemAndShowsNothing) {
    const struct {
        SoundKind kind;
        const char* eventId;
    } cases[] = {
        {SoundKind::Asterisk, "dialog-information"},
        {SoundKind::Exclamation, "dialog-warning"},
        {SoundKind::Question, "dialog-question"},
        {SoundKind::Beep, "bell"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.eventId);
        EXPECT_STREQ(DesktopSoundEventId(c.kind), c.eventId);
        // Twice: the second sound goes through the context the first one opened.
        EXPECT_NO_THROW(PlayDesktopSound(c.kind));
        EXPECT_NO_THROW(PlayDesktopSound(c.kind));
        QApplication::processEvents();
        for (QWidget* w : QApplication::topLevelWidgets())
            EXPECT_FALSE(w->isVisible()) << w->metaObject()->className();
    }

    // A replaced player takes the kinds; an empty one gives the desktop its sounds back.
    QList<SoundKind> asked;
    SetDesktopSoundPlayer([&](SoundKind kind) { asked << kind; });
    PlayDesktopSound(SoundKind::Question);
    SetDesktopSoundPlayer({});
    PlayDesktopSound(SoundKind::Beep);
    EXPECT_EQ(asked, QList<SoundKind>{SoundKind::Question});
}

}  // namespace
}  // namespace erp::ui
