#pragma once

// The data upgrade "升级数据" (TFrmUpData): the data of an older
// installation, from a backup file of this system or from the older desktop
// database file (GoodsManage.mdb), replaces the current set's data. The work
// is admin/core/DataUpgrade.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace erp::admin {

class OlderSource;

class TFrmUpData : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmUpData(QWidget* parent = nullptr);
    ~TFrmUpData() override;

    QRadioButton* Rb1 = nullptr;  // from a backup file
    QRadioButton* Rb2 = nullptr;  // from an older desktop database file
    QLineEdit* EdtSqlPath = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* EdtPath = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QProgressBar* Pb1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "数据升级"
    QPushButton* BitBtn2 = nullptr;  // "退出"

    // Chooses the backup file / the desktop database file (the tests call
    // the Open functions with a choice made). A file that is no backup of
    // this system's engine is refused ("选择的文件无效,请检查!", false); a
    // restore or read that fails raises its error, as does a desktop file
    // that is none, is damaged or has another password than the setting
    // (ReadDesktopFilePassword). Either leaves no source open.
    void SpeedButton1Click();
    void SpeedButton2Click();
    bool OpenBackupSource(const QString& file);
    void OpenDesktopSource(const QString& file);
    void BitBtn1Click();
    void BitBtn2Click();
    // Ends the program after the upgrade (replaced by tests).
    static void (*EndProgram)();

  protected:
    void FormKeyDown(QKeyEvent* event) override;

  private:
    bool openScratch(const std::function<void(const QString& scratch)>& fill);
    void dropScratch();
    std::unique_ptr<OlderSource> source_;  // the one source open, of either button
    QString scratch_;
};

}  // namespace erp::admin
