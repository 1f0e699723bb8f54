#include "frame/uMDIBaseBill.h"

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/BillDateEdit.h"
#include "frame/FormHelpers.h"
#include "frame/FundWindowParts.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/BillBaseData.h"
#include "frame/core/BillNumber.h"
#include "frame/core/BillRanges.h"
#include "frame/core/ExportStock.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"

namespace erp {

using db::DataSet;
using db::SqlQuery;

namespace {

const QString kNewBillNo = QStringLiteral("新单");

}  // namespace

// The window's posting: for a save (`isNew`: add state) of the stored
// document `billNo`, the lines' lengths and limits and ValidateBill, then
// the form's SaveSteps with the stamp of the document shown, CurrentBillNo
// kept and the line grid held still while the transaction walks the lines;
// for a delete, the form's SaveSteps with the stamp the window read.
class TMDIBaseBill::WindowPosting : public BillPosting {
  public:
    explicit WindowPosting(TMDIBaseBill& window) : w_(window) {}

    void ForSave(bool isNew, const QString& billNo) {
        deleting_ = false;
        isNew_ = isNew;
        billNo_ = billNo;
        saving_ = false;
    }
    void ForDelete(const QString& billNo, const db::RowStamp& shown) {
        deleting_ = true;
        isNew_ = false;
        billNo_ = billNo;
        shown_ = shown;
    }
    // True once the save took the steps: what fails from there fails the save.
    bool Saving() const { return saving_; }
    // The line grid follows its rows again (after the save, however it ended).
    void Release() {
        if (!still_) return;
        still_ = false;
        w_.AdoqBillDlt->enableControls();
    }

    DocRefusal Validate() override {
        // A line's text or figure its column cannot hold is refused first (the
        // store refuses it again inside the save), then the form's checks.
        if (w_.store_) {
            try {
                w_.store_->CheckLines(*w_.AdoqBillDlt,
                                      [this](const QString& table, const QString& column) {
                                          return w_.LineCaption(table, column);
                                      });
            } catch (const BillRefused& e) {
                // The check stopped on the refused line: the cursor goes to its cell.
                w_.focusRefusedCell(e.field());
                return DocRefusal{RefusalKind::Info, e.message()};
            }
        }
        return w_.ValidateBill() ? DocRefusal{} : DocRefusal{RefusalKind::Silent, {}};
    }

    BillSteps Steps() override {
        if (deleting_) {
            BillSteps s = w_.SaveSteps(false, billNo_);
            s.ReadStamp = shown_;
            return s;
        }
        saving_ = true;
        if (!isNew_) w_.CurrentBillNo = billNo_;
        BillSteps s = w_.SaveSteps(isNew_, billNo_);
        if (!isNew_) s.ReadStamp = w_.ShownStamp();
        // CurrentBillNo is the number from the moment it is taken.
        s.SaveMaster = [&w = w_, saveMaster = s.SaveMaster](SqlQuery& row) {
            w.CurrentBillNo = row.fieldByName(w.KeyField).asString();
            if (saveMaster) saveMaster(row);
        };
        w_.AdoqBillDlt->disableControls();
        still_ = true;
        return s;
    }

  private:
    TMDIBaseBill& w_;
    bool deleting_ = false;
    bool isNew_ = false;
    QString billNo_;
    db::RowStamp shown_;
    bool saving_ = false;
    bool still_ = false;
};

TMDIBaseBill::TMDIBaseBill(QWidget* parent)
    : TMDIBase(parent), posting_(std::make_unique<WindowPosting>(*this)) {
    buildBillForm();
}

TMDIBaseBill::~TMDIBaseBill() {
    // The grid and the sum list let go of the datasets before they go.
    if (LineGrid) LineGrid->SetDataSource(nullptr);
    DBSumList1.reset();
    store_.reset();
}

void TMDIBaseBill::buildBillForm() {
    // Header: the number row above the forms' own controls.
    AddNumberRow(Label5, EditNo, Panel2);
    new QHBoxLayout(Panel2);

    // Totals.
    footerLayout()->addStretch();
    AddTotal(Label8, Edit1, "Label8", "Edit1", QStringLiteral("数量合计:"), 140);
    AddTotal(Label9, Edit2, "Label9", "Edit2", QStringLiteral("金额合计:"), 140);
    for (QLineEdit* e : {Edit1, Edit2})
        e->setMinimumWidth(e->fontMetrics().horizontalAdvance(QStringLiteral("99999999.99")) + 16);

    // Tool bar: the source button and the barcode switch; the stock label in
    // the button bar, after the buttons.
    auto* tools = static_cast<QHBoxLayout*>(Panel5->layout());
    BtOrder = NamedToolButton(Panel5, "BtOrder", QStringLiteral("调用订单(&O)"),
                              QStringLiteral("调用订单,快捷键[Alt+O]"));
    BtBarcode = NamedToolButton(Panel5, "BtBarcode", QStringLiteral("条码录入(&B)"),
                                QStringLiteral("条码录入,快捷键[Alt+B]"));
    const int at = tools->count() - 1;  // before the closing stretch
    tools->insertWidget(at, BtBarcode);
    tools->insertWidget(at, BtOrder);
    lbkcqty = NamedLabel(PanelBt, "lbkcqty", QStringLiteral("库存数量:"));
    if (auto* bar = qobject_cast<QHBoxLayout*>(PanelBt->layout())) {
        bar->addSpacing(12);
        bar->addWidget(lbkcqty);
    }

    // The barcode bar between the header and the lines.
    PanelBar = new QFrame(this);
    PanelBar->setObjectName(QStringLiteral("PanelBar"));
    auto* bar = new QHBoxLayout(PanelBar);
    bar->setContentsMargins(6, 2, 6, 2);
    bar->addWidget(NamedLabel(PanelBar, "Label10", QStringLiteral("条码:")));
    QLineEdit* code = NamedEdit(PanelBar, "EditCode");
    bar->addWidget(code);
    WireFormKeys({code});  // Esc in the barcode edits closes the window, as in the header
    // The quantity and the price take typed numbers, four decimals.
    for (const char* name : {"EditQty", "EditPrice"}) {
        QLineEdit* number = NamedEdit(PanelBar, QString::fromLatin1(name));
        MakeAmountEdit(number);
        bar->addWidget(number);
        WireFormKeys({number});
    }
    auto* chkQty = new QCheckBox(QStringLiteral("数量"), PanelBar);
    chkQty->setObjectName(QStringLiteral("ChkQty"));
    auto* chkPrice = new QCheckBox(QStringLiteral("单价"), PanelBar);
    chkPrice->setObjectName(QStringLiteral("ChkPrice"));
    bar->addWidget(chkQty);
    bar->addWidget(chkPrice);
    bar->addStretch();
    if (auto* outer = qobject_cast<QVBoxLayout*>(layout()))
        outer->insertWidget(outer->indexOf(Panel3), PanelBar);
    PanelBar->setVisible(false);
    ConnectAction(this, BtBarcode, &QToolButton::clicked, [this] { BtBarcodeClick(); });

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    PopupMenu1->addAction(QStringLiteral("新增明细(F4)"))->setObjectName(QStringLiteral("N1"));
    PopupMenu1->addAction(QStringLiteral("删除明细(F3)"))->setObjectName(QStringLiteral("N2"));
    PopupMenu4 = new QMenu(this);
    PopupMenu4->setObjectName(QStringLiteral("PopupMenu4"));
    PopupMenu4->addAction(QStringLiteral("库存数量:"))->setObjectName(QStringLiteral("NStock"));
    ConnectAction(this, PopupMenu4, &QMenu::aboutToShow, [this] { PopupMenu4Popup(); });

    // Datasets: the forms set the statements before the set-up opens them.
    AdoqBillMast = std::make_unique<SqlQuery>();
    AdoqBillMast->name = QStringLiteral("AdoqBillMast");
    AdoqBillDlt = std::make_unique<SqlQuery>();
    AdoqBillDlt->name = QStringLiteral("AdoqBillDlt");
    ADOqBill = std::make_unique<SqlQuery>();
    ADOqBill->name = QStringLiteral("ADOqBill");
    ADOqPrint = std::make_unique<SqlQuery>();
    ADOqPrintDlt = std::make_unique<SqlQuery>();
    DSBillMast = std::make_unique<db::DataSource>(AdoqBillMast.get());
    DSBillDlt = std::make_unique<db::DataSource>(AdoqBillDlt.get());
    AdoqBillDlt->OnNewRecord = [this](DataSet&) { AdoqBillDltNewRecord(); };
    AdoqBillDlt->AfterInsert = [this](DataSet&) { AdoqBillDltAfterInsert(); };
    AdoqBillDlt->AfterDelete = [this](DataSet&) { AdoqBillDltAfterDelete(); };

    DBSumList1 = std::make_unique<TDBSumList>(AdoqBillDlt.get());
    DBSumList1->Add(QStringLiteral("Quantity"));
    DBSumList1->Add(QStringLiteral("Sums"));
    // (Not while the window is taken down: the list recalculates as it goes.)
    DBSumList1->OnSumListChanged = [this](TDBSumList&) {
        if (DBSumList1) DBSumList1SumListChanged();
    };

    LineGrid = new TDBGrid;
    SetLineGrid(LineGrid);
    LineGrid->SetDataSource(DSBillDlt.get());
    LineGrid->OnColEnter = [this](QObject*) { DBGrid1ColEnter(); };
}

void TMDIBaseBill::BtBarcodeClick() {
    PanelBar->setVisible(!PanelBar->isVisible());
}

void TMDIBaseBill::AdoqBillDltNewRecord() {
    // A new line is numbered after the last one.
    if (db::Field* f = AdoqBillDlt->findField(QStringLiteral("ItemIndex")))
        f->setValue(AdoqBillDlt->recordCount() + 1);
}

void TMDIBaseBill::DBSumList1SumListChanged() {
    ShowTotalText(Edit1, QString::number(RoundDigits(Rt().QuantDeci,
                                                     DBSumList1->SumOf(QStringLiteral("Quantity"))),
                                         'f', Rt().QuantDeci));
    ShowTotalText(
        Edit2, QString::number(RoundDigits(Rt().SumDeci, DBSumList1->SumOf(QStringLiteral("Sums"))),
                               'f', Rt().SumDeci));
}

void TMDIBaseBill::InitForm() {
    TMDIBase::InitForm();
    db::Connection& conn = DMData().ADOConnection1();
    ExportStock = std::make_unique<TVQExportStock>(&conn, QStringLiteral("GoodsStock"));
    ExportStock->setSettingsSource(PostingSettingsFromRuntime);

    const BillTables tables = ReadModuleTables(conn);
    MasterTable = tables.MasterTable;
    DetailTable = tables.DetailTable;
    KeyField = tables.KeyField;
    store_ = std::make_unique<BillStore>(conn, tables, ExportStock.get());

    AdoqBillMast->setConnection(&conn);
    AdoqBillDlt->setConnection(&conn);
    ADOqBill->setConnection(&conn);
    ADOqPrint->setConnection(&conn);
    ADOqPrintDlt->setConnection(&conn);
    AdoqBillDlt->setMasterSource(DSBillMast.get());
    AdoqBillDlt->setMasterFields(KeyField);
    browse_ = std::make_unique<BillBrowseOrder>(
        conn, KeyField,
        conn.columnNames(MasterTable).contains(QStringLiteral("Operator"), Qt::CaseInsensitive)
            ? QStringLiteral("Operator")
            : QString());
    {
        // The form's selection of its documents becomes the browse range.
        QString range = AdoqBillMast->sql();
        QList<std::pair<QString, QVariant>> params;
        for (const QString& name : AdoqBillMast->paramNames())
            params.append({name, AdoqBillMast->param(name)});
        if (range.trimmed().isEmpty()) range = BillRangeSql(conn.dialect(), MasterTable, KeyField);
        SetBrowseRange(range, params);
    }

    buildGridColumns();
    InitLineEntry();
    setHeaderEnabled(false);
    LineGrid->SetReadOnly(true);
    BtPrint->setEnabled(false);
    DBSumList1->SetActive(false);
    DBSumList1->SetActive(true);
    PanelBar->setEnabled(false);
    PanelBar->setVisible(Rt().IsBarcode);
    chainHeaderIntoLines();
}

void TMDIBaseBill::chainHeaderIntoLines() {
    // The header's fields one after the other in the order they were made
    // (the forms make them row by row), then the lines: Tab from the last
    // header field goes into the line grid, not to the footer.
    QList<QWidget*> header;
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (!Panel2->isAncestorOf(w) || !(w->focusPolicy() & Qt::TabFocus)) continue;
        if (w->focusProxy() || header.contains(w)) continue;
        header << w;
    }
    header << LineGrid;
    for (int i = 0; i + 1 < header.size(); ++i) QWidget::setTabOrder(header[i], header[i + 1]);
}

void TMDIBaseBill::buildGridColumns() {
    BuildLineColumns();  // the one builder, shared with the rebuild after "表格列"
}

void TMDIBaseBill::setHeaderEnabled(bool enabled) {
    Panel2->setEnabled(enabled);
    Panel4->setEnabled(enabled);
}

void TMDIBaseBill::openLines() {
    if (AdoqBillDlt->sql().isEmpty()) return;
    if (!AdoqBillDlt->active()) AdoqBillDlt->open();
    AdoqBillDlt->first();
}

void TMDIBaseBill::SetBrowseRange(const QString& selectSql,
                                  const QList<std::pair<QString, QVariant>>& params) {
    browse_->setRange(selectSql, params);
    AdoqBillDlt->close();
    AdoqBillMast->close();
    // The document shown is read by its number (the range selects whole rows
    // of the master table): the browse order hands out only numbers of the
    // range, and a saved document is read back without the range's cost.
    const db::Dialect& d = AdoqBillMast->connection()->dialect();
    AdoqBillMast->setSql(BillRowSql(d, MasterTable, KeyField, QStringLiteral("BrowseNumber")));
}

void TMDIBaseBill::loadShown(const QString& number) {
    AdoqBillDlt->close();
    AdoqBillMast->close();
    AdoqBillMast->setParam(QStringLiteral("BrowseNumber"), number);
    AdoqBillMast->open();
}

void TMDIBaseBill::showSaved(const QString& number) {
    if (!AdoqBillMast->active() || !AdoqBillDlt->active()) {
        loadShown(number);
        openLines();
        return;
    }
    // The lines follow the master's number without a read of their own.
    for (const QString& name : AdoqBillDlt->paramNames())
        if (name.compare(KeyField, Qt::CaseInsensitive) == 0) AdoqBillDlt->setParam(name, number);
    AdoqBillMast->setParam(QStringLiteral("BrowseNumber"), number);
    AdoqBillMast->refresh();
    AdoqBillDlt->refresh();
    AdoqBillDlt->first();
}

void TMDIBaseBill::RefreshTotals() {
    DBSumList1->RecalcAll();
}

void TMDIBaseBill::SetColumnsReadOnly() {
    for (int i = 0; i < LineGrid->Columns()->Count(); ++i) {
        TZdColumn* c = LineGrid->Columns()->GetColumn(i);
        if (c->FieldName().compare(QStringLiteral("Unit"), Qt::CaseInsensitive) == 0)
            c->SetReadOnly(true);
    }
}

void TMDIBaseBill::EnterBrowseState() {
    TMDIBase::EnterBrowseState();
    setHeaderEnabled(false);
    LineGrid->SetReadOnly(true);
    BtPrint->setEnabled(false);
    BtOrder->setEnabled(true);
    PanelBar->setEnabled(false);
}

void TMDIBaseBill::EnterAddState() {
    TMDIBase::EnterAddState();
    setHeaderEnabled(true);
    LineGrid->SetReadOnly(false);
    SetColumnsReadOnly();
    BtOrder->setEnabled(true);
    PanelBar->setEnabled(true);
}

void TMDIBaseBill::EnterEditState() {
    TMDIBase::EnterEditState();  // runs CheckCanModify first
    setHeaderEnabled(true);
    LineGrid->SetReadOnly(false);
    SetColumnsReadOnly();
    BtOrder->setEnabled(true);
    PanelBar->setEnabled(true);
}

void TMDIBaseBill::CheckCanModify() {
    const QString no = EditNo->text();
    if (no.isEmpty() || no == kNewBillNo) {
        ShowInfo(QStringLiteral("请先查找单据,再修改!"), this);
        Abort();
    }
    try {
        store_->CheckStoredBill(no, BillStore::Action::Modify, ShownStamp());
    } catch (const BillRefused& e) {
        ShowInfo(e.message(), this);
        Abort();
    }
}

db::RowStamp TMDIBaseBill::ShownStamp() const {
    return db::RowStampOf(*AdoqBillMast);
}

void TMDIBaseBill::CancelEdit() {
    TMDIBase::CancelEdit();
    AdoqBillDlt->close();
    AdoqBillMast->close();
    browse_->reset();  // the cursor goes back before the first document
    EditNo->clear();
    RefreshTotals();
    ClearStockLabel();
}

void TMDIBaseBill::BtAddClick() {
    if ((EditState == Add || EditState == Modify) && AdoqBillDlt->active() &&
        AdoqBillDlt->recordCount() > 0) {
        // The document being entered is saved first; a failed save ends the add.
        BtSaveClick();
        if (EditState != Browse) return;
    }
    TMDIBase::BtAddClick();
    if (!AdoqBillMast->active()) loadShown(QString());
    {
        // The lines follow the new row without reading: a new document has none.
        AdoqBillMast->disableControls();
        try {
            AdoqBillMast->append();
            AdoqBillMast->fieldByName(KeyField).setValue(kNewBillNo);
            AdoqBillMast->post();  // into the cache only: the master query is never written
            if (AdoqBillDlt->active())
                for (const QString& name : AdoqBillDlt->paramNames())
                    if (name.compare(KeyField, Qt::CaseInsensitive) == 0) {
                        AdoqBillDlt->setParam(name, kNewBillNo);
                        AdoqBillDlt->emptyRows();
                    }
        } catch (...) {
            AdoqBillMast->enableControls();
            throw;
        }
        AdoqBillMast->enableControls();
    }
    openLines();
    RefreshTotals();
    ClearStockLabel();
    EditNo->setText(kNewBillNo);
}

void TMDIBaseBill::BtCopyClick() {
    if (EditState != Browse) return;
    if (EditNo->text().isEmpty()) {
        ui::ShowMessage(QString(), QStringLiteral("单号为空,无法复制!"), this);
        return;
    }
    TMDIBase::BtCopyClick();
    // The copy is a new document: what later documents took from the shown
    // one does not come with it.
    if (AdoqBillDlt->active()) {
        QList<db::Field*> followUps;
        for (const QString& name : BillStore::FollowUpColumns())
            if (db::Field* f = AdoqBillDlt->findField(name)) followUps << f;
        if (!followUps.isEmpty()) {
            AdoqBillDlt->disableControls();
            for (AdoqBillDlt->first(); !AdoqBillDlt->eof(); AdoqBillDlt->next()) {
                AdoqBillDlt->edit();
                for (db::Field* f : followUps) f->setValue(0);
                AdoqBillDlt->post();
            }
            AdoqBillDlt->first();
            AdoqBillDlt->enableControls();
        }
    }
    EditNo->setText(kNewBillNo);
}

void TMDIBaseBill::BtSaveClick() {
    TMDIBase::BtSaveClick();  // BeforeSave
    if (AdoqBillDlt->active()) AdoqBillDlt->checkBrowseMode();
    // A header date that is no date is refused before anything else.
    for (TBillDateEdit* date : Panel1->findChildren<TBillDateEdit*>())
        if (date->isVisibleTo(this) && !date->CheckDate()) return;
    const bool isNew = EditState == Add;
    // Once the checks passed, what fails fails the save ("存盘失败！"); a
    // check's own failure ends the action as any other does.
    posting_->ForSave(isNew, isNew ? QString() : EditNo->text());
    BillSaved saved;
    try {
        try {
            saved = SaveBill(*store_, *posting_, isNew, EditNo->text(), *ADOqBill, *AdoqBillDlt,
                             QDate(), isNew ? SaveKey() : QString());
        } catch (...) {
            posting_->Release();
            throw;
        }
        posting_->Release();
    } catch (const SilentAbort&) {
        return;
    } catch (const BillRefused& e) {
        if (!posting_->Saving()) throw;
        ShowInfo(e.message(), this);
        return;
    } catch (const std::exception& e) {
        if (!posting_->Saving()) throw;
        // Rolled back, or not known to be stored: the user reads which, in
        // the system's words; the document stays as typed, under its key.
        ReportSaveFailure(e);
        return;
    }
    if (saved.refusal) {
        ShowRefusal(saved.refusal);  // the checks have said why, or the user declined
        return;
    }
    ShowSaved(saved.number, saved.storedBefore);
}

SavedKind TMDIBaseBill::KeyedKind() const {
    return store_ ? store_->savedKind() : SavedKind{};
}

QString TMDIBaseBill::SavedUnderKey(const QString& key) {
    return store_ ? store_->SavedUnder(key) : QString();
}

void TMDIBaseBill::EnterSavedState(const QString& number) {
    CurrentBillNo = number;
    ClearStockLabel();  // the save moved the stock
    EditNo->setText(number);
    BtSave->setEnabled(false);
    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(BtPrint), static_cast<QAbstractButton*>(BtOrder),
          static_cast<QAbstractButton*>(BtFind), static_cast<QAbstractButton*>(BtPrior),
          static_cast<QAbstractButton*>(BtNext), static_cast<QAbstractButton*>(BtEdit),
          static_cast<QAbstractButton*>(BtDelete), static_cast<QAbstractButton*>(BtCheck),
          static_cast<QAbstractButton*>(BtReCheck), static_cast<QAbstractButton*>(BtCopy)})
        b->setEnabled(true);
    setHeaderEnabled(false);
    LineGrid->SetReadOnly(true);
    PanelBar->setEnabled(false);
    SetState(Browse);
}

void TMDIBaseBill::ReadSavedBack(const QString& number, bool asStored) {
    // The saved document stays in the window. The browse order goes onto it
    // when the window's range holds it; one dated outside the range is not
    // among the documents browsed, and "前单" / "后单" then start from the
    // range's first document.
    showSaved(number);
    if (!browse_->locate(number)) browse_->first();
    RefreshTotals();
    // Shown as it is stored, not as the window last held it.
    if (asStored) ShowBill();
}

void TMDIBaseBill::BtDeleteClick() {
    TMDIBase::BtDeleteClick();  // RDelete
    if (!CanDeleteBill()) return;
    const QString no = EditNo->text();
    if (no.isEmpty() || no == kNewBillNo) {
        ShowInfo(QStringLiteral("单据不存在!"), this);
        return;
    }
    if (!AskDeleteDocument(this)) return;
    const db::RowStamp shown = ShownStamp();
    try {
        store_->CheckStoredBill(no, BillStore::Action::Delete, shown);
    } catch (const BillRefused& e) {
        ShowInfo(e.message(), this);
        return;
    }
    try {
        posting_->ForDelete(no, shown);
        DeleteBill(*store_, *posting_, no);
    } catch (const SilentAbort&) {
        return;
    } catch (const BillRefused& e) {
        ShowInfo(e.message(), this);  // reviewed or closed on another workstation meanwhile
        return;
    } catch (const std::exception& e) {
        // Rolled back: the document stays on screen as it is stored.
        ReportActionFailure(e, this, QStringLiteral("删除失败！"));
        return;
    }
    browse_->removed(no);
    BtClose->click();
}

bool TMDIBaseBill::FormClose() {
    if (!TMDIBase::FormClose()) return false;
    if (LineGrid) LineGrid->SetDataSource(nullptr);
    AdoqBillDlt->close();
    AdoqBillMast->close();
    return true;
}

// ---------------------------------------------------------------- header keys

void TMDIBaseBill::WatchHeaderKeys(std::initializer_list<QWidget*> controls) {
    for (QWidget* w : controls) {
        if (!w) continue;
        headerKeyed_.insert(w);
        w->installEventFilter(this);
        WireFormKeys({w});  // what the header's keys leave goes to the form (Esc closes)
    }
}

bool TMDIBaseBill::HeaderKey(QWidget* control, int key) {
    (void)control;
    return MoveOnHeaderKey(key);
}

bool TMDIBaseBill::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && headerKeyed_.contains(watched)) {
        auto* w = static_cast<QWidget*>(watched);
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        const int key = keyEvent->key();
        // Alt+Down drops the date's calendar down.
        if (qobject_cast<TBillDateEdit*>(w) && key == Qt::Key_Down &&
            (keyEvent->modifiers() & Qt::AltModifier))
            return false;
        // A popped-up combo box list keeps its own keys.
        if (auto* combo = qobject_cast<QComboBox*>(w);
            combo && combo->view() && combo->view()->isVisible())
            return false;
        // A plus that opens no lookup here is a character.
        if (key == Qt::Key_Plus && !IsLookupKey(*keyEvent, watched))
            return TMDIBase::eventFilter(watched, event);
        bool handled = false;
        runAction([&] { handled = HeaderKey(w, key); });
        if (handled) return true;
    }
    return TMDIBase::eventFilter(watched, event);
}

bool TMDIBaseBill::RunCodeLookup(const QString& lookupClass, QLineEdit* edit, QString* id,
                                 QString* name) {
    std::unique_ptr<TFrmBaseD> form(CreateForm(lookupClass));
    auto* lookup = dynamic_cast<TFrmFindCode*>(form.get());
    // The lookup is the field's own: the user is in the field meanwhile (a
    // field left for it is left now, not when the lookup closes).
    edit->setFocus(Qt::OtherFocusReason);
    edit->setReadOnly(true);
    if (lookup) {
        lookup->SelectedId = edit->text();
        ui::ExecModal(lookup);
    }
    edit->setReadOnly(false);
    if (!lookup) return false;  // the master-data part is not there
    if (lookup->SelectedId.trimmed().isEmpty()) return false;
    *id = lookup->SelectedId.trimmed();
    if (name) *name = lookup->SelectedName.trimmed();
    return true;
}

bool TMDIBaseBill::LookupRow(const QString& lookupClass, TMyEdit* edit) {
    QString id, name;
    if (!RunCodeLookup(lookupClass, edit, &id, &name)) return false;
    if (name.isEmpty()) name = LookupRowName(DMData().ADOConnection1(), edit->TableName(), id);
    edit->ShowChosenCode(id, name);
    return true;
}

bool TMDIBaseBill::CodeOrNameKnown(const QString& table, const QString& typed,
                                   const QString& filter) {
    return erp::CodeOrNameKnown(DMData().ADOConnection1(), table, typed, filter);
}

}  // namespace erp
