#include "queries/BillBrowser.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStandardItemModel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FrmBaseCond.h"
#include "frame/MainMenu.h"
#include "frame/core/BillOperator.h"
#include "frame/core/ExportStock.h"
#include "frame/uBaseD.h"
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
#include "zdlib/RMFormReport.h"
#include "zdlib/uZdExcelExport.h"

namespace erp::queries {

namespace {

bool ownDocumentsOnly() {
    return Rt().IsBrow && Rt().Duty == QStringLiteral("操作员");
}

QStringList kindItems() {
    QStringList items;
    for (const BillKind& k : BillKinds()) items << k.item;
    return items;
}

}  // namespace

TFrmQryBill::TFrmQryBill(QWidget* parent)
    : TMDIBaseBillList(parent, {"BillNo", CountPlace::Below, 2, "N3", "N5", /*upperFooters=*/false},
                       kindItems()) {
    setObjectName(QStringLiteral("frmQryBill"));
    setWindowTitle(QStringLiteral("业务单据"));
    AdoqBillMast = ADOQueryBill;
    // Rows are updated in place after a review or a reversal (in memory: the
    // list has no table of its own to write to).
    AdoqBillMast->setReadOnly(false);
    // "查询条件" stands above the lists with the kind and the review buttons,
    // not in the tool bar.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == BtFind) a->setVisible(false);
    BtFind->setObjectName(QStringLiteral("BtFindTool"));
    BtFind = new QToolButton(Panel1);
    BtFind->setObjectName(QStringLiteral("BtFind"));
    BtFind->setText(QStringLiteral("查询条件"));
    BtFind->setToolButtonStyle(Qt::ToolButtonTextOnly);
    static_cast<QHBoxLayout*>(Panel1->layout())->insertWidget(2, BtFind);
    ConnectAction(this, BtFind, &QToolButton::clicked, [this] { BtFindClick(); });
    // The tool bar reads 打印, 界面, 关闭, 帮助.
    QAction* exitAction = nullptr;
    QAction* helpAction = nullptr;
    for (QAction* a : ToolBar1->actions()) {
        if (ToolBar1->widgetForAction(a) == BtExit) exitAction = a;
        if (ToolBar1->widgetForAction(a) == BtHelp) helpAction = a;
    }
    if (exitAction && helpAction) {
        ToolBar1->removeAction(exitAction);
        ToolBar1->insertAction(helpAction, exitAction);
    }
    // "打印" opens its menu and "导入Excel" exports the list as they are: the
    // browser's printing asks for no right of its own.
    disconnect(BtPrint, &QToolButton::clicked, this, nullptr);
    ConnectAction(this, BtPrint, &QToolButton::clicked,
                  [this] { PopupMenu2->popup(QCursor::pos()); });
    if (auto* n7 = PopupMenu2->findChild<QAction*>(QStringLiteral("N7"))) {
        disconnect(n7, &QAction::triggered, this, nullptr);
        ConnectAction(this, n7, &QAction::triggered, [this] { ExportList(); });
    }
    // "帮助" opens the help at its start page.
    disconnect(BtHelp, &QToolButton::clicked, this, nullptr);
    ConnectAction(this, BtHelp, &QToolButton::clicked, [this] { OpenHelpContents(this); });
    // The list keeps the order it was read in: no sorting by a title click.
    DBGridEh1->OnTitleClick = nullptr;
    kind_ = BillKindAt(0);
    resize(900, 600);
}

TFrmQryBill::~TFrmQryBill() = default;

// ---------------------------------------------------------------- set-up and kinds

void TFrmQryBill::InitForm() {
    TMDIBaseBillList::InitForm();
    // The panels above and below the lists in blue.
    for (const char* name : {"Panel2", "Panel3"})
        if (auto* p = findChild<QFrame*>(QString::fromLatin1(name))) {
            QPalette pal = p->palette();
            pal.setColor(QPalette::Window, QColor(220, 232, 251));
            p->setPalette(pal);
            p->setAutoFillBackground(true);
        }
    db::Connection& conn = DMData().ADOConnection1();
    AdoqBillMast->setConnection(&conn);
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
    BuildGridColumns(/*withFooters=*/false);
    buildLowerColumns();
    LbBillQty->setText(QStringLiteral("共计单据数:"));
}

// ---------------------------------------------------------------- the lists

void TFrmQryBill::BtFindClick() {
    // The last query's condition is given up before the dialog.
    WhereText = QueryCondition();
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

void TFrmQryBill::readLinesOf(const QString& number) {
    if (!kind_) return;
    AdoqBillDlt->setSql(BillLinesSql(DMData().ADOConnection1(), *kind_));
    AdoqBillDlt->setParam(QStringLiteral("BillNo"), number);
    AdoqBillDlt->open();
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

void TFrmQryBill::review(bool reviewed, bool all) {
    if (!CheckRight(ModuleId, reviewed ? QStringLiteral("RCheck") : QStringLiteral("RReCheck"),
                    true))
        return;
    // The actions are meant for listed documents.
    if (!AdoqBillMast->active() || AdoqBillMast->isEmpty()) return;
    const QStringList numbers = all ? listedNumbers() : QStringList{currentNumber()};
    const QString mark = reviewed ? QStringLiteral("已审核") : QStringLiteral("未审核");
    int done = 0;
    try {
        SetBillsReviewed(DMData().ADOConnection1(), MasterTable, numbers, reviewed, &done);
    } catch (...) {
        // The documents marked before the error keep their mark, in the list too;
        // the error goes on to the standard error box.
        updateRows(numbers.mid(0, done), QStringLiteral("CheckStr"), mark);
        throw;
    }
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
    // The check and the reversal share the reversal's error handling: a
    // refusal is told as such, a database failure as a failed save.
    try {
        if (const QString refusal = ReversalRefusal(conn, *kind_, number); !refusal.isEmpty())
            throw Refusal(refusal);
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

std::unique_ptr<TRMFormReport> TFrmQryBill::ListReport() const {
    std::unique_ptr<TRMFormReport> report = GridReport();
    report->Title = KindCaption;
    // The heading: the report title and the kind caption centred on lines 1
    // and 2, an empty line 4, the dates on the left of line 5; no footer line.
    if (report->PageHeader.size() >= 4) {
        report->PageHeader[1].Text = KindCaption;
        TRMFormReport::TextLine empty = report->PageHeader[1];
        empty.Text.clear();
        report->PageHeader.insert(3, empty);
        while (report->PageHeader.size() > 5) report->PageHeader.removeLast();
    }
    report->PageFooter.clear();
    return report;
}

void TFrmQryBill::N1Click() {
    ListReport()->Print(this);
}

void TFrmQryBill::N4Click() {
    ListReport()->Preview(this);
}

QString TFrmQryBill::ExportList() {
    uZdExcelExport::TZdExcelExport exporter;
    if (!exporter.ExportGrid(QString(), QString(), DBGridEh1)) return {};
    return exporter.LastPath();
}

void TFrmQryBill::N2Click() {
    SaveGridLayout(DBGridEh1, MasterTable);
    SaveGridLayout(DBGridEh2, DetailTable);
}

}  // namespace erp::queries
