#pragma once

// Opening stock without a window: the entry of opening quantities, costs,
// values and quantities on order per goods and warehouse (FirstStock, one row
// per goods and warehouse), the change of one row and its delete. Each keeps
// the opening columns of the goods' stock row (GoodsStock.FirstQty ...) equal
// to the FirstStock row and moves the current stock by the difference, so
// that the stock still agrees with its journal. Opening stock has no number
// and writes no journal rows. Each call is one transaction.

#include <QList>
#include <QSqlQuery>
#include <QString>

#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/SaveKeys.h"
#include "platform/db/RowStamp.h"

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp {
class QueryCondition;
}

namespace erp::stock {

// One entry line (q, p, v, i, o of the entry).
struct OpeningLine {
    QString goodsId;
    QString storageNo;  // the line's own warehouse (the entry takes the header's)
    double quantity = 0;
    double price = 0;
    double sums = 0;
    double ordInQty = 0;
    double ordOutQty = 0;
};

// The entry's lines as the form holds them (GoodsId, StorageNo, Quantity,
// Price, Sums, OrdInQty, OrdOutQty; empty values read as 0). Lines without a
// goods code are left out.
QList<OpeningLine> ReadOpeningLines(db::DataSet& lines);

// The checks before the save: an entry without any line (`rows`: the lines
// of the grid, those without goods included) "请输入业务明细数据,否则不能保存!"
// (Info); a line without a warehouse, or any line while `storageNo` (the
// header's warehouse the rows are written to) is empty: goods code +
// "仓库编码为空,不能存盘!" (ErrorBox).
DocRefusal ValidateOpeningStock(int rows, const QList<OpeningLine>& lines,
                                const QString& storageNo);

// Saves an entry into `storageNo` (the header's warehouse) with the header
// remark. A goods without a FirstStock row there gets one, and its opening
// values go into its stock; one that has a row is overwritten in both tables
// when `overwrite` (its change stamp raised: the entry does not show the
// stored row, it replaces it), and left as it is otherwise. Later lines of
// the same goods see what earlier ones wrote.
// Under a save key (`key`, of OpeningEntryKind) an entry is saved at most
// once: the key is claimed inside the transaction for the opening row of its
// first line, and when an earlier save under it was stored (its commit's
// answer lost), nothing is written and that row's Id is returned; empty when
// this save wrote the entry. A commit whose outcome could not be learnt is
// raised as RunKeyedSave raises it.
QString SaveOpeningStock(db::Connection& conn, TVQExportStock& stock, const QString& storageNo,
                         const QString& remark, const QList<OpeningLine>& lines, bool overwrite,
                         const QString& key = {});

// The kind an entry's save key is claimed as: the FirstStock row of its
// first line, by its identity.
SavedKind OpeningEntryKind();

// Changes the FirstStock row `id` to the line's values (goods and warehouse
// stay) and replaces its opening values in the stock. Refused (db::RowChanged)
// when the row was changed or deleted on another workstation since `read`
// was read with it.
void ChangeOpeningStock(db::Connection& conn, TVQExportStock& stock, qint64 id,
                        const OpeningLine& values, const QString& remark, const db::RowStamp& read);

// Deletes the FirstStock row `id` and takes its opening values out of the
// stock; refused like the change.
void DeleteOpeningStock(db::Connection& conn, TVQExportStock& stock, qint64 id,
                        const db::RowStamp& read);

// The goods that an entry takes in, by code (Id, Name, Unit, Model,
// Standard, Barcode, Factory, InPrice), those meeting `where` when it is set.
QSqlQuery SelectOpeningGoods(db::Connection& conn, const QueryCondition& where);

// The FirstStock row `id` (GoodsId, StorageNo, Quantity, Price, Sums,
// OrdInQty, OrdOutQty, Remark, RowVer); no row when it is gone.
QSqlQuery SelectOpeningRow(db::Connection& conn, qint64 id);

// The sum of the opening values of QueryFirstStock, of the rows meeting
// `filter` when it is set.
double OpeningStockTotal(db::Connection& conn, const QueryCondition& filter);

}  // namespace erp::stock
