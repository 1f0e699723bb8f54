/*
 * Builds two asset lists, their edit dialogs and an asset lookup, mostly by configuring the shared
 * master windows. Each list passes the base an edit configuration, and its createEdit makes the
 * dialog that uses the same configuration, so both agree on table and fields. The opening-value
 * dialog runs the lookup and copies the chosen code and name into its own edits. The opening-value
 * list adds a search row and a delete check; a search changes the rows shown and the print
 * condition together.
 */
#include "funds/FixMatLists.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "funds/core/FixMatPosting.h"
#include "funds/core/FundStatements.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::funds {

namespace {

// Labels are decoded as UTF-8 because they hold Chinese text; field and control names must stay
// plain ASCII. A field is text unless the caller passes another kind.
master::MasterField assetField(const char* field, const char* label, const char* name,
                               master::MasterField::Kind kind = master::MasterField::Text) {
    return {
        QString::fromLatin1(field), QString::fromUtf8(label), kind, {}, QString::fromLatin1(name)};
}

// Holds the code rules both tables share, so they can't drift apart. The callers add the field
// list and what differs between the two.
master::MasterEditConfig assetConfig(const char* table, const char* caption,
                                     const char* duplicate) {
    master::MasterEditConfig c;
    c.table = QString::fromLatin1(table);
    c.caption = QString::fromUtf8(caption);
    // At most 15 characters; a new code follows the highest of the table,
    // after "保存增加" too.
    c.codeMaxBytes = 15;
    // The 15 above then counts characters, not bytes: a Chinese character uses one of the 15
    // although it takes three bytes in UTF-8.
    c.codeLengthInCharacters = true;
    c.required = {QStringLiteral("Id"), QStringLiteral("Name")};
    c.requiredMessage = QStringLiteral("编码和名称必须填写！");
    c.lengthMessage = QStringLiteral("编码不能超过15位！");
    c.duplicateMessage = QString::fromUtf8(duplicate);
    c.wideCodeNumbers = true;
    c.nextFromSaved = false;
    return c;
}

}  // namespace

// Built from the current SumDeci at each call; a caller that stores the text, as FooterFormat
// does, keeps the decimals of that moment.
QString AmountFormat() {
    return ZeroFormatStr(Rt().SumDeci);
}

// Call this before the query opens, since the types and the hook take effect on opening. It
// assigns AfterOpen, so a second call on the same query replaces the first one's formats; pass all
// amount fields at once.
void ShowAmountFields(db::SqlQuery& q, const QStringList& fields) {
    // Declared, since a column whose first value is a whole number would
    // otherwise be taken for an integer one.
    for (const QString& name : fields) q.declareFieldType(name, db::FieldType::Float);
    // The hook keeps its own copy of the names because the caller may pass a temporary list. A
    // name the opened result lacks is skipped.
    q.AfterOpen = [fields](db::DataSet& opened) {
        const QString format = AmountFormat();
        for (const QString& name : fields)
            if (db::Field* f = opened.findField(name)) f->setDisplayFormat(format);
    };
}

master::MasterEditConfig FixMatDataEditConfig() {
    master::MasterEditConfig c =
        assetConfig("FixMatData", "固定资产资料", "该编号已有重码！请重新录入");
    // Set for the register only; the opening-value configuration leaves its kind at the default.
    c.kind = master::MasterKind::FixedAsset;
    c.fields = {assetField("Id", "固定资产编码:", "EditCode"),
                assetField("Name", "固定资产名称:", "EditName"),
                assetField("Remarks", "备  注:", "EditRemarks")};
    return c;
}

master::MasterEditConfig FirstFixMatEditConfig() {
    master::MasterEditConfig c =
        assetConfig("FirstFixMat", "期初固定资产", "该编号已有重复！请重新录入");
    // Built apart from the other fields because its decimals are set afterwards. The dialog works
    // with four decimals while the list uses AmountFormat, so the two can show a different number
    // of digits.
    master::MasterField balance =
        assetField("FixSum", "期初余额:", "EditBalance", master::MasterField::Number);
    balance.decimals = 4;
    c.fields = {assetField("Id", "固定资产编码:", "EditCode"),
                assetField("Name", "固定资产名称:", "EditName"), balance};
    return c;
}

// ---------------------------------------------------------------- dialogs

TFrmFixMatDataEdit::TFrmFixMatDataEdit(QWidget* parent)
    : master::TFrmMasterEdit(FixMatDataEditConfig(), parent) {
    setObjectName(QStringLiteral("FrmFixMatDataEdit"));
    // The asset dialog edits one row: no record navigator.
    DBNavigator1->hide();
    // The 3 matches the three configured fields, which share one titled column; keep it in step
    // when a field is added.
    ArrangeFieldColumns({3}, {QStringLiteral("基本信息")});
}

TFrmFirstFixMatEdit::TFrmFirstFixMatEdit(QWidget* parent)
    : master::TFrmMasterEdit(FirstFixMatEditConfig(), parent) {
    setObjectName(QStringLiteral("FrmFirstFixMatEdit"));
    SpeedButton1 = AddPickButton(QStringLiteral("Id"), QStringLiteral("SpeedButton1"),
                                 [this] { SpeedButton1Click(); });
    if (QWidget* code = control(QStringLiteral("Id"))) code->setToolTip(LookupHint());
    ArrangeFieldColumns({3}, {QStringLiteral("基本信息")});
}

// Starts the lookup with the code typed so far. A blank code coming back leaves both edits as they
// were; otherwise code and name are replaced together, so they describe the same asset.
void TFrmFirstFixMatEdit::SpeedButton1Click() {
    auto* code = qobject_cast<QLineEdit*>(control(QStringLiteral("Id")));
    auto* name = qobject_cast<QLineEdit*>(control(QStringLiteral("Name")));
    if (!code || !name) return;
    TFrmFindMat lookup(this);
    lookup.SelectedId = code->text();
    ui::ExecModal(&lookup);
    if (lookup.SelectedId.trimmed().isEmpty()) return;
    code->setText(lookup.SelectedId.trimmed());
    name->setText(lookup.SelectedName.trimmed());
    name->setFocus();
}

// ---------------------------------------------------------------- lists

TFrmFixMatData::TFrmFixMatData(QWidget* parent)
    : master::TFrmMasterList(QStringLiteral("frmFixMatData"), QStringLiteral("FixMatData"),
                             FixMatDataEditConfig(), parent) {
    setWindowTitle(QStringLiteral("固定资产资料"));
    ReportFile = QStringLiteral("FixMatData.rmf");
    EditsListRows = true;  // the dialog edits the list's own rows
    // Esc in an edit closes the window; in the list and on the buttons it
    // does nothing.
    WireFormKeysOfEdits();
}

// The caller owns the dialog and decides its lifetime; the list is only its Qt parent.
std::unique_ptr<master::TFrmMasterEdit> TFrmFixMatData::createEdit() {
    return std::make_unique<TFrmFixMatDataEdit>(this);
}

TFrmFirstFixMat::TFrmFirstFixMat(QWidget* parent)
    : master::TFrmMasterList(QStringLiteral("frmFirstFixMat"), QStringLiteral("FirstFixMat"),
                             FirstFixMatEditConfig(), parent) {
    setWindowTitle(QStringLiteral("期初固定资产"));
    ReportFile = QStringLiteral("FirstFixMat.rmf");
    EditsListRows = true;  // the dialog and its navigator walk the list's own rows
    // The hook stays on the query, so search results get the same amount format as the full list.
    ShowAmountFields(*ADOqData, {QStringLiteral("FixSum")});
    // The cast isn't checked at run time: it relies on the base giving PanelTop a horizontal
    // layout.
    auto* row = static_cast<QHBoxLayout*>(PanelTop->layout());
    row->addWidget(NamedLabel(PanelTop, "Label1", QStringLiteral("固定资产编码/名称:")));
    EditFind = new QLineEdit(PanelTop);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    EditFind->setMaximumWidth(200);
    row->addWidget(EditFind);
    SbtFind = NamedButton(QStringLiteral("SbtFind"), QStringLiteral("查询"), PanelTop);
    SbtFind->setAutoDefault(false);
    row->addWidget(SbtFind);
    row->addStretch();
    PanelTop->show();
    ConnectAction(this, SbtFind, &QPushButton::clicked, [this] { SbtFindClick(); });
    // Enter goes through the button's click, so both ways run one handler, and Enter does nothing
    // while the button is disabled.
    ConnectAction(this, EditFind, &QLineEdit::returnPressed, [this] { SbtFind->click(); });
    // Esc in the search box (or the record count) closes the window; in the
    // list and on the buttons it does nothing.
    WireFormKeysOfEdits();
}

std::unique_ptr<master::TFrmMasterEdit> TFrmFirstFixMat::createEdit() {
    return std::make_unique<TFrmFirstFixMatEdit>(this);
}

// With no open or filled list there is no row to check, so the answer is true and the base carries
// on. Otherwise the database is asked about the current code at the moment of deletion.
bool TFrmFirstFixMat::CanDelete() {
    if (!ADOqData->active() || ADOqData->isEmpty()) return true;
    if (FixMatOpeningLocked(DMData().ADOConnection1(), CurrentId())) {
        ShowInfo(QStringLiteral("已经有月结数据了,不能删除!"), this);
        return false;
    }
    return true;
}

// PrintWhere and PrintParams change together with the list, so a printout covers the rows found.
// An empty text restores the full list and drops both.
void TFrmFirstFixMat::SbtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("RBrow"), true)) return;
    // Compared as typed: blanks are text to find too.
    const QString text = EditFind->text();
    if (text.isEmpty()) {
        OpenList(ListSql());
        PrintWhere.clear();
        PrintParams.clear();
        return;
    }
    const QString where = FixMatFindCondition();
    // The order must match the placeholders of the condition: the text as typed, then the
    // "contains" pattern. For "A_1" the second is the escaped text between percent signs, so the
    // underscore stands for itself and not for any character.
    const QVariantList params{
        text, QStringLiteral("%") + db::Dialect::escapeLike(text) + QStringLiteral("%")};
    OpenList(FixMatFindListSql(ListSelect()), params);
    PrintWhere = where;
    PrintParams = params;
}

// ---------------------------------------------------------------- lookup

TFrmFindMat::TFrmFindMat(QWidget* parent)
    : master::TFrmFindTable(QStringLiteral("FixMatData"), QString(), parent) {
    setObjectName(QStringLiteral("FrmFindMat"));
    setWindowTitle(QStringLiteral("选择固定资产"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("固定资产编码"), 110, true);
    DBGrid1->AddColumn(QStringLiteral("Name"), QStringLiteral("固定资产名称"), 200, true);
    // The only mode searches by code, so typing an asset's name finds nothing unless a code begins
    // with that text.
    Modes = {master::FindMode{QStringLiteral("按编码查找"),
                              QStringLiteral("按编码查找"),
                              {{QStringLiteral("Id"), true}},
                              QStringLiteral("Id")}};
    FilterLoaded = true;
    BtAdd->hide();  // the lookup adds no asset
}

}  // namespace erp::funds
