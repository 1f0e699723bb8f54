/*
 * Enters, changes and deletes opening stock, keeping the FirstStock rows and the stock component
 * in step. For an entry, ReadOpeningLines turns the grid into plain lines, ValidateOpeningStock
 * checks them, and SaveOpeningStock writes them to one warehouse. Each write runs in a transaction
 * that first takes the shared month lock, then claims an existing row before altering it, and
 * adjusts the stock beside the row, so that neither changes without the other. The remaining
 * functions are reads for the windows.
 */
#include "stock/core/OpeningStock.h"

#include <QSqlQuery>
#include <QVariant>

#include "frame/core/MonthGuard.h"
#include "frame/core/QueryCondition.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/RowStamp.h"

namespace erp::stock {

namespace {

// A missing column, a null and a blank text all count as 0, so a cell left empty needs no handling
// by the callers.
double osNum(const db::DataSet& line, const char* name) {
    const db::Field* f = line.findField(QString::fromLatin1(name));
    return f && !f->isNull() && !f->asString().trimmed().isEmpty() ? f->asFloat() : 0.0;
}
QString osStr(const db::DataSet& line, const char* name) {
    const db::Field* f = line.findField(QString::fromLatin1(name));
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}

TVQExportStock::Opening osOpening(const OpeningLine& l) {
    return {l.quantity, l.price, l.sums, l.ordInQty, l.ordOutQty};
}

// Claims the row `id` (RowStamp.h): refused when it was changed or deleted
// since `read`.
void osClaim(db::Connection& conn, qint64 id, const db::RowStamp& read, db::StampedWrite write) {
    db::ClaimRow(conn, QStringLiteral("FirstStock"), {QStringLiteral("Id")}, {id}, read,
                 db::StampedRow::Record, write);
}

// The entry's lines into `storageNo`, inside the caller's transaction.
void saveOpeningLines(db::Connection& conn, TVQExportStock& stock, const QString& storageNo,
                      const QString& remark, const QList<OpeningLine>& lines, bool overwrite) {
    for (const OpeningLine& l : lines) {
        // The row is looked up by goods and the warehouse of the entry, not the line's own
        // storageNo. The lookup is repeated for each line, so goods entered twice meet the row
        // just written: with 5 and then 3, the row ends at 5 without overwrite and at 3 with it.
        const QVariant id = conn.scalar(
            QStringLiteral("SELECT Id FROM FirstStock WHERE GoodsId = ? AND StorageNo = ?"),
            {l.goodsId, storageNo});
        const bool exists = id.isValid() && !id.isNull();
        // Skipped before the stock is touched, so both the row and the stock keep their earlier
        // opening.
        if (exists && !overwrite) continue;
        stock.ApplyOpeningStock(l.goodsId, storageNo, osOpening(l));
        if (exists) {
            // The entry never read this row's stamp, so there is nothing to compare; the overwrite
            // flag is what permits the change.
            osClaim(conn, id.toLongLong(), db::RowStamp::NotGuarded(), db::StampedWrite::Modify);
            conn.execute(QStringLiteral("UPDATE FirstStock SET Quantity = ?, Price = ?, Sums = ?, "
                                        "OrdInQty = ?, OrdOutQty = ?, Remark = ? WHERE Id = ?"),
                         {l.quantity, l.price, l.sums, l.ordInQty, l.ordOutQty, remark, id});
        } else
            conn.execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, "
                                        "Price, Sums, OrdInQty, OrdOutQty, Remark) "
                                        "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                         {l.goodsId, storageNo, l.quantity, l.price, l.sums, l.ordInQty,
                          l.ordOutQty, remark});
    }
}

}  // namespace

QList<OpeningLine> ReadOpeningLines(db::DataSet& lines) {
    QList<OpeningLine> out;
    if (!lines.active()) return out;
    lines.checkBrowseMode();
    for (lines.first(); !lines.eof(); lines.next()) {
        OpeningLine l;
        l.goodsId = osStr(lines, "GoodsId");
        // Rows without a goods code are dropped, so the list can be shorter than the grid.
        if (l.goodsId.isEmpty()) continue;
        l.storageNo = osStr(lines, "StorageNo");
        l.quantity = osNum(lines, "Quantity");
        l.price = osNum(lines, "Price");
        l.sums = osNum(lines, "Sums");
        l.ordInQty = osNum(lines, "OrdInQty");
        l.ordOutQty = osNum(lines, "OrdOutQty");
        out << l;
    }
    lines.first();
    return out;
}

// The row count comes separately because ReadOpeningLines may have dropped rows. One line without
// a warehouse, or a blank header warehouse, refuses the whole entry, naming the first line
// concerned.
DocRefusal ValidateOpeningStock(int rows, const QList<OpeningLine>& lines,
                                const QString& storageNo) {
    if (rows == 0) return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};
    // The rows are written to the header's warehouse: without one they would
    // belong to no warehouse.
    for (const OpeningLine& l : lines)
        if (l.storageNo.isEmpty() || storageNo.trimmed().isEmpty())
            return {RefusalKind::ErrorBox, l.goodsId + QStringLiteral("仓库编码为空,不能存盘!")};
    return {};
}

SavedKind OpeningEntryKind() {
    return {QStringLiteral("FirstStock"), QStringLiteral("Id"), true};
}

QString SaveOpeningStock(db::Connection& conn, TVQExportStock& stock, const QString& storageNo,
                         const QString& remark, const QList<OpeningLine>& lines, bool overwrite,
                         const QString& key) {
    // The same kind must serve the lookup and the claim below, or a repeated save would not find
    // what the first one stored.
    const SavedKind kind = OpeningEntryKind();
    // The result tells the two outcomes apart: empty when this call wrote the entry, or the value
    // stored under the key when an earlier save had already done so and nothing is written again.
    return RunKeyedSave(key, [&] {
        return conn.transact([&]() -> QString {
            // Month closing and data clearing do not run beside it.
            LockMonthsShared(conn);
            // Saved before, its outcome unknown to the window: that entry.
            if (const QString earlier = StoredUnderSaveKey(conn, key, kind); !earlier.isEmpty())
                return earlier;
            saveOpeningLines(conn, stock, storageNo, remark, lines, overwrite);
            if (key.isEmpty() || lines.isEmpty()) return {};
            // The Id of the first line's row stands for the whole entry under the key. The row
            // exists by now, whether it was inserted, updated or left as it was.
            const QVariant first = conn.scalar(
                QStringLiteral("SELECT Id FROM FirstStock WHERE GoodsId = ? AND StorageNo = ?"),
                {lines.first().goodsId, storageNo});
            if (!ClaimSaveKey(conn, key, kind, first.toString()).isEmpty())
                // Stored by a save still being committed when this one began:
                // this one goes, and the next save finds that one.
                throw db::DbError(db::DbError::Kind::CommitUnknown, SaveOutcomeUnknownText());
            return {};
        });
    });
}

void ChangeOpeningStock(db::Connection& conn, TVQExportStock& stock, qint64 id,
                        const OpeningLine& values, const QString& remark,
                        const db::RowStamp& read) {
    conn.transact([&] {
        LockMonthsShared(conn);
        // Claimed before anything is read or written, so a row changed by someone else is refused
        // while the stock is still untouched.
        osClaim(conn, id, read, db::StampedWrite::Modify);
        QSqlQuery q = conn.select(
            QStringLiteral("SELECT GoodsId, StorageNo FROM FirstStock WHERE Id = ?"), {id});
        if (!q.next()) throw Refusal(QStringLiteral("期初库存记录不存在!"));
        // Goods and warehouse come from the stored row; those in values are ignored, so a change
        // cannot move an opening to other goods or another warehouse.
        const QString goods = q.value(0).toString();
        const QString storage = q.value(1).toString();
        q.finish();
        stock.ApplyOpeningStock(goods, storage, osOpening(values));
        conn.execute(QStringLiteral("UPDATE FirstStock SET Quantity = ?, Price = ?, Sums = ?, "
                                    "OrdInQty = ?, OrdOutQty = ?, Remark = ? WHERE Id = ?"),
                     {values.quantity, values.price, values.sums, values.ordInQty, values.ordOutQty,
                      remark, id});
    });
}

void DeleteOpeningStock(db::Connection& conn, TVQExportStock& stock, qint64 id,
                        const db::RowStamp& read) {
    conn.transact([&] {
        LockMonthsShared(conn);
        osClaim(conn, id, read, db::StampedWrite::Delete);
        QSqlQuery q = conn.select(
            QStringLiteral("SELECT GoodsId, StorageNo FROM FirstStock WHERE Id = ?"), {id});
        // A row already gone ends the delete quietly, where ChangeOpeningStock raises a refusal.
        if (!q.next()) return;
        const QString goods = q.value(0).toString();
        const QString storage = q.value(1).toString();
        q.finish();
        // Goods and warehouse had to be read beforehand, as they are known from the row alone and
        // the next statement deletes it.
        stock.RemoveOpeningStock(goods, storage);
        conn.execute(QStringLiteral("DELETE FROM FirstStock WHERE Id = ?"), {id});
    });
}

// The condition gives its SQL in the connection's dialect and its values separately for binding.
// An empty condition lists all goods.
QSqlQuery SelectOpeningGoods(db::Connection& conn, const QueryCondition& where) {
    const QString filter =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql(conn.dialect());
    return conn.select(QStringLiteral("SELECT Id, Name, Unit, Model, Standard, Barcode, Factory, "
                                      "InPrice FROM Goods%1 ORDER BY Id")
                           .arg(filter),
                       where.values());
}

QSqlQuery SelectOpeningRow(db::Connection& conn, qint64 id) {
    return conn.select(
        QStringLiteral("SELECT GoodsId, StorageNo, Quantity, Price, Sums, OrdInQty, OrdOutQty, "
                       "Remark, RowVer FROM FirstStock WHERE Id = ?"),
        {id});
}

// COALESCE turns the null sum of an empty selection into 0. The filter has to use column names of
// the view QueryFirstStock.
double OpeningStockTotal(db::Connection& conn, const QueryCondition& filter) {
    QString sql = QStringLiteral("SELECT COALESCE(SUM(Sums), 0) FROM QueryFirstStock");
    if (!filter.isEmpty()) sql += QStringLiteral(" WHERE ") + filter.sql(conn.dialect());
    return conn.scalar(sql, filter.values()).toDouble();
}

}  // namespace erp::stock
