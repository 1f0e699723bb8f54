/*
 * Runs the lookups that fill a field from a list: an input-code dialog that queries as one types,
 * and a two-page selection dialog. ZdFieldLookup takes the field from the calling control, reads
 * the action set for it in its store's structure and opens the matching dialog. In the selection
 * dialog, Prepare loads the action's structure and turns its find sections into condition records,
 * RunSearch turns those into an open query with grid columns and a search menu, and Confirm hands
 * the current row back. With ResultFieldName set, the choice comes back as text in ResultValue;
 * otherwise it goes straight into the control's field. Prepare therefore has to run after
 * ResultFieldName is set and before the dialog is shown.
 */
#include "zdlib/uZdSelect.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidgetAction>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/core/ZdImeLists.h"
#include "zdlib/core/ZdMemCore.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdDBCtrls.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdDBVGrid.h"
#include "zdlib/uZdDataModule.h"
#include "zdlib/uZdEdits.h"
#include "zdlib/uZdFormLook.h"
#include "zdlib/uZdMsgDlg.h"
#include "zdlib/uZdRctStrDlgs.h"
#include "zdlib/uZdServices.h"
#include "zdlib/uZdStdCtrls.h"

using erp::db::DataSetState;
using erp::db::Field;
using erp::zdlib::FindMstSection;
using erp::zdlib::SysControl;
using erp::zdlib::TZdCondition;
using erp::zdlib::TZdRctStr;

namespace {

// Field names and action codes are matched without regard to letter case, so "itemcode" in a
// structure still counts as "ItemCode".
bool zdSelIs(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Leaves a record that is already being edited or inserted alone, so a new line stays an insert; a
// null data set is ignored.
void zdSelEditing(erp::db::DataSet* ds) {
    if (ds && ds->state() != DataSetState::Edit && ds->state() != DataSetState::Insert) ds->edit();
}

// Calls the field's handler by hand with the text the field holds now, so it has to run after the
// value is stored. A field without a handler is left as it is.
void zdSelRunSetText(Field* f) {
    if (f && f->OnSetText) f->OnSetText(*f, f->text());
}

// A field takes a value as the lookup gives it, its set-text event after.
void zdSelTake(Field* f, const QVariant& v) {
    if (!f) return;
    // The data set has to be in an edit state before the field is written, whether by clear or by
    // setAsString.
    zdSelEditing(f->dataSet());
    // A null stays null in the target instead of turning into an empty string.
    if (v.isNull())
        f->clear();
    else
        f->setAsString(v.toString());
    zdSelRunSetText(f);
}

// How many entries a column of a menu holds before the next column starts.
constexpr int kZdMenuColumnEntries = 15;

// The entries of a menu laid out in columns of kZdMenuColumnEntries, as a menu of many entries
// is: one flat button per entry, the arrows moving between them, Enter or a click choosing one
// and closing the menu.
class ZdMenuColumns : public QWidget {
  public:
    // Needs at least one entry, because the first button is focused when the menu opens;
    // FillFieldMenu builds it only for more than kZdMenuColumnEntries. The buttons borrow the
    // actions, which stay in FieldEntries.
    ZdMenuColumns(QMenu* menu, const QList<QAction*>& entries) {
        auto* grid = new QGridLayout(this);
        grid->setContentsMargins(0, 0, 0, 0);
        grid->setSpacing(0);
        for (int i = 0; i < entries.size(); ++i) {
            auto* b = new QToolButton(this);
            b->setDefaultAction(entries[i]);
            b->setAutoRaise(true);
            b->setFocusPolicy(Qt::StrongFocus);
            b->setToolButtonStyle(Qt::ToolButtonTextOnly);
            b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
            // Buttons inside a widget action don't close the menu by themselves, so the triggered
            // action does it here.
            connect(b, &QToolButton::triggered, menu, &QMenu::close);
            // Fills downwards first: with 15 per column, entry 14 ends column 0, entry 15 starts
            // column 1 at row 0 and entry 17 lands in column 1 at row 2.
            grid->addWidget(b, i % kZdMenuColumnEntries, i / kZdMenuColumnEntries);
            b->installEventFilter(this);  // a button's own arrows only step along the chain
            buttons_ << b;
        }
        // The first entry has the keyboard when the menu opens.
        connect(menu, &QMenu::aboutToShow, this, [this] {
            // aboutToShow comes before the menu is visible, so the focus change is queued to run
            // once the menu has been shown.
            QMetaObject::invokeMethod(
                this, [this] { buttons_.first()->setFocus(Qt::PopupFocusReason); },
                Qt::QueuedConnection);
        });
    }

  protected:
    // Takes only the key presses that step handles; returning true keeps them from the button.
    // Other keys, Escape among them, go on as usual. A watched object that is not one of the
    // buttons gives index -1 and is passed over.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        const int at = int(buttons_.indexOf(qobject_cast<QToolButton*>(watched)));
        return at >= 0 && step(at, static_cast<QKeyEvent*>(event)->key());
    }

  private:
    // Moves from entry `at` by the key, or chooses it; false for any other key.
    bool step(int at, int key) {
        // With 20 entries, Right from entry 3 goes to 18, and from entry 10 to the last one, 19,
        // because 25 is cut down to it. Left from entry 3 gives -12, which is out of range.
        int to = -1;
        switch (key) {
            case Qt::Key_Up:
                to = at - 1;
                break;
            case Qt::Key_Down:
                to = at + 1;
                break;
            case Qt::Key_Left:
                to = at - kZdMenuColumnEntries;
                break;
            case Qt::Key_Right:
                to = std::min(at + kZdMenuColumnEntries, int(buttons_.size()) - 1);
                break;
            case Qt::Key_Return:
            case Qt::Key_Enter:
                buttons_[at]->click();
                return true;
            default:
                return false;
        }
        // A move past either end leaves the focus where it is, but the key still counts as
        // handled, so the button's own arrow handling doesn't run.
        if (to >= 0 && to < buttons_.size()) buttons_[to]->setFocus();
        return true;
    }

    // In the order of the entries; the index is also the grid position, which step relies on when
    // it adds or takes away a whole column.
    QList<QToolButton*> buttons_;
};

// A database error of a query as the toolkit's error box shows it: its own text, under the
// application's title.
void ZdToolkitErrorBox(const std::exception& e, QWidget* parent) {
    ShowErrorBox(QString::fromUtf8(e.what()), QString(), parent);
}

TZdButton* zdSelToolButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new TZdButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setFixedHeight(37);
    b->setMinimumWidth(54);
    return b;
}

// The field a lookup works on: the library edit's, or the grid's selected one.
Field* zdControlField(QWidget* control) {
    // A null control fails both casts and gives no field, which is how a dialog opened by
    // PickFromSelect ends up without a target.
    if (auto* edit = qobject_cast<TZdDBEDIT*>(control)) return edit->Field();
    if (auto* grid = qobject_cast<TZdCustomDataGrid*>(control)) return grid->GetSelectedField();
    return nullptr;
}

}  // namespace

// ---- input-code dialog ----------------------------------------------------------------------

TFrmIME::TFrmIME(QWidget* parent) : TFrmDlgBase(parent), QryIME(new erp::db::SqlQuery) {
    // ShowImeDialog finds an open dialog by this object name, so the two have to stay the same.
    setObjectName(QStringLiteral("FrmIME"));
    setWindowTitle(QStringLiteral("拼音五笔输入"));
    resize(320, 380);
    m_source = std::make_unique<erp::db::DataSource>(QryIME.get());
    EdtIME = new TZdEdit(Pnlcenter);
    EdtIME->setObjectName(QStringLiteral("EdtIME"));
    auto* top = new QHBoxLayout(Pnlcenter);
    top->setContentsMargins(4, 8, 4, 8);
    top->addWidget(EdtIME);
    dbgrid = new TZdDBGrid(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->SetReadOnly(true);
    dbgrid->SetDataSource(m_source.get());
    dbgrid->OnDblClick = [this](QObject*) { Pick(); };
    BodyLayout()->addWidget(dbgrid, 1);
    PnlHint = new TZdPanel(this);
    PnlHint->setObjectName(QStringLiteral("PnlHint"));
    PnlHint->SetCaption(QStringLiteral("[F10]输入[F6]切换拼音五笔[ENTER]确定[ESC]取消"));
    PnlHint->setFixedHeight(24);
    BodyLayout()->addWidget(PnlHint);
    // Each change of the text runs the query again, so the list narrows while typing.
    erp::ConnectAction(this, EdtIME, &QLineEdit::textChanged, [this] { RunQuery(); });
}

TFrmIME::~TFrmIME() = default;

// The column the typed code is compared with. Outside modes 0 to 2 it is the key without its first
// letter: the key "IItemCode" gives "ItemCode", undoing the "I" that the callers put before the
// field name.
QString TFrmIME::CodeColumn() const {
    switch (SysControl().ImeMode) {
        case 0:
            return QStringLiteral("Py");
        case 1:
            return QStringLiteral("WB");
        case 2:
            return QStringLiteral("WBH");
        default:
            return LookupKey.mid(1);
    }
}

void TFrmIME::RunQuery() {
    const erp::zdlib::ZdImeList* key = erp::zdlib::FindImeList(LookupKey);
    // An unknown key or a missing connection leaves the list as it was, without a message.
    if (!key || !dmDatabase) return;
    erp::db::Connection* conn =
        key->system ? dmDatabase->SysDBConnection : dmDatabase->BusinessConnection;
    if (!conn) return;
    // Codes are compared without regard to letter case on both engines.
    const QString sql = erp::zdlib::ImeListSql(conn->dialect(), *key, CodeColumn());
    try {
        // Closed first, because the connection and the SQL text are both about to be replaced.
        QryIME->close();
        QryIME->setConnection(conn);
        QryIME->setSql(sql);
        // The percent sign is added after the escaping, so it stays a wildcard while the typed
        // text is escaped: "ab" is sent as "AB%" and matches from the start of the code. An empty
        // text sends just "%".
        QryIME->setParam(QStringLiteral("code"),
                         erp::db::Dialect::escapeLike(EdtIME->text().toUpper()) + u'%');
        QryIME->open();
        // The fields can be looked up only once the query is open, and LayoutChanged comes after
        // the new labels so the grid can pick them up. A listed column that the result lacks is
        // skipped.
        for (const auto& c : key->columns)
            if (Field* f = QryIME->findField(c.first)) f->setDisplayLabel(c.second);
        dbgrid->LayoutChanged();
    } catch (const std::exception& e) {
        ZdToolkitErrorBox(e, this);
    }
}

void TFrmIME::Pick() {
    // The result is the first column of the current row, so the order of the list's columns
    // matters. Without rows the dialog still closes as accepted, with an empty value that callers
    // treat as nothing chosen.
    Value = QryIME->active() && !QryIME->isEmpty() ? QryIME->field(0).asString() : QString();
    accept();
}

void TFrmIME::InitForm() {
    TFrmDlgBase::InitForm();
    // ShowImeDialog sets the starting text with the signals blocked, so the first list has to be
    // fetched here. LookupKey must be set by then.
    RunQuery();
    EdtIME->setFocus();
}

void TFrmIME::FormKeyDown(QKeyEvent* e) {
    switch (e->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            e->accept();
            Pick();
            return;
        case Qt::Key_F6:
            e->accept();
            SwitchImeMode();
            return;
        case Qt::Key_F10:
            e->accept();
            EdtIME->setFocus();
            return;
        default:
            TFrmDlgBase::FormKeyDown(e);
    }
}

bool IsImeLookupKey(const QString& key) {
    return erp::zdlib::FindImeList(key) != nullptr;
}

// Returns the chosen text, or an empty string for an unknown key or a cancelled dialog.
// TargetField is only noted on the dialog here; writing the value into a field is left to the
// caller.
QString ShowImeDialog(const QString& key, Field* field, const QString& text) {
    if (!IsImeLookupKey(key)) return {};
    QPointer<TFrmIME> dlg;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* open = qobject_cast<TFrmIME*>(w);
            open && open->isVisible() && open->objectName() == QStringLiteral("FrmIME"))
            dlg = open;
    if (!dlg) dlg = new TFrmIME(QApplication::activeWindow());
    dlg->LookupKey = key;
    dlg->TargetField = field;
    {
        // The key may just have changed, so the text is set without setting off a query of its
        // own.
        const QSignalBlocker quiet(dlg->EdtIME);
        dlg->EdtIME->setText(text);
    }
    // A dialog that is used again may still hold its last choice.
    dlg->Value.clear();
    QString value;
    QObject::connect(dlg, &QDialog::accepted, dlg, [&value, dlg] { value = dlg->Value; });
    erp::ui::ExecModal(dlg);
    return value;
}

// ---- selection dialog -----------------------------------------------------------------------

TFrmSelect::TFrmSelect(QWidget* control, const QString& action, QWidget* parent)
    : TFrmBase(parent), TblSelect(new erp::db::SqlQuery), m_control(control), m_action(action) {
    setObjectName(QStringLiteral("FrmSelect"));
    // The dialog deletes itself on closing, so it has to be created with new, and its result has
    // to be fetched in the accepted signal, as PickFromSelect does.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("请选择资料"));
    resize(651, 406);
    // The store gets its connections before Prepare loads a structure through it.
    BindZdRctStr(ActionStore);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    auto* strip = new TZdPanel(this);
    strip->setObjectName(QStringLiteral("PnlTop"));
    strip->setFixedHeight(39);
    auto* tools = new QHBoxLayout(strip);
    tools->setContentsMargins(2, 1, 2, 1);
    BtnAdd = zdSelToolButton(strip, QStringLiteral("BtnAdd"), QStringLiteral("增加"));
    BtnEdit = zdSelToolButton(strip, QStringLiteral("BtnEdit"), QStringLiteral("编辑"));
    BtnSave = zdSelToolButton(strip, QStringLiteral("BtnSave"), QStringLiteral("保存窗口"));
    BtnClose = zdSelToolButton(strip, QStringLiteral("BtnClose"), QStringLiteral("退出"));
    for (TZdButton* b : {BtnAdd, BtnEdit, BtnClose, BtnSave}) tools->addWidget(b);
    tools->addStretch(1);
    BtnAdd->hide();
    BtnEdit->hide();
    lay->addWidget(strip);

    Notebook = new QStackedWidget(this);
    Notebook->setObjectName(QStringLiteral("Notebook"));
    lay->addWidget(Notebook, 1);
    PageCondition = new QWidget;
    PageCondition->setObjectName(QStringLiteral("Condition"));
    PageFind = new QWidget;
    PageFind->setObjectName(QStringLiteral("Find"));
    Notebook->addWidget(PageCondition);
    Notebook->addWidget(PageFind);

    // Conditions: one record per find section.
    for (const char* f : {"FieldName", "CFieldName", "TableName", "FieldValue", "LogicChar",
                          "OperateChar", "InPutType", "FieldType"})
        MMTCondition.fieldDefs().add(QLatin1String(f), erp::db::FieldType::String, 100);
    MMTCondition.OnNLSetText = nullptr;
    MMTCondition.open();
    m_conditionSource = std::make_unique<erp::db::DataSource>(&MMTCondition);
    auto* condLay = new QVBoxLayout(PageCondition);
    dbgCondition = new TZdDBGrid(PageCondition);
    dbgCondition->setObjectName(QStringLiteral("dbgCondition"));
    // Only three of the eight fields are shown. The others travel with the record: RunSearch reads
    // FieldName, TableName and FieldType, and EditConditionValue reads InPutType to choose its
    // dialog.
    const struct {
        const char* field;
        const char* caption;
        int width;
        bool readOnly;
    } condColumns[] = {{"CFieldName", "条件", 120, true},
                       {"OperateChar", "比较", 100, false},
                       {"FieldValue", "值", 260, false}};
    for (const auto& c : condColumns) {
        TZdColumn* col = dbgCondition->Columns()->Add();
        col->SetFieldName(QString::fromUtf8(c.field));
        col->Title()->SetCaption(QString::fromUtf8(c.caption));
        col->SetWidth(c.width);
        col->SetReadOnly(c.readOnly);
    }
    dbgCondition->SetDataSource(m_conditionSource.get());
    TZdColumn* op = dbgCondition->ColumnByFieldName(QStringLiteral("OperateChar"));
    // RunSearch passes the chosen text on as it stands, so these words are the operator values
    // themselves and not just captions.
    op->SetPickList({"等于", "不等于", "大于", "小于", "小于等于", "大于等于", "前几位字符为",
                     "后几位字符为", "包含于"});
    dbgCondition->ColumnByFieldName(QStringLiteral("FieldValue"))->SetButtonStyle(cbsEllipsis);
    dbgCondition->OnEditButtonClick = [this](QObject*) { EditConditionValue(); };
    dbgCondition->OnDblClick = [this](QObject*) { RunSearch(); };
    condLay->addWidget(dbgCondition, 1);

    auto* findLay = new QVBoxLayout(PageFind);
    auto* searchRow = new QHBoxLayout;
    LblTip = new QLabel(QStringLiteral("提示:"), PageFind);
    LblTip->setObjectName(QStringLiteral("LblTip"));
    EdtFind = new TZdEdit(PageFind);
    EdtFind->setObjectName(QStringLiteral("EdtFind"));
    PnlHot = new TZdPanel(PageFind);
    PnlHot->setObjectName(QStringLiteral("PnlHot"));
    PnlHot->setMinimumWidth(160);
    searchRow->addWidget(LblTip);
    searchRow->addWidget(EdtFind, 1);
    searchRow->addWidget(PnlHot);
    findLay->addLayout(searchRow);
    m_selectSource = std::make_unique<erp::db::DataSource>(TblSelect.get());
    DBGrid = new TZdDBGrid(PageFind);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    DBGrid->SetReadOnly(true);
    DBGrid->SetDataSource(m_selectSource.get());
    DBGrid->OnDblClick = [this](QObject*) { Confirm(); };
    // Saving the titles keeps the column layout in the action's structure.
    DBGrid->OnSaveTitleClick = [this](QObject*) {
        SaveGridLayoutToStructure(DBGrid, &ActionStore, m_action, true);
    };
    DBGrid->OnTitleClick = [this](TZdColumn* c) {
        // A column can be sorted only while the query is open; before the first search there is
        // nothing to sort.
        if (c && TblSelect->active()) TblSelect->setSort(c->FieldName());
    };
    // The current row of the results, field by field, beside them.
    auto* results = new QHBoxLayout;
    results->addWidget(DBGrid, 1);
    dbvgrid = new TZdDBVGrid(PageFind);
    dbvgrid->setObjectName(QStringLiteral("dbvgrid"));
    dbvgrid->SetDataSource(m_selectSource.get());
    dbvgrid->SetReadOnly(true);
    dbvgrid->setFixedWidth(200);
    results->addWidget(dbvgrid);
    findLay->addLayout(results, 1);
    auto* buttons = new QHBoxLayout;
    BtnAddRct = new TZdButton(PageFind);
    BtnAddRct->setObjectName(QStringLiteral("BtnAddRct"));
    BtnAddRct->setText(QStringLiteral("加入[+]"));
    BtnOk = new TZdButton(PageFind);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setText(QStringLiteral("确定[Enter]"));
    BtnPre = new TZdButton(PageFind);
    BtnPre->setObjectName(QStringLiteral("BtnPre"));
    BtnPre->setText(QStringLiteral("<<上一步[F12]"));
    BtnNext = new TZdButton(PageFind);
    BtnNext->setObjectName(QStringLiteral("BtnNext"));
    BtnNext->setText(QStringLiteral("下一步>>[F12]"));
    for (TZdButton* b : {BtnAddRct, BtnOk, BtnPre, BtnNext}) {
        b->setFixedHeight(26);
        buttons->addWidget(b);
    }
    buttons->addStretch(1);
    findLay->addLayout(buttons);
    FieldMenu = new QMenu(this);
    FieldMenu->setObjectName(QStringLiteral("FieldMenu"));
    LblTip->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(LblTip, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { FieldMenu->popup(LblTip->mapToGlobal(p)); });

    erp::ConnectAction(this, BtnClose, &QToolButton::clicked, [this] { reject(); });
    erp::ConnectAction(this, BtnSave, &QToolButton::clicked, [this] { SavePlacement(); });
    erp::ConnectAction(this, BtnAdd, &QToolButton::clicked,
                       [] { ShowNewMaterialDialog(nullptr, QString(), QString()); });
    erp::ConnectAction(this, BtnNext, &QToolButton::clicked, [this] { RunSearch(); });
    erp::ConnectAction(this, BtnPre, &QToolButton::clicked,
                       [this] { Notebook->setCurrentWidget(PageCondition); });
    erp::ConnectAction(this, BtnOk, &QToolButton::clicked, [this] { Confirm(); });
    erp::ConnectAction(this, BtnAddRct, &QToolButton::clicked, [this] { AddRecord(); });
    erp::ConnectAction(this, EdtFind, &QLineEdit::textChanged,
                       [this](const QString& t) { FindText(t); });
}

TFrmSelect::~TFrmSelect() = default;

QString TFrmSelect::IniSection() const {
    // The action is part of the section name, so each action keeps its own window size and
    // position.
    return QStringLiteral("选择窗口") + m_action;
}

bool TFrmSelect::OnFindPage() const {
    return Notebook->currentWidget() == PageFind;
}

void TFrmSelect::Prepare() {
    auto* grid = qobject_cast<TZdDBGrid*>(m_control);  // a data grid, not the vertical one
    const bool stockAction = zdSelIs(m_action, "BMaterial") || zdSelIs(m_action, "BStock");
    Field* selected = grid ? grid->GetSelectedField() : nullptr;
    // Shown only when the dialog writes into a data grid that stands on ItemCode and the action is
    // one of the two stock ones. A call that just wants a value back has ResultFieldName set and
    // doesn't get the button.
    BtnAddRct->setVisible(ResultFieldName.isEmpty() && selected &&
                          zdSelIs(selected->fieldName(), "ItemCode") && stockAction);
    BtnAdd->setVisible(stockAction);
    // Placed before the structure is loaded, so the window has its saved size even when loading
    // fails and the dialog opens empty.
    LoadPlacement();
    try {
        ActionStore.LoadStructure(m_action);
    } catch (const std::exception& e) {
        // The error is shown and the dialog opens without conditions or rows.
        ZdToolkitErrorBox(e, this);
        return;
    }
    // Old records go first, so that preparing again doesn't double the conditions.
    MMTCondition.emptyTable();
    for (const erp::zdlib::TFindsection& s : ActionStore.FindSections) {
        MMTCondition.append();
        MMTCondition.fieldByName("FieldName").setAsString(s.FieldName);
        MMTCondition.fieldByName("CFieldName").setAsString(erp::zdlib::ToUILanguage(s.CFieldName));
        MMTCondition.fieldByName("TableName").setAsString(s.TableName);
        MMTCondition.fieldByName("FieldValue").setAsString(s.FieldValue);
        MMTCondition.fieldByName("LogicChar").setAsString(s.logicChar);
        MMTCondition.fieldByName("OperateChar")
            .setAsString(erp::zdlib::ToUILanguage(s.OperateChar));
        MMTCondition.fieldByName("InPutType").setAsString(s.InPutType);
        MMTCondition.fieldByName("FieldType").setAsString(s.FieldType);
        MMTCondition.post();
    }
    // Appending leaves the cursor on the last record; the user should start at the first
    // condition.
    MMTCondition.first();
    if (!MMTCondition.isEmpty()) {
        BtnPre->show();
        Notebook->setCurrentWidget(PageCondition);
    } else {
        // Without conditions there is no first page to go back to. Hiding the button also turns
        // off F12 on the result page, which checks whether it is visible.
        BtnPre->hide();
        RunSearch();
    }
}

void TFrmSelect::RunSearch() {
    // A value still being typed in the grid is posted first, so that the loop below reads it as
    // part of the record.
    if (MMTCondition.state() == DataSetState::Edit || MMTCondition.state() == DataSetState::Insert)
        MMTCondition.post();
    QList<TZdCondition> conditions;
    // The loop moves the cursor that the condition grid shows, so the user's place is kept and
    // restored afterwards. Without a place to keep, the bookmark is null and the jump is skipped.
    const erp::db::Bookmark place = MMTCondition.bookmark();
    for (MMTCondition.first(); !MMTCondition.eof(); MMTCondition.next())
        conditions << TZdCondition{MMTCondition.fieldByName("FieldName").asString(),
                                   MMTCondition.fieldByName("OperateChar").asString(),
                                   MMTCondition.fieldByName("FieldValue").asString(),
                                   MMTCondition.fieldByName("FieldType").asString(),
                                   MMTCondition.fieldByName("TableName").asString()};
    if (!place.isNull()) MMTCondition.gotoBookmark(place);
    // The limit stays 0 unless the action is in the list of limited ones. For those, a setting
    // below 30 is replaced by 100: 20 gives 100, 30 gives 30 and 250 gives 250.
    int limit = 0;
    if (erp::zdlib::InCommaList(erp::zdlib::LibrarySettings().LimitedActions, m_action))
        limit = erp::zdlib::LibrarySettings().SelectRowLimit < 30
                    ? 100
                    : erp::zdlib::LibrarySettings().SelectRowLimit;
    try {
        ActionStore.OpenData(conditions, *TblSelect, limit);
    } catch (const std::exception& e) {
        ZdToolkitErrorBox(e, this);
        // After an error the page doesn't change, so the user can correct the conditions and
        // search again.
        return;
    }
    Notebook->setCurrentWidget(PageFind);
    // The order matters: the columns are built from the fields of the opened query, and the search
    // menu is then built from those columns.
    BuildGridColumns(DBGrid, &ActionStore);
    FillFieldMenu();
    EdtFind->setFocus();
}

void TFrmSelect::FillFieldMenu() {
    // The entries are deleted here because in the column layout they are never added to the menu
    // itself, so its clear would not reach them. The list is emptied at once to leave no dangling
    // pointers, and clear then removes the widget action that held the columns.
    qDeleteAll(FieldEntries);
    FieldEntries.clear();
    FieldMenu->clear();
    TZdDBGridColumns* cols = DBGrid->Columns();
    for (int i = 0; i < cols->Count(); ++i) {
        TZdColumn* c = (*cols)[i];
        Field* f = TblSelect->findField(c->FieldName());
        // Only text columns that the result really has can be searched, since the search compares
        // the beginning of a text.
        if (!f || !erp::db::isTextType(f->dataType())) continue;
        // Name and title are copied for the handler, because the grid's columns are replaced at
        // the next search while the column object would still be referred to.
        const QString field = c->FieldName();
        const QString title = c->Title()->GetCaption();
        auto* a = new QAction(title, FieldMenu);
        a->setData(field);
        erp::ConnectAction(this, a, &QAction::triggered, [this, field, title] {
            SetSearchColumn(field, title + QStringLiteral("输入:"));
        });
        FieldEntries << a;
    }
    // Fifteen entries still fit an ordinary menu; the sixteenth brings the column layout.
    if (FieldEntries.size() <= kZdMenuColumnEntries) {
        FieldMenu->addActions(FieldEntries);
        return;
    }
    // More than a column holds: a new column starts at every fifteenth entry.
    auto* columns = new QWidgetAction(FieldMenu);
    // The widget action takes ownership of the widget, so it goes when the action is deleted.
    columns->setDefaultWidget(new ZdMenuColumns(FieldMenu, FieldEntries));
    FieldMenu->addAction(columns);
}

void TFrmSelect::SetSearchColumn(const QString& field, const QString& tip) {
    // Set before FindText is called, which would otherwise find no column and trigger the first
    // menu entry instead.
    m_searchColumn = field;
    LblTip->setText(tip);
    LblTip->setFixedWidth(6 * erp::db::textLength(tip));  // six pixels per character
    // Without such a field in the result the sorting is skipped, and FindText then goes to the
    // first row.
    if (TblSelect->active() && TblSelect->findField(field)) TblSelect->setSort(field);
    FindText(EdtFind->text());
}

void TFrmSelect::SwitchSearchIme() {
    // The mode is changed first and the column follows the new one. For a mode without a code
    // column of its own the first menu entry is chosen, that is, the first text column of the
    // grid.
    SwitchImeMode();
    switch (SysControl().ImeMode) {
        case 0:
            SetSearchColumn(QStringLiteral("PY"), QStringLiteral("拼音输入:"));
            break;
        case 1:
            SetSearchColumn(QStringLiteral("WB"), QStringLiteral("五笔输入:"));
            break;
        case 2:
            SetSearchColumn(QStringLiteral("WBH"), QStringLiteral("五笔划输入:"));
            break;
        default:
            if (!FieldEntries.isEmpty()) FieldEntries.first()->trigger();
    }
}

void TFrmSelect::FindText(const QString& typed) {
    if (!TblSelect->active()) return;
    if (m_searchColumn.isEmpty() && !FieldEntries.isEmpty()) {
        FieldEntries.first()->trigger();  // as if chosen from the menu; it searches again
        // The triggered entry sets the column and calls FindText itself with the text of the edit,
        // so going on here would search twice.
        return;
    }
    Field* f = TblSelect->findField(m_searchColumn);
    // Typing is limited to the size of the searched field. A field that reports size 0 leaves the
    // limit as it was.
    if (f && f->size() > 0 && EdtFind->maxLength() != f->size()) EdtFind->setMaxLength(f->size());
    const QString text = typed.trimmed();
    QPalette pal = EdtFind->palette();
    // With nothing to look for, the list returns to its first row and the colour and the hint of
    // an earlier search are cleared.
    if (text.isEmpty() || !f) {
        TblSelect->first();
        PnlHot->SetCaption(QString());
        pal.setColor(QPalette::Text, Qt::black);
        EdtFind->setPalette(pal);
        return;
    }
    erp::db::LocateOptions options;
    options.caseInsensitive = true;
    options.partialKey = true;
    // Matches the beginning of the value without regard to case. On a miss the typed text turns
    // blue; on a hit the panel shows the whole value of the row now current, in brackets.
    const bool found = TblSelect->locate(m_searchColumn, text, options);
    pal.setColor(QPalette::Text, found ? QColor(Qt::black) : QColor(Qt::blue));
    EdtFind->setPalette(pal);
    PnlHot->SetCaption(found ? u'[' + f->asString() + u']' : QString());
}

void TFrmSelect::Confirm() {
    // On the condition page or without a row there is nothing to hand over, so confirming counts
    // as cancelling and the target keeps its value.
    if (!OnFindPage() || !TblSelect->active() || TblSelect->isEmpty()) {
        reject();
        return;
    }
    // In this mode only the text is returned and no field is written, even if a control was given.
    if (!ResultFieldName.isEmpty()) {
        if (Field* r = TblSelect->findField(ResultFieldName)) ResultValue = r->asString();
        accept();
        return;
    }
    Field* target = zdControlField(m_control);
    if (target) {
        // The value comes from the result column with the same name as the target field; without
        // one the field is left unchanged at this step.
        if (Field* source = TblSelect->findField(target->fieldName()))
            zdSelTake(target, source->value());
        erp::db::DataSet* ds = target->dataSet();
        // A worker is taken by name: the calling field then holds the worker's name.
        if (zdSelIs(m_action, "BWorker"))
            if (Field* name = TblSelect->findField(QStringLiteral("Name")))
                zdSelTake(target, name->value());
        if (qobject_cast<TZdDBGrid*>(m_control) && zdSelIs(m_action, "BStock"))
            if (Field* s = TblSelect->findField(QStringLiteral("StockIndex")))
                if (Field* d = ds->findField(QStringLiteral("StockIndex"))) {
                    // The target may have had no column of its own in the result, in which case
                    // nothing has yet put the data set into an edit state.
                    zdSelEditing(ds);
                    d->setValue(s->value());
                }
    }
    accept();
}

void TFrmSelect::AddRecord() {
    auto* grid = qobject_cast<TZdCustomDataGrid*>(m_control);
    // Unlike Confirm, this neither closes the dialog nor cancels it when there is no row, so
    // several rows can be added one after another.
    if (!grid || !OnFindPage() || !TblSelect->active() || TblSelect->isEmpty()) return;
    Field* selected = grid->GetSelectedField();
    if (!selected) return;
    Field* source = TblSelect->findField(selected->fieldName());
    if (!source) return;
    erp::db::DataSet* ds = grid->DataSet();
    // A line already being edited or inserted is filled; otherwise a new line is appended. This
    // has to come before zdSelTake, which would put the current line into edit instead of starting
    // a new one.
    if (ds->state() != DataSetState::Edit && ds->state() != DataSetState::Insert) ds->append();
    zdSelTake(ds->findField(selected->fieldName()), source->value());
    // Taken after the item code, so these values from the chosen row stand over anything the
    // code's set-text event may have put there. A column missing on either side is skipped.
    for (const char* n : {"Location", "Costprice"})
        if (Field* s = TblSelect->findField(QLatin1String(n)))
            if (Field* d = ds->findField(QLatin1String(n))) zdSelTake(d, s->value());
    if (Field* s = TblSelect->findField(QStringLiteral("StockIndex")))
        if (Field* d = ds->findField(QStringLiteral("StockIndex"))) d->setValue(s->value());
    // Called last, when the line already holds the code and the values that belong to it.
    ShowAddItemDialog(grid);
}

void TFrmSelect::EditConditionValue() {
    if (MMTCondition.isEmpty()) return;
    // The input type decides how a value is picked: "BPYWB" opens the input-code dialog with the
    // key "I" plus the field name, and any other text is used as the action of a second selection
    // dialog. An empty type offers nothing.
    const QString input = MMTCondition.fieldByName("InPutType").asString();
    const QString field = MMTCondition.fieldByName("FieldName").asString();
    QString value;
    if (zdSelIs(input, "BPYWB"))
        value = ShowImeDialog(QStringLiteral("I") + field, nullptr,
                              MMTCondition.fieldByName("FieldValue").asString());
    else if (!input.isEmpty())
        value = PickFromSelect(field, input);
    // An empty result means the choice was cancelled, so the condition keeps the value it had.
    if (value.isEmpty()) return;
    zdSelEditing(&MMTCondition);
    MMTCondition.fieldByName("FieldValue").setAsString(value);
    MMTCondition.post();
}

void TFrmSelect::SavePlacement() {
    const QString ini = erp::zdlib::ExePathFile(QStringLiteral("ConnectSQL.ini"));
    try {
        // LoadPlacement reads the same four keys from the same section, so a name has to be
        // changed in both.
        erp::zdlib::WriteIniString(ini, IniSection(), QStringLiteral("Top"), QString::number(y()));
        erp::zdlib::WriteIniString(ini, IniSection(), QStringLiteral("left"), QString::number(x()));
        erp::zdlib::WriteIniString(ini, IniSection(), QStringLiteral("Width"),
                                   QString::number(width()));
        erp::zdlib::WriteIniString(ini, IniSection(), QStringLiteral("Height"),
                                   QString::number(height()));
    } catch (const std::exception& e) {
        ShowErrorBox(QString::fromUtf8(e.what()), QStringLiteral("错误"), this);
    }
}

void TFrmSelect::LoadPlacement() {
    const QString ini = erp::zdlib::ExePathFile(QStringLiteral("ConnectSQL.ini"));
    // A missing key and a failed read both give 0, which below means that nothing was saved.
    const auto read = [&](const char* key) {
        try {
            return erp::zdlib::ReadIniValue(ini, IniSection(), QLatin1String(key), QVariant(0))
                .toInt();
        } catch (const std::exception&) {
            return 0;
        }
    };
    // Each value counts by itself: a width of 800 with a height of 0 changes only the width, and a
    // left of 50 with a top of 0 moves the window sideways only. Zero and negative values are
    // ignored.
    const int top = read("Top"), left = read("left"), w = read("Width"), h = read("Height");
    if (w > 0 && h > 0)
        resize(w, h);
    else if (w > 0)
        resize(w, height());
    else if (h > 0)
        resize(width(), h);
    if (top > 0 || left > 0) move(left > 0 ? left : x(), top > 0 ? top : y());
}

void TFrmSelect::FormKeyDown(QKeyEvent* e) {
    const int k = e->key();
    // Only the plus of the number pad adds a row; the one on the main keys stays free for typing
    // in the search text.
    const bool plus = k == Qt::Key_Plus && (e->modifiers() & Qt::KeypadModifier);
    if (plus && OnFindPage()) {
        e->accept();
        AddRecord();
        return;
    }
    switch (k) {
        case Qt::Key_F2:
            e->accept();
            BtnAdd->click();  // the new-part dialog, also when the button is not shown
            return;
        case Qt::Key_F3:
            e->accept();
            if (BtnEdit->isVisible()) BtnEdit->click();
            return;
        case Qt::Key_F6:
            e->accept();
            SwitchSearchIme();
            return;
        case Qt::Key_F10:
            e->accept();
            EdtFind->setFocus();
            return;
        case Qt::Key_F12:
            e->accept();
            if (OnFindPage()) {
                // Goes back only when Prepare found conditions; otherwise the button is hidden and
                // the key does nothing.
                if (BtnPre->isVisible()) Notebook->setCurrentWidget(PageCondition);
            } else {
                RunSearch();
            }
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            if (OnFindPage()) {
                e->accept();
                Confirm();
                return;
            }
            // Enter in the value of the last condition runs the search.
            if (dbgCondition->GetSelectedField() &&
                zdSelIs(dbgCondition->GetSelectedField()->fieldName(), "FieldValue") &&
                MMTCondition.recNo() == MMTCondition.recordCount()) {
                e->accept();
                RunSearch();
                return;
            }
            // Enter anywhere else on the condition page is left to the base form.
            break;
        default:
            break;
    }
    TFrmBase::FormKeyDown(e);
}

QString PickFromSelect(const QString& resultFieldName, const QString& action) {
    auto* dlg = new TFrmSelect(nullptr, action, QApplication::activeWindow());
    // Set before Prepare, which uses it to decide on the add button.
    dlg->ResultFieldName = resultFieldName;
    dlg->Prepare();
    QString value;
    // The dialog deletes itself on closing, so the value is copied while it is being accepted and
    // not read from it afterwards. Cancelling leaves the string empty.
    QObject::connect(dlg, &QDialog::accepted, dlg, [&value, dlg] { value = dlg->ResultValue; });
    erp::ui::ExecModal(dlg);
    return value;
}

// False means that the control has no field in a structure store, so the lookup doesn't apply.
// Once it does, the result is true even if the user cancels or no action is set.
bool ZdFieldLookup(QWidget* control) {
    Field* field = zdControlField(control);
    auto* store = field ? dynamic_cast<TZdRctStr*>(field->dataSet()) : nullptr;
    if (!store) return false;
    const int s = FindMstSection(store->MstSections, field->fieldName());
    // A field without a section gives an empty action, just like a section whose action is blank,
    // and both end in the message below.
    const QString action = s >= 0 ? store->MstSections.at(s).ActionType.trimmed() : QString();
    if (action.isEmpty()) {
        ShowMsgBox(icInformation, QStringLiteral("提示"), QStringLiteral("请先设置数据浏览结构!!"),
                   control);
        return true;
    }
    if (zdSelIs(action, "BPYWB")) {
        const QString v =
            ShowImeDialog(QStringLiteral("I") + field->fieldName(), field, field->text());
        // Nothing is written after a cancelled dialog, so the data set isn't put into edit for no
        // reason.
        if (!v.isEmpty()) {
            zdSelEditing(store);
            field->setAsString(v);
            zdSelRunSetText(field);
        }
        return true;
    }
    if (zdSelIs(action, "BGetDate")) {
        // The date dialog is given the field itself, so the data set has to be in an edit state
        // before it opens. The set-text event runs afterwards whether or not a date was chosen.
        zdSelEditing(store);
        ShowQueryDateDialog(field, control);
        zdSelRunSetText(field);
        return true;
    }
    // No value is fetched here, because Confirm writes into the control's field itself.
    auto* dlg = new TFrmSelect(control, action, control ? control->window() : nullptr);
    dlg->Prepare();
    erp::ui::ExecModal(dlg);
    return true;
}

void InstallZdSelectServices() {
    static bool installed = false;
    // Further calls do nothing, so more than one form may call this at start.
    if (installed) return;
    installed = true;
    InstallZdRctStrServices();
}
