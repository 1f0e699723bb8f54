#pragma once

// How a refusal of a value names its field, and what it says of a text longer
// than its column holds. Lengths count characters, as a VARCHAR(n) column
// counts them on both engines (bytes of the Chinese code page for a column
// the schema sizes so); nothing is ever cut: the save is refused before
// anything is written (frame/core/ValueChecks.h checks every store's values).

#include <QString>
#include <functional>

namespace erp::db {
class Connection;
}  // namespace erp::db

namespace erp {

// The caption of a column as the window shows it ("备注"), or empty when the
// window has none for it.
using FieldCaption = std::function<QString(const QString& table, const QString& column)>;

// How a refusal names a column of `table`: by `caption`, else by the data
// dictionary's caption (TableStructure.ColumnsName, the table's own first),
// else by the column name.
QString FieldCaptionOf(db::Connection& conn, const QString& table, const QString& column,
                       const FieldCaption& caption = {});

// What the user is told of a text that its field cannot hold (`bytes`: a
// field sized in bytes of the Chinese code page, `size` and `length` bytes).
QString TextTooLongMessage(const QString& caption, int size, int length, bool bytes = false);

}  // namespace erp
