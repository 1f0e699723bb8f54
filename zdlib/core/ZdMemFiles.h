#pragma once

// The two file forms of the in-memory table, over a neutral description of
// fields and rows: the comma-separated text form with its definition block and
// the tagged binary form, plus the six-bit code for bytes in text.
//
// Readers hand back what a file holds: a damaged or cut file gives the records
// read up to the damage, with notices of what was damaged, and a value that its
// field cannot take ends the reading there (`failure`), the records before it
// kept. A definition part that cannot be read refuses the file as a whole.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>
#include <vector>

#include "zdlib/core/ZdMemCore.h"

namespace erp::zdlib {

// Save flags (bits 0 to 9).
enum TZdMemTableSaveFlag : unsigned {
    mtfSaveData = 1u << 0,
    mtfSaveCalculated = 1u << 1,
    mtfSaveLookup = 1u << 2,
    mtfSaveNonVisible = 1u << 3,
    mtfSaveBlobs = 1u << 4,
    mtfSaveDef = 1u << 5,
    mtfSaveIndexDef = 1u << 6,
    mtfSkipRest = 1u << 7,
    mtfSaveFiltered = 1u << 8,
    mtfSaveInLocalFormat = 1u << 9,
};
using TZdMemTableSaveFlags = unsigned;

// Storage types handed to OnSave and OnLoad.
enum TZdMemTableStorageType { mtstText = 3, mtstBinary = 4 };

// One field as the files see it.
struct ZdFileField {
    QString name;
    FieldType type = FieldType::String;
    int size = 0;
    QString displayName;
    QString editMask;
    int displayWidth = 0;
    bool required = false;
    bool readOnly = false;
    bool visible = true;
    FieldKind kind = FieldKind::Data;
};

// Whether a field is written under the flags.
bool zdMemFieldWritten(const ZdFileField& field, TZdMemTableSaveFlags flags);

// Rows to write: next() steps to the next record to be written (false at the
// end); value() gives a field's slot value (null: none); beforeValue() runs
// before each value that is written.
class ZdFileRowSource {
  public:
    virtual ~ZdFileRowSource() = default;
    virtual bool next() = 0;
    virtual QVariant value(int field) = 0;
    virtual void beforeValue(int field) {}
};

// What a reader found. `fields` are the columns of `rows`: the file's own
// definitions when it has them, else the fields given to the reader.
// A row may be shorter than `fields` (the text form: values missing at the
// end of a line); a missing value and a null one both mean "no value".
struct ZdFileContent {
    bool hasFieldDefs = false;
    bool hasIndexDefs = false;
    QVector<ZdFileField> fields;
    QVector<ZdIndexDef> indexes;
    std::vector<std::vector<QVariant>> rows;
    // Values longer than their field, cut to its size: how many, and the
    // first of them (its record from 1 and its field).
    int cutValues = 0;
    int firstCutRecord = 0;
    ZdFileField firstCutField;
    // What was found damaged or cut while the file was read (one line each).
    QStringList notices;
    // Why the reading stopped before the end of the file; empty when it did not.
    QString failure;
};

// What the user is told of the values a load cut; empty when none was.
QString zdMemCutNotice(const ZdFileContent& content);
// What the user is told of a load: the damage and the cut values, then why it stopped;
// empty when the file was whole.
QString zdMemLoadNotice(const ZdFileContent& content);

// Six bits to a character, least significant bit first, characters from the
// blank to the underscore.
QByteArray zdSixBitEncode(const QByteArray& bytes);
QByteArray zdSixBitDecode(
    const QByteArray& text);  // throws EMemTableError on a character outside the range

// The text escapes: % -> %%, NUL -> %0, CR -> %c, LF -> %n.
QString zdMemEscape(const QString& text);
QString zdMemUnescape(const QString& text);

// The text form in the Chinese code page, lines ended by CR LF. The reader
// takes the first line after the definitions for the header without reading
// it, and every further line for a record, its values by position: it notes
// (notices) a first line that is no header, a line of fewer values than the
// header or more than the fields (the surplus ignored), a value whose closing
// quote is missing (its complete pieces kept), a last line without its line
// end (read) and a file cut after a whole record. A definition block that does
// not end, or a definition it cannot read, refuses the file.
QByteArray zdMemWriteText(const QVector<ZdFileField>& fields, const QVector<ZdIndexDef>& indexes,
                          TZdMemTableSaveFlags flags, ZdFileRowSource& rows);
// `current` are the table's present fields, used when the file has no
// definition block.
ZdFileContent zdMemReadText(const QByteArray& file, const QVector<ZdFileField>& current);

// The binary form. Only the written fields are carried. The reader takes the
// signature and the version without looking at them; a value it cannot read
// among the records ends the reading there (`failure`), the whole records
// before it kept.
QByteArray zdMemWriteBinary(const QVector<ZdFileField>& fields, const QVector<ZdIndexDef>& indexes,
                            TZdMemTableSaveFlags flags, ZdFileRowSource& rows);
// `carried` are the fields whose values a file without field definitions holds.
ZdFileContent zdMemReadBinary(const QByteArray& file, const QVector<ZdFileField>& carried);

}  // namespace erp::zdlib
