/*
 * Collects the search conditions for production documents. The shared base adds the dates and
 * offers building blocks that give an empty condition for an empty edit, so each BuildCondition
 * can join its parts with && into WhereText and the unfilled ones drop out. Three plan and task
 * dialogs share one class and differ in the labels, picker and columns they pass to it.
 * BuildCondition uses the edits without null tests, so it has to be changed together with the
 * constructor that creates them.
 */
#include "queries/ProdCondDialogs.h"

#include <QLineEdit>
#include <QRadioButton>
#include <QToolButton>
#include <memory>

#include "frame/ActionConnect.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "platform/ui/Dialogs.h"
#include "production/ProdPickerForms.h"

namespace erp::queries {

namespace {

const QString kPcLookupHint = QStringLiteral("点击按钮或按+/F5键选择设定数据");

}  // namespace

// ---------------------------------------------------------------- shared

TProdCondBase::TProdCondBase(QWidget* parent) : TGoodsCond(parent) {
    // Being in the base constructor, the dates are added ahead of the edits of the derived
    // dialogs.
    AddDates();
}

// In category mode GoodsFilter does not call the lambda, and the two columns go unused. Capturing
// by reference is sound because GoodsFilter calls it before it returns and does not keep it.
QueryCondition TProdCondBase::GoodsPart(const QString& codeColumn,
                                        const QString& nameColumn) const {
    return GoodsFilter([&] { return CodeFilter(EditGoods, codeColumn, {nameColumn}); });
}

// Compares the whole text as typed: RW01 does not find RW0123. The edit must exist, since it is
// used without a test.
QueryCondition TProdCondBase::EqualsPart(const QLineEdit* edit, const QString& column) {
    if (edit->text().isEmpty()) return {};
    return QueryCondition::equals(column, edit->text());
}

// Makes an edit whose button opens a picker of documents and takes over the chosen number. Edit
// and class name are captured by value, as the clicks come after this method has returned.
QLineEdit* TProdCondBase::AddPickerEdit(const QString& name, const QString& label,
                                        const QString& buttonName, const QString& pickerClass) {
    QToolButton* button = nullptr;
    QLineEdit* edit = AddButtonEdit(name, label, buttonName, button);
    ConnectAction(this, button, &QToolButton::clicked, [this, edit, pickerClass] {
        // The unique_ptr owns the form although the form gets this dialog as parent below; its
        // destructor takes it off the parent's children, so it is not deleted twice.
        std::unique_ptr<TFrmBaseD> form(CreateForm(pickerClass));
        // Points into the same object as form. A class that is not a production picker gives null,
        // and the button then does nothing.
        auto* picker = dynamic_cast<production::TProdPickerBase*>(form.get());
        if (!picker) return;
        // No caller table: every task of the picker's dates is offered.
        form->setParent(this, form->windowFlags() | Qt::Dialog);
        ui::ExecModal(form.get());
        // Closing the picker without a selection keeps what the edit held before.
        if (!picker->SelectedBillNo.isEmpty()) edit->setText(picker->SelectedBillNo);
        edit->setFocus();
    });
    return edit;
}

// ---------------------------------------------------------------- issues and returns

TFrmProdInCond::TFrmProdInCond(QWidget* parent) : TProdCondBase(parent) {
    setObjectName(QStringLiteral("FrmProdInCond"));
    EditBillNo = AddEdit(QStringLiteral("EditBillNo"), QStringLiteral("单号/票号："));
    AddGoods(QStringLiteral("商  品："));
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    EditDept = AddLookupEdit(QStringLiteral("EditDept"), QStringLiteral("部  门:"),
                             QStringLiteral("SpeedButton1"), forms::TFrmFindDepartment, true);
    EditClerk = AddLookupEdit(QStringLiteral("EditClerk"), QStringLiteral("经办人:"),
                              QStringLiteral("SpeedButton3"), forms::TFrmFindOperationer);
    // The clerk keeps its chosen code when retyped; both match.
    KeepCodeOnTyping(EditClerk);
    for (QLineEdit* e : {EditDept, EditClerk})
        if (QToolButton* b = LookupButton(e)) b->setToolTip(kPcLookupHint);
}

void TFrmProdInCond::BuildCondition() {
    // These && are QueryCondition's operators, so the parts are all evaluated and combined rather
    // than cut short. With just the department A filled in, the result is the dates and Department
    // = A.
    WhereText =
        DateFilter() &&
        NumberFilter(EditBillNo, {QStringLiteral("BillNo"), QStringLiteral("OriginalNo")}) &&
        GoodsPart(QStringLiteral("GoodsId"), QStringLiteral("GoodsName")) &&
        CodeFilter(EditStorage, QStringLiteral("StorageNo"), {QStringLiteral("StorageName")}) &&
        EqualsPart(EditDept, QStringLiteral("Department")) &&
        CodeFilter(EditClerk, QStringLiteral("Clerk"), {QStringLiteral("ClerkName")});
    AddCondText(QStringLiteral("单号/票号:"), EditBillNo->text());
    AddCondText(QStringLiteral("商品:"), EditGoods->text());
    AddCondText(QStringLiteral("仓库:"), EditStorage->text());
    AddCondText(QStringLiteral("部门:"), EditDept->text());
    AddCondText(QStringLiteral("经办人:"), EditClerk->text());
}

// ---------------------------------------------------------------- plans and tasks

TProdDocCond::TProdDocCond(const Labels& labels, QWidget* parent)
    : TProdCondBase(parent), labels_(labels) {
    // Labels go through fromUtf8 because they are Chinese; for the form and column names, plain
    // ASCII, fromLatin1 is enough. BuildCondition reads labels_ again later for the columns and
    // the summary.
    AddGoods(QString::fromUtf8(labels.goods));
    EditProjNo = AddPickerEdit(QStringLiteral("EditProjNo"), QString::fromUtf8(labels.number),
                               QStringLiteral("SpeedButton3"), QString::fromLatin1(labels.picker));
    EditDepart = AddLookupEdit(QStringLiteral("EditDepart"), QStringLiteral("部  门："),
                               QStringLiteral("SpeedButton1"), forms::TFrmFindDepartment, true);
}

void TProdDocCond::BuildCondition() {
    WhereText = DateFilter() &&
                GoodsPart(QString::fromLatin1(labels_.codeColumn),
                          QString::fromLatin1(labels_.nameColumn)) &&
                EqualsPart(EditProjNo, QStringLiteral("BillNo")) &&
                EqualsPart(EditDepart, QStringLiteral("Department"));
    AddCondText(QString::fromUtf8(labels_.numberSum), EditProjNo->text());
    AddCondText(QString::fromUtf8(labels_.goodsSum), EditGoods->text());
    AddCondText(QString::fromUtf8(labels_.deptSum), EditDepart->text());
}

// The list is positional: goods label, number label, picker, code column, name column, then the
// summary captions for number, goods and department. Swapping two strings still compiles, so check
// the order when editing.
TFrmMarProjCond::TFrmMarProjCond(QWidget* parent)
    : TProdDocCond({"成品编码：", "计划单号：", forms::TFrmSelectProjBill, "GoodsId", "GoodsName",
                    "计划单号：", "成品:", "部门:"},
                   parent) {
    setObjectName(QStringLiteral("FrmMarProjCond"));
}

TFrmMarTaskCond::TFrmMarTaskCond(QWidget* parent)
    : TProdDocCond({"材  料：", "任务单号：", forms::TFrmSelectTaskBill, "GoodsId", "GoodsName",
                    "任务单号：", "材  料:", "部  门:"},
                   parent) {
    setObjectName(QStringLiteral("FrmMarTaskCond"));
}

// Uses the same task picker as TFrmMarTaskCond but searches the product columns, ProcGoodsId and
// ProcGoodsName, instead of GoodsId and GoodsName.
TFrmMarTaskProgCond::TFrmMarTaskProgCond(QWidget* parent)
    : TProdDocCond({"成  品：", "任务单号：", forms::TFrmSelectTaskBill, "ProcGoodsId",
                    "ProcGoodsName", "任务单号：", "成  品：", "部  门:"},
                   parent) {
    setObjectName(QStringLiteral("FrmMarTaskProgCond"));
}

// ---------------------------------------------------------------- completions

TFrmProdCheckCond::TFrmProdCheckCond(QWidget* parent) : TProdCondBase(parent) {
    setObjectName(QStringLiteral("FrmProdCheckCond"));
    AddGoods(QStringLiteral("成品编码："));
    EditNo = AddEdit(QStringLiteral("EditNo"), QStringLiteral("验收单号："));
    EditDepart = AddLookupEdit(QStringLiteral("EditDepart"), QStringLiteral("部  门："),
                               QStringLiteral("SpeedButton1"), forms::TFrmFindDepartment, true);
    EditTaskNo = AddPickerEdit(QStringLiteral("EditTaskNo"), QStringLiteral("任务单号："),
                               QStringLiteral("SpeedButton4"), forms::TFrmSelectTaskBill);
}

void TFrmProdCheckCond::BuildCondition() {
    // The acceptance's number or its reference number: one part of the condition.
    QueryCondition number;
    // With an empty edit, number stays a default condition and adds nothing to the join below. A
    // filled one must equal BillNo or OriginalNo in full.
    if (const QString no = EditNo->text(); !no.isEmpty())
        number =
            QueryCondition::equalsAny({QStringLiteral("BillNo"), QStringLiteral("OriginalNo")}, no);
    // The picked task number is compared with ProjNo, the column in which these rows name their
    // task; BillNo is the acceptance's own number.
    WhereText = DateFilter() && GoodsPart(QStringLiteral("GoodsId"), QStringLiteral("GoodsName")) &&
                number && EqualsPart(EditTaskNo, QStringLiteral("ProjNo")) &&
                EqualsPart(EditDepart, QStringLiteral("Department"));
    AddCondText(QStringLiteral("单号："), EditNo->text());
    AddCondText(QStringLiteral("任务单号："), EditTaskNo->text());
    AddCondText(QStringLiteral("成品:"), EditGoods->text());
    AddCondText(QStringLiteral("部门:"), EditDepart->text());
}

// ---------------------------------------------------------------- issued per task

TFrmMarCondOutDlt::TFrmMarCondOutDlt(QWidget* parent) : TProdCondBase(parent) {
    setObjectName(QStringLiteral("FrmMarCondOutDlt"));
    AddGoods(QStringLiteral("商  品："));
    EditStorage = AddLookupEdit(QStringLiteral("EditStorage"), QStringLiteral("仓  库："),
                                QStringLiteral("SpeedButton4"), forms::TFrmFindStorage);
    EditDepart = AddLookupEdit(QStringLiteral("EditDepart"), QStringLiteral("部  门："),
                               QStringLiteral("SpeedButton1"), forms::TFrmFindDepartment, true);
    // A plain edit without a picker: the task number is typed and, through EqualsPart, has to
    // match ProjNo exactly.
    EditProjNo = AddEdit(QStringLiteral("EditProjNo"), QStringLiteral("生产任务单："));
}

void TFrmMarCondOutDlt::BuildCondition() {
    WhereText =
        DateFilter() && GoodsPart(QStringLiteral("GoodsId"), QStringLiteral("GoodsName")) &&
        CodeFilter(EditStorage, QStringLiteral("StorageNo"), {QStringLiteral("StorageName")}) &&
        EqualsPart(EditDepart, QStringLiteral("Department")) &&
        EqualsPart(EditProjNo, QStringLiteral("ProjNo"));
    // No summary.
}

void RegisterProdCondDialogs() {
    // The constructors set their object names themselves, so these factories do not need to.
    // TProdDocCond is not registered, as it needs the labels of a derived dialog.
    RegisterForm(forms::TFrmProdInCond, [] { return new TFrmProdInCond; });
    RegisterForm(forms::TFrmMarProjCond, [] { return new TFrmMarProjCond; });
    RegisterForm(forms::TFrmMarTaskCond, [] { return new TFrmMarTaskCond; });
    RegisterForm(forms::TFrmMarTaskProgCond, [] { return new TFrmMarTaskProgCond; });
    RegisterForm(forms::TFrmProdCheckCond, [] { return new TFrmProdCheckCond; });
    RegisterForm(forms::TFrmMarCondOutDlt, [] { return new TFrmMarCondOutDlt; });
}

}  // namespace erp::queries
