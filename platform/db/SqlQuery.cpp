/*
 * Runs a SQL statement, keeps its rows in memory as the records of a dataset and writes edits back
 * to one table. SqlParams turns named parameters into positional marks; fetch runs the statement,
 * settles the column types and fills rows_. A record id is an index into rows_, order_ lists the
 * ids as shown, and positions_ is its inverse, rebuilt on demand. Opening, paging, refreshing and
 * a change of master values come back to fetch. Inserts, updates and deletes reach the database
 * before the rows in memory, so a refused write leaves those as they were.
 */
#include "platform/db/SqlQuery.h"

#include <QRegularExpression>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <algorithm>
#include <cmath>

namespace erp::db {

namespace {

// One resolver shared by the queries of the process, created at first use; empty until
// setColumnResolver installs one, which fetch tests before calling it.
SqlQuery::ColumnResolver& sqlColumnResolver() {
    static SqlQuery::ColumnResolver resolver;
    return resolver;
}

SqlQuery::WriteCheck& sqlWriteCheck() {
    static SqlQuery::WriteCheck check;
    return check;
}

bool sqlIsNull(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// The integer widths fold into one field type, so fetch still has to bring the values themselves
// to one width. Unknown leaves the choice to the caller.
FieldType sqlTypeOfMeta(int typeId) {
    switch (typeId) {
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
            return FieldType::Integer;
        case QMetaType::Double:
        case QMetaType::Float:
            return FieldType::Float;
        case QMetaType::Bool:
            return FieldType::Boolean;
        case QMetaType::QString:
            return FieldType::String;
        case QMetaType::QByteArray:
            return FieldType::Blob;
        case QMetaType::QDate:
            return FieldType::Date;
        case QMetaType::QTime:
            return FieldType::Time;
        case QMetaType::QDateTime:
            return FieldType::DateTime;
        default:
            return FieldType::Unknown;
    }
}

// A date the engine keeps as text ("yyyy-MM-dd", perhaps with a time after
// it) read digit by digit: a result of many rows parses one per row. Any other
// form goes through QDate's own parser.
static QDate dateFromText(const QString& s) {
    // The character after the tenth must be a separator or the end of the text; otherwise the
    // digits are not taken on trust and QDate decides.
    if (s.size() >= 10 && s[4] == QLatin1Char('-') && s[7] == QLatin1Char('-') &&
        (s.size() == 10 || s[10] == QLatin1Char(' ') || s[10] == QLatin1Char('T'))) {
        int parts[3] = {0, 0, 0};
        const int from[3] = {0, 5, 8}, to[3] = {4, 7, 10};
        for (int p = 0; p < 3; ++p)
            for (int i = from[p]; i < to[p]; ++i) {
                const char16_t c = s[i].unicode();
                if (c < u'0' || c > u'9') return QDate::fromString(s.left(10), Qt::ISODate);
                // The year of "2024-03-05" grows 2, 20, 202, 2024; the ranges above step over the
                // dashes at 4 and 7.
                parts[p] = parts[p] * 10 + (c - u'0');
            }
        // A day that does not exist, such as 2024-02-30, gives an invalid QDate, which sqlFromDb
        // turns into null.
        return QDate(parts[0], parts[1], parts[2]);
    }
    return QDate::fromString(s.left(10), Qt::ISODate);
}

// A value as the engine returned it, turned into the field type's value.
QVariant sqlFromDb(const QVariant& raw, FieldType t) {
    // Nulls leave as an invalid QVariant whatever the field type, so a typed null of the driver
    // does not reach the rows through here.
    if (sqlIsNull(raw)) return QVariant();
    const int id = raw.typeId();
    switch (t) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString:
        case FieldType::Memo:
        case FieldType::FmtMemo:
            if (id == QMetaType::QString) return raw;
            if (id == QMetaType::QByteArray) return QVariant(QString::fromUtf8(raw.toByteArray()));
            // Fifteen significant digits hide the binary remainder of a double: 0.1 + 0.2 becomes
            // "0.3", not "0.30000000000000004".
            if (id == QMetaType::Double) return QVariant(QString::number(raw.toDouble(), 'g', 15));
            return QVariant(raw.toString());
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc:
        case FieldType::LargeInt:
            if (id == QMetaType::LongLong) return raw;
            if (id == QMetaType::Double) return QVariant(qint64(std::llround(raw.toDouble())));
            if (id == QMetaType::QString) {
                // Text is tried as an integer first, which keeps large numbers exact, then as a
                // decimal that is rounded: " 12 " gives 12, "12.6" gives 13, and "abc" gives null
                // rather than 0.
                bool ok = false;
                const qint64 n = raw.toString().trimmed().toLongLong(&ok);
                if (ok) return QVariant(n);
                const double d = raw.toString().trimmed().toDouble(&ok);
                return ok ? QVariant(qint64(std::llround(d))) : QVariant();
            }
            return QVariant(raw.toLongLong());
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            if (id == QMetaType::Double) return raw;
            return QVariant(raw.toDouble());
        case FieldType::Boolean:
            if (id == QMetaType::Bool) return raw;
            if (id == QMetaType::QString) {
                const QString s = raw.toString().trimmed().toLower();
                // Any other text, the empty one included, is false, not null.
                return QVariant(s == QLatin1String("1") || s == QLatin1String("t") ||
                                s == QLatin1String("true"));
            }
            return QVariant(raw.toLongLong() != 0);
        case FieldType::Date: {
            if (id == QMetaType::QDate) return raw;
            if (id == QMetaType::QDateTime) return QVariant(raw.toDateTime().date());
            const QDate d = dateFromText(raw.toString());
            return d.isValid() ? QVariant(d) : QVariant();
        }
        case FieldType::Time: {
            if (id == QMetaType::QTime) return raw;
            QTime tm = QTime::fromString(raw.toString(), QStringLiteral("hh:mm:ss"));
            // Takes forms the fixed pattern refuses, such as a time with milliseconds; text that
            // neither reads becomes null.
            if (!tm.isValid()) tm = QTime::fromString(raw.toString(), Qt::ISODateWithMs);
            return tm.isValid() ? QVariant(tm) : QVariant();
        }
        case FieldType::DateTime: {
            if (id == QMetaType::QDateTime) return raw;
            if (id == QMetaType::QDate) return QVariant(raw.toDate().startOfDay());
            const QString s = raw.toString();
            QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid()) {
                // Last resort for a readable date with an unreadable time: the date is kept at the
                // start of its day. Without a readable date the result is null.
                const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
                if (d.isValid()) dt = d.startOfDay();
            }
            return dt.isValid() ? QVariant(dt) : QVariant();
        }
        case FieldType::Bytes:
        case FieldType::VarBytes:
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::ParadoxOle:
        case FieldType::DBaseOle:
        case FieldType::TypedBinary:
            if (id == QMetaType::QByteArray) return raw;
            return QVariant(raw.toByteArray());
        default:
            return raw;
    }
}

}  // namespace

// ---------------------------------------------------------------- SqlParams

namespace {

// Where the quoted text or comment that starts at `i` ends (the index after
// it), or `i` when none starts there.
int sqlSkipText(const QString& sql, int i) {
    // Both parsers below copy or step over what this finds, so that a ":" or "?" inside a text or
    // comment is not taken for a parameter. They tell a find by a result greater than i, so i must
    // lie inside the text.
    const int n = int(sql.size());
    const QChar c = sql.at(i);
    if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
        ++i;
        while (i < n) {
            if (sql.at(i) == c) {
                // A doubled quote stands for one quote inside the text, so 'it''s' is a single
                // text and does not end at its middle.
                if (i + 1 < n && sql.at(i + 1) == c) {
                    i += 2;
                    continue;
                }
                return i + 1;
            }
            ++i;
        }
        // A quote that is not closed takes the rest of the statement as text.
        return n;
    }
    if (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-')) {
        while (i < n && sql.at(i) != QLatin1Char('\n')) ++i;
        return i;
    }
    if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
        const int end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? n : end + 2;
    }
    return i;
}

}  // namespace

void SqlParams::setSql(const QString& sql) {
    // Builds the text with "?" marks and, in order_, the lower-case name behind each mark. "A =
    // :Id OR B = :id" becomes "A = ? OR B = ?" with order_ {id, id}: one value set under that name
    // serves both marks.
    positional_.clear();
    order_.clear();
    positional_.reserve(sql.size());
    const int n = int(sql.size());
    int i = 0;
    while (i < n) {
        const QChar c = sql.at(i);
        if (const int past = sqlSkipText(sql, i); past > i) {
            positional_ += sql.mid(i, past - i);
            i = past;
            continue;
        }
        if (c == QLatin1Char(':')) {
            // A double colon is PostgreSQL's cast; taken as a parameter, "x::int" would ask for a
            // value named "int".
            if (i + 1 < n && sql.at(i + 1) == QLatin1Char(':')) {
                positional_ += QLatin1String("::");
                i += 2;
                continue;
            }
            int j = i + 1;
            // A name starts with a letter or underscore, so a colon before a digit, as in "[1:2]",
            // is copied as it stands.
            if (j < n && (sql.at(j).isLetter() || sql.at(j) == QLatin1Char('_'))) {
                while (j < n && (sql.at(j).isLetterOrNumber() || sql.at(j) == QLatin1Char('_')))
                    ++j;
                order_ << sql.mid(i + 1, j - i - 1).toLower();
                positional_ += QLatin1Char('?');
                i = j;
                continue;
            }
        }
        positional_ += c;
        ++i;
    }
    // Values of names that are no longer used are dropped.
    for (auto it = values_.begin(); it != values_.end();) {
        if (!order_.contains(it.key()))
            it = values_.erase(it);
        else
            ++it;
    }
}

void SqlParams::setPositional(const QString& sql, const QVariantList& values) {
    // The statement is kept as given; this pass just counts its marks, naming them "1", "2" and so
    // on, so that bound() can serve both kinds of statement.
    order_.clear();
    values_.clear();
    const int n = int(sql.size());
    for (int i = 0; i < n;) {
        if (const int past = sqlSkipText(sql, i); past > i) {
            i = past;
            continue;
        }
        // The marks are named by their number, which no ":Name" can be.
        if (sql.at(i) == QLatin1Char('?')) order_ << QString::number(order_.size() + 1);
        ++i;
    }
    if (order_.size() != values.size()) {
        // The count is taken before the list is cleared, as the message needs it. A mismatch
        // leaves the object without statement or values, the former ones gone too.
        const qsizetype marks = order_.size();
        order_.clear();
        positional_.clear();
        throw DataSetError(QStringLiteral("The statement has %1 parameter marks for %2 values")
                               .arg(marks)
                               .arg(values.size()));
    }
    positional_ = sql;
    for (int k = 0; k < values.size(); ++k) values_.insert(order_[k], values[k]);
}

QStringList SqlParams::names() const {
    // A name used at several marks is listed once, at its first place, in lower case.
    QStringList out;
    for (const QString& n : order_)
        if (!out.contains(n)) out << n;
    return out;
}

bool SqlParams::has(const QString& name) const {
    return order_.contains(name.toLower());
}

void SqlParams::set(const QString& name, const QVariant& value) {
    const QString key = name.toLower();
    // A name the statement lacks is refused here, so a misspelt parameter fails at once; value()
    // in contrast answers it with an invalid QVariant.
    if (!order_.contains(key))
        throw DataSetError(QStringLiteral("Parameter '%1' not found").arg(name));
    values_.insert(key, value);
}

QVariant SqlParams::value(const QString& name) const {
    return values_.value(name.toLower());
}

QVariantList SqlParams::bound() const {
    // Gives one entry per mark, repeating the value of a name used twice. A name without a value
    // yields an invalid QVariant, which keeps the later entries at their marks.
    QVariantList out;
    out.reserve(order_.size());
    for (const QString& n : order_) out << values_.value(n);
    return out;
}

// ---------------------------------------------------------------- SqlQuery

SqlQuery::SqlQuery(Connection* connection) : conn_(connection) {}

SqlQuery::~SqlQuery() = default;

void SqlQuery::setConnection(Connection* connection) {
    if (active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    conn_ = connection;
    // The cached columns were read through the former connection.
    tableColumns_.clear();
}

void SqlQuery::setSql(const QString& sql) {
    if (active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    sql_ = sql;
    params_.setSql(sql);
    // Whether the master's values go in by parameter depends on the statement's names, so the
    // remembered answer is dropped with the old statement.
    byParamKnown_ = false;
}

void SqlQuery::setSql(const QString& sql, const QVariantList& values) {
    if (active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    params_.setPositional(sql, values);
    sql_ = sql;
    byParamKnown_ = false;
}

void SqlQuery::declareFieldType(const QString& column, FieldType type, int size) {
    // Found by lower-case name, while the spelling given here becomes the field's name. It takes
    // effect when fetch next defines the fields, at an open; a requery of open rows keeps the
    // types it has.
    declared_.insert(column.toLower(), Declared{column, type, size});
}

void SqlQuery::setColumnResolver(ColumnResolver resolver) {
    sqlColumnResolver() = std::move(resolver);
}

void SqlQuery::setWriteCheck(WriteCheck check) {
    // The check is shared by the queries of the process. It is called with the names and values
    // about to be written by an insert or update; a delete does not call it.
    sqlWriteCheck() = std::move(check);
}

void SqlQuery::setUpdateTable(const QString& table, const QStringList& keyFields,
                              const QString& identityColumn) {
    // With an empty table name, inserts, updates and deletes change the rows in memory alone.
    updateTable_ = table;
    keyFields_ = keyFields;
    identityColumn_ = identityColumn;
    tableColumns_.clear();
}

bool SqlQuery::masterByParam() const {
    // Asked at every count and move of the rows: worked out once for the
    // statement and the master fields.
    if (byParamKnown_ && byParamFields_ == masterFields()) return byParam_;
    const QStringList names = masterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    // True when each master field has a parameter of its name. With master fields "BillNo;Kind"
    // and just :BillNo in the statement it is false. No master fields also give false.
    byParam_ = !names.isEmpty();
    for (const QString& n : names)
        if (!params_.has(n.trimmed())) byParam_ = false;
    byParamFields_ = masterFields();
    byParamKnown_ = true;
    return byParam_;
}

bool SqlQuery::masterFiltersRecords() const {
    // The two ways exclude each other: a statement that takes the master's values has already
    // limited the rows on the server.
    return !masterByParam();
}

void SqlQuery::takeMasterParams() {
    // Names and values are paired by position, a missing value being null. To be called when
    // masterByParam() holds, since set() throws for a name the statement lacks.
    const QStringList names = masterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QVariantList values = masterValues();
    for (int i = 0; i < names.size(); ++i)
        params_.set(names[i].trimmed(), i < values.size() ? values[i] : QVariant());
}

void SqlQuery::doOpen() {
    if (!conn_) throw DataSetError(QStringLiteral("SqlQuery has no connection"));
    if (sql_.trimmed().isEmpty()) throw DataSetError(QStringLiteral("SqlQuery has no statement"));
    // The values must be in place before fetch, which binds whatever params_ holds at that moment.
    if (masterByParam()) takeMasterParams();
    fetch(true);
}

void SqlQuery::doClose() {
    // Statement, parameters, sort and field definitions stay, so the query can be opened again as
    // it was.
    rows_.clear();
    order_.clear();
    positions_.clear();
    positionsValid_ = false;
}

void SqlQuery::setPageSize(int rows) {
    if (active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on an open dataset"));
    // Zero, which negative sizes also become, means no paging: the statement runs unwrapped and
    // its whole result is read.
    pageSize_ = std::max(0, rows);
}

// The columns of a sort text ("Dates DESC, BillNo") with their directions,
// each name a field of the result (or, before the fields exist, a plain name).
static QList<QPair<QString, bool>> sqlSortKeys(const QString& sort, const FieldDefs& defs) {
    QList<QPair<QString, bool>> keys;
    const QStringList parts =
        sort.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        bool desc = false;
        // With several words the last must be a direction and the rest form the name. "Bill No
        // DESC" sorts by "Bill No", but "Bill No" alone is refused because "No" is no direction.
        if (words.size() > 1) {
            const QString dir = words.last().toUpper();
            if (dir == QLatin1String("DESC"))
                desc = true;
            else if (dir != QLatin1String("ASC"))
                throw DataSetError(QStringLiteral("Invalid sort order '%1'").arg(part.trimmed()));
            words.removeLast();
        }
        const QString name = words.join(QLatin1Char(' '));
        const int idx = defs.indexOf(name);
        // Before the first open there are no definitions to check against, so the name passes as
        // written.
        if (defs.count() > 0 && idx < 0)
            throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
        keys << qMakePair(idx >= 0 ? defs.at(idx).name : name, desc);
    }
    return keys;
}

QString SqlQuery::serverOrder() const {
    if (sort_.trimmed().isEmpty()) return {};
    const Dialect& d = conn_->dialect();
    QStringList out;
    QStringList used;
    for (const auto& [name, desc] : sqlSortKeys(sort_, fieldDefs())) {
        out << d.identifier(name) + (desc ? QStringLiteral(" DESC") : QString());
        used << name.toLower();
    }
    // The row key follows as a tie-breaker. Pages are separate statements, and rows with equal
    // sort values could otherwise change places between them, to be read twice or missed. Sort
    // "Dates DESC" with key BillNo orders by Dates DESC, then BillNo.
    for (const QString& k : rowKey_)
        if (!used.contains(k.toLower())) out << d.identifier(k);
    return out.join(QStringLiteral(", "));
}

QString SqlQuery::statementText(int offset, int count) const {
    if (pageSize_ <= 0) return params_.positionalSql();
    // Wrapping leaves the statement's own clauses untouched inside. The line breaks matter:
    // without the one before the bracket, a trailing "--" comment of the statement would swallow
    // it.
    QString sql =
        QStringLiteral("SELECT * FROM (\n") + params_.positionalSql() + QStringLiteral("\n) pq");
    if (serverSorted_) sql += QStringLiteral(" ORDER BY ") + serverOrder();
    return sql + QStringLiteral(" LIMIT %1 OFFSET %2").arg(count).arg(offset);
}

bool SqlQuery::canFetchMore() const {
    return pageSize_ > 0 && !complete_;
}

void SqlQuery::fetchMore(int rows) {
    if (!canFetchMore()) return;
    // Each page at least as long as what was read so far: reading a long
    // result to its end costs a few statements, not one per screen.
    const int limit = 50000;
    // With pages of 100 and a small request the reads are 100, 100, 200, 400 rows and so on,
    // doubling what is held until the limit caps them.
    pageWanted_ = std::clamp(std::max({rows, pageSize_, fetched_}), 1, limit);
    fetch(false, true);
}

void SqlQuery::fetch(bool defineFields, bool append) {
    // With defineFields the result settles the field list; without it, values are converted to the
    // fields that exist. With append the rows follow those held, otherwise they replace them. Rows
    // are gathered in a local list first, so an error while reading leaves the held ones in place.
    int count = 0;
    if (pageSize_ > 0) {
        if (!append) {
            fetched_ = 0;
            // A sort asked for before the whole result is read is the server's.
            serverSorted_ = !sort_.trimmed().isEmpty();
        }
        // This count goes into LIMIT and later tells whether the page came back short.
        count = append ? pageWanted_ : pageSize_;
    }
    // With parameters on a statement kept on the connection (a document window
    // reopens the same reads after every save and move), unless it is to be
    // planned for its values.
    const QString text = statementText(append ? fetched_ : 0, count);
    const QVariantList bound = params_.bound();
    QSqlQuery unprepared;
    std::shared_ptr<QSqlQuery> kept;  // held while the rows are walked
    QSqlQuery& q = bound.isEmpty() || plannedPerOpen_ ? (unprepared = conn_->select(text, bound))
                                                      : *(kept = conn_->selectKept(text, bound));
    const QSqlRecord rec = q.record();
    const int cols = rec.count();
    std::vector<FieldType> types(size_t(cols), FieldType::Unknown);
    std::vector<FieldType> engineTypes(size_t(cols), FieldType::Unknown);
    std::vector<int> sizes(size_t(cols), 0);
    std::vector<bool> fixed(size_t(cols), false);  // type known before the values are seen
    if (defineFields) {
        for (int i = 0; i < cols; ++i) {
            const QString name = rec.fieldName(i);
            const auto d = declared_.constFind(name.toLower());
            // A declared type comes first, then the resolver's, then the engine's. The first two
            // hold before any value is seen; the engine's holds at once just for Float, since a
            // decimal column may begin with whole numbers.
            if (d != declared_.constEnd()) {
                types[size_t(i)] = d->type;
                sizes[size_t(i)] = d->size;
                fixed[size_t(i)] = true;
                continue;
            }
            if (sqlColumnResolver()) {
                const auto info =
                    sqlColumnResolver()(updateTable_.isEmpty() ? columnTable_ : updateTable_, name);
                if (info && info->type != FieldType::Unknown) {
                    types[size_t(i)] = info->type;
                    sizes[size_t(i)] = info->size;
                    fixed[size_t(i)] = true;
                    continue;
                }
            }
            const QSqlField f = rec.field(i);
            engineTypes[size_t(i)] = sqlTypeOfMeta(f.metaType().id());
            if (engineTypes[size_t(i)] == FieldType::Float) {
                types[size_t(i)] = FieldType::Float;
                fixed[size_t(i)] = true;
            }
        }
        valueTyped_.assign(size_t(cols), false);
        // Remembered for later fetches, which must know which integer types were merely concluded
        // from values.
        for (int i = 0; i < cols; ++i) valueTyped_[size_t(i)] = !fixed[size_t(i)];
    } else {
        // Fields are matched by position, not by name, so a statement read into existing fields
        // must return the same columns in the same order.
        for (int i = 0; i < cols && i < fieldDefs().count(); ++i) {
            types[size_t(i)] = fieldDefs().at(i).type;
            // A column typed integer by the values read so far still turns
            // decimal at its first real value (below).
            fixed[size_t(i)] = !(size_t(i) < valueTyped_.size() && valueTyped_[size_t(i)] &&
                                 isIntegerType(types[size_t(i)]));
        }
    }

    std::vector<RecordValues> rows;
    while (q.next()) {
        RecordValues v(cols);
        for (int i = 0; i < cols; ++i) {
            const QVariant raw = q.value(i);
            if (fixed[size_t(i)]) {
                v[i] = sqlFromDb(raw, types[size_t(i)]);
                continue;
            }
            if (sqlIsNull(raw)) continue;
            // Kept raw for now: the column's type may still change with a later row, and the
            // conversion waits until the last row is in.
            v[i] = raw;
            FieldType& t = types[size_t(i)];
            if (t == FieldType::Unknown) {
                // The engine's declared type holds unless it only said "text":
                // SQLite then still tells numbers and bytes by their values.
                const FieldType byValue = sqlTypeOfMeta(raw.typeId());
                const FieldType byEngine = engineTypes[size_t(i)];
                // An engine type of text with a first value of 5 makes the column Integer; an
                // engine type of Date with a text value stays Date, and the text is converted
                // below.
                t = (byEngine == FieldType::Unknown || byEngine == FieldType::String)
                        ? (byValue == FieldType::Unknown ? FieldType::String : byValue)
                        : byEngine;
            }
            // SQLite keeps no type for an expression (a sum) and stores a
            // whole NUMERIC value as an integer: the type it reports is the
            // first value's, so a real after whole numbers makes the column
            // decimal (PostgreSQL reports integer only for integer columns).
            if (raw.typeId() == QMetaType::Double && isIntegerType(t)) t = FieldType::Float;
        }
        rows.push_back(std::move(v));
    }
    // Ends the reading so that a statement kept on the connection does not hold its result open
    // until its next use.
    q.finish();
    // Second pass, now that the types are settled: the values 3, 2.5, 4 turned the column from
    // Integer to Float at the second row, so 3 and 4 become doubles here.
    for (int i = 0; i < cols; ++i) {
        if (fixed[size_t(i)]) continue;
        FieldType& t = types[size_t(i)];
        // Still unknown means that no row had a value: the engine's type is used, or String when
        // it gave none.
        if (t == FieldType::Unknown)
            t = engineTypes[size_t(i)] == FieldType::Unknown ? FieldType::String
                                                             : engineTypes[size_t(i)];
        // Integer values of other widths become LongLong although their field type already fits.
        // Comparisons elsewhere look at the type id too, and would take an Int 5 and a LongLong 5
        // for different values.
        for (auto& r : rows)
            if (!sqlIsNull(r[i]) && sqlTypeOfMeta(r[i].typeId()) != t)
                r[i] = sqlFromDb(r[i], t);
            else if (!sqlIsNull(r[i]) && isIntegerType(t) && r[i].typeId() != QMetaType::LongLong)
                r[i] = QVariant(r[i].toLongLong());
    }
    if (!defineFields) {
        // A field typed integer by its first values that met a real: decimal
        // from now on, the rows read before included.
        for (int i = 0; i < cols && i < fieldDefs().count(); ++i) {
            if (fixed[size_t(i)] || types[size_t(i)] == fieldDefs().at(i).type) continue;
            retypeField(i, types[size_t(i)]);
            // Without append the held rows are about to be replaced, so there is nothing to
            // convert.
            if (!append) continue;
            for (RecordValues& r : rows_)
                if (i < r.size() && !sqlIsNull(r[i])) r[i] = sqlFromDb(r[i], types[size_t(i)]);
        }
    } else {
        fieldDefs().clear();
        for (int i = 0; i < cols; ++i) {
            const auto d = declared_.constFind(rec.fieldName(i).toLower());
            fieldDefs().add(d != declared_.constEnd() ? d->name : rec.fieldName(i),
                            types[size_t(i)], sizes[size_t(i)]);
        }
    }
    if (pageSize_ > 0) {
        fetched_ += int(rows.size());
        // A page shorter than asked for is the last. If exactly 100 rows exist and 100 were asked
        // for, the end is known after one more read that returns none.
        complete_ = int(rows.size()) < count;
    } else {
        complete_ = true;
    }
    if (append) {
        for (auto& r : rows) {
            // The id is taken before the row is added and so equals its index. Ids given out
            // earlier keep their rows, and the new ones are shown after them.
            order_.push_back(RecordId(rows_.size()));
            rows_.push_back(std::move(r));
        }
        positionsValid_ = false;
        return;
    }
    rows_ = std::move(rows);
    order_.resize(rows_.size());
    // Ids start again from 0, so an id held from before may now name another row; doRefresh maps
    // them back where it can.
    for (size_t i = 0; i < rows_.size(); ++i) order_[i] = RecordId(i);
    positionsValid_ = false;
    // Rows the server sorted are left in its order.
    if (!serverSorted_) applySort();
}

void SqlQuery::rebuildPositions() const {
    // Deleted rows keep a slot in rows_ but are missing from order_, and so stay at -1: three rows
    // with order_ {2, 0} give positions {1, -1, 0}.
    positions_.assign(rows_.size(), -1);
    for (size_t p = 0; p < order_.size(); ++p) positions_[size_t(order_[p])] = int(p);
    positionsValid_ = true;
}

int SqlQuery::storePositionOf(RecordId id) const {
    // An id outside the rows and the id of a deleted row both give -1. The inverse list is rebuilt
    // here at the first question after a change, not at the change itself.
    if (id < 0 || size_t(id) >= rows_.size()) return -1;
    if (!positionsValid_) rebuildPositions();
    return positions_[size_t(id)];
}

void SqlQuery::applySort() {
    if (sort_.trimmed().isEmpty()) return;
    struct Key {
        int index;
        bool descending;
    };
    // The sort text is read in full before anything moves, so a wrong name or direction throws
    // with the order unchanged.
    std::vector<Key> keys;
    const QStringList parts =
        sort_.split(QRegularExpression(QStringLiteral("[,;]")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        QStringList words = part.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (words.isEmpty()) continue;
        bool desc = false;
        if (words.size() > 1) {
            const QString dir = words.last().toUpper();
            if (dir == QLatin1String("DESC"))
                desc = true;
            else if (dir != QLatin1String("ASC"))
                throw DataSetError(QStringLiteral("Invalid sort order '%1'").arg(part.trimmed()));
            words.removeLast();
        }
        const QString name = words.join(QLatin1Char(' '));
        const int idx = fieldDefs().indexOf(name);
        if (idx < 0) throw DataSetError(QStringLiteral("Field '%1' not found").arg(name));
        keys.push_back({idx, desc});
    }
    // Only the list of ids is sorted; the rows stay put and ids remain valid. The sort is stable,
    // so rows equal in the listed columns keep the order they had before.
    std::stable_sort(order_.begin(), order_.end(), [&](RecordId a, RecordId b) {
        const RecordValues& ra = rows_[size_t(a)];
        const RecordValues& rb = rows_[size_t(b)];
        for (const Key& k : keys) {
            int c = compareValues(ra[k.index], rb[k.index]);
            if (k.descending) c = -c;
            if (c != 0) return c < 0;
        }
        return false;
    });
    positionsValid_ = false;
}

void SqlQuery::setSort(const QString& sort) {
    // On a closed query the text is just remembered; a wrong name in it comes to light at the
    // open.
    if (!active()) {
        sort_ = sort;
        return;
    }
    checkBrowseMode();
    const QString previous = sort_;
    sort_ = sort;
    // Sorting in memory needs the complete result. It also needs ids that follow the statement's
    // own order, which rows sorted by the server do not have; both cases read again.
    if (!complete_ || serverSorted_) {
        // Part of the result only: the server sorts it and the first page is read again.
        try {
            // Checks the names before fetch resets its paging state and runs a statement.
            sqlSortKeys(sort_, fieldDefs());
            fetch(false);
        } catch (...) {
            sort_ = previous;
            throw;
        }
        resync();
        first();
        return;
    }
    try {
        if (sort_.trimmed().isEmpty()) {
            // Ids grow in the order rows were read or added, so sorting by id undoes an earlier
            // sort without asking the database.
            std::sort(order_.begin(), order_.end());  // back to the order as read and added
            positionsValid_ = false;
        } else {
            applySort();
        }
    } catch (...) {
        sort_ = previous;
        throw;
    }
    resync();
}

void SqlQuery::requery() {
    if (!active()) {
        open();
        return;
    }
    // Unlike doRefresh, this keeps no row identities and ends on the first row.
    checkBrowseMode();
    if (masterByParam()) takeMasterParams();
    fetch(false);
    resync();
    first();
}

void SqlQuery::reopenWith(const QString& sql, const std::function<void()>& bind) {
    if (!active()) {
        // The statement is parsed before bind runs, because setting a parameter needs its name to
        // be known.
        setSql(sql);
        if (bind) bind();
        open();
        return;
    }
    checkBrowseMode();
    const QString oldSql = sql_;
    const SqlParams oldParams = params_;
    // fetch resets these two before it runs the statement. If the new one fails they must be put
    // back, or fetchMore would continue the old result from the wrong row or in the wrong order.
    const int oldFetched = fetched_;
    const bool oldServerSorted = serverSorted_;
    sql_ = sql;
    // setSql() refuses an open dataset, so the parts are set directly. Values of names common to
    // both statements carry over, and bind may set just the others.
    params_.setSql(sql);
    byParamKnown_ = false;
    try {
        if (bind) bind();
        if (masterByParam()) takeMasterParams();
        fetch(false);
    } catch (...) {
        sql_ = oldSql;
        params_ = oldParams;
        byParamKnown_ = false;
        fetched_ = oldFetched;
        serverSorted_ = oldServerSorted;
        throw;
    }
    resync();
    first();
}

void SqlQuery::emptyRows() {
    if (!active())
        throw DataSetError(QStringLiteral("Cannot perform this operation on a closed dataset"));
    checkBrowseMode();
    // The dataset stays open with its fields and accepts new rows; nothing is deleted in the
    // database.
    rows_.clear();
    order_.clear();
    positions_.clear();
    positionsValid_ = false;
    resync();
    first();
}

QString SqlQuery::keyText(const RecordValues& values, const std::vector<int>& keyIndexes) {
    QString key;
    for (int i : keyIndexes) {
        const QVariant& v = values[i];
        // The type id keeps the number 12 apart from the text "12", and a null has a mark of its
        // own. The closing separator keeps the keys ("a", "bc") and ("ab", "c") apart.
        key += sqlIsNull(v) ? QStringLiteral("\x01")
                            : QString::number(v.typeId()) + QLatin1Char(':') + v.toString();
        key += QChar(0x1f);
    }
    return key;
}

void SqlQuery::doRefresh() {
    // With key fields, a row read again keeps its identity, so that bookmarks
    // still name it after a refresh.
    std::vector<int> keyIndexes;
    for (const QString& k : keyFields_) {
        const int idx = fieldDefs().indexOf(k);
        if (idx < 0) {
            // One missing key field gives up the matching as a whole, since the remaining fields
            // might not tell rows apart; the ids then start anew.
            keyIndexes.clear();
            break;
        }
        keyIndexes.push_back(idx);
    }
    QHash<QString, RecordId> oldIds;
    // Taken from order_ so that deleted rows are left out. It must run before fetch, which
    // replaces the rows.
    if (!keyIndexes.empty())
        for (RecordId id : order_) oldIds.insert(keyText(rows_[size_t(id)], keyIndexes), id);
    const size_t oldSize = rows_.size();
    if (masterByParam()) takeMasterParams();
    fetch(false);
    if (oldIds.isEmpty()) return;
    // The first slots belong to the old ids. With A, B, C held as 0, 1, 2 and C, D, A read again,
    // newId becomes {2, 3, 0}: A and C return to their slots, D gets slot 3, and B's slot 1 stays
    // empty, as after a delete.
    std::vector<RecordValues> rows(oldSize);
    std::vector<RecordId> newId(rows_.size(), -1);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const auto it = oldIds.constFind(keyText(rows_[i], keyIndexes));
        // A filled slot is not taken twice: a second row with the same key goes on to the next
        // loop and gets a new id.
        if (it != oldIds.constEnd() && rows[size_t(*it)].isEmpty()) {
            newId[i] = *it;
            rows[size_t(*it)] = std::move(rows_[i]);
        }
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        if (newId[i] >= 0) continue;
        newId[i] = RecordId(rows.size());
        rows.push_back(std::move(rows_[i]));
    }
    // fetch may have sorted order_ already; replacing the ids one by one keeps that sequence.
    for (RecordId& id : order_) id = newId[size_t(id)];
    rows_ = std::move(rows);
    positionsValid_ = false;
}

void SqlQuery::masterChanged() {
    if (!masterByParam()) {
        DataSet::masterChanged();
        return;
    }
    // Rows are read again only when the master's values changed: a master
    // that is only repainted or refreshed must not throw away lines edited
    // in the client store.
    const QStringList names = masterFields().split(QLatin1Char(';'), Qt::SkipEmptyParts);
    const QVariantList values = masterValues();
    bool same = true;
    for (int i = 0; i < names.size() && same; ++i) {
        const QVariant now = i < values.size() ? values[i] : QVariant();
        const QVariant before = params_.value(names[i].trimmed());
        // Two nulls count as unchanged. The type is compared as well, so a master value that goes
        // from the number 1 to the text "1" causes a new read.
        same = sqlIsNull(now) == sqlIsNull(before) &&
               (sqlIsNull(now) ||
                (now.typeId() == before.typeId() && compareValues(now, before) == 0));
    }
    if (same) return;
    takeMasterParams();
    // The rows are read before the base class hears of the change, so that it works on the new
    // ones.
    fetch(false);
    DataSet::masterChanged();
}

// ---------------------------------------------------------------- write-back

// The statements of a write-back join the caller's transaction; without one
// they run in a transaction of their own, so that a refused write leaves
// nothing behind.
template <typename F>
void SqlQuery::writeBack(F&& work) {
    if (conn_->inTransaction())
        work();
    else
        conn_->transact(work);
}

QStringList SqlQuery::writtenFields() const {
    QStringList out;
    if (!updateFields_.isEmpty()) {
        // Listed fields that the result lacks are passed over without an error.
        for (const QString& f : updateFields_)
            if (fieldDefs().indexOf(f) >= 0) out << f;
        return out;
    }
    if (tableColumns_.isEmpty()) tableColumns_ = conn_->columnNames(updateTable_);
    // Without a list, the fields that are also columns of the table are written, so a joined name
    // or a computed sum in the result stays out of the statement. The column list is asked for
    // once and kept until the table or connection changes.
    for (const FieldDef& d : fieldDefs())
        for (const QString& c : tableColumns_)
            if (c.compare(d.name, Qt::CaseInsensitive) == 0) {
                out << d.name;
                break;
            }
    return out;
}

void SqlQuery::checkWriteBack() const {
    if (!conn_) throw DataSetError(QStringLiteral("SqlQuery has no connection"));
    // Without key fields the WHERE of an update or delete would be empty, so the write stops here.
    if (keyFields_.isEmpty())
        throw DataSetError(QStringLiteral("更新表 %1 没有指定关键字段").arg(updateTable_));
    for (const QString& k : keyFields_)
        if (fieldDefs().indexOf(k) < 0)
            throw DataSetError(QStringLiteral("Field '%1' not found").arg(k));
}

QString SqlQuery::keyCondition(const RecordValues& values, QVariantList& params) const {
    const Dialect& d = conn_->dialect();
    QStringList parts;
    for (const QString& k : keyFields_) {
        // Appends to params, so a caller with marks before the WHERE must add their values first.
        // checkWriteBack must have passed, since the field's index is used unchecked.
        const QVariant v = values[fieldDefs().indexOf(k)];
        if (sqlIsNull(v)) {
            parts << d.identifier(k) + QStringLiteral(" IS NULL");
        } else {
            parts << d.identifier(k) + QStringLiteral(" = ?");
            params << v;
        }
    }
    return parts.join(QStringLiteral(" AND "));
}

RecordId SqlQuery::storeInsert(const RecordValues& values, int position, bool addRecord) {
    (void)addRecord;
    // A copy, because the stamp and a generated identity are filled in before the row is stored.
    RecordValues v = values;
    if (!updateTable_.isEmpty()) {
        checkWriteBack();
        const Dialect& d = conn_->dialect();
        QStringList names, cols, marks;
        QVariantList params;
        int identityIndex = -1;
        for (const QString& name : writtenFields()) {
            const int idx = fieldDefs().indexOf(name);
            // A new row's stamp starts at the column's default.
            if (IsRowStampColumn(name)) {
                // Put into the row in memory so that a first update from here has a stamp to be
                // checked against.
                v[idx] = QVariant(qint64(0));
                continue;
            }
            if (!identityColumn_.isEmpty() &&
                name.compare(identityColumn_, Qt::CaseInsensitive) == 0) {
                if (sqlIsNull(v[idx])) {
                    // A null identity is left for the database to assign and its value is written
                    // back into this field; an identity that already has a value is inserted like
                    // any other column.
                    identityIndex = idx;
                    continue;
                }
            }
            // Columns without a value are left to the table's defaults.
            if (sqlIsNull(v[idx])) continue;
            names << name;
            cols << d.identifier(name);
            marks << QStringLiteral("?");
            params << v[idx];
        }
        // A row without any value needs this form, because an empty column list is no valid
        // INSERT.
        const QString sql =
            cols.isEmpty()
                ? QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(d.identifier(updateTable_))
                : QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                      .arg(d.identifier(updateTable_), cols.join(QStringLiteral(", ")),
                           marks.join(QStringLiteral(", ")));
        // Runs before the transaction of writeBack, so an exception from it stops the insert with
        // nothing sent.
        if (sqlWriteCheck()) sqlWriteCheck()(*conn_, updateTable_, names, params);
        writeBack([&] {
            if (identityIndex >= 0)
                v[identityIndex] = QVariant(conn_->insertReturningId(sql, params, identityColumn_));
            else
                conn_->execute(sql, params);
        });
    }
    const RecordId id = RecordId(rows_.size());
    // Reached after the database accepted the row. It goes at the end of rows_ whatever its shown
    // position, which order_ alone records, so no other id moves.
    rows_.push_back(std::move(v));
    position = std::clamp(position, 0, int(order_.size()));
    order_.insert(order_.begin() + position, id);
    positionsValid_ = false;
    return id;
}

void SqlQuery::claimStoredRow(const RecordValues& read, StampedWrite write, RecordValues* values) {
    // A table without stamps is written back unguarded.
    if (!KeepsRowStamp(*conn_, updateTable_)) return;
    // Part of the same transaction as the write that follows, which storeUpdate and storeDelete
    // ensure by calling it inside writeBack.
    const int stamp = fieldDefs().indexOf(RowStampColumn());
    QVariantList keys;
    for (const QString& k : keyFields_) keys << read.value(fieldDefs().indexOf(k));
    // A row read without its stamp names none, and is refused.
    const std::optional<qint64> now =
        ClaimRow(*conn_, updateTable_, keyFields_, keys,
                 stamp >= 0 ? RowStamp(RowStampValue(read.value(stamp))) : RowStamp(),
                 StampedRow::Record, write);
    // The raised stamp goes into the caller's copy: a row read with 4 is now stored with 5, and
    // its next save from here must be checked against 5.
    if (values && stamp >= 0 && now) (*values)[stamp] = QVariant(*now);
}

void SqlQuery::storeUpdate(RecordId id, const RecordValues& values, const RecordValues& oldValues) {
    // A copy, so that the raised stamp can be added and a failed write leaves the held row alone.
    RecordValues stored = values;
    if (!updateTable_.isEmpty()) {
        checkWriteBack();
        const Dialect& d = conn_->dialect();
        QStringList names, sets;
        QVariantList params;
        for (const QString& name : writtenFields()) {
            if (!identityColumn_.isEmpty() &&
                name.compare(identityColumn_, Qt::CaseInsensitive) == 0)
                continue;
            if (IsRowStampColumn(name)) continue;  // the claim writes it
            const int idx = fieldDefs().indexOf(name);
            const QVariant& now = values[idx];
            const QVariant& before = idx < oldValues.size() ? oldValues[idx] : QVariant();
            // Unchanged columns are left out of the UPDATE. A value that is equal but of another
            // type counts as changed and is written.
            if (sqlIsNull(now) == sqlIsNull(before) &&
                (sqlIsNull(now) || compareValues(now, before) == 0) &&
                now.typeId() == before.typeId())
                continue;
            names << name;
            sets << d.identifier(name) + QStringLiteral(" = ?");
            params << now;
        }
        // Without a changed column no statement runs and the stamp is not raised; the row is just
        // stored in memory.
        if (!sets.isEmpty()) {
            if (sqlWriteCheck()) sqlWriteCheck()(*conn_, updateTable_, names, params);
            // The key comes from the old values, so a row whose key field was edited is still
            // found. Its parameters follow those of SET, as the marks do: "SET Qty = ? WHERE ID =
            // ?" gets {5, 7}.
            const QString where = keyCondition(oldValues, params);
            const QString sql =
                QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                    .arg(d.identifier(updateTable_), sets.join(QStringLiteral(", ")), where);
            writeBack([&] {
                // Refused when another workstation changed or deleted the
                // row since it was read here.
                claimStoredRow(oldValues, StampedWrite::Modify, &stored);
                const int n = conn_->execute(sql, params);
                // The claim has run first, while the row still has its old key. Any count but one
                // then throws, which also undoes the raise when the transaction is writeBack's
                // own.
                if (n != 1)
                    throw DbError(
                        DbError::Kind::Other,
                        n == 0 ? QStringLiteral("找不到要保存的记录，它可能已被其他用户修改或删除")
                               : QStringLiteral("关键字段不能唯一确定要保存的记录"),
                        {}, sql);
            });
        }
    }
    rows_[size_t(id)] = std::move(stored);
}

void SqlQuery::storeDelete(RecordId id) {
    if (!updateTable_.isEmpty()) {
        checkWriteBack();
        const Dialect& d = conn_->dialect();
        QVariantList params;
        // Built from the row as held, whose slot is emptied at the end.
        const QString where = keyCondition(rows_[size_t(id)], params);
        const QString sql =
            QStringLiteral("DELETE FROM %1 WHERE %2").arg(d.identifier(updateTable_), where);
        writeBack([&] {
            // No copy to update, since the row goes away; a stamp that has moved on still refuses
            // the delete.
            claimStoredRow(rows_[size_t(id)], StampedWrite::Delete, nullptr);
            const int n = conn_->execute(sql, params);
            if (n != 1)
                throw DbError(DbError::Kind::Other,
                              n == 0 ? QStringLiteral("找不到要删除的记录，它可能已被其他用户删除")
                                     : QStringLiteral("关键字段不能唯一确定要删除的记录"),
                              {}, sql);
        });
    }
    const int pos = storePositionOf(id);
    if (pos >= 0) order_.erase(order_.begin() + pos);
    // The slot is emptied, not removed: removing it would shift the rows behind it and make their
    // ids name the wrong ones.
    rows_[size_t(id)] = RecordValues();
    positionsValid_ = false;
}

// ---------------------------------------------------------------- SqlCommand

int SqlCommand::execute() {
    if (!conn_) throw DataSetError(QStringLiteral("SqlCommand has no connection"));
    // Named parameters go out as positional marks with their values in mark order; the
    // connection's count is returned as it is.
    return conn_->execute(params_.positionalSql(), params_.bound());
}

}  // namespace erp::db
