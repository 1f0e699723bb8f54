#pragma once

// The assembly and dismantling bill without a window (GoodsComb, "ZC"): the
// given-out lines (DetailComb1) leave their warehouses and the taken-in lines
// (DetailComb2, the module's detail table) enter theirs, in one save, each
// side at its own moving-average cost; the two amount totals TotalOutSum and
// TotalInSum stand side by side (the month closing and the operating result
// take their difference as the assembly's gain).
//
// The given-out lines pass the checks of the taken-in ones (their goods codes,
// what their columns hold) before the save writes or asks anything.
//
// The save runs in BillStore's transaction: SaveMaster fills the master row
// and, for a modification, takes back every stored line of both tables (the
// taken-in ones first); PostLine posts each taken-in line; AfterSaveLines
// posts the given-out lines and writes them to DetailComb1. A line posted
// before keeps its own cost price in a modification, a new line (or any line
// of a new bill) takes the current cost. The delete takes back the given-out
// lines (BeforeDeleteBill) and then each taken-in line (ReverseLine). The
// stock rows of the given-out lines are locked with the taken-in lines'.
//
// Typical use by a form (or a test):
//   CombPosting posting(conn, stock);
//   posting.Header = ...;
//   DocRefusal r = posting.Validate(inLines, outLines, isNew, editNo, ask);
//   BillStore store(conn, ReadBillTables(conn, "FrmBillComb"), &stock);
//   store.Save(isNew, editNo, masterRow, inLines, posting.Steps(store, outLines, isNew, editNo));

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

namespace stock {

// What the assembly's header holds when the user saves.
struct CombHeader {
    QDate Dates;
    QString StorageOutId;    // EditStorageOut: default warehouse of new given-out lines
    QString StorageOutName;  // its text (empty: "请输入出货仓,否则不能保存!")
    QString StorageInId;     // EditStorageIn: default warehouse of new taken-in lines
    QString StorageInName;   // its text
    QString ClerkId;         // EditClerk's code
    QString ClerkName;       // its text
    QString Department;      // EditDept
    QString OriginalNo;      // EditOriginal
    QString Remarks;         // EditRemark
    double TotalOutSum = 0;  // Validate: the given-out lines' Sums
    double TotalInSum = 0;   // Validate: the taken-in lines' Sums (SumDeci)
};

class CombPosting {
  public:
    static QString Module() { return QStringLiteral("FrmBillComb"); }
    static QString MasterTable() { return QStringLiteral("GoodsComb"); }
    static QString OutTable() { return QStringLiteral("DetailComb1"); }
    static QString InTable() { return QStringLiteral("DetailComb2"); }

    // The posting must not outlive the connection or the stock component.
    CombPosting(db::Connection& conn, TVQExportStock& stock);
    ~CombPosting();

    CombHeader Header;
    // Cost prices entered in the cost prompt, per goods and warehouse
    // (StockKey); the save creates the goods' stock row there at that price.
    QHash<QString, double> CostPrompts;

    // The checks before the save, in the order the user meets them: the date,
    // the two header warehouses, taken-in lines present, then each taken-in
    // line ("表格2中") and each given-out line ("表格1中"): quantity not 0,
    // the cost row (prompt, cost price above 0 unless IsNoHint), the stock
    // test summed per goods and warehouse over both grids net of the stored
    // bill. Sets the totals when all pass. Writes nothing.
    DocRefusal Validate(db::DataSet& inLines, db::DataSet& outLines, bool isNew,
                        const QString& editNo, const DocAsk& ask = {});

    // The given-out lines' goods codes and values, as the store checks the
    // taken-in lines' (BillStore::CheckLineGoods, BillStore::CheckLines):
    // BillRefused prefixed "表格1中", its field the refused column, naming
    // the column by `caption`. Validate runs it before any question, the save
    // again before it fills the master row.
    void CheckOutLines(db::DataSet& outLines, const FieldCaption& caption = {});

    // The steps of the save (isNew: add state) and the delete for the store of
    // the taken-in lines; `outLines` are the given-out lines shown (the save
    // walks them from the first).
    BillSteps Steps(BillStore& store, db::DataSet& outLines, bool isNew,
                    const QString& billNo = QString());

    void SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void PostLine(db::DataSet& inLine);
    void AfterSaveLines(db::DataSet& outLines);
    void BeforeDeleteBill(const QString& billNo);
    // Takes back one stored taken-in line (the delete; the modification).
    void ReverseLine(db::DataSet& storedInLine);

  private:
    BillStore& outStore();
    // Posts one line of either side at the current cost, or at its own cost
    // price `lineCost` (a line of a modified bill posted before).
    void postLine(db::DataSet& line, bool in, int item, double lineCost);
    void reverse(db::DataSet& stored, bool in);

    QList<double> inCostsAtStart_;
    QList<double> outCostsAtStart_;
    QString currentBillNo_;
    bool isNew_ = true;
    int lineIndex_ = 0;
    db::Connection& conn_;
    TVQExportStock& stock_;
    std::unique_ptr<BillStore> outStore_;
};

// One line of a mix bill's recipe, as the view QueryMix gives it.
struct RecipeLine {
    QString goodsId, goodsName, standard, model, factory, barcode, unit1, unit;
    QString storageNo, storageName;
    double qtyRate = 0;
    double quantity = 0;
    double qtyUnit = 0;
    double price = 0;
};
// The recipe lines of mix bill `mixBillNo` in their order (none for an unknown
// number): what the assembly bill and the material issue take over.
QList<RecipeLine> ReadRecipe(db::Connection& conn, const QString& mixBillNo);

// The recipe import "调配料单(&O)": the lines of mix bill `mixBillNo` (QueryMix)
// appended to the given-out lines (the current line filled when it has no
// goods) with quantity recipe x procQty x makeQty, the recipe line's
// warehouse and price (PriceDeci), amount price x quantity; then the product
// as one taken-in line in the header's in-warehouse with quantity
// procQty x makeQty at procPrice. No line limit; the lines' CostPrice is left
// empty, so the save posts them at the current cost. Returns the recipe lines
// added.
struct RecipeImport {
    QString mixBillNo;
    double procQty = 1;
    double makeQty = 1;
    double procPrice = 0;
    QString storageInId;
    QString storageInName;
    int priceDeci = 2;
};
int ImportRecipe(db::Connection& conn, const RecipeImport& recipe, db::DataSet& outLines,
                 db::DataSet& inLines);

}  // namespace stock
}  // namespace erp
