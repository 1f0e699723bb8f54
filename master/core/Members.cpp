/*
 * Reads members and their grades and moves points on and off the member's AddVal. Point changes
 * are written relative to the stored value and pass through db::RaisingRowStamp, which builds the
 * SET list. Gift changes run in the caller's transaction, while an upgrade opens its own inside
 * RunKeyedSave. Member numbers are trimmed before they are bound.
 */
#include "master/core/Members.h"

#include <QSqlQuery>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStamp.h"

namespace erp::master {

namespace {
// Deductions and discounts are rounded to this many decimals before they are written.
constexpr int kPointDecimals = 4;

// Adds `delta` to the points, a negative one taking them away; a NULL AddVal counts as 0. The
// number of changed rows serves as the existence test, so no separate lookup is needed.
void addPoints(db::Connection& conn, const QString& member, double delta) {
    const QString number = member.trimmed();
    if (conn.execute(
            QStringLiteral("UPDATE Mbdata SET %1 WHERE Id = ?")
                .arg(db::RaisingRowStamp(conn, QStringLiteral("Mbdata"),
                                         QStringLiteral("AddVal = COALESCE(AddVal, 0) + ?"))),
            {RoundDigits(kPointDecimals, delta), number}) != 1)
        throw MemberNotFound(number);
}
}  // namespace

bool MemberExists(db::Connection& conn, const QString& number) {
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM Mbdata WHERE Id = ?"),
                       {number.trimmed()})
               .toInt() == 1;
}

std::optional<MemberCard> ReadMember(db::Connection& conn, const QString& number) {
    QSqlQuery q = conn.select(QStringLiteral("SELECT Id, Name, Grade, Unit, Tel, AddVal, SaleZhe "
                                             "FROM Mbdata WHERE Id = ?"),
                              {number.trimmed()});
    if (!q.next()) return std::nullopt;
    MemberCard m;
    m.id = q.value(0).toString().trimmed();
    m.name = q.value(1).toString().trimmed();
    m.grade = q.value(2).toString().trimmed();
    m.unit = q.value(3).toString().trimmed();
    m.tel = q.value(4).toString().trimmed();
    m.addVal = q.value(5).toDouble();
    m.saleZhe = q.value(6).toDouble();
    return m;
}

// An unknown grade comes back with `found` false and both values 0, so test `found` before using
// them.
MemberGrade ReadMemberGrade(db::Connection& conn, const QString& grade) {
    MemberGrade g;
    QSqlQuery q = conn.select(QStringLiteral("SELECT SaleZhe, AddVal FROM Mbgrade WHERE Id = ?"),
                              {grade.trimmed()});
    if (!q.next()) return g;
    g.found = true;
    g.saleZhe = q.value(0).toDouble();
    g.addVal = q.value(1).toDouble();
    return g;
}

void MoveGiftPoints(db::Connection& conn, const QString& oldMember, double oldDeduction,
                    const QString& newMember, double newDeduction) {
    // A zero old deduction is skipped too, so in that case a vanished old member raises no error.
    if (!oldMember.trimmed().isEmpty() && oldDeduction != 0)
        addPoints(conn, oldMember, oldDeduction);
    // Runs even for a zero deduction, which makes it the check that the new member exists. Both
    // steps are relative, so the same member may be on both sides: 100 points, old deduction 30,
    // new 50 gives 130, then 80. If this step throws, the first is already written and the caller
    // must roll back.
    addPoints(conn, newMember, -newDeduction);
}

// Does the same update as addPoints but ignores the row count, so a missing member does not stop
// the gift's deletion.
void ReturnGiftPoints(db::Connection& conn, const QString& member, double deduction) {
    conn.execute(QStringLiteral("UPDATE Mbdata SET %1 WHERE Id = ?")
                     .arg(db::RaisingRowStamp(conn, QStringLiteral("Mbdata"),
                                              QStringLiteral("AddVal = COALESCE(AddVal, 0) + ?"))),
                 {RoundDigits(kPointDecimals, deduction), member.trimmed()});
}

SavedKind MemberUpgradeKind() {
    return {QStringLiteral("Mbdata"), QStringLiteral("Id")};
}

bool UpgradeMember(db::Connection& conn, const QString& number, const QString& grade,
                   double saleZhe, double deduction, const QString& key) {
    // The keyed save encloses the transaction, so a commit that fails surfaces inside
    // RunKeyedSave.
    return RunKeyedSave(key, [&] {
        return conn.transact([&] {
            // Claimed first: a save under the same key still being committed
            // is waited for, and then found.
            if (!ClaimSaveKey(conn, key, MemberUpgradeKind(), number.trimmed()).isEmpty())
                return false;
            // Values are bound in the order of the marks: deduction, discount, grade, then the
            // number for the WHERE. Points are subtracted here, so 100 points with a deduction of
            // -25 become 125.
            const int changed = conn.execute(
                QStringLiteral("UPDATE Mbdata SET %1 WHERE Id = ?")
                    .arg(db::RaisingRowStamp(
                        conn, QStringLiteral("Mbdata"),
                        QStringLiteral(
                            "AddVal = COALESCE(AddVal, 0) - ?, Salezhe = ?, Grade = ?"))),
                {RoundDigits(kPointDecimals, deduction), RoundDigits(kPointDecimals, saleZhe),
                 grade.trimmed(), number.trimmed()});
            if (changed != 1) throw MemberNotFound(number.trimmed());
            return true;
        });
    });
}

}  // namespace erp::master
