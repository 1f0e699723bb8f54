/*
 * Builds an edit dialog for one table out of a MasterEditConfig and moves a row between the
 * dataset and the controls. The constructor fills controls_ in step with config_.fields, and the
 * methods here pair the two lists by index. FormShow opens the rows, prepares or finds the row to
 * edit and calls LoadControls; SaveData calls StoreControls before the base class saves.
 * ValidateData reads the code from the row, so the controls must be stored before it runs. OldCode
 * holds the code the row had when it was shown and decides duplicates and renames, while LastCode
 * and LastAutoId remember the row saved last for the next new one.
 */
#include "master/uMasterEdit.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QToolButton>
#include <QVBoxLayout>

#include "frame/ActionConnect.h"
#include "frame/FormHelpers.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "master/EditHooks.h"
#include "master/core/MasterCodes.h"
#include "master/core/MasterRows.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/Dialogs.h"

namespace erp::master {

// The base class supplies Panel1 and AdoqEdit, which are used here straight away. The loop appends
// one control per field without skipping, so controls_[i] belongs to config_.fields[i]; a field
// that added no control would shift the later pairs.
TFrmMasterEdit::TFrmMasterEdit(const MasterEditConfig& config, QWidget* parent)
    : TFrmBaseDataEdit(parent), config_(config) {
    setObjectName(QStringLiteral("Frm") + config.table + QStringLiteral("DataEdit"));
    setWindowTitle(config.caption);
    auto* form = new QFormLayout(Panel1);
    for (const MasterField& f : config_.fields) {
        QWidget* w = nullptr;
        switch (f.kind) {
            case MasterField::Check: {
                auto* c = new QCheckBox(f.label, Panel1);
                w = c;
                break;
            }
            case MasterField::Choice: {
                auto* c = new QComboBox(Panel1);
                c->addItems(f.items);
                c->setEditable(false);
                w = c;
                break;
            }
            case MasterField::Memo: {
                auto* m = new QPlainTextEdit(Panel1);
                m->setMaximumHeight(60);
                w = m;
                break;
            }
            case MasterField::Number:
            case MasterField::Integer: {
                auto* e = new QLineEdit(Panel1);
                e->setAlignment(Qt::AlignRight);
                // With no input method, typed digits reach the validator directly instead of
                // through a composition window.
                e->setAttribute(Qt::WA_InputMethodEnabled, false);
                // Digits only, with at most the column's decimals; a sign in front.
                const int decimals = f.kind == MasterField::Integer ? 0 : qMax(0, f.decimals);
                // With decimals 2 the pattern takes "-12.34" and stops a third decimal; without
                // decimals at most nine digits are taken, for a Number field as well. The digit
                // counts start at 0 so that half-typed text is accepted, which also lets a lone
                // "-" through; InvalidNumberControl finds that later.
                const QString pattern =
                    decimals > 0 ? QStringLiteral("-?[0-9]{0,15}(\\.[0-9]{0,%1})?").arg(decimals)
                                 : QStringLiteral("-?[0-9]{0,9}");
                // The edit owns its validator. ValidateData also recognises a number edit by its
                // having one, so a validator on a text edit would change how the required check
                // treats it.
                e->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), e));
                w = e;
                break;
            }
            default: {
                auto* e = new QLineEdit(Panel1);
                if (f.maxLength > 0) e->setMaxLength(f.maxLength);
                w = e;
                break;
            }
        }
        // A field "Id" without a name of its own gets the object name "EditId".
        w->setObjectName(f.name.isEmpty() ? QStringLiteral("Edit") + f.field : f.name);
        if (f.zeroWhenLeftEmpty)
            if (auto* e = qobject_cast<QLineEdit*>(w))
                OnLeave(e, [e] {
                    if (e->text().trimmed().isEmpty()) e->setText(QStringLiteral("0"));
                });
        // A check box carries its label itself. The empty label text makes QFormLayout create no
        // label, so ArrangeFieldColumns later meets this row without a label item.
        if (f.kind == MasterField::Check)
            form->addRow(QString(), w);
        else
            form->addRow(f.label, w);
        controls_ << w;
    }
    if (auto* code = qobject_cast<QLineEdit*>(controls_.value(0));
        code && config_.codeWithoutInputMethod)
        code->setAttribute(Qt::WA_InputMethodEnabled, false);
    // Leaving the code (or another field named for it) looks the code up.
    const QStringList exitFields = config_.exitCheckFields.isEmpty()
                                       ? QStringList{QStringLiteral("Id")}
                                       : config_.exitCheckFields;
    // A name in exitCheckFields that matches no field is skipped. Whichever field is left, it is
    // the code box that gets checked; the left control is passed on only to decide about the
    // focus.
    for (const QString& field : exitFields)
        if (QWidget* w = control(field)) OnLeave(w, [this, w] { CodeExit(w); });
    // Only the statement is set here; FormShow opens it.
    AdoqEdit->setSql(RowsByIdSql(config_.table));
    if (!config_.copyFields.isEmpty()) {
        ChkCopy = new QCheckBox(QStringLiteral("新增时复制上一记录信息"), this);
        ChkCopy->setObjectName(QStringLiteral("ChkCopy"));
        if (auto* outer = qobject_cast<QBoxLayout*>(layout())) outer->insertWidget(1, ChkCopy);
    }
    // The height grows with the number of fields: ten fields give 120 + 30 * 10 = 420.
    resize(420, 120 + 30 * int(config_.fields.size()));
}

// The order matters: PrepareNewRow writes the defaults into the row, CopyLastRecord then
// overwrites some of them, and LoadControls comes last because both write to the row and not to
// the controls.
void TFrmMasterEdit::RowAppended() {
    PrepareNewRow(true);
    if (ChkCopy && ChkCopy->isChecked()) CopyLastRecord();
    // A new row's code is typed, also where a stored one cannot change.
    if (auto* code = qobject_cast<QLineEdit*>(controls_.value(0));
        code && config_.codeReadOnlyOnModify)
        code->setReadOnly(false);
    LoadControls();
    if (QWidget* first = firstEditable()) first->setFocus();
}

// Takes the rows out of the form layout and deals them out again into new column layouts.
// Afterwards Panel1 no longer has a QFormLayout, so AddNote and AddPickButton find no form and do
// nothing; call them before this. control() keeps working, since controls_ is untouched.
void TFrmMasterEdit::ArrangeFieldColumns(const QList<int>& rowsPerColumn,
                                         const QStringList& titles) {
    auto* form = qobject_cast<QFormLayout*>(Panel1->layout());
    if (!form) return;
    QList<QFormLayout::TakeRowResult> labelled;
    QList<QLayoutItem*> spanning;
    // takeRow hands over the layout items and leaves the widgets alive, whereas removeRow would
    // delete them.
    while (form->rowCount() > 0) {
        QFormLayout::TakeRowResult row = form->takeRow(0);
        // A check box or a note keeps its place among the fields; a nested
        // layout without a label (a picture panel) goes to the side.
        if (row.labelItem || (row.fieldItem && row.fieldItem->widget()))
            labelled << row;
        else if (row.fieldItem)
            spanning << row.fieldItem;
    }
    // A widget holds one layout at a time, so the old one must be gone before the new one is
    // installed on Panel1.
    delete form;
    auto* columns = new QHBoxLayout(Panel1);
    int next = 0;
    for (int c = 0; next < labelled.size(); ++c) {
        // Ten rows with rowsPerColumn {4, 3} give columns of 4, 3 and the remaining 10 - 7 = 3.
        // Notes and check boxes count as rows too.
        const int take = c < rowsPerColumn.size() ? rowsPerColumn[c] : int(labelled.size()) - next;
        QFormLayout* column = nullptr;
        if (c < titles.size()) {
            auto* box = new QGroupBox(titles[c], Panel1);
            // Rows added to this form become children of the group box, so their controls no
            // longer have Panel1 as direct parent.
            column = new QFormLayout(box);
            columns->addWidget(box, 1, Qt::AlignTop);
        } else {
            column = new QFormLayout;
            columns->addLayout(column, 1);
        }
        for (int i = 0; i < take && next < labelled.size(); ++i, ++next) {
            QFormLayout::TakeRowResult& row = labelled[next];
            QWidget* label = row.labelItem ? row.labelItem->widget() : nullptr;
            // A row without a label is added across both form columns, so a check box or a note
            // starts at the left edge.
            if (!label)
                column->addRow(row.fieldItem->widget());
            else if (row.fieldItem->widget())
                column->addRow(label, row.fieldItem->widget());
            else if (row.fieldItem->layout())
                column->addRow(label, row.fieldItem->layout());
            // addRow makes new layout items for the widgets, so the old wrappers are deleted here.
            // Deleting such an item leaves its widget alone.
            delete row.labelItem;
            if (!row.fieldItem->layout()) delete row.fieldItem;  // a layout item is the layout
        }
    }
    if (!spanning.isEmpty()) {
        auto* side = new QVBoxLayout;
        for (QLayoutItem* item : spanning) {
            if (QLayout* l = item->layout())
                side->addLayout(l);
            else if (QWidget* w = item->widget()) {
                side->addWidget(w);
                delete item;
            }
        }
        // The stretch takes up the spare height, so the side panels stay at the top.
        side->addStretch();
        columns->addLayout(side);
    }
}

// Finds the control by column name, ignoring case, at the same index as its field. An unknown
// column gives nullptr, which callers must check.
QWidget* TFrmMasterEdit::control(const QString& field) const {
    for (int i = 0; i < config_.fields.size(); ++i)
        if (config_.fields[i].field.compare(field, Qt::CaseInsensitive) == 0) return controls_[i];
    return nullptr;
}

// Does nothing when the field is unknown or Panel1 has no form layout any more. The note becomes a
// row of its own and so counts in the rowsPerColumn of ArrangeFieldColumns.
void TFrmMasterEdit::AddNote(const QString& field, const QString& text) {
    auto* form = qobject_cast<QFormLayout*>(Panel1->layout());
    QWidget* w = control(field);
    if (!form || !w) return;
    int row = 0;
    QFormLayout::ItemRole role;
    form->getWidgetPosition(w, &row, &role);
    // The row is -1 when the control is not directly in the form, for example because it sits in a
    // nested layout.
    if (row < 0) return;
    form->insertRow(row + 1, QString(), new QLabel(text, Panel1));
}

QToolButton* TFrmMasterEdit::AddPickButton(const QString& field, const QString& name,
                                           std::function<void()> pick) {
    auto* form = qobject_cast<QFormLayout*>(Panel1->layout());
    QWidget* edit = control(field);
    if (!form || !edit) return nullptr;
    QToolButton* button = LookupButton(Panel1, name);  // takes no focus
    PutBesideFormField(form, edit, button);
    // The button gets its connection first, because the next line moves `pick` away and leaves
    // nothing to connect.
    ConnectAction(this, button, &QToolButton::clicked, pick);
    OnPickKey(edit, std::move(pick));
    return button;
}

// Looks at the fields of the dataset and not at the database, so without a dataset the answer is
// false.
bool TFrmMasterEdit::hasAutoId() const {
    db::DataSet* ds = EditDataSet();
    return ds && ds->findField(QStringLiteral("AutoId"));
}

// Opens AdoqEdit only when it is the dataset being edited and is not open yet. The row to modify
// is found before the base class shows the form; OldCode, the read-only state and the controls
// follow after it, since they depend on the current row.
void TFrmMasterEdit::FormShow() {
    db::DataSet* ds = EditDataSet();
    if (ds == AdoqEdit && !AdoqEdit->active()) {
        db::Connection& conn = DMData().ADOConnection1();
        const bool autoId =
            conn.columnNames(config_.table).contains(QStringLiteral("autoid"), Qt::CaseInsensitive);
        // AutoId identifies the row where the table has that column, which leaves the code free to
        // change; otherwise the code itself is the key.
        if (autoId)
            AdoqEdit->setUpdateTable(config_.table, {QStringLiteral("AutoId")},
                                     QStringLiteral("AutoId"));
        else
            AdoqEdit->setUpdateTable(config_.table, {QStringLiteral("Id")});
        AdoqEdit->open();
        // Walks the rows until the key matches and stays there. The stored value is trimmed but
        // KeyValue is not, so KeyValue must come without blanks around it.
        const QString key = KeyColumn.isEmpty() ? QStringLiteral("Id") : KeyColumn;
        if (EditMode == 2 && !KeyValue.isEmpty())
            for (AdoqEdit->first(); !AdoqEdit->eof(); AdoqEdit->next())
                if (AdoqEdit->fieldByName(key).asString().trimmed() == KeyValue) break;
    }
    TFrmBaseDataEdit::FormShow();
    ds = EditDataSet();
    // Mode 1 is a new row: it has no old code, and the proposed code follows the highest in the
    // table, since nothing has been saved yet. Any other mode takes the current row's code as the
    // old one.
    if (EditMode == 1) {
        OldCode.clear();
        PrepareNewRow(false);
    } else {
        OldCode = codeText(ds->fieldByName(QStringLiteral("Id")).asString());
    }
    // Set in both modes, so a new row's code box is made writable as well.
    if (auto* code = qobject_cast<QLineEdit*>(controls_.value(0)))
        code->setReadOnly(EditMode == 2 && config_.codeReadOnlyOnModify);
    LoadControls();
    if (QWidget* first = firstEditable()) first->setFocus();
}

// Only the code box is tested for being read-only; the second control is returned as it is. A
// read-only code that is the sole field is still returned, and without fields the result is
// nullptr.
QWidget* TFrmMasterEdit::firstEditable() const {
    auto* code = qobject_cast<QLineEdit*>(controls_.value(0));
    if (code && code->isReadOnly() && controls_.size() > 1) return controls_.value(1);
    return controls_.value(0);
}

// Enter in an enterToSaveAdd field moves the focus to the button and stops there, so a further
// Enter is needed to press it. Other keys, and Enter while the button is hidden, go to the base
// class.
void TFrmMasterEdit::FormKeyDown(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && !BtSaveAdd->isHidden()) {
        for (const QString& field : config_.enterToSaveAdd)
            if (QWidget* w = control(field); w && w == focusWidget()) {
                event->accept();
                BtSaveAdd->setFocus(Qt::TabFocusReason);
                return;
            }
    }
    TFrmBaseDataEdit::FormKeyDown(event);
}

void TFrmMasterEdit::RecordMoved() {
    // Must follow each move: with the previous row's code left in OldCode, AfterPost would take
    // the difference between two rows for a rename.
    OldCode = codeText(EditDataSet()->fieldByName(QStringLiteral("Id")).asString());
    LoadControls();
    ShowRow();
}

// Fills the row but not the controls, so callers run LoadControls afterwards. Clearing OldCode
// marks the row as new, which keeps AfterPost from renaming anything.
void TFrmMasterEdit::PrepareNewRow(bool afterSave) {
    db::DataSet* ds = EditDataSet();
    OldCode.clear();
    for (const MasterField& f : config_.fields) {
        if (f.kind == MasterField::Check) ds->fieldByName(f.field).setAsInteger(0);
        // The figures that are 0 when left empty start at 0; the others start empty.
        if (f.kind == MasterField::Number && f.zeroWhenLeftEmpty)
            ds->fieldByName(f.field).setAsFloat(0);
    }
    if (!config_.nextCode || !AutoCode) {
        ds->fieldByName(QStringLiteral("Id")).setAsString(QString());
        return;
    }
    // The code after the highest one (after the one just saved), whether or not another row
    // holds it already: the save then refuses the duplicate.
    const QString after = afterSave && config_.nextFromSaved
                              ? LastCode
                              : HighestCode(DMData().ADOConnection1(), config_.table);
    // Stays empty when NextCode throws, so the row then gets an empty code.
    QString next;
    try {
        next = NextCode(after, config_.wideCodeNumbers);
    } catch (const CodeNumberError& e) {
        // A number too long to count on: said in the error box, the code is typed.
        ShowActionError(e.message(), this);
    }
    ds->fieldByName(QStringLiteral("Id")).setAsString(next);
}

// Shows the current row in the controls and starts shown_ afresh, because a figure remembered from
// another row could otherwise pass as unchanged in StoreControls.
void TFrmMasterEdit::LoadControls() {
    db::DataSet* ds = EditDataSet();
    if (!ds || !ds->active()) return;
    shown_.clear();
    for (int i = 0; i < config_.fields.size(); ++i) {
        const MasterField& f = config_.fields[i];
        db::Field& field = ds->fieldByName(f.field);
        QWidget* w = controls_[i];
        if (auto* c = qobject_cast<QCheckBox*>(w)) {
            c->setChecked(!field.isNull() && field.asInteger() != 0);
        } else if (auto* c = qobject_cast<QComboBox*>(w)) {
            // A stored row shows its own value: an empty one stays empty and
            // one outside the list is added to it; a new row starts on the
            // first, or on none.
            const QString value = field.asString().trimmed();
            // Index -1 means no item. With the items "A" and "B", a stored "C" is added at index 2
            // and selected, and it stays in the list for rows shown later.
            int at = value.isEmpty() ? -1 : c->findText(value);
            if (at < 0 && !value.isEmpty()) {
                c->addItem(value);
                at = c->count() - 1;
            }
            if (at < 0 && ds->state() == db::DataSetState::Insert && !f.newRowUnchosen) at = 0;
            c->setCurrentIndex(at);
        } else if (auto* m = qobject_cast<QPlainTextEdit*>(w)) {
            m->setPlainText(field.asString());
        } else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            // A null figure takes this text branch as well, so it is not formatted as a 0 that the
            // row does not hold.
            if (field.isNull() || (f.kind != MasterField::Number && f.kind != MasterField::Integer))
                e->setText(config_.textsAsTyped ? field.asString() : field.asString().trimmed());
            else if (f.kind == MasterField::Integer)
                e->setText(QString::number(field.asInteger()));
            else {
                e->setText(QString::number(field.asFloat(), 'f', qMax(0, f.decimals)));
                // With two decimals a stored 2.34567 shows as "2.35". The full figure is
                // remembered with that text, so saving without touching the edit does not round
                // it.
                shown_.insert(e, ShownFigure(field.asFloat(), e->text()));
            }
        }
    }
}

// Writes the controls into the row, which must already accept changes; SaveData sees to that.
// Empty edits differ by kind: a Number stores 0, while an Integer or a DateText becomes null.
void TFrmMasterEdit::StoreControls() {
    db::DataSet* ds = EditDataSet();
    if (!ds || !ds->active()) return;
    for (int i = 0; i < config_.fields.size(); ++i) {
        const MasterField& f = config_.fields[i];
        db::Field& field = ds->fieldByName(f.field);
        QWidget* w = controls_[i];
        if (auto* c = qobject_cast<QCheckBox*>(w))
            field.setAsInteger(c->isChecked() ? 1 : 0);
        else if (auto* c = qobject_cast<QComboBox*>(w))
            field.setAsString(c->currentText());
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            field.setAsString(m->toPlainText());
        else if (auto* e = qobject_cast<QLineEdit*>(w)) {
            const QString text = e->text().trimmed();
            // A figure left as shown is kept as stored.
            if (const auto it = shown_.constFind(e); it != shown_.constEnd() && it->unchanged(text))
                continue;
            // The conversion result is not checked here, so a lone "-" would store 0.
            // InvalidNumberControl therefore judges the text in the edit and not the stored
            // figure.
            if (f.kind == MasterField::Number)
                field.setAsFloat(text.isEmpty() ? 0.0 : text.toDouble());  // empty stores 0
            else if (f.kind == MasterField::Integer && text.isEmpty())
                field.clear();  // no number given (the forms that need one fill 0)
            else if (f.kind == MasterField::Integer)
                field.setAsInteger(text.toLongLong());
            else if (f.kind == MasterField::DateText && text.isEmpty())
                field.clear();
            else
                field.setAsString(config_.textsAsTyped ? e->text() : text);
        }
    }
}

QString TFrmMasterEdit::ControlCaption(const QString& column) const {
    for (const MasterField& f : config_.fields)
        if (f.field.compare(column, Qt::CaseInsensitive) == 0) return CaptionOfLabel(f.label);
    return {};
}

// Returns the first enabled number edit whose text is wrong, in field order; empty text passes.
// Both tests are needed: "-" fits the pattern but does not convert, while "1234567890" converts
// but exceeds the nine digits of an Integer's pattern.
QWidget* TFrmMasterEdit::InvalidNumberControl() const {
    for (int i = 0; i < config_.fields.size(); ++i) {
        const MasterField& f = config_.fields[i];
        if (f.kind != MasterField::Number && f.kind != MasterField::Integer) continue;
        auto* e = qobject_cast<QLineEdit*>(controls_[i]);
        if (!e || !e->isEnabled()) continue;
        const QString text = e->text().trimmed();
        bool ok = text.isEmpty();
        if (!ok && f.kind == MasterField::Integer) text.toLongLong(&ok);
        if (!ok && f.kind == MasterField::Number) text.toDouble(&ok);
        if (!ok || (e->validator() && [&] {
                QString copy = text;
                int pos = 0;
                return e->validator()->validate(copy, pos) != QValidator::Acceptable;
            }()))
            return e;
    }
    return nullptr;
}

// Answers false without a query where the configuration does not ask for unique codes, or not for
// stored rows.
bool TFrmMasterEdit::codeTakenByOther(const QString& code) const {
    if (!config_.uniqueCode || (EditMode == 2 && !config_.uniqueOnModify)) return false;
    db::Connection& conn = DMData().ADOConnection1();
    // Without an AutoId the row cannot be told from others by number, so its own code is let
    // through by comparing with OldCode: modifying "A01", the text "A01" passes and an existing
    // "A02" is taken. For a new row any holder counts.
    if (EditMode == 1 || !hasAutoId())
        return CodeTaken(conn, config_.table, code) && (EditMode == 1 || code != OldCode);
    const qint64 autoId = EditDataSet()->fieldByName(QStringLiteral("AutoId")).asInteger();
    return CodeTakenByOther(conn, config_.table, code, autoId);
}

// Both sides of a code comparison go through here, so " A1 " and "A1" are the same code unless
// textsAsTyped is set.
QString TFrmMasterEdit::codeText(const QString& text) const {
    return config_.textsAsTyped ? text : text.trimmed();
}

// A new row follows addDuplicateEmptiesCode both on leaving and on saving. A stored row's box is
// emptied only on saving; on leaving it can get OldCode back instead. The result tells
// ValidateData to empty the code in the row too.
bool TFrmMasterEdit::refusedCodeBox(QLineEdit* code, bool saving) {
    const bool empties = EditMode != 2 ? config_.addDuplicateEmptiesCode
                                       : saving && config_.modifyDuplicateEmptiesCode;
    if (empties)
        code->clear();
    else if (EditMode == 2 && !saving && config_.exitRestoresOldCode)
        code->setText(OldCode);
    return empties;
}

// Checks the text in the code box, since the row may not have it yet. An empty code is not looked
// up here; whether one is needed is decided in ValidateData.
void TFrmMasterEdit::CodeExit(QWidget* left) {
    auto* code = qobject_cast<QLineEdit*>(controls_.value(0));
    if (!code || code->isReadOnly()) return;
    const QString text = codeText(code->text());
    if (text.isEmpty() || !codeTakenByOther(text)) return;
    ShowInfo(config_.exitDuplicateMessage.isEmpty() ? config_.duplicateMessage
                                                    : config_.exitDuplicateMessage,
             this);
    refusedCodeBox(code, false);
    // A new row's code: the message asks for it again, so the keys typed next
    // go to its box (a stored row's box holds its old code or the message is all).
    if (EditMode != 2 && left == code && isVisible()) code->setFocus();
}

// Checks in the order numbers, required columns, code length, duplicate code, and stops at the
// first refusal. Numbers are judged by their edits, the code by the row.
bool TFrmMasterEdit::ValidateData() {
    if (QWidget* bad = InvalidNumberControl()) {
        QString label;
        for (int i = 0; i < controls_.size(); ++i)
            if (controls_[i] == bad) label = config_.fields[i].label;
        // Drops one closing colon, half or full width, so that "数量:" gives "数量必须是数字！".
        if (label.endsWith(u':') || label.endsWith(u'：')) label.chop(1);
        ui::ShowMessage(QStringLiteral("提示"), QStringLiteral("%1必须是数字！").arg(label), this);
        bad->setFocus();
        return false;
    }
    db::DataSet* ds = EditDataSet();
    const auto refuse = [this](const QString& text) {
        if (config_.validationByInfo)
            ShowInfo(text, this);
        else
            ui::ShowMessage(QStringLiteral("提示"), text, this);
    };
    // For number edits the text decides, because StoreControls has already turned an empty Number
    // into 0 in the row.
    for (const QString& col : config_.required) {
        // A number edit left empty is missing, though it stores 0.
        auto* edit = qobject_cast<QLineEdit*>(control(col));
        const bool number = edit && edit->validator();
        if (number ? edit->text().trimmed().isEmpty()
                   : ds->fieldByName(col).asString().trimmed().isEmpty()) {
            refuse(config_.requiredMessage);
            if (QWidget* w = control(col)) w->setFocus();
            return false;
        }
    }
    const QString code = codeText(ds->fieldByName(QStringLiteral("Id")).asString());
    // "仓库01" counts as 4 characters, but as 6 bytes where a Chinese character takes two. A code
    // exactly as long as codeMaxBytes is accepted.
    const int codeLength =
        config_.codeLengthInCharacters ? db::textLength(code) : CodeByteLength(code);
    if (codeLength > config_.codeMaxBytes) {
        refuse(config_.lengthMessage);
        controls_.value(0)->setFocus();
        return false;
    }
    // A code that is read-only while modifying cannot have changed, so the lookup is left out.
    if (!(EditMode == 2 && config_.codeReadOnlyOnModify) && codeTakenByOther(code)) {
        ShowInfo(config_.duplicateMessage, this);
        // What happens to the code as the dialog says, for a new row and a stored one.
        const bool focuses =
            EditMode == 2 ? config_.modifyDuplicateEmptiesCode : config_.addDuplicateFocusesCode;
        // When the box is emptied the row's Id is emptied with it, so the two keep agreeing after
        // the refusal.
        if (auto* e = qobject_cast<QLineEdit*>(controls_.value(0))) {
            if (refusedCodeBox(e, true))
                ds->fieldByName(QStringLiteral("Id")).setAsString(QString());
            if (focuses) e->setFocus();
        }
        return false;
    }
    return true;
}

// A row that is only being browsed is put into edit state first, so that StoreControls can write
// to it; a new row is already in insert state and is left so.
bool TFrmMasterEdit::SaveData() {
    db::DataSet* ds = EditDataSet();
    if (ds && ds->active() && ds->state() == db::DataSetState::Browse) ds->edit();
    StoreControls();
    if (!TFrmBaseDataEdit::SaveData()) return false;
    // Reached only after a successful save, so a refused one leaves the remembered row alone.
    // RowAppended relies on these values for the next code and the copy.
    LastCode = codeText(ds->fieldByName(QStringLiteral("Id")).asString());
    if (ds->findField(QStringLiteral("AutoId")))
        LastAutoId = ds->fieldByName(QStringLiteral("AutoId")).asInteger();
    // Must wait until the base save is done, because AfterPost needs the previous code to notice a
    // rename. From here on a second save compares with the code now stored.
    OldCode = LastCode;
    return true;
}

// Reads the row saved last from the database, by AutoId when one is known and otherwise by code.
// An empty LastCode means nothing has been saved in this dialog yet, so there is nothing to copy.
void TFrmMasterEdit::CopyLastRecord() {
    if (config_.copyFields.isEmpty() || LastCode.isEmpty()) return;
    const bool byAutoId = hasAutoId() && LastAutoId != 0;
    const QVariantList last =
        ReadRowValues(DMData().ADOConnection1(), config_.table, config_.copyFields,
                      byAutoId ? QStringLiteral("AutoId") : QStringLiteral("Id"),
                      byAutoId ? QVariant(LastAutoId) : QVariant(LastCode));
    if (last.isEmpty()) return;
    db::DataSet* ds = EditDataSet();
    for (int i = 0; i < config_.copyFields.size(); ++i) {
        // The values are matched to copyFields by position. A numeric 0 is copied; null and blank
        // text are passed over.
        const QVariant v = last[i];
        // An empty value leaves the new row's own.
        if (v.isNull() || (v.typeId() == QMetaType::QString && v.toString().trimmed().isEmpty()))
            continue;
        ds->fieldByName(config_.copyFields[i]).setValue(v);
    }
}

// Carries a changed code on to the tables registered for this kind: with OldCode "A01" and "A02"
// in the row, "A01" is renamed to "A02". A new row has an empty OldCode and a table without a kind
// has nothing registered, so both return at once. The comparison is case-sensitive, so "a01" to
// "A01" counts as a change.
void TFrmMasterEdit::AfterPost() {
    if (!config_.kind || OldCode.isEmpty()) return;
    const QString code = codeText(EditDataSet()->fieldByName(QStringLiteral("Id")).asString());
    if (code != OldCode) RenameMasterCode(DMData().ADOConnection1(), *config_.kind, OldCode, code);
}

}  // namespace erp::master
