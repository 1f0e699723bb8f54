#pragma once

// The completion acceptance (GoodsProdCheck / DetailProdCheck, "YS") and the
// production cost allocation (GoodsProdFare / DetailProdFare, "FP") without a
// window: what their header holds, the checks before the save, and the steps
// of the save and the delete (as BillSteps for BillStore).
//
// An acceptance finishes one production task: its product is received into
// the header's warehouse at the cost of the materials used (the lines' Sums),
// with one stock journal row (item 1) priced at that unit cost. The task gets
// the acceptance number, the hours, IsFinish and CheckQty; the plan line of
// the task's plan and the product has the accepted quantity added to its
// CheckQty; each material line of the task has the used quantity and amount
// added to UsedQty and Usedsum. A change or a delete first takes back what
// was stored (the receipt, its journal row, every mark), so a change may move
// the product to another warehouse or the acceptance to another task. A task
// is accepted once: a second acceptance of it is refused inside the
// transaction, with the task row locked.
//
// An allocation spreads four cost amounts over accepted products of one
// department that have no costs yet. Each line's share (Sums) is a value-only
// step of the posting component: the product's stock value and the in-row of
// its acceptance in the journal grow by it, quantities stay. The acceptance
// gets TotalCost and IsFinish, which lock it (a take-back clears IsFinish and
// leaves the last TotalCost recorded); an
// acceptance costed meanwhile by another allocation is refused inside the
// transaction. A change takes all stored lines back first; a delete takes
// every line back.
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <array>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

namespace production {

// ---------------------------------------------------------------- acceptance

struct CheckHeader {
    QDate Dates;
    QString OriginalNo;
    QString Remarks;
    QString Department;
    QString BatchNo;
    QString ClerkId;
    QString ClerkName;
    QString UseCode;        // written into Operator
    QString ProcGoodsId;    // the product
    QString ProcGoodsName;  // for the journal's brief
    QString StorageNo;
    QString StorageName;
    QString TaskNo;
    double ProdQty = 1;
    double Usedtime = 0;
    double TotalSum = 0;  // Validate sets it to the sum of the lines' Sums
};

class AcceptancePosting {
  public:
    static const QString& Module();  // "FrmBillProdCheck"

    AcceptancePosting(db::Connection& conn, TVQExportStock& stock);

    CheckHeader Header;

    // The checks before the save in the order the user meets them; the first
    // refusal is returned. Sets Header.TotalSum when all pass.
    DocRefusal Validate(db::DataSet& lines, bool isNew, const QString& editNo);

    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

  private:
    struct Stored {
        bool found = false;
        QString product, storage, taskNo;
        double quantity = 0, total = 0;
    };
    Stored readStored(const QString& billNo);
    void saveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void postLine(db::DataSet& line);
    void beforeDelete(const QString& billNo);
    void reverseLine(db::DataSet& storedLine);
    // Takes back the stored receipt and the task's and plan's marks.
    void takeBackHeader(const QString& billNo, const Stored& stored);

    db::Connection& conn_;
    TVQExportStock& stock_;
    QString currentBillNo_;
    QString storedTask_;  // the task the stored lines were used on
    int lineIndex_ = 0;
};

// What keeps a stored acceptance from being deleted: a product stock-in
// naming it ("此验收单已有成品入库单,请先删除!"), then its costs allocated
// ("单据费用已经分配,请先删除费用分配单!").
DocRefusal CheckDeleteAcceptance(db::Connection& conn, const QString& billNo);
// Whether a stored acceptance may be changed: not once costs are allocated.
DocRefusal CheckModifyAcceptance(db::Connection& conn, const QString& billNo);

// ---------------------------------------------------------------- allocation

enum class AllocationBase { Hours, Quantity };

struct FareHeader {
    QDate Dates;
    QString OriginalNo;
    QString Remarks;
    QString Department;
    QString ClerkId;
    QString UseCode;
    std::array<double, 4> FareSum{0, 0, 0, 0};  // 直接人工, 辅助生产, 制造费用, 直接其他费用
};

// One accepted product without costs, as the department pick lists it.
struct UncostedAcceptance {
    QString BillNo;
    QString GoodsId;
    QString GoodsName;
    QString Unit;
    QString Model;
    QString Standard;
    QString StorageNo;
    double ProdQty = 0;
    double Usedtime = 0;
};
// The acceptances of `department` that have no costs yet, by number. A
// department picked again lists them again: the save refuses an acceptance
// costed twice.
QList<UncostedAcceptance> UncostedAcceptances(db::Connection& conn, const QString& department);

// The automatic allocation: each line's FSum1..FSum4 := its share of the
// header amounts by hours (ltime) or quantity, rounded to `sumDeci`; the last
// line takes what remains, so each column adds up to its amount exactly;
// Sums := the four shares. `windowBasis` is the window's total of the basis column
// (hours or quantity of the last pick, less the lines deleted through the
// menu); 0 (an allocation shown again, or none picked) takes the lines' own
// total. Refuses a zero basis ("分摊基数为零,不能自动分摊!") and changes
// nothing then.
DocRefusal AutoAllocate(db::DataSet& lines, const std::array<double, 4>& amounts,
                        AllocationBase base, int sumDeci, double windowBasis = 0);

class AllocationPosting {
  public:
    static const QString& Module();  // "FrmBillProdFare"

    AllocationPosting(db::Connection& conn, TVQExportStock& stock);

    FareHeader Header;

    DocRefusal Validate(db::DataSet& lines);
    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

  private:
    void saveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void postLine(db::DataSet& line);
    void reverseLine(db::DataSet& storedLine);

    db::Connection& conn_;
    TVQExportStock& stock_;
    int lineIndex_ = 0;
};

// ---------------------------------------------------------------- product stock-in

// The product stock-in (GoodsProdIn / DetailProdIn, "CR"): finished products
// put into stock at the price of each line, moving-average cost, one journal
// row "产品入仓" per line; a change takes every stored line out first. It
// names an acceptance (ProjNo) for reference only: the acceptance already
// received the product.
struct ProdInHeader {
    QDate Dates;
    QString OriginalNo;
    QString Remarks;
    QString Department;
    QString ClerkId;
    QString ClerkName;
    QString ProjNo;       // the acceptance
    double TotalSum = 0;  // Validate sets it to the sum of the lines' Sums
};

class ProdInPosting {
  public:
    static const QString& Module();  // "FrmBillProdIn"

    ProdInPosting(db::Connection& conn, TVQExportStock& stock);

    ProdInHeader Header;

    // The date checks (with the later-date question), no lines, a line of 0
    // or without a warehouse, the stock test of the lines.
    DocRefusal Validate(db::DataSet& lines, bool isNew, const QString& editNo,
                        const DocAsk& ask = {});
    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

  private:
    void saveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void postLine(db::DataSet& line);
    void reverseLine(db::DataSet& storedLine);

    db::Connection& conn_;
    TVQExportStock& stock_;
    QString currentBillNo_;
    int lineIndex_ = 0;
};

// A red stock-in, or one reversed, is not changed, copied or deleted:
// "此单是红冲单,不能修改!", "此单是红冲单,无法复制!", "此单是红冲单,不能删除!".
// `button`: 0 modify, 1 copy, 2 delete.
DocRefusal CheckProdInRed(db::Connection& conn, const QString& billNo, int button);

// The task `taskNo` as an acceptance takes it over (OriginalNo, Department,
// Remarks, ProcGoodsId, the goods' name, BatchNo, ProdQty, BillNo, Clerk, the
// clerk's name, ltime); no row for an unknown task.
QSqlQuery SelectTaskForCheck(db::Connection& conn, const QString& taskNo);
// The accepted product of the acceptance `billNo` as a stock-in line takes it
// (ProcGoodsId, the goods' Name, Unit, Standard, Model, Factory, Barcode,
// Unit1, QtyRate, then ProdQty, TotalCost, Remarks); no row when it is gone.
QSqlQuery SelectAcceptedProduct(db::Connection& conn, const QString& billNo);

}  // namespace production
}  // namespace erp
