/*
 * Posts goods returns to suppliers and from customers: it checks a return, writes its settlement
 * voucher, account money, stock and journals, and takes these back on a later edit or delete.
 * Validate runs before the save and fills Header.TotalSum; Steps then gives BillStore the
 * callbacks. SaveMaster must run before PostLine, because it sets the bill number, the new/stored
 * flag and the line counter that PostLine reads. An edit first undoes the stored lines through
 * ReverseLine and then posts the new ones. ReturnNames supplies the tables and words of each
 * direction, and its purchase flag decides which way goods and money move.
 */
#include "trade/core/ReturnPosting.h"

#include <QSqlQuery>
#include <QVariant>
#include <cmath>

#include "frame/core/BillNumber.h"
#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/FigureLimits.h"
#include "platform/db/SqlQuery.h"
#include "trade/core/PostingParts.h"

namespace erp {

using db::Connection;
using db::DataSet;

const ReturnNames& ReturnNames::Of(ReturnKind kind) {
    // The values are matched by position, so a new member must be inserted at the same place in
    // both lists. Both objects are static, which keeps the returned reference valid after the
    // call.
    static const ReturnNames purchase{QStringLiteral("FrmBillInT"),
                                      QStringLiteral("GoodsInT"),
                                      QStringLiteral("DetailGsInT"),
                                      QStringLiteral("Supplier"),
                                      QStringLiteral("BillInno"),
                                      QStringLiteral("GoodsIn"),
                                      QStringLiteral("DetailGsIn"),
                                      QStringLiteral("GoodsPay"),
                                      QStringLiteral("DetailPay"),
                                      QStringLiteral("退货冲应付"),
                                      QStringLiteral("期初欠付"),
                                      QStringLiteral("QueryInBack"),
                                      true};
    static const ReturnNames sales{QStringLiteral("FrmBillOutT"),
                                   QStringLiteral("GoodsOutT"),
                                   QStringLiteral("DetailGsOutT"),
                                   QStringLiteral("Client"),
                                   QStringLiteral("BillOutNo"),
                                   QStringLiteral("GoodsOut"),
                                   QStringLiteral("DetailGsO"),
                                   QStringLiteral("GoodsGet"),
                                   QStringLiteral("DetailGet"),
                                   QStringLiteral("退货冲应收"),
                                   QStringLiteral("期初欠收"),
                                   QStringLiteral("QueryOutBack"),
                                   false};
    return kind == ReturnKind::Purchase ? purchase : sales;
}

namespace {

// Rounding to 8 decimals drops binary noise, and 15 significant digits keep large amounts out of
// exponent form: 1234567.5 prints as it stands, where the default 6 digits would give 1.23457e+06.
QString rpNumberText(double v) {
    return QString::number(RoundDigits(8, v), 'g', 15);
}
struct RpStored {
    bool found = false;
    QString fundBillNo;
    QString accountNo;
    bool refund = true;
    double totalSum = 0;
    bool red = false;    // a red reversal, or reversed
    bool isRed = false;  // a red reversal
};

RpStored rpRead(Connection& conn, const ReturnNames& n, const QString& billNo) {
    const StoredMaster stored = ReadStoredMaster(
        conn, n.masterTable, billNo, {QStringLiteral("RefundType"), QStringLiteral("TotalSum")});
    RpStored m;
    m.found = stored.found;
    if (!stored.found) return m;
    m.fundBillNo = stored.fundBillNo;
    m.accountNo = stored.accountNo;
    // 0 is a cash refund, anything else a set-off. A NULL also converts to 0 here, whereas
    // ReverseSettlement tells NULL apart.
    m.refund = stored.extra.at(0).toInt() == 0;
    m.totalSum = stored.extra.at(1).toDouble();
    m.isRed = stored.isRed;
    m.red = stored.red;
    return m;
}

VoucherTables rpVoucher(const ReturnNames& n) {
    return {n.moneyTable, n.moneyDetail, n.partnerColumn};
}

// Amounts compare at a hundredth of the smallest money unit.
constexpr double kRpEpsilon = 1e-6;

}  // namespace

ReturnPosting::ReturnPosting(Connection& conn, TVQExportStock& stock, ReturnKind kind)
    : conn_(conn), stock_(stock), kind_(kind) {}

// ---------------------------------------------------------------- limits

QString ReturnPosting::settlementRefusal(double total, bool refund, bool lock) {
    const ReturnNames& n = names();
    const QString source = Header.Source();
    // Without a source document, or with the opening-balance text in its place, there is no single
    // document whose payments could set a limit.
    if (source.isEmpty() || source == n.opening) return {};
    // An amount that is no figure is no limit: the save refuses the figure
    // itself, naming its field (frame/core/ValueChecks.h).
    if (!db::FigureFits(total)) return {};
    // Inside the save the source row is locked: returns against one source
    // wait for each other here and each counts what the others settled.
    if (lock)
        conn_.select(QStringLiteral("SELECT BillNo FROM %1 WHERE BillNo = ?").arg(n.sourceMaster) +
                         conn_.dialect().forUpdate(),
                     {source});
    // What the source has been paid: every settlement row naming it, the
    // set-offs of returns (this one's earlier set-off too) included.
    const double paid =
        conn_
            .scalar(QStringLiteral("SELECT COALESCE(SUM(ThisPay), 0) FROM %1 WHERE BillNo = ?")
                        .arg(n.moneyDetail),
                    {source})
            .toDouble();
    const QString word = n.purchase ? QStringLiteral("付") : QStringLiteral("收");
    if (refund) {
        // A cash refund may not exceed what the source has been paid: with 80 paid, a return of
        // 100 is refused and one of 80 passes. The epsilon keeps a rounding remainder in the sum
        // from refusing an equal amount.
        if (paid < total - kRpEpsilon)
            return source + QStringLiteral("已") + word + QStringLiteral("款") +
                   rpNumberText(paid) + QStringLiteral("元,不能退款") + rpNumberText(total) +
                   QStringLiteral("元,请选择\"退款冲减应") + word + QStringLiteral("款\"!");
        return {};
    }
    // A set-off may only use what is still open on the source: a total of 500 with 450 settled
    // leaves 50, so setting off 60 is refused. A source number that matches no row sums to 0 and
    // leaves no room for a positive amount.
    const double rest =
        conn_
            .scalar(QStringLiteral("SELECT COALESCE(SUM(TotalSum), 0) FROM %1 WHERE BillNo = ?")
                        .arg(n.sourceMaster),
                    {source})
            .toDouble() -
        paid;
    if (rest < total - kRpEpsilon)
        return source + QStringLiteral("未") + word + QStringLiteral("款仅") + rpNumberText(rest) +
               QStringLiteral("元,不能冲减") + rpNumberText(total) + QStringLiteral("元!");
    return {};
}

// ---------------------------------------------------------------- validation

DocRefusal ReturnPosting::Validate(DataSet& lines, bool isNew, const QString& editNo,
                                   const DocAsk& ask) {
    const ReturnNames& n = names();
    const PostingSettings rt = stock_.settings();
    // Costs remembered from an earlier save must not decide for this one. The list is emptied here
    // and in Steps, but not in SaveMaster, so it survives a rerun of the save.
    costsAtStart_.clear();
    if (DocRefusal r = CheckDocumentDate(conn_, rt, Header.Dates, ask)) return r;
    if (DocRefusal r =
            CheckHeaderPartner(n.purchase, Header.PartnerId, Header.PartnerName,
                               n.purchase ? QStringLiteral("请输入供应商,否则不能保存!")
                                          : QStringLiteral("请输入客户编码,否则不能保存!")))
        return r;
    if (!lines.active() || lines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};
    // The settlement kind of a stored return does not change.
    if (!isNew) {
        // The stored kind replaces whatever the header holds, and this must happen before the
        // checks below, which all branch on Header.Refund.
        const RpStored stored = rpRead(conn_, n, editNo);
        if (stored.found) Header.Refund = stored.refund;
    }
    if (!Header.Refund && Header.Source().isEmpty())
        return {RefusalKind::Info, n.purchase
                                       ? QStringLiteral("请输入要冲减的进货单号,否则不能保存!")
                                       : QStringLiteral("请输入要冲减的销售单号,否则不能保存!")};

    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    double total = 0;
    QList<QPair<QString, QString>> keys;
    // This first pass gathers the total and the goods and warehouse pairs, so that the limit can
    // be tested once and the stock rows fetched in one call before the lines are checked.
    for (lines.first(); !lines.eof(); lines.next()) {
        total += LineNumber(lines, "Sums");
        keys << qMakePair(LineText(lines, "GoodsId"), LineText(lines, "StorageNo"));
    }
    total = RoundDigits(rt.SumDeci, total);
    lines.first();
    // This check takes no lock and only gives the user an early answer; SaveMaster repeats it with
    // the source row locked, and that result is the binding one.
    const QString limit = settlementRefusal(total, Header.Refund, false);
    if (!limit.isEmpty()) return {RefusalKind::Info, limit};
    if (rt.IsSelAcct && Header.Refund && Header.AccountNo.trimmed().isEmpty())
        return {RefusalKind::Info,
                n.purchase ? QStringLiteral("请先选择收款帐号,否则不能保存!")
                           : QStringLiteral("请先选择退款帐号,否则不能保存!"),
                QStringLiteral("AccountNo")};

    const QHash<QPair<QString, QString>, TVQExportStock::Stock> stocks =
        stock_.ReadStocks(std::move(keys));
    DocumentStockTest stockTest;
    DocRefusal refusal;
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString goods = LineText(lines, "GoodsId");
        const QString storage = LineText(lines, "StorageNo");
        const double qty = LineNumber(lines, "Quantity");
        refusal = CheckLineBasics(goods, storage, qty);
        if (refusal) break;
        // A pair without a stock row yields a default Stock. The row is a local copy, so what the
        // cost check does to it stays out of the stocks table.
        TVQExportStock::Stock row = stocks.value(qMakePair(goods, storage));
        refusal = CheckOutgoingCost(
            row, goods, storage, [&] { return LineGoodsAndStorageNames(conn_, lines); }, rt, ask,
            CostPrompts);
        if (refusal) break;
        const double stored =
            StoredQuantityOf(conn_, n.detailTable, isNew, editNo, lines, goods, storage);
        // A purchase return takes the goods out, a sales return brings them in.
        const double change = n.purchase ? stored - qty : qty - stored;
        // The stock is read again after the cost prompt: a row the prompt
        // made holds nothing, so taking from it is a shortage of its 0.
        refusal = stockTest.Check(goods, storage, row.found, row.quantity, change, rt.IfExcess);
        if (refusal) break;
    }
    // The loop leaves through break on a refusal, so the cursor is put back to the first line here
    // for both outcomes, before the refusal is returned.
    lines.first();
    if (refusal) return refusal;
    // Set only once every check has passed; SaveMaster takes its amount from here and does not add
    // up the lines again.
    Header.TotalSum = total;
    return {};
}

// ---------------------------------------------------------------- save

BillSteps ReturnPosting::Steps(BillStore& store, bool isNew, const QString& billNo) {
    costsAtStart_.clear();
    BillSteps s;
    s.CostPrompts = CostPrompts;
    // The callbacks run after Steps has returned: this object and the store are held by reference
    // and must outlive them, while isNew and billNo are copied.
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { SaveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { PostLine(line); };
    s.BeforeDeleteBill = [this, billNo] { BeforeDeleteBill(billNo); };
    s.ReverseLine = [this](DataSet& line) { ReverseLine(line); };
    return s;
}

void ReturnPosting::SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const ReturnNames& n = names();
    const PostingSettings rt = stock_.settings();
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    currentBillNo_ = billNo;
    isNew_ = isNew;
    // Numbering restarts with each attempt at the save, so a rerun gives the lines the same
    // ItemIndex values and finds the same entries in costsAtStart_.
    lineIndex_ = 0;
    paymentNo_.clear();
    const QString source = Header.Source();
    const double total = RoundDigits(rt.SumDeci, Header.TotalSum);
    const QString dateText = DateText(Header.Dates);
    // A purchase refund brings money into the account, a sales refund pays it out.
    const BalanceChange moneyIn = n.purchase ? BalanceChange::Add : BalanceChange::Subtract;
    // The opposite of moneyIn, used to take back the amount a stored refund moved.
    const BalanceChange moneyBack = n.purchase ? BalanceChange::Subtract : BalanceChange::Add;

    QString fundNo;
    bool refund = Header.Refund;
    // The limits again, on the locked source, before this return's own
    // settlement changes: two workstations saving returns against one
    // source at once would otherwise both pass the window's check.
    const auto checkLimits = [&] {
        // refund is captured by reference, so an edit must load the stored kind into it before
        // calling this. The throw ends the save step before any voucher or balance is touched.
        const QString limit = settlementRefusal(total, refund, true);
        if (!limit.isEmpty()) throw BillRefused(limit);
    };
    if (isNew) checkLimits();
    if (!isNew) {
        const RpStored stored = rpRead(conn_, n, billNo);
        // CanModifyReturn makes the same test for the button; repeating it here catches a return
        // that was reversed after its window was opened.
        if (stored.red) throw BillRefused(RedModifyText());
        refund = stored.refund;
        Header.Refund = refund;
        checkLimits();
        const QString account = refund ? Header.AccountNo.trimmed() : QString();
        // An edit keeps its voucher number and rewrites the row. A refund carries a negative sum
        // and a set-off a positive one, the same signs the insert for a new return uses.
        if (!stored.fundBillNo.isEmpty()) {
            VoucherValues v{dateText,   Header.PartnerId, refund ? -total : total,
                            rt.UseName, Header.ClerkId,   QVariant(),
                            QVariant()};
            if (refund)
                v.accountNo = account;
            else
                v.detailBillNo = source;
            UpdateSettlementVoucher(conn_, rpVoucher(n), stored.fundBillNo, v);
            // The money of the stored refund goes back first.
            if (refund && !stored.accountNo.isEmpty())
                stock_.AdjustAccountBalance(moneyBack, stored.accountNo, stored.totalSum);
        }
        // Stays empty when the stored return has no voucher; no new one is made then, and the
        // journal step below is skipped.
        fundNo = stored.fundBillNo;
        // The stored lines leave the books: stock, journal and follow-up.
        store.ForEachStoredLine(billNo, [this](DataSet& l) { ReverseLine(l); });
    }

    // A set-off moves no cash, so its account is left empty, and that emptiness is what keeps the
    // balance and journal steps below from running.
    const QString account = refund ? Header.AccountNo.trimmed() : QString();
    if (isNew) {
        // The voucher number is drawn for the system date, while the voucher row itself carries
        // the return's own date.
        fundNo = AllocateBillNo(conn_, n.moneyTable, QStringLiteral("FundBillNo"), rt.SysDate);
        conn_.execute(
            QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PayType, PaySum, AccountNo, "
                           "Clerk, Operator) VALUES (?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(n.moneyTable, n.partnerColumn),
            {fundNo, dateText, Header.PartnerId, refund ? QStringLiteral("退货") : n.setOffType,
             refund ? -total : total, account, Header.ClerkId, rt.UseName});
        // A refund's line names the return itself, a set-off's line names the source. Only the
        // set-off therefore counts in the ThisPay sum that settlementRefusal reads for the source.
        conn_.execute(QStringLiteral("INSERT INTO %1 (FundBillNo, BillNo, ThisPay, Settle) "
                                     "VALUES (?, ?, ?, 1)")
                          .arg(n.moneyDetail),
                      {fundNo, refund ? billNo : source, refund ? -total : total});
    }

    // A column the master row lacks is skipped silently, so a misspelt name here would lose its
    // value without an error.
    auto set = [&](const QString& column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(column)) f->setValue(value);
    };
    set(n.partnerColumn, Header.PartnerId);
    set(QStringLiteral("Dates"), dateText);
    set(QStringLiteral("OriginalNo"), Header.OriginalNo);
    set(QStringLiteral("Operator"), rt.UseName);
    set(QStringLiteral("Operationer"), Header.ClerkId);
    set(QStringLiteral("FundBillNo"), fundNo);
    set(n.sourceColumn, source);
    set(QStringLiteral("TotalSum"), total);
    set(QStringLiteral("Department"), Header.Department);
    set(QStringLiteral("RefundType"), refund ? 0 : 1);
    set(QStringLiteral("AccountNo"), account);

    // On an edit the stored amount has already gone back to the stored account, so a changed
    // account works too: a purchase refund of 100 on account A edited to 120 on B takes 100 from A
    // and adds 120 to B.
    if (refund && !account.isEmpty()) stock_.AdjustAccountBalance(moneyIn, account, total);
    // The old journal entry is removed before the new one is written, so an edit does not leave
    // two entries under one voucher number.
    if (!fundNo.isEmpty()) {
        stock_.DeleteFundJournal(fundNo);
        if (refund && !account.isEmpty()) {
            const QString brief =
                n.purchase ? QStringLiteral("【") + account + QStringLiteral("】进货退货从【") +
                                 Header.PartnerName + QStringLiteral("】收款 :") + Header.ClerkName
                           : QStringLiteral("【") + account + QStringLiteral("】销售退货付款给【") +
                                 Header.PartnerName + QStringLiteral("】:") + Header.ClerkName;
            stock_.WriteFundJournal(
                {.fundBillNo = fundNo,
                 .dates = Header.Dates,
                 .brief = brief,
                 .accountNo = account,
                 .originalNo = Header.OriginalNo,
                 .name = Header.PartnerName,
                 .getSum = n.purchase ? total : 0.0,
                 .paySum = n.purchase ? 0.0 : total,
                 .opType = n.purchase ? QStringLiteral("进货退货") : QStringLiteral("销售退货"),
                 .client = Header.PartnerId,
                 .clientName = Header.PartnerName});
        }
    }
    paymentNo_ = fundNo;
}

void ReturnPosting::PostLine(DataSet& line) {
    const ReturnNames& n = names();
    const PostingSettings rt = stock_.settings();
    const int item = ++lineIndex_;
    const QString source = Header.Source();
    // ReverseLine later finds the stock journal row by ItemIndex and the source line by OldBillNo,
    // so both must be on the line before it is stored. Keeping the source per line lets an edit
    // that changes the header's source still undo the old one.
    SetLineValue(line, "ItemIndex", item);
    SetLineValue(line, "OldBillNo", source);

    const QString goods = LineText(line, "GoodsId");
    const QString storage = LineText(line, "StorageNo");
    const double qty = LineNumber(line, "Quantity");
    const double sums = LineNumber(line, "Sums");
    const auto [goodsName, storageName] = LineGoodsAndStorageNames(conn_, line);

    double costSum = 0;
    double costPrice = 0;
    if (n.purchase) {
        // The goods leave at the return's own amount, without its tax at a
        // tax rate of 17 % or 13 %.
        const double rate = RoundDigits(4, LineNumber(line, "TaxRate"));
        // Rounding the rate to 4 decimals first makes the exact comparison workable. At 0.17, Sums
        // 117 with TaxSums 17 and quantity 10 give a cost of 100 and a price of 10; at any other
        // rate the whole 117 is the cost and the price is 11.7.
        const bool net = rate == 0.17 || rate == 0.13;
        costSum = net ? RoundDigits(4, sums - LineNumber(line, "TaxSums")) : sums;
        costPrice = qty != 0 ? RoundDigits(rt.PriceDeci, costSum / qty) : 0.0;
        stock_.PostAtAmount(StockMove::Out, goods, storage, qty, costSum,
                            TVQExportStock::AtZeroStock::TakeUnitPrice);
        stock_.WriteStockJournal({.move = StockMove::Out,
                                  .opType = QStringLiteral("进货退货"),
                                  .dates = Header.Dates,
                                  .billNo = currentBillNo_,
                                  .goodsId = goods,
                                  .storageNo = storage,
                                  .quantity = qty,
                                  .price = costPrice,
                                  .costSum = costSum,
                                  .brief = QStringLiteral("进货退货【") + goodsName +
                                           QStringLiteral("】给【") + Header.PartnerName +
                                           QStringLiteral("】仓库:") + storageName +
                                           QStringLiteral(":") + Header.ClerkName,
                                  .itemIndex = item,
                                  .sum = costSum,
                                  .client = Header.PartnerId,
                                  .clientName = Header.PartnerName});
    } else {
        // The cost the line had when the save began (a rerun of the save
        // decides as the first attempt did).
        if (costsAtStart_.size() < item) costsAtStart_.append(LineNumber(line, "CostPrice"));
        // item counts from 1 and the list from 0. The value must come from the list because the
        // end of this method overwrites CostPrice: on a rerun a new cost of 0 would otherwise have
        // become a nonzero one.
        const double lineCost = costsAtStart_.at(item - 1);
        if (!isNew_ && lineCost != 0) {
            // A line saved before comes back at the cost it first came back with.
            costPrice = lineCost;
            // With 2 sum decimals, 3 pieces at 3.333 make 9.999, which is posted as 10.00. The
            // line keeps 3.333 as its cost, while the journal price is worked out again from the
            // rounded sum.
            costSum = RoundDigits(rt.SumDeci, qty * lineCost);
            stock_.PostAtAmount(StockMove::In, goods, storage, qty, costSum);
        } else {
            // Here the stock decides the cost: the call returns the cost sum and fills costPrice.
            // The price is then derived from that sum so the two agree; for quantity 0 the filled
            // price stands, which avoids dividing by zero.
            costSum = stock_.PostAtCost(StockMove::In, goods, storage, qty, 0, &costPrice);
            if (qty != 0) costPrice = RoundDigits(rt.PriceDeci, costSum / qty);
        }
        // Unlike the purchase entry, whose sum is the cost, this one records the line's sales
        // amount as sum next to costSum, so the two figures can differ.
        stock_.WriteStockJournal(
            {.move = StockMove::In,
             .opType = QStringLiteral("销售退货"),
             .dates = Header.Dates,
             .billNo = currentBillNo_,
             .goodsId = goods,
             .storageNo = storage,
             .quantity = qty,
             .price = qty != 0 ? RoundDigits(rt.PriceDeci, costSum / qty) : 0.0,
             .costSum = costSum,
             .brief = QStringLiteral("退货【") + goodsName + QStringLiteral("】从【") +
                      Header.PartnerName + QStringLiteral("】仓库:") + storageName +
                      QStringLiteral(":") + Header.ClerkName,
             .itemIndex = item,
             .sum = sums,
             .client = Header.PartnerId,
             .clientName = Header.PartnerName});
    }
    // Runs after the stock posting because the source line also counts the cost, which is known
    // only now.
    follow(source, goods, qty, sums, costSum, +1);
    // The posted cost goes back onto the line. ReverseLine takes out exactly this CostSum later,
    // so an undo does not depend on what the stock costs by then.
    SetLineValue(line, "CostPrice", costPrice);
    SetLineValue(line, "CostSum", costSum);
}

// Adds a line's quantity, amount and cost to the source document's line (sign +1) or takes them
// off again (-1). PostLine and ReverseLine must pass the same figures, or a remainder stays on the
// source line.
void ReturnPosting::follow(const QString& source, const QString& goods, double qty, double sums,
                           double costSum, int sign) {
    const ReturnNames& n = names();
    if (source.isEmpty() || source == n.opening) return;
    // The first line of the goods on the source document counts what every
    // return took back from it: a second return adds to the first, a delete
    // takes only its own back (replaced values would lose the first
    // return, and the un-invoiced rest and the gross profit with it).
    const QVariant id = conn_.scalar(
        QStringLiteral("SELECT Id FROM %1 WHERE BillNo = ? AND GoodsId = ? ORDER BY ItemIndex, Id")
                .arg(n.sourceDetail) +
            conn_.dialect().limit(1),
        {source, goods});
    // The source does not list these goods, so there is no line to count the return on; the return
    // itself is still posted.
    if (!id.isValid() || id.isNull()) return;
    // The update is relative, and COALESCE lets a NULL start at 0. Returns of 2 and then 3 take
    // BackQty from NULL to 2 to 5, and deleting the second brings it back to 2.
    conn_.execute(QStringLiteral("UPDATE %1 SET BackQty = COALESCE(BackQty, 0) + ?, "
                                 "BackSum = COALESCE(BackSum, 0) + ?, "
                                 "BCostSum = COALESCE(BCostSum, 0) + ? WHERE Id = ?")
                      .arg(n.sourceDetail),
                  {sign * qty, sign * sums, sign * costSum, id});
}

// ---------------------------------------------------------------- delete and take-back

void ReturnPosting::BeforeDeleteBill(const QString& billNo) {
    const ReturnNames& n = names();
    const RpStored stored = rpRead(conn_, n, billNo);
    // This refusal comes before the first change, so a reversal, or a return that was reversed,
    // keeps its voucher and its money.
    if (stored.red) throw BillRefused(RedDeleteText());
    if (stored.fundBillNo.isEmpty()) return;
    DeleteSettlementVoucher(conn_, rpVoucher(n), stored.fundBillNo);
    // A set-off ends here: deleting its voucher line has already lowered what counts as settled on
    // the source, and no account was involved.
    if (!stored.refund) return;
    if (!stored.accountNo.isEmpty())
        stock_.AdjustAccountBalance(n.purchase ? BalanceChange::Subtract : BalanceChange::Add,
                                    stored.accountNo, stored.totalSum);
    stock_.DeleteFundJournal(stored.fundBillNo);
}

// Undoes one stored line in the reverse direction, using its stored quantity and cost. SaveMaster
// runs it over the old lines of an edit, and the delete uses it as a step; both rely on the line
// as stored, not on Header.
void ReturnPosting::ReverseLine(DataSet& storedLine) {
    const ReturnNames& n = names();
    const QString goods = LineText(storedLine, "GoodsId");
    const QString storage = LineText(storedLine, "StorageNo");
    const double qty = LineNumber(storedLine, "Quantity");
    const double costSum = LineNumber(storedLine, "CostSum");
    // A purchase return's undo that brings the stock to 0 keeps its cost price.
    stock_.PostAtAmount(n.purchase ? StockMove::In : StockMove::Out, goods, storage, qty, costSum,
                        n.purchase ? TVQExportStock::AtZeroStock::KeepCostPrice
                                   : TVQExportStock::AtZeroStock::KeepResidual);
    // Bill number, goods, warehouse and item index together pick out the entry, so goods listed
    // twice in one return lose only the matching row.
    stock_.DeleteStockJournal(LineText(storedLine, "BillNo"), goods, storage,
                              int(LineNumber(storedLine, "ItemIndex")));
    follow(LineText(storedLine, "OldBillNo").toUpper(), goods, qty, LineNumber(storedLine, "Sums"),
           costSum, -1);
}

// ---------------------------------------------------------------- red reversal

QString ReturnPosting::ReverseSettlement(const QString& billNo) {
    // Writes a new voucher with the opposite sign and leaves the return's own voucher in place.
    // Stock and source lines are not touched here. The result is the new voucher number, or empty
    // when nothing was written.
    const ReturnNames& n = names();
    const PostingSettings rt = stock_.settings();
    QSqlQuery q =
        conn_.select(QStringLiteral("SELECT %1, RefundType, TotalSum, AccountNo, "
                                    "OriginalNo, Operationer, %2 FROM %3 WHERE BillNo = ?")
                         .arg(n.partnerColumn, n.sourceColumn, n.masterTable),
                     {billNo});
    if (!q.next()) return {};
    const QString partner = q.value(0).toString().trimmed();
    // A cash refund (0) or a set-off (1); any other kind wrote no voucher to cancel.
    const int refundType = q.value(1).isNull() ? -1 : q.value(1).toInt();
    if (refundType != 0 && refundType != 1) return {};
    const bool refund = refundType == 0;
    const double total = q.value(2).toDouble();
    const QString account = q.value(3).toString().trimmed();
    const QString originalNo = q.value(4).toString().trimmed();
    const QString clerk = q.value(5).toString().trimmed();
    const QString source = q.value(6).toString().trimmed().toUpper();
    // All needed values have been copied out, so the query is released before further statements
    // run on the connection.
    q.finish();

    const QString fundNo =
        AllocateBillNo(conn_, n.moneyTable, QStringLiteral("FundBillNo"), rt.SysDate);
    // The sign is opposite to SaveMaster's, so both vouchers add up to 0: a refund stored as -100
    // is met by +100. A set-off of 100 is met by -100 under the same source, which opens that
    // amount again for settlementRefusal.
    const double sum = refund ? total : -total;
    // The payment names the return's clerk; the receipt names none.
    QVariantList values{fundNo,    DateText(rt.SysDate),
                        partner,   refund ? QStringLiteral("退货冲红") : n.setOffType,
                        sum,       refund ? account : QString(),
                        rt.UseName};
    // The clerk's value, column and placeholder are all appended last and under the same
    // condition; they must change together or the bound values shift.
    if (n.purchase) values << clerk;
    conn_.execute(
        QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PayType, PaySum, "
                       "AccountNo, Operator%3) VALUES (?, ?, ?, ?, ?, ?, ?%4)")
            .arg(n.moneyTable, n.partnerColumn, n.purchase ? QStringLiteral(", Clerk") : QString(),
                 n.purchase ? QStringLiteral(", ?") : QString()),
        values);
    conn_.execute(QStringLiteral("INSERT INTO %1 (FundBillNo, BillNo, ThisPay, Settle) "
                                 "VALUES (?, ?, ?, 1)")
                      .arg(n.moneyDetail),
                  {fundNo, refund ? billNo : source, sum});
    if (refund && !account.isEmpty()) {
        // The refund's money goes back where it came from.
        stock_.AdjustAccountBalance(n.purchase ? BalanceChange::Subtract : BalanceChange::Add,
                                    account, total);
        const QString partnerName = MasterName(conn_, "Client", partner);
        const QString brief = QStringLiteral("【") + account + QStringLiteral("】") +
                              (n.purchase ? QStringLiteral("进货退货冲红,供应商【")
                                          : QStringLiteral("销售退货冲红,客户【")) +
                              partnerName + QStringLiteral("】:") + clerk;
        // getSum and paySum are swapped against the entry SaveMaster writes: a purchase refund
        // came in as getSum, so its reversal goes out as paySum.
        stock_.WriteFundJournal(
            {.fundBillNo = fundNo,
             .dates = rt.SysDate,
             .brief = brief,
             .accountNo = account,
             .originalNo = originalNo,
             .name = partnerName,
             .getSum = n.purchase ? 0.0 : total,
             .paySum = n.purchase ? total : 0.0,
             .opType = n.purchase ? QStringLiteral("进货退货冲红") : QStringLiteral("销售退货冲红"),
             .client = partner,
             .clientName = partnerName});
    }
    return fundNo;
}

// ---------------------------------------------------------------- button checks

DocRefusal CanModifyReturn(Connection& conn, ReturnKind kind, const QString& billNo) {
    // A number that finds no row leaves red false, so this check passes it.
    if (rpRead(conn, ReturnNames::Of(kind), billNo).red)
        return {RefusalKind::Plain, RedModifyText()};
    return {};
}

DocRefusal CanCopyReturn(Connection& conn, ReturnKind kind, const QString& billNo) {
    // Tests isRed instead of red: a return that was reversed by another can still be copied, only
    // the reversal itself cannot.
    if (rpRead(conn, ReturnNames::Of(kind), billNo).isRed)
        return {RefusalKind::Plain, RedCopyText()};
    return {};
}

DocRefusal CanDeleteReturn(Connection& conn, ReturnKind kind, const QString& billNo) {
    // Uses the wider mark, so both halves of a reversed pair are kept. BeforeDeleteBill repeats
    // the test when the delete runs.
    if (rpRead(conn, ReturnNames::Of(kind), billNo).red)
        return {RefusalKind::Plain, RedDeleteText()};
    return {};
}

}  // namespace erp
