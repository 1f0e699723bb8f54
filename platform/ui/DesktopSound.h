#pragma once

// The desktop's event sounds: the information ("asterisk"), warning ("exclamation") and
// question sounds of the desktop's sound theme, and its bell. They are played through the
// desktop's sound system without waiting for them; where that cannot play (no sound device or
// theme, a headless run) the window system's beep sounds instead. Nothing is shown and nothing
// is thrown.

#include <functional>

namespace erp::ui {

enum class SoundKind { Asterisk, Exclamation, Question, Beep };

// The sound theme's event name of a kind ("dialog-information", "dialog-warning",
// "dialog-question", "bell").
const char* DesktopSoundEventId(SoundKind kind);

// Plays the desktop's sound of `kind` and returns at once.
void PlayDesktopSound(SoundKind kind);

// Replaces what PlayDesktopSound() does (tests record the kinds instead of playing them); an
// empty function restores the desktop's sounds.
using DesktopSoundPlayer = std::function<void(SoundKind kind)>;
void SetDesktopSoundPlayer(DesktopSoundPlayer player);

}  // namespace erp::ui
