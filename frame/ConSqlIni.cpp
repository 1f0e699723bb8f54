/*
 * Reads and writes the connection settings in the "Server" section of an ini file, along with a
 * few single values kept in ini files, and turns the run-time settings into the form the account
 * server takes. ReadConSql returns a state and fills a ConSqlSettings, ConSqlStateMessage words
 * both for the user, and WriteConSql merges new settings into the keys already there. A damaged
 * file is replaced only on request, so KeepConSqlCopy has to run before such a write. Host and
 * port can also travel as one "host:port" text, which SplitServerName and JoinServerName take
 * apart and put together.
 */
#include "frame/ConSqlIni.h"

#include <QFile>
#include <QFileInfo>

#include "frame/Paths.h"
#include "frame/uFunction.h"
#include "frame/uSecrets.h"
#include "platform/ini/IniFile.h"

namespace erp {

namespace {
const QString kConSqlServer = QStringLiteral("Server");
}

// The output is reset first, so a missing or unreadable file leaves defaults and not the values of
// an earlier call. An unknown engine is reported only after the other keys were read, so they can
// still be offered to the user.
ConSqlState ReadConSql(const QString& path, ConSqlSettings* s) {
    *s = ConSqlSettings{};
    ini::IniFile ini;
    switch (ini.read(path)) {
        case ini::IniFile::ReadStatus::Missing:
            return ConSqlState::Missing;
        case ini::IniFile::ReadStatus::Unreadable:
        case ini::IniFile::ReadStatus::NotText:
            return ConSqlState::Unreadable;
        case ini::IniFile::ReadStatus::Ok:
            break;
    }
    s->engine = ini.value(kConSqlServer, QStringLiteral("Engine"));
    s->name = ini.value(kConSqlServer, QStringLiteral("Name"));
    const QString port = ini.value(kConSqlServer, QStringLiteral("Port")).trimmed();
    // A filled Port wins and Name then stays as it stands. Text that is no number or lies outside
    // 1 to 65535, such as "70000", gives 0, the default port.
    if (!port.isEmpty()) {
        bool ok = false;
        const int p = port.toInt(&ok);
        s->port = ok && p > 0 && p <= 65535 ? p : 0;
    } else {
        SplitServerName(s->name, &s->name, &s->port);  // an older "host:port"
    }
    s->userId = ini.value(kConSqlServer, QStringLiteral("UserId"));
    s->password = UnprotectSecret(ini.value(kConSqlServer, QStringLiteral("Password")),
                                  &s->passwordWasClear, &s->passwordUndecryptable);
    s->linkmode = ini.value(kConSqlServer, QStringLiteral("Linkmode"));
    db::Engine engine;
    if (!s->engine.trimmed().isEmpty() && !db::engineFromName(s->engine, &engine))
        return ConSqlState::UnknownEngine;
    return ConSqlState::Ok;
}

QString ConSqlStateMessage(ConSqlState state, const ConSqlSettings& s) {
    const QString kept = QStringLiteral(
        "\n原文件保持不变,确认新的连接设置后保存为新文件,原文件另存为ConSQL.ini.bak。");
    switch (state) {
        case ConSqlState::Missing:
            return QStringLiteral("系统无法找到配置文件！");
        case ConSqlState::Unreadable:
            return QStringLiteral(
                       "配置文件ConSQL.ini无法读取,或不是文本格式的配置文件,"
                       "其中的连接设置不能使用！") +
                   kept;
        case ConSqlState::UnknownEngine:
            // Only the first 40 characters are quoted, so a garbled Engine value cannot swell the
            // message.
            return QStringLiteral(
                       "配置文件ConSQL.ini中的数据库类型\"%1\"无法识别(应为SQLite或PostgreSQL)！")
                       .arg(s.engine.trimmed().left(40)) +
                   kept;
        case ConSqlState::Ok:
            break;
    }
    // Reached only for Ok, as the other states have returned above. The file itself is usable
    // here, so the note about keeping the original is left out.
    if (s.passwordUndecryptable)
        return QStringLiteral(
            "配置文件ConSQL.ini中保存的服务器密码无法解密(可能由其他用户保存,"
            "或本机的密钥文件已更换),请重新输入密码！");
    return {};
}

bool WriteConSql(const QString& path, const ConSqlSettings& s, bool withCredentials,
                 bool replaceDamaged) {
    ini::IniFile ini;
    // Reading first is what preserves the keys and sections not set below. A missing file is no
    // obstacle and starts from an empty set.
    const ini::IniFile::ReadStatus status = ini.read(path);
    if (status == ini::IniFile::ReadStatus::Unreadable ||
        status == ini::IniFile::ReadStatus::NotText) {
        if (!replaceDamaged) return false;
        ini = ini::IniFile{};  // nothing of a damaged file is carried over
    }
    db::Engine engine = db::Engine::SQLite;
    db::engineFromName(s.engine, &engine);
    ini.setValue(kConSqlServer, QStringLiteral("Engine"), db::engineName(engine));
    if (engine == db::Engine::PostgreSQL) {
        ini.setValue(kConSqlServer, QStringLiteral("Name"), s.name);
        // Port 0 is stored as empty text, which makes ReadConSql split Name: a host saved as
        // "db01:5433" with port 0 comes back as db01 and 5433.
        ini.setValue(kConSqlServer, QStringLiteral("Port"),
                     s.port > 0 ? QString::number(s.port) : QString());
        if (withCredentials) {
            ini.setValue(kConSqlServer, QStringLiteral("UserId"), s.userId);
            ini.setValue(kConSqlServer, QStringLiteral("Password"), ProtectSecret(s.password));
        }
        ini.setValue(kConSqlServer, QStringLiteral("Linkmode"), s.linkmode);
    }
    // An old clear-text password never stays in the file.
    const QString stored = ini.value(kConSqlServer, QStringLiteral("Password"));
    // Runs for both engines and also without credentials, so a clear password already in the file
    // is protected by whichever save comes next.
    if (!stored.isEmpty() && !IsProtectedSecret(stored))
        ini.setValue(kConSqlServer, QStringLiteral("Password"), ProtectSecret(stored));
    return ini.save(path, ini::IniFile::Encoding::ChineseCodePage);
}

// Tries .bak, then .bak2 up to .bak999. Only a taken name leads to the next number; a copy that
// fails ends the search with an empty result.
QString KeepConSqlCopy(const QString& path) {
    for (int n = 1; n < 1000; ++n) {
        const QString copy =
            path + QStringLiteral(".bak") + (n > 1 ? QString::number(n) : QString());
        if (QFileInfo::exists(copy)) continue;
        return QFile::copy(path, copy) ? copy : QString();
    }
    return {};
}

QString ReadDesktopFilePassword(const QString& path) {
    ini::IniFile ini;
    ini.load(path);
    const QString section = QStringLiteral("OldDatabase");
    const QString key = QStringLiteral("Password");
    if (!ini.hasKey(section, key)) return QStringLiteral("more250806");
    return UnprotectSecret(ini.value(section, key));
}

QString ReadCurrImeName(const QString& path) {
    ini::IniFile ini;
    ini.load(path);
    return ini.value(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"));
}

// The file is read before the value is set so that its other keys survive the save.
bool WriteCurrImeName(const QString& path, const QString& imeName) {
    ini::IniFile ini;
    const ini::IniFile::ReadStatus status = ini.read(path);
    if (status == ini::IniFile::ReadStatus::Unreadable ||
        status == ini::IniFile::ReadStatus::NotText)
        return false;
    ini.setValue(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"), imeName);
    return ini.save(path, ini::IniFile::Encoding::ChineseCodePage);
}

void SplitServerName(const QString& serverName, QString* host, int* port) {
    // This copy must be taken before the outputs are written, because ReadConSql passes the same
    // string as serverName and as host.
    const QString name = serverName.trimmed();
    *host = name;
    *port = 0;
    // The last colon separates the port: "db01:5433" gives db01 and 5433, while "::1" has two
    // colons and stays whole.
    const qsizetype colon = name.lastIndexOf(u':');
    // No port, or an IPv6 address (a socket folder may carry a port too).
    if (colon < 0 || (!name.startsWith(u'/') && name.count(u':') > 1)) return;
    bool ok = false;
    const int p = name.mid(colon + 1).toInt(&ok);
    // A tail that is no valid port leaves the full text as host with port 0, so "db01:abc" comes
    // back unchanged.
    if (!ok || p <= 0 || p > 65535) return;
    *port = p;
    host->truncate(colon);
}

QString JoinServerName(const QString& host, int port) {
    return port > 0 ? host.trimmed() + QStringLiteral(":%1").arg(port) : host.trimmed();
}

server::ServerSettings ServerSettingsFromRuntime() {
    const RuntimeSettings& rt = Rt();
    server::ServerSettings s;
    db::Engine engine = db::Engine::SQLite;
    if (!rt.Engine.isEmpty()) db::engineFromName(rt.Engine, &engine);
    s.engine = engine;
    s.folder = Paths::baseDir();
    if (engine == db::Engine::PostgreSQL) SplitServerName(rt.ServerName, &s.host, &s.port);
    s.integratedLogin = rt.Linkmode == QLatin1String("2");
    // With the integrated login, user and password keep their defaults, so stored credentials are
    // not passed along.
    if (!s.integratedLogin) {
        s.user = rt.UserId;
        s.password = rt.Password;
    }
    return s;
}

}  // namespace erp
