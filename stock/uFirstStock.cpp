/*
 * Lets the user enter opening stock for many goods at once, change or delete one stored row, and
 * list the rows with their cost total. The list opens the entry and the row edit as modal dialogs
 * and reads itself again after each closes. The entry collects lines in AdoqBillDlt, strips and
 * validates them, then hands them with the save key to SaveOpeningStock. The row edit and the
 * delete instead pass a row stamp, so a row changed since it was read is refused. In the entry,
 * the warehouse code is taken from EditStorage's Hint, not its text, so pending lookups must be
 * resolved before it is read.
 */
#include "stock/uFirstStock.h"

#include <QCheckBox>
#include <QDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVariant>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/LineLookups.h"
#include "frame/MyEdit.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/MasterNames.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "stock/StockConds.h"
#include "stock/StockFormParts.h"
#include "stock/core/OpeningStock.h"
#include "stock/core/StockStatements.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::stock {

namespace {

double fsValue(const QLineEdit* e) {
    bool ok = false;
    const double v = e->text().trimmed().toDouble(&ok);
    return ok ? v : 0.0;
}

// The posting component of one action on the shared connection.
struct FsStock {
    TVQExportStock stock{&DMData().ADOConnection1(), QStringLiteral("GoodsStock")};
    FsStock() { stock.setSettingsSource(PostingSettingsFromRuntime); }
};

}  // namespace

// ---------------------------------------------------------------- the entry

TFrmBillFirstStock::TFrmBillFirstStock(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillFirstStock"));
    setWindowTitle(QStringLiteral("期初库存"));
    LbCaption->setText(QStringLiteral("期初库存"));
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    static_cast<QHBoxLayout*>(Panel2->layout())->addLayout(grid, 1);
    EditStorage = new TMyEdit(Panel2);
    EditStorage->setObjectName(QStringLiteral("EditStorage"));
    EditStorage->SetTableName(QStringLiteral("Storage"));
    EditStorage->SetTableKey(QStringLiteral("Id"));
    EditStorage->setToolTip(LookupHint());
    // Warehouse codes are typed without the input method.
    EditStorage->setAttribute(Qt::WA_InputMethodEnabled, false);
    SpeedButton3 = new QToolButton(Panel2);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton3->setText(QStringLiteral("…"));
    SpeedButton3->setToolTip(LookupHint());
    SpeedButton3->setFocusPolicy(Qt::NoFocus);
    EditRemark = NamedEdit(Panel2, QStringLiteral("EditRemark"));
    EditRemark->setMaxLength(200);
    BtFindGoods = new QPushButton(QStringLiteral("批量录入商品(&F)"), Panel2);
    BtFindGoods->setObjectName(QStringLiteral("BtFindGoods"));
    BtFindGoods->setAutoDefault(false);
    grid->addWidget(NamedLabel(Panel2, QStringLiteral("LbStorage"), QStringLiteral("仓  库:")), 0,
                    0);
    auto* box = new QHBoxLayout;
    box->setSpacing(1);
    box->addWidget(EditStorage, 1);
    box->addWidget(SpeedButton3);
    grid->addLayout(box, 0, 1);
    grid->addWidget(NamedLabel(Panel2, QStringLiteral("LbRemark"), QStringLiteral("备  注:")), 0,
                    2);
    grid->addWidget(EditRemark, 0, 3);
    grid->addWidget(BtFindGoods, 0, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 2);
    // No number, date, review mark, order, search, browsing, layout or copy
    // here. The review buttons stay: the entry has no number to review.
    for (QWidget* w : std::initializer_list<QWidget*>{EditNo, Label5, Lbcheck, BtOrder, BtFind,
                                                      BtPrior, BtNext, BtInterface, BtCopy})
        if (w) w->hide();
    // A code that one goods has as its code and another as its barcode is
    // the first goods's.
    TypedGoodsTakesFirst = true;
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { storageLookup(); });
    ConnectAction(this, BtFindGoods, &QPushButton::clicked, [this] { BtFindGoodsClick(); });
    // A code or name typed and left names the warehouse of the goods lookup.
    EditStorage->OnExit = [this](TMyEdit*) {
        EditStorage->ResolvePending();
        DefaultStorage = EditStorage->Hint().trimmed();
    };
    WatchHeaderKeys({EditStorage, EditRemark});
    PlusOpensLookup({EditStorage});  // either "+", as F5
    // The handler already set is kept and runs first. Binding on opening matters because
    // BtAddClick closes and reopens the lines for each new entry.
    auto afterOpen = AdoqBillDlt->AfterOpen;
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        bindLineHandlers(ds);
    };
}

// Puts the stock of the current line's goods into the menu caption. With no open lines, no goods
// on the line or an empty warehouse box, the caption stays as it was and no quantity is queried.
void TFrmBillFirstStock::PopupMenu4Popup() {
    QAction* item = PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
    const db::DataSet& ds = *AdoqBillDlt;
    if (!item || !ds.active() || ds.isEmpty()) return;
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    if (goods.isEmpty() || EditStorage->text().trimmed().isEmpty()) return;
    item->setText(StockQuantityCaption(*ExportStock, goods, EditStorage->Hint().trimmed()));
}

void TFrmBillFirstStock::DBSumList1SumListChanged() {
    // The totals as plain numbers, not to the document decimals.
    for (auto [edit, column] : {std::pair{Edit1, "Quantity"}, std::pair{Edit2, "Sums"}})
        ShowTotalText(edit,
                      QString::number(DBSumList1->SumOf(QString::fromLatin1(column)), 'g', 15));
}

// The statements are set only where none is there yet. They, the connection and LastEntryField are
// in place before the base's InitForm runs, and BtAddClick comes last because it opens the lines
// with that SQL.
void TFrmBillFirstStock::InitForm() {
    if (AdoqBillMast->sql().isEmpty()) AdoqBillMast->setSql(OpeningEntrySql());
    if (AdoqBillDlt->sql().isEmpty()) AdoqBillDlt->setSql(OpeningEntryLinesSql());
    EditStorage->SetAConnection(&DMData().ADOConnection1());
    LastEntryField = QStringLiteral("Price");
    TMDIBaseBill::InitForm();
    // The dialog opens ready for entry.
    BtAddClick();
}

// DefaultStorage changes only when the lookup reports a chosen row. The focus returns to the
// warehouse box either way, which HeaderKey relies on when it then moves to the next control.
void TFrmBillFirstStock::storageLookup() {
    if (LookupRow(forms::TFrmFindStorage, EditStorage)) DefaultStorage = EditStorage->Hint();
    EditStorage->setFocus();
}

// Returns true for a key dealt with here and leaves the others to the base. Enter on the warehouse
// opens the lookup only for text that is neither a known code nor a known name; an empty box
// simply moves on. Leaving the box runs its OnExit, which resolves the text and sets
// DefaultStorage.
bool TFrmBillFirstStock::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (w == EditStorage && (key == Qt::Key_Plus || key == Qt::Key_F5)) {
        storageLookup();
        return true;
    }
    if (w == EditStorage && enter) {
        const QString typed = EditStorage->text().trimmed();
        if (!typed.isEmpty() && !CodeOrNameKnown(QStringLiteral("Storage"), typed)) storageLookup();
        focusNextChild();
        return true;
    }
    if (w == EditRemark && enter) {
        FocusGoodsColumn();
        return true;
    }
    return TMDIBaseBill::HeaderKey(w, key);
}

// Closes the lines as well as clearing the header, so anything that still needs the lines, such as
// the totals in afterSave, has to run before this.
void TFrmBillFirstStock::EnterBrowseState() {
    TMDIBaseBill::EnterBrowseState();
    AdoqBillDlt->close();
    EditStorage->ShowRow(QString(), QString());
    EditRemark->clear();
}

void TFrmBillFirstStock::BtAddClick() {
    // An entry that has lines is saved before a new one starts. A successful save ends in Browse;
    // any other state means it was refused or failed, and returning here keeps the typed lines.
    // Without lines there is nothing to save and the header is just cleared.
    if ((EditState == Add || EditState == Modify) && AdoqBillDlt->active() && LineCount() > 0) {
        BtSaveClick();
        if (EditState != Browse) return;
    }
    EditStorage->ShowRow(QString(), QString());
    EditRemark->clear();
    AdoqBillDlt->close();
    // The add state without a right test of its own: the list that opens the
    // entry has tested its add right.
    EnterAddState();
    SetState(Add);
    AdoqBillDlt->setParam(QStringLiteral("BillNo"), QString());
    AdoqBillDlt->open();
    RefreshTotals();
    EditStorage->setFocus();
}

void TFrmBillFirstStock::EditQtyKeyPress() {
    barcodeQuantity([this] { TMDIBaseBill::EditQtyKeyPress(); });
}

void TFrmBillFirstStock::EditPriceKeyPress() {
    barcodeQuantity([this] { TMDIBaseBill::EditPriceKeyPress(); });
}

void TFrmBillFirstStock::barcodeQuantity(const std::function<void()>& appendByBar) {
    // The line filling zeroes the opening quantity; a line of the barcode
    // bar's quantity box takes the typed quantity (its amount follows).
    auto* qty = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    // Taken before the base handler runs, so whatever that handler does to the box cannot alter
    // the quantity used below.
    const QString typed = qty ? qty->text().trimmed() : QString();
    const int before = LineCount();
    appendByBar();
    db::DataSet& ds = *AdoqBillDlt;
    // Only a grown count means that a line was added. From 3 to 4 lines, the last one takes the
    // typed quantity; still at 3, no existing line may be touched.
    if (LineCount() <= before || !ds.active()) return;
    ds.last();
    ds.edit();
    db::Field& q = ds.fieldByName(QStringLiteral("Quantity"));
    // The text goes through the field's own handler, as if typed into the cell, because setting
    // the value directly would leave out the amount calculation. This relies on bindLineHandlers
    // having run when the lines were opened.
    q.OnSetText(q, typed);
    ds.post();
    RefreshTotals();
}

// Fills the current line but does not post it; a line already being inserted or edited stays in
// that state. The quantity and amount start at 0 and the price is the goods' purchase price
// rounded to PriceDeci: with 2 decimals, 3.456 becomes 3.46. The warehouse is the header's at this
// moment, so changing the header later does not alter the line.
void TFrmBillFirstStock::FillLineDefaults() {
    db::DataSet& ds = *AdoqBillDlt;
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    const double inPrice = GoodsInPrice(DMData().ADOConnection1(), goods);
    ds.fieldByName(QStringLiteral("Quantity")).setValue(0);
    ds.fieldByName(QStringLiteral("OrdInQty")).setValue(0);
    ds.fieldByName(QStringLiteral("OrdOutQty")).setValue(0);
    ds.fieldByName(QStringLiteral("Sums")).setValue(0);
    ds.fieldByName(QStringLiteral("Price")).setValue(RoundDigits(Rt().PriceDeci, inPrice));
    ds.fieldByName(QStringLiteral("StorageNo")).setValue(EditStorage->Hint().trimmed());
}

void TFrmBillFirstStock::bindLineHandlers(db::DataSet& ds) {
    BindQuantityPriceSums(ds, true);
    // A warehouse typed into a line must exist.
    if (db::Field* f = ds.findField(QStringLiteral("StorageNo")))
        f->OnSetText = [this](db::Field& field, const QString& text) {
            db::DataSet& l = *field.dataSet();
            // A field can be set only while its row is being edited, so a browsing data set is
            // switched first. An empty code is accepted without a query; an unknown one is told
            // and cleared, so the wrong text does not stay in the line.
            if (l.state() == db::DataSetState::Browse) l.edit();
            const QString typed = text.trimmed();
            if (!typed.isEmpty() && !MasterRowExists(DMData().ADOConnection1(), "Storage", typed)) {
                ui::ShowMessage(QString(), QStringLiteral("没有此仓库!"), this);
                field.setAsString(QString());
                return;
            }
            field.setAsString(typed);
        };
    // The amount follows from quantity and price, so typing into its column is blocked to keep the
    // three in agreement.
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i) {
        TZdColumn* c = LineGrid->Columns()->GetColumn(i);
        if (c->FieldName().compare(QStringLiteral("Sums"), Qt::CaseInsensitive) == 0)
            c->SetReadOnly(true);
    }
}

// The order of steps matters: settle an earlier save of unknown outcome, resolve typed codes, post
// the open line, drop lines without goods, validate, ask, and only then write. Each early return
// leaves the entry open in its present state.
void TFrmBillFirstStock::BtSaveClick() {
    // An entry whose save lost its answer is looked up first: stored, it is
    // told and never saved twice.
    if (EditState == Add && !KeyAllowsSave(entryKeyed())) return;
    if (!ResolvePendingLookups()) return;
    BeforeSave();
    db::DataSet& ds = *AdoqBillDlt;
    // A line still being edited is posted first, so that its last typed values are among those
    // counted, checked and saved.
    if (ds.active() && ds.state() != db::DataSetState::Browse) ds.post();
    const QString storage = EditStorage->Hint().trimmed();
    // Counted before the lines without goods are removed, so the validation gets both figures.
    // With 3 lines of which one has no goods, rows is 3 and lines holds 2; with a single line
    // lacking goods, rows is 1 and lines is empty.
    const int rows = ds.active() ? LineCount() : 0;
    if (rows > 0) {
        // The lines without goods go before the other checks.
        const db::ControlsOff controlsOff(ds);
        // The loop does not step on after a delete, because the following record then becomes the
        // current one; calling next as well would skip it.
        for (ds.first(); !ds.eof();) {
            if (ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed().isEmpty())
                ds.deleteRecord();
            else
                ds.next();
        }
        ds.first();
    }
    const QList<OpeningLine> lines = ds.active() ? ReadOpeningLines(ds) : QList<OpeningLine>{};
    const DocRefusal r = ValidateOpeningStock(rows, lines, storage);
    if (r) {
        if (r.kind == RefusalKind::ErrorBox)
            ShowActionError(r.message, this);
        else
            ShowInfo(r.message, this);
        return;
    }
    // The question is asked only while no month is closed. Once one is, the test stops early and
    // Overwrite is false without asking.
    Overwrite = !Rt().HasClosedMonth &&
                ui::AskYesNo(QStringLiteral("提示！"),
                             QStringLiteral("如果同仓库同商品数据,是否覆盖以前的数据？"),
                             ui::DefaultButton::Yes, this);
    QString storedBefore;
    try {
        // An empty result means that this call stored the entry. Any other result says that the
        // entry had already been stored under the same key, and it is told below instead of being
        // written again.
        storedBefore =
            SaveOpeningStock(DMData().ADOConnection1(), *ExportStock, storage,
                             EditRemark->text().trimmed(), lines, Overwrite, Key().Key());
    } catch (...) {
        // The reason after "存盘失败！"; a commit whose answer was lost is
        // told as not known and kept for the next save and the next login.
        ReportCurrentKeyedSaveFailure(entryKeyed());
        return;
    }
    // Reached in both cases, since the entry is now stored either way. The key has to be settled
    // before the window leaves the add state.
    Key().Stored();
    if (!storedBefore.isEmpty()) {
        afterSave();
        ShowInfo(entryKeyed().storedText(storedBefore), this);
        return;
    }
    afterSave();
}

// Shared by a normal save and by an entry found stored under its key. The totals are refreshed
// while the lines are still open, since EnterBrowseState closes them. Printing is enabled last, so
// the state changes before it cannot switch it off again. BtAddClick recognises a successful save
// by the Browse state set here.
void TFrmBillFirstStock::afterSave() {
    RefreshTotals();
    SetState(Browse);
    EnterBrowseState();
    BtPrint->setEnabled(true);  // the saved entry can be printed
}

SavedKind TFrmBillFirstStock::KeyedKind() const {
    return OpeningEntryKind();
}

QString TFrmBillFirstStock::SavedUnderKey(const QString& key) {
    return StoredUnderSaveKey(DMData().ADOConnection1(), key, Key().Kind());
}

void TFrmBillFirstStock::EnterSavedState(const QString&) {
    afterSave();
}

// Bundles what the shared key functions need: how to look up a key, how to leave the window when
// the entry is found stored, and what to tell. It is built anew for each call and its lambdas hold
// this window, so it must not outlive it. The message ignores the number passed in, as the entry
// has none.
KeyedWindow TFrmBillFirstStock::entryKeyed() {
    return {this,
            &Key(),
            [this](const QString& key) { return SavedUnderKey(key); },
            [this](const QString& number) { EnterSavedState(number); },
            [](const QString&) {
                return QStringLiteral(
                    "连接断开前提交的期初库存已经保存。\n"
                    "此后在窗口中所做的修改没有保存；如需更改，请在期初库存列表中修改。");
            },
            {}};
}

void TFrmBillFirstStock::BtCloseClick() {
    // Settled here in the entry's words; the base then finds nothing unknown.
    if (!KeyAllowsCancel(entryKeyed())) return;
    TMDIBaseBill::BtCloseClick();
}

// Returning false keeps the window open. When the user leaves with the outcome unknown, the state
// is set to Browse first, so the base does not meet an entry still in its add state. In the
// remaining cases the base decides.
bool TFrmBillFirstStock::FormClose() {
    switch (KeyOnClose(entryKeyed())) {
        case KeyClose::Stay:
            return false;
        case KeyClose::Leave:
            // Kept for the next login; the user has answered the question.
            SetState(Browse);
            break;
        case KeyClose::Stored:
        case KeyClose::NotStored:
            break;
    }
    return TMDIBaseBill::FormClose();
}

// Returns the number of lines added, 0 when no goods match. Goods already among the lines are not
// looked for, so a second fill with the same condition appends them again.
int TFrmBillFirstStock::AppendGoodsLines(const QueryCondition& where, const QString& storage) {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) ds.open();
    // The lines are appended after those there; a new line nothing was typed
    // into is no line yet.
    if (ds.state() == db::DataSetState::Insert && !ds.modified())
        ds.cancel();
    else if (ds.state() != db::DataSetState::Browse)
        ds.post();
    QSqlQuery q = SelectOpeningGoods(DMData().ADOConnection1(), where);
    int added = 0;
    {
        // The guard's block ends before the move to the first line and the totals, so the grid is
        // connected again by then and is not redrawn for each appended line.
        const db::ControlsOff controlsOff(ds);
        while (q.next()) {
            ds.append();
            const char* cols[] = {"GoodsId",  "GoodsName", "Unit",   "Model",
                                  "Standard", "Barcode",   "Factory"};
            // The order of cols must match the first seven columns of SelectOpeningGoods, with the
            // price as column 7. A text column that the lines do not have is skipped, while the
            // fields set by fieldByName are expected to exist.
            for (int i = 0; i < 7; ++i)
                if (db::Field* f = ds.findField(QString::fromLatin1(cols[i])))
                    f->setValue(q.value(i));
            ds.fieldByName(QStringLiteral("Quantity")).setValue(0);
            ds.fieldByName(QStringLiteral("Price")).setValue(q.value(7).toDouble());
            ds.fieldByName(QStringLiteral("Sums")).setValue(0);
            ds.fieldByName(QStringLiteral("OrdInQty")).setValue(0);
            ds.fieldByName(QStringLiteral("OrdOutQty")).setValue(0);
            ds.fieldByName(QStringLiteral("StorageNo")).setValue(storage);
            ds.post();
            ++added;
        }
    }
    ds.first();
    RefreshTotals();
    return added;
}

void TFrmBillFirstStock::BtFindGoodsClick() {
    if (EditState != Add) {
        ShowInfo(QStringLiteral("请先按新增!"), this);
        return;
    }
    TFrmStockFirstCond dialog(this);
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    // The warehouse chosen in the dialog replaces the header's and becomes the default for lines
    // added later. The appended lines receive it directly; lines already there keep their own.
    const QString code = dialog.StorageCode.trimmed();
    EditStorage->ShowChosenCode(code, MasterName(DMData().ADOConnection1(), "Storage", code));
    DefaultStorage = code;
    EditRemark->clear();
    AppendGoodsLines(dialog.WhereText, code);
}

// ---------------------------------------------------------------- the edit of one row

TFrmFirstStockEdit::TFrmFirstStockEdit(qint64 id, QWidget* parent)
    : TFrmBaseDataEdit(parent), RowId(id) {
    setObjectName(QStringLiteral("FrmFirstStockEdit"));
    setWindowTitle(QStringLiteral("期初库存"));
    auto* form = new QFormLayout(Panel1);
    EditGoods = NamedEdit(Panel1, QStringLiteral("EditGoods"));
    EditStorage = NamedEdit(Panel1, QStringLiteral("EditStorage"));
    // These two boxes are read-only because SaveData reads the goods and warehouse codes back from
    // them, and the stored row is to keep both.
    EditGoods->setReadOnly(true);
    EditStorage->setReadOnly(true);
    EditQuantity = NamedEdit(Panel1, QStringLiteral("EditQuantity"));
    EditPrice = NamedEdit(Panel1, QStringLiteral("EditPrice"));
    EditSum = NamedEdit(Panel1, QStringLiteral("EditSum"));
    EditOrdIn = NamedEdit(Panel1, QStringLiteral("EditOrdInQty"));
    EditOrdOut = NamedEdit(Panel1, QStringLiteral("EditOrdOutQty"));
    EditRemarks = NamedEdit(Panel1, QStringLiteral("EditRemarks"));
    form->addRow(QStringLiteral("商品编码:"), EditGoods);
    form->addRow(QStringLiteral("仓库编码:"), EditStorage);
    form->addRow(QStringLiteral("数量:"), EditQuantity);
    form->addRow(QStringLiteral("成本价:"), EditPrice);
    form->addRow(QStringLiteral("金额:"), EditSum);
    form->addRow(QStringLiteral("期初订入:"), EditOrdIn);
    form->addRow(QStringLiteral("期初订出:"), EditOrdOut);
    form->addRow(QStringLiteral("备注:"), EditRemarks);
    // Rows are changed, never added here; the navigator saves and moves on
    // through the list the dialog was opened from (DSEdit).
    BtSaveAdd->hide();
}

// Puts the list's current record into edit, but the boxes are filled from the database by RowId,
// not from the list's copy.
void TFrmFirstStockEdit::FormShow() {
    if (db::DataSet* ds = EditDataSet(); ds && ds->active() && !ds->isEmpty()) ds->edit();
    loadRow();
}

// RowId has to follow the record the navigator moved to; otherwise loadRow and the next save would
// still address the previous row.
void TFrmFirstStockEdit::RecordMoved() {
    if (db::DataSet* ds = EditDataSet())
        if (db::Field* id = ds->findField(QStringLiteral("Id"))) RowId = id->value().toLongLong();
    loadRow();
}

void TFrmFirstStockEdit::loadRow() {
    QSqlQuery q = SelectOpeningRow(DMData().ADOConnection1(), RowId);
    if (!q.next()) return;
    // The stamp comes from the same query as the values, so it describes exactly what the boxes
    // show. SaveData passes it on to detect a change made in between.
    stamp_ = db::RowStampValue(q.value(8));
    EditGoods->setText(q.value(0).toString());
    EditStorage->setText(q.value(1).toString());
    EditQuantity->setText(QString::number(q.value(2).toDouble(), 'g', 15));
    EditPrice->setText(QString::number(q.value(3).toDouble(), 'f', 4));
    // Keeps the full price behind the four decimals on screen. A stored 2.34567 is shown as
    // 2.3457; left alone, SaveData writes 2.34567 again, whereas a typed 2.35 is written as 2.35.
    shownPrice_ = ShownFigure(q.value(3).toDouble(), EditPrice->text());
    EditSum->setText(QString::number(q.value(4).toDouble(), 'f', 4));
    EditOrdIn->setText(QString::number(q.value(5).toDouble(), 'g', 15));
    EditOrdOut->setText(QString::number(q.value(6).toDouble(), 'g', 15));
    EditRemarks->setText(q.value(7).toString());
    EditQuantity->setFocus();
}

// Returns true only after the row was written. A refusal or failure has been told to the user by
// then, and the boxes keep what was typed.
bool TFrmFirstStockEdit::SaveData() {
    if (!SaveAllowed()) return false;
    OpeningLine l;
    l.goodsId = EditGoods->text().trimmed();
    l.storageNo = EditStorage->text().trimmed();
    l.quantity = fsValue(EditQuantity);
    l.price = shownPrice_.unchanged(EditPrice->text()) ? shownPrice_.stored : fsValue(EditPrice);
    l.sums = fsValue(EditSum);
    l.ordInQty = fsValue(EditOrdIn);
    l.ordOutQty = fsValue(EditOrdOut);
    try {
        FsStock s;
        ChangeOpeningStock(DMData().ADOConnection1(), s.stock, RowId, l,
                           EditRemarks->text().trimmed(), stamp_);
    } catch (const db::RowChanged& e) {
        ShowInfo(e.message(), this);
        return false;
    } catch (const std::exception& e) {
        // The reason on a line after; a commit whose answer was lost is told
        // as not known, never as failed.
        ReportActionFailure(e, this, QStringLiteral("存盘失败！"));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- the list

TFrmFirstStock::TFrmFirstStock(QWidget* parent) : TMDIBaseData(parent) {
    setObjectName(QStringLiteral("FrmFirstStock"));
    setWindowTitle(QStringLiteral("期初库存"));
    ChkAdd->hide();
    PanelTop->hide();
    LbTotal = NamedLabel(PanelBt, QStringLiteral("LbTotal"), QStringLiteral("成本金额 ："));
    EditTotal = NamedEdit(PanelBt, QStringLiteral("EditTotal"));
    EditTotal->setReadOnly(true);
    EditTotal->setAlignment(Qt::AlignRight);
    EditTotal->setMinimumWidth(110);
    if (auto* row = qobject_cast<QBoxLayout*>(PanelBt->layout())) {
        row->addWidget(LbTotal);
        row->addWidget(EditTotal);
    }
}

void TFrmFirstStock::InitForm() {
    TMDIBaseData::InitForm();
    ReportFile = QStringLiteral("FirstStock.rmf");
    HelpPage = QStringLiteral("qckc.htm");
    Reload();
    // Once a month is closed, opening rows are no longer changed or deleted.
    BtEdit->setEnabled(!Rt().HasClosedMonth);
    BtDelete->setEnabled(!Rt().HasClosedMonth);
}

// The current id is remembered before the list is reopened, and the cursor is put back on it if
// possible. The print condition is taken from the same filter, so a printout covers the same rows
// as the list. The total is a query of its own with that filter, shown with fixed decimals: with
// SumDeci 2, 1234.5 appears as 1234.50.
void TFrmFirstStock::Reload() {
    const QString current = ADOqData->active() ? CurrentId() : QString();
    db::Connection& c = DMData().ADOConnection1();
    OpenList(OpeningStockListSql(c.dialect(), filter_), filter_.values());
    if (!current.isEmpty()) LocateId(current);
    PrintWhere = filter_.isEmpty() ? QString() : filter_.sql(c.dialect());
    PrintParams = filter_.values();
    EditTotal->setText(QString::number(RoundDigits(Rt().SumDeci, OpeningStockTotal(c, filter_)),
                                       'f', Rt().SumDeci));
}

void TFrmFirstStock::BtAddClick() {
    TMDIBaseData::BtAddClick();
    TFrmBillFirstStock entry(this);
    ui::ExecModal(&entry);
    // Read again however the dialog ended, because one entry window can save several entries
    // before it is closed.
    Reload();
}

void TFrmFirstStock::BtEditClick() {
    TMDIBaseData::BtEditClick();
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    TFrmFirstStockEdit dialog(id.toLongLong(), this);
    dialog.EditMode = 2;
    dialog.RightModule = ModuleCode;
    // Gives the dialog the list's data source, so its navigator can step through the same rows. As
    // it may save more than one on the way, the list is read again whatever the dialog returns.
    dialog.DSEdit = DSData;
    ui::ExecModal(&dialog);
    Reload();
}

void TFrmFirstStock::BtDeleteClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("RDelete"))) return;
    const QString id = CurrentId();
    if (id.isEmpty()) return;
    if (!ui::AskOkCancel(QStringLiteral("询问"), QStringLiteral("是否删除此记录？"), this)) return;
    // The row before the deleted one becomes current (the first when it was the first).
    QString previousId;
    // On record 4 the cursor goes to 3, reads that id and returns to 4. On record 1 there is no
    // earlier row and previousId stays empty.
    if (const int rec = ADOqData->recNo(); rec > 1) {
        ADOqData->setRecNo(rec - 1);
        previousId = CurrentId();
        ADOqData->setRecNo(rec);
    }
    // Taken from the current record, so the cursor must already be back on the row to delete; the
    // stamp of its neighbour would not fit the id.
    const db::RowStamp shown = db::RowStampOf(*ADOqData);
    try {
        FsStock s;
        DeleteOpeningStock(DMData().ADOConnection1(), s.stock, id.toLongLong(), shown);
    } catch (const db::RowChanged& e) {
        ShowInfo(e.message(), this);
        // The list is refreshed so that the user sees the changed row before deciding again; after
        // other failures it stays as it is.
        Reload();
        return;
    } catch (const std::exception&) {
        ShowInfo(QStringLiteral("删除出错！"), this);
        return;
    }
    Reload();
    // Reload tries to return to the row that was current, which is the one just deleted, so the
    // earlier neighbour is located afterwards.
    if (!previousId.isEmpty()) LocateId(previousId);
}

void TFrmFirstStock::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("RBrow"))) return;
    TFrmStockFirstCond1 dialog(this);
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    // Replaces the former condition as a whole. Cancelling the dialog returns before this, so the
    // list keeps its filter.
    filter_ = dialog.WhereText;
    Reload();
}

}  // namespace erp::stock
