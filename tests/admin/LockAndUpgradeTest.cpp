// The screen lock's unlock cases, the backup offered at the program's end,
// and the upgrade that copies the data of an older account set or of the
// older desktop database file into this one.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include "admin/core/DataUpgrade.h"
#include "admin/uBackupExit.h"
#include "admin/uUpData.h"
#include "frame/AccountSets.h"
#include "frame/Backups.h"
#include "frame/Paths.h"
#include "frame/uDMSystem.h"
#include "frame/uSecrets.h"
#include "platform/db/Connection.h"
#include "platform/server/AccountServer.h"
#include "tests/admin/AdminFixture.h"
#include "tests/support/DesktopFiles.h"
#include "tests/support/KeyboardClerk.h"

namespace erp::admin_test {
namespace lock_upgrade {

using admin::TFrmKeyPassword;

int gEnded = 0;

class LockTest : public AdminTest {};

TEST_P(LockTest, OnlyTheLoggedInUsersPasswordUnlocks) {
    TFrmKeyPassword::EndProgram = [] { ++gEnded; };
    struct Case {
        const char* stored;  // the logged-in user's password
        const char* typed;
        bool unlocks;
    };
    for (const Case& c : {Case{"Secret1", "Secret1", true}, Case{"Secret1", "  Secret1 ", true},
                          Case{"Secret1", "sECRET1", true}, Case{"Secret1", "Other9", false},
                          Case{"Secret1", "", false}, Case{"", "", true}, Case{"", "x", false}}) {
        SCOPED_TRACE(std::string(c.stored) + "/" + c.typed);
        Rt().UsePassword = LockCredential(QString::fromUtf8(c.stored));
        dialogs.clear();
        QWidget locked;  // the window locked, in a corner of the screen
        locked.setGeometry(0, 0, 200, 120);
        locked.show();
        TFrmKeyPassword lock(&locked);
        lock.show();
        EXPECT_LE((lock.geometry().center() - lock.screen()->availableGeometry().center())
                      .manhattanLength(),
                  10);
        EXPECT_EQ(lock.Label3->text(), QStringLiteral("本系统只能由系统管理员或管理员解除锁定。"));
        lock.EditPass->setText(QString::fromUtf8(c.typed));
        EXPECT_EQ(lock.EditPass->displayText(),
                  QString(lock.EditPass->text().size(), QLatin1Char('*')));
        lock.BtOK->click();
        EXPECT_EQ(lock.result() == QDialog::Accepted, c.unlocks);
        EXPECT_EQ(dialogs.messages().isEmpty(), c.unlocks);
        if (!c.unlocks) {
            EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("密码不对，请重新输入！"));
            EXPECT_TRUE(lock.EditPass->text().isEmpty());
            // Closing it any other way than the password does not unlock.
            lock.close();
            EXPECT_TRUE(lock.isVisible());
            lock.BtExit->click();
            EXPECT_EQ(gEnded, 1);
            gEnded = 0;
        }
    }
}

// ---------------------------------------------------------------- backup on exit

class BackupExitTest : public AdminTest {
  protected:
    void SetUp() override {
        AdminTest::SetUp();
        if (IsSkipped()) return;
        Paths::setBaseDirOverride(dir_.path());
        server::ServerSettings s;  // the embedded engine: the backup API
        s.folder = dir_.path();
        SetDMSystem(std::make_unique<TDMSystem>(s, QDir(dir_.path()).filePath("wt.db")));
        NewAccountSet set;
        set.dbName = QStringLiteral("bx001");
        set.acctName = QStringLiteral("退出备份");
        set.corpName = QStringLiteral("公司");
        CreateAccountSet(DMSystem().ADOAcctConn(), set);
        Rt().DBName = set.dbName;
    }
    void TearDown() override {
        SetDMSystem(nullptr);
        Paths::setBaseDirOverride({});
        AdminTest::TearDown();
    }
    QTemporaryDir dir_;
};

TEST_P(BackupExitTest, BacksUpClosesOnCancelAndStaysOnAFailure) {
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "the backup itself is the server's";
    admin::TFrmBackupExit exit;
    exit.show();
    EXPECT_EQ(exit.windowTitle(), QStringLiteral("备份数据"));
    // It starts on "备份退出" and shows that it does.
    const test::KeyboardClerk clerk(&exit);
    clerk.activate();
    EXPECT_EQ(clerk.focus(), exit.BtBackup);
    EXPECT_TRUE(clerk.focusShown());
    // Cancelling the file choice ends without a backup.
    dialogs.onDialog([](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        EXPECT_NE(fd, nullptr);
        EXPECT_EQ(fd->selectedFiles().value(0).section('/', -1),
                  QStringLiteral("VQ") + QDate::currentDate().toString("yyMMdd") + ".bak");
        return int(QDialog::Rejected);
    });
    exit.BtBackup->click();
    EXPECT_FALSE(exit.isVisible());
    EXPECT_TRUE(QDir(Paths::backupDir()).exists());  // created for the dialog

    // A file that cannot be written: "备份失败！" alone, the dialog stays.
    exit.show();
    dialogs.onDialog([&](QDialog* d) {
        qobject_cast<QFileDialog*>(d)->selectFile(QDir(dir_.path()).filePath("none/x.bak"));
        return int(QDialog::Accepted);
    });
    exit.BtBackup->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("备份失败！"));
    EXPECT_TRUE(exit.isVisible());
    // An existing file is overwritten by the new backup.
    const QString file = QDir(Paths::backupDir()).filePath("old.bak");
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("old");
    }
    dialogs.onDialog([&](QDialog* d) {
        qobject_cast<QFileDialog*>(d)->selectFile(file);
        return int(QDialog::Accepted);
    });
    exit.BtBackup->click();
    EXPECT_FALSE(exit.isVisible());
    EXPECT_GT(QFileInfo(file).size(), 1000);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// The upgrade from a backup, run in the dialog: asked once, copied, told, the
// program ended; nothing else is written (no backup of its own).
TEST_P(BackupExitTest, UpgradeFromABackupCopiesAndEndsTheProgram) {
    if (engine() != db::Engine::SQLite) GTEST_SKIP() << "the backup itself is the server's";
    const QString file = QDir(dir_.path()).filePath("older.bak");
    // The older set has two receipts of one day.
    db::Connection::open(DMSystem().ADOAcctConn().databaseSettings(Rt().DBName))
        ->execute(QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates) VALUES ('UQ1', "
                                 "'2026-03-01'), ('UQ2', '2026-03-01')"));
    BackupCurrentAccountSet(file);
    const QStringList before = QDir(Paths::backupDir()).entryList(QDir::Files);
    bool ended = false;
    static bool* endedFlag = nullptr;
    endedFlag = &ended;
    const auto endProgram = admin::TFrmUpData::EndProgram;
    admin::TFrmUpData::EndProgram = [] { *endedFlag = true; };
    {
        admin::TFrmUpData upgrade;
        upgrade.show();
        // Nothing chosen yet: the chosen button's words.
        for (QRadioButton* rb : {upgrade.Rb2, upgrade.Rb1}) {
            rb->setChecked(true);
            dialogs.answer(true);  // "是否要升级。"
            upgrade.BitBtn1->click();
            EXPECT_EQ(dialogs.lastMessage(), rb == upgrade.Rb1
                                                 ? QStringLiteral("请选择右边的原备份数据库")
                                                 : QStringLiteral("请设置右边的原账套数据库"));
        }
        dialogs.clear();
        // A file that is no backup is refused; a backup cut short fails its
        // restore, which reaches the error box as it is.
        const QString text = QDir(dir_.path()).filePath("notes.bak");
        const QString cut = QDir(dir_.path()).filePath("cut.bak");
        {
            QFile t(text), whole(file), part(cut);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly) && whole.open(QIODevice::ReadOnly) &&
                        part.open(QIODevice::WriteOnly));
            t.write("not a backup\n");
            part.write(whole.read(whole.size() / 2));
        }
        EXPECT_FALSE(upgrade.OpenBackupSource(text));
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("选择的文件无效,请检查!"));
        dialogs.clear();
        upgrade.runAction([&] { upgrade.OpenBackupSource(cut); });
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("错误"));
        dialogs.clear();
        ASSERT_TRUE(upgrade.OpenBackupSource(file));
        // A copy that fails reaches the error box; the program keeps running
        // and the account set is as it was.
        dm().execute(QStringLiteral("DELETE FROM GoodsIn"));
        dm().execute(QStringLiteral("CREATE UNIQUE INDEX OneReceiptADay ON GoodsIn (Dates)"));
        dialogs.answer(true);
        upgrade.BitBtn1->click();
        ASSERT_EQ(dialogs.shown().size(), 2);
        EXPECT_EQ(dialogs.shown().front().text, QStringLiteral("是否要升级。"));
        EXPECT_EQ(dialogs.shown().front().title, QStringLiteral("询问"));
        EXPECT_EQ(dialogs.shown().front().buttons,
                  (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
        EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("错误"));
        EXPECT_FALSE(ended);
        EXPECT_TRUE(upgrade.isVisible());
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn")), 0);
        dm().execute(QStringLiteral("DROP INDEX OneReceiptADay"));
        // The source open is taken, whichever button is chosen.
        upgrade.Rb2->setChecked(true);
        dialogs.answer(true);  // "是否要升级。"
        upgrade.BitBtn1->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("升级成功,请重新进入系统!"));
    }
    admin::TFrmUpData::EndProgram = endProgram;
    EXPECT_TRUE(ended);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn WHERE BillNo IN ('UQ1', 'UQ2')")),
              2);
    EXPECT_EQ(QDir(Paths::backupDir()).entryList(QDir::Files), before);
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// ---------------------------------------------------------------- data upgrade

class UpgradeTest : public AdminTest {
  protected:
    // An account set of the previous version with rows of its own.
    std::unique_ptr<db::Connection> olderSet() {
        older_ = std::make_unique<test::TempDatabase>(engine());
        auto c = older_->connect();
        schema::Schema::accountSet().create(*c);
        c->execute(QStringLiteral("UPDATE SchemaInfo SET Version = 7"));
        c->execute(QStringLiteral("DELETE FROM SystemModule WHERE ModuleCode = 'FrmClearData'"));
        c->execute(
            QStringLiteral("INSERT INTO Client (Id, Name, IsClient) VALUES ('C9', '旧客户', 1)"));
        c->execute(
            QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates) VALUES ('JH1', '2025-01-02'), "
                           "('JH2', '2025-01-03')"));
        c->execute(
            QStringLiteral("INSERT INTO DetailGsIn (BillNo, GoodsId) VALUES ('JH1', 'G1'), "
                           "('JH2', 'G1')"));
        c->execute(QStringLiteral("DELETE FROM GoodsIn WHERE BillNo = 'JH1'"));
        c->execute(QStringLiteral("DELETE FROM DetailGsIn WHERE BillNo = 'JH1'"));  // ids differ
        c->execute(
            QStringLiteral("INSERT INTO SystemUser (UseCode, UseName) VALUES ('old', '旧用户')"));
        c->execute(QStringLiteral("CREATE TABLE OnlyOld (Id INTEGER)"));
        return c;
    }
    std::unique_ptr<test::TempDatabase> older_;
};

TEST_P(UpgradeTest, CopiesSharedTablesKeepsCodesAndRenumbersDocuments) {
    auto source = olderSet();
    const QStringList tables = admin::PrepareOlderSource(*source);
    EXPECT_EQ(source
                  ->scalar(QStringLiteral("SELECT COUNT(*) FROM SystemModule WHERE ModuleCode = "
                                          "'FrmClearData'"))
                  .toInt(),
              1);
    const int users = count(QStringLiteral("SELECT COUNT(*) FROM SystemUser"));
    const QString sourceId =
        source->scalar(QStringLiteral("SELECT Id FROM DetailGsIn WHERE BillNo = 'JH2'")).toString();
    dm().execute(
        QStringLiteral("INSERT INTO GoodsIn (BillNo, Dates) VALUES ('NOW1', '2026-01-01'), "
                       "('NOW2', '2026-01-02')"));
    dm().execute(
        QStringLiteral("INSERT INTO DetailGsIn (BillNo, GoodsId) VALUES ('NOW1', 'G1'), "
                       "('NOW2', 'G1')"));

    // A failure part of the way changes nothing.
    const QStringList clients = rows(QStringLiteral("SELECT Id FROM Client ORDER BY Id"));
    EXPECT_THROW(admin::CopyOlderData(*source, tables, dm(),
                                      [](int done, int) {
                                          if (done == 5) throw std::runtime_error("injected");
                                      }),
                 std::runtime_error);
    EXPECT_EQ(rows(QStringLiteral("SELECT Id FROM Client ORDER BY Id")), clients);
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo FROM GoodsIn ORDER BY BillNo")),
              (QStringList{"NOW1", "NOW2"}));

    EXPECT_GT(admin::CopyOlderData(*source, tables, dm()), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, Name FROM Client")), QStringList{"C9|旧客户"});
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo FROM GoodsIn")), QStringList{"JH2"});
    EXPECT_NE(text(QStringLiteral("SELECT Id FROM DetailGsIn")), sourceId);  // a new identity
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemUser")), users);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM SystemUser WHERE UseCode = 'old'")), 0);
    EXPECT_FALSE(dm().tableExists(QStringLiteral("OnlyOld")));
    for (const char* skipped : {"QueryStock", "qryX", "StkAnything", "acctinfo", "Systemuser"})
        EXPECT_TRUE(admin::UpgradeSkipsTable(QLatin1String(skipped))) << skipped;
    EXPECT_FALSE(admin::UpgradeSkipsTable(QStringLiteral("GoodsIn")));
    // A database that holds none of these tables is read too, and changes nothing.
    test::TempDatabase empty(engine());
    auto none = empty.connect();
    EXPECT_EQ(admin::CopyOlderData(*none, admin::PrepareOlderSource(*none), dm()), 0);
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, Name FROM Client")), QStringList{"C9|旧客户"});
}

// An older set lacks tables this one has, and holds its material issues and
// returns under their old names (the returns under both). The tables only
// this set has keep their rows; the old names fill the new tables, and a
// table filled from both names keeps both.
TEST_P(UpgradeTest, TablesOnlyThisSetHasAreKeptAndOldNamesFillTheNewTables) {
    auto source = olderSet();
    // The views over a dropped table come back with the schema's upgrade.
    const QString cascade =
        engine() == db::Engine::PostgreSQL ? QStringLiteral(" CASCADE") : QString();
    const auto drop = [&](const char* table) {
        source->execute(QStringLiteral("DROP TABLE %1").arg(QLatin1String(table)) + cascade);
    };
    for (const char* gone : {"BriefSet", "WorkSort"}) drop(gone);
    for (const auto& [now, old] :
         {std::pair{"GoodsMatOut", "GoodsMarOut"}, std::pair{"DetailMatOut", "DetailMarOut"},
          std::pair{"GoodsMatIn", "GoodsMarIn"}}) {
        source->execute(QStringLiteral("CREATE TABLE %2 AS SELECT * FROM %1 WHERE 1 = 0")
                            .arg(QLatin1String(now), QLatin1String(old)));
    }
    drop("GoodsMatOut");
    drop("DetailMatOut");
    source->execute(
        QStringLiteral("INSERT INTO GoodsMarOut (BillNo, Dates) VALUES ('LL1', "
                       "'2025-01-02')"));
    source->execute(
        QStringLiteral("INSERT INTO DetailMarOut (BillNo, GoodsId) VALUES ('LL1', "
                       "'G1')"));
    source->execute(
        QStringLiteral("INSERT INTO GoodsMarIn (BillNo, Dates) VALUES ('TL1', "
                       "'2025-01-03')"));
    source->execute(
        QStringLiteral("INSERT INTO GoodsMatIn (BillNo, Dates) VALUES ('TL2', "
                       "'2025-01-04')"));
    dm().execute(QStringLiteral("INSERT INTO BriefSet (Id) VALUES ('现在的摘要')"));
    dm().execute(QStringLiteral("INSERT INTO WorkSort (Id, Name) VALUES ('W9', '现在的工种')"));
    const QStringList briefs = rows(QStringLiteral("SELECT Id FROM BriefSet ORDER BY Id"));
    const QStringList sorts = rows(QStringLiteral("SELECT Id, Name FROM WorkSort ORDER BY Id"));

    admin::CopyOlderData(*source, admin::PrepareOlderSource(*source), dm());
    EXPECT_EQ(rows(QStringLiteral("SELECT Id FROM BriefSet ORDER BY Id")), briefs);
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, Name FROM WorkSort ORDER BY Id")), sorts);
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo FROM GoodsMatOut")), QStringList{"LL1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo, GoodsId FROM DetailMatOut")),
              QStringList{"LL1|G1"});
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo FROM GoodsMatIn ORDER BY BillNo")),
              (QStringList{"TL1", "TL2"}));
}

// The figures the database keeps from other tables (month sums of the stock
// journal and of the partners, open amounts of documents) agree after the
// copy with the rows copied, whatever order the tables came in.
TEST_P(UpgradeTest, KeptFiguresAgreeWithTheCopiedRows) {
    auto source = olderSet();
    const char* journal =
        "INSERT INTO GsInOutDlt (Dates, BillNo, GoodsId, StorageNo, InQty, InCostSum) VALUES (?, "
        "?, 'G1', 'S1', ?, ?)";
    source->execute(QLatin1String(journal), {QStringLiteral("2025-02-01"), "JH9", 5, 50});
    source->execute(
        QStringLiteral("INSERT INTO GoodsOut (BillNo, Dates, Client, TotalSum) VALUES "
                       "('XS9', '2025-02-02', 'C9', 100)"));
    source->execute(
        QStringLiteral("INSERT INTO DetailGsO (BillNo, GoodsId, Sums) VALUES ('XS9', "
                       "'G1', 100)"));
    dm().execute(QLatin1String(journal), {QStringLiteral("2026-01-05"), "NOW", 3, 30});
    const QStringList tables = admin::PrepareOlderSource(*source);
    const auto kept = [this] {
        QStringList all;
        for (const schema::KeptTable& k : schema::Schema::accountSet().keptTables())
            all << rows(k.column.isEmpty()
                            ? QStringLiteral("SELECT * FROM %1 ORDER BY 1, 2, 3").arg(k.table)
                            : QStringLiteral("SELECT BillNo, %2 FROM %1 ORDER BY BillNo")
                                  .arg(k.table, k.column));
        return all.join(QLatin1Char('\n')).toStdString();
    };
    // The journal copied last, the month sums first: the worst order.
    QStringList reversed = tables;
    std::reverse(reversed.begin(), reversed.end());
    for (const QStringList& order : {tables, reversed}) {
        admin::CopyOlderData(*source, order, dm());
        const std::string copied = kept();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutMonth")), 1);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM PartnerMonth")), 1);
        for (const schema::KeptTable& k : schema::Schema::accountSet().keptTables())
            for (const QString& sql : k.refill) dm().execute(sql);
        EXPECT_EQ(copied, kept());
    }
}

// "+" and F5 in the backup's path choose the file, as the hint says; a
// cancelled choice leaves the dialog as it was.
TEST_P(UpgradeTest, PlusAndF5ChooseTheBackupFile) {
    admin::TFrmUpData upgrade;
    upgrade.show();
    EXPECT_EQ(upgrade.windowTitle(), QStringLiteral("升级数据"));
    for (const Qt::Key key : {Qt::Key_F5, Qt::Key_Plus}) {
        QString chooser;
        dialogs.onDialog([&](QDialog* d) {
            chooser = d->objectName();
            return int(QDialog::Rejected);
        });
        upgrade.EdtSqlPath->setFocus();
        QTest::keyClick(upgrade.EdtSqlPath, key);
        EXPECT_EQ(chooser, QStringLiteral("OpenDialog1")) << key;
        EXPECT_TRUE(upgrade.EdtSqlPath->text().isEmpty());
        EXPECT_TRUE(upgrade.isVisible());
    }
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

// The upgrade from the older desktop database file, by keyboard: F5 or "+"
// in its path chooses the file; a file that is none, or one whose password is
// not the setting's, is told in the error box and leaves no source; the file
// that opens is copied after the question, and the program ends.
TEST_P(UpgradeTest, UpgradeFromADesktopFileByKeyboard) {
    QTemporaryDir dir;
    Paths::setBaseDirOverride(dir.path());
    struct Restore {
        ~Restore() { Paths::setBaseDirOverride({}); }
    } restore;
    const QString older = QDir(dir.path()).filePath(QStringLiteral("GoodsManage.mdb"));
    ASSERT_TRUE(test::WriteDesktopFile(older, R"({"password": "more250806", "tables": [
        {"name": "Goods", "columns": [{"name": "ID", "type": "text", "size": 20},
          {"name": "Name", "type": "text", "size": 50}, {"name": "SalePrice1", "type": "money"}],
         "rows": [["G001", "螺丝刀 A型", 12.5]]}]})"));
    const QString notes = QDir(dir.path()).filePath(QStringLiteral("notes.mdb"));
    {
        QFile f(notes);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("not a database\n");
    }
    const auto setting = [&](const char* line) {
        QFile ini(Paths::conSqlIni());
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly | QIODevice::Truncate));
        ini.write(QByteArray("[Server]\nEngine=SQLite\n") + line);
    };
    const QStringList goods = rows(QStringLiteral("SELECT Id, Name FROM Goods ORDER BY Id"));
    bool ended = false;
    static bool* endedFlag = nullptr;
    endedFlag = &ended;
    const auto endProgram = admin::TFrmUpData::EndProgram;
    admin::TFrmUpData::EndProgram = [] { *endedFlag = true; };
    {
        admin::TFrmUpData upgrade;
        upgrade.show();
        EXPECT_EQ(upgrade.Rb2->text(), QStringLiteral("从Access版升级"));
        EXPECT_EQ(upgrade.EdtPath->toolTip(), QStringLiteral("点击按钮或按+/F5键选择设定数据"));
        EXPECT_EQ(upgrade.SpeedButton2->toolTip(),
                  QStringLiteral("点击按钮或按+/F5键选择设定数据"));
        bool noted = false;
        for (const QLabel* l : upgrade.findChildren<QLabel*>())
            noted = noted || l->text() == QStringLiteral(
                                              "注意:请先选择要升级的旧备份数据或旧数据库文件"
                                              "GoodsManage.mdb,然后点击数据升级!");
        EXPECT_TRUE(noted);
        // From the first kind of source, Down chooses the desktop file and
        // Tab goes to its path.
        const test::KeyboardClerk clerk(&upgrade);
        clerk.activate();
        upgrade.Rb1->setFocus();
        clerk.press(Qt::Key_Down);
        EXPECT_TRUE(upgrade.Rb2->isChecked());
        clerk.press(Qt::Key_Tab);
        EXPECT_EQ(clerk.focus(), upgrade.EdtPath);
        struct Case {
            Qt::Key key;
            QString file;
            const char* setting;
            QString told;  // in the error box; empty: it opens
        };
        const Case cases[] = {
            {Qt::Key_F5, notes, "",
             QStringLiteral("选择的文件不是旧版的数据库文件(如GoodsManage.mdb),无法升级,请检查!")},
            {Qt::Key_Plus, older, "[OldDatabase]\nPassword=other\n",
             QStringLiteral("选择的数据库文件设有密码,与设定的旧数据库密码不符,无法打开!")},
            {Qt::Key_F5, older, "", QString()},  // the setting's default
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.file.toStdString() + " " + c.setting);
            setting(c.setting);
            dialogs.clear();
            QString chooser;
            dialogs.onDialog([&](QDialog* d) {
                chooser = d->objectName();
                qobject_cast<QFileDialog*>(d)->selectFile(c.file);
                return int(QDialog::Accepted);
            });
            upgrade.EdtPath->setFocus();
            clerk.press(c.key);
            EXPECT_EQ(chooser, QStringLiteral("odgSData"));
            EXPECT_EQ(upgrade.EdtPath->text(), c.file);
            if (c.told.isEmpty()) {
                EXPECT_TRUE(dialogs.messages().isEmpty());
                break;
            }
            ASSERT_EQ(dialogs.messages(), QStringList{c.told});
            EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("错误"));
            // No source is open: the upgrade asks for one and changes nothing.
            dialogs.answer(true);  // "是否要升级。"
            upgrade.BitBtn1->click();
            EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("请设置右边的原账套数据库"));
            EXPECT_EQ(rows(QStringLiteral("SELECT Id, Name FROM Goods ORDER BY Id")), goods);
        }
        dialogs.clear();
        dialogs.answer(true);  // "是否要升级。"
        clerk.press(Qt::Key_Tab);
        EXPECT_EQ(clerk.focus(), upgrade.BitBtn1);
        clerk.press(Qt::Key_Space);
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("升级成功,请重新进入系统!"));
    }
    admin::TFrmUpData::EndProgram = endProgram;
    EXPECT_TRUE(ended);
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, Name, SalePrice1 FROM Goods")),
              QStringList{"G001|螺丝刀 A型|12.5"});
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

ERP_ON_BOTH_ENGINES(LockTest);
ERP_ON_BOTH_ENGINES(BackupExitTest);
ERP_ON_BOTH_ENGINES(UpgradeTest);

}  // namespace lock_upgrade
}  // namespace erp::admin_test
