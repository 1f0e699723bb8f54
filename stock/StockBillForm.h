#pragma once

// TStockBillForm: what the stock document windows share on top of the goods
// document base: the header of each kind (date, warehouses, type, clerk,
// voucher number, remark, department) with its lookups and keys, the line
// handlers (amounts, warehouses, counted quantity), the line defaults,
// showing a stored document, its master print data, and the hand-over to the
// headless posting (stock/core/StockPosting.h), whose checks and steps the
// save and delete run. The windows of the five kinds are thin classes below:
//   TFrmBillOtherIn "其他入仓单", TFrmBillOtherOut "其他出仓单",
//   TFrmBillMove "调 拨 单", TFrmBillCheck "盘  点  单", TFrmBillChgPrice "调 价 单".

#include <QString>
#include <memory>

#include "frame/core/QueryCondition.h"
#include "frame/uMDIBaseBill.h"
#include "stock/StockFormParts.h"
#include "stock/core/StockPosting.h"

class QComboBox;
class QGridLayout;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp {
class TBillDateEdit;
class TMyEdit;
}  // namespace erp

namespace erp::stock {

class TStockBillForm : public TMDIBaseBill {
    Q_OBJECT
  public:
    TStockBillForm(StockKind kind, QWidget* parent = nullptr);
    ~TStockBillForm() override;

    StockKind kind() const { return kind_; }
    const StockNames& names() const { return StockNames::Of(kind_); }
    // The headless posting of this window (after InitForm).
    StockPosting* Posting() const { return posting_.get(); }

    // ---- header (Panel2); each kind has its own (nullptr where it has none)
    TBillDateEdit* DateTime = nullptr;
    QComboBox* EditType = nullptr;      // other receipt / issue
    TMyEdit* EditStorage = nullptr;     // other receipt / issue, stocktaking, revaluation
    TMyEdit* EditStorageOut = nullptr;  // transfer: source
    TMyEdit* EditStorageIn = nullptr;   // transfer: destination
    TMyEdit* EditClerk = nullptr;       // not in the revaluation
    QLineEdit* EditOriginal = nullptr;  // other receipt / issue, transfer
    QLineEdit* EditRemark = nullptr;    // other receipt / issue, revaluation
    QLineEdit* EditDept = nullptr;      // other receipt / issue
    QToolButton* SpeedButton1 = nullptr;
    QToolButton* SpeedButton2 = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QPushButton* BtFindGoods = nullptr;  // stocktaking: "批量录入商品(&F)"
    QLineEdit* Edit3 = nullptr;          // stocktaking: "帐面数量:"
    QLineEdit* Edit4 = nullptr;          // stocktaking: "盘点数量:"

    // ---- steps of the base
    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    void EnterBrowseState() override;
    void ShowBill() override;
    void BuildPrintSql() override;
    void FillLineDefaults() override;
    bool CanDeleteBill() override;
    void SetColumnsReadOnly() override;
    // Stocktaking: the counted quantity, which also ends a line.
    QString QuantityEntryField() const override;
    QString LineEndField() const override;

    // Stocktaking: the goods of the lines the cursor came to while the window
    // is open (a goods once); the line delete of the pop-up takes its goods out.
    QStringList VisitedGoods;

    // ---- handlers
    void BtAddClick() override;
    void BtEditClick() override;
    void BtCopyClick() override;
    void BtSaveClick() override;
    void BtFindClick() override;
    // Stocktaking: the fill from stock through TFrmStockCheckCond.
    void BtFindGoodsClick();
    // The transfer's source, a count's and a revaluation's header warehouse
    // (a revaluation names only a stock above 0).
    void PopupMenu4Popup() override;
    // Issue and transfer: the stock warning on leaving a line's quantity
    // (the warehouse, a transfer's source); nothing is refused.
    void DBGrid1ColExit();
    // Stocktaking: goods lookup and typed goods code need the warehouse
    // ("请先输入仓库编码!"); the barcode bar counts into the goods' line.
    void DBGrid1DblClick() override;
    void AdoqBillDltGoodsIdSetText(db::Field& field, const QString& text) override;
    void EditCodeKeyPress() override;
    void EditQtyKeyPress() override;
    // Stocktaking: Enter in the goods cell of a line whose goods the window
    // has seen, while it has seen fewer goods than the count has lines, drops
    // the line for the goods' first line (its counted quantity); then the base.
    void DBGrid1KeyPress() override;
    void AdoqBillDltAfterScroll() override;
    void N2Click() override;
    // The header lookups (the buttons; "+"/F5 in their edits).
    void StorageLookup(TMyEdit* edit);
    void ClerkLookup();
    void DeptLookup();

    // Appends one line per row of QueryStock under `where` after the lines
    // there (stocktaking fill): book and counted quantity the stock,
    // difference 0, price the cost price. Returns the lines added.
    int AppendStockLines(const QueryCondition& where);

    // The header's warehouse code (stocktaking, revaluation, other documents).
    QString storageCode() const;

  protected:
    void InitForm() override;
    bool HeaderKey(QWidget* w, int key) override;

  private:
    void buildHeader();
    DocHeaderEdits headerEdits() const;
    void clearHeader();
    void bindLineHandlers(db::DataSet& lines);
    bool mergeRepeatedGoods();
    QString lineGoods() const;
    void refreshCheckTotals();
    bool checkStorageEntered();
    void focusCounted();

    StockKind kind_;
    std::unique_ptr<StockPosting> posting_;
};

class TFrmBillOtherIn : public TStockBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillOtherIn(QWidget* parent = nullptr);
};

class TFrmBillOtherOut : public TStockBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillOtherOut(QWidget* parent = nullptr);
};

class TFrmBillMove : public TStockBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillMove(QWidget* parent = nullptr);
};

class TFrmBillCheck : public TStockBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillCheck(QWidget* parent = nullptr);
};

class TFrmBillChgPrice : public TStockBillForm {
    Q_OBJECT
  public:
    explicit TFrmBillChgPrice(QWidget* parent = nullptr);
};

}  // namespace erp::stock
