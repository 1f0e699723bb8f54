/*
 * Moves rows between foreign sources and datasets. A dBASE file or the first sheet of a workbook
 * is read whole, the target memory table's structure is replaced by field definitions worked out
 * from the content, and the rows are then appended. The other direction maps a dataset's fields to
 * SQL columns and drops, creates and fills a table inside one transaction. The query class at the
 * end takes captions and required flags from a dictionary table, over its own connection or the
 * one a shared hook supplies.
 */
#include "zdlib/core/uZdImport.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/office/DbfTable.h"
#include "platform/office/SheetReader.h"
#include "schema/Schema.h"
#include "zdlib/core/uZdMemTable.h"

namespace erp::zdlib {

using db::FieldType;

namespace {

// Replaces the table's structure: closed, fields and definitions cleared, then the new ones.
void zdResetTable(TZdCustomMemTable& table) {
    // Both the field objects and the definitions have to go: data fields left in the table would
    // rebuild the definitions from themselves at the next opening (initFieldDefs of the memory
    // table).
    table.close();
    table.clearFields();
    table.fieldDefs().clear();
}

}  // namespace

// ---- dBASE tables --------------------------------------------------------------------------

void ImportDbfTable(const QString& path, TZdCustomMemTable& table) {
    const office::DbfTable dbf = office::readDbf(path);  // the table is untouched when it fails
    zdResetTable(table);
    for (size_t c = 0; c < dbf.fields.size(); ++c) {
        const office::DbfField& f = dbf.fields[c];
        switch (f.type) {
            case office::DbfType::Text: {
                // Text read in another code page may hold more characters than its width.
                int size = std::max(f.width, 1);
                // A column 10 wide whose longest value measures 12 gets size 12; a row shorter
                // than the field list is passed over.
                for (const office::DbfRow& row : dbf.rows)
                    if (c < row.size()) size = std::max(size, db::textLength(row[c].toString()));
                table.fieldDefs().add(f.name, FieldType::String, size);
                break;
            }
            case office::DbfType::Number:
                // Nine digits (at most 999,999,999) fit a 32-bit integer; a width of 10 can
                // already exceed 2,147,483,647 and takes LargeInt. With decimals the width does
                // not matter and the field is a Float.
                table.fieldDefs().add(f.name, f.decimals > 0 ? FieldType::Float
                                              : f.width <= 9 ? FieldType::Integer
                                                             : FieldType::LargeInt);
                break;
            case office::DbfType::Date:
                table.fieldDefs().add(f.name, FieldType::Date);
                break;
            case office::DbfType::Logical:
                table.fieldDefs().add(f.name, FieldType::Boolean);
                break;
            case office::DbfType::Memo:
                table.fieldDefs().add(f.name, FieldType::Memo);
                break;
            case office::DbfType::Binary:
                table.fieldDefs().add(f.name, FieldType::Blob);
                break;
        }
    }
    // The file's rows as a table of their own, copied over as any dataset is: the target's
    // load events see every row.
    TZdMemTable file;
    // The same definitions on both sides let loadFromDataSet pair the fields by name without
    // losing one.
    file.fieldDefs() = table.fieldDefs();
    file.open();
    QVariantList values;
    for (const office::DbfRow& row : dbf.rows) {
        values.clear();
        // A short row is filled up with nulls, so that value c still belongs to field c.
        for (size_t c = 0; c < dbf.fields.size(); ++c)
            values << (c < row.size() ? row[c] : QVariant());
        file.appendRecord(values);
    }
    // createTable needs a closed table, which zdResetTable left, and has to come before open
    // because it may still change field types.
    table.createTable();
    table.open();
    db::ControlsOff off(table);
    // Called on the target, so its OnLoadField and OnLoadRecord run. A file without rows passes 0,
    // which means no limit there, but the source is then at its end at once.
    table.loadFromDataSet(&file, &table, int(dbf.rows.size()));
    table.first();
}

// ---- sheets --------------------------------------------------------------------------------

namespace {

// A cell's value as the text a String field takes: numbers without a needless fraction or
// exponent, dates and times as ISO text.
QString zdCellText(const QVariant& v) {
    // The sheet import measures field sizes and stores values through this one function, so a size
    // fits the text that is stored.
    switch (v.typeId()) {
        case QMetaType::Double: {
            const double d = v.toDouble();
            // 42.0 becomes "42" and 0.1 + 0.2 becomes "0.3" through the 15 digits below. The
            // finite test and the limit of 1e15 come before the cast, since a double outside the
            // range of qint64 has no defined conversion.
            if (std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 1e15)
                return QString::number(qint64(d));
            return QString::number(d, 'g', 15);
        }
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            // A date-time at midnight is taken for a plain date and loses its time part.
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                            : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        default:
            return v.isNull() ? QString() : v.toString();
    }
}

// Whether a cell's text is blank (what trimmed() would leave empty).
bool zdBlank(const QString& text) {
    // An empty text counts as blank too, since all_of holds for an empty range.
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

}  // namespace

bool ImportExcelSheet(const QString& path, int headerRow, TZdCustomMemTable& table, int rowCount,
                      int columnCount, const std::function<void(const QString&)>& report,
                      int* rowsBeyond) {
    // Read before the table is reset, so a workbook that cannot be opened leaves the table's
    // structure and rows alone.
    const office::WorkbookData book = office::readWorkbook(path);  // unreadable: to the caller
    zdResetTable(table);
    // Set ahead of the checks, so the caller gets 0 and not a stale number when the settings are
    // refused.
    if (rowsBeyond) *rowsBeyond = 0;
    try {
        // Rows are counted from 1, so a header row of 0 is refused. The exception only leads to
        // the handler below, which reports and returns false; the table has lost its old structure
        // by then.
        if (book.sheets.empty() || headerRow < 1 || rowCount < 0 || columnCount < 0)
            throw std::runtime_error("import settings");
        const office::SheetData& sheet = book.sheets.front();
        auto cell = [&](int row, int column) { return zdCellText(sheet.value(row, column)); };
        // Records follow the rows the sheet holds, not the estimate: rows past its last row
        // hold nothing, so an estimate far beyond the sheet costs nothing (and cannot overflow).
        const int lastRow = int(std::min<qint64>(qint64(headerRow) + rowCount, sheet.rowCount()));
        // With the header in row 2, 10 rows asked for and a sheet of 8 rows, the last row is 8; 5
        // columns asked for mean columns 1 to 6, or fewer in a narrower sheet. The sums are made
        // in 64 bits so that large settings do not overflow.
        const int lastColumn = int(std::min<qint64>(qint64(columnCount) + 1, sheet.columnCount()));
        if (rowsBeyond)
            for (const office::SheetRow& r : sheet.rows) {
                // A row counts once however many of its cells are filled, and a row of blank cells
                // does not count.
                if (r.number <= lastRow) continue;
                bool holds = false;
                for (const auto& [column, c] : r.cells)
                    holds = holds || !zdBlank(zdCellText(c.value));
                if (holds) ++*rowsBeyond;
            }
        // The columns with a caption, each a field.
        std::vector<QString> captions;
        // Slot 0 is unused because columns start at 1. Captions in columns 1 and 3 give -1, 0, -1,
        // 1; a column at -1 has no field and its cells are skipped.
        std::vector<int> fieldOf(size_t(std::max(lastColumn, 0)) + 1, -1);  // by column
        for (int c = 1; c <= lastColumn; ++c) {
            QString caption = cell(headerRow, c).trimmed();
            if (caption.isEmpty()) continue;
            fieldOf[size_t(c)] = int(captions.size());
            captions.push_back(std::move(caption));
        }
        // The fields' values below the header (null for a blank text) and each field's size,
        // worked out in one pass over the rows as the sheet holds them: the size and the
        // records read the same texts.
        const size_t records = size_t(std::max(0, lastRow - headerRow));
        // Everything starts as null, so cells the sheet does not hold need no step of their own
        // and an empty row still becomes a record.
        std::vector<std::vector<QVariant>> columns(captions.size(), std::vector<QVariant>(records));
        std::vector<int> sizes(captions.size(), 100);  // the values decide when they need more
        for (const office::SheetRow& r : sheet.rows) {
            if (r.number <= headerRow || r.number > lastRow) continue;
            for (const auto& [column, c] : r.cells) {
                if (column < 1 || column > lastColumn || fieldOf[size_t(column)] < 0) continue;
                const auto field = size_t(fieldOf[size_t(column)]);
                const QString text = zdCellText(c.value);
                // Measured before the blank test, so a long run of spaces widens the field
                // although its value stays null.
                sizes[field] = std::max(sizes[field], db::textLength(text));
                // The row right below the header has index 0: with the header in row 4, row 5 goes
                // to 5 - 4 - 1 = 0.
                if (!zdBlank(text)) columns[field][size_t(r.number - headerRow - 1)] = text;
            }
        }
        for (size_t f = 0; f < captions.size(); ++f) {
            // A caption met again takes "1" after it; met once more, the name is taken.
            QString name = captions[f];
            if (table.fieldDefs().indexOf(name) >= 0) name = captions[f] + QLatin1Char('1');
            if (table.fieldDefs().indexOf(name) >= 0)
                throw std::runtime_error("duplicate field name");
            table.fieldDefs().add(name, FieldType::String, sizes[f]);
        }
        // A header row without captions creates no table; the function then returns true with the
        // table closed.
        if (!columns.empty()) {
            table.createTable();
            table.open();
        }
        if (table.active()) {
            db::ControlsOff off(table);
            QVariantList values;
            for (size_t r = 0; r < records; ++r) {
                values.clear();
                // One value per caption in the order the definitions were added, which is the
                // order appendRecord takes them.
                for (const std::vector<QVariant>& column : columns) values << column[r];
                table.appendRecord(values);
            }
            table.first();
        }
    } catch (const std::exception&) {
        // A record still being filled is given up, so that the rows already posted stay in a table
        // that is back in browsing.
        if (table.active() && table.state() != db::DataSetState::Browse) table.cancel();
        if (report) report(kZdExcelImportFailed);
        return false;
    }
    return true;
}

// ---- a dataset into a new table ------------------------------------------------------------

namespace {

// Ties a source field to the column made for it. The field pointer is borrowed from the source
// dataset and read again for every row copied.
struct ZdSqlColumn {
    db::Field* field;
    schema::Column column;
    bool time = false;  // a time of day, stored on day 0 of the serial dates
};

std::vector<ZdSqlColumn> zdSqlColumns(const db::DataSet& source) {
    std::vector<ZdSqlColumn> out;
    for (int i = 0; i < source.fieldCount(); ++i) {
        db::Field& f = source.field(i);
        schema::Column c;
        c.name = f.fieldName();
        bool time = false;
        switch (f.dataType()) {
            case FieldType::String:
            case FieldType::FixedChar:
            case FieldType::WideString:
                // Sizes count bytes of the Chinese code page, so a column of that many
                // characters always holds the value.
                c.type = f.size() > 0 ? schema::ColType::Text : schema::ColType::Memo;
                c.size = f.size();
                break;
            case FieldType::SmallInt:
            case FieldType::Integer:
            case FieldType::Word:
            case FieldType::AutoInc:
            case FieldType::LargeInt:
            case FieldType::Float:
            case FieldType::Currency:
            case FieldType::BCD:
                // 19 digits with 4 decimals leave 15 digits before the point. Integers share this
                // type with amounts.
                c.type = schema::ColType::Numeric;
                c.size = 19;
                c.scale = 4;
                break;
            case FieldType::Boolean:
                c.type = schema::ColType::Bool;
                break;
            case FieldType::Time:
                // Times share the date-time column of the next cases; the flag tells the copying
                // loop to put a day in front of them.
                time = true;
                [[fallthrough]];
            case FieldType::Date:
            case FieldType::DateTime:
                c.type = schema::ColType::DateTime;
                break;
            case FieldType::Memo:
            case FieldType::FmtMemo:
                c.type = schema::ColType::Memo;
                break;
            case FieldType::Graphic:
                c.type = schema::ColType::Blob;
                break;
            default:
                // Leaves the switch and goes on with the next field, so a field of any other type
                // gets no column.
                continue;
        }
        out.push_back({&f, c, time});
    }
    return out;
}

// Compares without regard to case, so "Stock" is found when "STOCK" is asked for. Views are not in
// this list.
bool zdUserTableExists(const db::Connection& conn, const QString& table) {
    const QStringList tables = conn.database().tables(QSql::Tables);
    return std::any_of(tables.begin(), tables.end(), [&](const QString& t) {
        return t.compare(table, Qt::CaseInsensitive) == 0;
    });
}

}  // namespace

bool CreateSqlTableFromDataSet(db::Connection& conn, db::DataSet& source, const QString& tableName,
                               const std::function<bool(const QString& table)>& confirmReplace) {
    const db::Dialect& d = conn.dialect();
    const QString table = d.quotedIdentifier(tableName);
    const schema::Schema& own = schema::Schema::accountSet();
    bool ownName = own.findTable(tableName) != nullptr;
    for (const schema::View& v : own.views())
        ownName = ownName || v.name.compare(tableName, Qt::CaseInsensitive) == 0;
    if (ownName)
        throw db::DbError(db::DbError::Kind::Usage,
                          QStringLiteral("%1 是账套本身的表，不能替换。").arg(tableName));
    // A source without a column that can be created gives an empty column list; the database
    // answers that statement.
    const std::vector<ZdSqlColumn> columns = zdSqlColumns(source);
    const bool exists = zdUserTableExists(conn, tableName);
    // Without a callback an existing table is kept. Nothing has been changed or opened at this
    // point.
    if (exists && !(confirmReplace && confirmReplace(tableName))) return false;

    QStringList defs, names, marks;
    // Definitions, names and placeholders are built in step with the columns; the parameters of
    // each row follow the same order.
    for (const ZdSqlColumn& c : columns) {
        const QString name = d.quotedIdentifier(c.column.name);
        defs << name + QLatin1Char(' ') + schema::Schema::columnType(d, c.column);
        names << name;
        marks << QStringLiteral("?");
    }
    const QString create =
        QStringLiteral("CREATE TABLE %1 (%2)").arg(table, defs.join(QStringLiteral(", ")));
    const QString insert =
        QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
            .arg(table, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", ")));

    const bool wasActive = source.active();
    if (!wasActive) source.open();
    // Noted before the loop below moves the source's own cursor from first to last record.
    const db::Bookmark here = source.bookmark();
    db::ControlsOff off(source);
    conn.transact([&] {
        if (exists) conn.execute(QStringLiteral("DROP TABLE %1").arg(table));
        conn.execute(create);
        QVariantList params;
        params.reserve(qsizetype(columns.size()));
        for (source.first(); !source.eof(); source.next()) {
            params.clear();
            for (const ZdSqlColumn& c : columns) {
                QVariant v = c.field->value();
                // 08:30 is written as "1899-12-30 08:30:00" and a date with the time 00:00:00.
                // Nulls take neither branch and stay null.
                if (c.time && !v.isNull())
                    v = QStringLiteral("1899-12-30 ") +
                        v.toTime().toString(QStringLiteral("hh:mm:ss"));
                else if (!v.isNull() && c.field->dataType() == FieldType::Date)
                    v = v.toDate().toString(QStringLiteral("yyyy-MM-dd 00:00:00"));
                params << v;
            }
            conn.execute(insert, params);
        }
    });
    if (!here.isNull() && source.bookmarkValid(here)) source.gotoBookmark(here);
    if (!wasActive) source.close();
    return true;
}

// ---- the library's query -------------------------------------------------------------------

std::function<db::Connection*()>& ZdLibrarySystemConnection() {
    // One object for the whole program, made at the first call and returned by reference, so that
    // assigning to the result installs the source.
    static std::function<db::Connection*()> source;
    return source;
}

void TZdADOQuery::ApplyDictionary() {
    db::Connection* dict = DictConnection;
    // The query's own connection goes first. The hook is tested before it is called, because
    // calling an empty std::function throws.
    if (!dict && ZdLibrarySystemConnection()) dict = ZdLibrarySystemConnection()();
    if (!active() || !dict || dictTableName_.isEmpty()) return;
    QSqlQuery q = dict->select(
        QStringLiteral("SELECT FieldName, CFieldName, CanNull FROM tDictDlt WHERE Tablename = ?"),
        {dictTableName_});
    while (q.next()) {
        db::Field* f = findField(q.value(0).toString());
        if (!f) continue;
        f->setDisplayLabel(q.value(1).toString());
        // A null CanNull reads as false and so makes the field required.
        f->setRequired(!q.value(2).toBool());
    }
}

// The value itself does not matter for the dictionary: setting false applies it as well. On a
// closed query ApplyDictionary returns without effect.
void TZdADOQuery::SetRefreshField(bool v) {
    refreshField_ = v;
    if (!dictTableName_.isEmpty()) ApplyDictionary();
}

void TZdADOQuery::doFieldsCreated() {
    // The base class goes first and the formats are set after it. The dictionary is not read in
    // this hook.
    db::SqlQuery::doFieldsCreated();
    for (int i = 0; i < fieldCount(); ++i) {
        db::Field& f = field(i);
        if (f.dataType() == FieldType::Currency || f.dataType() == FieldType::BCD)
            f.setDisplayFormat(QStringLiteral("0.00"));
    }
}

}  // namespace erp::zdlib
