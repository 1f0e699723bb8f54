/*
 * Covers the query dialogs and windows for stock moves, other receipts and issues, stock checks,
 * price changes and assembly. A dialog's BuildCondition joins its filters into WhereText and
 * writes a readable version to CondText. The window names its dialog by class, and RunQuery
 * selects from View() with the WhereText it holds, ordered by Dates. BtLookClick then takes the
 * BillNo of the current row to the document form. The subclasses mostly supply names to
 * TStockBillQuery; TFrmCombGoods also switches between two views and adjusts the title sorting.
 */
#include "queries/StockBillQueries.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "platform/db/SqlQuery.h"
#include "queries/StockLedgers.h"
#include "zdlib/DBGridEh.h"

namespace erp::stockq {

// ---------------------------------------------------------------- dialogs

TStockBillCond::TStockBillCond(QWidget* parent, bool numberFirst) : TGoodsCond(parent) {
    // numberFirst creates the number edit right after the dates. With false the subclass has to
    // create EditBillNo itself, because NumberPart reads it.
    AddDates();
    if (numberFirst)
        EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单号/票号："));
}

QueryCondition TStockBillCond::NumberPart() const {
    return NumberFilter(EditBillNo, {QStringLiteral("BillNo"), QStringLiteral("OriginalNo")});
}

// Joins the alternatives with OR and gives them to GoodsFilter as a callback. With typedCode
// false, a code counts when it was chosen in the lookup: for code G01 shown as Bolt, with exact
// name and barcode on, the result is GoodsId = G01 or GoodsName = Bolt or Barcode = Bolt.
QueryCondition TStockBillCond::GoodsPart(bool nameContains, bool barcode, bool typedCode) const {
    return GoodsFilter([&] {
        QueryCondition c;
        if (typedCode) {
            c = CodeFilter(EditGoods, QStringLiteral("GoodsId"));
        } else if (const QString code = EditCode(EditGoods); !code.isEmpty()) {
            c = QueryCondition::equals(QStringLiteral("GoodsId"), code);
        }
        c |= nameContains ? QueryCondition::contains(QStringLiteral("GoodsName"), EditGoods->text())
                          : QueryCondition::equals(QStringLiteral("GoodsName"), EditGoods->text());
        if (barcode) c |= QueryCondition::equals(QStringLiteral("Barcode"), EditGoods->text());
        return c;
    });
}

// An absent or empty edit adds no condition. Text typed without a lookup choice is compared with
// the name column alone, so a typed code finds nothing unless it is also a name. With 02 chosen
// and Main shown, the result is codeColumn = 02 or nameColumn = Main.
QueryCondition TStockBillCond::ChosenOrName(const QLineEdit* edit, const QString& codeColumn,
                                            const QString& nameColumn) const {
    if (!edit || edit->text().isEmpty()) return {};
    QueryCondition c;
    if (const QString code = EditCode(edit); !code.isEmpty())
        c = QueryCondition::equals(codeColumn, code);
    c |= QueryCondition::equals(nameColumn, edit->text());
    return c;
}

TFrmMoveCondDlt::TFrmMoveCondDlt(QWidget* parent) : TStockBillCond(parent, true) {
    setObjectName(QStringLiteral("FrmMoveCondDlt"));
    AddGoods(QStringLiteral("商  品："));
    EditStorage1 = AddLookupEdit(QStringLiteral("EditStorage1"), QStringLiteral("调出仓："),
                                 QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    EditStorage2 = AddLookupEdit(QStringLiteral("EditStorage2"), QStringLiteral("调入仓："),
                                 QStringLiteral("SpeedButton1"), forms::TFrmFindStorage);
    EditModel = AddEdit(QStringLiteral("EditModel"), QStringLiteral("型  号："));
    EditStd = AddEdit(QStringLiteral("EditStd"), QStringLiteral("规  格："));
}

void TFrmMoveCondDlt::BuildCondition() {
    // These && are QueryCondition's own operator and do not short-circuit: each filter is built,
    // and a blank edit has to contribute an empty condition rather than a false one.
    WhereText =
        DateFilter() && NumberPart() && GoodsPart(false, true) &&
        ChosenOrName(EditStorage1, QStringLiteral("StorageNo1"), QStringLiteral("StorageName1")) &&
        ChosenOrName(EditStorage2, QStringLiteral("StorageNo2"), QStringLiteral("StorageName2")) &&
        TextFilter(EditModel, QStringLiteral("Model")) &&
        TextFilter(EditStd, QStringLiteral("Standard"));
    AddCondText(QStringLiteral("单号:"), EditBillNo->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("调出仓:"), EditStorage1->text());
    AddCondText(QStringLiteral("调入仓:"), EditStorage2->text(), false);
}

TFrmStockCondDlt::TFrmStockCondDlt(QWidget* parent) : TStockBillCond(parent, true) {
    setObjectName(QStringLiteral("FrmStockCondDlt"));
    AddGoods(QStringLiteral("商  品："));
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    EditModel = AddEdit(QStringLiteral("EditModel"), QStringLiteral("型  号："));
    EditStd = AddEdit(QStringLiteral("EditStd"), QStringLiteral("规  格："));
}

// Unlike in the move dialog, a part of the goods name is enough here. TFrmOtherCondDlt builds on
// this result, so a change also reaches the other-in and other-out queries.
void TFrmStockCondDlt::BuildCondition() {
    WhereText =
        DateFilter() && NumberPart() && GoodsPart(true, true) &&
        CodeFilter(EditStorage, QStringLiteral("StorageNo"), {QStringLiteral("StorageName")}) &&
        TextFilter(EditModel, QStringLiteral("Model")) &&
        TextFilter(EditStd, QStringLiteral("Standard"));
    AddCondText(QStringLiteral("单号:"), EditBillNo->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("仓库:"), EditStorage->text(), false);
}

TFrmOtherCondDlt::TFrmOtherCondDlt(bool out, QWidget* parent)
    : TFrmStockCondDlt(parent), out_(out) {
    // Replaces the name the base constructor has just set, so the in and out dialogs can be told
    // apart.
    setObjectName(out ? QStringLiteral("FrmOtherOutCondDlt") : QStringLiteral("FrmOtherInCondDlt"));
    EditType = new QComboBox(Panel1);
    EditType->setObjectName(QStringLiteral("EditType"));
    // Editable, so a type beyond the list can be entered; BuildCondition compares the text, not
    // the index.
    EditType->setEditable(true);
    EditType->addItems(out ? QStringList{QStringLiteral("报损"), QStringLiteral("借出"),
                                         QStringLiteral("借入还出"), QStringLiteral("赠送"),
                                         QStringLiteral("委外销售"), QStringLiteral("其他出仓")}
                           : QStringList{QStringLiteral("报溢"), QStringLiteral("借入"),
                                         QStringLiteral("借出还入"), QStringLiteral("受赠"),
                                         QStringLiteral("委销入仓"), QStringLiteral("其他入仓")});
    // addItems on an empty combo box selects the first entry; without this line a new dialog would
    // filter on that type unasked.
    EditType->setCurrentIndex(-1);  // empty: any type
    AddRow(out ? QStringLiteral("出仓类型:") : QStringLiteral("入仓类型："), EditType);
    EditDept = AddLookupEdit(QStringLiteral("EditDept"), QStringLiteral("部  门:"),
                             QStringLiteral("SpeedButton1"), forms::TFrmFindDepartment, true);
    EditClerk = AddLookupEdit(QStringLiteral("EditClerk"), QStringLiteral("经办人:"),
                              QStringLiteral("SpeedButton3"), forms::TFrmFindOperationer);
    // The clerk keeps its chosen code when retyped; both match.
    KeepCodeOnTyping(EditClerk);
}

void TFrmOtherCondDlt::BuildCondition() {
    // Has to come first, because the base assigns WhereText and would overwrite the parts added
    // below.
    TFrmStockCondDlt::BuildCondition();
    CondText.clear();
    const QString type = EditType->currentText();
    // out_ also picks the column: 报损 in the out dialog becomes TypeOut = 报损, while 报溢 in the in
    // dialog becomes TypeIn = 报溢.
    if (!type.isEmpty())
        WhereText &= QueryCondition::equals(
            out_ ? QStringLiteral("TypeOut") : QStringLiteral("TypeIn"), type);
    if (!EditDept->text().isEmpty())
        WhereText &= QueryCondition::equals(QStringLiteral("Department"), EditDept->text());
    WhereText &= CodeFilter(EditClerk, QStringLiteral("Clerk"), {QStringLiteral("ClerkName")});
    AddCondText(QStringLiteral("单号:"), EditBillNo->text());
    AddCondText(QStringLiteral(" 商品:"), EditGoods->text(), false);
    AddCondText(QStringLiteral(" 仓库:"), EditStorage->text(), false);
    AddCondText(out_ ? QStringLiteral(" 出库类型:") : QStringLiteral(" 入库类型:"), type, false);
    AddCondText(QStringLiteral("部门:"), EditDept->text());
    AddCondText(QStringLiteral("经办人:"), EditClerk->text(), false);
}

TFrmCombCondDlt::TFrmCombCondDlt(QWidget* parent) : TStockBillCond(parent, false) {
    setObjectName(QStringLiteral("FrmCombCondDlt"));
    AddGoods(QStringLiteral("商  品："));
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    EditClerk = AddLookupEdit(QStringLiteral("EditClerk"), QStringLiteral("经办人："),
                              QStringLiteral("SpeedButton1"), forms::TFrmFindOperationer);
    EditDept = AddLookupEdit(QStringLiteral("EditDept"), QStringLiteral("部  门："),
                             QStringLiteral("SpeedButton3"), forms::TFrmFindDepartment, true);
    // Must be created here, since the base was built with numberFirst false; NumberPart and the
    // summary text read it.
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单号/票号："));
}

void TFrmCombCondDlt::BuildCondition() {
    // All three flags are off: a name has to match in full, the barcode is ignored, and a goods
    // code counts just when it was chosen in the lookup.
    WhereText =
        DateFilter() && GoodsPart(false, false, false) &&
        ChosenOrName(EditStorage, QStringLiteral("StorageNo"), QStringLiteral("StorageName")) &&
        CodeFilter(EditClerk, QStringLiteral("Operationer"), {QStringLiteral("OperationerName")});
    if (!EditDept->text().isEmpty())
        WhereText &= QueryCondition::equals(QStringLiteral("Department"), EditDept->text());
    WhereText &= NumberPart();
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("仓库:"), EditStorage->text());
    AddCondText(QStringLiteral("经办人:"), EditClerk->text(), false);
    AddCondText(QStringLiteral("部门："), EditDept->text(), false);
    AddCondText(QStringLiteral("单号/票号:"), EditBillNo->text());
}

// ---------------------------------------------------------------- windows

TStockBillQuery::TStockBillQuery(const char* module, const char* caption, const char* view,
                                 const char* dialog, const char* form, const char* formModule,
                                 QWidget* parent)
    : TMDIBaseQuery(parent),
      view_(QString::fromLatin1(view)),
      form_(QString::fromLatin1(form)),
      formModule_(QString::fromLatin1(formModule)) {
    // Subclass constructors run after this one, so they can take back what is set here, as
    // TFrmCombGoods does with the double click and the hint.
    setObjectName(QString::fromLatin1(module));
    setWindowTitle(QString::fromUtf8(caption));
    CondDialogClass = QString::fromLatin1(dialog);
    CondTakeMode = CondTake::WithSummary;
    BtLook = NamedToolButton(ToolBar1, "BtLook", QStringLiteral("查看单据(&L)"),
                             QStringLiteral("查看单据"));
    ToolBar1->insertWidget(ToolBar1->actions().value(2), BtLook);
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
}

void TStockBillQuery::RunQuery() {
    // View() is virtual, so the source can change between two runs while WhereText stays the same.
    QuerySelect s(View());
    s.where(WhereText);
    s.orderBy({QStringLiteral("Dates")});
    OpenQuery(s);
}

bool TStockBillQuery::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return false;
    // The stock document windows keep their own documents: located among them.
    return OpenStockDocument(form_, formModule_,
                             ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString(), true);
}

TFrmMoveGoods::TFrmMoveGoods(QWidget* parent)
    : TStockBillQuery("FrmMoveGoods", "商品调拨查询", "QueryMove", forms::TFrmMoveCondDlt,
                      forms::TFrmBillMove, "frmBillMove", parent) {}

TFrmOtherOutGoods::TFrmOtherOutGoods(QWidget* parent)
    : TStockBillQuery("FrmOtherOutGoods", "其他出库查询", "QueryOtherOut",
                      forms::TFrmOtherOutCondDlt, forms::TFrmBillOtherOut, "frmBillOtherOut",
                      parent) {}

TFrmOtherInGoods::TFrmOtherInGoods(QWidget* parent)
    : TStockBillQuery("FrmOtherInGoods", "其他入库查询", "QueryOtherIn", forms::TFrmOtherInCondDlt,
                      forms::TFrmBillOtherIn, "frmBillOtherIn", parent) {}

TFrmCheckGoods::TFrmCheckGoods(QWidget* parent)
    : TStockBillQuery("FrmcheckGoods", "盘点盈亏查询", "QueryCheck", forms::TFrmStockCondDlt,
                      forms::TFrmBillCheck, "frmBillCheck", parent) {
    // The hint goes, but the double click set by the base constructor still opens the document.
    DBGridEh1->setToolTip(QString());
    FooterFields << QStringLiteral("Quantity1") << QStringLiteral("Quantity2");
}

TFrmChgPrice::TFrmChgPrice(QWidget* parent)
    : TStockBillQuery("FrmChgPrice", "库存调价查询", "QueryChgPrice", forms::TFrmStockCondDlt,
                      forms::TFrmBillChgPrice, "frmBillChgPrice", parent) {}

TFrmCombGoods::TFrmCombGoods(QWidget* parent)
    : TStockBillQuery("FrmCombGoods", "商品组拆查询", "QueryCombIn", forms::TFrmCombCondDlt,
                      forms::TFrmBillComb, "frmBillComb", parent) {
    // Opened by the tool button only.
    DBGridEh1->OnDblClick = nullptr;
    DBGridEh1->setToolTip(QString());
    // Both buttons have Panel1 as parent, which makes them exclude each other without a button
    // group.
    Rb1 = new QRadioButton(QStringLiteral("查进仓"), Panel1);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb2 = new QRadioButton(QStringLiteral("查出仓"), Panel1);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    Rb1->setChecked(true);
    if (auto* top = qobject_cast<QHBoxLayout*>(Panel1->layout())) {
        // Inserting Rb2 and then Rb1 at position 0 leaves Rb1 first and Rb2 second.
        top->insertWidget(0, Rb2);
        top->insertWidget(0, Rb1);
    }
    // clicked comes from the user and not from setChecked, so the default above and RunMenuQuery
    // start no extra query. A click keeps the current WhereText and opens no dialog; clicking the
    // active button runs the query again.
    for (QRadioButton* r : {Rb1, Rb2})
        ConnectAction(this, r, &QRadioButton::clicked, [this] { RunQuery(); });
    // The goods, its name, the date and the warehouse always sort ascending;
    // the other titles turn as in every query window.
    DBGridEh1->OnTitleClick = [this](TZdColumn* column) {
        runAction([this, column] {
            // This handler takes the place of the usual one, so the normal sort is called first
            // and corrected below.
            DBGridEh1TitleClick(column);
            if (!column || !ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
            static const QStringList ascending = {
                QStringLiteral("GoodsId"), QStringLiteral("GoodsName"), QStringLiteral("Name"),
                QStringLiteral("Dates"), QStringLiteral("StorageName")};
            // Say GoodsId is sorted ascending and clicked again: the call above turns it to ▼, the
            // test matches, and one more toggle takes it back.
            if (ascending.contains(column->FieldName(), Qt::CaseInsensitive) &&
                column->Title()->GetCaption().trimmed().endsWith(QStringLiteral("▼"))) {
                DBGridEh1->ToggleTitleSort(column);
                SortField = DBGridEh1->SortField();
            }
        });
    };
}

// Both views receive the same WhereText, so a column used in TFrmCombCondDlt must exist in
// QueryCombIn and in QueryCombOut.
QString TFrmCombGoods::View() const {
    return Rb2->isChecked() ? QStringLiteral("QueryCombOut") : QStringLiteral("QueryCombIn");
}

// Returns to Rb1, so a run from the menu reads QueryCombIn even if the window was last left on
// Rb2.
void TFrmCombGoods::RunMenuQuery() {
    Rb1->setChecked(true);
    RunQuery();
}

}  // namespace erp::stockq
