/*
 * Keeps customers and suppliers, which share one table and differ by two flags, as a list beside a
 * category tree and as an edit dialog. The tree node, the find text and the role are joined into
 * one condition, which opens the list and is kept for printing. The chosen node also gives a new
 * record its category. Once a month is closed, the dialog and the import rules both hold on to the
 * opening balances of existing partners.
 */
#include "master/uClientData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QTreeWidget>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/core/ListImport.h"
#include "master/core/MasterRows.h"
#include "master/uPartnerDetail.h"
#include "master/uSortData.h"
#include "master/uSupplierSort.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/ui/Dialogs.h"

namespace erp::master {

namespace {
MasterField clientField(const char* field, const char* label,
                        MasterField::Kind kind = MasterField::Text, const char* name = nullptr) {
    // Field and control names are plain ASCII, while the labels hold Chinese text and must be read
    // as UTF-8. Without a control name the last member stays an empty string.
    return {QString::fromLatin1(field),
            QString::fromUtf8(label),
            kind,
            {},
            name ? QString::fromLatin1(name) : QString()};
}

// A category and everything below it; nothing for the root or no category.
QueryCondition clientSortCondition(const QString& code) {
    // The root needs its own case. Codes begin with their parent's code, so a search below "00"
    // would find the partners filed in a category such as "0001" but drop those with no category
    // code; an empty condition keeps both.
    if (code.isEmpty() || code == QStringLiteral("00")) return {};
    return QueryCondition::inCategory(QStringLiteral("SortCode"), code);
}
}  // namespace

MasterEditConfig ClientEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Client");
    c.caption = QStringLiteral("客户");
    c.kind = MasterKind::Partner;
    c.codeMaxBytes = 30;
    c.codeLengthInCharacters = true;  // the column holds 30 characters, Chinese ones too
    c.required = {QStringLiteral("Id"), QStringLiteral("Name")};
    c.requiredMessage = QStringLiteral("客户编码和名称必须填写！");
    c.lengthMessage = QStringLiteral("客户编码不能超过30位！");
    c.duplicateMessage = QStringLiteral("该客户已有重码！请重新录入");
    c.addDuplicateEmptiesCode = false;  // the code stays, with the focus
    c.codeWithoutInputMethod = true;
    using K = MasterField;
    c.fields = {clientField("Id", "单位编码:", K::Text, "EditCode"),
                clientField("Name", "单位名称:", K::Text, "EditName"),
                clientField("Contact", "联系人:", K::Text, "EditContact"),
                clientField("Tel", "电话:", K::Text, "EditTel"),
                clientField("Addr", "地址:", K::Text, "EditAddr"),
                clientField("PostCode", "邮编:", K::Text, "EditPostCode"),
                clientField("Fax", "传真:", K::Text, "EditFax"),
                clientField("IsClient", "客  户", K::Check, "IsClient"),
                clientField("IsSupplier", "供应商", K::Check, "IsSupplier"),
                clientField("Email", "EMail:", K::Text, "EditEmail"),
                clientField("Bank", "开户行:", K::Text, "EditBank"),
                clientField("BankNo", "银行帐号:", K::Text, "EditBankNo"),
                clientField("ItlAdd", "网址:", K::Text, "EditItlAdd"),
                clientField("TaxNo", "税号:", K::Text, "EditTaxNo"),
                clientField("FirstOwe", "期初欠收:", K::Number, "EditFirstOwe"),
                clientField("SFirstOwe", "期初欠付:", K::Number, "EditSFirstOwe"),
                clientField("BeliveSum", "信誉额度:", K::Number, "EditBeliveSum"),
                clientField("Remarks", "备注:", K::Memo, "EditRemarks"),
                clientField("IsStop", "停用", K::Check, "IsStop")};
    // Reached by position, so the name has to stay the second entry of the list above.
    c.fields[1].maxLength = 50;  // the name
    // The flag follows from the kind, so a number field added to the list gets it without further
    // code.
    for (MasterField& f : c.fields)
        f.zeroWhenLeftEmpty = f.kind == MasterField::Number;  // the two openings, the credit
    // These are the fields above except Id, which must differ for each partner, and in addition
    // the category's code and name, which have no entry of their own in the field list.
    c.copyFields = {
        QStringLiteral("Name"),       QStringLiteral("Contact"),  QStringLiteral("SortName"),
        QStringLiteral("SortCode"),   QStringLiteral("Tel"),      QStringLiteral("Addr"),
        QStringLiteral("PostCode"),   QStringLiteral("Fax"),      QStringLiteral("Email"),
        QStringLiteral("ItlAdd"),     QStringLiteral("TaxNo"),    QStringLiteral("BankNo"),
        QStringLiteral("Bank"),       QStringLiteral("FirstOwe"), QStringLiteral("BeliveSum"),
        QStringLiteral("Remarks"),    QStringLiteral("IsStop"),   QStringLiteral("IsClient"),
        QStringLiteral("IsSupplier"), QStringLiteral("SFirstOwe")};
    return c;
}

TFrmClientDataEdit::TFrmClientDataEdit(QWidget* parent)
    : TFrmPartnerEdit(ClientEditConfig(), 10, parent) {
    setObjectName(QStringLiteral("FrmClientDataEdit"));
}

// Called whenever the dialog shows another row or starts a new one. It sets the state both ways,
// so edits locked for an existing partner open again for a new record, whose opening balances may
// still be entered.
void TFrmClientDataEdit::guardOpeningBalances() {
    // Once a month is closed the opening balances of a partner stay as they are.
    const bool locked = EditMode == 2 && Rt().HasClosedMonth;
    for (const char* f : {"FirstOwe", "SFirstOwe"})
        if (QWidget* w = control(QString::fromLatin1(f))) w->setEnabled(!locked);
}

void TFrmClientDataEdit::FormShow() {
    TFrmMasterEdit::FormShow();
    // A new record (mode 1) takes the category handed over by the list; an existing one shows the
    // category stored in its row.
    if (EditMode == 1)
        setCategory(DefaultSortCode, DefaultSortName);
    else
        showRowCategory();
    guardOpeningBalances();
}

void TFrmClientDataEdit::PrepareNewRow(bool afterSave) {
    TFrmMasterEdit::PrepareNewRow(afterSave);
    db::DataSet* ds = EditDataSet();
    // The first new record has no role; those after "保存增加" start as customers.
    ds->fieldByName(QStringLiteral("IsClient")).setAsInteger(afterSave ? 1 : 0);
    // For the first record FormShow sets the category and the lock, so only the records after it
    // need the steps below.
    if (!afterSave) return;
    // With the copy box ticked, the category copied from the last record stays. Without the box,
    // or with it unticked, the record goes back to the list's category.
    if (!ChkCopy || !ChkCopy->isChecked()) setCategory(DefaultSortCode, DefaultSortName);
    guardOpeningBalances();
}

void TFrmClientDataEdit::ShowRow() {
    showRowCategory();
    guardOpeningBalances();
}

void TFrmClientDataEdit::CopyLastRecord() {
    TFrmMasterEdit::CopyLastRecord();
    // The copied fields include the category's code and name, so its display has to be brought up
    // to date from the row.
    showRowCategory();
}

std::unique_ptr<TFrmSortData> TFrmClientDataEdit::createCategoryPicker() {
    return std::make_unique<TFrmClientSort>(this);
}

std::unique_ptr<TFrmPartnerMemo> TFrmClientDataEdit::createMemo() {
    return std::make_unique<TFrmClientMemo>(this);
}

void TFrmClientDataEdit::stampFirstDate(db::Field& firstDate) const {
    // The date is written as text with the year first, such as "2024-01-31". Without a valid start
    // date the field is cleared instead of receiving an empty text.
    if (Rt().StartDate.isValid())
        firstDate.setAsString(Rt().StartDate.toString(QStringLiteral("yyyy-MM-dd")));
    else
        firstDate.clear();
}

TFrmClientData::TFrmClientData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("frmClientData"), QStringLiteral("Client"), ClientEditConfig(),
                     parent) {
    ReportFile = QStringLiteral("ClientData.rmf");
    HelpPage = QStringLiteral("khzl.htm");
    importsFromSheet_ = true;
    EditsListRows = true;
    AddQuickFind(QStringLiteral("编码/名称/类别:"), EditFind, SbtFind, [this] { SbtFindClick(); });
    ForgetFindWhenTyped(EditFind);
    // The cast is unchecked: PanelTop must have a horizontal box layout. The quick find has to be
    // added before this point, as the role box is placed by the position of SbtFind.
    auto* top = static_cast<QHBoxLayout*>(PanelTop->layout());
    CbxType = new QComboBox(PanelTop);
    CbxType->setObjectName(QStringLiteral("CbxType"));
    // The order of these items is the numbering that the switch in SbtFindClick works with; a new
    // role belongs at the end or needs both places changed.
    CbxType->addItems({QStringLiteral("全部"), QStringLiteral("客户"), QStringLiteral("供应商"),
                       QStringLiteral("两者"), QStringLiteral("两者都不")});
    top->insertWidget(top->indexOf(SbtFind), CbxType);  // the role before "查询"
    BtSort = new QPushButton(QStringLiteral("分类编辑(&S)"), PanelTop);
    BtSort->setObjectName(QStringLiteral("BtSort"));
    top->addWidget(BtSort);
    top->addStretch();
    Tvtemp = new QTreeWidget(PanelLeft);
    Tvtemp->setObjectName(QStringLiteral("Tvtemp"));
    Tvtemp->setHeaderHidden(true);
    PanelLeft->layout()->addWidget(Tvtemp);
    PanelLeft->show();
    // Connected after the items are added: the first item moves the index from -1 to 0, which
    // would otherwise start a search while the window is still being built.
    ConnectAction(this, CbxType, &QComboBox::currentIndexChanged, [this] { SbtFindClick(); });
    WireFormKeys({CbxType});  // Esc on the role closes the list, as in the find edit
    ConnectAction(this, Tvtemp, &QTreeWidget::itemClicked, [this] { TvtempClick(); });
    ConnectAction(this, BtSort, &QPushButton::clicked, [this] { BtSortClick(); });
    resize(980, 560);
}

void TFrmClientData::InitForm() {
    TFrmMasterList::InitForm();
    FillSortTree(Tvtemp, QStringLiteral("ClientSort"));
}

QString TFrmClientData::selectedSortCode() const {
    // An empty code and "00" mean the same to the callers here: no particular category.
    return SortTreeCode(Tvtemp->currentItem());
}

std::unique_ptr<TFrmMasterEdit> TFrmClientData::createEdit() {
    auto dlg = std::make_unique<TFrmClientDataEdit>(this);
    const QString code = selectedSortCode();
    // The current item can be used without a check inside this branch, because the code was read
    // from it. For the root the dialog keeps its own defaults.
    if (!code.isEmpty() && code != QStringLiteral("00")) {
        dlg->DefaultSortCode = code;
        dlg->DefaultSortName = Tvtemp->currentItem()->text(0);
    }
    return dlg;
}

// The tree and the quick find both end here. The print condition and its values are stored as a
// pair with the ones the list is opened with, so a printout covers the same partners as the list.
void TFrmClientData::openClients(const QueryCondition& condition) {
    const QString where = ConditionSql(condition);
    const QVariantList params = condition.values();
    PrintWhere = where;
    PrintParams = params;
    OpenList(PartnerListSql(where), params);
}

void TFrmClientData::TvtempClick() {
    RequireRight(QStringLiteral("Rbrow"));
    // A click on the tree lists the category alone; the find text and the role do not count until
    // the next quick find.
    openClients(clientSortCondition(selectedSortCode()));
}

void TFrmClientData::BtFindClick() {
    RequireRight(QStringLiteral("Rbrow"));
    RunConditionFind();
}

void TFrmClientData::SbtFindClick() {
    RequireRight(QStringLiteral("Rbrow"));
    // The text may match any of the five columns, while category and role must hold as well. Text
    // "ab", node "0001" and role "客户" give the customers in or below "0001" with "ab" in one of
    // those columns. A part left empty sets no limit.
    QueryCondition condition;
    const QString text = EditFind->text();
    if (!text.isEmpty())
        condition = QueryCondition::containsAny(
            {QStringLiteral("Id"), QStringLiteral("Name"), QStringLiteral("PY"),
             QStringLiteral("WB"), QStringLiteral("WBH")},
            text);
    condition &= clientSortCondition(selectedSortCode());
    const QString isClient = QStringLiteral("IsClient"), isSupplier = QStringLiteral("IsSupplier");
    // Choices 1 and 2 test one flag only, so a partner with both roles appears under 1, 2 and 3.
    // Index 0 falls to the default and adds no test.
    switch (CbxType->currentIndex()) {
        case 1:
            condition &= QueryCondition::equals(isClient, 1);
            break;
        case 2:
            condition &= QueryCondition::equals(isSupplier, 1);
            break;
        case 3:
            condition &=
                QueryCondition::equals(isClient, 1) && QueryCondition::equals(isSupplier, 1);
            break;
        case 4:
            condition &=
                QueryCondition::equals(isClient, 0) && QueryCondition::equals(isSupplier, 0);
            break;
        default:
            break;
    }
    openClients(condition);
}

void TFrmClientData::BtSortClick() {
    // Maintenance of the partner categories; the list's tree stays as it was.
    TFrmClientSort sorts(this);
    ui::ExecModal(&sorts);
}

bool TFrmClientData::ImportRulesOf(ImportRules& rules) const {
    // When the base class offers no rules, its refusal is passed on and nothing is added.
    if (!TFrmMasterList::ImportRulesOf(rules)) return false;
    // The import follows the dialog's lock: the two opening balances are named as kept when an
    // existing partner is updated.
    if (Rt().HasClosedMonth)
        rules.keptOnUpdate = {QStringLiteral("FirstOwe"), QStringLiteral("SFirstOwe")};
    return true;
}

}  // namespace erp::master
