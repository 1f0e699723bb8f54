/*
 * Looks the master table up in a fixed list, whatever its letter case; an unlisted table counts as
 * keeping names.
 */
#include "frame/core/BillOperator.h"

#include <QStringList>

namespace erp {

bool OperatorIsUserCode(const QString& masterTable) {
    static const QStringList byCode = {
        QStringLiteral("GoodsProject"), QStringLiteral("GoodsProdTask"),
        QStringLiteral("GoodsProdCheck"), QStringLiteral("GoodsProdFare")};
    return byCode.contains(masterTable, Qt::CaseInsensitive);
}

}  // namespace erp
