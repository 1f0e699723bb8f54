#pragma once

// Opening stock: the entry TFrmBillFirstStock ("期初库存", a modal dialog on
// the goods document base, opened by the list's add button), the list
// TFrmFirstStock ("期初库存", on the master-data list base) and the edit of
// one row TFrmFirstStockEdit. What they write is the headless
// stock/core/OpeningStock.h: FirstStock and the opening columns of GoodsStock
// always agree, and the current stock moves by the difference.

#include <QString>
#include <functional>

#include "frame/SaveKeyWindow.h"
#include "frame/core/Formats.h"
#include "frame/core/QueryCondition.h"
#include "frame/uBaseDataEdit.h"
#include "frame/uMDIBaseBill.h"
#include "master/uMDIBaseData.h"
#include "platform/db/RowStamp.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp {
class TMyEdit;
}

namespace erp::stock {

class TFrmBillFirstStock : public TMDIBaseBill {
    Q_OBJECT
  public:
    explicit TFrmBillFirstStock(QWidget* parent = nullptr);

    bool Overwrite = false;  // the answer of the current save's question

    TMyEdit* EditStorage = nullptr;
    QToolButton* SpeedButton3 = nullptr;
    QLineEdit* EditRemark = nullptr;
    QPushButton* BtFindGoods = nullptr;

    void BtAddClick() override;
    void BtSaveClick() override;
    // The opening stock saves on its own (SaveOpeningStock): the document
    // store's transactions run no steps of it.
    BillSteps SaveSteps(bool, const QString&) override { return {}; }
    void EnterBrowseState() override;
    void FillLineDefaults() override;
    // The entry has no second-unit column: Enter on the goods goes to the quantity.
    QString QuantityEntryField() const override { return QStringLiteral("Quantity"); }
    void EditQtyKeyPress() override;
    void EditPriceKeyPress() override;
    void BtFindGoodsClick();
    // The stock of the line's goods in the header's warehouse.
    void PopupMenu4Popup() override;
    void DBSumList1SumListChanged() override;
    // Appends one line per goods of `where` over Goods (the fill).
    int AppendGoodsLines(const QueryCondition& where, const QString& storage);

    // An entry whose save's outcome is unknown is looked up before it is
    // dropped or the window closes, and told in the entry's own words.
    void BtCloseClick() override;

  protected:
    void InitForm() override;
    // The warehouse: Enter resolves a typed code or name (the lookup when
    // none has it) and moves on, "+"/F5 open the lookup; Enter in the
    // remark goes to the goods cell of the current line.
    bool HeaderKey(QWidget* w, int key) override;
    bool FormClose() override;
    // Each new entry is saved under a key (stock/core/OpeningStock.h); one
    // found stored leaves the window as a save does, and nothing is read back:
    // the entry's lines on screen are the ones saved.
    SavedKind KeyedKind() const override;
    QString SavedUnderKey(const QString& key) override;
    void EnterSavedState(const QString& number) override;
    void ReadSavedBack(const QString&, bool) override {}

  private:
    KeyedWindow entryKeyed();
    void afterSave();
    void storageLookup();
    void bindLineHandlers(db::DataSet& lines);
    void barcodeQuantity(const std::function<void()>& appendByBar);
};

class TFrmFirstStockEdit : public TFrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TFrmFirstStockEdit(qint64 id, QWidget* parent = nullptr);

    qint64 RowId = 0;
    QLineEdit* EditGoods = nullptr;
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditQuantity = nullptr;
    QLineEdit* EditPrice = nullptr;
    QLineEdit* EditSum = nullptr;
    QLineEdit* EditOrdIn = nullptr;
    QLineEdit* EditOrdOut = nullptr;
    QLineEdit* EditRemarks = nullptr;

    bool SaveData() override;

  protected:
    void FormShow() override;
    void RecordMoved() override;

  private:
    void loadRow();
    db::RowStamp stamp_;  // the row's, read with its values
    // The cost price as shown (4 decimals): left so, it is saved as stored.
    ShownFigure shownPrice_;
};

class TFrmFirstStock : public master::TMDIBaseData {
    Q_OBJECT
  public:
    explicit TFrmFirstStock(QWidget* parent = nullptr);

    QLabel* LbTotal = nullptr;  // "成本金额 ："
    QLineEdit* EditTotal = nullptr;

    void BtAddClick() override;
    void BtEditClick() override;
    void BtDeleteClick() override;
    void BtFindClick() override;
    // Reads the list again (with the filter in force) and its total.
    void Reload();

  protected:
    void InitForm() override;

  private:
    QueryCondition filter_;
};

}  // namespace erp::stock
