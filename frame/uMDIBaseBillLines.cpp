// Line entry of the goods documents: the line grid's columns from the user's
// layout, the keys of the grid, goods put into lines from the goods lookup,
// from a typed code or name or from the barcode panel, line numbers and the
// stock label. The totals are kept by DBSumList1.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QScopedValueRollback>
#include <optional>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/LineLookups.h"
#include "frame/core/BillBaseData.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/StoredQuantity.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uSetInterface.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"

namespace erp {

namespace {

bool linesSameText(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

bool linesIsGoodsColumn(const QString& f) {
    return linesSameText(f, "GoodsId") || linesSameText(f, "GoodsName");
}

// Detail tables whose lines show no stock: never, or (lines without a
// warehouse) not as the cursor moves over them.
bool linesNoStockTable(const QString& table, bool forScroll) {
    static const char* const always[] = {"DetailInbj", "DetailOutbj", "DetailGsC", "DetailGsInp",
                                         "DetailGsOp"};
    static const char* const onScroll[] = {"DetailProject", "DetailProdTask", "DetailProdCheck",
                                           "DetailProdFare"};
    for (const char* t : always)
        if (linesSameText(table, t)) return true;
    // With forScroll false this second list is skipped. DetailProject therefore gives true to the
    // cursor-move handler and false after goods are typed, so typing still refreshes the stock
    // label there.
    if (forScroll)
        for (const char* t : onScroll)
            if (linesSameText(table, t)) return true;
    return false;
}

// A column the open line set lacks is skipped without an error. That lets the one filling routine
// serve detail tables with different columns.
void linesSetIfThere(db::DataSet& ds, const char* name, const QVariant& value) {
    if (db::Field* f = ds.findField(QString::fromLatin1(name))) f->setValue(value);
}

}  // namespace

// ---------------------------------------------------------------- set-up

void TMDIBaseBill::BuildLineColumns(bool afterLayoutEdit) {
    // The callback below runs for each column the layout supplies and sets its button, read-only
    // flag and popup menu. billInOut is worked out once beforehand, as it depends on the module
    // and not on the column.
    const bool billInOut =
        linesSameText(ModuleCode, "FrmBillIn") || linesSameText(ModuleCode, "FrmBillOut");
    ApplyColumnLayout(
        LineGrid, DMData().ADOConnection1(), DetailTable, Rt().UseCode,
        [this, billInOut, afterLayoutEdit](TZdColumn* c, const LayoutColumn& row) {
            static const char* const lookups[] = {"GoodsId",      "GoodsName",   "StorageNo",
                                                  "StorageNo1",   "StorageNo2",  "StorageName",
                                                  "StorageName1", "StorageName2"};
            // After "表格列" the goods columns alone (as spelt) keep
            // their button; the read-only columns stay read-only, so
            // that no follow-up quantity or computed amount is typed.
            if (afterLayoutEdit) {
                if (row.code == QLatin1String("GoodsId") || row.code == QLatin1String("GoodsName"))
                    c->SetButtonStyle(cbsEllipsis);
            } else {
                // The first build ignores case and also gives the warehouse columns a button. A
                // layout code spelt "goodsid" gets its button here but not after a layout edit.
                for (const char* l : lookups)
                    if (linesSameText(row.code, l)) c->SetButtonStyle(cbsEllipsis);
            }
            static const char* const readOnly[] = {"TaxSums", "Unit",    "Unit1",      "QtyRate",
                                                   "BackQty", "Barcode", "BeQuantity", "CheckQty"};
            // Sums can be typed only in FrmBillIn and FrmBillOut; in other modules it starts out
            // read-only. The list below can add to that but never lifts it.
            bool ro = !billInOut && linesSameText(row.code, "Sums");
            for (const char* r : readOnly)
                if (linesSameText(row.code, r)) ro = true;
            if (ro) c->SetReadOnly(true);
            // Quantity takes PopupMenu4 before ColumnMenu is asked, so a menu returned for
            // Quantity there would have no effect. A column that gets null here has no menu of its
            // own set, and the right click falls back to PopupMenu1.
            if (row.code == QLatin1String("Quantity"))
                c->SetPopupMenu(PopupMenu4);
            else if (QMenu* menu = ColumnMenu(row.code))
                c->SetPopupMenu(menu);
        });
}

// Call this once, before the lines are first opened. The typed-goods handlers are attached in
// AfterOpen, so a set that is already open has none until its next opening, and a second call
// would wrap AfterOpen and AfterScroll around themselves.
void TMDIBaseBill::InitLineEntry() {
    // The line fields take their types and sizes from the detail table: a
    // cell takes no more characters than its column holds.
    AdoqBillDlt->setColumnTable(DetailTable);
    LineGrid->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers shift) {
        runAction([&] { DBGrid1KeyDown(key, shift); });
    };
    LineGrid->OnDblClick = [this](QObject*) { runAction([this] { DBGrid1DblClick(); }); };
    LineGrid->OnEditButtonClick = [this](QObject*) { runAction([this] { DBGrid1DblClick(); }); };
    LineGrid->OnExit = [this](QObject*) { runAction([this] { DBGrid1Exit(); }); };
    LineGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The line menu, or the column's own (the quantity's stock menu).
    ConnectAction(this, LineGrid, &QWidget::customContextMenuRequested, [this](const QPoint& p) {
        QMenu* own = LineGrid->ColumnPopupMenuAt(p);
        (own ? own : PopupMenu1)->popup(LineGrid->viewport()->mapToGlobal(p));
    });
    if (QAction* n1 = PopupMenu1->findChild<QAction*>(QStringLiteral("N1")))
        ConnectAction(this, n1, &QAction::triggered, [this] { N1Click(); });
    if (QAction* n2 = PopupMenu1->findChild<QAction*>(QStringLiteral("N2")))
        ConnectAction(this, n2, &QAction::triggered, [this] { N2Click(); });

    // The typed-goods handlers bind to the fields each time the lines open.
    auto afterOpen = AdoqBillDlt->AfterOpen;
    // The handler found on the set is kept and runs first. Display formats it sets are cleared by
    // the loop that follows, so a form that wants a format has to set it in LinesOpened, which
    // runs last.
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        for (int i = 0; i < ds.fieldCount(); ++i) ds.field(i).setDisplayFormat(QString());
        if (db::Field* f = ds.findField(QStringLiteral("GoodsId")))
            f->OnSetText = [this](db::Field& fl, const QString& t) {
                AdoqBillDltGoodsIdSetText(fl, t);
            };
        if (db::Field* f = ds.findField(QStringLiteral("GoodsName")))
            f->OnSetText = [this](db::Field& fl, const QString& t) {
                AdoqBillDltGoodsNameSetText(fl, t);
            };
        LinesOpened(ds);
    };
    auto afterScroll = AdoqBillDlt->AfterScroll;
    // The earlier scroll handler runs before the stock label is considered, so what it changes on
    // the line is already in place when the label is refreshed.
    AdoqBillDlt->AfterScroll = [this, afterScroll](db::DataSet& ds) {
        if (afterScroll) afterScroll(ds);
        runAction([this] { AdoqBillDltAfterScroll(); });
    };

    // The barcode panel.
    if (auto* label = PanelBar->findChild<QLabel*>(QStringLiteral("Label10"))) {
        // From here on the label is found only as LbCode. A later search of the panel for Label10
        // returns nothing.
        label->setObjectName(QStringLiteral("LbCode"));
        label->setText(QStringLiteral("条码/编号:"));
    }
    auto* code = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* qty = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    auto* price = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditPrice"));
    for (QLineEdit* e : {code, qty, price})
        if (e) e->setToolTip(QStringLiteral("录入后按回车"));
    if (qty) qty->setText(QStringLiteral("1"));
    if (price) price->setText(QStringLiteral("0"));
    // With ChkQty ticked, Enter in the code box leads to the quantity box instead of adding the
    // line at once. The 1 set above is then the quantity offered.
    if (auto* chk = PanelBar->findChild<QCheckBox*>(QStringLiteral("ChkQty")))
        chk->setChecked(true);
    if (code) ConnectAction(this, code, &QLineEdit::returnPressed, [this] { EditCodeKeyPress(); });
    if (qty) ConnectAction(this, qty, &QLineEdit::returnPressed, [this] { EditQtyKeyPress(); });
    if (price)
        ConnectAction(this, price, &QLineEdit::returnPressed, [this] { EditPriceKeyPress(); });
}

// ---------------------------------------------------------------- helpers

int TMDIBaseBill::LineCount() const {
    return LineCountOf(*AdoqBillDlt);
}

// A line counts as empty until GoodsId holds more than blanks, whatever else was typed into it.
// Closed lines or a missing GoodsId column also give false. DBGrid1Exit removes lines by this
// test, so changing it changes which lines survive.
bool TMDIBaseBill::lineHasGoods() const {
    db::Field* f =
        AdoqBillDlt->active() ? AdoqBillDlt->findField(QStringLiteral("GoodsId")) : nullptr;
    return f && !f->asString().trimmed().isEmpty();
}

// The first column of that name is taken. If the user's layout has no such column the cursor stays
// where it is, and the caller is not told.
void TMDIBaseBill::goToColumn(const QString& fieldName) {
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i)
        if (LineGrid->Columns()->GetColumn(i)->FieldName().compare(fieldName,
                                                                   Qt::CaseInsensitive) == 0) {
            LineGrid->SetSelectedIndex(i);
            return;
        }
}

// An empty name, closed lines or a field the lines do not have leaves the focus alone. A field
// that exists but has no column in the layout still brings the keyboard to the grid.
void TMDIBaseBill::focusRefusedCell(const QString& fieldName) {
    if (fieldName.isEmpty() || !AdoqBillDlt->active() || !AdoqBillDlt->findField(fieldName)) return;
    LineGrid->setFocus(Qt::OtherFocusReason);
    goToColumn(fieldName);
}

void TMDIBaseBill::FocusGoodsColumn() {
    LineGrid->setFocus(Qt::OtherFocusReason);
    goToColumn(QStringLiteral("GoodsId"));
}

// Does nothing here. It is called at the end of each opening, when the GoodsId and GoodsName
// handlers are already bound.
void TMDIBaseBill::LinesOpened(db::DataSet&) {}

// Hiding ChkPrice does not untick it, and EditQtyKeyPress still reads its state to decide whether
// to go on to the price box.
void TMDIBaseBill::HideBarPrice() {
    for (const char* name : {"EditPrice", "ChkPrice"})
        if (QWidget* w = PanelBar->findChild<QWidget*>(QString::fromLatin1(name))) w->hide();
}

// Acts only while Quantity is the selected column, the document is in Add or Modify and the line
// has goods. storageColumn must exist in the lines, because it is read with fieldByName and not
// looked for first.
void TMDIBaseBill::WarnIssueQuantity(const QString& storageColumn) {
    const int col = LineGrid->GetSelectedIndex();
    if (col < 0 || col >= LineGrid->Columns()->Count()) return;
    if (LineGrid->Columns()->GetColumn(col)->FieldName().compare(QLatin1String("Quantity"),
                                                                 Qt::CaseInsensitive) != 0)
        return;
    if (EditState != Add && EditState != Modify) return;
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active() || ds.isEmpty()) return;
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    if (goods.isEmpty()) return;
    const QString storage = ds.fieldByName(storageColumn).asString().trimmed();
    // A changed line's stored quantity comes back to its own goods and warehouse only.
    db::Field* id = ds.findField(QStringLiteral("Id"));
    // A new document has nothing stored yet, so the figure is 0 in Add. In Modify the line is
    // found by its Id together with the document number, and lines without an Id column also count
    // as 0.
    const double stored =
        EditState == Modify && id
            ? StoredLineQuantity(DMData().ADOConnection1(), DetailTable, EditNo->text().trimmed(),
                                 id->value(), goods, storage, storageColumn)
            : 0.0;
    ShowRefusal(IssueStockWarning(*ExportStock, goods, storage,
                                  ds.fieldByName(QStringLiteral("Quantity")).asFloat(), stored,
                                  Rt().IfExcess, EditState == Add));
}

// The assignment replaces an OnColExit handler set earlier, so the last call decides which
// warehouse column is watched. WarnIssueQuantity looks at the selected column, so it relies on the
// column being left still being selected when the event fires.
void TMDIBaseBill::WatchIssueQuantity(const QString& storageColumn) {
    LineGrid->OnColExit = [this, storageColumn](QObject*, bool&, QString&) {
        runAction([this, storageColumn] { WarnIssueQuantity(storageColumn); });
    };
}

// Gives the title the user's layout shows for a field. Another table's name or a column absent
// from the layout gives an empty string, which the caller must be ready for.
QString TMDIBaseBill::LineCaption(const QString& table, const QString& column) const {
    if (table.compare(DetailTable, Qt::CaseInsensitive) != 0) return {};
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i) {
        TZdColumn* c = LineGrid->Columns()->GetColumn(i);
        if (c->FieldName().compare(column, Qt::CaseInsensitive) == 0)
            return c->Title()->GetCaption().trimmed();
    }
    return {};
}

// With BillLen at 20, a count of 19 still appends and a count of 20 returns false. The edit state
// and the goods of the current line are not tested here; the callers do that.
bool TMDIBaseBill::appendLine() {
    if (LineCount() >= Rt().BillLen) return false;  // the line limit stops appending silently
    AdoqBillDlt->append();
    return true;
}

void TMDIBaseBill::RenumberLines() {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active() || !ds.findField(QStringLiteral("ItemIndex"))) return;
    ZdForEachRecord(ds, [&ds] {
        const int pos = ds.recNo();
        db::Field& f = ds.fieldByName(QStringLiteral("ItemIndex"));
        // Only numbers that differ are written, so lines already in place are not put into edit.
        // After the second of four lines is deleted the rest hold 1, 3 and 4 at positions 1, 2 and
        // 3, and just the last two are rewritten.
        if (f.asInteger() != pos) {
            ds.edit();
            f.setValue(pos);
            ds.post();
        }
    });
}

// Works on the current line of this window. FillLineDefaults is handed over as a callback because
// it has to run between the goods data and the price.
bool TMDIBaseBill::FillLineWithGoods(const QString& goodsId, double quantity, const double* price) {
    return FillGoodsInto(
        *AdoqBillDlt, goodsId, quantity, [this] { FillLineDefaults(); }, price);
}

QStringList TMDIBaseBill::FindGoodsByText(const QString& text, bool byName) {
    return FindGoodsIds(DMData().ADOConnection1(), text, byName);
}

// Copies the goods record into the current line of ds and posts it. Unknown goods give false
// before ds is touched. The line's earlier quantity and remarks are overwritten, so callers that
// must keep a filled line append a new one first. The defaults callback has to work on the same
// ds.
bool TMDIBaseBill::FillGoodsInto(db::DataSet& ds, const QString& goodsId, double quantity,
                                 const std::function<void()>& defaults, const double* price) {
    const std::optional<LineGoods> found = ReadLineGoods(DMData().ADOConnection1(), goodsId);
    if (!found) return false;
    const LineGoods& g = *found;
    // A line already in insert or edit is used as it stands. That is how a line just appended by
    // the barcode panel receives its goods instead of a second line being started.
    if (ds.state() == db::DataSetState::Browse) {
        if (ds.isEmpty())
            ds.append();
        else
            ds.edit();
    }
    linesSetIfThere(ds, "GoodsId", g.Id);
    linesSetIfThere(ds, "GoodsName", g.Name);
    linesSetIfThere(ds, "Unit", g.Unit);
    linesSetIfThere(ds, "Standard", g.Standard);
    linesSetIfThere(ds, "Model", g.Model);
    linesSetIfThere(ds, "Barcode", g.Barcode);
    linesSetIfThere(ds, "Unit1", g.Unit1);
    linesSetIfThere(ds, "QtyRate", g.QtyRate);
    linesSetIfThere(ds, "Factory", g.Factory);
    linesSetIfThere(ds, "Quantity", quantity);
    linesSetIfThere(ds, "Remarks", QString());
    // Defaults come after the goods data, so they can read or replace it, and before the price, so
    // a price given by the caller wins over a default one.
    if (defaults) defaults();
    if (price) linesSetIfThere(ds, "Price", *price);
    // The form's quantity handler recomputes the line's amounts.
    if (db::Field* q = ds.findField(QStringLiteral("Quantity")); q && q->OnSetText)
        q->OnSetText(*q, q->text());
    // Posting comes last, after the quantity handler has run, so the amounts it sets go into the
    // same post as the goods.
    ds.post();
    return true;
}

// Each goods gets a line of its own with quantity 1. With three ids and an empty current line, the
// first fills that line and two are appended; if the current line has goods, all three are
// appended. At the line limit the loop ends and the remaining ids are not entered.
void TMDIBaseBill::fillTickedGoods(const QStringList& ids) {
    db::DataSet& ds = *AdoqBillDlt;
    // While controls are disabled AdoqBillDltAfterScroll returns at once, so the stock is not read
    // for each line added. Both ways out must enable them again, or the label would stop following
    // the cursor.
    ds.disableControls();
    try {
        for (const QString& id : ids) {
            // A line with goods keeps them: the next goods goes into a new line.
            if (lineHasGoods()) {
                if (ds.state() != db::DataSetState::Browse) ds.post();
                if (!appendLine()) break;
            }
            FillLineWithGoods(id, 1);
        }
    } catch (...) {
        ds.enableControls();
        throw;
    }
    ds.enableControls();
}

GoodsLookupResult TMDIBaseBill::lookUpGoods(const GoodsLookupRequest& req, QWidget* back) {
    const GoodsLookupResult r = RunGoodsLookup(this, req);
    // The control that asked takes the keyboard again: the cell editor that
    // had it is gone by now (the line moved on), and without a focused
    // control the window would swallow what the user types next.
    if (back && back->isVisible()) back->setFocus(Qt::OtherFocusReason);
    return r;
}

void TMDIBaseBill::runGoodsLookup(const QString& text) {
    GoodsLookupRequest req;
    req.SelectMode = 0;
    req.SelectedId = text;
    req.CallerName = objectName();
    req.StockStorageNo = DefaultStorage;
    const GoodsLookupResult r = lookUpGoods(req, LineGrid);
    if (!r.ok) return;
    // Ticked goods go before a single choice. The single choice replaces the goods of the current
    // line and sets its quantity to 1, while ticked goods leave a filled line as it is.
    if (!r.ticked.isEmpty())
        fillTickedGoods(r.ticked);
    else if (!r.SelectedId.isEmpty())
        FillLineWithGoods(r.SelectedId, 1);
    RefreshStockLabel();
}

// With the other-unit setting on, the cursor goes from the goods to QtyUnit, and DBGrid1KeyPress
// takes it from there to Quantity.
QString TMDIBaseBill::QuantityEntryField() const {
    return Rt().IsOtherUnit ? QStringLiteral("QtyUnit") : QStringLiteral("Quantity");
}

// ---------------------------------------------------------------- grid

QString TMDIBaseBill::CurrentLineField() const {
    const int col = LineGrid->GetSelectedIndex();
    if (col < 0 || col >= LineGrid->Columns()->Count()) return {};
    return LineGrid->Columns()->GetColumn(col)->FieldName();
}

// Returns the suffix of a warehouse column: StorageNo gives an empty string, StorageName2 gives
// "2", GoodsId gives "-". An empty result is thus a match, and the dash means that the field is no
// warehouse column.
QString TMDIBaseBill::StoragePairOf(const QString& field) {
    for (const char* pair : {"", "1", "2"})
        for (const char* head : {"StorageNo", "StorageName"})
            if (field.compare(QLatin1String(head) + QLatin1String(pair), Qt::CaseInsensitive) == 0)
                return QString::fromLatin1(pair);
    return QStringLiteral("-");
}

// The double click, the cell button, the lookup key and Enter on an empty goods cell all end here.
// Outside Add and Modify nothing opens.
void TMDIBaseBill::DBGrid1DblClick() {
    if (!AdoqBillDlt->active() || (EditState != Add && EditState != Modify)) return;
    const QString field = CurrentLineField();
    if (linesIsGoodsColumn(field)) {
        runGoodsLookup(LineGrid->SelectedCellText());
    } else if (StoragePairOf(field).isEmpty()) {
        // Reached only for StorageNo and StorageName. Columns with the suffix 1 or 2 return a
        // non-empty pair and open nothing in this method.
        LookUpLineStorage(QString());
    }
}

// pair is a suffix as StoragePairOf returns it: "1" writes StorageNo1 and StorageName1 together,
// so number and name stay matched. An empty choice leaves the line unchanged, and a chosen one is
// not posted here.
void TMDIBaseBill::LookUpLineStorage(const QString& pair) {
    const QString noColumn = QStringLiteral("StorageNo") + pair;
    db::Field* no = AdoqBillDlt->findField(noColumn);
    const StorageLookupResult r = RunStorageLookup(this, no ? no->asString() : QString());
    if (r.SelectedId.isEmpty()) return;
    if (AdoqBillDlt->state() == db::DataSetState::Browse) AdoqBillDlt->edit();
    linesSetIfThere(*AdoqBillDlt, noColumn.toLatin1().constData(), r.SelectedId);
    linesSetIfThere(*AdoqBillDlt, (QStringLiteral("StorageName") + pair).toLatin1().constData(),
                    r.SelectedName);
}

void TMDIBaseBill::DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift) {
    const int col = LineGrid->GetSelectedIndex();
    const QString field = col >= 0 && col < LineGrid->Columns()->Count()
                              ? LineGrid->Columns()->GetColumn(col)->FieldName()
                              : QString();
    // The key itself is decided in the shared LineGridKeyDown; this method only supplies the
    // line's state and the actions. Of the goods columns, only GoodsId is passed as the item
    // column.
    LineGridKeys keys;
    keys.mods = shift;
    keys.lines = AdoqBillDlt.get();
    keys.itemColumn = linesSameText(field, "GoodsId");
    keys.lineHasItem = [this] { return lineHasGoods(); };
    keys.moveOn = [this] { DBGrid1KeyPress(); };
    keys.lookUp = [this] { DBGrid1DblClick(); };
    keys.addLine = [this] { N1Click(); };
    keys.deleteLine = [this] {
        // The flag is true only while N2Click runs and gets its former value back on each way out,
        // an exception included. Code reached from N2Click can thus tell a deletion by key from
        // one by menu.
        const QScopedValueRollback byKey(deletingLineByKey_, true);
        N2Click();
    };
    LineGridKeyDown(key, keys);
}

// Moves the cursor on when a cell is finished: from the goods to the quantity entry field,
// otherwise to the right, and from the end of the line to GoodsId of the next one.
void TMDIBaseBill::DBGrid1KeyPress() {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) return;
    // The cell's text into its field; its own lookup just cancelled, no second one.
    if (!TakeCellText(ds)) return;
    const int col = LineGrid->GetSelectedIndex();
    const int count = LineGrid->Columns()->Count();
    if (col < 0 || col >= count) return;
    const QString field = LineGrid->Columns()->GetColumn(col)->FieldName();
    if (linesIsGoodsColumn(field)) {
        // Without goods the cursor does not move on: the lookup opens in Add and Modify, and in
        // other states nothing happens.
        if (!lineHasGoods()) {
            if (EditState == Add || EditState == Modify) DBGrid1DblClick();
            return;
        }
        goToColumn(QuantityEntryField());
        return;
    }
    if (linesSameText(field, "QtyUnit")) {
        goToColumn(QStringLiteral("Quantity"));
        return;
    }
    // LineEndField can name a column that ends the line before the layout's last one. When it is
    // empty, or its column is not in the layout, the last column is the end.
    const QString lineEnd = LineEndField();
    const bool last = col == count - 1 ||
                      (!lineEnd.isEmpty() && field.compare(lineEnd, Qt::CaseInsensitive) == 0);
    if (!last) {
        LineGrid->SetSelectedIndex(col + 1);
        return;
    }
    if (!lineHasGoods()) {
        goToColumn(QStringLiteral("GoodsId"));
        return;
    }
    if (ds.state() != db::DataSetState::Browse) ds.post();
    if (ds.recNo() < LineCount())
        ds.next();
    else if (EditState == Add || EditState == Modify)
        appendLine();
    goToColumn(QStringLiteral("GoodsId"));
}

// Settles the current line when the grid is left: a line with goods is posted, one without goods
// is removed. Outside Add and Modify no existing line is deleted.
void TMDIBaseBill::DBGrid1Exit() {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) return;
    if (!lineHasGoods()) {
        // Insert is tested first because such a line is not yet a record of the set. Cancelling
        // drops it, whereas deleteRecord is meant for lines already posted.
        if (ds.state() == db::DataSetState::Insert)
            ds.cancel();
        else if (!ds.isEmpty() && (EditState == Add || EditState == Modify))
            ds.deleteRecord();
        return;
    }
    if (ds.state() != db::DataSetState::Browse) ds.post();
}

// ---------------------------------------------------------------- typed goods

void TMDIBaseBill::AdoqBillDltGoodsIdSetText(db::Field& field, const QString& text) {
    // Stores the typed text and then turns it into goods. One match fills the line, anything else
    // normally opens the lookup, and empty text just clears the cell. The name column shares this
    // method; the field's own name decides whether codes or names are searched.
    db::DataSet& ds = *field.dataSet();
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    field.setAsString(text);
    const QString& typed = text;
    if (typed.isEmpty()) return;
    const bool byName =
        field.fieldName().compare(QStringLiteral("GoodsName"), Qt::CaseInsensitive) == 0;
    const QStringList found = FindGoodsIds(DMData().ADOConnection1(), typed, byName);
    // With three matches for a typed code and TypedGoodsTakesFirst set, the first is taken without
    // asking. Three matches for a typed name still open the lookup.
    if (found.size() == 1 || (TypedGoodsTakesFirst && !byName && !found.isEmpty())) {
        FillLineWithGoods(found.first(), 1);
    } else {
        GoodsLookupRequest req;
        req.SelectMode = TypedGoodsSelectMode;
        req.SelectedId = typed;
        req.CallerName = objectName();
        req.StockStorageNo = DefaultStorage;
        const GoodsLookupResult r = lookUpGoods(req, LineGrid);
        if (!r.ok || (r.ticked.isEmpty() && r.SelectedId.isEmpty())) {
            // Cancelled: the typed column is emptied and keeps the cursor.
            field.setAsString(QString());
            KeepCancelledCodeCell(LineGrid, field.fieldName());
            return;
        }
        if (!r.ticked.isEmpty()) {
            // The typed text still stands in GoodsId and would make the line look filled. Emptying
            // it lets the first ticked goods take this line rather than a new one.
            linesSetIfThere(ds, "GoodsId", QString());
            fillTickedGoods(r.ticked);
        } else {
            FillLineWithGoods(r.SelectedId, 1);
        }
    }
    if (!linesNoStockTable(DetailTable, false)) RefreshStockLabel();
}

void TMDIBaseBill::AdoqBillDltGoodsNameSetText(db::Field& field, const QString& text) {
    AdoqBillDltGoodsIdSetText(field, text);
}

// ---------------------------------------------------------------- stock, lines

void TMDIBaseBill::AdoqBillDltAfterScroll() {
    // The save's and the validation's own passes over the lines leave the label alone.
    if (AdoqBillDlt->controlsDisabled()) return;
    if (!lineHasGoods() || linesNoStockTable(DetailTable, true)) return;
    RefreshStockLabel();
}

// The line's own warehouse column wins even when it is empty, and the header is asked only if the
// lines have no such column. The result can therefore be a number, an empty string or no value,
// and callers treat the last two differently.
std::optional<QString> TMDIBaseBill::LineStockStorage() const {
    const db::Field* st = AdoqBillDlt->findField(linesSameText(DetailTable, "DetailGsM")
                                                     ? QStringLiteral("StorageNo1")
                                                     : QStringLiteral("StorageNo"));
    if (st) return st->asString().trimmed();
    return LinesHeaderStorage();
}

void TMDIBaseBill::RefreshStockLabel(bool reread) {
    if (!AdoqBillDlt->active()) return;
    const QString goods = AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    const std::optional<QString> storage = LineStockStorage();
    // The stock is read when the goods or warehouse of the current line changes.
    const QString key = goods + QChar(0x1f) + storage.value_or(QString());
    // The separator in the key keeps pairs apart: goods "12" with warehouse "3" and goods "1" with
    // warehouse "23" give different keys. Pass reread when the stock itself may have changed while
    // goods and warehouse stayed the same.
    if (!reread && key == stockLabelKey_) return;
    stockLabelKey_ = key;
    QString text = QStringLiteral("库存数量:");
    if (!goods.isEmpty() && storage && ExportStock) {
        const TVQExportStock::Stock row = ExportStock->ReadStock(goods, *storage);
        // Up to 15 significant digits are shown without trailing zeros, so 1234.50 appears as
        // 1234.5. Without a stock row the caption stays bare, which differs from a stock of 0.
        if (row.found) text += QString::number(row.quantity, 'g', 15);
    }
    lbkcqty->setText(text);
}

void TMDIBaseBill::PopupMenu4Popup() {
    QAction* item = PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
    const db::DataSet& ds = *AdoqBillDlt;
    if (!item || !ExportStock || !ds.active() || ds.isEmpty()) return;
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    if (goods.isEmpty()) return;
    const std::optional<QString> storage = LineStockStorage();
    // A warehouse column that is still empty leaves the menu item's text as it was. With no
    // warehouse column and none from the header, the stock is asked for with an empty number.
    if (storage && storage->isEmpty()) return;
    item->setText(StockQuantityCaption(*ExportStock, goods, storage.value_or(QString())));
}

void TMDIBaseBill::ClearStockLabel() {
    // The key has to go along with the text. If it stayed, the next refresh for the same goods and
    // warehouse would return early and leave the label without a number.
    stockLabelKey_.clear();
    lbkcqty->setText(QStringLiteral("库存数量:"));
}

void TMDIBaseBill::N1Click() {
    if (EditState != Add && EditState != Modify) return;
    // Only after a line with goods: a document without lines gets its first
    // line where the clerk types into the grid.
    if (!AdoqBillDlt->active() || !lineHasGoods()) return;
    if (AdoqBillDlt->state() != db::DataSetState::Browse) AdoqBillDlt->post();
    appendLine();  // the cursor keeps its column
}

void TMDIBaseBill::N2Click() {
    if (EditState != Add && EditState != Modify) return;
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active() || ds.isEmpty()) return;
    if (ds.state() == db::DataSetState::Insert)
        ds.cancel();
    else
        ds.deleteRecord();
    // Renumbering follows both branches, so ItemIndex runs without gaps after a deletion.
    RenumberLines();
}

void TMDIBaseBill::BtInterfaceClick() {
    TMDIBase::BtInterfaceClick();  // the right "Rface"
    if (!EditModuleColumnLayout(ModuleCode, Rt().UseCode, this)) return;
    BuildLineColumns(/*afterLayoutEdit=*/true);
    // The rebuilt columns carry only the read-only flags of the layout pass, so those of the edit
    // state are put on again afterwards.
    if (EditState == Add || EditState == Modify) SetColumnsReadOnly();
}

// ---------------------------------------------------------------- barcode panel

void TMDIBaseBill::EditCodeKeyPress() {
    // Enter in the code box. The text is first compared with the lines already entered, then
    // turned into goods. With ChkQty ticked the goods waits in barcodeGoods_ for Enter in the
    // quantity box; otherwise a line is appended at once with BarcodeQuantity.
    auto* code = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* qty = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    auto* chkQty = PanelBar->findChild<QCheckBox*>(QStringLiteral("ChkQty"));
    const QString text = code->text();
    if (text.isEmpty() || !AdoqBillDlt->active()) return;
    db::DataSet& ds = *AdoqBillDlt;
    // The pending line is posted before the pass below moves through the records, so its goods
    // take part in the comparison too.
    if (ds.state() != db::DataSetState::Browse) ds.post();
    bool already = false;
    ZdForEachRecord(ds, [&] {
        // The whole text must match apart from case: "a100" finds "A100", but "A10" does not.
        for (const char* f : {"GoodsId", "Barcode"})
            if (db::Field* fl = ds.findField(QString::fromLatin1(f)))
                if (fl->asString().trimmed().compare(text, Qt::CaseInsensitive) == 0)
                    already = true;
    });
    if (already) {
        ui::ShowMessage(QString(), QStringLiteral("此商品已经加入单据了"), this);
        code->clear();
        return;
    }
    const QString goods = TakeBarcodeGoods(text, code);
    if (goods.isEmpty()) return;
    if (chkQty && chkQty->isChecked()) {
        qty->setFocus();
        qty->selectAll();
        return;
    }
    // A scanned goods is never dropped: the line limit holds for the keys,
    // the commands and the lookup, not for the barcode panel.
    ds.append();
    FillLineWithGoods(goods, BarcodeQuantity);
    code->clear();
    // With the waiting goods cleared, a later Enter in the quantity box goes back to the code box
    // instead of adding the same goods again.
    barcodeGoods_.clear();
}

// Returns the goods id for a scanned text and remembers it in barcodeGoods_ for the quantity and
// price handlers. Several matches open the lookup, as TypedGoodsTakesFirst is not consulted here.
// An empty result means that nothing was chosen.
QString TMDIBaseBill::TakeBarcodeGoods(const QString& text, QLineEdit* code, bool showCode) {
    const QStringList found = FindGoodsIds(DMData().ADOConnection1(), text, false);
    QString goods;
    if (found.size() == 1) {
        goods = found.first();
    } else {
        GoodsLookupRequest req;
        req.SelectMode = 2;
        req.SelectedId = text;
        req.CallerName = objectName();
        req.StockStorageNo = DefaultStorage;
        const GoodsLookupResult r = lookUpGoods(req, code);
        if (!r.ok || r.SelectedId.isEmpty()) return {};
        goods = r.SelectedId;
        // After a lookup the box shows the chosen goods, as id or as barcode, in place of the
        // typed text. The quantity and price handlers test this box for text before they add a
        // line.
        if (showCode)
            code->setText(goods);
        else if (const std::optional<LineGoods> g = ReadLineGoods(DMData().ADOConnection1(), goods))
            code->setText(g->Barcode);
    }
    barcodeGoods_ = goods;
    return goods;
}

// Completes a waiting scan. It needs text in the code box as well as goods in barcodeGoods_, else
// the cursor returns to the code box. With ChkPrice ticked no line is added here;
// EditPriceKeyPress does that.
void TMDIBaseBill::EditQtyKeyPress() {
    auto* code = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* qty = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    auto* price = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditPrice"));
    auto* chkPrice = PanelBar->findChild<QCheckBox*>(QStringLiteral("ChkPrice"));
    if (code->text().trimmed().isEmpty() || barcodeGoods_.isEmpty()) {
        code->setFocus();
        return;
    }
    if (chkPrice && chkPrice->isChecked()) {
        price->setFocus();
        price->selectAll();
        return;
    }
    AdoqBillDlt->append();
    // Text that is not a number converts to 0, so the line then gets quantity 0. No price is
    // passed, which leaves the one set by the defaults.
    FillLineWithGoods(barcodeGoods_, qty->text().toDouble());
    barcodeGoods_.clear();
    code->clear();
    qty->setText(QStringLiteral("1"));
    code->setFocus();
}

void TMDIBaseBill::EditPriceKeyPress() {
    auto* code = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* qty = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    auto* price = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditPrice"));
    if (code->text().trimmed().isEmpty() || barcodeGoods_.isEmpty()) {
        code->setFocus();
        return;
    }
    const double p = price->text().toDouble();
    AdoqBillDlt->append();
    // Passing the address makes even a price of 0 count as given: it is written over the default
    // price, where a null pointer would keep the default.
    FillLineWithGoods(barcodeGoods_, qty->text().toDouble(), &p);
    barcodeGoods_.clear();
    code->clear();
    qty->setText(QStringLiteral("1"));
    price->setText(QStringLiteral("0"));
    code->setFocus();
}

}  // namespace erp
