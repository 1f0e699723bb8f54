#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

#include "platform/db/Connection.h"

namespace erp::server {

// Where the account sets live and how to log in.
//
// SQLite (the embedded default): the server is this computer; the catalogue
// AcctSetJ is in the master file `folder`/master.db and each account set is
// the file `folder`/Data/<name>.db.
// PostgreSQL: the catalogue is in a catalogue database of the system's own
// (created when missing); each account set is a database of the server.
struct ServerSettings {
    db::Engine engine = db::Engine::SQLite;
    QString folder;                // SQLite: the folder of master.db and Data
    QString host;                  // PostgreSQL: host name, address or socket folder
    int port = 0;                  // PostgreSQL: 0 = the default port
    QString user;                  // PostgreSQL password login
    QString password;              // never logged or shown
    bool integratedLogin = false;  // PostgreSQL: libpq's own login (the OS user)
    QString catalogueDatabase = QStringLiteral("lantuo_catalog");
    QString maintenanceDatabase = QStringLiteral("postgres");
};

// One row of the catalogue AcctSetJ.
struct AccountSetEntry {
    qint64 id = 0;
    QString dbName;
    QString acctName;
    QString dates;
};

// One session of the database server.
struct ServerSession {
    qint64 pid = 0;
    QString user;
    QString client;
    QString application;
    QString started;
};

// A database the full check found damaged (AccountServer::fullCheck): what
// it found, one line each.
class DamagedDatabase : public db::DbError {
  public:
    explicit DamagedDatabase(const QStringList& problems);
    const QStringList& problems() const { return problems_; }

  private:
    QStringList problems_;
};

// Why a connection to the server failed, told from the driver's message.
enum class ConnectFailure {
    Unreachable,      // no server at that host, address, port or socket folder
    LoginRefused,     // unknown login, wrong password, or a login method the server refuses
    DatabaseMissing,  // the server has no such database
    NoCreateRight,    // the catalogue database is missing and the login may not create it
    Other,
};
ConnectFailure classifyConnectFailure(const QString& driverMessage);

// The server functions the system uses (catalogue, create, drop, backup,
// restore, check, sessions) on both engines. Database names are checked
// identifiers; file paths and program arguments are never put into a shell line.
class AccountServer {
  public:
    // Connects to the catalogue (creating the catalogue database on PostgreSQL
    // and the table AcctSetJ when missing). Raises db::DbError on failure.
    static std::unique_ptr<AccountServer> connect(const ServerSettings& settings);
    ~AccountServer();

    const ServerSettings& settings() const { return settings_; }
    db::Engine engine() const { return settings_.engine; }
    db::Connection& catalogue() { return *catalogue_; }

    // True for a name the system may give a database: a plain identifier, an
    // English letter or an underscore followed by English letters, digits and
    // underscores, at most 30 characters (the year closing's rule).
    static bool isValidDatabaseName(const QString& name);
    // The stricter names the account-set chooser gives: an English letter
    // followed by English letters and digits, at most 30 characters.
    static bool isLetterDigitName(const QString& name);

    // The catalogue rows in the order they were added.
    QList<AccountSetEntry> accountSets();
    // Deletes the catalogue rows whose database no longer exists; returns how many.
    int removeMissingEntries();

    // Whether the server has a database of that name (any letter case).
    bool databaseExists(const QString& name);
    // How to open the database of an account set.
    db::ConnectionSettings databaseSettings(const QString& name) const;
    // SQLite: the file of an account set.
    QString databaseFile(const QString& name) const;
    QString dataFolder() const;
    // SQLite: the folder of the account-set files under the server's folder.
    static QString dataFolderOf(const QString& folder);

    // Creates an empty database. Refuses (DbError Usage) a bad name or one that
    // exists already: nothing is ever overwritten.
    void createDatabase(const QString& name);
    // Ends the other sessions of the database (PostgreSQL) and drops it
    // (SQLite: removes its file). A database that does not exist is an error.
    void dropDatabase(const QString& name);

    // Backup into a file (overwritten) and restore from one (the database is
    // replaced). SQLite through the backup API, PostgreSQL through
    // pg_dump / pg_restore run as programs with argument lists. On SQLite the
    // copy passes the full check before it replaces the file: a damaged
    // database raises DamagedDatabase and the older file stays as it was (on
    // PostgreSQL pg_dump reads every row and fails on a damaged one).
    void backupDatabase(const QString& name, const QString& file);
    void restoreDatabase(const QString& name, const QString& file);
    // Whether `file` begins as a backup of this server's engine does (an
    // SQLite database, a pg_dump archive); reads its first bytes only.
    bool isBackupFile(const QString& file) const;

    // The full check of the database on demand (fullCheck); returns the
    // problems found (empty = sound).
    QStringList checkDatabase(const QString& name);

    // The full check: on SQLite the engine's integrity_check (every page, and
    // every index compared with its table, so that a damaged table page whose
    // rows the indexes still answer for is found); on PostgreSQL every row of
    // every table read whole. It reads the whole database and looks every
    // indexed row up (on a set of 150 MB several times as long as the quick
    // check, see bench/bench_dbcheck), so the data repair, the backup and
    // checkDatabase run it, the opening does not. Returns the problems
    // (empty = sound).
    static QStringList fullCheck(db::Connection& conn);

    // The quick check an account set gets each time it is opened, before
    // anything writes to it: on SQLite the file must hold whole pages and pass
    // the engine's quick_check (every page read once; the indexes' agreement
    // with their tables is left to fullCheck). PostgreSQL looks after its
    // own files: nothing is checked there. Returns the problems (empty = sound).
    static QStringList quickCheck(db::Connection& conn);

    // Sessions connected to the database (PostgreSQL; none on SQLite), ending
    // one, and ending all but this program's own catalogue session.
    QList<ServerSession> sessions(const QString& name);
    bool endSession(qint64 pid);
    int endOtherSessions(const QString& name);

  private:
    explicit AccountServer(const ServerSettings& settings);
    db::ConnectionSettings pgSettings(const QString& database) const;
    QString pgName(const QString& name) const;  // the folded name on the server
    void checkName(const QString& name) const;
    void runProgram(const QString& program, const QStringList& args) const;

    ServerSettings settings_;
    std::unique_ptr<db::Connection> catalogue_;
};

}  // namespace erp::server
