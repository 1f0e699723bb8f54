#include "frame/core/TextLengths.h"

#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "schema/Schema.h"

namespace erp {

namespace {

int textColumnSize(const schema::Table* t, const QString& column) {
    const schema::Column* c = t ? t->column(column) : nullptr;
    return c && c->type == schema::ColType::Text ? c->size : 0;
}

void checkTextLength(db::Connection& conn, const QString& table, int size, const QString& column,
                     const QVariant& value, const FieldCaption& caption) {
    if (size <= 0 || !value.isValid() || value.isNull()) return;
    const int length = db::textLength(value.toString());
    if (length <= size) return;
    throw Refusal(TextTooLongMessage(FieldCaptionOf(conn, table, column, caption), size, length));
}

}  // namespace

QString FieldCaptionOf(db::Connection& conn, const QString& table, const QString& column,
                       const FieldCaption& caption) {
    QString name = caption ? caption(table, column) : QString();
    if (name.isEmpty())
        // The table's own caption first, else the caption another table gives
        // a column of that name.
        name =
            conn.scalar(QStringLiteral("SELECT ColumnsName FROM TableStructure "
                                       "WHERE LOWER(ColumnsCode) = LOWER(?) AND ColumnsName <> '' "
                                       "ORDER BY CASE WHEN LOWER(TableCode) = LOWER(?) THEN 0 "
                                       "ELSE 1 END, AutoId"),
                        {column, table})
                .toString()
                .trimmed();
    return name.isEmpty() ? column : name;
}

int TextColumnSize(const QString& table, const QString& column) {
    return textColumnSize(schema::Schema::accountSet().findTable(table), column);
}

QString TextTooLongMessage(const QString& caption, int size, int length) {
    return QStringLiteral("“%1”最多只能输入 %2 个字,现在是 %3 个字,请删减后再存盘!")
        .arg(caption)
        .arg(size)
        .arg(length);
}

void CheckTextLength(db::Connection& conn, const QString& table, const QString& column,
                     const QVariant& value, const FieldCaption& caption) {
    checkTextLength(conn, table, TextColumnSize(table, column), column, value, caption);
}

void CheckRowTextLengths(db::Connection& conn, const QString& table, const db::DataSet& row,
                         const FieldCaption& caption) {
    const schema::Table* t = schema::Schema::accountSet().findTable(table);
    if (!t) return;
    for (int i = 0; i < row.fieldCount(); ++i) {
        const db::Field& f = row.field(i);
        if (f.fieldKind() != db::FieldKind::Data) continue;
        checkTextLength(conn, table, textColumnSize(t, f.fieldName()), f.fieldName(), f.value(),
                        caption);
    }
}

}  // namespace erp
