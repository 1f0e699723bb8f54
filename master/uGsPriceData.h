#pragma once

// The partner goods prices: the price each supplier (SupplierPrice) or
// customer (ClientPrice) last agreed per goods item. The two sides are twins:
// a list with its edit dialog, and a price look-up list that no menu item
// opens.

#include <memory>

#include "frame/core/Formats.h"
#include "frame/uBaseDataEdit.h"
#include "master/uMDIBaseData.h"

class QLineEdit;
class QToolButton;

namespace erp::master {

// What tells the supplier side from the customer side.
struct GsPriceSide {
    bool supplier = true;
    QString table;         // SupplierPrice / ClientPrice
    QString partner;       // Supplier / Client
    QString partnerName;   // SupplierName / ClientName
    QString listModule;    // FrmSupplierGsPriceData / FrmClientGsPriceData
    QString lookupModule;  // FrmSupplierGsPrice / FrmClientGsPrice
    QString printModule;   // FrmOrderIn / FrmOrderOut (the look-up's print right)
    QString caption;       // "供应商商品价格"
    QString partnerLabel;  // "供应商编码:"
    QString priceLabel;    // "进货价格:"
    QString rebateLabel;   // "进货折扣:"
    QString duplicate;     // "该供应商商品已有报价！请重新录入"
    QString report;        // "SupplierPrice.rmf"
};
const GsPriceSide& SupplierPriceSide();
const GsPriceSide& ClientPriceSide();

class TFrmGsPriceEdit : public TFrmBaseDataEdit {
    Q_OBJECT
  public:
    TFrmGsPriceEdit(const GsPriceSide& side, QWidget* parent = nullptr);
    ~TFrmGsPriceEdit() override;

    // In: the list's current row; out: the row saved last.
    qint64 PriceId = 0;

    QLineEdit* EditGoodsId = nullptr;
    QToolButton* SbtGoods = nullptr;
    QLineEdit* EditPartner = nullptr;  // objectName EditSupplier / EditClient
    QToolButton* SbtPartner = nullptr;
    QLineEdit* EditPrice = nullptr;
    QLineEdit* EditRebate = nullptr;
    QLineEdit* EditRemarks = nullptr;

    bool ValidateData() override;
    bool SaveData() override;
    void GoodsLookup();
    void PartnerLookup();

  protected:
    void InitForm() override;
    void FormShow() override;
    void FormKeyDown(QKeyEvent* event) override;
    void RecordMoved() override;
    void RowAppended() override;

  private:
    void loadControls();
    void storeControls();
    const GsPriceSide& side_;
    // The price as shown: left so, it is saved as stored, not rounded to the
    // set-up's price decimals.
    ShownFigure shownPrice_;
};

class TFrmSupplierGsPriceEdit : public TFrmGsPriceEdit {
    Q_OBJECT
  public:
    explicit TFrmSupplierGsPriceEdit(QWidget* parent = nullptr)
        : TFrmGsPriceEdit(SupplierPriceSide(), parent) {}
};

class TFrmClientGsPriceEdit : public TFrmGsPriceEdit {
    Q_OBJECT
  public:
    explicit TFrmClientGsPriceEdit(QWidget* parent = nullptr)
        : TFrmGsPriceEdit(ClientPriceSide(), parent) {}
};

// The price list of one side (and, with `lookup`, its price look-up list).
class TFrmGsPriceData : public TMDIBaseData {
    Q_OBJECT
  public:
    TFrmGsPriceData(const GsPriceSide& side, bool lookup, QWidget* parent = nullptr);

    QLineEdit* EditPartner = nullptr;  // EditSupplier / EditClient
    QToolButton* SbtPartner = nullptr;
    QLineEdit* EditGoods = nullptr;
    QToolButton* SbtGoods = nullptr;
    QPushButton* SbtQuery = nullptr;  // "查询"

    bool CanDelete() override;
    void BtAddClick() override;
    void BtEditClick() override;
    void BtDeleteClick() override;
    void SbtQueryClick();
    // The dialog of the last add or modify (tests look at it while it is shown).
    std::function<void(TFrmGsPriceEdit&)> OnEditDialog;
    // True while the rows shown are price rows (the look-up list first shows
    // purchase lines, which it neither changes nor deletes).
    bool ShowsPrices() const { return showsPrices_; }

  protected:
    void InitForm() override;
    // Printing takes the rows the list shows, in the print columns it has.
    QList<ListPrintColumn> PrintColumns() const override;
    bool HasPrintSource() const override;
    QString PrintSql() const override;
    QVariantList PrintSqlParams() const override;
    // The look-up lists print with the print right of the order documents of their side.
    QString PrintRightModule() const override;

  private:
    // The price rows meeting `conditions`, joined with their partner and goods.
    QString joinedSelect(const QStringList& conditions = {}) const;
    void readPrices(int rows);  // 0: all
    void openEdit(int mode);
    const GsPriceSide& side_;
    bool lookup_;
    bool showsPrices_ = true;
};

class TFrmSupplierGsPriceData : public TFrmGsPriceData {
    Q_OBJECT
  public:
    explicit TFrmSupplierGsPriceData(QWidget* parent = nullptr)
        : TFrmGsPriceData(SupplierPriceSide(), false, parent) {}
};

class TFrmClientGsPriceData : public TFrmGsPriceData {
    Q_OBJECT
  public:
    explicit TFrmClientGsPriceData(QWidget* parent = nullptr)
        : TFrmGsPriceData(ClientPriceSide(), false, parent) {}
};

class TFrmSupplierGsPrice : public TFrmGsPriceData {
    Q_OBJECT
  public:
    explicit TFrmSupplierGsPrice(QWidget* parent = nullptr)
        : TFrmGsPriceData(SupplierPriceSide(), true, parent) {}
};

class TFrmClientGsPrice : public TFrmGsPriceData {
    Q_OBJECT
  public:
    explicit TFrmClientGsPrice(QWidget* parent = nullptr)
        : TFrmGsPriceData(ClientPriceSide(), true, parent) {}
};

}  // namespace erp::master
