#pragma once

#include <QString>

#include "platform/server/AccountServer.h"

namespace erp {

// The server settings of ConSQL.ini, section "Server": "Engine" ("SQLite" or
// "PostgreSQL"; missing means SQLite), "Name", "UserId", "Password" (stored
// protected), "Linkmode" ("1" password login, "2" integrated login).
struct ConSqlSettings {
    QString engine;    // "SQLite" or "PostgreSQL"
    QString name;      // PostgreSQL host[:port]; SQLite: this computer
    QString userId;
    QString password;  // clear text in memory only
    QString linkmode;
    bool passwordWasClear = false;  // the file held an old clear-text password
};

// Reads the file; false when it does not exist (the settings stay empty).
bool ReadConSql(const QString& path, ConSqlSettings* settings);
// Writes "Engine", "Name" and "Linkmode"; with `withCredentials` also "UserId"
// and the protected "Password". Other keys and sections stay as they are.
bool WriteConSql(const QString& path, const ConSqlSettings& settings, bool withCredentials);

// "LOCATE"/"CurrImeName".
QString ReadCurrImeName(const QString& path);
bool WriteCurrImeName(const QString& path, const QString& imeName);

// The server named by the run-time settings (Engine, ServerName, UserId,
// Password, Linkmode); SQLite keeps its files beside the executable.
server::ServerSettings ServerSettingsFromRuntime();
// Splits "host:port" (a socket folder or a name without port is kept whole).
void SplitServerName(const QString& serverName, QString* host, int* port);

}  // namespace erp
