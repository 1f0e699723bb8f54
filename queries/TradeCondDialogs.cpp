/*
 * Builds the condition dialogs of the trade queries. Each constructor lays out the edits, and each
 * BuildCondition turns them into WhereText, a chain of filters joined with &&, and in most dialogs
 * also into summary lines through AddCondText. The goods edit has two modes shared through
 * TTradeCond: the radio buttons made by AddGoods switch the edit's picker, and GoodsFilter reads
 * the same buttons to decide which columns are matched. A constructor has to create every edit its
 * BuildCondition reads. RegisterTradeCondDialogs makes the dialogs available under their class
 * names.
 */
#include "queries/TradeCondDialogs.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

#include "frame/ActionConnect.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"

namespace erp::queries {

namespace {

// Form classes of the category pickers, handed to SetEditPicker for the category mode; the code
// mode hands it an empty name instead.
const QString kTcGoodsSort = forms::TFrmGoodsSort;
const QString kTcClientSort = forms::TFrmClientSort;

// Two radio buttons in a row; the first is checked.
QWidget* tcRadioRow(QWidget* parent, const QString& groupName, const QString& first,
                    const QString& second, QRadioButton** a, QRadioButton** b) {
    // The row owns its layout, buttons and button group through Qt's parent chain, so the caller
    // only has to place the returned widget. The button pointers are handed back through a and b,
    // which must not be null.
    auto* box = new QWidget(parent);
    box->setObjectName(groupName);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    *a = new QRadioButton(first, box);
    *b = new QRadioButton(second, box);
    // Without a group name the buttons become Radio1 and Radio2; with one they are named after it,
    // so "Rg1" gives Rg1Item0 and Rg1Item1.
    if (groupName.isEmpty()) {
        (*a)->setObjectName(QStringLiteral("Radio1"));
        (*b)->setObjectName(QStringLiteral("Radio2"));
    } else {
        (*a)->setObjectName(groupName + QStringLiteral("Item0"));
        (*b)->setObjectName(groupName + QStringLiteral("Item1"));
    }
    // The group keeps the two buttons exclusive: checking one unchecks the other, and toggled then
    // fires for both.
    auto* group = new QButtonGroup(box);
    group->addButton(*a);
    group->addButton(*b);
    (*a)->setChecked(true);
    h->addWidget(*a);
    h->addWidget(*b);
    h->addStretch();
    return box;
}

}  // namespace

// ---------------------------------------------------------------- family base

TTradeCond::TTradeCond(QWidget* parent) : TFrmBaseCond(parent) {}

void TTradeCond::AddGoods(const QString& groupName, const QString& codeCaption, bool sortEmpties) {
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), QStringLiteral("商  品："),
                              QStringLiteral("SpeedButton2"), forms::TFrmFindGoods);
    // The row is built before the handlers below are connected, so checking the first button
    // during construction does not run them.
    AddRow(QString(), tcRadioRow(Panel1, groupName, codeCaption, QStringLiteral("按商品类别"),
                                 &GoodsByCode, &GoodsBySort));
    // A mode change toggles both buttons, one off and one on. Each handler acts only on its own
    // button being switched on, so one click changes the picker once.
    ConnectAction(this, GoodsByCode, &QRadioButton::toggled, [this](bool on) {
        if (on) SetEditPicker(EditGoods, QString());
    });
    ConnectAction(this, GoodsBySort, &QRadioButton::toggled, [this, sortEmpties](bool on) {
        if (!on) return;
        // Text and code are read before the picker changes, because SetEditPicker without its
        // third argument empties the edit. When sortEmpties is false they are put back afterwards,
        // so the goods already entered survive the change to category mode.
        const QString text = EditGoods->text();
        const QString code = EditCode(EditGoods);
        SetEditPicker(EditGoods, kTcGoodsSort);
        if (!sortEmpties) {
            EditGoods->setText(text);
            SetEditCode(EditGoods, code);
        }
    });
}

void TTradeCond::AddModelStd() {
    auto* box = new QWidget(Panel1);
    auto* h = new QHBoxLayout(box);
    h->setContentsMargins(0, 0, 0, 0);
    EditModel = new QLineEdit(box);
    EditModel->setObjectName(QStringLiteral("EditModel"));
    EditStd = new QLineEdit(box);
    EditStd->setObjectName(QStringLiteral("EditStd"));
    h->addWidget(EditModel, 1);
    // AddRow takes one caption and one widget, so the second caption has to sit inside the box.
    // Both edits have stretch 1 and share the remaining width equally.
    h->addWidget(new QLabel(QStringLiteral("规  格："), box));
    h->addWidget(EditStd, 1);
    AddRow(QStringLiteral("型  号："), box);
}

// GoodsBySort is null until AddGoods has run; such a dialog counts as being in code mode.
bool TTradeCond::GoodsBySortMode() const {
    return GoodsBySort && GoodsBySort->isChecked();
}

// Builds the goods part of WhereText. A dialog without a goods edit, or with an empty one, gets
// the empty condition and so no restriction on goods.
QueryCondition TTradeCond::GoodsFilter(bool nameContains, bool barcode) const {
    if (!EditGoods || EditGoods->text().isEmpty()) return {};
    // Category mode returns here, so nameContains and barcode matter in code mode only.
    if (GoodsBySortMode()) return PickedCategoryFilter(EditGoods, QStringLiteral("SortCode"));
    const QString text = EditGoods->text();
    QueryCondition c;
    const QString code = EditCode(EditGoods);
    // The alternatives are joined with OR. With the code G01 picked, the text Pen in the edit and
    // both flags set, the result is GoodsId = G01, or GoodsId = Pen, or GoodsName contains Pen, or
    // Barcode = Pen. Without a picked code the first alternative is missing.
    if (!code.isEmpty()) c = QueryCondition::equals(QStringLiteral("GoodsId"), code);
    c |= QueryCondition::equals(QStringLiteral("GoodsId"), text);
    c |= nameContains ? QueryCondition::contains(QStringLiteral("GoodsName"), text)
                      : QueryCondition::equals(QStringLiteral("GoodsName"), text);
    if (barcode) c |= QueryCondition::equals(QStringLiteral("Barcode"), text);
    return c;
}

QueryCondition TTradeCond::Coded(const QLineEdit* edit, const QString& column,
                                 const QString& nameColumn) const {
    // An empty nameColumn must become an empty list; a list holding one empty string would name a
    // column that does not exist.
    return CodeFilter(edit, column, nameColumn.isEmpty() ? QStringList{} : QStringList{nameColumn});
}

// ---------------------------------------------------------------- sales

TFrmOutCondDlt::TFrmOutCondDlt(QWidget* parent) : TTradeCond(parent) {
    setObjectName(QStringLiteral("FrmOutCondDlt"));
    // WholeDays is set before AddDates, as in the other sales dialogs with dates. The purchase
    // dialog leaves it at the base's default.
    WholeDays = true;
    AddDates();
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
    EditClient = AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("客  户："),
                               QStringLiteral("SpeedButton1"), forms::TFrmFindClient);
    AddRow(QString(), tcRadioRow(Panel1, QStringLiteral("Rg2"), QStringLiteral("按客户编号"),
                                 QStringLiteral("按客户类别"), &ClientByCode, &ClientBySort));
    // Changing the customer mode switches the lookup; the edit keeps its text and code.
    ConnectAction(this, ClientBySort, &QRadioButton::toggled, [this](bool on) {
        // One handler serves both directions: switching back to the code mode unchecks
        // ClientBySort, which arrives here with on = false and takes the category picker away.
        SetEditPicker(EditClient, on ? kTcClientSort : QString(), true);
    });
    // Unlike the customer edit above, the goods edit is emptied when its category mode is chosen.
    AddGoods(QStringLiteral("Rg1"), QStringLiteral("按商品编号"), true);
    AddModelStd();
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("业务员："),
                                    QStringLiteral("SpeedButton3"), forms::TFrmFindOperationer);
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    EditDept = AddLookupEdit(QStringLiteral("EditDept"), QStringLiteral("部 门："),
                             QStringLiteral("SpeedButton6"), forms::TFrmFindDepartment, true);
    EditSupplier = AddLookupEdit(QStringLiteral("EditSupplier"), QStringLiteral("商品供应商："),
                                 QStringLiteral("SpeedButton5"), forms::TFrmFindSupplier);
    resize(430, 420);
}

void TFrmOutCondDlt::BuildCondition() {
    // The customer mode decides the column: ClientSort for a category, Client for a code. Coded
    // gets no name column here, so a typed customer name is not searched for.
    const QueryCondition client =
        ClientBySort->isChecked() ? PickedCategoryFilter(EditClient, QStringLiteral("ClientSort"))
                                  : Coded(EditClient, QStringLiteral("Client"));
    // twDef gives this dialog to every sales window that does not name another, among them the
    // returns, the order lists and the rankings. A column added here must therefore exist in the
    // data of all of them. The goods name may match in part, and the barcode counts too.
    WhereText = DateFilter() && NumberFilter(EditBillNo, {QStringLiteral("BillNo")}) && client &&
                GoodsFilter(true, true) && Coded(EditOperationer, QStringLiteral("Operationer")) &&
                Coded(EditStorage, QStringLiteral("StorageNo")) &&
                Coded(EditSupplier, QStringLiteral("Supplier")) &&
                TextFilter(EditModel, QStringLiteral("Model")) &&
                TextFilter(EditStd, QStringLiteral("Standard")) &&
                CodeFilter(EditDept, QStringLiteral("Department"));
    // The summary shows the text standing in the edits, not the picked codes; in category mode
    // that is the text of the category edit.
    AddCondText(QStringLiteral("单号:"), EditBillNo->text());
    AddCondText(QStringLiteral("客户:"), EditClient->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("业务员:"), EditOperationer->text());
    AddCondText(QStringLiteral("仓库:"), EditStorage->text(), false);
    AddCondText(QStringLiteral("部门:"), EditDept->text(), false);
}

// ---------------------------------------------------------------- purchase

TFrmInCondDlt::TFrmInCondDlt(QWidget* parent) : TTradeCond(parent) {
    setObjectName(QStringLiteral("FrmInCondDlt"));
    AddDates();
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单号/票号："));
    EditSupplier = AddLookupEdit(QStringLiteral("EditSupplier"), QStringLiteral("供应商："),
                                 QStringLiteral("SpeedButton1"), forms::TFrmFindSupplier);
    // The empty group name gives the mode buttons the names Radio1 and Radio2.
    AddGoods(QString(), QStringLiteral("按商品编码"), true);
    AddModelStd();
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("业务员："),
                                    QStringLiteral("SpeedButton3"), forms::TFrmFindOperationer);
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    EditDept = AddLookupEdit(QStringLiteral("EditDept"), QStringLiteral("部  门："),
                             QStringLiteral("SpeedButton5"), forms::TFrmFindDepartment, true);
    resize(430, 380);
}

void TFrmInCondDlt::BuildCondition() {
    // The one number edit searches two columns, BillNo and OriginalNo. Supplier, salesman and
    // warehouse match by name as well as by code, unlike in the sales dialog, while the goods name
    // has to equal the typed text in full.
    WhereText =
        DateFilter() &&
        NumberFilter(EditBillNo, {QStringLiteral("BillNo"), QStringLiteral("OriginalNo")}) &&
        Coded(EditSupplier, QStringLiteral("Supplier"), QStringLiteral("SupplierName")) &&
        GoodsFilter(false, true) &&
        Coded(EditOperationer, QStringLiteral("Operationer"), QStringLiteral("OperationerName")) &&
        Coded(EditStorage, QStringLiteral("StorageNo"), QStringLiteral("StorageName")) &&
        TextFilter(EditModel, QStringLiteral("Model")) &&
        TextFilter(EditStd, QStringLiteral("Standard")) &&
        CodeFilter(EditDept, QStringLiteral("Department"));
    AddCondText(QStringLiteral("单号/票号:"), EditBillNo->text());
    AddCondText(QStringLiteral("供应商:"), EditSupplier->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("业务员:"), EditOperationer->text());
    AddCondText(QStringLiteral("仓库:"), EditStorage->text(), false);
    AddCondText(QStringLiteral("部门:"), EditDept->text(), false);
}

// ---------------------------------------------------------------- orders and quotations

TOrderCond::TOrderCond(bool sales, QWidget* parent) : TTradeCond(parent), sales_(sales) {
    // The flag sales decides here what differs between the two sides and is kept in sales_,
    // because BuildCondition has to make the same choice later.
    WholeDays = sales;
    AddDates();
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
    // Both sides keep their partner edit in EditPartner, so BuildCondition needs no second branch
    // for it; only the object name, caption and lookup differ.
    EditPartner = sales ? AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("客  户："),
                                        QStringLiteral("SpeedButton1"), forms::TFrmFindClient)
                        : AddLookupEdit(QStringLiteral("EditSupplier"), QStringLiteral("供应商："),
                                        QStringLiteral("SpeedButton1"), forms::TFrmFindSupplier);
    // Sales: choosing the category mode keeps what the goods edit holds.
    AddGoods(QString(), QStringLiteral("按商品编码"), !sales);
    AddModelStd();
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("业务员："),
                                    QStringLiteral("SpeedButton3"), forms::TFrmFindOperationer);
    EditDept = AddLookupEdit(QStringLiteral("EditDept"), QStringLiteral("部 门："),
                             QStringLiteral("SpeedButton5"), forms::TFrmFindDepartment, true);
    resize(430, 340);
}

void TOrderCond::BuildCondition() {
    // The name column is derived from the code column: sales gives Client and ClientName, purchase
    // Supplier and SupplierName. The number is looked up in OriginalNo and BillNo for sales, in
    // BillNo alone for purchase.
    const QString partner = sales_ ? QStringLiteral("Client") : QStringLiteral("Supplier");
    const QStringList numbers =
        sales_ ? QStringList{"OriginalNo", "BillNo"} : QStringList{"BillNo"};
    WhereText =
        DateFilter() && NumberFilter(EditBillNo, numbers) &&
        Coded(EditPartner, partner, partner + QStringLiteral("Name")) && GoodsFilter(false, true) &&
        Coded(EditOperationer, QStringLiteral("Operationer"), QStringLiteral("OperationerName")) &&
        TextFilter(EditModel, QStringLiteral("Model")) &&
        TextFilter(EditStd, QStringLiteral("Standard")) &&
        CodeFilter(EditDept, QStringLiteral("Department"));
    AddCondText(QStringLiteral("单号:"), EditBillNo->text());
    AddCondText(sales_ ? QStringLiteral("客户:") : QStringLiteral("供应商:"), EditPartner->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("业务员:"), EditOperationer->text(), false);
    AddCondText(QStringLiteral("部门:"), EditDept->text(), false);
}

// The two concrete dialogs only fix the side and the object name; layout and condition come from
// TOrderCond.
TFrmOutOrderCond::TFrmOutOrderCond(QWidget* parent) : TOrderCond(true, parent) {
    setObjectName(QStringLiteral("FrmOutOrderCond"));
}

TFrmInOrderCond::TFrmInOrderCond(QWidget* parent) : TOrderCond(false, parent) {
    setObjectName(QStringLiteral("FrmInOrderCond"));
}

// ---------------------------------------------------------------- gross profit

TFrmOutGainCond::TFrmOutGainCond(QWidget* parent) : TTradeCond(parent) {
    setObjectName(QStringLiteral("FrmOutGainCond"));
    WholeDays = true;
    AddDates();
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单  号："));
    EditClient = AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("客  户："),
                               QStringLiteral("SpeedButton1"), forms::TFrmFindClient);
    AddGoods(QStringLiteral("Rg1"), QStringLiteral("按商品编号"), true);
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("业务员："),
                                    QStringLiteral("SpeedButton3"), forms::TFrmFindOperationer);
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    resize(430, 320);
}

void TFrmOutGainCond::BuildCondition() {
    // The barcode is left out of the goods filter here, so in code mode only GoodsId and GoodsName
    // are searched, the name in part. The conditions run against QueryOutGain, the view set for
    // the gross-profit windows.
    WhereText = DateFilter() && NumberFilter(EditBillNo, {QStringLiteral("BillNo")}) &&
                Coded(EditClient, QStringLiteral("Client")) && GoodsFilter(true, false) &&
                Coded(EditOperationer, QStringLiteral("Operationer")) &&
                Coded(EditStorage, QStringLiteral("StorageNo"));
    AddCondText(QStringLiteral("单号:"), EditBillNo->text());
    AddCondText(QStringLiteral("客户:"), EditClient->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("业务员:"), EditOperationer->text());
    AddCondText(QStringLiteral("仓库:"), EditStorage->text(), false);
}

// ---------------------------------------------------------------- salesman

TFrmOutCondOper::TFrmOutCondOper(QWidget* parent) : TFrmBaseCond(parent) {
    // This dialog derives from TFrmBaseCond directly, because it has no goods edit and needs none
    // of the shared goods handling.
    setObjectName(QStringLiteral("FrmOutCondOper"));
    WholeDays = true;
    EditClient = AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("客  户："),
                               QStringLiteral("SpeedButton1"), forms::TFrmFindClient);
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("业务员："),
                                    QStringLiteral("SpeedButton3"), forms::TFrmFindOperationer);
    AddDates();
    resize(400, 220);
}

void TFrmOutCondOper::BuildCondition() {
    // The customer matches by code or by typed name, the salesman by code only.
    WhereText = DateFilter() &&
                CodeFilter(EditClient, QStringLiteral("Client"), {QStringLiteral("ClientName")}) &&
                CodeFilter(EditOperationer, QStringLiteral("Operationer"));
}

// ---------------------------------------------------------------- unsold goods

TFrmOutUnsaleCond::TFrmOutUnsaleCond(QWidget* parent) : TTradeCond(parent) {
    setObjectName(QStringLiteral("FrmOutUnsaleCond"));
    // The last argument is false, so choosing the category mode keeps what the goods edit holds.
    AddGoods(QString(), QStringLiteral("按商品编码"), false);
    resize(380, 180);
}

void TFrmOutUnsaleCond::BuildCondition() {
    // The goods filter is the whole condition: with an empty goods edit WhereText is the empty
    // condition. A goods name has to match in full, and barcodes are not searched.
    WhereText = GoodsFilter(false, false);
    AddCondText(QStringLiteral("商品:"), EditGoods->text(), false);
}

// ---------------------------------------------------------------- registration

void RegisterTradeCondDialogs() {
    // The keys are the same names that the window definitions put into condClass, so a dialog
    // missing here could not be found by its window. Each call of a factory creates a new dialog
    // without a parent.
    RegisterForm(forms::TFrmOutCondDlt, [] { return new TFrmOutCondDlt; });
    RegisterForm(forms::TFrmInCondDlt, [] { return new TFrmInCondDlt; });
    RegisterForm(forms::TFrmOutOrderCond, [] { return new TFrmOutOrderCond; });
    RegisterForm(forms::TFrmInOrderCond, [] { return new TFrmInOrderCond; });
    RegisterForm(forms::TFrmOutGainCond, [] { return new TFrmOutGainCond; });
    RegisterForm(forms::TFrmOutCondOper, [] { return new TFrmOutCondOper; });
    RegisterForm(forms::TFrmOutUnsaleCond, [] { return new TFrmOutUnsaleCond; });
}

}  // namespace erp::queries
