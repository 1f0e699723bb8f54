/*
 * Holds the member windows: grades, members, gifts, the grade lookup, the member query and the
 * upgrade to another grade. The lists rest on TFrmMasterList and differ by configuration and
 * dialog. A gift takes points from a member, so its dialog remembers the member and points last
 * stored and hands old and new values on after each post, while deleting a gift gives its points
 * back. The upgrade runs under a save key that is looked up before each new attempt, so an attempt
 * whose answer was lost is not carried out twice.
 */
#include "master/uMbData.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/core/Members.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"

namespace erp::master {

namespace {

// Unlike a plain text field, a field without a name gets one made from its column: Salezhe becomes
// EditSalezhe. Numbers have 4 decimals unless told otherwise; a price passes nullptr for the name
// to reach the last parameter and set 2.
MasterField mbField(const char* field, const char* label,
                    MasterField::Kind kind = MasterField::Text, const char* name = nullptr,
                    int decimals = 4) {
    MasterField f{
        QString::fromLatin1(field),
        QString::fromUtf8(label),
        kind,
        {},
        name ? QString::fromLatin1(name) : QStringLiteral("Edit") + QString::fromLatin1(field)};
    f.decimals = decimals;
    return f;
}

// Gives null if the field has no control or the control is not a QLineEdit. The callers use the
// result at once, so they may name only fields shown in a line edit.
QLineEdit* lineEditOf(TFrmMasterEdit& e, const char* field) {
    return qobject_cast<QLineEdit*>(e.control(QString::fromLatin1(field)));
}

}  // namespace

// The discount column is SaleZhe here but Salezhe in the member table, and the object names made
// from them differ in the same way.
MasterEditConfig MbgradeEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Mbgrade");
    c.caption = QStringLiteral("会员级别");
    c.nextCode = false;
    c.required = {QStringLiteral("Id")};
    c.requiredMessage = QStringLiteral("名称必须填写！");
    c.lengthMessage = QStringLiteral("名称不能超过30位！");
    c.duplicateMessage = QStringLiteral("该级别已有重码！请重新录入");
    c.exitRestoresOldCode = false;  // a changed name stays, after the message
    // Names the last field of the dialog; if another field is added after AddVal, this has to move
    // with it.
    c.enterToSaveAdd = {QStringLiteral("AddVal")};
    c.fields = {mbField("Id", "级别名称:", MasterField::Text, "EditCode"),
                mbField("SaleZhe", "销售折扣:", MasterField::Number),
                mbField("AddVal", "积分值:", MasterField::Number)};
    return c;
}

// Only the number is required. Grade and discount are separate fields: the grade's discount is
// copied in when a grade is picked, and the member then keeps a value of their own.
MasterEditConfig MbdataEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("Mbdata");
    c.caption = QStringLiteral("会员资料");
    c.nextCode = false;
    c.required = {QStringLiteral("Id")};
    c.requiredMessage = QStringLiteral("编号必须填写！");
    c.lengthMessage = QStringLiteral("编号不能超过30位！");
    c.duplicateMessage = QStringLiteral("该编号已有重码！请重新录入");
    // Leaving any of these fields looks the number up.
    c.exitCheckFields = {QStringLiteral("Id"),  QStringLiteral("Name"), QStringLiteral("Grade"),
                         QStringLiteral("Tel"), QStringLiteral("Addr"), QStringLiteral("Remark")};
    c.exitDuplicateMessage = QStringLiteral("该会员已有重码！请重新录入");
    c.exitRestoresOldCode = false;
    c.enterToSaveAdd = {QStringLiteral("AddVal")};
    MasterField unit = mbField("Unit", "会员性质:", MasterField::Choice);
    unit.items = {QStringLiteral("单位"), QStringLiteral("个人"), QStringLiteral("其他")};
    // The points come last: Enter there goes on to "保存增加(&A)".
    c.fields = {mbField("Id", "会员编号:", MasterField::Text, "EditCode"),
                mbField("Name", "会员姓名:"),
                mbField("Grade", "会员级别:"),
                mbField("Salezhe", "销售折扣:", MasterField::Number),
                mbField("Tel", "电  话:"),
                unit,
                mbField("Addr", "地址:"),
                mbField("Remark", "备  注:"),
                mbField("AddVal", "积分值:", MasterField::Number)};
    return c;
}

// A gift row has its own columns for the member's name, grade, kind, phone and points. Unit is a
// text field here and not a choice as in the member dialog, because the gift dialog fills it
// through lineEditOf, which needs a QLineEdit.
MasterEditConfig MbPresentEditConfig() {
    MasterEditConfig c;
    c.table = QStringLiteral("MbPresent");
    c.caption = QStringLiteral("礼品赠送");
    c.nextCode = false;
    c.uniqueCode = false;  // one member, many gifts
    c.required = {QStringLiteral("Id")};
    c.requiredMessage = QStringLiteral("编号必须填写！");
    c.lengthMessage = QStringLiteral("编号不能超过30位！");
    c.enterToSaveAdd = {QStringLiteral("DecVal")};
    MasterField dates = mbField("Dates", "赠送日期:");
    dates.kind = MasterField::DateText;
    c.fields = {mbField("Id", "会员卡号:", MasterField::Text, "EditCode"),
                mbField("Name", "会员姓名:"),
                mbField("Grade", "会员级别:"),
                mbField("Unit", "会员性质:"),
                mbField("Tel", "电  话:"),
                mbField("AddVal", "积分值:", MasterField::Number),
                mbField("Present", "礼  品:"),
                mbField("Price", "价  值:", MasterField::Number, nullptr, 2),
                mbField("DecVal", "扣积分值:", MasterField::Number),
                dates};
    return c;
}

// ---- grades

TFrmMbGradeData::TFrmMbGradeData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("FrmMbGradeData"), QStringLiteral("Mbgrade"),
                     MbgradeEditConfig(), parent) {
    // No createEdit of its own: the base's dialog with the grade configuration is enough.
    setWindowTitle(QStringLiteral("会员级别"));
    ReportFile = QStringLiteral("MbgradeData.rmf");
    EditsListRows = true;
    HelpPage = QStringLiteral("ckzl.htm");
}

// ---- members

TFrmMbDataEdit::TFrmMbDataEdit(QWidget* parent) : TFrmMasterEdit(MbdataEditConfig(), parent) {
    setObjectName(QStringLiteral("FrmMbDataEdit"));
    SpeedButton1 = AddPickButton(QStringLiteral("Grade"), QStringLiteral("SpeedButton1"),
                                 [this] { SpeedButton1Click(); });
    ChkStop = new QCheckBox(QStringLiteral("停用"), Panel1);
    ChkStop->setObjectName(QStringLiteral("ChkStop"));
    // Added after the base has built the configured fields, so the box stands below them. The cast
    // relies on Panel1 having a form layout.
    static_cast<QFormLayout*>(Panel1->layout())->addRow(QString(), ChkStop);
}

// Takes the chosen grade and copies its discount into the member, so 0.85 is shown as 0.8500. The
// discount is only a proposal the user can still change; a grade that is not found leaves it as it
// was.
void TFrmMbDataEdit::SpeedButton1Click() {
    TFrmFindMbgrade lookup(this);
    ui::ExecModal(&lookup);
    const QString chosen = lookup.SelectedId.trimmed();
    lineEditOf(*this, "Grade")->setText(chosen);
    const MemberGrade g = ReadMemberGrade(DMData().ADOConnection1(), chosen);
    if (g.found && !chosen.isEmpty())
        lineEditOf(*this, "Salezhe")->setText(QString::number(g.saleZhe, 'f', 4));
}

TFrmMbData::TFrmMbData(QWidget* parent)
    : TFrmMasterList(QStringLiteral("FrmMbData"), QStringLiteral("Mbdata"), MbdataEditConfig(),
                     parent) {
    setWindowTitle(QStringLiteral("会员资料"));
    ReportFile = QStringLiteral("Mbdata.rmf");
    EditsListRows = true;
    HelpPage = QStringLiteral("ckzl.htm");
}

// The member list needs the dialog with the grade button and the stop box, not the base's
// configured one.
std::unique_ptr<TFrmMasterEdit> TFrmMbData::createEdit() {
    return std::make_unique<TFrmMbDataEdit>(this);
}

// ---- gifts

TFrmMbPresentEdit::TFrmMbPresentEdit(QWidget* parent)
    : TFrmMasterEdit(MbPresentEditConfig(), parent) {
    setObjectName(QStringLiteral("FrmMbPresentEdit"));
    // These values come from the member's record in EditCodeEnter, so they are shown but cannot be
    // typed. All five have to be line edits.
    for (const char* f : {"Name", "Grade", "Unit", "Tel", "AddVal"})
        lineEditOf(*this, f)->setReadOnly(true);
}

// Enter in the member number is taken here before the base can treat it as an ordinary step to the
// next field; every other key goes on to the base. Return and the keypad's Enter are two different
// keys in Qt, so both are tested.
void TFrmMbPresentEdit::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && focusWidget() == lineEditOf(*this, "Id")) {
        // The member's data, and the focus on to the gift.
        event->accept();
        EditCodeEnter();
        return;
    }
    TFrmMasterEdit::FormKeyDown(event);
}

// Keeps the member and the points of the row as stored. AfterPost needs them as the starting
// point, so this must run whenever another row is shown and after each save, but not between an
// edit and its post.
void TFrmMbPresentEdit::rememberRow() {
    db::DataSet* ds = EditDataSet();
    oldMember_ = ds->fieldByName(QStringLiteral("Id")).asString().trimmed();
    earlier_ = ds->fieldByName(QStringLiteral("DecVal")).asFloat();
}

void TFrmMbPresentEdit::FormShow() {
    TFrmMasterEdit::FormShow();
    // Only a modified row has stored values to start from; a new one starts from the empty values
    // set in PrepareNewRow.
    if (EditMode == 2) rememberRow();
}

// A new gift has taken nothing yet, so the member is empty and the earlier points are 0. Values
// left from the row before would otherwise be settled a second time.
void TFrmMbPresentEdit::PrepareNewRow(bool afterSave) {
    TFrmMasterEdit::PrepareNewRow(afterSave);
    oldMember_.clear();
    earlier_ = 0;
    // The system date comes first, and the date of this computer only stands in when that is not
    // valid.
    const QDate day = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    EditDataSet()->fieldByName(QStringLiteral("Dates")).setAsString(day.toString(Qt::ISODate));
}

// Moving to another row moves the starting point too; without this AfterPost would settle the new
// row against the previous row's member and points.
void TFrmMbPresentEdit::ShowRow() {
    rememberRow();
}

// Fills the member's fields from the number and goes on to the gift. An unknown number is cleared
// without a message and the focus stays, so the user can type again; the fields filled earlier
// keep their text.
void TFrmMbPresentEdit::EditCodeEnter() {
    QLineEdit* code = lineEditOf(*this, "Id");
    const std::optional<MemberCard> member = ReadMember(DMData().ADOConnection1(), code->text());
    if (!member) {
        code->clear();
        return;
    }
    lineEditOf(*this, "Name")->setText(member->name);
    lineEditOf(*this, "Grade")->setText(member->grade);
    lineEditOf(*this, "Unit")->setText(member->unit);
    lineEditOf(*this, "Tel")->setText(member->tel);
    lineEditOf(*this, "AddVal")->setText(QString::number(member->addVal, 'f', 4));
    lineEditOf(*this, "Present")->setFocus();
}

// The base's checks come first. The number is then read from the dataset, which is what will be
// stored, and must belong to a member, because the points of the gift are charged to that member
// after the post.
bool TFrmMbPresentEdit::ValidateData() {
    if (!TFrmMasterEdit::ValidateData()) return false;
    const QString number = EditDataSet()->fieldByName(QStringLiteral("Id")).asString().trimmed();
    if (MemberExists(DMData().ADOConnection1(), number)) return true;
    ShowInfo(QStringLiteral("没有此会员,请重新输入!"), this);
    lineEditOf(*this, "Id")->setFocus();
    return false;
}

// The starting point moves only after a successful save; after a failed one it still describes the
// row as stored, so the next attempt settles correctly.
bool TFrmMbPresentEdit::SaveData() {
    if (!TFrmMasterEdit::SaveData()) return false;
    rememberRow();  // a further save of this row starts from what is stored now
    return true;
}

// Passes the old member and points together with the new ones, so a changed member can be settled
// on both sides. A new gift of 100 points passes 0 and 100; if it is then changed to 130 in the
// same dialog, SaveData has remembered 100 and the next post passes 100 and 130.
void TFrmMbPresentEdit::AfterPost() {
    db::DataSet* ds = EditDataSet();
    // A failure rolls the gift back with "存盘失败！".
    MoveGiftPoints(DMData().ADOConnection1(), oldMember_, earlier_,
                   ds->fieldByName(QStringLiteral("Id")).asString(),
                   ds->fieldByName(QStringLiteral("DecVal")).asFloat());
}

TFrmMbPresent::TFrmMbPresent(QWidget* parent)
    : TFrmMasterList(QStringLiteral("FrmMbPresent"), QStringLiteral("MbPresent"),
                     MbPresentEditConfig(), parent) {
    setWindowTitle(QStringLiteral("礼品赠送"));
    ReportFile = QStringLiteral("MbPresent.rmf");
    EditsListRows = true;
    HelpPage = QStringLiteral("ckzl.htm");
}

// One member can have many gifts, so the code does not give a definite order; AutoId does.
QString TFrmMbPresent::ListSql() const {
    return ListSelect({}, QStringLiteral("AutoId"));
}

// The gift dialog must be used here, since it is the one that settles the points after a post.
std::unique_ptr<TFrmMasterEdit> TFrmMbPresent::createEdit() {
    return std::make_unique<TFrmMbPresentEdit>(this);
}

// Reads the member and points from the current row while it still exists. The work is done on the
// connection handed in and not on the one from DMData, so it stays with the deletion it belongs
// to.
void TFrmMbPresent::BeforeDelete(db::Connection& conn) {
    TFrmMasterList::BeforeDelete(conn);
    // Without an open list or a current row there are no points to give back.
    if (!ADOqData->active() || ADOqData->isEmpty()) return;
    ReturnGiftPoints(conn, ADOqData->fieldByName(QStringLiteral("Id")).asString(),
                     ADOqData->fieldByName(QStringLiteral("DecVal")).asFloat());
}

// ---- grade lookup

TFrmFindMbgrade::TFrmFindMbgrade(QWidget* parent)
    : TFrmFindTable(QStringLiteral("Mbgrade"), QString(), parent) {
    // The lookup offers one way to search, by grade name, and shows the discount and points so
    // that grades can be compared before choosing.
    setObjectName(QStringLiteral("FrmFindMbgrade"));
    setWindowTitle(QStringLiteral("选择会员级别"));
    DBGrid1->AddColumn(QStringLiteral("Id"), QStringLiteral("级别名称"), 140, true);
    DBGrid1->AddColumn(QStringLiteral("SaleZhe"), QStringLiteral("销售折扣"), 80, true);
    DBGrid1->AddColumn(QStringLiteral("AddVal"), QStringLiteral("积分值"), 80, true);
    Modes = {FindMode{QStringLiteral("按级别查找"),
                      QStringLiteral("按级别查找"),
                      {{QStringLiteral("Id"), true}},
                      QStringLiteral("Id")}};
    FilterLoaded = true;
    // Adding a grade needs the add right of the member list.
    AddRightModule = QStringLiteral("FrmMbData");
    // Uses the same configuration as the grade list, so a grade added from here follows the same
    // rules. The lambda captures nothing and works on the window passed in; the dialog lives on
    // the stack and is gone before its parent.
    OpenAddDialog = [](TFrmFindMaster& self) {
        TFrmMasterEdit dlg(MbgradeEditConfig(), &self);
        dlg.KeyColumn = QStringLiteral("Id");
        self.ExecAddDialog(dlg);
    };
}

// ---- member query

TFrmQryMbData::TFrmQryMbData(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmQryMbData"));
    HelpPage = QStringLiteral("jhhz.htm");
    // The search edit on the top panel, after the date caption.
    auto* top = static_cast<QBoxLayout*>(Panel1->layout());
    top->addWidget(new QLabel(QStringLiteral("会员编号/姓名:"), Panel1));
    EditFind = new QLineEdit(Panel1);
    EditFind->setObjectName(QStringLiteral("EditFind"));
    top->addWidget(EditFind);
    // Enter presses the button instead of calling the search itself, so both ways take the same
    // path and a disabled button also stops Enter.
    ConnectAction(this, EditFind, &QLineEdit::returnPressed, [this] { BtFind->click(); });
    WireFormKeys({EditFind});  // Esc in the search edit closes the window
}

// searched_ has to be set before RunQuery, which does nothing without it. If the right is missing,
// the window stays as it is.
void TFrmQryMbData::BtFindClick() {
    // The window has no condition dialog: the search edit is its condition.
    if (!CheckRight(ModuleCode, QStringLiteral("RBrow"), true)) return;
    searched_ = true;
    RunQuery();
}

// An empty search text adds no condition and shows all members; otherwise the text may stand
// anywhere in the number or the name.
void TFrmQryMbData::RunQuery() {
    if (!searched_) return;  // empty until the first search
    QuerySelect select(QStringLiteral("QryMbData"));
    const QString text = EditFind->text();
    if (!text.isEmpty())
        select.where(
            QueryCondition::containsAny({QStringLiteral("Id"), QStringLiteral("Name")}, text));
    select.orderBy({QStringLiteral("Id")});
    OpenQuery(select);
}

// ---- upgrade

TFrmMbUpgrade::TFrmMbUpgrade(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmMbUpgrade"));
    setWindowTitle(QStringLiteral("会员升级"));
    // A Qt style sheet writes the :: of a namespace as --, so this selector has to follow if the
    // class is renamed or moved to another namespace.
    setStyleSheet(
        QStringLiteral("erp--master--TFrmMbUpgrade { background-color: rgb(255, 242, 222); }"));
    auto* outer = new QVBoxLayout(this);
    auto* title = new QLabel(QStringLiteral("会员升级"), this);
    title->setAlignment(Qt::AlignCenter);
    outer->addWidget(title);
    auto* form = new QFormLayout;
    // Captures by reference, which is fine because it is only used inside this constructor. The
    // returned edit is kept in a member for later use.
    auto edit = [&](const char* label, const char* name, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setReadOnly(readOnly);
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    EditCode = edit("会员卡号:", "EditCode", false);
    EditName = edit("会员姓名:", "EditName", true);
    EditGrade = edit("会员级别:", "EditGrade", true);
    EditAddVal = edit("现余积分:", "EditAddVal", true);
    EditZhe = edit("销售折扣:", "EditZhe", true);
    EditTel = edit("电  话:", "EditTel", true);
    EditSortcode = new QLineEdit(this);
    EditSortcode->setObjectName(QStringLiteral("EditSortcode"));
    // Read-only so that a grade can only come from the lookup; its discount and points are then
    // fetched along with the name and do not go out of step with typing.
    EditSortcode->setReadOnly(true);
    EditSortcode->setToolTip(QStringLiteral("快捷键F5,选择会员级别"));
    SbtSort = new QToolButton(this);
    SbtSort->setObjectName(QStringLiteral("SbtSort"));
    SbtSort->setText(QStringLiteral("..."));
    auto* gradeRow = new QHBoxLayout;
    gradeRow->addWidget(EditSortcode, 1);
    gradeRow->addWidget(SbtSort);
    form->addRow(QStringLiteral("新会员级别:"), gradeRow);
    EditNew = edit("扣减积分:", "EditNew", false);
    // Allows a minus, up to 15 digits and up to 4 decimals. The minus is needed because the
    // proposed points are negative when the new grade asks for fewer than the present one. A lone
    // minus also passes here and is caught by the number check in BtOkClick.
    EditNew->setValidator(new QRegularExpressionValidator(
        QRegularExpression(QStringLiteral("-?[0-9]{0,15}(\\.[0-9]{0,4})?")), EditNew));
    outer->addLayout(form);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    BtOk = NamedButton(QStringLiteral("BtOk"), QStringLiteral("确定(&O)"), this);
    BtCancel = NamedButton(QStringLiteral("BtCancel"), QStringLiteral("取消(&C)"), this);
    buttons->addWidget(BtOk);
    buttons->addWidget(BtCancel);
    outer->addLayout(buttons);

    ConnectAction(this, EditCode, &QLineEdit::returnPressed, [this] { EditCodeEnter(); });
    ConnectAction(this, EditSortcode, &QLineEdit::returnPressed, [this] { EditNew->setFocus(); });
    ConnectAction(this, EditNew, &QLineEdit::returnPressed, [this] { BtOk->setFocus(); });
    ConnectAction(this, SbtSort, &QToolButton::clicked, [this] { SbtSortClick(); });
    // The read-only edit cannot be typed in, so the pick key opens the same lookup as the button.
    OnPickKey(EditSortcode, [this] { SbtSortClick(); });
    ConnectAction(this, BtOk, &QPushButton::clicked, [this] { BtOkClick(); });
    // As the close box: an upgrade whose outcome is unknown is looked up first.
    ConnectAction(this, BtCancel, &QPushButton::clicked, [this] { closeForm(); });
    // "取消(&C)" answers Esc wherever the keyboard is.
    SetFormKeysFromEveryControl(true);
}

namespace {

// What the upgrade dialog tells of an upgrade whose commit lost its answer.
QString upgradeUnknownText() {
    return QStringLiteral(
        "提交时与数据库服务器的连接断开，无法确认会员升级是否已经完成。"
        "请在服务器恢复后再按一次“确定”：已经完成的升级不会重复扣减积分。");
}

}  // namespace

// One key belongs to one opening of the window: repeated presses of the confirm button use the
// same key, which is how an earlier attempt can be recognised.
void TFrmMbUpgrade::InitForm() {
    TFrmBaseD::InitForm();
    // The upgrade this opening prepares.
    key_.Start(MemberUpgradeKind());
    EditCode->setFocus();
}

// Gathers what the shared save-key functions need: the window, the key, how to look the key up in
// the database, and the sentence for an upgrade found to be done, with the member number in place
// of %1. It holds this and a pointer to key_, so it must not outlive the dialog.
KeyedWindow TFrmMbUpgrade::keyed() {
    return {this,
            &key_,
            [this](const QString& key) {
                return StoredUnderSaveKey(DMData().ADOConnection1(), key, key_.Kind());
            },
            {},
            [](const QString& number) {
                return QStringLiteral("连接断开前提交的会员 %1 的升级已经完成，积分只扣减了一次。")
                    .arg(number);
            }};
}

// Only Stay keeps the window open; every other outcome lets it close. Cancel goes through
// closeForm so that it meets this check too.
bool TFrmMbUpgrade::FormClose() {
    return KeyOnClose(keyed()) != KeyClose::Stay;
}

// Loads the member's present values, which the later steps count on: the points shown limit the
// deduction, and currentVal_ is the base for the proposal. An empty number does nothing.
void TFrmMbUpgrade::EditCodeEnter() {
    const QString number = EditCode->text().trimmed();
    if (number.isEmpty()) return;
    db::Connection& conn = DMData().ADOConnection1();
    const std::optional<MemberCard> member = ReadMember(conn, number);
    if (!member) {
        ShowInfo(QStringLiteral("没有此会员,请重新输入!"), this);
        EditCode->clear();
        return;
    }
    // Shows the number as stored, which may differ from what was typed.
    EditCode->setText(member->id);
    EditName->setText(member->name);
    EditGrade->setText(member->grade);
    EditTel->setText(member->tel);
    EditAddVal->setText(QString::number(member->addVal, 'f', 4));
    EditZhe->setText(QString::number(member->saleZhe, 'f', 4));
    const MemberGrade current = ReadMemberGrade(conn, EditGrade->text());
    // A member without a known grade counts as 0, so the full points of the new grade are then
    // proposed.
    currentVal_ = current.found ? current.addVal : 0;
    EditSortcode->setFocus();
}

// Proposes the difference between the two grades as the deduction: from a grade of 1000 points to
// one of 3000 gives 2000.0000, and to one of 500 gives -500.0000. The member has to be loaded
// first, because currentVal_ is set there. The user can still change the figure.
void TFrmMbUpgrade::SbtSortClick() {
    TFrmFindMbgrade lookup(this);
    ui::ExecModal(&lookup);
    EditSortcode->setText(lookup.SelectedId.trimmed());
    const MemberGrade g = ReadMemberGrade(DMData().ADOConnection1(), EditSortcode->text());
    if (!g.found || EditSortcode->text().isEmpty()) return;
    newZhe_ = g.saleZhe;
    newVal_ = g.addVal;
    EditNew->setText(QString::number(newVal_ - currentVal_, 'f', 4));
}

// Runs in a fixed order: settle an earlier attempt, check the input, then upgrade under the key.
// The lookup comes before the checks because a finished upgrade must be reported whatever the
// fields now hold.
void TFrmMbUpgrade::BtOkClick() {
    // An upgrade whose commit lost its answer is looked up first: one that
    // was stored is told and the dialog closes, as after "升级成功！"; it is
    // never done twice.
    QString lookUpError;
    switch (SettleSaveKey(keyed(), &lookUpError)) {
        case KeySettled::Stored:
            accept();
            return;
        case KeySettled::NoAnswer:
            ShowInfo(
                QStringLiteral("仍无法确认上次提交的会员升级是否已经完成。\n%1\n"
                               "请在服务器恢复后再按一次“确定”：已经完成的升级不会重复扣减积分。")
                    .arg(lookUpError),
                this);
            // The key is left as it is, so the next press asks again about the same attempt.
            return;
        case KeySettled::NotStored:
            break;
    }
    if (EditCode->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("会员卡号必须填写！"), this);
        EditCode->setFocus();
        return;
    }
    if (EditSortcode->text().trimmed().isEmpty()) {
        ShowInfo(QStringLiteral("新会员级别必须填写！"), this);
        EditSortcode->setFocus();
        return;
    }
    // No entry means no deduction; the 0 is written into the edit so the user sees what is used.
    if (EditNew->text().trimmed().isEmpty()) EditNew->setText(QStringLiteral("0"));
    bool ok = false;
    const double deduction = EditNew->text().trimmed().toDouble(&ok);
    // Compares with the points shown in the window. With 150.0000 shown, 200 is refused, 150
    // passes and so does a negative figure. If no member was loaded the edit is empty and counts
    // as 0, so any positive deduction is refused.
    const double shown = EditAddVal->text().trimmed().toDouble();
    if (!ok || deduction > shown) {
        ShowInfo(QStringLiteral("会员积分值不足,请重新输入！"), this);
        EditNew->setFocus();
        return;
    }
    // A new key is started only when there is none. Replacing one still in use would cut the link
    // to the earlier attempt, and a repeat could then deduct the points again.
    if (key_.Key().isEmpty()) key_.Start(MemberUpgradeKind());
    bool upgraded = false;
    try {
        upgraded = UpgradeMember(DMData().ADOConnection1(), EditCode->text(), EditSortcode->text(),
                                 newZhe_, deduction, key_.Key());
    } catch (const MemberNotFound&) {
        // Handlers are tried from top to bottom, so this one and the database one must stay above
        // std::exception to keep their own messages.
        ShowInfo(QStringLiteral("没有此会员,请重新输入!"), this);
        EditCode->setFocus();
        return;
    } catch (const db::DbError& e) {
        // A commit whose answer was lost is told as not known, in the
        // dialog's words, and kept for the next press and the next login;
        // any other failure as failed, with its reason.
        if (e.kind() == db::DbError::Kind::CommitUnknown)
            ReportKeyedSaveFailure(keyed(), db::DbError(db::DbError::Kind::CommitUnknown,
                                                        upgradeUnknownText(), {}, e.sql()));
        else
            ReportKeyedSaveFailure(keyed(), e);
        return;
    } catch (const std::exception& e) {
        // Any other failure takes the same reporting route as a database error, and the dialog
        // stays open for another try.
        ReportKeyedSaveFailure(keyed(), e);
        return;
    }
    if (!upgraded) {
        // Stored by an upgrade under the key still being committed when this
        // press looked it up.
        const QString member = EditCode->text().trimmed();
        // The key is settled before the message is shown, and the user gets the sentence for an
        // upgrade already done, not the one for a fresh success. The points were deducted by that
        // earlier attempt and not by this press.
        key_.Stored();
        ShowInfo(keyed().storedText(member), this);
        accept();
        return;
    }
    // Settles the key first, then tells and closes, so the finished upgrade no longer counts as
    // open while the message is up.
    key_.Stored();
    ShowInfo(QStringLiteral("升级成功！"), this);
    accept();
}

}  // namespace erp::master
