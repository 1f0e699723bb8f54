#pragma once

// TFrmQryAccountEdit ("余额调整"): sets one account's balance to a new value.
// The opener sets EditAccount to the account code and EditSum and EditNewSum
// to the balance it shows, runs the dialog modally and re-reads its list.

#include <QString>
#include <memory>

#include "frame/uBaseD.h"

class QLineEdit;
class QPushButton;

namespace erp {
class TVQExportStock;
}  // namespace erp

namespace erp::funds {

class TFrmQryAccountEdit : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmQryAccountEdit(QWidget* parent = nullptr);
    ~TFrmQryAccountEdit() override;

    QLineEdit* EditAccount = nullptr;  // "帐户名称：" (the code, read-only)
    QLineEdit* EditSum = nullptr;      // "帐户余额：" (read-only)
    QLineEdit* EditNewSum = nullptr;   // "调整后余额："
    QPushButton* BtSave = nullptr;
    QPushButton* BtCancel = nullptr;
    // The dialog's own posting component, from its showing until it is released.
    std::unique_ptr<TVQExportStock> ExportStock;

    void BtSaveClick();

  protected:
    void InitForm() override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace erp::funds
