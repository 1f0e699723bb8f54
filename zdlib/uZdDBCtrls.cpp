#include "zdlib/uZdDBCtrls.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>

#include "platform/ui/ActionGuard.h"
#include "platform/ui/TextLimit.h"
#include "zdlib/uZdServices.h"

using erp::db::FieldType;

TZdDBEDIT::TZdDBEDIT(QWidget* parent)
    : TZdEdit(parent), m_link(std::make_unique<erp::db::FieldDataLink>()) {
    setReadOnly(true);
    m_link->OnDataChange = [this] { DataChange(); };
    m_link->OnActiveChange = [this] { DataChange(); };
    m_link->OnEditingChange = [this] { EditingChange(); };
    m_link->OnUpdateData = [this] { UpdateData(); };
    m_link->OnFocus = [this] { setFocus(); };
}

TZdDBEDIT::~TZdDBEDIT() {
    m_link->setDataSource(nullptr);
}

void TZdDBEDIT::SetDataSource(erp::db::DataSource* source) {
    m_link->setDataSource(source);
}

void TZdDBEDIT::SetDataField(const QString& name) {
    ChangeField(name);
    DataChange();
}

void TZdDBEDIT::ChangeField(const QString& name) {
    // A limit the last string field set goes, so that the next field sets its own.
    const erp::db::Field* f = m_link->field();
    if (f && f->dataType() == FieldType::String && f->size() > 0 &&
        erp::ui::TextLengthLimit(this) == f->size())
        erp::ui::LimitTextLength(this, 0);
    m_link->setFieldName(name);
}

bool TZdDBEDIT::CanEdit() const {
    return !m_link->readOnly() && m_link->field() && m_link->dataSet() &&
           m_link->dataSet()->active() && m_link->dataSet()->canModify() &&
           !m_link->field()->readOnly();
}

void TZdDBEDIT::DataChange() {
    erp::db::Field* f = m_link->field();
    if (!f) {
        setText(QString());
        return;
    }
    // A string field's length, before its text, unless the edit has a limit of its own; a
    // longer paste keeps what fits, and the user is told.
    if (f->dataType() == FieldType::String && erp::ui::TextLengthLimit(this) == 0)
        erp::ui::LimitTextLength(this, f->size(), f->displayLabel());
    const bool editable = m_focused && CanEdit();
    setText(editable ? f->text() : f->displayText());
    if (m_link->editing()) setModified(true);
    setAlignment(
        ZdFieldTextAlignment(f, f->alignment() == erp::db::Alignment::Right    ? Qt::AlignRight
                                : f->alignment() == erp::db::Alignment::Center ? Qt::AlignHCenter
                                                                               : Qt::AlignLeft));
}

void TZdDBEDIT::EditingChange() {
    setReadOnly(!m_link->editing());
}

void TZdDBEDIT::UpdateData() {
    if (erp::db::Field* f = m_link->field()) f->setText(text());
}

void TZdDBEDIT::keyPressEvent(QKeyEvent* e) {
    if (EditKeyDown(e)) return;
    if (e->matches(QKeySequence::Undo)) {  // undoing the typing shows the field's value again
        m_link->reset();
        selectAll();
        return;
    }
    // What the edit itself discards goes no further.
    if (e->key() != Qt::Key_Escape && RefusesKey(e)) return;
    const QString t = e->text();
    const bool typing = (!t.isEmpty() && t.at(0).unicode() >= 32) ||
                        e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                        e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
    if (!t.isEmpty() && t.at(0).unicode() >= 32 && IsValidChar(t.at(0)) && m_link->field() &&
        !m_link->field()->isValidChar(t.at(0))) {
        QApplication::beep();
        return;
    }
    if (typing && CanEdit() && !m_link->editing()) {
        if (m_link->edit()) m_link->setModified();
    }
    if (typing && m_link->editing()) m_link->setModified();
    TZdEdit::keyPressEvent(e);
}

void TZdDBEDIT::focusOutEvent(QFocusEvent* e) {
    if (Entered() && LeavesEdit(e) && m_link->editing() && m_link->modified()) {
        try {
            m_link->updateRecord();
        } catch (...) {
            // The record cannot take the text: the exit does not happen; the focus stays, the
            // typed text selected.
            QLineEdit::focusOutEvent(e);
            selectAll();
            setFocus();
            erp::ReportCurrentFailure(this);
            return;
        }
    }
    TZdEdit::focusOutEvent(e);
}

void TZdDBEDIT::contextMenuEvent(QContextMenuEvent* e) {
    std::unique_ptr<QMenu> menu(CreateContextMenu());
    menu->exec(e->globalPos());
}

QMenu* TZdDBEDIT::CreateContextMenu() {
    // Cut and paste put the record into edit mode first, as typing does: the menu offers them
    // whenever the record could be edited (the edit is read-only until it is).
    const bool writable = !isReadOnly() || CanEdit();
    const bool wasReadOnly = isReadOnly();
    if (writable) setReadOnly(false);
    QMenu* menu = createStandardContextMenu();
    setReadOnly(wasReadOnly);
    for (QAction* a : menu->actions()) {
        // The edit's own items, by their captions (a shortcut may follow a tab).
        const QString caption = a->text().section(u'\t', 0, 0);
        if (caption == QLineEdit::tr("Cu&t")) a->setObjectName(QStringLiteral("edit-cut"));
        if (caption == QLineEdit::tr("&Paste")) a->setObjectName(QStringLiteral("edit-paste"));
        // Other changes of the text wait until the record is being edited.
        if (wasReadOnly &&
            (caption == QLineEdit::tr("&Undo") || caption == QLineEdit::tr("&Redo") ||
             caption == QLineEdit::tr("Delete")))
            a->setEnabled(false);
        const QString name = a->objectName();
        if (name == QLatin1String("edit-cut")) {
            a->setEnabled(writable && hasSelectedText() && echoMode() == Normal);
            QObject::disconnect(a, &QAction::triggered, this, nullptr);
            connect(a, &QAction::triggered, this, [this] { CutToClipboard(); });
        } else if (name == QLatin1String("edit-paste")) {
            a->setEnabled(writable && !QGuiApplication::clipboard()->text().isEmpty());
            QObject::disconnect(a, &QAction::triggered, this, nullptr);
            connect(a, &QAction::triggered, this, [this] { PasteFromClipboard(); });
        }
    }
    return menu;
}

bool TZdDBEDIT::StartEditing() {
    return m_link->editing() || (CanEdit() && m_link->edit());
}

void TZdDBEDIT::CutToClipboard() {
    if (!StartEditing()) return;
    cut();
    m_link->setModified();
}

void TZdDBEDIT::PasteFromClipboard() {
    if (!StartEditing()) return;
    paste();
    m_link->setModified();
}

void TZdDBEDIT::EnterFocus() {
    if (LookupField.Enabled) ChangeField(LookupField.CodeField);
    m_focused = true;
    DataChange();
    TZdEdit::EnterFocus();
}

void TZdDBEDIT::ExitFocus() {
    m_focused = false;
    if (LookupField.Enabled) ChangeField(LookupField.NameField);
    DataChange();
    TZdEdit::ExitFocus();
}

void TZdDBEDIT::ButtonClick() {
    TZdEdit::ButtonClick();
    if (!m_link->readOnly() && DataType() == edtText && Button().Visible()) ShowFieldLookup(this);
}
