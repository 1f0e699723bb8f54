#include "admin/core/DataUpgrade.h"

#include <QSet>
#include <QSqlDatabase>
#include <QStringList>

#include "admin/core/TableCopy.h"
#include "platform/db/Connection.h"
#include "schema/Schema.h"

namespace erp::admin {

namespace {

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
    schema::Schema::accountSet().upgrade(source);
    return own;
}

int CopyOlderData(db::Connection& from, const QStringList& tables, db::Connection& to,
                  const std::function<void(int, int)>& progress) {
    const QStringList targets = to.database().tables(QSql::Tables);
    const auto target = [&](const QString& name) -> QString {
        for (const QString& t : targets)
            if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
        return {};
    };
    const schema::Schema& schema = schema::Schema::accountSet();
    return to.transact([&] {
        int rows = 0, done = 0;
        QSet<QString> emptied;
        for (const QString& source : tables) {
            if (progress) progress(done, int(tables.size()));
            ++done;
            if (UpgradeSkipsTable(source)) continue;
            const QString destination = target(renamedTable(source));
            if (destination.isEmpty()) continue;
            const QStringList skip = IdentityColumnsToSkip(destination, /*skipLogId=*/true);
            // A table filled from an old and a new name keeps both.
            const bool first = !emptied.contains(destination.toLower());
            emptied.insert(destination.toLower());
            rows += CopyTableRows(from, to, {source, destination, skip, first});
        }
        // What the triggers kept while the rows went out and in is rebuilt
        // from the rows as they now stand (a kept table copied before its
        // source would otherwise count the source's old rows off the copy).
        for (const schema::KeptTable& k : schema.keptTables())
            if (emptied.contains(k.source.toLower()) || emptied.contains(k.table.toLower()))
                for (const QString& sql : k.refill) to.execute(sql);
        if (progress) progress(done, int(tables.size()));
        return rows;
    });
}

}  // namespace erp::admin
