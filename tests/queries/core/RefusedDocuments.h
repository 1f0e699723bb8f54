#pragma once

// A bare stored document of each kind of the document browser whose reversal
// is refused: a kind that is never reversed as it is stored, any other kind
// reversed already (its ChongNo set). Dated 2026-12-10, numbered by the kind.

#include <QString>

#include "platform/db/Connection.h"
#include "queries/core/BillKinds.h"

namespace erp::queries_test {

// Stores the document and returns its number.
inline QString StoreRefusedDocument(db::Connection& conn, const queries::BillKind& kind) {
    const QString no = QStringLiteral("K%1261210001").arg(kind.index, 2, 10, QLatin1Char('0'));
    // A mix bill names its product.
    const bool product = conn.columnNames(kind.masterTable)
                             .contains(QStringLiteral("ProcGoodsId"), Qt::CaseInsensitive);
    conn.execute(QStringLiteral("INSERT INTO %1 (BillNo, Dates%2) VALUES (?, ?%3)")
                     .arg(kind.masterTable, product ? QStringLiteral(", ProcGoodsId") : QString(),
                          product ? QStringLiteral(", 'G1'") : QString()),
                 {no, QStringLiteral("2026-12-10")});
    if (kind.reversal != queries::BillReversalRule::Refused)
        conn.execute(QStringLiteral("UPDATE %1 SET ChongNo = 'K99261214001' WHERE BillNo = ?")
                         .arg(kind.masterTable),
                     {no});
    return no;
}

}  // namespace erp::queries_test
