#pragma once

// The condition dialogs with a goods edit whose radio buttons switch between
// the goods lookup ("按商品编码") and the category picker ("按商品类别").

#include <functional>

#include "frame/FrmBaseCond.h"

class QLineEdit;
class QRadioButton;

namespace erp::queries {

class TGoodsCond : public TFrmBaseCond {
    Q_OBJECT
  public:
    QLineEdit* EditGoods = nullptr;
    QRadioButton* Radio1 = nullptr;  // "按商品编码"
    QRadioButton* Radio2 = nullptr;  // "按商品类别"

  protected:
    using TFrmBaseCond::TFrmBaseCond;
    // The goods edit (its lookup TFrmFindGoods, its button SpeedButton2) and
    // the row of the two radio buttons; a click on either empties the edit.
    void AddGoods(const QString& label);
    // Nothing for an empty edit; with Radio2 the category and its
    // sub-categories (SortCode); with Radio1 what `byCode` makes of the edit.
    QueryCondition GoodsFilter(const std::function<QueryCondition()>& byCode) const;
};

}  // namespace erp::queries
