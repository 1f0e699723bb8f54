/*
 * Lets the user open one older data source and copies its data into the current account set. A
 * backup is first restored into a scratch database on the server and read from there, while a
 * desktop file is read directly; either way source_ ends up holding what BitBtn1Click copies.
 * Opening another source releases the previous one, and dropScratch removes the scratch database
 * after a copy, after a failed opening and when the dialog is destroyed. A successful upgrade
 * closes the dialog and ends the program.
 */
#include "admin/uUpData.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "admin/core/DataUpgrade.h"
#include "admin/core/DesktopDatabase.h"
#include "frame/ActionConnect.h"
#include "frame/Backups.h"
#include "frame/ConSqlIni.h"
#include "frame/FormHelpers.h"
#include "frame/Paths.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "frame/uShowProcMess.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/server/AccountServer.h"
#include "platform/ui/Dialogs.h"

namespace erp::admin {

// Does nothing when there is no main window. A replacement must be a plain function or a lambda
// without captures, as this is a function pointer.
void (*TFrmUpData::EndProgram)() = [] {
    if (TFrmMain* main = FrmMain()) main->EndWithoutQuestion();
};

TFrmUpData::TFrmUpData(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmUpData"));
    setWindowTitle(QStringLiteral("升级数据"));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 242, 222));
    setPalette(pal);
    setAutoFillBackground(true);
    Rb1 = new QRadioButton(QStringLiteral("从本系统的备份文件升级"), this);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb1->setChecked(true);
    Rb2 = new QRadioButton(QStringLiteral("从Access版升级"), this);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    // Creates one path edit with its button and stores them through the addresses passed in. The
    // edit is read-only, so a path gets there only through the Open functions.
    const auto pathRow = [this](const char* edit, const char* button, QLineEdit** e,
                                QToolButton** b) {
        *e = new QLineEdit(this);
        (*e)->setObjectName(QString::fromLatin1(edit));
        (*e)->setReadOnly(true);
        (*e)->setToolTip(LookupHint());
        *b = LookupButton(this, QString::fromLatin1(button));
    };
    pathRow("EdtSqlPath", "SpeedButton1", &EdtSqlPath, &SpeedButton1);
    pathRow("EdtPath", "SpeedButton2", &EdtPath, &SpeedButton2);
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("请输入要升级的原数据库路径:"), this), 0, 0, 1, 3);
    grid->addWidget(Rb1, 1, 0);
    grid->addWidget(EdtSqlPath, 1, 1);
    grid->addWidget(SpeedButton1, 1, 2);
    grid->addWidget(
        new QLabel(QStringLiteral("注意:请先选择要升级的旧备份数据,然后点击数据升级!"), this), 2, 0,
        1, 3);
    grid->addWidget(Rb2, 3, 0);
    grid->addWidget(EdtPath, 3, 1);
    grid->addWidget(SpeedButton2, 3, 2);
    grid->addWidget(new QLabel(QStringLiteral("注意:请先选择要升级的旧备份数据或旧数据库文件"
                                              "GoodsManage.mdb,然后点击数据升级!"),
                               this),
                    4, 0, 1, 3);
    Pb1 = new QProgressBar(this);
    Pb1->setObjectName(QStringLiteral("Pb1"));
    Pb1->hide();
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("数据升级"), this);
    BitBtn2 = NamedButton(QStringLiteral("BitBtn2"), QStringLiteral("退出"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BitBtn1);
    buttons->addWidget(BitBtn2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(Pb1);
    layout->addLayout(buttons);
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { SpeedButton1Click(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BitBtn1Click(); });
    ConnectAction(this, BitBtn2, &QPushButton::clicked, [this] { BitBtn2Click(); });
    // "退出" answers Esc from any control of the dialog; "+" and F5 in a path
    // reach the key handling with it.
    SetFormKeysFromEveryControl(true);
    // Tab goes from each kind of source to its path, then to the buttons.
    setTabOrder(Rb1, EdtSqlPath);
    setTabOrder(EdtSqlPath, Rb2);
    setTabOrder(Rb2, EdtPath);
    setTabOrder(EdtPath, BitBtn1);
    setTabOrder(BitBtn1, BitBtn2);
    resize(520, 260);
}

TFrmUpData::~TFrmUpData() {
    dropScratch();
}

// Releases the source and removes the scratch database, if there is one. It can be called at any
// time, and a second call does nothing more.
void TFrmUpData::dropScratch() {
    // The source may hold a connection to the scratch database, so it has to go before the
    // database is dropped.
    source_.reset();
    // Without the system module there is no server connection to drop the database with, which
    // matters when the dialog is destroyed late.
    if (scratch_.isEmpty() || !HasDMSystem()) return;
    try {
        server::AccountServer& server = DMSystem().ADOAcctConn();
        if (server.databaseExists(scratch_)) server.dropDatabase(scratch_);
    } catch (...) {
        // The destructor calls this function, so no exception may leave it; a failed drop is only
        // logged.
        db::LogCurrentFailure("data upgrade: dropping the scratch database");
    }
    scratch_.clear();
}

// Creates the scratch database through fill and opens it as the source. A Refusal is shown here
// and returns false; other errors are passed on after the same cleanup.
bool TFrmUpData::openScratch(const std::function<void(const QString&)>& fill) {
    dropScratch();
    server::AccountServer& server = DMSystem().ADOAcctConn();
    // The process number keeps two running programs on one machine apart: process 4321 uses
    // "udbtmp4321".
    const QString scratch = QStringLiteral("udbtmp%1").arg(QCoreApplication::applicationPid());
    // The wait window stands while the source is read; it goes with this call.
    TFrmShowProcMess wait(this);
    wait.SetMessage(QStringLiteral("正在读取文件，请梢候... ..."));
    wait.PB->hide();
    wait.show();
    wait.repaint();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // A database of this name can remain from an earlier drop that failed, or from an ended
        // process with the same number, and would be in the way of the restore.
        if (server.databaseExists(scratch)) server.dropDatabase(scratch);
        // Recorded before fill runs, so that dropScratch also removes a database that was only
        // partly restored.
        scratch_ = scratch;
        fill(scratch);
        // An older set is brought up to the current schema before it is read.
        source_ = RestoredBackup(db::Connection::open(server.databaseSettings(scratch)));
    } catch (const Refusal& r) {
        // The wait cursor and wait window go first, so that they do not stand over the message
        // box.
        QApplication::restoreOverrideCursor();
        wait.hide();
        dropScratch();
        ShowInfo(r.message(), this);
        return false;
    } catch (...) {
        // A restore or read that fails reaches the error box as it is.
        QApplication::restoreOverrideCursor();
        wait.hide();
        dropScratch();
        throw;
    }
    QApplication::restoreOverrideCursor();
    return true;
}

bool TFrmUpData::OpenBackupSource(const QString& file) {
    EdtSqlPath->setText(file);
    return openScratch([&](const QString& scratch) {
        server::AccountServer& server = DMSystem().ADOAcctConn();
        // Checked before the restore. The Refusal is caught in openScratch, which shows this text
        // and makes the function return false.
        if (!server.isBackupFile(file)) throw Refusal(QStringLiteral("选择的文件无效,请检查!"));
        server.restoreDatabase(scratch, file);
    });
}

void TFrmUpData::OpenDesktopSource(const QString& file) {
    EdtPath->setText(file);
    dropScratch();  // the source open before is let go first
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        // If the constructor throws, source_ stays null, because dropScratch has already emptied
        // it.
        source_ =
            std::make_unique<DesktopDatabase>(file, ReadDesktopFilePassword(Paths::conSqlIni()));
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
}

void TFrmUpData::SpeedButton1Click() {
    const QString file = ChooseRestoreFile(this);
    // An empty name means that the choice was cancelled; the source opened before then stays in
    // use.
    if (!file.isEmpty()) OpenBackupSource(file);
}

void TFrmUpData::SpeedButton2Click() {
    QFileDialog dialog(this, QStringLiteral("选择旧数据库文件"), QString(),
                       QStringLiteral("数据库文件 (*.mdb);;所有文件 (*)"));
    dialog.setObjectName(QStringLiteral("odgSData"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (ui::ExecModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    OpenDesktopSource(dialog.selectedFiles().first());
}

void TFrmUpData::BitBtn1Click() {
    if (!ui::AskOkCancel(QStringLiteral("询问"), QStringLiteral("是否要升级。"), this)) return;
    // The radio buttons decide only which prompt appears when nothing is open. What gets copied is
    // source_, whichever button opened it.
    const bool fromBackup = Rb1->isChecked();
    if (!source_) {
        ShowInfo(fromBackup ? QStringLiteral("请选择右边的原备份数据库")
                            : QStringLiteral("请设置右边的原账套数据库"),
                 this);
        return;
    }
    // The copy is one transaction: a failure leaves the account set as it was.
    Pb1->setValue(0);
    Pb1->show();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        CopyOlderData(*source_, DMData().ADOConnection1(), [this](int done, int total) {
            // A total of zero is raised to 1, because a QProgressBar with minimum and maximum both
            // 0 turns into a busy indicator.
            Pb1->setMaximum(std::max(total, 1));
            Pb1->setValue(done);
            // The copy blocks the event loop, so the bar has to be painted at once to show any
            // progress.
            Pb1->repaint();
        });
    } catch (const std::exception&) {
        // The copy's error reaches the error box; the program keeps running.
        QApplication::restoreOverrideCursor();
        Pb1->hide();
        throw;
    }
    QApplication::restoreOverrideCursor();
    Pb1->hide();
    // The scratch database is removed before the program is told to end, while the server
    // connection is still there.
    dropScratch();
    ShowInfo(QStringLiteral("升级成功,请重新进入系统!"), this);
    accept();
    EndProgram();
}

void TFrmUpData::FormKeyDown(QKeyEvent* event) {
    // "+" or F5 in a path chooses its source, as the hint says.
    const bool pick = event->key() == Qt::Key_F5 || event->key() == Qt::Key_Plus;
    // The keys count only while one of the two path edits has the focus; elsewhere they go to the
    // base class. As the edits are read-only, "+" is not lost as typed text.
    QWidget* focus = focusWidget();
    if (pick && (focus == EdtSqlPath || focus == EdtPath)) {
        event->accept();
        if (focus == EdtSqlPath)
            SpeedButton1Click();
        else
            SpeedButton2Click();
        return;
    }
    TFrmBaseD::FormKeyDown(event);
}

void TFrmUpData::BitBtn2Click() {
    reject();
}

}  // namespace erp::admin
