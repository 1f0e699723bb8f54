/*
 * Holds the built-in table of lookup lists and writes the SELECT statement for one of them. A
 * caller finds a list by its key and passes it to ImeListSql; the typed code is not part of the
 * text but a bound parameter.
 */
#include "zdlib/core/ZdImeLists.h"

#include <QStringList>

#include "platform/db/Dialect.h"

namespace erp::zdlib {
namespace {

const QList<ZdImeList>& imeLists() {
    // Built on the first call and kept until the program ends, so the pointers FindImeList returns
    // stay good.
    static const QList<ZdImeList> lists = {
        {"IItemName", "tMaterialName", {{"ItemName", "零件名称"}}, "orderID, ItemName", true},
        {"ICName", "tClient", {{"CName", "名称"}}, "CName", false},
        {"ICCode", "tClient", {{"CCode", "编号"}, {"CName", "名称"}}, "CName", false},
        {"ICJName", "tClient", {{"CJName", "名称"}}, "CJName", false},
        {"ISName", "tSupplier", {{"SName", "名称"}}, "SName", false},
        {"ISCode", "tSupplier", {{"SCode", "编号"}, {"SName", "名称"}}, "SName", false},
        {"ISJName", "tSupplier", {{"SJName", "名称"}}, "SJName", false},
        {"ISItemName", "tServiceItem", {{"SItemName", "名称"}}, "SItemName", false},
        {"ISItemCode",
         "tServiceItem",
         {{"SItemCode", "编号"}, {"SItemName", "名称"}},
         "SItemName",
         false},
    };
    return lists;
}

}  // namespace

const ZdImeList* FindImeList(const QString& key) {
    for (const ZdImeList& l : imeLists())
        if (key.compare(QLatin1String(l.key), Qt::CaseInsensitive) == 0) return &l;
    return nullptr;
}

QString ImeListSql(const db::Dialect& d, const ZdImeList& list, const QString& codeColumn) {
    QStringList columns;
    for (const auto& c : list.columns) columns << c.first;
    // Only the code column is quoted, as it comes from the caller; for ICName the text starts with
    // SELECT CName FROM tClient.
    return QStringLiteral("SELECT %1 FROM %2 WHERE UPPER(%3) LIKE :code%4 ORDER BY %5%6")
        .arg(columns.join(QStringLiteral(", ")), QLatin1String(list.table),
             d.quotedIdentifier(codeColumn), d.likeEscapeClause(), QLatin1String(list.order),
             d.limit(20));
}

}  // namespace erp::zdlib
