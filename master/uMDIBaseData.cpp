/*
 * Builds a list window over one database table and serves it from opening to closing, with virtual
 * steps for subclasses. The constructor makes the controls and queries without a table; InitForm
 * then takes the module code from objectName and fills TableCode, KeyField and the grid columns,
 * on which deleting, printing and layout saving rest. Rows come through OpenList into ADOqData and
 * reach the grid through DSData, while CurrentId and LocateId turn the cursor into a code and
 * back. Printing reads a second query, AdoqPrint, filtered by PrintWhere and PrintParams, so a
 * find has to set these along with the list.
 */
#include "master/uMDIBaseData.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/Abort.h"
#include "frame/ActionConnect.h"
#include "frame/ColumnLayout.h"
#include "frame/FormHelpers.h"
#include "frame/OperationLog.h"
#include "frame/Paths.h"
#include "frame/core/ModuleTables.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMDIBase.h"
#include "frame/uSetInterface.h"
#include "master/FrmFindData.h"
#include "master/ListPrint.h"
#include "master/core/ListImport.h"
#include "master/core/MasterRows.h"
#include "master/uImportData.h"
#include "platform/db/DbError.h"
#include "platform/db/Dialect.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "platform/office/OfficeFile.h"
#include "platform/report/ReportDesigner.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportPreview.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "schema/Schema.h"
#include "schema/SchemaColumns.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdExcelExport1.h"
#include "zdlib/uZdMsgDlg.h"

namespace erp::master {

namespace {

// The direction of the sort is held only in the title's text: DBGrid1TitleClick reads the mark at
// its end to choose the next direction. Each mark is one QChar, which lets withoutSortMark cut it
// with chop(1).
const QString kAscMark = QStringLiteral("▲");
const QString kDescMark = QStringLiteral("▼");

QString baseDataNow() {
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
}

// Takes off one mark at most, after trimming: "名称▲ " gives "名称", and a caption without a mark
// comes back merely trimmed.
QString withoutSortMark(QString caption) {
    caption = caption.trimmed();
    if (caption.endsWith(kAscMark) || caption.endsWith(kDescMark)) caption.chop(1);
    return caption;
}

// A code found in use inside the delete transaction.
struct BaseDataInUse {
    // The text shown once the transaction has been left. The struct does not derive from
    // std::exception, so it needs its own catch, and a code in use is told as information instead
    // of as a failed delete.
    QString message;
};

// Puts a new statement and its values into a query that may still be open on an earlier one, hence
// the close first. The list query and the print query both open through here.
void baseDataOpenQuery(db::SqlQuery& query, const QString& sql, const QVariantList& params) {
    query.close();
    query.setSql(sql, params);
    query.open();
}

}  // namespace

TMDIBaseData::TMDIBaseData(QWidget* parent) : TFrmBaseD(parent) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    PanelBt = new QFrame(this);
    PanelBt->setObjectName(QStringLiteral("PanelBt"));
    auto* bar = new QHBoxLayout(PanelBt);
    bar->setContentsMargins(6, 4, 6, 4);
    // One row per button: the address of the member pointer to fill, the object name, the caption
    // and the tool tip. The loop below writes the new button through `slot`, so BtExit and the
    // others can be used only after it.
    struct ButtonDef {
        QPushButton** slot;
        const char* name;
        const char* text;
        const char* hint;
    };
    const ButtonDef defs[] = {
        {&BtAdd, "BtAdd", "新增(&A)", "新增记录,快捷键[Alt+A]"},
        {&BtEdit, "BtEdit", "修改(&M)", "修改当前记录,快捷键[Alt+M]"},
        {&BtDelete, "BtDelete", "删除(&D)", "删除当前记录,快捷键[Alt+D]"},
        {&BtFind, "BtFind", "查找(&F)", "查找符合条件的记录,快捷键[Alt+F]"},
        {&BtPrint, "BtPrint", "打印(&P)", "打印当前资料,快捷键[Alt+P]"},
        {&BtInterface, "BtInterface", "表格列(&I)", "调整表格大小及显示控制,快捷键[Alt+I]"},
        {&BtExit, "BtExit", "关闭(E)", "退出本窗口,快捷键[Alt+E]"},
    };
    for (const ButtonDef& d : defs) {
        *d.slot = NamedButton(QString::fromLatin1(d.name), QString::fromUtf8(d.text), PanelBt);
        (*d.slot)->setToolTip(QString::fromUtf8(d.hint));
        bar->addWidget(*d.slot);
    }
    // The caption "关闭(E)" marks no access key of its own; Alt+E closes as
    // its hint says.
    BtExit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_E));
    BtHelp = new QToolButton(PanelBt);
    BtHelp->setObjectName(QStringLiteral("BtHelp"));
    BtHelp->setText(QStringLiteral("帮助"));
    BtHelp->setToolTip(QStringLiteral("当前帮助"));
    bar->addWidget(BtHelp);
    bar->addStretch();
    ChkAdd = new QCheckBox(QStringLiteral("新增时编码自动增加"), PanelBt);
    ChkAdd->setObjectName(QStringLiteral("ChkAdd"));
    bar->addWidget(ChkAdd);
    bar->addWidget(new QLabel(QStringLiteral("记录数:"), PanelBt));
    Editreco = new QLineEdit(PanelBt);
    Editreco->setObjectName(QStringLiteral("Editreco"));
    Editreco->setReadOnly(true);
    Editreco->setMaximumWidth(70);
    bar->addWidget(Editreco);
    outer->addWidget(PanelBt);

    PanelTop = new QFrame(this);
    PanelTop->setObjectName(QStringLiteral("PanelTop"));
    // A layout built with a widget as its parent installs itself there, so it is reached later
    // through PanelTop->layout(), as AddQuickFind does. The panel takes no room until something
    // shows it.
    new QHBoxLayout(PanelTop);
    PanelTop->layout()->setContentsMargins(6, 2, 6, 2);
    PanelTop->hide();
    outer->addWidget(PanelTop);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    PanelLeft = new QFrame(this);
    PanelLeft->setObjectName(QStringLiteral("PanelLeft"));
    new QVBoxLayout(PanelLeft);
    PanelLeft->layout()->setContentsMargins(0, 0, 0, 0);
    PanelLeft->setFixedWidth(180);
    PanelLeft->hide();
    body->addWidget(PanelLeft);
    DBGrid1 = new TZdDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // Whole rows are selected, and the selection stays visible without the focus. The editing
    // flags are cleared as well, since a double click here means BtEditClick and not typing into a
    // cell.
    DBGrid1->SetOptions((DBGrid1->Options() | dgRowSelect | dgAlwaysShowSelection) &
                        ~(dgEditing | dgAlwaysShowEditor));
    DBGrid1->SetReadOnly(true);
    DBGrid1->SetColor(Qt::white);
    body->addWidget(DBGrid1, 1);
    outer->addLayout(body, 1);

    // The unique_ptr members own the queries and the data source; ADOqData, AdoqPrint and DSData
    // are plain pointers to the same objects and must not be deleted. Without a data module the
    // queries stay unconnected, so the window can be built but not read.
    query_ = std::make_unique<db::SqlQuery>();
    query_->name = QStringLiteral("ADOqData");
    ADOqData = query_.get();
    if (HasDMData()) ADOqData->setConnection(&DMData().ADOConnection1());
    print_ = std::make_unique<db::SqlQuery>();
    print_->name = QStringLiteral("AdoqPrint");
    AdoqPrint = print_.get();
    if (HasDMData()) AdoqPrint->setConnection(&DMData().ADOConnection1());
    // source_ is declared after query_ in the class, so it is destroyed before the query it points
    // to. Keep that order when members are added.
    source_ = std::make_unique<db::DataSource>(ADOqData);
    DSData = source_.get();
    DBGrid1->SetDataSource(DSData);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QAction* n1 = PopupMenu1->addAction(QStringLiteral("保存界面"));
    n1->setObjectName(QStringLiteral("N1"));
    QAction* n2 = PopupMenu1->addAction(QStringLiteral("显示控制"));
    n2->setObjectName(QStringLiteral("N2"));
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(QStringLiteral("PopupMenu2"));
    const char* const reportItems[][2] = {
        {"NPrint", "报表打印"}, {"N4", "报表预览"}, {"N5", "报表设计"}};
    for (const auto& item : reportItems) {
        QAction* a = PopupMenu2->addAction(QString::fromUtf8(item[1]));
        a->setObjectName(QString::fromLatin1(item[0]));
        // The name is copied into the lambda, which runs long after this loop has ended.
        // ReportClick tells the three items apart by this text, so renaming an action changes what
        // it does.
        const QString action = a->objectName();
        ConnectAction(this, a, &QAction::triggered, [this, action] { ReportClick(action); });
    }
    QAction* excel = PopupMenu2->addAction(QStringLiteral("导出Excel"));
    excel->setObjectName(QStringLiteral("Excel1"));
    Excel2 = PopupMenu2->addAction(QStringLiteral("从Excel导入"));
    Excel2->setObjectName(QStringLiteral("Excel2"));
    Excel2->setVisible(false);  // shown by the lists that import (set-up)
    ConnectAction(this, Excel2, &QAction::triggered, [this] { Excel2Click(); });

    ConnectAction(this, n1, &QAction::triggered, [this] { N1Click(); });
    ConnectAction(this, n2, &QAction::triggered, [this] { N2Click(); });
    ConnectAction(this, excel, &QAction::triggered, [this] { Excel1Click(); });
    ConnectAction(this, BtAdd, &QPushButton::clicked, [this] { BtAddClick(); });
    ConnectAction(this, BtEdit, &QPushButton::clicked, [this] { BtEditClick(); });
    ConnectAction(this, BtDelete, &QPushButton::clicked, [this] { BtDeleteClick(); });
    ConnectAction(this, BtFind, &QPushButton::clicked, [this] { BtFindClick(); });
    ConnectAction(this, BtExit, &QPushButton::clicked, [this] { BtExitClick(); });
    ConnectAction(this, BtHelp, &QToolButton::clicked, [this] { OpenHelp(this); });
    // The print menu opens only with the print right (the Excel export needs
    // it too), and with the print query open on the list's print columns.
    ConnectAction(this, BtPrint, &QPushButton::clicked, [this] {
        BtPrintClick();
        RequirePrintRight();
        if (HasPrintSource()) OpenPrintQuery();
        PopupMenu2->popup(ButtonMenuPoint(BtPrint));
    });
    ConnectAction(this, BtInterface, &QPushButton::clicked,
                  [this] { PopupMenu1->popup(ButtonMenuPoint(BtInterface)); });
    // The grid's events are plain callbacks that bypass ConnectAction, so both handlers are
    // wrapped in runAction here. A double click does the same as the edit button, rights check
    // included.
    DBGrid1->OnDblClick = [this](QObject*) { runAction([this] { BtEditClick(); }); };
    DBGrid1->OnTitleClick = [this](TZdColumn* column) {
        if (column) runAction([this, column] { DBGrid1TitleClick(column->FieldName()); });
    };
    // Esc in the grid closes the list and F1 there opens its help; the
    // buttons and the check box keep their keys. Inside the main window the
    // grid would take Esc itself, so it is handed to the form first.
    WireFormKeys({DBGrid1});
    DBGrid1->installEventFilter(this);
    resize(760, 480);
}

// Defined here and not in the header, because the unique_ptr members need the complete query and
// data source types, which the header only declares.
TMDIBaseData::~TMDIBaseData() = default;

bool TMDIBaseData::eventFilter(QObject* watched, QEvent* event) {
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            // The event is marked as not taken before the form sees it, so isAccepted afterwards
            // tells whether FormKeyDown used the key. If it did, the grid never gets the Esc; if
            // not, the key goes on its normal way.
            key->ignore();
            runAction([this, key] { FormKeyDown(key); });
            if (key->isAccepted()) return true;
        }
    }
    return TFrmBaseD::eventFilter(watched, event);
}

QWidget* TMDIBaseData::OpeningFocus() const {
    return DBGrid1;
}

// The order matters: ModuleCode comes from the object name, which must be set before this runs,
// and it leads to the module name, the log row and TableCode. The import rules, the key column and
// the grid layout are asked for only once TableCode is known.
void TMDIBaseData::InitForm() {
    TFrmBaseD::InitForm();
    // The selector matches the object name given to PanelBt in the constructor, so the colour
    // reaches the button bar alone and not the other frames.
    setStyleSheet(QStringLiteral("QFrame#PanelBt { background-color: rgb(242, 228, 185); }"));
    DBGrid1->SetFixedColor(QColor(242, 228, 185));
    ModuleCode = objectName();
    db::Connection& conn = DMData().ADOConnection1();
    if (ReadsModuleName) {
        ModuleNameText = ReadModuleName(conn, ModuleCode);
        Rt().ModuleName = ModuleNameText;
        if (!ModuleNameText.isEmpty()) setWindowTitle(ModuleNameText);
    }
    // The flag keeps a second run of the set-up from writing another "进入" row or moving EnterTime.
    // It is set even when WritesEntryLog is false, because FormClose writes the "退出" row only when
    // it is set.
    if (!logged_) {
        EnterTime = baseDataNow();
        if (WritesEntryLog)
            WriteSystemLog(conn, Rt().UseName, ModuleNameText, EnterTime, QStringLiteral("进入"));
        logged_ = true;
    }
    // Without a table TableCode stays empty, and the methods that need one test for that: saving
    // the layout, the condition find and HasPrintSource do nothing or answer false. The import
    // item also stays hidden, as the constructor left it.
    const std::optional<QString> table = ModuleTableCode(conn, ModuleCode);
    if (!table) return;  // a module without its table row stops here
    TableCode = *table;
    ImportRules rules;
    Excel2->setVisible(ImportRulesOf(rules));
    // When no key column is found, KeyField keeps the value it had, "Id" unless a subclass chose
    // another.
    if (const std::optional<QString> key = TableKeyColumn(conn, TableCode)) KeyField = *key;
    BuildGridColumns();
}

// `edit` and `button` are references to the caller's own pointers and are filled here. The edit
// goes into PanelTop's layout ahead of the button, and the panel, hidden by the constructor, is
// shown.
void TMDIBaseData::AddQuickFind(const QString& label, QLineEdit*& edit, QPushButton*& button,
                                std::function<void()> find) {
    QLayout* top = PanelTop->layout();
    top->addWidget(new QLabel(label, PanelTop));
    edit = new QLineEdit(PanelTop);
    edit->setObjectName(QStringLiteral("EditFind"));
    top->addWidget(edit);
    button = NamedButton(QStringLiteral("SbtFind"), QStringLiteral("查询"), PanelTop);
    top->addWidget(button);
    PanelTop->show();
    ConnectAction(this, button, &QPushButton::clicked, find);
    ConnectAction(this, edit, &QLineEdit::returnPressed, find);
    WireFormKeys({edit});  // Esc in the find edit closes the list
}

void TMDIBaseData::ForgetFindWhenTyped(QLineEdit* edit) {
    // textEdited comes from the user's typing and not from setText, so code that fills the edit
    // keeps the condition. The rows on screen do not change until the next find; only the print
    // condition is dropped.
    ConnectAction(this, edit, &QLineEdit::textEdited, [this] {
        PrintWhere.clear();
        PrintParams.clear();
    });
}

void TMDIBaseData::BuildGridColumns() {
    ApplyColumnLayout(DBGrid1, DMData().ADOConnection1(), TableCode, Rt().UseCode);
    // The columns have just been laid out again, so the next title click must not look for a mark
    // on the column sorted before.
    SortedColumn.clear();
}

bool TMDIBaseData::FormClose() {
    // A "退出" row that cannot be written is told, and the list stays open
    // with its rows.
    if (HasDMData() && logged_ && !WriteWindowExitLog(ModuleNameText, this)) return false;
    logged_ = false;
    ADOqData->close();
    AdoqPrint->close();
    return true;
}

// Returns only when the right is granted, because Abort ends the whole action. Code after the
// call, in a subclass's handler too, can therefore count on the right.
void TMDIBaseData::RequireRight(const QString& right) {
    if (!CheckRight(ModuleCode, right, true)) Abort();
}

QString TMDIBaseData::PrintRightModule() const {
    return ModuleCode;
}

// Asks the module named by PrintRightModule, not ModuleCode directly, so a list that overrides it
// follows another module's print right in the menu, the reports and the Excel export alike.
void TMDIBaseData::RequirePrintRight() {
    if (!CheckRight(PrintRightModule(), QStringLiteral("Rprint"), true)) Abort();
}

QString TMDIBaseData::ListSelect() const {
    return schema::listSelect(DMData().ADOConnection1().dialect(), TableCode);
}

QString TMDIBaseData::ListSelect(const QString& where, const QString& orderColumn,
                                 int limit) const {
    return MasterListSql(DMData().ADOConnection1().dialect(), TableCode, where, orderColumn, limit);
}

// The statement and its values are remembered for subclasses, which read them through
// ListStatement and ListParams. The values must stand in the order of the '?' marks.
void TMDIBaseData::OpenList(const QString& sql, const QVariantList& params) {
    listSql_ = sql;
    listParams_ = params;
    // '?' marks become named parameters of the query, in order.
    baseDataOpenQuery(*ADOqData, sql, params);
    RefreshCount();
}

void TMDIBaseData::RefreshCount() {
    // A closed query counts as 0 rows, so the count can be refreshed before the first read.
    Editreco->setText(QString::number(ADOqData->active() ? ADOqData->recordCount() : 0));
}

// Empty means that there is no current row, or that its code is blank. Callers test for this
// before they touch the database.
QString TMDIBaseData::CurrentId() const {
    if (!ADOqData->active() || ADOqData->isEmpty()) return {};
    const QString id = ADOqData->fieldByName(KeyField).asString();
    return KeysAsTyped ? id : id.trimmed();
}

// Walks the rows from the first and stops on the match, leaving the cursor there. Each row is
// compared through CurrentId, so unless KeysAsTyped is set `id` must come without outer blanks:
// "A01 " would never match. When nothing matches, the cursor goes back to where it was, and an
// empty `id` does not move it at all.
bool TMDIBaseData::LocateId(const QString& id) {
    if (!ADOqData->active() || id.isEmpty()) return false;
    const db::Bookmark start = ADOqData->bookmark();
    for (ADOqData->first(); !ADOqData->eof(); ADOqData->next())
        if (CurrentId().compare(id, Qt::CaseInsensitive) == 0) return true;
    if (ADOqData->bookmarkValid(start)) ADOqData->gotoBookmark(start);
    return false;
}

void TMDIBaseData::BtAddClick() {
    RequireRight(QStringLiteral("Radd"));
    RefreshCount();
}

void TMDIBaseData::BtEditClick() {
    RequireRight(QStringLiteral("Redit"));
    RefreshCount();
}

void TMDIBaseData::BtExitClick() {
    closeForm();
}

bool TMDIBaseData::ImportRulesOf(ImportRules&) const {
    return false;
}

int TMDIBaseData::PrintRowLimit() const {
    return 0;
}

// An early check that spares the user a question about a code that cannot be deleted. It tells the
// reason itself, so a caller that gets false has nothing to add. A list without RefKind, or
// without a current row, passes.
bool TMDIBaseData::CanDelete() {
    if (!RefKind || !ADOqData->active() || ADOqData->isEmpty()) return true;
    const MasterRef used = MasterCodeUsedIn(DMData().ADOConnection1(), *RefKind, CurrentId());
    if (used.table.isEmpty()) return true;
    ShowInfo(InUseMessage(*RefKind, used), this);
    return false;
}

// Runs inside the delete transaction, before the master row itself goes, so dependent rows and
// master row are deleted together or not at all. It reads CurrentId again, so the cursor must
// still stand on the row being deleted.
void TMDIBaseData::BeforeDelete(db::Connection& conn) {
    if (RefKind && !CurrentId().isEmpty()) DeleteDependentRows(conn, *RefKind, CurrentId());
}

void TMDIBaseData::BtDeleteClick() {
    RequireRight(QStringLiteral("Rdelete"));
    if (!CanDelete()) return;
    if (!ConfirmBox(QStringLiteral("询问"), QStringLiteral("是否删除此记录？"), 1, this)) {
        RefreshCount();
        return;
    }
    db::Connection& conn = DMData().ADOConnection1();
    const QString id = CurrentId();
    // Taken while the cursor is on the row to delete and before it moves to look up the neighbour.
    // ClaimRow compares it with the stored row.
    const db::RowStamp shown = db::RowStampOf(*ADOqData);
    // The row that becomes current: the next one, or the one before the last.
    QString nextId;
    if (!id.isEmpty()) {
        const int rec = ADOqData->recNo();
        const int count = ADOqData->recordCount();
        // With 5 rows, deleting row 2 picks the code of row 3, and deleting row 5 picks that of
        // row 4. A single row leaves nextId empty. The cursor is then set back, because
        // BeforeDelete works on the current row.
        if (count > 1) {
            ADOqData->setRecNo(rec < count ? rec + 1 : rec - 1);
            nextId = CurrentId();
            ADOqData->setRecNo(rec);
        }
    }
    try {
        conn.transact([&] {
            // Refused when another workstation changed or deleted the row
            // since the list read it.
            if (!id.isEmpty() && !TableCode.isEmpty())
                db::ClaimRow(conn, TableCode, {KeyField}, {id}, shown, db::StampedRow::Record,
                             db::StampedWrite::Delete);
            // Checked again inside the transaction: a document saved meanwhile
            // keeps the row.
            if (RefKind && !id.isEmpty()) {
                const MasterRef used = MasterCodeUsedIn(conn, *RefKind, id);
                if (!used.table.isEmpty()) throw BaseDataInUse{InUseMessage(*RefKind, used)};
            }
            BeforeDelete(conn);
            if (!id.isEmpty() && !TableCode.isEmpty())
                DeleteKeyedRow(conn, TableCode, KeyField, id);
        });
    } catch (const BaseDataInUse& e) {
        ShowInfo(e.message, this);
        return;
    } catch (const std::exception& e) {
        // Refused, failed (and told why) or not known to be done.
        ReportActionFailure(e, this, QStringLiteral("删除出错！"));
        // An error of another type gives a null pointer here and ends the delete with the list as
        // it was. Only a commit of unknown outcome goes on to the requery, since the row may be
        // gone or still there.
        const auto* db = dynamic_cast<const db::DbError*>(&e);
        // Not known to be done: the list shows what is stored.
        if (!db || db->kind() != db::DbError::Kind::CommitUnknown) return;
    }
    LastId = nextId;
    // The sort is saved before the requery and set again after it, and only then is the neighbour
    // looked up. If its code is empty or no longer stored, the list goes to its last row.
    const QString sort = ADOqData->sort();
    ADOqData->requery();
    ADOqData->setSort(sort);
    if (!LocateId(LastId) && ADOqData->active() && !ADOqData->isEmpty()) ADOqData->last();
    RefreshCount();
}

void TMDIBaseData::DBGrid1TitleClick(const QString& fieldName) {
    if (!ADOqData->active() || ADOqData->isEmpty() || fieldName.isEmpty()) return;
    // Another column was clicked: the former one loses its mark, so one title at a time carries
    // it. On the first click SortedColumn is empty and there may be no old column to clean.
    if (SortedColumn != fieldName) {
        if (TZdColumn* old = DBGrid1->ColumnByFieldName(SortedColumn))
            old->Title()->SetCaption(withoutSortMark(old->Title()->GetCaption()));
        SortedColumn = fieldName;
    }
    TZdColumn* col = DBGrid1->ColumnByFieldName(fieldName);
    if (!col) return;
    // The direction follows from the mark: "编码" sorts ascending and becomes "编码▲", the next click
    // sorts with " DESC" and gives "编码▼", and a third is ascending again. The old mark is cut
    // before the new one is added, so marks do not pile up.
    const QString caption = col->Title()->GetCaption().trimmed();
    const bool ascending = !caption.endsWith(kAscMark);
    ADOqData->setSort(fieldName + (ascending ? QString() : QStringLiteral(" DESC")));
    col->Title()->SetCaption(withoutSortMark(caption) + (ascending ? kAscMark : kDescMark));
}

void TMDIBaseData::N1Click() {
    if (TableCode.isEmpty()) return;
    // The places are collected in the order of the grid's columns, so a column's position in this
    // list carries its order and only name and width are stored beside it. They are saved under
    // the table and user that BuildGridColumns reads.
    QList<ColumnPlace> places;
    auto* columns = DBGrid1->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        TZdColumn* c = columns->GetColumn(i);
        places << ColumnPlace{c->FieldName(), c->GetWidth()};
    }
    SaveColumnPlaces(DMData().ADOConnection1(), TableCode, Rt().UseCode, places);
}

void TMDIBaseData::N2Click() {
    // False leaves the grid as it is, with its widths and sort mark; otherwise the columns are
    // built again from the stored layout.
    if (!EditModuleColumnLayout(ModuleCode, Rt().UseCode, this)) return;
    BuildGridColumns();
}

QString TMDIBaseData::Excel1Click() {
    // Asked here as well as when the print menu opens, since this method is public and can be
    // called without the menu.
    RequirePrintRight();
    uZdExcelExport1::TZdExcelExport exporter;
    if (!exporter.ExportGrid(DBGrid1)) return {};
    return exporter.LastPath();
}

bool TMDIBaseData::HasPrintSource() const {
    return !TableCode.isEmpty();
}

// "N5" designs and "N4" previews; any other name prints, which is how "NPrint" gets there. The
// design branch returns early because it must work without a template file, while the other two
// need one to prepare.
void TMDIBaseData::ReportClick(const QString& action) {
    RequirePrintRight();
    if (!HasPrintSource()) return;
    if (action == QStringLiteral("N5")) {
        OpenPrintQuery();
        const QString path = ReportTemplatePath();
        // A list without its template designs a new one.
        report::ReportTemplate layout;
        if (QFileInfo::exists(path))
            layout = report::ReportTemplate::loadFile(path);
        else
            layout.name = QFileInfo(path).completeBaseName();
        report::ReportDesigner designer(layout, path, this);
        // The field names offered to the designer come from the print query and its columns, which
        // is why the query was opened above. They go under the same dataset name that
        // PrepareReport binds, so a designed field finds its data when printed.
        ListPrintSource source(*AdoqPrint, PrintColumns());
        designer.setFieldList({{kListPrintDataset, source.fieldNames()}});
        ui::ExecModal(&designer);
        return;
    }
    // Preview and print share one prepared report. Only ReportError is told here; a database error
    // from opening the query passes on to the wrapper of the action.
    report::PreparedReport prepared;
    try {
        prepared = PrepareReport();
    } catch (const report::ReportError& e) {
        ShowInfo(e.message(), this);
        return;
    }
    if (action == QStringLiteral("N4"))
        report::previewReport(prepared, this);
    else
        report::printReportWithDialog(prepared, this);
}

QList<ListPrintColumn> TMDIBaseData::PrintColumns() const {
    return ReadListPrintColumns(DMData().ADOConnection1(), TableCode, Rt().UseCode);
}

// The key column serves as the order of the printed rows, and a limit of 0 reads them all. A '?'
// in PrintWhere stays a mark here; its value comes from PrintSqlParams.
QString TMDIBaseData::PrintSql() const {
    return ListPrintSql(DMData().ADOConnection1().dialect(), PrintColumns(), TableCode, PrintWhere,
                        KeyField, PrintRowLimit());
}

QVariantList TMDIBaseData::PrintSqlParams() const {
    // Without a condition the statement has no marks, so values left in PrintParams are withheld
    // to keep marks and values equal in number.
    return PrintWhere.isEmpty() ? QVariantList() : PrintParams;
}

void TMDIBaseData::OpenPrintQuery() {
    baseDataOpenQuery(*AdoqPrint, PrintSql(), PrintSqlParams());
}

QString TMDIBaseData::ReportTemplatePath() const {
    return report::templateFilePath(Paths::reportDir(),
                                    ReportFile.trimmed().isEmpty() ? ModuleCode : ReportFile);
}

// The query is opened first because the source reads its rows. `source` is bound by address, so it
// must live until prepare has finished; here both are locals of the same call.
report::PreparedReport TMDIBaseData::PrepareReport() {
    OpenPrintQuery();
    // A missing template is told (ReportError), not printed as nothing.
    report::Report rep(report::ReportTemplate::loadFile(ReportTemplatePath()));
    ListPrintSource source(*AdoqPrint, PrintColumns());
    rep.bind(kListPrintDataset, &source);
    return rep.prepare();
}

bool TMDIBaseData::RunConditionFind() {
    if (TableCode.isEmpty()) return false;
    TFrmFindData dlg(this);
    dlg.TableCode = TableCode;
    ui::ExecModal(&dlg);
    // "#" is the dialog's sign for cancelled, as opposed to an empty text, which means no
    // condition and reads every row.
    if (dlg.WhereText == QStringLiteral("#")) {
        RefreshCount();
        return false;
    }
    // The list is read before the print condition is replaced, so if the reading throws, the print
    // keeps the condition it had.
    OpenList(ListSelect(dlg.WhereText, QStringLiteral("Id")), dlg.WhereValues);
    PrintWhere = dlg.WhereText;
    PrintParams = dlg.WhereValues;
    return true;
}

void TMDIBaseData::Excel2Click() {
    ImportRules rules;
    // Asked again here although the menu item is hidden for lists without import, because the
    // rules also name the target table for the wizard.
    if (!ImportRulesOf(rules)) return;
    RequireRight(QStringLiteral("Radd"));
    RunImportWizard(this, QStringLiteral("Share"), rules.table);
}

QString TMDIBaseData::ConditionSql(const QueryCondition& condition) {
    // An empty condition gives empty text and not "()", so callers can test it with isEmpty.
    // Otherwise "a = ? OR b = ?" becomes "(a = ? OR b = ?)", and an AND added later applies to
    // both parts instead of to b alone.
    if (condition.isEmpty()) return {};
    // In brackets: the text may be joined with further conditions (the print's).
    return QLatin1Char('(') + condition.sql(DMData().ADOConnection1().dialect()) + QLatin1Char(')');
}

}  // namespace erp::master
