#pragma once

// The engine of the in-memory table without the dataset around it: field
// types and their value slots, key comparison, the record store shared by
// attached tables and the indexes kept in order at every change.

#include <QHash>
#include <QMutex>
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/db/Field.h"

namespace erp::zdlib {

using db::FieldKind;
using db::FieldType;

// The table's own errors.
class EMemTableError : public db::DataSetError {
  public:
    explicit EMemTableError(const QString& message) : db::DataSetError(message) {}
};

// ---- field types ---------------------------------------------------------

// Type names as the table files carry them ("String", "dBaseOle", ...).
QString zdMemTypeName(FieldType type);
// Exact (case-sensitive) name of a type the table can hold.
bool zdMemTypeFromName(const QString& name, FieldType* type);
bool zdMemStorable(FieldType type);  // Unknown and Cursor are refused
bool zdMemIndexable(
    FieldType type);  // String..Bytes, AutoInc, FixedChar, WideString, LargeInt, ADT, Array
bool zdMemBlob(FieldType type);  // the eight blob types
bool zdMemTextValue(
    FieldType type);  // String, FixedChar, WideString, Memo, FmtMemo: value is a QString
bool zdMemSixBit(FieldType type);  // byte values written six bits to a character in the text file

// Lengths in bytes of the Chinese code page (the table files' code page).
int zdGbkLength(const QString& text);
QString zdGbkCut(const QString& text, int maxBytes);
QByteArray zdToGbk(const QString& text);
QString zdFromGbk(const QByteArray& bytes);

// The sizes of String, FixedChar and WideString fields count characters, as
// every text field of the system does (a character beyond the basic plane is
// one): a value is cut to its field's size. Bytes fields count bytes.
QString zdMemCutText(const QString& text, int size);

// Converts a value to the slot form of a type: qint64 for the integer kinds,
// bool, double for Float/Currency/BCD, QDate, QTime, QDateTime, QString (cut
// to `size` characters for String/FixedChar/WideString when size > 0),
// QByteArray (cut to `size` bytes for Bytes). ADT and Array fields hold no
// value of their own (their child fields do). Null (or an empty text for
// non-text types) gives a null QVariant; `cut` (optional) tells whether the
// value was cut. Throws EMemTableError for a value that does not convert.
QVariant zdMemNormalize(FieldType type, const QVariant& value, int size = 0, bool* cut = nullptr);

// The system's (default locale's) long time format, without the time zone that this
// platform's long formats carry; with `colons`, ":" separates hours, minutes and seconds.
QString zdMemLongTimeFormat(bool colons);

// The standard text form with the fixed settings of the table files: date
// "dd/mm/yyyy", time in the long time format with colons, decimal point ".",
// no thousand separators. Reading takes dates in that form only.
QString zdMemFormatFixed(FieldType type, const QVariant& value);
QVariant zdMemParseFixed(FieldType type, const QString& text);  // throws EMemTableError
// The same with the system's (default locale's) formats.
QString zdMemFormatLocal(FieldType type, const QVariant& value);

// Date and time values as the floating-point date-time of the binary file:
// whole days since 30 December 1899, fraction of a day.
double zdMemDateTimeFloat(FieldType type, const QVariant& value);
QVariant zdMemFromDateTimeFloat(FieldType type, double value);

// Compares two slot values of one type: no value before any value; texts by
// the locale's collation (case-insensitive when asked; with `partial` the
// first value is cut to the length of the second); BCD, Bytes, ADT and Array
// always equal.
int zdMemCompareValues(const QVariant& a, const QVariant& b, FieldType type, bool caseInsensitive,
                       bool partial);

// ---- records and indexes ---------------------------------------------------

// One stored record. `serial` is its identity for bookmarks: it is never
// reused within a store, so a bookmark never names another record.
using ZdCells = QVector<QVariant>;
// The bytes of one blob value: blob slots hold a QByteArray (Memo and FmtMemo a QString).
using TZdBlob = QByteArray;  // one value per field definition (the dataset's RecordValues)

struct ZdRecord {
    int slot = -1;
    qint64 serial = 0;
    ZdCells cells;  // data fields in definition order
    ZdCells calc;   // calculated fields, kept when an index uses them
};

struct ZdKeyField {
    int cell = 0;  // position in cells, or in calc when `calculated`
    FieldType type = FieldType::String;
    bool calculated = false;
};

struct ZdIndexDef {
    QString name;
    QString fields;  // field names separated by ';'
    bool descending = false;
    bool caseInsensitive = false;
    bool nonMaintained = false;
    bool unique = false;
    bool operator==(const ZdIndexDef&) const = default;
};

inline const QString kZdRowOrderIndex = QStringLiteral("__MT__ROWORDER");

class TZdIndex {
  public:
    TZdIndex();  // the row-order index
    TZdIndex(ZdIndexDef def, std::vector<ZdKeyField> keys);

    bool isRowOrder() const { return rowOrder_; }
    const ZdIndexDef& def() const { return def_; }
    const QString& name() const { return def_.name; }
    const std::vector<ZdKeyField>& keys() const { return keys_; }
    bool valid() const { return valid_; }
    void setValid(bool v) { valid_ = v; }
    bool maintained() const { return !def_.nonMaintained; }

    std::vector<ZdRecord*>& entries() { return entries_; }
    const std::vector<ZdRecord*>& entries() const { return entries_; }
    int count() const { return int(entries_.size()); }

    // Compares a record with a key record over the first `nKeys` key fields
    // (all when negative). Descending reverses the result.
    int compare(const ZdRecord& rec, const ZdRecord& key, int nKeys = -1, bool partial = false,
                bool caseInsensitive = false) const;
    // Positions in a valid sorted index: first entry not less than the key,
    // first entry greater than the key.
    int lowerBound(const ZdRecord& key, int nKeys = -1) const;
    int upperBound(const ZdRecord& key, int nKeys = -1) const;
    // Position of a record: searched among the whole run of entries equal to
    // its key in a valid sorted index, else by scanning. -1 when absent.
    // `hint` is tried first.
    int findRecord(const ZdRecord* rec, int hint = -1) const;
    // Rebuilds the entry list from the records in slot order and sorts it;
    // a unique index with equal neighbours raises the duplicate error.
    void rebuild(const std::vector<ZdRecord*>& slotOrder);

  private:
    bool rowOrder_ = false;
    ZdIndexDef def_;
    std::vector<ZdKeyField> keys_;
    bool valid_ = true;
    std::vector<ZdRecord*> entries_;
};

// The indexes of one table: the row-order index first, then the ones made
// from the index definitions, in the order of creation.
class TZdIndexes {
  public:
    TZdIndexes();
    TZdIndex* rowOrder() const { return list_.front().get(); }
    TZdIndex* current() const { return current_; }
    void setCurrent(TZdIndex* index) { current_ = index ? index : rowOrder(); }
    int count() const { return int(list_.size()); }
    TZdIndex* at(int i) const { return list_.at(size_t(i)).get(); }
    TZdIndex* find(const QString& name) const;                // case-insensitive
    TZdIndex* findByFields(const QString& fieldsText) const;  // exact text
    TZdIndex* add(ZdIndexDef def, std::vector<ZdKeyField> keys);
    void remove(TZdIndex* index);  // never the row-order index
    void dropAllButRowOrder();
    void clearEntries();  // all entry lists emptied

    bool enabled = true;    // EnableIndexes: keep the sorted indexes in order at every change
    void* owner = nullptr;  // the table these indexes belong to

  private:
    std::vector<std::unique_ptr<TZdIndex>> list_;
    TZdIndex* current_ = nullptr;
};

// The record store: slots holding records, the free slot numbers and the
// index sets of the open tables that share the store. Every change through
// it keeps all those indexes up to date.
class ZdRecordStore {
  public:
    ZdRecordStore() = default;
    ZdRecordStore(const ZdRecordStore&) = delete;
    ZdRecordStore& operator=(const ZdRecordStore&) = delete;

    int recordCount() const { return count_; }
    int slotCount() const { return int(slots_.size()); }
    ZdRecord* slot(int i) const { return slots_.at(size_t(i)).get(); }
    std::vector<ZdRecord*> inSlotOrder() const;
    ZdRecord* bySerial(qint64 serial) const { return bySerial_.value(serial, nullptr); }

    void addUser(TZdIndexes* indexes);
    void removeUser(TZdIndexes* indexes);
    std::vector<TZdIndexes*> users() const;

    // Refuses a record whose key equals another record's key in a unique
    // index of any user ("Duplicate index value. Operation aborted.").
    void checkUnique(const ZdRecord& candidate, const ZdRecord* self) const;

    // Stores a new record and puts it into every index of every user. The
    // row-order index of `origin` takes it at `originRowPos` when that index
    // is current there (-1 or past the end: at the end).
    ZdRecord* insert(ZdCells cells, ZdCells calc, TZdIndexes* origin, int originRowPos,
                     bool checkUnique = true);
    // Replaces the values of a stored record and moves its index entries.
    void update(ZdRecord* rec, ZdCells cells, ZdCells calc, bool checkUnique = true);
    // Takes the record out of every index (maintained or not), frees it and
    // releases its slot.
    void remove(ZdRecord* rec);
    // Frees every record; the slot counter starts again at 0.
    void clear();
    // Set when the table that owns the store closed while tables attached to it still showed
    // its records: the last of them to close empties the store.
    bool emptyWhenUnused = false;

  private:
    ZdRecord* allocate(ZdCells cells, ZdCells calc);

    std::vector<std::unique_ptr<ZdRecord>> slots_;
    std::vector<int> free_;
    QHash<qint64, ZdRecord*> bySerial_;
    qint64 nextSerial_ = 1;
    int count_ = 0;
    mutable QMutex storeLock_;
    mutable QMutex usersLock_;
    std::vector<TZdIndexes*> users_;
};

}  // namespace erp::zdlib
