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
        Connection,     // could not open or lost the connection
        Usage,          // misuse of the layer (nested Begin, bad identifier, ...)
    };

    DbError(Kind kind, const QString& message, const QString& nativeCode = {},
            const QString& sql = {});

    Kind kind() const { return kind_; }
    const QString& message() const { return message_; }
    const QString& nativeCode() const { return nativeCode_; }
    const QString& sql() const { return sql_; }

    // True for failures that a rerun of the whole unit of work may get past.
    bool retryable() const;

private:
    Kind kind_;
    QString message_;
    QString nativeCode_;
    QString sql_;
};

}  // namespace erp::db
