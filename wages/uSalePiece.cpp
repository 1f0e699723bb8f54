/*
 * Keeps the piece-work entries of one wage table: a list with its total, a dialog that adds or
 * changes an entry, a dialog for the find condition, and the printing. The list holds TableId and
 * Condition, and both the list query and the print query are built from these two, so they must be
 * set before either is opened. CreateEdit hands TableId to the edit dialog, where product,
 * procedure and trade lead to a proposed price, and price and quantity to the amount. Whether the
 * wage table is closed is asked before an entry is changed or deleted, and again by guards that
 * run with the write itself.
 */
#include "wages/uSalePiece.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/core/FormIds.h"
#include "frame/core/MasterNames.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/uFindData.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DecimalSum.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "wages/WagePrint.h"
#include "wages/WorkLists.h"
#include "wages/core/WageStatements.h"
#include "wages/core/Wages.h"

namespace erp::wages {

namespace {

// The label goes through fromUtf8 because it is Chinese text; the field and object names are plain
// ASCII, for which fromLatin1 is enough.
WageEditField pieceField(const char* field, const char* label, const char* name,
                         bool number = false, bool readOnly = false) {
    return {QString::fromLatin1(field), QString::fromUtf8(label), QString::fromLatin1(name), number,
            readOnly};
}

// The field names given here are the keys by which the dialog's code finds its edits through
// Edit(), so renaming one means changing those calls too. Psum is the one read-only field: its
// value comes from RecomputeSum, not from typing.
WageEditConfig pieceConfig() {
    WageEditConfig c;
    c.table = QStringLiteral("SalaPie");
    c.caption = QStringLiteral("计件工资");
    c.group = QStringLiteral("计件信息");
    c.fields = {pieceField("ClerkId", "员工编码:", "Editcode"),
                pieceField("ClerkName", "员工姓名:", "EditName"),
                pieceField("Department", "部  门:", "EditDepartment"),
                pieceField("GoodsId", "计件产品:", "EditGoods"),
                pieceField("WorkProc", "计件工序:", "EditProc"),
                pieceField("WorkSort", "计件工种:", "EditSort"),
                pieceField("Pprice", "单件工价:", "EditPrice", true),
                pieceField("Pqty", "计件数量:", "EditQty", true),
                pieceField("Psum", "总金额:", "EditSum", true, true)};
    return c;
}

// The date proposed for a new entry: the program's own SysDate when it holds a valid date,
// otherwise the workstation's clock.
QDate pieceToday() {
    return Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
}

}  // namespace

// ---- edit dialog

TFrmSalaPieceEdit::TFrmSalaPieceEdit(QWidget* parent) : TWageDataEdit(pieceConfig(), parent) {
    setObjectName(QStringLiteral("FrmSalaPieceEdit"));
    DTPDate = new ui::TDatePicker(group_);
    DTPDate->setObjectName(QStringLiteral("DTPDate"));
    DTPDate->setCalendarPopup(true);
    DTPDate->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    form_->addRow(QStringLiteral("日期:"), DTPDate);
    ChkCopy = new QCheckBox(QStringLiteral("新增时是否复制上一记录信息"), group_);
    ChkCopy->setObjectName(QStringLiteral("ChkCopy"));
    form_->addRow(QString(), ChkCopy);

    // The lookup starts on the code already in the edit, and closing it without a choice leaves
    // that code alone. EditcodeExit is called directly, so the name matches the chosen code at
    // once instead of waiting for the edit to be left.
    SpeedButton4 = AddLookup(QStringLiteral("ClerkId"), QStringLiteral("SpeedButton4"), [this] {
        master::TFrmFindOperationer lookup(this);
        lookup.SelectedId = Edit(QStringLiteral("ClerkId"))->text();
        ui::ExecModal(&lookup);
        if (!lookup.SelectedId.isEmpty())
            Edit(QStringLiteral("ClerkId"))->setText(lookup.SelectedId);
        EditcodeExit();
        Edit(QStringLiteral("ClerkId"))->setFocus();
    });
    // A department derives no other field, so unlike the other lookups this one sets its edit and
    // calls nothing further.
    SpeedButton2 = AddLookup(QStringLiteral("Department"), QStringLiteral("SpeedButton2"), [this] {
        master::TFrmFindDepartment lookup(this);
        lookup.SelectedId = Edit(QStringLiteral("Department"))->text();
        ui::ExecModal(&lookup);
        if (!lookup.SelectedId.isEmpty())
            Edit(QStringLiteral("Department"))->setText(lookup.SelectedId);
        Edit(QStringLiteral("Department"))->setFocus();
    });
    // Builds the click handler shared by the product, procedure and trade lookups; they differ
    // just in the edit and in the dialog that `make` creates anew on each click. The handler keeps
    // `field` as a bare pointer, so callers must pass a string literal or something else that
    // lives as long as the dialog.
    const auto pick = [this](const char* field, auto make) {
        return [this, field, make] {
            auto lookup = make(this);
            const WorkChoice c = PickWorkCode(*lookup, Edit(QString::fromLatin1(field))->text());
            if (!c.code.isEmpty()) Edit(QString::fromLatin1(field))->setText(c.code);
            // Runs after a cancelled lookup as well; the price is then proposed again from the
            // codes that stand in the edits.
            EditGoodsExit();
            Edit(QString::fromLatin1(field))->setFocus();
        };
    };
    SpeedButton3 = AddLookup(
        QStringLiteral("GoodsId"), QStringLiteral("SpeedButton3"),
        pick("GoodsId", [](QWidget* p) { return std::make_unique<TFrmFindWorkGoods>(p); }));
    SpeedButton5 = AddLookup(
        QStringLiteral("WorkProc"), QStringLiteral("SpeedButton5"),
        pick("WorkProc", [](QWidget* p) { return std::make_unique<TFrmFindWorkProc>(p); }));
    SpeedButton1 = AddLookup(
        QStringLiteral("WorkSort"), QStringLiteral("SpeedButton1"),
        pick("WorkSort", [](QWidget* p) { return std::make_unique<TFrmFindWorkSort>(p); }));

    // Leaving an edit, changed or not: the employee's name, the piece price,
    // and the amount on leaving the quantity (no other change recomputes it).
    master::OnLeave(Edit(QStringLiteral("ClerkId")), [this] { EditcodeExit(); });
    for (const char* f : {"GoodsId", "WorkProc", "WorkSort"})
        master::OnLeave(Edit(QString::fromLatin1(f)), [this] { EditGoodsExit(); });
    master::OnLeave(Edit(QStringLiteral("Pqty")), [this] { EditQtyExit(); });
    // Enter jumps from the employee's code or name straight to the product, passing over the
    // department in between.
    for (const char* f : {"ClerkId", "ClerkName"})
        EnterMovesTo(Edit(QString::fromLatin1(f)), Edit(QStringLiteral("GoodsId")));
}

// The focus is set after the base class has done its own show work, so that the employee's code
// has the last word.
void TFrmSalaPieceEdit::FormShow() {
    TWageDataEdit::FormShow();
    Edit(QStringLiteral("ClerkId"))->setFocus();
}

// Fills the date picker, which is not among the configured fields. A new entry starts on today's
// date. For an existing one the first ten characters of Dates are enough: "2024-03-05T00:00:00" is
// cut to "2024-03-05", which the ISO format reads, whatever time follows it.
void TFrmSalaPieceEdit::ShowRowExtras() {
    db::DataSet* ds = EditDataSet();
    if (EditMode == 1 || !ds)
        DTPDate->setDate(pieceToday());
    else
        DTPDate->setDate(QDate::fromString(
            ds->fieldByName(QStringLiteral("Dates")).asString().left(10), Qt::ISODate));
}

// The name always follows the code: whatever stood in ClerkName, even if typed by hand, is
// replaced by the result of the master lookup.
void TFrmSalaPieceEdit::EditcodeExit() {
    const QString code = Edit(QStringLiteral("ClerkId"))->text();
    const QString name = MasterName(DMData().ADOConnection1(), "Operationer", code);
    Edit(QStringLiteral("ClerkName"))->setText(name);
}

// A price depends on product, procedure and trade together, so nothing happens until all three are
// filled. A price found replaces the one in the edit, including one typed by hand; when none is
// found, the edit keeps its value. The amount is not touched here: it follows on leaving the
// quantity or on saving.
void TFrmSalaPieceEdit::EditGoodsExit() {
    const QString goods = Edit(QStringLiteral("GoodsId"))->text();
    const QString proc = Edit(QStringLiteral("WorkProc"))->text();
    const QString sort = Edit(QStringLiteral("WorkSort"))->text();
    if (goods.isEmpty() || proc.isEmpty() || sort.isEmpty()) return;
    if (const std::optional<double> price =
            ProposePiecePrice(DMData().ADOConnection1(), goods, proc, sort))
        Edit(QStringLiteral("Pprice"))->setText(QString::number(*price, 'f', 4));
}

void TFrmSalaPieceEdit::EditQtyExit() {
    RecomputeSum();
}

// With price or quantity still empty the former amount stays as it is. Otherwise the result is
// written with four decimals: a price of 0.35 and a quantity of 120 give 42.0000.
void TFrmSalaPieceEdit::RecomputeSum() {
    const QString price = Edit(QStringLiteral("Pprice"))->text().trimmed();
    const QString qty = Edit(QStringLiteral("Pqty"))->text().trimmed();
    if (price.isEmpty() || qty.isEmpty()) return;
    Edit(QStringLiteral("Psum"))
        ->setText(QString::number(PieceAmount(price.toDouble(), qty.toDouble()), 'f', 4));
}

// Stops at the first failing check, says why, puts the focus on the edit concerned and returns
// false. The checks for empty edits come first because they need no database; the code lists and
// the table's state are asked after them.
bool TFrmSalaPieceEdit::ValidateData() {
    for (const char* f : {"ClerkId", "WorkProc", "WorkSort", "GoodsId"})
        if (Edit(QString::fromLatin1(f))->text().isEmpty()) {
            ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("员工/工序/工种必须填写！"),
                            this);
            Edit(QString::fromLatin1(f))->setFocus();
            return false;
        }
    for (const char* f : {"Pqty", "Pprice"})
        if (Edit(QString::fromLatin1(f))->text().trimmed().isEmpty()) {
            ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("数量/单价必须填写！"), this);
            Edit(QString::fromLatin1(f))->setFocus();
            return false;
        }
    // A product, procedure or trade code that names no row of its list would
    // store an entry priced and named by nothing.
    const struct {
        // The edit's field and the column of the code list can differ: the code in WorkProc is
        // looked for in ProcId, the one in WorkSort in Id.
        const char* field;
        const char* table;
        const char* column;
    } codes[] = {{"GoodsId", "WorkGoods", "GoodsId"},
                 {"WorkProc", "WorkProc", "ProcId"},
                 {"WorkSort", "WorkSort", "Id"}};
    for (const auto& c : codes) {
        QLineEdit* e = Edit(QString::fromLatin1(c.field));
        if (!WageRowHas(DMData().ADOConnection1(), QString::fromLatin1(c.table),
                        QString::fromLatin1(c.column), e->text())) {
            ShowInfo(NoSuchRowMessage(ControlCaption(QString::fromLatin1(c.field)), e->text()),
                     this);
            e->setFocus();
            return false;
        }
    }
    // Entries of a closed table are added, but neither changed nor deleted.
    if (EditMode == 2 && IsWageTableClosed(DMData().ADOConnection1(), TableId)) {
        ShowInfo(PieceTableClosedMessage(), this);
        return false;
    }
    return true;
}

bool TFrmSalaPieceEdit::SaveData() {
    // The stored amount is the price times the quantity, also when the price
    // was changed after the quantity was left.
    RecomputeSum();
    // Must come after RecomputeSum, so that the fresh amount is what gets stored. TableId and
    // Dates have no configured edit for it to read, which is why they are put into the row
    // separately, before the base class saves.
    StoreControls();
    db::DataSet* ds = EditDataSet();
    ds->fieldByName(QStringLiteral("TableId")).setAsString(TableId);
    ds->fieldByName(QStringLiteral("Dates")).setAsString(DTPDate->date().toString(Qt::ISODate));
    if (!TWageDataEdit::SaveData()) return false;
    // Remembered for PrepareNewRow, which can copy this entry into the next one. A failed save
    // returns earlier and leaves the former LastId in place.
    LastId = ds->fieldByName(QStringLiteral("Id")).asInteger();
    return true;
}

// The last check of a save, with different rules for the two modes: a new entry is judged by the
// month of its date, a changed one by the state of its wage table.
void TFrmSalaPieceEdit::AfterPost() {
    db::Connection& conn = DMData().ADOConnection1();
    // A new entry, also of a closed table, is refused only in a closed month of
    // its own date.
    if (EditMode == 1) {
        GuardNewPieceEntry(conn, DTPDate->date());
        return;
    }
    // Inside the save transaction: the table may have been closed meanwhile.
    GuardWageTable(conn, TableId, PieceTableClosedMessage());
}

// Prepares the next entry with today's date, which is not copied even when ChkCopy is ticked.
// Copying needs an entry saved before (LastId above 0) that can still be read; otherwise the row
// stays as the base class prepared it.
void TFrmSalaPieceEdit::PrepareNewRow() {
    TWageDataEdit::PrepareNewRow();
    DTPDate->setDate(pieceToday());
    if (ChkCopy->isChecked() && LastId > 0) {
        QSqlQuery q = SelectPieceEntry(DMData().ADOConnection1(), LastId);
        if (q.next()) {
            // Values are taken by position: columns 0 to 5 are these texts, with WorkSort before
            // WorkProc, and 6 to 8 the numbers below. The order here and the column order of
            // SelectPieceEntry must change together.
            const char* texts[] = {"ClerkId", "ClerkName", "Department",
                                   "GoodsId", "WorkSort",  "WorkProc"};
            for (int i = 0; i < 6; ++i)
                Edit(QString::fromLatin1(texts[i]))->setText(q.value(i).toString());
            const char* numbers[] = {"Pprice", "Pqty", "Psum"};
            for (int i = 0; i < 3; ++i)
                Edit(QString::fromLatin1(numbers[i]))
                    ->setText(QString::number(q.value(6 + i).toDouble(), 'f', 4));
        }
    }
    Edit(QStringLiteral("ClerkId"))->setFocus();
}

// ---- condition dialog

TFrmSalaPieceCond::TFrmSalaPieceCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmSalaPieceCond"));
    EditClerk = AddLookupEdit(QStringLiteral("EditClerk"), QStringLiteral("员  工："),
                              QStringLiteral("SpeedButton4"), forms::TFrmFindOperationer);
    EditSort = AddLookupEdit(QStringLiteral("EditSort"), QStringLiteral("工  种："),
                             QStringLiteral("SpeedButton1"), forms::TFrmFindWorkSort, true);
    EditProc = AddLookupEdit(QStringLiteral("EditProc"), QStringLiteral("工  序："),
                             QStringLiteral("SpeedButton5"), forms::TFrmFindWorkProc, true);
    EditGoods = AddLookupEdit(QStringLiteral("EditGoods"), QStringLiteral("计件产品："),
                              QStringLiteral("SpeedButton3"), forms::TFrmFindWorkGoods, true);
    AddDates();
}

// Starts from the date range and narrows it by each filter that is filled in; an empty edit adds
// nothing. With trade "A1" typed and the other edits empty, the result is the date range and
// WorkSort equal to "A1".
void TFrmSalaPieceCond::BuildCondition() {
    WhereText = DateFilter(QStringLiteral("Dates"));
    WhereText &= CodeFilter(EditClerk, QStringLiteral("ClerkId"));
    const struct {
        QLineEdit* edit;
        const char* column;
    } filters[] = {{EditSort, "WorkSort"}, {EditProc, "WorkProc"}, {EditGoods, "GoodsId"}};
    for (const auto& f : filters) {
        const QString text = f.edit->text();  // as typed
        if (!text.isEmpty())
            WhereText &= QueryCondition::equals(QString::fromLatin1(f.column), text);
    }
}

// ---- list

TFrmSalaPiece::TFrmSalaPiece(QWidget* parent)
    : TWageList(QStringLiteral("FrmSalaPiece"), QStringLiteral("计件工资录入"),
                QStringLiteral("SalaPie"), QStringLiteral("Id"), QStringLiteral("Id"),
                {{QStringLiteral("Dates"), QStringLiteral("日期 "), 85},
                 {QStringLiteral("Department"), QStringLiteral("部门"), 70},
                 {QStringLiteral("ClerkId"), QStringLiteral("员工编码"), 70},
                 {QStringLiteral("ClerkName"), QStringLiteral("员工姓名"), 70},
                 {QStringLiteral("GoodsId"), QStringLiteral("产品编码"), 70},
                 {QStringLiteral("GoodsName"), QStringLiteral("产品名称"), 100},
                 {QStringLiteral("WorkProc"), QStringLiteral("工序编码"), 70},
                 {QStringLiteral("ProcName"), QStringLiteral("工序名称"), 90},
                 {QStringLiteral("WorkSort"), QStringLiteral("工种编码"), 70},
                 {QStringLiteral("SortName"), QStringLiteral("工种名称"), 80},
                 {QStringLiteral("Pprice"), QStringLiteral("单件工价"), 70},
                 {QStringLiteral("Pqty"), QStringLiteral("数量"), 70},
                 {QStringLiteral("Psum"), QStringLiteral("金额"), 80}},
                parent) {
    ReportFile = QStringLiteral("SalaPiece.rmf");
    BtInterface->show();  // the entries' list keeps the base list's layout button
    // The cast is unchecked: it relies on the base list giving PanelTop a box layout. The same
    // holds for the form's own layout, to which the total's panel is added below.
    auto* top = static_cast<QBoxLayout*>(PanelTop->layout());
    LbTable = new QLabel(QStringLiteral("工资表名:"), PanelTop);
    LbTable->setObjectName(QStringLiteral("LbTable"));
    top->addWidget(LbTable);
    top->addStretch();
    PanelTop->show();
    // The total of the listed entries under the grid.
    auto* panelSum = new QFrame(this);
    panelSum->setObjectName(QStringLiteral("Panel2"));
    auto* sumBar = new QHBoxLayout(panelSum);
    sumBar->setContentsMargins(6, 2, 6, 2);
    sumBar->addStretch();
    sumBar->addWidget(new QLabel(QStringLiteral("金额:"), panelSum));
    EditSum = new QLineEdit(panelSum);
    EditSum->setObjectName(QStringLiteral("EditSum"));
    EditSum->setReadOnly(true);
    EditSum->setMaximumWidth(120);
    sumBar->addWidget(EditSum);
    static_cast<QBoxLayout*>(layout())->addWidget(panelSum);
    // Opening the print menu (after the list's print right) reads the
    // piece-work view with the find's condition; its items print those rows.
    ConnectAction(this, PopupMenu2, &QMenu::aboutToShow, [this] {
        // The former rows are dropped first, so if opening fails, the menu's items cannot print
        // what an earlier opening had read.
        printRows_.reset();
        OpenPrintRows();
    });
    for (const char* name : {"NPrint", "N4", "N5"}) {
        QAction* a = PopupMenu2->findChild<QAction*>(QString::fromLatin1(name));
        if (!a) continue;
        // Removes the base list's handler for this action from the form; otherwise one click would
        // run both that handler and the one connected below.
        disconnect(a, &QAction::triggered, this, nullptr);
        const QString action = QString::fromLatin1(name);
        ConnectAction(this, a, &QAction::triggered, [this, action] { PrintOpenedRows(action); });
    }
    if (QAction* excel2 = PopupMenu2->findChild<QAction*>(QStringLiteral("Excel2")))
        excel2->setVisible(false);
}

// Defaulted here, where db::SqlQuery is a complete type, as destroying printRows_ requires.
TFrmSalaPiece::~TFrmSalaPiece() = default;

void TFrmSalaPiece::InitForm() {
    TWageList::InitForm();
    RefreshSum();
}

QString TFrmSalaPiece::ListSql() const {
    return PieceEntriesSql(DMData().ADOConnection1().dialect(), Condition);
}

// The values are bound by position: the table's id first, then the condition's values in their own
// order. For table "T1" and a trade filter "A1" the list is "T1", "A1". It has to stay in step
// with the statement from ListSql.
QVariantList TFrmSalaPiece::ListValues() const {
    return QVariantList{TableId} + Condition.values();
}

// Reloads the list and then its total; SetTable and the find both end here, after they have set
// what the query reads.
void TFrmSalaPiece::openEntries() {
    OpenList(ListSql(), ListValues());
    RefreshSum();
}

// A condition found for the former table is dropped, so the new table opens with all its entries.
// TableId has to be set before openEntries, because ListValues reads it.
void TFrmSalaPiece::SetTable(const QString& tableId) {
    TableId = tableId;
    Condition = QueryCondition();
    LbTable->setText(QStringLiteral("工资表名:") + tableId);
    openEntries();
}

// Adds up Psum by moving the list's own cursor through the rows. The controls are disabled
// meanwhile so that the grid does not follow, and the current row is restored from a bookmark. A
// list that is not open gives the total of no rows. Since nothing here reacts to changes of the
// data, each action that may alter the rows has to call it afterwards.
void TFrmSalaPiece::RefreshSum() {
    db::DecimalSum sum;
    if (ADOqData->active()) {
        const db::Bookmark here = ADOqData->bookmark();
        ADOqData->disableControls();
        for (ADOqData->first(); !ADOqData->eof(); ADOqData->next())
            sum.add(ADOqData->fieldByName(QStringLiteral("Psum")).value());
        // The bookmark is tested first because there may be no row to go back to, as in an empty
        // list.
        if (ADOqData->bookmarkValid(here)) ADOqData->gotoBookmark(here);
        ADOqData->enableControls();
    }
    EditSum->setText(sum.toString());
}

// Without the TableId handed over here, the dialog could neither store the entry under its table
// nor ask whether that table is closed.
std::unique_ptr<TFrmBaseDataEdit> TFrmSalaPiece::CreateEdit() {
    auto dlg = std::make_unique<TFrmSalaPieceEdit>(this);
    dlg->TableId = TableId;
    return dlg;
}

// A closed table is not refused here, since entries may still be added to it; the dialog checks
// the month of the entry's date when it saves. Without a chosen table there is nothing to add to.
void TFrmSalaPiece::BtAddClick() {
    RequireRight(QStringLiteral("Radd"));
    if (TableId.isEmpty()) return;
    OpenEdit(1);
    RefreshSum();
}

// The closed state is asked before the dialog opens, to spare the user typing changes that would
// be refused. The table could still be closed while the dialog is open, so the dialog asks again
// when saving.
void TFrmSalaPiece::BtEditClick() {
    RequireRight(QStringLiteral("Redit"));
    if (CurrentId().isEmpty()) return;
    const QString table = ADOqData->fieldByName(QStringLiteral("TableId")).asString();
    if (IsWageTableClosed(DMData().ADOConnection1(), table)) {
        ShowInfo(PieceTableClosedMessage(), this);
        return;
    }
    OpenEdit(2);
    RefreshSum();
}

bool TFrmSalaPiece::CanDelete() {
    // Only an entry of a closed table is refused (an empty list is asked too).
    const QString table = ADOqData->fieldByName(QStringLiteral("TableId")).asString();
    if (IsWageTableClosed(DMData().ADOConnection1(), table)) {
        ShowInfo(PieceTableClosedDeleteMessage(), this);
        return false;
    }
    return true;
}

// Repeats the question of CanDelete on the connection that deletes, because the table may have
// been closed after the user was asked.
void TFrmSalaPiece::BeforeDelete(db::Connection& conn) {
    GuardWageTable(conn, TableId, PieceTableClosedDeleteMessage());
}

// The total is read again whether or not an entry was deleted; after a refusal it simply comes out
// the same.
void TFrmSalaPiece::BtDeleteClick() {
    TWageList::BtDeleteClick();
    RefreshSum();
}

void TFrmSalaPiece::BtFindClick() {
    Condition = QueryCondition();
    RequireRight(QStringLiteral("RBrow"));
    TFrmSalaPieceCond dlg(this);
    if (ui::ExecModal(&dlg) != QDialog::Accepted) {
        RefreshSum();
        return;
    }
    // Set before openEntries, which builds its statement and values from it; the print query later
    // uses the same condition, so it selects by what was found here.
    Condition = dlg.WhereText;
    openEntries();
}

// Does in one call what opening the print menu and choosing an item do in two steps: the print
// right, the query, the report. Returns false when the right is missing or the report was not run.
bool TFrmSalaPiece::PrintEntries(const QString& action) {
    if (!CheckRight(ModuleCode, QStringLiteral("Rprint"), true)) return false;
    OpenPrintRows();
    return PrintOpenedRows(action);
}

// Builds a new query on each call, so no parameters of an earlier condition remain. The prefix "c"
// must be the same in the statement and in bind, as it names the condition's parameters; "p0" is
// the table's id. Both are bound before the query is opened.
void TFrmSalaPiece::OpenPrintRows() {
    db::Connection& conn = DMData().ADOConnection1();
    printRows_ = std::make_unique<db::SqlQuery>(&conn);
    printRows_->setSql(PieceEntriesPrintSql(conn.dialect(), Condition, QStringLiteral("c")));
    printRows_->setParam(QStringLiteral("p0"), TableId);
    if (!Condition.isEmpty()) Condition.bind(*printRows_, QStringLiteral("c"));
    printRows_->open();
}

// Prints what OpenPrintRows read and does not query again; without open rows it returns false.
// "N5" opens the report's design and "N4" its preview, while any other name, such as "NPrint",
// prints.
bool TFrmSalaPiece::PrintOpenedRows(const QString& action) {
    if (!printRows_ || !printRows_->active()) return false;
    const WageReportAction a = action == QStringLiteral("N5")   ? WageReportAction::Design
                               : action == QStringLiteral("N4") ? WageReportAction::Preview
                                                                : WageReportAction::Print;
    return RunWageReport(this, QStringLiteral("SalaPiece"), *printRows_, {}, a);
}

}  // namespace erp::wages
