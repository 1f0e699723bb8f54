/*
 * Builds the windows that list and total the money side of the books: expense and income voucher
 * ledgers, expense summaries and cross tables, month tables, sales statistics, and the profit and
 * balance analyses of a period. A constructor wires the buttons and names the condition dialog or
 * adds the pickers, InitForm sets starting values and in several windows runs the first query, and
 * RunQuery turns the current condition into grid rows. Results sit in ADOQueryBill or, for the
 * cross tables, in an in-memory table; the look buttons read the current row there and open a
 * finer window or the document itself. RegisterFinStatForms ties the form identifiers to the
 * classes, so the windows reach one another by identifier instead of constructing each other.
 */
#include "finqueries/FinStatWindows.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <tuple>

#include "finqueries/ChartDialogs.h"
#include "frame/ActionConnect.h"
#include "frame/DrillDown.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "frame/uShowMess.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdDBGridColumns.h"

namespace erp::finq {

namespace {

// Falls back to the clock's date while SysDate is not valid, so callers can take a year and a
// month from the result without testing it.
QDate fsBusinessDate() {
    return Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
}

// The default start of the date ranges: a business date of 17 March gives 1 March of the same
// year.
QDate fsMonthStart() {
    const QDate d = fsBusinessDate();
    return QDate(d.year(), d.month(), 1);
}

// Hides the query base's " 查询(&F)" (the window has a button of its own).
void fsHideFind(TMDIBaseQuery& w) {
    w.BtFind->setVisible(false);
    // A QToolBar shows and hides an embedded widget through the action that wraps it, so hiding
    // the button alone would not hold. The loop finds that action by its widget.
    for (QAction* a : w.ToolBar1->actions())
        if (w.ToolBar1->widgetForAction(a) == w.BtFind) a->setVisible(false);
}

QToolButton* fsToolButton(TMDIBaseQuery& w, const char* name, const QString& caption,
                          const QString& hint) {
    QToolButton* b = NamedToolButton(w.ToolBar1, name, caption, hint);
    // The button goes in front of the toolbar's third action. With fewer than three actions
    // value(2) yields a null pointer, and insertWidget then appends at the end.
    w.ToolBar1->insertWidget(w.ToolBar1->actions().value(2), b);
    return b;
}

// Amounts with two decimals, as the layouts of the analyses have them; the
// footers follow their fields.
void fsShowMoney(TLedgerWindow& w, std::initializer_list<const char*> fields) {
    // Names the result does not have are passed over. Both callers run this right after
    // OpenComputed, because the format is set on fields of the result just opened.
    for (const char* name : fields)
        if (db::Field* f = w.ADOQueryBill->findField(QString::fromLatin1(name)))
            f->setDisplayFormat(ZeroFormatStr(2));
    // The grid body and the footer panel are separate widgets and need a repaint each; the panel
    // may be null.
    w.DBGridEh1->viewport()->update();
    if (QWidget* footer = w.DBGridEh1->FooterPanel()) footer->update();
}

}  // namespace

// ---------------------------------------------------------------- dialogs

TFrmVoucherLineCond::TFrmVoucherLineCond(bool income, QWidget* parent)
    : TFrmBaseCond(parent), income_(income) {
    // The income flag chooses the label and the lookup window behind EditFare, and later the
    // wording in BuildCondition; the other edits are the same for both kinds of voucher.
    AddDates();
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("经办人："),
                                    QStringLiteral("SpeedButton1"), forms::TFrmFindOperationer);
    // The item lookups and the department lookup give back the code itself.
    EditFare = AddLookupEdit(QStringLiteral("EditFare"),
                             income ? QStringLiteral("收支类型：") : QStringLiteral("费用类型："),
                             QStringLiteral("SpeedButton2"),
                             income ? forms::TFrmFindOtherType : forms::TFrmFindFare, true);
    OpenLookupEmpty(EditFare);  // only the department lookup starts from the typed text
    EditDept = AddLookupEdit(QStringLiteral("EditDept"), QStringLiteral("部门："),
                             QStringLiteral("SpeedButton3"), forms::TFrmFindDepartment, true);
    EditClient = AddLookupEdit(QStringLiteral("EditClient"), QStringLiteral("往来单位："),
                               QStringLiteral("SpeedButton4"), forms::TFrmFindCliSup);
}

void TFrmVoucherLineCond::BuildCondition() {
    const QString item = EditFare->text();
    const QString dept = EditDept->text();
    // Assigning here, not adding, drops the condition of an earlier confirmation. The tests that
    // follow are joined to it with and.
    WhereText = DateFilter() &&
                CodeFilter(EditOperationer, QStringLiteral("Clerk"), {QStringLiteral("ClerkName")});
    // EditFare and EditDept hold codes, so they are compared for equality, and an empty edit adds
    // no test: with item empty and department D1 the lines of department D1 pass whatever their
    // FareId.
    if (!item.isEmpty()) WhereText &= QueryCondition::equals(QStringLiteral("FareId"), item);
    if (!dept.isEmpty()) WhereText &= QueryCondition::equals(QStringLiteral("Department"), dept);
    WhereText &= CodeFilter(EditClient, QStringLiteral("Client"));
    AddCondText(income_ ? QStringLiteral("收入类型：") : QStringLiteral("费用类型："), item);
    AddCondText(QStringLiteral("经办人："), EditOperationer->text(), false);
    AddCondText(QStringLiteral("部门："), dept, false);
    AddCondText(QStringLiteral(" 往来单位:"), EditClient->text(), false);
}

TFrmFareCondDlt::TFrmFareCondDlt(QWidget* parent) : TFrmVoucherLineCond(false, parent) {
    setObjectName(QStringLiteral("FrmFareCondDlt"));
}

TFrmInComeCondDlt::TFrmInComeCondDlt(QWidget* parent) : TFrmVoucherLineCond(true, parent) {
    setObjectName(QStringLiteral("FrmInComeCondDlt"));
}

// The dates are set after the base's InitForm so that the ones given here are those that stand
// when the dialog appears.
void TFrmInComeCondDlt::InitForm() {
    TFrmVoucherLineCond::InitForm();
    SetMonthDates(QDate::currentDate());
}

// ---------------------------------------------------------------- ledgers

TFrmVoucherLedger::TFrmVoucherLedger(const QString& view, const QString& dialog,
                                     const QStringList& sums, const QStringList& kinds,
                                     bool byPrefix, const QString& lookCaption, QWidget* parent)
    : TMDIBaseQuery(parent), view_(view), kinds_(kinds), byPrefix_(byPrefix) {
    // The derived ledgers differ almost wholly by these arguments: dialog is the identifier of the
    // condition dialog and sums the columns totalled in the footer, while view_, kinds_ and
    // byPrefix_ are kept for RunQuery and BtLookClick.
    CondDialogClass = dialog;
    FooterFields = sums;
    BtLook = fsToolButton(*this, "BtLook", lookCaption, QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    // OnDblClick is a function member and not a signal, so ConnectAction cannot serve it and
    // runAction is called by hand. Being a single slot, it can be replaced or cleared by a derived
    // constructor.
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
}

void TFrmVoucherLedger::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpPage = QStringLiteral("skmx.htm");
}

// The view must have the Dates column for the order and also the columns the dialog tests: Clerk,
// FareId, Department and Client. A view added for a new ledger has to offer the same names.
void TFrmVoucherLedger::RunQuery() {
    QuerySelect s(view_);
    s.where(WhereText);
    s.orderBy({QStringLiteral("Dates")});
    OpenQuery(s);
}

// kinds_ lists the document windows a row may lead to. The income ledger gives two of them and is
// the one ledger that passes byPrefix as true; FundBillNo carries the number of the voucher to
// open.
void TFrmVoucherLedger::BtLookClick() {
    DrillDownRow(*ADOQueryBill, DrillRequest(kinds_, byPrefix_).Locate(),
                 QStringLiteral("FundBillNo"));
}

// The base constructor has installed the double-click handler by the time this body runs, so this
// is the earliest place to take it off. The button keeps its own connection to BtLookClick.
TFrmFareDlt::TFrmFareDlt(QWidget* parent)
    : TFrmVoucherLedger(QStringLiteral("QueryFare"), forms::TFrmFareCondDlt,
                        {QStringLiteral("ItemSum")}, {forms::TFrmOtherFare}, false,
                        QStringLiteral("查看单据"), parent) {
    setObjectName(QStringLiteral("FrmFareDlt"));
    // Only "查看单据" opens the voucher here: a double click does nothing.
    DBGridEh1->OnDblClick = nullptr;
}

TFrmInComeDlt::TFrmInComeDlt(QWidget* parent)
    : TFrmVoucherLedger(QStringLiteral("QueryIncome"), forms::TFrmInComeCondDlt,
                        {QStringLiteral("Itemsum"), QStringLiteral("Itemsumz")},
                        {forms::TFrmOtherInCome, forms::TFrmOtherOutCome}, true,
                        QStringLiteral("查看单据(&L)"), parent) {
    setObjectName(QStringLiteral("FrmInComeDlt"));
}

// Shares the income dialog: its condition names columns and no view, so it fits QueryOutcome as
// long as that view uses the same column names.
TFrmOutComeDlt::TFrmOutComeDlt(QWidget* parent)
    : TFrmVoucherLedger(QStringLiteral("QueryOutcome"), forms::TFrmInComeCondDlt,
                        {QStringLiteral("Itemsum")}, {forms::TFrmOtherOutCome}, false,
                        QStringLiteral("查看单据(&L)"), parent) {
    setObjectName(QStringLiteral("FrmOutComeDlt"));
}

// ---------------------------------------------------------------- expense summaries

TFrmFareZong::TFrmFareZong(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("FrmFareZong"));
    CondDialogClass = forms::TFrmFareCondDlt;
    FooterFields = {QStringLiteral("ItemSum")};
    BtLook = fsToolButton(*this, "BtLook", QStringLiteral("查看明细"), QStringLiteral("查看明细"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
}

void TFrmFareZong::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpPage = QStringLiteral("skmx.htm");
}

// Takes the same dialog condition as the expense ledger. The select must yield FareId, which
// BtLookClick reads from the current row, and ItemSum, which the footer adds up.
void TFrmFareZong::RunQuery() {
    OpenQuery(FareSummarySelect(WhereText));
}

// A closed or empty result has no current row to read FareId from, hence the early return; null
// tells the caller that no ledger was opened.
TMDIBaseQuery* TFrmFareZong::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    return DrillInto(
        forms::TFrmFareDlt, QStringLiteral("FrmFareDlt"),
        QueryCondition::equals(QStringLiteral("FareId"),
                               ADOQueryBill->fieldByName(QStringLiteral("FareId")).asString()));
}

TFrmFareCross::TFrmFareCross(FareCross kind, QWidget* parent) : TMDIBaseQuery(parent), kind_(kind) {
    CondDialogClass = forms::TFrmFareCondDlt;
    BtLook = fsToolButton(*this, "BtLook", QStringLiteral("查看明细"), QStringLiteral("查看明细"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    // table_ owns the in-memory table, TblMain is a plain pointer to it and tableSource_ links it
    // to the grid. The table must therefore stay the same object for as long as the window lives.
    table_ = std::make_unique<zdlib::TZdMemTable>();
    table_->name = QStringLiteral("TblMain");
    TblMain = table_.get();
    tableSource_ = std::make_unique<db::DataSource>(TblMain);
}

// Defined where TZdMemTable and DataSource are complete types, which unique_ptr needs in order to
// delete them.
TFrmFareCross::~TFrmFareCross() = default;

void TFrmFareCross::InitForm() {
    TMDIBaseQuery::InitForm();
    HelpPage = QStringLiteral("skmx.htm");
    if (!TblMain->fieldDefs().isEmpty()) return;  // the columns are fixed when the window opens
    // This list is read once and passed again to FareCrossTable at each query. Cell i of a row
    // belongs to columns_[i] and fieldNames_[i], so the order of both lists must not change after
    // this point.
    columns_ = FareCrossColumns(DMData().ADOConnection1(), kind_);
    TblMain->close();
    db::FieldDefs& defs = TblMain->fieldDefs();
    defs.clear();
    defs.add(QStringLiteral("费用类型"), db::FieldType::String, 30);
    // Each column's field bears its department code or partner or employee
    // name; a name that is empty or already taken (field names ignore case)
    // gets a numbered field of its own, so two partners of one name stay two
    // columns under the same title.
    QStringList taken{QStringLiteral("费用类型"), QStringLiteral("其他"), QStringLiteral("合计")};
    const auto isTaken = [&taken](const QString& name) {
        return taken.contains(name, Qt::CaseInsensitive);
    };
    fieldNames_.clear();
    for (int i = 0; i < columns_.size(); ++i) {
        QString name = columns_[i].caption;
        // Steps by the number of columns so that two columns cannot try the same number. With
        // three columns, the second one tries C2, then C5, then C8 until a name is free, while the
        // third tries C3, C6 and so on. As the list of taken names is finite, the loop ends.
        for (int n = i + 1; name.isEmpty() || isTaken(name); n += columns_.size())
            name = QStringLiteral("C%1").arg(n);
        taken << name;
        fieldNames_ << name;
        defs.add(name, db::FieldType::Float);
    }
    defs.add(QStringLiteral("其他"), db::FieldType::Float);
    defs.add(QStringLiteral("合计"), db::FieldType::Float);
    // The order counts: the definitions come first, createTable builds the table from them, and
    // only then can it be opened and bound to the grid.
    TblMain->createTable();
    TblMain->open();

    DBGridEh1->SetDataSource(tableSource_.get());
    DBGridEh1->BeginLayout();
    TZdDBGridColumns* grid = DBGridEh1->Columns();
    grid->Clear();
    const auto add = [&](const QString& field, const QString& title, int width, bool sum) {
        TZdColumn* c = grid->Add();
        c->SetFieldName(field);
        c->Title()->SetCaption(title);
        c->Title()->SetAlignment(taCenter);
        c->SetWidth(width);
        if (sum) DBGridEh1->SetFooterSum(c);
    };
    add(QStringLiteral("费用类型"), QStringLiteral("费用类型"), 120, false);
    // Field name and title part ways here. If a second partner repeats an earlier name, its
    // figures come from a field such as C2 while the heading still shows the partner's name.
    for (int i = 0; i < columns_.size(); ++i) add(fieldNames_[i], columns_[i].caption, 90, true);
    add(QStringLiteral("其他"), QStringLiteral("其他"), 90, true);
    add(QStringLiteral("合计"), QStringLiteral("合计"), 100, true);
    DBGridEh1->EndLayout();
    // The first column holds the expense type and has no sum, which leaves its footer cell free
    // for the label.
    DBGridEh1->SetFooterText(grid->GetColumn(0), QStringLiteral("合计:"));
    DBGridEh1->UpdateFooters();
}

void TFrmFareCross::RunQuery() {
    // The table is emptied first: a failed fill leaves the rows appended
    // before the failure (none, the amounts being read in one statement).
    TblMain->emptyTable();
    // Refreshed at once for the emptied table, so that the totals of the previous query do not
    // stay on screen if reading the amounts throws.
    DBGridEh1->UpdateFooters();
    const QList<CrossRow> rows =
        FareCrossTable(DMData().ADOConnection1(), kind_, columns_, WhereText);
    // The grid is held still while the rows are appended. The call has to be matched by
    // enableControls on the failing path too, or the grid would stop following the table; the
    // exception then goes on to the caller.
    TblMain->disableControls();
    try {
        for (const CrossRow& r : rows) {
            TblMain->append();
            TblMain->fieldByName(QStringLiteral("费用类型")).setAsString(r.FareId);
            // The cells come in the order of columns_, so the index alone finds the field. A row
            // may not hold more cells than there are field names.
            for (int i = 0; i < r.cells.size(); ++i)
                TblMain->fieldByName(fieldNames_[i]).setValue(MoneyValue(r.cells[i]));
            TblMain->fieldByName(QStringLiteral("其他")).setValue(MoneyValue(r.other));
            TblMain->fieldByName(QStringLiteral("合计")).setValue(MoneyValue(r.total));
            TblMain->post();
        }
        // Appending leaves the last row current; going back to the first makes the grid and
        // BtLookClick start at the top.
        TblMain->first();
    } catch (...) {
        TblMain->enableControls();
        throw;
    }
    TblMain->enableControls();
    DBGridEh1->UpdateFooters();
}

// Reads TblMain, because the rows of a cross table are not in ADOQueryBill. The drill goes by row:
// the department, partner or employee column the cursor stands in takes no part in the condition.
TMDIBaseQuery* TFrmFareCross::BtLookClick() {
    if (!TblMain->active() || TblMain->isEmpty()) return nullptr;
    const QString item = TblMain->fieldByName(QStringLiteral("费用类型")).asString();
    TMDIBaseQuery* ledger = DrillInto(forms::TFrmFareDlt, QStringLiteral("FrmFareDlt"),
                                      QueryCondition::equals(QStringLiteral("FareId"), item));
    // The ledger's heading text repeats this window's condition and adds the item, so the user can
    // see what narrowed the list. DrillInto may give null, which is passed on.
    if (ledger) ledger->CondText = CondText + QStringLiteral(" 费用类型:") + item;
    return ledger;
}

// The three cross windows differ by the kind handed to the base, which decides the columns made in
// InitForm and the way RunQuery spreads the amounts, and by their object name and title.
TFrmFareDept::TFrmFareDept(QWidget* parent) : TFrmFareCross(FareCross::Department, parent) {
    setObjectName(QStringLiteral("FrmFareDept"));
    setWindowTitle(QStringLiteral("部门费用汇总"));
}

TFrmFareDw::TFrmFareDw(QWidget* parent) : TFrmFareCross(FareCross::Partner, parent) {
    setObjectName(QStringLiteral("FrmFareDw"));
    setWindowTitle(QStringLiteral("往来单位费用汇总"));
}

TFrmFareOpr::TFrmFareOpr(QWidget* parent) : TFrmFareCross(FareCross::Employee, parent) {
    setObjectName(QStringLiteral("FrmFareOpr"));
    setWindowTitle(QStringLiteral("员工费用汇总"));
}

// ---------------------------------------------------------------- month tables

TFrmMonthTable::TFrmMonthTable(const QString& table, bool sumAll, bool byMonth, QWidget* parent)
    : TLedgerWindow(parent), table_(table), sumAll_(sumAll), byMonth_(byMonth) {
    // Relies on TLedgerWindow having given GroupBox1 a QGridLayout. With another type of layout
    // the cast yields null and the addWidget calls below would fail.
    auto* grid = qobject_cast<QGridLayout*>(GroupBox1->layout());
    const auto edit = [&](const QString& name, const QString& label, int digits, int column,
                          const char* upDown) {
        grid->addWidget(new QLabel(label, GroupBox1), 0, column);
        auto* box = new QWidget(GroupBox1);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        QLineEdit* e = NamedEdit(box, name);
        e->setMaxLength(digits);
        e->setMaximumWidth(digits == 4 ? 70 : 45);
        // Sends the edit's key presses through eventFilter, which handles the arrow and Enter
        // keys.
        e->installEventFilter(this);
        h->addWidget(e);
        // The up-down control beside the edit: two small arrows, no focus.
        auto* arrows = new QWidget(box);
        arrows->setObjectName(QString::fromLatin1(upDown));
        auto* v = new QVBoxLayout(arrows);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(0);
        for (const auto& [arrow, step] :
             {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
            auto* b = new QToolButton(arrows);
            b->setArrowType(arrow);
            b->setFocusPolicy(Qt::NoFocus);
            // A held arrow keeps sending clicked, so the value runs on step by step until the
            // limits in StepEdit stop it.
            b->setAutoRepeat(true);
            b->setFixedSize(16, 11);
            v->addWidget(b);
            // The edit and the step are captured by value, since the loop variables and this
            // helper's locals are gone by the time an arrow is clicked.
            ConnectAction(this, b, &QToolButton::clicked, [this, e, step] { StepEdit(e, step); });
        }
        h->addWidget(arrows);
        grid->addWidget(box, 0, column + 1);
        return e;
    };
    // A label takes the given grid column and its edit the next one: the year uses columns 0 and
    // 1, the month 2 and 3, which leaves 4 for the button.
    EditYear = edit(QStringLiteral("EditYear"), QStringLiteral("年份:"), 4, 0, "UpDown1");
    EditMonth = edit(QStringLiteral("EditMonth"), QStringLiteral("月份:"), 2, 2, "UpDown2");
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"), GroupBox1);
    grid->addWidget(BitBtn1, 0, 4);
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFindClick(); });
    fsHideFind(*this);
    LbCaption->hide();
}

// Moves the number in the edit by one step within its range, without wrapping: month 12 stepped up
// stays 12, and year 1900 stepped down stays 1900. A text that is no whole number, an empty one
// included, is replaced by the business year or month with no step applied, so in March an empty
// month edit shows 3 after the first click.
void TFrmMonthTable::StepEdit(QLineEdit* edit, int step) {
    const bool year = edit == EditYear;
    const int lo = year ? 1900 : 1, hi = year ? 3000 : 12;
    const QDate d = fsBusinessDate();
    bool ok = false;
    int value = edit->text().trimmed().toInt(&ok);
    value = ok ? value + step : (year ? d.year() : d.month());
    edit->setText(QString::number(std::clamp(value, lo, hi)));
}

// Returning true ends the key press here, so the edit does not see it as well. Other keys and the
// events of other widgets go to the base, which keeps ordinary typing working.
bool TFrmMonthTable::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == EditYear || watched == EditMonth) && event->type() == QEvent::KeyPress) {
        auto* edit = static_cast<QLineEdit*>(watched);
        switch (static_cast<QKeyEvent*>(event)->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:  // to the next control
                focusNextChild();
                return true;
            case Qt::Key_Up:
                StepEdit(edit, 1);
                return true;
            case Qt::Key_Down:
                StepEdit(edit, -1);
                return true;
            default:
                break;
        }
    }
    return TLedgerWindow::eventFilter(watched, event);
}

void TFrmMonthTable::InitForm() {
    // Footer sums on every figure of the table, or the query base's own.
    FooterFields.clear();
    // Years, Months, Dates and Id identify a row and would give meaningless sums. The names are
    // read from the database, so a column added to the table joins the footer without a change
    // here; a new column that is not a figure has to be excluded by name.
    if (sumAll_)
        for (const QString& c : DMData().ADOConnection1().columnNames(table_))
            if (c.compare(QStringLiteral("Years"), Qt::CaseInsensitive) != 0 &&
                c.compare(QStringLiteral("Months"), Qt::CaseInsensitive) != 0 &&
                c.compare(QStringLiteral("Dates"), Qt::CaseInsensitive) != 0 &&
                c.compare(QStringLiteral("Id"), Qt::CaseInsensitive) != 0)
                FooterFields << c;
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("tjfxbb.htm");
    const QDate d = fsBusinessDate();
    EditYear->setText(QString::number(d.year()));
    EditMonth->setText(QString::number(d.month()));
    CondText = QStringLiteral("年份:%1  月份:%2  ").arg(d.year()).arg(d.month());
    filter_ = {};
    RunQuery();  // every closed month, whatever the edits show
    EditYear->setFocus();
}

// The search condition of these windows lives in filter_, which RunQuery reads; WhereText is
// cleared and not used for it.
void TFrmMonthTable::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    WhereText = {};
    CondText.clear();
    // The year when its edit is not empty, the month when it holds more than
    // blanks, each as the whole number typed (the up-down controls keep to
    // 1900-3000 and 1-12): a year of no closed month lists nothing; a text
    // that is no whole number ends the step, the rows shown stay.
    const QString year = EditYear->text();
    const QString month = EditMonth->text();
    const auto number = [](const QString& text) {
        bool ok = false;
        const int value = text.trimmed().toInt(&ok);
        if (!ok)
            throw db::DbError(db::DbError::Kind::Usage,
                              QStringLiteral("“%1”不是有效的整数").arg(text));
        return value;
    };
    // The filter is built in a local and reaches filter_ once both numbers have been read, so a
    // bad entry leaves the last good filter in force. Year 2024 with month 3 gives Years = 2024
    // and Months = 3; with both edits empty the filter stays empty and the whole table is listed.
    QueryCondition filter;
    if (!year.isEmpty()) filter &= QueryCondition::equals(QStringLiteral("Years"), number(year));
    if (!month.trimmed().isEmpty())
        filter &= QueryCondition::equals(QStringLiteral("Months"), number(month));
    if (!year.isEmpty()) CondText += QStringLiteral("年份:") + year + QStringLiteral("  ");
    if (!month.isEmpty()) CondText += QStringLiteral("月份:") + month + QStringLiteral("  ");
    filter_ = filter;
    RunQuery();
}

void TFrmMonthTable::RunQuery() {
    QuerySelect s(table_);
    s.where(filter_);
    // Without byMonth_ the select names no order, so the row order is left open.
    if (byMonth_) s.orderBy({QStringLiteral("Years"), QStringLiteral("Months")});
    OpenQuery(s);
}

// Footer sums for the figure columns, and rows ordered by year and month. Of the two tables below,
// MonGainStat has the sums but no order, and MonAcctStat has neither.
TFrmMonStat::TFrmMonStat(QWidget* parent)
    : TFrmMonthTable(QStringLiteral("MonStat"), true, true, parent) {
    setObjectName(QStringLiteral("FrmMonstat"));
}

TFrmMonGainStat::TFrmMonGainStat(QWidget* parent)
    : TFrmMonthTable(QStringLiteral("MonGainStat"), true, false, parent) {
    setObjectName(QStringLiteral("FrmMonGainstat"));
}

TFrmMonAcctStat::TFrmMonAcctStat(QWidget* parent)
    : TFrmMonthTable(QStringLiteral("MonAcctStat"), false, false, parent) {
    setObjectName(QStringLiteral("FrmMonAcctStat"));
}

// ---------------------------------------------------------------- sales statistics

TFrmDayStat::TFrmDayStat(QWidget* parent) : TLedgerWindow(parent) {
    setObjectName(QStringLiteral("FrmDayStat"));
    DateFrom = AddDate(QStringLiteral("DateFrom"), QStringLiteral("日期从："));
    DateTo = AddDate(QStringLiteral("DateTo"), QStringLiteral("到"));
    BtClear = AddButton(QStringLiteral("BtClear"), QStringLiteral("清除"));
    BtChart = fsToolButton(*this, "BtChart", QStringLiteral(" 图形(&C)"), QStringLiteral("图形"));
    FooterFields = {QStringLiteral("OutQty"), QStringLiteral("OutSum"), QStringLiteral("GrossSum")};
    ConnectAction(this, BtClear, &QPushButton::clicked, [this] { BtClearClick(); });
    ConnectAction(this, BtChart, &QToolButton::clicked, [this] { BtChartClick(); });
}

void TFrmDayStat::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("tjfxbb.htm");
    // Sets the default dates and so has to come before the caption and RunQuery, which both read
    // the pickers.
    BtClearClick();
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    LbCaption->setText(DateCaption);
    // The statistics run at once, without a right asked ("查询" asks one).
    RunQuery();
    DateFrom->setFocus();
}

// Clearing returns the pickers to the default range, from the first of the business month to the
// business date, instead of leaving them blank. The base's step runs first so that these dates
// stand.
void TFrmDayStat::BtClearClick() {
    TMDIBaseQuery::BtClearClick();
    DateFrom->setDate(fsMonthStart());
    DateTo->setDate(fsBusinessDate());
}

void TFrmDayStat::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    // Taken from the pickers at the moment of the query, so the heading goes on naming the dates
    // asked for when the pickers are changed afterwards.
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    LbCaption->setText(DateCaption);
    RunQuery();
}

// StkStatday fills ADOQueryBill directly and not through OpenQuery, so what an earlier result left
// on the dataset, such as a sort the user chose, is reset here while it is closed. The footers are
// likewise updated by hand afterwards.
void TFrmDayStat::RunQuery() {
    ADOQueryBill->close();
    ADOQueryBill->setSort(QString());
    ADOQueryBill->setPageSize(0);
    ADOQueryBill->setRowKey({});
    StkStatday(*ADOQueryBill, DateFrom->date(), DateTo->date());
    DBGridEh1->UpdateFooters();
}

// Draws the rows now in ADOQueryBill, so dates picked since the last query do not show in the
// chart. The column names must match those StkStatday delivers.
void TFrmDayStat::BtChartClick() {
    ShowGoodsStatChart(this, *ADOQueryBill, QStringLiteral("cdate"), QStringLiteral("OutQty"),
                       QStringLiteral("OutSum"), QStringLiteral("GrossSum"));
}

TFrmMonSaleStat::TFrmMonSaleStat(QWidget* parent) : TLedgerWindow(parent) {
    setObjectName(QStringLiteral("FrmMonsaleStat"));
    // The window takes no input: the condition box and the find button are hidden, and the
    // statistics depend on the business date alone.
    GroupBox1->hide();
    fsHideFind(*this);
    BtChart = fsToolButton(*this, "BtChart", QStringLiteral(" 图形(&C)"), QStringLiteral("图形"));
    FooterFields = {QStringLiteral("OutQty"), QStringLiteral("OutSum"), QStringLiteral("GrossSum")};
    ConnectAction(this, BtChart, &QToolButton::clicked, [this] { BtChartClick(); });
}

void TFrmMonSaleStat::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("tjfxbb.htm");
    RunQuery();  // no right asked
}

// Prepares the dataset as the daily statistics do, since StkStatMonth also fills it directly.
void TFrmMonSaleStat::RunQuery() {
    ADOQueryBill->close();
    ADOQueryBill->setSort(QString());
    ADOQueryBill->setPageSize(0);
    ADOQueryBill->setRowKey({});
    StkStatMonth(*ADOQueryBill, fsBusinessDate());
    DBGridEh1->UpdateFooters();
}

void TFrmMonSaleStat::BtChartClick() {
    ShowGoodsStatChart(this, *ADOQueryBill, QStringLiteral("cMonth"), QStringLiteral("OutQty"),
                       QStringLiteral("OutSum"), QStringLiteral("GrossSum"));
}

// ---------------------------------------------------------------- period analyses

TFrmPeriodStatement::TFrmPeriodStatement(const QString& lookCaption, QWidget* parent)
    : TLedgerWindow(parent) {
    DateFrom = AddDate(QStringLiteral("DateFrom"), QStringLiteral("日期从："));
    DateTo = AddDate(QStringLiteral("DateTo"), QStringLiteral("到"));
    BitBtn1 = AddButton(QStringLiteral("BitBtn1"), QStringLiteral("查询"));
    // Left unconnected here: the derived windows connect it to a BtLookClick of their own, as
    // these return different window types.
    BtLook = AddToolButton("BtLook", lookCaption, QStringLiteral("双击查看明细帐"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看明细帐"));
    fsHideFind(*this);
    LbCaption->hide();
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFindClick(); });
}

void TFrmPeriodStatement::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("tjfxbb.htm");
    DateFrom->setDate(fsMonthStart());
    DateTo->setDate(fsBusinessDate());
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    // Reaches the derived class's Compute. That is why the first run belongs in InitForm: a
    // virtual call made from the base constructor would not get to the derived class.
    RunQuery();
}

// The right is asked for on a query the user starts; the first run in InitForm goes straight to
// RunQuery.
void TFrmPeriodStatement::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    RunQuery();
}

void TFrmPeriodStatement::RunQuery() {
    const QDate from = DateFrom->date(), to = DateTo->date();
    // Being a local object, the waiting message goes away when the method ends, whether by return
    // or by an exception from Compute.
    TFrmShowMess wait;
    wait.ShowNow();
    // The lines are shown only when all are computed; an error keeps the shown ones.
    const QList<StatLine> lines = Compute(from, to);
    // The computed lines are turned into a select in the dialect of the connection, so they come
    // back as an ordinary result in ADOQueryBill and the grid, the footers and CurrentItem work as
    // for a stored table.
    OpenComputed(StatLinesSql(DMData().ADOConnection1().dialect(), lines));
    fsShowMoney(*this, {"ItemSum", "TotalSum"});
}

// An empty string stands for no current row, and both BtLookClick methods that use it then open
// nothing.
QString TFrmPeriodStatement::CurrentItem() const {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return {};
    return ADOQueryBill->fieldByName(QStringLiteral("ItemName")).asString();
}

TFrmMonGainStat1::TFrmMonGainStat1(QWidget* parent)
    : TFrmPeriodStatement(QStringLiteral("明细帐本(&L)"), parent) {
    setObjectName(QStringLiteral("FrmMonGainstat1"));
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
}

QList<StatLine> TFrmMonGainStat1::Compute(const QDate& from, const QDate& to) {
    return OperatingResult(DMData().ADOConnection1(), from, to);
}

TFrmMonGainDlt* TFrmMonGainStat1::BtLookClick() {
    const QString item = CurrentItem();
    if (item.isEmpty()) return nullptr;
    // Group lines have no detail of their own, so the user is asked to choose a line below them.
    if (IsGainGroupLine(item)) {
        ui::ShowInfo(QStringLiteral("请先选择明细类!"), this);
        return nullptr;
    }
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    // The cast gives null both when no window was opened and when it is of another class, so one
    // test covers the two cases.
    auto* detail = qobject_cast<TFrmMonGainDlt*>(main->ShowMDIChild(forms::TFrmMonGainDlt));
    if (!detail) return nullptr;
    // The dates on the pickers as they are now, also when they changed
    // after the figures shown were computed.
    detail->ShowLine(item, DateFrom->date(), DateTo->date());
    return detail;
}

TFrmMonGainDlt::TFrmMonGainDlt(QWidget* parent) : TLedgerWindow(parent) {
    setObjectName(QStringLiteral("FrmMonGainDlt"));
    GroupBox1->hide();
    fsHideFind(*this);
    BtLook = AddToolButton("BtLook", QStringLiteral("查看单据(&L)"), QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    FooterFields = {QStringLiteral("AddSum"), QStringLiteral("DecSum")};
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
}

// Starts no query itself: the line and the dates arrive with ShowLine, which the caller runs after
// the window has opened.
void TFrmMonGainDlt::InitForm() {
    TLedgerWindow::InitForm();
    HelpPage = QStringLiteral("tjfxbb.htm");
}

// The caption is the text of the line in the operating result and serves as the key for its
// detail. When GainDetailSql has no statement for it, the method returns false and the rows shown
// stay as they were.
bool TFrmMonGainDlt::ShowLine(const QString& caption, const QDate& from, const QDate& to) {
    DateCaption = DatesCaption(from, to);
    LbCaption->setText(DateCaption);
    LedgerSql sql;
    if (!GainDetailSql(DMData().ADOConnection1(), caption, from, to, &sql)) return false;
    OpenComputed(sql);
    fsShowMoney(*this, {"AddSum", "DecSum"});
    return true;
}

// The rows can stem from several kinds of document, which GainDetailKinds lists; the number is in
// BillNo here, not in FundBillNo as in the voucher ledgers.
void TFrmMonGainDlt::BtLookClick() {
    DrillDownRow(*ADOQueryBill, DrillRequest(GainDetailKinds()).Locate(), QStringLiteral("BillNo"));
}

TFrmMonAcctStat1::TFrmMonAcctStat1(QWidget* parent)
    : TFrmPeriodStatement(QStringLiteral("明细帐本"), parent) {
    setObjectName(QStringLiteral("FrmMonAcctStat1"));
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
}

QList<StatLine> TFrmMonAcctStat1::Compute(const QDate& from, const QDate& to) {
    return AssetsAndLiabilities(DMData().ADOConnection1(), from, to);
}

// Chooses the target by the text of the line: stock and fixed assets go to their openers, the
// balance line opens nothing, two lines lead to partner summaries, and whatever is left is taken
// for the name of an account. A new fixed line in AssetsAndLiabilities therefore needs a branch
// before the last step, or its caption would be passed to the journal as an account.
TFrmBaseD* TFrmMonAcctStat1::BtLookClick() {
    const QString item = CurrentItem();
    if (item.isEmpty()) return nullptr;
    // The ledgers open for the dates on the pickers as they are now.
    const QDate from = DateFrom->date(), to = DateTo->date();
    // The openers receive the range by these key names, so a renamed key has to change on both
    // sides.
    const QVariantMap dates{{QStringLiteral("DateFrom"), from}, {QStringLiteral("DateTo"), to}};
    if (item == QString::fromUtf8(kStockLine)) {
        TFrmShowMess wait;
        wait.ShowNow();
        return RunOpener(forms::TFrmStockTotal, dates);
    }
    if (item == QString::fromUtf8(kFixLine)) return RunOpener(forms::TFrmFixMat, dates);
    if (item == QString::fromUtf8(kBalanceLine)) {
        ui::ShowInfo(QStringLiteral("请选择明细帐户"), this);
        return nullptr;
    }
    // The ledgers behind the lines belong to the analysis the user may
    // browse: no right of their own windows is asked.
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    // Both lines open the same class, TFrmPartnerSummary, under different form identifiers, so the
    // identifier decides which side is shown. ShowFor then fills it for the picked dates.
    for (const auto& [caption, cls] :
         {std::pair{kGetLine, forms::TFrmGet}, std::pair{kPayLine, forms::TFrmPay}}) {
        if (item != QString::fromUtf8(caption)) continue;
        TFrmShowMess wait;
        wait.ShowNow();
        auto* summary =
            qobject_cast<TFrmPartnerSummary*>(main->ShowMDIChild(QString::fromLatin1(cls)));
        if (summary) summary->ShowFor(from, to);
        return summary;
    }
    // An account's line: its journal for the same dates.
    auto* journal = qobject_cast<TFrmBankDlt*>(main->ShowMDIChild(forms::TFrmBankDlt));
    if (journal) journal->ShowAccount(item, from, to);
    return journal;
}

// ---------------------------------------------------------------- registration

void RegisterFinStatForms() {
    // The condition dialogs and drill targets are named in this file by these identifiers, so they
    // have to be registered before a window asks for one. The factories create the objects without
    // a parent and leave their ownership to whoever calls them.
    RegisterForm(forms::TFrmFareCondDlt, [] { return new TFrmFareCondDlt; });
    RegisterForm(forms::TFrmInComeCondDlt, [] { return new TFrmInComeCondDlt; });
    RegisterForm(forms::TFrmFareDlt, [] { return new TFrmFareDlt; });
    RegisterForm(forms::TFrmInComeDlt, [] { return new TFrmInComeDlt; });
    RegisterForm(forms::TFrmOutComeDlt, [] { return new TFrmOutComeDlt; });
    RegisterForm(forms::TFrmFareZong, [] { return new TFrmFareZong; });
    RegisterForm(forms::TFrmFareDept, [] { return new TFrmFareDept; });
    RegisterForm(forms::TFrmFareDw, [] { return new TFrmFareDw; });
    RegisterForm(forms::TFrmFareOpr, [] { return new TFrmFareOpr; });
    RegisterForm(forms::TFrmMonStat, [] { return new TFrmMonStat; });
    RegisterForm(forms::TFrmMonGainStat, [] { return new TFrmMonGainStat; });
    RegisterForm(forms::TFrmMonAcctStat, [] { return new TFrmMonAcctStat; });
    RegisterForm(forms::TFrmDayStat, [] { return new TFrmDayStat; });
    RegisterForm(forms::TFrmMonSaleStat, [] { return new TFrmMonSaleStat; });
    RegisterForm(forms::TFrmMonGainStat1, [] { return new TFrmMonGainStat1; });
    RegisterForm(forms::TFrmMonGainDlt, [] { return new TFrmMonGainDlt; });
    RegisterForm(forms::TFrmMonAcctStat1, [] { return new TFrmMonAcctStat1; });
    RegisterForm(forms::TFrmBaseChart, [] { return new TFrmBaseChart; });
    RegisterForm(forms::TFrmGoodsStatChart, [] { return new TFrmGoodsStatChart; });
    // The rankings of the sales queries draw their result through this chart:
    // "Rows" the result (a db::DataSet*), the four column names.
    RegisterOpener(forms::TFrmGoodsStatChart, [](const QVariantMap& a) -> TFrmBaseD* {
        // The pointer travels as an integer inside the variant, so its type cannot be checked
        // here. The caller must pass a db::DataSet* converted to quintptr and keep the dataset
        // alive during the call; a missing "Rows" entry converts to 0 and ends the opener.
        auto* rows =
            reinterpret_cast<db::DataSet*>(a.value(QStringLiteral("Rows")).value<quintptr>());
        if (!rows) return nullptr;
        // "Owner" may be absent or no widget; the cast then gives null and the chart is shown
        // without an owner window.
        ShowGoodsStatChart(
            qobject_cast<QWidget*>(a.value(QStringLiteral("Owner")).value<QObject*>()), *rows,
            a.value(QStringLiteral("LabelField")).toString(),
            a.value(QStringLiteral("QtyField")).toString(),
            a.value(QStringLiteral("SumField")).toString(),
            a.value(QStringLiteral("GainField")).toString());
        // Null is returned after the chart was shown as well, because the chart is not handed back
        // as a window; callers cannot take null as a sign of failure.
        return nullptr;
    });
}

}  // namespace erp::finq
