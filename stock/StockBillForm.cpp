/*
 * Runs five stock documents (other receipt, other issue, transfer, count, cost revaluation) in one
 * bill window; the kind, fixed at construction, decides the header fields, SQL, line defaults and
 * keys. ValidateBill reads the header edits into the posting object and checks the lines against
 * it, and SaveSteps turns that same object into the steps of the save, so InitForm, which creates
 * it, must come first. The chosen warehouse is kept in DefaultStorage for the goods lookup and the
 * barcode bar. A count differs most: its lines hold book, counted and difference quantities, and a
 * goods entered twice is merged into its earlier line.
 */
#include "stock/StockBillForm.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVariant>

#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/BillHeaderGrid.h"
#include "frame/FormHelpers.h"
#include "frame/LineLookups.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/FormIds.h"
#include "frame/core/StoredQuantity.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "stock/StockConds.h"
#include "stock/StockFormParts.h"
#include "stock/core/StockStatements.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp::stock {

namespace {

// Stands in the number box while a bill has no number yet. Edit and copy skip the red-copy check
// when they find it, as there is no stored bill to ask about.
const QString kStockNewBill = QStringLiteral("新单");

// Column names are compared without regard to case, so "goodsid" and "GoodsId" are the same
// column. The second name must be plain Latin-1 text.
bool stockSameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

QLabel* stockLabel(QWidget* parent, const QString& name, const QString& caption) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(name);
    return l;
}

// A width of 0 leaves the widget's own minimum; any other value is only a lower bound, so the
// layout may still stretch the edit. The parent owns the widget, and the members that point to it
// must not delete it.
QLineEdit* stockEdit(QWidget* parent, const QString& name, int width = 0) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(name);
    if (width > 0) e->setMinimumWidth(width);
    return e;
}

// A revaluation leaves the switch and takes the last return, which also gives the function a value
// for a kind outside the enum.
QString stockCaption(StockKind kind) {
    switch (kind) {
        case StockKind::OtherIn:
            return QStringLiteral("其他入仓单");
        case StockKind::OtherOut:
            return QStringLiteral("其他出仓单");
        case StockKind::Move:
            return QStringLiteral("调 拨 单");
        case StockKind::Check:
            return QStringLiteral("盘  点  单");
        case StockKind::ChgPrice:
            break;
    }
    return QStringLiteral("调 价 单");
}

QString stockName(const char* table, const QString& code) {
    return StockName(table, code);
}

QString stockNumberText(double v, int decimals) {
    return StockNumberText(v, decimals);
}

}  // namespace

// The header is built in the constructor body because it needs both kind_ and the panels made by
// the base. The line handlers are only hooked up here; they reach the fields once the line data
// set opens.
TStockBillForm::TStockBillForm(StockKind kind, QWidget* parent)
    : TMDIBaseBill(parent), kind_(kind) {
    LbCaption->setText(stockCaption(kind));
    buildHeader();
    BtOrder->hide();
    if (kind == StockKind::Check || kind == StockKind::ChgPrice) BtCopy->hide();
    if (kind == StockKind::Check) {
        // On a count the two totals of the base show the gain or loss, so they are relabelled, and
        // two further edits take the book and counted quantities.
        Label8->setText(QStringLiteral("盈亏数量:"));
        Label9->setText(QStringLiteral("盈亏金额:"));
        Edit3 = stockEdit(Panel4, QStringLiteral("Edit3"), 80);
        Edit4 = stockEdit(Panel4, QStringLiteral("Edit4"), 80);
        for (QLineEdit* e : {Edit3, Edit4}) {
            e->setReadOnly(true);
            e->setAlignment(Qt::AlignRight);
            e->setMaximumWidth(140);
        }
        // Each insert goes to position 0 and pushes the earlier ones right, so the footer is built
        // backwards: the result reads Label10, Edit3, Label11, Edit4, then what was there before.
        footerLayout()->insertWidget(0, Edit4);
        footerLayout()->insertWidget(
            0, stockLabel(Panel4, QStringLiteral("Label11"), QStringLiteral("盘点数量:")));
        footerLayout()->insertWidget(0, Edit3);
        footerLayout()->insertWidget(
            0, stockLabel(Panel4, QStringLiteral("Label10"), QStringLiteral("帐面数量:")));
        // refreshCheckTotals reads these two sums back under the same names, so a renamed column
        // must change in both places.
        DBSumList1->Add(QStringLiteral("Quantity1"));
        DBSumList1->Add(QStringLiteral("Quantity2"));
        // The handler already set is copied and called first, since the assignment below replaces
        // it and its totals would otherwise stop updating.
        auto totals = DBSumList1->OnSumListChanged;
        DBSumList1->OnSumListChanged = [this, totals](TDBSumList& list) {
            if (totals) totals(list);
            refreshCheckTotals();
        };
    }
    // A count takes the goods and the counted quantity: no price here.
    if (kind == StockKind::Check) HideBarPrice();
    // A goods code typed into a count that names no one goods is chosen singly.
    if (kind == StockKind::Check) TypedGoodsSelectMode = 2;
    // Only an issue and a transfer take goods out of a warehouse, so only they check the quantity
    // when a cell is left.
    if (kind == StockKind::OtherOut || kind == StockKind::Move)
        LineGrid->OnColExit = [this](QObject*, bool&, QString&) {
            runAction([this] { DBGrid1ColExit(); });
        };
    // The field handlers are put on after each opening, when the fields can be found. The earlier
    // AfterOpen runs first, so where both set the same field the handlers of this form stand.
    auto afterOpen = AdoqBillDlt->AfterOpen;
    AdoqBillDlt->AfterOpen = [this, afterOpen](db::DataSet& ds) {
        if (afterOpen) afterOpen(ds);
        bindLineHandlers(ds);
    };
}

TStockBillForm::~TStockBillForm() {
    // The grid's handler captures this form. Child widgets are deleted by the QWidget destructor,
    // after this class's part is gone, so a column exit raised that late must find no handler.
    if (LineGrid) LineGrid->OnColExit = nullptr;
}

// ---------------------------------------------------------------- layout

void TStockBillForm::buildHeader() {
    BillHeaderGrid grid(Panel2);
    DateTime = new TBillDateEdit(Panel2);
    DateTime->setObjectName(QStringLiteral("DateTime"));
    SpeedButton3 = LookupButton(Panel2, QStringLiteral("SpeedButton3"));
    // Holds the widgets whose keys go to HeaderKey. The date edit is in it from the start, and
    // place appends each widget it puts on the grid.
    QList<QWidget*> keyed{DateTime};

    const auto place = [&](const QString& labelName, const QString& caption, QWidget* w,
                           QToolButton* button = nullptr) {
        grid.place(labelName, caption, w, button);
        keyed << w;
    };
    switch (kind_) {
        case StockKind::OtherIn:
        case StockKind::OtherOut: {
            const bool in = kind_ == StockKind::OtherIn;
            place(QStringLiteral("LbDate"), QStringLiteral("日期:"), DateTime);
            // place has just added the date edit a second time; the copy is dropped so that its
            // keys are watched once. The other kinds do the same, and the removal must directly
            // follow the placing of the date.
            keyed.removeLast();
            EditType = new QComboBox(Panel2);
            EditType->setObjectName(QStringLiteral("EditType"));
            // The list only proposes types: the user may type another one, ValidateBill saves the
            // text as it stands, and ShowBill can show a stored type that is not in the list.
            EditType->setEditable(true);
            EditType->addItems(
                in ? QStringList{QStringLiteral("报溢"), QStringLiteral("借入"),
                                 QStringLiteral("借出还入"), QStringLiteral("受赠"),
                                 QStringLiteral("委销入仓"), QStringLiteral("其他入仓")}
                   : QStringList{QStringLiteral("报损"), QStringLiteral("借出"),
                                 QStringLiteral("借入还出"), QStringLiteral("赠送"),
                                 QStringLiteral("委外销售"), QStringLiteral("其他出仓")});
            place(QStringLiteral("LbType"),
                  in ? QStringLiteral("入仓类型:") : QStringLiteral("出仓类型:"), EditType);
            EditStorage =
                NewLookupEdit(Panel2, QStringLiteral("EditStorage"), QStringLiteral("Storage"));
            place(QStringLiteral("LbStorage"), QStringLiteral("仓  库:"), EditStorage,
                  SpeedButton3);
            EditOriginal = stockEdit(Panel2, QStringLiteral("EditOriginal"), 110);
            EditOriginal->setMaxLength(15);
            place(QStringLiteral("LbOriginal"), QStringLiteral("票  号:"), EditOriginal);
            SpeedButton2 = LookupButton(Panel2, QStringLiteral("SpeedButton2"));
            EditClerk =
                NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
            place(QStringLiteral("LbClerk"), QStringLiteral("经办人:"), EditClerk, SpeedButton2);
            SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
            EditDept = stockEdit(Panel2, QStringLiteral("EditDept"), 90);
            place(QStringLiteral("LbDept"), QStringLiteral("部  门:"), EditDept, SpeedButton1);
            EditRemark = stockEdit(Panel2, QStringLiteral("EditRemark"), 200);
            EditRemark->setMaxLength(200);
            place(QStringLiteral("LbRemark"), QStringLiteral("备  注:"), EditRemark);
            break;
        }
        case StockKind::Move:
            place(QStringLiteral("LbDate"), QStringLiteral(" 日期:"), DateTime);
            keyed.removeLast();
            SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
            SpeedButton2 = LookupButton(Panel2, QStringLiteral("SpeedButton2"));
            EditStorageOut =
                NewLookupEdit(Panel2, QStringLiteral("EditStorageOut"), QStringLiteral("Storage"));
            place(QStringLiteral("LbStorageOut"), QStringLiteral("调出仓:"), EditStorageOut,
                  SpeedButton3);
            EditStorageIn =
                NewLookupEdit(Panel2, QStringLiteral("EditStorageIn"), QStringLiteral("Storage"));
            place(QStringLiteral("LbStorageIn"), QStringLiteral("调入仓:"), EditStorageIn,
                  SpeedButton1);
            EditClerk =
                NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
            place(QStringLiteral("LbClerk"), QStringLiteral("经办人:"), EditClerk, SpeedButton2);
            EditOriginal = stockEdit(Panel2, QStringLiteral("EditOriginal"), 110);
            EditOriginal->setMaxLength(15);
            place(QStringLiteral("LbOriginal"), QStringLiteral("票  号:"), EditOriginal);
            break;
        case StockKind::Check:
            place(QStringLiteral("LbDate"), QStringLiteral("盘点日期:"), DateTime);
            keyed.removeLast();
            SpeedButton1 = LookupButton(Panel2, QStringLiteral("SpeedButton1"));
            EditStorage =
                NewLookupEdit(Panel2, QStringLiteral("EditStorage"), QStringLiteral("Storage"));
            // Warehouse codes are typed without the input method.
            EditStorage->setAttribute(Qt::WA_InputMethodEnabled, false);
            place(QStringLiteral("LbStorage"), QStringLiteral("盘点仓:"), EditStorage,
                  SpeedButton3);
            EditClerk =
                NewLookupEdit(Panel2, QStringLiteral("EditClerk"), QStringLiteral("Operationer"));
            place(QStringLiteral("LbClerk"), QStringLiteral("盘点人:"), EditClerk, SpeedButton1);
            PlusOpensLookup({EditStorage, EditClerk});  // either "+", as F5
            BtFindGoods = new QPushButton(QStringLiteral("批量录入商品(&F)"), Panel2);
            BtFindGoods->setObjectName(QStringLiteral("BtFindGoods"));
            BtFindGoods->setToolTip(QStringLiteral("批量录入商品"));
            BtFindGoods->setAutoDefault(false);
            grid.spanNext(BtFindGoods);
            ConnectAction(this, BtFindGoods, &QPushButton::clicked, [this] { BtFindGoodsClick(); });
            break;
        case StockKind::ChgPrice:
            place(QStringLiteral("LbDate"), QStringLiteral("日期:"), DateTime);
            keyed.removeLast();
            EditStorage =
                NewLookupEdit(Panel2, QStringLiteral("EditStorage"), QStringLiteral("Storage"));
            place(QStringLiteral("LbStorage"), QStringLiteral("仓  库:"), EditStorage,
                  SpeedButton3);
            PlusOpensLookup({EditStorage});  // either "+", as F5
            EditRemark = stockEdit(Panel2, QStringLiteral("EditRemark"), 200);
            EditRemark->setMaxLength(200);
            place(QStringLiteral("LbRemark"), QStringLiteral("备  注:"), EditRemark);
            break;
    }
    for (QWidget* w : keyed) WatchHeaderKeys({w});

    // Each kind creates either EditStorage or EditStorageOut, and the one it lacks must be null.
    // For a transfer the source warehouse therefore plays the part of the single warehouse
    // elsewhere, and firstStorage can be used below without a check. A new kind has to create one
    // of the two.
    TMyEdit* firstStorage = EditStorage ? EditStorage : EditStorageOut;
    ConnectAction(this, SpeedButton3, &QToolButton::clicked,
                  [this, firstStorage] { StorageLookup(firstStorage); });
    // Leaving the warehouse hands its code to the goods lookup and the
    // barcode bar: a code or name typed and left names its warehouse.
    firstStorage->OnExit = [this](TMyEdit* edit) {
        runAction([this, edit] {
            // The pending text is resolved before the code is read, because storageCode takes the
            // code from the edit's Hint and not from the text the user sees.
            edit->ResolvePending();
            DefaultStorage = storageCode();
        });
    };
    // The same button member serves another field in each kind: SpeedButton1 opens the receiving
    // warehouse on a transfer, the clerk on a count and the department on an other receipt or
    // issue. EditDept exists only for those last two kinds, so testing it picks them out; a
    // revaluation has only the warehouse button.
    if (kind_ == StockKind::Move) {
        ConnectAction(this, SpeedButton1, &QToolButton::clicked,
                      [this] { StorageLookup(EditStorageIn); });
        ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { ClerkLookup(); });
    } else if (kind_ == StockKind::Check) {
        ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { ClerkLookup(); });
    } else if (EditDept) {
        ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { ClerkLookup(); });
        ConnectAction(this, SpeedButton1, &QToolButton::clicked, [this] { DeptLookup(); });
    }
}

// ---------------------------------------------------------------- set-up and states

void TStockBillForm::InitForm() {
    const QDate d = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    const QDate from(d.year(), d.month(), 1);
    const StockNames& n = names();
    // The SQL and the date range are set only while the query is closed, so calling InitForm again
    // leaves an open list and its range alone.
    if (!AdoqBillMast->active()) {
        AdoqBillMast->setSql(StockBillsSql(kind_));
        AdoqBillMast->setParam(QStringLiteral("DateFrom"), DateText(from));
        // The last day is found by going one month on and one day back, which copes with months of
        // any length: from 1 February 2024 it goes to 1 March and back to 29 February.
        AdoqBillMast->setParam(QStringLiteral("DateTo"), DateText(from.addMonths(1).addDays(-1)));
        AdoqBillMast->declareFieldType(QStringLiteral("Dates"), db::FieldType::Date);
    }
    if (AdoqBillDlt->sql().isEmpty()) AdoqBillDlt->setSql(StockLinesSql(kind_));
    // A kind creates only some of these edits, so the null ones are passed over.
    for (TMyEdit* e : {EditStorage, EditStorageOut, EditStorageIn, EditClerk})
        if (e) e->SetAConnection(&DMData().ADOConnection1());
    // The report, help page and last entry field are set ahead of the base InitForm, so that it
    // runs with the values of this kind.
    ReportFile = n.reportClass + QStringLiteral(".rmf");
    HelpPage = n.helpPage;
    LastEntryField = QStringLiteral("Price");
    ReportClass = n.reportClass;
    TMDIBaseBill::InitForm();
    // Made once and kept when InitForm runs again. ExportStock is dereferenced here, so it must
    // exist by the time the base InitForm returns.
    if (!posting_)
        posting_ = std::make_unique<StockPosting>(DMData().ADOConnection1(), *ExportStock, kind_);
    DateTime->setDate(Rt().SysDate);
}

// Fields that the kind lacks go in as null: a count, for example, has no EditOriginal, EditDept or
// EditRemark. The helpers that take this list have to accept that. The warehouses are not part of
// it, so clearing, reading and showing handle them separately.
DocHeaderEdits TStockBillForm::headerEdits() const {
    return {DateTime, EditOriginal, EditDept, EditRemark, EditClerk};
}

void TStockBillForm::clearHeader() {
    ClearDocHeader(headerEdits());
    // An empty row takes away the code as well as the name, so that storageCode does not go on
    // returning the warehouse of the bill shown before.
    for (TMyEdit* e : {EditStorage, EditStorageOut, EditStorageIn})
        if (e) e->ShowRow(QString(), QString());
    if (EditType) EditType->setCurrentIndex(0);
}

void TStockBillForm::EnterBrowseState() {
    TMDIBaseBill::EnterBrowseState();
    clearHeader();
}

// On a count the book quantity, the difference, the price and the amount are filled or worked out
// by the form, so typing into them is barred and Quantity2 stays as the quantity to enter. The
// base runs first, so this lock has the last word on those columns.
void TStockBillForm::SetColumnsReadOnly() {
    TMDIBaseBill::SetColumnsReadOnly();
    if (kind_ != StockKind::Check) return;
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i) {
        TZdColumn* col = LineGrid->Columns()->GetColumn(i);
        for (const char* name : {"Quantity1", "Quantity", "Price", "Sums"})
            if (stockSameName(col->FieldName(), name)) col->SetReadOnly(true);
    }
}

QString TStockBillForm::QuantityEntryField() const {
    return kind_ == StockKind::Check ? QStringLiteral("Quantity2")
                                     : TMDIBaseBill::QuantityEntryField();
}

QString TStockBillForm::LineEndField() const {
    // A count's line ends with the counted quantity.
    return kind_ == StockKind::Check ? QStringLiteral("Quantity2") : TMDIBaseBill::LineEndField();
}

void TStockBillForm::BtAddClick() {
    TMDIBaseBill::BtAddClick();
    // The base may end without entering the Add state; the header then stays as it was, with the
    // bill still shown in it.
    if (EditState != Add) return;
    clearHeader();
    if (EditType)
        EditType->setFocus();
    else if (EditStorageOut)
        EditStorageOut->setFocus();
    else
        EditStorage->setFocus();
}

void TStockBillForm::BtEditClick() {
    const QString no = EditNo->text().trimmed();
    if (!no.isEmpty() && no != kStockNewBill) {
        // The check runs before the base is called, so a refused bill never enters the Modify
        // state and its lines stay untouched.
        const DocRefusal r =
            CheckRedCopy(DMData().ADOConnection1(), kind_, no, StockButton::Modify);
        if (r) {
            ShowRefusal(r);
            return;
        }
    }
    TMDIBaseBill::BtEditClick();
    if (EditState != Modify) return;
    if (EditType)
        EditType->setFocus();
    else if (EditStorageOut)
        EditStorageOut->setFocus();
    else
        EditStorage->setFocus();
}

void TStockBillForm::BtCopyClick() {
    // With no bill list open there is nothing to copy. The red-copy check below works as in
    // BtEditClick, but asks about the copy button.
    if (!AdoqBillMast->active()) return;
    const QString no = EditNo->text().trimmed();
    if (!no.isEmpty() && no != kStockNewBill) {
        const DocRefusal r = CheckRedCopy(DMData().ADOConnection1(), kind_, no, StockButton::Copy);
        if (r) {
            ShowRefusal(r);
            return;
        }
    }
    TMDIBaseBill::BtCopyClick();
}

void TStockBillForm::BtSaveClick() {
    TMDIBaseBill::BtSaveClick();
    // Being back in Browse is taken as the sign that the save went through. Only then is the print
    // query set to the number now in EditNo; after a save that was stopped it keeps its former
    // bill.
    if (EditState == Browse) BuildPrintSql();
}

void TStockBillForm::BtFindClick() {
    TMDIBaseBill::BtFindClick();
    BuildPrintSql();
}

// The refusal is both shown and returned: the result is true only when CheckRedCopy had nothing to
// object to.
bool TStockBillForm::CanDeleteBill() {
    const DocRefusal r = CheckRedCopy(DMData().ADOConnection1(), kind_, EditNo->text().trimmed(),
                                      StockButton::Delete);
    ShowRefusal(r);
    return !r;
}

// ---------------------------------------------------------------- validation and posting

QString TStockBillForm::storageCode() const {
    // The code lies in the Hint of the edit, while its text may show the name. For a transfer this
    // is the source warehouse; the receiving one is read from EditStorageIn where it is needed.
    if (EditStorage) return EditStorage->Hint().trimmed();
    if (EditStorageOut) return EditStorageOut->Hint().trimmed();
    return {};
}

bool TStockBillForm::ValidateBill() {
    // A reference into the posting object, not a copy: what is read here is what SaveSteps later
    // works from. It is reset first so that no value of an earlier attempt stays in a field this
    // kind does not fill.
    StockHeader& h = posting_->Header;
    h = StockHeader{};
    ReadDocHeader(headerEdits(), h);
    if (EditType) h.TypeText = EditType->currentText();
    // A transfer has no EditStorage, so the header's warehouse stays empty and its two warehouses
    // travel in the lines as StorageNo1 and StorageNo2.
    if (EditStorage) {
        h.StorageId = EditStorage->Hint().trimmed();
        h.StorageName = EditStorage->text().trimmed();
    }
    if (EditClerk) h.ClerkName = EditClerk->text().trimmed();
    // Prompts gathered in an earlier attempt would otherwise be carried into this one.
    posting_->CostPrompts.clear();
    const DocAsk ask = StockDocAsk(this);
    const bool isNew = EditState == Add;
    // A new bill is validated with an empty number, whatever the number box shows; a changed one
    // passes its own number. When the lines do not pass, the total on screen is left alone and the
    // save stops.
    if (!LinesPass([&] {
            return posting_->Validate(*AdoqBillDlt, isNew,
                                      isNew ? QString() : EditNo->text().trimmed(), ask);
        }))
        return false;
    Edit2->setText(stockNumberText(h.TotalSum, Rt().SumDeci));
    return true;
}

// Relies on ValidateBill having filled the header of posting_ for this same save. Called without
// it, the steps would be built from the header of an earlier attempt, or from an empty one.
BillSteps TStockBillForm::SaveSteps(bool isNew, const QString& billNo) {
    return posting_->Steps(*Store(), isNew, billNo);
}

// ---------------------------------------------------------------- showing and printing

void TStockBillForm::ShowBill() {
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    db::DataSet& m = *AdoqBillMast;
    ShowDocHeader(*this, m, headerEdits());
    // The text is set directly instead of picking a list entry, so a type the user once typed
    // freely is shown as stored.
    if (EditType) EditType->setEditText(DocFieldText(m, names().typeColumn.toLatin1().constData()));
    ShowStoredMarks(m);
    // The warehouse shown in the header is taken from the current line, not from the master
    // record. A bill without lines, or a query without the column, gives an empty text.
    const auto lineText = [this](const char* name) {
        if (!AdoqBillDlt->active() || AdoqBillDlt->isEmpty()) return QString();
        db::Field* f = AdoqBillDlt->findField(QString::fromLatin1(name));
        return f ? f->asString().trimmed() : QString();
    };
    if (EditStorage) {
        const QString s = lineText("StorageNo");
        EditStorage->ShowRow(s, stockName("Storage", s));
        // Keeps the goods lookup and barcode bar on the warehouse of the bill now shown; without
        // lines it becomes empty, and the barcode entry of a count then asks for a warehouse.
        DefaultStorage = s;
    }
    if (EditStorageOut) {
        const QString from = lineText("StorageNo1");
        const QString to = lineText("StorageNo2");
        EditStorageOut->ShowRow(from, stockName("Storage", from));
        EditStorageIn->ShowRow(to, stockName("Storage", to));
        DefaultStorage = from;
    }
    refreshCheckTotals();
}

void TStockBillForm::BuildPrintSql() {
    // Set before the base call so that the base works with the view of this kind.
    PrintView = names().printView;
    TMDIBaseBill::BuildPrintSql();
    // This comes after the base, so the statement of this kind is the one that remains. The query
    // is closed before its SQL changes, and the parameter follows the SQL that names it.
    ADOqPrint->close();
    ADOqPrint->setSql(StockPrintSql(kind_));
    ADOqPrint->setParam(QStringLiteral("BillNo"), EditNo->text().trimmed());
}

// ---------------------------------------------------------------- lookups and keys

void TStockBillForm::StorageLookup(TMyEdit* edit) {
    // The storage lookup of the master-data part, by its class name.
    if (LookupRow(forms::TFrmFindStorage, edit) && edit != EditStorageIn)
        DefaultStorage = edit->Hint();
    // The focus returns to the edit even when nothing was chosen. HeaderKey depends on this, since
    // it moves on from the widget that has the focus.
    edit->setFocus();
}

void TStockBillForm::ClerkLookup() {
    LookupRow(forms::TFrmFindOperationer, EditClerk);
    EditClerk->setFocus();
}

void TStockBillForm::DeptLookup() {
    QString id;
    // EditDept is a plain line edit with no place for a hidden code, so the chosen id itself
    // becomes its text. A lookup left without a choice keeps the old text.
    if (RunCodeLookup(forms::TFrmFindDepartment, EditDept, &id, nullptr)) EditDept->setText(id);
    EditDept->setFocus();
}

// Returns true when the key is used up. The cast gives null for the date, the type, the document
// number, the department and the remark, so only warehouse and clerk edits open a lookup from the
// keyboard.
bool TStockBillForm::HeaderKey(QWidget* w, int key) {
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    auto* edit = qobject_cast<TMyEdit*>(w);
    // A revaluation's header moves on Enter only: Up and Down are the
    // fields' own keys there, not the header's.
    if (kind_ == StockKind::ChgPrice && (key == Qt::Key_Up || key == Qt::Key_Down)) return false;
    // In a field without a lookup the method returns false here, so a "+" typed into a remark or a
    // document number is not taken as a command.
    if (key == Qt::Key_Plus || key == Qt::Key_F5) {
        // The department has its button only.
        if (edit == EditClerk)
            ClerkLookup();
        else if (edit)
            StorageLookup(edit);
        else
            return false;
        return true;
    }
    if (enter && edit) {
        const QString typed = edit->text().trimmed();
        // The counter of a count only moves on (its exit resolves the name).
        const bool onlyMoveOn = kind_ == StockKind::Check && edit == EditClerk;
        // An empty field simply moves on, and so does a known code or name. Only text that matches
        // nothing opens the lookup, after which the focus moves on whether or not a row was
        // chosen.
        if (!typed.isEmpty() && !onlyMoveOn) {
            if (edit == EditClerk) {
                if (!CodeOrNameKnown(QStringLiteral("Operationer"), typed)) ClerkLookup();
            } else if (!CodeOrNameKnown(QStringLiteral("Storage"), typed)) {
                StorageLookup(edit);
            }
        }
        // The last warehouse of the header goes on to the lines.
        if (edit == EditStorageIn || (kind_ == StockKind::Check && edit == EditStorage)) {
            FocusGoodsColumn();
            return true;
        }
        focusNextChild();
        return true;
    }
    // Where there is a remark it is the last header field. For a transfer or a count EditRemark is
    // null, and the comparison cannot match.
    if (enter && w == EditRemark) {
        FocusGoodsColumn();
        return true;
    }
    return TMDIBaseBill::HeaderKey(w, key);
}

// ---------------------------------------------------------------- lines

void TStockBillForm::FillLineDefaults() {
    db::DataSet& ds = *AdoqBillDlt;
    // Fields can be written only in an edit or insert state. A line just being inserted is left as
    // it is, so it stays one new line.
    if (ds.state() == db::DataSetState::Browse) ds.edit();
    const QString goods = ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    const QString storage = storageCode();
    const TVQExportStock::Stock row = ExportStock->ReadStock(goods, storage);
    // Each kind has its own line query, so a column that is absent is passed over instead of being
    // an error.
    const auto set = [&ds](const char* name, const QVariant& v) {
        if (db::Field* f = ds.findField(QString::fromLatin1(name))) f->setValue(v);
    };
    switch (kind_) {
        case StockKind::OtherIn:
        case StockKind::OtherOut:
        case StockKind::Move:
            set("Price", StockLineCostPrice(row, goods));
            set("CostPrice", 0);
            if (kind_ == StockKind::Move) {
                set("StorageNo1", EditStorageOut->Hint().trimmed());
                set("StorageName1", EditStorageOut->text().trimmed());
                set("StorageNo2", EditStorageIn->Hint().trimmed());
                set("StorageName2", EditStorageIn->text().trimmed());
            } else {
                set("StorageNo", storage);
                set("StorageName", EditStorage->text().trimmed());
            }
            break;
        case StockKind::Check: {
            // Counted starts equal to book, so a line nobody touches posts no difference: a stock
            // of 12 gives Quantity1 12, Quantity2 12 and Quantity 0. Goods without a stock row
            // start at 0 throughout.
            const double book = row.found ? row.quantity : 0.0;
            set("Quantity1", book);
            set("Quantity2", book);
            set("Quantity", 0);
            set("Sums", 0);
            set("Price", row.found ? row.costPrice : 0.0);
            set("StorageNo", storage);
            set("StorageName", EditStorage->text().trimmed());
            break;
        }
        // A revaluation proposes the stock at hand and its present cost, rounded to PriceDeci
        // places; a count above takes the cost unrounded.
        case StockKind::ChgPrice:
            set("Price", row.found ? RoundDigits(Rt().PriceDeci, row.costPrice) : 0.0);
            set("Quantity", row.found ? row.quantity : 0.0);
            set("CostPrice", 0);
            set("StorageNo", storage);
            set("StorageName", EditStorage->text().trimmed());
            break;
    }
}

QString TStockBillForm::lineGoods() const {
    const db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active() || ds.isEmpty()) return {};
    return ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
}

void TStockBillForm::AdoqBillDltAfterScroll() {
    TMDIBaseBill::AdoqBillDltAfterScroll();
    // The lines the user comes to, not the passes of the totals or the save over them.
    if (kind_ != StockKind::Check || AdoqBillDlt->controlsDisabled()) return;
    // The list holds each goods once, in the order first visited. mergeRepeatedGoods compares its
    // length with the number of lines, so a duplicate entry here would hide a repeated line.
    const QString goods = lineGoods();
    if (!goods.isEmpty() && !VisitedGoods.contains(goods)) VisitedGoods << goods;
}

// The goods is read before the base deletes the line, because afterwards lineGoods would speak of
// the record that took its place.
void TStockBillForm::N2Click() {
    // Only the pop-up's delete takes the goods out of those seen; F3 leaves it.
    if (kind_ == StockKind::Check && (EditState == Add || EditState == Modify) &&
        !DeletingLineByKey())
        VisitedGoods.removeOne(lineGoods());
    TMDIBaseBill::N2Click();
}

void TStockBillForm::DBGrid1KeyPress() {
    if (kind_ == StockKind::Check && AdoqBillDlt->active()) {
        // The goods typed into the cell first (its lookup cancelled: nothing more).
        if (!TakeCellText(*AdoqBillDlt)) return;
        // True means that the line was dropped and the cursor already stands on the earlier one,
        // so the key must not act a second time through the base.
        if (mergeRepeatedGoods()) return;
    }
    TMDIBaseBill::DBGrid1KeyPress();
}

bool TStockBillForm::mergeRepeatedGoods() {
    db::DataSet& ds = *AdoqBillDlt;
    const int col = LineGrid->GetSelectedIndex();
    if (col < 0 || col >= LineGrid->Columns()->Count() ||
        !stockSameName(LineGrid->Columns()->GetColumn(col)->FieldName(), "GoodsId"))
        return false;
    const QString goods = lineGoods();
    // The list of visited goods is a quick test before the search: with lines A, B, A it holds two
    // goods against three lines, so one may be repeated. With as many goods as lines, the search
    // is skipped.
    if (goods.isEmpty() || !VisitedGoods.contains(goods) || VisitedGoods.size() >= LineCount())
        return false;
    // The goods' first line takes the count; a goods on no other line keeps its own.
    const int here = ds.recNo();
    // Record numbers start at 1, so 0 means that no other line was found. The first match is kept
    // and the current line is left out of the search.
    int first = 0;
    ZdForEachRecord(ds, [&] {
        if (first == 0 && ds.recNo() != here &&
            ds.fieldByName(QStringLiteral("GoodsId")).asString().trimmed() == goods)
            first = ds.recNo();
    });
    if (first == 0) return false;
    ds.setRecNo(here);
    // A line that was never posted is dropped by cancelling it; a posted one has to be deleted.
    if (ds.state() == db::DataSetState::Insert)
        ds.cancel();
    else
        ds.deleteRecord();
    RenumberLines();
    ds.setRecNo(first < here ? first : first - 1);
    focusCounted();
    RefreshTotals();
    return true;
}

void TStockBillForm::bindLineHandlers(db::DataSet& ds) {
    if (kind_ == StockKind::Check) {
        if (db::Field* f = ds.findField(QStringLiteral("Quantity2")))
            f->OnSetText = [](db::Field& fl, const QString& t) {
                // The data set comes from the field handed in, so the handler needs nothing
                // captured. The line is put into edit state first, since a text can arrive while
                // it is only being browsed.
                db::DataSet& l = *fl.dataSet();
                if (l.state() == db::DataSetState::Browse) l.edit();
                bool ok = false;
                const double counted = t.trimmed().toDouble(&ok);
                // Text that is not a number counts as 0, so the whole book quantity then shows as
                // missing.
                fl.setValue(ok ? counted : 0.0);
                // The difference is counted minus book, so a shortage is negative: book 12,
                // counted 10 and price 3.5 give a Quantity of -2 and Sums of -7.
                const double diff =
                    (ok ? counted : 0.0) - l.fieldByName(QStringLiteral("Quantity1")).asFloat();
                l.fieldByName(QStringLiteral("Quantity")).setValue(diff);
                l.fieldByName(QStringLiteral("Sums"))
                    .setValue(RoundDigits(Rt().SumDeci,
                                          diff * l.fieldByName(QStringLiteral("Price")).asFloat()));
            };
        BindQuantityPriceSums(ds);
        // A count lies in the header's warehouse, so its lines get no handlers for typed
        // warehouses.
        return;
    }
    BindLineAmountText(ds);
    const QList<std::pair<const char*, const char*>> pairs =
        kind_ == StockKind::Move
            ? QList<std::pair<const char*, const char*>>{{"StorageNo1", "StorageName1"},
                                                         {"StorageNo2", "StorageName2"}}
            : QList<std::pair<const char*, const char*>>{{"StorageNo", "StorageName"}};
    if (kind_ == StockKind::ChgPrice) {
        // A second-unit quantity typed into a revaluation is kept and sets
        // nothing else: the quantity revalued is the one typed or proposed.
        // The lines lie in the header's warehouse only.
        if (db::Field* f = ds.findField(QStringLiteral("QtyUnit"))) f->OnSetText = SetTypedNumber;
        return;
    }
    // Both columns of a pair get a handler built from the same code and name, so the warehouse can
    // be typed in either. A transfer has two such pairs, the other kinds one.
    for (const auto& [code, name] : pairs)
        for (const char* column : {code, name})
            if (db::Field* f = ds.findField(QString::fromLatin1(column)))
                f->OnSetText = StorageTextHandler(this, code, name);
}

void TStockBillForm::DBGrid1ColExit() {
    // The issue's warehouse; a transfer's source.
    WarnIssueQuantity(kind_ == StockKind::Move ? QStringLiteral("StorageNo1")
                                               : QStringLiteral("StorageNo"));
}

// True for the other kinds without looking. It tests the visible text and not the code in Hint, so
// a warehouse that was typed but not yet resolved is let through.
bool TStockBillForm::checkStorageEntered() {
    if (kind_ != StockKind::Check || !EditStorage->text().trimmed().isEmpty()) return true;
    ShowInfo(QStringLiteral("请先输入仓库编码!"), this);
    return false;
}

void TStockBillForm::DBGrid1DblClick() {
    if (kind_ == StockKind::Check && (EditState == Add || EditState == Modify)) {
        const int col = LineGrid->GetSelectedIndex();
        // With no column selected the name stays empty, matches neither test below, and the
        // double-click goes on to the base.
        const QString field = col >= 0 && col < LineGrid->Columns()->Count()
                                  ? LineGrid->Columns()->GetColumn(col)->FieldName()
                                  : QString();
        // A count's goods lookup opens from the goods code alone, and only
        // once a warehouse is named.
        if (stockSameName(field, "GoodsName")) return;
        if (stockSameName(field, "GoodsId") && !checkStorageEntered()) return;
    }
    TMDIBaseBill::DBGrid1DblClick();
    // A transfer's line names its own two warehouses.
    if (kind_ == StockKind::Move && AdoqBillDlt->active() &&
        (EditState == Add || EditState == Modify))
        if (const QString pair = StoragePairOf(CurrentLineField());
            pair == QLatin1String("1") || pair == QLatin1String("2"))
            LookUpLineStorage(pair);
}

void TStockBillForm::AdoqBillDltGoodsIdSetText(db::Field& field, const QString& text) {
    // A goods code typed into a count needs its warehouse first (a name does not).
    if (kind_ == StockKind::Check && !text.trimmed().isEmpty() &&
        stockSameName(field.fieldName(), "GoodsId") && !checkStorageEntered())
        return;
    TMDIBaseBill::AdoqBillDltGoodsIdSetText(field, text);
}

// Without a Quantity2 column the selection stays where it is and the grid still takes the focus.
void TStockBillForm::focusCounted() {
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i)
        if (stockSameName(LineGrid->Columns()->GetColumn(i)->FieldName(), "Quantity2"))
            LineGrid->SetSelectedIndex(i);
    LineGrid->setFocus();
}

void TStockBillForm::EditCodeKeyPress() {
    if (kind_ != StockKind::Check) return TMDIBaseBill::EditCodeKeyPress();
    // The boxes of the barcode bar are found by object name, so renaming one breaks this lookup.
    // The check box may be missing and then counts as not ticked.
    auto* code = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* qty = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    auto* chkQty = PanelBar->findChild<QCheckBox*>(QStringLiteral("ChkQty"));
    if (DefaultStorage.trimmed().isEmpty()) {
        ui::ShowMessage(QString(), QStringLiteral("仓库不能为空,请重新选择"), this);
        return;
    }
    const QString text = code->text().trimmed();
    db::DataSet& ds = *AdoqBillDlt;
    if (text.isEmpty() || !ds.active()) return;
    // A line still being edited is posted first, so that the search below sees its goods and the
    // cursor can be moved.
    if (ds.state() != db::DataSetState::Browse) ds.post();
    // A goods already on the count: its line takes the counted quantity.
    int line = 0;
    ZdForEachRecord(ds, [&] {
        for (const char* f : {"GoodsId", "Barcode"})
            if (db::Field* fl = ds.findField(QString::fromLatin1(f)))
                if (line == 0 && fl->asString().trimmed().compare(text, Qt::CaseInsensitive) == 0)
                    line = ds.recNo();
    });
    if (line > 0) {
        ds.setRecNo(line);
        code->clear();
        focusCounted();
        return;
    }
    // The goods chosen in the lookup shows in the box by its code.
    const QString goods = TakeBarcodeGoods(text, code, /*showCode=*/true);
    if (goods.isEmpty()) return;
    // With the box ticked the work stops halfway: the goods stays taken, and EditQtyKeyPress adds
    // the line once the quantity is entered.
    if (chkQty && chkQty->isChecked()) {
        qty->setFocus();
        qty->selectAll();
        return;
    }
    // Counted as the book says: book and counted quantity the stock, difference 0.
    if (appendLine()) FillLineWithGoods(goods, 0);
    code->clear();
    // Forgets the goods taken, so that a later Enter in the quantity box cannot add it again.
    ClearBarcodeGoods();
}

void TStockBillForm::EditQtyKeyPress() {
    if (kind_ != StockKind::Check) return TMDIBaseBill::EditQtyKeyPress();
    auto* code = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditCode"));
    auto* qty = PanelBar->findChild<QLineEdit*>(QStringLiteral("EditQty"));
    const QString goods = BarcodeGoodsTaken();
    // A quantity means nothing until EditCodeKeyPress has taken a goods, so the user is sent back
    // to the code box.
    if (code->text().trimmed().isEmpty() || goods.isEmpty()) {
        code->setFocus();
        return;
    }
    db::DataSet& ds = *AdoqBillDlt;
    if (appendLine() && FillLineWithGoods(goods, 0)) {
        // The typed quantity is the counted one; difference and amount follow.
        ds.edit();
        db::Field& counted = ds.fieldByName(QStringLiteral("Quantity2"));
        // The handler is called as if the user had typed into the cell; setting the value alone
        // would leave Quantity and Sums as they were. With a book stock of 8, typing 5 gives a
        // difference of -3.
        counted.OnSetText(counted, qty->text().trimmed());
        ds.post();
        RefreshTotals();
    }
    ClearBarcodeGoods();
    code->clear();
    // The bar is made ready for the next goods even when no line could be added.
    qty->setText(QStringLiteral("1"));
    code->setFocus();
}

void TStockBillForm::refreshCheckTotals() {
    // Called for each kind and also from the totals handler, so it returns quietly where the two
    // edits do not exist.
    if (kind_ != StockKind::Check || !Edit3 || !DBSumList1) return;
    Edit3->setText(stockNumberText(DBSumList1->SumOf(QStringLiteral("Quantity1")), 4));
    Edit4->setText(stockNumberText(DBSumList1->SumOf(QStringLiteral("Quantity2")), 4));
}

void TStockBillForm::PopupMenu4Popup() {
    QAction* nstock = PopupMenu4->findChild<QAction*>(QStringLiteral("NStock"));
    // On each early return the menu entry keeps the caption it had.
    if (!nstock || !AdoqBillDlt->active() || AdoqBillDlt->isEmpty()) return;
    const QString goods = AdoqBillDlt->fieldByName(QStringLiteral("GoodsId")).asString().trimmed();
    // The warehouse comes from where the kind keeps it: the source on a transfer's line, the
    // header for a count or a revaluation, and the line itself for an other receipt or issue.
    QString storage;
    if (kind_ == StockKind::Move)
        storage = AdoqBillDlt->fieldByName(QStringLiteral("StorageNo1")).asString().trimmed();
    else if (kind_ == StockKind::Check || kind_ == StockKind::ChgPrice)
        storage = storageCode();
    else
        storage = AdoqBillDlt->fieldByName(QStringLiteral("StorageNo")).asString().trimmed();
    if (goods.isEmpty() || storage.isEmpty()) return;
    // A revaluation names only a stock above 0 (what it can revalue).
    nstock->setText(
        StockQuantityCaption(*ExportStock, goods, storage, kind_ == StockKind::ChgPrice));
}

// ---------------------------------------------------------------- stocktaking fill

int TStockBillForm::AppendStockLines(const QueryCondition& where) {
    db::DataSet& ds = *AdoqBillDlt;
    if (!ds.active()) return 0;
    // A new line nothing was typed into goes; one with something typed stays.
    if (ds.state() == db::DataSetState::Insert && !ds.modified())
        ds.cancel();
    else if (ds.state() != db::DataSetState::Browse)
        ds.post();
    int added = 0;
    {
        // Holds the controls off to the end of this block only, so the move to the first line and
        // the totals below run with them on again. While they are off, AdoqBillDltAfterScroll does
        // not add the appended goods to those visited.
        const db::ControlsOff controlsOff(ds);
        QSqlQuery q = SelectCountedStock(DMData().ADOConnection1(), where);
        // Numbering goes on from the lines already there: with three lines on the bill the first
        // one added gets 4.
        int item = LineCount();
        while (q.next()) {
            ds.append();
            // The order must match the first seven columns of SelectCountedStock, which are read
            // by position; quantity, cost price, warehouse code and warehouse name follow as 7 to
            // 10.
            const char* cols[] = {"GoodsId", "GoodsName", "Unit",   "Standard",
                                  "Model",   "Barcode",   "Factory"};
            for (int i = 0; i < 7; ++i)
                if (db::Field* f = ds.findField(QString::fromLatin1(cols[i])))
                    f->setValue(q.value(i));
            // The stock goes in as both book and counted quantity, with difference and amount 0,
            // so the user only changes the lines that differ.
            ds.fieldByName(QStringLiteral("Quantity1")).setValue(q.value(7).toDouble());
            ds.fieldByName(QStringLiteral("Quantity2")).setValue(q.value(7).toDouble());
            ds.fieldByName(QStringLiteral("Quantity")).setValue(0);
            ds.fieldByName(QStringLiteral("Price")).setValue(q.value(8).toDouble());
            ds.fieldByName(QStringLiteral("Sums")).setValue(0);
            ds.fieldByName(QStringLiteral("StorageNo")).setValue(q.value(9).toString().trimmed());
            if (db::Field* f = ds.findField(QStringLiteral("StorageName")))
                f->setValue(q.value(10));
            ds.fieldByName(QStringLiteral("ItemIndex")).setValue(++item);
            ds.post();
            ++added;
        }
    }
    ds.first();
    RefreshTotals();
    return added;
}

void TStockBillForm::BtFindGoodsClick() {
    // The fill works on a new bill only; a bill opened for change is turned away with a message.
    if (EditState != Add) {
        ShowInfo(QStringLiteral("请先按新增!"), this);
        return;
    }
    TFrmStockCheckCond dialog(this);
    if (ui::ExecModal(&dialog) != QDialog::Accepted) return;
    const QString code = dialog.StorageCode.trimmed();
    // The choice goes into the header before it is tested, so an empty one also clears the
    // warehouse shown there.
    EditStorage->ShowChosenCode(code, stockName("Storage", code));
    if (code.isEmpty()) {
        ui::ShowMessage(QString(), QStringLiteral("仓库不能为空,请重新选择"), this);
        return;
    }
    DefaultStorage = code;
    // The rows found are added behind the lines already on the bill; nothing is cleared first.
    AppendStockLines(dialog.WhereText);
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i)
        if (stockSameName(LineGrid->Columns()->GetColumn(i)->FieldName(), "Quantity2"))
            LineGrid->SetSelectedIndex(i);
    LineGrid->setFocus();
}

// ---------------------------------------------------------------- the windows

TFrmBillOtherIn::TFrmBillOtherIn(QWidget* parent) : TStockBillForm(StockKind::OtherIn, parent) {
    // Each window class only fixes the kind and its own names; the behaviour lies in
    // TStockBillForm. The heading inside the form comes from stockCaption and is separate from
    // this title.
    setObjectName(QStringLiteral("FrmBillOtherIn"));
    setWindowTitle(QStringLiteral("其他入仓单"));
}

TFrmBillOtherOut::TFrmBillOtherOut(QWidget* parent) : TStockBillForm(StockKind::OtherOut, parent) {
    setObjectName(QStringLiteral("FrmBillOtherOut"));
    setWindowTitle(QStringLiteral("其他出仓单"));
}

TFrmBillMove::TFrmBillMove(QWidget* parent) : TStockBillForm(StockKind::Move, parent) {
    setObjectName(QStringLiteral("FrmBillMove"));
    setWindowTitle(QStringLiteral("调拨单"));
}

TFrmBillCheck::TFrmBillCheck(QWidget* parent) : TStockBillForm(StockKind::Check, parent) {
    setObjectName(QStringLiteral("FrmBillCheck"));
    setWindowTitle(QStringLiteral("盘点单"));
}

TFrmBillChgPrice::TFrmBillChgPrice(QWidget* parent) : TStockBillForm(StockKind::ChgPrice, parent) {
    setObjectName(QStringLiteral("FrmBillChgPrice"));
    // The title says that it is the cost of the stock that is revalued, while the heading inside
    // the form is the shorter one from stockCaption.
    setWindowTitle(QStringLiteral("库存调价(成本)"));
}

}  // namespace erp::stock
