/*
 * Shows the lines of one wage table in a read-only grid, per employee or summed per department,
 * and prints them as a wage table or as pay slips. InitForm builds the columns from the wage items
 * in use and loads the grid through Rb1Click, so TableId must be set before it runs. Printing uses
 * a second query: opening a print menu runs PrintMenuPopup, which prepares the data, and the
 * chosen menu item hands it to RunWageReport through PrintPrepared. The two steps share
 * printCode_, which stays empty while nothing is prepared.
 */
#include "wages/uPrintSalaTable.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/OperationLog.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/uFindData.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "wages/core/Wages.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdDBGridColumns.h"

namespace erp::wages {

namespace {

// The text stamped on the log entries: the date comes from SysDate, or from the workstation when
// that is invalid, while the time is the workstation's clock in both cases.
QString printNow() {
    const QDate day = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

// A statement with '?' marks opened in a query.
void printOpen(db::SqlQuery& q, const WagePrintQuery& pq) {
    // The same query object is reopened for each new choice, so the former result is closed before
    // its statement is replaced.
    q.close();
    q.setSql(pq.sql, pq.params);
    q.open();
}

}  // namespace

// Builds the widgets, the two queries and the menus without reading any data; the reading starts
// in InitForm.
TFrmPrintSalaTable::TFrmPrintSalaTable(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmPrintSalaTable"));
    setWindowTitle(QStringLiteral("打印工资表"));
    resize(1000, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel3 = new QLabel(QStringLiteral("打印工资表"), this);
    panel3->setObjectName(QStringLiteral("Panel3"));
    panel3->setAlignment(Qt::AlignCenter);
    QFont big = panel3->font();
    // pointSizeF() is -1 for a font sized in pixels, and then a fixed 14 points is used; a 9 point
    // font becomes 13.
    big.setPointSizeF(big.pointSizeF() > 0 ? big.pointSizeF() + 4 : 14);
    big.setBold(true);
    panel3->setFont(big);
    outer->addWidget(panel3);
    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(panel1);
    top->addWidget(new QLabel(QStringLiteral("部门:"), panel1));
    EditDept = new QLineEdit(panel1);
    EditDept->setObjectName(QStringLiteral("EditDept"));
    EditDept->setToolTip(LookupHint());
    master::OnPickKey(EditDept, [this] { runAction([this] { SpeedButton2Click(); }); });
    top->addWidget(EditDept);
    SpeedButton2 = LookupButton(panel1, QStringLiteral("SpeedButton2"));
    top->addWidget(SpeedButton2);
    Rb1 = new QRadioButton(QStringLiteral("按员工"), panel1);
    Rb1->setObjectName(QStringLiteral("Rb1"));
    Rb1->setChecked(true);
    Rb2 = new QRadioButton(QStringLiteral("按部门"), panel1);
    Rb2->setObjectName(QStringLiteral("Rb2"));
    top->addWidget(Rb1);
    top->addWidget(Rb2);
    BtFind = NamedButton(QStringLiteral("BtFind"), QStringLiteral("查询"), panel1);
    top->addWidget(BtFind);
    top->addStretch();
    outer->addWidget(panel1);

    DBGridEh1 = new TDBGridEh(this);
    DBGridEh1->setObjectName(QStringLiteral("DBGridEh1"));
    // Keeps the grid's other options, adds whole-row selection and takes out the two editing
    // options.
    DBGridEh1->SetOptions((DBGridEh1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                          ~(dgEditing | dgAlwaysShowEditor));
    DBGridEh1->SetReadOnly(true);
    DBGridEh1->SetFooterRowCount(1);
    DBGridEh1->SetSumListActive(true);
    outer->addWidget(DBGridEh1, 1);

    auto* panelBt = new QFrame(this);
    panelBt->setObjectName(QStringLiteral("PanelBt"));
    auto* bar = new QHBoxLayout(panelBt);
    BtPrint = NamedButton(QStringLiteral("BtPrint"), QStringLiteral("打印工资表(&P)"), panelBt);
    BtPrint1 = NamedButton(QStringLiteral("BtPrint1"), QStringLiteral("打印工资条"), panelBt);
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出(&E)"), panelBt);
    bar->addWidget(BtPrint);
    bar->addWidget(BtPrint1);
    bar->addStretch();
    bar->addWidget(BtExit);
    outer->addWidget(panelBt);

    data_ = std::make_unique<db::SqlQuery>();
    data_->name = QStringLiteral("ADOqData");
    print_ = std::make_unique<db::SqlQuery>();
    print_->name = QStringLiteral("AdoqPrint");
    // Without the data module the queries stay unconnected, so the window can still be
    // constructed; InitForm does need the module.
    if (HasDMData()) {
        data_->setConnection(&DMData().ADOConnection1());
        print_->setConnection(&DMData().ADOConnection1());
    }
    // Plain pointers for use in the code; data_ and print_ keep the ownership.
    ADOqData = data_.get();
    AdoqPrint = print_.get();
    source_ = std::make_unique<db::DataSource>(ADOqData);
    DBGridEh1->SetDataSource(source_.get());

    // Fills one of the two print menus; both offer the same three actions and differ in paySlips,
    // which is passed on when the menu opens.
    auto printMenu = [this](QMenu* menu, bool paySlips) {
        const struct {
            const char* name;
            const char* text;
            WageReportAction action;
        } items[] = {{"N5", "打印预览", WageReportAction::Preview},
                     {"N6", "打印报表", WageReportAction::Print},
                     {"N8", "报表设计", WageReportAction::Design}};
        for (const auto& i : items) {
            QAction* a = menu->addAction(QString::fromUtf8(i.text));
            a->setObjectName(QString::fromLatin1(i.name));
            // Copied by value because the items array is gone by the time the menu item is
            // triggered.
            const WageReportAction action = i.action;
            ConnectAction(this, a, &QAction::triggered, [this, action] { PrintPrepared(action); });
        }
        // Opening the menu checks the right and builds the print query; once
        // it closes the template follows the radio buttons again.
        ConnectAction(this, menu, &QMenu::aboutToShow, [this, paySlips] {
            // A menu whose preparation is refused or fails leaves the code empty, and its items
            // then do nothing.
            printCode_.clear();
            PrintMenuPopup(paySlips);
        });
        // Qt hides a menu before it triggers the chosen item, so ReportCode is already reset when
        // the report runs; PrintPrepared therefore relies on printCode_.
        ConnectAction(this, menu, &QMenu::aboutToHide, [this] {
            ReportCode =
                Rb2->isChecked() ? QStringLiteral("SalaTable2") : QStringLiteral("SalaTable");
        });
    };
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    printMenu(PopupMenu3, false);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    printMenu(PopupMenu2, true);

    for (QAbstractButton* b :
         {static_cast<QAbstractButton*>(Rb1), static_cast<QAbstractButton*>(Rb2),
          static_cast<QAbstractButton*>(BtFind)})
        ConnectAction(this, b, &QAbstractButton::clicked, [this] { Rb1Click(); });
    ConnectAction(this, EditDept, &QLineEdit::returnPressed, [this] { Rb1Click(); });
    ConnectAction(this, SpeedButton2, &QToolButton::clicked, [this] { SpeedButton2Click(); });
    ConnectAction(this, BtPrint, &QPushButton::clicked, [this] {
        PopupMenu3->popup(BtPrint->mapToGlobal(BtPrint->rect().bottomLeft()));
    });
    ConnectAction(this, BtPrint1, &QPushButton::clicked, [this] {
        // Pay slips are printed per employee only.
        if (!Rb1->isChecked()) return;
        PopupMenu2->popup(BtPrint1->mapToGlobal(BtPrint1->rect().bottomLeft()));
    });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { closeForm(); });
    // Esc in the department closes the window; the grid and the buttons keep
    // their keys.
    WireFormKeysOfEdits();
}

TFrmPrintSalaTable::~TFrmPrintSalaTable() = default;

void TFrmPrintSalaTable::InitForm() {
    TFrmBaseD::InitForm();
    setStyleSheet(
        QStringLiteral("QFrame#Panel1, QLabel#Panel3 { background-color: rgb(220, 232, "
                       "251); } QFrame#PanelBt { background-color: rgb(242, 228, 185); }"));
    DBGridEh1->SetFixedColor(QColor(242, 228, 185));
    db::Connection& conn = DMData().ADOConnection1();
    // One entry record per opening, even if InitForm runs again; FormClose writes its counterpart
    // and clears the flag.
    if (!logged_) {
        WriteSystemLog(conn, Rt().UseName, QStringLiteral("打印工资表"), printNow(),
                       QStringLiteral("进入"));
        logged_ = true;
    }
    ReportCode = QStringLiteral("SalaTable");
    // Columns are rebuilt from scratch, so a second call doesn't add them twice.
    DBGridEh1->Columns()->Clear();
    captions_.clear();
    bool first = true;
    for (const WageItem& i : ReadWageItems(conn, true)) {
        TZdColumn* c = DBGridEh1->AddColumn(i.FieldName, i.TitleName, i.ColLen, true);
        if (i.ColLen == 0) c->SetWidth(0);  // the item's width, none too
        captions_.insert(i.FieldName, i.TitleName);
        // The first column in use carries the footer label, whichever item it is; later columns
        // get a sum unless they hold one of the three employee texts.
        if (first)
            DBGridEh1->SetFooterText(c, QStringLiteral("合计:"));
        else if (i.FieldName != QStringLiteral("ClerkId") &&
                 i.FieldName != QStringLiteral("ClerkName") &&
                 i.FieldName != QStringLiteral("Department"))
            DBGridEh1->SetFooterSum(c);
        first = false;
    }
    Rb1Click();
}

// Reloads the grid for the current grouping and department; the radio buttons, the query button
// and Enter in the department field all lead here.
void TFrmPrintSalaTable::Rb1Click() {
    const bool byDept = Rb2->isChecked();
    const WagePrintQuery pq = BuildWageGridQuery(TableId, byDept, EditDept->text());
    printOpen(*ADOqData, pq);  // the amounts shown as stored
    // Department rows have no employee, so these two columns are hidden; either may be missing
    // from the grid when its item is out of use.
    for (const char* f : {"ClerkId", "ClerkName"})
        if (TZdColumn* c = DBGridEh1->ColumnByFieldName(QString::fromLatin1(f)))
            c->SetVisible(!byDept);
    ReportCode = byDept ? QStringLiteral("SalaTable2") : QStringLiteral("SalaTable");
    DBGridEh1->UpdateFooters();
}

void TFrmPrintSalaTable::SpeedButton2Click() {
    master::TFrmFindDepartment lookup(this);
    lookup.SelectedId = EditDept->text();
    ui::ExecModal(&lookup);
    // An empty selection keeps the typed department. Setting the text doesn't reload the grid;
    // that waits for the next query.
    if (!lookup.SelectedId.isEmpty()) EditDept->setText(lookup.SelectedId);
    EditDept->setFocus();
}

// Checks the print right, picks the template and opens the print query. Returns false, with
// printCode_ empty, when the right is missing or pay slips are asked for in department mode.
bool TFrmPrintSalaTable::PrintMenuPopup(bool paySlips) {
    printCode_.clear();
    if (!CheckRight(QStringLiteral("frmSalaTabledlt"), QStringLiteral("RPrint"), true))
        return false;
    if (paySlips && !Rb1->isChecked()) return false;
    const bool byDept = !paySlips && Rb2->isChecked();
    // Pay slips use SalaTable1 with the per-employee statement; otherwise Rb2 decides between
    // SalaTable2 and SalaTable.
    ReportCode = paySlips ? QStringLiteral("SalaTable1")
                          : (byDept ? QStringLiteral("SalaTable2") : QStringLiteral("SalaTable"));
    // Takes the department as it stands in the field now, which may have changed since the grid
    // was last loaded.
    const WagePrintQuery pq =
        BuildWagePrintQuery(DMData().ADOConnection1(), TableId, byDept, EditDept->text());
    printOpen(*AdoqPrint, pq);
    printTitles_ = pq.titles;
    printColumns_ = pq.columns;
    // Set last, so that an exception while building or opening the query leaves nothing marked as
    // prepared.
    printCode_ = ReportCode;
    return true;
}

bool TFrmPrintSalaTable::PrintPrepared(WageReportAction action) {
    if (printCode_.isEmpty()) return false;
    return RunWageReport(this, printCode_, *AdoqPrint, printTitles_, action, printColumns_);
}

// Runs both steps without a menu; a refused preparation skips the report. ReportCode is then put
// back by hand, since no menu closes to do it.
bool TFrmPrintSalaTable::PrintReport(bool paySlips, WageReportAction action) {
    const bool ok = PrintMenuPopup(paySlips) && PrintPrepared(action);
    ReportCode = Rb2->isChecked() ? QStringLiteral("SalaTable2") : QStringLiteral("SalaTable");
    return ok;
}

bool TFrmPrintSalaTable::FormClose() {
    // Logs the exit only if an entry was logged, so a second call adds no further record.
    if (HasDMData() && logged_)
        WriteSystemLog(DMData().ADOConnection1(), Rt().UseName, QStringLiteral("打印工资表"),
                       printNow(), QStringLiteral("退出"));
    logged_ = false;
    ADOqData->close();
    AdoqPrint->close();
    return true;
}

}  // namespace erp::wages
