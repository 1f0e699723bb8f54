#pragma once

// The searchable columns of a master table for the condition dialog of the
// lists: the TableStructure rows of the table with a ColumnsType, which
// names the editor ("Edit", "ComboBox", "SpeedEdit").

#include <QList>
#include <QString>

namespace erp::db {
class Connection;
}  // namespace erp::db

namespace erp::master {

// The editor kinds a searchable column names in ColumnsType.
inline const QString kFindCondEdit = QStringLiteral("Edit");
inline const QString kFindCondCombo = QStringLiteral("ComboBox");
inline const QString kFindCondSpeed = QStringLiteral("SpeedEdit");

// A searchable column: ColumnsCode, ColumnsName and the editor kind.
struct FindColumn {
    QString ColumnsCode;
    QString ColumnsName;
    QString ColumnsType;
};

// The searchable columns of `table`: its TableStructure rows with a
// ColumnsType, each column once, in the order of the layout rows (the
// metadata may hold a row per user; the title of the user's own row wins).
// The editor kind is matched ignoring case (a kind naming no editor stays as
// it is: the column is listed and offers no editor); a column without a
// title is titled by its code.
QList<FindColumn> ReadFindColumns(db::Connection& conn, const QString& table,
                                  const QString& useCode);

}  // namespace erp::master
