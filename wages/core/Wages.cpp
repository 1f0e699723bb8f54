/*
 * Keeps the rules of wage tables and piece work on the database: which items exist, how a line's
 * three totals arise, and when a table may be created, redated, changed or deleted. A change to
 * one stored table runs in a transaction that locks the months, claims the header row with the
 * stamp the caller read and tests for month closing before it touches the data. A broken rule is
 * thrown as Refusal out of that transaction. The canonical column lists near the top feed the
 * totals, the save statements and the print queries alike, so their names and order tie these
 * parts together.
 */
#include "wages/core/Wages.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <cmath>

#include "frame/core/MonthGuard.h"
#include "frame/core/ValueChecks.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

namespace erp::wages {

namespace {

// Splits a space-separated list of names. Empty parts are dropped, so a doubled space where two
// literals meet does no harm; fromLatin1 limits it to Latin text.
QStringList wagesWords(const char* words) {
    return QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// StkSalaCal compares this with SalaBasic.IfPay, so it has to match the stored text exactly.
const QString kStopped = QStringLiteral("停发");

// Refuses (Refusal) a change of the stored wage table `tableId` that month
// closing froze (`closedMessage`: Confirms set, or dated in a closed month)
// or whose date is missing or impossible (the month guard's date message).
void refuseFrozenWageTable(db::Connection& conn, const QString& tableId,
                           const QString& closedMessage) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Confirms, Dates FROM SalaTable WHERE cTableId = ?"), {tableId});
    // A table that is not stored passes without a refusal; a caller that needs it to exist must
    // test that itself, as SaveWageLines does.
    if (!q.next()) return;
    if (q.value(0).toInt() == 1) throw Refusal(closedMessage);
    // The first ten characters are enough for both "2024-03-05" and "2024-03-05 00:00:00". Text
    // that is no ISO date gives an invalid QDate, which the date test below refuses.
    const QDate date = QDate::fromString(q.value(1).toString().left(10), Qt::ISODate);
    q.finish();
    if (!IsDocumentDate(date)) throw Refusal(DocumentDateMessage());
    if (IsMonthClosed(conn, date)) throw Refusal(closedMessage);
}

// Finds a value whatever the case of its key, by walking the hash. A missing field gives an
// invalid QVariant, which callers read as 0 or as a null string. Two keys that differ only in case
// would make the result depend on hash order.
QVariant wageAmountValue(const QHash<QString, QVariant>& values, const QString& field) {
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (it.key().compare(field, Qt::CaseInsensitive) == 0) return it.value();
    return {};
}

}  // namespace

// ---- wage items

const QStringList& WageItemFields() {
    // Holds the canonical spelling of each column: 3 staff fields, 22 amounts and 3 totals.
    // ReadWageItems maps stored names onto it, so later code can compare names exactly.
    static const QStringList fields = wagesWords(
        "ClerkId ClerkName Department SalaBasic SalaPiece I1 I2 I3 I4 I5 I6 I7 I8 I9 "
        "I10 D1 D2 D3 D4 D5 D6 D7 D8 D9 D10 GzT1 GzT2 GzT3");
    return fields;
}

bool IsWageItemField(const QString& field) {
    return WageItemFields().contains(field.trimmed(), Qt::CaseInsensitive);
}

const QStringList& WageAmountFields() {
    // The first letter carries meaning: ComputeWageTotals subtracts the names beginning with D and
    // adds the others. A column added here must fit that rule.
    static const QStringList fields = wagesWords(
        "SalaBasic SalaPiece I1 I2 I3 I4 I5 I6 I7 I8 I9 I10 D1 D2 D3 D4 D5 D6 D7 D8 D9 D10");
    return fields;
}

const QStringList& WageLineAmountColumns() {
    // The totals come last and in this order. SaveWageLines appends its values in the same order,
    // so a reordering here would put amounts into the wrong columns there.
    static const QStringList fields = WageAmountFields() + wagesWords("GzT1 GzT2 GzT3");
    return fields;
}

QList<WageItem> ReadWageItems(db::Connection& conn, bool inUseOnly) {
    QList<WageItem> items;
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT FieldName, TitleName, ColOrder, IsVisible, ColLen, ColType, "
                       "ColProp, %1 FROM SalaStru ORDER BY ColOrder, FieldName")
            .arg(db::RowStampColumn()));
    while (q.next()) {
        WageItem i;
        i.FieldName = q.value(0).toString().trimmed();
        // A structure row naming no known column is skipped, so each returned FieldName can be
        // used as a column name.
        if (!IsWageItemField(i.FieldName)) continue;
        // The canonical spelling of the column.
        for (const QString& f : WageItemFields())
            if (f.compare(i.FieldName, Qt::CaseInsensitive) == 0) i.FieldName = f;
        i.TitleName = q.value(1).toString();
        i.ColOrder = q.value(2).toInt();
        i.IsVisible = q.value(3).toInt() != 0;
        i.ColLen = q.value(4).toInt();
        i.ColType = q.value(5).toString();
        i.ColProp = q.value(6).toString();
        // Kept with the item because SaveWageItems hands it to ClaimRow when that row is written.
        i.Stamp = db::RowStampValue(q.value(7));
        if (inUseOnly && !i.IsVisible) continue;
        items << i;
    }
    return items;
}

void SaveWageItems(db::Connection& conn, const QList<WageItem>& read,
                   const QList<WageItem>& edited) {
    QHash<QString, const WageItem*> asRead;
    // Holds pointers into `read`, keyed by the trimmed lower-case name, so `read` must stay
    // unchanged while the map is in use.
    for (const WageItem& i : read) asRead.insert(i.FieldName.trimmed().toLower(), &i);
    const auto changed = [&](const WageItem& i) {
        const WageItem* r = asRead.value(i.FieldName.trimmed().toLower());
        // An item absent from `read` counts as changed. ColType and ColProp are not compared,
        // since the update below does not write them.
        return !r || r->TitleName != i.TitleName || r->IsVisible != i.IsVisible ||
               r->ColLen != i.ColLen || r->ColOrder != i.ColOrder;
    };
    conn.transact([&] {
        for (const WageItem& i : edited) {
            if (!IsWageItemField(i.FieldName) || !changed(i)) continue;
            const WageItem* r = asRead.value(i.FieldName.trimmed().toLower());
            // The claim comes before the update and carries the stamp seen when the item was read;
            // an item absent from `read` goes in with an empty stamp.
            db::ClaimRow(conn, QStringLiteral("SalaStru"), {QStringLiteral("FieldName")},
                         {i.FieldName}, r ? r->Stamp : db::RowStamp(), db::StampedRow::Record,
                         db::StampedWrite::Modify);
            conn.execute(QStringLiteral("UPDATE SalaStru SET TitleName = ?, IsVisible = ?, "
                                        "ColLen = ?, ColOrder = ? WHERE FieldName = ?"),
                         {i.TitleName, i.IsVisible ? 1 : 0, i.ColLen, i.ColOrder, i.FieldName});
        }
        // An addition or deduction out of use leaves every line of every table:
        // its amount becomes 0 and the totals it was part of lose it. Use and
        // kind are the stored ones (the dialog never changes the kind).
        QSqlQuery q = conn.select(
            QStringLiteral("SELECT FieldName, ColProp FROM SalaStru WHERE IsVisible = 0"));
        // Collected first so that the query can be finished before the updates run on the same
        // connection. Only amount columns are taken: a hidden name, department or total clears
        // nothing.
        QList<QPair<QString, QString>> outOfUse;
        while (q.next()) {
            for (const QString& f : WageAmountFields())
                if (f.compare(q.value(0).toString().trimmed(), Qt::CaseInsensitive) == 0)
                    outOfUse << qMakePair(f, q.value(1).toString().trimmed());
        }
        q.finish();
        for (const auto& [column, kind] : outOfUse) {
            // With GzT1 500, GzT2 80 and GzT3 420, dropping an addition of 50 gives 450, 80 and
            // 370; dropping a deduction of 30 instead gives 500, 50 and 450. An item of another
            // kind keeps its amounts.
            QString totals;
            if (kind == QStringLiteral("增项"))
                totals = QStringLiteral("GzT1 = GzT1 - %1, GzT3 = GzT3 - %1");
            else if (kind == QStringLiteral("减项"))
                totals = QStringLiteral("GzT2 = GzT2 - %1, GzT3 = GzT3 + %1");
            else
                continue;
            // Without the COALESCE a null amount would turn the line's totals into null.
            const QString former = QStringLiteral("COALESCE(%1, 0)").arg(column);
            // Raises the stamp of each table that holds a nonzero amount in this column. It must
            // run before the column is cleared, because the subquery would find no line
            // afterwards.
            conn.execute(
                QStringLiteral("UPDATE SalaTable SET %1 WHERE cTableId IN (SELECT "
                               "cTableId FROM SalaTableDlt WHERE %2 <> 0)")
                    .arg(db::RaisingRowStamp(conn, QStringLiteral("SalaTable"), {}), column));
            // In standard SQL the right-hand sides read the row as it was, so the totals lose the
            // former amount although the column is set to 0 first. A repeated save subtracts 0 and
            // changes nothing.
            conn.execute(QStringLiteral("UPDATE SalaTableDlt SET %1 = 0, %2")
                             .arg(column, totals.arg(former)));
        }
    });
}

// ---- totals

double RoundAmount(double value) {
    // Rounds to four decimals, halves away from zero: 2.71828 becomes 27182.8, then 27183, then
    // 2.7183.
    const double r = std::round(value * 10000.0) / 10000.0;
    // For a value such as 1e305 the multiplication overflows to infinity; an infinite or NaN input
    // also comes back unchanged here.
    if (!std::isfinite(r)) return value;  // too large to carry decimals: as it is
    return r == 0 ? 0.0 : r;              // no negative zero
}

WageTotals ComputeWageTotals(const QHash<QString, double>& amounts) {
    WageTotals t;
    double plus = 0;
    double minus = 0;
    for (const QString& f : WageAmountFields()) {
        const double v = amounts.value(f, 0.0);
        if (f.startsWith(QLatin1Char('D'))) {
            minus += v;
        } else {
            plus += v;
        }
    }
    t.GzT1 = RoundAmount(plus);
    t.GzT2 = RoundAmount(minus);
    // Taken from the two rounded sums, so that the three stored figures agree with each other.
    t.GzT3 = RoundAmount(t.GzT1 - t.GzT2);
    return t;
}

// Works on the dataset's current row and leaves posting to the caller. A null amount is set to 0
// in the row itself, not just for the sum; the other amounts stay unrounded and only the totals
// are rounded.
void RecomputeWageLine(db::DataSet& ds) {
    QHash<QString, double> amounts;
    for (const QString& f : WageAmountFields()) {
        db::Field& field = ds.fieldByName(f);
        if (field.isNull()) field.setAsFloat(0);
        amounts.insert(f, field.asFloat());
    }
    const WageTotals t = ComputeWageTotals(amounts);
    ds.fieldByName(QStringLiteral("GzT1")).setAsFloat(t.GzT1);
    ds.fieldByName(QStringLiteral("GzT2")).setAsFloat(t.GzT2);
    ds.fieldByName(QStringLiteral("GzT3")).setAsFloat(t.GzT3);
}

// ---- StkSalaCal

std::unique_ptr<db::SqlQuery> StkSalaCal(db::Connection& conn, const QString& TableId) {
    auto q = std::make_unique<db::SqlQuery>(&conn);
    // The UNION lists an employee once even when he has both basic pay and piece work. Grouping
    // the piece work by employee before the join keeps it to one row each, so the sum is not
    // multiplied. The name comes from the staff list first, then the basic pay row, then the
    // entries. Someone with piece work and no basic pay row has a null IfPay and is therefore
    // kept, with BasicPay 0.
    q->setSql(QStringLiteral(
        "SELECT e.ClerkId, COALESCE(o.Name, b.ClerkName, p.ClerkName) AS ClerkName, "
        "COALESCE(b.BasicPay, 0) AS BasicPay, COALESCE(p.Psum, 0) AS Psum "
        "FROM (SELECT ClerkId FROM SalaBasic UNION "
        "      SELECT ClerkId FROM SalaPie WHERE TableId = :TableId AND ClerkId IS NOT NULL) e "
        "LEFT JOIN SalaBasic b ON b.ClerkId = e.ClerkId "
        "LEFT JOIN (SELECT ClerkId, MAX(ClerkName) AS ClerkName, SUM(Psum) AS Psum FROM SalaPie "
        "           WHERE TableId = :TableId GROUP BY ClerkId) p ON p.ClerkId = e.ClerkId "
        "LEFT JOIN Operationer o ON o.Id = e.ClerkId "
        "WHERE b.IfPay IS NULL OR b.IfPay <> :Stopped "
        "ORDER BY e.ClerkId"));
    // One call serves both places where :TableId stands in the statement.
    q->setParam(QStringLiteral("TableId"), TableId);
    q->setParam(QStringLiteral("Stopped"), kStopped);
    q->open();
    return q;
}

// ---- wage tables

QString WageTableClosedModifyMessage() {
    return QStringLiteral("工资表已经月结,不能修改!");
}
QString WageTableClosedDeleteMessage() {
    return QStringLiteral("工资表已经月结,不能删除!");
}
// Used twice by SaveWageLines: for a repeat among the lines given and for a constraint error from
// the database.
QString WageDuplicateClerkMessage() {
    return QStringLiteral("该员工已重复！请重新录入");
}
QString WageTableDuplicateMessage() {
    return QStringLiteral("该工资表已重复！请重新录入");
}

bool WageTableExists(db::Connection& conn, const QString& tableId) {
    return conn.select(QStringLiteral("SELECT 1 FROM SalaTable WHERE cTableId = ?"), {tableId})
        .next();
}

// Looks at the Confirms mark alone; refuseFrozenWageTable also tests whether the month of the
// table's date is closed.
bool IsWageTableClosed(db::Connection& conn, const QString& tableId) {
    return conn.scalar(QStringLiteral("SELECT COALESCE(Confirms, 0) FROM SalaTable WHERE "
                                      "cTableId = ?"),
                       {tableId})
               .toInt() == 1;
}

// Gives an invalid QDate when the stored text is empty or not an ISO date, so callers should test
// isValid() before using it.
QDate WageTableDate(db::Connection& conn, const QString& tableId) {
    return QDate::fromString(
        conn.scalar(QStringLiteral("SELECT Dates FROM SalaTable WHERE cTableId = ?"), {tableId})
            .toString()
            .left(10),
        Qt::ISODate);
}

void CreateWageTable(db::Connection& conn, const QString& tableId, const QDate& date,
                     const QString& userName) {
    const QString& name = tableId;  // as typed
    if (name.isEmpty())
        throw Refusal(QStringLiteral("工资表必须填写！"), QStringLiteral("cTableId"));
    // The caption function ignores its arguments, so a refusal names the field by this one title.
    CheckValue(conn, QStringLiteral("SalaTable"), QStringLiteral("cTableId"), name,
               [](const QString&, const QString&) { return QStringLiteral("工资名称"); });
    conn.transact([&] {
        // Runs inside the transaction together with the duplicate test, so both precede the insert
        // and a repeated name gets its own message instead of a database error.
        GuardMonth(conn, MonthWrite::New, QDate(), date);
        if (WageTableExists(conn, name))
            throw Refusal(WageTableDuplicateMessage(), QStringLiteral("cTableId"));
        conn.execute(QStringLiteral("INSERT INTO SalaTable (cTableId, Dates, ClerkId, Confirms) "
                                    "VALUES (?, ?, ?, 0)"),
                     {name, date.toString(Qt::ISODate), userName});
    });
}

namespace {

// Claims the table's header (RowStamp.h) for a write of the table or its lines.
void claimWageTable(db::Connection& conn, const QString& tableId, const db::RowStamp& read,
                    db::StampedWrite write) {
    // The header row stands for its lines too: redating, deleting and saving lines all claim this
    // one row, so they meet on the same stamp.
    db::ClaimRow(conn, QStringLiteral("SalaTable"), {QStringLiteral("cTableId")}, {tableId}, read,
                 db::StampedRow::Document, write);
}

}  // namespace

// Gives the value that RedateWageTable, DeleteWageTable and SaveWageLines expect as `read`; take
// it when the table is loaded, not just before the write.
db::RowStamp WageTableStamp(db::Connection& conn, const QString& tableId) {
    return db::StoredRowStamp(conn, QStringLiteral("SalaTable"), {QStringLiteral("cTableId")},
                              {tableId});
}

void RedateWageTable(db::Connection& conn, const QString& tableId, const QDate& date,
                     const db::RowStamp& read) {
    conn.transact([&] {
        // Comes first so that the month state tested below still holds when the date is written.
        LockMonthsShared(conn);
        claimWageTable(conn, tableId, read, db::StampedWrite::Modify);
        refuseFrozenWageTable(conn, tableId, WageTableClosedModifyMessage());
        // The call before this tested the stored date; this one tests the new date. Both months
        // have to be open, or a table could be moved into or out of a closed one.
        GuardMonth(conn, MonthWrite::New, QDate(), date);
        conn.execute(QStringLiteral("UPDATE SalaTable SET Dates = ? WHERE cTableId = ?"),
                     {date.toString(Qt::ISODate), tableId});
    });
}

void DeleteWageTable(db::Connection& conn, const QString& tableId, const db::RowStamp& read) {
    conn.transact([&] {
        LockMonthsShared(conn);
        claimWageTable(conn, tableId, read, db::StampedWrite::Delete);
        refuseFrozenWageTable(conn, tableId, WageTableClosedDeleteMessage());
        // The piece-work entries stay: a table made again under the name takes them up.
        conn.execute(QStringLiteral("DELETE FROM SalaTableDlt WHERE cTableId = ?"), {tableId});
        // The header goes after its lines, so no line is left without its table at any step.
        conn.execute(QStringLiteral("DELETE FROM SalaTable WHERE cTableId = ?"), {tableId});
    });
}

// Opens no transaction of its own. Call it inside the one that does the write, as SaveWageLines
// does, so that the test and the write belong together.
void GuardWageTable(db::Connection& conn, const QString& tableId, const QString& message) {
    LockMonthsShared(conn);
    refuseFrozenWageTable(conn, tableId, message);
}

// Tests only the month of the entry's date; whether the entry's wage table is frozen is for
// GuardWageTable.
void GuardNewPieceEntry(db::Connection& conn, const QDate& date) {
    LockMonthsShared(conn);
    GuardMonth(conn, MonthWrite::New, QDate(), date);
}

// ---- saving lines

QList<qint64> SaveWageLines(db::Connection& conn, const QString& tableId,
                            const QList<WageLine>& lines, const QList<qint64>& deletedIds,
                            const db::RowStamp& read) {
    // Checked before any write: an employee at most once. A line without
    // one is stored as it is.
    QSet<QString> clerks;
    for (const WageLine& l : lines) {
        const QString clerk = wageAmountValue(l.values, QStringLiteral("ClerkId")).toString();
        if (clerk.isEmpty()) continue;
        // Codes are compared in lower case, so "A01" and "a01" count as the same employee.
        if (clerks.contains(clerk.toLower()))
            throw Refusal(WageDuplicateClerkMessage(), QStringLiteral("ClerkId"));
        clerks.insert(clerk.toLower());
    }
    const QStringList amountCols = WageLineAmountColumns();
    // This order is a contract: the values built per line below, the update and the insert all
    // follow it.
    QStringList cols{QStringLiteral("ClerkId"), QStringLiteral("ClerkName")};
    cols << amountCols;
    QStringList sets;
    for (const QString& c : cols) sets << c + QStringLiteral(" = ?");
    // The line id and the table follow the column values when binding. The cTableId test keeps an
    // id belonging to another table from being overwritten.
    const QString update =
        QStringLiteral("UPDATE SalaTableDlt SET %1 WHERE Id = ? AND cTableId = ?")
            .arg(sets.join(QStringLiteral(", ")));
    // The 2 staff columns and 25 amounts make 27 repeated marks, with one more in front for
    // cTableId.
    const QString insert =
        QStringLiteral("INSERT INTO SalaTableDlt (cTableId, %1) VALUES (?%2)")
            .arg(cols.join(QStringLiteral(", ")), QStringLiteral(", ?").repeated(cols.size()));
    // Each line's values with its totals, refused before any write when a
    // column cannot hold one (an amount named by its item's title).
    const FieldCaption itemTitle = [&conn](const QString&, const QString& column) {
        // Looks the title up when it is asked for, ignoring the case of the column name.
        return conn
            .scalar(QStringLiteral("SELECT TitleName FROM SalaStru WHERE LOWER(FieldName) = "
                                   "LOWER(?)"),
                    {column})
            .toString()
            .trimmed();
    };
    QList<QVariantList> lineValues;
    for (const WageLine& l : lines) {
        QHash<QString, double> amounts;
        // The piece pay as it is (a floating-point column), the others with
        // four decimals.
        for (const QString& f : WageAmountFields()) {
            // A field missing from the line counts as 0, so an update overwrites every amount
            // column and does not keep the stored figure.
            const double v = wageAmountValue(l.values, f).toDouble();
            amounts.insert(f, f == QStringLiteral("SalaPiece") ? v : RoundAmount(v));
        }
        // Totals sent in with the line are ignored and computed afresh. With SalaBasic 3000 and
        // SalaPiece 100.123456, the piece pay is stored in full while GzT1 becomes 3100.1235.
        const WageTotals t = ComputeWageTotals(amounts);
        // The code as typed (none: an empty one, the column takes no null).
        const QString clerk = wageAmountValue(l.values, QStringLiteral("ClerkId")).toString();
        QVariantList values{clerk.isNull() ? QStringLiteral("") : clerk,
                            wageAmountValue(l.values, QStringLiteral("ClerkName")).toString()};
        for (const QString& f : WageAmountFields()) values << amounts.value(f);
        values << t.GzT1 << t.GzT2 << t.GzT3;
        // Done for all lines before the transaction starts, so one value that does not fit stops
        // the save with nothing written.
        CheckValues(conn, QStringLiteral("SalaTableDlt"), cols, values, itemTitle);
        lineValues << values;
    }

    return conn.transact([&] {
        // Comes before the claim, so a frozen table is reported as closed before its stamp is
        // looked at.
        GuardWageTable(conn, tableId, WageTableClosedModifyMessage());
        claimWageTable(conn, tableId, read, db::StampedWrite::Modify);
        // The guard lets an unknown table pass, so this test keeps lines from being stored without
        // a header.
        if (!WageTableExists(conn, tableId)) throw Refusal(QStringLiteral("没有此工资表!"));
        // The new lines' ids in order: a line with an employee is found by him
        // afterwards, one without is told its id as it is stored.
        QList<qint64> newIds;
        // For new lines A, one without an employee, and B, newIds is first {0, 17, 0}, byClerk {0,
        // 2} and newClerks {A, B}. If A was stored as 16 and B as 18, the read at the end makes it
        // {16, 17, 18}.
        QList<int> byClerk;  // the places in newIds of the lines with an employee
        QStringList newClerks;
        try {
            // Ids of 0 or below belong to lines that were not stored yet, so there is nothing to
            // delete for them.
            for (qint64 id : deletedIds)
                if (id > 0)
                    conn.execute(
                        QStringLiteral("DELETE FROM SalaTableDlt WHERE Id = ? AND cTableId = ?"),
                        {id, tableId});
            // Stored lines first, so that an employee moved from a deleted or
            // changed line to a new one is free again.
            for (int pass = 0; pass < 2; ++pass) {
                for (int i = 0; i < lines.size(); ++i) {
                    const WageLine& l = lines[i];
                    // Pass 0 takes the lines with an id and pass 1 those without: in pass 0 a line
                    // with id 0 compares true with false and is skipped. Within a pass the
                    // caller's order is kept, which the returned ids rely on.
                    if ((pass == 0) != (l.id > 0)) continue;
                    const QVariantList& values = lineValues[i];
                    if (l.id > 0) {
                        conn.execute(update, values + QVariantList{l.id, tableId});
                    } else if (values.first().toString().isEmpty()) {
                        // Several lines may have an empty code, so such a line could not be told
                        // from the others afterwards; its id has to be fetched with the insert.
                        newIds << conn.insertReturningId(insert, QVariantList{tableId} + values,
                                                         QStringLiteral("Id"));
                    } else {
                        conn.execute(insert, QVariantList{tableId} + values);
                        // The size is read before the placeholder is appended, so it is the index
                        // that the placeholder will have.
                        byClerk << int(newIds.size());
                        newIds << 0;
                        newClerks << values.first().toString();
                    }
                }
            }
        } catch (const db::DbError& e) {
            // The check at the top sees only the lines passed in. An employee who also has a
            // stored line outside that list shows up here, as a constraint error, and gets the
            // same message.
            if (e.kind() == db::DbError::Kind::Constraint)
                throw Refusal(WageDuplicateClerkMessage(), QStringLiteral("ClerkId"));
            throw;
        }
        // Those of the lines with an employee in one read (he is once in a table).
        if (!newClerks.isEmpty()) {
            QHash<QString, qint64> ids;
            QSqlQuery q = conn.select(
                QStringLiteral("SELECT ClerkId, Id FROM SalaTableDlt WHERE cTableId = ?"),
                {tableId});
            while (q.next()) ids.insert(q.value(0).toString(), q.value(1).toLongLong());
            // Fills the placeholders. The lookup minds case, which fits because the code was
            // stored just as it stands in newClerks.
            for (int i = 0; i < newClerks.size(); ++i) newIds[byClerk[i]] = ids.value(newClerks[i]);
        }
        return newIds;
    });
}

// ---- printing

WagePrintQuery BuildWagePrintQuery(db::Connection& conn, const QString& tableId, bool byDepartment,
                                   const QString& department) {
    const db::Dialect& d = conn.dialect();
    WagePrintQuery out;
    QStringList select;
    const QString name = QStringLiteral("员工姓名");
    const QString dept = QStringLiteral("部门");
    const QString table = QStringLiteral("工资表名");
    // Each item under its title. A title that cannot name a column of its
    // own (empty, no identifier, holding a double quote, which SQLite drops
    // from a column's name, the name of a column already taken, of a column
    // after the items or of another item) would fail the statement or put
    // another column's figures under it: that item keeps its fixed name.
    QStringList taken{dept, table};
    // The department form has no employee name column, so there an item may use that title.
    if (!byDepartment) taken << name;
    for (const WageItem& i : ReadWageItems(conn, true)) {
        // These two are added after the items, read from the staff list or the view, so the name
        // stored with the line is not the one printed.
        if (i.FieldName == QStringLiteral("ClerkName") ||
            i.FieldName == QStringLiteral("Department"))
            continue;
        // A department row stands for no single employee, so it has no code to show.
        if (byDepartment && i.FieldName == QStringLiteral("ClerkId")) continue;
        QString alias = i.TitleName;
        // If I1 and I2 both have the title "奖金", I1 comes first and gets it, while I2 appears as
        // "I2".
        bool own = !alias.trimmed().isEmpty() && !alias.contains(QLatin1Char('"')) &&
                   !taken.contains(alias, Qt::CaseInsensitive);
        // A title equal to another item's column name is refused even when that item is not
        // printed: I1 titled "D2" stays "I1".
        for (const QString& f : WageItemFields())
            if (own && f.compare(i.FieldName, Qt::CaseInsensitive) != 0 &&
                f.compare(alias, Qt::CaseInsensitive) == 0)
                own = false;
        QString quoted;
        if (own) {
            try {
                // The dialect decides what it can quote; its error is taken as a reason to use the
                // fixed name and does not stop the print.
                quoted = d.quotedIdentifier(alias);
            } catch (const db::DbError&) {
                own = false;
            }
        }
        if (!own) {
            // The column name is still free, because the loop above kept other items from taking
            // it as their title.
            alias = i.FieldName;
            quoted = d.quotedIdentifier(alias);
        }
        taken << alias;
        select << (byDepartment ? QStringLiteral("v.") : QStringLiteral("d.")) +
                      d.identifier(i.FieldName) + QStringLiteral(" AS ") + quoted;
        out.fields << alias;
        // `titles` keeps the title as stored even when it could not serve as the column name;
        // `columns` says under which name the item's figures are found in the result.
        out.titles.insert(i.FieldName, i.TitleName);
        out.columns.insert(i.FieldName, alias);
    }
    if (byDepartment) {
        select << QStringLiteral("v.Department AS ") + d.quotedIdentifier(dept)
               << QStringLiteral("v.cTableId AS ") + d.quotedIdentifier(table);
        out.fields << dept << table;
        out.sql = QStringLiteral("SELECT %1 FROM QuerySalaDept v WHERE v.cTableId = ?")
                      .arg(select.join(QStringLiteral(", ")));
        // Parameters are positional: the table's code first, then the department if one was given.
        out.params << tableId;
        if (!department.isEmpty()) {
            out.sql += QStringLiteral(" AND v.Department = ?");
            out.params << department;
        }
        // In the view's order.
    } else {
        select << QStringLiteral("o.Name AS ") + d.quotedIdentifier(name)
               << QStringLiteral("o.Department AS ") + d.quotedIdentifier(dept)
               << QStringLiteral("d.cTableId AS ") + d.quotedIdentifier(table);
        out.fields << name << dept << table;
        out.sql = QStringLiteral(
                      "SELECT %1 FROM SalaTableDlt d LEFT JOIN Operationer o ON o.Id = "
                      "d.ClerkId WHERE d.cTableId = ?")
                      .arg(select.join(QStringLiteral(", ")));
        out.params << tableId;
        if (!department.isEmpty()) {
            // This filter also drops lines whose employee has no staff row, since their
            // o.Department is null; without a department they are printed.
            out.sql += QStringLiteral(" AND o.Department = ?");
            out.params << department;
        }
        out.sql += QStringLiteral(" ORDER BY d.ClerkId");
    }
    // The three fixed columns are their own titles. The name is entered for the department form as
    // well, although that form does not select it.
    for (const QString& f : {name, dept, table}) out.titles.insert(f, f);
    return out;
}

WagePrintQuery BuildWageGridQuery(const QString& tableId, bool byDepartment,
                                  const QString& department) {
    WagePrintQuery out;
    // Both forms return these columns in this order, so a grid can be bound to either one.
    // `titles` and `columns` stay empty here.
    out.fields << QStringLiteral("cTableId") << QStringLiteral("ClerkId")
               << QStringLiteral("ClerkName") << QStringLiteral("Department");
    out.fields << WageLineAmountColumns();
    QStringList amounts;
    if (byDepartment) {
        for (const QString& c : WageLineAmountColumns()) amounts << QStringLiteral("v.") + c;
        // The typed nulls hold the places of the employee columns, which a department row cannot
        // fill.
        out.sql = QStringLiteral(
                      "SELECT v.cTableId, CAST(NULL AS VARCHAR(30)) AS ClerkId, "
                      "CAST(NULL AS VARCHAR(30)) AS ClerkName, v.Department, %1 "
                      "FROM QuerySalaDept v WHERE v.cTableId = ?")
                      .arg(amounts.join(QStringLiteral(", ")));
        out.params << tableId;
        if (!department.isEmpty()) {
            out.sql += QStringLiteral(" AND v.Department = ?");
            out.params << department;
        }
    } else {
        for (const QString& c : WageLineAmountColumns()) amounts << QStringLiteral("d.") + c;
        out.sql = QStringLiteral(
                      "SELECT d.cTableId, d.ClerkId, o.Name AS ClerkName, o.Department, "
                      "%1 FROM SalaTableDlt d LEFT JOIN Operationer o ON o.Id = "
                      "d.ClerkId WHERE d.cTableId = ?")
                      .arg(amounts.join(QStringLiteral(", ")));
        out.params << tableId;
        if (!department.isEmpty()) {
            out.sql += QStringLiteral(" AND o.Department = ?");
            out.params << department;
        }
    }
    // The rows in the database's order: the window sorts none.
    return out;
}

// ---- piece work

QString PieceTableClosedMessage() {
    return QStringLiteral("工资表已经月结,不能修改!");
}
QString PieceTableClosedDeleteMessage() {
    return QStringLiteral("工资表已经月结,不能删除数据!");
}

std::optional<double> ProposePiecePrice(db::Connection& conn, const QString& goodsId,
                                        const QString& procId, const QString& sortId) {
    // When several prices fit the same product, procedure and trade, the one with the highest Id
    // wins. No match gives nullopt, which the caller can tell from a stored price of 0.
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Price FROM WorkPrice WHERE GoodsId = ? AND ProcId = ? AND "
                       "SortId = ? ORDER BY Id DESC") +
            conn.dialect().limit(1),
        {goodsId, procId, sortId});
    if (!q.next()) return std::nullopt;
    return q.value(0).toDouble();
}

double PieceAmount(double price, double quantity) {
    // A price of 1.11111 for 3 pieces gives 3.33333, kept as 3.3333.
    return RoundAmount(price * quantity);
}

bool WageRowHas(db::Connection& conn, const QString& table, const QString& column,
                const QVariant& value) {
    // Table and column are arguments, so they pass through the dialect's identifier check, while
    // the value is bound. A null value matches no row, since SQL equality with null is not true.
    const db::Dialect& d = conn.dialect();
    return conn
        .select(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                    .arg(d.identifier(table), d.identifier(column)),
                {value})
        .next();
}

QHash<QString, QString> ClerkDepartments(db::Connection& conn) {
    // Reads the whole staff list at once, so that a caller with many lines needs no query for each
    // employee. A null department becomes an empty string.
    QHash<QString, QString> departments;
    QSqlQuery q = conn.select(QStringLiteral("SELECT Id, Department FROM Operationer"));
    while (q.next()) departments.insert(q.value(0).toString(), q.value(1).toString());
    return departments;
}

bool ReadClerk(db::Connection& conn, const QString& clerkId, QString* name, QString* department) {
    QSqlQuery o = conn.select(
        QStringLiteral("SELECT Name, Department FROM Operationer WHERE Id = ?"), {clerkId});
    // For an unknown employee both outputs keep what they held. The pointers are written without a
    // test, so neither may be null.
    if (!o.next()) return false;
    *name = o.value(0).toString();
    *department = o.value(1).toString();
    return true;
}

std::optional<double> ClerkBasicPay(db::Connection& conn, const QString& clerkId) {
    QSqlQuery b =
        conn.select(QStringLiteral("SELECT BasicPay FROM SalaBasic WHERE ClerkId = ?"), {clerkId});
    // No basic pay row gives nullopt, while a row with a null amount gives 0.
    if (!b.next()) return std::nullopt;
    return b.value(0).toDouble();
}

QSqlQuery SelectWageLines(db::Connection& conn, const QString& tableId,
                          const QStringList& columns) {
    // Column names are joined into the text as given, and results are read by their position in
    // `columns`. The cursor stands before the first row.
    return conn.select(QStringLiteral("SELECT %1 FROM SalaTableDlt WHERE cTableId = ? ORDER BY Id")
                           .arg(columns.join(QStringLiteral(", "))),
                       {tableId});
}

QSqlQuery SelectPieceEntry(db::Connection& conn, qint64 id) {
    // The caller has to call next() first; false means there is no such entry. Values are read by
    // position, so a change in this column order must be carried to the callers.
    return conn.select(
        QStringLiteral("SELECT ClerkId, ClerkName, Department, GoodsId, WorkSort, WorkProc, "
                       "Pprice, Pqty, Psum FROM SalaPie WHERE Id = ?"),
        {id});
}

std::optional<QString> WorkCodeName(db::Connection& conn, const QString& table,
                                    const QString& code) {
    static const QHash<QString, QString> sql{
        {QStringLiteral("WorkGoods"),
         QStringLiteral("SELECT GoodsName FROM WorkGoods WHERE GoodsId = ?")},
        {QStringLiteral("WorkProc"),
         QStringLiteral("SELECT ProcName FROM WorkProc WHERE ProcId = ?")},
        {QStringLiteral("WorkSort"), QStringLiteral("SELECT Name FROM WorkSort WHERE Id = ?")}};
    const auto it = sql.find(table);
    // Only the three listed tables have a statement; another name is a programming error and
    // throws before any SQL runs.
    if (it == sql.end())
        throw db::DbError(db::DbError::Kind::Usage, QStringLiteral("no piece-work list ") + table);
    QSqlQuery q = conn.select(*it, {code});
    // An unknown code gives nullopt and a known code with an empty name gives an empty string; the
    // two must stay distinct, so that a caller can leave its name field alone for an unknown code.
    if (!q.next()) return std::nullopt;
    return q.value(0).toString();
}

QSqlQuery SelectWorkPrice(db::Connection& conn, qint64 id) {
    // The names come from the price row's own columns, not from the code lists, so they are those
    // stored with the price. The caller moves to the row with next() and reads by position.
    return conn.select(
        QStringLiteral("SELECT GoodsId, GoodsName, ProcId, ProcName, SortId, SortName, Price "
                       "FROM WorkPrice WHERE Id = ?"),
        {id});
}

}  // namespace erp::wages
