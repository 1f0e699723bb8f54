/*
 * Checks, posts and takes back a bill with two grids of lines, and fills both grids from a recipe.
 * Validate comes first, because it leaves the totals in Header that SaveMaster later writes. Steps
 * then wraps the posting methods as callbacks for the store, which holds the taken-in lines; the
 * given-out lines go through a second store made on demand. SaveMaster sets the bill number, add
 * state and line counter that PostLine and AfterSaveLines rely on, so it must run before them.
 * Both sides meet in postLine and reverse, where a flag gives the direction.
 */
#include "stock/core/CombPosting.h"

#include <QSqlQuery>
#include <QVariant>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/StockLineMove.h"
#include "frame/core/StoredQuantity.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"

namespace erp::stock {

using db::Connection;
using db::DataSet;

namespace {}  // namespace

CombPosting::CombPosting(Connection& conn, TVQExportStock& stock) : conn_(conn), stock_(stock) {}

CombPosting::~CombPosting() = default;

// The second store is built on first use and then kept. It shares the master table with the
// caller's store but has DetailComb1 as its detail table, so checks, walks over stored lines and
// inserts work on the given-out side with the same code.
BillStore& CombPosting::outStore() {
    if (!outStore_)
        outStore_ = std::make_unique<BillStore>(
            conn_, BillTables{MasterTable(), OutTable(), QStringLiteral("BillNo")});
    return *outStore_;
}

// ---------------------------------------------------------------- validation

void CombPosting::CheckOutLines(DataSet& outLines, const FieldCaption& caption) {
    // A given-out grid that is not open counts as having no lines and passes.
    if (!outLines.active()) return;
    outLines.checkBrowseMode();
    try {
        outStore().CheckLineGoods(outLines);
        outStore().CheckLines(outLines, caption);
    } catch (const BillRefused& e) {
        // Rethrown with the grid's name in front, since both grids raise the same messages; the
        // field is passed on unchanged so the caller can still find the refused column.
        throw BillRefused(QStringLiteral("表格1中") + e.message(), e.field());
    }
}

DocRefusal CombPosting::Validate(DataSet& inLines, DataSet& outLines, bool isNew,
                                 const QString& editNo, const DocAsk& ask) {
    const PostingSettings rt = stock_.settings();
    // Both lists are matched to lines by position alone. Entries left from an earlier save would
    // be taken for the cost prices of this bill's lines.
    inCostsAtStart_.clear();
    outCostsAtStart_.clear();
    try {
        CheckOutLines(outLines);
    } catch (const BillRefused& e) {
        return {RefusalKind::Info, e.message()};
    }
    if (DocRefusal r = CheckDocumentDate(conn_, rt, Header.Dates, ask)) return r;
    if (Header.StorageOutName.trimmed().isEmpty())
        return {RefusalKind::Info, QStringLiteral("请输入出货仓,否则不能保存!")};
    if (Header.StorageInName.trimmed().isEmpty())
        return {RefusalKind::Info, QStringLiteral("请输入入货仓,否则不能保存!")};
    if (!inLines.active() || inLines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};

    DocumentStockTest stockTest;  // both grids: net per goods and warehouse
    // Checks one grid row by row and stops at the first refusal. Either way it ends on the grid's
    // first row, so the message has to name the goods; the cursor does not point at the refused
    // line.
    const auto testGrid = [&](DataSet& lines, bool in) -> DocRefusal {
        if (!lines.active()) return {};
        const QString label = in ? QStringLiteral("表格2中") : QStringLiteral("表格1中");
        const QString table = in ? InTable() : OutTable();
        const db::ControlsOff off(lines);
        lines.checkBrowseMode();
        DocRefusal refusal;
        for (lines.first(); !lines.eof() && !refusal; lines.next()) {
            const QString goods = LineText(lines, "GoodsId");
            const QString storage = LineText(lines, "StorageNo");
            const double qty = LineNumber(lines, "Quantity");
            if (qty == 0) {
                refusal = {RefusalKind::ErrorBox,
                           label + goods + QStringLiteral("数量为零,不能存盘!")};
                break;
            }
            TVQExportStock::Stock row = stock_.ReadStock(goods, storage);
            // The goods and warehouse names go in as a lambda, so their lookup costs nothing
            // unless the check needs them for a question or message.
            refusal = CheckOutgoingCost(
                row, goods, storage,
                [&] {
                    return qMakePair(LineRowName(conn_, lines, "GoodsName", "Goods", goods),
                                     LineRowName(conn_, lines, "StorageName", "Storage", storage));
                },
                rt, ask, CostPrompts);
            if (refusal) break;
            // What this line already has in the stored bill. The save takes that quantity back
            // before posting the new one, so the stock test must see just the difference. A grid
            // without an Id column passes an invalid QVariant.
            const double stored =
                isNew ? 0.0
                      : StoredLineQuantity(conn_, table, editNo,
                                           lines.findField(QStringLiteral("Id"))
                                               ? lines.fieldByName(QStringLiteral("Id")).value()
                                               : QVariant(),
                                           goods, storage);
            refusal = stockTest.Check(goods, storage, row.found, row.quantity,
                                      in ? qty - stored : stored - qty, rt.IfExcess);
        }
        lines.first();
        return refusal;
    };
    // The taken-in grid goes first because both share stockTest. Goods that the bill takes in and
    // gives out in one warehouse, 5 each, then run +5, 0; the other order would pass through -5
    // and could be refused.
    if (DocRefusal r = testGrid(inLines, true)) return r;
    if (DocRefusal r = testGrid(outLines, false)) return r;

    double in = 0, out = 0;
    for (inLines.first(); !inLines.eof(); inLines.next()) in += LineNumber(inLines, "Sums");
    inLines.first();
    if (outLines.active()) {
        for (outLines.first(); !outLines.eof(); outLines.next())
            out += LineNumber(outLines, "Sums");
        outLines.first();
    }
    // The totals are set after the last check, so a refused bill keeps the earlier ones. The two
    // sides round differently: with SumDeci 2, a sum of 10.12346 becomes 10.12 on the taken-in
    // side and 10.1235 on the given-out side.
    Header.TotalInSum = RoundDigits(rt.SumDeci, in);
    Header.TotalOutSum = RoundDigits(4, out);  // as the upper totals show it
    return {};
}

// ---------------------------------------------------------------- save

BillSteps CombPosting::Steps(BillStore& store, DataSet& outLines, bool isNew,
                             const QString& billNo) {
    // Emptied once per save, not per attempt: PostLine fills it during the first attempt, and a
    // rerun of the same steps finds the prices there.
    inCostsAtStart_.clear();
    // The given-out lines as the save begins: their stock rows, locked with
    // the taken-in lines', and their cost prices, so that a rerun attempt
    // posts each line as the first did.
    QList<QPair<QString, QString>> shownKeys;
    outCostsAtStart_.clear();
    if (outLines.active()) {
        outLines.checkBrowseMode();
        for (outLines.first(); !outLines.eof(); outLines.next()) {
            shownKeys << qMakePair(LineText(outLines, "GoodsId"), LineText(outLines, "StorageNo"));
            outCostsAtStart_ << LineNumber(outLines, "CostPrice");
        }
        outLines.first();
    }
    BillSteps s;
    s.CostPrompts = CostPrompts;
    // The steps hold this object, the store and the given-out grid by reference, so all three must
    // stay alive until the save or delete has finished.
    s.SaveMaster = [this, &store, &outLines, isNew](db::SqlQuery& row) {
        // Before the master row, whose given-out total they make.
        CheckOutLines(outLines);
        SaveMaster(row, store, isNew);
    };
    s.PostLine = [this](DataSet& line) { PostLine(line); };
    s.AfterSaveLines = [this, &outLines] { AfterSaveLines(outLines); };
    s.BeforeDeleteBill = [this, billNo] { BeforeDeleteBill(billNo); };
    s.ReverseLine = [this](DataSet& line) { ReverseLine(line); };
    // Joins the lines on screen with those stored under the number, because a modification touches
    // both. If the stored bill gave out goods A and the screen now shows B, the stock rows of A
    // and B are both needed. An empty number has no stored lines to add. Pairs found in both
    // sources appear twice.
    s.StockKeys = [this, shownKeys](const QString& number) {
        QList<QPair<QString, QString>> keys = shownKeys;
        if (number.isEmpty()) return keys;
        QSqlQuery q = conn_.select(
            QStringLiteral("SELECT GoodsId, StorageNo FROM DetailComb1 WHERE BillNo = ?"),
            {number});
        while (q.next())
            keys << qMakePair(q.value(0).toString().trimmed(), q.value(1).toString().trimmed());
        return keys;
    };
    return s;
}

// Besides filling the row it prepares the steps that follow. Resetting lineIndex_ here makes a
// rerun number its lines from 1 again, so each finds its own entry in inCostsAtStart_.
void CombPosting::SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const PostingSettings rt = stock_.settings();
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    currentBillNo_ = billNo;
    isNew_ = isNew;
    lineIndex_ = 0;
    // A column that the master row does not have is skipped silently, so a misspelt name here
    // would lose its value without an error.
    const auto set = [&](const char* column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(QString::fromLatin1(column))) f->setValue(value);
    };
    set("Operationer", Header.ClerkId);
    set("Dates", DateText(Header.Dates));
    set("Operator", rt.UseName);
    set("Remarks", Header.Remarks);
    set("TotalInSum", Header.TotalInSum);
    set("TotalOutSum", Header.TotalOutSum);
    set("OriginalNo", Header.OriginalNo);
    set("Department", Header.Department);
    if (isNew) return;
    // A modification takes every stored line back first: taken-in, then given-out.
    store.ForEachStoredLine(billNo, [this](DataSet& l) { reverse(l, true); });
    // This must happen while the old DetailComb1 rows still exist; AfterSaveLines deletes them,
    // and with them the quantities and amounts to take back.
    outStore().ForEachStoredLine(billNo, [this](DataSet& l) { reverse(l, false); });
}

void CombPosting::PostLine(DataSet& inLine) {
    const int item = ++lineIndex_;
    // The price is kept the first time a line is reached, before postLine overwrites CostPrice. If
    // a line starts at 12.5 and the posting writes 13, a rerun still uses 12.5 from the list
    // instead of the 13 now in the grid.
    if (inCostsAtStart_.size() < item) inCostsAtStart_.append(LineNumber(inLine, "CostPrice"));
    postLine(inLine, true, item, inCostsAtStart_.at(item - 1));
}

void CombPosting::AfterSaveLines(DataSet& outLines) {
    if (!outLines.active()) return;
    int item = 0;
    // The rows are changed in the grid itself, each between edit and post, so that number, line
    // index and cost are in place when the rows are inserted below.
    for (outLines.first(); !outLines.eof(); outLines.next()) {
        ++item;
        outLines.edit();
        SetLineValue(outLines, "BillNo", currentBillNo_);
        // A row beyond the prices noted by Steps gets 0, which posts it at the current cost like a
        // new line.
        postLine(outLines, false, item,
                 item <= outCostsAtStart_.size() ? outCostsAtStart_.at(item - 1) : 0.0);
        outLines.post();
    }
    // What the posting computed into them (their cost) as well.
    CheckOutLines(outLines);
    // The given-out lines are written anew.
    conn_.execute(QStringLiteral("DELETE FROM DetailComb1 WHERE BillNo = ?"), {currentBillNo_});
    // Inserting after the delete also covers rows the user removed: they are no longer in the
    // grid, so they are not written back.
    for (outLines.first(); !outLines.eof(); outLines.next())
        outStore().InsertDetailRow(outLines, currentBillNo_);
    outLines.first();
}

void CombPosting::postLine(DataSet& line, bool in, int item, double lineCost) {
    SetLineValue(line, "ItemIndex", item);
    const StockLineMove m = ReadLineMove(conn_, line, in ? StockMove::In : StockMove::Out);
    // A line posted before keeps its cost price.
    const QString opType = in ? QStringLiteral("组拆入仓") : QStringLiteral("组拆出仓");
    // Bill number and item go along with the move because reverse later finds the journal entry by
    // them. For a new bill the line's own price is replaced by 0, so a CostPrice already in the
    // grid has no effect.
    const StockLineCost cost = PostStockLineMove(
        stock_, m, {opType, opType, Header.Dates, currentBillNo_, item, Header.ClerkName},
        isNew_ ? 0.0 : lineCost);
    // Price and amount are written back to the line and stored with it. CostSum matters most, as
    // reverse takes back exactly that amount.
    SetLineValue(line, "CostPrice", cost.costPrice);
    SetLineValue(line, "CostSum", cost.costSum);
}

// ---------------------------------------------------------------- delete and take-back

void CombPosting::BeforeDeleteBill(const QString& billNo) {
    // The rows are the source for the take-back, so they are deleted after the walk. The taken-in
    // lines are not handled here; they come one at a time through ReverseLine.
    outStore().ForEachStoredLine(billNo, [this](DataSet& l) { reverse(l, false); });
    conn_.execute(QStringLiteral("DELETE FROM DetailComb1 WHERE BillNo = ?"), {billNo});
}

void CombPosting::ReverseLine(DataSet& storedInLine) {
    reverse(storedInLine, true);
}

void CombPosting::reverse(DataSet& stored, bool in) {
    const QString goods = LineText(stored, "GoodsId");
    const QString storage = LineText(stored, "StorageNo");
    // Moves the stored quantity the opposite way at the stored amount, not at price times
    // quantity. If 3 pieces went out for 10.00, they return for 10.00, where 3 x 3.33 would bring
    // back 9.99 and leave a cent behind.
    stock_.PostAtAmount(in ? StockMove::Out : StockMove::In, goods, storage,
                        LineNumber(stored, "Quantity"), LineNumber(stored, "CostSum"));
    // The item index is part of the key, so when a bill has the same goods and warehouse on two
    // lines, each take-back names its own entry.
    stock_.DeleteStockJournal(LineText(stored, "BillNo"), goods, storage,
                              int(LineNumber(stored, "ItemIndex")));
}

// ---------------------------------------------------------------- recipe import

namespace {

// The current line when it has no goods, else a new one.
void cpLineToFill(DataSet& lines) {
    // A row still being edited is posted first, so moving on does not lose it. On return the grid
    // is in edit or append state, and the caller has to post.
    if (lines.state() != db::DataSetState::Browse) lines.post();
    if (!lines.isEmpty() && LineText(lines, "GoodsId").isEmpty())
        lines.edit();
    else
        lines.append();
}

}  // namespace

QList<RecipeLine> ReadRecipe(Connection& conn, const QString& mixBillNo) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT GoodsId, GoodsName, Standard, Model, Factory, Barcode, QtyRate, "
                       "Unit1, StorageNo, StorageName, Quantity, QtyUnit, Price, Unit "
                       "FROM QueryMix WHERE BillNo = ? ORDER BY Itemindex"),
        {mixBillNo});
    QList<RecipeLine> recipe;
    while (q.next()) {
        // The values are read by position, so a column added to or moved in the SELECT must be
        // changed here as well.
        RecipeLine l;
        l.goodsId = q.value(0).toString();
        l.goodsName = q.value(1).toString();
        l.standard = q.value(2).toString();
        l.model = q.value(3).toString();
        l.factory = q.value(4).toString();
        l.barcode = q.value(5).toString();
        l.qtyRate = q.value(6).toDouble();
        l.unit1 = q.value(7).toString();
        l.storageNo = q.value(8).toString();
        l.storageName = q.value(9).toString();
        l.quantity = q.value(10).toDouble();
        l.qtyUnit = q.value(11).toDouble();
        l.price = q.value(12).toDouble();
        l.unit = q.value(13).toString();
        recipe << l;
    }
    return recipe;
}

int ImportRecipe(Connection& conn, const RecipeImport& recipe, DataSet& outLines,
                 DataSet& inLines) {
    // One factor scales the whole recipe. With procQty 2 and makeQty 5 it is 10: a material line
    // of 0.5 becomes 5, and the product line gets quantity 10.
    const double factor = recipe.procQty * recipe.makeQty;
    int added = 0;
    for (const RecipeLine& l : ReadRecipe(conn, recipe.mixBillNo)) {
        cpLineToFill(outLines);
        SetLineValue(outLines, "GoodsId", l.goodsId);
        SetLineValue(outLines, "GoodsName", l.goodsName);
        SetLineValue(outLines, "Standard", l.standard);
        SetLineValue(outLines, "Model", l.model);
        SetLineValue(outLines, "Factory", l.factory);
        SetLineValue(outLines, "Barcode", l.barcode);
        SetLineValue(outLines, "QtyRate", l.qtyRate);
        SetLineValue(outLines, "Unit1", l.unit1);
        SetLineValue(outLines, "StorageNo", l.storageNo);
        SetLineValue(outLines, "StorageName", l.storageName);
        SetLineValue(outLines, "Unit", l.unit);
        const double quantity = l.quantity * factor;
        // The price is rounded before it is multiplied, so the amount agrees with the price shown.
        // With priceDeci 2, a price of 1.236 becomes 1.24, and 5 pieces come to 6.2, not 6.18.
        // Quantity and amount stay unrounded.
        const double price = RoundDigits(recipe.priceDeci, l.price);
        SetLineValue(outLines, "Quantity", quantity);
        SetLineValue(outLines, "QtyUnit", l.qtyUnit * factor);
        SetLineValue(outLines, "Price", price);
        SetLineValue(outLines, "Sums", price * quantity);
        // A provisional number for display: the save numbers the lines again in postLine. The
        // count of added lines stands in when the grid gives no record number.
        SetLineValue(outLines, "ItemIndex", outLines.recNo() > 0 ? outLines.recNo() : added + 1);
        outLines.post();
        ++added;
    }
    // The product.
    QSqlQuery p = conn.select(
        QStringLiteral("SELECT m.ProcGoodsId, g.Name, g.Unit, g.Standard, g.Model, g.Unit1, "
                       "g.QtyRate, g.Factory, g.Barcode FROM GoodsMix m "
                       "LEFT JOIN Goods g ON g.Id = m.ProcGoodsId WHERE m.BillNo = ?"),
        {recipe.mixBillNo});
    // An unknown mix bill adds no product line. If the bill exists but its product is missing from
    // Goods, the left join still gives the code, with the other columns null.
    if (p.next()) {
        cpLineToFill(inLines);
        const char* copied[] = {"GoodsId", "GoodsName", "Unit",    "Standard", "Model",
                                "Unit1",   "QtyRate",   "Factory", "Barcode"};
        // The names in copied pair with the SELECT columns by position, so both lists must keep
        // the same order and length.
        for (int i = 0; i < 9; ++i) SetLineValue(inLines, copied[i], p.value(i));
        SetLineValue(inLines, "StorageNo", recipe.storageInId);
        SetLineValue(inLines, "StorageName", recipe.storageInName);
        SetLineValue(inLines, "Quantity", factor);
        SetLineValue(inLines, "Price", recipe.procPrice);
        SetLineValue(inLines, "Sums", recipe.procPrice * factor);
        SetLineValue(inLines, "ItemIndex", inLines.recNo() > 0 ? inLines.recNo() : 1);
        inLines.post();
    }
    return added;
}

}  // namespace erp::stock
