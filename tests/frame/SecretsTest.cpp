#include <gtest/gtest.h>

#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include "frame/ConSqlIni.h"
#include "frame/Paths.h"
#include "frame/uFunction.h"
#include "frame/uSecrets.h"
#include "platform/ini/IniFile.h"

using namespace erp;

namespace {

class ConfigFolders : public ::testing::Test {
  protected:
    void SetUp() override {
        Paths::setBaseDirOverride(base_.path());
        Paths::setConfigDirOverride(config_.filePath(QStringLiteral("lantuo")));
    }
    void TearDown() override {
        Paths::setBaseDirOverride({});
        Paths::setConfigDirOverride({});
        Rt() = RuntimeSettings{};
    }
    QTemporaryDir base_;
    QTemporaryDir config_;
    QTemporaryDir otherKeyDir_;  // another user's folder: no key of this one
};

TEST_F(ConfigFolders, ServerPasswordIsStoredProtectedWithAPrivateKey) {
    const QString stored = ProtectSecret(QStringLiteral("pa;ss 密码"));
    EXPECT_TRUE(stored.startsWith(QStringLiteral("enc1:")));
    EXPECT_FALSE(stored.contains(QStringLiteral("pa;ss")));
    EXPECT_NE(stored, ProtectSecret(QStringLiteral("pa;ss 密码")));  // a fresh nonce each time
    bool wasClear = true;
    EXPECT_EQ(UnprotectSecret(stored, &wasClear), QStringLiteral("pa;ss 密码"));
    EXPECT_FALSE(wasClear);
    // The key file is the user's own.
    const auto perms = QFile::permissions(Paths::keyFile());
    EXPECT_TRUE(perms & QFileDevice::ReadOwner);
    EXPECT_FALSE(perms &
                 (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::WriteOther));
    // Another key (another user, a lost key file) reads nothing.
    QFile::remove(Paths::keyFile());
    EXPECT_EQ(UnprotectSecret(stored), QString());
    // A damaged value reads nothing.
    EXPECT_EQ(UnprotectSecret(QStringLiteral("enc1:AAAA")), QString());
}

TEST(PasswordHash, HashesVerifyAndOldValues) {
    // The system hashes at the interactive level (this program lowers the
    // cost for its other cases); a hash of either cost verifies.
    const PasswordHashCost lowered = CurrentPasswordHashCost();
    EXPECT_EQ(lowered.passes, 1u);
    EXPECT_EQ(InteractivePasswordHashCost().passes, 2u);
    EXPECT_EQ(InteractivePasswordHashCost().memory, size_t(64) << 20);
    SetPasswordHashCost(InteractivePasswordHashCost());
    const QString h = HashPassword(QStringLiteral("Secret1"));
    SetPasswordHashCost(lowered);
    EXPECT_TRUE(h.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << h.toStdString();
    const QString cheap = HashPassword(QStringLiteral("Secret1"));
    EXPECT_TRUE(cheap.startsWith(QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$")))
        << cheap.toStdString();
    EXPECT_TRUE(VerifyPassword(cheap, QStringLiteral("Secret1")));
    EXPECT_FALSE(VerifyPassword(cheap, QStringLiteral("secret1")));
    EXPECT_TRUE(IsPasswordHash(h));
    EXPECT_NE(cheap, HashPassword(QStringLiteral("Secret1")));  // salted
    EXPECT_TRUE(VerifyPassword(h, QStringLiteral(" Secret1 ")));
    EXPECT_FALSE(VerifyPassword(h, QStringLiteral("secret1")));
    EXPECT_FALSE(VerifyPassword(h, QString()));
    // The empty password is stored empty and matches empty or null.
    EXPECT_EQ(HashPassword(QStringLiteral("  ")), QString());
    EXPECT_TRUE(VerifyPassword(QString(), QString()));
    EXPECT_FALSE(VerifyPassword(QString(), QStringLiteral("x")));
    // An old clear-text value still logs in.
    EXPECT_TRUE(VerifyPassword(QStringLiteral("old"), QStringLiteral("old")));
    EXPECT_FALSE(VerifyPassword(QStringLiteral("old"), QStringLiteral("other")));
}

TEST_F(ConfigFolders, ConSqlRoundTripKeepsOtherEntries) {
    const QString path = Paths::conSqlIni();
    {
        ini::IniFile ini;
        ini.setValue(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"),
                     QStringLiteral("五笔"));
        ASSERT_TRUE(ini.save(path));
    }
    ConSqlSettings s;
    s.engine = QStringLiteral("PostgreSQL");
    s.name = QStringLiteral("db.example");
    s.port = 5433;
    s.userId = QStringLiteral("erp");
    s.password = QStringLiteral("p@ss");
    s.linkmode = QStringLiteral("1");
    ASSERT_TRUE(WriteConSql(path, s, true));

    ConSqlSettings back;
    ASSERT_EQ(ReadConSql(path, &back), ConSqlState::Ok);
    EXPECT_EQ(back.engine, QStringLiteral("PostgreSQL"));
    EXPECT_EQ(back.name, QStringLiteral("db.example"));
    EXPECT_EQ(back.port, 5433);
    EXPECT_EQ(back.userId, QStringLiteral("erp"));
    EXPECT_EQ(back.password, QStringLiteral("p@ss"));
    EXPECT_EQ(back.linkmode, QStringLiteral("1"));
    EXPECT_FALSE(back.passwordWasClear);
    EXPECT_EQ(ReadCurrImeName(path), QStringLiteral("五笔"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("p@ss"));  // never in the clear
    // The file is text of the Chinese code page.
    EXPECT_TRUE(
        bytes.contains(QByteArray(QStringEncoder("GB18030").encode(QStringLiteral("五笔")))));

    // The server's name is written as typed, blanks and all.
    s.name = QStringLiteral(" db.example ");
    ASSERT_TRUE(WriteConSql(path, s, true));
    QFile typed(path);
    ASSERT_TRUE(typed.open(QIODevice::ReadOnly));
    EXPECT_TRUE(typed.readAll().contains("\nName= db.example \n"));
    s.name = QStringLiteral("db.example");

    // An integrated login writes Name and Linkmode and keeps the login entries.
    s.linkmode = QStringLiteral("2");
    s.userId = QStringLiteral("someone");
    ASSERT_TRUE(WriteConSql(path, s, false));
    ASSERT_EQ(ReadConSql(path, &back), ConSqlState::Ok);
    EXPECT_EQ(back.linkmode, QStringLiteral("2"));
    EXPECT_EQ(back.userId, QStringLiteral("erp"));
    EXPECT_EQ(back.password, QStringLiteral("p@ss"));

    // The embedded engine leaves the server's entries for a later return.
    s.engine = QStringLiteral("SQLite");
    s.name = QStringLiteral("other");
    ASSERT_TRUE(WriteConSql(path, s, true));
    ASSERT_EQ(ReadConSql(path, &back), ConSqlState::Ok);
    EXPECT_EQ(back.engine, QStringLiteral("SQLite"));
    EXPECT_EQ(back.name, QStringLiteral("db.example"));
    EXPECT_EQ(back.port, 5433);
    EXPECT_EQ(back.password, QStringLiteral("p@ss"));

    // A password this user's key cannot open is told apart from none.
    Paths::setConfigDirOverride(otherKeyDir_.path());
    ASSERT_EQ(ReadConSql(path, &back), ConSqlState::Ok);
    EXPECT_TRUE(back.password.isEmpty());
    EXPECT_TRUE(back.passwordUndecryptable);
    EXPECT_FALSE(ConSqlStateMessage(ConSqlState::Ok, back).isEmpty());
}

TEST_F(ConfigFolders, MissingFileAndOldClearTextPassword) {
    ConSqlSettings s;
    EXPECT_EQ(ReadConSql(Paths::conSqlIni(), &s), ConSqlState::Missing);
    EXPECT_TRUE(s.name.isEmpty());

    // A file of the old program: GBK, no Engine key, a clear-text password.
    QFile f(Paths::conSqlIni());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("[Server]\r\nName=OLDHOST\r\nUserId=sa\r\nPassword=plain123\r\nLinkmode=1\r\n");
    f.close();
    ASSERT_EQ(ReadConSql(Paths::conSqlIni(), &s), ConSqlState::Ok);
    EXPECT_EQ(s.engine, QString());  // missing means SQLite
    EXPECT_EQ(s.password, QStringLiteral("plain123"));
    EXPECT_TRUE(s.passwordWasClear);
}

TEST(ServerName, SplitsHostAndPort) {
    struct Case {
        const char* text;
        const char* host;
        int port;
    };
    const Case cases[] = {{"db1", "db1", 0},
                          {"db1:5433", "db1", 5433},
                          {"/tmp/pg/sock", "/tmp/pg/sock", 0},
                          {"/tmp/pg/sock:5522", "/tmp/pg/sock", 5522},
                          {"::1", "::1", 0},
                          {"host:abc", "host:abc", 0},
                          {" 10.0.0.5:6000 ", "10.0.0.5", 6000}};
    for (const Case& c : cases) {
        QString host;
        int port = -1;
        SplitServerName(QString::fromLatin1(c.text), &host, &port);
        EXPECT_EQ(host, QString::fromLatin1(c.host)) << c.text;
        EXPECT_EQ(port, c.port) << c.text;
    }
}

}  // namespace
