/*
 * Runs a settlement voucher window over two databases: the master row is read over the shared
 * connection through AdoqBillMast, while the lines live in TmpFund on an in-memory connection that
 * the window owns. The constructor builds the work table, the controls and the datasets; InitForm
 * then attaches the shared connection, the browse order and the columns, and has to run before a
 * voucher can be loaded. To show a voucher, a caller puts its number in LoadBillNo and calls
 * showCurrent, which lets ShowBill fill the window and BuildPrintSql prepare the printout. Code
 * that changes lines calls RefreshTotals to bring the footer up to date, and setEditing opens or
 * locks the header and the grid together.
 */
#include "frame/uBaseFund.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/DrillDown.h"
#include "frame/FormHelpers.h"
#include "frame/FundWindowParts.h"
#include "frame/MainMenu.h"
#include "frame/core/BillBaseData.h"
#include "frame/core/BillRanges.h"
#include "frame/core/ExportStock.h"
#include "frame/uDMData.h"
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

// Stands in EditNo while the voucher has no number; EnterSavedState replaces it with the number
// saved.
const QString kFundNewBill = QStringLiteral("新单");

// Field names are compared without regard to letter case, so a column named "thispay" is still
// taken for ThisPay.
bool fundSame(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

}  // namespace

// work_ must be open and hold TmpFund before buildFundForm, which creates two queries on it. Each
// ":memory:" connection of SQLite has a database of its own that ends with the connection, so two
// windows never mix their lines.
TMDIBaseFund::TMDIBaseFund(QWidget* parent) : TMDIBaseVoucher(parent) {
    db::ConnectionSettings work;
    work.engine = db::Engine::SQLite;
    work.database = QStringLiteral(":memory:");
    work_ = db::Connection::open(work);
    CreateFundWorkTable(*work_);  // the work table, in its own in-memory database
    buildFundForm();
}

TMDIBaseFund::~TMDIBaseFund() {
    if (LineGrid) LineGrid->SetDataSource(nullptr);
    DBSumList1.reset();
    // work_ is declared after the queries and is therefore destroyed before them. They are closed
    // here, while their connection still exists; the grid and the sum list were detached first so
    // that neither follows a dataset being closed.
    for (auto* q : {AdoqTempDlt.get(), ADOqPrintDlt.get(), AdoqBillMast.get(), ADOqPrint.get()})
        if (q) q->close();
}

void TMDIBaseFund::buildFundForm() {
    AddNumberRow(Label5, EditNo, Panel2);
    Panel2->setStyleSheet(QStringLiteral("QFrame#Panel2 { background-color: white; }"));

    footerLayout()->addStretch();
    AddTotal(LbTotal, EditTotal, "LbTotal", "EditTotal", QStringLiteral("总金额:"), 110);
    AddTotal(LbBack, EditBack, "LbBack", "EditBack", QStringLiteral("退货金额:"), 110);
    AddTotal(LbBepay, EditBepay, "LbBepay", "EditBepay", QStringLiteral("已收金额:"), 110);
    AddTotal(LbNotPay, EditNotPay, "LbNotPay", "EditNotPay", QStringLiteral("未收金额:"), 110);
    AddTotal(LbThisPay, EditThisPay, "LbThisPay", "EditThisPay", QStringLiteral("本次收款:"), 110);

    // The cast is unchecked: Panel5 must carry a QHBoxLayout by the time this runs.
    auto* tools = static_cast<QHBoxLayout*>(Panel5->layout());
    BtSelectBill =
        NamedToolButton(Panel5, "BtSelectBill", QStringLiteral("调取单据(&S)"), QString());
    BtPay = NamedToolButton(Panel5, "BtPay", QStringLiteral("自动分配(&Z)"), QString());
    BtLook = NamedToolButton(Panel5, "BtLook", QStringLiteral("查看单据(&L)"), QString());
    // All three buttons go in at the same index, so each pushes the earlier ones to the right.
    // With 6 items the index is 5: BtLook lands there first, and the final order is BtSelectBill,
    // BtPay, BtLook, stretch.
    const int at = tools->count() - 1;  // before the closing stretch
    tools->insertWidget(at, BtLook);
    tools->insertWidget(at, BtPay);
    tools->insertWidget(at, BtSelectBill);
    // The voucher windows have no copy.
    BtCopy->hide();

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("删除明细(F3)"))->setObjectName(QStringLiteral("N2"));

    // AdoqBillMast and ADOqPrint get no connection yet; InitForm gives them the shared one. The
    // two queries of the lines belong to work_ from the start.
    AdoqBillMast = std::make_unique<SqlQuery>();
    AdoqBillMast->name = QStringLiteral("AdoqBillMast");
    ADOqPrint = std::make_unique<SqlQuery>();
    ADOqPrintDlt = std::make_unique<SqlQuery>(work_.get());
    AdoqTempDlt = std::make_unique<SqlQuery>(work_.get());
    AdoqTempDlt->name = QStringLiteral("AdoqTempDlt");
    AdoqTempDlt->setSql(SettlementLinesSql());
    AdoqTempDlt->setUpdateTable(QStringLiteral("TmpFund"), {QStringLiteral("Id")},
                                QStringLiteral("Id"));
    // SQLite ties a type to each value rather than strictly to the column, so the field types are
    // declared here. AfterOpen picks the fields to format by the type Float, which is how the
    // money columns get their decimals.
    for (const char* money :
         {"TotalSum", "BackSum", "BePay", "DecSum", "NotPay", "ThisPay", "ThisDecSum"})
        AdoqTempDlt->declareFieldType(QString::fromLatin1(money), db::FieldType::Float);
    AdoqTempDlt->declareFieldType(QStringLiteral("BillNo"), db::FieldType::String, 20);
    AdoqTempDlt->declareFieldType(QStringLiteral("Dates"), db::FieldType::String, 10);
    AdoqTempDlt->declareFieldType(QStringLiteral("Settle"), db::FieldType::Boolean);
    // Runs at each open, and the view is closed and reopened whenever the work table is cleared,
    // so the format follows the current SumDeci.
    AdoqTempDlt->AfterOpen = [](DataSet& ds) {
        const QString money = ZeroFormatStr(Rt().SumDeci);
        for (int i = 0; i < ds.fieldCount(); ++i)
            if (ds.field(i).dataType() == db::FieldType::Float) ds.field(i).setDisplayFormat(money);
        if (db::Field* id = ds.findField(QStringLiteral("Id"))) id->setVisible(false);
    };
    DSBillMast = std::make_unique<db::DataSource>(AdoqBillMast.get());
    DSBillDlt = std::make_unique<db::DataSource>(AdoqTempDlt.get());

    DBSumList1 = std::make_unique<TDBSumList>(AdoqTempDlt.get());
    for (const char* f : {"TotalSum", "BackSum", "BePay", "NotPay", "ThisPay"})
        DBSumList1->Add(QString::fromLatin1(f));
    // The sums are rounded to SumDeci places and shown with exactly as many: with SumDeci 2, a sum
    // of 1234.5 reads 1234.50. A field shown here must also be added to the list above.
    DBSumList1->OnSumListChanged = [this](TDBSumList& list) {
        const int d = Rt().SumDeci;
        auto show = [&](QLineEdit* e, const char* f) {
            ShowTotalText(
                e, QString::number(RoundDigits(d, list.SumOf(QString::fromLatin1(f))), 'f', d));
        };
        show(EditTotal, "TotalSum");
        show(EditBack, "BackSum");
        show(EditBepay, "BePay");
        show(EditNotPay, "NotPay");
        show(EditThisPay, "ThisPay");
    };

    LineGrid = new TDBGrid;
    SetLineGrid(LineGrid);
    LineGrid->SetOptions(LineGrid->Options() | dgAlwaysShowEditor);  // the cell editor stays open
    LineGrid->SetDataSource(DSBillDlt.get());
    // The grid reports its events through plain callbacks, not Qt signals, so they are wrapped in
    // runAction here instead of being connected with ConnectAction. The key is passed by
    // reference, which lets the handler change it for the grid.
    LineGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
        runAction([&] { DBGrid1KeyDown(key, shift); });
    };
    LineGrid->OnDblClick = [this](QObject*) { runAction([this] { DBGrid1DblClick(); }); };
    LineGrid->OnExit = [this](QObject*) { runAction([this] { DBGrid1Exit(); }); };
    LineGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectAction(this, LineGrid, &QWidget::customContextMenuRequested,
                  [this](const QPoint& p) { PopupMenu1->popup(LineGrid->mapToGlobal(p)); });
    // The menu owns the action that addAction made, so it is found among the menu's children by
    // the object name given above.
    if (QAction* n2 = PopupMenu1->findChild<QAction*>(QStringLiteral("N2")))
        ConnectAction(this, n2, &QAction::triggered, [this] { N2Click(); });
}

void TMDIBaseFund::InitForm() {
    // The order matters: the table and key names are needed by the browse order, the master
    // statement and the columns, and browse_ must exist before setBrowseRange uses it. The window
    // ends up locked, with an empty work table and its footer computed.
    TMDIBase::InitForm();
    OpenVoucherTables();
    db::Connection& conn = DMData().ADOConnection1();
    AdoqBillMast->setConnection(&conn);
    ADOqPrint->setConnection(&conn);
    browse_ = std::make_unique<BillBrowseOrder>(conn, KeyField, QStringLiteral("Operator"));
    setBrowseRange(BrowseCondition, BrowseParams);
    buildColumns();
    ClearWorkTable();
    OpenWorkTable();
    setEditing(false);
    BtPrint->setEnabled(false);
    RefreshTotals();
}

void TMDIBaseFund::setBrowseRange(const QString& condition,
                                  const QList<std::pair<QString, QVariant>>& params) {
    db::Connection& conn = DMData().ADOConnection1();
    browse_->setRange(FundBrowseRange(conn, MasterTable, KeyField, condition), params);
    // Closed before its statement is replaced. HoldsShownRow is false from here until LoadMaster
    // opens the new statement with a number.
    AdoqBillMast->close();
    AdoqBillMast->setSql(
        BillRowSql(conn.dialect(), MasterTable, KeyField, QStringLiteral("Number")));
}

void TMDIBaseFund::buildColumns() {
    ApplyColumnLayout(LineGrid, DMData().ADOConnection1(), DetailTable, Rt().UseCode,
                      [](TZdColumn* c, const LayoutColumn& row) {
                          // These three columns are the ones the user fills in: they are white and
                          // writable, the others tinted and read-only.
                          const bool editable = row.code == QLatin1String("ThisPay") ||
                                                row.code == QLatin1String("ThisDecSum") ||
                                                row.code == QLatin1String("Settle");
                          c->SetColor(editable ? QColor(Qt::white) : QColor(255, 255, 225));
                          c->SetReadOnly(!editable);
                      });
}

// This lock lies over the read-only flags of the columns, and a cell takes input only when both
// allow it. ThisPay is a writable column, yet it stays locked while browsing.
void TMDIBaseFund::setEditing(bool editing) {
    Panel2->setEnabled(editing);
    Panel4->setEnabled(editing);
    LineGrid->SetReadOnly(!editing);
}

void TMDIBaseFund::LoadMaster(const QString& number) {
    // Closing first makes open run the statement again with the new number. An unknown number
    // leaves the dataset open but empty, which HoldsShownRow reports as false.
    AdoqBillMast->close();
    AdoqBillMast->setParam(QStringLiteral("Number"), number);
    AdoqBillMast->open();
}

// ---------------------------------------------------------------- work table

void TMDIBaseFund::ClearWorkTable() {
    // The view is closed before its rows are removed underneath it, and it stays closed: a caller
    // that needs rows calls OpenWorkTable next.
    AdoqTempDlt->close();
    ClearFundWorkTable(*work_);
}

// Moves to the first row even when the view was already open, so a caller cannot count on keeping
// its position.
void TMDIBaseFund::OpenWorkTable() {
    if (!AdoqTempDlt->active()) AdoqTempDlt->open();
    AdoqTempDlt->first();
}

void TMDIBaseFund::AppendWorkRow(const QVariantMap& values) {
    OpenWorkTable();
    DataSet& ds = *AdoqTempDlt;
    ds.append();
    // A key without a field of that name in the view is skipped without an error, so the map may
    // hold more columns than TmpFund has.
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        if (db::Field* f = ds.findField(it.key())) f->setValue(it.value());
    ds.post();
}

void TMDIBaseFund::RefreshTotals() {
    // Switching the sum list off and on makes it sum afresh; OnSumListChanged then fills the
    // footer edits.
    DBSumList1->SetActive(false);
    DBSumList1->SetActive(true);
}

// Sets the flag and never clears it, so ThisPay, ThisDecSum and Settle keep what buildColumns gave
// them.
void TMDIBaseFund::SetColumnsReadOnly() {
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i) {
        TZdColumn* c = LineGrid->Columns()->GetColumn(i);
        for (const char* f : {"BillNo", "Dates", "TotalSum", "BackSum", "BePay", "NotPay"})
            if (fundSame(c->FieldName(), f)) c->SetReadOnly(true);
    }
}

// ---------------------------------------------------------------- states

void TMDIBaseFund::EnterBrowseState() {
    TMDIBase::EnterBrowseState();
    setEditing(false);
    BtPrint->setEnabled(false);
}

void TMDIBaseFund::EnterAddState() {
    TMDIBase::EnterAddState();
    setEditing(true);
    SetColumnsReadOnly();
    // Lines of the voucher shown before must not end up in the new one.
    ClearWorkTable();
    OpenWorkTable();
    EditNo->setText(kFundNewBill);
}

void TMDIBaseFund::EnterEditState() {
    TMDIBase::EnterEditState();  // runs CheckCanModify first
    // Unlike EnterAddState this keeps the work table, because its rows are the voucher being
    // modified.
    setEditing(true);
    SetColumnsReadOnly();
}

void TMDIBaseFund::BeforeSave() {
    TMDIBase::BeforeSave();
    // A row still being typed is only in the dataset's edit buffer. Posting puts it into TmpFund,
    // so the save does not miss the last line entered.
    if (AdoqTempDlt->active() && AdoqTempDlt->state() != db::DataSetState::Browse)
        AdoqTempDlt->post();
    // Taking the focus away lets the control typed in last finish, the grid through DBGrid1Exit,
    // before the values are read.
    Panel1->setFocus();
}

// Drops the lines without storing them. RefreshTotals comes last so that the footer is computed
// for the emptied table.
void TMDIBaseFund::CancelEdit() {
    TMDIBase::CancelEdit();
    ClearWorkTable();
    EditNo->clear();
    LoadBillNo.clear();
    RefreshTotals();
}

// ---------------------------------------------------------------- save, delete

void TMDIBaseFund::BtAddClick() {
    if (EditState == Add || EditState == Modify) {
        // The voucher being entered is saved first; a failed save ends the add.
        BtSaveClick();
        // EditState is the sign of success here: EnterSavedState ends in Browse, while a failed
        // save leaves the voucher in its add or modify state.
        if (EditState != Browse) return;
    }
    TMDIBase::BtAddClick();  // RAdd, EnterAddState
    // A save just made has put its number into both fields; without clearing them the new voucher
    // would carry the number of the previous one.
    LoadBillNo.clear();
    CurrentBillNo.clear();
    RefreshTotals();
    EditNo->setText(kFundNewBill);
}

void TMDIBaseFund::EnterSavedState(const QString& number) {
    CurrentBillNo = number;
    LoadBillNo = number;
    EditNo->setText(number);
    // "前单" and "后单" stay as adding or modifying left them.
    BtSave->setEnabled(false);
    // The buttons are switched on one by one because EnterBrowseState would turn BtPrint off. The
    // casts give the braced list a single element type.
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(BtPrint), static_cast<QAbstractButton*>(BtFind),
          static_cast<QAbstractButton*>(BtEdit), static_cast<QAbstractButton*>(BtDelete),
          static_cast<QAbstractButton*>(BtCheck), static_cast<QAbstractButton*>(BtReCheck)})
        b->setEnabled(true);
    setEditing(false);
    RefreshTotals();
    SetState(Browse);
}

void TMDIBaseFund::ReadSavedBack(const QString& number, bool asStored) {
    LoadMaster(number);
    // The saved voucher takes its place among the vouchers browsed; nothing
    // else is read.
    if (!AdoqBillMast->isEmpty()) {
        // The operator is taken from the stored row, as browse_ was created with that column. When
        // the number has no row, the browse order is left as it was.
        db::Field* op = AdoqBillMast->findField(QStringLiteral("Operator"));
        browse_->placeSaved(number, {number}, op ? op->asString() : QString());
    }
    BuildPrintSql();
    // Shown as it is stored, not as the window last held it.
    if (asStored) ShowBrowsed(number);
}

void TMDIBaseFund::AfterReviewMarked() {
    // ShownStamp reads the row held in AdoqBillMast, not the database, so without this reload it
    // would still return the stamp from before the mark.
    LoadMaster(CurrentBillNo);
}

db::RowStamp TMDIBaseFund::ShownStamp() const {
    return db::RowStampOf(*AdoqBillMast);
}

bool TMDIBaseFund::HoldsShownRow() const {
    return AdoqBillMast->active() && !AdoqBillMast->isEmpty();
}

// ---------------------------------------------------------------- browsing

void TMDIBaseFund::showCurrent() {
    ShowBill();
    BuildPrintSql();
    // Taken over only after ShowBill and BuildPrintSql returned: when one of them throws,
    // CurrentBillNo still names the previous voucher.
    CurrentBillNo = LoadBillNo;
    RefreshTotals();
}

void TMDIBaseFund::ShowBrowsed(const QString& number) {
    LoadBillNo = number;
    showCurrent();
}

void TMDIBaseFund::BtFindClick() {
    TMDIBase::BtFindClick();  // RBrow
    TFrmFindFundBill dialog(this);
    dialog.BillClass = MasterTable;
    ui::ExecModal(&dialog);
    BtPrint->setEnabled(true);
    // Nothing was chosen, so the voucher on screen and the browse position stay. Otherwise browse_
    // is moved to the number found, and the neighbours are counted from there.
    if (dialog.FoundBillNo.isEmpty()) return;
    LoadBillNo = dialog.FoundBillNo;
    browse_->locate(LoadBillNo);
    showCurrent();
}

bool TMDIBaseFund::ShowOneBill(const QString& number, bool locate) {
    BtCloseClick();  // any edit in progress ends without saving
    LoadBillNo = number;
    // The match ignores letter case, so a request for "fk001" may become the stored "FK001". When
    // it fails, the number is tried as given.
    if (locate && browse_->locateAmongOwn(number))
        LoadBillNo = browse_->current();  // the number as stored
    showCurrent();
    for (QPushButton* b : {BtAdd, BtEdit, BtDelete, BtClose}) b->setEnabled(false);
    BtPrint->setEnabled(true);
    // Relies on ShowBill having loaded the master row. On false the window has already left its
    // earlier voucher.
    return AdoqBillMast->active() && !AdoqBillMast->isEmpty();
}

// ---------------------------------------------------------------- review, print

void TMDIBaseFund::BtPrintClick() {
    TMDIBase::BtPrintClick();  // RPrint
    // Prints what BuildPrintSql last prepared in the two queries, so it must have run for the
    // voucher on screen.
    OpenFundPrint(this, ReportClass, *ADOqPrint, *ADOqPrintDlt, work_.get());
}

void TMDIBaseFund::BtInterfaceClick() {
    // The layout dialog alone: the settlement vouchers ask no right for it.
    if (!EditModuleColumnLayout(ModuleCode, Rt().UseCode, this)) return;
    buildColumns();
}

// ---------------------------------------------------------------- settlement grid

void TMDIBaseFund::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) {
    (void)shift;
    // A key set to 0 is used up, and the grid no longer acts on it; other keys pass through
    // unchanged.
    switch (key) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            key = 0;
            DBGrid1KeyPress();
            return;
        case Qt::Key_Down:
        case Qt::Key_Insert:
            // No rows are appended from the grid: Down is ignored (Enter moves
            // on to the next row), and so is Insert.
            key = 0;
            return;
        case Qt::Key_F3:
            // In any state: the row leaves the voucher on screen.
            key = 0;
            if (!AdoqTempDlt->active() || AdoqTempDlt->isEmpty()) return;
            // The question is asked here, not in N2Click, which deletes at once.
            if (AskDeleteLine(this)) N2Click();
            return;
        default:
            return;
    }
}

void TMDIBaseFund::DBGrid1KeyPress() {
    DataSet& ds = *AdoqTempDlt;
    if (!ds.active() || ds.isEmpty()) return;
    // Brings the text of the cell still being edited into the row, so that the values read below
    // are the ones on screen.
    if (ds.state() != db::DataSetState::Browse) ds.updateRecord();
    const int col = LineGrid->GetSelectedIndex();
    const int count = LineGrid->Columns()->Count();
    QString field =
        col >= 0 && col < count ? LineGrid->Columns()->GetColumn(col)->FieldName() : QString();
    // Enter in another column only jumps to ThisPay; the check and the step to the next row come
    // with the next Enter.
    if (!fundSame(field, "ThisPay")) {
        for (int i = 0; i < count; ++i)
            if (fundSame(LineGrid->Columns()->GetColumn(i)->FieldName(), "ThisPay"))
                LineGrid->SetSelectedIndex(i);
        return;
    }
    if (EditState == Add || EditState == Modify) {
        // At most what is open less this voucher's discount.
        const double cap = ds.fieldByName(QStringLiteral("NotPay")).asFloat() -
                           ds.fieldByName(QStringLiteral("ThisDecSum")).asFloat();
        // With NotPay 1000 and ThisDecSum 50 at most 950 can be settled: an entry of 1200 becomes
        // 950, one of 900 stays. The row may be in browse state here, and edit must come before
        // setValue.
        if (ds.fieldByName(QStringLiteral("ThisPay")).asFloat() > cap) {
            if (ds.state() == db::DataSetState::Browse) ds.edit();
            ds.fieldByName(QStringLiteral("ThisPay")).setValue(RoundDigits(4, cap));
        }
        if (ds.state() != db::DataSetState::Browse) ds.post();
    }
    // On the last row, for instance 3 of 3, the cursor stays, so Enter never runs past the end.
    if (ds.recNo() < ds.recordCount()) ds.next();
    RefreshTotals();
}

// Leaving the grid posts the row being edited, so other controls and handlers find it in TmpFund.
void TMDIBaseFund::DBGrid1Exit() {
    if (AdoqTempDlt->active() && !AdoqTempDlt->isEmpty() &&
        AdoqTempDlt->state() != db::DataSetState::Browse)
        AdoqTempDlt->post();
}

void TMDIBaseFund::N2Click() {
    DataSet& ds = *AdoqTempDlt;
    if (!ds.active() || ds.isEmpty()) return;
    // A row still being inserted is not in TmpFund yet, so it is cancelled; a posted row is
    // deleted.
    if (ds.state() == db::DataSetState::Insert)
        ds.cancel();
    else
        ds.deleteRecord();
    RefreshTotals();
}

bool TMDIBaseFund::FormClose() {
    // When the base refuses to close, the datasets must stay open, as the window goes on being
    // used.
    if (!TMDIBase::FormClose()) return false;
    AdoqTempDlt->close();
    AdoqBillMast->close();
    return true;
}

TMDIBaseFund* ShowFundDrillDown(const QString& formClass, const QString& moduleCode,
                                const QString& number) {
    const DrillResult r = OpenReadOnly(formClass, moduleCode, number);
    // A number that was not found still yields the window; the remaining results give nullptr. The
    // dynamic_cast does too when no window of that type is open.
    if (r != DrillResult::Opened && r != DrillResult::NotFound) return nullptr;
    return dynamic_cast<TMDIBaseFund*>(FrmMain()->FindMDIChild(formClass));
}

}  // namespace erp
