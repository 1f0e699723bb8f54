#pragma once

// The stock documents without a window: other receipt (GoodsOtherIn /
// DetailOtherIn, "QJ"), other issue (GoodsOtherOut / DetailOtherOut, "QC"),
// transfer (GoodsMove / DetailGsM, "DB"), stocktaking (GoodsCheck /
// DetailGsC, "PD") and cost revaluation (GoodsChgPrice / DetailChgPrice,
// "TJ"): what their header holds, the checks before the save, and the
// postings of the save and the delete (as BillSteps for BillStore).
//
// Every movement goes through the posting component at moving-average cost:
// - other receipt and issue: a line enters or leaves its warehouse at the
//   warehouse's current cost; a modified document posts an old line again at
//   the unit cost it was first posted with, a new line at the current cost;
// - transfer: the source gives the quantity at its current cost price (which
//   stays; an emptied source keeps the rest of its value); the destination
//   receives it at the line's amount (Sums), its journal row carrying that
//   amount, so that price, value, journal and undo agree;
// - stocktaking: the counted difference enters (or, negative, leaves) the
//   warehouse at its current cost; the line keeps the cost amount really
//   posted (CostPrice, CostSum), which its journal row records and the undo
//   takes back; neither its save nor its delete is held to the stock (a
//   count posts what was found, also against a book quantity since moved);
// - revaluation: the value and cost price of the goods in the warehouse are
//   set, no quantity moves; the journal row holds the change of value, and
//   the undo (modification, delete) takes exactly that change back before
//   the lines are posted again, so that an unchanged save changes nothing.
// A modification takes its stored lines back first (in SaveMaster) and posts
// all lines again. Red reversals and reversed documents are neither changed
// nor deleted.
//
// Typical use by a form (or a test):
//   StockPosting posting(conn, stock, StockKind::Move);
//   posting.Header = ...;
//   DocRefusal r = posting.Validate(lines, isNew, editNo, ask);
//   if (r) { show r.message as r.kind says; return; }
//   BillStore store(conn, ReadBillTables(conn, posting.names().module), &stock);
//   QString no = store.Save(isNew, editNo, masterRow, lines, posting.Steps(store, isNew, editNo));

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class QueryCondition;

class TVQExportStock;

namespace stock {

enum class StockKind { OtherIn, OtherOut, Move, Check, ChgPrice };

// Names and texts of a kind.
struct StockNames {
    QString module;       // "FrmBillOtherIn" ...
    QString masterTable;  // "GoodsOtherIn" ...
    QString detailTable;  // "DetailOtherIn" ...
    QString typeColumn;   // "TypeIn" / "TypeOut" (other receipt and issue only)
    QString
        opType;  // journal operation ("其他入仓", "其他出仓", "调拨出仓", "调整库存", "成本调价")
    QString reportClass;  // "GoodsOtherIn" ...
    QString printView;    // "QueryOtherIn" ...
    QString helpPage;     // "qtrcd.htm" ...
    static const StockNames& Of(StockKind kind);
};

// What the form's header holds when the user saves.
struct StockHeader {
    QDate Dates;          // DateTime
    QString TypeText;     // other receipt and issue: EditType
    QString StorageId;    // the header warehouse (stocktaking, revaluation)
    QString StorageName;  // its text
    QString ClerkId;      // EditClerk's code
    QString ClerkName;    // its text
    QString OriginalNo;   // EditOriginal
    QString Remarks;      // EditRemark
    QString Department;   // EditDept
    double TotalSum = 0;  // Validate sets it to the sum of the lines' Sums
};

class StockPosting {
  public:
    // The posting must not outlive the connection or the stock component.
    StockPosting(db::Connection& conn, TVQExportStock& stock, StockKind kind);

    StockKind kind() const { return kind_; }
    const StockNames& names() const { return StockNames::Of(kind_); }

    StockHeader Header;
    // Cost prices entered in the cost prompt (other receipt and issue), per
    // goods and warehouse (StockKey); the save creates the goods' stock row
    // there at that price.
    QHash<QString, double> CostPrompts;

    // The checks before the save, in the order the user meets them; the first
    // refusal is returned (not shown). `lines` is walked from the first record
    // (left on the first); `isNew` is the add state, `editNo` the stored
    // number of a modified document. Sets Header.TotalSum when all pass.
    // Writes nothing.
    DocRefusal Validate(db::DataSet& lines, bool isNew, const QString& editNo,
                        const DocAsk& ask = {});

    // The steps of the save (isNew: add state) and of the delete for
    // BillStore; `billNo` is the stored number of a modified or deleted document.
    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

    // The same steps one by one. ReverseLine takes one stored line back: its
    // stock, cost and journal effects (the delete, a modification, and the
    // red reversal of the document browser).
    void SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void PostLine(db::DataSet& line);
    void BeforeDeleteBill(const QString& billNo);
    void ReverseLine(db::DataSet& storedLine);

  private:
    void postOtherLine(db::DataSet& line, int item);
    void postMoveLine(db::DataSet& line, int item);
    void postCheckLine(db::DataSet& line, int item);
    void postChgPriceLine(db::DataSet& line, int item);
    DocRefusal checkLines(db::DataSet& lines, bool isNew, const QString& editNo, const DocAsk& ask);

    // The lines' cost prices as they were when the save began (by position),
    // so that a save the engine reruns posts each line as its first attempt did.
    QList<double> costsAtStart_;
    QString currentBillNo_;
    bool isNew_ = true;
    int lineIndex_ = 0;
    db::Connection& conn_;
    TVQExportStock& stock_;
    StockKind kind_;
};

// ---- checks of the form's buttons (read only)

// "修改" / "删除" of a red reversal or a reversed document, "复制" of a red
// reversal: "此单是红冲单,不能修改!", "此单是红冲单,无法复制!",
// "此单是红冲单,不能删除!" (Plain).
// Stocktaking and revaluation are never reversed: no refusal.
enum class StockButton { Modify, Copy, Delete };
DocRefusal CheckRedCopy(db::Connection& conn, StockKind kind, const QString& billNo,
                        StockButton button);

// A stored document is a red reversal (isRed) or reversed by one (ChongNo).
bool IsRedOrReversed(db::Connection& conn, StockKind kind, const QString& billNo);

// The goods whose stock the revaluation of `quantity` in a warehouse holding
// `stock` (none: no stock row) cannot set: " 没有库存数量!" without a row;
// more than a positive stock, or a quantity against a stock of 0:
// " 库存数量不足!" and "库存为:" with the stock. None when it can, and none
// for a quantity that is no figure (the save refuses that naming its field).
std::optional<QString> RevaluationRefusal(const QString& goodsId, std::optional<double> stock,
                                          double quantity);

// The stock rows a stocktaking counts, by goods (GoodsId, GoodsName, Unit,
// Standard, Model, Barcode, Factory, Quantity, CostPrice, StorageNo,
// StorageName of QueryStock), those meeting `where` when it is set.
QSqlQuery SelectCountedStock(db::Connection& conn, const QueryCondition& where);

}  // namespace stock
}  // namespace erp
