#pragma once

// The production documents without a window: the production plan
// (GoodsProject / DetailProject), the production task (GoodsProdTask /
// DetailProdTask), the material issue (GoodsMatOut / DetailMatOut, "LC") and
// the material return (GoodsMatIn / DetailMatIn, "LR"): what their header
// holds, the checks before the save, and the steps of the save and the delete
// (as BillSteps for BillStore).
//
// The follow-ups along the production chain:
// - a task naming a plan (ProjNo, stored trimmed and upper-cased, with its
//   product) puts its ProdQty on that plan line's BeQuantity; a change takes
//   the stored quantity off the stored pair and puts the new one on the new
//   pair; a delete takes it off;
// - an issue naming a task puts each line's quantity on the task's first line
//   of that goods (BeQuantity); a return naming an issue puts each line's
//   quantity on the issue's first line of that goods (BackQty). One take-back
//   per stored line (ReverseLine) serves the change, the delete and the red
//   reversal;
// - the follow-up columns a later document keeps in these lines (BeQuantity,
//   CheckQty, UsedQty, Usedsum, BackQty) stay with their goods when the
//   document itself is changed: they are read again inside the save
//   transaction, so a follow-up written meanwhile is not lost.
// Issues and returns move stock at moving-average cost through the posting
// component: an issue takes its lines out at the warehouse's current cost, a
// return brings them back at the current cost; a changed document posts a
// line again at the unit cost it was first posted with. A return may take
// back more than its issue gave out, and an issue may be changed or deleted
// after returns: the follow-ups only count.
// Plans and tasks post nothing.
//
// Typical use, as the stock documents (stock/core/StockPosting.h).

#include <QDate>
#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/LineAmounts.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

namespace production {

enum class ProdKind { Project, ProdTask, MatOut, MatIn };

struct ProdNames {
    QString module;          // "FrmBillProject" ...
    QString masterTable;     // "GoodsProject" ...
    QString detailTable;     // "DetailProject" ...
    QString caption;         // "生产计划单" ...
    QString reportClass;     // "GoodsProject" ...
    QString reportFile;      // "GoodsProject.rmf" ...
    QString printView;       // "QueryProj" ...
    QString helpPage;        // "qtrcd.htm" ...
    QString lastEntryField;  // "Quantity" / "Price"
    QString opType;          // journal operation: "领料出仓", "退料入仓"
    static const ProdNames& Of(ProdKind kind);
};

// The line arithmetic of a kind: the plan and the task round their amounts
// with halves to the even neighbour.
LineAmountSettings ProdLineAmounts(ProdKind kind, const PostingSettings& settings);

// What the form's header holds when the user saves.
struct ProdHeader {
    QDate Dates;
    QString OriginalNo;
    QString Remarks;
    QString Department;
    QString ClerkId;
    QString ClerkName;
    QString UseCode;  // plan and task: the user's code, written into Operator
    // plan and task
    QDate BeginDate;
    QDate EndDate;
    // task
    QString ProcGoodsId;
    QString ProcGoodsName;
    QString BatchNo;
    QString ProjNo;  // the plan (task) or the task (issue)
    double ProdQty = 1;
    double lTime = 0;
    // issue
    QString BNo;
    // return
    QString MarOutBill;
    double TotalSum = 0;  // Validate sets it to the sum of the lines' Sums
};

// A plan or task number as stored and compared: trimmed, upper-cased.
QString NormalBillNo(const QString& number);

class ProductionPosting {
  public:
    ProductionPosting(db::Connection& conn, TVQExportStock& stock, ProdKind kind);

    ProdKind kind() const { return kind_; }
    const ProdNames& names() const { return ProdNames::Of(kind_); }

    ProdHeader Header;
    // Cost prices entered in the cost prompt (issue and return), per goods and
    // warehouse (StockKey); the save creates the goods' stock row there at
    // that price.
    QHash<QString, double> CostPrompts;

    // The checks before the save in the order the user meets them; the first
    // refusal is returned (not shown). Sets Header.TotalSum when all pass.
    DocRefusal Validate(db::DataSet& lines, bool isNew, const QString& editNo,
                        const DocAsk& ask = {});

    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

    void SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void PostLine(db::DataSet& line);
    void BeforeDeleteBill(const QString& billNo);
    // Takes one stored line back: its follow-up, stock, cost and journal.
    void ReverseLine(db::DataSet& storedLine);

  private:
    DocRefusal checkLines(db::DataSet& lines, bool isNew, const QString& editNo, const DocAsk& ask);
    void keepFollowUps(const QString& billNo);
    void postStockLine(db::DataSet& line, int item);
    QString storedSource(const QString& billNo);

    QList<double> costsAtStart_;
    QHash<QString, QHash<QString, double>> followUps_;  // goods -> column -> value
    QHash<QString, QString> sources_;                   // stored number -> its source
    QStringList postedGoods_;
    QString currentBillNo_;
    bool isNew_ = true;
    int lineIndex_ = 0;
    db::Connection& conn_;
    TVQExportStock& stock_;
    ProdKind kind_;
};

// ---- checks of the form's buttons (read only)

enum class ProdButton { Modify, Copy, Delete };
// An issue or return that is a red reversal or reversed by one:
// "此单是红冲单,不能修改!", "此单是红冲单,无法复制!", "此单是红冲单,不能删除!".
DocRefusal CheckRedCopy(db::Connection& conn, ProdKind kind, const QString& billNo,
                        ProdButton button);
bool IsRedOrReversed(db::Connection& conn, ProdKind kind, const QString& billNo);

// What keeps a stored document from being deleted: a plan with tasks
// ("此计划单还有任务单,请先删除任务单!"), a task with a product stock-in
// ("此任务单已有成品入库单,请先删除!") or an issue ("此任务单已有领料单,请先删除!"),
// a red issue or return. A task's acceptances and an issue's returns do not stop it.
DocRefusal CheckDeleteBill(db::Connection& conn, ProdKind kind, const QString& billNo);

// The cost of the goods' first stock row (the first made), whatever its
// warehouse (0 without one).
double FirstStockCost(db::Connection& conn, const QString& goods);
// The goods columns a new document line takes (Name, Unit, Standard, Model,
// Unit1, QtyRate, Factory, Barcode); no row for an unknown goods.
QSqlQuery SelectProdLineGoods(db::Connection& conn, const QString& goodsId);
// The line query of `detailTable` with the goods' columns (and the
// warehouse's name with `storageName`), by :BillNo in line order.
QString ProdLineSql(const QString& detailTable, bool storageName);

}  // namespace production
}  // namespace erp
