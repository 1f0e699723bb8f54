#pragma once

// The purchase receipt and the sales issue without a window: what their
// header holds, the checks before the save, the postings of the save and the
// delete (as BillSteps for BillStore), and the look-ups their forms show.
//
// Receipt (GoodsIn / DetailGsIn, "JH"): each line enters the stock at its cost
// amount (Sums, or Sums - TaxSums under a VAT invoice) through TVQExportStock
// with the receipt's rule at zero stock; the supplier's price, the goods' last
// purchase prices and the purchase order's follow-up are kept; an immediate
// payment is a supplier payment document (GoodsPay / DetailPay, "FK").
// Issue (GoodsOut / DetailGsO, "XS"): each line leaves the stock at the
// current average cost (a modified issue: at the line's own former cost); the
// customer's price, the goods' last sales price and the sales order's
// follow-up are kept; an immediate receipt of money is a customer receipt
// document (GoodsGet / DetailGet, "SK").
//
// Everything the save writes is written inside BillStore's save transaction;
// a refused or failed save leaves nothing behind, not even the stock rows of
// the cost prompt (created by the save). Payment numbers come from the locked allocator
// (AllocateBillNo). A red reversal, or a document that has been reversed, is
// neither changed nor deleted.
//
// A form (or a test) saves it on the goods documents' one road (SaveBill,
// frame/core/BillSave.h), with a BillPosting whose Validate runs the
// posting's Validate (the lines, the document number, the ask callback) and
// whose Steps hands over Steps(store, isNew).

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TVQExportStock;

enum class TradeKind { Receipt, Issue };

// Table and text names of a kind.
struct TradeNames {
    QString module;          // "FrmBillIn" / "FrmBillOut"
    QString masterTable;     // "GoodsIn" / "GoodsOut"
    QString detailTable;     // "DetailGsIn" / "DetailGsO"
    QString partnerColumn;   // "Supplier" / "Client"
    QString moneyTable;      // "GoodsPay" / "GoodsGet"
    QString moneyDetail;     // "DetailPay" / "DetailGet"
    QString priceTable;      // "SupplierPrice" / "ClientPrice"
    QString orderDetail;     // "DetailInOrder" / "DetailOutOrder"
    QString orderQtyColumn;  // "OrdInQty" / "OrdOutQty"
    static const TradeNames& Of(TradeKind kind);
};

// What the form's header and footer edits hold when the user saves.
struct TradeHeader {
    QDate Dates;                // DateTime
    QString PartnerId;          // supplier / customer code (the lookup edit's Hint)
    QString PartnerName;        // its text
    QString ClerkId;            // EditOperationer's Hint
    QString ClerkName;          // its text
    QString OriginalNo;         // EditOriginal
    QString FormType;           // CmbPiao: "发票", "收据", "增值税发票" or empty
    double AZhe = 0;            // EditZhe, percent
    QString Department;         // EditDept
    std::optional<double> Pay;  // EditPay; none when empty (counts as 0)
    QString AccountNo;          // EditAccount
    double DecSum = 0;          // EditDecSum
    double TotalSum = 0;        // Edit2; Validate sets it to the sum of the lines' Sums
    int LimitDay = 0;           // issue: EditLimitDay
    QString DeliAddr;           // issue: EditDeliAddr

    double PayAmount() const { return Pay.value_or(0.0); }
};

// The refusals and questions of the checks are the goods documents' own
// (frame/core/DocumentChecks.h).
using TradeRefusal = DocRefusal;
using TradeAsk = DocAsk;

class TradePosting {
  public:
    // The posting must not outlive the connection or the stock component.
    TradePosting(db::Connection& conn, TVQExportStock& stock, TradeKind kind);

    TradeKind kind() const { return kind_; }
    const TradeNames& names() const { return TradeNames::Of(kind_); }

    TradeHeader Header;
    // Cost prices entered in the issue's cost prompt, per goods and warehouse
    // (key: StockKey); the save creates the goods' stock row in its warehouse
    // at that price. Validate fills it through TradeAsk::costPrice.
    QHash<QString, double> CostPrompts;

    // The checks before the save, in the order the user meets them; the first
    // refusal is returned (not shown). `lines` is walked from the first record
    // (the cursor is left on the first); `isNew` is the add state, `editNo` the
    // stored number of a modified document. Refuses a partner typed that names
    // none and a line of another partner's order. Sets Header.TotalSum when
    // all pass. Writes nothing.
    TradeRefusal Validate(db::DataSet& lines, bool isNew, const QString& editNo,
                          const TradeAsk& ask = {});

    // The steps of the save (isNew: add state) and of the delete for BillStore;
    // `billNo` is the stored number of a modified or deleted document.
    // SaveMaster fills the master row and posts the payment (a modification
    // first takes the stored payment and the stored lines back, and refuses a
    // red reversal); PostLine posts one line and sets its ItemIndex, CostPrice
    // and CostSum; BeforeDeleteBill refuses a red reversal or a paid document
    // (BillRefused) inside the delete transaction; ReverseLine takes one stored
    // line back.
    BillSteps Steps(BillStore& store, bool isNew, const QString& billNo = QString());

    // The same steps one by one, for a form's virtual steps.
    void SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew);
    void PostLine(db::DataSet& line);
    void BeforeDeleteBill(const QString& billNo);
    void ReverseLine(db::DataSet& storedLine);

    // The number of the payment document the last SaveMaster wrote or kept
    // (empty when none).
    const QString& PaymentNo() const { return paymentNo_; }

  private:
    // A line taken from an order of another partner than the document's:
    // "第2行的订单X不是供应商\"Y\"的订单,不能保存!" (客户 for the issue).
    TradeRefusal checkLineOrders(db::DataSet& lines);
    // Order follow-up of one line: `taken` (the line's quantity when it is
    // posted, its negative when it is taken back) leaves the quantity on order
    // of the line's warehouse and counts as delivered on the order's first line
    // of the goods; a posted issue line (`posting`) also leaves the goods'
    // quantity on sales orders.
    void followOrder(const QString& orderNo, const QString& goods, const QString& storage,
                     double taken, bool posting);

    // The lines' cost prices as they were when the save began (by ItemIndex
    // order), taken by the first attempt's PostLine: a save the engine reruns
    // decides each issue line's costing as the first attempt did, not by the
    // cost the rolled-back attempt wrote into the line. Validate and Steps
    // begin a save and clear it.
    QList<double> costsAtStart_;
    // The partner's price and discount of each goods the lines posted, in the
    // order first posted (a later line of the same goods wins), written with
    // the goods' last price once all lines are posted.
    struct LinePrice {
        double price = 0;
        double rebate = 0;
    };
    QStringList priceGoods_;
    QHash<QString, LinePrice> linePrices_;
    void writeLinePrices();
    QString currentBillNo_;
    QString paymentNo_;
    bool isNew_ = true;
    int lineIndex_ = 0;
    db::Connection& conn_;
    TVQExportStock& stock_;
    TradeKind kind_;
};

// ---- checks of the form's buttons (read only; the first refusal returned)

// "修改": a red reversal or a reversed document: "此单是红冲单,不能修改!" (Plain).
TradeRefusal CanModifyTrade(db::Connection& conn, TradeKind kind, const QString& billNo);
// "复制": "此单是红冲单,无法复制!" (Plain).
TradeRefusal CanCopyTrade(db::Connection& conn, TradeKind kind, const QString& billNo);
// "删除": "此单是红冲单,不能删除!" (Plain); settlement rows naming the
// document: "单据已经开始付款,请先到付款单删除!" / "单据已经开始收款,请先到收款单删除!" (Info).
TradeRefusal CanDeleteTrade(db::Connection& conn, TradeKind kind, const QString& billNo);

// ---- look-ups of the forms (read only)

// Line defaults after a goods was put into a line. Receipt: the supplier's
// price and discount, else Goods.InPrice and 0. Issue: by `selPrice`
// ("上次销售价": the customer's price, else Goods.SalePrice1; "零售参考价",
// "批发参考价", "销售参考价1".."5": that goods price; other: none, the line
// keeps its price); the issue's rebate is none (the line keeps its own)
// unless `customerRebate` asks for the customer's discount with the
// customer's price (0 without one), as the sales return takes it.
// Prices are rounded with `priceDeci` decimals.
struct TradeLineDefaults {
    std::optional<double> price;
    std::optional<double> rebate;
};
TradeLineDefaults LineDefaults(db::Connection& conn, TradeKind kind, const QString& goodsId,
                               const QString& partnerId, int priceDeci,
                               const QString& selPrice = QString(), bool customerRebate = false);

// What a partner owes (issue) or is owed (receipt): the sum of
// Firstowe + TotalSum - PaySum of the payable / receivable view over the rows
// whose partner is `code` or `text`, read from his opening amount and month
// figures (schema/PartnerAccounts.h).
double PartnerOwed(db::Connection& conn, TradeKind kind, const QString& code, const QString& text);

// Issue: the warning when a typed price is low (empty when none):
// "注意:销售价低于成本价!", "注意:销售价低于上次进货价!", "注意:销售价低于进货参考价!".
QString SalesPriceWarning(TVQExportStock& stock, const QString& goodsId, const QString& storageNo,
                          double price);

}  // namespace erp
