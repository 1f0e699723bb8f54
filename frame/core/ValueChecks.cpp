#include "frame/core/ValueChecks.h"

#include <QHash>
#include <optional>

#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"

namespace erp {

namespace {

// The largest magnitudes a 32-bit and a 64-bit integer column hold, plus one.
constexpr double kIntegerColumnLimit = 2147483648.0;
constexpr double kBigIntColumnLimit = 9223372036854775808.0;

double figureLimitOf(const schema::Column* c) {
    if (!c || c->identity) return 0;
    switch (c->type) {
        case schema::ColType::Numeric:
            return db::NumericColumnLimit(c->size, c->scale);
        case schema::ColType::Integer:
            return kIntegerColumnLimit;
        case schema::ColType::BigInt:
            return kBigIntColumnLimit;
        case schema::ColType::Float:
            return db::kFigureLimit;
        default:
            return 0;
    }
}

// What a column of the account-set schema holds, looked up once per table
// and column: its text size (0: no sized text; in bytes of the Chinese code
// page where `textBytes`) and its figure limit (0: no figure).
struct ColumnLimits {
    int textSize = 0;
    bool textBytes = false;
    double figureLimit = 0;
};

ColumnLimits columnLimits(const QString& table, const QString& column) {
    thread_local QHash<QString, ColumnLimits> known;
    const QString key = table.toLower() + QLatin1Char('.') + column.toLower();
    if (const auto it = known.constFind(key); it != known.constEnd()) return it.value();
    ColumnLimits limits;
    const schema::Table* t = schema::Schema::accountSet().findTable(table);
    if (const schema::Column* c = t ? t->column(column) : nullptr) {
        if (c->type == schema::ColType::Text) {
            limits.textSize = c->size;
            limits.textBytes = c->codePageBytes;
        }
        limits.figureLimit = figureLimitOf(c);
    }
    known.insert(key, limits);
    return limits;
}

void checkText(db::Connection& conn, const QString& table, const QString& column,
               const QVariant& value, int size, bool bytes, const FieldCaption& caption) {
    if (size <= 0 || !value.isValid() || value.isNull()) return;
    const QString text = value.toString();
    const int length = bytes ? db::codePageLength(text) : db::textLength(text);
    if (length > size)
        throw Refusal(
            TextTooLongMessage(FieldCaptionOf(conn, table, column, caption), size, length, bytes),
            column);
}

// The number a value of a figure column stands for: NaN for a text that is
// no number; none for a null or empty value and for what is not a figure.
std::optional<double> figureOf(const QVariant& value) {
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (value.typeId()) {
        case QMetaType::QString: {
            const QString text = value.toString().trimmed();
            if (text.isEmpty()) return std::nullopt;
            bool ok = false;
            const double number = text.toDouble(&ok);
            return ok ? number : qQNaN();
        }
        case QMetaType::Bool:
            return std::nullopt;
        default: {
            bool ok = false;
            const double number = value.toDouble(&ok);
            if (!ok) return std::nullopt;  // bytes, dates: no figure
            return number;
        }
    }
}

void checkFigure(db::Connection& conn, const QString& table, const QString& column,
                 const QVariant& value, double limit, const FieldCaption& caption) {
    if (limit <= 0) return;
    const std::optional<double> number = figureOf(value);
    if (!number || db::FigureFits(*number, limit)) return;
    throw Refusal(
        db::FigureRefusalText(FieldCaptionOf(conn, table, column, caption), *number, limit),
        column);
}

}  // namespace

void CheckValue(db::Connection& conn, const QString& table, const QString& column,
                const QVariant& value, const FieldCaption& caption) {
    const ColumnLimits limits = columnLimits(table, column);
    checkText(conn, table, column, value, limits.textSize, limits.textBytes, caption);
    checkFigure(conn, table, column, value, limits.figureLimit, caption);
}

void CheckValues(db::Connection& conn, const QString& table, const QStringList& columns,
                 const QVariantList& values, const FieldCaption& caption) {
    for (int i = 0; i < columns.size() && i < values.size(); ++i)
        CheckValue(conn, table, columns[i], values[i], caption);
}

void CheckRowValues(db::Connection& conn, const QString& table, const db::DataSet& row,
                    const FieldCaption& caption) {
    QStringList columns;
    for (int i = 0; i < row.fieldCount(); ++i)
        if (row.field(i).fieldKind() == db::FieldKind::Data) columns << row.field(i).fieldName();
    RowChecks(table, columns).check(conn, row, caption);
}

void CheckComputedFigure(const QString& caption, double value, double limit) {
    if (const QString refused = db::FigureRefusalText(caption, value, limit); !refused.isEmpty())
        throw Refusal(refused);
}

int AddToStoredFigure(db::Connection& conn, const QString& table, const QString& column,
                      const QString& keyColumn, const QVariant& key, double change,
                      const QString& caption, double limit) {
    CheckComputedFigure(caption, change, limit);
    const db::Dialect& d = conn.dialect();
    const QString t = d.identifier(table), c = d.identifier(column), k = d.identifier(keyColumn);
    // The sum is tested where it is made: a row it would take beyond the
    // limit is left as it is, and read once to say so.
    // The limit is the system's constant, written into the statement (a bound
    // figure that large is what the connection refuses).
    const int changed = conn.execute(
        QStringLiteral("UPDATE %1 SET %2 = ROUND(COALESCE(%2, 0) + ?, 4) WHERE %3 = ? AND "
                       "ABS(COALESCE(%2, 0) + ?) < %4")
            .arg(t, c, k, QString::number(limit, 'f', 0)),
        {change, key, change});
    if (changed > 0) return changed;
    const QVariant stored = conn.scalar(
        QStringLiteral("SELECT COALESCE(%1, 0) FROM %2 WHERE %3 = ?").arg(c, t, k), {key});
    if (!stored.isValid()) return 0;
    CheckComputedFigure(caption, stored.toDouble() + change, limit);
    // Within the limit after all (a rounding at its edge): add it plainly.
    return conn.execute(
        QStringLiteral("UPDATE %1 SET %2 = ROUND(COALESCE(%2, 0) + ?, 4) WHERE %3 = ?")
            .arg(t, c, k),
        {change, key});
}

QString PartnerBalanceCaption(const QString& partner) {
    return QStringLiteral("往来单位 %1 的余额").arg(partner);
}

void InstallWriteChecks() {
    db::SqlQuery::setWriteCheck(
        [](db::Connection& conn, const QString& table, const QStringList& columns,
           const QVariantList& values) { CheckValues(conn, table, columns, values); });
}

RowChecks::RowChecks(const QString& table, const QStringList& columns) : table_(table) {
    for (const QString& name : columns) {
        const ColumnLimits limits = columnLimits(table, name);
        if (limits.textSize > 0) texts_ << TextLimit{name, limits.textSize, limits.textBytes};
        if (limits.figureLimit > 0) figures_ << qMakePair(name, limits.figureLimit);
    }
}

void RowChecks::check(db::Connection& conn, const db::DataSet& row,
                      const FieldCaption& caption) const {
    for (const auto& [column, size, bytes] : texts_)
        if (const db::Field* f = row.findField(column); f && f->fieldKind() == db::FieldKind::Data)
            checkText(conn, table_, column, f->value(), size, bytes, caption);
    for (const auto& [column, limit] : figures_)
        if (const db::Field* f = row.findField(column); f && f->fieldKind() == db::FieldKind::Data)
            checkFigure(conn, table_, column, f->value(), limit, caption);
}

}  // namespace erp
