#pragma once

// Purchase and sales orders and quotations without a window: what their
// header holds, the checks before the save, and the steps of the save and the
// delete (as BillSteps for BillStore).
//
// Orders (GoodsInOrder / DetailInOrder, GoodsOutOrder / DetailOutOrder) move
// no stock. Each order line holds its quantity on the stock row of its goods
// and warehouse (GoodsStock.OrdInQty / OrdOutQty): a save takes back the
// stored lines' quantities and adds the new lines'; a delete takes the stored
// lines' quantities back, whatever receipts or issues took from them. Only a
// stock row that exists keeps the quantity: an order makes no stock row.
// A line taken from a quotation (BjNo) counts its quantity in the quotation
// line's BeQuantity likewise.
// The prepayment of a purchase order is a supplier payment document
// (GoodsPay, "FK", "预付款") that raises the supplier's SBalance and takes the
// amount out of the account; the deposit of a sales order is a customer
// receipt document (GoodsGet, "SK", "预收款", numbered on the computer's
// date) that raises the customer's Balance and puts the amount into the
// account. Both are kept under their number while the order keeps an amount,
// their money journal row rewritten, and deleted with the money returned when
// the amount goes to 0. A prepaid order is not deleted.
// Quotations (GoodsInbj / DetailInbj, GoodsOutbj / DetailOutbj) write their
// own rows only.
//
// Balances and quantities change by relative updates inside the save or
// delete transaction; numbers come from the locked allocator.

#include <QDate>
#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

enum class OrderKind { PurchaseOrder, SalesOrder, PurchaseQuote, SalesQuote };

struct OrderNames {
    QString module;         // "FrmOrderIn", "FrmOrderOut", "frmBillInbj", "frmBillOutBj"
    QString masterTable;    // "GoodsInOrder", ...
    QString detailTable;    // "DetailInOrder", ...
    QString partnerColumn;  // "Supplier" / "Client"
    QString moneyTable;     // orders: "GoodsPay" / "GoodsGet"
    QString qtyColumn;      // orders: "OrdInQty" / "OrdOutQty"
    QString quoteDetail;    // orders: "DetailInbj" / "DetailOutbj"
    QString payType;        // orders: "预付款" / "预收款"
    QString balanceColumn;  // orders: "SBalance" / "Balance"
    QString lineView;       // "QueryInOrder", "QueryOutOrder", "QueryInBj", "QueryOutbj"
    bool purchase = true;
    bool order = true;
    static const OrderNames& Of(OrderKind kind);
};

struct OrderHeader {
    QDate Dates;
    QDate GiveDate;       // orders
    QString GivePlace;    // orders
    QString PartnerId;    // the lookup edit's Hint
    QString PartnerName;  // its text
    QString ClerkId;
    QString ClerkName;
    QString OriginalNo;
    QString Department;
    double Pay = 0;       // prepayment / deposit (orders)
    QString AccountNo;    // orders
    double TotalSum = 0;  // Validate sets it to the sum of the lines' Sums
};

class OrderPosting {
  public:
    // `today` is the computer's date (the deposit's number); the system
    // clock when not given.
    OrderPosting(db::Connection& conn, TVQExportStock& stock, OrderKind kind,
                 std::function<QDate()> today = {});

    OrderKind kind() const { return kind_; }
    const OrderNames& names() const { return OrderNames::Of(kind_); }

    OrderHeader Header;

    // The checks before the save; the first refusal is returned. Sets
    // Header.TotalSum when all pass. Reads only.
    DocRefusal Validate(db::DataSet& lines, const DocAsk& ask = {});

    // The steps of the save (isNew: add state) and of the delete of `billNo`.
    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

    // The money document the last save wrote or kept (empty when none).
    const QString& PaymentNo() const { return paymentNo_; }

    // Takes the stored order `billNo`'s open lines off the on-order figures
    // (and the quotations' taken quantities): the delete's take-back, also
    // run by a red reversal, which reverses a prepaid order too.
    void TakeOffOnOrder(const QString& billNo, BillStore& store);

  private:
    void saveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void postLine(db::DataSet& line);
    void beforeDelete(const QString& billNo, BillStore& store);
    // One line's follow-up: `sign` +1 adds it, -1 takes it back.
    void follow(db::DataSet& line, int sign);

    db::Connection& conn_;
    TVQExportStock& stock_;
    OrderKind kind_;
    std::function<QDate()> today_;
    QString paymentNo_;
    int lineIndex_ = 0;
};

// The defaults of a line after its goods was put in: the partner's price and
// discount (SupplierPrice / ClientPrice), else the purchase order's and
// quotation's Goods.InPrice with no discount, the sales order's
// Goods.SalePrice1 with no discount, the sales quotation's Goods.SinglePrice
// with Goods.SingleZhe. Prices rounded with `priceDeci` decimals.
struct OrderLineDefaults {
    double price = 0;
    double rebate = 0;
};
OrderLineDefaults LineDefaultsOf(db::Connection& conn, OrderKind kind, const QString& goodsId,
                                 const QString& partnerId, int priceDeci);

// ---- checks of the form's buttons (read only)
// "修改": "此单是红冲单,不能修改!" (Plain).
DocRefusal CanModifyOrder(db::Connection& conn, OrderKind kind, const QString& billNo);
// "删除": "此单是红冲单,不能删除!" (Plain); a prepaid order
// "单据已经预付款,请先到收款单删除!" / a deposit "单据已经预收款,请先到收款单删除!" (Info).
DocRefusal CanDeleteOrder(db::Connection& conn, OrderKind kind, const QString& billNo);

// A stored order's or quotation's open lines for a conversion: each line of
// `billNo` (the kind's line view, in line order) whose BeQuantity is below its
// Quantity, with Quantity the open rest rounded to `quantDeci` and Price
// rounded to `priceDeci`; the goods, warehouse and amount columns the
// conversions copy.
struct OpenLine {
    QVariantMap values;
};
QList<OpenLine> OpenLines(db::Connection& conn, OrderKind kind, const QString& billNo,
                          int quantDeci, int priceDeci);

// The stored header of an order or quotation (partner, clerk with their
// names, original number, delivery place); false when there is none.
struct StoredOrderHeader {
    QString partnerId, partnerName, clerkId, clerkName, originalNo, givePlace;
    QString firstStorage, firstStorageName;
};
bool ReadOrderHeader(db::Connection& conn, OrderKind kind, const QString& billNo,
                     StoredOrderHeader& header);

}  // namespace erp
