/*
 * Checks, saves and deletes orders and quotations for both the purchase and the sales side, with
 * OrderNames choosing tables, columns and behaviour for each kind. A save starts with Validate,
 * which sets the total; saveMaster then undoes the effects of the stored lines and settles the
 * prepayment, and postLine applies the new lines through follow. A quotation stops after the
 * master fields and has no effect on stock or money. The free functions at the end answer the
 * button checks, propose line prices and read what a conversion into another document needs.
 */
#include "trade/core/OrderPosting.h"

#include <QSqlQuery>
#include <QVariant>

#include "frame/core/BillNumber.h"
#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/ValueChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "trade/core/PostingParts.h"

namespace erp {

using db::Connection;
using db::DataSet;

// The initialisers are positional, so a new member of OrderNames has to be added to all four sets
// at the same place. The last two flags tell purchase from sales and order from quotation.
const OrderNames& OrderNames::Of(OrderKind kind) {
    static const OrderNames purchaseOrder{QStringLiteral("FrmOrderIn"),
                                          QStringLiteral("GoodsInOrder"),
                                          QStringLiteral("DetailInOrder"),
                                          QStringLiteral("Supplier"),
                                          QStringLiteral("GoodsPay"),
                                          QStringLiteral("OrdInQty"),
                                          QStringLiteral("DetailInbj"),
                                          QStringLiteral("预付款"),
                                          QStringLiteral("SBalance"),
                                          QStringLiteral("QueryInOrder"),
                                          true,
                                          true};
    static const OrderNames salesOrder{QStringLiteral("FrmOrderOut"),
                                       QStringLiteral("GoodsOutOrder"),
                                       QStringLiteral("DetailOutOrder"),
                                       QStringLiteral("Client"),
                                       QStringLiteral("GoodsGet"),
                                       QStringLiteral("OrdOutQty"),
                                       QStringLiteral("DetailOutbj"),
                                       QStringLiteral("预收款"),
                                       QStringLiteral("Balance"),
                                       QStringLiteral("QueryOutOrder"),
                                       false,
                                       true};
    // The five empty names belong to the prepayment, the on-order quantity and the quotation
    // follow-up. Code that puts them into SQL must stay behind a test of the order flag, as
    // follow, saveMaster and beforeDelete do it.
    static const OrderNames purchaseQuote{QStringLiteral("frmBillInbj"),
                                          QStringLiteral("GoodsInbj"),
                                          QStringLiteral("DetailInbj"),
                                          QStringLiteral("Supplier"),
                                          QString(),
                                          QString(),
                                          QString(),
                                          QString(),
                                          QString(),
                                          QStringLiteral("QueryInBj"),
                                          true,
                                          false};
    static const OrderNames salesQuote{QStringLiteral("frmBillOutBj"),
                                       QStringLiteral("GoodsOutbj"),
                                       QStringLiteral("DetailOutbj"),
                                       QStringLiteral("Client"),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QString(),
                                       QStringLiteral("QueryOutbj"),
                                       false,
                                       false};
    switch (kind) {
        case OrderKind::PurchaseOrder:
            return purchaseOrder;
        case OrderKind::SalesOrder:
            return salesOrder;
        case OrderKind::PurchaseQuote:
            return purchaseQuote;
        // The last kind leaves the switch and is returned below, so that the function has a return
        // value on every path.
        case OrderKind::SalesQuote:
            break;
    }
    return salesQuote;
}

namespace {

// The part of a stored master row that a change or a delete has to undo or test. The defaults
// describe a bill without money that is not red, which is also what a new bill or an unknown
// number gives.
struct OpStored {
    bool found = false;
    bool red = false;
    QString fundBillNo, accountNo, partner;
    double paySum = 0;
    QDate dates;
};

OpStored opReadMaster(Connection& conn, const OrderNames& n, const QString& billNo) {
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT FundBillNo, AccountNo, PaySum, %1, isRed, ChongNo, "
                                   "Dates FROM %2 WHERE BillNo = ?")
                        .arg(n.partnerColumn, n.masterTable),
                    {billNo});
    OpStored m;
    if (q.next()) {
        m.found = true;
        m.fundBillNo = q.value(0).toString().trimmed();
        m.accountNo = q.value(1).toString().trimmed();
        m.paySum = q.value(2).toDouble();
        m.partner = q.value(3).toString().trimmed();
        // Either mark is enough: the isRed flag, or a ChongNo that is not blank. Such a bill can
        // be neither changed nor deleted as an order.
        m.red = q.value(4).toInt() != 0 || !q.value(5).toString().trimmed().isEmpty();
        m.dates = DateFromText(q.value(6).toString());
    }
    return m;
}

QString opRedModify() {
    return QStringLiteral("此单是红冲单,不能修改!");
}
QString opRedDelete() {
    return QStringLiteral("此单是红冲单,不能删除!");
}
QString opPaidDelete(const OrderNames& n) {
    return n.purchase ? QStringLiteral("单据已经预付款,请先到收款单删除!")
                      : QStringLiteral("单据已经预收款,请先到收款单删除!");
}

}  // namespace

OrderPosting::OrderPosting(Connection& conn, TVQExportStock& stock, OrderKind kind,
                           std::function<QDate()> today)
    : conn_(conn), stock_(stock), kind_(kind), today_(std::move(today)) {
    // The date source can be passed in; an empty function falls back to the computer's date. It is
    // used for numbering a customer's deposit in saveMaster.
    if (!today_) today_ = [] { return QDate::currentDate(); };
}

// ---------------------------------------------------------------- validation

DocRefusal OrderPosting::Validate(DataSet& lines, const DocAsk& ask) {
    const OrderNames& n = names();
    const PostingSettings rt = stock_.settings();
    // A quotation carries no prepayment, so the amount is checked for the two order kinds alone.
    if (n.order)
        if (DocRefusal r = CheckHeaderPay(
                conn_, n.masterTable, Header.Pay,
                n.purchase ? QStringLiteral("预付订金") : QStringLiteral("预收订金")))
            return r;
    // An order or a quotation moves no stock and may be dated in a closed
    // month; an order's prepayment is money and may not.
    const bool monthGuarded = n.order && RoundDigits(4, Header.Pay) != 0;
    // The amount is rounded to four decimals before the test, as saveMaster rounds it before
    // writing. A prepayment of 0.00004 becomes 0 in both places: no money is written, and the
    // month is not guarded.
    if (DocRefusal r = CheckDocumentDate(conn_, rt, Header.Dates, ask, monthGuarded)) return r;
    if (DocRefusal r = CheckHeaderPartner(n.purchase, Header.PartnerId, Header.PartnerName,
                                          n.purchase ? QStringLiteral("请输入供应商,否则不能保存!")
                                                     : QStringLiteral("请输入客户,否则不能保存!")))
        return r;
    if (!lines.active() || lines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};
    // Asked for only when the setting IsSelAcct is on. With the setting off, a prepayment may have
    // no account; saveMaster then writes the money row and the partner's balance but neither an
    // account balance nor a journal entry.
    if (n.order && rt.IsSelAcct && Header.Pay != 0 && Header.AccountNo.trimmed().isEmpty())
        return {RefusalKind::Info,
                n.purchase ? QStringLiteral("请先选择付款帐号,否则不能保存!")
                           : QStringLiteral("请先选择收款帐号,否则不能保存!"),
                QStringLiteral("AccountNo")};
    double total = 0;
    DocRefusal refusal;
    lines.checkBrowseMode();
    lines.disableControls();
    for (lines.first(); !lines.eof(); lines.next()) {
        const QString goods = LineText(lines, "GoodsId");
        if (LineNumber(lines, "Quantity") == 0) {
            refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("数量为零,不能存盘!")};
            break;
        }
        // An order raises the on-order quantity per goods and storage, so a line without a storage
        // has no place to count. Quotations may leave it blank.
        if (n.order && LineText(lines, "StorageNo").isEmpty()) {
            refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("仓库编码为空,不能存盘!")};
            break;
        }
        total += LineNumber(lines, "Sums");
    }
    // The loop ends with break instead of returning, so that the first line is current again and
    // the controls are back on before a refusal goes out.
    lines.first();
    lines.enableControls();
    if (refusal) return refusal;
    // saveMaster writes this figure as it stands, without rounding again, so Validate has to run
    // before the save.
    Header.TotalSum = RoundDigits(rt.SumDeci, total);
    return {};
}

// ---------------------------------------------------------------- save and delete

BillSteps OrderPosting::Steps(BillStore& store, bool isNew, const QString& billNo) {
    BillSteps s;
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { saveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { postLine(line); };
    // The bill number is copied into the step, while the store and this object are held by
    // reference and must outlive the steps.
    s.BeforeDeleteBill = [this, &store, billNo] { beforeDelete(billNo, store); };
    // Deliberately empty: saveMaster and beforeDelete already walk the stored lines with follow
    // and sign -1. Doing it here too would take the same quantities off twice.
    s.ReverseLine = [](DataSet&) {};
    return s;
}

// Applies one line's effects with sign +1 or takes them back with -1: first the on-order quantity
// of the stock row, then the taken quantity of the quotation line it came from. Both directions
// must read the same fields, or a change would leave a remainder behind.
void OrderPosting::follow(DataSet& line, int sign) {
    const OrderNames& n = names();
    if (!n.order) return;
    const QString goods = LineText(line, "GoodsId");
    const QString storage = LineText(line, "StorageNo");
    const double quantity = LineNumber(line, "Quantity");
    // The whole quantity of the line is on order (only a stock row that
    // exists keeps it: an order makes none); the receipts and issues that take
    // from the order take their quantities off again.
    if (!goods.isEmpty() && !storage.isEmpty() && quantity != 0)
        stock_.TakeFromOnOrder(n.qtyColumn, goods, storage, -sign * quantity);
    // The line's own link to a quotation decides, so one order can draw on several quotations and
    // mix in lines without any.
    const QString quote = LineText(line, "BjNo");
    if (quote.isEmpty() || goods.isEmpty()) return;
    // If the quotation lists the goods twice, the whole quantity goes to the first line by
    // ItemIndex and Id. The same order on the way back finds the same row. A quotation line that
    // no longer exists is skipped without an error.
    const QVariant quoteLine = conn_.scalar(
        QStringLiteral("SELECT Id FROM %1 WHERE BillNo = ? AND GoodsId = ? ORDER BY ItemIndex, Id")
                .arg(n.quoteDetail) +
            conn_.dialect().limit(1),
        {quote, goods});
    if (!quoteLine.isValid() || quoteLine.isNull()) return;
    // A quotation line of 10 with nothing taken yet goes from null to 4 when an order takes 4, and
    // OpenLines then offers the remaining 6. Taking the order line back returns it to 0.
    conn_.execute(
        QStringLiteral("UPDATE %1 SET BeQuantity = COALESCE(BeQuantity, 0) + ? WHERE Id = ?")
            .arg(n.quoteDetail),
        {sign * quantity, quoteLine});
}

void OrderPosting::saveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const OrderNames& n = names();
    const PostingSettings rt = stock_.settings();
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    // postLine counts on from here, so the master has to be saved before the first line is posted.
    // The payment number is cleared as well, so a save without a prepayment cannot show the number
    // of an earlier one.
    lineIndex_ = 0;
    paymentNo_.clear();
    // Fields that the table lacks are skipped, which lets the same assignments serve the master
    // tables of all four kinds.
    auto set = [&](const QString& column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(column)) f->setValue(value);
    };
    set(n.partnerColumn, Header.PartnerId);
    set(QStringLiteral("Dates"), DateText(Header.Dates));
    set(QStringLiteral("OriginalNo"), Header.OriginalNo);
    set(QStringLiteral("Operator"), rt.UseName);
    set(QStringLiteral("Operationer"), Header.ClerkId);
    set(QStringLiteral("Department"), Header.Department);
    set(QStringLiteral("TotalSum"), Header.TotalSum);

    OpStored stored;
    // For a new bill the defaults of stored stay in place, and with them the whole block that
    // undoes an old prepayment is skipped. For a change, the red test comes before the first write
    // to the stock or the quotation.
    if (!isNew) {
        stored = opReadMaster(conn_, n, billNo);
        if (stored.red) throw BillRefused(opRedModify());
        // The stored lines' open rests and quotation counts come back first.
        store.ForEachStoredLine(billNo, [this](DataSet& l) { follow(l, -1); });
    }
    // Everything below concerns the delivery and the prepayment, which quotations do not have;
    // their table names for it are empty.
    if (!n.order) return;

    set(QStringLiteral("GivePlace"), Header.GivePlace);
    set(QStringLiteral("GiveDate"),
        Header.GiveDate.isValid() ? QVariant(DateText(Header.GiveDate)) : QVariant());

    // The prepayment is money of four decimals, as typed.
    const double pay = RoundDigits(4, Header.Pay);
    // Money is never written into a closed month: neither a prepayment of
    // the order's date nor a change to one stored in a closed month.
    if (!stored.fundBillNo.isEmpty())
        GuardMonth(conn_, MonthWrite::Modify, stored.dates, stored.dates);
    if (pay != 0) GuardMonth(conn_, MonthWrite::New, QDate(), Header.Dates);
    // Blank means that no account is involved; the tests below rely on the trimmed text.
    const QString account = Header.AccountNo.trimmed();
    const QString dateText = DateText(Header.Dates);
    const QString remarks = QStringLiteral("订单") + billNo;
    // The prepayment leaves the account, the deposit enters it.
    const BalanceChange payType = n.purchase ? BalanceChange::Subtract : BalanceChange::Add;
    // The exact opposite of payType, so that returning the stored amount cancels what the earlier
    // save did to the account.
    const BalanceChange backType = n.purchase ? BalanceChange::Add : BalanceChange::Subtract;
    // Suppliers and customers share the Client table and differ in the balance column. The amount
    // is signed: both sides add a new prepayment and subtract the old one.
    auto moveBalance = [&](const QString& partner, double amount) {
        if (partner.isEmpty() || amount == 0) return;
        AddToStoredFigure(conn_, QStringLiteral("Client"), n.balanceColumn, QStringLiteral("Id"),
                          partner, amount, PartnerBalanceCaption(partner));
    };

    // Stays empty unless the stored money row is kept, and that tells the insert below whether a
    // new number is needed.
    QString fundNo;
    if (!stored.fundBillNo.isEmpty()) {
        if (pay != 0) {
            // A purchase row simply takes the new amount. A sales row changes by the difference,
            // which keeps any part of PaySum that did not come from this order: a row of 150 with
            // 100 stored in the order becomes 130 when the deposit changes to 80.
            if (n.purchase)
                conn_.execute(
                    QStringLiteral("UPDATE GoodsPay SET %1 WHERE FundBillNo = ?")
                        .arg(db::RaisingRowStamp(
                            conn_, QStringLiteral("GoodsPay"),
                            QStringLiteral("Dates = ?, Supplier = ?, PaySum = ?, Operator = ?, "
                                           "AccountNo = ?, Clerk = ?, Remarks = ?"))),
                    {dateText, Header.PartnerId, pay, rt.UseName, account, Header.ClerkId, remarks,
                     stored.fundBillNo});
            else
                conn_.execute(
                    QStringLiteral("UPDATE GoodsGet SET %1 WHERE FundBillNo = ?")
                        .arg(db::RaisingRowStamp(
                            conn_, QStringLiteral("GoodsGet"),
                            QStringLiteral("Dates = ?, Client = ?, "
                                           "PaySum = COALESCE(PaySum, 0) - ? + ?, Operator = ?, "
                                           "AccountNo = ?, Clerk = ?, Remarks = ?"))),
                    {dateText, Header.PartnerId, stored.paySum, pay, rt.UseName, account,
                     Header.ClerkId, remarks, stored.fundBillNo});
            // The row keeps its number, so the order, the money row and the rewritten journal
            // entry go on sharing it.
            fundNo = stored.fundBillNo;
        } else {
            // A prepayment set to zero removes its money row. The old balances and the journal
            // entry are still undone below, and the order's payment columns are emptied.
            conn_.execute(QStringLiteral("DELETE FROM %1 WHERE FundBillNo = ?").arg(n.moneyTable),
                          {stored.fundBillNo});
        }
        // The old amount goes back to the old account and the old partner.
        if (!stored.accountNo.isEmpty() && stored.paySum != 0)
            stock_.AdjustAccountBalance(backType, stored.accountNo, stored.paySum);
        // The old figures are undone in full and the new ones applied separately further down,
        // which also covers a change of partner. From 100 for A to 80 for B, A loses 100 here and
        // B gains 80 later.
        moveBalance(stored.partner, -stored.paySum);
        // The journal is not updated in place: the entry goes here and is written again under the
        // same number if a prepayment with an account remains.
        stock_.DeleteFundJournal(stored.fundBillNo);
    }
    // Reached with an empty number when the order had no money row before, whether it is new or is
    // getting its first prepayment through a change.
    if (fundNo.isEmpty() && pay != 0) {
        // The deposit is numbered on the computer's date, the prepayment on
        // the business date.
        fundNo = AllocateBillNo(conn_, n.moneyTable, QStringLiteral("FundBillNo"),
                                n.purchase ? rt.SysDate : today_());
        conn_.execute(
            QStringLiteral("INSERT INTO %1 (FundBillNo, Dates, %2, PayType, PaySum, AccountNo, "
                           "Clerk, Operator, Remarks) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)")
                .arg(n.moneyTable, n.partnerColumn),
            {fundNo, dateText, Header.PartnerId, n.payType, pay, account, Header.ClerkId,
             rt.UseName, remarks});
    }
    set(QStringLiteral("PaySum"), pay);
    set(QStringLiteral("AccountNo"), pay != 0 ? account : QString());
    set(QStringLiteral("FundBillNo"), pay != 0 ? fundNo : QString());
    // By now the payment columns of the order are cleared and an old prepayment is undone, so
    // nothing is left to book.
    if (pay == 0) return;
    if (!account.isEmpty()) stock_.AdjustAccountBalance(payType, account, pay);
    // The partner's balance moves even without an account, unlike the account balance and the
    // journal.
    moveBalance(Header.PartnerId, pay);
    if (!account.isEmpty()) {
        const QString brief =
            n.purchase ? QStringLiteral("【") + account + QStringLiteral("】订货付款给【") +
                             Header.PartnerName + QStringLiteral("】:") + Header.ClerkName
                       : QStringLiteral("【") + account + QStringLiteral("】从【") +
                             Header.PartnerName + QStringLiteral("】收订货款:") + Header.ClerkName;
        // One of the two sums is always 0: a purchase prepayment of 500 is written as paySum 500
        // and getSum 0, a customer's deposit of 500 the other way round.
        stock_.WriteFundJournal(
            {.fundBillNo = fundNo,
             .dates = Header.Dates,
             .brief = brief,
             .accountNo = account,
             .originalNo = Header.OriginalNo,
             .name = Header.PartnerName,
             .getSum = n.purchase ? 0.0 : pay,
             .paySum = n.purchase ? pay : 0.0,
             .opType = n.purchase ? QStringLiteral("进货订货") : QStringLiteral("销售订货"),
             .client = Header.PartnerId,
             .clientName = Header.PartnerName});
    }
    // Set as the last step, so the number is there only after the whole prepayment has been
    // booked.
    paymentNo_ = fundNo;
}

// Lines are numbered from 1 in the order in which they are posted, whatever index they had before.
// The lookups by ItemIndex rest on this numbering.
void OrderPosting::postLine(DataSet& line) {
    if (db::Field* f = line.findField(QStringLiteral("ItemIndex"))) f->setValue(++lineIndex_);
    follow(line, +1);
}

// Throws instead of returning a refusal, and does so before the first write. An order with a
// prepayment is refused outright, so a delete has no money, balance or journal to undo and just
// takes the lines' quantities back.
void OrderPosting::beforeDelete(const QString& billNo, BillStore& store) {
    const OrderNames& n = names();
    if (!n.order) return;
    const OpStored stored = opReadMaster(conn_, n, billNo);
    if (stored.red) throw BillRefused(opRedDelete());
    if (!stored.fundBillNo.isEmpty() || stored.paySum != 0) throw BillRefused(opPaidDelete(n));
    TakeOffOnOrder(billNo, store);
}

void OrderPosting::TakeOffOnOrder(const QString& billNo, BillStore& store) {
    // follow does nothing for a quotation, so this test spares reading its lines.
    if (!names().order) return;
    store.ForEachStoredLine(billNo, [this](DataSet& l) { follow(l, -1); });
}

// ---------------------------------------------------------------- button checks

DocRefusal CanModifyOrder(Connection& conn, OrderKind kind, const QString& billNo) {
    const OrderNames& n = OrderNames::Of(kind);
    if (n.order && opReadMaster(conn, n, billNo).red) return {RefusalKind::Plain, opRedModify()};
    return {};
}

DocRefusal CanDeleteOrder(Connection& conn, OrderKind kind, const QString& billNo) {
    const OrderNames& n = OrderNames::Of(kind);
    if (!n.order) return {};
    const OpStored m = opReadMaster(conn, n, billNo);
    if (m.red) return {RefusalKind::Plain, opRedDelete()};
    // Either sign of money blocks the delete: a payment number, or an amount without one.
    // beforeDelete applies the same condition.
    if (!m.fundBillNo.isEmpty() || m.paySum != 0) return {RefusalKind::Info, opPaidDelete(n)};
    return {};
}

// ---------------------------------------------------------------- line defaults

OrderLineDefaults LineDefaultsOf(Connection& conn, OrderKind kind, const QString& goodsId,
                                 const QString& partnerId, int priceDeci) {
    // Prices come from the partner's own row first, even when its price is 0, and else from the
    // goods. Without either row, price and discount stay at the defaults of OrderLineDefaults.
    const OrderNames& n = OrderNames::Of(kind);
    OrderLineDefaults d;
    QSqlQuery p = conn.select(
        QStringLiteral("SELECT Price, Rebate FROM %1 WHERE GoodsId = ? AND %2 = ?")
            .arg(n.purchase ? QStringLiteral("SupplierPrice") : QStringLiteral("ClientPrice"),
                 n.partnerColumn),
        {goodsId, partnerId});
    if (p.next()) {
        d.price = RoundDigits(priceDeci, p.value(0).toDouble());
        d.rebate = p.value(1).toDouble();
        return d;
    }
    // Releases the first result before another query is opened on the same connection.
    p.finish();
    // The fallback depends on the kind: both purchase kinds take InPrice, a sales order
    // SalePrice1, and a sales quotation SinglePrice together with the discount in SingleZhe. The
    // others select a constant 0, so the result has two columns in every case.
    const bool retail = kind == OrderKind::SalesQuote;
    QSqlQuery g = conn.select(QStringLiteral("SELECT %1, %2 FROM Goods WHERE Id = ?")
                                  .arg(n.purchase ? QStringLiteral("InPrice")
                                                  : (retail ? QStringLiteral("SinglePrice")
                                                            : QStringLiteral("SalePrice1")),
                                       retail ? QStringLiteral("SingleZhe") : QStringLiteral("0")),
                              {goodsId});
    if (g.next()) {
        d.price = RoundDigits(priceDeci, g.value(0).toDouble());
        d.rebate = g.value(1).toDouble();
    }
    return d;
}

// ---------------------------------------------------------------- conversions

QList<OpenLine> OpenLines(Connection& conn, OrderKind kind, const QString& billNo, int quantDeci,
                          int priceDeci) {
    const OrderNames& n = OrderNames::Of(kind);
    // The names serve twice, as the select list and as the keys of the returned values. A column
    // added here must exist in the line view of all four kinds.
    static const char* const columns[] = {
        "GoodsId", "GoodsName", "Unit",    "Standard", "Model",  "StorageNo", "StorageName",
        "Unit1",   "QtyRate",   "QtyUnit", "TaxRate",  "Rebate", "Remarks",   "Factory"};
    QStringList select;
    for (const char* c : columns) select << QString::fromLatin1(c);
    QSqlQuery q = conn.select(QStringLiteral("SELECT %1, Quantity, BeQuantity, Price FROM %2 "
                                             "WHERE BillNo = ? ORDER BY Itemindex, Id")
                                  .arg(select.join(QStringLiteral(", ")), n.lineView),
                              {billNo});
    QList<OpenLine> out;
    while (q.next()) {
        // The three figures follow the listed columns. With 14 names, Quantity is at position 14,
        // BeQuantity at 15 and Price at 16, and the positions move along when the list grows.
        const int k = int(select.size());
        const double quantity = q.value(k).toDouble();
        const double taken = q.value(k + 1).toDouble();
        // A line taken in full or beyond is left out. A null BeQuantity reads as 0, so an
        // untouched line is offered with its whole quantity.
        if (taken >= quantity) continue;
        OpenLine line;
        for (int i = 0; i < k; ++i) line.values.insert(select.at(i), q.value(i));
        // The new document gets the open rest: with 10 ordered and 4 taken, 6. It replaces the
        // stored quantity under the same key, while the price is carried over and just rounded.
        line.values.insert(QStringLiteral("Quantity"), RoundDigits(quantDeci, quantity - taken));
        line.values.insert(QStringLiteral("Price"),
                           RoundDigits(priceDeci, q.value(k + 2).toDouble()));
        out << line;
    }
    return out;
}

// Reads partner, clerk and texts for a conversion. The left joins keep the header even if the
// partner or the clerk is gone from its table; the name is then empty and the number remains.
// Quotations have no GivePlace column to read, so a NULL stands at its position.
bool ReadOrderHeader(Connection& conn, OrderKind kind, const QString& billNo,
                     StoredOrderHeader& h) {
    const OrderNames& n = OrderNames::Of(kind);
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT m.%1, c.Name, m.Operationer, o.Name, m.OriginalNo, %3 "
                                   "FROM %2 m LEFT JOIN Client c ON c.Id = m.%1 "
                                   "LEFT JOIN Operationer o ON o.Id = m.Operationer "
                                   "WHERE m.BillNo = ?")
                        .arg(n.partnerColumn, n.masterTable,
                             n.order ? QStringLiteral("m.GivePlace") : QStringLiteral("NULL")),
                    {billNo});
    // An unknown number returns false before h is touched.
    if (!q.next()) return false;
    auto text = [&q](int i) { return q.value(i).toString().trimmed(); };
    h.partnerId = text(0);
    h.partnerName = text(1);
    h.clerkId = text(2);
    h.clerkName = text(3);
    // The texts as stored.
    h.originalNo = q.value(4).toString();
    h.givePlace = q.value(5).toString();
    // Proposes a storage from the first line, in the same order that OpenLines uses.
    QSqlQuery first =
        conn.select(QStringLiteral("SELECT StorageNo, StorageName FROM %1 WHERE BillNo = ? "
                                   "ORDER BY Itemindex, Id")
                            .arg(n.lineView) +
                        conn.dialect().limit(1),
                    {billNo});
    // A bill without lines leaves both storage fields as the caller passed them in, and the
    // function still returns true.
    if (first.next()) {
        h.firstStorage = first.value(0).toString().trimmed();
        h.firstStorageName = first.value(1).toString().trimmed();
    }
    return true;
}

}  // namespace erp
