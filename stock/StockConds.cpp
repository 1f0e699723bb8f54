/*
 * Lays out the condition dialogs of the two stock fills and of the opening-stock list, and turns
 * what was entered into a filter. A constructor adds the captions and edits; BuildCondition later
 * reads those edits, joins their conditions into WhereText and passes readable text to
 * AddCondText. The two fill dialogs also hand back the warehouse code in StorageCode, apart from
 * the filter. Column names must fit the rows being filtered: the goods code is GoodsId over stock
 * rows but Id over the goods themselves.
 */
#include "stock/StockConds.h"

#include <QLineEdit>
#include <QRegularExpressionValidator>

#include "frame/core/FormIds.h"

namespace erp::stock {

namespace {

const QString kGoodsSortPicker = forms::TFrmGoodsSort;

}  // namespace

TFrmStockCheckCond::TFrmStockCheckCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmStockCheckCond"));
    setWindowTitle(QStringLiteral("选择条件"));
    AddGroupCaption(QStringLiteral("GroupBox1"), QStringLiteral("选择仓库(必选)"));
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓   库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    AddGroupCaption(QStringLiteral("GroupBox2"), QStringLiteral("选择商品(空为所有)"));
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), QStringLiteral("商品类别："),
                              QStringLiteral("SpeedButton2"), QString());
    // The category is chosen in the goods-sort form, so BuildCondition reads this edit with
    // PickedCategoryFilter and not as plain text.
    SetEditPicker(EditGoods, kGoodsSortPicker);
    EditCode = AddEdit(QStringLiteral("EditCode"), QStringLiteral("商品编码："));
    EditName = AddEdit(QStringLiteral("EditName"), QStringLiteral("商品名称："));
    // The validator lets through at most 15 digits before the point and 8 after it.
    // BuildCondition's margin for "at least" relies on those eight decimals, so change both
    // together.
    EditQty = AddEdit(QStringLiteral("EditQty"), QStringLiteral("库存数量>="));
    // A number edit: digits, a sign and a decimal point.
    EditQty->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,15}(\\.[0-9]{0,8})?")), EditQty));
}

void TFrmStockCheckCond::BuildCondition() {
    // The call is qualified because the member EditCode, a line edit, hides the base function of
    // the same name.
    StorageCode = TFrmBaseCond::EditCode(EditStorage);
    WhereText =
        CodeFilter(EditStorage, QStringLiteral("StorageNo"), {QStringLiteral("StorageName")});
    // The goods code must match exactly; an empty edit adds no condition, which leaves the goods
    // unrestricted.
    if (!EditCode->text().trimmed().isEmpty())
        WhereText &= QueryCondition::equals(QStringLiteral("GoodsId"), EditCode->text().trimmed());
    WhereText &= TextFilter(EditName, QStringLiteral("GoodsName"));
    WhereText &= PickedCategoryFilter(EditGoods, QStringLiteral("SortCode"));
    const QString min = EditQty->text().trimmed();
    if (!min.isEmpty()) {
        bool ok = false;
        const double v = min.toDouble(&ok);
        // Quantities carry at most eight decimals: above just under the number is "at least".
        if (ok) WhereText &= QueryCondition::above(QStringLiteral("Quantity"), v - 5e-9);
    }
    AddCondText(QStringLiteral("仓库:"), EditStorage->text());
    AddCondText(QStringLiteral("商品:"), EditCode->text());
}

TFrmStockFirstCond::TFrmStockFirstCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmStockFirstCond"));
    setWindowTitle(QStringLiteral("选择条件"));
    AddGroupCaption(QStringLiteral("GroupBox1"), QStringLiteral("选择仓库"));
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓   库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    AddGroupCaption(QStringLiteral("GroupBox2"), QStringLiteral("选择商品(空为所有)"));
    EditCode = AddEdit(QStringLiteral("EditCode"), QStringLiteral("商品编码："));
    EditName = AddEdit(QStringLiteral("EditName"), QStringLiteral("商品名称："));
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), QStringLiteral("商品类别："),
                              QStringLiteral("SpeedButton2"), QString());
    SetEditPicker(EditGoods, kGoodsSortPicker);
    EditSupplier = AddLookupEdit(QStringLiteral("EditSupplier"), QStringLiteral("供应商："),
                                 QStringLiteral("SpeedButton3"), forms::TFrmFindSupplier);
}

void TFrmStockFirstCond::BuildCondition() {
    StorageCode = TFrmBaseCond::EditCode(EditStorage);
    // The warehouse is no part of this filter, because it runs over goods and not over stock rows;
    // the caller gets it through StorageCode alone.
    WhereText = CodeFilter(EditSupplier, QStringLiteral("Supplier"));
    if (!EditCode->text().trimmed().isEmpty())
        WhereText &= QueryCondition::equals(QStringLiteral("Id"), EditCode->text().trimmed());
    WhereText &= TextFilter(EditName, QStringLiteral("Name"));
    WhereText &= PickedCategoryFilter(EditGoods, QStringLiteral("SortCode"));
    AddCondText(QStringLiteral("仓库:"), EditStorage->text());
}

TFrmStockFirstCond1::TFrmStockFirstCond1(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmStockFirstCond1"));
    setWindowTitle(QStringLiteral("选择条件"));
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓   库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    EditCode = AddLookupEdit(QStringLiteral("EditCode"), QStringLiteral("商   品："),
                             QStringLiteral("SpeedButton1"), forms::TFrmFindGoods);
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), QStringLiteral("商品类别："),
                              QStringLiteral("SpeedButton2"), QString());
    SetEditPicker(EditGoods, kGoodsSortPicker);
}

// Here the warehouse and the goods are both lookup codes, and the warehouse goes into the filter
// itself, so there is no StorageCode to set.
void TFrmStockFirstCond1::BuildCondition() {
    WhereText = CodeFilter(EditStorage, QStringLiteral("StorageNo")) &&
                CodeFilter(EditCode, QStringLiteral("GoodsId")) &&
                PickedCategoryFilter(EditGoods, QStringLiteral("SortCode"));
    AddCondText(QStringLiteral("仓库:"), EditStorage->text());
    AddCondText(QStringLiteral("商品:"), EditCode->text());
}

}  // namespace erp::stock
