#include "frame/core/ReviewMark.h"

#include "platform/db/Connection.h"
#include "platform/db/RowStamp.h"

namespace erp {

QString ReviewedMark() {
    return QStringLiteral("已审核");
}

QString NotReviewedMark() {
    return QStringLiteral("未审核");
}

int WriteReviewMark(db::Connection& conn, const QString& masterTable, const QString& keyColumn,
                    const QString& number, bool reviewed) {
    const db::Dialect& d = conn.dialect();
    // A window holding the document as it was before the mark saves no more.
    return conn.execute(
        QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ?")
            .arg(d.identifier(masterTable),
                 db::RaisingRowStamp(conn, masterTable, QStringLiteral("CheckStr = ?")),
                 d.identifier(keyColumn)),
        {reviewed ? ReviewedMark() : NotReviewedMark(), number});
}

}  // namespace erp
