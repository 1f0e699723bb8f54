/*
 * Shows totals per asset for a period and leads from there to an asset's movements and on to a
 * document. The summary passes its dates and an optional code to StkFixMatTotal, while the detail
 * window selects from QueryFixMat by its WhereText. Looking at a summary row hands its code and
 * the date caption to the detail window and then runs that window's query, so the condition must
 * be in place first. The condition dialog builds the same kind of WhereText from dates, asset and
 * clerk.
 */
#include "funds/FixMatQueries.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/DrillDown.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/core/QuerySelect.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "funds/FixMatDocs.h"
#include "funds/FixMatLists.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "schema/Procedures.h"
#include "zdlib/DBGridEh.h"

namespace erp::funds {

namespace {

// Falls back to the computer's date while no valid SysDate is set, so the date edits still get a
// usable value.
QDate fixBusinessDate() {
    return Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
}

// Together with fixBusinessDate this gives the month to date: on the 17th the range runs from the
// 1st to the 17th.
QDate fixMonthStart() {
    const QDate d = fixBusinessDate();
    return QDate(d.year(), d.month(), 1);
}

// Puts the button before the toolbar's third action; hidden actions count too. With fewer than
// three actions value(2) is null, and insertWidget then appends the button.
QToolButton* fixToolButton(TMDIBaseQuery* w, const char* name, const QString& caption) {
    QToolButton* b = NamedToolButton(w->ToolBar1, name, caption, caption);
    w->ToolBar1->insertWidget(w->ToolBar1->actions().value(2), b);
    return b;
}

}  // namespace

// ---------------------------------------------------------------- summary

TFrmFixMat::TFrmFixMat(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("frmFixMat"));
    setWindowTitle(QStringLiteral("固定资产统计"));
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(8, 4, 8, 4);
    auto date = [this](const char* name) {
        auto* d = new ui::TDatePicker(GroupBox1);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    DateFrom = date("DateFrom");
    DateTo = date("DateTo");
    EditFixMat = NamedEdit(GroupBox1, QStringLiteral("EditFixMat"));
    EditFixMat->setMinimumWidth(150);
    SpeedButton2 = LookupButton(GroupBox1, QStringLiteral("SpeedButton2"));
    // Without spacing the lookup button sits right against the edit, and both share one grid cell.
    auto* asset = new QHBoxLayout;
    asset->setSpacing(0);
    asset->addWidget(EditFixMat, 1);
    asset->addWidget(SpeedButton2);
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("查询确定"), GroupBox1);
    BtClear = NamedButton(QStringLiteral("BtClear"), QStringLiteral("清理数据"), GroupBox1);
    grid->addWidget(new QLabel(QStringLiteral("日期从："), GroupBox1), 0, 0);
    grid->addWidget(DateFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("到"), GroupBox1), 0, 2);
    grid->addWidget(DateTo, 0, 3);
    grid->addWidget(new QLabel(QStringLiteral("固定资产："), GroupBox1), 1, 0);
    grid->addLayout(asset, 1, 1);
    grid->addWidget(BitBtn1, 1, 2);
    grid->addWidget(BtClear, 1, 3);
    // The empty fifth column takes up spare width, so the conditions stay together on the left
    // when the window grows.
    grid->setColumnStretch(4, 1);
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(1, GroupBox1);
    // The group box takes the base's " 查询(&F)".
    BtFind->setVisible(false);
    // A toolbar shows and hides its widgets through their actions, so hiding the button alone
    // isn't enough; its action has to be found and hidden as well.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == BtFind) a->setVisible(false);
    BtLook = fixToolButton(this, "BtLook", QStringLiteral("查看明细"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看明细"));
    // This is a plain callback and not a signal, so it calls runAction itself where the buttons
    // below use ConnectAction.
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
    // One list serves both the footer sums and the column format, so a sum added here gets the
    // same decimals in both places.
    FooterFields = {QStringLiteral("FirstSum"), QStringLiteral("InSum"), QStringLiteral("ZjSum"),
                    QStringLiteral("OutSum"), QStringLiteral("LastSum")};
    FooterFormat = AmountFormat();
    ShowAmountFields(*ADOQueryBill, FooterFields);
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFindClick(); });
    ConnectAction(this, BtClear, &QPushButton::clicked, [this] { BtClearClick(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    // Typing drops the chosen asset.
    ConnectAction(this, EditFixMat, &QLineEdit::textEdited,
                  [this] { EditFixMat->setToolTip(QString()); });
    // Esc in the dates and the asset edit closes the window, as it does in the list.
    WireFormKeysOfEdits();
    resize(900, 520);
}

QString TFrmFixMat::DatesCaption(const QDate& from, const QDate& to) {
    return QStringLiteral("日期: 从") + DateText(from) + QStringLiteral(" 到 ") + DateText(to);
}

// The base is set up first, then the month to date is filled in. No summary is run here; only the
// captions are prepared.
void TFrmFixMat::InitForm() {
    TMDIBaseQuery::InitForm();
    DateFrom->setDate(fixMonthStart());
    DateTo->setDate(fixBusinessDate());
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    if (!EditFixMat->text().isEmpty())
        CondText = QStringLiteral("固定资产：") + EditFixMat->text() + QStringLiteral("  ");
}

// Starts afresh with the month to date and all assets, whatever dates were left in the edits. The
// caption is rebuilt because it doesn't follow the date edits by itself.
void TFrmFixMat::RunMenuQuery() {
    DateFrom->setDate(fixMonthStart());
    DateTo->setDate(fixBusinessDate());
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    LbCaption->setText(DateCaption);
    RunSummary(QString());
}

// Reads the period from the date edits, so callers must set those first. An empty code lists every
// asset.
void TFrmFixMat::RunSummary(const QString& code) {
    ADOQueryBill->close();
    // Cleared while the query is closed, so that no sort, paging or row key from earlier use
    // carries over into the procedure's result.
    ADOQueryBill->setSort(QString());
    ADOQueryBill->setPageSize(0);
    ADOQueryBill->setRowKey({});
    schema::StkFixMatTotal(*ADOQueryBill, DateFrom->date(), DateTo->date(), code);
    DBGridEh1->UpdateFooters();
}

void TFrmFixMat::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    // The summary filters through the procedure's arguments, so the inherited condition is left
    // empty.
    WhereText = QueryCondition();
    CondText.clear();
    // The asset chosen through the lookup (its code in the hint); a typed text
    // names none and every asset is listed, the print header still shows it.
    QString code;
    if (!EditFixMat->text().isEmpty()) {
        // For example, picking the asset with code 0101 shows its name and passes "0101"; changing
        // one letter of that name empties the hint, and the code passed is empty.
        code = EditFixMat->toolTip().trimmed();
        CondText = QStringLiteral("固定资产：") + EditFixMat->text() + QStringLiteral("  ");
    }
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    LbCaption->setText(DateCaption);
    RunSummary(code);
}

// The dates return to the month to date after the base has cleared its part. The hint is emptied
// by hand because clear() doesn't emit textEdited, the signal that otherwise drops the chosen
// code.
void TFrmFixMat::BtClearClick() {
    TMDIBaseQuery::BtClearClick();
    DateFrom->setDate(fixMonthStart());
    DateTo->setDate(fixBusinessDate());
    EditFixMat->clear();
    EditFixMat->setToolTip(QString());
    DBGridEh1->UpdateFooters();
}

// The edit shows the name while the hint carries the code that BtFindClick uses. setText doesn't
// emit textEdited, so filling in the name doesn't drop the code; a cancelled lookup keeps the
// earlier choice.
void TFrmFixMat::SpeedButton2Click() {
    QString code, name;
    if (PickFixMat(this, QString(), &code, &name)) {
        EditFixMat->setText(name);
        EditFixMat->setToolTip(code);
    }
    EditFixMat->setFocus();
}

// Returns the detail window, or null when there is no row, no right, no main window or no window
// of that type. The right checked is the detail window's own, not the summary's.
TFrmFixMatdlt* TFrmFixMat::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    if (!CheckRight(QStringLiteral("FrmFixMatDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    auto* w = qobject_cast<TFrmFixMatdlt*>(main->ShowMDIChild(forms::TFrmFixMatdlt));
    if (!w) return nullptr;
    w->WhereText = QueryCondition::equals(
        QStringLiteral("Code"), ADOQueryBill->fieldByName(QStringLiteral("Code")).asString());
    w->DateCaption = DateCaption;
    w->LbCaption->setText(DateCaption);
    w->RunQuery();
    return w;
}

// The dates are set once the window exists, so they replace the month to date that InitForm fills
// in. RunSummary then reads them back from the date edits. Null means the window couldn't be had.
TFrmFixMat* TFrmFixMat::OpenForPeriod(const QDate& from, const QDate& to) {
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    auto* w = qobject_cast<TFrmFixMat*>(main->ShowMDIChild(forms::TFrmFixMat));
    if (!w) return nullptr;
    w->DateFrom->setDate(from);
    w->DateTo->setDate(to);
    w->DateCaption = DatesCaption(from, to);
    w->LbCaption->setText(w->DateCaption);
    w->RunSummary(QString());
    return w;
}

// ---------------------------------------------------------------- detail

TFrmFixMatdlt::TFrmFixMatdlt(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmFixMatDlt"));
    setWindowTitle(QStringLiteral("固定资产明细"));
    // The dialog is named by its form id, so this window needs no object of it.
    CondDialogClass = forms::TFrmFixConddlt;
    BtLook = fixToolButton(this, "BtLook", QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
    // Unlike the summary, the detail has no FirstSum among its amounts.
    FooterFields = {QStringLiteral("InSum"), QStringLiteral("ZjSum"), QStringLiteral("OutSum"),
                    QStringLiteral("LastSum")};
    FooterFormat = AmountFormat();
    ShowAmountFields(*ADOQueryBill, FooterFields);
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    resize(900, 520);
}

void TFrmFixMatdlt::InitForm() {
    TMDIBaseQuery::InitForm();
}

// Whoever calls this sets WhereText first; the rows come in date order.
void TFrmFixMatdlt::RunQuery() {
    OpenQuery(QuerySelect(QStringLiteral("QueryFixMat"))
                  .where(WhereText)
                  .orderBy({QStringLiteral("Dates")}));
}

// Only numbers beginning with ZJ lead to a document, with outer blanks and letter case ignored: "
// zj001" passes, "GR001" returns false. True means the document was really opened, not just that
// the row qualified.
bool TFrmFixMatdlt::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return false;
    const QString number = ADOQueryBill->fieldByName(QStringLiteral("FundBillNo")).asString();
    if (!number.trimmed().startsWith(QStringLiteral("ZJ"), Qt::CaseInsensitive)) return false;
    const DrillResult r = DrillDown(number, DrillRequest({forms::TFrmOtherMatZj}, false));
    return r == DrillResult::Opened;
}

// ---------------------------------------------------------------- condition dialog

TFrmFixConddlt::TFrmFixConddlt(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmFixConddlt"));
    AddDates();
    EditCode = AddLookupEdit(QStringLiteral("EditCode"), QStringLiteral("固定资产："),
                             QStringLiteral("SpeedButton1"), forms::TFrmFindMat);
    EditClerk = AddLookupEdit(QStringLiteral("EditClerk"), QStringLiteral("经办人："),
                              QStringLiteral("SpeedButton2"), forms::TFrmFindOperationer);
}

// Fills the condition for the query and, beside it, the readable text of the same edits. A new
// filter belongs in both, or the text would no longer tell what was selected.
void TFrmFixConddlt::BuildCondition() {
    // Here && joins condition objects into one and is not a true-or-false test, so all three parts
    // are built. Each edit is matched with its code column and the name column beside it.
    WhereText = DateFilter() &&
                CodeFilter(EditCode, QStringLiteral("Code"), {QStringLiteral("Name")}) &&
                CodeFilter(EditClerk, QStringLiteral("Clerk"), {QStringLiteral("ClerkName")});
    AddCondText(QStringLiteral("固定资产："), EditCode->text());
    AddCondText(QStringLiteral("经办人："), EditClerk->text(), false);
}

}  // namespace erp::funds
