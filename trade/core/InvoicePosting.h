#pragma once

// The purchase and the sales invoice without a window (GoodsInP / DetailGsInP
// and GoodsOutP / DetailGsOP, both numbered "XP"). An invoice moves no stock,
// cost, balance or money: its one effect is the invoiced follow-up of the
// receipt (issue) lines it names. Each line with a source number
// (InBillNo / OutBillNo) adds its quantity and amount to BePiaoQty and
// BePiaoSum of the first source line of its goods; a change takes the stored
// lines back first, a delete takes them back for good. A source line that is
// gone is skipped.
//
// The month closing never marks an invoice, and no check here tests the
// month: an invoice dated in a closed month is saved, changed and deleted as
// any other. One marked closed (Confirms = 1) or reviewed is refused by the
// store.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

enum class InvoiceKind { Purchase, Sales };

struct InvoiceNames {
    QString module;         // "frmBillInPiao" / "frmBillOutPiao"
    QString masterTable;    // "GoodsInP" / "GoodsOutP"
    QString detailTable;    // "DetailGsInP" / "DetailGsOP"
    QString partnerColumn;  // "Supplier" / "Client"
    QString sourceColumn;   // "InBillNo" / "OutBillNo"
    QString sourceDetail;   // "DetailGsIn" / "DetailGsO"
    QString sourceView;     // "QueryInDlt" / "QueryOutDlt"
    QString priceTable;     // "SupplierPrice" / "ClientPrice"
    QString lineView;       // "QueryInPiao" / "QueryOutPiao"
    bool purchase = true;
    static const InvoiceNames& Of(InvoiceKind kind);
};

struct InvoiceHeader {
    QDate Dates;
    QString PartnerId;    // the partner edit's Hint
    QString PartnerName;  // its text
    QString OriginalNo;   // the invoice number
    QString PiaoUnit;     // the invoicing unit
    QDate Pdate;          // the invoicing date
    QString Remark;
    double TotalSum = 0;  // Validate sets it to the sum of the lines' Sums
};

class InvoicePosting {
  public:
    // `stock` gives the posting settings (decimals, business date, user).
    InvoicePosting(db::Connection& conn, TVQExportStock& stock, InvoiceKind kind);

    const InvoiceNames& names() const { return InvoiceNames::Of(kind_); }
    InvoiceHeader Header;

    // The checks before the save (date, partner, lines, quantities); the
    // first refusal is returned. Reads only.
    DocRefusal Validate(db::DataSet& lines, const DocAsk& ask = {});

    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

    void SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void PostLine(db::DataSet& line);
    // Takes one stored line's follow-up back (inside the caller's transaction).
    void ReverseLine(db::DataSet& storedLine);

  private:
    void follow(const QString& source, const QString& goods, double qty, double sums, int sign);
    db::Connection& conn_;
    TVQExportStock& stock_;
    InvoiceKind kind_;
    int lineIndex_ = 0;
};

// The line defaults of a goods: the partner's price and discount, else
// Goods.InPrice and no discount (both invoices); the price rounded with
// `priceDeci` decimals.
struct InvoiceLineDefaults {
    double price = 0;
    double rebate = 0;
};
InvoiceLineDefaults InvoiceDefaults(db::Connection& conn, InvoiceKind kind, const QString& goodsId,
                                    const QString& partnerId, int priceDeci);

}  // namespace erp
