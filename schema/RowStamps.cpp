// The change stamps (platform/db/RowStamp.h): the tables whose rows a window
// reads, changes and writes back whole carry the column RowVer. They are the
// tables the modules name as their master (ModuleTable rows with IsMaster 1:
// every document's master table and every master-data table, the opening
// stock among them), the wage table, whose lines are saved under its row, a
// product's bill of materials, whose lines are saved under its header, the
// piece-work entries and the wage items.

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

#include "platform/db/RowStamp.h"
#include "schema/Schema.h"

namespace erp::schema {

namespace {

// Whether a table of the account set keeps the stamp; none for a table the
// schema does not know.
std::optional<bool> accountSetStamped(const QString& table) {
    static const QHash<QString, bool> stamped = [] {
        QHash<QString, bool> out;
        for (const Table& t : Schema::accountSet().tables())
            out.insert(t.name.toLower(), t.column(db::RowStampColumn()) != nullptr);
        return out;
    }();
    const auto it = stamped.constFind(table.toLower());
    if (it == stamped.cend()) return std::nullopt;
    return it.value();
}

// The database layer asks the schema which tables keep the stamp.
const bool g_rowStampsTold = [] {
    db::SetStampedTables(&accountSetStamped);
    return true;
}();

}  // namespace

void addRowStamps(Schema& s) {
    QStringList tables;
    for (const SeedRows& seed : s.seeds()) {
        if (seed.table.compare(QStringLiteral("ModuleTable"), Qt::CaseInsensitive) != 0) continue;
        const int table = seed.columns.indexOf(QStringLiteral("TableCode"));
        const int master = seed.columns.indexOf(QStringLiteral("IsMaster"));
        if (table < 0 || master < 0) continue;
        for (const QVariantList& row : seed.rows)
            if (row.value(master).toInt() == 1) tables << row.value(table).toString();
    }
    // Edited whole without a module naming it as master: a wage table's
    // header and a bill of materials' header, the stamps of the lines saved
    // under them, and the rows of the wage windows' lists (piece-work
    // entries, products, trades, procedures and prices, basic pay), and the
    // wage items, each written by the item dialog only where it changed it.
    tables << QStringLiteral("SalaTable") << QStringLiteral("GoodsBom") << QStringLiteral("SalaPie")
           << QStringLiteral("WorkGoods") << QStringLiteral("WorkSort")
           << QStringLiteral("WorkProc") << QStringLiteral("WorkPrice")
           << QStringLiteral("SalaBasic") << QStringLiteral("SalaStru");
    QSet<QString> done;
    for (const QString& name : std::as_const(tables)) {
        const Table* known = s.findTable(name);
        if (!known || done.contains(name.toLower())) continue;
        done.insert(name.toLower());
        if (known->column(db::RowStampColumn())) continue;
        s.table(known->name).integer(db::RowStampColumn(), false, QStringLiteral("0"));
    }
}

}  // namespace erp::schema
