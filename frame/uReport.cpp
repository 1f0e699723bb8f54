/*
 * Lets the user pick one of the layouts of a report class and preview, print, design or restore
 * it. FormShow loads the list into rows_ and opens the queries for which the caller set SQL;
 * PrepareCurrent later binds them to the chosen template file. rows_ matches the grid row for row,
 * and pending_ with pendingInsert_ marks the one row changed but not yet stored, which BtSaveClick
 * writes. Editing stays locked until BtmodiClick sets editable_. The tool buttons' handlers run
 * inside run(), which turns exceptions into messages.
 */
#include "frame/uReport.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

#include "frame/Paths.h"
#include "frame/core/AcctInfo.h"
#include "frame/uBaseD.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/report/ReportTemplate.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/uZdMsgDlg.h"

namespace erp {

namespace {
// The tool bar and the bottom panel light blue, not the buttons on them.
const QString kReportPanelStyle =
    QStringLiteral("QFrame#ToolBar, QFrame#Panel1 { background-color: rgb(220, 232, 251); }");

// Closing first lets the same query object be opened again; the parameters go in after the SQL
// they belong to and before open().
void openPrintQuery(db::SqlQuery& q, db::Connection& conn, const QString& sql,
                    const QVariantMap& params) {
    q.close();
    q.setConnection(&conn);
    q.setSql(sql);
    for (auto it = params.begin(); it != params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
}
}  // namespace

TFrmReport::TFrmReport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("FrmReport"));
    setWindowTitle(QStringLiteral("报表打印"));
    resize(520, 380);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    ToolBar = new QFrame(this);
    ToolBar->setObjectName(QStringLiteral("ToolBar"));
    auto* tl = new QHBoxLayout(ToolBar);
    // Creates a button, stores it in the member passed by reference and sends its click through
    // run(), so a handler may simply throw.
    auto tool = [&](QToolButton*& b, const char* name, const char* caption,
                    void (TFrmReport::*h)()) {
        b = new QToolButton(ToolBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(QString::fromUtf8(caption));
        tl->addWidget(b);
        ConnectAction(this, b, &QToolButton::clicked, [this, h] { run(h); });
    };
    tool(BtAdd, "BtAdd", "新增", &TFrmReport::BtAddClick);
    tool(BtEdit, "BtEdit", "修改", &TFrmReport::BtEditClick);
    tool(BtDelete, "BtDelete", "删除", &TFrmReport::BtDeleteClick);
    tool(BtSave, "BtSave", "保存", &TFrmReport::BtSaveClick);
    tool(BtReportModi, "BtReportModi", "设计", &TFrmReport::BtReportModiClick);
    tool(BtPreview, "BtPreview", "打印预览", &TFrmReport::BtPreviewClick);
    tool(BtPrint, "BtPrint", "打印", &TFrmReport::BtPrintClick);
    tool(Btmodi, "Btmodi", "编辑", &TFrmReport::BtmodiClick);
    BtExit = new QToolButton(ToolBar);
    BtExit->setObjectName(QStringLiteral("BtExit"));
    BtExit->setText(QStringLiteral("退出"));
    tl->addWidget(BtExit);
    ConnectAction(this, BtExit, &QToolButton::clicked, [this] { reject(); });
    tl->addStretch();
    lay->addWidget(ToolBar);
    // Preview, print, "编辑" and exit stay usable from the start.
    setEditButtons(false);

    DBGrid = new QTableWidget(0, 2, this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->setHorizontalHeaderLabels({QStringLiteral("序号"), QStringLiteral("报表名称")});
    DBGrid->horizontalHeader()->setStretchLastSection(true);
    DBGrid->verticalHeader()->hide();
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The filter sees F9, F10 and Escape before the grid does.
    DBGrid->installEventFilter(this);
    // Tab leaves the list for the buttons; the arrows move in it.
    DBGrid->setTabKeyNavigation(false);
    // Copies an edited cell back to rows_ and marks its row as pending. The edit itself is not
    // written to the database here; that waits for BtSaveClick, which a change in a different row
    // also triggers for the earlier one.
    ConnectAction(this, DBGrid, &QTableWidget::itemChanged, [this](QTableWidgetItem* item) {
        // Filling the grid from code emits itemChanged as well; the flag tells that apart from an
        // edit by the user.
        if (filling_) return;
        const int r = item->row();
        if (r < 0 || r >= rows_.size()) return;
        if (item->column() == 0) {
            // The position takes whole numbers only; anything else gives the old one back.
            bool ok = false;
            const int order = item->text().trimmed().toInt(&ok);
            if (!ok) {
                filling_ = true;
                item->setText(QString::number(rows_[r].OrderId));
                filling_ = false;
                return;
            }
            // Typing the same number again does not mark the row as changed.
            if (order == rows_[r].OrderId) return;
            rows_[r].OrderId = order;
        } else {
            rows_[r].ReportName = item->text();
        }
        // A row that is already pending keeps its pendingInsert_, so a new row edited here is
        // still inserted and not treated as a stored one.
        if (pending_ != r) {
            if (pending_ >= 0) run(&TFrmReport::BtSaveClick);  // as leaving a row posts it
            pending_ = r;
            pendingInsert_ = false;
        }
        BtSave->setEnabled(true);
    });
    lay->addWidget(DBGrid, 1);

    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto* bl = new QHBoxLayout(Panel1);
    LbHint = new QLabel(QStringLiteral("[ESC]退出  [F9]报表预览  [F10]报表打印"), Panel1);
    LbHint->setObjectName(QStringLiteral("LbHint"));
    bl->addWidget(LbHint, 1);
    BtRepair = new QPushButton(QStringLiteral("恢复报表"), Panel1);
    BtRepair->setObjectName(QStringLiteral("BtRepair"));
    ConnectAction(this, BtRepair, &QPushButton::clicked,
                  [this] { run(&TFrmReport::BtRepairClick); });
    bl->addWidget(BtRepair);
    lay->addWidget(Panel1);
    ToolBar->setStyleSheet(kReportPanelStyle);
    Panel1->setStyleSheet(kReportPanelStyle);

    ADOqPrint = std::make_unique<db::SqlQuery>();
    ADOqPrintDlt = std::make_unique<db::SqlQuery>();
    AdoqTitle = std::make_unique<db::SqlQuery>();
}

// Defaulted here, where the query type held by the unique_ptr members is complete.
TFrmReport::~TFrmReport() = default;

// Calls a member handler inside one set of catch blocks. ReportError is caught first, so its own
// text is shown; other standard exceptions go to ReportActionFailure. Either way the rest of the
// handler is skipped.
void TFrmReport::run(void (TFrmReport::*handler)()) {
    try {
        (this->*handler)();
    } catch (const report::ReportError& e) {
        ui::ShowInfo(e.message(), this);
    } catch (const std::exception& e) {
        ReportActionFailure(e, this);
    }
}

void TFrmReport::setEditButtons(bool on) {
    for (QToolButton* b : {BtAdd, BtEdit, BtDelete, BtSave, BtReportModi}) b->setEnabled(on);
}

void TFrmReport::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (shown_) return;
    // Set before the work starts, so a later show event does not load everything again, even if
    // FormShow failed.
    shown_ = true;
    run(&TFrmReport::FormShow);
}

void TFrmReport::FormShow() {
    ReportDir = Paths::reportDir();
    loadRows();
    db::Connection& conn = DMData().ADOConnection1();
    if (!MasterSql.isEmpty()) openPrintQuery(*ADOqPrint, conn, MasterSql, MasterParams);
    // An empty SQL text leaves its query closed. The detail rows may come from a connection of
    // their own; without one the main connection is used.
    if (!DetailSql.isEmpty())
        openPrintQuery(*ADOqPrintDlt, DetailConnection ? *DetailConnection : conn, DetailSql,
                       DetailParams);
    openPrintQuery(*AdoqTitle, conn, AcctInfoSql(), {});
    // Stands the title data on the account set in use; without rows there is nothing to locate.
    if (!AdoqTitle->isEmpty())
        AdoqTitle->locate(QStringLiteral("AcctName"), Rt().AcctName,
                          db::LocateOptions{true, false});
    BtSave->setEnabled(false);
    // The keys the footer names (F9, F10) are the grid's: it starts with the keyboard.
    DBGrid->setFocus(Qt::OtherFocusReason);
}

void TFrmReport::loadRows() {
    rows_.clear();
    rows_ = ReadReportList(DMData().ADOConnection1(), ReportClass);
    // The rows were just read from the database, so none is waiting to be stored.
    pending_ = -1;
    fillGrid();
    setCurrentRow(rows_.isEmpty() ? -1 : 0);
}

// Rebuilds all cells from rows_, which is the master copy. QTableWidget owns the new items and
// deletes the ones they replace.
void TFrmReport::fillGrid() {
    filling_ = true;
    DBGrid->setRowCount(int(rows_.size()));
    for (int r = 0; r < rows_.size(); ++r) {
        DBGrid->setItem(r, 0, new QTableWidgetItem(QString::number(rows_[r].OrderId)));
        DBGrid->setItem(r, 1, new QTableWidgetItem(rows_[r].ReportName));
    }
    filling_ = false;
}

// Returns -1 both for no current cell and for a grid row outside rows_, so callers have one value
// to test.
int TFrmReport::currentRow() const {
    const int r = DBGrid->currentRow();
    return r >= 0 && r < rows_.size() ? r : -1;
}

// Ignores a row out of range, which lets callers pass -1 for an empty list.
void TFrmReport::setCurrentRow(int row) {
    if (row >= 0 && row < rows_.size()) DBGrid->setCurrentCell(row, 1);
}

// Empty when no row is current. The file is named after the row's code, not its position or title,
// so renaming and renumbering leave the template where it is.
QString TFrmReport::CurrentTemplatePath() const {
    const int r = currentRow();
    if (r < 0) return {};
    return report::templatePath(ReportDir, rows_[r].ReportCode);
}

// If neither file exists the path in ReportDir comes back, so callers check for existence again;
// the error in BtReportModiClick then names that path.
QString TFrmReport::DefaultTemplatePath() const {
    // The installed default, in the report folder or beside the executable.
    const QString own = report::templatePath(ReportDir, ReportClass);
    if (QFileInfo::exists(own)) return own;
    const QString installed =
        report::templatePath(Paths::exeDir() + QStringLiteral("/report"), ReportClass);
    return QFileInfo::exists(installed) ? installed : own;
}

// bind() gets raw pointers, so the sources are returned to the caller, who must hold them as long
// as the report uses them. Entries without a dataset are skipped.
std::vector<std::unique_ptr<report::DataSetSource>> TFrmReport::bindExtraData(report::Report& rep) {
    std::vector<std::unique_ptr<report::DataSetSource>> sources;
    for (const auto& [name, data] : std::as_const(ExtraData)) {
        if (!data) continue;
        sources.push_back(std::make_unique<report::DataSetSource>(*data));
        rep.bind(name, sources.back().get());
    }
    return sources;
}

// Shared by preview and print. With no current row it throws, and run() shows the text.
report::PreparedReport TFrmReport::PrepareCurrent() {
    if (currentRow() < 0) throw report::ReportError(QStringLiteral("没有可用的报表格式!"));
    QString path = CurrentTemplatePath();
    // A template never designed yet prints with the class's default layout.
    if (!QFileInfo::exists(path) && QFileInfo::exists(DefaultTemplatePath()))
        path = DefaultTemplatePath();
    report::Report rep;
    rep.loadFile(path);
    // These sources are locals, as is extra below, so prepare() has to run before the function
    // returns.
    report::DataSetSource master(*ADOqPrint), lines(*ADOqPrintDlt), title(*AdoqTitle);
    rep.bind(QStringLiteral("RPrintmst"), &master);
    rep.bind(QStringLiteral("Rprintdlt"), &lines);
    rep.bind(QStringLiteral("RTitle"), &title);
    const auto extra = bindExtraData(rep);
    return rep.prepare();
}

void TFrmReport::BtPreviewClick() {
    report::previewReport(PrepareCurrent(), this);
}

void TFrmReport::BtPrintClick() {
    report::printReportWithDialog(PrepareCurrent(), this);
}

// Unlocks editing: the handlers test editable_, and the grid, read-only until now, opens a cell
// editor on double click, edit key or typing.
void TFrmReport::BtmodiClick() {
    editable_ = true;
    setEditButtons(true);  // "新增", "修改", "删除", "保存", "设计"
    DBGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
}

// Suppose class "Abc" has the codes Abc1 and Abc3 left after a delete. The new row gets position
// 3, Abc3 is taken, so Abc4 is returned. Case is ignored because the code also names a file, and
// file systems may not tell case apart.
QString TFrmReport::freeCode(int orderId) const {
    // The class followed by the position; after a delete closed the positions
    // up that code may still be in use, then the next free number is taken.
    for (int n = orderId;; ++n) {
        const QString code = ReportClass + QString::number(n);
        bool used = false;
        for (const Row& r : rows_)
            used = used || r.ReportCode.compare(code, Qt::CaseInsensitive) == 0;
        if (!used) return code;
    }
}

void TFrmReport::BtAddClick() {
    if (!editable_) return;
    // Only one row can be pending, so a waiting one is stored first. This is a direct call: if it
    // throws, the method ends before a new row is added.
    if (pending_ >= 0) BtSaveClick();
    Row row;
    row.OrderId = int(rows_.size()) + 1;
    row.ReportCode = freeCode(row.OrderId);
    rows_.append(row);
    // The new row exists only in rows_ and the grid until it is saved.
    pending_ = int(rows_.size()) - 1;
    pendingInsert_ = true;
    fillGrid();
    setCurrentRow(pending_);
    DBGrid->editItem(DBGrid->item(pending_, 1));
    BtSave->setEnabled(true);
}

void TFrmReport::BtEditClick() {
    if (!editable_ || currentRow() < 0) return;
    // Another pending row is stored first. If the current row is the pending one, its state is
    // kept, so a new row stays an insert.
    if (pending_ >= 0 && pending_ != currentRow()) BtSaveClick();
    if (pending_ < 0) {
        pending_ = currentRow();
        pendingInsert_ = false;
    }
    DBGrid->editItem(DBGrid->item(pending_, 1));
    BtSave->setEnabled(true);
}

void TFrmReport::BtSaveClick() {
    if (pending_ < 0) {
        BtSave->setEnabled(false);
        return;
    }
    // An open cell editor hands its text over first.
    if (QWidget* ed = DBGrid->focusWidget(); ed && ed != DBGrid) DBGrid->setFocus();
    // Read after the open editor has lost the focus, because its text reaches rows_ through
    // itemChanged.
    const Row& row = rows_[pending_];
    db::Connection& conn = DMData().ADOConnection1();
    if (pendingInsert_)
        InsertReportRow(conn, ReportClass, row);
    else
        RenameReportRow(conn, ReportClass, row);
    // Reached only if the database call did not throw; after a failure the row stays pending and
    // can be saved again.
    pending_ = -1;
    BtSave->setEnabled(false);
}

// Works out the new list in a copy, updates the database and only then replaces rows_, so an
// exception from the database leaves the list and the grid as they were.
void TFrmReport::BtDeleteClick() {
    const int r = currentRow();
    if (!editable_ || r < 0) return;
    // "确定" / "取消", starting on "取消".
    if (!ConfirmBox(QStringLiteral("提示！"), QStringLiteral("是否确定删除此报表？"), 2, this))
        return;
    const Row gone = rows_[r];
    // False only for a row that was added but not yet saved.
    const bool stored = !(pending_ == r && pendingInsert_);
    QList<Row> rest = rows_;
    rest.removeAt(r);
    // With four rows and the second one deleted, the old positions 3 and 4 become 2 and 3.
    for (int i = 0; i < rest.size(); ++i) rest[i].OrderId = i + 1;
    // Positions close up; the codes (file names) stay. A row not yet stored
    // has no row to renumber.
    QList<Row> renumbered;
    for (const Row& x : rest)
        if (!(pending_ >= 0 && pendingInsert_ && x.ReportCode == rows_[pending_].ReportCode))
            renumbered << x;
    DeleteReportRow(DMData().ADOConnection1(), ReportClass, gone.ReportCode, stored, renumbered);
    QFile::remove(report::templatePath(ReportDir, gone.ReportCode));
    // Removing a row can shift the pending one, so it is remembered by its code and looked up
    // again. If index 3 is pending and index 1 is deleted, it is found at index 2.
    const QString pendingCode =
        pending_ >= 0 && pending_ != r ? rows_[pending_].ReportCode : QString();
    rows_ = rest;
    pending_ = -1;
    for (int i = 0; i < rows_.size(); ++i)
        if (rows_[i].ReportCode == pendingCode) pending_ = i;
    BtSave->setEnabled(pending_ >= 0);
    fillGrid();
    // Selects the row that moved up into the gap, or the last one if the end was deleted: with
    // three rows left and r = 3 that is index 2. An empty list gives -1.
    setCurrentRow(std::min(r, int(rows_.size()) - 1));
}

// A row without a template file first gets a copy of the default, so the designer has a file at
// the row's own path.
void TFrmReport::BtReportModiClick() {
    if (!editable_ || currentRow() < 0) return;
    const QString path = CurrentTemplatePath();
    if (!QFileInfo::exists(path)) {
        const QString source = DefaultTemplatePath();
        if (!QFileInfo::exists(source))
            throw report::ReportError(QStringLiteral("报表文件不存在: %1").arg(source));
        if (!QFile::copy(source, path))
            throw report::ReportError(QStringLiteral("不能建立报表文件: %1").arg(path));
        // QFile::copy also copies the permissions, so a read-only default would give a read-only
        // copy; this adds write access for the owner.
        QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
    }
    // No template is loaded into this report: it only collects the fields of the bound data for
    // the designer.
    report::Report rep;
    report::DataSetSource master(*ADOqPrint), lines(*ADOqPrintDlt), title(*AdoqTitle);
    rep.bind(QStringLiteral("RPrintmst"), &master);
    rep.bind(QStringLiteral("Rprintdlt"), &lines);
    rep.bind(QStringLiteral("RTitle"), &title);
    const auto extra = bindExtraData(rep);
    report::designReport(path, rep.boundFields(), this);
}

void TFrmReport::BtRepairClick() {
    if (currentRow() < 0) return;
    const QString path = CurrentTemplatePath();
    if (!QFileInfo::exists(path)) return;  // the next design starts from the default
    // QFile::copy does not overwrite an existing file, so the old template has to be removed
    // first.
    if (!QFile::remove(path) || !QFile::copy(DefaultTemplatePath(), path)) {
        ui::ShowInfo(QStringLiteral("恢复不成功!"), this);
        return;
    }
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::WriteOwner);
}

// Both accept() and reject() end here, so the title query is closed on either way out.
void TFrmReport::done(int result) {
    AdoqTitle->close();
    QDialog::done(result);
}

// Covers Escape while the focus is outside the grid; on the grid the event filter takes it first.
void TFrmReport::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool TFrmReport::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F9) {
            // click() takes the same path through run() as the mouse, so errors are reported in
            // the same way.
            BtPreview->click();
            return true;
        }
        if (key == Qt::Key_F10) {
            BtPrint->click();
            return true;
        }
        if (key == Qt::Key_Escape) {
            reject();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

}  // namespace erp
