#pragma once

// The pickers a return or an invoice takes its lines from, on the two-list
// picker base:
// - TFrmFindInBill / TFrmFindOutBill (caption "单据查询"): the purchase
//   receipts (sales issues) that are not red-reversed, and all lines of the
//   chosen one, for the purchase (sales) return;
// - TFrmFindInPiaoBill / TFrmFindOutPiaoBill: the receipts (issues) with
//   lines not yet fully invoiced, and those lines with their open quantity
//   (NotQty), for the purchase (sales) invoice.
// Conditions: the dates, "单号/票号：" (ed_billno), the partner (EditObj,
// label LbObj, lookup SBtObj: code in its hint) and the goods (EditGoods,
// lookup SpeedButton1). A preset PartyId lists that partner's documents.
// Esc in a condition, on a button or in the document list closes without a
// choice; in the line list it does so in the invoices' pickers only.
//
// Opener: set PartyId and PartyName, show it through ui::ExecModal; when
// ChosenBillNo comes back not empty, take it with PartyId and PartyName and
// walk AdoqFindDlt for the rows whose IsSelect is set.

#include <QString>

#include "trade/core/SourcePickers.h"
#include "trade/uPickLines.h"

class QLabel;
class QLineEdit;
class QToolButton;

namespace erp::trade {

class TFrmFindSourceBill : public TFrmPickLinesBase {
    Q_OBJECT
  public:
    QString PartyId;       // in: the caller's partner code; out: the chosen document's
    QString PartyName;     // in: the caller's partner text; out: the chosen document's
    QString ChosenBillNo;  // out: empty when nothing was chosen

    QLineEdit* ed_billno = nullptr;
    QLabel* LbObj = nullptr;
    QLineEdit* EditObj = nullptr;
    QToolButton* SBtObj = nullptr;
    QLineEdit* EditGoods = nullptr;
    QToolButton* SpeedButton1 = nullptr;

    SourcePick pick() const { return pick_; }
    // The partner lookup (supplier or customer); the goods lookup.
    void SBtObjClick();
    void SpeedButton1Click();

  protected:
    TFrmFindSourceBill(SourcePick pick, const QString& caption, QWidget* parent);
    void InitForm() override;
    TradeStatement ListStatement() override;
    void Chosen(db::SqlQuery* row) override;
    void ClearAnswer() override { ChosenBillNo.clear(); }
    // F5 or the keypad's "+" in the partner or the goods box opens its lookup.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool purchase() const;
    SourcePick pick_;
    bool presetShown_ = false;
};

class TFrmFindInBill : public TFrmFindSourceBill {
    Q_OBJECT
  public:
    explicit TFrmFindInBill(QWidget* parent = nullptr);
};
class TFrmFindOutBill : public TFrmFindSourceBill {
    Q_OBJECT
  public:
    explicit TFrmFindOutBill(QWidget* parent = nullptr);
};
class TFrmFindInPiaoBill : public TFrmFindSourceBill {
    Q_OBJECT
  public:
    explicit TFrmFindInPiaoBill(QWidget* parent = nullptr);
};
class TFrmFindOutPiaoBill : public TFrmFindSourceBill {
    Q_OBJECT
  public:
    explicit TFrmFindOutPiaoBill(QWidget* parent = nullptr);
};

}  // namespace erp::trade
