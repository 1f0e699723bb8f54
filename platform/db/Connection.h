#pragma once

#include <QHash>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Waits.h"

struct pg_conn;  // libpq's connection

namespace erp::db {

struct ConnectionSettings {
    Engine engine = Engine::SQLite;
    QString host;      // PostgreSQL: host name, address or socket folder
    int port = 0;      // PostgreSQL: 0 = the default port
    QString database;  // SQLite: the file's path; PostgreSQL: the database name
    QString user;
    QString password;
    bool integratedLogin = false;  // PostgreSQL: libpq's own login (the OS user)
    int busyTimeoutMs = 5000;      // SQLite: how long a write waits for the lock
    // PostgreSQL: how long a commit whose reply was lost waits for the server
    // to answer whether it committed.
    int commitCheckMs = 15000;
    // PostgreSQL: how long a statement waits for a lock another session holds
    // before it fails busy; the unit of work is then run again (transact), so
    // that the wait is shown and the screen painted between attempts.
    int lockTimeoutMs = 1000;
    // PostgreSQL: a session that stays inside a transaction without sending a
    // statement this long is ended by the server and its locks released (a
    // workstation lost in the middle of a save). The server also ends a
    // session whose workstation stops answering on the network (keepalives,
    // the time its sent data may go unacknowledged) after about 30 seconds,
    // and the workstation gives up on a server that stopped answering after
    // 10 to 20 seconds.
    int idleInTransactionMs = 60000;
    // How long a unit of work goes on running again while other users hold
    // what it needs (busy attempts), before it fails busy.
    int busyWaitMs = 20000;
};

// The kind of a failure as the engine reports it: SQLite's result code or
// PostgreSQL's SQLSTATE (`code`), and, where SQLite has no code of its own
// (a table or column the database lacks), the start of its message.
DbError::Kind FailureKind(Engine engine, const QString& code, const QString& engineText);

// One connection to one database on one of the two engines.
//
// Every value reaches SQL as a bound parameter: QDate and QDateTime are bound
// as ISO text ("yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss"), booleans as 0/1.
// Transactions are explicit; Begin inside a transaction is an error. Failures
// raise DbError with the engine's message.
//
// A PostgreSQL connection the server cut off (a restart, a network failure)
// is known by the driver's status and SQLSTATE, not by the message: the
// failing statement raises DbError(Connection), and the next statement
// outside a transaction opens the connection again (raising Connection or
// LoginRefused while the server does not answer). A read, or the BEGIN of a
// transaction, that finds the connection lost (the first statement after a
// server restart) is sent once more on the connection opened again; a write
// outside a transaction is not, since the server may have done it. A
// transaction the loss cut off fails whole: its remaining statements are
// refused until the rollback, so nothing of it is ever written outside it.
// When the COMMIT's round trip fails in any way but the server's own refusal
// (the connection lost, reset or closed, an error with no code of the
// server's, no answer within commitCheckMs), the server is asked on a new
// connection whether the transaction was committed: commit() returns when it
// was, raises Connection when it was not, and CommitUnknown when the server
// gave no answer in time. The COMMIT's answer is awaited where the wait can
// be seen, like the other waits below.
//
// Waits for the server or for other users go through db::Waiting
// (platform/db/Waits.h): opening a lost connection again, the answer to
// COMMIT and asking after a lost one, the lock taken in turn, the pause
// before a busy unit of work runs again and SQLite's wait for a locked file;
// none of them blocks the thread for long without telling the watcher, and
// while one of them lets the screen be painted no other statement runs on
// the connection (it is refused). A PostgreSQL statement waits for a lock at most lockTimeoutMs,
// but for the lock taken in turn (lockInTurn).
class Connection {
  public:
    static std::unique_ptr<Connection> open(const ConnectionSettings& settings);
    ~Connection();

    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    Engine engine() const { return dialect_.engine(); }
    const Dialect& dialect() const { return dialect_; }
    const ConnectionSettings& settings() const { return settings_; }
    QSqlDatabase database() const;
    // The driver connection of the current session (a new one after a lost
    // connection was opened again).
    const QString& connectionName() const { return name_; }

    // Transactions. On SQLite a write transaction begins IMMEDIATE.
    void begin();
    // A lost reply to COMMIT is looked into as above.
    void commit();
    void rollback();  // never throws; does nothing outside a transaction
    bool inTransaction() const { return inTransaction_; }
    // The open transaction's number, unique among all connections of the
    // process (0 outside a transaction): what a caller kept from one
    // transaction is not taken for another's.
    quint64 transactionId() const { return inTransaction_ ? transactionId_ : 0; }
    // True the first time `mark` is asked for in the open transaction, false
    // after that until it ends (for a lock taken once per transaction).
    bool firstInTransaction(const QString& mark);
    // Takes the lock named `key` until the open transaction ends, waiting for
    // it in the server's queue as long as others hold it: without the lock
    // time-out, since a waiter that gave up and asked again would go to the
    // back of the queue, behind those who came after it. The wait is told
    // through db::Waiting and keeps the screen painted. A holder the server
    // loses still lets go (the idle and keepalive settings end its session).
    // PostgreSQL only: on SQLite the write transaction, begun IMMEDIATE,
    // holds the whole database already.
    void lockInTurn(const QString& key);

    // Runs a statement; returns the number of rows it changed. A double among
    // the values that is not a finite number or lies beyond the figure limit
    // (FigureLimits.h) is refused (DbError OutOfRange) before the statement
    // runs, as by insertReturningId.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs a SELECT and returns the executed query. Other statements may run
    // on the connection while its rows are read.
    QSqlQuery select(const QString& sql, const QVariantList& params = {});
    // First column of the first row, or a null QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& params = {});
    // Every row of a SELECT (its values in column order), read on a statement
    // prepared once and kept like scalar's, and finished before it returns.
    QList<QVariantList> rows(const QString& sql, const QVariantList& params);
    // Runs a SELECT with parameters on a statement prepared once and kept like
    // scalar's, and returns it executed (a handle on the kept statement, valid
    // however many statements are kept meanwhile): the caller walks its rows
    // at once, running no other statement of the same text meanwhile, and
    // finishes it.
    std::shared_ptr<QSqlQuery> selectKept(const QString& sql, const QVariantList& params) {
        return keptRead(sql, params);
    }
    // Forgets the statements and the table columns kept on this connection
    // (after the schema changed: PostgreSQL refuses a kept plan whose result
    // columns changed). Schema changes sent through execute() forget the
    // columns by themselves.
    void forgetStatements();
    // Runs an INSERT into a table whose identity column is `idColumn` and
    // returns the new identity value.
    qint64 insertReturningId(const QString& sql, const QVariantList& params,
                             const QString& idColumn);

    bool tableExists(const QString& table) const;
    // A table's columns as the engine reports them, kept after the first
    // call until this connection changes the schema or forgets its statements.
    QStringList columnNames(const QString& table) const;

    // Runs `work` as one unit of work inside a transaction and commits it.
    // Any exception rolls back. A busy, deadlocked or serialisation-failed
    // attempt is rerun whole, at most `maxAttempts` times, and a busy one
    // (other users hold what it needs) also as long as the wait lasted less
    // than busyWaitMs; then the last error is raised. The reruns wait for
    // other users through db::Waiting. `work` must be safe to rerun: it may
    // only change the database, or start each attempt from the same inputs.
    template <typename F>
    auto transact(F&& work, int maxAttempts = 6) -> std::invoke_result_t<F&> {
        std::optional<Waiting> waiting;  // from the first failed attempt on
        for (int attempt = 1;; ++attempt) {
            // A failed begin owns no transaction: above all not the caller's
            // own, when the unit of work was started inside one.
            try {
                begin();
            } catch (DbError& e) {
                if (!runAgain(e, attempt, maxAttempts, waiting)) {
                    e.setAttempts(attempt);
                    throw;
                }
                continue;
            }
            try {
                if constexpr (std::is_void_v<std::invoke_result_t<F&>>) {
                    work();
                    commit();
                    return;
                } else {
                    auto result = work();
                    commit();
                    return result;
                }
            } catch (DbError& e) {
                rollback();
                if (!runAgain(e, attempt, maxAttempts, waiting)) {
                    e.setAttempts(attempt);
                    throw;
                }
            } catch (...) {
                rollback();
                throw;
            }
        }
    }

    // Binds one value the way every statement of the layer does.
    static QVariant toSqlValue(const QVariant& value);

    // Binds `params` to a statement prepared on this connection and runs it,
    // counted like every statement of the layer; raises DbError on failure.
    void runPrepared(QSqlQuery& query, const QString& sql, const QVariantList& params);
    // How many statements this connection has sent to the engine (reads and
    // writes, transaction control included), for tests and benchmarks.
    quint64 statementsSent() const { return statementsSent_; }

    // Turns a failed Qt query into a DbError.
    [[noreturn]] void raise(const QSqlQuery& query, const QString& sql) const;

    // Where a COMMIT stands when a test hook runs.
    enum class CommitStage { BeforeCommit, AfterCommit };
    // For tests: called just before COMMIT is sent and just after the engine
    // answered it. A hook that raises DbError(Connection) there stands for the
    // connection dropping at that moment; after the commit, any DbError without
    // an engine's code stands for its reply lost.
    void setCommitHook(std::function<void(CommitStage)> hook) { commitHook_ = std::move(hook); }

    // True after the server cut the connection off, until it is opened again.
    bool lost() const { return lost_; }
    // Which session of the server the connection is on: it changes when a
    // lost connection is opened again, and statements prepared by the caller
    // on an earlier session are to be prepared anew.
    quint64 session() const { return session_; }

  private:
    Connection(const ConnectionSettings& settings, QString name);
    // What every session of the connection sets first.
    void setUpSession();
    // Opens a lost connection again before a statement (outside a transaction),
    // waiting for the server at most `waitMs` (-1: the reconnect wait).
    void reviveIfLost(int waitMs = -1);
    // PostgreSQL: waits, through `waiting`, until the server accepts a new
    // session (at most `timeoutMs`); raises Connection when it did not answer.
    void awaitServer(Waiting& waiting, int timeoutMs) const;
    QSqlQuery& prepared(const QString& sql);
    std::shared_ptr<QSqlQuery> keptRead(const QString& sql, const QVariantList& params);
    std::shared_ptr<QSqlQuery> keptReadOnce(const QString& sql, const QVariantList& params);
    QList<QVariantList> rowsOnce(const QString& sql, const QVariantList& params);
    // Runs `statement` (a read, or BEGIN: nothing the server may have done
    // when its reply is lost) and, when it failed because it found a live
    // session lost, once more on the connection opened again.
    template <typename F>
    decltype(auto) againIfFoundLost(F&& statement) {
        if (lost_ || inTransaction_) return statement();
        const quint64 started = session_;
        try {
            return statement();
        } catch (const DbError& e) {
            if (e.kind() != DbError::Kind::Connection || !lost_ || inTransaction_ ||
                session_ != started)
                throw;
            LogFailure(e);
        }
        return statement();
    }
    // After the connection went during COMMIT: whether the transaction
    // `xid` (PostgreSQL; null when it wrote nothing) was committed. The
    // server is waited for through `waiting` (begun here when it was not),
    // until commitCheckMs have passed since it began.
    bool committedDespiteLoss(const QVariant& xid, std::optional<Waiting>& waiting);
    // PostgreSQL: the driver's connection handle (null when there is none).
    ::pg_conn* pgHandle() const;
    // PostgreSQL: the driver's handle says the connection is gone.
    bool pgConnectionBad() const;
    // PostgreSQL: sends `sql` on the driver's handle and awaits its answer,
    // quietly for a moment and then through `waiting` (begun as `what`), its
    // pauses refusing other statements as every wait of the connection does.
    // A silent server is given up after `giveUpMs` (< 0: never): the
    // connection is then shut and lost. Returns the first error's SQLSTATE
    // and message (empty: it went through); a connection lost meanwhile sets
    // lost() and is told by an empty code with `lost` set.
    struct Answer {
        QString code, message;
        bool lost = false;
    };
    Answer roundTrip(const QByteArray& sql, WaitFor what, std::optional<Waiting>& waiting,
                     int giveUpMs);
    // The failure of `sql` as the engine told it (`code`, `engineText`): a
    // connection the server cut off, known by the driver's status whatever
    // the words, raises Connection (told as an ended idle transaction when
    // the transaction had sent nothing for the server's idle time-out).
    [[noreturn]] void fail(const QString& code, const QString& engineText, QString message,
                           const QString& sql) const;
    void run(QSqlQuery& query, const QString& sql, const QVariantList& params);
    // After attempt `attempt` of a unit of work failed with `e`: whether to
    // run it again, after a pause that waits for the other users.
    bool runAgain(const DbError& e, int attempt, int maxAttempts, std::optional<Waiting>& waiting);
    // SQLite's busy handler: waits for the file through db::Waiting.
    static int sqliteBusy(void* self, int count);
    // Ends the wait of SQLite's busy handler once its statement has run.
    void statementRan() {
        busyWait_.reset();
        lastDone_.start();
    }
    // Counts a statement about to be sent and how long the connection was
    // silent before it (since the statement before it ended).
    void sending();
    // Every pause of the connection's own waits goes through pauseIn: while
    // it lasts, no statement runs on the connection (refuseWhilePaused).
    void pauseIn(Waiting& waiting, int ms) const;
    void refuseWhilePaused(const QString& sql) const;
    void checkFigures(const QString& sql, const QVariantList& params) const;
    // The name the engine keeps for `table` (letter case as stored), or empty
    // when there is no such table or view.
    QString storedTableName(const QString& table) const;

    ConnectionSettings settings_;
    Dialect dialect_;
    QString baseName_;   // the first session's connection name
    QString name_;       // the current session's
    QStringList ended_;  // sessions the server ended, kept until this connection goes
    bool inTransaction_ = false;
    // PostgreSQL: a statement of the open transaction failed, which aborts the
    // whole transaction there; its COMMIT would quietly roll back.
    mutable bool failedInTransaction_ = false;
    mutable bool lost_ = false;  // the server cut the connection off
    mutable int pausing_ = 0;    // inside a pause of one of its waits
    quint64 session_ = 1;
    QHash<QString, QSqlQuery> statements_;  // prepared non-SELECT statements
    // Prepared reads; a reader holds its own share while it walks the rows.
    QHash<QString, std::shared_ptr<QSqlQuery>> scalars_;
    mutable QHash<QString, QStringList> columnsOf_;  // by lower-case table name
    quint64 statementsSent_ = 0;
    QElapsedTimer lastDone_;  // since the last statement ended
    qint64 idleBefore_ = 0;   // the silence before the statement sent last
    quint64 transactionId_ = 0;
    QStringList transactionMarks_;
    std::function<void(CommitStage)> commitHook_;
    std::optional<Waiting> busyWait_;  // SQLite: the file is locked by another connection
    QElapsedTimer busySince_;
};

}  // namespace erp::db
