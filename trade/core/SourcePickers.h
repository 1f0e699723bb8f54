#pragma once

// What the source-bill pickers of the returns and the un-invoiced line
// pickers of the invoices list: the receipts (issues) that meet the
// conditions, and the lines of the one under the cursor. Read only; the
// statements use named parameters (":Name") for db::SqlQuery::setParam.
//
// Return pickers (QueryInDlt / QueryOutDlt): documents that are not
// red-reversed; the lines of the chosen one, all of them.
// Un-invoiced pickers: documents with a line whose Quantity differs from
// BePiaoQty (empty counting as 0); those lines, each with NotQty, the
// quantity still to invoice (negative when more was invoiced).

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

namespace erp {

enum class SourcePick { ReturnIn, ReturnOut, InvoiceIn, InvoiceOut };

struct SourcePickFilter {
    QDate from, to;       // both days included
    QString billNo;       // number or original number contains it
    QString partnerCode;  // the partner equals it ...
    QString partnerText;  // ... or contains this text
    QString goodsCode;    // a line's goods equals it ...
    QString goodsText;    // ... or contains this text
};

struct SourceStatement {
    QString sql;
    QList<QPair<QString, QVariant>> params;  // name without ':' and value
};

// The partner columns of the kind: "Supplier"/"SupplierName" or "Client"/"ClientName".
QString SourcePartnerColumn(SourcePick pick);

// Distinct Dates, BillNo, partner, partner name, TotalSum, OriginalNo of the
// documents meeting the filter, newest number first.
SourceStatement SourceBillsStatement(SourcePick pick, const SourcePickFilter& filter);

// The lines of one document (parameter "BillNo"), in line order; IsSelect is
// the tick box (0), NotQty the open quantity of an invoice pick.
SourceStatement SourceLinesStatement(SourcePick pick);

}  // namespace erp
