/*
 * Runs the entry form of a recipe: a header describing the finished product above a grid of
 * material lines, on top of TMDIBaseBill. InitForm gives the base its statements, report names and
 * connections; ShowBill then fills the header from the master row and the lines. On a save,
 * ValidateBill copies the header into a fresh MixBill and checks it with the lines, and SaveSteps
 * hands out the steps of that same object, so validation has to come first. Codes are read from
 * the Hint of the lookup edits, not from their text. The material warehouse is no header value of
 * MixBill: it travels through the lines.
 */
#include "stock/uBillMix.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/BillHeaderGrid.h"
#include "frame/FormHelpers.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/Formats.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "stock/StockFormParts.h"
#include "stock/core/StockStatements.h"
#include "stock/uSelectMixBill.h"

namespace erp::stock {

namespace {

// The parent owns the label and deletes it, so callers need not keep the pointer.
QLabel* mixLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

TFrmBillMix::TFrmBillMix(QWidget* parent) : TMDIBaseBill(parent) {
    setObjectName(QStringLiteral("FrmBillMix"));
    setWindowTitle(QStringLiteral("配料单"));
    LbCaption->setText(QStringLiteral("成品配料单"));
    BtOrder->hide();
    auto* grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(4);
    // The cast is unchecked: Panel2 must already have a QHBoxLayout when this runs. Stretch 1 lets
    // the header grid take the spare width.
    static_cast<QHBoxLayout*>(Panel2->layout())->addLayout(grid, 1);
    DateTime = new TBillDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    EditProcGoods = NewLookupEdit(Panel2, QStringLiteral("EditProcGoods"), QStringLiteral("Goods"));
    EditClerk = NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
    EditStorageIn =
        NewLookupEdit(Panel2, QStringLiteral("EditStorageIn"), QStringLiteral("Storage"));
    EditStorageOut =
        NewLookupEdit(Panel2, QStringLiteral("EditStorageOut"), QStringLiteral("Storage"));
    SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
    SpeedButton2 = LookupButton(Panel2, QStringLiteral("SpeedButton2"));
    SpeedButton3 = LookupButton(Panel2, QStringLiteral("SpeedButton3"));
    SpeedButton4 = LookupButton(Panel2, QStringLiteral("SpeedButton4"));
    EditProcQty = NamedEdit(Panel2, QStringLiteral("EditProcQty"));
    EditProcPrice = NamedEdit(Panel2, QStringLiteral("EditProcPrice"));
    // Neither box can be typed into. Their text changes only here in the constructor and in
    // ShowBill, yet ValidateBill reads it back as the product's quantity and price.
    for (QLineEdit* e : {EditProcQty, EditProcPrice}) {
        e->setReadOnly(true);
        e->setAlignment(Qt::AlignRight);
    }
    EditProcQty->setText(QStringLiteral("1.0000"));
    EditProcPrice->setText(QStringLiteral("0.0000"));
    EditOriginal = NamedEdit(Panel2, QStringLiteral("EditOriginal"));
    EditOriginal->setMaxLength(15);
    EditRemark = NamedEdit(Panel2, QStringLiteral("EditRemark"));
    EditRemark->setMaxLength(200);

    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label1"), QStringLiteral("成品编码:")), 0, 0);
    grid->addLayout(EditWithButton(EditProcGoods, SpeedButton3), 0, 1);
    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label2"), QStringLiteral("数 量:")), 0, 2);
    grid->addWidget(EditProcQty, 0, 3);
    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label3"), QStringLiteral("单价:")), 0, 4);
    grid->addWidget(EditProcPrice, 0, 5);
    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label4"), QStringLiteral("日期:")), 0, 6);
    grid->addWidget(DateTime, 0, 7);
    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label5"), QStringLiteral("自编号:")), 1, 0);
    grid->addWidget(EditOriginal, 1, 1);
    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label6"), QStringLiteral("经办人:")), 1, 2);
    grid->addLayout(EditWithButton(EditClerk, SpeedButton1), 1, 3);
    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label7"), QStringLiteral("成品入货仓:")), 1,
                    4);
    grid->addLayout(EditWithButton(EditStorageIn, SpeedButton4), 1, 5);
    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label8"), QStringLiteral("材料出货仓:")), 1,
                    6);
    grid->addLayout(EditWithButton(EditStorageOut, SpeedButton2), 1, 7);
    grid->addWidget(mixLabel(Panel2, QStringLiteral("Label9"), QStringLiteral("备  注:")), 2, 0);
    grid->addWidget(EditRemark, 2, 1, 1, 7);
    for (int col : {1, 3, 5, 7}) grid->setColumnStretch(col, 1);
    // Enter walks the header as it is laid out, row by row.
    const QList<QWidget*> order{EditProcGoods, EditProcQty,    EditProcPrice,
                                DateTime,      EditOriginal,   EditClerk,
                                EditStorageIn, EditStorageOut, EditRemark};
    // Links each control to the one before it, so nine controls need eight links and the loop
    // starts at 1. Enter leaves this chain at EditProcGoods, where HeaderKey jumps over quantity,
    // price and date.
    for (int i = 1; i < order.size(); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
    WatchHeaderKeys({EditProcGoods, EditOriginal, EditClerk, EditStorageIn, EditStorageOut,
                     EditRemark, DateTime, EditProcQty});
    PlusOpensLookup({EditClerk});  // either "+", as F5; the product's only the keypad's
    ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { lookup(EditClerk); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { lookup(EditStorageOut); });
    ConnectAction(this, SpeedButton3, &QToolButton::clicked, [this] { lookup(EditProcGoods); });
    ConnectAction(this, SpeedButton4, &QToolButton::clicked, [this] { lookup(EditStorageIn); });
    // The handler already installed is kept by value and run first; assigning without chaining
    // would lose it. InitForm wraps the result once more, so one open runs the whole chain from
    // the oldest handler to the newest.
    auto afterOpen = AdoqBillDlt->AfterOpen;
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        BindStockLineText(ds, this);
    };
}

// Defaulted here because destroying mix_ needs the complete MixBill type.
TFrmBillMix::~TFrmBillMix() = default;

// Statements, connections and report names are set before the base's InitForm runs, so that it
// finds them in place; the display formats and the MixBill follow after it. A master that is
// already open keeps its statement.
void TFrmBillMix::InitForm() {
    // Every recipe is browsed, whatever its month.
    if (!AdoqBillMast->active()) {
        AdoqBillMast->setSql(MixBillsSql());
        AdoqBillMast->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    }
    if (AdoqBillDlt->sql().isEmpty()) AdoqBillDlt->setSql(MixLinesSql());
    for (TMyEdit* e : {EditProcGoods, EditClerk, EditStorageIn, EditStorageOut})
        e->SetAConnection(&DMData().ADOConnection1());
    ReportFile = QStringLiteral("GoodsMix.rmf");
    ReportClass = QStringLiteral("GoodsMix");
    HelpPage = QStringLiteral("qtrcd.htm");
    LastEntryField = QStringLiteral("Price");
    TMDIBaseBill::InitForm();
    // Quantities, prices and amounts at their decimals (after the base has
    // set every line field to its plain text).
    auto plain = AdoqBillDlt->AfterOpen;
    AdoqBillDlt->AfterOpen = [plain](db::DataSet& ds) {
        if (plain) plain(ds);
        // The decimals are read on each open, so a changed setting shows the next time the lines
        // are opened. A field absent from the result is skipped.
        const std::pair<const char*, int> formats[] = {
            {"Quantity", Rt().QuantDeci}, {"Price", Rt().PriceDeci}, {"Sums", Rt().SumDeci}};
        for (const auto& [name, decimals] : formats)
            if (db::Field* f = ds.findField(QString::fromLatin1(name)))
                f->setDisplayFormat(ZeroFormatStr(decimals));
    };
    // Lines opened before this handler was installed missed it, so it is called by hand. That runs
    // the chained handlers again on the same dataset, so each must bear being repeated.
    if (AdoqBillDlt->active()) AdoqBillDlt->AfterOpen(*AdoqBillDlt);
    // Gives mix_ a value from the start; ValidateBill replaces it on every save.
    if (!mix_)
        mix_ = std::make_unique<MixBill>(DMData().ADOConnection1(), PostingSettingsFromRuntime());
    DateTime->setDate(Rt().SysDate);
}

// The values go by position. The null stands for an edit this form does not have, and the last
// value names the lookup that belongs to EditClerk.
DocHeaderEdits TFrmBillMix::headerEdits() const {
    return {DateTime, EditOriginal, nullptr, EditRemark, EditClerk, "Operationer"};
}

// Empties code and name of the three lookups that headerEdits does not cover. Quantity and price
// are left as they are.
void TFrmBillMix::clearHeader() {
    ClearDocHeader(headerEdits());
    for (TMyEdit* e : {EditProcGoods, EditStorageOut, EditStorageIn})
        e->ShowRow(QString(), QString());
}

// The header is blank after this until ShowBill fills it, so a bill has to be shown after entering
// the browse state, not before.
void TFrmBillMix::EnterBrowseState() {
    TMDIBaseBill::EnterBrowseState();
    clearHeader();
}

void TFrmBillMix::BtAddClick() {
    TMDIBaseBill::BtAddClick();
    // If the base did not enter the add state, the bill on screen must keep its header.
    if (EditState != Add) return;
    // The product's quantity and price stay as shown (1 and 0 at first, else
    // those of the bill shown last); the new recipe is saved with them.
    clearHeader();
    EditProcGoods->setFocus();
}

void TFrmBillMix::BtEditClick() {
    TMDIBaseBill::BtEditClick();
    if (EditState == Modify) EditClerk->setFocus();
}

void TFrmBillMix::BtSaveClick() {
    TMDIBaseBill::BtSaveClick();
    // Only a save that ended in the browse state rebuilds the print query; otherwise the bill is
    // still being edited and the query stays as it was.
    if (EditState == Browse) BuildPrintSql();
}

void TFrmBillMix::BtFindClick() {
    if (!CheckRight(ModuleCode, QStringLiteral("Rbrow"), true)) return;
    TFrmSelectMixBill picker(this);
    ui::ExecModal(&picker);
    if (!picker.SelectedBillNo.isEmpty()) {
        // The range is set to all recipes first, so that the picked number is among the rows
        // ShowFoundBill searches.
        SetBrowseRange(MixBillsSql(), {});
        ShowFoundBill(picker.SelectedBillNo);
    }
    // Reached without a pick as well: the print query is then rebuilt for the number still in
    // EditNo.
    BtPrint->setEnabled(true);
    BuildPrintSql();
}

bool TFrmBillMix::ValidateBill() {
    // The settings of this save (the business date, the decimals).
    mix_ = std::make_unique<MixBill>(DMData().ADOConnection1(), PostingSettingsFromRuntime());
    MixHeader& h = mix_->Header;
    h = MixHeader{};
    h.Dates = DateTime->date();
    // Code and shown text of the product are both passed on; the other lookups pass their code
    // alone.
    h.ProcGoodsId = EditProcGoods->Hint().trimmed();
    h.ProcGoodsText = EditProcGoods->text().trimmed();
    h.ClerkId = EditClerk->Hint().trimmed();
    h.StorageInId = EditStorageIn->Hint().trimmed();
    h.OriginalNo = EditOriginal->text();
    h.Remarks = EditRemark->text();
    h.ProcQty = EditProcQty->text().trimmed().toDouble();
    h.ProcPrice = EditProcPrice->text().trimmed().toDouble();
    // A line still being entered is posted first; otherwise its pending values would not yet be in
    // the row that Validate examines.
    if (AdoqBillDlt->active() && AdoqBillDlt->state() != db::DataSetState::Browse)
        AdoqBillDlt->post();
    const bool isNew = EditState == Add;
    // A new recipe is checked with an empty number, an existing one with the number shown in
    // EditNo.
    const DocRefusal r =
        mix_->Validate(*AdoqBillDlt, isNew, isNew ? QString() : EditNo->text().trimmed());
    if (r) {
        ShowRefusal(r);
        return false;
    }
    return true;
}

BillSteps TFrmBillMix::SaveSteps(bool isNew, const QString& billNo) {
    (void)isNew;
    (void)billNo;
    // Both arguments are unused, since the steps come from the object ValidateBill has just
    // filled. Without that call they would describe the MixBill of an earlier save or the empty
    // one from InitForm.
    return mix_->Steps();
}

void TFrmBillMix::ShowBill() {
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    db::DataSet& m = *AdoqBillMast;
    ShowDocHeader(*this, m, headerEdits());
    const auto text = [&m](const char* name) { return DocFieldText(m, name); };
    EditProcGoods->ShowRow(text("ProcGoodsId"), StockName("Goods", text("ProcGoodsId")));
    EditStorageIn->ShowRow(text("StorageNo"), StockName("Storage", text("StorageNo")));
    // Four decimals, as in the constructor's "1.0000". An edited recipe is saved from this text,
    // so digits beyond the fourth do not survive the edit.
    EditProcQty->setText(StockNumberText(m.fieldByName(QStringLiteral("ProcQty")).asFloat(), 4));
    EditProcPrice->setText(
        StockNumberText(m.fieldByName(QStringLiteral("ProcPrice")).asFloat(), 4));
    // The master row is not asked for the material warehouse: it is taken from the current line,
    // and a recipe without lines shows none. The lines of this bill must therefore be open before
    // ShowBill runs.
    QString out;
    if (AdoqBillDlt->active() && !AdoqBillDlt->isEmpty())
        out = AdoqBillDlt->fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
    EditStorageOut->ShowRow(out, StockName("Storage", out));
}

void TFrmBillMix::BuildPrintSql() {
    PrintView = QStringLiteral("QueryMix");
    TMDIBaseBill::BuildPrintSql();
    // The base's print query is closed and replaced by the recipe's own. The parameter is set
    // after the statement that contains it and before the open that uses it.
    ADOqPrint->close();
    ADOqPrint->setSql(MixPrintSql());
    ADOqPrint->setParam(QStringLiteral("BillNo"), EditNo->text().trimmed());
    ADOqPrint->open();
}

void TFrmBillMix::FillLineDefaults() {
    // The line takes the warehouse the header holds at this moment. Changing EditStorageOut later
    // does not reach lines already started.
    StartStockLine(*AdoqBillDlt, *ExportStock, EditStorageOut->Hint().trimmed(),
                   EditStorageOut->text().trimmed());
}

void TFrmBillMix::lookup(TMyEdit* edit) {
    if (edit == EditProcGoods) {
        // The product shows its name at once, the clerk and the warehouses
        // their codes until they are left.
        QString id, name;
        // A lookup that returns a code without a name has the name fetched by StockName; a
        // cancelled one leaves the edit unchanged.
        if (RunCodeLookup(forms::TFrmFindGoods, edit, &id, &name))
            edit->ShowRow(id, name.isEmpty() ? StockName("Goods", id) : name);
    } else if (LookupRow(edit == EditClerk ? forms::TFrmFindOperationer : forms::TFrmFindStorage,
                         edit) &&
               edit == EditStorageIn) {
        // The goods lookup shows the stock of the product's warehouse.
        DefaultStorage = edit->Hint();
    }
    // Focus returns to the edit whether or not a row was chosen.
    edit->setFocus();
}

bool TFrmBillMix::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // "+" and F5 open the product's and the clerk's lookups (not the warehouses').
    if ((key == Qt::Key_Plus || key == Qt::Key_F5) && (w == EditProcGoods || w == EditClerk)) {
        // The cast holds because the condition admits only two controls, both of them TMyEdit.
        lookup(static_cast<TMyEdit*>(w));
        return true;
    }
    // Quantity and price are read-only, so Enter goes from the product straight to the number,
    // passing the date too.
    if (enter && w == EditProcGoods) {
        EditOriginal->setFocus();
        return true;
    }
    // The remark is the last header control, so Enter moves on into the line grid.
    if (enter && w == EditRemark) {
        FocusGoodsColumn();
        return true;
    }
    // The header moves on Enter only: Up and Down stay with the control.
    if (key == Qt::Key_Up || key == Qt::Key_Down) return false;
    return TMDIBaseBill::HeaderKey(w, key);
}

}  // namespace erp::stock
