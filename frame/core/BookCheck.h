#pragma once

// The stock and the account balances are caches of their journals. This check
// recomputes them from the journals and reports every difference:
//   GoodsStock.Quantity   = FirstQty + sum(InQty - OutQty)            of GsInOutDlt
//   GoodsStock.CostSum    = FirstSum + sum(InCostSum - OutCostSum)    of GsInOutDlt
//   AccountSet.BalanceSum = FirstSum + sum(GetSum - PaySum)           of FundGetPayDlt
// (per goods and storage, per account). Journal rows of a goods and storage
// without a stock row, and of an account without an AccountSet row, are
// differences too, and so are stock and journal rows of a goods without a
// Goods row (table "Goods": `stored` the stock's quantity, `fromJournal` the
// journal's). So is a figure no document could have written: a stored
// quantity, cost, cost price or balance, or a journal's sum of them, that is
// not a finite number or lies beyond the figure limit (platform/db/
// FigureLimits.h). The data repair and the tests use it.

#include <QList>
#include <QString>

namespace erp::db {
class Connection;
}

namespace erp {

struct BookDifference {
    QString table;            // "GoodsStock", "AccountSet" or "Goods"
    QString goodsId;          // GoodsStock: the goods
    QString storageNo;        // GoodsStock: the storage
    QString accountNo;        // AccountSet: the account
    QString column;           // "Quantity", "CostSum" or "BalanceSum"
    bool rowMissing = false;  // journal rows without a row of `table`
    // The figure (`stored` of `table`, or for "GsInOutDlt" and
    // "FundGetPayDlt" the journal's sum `fromJournal`) is no finite number or
    // lies beyond the figure limit.
    bool badFigure = false;
    double stored = 0;       // the value held in `table` (0 when the row is missing)
    double fromJournal = 0;  // the value recomputed from the journal
    QString text() const;    // one line for the user or a log
};

// Every difference between the stock and account balances and their journals;
// empty when the books agree. Reads only.
QList<BookDifference> CheckStockAndBalances(db::Connection& conn);

}  // namespace erp
