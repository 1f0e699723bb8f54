#pragma once

// The change stamp of a stored row, the one check of every save and delete
// against a change another workstation stored meanwhile.
//
// A row that a window reads, changes and writes back whole (a document's
// master row, a master-data record, the rows of a document kept in one table)
// carries a counter in the column RowVer. The window keeps the stamp it read
// with the row; every save or delete of the row claims it inside its own
// transaction: the stamp goes up by one, and when the stored stamp is no
// longer the one the window read, or the row is gone, the write is refused
// (RowChanged) and the transaction writes nothing. Nothing locks a row while
// a window shows it: the refusal comes at the save.
//
// A new row starts at the column's default 0. The stamp is written by the
// claim, and raised by every other writer of a stamped row
// (RaisingRowStamp); code that copies a row's columns leaves it out.
//
// Which tables keep the stamp is the account-set schema's word
// (schema/RowStamps.cpp tells it here through SetStampedTables); a table the
// schema does not know keeps one when the database shows the column. A row
// of a table that keeps none is never guarded: asking to is a fault of the
// caller (a misspelt table, a stamp the schema lacks), raised rather than
// passed unchecked.

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <optional>
#include <stdexcept>

#include "platform/Refusal.h"

namespace erp::db {

class Connection;
class DataSet;

// The stamp a modify or delete of a stored row is checked against. Every
// such write is checked: the stamp is the one read with the row, or, for a
// caller that truly guards nothing (a new row, a writer that does not show
// the row to a user first), RowStamp::NotGuarded() said by name. A stamp
// left unset is neither: meeting a stored row of a stamped table, it fails
// the write (std::logic_error) rather than let it pass unchecked.
class RowStamp {
  public:
    RowStamp() = default;                                         // unset
    RowStamp(qint64 read) : state_(State::Read), value_(read) {}  // NOLINT: the stamp read
    // The writer guards nothing: the row is claimed without a comparison.
    static RowStamp NotGuarded() {
        RowStamp s;
        s.state_ = State::NotGuarded;
        return s;
    }
    bool isRead() const { return state_ == State::Read; }
    bool isNotGuarded() const { return state_ == State::NotGuarded; }
    bool isUnset() const { return state_ == State::Unset; }
    // The stamp read (0 unless isRead()).
    qint64 value() const { return value_; }
    bool operator==(const RowStamp&) const = default;

  private:
    enum class State { Unset, NotGuarded, Read };
    State state_ = State::Unset;
    qint64 value_ = 0;
};

// The column that holds the stamp.
const QString& RowStampColumn();

// Whether a table keeps the stamp: true or false for a table the schema
// knows, none for one it does not.
using StampedTables = std::optional<bool> (*)(const QString& table);
// Installs the schema's answer; returns the one before.
StampedTables SetStampedTables(StampedTables stamped);
// Whether `table` keeps the stamp: the installed answer, else the database's
// columns.
bool KeepsRowStamp(Connection& conn, const QString& table);

// A row of a table that keeps no stamp was to be guarded by one.
class NotStamped : public std::logic_error {
  public:
    explicit NotStamped(const QString& table);
};
bool IsRowStampColumn(const QString& column);

// The stamp held by a value as read (a null stamp counts as 0).
qint64 RowStampValue(const QVariant& value);
// The stamp of the dataset's current record; unset when the dataset is
// closed, empty or has no stamp field.
RowStamp RowStampOf(const DataSet& data);
// The stamp stored now for the rows of `table` whose `keyColumns` hold
// `keyValues` (the highest, should they differ); unset when there is no such
// row or the table keeps no stamps.
RowStamp StoredRowStamp(Connection& conn, const QString& table, const QStringList& keyColumns,
                        const QVariantList& keyValues);

// What the claimed row is to the user, and what the write was to do.
enum class StampedRow { Document, Record };
enum class StampedWrite { Modify, Delete };

// The words of the refusal: "此单已被其他用户修改，请重新调出后再修改。" ...
QString RowChangedMessage(StampedRow what, StampedWrite write, bool gone);

// A save or delete refused because the row was changed (or deleted) on
// another workstation since this one read it; nothing was written.
class RowChanged : public Refusal {
  public:
    RowChanged(StampedRow what, StampedWrite write, bool gone);
    bool gone() const { return gone_; }

  private:
    bool gone_;
};

// Claims the stored rows of `table` whose `keyColumns` hold `keyValues`.
// Inside a transaction their stamp goes up by one (which locks them until
// the transaction ends); when `read` is a stamp read and the rows are gone,
// or were stored with another stamp than the one read, RowChanged is raised;
// an unset `read` meeting stored rows raises std::logic_error (nothing
// checked is nothing allowed). Outside a transaction it only compares,
// writing nothing (a window's check before it lets the user change what it
// shows). Returns the rows' stamp after the claim; none when there is no
// such row (and no stamp was read). A table that keeps no stamps raises
// NotStamped.
std::optional<qint64> ClaimRow(Connection& conn, const QString& table,
                               const QStringList& keyColumns, const QVariantList& keyValues,
                               const RowStamp& read, StampedRow what, StampedWrite write);

// `assignments`, the SET list of a writer's own UPDATE of `table`, with the
// stamp's raise added (a table that keeps none raises NotStamped): for a writer that changes
// a stamped row beside the window that edits it (a review mark, a
// reversal's mark, a price or points kept on the row, a row its document
// writes again), so that a window holding the row as it was read is refused.
// Empty `assignments`: the raise alone.
QString RaisingRowStamp(Connection& conn, const QString& table, const QString& assignments);

}  // namespace erp::db
