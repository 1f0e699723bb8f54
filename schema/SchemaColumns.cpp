/*
 * Derives two things from the declared schema: what kind of value a result column holds, and the
 * SELECT text of a list. columnInfo searches the schema on each call and keeps nothing, while the
 * resolver handed to SqlQuery puts a cache shared by all callers in front of it. listSelect reads
 * the account-set schema directly, past that cache.
 */
#include "schema/SchemaColumns.h"

#include <QHash>
#include <QMutex>

#include "schema/Schema.h"

namespace erp::schema {

namespace {

// Only Text passes on its declared size; the other reported kinds give 0. A kind under default
// gives nullopt, which columnInfo also counts as a disagreement between tables.
std::optional<db::SqlQuery::ColumnInfo> schemaColumnKind(const Column& c) {
    switch (c.type) {
        case ColType::Date:
            return db::SqlQuery::ColumnInfo{db::FieldType::Date, 0};
        case ColType::DateTime:
            return db::SqlQuery::ColumnInfo{db::FieldType::DateTime, 0};
        case ColType::Bool:
            return db::SqlQuery::ColumnInfo{db::FieldType::Boolean, 0};
        case ColType::Memo:
            return db::SqlQuery::ColumnInfo{db::FieldType::Memo, 0};
        case ColType::Text:
            return db::SqlQuery::ColumnInfo{db::FieldType::String, c.size};
        default:
            return std::nullopt;
    }
}

}  // namespace

std::optional<db::SqlQuery::ColumnInfo> columnInfo(const Schema& schema, const QString& table,
                                                   const QString& column) {
    // An unknown table name, or a table without the column, is no failure: the search goes on by
    // column name alone.
    if (!table.isEmpty()) {
        if (const Table* t = schema.findTable(table)) {
            if (const Column* c = t->column(column)) return schemaColumnKind(*c);
        }
    }
    std::optional<db::SqlQuery::ColumnInfo> found;
    bool first = true;
    for (const Table& t : schema.tables()) {
        const Column* c = t.column(column);
        if (!c) continue;
        const auto kind = schemaColumnKind(*c);
        if (first) {
            found = kind;
            first = false;
            continue;
        }
        if (!kind || !found || kind->type != found->type) return std::nullopt;  // tables disagree
        // Sizes 30 and 20 give 0, and a later 30 differs from 0 and leaves it there.
        if (kind->size != found->size) found->size = 0;
    }
    return found;
}

void installColumnResolver() {
    // Asked for every column of every open: each answer is looked up once
    // (the account set's schema does not change while the program runs).
    db::SqlQuery::setColumnResolver([](const QString& table, const QString& column) {
        static QMutex lock;
        static QHash<QString, std::optional<db::SqlQuery::ColumnInfo>> known;
        const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
        // Held through the lookup and the copying of the result, since an insert by another thread
        // could move the entry. A nullopt answer is cached too.
        const QMutexLocker locked(&lock);
        auto it = known.constFind(key);
        if (it == known.constEnd())
            it = known.insert(key, columnInfo(Schema::accountSet(), table, column));
        return it.value();
    });
}

QString listSelect(const db::Dialect& dialect, const QString& table) {
    QStringList columns;
    bool bytes = false;
    if (const Table* t = Schema::accountSet().findTable(table))
        for (const Column& c : t->columns) {
            if (c.type == ColType::Blob)
                bytes = true;
            else
                columns << dialect.identifier(c.name);
        }
    return QStringLiteral("SELECT %1 FROM %2")
        .arg(bytes ? columns.join(QStringLiteral(", ")) : QStringLiteral("*"),
             dialect.identifier(table));
}

}  // namespace erp::schema
