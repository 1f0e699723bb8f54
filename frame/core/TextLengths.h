#pragma once

// How long a text a column of the account-set database holds, and the
// refusal of a save that would store a longer one. Lengths count characters,
// as a VARCHAR(n) column counts them on both engines; nothing is ever cut:
// the save is refused before anything is written, naming the field.

#include <QString>
#include <QVariant>
#include <functional>

namespace erp::db {
class Connection;
class DataSet;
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

// The declared size (characters) of a text column of the account-set schema;
// 0 when the column is unbounded, no text or not known.
int TextColumnSize(const QString& table, const QString& column);

// What the user is told of a text that its field cannot hold.
QString TextTooLongMessage(const QString& caption, int size, int length);

// Raises Refusal (TextTooLongMessage) when `value` as text is longer than the
// column of `table` holds, naming the field as FieldCaptionOf does.
void CheckTextLength(db::Connection& conn, const QString& table, const QString& column,
                     const QVariant& value, const FieldCaption& caption = {});

// The same for each data field of the current record of `row`.
void CheckRowTextLengths(db::Connection& conn, const QString& table, const db::DataSet& row,
                         const FieldCaption& caption = {});

}  // namespace erp
