#pragma once

// The desktop's event sounds: the information ("asterisk"), warning ("exclamation") and
// question sounds of the desktop's sound theme, and its bell. They are played through the
// desktop's sound system without waiting for them; where that cannot play (no sound device or
// theme, a headless run) the window system's beep sounds instead. Nothing is shown and nothing
// is thrown.

#include <QByteArray>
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

// Wave sounds held in memory (the bytes of a .wav file), one at a time for the whole program:
// a new one cuts off the one playing, unless asked not to.
struct WavePlayOptions {
    bool async = false;      // return at once; otherwise once the sound has ended
    bool noDefault = false;  // bytes that cannot be played stay silent instead of the bell
    bool loop = false;       // over and over until stopped (returns at once)
    bool noStop = false;     // a wave sound still playing is not cut off: this one is not played
    bool operator==(const WavePlayOptions&) const = default;
};

// Plays `wave`; true when it was handed to the sound system. Empty bytes play nothing. Where
// there is no sound device it returns false: nothing is shown and nothing is thrown.
bool PlayWaveSound(const QByteArray& wave, const WavePlayOptions& options);
// Stops the wave sound playing, if any.
void StopWaveSound();

// Replaces what PlayWaveSound() and StopWaveSound() do (tests record them instead); empty
// functions restore the sound system.
struct WaveSoundOutput {
    std::function<bool(const QByteArray& wave, const WavePlayOptions& options)> play;
    std::function<void()> stop;
};
void SetWaveSoundOutput(WaveSoundOutput output);

}  // namespace erp::ui
