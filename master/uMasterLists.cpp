/*
 * Sets up the windows of four small masters: warehouses, departments, staff and currencies. Each
 * window hands a MasterEditConfig to TFrmMasterList, which keeps it for its dialog, its import and
 * its add box. Add and modify both end in openEdit, which takes a dialog from the virtual
 * createEdit, prepares it, runs it modally, then reads the list again and looks for the row to
 * stand on. The windows differ mainly in the flags their constructors set and in their createEdit,
 * so a change in openEdit reaches them all.
 */
#include "master/uMasterLists.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "master/core/ListImport.h"
#include "master/uFindData.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::master {

namespace {
// Field and object names are ASCII and go through Latin-1, while the label is Chinese and must go
// through UTF-8. Without a name the object name stays empty.
MasterField mfText(const char* field, const char* label, const char* name = nullptr) {
    return {QString::fromLatin1(field),
            QString::fromUtf8(label),
            MasterField::Text,
            {},
            name ? QString::fromLatin1(name) : QString()};
}
MasterField mfCheck(const char* field, const char* label) {
    return {QString::fromLatin1(field), QString::fromUtf8(label), MasterField::Check, {}, {}};
}
}  // namespace

// The limit of 15 stands both in codeMaxBytes and in the text of lengthMessage, so the two have to
// be changed together.
MasterEditConfig StorageEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Storage");
    c.caption = QStringLiteral("仓库");
    c.kind = MasterKind::Storage;
    c.codeMaxBytes = 15;
    c.required = {QStringLiteral("Id"), QStringLiteral("Name")};
    c.requiredMessage = QStringLiteral("仓库编码和名称必须填写！");
    c.lengthMessage = QStringLiteral("仓库编码不能超过15位！");
    c.duplicateMessage = QStringLiteral("该仓库已有重码！请重新录入");
    c.modifyDuplicateEmptiesCode = false;
    c.fields = {mfText("Id", "仓库编码:", "EditCode"), mfText("Name", "仓库名称:", "EditName"),
                mfText("Remarks", "备注:", "EditRemarks"), mfCheck("IsStop", "停用")};
    return c;
}

// A department has no separate name column here: Id is what the user reads as the department, so
// it alone is required.
MasterEditConfig DepartmentEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Department");
    c.caption = QStringLiteral("部门");
    c.kind = MasterKind::Department;
    c.codeMaxBytes = 30;
    c.required = {QStringLiteral("Id")};
    c.requiredMessage = QStringLiteral("编码和名称必须填写！");
    c.lengthMessage = QStringLiteral("编码不能超过30位！");
    c.duplicateMessage = QStringLiteral("该部门已有重码！请重新录入");
    c.codeReadOnlyOnModify = true;
    // The list reads this too: its constructor hides ChkAdd, and a hidden box keeps AutoCode false
    // in openEdit.
    c.nextCode = false;
    c.fields = {mfText("Id", "部门:", "EditCode"), mfText("Remarks", "备注:", "EditRemarks")};
    return c;
}

// The staff fields fall into plain texts, two choices with fixed items and two dates. The ones
// that need more than mfText offers are built first and then placed in the list.
MasterEditConfig OperationerEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Operationer");
    c.caption = QStringLiteral("员工资料");
    c.kind = MasterKind::Staff;
    c.codeMaxBytes = 15;
    c.required = {QStringLiteral("Id"), QStringLiteral("Name")};
    c.requiredMessage = QStringLiteral("操作员编码和名称必须填写！");
    c.lengthMessage = QStringLiteral("操作员编码不能超过15位！");
    c.duplicateMessage = QStringLiteral("该操作员已有重码！请重新录入");
    c.exitDuplicateMessage = QStringLiteral("该员工已有重码！请重新录入");
    c.modifyDuplicateEmptiesCode = false;
    // The column is spelled Sax in the table, and copyFields below has to use the same spelling.
    MasterField sex{QStringLiteral("Sax"),
                    QStringLiteral("性别:"),
                    MasterField::Choice,
                    {QStringLiteral("男"), QStringLiteral("女")},
                    {}};
    MasterField type{QStringLiteral("Type"),
                     QStringLiteral("业务类型:"),
                     MasterField::Choice,
                     {QStringLiteral("业务员"), QStringLiteral("财务人员"),
                      QStringLiteral("管理人员"), QStringLiteral("其他人员")},
                     {}};
    // A new member of staff has neither until one is chosen.
    sex.newRowUnchosen = true;
    type.newRowUnchosen = true;
    // mfText makes a field of kind Text, so the kind is changed afterwards for the two dates.
    MasterField inDate = mfText("InDate", "入职日期:");
    inDate.kind = MasterField::DateText;
    MasterField contract = mfText("ContractDate", "合同日期:");
    contract.kind = MasterField::DateText;
    // The prepared fields are copied into the list here; a change made to sex, type, inDate or
    // contract below this point would not reach the configuration.
    c.fields = {mfText("Id", "员工编码:", "EditCode"),
                mfText("Name", "姓名:", "EditName"),
                sex,
                mfText("Department", "部门:", "EditDepartment"),
                mfText("Yearmonth", "出生年月:"),
                mfText("Tel", "电话:"),
                mfText("Htel", "手机:"),
                mfText("Posi", "职位:"),
                mfText("Addr", "住址:"),
                mfText("CardId", "身份证号码:"),
                type,
                inDate,
                contract,
                mfCheck("IsStop", "停用")};
    // Holds the fields above except Id and IsStop: the code belongs to one person, and the stop
    // mark is not carried along either. A new field has to be entered here as well if it is to be
    // copied.
    c.copyFields = {
        QStringLiteral("Name"),      QStringLiteral("Sax"),    QStringLiteral("Department"),
        QStringLiteral("Yearmonth"), QStringLiteral("Tel"),    QStringLiteral("Htel"),
        QStringLiteral("Posi"),      QStringLiteral("Addr"),   QStringLiteral("CardId"),
        QStringLiteral("Type"),      QStringLiteral("InDate"), QStringLiteral("ContractDate")};
    return c;
}

// codeMaxBytes is not set, so the default of MasterEditConfig applies, and the 30 in lengthMessage
// has to agree with it.
MasterEditConfig MoneySortEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("MoneySort");
    c.caption = QStringLiteral("币种汇率");
    c.kind = MasterKind::Currency;
    c.required = {QStringLiteral("Id"), QStringLiteral("ExRate")};
    c.requiredMessage = QStringLiteral("币种和汇率必须填写！");
    c.lengthMessage = QStringLiteral("币种不能超过30位！");
    c.duplicateMessage = QStringLiteral("该币种已重复！请重新录入");
    c.nextCode = false;
    c.uniqueOnModify = false;  // a changed code changes only the currency's own row
    MasterField rate = mfText("ExRate", "汇率:", "EditExRate");
    rate.kind = MasterField::Number;
    // Rates carry six decimals, so 0.123456 fits without rounding.
    rate.decimals = 6;
    c.fields = {mfText("Id", "币种:", "EditCode"), rate};
    return c;
}

// The configuration is moved into editConfig_, so the body must read the member and not the
// emptied parameter. table and editConfig.table have to name the same table: openEdit writes
// through table_, while the import takes its table from editConfig_.
TFrmMasterList::TFrmMasterList(const QString& moduleId, const QString& table,
                               MasterEditConfig editConfig, QWidget* parent)
    : TMDIBaseData(parent), table_(table), editConfig_(std::move(editConfig)) {
    setObjectName(moduleId);
    RefKind = editConfig_.kind;
    ChkAdd->setVisible(editConfig_.nextCode);
}

// The opening list has no condition, so PrintWhere is emptied to match it; a later search fills it
// again.
void TFrmMasterList::InitForm() {
    TMDIBaseData::InitForm();
    OpenList(ListSql());
    PrintWhere.clear();
}

// With no FixedColumns the base builds the columns. Otherwise the grid is emptied first, so that
// building twice does not show each column twice.
void TFrmMasterList::BuildGridColumns() {
    if (FixedColumns.isEmpty()) {
        TMDIBaseData::BuildGridColumns();
        return;
    }
    DBGrid1->Columns()->Clear();
    for (const FixedColumn& c : FixedColumns) {
        TZdColumn* col = DBGrid1->AddColumn(QString::fromLatin1(c.field),
                                            QString::fromUtf8(c.title), c.width, true);
        col->Title()->SetAlignment(taCenter);
    }
    // The columns were just replaced, so no sorted column is remembered from the old ones.
    SortedColumn.clear();
}

// No condition, ordered by code. It is virtual so that a list whose code is not unique can choose
// another order.
QString TFrmMasterList::ListSql() const {
    return ListSelect({}, QStringLiteral("Id"));
}

// The dialog has the list as its Qt parent and is also held by the returned pointer. That works
// because a deleted child leaves its parent, so it is not deleted a second time.
std::unique_ptr<TFrmMasterEdit> TFrmMasterList::createEdit() {
    return std::make_unique<TFrmMasterEdit>(editConfig_, this);
}

// Mode 1 adds and mode 2 modifies. The code and identity of the current row are taken before the
// dialog opens, because the requery afterwards loses the position.
void TFrmMasterList::openEdit(int mode) {
    const QString current = CurrentId();
    if (mode == 2 && current.isEmpty()) {
        if (!EditOnEmptyAdds) return;  // nothing to change on an empty list
        mode = 1;
    }
    // The row is found again by its identity, which a changed code keeps.
    const bool byAutoId =
        ADOqData->active() && ADOqData->findField(QStringLiteral("AutoId")) && !ADOqData->isEmpty();
    const QVariant autoId =
        byAutoId ? ADOqData->fieldByName(QStringLiteral("AutoId")).value() : QVariant();
    // Held to the end of the function: LastAutoId and LastCode are still read from the dialog
    // after it has closed.
    std::unique_ptr<TFrmMasterEdit> owner = createEdit();
    TFrmMasterEdit& dlg = *owner;
    dlg.EditMode = quint8(mode);
    dlg.KeyColumn = KeyField;
    dlg.KeyValue = current;
    // A hidden box can still be checked, so both states are asked.
    dlg.AutoCode = ChkAdd->isVisible() && ChkAdd->isChecked();
    dlg.RightModule = ModuleCode;
    if (EditsListRows) {
        // Written back by the row's identity, which a changed code keeps.
        const bool identity = ADOqData->findField(QStringLiteral("AutoId"));
        ADOqData->setUpdateTable(table_, {identity ? QStringLiteral("AutoId") : KeyField},
                                 identity ? QStringLiteral("AutoId") : QString());
        dlg.DSEdit->setDataSet(ADOqData);
    }
    // Runs when the dialog is fully set up but not yet shown; ExecModal returns only after it has
    // closed.
    if (OnEditDialog) OnEditDialog(dlg);
    ui::ExecModal(&dlg);
    if (EditsListRows) {
        // The dialog lets go of the list's rows before they are cancelled and read again. A row
        // left half edited or half inserted is dropped, so the requery does not start in the
        // middle of an edit.
        dlg.DSEdit->setDataSet(nullptr);
        if (ADOqData->state() == db::DataSetState::Edit ||
            ADOqData->state() == db::DataSetState::Insert)
            ADOqData->cancel();
    }
    // The sort is saved before the requery and set again before the row is sought, so the row is
    // found in the order the user sees.
    const QString sort = ADOqData->sort();
    ADOqData->requery();
    ADOqData->setSort(sort);
    // With ReturnsToRow off, the row saved last wins, by identity or else by code. byAutoId is
    // false if the list was empty before, so the first row added is found by its code. Otherwise
    // the list goes back to the old row. Without an AutoId column, a row changed from A1 to A2 is
    // missed under A1, and in mode 2 it is then sought as A2.
    if (!ReturnsToRow && dlg.LastAutoId != 0 && byAutoId) {
        ADOqData->locate(QStringLiteral("AutoId"), dlg.LastAutoId, db::LocateOptions{});
    } else if (!ReturnsToRow && !dlg.LastCode.isEmpty()) {
        LocateId(dlg.LastCode);
    } else if (byAutoId && autoId.isValid()) {
        ADOqData->locate(QStringLiteral("AutoId"), autoId, db::LocateOptions{});
    } else if (!LocateId(current) && mode == 2) {
        LocateId(dlg.LastCode);  // the row's code was changed
    }
    RefreshCount();
}

// The base runs first, so an exception from it leaves the dialog unopened. The same holds for
// BtEditClick.
void TFrmMasterList::BtAddClick() {
    TMDIBaseData::BtAddClick();
    openEdit(1);
}

void TFrmMasterList::BtEditClick() {
    TMDIBaseData::BtEditClick();
    openEdit(2);
}

// Returning false leaves rules untouched. Of the lists here, the staff list alone turns
// importsFromSheet_ on.
bool TFrmMasterList::ImportRulesOf(ImportRules& rules) const {
    if (!importsFromSheet_) return false;
    rules.table = editConfig_.table;
    return true;
}

TFrmStorageData::TFrmStorageData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmStorageData"), QStringLiteral("Storage"),
                     StorageEditConfig(), parent) {
    ReportFile = QStringLiteral("StorageData.rmf");
    HelpPage = QStringLiteral("ckzl.htm");
    EditsListRows = true;
}

// Unlike the other lists here it does not go back to the old row: after an add, the new department
// is the current one.
TFrmDepartmentData::TFrmDepartmentData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmDepartmentData"), QStringLiteral("Department"),
                     DepartmentEditConfig(), parent) {
    ReportFile = QStringLiteral("DepartData.rmf");
    ReturnsToRow = false;
    EditsListRows = true;
}

// The base has to build the fields first, since the pick button is attached to the Department
// edit.
TFrmOperationerDataEdit::TFrmOperationerDataEdit(QWidget* parent)
    : TFrmMasterEdit(OperationerEditConfig(), parent) {
    setObjectName(QStringLiteral("FrmOperationerDataEdit"));
    SpeedButton1 = AddPickButton(QStringLiteral("Department"), QStringLiteral("SpeedButton1"),
                                 [this] { SpeedButton1Click(); });
}

// SelectedId works both ways: it takes the present department into the lookup and brings the
// choice back. If it comes back empty, the field keeps its value.
void TFrmOperationerDataEdit::SpeedButton1Click() {
    auto* dept = qobject_cast<QLineEdit*>(control(QStringLiteral("Department")));
    TFrmFindDepartment lookup(this);
    lookup.SelectedId = dept->text();
    ui::ExecModal(&lookup);
    if (!lookup.SelectedId.isEmpty()) {
        dept->setText(lookup.SelectedId);
        // The choice is also written to the field of the open dataset, because QLineEdit::setText
        // does not emit textEdited as typing does.
        if (db::DataSet* ds = EditDataSet(); ds && ds->active())
            ds->fieldByName(QStringLiteral("Department")).setAsString(lookup.SelectedId);
    }
    dept->setFocus();
}

TFrmOperationerData::TFrmOperationerData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmOperationerData"), QStringLiteral("Operationer"),
                     OperationerEditConfig(), parent) {
    ReportFile = QStringLiteral("OperationerData.rmf");
    HelpPage = QStringLiteral("ygzl.htm");
    importsFromSheet_ = true;
    EditOnEmptyAdds = true;  // "修改" on an empty list starts a new row
    EditsListRows = true;
    // Fills EditFind and SbtFind, which are null until then, so it has to come before
    // ForgetFindWhenTyped. The stretch at the end keeps the search controls together at the left.
    AddQuickFind(QStringLiteral("员工编码/姓名:"), EditFind, SbtFind, [this] { SbtFindClick(); });
    ForgetFindWhenTyped(EditFind);
    static_cast<QHBoxLayout*>(PanelTop->layout())->addStretch();
}

// The dialog builds its own OperationerEditConfig, so a change made to this list's editConfig_
// would not reach it.
std::unique_ptr<TFrmMasterEdit> TFrmOperationerData::createEdit() {
    return std::make_unique<TFrmOperationerDataEdit>(this);
}

// An empty text leaves the condition empty and lists all staff. With 01 in the edit, both a code
// A01 and a name containing 01 are found.
void TFrmOperationerData::SbtFindClick() {
    RequireRight(QStringLiteral("Rbrow"));
    const QString text = EditFind->text();
    QueryCondition find;
    if (!text.isEmpty())
        find = QueryCondition::containsAny({QStringLiteral("Id"), QStringLiteral("Name")}, text);
    const QString where = ConditionSql(find);
    // Condition and values are kept as a pair from the same search; replacing only one would leave
    // placeholders and values that do not match.
    PrintWhere = where;
    PrintParams = find.values();
    OpenList(ListSelect(where, QString()), PrintParams);  // in the server's order
}

TFrmPayModeData::TFrmPayModeData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("FrmPayModeData"), QStringLiteral("MoneySort"),
                     MoneySortEditConfig(), parent) {
    HelpPage = QStringLiteral("other.htm");
    // BuildGridColumns uses these widths and titles instead of a stored layout.
    FixedColumns = {{"Id", "币种", 189}, {"ExRate", "汇率", 138}};
    // The list's own set-up: no module name, no entry row.
    setWindowTitle(QStringLiteral("币种汇率"));
    WritesEntryLog = false;
    ReadsModuleName = false;
}

// The qualified call takes the configured dialog from the base without calling this override
// again. The note is added before openEdit shows the dialog.
std::unique_ptr<TFrmMasterEdit> TFrmPayModeData::createEdit() {
    auto dlg = TFrmMasterList::createEdit();
    dlg->setObjectName(QStringLiteral("FrmMoneySortDataEdit"));
    dlg->AddNote(QStringLiteral("ExRate"), QStringLiteral("(原币 % 本位币)"));
    return dlg;
}

}  // namespace erp::master
