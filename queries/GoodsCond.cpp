/*
 * Adds a goods edit with two radio buttons that switch its picker between goods and categories,
 * and later reads the same buttons to decide how the edit's content is to be filtered; AddGoods
 * must run before GoodsFilter, which uses the edit and Radio2 without a null test.
 */
#include "queries/GoodsCond.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

#include "frame/ActionConnect.h"
#include "frame/core/FormIds.h"

namespace erp::queries {

void TGoodsCond::AddGoods(const QString& label) {
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), label, QStringLiteral("SpeedButton2"),
                              forms::TFrmFindGoods);
    auto* box = new QWidget(Panel1);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    Radio1 = new QRadioButton(QStringLiteral("按商品编码"), box);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    Radio2 = new QRadioButton(QStringLiteral("按商品类别"), box);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    // setChecked does not emit clicked, so this starting choice leaves the picker as AddLookupEdit
    // set it.
    Radio1->setChecked(true);
    h->addWidget(Radio1);
    h->addWidget(Radio2);
    h->addStretch();
    AddRow(QString(), box);
    ConnectAction(this, Radio1, &QRadioButton::clicked,
                  [this] { SetEditPicker(EditGoods, QString()); });
    // Only "按商品编码" empties the edit; "按商品类别" switches the picker and
    // keeps the text and its code.
    ConnectAction(this, Radio2, &QRadioButton::clicked,
                  [this] { SetEditPicker(EditGoods, forms::TFrmGoodsSort, true); });
}

QueryCondition TGoodsCond::GoodsFilter(const std::function<QueryCondition()>& byCode) const {
    // Tested first, so byCode is called just for a filled edit in goods mode.
    if (EditGoods->text().isEmpty()) return {};
    if (Radio2->isChecked()) return PickedCategoryFilter(EditGoods, QStringLiteral("SortCode"));
    return byCode();
}

}  // namespace erp::queries
