#include "schema/SchemaColumns.h"

#include "schema/Schema.h"

namespace erp::schema {

namespace {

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
        if (kind->size != found->size) found->size = 0;
    }
    return found;
}

void installColumnResolver() {
    db::SqlQuery::setColumnResolver([](const QString& table, const QString& column) {
        return columnInfo(Schema::accountSet(), table, column);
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
