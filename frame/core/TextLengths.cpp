/*
 * Finds the name a refusal gives a field, falling back from the window's caption to the dictionary
 * and then to the column name, and words the refusal of a text that is too long.
 */
#include "frame/core/TextLengths.h"

#include "platform/db/Connection.h"

namespace erp {

QString FieldCaptionOf(db::Connection& conn, const QString& table, const QString& column,
                       const FieldCaption& caption) {
    // An empty std::function throws when called, so it is tested first.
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

QString TextTooLongMessage(const QString& caption, int size, int length, bool bytes) {
    // Both numbers must be in the unit that bytes selects: eleven Chinese characters in a 20-byte
    // column are reported as 22 against 20.
    if (bytes)
        return QStringLiteral(
                   "“%1”最多只能输入 %2 个字节(一个汉字占两个),现在是 %3 个字节,请删减后再存盘!")
            .arg(caption)
            .arg(size)
            .arg(length);
    return QStringLiteral("“%1”最多只能输入 %2 个字,现在是 %3 个字,请删减后再存盘!")
        .arg(caption)
        .arg(size)
        .arg(length);
}

}  // namespace erp
