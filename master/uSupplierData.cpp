/*
 * Lists the suppliers, finds them by text or category, and opens a dialog to add or change one.
 * The list and its dialog are both built from one configuration of fields, limits and messages, so
 * a change there reaches both. Where the dialog's overrides call the base step, they call it first
 * and then adjust the category, the stop mark or the lock on the opening payable. In the list a
 * picked category travels through the find box, its name as the text and its code as the tool tip,
 * until typing drops the code.
 */
#include "master/uSupplierData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/core/Partners.h"
#include "master/uPartnerDetail.h"
#include "master/uSupplierSort.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

namespace erp::master {

namespace {
// Without `name` the control name is "Edit" plus the field, so "Tel" gives "EditTel". Labels are
// read as UTF-8 because they hold Chinese.
MasterField supplierField(const char* field, const char* label,
                          MasterField::Kind kind = MasterField::Text, const char* name = nullptr) {
    return {QString::fromLatin1(field),
            QString::fromUtf8(label),
            kind,
            {},
            name ? QString::fromLatin1(name) : QStringLiteral("Edit") + QString::fromLatin1(field)};
}
}  // namespace

MasterEditConfig SupplierEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Supplier");
    c.caption = QStringLiteral("供应商");
    // No rename cascade: the purchase documents hold partner codes of Client, so carrying a
    // changed code of this separate list into them would rewrite the documents of whichever
    // partner shares the code.
    c.codeMaxBytes = 30;
    c.codeLengthInCharacters = true;  // the column holds 30 characters, Chinese ones too
    // After "保存增加" the proposal follows the highest code of the list.
    c.nextFromSaved = false;
    c.required = {QStringLiteral("Id"), QStringLiteral("Name")};
    c.requiredMessage = QStringLiteral("供应商编码和名称必须填写！");
    c.lengthMessage = QStringLiteral("供应商编码不能超过30位！");
    c.duplicateMessage = QStringLiteral("该供应商已有重码！请重新录入");
    c.addDuplicateFocusesCode = false;  // emptied where the focus is
    c.codeWithoutInputMethod = true;
    c.textsAsTyped = true;
    using K = MasterField;
    // The category has no entry here; the dialog handles it through setCategory and
    // showRowCategory.
    c.fields = {supplierField("Id", "供应商编码:", K::Text, "EditCode"),
                supplierField("Name", "供应商名称:", K::Text, "EditName"),
                supplierField("Contact", "联系人:"),
                supplierField("Tel", "电话:"),
                supplierField("Addr", "地址:"),
                supplierField("PostCode", "邮编:"),
                supplierField("Fax", "传真:"),
                supplierField("Email", "EMail:"),
                supplierField("Bank", "开户行:"),
                supplierField("FirstOwe", "期初欠付:", K::Number),
                supplierField("ItlAdd", "网址:"),
                supplierField("BankNo", "银行帐号:"),
                supplierField("TaxNo", "税号:"),
                supplierField("Remarks", "备  注:", K::Memo),
                supplierField("IsStop", "停用", K::Check, "IsStop")};
    // FirstOwe is the one Number field, so the flag is true for it alone.
    for (MasterField& f : c.fields) f.zeroWhenLeftEmpty = f.kind == MasterField::Number;
    // Id and IsStop are left out: each supplier needs its own code, and CopyLastRecord sets the
    // stop mark to 0.
    c.copyFields = {
        QStringLiteral("Name"),     QStringLiteral("Contact"),  QStringLiteral("SortCode"),
        QStringLiteral("SortName"), QStringLiteral("Tel"),      QStringLiteral("Addr"),
        QStringLiteral("PostCode"), QStringLiteral("Fax"),      QStringLiteral("Email"),
        QStringLiteral("ItlAdd"),   QStringLiteral("TaxNo"),    QStringLiteral("BankNo"),
        QStringLiteral("Bank"),     QStringLiteral("FirstOwe"), QStringLiteral("Remarks")};
    return c;
}

TFrmSupplierDataEdit::TFrmSupplierDataEdit(QWidget* parent)
    : TFrmPartnerEdit(SupplierEditConfig(), 9, parent) {
    setObjectName(QStringLiteral("FrmSupplierDataEdit"));
    limitTypedCategory(20);
}

// Sets the control both ways, so it must run again when the row or EditMode changes: a field
// disabled for an existing row (EditMode 2) is enabled again for a new one (EditMode 1).
void TFrmSupplierDataEdit::guardOpeningPayable() {
    // Once a month is closed the opening payable stays as it is.
    if (QWidget* w = control(QStringLiteral("FirstOwe")))
        w->setEnabled(!(EditMode == 2 && Rt().HasClosedMonth));
}

void TFrmSupplierDataEdit::FormShow() {
    TFrmMasterEdit::FormShow();
    if (EditMode == 1)
        setCategory({}, {});
    else
        showRowCategory();
    guardOpeningPayable();
}

void TFrmSupplierDataEdit::PrepareNewRow(bool afterSave) {
    TFrmMasterEdit::PrepareNewRow(afterSave);
    EditDataSet()->fieldByName(QStringLiteral("IsStop")).setAsInteger(0);
    // After a save the category survives only with the copy box ticked; a missing box counts as
    // not ticked.
    if (afterSave && !(ChkCopy && ChkCopy->isChecked())) setCategory({}, {});
    guardOpeningPayable();
}

void TFrmSupplierDataEdit::CopyLastRecord() {
    TFrmMasterEdit::CopyLastRecord();
    EditDataSet()->fieldByName(QStringLiteral("IsStop")).setAsInteger(0);
    // SortCode and SortName are among the copied columns, so the category display must follow
    // them.
    showRowCategory();
}

void TFrmSupplierDataEdit::ShowRow() {
    showRowCategory();
    guardOpeningPayable();
}

std::unique_ptr<TFrmSortData> TFrmSupplierDataEdit::createCategoryPicker() {
    return std::make_unique<TFrmSupplierSort>(this);
}

std::unique_ptr<TFrmPartnerMemo> TFrmSupplierDataEdit::createMemo() {
    return std::make_unique<TFrmSupplierMemo>(this);
}

void TFrmSupplierDataEdit::stampFirstDate(db::Field& firstDate) const {
    const QDate day = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    firstDate.setAsString(day.toString(Qt::ISODate));
}

TFrmSupplierData::TFrmSupplierData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("FrmSupplierData"), QStringLiteral("Supplier"),
                     SupplierEditConfig(), parent) {
    setWindowTitle(QStringLiteral("供应商资料"));
    ReportFile = QStringLiteral("SupplierData.rmf");
    HelpPage = QStringLiteral("gyszl.htm");
    importsFromSheet_ = true;
    EditsListRows = true;
    KeysAsTyped = true;  // as the dialog stores them
    AddQuickFind(QStringLiteral("供应商编码/名称/类别:"), EditFind, SbtFind,
                 [this] { SbtFindClick(); });
    auto* top = static_cast<QHBoxLayout*>(PanelTop->layout());
    SbtSort = new QToolButton(PanelTop);
    SbtSort->setObjectName(QStringLiteral("SbtSort"));
    SbtSort->setText(QStringLiteral("..."));
    SbtSort->setToolTip(QStringLiteral("选择类别"));
    // AddQuickFind must have run by now: SbtFind gives the position, and the new button goes in
    // directly before it.
    top->insertWidget(top->indexOf(SbtFind), SbtSort);
    top->addStretch();
    // Typing forgets the picked category and the condition of the last find.
    ConnectAction(this, EditFind, &QLineEdit::textEdited,
                  [this] { EditFind->setToolTip(QString()); });
    ForgetFindWhenTyped(EditFind);
    ConnectAction(this, SbtSort, &QToolButton::clicked, [this] { SbtSortClick(); });
}

void TFrmSupplierData::InitForm() {
    TFrmMasterList::InitForm();
    PrintWhere.clear();
}

std::unique_ptr<TFrmMasterEdit> TFrmSupplierData::createEdit() {
    return std::make_unique<TFrmSupplierDataEdit>(this);
}

void TFrmSupplierData::SbtFindClick() {
    RequireRight(QStringLiteral("Rbrow"));
    const QString text = EditFind->text();
    const QString sortCode = EditFind->toolTip().trimmed();
    QueryCondition find;
    // With an empty text the condition stays empty, even if the tool tip holds a code.
    if (!text.isEmpty()) {
        find = QueryCondition::containsAny({QStringLiteral("Id"), QStringLiteral("Name")}, text);
        // A picked category widens the find: with the code "0102", a supplier is listed when its
        // Id or Name contains the category's name, or when it is in category 0102.
        if (!sortCode.isEmpty())
            find |= QueryCondition::inCategory(QStringLiteral("SortCode"), sortCode);
    }
    // The SQL text and its values come from the same condition and must be kept as a pair, for the
    // list and for printing alike.
    const QString where = ConditionSql(find);
    const QVariantList params = find.values();
    PrintWhere = where;
    PrintParams = params;
    // In the server's order.
    OpenList(ListSelect(where, QString()), params);
}

void TFrmSupplierData::SbtSortClick() {
    TFrmSupplierSort picker(this);
    picker.PickMode = 1;
    ui::ExecModal(&picker);
    // Nothing picked empties the search, which then lists every supplier.
    EditFind->setText(picker.SelectedName);
    // Setting the text from code does not emit textEdited, so the handler that clears the tool tip
    // runs for the user's typing only and the code stored here lasts until then.
    EditFind->setToolTip(picker.SelectedCode);
    SbtFindClick();
}

bool TFrmSupplierData::CanDelete() {
    const QString id = CurrentId();
    // Without a current code there is no supplier whose receipts could be looked up.
    if (id.isEmpty()) return true;
    if (!SupplierHasReceipts(DMData().ADOConnection1(), id)) return true;
    ShowInfo(QStringLiteral("该供应商还有业务数据,不能删除!"), this);
    return false;
}

}  // namespace erp::master
