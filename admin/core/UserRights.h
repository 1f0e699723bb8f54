#pragma once

// A user's rights (UserModule rows), without a window: the working copy the
// rights editor shows, its marks, and the save that replaces the user's rows.
//
// Marks: "√" granted, "ㄨ" denied, "⊙" not applicable. The rights check
// (frame/uDMData.h, CheckRight) denies only on "ㄨ"; "⊙" never changes here.
//
// Headless: Qt Core and Sql only.

#include <QString>
#include <QStringList>

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp::admin {

inline const QString kMarkGranted = QStringLiteral("√");
inline const QString kMarkDenied = QStringLiteral("ㄨ");
inline const QString kMarkNotApplicable = QStringLiteral("⊙");

// The nine right columns, in the editor's column order.
const QStringList& RightColumns();
// The fields of a working row: ModuleId, ModuleName, the nine rights,
// Sortmst, Sortdlt, OrderId.
const QStringList& RightRowFields();

// Adds the fields of a working row to an inactive dataset (a memory table).
void DefineRightRowFields(db::DataSet& rows);

// Appends the user's UserModule rows, ordered by OrderId, to the open
// dataset `rows`.
void LoadUserRights(db::Connection& conn, const QString& userCode, db::DataSet& rows);

// "√" becomes "ㄨ" and "ㄨ" becomes "√"; anything else stays as it is.
QString ToggledMark(const QString& mark);

// Every right of every row of `rows` that is not "⊙" becomes `mark`.
void SetAllRights(db::DataSet& rows, const QString& mark);

// Replaces the user's UserModule rows by `rows`, in one transaction; a
// failure leaves his rights as they were.
void SaveUserRights(db::Connection& conn, const QString& userCode, db::DataSet& rows);

}  // namespace erp::admin
