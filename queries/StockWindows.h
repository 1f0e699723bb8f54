#pragma once

// The real-time stock windows: stock per goods and warehouse (TFrmStock) and
// per goods (TFrmStockZong) at a price basis (TFrmPriceType), the stock value
// per warehouse (TFrmStockCang), the stock after the open orders
// (TFrmStockOrder), the replenishment list (TFrmStockAdd), the distribution
// over the warehouses (TFrmStockfb), their condition dialogs (TFrmStockCond,
// TFrmStockfbCond) and the blank stock-count sheet (TFrmPrintGoods). The
// statements are headless (queries/core/StockQueries.h); a row opens the
// stock ledger of its goods (queries/StockLedgers.h).

#include <QDate>
#include <QString>
#include <memory>

#include "frame/FrmBaseCond.h"
#include "frame/uBaseQuery.h"
#include "queries/GoodsCond.h"

class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QComboBox;

namespace erp::zdlib {
class TZdMemTable;
}
namespace erp::db {
class DataSource;
}
namespace erp::report {
class PreparedReport;
}

namespace erp::stockq {

// ---------------------------------------------------------------- dialogs

class TFrmStockCond : public queries::TGoodsCond {
    Q_OBJECT
  public:
    explicit TFrmStockCond(QWidget* parent = nullptr);
    QLineEdit* EditStorage = nullptr;
    QComboBox* CmbSign = nullptr;
    QLineEdit* EditQty = nullptr;
    QLineEdit* EditSupplier = nullptr;
    QLineEdit* EditModel = nullptr;
    QLineEdit* EditStd = nullptr;
    // The per-goods windows have no warehouse: its label, edit and button go.
    void HideStorage();

  protected:
    void BuildCondition() override;

  private:
    QWidget* storageRow_ = nullptr;
    QWidget* storageLabel_ = nullptr;
};

class TFrmStockfbCond : public queries::TGoodsCond {
    Q_OBJECT
  public:
    explicit TFrmStockfbCond(QWidget* parent = nullptr);

  protected:
    void BuildCondition() override;
};

// "价格方式": the seven bases as radio buttons Rb1 .. Rb7.
class TFrmPriceType : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmPriceType(int basis, QWidget* parent = nullptr);
    QRadioButton* Rb[7] = {};
    QPushButton* BitBtn1 = nullptr;  // "确定(&O)"
    int Basis() const;
};

// ---------------------------------------------------------------- stock on hand

// What TFrmStock and TFrmStockZong share: the basis, its button, the ledger
// of a row, the calculated column QtyUnitStr.
class TStockOnHand : public TMDIBaseQuery {
    Q_OBJECT
  public:
    int PriceBasis = 0;
    QToolButton* BtLook = nullptr;   // "查看明细(&L)"
    QPushButton* BtPrice = nullptr;  // "价格方式(&J)"

    void BtFindClick() override;
    // The menu's query: the account set's basis, then the stock.
    void RunMenuQuery() override;
    void BtPriceClick();
    // The ledger of the row's goods for the business month; nullptr when
    // the grid is empty or the right is refused.
    QWidget* BtLookClick();

  protected:
    explicit TStockOnHand(QWidget* parent);
    virtual bool PerWarehouse() const = 0;
    void InitForm() override;
};

class TFrmStock : public TStockOnHand {
    Q_OBJECT
  public:
    explicit TFrmStock(QWidget* parent = nullptr);
    QToolButton* BtDelete = nullptr;      // " 删除(&D)"
    QToolButton* BtPrintSheet = nullptr;  // "盘点空表"
    void RunQuery() override;
    void BtDeleteClick();
    void BtPrintSheetClick();

  protected:
    bool PerWarehouse() const override { return true; }
    void InitForm() override;
};

class TFrmStockZong : public TStockOnHand {
    Q_OBJECT
  public:
    explicit TFrmStockZong(QWidget* parent = nullptr);
    void RunQuery() override;

  protected:
    bool PerWarehouse() const override { return false; }
};

class TFrmStockCang : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmStockCang(QWidget* parent = nullptr);
    void RunQuery() override;
    void BtFindClick() override;  // the right alone: it does not read again

  protected:
    void InitForm() override;
};

// ---------------------------------------------------------------- orders and replenishment

class TStockOrderBase : public TMDIBaseQuery {
    Q_OBJECT
  public:
    QToolButton* BtLook = nullptr;  // hidden; the double click opens the ledger
    QWidget* BtLookClick();

  protected:
    explicit TStockOrderBase(QWidget* parent);
};

class TFrmStockOrder : public TStockOrderBase {
    Q_OBJECT
  public:
    explicit TFrmStockOrder(QWidget* parent = nullptr);
    void RunQuery() override;
};

class TFrmStockAdd : public TStockOrderBase {
    Q_OBJECT
  public:
    explicit TFrmStockAdd(QWidget* parent = nullptr);
    void RunQuery() override;
};

class TFrmStockfb : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmStockfb(QWidget* parent = nullptr);
    ~TFrmStockfb() override;
    QToolButton* BtLook = nullptr;
    zdlib::TZdMemTable* TblMain = nullptr;
    // The warehouses that have columns (those of Storage when created).
    const QStringList& Storages() const { return storages_; }
    void RunQuery() override;
    QWidget* BtLookClick();

  protected:
    void InitForm() override;

  private:
    std::unique_ptr<zdlib::TZdMemTable> table_;
    std::unique_ptr<db::DataSource> tableSource_;
    QStringList storages_;
};

// ---------------------------------------------------------------- count sheet

class TFrmPrintGoods : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmPrintGoods(QWidget* parent = nullptr);
    QLineEdit* Edit1 = nullptr;  // a warehouse code
    QToolButton* SpeedButton3 = nullptr;
    QPushButton* BtPreview = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtExit = nullptr;

    // The sheet for the warehouse in Edit1 (every warehouse when empty).
    report::PreparedReport PrepareSheet();
    void BtPreviewClick();
    void BtPrintClick();
    void SpeedButton3Click();

  protected:
    void InitForm() override;
};

// The ledger of one goods, opened by a stock window's row: the right
// "FrmStockDlt"/"RBrow" asked first (with its message); nullptr when refused.
QWidget* OpenGoodsLedgerForRow(QWidget* from, const QString& goodsId, const QString& goodsName,
                               const QString& storageNo, const QString& storageName,
                               const QDate& dateFrom, const QDate& dateTo);

}  // namespace erp::stockq
