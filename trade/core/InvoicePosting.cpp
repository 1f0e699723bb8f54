/*
 * Checks an invoice, fills its master row and keeps the invoiced quantity and amount on the source
 * lines in step with the invoice's own lines. Validate comes first, since it leaves the total in
 * Header for SaveMaster. SaveMaster takes the stored lines back and resets the line counter, after
 * which PostLine numbers and counts the new ones. Posting and taking back share follow and differ
 * in the sign alone, and InvoiceNames supplies the tables and columns for the purchase or the
 * sales side.
 */
#include "trade/core/InvoicePosting.h"

#include <QSqlQuery>
#include <QVariant>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "trade/core/PostingParts.h"

namespace erp {

using db::Connection;
using db::DataSet;

const InvoiceNames& InvoiceNames::Of(InvoiceKind kind) {
    // The initialisers are positional and must keep the member order of InvoiceNames. Both sets
    // are built once and live until the program ends, so the returned reference can be kept.
    static const InvoiceNames purchase{
        QStringLiteral("frmBillInPiao"), QStringLiteral("GoodsInP"),
        QStringLiteral("DetailGsInP"),   QStringLiteral("Supplier"),
        QStringLiteral("InBillNo"),      QStringLiteral("DetailGsIn"),
        QStringLiteral("QueryInDlt"),    QStringLiteral("SupplierPrice"),
        QStringLiteral("QueryInPiao"),   true};
    static const InvoiceNames sales{QStringLiteral("frmBillOutPiao"), QStringLiteral("GoodsOutP"),
                                    QStringLiteral("DetailGsOP"),     QStringLiteral("Client"),
                                    QStringLiteral("OutBillNo"),      QStringLiteral("DetailGsO"),
                                    QStringLiteral("QueryOutDlt"),    QStringLiteral("ClientPrice"),
                                    QStringLiteral("QueryOutPiao"),   false};
    return kind == InvoiceKind::Purchase ? purchase : sales;
}

InvoicePosting::InvoicePosting(Connection& conn, TVQExportStock& stock, InvoiceKind kind)
    : conn_(conn), stock_(stock), kind_(kind) {}

DocRefusal InvoicePosting::Validate(DataSet& lines, const DocAsk& ask) {
    const InvoiceNames& n = names();
    const PostingSettings rt = stock_.settings();
    // The invoices test no closed month.
    if (DocRefusal r = CheckDocumentDate(conn_, rt, Header.Dates, ask, false)) return r;
    if (DocRefusal r = CheckHeaderPartner(n.purchase, Header.PartnerId, Header.PartnerName,
                                          n.purchase ? QStringLiteral("请输入供应商,否则不能保存!")
                                                     : QStringLiteral("请输入客户,否则不能保存!")))
        return r;
    if (!lines.active() || lines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};
    // Holds the controls off until the function returns, so the walk through the lines and the
    // jump back to the first one are both covered, also when a line is refused.
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    double total = 0;
    DocRefusal refusal;
    for (lines.first(); !lines.eof(); lines.next()) {
        // An exact zero is refused; a negative quantity passes and lowers the invoiced count of
        // its source line.
        if (LineNumber(lines, "Quantity") == 0) {
            refusal = {RefusalKind::ErrorBox,
                       LineText(lines, "GoodsId") + QStringLiteral("数量为零,不能存盘!")};
            break;
        }
        total += LineNumber(lines, "Sums");
    }
    lines.first();
    if (refusal) return refusal;
    // The sum is rounded once, after adding. With two decimals, two lines of 10.004 give 20.008
    // and so 20.01, where rounding each line first would give 20.00. A refusal returns earlier and
    // leaves the former total in place.
    Header.TotalSum = RoundDigits(rt.SumDeci, total);
    return {};
}

BillSteps InvoicePosting::Steps(BillStore& store, bool isNew, const QString&) {
    BillSteps s;
    // The steps hold this object and the store by reference, so both must outlive the returned
    // BillSteps.
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { SaveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { PostLine(line); };
    s.ReverseLine = [this](DataSet& line) { ReverseLine(line); };
    return s;
}

void InvoicePosting::SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const InvoiceNames& n = names();
    const PostingSettings rt = stock_.settings();
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    lineIndex_ = 0;
    // A change must take the old lines back while they can still be read from the store. If a line
    // goes from 10 to 8, its source loses 10 here and gains 8 in PostLine, a net change of -2.
    if (!isNew) store.ForEachStoredLine(billNo, [this](DataSet& l) { ReverseLine(l); });
    auto set = [&](const QString& column, const QVariant& value) {
        // A column the table does not have is passed over silently, so a misspelt name here shows
        // up as a value that is not saved.
        if (db::Field* f = masterRow.findField(column)) f->setValue(value);
    };
    set(n.partnerColumn, Header.PartnerId);
    set(QStringLiteral("Dates"), DateText(Header.Dates));
    set(QStringLiteral("OriginalNo"), Header.OriginalNo);
    set(QStringLiteral("PiaoUnit"), Header.PiaoUnit);
    set(QStringLiteral("Pdate"),
        Header.Pdate.isValid() ? QVariant(DateText(Header.Pdate)) : QVariant());
    set(QStringLiteral("Operator"), rt.UseName);
    set(QStringLiteral("Remark"), Header.Remark);
    set(QStringLiteral("TotalSum"), RoundDigits(rt.SumDeci, Header.TotalSum));
}

void InvoicePosting::PostLine(DataSet& line) {
    const InvoiceNames& n = names();
    const int item = ++lineIndex_;
    if (db::Field* f = line.findField(QStringLiteral("ItemIndex"))) f->setValue(item);
    // The source number is put in capitals here and in ReverseLine alike, so that both look up the
    // same source line.
    follow(LineText(line, n.sourceColumn.toLatin1().constData()).toUpper(),
           LineText(line, "GoodsId"), LineNumber(line, "Quantity"), LineNumber(line, "Sums"), +1);
}

void InvoicePosting::ReverseLine(DataSet& storedLine) {
    follow(LineText(storedLine, names().sourceColumn.toLatin1().constData()).toUpper(),
           LineText(storedLine, "GoodsId"), LineNumber(storedLine, "Quantity"),
           LineNumber(storedLine, "Sums"), -1);
}

void InvoicePosting::follow(const QString& source, const QString& goods, double qty, double sums,
                            int sign) {
    // A line without a source number is a valid invoice line with nothing to follow up.
    if (source.isEmpty()) return;
    const InvoiceNames& n = names();
    // Where the source bill lists the goods more than once, the lowest ItemIndex and then the
    // lowest Id wins. The fixed order makes a later reversal find the row that was raised before.
    const QVariant id = conn_.scalar(
        QStringLiteral("SELECT Id FROM %1 WHERE BillNo = ? AND GoodsId = ? ORDER BY ItemIndex, Id")
                .arg(n.sourceDetail) +
            conn_.dialect().limit(1),
        {source, goods});
    if (!id.isValid() || id.isNull()) return;
    // COALESCE lets a count that is still null start from 0; null plus a number would stay null in
    // SQL.
    conn_.execute(QStringLiteral("UPDATE %1 SET BePiaoQty = COALESCE(BePiaoQty, 0) + ?, "
                                 "BePiaoSum = COALESCE(BePiaoSum, 0) + ? WHERE Id = ?")
                      .arg(n.sourceDetail),
                  {sign * qty, sign * sums, id});
}

InvoiceLineDefaults InvoiceDefaults(Connection& conn, InvoiceKind kind, const QString& goodsId,
                                    const QString& partnerId, int priceDeci) {
    const InvoiceNames& n = InvoiceNames::Of(kind);
    InvoiceLineDefaults d;
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT Price, Rebate FROM %1 WHERE GoodsId = ? AND %2 = ?")
                        .arg(n.priceTable, n.partnerColumn),
                    {goodsId, partnerId});
    // A price row of the partner wins even if its price is 0; the goods' own price is read just
    // when there is no such row.
    if (q.next()) {
        d.price = RoundDigits(priceDeci, q.value(0).toDouble());
        d.rebate = q.value(1).toDouble();
        return d;
    }
    d.price = RoundDigits(
        priceDeci, conn.scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = ?"), {goodsId})
                       .toDouble());
    return d;
}

}  // namespace erp
