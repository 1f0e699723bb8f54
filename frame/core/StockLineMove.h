#pragma once

// A document line read as the postings read it, and the posting of a line
// that moves one goods into or out of one warehouse at its cost: the one rule
// of the stock, combination and production documents.

#include <QDate>
#include <QString>
#include <QVariant>

#include "frame/core/ExportStock.h"

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp {

// The number in the line's column `name` (0 when the line lacks it or it is null).
double LineNumber(const db::DataSet& line, const char* name);
// The text in the line's column `name`, trimmed (empty when absent or null).
QString LineText(const db::DataSet& line, const char* name);
// Sets the line's column `name` where the line has it.
void SetLineValue(db::DataSet& line, const QString& name, const QVariant& value);
void SetLineValue(db::DataSet& line, const char* name, const QVariant& value);
// The line's name column `nameColumn`, or, where it is empty, the Name of the
// row `id` of `table` (empty for an empty id or no row).
QString LineRowName(db::Connection& conn, const db::DataSet& line, const char* nameColumn,
                    const char* table, const QString& id);

// One line's movement of a goods in one warehouse.
struct StockLineMove {
    StockMove move = StockMove::In;
    QString goods;
    QString storage;
    double quantity = 0;
    double sums = 0;
    QString goodsName;
    QString storageName;
};

// Where the movement is written: the journal's operation, the head of its
// brief "<head>【goods】 仓库:storage:clerk", the document and the line.
struct StockLineEntry {
    QString opType;
    QString briefHead;
    QDate dates;
    QString billNo;
    int item = 0;
    QString clerkName;
};

struct StockLineCost {
    double costPrice = 0;
    double costSum = 0;
};

// The movement (`move`) of the line: its goods, warehouse (StorageNo),
// quantity, amount (Sums) and their names (the line's GoodsName and
// StorageName, or read by code).
StockLineMove ReadLineMove(db::Connection& conn, const db::DataSet& line, StockMove move);

// Posts the movement and writes its stock journal row at its cost; returns
// the line's cost price and cost sum. A new line, or one stored without a cost
// (`keptCost` 0), moves at the warehouse's moving-average cost (a receipt's
// unit cost is its value over its quantity); a line of a modified document
// keeps `keptCost`, the unit cost it was posted with.
StockLineCost PostStockLineMove(TVQExportStock& stock, const StockLineMove& m,
                                const StockLineEntry& entry, double keptCost);

}  // namespace erp
