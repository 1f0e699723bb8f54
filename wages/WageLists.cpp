/*
 * Drives the wage tables' list windows and their edit dialogs from configuration instead of one
 * form per table. The list opens its query, creates a dialog for adding or modifying, and lends it
 * its own dataset; the dialog copies the current row into line edits, checks the code, and copies
 * the edits back before the base class saves. Afterwards the list detaches the dialog, drops an
 * unfinished edit, reads its rows again and looks for the row to stand on. Mode 1 adds a row and
 * mode 2 modifies one, in the list and the dialog alike.
 */
#include "wages/WageLists.h"

#include <QCheckBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QLocale>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "platform/db/Connection.h"
#include "platform/db/DataSet.h"
#include "platform/db/Dialect.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"
#include "schema/Schema.h"
#include "wages/core/WageStatements.h"
#include "wages/core/Wages.h"
#include "zdlib/DBGridEh.h"

namespace erp::wages {

// ---- edit dialog

TWageDataEdit::TWageDataEdit(WageEditConfig config, QWidget* parent)
    : TFrmBaseDataEdit(parent), config_(std::move(config)) {
    setWindowTitle(config_.caption);
    auto* panel = new QVBoxLayout(Panel1);
    group_ = new QGroupBox(config_.group, Panel1);
    panel->addWidget(group_);
    form_ = new QFormLayout(group_);
    for (const WageEditField& f : config_.fields) {
        auto* e = new QLineEdit(group_);
        e->setObjectName(f.name);
        e->setReadOnly(f.readOnly);
        // Allows an optional minus, up to 14 digits and up to 4 decimals: "-12.3456" can be typed,
        // "1.23456" cannot. LoadControls prints 4 decimals, so loaded values fit the pattern.
        if (f.number) {
            e->setValidator(new QRegularExpressionValidator(
                QRegularExpression(QStringLiteral("-?[0-9]{0,14}(\\.[0-9]{0,4})?")), e));
            e->setAlignment(Qt::AlignRight);
        }
        form_->addRow(f.label, e);
        // Keyed in lower case to match Edit(), which lowers the name it is given; a field is found
        // whatever the case of its name.
        edits_.insert(f.field.toLower(), e);
    }
    // Leaving the edit, changed or not.
    for (const WageEditField& f : config_.fields) {
        // Normally only the code edit gets the leave handler; with codeCheckOnEveryEdit set,
        // leaving any of the edits runs it.
        if (f.field != config_.codeField && !config_.codeCheckOnEveryEdit) continue;
        master::OnLeave(Edit(f.field), [this] { CodeLeft(); });
    }
    resize(420, 100 + 34 * int(config_.fields.size()));
}

// Records the target and lets eventFilter see the key. Calling it again for the same edit replaces
// the earlier target.
void TWageDataEdit::EnterMovesTo(QWidget* from, QWidget* to) {
    enterTargets_.insert(from, to);
    from->installEventFilter(this);
}

bool TWageDataEdit::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && enterTargets_.contains(watched)) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // Leaving the edit runs its exit handlers (master::OnLeave).
            enterTargets_.value(watched)->setFocus();
            return true;
        }
    }
    return TFrmBaseDataEdit::eventFilter(watched, event);
}

// Returns nullptr for an empty or unknown field name, so a configuration without a code field
// yields no code edit and callers have to test for that.
QLineEdit* TWageDataEdit::Edit(const QString& field) const {
    return field.isEmpty() ? nullptr : edits_.value(field.toLower());
}

// Gives the button and the edit's pick key the same action, so mouse and keyboard do the same
// thing. Returns nullptr and adds nothing when the dialog has no edit for the field.
QToolButton* TWageDataEdit::AddLookup(const QString& field, const QString& buttonName,
                                      std::function<void()> action) {
    QLineEdit* e = Edit(field);
    if (!e) return nullptr;
    QToolButton* b = LookupButton(group_, buttonName);
    master::PutBesideFormField(form_, e, b);
    e->setToolTip(LookupHint());
    ConnectAction(this, b, &QToolButton::clicked, action);
    master::OnPickKey(e, [this, action] { runAction(action); });
    return b;
}

void TWageDataEdit::FormShow() {
    // Opened without a list (a lookup's add button): the dialog's own query of
    // its table, empty to add, on the keyed row to modify.
    if (EditDataSet() == AdoqEdit && AdoqEdit->sql().isEmpty()) {
        const schema::Table* t = schema::Schema::accountSet().findTable(config_.table);
        QString identity;
        for (const schema::Column& c : t ? t->columns : QList<schema::Column>{})
            if (c.identity) identity = c.name;
        // The update key is the opener's KeyColumn if given, then the configured code field, then
        // the table's identity column. With no KeyColumn and a code field "Code", for example,
        // rows are keyed by "Code".
        const QString key = !KeyColumn.isEmpty()           ? KeyColumn
                            : !config_.codeField.isEmpty() ? config_.codeField
                                                           : identity;
        // Only modifying with a known key column selects a single row; otherwise the statement is
        // built without a key and no parameter is set.
        const bool one = EditMode == 2 && !KeyColumn.isEmpty();
        AdoqEdit->setSql(WageEditRowSql(config_.table, one ? KeyColumn : QString()));
        if (one) AdoqEdit->setParam(QStringLiteral("key"), KeyValue);
        AdoqEdit->setUpdateTable(config_.table, {key}, identity);
    }
    TFrmBaseDataEdit::FormShow();
    LoadControls();
    ShowRowExtras();
    FocusCode();
}

void TWageDataEdit::FocusCode() {
    if (QLineEdit* code = Edit(config_.codeField))
        code->setFocus();
    else if (!config_.fields.isEmpty())
        Edit(config_.fields.first().field)->setFocus();
}

// Refills the edits from the dataset's current row, so values typed for the previous row do not
// carry over into the next one.
void TWageDataEdit::PrepareNewRow() {
    LoadControls();
    FocusCode();
}

void TWageDataEdit::LoadControls() {
    db::DataSet* ds = EditDataSet();
    if (!ds || !ds->active()) return;
    for (const WageEditField& f : config_.fields) {
        db::Field* field = ds->findField(f.field);
        QLineEdit* e = Edit(f.field);
        // A configured field that the dataset lacks is skipped here and in StoreControls, so its
        // edit is neither filled nor saved.
        if (!field || !e) continue;
        // Null shows as an empty edit, and StoreControls turns an empty edit back into null, so
        // "no value" and 0 stay distinct. A number such as 1234.5 is shown as "1234.5000".
        if (field->isNull())
            e->clear();
        else if (f.number)
            e->setText(QString::number(field->asFloat(), 'f', 4));
        else
            e->setText(field->asString());
    }
    // Only a row being modified has a code of its own to remember; for a new row this stays empty
    // until SaveData succeeds.
    if (!config_.codeField.isEmpty() && ds->findField(config_.codeField))
        storedCode_ = EditMode == 2 ? ds->fieldByName(config_.codeField).asString() : QString();
}

void TWageDataEdit::StoreControls() {
    db::DataSet* ds = EditDataSet();
    if (!ds || !ds->active()) return;
    // A row in Insert state must stay a new row, so edit() is called only when the dataset is in
    // neither writing state.
    if (ds->state() != db::DataSetState::Edit && ds->state() != db::DataSetState::Insert)
        ds->edit();
    for (const WageEditField& f : config_.fields) {
        db::Field* field = ds->findField(f.field);
        QLineEdit* e = Edit(f.field);
        if (!field || !e) continue;
        // Texts as typed; a number edit holds digits only.
        const QString text = e->text();
        if (text.isEmpty())
            field->clear();
        else if (f.number)
            field->setAsFloat(text.trimmed().toDouble());
        else
            field->setAsString(text);
    }
}

bool TWageDataEdit::CodeTaken(const QString& code) const {
    if (config_.codeField.isEmpty() || code.isEmpty()) return false;
    // The row being modified already holds its own code in the table, so finding that code there
    // is no duplicate.
    if (EditMode == 2 && code == storedCode_) return false;
    return WageRowHas(DMData().ADOConnection1(), config_.table, config_.codeField, code);
}

// Checks a new row's code as soon as the user leaves the edit, and clears it when the table
// already has it. ValidateData repeats the check at save time, since the code may have been taken
// in the meantime.
void TWageDataEdit::CodeExit() {
    QLineEdit* code = Edit(config_.codeField);
    // Not after the dialog closed, nor for the row this dialog just saved.
    if (!code || code->isReadOnly() || EditMode != 1 || !isVisible()) return;
    const QString text = code->text();
    if (!storedCode_.isEmpty() && text == storedCode_) return;
    if (!CodeTaken(text)) return;
    if (!config_.duplicateMessage.isEmpty()) ShowInfo(config_.duplicateMessage, this);
    code->clear();
}

QString TWageDataEdit::ControlCaption(const QString& column) const {
    for (const WageEditField& f : config_.fields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0) return CaptionOfLabel(f.label);
    return {};
}

// Without a code edit there is nothing to check and the data passes. Otherwise an empty code is
// refused in both modes, while the duplicate test runs only for new rows. A refusal puts the focus
// back on the code, even when no message is configured.
bool TWageDataEdit::ValidateData() {
    QLineEdit* code = Edit(config_.codeField);
    if (!code) return true;
    const QString text = code->text();
    if (text.isEmpty()) {
        if (!config_.emptyMessage.isEmpty())
            ui::ShowMessage(QStringLiteral("提示"), config_.emptyMessage, this);
        code->setFocus();
        return false;
    }
    // A new row's code that the table holds already; a stored row's changed
    // code is left to the table's own key, whose refusal the save tells.
    if (EditMode == 1 && CodeTaken(text)) {
        if (!config_.duplicateMessage.isEmpty()) ShowInfo(config_.duplicateMessage, this);
        code->clear();
        code->setFocus();
        return false;
    }
    return true;
}

bool TWageDataEdit::SaveData() {
    // The edits must reach the dataset before the base class saves it. The stored code is renewed
    // only after a successful save, so a failed one leaves the earlier code in force.
    StoreControls();
    if (!TFrmBaseDataEdit::SaveData()) return false;
    if (db::DataSet* ds = EditDataSet(); ds && !config_.codeField.isEmpty())
        storedCode_ = ds->fieldByName(config_.codeField).asString();
    return true;
}

// ---- list

TWageList::TWageList(const QString& moduleId, const QString& caption, const QString& table,
                     const QString& keyField, const QString& identity, QList<Column> columns,
                     QWidget* parent)
    : TMDIBaseData(parent),
      table_(table),
      keyField_(keyField),
      identity_(identity),
      caption_(caption),
      columns_(std::move(columns)) {
    setObjectName(moduleId);
    setWindowTitle(caption);
    KeyField = keyField;
    HelpPage = QStringLiteral("other.htm");
    // The list's own set-up: its caption, columns and module id are fixed, and
    // it writes no entry row in the system log.
    WritesEntryLog = false;
    ChkAdd->hide();
    BtInterface->hide();
}

void TWageList::InitForm() {
    TMDIBaseData::InitForm();
    setWindowTitle(caption_);
    // Assigned after the base set-up so that the list's fixed table, key and caption replace
    // whatever that set-up left in them. The update table is then named before the list opens.
    TableCode = table_;
    KeyField = keyField_;
    BuildGridColumns();
    ADOqData->setUpdateTable(table_, {KeyField}, identity_);
    OpenList(ListSql(), ListValues());
    PrintWhere.clear();
}

void TWageList::BuildGridColumns() {
    // Clearing first keeps a repeated set-up from adding the columns twice; the sorted column is
    // forgotten because it belonged to the old set.
    DBGrid1->Columns()->Clear();
    for (const Column& c : columns_) DBGrid1->AddColumn(c.field, c.caption, c.width, true);
    SortedColumn.clear();
}

QString TWageList::ListSql() const {
    return WageListSql(table_, KeyField);
}

void TWageList::Requery() {
    // The sort is saved and set again so that the user's order survives reading the rows anew.
    const QString sort = ADOqData->sort();
    ADOqData->requery();
    ADOqData->setSort(sort);
}

// An empty string means "no current row"; OpenEdit and LocateKey both rely on that.
QString TWageList::CurrentKey() const {
    if (!ADOqData->active() || ADOqData->isEmpty()) return {};
    return ADOqData->fieldByName(KeyField).asString();
}

// Walks the rows from the first and stays on the match. Without a match it goes back to the row it
// started from, if that bookmark is still valid, so a failed search does not move the user.
bool TWageList::LocateKey(const QString& key) {
    if (!ADOqData->active() || key.isEmpty()) return false;
    const db::Bookmark start = ADOqData->bookmark();
    for (ADOqData->first(); !ADOqData->eof(); ADOqData->next())
        if (ADOqData->fieldByName(KeyField).asString() == key) return true;
    if (ADOqData->bookmarkValid(start)) ADOqData->gotoBookmark(start);
    return false;
}

void TWageList::OpenEdit(int mode) {
    const QString current = CurrentKey();
    // There is nothing to modify without a current row; adding works on an empty list too.
    if (mode == 2 && current.isEmpty()) return;
    std::unique_ptr<TFrmBaseDataEdit> owner = CreateEdit();
    TFrmBaseDataEdit& dlg = *owner;
    dlg.EditMode = quint8(mode);
    dlg.KeyColumn = KeyField;
    dlg.KeyValue = current;
    dlg.RightModule = ModuleCode;
    // The dialog works directly on the list's rows, so the list's cursor and edit state are shared
    // while it is open. It is detached right after closing, before the list cancels and reads
    // again.
    dlg.DSEdit->setDataSet(ADOqData);
    if (OnEditDialog) OnEditDialog(dlg);
    ui::ExecModal(&dlg);
    dlg.DSEdit->setDataSet(nullptr);
    // A row still being edited or inserted when the dialog closes was not saved; it is undone
    // before the rows are read again.
    if (ADOqData->state() == db::DataSetState::Edit ||
        ADOqData->state() == db::DataSetState::Insert)
        ADOqData->cancel();
    const QString added = mode == 1 ? AddedId(dlg) : QString();
    Requery();
    // Tries the added row first, then the row that was current before. If a new "007" is not
    // found, the cursor returns to the former "003"; the last row is used only after adding, when
    // neither key is found.
    if (!LocateKey(added) && !LocateKey(current) && mode == 1 && !ADOqData->isEmpty())
        ADOqData->last();
    RefreshCount();
}

void TWageList::BtAddClick() {
    // The base class's own click handling runs before the dialog opens, here and in BtEditClick.
    TMDIBaseData::BtAddClick();
    OpenEdit(1);
}

void TWageList::BtEditClick() {
    TMDIBaseData::BtEditClick();
    OpenEdit(2);
}

}  // namespace erp::wages
