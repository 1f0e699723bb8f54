#include "frame/ConSqlIni.h"

#include "frame/Paths.h"
#include "platform/ini/IniFile.h"
#include "frame/uFunction.h"
#include "frame/uSecrets.h"

namespace erp {

namespace {
const QString kConSqlServer = QStringLiteral("Server");
}

bool ReadConSql(const QString& path, ConSqlSettings* s) {
    *s = ConSqlSettings{};
    ini::IniFile ini;
    if (!ini.load(path)) return false;
    s->engine = ini.value(kConSqlServer, QStringLiteral("Engine"));
    s->name = ini.value(kConSqlServer, QStringLiteral("Name"));
    s->userId = ini.value(kConSqlServer, QStringLiteral("UserId"));
    s->password = UnprotectSecret(ini.value(kConSqlServer, QStringLiteral("Password")),
                                  &s->passwordWasClear);
    s->linkmode = ini.value(kConSqlServer, QStringLiteral("Linkmode"));
    return true;
}

bool WriteConSql(const QString& path, const ConSqlSettings& s, bool withCredentials) {
    ini::IniFile ini;
    ini.load(path);  // a missing file is created
    ini.setValue(kConSqlServer, QStringLiteral("Engine"),
                 s.engine.isEmpty() ? QStringLiteral("SQLite") : s.engine);
    ini.setValue(kConSqlServer, QStringLiteral("Name"), s.name);
    if (withCredentials) {
        ini.setValue(kConSqlServer, QStringLiteral("UserId"), s.userId);
        ini.setValue(kConSqlServer, QStringLiteral("Password"), ProtectSecret(s.password));
    } else if (!IsProtectedSecret(ini.value(kConSqlServer, QStringLiteral("Password")))) {
        // An old clear-text password never stays in the file.
        const QString old = ini.value(kConSqlServer, QStringLiteral("Password"));
        if (!old.isEmpty()) ini.setValue(kConSqlServer, QStringLiteral("Password"), ProtectSecret(old));
    }
    ini.setValue(kConSqlServer, QStringLiteral("Linkmode"), s.linkmode);
    return ini.save(path);
}

QString ReadCurrImeName(const QString& path) {
    ini::IniFile ini;
    ini.load(path);
    return ini.value(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"));
}

bool WriteCurrImeName(const QString& path, const QString& imeName) {
    ini::IniFile ini;
    ini.load(path);
    ini.setValue(QStringLiteral("LOCATE"), QStringLiteral("CurrImeName"), imeName);
    return ini.save(path);
}

void SplitServerName(const QString& serverName, QString* host, int* port) {
    *host = serverName.trimmed();
    *port = 0;
    const qsizetype colon = host->lastIndexOf(u':');
    // No port, or an IPv6 address (a socket folder may carry a port too).
    if (colon <= 0 || (!host->startsWith(u'/') && host->count(u':') > 1)) return;
    bool ok = false;
    const int p = host->mid(colon + 1).toInt(&ok);
    if (!ok || p <= 0 || p > 65535) return;
    *port = p;
    host->truncate(colon);
}

server::ServerSettings ServerSettingsFromRuntime() {
    const RuntimeSettings& rt = Rt();
    server::ServerSettings s;
    db::Engine engine = db::Engine::SQLite;
    if (!rt.Engine.isEmpty()) db::engineFromName(rt.Engine, &engine);
    s.engine = engine;
    s.folder = Paths::baseDir();
    SplitServerName(rt.ServerName, &s.host, &s.port);
    s.integratedLogin = rt.Linkmode == QLatin1String("2");
    if (!s.integratedLogin) {
        s.user = rt.UserId;
        s.password = rt.Password;
    }
    return s;
}

}  // namespace erp
