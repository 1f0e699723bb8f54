#include "queries/GoodsCond.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>

namespace erp::queries {

void TGoodsCond::AddGoods(const QString& label) {
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), label, QStringLiteral("SpeedButton2"),
                              QStringLiteral("TFrmFindGoods"));
    auto* box = new QWidget(Panel1);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    Radio1 = new QRadioButton(QStringLiteral("按商品编码"), box);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    Radio2 = new QRadioButton(QStringLiteral("按商品类别"), box);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    Radio1->setChecked(true);
    h->addWidget(Radio1);
    h->addWidget(Radio2);
    h->addStretch();
    AddRow(QString(), box);
    connect(Radio1, &QRadioButton::clicked, this, [this] { SetEditPicker(EditGoods, QString()); });
    connect(Radio2, &QRadioButton::clicked, this,
            [this] { SetEditPicker(EditGoods, QStringLiteral("TFrmGoodsSort")); });
}

QueryCondition TGoodsCond::GoodsFilter(const std::function<QueryCondition()>& byCode) const {
    if (EditGoods->text().isEmpty()) return {};
    if (Radio2->isChecked())
        return CategoryFilter(EditGoods, QStringLiteral("SortCode"), QStringLiteral("GoodsSort"));
    return byCode();
}

}  // namespace erp::queries
