#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>

#include "frame/AccountSets.h"
#include "frame/ConSqlIni.h"
#include "frame/Startup.h"
#include "tests/frame/StartupFixture.h"
#include "frame/frmToxMainU.h"
#include "platform/ini/IniFile.h"
#include "frame/uAccountEt.h"
#include "frame/uAcctLogin.h"
#include "frame/uNewAccount.h"
#include "frame/uSecrets.h"
#include "frame/uSetAccount.h"
#include "frame/uStartup.h"

using namespace erp;
using erp::test::StartupServerTest;

namespace {

// Saves a picture of a window when ERP_SCREENSHOT_DIR names a folder.
void startupScreenshot(QWidget* w, const char* file) {
    const QString dir = qEnvironmentVariable("ERP_SCREENSHOT_DIR");
    w->show();
    QApplication::processEvents();
    const QPixmap pm = w->grab();
    EXPECT_FALSE(pm.isNull());
    if (!dir.isEmpty()) {
        QDir().mkpath(dir);
        pm.save(QDir(dir).filePath(QString::fromLatin1(file)));
    }
}

// A check box toggles when its box is hit (a wide one not at its centre).
void clickCheckBox(QCheckBox* box) {
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(6, box->height() / 2));
}

void startupWriteIni(const QString& text) {
    QFile f(Paths::conSqlIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text.toUtf8());
}

// ---------------------------------------------------------------- connection

class ConnectDialogTest : public StartupServerTest {};

TEST_P(ConnectDialogTest, MissingFileThenAConnectionWritesIt) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "the embedded default";
    TfrmToxMain dlg;
    dlg.show();
    EXPECT_EQ(dialogs_.messages(), QStringList{QStringLiteral("系统无法找到配置文件！")});
    EXPECT_EQ(dlg.CmbEngine->currentText(), QStringLiteral("SQLite"));
    EXPECT_EQ(dlg.edtData_Source->text(), GetComputerNameStr());
    QTest::mouseClick(dlg.btnConnectDb, Qt::LeftButton);
    EXPECT_TRUE(dlg.Result);
    EXPECT_EQ(Rt().Engine, QStringLiteral("SQLite"));
    EXPECT_EQ(Rt().ServerName, GetComputerNameStr());
    ConSqlSettings s;
    ASSERT_TRUE(ReadConSql(Paths::conSqlIni(), &s));
    EXPECT_EQ(s.engine, QStringLiteral("SQLite"));
    EXPECT_EQ(s.name, GetComputerNameStr());
    EXPECT_TRUE(QFile::exists(QDir(base_.path()).filePath(QStringLiteral("master.db"))));
}

TEST_P(ConnectDialogTest, LinkmodeChoosesTheRadioButton) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "reads the file only";
    struct Case {
        const char* linkmode;  // nullptr: no key
        bool integrated;
    };
    const Case cases[] = {{"2", true}, {"1", false}, {nullptr, false}, {"x", false}, {" 2", true}};
    for (const Case& c : cases) {
        QString text = QStringLiteral("[Server]\nEngine=PostgreSQL\nName=\n");
        if (c.linkmode) text += QStringLiteral("Linkmode=%1\n").arg(QString::fromLatin1(c.linkmode));
        startupWriteIni(text);
        TfrmToxMain dlg;
        dlg.show();
        EXPECT_EQ(dlg.Rb1->isChecked(), c.integrated) << (c.linkmode ? c.linkmode : "none");
        EXPECT_EQ(dlg.Rb2->isChecked(), !c.integrated);
        EXPECT_EQ(dlg.edtData_Source->text(), GetComputerNameStr());  // empty Name
        EXPECT_EQ(dlg.CmbEngine->currentText(), QStringLiteral("PostgreSQL"));
    }
    EXPECT_TRUE(dialogs_.shown().isEmpty());
}

TEST_P(ConnectDialogTest, UnreachableServerEndsWithTheMessageAndNoSecret) {
    if (GetParam() != db::Engine::SQLite) GTEST_SKIP() << "needs no server";
    startupWriteIni(QStringLiteral("[Server]\nEngine=PostgreSQL\nName=/nonexistent-socket-dir:5999\n"
                            "UserId=erp\nPassword=topsecret\nLinkmode=1\n"));
    TfrmToxMain dlg;
    dlg.show();
    EXPECT_EQ(dlg.edtPassword->text(), QStringLiteral("topsecret"));
    QTest::mouseClick(dlg.btnConnectDb, Qt::LeftButton);
    EXPECT_FALSE(dlg.Result);
    ASSERT_EQ(dialogs_.shown().size(), 1);
    EXPECT_EQ(dialogs_.shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(dialogs_.shown()[0].text, QStringLiteral("不能连接Sql Server服务器数据库！"));
    // A failed connection writes nothing back.
    ini::IniFile ini;
    ini.load(Paths::conSqlIni());
    EXPECT_EQ(ini.value(QStringLiteral("Server"), QStringLiteral("Password")), QStringLiteral("topsecret"));
}

TEST_P(ConnectDialogTest, PasswordLoginWritesAllKeysProtected) {
    if (GetParam() != db::Engine::PostgreSQL) GTEST_SKIP() << "needs the server";
    const QString host = settings_.host + (settings_.port ? QStringLiteral(":%1").arg(settings_.port) : QString());
    // An old file with the password in the clear.
    startupWriteIni(QStringLiteral("[Server]\nName=%1\nUserId=%2\nPassword=clear-pw\nLinkmode=1\n[LOCATE]\nCurrImeName=x\n")
                 .arg(host, settings_.user));
    TfrmToxMain dlg;
    dlg.show();
    EXPECT_EQ(dlg.CmbEngine->currentText(), QStringLiteral("SQLite"));  // no Engine key
    dlg.CmbEngine->setCurrentIndex(1);
    EXPECT_TRUE(dlg.Rb2->isChecked());
    EXPECT_EQ(dlg.edtPassword->text(), QStringLiteral("clear-pw"));
    QTest::mouseClick(dlg.btnConnectDb, Qt::LeftButton);
    ASSERT_TRUE(dlg.Result) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(Rt().Linkmode, QStringLiteral("1"));
    EXPECT_EQ(Rt().Password, QStringLiteral("clear-pw"));
    ini::IniFile ini;
    ini.load(Paths::conSqlIni());
    EXPECT_EQ(ini.keys(QStringLiteral("Server")),
              (QStringList{QStringLiteral("Name"), QStringLiteral("UserId"), QStringLiteral("Password"),
                           QStringLiteral("Linkmode"), QStringLiteral("Engine")}));
    EXPECT_TRUE(IsProtectedSecret(ini.value(QStringLiteral("Server"), QStringLiteral("Password"))));
    EXPECT_EQ(ini.value(QStringLiteral("Server"), QStringLiteral("Engine")), QStringLiteral("PostgreSQL"));
    EXPECT_EQ(ini.value(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName")), QStringLiteral("x"));
    ConSqlSettings s;
    ReadConSql(Paths::conSqlIni(), &s);
    EXPECT_EQ(s.password, QStringLiteral("clear-pw"));
    EXPECT_FALSE(s.passwordWasClear);
}

// ---------------------------------------------------------------- chooser

class ChooserTest : public StartupServerTest {
protected:
    void SetUp() override {
        StartupServerTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        Rt().ServerName = GetComputerNameStr();
        Rt().Linkmode = QStringLiteral("2");
    }
    // The next modal dialog: a new account set, filled by `fill`.
    void scriptNewAccount(std::function<void(TFrmNewAccount*)> fill) {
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

TEST_P(ChooserTest, CreateSampleAndNewRenameDeleteAndChoose) {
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
        EXPECT_EQ(d->EditDBName->text(), QStringLiteral("uLT002"));
        clickCheckBox(d->ChkSample);
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("例子帐套已经设置！"));
        clickCheckBox(d->ChkSample);  // cleared: empty names
        EXPECT_TRUE(d->EditDBName->text().isEmpty());
        d->EditDBName->setText(QStringLiteral("9bad"));
        d->EditAccount->setText(QStringLiteral("新帐套"));
        QTest::mouseClick(d->BitBtn1, Qt::LeftButton);
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("注意:数据库名必须输入以英文字母开头的字母或数字!"));
        EXPECT_TRUE(d->isVisible() || d->result() != QDialog::Accepted);
        d->EditDBName->setText(db);
        d->EditTel->setText(QStringLiteral("0571-1"));
        startupScreenshot(d, "newaccount.png");
    });
    QTest::mouseClick(chooser.BtNew, Qt::LeftButton);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("创建成功!"));
    ASSERT_EQ(chooser.DBGrid1->rowCount(), 2);
    startupScreenshot(&chooser, "chooser.png");

    // Rename the second row.
    chooser.DBGrid1->selectRow(1);
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = dynamic_cast<TFrmAccountEt*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->EdtCode->setText(QStringLiteral("  改名帐套 "));
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(chooser.BtEdit, Qt::LeftButton);
    EXPECT_EQ(chooser.DBGrid1->item(1, 0)->text(), QStringLiteral("改名帐套"));

    // Delete: No keeps it; a wrong password is refused; the super user deletes.
    chooser.DBGrid1->selectRow(1);
    dialogs_.answer(false);
    QTest::mouseClick(chooser.BtDelete, Qt::LeftButton);
    EXPECT_EQ(chooser.DBGrid1->rowCount(), 2);
    EXPECT_EQ(dialogs_.shown().last().text, QStringLiteral("是否确定删除此帐套,\n\n请确定无人使用帐套？"));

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
    login(QStringLiteral("Admin"), QString());
    QTest::mouseClick(chooser.BtDelete, Qt::LeftButton);
    EXPECT_FALSE(server_->databaseExists(db));
    ASSERT_EQ(chooser.DBGrid1->rowCount(), 1);

    // Choose the sample.
    chooser.DBGrid1->selectRow(0);
    QTest::mouseClick(chooser.BtConfirm, Qt::LeftButton);
    EXPECT_TRUE(chooser.Result);
    EXPECT_EQ(Rt().DBName, QStringLiteral("uLTSampleJ"));
    EXPECT_EQ(Rt().AcctName, QStringLiteral("岚拓生产企业例子帐套"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(ChooserTest, RemoteServerOffersNoCreateOrDelete) {
    Rt().ServerName = QStringLiteral("127.0.0.1");
    TFrmSetAccount chooser(settings_);
    chooser.show();
    EXPECT_FALSE(chooser.BtNew->isEnabled());
    EXPECT_FALSE(chooser.BtDelete->isEnabled());
    EXPECT_TRUE(chooser.BtEdit->isEnabled());
    EXPECT_TRUE(chooser.BtConfirm->isEnabled());
}

TEST_P(ChooserTest, PasswordLoginIsConfirmedBeforeCreating) {
    if (GetParam() != db::Engine::PostgreSQL) GTEST_SKIP() << "the embedded engine has no login";
    Rt().Linkmode = QStringLiteral("1");
    Rt().UserId = QStringLiteral("Erp");
    Rt().Password = QStringLiteral("Pw");
    TFrmNewAccount dlg(*server_);
    dlg.show();
    dlg.EditDBName->setText(name(QStringLiteral("pw")));
    dlg.EditAccount->setText(QStringLiteral("口令帐套"));
    dlg.EditUserId->setText(QStringLiteral("other"));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("用户名称或密码错误,请重新输入!"));
    dlg.EditUserId->setText(QStringLiteral("erp"));
    dlg.EditPassword->setText(QStringLiteral("no"));
    QTest::mouseClick(dlg.BitBtn1, Qt::LeftButton);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("用户名称或密码错误,,请重新输入!"));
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
    server_.reset();
    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = dynamic_cast<TfrmToxMain*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        startupScreenshot(dlg, "connect.png");
        QTest::mouseClick(dlg->btnConnectDb, Qt::LeftButton);
        return dlg->result();
    });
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
        QTest::mouseClick(dlg->BitBtn1, Qt::LeftButton);
        return dlg->result();
    });
    made_ << QStringLiteral("uLTSampleJ") << QStringLiteral("uLT002");
    ASSERT_TRUE(RunStartup(0));
    EXPECT_EQ(dialogs_.messages(),
              (QStringList{QStringLiteral("系统无法找到配置文件！"), QStringLiteral("例子帐套设置成功！"),
                           QStringLiteral("创建成功!")}));
    EXPECT_EQ(Rt().DBName, QStringLiteral("uLT002"));
    EXPECT_EQ(Rt().AcctName, QStringLiteral("岚拓帐套002"));
    ASSERT_TRUE(HasDMSystem());
    ASSERT_TRUE(HasDMData());
    EXPECT_EQ(DMData().ADOConnection1().scalar(QStringLiteral("SELECT AcctName FROM AcctInfo")).toString(),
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
    QStringList listed;
    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = static_cast<TFrmSetAccount*>(d);
        dlg->show();
        for (int r = 0; r < dlg->DBGrid1->rowCount(); ++r) listed << dlg->DBGrid1->item(r, 1)->text();
        dlg->DBGrid1->selectRow(0);
        QTest::mouseClick(dlg->BtConfirm, Qt::LeftButton);
        return dlg->result();
    });
    ASSERT_TRUE(RunStartup(0));
    EXPECT_TRUE(dialogs_.messages().isEmpty());
    EXPECT_EQ(listed, (QStringList{QStringLiteral("uLTSampleJ"), QStringLiteral("uLT002")}));
    EXPECT_EQ(Rt().DBName, QStringLiteral("uLTSampleJ"));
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

TEST(StartupSplash, PictureAndWindow) {
    TFrmStartup splash;
    EXPECT_EQ(splash.size(), QSize(590, 382));
    EXPECT_TRUE(splash.windowFlags() & Qt::FramelessWindowHint);
    startupScreenshot(&splash, "splash.png");
}

}  // namespace

ERP_ON_BOTH_ENGINES(ConnectDialogTest);
ERP_ON_BOTH_ENGINES(ChooserTest);
ERP_ON_BOTH_ENGINES(StartupPathTest);
