/*
 * Runs the entry window of the assembly document, which has two sets of lines: goods given out in
 * the upper grid and goods taken in below. The base window TMDIBaseBill handles the master and the
 * taken-in lines; this code adds the dataset AdoqBillDlt1 with its own grid, totals, keys and
 * lookups, and opens it along with the document shown. InitForm has to run first, since it
 * connects that dataset and creates posting_. A save passes through ValidateBill, which fills
 * posting_->Header and has both sets of lines checked, and SaveSteps, which hands over the
 * posting's steps. EditState decides whether lines may be added, filled or removed.
 */
#include "stock/uBillComb.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/BillHeaderGrid.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uReport.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "stock/StockFormParts.h"
#include "stock/core/StockStatements.h"
#include "stock/uSelectMixBill.h"
#include "zdlib/DBGrid.h"

namespace erp::stock {

namespace {

// The given-out lines stand between the header and the taken-in lines in the
// Tab order. The control before the lower grid may already be the upper grid
// or one of its own parts; ordering the grid after its own part would cut it
// out.
void cbGridsAfterHeader(QWidget* out, QWidget* in) {
    QWidget* lastHeader = in->previousInFocusChain();
    // isAncestorOf is false for the grid itself, so the walk skips the upper grid's parts but
    // stops on the grid. In that case the two grids already follow each other and the order is
    // left alone.
    while (lastHeader && out->isAncestorOf(lastHeader))
        lastHeader = lastHeader->previousInFocusChain();
    if (!lastHeader || lastHeader == out) return;
    // setTabOrder puts its second widget right behind its first, so the upper grid is hung behind
    // the header before the lower one is hung behind the upper.
    QWidget::setTabOrder(lastHeader, out);
    QWidget::setTabOrder(out, in);
}

// Field and layout names are compared without regard to case, so a layout row "goodsid" still
// finds GoodsId.
bool cbSame(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QLabel* cbLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// Over their price column the line grids offer no menu.
bool cbOverPrice(TDBGrid* grid, const QPoint& viewportPos) {
    // The indicator columns are taken off to get a data column: with an offset of 1, X 3 is column
    // 2, and X 0 gives -1, which the range test below answers with false.
    const int dc = grid->MouseCoord(viewportPos.x(), viewportPos.y()).X - grid->IndicatorOffset();
    return dc >= 0 && dc < grid->Columns()->Count() &&
           cbSame(grid->Columns()->GetColumn(dc)->FieldName(), "Price");
}

// The plain number text of the upper totals (at most four decimals).
QString cbPlain(double v) {
    // The 'g' format drops trailing zeros, so 12.5 shows as "12.5" and 12.34567 as "12.3457". From
    // 1e15 on it would switch to exponent notation.
    return QString::number(RoundDigits(4, v), 'g', 15);
}

}  // namespace

TFrmBillComb::TFrmBillComb(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillComb"));
    setWindowTitle(QStringLiteral("组拆单"));
    LbCaption->setText(QStringLiteral("组 拆 单"));
    // The base's order button serves the recipe import in this window (BtOrderClick).
    BtOrder->setText(QStringLiteral("调配料单(&O)"));
    BtOrder->setToolTip(QStringLiteral("调配料单"));
    BtBarcode->hide();
    buildHeader();
    buildOutGrid();
    ConnectAction(this, BtOrder, &QToolButton::clicked, [this] { BtOrderClick(); });
    // AfterOpen holds a single handler, so the one already there is kept and called first; a plain
    // assignment would drop what it does on opening.
    auto afterOpen = AdoqBillDlt->AfterOpen;
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        BindStockLineText(ds, this);
    };
}

TFrmBillComb::~TFrmBillComb() = default;

// ---------------------------------------------------------------- layout

void TFrmBillComb::buildHeader() {
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // The cast is not checked: Panel2 must come from the base with a QHBoxLayout.
    static_cast<QHBoxLayout*>(Panel2->layout())->addLayout(grid, 1);
    DateTime = new TBillDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    // In the lookup edits Hint() carries the code and text() the name shown. ValidateBill, the
    // line defaults and the goods lookups read them that way.
    EditStorageOut =
        NewLookupEdit(Panel2, QStringLiteral("EditStorageOut"), QStringLiteral("Storage"));
    EditStorageIn =
        NewLookupEdit(Panel2, QStringLiteral("EditStorageIn"), QStringLiteral("Storage"));
    EditClerk = NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
    SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
    SpeedButton2 = LookupButton(Panel2, QStringLiteral("SpeedButton2"));
    SpeedButton3 = LookupButton(Panel2, QStringLiteral("SpeedButton3"));
    SpeedButton4 = LookupButton(Panel2, QStringLiteral("SpeedButton4"));
    EditDept = NamedEdit(Panel2, QStringLiteral("EditDept"));
    EditDept->setAttribute(Qt::WA_InputMethodEnabled, false);
    EditOriginal = NamedEdit(Panel2, QStringLiteral("EditOriginal"));
    // QLineEdit applies the limit to text set from code as well, so a longer value would be shown
    // cut.
    EditOriginal->setMaxLength(15);
    EditRemark = NamedEdit(Panel2, QStringLiteral("EditRemark"));
    EditRemark->setMaxLength(200);
    grid->addWidget(cbLabel(Panel2, QStringLiteral("Label1"), QStringLiteral("出货仓:")), 0, 0);
    grid->addLayout(EditWithButton(EditStorageOut, SpeedButton1), 0, 1);
    grid->addWidget(cbLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("入货仓:")), 0, 2);
    grid->addLayout(EditWithButton(EditStorageIn, SpeedButton3), 0, 3);
    grid->addWidget(cbLabel(Panel2, QStringLiteral("Label3"), QStringLiteral("经办人:")), 0, 4);
    grid->addLayout(EditWithButton(EditClerk, SpeedButton4), 0, 5);
    grid->addWidget(cbLabel(Panel2, QStringLiteral("Label4"), QStringLiteral("日期:")), 0, 6);
    grid->addWidget(DateTime, 0, 7);
    grid->addWidget(cbLabel(Panel2, QStringLiteral("Label5"), QStringLiteral("部  门:")), 1, 0);
    grid->addLayout(EditWithButton(EditDept, SpeedButton2), 1, 1);
    grid->addWidget(cbLabel(Panel2, QStringLiteral("Label6"), QStringLiteral("票  号:")), 1, 2);
    grid->addWidget(EditOriginal, 1, 3);
    grid->addWidget(cbLabel(Panel2, QStringLiteral("Label7"), QStringLiteral("备  注:")), 1, 4);
    grid->addWidget(EditRemark, 1, 5, 1, 3);
    // The odd columns hold the edits and share the spare width; the labels between them keep their
    // own.
    for (int col : {1, 3, 5, 7}) grid->setColumnStretch(col, 1);
    WatchHeaderKeys(
        {EditStorageOut, EditStorageIn, EditClerk, DateTime, EditDept, EditOriginal, EditRemark});
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { lookup(EditStorageOut); });
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { lookup(EditStorageIn); });
    ConnectAction(this, SpeedButton4, &QToolButton::clicked, [this] { lookup(EditClerk); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { deptLookup(); });
    // Leaving the in-warehouse: the text as it stands (typed, or the code the
    // edit shows while entered) names the default warehouse when it is a
    // warehouse code; the edit resolves it only afterwards.
    EditStorageIn->OnExit = [this](TMyEdit*) {
        runAction([this] {
            const QString typed = EditStorageIn->text().trimmed();
            // Text that is no warehouse code, such as a typed name, empties DefaultStorage at this
            // point. DBGrid1DblClick sets it again from the resolved code before the goods lookup
            // opens.
            DefaultStorage =
                !typed.isEmpty() && !StockName("Storage", typed).isEmpty() ? typed : QString();
        });
    };
}

// Builds the upper panel and hangs the events on its dataset, but gives that dataset neither
// connection nor statement. InitForm supplies both, so the dataset cannot be opened before.
void TFrmBillComb::buildOutGrid() {
    // The given-out lines above the base's taken-in lines, with their totals.
    auto* panel = new QFrame(Panel3);
    panel->setObjectName(QStringLiteral("Panel6"));
    auto* box = new QVBoxLayout(panel);
    box->setContentsMargins(0, 0, 0, 0);
    box->setSpacing(0);
    DBGrid2 = new TDBGrid(panel);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->SetFixedColor(QColor(242, 228, 185));
    box->addWidget(DBGrid2, 1);
    auto* totals = new QFrame(panel);
    totals->setObjectName(QStringLiteral("Panel7"));
    totals->setStyleSheet(
        QStringLiteral("QFrame#Panel7 { background-color: rgb(220, 232, 251); }"));
    auto* row = new QHBoxLayout(totals);
    row->setContentsMargins(6, 2, 6, 2);
    row->addWidget(cbLabel(totals, QStringLiteral("Label11"), QStringLiteral("数量合计:")));
    Edit11 = NamedEdit(totals, QStringLiteral("Edit11"));
    row->addWidget(Edit11);
    row->addWidget(cbLabel(totals, QStringLiteral("Label12"), QStringLiteral("金额合计:")));
    Edit12 = NamedEdit(totals, QStringLiteral("Edit12"));
    row->addWidget(Edit12);
    row->addStretch();
    for (QLineEdit* e : {Edit11, Edit12}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
        e->setMaximumWidth(140);
    }
    box->addWidget(totals);
    // Inserting at the index of LineGrid pushes that grid down, which puts the given-out lines on
    // top.
    if (auto* client = qobject_cast<QBoxLayout*>(Panel3->layout()))
        client->insertWidget(client->indexOf(LineGrid), panel, 1);

    // The window owns the dataset through the unique_ptr, while the data source is given a plain
    // pointer to it. The dataset therefore has to stay alive as long as dsOut_ and the grid use
    // it.
    AdoqBillDlt1 = std::make_unique<db::SqlQuery>();
    AdoqBillDlt1->name = QStringLiteral("AdoqBillDlt1");
    dsOut_ = std::make_unique<db::DataSource>(AdoqBillDlt1.get());
    DBGrid2->SetDataSource(dsOut_.get());
    // A new line is numbered after the lines present: a recordCount() of 2 gives ItemIndex 3.
    // CombLinesSql sorts by this number when the lines are read back.
    AdoqBillDlt1->OnNewRecord = [](db::DataSet& ds) {
        if (db::Field* f = ds.findField(QStringLiteral("ItemIndex")))
            f->setValue(ds.recordCount() + 1);
    };
    // The text handler hangs on the field and not on the dataset, so it is attached on each
    // opening. Clearing the display formats lets the cells show the values without a fixed
    // pattern.
    AdoqBillDlt1->AfterOpen = [this](db::DataSet& ds) {
        for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).setDisplayFormat(QString());
        if (db::Field* f = ds.findField(QStringLiteral("GoodsId")))
            f->OnSetText = [this](db::Field& fl, const QString& t) {
                AdoqBillDlt1GoodsIdSetText(fl, t);
            };
        BindStockLineText(ds, this);
    };
    // Cancelling a line raises neither event, and a line still being edited has not raised them
    // yet. The methods that cancel or fill a line therefore call RefreshOutTotals themselves.
    AdoqBillDlt1->AfterPost = [this](db::DataSet&) { RefreshOutTotals(); };
    AdoqBillDlt1->AfterDelete = [this](db::DataSet&) { RefreshOutTotals(); };

    PopupMenu5 = new QMenu(this);
    PopupMenu5->setObjectName(QStringLiteral("PopupMenu5"));
    QAction* m1 = PopupMenu5->addAction(QStringLiteral("新增明细(F4)"));
    m1->setObjectName(QStringLiteral("MenuItem1"));
    QAction* m2 = PopupMenu5->addAction(QStringLiteral("删除明细(F3)"));
    m2->setObjectName(QStringLiteral("MenuItem2"));
    ConnectAction(this, m1, &QAction::triggered, [this] { MenuItem1Click(); });
    ConnectAction(this, m2, &QAction::triggered, [this] { MenuItem2Click(); });
    DBGrid2->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectAction(this, DBGrid2, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
        // Once the grid was laid out again through N3Click it offers no menu at all, as over the
        // price column.
        if (outLaidOut_ || cbOverPrice(DBGrid2, p)) return;
        // A column's own menu, such as PopupMenu4 on Quantity (set in buildOutColumns), comes
        // before the general line menu.
        QMenu* own = DBGrid2->ColumnPopupMenuAt(p);
        (own ? own : PopupMenu5)->popup(DBGrid2->viewport()->mapToGlobal(p));
    });
    PopupMenu6 = new QMenu(this);
    PopupMenu6->setObjectName(QStringLiteral("PopupMenu6"));
    QAction* n3 = PopupMenu6->addAction(QStringLiteral("上表格显示"));
    n3->setObjectName(QStringLiteral("N3"));
    QAction* n6 = PopupMenu6->addAction(QStringLiteral("下表格显示"));
    n6->setObjectName(QStringLiteral("N6"));
    ConnectAction(this, n3, &QAction::triggered, [this] { N3Click(); });
    ConnectAction(this, n6, &QAction::triggered, [this] { N6Click(); });

    DBGrid2->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers mods) {
        runAction([&] { DBGrid2KeyDown(key, mods); });
    };
    DBGrid2->OnDblClick = [this](QObject*) { runAction([this] { DBGrid2DblClick(); }); };
    DBGrid2->OnEditButtonClick = [this](QObject*) { runAction([this] { DBGrid2DblClick(); }); };
    DBGrid2->OnExit = [this](QObject*) { runAction([this] { DBGrid2Exit(); }); };
    // The grid starts locked; EnterAddState and EnterEditState unlock it and EnterBrowseState
    // locks it again.
    DBGrid2->SetReadOnly(true);
}

// Lays the upper columns out from the user's layout of DetailComb1 and lets the callback put
// buttons, read-only marks and the stock menu on them. InitForm calls it; N3Click applies the
// layout without the callback.
void TFrmBillComb::buildOutColumns() {
    ApplyColumnLayout(
        DBGrid2, DMData().ADOConnection1(), QStringLiteral("DetailComb1"), Rt().UseCode,
        [this](TZdColumn* c, const LayoutColumn& row) {
            for (const char* l : {"GoodsId", "GoodsName", "StorageNo", "StorageName"})
                if (cbSame(row.code, l)) c->SetButtonStyle(cbsEllipsis);
            // GoodsName is in both lists: it cannot be typed, but its button opens the goods
            // lookup.
            for (const char* r : {"TaxSums", "GoodsName", "Unit", "Unit1", "QtyRate", "Barcode"})
                if (cbSame(row.code, r)) c->SetReadOnly(true);
            if (cbSame(row.code, "Quantity")) c->SetPopupMenu(PopupMenu4);
        });
}

// A grid laid out again through "上表格显示" or "下表格显示" shows the user's
// columns with their titles and widths only: no read-only marks, lookup
// buttons or menus until the window is opened anew.
void TFrmBillComb::N3Click() {
    // A layout dialog that returns false leaves the columns, their marks and the menus as they
    // are.
    if (!EditColumnLayout(QStringLiteral("DetailComb1"), Rt().UseCode, this)) return;
    outLaidOut_ = true;
    ApplyColumnLayout(DBGrid2, DMData().ADOConnection1(), QStringLiteral("DetailComb1"),
                      Rt().UseCode);
}

void TFrmBillComb::N6Click() {
    if (!EditColumnLayout(QStringLiteral("DetailComb2"), Rt().UseCode, this)) return;
    // The flag is read by the menu handler that InitForm connects to LineGrid, which then opens no
    // menu.
    inLaidOut_ = true;
    ApplyColumnLayout(LineGrid, DMData().ADOConnection1(), QStringLiteral("DetailComb2"),
                      Rt().UseCode);
}

// ---------------------------------------------------------------- set-up and states

void TFrmBillComb::PopupMenu4Popup() {
    // The stock menu of either grid names the stock of the given-out line's
    // goods in its warehouse.
    QAction* item = PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
    // Without goods or a warehouse in the given-out line the item keeps the caption it had.
    if (!item || !outLineHasGoods()) return;
    const QString storage =
        AdoqBillDlt1->fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
    if (storage.isEmpty()) return;
    item->setText(StockQuantityCaption(
        *ExportStock, AdoqBillDlt1->fieldByName(QStringLiteral("GoodsId")).asString().trimmed(),
        storage, true));
}

// Prepares the statements, connections and report names before the base's InitForm runs, and
// adjusts the lower grid's menus and the tab order after it.
void TFrmBillComb::InitForm() {
    const QDate d = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    const QDate from(d.year(), d.month(), 1);
    // A master dataset that is already open keeps its own range. Otherwise the range is the month
    // of the system date, its last day found as the day before the next month's first: a day in
    // April gives the 1st to the 30th.
    if (!AdoqBillMast->active()) {
        AdoqBillMast->setSql(CombBillsSql());
        AdoqBillMast->setParam(QStringLiteral("DateFrom"), DateText(from));
        AdoqBillMast->setParam(QStringLiteral("DateTo"), DateText(from.addMonths(1).addDays(-1)));
        AdoqBillMast->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    }
    if (AdoqBillDlt->sql().isEmpty()) AdoqBillDlt->setSql(CombLinesSql(true));
    AdoqBillDlt1->setConnection(&DMData().ADOConnection1());
    AdoqBillDlt1->setSql(CombLinesSql(false));
    AdoqBillDlt1->setColumnTable(QStringLiteral("DetailComb1"));
    for (TMyEdit* e : {EditStorageOut, EditStorageIn, EditClerk})
        e->SetAConnection(&DMData().ADOConnection1());
    ReportFile = QStringLiteral("GoodsComb.rmf");
    ReportClass = QStringLiteral("GoodsComb");
    HelpPage = QStringLiteral("qtrcd.htm");
    LastEntryField = QStringLiteral("Price");
    TMDIBaseBill::InitForm();  // chains the header into the taken-in lines
    // The taken-in lines' menus as the base's, none over the price.
    disconnect(LineGrid, &QWidget::customContextMenuRequested, this, nullptr);
    ConnectAction(this, LineGrid, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
        if (inLaidOut_ || cbOverPrice(LineGrid, p)) return;
        QMenu* own = LineGrid->ColumnPopupMenuAt(p);
        (own ? own : PopupMenu1)->popup(LineGrid->viewport()->mapToGlobal(p));
    });
    // Has to follow the base's InitForm, whose chain leads from the header straight to the lower
    // grid.
    cbGridsAfterHeader(DBGrid2, LineGrid);
    buildOutColumns();
    // The posting is made once and kept when InitForm runs again; it works on the window's
    // ExportStock.
    if (!posting_)
        posting_ = std::make_unique<CombPosting>(DMData().ADOConnection1(), *ExportStock);
    DateTime->setDate(Rt().SysDate);
    PanelBar->hide();
}

// Closing first lets the statement run again with the new number. Callers that only need an open
// dataset for fresh lines pass a null QString.
void TFrmBillComb::OpenOutLines(const QString& billNo) {
    AdoqBillDlt1->close();
    AdoqBillDlt1->setParam(QStringLiteral("BillNo"), billNo);
    AdoqBillDlt1->open();
    AdoqBillDlt1->first();
    RefreshOutTotals();
}

// Adds up the upper lines as they stand, so quantities 2 and 3.5 show as "5.5". A closed dataset
// shows 0 in both edits, which CancelEdit makes use of.
void TFrmBillComb::RefreshOutTotals() {
    double q = 0, s = 0;
    if (AdoqBillDlt1->active())
        ZdForEachRecord(*AdoqBillDlt1, [&] {
            q += AdoqBillDlt1->fieldByName(QStringLiteral("Quantity")).asFloat();
            s += AdoqBillDlt1->fieldByName(QStringLiteral("Sums")).asFloat();
        });
    Edit11->setText(cbPlain(q));
    Edit12->setText(cbPlain(s));
}

void TFrmBillComb::EnterBrowseState() {
    TMDIBaseBill::EnterBrowseState();
    cbGridsAfterHeader(DBGrid2, LineGrid);
    DBGrid2->SetReadOnly(true);
    // The clerk's text goes too; a new bill no longer takes the last bill's clerk.
    ClearDocHeader(headerEdits());
    // headerEdits() does not contain the two warehouses, so their code and name are emptied here.
    for (TMyEdit* e : {EditStorageOut, EditStorageIn}) e->ShowRow(QString(), QString());
}

// The one set of header controls that EnterBrowseState clears, ValidateBill reads and ShowBill
// fills. The warehouses stay outside it because ShowBill takes them from the lines.
DocHeaderEdits TFrmBillComb::headerEdits() const {
    return {DateTime, EditOriginal, EditDept, EditRemark, EditClerk, "Operationer"};
}

void TFrmBillComb::EnterAddState() {
    TMDIBaseBill::EnterAddState();
    DBGrid2->SetReadOnly(false);
}

void TFrmBillComb::EnterEditState() {
    // The modify state (the base refused it already when it may not be).
    TMDIBaseBill::EnterEditState();
    DBGrid2->SetReadOnly(false);
}

// Closing the dataset drops the upper lines that were being entered, and the totals then fall to
// 0.
void TFrmBillComb::CancelEdit() {
    TMDIBaseBill::CancelEdit();
    AdoqBillDlt1->close();
    RefreshOutTotals();
}

void TFrmBillComb::BtAddClick() {
    TMDIBaseBill::BtAddClick();
    // The base may have left the state unchanged; then the lines and header on show must not be
    // emptied.
    if (EditState != Add) return;
    OpenOutLines(QString());
    DateTime->setDate(Rt().SysDate);
    for (TMyEdit* e : {EditStorageOut, EditStorageIn, EditClerk}) e->ShowRow(QString(), QString());
    for (QLineEdit* e : {EditRemark, EditOriginal, EditDept}) e->clear();
    EditStorageOut->setFocus();
}

void TFrmBillComb::BtEditClick() {
    TMDIBaseBill::BtEditClick();
    if (EditState == Modify) EditStorageOut->setFocus();
}

void TFrmBillComb::BtSaveClick() {
    TMDIBaseBill::BtSaveClick();
    RefreshOutTotals();
    // Browse after the base's save means the entry is over, so the print statement is set up for
    // the document now shown. In any other state the entry goes on and the statement stays.
    if (EditState == Browse) BuildPrintSql();
}

void TFrmBillComb::BtFindClick() {
    TMDIBaseBill::BtFindClick();
    BuildPrintSql();
}

// Each grid has a layout of its own, so the button asks which one to change: N3 for the upper, N6
// for the lower.
void TFrmBillComb::BtInterfaceClick() {
    PopupMenu6->popup(ButtonMenuPoint(BtInterface));
}

void TFrmBillComb::DBGrid1DblClick() {
    // The taken-in goods lookup shows the stock of the header's in-warehouse.
    DefaultStorage = EditStorageIn->Hint().trimmed();
    TMDIBaseBill::DBGrid1DblClick();
}

// ---------------------------------------------------------------- save

bool TFrmBillComb::ValidateBill() {
    // h refers to the posting's own header: the checks below work on what is written here, and the
    // total they leave in TotalInSum is read back through h at the end. Returning false means the
    // document is refused.
    CombHeader& h = posting_->Header;
    // Starting from an empty header keeps values of an earlier attempt out of this one.
    h = CombHeader{};
    ReadDocHeader(headerEdits(), h);
    h.StorageOutId = EditStorageOut->Hint().trimmed();
    h.StorageOutName = EditStorageOut->text().trimmed();
    h.StorageInId = EditStorageIn->Hint().trimmed();
    h.StorageInName = EditStorageIn->text().trimmed();
    h.ClerkName = EditClerk->text().trimmed();
    // Cost prices entered during an earlier attempt are not carried over.
    posting_->CostPrompts.clear();
    // A line still being typed is posted in both datasets first, so that the checks walk over
    // finished records.
    for (db::DataSet* ds : {static_cast<db::DataSet*>(AdoqBillDlt.get()),
                            static_cast<db::DataSet*>(AdoqBillDlt1.get())})
        if (ds->active() && ds->state() != db::DataSetState::Browse) ds->post();
    if (!AdoqBillDlt1->active()) OpenOutLines(QString());
    // The given-out lines' goods and values first, before any question; the
    // cursor goes to the refused cell.
    try {
        // The callback turns a field name into the title the user sees in the grid. A column that
        // is not in the user's layout gives an empty title.
        posting_->CheckOutLines(*AdoqBillDlt1, [this](const QString&, const QString& column) {
            for (int i = 0; i < DBGrid2->Columns()->Count(); ++i) {
                TZdColumn* c = DBGrid2->Columns()->GetColumn(i);
                if (c->FieldName().compare(column, Qt::CaseInsensitive) == 0)
                    return c->Title()->GetCaption().trimmed();
            }
            return QString();
        });
    } catch (const BillRefused& e) {
        // This first check refuses by exception, while Validate below returns its refusal. An
        // exception that names no field sends the cursor to the goods code.
        ShowInfo(e.message(), this);
        goToOutColumn(e.field().isEmpty() ? QStringLiteral("GoodsId") : e.field());
        return false;
    }
    // Only a modified document passes its number on; a new one passes a null text.
    const bool isNew = EditState == Add;
    const DocRefusal r =
        posting_->Validate(*AdoqBillDlt, *AdoqBillDlt1, isNew,
                           isNew ? QString() : EditNo->text().trimmed(), StockDocAsk(this));
    if (r) {
        ShowRefusal(r);
        return false;
    }
    // The lower total is shown again from the checked sum, with the decimals set for amounts.
    Edit2->setText(StockNumberText(h.TotalInSum, Rt().SumDeci));
    return true;
}

BillSteps TFrmBillComb::SaveSteps(bool isNew, const QString& billNo) {
    // A closed upper dataset is opened with the lines of billNo first, so that the steps get the
    // document's given-out lines even if the window has not loaded them.
    if (!AdoqBillDlt1->active()) OpenOutLines(billNo);
    return posting_->Steps(*Store(), *AdoqBillDlt1, isNew, billNo);
}

// ---------------------------------------------------------------- showing and printing

void TFrmBillComb::ShowBill() {
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    db::DataSet& m = *AdoqBillMast;
    OpenOutLines(DocFieldText(m, "BillNo"));
    ShowDocHeader(*this, m, headerEdits());
    ShowStoredMarks(m);
    // The header warehouses are read from the lines: the upper from its first line, where
    // OpenOutLines leaves the cursor, the lower from its current line. A side without lines shows
    // an empty warehouse.
    QString out, in;
    if (!AdoqBillDlt1->isEmpty())
        out = AdoqBillDlt1->fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
    if (AdoqBillDlt->active() && !AdoqBillDlt->isEmpty())
        in = AdoqBillDlt->fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
    EditStorageOut->ShowRow(out, StockName("Storage", out));
    EditStorageIn->ShowRow(in, StockName("Storage", in));
    DefaultStorage = in;
}

// The base prepares printing from PrintView, and its statement is then replaced by CombPrintSql
// for the number in EditNo. Calling the base last would undo the replacement.
void TFrmBillComb::BuildPrintSql() {
    PrintView = QStringLiteral("QueryCombIn");
    TMDIBaseBill::BuildPrintSql();
    ADOqPrint->close();
    ADOqPrint->setSql(CombPrintSql());
    ADOqPrint->setParam(QStringLiteral("BillNo"), EditNo->text().trimmed());
}

void TFrmBillComb::AddPrintData(TFrmReport& report) {
    // The upper lines go to the report as a further dataset under their own name. Only a plain
    // pointer is handed over, so the window has to keep the dataset while the report uses it.
    if (!AdoqBillDlt1->active()) OpenOutLines(EditNo->text().trimmed());
    report.ExtraData.append({AdoqBillDlt1->name, AdoqBillDlt1.get()});
}

// ---------------------------------------------------------------- line entry

void TFrmBillComb::FillLineDefaults() {
    StartStockLine(*AdoqBillDlt, *ExportStock, EditStorageIn->Hint().trimmed(),
                   EditStorageIn->text().trimmed());
    AdoqBillDlt->fieldByName(QStringLiteral("CostPrice")).setValue(0);
}

// The counterpart of FillLineDefaults for the upper lines: the warehouse comes from
// EditStorageOut, and the cost price starts at 0.
void TFrmBillComb::FillOutLineDefaults() {
    StartStockLine(*AdoqBillDlt1, *ExportStock, EditStorageOut->Hint().trimmed(),
                   EditStorageOut->text().trimmed());
    AdoqBillDlt1->fieldByName(QStringLiteral("CostPrice")).setValue(0);
}

bool TFrmBillComb::outLineHasGoods() const {
    // The order of the tests matters: the field is read only when the dataset is open and has a
    // line, so callers may ask in any state.
    return AdoqBillDlt1->active() && !AdoqBillDlt1->isEmpty() &&
           !AdoqBillDlt1->fieldByName(QStringLiteral("GoodsId")).asString().trimmed().isEmpty();
}

bool TFrmBillComb::appendOutLine() {
    // The limit is tested before anything is posted. With a BillLen of 50, a line is still added
    // at a count of 49 and refused at 50; the caller learns it from the false.
    if (AdoqBillDlt1->recordCount() >= Rt().BillLen) return false;
    if (AdoqBillDlt1->state() != db::DataSetState::Browse) AdoqBillDlt1->post();
    AdoqBillDlt1->append();
    return true;
}

// With no column selected the result is a null text, which matches none of the field names it is
// compared with.
QString TFrmBillComb::outColumn() const {
    const int col = DBGrid2->GetSelectedIndex();
    return col >= 0 && col < DBGrid2->Columns()->Count()
               ? DBGrid2->Columns()->GetColumn(col)->FieldName()
               : QString();
}

void TFrmBillComb::goToOutColumn(const QString& field) {
    // A field missing from the user's layout leaves the selected column as it is; the grid still
    // takes the focus.
    for (int i = 0; i < DBGrid2->Columns()->Count(); ++i)
        if (DBGrid2->Columns()->GetColumn(i)->FieldName().compare(field, Qt::CaseInsensitive) ==
            0) {
            DBGrid2->SetSelectedIndex(i);
            break;
        }
    DBGrid2->setFocus();
}

void TFrmBillComb::fillOutGoods(const QStringList& ids) {
    db::DataSet& ds = *AdoqBillDlt1;
    // The first goods use the current line if it has none yet, and the others get a line each:
    // three ids on a blank line fill it and append two. Once BillLen is reached, the remaining ids
    // are dropped.
    for (const QString& id : ids) {
        if (outLineHasGoods() && !appendOutLine()) break;  // BillLen reached
        FillGoodsInto(ds, id, 1, [this] { FillOutLineDefaults(); });
    }
    RefreshOutTotals();
}

// Opens the lookup that belongs to the selected column, goods or warehouse, and does nothing on
// other columns. The cell's button and the key handling come here too.
void TFrmBillComb::DBGrid2DblClick() {
    if (EditState != Add && EditState != Modify) return;
    if (!AdoqBillDlt1->active()) OpenOutLines(QString());
    const QString field = outColumn();
    if (cbSame(field, "GoodsId") || cbSame(field, "GoodsName")) {
        GoodsLookupRequest req;
        req.SelectMode = 0;
        // The text of the cell as it stands, typed or stored.
        req.SelectedId = DBGrid2->SelectedCellText().trimmed();
        req.CallerName = objectName();
        req.StockStorageNo = EditStorageOut->Hint().trimmed();
        const GoodsLookupResult r = lookUpGoods(req, DBGrid2);
        if (!r.ok) return;
        // Ticked goods take precedence over the single selection and may spread over several
        // lines.
        if (!r.ticked.isEmpty()) {
            fillOutGoods(r.ticked);
        } else if (!r.SelectedId.isEmpty()) {
            // One goods chosen: it goes into the current line, goods or not.
            FillGoodsInto(*AdoqBillDlt1, r.SelectedId, 1, [this] { FillOutLineDefaults(); });
            RefreshOutTotals();
        }
    } else if (cbSame(field, "StorageNo") || cbSame(field, "StorageName")) {
        const StorageLookupResult r = RunStorageLookup(
            this, AdoqBillDlt1->isEmpty()
                      ? QString()
                      : AdoqBillDlt1->fieldByName(QStringLiteral("StorageNo")).asString());
        if (r.SelectedId.isEmpty()) return;
        // Values can be set only while a line is being edited or inserted, so a resting dataset is
        // switched first; an empty one gets its first line.
        if (AdoqBillDlt1->state() == db::DataSetState::Browse) {
            if (AdoqBillDlt1->isEmpty())
                AdoqBillDlt1->append();
            else
                AdoqBillDlt1->edit();
        }
        // The name comes from the join in the statement and would not follow the code by itself,
        // so both are set.
        AdoqBillDlt1->fieldByName(QStringLiteral("StorageNo")).setValue(r.SelectedId);
        AdoqBillDlt1->fieldByName(QStringLiteral("StorageName")).setValue(r.SelectedName);
    }
}

// Takes what is typed in the goods cell. Exactly one match fills the line at once; no match or
// several open the goods lookup with the typed text.
void TFrmBillComb::AdoqBillDlt1GoodsIdSetText(db::Field& field, const QString& text) {
    db::DataSet& ds = *field.dataSet();
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    field.setAsString(text);
    const QString typed = text.trimmed();
    if (typed.isEmpty()) return;
    const QStringList found = FindGoodsByText(typed, false);
    if (found.size() == 1) {
        FillGoodsInto(ds, found.first(), 1, [this] { FillOutLineDefaults(); });
        RefreshOutTotals();
        return;
    }
    GoodsLookupRequest req;
    req.SelectMode = 0;
    req.SelectedId = typed;
    req.CallerName = objectName();
    req.StockStorageNo = EditStorageOut->Hint().trimmed();
    const GoodsLookupResult r = lookUpGoods(req, DBGrid2);
    if (!r.ok || (r.ticked.isEmpty() && r.SelectedId.isEmpty())) {
        field.setAsString(QString());  // the typed code goes; the cell keeps the focus
        KeepCancelledCodeCell(DBGrid2, field.fieldName());
        return;
    }
    // The typed text is cleared so that the line counts as having no goods. Otherwise fillOutGoods
    // would leave it behind and append a new line for the choice.
    field.setAsString(QString());
    fillOutGoods(r.ticked.isEmpty() ? QStringList{r.SelectedId} : r.ticked);
}

void TFrmBillComb::DBGrid2KeyDown(int& key, Qt::KeyboardModifiers mods) {
    // The keys every line grid shares (Enter, the keypad's "+"/F5, Down, F4, F3).
    if (!AdoqBillDlt1->active()) return;
    // LineGridKeyDown handles the shared keys; this structure tells it how the upper grid tests
    // its line, moves on, looks up, adds and deletes.
    LineGridKeys keys;
    keys.lines = AdoqBillDlt1.get();
    keys.mods = mods;
    keys.itemColumn = cbSame(outColumn(), "GoodsId");
    keys.lineHasItem = [this] { return outLineHasGoods(); };
    keys.moveOn = [this] { DBGrid2KeyPress(); };
    keys.lookUp = [this] { DBGrid2DblClick(); };
    // F4 appends below a line with goods whatever the line count (Down stops
    // at the document's line limit first; the menu item keeps to it). An
    // empty grid gets its first line where the clerk types.
    keys.addLine = [this] {
        if (EditState != Add && EditState != Modify) return;
        if (outLineHasGoods()) {
            // A line being edited is posted before another is appended, as in appendOutLine.
            if (AdoqBillDlt1->state() != db::DataSetState::Browse) AdoqBillDlt1->post();
            AdoqBillDlt1->append();
        }
        goToOutColumn(QStringLiteral("GoodsId"));
    };
    keys.deleteLine = [this] { MenuItem2Click(); };
    LineGridKeyDown(key, keys);
}

// Moves the cursor on through the upper lines: from the goods code to the quantity, then column by
// column up to the price, then to the next line.
void TFrmBillComb::DBGrid2KeyPress() {
    db::DataSet& ds = *AdoqBillDlt1;
    if (!ds.active()) return;
    // Takes the cell's pending text into the record, so that the goods test below sees a code that
    // was just typed.
    if (ds.state() != db::DataSetState::Browse) ds.updateRecord();
    const QString field = outColumn();
    const int col = DBGrid2->GetSelectedIndex();
    const int count = DBGrid2->Columns()->Count();
    // The columns between code and quantity are skipped. Without goods the lookup opens and the
    // cursor stays.
    if (cbSame(field, "GoodsId")) {
        if (outLineHasGoods())
            goToOutColumn(QStringLiteral("Quantity"));
        else
            DBGrid2DblClick();
        return;
    }
    // With 8 columns, column 3 leads to 4, while column 7 or the price column, wherever it stands,
    // ends the line.
    if (col < count - 1 && !cbSame(field, "Price")) {
        DBGrid2->SetSelectedIndex(col + 1);
        return;
    }
    if (!outLineHasGoods()) {
        goToOutColumn(QStringLiteral("GoodsId"));
        return;
    }
    if (ds.state() != db::DataSetState::Browse) ds.post();
    if (ds.recNo() < ds.recordCount())
        ds.next();
    else
        appendOutLine();
    goToOutColumn(QStringLiteral("GoodsId"));
}

// Tidies up when the focus leaves the upper grid: a line with goods is posted, one without is
// removed.
void TFrmBillComb::DBGrid2Exit() {
    db::DataSet& ds = *AdoqBillDlt1;
    if (!ds.active()) return;
    if (!outLineHasGoods()) {
        // A line just inserted is cancelled. One that is already in the dataset is deleted, but
        // only while the document is being entered or modified, so that browsing changes nothing.
        if (ds.state() == db::DataSetState::Insert)
            ds.cancel();
        else if (!ds.isEmpty() && (EditState == Add || EditState == Modify))
            ds.deleteRecord();
        RefreshOutTotals();
        return;
    }
    if (ds.state() != db::DataSetState::Browse) ds.post();
}

void TFrmBillComb::MenuItem1Click() {
    if (EditState != Add && EditState != Modify) return;
    if (!AdoqBillDlt1->active()) OpenOutLines(QString());
    // A line below one with goods, up to the document's line limit.
    if (outLineHasGoods()) appendOutLine();
    // In an empty grid no line is appended here; only the goods column is selected.
    goToOutColumn(QStringLiteral("GoodsId"));
}

void TFrmBillComb::MenuItem2Click() {
    if (EditState != Add && EditState != Modify) return;
    if (!AdoqBillDlt1->active() || AdoqBillDlt1->isEmpty()) return;
    // An inserted line is not among the posted records yet, so it is cancelled and not deleted.
    // Cancelling does not raise AfterDelete, hence the refresh below.
    if (AdoqBillDlt1->state() == db::DataSetState::Insert)
        AdoqBillDlt1->cancel();
    else
        AdoqBillDlt1->deleteRecord();
    RefreshOutTotals();
}

// ---------------------------------------------------------------- recipe import

void TFrmBillComb::BtOrderClick() {
    if (EditState != Add && EditState != Modify) return;
    TFrmSelectMixBill picker(this);
    ui::ExecModal(&picker);
    // A picker closed without a choice leaves the number empty, and the document stays as it was.
    if (picker.SelectedBillNo.isEmpty()) return;
    if (!AdoqBillDlt1->active()) OpenOutLines(QString());
    // The import is given both sets of lines, so both must be open.
    if (!AdoqBillDlt->active()) AdoqBillDlt->open();
    RecipeImport r;
    r.mixBillNo = picker.SelectedBillNo;
    r.procQty = picker.ProcQty;
    r.makeQty = picker.MakeQty;
    r.procPrice = picker.ProcPrice;
    // The product line takes the in-warehouse's name, also when its code was
    // just chosen and the edit not left yet.
    if (!ResolvePendingLookups()) return;
    r.storageInId = EditStorageIn->Hint().trimmed();
    r.storageInName = EditStorageIn->text().trimmed();
    r.priceDeci = Rt().PriceDeci;
    // The given-out lines come first here, while Validate takes the taken-in lines first.
    ImportRecipe(DMData().ADOConnection1(), r, *AdoqBillDlt1, *AdoqBillDlt);
    RefreshOutTotals();
    RefreshTotals();
}

// ---------------------------------------------------------------- header

void TFrmBillComb::lookup(TMyEdit* edit) {
    // Serves the three lookup edits: the clerk searches the operators, the two warehouses the
    // storage list. Only a successful choice of the in-warehouse changes DefaultStorage, and the
    // focus returns to the edit in either case.
    const bool clerk = edit == EditClerk;
    if (LookupRow(clerk ? forms::TFrmFindOperationer : forms::TFrmFindStorage, edit) &&
        edit == EditStorageIn)
        DefaultStorage = edit->Hint();
    edit->setFocus();
}

// The department edit is a plain line edit without a separate code, so the chosen id itself
// becomes its text.
void TFrmBillComb::deptLookup() {
    QString id;
    if (RunCodeLookup(forms::TFrmFindDepartment, EditDept, &id, nullptr)) EditDept->setText(id);
    EditDept->setFocus();
}

// Returns true when the key was dealt with here; false leaves it to the control.
bool TFrmBillComb::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    auto* edit = qobject_cast<TMyEdit*>(w);
    if (key == Qt::Key_Plus || key == Qt::Key_F5) {
        // The warehouses' and the clerk's lookups; the department is typed
        // (its button looks it up).
        if (!edit) return false;
        lookup(edit);
        return true;
    }
    // The remark is the last header field, so Enter there leads into the upper grid, opening its
    // lines first if needed.
    if (enter && w == EditRemark) {
        if (!AdoqBillDlt1->active()) OpenOutLines(QString());
        goToOutColumn(QStringLiteral("GoodsId"));
        return true;
    }
    // The header moves on Enter only: Up and Down stay with the control (the date's own).
    if (key == Qt::Key_Up || key == Qt::Key_Down) return false;
    return TMDIBaseBill::HeaderKey(w, key);
}

}  // namespace erp::stock
