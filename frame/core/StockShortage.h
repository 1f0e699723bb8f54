#pragma once

// The stock shortage rule of the goods documents: when a change of a goods'
// stock in one warehouse leaves less than nothing, and how the user is told.
// Every document kind asks it: the warning on leaving a line's quantity, the
// check before the save, and the check inside the save and delete
// transactions after the stock rows were posted (TVQExportStock).

#include <QString>
#include <optional>

namespace erp {

// "G001 库存数量不足!\n库存为:3,少了2" (the message boxes show "\n" as a break).
QString StockShortageText(const QString& goodsId, double stock, double missing);

// A goods without a stock row in the warehouse: "G001 没有库存数量!", or, as a
// mere warning with the stock check off, "G001 库存数量为零!".
QString NoStockText(const QString& goodsId, bool warningOnly = false);

// The same refusals of a delete: "G001 库存数量不足,不能删除!\n库存为:3,少了2"
// and "G001 没有库存数量,不能删除!!".
QString StockShortageDeleteText(const QString& goodsId, double stock, double missing);
QString NoStockDeleteText(const QString& goodsId);

// The shortage text when `change` (positive into the warehouse, negative out
// of it) takes the stock `stock` below 0; none when the stock stays at 0 or above.
std::optional<QString> StockShortage(const QString& goodsId, double stock, double change,
                                     bool deleting = false);

}  // namespace erp
