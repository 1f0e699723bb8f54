#include "platform/ui/DesktopSound.h"

#include <canberra.h>

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>
#include <QGuiApplication>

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

  private:
    ca_context* context_ = nullptr;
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
    static SoundContext context;
    if (context.play(DesktopSoundEventId(kind))) return;
    // The window system's beep needs the windows' application.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) QApplication::beep();
}

void SetDesktopSoundPlayer(DesktopSoundPlayer player) {
    replacedPlayer() = std::move(player);
}

}  // namespace erp::ui
