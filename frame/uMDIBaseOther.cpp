/*
 * Runs vouchers whose lines hold an item, a sum and a summary, from building the window to
 * browsing, entry and printing. buildOtherForm creates the queries, the grid and the sum list;
 * InitForm then gives the queries their connection and SQL, which has to happen before a voucher
 * is opened. LoadVoucher reads header and lines by number, and showCurrent adds the display, the
 * print SQL and the total. Keys, clicks and menu commands meet in the line methods, which work on
 * the lines held in ADOqBillDlt, and LineValues hands those lines out as plain rows. EditState and
 * setEditing govern when the panels and the grid take input.
 */
#include "frame/uMDIBaseOther.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/DrillDown.h"
#include "frame/FormHelpers.h"
#include "frame/FundWindowParts.h"
#include "frame/MainMenu.h"
#include "frame/core/BillBaseData.h"
#include "frame/core/BillRanges.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFindFundBill.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "frame/uSetInterface.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp {

using db::DataSet;
using db::SqlQuery;

namespace {

const QString kOtherNewBill = QStringLiteral("新单");

bool otherSame(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Runs a lookup dialog of the master-data part by class name with the text
// pre-filled; the chosen code (and name), or false when cancelled or absent.
bool otherLookup(const QString& lookupClass, const QString& text, QString* code, QString* name,
                 const std::function<void(TFrmBaseD*)>& prepare = {}) {
    std::unique_ptr<TFrmBaseD> form(CreateForm(lookupClass));
    // The cast gives null both when no form was created and when the form is of another kind, and
    // either is reported like a cancelled lookup. The dialog is destroyed on return, so code and
    // name are copied out before that.
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    if (!lookup) return false;
    // The caller's settings are made before the dialog is run, so they are in place when it opens.
    if (prepare) prepare(lookup);
    lookup->SelectedId = text;
    ui::ExecModal(lookup);
    // SelectedId carries the typed text in and the choice out. The dialog has to empty it on
    // cancel, or the typed text would be taken as chosen. code and name are written only when true
    // is returned.
    if (lookup->SelectedId.trimmed().isEmpty()) return false;
    *code = lookup->SelectedId.trimmed();
    if (name) *name = lookup->SelectedName;
    return true;
}

}  // namespace

TFrmBaseOther::TFrmBaseOther(QWidget* parent) : TMDIBaseVoucher(parent) {
    buildOtherForm();
}

TFrmBaseOther::~TFrmBaseOther() {
    // The grid is detached and the sum list, which was built on ADOqBillDlt, is destroyed before
    // the queries close, so neither is still attached to a set that is going away.
    if (LineGrid) LineGrid->SetDataSource(nullptr);
    DBSumList1.reset();
    for (auto* q : {ADOqBillDlt.get(), AdoqBillMast.get(), ADOqPrint.get(), ADOqPrintDlt.get()})
        if (q) q->close();
}

void TFrmBaseOther::buildOtherForm() {
    AddNumberRow(Label5, EditNo, Panel2);
    Panel2->setStyleSheet(QStringLiteral("QFrame#Panel2 { background-color: white; }"));

    footerLayout()->addStretch();
    AddTotal(Label8, Edit1, "Label8", "Edit1", QStringLiteral("数量合计:"), 140);
    AddTotal(Label9, Edit2, "Label9", "Edit2", QStringLiteral("金额合计:"), 140);
    // Only ItemSum is added up below, so the quantity total stays out of sight.
    Label8->hide();
    Edit1->hide();
    BtCopy->hide();  // designed hidden on every item voucher

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("新增明细(F4)"))->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(QStringLiteral("删除明细(F3)"))->setObjectName(QStringLiteral("N2"));

    AdoqBillMast = std::make_unique<SqlQuery>();
    AdoqBillMast->name = QStringLiteral("AdoqBillMast");
    ADOqBillDlt = std::make_unique<SqlQuery>();
    ADOqBillDlt->name = QStringLiteral("ADOqBillDlt");
    ADOqPrint = std::make_unique<SqlQuery>();
    ADOqPrintDlt = std::make_unique<SqlQuery>();
    DSBillMast = std::make_unique<db::DataSource>(AdoqBillMast.get());
    DSBillDlt = std::make_unique<db::DataSource>(ADOqBillDlt.get());
    ADOqBillDlt->AfterOpen = [this](DataSet& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).setDisplayFormat(QString());
        // This follows the loop that clears the formats, as the other order would wipe the ItemSum
        // format again. The block runs on each opening, and the FareId handler is bound anew with
        // it.
        if (db::Field* f = ds.findField(QStringLiteral("ItemSum")))
            f->setDisplayFormat(ZeroFormatStr(Rt().SumDeci));
        if (db::Field* f = ds.findField(QStringLiteral("FareId")))
            f->OnSetText = [this](db::Field& fl, const QString& t) {
                runAction([&] { AdoqBillDltFareIdChange(fl, t); });
            };
    };

    DBSumList1 = std::make_unique<TDBSumList>(ADOqBillDlt.get());
    DBSumList1->Add(QStringLiteral("ItemSum"));
    // The sum is rounded and written with the same number of decimals: with SumDeci at 2, a sum of
    // 12.5 becomes "12.50".
    DBSumList1->OnSumListChanged = [this](TDBSumList& list) {
        ShowTotalText(
            Edit2, QString::number(RoundDigits(Rt().SumDeci, list.SumOf(QStringLiteral("ItemSum"))),
                                   'f', Rt().SumDeci));
    };

    LineGrid = new TDBGrid;
    SetLineGrid(LineGrid);
    LineGrid->SetDataSource(DSBillDlt.get());
    LineGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
        runAction([&] { DBGrid1KeyDown(key, shift); });
    };
    LineGrid->OnDblClick = [this](QObject*) { runAction([this] { DBGrid1DblClick(); }); };
    LineGrid->OnEditButtonClick = [this](QObject*) { runAction([this] { DBGrid1DblClick(); }); };
    LineGrid->OnExit = [this](QObject*) { runAction([this] { DBGrid1Exit(); }); };
    LineGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectAction(this, LineGrid, &QWidget::customContextMenuRequested,
                  [this](const QPoint& p) { PopupMenu1->popup(LineGrid->mapToGlobal(p)); });
    if (QAction* n1 = PopupMenu1->findChild<QAction*>(QStringLiteral("N1")))
        ConnectAction(this, n1, &QAction::triggered, [this] { N1Click(); });
    if (QAction* n2 = PopupMenu1->findChild<QAction*>(QStringLiteral("N2")))
        ConnectAction(this, n2, &QAction::triggered, [this] { N2Click(); });
}

void TFrmBaseOther::InitForm() {
    TMDIBase::InitForm();
    OpenVoucherTables();
    db::Connection& conn = DMData().ADOConnection1();
    const db::Dialect& d = conn.dialect();
    // The queries were created in buildOtherForm without a connection and get it here, ahead of
    // their SQL and any opening.
    for (SqlQuery* q : {AdoqBillMast.get(), ADOqBillDlt.get(), ADOqPrint.get(), ADOqPrintDlt.get()})
        q->setConnection(&conn);
    AdoqBillMast->setSql(BillRowSql(d, MasterTable, KeyField, QStringLiteral("Number")));
    // The lines stay in the window until the save writes them.
    ADOqBillDlt->setSql(VoucherLinesSql(d, DetailTable, KeyField));
    browse_ = std::make_unique<BillBrowseOrder>(conn, KeyField, QStringLiteral("Operator"));
    // The browse range is limited by BrowseCondition and its parameters. Vouchers outside it can
    // still be loaded by number, because LoadVoucher does not use browse_.
    browse_->setRange(FundBrowseRange(conn, MasterTable, KeyField, BrowseCondition), BrowseParams);
    buildColumns();
    setEditing(false);
    BtPrint->setEnabled(false);
    RefreshTotals();
    // No lines are open at this point, so the zero total is written directly instead of waiting
    // for the sum list.
    Edit2->setText(QString::number(0.0, 'f', Rt().SumDeci));
}

void TFrmBaseOther::buildColumns(bool withButtons) {
    ApplyColumnLayout(
        LineGrid, DMData().ADOConnection1(), DetailTable, Rt().UseCode,
        [withButtons](TZdColumn* c, const LayoutColumn& row) {
            // These are the two columns for which DBGrid1DblClick has a lookup. A column given a
            // button here without a branch there would do nothing when clicked.
            if (withButtons && (otherSame(row.code, "FareId") || otherSame(row.code, "Brief")))
                c->SetButtonStyle(cbsEllipsis);
        });
}

// Both panels and the grid are switched together, so header and lines are open for input at the
// same time.
void TFrmBaseOther::setEditing(bool editing) {
    Panel2->setEnabled(editing);
    Panel4->setEnabled(editing);
    LineGrid->SetReadOnly(!editing);
}

void TFrmBaseOther::RefreshTotals() {
    // Switching the sum list off and on makes it add up the lines afresh. Edit2 is then updated
    // through OnSumListChanged.
    DBSumList1->SetActive(false);
    DBSumList1->SetActive(true);
}

// The parameter is set as FundBillNo whatever KeyField is, so the SQL of the lines must use that
// name. The set is closed first, and reopening it runs AfterOpen, which binds the FareId handler
// again.
void TFrmBaseOther::openLines(const QString& number) {
    ADOqBillDlt->close();
    ADOqBillDlt->setParam(QStringLiteral("FundBillNo"), number);
    ADOqBillDlt->open();
    ADOqBillDlt->first();
}

// Only the two data sets are changed. The total, the number box and the print SQL still belong to
// the earlier voucher until the caller refreshes them.
void TFrmBaseOther::LoadVoucher(const QString& number) {
    AdoqBillMast->close();
    AdoqBillMast->setParam(QStringLiteral("Number"), number);
    AdoqBillMast->open();
    openLines(number);
}

int TFrmBaseOther::LineCount() const {
    return LineCountOf(*ADOqBillDlt);
}

// Gives the lines in their order in the set, or an empty list when the set is closed, and leaves
// the cursor on the first line. Item codes are trimmed and summaries are passed as they are.
// BeforeSave has already settled a half-entered line when a save gets this far.
QList<FundRow> TFrmBaseOther::LineValues() {
    QList<FundRow> lines;
    if (!ADOqBillDlt->active()) return lines;
    DataSet& ds = *ADOqBillDlt;
    ds.disableControls();
    for (ds.first(); !ds.eof(); ds.next()) {
        FundRow l;
        l.set(QStringLiteral("FareId"),
              ds.fieldByName(QStringLiteral("FareId")).asString().trimmed());
        // Sums are rounded to four decimals here, independently of SumDeci: 1.23456 is passed on
        // as 1.2346.
        l.set(QStringLiteral("ItemSum"),
              RoundDigits(4, ds.fieldByName(QStringLiteral("ItemSum")).asFloat()));
        l.set(QStringLiteral("Brief"), ds.fieldByName(QStringLiteral("Brief")).asString());
        lines << l;
    }
    ds.first();
    ds.enableControls();
    return lines;
}

bool TFrmBaseOther::RunItemLookup(const QString& text, QString* code) {
    // GoodsFare vouchers pick from the fares, all others from the types of their own kind.
    // AdoqBillDltFareIdChange makes the same distinction when it checks a typed code, so the two
    // must stay in step.
    const bool fare = otherSame(MasterTable, "GoodsFare");
    if (fare) return otherLookup(forms::TFrmFindFare, text, code, nullptr);
    // The income or expense types of this voucher's kind only.
    return otherLookup(forms::TFrmFindOtherType, text, code, nullptr, [this](TFrmBaseD* lookup) {
        lookup->setProperty("OtherTypeKind", ItemKind);
    });
}

bool TFrmBaseOther::RunBriefLookup(const QString& text, QString* brief) {
    QString code, name;
    if (!otherLookup(forms::TFrmFindBrief, text, &code, &name)) return false;
    *brief = code;  // the summary's text is its code
    return true;
}

// ---------------------------------------------------------------- states

void TFrmBaseOther::EnterBrowseState() {
    TMDIBase::EnterBrowseState();
    setEditing(false);
    // Printing stays off until a voucher is on show; BtFindClick, EnterSavedState and ShowOneBill
    // turn it on.
    BtPrint->setEnabled(false);
}

void TFrmBaseOther::EnterAddState() {
    TMDIBase::EnterAddState();
    setEditing(true);
}

void TFrmBaseOther::EnterEditState() {
    TMDIBase::EnterEditState();  // runs CheckCanModify first
    setEditing(true);
}

void TFrmBaseOther::BeforeSave() {
    TMDIBase::BeforeSave();
    DBGrid1Exit();  // a pending line posted, a line without item gone
    Panel1->setFocus();
}

// The unsaved lines go when the sets are closed. The window is left empty and does not return to
// the voucher shown before.
void TFrmBaseOther::CancelEdit() {
    TMDIBase::CancelEdit();
    AdoqBillMast->close();
    ADOqBillDlt->close();
    EditNo->clear();
    RefreshTotals();
}

// ---------------------------------------------------------------- save, delete, copy

void TFrmBaseOther::BtAddClick() {
    // An entry with lines is saved before a new one starts. If the state is not Browse afterwards,
    // the save did not go through and the entry stays open. An entry without lines is given up
    // without a question.
    if ((EditState == Add || EditState == Modify) && LineCount() > 0) {
        BtSaveClick();
        if (EditState != Browse) return;
    }
    TMDIBase::BtAddClick();  // RAdd, add state
    AdoqBillMast->close();
    // The lines are opened empty rather than left closed, because the line methods return at once
    // when the set is not active.
    openLines(QString());  // no stored line has an empty number
    CurrentBillNo.clear();
    RefreshTotals();
    EditNo->setText(kOtherNewBill);
}

void TFrmBaseOther::BtCopyClick() {
    if (EditState != Browse) return;
    if (EditNo->text().isEmpty()) {
        ShowInfo(QStringLiteral("单号为空,无法复制!"), this);
        return;
    }
    if (AdoqBillMast->active() && !AdoqBillMast->isEmpty()) {
        // Either mark is enough to refuse the copy: isRed other than 0 or a ChongNo that is not
        // blank. A column missing from the header table counts as not marked.
        db::Field* red = AdoqBillMast->findField(QStringLiteral("isRed"));
        db::Field* chong = AdoqBillMast->findField(QStringLiteral("ChongNo"));
        if ((red && red->asInteger() != 0) || (chong && !chong->asString().trimmed().isEmpty())) {
            ui::ShowMessage(QString(), QStringLiteral("此单是红冲单,无法复制!"), this);
            return;
        }
    }
    TMDIBase::BtCopyClick();  // RAdd, add state; the header and the lines stay
    // The header and lines still come from the source voucher, so its number is removed from both
    // places where the window keeps it.
    CurrentBillNo.clear();
    EditNo->setText(kOtherNewBill);
}

// Makes the number current, enables the buttons for a stored voucher and closes the input.
// BtAddClick tests for Browse after saving, so without the state set at the end a following new
// voucher would not start.
void TFrmBaseOther::EnterSavedState(const QString& number) {
    CurrentBillNo = number;
    EditNo->setText(number);
    BtSave->setEnabled(false);
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(BtPrint), static_cast<QAbstractButton*>(BtFind),
          static_cast<QAbstractButton*>(BtEdit), static_cast<QAbstractButton*>(BtDelete),
          static_cast<QAbstractButton*>(BtCheck), static_cast<QAbstractButton*>(BtReCheck),
          static_cast<QAbstractButton*>(BtCopy)})
        b->setEnabled(true);
    setEditing(false);
    SetState(Browse);
}

// Reads the voucher just written back from the database, so the lines and the stamp come from the
// stored rows. With asStored false ShowBill is not run from here.
void TFrmBaseOther::ReadSavedBack(const QString& number, bool asStored) {
    LoadVoucher(number);
    // The browse order goes onto the saved voucher when the window's range
    // holds it, else onto the range's first voucher.
    if (!browse_->locate(number)) browse_->first();
    RefreshTotals();
    BuildPrintSql();
    // Shown as it is stored, not as the window last held it.
    if (asStored) ShowBrowsed(number);
}

db::RowStamp TFrmBaseOther::ShownStamp() const {
    // The stamp describes the header row as it was last loaded. Until LoadVoucher runs again it
    // does not follow later changes in the database.
    return db::RowStampOf(*AdoqBillMast);
}

bool TFrmBaseOther::HoldsShownRow() const {
    return AdoqBillMast->active() && !AdoqBillMast->isEmpty();
}

// ---------------------------------------------------------------- browsing

void TFrmBaseOther::showCurrent(const QString& number) {
    // Loading comes first; the display, the print SQL and the total that follow are then made for
    // the new voucher and not for the one before.
    LoadVoucher(number);
    ShowBill();
    BuildPrintSql();
    RefreshTotals();
}

void TFrmBaseOther::ShowBrowsed(const QString& number) {
    showCurrent(number);
}

void TFrmBaseOther::BtFindClick() {
    TMDIBase::BtFindClick();  // RBrow
    TFrmFindFundBill dialog(this);
    dialog.BillClass = MasterTable;
    ui::ExecModal(&dialog);
    BtPrint->setEnabled(true);
    if (dialog.FoundBillNo.isEmpty()) return;
    FoundBillNo = dialog.FoundBillNo;
    // The result of locate is not needed: a voucher outside the browse range is still shown, since
    // showCurrent loads it by number.
    browse_->locate(FoundBillNo);
    showCurrent(FoundBillNo);
}

bool TFrmBaseOther::ShowOneBill(const QString& number, bool locate) {
    // Any current work is closed before the one voucher is shown, and the buttons for add, edit,
    // delete and close are then disabled. False means that no header row has this number.
    BtCloseClick();
    QString shown = number;
    if (locate && browse_->locateAmongOwn(number))
        shown = browse_->current();  // the number as stored
    showCurrent(shown);
    for (QPushButton* b : {BtAdd, BtEdit, BtDelete, BtClose}) b->setEnabled(false);
    BtPrint->setEnabled(true);
    return !AdoqBillMast->isEmpty();
}

// ---------------------------------------------------------------- review, print

void TFrmBaseOther::AfterReviewMarked() {
    // The header is read again so that it, and the stamp taken from it, include what the marking
    // changed.
    LoadVoucher(CurrentBillNo);
    RefreshTotals();
}

void TFrmBaseOther::BtPrintClick() {
    TMDIBase::BtPrintClick();  // RPrint
    // Both print queries get their SQL from BuildPrintSql, which runs when a voucher is shown or
    // read back after saving.
    OpenFundPrint(this, ReportClass, *ADOqPrint, *ADOqPrintDlt, nullptr);
}

void TFrmBaseOther::BtInterfaceClick() {
    // The layout dialog alone: these vouchers ask no right for it.
    if (!EditModuleColumnLayout(ModuleCode, Rt().UseCode, this)) return;
    buildColumns(/*withButtons=*/false);  // the lookup buttons are not restored
}

// ---------------------------------------------------------------- line entry

QString TFrmBaseOther::currentColumn() const {
    const int col = LineGrid->GetSelectedIndex();
    return col >= 0 && col < LineGrid->Columns()->Count()
               ? LineGrid->Columns()->GetColumn(col)->FieldName()
               : QString();
}

// The column asked for comes from LineKeyField, so that method decides when a line counts as
// filled, and with it which lines DBGrid1Exit removes. Closed lines or a missing column give
// false.
bool TFrmBaseOther::lineHasItem() const {
    db::Field* f = ADOqBillDlt->active()
                       ? ADOqBillDlt->findField(QString::fromLatin1(LineKeyField()))
                       : nullptr;
    return f && !f->asString().trimmed().isEmpty();
}

void TFrmBaseOther::goToColumn(const char* field) {
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i)
        if (otherSame(LineGrid->Columns()->GetColumn(i)->FieldName(), field)) {
            LineGrid->SetSelectedIndex(i);
            return;
        }
}

bool TFrmBaseOther::appendLine() {
    if (LineCount() >= Rt().BillLen) return false;  // the line limit stops appending silently
    ADOqBillDlt->append();
    return true;
}

void TFrmBaseOther::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) {
    const QString field = currentColumn();
    LineGridKeys keys;
    keys.mods = shift;
    keys.lines = ADOqBillDlt.get();
    // The summary counts as an item column too, as it has a lookup of its own. The two flags below
    // go with N1Click and N2Click, which do not test EditState.
    keys.itemColumn = otherSame(field, "FareId") || otherSame(field, "Brief");
    keys.insertAddsLine = true;
    keys.deleteInAnyState = true;
    keys.lineHasItem = [this] { return lineHasItem(); };
    keys.moveOn = [this] { DBGrid1KeyPress(); };
    keys.lookUp = [this] { DBGrid1DblClick(); };
    keys.addLine = [this] { N1Click(); };
    keys.deleteLine = [this] { N2Click(); };
    LineGridKeyDown(key, keys);
}

void TFrmBaseOther::DBGrid1KeyPress() {
    DataSet& ds = *ADOqBillDlt;
    if (!ds.active()) return;
    // The cell's text into its field; its own lookup just cancelled, no second one.
    if (!TakeCellText(ds)) return;
    const int col = LineGrid->GetSelectedIndex();
    const int count = LineGrid->Columns()->Count();
    if (col < 0 || col >= count) return;
    const QString field = currentColumn();
    const bool editing = EditState == Add || EditState == Modify;
    // From a filled FareId the cursor jumps to Brief, whatever columns the layout puts between
    // them. The other columns step one to the right.
    if (otherSame(field, "FareId")) {
        if (lineHasItem())
            goToColumn("Brief");
        else if (editing)
            DBGrid1DblClick();
        return;
    }
    if (col < count - 1) {
        LineGrid->SetSelectedIndex(col + 1);
        return;
    }
    if (!lineHasItem()) {
        goToColumn("FareId");
        return;
    }
    if (ds.state() != db::DataSetState::Browse) ds.post();
    if (ds.recNo() < LineCount())
        ds.next();
    else if (editing)
        appendLine();
    goToColumn(LineKeyField());
}

void TFrmBaseOther::DBGrid1DblClick() {
    if (!ADOqBillDlt->active() || (EditState != Add && EditState != Modify)) return;
    const QString field = currentColumn();
    DataSet& ds = *ADOqBillDlt;
    const QString typed = LineGrid->SelectedCellText();
    if (otherSame(field, "FareId")) {
        QString code;
        const bool chosen = RunItemLookup(typed.trimmed(), &code);
        LineGrid->setFocus();  // the keys go to the lines again
        if (!chosen) return;   // the cell stays
        // A chosen item starts the first line when there is none, and otherwise changes the
        // current one. The line stays unposted, and its sum and summary are kept.
        if (ds.state() == db::DataSetState::Browse) {
            if (ds.isEmpty())
                appendLine();
            else
                ds.edit();
        }
        // While the flag is set, AdoqBillDltFareIdChange stops after storing the text, so a code
        // just chosen in the lookup cannot open a second one.
        checkingItem_ = true;
        ds.fieldByName(QStringLiteral("FareId")).setValue(code);
        checkingItem_ = false;
        goToColumn("Brief");
    } else if (otherSame(field, "Brief")) {
        QString brief;
        const bool chosen = RunBriefLookup(typed.trimmed(), &brief);
        LineGrid->setFocus();
        if (!chosen) return;
        if (ds.state() == db::DataSetState::Browse) {
            // A summary does not start a line by itself; only an item does.
            if (ds.isEmpty()) return;
            ds.edit();
        }
        ds.fieldByName(QStringLiteral("Brief")).setValue(brief);
        goToColumn("ItemSum");
    }
}

// Stores the typed text and then checks it. A known code stays as typed and the line remains in
// edit; an unknown one opens the lookup with that text.
void TFrmBaseOther::AdoqBillDltFareIdChange(db::Field& field, const QString& text) {
    DataSet& ds = *field.dataSet();
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    field.setAsString(text);
    const QString typed = text.trimmed();
    if (typed.isEmpty() || checkingItem_) return;
    const bool fare = otherSame(MasterTable, "GoodsFare");
    if (VoucherItemKnown(DMData().ADOConnection1(), fare, typed)) return;
    QString code;
    const bool chosen = RunItemLookup(typed, &code);
    LineGrid->setFocus();  // the keys go to the lines again, in this window
    if (!chosen) {
        // Cancelled: the line holds no item; the emptied cell keeps the cursor.
        field.setAsString(QString());
        KeepCancelledCodeCell(LineGrid, field.fieldName());
        return;
    }
    field.setAsString(code);
    // An item chosen after an unknown code starts the line afresh, with sum 0 and an empty
    // summary, and the line is posted at once.
    if (db::Field* sum = ds.findField(QStringLiteral("ItemSum"))) sum->setValue(0);
    if (db::Field* brief = ds.findField(QStringLiteral("Brief"))) brief->setValue(QString());
    ds.post();
}

// Posts a line with an item and removes one without. Both ways refresh the total, since either can
// change the sum. BeforeSave calls this directly, so the lines are settled even if the grid never
// lost the focus.
void TFrmBaseOther::DBGrid1Exit() {
    DataSet& ds = *ADOqBillDlt;
    if (!ds.active()) return;
    if (!lineHasItem()) {
        if (ds.state() == db::DataSetState::Insert)
            ds.cancel();
        else if (!ds.isEmpty() && (EditState == Add || EditState == Modify))
            ds.deleteRecord();
        RefreshTotals();
        return;
    }
    if (ds.state() != db::DataSetState::Browse) ds.post();
    RefreshTotals();
}

void TFrmBaseOther::N1Click() {
    // After a line with an item, in whatever state the voucher is.
    if (!ADOqBillDlt->active() || !lineHasItem()) return;
    if (ADOqBillDlt->state() != db::DataSetState::Browse) ADOqBillDlt->post();
    appendLine();
    goToColumn("FareId");
}

// Works in any voucher state, because only the lines held in the window change until a save. A
// line still being inserted is cancelled, a posted one is deleted.
void TFrmBaseOther::N2Click() {
    DataSet& ds = *ADOqBillDlt;
    if (!ds.active() || ds.isEmpty()) return;
    if (ds.state() == db::DataSetState::Insert)
        ds.cancel();
    else
        ds.deleteRecord();
    RefreshTotals();
}

bool TFrmBaseOther::FormClose() {
    // The base form can refuse to close, and then the grid and the data sets stay as they are.
    if (!TMDIBase::FormClose()) return false;
    if (LineGrid) LineGrid->SetDataSource(nullptr);
    ADOqBillDlt->close();
    AdoqBillMast->close();
    return true;
}

TFrmBaseOther* ShowOtherDrillDown(const QString& formClass, const QString& moduleCode,
                                  const QString& number) {
    const DrillResult r = OpenReadOnly(formClass, moduleCode, number);
    // NotFound still gives back the window, which is open although the voucher is not there. Any
    // other failure, or a window of a different class, gives null, so the caller must test the
    // pointer.
    if (r != DrillResult::Opened && r != DrillResult::NotFound) return nullptr;
    return dynamic_cast<TFrmBaseOther*>(FrmMain()->FindMDIChild(formClass));
}

}  // namespace erp
