/*
 * Drives the program's start-up windows as a user would, from the connection dialog through the
 * account-set chooser to the main window, and checks what is shown, what reaches ConSQL.ini and
 * what is left in the run-time settings. Modal dialogs are answered by handlers and answers queued
 * in dialogs_ beforehand, in the order in which the dialogs will open, so each test queues first
 * and clicks afterwards. The tests share the global Rt(), the data modules and the temporary
 * folders of the fixture, which resets them around each parameterised test. Most tests run for one
 * engine only and skip themselves on the other.
 */
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStringEncoder>
#include <QTableWidget>
#include <QTest>
#include <functional>

#include "frame/AccountSets.h"
#include "frame/Backups.h"
#include "frame/ConSqlIni.h"
#include "frame/Startup.h"
#include "frame/frmToxMainU.h"
#include "frame/uAccountEt.h"
#include "frame/uAcctLogin.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uNewAccount.h"
#include "frame/uSecrets.h"
#include "frame/uSetAccount.h"
#include "frame/uStartup.h"
#include "frame/uSysDate.h"
#include "platform/ini/IniFile.h"
#include "tests/frame/StartupFixture.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/MainWindowFixture.h"

using namespace erp;
using erp::test::StartupServerTest;

namespace {

// Shows a window and checks that it draws.
void startupShown(QWidget* w) {
    // The events are processed between showing and grabbing, so that pending layout and paint work
    // is done before the picture is taken.
    w->show();
    QApplication::processEvents();
    EXPECT_FALSE(w->grab().isNull());
}

// A check box toggles when its box is hit (a wide one not at its centre).
void clickCheckBox(QCheckBox* box) {
    // The point lies 6 pixels in from the left edge at half the height. On a box 300 pixels wide
    // with a short caption the centre would be x = 150, beyond the caption, where a click may not
    // toggle it.
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

// Replaces the whole file, since WriteOnly truncates it, so no key of an earlier text lingers. A
// failed ASSERT returns from this helper only: the test is marked as failed but the caller goes
// on. The path follows the base folder override, so the text lands in the test's temporary folder.
void startupWriteIni(const QString& text) {
    QFile f(Paths::conSqlIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// ---------------------------------------------------------------- connection

QByteArray startupFileBytes(const QString& path) {
    // A file that is missing or cannot be opened gives an empty array, the same as an empty file.
    // Comparing the result with a text that is not empty therefore also proves that the file is
    // there.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The tests here build the dialog directly instead of going through RunStartup, so each can look
// at its fields before and after the click on btnConnectDb.
class ConnectDialogTest : public StartupServerTest {
  protected:
    // The test server as the dialog is filled for it.
    void fillForServer(TfrmToxMain& dlg) {
        // Index 1 is PostgreSQL and index 0 the embedded engine. A port of 0 in the settings means
        // that none was given and leaves the field empty. A login without a password gets a
        // made-up one, so the password field is never empty here.
        dlg.CmbEngine->setCurrentIndex(1);
        dlg.edtData_Source->setText(settings_.host);
        dlg.edtPort->setText(settings_.port ? QString::number(settings_.port) : QString());
        dlg.Rb2->setChecked(true);
        dlg.edtUserName->setText(settings_.user);
        dlg.edtPassword->setText(settings_.password.isEmpty() ? QStringLiteral("pw-of-the-test")
                                                              : settings_.password);
    }
};

// The base folder is a new temporary one without a ConSQL.ini, which makes this the very first
// start. The test follows the dialog from its opening message to a connection made with the
// keyboard alone.
TEST_P(ConnectDialogTest, FirstStartTellsThenOffersTheEmbeddedDefault) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "the embedded default";
    TfrmToxMain dlg;
    dlg.show();
    // The whole list is compared, so a second message while the dialog opens would fail here too.
    EXPECT_EQ(dialogs_.messages(), QStringList{QStringLiteral("系统无法找到配置文件！")});
    EXPECT_EQ(dlg.CmbEngine->currentIndex(), 0);
    EXPECT_FALSE(dlg.PanelServer->isEnabled()) << "the embedded engine needs no server";
    EXPECT_TRUE(dlg.edtData_Source->text().isEmpty());
    EXPECT_TRUE(dlg.Rb1->isChecked()) << "without a file the dialog starts as designed";
    // The two logins, the account's above the server's own.
    EXPECT_EQ(dlg.Rb1->text(), QStringLiteral("操作系统帐户验证方式"));
    EXPECT_EQ(dlg.Rb2->text(), QStringLiteral("数据库服务器登录验证方式"));
    EXPECT_LT(dlg.Rb1->y(), dlg.Rb2->y());
    // A typed password shows as one "*" per character, also under the program's style sheet.
    dlg.edtPassword->setText(QStringLiteral("密码x1"));
    // The text has four characters but takes eight bytes in UTF-8 (3 + 3 + 1 + 1), so four stars
    // prove that characters are counted and not bytes.
    EXPECT_EQ(dlg.edtPassword->displayText(), QStringLiteral("****"));
    dlg.edtPassword->clear();
    {
        // The style sheet belongs to the whole application. It is saved here and put back at the
        // end of the block, otherwise every later test in this binary would run under the changed
        // one. The check in between is an EXPECT, which does not leave the block early.
        const QString sheet = qApp->styleSheet();
        qApp->setStyleSheet(QStringLiteral("QPushButton { padding: 4px 10px; }"));
        TfrmToxMain styled;
        styled.show();
        styled.edtPassword->setText(QStringLiteral("密码x1"));
        EXPECT_EQ(styled.edtPassword->displayText(), QStringLiteral("****"));
        qApp->setStyleSheet(sheet);
    }
    // The keyboard starts at the kind of database; Enter goes past the
    // server's fields (nothing to give) to "连接(&C)", and Enter there connects.
    EXPECT_EQ(dlg.focusWidget(), dlg.CmbEngine);
    startupShown(&dlg);
    // Keys are sent to the widget itself, and dlg.focusWidget() asks the dialog for its own focus
    // child. Neither depends on the dialog being the active window of the desktop.
    QTest::keyClick(dlg.CmbEngine, Qt::Key_Return);
    ASSERT_EQ(dlg.focusWidget(), dlg.btnConnectDb);
    QTest::keyClick(dlg.btnConnectDb, Qt::Key_Return);  // Enter on "连接(&C)"
    EXPECT_TRUE(dlg.Result);
    EXPECT_EQ(Rt().Engine, QStringLiteral("SQLite"));
    EXPECT_EQ(Rt().ServerName, GetComputerNameStr());
    ConSqlSettings s;
    // The file did not exist before, so reading it as Ok shows that the connection wrote it.
    // ASSERT stops here because the fields of s mean nothing if the file could not be read.
    ASSERT_EQ(ReadConSql(Paths::conSqlIni(), &s), ConSqlState::Ok);
    EXPECT_EQ(s.engine, QStringLiteral("SQLite"));
    EXPECT_TRUE(QFile::exists(QDir(base_.path()).filePath(QStringLiteral("master.db"))));
}

// The embedded engine's hint says where its account sets are kept: the
// program folder's Data, or, where that folder cannot be written and the
// program keeps its files in another, that folder's Data by its path; a
// connection puts them there.
TEST_P(ConnectDialogTest, TheEmbeddedEngineSaysWhereItsSetsAreKept) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "the embedded default";
    {
        // With the base folder set to the folder of the executable the two are the same, which is
        // the case of a program folder that can be written. The hint then names that folder's Data
        // without giving a path.
        Paths::setBaseDirOverride(Paths::exeDir());
        TfrmToxMain dlg;
        dlg.show();
        EXPECT_EQ(dlg.LbEngineHint->text(),
                  QStringLiteral("帐套保存在本机程序文件夹的Data目录中,无需数据库服务器。"));
        // Set back before anything connects. The click further down creates the Data folder below
        // the current base folder, and that must be the temporary one and not the folder of the
        // test binary.
        Paths::setBaseDirOverride(base_.path());
    }
    TfrmToxMain dlg;
    dlg.show();
    const QString sets = QDir(base_.path()).filePath(QStringLiteral("Data"));
    EXPECT_EQ(dlg.LbEngineHint->text(),
              QStringLiteral("程序文件夹不能写入,帐套保存在本机的 %1 目录中,无需数据库服务器。")
                  .arg(QDir::toNativeSeparators(sets)));
    dlg.btnConnectDb->click();
    EXPECT_TRUE(dlg.Result);
    EXPECT_TRUE(QFileInfo(sets).isDir());
}

// The dialog is opened but never connected, so no server is needed although the file names
// PostgreSQL. The file has no Port key: "db.example:6543" must come apart into the host
// "db.example" and the port "6543".
TEST_P(ConnectDialogTest, LinkmodeChoosesTheLoginAndAnOldHostPortIsSplit) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "reads the file only";
    struct Case {
        const char* linkmode;  // nullptr: no key
        bool osLogin;
    };
    // Only the value 2 selects the operating system login, and a blank in front of it does no
    // harm. The value 1, an unknown value such as "x" and a missing key all end at the server
    // login.
    const Case cases[] = {{"2", true}, {"1", false}, {nullptr, false}, {"x", false}, {" 2", true}};
    for (const Case& c : cases) {
        QString text = QStringLiteral("[Server]\nEngine=PostgreSQL\nName=db.example:6543\n");
        // A null linkmode leaves the line out altogether, which is a different case from a key
        // with an empty value.
        if (c.linkmode)
            text += QStringLiteral("Linkmode=%1\n").arg(QString::fromLatin1(c.linkmode));
        startupWriteIni(text);
        TfrmToxMain dlg;
        dlg.show();
        SCOPED_TRACE(c.linkmode ? c.linkmode : "none");
        EXPECT_EQ(dlg.Rb1->isChecked(), c.osLogin);
        EXPECT_EQ(dlg.Rb2->isChecked(), !c.osLogin);
        EXPECT_TRUE(dlg.edtUserName->isEnabled() && dlg.edtPassword->isEnabled())
            << "the user and password stay whichever login";
        EXPECT_EQ(dlg.edtData_Source->text(), QStringLiteral("db.example"));
        EXPECT_EQ(dlg.edtPort->text(), QStringLiteral("6543"));
        EXPECT_EQ(dlg.CmbEngine->currentIndex(), 1);
    }
    // Checked once after the loop for all five files: even the unknown Linkmode "x" is accepted
    // without a message.
    EXPECT_TRUE(dialogs_.shown().isEmpty());
}

// Each way of connecting: what the user is told, that a failed connection
// closes the dialog (the program then ends), and what reaches ConSQL.ini.
TEST_P(ConnectDialogTest, ConnectionCasesAsATable) {
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    // The [LOCATE] section has nothing to do with the connection. It is there to show that a
    // successful connection rewrites the server's part and leaves the rest of the file as it was.
    const QString original = QStringLiteral("[Server]\nEngine=SQLite\n[LOCATE]\nCurrImeName=x\n");
    struct Case {
        const char* what;
        bool needsServer;
        std::function<void(TfrmToxMain&)> fill;
        server::ConnectFailure failure;  // Other: the connection succeeds
        QString engineWritten;
    };
    server::ServerSettings unreachable;
    unreachable.engine = db::Engine::PostgreSQL;
    // needsServer splits the table between the two runs. The SQLite run takes the three rows that
    // work without a server, including two failing PostgreSQL connections, and the PostgreSQL run
    // takes the three that need a real one.
    const Case cases[] = {
        {"embedded default", false, [](TfrmToxMain& d) { d.CmbEngine->setCurrentIndex(0); },
         server::ConnectFailure::Other, QStringLiteral("SQLite")},
        {"unreachable host",
         false,
         [](TfrmToxMain& d) {
             // Port 1 on the loopback address is expected to have no listener, so the connection
             // is refused at once instead of waiting for a timeout.
             d.CmbEngine->setCurrentIndex(1);
             d.edtData_Source->setText(QStringLiteral("127.0.0.1"));
             d.edtPort->setText(QStringLiteral("1"));
         },
         server::ConnectFailure::Unreachable,
         {}},
        {"missing socket folder",
         false,
         [](TfrmToxMain& d) {
             d.CmbEngine->setCurrentIndex(1);
             d.edtData_Source->setText(QStringLiteral("/nonexistent-socket-dir"));
             d.edtPort->setText(QStringLiteral("5999"));
         },
         server::ConnectFailure::Unreachable,
         {}},
        {"by socket folder or host", true, [this](TfrmToxMain& d) { fillForServer(d); },
         server::ConnectFailure::Other, QStringLiteral("PostgreSQL")},
        {"server typed with a blank: sent as typed",
         true,
         [this](TfrmToxMain& d) {
             fillForServer(d);
             // The blank is not trimmed away, so the host that is looked up is a different one
             // from the server that answers in the row above. That makes this a failure to reach
             // the server and not a refused login.
             d.edtData_Source->setText(d.edtData_Source->text() + QStringLiteral(" "));
         },
         server::ConnectFailure::Unreachable,
         {}},
        {"unknown login",
         true,
         [this](TfrmToxMain& d) {
             fillForServer(d);
             // tag_ is made of the process id and a running number, for example f4711x3, so the
             // name does not meet a real login on a shared server.
             d.edtUserName->setText(QStringLiteral("no_such_login_") + tag_);
         },
         server::ConnectFailure::LoginRefused,
         {}},
    };
    for (const Case& c : cases) {
        if (c.needsServer != pg) continue;
        SCOPED_TRACE(c.what);
        // File, dialog record and run-time settings are all put back for each row. A row that
        // connects changes the file and Rt().Engine, while a failing row checks that the file
        // equals the original and that the engine is still empty.
        startupWriteIni(original);
        dialogs_.clear();
        Rt() = RuntimeSettings{};
        TfrmToxMain dlg;
        dlg.show();
        c.fill(dlg);
        // The fields are read before the click and kept for comparing the message, which is built
        // from the failure and from these settings. An empty port gives 0, which stands for no
        // port.
        server::ServerSettings typed;
        typed.engine = dlg.CmbEngine->currentIndex() ? db::Engine::PostgreSQL : db::Engine::SQLite;
        typed.host = dlg.edtData_Source->text();
        typed.port = dlg.edtPort->text().toInt();
        QTest::mouseClick(dlg.btnConnectDb, Qt::LeftButton);
        if (c.failure == server::ConnectFailure::Other) {
            EXPECT_TRUE(dlg.Result);
            EXPECT_FALSE(dlg.isVisible());
            EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
            ConSqlSettings s;
            // On success the file must be readable and name the engine just used, and the
            // input-method name must still be "x", the value it had in the original text.
            ASSERT_EQ(ReadConSql(Paths::conSqlIni(), &s), ConSqlState::Ok);
            EXPECT_EQ(s.engine, c.engineWritten);
            EXPECT_EQ(ReadCurrImeName(Paths::conSqlIni()), QStringLiteral("x"));
            continue;
        }
        // Told in the one message of a failed connection; the dialog closes
        // without a second attempt; nothing written.
        EXPECT_FALSE(dlg.Result);
        EXPECT_FALSE(dlg.isVisible());
        // ASSERT guards the index [0] in the following lines, which would reach into an empty list
        // if nothing had been shown.
        ASSERT_EQ(dialogs_.shown().size(), 1);
        EXPECT_EQ(dialogs_.shown()[0].title, QStringLiteral("提示"));
        EXPECT_EQ(dialogs_.shown()[0].text, QStringLiteral("不能连接数据库服务器！"));
        // An unreachable server and a refused login lead to the same text. It is compared both as
        // a literal and through ConnectFailureMessage, so the wording in the dialog and in that
        // function cannot drift apart.
        EXPECT_EQ(dialogs_.shown()[0].text, ConnectFailureMessage(c.failure, typed));
        EXPECT_EQ(QString::fromUtf8(startupFileBytes(Paths::conSqlIni())), original);
        EXPECT_TRUE(Rt().Engine.isEmpty());
    }
}

// Needs no server and no dialog, because the failure is told from the text alone. Similar endings
// must be kept apart: 'role "erp" does not exist' is a refused login, whereas 'database
// "lantuo_catalog" does not exist' is a missing database. A text that fits nothing gives Other.
TEST(ConnectFailure, ToldFromTheDriversMessage) {
    using server::ConnectFailure;
    const struct {
        const char* message;
        ConnectFailure failure;
    } cases[] = {
        {"connection to server on socket \"/x/.s.PGSQL.5999\" failed: No such file or directory",
         ConnectFailure::Unreachable},
        {"connection to server at \"127.0.0.1\", port 1 failed: Connection refused",
         ConnectFailure::Unreachable},
        {"could not translate host name \"nohost\" to address: Name or service not known",
         ConnectFailure::Unreachable},
        {"connection to server at \"10.1.1.1\", port 5432 failed: timeout expired",
         ConnectFailure::Unreachable},
        {"connection to server at \"db\", port 5432 failed: FATAL:  password authentication failed "
         "for user \"erp\"",
         ConnectFailure::LoginRefused},
        {"fe_sendauth: no password supplied", ConnectFailure::LoginRefused},
        {"FATAL:  Peer authentication failed for user \"erp\"", ConnectFailure::LoginRefused},
        {"FATAL:  no pg_hba.conf entry for host \"10.0.0.2\", user \"erp\"",
         ConnectFailure::LoginRefused},
        {"FATAL:  role \"erp\" does not exist", ConnectFailure::LoginRefused},
        {"FATAL:  database \"lantuo_catalog\" does not exist", ConnectFailure::DatabaseMissing},
        {"ERROR:  permission denied to create database", ConnectFailure::NoCreateRight},
        {"something else", ConnectFailure::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(server::classifyConnectFailure(QString::fromUtf8(c.message)), c.failure)
            << c.message;
}

// Three starts in a row on one file. The first reads the older form and connects, which rewrites
// it. The second finds PostgreSQL chosen and switches to the embedded engine. The third finds the
// embedded engine chosen with the server's fields still filled.
TEST_P(ConnectDialogTest, TheChoiceComesBackAtTheNextStartAndNoSecretInTheClear) {
    if (GetParam() != db::Engine::PostgreSQL) GTEST_SKIP() << "needs the server";
    // An older file: the password in the clear, host and port in one.
    startupWriteIni(QStringLiteral("[Server]\nName=%1\nUserId=%2\nPassword=clear-pw\nLinkmode=1\n"
                                   "[LOCATE]\nCurrImeName=x\n")
                        .arg(JoinServerName(settings_.host, settings_.port), settings_.user));
    {
        TfrmToxMain dlg;
        dlg.show();
        EXPECT_EQ(dlg.CmbEngine->currentIndex(), 0);  // no Engine key: the embedded default
        dlg.CmbEngine->setCurrentIndex(1);
        EXPECT_EQ(dlg.edtData_Source->text(), settings_.host);
        EXPECT_EQ(dlg.edtPassword->text(), QStringLiteral("clear-pw"));
        QTest::mouseClick(dlg.btnConnectDb, Qt::LeftButton);
        ASSERT_TRUE(dlg.Result) << dialogs_.lastMessage().toStdString();
    }
    EXPECT_EQ(Rt().Engine, QStringLiteral("PostgreSQL"));
    EXPECT_EQ(Rt().Linkmode, QStringLiteral("1"));
    EXPECT_EQ(Rt().ServerName, JoinServerName(settings_.host, settings_.port));
    const QByteArray bytes = startupFileBytes(Paths::conSqlIni());
    // The raw bytes are searched, so the password would be found under whatever key it stood. The
    // check below then proves that a password was stored in its protected form and not simply left
    // out.
    EXPECT_FALSE(bytes.contains("clear-pw"));
    ini::IniFile ini;
    ini.load(Paths::conSqlIni());
    EXPECT_TRUE(IsProtectedSecret(ini.value(QStringLiteral("Server"), QStringLiteral("Password"))));
    EXPECT_EQ(ini.value(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName")),
              QStringLiteral("x"));

    // The next start shows it all again; choosing the embedded engine keeps
    // the server's settings for a later return.
    for (int start = 0; start < 2; ++start) {
        TfrmToxMain dlg;
        dlg.show();
        SCOPED_TRACE(start);
        // The dialog record is not cleared in this test, so an empty list also covers the first
        // start and every connection made so far.
        EXPECT_TRUE(dialogs_.messages().isEmpty());
        EXPECT_EQ(dlg.edtData_Source->text(), settings_.host);
        EXPECT_EQ(dlg.edtPort->text(),
                  settings_.port ? QString::number(settings_.port) : QString());
        EXPECT_EQ(dlg.edtUserName->text(), settings_.user);
        EXPECT_EQ(dlg.edtPassword->text(), QStringLiteral("clear-pw"));
        EXPECT_TRUE(dlg.Rb2->isChecked());
        // With start = 0 the engine is the PostgreSQL left by the first connection, index 1. That
        // pass then connects with the embedded engine, so with start = 1 the index must be 0
        // although the checks above still see the server's fields.
        EXPECT_EQ(dlg.CmbEngine->currentIndex(), start == 0 ? 1 : 0);
        if (start == 0) {
            dlg.CmbEngine->setCurrentIndex(0);
            QTest::mouseClick(dlg.btnConnectDb, Qt::LeftButton);
            ASSERT_TRUE(dlg.Result);
        }
    }
}

// Settings files the dialog cannot use: each is reported, nothing is written
// on show or without the user's word, and a new file is written only with the
// old one kept beside it.
TEST_P(ConnectDialogTest, BadSettingsFilesAreReportedAndKept) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "connects to the embedded engine";
    QByteArray noise;
    // Looks random but is the same on every run: 7, 138, 13 and so on. As 131 is odd, the first
    // 256 steps pass through every byte value once, zero included, so the 600 bytes cannot be
    // taken for text.
    for (int i = 0; i < 600; ++i) noise += char((i * 131 + 7) % 256);
    QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
    QStringEncoder utf16NoMark(QStringConverter::Utf16LE);
    const QString pgFile = QStringLiteral(
        "[Server]\r\nEngine=PostgreSQL\r\nName=数据服务器\r\nPort=6543\r\n"
        "UserId=erp\r\nLinkmode=1\r\n");
    const QString kept = QStringLiteral("原文件保持不变");
    struct Case {
        const char* what;
        QByteArray bytes;
        QString message;  // a text the message starts with; empty: no message
        bool refused;     // the file is replaced only with the user's word
    };
    // The message and the refusal are independent. A file in UTF-16 with its mark is read
    // silently, and one with an undecryptable password is reported but otherwise used. The other
    // three are reported and may be replaced only after a yes.
    const Case cases[] = {
        {"unknown engine", "[Server]\nEngine=Oracle\nName=db1\n",
         QStringLiteral("配置文件ConSQL.ini中的数据库类型\"Oracle\"无法识别"), true},
        {"UTF-16 with its mark", utf16.encode(pgFile), QString(), false},
        {"UTF-16 without its mark", utf16NoMark.encode(pgFile),
         QStringLiteral("配置文件ConSQL.ini无法读取,或不是文本格式的配置文件"), true},
        {"random bytes", noise,
         QStringLiteral("配置文件ConSQL.ini无法读取,或不是文本格式的配置文件"), true},
        {"undecryptable password",
         "[Server]\nEngine=PostgreSQL\nName=db1\nUserId=erp\nPassword=enc1:"
         "AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\n"
         "Linkmode=1\n",
         QStringLiteral("配置文件ConSQL.ini中保存的服务器密码无法解密"), false},
    };
    const QString path = Paths::conSqlIni();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The pattern also catches the .bak file left by the previous row. If it stayed, the later
        // check that declining creates no backup would fail.
        for (const QString& f : QDir(base_.path()).entryList({QStringLiteral("ConSQL.ini*")}))
            QFile::remove(QDir(base_.path()).filePath(f));
        {
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.bytes);
        }
        dialogs_.clear();
        TfrmToxMain dlg;
        dlg.show();
        if (c.message.isEmpty()) {
            EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
        } else {
            ASSERT_EQ(dialogs_.messages().size(), 1);
            EXPECT_TRUE(dialogs_.lastMessage().startsWith(c.message))
                << dialogs_.lastMessage().toStdString();
            // The sentence that the original file stays unchanged belongs only to files that are
            // refused. For the undecryptable password it must be missing, because that file
            // remains in use.
            EXPECT_EQ(dialogs_.lastMessage().contains(kept), c.refused);
        }
        EXPECT_EQ(startupFileBytes(path), c.bytes) << "nothing written on show";
        if (!c.refused) {
            // Read as it stands: the server's settings are offered.
            EXPECT_EQ(dlg.CmbEngine->currentIndex(), 1);
            EXPECT_EQ(dlg.edtUserName->text(), QStringLiteral("erp"));
            // Empty for two reasons: the UTF-16 file has no Password key, and a stored password
            // that cannot be decrypted is shown as nothing rather than as its stored form.
            EXPECT_TRUE(dlg.edtPassword->text().isEmpty());
            if (QByteArray(c.what).startsWith("UTF-16")) {
                EXPECT_EQ(dlg.edtData_Source->text(), QStringLiteral("数据服务器"));
                EXPECT_EQ(dlg.edtPort->text(), QStringLiteral("6543"));
            } else {
                // The keyboard goes to the one field that must be typed again. The second half of
                // the condition lets the test pass where no window is active and the application
                // has no focus widget at all.
                EXPECT_TRUE(dlg.edtPassword->hasFocus() || !QApplication::focusWidget());
            }
            continue;
        }
        // Nothing is taken over from a refused file, so the dialog falls back to the embedded
        // engine even where the file names another.
        EXPECT_EQ(dlg.CmbEngine->currentIndex(), 0);
        if (dlg.FileState() == ConSqlState::Unreadable) {
            // Nor does the input-method choice rewrite what cannot be read.
            EXPECT_FALSE(WriteCurrImeName(path, QStringLiteral("五笔")));
        }
        // Connected without the user's word: the file stays as it was.
        dialogs_.answer(false);
        QTest::mouseClick(dlg.btnConnectDb, Qt::LeftButton);
        EXPECT_TRUE(dlg.Result);
        EXPECT_EQ(startupFileBytes(path), c.bytes);
        EXPECT_FALSE(QFile::exists(path + QStringLiteral(".bak")));
        // With it: the old file beside, the new one readable.
        TfrmToxMain again;
        again.show();
        dialogs_.answer(true);
        QTest::mouseClick(again.btnConnectDb, Qt::LeftButton);
        EXPECT_TRUE(again.Result);
        EXPECT_EQ(startupFileBytes(path + QStringLiteral(".bak")), c.bytes);
        ConSqlSettings s;
        EXPECT_EQ(ReadConSql(path, &s), ConSqlState::Ok);
        EXPECT_EQ(s.engine, QStringLiteral("SQLite"));
        // Fails if a question was not asked, for example if the file had been written without
        // waiting for the user's word.
        EXPECT_TRUE(dialogs_.allAnswersUsed());
    }
}

// ---------------------------------------------------------------- chooser

class ChooserTest : public StartupServerTest {
  protected:
    // A skip or a fatal failure in the base SetUp returns only from that function, so it has to be
    // tested here before going on. The settings come after the base call because that call resets
    // Rt(). The server is named as this computer because the chooser offers creating and deleting
    // only then.
    void SetUp() override {
        StartupServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Rt().ServerName = GetComputerNameStr();
        Rt().Linkmode = QStringLiteral("2");
    }
    // The next modal dialog: a new account set, filled by `fill`.
    void scriptNewAccount(std::function<void(TFrmNewAccount*)> fill) {
        // fill is captured by value because the handler runs later, when a click on BtNew opens
        // the dialog. The click on BitBtn1 comes last, so fill must leave the fields as they are
        // to be submitted. A dialog of another type is rejected instead of being used through a
        // null pointer. The checks are EXPECT because ASSERT cannot be used in a function that
        // returns a value.
        dialogs_.onDialog([fill](QDialog* d) {
            auto* dlg = dynamic_cast<TFrmNewAccount*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->show();
            fill(dlg);
            QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
            return dlg->result();
        });
    }
};

// One long walk in which every step builds on the rows left by the one before: none, the sample, a
// second set that is renamed, restored and deleted, and the sample again at the end. A step that
// is moved or left out changes the row counts and numbers that follow.
TEST_P(ChooserTest, CreateSampleAndNewRenameDeleteAndChoose) {
    // Has to come before the chooser is shown, because it drops a sample left over on the server
    // and, on PostgreSQL, waits for another test binary that is using it.
    ownSample();
    const QString db = name(QStringLiteral("uLT"));
    TFrmSetAccount chooser(settings_);
    chooser.show();
    EXPECT_TRUE(chooser.BtNew->isEnabled());
    EXPECT_EQ(chooser.DBGrid1->rowCount(), 0);
    QTest::mouseClick(chooser.BtConfirm, Qt::LeftButton);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请选择一个帐套!"));

    QString presetDb, presetAcct;
    scriptNewAccount([&](TFrmNewAccount* d) {
        // The presets are taken before the box is ticked, since ticking it replaces them with the
        // names of the sample. They are compared only after the click has returned.
        presetDb = d->EditDBName->text();
        presetAcct = d->EditAccount->text();
        clickCheckBox(d->ChkSample);
        EXPECT_EQ(d->EditDBName->text(), QStringLiteral("uLTSampleJ"));
        EXPECT_EQ(d->EditCorp->text(), QStringLiteral("XX生产企业"));
    });
    QTest::mouseClick(chooser.BtNew, Qt::LeftButton);
    EXPECT_EQ(presetDb, QStringLiteral("uLT001"));
    EXPECT_EQ(presetAcct, QStringLiteral("岚拓帐套001"));
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("例子帐套设置成功！"));
    ASSERT_EQ(chooser.DBGrid1->rowCount(), 1);
    EXPECT_EQ(chooser.DBGrid1->item(0, 0)->text(), QStringLiteral("岚拓生产企业例子帐套"));

    // The sample a second time, then a refused name, then a good one.
    scriptNewAccount([&](TFrmNewAccount* d) {
        // The sample is the only set so far and this test has made no uLT001, yet the preset has
        // moved on to 002.
        EXPECT_EQ(d->EditDBName->text(), QStringLiteral("uLT002"));
        clickCheckBox(d->ChkSample);
        // This click is refused, so the dialog stays open and the same handler goes on with
        // further attempts. Only the click made by scriptNewAccount after this function returns is
        // meant to succeed.
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("例子帐套已经设置！"));
        clickCheckBox(d->ChkSample);  // cleared: empty names
        EXPECT_TRUE(d->EditDBName->text().isEmpty());
        d->EditDBName->setText(QStringLiteral("9bad"));
        d->EditAccount->setText(QStringLiteral("新帐套"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(dialogs_.lastMessage(),
                  QStringLiteral("注意:数据库名必须输入以英文字母开头的字母或数字!"));
        EXPECT_TRUE(d->isVisible() || d->result() != QDialog::Accepted);
        // The name is made of the stem and the tag, for example uLTf4711x3. It begins with a
        // letter and holds only letters and digits, as the rule in the message above demands.
        d->EditDBName->setText(db);
        d->EditTel->setText(QStringLiteral("0571-1"));
        startupShown(d);
    });
    QTest::mouseClick(chooser.BtNew, Qt::LeftButton);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("创建成功!"));
    ASSERT_EQ(chooser.DBGrid1->rowCount(), 2);
    startupShown(&chooser);
    // The list is read again: its first row is the current one.
    EXPECT_EQ(chooser.DBGrid1->currentRow(), 0);

    // Rename the second row.
    chooser.DBGrid1->selectRow(1);
    // This dialog is not shown at all: the handler fills the field and reports Accepted, and the
    // chooser reads the field afterwards. The blanks around the new name must be gone in the grid.
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = dynamic_cast<TFrmAccountEt*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        EXPECT_TRUE(dlg->EdtCode->text().isEmpty());  // starts as designed
        dlg->EdtCode->setText(QStringLiteral("  改名帐套 "));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(chooser.BtEdit, Qt::LeftButton);
    EXPECT_EQ(chooser.DBGrid1->item(1, 0)->text(), QStringLiteral("改名帐套"));

    // Backed up and restored over the chooser's server connection: a change
    // made after the backup is gone again.
    ASSERT_NE(chooser.ADOConnSys(), nullptr);
    const QString backup = QDir(base_.path()).filePath(QStringLiteral("set.bak"));
    chooser.ADOConnSys()->backupDatabase(db, backup);
    {
        // The connection lives only in this block, so the test has no session of its own open on
        // the set when the restore begins.
        auto set = erp::db::Connection::open(server_->databaseSettings(db));
        set->execute(QStringLiteral("UPDATE AcctInfo SET CorpName = '备份之后'"));
    }
    chooser.ADOConnSys()->restoreDatabase(db, backup);
    {
        auto set = erp::db::Connection::open(server_->databaseSettings(db));
        EXPECT_EQ(set->scalar(QStringLiteral("SELECT CorpName FROM AcctInfo")).toString(),
                  QStringLiteral("XX生产企业"));
    }

    // Delete: No keeps it; a wrong password is refused; the super user deletes.
    chooser.DBGrid1->selectRow(1);
    // A no ends the deletion at the question, so no login handler is queued for this round.
    dialogs_.answer(false);
    QTest::mouseClick(chooser.BtDelete, Qt::LeftButton);
    EXPECT_EQ(chooser.DBGrid1->rowCount(), 2);
    EXPECT_EQ(dialogs_.shown().last().text,
              QStringLiteral("是否确定删除此帐套,\n\n请确定无人使用帐套？"));

    // Queues the verification dialog, which follows the question, so it is called after
    // answer(true). Code and password are captured by value because the handler runs only at the
    // later click on BtDelete. Setting the code fills in the name, which is 系统管理员 for Admin.
    auto login = [&](const QString& code, const QString& password) {
        dialogs_.onDialog([code, password](QDialog* d) {
            auto* dlg = dynamic_cast<TFrmAcctLogin*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->show();
            EXPECT_GE(dlg->CmbId->findText(QStringLiteral("Admin")), 0);
            dlg->CmbId->setCurrentText(code);
            EXPECT_EQ(dlg->EditName->text(),
                      code == QLatin1String("Admin") ? QStringLiteral("系统管理员") : QString());
            // A code of nobody leaves the name as it stands.
            const QString shown = dlg->EditName->text();
            dlg->CmbId->setCurrentText(QStringLiteral("nobody"));
            EXPECT_EQ(dlg->EditName->text(), shown);
            dlg->CmbId->setCurrentText(code);
            dlg->EditPassword->setText(password);
            QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
            return dlg->result();
        });
    };
    chooser.DBGrid1->selectRow(1);
    dialogs_.answer(true);
    login(QStringLiteral("Admin"), QStringLiteral("wrong"));
    QTest::mouseClick(chooser.BtDelete, Qt::LeftButton);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("输入错误,不能通过验证!"));
    EXPECT_TRUE(server_->databaseExists(db));

    chooser.DBGrid1->selectRow(1);
    dialogs_.answer(true);
    // In a set just created the Admin code is verified with an empty password. The deletion is
    // then checked twice, at the server and in the grid.
    login(QStringLiteral("Admin"), QString());
    QTest::mouseClick(chooser.BtDelete, Qt::LeftButton);
    EXPECT_FALSE(server_->databaseExists(db));
    ASSERT_EQ(chooser.DBGrid1->rowCount(), 1);

    // Tab leaves the list for each button in turn and comes back to it.
    chooser.DBGrid1->setFocus();
    QList<QWidget*> stops;
    for (int i = 0; i < 6; ++i) {
        // Each Tab goes to the widget that has the focus at that moment, since a key sent to the
        // list every time would not walk on. Six presses make the round: five buttons and back to
        // the list.
        QTest::keyClick(chooser.focusWidget(), Qt::Key_Tab);
        stops << chooser.focusWidget();
    }
    EXPECT_EQ(stops, (QList<QWidget*>{chooser.BtConfirm, chooser.BtCancel, chooser.BtNew,
                                      chooser.BtEdit, chooser.BtDelete, chooser.DBGrid1}));

    // Choose the sample.
    chooser.DBGrid1->selectRow(0);
    QTest::mouseClick(chooser.BtConfirm, Qt::LeftButton);
    EXPECT_TRUE(chooser.Result);
    EXPECT_EQ(Rt().DBName, QStringLiteral("uLTSampleJ"));
    EXPECT_EQ(Rt().AcctName, QStringLiteral("岚拓生产企业例子帐套"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());

    // Esc closes the chooser as its close box does, also from the list: the
    // previous choice's result stands and no set is taken.
    for (const bool before : {false, true}) {
        TFrmSetAccount again(settings_);
        // Both values are tried because a chooser that set a fixed result on Esc would still pass
        // with one of them.
        again.Result = before;
        Rt().DBName = QStringLiteral("kept");
        again.show();
        again.DBGrid1->setFocus();
        QTest::keyClick(again.DBGrid1, Qt::Key_Escape);
        EXPECT_FALSE(again.isVisible());
        EXPECT_EQ(again.Result, before);
        EXPECT_EQ(Rt().DBName, QStringLiteral("kept"));
    }

    // A set that can no longer be opened for the verification is the
    // database's failure, in the error box; nothing is deleted.
    const QString gone = name(QStringLiteral("gone"));
    CreateAccountSet(
        *server_,
        NewAccountSet{
            gone, QStringLiteral("将消失"), QStringLiteral("公司"), {}, {}, QDate(2024, 1, 1)});
    TFrmSetAccount third(settings_);
    third.show();
    ASSERT_EQ(third.DBGrid1->rowCount(), 2);
    // Dropped only after the list has been read, so the row still stands there while its database
    // is gone.
    server_->dropDatabase(gone);
    third.DBGrid1->selectRow(1);
    dialogs_.clear();
    dialogs_.answer(true);
    QTest::mouseClick(third.BtDelete, Qt::LeftButton);
    // The first box is the question answered with yes and the second the error. No login dialog is
    // scripted because the failure comes before it.
    ASSERT_EQ(dialogs_.shown().size(), 2);
    EXPECT_EQ(dialogs_.shown()[1].title, QStringLiteral("错误"));
    EXPECT_NE(dialogs_.lastMessage(), QStringLiteral("输入错误,不能通过验证!"));
    EXPECT_EQ(third.DBGrid1->rowCount(), 2);
}

// "新建" and "删除" are offered only where the server is this computer by its
// name (or when no name is given, with or without a port); an alias, an address or a socket folder
// does not offer them, even of this computer; choosing and renaming stay.
TEST_P(ChooserTest, CreateAndDeleteOnlyWhereTheServerIsThisComputer) {
    struct Case {
        QString server;
        bool offered;
    };
    // By name only: an address or an alias of this computer offers neither.
    for (const Case& c :
         {Case{GetComputerNameStr(), true}, Case{GetComputerNameStr().toLower(), true},
          Case{GetComputerNameStr() + QStringLiteral(":5433"), true}, Case{QString(), true},
          Case{QStringLiteral(":5433"), true}, Case{QStringLiteral("/var/run/postgresql"), false},
          Case{QStringLiteral("/tmp:5433"), false}, Case{QStringLiteral("localhost"), false},
          Case{QStringLiteral("127.0.0.1"), false}, Case{QStringLiteral("192.168.1.20"), false},
          Case{QStringLiteral("an-alias-of-this-host:5432"), false}}) {
        SCOPED_TRACE(c.server.toStdString());
        Rt().ServerName = c.server;
        TFrmSetAccount chooser(settings_);
        chooser.show();
        EXPECT_EQ(chooser.BtNew->isEnabled(), c.offered);
        EXPECT_EQ(chooser.BtDelete->isEnabled(), c.offered);
        EXPECT_TRUE(chooser.BtConfirm->isEnabled());
        EXPECT_TRUE(chooser.BtEdit->isEnabled());
    }
    Rt().ServerName = QStringLiteral("an-alias-of-this-host");
    // The rest is about the rights of a login, which the embedded engine does not have.
    if (GetParam() != db::Engine::PostgreSQL) return;
    // PostgreSQL folds an unquoted name to lower case in CREATE ROLE but takes the user name of a
    // connection as it is given. A name in lower case from the start is the same in both places.
    const QString role = QStringLiteral("clerk_") + tag_.toLower();
    db::Connection& cat = server_->catalogue();
    cat.execute(QStringLiteral("CREATE ROLE %1 LOGIN NOCREATEDB").arg(role));
    // Reading the catalogue is enough to list the sets and to choose one. Without the right to
    // update, the renaming below must fail.
    cat.execute(QStringLiteral("GRANT SELECT ON AcctSetJ TO %1").arg(role));
    {
        server::ServerSettings clerk = settings_;
        clerk.user = role;
        TFrmSetAccount chooser(clerk);
        chooser.show();
        EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
        EXPECT_TRUE(chooser.BtConfirm->isEnabled());
        startupShown(&chooser);
        // Nor may it rename in the catalogue: told so in Chinese.
        dialogs_.onDialog([](QDialog* d) {
            auto* dlg = dynamic_cast<TFrmAccountEt*>(d);
            if (dlg) dlg->EdtCode->setText(QStringLiteral("新名"));
            return int(dlg ? QDialog::Accepted : QDialog::Rejected);
        });
        // A row of a database that exists (never dropped: it is no test's own).
        cat.execute(QStringLiteral(
            "INSERT INTO AcctSetJ (DBName, AcctName) VALUES ('postgres', '维护库')"));
        // The row was added after the chooser had read its list, so the list is read again by
        // calling FormShow directly.
        chooser.FormShow();
        ASSERT_EQ(chooser.DBGrid1->rowCount(), 1);
        QTest::mouseClick(chooser.BtEdit, Qt::LeftButton);
        EXPECT_EQ(dialogs_.lastMessage(),
                  QStringLiteral("修改帐套名称出错！\n登录用户没有修改帐套目录的权限。"));
    }
    // PostgreSQL does not drop a role that still holds rights on a table, so the grant is taken
    // back first. The chooser connected as this role has already been destroyed at the end of the
    // block.
    cat.execute(QStringLiteral("REVOKE ALL ON AcctSetJ FROM %1").arg(role));
    cat.execute(QStringLiteral("DROP ROLE %1").arg(role));
}

TEST_P(ChooserTest, PasswordLoginIsConfirmedBeforeCreating) {
    if (GetParam() != db::Engine::PostgreSQL) GTEST_SKIP() << "the embedded engine has no login";
    // The value 1 is the server login, the case in which the dialog asks for user and password
    // again. The pair set here need not exist on the server: server_ is already connected, and the
    // dialog compares what is typed with these settings.
    Rt().Linkmode = QStringLiteral("1");
    Rt().UserId = QStringLiteral("Erp");
    Rt().Password = QStringLiteral("Pw");
    TFrmNewAccount dlg(*server_);
    dlg.show();
    EXPECT_EQ(dlg.EditUserId->text(), QStringLiteral("Erp")) << "the login of the connection";
    dlg.EditDBName->setText(name(QStringLiteral("pw")));
    dlg.EditAccount->setText(QStringLiteral("口令帐套"));
    dlg.EditUserId->setText(QStringLiteral("other"));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    // The messages for a wrong user and a wrong password differ by a single comma, one here and
    // two in the loop below. Both are compared exactly, so a maintainer must not even them out.
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("用户名称或密码错误,请重新输入!"));
    // The connection's user is "Erp", so this shows that the letter case of the user name does not
    // matter either.
    dlg.EditUserId->setText(QStringLiteral("erp"));
    // The password is compared without regard to letter case, but whole.
    for (const char* wrong : {"no", "P", "Pw "}) {
        dlg.EditPassword->setText(QString::fromLatin1(wrong));
        QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("用户名称或密码错误,,请重新输入!"))
            << wrong;
    }
    // Four attempts have been refused by now, one for the user and three for the password, and
    // none may have left a row in the catalogue.
    EXPECT_EQ(catalogueCount(), 0);
    dlg.EditPassword->setText(QStringLiteral("pW"));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("创建成功!"));
    EXPECT_EQ(catalogueCount(), 1);
}

// ---------------------------------------------------------------- start-up

class StartupPathTest : public StartupServerTest {};

// As a new user: no ConSQL.ini, the embedded default, the sample set and a new
// one created in the chooser; the next start finds them.
TEST_P(StartupPathTest, FirstStartThenNextStart) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "the embedded default";
    // The fixture's own connection is closed so that the start-up opens the embedded engine by
    // itself. A new one is made at the end of the test because TearDown drops the databases only
    // when server_ is set.
    server_.reset();
    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = dynamic_cast<TfrmToxMain*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        startupShown(dlg);
        QTest::mouseClick(dlg->btnConnectDb, Qt::LeftButton);
        return dlg->result();
    });
    // The two clicks on BtNew open dialogs from inside this handler, and these take the next two
    // handlers in the queue. That is why the new-account handlers are queued after this one
    // although they finish before it.
    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = dynamic_cast<TFrmSetAccount*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        EXPECT_TRUE(dlg->BtNew->isEnabled());
        QTest::mouseClick(dlg->BtNew, Qt::LeftButton);  // the sample
        QTest::mouseClick(dlg->BtNew, Qt::LeftButton);  // uLT002
        EXPECT_EQ(dlg->DBGrid1->rowCount(), 2);
        dlg->DBGrid1->selectRow(1);
        QTest::keyClick(dlg->DBGrid1, Qt::Key_Return);  // Enter in the grid confirms
        return dlg->result();
    });
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = static_cast<TFrmNewAccount*>(d);
        dlg->show();
        clickCheckBox(dlg->ChkSample);
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
        return dlg->result();
    });
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = static_cast<TFrmNewAccount*>(d);
        dlg->show();
        dlg->BitBtn1->setFocus();
        QTest::keyClick(dlg->BitBtn1, Qt::Key_Return);  // Enter on the focused "创建"
        return dlg->result();
    });
    // These names are fixed by the program and do not come from name(), so they have to be
    // registered for the clean-up by hand.
    made_ << QStringLiteral("uLTSampleJ") << QStringLiteral("uLT002");
    ASSERT_TRUE(RunStartup(0));
    EXPECT_EQ(dialogs_.messages(),
              (QStringList{QStringLiteral("系统无法找到配置文件！"),
                           QStringLiteral("例子帐套设置成功！"), QStringLiteral("创建成功!")}));
    EXPECT_EQ(Rt().DBName, QStringLiteral("uLT002"));
    EXPECT_EQ(Rt().AcctName, QStringLiteral("岚拓帐套002"));
    ASSERT_TRUE(HasDMSystem());
    ASSERT_TRUE(HasDMData());
    // Asks the set that was opened for its own name, which proves that the data module is
    // connected to the chosen database and not merely that Rt() names it.
    EXPECT_EQ(DMData()
                  .ADOConnection1()
                  .scalar(QStringLiteral("SELECT AcctName FROM AcctInfo"))
                  .toString(),
              QStringLiteral("岚拓帐套002"));
    EXPECT_TRUE(QFile::exists(QDir(base_.path()).filePath(QStringLiteral("Data/uLT002.db"))));
    EXPECT_TRUE(QFile::exists(QDir(base_.path()).filePath(QStringLiteral("ConSQL.ini"))));

    // The next start: the file is found, both sets are listed.
    SetDMData(nullptr);
    SetDMSystem(nullptr);
    Rt() = RuntimeSettings{};
    dialogs_.clear();
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = static_cast<TfrmToxMain*>(d);
        dlg->show();
        QTest::mouseClick(dlg->btnConnectDb, Qt::LeftButton);
        return dlg->result();
    });
    // Column 1 of the grid holds the database name and column 0 the name of the account set. The
    // names are collected in the handler because the chooser no longer exists when RunStartup
    // returns.
    QStringList listed;
    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<TFrmSetAccount*>(d);
        dlg->show();
        for (int r = 0; r < dlg->DBGrid1->rowCount(); ++r)
            listed << dlg->DBGrid1->item(r, 1)->text();
        dlg->DBGrid1->selectRow(0);
        dlg->BtConfirm->setFocus();
        QTest::keyClick(dlg->BtConfirm, Qt::Key_Return);  // Enter on the focused "确定"
        return dlg->result();
    });
    ASSERT_TRUE(RunStartup(0));
    EXPECT_TRUE(dialogs_.messages().isEmpty());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("uLTSampleJ"), QStringLiteral("uLT002")}));
    EXPECT_EQ(Rt().DBName, QStringLiteral("uLTSampleJ"));
    // Released before the cancelled start, otherwise HasDMData() would still report the module of
    // the previous one and the last check would prove nothing.
    SetDMData(nullptr);
    SetDMSystem(nullptr);

    // Cancelling the chooser ends the start-up.
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = static_cast<TfrmToxMain*>(d);
        dlg->show();
        QTest::mouseClick(dlg->btnConnectDb, Qt::LeftButton);
        return dlg->result();
    });
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = static_cast<TFrmSetAccount*>(d);
        dlg->show();
        QTest::mouseClick(dlg->BtCancel, Qt::LeftButton);
        return dlg->result();
    });
    EXPECT_FALSE(RunStartup(0));
    EXPECT_FALSE(HasDMData());
    server_ = server::AccountServer::connect(settings_);  // for the clean-up
}

// On either engine: start-up, the chooser (a new set), the login, the
// business date not before the start month, and the main window.
TEST_P(StartupPathTest, StartUpThroughTheChooserLoginAndDateToTheMainWindow) {
    const bool pg = GetParam() == db::Engine::PostgreSQL;
    startupWriteIni(
        pg ? QStringLiteral(
                 "[Server]\nEngine=PostgreSQL\nName=%1\nPort=%2\nUserId=%3\nLinkmode=1\n")
                 .arg(settings_.host, settings_.port ? QString::number(settings_.port) : QString(),
                      settings_.user)
           : QStringLiteral("[Server]\nEngine=SQLite\n"));
    const QString db = name(QStringLiteral("walk"));
    const QString acct = QStringLiteral("走查帐套") + tag_;
    // The chooser offers "新建" where the server is this computer by name (the
    // embedded engine's is) or no name is given; elsewhere the set is made by
    // other means and listed again.
    Rt().ServerName = pg ? JoinServerName(settings_.host, settings_.port) : GetComputerNameStr();
    const bool offered = Rt().ServerName.trimmed().isEmpty() || ServerIsThisComputer();
    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = dynamic_cast<TfrmToxMain*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        // Each window shows where the keyboard is from its start: here
        // "连接(&C)", which connects with the settings read.
        const test::KeyboardClerk clerk(dlg);
        clerk.activate();
        EXPECT_EQ(clerk.focus(), dlg->btnConnectDb);
        EXPECT_TRUE(clerk.focusShown());
        EXPECT_EQ(dlg->CmbEngine->currentIndex(), pg ? 1 : 0);
        // The file written above has no password, so it is typed here where the server needs one.
        if (pg && !settings_.password.isEmpty()) dlg->edtPassword->setText(settings_.password);
        QTest::mouseClick(dlg->btnConnectDb, Qt::LeftButton);
        return dlg->result();
    });
    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = dynamic_cast<TFrmSetAccount*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        const test::KeyboardClerk clerk(dlg);
        clerk.activate();
        EXPECT_EQ(clerk.focus(), dlg->DBGrid1);
        EXPECT_TRUE(clerk.focusShown());
        EXPECT_EQ(dlg->BtNew->isEnabled(), offered);
        // The set is made over the chooser's own connection with the same database name, account
        // name and start date as the dialog would use, so the rest of the test is the same on both
        // ways.
        if (!offered) {
            NewAccountSet set;
            set.dbName = db;
            set.acctName = acct;
            set.corpName = QStringLiteral("XX生产企业");
            set.startDate = QDate(2024, 1, 10);
            CreateAccountSet(*dlg->ADOConnSys(), set);
            dlg->FormShow();
        } else {
            QTest::mouseClick(dlg->BtNew, Qt::LeftButton);
        }
        // The row is looked up by database name, so the choice does not depend on the order of the
        // list.
        for (int r = 0; r < dlg->DBGrid1->rowCount(); ++r)
            if (dlg->DBGrid1->item(r, 1)->text() == db) dlg->DBGrid1->selectRow(r);
        QTest::mouseClick(dlg->BtConfirm, Qt::LeftButton);
        return dlg->result();
    });
    bool created = false;
    // Queued only where the chooser's handler will click BtNew. The flag created later tells
    // whether the message of a successful creation is to be expected.
    if (offered)
        dialogs_.onDialog([&](QDialog* d) {
            auto* dlg = dynamic_cast<TFrmNewAccount*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            created = true;
            dlg->show();
            // The server's login is the connection's; only its password is typed again.
            EXPECT_EQ(dlg->EditUserId->text(), pg ? settings_.user : QStringLiteral("sa"));
            if (pg) dlg->EditPassword->setText(settings_.password);
            dlg->EditDBName->setText(db);
            dlg->EditAccount->setText(acct);
            dlg->DTPDate->setDate(QDate(2024, 1, 10));
            QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
            return dlg->result();
        });
    // On failure the messages shown so far are printed, which tells at which window the start-up
    // stopped.
    ASSERT_TRUE(RunStartup(0)) << dialogs_.messages().join(u'|').toStdString();
    EXPECT_EQ(dialogs_.messages(),
              created ? QStringList{QStringLiteral("创建成功!")} : QStringList{});
    EXPECT_EQ(Rt().DBName, db);

    dialogs_.clear();
    // The main window asks for the login first and the date second, so the handlers are queued in
    // that order after the ones from the start-up have been cleared.
    test::AnswerLogin(dialogs_);
    dialogs_.onDialog([](QDialog* d) {
        auto* date = qobject_cast<TFrmSysDate*>(d);
        EXPECT_NE(date, nullptr);
        if (!date) return int(QDialog::Rejected);
        // Enter in the date goes on to "确认", which shows that it has the keyboard.
        const test::KeyboardClerk clerk(date);
        clerk.activate();
        EXPECT_EQ(clerk.focus(), date->DTPDate);
        clerk.press(Qt::Key_Return);
        EXPECT_EQ(clerk.focus(), date->BitBtn1);
        EXPECT_TRUE(clerk.focusShown());
        // The set starts on 10 January 2024. The last day of 2023 lies before that month and is
        // refused with a message, while 15 March 2024 is accepted and becomes Rt().SysDate.
        date->DTPDate->setDate(QDate(2023, 12, 31));
        date->BitBtn1->click();  // before the start month: refused, the dialog stays
        EXPECT_TRUE(date->isVisible());
        date->DTPDate->setDate(QDate(2024, 3, 15));
        date->BitBtn1->click();
        return date->result();
    });
    {
        // The window lives in a block of its own, so it is destroyed before the data modules are
        // released below.
        TFrmMain main;
        main.show();
        QApplication::processEvents();
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        EXPECT_EQ(dialogs_.messages(), QStringList{QStringLiteral("业务日期不能小于建帐日期!")});
        EXPECT_TRUE(main.isVisible());
        EXPECT_EQ(Rt().UseCode, QStringLiteral("Admin"));
        EXPECT_EQ(Rt().SysDate, QDate(2024, 3, 15));
        EXPECT_TRUE(main.windowTitle().endsWith(QStringLiteral("帐套名称：") + acct));
        Rt().IfBackup = false;
        // Queued before close(), because a question that comes up while the window is closing
        // needs its answer at once.
        dialogs_.answer(true);
        main.close();
    }
    SetDMData(nullptr);
    SetDMSystem(nullptr);
}

// A plain test without the fixture, since the splash window needs neither a server nor settings.
TEST(StartupSplash, PictureAndWindow) {
    TFrmStartup splash;
    EXPECT_EQ(splash.size(), QSize(590, 382));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    startupShown(&splash);
}

}  // namespace

// GoogleTest runs a parameterised suite only once it has been instantiated, so a new fixture class
// needs a line here. The PostgreSQL half is skipped when no server is named, or fails where one is
// required.
ERP_ON_BOTH_ENGINES(ConnectDialogTest);
ERP_ON_BOTH_ENGINES(ChooserTest);
ERP_ON_BOTH_ENGINES(StartupPathTest);
