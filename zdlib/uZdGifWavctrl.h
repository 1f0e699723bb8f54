#pragma once

// The sound of a picture button: TepWave holds the bytes of a wave sound, TepWavePlayer plays
// them (through the program's wave sound, see platform/ui/DesktopSound.h).

#include <QByteArray>
#include <QFlags>
#include <QObject>
#include <QString>
#include <functional>

class QIODevice;

namespace erp {

class TepWave {
  public:
    const QByteArray& Data() const { return data_; }
    bool Empty() const { return data_.isEmpty(); }
    // Set by every load and assignment.
    bool Modified = false;
    // Called when the bytes were loaded or assigned.
    std::function<void()> OnChange;

    // The stream's bytes from where it stands to its end replace the sound's.
    void LoadFromStream(QIODevice& stream);
    // The file read whole; a file that cannot be read throws std::runtime_error with the reason.
    void LoadFromFile(const QString& fileName);
    void SaveToStream(QIODevice& stream) const;
    // The file created anew; a failure throws std::runtime_error with the reason.
    void SaveToFile(const QString& fileName) const;
    // Copies the other sound's bytes; nullptr keeps these. Both count as a change.
    void Assign(const TepWave* other);

  private:
    void Changed();
    QByteArray data_;
};

enum TepWavePlayOpt {
    wpoSync = 0x1,
    wpoAsync = 0x2,
    wpoNoDefault = 0x4,
    wpoLoop = 0x8,
    wpoNoStop = 0x10
};
Q_DECLARE_FLAGS(TOptionsSet, TepWavePlayOpt)
Q_DECLARE_OPERATORS_FOR_FLAGS(TOptionsSet)

class TepWavePlayer : public QObject {
    Q_OBJECT
  public:
    explicit TepWavePlayer(QObject* parent = nullptr);
    // Stops the sound playing, if any.
    ~TepWavePlayer() override;

    bool Enabled = true;
    TOptionsSet Options() const { return options_; }
    void SetOptions(TOptionsSet options);
    TepWave& Wave() { return wave_; }
    const TepWave& Wave() const { return wave_; }
    void SetWave(const TepWave& wave) { wave_.Assign(&wave); }
    std::function<void(TepWavePlayer*)> BeforePlay, AfterPlay;

    // BeforePlay, the sound when Enabled, AfterPlay.
    void Play();

  private:
    TOptionsSet options_ = wpoSync;
    TepWave wave_;
    // How the options play: worked out when they change.
    bool async_ = false, noDefault_ = false, loop_ = false, noStop_ = false;
};

}  // namespace erp
