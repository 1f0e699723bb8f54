#pragma once

// The data upgrade "升级数据" (TFrmUpData): the data of an older account set
// of this system, from one of its backup files or from another account set of
// the server, replaces the current set's data. The work is
// admin/core/DataUpgrade.

#include <QStringList>
#include <memory>

#include "frame/uBaseD.h"

class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QToolButton;

namespace erp::db {
class Connection;
}

namespace erp::admin {

class TFrmUpData : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmUpData(QWidget* parent = nullptr);
    ~TFrmUpData() override;

    QRadioButton* Rb1 = nullptr;  // from a backup file
    QRadioButton* Rb2 = nullptr;  // from another account set
    QLineEdit* EdtSqlPath = nullptr;
    QToolButton* SpeedButton1 = nullptr;
    QLineEdit* EdtPath = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QProgressBar* Pb1 = nullptr;
    QPushButton* BitBtn1 = nullptr;  // "数据升级"
    QPushButton* BitBtn2 = nullptr;  // "退出"

    // Chooses the backup file / the account set (the tests call them with a
    // choice made). A file that is no backup of this system's engine is
    // refused ("选择的文件无效,请检查!", false); a restore or read that fails
    // raises its error.
    void SpeedButton1Click();
    void SpeedButton2Click();
    bool OpenBackupSource(const QString& file);
    bool OpenAccountSetSource(const QString& dbName);
    void BitBtn1Click();
    void BitBtn2Click();
    // Ends the program after the upgrade (replaced by tests).
    static void (*EndProgram)();

  protected:
    void FormKeyDown(QKeyEvent* event) override;

  private:
    bool openScratch(const std::function<void(const QString& scratch)>& fill);
    void dropScratch();
    std::unique_ptr<db::Connection> source_;  // the one source open, of either button
    QStringList sourceTables_;
    QString scratch_;
};

}  // namespace erp::admin
