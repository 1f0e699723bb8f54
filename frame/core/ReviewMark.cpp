#include "frame/core/ReviewMark.h"

#include "platform/db/Connection.h"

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
    return conn.execute(QStringLiteral("UPDATE %1 SET CheckStr = ? WHERE %2 = ?")
                            .arg(d.identifier(masterTable), d.identifier(keyColumn)),
                        {reviewed ? ReviewedMark() : NotReviewedMark(), number});
}

}  // namespace erp
