#pragma once

// TOrderBillForm: the purchase and sales orders and quotations on the trade
// form base. What it adds: the delivery date and place of an order, the
// save, delete and modify steps of the headless order posting
// (trade/core/OrderPosting.h), the orders' stock menu with the quantities on
// order, and the conversions into other documents, each of which fills the
// target through the trade form base's one API (BeginAdd, the header setters,
// AppendLine).
//
// The windows: TFrmOrderIn ("采购订单"), TFrmOrderOut ("销售订单"),
// TFrmBillInbj ("采购报价单"), TFrmBillOutBj ("销售报价单").

#include <memory>

#include "trade/TradeBillForm.h"
#include "trade/core/OrderPosting.h"

class QAction;

namespace erp::trade {

class TOrderBillForm : public TTradeBillForm {
    Q_OBJECT
  public:
    TOrderBillForm(TradeDoc doc, QWidget* parent = nullptr);
    ~TOrderBillForm() override;

    OrderKind orderKind() const;
    bool isOrder() const { return doc() == TradeDoc::OrderIn || doc() == TradeDoc::OrderOut; }
    OrderPosting* OrderStore() const { return order_.get(); }

    TBillDateEdit* DateGive = nullptr;  // "到货日期:" (orders)
    QLineEdit* EditPlace = nullptr;     // "到货地点:" (orders)
    QToolButton* BtConvert = nullptr;   // BtToIn, BtToSale, or the quotation's into an order
    std::unique_ptr<db::SqlQuery> AdoqPartner;  // the partner's Client row of the print

    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    bool CanDeleteBill() override;
    void BtEditClick() override;
    void BtCopyClick() override;
    void ShowBill() override;
    void FillLineDefaults() override;

    // The button of the conversion into the next document.
    virtual void BtConvertClick() = 0;
    // The order's stock menu of the Quantity column: stock and quantities on
    // order of the line's goods in the line's warehouse.
    void StockMenuPopup();

  protected:
    void InitForm() override;
    void ClearHeader() override;
    void BuildMasterPrintSql() override;
    bool HeaderKey(QWidget* edit, int key) override;

    // Converts the stored document shown into a new `targetClass` window:
    // closes this one, adds a new document there with the header `header`
    // gives and one line per open line (`extra` added to each). `rightModule`
    // (when named) is checked for "RAdd" first; `unsavedText` is the message of an
    // unsaved document. Returns the target, nullptr when nothing was done.
    TTradeBillForm* ConvertInto(
        const QString& targetClass, const QString& rightModule, const QString& unsavedText,
        const std::function<void(TTradeBillForm&, const StoredOrderHeader&)>& header,
        const QVariantMap& extra, const QString& numberColumn);

  private:
    std::unique_ptr<OrderPosting> order_;
};

class TFrmOrderIn : public TOrderBillForm {
    Q_OBJECT
  public:
    explicit TFrmOrderIn(QWidget* parent = nullptr);
    QToolButton* BtShort = nullptr;  // "选择缺货(&Q)"
    // "生成进货单(&O)"
    void BtConvertClick() override;
    // "选择缺货(&Q)": lines from the shortage picker.
    void BtShortClick();
    // Appends one line per ticked row of the shortage picker's list (its
    // quantity the shortage, the order's line defaults, the row's warehouse);
    // their amounts stay empty until one of their fields is typed.
    void AppendShortageLines(db::DataSet& list);
};

class TFrmOrderOut : public TOrderBillForm {
    Q_OBJECT
  public:
    explicit TFrmOrderOut(QWidget* parent = nullptr);
    // "生成销售单(&O)"
    void BtConvertClick() override;
    // "转进货订单(&O)": what is still to deliver into a new purchase order.
    void BtOrderClick() override;
};

// The two quotations: one window each, their conversion into an order.
class TQuoteBillForm : public TOrderBillForm {
    Q_OBJECT
  public:
    TQuoteBillForm(TradeDoc doc, QWidget* parent = nullptr);
    // "生成进货订单(&O)" / "生成销售订单(&O)"
    void BtConvertClick() override;
};

class TFrmBillInbj : public TQuoteBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillInbj(QWidget* parent = nullptr);
};

class TFrmBillOutBj : public TQuoteBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillOutBj(QWidget* parent = nullptr);
};

// The main-menu item "采购订单": with IfAutoOrd on and goods short, the
// shortage picker first; its ticked rows become the lines of a new order.
void OpenPurchaseOrderFromMenu();

}  // namespace erp::trade
