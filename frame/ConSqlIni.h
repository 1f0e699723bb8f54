#pragma once

#include <QString>

#include "platform/server/AccountServer.h"

namespace erp {

// The server settings of ConSQL.ini, section "Server": "Engine" ("SQLite" or
// "PostgreSQL"; missing means SQLite), "Name" (the PostgreSQL host: a name, an
// address or the folder of its local socket), "Port" (empty: the default),
// "UserId", "Password" (stored protected), "Linkmode" ("1" password login,
// "2" the operating system's login through the local socket). The
// PostgreSQL keys stay as they are while the embedded engine is chosen, so
// they are offered again when the user returns to the server.
struct ConSqlSettings {
    QString engine;  // as stored: "SQLite" or "PostgreSQL"
    QString name;    // PostgreSQL host
    int port = 0;    // 0: the default port
    QString userId;
    QString password;  // clear text in memory only
    QString linkmode;
    bool passwordWasClear = false;       // the file held an old clear-text password
    bool passwordUndecryptable = false;  // a protected password this user cannot decrypt
};

enum class ConSqlState {
    Ok,
    Missing,        // no file: the first start
    Unreadable,     // it cannot be opened, or it is not the text of a settings file
    UnknownEngine,  // "Engine" names no engine of this system
};

// Reads the file. Whatever could be read is in `settings` (nothing for an
// unreadable file); an old "Name" of the form host:port is split.
ConSqlState ReadConSql(const QString& path, ConSqlSettings* settings);

// What the connection dialog tells the user about a file it cannot use, or
// about a password it cannot decrypt; empty when there is nothing to say.
QString ConSqlStateMessage(ConSqlState state, const ConSqlSettings& settings);

// Writes "Engine" and, for PostgreSQL, "Name", "Port" and "Linkmode"; with
// `withCredentials` also "UserId" and the protected "Password". Other keys and
// sections stay as they are. A file that is unreadable or not a settings file
// is never overwritten (false) unless `replaceDamaged` is set: then the new
// settings start a file of their own (keep the old one first, see below).
bool WriteConSql(const QString& path, const ConSqlSettings& settings, bool withCredentials,
                 bool replaceDamaged = false);

// Copies the file to the first free name of "ConSQL.ini.bak", "ConSQL.ini.bak2",
// ... beside it; the copy's path, or empty when it could not be made.
QString KeepConSqlCopy(const QString& path);

// The database password of the older desktop database files the data upgrade
// reads: "OldDatabase"/"Password", in the clear or protected as the server
// password is; "more250806" when the key is missing (an empty value is no
// password). Never shown or logged.
QString ReadDesktopFilePassword(const QString& path);

// "LOCATE"/"CurrImeName". Writing leaves a file it cannot read as it is (false).
QString ReadCurrImeName(const QString& path);
bool WriteCurrImeName(const QString& path, const QString& imeName);

// The server named by the run-time settings (Engine, ServerName, UserId,
// Password, Linkmode); SQLite keeps its files beside the executable.
server::ServerSettings ServerSettingsFromRuntime();
// Splits "host:port" (a socket folder or a name without port is kept whole).
void SplitServerName(const QString& serverName, QString* host, int* port);
// The run-time ServerName of a PostgreSQL host and port ("host" or "host:port").
QString JoinServerName(const QString& host, int port);

}  // namespace erp
