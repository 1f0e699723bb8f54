#include "master/core/ListImport.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QMetaType>
#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "frame/core/ValueChecks.h"
#include "master/core/MasterCodes.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/office/OfficeFile.h"
#include "platform/office/SheetReader.h"
#include "schema/Schema.h"

namespace erp::master {

namespace {

using schema::ColType;

// Cells of a sheet as the text a user sees: whole numbers without ".0".
QString importCellText(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return {};
    switch (v.metaType().id()) {
        case QMetaType::Double:
        case QMetaType::Float: {
            const double d = v.toDouble();
            if (std::isfinite(d) && d == std::floor(d) && std::fabs(d) < 1e15)
                return QString::number(static_cast<qint64>(d));
            return QString::number(d, 'g', 15);
        }
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime: {
            const QDateTime dt = v.toDateTime();
            return dt.time() == QTime(0, 0) ? dt.date().toString(QStringLiteral("yyyy-MM-dd"))
                                            : dt.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        }
        default:
            return v.toString();
    }
}

// The columns whose source value is a day number (day 0 = 1899-12-30).
bool importDayNumberColumn(const QString& column) {
    for (const char* name : {"Firstdate", "InDate", "ContractDate"})
        if (column.compare(QString::fromLatin1(name), Qt::CaseInsensitive) == 0) return true;
    return false;
}

// A day number's date: the text is a whole number of days from 1899-12-30.
QDate importDayNumber(const QString& text, bool* ok) {
    bool isNumber = false;
    const double serial = text.trimmed().toDouble(&isNumber);
    *ok = isNumber && serial == std::floor(serial) && std::fabs(serial) < 3e6;
    return *ok ? QDate(1899, 12, 30).addDays(static_cast<qint64>(serial)) : QDate();
}

QString importTitle(const ImportField& f) {
    return f.CFieldName.trimmed().isEmpty() ? f.FieldName : f.CFieldName.trimmed();
}

// One mapped column of the target table.
struct ImportColumn {
    const schema::Column* column = nullptr;
    const ImportField* field = nullptr;
    int source = -1;  // index into ImportRows::fields, -1 none
};

// Turns the text of a mapped value into the value bound for its column;
// an empty return with `error` set refuses the row.
QVariant importTyped(const ImportColumn& c, const QString& text, QString* error) {
    const schema::Column& col = *c.column;
    const QString title = importTitle(*c.field);
    const QString t = text.trimmed();
    switch (col.type) {
        case ColType::Text:
            if (col.size > 0 && text.size() > col.size)
                *error = QStringLiteral("「%1」超过%2个字符").arg(title).arg(col.size);
            return text;
        case ColType::Memo:
            return text;
        case ColType::Integer:
        case ColType::BigInt: {
            bool ok = false;
            const double d = t.toDouble(&ok);
            const double limit =
                col.type == ColType::Integer ? double(std::numeric_limits<qint32>::max()) : 9.0e15;
            if (!ok || d != std::floor(d) || std::fabs(d) > limit) {
                *error = QStringLiteral("「%1」的值“%2”不是整数").arg(title, t);
                return {};
            }
            return static_cast<qint64>(d);
        }
        case ColType::Float:
        case ColType::Numeric: {
            bool ok = false;
            double d = t.toDouble(&ok);
            if (!ok || !std::isfinite(d)) {
                *error = QStringLiteral("「%1」的值“%2”不是数字").arg(title, t);
                return {};
            }
            if (col.type == ColType::Numeric) {
                const double scale = std::pow(10.0, col.scale);
                d = std::round(d * scale) / scale;
            }
            return d;
        }
        case ColType::Date:
        case ColType::DateTime:
            // A date column takes its text as it stands (the column reads it).
            return text;
        case ColType::Bool: {
            static const QStringList yes = {QStringLiteral("1"), QStringLiteral("true"),
                                            QStringLiteral("是"), QStringLiteral("√")};
            static const QStringList no = {QStringLiteral("0"), QStringLiteral("false"),
                                           QStringLiteral("否")};
            if (yes.contains(t, Qt::CaseInsensitive)) return 1;
            if (no.contains(t, Qt::CaseInsensitive)) return 0;
            *error = QStringLiteral("「%1」的值“%2”应为“是”或“否”").arg(title, t);
            return {};
        }
        case ColType::Blob:
            break;
    }
    *error = QStringLiteral("「%1」不能导入").arg(title);
    return {};
}

}  // namespace

ImportRows ReadImportSheet(const QString& path, int headerRow, int rowCount, int columnCount) {
    const office::WorkbookData book = office::readWorkbook(path, 1);
    ImportRows out;
    if (book.sheets.empty()) return out;
    const office::SheetData& sheet = book.sheets.front();
    headerRow = std::max(1, headerRow);
    const qint64 last =
        rowCount > 0 ? qint64(headerRow) + rowCount : std::numeric_limits<qint64>::max();
    const auto inRange = [&](int column) { return columnCount <= 0 || column <= columnCount; };

    // The fields: the columns that hold a header or a value. A column that
    // holds nothing adds nothing, and a stray cell far to the right adds one
    // field, not every column up to it.
    std::vector<int> columns;
    int rows = 0;
    for (const office::SheetRow& r : sheet.rows) {
        if (r.number < headerRow || r.number > last) continue;
        if (r.number > headerRow) ++rows;
        for (const auto& [c, cell] : r.cells)
            if (inRange(c) && !cell.value.isNull()) columns.push_back(c);
    }
    std::sort(columns.begin(), columns.end());
    columns.erase(std::unique(columns.begin(), columns.end()), columns.end());
    if (qint64(rows) * qint64(columns.size()) > kMaxImportValues)
        throw office::OfficeError(
            QStringLiteral(
                "工作表有%1行%2列数据，超过导入的上限（%3万个单元格），请分成几个文件导入")
                .arg(rows)
                .arg(columns.size())
                .arg(kMaxImportValues / 10000));

    for (int c : columns) {
        QString name = importCellText(sheet.value(headerRow, c)).trimmed();
        if (name.isEmpty()) name = QStringLiteral("F%1").arg(c);
        out.fields << name;
    }
    out.firstRow = headerRow + 1;
    for (const office::SheetRow& r : sheet.rows) {
        if (r.number <= headerRow || r.number > last) continue;
        QVariantList row;
        row.reserve(qsizetype(columns.size()));
        auto cell = r.cells.begin();
        for (int c : columns) {
            while (cell != r.cells.end() && cell->first < c) ++cell;
            row << (cell != r.cells.end() && cell->first == c ? cell->second.value : QVariant());
        }
        out.rows << row;
        out.rowNumbers << r.number;
    }
    return out;
}

ImportRows RowsOfTable(db::DataSet& table, int skipColumns, int firstRow) {
    ImportRows rows;
    const int skip = qMax(0, skipColumns);
    for (int i = skip; i < table.fieldCount(); ++i) rows.fields << table.field(i).fieldName();
    rows.firstRow = firstRow;
    if (!table.active()) return rows;
    for (table.first(); !table.eof(); table.next()) {
        QVariantList values;
        for (int i = skip; i < table.fieldCount(); ++i) {
            const QVariant v = table.field(i).value();
            values << (v.isNull() || v.toString().trimmed().isEmpty() ? QVariant() : v);
        }
        rows.rows << values;
    }
    return rows;
}

ImportResult ImportKeyedRows(db::Connection& conn, const ImportRules& rules, const ImportRows& rows,
                             const QList<ImportField>& mapping, bool overwrite,
                             const std::function<void(int row, int count)>& progress) {
    ImportResult refused;
    const schema::Table* table = schema::Schema::accountSet().findTable(rules.table);
    if (!table) {
        refused.errors << QStringLiteral("不能导入到“%1”").arg(rules.table);
        return refused;
    }
    const db::Dialect& d = conn.dialect();
    const QString codeTitle = rules.codeTitle.isEmpty() ? QStringLiteral("编码") : rules.codeTitle;

    // The mapped columns the table has. The mapping rows are written in
    // order, so of two rows for one column the later one's value stands.
    QList<ImportColumn> columns;
    int codeIndex = -1;
    for (const ImportField& f : mapping) {
        const schema::Column* col = table->column(f.FieldName.trimmed());
        if (!col || col->identity || col->type == ColType::Blob) continue;
        qsizetype at = 0;
        while (at < columns.size() && columns[at].column != col) ++at;
        if (at < columns.size()) columns.removeAt(at);
        if (codeIndex > at) --codeIndex;
        ImportColumn c{col, &f, -1};
        const QString source = f.SFieldName.trimmed();
        if (!source.isEmpty())
            for (int i = 0; i < rows.fields.size(); ++i)
                if (rows.fields[i].trimmed().compare(source, Qt::CaseInsensitive) == 0) {
                    c.source = i;
                    break;
                }
        if (col->name.compare(QStringLiteral("Id"), Qt::CaseInsensitive) == 0)
            codeIndex = int(columns.size());
        columns << c;
    }
    if (codeIndex < 0 || columns[codeIndex].source < 0) {
        refused.errors << QStringLiteral("没有指定%1的导入字段").arg(codeTitle);
        return refused;
    }

    const QString idCol = d.identifier(QStringLiteral("Id"));
    const QString tableName = d.identifier(table->name);
    // What the table cannot leave empty in a new row (its own rule, said here
    // before the database refuses the row).
    QStringList required;
    for (const schema::Column& col : table->columns)
        if (col.notNull && !col.identity && col.defaultValue.isEmpty()) required << col.name;

    // Rows are written in batches, each a transaction that waits for other
    // users and runs again as a document save does: a batch holds what it
    // writes (on SQLite the whole file) a tenth of a second at most, so that
    // the saves of other workstations are not held up long. A refused row
    // ends its batch there, the rows before it committed.
    enum class Outcome { Skipped, Updated, Added, Refused };
    const auto sheetRowOf = [&](int i) {
        return i < rows.rowNumbers.size() ? rows.rowNumbers[i] : rows.firstRow + i;
    };
    // Writes row `i` inside the open transaction, or says why it is refused.
    const auto writeRow = [&](int i, QString* refusal) {
        const QVariantList& src = rows.rows[i];
        // The mapped value of a column: the source value (a day number as its
        // date), the prefix in front, the default for an empty one.
        const auto mapped = [&](const ImportColumn& c, QString* problem) {
            const bool takesSource =
                c.source >= 0 &&
                c.column->name.compare(QStringLiteral("SortName"), Qt::CaseInsensitive) != 0;
            QString sourceText = takesSource ? importCellText(src.value(c.source)) : QString();
            if (importDayNumberColumn(c.column->name) && !sourceText.isEmpty()) {
                bool ok = false;
                const QDate day = importDayNumber(sourceText, &ok);
                if (!ok) {
                    *problem = QStringLiteral("「%1」的值“%2”不是有效的日期数")
                                   .arg(importTitle(*c.field), sourceText.trimmed());
                    return QString();
                }
                sourceText = day.toString(QStringLiteral("yyyy-MM-dd"));
            }
            QString text = c.field->PreValue + sourceText;
            if (text.trimmed().isEmpty()) text = c.field->DefaultValue;
            return text.trimmed().isEmpty() ? QString() : text;
        };

        // The code first: a row whose code is there is passed over unless overwritten.
        const QString code = mapped(columns[codeIndex], refusal).trimmed();
        if (refusal->isEmpty()) importTyped(columns[codeIndex], code, refusal);
        if (refusal->isEmpty() && code.isEmpty())
            *refusal = QStringLiteral("%1为空").arg(codeTitle);
        if (!refusal->isEmpty()) return Outcome::Refused;

        const bool exists =
            conn.scalar(
                    QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(tableName, idCol),
                    {code})
                .toInt() > 0;
        if (exists && !overwrite) return Outcome::Skipped;

        // The values of the row, column by column.
        QStringList problems;
        QStringList names;
        QVariantList values;
        for (int k = 0; k < columns.size(); ++k) {
            if (k == codeIndex) continue;
            const ImportColumn& c = columns[k];
            QString error;
            const QString text = mapped(c, &error);
            if (error.isEmpty() && text.isEmpty()) continue;
            const QVariant value = error.isEmpty() ? importTyped(c, text, &error) : QVariant();
            if (!error.isEmpty()) {
                problems << error;
                continue;
            }
            // A number its column cannot hold is refused naming the field, as a
            // store refuses it.
            try {
                CheckValue(conn, table->name, c.column->name, value,
                           [&c](const QString&, const QString&) { return importTitle(*c.field); });
            } catch (const Refusal& r) {
                problems << r.message();
                continue;
            }
            names << d.identifier(c.column->name);
            values << value;
        }
        if (!exists)
            for (const QString& req : required) {
                if (req.compare(QStringLiteral("Id"), Qt::CaseInsensitive) == 0) continue;
                bool filled = false;
                for (const QString& n : names) filled = filled || n == d.identifier(req);
                if (!filled) {
                    QString title = req;
                    for (const ImportField& f : mapping)
                        if (f.FieldName.compare(req, Qt::CaseInsensitive) == 0)
                            title = importTitle(f);
                    problems << QStringLiteral("「%1」必须填写").arg(title);
                }
            }
        if (!problems.isEmpty()) {
            *refusal = problems.join(QStringLiteral("；"));
            return Outcome::Refused;
        }

        if (exists) {
            QStringList sets;
            QVariantList params;
            for (int k = 0; k < names.size(); ++k) {
                bool kept = false;
                for (const QString& col : rules.keptOnUpdate)
                    kept = kept || names[k] == d.identifier(col);
                if (kept) continue;
                sets << names[k] + QStringLiteral(" = ?");
                params << values[k];
            }
            if (!sets.isEmpty()) {
                params << code;
                conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
                                 .arg(tableName, sets.join(QStringLiteral(", ")), idCol),
                             params);
            }
            return Outcome::Updated;
        }
        QStringList cols{idCol};
        QStringList marks{QStringLiteral("?")};
        QVariantList params{code};
        for (int k = 0; k < names.size(); ++k) {
            cols << names[k];
            marks << QStringLiteral("?");
            params << values[k];
        }
        conn.execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(tableName, cols.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            params);
        return Outcome::Added;
    };

    constexpr int kBatchRows = 500;
    constexpr qint64 kBatchMs = 100;
    const int count = int(rows.rows.size());
    struct Batch {
        int next = 0;               // the first row it did not write
        int tried = 0;              // the row it was at
        int counts[3] = {0, 0, 0};  // skipped, updated, added
        QString refusal;            // why row `next` is refused
    };
    // Writes the rows from `first` (before `limit`) in one transaction, as
    // many as fit in the batch.
    const auto runBatch = [&](int first, int limit, Batch& b) {
        conn.transact([&] {
            b = Batch{first, first, {0, 0, 0}, {}};
            QElapsedTimer batch;
            batch.start();
            while (b.next < limit && (b.next == first || (b.next - first < kBatchRows &&
                                                          batch.elapsed() < kBatchMs))) {
                b.tried = b.next;
                if (progress) progress(b.next + 1, count);
                const Outcome outcome = writeRow(b.next, &b.refusal);
                if (outcome == Outcome::Refused) return;
                ++b.counts[int(outcome)];
                ++b.next;
            }
        });
    };
    ImportResult result;
    const auto add = [&](const Batch& b) {
        result.skipped += b.counts[0];
        result.updated += b.counts[1];
        result.added += b.counts[2];
    };
    for (int first = 0; first < count;) {
        Batch b;
        try {
            runBatch(first, count, b);
        } catch (const db::DbError& e) {
            // Told in the system's words; the engine's go to the log.
            const int failed = b.tried;
            int stopped = first;
            if (e.kind() == db::DbError::Kind::CommitUnknown) {
                // The batch may be written.
                result.unknownThrough = sheetRowOf(failed);
            } else if (!e.retryable() && e.kind() != db::DbError::Kind::Connection &&
                       failed > first) {
                // The database refused that row: the rows of the batch
                // before it are written without it.
                Batch before;
                try {
                    runBatch(first, failed, before);
                    add(before);
                    stopped = before.next;
                } catch (const db::DbError& again) {
                    db::LogFailure(again);
                }
                if (progress) progress(failed + 1, count);
            }
            result.errors
                << QStringLiteral("第%1行：%2").arg(sheetRowOf(failed)).arg(db::UserTextOf(e));
            result.stoppedAt = sheetRowOf(stopped);
            return result;
        }
        add(b);
        if (!b.refusal.isEmpty()) {
            result.errors << QStringLiteral("第%1行：%2").arg(sheetRowOf(b.next)).arg(b.refusal);
            result.stoppedAt = sheetRowOf(b.next);
            return result;
        }
        first = b.next;
    }
    return result;
}

QString ImportResultMessage(const ImportResult& result) {
    const QString counts = QStringLiteral("新增%1条，修改%2条，跳过已有编码%3条。")
                               .arg(result.added)
                               .arg(result.updated)
                               .arg(result.skipped);
    if (result.ok()) return QStringLiteral("导入完成：") + counts;
    // The reason as it stands, then which rows were written.
    const QString why = result.errors.join(QLatin1Char('\n'));
    if (result.stoppedAt == 0) return why;
    QString notWritten = QStringLiteral("第%1行及以后的行没有导入").arg(result.stoppedAt);
    if (result.unknownThrough == result.stoppedAt)
        notWritten =
            QStringLiteral("第%1行是否已经导入无法确认，其后的行没有导入").arg(result.stoppedAt);
    else if (result.unknownThrough > 0)
        notWritten = QStringLiteral("第%1行至第%2行是否已经导入无法确认，其后的行没有导入")
                         .arg(result.stoppedAt)
                         .arg(result.unknownThrough);
    return why + QLatin1Char('\n') + notWritten + QStringLiteral("，此前已导入：") + counts;
}

void CallAfterImport(db::Connection& conn, const QString& procedure) {
    conn.execute(QStringLiteral("CALL %1()").arg(conn.dialect().quotedIdentifier(procedure)));
}

}  // namespace erp::master
