/*
 * Supplies the pieces that trade postings share: checks that hand back a DocRefusal (an empty one
 * means the value passed), a reader for a stored master row, and the SQL that rewrites or deletes
 * a settlement voucher. Nothing is kept between calls; the functions work on the connection and
 * the line passed in. A posting runs the checks first, reads the stored master to learn its
 * voucher number and reversal marks, and then hands that number to the voucher functions. No
 * transaction is opened here, so a caller that needs the master and detail statements to succeed
 * together must run them inside its own.
 */
#include "trade/core/PostingParts.h"

#include <QSqlQuery>

#include "frame/core/MasterNames.h"
#include "frame/core/StoredQuantity.h"
#include "frame/core/ValueChecks.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/RowStamp.h"

namespace erp {

QPair<QString, QString> LineGoodsAndStorageNames(db::Connection& conn, const db::DataSet& line) {
    QString goodsName = LineText(line, "GoodsName");
    if (goodsName.isEmpty()) goodsName = MasterName(conn, "Goods", LineText(line, "GoodsId"));
    QString storageName = LineText(line, "StorageName");
    if (storageName.isEmpty())
        storageName = MasterName(conn, "Storage", LineText(line, "StorageNo"));
    return qMakePair(goodsName, storageName);
}

// Only an exact 0 is refused, so a negative quantity passes. The quantity is tested before the
// warehouse, so a line lacking both reports the quantity.
DocRefusal CheckLineBasics(const QString& goods, const QString& storage, double quantity) {
    if (quantity == 0) return {RefusalKind::ErrorBox, goods + QStringLiteral("数量为零,不能存盘!")};
    if (storage.isEmpty())
        return {RefusalKind::ErrorBox, goods + QStringLiteral("仓库编码为空,不能存盘!")};
    return {};
}

DocRefusal CheckHeaderPartner(bool purchase, const QString& partnerId, const QString& partnerName,
                              const QString& missing) {
    const QString partner = QStringLiteral("Partner");
    const QString typed = partnerName.trimmed();
    if (typed.isEmpty()) return {RefusalKind::Info, missing, partner};
    // A text the save resolved to no partner: the document would be stored
    // without one.
    if (partnerId.trimmed().isEmpty())
        return {
            RefusalKind::Info,
            NoSuchRowMessage(purchase ? QStringLiteral("供应商") : QStringLiteral("客户"), typed),
            partner};
    return {};
}

DocRefusal CheckHeaderPay(db::Connection& conn, const QString& masterTable, double pay,
                          const QString& caption) {
    try {
        // CheckValue reports a figure that does not fit by throwing; the catch turns that into a
        // returned refusal, so callers can treat it like the other checks. The lambda answers with
        // the caption whatever names it is given.
        CheckValue(conn, masterTable, QStringLiteral("PaySum"), pay,
                   [&caption](const QString&, const QString&) { return caption; });
    } catch (const Refusal& r) {
        return {RefusalKind::Info, r.message(), QStringLiteral("PaySum")};
    }
    return {};
}

double StoredQuantityOf(db::Connection& conn, const QString& detailTable, bool isNew,
                        const QString& editNo, const db::DataSet& line, const QString& goods,
                        const QString& storage) {
    if (isNew) return 0.0;
    const db::Field* id = line.findField(QStringLiteral("Id"));
    return StoredLineQuantity(conn, detailTable, editNo, id ? id->value() : QVariant(), goods,
                              storage);
}

StoredMaster ReadStoredMaster(db::Connection& conn, const QString& masterTable,
                              const QString& billNo, const QStringList& extraColumns) {
    StoredMaster m;
    if (billNo.isEmpty()) return m;
    // The four fixed columns keep positions 0 to 3, so the extras start at 4 and m.extra follows
    // the order of extraColumns. Adding a fixed column means moving that offset.
    QString columns = QStringLiteral("FundBillNo, AccountNo, isRed, ChongNo");
    for (const QString& c : extraColumns) columns += QStringLiteral(", ") + c;
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = ?").arg(columns, masterTable), {billNo});
    if (q.next()) {
        m.found = true;
        m.fundBillNo = q.value(0).toString().trimmed();
        m.accountNo = q.value(1).toString().trimmed();
        m.isRed = q.value(2).toInt() != 0;
        m.red = m.isRed || !q.value(3).toString().trimmed().isEmpty();
        for (int i = 0; i < extraColumns.size(); ++i) m.extra << q.value(4 + i);
    }
    return m;
}

QString RedModifyText() {
    return QStringLiteral("此单是红冲单,不能修改!");
}
QString RedCopyText() {
    return QStringLiteral("此单是红冲单,无法复制!");
}
QString RedDeleteText() {
    return QStringLiteral("此单是红冲单,不能删除!");
}

void UpdateSettlementVoucher(db::Connection& conn, const VoucherTables& t, const QString& fundNo,
                             const VoucherValues& v) {
    // The voucher's own window may hold it: its stamp goes up with the rewrite.
    const auto rewrite = [&](const QString& assignments) {
        // The partner column is filled into the assignments first, then the finished text goes
        // into the statement. The FundBillNo placeholder comes last, so fundNo must end each value
        // list.
        return QStringLiteral("UPDATE %1 SET %2 WHERE FundBillNo = ?")
            .arg(t.master, db::RaisingRowStamp(conn, t.master, assignments.arg(t.partnerColumn)));
    };
    // isValid decides, not emptiness: a valid but empty account text overwrites the stored
    // account, while an invalid QVariant leaves the column out of the statement.
    if (v.accountNo.isValid())
        conn.execute(
            rewrite(QStringLiteral("Dates = ?, %1 = ?, PaySum = ?, Operator = ?, "
                                   "AccountNo = ?, Clerk = ?")),
            {v.dateText, v.partnerId, v.sum, v.operatorName, v.accountNo, v.clerkId, fundNo});
    else
        conn.execute(
            rewrite(QStringLiteral("Dates = ?, %1 = ?, PaySum = ?, Operator = ?, Clerk = ?")),
            {v.dateText, v.partnerId, v.sum, v.operatorName, v.clerkId, fundNo});
    // Each detail row under the number receives the full sum, so this suits a voucher with a
    // single line.
    if (v.detailBillNo.isValid())
        conn.execute(QStringLiteral("UPDATE %1 SET ThisPay = ?, BillNo = ? WHERE FundBillNo = ?")
                         .arg(t.detail),
                     {v.sum, v.detailBillNo, fundNo});
    else
        conn.execute(QStringLiteral("UPDATE %1 SET ThisPay = ? WHERE FundBillNo = ?").arg(t.detail),
                     {v.sum, fundNo});
}

void DeleteSettlementVoucher(db::Connection& conn, const VoucherTables& t, const QString& fundNo) {
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE FundBillNo = ?").arg(t.detail), {fundNo});
    conn.execute(QStringLiteral("DELETE FROM %1 WHERE FundBillNo = ?").arg(t.master), {fundNo});
}

}  // namespace erp
