/*
 * Edits the lines of one wage table in a grid and prints them as a wage table or as pay slips.
 * InitForm reads the lines, and for a table without lines it proposes some, copied from another
 * table or calculated by StkSalaCal. From then on the changes live in the data set, with modified_
 * and deleted_ recording what differs from the database, until saveLines hands everything to
 * SaveWageLines and reads it back. Changing an amount recomputes the line's totals, and
 * recomputing_ keeps that from calling itself. Opening a print menu saves and prepares the query,
 * and its items work on what was prepared.
 */
#include "wages/uSalaTableDlt.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/OperationLog.h"
#include "frame/core/MasterNames.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/uFindData.h"
#include "platform/Refusal.h"
#include "platform/db/DataSet.h"
#include "platform/db/DbError.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "wages/core/WageStatements.h"
#include "wages/core/Wages.h"
#include "wages/uSelectTableId.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdExcelExport.h"
#include "zdlib/uZdMsgDlg.h"

namespace erp::wages {

namespace {

// The day is the program's working date when it is valid, while the time comes from the computer's
// clock, so the two parts can have different sources.
QString entryNow() {
    const QDate day = Rt().SysDate.isValid() ? Rt().SysDate : QDate::currentDate();
    return day.toString(QStringLiteral("yyyy-MM-dd")) + QLatin1Char(' ') +
           QTime::currentTime().toString(QStringLiteral("hh:mm:ss"));
}

bool entryEditing(const db::DataSet& ds) {
    return ds.state() == db::DataSetState::Edit || ds.state() == db::DataSetState::Insert;
}

}  // namespace

TFrmSalaTableDlt::TFrmSalaTableDlt(QWidget* parent) : TFrmBaseD(parent) {
    setObjectName(QStringLiteral("FrmSalaTableDlt"));
    setWindowTitle(QStringLiteral("录入工资表"));
    resize(1000, 600);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* panel1 = new QFrame(this);
    panel1->setObjectName(QStringLiteral("Panel1"));
    auto* top = new QHBoxLayout(panel1);
    auto* panel3 = new QLabel(QStringLiteral("录入工资表"), panel1);
    panel3->setObjectName(QStringLiteral("Panel3"));
    QFont big = panel3->font();
    // A font sized in pixels reports a point size of -1, so a fixed 14 is used for it. Otherwise 4
    // points are added, for example 9 becomes 13.
    big.setPointSizeF(big.pointSizeF() > 0 ? big.pointSizeF() + 4 : 14);
    big.setBold(true);
    panel3->setFont(big);
    top->addWidget(panel3);
    top->addStretch();
    LbTable = new QLabel(panel1);
    LbTable->setObjectName(QStringLiteral("LbTable"));
    top->addWidget(LbTable);
    outer->addWidget(panel1);

    DBGrid1 = new TZdDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->SetOptions(DBGrid1->Options() | dgEditing);
    outer->addWidget(DBGrid1, 1);

    auto* panelBt = new QFrame(this);
    panelBt->setObjectName(QStringLiteral("PanelBt"));
    auto* bar = new QHBoxLayout(panelBt);
    BtSave = NamedButton(QStringLiteral("BtSave"), QStringLiteral("保存(&S)"), panelBt);
    BtSave->setToolTip(QStringLiteral("保存工资表,快捷键Alt+S"));
    Btupdate = NamedButton(QStringLiteral("Btupdate"), QStringLiteral("重算计件工资"), panelBt);
    BtPrint = NamedButton(QStringLiteral("BtPrint"), QStringLiteral("打印工资表(&P)"), panelBt);
    BtPrint->setToolTip(QStringLiteral("保存并打印工资表,快捷键Alt+S"));
    BtPrint1 = NamedButton(QStringLiteral("BtPrint1"), QStringLiteral("打印工资条"), panelBt);
    BtPrint1->setToolTip(QStringLiteral("保存并打印工资条,快捷键Alt+S"));
    BtExit = NamedButton(QStringLiteral("BtExit"), QStringLiteral("退出(&E)"), panelBt);
    BtExit->setToolTip(QStringLiteral("退出界面,快捷键Alt+E"));
    for (QPushButton* b : {BtSave, Btupdate, BtPrint, BtPrint1}) bar->addWidget(b);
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
    ADOqData = data_.get();
    AdoqPrint = print_.get();
    source_ = std::make_unique<db::DataSource>(ADOqData);
    DBGrid1->SetDataSource(source_.get());
    // The employee code's button opens the staff lookup (so does the keypad's
    // "+" in the code's editor; the main keyboard's is typed).
    DBGrid1->OnEditButtonClick = [this](QObject*) { runAction([this] { DBGrid1DblClick(); }); };

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* add = PopupMenu1->addAction(QStringLiteral("新增明细(F4)"));
    add->setObjectName(QStringLiteral("MenuItem1"));
    QAction* del = PopupMenu1->addAction(QStringLiteral("删除明细(F3)"));
    del->setObjectName(QStringLiteral("MenuItem2"));
    ConnectAction(this, add, &QAction::triggered, [this] { MenuItem1Click(); });
    ConnectAction(this, del, &QAction::triggered, [this] { MenuItem2Click(); });
    DBGrid1->setContextMenuPolicy(Qt::CustomContextMenu);
    ConnectAction(this, DBGrid1, &QWidget::customContextMenuRequested,
                  [this](const QPoint& p) { PopupMenu1->popup(DBGrid1->mapToGlobal(p)); });

    // Fills one print menu. The code is captured by value because the handlers run long after the
    // constructor's strings are gone. The items carry no report code themselves: they print
    // whatever the aboutToShow handler prepared for the menu they belong to.
    auto printMenu = [this](QMenu* menu, const QString& code, bool withExcel) {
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
            // A copy for the lambda to capture, since the loop variable and the items array no
            // longer exist when the item is chosen.
            const WageReportAction action = i.action;
            ConnectAction(this, a, &QAction::triggered, [this, action] { PrintPrepared(action); });
        }
        if (withExcel) {
            QAction* a = menu->addAction(QStringLiteral("导出Excel"));
            a->setObjectName(QStringLiteral("Excel1"));
            ConnectAction(this, a, &QAction::triggered, [this] { Excel1Click(); });
        }
        // Opening the menu checks the right, saves and builds the print query.
        ConnectAction(this, menu, &QMenu::aboutToShow, [this, code] { PrintMenuPopup(code); });
    };
    PopupMenu3 = new QMenu(this);
    PopupMenu3->setObjectName(QStringLiteral("PopupMenu3"));
    printMenu(PopupMenu3, QStringLiteral("SalaTable"), true);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    printMenu(PopupMenu2, QStringLiteral("SalaTable1"), false);

    ConnectAction(this, BtSave, &QPushButton::clicked, [this] { ToolButton1Click(); });
    ConnectAction(this, Btupdate, &QPushButton::clicked, [this] { BtupdateClick(); });
    ConnectAction(this, BtPrint, &QPushButton::clicked, [this] {
        ReportCode = QStringLiteral("SalaTable");
        // popup raises aboutToShow, so PrintMenuPopup has run, saving included, before an item can
        // be chosen.
        PopupMenu3->popup(BtPrint->mapToGlobal(BtPrint->rect().bottomLeft()));
    });
    ConnectAction(this, BtPrint1, &QPushButton::clicked, [this] {
        ReportCode = QStringLiteral("SalaTable1");
        PopupMenu2->popup(BtPrint1->mapToGlobal(BtPrint1->rect().bottomLeft()));
    });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { closeForm(); });

    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { DBGrid1DblClick(); }); };
    // Handled keys are set to 0 through the reference before their action runs. F3 and F4 work in
    // any column, while F5 and the keypad's plus open the staff lookup only in the employee code's
    // column. Delete is swallowed only while no cell editor is showing; inside an editor it passes
    // through and removes text.
    DBGrid1->OnKeyDown = [this](QObject*, int& key, Qt::KeyboardModifiers mods) {
        // The selected index is checked against both ends first, as the grid can be without
        // columns or without a selection; col is then null and no column counts as the code's.
        TZdColumn* col = DBGrid1->Columns()->Count() > 0 && DBGrid1->GetSelectedIndex() >= 0 &&
                                 DBGrid1->GetSelectedIndex() < DBGrid1->Columns()->Count()
                             ? DBGrid1->Columns()->GetColumn(DBGrid1->GetSelectedIndex())
                             : nullptr;
        const bool onClerk =
            col && col->FieldName().compare(QStringLiteral("ClerkId"), Qt::CaseInsensitive) == 0;
        if (key == Qt::Key_F3) {
            key = 0;
            runAction([this] { DeleteLineAsked(); });
        } else if (key == Qt::Key_F4) {
            key = 0;
            runAction([this] { MenuItem1Click(); });
        } else if (onClerk &&
                   (key == Qt::Key_F5 || (key == Qt::Key_Plus && (mods & Qt::KeypadModifier)))) {
            key = 0;
            runAction([this] { DBGrid1DblClick(); });
        } else if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            key = 0;
            runAction([this] { DBGrid1KeyPress(); });
        } else if (key == Qt::Key_Delete && !(DBGrid1->EditorMode() && DBGrid1->InplaceEditor() &&
                                              DBGrid1->InplaceEditor()->isVisible())) {
            key = 0;  // lines go by F3 and the menu only
        }
    };
}

TFrmSalaTableDlt::~TFrmSalaTableDlt() = default;

void TFrmSalaTableDlt::InitForm() {
    TFrmBaseD::InitForm();
    setStyleSheet(
        QStringLiteral("QFrame#Panel1 { background-color: rgb(220, 232, 251); } "
                       "QFrame#PanelBt { background-color: rgb(242, 228, 185); }"));
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    LbTable->setText(QStringLiteral("工资表名:") + TableId);
    ReportCode = QStringLiteral("SalaTable");
    db::Connection& conn = DMData().ADOConnection1();
    // Entering is logged once per opening. FormClose writes the matching exit entry and resets the
    // flag.
    if (!logged_) {
        WriteSystemLog(conn, Rt().UseName, QStringLiteral("录入工资表"), entryNow(),
                       QStringLiteral("进入"));
        logged_ = true;
    }
    // Read once here and relied on afterwards by saving, printing and closing. The button is
    // disabled for a closed table, and saveLines refuses on its own as well because printing also
    // calls it.
    closed_ = IsWageTableClosed(conn, TableId);
    BtSave->setEnabled(!closed_);
    LoadWageTableLines();
    buildColumns();
    if (ADOqData->active() && !ADOqData->isEmpty()) ADOqData->first();
    if (DBGrid1->Columns()->Count() > 0) DBGrid1->SetSelectedIndex(0);
    DBGrid1->setFocus();
}

// Reads the table's lines afresh and starts the record of changes over. Used on entering and after
// each successful save, so stamp_, deleted_ and modified_ all describe the same reading. Unsaved
// changes are lost here, so a caller must have stored them first.
void TFrmSalaTableDlt::openLines() {
    ADOqData->close();
    // The stamp belongs to the lines read below and goes back with them in SaveWageLines.
    stamp_ = WageTableStamp(DMData().ADOConnection1(), TableId);
    ADOqData->setSql(WageTableLinesSql());
    ADOqData->setParam(QStringLiteral("TableId"), TableId);
    // The types are declared before open, while the field objects used further down are fetched
    // after it.
    ADOqData->declareFieldType(QStringLiteral("Id"), db::FieldType::Integer);
    for (const QString& c : WageLineAmountColumns())
        ADOqData->declareFieldType(c, db::FieldType::Float);
    ADOqData->open();
    // Every amount column shows two decimals, but only those in WageAmountFields get the change
    // handler. The remaining ones are results, and recomputing when a result is written would
    // serve nothing.
    for (const QString& c : WageLineAmountColumns()) {
        db::Field& f = ADOqData->fieldByName(c);
        f.setDisplayFormat(QStringLiteral("0.00"));
        if (WageAmountFields().contains(c))
            f.OnChange = [this](db::Field&) { ADOqDataSalaBasicChange(); };
    }
    ADOqData->fieldByName(QStringLiteral("ClerkId")).OnSetText =
        [this](db::Field& f, const QString& text) { ADOqDataClerkIdSetText(f, text); };
    // The Id has to be noted before the delete, while the row can still be read. Only a positive
    // Id is kept; a line added in this window and not yet saved has no stored row to remove.
    ADOqData->BeforeDelete = [this](db::DataSet& ds) {
        const qint64 id = ds.fieldByName(QStringLiteral("Id")).asInteger();
        if (id > 0) deleted_ << id;
    };
    // Lines posted while the sheet is being filled do not count as the user's changes;
    // LoadWageTableLines decides about modified_ itself when it is done.
    ADOqData->AfterPost = [this](db::DataSet&) {
        if (!loading_) modified_ = true;
    };
    ADOqData->AfterDelete = [this](db::DataSet&) { modified_ = true; };
    ADOqData->OnNewRecord = [this](db::DataSet& ds) {
        ds.fieldByName(QStringLiteral("cTableId")).setAsString(TableId);
    };
    deleted_.clear();
    modified_ = false;
}

// Amounts are matched to WageAmountFields by position, and fields beyond the end of the list get
// 0. The calculated lines bring two amounts, so the first two fields are filled and the rest are
// zero; a copied line brings one for each field. The caller holds recomputing_ set, so the totals
// are worked out once, just before the post.
void TFrmSalaTableDlt::appendLine(const QString& clerkId, const QString& clerkName,
                                  const QString& department, const QVariantList& amounts) {
    ADOqData->append();
    ADOqData->fieldByName(QStringLiteral("Department")).setAsString(department);
    ADOqData->fieldByName(QStringLiteral("cTableId")).setAsString(TableId);
    ADOqData->fieldByName(QStringLiteral("ClerkId")).setAsString(clerkId);
    ADOqData->fieldByName(QStringLiteral("ClerkName")).setAsString(clerkName);
    const QStringList& fields = WageAmountFields();
    for (int i = 0; i < fields.size(); ++i)
        ADOqData->fieldByName(fields[i]).setAsFloat(i < amounts.size() ? amounts[i].toDouble() : 0);
    RecomputeWageLine(*ADOqData);
    ADOqData->post();
}

void TFrmSalaTableDlt::LoadWageTableLines() {
    openLines();
    // A table that already has lines is shown as stored and nothing is asked. Only an empty one
    // gets proposed lines.
    if (!ADOqData->isEmpty()) return;
    db::Connection& conn = DMData().ADOConnection1();
    // Each new line carries its totals; the department shows the staff list's.
    const QHash<QString, QString> departments = ClerkDepartments(conn);
    const int answer = ui::AskYesNo(QStringLiteral("询问"), QStringLiteral("是否复制以前数据？"),
                                    ui::DefaultButton::Yes, this);
    // Both flags are set and the controls disabled for the whole fill. The catch below undoes all
    // three and throws on, since a flag left set would silence the recomputing or the change
    // tracking for the rest of the window's life.
    loading_ = true;
    recomputing_ = true;  // the totals are set once per line below
    ADOqData->disableControls();
    try {
        if (answer) {
            const QString from = TFrmSelectTableId::Pick(this);
            // Leaving the choice of a source table without a name adds no lines, and the sheet
            // stays empty.
            if (!from.isEmpty()) {
                QStringList cols{QStringLiteral("ClerkId"), QStringLiteral("ClerkName")};
                cols << WageAmountFields();
                QSqlQuery q = SelectWageLines(conn, from, cols);
                while (q.next()) {
                    QVariantList amounts;
                    // Columns 0 and 1 are the code and the name, so the amounts start at 2 and
                    // column 2 lands in the first field of WageAmountFields.
                    for (int i = 2; i < cols.size(); ++i) amounts << q.value(i);
                    const QString clerk = q.value(0).toString();
                    // The department is looked up from the staff list as it is now and is not
                    // copied from the older table; an employee missing there gets an empty one.
                    appendLine(clerk, q.value(1).toString(), departments.value(clerk), amounts);
                }
            }
        } else {
            std::unique_ptr<db::SqlQuery> cal = StkSalaCal(conn, TableId);
            for (cal->first(); !cal->eof(); cal->next()) {
                const QString clerk = cal->fieldByName(QStringLiteral("ClerkId")).asString();
                QVariantList amounts{cal->fieldByName(QStringLiteral("BasicPay")).asFloat(),
                                     cal->fieldByName(QStringLiteral("Psum")).asFloat()};
                appendLine(clerk, cal->fieldByName(QStringLiteral("ClerkName")).asString(),
                           departments.value(clerk), amounts);
            }
        }
    } catch (...) {
        ADOqData->enableControls();
        loading_ = recomputing_ = false;
        throw;
    }
    ADOqData->enableControls();
    loading_ = recomputing_ = false;
    // Lines made here are in the window only: unsaved until the user saves.
    modified_ = !ADOqData->isEmpty();
    if (!ADOqData->isEmpty()) ADOqData->first();
}

// The columns come from the wage items, so captions, widths and order follow that setup. Name,
// department and the fields beginning with GzT are read-only because the program fills them in.
// captions_ is built alongside.
void TFrmSalaTableDlt::buildColumns() {
    DBGrid1->Columns()->Clear();
    captions_.clear();
    for (const WageItem& i : ReadWageItems(DMData().ADOConnection1(), true)) {
        const bool readOnly = i.FieldName == QStringLiteral("ClerkName") ||
                              i.FieldName == QStringLiteral("Department") ||
                              i.FieldName.startsWith(QStringLiteral("GzT"));
        TZdColumn* c = DBGrid1->AddColumn(i.FieldName, i.TitleName, i.ColLen, readOnly);
        if (i.ColLen == 0) c->SetWidth(0);  // the item's width, none too
        if (i.FieldName == QStringLiteral("ClerkId")) c->SetButtonStyle(cbsEllipsis);
        captions_.insert(i.FieldName, i.TitleName);
    }
}

// Runs whenever an input amount changes. RecomputeWageLine writes to the same line, so the flag
// stops a change it causes from starting another round. It is released on failure too, or later
// changes would leave the totals stale.
void TFrmSalaTableDlt::ADOqDataSalaBasicChange() {
    if (recomputing_) return;
    recomputing_ = true;
    try {
        if (!entryEditing(*ADOqData)) ADOqData->edit();
        RecomputeWageLine(*ADOqData);
    } catch (...) {
        recomputing_ = false;
        throw;
    }
    recomputing_ = false;
}

// Tells whether another line already has this employee. While a stored line is being edited, its
// old code is compared first without regard to case: if the line held A01 and a01 is typed, it is
// still the same employee and not a duplicate. An empty code is not a duplicate of anything.
bool TFrmSalaTableDlt::clerkInSheet(const QString& clerkId) const {
    if (clerkId.isEmpty()) return false;
    // The line's own stored employee is no duplicate of itself.
    if (ADOqData->state() == db::DataSetState::Edit &&
        ADOqData->fieldByName(QStringLiteral("ClerkId"))
                .oldValue()
                .toString()
                .compare(clerkId, Qt::CaseInsensitive) == 0)
        return false;
    // Read from the stored lines without moving off the line being typed.
    return !ADOqData->lookup(QStringLiteral("ClerkId"), clerkId, QStringLiteral("ClerkId"))
                .isNull();
}

// Turns the current line into one for the given employee and posts it. The callers have already
// ruled out an empty code and a duplicate; nothing here checks either.
void TFrmSalaTableDlt::fillClerk(const QString& clerkId) {
    db::Connection& conn = DMData().ADOConnection1();
    QString name, dept;
    ReadClerk(conn, clerkId, &name, &dept);
    if (!entryEditing(*ADOqData)) ADOqData->edit();
    // The fields below are set one after another with the change handler silenced, and the totals
    // are then computed once from the finished line.
    recomputing_ = true;
    ADOqData->fieldByName(QStringLiteral("cTableId")).setAsString(TableId);
    ADOqData->fieldByName(QStringLiteral("ClerkId")).setAsString(clerkId);
    ADOqData->fieldByName(QStringLiteral("ClerkName")).setAsString(name);
    ADOqData->fieldByName(QStringLiteral("Department")).setAsString(dept);
    // Without a basic pay row the line keeps the basic pay it has.
    if (const std::optional<double> basic = ClerkBasicPay(conn, clerkId))
        ADOqData->fieldByName(QStringLiteral("SalaBasic")).setAsFloat(*basic);
    if (ADOqData->fieldByName(QStringLiteral("SalaPiece")).isNull())
        ADOqData->fieldByName(QStringLiteral("SalaPiece")).setAsFloat(0);
    for (const QString& f : WageAmountFields())
        if (f.startsWith(QLatin1Char('I')) || f.startsWith(QLatin1Char('D')))
            ADOqData->fieldByName(f).setAsFloat(0);
    RecomputeWageLine(*ADOqData);
    recomputing_ = false;
    // The post ends in the data set, where AfterPost marks the sheet as modified. The database is
    // written by saveLines.
    ADOqData->post();
}

// Called when a typed code goes into its field. A code found in the staff table is taken directly;
// an unknown one opens the lookup with the typed text as its start. The result is then refused if
// empty or already in the sheet, else fillClerk completes the line.
void TFrmSalaTableDlt::ADOqDataClerkIdSetText(db::Field& field, const QString& text) {
    const QString& typed = text;  // stored as typed
    field.setAsString(typed);
    if (typed.isEmpty()) return;
    QString clerk;
    if (MasterRowExists(DMData().ADOConnection1(), "Operationer", typed)) {
        clerk = typed;
    } else {
        master::TFrmFindOperationer lookup(this);
        lookup.SelectedId = typed;
        ui::ExecModal(&lookup);
        clerk = lookup.SelectedId;
    }
    if (clerk.isEmpty() || clerkInSheet(clerk)) {
        if (!clerk.isEmpty()) ShowInfo(WageDuplicateClerkMessage(), this);
        field.clear();
        // The only way to tell DBGrid1KeyPress about the refusal, since this handler runs inside
        // its updateRecord call and returns nothing.
        typedLookupCancelled_ = true;  // the emptied code keeps the cursor
        return;
    }
    fillClerk(clerk);
}

// Moves the cursor as Enter is pressed: from the code to the basic pay, from other columns one to
// the right, and from the last column to the code of the next line. With 12 columns, index 10 goes
// to 11, and index 11 posts the line and moves down.
void TFrmSalaTableDlt::DBGrid1KeyPress() {
    db::DataSet& ds = *ADOqData;
    if (!ds.active()) return;
    // Reset before updateRecord, which can run ADOqDataClerkIdSetText and set it again. A flag
    // left over from an earlier refusal would hold the cursor in place.
    typedLookupCancelled_ = false;
    if (entryEditing(ds)) ds.updateRecord();  // the cell's text into its field
    if (typedLookupCancelled_) return;
    const int index = DBGrid1->GetSelectedIndex();
    const int count = DBGrid1->Columns()->Count();
    if (index < 0 || index >= count) return;
    const auto goTo = [this](const char* field) {
        if (TZdColumn* c = DBGrid1->ColumnByFieldName(QString::fromLatin1(field)))
            DBGrid1->SetSelectedIndex(c->Index());
    };
    // Read after updateRecord, so a code just typed is already counted.
    const bool hasClerk =
        !ds.isEmpty() && !ds.fieldByName(QStringLiteral("ClerkId")).asString().isEmpty();
    if (DBGrid1->Columns()->GetColumn(index)->FieldName().compare(QStringLiteral("ClerkId"),
                                                                  Qt::CaseInsensitive) == 0) {
        if (hasClerk)
            goTo("SalaBasic");
        else
            DBGrid1DblClick();
        return;
    }
    if (index < count - 1) {
        DBGrid1->SetSelectedIndex(index + 1);
        return;
    }
    // A line without an employee is neither posted nor left by Enter; the cursor returns to its
    // code so that one can be entered.
    if (hasClerk) {
        if (entryEditing(ds)) ds.post();
        ds.next();
    }
    goTo("ClerkId");
}

// Picks an employee for the current line. Double click, the cell's button, F5, the keypad's plus
// and Enter on an empty code all come here, so the column is tested again: a double click
// elsewhere does nothing and gives false.
bool TFrmSalaTableDlt::DBGrid1DblClick() {
    const int index = DBGrid1->GetSelectedIndex();
    TZdColumn* col = index >= 0 && index < DBGrid1->Columns()->Count()
                         ? DBGrid1->Columns()->GetColumn(index)
                         : nullptr;
    if (!col || col->FieldName().compare(QStringLiteral("ClerkId"), Qt::CaseInsensitive) != 0)
        return false;
    if (!ADOqData->active()) return false;
    // An empty sheet has no line to fill, so one is started before the lookup opens.
    if (ADOqData->isEmpty()) ADOqData->append();
    master::TFrmFindOperationer lookup(this);
    lookup.SelectedId = DBGrid1->SelectedCellText();
    ui::ExecModal(&lookup);
    const QString clerk = lookup.SelectedId;
    if (clerk.isEmpty()) return false;
    if (clerkInSheet(clerk)) {
        ShowInfo(WageDuplicateClerkMessage(), this);
        return false;
    }
    fillClerk(clerk);
    if (TZdColumn* basic = DBGrid1->ColumnByFieldName(QStringLiteral("SalaBasic")))
        DBGrid1->SetSelectedIndex(basic->Index());
    return true;
}

// The edit right is checked here and not in saveLines, so another caller of saveLines has to check
// it first, as PrintMenuPopup does.
bool TFrmSalaTableDlt::ToolButton1Click() {
    if (!CheckRight(QStringLiteral("frmSalaTabledlt"), QStringLiteral("REdit"), true)) return false;
    return saveLines();
}

// Hands the whole sheet to SaveWageLines together with the removed Ids and the stamp from the last
// reading. On failure nothing is reread: the lines, deleted_ and modified_ stay as they are and
// the user can try again.
bool TFrmSalaTableDlt::saveLines() {
    if (closed_) return false;
    // The line being typed is posted first, or its latest values would be missing from the walk
    // below.
    if (entryEditing(*ADOqData)) ADOqData->post();
    QList<WageLine> lines;
    QStringList cols{QStringLiteral("ClerkId"), QStringLiteral("ClerkName")};
    cols << WageLineAmountColumns();
    // The walk moves the cursor through the whole sheet, so its place is kept and restored on each
    // way out. An empty sheet gives no position above 0 and is left alone.
    const int rec = ADOqData->recNo();
    ADOqData->disableControls();
    for (ADOqData->first(); !ADOqData->eof(); ADOqData->next()) {
        WageLine l;
        l.id = ADOqData->fieldByName(QStringLiteral("Id")).asInteger();
        // The fields' own values are taken, not their two-decimal display text, so the display
        // format rounds nothing.
        for (const QString& c : cols) l.values.insert(c, ADOqData->fieldByName(c).value());
        lines << l;  // every line, with an employee or not
    }
    ADOqData->enableControls();
    try {
        SaveWageLines(DMData().ADOConnection1(), TableId, lines, deleted_, stamp_);
    } catch (const Refusal& r) {
        ShowInfo(r.message(), this);
        if (rec > 0) ADOqData->setRecNo(rec);
        return false;
    } catch (const std::exception& e) {
        ShowActionError(db::FailureText(QStringLiteral("存盘失败！"), e), this);
        if (rec > 0) ADOqData->setRecNo(rec);
        return false;
    }
    // Reading back gives lines added here their stored Ids and renews the stamp. Without it the
    // next save would send the old stamp and treat those lines as new again.
    openLines();
    // The count is checked because the reread sheet may have fewer lines than the remembered
    // position.
    if (rec > 0 && rec <= ADOqData->recordCount()) ADOqData->setRecNo(rec);
    return true;
}

// Calculates the piece pay again and writes it into each line, leaving the other entered amounts
// alone. Results are gathered in a hash by employee code first, so the sheet is walked once; if a
// code came twice, the later row would count. Like typed changes, the new figures wait for a save.
void TFrmSalaTableDlt::BtupdateClick() {
    if (entryEditing(*ADOqData)) ADOqData->post();
    std::unique_ptr<db::SqlQuery> cal = StkSalaCal(DMData().ADOConnection1(), TableId);
    QHash<QString, double> piece;
    for (cal->first(); !cal->eof(); cal->next())
        piece.insert(cal->fieldByName(QStringLiteral("ClerkId")).asString(),
                     cal->fieldByName(QStringLiteral("Psum")).asFloat());
    const int rec = ADOqData->recNo();
    ADOqData->disableControls();
    for (ADOqData->first(); !ADOqData->eof(); ADOqData->next()) {
        // The procedure's row of the line's employee code exactly as written;
        // an employee the procedure does not return has no piece pay.
        const QString clerk = ADOqData->fieldByName(QStringLiteral("ClerkId")).asString();
        ADOqData->edit();
        // Setting the amount fires its change handler, which brings the line's totals up to date
        // before the post.
        ADOqData->fieldByName(QStringLiteral("SalaPiece")).setAsFloat(piece.value(clerk, 0.0));
        ADOqData->post();
    }
    ADOqData->enableControls();
    if (rec > 0) ADOqData->setRecNo(rec);
}

// The wage table and the pay slips print the same rows, one per line of the
// table; only the template (ReportCode) tells them apart.
void TFrmSalaTableDlt::buildPrintQuery() {
    // Built from the stored table and not from the grid, which is why PrintMenuPopup saves first.
    const WagePrintQuery pq =
        BuildWagePrintQuery(DMData().ADOConnection1(), TableId, false, QString());
    AdoqPrint->close();
    AdoqPrint->setSql(pq.sql, pq.params);
    AdoqPrint->open();
    // The print titles replace the captions that buildColumns collected; RunWageReport receives
    // them together with the print columns.
    captions_ = pq.titles;
    printColumns_ = pq.columns;
}

// Prepares printing when a menu opens. A closed table skips both the edit right and the save, as
// its stored lines are final, and goes straight to the query.
bool TFrmSalaTableDlt::PrintMenuPopup(const QString& code) {
    // Cleared before the first check, so a refusal, a failed save or an exception on the way
    // leaves the menu's items without effect and an earlier preparation cannot be printed by
    // mistake.
    printPrepared_ = false;
    if (!CheckRight(QStringLiteral("frmSalaTabledlt"), QStringLiteral("RPrint"), true))
        return false;
    ReportCode = code;
    // Saved as the save button does: without the edit right the refusal is
    // shown and the stored lines print; a failed save prints nothing.
    if (!closed_ && CheckRight(QStringLiteral("frmSalaTabledlt"), QStringLiteral("REdit"), true) &&
        !saveLines())
        return false;
    buildPrintQuery();
    printPrepared_ = true;
    return true;
}

// Uses the ReportCode, query, titles and columns left by the last PrintMenuPopup, so the order of
// the two calls is fixed.
bool TFrmSalaTableDlt::PrintPrepared(WageReportAction action) {
    if (!printPrepared_) return false;
    return RunWageReport(this, ReportCode, *AdoqPrint, captions_, action, printColumns_);
}

bool TFrmSalaTableDlt::PrintReport(const QString& code, WageReportAction action) {
    return PrintMenuPopup(code) && PrintPrepared(action);
}

// Needs no preparation and saves nothing, unlike the other items of the menu. The result is the
// path of the written file, or an empty string when nothing was exported.
QString TFrmSalaTableDlt::Excel1Click() {
    // The grid's visible columns and all its lines as they stand, saved or not.
    uZdExcelExport::TZdExcelExport exporter;
    if (!exporter.ExportGrid(QString(), QString(), DBGrid1)) return {};
    return exporter.LastPath();
}

void TFrmSalaTableDlt::MenuItem1Click() {
    // Posted so that the line being typed is kept before a new one begins. The new line gets its
    // table name from OnNewRecord, and the cursor goes to the code because the rest is filled from
    // it.
    if (entryEditing(*ADOqData)) ADOqData->post();
    ADOqData->append();
    if (TZdColumn* clerk = DBGrid1->ColumnByFieldName(QStringLiteral("ClerkId")))
        DBGrid1->SetSelectedIndex(clerk->Index());
}

void TFrmSalaTableDlt::MenuItem2Click() {
    if (!ADOqData->active() || ADOqData->isEmpty()) return;
    // A line still being added is simply dropped. It skips BeforeDelete, so nothing is noted in
    // deleted_, and AfterDelete does not mark the sheet as modified.
    if (ADOqData->state() == db::DataSetState::Insert) {
        ADOqData->cancel();
        return;
    }
    ADOqData->deleteRecord();
}

// F3 asks before deleting, since a key is easily hit by accident; the menu item calls
// MenuItem2Click without a question. An empty sheet is left before the question is shown.
void TFrmSalaTableDlt::DeleteLineAsked() {
    if (!ADOqData->active() || ADOqData->isEmpty()) return;
    if (!ConfirmBox(QStringLiteral("提示！"), QStringLiteral("是否确定删除此记录？"), 1, this))
        return;
    MenuItem2Click();
}

// Returns false to keep the window open when the user declines to drop unsaved changes. A closed
// table is left without a question because its changes could not be saved anyway.
bool TFrmSalaTableDlt::FormClose() {
    if (ADOqData->active() && entryEditing(*ADOqData)) {
        // A line being typed counts as a change.
        modified_ = true;
    }
    if (modified_ && !closed_ && !ConfirmExitUnsaved(this)) return false;
    // Cancelled only after the user has agreed to leave; done earlier, staying in the window would
    // cost the line being typed.
    if (ADOqData->active() && entryEditing(*ADOqData)) ADOqData->cancel();
    if (HasDMData() && logged_)
        WriteExitLog(DMData().ADOConnection1(), Rt().UseName, QStringLiteral("录入工资表"),
                     entryNow());
    // Lets a later InitForm of the same window log its entry again, and prevents a second exit
    // entry for this one.
    logged_ = false;
    ADOqData->close();
    AdoqPrint->close();
    return true;
}

}  // namespace erp::wages
