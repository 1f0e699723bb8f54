#pragma once

// TFrmFindGoodsC ("选择库存缺货商品(生成采购订货)"): the shortage picker. It
// lists the goods short in a warehouse (trade/core/ShortageList.h), searched
// in one of five modes and narrowed to a goods category, and lets the user
// tick the rows to reorder; the ticks stay in the dialog's list (ADOQuery1)
// and are never written. The opener reads the list after an OK: every row
// whose IsSelect is ticked, in list order.

#include <QString>

#include "frame/uFindCode.h"

namespace erp::trade {

class TFrmFindGoodsC : public TFrmFindCode {
    Q_OBJECT
  public:
    explicit TFrmFindGoodsC(QWidget* parent = nullptr);

    QToolButton* SpeedButton1 = nullptr;  // "选择类别(&S)" / "取消类别(&S)"
    bool CategoryOn = false;              // the category filter
    QString CategoryCode;                 // its category (empty: none chosen)

    // Sets the search mode (0 to 4), its caption and the list's order.
    void SetMode(int mode);
    // Reloads the list: the shortage rows under the search text, the mode
    // and the category.
    void Edit1Change();
    void SpeedButton1Click();
    void BtConfirmClick() override;
    void SbtinterfaceClick() override;

  protected:
    void InitForm() override;
    bool FormClose() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // Reloads the list ordered by `orderBy` (a column of the list): the
    // shortage rows of the category when one is on, and with `withText` those
    // the search text finds.
    void reload(const QString& orderBy, bool withText = true);
    QString orderColumn_ = QStringLiteral("GoodsId");
};

}  // namespace erp::trade
