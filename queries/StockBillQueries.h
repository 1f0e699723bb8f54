#pragma once

// The stock document queries: the lines of transfers (TFrmMoveGoods), other
// issues (TFrmOtherOutGoods) and receipts (TFrmOtherInGoods), stocktaking
// (TFrmCheckGoods), cost revaluations (TFrmChgPrice) and assembly and
// dismantling (TFrmCombGoods) over a period, through their condition dialogs
// (TFrmMoveCondDlt, TFrmStockCondDlt, TFrmOtherOutCondDlt,
// TFrmOtherInCondDlt, TFrmCombCondDlt). Each window reads one view ordered by
// date; a line opens its document read-only.

#include "frame/uBaseQuery.h"
#include "queries/GoodsCond.h"

class QComboBox;
class QLineEdit;
class QRadioButton;
class QToolButton;

namespace erp::stockq {

// ---------------------------------------------------------------- dialogs

// What the five dialogs share: dates, the number, the goods edit with its
// radio buttons "按商品编码" / "按商品类别".
class TStockBillCond : public queries::TGoodsCond {
    Q_OBJECT
  public:
    QLineEdit* EditBillNo = nullptr;  // "单号/票号："

  protected:
    explicit TStockBillCond(QWidget* parent, bool numberFirst);
    // The number: BillNo or OriginalNo contains the text.
    QueryCondition NumberPart() const;
    // The goods: a category by Radio2; by Radio1 the chosen or typed code, the
    // name (`nameContains`: containing the text, otherwise equal to it) and,
    // with `barcode`, the barcode; without `typedCode` the typed text is not
    // compared with the code.
    QueryCondition GoodsPart(bool nameContains, bool barcode, bool typedCode = true) const;
    // The code column equals the chosen code (when one is chosen), or the
    // name column equals the typed text; a typed code alone matches nothing.
    QueryCondition ChosenOrName(const QLineEdit* edit, const QString& codeColumn,
                                const QString& nameColumn) const;
};

class TFrmMoveCondDlt : public TStockBillCond {
    Q_OBJECT
  public:
    explicit TFrmMoveCondDlt(QWidget* parent = nullptr);
    QLineEdit* EditStorage1 = nullptr;  // "调出仓："
    QLineEdit* EditStorage2 = nullptr;  // "调入仓："
    QLineEdit* EditModel = nullptr;
    QLineEdit* EditStd = nullptr;

  protected:
    void BuildCondition() override;
};

class TFrmStockCondDlt : public TStockBillCond {
    Q_OBJECT
  public:
    explicit TFrmStockCondDlt(QWidget* parent = nullptr);
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditModel = nullptr;
    QLineEdit* EditStd = nullptr;

  protected:
    void BuildCondition() override;
};

// The other issue's and the other receipt's dialog: the stock dialog with
// the type, the department and the clerk.
class TFrmOtherCondDlt : public TFrmStockCondDlt {
    Q_OBJECT
  public:
    QComboBox* EditType = nullptr;
    QLineEdit* EditDept = nullptr;
    QLineEdit* EditClerk = nullptr;

  protected:
    TFrmOtherCondDlt(bool out, QWidget* parent);
    void BuildCondition() override;

  private:
    bool out_;
};

class TFrmOtherOutCondDlt : public TFrmOtherCondDlt {
    Q_OBJECT
  public:
    explicit TFrmOtherOutCondDlt(QWidget* parent = nullptr) : TFrmOtherCondDlt(true, parent) {}
};

class TFrmOtherInCondDlt : public TFrmOtherCondDlt {
    Q_OBJECT
  public:
    explicit TFrmOtherInCondDlt(QWidget* parent = nullptr) : TFrmOtherCondDlt(false, parent) {}
};

class TFrmCombCondDlt : public TStockBillCond {
    Q_OBJECT
  public:
    explicit TFrmCombCondDlt(QWidget* parent = nullptr);
    QLineEdit* EditStorage = nullptr;
    QLineEdit* EditClerk = nullptr;
    QLineEdit* EditDept = nullptr;

  protected:
    void BuildCondition() override;
};

// ---------------------------------------------------------------- windows

class TStockBillQuery : public TMDIBaseQuery {
    Q_OBJECT
  public:
    QToolButton* BtLook = nullptr;  // "查看单据(&L)"
    void RunQuery() override;
    // Opens the line's document read-only; false when nothing opened.
    bool BtLookClick();
    // The view the window reads now.
    virtual QString View() const { return view_; }

  protected:
    TStockBillQuery(const char* module, const char* caption, const char* view, const char* dialog,
                    const char* form, const char* formModule, QWidget* parent);

  private:
    QString view_, form_, formModule_;
};

class TFrmMoveGoods : public TStockBillQuery {
    Q_OBJECT
  public:
    explicit TFrmMoveGoods(QWidget* parent = nullptr);
};

class TFrmOtherOutGoods : public TStockBillQuery {
    Q_OBJECT
  public:
    explicit TFrmOtherOutGoods(QWidget* parent = nullptr);
};

class TFrmOtherInGoods : public TStockBillQuery {
    Q_OBJECT
  public:
    explicit TFrmOtherInGoods(QWidget* parent = nullptr);
};

class TFrmCheckGoods : public TStockBillQuery {
    Q_OBJECT
  public:
    explicit TFrmCheckGoods(QWidget* parent = nullptr);
};

class TFrmChgPrice : public TStockBillQuery {
    Q_OBJECT
  public:
    explicit TFrmChgPrice(QWidget* parent = nullptr);
};

class TFrmCombGoods : public TStockBillQuery {
    Q_OBJECT
  public:
    explicit TFrmCombGoods(QWidget* parent = nullptr);
    QRadioButton* Rb1 = nullptr;  // "查进仓"
    QRadioButton* Rb2 = nullptr;  // "查出仓"
    QString View() const override;
    // The menu reads the lines taken in.
    void RunMenuQuery() override;
};

}  // namespace erp::stockq
