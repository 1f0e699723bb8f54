#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

#include "platform/office/OfficeFile.h"

// dBASE tables (.dbf) through shapelib: write a table from rows of values,
// read one back. Text is stored in the Chinese code page (GBK); the file says
// so in its language-driver byte and in a .cpg file beside it.
namespace erp::office {

enum class DbfType {
    Text,     // C
    Number,   // N
    Date,     // D
    Logical,  // L
    Memo,     // M: text in the memo file (.dbt) beside the table
    Binary,   // B: bytes in the memo file
};

struct DbfField {
    QString name;
    DbfType type = DbfType::Text;
    // Text: bytes (1..254); Number: digits with sign and point (1..20).
    // 0 makes the field as wide as its widest value. Date is always 8,
    // Logical always 1, Memo and Binary always 10 (the block of the value in
    // the memo file).
    int width = 0;
    int decimals = 0;  // Number only
};

using DbfRow = std::vector<QVariant>;

struct DbfTable {
    std::vector<DbfField> fields;  // as stored: names cut and made unique, widths fixed
    std::vector<DbfRow> rows;
    TextEncoding encoding = TextEncoding::Gbk;  // the code page the text was read in
};

// Field names as dBASE stores them: at most 10 bytes in the code page (cut
// on a character boundary), blanks and punctuation as "_", unique without
// regard to case ("名称", "名称" -> "名称", "名称_1"); an empty name is "FIELD".
QStringList dbfFieldNames(const QStringList& names, TextEncoding encoding = TextEncoding::Gbk);

// Writes the table (an existing file of that name and its .cpg and .dbt are
// replaced). Values: Text takes any value's text (cut to the width on a
// character boundary); Number a number or numeric text; Date a QDate, QDateTime
// or "yyyy-MM-dd" text; Logical a bool; Memo any value's text, Binary bytes,
// both whole in a dBASE IV memo file (.dbt) beside the table. Null (and an
// empty memo) stays null. A value that does not
// fit its field throws OfficeError and leaves no file behind. Returns the
// fields as written. What the file could not keep as given is added to
// `notices`, one line each: per field the texts cut to its width and the
// numbers rounded to its decimals, and the characters GBK has not (written
// as "?"); the field definitions stay as given.
std::vector<DbfField> writeDbf(const QString& path, std::vector<DbfField> fields,
                               const std::vector<DbfRow>& rows, QStringList* notices = nullptr);

// Reads a table: Text as QString (trailing blanks dropped), Number as double
// (qlonglong when it has no decimals), Date as QDate, Logical as bool, Memo
// as QString and Binary (also an OLE field) as QByteArray from the memo file
// beside it (null when there is none); null where the file has no value. The code page comes from
// the .cpg file or the language-driver byte (GBK when neither names one). Throws OfficeError.
DbfTable readDbf(const QString& path);

}  // namespace erp::office
