/*
 * Checks stock documents of five kinds (other receipts, other issues, transfers, counts and cost
 * revaluations) and moves their lines into or out of the stock rows and the stock journal.
 * Validate runs before a save and leaves the document total in Header, which SaveMaster later
 * writes to the master row. Steps hands the posting methods to the bill store as callbacks:
 * SaveMaster sets the bill number, the new-or-changed flag and the line counter that PostLine
 * reads, so it has to run first. A modification is a take-back of the stored lines through
 * ReverseLine followed by a fresh posting, and a delete uses the same ReverseLine. That works
 * because each posting writes its cost figures and item number into the line or the journal, where
 * the take-back finds them.
 */
#include "stock/core/StockPosting.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/QueryCondition.h"
#include "frame/core/StockLineMove.h"
#include "frame/core/StockShortage.h"
#include "frame/core/StoredQuantity.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/FigureLimits.h"
#include "platform/db/SqlQuery.h"

namespace erp::stock {

using db::Connection;
using db::DataSet;

// The name sets are function statics, built once on the first call, so the returned reference
// stays valid for the rest of the run and callers may keep it, as checkLines does.
const StockNames& StockNames::Of(StockKind kind) {
    static const StockNames otherIn{
        QStringLiteral("FrmBillOtherIn"), QStringLiteral("GoodsOtherIn"),
        QStringLiteral("DetailOtherIn"),  QStringLiteral("TypeIn"),
        QStringLiteral("其他入仓"),       QStringLiteral("GoodsOtherIn"),
        QStringLiteral("QueryOtherIn"),   QStringLiteral("qtrcd.htm")};
    static const StockNames otherOut{
        QStringLiteral("FrmBillOtherOut"), QStringLiteral("GoodsOtherOut"),
        QStringLiteral("DetailOtherOut"),  QStringLiteral("TypeOut"),
        QStringLiteral("其他出仓"),        QStringLiteral("GoodsOtherOut"),
        QStringLiteral("QueryOtherOut"),   QStringLiteral("qtccd.htm")};
    static const StockNames move{QStringLiteral("FrmBillMove"), QStringLiteral("GoodsMove"),
                                 QStringLiteral("DetailGsM"),   QString(),
                                 QStringLiteral("调拨出仓"),    QStringLiteral("GoodsMove"),
                                 QStringLiteral("QueryMove"),   QStringLiteral("dbd.htm")};
    static const StockNames check{QStringLiteral("FrmBillCheck"), QStringLiteral("GoodsCheck"),
                                  QStringLiteral("DetailGsC"),    QString(),
                                  QStringLiteral("调整库存"),     QStringLiteral("GoodsCheck"),
                                  QStringLiteral("QueryCheck"),   QStringLiteral("pdd.htm")};
    static const StockNames chgPrice{
        QStringLiteral("FrmBillChgPrice"), QStringLiteral("GoodsChgPrice"),
        QStringLiteral("DetailChgPrice"),  QString(),
        QStringLiteral("成本调价"),        QStringLiteral("GoodsChgPrice"),
        QStringLiteral("Querychgprice"),   QStringLiteral("qtrcd.htm")};
    switch (kind) {
        case StockKind::OtherIn:
            return otherIn;
        case StockKind::OtherOut:
            return otherOut;
        case StockKind::Move:
            return move;
        case StockKind::Check:
            return check;
        // Leaves the switch for the return behind it, so that the function has a result on every
        // path, also for a value outside the enumeration.
        case StockKind::ChgPrice:
            break;
    }
    return chgPrice;
}

namespace {

// A line set without an Id column gives an invalid QVariant instead of an error; checkLines passes
// it on when it looks up the stored quantity of the line.
QVariant spLineId(const DataSet& line) {
    const db::Field* f = line.findField(QStringLiteral("Id"));
    return f ? f->value() : QVariant();
}

// Quantities compared as stored (binary noise read as equal).
bool spSameQuantity(double a, double b) {
    // Both sides are rounded before the comparison: 0.1 + 0.2 and 0.3 differ as doubles but are
    // equal at 8 digits. The revaluation relies on this to tell the whole stock from a part of it.
    return RoundDigits(8, a) == RoundDigits(8, b);
}

// The number as the messages show it (no trailing zeros).
QString spNumberText(double v) {
    // 15 significant digits are what a double holds reliably, so 2.50 reads "2.5" and no binary
    // tail such as 2.4999999999999996 reaches the user.
    return QString::number(RoundDigits(8, v), 'g', 15);
}

// The kinds whose master table is asked about red documents. For a count or a revaluation the
// callers answer without a query.
bool spReversible(StockKind kind) {
    return kind == StockKind::OtherIn || kind == StockKind::OtherOut || kind == StockKind::Move;
}

}  // namespace

bool IsRedOrReversed(Connection& conn, StockKind kind, const QString& billNo) {
    // An empty number, as a document not yet saved has, counts as neither red nor reversed and
    // costs no query.
    if (!spReversible(kind) || billNo.isEmpty()) return false;
    return BillIsRedOrReversed(conn, StockNames::Of(kind).masterTable, billNo);
}

// An empty DocRefusal means that the button may go on. SaveMaster and BeforeDeleteBill ask about
// the red state again when the work is done, which catches a document reversed after this check.
DocRefusal CheckRedCopy(Connection& conn, StockKind kind, const QString& billNo,
                        StockButton button) {
    // A copy is refused for a red document only; a change or delete also for
    // a document a red one reversed (its postings are undone already).
    if (button == StockButton::Copy) {
        if (!spReversible(kind) || billNo.isEmpty() ||
            !BillIsRed(conn, StockNames::Of(kind).masterTable, billNo))
            return {};
    } else if (!IsRedOrReversed(conn, kind, billNo)) {
        return {};
    }
    switch (button) {
        case StockButton::Modify:
            return {RefusalKind::Plain, QStringLiteral("此单是红冲单,不能修改!")};
        case StockButton::Copy:
            return {RefusalKind::Plain, QStringLiteral("此单是红冲单,无法复制!")};
        case StockButton::Delete:
            break;
    }
    return {RefusalKind::Plain, QStringLiteral("此单是红冲单,不能删除!")};
}

// Decides whether `quantity` of a goods can be revalued against `stock`, where nullopt stands for
// a missing stock row; the result is the refusal text, or nullopt when there is nothing to refuse.
// checkLines and postChgPriceLine share it, so the check before the save and the one at posting
// follow the same rule.
std::optional<QString> RevaluationRefusal(const QString& goodsId, std::optional<double> stock,
                                          double quantity) {
    // A quantity that is no figure is no shortage: the save refuses the
    // figure itself, naming its field (frame/core/ValueChecks.h).
    if (!db::FigureFits(quantity)) return std::nullopt;
    // Tested before the quantities, so a missing row is refused even for a quantity of 0.
    if (!stock) return NoStockText(goodsId);
    const double s = RoundDigits(8, *stock);
    // A positive stock below the quantity; and a stock of 0 that a quantity
    // would be revalued against (its value has no quantity to spread over).
    const double q = RoundDigits(8, quantity);
    // With a stock of 5 a quantity of 8 is refused and 5 passes; with a stock of 0 only 0 passes.
    // A negative stock is not refused here, whatever the quantity.
    if ((s > 0 && q > s) || (s == 0 && q != 0))
        return goodsId + QStringLiteral(" 库存数量不足!\n库存为:") + spNumberText(s);
    return std::nullopt;
}

StockPosting::StockPosting(Connection& conn, TVQExportStock& stock, StockKind kind)
    : conn_(conn), stock_(stock), kind_(kind) {}

// ---------------------------------------------------------------- validation

DocRefusal StockPosting::Validate(DataSet& lines, bool isNew, const QString& editNo,
                                  const DocAsk& ask) {
    // The settings are read once and used for the whole check. The tests run from the header to
    // the lines and the first refusal ends them, so Header.TotalSum is set only when everything
    // passed.
    const PostingSettings rt = stock_.settings();
    // Costs remembered from an earlier save must not be applied to the lines checked now; PostLine
    // fills the list again.
    costsAtStart_.clear();
    if (DocRefusal r = CheckDocumentDate(conn_, rt, Header.Dates, ask)) return r;
    // The order matters: an inactive line set counts as empty without being asked for its rows.
    const bool noLines = !lines.active() || lines.isEmpty();
    switch (kind_) {
        case StockKind::Check:
            // A count without a warehouse is told so even when it has no lines either, because the
            // general test for lines comes after this switch.
            if (Header.StorageId.trimmed().isEmpty())
                return {RefusalKind::Info, QStringLiteral("请输入盘点仓,否则不能保存!")};
            break;
        case StockKind::ChgPrice:
            if (noLines || Header.StorageId.trimmed().isEmpty())
                return {RefusalKind::Info, QStringLiteral("输入数据不完整,不能保存!")};
            break;
        default:
            break;
    }
    if (noLines) return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};
    if (DocRefusal r = checkLines(lines, isNew, editNo, ask)) return r;
    double total = 0;
    // The line amounts are added as they stand and only the total is rounded: three lines of 0.333
    // at 2 decimals give 1.00, where rounding each line first would give 0.99.
    for (lines.first(); !lines.eof(); lines.next()) total += LineNumber(lines, "Sums");
    lines.first();
    Header.TotalSum = RoundDigits(rt.SumDeci, total);
    return {};
}

// Goes through the lines up to the first refusal and returns it, with the cursor back on the first
// line in either case. Nothing is posted here; the stock is only read.
DocRefusal StockPosting::checkLines(DataSet& lines, bool isNew, const QString& editNo,
                                    const DocAsk& ask) {
    const PostingSettings rt = stock_.settings();
    const StockNames& n = names();
    // One instance lives across the loop, so it is handed the changes of one line after another,
    // including both sides of a transfer.
    DocumentStockTest stockTest;
    // The stock test of one warehouse: `change` is what the line does there.
    const auto testStock = [&](const QString& goods, const QString& storage, bool found,
                               double stock, double change) -> DocRefusal {
        return stockTest.Check(goods, storage, found, stock, change, rt.IfExcess);
    };
    QSet<QString> counted;  // stocktaking: the goods with a difference so far

    // The object lives until the function returns, so it also covers the move back to the first
    // line at the end.
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    DocRefusal refusal;
    // A break inside the switch leaves only the switch; the loop itself ends because its condition
    // tests `refusal`. A case that sets a refusal therefore needs nothing more than a break.
    for (lines.first(); !lines.eof() && !refusal; lines.next()) {
        const QString goods = LineText(lines, "GoodsId");
        const double qty = LineNumber(lines, "Quantity");
        switch (kind_) {
            case StockKind::OtherIn:
            case StockKind::OtherOut: {
                const bool in = kind_ == StockKind::OtherIn;
                const QString storage = LineText(lines, "StorageNo");
                // Only exactly 0 is refused. A negative quantity goes on to the stock test, where
                // it turns the direction of the line round.
                if (qty == 0) {
                    refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("数量为零,不能存盘!")};
                    break;
                }
                if (storage.isEmpty()) {
                    refusal = {RefusalKind::ErrorBox,
                               goods + QStringLiteral("仓库编码为空,不能存盘!")};
                    break;
                }
                TVQExportStock::Stock row = stock_.ReadStock(goods, storage);
                // Asked for receipts as well as issues. The goods and warehouse names are passed
                // as a function, so they are looked up only if the check calls for them.
                refusal = CheckOutgoingCost(
                    row, goods, storage,
                    [&] {
                        return qMakePair(
                            LineRowName(conn_, lines, "GoodsName", "Goods", goods),
                            LineRowName(conn_, lines, "StorageName", "Storage", storage));
                    },
                    rt, ask, CostPrompts);
                if (refusal) break;
                // What the saved document already did to the stock for this line. A new document
                // did nothing yet, hence 0 without a query.
                const double stored = isNew ? 0.0
                                            : StoredLineQuantity(conn_, n.detailTable, editNo,
                                                                 spLineId(lines), goods, storage);
                // Only the difference to the stored posting is tested: an issue changed from 10 to
                // 12 takes 10 - 12 = -2 more, and a receipt changed from 10 to 4 takes back 4 - 10
                // = -6.
                refusal = testStock(goods, storage, row.found, row.quantity,
                                    in ? qty - stored : stored - qty);
                break;
            }
            case StockKind::Move: {
                const QString from = LineText(lines, "StorageNo1");
                const QString to = LineText(lines, "StorageNo2");
                if (qty == 0) {
                    refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("数量为零,不能存盘!")};
                    break;
                }
                if (from.isEmpty() || to.isEmpty()) {
                    refusal = {RefusalKind::ErrorBox,
                               goods + QStringLiteral("仓库编码为空,不能存盘!")};
                    break;
                }
                const QVariant id = spLineId(lines);
                // Each side is looked up by its own warehouse column, since a changed line may
                // name a different source or destination than the stored one.
                const double storedFrom =
                    isNew ? 0.0
                          : StoredLineQuantity(conn_, n.detailTable, editNo, id, goods, from,
                                               QStringLiteral("StorageNo1"));
                const double storedTo =
                    isNew ? 0.0
                          : StoredLineQuantity(conn_, n.detailTable, editNo, id, goods, to,
                                               QStringLiteral("StorageNo2"));
                // A changed transfer counts a warehouse without a stock row as
                // holding 0 (its shortage names the stock); only a new one
                // names the missing row.
                const TVQExportStock::Stock source = stock_.ReadStock(goods, from);
                // A new transfer names a source without a stock row whichever
                // way its line moves the goods.
                if (isNew && !source.found && !rt.IfExcess) {
                    refusal = {RefusalKind::ErrorBox, NoStockText(goods)};
                    break;
                }
                // A transfer changed from 10 to 12 takes another 10 - 12 = -2 from the source.
                refusal = testStock(goods, from, source.found || !isNew, source.quantity,
                                    storedFrom - qty);
                if (refusal) break;
                const TVQExportStock::Stock dest = stock_.ReadStock(goods, to);
                // The destination is tested too because a change can take goods away from it:
                // lowering a transfer from 10 to 7 gives 7 - 10 = -3, which must still be there.
                refusal = testStock(goods, to, dest.found || !isNew, dest.quantity, qty - storedTo);
                break;
            }
            case StockKind::Check:
                // Each difference is taken against the whole book quantity: a
                // goods may stand on several lines while one difference at most
                // is posted for it.
                if (goods.isEmpty() || qty == 0) break;
                // With a book quantity of 10 and a count of 8 the difference is -2; the same goods
                // on two such lines would post -4. Lines without a difference never get into the
                // set, so they may repeat a goods.
                if (counted.contains(goods)) {
                    refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("重复录入,不能存盘!")};
                    break;
                }
                counted.insert(goods);
                break;
            case StockKind::ChgPrice: {
                // The warehouse comes from the header, because a revaluation line gets its
                // StorageNo only when it is posted.
                const TVQExportStock::Stock row = stock_.ReadStock(goods, Header.StorageId);
                if (const auto text = RevaluationRefusal(
                        goods, row.found ? std::optional<double>(row.quantity) : std::nullopt, qty))
                    refusal = {RefusalKind::ErrorBox, *text};
                break;
            }
        }
    }
    lines.first();
    return refusal;
}

// ---------------------------------------------------------------- save

BillSteps StockPosting::Steps(BillStore& store, bool isNew, const QString& billNo) {
    // Starts an empty list of remembered unit costs for this save. SaveMaster leaves the list
    // alone, so if the steps run again the costs of the first run are still there.
    costsAtStart_.clear();
    BillSteps s;
    s.CostPrompts = CostPrompts;
    // A count posts the difference found, whatever the stock has become since
    // its book quantity was read; its delete takes that difference back alike.
    s.NoStockCheck = kind_ == StockKind::Check;
    // The callbacks hold `this` and `store` by reference, so both must outlive the returned steps;
    // `isNew` and `billNo` are copied.
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { SaveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { PostLine(line); };
    s.BeforeDeleteBill = [this, billNo] { BeforeDeleteBill(billNo); };
    s.ReverseLine = [this](DataSet& line) { ReverseLine(line); };
    return s;
}

// Prepares the posting state, fills the master row from Header and, for a modification, takes the
// old lines back. TotalSum is the figure Validate computed, so Validate has to come before the
// save.
void StockPosting::SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const PostingSettings rt = stock_.settings();
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    currentBillNo_ = billNo;
    isNew_ = isNew;
    // Back to 0 so that the lines are numbered from 1 again, also when the same object saves once
    // more.
    lineIndex_ = 0;
    if (!isNew && IsRedOrReversed(conn_, kind_, billNo))
        throw BillRefused(QStringLiteral("此单是红冲单,不能修改!"));

    // A column that the master table does not have is skipped silently, which lets one routine
    // serve the tables of all five kinds.
    const auto set = [&](const QString& column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(column)) f->setValue(value);
    };
    set(QStringLiteral("Dates"), DateText(Header.Dates));
    set(QStringLiteral("Operator"), rt.UseName);
    set(QStringLiteral("TotalSum"), Header.TotalSum);
    // Header values that a kind does not list here are not written to its master row; the remarks
    // of a transfer or a count, for example, are left out.
    switch (kind_) {
        case StockKind::OtherIn:
        case StockKind::OtherOut:
            set(names().typeColumn, Header.TypeText);
            set(QStringLiteral("OriginalNo"), Header.OriginalNo);
            set(QStringLiteral("Remarks"), Header.Remarks);
            set(QStringLiteral("Clerk"), Header.ClerkId);
            set(QStringLiteral("Department"), Header.Department);
            break;
        case StockKind::Move:
            set(QStringLiteral("Clerk"), Header.ClerkId);
            set(QStringLiteral("OriginalNo"), Header.OriginalNo);
            break;
        case StockKind::Check:
            set(QStringLiteral("Clerk"), Header.ClerkId);
            break;
        case StockKind::ChgPrice:
            set(QStringLiteral("Remarks"), Header.Remarks);
            break;
    }
    // A modification takes its stored lines out of the books first (a
    // revaluation's too: posted again on the stock it changed, a part's change
    // would compound at every save).
    if (!isNew) store.ForEachStoredLine(billNo, [this](DataSet& l) { ReverseLine(l); });
}

// Numbers the line, remembers its unit cost and posts it by kind. The item number is stored with
// the line and in its journal row, and ReverseLine later finds the journal rows by it.
void StockPosting::PostLine(DataSet& line) {
    const int item = ++lineIndex_;
    SetLineValue(line, "ItemIndex", item);
    if (costsAtStart_.size() < item) costsAtStart_.append(LineNumber(line, "CostPrice"));
    switch (kind_) {
        case StockKind::OtherIn:
        case StockKind::OtherOut:
            postOtherLine(line, item);
            break;
        case StockKind::Move:
            postMoveLine(line, item);
            break;
        case StockKind::Check:
            postCheckLine(line, item);
            break;
        case StockKind::ChgPrice:
            postChgPriceLine(line, item);
            break;
    }
}

// Posts a receipt or an issue through the shared line move. A new document passes 0 in place of a
// kept unit cost; a modified one passes the remembered cost, at index item - 1 because items count
// from 1. That entry exists, since PostLine appends before it calls this.
void StockPosting::postOtherLine(DataSet& line, int item) {
    const bool in = kind_ == StockKind::OtherIn;
    const StockLineMove m = ReadLineMove(conn_, line, in ? StockMove::In : StockMove::Out);
    // A line of a modified document keeps the unit cost it was posted with.
    const StockLineCost cost =
        PostStockLineMove(stock_, m,
                          {names().opType, in ? QStringLiteral("入库") : QStringLiteral("出货"),
                           Header.Dates, currentBillNo_, item, Header.ClerkName},
                          isNew_ ? 0.0 : costsAtStart_.at(item - 1));
    // ReverseLine takes the posting back with this stored cost sum, so it must be the amount that
    // was really posted.
    SetLineValue(line, "CostPrice", cost.costPrice);
    SetLineValue(line, "CostSum", cost.costSum);
}

void StockPosting::postMoveLine(DataSet& line, int item) {
    const QString goods = LineText(line, "GoodsId");
    const QString from = LineText(line, "StorageNo1");
    const QString to = LineText(line, "StorageNo2");
    const double qty = LineNumber(line, "Quantity");
    const double price = LineNumber(line, "Price");
    const double sums = LineNumber(line, "Sums");

    // The source gives the goods at its current cost price, which stays (the
    // rest of the value stays with the row when it is emptied); without a
    // stock row (the stock check off) at the line's price.
    double costSum = 0;
    double costPrice = 0;
    // The row is looked for before anything is posted, because its presence decides which cost the
    // source gives.
    if (stock_.ReadStock(goods, from).found) {
        costSum = stock_.PostAtCost(StockMove::Out, goods, from, qty, sums, &costPrice, false);
    } else {
        costPrice = price;
        costSum = sums;
        stock_.PostAtAmount(StockMove::Out, goods, from, qty, sums,
                            TVQExportStock::AtZeroStock::KeepResidual, std::nullopt, price);
    }
    // The destination receives them at the line's amount, which its journal
    // row records; a new row, or a stock brought to 0, reads the line's price.
    stock_.PostAtAmount(StockMove::In, goods, to, qty, sums,
                        TVQExportStock::AtZeroStock::KeepResidual, std::nullopt, price);

    const QString goodsName = LineRowName(conn_, line, "GoodsName", "Goods", goods);
    const QString fromName = LineRowName(conn_, line, "StorageName1", "Storage", from);
    const QString toName = LineRowName(conn_, line, "StorageName2", "Storage", to);
    // Both journal rows carry the same item number and differ by warehouse. For 10 pieces with a
    // source cost price of 4 and a line price of 5, the outgoing row holds a cost of 40 and the
    // incoming one 50, while `sum` is the line's 50 in both.
    stock_.WriteStockJournal({.move = StockMove::Out,
                              .opType = QStringLiteral("调拨出仓"),
                              .dates = Header.Dates,
                              .billNo = currentBillNo_,
                              .goodsId = goods,
                              .storageNo = from,
                              .quantity = qty,
                              .price = costPrice,
                              .costSum = costSum,
                              .brief = QStringLiteral("调拨出库【") + goodsName +
                                       QStringLiteral("】 仓库:") + fromName + QStringLiteral(":") +
                                       Header.ClerkName,
                              .itemIndex = item,
                              .sum = sums});
    stock_.WriteStockJournal({.move = StockMove::In,
                              .opType = QStringLiteral("调拨入仓"),
                              .dates = Header.Dates,
                              .billNo = currentBillNo_,
                              .goodsId = goods,
                              .storageNo = to,
                              .quantity = qty,
                              .price = price,
                              .costSum = sums,
                              .brief = QStringLiteral("调拨入库【") + goodsName +
                                       QStringLiteral("】 仓库:") + toName + QStringLiteral(":") +
                                       Header.ClerkName,
                              .itemIndex = item,
                              .sum = sums});
    // The line keeps the source's cost beside its own price and amount: the take-back returns
    // CostSum to the source and takes Sums from the destination.
    SetLineValue(line, "CostPrice", costPrice);
    SetLineValue(line, "CostSum", costSum);
}

// Posts the counted difference as an incoming move with its sign, so a shortage of 2 is a receipt
// of -2 and surplus and shortage share one path.
void StockPosting::postCheckLine(DataSet& line, int item) {
    const PostingSettings rt = stock_.settings();
    const QString goods = LineText(line, "GoodsId");
    const QString storage = Header.StorageId;
    // The warehouse is stored with the line because ReverseLine reads it there; the header may
    // name another one by the time the line is taken back.
    SetLineValue(line, "StorageNo", storage);
    const double qty = LineNumber(line, "Quantity");
    // Leaving here also keeps 0 out of the division costSum / qty below. ReverseLine skips such
    // lines in the same way.
    if (qty == 0) {
        // Counted as booked: nothing moves.
        SetLineValue(line, "CostPrice", 0);
        SetLineValue(line, "CostSum", 0);
        return;
    }
    double costPrice = 0;
    const double costSum = stock_.PostAtCost(StockMove::In, goods, storage, qty, 0, &costPrice);
    const QString goodsName = LineRowName(conn_, line, "GoodsName", "Goods", goods);
    // The journal's unit price is derived from the posted cost: a difference of -2 posted at -8
    // gives -8 / -2 = 4, positive for a shortage too.
    stock_.WriteStockJournal({.move = StockMove::In,
                              .opType = names().opType,
                              .dates = Header.Dates,
                              .billNo = currentBillNo_,
                              .goodsId = goods,
                              .storageNo = storage,
                              .quantity = qty,
                              .price = RoundDigits(rt.PriceDeci, costSum / qty),
                              .costSum = costSum,
                              .brief = QStringLiteral("调整【") + goodsName +
                                       QStringLiteral("】 仓库:") + Header.StorageName,
                              .itemIndex = item,
                              .sum = LineNumber(line, "Sums")});
    SetLineValue(line, "CostPrice", costPrice);
    SetLineValue(line, "CostSum", costSum);
}

// Changes the value of a stock row while its quantity stays; the journal row therefore has
// quantity 0 and carries only the change in value.
void StockPosting::postChgPriceLine(DataSet& line, int item) {
    const PostingSettings rt = stock_.settings();
    const QString goods = LineText(line, "GoodsId");
    const QString storage = Header.StorageId;
    SetLineValue(line, "StorageNo", storage);
    const double q = LineNumber(line, "Quantity");
    const double p = LineNumber(line, "Price");
    const double v = LineNumber(line, "Sums");
    // Read at posting time. For a modification SaveMaster has already taken the old value change
    // out, so this is the stock without the document.
    const TVQExportStock::Stock row = stock_.ReadStock(goods, storage);
    // The stock may have moved since checkLines tested it, so the same rule is applied again
    // before the value is set.
    if (const auto text = RevaluationRefusal(
            goods, row.found ? std::optional<double>(row.quantity) : std::nullopt, q))
        throw BillRefused(*text);

    double change = 0;
    double costSum = 0;
    double costPrice = 0;
    QString brief;
    if (spSameQuantity(q, row.quantity)) {
        // The whole stock takes the line's value.
        change = v - row.costSum;
        costSum = v;
        costPrice = p;
        brief = QStringLiteral("调整【");
    } else {
        // Part of it: its old value is replaced by the line's.
        const double old = RoundDigits(rt.SumDeci, row.costPrice * q);
        // With 10 in stock at 4 (value 40), a line of 4 pieces worth 20 replaces 4 * 4 = 16: the
        // change is 4, the new value 40 - 16 + 20 = 44 and the new cost price 44 / 10 = 4.4.
        change = v - old;
        costSum = row.costSum - old + v;
        costPrice =
            q == 0 || row.quantity == 0 ? p : RoundDigits(rt.PriceDeci, costSum / row.quantity);
        brief = QStringLiteral("成本调价【");
    }
    stock_.SetStockValue(goods, storage, costSum, costPrice);
    const QString goodsName = LineRowName(conn_, line, "GoodsName", "Goods", goods);
    // The cost sum recorded is the change and not the new value, because ReverseLine adds these
    // amounts up to know what to take back.
    stock_.WriteStockJournal(
        {.move = StockMove::In,
         .opType = names().opType,
         .dates = Header.Dates,
         .billNo = currentBillNo_,
         .goodsId = goods,
         .storageNo = storage,
         .quantity = 0,
         .price = 0,
         .costSum = change,
         .brief = brief + goodsName + QStringLiteral("】 仓库:") + Header.StorageName,
         .itemIndex = item,
         .sum = v});
    // The line records its own price, which after a partial revaluation differs from the new cost
    // price of the stock row.
    SetLineValue(line, "CostPrice", p);
}

// ---------------------------------------------------------------- delete and take-back

void StockPosting::BeforeDeleteBill(const QString& billNo) {
    if (IsRedOrReversed(conn_, kind_, billNo))
        throw BillRefused(QStringLiteral("此单是红冲单,不能删除!"));
}

// Undoes one stored line, for a delete and for the first half of a modification. It works from the
// stored line and not from Header, which during a modification already holds the new values, such
// as another warehouse.
void StockPosting::ReverseLine(DataSet& line) {
    const PostingSettings rt = stock_.settings();
    const QString billNo = LineText(line, "BillNo");
    const QString goods = LineText(line, "GoodsId");
    const double qty = LineNumber(line, "Quantity");
    const int item = int(LineNumber(line, "ItemIndex"));
    switch (kind_) {
        case StockKind::OtherIn:
        case StockKind::OtherOut: {
            const QString storage = LineText(line, "StorageNo");
            // The opposite move at the stored cost: a receipt of 10 posted at 50 leaves with 50
            // again, whatever the cost price has become since.
            stock_.PostAtAmount(kind_ == StockKind::OtherIn ? StockMove::Out : StockMove::In, goods,
                                storage, qty, LineNumber(line, "CostSum"));
            // The item number keeps the journal rows of other lines with the same goods and
            // warehouse in place.
            stock_.DeleteStockJournal(billNo, goods, storage, item);
            break;
        }
        case StockKind::Move: {
            const QString from = LineText(line, "StorageNo1");
            const QString to = LineText(line, "StorageNo2");
            // Brought to 0, the source takes the mean of its cost price and the
            // line's price, the destination that of its own and the line's cost price.
            stock_.PostAtAmount(StockMove::In, goods, from, qty, LineNumber(line, "CostSum"),
                                TVQExportStock::AtZeroStock::KeepResidual, std::nullopt,
                                LineNumber(line, "Price"));
            stock_.PostAtAmount(StockMove::Out, goods, to, qty, LineNumber(line, "Sums"),
                                TVQExportStock::AtZeroStock::KeepResidual, std::nullopt,
                                LineNumber(line, "CostPrice"));
            // A transfer wrote one journal row per warehouse, so both are deleted.
            stock_.DeleteStockJournal(billNo, goods, from, item);
            stock_.DeleteStockJournal(billNo, goods, to, item);
            break;
        }
        case StockKind::Check: {
            if (qty == 0) break;  // nothing was posted
            const QString storage = LineText(line, "StorageNo");
            // The signs carry through: a shortage stored as -2 at -8 goes out as -2, which puts 2
            // pieces worth 8 back.
            stock_.PostAtAmount(StockMove::Out, goods, storage, qty, LineNumber(line, "CostSum"));
            stock_.DeleteStockJournal(billNo, goods, storage, item);
            break;
        }
        case StockKind::ChgPrice: {
            // The value changes the line's journal rows hold are taken back.
            const QString storage = LineText(line, "StorageNo");
            // The line does not store the change itself, so it is summed from the journal. Without
            // a matching row the sum is 0 and the stock value stays as it is.
            const double change =
                conn_
                    .scalar(QStringLiteral("SELECT COALESCE(SUM(InCostSum), 0) FROM GsInOutDlt "
                                           "WHERE BillNo = ? AND GoodsId = ? AND StorageNo = ? "
                                           "AND ItemIndex = ?"),
                            {billNo, goods, storage, item})
                    .toDouble();
            const TVQExportStock::Stock row = stock_.ReadStock(goods, storage);
            if (row.found) {
                const double costSum = row.costSum - change;
                // Taking the change of 4 from a value of 44 with 10 in stock gives 40 and a cost
                // price of 4. An empty stock keeps its cost price, as there is no quantity to
                // divide by.
                const double costPrice = row.quantity != 0
                                             ? RoundDigits(rt.PriceDeci, costSum / row.quantity)
                                             : row.costPrice;
                stock_.SetStockValue(goods, storage, costSum, costPrice);
            }
            // Has to follow the query above, which reads the very rows deleted here.
            stock_.DeleteStockJournal(billNo, goods, storage, item);
            break;
        }
    }
}

// Reads the stock rows for a count, ordered by goods. The query sets no warehouse itself: unless
// `where` names one, a goods can come back once for each warehouse that holds it.
QSqlQuery SelectCountedStock(db::Connection& conn, const QueryCondition& where) {
    // The condition supplies only the SQL text here; its values are bound separately in the
    // select, so text and values must come from the same `where`.
    const QString filter =
        where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where.sql(conn.dialect());
    return conn.select(QStringLiteral("SELECT GoodsId, GoodsName, Unit, Standard, Model, Barcode, "
                                      "Factory, Quantity, CostPrice, StorageNo, StorageName "
                                      "FROM QueryStock%1 ORDER BY GoodsId")
                           .arg(filter),
                       where.values());
}

}  // namespace erp::stock
