#pragma once

// TFrmBillMix ("成品配料单"): the recipe of one finished product on the goods
// document base. Its checks and master row are the headless
// stock/core/MixBill.h; it posts nothing and has no month guard. "查单" finds
// a recipe through the mix-bill picker TFrmSelectMixBill.

#include <memory>

#include "frame/uMDIBaseBill.h"
#include "stock/StockFormParts.h"
#include "stock/core/MixBill.h"

class QLineEdit;
class QToolButton;

namespace erp {
class TBillDateEdit;
class TMyEdit;
}  // namespace erp

namespace erp::stock {

class TFrmBillMix : public TMDIBaseBill {
    Q_OBJECT
  public:
    explicit TFrmBillMix(QWidget* parent = nullptr);
    ~TFrmBillMix() override;

    TBillDateEdit* DateTime = nullptr;
    TMyEdit* EditProcGoods = nullptr;     // "成品编码:"
    TMyEdit* EditClerk = nullptr;         // "经办人:"
    TMyEdit* EditStorageIn = nullptr;     // "成品入货仓:"
    TMyEdit* EditStorageOut = nullptr;    // "材料出货仓:" (default warehouse of new lines)
    QLineEdit* EditProcQty = nullptr;     // "数 量:" (read-only)
    QLineEdit* EditProcPrice = nullptr;   // "单价:" (read-only)
    QLineEdit* EditOriginal = nullptr;    // "自编号:"
    QLineEdit* EditRemark = nullptr;      // "备  注:"
    QToolButton* SpeedButton1 = nullptr;  // clerk
    QToolButton* SpeedButton2 = nullptr;  // material warehouse
    QToolButton* SpeedButton3 = nullptr;  // product
    QToolButton* SpeedButton4 = nullptr;  // product warehouse

    bool ValidateBill() override;
    BillSteps SaveSteps(bool isNew, const QString& billNo) override;
    void EnterBrowseState() override;
    void ShowBill() override;
    void BuildPrintSql() override;
    void FillLineDefaults() override;

    void BtAddClick() override;
    void BtEditClick() override;
    void BtSaveClick() override;
    // "查单": the mix-bill picker.
    void BtFindClick() override;

    bool HeaderKey(QWidget* control, int key) override;

  protected:
    void InitForm() override;

  private:
    DocHeaderEdits headerEdits() const;
    void clearHeader();
    void lookup(TMyEdit* edit);
    std::unique_ptr<MixBill> mix_;
};

}  // namespace erp::stock
