/*
 * Turns the plain query window of the base class into a two-grid document list. ADOQueryBill holds
 * the documents, and its open and scroll events close AdoqBillDlt and have the derived window
 * reopen it for the current number. Code that walks the whole list sets walking_ meanwhile, so
 * that passing over a row does not read its lines. The constructor rearranges the controls the
 * base has already built, InitForm then supplies the connection and the stock object, and
 * FormClose releases them before the base closes.
 */
#include "frame/uBaseBillList.h"

#include <QAction>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/core/ExportStock.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uSetInterfaceT.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSetOwner.h"
#include "platform/db/SqlQuery.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"

namespace erp {

namespace {

// Puts a text-only button at position `index` of the row. The caption goes through fromUtf8
// because it is Chinese, while the object name is plain Latin-1.
QToolButton* listButton(QWidget* parent, QBoxLayout* layout, int index, const char* name,
                        const char* text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    layout->insertWidget(index, b);
    return b;
}

}  // namespace

TMDIBaseBillList::TMDIBaseBillList(QWidget* parent, const ListLook& look,
                                   const QStringList& kindItems)
    : TMDIBaseQuery(parent),
      keyField_(QString::fromLatin1(look.keyField)),
      upperFooters_(look.upperFooters) {
    if (!upperFooters_) DBGridEh1->SetFooterRowCount(0);
    BtFind->setText(QStringLiteral("查询条件"));
    BtPrint->setText(QStringLiteral(" 打印(&P) "));
    BtInterface->setText(QStringLiteral(" 界面(&I) "));
    BtExit->setText(QStringLiteral(" 关闭(&E) "));
    BtHelp->setText(QStringLiteral(" 帮助(&H) "));
    // The kind, "查询条件" and the review and reversal buttons above the lists.
    auto* top = static_cast<QHBoxLayout*>(Panel1->layout());
    // The fixed positions 0 to 7 used from here on hold only if the inserts run in this order;
    // whatever Panel1 held before moves to the right.
    Label1 = new QLabel(QStringLiteral("选择单据类型:"), Panel1);
    Label1->setObjectName(QStringLiteral("Label1"));
    top->insertWidget(0, Label1);
    CmbType = new QComboBox(Panel1);
    CmbType->setObjectName(QStringLiteral("CmbType"));
    CmbType->addItems(kindItems);
    top->insertWidget(1, CmbType);
    // The tool bar's query button gives way to the one above the lists.
    for (QAction* a : ToolBar1->actions())
        if (ToolBar1->widgetForAction(a) == BtFind) a->setVisible(false);
    // The hidden button gives up its object name, so a search for "BtFind" meets only the new one.
    // The loop above has to run first, while BtFind still points to the tool bar's button.
    BtFind->setObjectName(QStringLiteral("BtFindTool"));
    BtFind = listButton(Panel1, top, 2, "BtFind", "查询条件");
    BtCheck = listButton(Panel1, top, 3, "BtCheck", "审核");
    BtReCheck = listButton(Panel1, top, 4, "BtReCheck", "反审核");
    BtAllCheck = listButton(Panel1, top, 5, "BtAllCheck", "全部审核");
    BtAllReCheck = listButton(Panel1, top, 6, "BtAllReCheck", "全部反审核");
    BtChong = listButton(Panel1, top, 7, "BtChong", "红冲");
    ConnectAction(this, BtFind, &QToolButton::clicked, [this] { BtFindClick(); });
    // The tool bar reads 打印, 界面, 关闭, 帮助.
    QAction* exitAction = nullptr;
    QAction* helpAction = nullptr;
    for (QAction* a : ToolBar1->actions()) {
        if (ToolBar1->widgetForAction(a) == BtExit) exitAction = a;
        if (ToolBar1->widgetForAction(a) == BtHelp) helpAction = a;
    }
    // removeAction only detaches the action and does not delete it, so it can be put back in front
    // of help.
    if (exitAction && helpAction) {
        ToolBar1->removeAction(exitAction);
        ToolBar1->insertAction(helpAction, exitAction);
    }

    // The lines of the current document below the list.
    DBGridEh2 = new TDBGridEh(this);
    DBGridEh2->setObjectName(QStringLiteral("DBGridEh2"));
    DBGridEh2->SetOptions((DBGridEh2->Options() | dgRowSelect | dgAlwaysShowSelection) &
                          ~(dgEditing | dgAlwaysShowEditor | dgAllowDelete | dgAllowAdd));
    DBGridEh2->SetReadOnly(true);
    DBGridEh2->SetColor(Qt::white);
    DBGridEh2->DefaultColumns = false;
    auto* outer = static_cast<QVBoxLayout*>(layout());
    // The offset counts from the upper grid: 1 places the lines directly below it, 2 leaves one
    // item between them.
    outer->insertWidget(outer->indexOf(DBGridEh1) + look.linesAfterList, DBGridEh2, 1);
    if (look.count == CountPlace::Below) {
        auto* panel3 = new QFrame(this);
        panel3->setObjectName(QStringLiteral("Panel3"));
        auto* bottom = new QHBoxLayout(panel3);
        bottom->setContentsMargins(8, 2, 8, 2);
        LbBillQty = new QLabel(QStringLiteral("共计单据数:"), panel3);
        LbBillQty->setObjectName(QStringLiteral("LbBillQty"));
        bottom->addWidget(LbBillQty);
        bottom->addStretch();
        outer->addWidget(panel3);
    } else {
        LbBillQty = new QLabel(QStringLiteral("共计单据数:"), Panel1);
        LbBillQty->setObjectName(QStringLiteral("LbBillQty"));
        // The buttons end at position 7, so the gap takes 8 and the label 9.
        top->insertSpacing(8, 16);
        top->insertWidget(9, LbBillQty);
    }

    // lines_ owns the query and AdoqBillDlt is a plain pointer to it. linesSource_ is declared
    // after lines_ and so is destroyed before the query it refers to.
    lines_ = std::make_unique<db::SqlQuery>();
    lines_->name = QStringLiteral("AdoqBillDlt");
    db::SetDataSetOwner(*lines_, this);
    AdoqBillDlt = lines_.get();
    AdoqBillDlt->setReadOnly(true);
    // Without the data module the query stays unconnected here; InitForm sets the connection in
    // either case.
    if (HasDMData()) AdoqBillDlt->setConnection(&DMData().ADOConnection1());
    linesSource_ = std::make_unique<db::DataSource>(AdoqBillDlt);
    DBGridEh2->SetDataSource(linesSource_.get());
    // Opening and scrolling share one handler, so the lines follow the current row; closing the
    // list closes them as well.
    ADOQueryBill->AfterOpen = [this](db::DataSet&) { readLines(); };
    ADOQueryBill->AfterScroll = [this](db::DataSet&) { readLines(); };
    ADOQueryBill->AfterClose = [this](db::DataSet&) { AdoqBillDlt->close(); };

    // The list's rows are marked in place after a review or a reversal (in
    // memory: the list writes to no table of its own).
    ADOQueryBill->setReadOnly(false);
    // The list keeps the order it was read in: no sorting by a title click.
    DBGridEh1->OnTitleClick = nullptr;
    // "打印" opens its menu and "导入Excel" exports the list as they are: the
    // lists' printing asks for no right of its own.
    disconnect(BtPrint, &QToolButton::clicked, this, nullptr);
    ConnectAction(this, BtPrint, &QToolButton::clicked,
                  [this] { PopupMenu2->popup(ButtonMenuPoint(BtPrint)); });
    if (auto* n7 = PopupMenu2->findChild<QAction*>(QStringLiteral("N7"))) {
        n7->setText(QStringLiteral("导入Excel"));
        disconnect(n7, &QAction::triggered, this, nullptr);
        ConnectAction(this, n7, &QAction::triggered, [this] { ExportList(); });
    }
    // "界面保存", "上表格控制", "下表格控制".
    // The two grids have a layout item each in place of the query's one.
    delete PopupMenu1->findChild<QAction*>(QStringLiteral("N3"));
    UpperLayoutAction = PopupMenu1->addAction(QStringLiteral("上表格控制"));
    UpperLayoutAction->setObjectName(QString::fromLatin1(look.upperAction));
    LowerLayoutAction = PopupMenu1->addAction(QStringLiteral("下表格控制"));
    LowerLayoutAction->setObjectName(QString::fromLatin1(look.lowerAction));

    // activated comes only from the user's choice, so setting the index in code does not call
    // CmbTypeClick.
    ConnectAction(this, CmbType, &QComboBox::activated, [this] { CmbTypeClick(); });
    ConnectAction(this, BtCheck, &QToolButton::clicked, [this] { BtCheckClick(); });
    ConnectAction(this, BtReCheck, &QToolButton::clicked, [this] { BtReCheckClick(); });
    ConnectAction(this, BtAllCheck, &QToolButton::clicked, [this] { BtAllCheckClick(); });
    ConnectAction(this, BtAllReCheck, &QToolButton::clicked, [this] { BtAllReCheckClick(); });
    ConnectAction(this, BtChong, &QToolButton::clicked, [this] { BtChongClick(); });
    ConnectAction(this, UpperLayoutAction, &QAction::triggered, [this] { UpperLayoutClick(); });
    ConnectAction(this, LowerLayoutAction, &QAction::triggered, [this] { LowerLayoutClick(); });
}

// ADOQueryBill belongs to the base and outlives this class's members. Its handlers reach into
// AdoqBillDlt, so they are removed before lines_ is destroyed.
TMDIBaseBillList::~TMDIBaseBillList() {
    ADOQueryBill->AfterOpen = nullptr;
    ADOQueryBill->AfterScroll = nullptr;
    ADOQueryBill->AfterClose = nullptr;
}

void TMDIBaseBillList::InitForm() {
    TMDIBaseQuery::InitForm();
    DBGridEh2->SetFixedColor(QColor(242, 228, 185));
    db::Connection& conn = DMData().ADOConnection1();
    AdoqBillDlt->setConnection(&conn);
    stock_ = std::make_unique<TVQExportStock>(&conn, QStringLiteral("GoodsStock"));
}

// The lines and the stock object are released before the base is called, whatever it then returns.
bool TMDIBaseBillList::FormClose() {
    AdoqBillDlt->close();
    stock_.reset();
    return TMDIBaseQuery::FormClose();
}

void TMDIBaseBillList::buildLowerColumns() {
    ApplyColumnLayout(DBGridEh2, DMData().ADOConnection1(), lowerLayout(), Rt().UseCode);
}

void TMDIBaseBillList::UpperLayoutClick() {
    // On false the grid keeps the columns it has; otherwise they are rebuilt from the layout of
    // the kind now chosen.
    if (!EditColumnLayout(upperLayout(), Rt().UseCode, this)) return;
    BuildGridColumns(upperFooters_);
}

void TMDIBaseBillList::LowerLayoutClick() {
    if (!EditColumnLayout(lowerLayout(), Rt().UseCode, this)) return;
    buildLowerColumns();
}

// The old lines are closed before the list is tested, so an empty list shows none. That also meets
// the rule that readLinesOf finds AdoqBillDlt closed.
void TMDIBaseBillList::readLines() {
    if (walking_) return;
    AdoqBillDlt->close();
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return;
    readLinesOf(currentNumber());
}

// With the list closed the label keeps its last text.
void TMDIBaseBillList::showCount() {
    if (ADOQueryBill->active())
        LbBillQty->setText(QStringLiteral("单据数量:") +
                           QString::number(ADOQueryBill->recordCount()));
}

// The number is trimmed, so numbers compared with it, as in updateRows, must be trimmed too.
QString TMDIBaseBillList::currentNumber() const {
    if (!ADOQueryBill->active() || ADOQueryBill->isEmpty()) return {};
    return ADOQueryBill->fieldByName(keyField_).asString().trimmed();
}

// With `numbers` holding A1 and A3, a walk over A1, A2, A3 changes the first and third rows and
// then returns to the row it started from. A closed list or an unknown column changes nothing.
void TMDIBaseBillList::updateRows(const QStringList& numbers, const QString& column,
                                  const QVariant& value) {
    if (!ADOQueryBill->active() || !ADOQueryBill->findField(column)) return;
    const QString current = currentNumber();
    // Stays set until after locate(), whose scroll event would otherwise read the lines again
    // although the current document is the same.
    walking_ = true;
    {
        db::ControlsOff off(*ADOQueryBill);
        for (ADOQueryBill->first(); !ADOQueryBill->eof(); ADOQueryBill->next()) {
            if (!numbers.contains(currentNumber())) continue;
            ADOQueryBill->edit();
            ADOQueryBill->fieldByName(column).setValue(value);
            ADOQueryBill->post();
        }
        if (!current.isEmpty()) ADOQueryBill->locate(keyField_, current);
    }
    walking_ = false;
}

std::unique_ptr<TRMFormReport> TMDIBaseBillList::ListReport() const {
    std::unique_ptr<TRMFormReport> report = GridReport();
    const QString title = listTitle();
    report->Title = title;
    // The heading: the report title and the list's title centred on lines 1
    // and 2, an empty line 4, the dates on the left of line 5; no footer line.
    if (report->PageHeader.size() >= 4) {
        // Header lines a, b, c, d, e become a, title, c, empty, d: the insert pushes the old
        // fourth line to fifth place and the rest is cut. A header of fewer than four lines is
        // left as it is.
        report->PageHeader[1].Text = title;
        // Copied from a filled line, so the empty one keeps its other settings and loses only the
        // text.
        TRMFormReport::TextLine empty = report->PageHeader[1];
        empty.Text.clear();
        report->PageHeader.insert(3, empty);
        while (report->PageHeader.size() > 5) report->PageHeader.removeLast();
    }
    report->PageFooter.clear();
    return report;
}

std::unique_ptr<TRMFormReport> TMDIBaseBillList::PrintedReport() const {
    return ListReport();
}

QString TMDIBaseBillList::ExportList() {
    return ExportGridRows();
}

// Both layouts are saved under the codes of the kind now chosen in CmbType.
void TMDIBaseBillList::N2Click() {
    SaveGridLayout(DBGridEh1, upperLayout());
    SaveGridLayout(DBGridEh2, lowerLayout());
}

QStringList TMDIBaseBillList::listedNumbers() {
    QStringList numbers;
    if (!ADOQueryBill->active()) return numbers;
    // Rows not fetched so far are brought in first, so the walk covers the whole result and not
    // just the part already read.
    ADOQueryBill->fetchAll();
    const QString current = currentNumber();
    walking_ = true;
    {
        db::ControlsOff off(*ADOQueryBill);
        // Each row adds one entry, in list order, so a number that stands on two rows appears
        // twice.
        for (ADOQueryBill->first(); !ADOQueryBill->eof(); ADOQueryBill->next())
            numbers << currentNumber();
        if (!current.isEmpty()) ADOQueryBill->locate(keyField_, current);
    }
    walking_ = false;
    return numbers;
}

}  // namespace erp
