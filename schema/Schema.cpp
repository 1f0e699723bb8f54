#include "schema/Schema.h"

#include <QSet>
#include <map>
#include <memory>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/RowInserter.h"

namespace erp::schema {

using db::Connection;
using db::DbError;
using db::Dialect;

const Column* Table::column(const QString& n) const {
    for (const Column& c : columns)
        if (c.name.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

namespace {
Column makeColumn(const QString& name, ColType type, int size, int scale, bool notNull,
                  const QString& def) {
    Column c;
    c.name = name;
    c.type = type;
    c.size = size;
    c.scale = scale;
    c.notNull = notNull;
    c.defaultValue = def;
    return c;
}
}  // namespace

Table& Table::identity(const QString& n) {
    Column c = makeColumn(n, ColType::Integer, 0, 0, true, {});
    c.identity = true;
    columns << c;
    return *this;
}
Table& Table::integer(const QString& n, bool nn, const QString& def) {
    columns << makeColumn(n, ColType::Integer, 0, 0, nn, def);
    return *this;
}
Table& Table::bigint(const QString& n, bool nn, const QString& def) {
    columns << makeColumn(n, ColType::BigInt, 0, 0, nn, def);
    return *this;
}
Table& Table::real(const QString& n, bool nn, const QString& def) {
    columns << makeColumn(n, ColType::Float, 0, 0, nn, def);
    return *this;
}
Table& Table::numeric(const QString& n, int precision, int scale, const QString& def) {
    columns << makeColumn(n, ColType::Numeric, precision, scale, false, def);
    return *this;
}
Table& Table::text(const QString& n, int size, bool nn, const QString& def) {
    columns << makeColumn(n, ColType::Text, size, 0, nn, def);
    return *this;
}
Table& Table::codePageText(const QString& n, int bytes) {
    Column c = makeColumn(n, ColType::Text, bytes, 0, false, {});
    c.codePageBytes = true;
    columns << c;
    return *this;
}
Table& Table::memo(const QString& n) {
    columns << makeColumn(n, ColType::Memo, 0, 0, false, {});
    return *this;
}
Table& Table::date(const QString& n, bool nn) {
    columns << makeColumn(n, ColType::Date, 10, 0, nn, {});
    return *this;
}
Table& Table::dateTime(const QString& n, bool nn) {
    columns << makeColumn(n, ColType::DateTime, 19, 0, nn, {});
    return *this;
}
Table& Table::boolean(const QString& n, const QString& def) {
    columns << makeColumn(n, ColType::Bool, 0, 0, false, def);
    return *this;
}
Table& Table::blob(const QString& n) {
    columns << makeColumn(n, ColType::Blob, 0, 0, false, {});
    return *this;
}
Table& Table::key(const QStringList& cols) {
    primaryKey = cols;
    return *this;
}
Table& Table::index(const QStringList& cols, const QString& indexName, const QString& where) {
    indexes << Index{indexName.isEmpty()
                         ? QStringLiteral("ix_%1_%2").arg(name, cols.join(QLatin1Char('_')))
                         : indexName,
                     cols, false, where};
    return *this;
}
Table& Table::unique(const QStringList& cols, const QString& where, const QString& indexName) {
    indexes << Index{indexName.isEmpty()
                         ? QStringLiteral("ux_%1_%2").arg(name, cols.join(QLatin1Char('_')))
                         : indexName,
                     cols, true, where};
    return *this;
}

Table& Table::seedKeyed(const QStringList& cols) {
    seedKey = cols;
    return *this;
}

Table& Table::orderedByKey() {
    keyOrdered = true;
    return *this;
}

Table& Schema::table(const QString& name) {
    for (Table& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return t;
    Table t;
    t.name = name;
    tables_ << t;
    return tables_.last();
}

void Schema::view(const QString& name, const QString& sql) {
    views_ << View{name, sql, {}};
}

void Schema::view(const QString& name, std::function<QString(const db::Dialect&)> render) {
    views_ << View{name, QString(), std::move(render)};
}

void Schema::keep(KeptTable kept) {
    kept_ << std::move(kept);
}

void Schema::retireIndex(const QString& name) {
    retiredIndexes_ << name;
}

void Schema::renameModule(const QString& from, const QString& to) {
    renamedModules_ << qMakePair(from, to);
}

SeedRows& Schema::seed(const QString& table, const QStringList& columns) {
    seeds_.push_back(SeedRows{table, columns, {}});
    return seeds_.back();
}

const Table* Schema::findTable(const QString& name) const {
    for (const Table& t : tables_)
        if (t.name.compare(name, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

QString Schema::columnType(const Dialect& d, const Column& c) {
    if (c.identity) return d.identityColumn();
    const bool pg = d.isPostgres();
    switch (c.type) {
        case ColType::Integer:
            return QStringLiteral("INTEGER");
        case ColType::BigInt:
            return pg ? QStringLiteral("BIGINT") : QStringLiteral("INTEGER");
        case ColType::Float:
            return pg ? QStringLiteral("DOUBLE PRECISION") : QStringLiteral("REAL");
        case ColType::Numeric:
            return QStringLiteral("NUMERIC(%1,%2)").arg(c.size).arg(c.scale);
        case ColType::Text:
            return QStringLiteral("VARCHAR(%1)").arg(c.size > 0 ? c.size : 255);
        case ColType::Memo:
            return QStringLiteral("TEXT");
        case ColType::Date:
            return QStringLiteral("VARCHAR(10)");
        case ColType::DateTime:
            return QStringLiteral("VARCHAR(19)");
        case ColType::Bool:
            return QStringLiteral("SMALLINT");
        case ColType::Blob:
            return pg ? QStringLiteral("BYTEA") : QStringLiteral("BLOB");
    }
    return QStringLiteral("TEXT");
}

// PostgreSQL refuses a text longer than its column; SQLite would store it
// whole. The check makes the embedded engine refuse it as well, so that what
// one workstation saves the shared server would also take.
static QString schemaLengthCheck(const Dialect& d, const Column& c) {
    if (d.isPostgres() || c.identity || c.type != ColType::Text) return {};
    return QStringLiteral(" CHECK (LENGTH(%1) <= %2)")
        .arg(d.identifier(c.name))
        .arg(c.size > 0 ? c.size : 255);
}

QStringList Schema::tableStatements(const Dialect& d, const Table& t) const {
    QStringList defs;
    bool hasIdentity = false;
    for (const Column& c : t.columns) {
        QString def = d.identifier(c.name) + QLatin1Char(' ') + columnType(d, c);
        hasIdentity = hasIdentity || c.identity;
        if (!c.identity) {
            if (c.notNull) def += QStringLiteral(" NOT NULL");
            if (!c.defaultValue.isEmpty()) def += QStringLiteral(" DEFAULT ") + c.defaultValue;
            def += schemaLengthCheck(d, c);
        }
        defs << def;
    }
    if (!t.primaryKey.isEmpty()) {
        QStringList keys;
        for (const QString& k : t.primaryKey) keys << d.identifier(k);
        // With an identity column the declared key becomes a unique constraint.
        defs << (hasIdentity ? QStringLiteral("UNIQUE (%1)") : QStringLiteral("PRIMARY KEY (%1)"))
                    .arg(keys.join(QStringLiteral(", ")));
    }
    const bool withoutRowId =
        t.keyOrdered && d.isSQLite() && !hasIdentity && !t.primaryKey.isEmpty();
    return {QStringLiteral("CREATE TABLE %1 (\n  %2\n)%3")
                .arg(d.identifier(t.name), defs.join(QStringLiteral(",\n  ")),
                     withoutRowId ? QStringLiteral(" WITHOUT ROWID") : QString())};
}

bool IndexCoveredByAnother(const Table& t, const Index& ix) {
    if (ix.unique) return false;
    // A partial index and a whole one hold different rows: neither serves
    // the other's readers.
    const auto leads = [&](const Index& other) {
        if (other.where != ix.where) return false;
        if (other.columns.size() < ix.columns.size()) return false;
        for (int i = 0; i < ix.columns.size(); ++i)
            if (other.columns.at(i).compare(ix.columns.at(i), Qt::CaseInsensitive) != 0)
                return false;
        return true;
    };
    bool before = true;  // `other` comes before `ix` in the table's list
    for (const Index& other : t.indexes) {
        if (&other == &ix) {
            before = false;
            continue;
        }
        if (!leads(other)) continue;
        // A longer index covers it; an equal one only when it is kept itself:
        // a unique one, or a plain one listed first.
        if (other.columns.size() > ix.columns.size() || other.unique || before) return true;
    }
    return false;
}

namespace {
QString createIndexSql(const Dialect& d, const Table& t, const Index& ix, bool ifNotExists) {
    QStringList cols;
    for (const QString& c : ix.columns) cols << d.identifier(c);
    QString sql =
        QStringLiteral("CREATE %1INDEX %2%3 ON %4 (%5)")
            .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(),
                 ifNotExists ? QStringLiteral("IF NOT EXISTS ") : QString(), d.identifier(ix.name),
                 d.identifier(t.name), cols.join(QStringLiteral(", ")));
    if (!ix.where.isEmpty()) sql += QStringLiteral(" WHERE ") + ix.where;
    return sql;
}
}  // namespace

QStringList Schema::indexStatements(const Dialect& d, const Table& t) const {
    QStringList out;
    for (const Index& ix : t.indexes)
        if (!IndexCoveredByAnother(t, ix)) out << createIndexSql(d, t, ix, false);
    return out;
}

QStringList Schema::createStatements(const Dialect& d) const {
    QStringList out;
    for (const Table& t : tables_) out << tableStatements(d, t);
    for (const Table& t : tables_) out << indexStatements(d, t);
    for (const View& v : views_)
        out << QStringLiteral("CREATE VIEW %1 AS %2").arg(d.identifier(v.name), v.sqlFor(d));
    for (const KeptTable& k : kept_) out << k.create(d);
    return out;
}

namespace {
// Seeds come a few rows at a time (a subsystem's module, then its rights row,
// then its layouts), so each table keeps one batch open for as long as its
// seeds name the same columns: the rows of a table go in the order given,
// in a handful of statements.
void writeSeeds(Connection& conn, const std::deque<SeedRows>& seeds) {
    struct Open {
        const SeedRows* columnsOf;
        std::unique_ptr<db::RowInserter> insert;
    };
    std::map<QString, Open> open;
    for (const SeedRows& s : seeds) {
        if (s.rows.isEmpty()) continue;
        Open& o = open[s.table.toLower()];
        if (!o.insert || o.columnsOf->columns != s.columns) {
            if (o.insert) o.insert->flush();
            o.insert = std::make_unique<db::RowInserter>(conn, s.table, s.columns);
            o.columnsOf = &s;
        }
        for (const QVariantList& row : s.rows) o.insert->add(row);
    }
    for (auto& [table, o] : open) o.insert->flush();
}

// The columns that tell one seed row of `t` from another: its primary key,
// else its first unique index, else its seed key, as far as the seed names
// every one of them; empty when no such key exists.
QStringList seedKey(const Table& t, const QStringList& seedColumns) {
    QSet<QString> named;
    for (const QString& c : seedColumns) named.insert(c.toLower());
    const auto allNamed = [&](const QStringList& cols) {
        if (cols.isEmpty()) return false;
        for (const QString& c : cols)
            if (!named.contains(c.toLower())) return false;
        return true;
    };
    if (allNamed(t.primaryKey)) return t.primaryKey;
    for (const Index& ix : t.indexes)
        if (ix.unique && allNamed(ix.columns)) return ix.columns;
    if (allNamed(t.seedKey)) return t.seedKey;
    return {};
}

// Writes the seed rows an older account set lacks (the modules, layouts and
// report classes of subsystems added since it was made). A row counts as
// present when a row with its key exists; rows the firm has changed are kept
// as they are. Returns the rows written.
int writeMissingSeeds(Connection& conn, const Schema& schema) {
    const Dialect& d = conn.dialect();
    int written = 0;
    for (const SeedRows& s : schema.seeds()) {
        const Table* t = schema.findTable(s.table);
        if (!t) continue;
        const QStringList key = seedKey(*t, s.columns);
        if (key.isEmpty()) continue;
        QList<int> keyAt;
        QStringList where;
        for (const QString& k : key) {
            for (int i = 0; i < s.columns.size(); ++i)
                if (s.columns[i].compare(k, Qt::CaseInsensitive) == 0) keyAt << i;
            where << d.identifier(k) + QStringLiteral(" = ?");
        }
        const QString exists = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2")
                                   .arg(d.identifier(s.table), where.join(QStringLiteral(" AND ")));
        QStringList cols, marks;
        for (const QString& c : s.columns) {
            cols << d.identifier(c);
            marks << QStringLiteral("?");
        }
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                   .arg(d.identifier(s.table), cols.join(QStringLiteral(", ")),
                                        marks.join(QStringLiteral(", ")));
        for (const QVariantList& row : s.rows) {
            QVariantList keyValues;
            bool nullKey = false;
            for (int i : keyAt) {
                nullKey = nullKey || row.value(i).isNull();
                keyValues << row.value(i);
            }
            if (nullKey || conn.scalar(exists, keyValues).toLongLong() > 0) continue;
            conn.execute(insert, row);
            ++written;
        }
    }
    return written;
}

// The firm's own users of an older set get what a user added now gets, for
// what the set lacked: the template user's rights row of a module they have
// none of, and the administrator's layout of a grid they have no layout of.
// Rows a user has are kept as they are.
void giveUsersMissingRows(Connection& conn, const Schema& schema) {
    const QString templateUser = QStringLiteral("000000"), admin = QStringLiteral("Admin");
    for (const QString& t : {QStringLiteral("SystemUser"), QStringLiteral("UserModule"),
                             QStringLiteral("TableStructure")})
        if (!schema.findTable(t) || !conn.tableExists(t)) return;
    const Dialect& d = conn.dialect();
    auto copied = [&](const QString& table) {
        QStringList cols;
        for (const Column& c : schema.findTable(table)->columns)
            if (!c.identity && c.name.compare(QStringLiteral("UseCode"), Qt::CaseInsensitive))
                cols << d.identifier(c.name);
        return cols;
    };
    auto copy = [&](const QString& table, const QString& from, const QString& keyColumn) {
        const QStringList cols = copied(table);
        QStringList fromCols;
        for (const QString& c : cols) fromCols << QStringLiteral("f.") + c;
        const QString key = d.identifier(keyColumn);
        conn.execute(QStringLiteral("INSERT INTO %1 (UseCode, %2) SELECT u.UseCode, %3 FROM "
                                    "SystemUser u JOIN %1 f ON f.UseCode = ? WHERE u.UseCode "
                                    "NOT IN (?, ?) AND NOT EXISTS (SELECT 1 FROM %1 m WHERE "
                                    "m.UseCode = u.UseCode AND m.%4 = f.%4)")
                         .arg(d.identifier(table), cols.join(QStringLiteral(", ")),
                              fromCols.join(QStringLiteral(", ")), key),
                     {from, templateUser, admin});
    };
    copy(QStringLiteral("UserModule"), templateUser, QStringLiteral("ModuleId"));
    copy(QStringLiteral("TableStructure"), admin, QStringLiteral("TableCode"));
}

// The group and subgroup of each module's rights rows, every user's, as the
// template user's seed row gives them: the rights editor lists a module under
// the tree node of that name, and a row of a group the tree does not have
// could never be given or taken.
void regroupUserModules(Connection& conn, const Schema& schema) {
    if (!conn.tableExists(QStringLiteral("UserModule"))) return;
    for (const SeedRows& seed : schema.seeds()) {
        if (seed.table != QLatin1String("UserModule")) continue;
        const qsizetype module = seed.columns.indexOf(QStringLiteral("ModuleId"));
        const qsizetype mst = seed.columns.indexOf(QStringLiteral("Sortmst"));
        const qsizetype dlt = seed.columns.indexOf(QStringLiteral("Sortdlt"));
        if (module < 0 || mst < 0 || dlt < 0) continue;
        for (const QVariantList& row : seed.rows) {
            const QString group = row.value(mst).toString(), sub = row.value(dlt).toString();
            conn.execute(
                QStringLiteral("UPDATE UserModule SET Sortmst = ?, Sortdlt = ? WHERE "
                               "ModuleId = ? AND (COALESCE(Sortmst, '') <> COALESCE(?, '') "
                               "OR COALESCE(Sortdlt, '') <> COALESCE(?, ''))"),
                {group, sub, row.value(module), group, sub});
        }
    }
}

// A module whose id changed keeps what the set holds under the old id: each
// user's rights row, its registration and its tables move to the new id (a
// right denied under the old id stays denied). Ids are matched without regard
// to case, as the rights are; a row the new id already has is kept and the
// old one left. The operation log keeps the id it was written with.
void carryRenamedModules(Connection& conn, const Schema& schema) {
    static const char* const holders[][3] = {{"UserModule", "ModuleId", "UseCode"},
                                             {"SystemModule", "ModuleCode", nullptr},
                                             {"ModuleTable", "ModuleCode", "TableCode"}};
    const Dialect& d = conn.dialect();
    for (const auto& [from, to] : schema.renamedModules()) {
        for (const auto& [tableName, columnName, scopeName] : holders) {
            const QString table = QString::fromLatin1(tableName);
            if (!conn.tableExists(table)) continue;
            const QString column = d.identifier(QString::fromLatin1(columnName));
            QString sameScope;
            if (scopeName)
                sameScope =
                    QStringLiteral(" AND n.%1 = %2.%1")
                        .arg(d.identifier(QString::fromLatin1(scopeName)), d.identifier(table));
            conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE LOWER(%2) = LOWER(?) AND NOT "
                                        "EXISTS (SELECT 1 FROM %1 n WHERE LOWER(n.%2) = "
                                        "LOWER(?)%3)")
                             .arg(d.identifier(table), column, sameScope),
                         {to, from, to});
        }
    }
}

// A red copy's lines carry the reversing sign in their cost and
// tax-inclusive amount, as in their quantity and amount; copies written
// before they did kept their source's signs there, so that every sum of the
// lines (gross profit, rankings, summaries, month closing) counted the cost
// of a reversed document twice. Each such amount of a copy line that has the
// sign of its source line (same document reversed, same line number) turns;
// a second run finds nothing to turn. The goods documents the browser
// reverses, master with lines.
void signRedCopyLines(Connection& conn) {
    static const char* const kinds[][2] = {
        {"GoodsOutOrder", "DetailOutOrder"}, {"GoodsOut", "DetailGsO"},
        {"GoodsInOrder", "DetailInOrder"},   {"GoodsIn", "DetailGsIn"},
        {"GoodsOutT", "DetailGsOutT"},       {"GoodsInT", "DetailGsInT"},
        {"GoodsMove", "DetailGsM"},          {"GoodsOtherIn", "DetailOtherIn"},
        {"GoodsOtherOut", "DetailOtherOut"}, {"GoodsProdIn", "DetailProdIn"},
        {"GoodsMatOut", "DetailMatOut"},     {"GoodsMatIn", "DetailMatIn"}};
    const Dialect& d = conn.dialect();
    for (const auto& [masterName, detailName] : kinds) {
        const QString master = QString::fromLatin1(masterName);
        const QString detail = QString::fromLatin1(detailName);
        if (!conn.tableExists(master) || !conn.tableExists(detail)) continue;
        const QStringList masterColumns = conn.columnNames(master);
        if (!masterColumns.contains(QStringLiteral("isRed"), Qt::CaseInsensitive) ||
            !masterColumns.contains(QStringLiteral("ChongNo"), Qt::CaseInsensitive))
            continue;
        const QStringList lineColumns = conn.columnNames(detail);
        for (const char* column : {"CostSum", "TaxSums"}) {
            const QString c = QString::fromLatin1(column);
            if (!lineColumns.contains(c, Qt::CaseInsensitive)) continue;
            conn.execute(
                QStringLiteral(
                    "UPDATE %2 SET %3 = 0 - %3 WHERE BillNo IN (SELECT BillNo FROM %1 WHERE "
                    "isRed = 1) AND EXISTS (SELECT 1 FROM %1 r JOIN %2 s ON s.BillNo = "
                    "r.ChongNo WHERE r.BillNo = %2.BillNo AND s.ItemIndex = %2.ItemIndex AND "
                    "s.%3 * %2.%3 > 0)")
                    .arg(d.identifier(master), d.identifier(detail), d.identifier(c)));
        }
    }
}

void writeVersion(Connection& conn) {
    conn.execute(QStringLiteral("DELETE FROM SchemaInfo"));
    conn.execute(QStringLiteral("INSERT INTO SchemaInfo (Version) VALUES (?)"), {Schema::kVersion});
}
}  // namespace

void Schema::create(Connection& conn) const {
    conn.transact([&] {
        for (const QString& sql : createStatements(conn.dialect())) conn.execute(sql);
        if (!findTable(QStringLiteral("SchemaInfo")))
            conn.execute(QStringLiteral("CREATE TABLE SchemaInfo (Version INTEGER NOT NULL)"));
        writeSeeds(conn, seeds_);
        writeVersion(conn);
    });
    conn.forgetStatements();
}

int Schema::upgrade(Connection& conn) const {
    const int result = conn.transact([&] {
        const Dialect& d = conn.dialect();
        // Workstations opening an older set at once upgrade it one after the
        // other; the later ones find the work done (SQLite's write
        // transaction serialises them already).
        if (d.isPostgres())
            conn.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"),
                        {QStringLiteral("schema|upgrade")});
        int added = 0;
        for (const QString& name : retiredIndexes_)
            conn.execute(QStringLiteral("DROP INDEX IF EXISTS %1").arg(d.identifier(name)));
        for (const Table& t : tables_) {
            if (!conn.tableExists(t.name)) {
                for (const QString& sql : tableStatements(d, t)) conn.execute(sql);
                for (const QString& sql : indexStatements(d, t)) conn.execute(sql);
                ++added;
                continue;
            }
            QSet<QString> have;
            for (const QString& c : conn.columnNames(t.name)) have.insert(c.toLower());
            for (const Column& c : t.columns) {
                if (have.contains(c.name.toLower())) continue;
                QString def = columnType(d, c);
                if (!c.defaultValue.isEmpty()) def += QStringLiteral(" DEFAULT ") + c.defaultValue;
                def += schemaLengthCheck(d, c);
                conn.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                                 .arg(d.identifier(t.name), d.identifier(c.name), def));
                ++added;
            }
            for (const Index& ix : t.indexes) {
                if (IndexCoveredByAnother(t, ix)) {
                    conn.execute(
                        QStringLiteral("DROP INDEX IF EXISTS %1").arg(d.identifier(ix.name)));
                    continue;
                }
                conn.execute(createIndexSql(d, t, ix, true));
            }
        }
        for (const View& v : views_) {
            conn.execute(QStringLiteral("DROP VIEW IF EXISTS %1").arg(d.identifier(v.name)));
            conn.execute(
                QStringLiteral("CREATE VIEW %1 AS %2").arg(d.identifier(v.name), v.sqlFor(d)));
        }
        // The kept tables' triggers made anew and their rows rebuilt: what an
        // older set holds is summed once from its source.
        for (const KeptTable& k : kept_) {
            for (const QString& sql : k.drop(d)) conn.execute(sql);
            for (const QString& sql : k.create(d)) conn.execute(sql);
            for (const QString& sql : k.refill) conn.execute(sql);
        }
        carryRenamedModules(conn, *this);
        added += writeMissingSeeds(conn, *this);
        giveUsersMissingRows(conn, *this);
        regroupUserModules(conn, *this);
        signRedCopyLines(conn);
        if (!conn.tableExists(QStringLiteral("SchemaInfo")))
            conn.execute(QStringLiteral("CREATE TABLE SchemaInfo (Version INTEGER NOT NULL)"));
        writeVersion(conn);
        return added;
    });
    // Statements kept before the change may read columns that changed.
    conn.forgetStatements();
    return result;
}

int Schema::storedVersion(Connection& conn) {
    if (!conn.tableExists(QStringLiteral("SchemaInfo"))) return 0;
    return conn.scalar(QStringLiteral("SELECT MAX(Version) FROM SchemaInfo")).toInt();
}

bool Schema::upgradeIfOlder(Connection& conn) const {
    if (storedVersion(conn) >= kVersion) return false;
    upgrade(conn);
    return true;
}

const Schema& Schema::accountSet() {
    static const Schema schema = [] {
        Schema s;
        addSystemTables(s);
        addStockJournalTables(s);
        addMasterTables(s);
        addLookupTables(s);
        addReportTables(s);
        addTradeTables(s);
        addStockTables(s);
        addProductionTables(s);
        addQueryViews(s);
        addAdminTables(s);
        addFundTables(s);
        addFinQueryTables(s);
        addTradeQueryTables(s);
        addStockQueryTables(s);
        addProdQueryTables(s);
        addWagesTables(s);
        addBillQueryTables(s);
        addFixMatTables(s);
        addFinStatTables(s);
        addRowStamps(s);
        return s;
    }();
    return schema;
}

}  // namespace erp::schema
