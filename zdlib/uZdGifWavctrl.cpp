/*
 * Keeps the bytes of a wave sound in memory and plays them on request through the platform's sound
 * functions. Every load or assignment ends in Changed, which sets Modified before it calls
 * OnChange, so a handler already sees the new bytes and the flag. The player's options are split
 * into plain flags when they are set, and Play copies those flags into each request.
 */
#include "zdlib/uZdGifWavctrl.h"

#include <QFile>
#include <QIODevice>
#include <stdexcept>

#include "platform/ui/DesktopSound.h"

namespace erp {

void TepWave::Changed() {
    Modified = true;
    if (OnChange) OnChange();
}

void TepWave::LoadFromStream(QIODevice& stream) {
    data_ = stream.readAll();
    Changed();
}

void TepWave::LoadFromFile(const QString& fileName) {
    QFile file(fileName);
    // Throws before data_ is touched, so a failed open keeps the old sound and raises no change.
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
    LoadFromStream(file);
}

void TepWave::SaveToStream(QIODevice& stream) const {
    stream.write(data_);
}

void TepWave::SaveToFile(const QString& fileName) const {
    QFile file(fileName);
    // QFile buffers its writes, so only the flush brings a late error, such as a full disk, to
    // this check.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(data_) != data_.size() || !file.flush())
        throw std::runtime_error(
            QStringLiteral("%1: %2").arg(fileName, file.errorString()).toStdString());
}

void TepWave::Assign(const TepWave* other) {
    if (other && other != this) data_ = other->data_;
    Changed();
}

TepWavePlayer::TepWavePlayer(QObject* parent) : QObject(parent) {}

TepWavePlayer::~TepWavePlayer() {
    ui::StopWaveSound();
}

void TepWavePlayer::SetOptions(TOptionsSet options) {
    if (options == options_) return;
    options_ = options;
    async_ = options.testFlag(wpoAsync);
    noDefault_ = options.testFlag(wpoNoDefault);
    loop_ = options.testFlag(wpoLoop);
    noStop_ = options.testFlag(wpoNoStop);
}

void TepWavePlayer::Play() {
    if (BeforePlay) BeforePlay(this);
    // Enabled is read after BeforePlay, so that hook can still switch this sound on or off;
    // AfterPlay runs either way.
    if (Enabled) {
        ui::WavePlayOptions how;
        how.async = async_;
        how.noDefault = noDefault_;
        how.loop = loop_;
        how.noStop = noStop_;
        ui::PlayWaveSound(wave_.Data(), how);
    }
    if (AfterPlay) AfterPlay(this);
}

}  // namespace erp
