#include "queries/BillBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ColumnLayout.h"
#include "frame/FrmBaseCond.h"
#include "frame/MainMenu.h"
#include "frame/core/BillOperator.h"
#include "frame/core/ExportStock.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSetInterfaceT.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "queries/BillCondDialogs.h"
#include "queries/core/BillReversal.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdPrintGrid.h"

namespace erp::queries {

namespace {

QToolButton* panelButton(QWidget* parent, QBoxLayout* layout, int index, const char* name,
                         const char* text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->insertWidget(index, b);
    return b;
}

bool ownDocumentsOnly() {
    return Rt().IsBrow && Rt().Duty == QStringLiteral("操作员");
}

}  // namespace

TFrmQryBill::TFrmQryBill(QWidget* parent) : TMDIBaseQuery(parent) {
    setObjectName(QStringLiteral("frmQryBill"));
    setWindowTitle(QStringLiteral("业务单据"));
    AdoqBillMast = ADOQueryBill;
    // Rows are updated in place after a review or a reversal (in memory: the
    // list has no table of its own to write to).
    AdoqBillMast->setReadOnly(false);
    BtPrint->setText(QStringLiteral(" 打印(&P) "));
    BtInterface->setText(QStringLiteral(" 界面(&I) "));
    BtExit->setText(QStringLiteral(" 关闭(&E) "));
    BtHelp->setText(QStringLiteral(" 帮助(&H) "));
    BtFind->setText(QStringLiteral("查询条件"));
    auto* top = static_cast<QHBoxLayout*>(Panel1->layout());
    Label1 = new QLabel(QStringLiteral("选择单据类型:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->insertWidget(0, Label1);
    CmbType = new QComboBox(Panel1);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    for (const BillKind& k : BillKinds()) CmbType->addItem(k.item);
    top->insertWidget(1, CmbType);
    BtCheck = panelButton(Panel1, top, 2, "BtCheck", "审核");
    BtReCheck = panelButton(Panel1, top, 3, "BtReCheck", "反审核");
    BtAllCheck = panelButton(Panel1, top, 4, "BtAllCheck", "全部审核");
    BtAllReCheck = panelButton(Panel1, top, 5, "BtAllReCheck", "全部反审核");
    BtChong = panelButton(Panel1, top, 6, "BtChong", "红冲");

    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->SetOptions((DBGridEh2->Options() | dgRowSelect | dgAlwaysShowSelection) &
                          ~(dgEditing | dgAlwaysShowEditor | dgAllowDelete | dgAllowAdd));
    DBGridEh2->SetReadOnly(true);
    DBGridEh2->SetColor(Qt::white);
    DBGridEh2->DefaultColumns = false;
    auto* outer = static_cast<QVBoxLayout*>(layout());
    outer->insertWidget(outer->indexOf(DBGridEh1) + 2, DBGridEh2, 1);
    auto* panel3 = new QFrame(this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    auto* bottom = new QHBoxLayout(panel3);
    bottom->setContentsMargins(8, 2, 8, 2);
    LbBillQty = new QLabel(QStringLiteral("共计单据数:"), panel3);
    LbBillQty->setObjectName(QStringLiteral("LbBillQty"));
    bottom->addWidget(LbBillQty);
    bottom->addStretch();
    outer->addWidget(panel3);

    lines_ = std::make_unique<db::SqlQuery>();
    lines_->name = QStringLiteral("AdoqBillDlt");
    AdoqBillDlt = lines_.get();
    AdoqBillDlt->setReadOnly(true);
    if (HasDMData()) AdoqBillDlt->setConnection(&DMData().ADOConnection1());
    linesSource_ = std::make_unique<db::DataSource>(AdoqBillDlt);
    DBGridEh2->SetDataSource(linesSource_.get());
    AdoqBillMast->AfterOpen = [this](db::DataSet&) { readLines(); };
    AdoqBillMast->AfterScroll = [this](db::DataSet&) { readLines(); };
    AdoqBillMast->AfterClose = [this](db::DataSet&) { AdoqBillDlt->close(); };
    FooterFields = {QStringLiteral("TotalSum")};

    if (auto* n7 = PopupMenu2->findChild<QAction*>(QStringLiteral("N7")))
        n7->setText(QStringLiteral("导入Excel"));
    if (auto* n3 = PopupMenu1->findChild<QAction*>(QStringLiteral("N3"))) n3->setVisible(false);
    N3 = PopupMenu1->addAction(QStringLiteral("上表格控制"));
    N3->setObjectName(QStringLiteral("N3Upper"));
    N5 = PopupMenu1->addAction(QStringLiteral("下表格控制"));
    N5->setObjectName(QStringLiteral("N5"));

    connect(CmbType, &QComboBox::activated, this,
            [this](int) { runAction([this] { CmbTypeClick(); }); });
    connect(BtCheck, &QToolButton::clicked, this,
            [this] { runAction([this] { BtCheckClick(); }); });
    connect(BtReCheck, &QToolButton::clicked, this,
            [this] { runAction([this] { BtReCheckClick(); }); });
    connect(BtAllCheck, &QToolButton::clicked, this,
            [this] { runAction([this] { BtAllCheckClick(); }); });
    connect(BtAllReCheck, &QToolButton::clicked, this,
            [this] { runAction([this] { BtAllReCheckClick(); }); });
    connect(BtChong, &QToolButton::clicked, this,
            [this] { runAction([this] { BtChongClick(); }); });
    connect(N3, &QAction::triggered, this, [this] { runAction([this] { UpperLayoutClick(); }); });
    connect(N5, &QAction::triggered, this, [this] { runAction([this] { LowerLayoutClick(); }); });
    kind_ = BillKindAt(0);
    resize(900, 600);
}

TFrmQryBill::~TFrmQryBill() {
    AdoqBillMast->AfterOpen = nullptr;
    AdoqBillMast->AfterScroll = nullptr;
    AdoqBillMast->AfterClose = nullptr;
    DBGridEh2->SetDataSource(nullptr);
}

// ---------------------------------------------------------------- set-up and kinds

void TFrmQryBill::InitForm() {
    TMDIBaseQuery::InitForm();
    DBGridEh2->SetFixedColor(QColor(242, 228, 185));
    if (auto* p = findChild<QFrame*>(QStringLiteral("Panel3"))) {
        QPalette pal = p->palette();
        pal.setColor(QPalette::Window, QColor(220, 232, 251));
        p->setPalette(pal);
        p->setAutoFillBackground(true);
    }
    db::Connection& conn = DMData().ADOConnection1();
    AdoqBillMast->setConnection(&conn);
    AdoqBillDlt->setConnection(&conn);
    stock_ = std::make_unique<TVQExportStock>(&conn, QStringLiteral("GoodsStock"));
    stock_->setSettingsSource([] { return PostingSettingsFromRuntime(); });
    // A kind whose documents this system does not keep yet cannot be chosen.
    if (auto* model = qobject_cast<QStandardItemModel*>(CmbType->model()))
        for (const BillKind& k : BillKinds())
            if (QStandardItem* item = model->item(k.index))
                item->setEnabled(BillKindAvailable(conn, k));
    CmbType->setCurrentIndex(0);
    SetKind(0);
    DateCaption.clear();
    LbCaption->clear();
}

void TFrmQryBill::CmbTypeClick() {
    SetKind(CmbType->currentIndex());
}

void TFrmQryBill::SetKind(int index) {
    const BillKind* kind = BillKindAt(index);
    if (!kind) return;
    kind_ = kind;
    if (CmbType->currentIndex() != index) CmbType->setCurrentIndex(index);
    AdoqBillMast->close();
    AdoqBillDlt->close();
    MasterTable = kind->masterTable;
    DetailTable = kind->detailTable;
    ModuleId = kind->moduleId;
    KindCaption = kind->caption;
    CondDialogClass = kind->condDialog;
    setWindowTitle(KindCaption);
    TableCode = MasterTable;
    BuildGridColumns();
    buildLowerColumns();
    LbBillQty->setText(QStringLiteral("共计单据数:"));
}

void TFrmQryBill::buildLowerColumns() {
    ApplyColumnLayout(DBGridEh2, DMData().ADOConnection1(), DetailTable, Rt().UseCode);
}

// ---------------------------------------------------------------- the lists

void TFrmQryBill::BtFindClick() {
    std::unique_ptr<TFrmBaseD> form(CreateForm(CondDialogClass));
    auto* dialog = qobject_cast<TFrmBillCond*>(form.get());
    if (!dialog) return;
    dialog->DetailTable = DetailTable;
    dialog->setParent(this, dialog->windowFlags() | Qt::Dialog);
    // A cancelled dialog leaves the lists and the date caption as they are.
    if (ui::ExecModal(dialog) != QDialog::Accepted) return;
    TakeCondition(*dialog, CondTake::WithoutSummary);
    LbCaption->setText(DateCaption);
    form.reset();
    RunQuery();
}

void TFrmQryBill::RunQuery() {
    if (!kind_) return;
    db::Connection& conn = DMData().ADOConnection1();
    if (!BillKindAvailable(conn, *kind_)) return;
    const bool own = ownDocumentsOnly();
    AdoqBillMast->close();
    AdoqBillMast->setSort(QString());
    AdoqBillMast->setSql(BillListSql(conn, *kind_, WhereText, own));
    WhereText.bind(*AdoqBillMast, QStringLiteral("w"));
    if (own) AdoqBillMast->setParam(QStringLiteral("own"), OwnOperatorValue());
    AdoqBillMast->open();
    showCount();
}

QString TFrmQryBill::OwnOperatorValue() const {
    return OwnOperator(MasterTable, Rt().UseCode, Rt().UseName);
}

void TFrmQryBill::showCount() {
    if (AdoqBillMast->active())
        LbBillQty->setText(QStringLiteral("单据数量:") +
                           QString::number(AdoqBillMast->recordCount()));
}

void TFrmQryBill::readLines() {
    if (walking_) return;
    AdoqBillDlt->close();
    if (!kind_ || !AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    AdoqBillDlt->setSql(BillLinesSql(DMData().ADOConnection1(), *kind_));
    AdoqBillDlt->setParam(QStringLiteral("BillNo"), currentNumber());
    AdoqBillDlt->open();
}

QString TFrmQryBill::currentNumber() const {
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return {};
    return AdoqBillMast->fieldByName(QStringLiteral("BillNo")).asString().trimmed();
}

void TFrmQryBill::updateRows(const QStringList& numbers, const QString& column,
                             const QVariant& value) {
    if (!AdoqBillMast->active() || !AdoqBillMast->findField(column)) return;
    const QString current = currentNumber();
    walking_ = true;
    {
        db::ControlsOff off(*AdoqBillMast);
        for (AdoqBillMast->first(); !AdoqBillMast->eof(); AdoqBillMast->next()) {
            if (!numbers.contains(currentNumber())) continue;
            AdoqBillMast->edit();
            AdoqBillMast->fieldByName(column).setValue(value);
            AdoqBillMast->post();
        }
        if (!current.isEmpty()) AdoqBillMast->locate(QStringLiteral("BillNo"), current);
    }
    walking_ = false;
}

// ---------------------------------------------------------------- review

void TFrmQryBill::BtCheckClick() {
    review(true, false);
}

void TFrmQryBill::BtReCheckClick() {
    review(false, false);
}

void TFrmQryBill::BtAllCheckClick() {
    review(true, true);
}

void TFrmQryBill::BtAllReCheckClick() {
    review(false, true);
}

void TFrmQryBill::review(bool reviewed, bool all) {
    if (!CheckRight(ModuleId, reviewed ? QStringLiteral("RCheck") : QStringLiteral("RReCheck"),
                    true))
        return;
    // The actions are meant for listed documents.
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    QStringList numbers;
    if (all) {
        AdoqBillMast->fetchAll();
        const QString current = currentNumber();
        walking_ = true;
        {
            db::ControlsOff off(*AdoqBillMast);
            for (AdoqBillMast->first(); !AdoqBillMast->eof(); AdoqBillMast->next())
                numbers << currentNumber();
            AdoqBillMast->locate(QStringLiteral("BillNo"), current);
        }
        walking_ = false;
    } else {
        numbers << currentNumber();
    }
    try {
        SetBillsReviewed(DMData().ADOConnection1(), MasterTable, numbers, reviewed);
    } catch (const Refusal& r) {
        ShowInfo(r.message(), this);
        return;
    }
    const QString mark = reviewed ? QStringLiteral("已审核") : QStringLiteral("未审核");
    updateRows(numbers, QStringLiteral("CheckStr"), mark);
    if (all) AdoqBillMast->last();  // the list stands on its last row
    ShowInfo(reviewed ? QStringLiteral("审核成功!") : QStringLiteral("反审核成功!"), this);
}

// ---------------------------------------------------------------- red reversal

void TFrmQryBill::BtChongClick() {
    if (!CheckRight(ModuleId, QStringLiteral("RDelete"), true)) return;
    const QString number = currentNumber();
    if (number.isEmpty()) return;
    db::Connection& conn = DMData().ADOConnection1();
    const QString refusal = ReversalRefusal(conn, *kind_, number);
    if (!refusal.isEmpty()) {
        ui::ShowMessage(QString(), refusal, this);
        return;
    }
    try {
        NewBillNo = ReverseBill(conn, *stock_, *kind_, number);
    } catch (const Refusal& r) {
        ui::ShowMessage(QString(), r.message(), this);
        return;
    } catch (const std::exception&) {
        ShowInfo(QStringLiteral("存盘失败！"), this);
        return;
    }
    updateRows({number}, QStringLiteral("ChongNo"), NewBillNo);
    ShowInfo(QStringLiteral("红冲成功!"), this);
}

// ---------------------------------------------------------------- print and layouts

std::unique_ptr<TZdPrintGrid> TFrmQryBill::ListReport() const {
    std::unique_ptr<TZdPrintGrid> report = GridReport();
    report->Title = KindCaption;
    if (report->PageHeader.size() > 1) report->PageHeader[1].Text = KindCaption;
    return report;
}

void TFrmQryBill::N1Click() {
    ListReport()->Print(this);
}

void TFrmQryBill::N4Click() {
    ListReport()->Preview(this);
}

void TFrmQryBill::N2Click() {
    SaveGridLayout(DBGridEh1, MasterTable);
    SaveGridLayout(DBGridEh2, DetailTable);
}

void TFrmQryBill::UpperLayoutClick() {
    if (!EditColumnLayout(MasterTable, Rt().UseCode, this)) return;
    BuildGridColumns();
}

void TFrmQryBill::LowerLayoutClick() {
    if (!EditColumnLayout(DetailTable, Rt().UseCode, this)) return;
    buildLowerColumns();
}

bool TFrmQryBill::FormClose() {
    AdoqBillDlt->close();
    stock_.reset();
    return TMDIBaseQuery::FormClose();
}

}  // namespace erp::queries
