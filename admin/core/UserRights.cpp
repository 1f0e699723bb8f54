/*
 * Carries one user's rights from UserModule into a dataset and back. RightRowFields fixes the
 * names and their order for the field definitions, the SELECT and the INSERT alike, so these
 * cannot drift apart. The caller defines the fields, opens the dataset, loads it, changes marks
 * and saves; loading does not empty the dataset first, so a second load adds the rows again.
 */
#include "admin/core/UserRights.h"

#include <QSqlQuery>

#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/RowInserter.h"

namespace erp::admin {

const QStringList& RightColumns() {
    static const QStringList columns = {
        QStringLiteral("RBrow"),   QStringLiteral("RAdd"),     QStringLiteral("REdit"),
        QStringLiteral("RDelete"), QStringLiteral("RPrint"),   QStringLiteral("RRun"),
        QStringLiteral("RCheck"),  QStringLiteral("RReCheck"), QStringLiteral("Rface")};
    return columns;
}

const QStringList& RightRowFields() {
    // Two leading fields, the nine rights and three trailing ones make 14; LoadUserRights relies
    // on this order.
    static const QStringList fields =
        QStringList{QStringLiteral("ModuleId"), QStringLiteral("ModuleName")} + RightColumns() +
        QStringList{QStringLiteral("Sortmst"), QStringLiteral("Sortdlt"),
                    QStringLiteral("OrderId")};
    return fields;
}

void DefineRightRowFields(db::DataSet& rows) {
    rows.fieldDefs().clear();
    for (const QString& name : RightRowFields())
        rows.fieldDefs().add(
            name,
            name == QStringLiteral("OrderId") ? db::FieldType::Integer : db::FieldType::String,
            name == QStringLiteral("OrderId") ? 0 : 60);
}

void LoadUserRights(db::Connection& conn, const QString& userCode, db::DataSet& rows) {
    QSqlQuery q = conn.select(QStringLiteral("SELECT %1 FROM UserModule WHERE UseCode = ? "
                                             "ORDER BY OrderId, ModuleId")
                                  .arg(RightRowFields().join(QStringLiteral(", "))),
                              {userCode});
    rows.disableControls();
    while (q.next()) {
        QVariantList values;
        // Reading by position is right only because the SELECT list was joined from the same
        // RightRowFields.
        for (int i = 0; i < RightRowFields().size(); ++i) values << q.value(i);
        rows.appendRecord(values);
    }
    rows.first();
    rows.enableControls();
}

QString ToggledMark(const QString& mark) {
    if (mark == kMarkGranted) return kMarkDenied;
    if (mark == kMarkDenied) return kMarkGranted;
    return mark;
}

void SetAllRights(db::DataSet& rows, const QString& mark) {
    rows.checkBrowseMode();
    rows.disableControls();
    for (rows.first(); !rows.eof(); rows.next()) {
        rows.edit();
        for (const QString& right : RightColumns()) {
            db::Field& f = rows.fieldByName(right);
            // A blank or unknown value takes the mark as well, whereas ToggledMark leaves such a
            // value alone.
            if (f.asString() != kMarkNotApplicable) f.setValue(mark);
        }
        rows.post();
    }
    rows.first();
    rows.enableControls();
}

void SaveUserRights(db::Connection& conn, const QString& userCode, db::DataSet& rows) {
    rows.checkBrowseMode();
    conn.transact([&] {
        // The save is a full replacement: a row no longer in the dataset is gone afterwards, and
        // an empty dataset leaves the user without rows.
        conn.execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = ?"), {userCode});
        db::RowInserter insert(conn, QStringLiteral("UserModule"),
                               QStringList{QStringLiteral("UseCode")} + RightRowFields());
        for (rows.first(); !rows.eof(); rows.next()) {
            QVariantList values{userCode};
            for (const QString& name : RightRowFields()) values << rows.fieldByName(name).value();
            insert.add(values);
        }
        // Has to stay inside the transaction, or rows still waiting in the inserter would miss the
        // commit.
        insert.flush();
    });
    // The loop leaves the cursor at the end, so it goes back to the first row; when the
    // transaction throws, this is not reached.
    rows.first();
}

}  // namespace erp::admin
