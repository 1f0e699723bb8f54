#include "trade/core/TradePosting.h"

#include <QHash>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>

#include "frame/core/BillNumber.h"
#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/StockShortage.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/FigureLimits.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "schema/PartnerAccounts.h"
#include "trade/core/PostingParts.h"

namespace erp {

using db::Connection;
using db::DataSet;

const TradeNames& TradeNames::Of(TradeKind kind) {
    static const TradeNames receipt{
        QStringLiteral("FrmBillIn"),     QStringLiteral("GoodsIn"),
        QStringLiteral("DetailGsIn"),    QStringLiteral("Supplier"),
        QStringLiteral("GoodsPay"),      QStringLiteral("DetailPay"),
        QStringLiteral("SupplierPrice"), QStringLiteral("DetailInOrder"),
        QStringLiteral("OrdInQty")};
    static const TradeNames issue{QStringLiteral("FrmBillOut"),  QStringLiteral("GoodsOut"),
                                  QStringLiteral("DetailGsO"),   QStringLiteral("Client"),
                                  QStringLiteral("GoodsGet"),    QStringLiteral("DetailGet"),
                                  QStringLiteral("ClientPrice"), QStringLiteral("DetailOutOrder"),
                                  QStringLiteral("OrdOutQty")};
    return kind == TradeKind::Receipt ? receipt : issue;
}

namespace {

struct TpStoredMaster {
    bool found = false;
    QString fundBillNo;
    QString accountNo;
    double paySum = 0;
    bool red = false;  // a red reversal, or reversed by one
    bool isRed = false;
};

TpStoredMaster tpReadMaster(Connection& conn, const TradeNames& n, const QString& billNo) {
    const StoredMaster stored =
        ReadStoredMaster(conn, n.masterTable, billNo, {QStringLiteral("PaySum")});
    TpStoredMaster m;
    m.found = stored.found;
    if (!stored.found) return m;
    m.fundBillNo = stored.fundBillNo;
    m.accountNo = stored.accountNo;
    m.paySum = stored.extra.at(0).toDouble();
    m.isRed = stored.isRed;
    m.red = stored.red;
    return m;
}

bool tpHasSettlement(Connection& conn, const TradeNames& n, const QString& billNo) {
    return conn
        .select(QStringLiteral("SELECT 1 FROM %1 WHERE BillNo = ?").arg(n.moneyDetail) +
                    conn.dialect().limit(1),
                {billNo})
        .next();
}

QString tpPaidDelete(TradeKind kind) {
    return kind == TradeKind::Receipt ? QStringLiteral("单据已经开始付款,请先到付款单删除!")
                                      : QStringLiteral("单据已经开始收款,请先到收款单删除!");
}

}  // namespace

TradePosting::TradePosting(Connection& conn, TVQExportStock& stock, TradeKind kind)
    : conn_(conn), stock_(stock), kind_(kind) {}

// ---------------------------------------------------------------- validation

TradeRefusal TradePosting::Validate(DataSet& lines, bool isNew, const QString& editNo,
                                    const TradeAsk& ask) {
    const bool receipt = kind_ == TradeKind::Receipt;
    const TradeNames& n = names();
    const PostingSettings rt = stock_.settings();
    const QDate date = Header.Dates;
    costsAtStart_.clear();

    if (TradeRefusal r = CheckDocumentDate(conn_, rt, date, ask)) return r;
    if (TradeRefusal r =
            CheckHeaderPartner(receipt, Header.PartnerId, Header.PartnerName,
                               receipt ? QStringLiteral("请输入供应商,否则不能保存!")
                                       : QStringLiteral("请输入客户编码,否则不能保存!")))
        return r;
    if (!lines.active() || lines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};
    if (TradeRefusal r =
            CheckHeaderPay(conn_, n.masterTable, Header.PayAmount(),
                           receipt ? QStringLiteral("付款金额") : QStringLiteral("收款金额")))
        return r;
    if (rt.IsSelAcct && Header.PayAmount() != 0 && Header.AccountNo.trimmed().isEmpty())
        return {RefusalKind::Info,
                receipt ? QStringLiteral("请先选择付款帐号,否则不能保存!")
                        : QStringLiteral("请先选择收款帐号,否则不能保存!"),
                QStringLiteral("AccountNo")};

    if (TradeRefusal r = checkLineOrders(lines)) return r;

    // The stock a line is checked against is what the earlier lines of the
    // same goods and warehouse leave of it.
    DocumentStockTest stockTest;
    double total = 0;
    TradeRefusal refusal;
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    // The stock rows of all the lines, in one read.
    QList<QPair<QString, QString>> keys;
    for (lines.first(); !lines.eof(); lines.next())
        keys << qMakePair(LineText(lines, "GoodsId"), LineText(lines, "StorageNo"));
    const QHash<QPair<QString, QString>, TVQExportStock::Stock> stocks =
        stock_.ReadStocks(std::move(keys));
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString goods = LineText(lines, "GoodsId");
        const QString storage = LineText(lines, "StorageNo");
        const double qty = LineNumber(lines, "Quantity");
        refusal = CheckLineBasics(goods, storage, qty);
        if (refusal) break;
        TVQExportStock::Stock row = stocks.value(qMakePair(goods, storage));
        if (!receipt) {
            refusal = CheckOutgoingCost(
                row, goods, storage, [&] { return LineGoodsAndStorageNames(conn_, lines); }, rt,
                ask, CostPrompts);
            if (refusal) break;
        }
        const double stored =
            StoredQuantityOf(conn_, n.detailTable, isNew, editNo, lines, goods, storage);
        // What this line takes from (issue) or brings to (receipt) the stock
        // after its stored quantity came back.
        const double change = receipt ? qty - stored : stored - qty;
        const double before = stockTest.Earlier(goods, storage);
        const std::optional<QString> shortage =
            stockTest.Take(goods, storage, row.quantity, change);
        if (!rt.IfExcess) {
            // A quantity that is no figure is refused as such by the save.
            if (receipt && isNew && !row.found && before == 0 && qty < 0 && db::FigureFits(qty)) {
                refusal = {RefusalKind::ErrorBox, NoStockText(goods)};
                break;
            }
            if (shortage) {
                refusal = {RefusalKind::ErrorBox, *shortage};
                break;
            }
        }
        total += LineNumber(lines, "Sums");
    }
    lines.first();
    if (refusal) return refusal;
    Header.TotalSum = RoundDigits(rt.SumDeci, total);
    return {};
}

TradeRefusal TradePosting::checkLineOrders(DataSet& lines) {
    const bool receipt = kind_ == TradeKind::Receipt;
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    QStringList orders;
    for (lines.first(); !lines.eof(); lines.next())
        if (const QString order = LineText(lines, "OrderNo");
            !order.isEmpty() && !orders.contains(order))
            orders << order;
    if (orders.isEmpty()) return {};
    // The partner of each order the lines name, in one read (a document holds
    // a bounded number of lines); an order no longer stored refuses nothing.
    QHash<QString, QString> partnerOf;
    for (const QVariantList& row : conn_.rows(
             QStringLiteral("SELECT BillNo, %1 FROM %2 WHERE BillNo IN (%3)")
                 .arg(names().partnerColumn,
                      receipt ? QStringLiteral("GoodsInOrder") : QStringLiteral("GoodsOutOrder"),
                      QStringList(orders.size(), QStringLiteral("?")).join(u',')),
             QVariantList(orders.cbegin(), orders.cend())))
        partnerOf.insert(row.value(0).toString().trimmed(), row.value(1).toString().trimmed());
    int item = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        ++item;
        const QString order = LineText(lines, "OrderNo");
        const auto it = partnerOf.constFind(order);
        if (order.isEmpty() || it == partnerOf.constEnd() ||
            it.value() == Header.PartnerId.trimmed())
            continue;
        return {RefusalKind::Info,
                QStringLiteral("第%1行的订单%2不是%3\"%4\"的订单,不能保存!")
                    .arg(item)
                    .arg(order, receipt ? QStringLiteral("供应商") : QStringLiteral("客户"),
                         Header.PartnerName.trimmed())};
    }
    lines.first();
    return {};
}

// ---------------------------------------------------------------- save

BillSteps TradePosting::Steps(BillStore& store, bool isNew, const QString& billNo) {
    costsAtStart_.clear();
    BillSteps s;
    s.CostPrompts = CostPrompts;
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { SaveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { PostLine(line); };
    s.LinesPosted = [this] { writeLinePrices(); };
    s.BeforeDeleteBill = [this, billNo] { BeforeDeleteBill(billNo); };
    s.ReverseLine = [this](DataSet& line) { ReverseLine(line); };
    // Neither delete checks the stock: a receipt's takes its goods out, an
    // issue's puts its lines back, whatever stock that leaves.
    s.DeleteChecksStock = false;
    return s;
}

void TradePosting::SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const bool receipt = kind_ == TradeKind::Receipt;
    const TradeNames& n = names();
    const PostingSettings rt = stock_.settings();
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    currentBillNo_ = billNo;
    isNew_ = isNew;
    lineIndex_ = 0;
    paymentNo_.clear();
    priceGoods_.clear();
    linePrices_.clear();

    const double pay = RoundDigits(rt.SumDeci, Header.PayAmount());
    const QString account = Header.AccountNo.trimmed();
    const QString dateText = DateText(Header.Dates);
    // Money out of the account for a payment, into it for a receipt of money.
    const BalanceChange payType = receipt ? BalanceChange::Subtract : BalanceChange::Add;
    const BalanceChange payBackType = receipt ? BalanceChange::Add : BalanceChange::Subtract;

    QString fundNo;
    if (!isNew) {
        const TpStoredMaster stored = tpReadMaster(conn_, n, billNo);
        if (stored.red) throw BillRefused(RedModifyText());
        if (!stored.fundBillNo.isEmpty()) {
            const VoucherTables voucher{n.moneyTable, n.moneyDetail, n.partnerColumn};
            if (pay != 0)
                UpdateSettlementVoucher(conn_, voucher, stored.fundBillNo,
                                        {dateText, Header.PartnerId, pay, rt.UseName,
                                         Header.ClerkId, account, QVariant()});
            else
                DeleteSettlementVoucher(conn_, voucher, stored.fundBillNo);
            if (!stored.accountNo.isEmpty() && stored.paySum != 0)
                stock_.AdjustAccountBalance(payBackType, stored.accountNo, stored.paySum);
            fundNo = stored.fundBillNo;
        }
    }
    if (fundNo.isEmpty() && pay != 0) {
        fundNo = AllocateBillNo(conn_, n.moneyTable, QStringLiteral("FundBillNo"), rt.SysDate);
        conn_.execute(
            QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PayType, PaySum, AccountNo, "
                           "Clerk, Operator, Remarks) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(n.moneyTable, n.partnerColumn),
            {fundNo, dateText, Header.PartnerId,
             receipt ? QStringLiteral("应付款") : QStringLiteral("应收款"), pay, account,
             Header.ClerkId, rt.UseName,
             (receipt ? QStringLiteral("进货单") : QStringLiteral("销售单")) + billNo});
        if (receipt)
            conn_.execute(
                QStringLiteral("INSERT INTO DetailPay (FundBillNo, BillNo, ThisPay, Settle, "
                               "ItemIndex) VALUES (?, ?, ?, 0, 1)"),
                {fundNo, billNo, pay});
        else
            conn_.execute(
                QStringLiteral("INSERT INTO DetailGet (FundBillNo, BillNo, ThisPay, Settle) "
                               "VALUES (?, ?, ?, 0)"),
                {fundNo, billNo, pay});
    }

    // The master row.
    auto set = [&](const char* column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(QString::fromLatin1(column))) f->setValue(value);
    };
    set(receipt ? "Supplier" : "Client", Header.PartnerId);
    set("Dates", dateText);
    set("OriginalNo", Header.OriginalNo);
    set("Operator", rt.UseName);
    set("Operationer", Header.ClerkId);
    set("FormType", Header.FormType);
    set("AZhe", Header.AZhe);
    set("DecSum", Header.DecSum);
    set("TotalSum", Header.TotalSum);
    set("Department", Header.Department);
    set("PaySum", pay);
    set("AccountNo", pay != 0 ? account : QString());
    set("FundBillNo", pay != 0 ? fundNo : QString());
    if (!receipt) {
        set("LimitDay", Header.LimitDay);
        set("DeliAddr", Header.DeliAddr);
    }
    if (pay != 0 && !account.isEmpty()) stock_.AdjustAccountBalance(payType, account, pay);

    // A modification takes its stored lines out of the books first.
    if (!isNew) store.ForEachStoredLine(billNo, [this](DataSet& l) { ReverseLine(l); });

    if (!fundNo.isEmpty()) {
        stock_.DeleteFundJournal(fundNo);
        if (pay != 0 && !account.isEmpty()) {
            const QString brief =
                receipt ? QStringLiteral("【") + account + QStringLiteral("】进货付款给【") +
                              Header.PartnerName + QStringLiteral("】:") + Header.ClerkName
                        : QStringLiteral("【") + account + QStringLiteral("】从") +
                              Header.PartnerName + QStringLiteral("收款 :") + Header.ClerkName;
            stock_.WriteFundJournal(
                {.fundBillNo = fundNo,
                 .dates = Header.Dates,
                 .brief = brief,
                 .accountNo = account,
                 .originalNo = Header.OriginalNo,
                 .name = Header.PartnerName,
                 .getSum = receipt ? 0.0 : pay,
                 .paySum = receipt ? pay : 0.0,
                 .opType = receipt ? QStringLiteral("进货付款") : QStringLiteral("销售收款"),
                 .client = Header.PartnerId,
                 .clientName = Header.PartnerName});
        }
    }
    if (pay != 0) paymentNo_ = fundNo;
}

void TradePosting::PostLine(DataSet& line) {
    const bool receipt = kind_ == TradeKind::Receipt;
    const PostingSettings rt = stock_.settings();
    const int item = ++lineIndex_;
    SetLineValue(line, "ItemIndex", item);

    const QString billNo = currentBillNo_;
    const QString goods = LineText(line, "GoodsId");
    const QString storage = LineText(line, "StorageNo");
    const double qty = LineNumber(line, "Quantity");
    const double price = LineNumber(line, "Price");
    const double sums = LineNumber(line, "Sums");
    const QString orderNo = LineText(line, "OrderNo");
    const auto [goodsName, storageName] = LineGoodsAndStorageNames(conn_, line);

    // The partner's price of the goods and its last price, written once the
    // lines are posted.
    if (!linePrices_.contains(goods)) priceGoods_ << goods;
    linePrices_.insert(goods, LinePrice{price, LineNumber(line, "Rebate")});

    // Order follow-up first: what this line takes from the order is no longer
    // on order (only a stock row that exists before the line counts it).
    if (!orderNo.isEmpty()) followOrder(orderNo, goods, storage, qty, true);

    double costSum = 0;
    double costPrice = 0;
    if (receipt) {
        // The input tax of a VAT invoice is not part of the cost.
        const bool vat = Header.FormType == QStringLiteral("增值税发票");
        costSum = vat ? RoundDigits(rt.SumDeci, sums - LineNumber(line, "TaxSums")) : sums;
        // The unit cost is the cost amount over the quantity, so that the
        // line's cost price and cost amount agree whatever its discount
        // factor (above 1 too), tax or sign; the line's price itself where
        // the amount is price x quantity.
        const bool atPrice =
            !vat && LineNumber(line, "TaxRate") == 0 &&
            RoundDigits(rt.SumDeci, price * qty) == RoundDigits(rt.SumDeci, costSum);
        costPrice = atPrice || qty == 0 ? price : RoundDigits(rt.PriceDeci, costSum / qty);
        // The warehouse's last purchase price goes with the movement; a new
        // row, or a stock brought to 0, takes the movement's unit cost (its
        // cost amount over its quantity), so that the row's cost price and
        // cost amount agree also for a line at a discount.
        stock_.PostAtAmount(StockMove::In, goods, storage, qty, costSum,
                            TVQExportStock::AtZeroStock::TakeUnitPrice, price);
        stock_.WriteStockJournal(
            {.move = StockMove::In,
             .opType = QStringLiteral("进货入仓"),
             .dates = Header.Dates,
             .billNo = billNo,
             .goodsId = goods,
             .storageNo = storage,
             .quantity = qty,
             .price = qty != 0 ? RoundDigits(rt.PriceDeci, costSum / qty) : 0.0,
             .costSum = costSum,
             .brief = QStringLiteral("从【") + Header.PartnerName + QStringLiteral("】进货【") +
                      goodsName + QStringLiteral("】仓库:") + storageName + QStringLiteral(":") +
                      Header.ClerkName,
             .itemIndex = item,
             .sum = sums,
             .client = Header.PartnerId,
             .clientName = Header.PartnerName});
    } else {
        if (costsAtStart_.size() < item) costsAtStart_.append(LineNumber(line, "CostPrice"));
        const double lineCost = costsAtStart_.at(item - 1);
        if (!isNew_ && lineCost != 0) {
            // A modified issue: the line leaves the stock at its own former cost.
            costPrice = lineCost;
            costSum = RoundDigits(rt.SumDeci, qty * lineCost);
            stock_.PostAtAmount(StockMove::Out, goods, storage, qty, costSum);
        } else {
            costSum = stock_.PostAtCost(StockMove::Out, goods, storage, qty, 0, &costPrice);
        }
        stock_.WriteStockJournal(
            {.move = StockMove::Out,
             .opType = QStringLiteral("销售出仓"),
             .dates = Header.Dates,
             .billNo = billNo,
             .goodsId = goods,
             .storageNo = storage,
             .quantity = qty,
             .price = qty != 0 ? RoundDigits(rt.PriceDeci, costSum / qty) : 0.0,
             .costSum = costSum,
             .brief = QStringLiteral("销货【") + goodsName + QStringLiteral("】给【") +
                      Header.PartnerName + QStringLiteral("】仓库:") + storageName +
                      QStringLiteral(":") + Header.ClerkName,
             .itemIndex = item,
             .sum = sums,
             .client = Header.PartnerId,
             .clientName = Header.PartnerName});
    }
    SetLineValue(line, "CostPrice", costPrice);
    SetLineValue(line, "CostSum", costSum);
}

void TradePosting::writeLinePrices() {
    const TradeNames& n = names();
    const QStringList columns{QStringLiteral("GoodsId"), n.partnerColumn, QStringLiteral("Price"),
                              QStringLiteral("Rebate")};
    const QStringList keys{n.partnerColumn, QStringLiteral("GoodsId")};
    // A price the document changes moves the price row's stamp, so that the
    // partner price window holding the row as it was is refused.
    const QString priceStampRaise = db::RaisingRowStamp(conn_, n.priceTable, QString());
    // The goods' last price is the partner's price just written. A goods row
    // that already holds it is left alone: its stamp moves only when the row
    // changes, so a goods window holding the row as stored still saves.
    const QString lastColumn = kind_ == TradeKind::Receipt ? QStringLiteral("LastInPrice")
                                                           : QStringLiteral("LastSalePrice");
    const QString partnerPrice =
        QStringLiteral("(SELECT p.Price FROM %1 p WHERE p.GoodsId = Goods.Id AND p.%2 = ?)")
            .arg(n.priceTable, n.partnerColumn);
    const QString lastPrice =
        QStringLiteral("UPDATE Goods SET %1 WHERE Id IN (%2) AND (%3 IS NULL OR %3 <> %4)")
            .arg(db::RaisingRowStamp(conn_, QStringLiteral("Goods"),
                                     QStringLiteral("%1 = %2").arg(lastColumn, partnerPrice)),
                 QStringLiteral("%1"), lastColumn, partnerPrice);
    // A hundred goods a statement: a statement per count of goods, kept.
    constexpr qsizetype kGoodsPerWrite = 100;
    for (qsizetype from = 0; from < priceGoods_.size(); from += kGoodsPerWrite) {
        const qsizetype count = std::min(kGoodsPerWrite, priceGoods_.size() - from);
        QVariantList prices;
        QVariantList goods{Header.PartnerId};
        QStringList marks;
        for (qsizetype i = from; i < from + count; ++i) {
            const QString& g = priceGoods_[i];
            const LinePrice p = linePrices_.value(g);
            prices << g << Header.PartnerId << p.price << p.rebate;
            goods << g;
            marks << QStringLiteral("?");
        }
        conn_.execute(
            conn_.dialect().upsert(n.priceTable, columns, keys, int(count), priceStampRaise),
            prices);
        goods << Header.PartnerId;
        conn_.execute(lastPrice.arg(marks.join(QStringLiteral(", "))), goods);
    }
    priceGoods_.clear();
    linePrices_.clear();
}

// ---------------------------------------------------------------- delete and reversal

void TradePosting::BeforeDeleteBill(const QString& billNo) {
    const TradeNames& n = names();
    const TpStoredMaster stored = tpReadMaster(conn_, n, billNo);
    if (stored.red) throw BillRefused(RedDeleteText());
    if (tpHasSettlement(conn_, n, billNo)) throw BillRefused(tpPaidDelete(kind_));
}

void TradePosting::followOrder(const QString& orderNo, const QString& goods, const QString& storage,
                               double taken, bool posting) {
    const TradeNames& n = names();
    // The quantity on order of the line's warehouse (an existing stock row).
    stock_.TakeFromOnOrder(n.orderQtyColumn, goods, storage, taken);
    // The first line of the goods on the order counts what was delivered.
    const QVariant orderLine = conn_.scalar(
        QStringLiteral("SELECT Id FROM %1 WHERE BillNo = ? AND GoodsId = ? ORDER BY ItemIndex, Id")
                .arg(n.orderDetail) +
            conn_.dialect().limit(1),
        {orderNo, goods});
    if (!orderLine.isValid() || orderLine.isNull()) return;
    conn_.execute(
        QStringLiteral("UPDATE %1 SET BeQuantity = COALESCE(BeQuantity, 0) + ? WHERE Id = ?")
            .arg(n.orderDetail),
        {taken, orderLine});
    // The goods' quantity on sales orders is lowered by a posted issue line
    // and not given back when the line is taken back.
    if (kind_ != TradeKind::Receipt && posting)
        conn_.execute(
            QStringLiteral("UPDATE Goods SET OrdOutQty = COALESCE(OrdOutQty, 0) - ? WHERE Id = ?"),
            {taken, goods});
}

void TradePosting::ReverseLine(DataSet& line) {
    const bool receipt = kind_ == TradeKind::Receipt;
    const QString billNo = LineText(line, "BillNo");
    const QString goods = LineText(line, "GoodsId");
    const QString storage = LineText(line, "StorageNo");
    const double qty = LineNumber(line, "Quantity");
    const double costSum = LineNumber(line, "CostSum");
    const QString orderNo = LineText(line, "OrderNo");

    // The quantity comes back on order as the posting took it, so that a
    // modified document does not count it twice.
    if (!orderNo.isEmpty()) followOrder(orderNo, goods, storage, -qty, false);
    // A receipt line that empties the stock leaves the mean of the stock's
    // cost price and the line's price.
    stock_.PostAtAmount(receipt ? StockMove::Out : StockMove::In, goods, storage, qty, costSum,
                        TVQExportStock::AtZeroStock::KeepResidual, std::nullopt,
                        receipt ? std::optional<double>(LineNumber(line, "Price")) : std::nullopt);
    stock_.DeleteStockJournal(billNo, goods, storage, int(LineNumber(line, "ItemIndex")));
}

// ---------------------------------------------------------------- button checks

TradeRefusal CanModifyTrade(Connection& conn, TradeKind kind, const QString& billNo) {
    if (tpReadMaster(conn, TradeNames::Of(kind), billNo).red)
        return {RefusalKind::Plain, RedModifyText()};
    return {};
}

TradeRefusal CanCopyTrade(Connection& conn, TradeKind kind, const QString& billNo) {
    if (tpReadMaster(conn, TradeNames::Of(kind), billNo).isRed)
        return {RefusalKind::Plain, RedCopyText()};
    return {};
}

TradeRefusal CanDeleteTrade(Connection& conn, TradeKind kind, const QString& billNo) {
    const TradeNames& n = TradeNames::Of(kind);
    if (tpReadMaster(conn, n, billNo).red) return {RefusalKind::Plain, RedDeleteText()};
    if (tpHasSettlement(conn, n, billNo)) return {RefusalKind::Info, tpPaidDelete(kind)};
    return {};
}

// ---------------------------------------------------------------- look-ups

TradeLineDefaults LineDefaults(Connection& conn, TradeKind kind, const QString& goodsId,
                               const QString& partnerId, int priceDeci, const QString& selPrice,
                               bool customerRebate) {
    const TradeNames& n = TradeNames::Of(kind);
    const int deci = priceDeci;
    const bool withRebate = kind == TradeKind::Receipt || customerRebate;
    TradeLineDefaults d;
    auto goodsPrice = [&](const QString& column) -> std::optional<double> {
        QSqlQuery q =
            conn.select(QStringLiteral("SELECT %1 FROM Goods WHERE Id = ?").arg(column), {goodsId});
        if (!q.next()) return std::nullopt;
        return RoundDigits(deci, q.value(0).toDouble());
    };
    const bool partnerPrice =
        kind == TradeKind::Receipt || selPrice == QStringLiteral("上次销售价");
    if (partnerPrice) {
        QSqlQuery q =
            conn.select(QStringLiteral("SELECT Price, Rebate FROM %1 WHERE GoodsId = ? AND %2 = ?")
                            .arg(n.priceTable, n.partnerColumn),
                        {goodsId, partnerId});
        if (q.next()) {
            d.price = RoundDigits(deci, q.value(0).toDouble());
            if (withRebate) d.rebate = q.value(1).toDouble();
        } else {
            d.price = goodsPrice(kind == TradeKind::Receipt ? QStringLiteral("InPrice")
                                                            : QStringLiteral("SalePrice1"));
            if (withRebate) d.rebate = 0.0;
        }
        return d;
    }
    static const QHash<QString, QString> byName = {
        {QStringLiteral("零售参考价"), QStringLiteral("SinglePrice")},
        {QStringLiteral("批发参考价"), QStringLiteral("BatchPrice")},
        {QStringLiteral("销售参考价1"), QStringLiteral("SalePrice1")},
        {QStringLiteral("销售参考价2"), QStringLiteral("SalePrice2")},
        {QStringLiteral("销售参考价3"), QStringLiteral("SalePrice3")},
        {QStringLiteral("销售参考价4"), QStringLiteral("SalePrice4")},
        {QStringLiteral("销售参考价5"), QStringLiteral("SalePrice5")},
    };
    const auto it = byName.constFind(selPrice);
    if (it != byName.constEnd()) d.price = goodsPrice(it.value());
    return d;
}

double PartnerOwed(Connection& conn, TradeKind kind, const QString& code, const QString& text) {
    // The partner's month figures, not his documents: as quick in a month of
    // ten thousand documents as in one of ten. The partner named by his code
    // or by the text typed in his field, each counted once.
    const bool receivable = kind != TradeKind::Receipt;
    const QStringList partners = text == code ? QStringList{code} : QStringList{code, text};
    return conn
        .scalar(schema::PartnerBalanceSql(receivable, int(partners.size())),
                schema::PartnerBalanceArgs(receivable, partners))
        .toDouble();
}

QString SalesPriceWarning(TVQExportStock& stock, const QString& goodsId, const QString& storageNo,
                          double price) {
    Connection& conn = *stock.connection();
    const TVQExportStock::Stock row = stock.ReadStock(goodsId, storageNo);
    if (!row.found) return {};
    if (price < row.costPrice) return QStringLiteral("注意:销售价低于成本价!");
    QSqlQuery q = conn.select(QStringLiteral("SELECT LastInPrice, InPrice FROM Goods WHERE Id = ?"),
                              {goodsId});
    if (!q.next()) return {};
    const double lastIn = q.value(0).toDouble();
    const double inPrice = q.value(1).toDouble();
    if (!(lastIn > 0)) return {};
    if (price < lastIn) return QStringLiteral("注意:销售价低于上次进货价!");
    if (inPrice > 0 && price < inPrice) return QStringLiteral("注意:销售价低于进货参考价!");
    return {};
}

}  // namespace erp
