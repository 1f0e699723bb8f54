/*
 * Checks and stores the account set's parameters and fills in missing mnemonic codes in three
 * master tables. Checking and saving are separate steps: the check only returns a message, and the
 * save does not call it, so a caller must check first and stop on a non-empty result. Code filling
 * reads the whole table into memory, then updates row by row through the caller's code function.
 */
#include "admin/core/Parameters.h"

#include <QList>
#include <QSqlQuery>

#include "frame/core/AcctInfo.h"
#include "platform/db/Connection.h"

namespace erp::admin {

// Limits are tested in order and the first one broken gives the message, so a row with several bad
// values reports one at a time.
QString CheckParameters(const AcctInfoRow& row) {
    if (row.QuantDeci < 0 || row.QuantDeci > 6) return QStringLiteral("数量小数位数只能是0到6位!");
    if (row.PriceDeci < 0 || row.PriceDeci > 6) return QStringLiteral("单价小数位数只能是0到6位!");
    if (row.SumDeci < 0 || row.SumDeci > 4) return QStringLiteral("金额小数位数只能是0到4位!");
    if (row.TaxRate < 0) return QStringLiteral("税率不能为负数!");
    if (row.BillLen < 1) return QStringLiteral("单据长度至少为1行!");
    return {};
}

void SaveParameters(db::Connection& conn, const AcctInfoRow& row) {
    conn.transact([&] { WriteAcctInfoParameters(conn, row); });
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
    struct Row {
        QString id, name;
        bool coded = false;  // a pinyin code already: the row keeps its three codes
    };
    QList<Row> rows;
    {
        // The block ends the query before the first UPDATE runs on the same connection, and the
        // full list gives the count that progress needs up front.
        QSqlQuery q = conn.select(sql);
        while (q.next())
            rows << Row{q.value(0).toString(), q.value(1).toString(),
                        !q.value(2).toString().trimmed().isEmpty()};
    }
    const int count = int(rows.size());
    if (progress) progress(-1, count);
    // Row by row, each written before the next is taken: what was filled
    // stays when a later row fails.
    int filled = 0;
    for (int i = 0; i < count; ++i) {
        const Row& r = rows[i];
        // Skipped rows still advance progress but not the result: three rows with one already
        // coded report positions 1 to 3 and return 2.
        if (!r.name.isEmpty() && !r.coded) {
            const ImeCodes c = codes(r.name);
            // Only PY decides whether a row is filled, so WBH and WB values already there are
            // overwritten. The values must follow the placeholder order, with Id last.
            conn.execute(update, {c.PY, c.WBH, c.WB, r.id});
            ++filled;
        }
        if (progress) progress(i + 1, count);
    }
    return filled;
}

}  // namespace erp::admin
