#include "platform/ui/DesktopSound.h"

#include <canberra.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QTemporaryFile>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace erp::ui {

namespace {

DesktopSoundPlayer& replacedPlayer() {
    static DesktopSoundPlayer player;
    return player;
}

// One sound context for the whole process, opened at the first sound. When it cannot be made
// or opened it stays null and every sound is the beep.
class SoundContext {
  public:
    SoundContext() {
        if (ca_context_create(&context_) != CA_SUCCESS) {
            context_ = nullptr;
            return;
        }
        const QByteArray name = QCoreApplication::applicationName().toUtf8();
        if (!name.isEmpty())
            ca_context_change_props(context_, CA_PROP_APPLICATION_NAME, name.constData(), nullptr);
        if (ca_context_open(context_) != CA_SUCCESS) {
            ca_context_destroy(context_);
            context_ = nullptr;
        }
    }
    ~SoundContext() {
        if (context_) ca_context_destroy(context_);
    }
    SoundContext(const SoundContext&) = delete;
    SoundContext& operator=(const SoundContext&) = delete;

    // True when the sound system took the sound; it plays on by itself.
    bool play(const char* eventId) {
        if (!context_) return false;
        return ca_context_play(context_, 0, CA_PROP_EVENT_ID, eventId, nullptr) == CA_SUCCESS;
    }
    ca_context* get() const { return context_; }

  private:
    ca_context* context_ = nullptr;
};

SoundContext& soundContext() {
    static SoundContext context;
    return context;
}

WaveSoundOutput& replacedWaveOutput() {
    static WaveSoundOutput output;
    return output;
}

// The wave sound of the program: its bytes in a file of its own (the sound system reads
// sounds from files) for as long as it may play, and whether it still plays. The sound
// system tells the end on a thread of its own.
class WaveSound {
  public:
    static constexpr uint32_t kId = 0x57415645;  // "WAVE": the id of the program's wave sounds

    // The sound system's calls are made without the lock: its thread holds its own lock while
    // it tells an end, and waits for this one then.
    bool play(const QByteArray& wave, const WavePlayOptions& options) {
        if (wave.isEmpty()) return false;
        {
            std::lock_guard lock(mutex_);
            if (playing_ && options.noStop) return false;
        }
        stop();
        ca_context* context = soundContext().get();
        auto file = std::make_unique<QTemporaryFile>();
        if (!context || !file->open() || file->write(wave) != wave.size() || !file->flush())
            return fallBack(options);
        ca_proplist* props = nullptr;
        if (ca_proplist_create(&props) != CA_SUCCESS) return fallBack(options);
        ca_proplist_sets(props, CA_PROP_MEDIA_FILENAME, file->fileName().toLocal8Bit().constData());
        ca_proplist_sets(props, CA_PROP_CANBERRA_CACHE_CONTROL, "never");
        quint64 turn = 0;
        {
            std::lock_guard lock(mutex_);
            turn = ++turn_;
            playing_ = true;
            file_ = std::move(file);
            wave_ = wave;
            options_ = options;
        }
        const int result =
            ca_context_play_full(context, kId, props, &WaveSound::ended,
                                 reinterpret_cast<void*>(static_cast<quintptr>(turn)));
        ca_proplist_destroy(props);
        std::unique_lock lock(mutex_);
        if (result != CA_SUCCESS) {
            if (turn_ == turn) playing_ = false;
            lock.unlock();
            return fallBack(options);
        }
        if (!options.async && !options.loop)
            ended_.wait(lock, [&] { return turn_ != turn || !playing_; });
        return true;
    }

    void stop() {
        {
            std::lock_guard lock(mutex_);
            if (!playing_) return;
            options_.loop = false;
        }
        if (ca_context* context = soundContext().get()) ca_context_cancel(context, kId);
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [&] { return !playing_; });
    }

    static WaveSound& instance() {
        static WaveSound sound;
        return sound;
    }

  private:
    // The end of a turn, on the sound system's thread: a looping sound starts again on the
    // program's thread.
    static void ended(ca_context*, uint32_t, int error, void* data) {
        WaveSound& self = instance();
        const quint64 turn = static_cast<quint64>(reinterpret_cast<quintptr>(data));
        std::lock_guard lock(self.mutex_);
        if (turn != self.turn_) return;
        self.playing_ = false;
        self.ended_.notify_all();
        if (error != CA_SUCCESS || !self.options_.loop) return;
        if (QCoreApplication* app = QCoreApplication::instance())
            QMetaObject::invokeMethod(
                app,
                [turn] {
                    WaveSound& s = instance();
                    std::unique_lock l(s.mutex_);
                    if (turn != s.turn_ || !s.options_.loop) return;
                    const QByteArray wave = s.wave_;
                    const WavePlayOptions options = s.options_;
                    l.unlock();
                    s.play(wave, options);
                },
                Qt::QueuedConnection);
    }

    // Bytes the sound system could not take: the bell, unless the caller wants silence.
    static bool fallBack(const WavePlayOptions& options) {
        if (!options.noDefault) PlayDesktopSound(SoundKind::Beep);
        return false;
    }

    std::mutex mutex_;
    std::condition_variable ended_;
    bool playing_ = false;
    quint64 turn_ = 0;
    std::unique_ptr<QTemporaryFile> file_;
    QByteArray wave_;
    WavePlayOptions options_;
};

}  // namespace

const char* DesktopSoundEventId(SoundKind kind) {
    switch (kind) {
        case SoundKind::Asterisk:
            return "dialog-information";
        case SoundKind::Exclamation:
            return "dialog-warning";
        case SoundKind::Question:
            return "dialog-question";
        case SoundKind::Beep:
            break;
    }
    return "bell";
}

void PlayDesktopSound(SoundKind kind) {
    if (const DesktopSoundPlayer& player = replacedPlayer()) {
        player(kind);
        return;
    }
    if (soundContext().play(DesktopSoundEventId(kind))) return;
    // The window system's beep needs the windows' application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void SetDesktopSoundPlayer(DesktopSoundPlayer player) {
    replacedPlayer() = std::move(player);
}

bool PlayWaveSound(const QByteArray& wave, const WavePlayOptions& options) {
    if (const WaveSoundOutput& output = replacedWaveOutput(); output.play)
        return output.play(wave, options);
    return WaveSound::instance().play(wave, options);
}

void StopWaveSound() {
    if (const WaveSoundOutput& output = replacedWaveOutput(); output.stop) return output.stop();
    WaveSound::instance().stop();
}

void SetWaveSoundOutput(WaveSoundOutput output) {
    replacedWaveOutput() = std::move(output);
}

}  // namespace erp::ui
