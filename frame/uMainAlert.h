#pragma once

// The start-up alerts "启动报警" (TFrmMainAlert): goods above their maximum
// or below their minimum stock (orders counted), sales not paid by now, and
// purchase and sales orders past their delivery date. One list at a time on
// the query grid; an order or receivable row opens its document read-only.

#include "frame/core/QuerySelect.h"
#include "frame/uBaseQuery.h"

class QToolButton;

namespace erp {

struct AlertList {
    const char* button;   // "SbtStock1"
    const char* text;     // the tab's caption
    const char* code;     // the layout ("QryStkAlert1")
    const char* caption;  // the list's caption
};
const QList<AlertList>& AlertLists();

class TFrmMainAlert : public TMDIBaseQuery {
    Q_OBJECT
  public:
    explicit TFrmMainAlert(QWidget* parent = nullptr);

    QToolButton* SbtStock1 = nullptr;    // "库存上限"
    QToolButton* SbtStock2 = nullptr;    // "库存下限"
    QToolButton* SbtNotGet = nullptr;    // "超期应收款"
    QToolButton* SbtInOrder = nullptr;   // "超期进货订单"
    QToolButton* SbtOutOrder = nullptr;  // "超期销售订单"
    QToolButton* btLook = nullptr;       // "查看单据"
    QLabel* LbCap = nullptr;

    void TabClick(const QString& code);
    void RunQuery() override;
    void btLookClick();
    // "界面控制": the layout of the list shown (its table code), the columns
    // rebuilt without footer sums.
    void N3Click() override;
    // The print footer names the business date, whose time is 00:00:00.
    QString PrintTime() const override;

  protected:
    void InitForm() override;
    void showEvent(QShowEvent* event) override;
    bool FormClose() override;

  private:
    QString moduleTitle_;
};

}  // namespace erp
