/*
 * Implements the two stock ledger windows, the detailed ledger and the summary, on a shared base
 * that builds the condition box and resolves what the user entered. A search runs from
 * BtFindClick, which turns the goods and warehouse texts into codes, through the virtual
 * RunProcedure to RunKeepingRows, which wraps the procedure call that fills ADOQueryBill. Each
 * edit carries its chosen code beside its text, and the two must be changed together. A summary
 * row opens the detailed ledger for its goods, and a ledger row opens the document that its
 * number's prefix points to.
 */
#include "queries/StockLedgers.h"

#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/CategoryPick.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMain.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/DatePicker.h"
#include "platform/ui/Dialogs.h"
#include "queries/core/StockLedger.h"
#include "queries/core/StockQueries.h"
#include "zdlib/DBGridEh.h"

namespace erp::stockq {

namespace {

// The goods edit's pickers by radio button.
const char* const kSlGoodsLookup = forms::TFrmFindGoods;
// Used with Radio2 and opened as a category picker; the goods lookup above goes with Radio1 and is
// opened as a find form. runLookup handles the two through different interfaces, so id and picker
// flag must match.
const char* const kSlGoodsSort = forms::TFrmGoodsSort;

}  // namespace

// ---------------------------------------------------------------- the base

TStockLedgerBase::TStockLedgerBase(QWidget* parent) : TMDIBaseQuery(parent) {
    GroupBox1 = new QGroupBox(QStringLiteral("查询条件"), this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* grid = new QGridLayout(GroupBox1);
    grid->setContentsMargins(8, 4, 8, 4);
    grid->setHorizontalSpacing(6);
    // Builds an edit with its lookup button in one box and returns box and button. The edit itself
    // is fetched afterwards with findChild, so the object name given here must equal the one
    // searched for below.
    auto lookup = [this](const QString& name, const QString& button) {
        auto* box = new QWidget(GroupBox1);
        auto* h = new QHBoxLayout(box);
        h->setContentsMargins(0, 0, 0, 0);
        h->setSpacing(0);
        QLineEdit* edit = NamedEdit(box, name);
        edit->setMinimumWidth(130);
        QToolButton* b = LookupButton(box, button);
        h->addWidget(edit, 1);
        h->addWidget(b);
        // Typing drops the chosen code: a typed text is resolved when the ledger runs.
        ConnectAction(this, edit, &QLineEdit::textEdited, [edit] { SetEditCode(edit, QString()); });
        return std::pair{box, b};
    };
    auto date = [this](const char* name) {
        auto* d = new ui::TDatePicker(GroupBox1);
        d->setObjectName(QString::fromLatin1(name));
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        return d;
    };
    DateFrom = date("DateFrom");
    DateTo = date("DateTo");
    grid->addWidget(new QLabel(QStringLiteral("日期从："), GroupBox1), 0, 0);
    grid->addWidget(DateFrom, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("到"), GroupBox1), 0, 2);
    grid->addWidget(DateTo, 0, 3);
    auto [goodsBox, goodsButton] =
        lookup(QStringLiteral("EditGoods"), QStringLiteral("SpeedButton2"));
    EditGoods = goodsBox->findChild<QLineEdit*>(QStringLiteral("EditGoods"));
    grid->addWidget(new QLabel(QStringLiteral("商  品："), GroupBox1), 1, 0);
    grid->addWidget(goodsBox, 1, 1);
    Radio1 = new QRadioButton(QStringLiteral("按商品编码"), GroupBox1);
    Radio1->setObjectName(QStringLiteral("Radio1"));
    Radio2 = new QRadioButton(QStringLiteral("按商品类别"), GroupBox1);
    Radio2->setObjectName(QStringLiteral("Radio2"));
    Radio1->setChecked(true);
    grid->addWidget(Radio1, 1, 2);
    grid->addWidget(Radio2, 1, 3);
    auto [storageBox, storageButton] =
        lookup(QStringLiteral("EditStorage"), QStringLiteral("SpeedButton3"));
    EditStorage = storageBox->findChild<QLineEdit*>(QStringLiteral("EditStorage"));
    grid->addWidget(new QLabel(QStringLiteral("仓  库:"), GroupBox1), 2, 0);
    grid->addWidget(storageBox, 2, 1);
    BtClear = NamedButton(QStringLiteral("BtClear"), QStringLiteral("清理数据"), GroupBox1);
    BitBtn1 = NamedButton(QStringLiteral("BitBtn1"), QStringLiteral("查询确定"), GroupBox1);
    grid->addWidget(BtClear, 2, 2);
    grid->addWidget(BitBtn1, 2, 3);
    grid->setColumnStretch(4, 1);
    // Index 1 puts the box second in the window's vertical layout; with another kind of layout it
    // would not be inserted.
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout())) outer->insertWidget(1, GroupBox1);

    // The base's " 查询(&F)" and date label give way to the group box.
    BtFind->setVisible(false);
    // A widget in a QToolBar is shown and hidden through its action, so hiding the button alone is
    // not enough.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == BtFind) a->setVisible(false);
    LbCaption->setVisible(false);

    // The radio buttons are read at the moment of the click, so one button serves both the goods
    // lookup and the category picker.
    ConnectAction(this, goodsButton, &QToolButton::clicked, [this] {
        runLookup(EditGoods,
                  QString::fromLatin1(Radio1->isChecked() ? kSlGoodsLookup : kSlGoodsSort),
                  Radio2->isChecked());
    });
    ConnectAction(this, storageButton, &QToolButton::clicked,
                  [this] { runLookup(EditStorage, forms::TFrmFindStorage, false); });
    // A goods code and a category code are not interchangeable, so a click on either button
    // empties the edit and its code. The clicked signal does not fire for setChecked, so setting
    // Radio1 from code leaves the edit alone.
    for (QRadioButton* r : {Radio1, Radio2})
        ConnectAction(this, r, &QRadioButton::clicked, [this] {
            EditGoods->clear();
            SetEditCode(EditGoods, QString());
        });
    ConnectAction(this, BtClear, &QPushButton::clicked, [this] { BtClearClick(); });
    ConnectAction(this, BitBtn1, &QPushButton::clicked, [this] { BtFindClick(); });
    // Enter in the conditions moves to the next control.
    for (QWidget* w : {static_cast<QWidget*>(DateFrom), static_cast<QWidget*>(DateTo),
                       static_cast<QWidget*>(EditGoods), static_cast<QWidget*>(EditStorage)})
        w->installEventFilter(this);
    resize(980, 560);
}

// The chosen code is kept in the edit's tooltip. Empty means that nothing was picked, or that the
// text was typed over since, and the text has to be resolved.
QString TStockLedgerBase::EditCode(const QLineEdit* edit) {
    return edit ? edit->toolTip() : QString();
}

// Call this whenever the text is set from code: setText and clear do not emit textEdited, so the
// handler that drops an old code does not run for them.
void TStockLedgerBase::SetEditCode(QLineEdit* edit, const QString& code) {
    if (edit) edit->setToolTip(code);
}

QString TStockLedgerBase::DatesCaption(const QDate& from, const QDate& to) {
    return QStringLiteral("日期: 从") + DateText(from) + QStringLiteral(" 到 ") + DateText(to);
}

// Prefers the program's own date, Rt().SysDate, and falls back to the computer's date while that
// one is not valid.
QDate TStockLedgerBase::BusinessDate() {
    return Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
}

// First day of the business date's month: 2024-03-17 gives 2024-03-01.
QDate TStockLedgerBase::MonthStart() {
    const QDate d = BusinessDate();
    return QDate(d.year(), d.month(), 1);
}

// The base is initialised first, then the period is set to the month so far, from the first day to
// the business date. DateCaption is built from the edits afterwards, so both show the same period.
void TStockLedgerBase::InitForm() {
    TMDIBaseQuery::InitForm();
    // Esc in the dates and edits closes the window, as in the grid.
    WireFormKeysOfEdits();
    HelpPage = QStringLiteral("gdmmx.htm");
    DateFrom->setDate(MonthStart());
    DateTo->setDate(BusinessDate());
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    EditGoods->setFocus();
}

// Resets only the period and its caption. No procedure is called here, and the goods and warehouse
// edits keep what they hold; rows are fetched by BtFindClick.
void TStockLedgerBase::RunMenuQuery() {
    DateFrom->setDate(MonthStart());
    DateTo->setDate(BusinessDate());
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
}

QToolButton* TStockLedgerBase::AddToolButton(const char* name, const QString& caption,
                                             const QString& hint) {
    QToolButton* b = NamedToolButton(ToolBar1, name, caption, hint);
    // Inserts before the toolbar's third action. With fewer than three actions value(2) is null,
    // and insertWidget then appends the button at the end.
    ToolBar1->insertWidget(ToolBar1->actions().value(2), b);
    return b;
}

// The grid and its viewport are left out so that Enter pressed there still reaches the base class.
// In a condition control the key is consumed after the focus has moved.
bool TStockLedgerBase::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && watched != DBGridEh1 &&
        watched != DBGridEh1->viewport()) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier) {
            focusNextChild();
            return true;
        }
    }
    return TMDIBaseQuery::eventFilter(watched, event);
}

// Opens the form modally and copies its choice into the edit. The unique_ptr deletes the form on
// every return path, although it also has this window as its parent. If nothing was chosen, text
// and code stay as they were.
void TStockLedgerBase::runLookup(QLineEdit* edit, const QString& formClass, bool picker) {
    std::unique_ptr<TFrmBaseD> form(CreateForm(formClass));
    if (!form) return;
    // The flags are passed along because setParent with a parent alone would clear the window
    // flags and embed the form in this window.
    form->setParent(this, form->windowFlags() | Qt::Dialog);
    if (picker) {
        auto* pick = dynamic_cast<CategoryPicker*>(form.get());
        if (!pick) return;
        // Picking mode has to be on before the form is executed; the result is read after
        // ExecModal returns, while the form still exists.
        pick->StartPicking();
        ui::ExecModal(form.get());
        if (!pick->PickedCode().isEmpty()) {
            edit->setText(pick->PickedName());
            SetEditCode(edit, pick->PickedCode());
        }
    } else {
        auto* find = dynamic_cast<TFrmFindCode*>(form.get());
        if (!find) return;
        ui::ExecModal(form.get());
        if (!find->SelectedId.isEmpty()) {
            // Name and code are written as a pair: the name is what the user sees, the code is
            // what the search uses.
            edit->setText(find->SelectedName);
            SetEditCode(edit, find->SelectedId);
        }
    }
    edit->setFocus();
}

// Checks the right, resolves the edits, then builds the captions and runs the procedure. At most
// one of goods and sort is filled, depending on the radio button; an empty edit leaves its value
// empty, which means no restriction. Each refusal puts the focus on the edit concerned and returns
// before RunProcedure, so the rows shown stay.
void TStockLedgerBase::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    // The conditions reach the procedure as parameters, so the base's where condition is emptied.
    WhereText = QueryCondition();
    CondText.clear();
    db::Connection& conn = DMData().ADOConnection1();
    // What the edits name, resolved before anything runs: a text that names
    // nothing is refused rather than run over every goods or warehouse.
    QString goods, sort, storage;
    const QString goodsText = EditGoods->text().trimmed();
    if (!goodsText.isEmpty()) {
        if (Radio1->isChecked()) {
            // Both the stored code and the text are handed over, since the code is empty when the
            // user typed the name instead of picking it.
            goods = ResolveGoods(conn, EditCode(EditGoods), goodsText);
            if (goods.isEmpty()) {
                ShowInfo(QStringLiteral("请先选择商品!"), this);
                EditGoods->setFocus();
                return;
            }
        } else {
            sort = ResolveGoodsSort(conn, EditCode(EditGoods), goodsText);
            if (sort.isEmpty()) {
                ShowInfo(QStringLiteral("没有找到类别“%1”,请重新选择!").arg(goodsText), this);
                EditGoods->setFocus();
                return;
            }
        }
    }
    if (!EditStorage->text().trimmed().isEmpty()) {
        storage = ResolveStorage(conn, EditCode(EditStorage), EditStorage->text());
        if (storage.isEmpty()) {
            ShowInfo(QStringLiteral("请先选择仓库!"), this);
            EditStorage->setFocus();
            return;
        }
    }
    // Set only after both edits were resolved, so a refused search does not change the date
    // caption.
    DateCaption = DatesCaption(DateFrom->date(), DateTo->date());
    // With goods A and warehouse B the text becomes " 商品：A  仓库:B  "; the trailing blanks separate
    // the parts.
    if (!EditGoods->text().isEmpty())
        CondText = QStringLiteral(" 商品：") + EditGoods->text() + QStringLiteral("  ");
    if (!EditStorage->text().isEmpty())
        CondText += QStringLiteral("仓库:") + EditStorage->text() + QStringLiteral("  ");
    // Virtual: the detailed ledger and the summary each call their own procedure with the same
    // three codes.
    RunProcedure(goods, sort, storage);
}

// Runs a procedure that fills ADOQueryBill and brings the grid into line with the new rows. Sort,
// page size and row key are set beforehand only while the dataset is closed. The footers come last
// because they have to be computed from the new rows. If run throws, the steps after it are
// skipped.
void TStockLedgerBase::RunKeepingRows(const std::function<void()>& run) {
    // The rows read whole; the procedure replaces those shown only when it runs.
    if (!ADOQueryBill->active()) {
        ADOQueryBill->setSort(QString());
        ADOQueryBill->setPageSize(0);
        ADOQueryBill->setRowKey({});
    }
    run();
    // The procedure's own row order is to stand, so the dataset's sort, the grid's title marks and
    // SortField are all reset together; leaving one would show a sort that no longer applies.
    ADOQueryBill->setSort(QString());
    DBGridEh1->ClearTitleSort();
    SortField.clear();
    DBGridEh1->UpdateFooters();
}

// After the base has cleared its part, the period returns to the month so far and both edits lose
// text and code. The code must go explicitly, because clear() does not trigger the handler for
// typed text, and a leftover code would belong to no visible name.
void TStockLedgerBase::BtClearClick() {
    TMDIBaseQuery::BtClearClick();
    DateFrom->setDate(MonthStart());
    DateTo->setDate(BusinessDate());
    for (QLineEdit* e : {EditGoods, EditStorage}) {
        e->clear();
        SetEditCode(e, QString());
    }
    DBGridEh1->UpdateFooters();
}

// ---------------------------------------------------------------- the ledger

TFrmStockDlt::TFrmStockDlt(QWidget* parent) : TStockLedgerBase(parent) {
    setObjectName(QStringLiteral("FrmStockDlt"));
    setWindowTitle(QStringLiteral("进销存明细帐"));
    BtLook = AddToolButton("BtLook", QStringLiteral("查看单据"), QStringLiteral("查看单据"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看单据"));
    // The ledger's goods label ends in a half-width colon, the summary's in a full-width one.
    for (QLabel* l : GroupBox1->findChildren<QLabel*>())
        if (l->text() == QStringLiteral("商  品：")) l->setText(QStringLiteral("商  品:"));
    // One block after the other, as the procedure orders them: no footer, no title sort.
    DBGridEh1->SetFooterRowCount(0);
    // Sorting by a title would mix the goods' blocks, so the handler is removed altogether.
    DBGridEh1->OnTitleClick = nullptr;
    // OnDblClick is a plain callback and not a signal, so it goes through runAction here, while
    // the button is wired with ConnectAction. Both lead to the same BtLookClick.
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
}

// Runs after the base so that its setting is the last one: with the footer row gone, no column is
// to compute a footer value.
void TFrmStockDlt::InitForm() {
    TStockLedgerBase::InitForm();
    for (int i = 0; i < DBGridEh1->Columns()->Count(); ++i)
        DBGridEh1->Columns()->GetColumn(i)->Footer.ValueType = fvtNon;
}

void TFrmStockDlt::RunProcedure(const QString& goods, const QString& sort, const QString& storage) {
    RunLedger(goods, sort, storage);
}

// Shared by the search button and by ShowGoodsLedger. The period is read from the date edits at
// this moment, so a caller sets them first. Capturing by reference is fine because the lambda is
// called before RunKeepingRows returns.
void TFrmStockDlt::RunLedger(const QString& goods, const QString& sort, const QString& storage) {
    RunKeepingRows([&] {
        StkInOutStat(*ADOQueryBill, DateFrom->date(), DateTo->date(), goods, sort, storage);
    });
}

// Brings up the ledger window for goods already known by code, skipping the lookup that
// BtFindClick does. Returns null when there is no main window or the ledger could not be shown.
TFrmStockDlt* TFrmStockDlt::ShowGoodsLedger(const QString& goodsId, const QString& goodsName,
                                            const QString& storageNo, const QString& storageName,
                                            const QDate& from, const QDate& to, bool storageGiven) {
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    auto* w = qobject_cast<TFrmStockDlt*>(main->ShowMDIChild(forms::TFrmStockDlt));
    if (!w) return nullptr;
    w->DateFrom->setDate(from);
    w->DateTo->setDate(to);
    w->DateCaption = DatesCaption(from, to);
    // The radio buttons are not touched; without a warehouse the warehouse
    // edit keeps what it holds.
    w->EditGoods->setText(goodsName);
    SetEditCode(w->EditGoods, goodsId);
    // With an empty storageNo, storageGiven decides: true empties the warehouse edit, false leaves
    // it alone. Either way the ledger below runs without a warehouse.
    if (!storageNo.isEmpty() || storageGiven) {
        w->EditStorage->setText(storageNo.isEmpty() ? QString() : storageName);
        SetEditCode(w->EditStorage, storageNo);
    }
    // The printed condition names what the ledger covers.
    w->CondText = QStringLiteral(" 商品：") + goodsName + QStringLiteral("  ");
    if (!storageNo.isEmpty())
        w->CondText += QStringLiteral("仓库:") + storageName + QStringLiteral("  ");
    w->RunLedger(goodsId, QString(), storageNo);
    return w;
}

// Finds a document's form and module by the first two characters of its number: " XS0012" is
// trimmed, gives "XS" and so TFrmBillOut with "frmBillOut". The comparison is case-sensitive. An
// unknown prefix or a number shorter than two characters gives an empty result, which callers must
// check.
StockDocumentForm StockDocumentFormOf(const QString& billNo) {
    struct Row {
        const char* prefix;
        const char* form;
        const char* module;
    };
    // The prefixes are all different, so the order of the rows has no effect. A new document type
    // needs its prefix, form and module here before a ledger line can open it.
    static const Row rows[] = {
        {"PD", forms::TFrmBillCheck, "frmBillCheck"},
        {"TJ", forms::TFrmBillChgPrice, "frmBillChgPrice"},
        {"JH", forms::TFrmBillIn, "frmBillIn"},
        {"JT", forms::TFrmBillInT, "frmBillInT"},
        {"DB", forms::TFrmBillMove, "frmBillMove"},
        {"QJ", forms::TFrmBillOtherIn, "frmBillOtherIn"},
        {"QC", forms::TFrmBillOtherOut, "frmBillOtherOut"},
        {"XS", forms::TFrmBillOut, "frmBillOut"},
        {"XT", forms::TFrmBillOutT, "frmBillOutT"},
    };
    const QString prefix = billNo.trimmed().left(2);
    if (prefix.size() < 2) return {};
    for (const Row& r : rows)
        if (prefix == QLatin1String(r.prefix))
            return {QString::fromLatin1(r.form), QString::fromLatin1(r.module)};
    return {};
}

// Refuses an empty form or number before anything is opened; true means that ShowBillDrillDown
// returned a window.
bool OpenStockDocument(const QString& formClass, const QString& moduleId, const QString& billNo,
                       bool locate) {
    if (formClass.isEmpty() || billNo.trimmed().isEmpty()) return false;
    return ShowBillDrillDown(formClass, moduleId, billNo.trimmed(), locate) != nullptr;
}

// Opens the current row's document. The result is false when the dataset is closed or empty, and
// also when the row's number has no known prefix, so a double-click on such a row does nothing.
bool TFrmStockDlt::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return false;
    const QString billNo = ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString();
    const StockDocumentForm form = StockDocumentFormOf(billNo);
    if (form.formClass.isEmpty()) return false;
    return OpenStockDocument(form.formClass, form.moduleId, billNo);
}

// ---------------------------------------------------------------- the summary

TFrmStockTotal::TFrmStockTotal(QWidget* parent) : TStockLedgerBase(parent) {
    // The footer sums begin with the sixth column of the result: mid(5) drops the columns with
    // index 0 to 4, which describe the goods. Changing the order of those columns means changing
    // this number too.
    setObjectName(QStringLiteral("FrmStockTotal"));
    setWindowTitle(QStringLiteral("进销存汇总帐"));
    BtLook = AddToolButton("BtLook", QStringLiteral("查看明细"), QStringLiteral("查看明细"));
    DBGridEh1->setToolTip(QStringLiteral("双击查看明细"));
    DBGridEh1->OnDblClick = [this](QObject*) { runAction([this] { BtLookClick(); }); };
    ConnectAction(this, BtLook, &QToolButton::clicked, [this] { BtLookClick(); });
    // Every column but the goods' own gets a footer sum.
    FooterFields = StkInOutStatTotalColumns().mid(5);
}

// The titles are split only after the base has initialised the grid, and the help page set there
// is replaced by the summary's own.
void TFrmStockTotal::InitForm() {
    TStockLedgerBase::InitForm();
    SplitGridTitles();  // "期初|数量": two header rows
    HelpPage = QStringLiteral("gdmhz.htm");
    Radio1->setChecked(true);
}

// Same parameters as the ledger, but the summary procedure returns totals, which RunKeepingRows
// then adds up in the footers.
void TFrmStockTotal::RunProcedure(const QString& goods, const QString& sort,
                                  const QString& storage) {
    RunKeepingRows([&] {
        StkInOutStatTotal(*ADOQueryBill, DateFrom->date(), DateTo->date(), goods, sort, storage);
    });
}

void TFrmStockTotal::BtClearClick() {
    TStockLedgerBase::BtClearClick();
    Radio1->setChecked(true);  // the ledger keeps its choice; the summary starts anew
}

// Opens the summary for a period given by another window. The three empty codes mean no
// restriction by goods, category or warehouse; the edits are not read for this run.
TFrmStockTotal* TFrmStockTotal::OpenForPeriod(const QDate& from, const QDate& to) {
    TFrmMain* main = FrmMain();
    if (!main) return nullptr;
    auto* w = qobject_cast<TFrmStockTotal*>(main->ShowMDIChild(forms::TFrmStockTotal));
    if (!w) return nullptr;
    w->DateFrom->setDate(from);
    w->DateTo->setDate(to);
    w->DateCaption = DatesCaption(from, to);
    w->RunProcedure(QString(), QString(), QString());
    return w;
}

// Opens the detailed ledger for the current row's goods over the same period. Returns null without
// a current row, without the right to the ledger, or when its window cannot be shown.
TFrmStockDlt* TFrmStockTotal::BtLookClick() {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return nullptr;
    // The right is checked against the ledger's module, not the summary's, because that is the
    // window about to open.
    if (!CheckRight(QStringLiteral("FrmStockDlt"), QStringLiteral("RBrow"), true)) return nullptr;
    // The warehouse this summary ran over: its edit's code, or the one a typed name resolves to.
    QString storage = EditCode(EditStorage);
    // A typed name has no stored code, as typing drops it, so it is resolved again here, as
    // BtFindClick did for the search.
    if (storage.isEmpty() && !EditStorage->text().trimmed().isEmpty())
        storage = ResolveStorage(DMData().ADOConnection1(), QString(), EditStorage->text());
    // The final true passes the warehouse on even when it is empty, so a ledger window that is
    // already open loses a warehouse left from earlier use.
    return TFrmStockDlt::ShowGoodsLedger(
        ADOQueryBill->fieldByName(QStringLiteral("GoodsId")).asString(),
        ADOQueryBill->fieldByName(QStringLiteral("GoodsName")).asString(), storage,
        EditStorage->text(), DateFrom->date(), DateTo->date(), true);
}

}  // namespace erp::stockq
