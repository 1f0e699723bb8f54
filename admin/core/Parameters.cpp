#include "admin/core/Parameters.h"

#include <QList>
#include <QPair>
#include <QSqlQuery>

#include "frame/core/AcctInfo.h"
#include "platform/db/Connection.h"

namespace erp::admin {

QString CheckParameters(const AcctInfoRow& row) {
    if (row.QuantDeci < 0 || row.QuantDeci > 6) return QStringLiteral("数量小数位数只能是0到6位!");
    if (row.PriceDeci < 0 || row.PriceDeci > 6) return QStringLiteral("单价小数位数只能是0到6位!");
    if (row.SumDeci < 0 || row.SumDeci > 4) return QStringLiteral("金额小数位数只能是0到4位!");
    if (row.TaxRate < 0) return QStringLiteral("税率不能为负数!");
    if (row.BillLen < 1) return QStringLiteral("单据长度至少为1行!");
    return {};
}

void SaveParameters(db::Connection& conn, const AcctInfoRow& row) {
    conn.transact([&] { WriteAcctInfo(conn, row); });
}

int FillMnemonicCodes(db::Connection& conn, MnemonicTable table,
                      const std::function<ImeCodes(const QString& name)>& codes,
                      const std::function<void(int position, int count)>& progress) {
    QString sql;
    switch (table) {
        case MnemonicTable::Goods:
            sql = QStringLiteral("SELECT Id, Name, PY FROM Goods ORDER BY Id");
            break;
        case MnemonicTable::Suppliers:
            sql = QStringLiteral("SELECT Id, Name, PY FROM Supplier ORDER BY Id");
            break;
        case MnemonicTable::Customers:
            sql = QStringLiteral("SELECT Id, Name, PY FROM Client ORDER BY Id");
            break;
    }
    const QString update = QStringLiteral("UPDATE %1 SET PY = ?, WBH = ?, WB = ? WHERE Id = ?")
                               .arg(table == MnemonicTable::Goods       ? QStringLiteral("Goods")
                                    : table == MnemonicTable::Suppliers ? QStringLiteral("Supplier")
                                                                        : QStringLiteral("Client"));
    // The rows are read first: the codes are computed outside the transaction.
    QList<QPair<QString, QString>> rows;  // id, name of the rows without codes
    QList<int> positions;                 // their positions among all rows
    int count = 0;
    {
        QSqlQuery q = conn.select(sql);
        while (q.next()) {
            ++count;
            const QString name = q.value(1).toString().trimmed();
            if (name.isEmpty() || !q.value(2).toString().trimmed().isEmpty()) continue;
            rows << qMakePair(q.value(0).toString(), name);
            positions << count;
        }
    }
    if (progress) progress(-1, count);
    QList<ImeCodes> computed;
    for (int i = 0; i < rows.size(); ++i) {
        computed << codes(rows[i].second);
        if (progress) progress(positions[i], count);
    }
    conn.transact([&] {
        for (int i = 0; i < rows.size(); ++i)
            conn.execute(update, {computed[i].PY, computed[i].WBH, computed[i].WB, rows[i].first});
    });
    if (progress) progress(count, count);
    return int(rows.size());
}

}  // namespace erp::admin
