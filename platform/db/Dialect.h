#pragma once

#include <QString>

namespace erp::db {

enum class Engine { SQLite, PostgreSQL };

QString engineName(Engine engine);                         // "SQLite" / "PostgreSQL"
bool engineFromName(const QString& name, Engine* engine);  // case-insensitive

// The few places where the two engines' SQL differs. Everything else is
// written once, in portable SQL, without quoted identifiers.
class Dialect {
  public:
    explicit Dialect(Engine engine) : engine_(engine) {}

    Engine engine() const { return engine_; }
    bool isSQLite() const { return engine_ == Engine::SQLite; }
    bool isPostgres() const { return engine_ == Engine::PostgreSQL; }

    // True when `name` is a plain identifier: [A-Za-z_][A-Za-z0-9_]*.
    static bool isPlainIdentifier(const QString& name);

    // Checked identifier for names that come from data (metadata tables name
    // tables and columns). Refuses anything but a plain identifier with a
    // DbError(Usage); quotes it so that a reserved word cannot change the
    // statement. On PostgreSQL the name is folded to lower case first, the way
    // the unquoted names of the schema were folded when it was created.
    QString identifier(const QString& name) const;

    // Quoted identifier for a name that a user chose or a file brought (a table the user names,
    // the columns of an imported sheet), Chinese names included: any text without control
    // characters, at most 63 bytes in UTF-8, its double quotes doubled, so that nothing in it
    // can change the statement. Folded to lower case on PostgreSQL as identifier() does.
    // Refuses an empty or unfit name with a DbError(Usage).
    QString quotedIdentifier(const QString& name) const;

    // Column type of an identity primary key, e.g. for CREATE TABLE.
    QString identityColumn() const;

    // " LIMIT n" (both engines understand it).
    QString limit(int rows) const;

    // Suffix that locks the selected rows until the transaction ends:
    // " FOR UPDATE" on PostgreSQL; empty on SQLite, whose write transactions
    // begin IMMEDIATE and so already hold the database's write lock.
    QString forUpdate() const;

    // "INSERT INTO t (cols) VALUES (?, ...) ON CONFLICT (keys) DO UPDATE SET c = excluded.c
    // WHERE t.c IS DISTINCT FROM excluded.c ...": a stored row that already holds the
    // values is not written again (nor counted). Names are checked identifiers.
    // `rows` > 1: one VALUES group per row, in one statement (no two rows may
    // share a key). `alsoOnUpdate`, an assignment of the caller's own (a change
    // stamp's raise), is made only where a stored row is written.
    QString upsert(const QString& table, const QStringList& columns, const QStringList& keyColumns,
                   int rows = 1, const QString& alsoOnUpdate = {}) const;

    // Expressions for today and now as ISO text ("yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss").
    QString currentDateText() const;

    // The ISO date text `dateExpr` plus `daysExpr` whole days (negative: back),
    // as ISO date text; NULL when either is NULL.
    QString addDays(const QString& dateExpr, const QString& daysExpr) const;

    // LIKE with '\' as escape character; pair with escapeLike().
    QString likeEscapeClause() const { return QStringLiteral(" ESCAPE '\\'"); }

    // Escapes %, _ and \ so that typed text matches literally in a LIKE pattern.
    static QString escapeLike(const QString& text);

  private:
    Engine engine_;
};

}  // namespace erp::db
