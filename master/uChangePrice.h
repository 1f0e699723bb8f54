#pragma once

// The goods price maintenance: the price list window "商品调价" and its two
// dialogs, "个别调价" (the eight prices of one goods item) and "批量调价"
// (chosen prices of every listed goods item recomputed from another price).

#include <QList>
#include <memory>

#include "frame/core/Formats.h"
#include "frame/uBaseD.h"
#include "master/core/PriceChange.h"

class QComboBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class TDBGridEh;

namespace erp::db {
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp::master {

class TFrmChangeSingle : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmChangeSingle(const QString& goodsId = {}, QWidget* parent = nullptr);
    QString GoodsId;
    QList<QLineEdit*> EditPrices;  // EditPrice1 .. EditPrice8, in price order
    QPushButton* BtOk = nullptr;
    QPushButton* BtCancel = nullptr;
    void BtOkClick();

  protected:
    void InitForm() override;
    void FormKeyDown(QKeyEvent* event) override;

  private:
    // The stored prices as the edits show them: a price left as shown is
    // written back as stored (a batch change may have stored more decimals).
    QList<ShownFigure> shown_;
};

class TFrmChangeBatch : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmChangeBatch(GoodsCondition condition = {}, QWidget* parent = nullptr);
    GoodsCondition Condition;
    QList<QComboBox*> CbxSources;   // CbxSource1 .. CbxSource8
    QList<QLineEdit*> EditFactors;  // EditFactor1 .. 8, preset 1
    QList<QLineEdit*> EditAddends;  // EditAddend1 .. 8, preset 0
    QPushButton* BtOk = nullptr;
    QPushButton* BtCancel = nullptr;
    // The rows whose factor is filled, in price order. A factor or addend
    // that is no number (an empty addend too) raises db::DbError: the change
    // cannot be made.
    QList<PriceAssignment> CollectAssignments() const;
    void BtOkClick();

  protected:
    void FormKeyDown(QKeyEvent* event) override;
};

// Opens the single dialog for a goods code, modally.
void ShowChangeSingle(QWidget* owner, const QString& goodsId);
// Opens the batch dialog for a condition on Goods (empty: every goods item).
void ShowChangeBatch(QWidget* owner, const GoodsCondition& condition);

class TFrmChangePrice : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmChangePrice(QWidget* parent = nullptr);
    ~TFrmChangePrice() override;

    QLineEdit* EditCode = nullptr;
    QLineEdit* EditName = nullptr;
    QLineEdit* EditSort = nullptr;  // category name; its tool tip holds the code
    QToolButton* SbtSort = nullptr;
    QPushButton* BtQuery = nullptr;
    QPushButton* BtSingle = nullptr;
    QPushButton* BtBatch = nullptr;
    QPushButton* BtExit = nullptr;
    TDBGridEh* DBGrid1 = nullptr;
    db::SqlQuery* ADOQuery1 = nullptr;

    // The condition of the last "查询" (empty before the first).
    const GoodsCondition& Condition() const { return condition_; }

    void BtQueryClick();
    void BtSingleClick();
    void BtBatchClick();
    void SbtSortClick();

  protected:
    void InitForm() override;
    void FormKeyDown(QKeyEvent* event) override;

  private:
    void readList();
    GoodsCondition condition_;
    bool limited_ = true;  // the first 500 rows until the first "查询"
    std::unique_ptr<db::SqlQuery> query_;
    std::unique_ptr<db::DataSource> source_;
};

}  // namespace erp::master
