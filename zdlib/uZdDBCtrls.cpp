#include "zdlib/uZdDBCtrls.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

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
    m_link->setFieldName(name);
    DataChange();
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
    // The field's length, before its text; a longer paste keeps what fits, and the user is told.
    erp::ui::LimitTextLength(this, f->dataType() == FieldType::String ? f->size() : 0,
                             f->displayLabel());
    const bool editable = m_focused && CanEdit();
    setText(editable ? f->text() : f->displayText());
    setAlignment(f->alignment() == erp::db::Alignment::Right    ? Qt::AlignRight
                 : f->alignment() == erp::db::Alignment::Center ? Qt::AlignHCenter
                                                                : Qt::AlignLeft);
}

void TZdDBEDIT::EditingChange() {
    setReadOnly(!m_link->editing());
}

void TZdDBEDIT::UpdateData() {
    if (erp::db::Field* f = m_link->field()) f->setText(text());
}

bool TZdDBEDIT::FieldAccepts(QChar c) const {
    const erp::db::Field* f = m_link->field();
    if (!f || c.unicode() < 32) return true;
    const FieldType t = f->dataType();
    if (erp::db::isIntegerType(t)) return c.isDigit() || c == u'+' || c == u'-';
    if (erp::db::isFloatType(t))
        return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
    if (t == FieldType::Date || t == FieldType::DateTime || t == FieldType::Time)
        return c.isDigit() || c == u'-' || c == u'/' || c == u':' || c == u' ';
    return true;
}

void TZdDBEDIT::keyPressEvent(QKeyEvent* e) {
    if (EditKeyDown(e)) return;
    if (e->matches(QKeySequence::Undo)) {  // undoing the typing shows the field's value again
        m_link->reset();
        selectAll();
        return;
    }
    const QString t = e->text();
    const bool typing = (!t.isEmpty() && t.at(0).unicode() >= 32) ||
                        e->key() == Qt::Key_Backspace || e->key() == Qt::Key_Delete ||
                        e->matches(QKeySequence::Paste) || e->matches(QKeySequence::Cut);
    if (!t.isEmpty() && t.at(0).unicode() >= 32 && IsValidChar(t.at(0)) && !FieldAccepts(t.at(0))) {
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
    if (e->reason() != Qt::PopupFocusReason && m_link->editing() && m_link->modified()) {
        try {
            m_link->updateRecord();
        } catch (...) {
            // The record cannot take the text: the focus stays, the text selected.
            TZdEdit::focusOutEvent(e);
            selectAll();
            setFocus();
            erp::ReportCurrentFailure(this);
            return;
        }
    }
    TZdEdit::focusOutEvent(e);
}

void TZdDBEDIT::EnterFocus() {
    if (LookupField.Enabled && !LookupField.CodeField.isEmpty())
        m_link->setFieldName(LookupField.CodeField);
    m_focused = true;
    DataChange();
    TZdEdit::EnterFocus();
}

void TZdDBEDIT::ExitFocus() {
    m_focused = false;
    if (LookupField.Enabled && !LookupField.NameField.isEmpty())
        m_link->setFieldName(LookupField.NameField);
    DataChange();
    TZdEdit::ExitFocus();
}

void TZdDBEDIT::ButtonClick() {
    TZdEdit::ButtonClick();
    if (!m_link->readOnly() && DataType() == edtText && Button().Visible()) ShowFieldLookup(this);
}
