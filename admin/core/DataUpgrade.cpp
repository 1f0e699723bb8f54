/*
 * Carries the rows of an older account set into the current one, table by table, in one
 * transaction. A source is reached through an interface that names its tables and columns and
 * hands out rows; a restored backup is first raised to the current schema, but offers only the
 * tables it had before that. Each source table is matched to a destination by name, its date
 * values are fitted to the destination's columns, and the rows are written by the table copier.
 * Afterwards the tables that triggers keep up to date are refilled from the copied rows.
 */
#include "admin/core/DataUpgrade.h"

#include <QDateTime>
#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

#include "admin/core/TableCopy.h"
#include "platform/db/Connection.h"
#include "schema/Schema.h"

namespace erp::admin {

namespace {

// Compares without regard to case and returns other names unchanged. CopyOlderData applies it to
// backups only.
QString renamedTable(const QString& source) {
    static const QList<std::pair<QString, QString>> renames = {
        {QStringLiteral("GoodsMarOut"), QStringLiteral("GoodsMatOut")},
        {QStringLiteral("GoodsMarIn"), QStringLiteral("GoodsMatIn")},
        {QStringLiteral("DetailMarOut"), QStringLiteral("DetailMatOut")},
        {QStringLiteral("DetailMarIn"), QStringLiteral("DetailMatIn")}};
    for (const auto& [old, now] : renames)
        if (source.compare(old, Qt::CaseInsensitive) == 0) return now;
    return source;
}

}  // namespace

bool UpgradeSkipsTable(const QString& table) {
    static const QStringList never = {
        QStringLiteral("AcctInfo"),     QStringLiteral("UserModule"),
        QStringLiteral("SystemUser"),   QStringLiteral("ReportBill"),
        QStringLiteral("SalaStru"),     QStringLiteral("ModuleTable"),
        QStringLiteral("SystemModule"), QStringLiteral("TableStructure"),
        QStringLiteral("SchemaInfo")};
    // Upper case makes the prefix tests ignore case. They look at the start of the name alone:
    // "StkList" is skipped, "GoodsStock" is not.
    const QString upper = table.toUpper();
    if (upper.startsWith(QStringLiteral("QUERY")) || upper.startsWith(QStringLiteral("STK")) ||
        upper.startsWith(QStringLiteral("QRY")))
        return true;
    return never.contains(table, Qt::CaseInsensitive);
}

QStringList PrepareOlderSource(db::Connection& source) {
    // The tables the schema adds are empty: copied, they would empty the
    // current set's rows of them.
    const QStringList own = source.database().tables(QSql::Tables);
    // Alters the source database itself, so the table list above has to be read first.
    schema::Schema::accountSet().upgrade(source);
    return own;
}

namespace {

// A restored backup, read through its connection (kept when given).
class BackupSource : public OlderSource {
  public:
    // Takes the connection and the table list as given: it neither owns the one nor prepares the
    // other.
    BackupSource(db::Connection& conn, const QStringList& tables) : conn_(conn), tables_(tables) {}
    explicit BackupSource(std::unique_ptr<db::Connection> conn)
        : owned_(std::move(conn)), conn_(*owned_), tables_(PrepareOlderSource(conn_)) {}
    Kind kind() const override { return Kind::Backup; }
    QStringList tables() const override { return tables_; }
    QStringList columns(const QString& table) override { return conn_.columnNames(table); }
    void readRows(const QString& table, const QStringList& columns,
                  const std::function<void(const QVariantList&)>& row) override {
        TableRows(conn_, table)(columns, row);
    }

  private:
    // The order of these members matters: they are initialised as declared, conn_ refers to what
    // owned_ holds, and tables_ is read through conn_. owned_ stays empty when the caller keeps
    // the connection.
    std::unique_ptr<db::Connection> owned_;
    db::Connection& conn_;
    QStringList tables_;
};

// A date and time as the destination column keeps it: the date alone in a
// date column; elsewhere the date alone when it has no time of day.
QVariant copiedValue(const schema::Column* column, const QVariant& value) {
    if (value.typeId() != QMetaType::QDateTime) return value;
    const QDateTime dt = value.toDateTime();
    // Tested before the midnight rule: 2024-03-05 00:00 keeps its time in a DateTime column, but
    // becomes the bare date where the schema does not know the column.
    if (column && column->type == schema::ColType::DateTime) return dt;
    if ((column && column->type == schema::ColType::Date) || dt.time() == QTime(0, 0))
        return dt.date();
    return dt;
}

}  // namespace

std::unique_ptr<OlderSource> RestoredBackup(std::unique_ptr<db::Connection> conn) {
    return std::make_unique<BackupSource>(std::move(conn));
}

int CopyOlderData(OlderSource& from, db::Connection& to,
                  const std::function<void(int, int)>& progress) {
    const QStringList targets = to.database().tables(QSql::Tables);
    // Returns the name in the destination's own spelling, or an empty one when no such table
    // exists; the loop then passes that source table over.
    const auto target = [&](const QString& name) -> QString {
        for (const QString& t : targets)
            if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
        return {};
    };
    const schema::Schema& schema = schema::Schema::accountSet();
    const bool backup = from.kind() == OlderSource::Kind::Backup;
    const QStringList tables = from.tables();
    return to.transact([&] {
        int rows = 0, done = 0;
        QSet<QString> emptied;
        for (const QString& source : tables) {
            if (progress) progress(done, int(tables.size()));
            // Counted before the tests that skip a table, so the progress still ends at the full
            // number of tables.
            ++done;
            if (UpgradeSkipsTable(source)) continue;
            const QString destination = target(backup ? renamedTable(source) : source);
            if (destination.isEmpty()) continue;
            const QStringList skip = IdentityColumnsToSkip(destination, /*skipLogId=*/true);
            // A table filled from an old and a new name keeps both.
            const bool first = !emptied.contains(destination.toLower());
            // Kept in lower case, as the lookups here and in the refill below expect. When
            // GoodsMarOut and GoodsMatOut both lead to GoodsMatOut, `first` is true for the
            // earlier one only.
            emptied.insert(destination.toLower());
            // Null for a table the schema does not describe; its dates are then judged by their
            // time of day alone.
            const schema::Table* kept = schema.findTable(destination);
            const RowReader read = [&](const QStringList& columns,
                                       const std::function<void(const QVariantList&)>& row) {
                // Looked up once per table and used by position, so the values of a row must
                // arrive in the order of `columns`.
                QList<const schema::Column*> kinds;
                for (const QString& c : columns) kinds << (kept ? kept->column(c) : nullptr);
                // One list serves all rows and is cleared for each, so its content is valid only
                // during the call to `row`.
                QVariantList values;
                from.readRows(source, columns, [&](const QVariantList& read) {
                    values.clear();
                    for (int i = 0; i < read.size(); ++i) values << copiedValue(kinds[i], read[i]);
                    row(values);
                });
            };
            rows += CopyRows(from.columns(source), read, to, {source, destination, skip, first});
        }
        // What the triggers kept while the rows went out and in is rebuilt
        // from the rows as they now stand (a kept table copied before its
        // source would otherwise count the source's old rows off the copy).
        for (const schema::KeptTable& k : schema.keptTables())
            if (emptied.contains(k.source.toLower()) || emptied.contains(k.table.toLower()))
                for (const QString& sql : k.refill) to.execute(sql);
        // `done` equals the number of tables here. The call is still inside the transaction, so an
        // exception from it rolls the copy back.
        if (progress) progress(done, int(tables.size()));
        return rows;
    });
}

int CopyOlderData(db::Connection& from, const QStringList& tables, db::Connection& to,
                  const std::function<void(int, int)>& progress) {
    // This way in does not upgrade the source; `tables` decides what is offered for copying, and
    // the caller keeps the connection.
    BackupSource source(from, tables);
    return CopyOlderData(source, to, progress);
}

}  // namespace erp::admin
