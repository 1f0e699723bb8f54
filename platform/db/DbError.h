#pragma once

#include <QString>
#include <stdexcept>

namespace erp::db {

// A database failure. It carries the engine's own message so the user and the
// log see what the server said; nothing that failed is reported as success.
class DbError : public std::runtime_error {
  public:
    enum class Kind {
        Other,
        Busy,           // SQLite busy/locked, PostgreSQL lock not available
        Deadlock,       // PostgreSQL 40P01
        Serialization,  // PostgreSQL 40001
        Constraint,     // unique, foreign key, not null, check
        Connection,     // could not reach the server, or lost the connection to it
        Usage,          // misuse of the layer (nested Begin, bad identifier, ...)
        ValueTooLong,   // a text longer than its column holds (PostgreSQL 22001)
        LoginRefused,   // the server answers but refuses the login (user, password, database)
        Storage,        // the database cannot be written: disk full, read-only, I/O failure
        Damaged,        // the account set is damaged or incomplete (corrupt, missing table)
        OutOfRange,     // a figure no column holds (PostgreSQL 22003; db/FigureLimits.h)
        // The connection went while the server was committing, and whether the
        // transaction was committed could not be found out (the server did not
        // come back in time): the work may be stored.
        CommitUnknown,
    };

    DbError(Kind kind, const QString& message, const QString& nativeCode = {},
            const QString& sql = {});

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    const QString& nativeCode() const { return nativeCode_; }
    const QString& sql() const { return sql_; }

    // True for failures that a rerun of the whole unit of work may get past.
    bool retryable() const;

    // What a busy, deadlocked or serialisation-failed statement waited for,
    // in the user's words ("其他用户正在保存同类单据"); empty when unnamed.
    const QString& subject() const { return subject_; }
    void setSubject(const QString& subject) { subject_ = subject; }

    // How many times the unit of work that failed was run (Connection::transact
    // runs a busy one again): the message claims retries only when there were.
    int attempts() const { return attempts_; }
    void setAttempts(int attempts) { attempts_ = attempts; }

    // What the user is told, in Chinese: the engine's own words (often
    // English) are for the log only. A message of this layer written in
    // Chinese is shown as it is.
    QString userText() const;

  private:
    Kind kind_;
    QString message_;
    QString nativeCode_;
    QString sql_;
    QString subject_;
    int attempts_ = 1;
};

// Runs `statement`, which waits for something other users may hold (a lock):
// when it fails busy, deadlocked or unable to serialise, the failure names
// `subject` (DbError::subject) unless a statement inside named it already.
template <typename F>
decltype(auto) WaitingFor(const QString& subject, F&& statement) {
    try {
        return statement();
    } catch (DbError& e) {
        if (e.retryable() && e.subject().isEmpty()) e.setSubject(subject);
        throw;
    }
}

// What the user is told of a failure that ends a command: a DbError's
// userText(), another exception's own message (this system's exceptions speak
// Chinese). The failure as the engine or the library described it goes to the
// log (category "erp.db").
QString UserTextOf(const std::exception& error);

// The code of a Connection failure whose transaction the server ended after
// it sent nothing for the session's idle time-out (PostgreSQL's own SQLSTATE
// for it): its words say so, not that the network failed.
inline QString IdleTransactionEndedCode() {
    return QStringLiteral("25P03");
}

// Writes a failure that nobody is told of to the log, as UserTextOf does.
void LogFailure(const std::exception& error);

// Inside a catch block: writes the failure being handled to the log, whatever
// it is, after `what` (what was being done: "dropping the new database");
// for a clean-up whose failure nobody is told of. Never throws.
void LogCurrentFailure(const char* what) noexcept;

// `failure` ("存盘失败！") and, on a line of its own, the reason the user can
// read: a DbError's userText() or a Chinese message; a foreign exception's
// text is logged only.
QString FailureText(const QString& failure, const std::exception& error);

}  // namespace erp::db
