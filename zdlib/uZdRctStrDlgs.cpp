/*
 * Turns the sections of a TZdRctStr structure into the columns of a grid, writes a rearranged grid
 * back into them, and holds the three dialogs that go with entering parts. BindZdRctStr gives a
 * store its connections and hooks its name lookup to LookupItemName. That lookup writes the field
 * at once when one part matches, lets the user pick among several in TFrmSelectItemName, and opens
 * TFrmNewMaterial when there is none. The new-part dialog saves through a store of its own and
 * writes the new code back into the field that started the lookup. The dialogs read dmDatabase
 * through BindZdRctStr, so it has to be set up before them for a connection to be there.
 */
#include "zdlib/uZdRctStrDlgs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>

#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/ActionGuard.h"
#include "platform/ui/Dialogs.h"
#include "zdlib/core/uZdUtils.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdDBVGrid.h"
#include "zdlib/uZdDataModule.h"
#include "zdlib/uZdLabelEdit.h"
#include "zdlib/uZdMsgDlg.h"
#include "zdlib/uZdStdCtrls.h"

using erp::db::DataSetState;
using erp::db::Field;
using erp::db::FieldType;
using erp::zdlib::FindMstSection;
using erp::zdlib::TMstSection;
using erp::zdlib::TZdCondition;
using erp::zdlib::TZdRctStr;

namespace {

// Names are compared without regard to case, so a structure that spells a field "ITEMCODE" still
// gets the treatment written here for "ItemCode".
bool zdIs(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Calls the OnSetText handler directly with the text the field holds now. LookupItemName does this
// after clear(), so that the handler also runs for a field that has just been emptied.
void zdRunSetText(Field* f) {
    if (f && f->OnSetText) f->OnSetText(*f, f->text());
}

// Puts the data set of a field into edit state unless it is editing or inserting.
void zdEditing(erp::db::DataSet* ds) {
    if (ds && ds->state() != DataSetState::Edit && ds->state() != DataSetState::Insert) ds->edit();
}

// The first button put on a parent without a layout creates the left-aligned row, and later
// buttons join it, so the order of the calls is the order on screen.
TZdButton* zdToolButton(QWidget* parent, const QString& name, const QString& caption) {
    auto* b = new TZdButton(parent);
    b->setObjectName(name);
    b->setText(caption);
    b->setFixedHeight(37);
    b->setMinimumWidth(54);
    if (!parent->layout()) {
        auto* lay = new QHBoxLayout(parent);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->setSpacing(0);
        lay->setAlignment(Qt::AlignLeft);
    }
    parent->layout()->addWidget(b);
    return b;
}

}  // namespace

// OnMessage is reached through the class, not through a store, so one handler serves the stores
// together. The static flag makes repeated calls from BindZdRctStr harmless: a handler that
// someone sets after the first call is not overwritten.
void InstallZdRctStrServices() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    TZdRctStr::OnMessage() = [](const QString& text) {
        ShowMsgBox(icInformation, QStringLiteral("提示"), text);
    };
}

void BindZdRctStr(TZdRctStr& store) {
    InstallZdRctStrServices();
    // Without the data module the store keeps the connections it already has; the lookup hook
    // below is set in either case.
    if (dmDatabase) {
        store.SysDB = dmDatabase->SysDBConnection;
        store.BusinessDB = dmDatabase->BusinessConnection;
    }
    store.OnLookupItemName = [](const QString& name, const QString& model, Field* field) {
        LookupItemName(name, model, field);
    };
}

// ---- grid columns --------------------------------------------------------------------------

void BuildGridColumns(TZdCustomDataGrid* grid, TZdRctStr* store, TZdRctStr* other) {
    if (!grid || !store) return;
    // The sections may come from the other structure, but the fields come from the grid's data set
    // and the read-only state further down from store itself.
    const TZdRctStr* source = other ? other : store;
    erp::db::DataSet* ds = grid->DataSet();
    TZdDBGridColumns* columns = grid->Columns();
    grid->BeginLayout();
    columns->Clear();
    const QStringList& listed = erp::zdlib::LibrarySettings().ListedRights;
    for (const TMstSection& s : source->MstSections) {
        // A section whose RightField is among ListedRights is passed over before its field is
        // looked up, so it gives neither a column nor a required mark, and no message if the field
        // does not exist.
        if (!s.RightField.isEmpty() && erp::zdlib::InCommaList(listed.join(u','), s.RightField))
            continue;
        const QString name = s.Alias();
        Field* f = ds ? ds->findField(name) : nullptr;
        // This also holds for a grid without a data set: each section that gets this far is then
        // reported. The loop goes on instead of returning, because EndLayout must still answer the
        // BeginLayout above.
        if (!f) {
            ShowMsgBox(icInformation, QStringLiteral("提示"), name + QStringLiteral("不存在!!"),
                       grid);
            continue;
        }
        // Done before the Visible test, so that a hidden section without CanNull still makes its
        // field required although no column shows it.
        if (!s.CanNull) f->setRequired(true);
        if (!s.Visible) continue;
        TZdColumn* c = columns->Add();
        c->SetFieldName(name);
        c->Title()->SetCaption(s.CFieldName.isEmpty() ? name : s.CFieldName);
        if (!s.CanNull) c->Title()->SetFontColor(QColor(0, 0, 128));  // a required value
        const bool isName = zdIs(name, "ItemName");
        // ItemName stays open for typing even when its section is read-only, since a typed name is
        // what starts the part lookup.
        c->SetReadOnly(isName ? false : s.IsReadOnly);
        if (isName) c->SetImeMode(imOpen);  // names are typed through the input method
        if (s.displaySize > 0) c->SetWidth(s.displaySize);
        // Reads back the column's read-only state, so it must follow SetReadOnly. A section's
        // ActionType earns a button only where the value can be changed; date-time and memo fields
        // get one even when read-only.
        const bool writable = !c->GetReadOnly() && !store->readOnly();
        if ((writable && !s.ActionType.isEmpty()) || f->dataType() == FieldType::DateTime ||
            f->dataType() == FieldType::Memo)
            c->SetButtonStyle(cbsEllipsis);
        if (zdIs(name, "ItemIndex")) {
            c->SetAlignment(taCenter);
            QFont font = c->GetFont();
            font.setBold(true);
            font.setPointSize(12);
            c->SetFont(font);
            c->SetReadOnly(true);
        }
    }
    grid->EndLayout();
    grid->LayoutChanged();
}

// Moves the sections into the order of the grid's columns and takes over their widths, then saves
// the structure under code. The sections in store are changed before the save, so they keep the
// new order even when it fails.
bool SaveGridLayoutToStructure(TZdCustomDataGrid* grid, TZdRctStr* store, const QString& code,
                               bool ask) {
    if (!grid || !store) return false;
    bool any = false;
    TZdDBGridColumns* columns = grid->Columns();
    for (int i = 0; i < columns->Count(); ++i) {
        TZdColumn* c = (*columns)[i];
        const int s = FindMstSection(store->MstSections, c->FieldName());
        // A column without a section is skipped but still counts in i, so the positions used below
        // are those of the grid.
        if (s < 0) continue;
        any = true;
        // Taking the section out and putting it back at i sorts the list step by step. With
        // sections A, B, C, D and columns C, A, B, the first step gives C, A, B, D, the next two
        // leave that as it is, and D, which has no column, ends up last.
        TMstSection section = store->MstSections.takeAt(s);
        // A hidden column hides its section only after a yes. With ask off, or after another
        // answer, the section keeps its Visible value and only order and width are taken over.
        if (ask && !c->Visible() &&
            AskYesNo(QStringLiteral("是否真的要屏蔽字段!") + c->Title()->GetCaption(),
                     QStringLiteral("提示"), 2, grid) == kZdIdYes)
            section.Visible = false;
        section.displaySize = c->GetWidth();
        // The limit matters when the grid has columns without sections: with the single section A
        // and columns X, A, i is 1 while the list is empty after takeAt, so A goes back in at 0.
        store->MstSections.insert(std::min(i, int(store->MstSections.size())), section);
    }
    // When no column matched a section nothing is saved and the result is false.
    return any && store->SaveStructure(code);
}

// ---- quantity dialog ------------------------------------------------------------------------

TFrmAddItemRct::TFrmAddItemRct(TZdCustomDataGrid* grid, QWidget* parent)
    : TFrmDlgBase(parent), m_grid(grid) {
    setObjectName(QStringLiteral("FrmAddItemRct"));
    setWindowTitle(QStringLiteral("请输入数量"));
    resize(300, 330);
    BtnSave = zdToolButton(Pnlcenter, QStringLiteral("BtnSave"), QStringLiteral("确定[F2]"));
    erp::ConnectAction(this, BtnSave, &QToolButton::clicked, [this] { Save(); });
    Field* selected = grid ? grid->GetSelectedField() : nullptr;
    // The dialog works only when opened from the ItemCode column. Otherwise it stays without edits
    // and ShowAddItemDialog closes it unseen; m_usable being true also implies that m_grid was not
    // null here.
    m_usable = selected && zdIs(selected->fieldName(), "ItemCode");
    if (!m_usable) return;
    // Edits for the grid's columns; `always` ones for the fields of its data set.
    const auto add = [&](const QString& name, int top, bool enabled,
                         bool always = false) -> tZdDBLabelEdit* {
        TZdColumn* column = grid->ColumnByFieldName(name);
        // Without a column there is no edit, with two exceptions: ItemCode, and an `always` name
        // that the data set has as a field. Such an edit takes the field name as its label.
        if (!column && !zdIs(name, "ItemCode") &&
            !(always && grid->DataSet() && grid->DataSet()->findField(name)))
            return nullptr;
        auto* e = new tZdDBLabelEdit(this);
        e->setObjectName(QStringLiteral("Edt") + name);
        e->setGeometry(80, top, 180, 21);
        e->SetDataSource(grid->GetDataSource());
        e->SetDataField(name);
        e->SetLabelCaption(column ? column->Title()->GetCaption() : name);
        e->setEnabled(enabled);
        m_edits << e;
        return e;
    };
    add(QStringLiteral("ItemCode"), 65, false);
    // top moves on only for edits that were made, so missing columns leave no gap: with ItemName,
    // Qty and Price alone they stand at 87, 109 and 131.
    int top = 87;
    const char* const names[] = {"ItemName", "Model",    "Qty",   "MaxQty",
                                 "minQty",   "DisCount", "Price", "Bprice"};
    QWidget* focus = nullptr;
    for (const char* n : names) {
        const QString name = QLatin1String(n);
        tZdDBLabelEdit* e = add(name, top, !zdIs(name, "ItemName"));
        if (!e) continue;
        top += 22;
        // ColumnByFieldName cannot return null here, because add gives no edit for these names
        // unless the grid has the column.
        if (zdIs(name, "Model") || zdIs(name, "DisCount") || zdIs(name, "Price") ||
            zdIs(name, "Bprice"))
            e->SetLinkReadOnly(grid->ColumnByFieldName(name)->GetReadOnly());
        // The later name wins, so MaxQty takes the focus from Qty when both are there.
        if (zdIs(name, "Qty") || zdIs(name, "MaxQty")) focus = e;
    }
    // Under this parent two more fields are offered even when the grid does not show them, as long
    // as its data set has them.
    if (grid->parentWidget() &&
        grid->parentWidget()->objectName() == QStringLiteral("FrmRpSOutItem")) {
        for (const char* n : {"Charger", "Class"}) {
            tZdDBLabelEdit* e = add(QLatin1String(n), top, true, true);
            if (!e) continue;
            top += 22;
            e->Button().SetVisible(true);
        }
    }
    if (focus) focus->setFocus();
}

void TFrmAddItemRct::Save() {
    if (m_usable && m_grid->DataSet()) {
        erp::db::DataSet* ds = m_grid->DataSet();
        // F2 leaves the focus where it is, so the text still being typed has to be pushed into the
        // record before the post, or it would be missing from it.
        if (QWidget* w = QApplication::focusWidget())
            if (auto* e = qobject_cast<tZdDBLabelEdit*>(w))
                if (e->DataLink().editing()) e->DataLink().updateRecord();
        if (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert) ds->post();
    }
    // Reached only when the post did not throw. After a failed post the flag stays false, and
    // closing the dialog then cancels the pending record.
    m_saved = true;
    accept();
}

void TFrmAddItemRct::FormKeyDown(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    // Enter saves only in the edit created last; elsewhere it goes on to the base form. m_edits is
    // empty in an unusable dialog, hence the test before last().
    if (e->key() == Qt::Key_F2 ||
        (enter && !m_edits.isEmpty() && QApplication::focusWidget() == m_edits.last())) {
        e->accept();
        // The key path calls Save directly and not through ConnectAction, so it reports errors
        // itself; an exception must not leave a Qt event handler.
        try {
            Save();
        } catch (const std::exception& ex) {
            ShowErrorBox(erp::zdlib::TranslateDbError(QString::fromUtf8(ex.what())),
                         QStringLiteral("错误"), this);
        }
        return;
    }
    TFrmDlgBase::FormKeyDown(e);
}

void TFrmAddItemRct::closeEvent(QCloseEvent* e) {
    // Closing without a save drops the record being edited or inserted in the grid's data set,
    // including what was typed into it before the dialog opened.
    if (!m_saved && m_usable && m_grid->DataSet()) {
        erp::db::DataSet* ds = m_grid->DataSet();
        if (ds->state() == DataSetState::Edit || ds->state() == DataSetState::Insert) ds->cancel();
    }
    TFrmDlgBase::closeEvent(e);
}

void ShowAddItemDialog(TZdCustomDataGrid* grid) {
    auto* dlg = new TFrmAddItemRct(grid, grid ? grid->window() : nullptr);
    // Whether the dialog can be used is known only after its constructor has looked at the
    // selected field, so it is built first and closed again if not.
    if (!dlg->Usable()) {
        dlg->close();
        return;
    }
    erp::ui::ExecModal(dlg);
}

// ---- new-part dialog -------------------------------------------------------------------------

TFrmNewMaterial::TFrmNewMaterial(QWidget* parent)
    : TFrmDlgBase(parent), m_source(new erp::db::DataSource(&TblMaterial)) {
    setObjectName(QStringLiteral("FrmNewMaterial"));
    setWindowTitle(QStringLiteral("新件"));
    resize(620, 420);
    BtnAdd = zdToolButton(Pnlcenter, QStringLiteral("BtnAdd"), QStringLiteral("增加"));
    BtnSave = zdToolButton(Pnlcenter, QStringLiteral("BtnSave"), QStringLiteral("保存"));
    erp::ConnectAction(this, BtnSave, &QToolButton::clicked, [this] { Save(); });
    auto* row = new QHBoxLayout;
    for (auto* grid : {&DBVBase, &Base2, &dbvPlus}) {
        *grid = new TZdDBVGrid(this);
        (*grid)->DefaultColumns = false;  // only the rows the sections give it
        row->addWidget(*grid);
    }
    DBVBase->setObjectName(QStringLiteral("DBVBase"));
    Base2->setObjectName(QStringLiteral("Base2"));
    dbvPlus->setObjectName(QStringLiteral("dbvPlus"));
    BodyLayout()->addLayout(row, 1);
    // This installs the name lookup as well, so the hook has to be removed after the call and not
    // before it.
    BindZdRctStr(TblMaterial);
    TblMaterial.OnLookupItemName = nullptr;  // this dialog is where unknown parts end up
}

TFrmNewMaterial::~TFrmNewMaterial() {
    // Deleted in the destructor's body, while TblMaterial, which the source points to, still
    // exists; members are destroyed after it.
    delete m_source;
}

TZdDBVGrid* TFrmNewMaterial::GridNamed(const QString& name) const {
    for (TZdDBVGrid* g : {DBVBase, Base2, dbvPlus})
        if (g->objectName().compare(name, Qt::CaseInsensitive) == 0) return g;
    return nullptr;
}

// Fills the three grids from the EMaterial structure and positions the table on the part to edit,
// or on a new record when a field asks for one. False means the structure did not open, and the
// caller then discards the dialog.
bool TFrmNewMaterial::Prepare(Field* field, const QString& itemCode, const QString& itemName) {
    m_field = field;
    if (!TblMaterial.OpenByCode(QStringLiteral("EMaterial"), false)) return false;
    for (const TMstSection& s : TblMaterial.MstSections) {
        // DBControl decides which grid shows the section. One that names none of the three, or
        // whose field the table lacks, gets no row.
        TZdDBVGrid* g = GridNamed(s.DBControl);
        if (!g || !TblMaterial.findField(s.Alias())) continue;
        TVColumn* c = g->Columns()->Add();
        c->SetFieldName(s.Alias());
        c->Title()->SetCaption(s.CFieldName.isEmpty() ? s.Alias() : s.CFieldName);
        c->SetReadOnly(s.IsReadOnly);
        if (!s.IsReadOnly && !s.ActionType.isEmpty()) c->SetButtonStyle(cbsEllipsis);
        if (zdIs(s.Alias(), "NewPriceMode"))
            c->SetPickList({QStringLiteral("取旧价"), QStringLiteral("取新价")});
    }
    // The price choice is offered even when the structure places no such row in dbvPlus, provided
    // the table has the field.
    if (TblMaterial.findField(QStringLiteral("NewPriceMode")) &&
        !dbvPlus->ColumnByFieldName(QStringLiteral("NewPriceMode"))) {
        TVColumn* c = dbvPlus->Columns()->Add();
        c->SetFieldName(QStringLiteral("NewPriceMode"));
        c->Title()->SetCaption(QStringLiteral("价格取向"));
        c->SetPickList({QStringLiteral("取旧价"), QStringLiteral("取新价")});
    }
    // A grid that no section names stays empty rather than listing every field.
    for (TZdDBVGrid* g : {DBVBase, Base2, dbvPlus})
        if (g->Columns()->Count() > 0) g->SetDataSource(m_source);
    if (!itemCode.isEmpty()) {
        TblMaterial.LoadData({{QStringLiteral("ItemCode"), QStringLiteral("等于"), itemCode,
                               QStringLiteral("Varchar")}});
        // An unknown code closes the table again; when a field was given, the step below reopens
        // it and appends a record.
        if (TblMaterial.isEmpty()) TblMaterial.close();
    }
    if (field) {
        if (!TblMaterial.active()) TblMaterial.open();
        if (TblMaterial.isEmpty()) TblMaterial.append();
        zdEditing(&TblMaterial);
        // The three codes start out equal to the text of the calling field; Save brings them into
        // their final form.
        for (const char* n : {"itemCode", "PartsCode", "LevelCode"})
            if (Field* f = TblMaterial.findField(QLatin1String(n))) f->setAsString(field->text());
        if (Field* f = TblMaterial.findField(QStringLiteral("itemName"))) f->setAsString(itemName);
    }
    return true;
}

bool TFrmNewMaterial::Save() {
    try {
        if (!TblMaterial.active()) return false;
        // Pushes a cell still being edited into the record before its values are read below.
        for (TZdDBVGrid* g : {DBVBase, Base2, dbvPlus})
            if (g->DataLink()) g->DataLink()->updateRecord();
        const auto text = [&](const char* n) {
            Field* f = TblMaterial.findField(QLatin1String(n));
            return f ? f->asString() : QString();
        };
        const auto set = [&](const char* n, const QString& v) {
            if (Field* f = TblMaterial.findField(QLatin1String(n))) f->setAsString(v);
        };
        const bool editing = TblMaterial.state() == DataSetState::Edit ||
                             TblMaterial.state() == DataSetState::Insert;
        // The codes are rewritten only while the record is open for changes. PartsCode is put in
        // upper case first, because it stands in for an empty ItemCode just below.
        if (editing) {
            set("itemCode", text("itemCode").trimmed());
            set("PartsCode", text("PartsCode").toUpper());
            set("Model", text("Model").toUpper());
            if (text("ItemCode").isEmpty()) set("ItemCode", text("PartsCode"));
            const QString code = text("ItemCode").toUpper();
            set("ItemCode", code);
            // LevelCode is what follows the first blank, at most 30 characters: "AB 1203" has its
            // blank at 2 and gives "1203", while "AB1203" has none and is taken from its start.
            const int blank = code.indexOf(u' ');
            set("LevelCode", (blank >= 0 ? code.mid(blank + 1) : code).left(30));
            const QString name = text("ItemName");
            if (!name.isEmpty()) {
                // The input codes are derived from the name on each save of an open record, so
                // they follow a changed name; an empty name leaves the stored ones alone.
                const erp::ImeCodes codes = erp::zdlib::LookupImeCodes(name);
                set("PY", codes.PY);
                set("WBH", codes.WBH);
                set("WB", codes.WB);
                if (erp::db::Connection* sys = TblMaterial.SysDB)
                    erp::zdlib::StoreMaterialNameCodes(*sys, name, codes);
            }
        }
        // Read again after the changes above, so that the condition of the save and the calling
        // field both get the final code.
        const QString code = text("ItemCode");
        // A refused save is turned into an exception to share the error box below; the dialog then
        // stays open with its data and the calling field is untouched.
        if (!TblMaterial.SaveData({{QStringLiteral("ItemCode"), QStringLiteral("等于"), code,
                                    QStringLiteral("Varchar")}},
                                  true))
            throw std::runtime_error(TblMaterial.LastError().toStdString());
        if (m_field) {
            // The calling data set may have left its edit state while this dialog was open.
            zdEditing(m_field->dataSet());
            m_field->setText(code);
        }
        accept();
        return true;
    } catch (const std::exception& e) {
        ShowErrorBox(erp::zdlib::TranslateDbError(QString::fromUtf8(e.what())),
                     QStringLiteral("错误"), this);
        return false;
    }
}

void TFrmNewMaterial::FormKeyDown(QKeyEvent* e) {
    const bool enter = e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter;
    if (e->key() == Qt::Key_F5) {
        e->accept();
        Save();
        return;
    }
    if (e->key() == Qt::Key_F2) {  // the add button has no work of its own
        e->accept();
        return;
    }
    if (enter) {
        TZdDBVGrid* grids[] = {DBVBase, Base2, dbvPlus};
        for (int i = 0; i < 3; ++i) {
            TZdDBVGrid* g = grids[i];
            if (!g->isAncestorOf(QApplication::focusWidget()) && QApplication::focusWidget() != g)
                continue;
            // Before the last row Enter belongs to the base form. With 5 rows, index 2 is below 4
            // and breaks out; index 4 is not, so the focus moves to the next grid, or the third
            // grid saves. A grid without rows compares with -1 and so does not hold the focus.
            if (g->GetSelectedIndex() < g->Columns()->Count() - 1) break;
            e->accept();
            if (i == 2) {
                Save();
            } else {
                grids[i + 1]->setFocus();
                grids[i + 1]->SetSelectedIndex(0);
            }
            return;
        }
    }
    TFrmDlgBase::FormKeyDown(e);
}

void ShowNewMaterialDialog(Field* field, const QString& itemCode, const QString& itemName) {
    auto* dlg = new TFrmNewMaterial(QApplication::activeWindow());
    if (!dlg->Prepare(field, itemCode, itemName)) {
        dlg->close();
        return;
    }
    erp::ui::ExecModal(dlg);
}

// ---- part-name picker ------------------------------------------------------------------------

TFrmSelectItemName::TFrmSelectItemName(erp::db::SqlQuery* rows, QWidget* parent)
    : TFrmDlgBase(parent), m_rows(rows), m_source(new erp::db::DataSource(rows)) {
    setObjectName(QStringLiteral("FrmSelectItemName"));
    setWindowTitle(QStringLiteral("请选择品种"));
    resize(460, 320);
    dbgrid = new TZdDBGrid(this);
    dbgrid->setObjectName(QStringLiteral("dbgrid"));
    dbgrid->SetDataSource(m_source.get());
    dbgrid->SetReadOnly(true);
    BodyLayout()->addWidget(dbgrid, 1);
    dbgrid->OnDblClick = [this](QObject*) { Choose(); };
}

TFrmSelectItemName::~TFrmSelectItemName() = default;

void TFrmSelectItemName::Choose() {
    // The result is the first column of the current row. Without a row Chosen stays empty, which
    // LookupItemName takes as no choice.
    if (m_rows->active() && !m_rows->isEmpty()) Chosen = m_rows->field(0).asString();
    accept();
}

void TFrmSelectItemName::FormKeyDown(QKeyEvent* e) {
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        e->accept();
        Choose();
        return;
    }
    TFrmDlgBase::FormKeyDown(e);
}

// Resolves a typed name to a value for field. The field is put into edit state first, since each
// outcome with a connection may write it; without a connection its value stays as it was.
void LookupItemName(const QString& name, const QString& model, Field* field) {
    if (!field) return;
    zdEditing(field->dataSet());
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        field->clear();
        zdRunSetText(field);
        return;
    }
    erp::db::Connection* conn = dmDatabase ? dmDatabase->BusinessConnection : nullptr;
    if (!conn) return;
    // One flag decides both the form of the SQL and whether the model parameter is bound below;
    // the two must agree.
    const bool byModel = !model.isEmpty() && erp::zdlib::LibrarySettings().MatchModelInPicker;
    const QString sql = erp::zdlib::MaterialPickSql(conn->dialect(), byModel);
    auto* rows = new erp::db::SqlQuery(conn);
    rows->setSql(sql);
    // The escaping makes a typed % or _ match itself, and the added % on both sides finds the name
    // anywhere in the text: "bolt" is searched as "%bolt%".
    rows->setParam(QStringLiteral("name"),
                   QStringLiteral("%") + erp::db::Dialect::escapeLike(trimmed) + u'%');
    if (byModel) rows->setParam(QStringLiteral("model"), model);
    rows->open();
    if (rows->recordCount() == 1) {
        field->setText(rows->field(0).asString());
        delete rows;
        return;
    }
    if (rows->isEmpty()) {
        delete rows;
        // The unmatched name is taken out of the field before the dialog opens, so cancelling
        // leaves it empty; a successful save there writes the new code into it.
        field->clear();
        zdRunSetText(field);
        ShowNewMaterialDialog(field, QString(), trimmed);
        return;
    }
    auto* dlg = new TFrmSelectItemName(rows, QApplication::activeWindow());
    QString chosen;
    // The choice is copied out as the dialog is accepted, so that dlg need not be touched once
    // ExecModal has returned. A cancelled dialog leaves chosen empty and the field as it was.
    QObject::connect(dlg, &QDialog::accepted, [&chosen, dlg] { chosen = dlg->Chosen; });
    erp::ui::ExecModal(dlg);
    if (!chosen.isEmpty()) {
        zdEditing(field->dataSet());
        field->setText(chosen);
    }
}
