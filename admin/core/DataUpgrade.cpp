#include "admin/core/DataUpgrade.h"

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

bool PrepareOlderSource(db::Connection& source) {
    if (!source.tableExists(QStringLiteral("AcctInfo")) ||
        !source.tableExists(QStringLiteral("GoodsStock")) ||
        !source.tableExists(QStringLiteral("SystemUser")))
        return false;
    schema::Schema::accountSet().upgrade(source);
    return true;
}

int CopyOlderData(db::Connection& from, db::Connection& to,
                  const std::function<void(int, int)>& progress) {
    const QStringList sources = from.database().tables(QSql::Tables);
    const QStringList targets = to.database().tables(QSql::Tables);
    const auto target = [&](const QString& name) -> QString {
        for (const QString& t : targets)
            if (t.compare(name, Qt::CaseInsensitive) == 0) return t;
        return {};
    };
    return to.transact([&] {
        int rows = 0, done = 0;
        for (const QString& source : sources) {
            if (progress) progress(done, int(sources.size()));
            ++done;
            if (UpgradeSkipsTable(source)) continue;
            const QString destination = target(renamedTable(source));
            if (destination.isEmpty()) continue;
            QStringList skip = IdentityColumnsToSkip(destination, /*skipLogId=*/true);
            rows += CopyTableRows(from, to, {source, destination, skip, true});
        }
        if (progress) progress(done, int(sources.size()));
        return rows;
    });
}

}  // namespace erp::admin
