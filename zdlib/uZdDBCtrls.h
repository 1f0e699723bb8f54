#pragma once

// TZdDBEDIT: the library edit bound to a field. It shows the field's display text, or its edit
// text while focused; it is read-only until typing puts the record into edit mode; leaving it
// writes the record (a record that cannot be written keeps the focus). With a lookup field it
// edits the code while focused and shows the name otherwise.

#include <memory>

class QMenu;

#include "platform/db/DataSet.h"
#include "zdlib/uZdDBActions.h"
#include "zdlib/uZdEdits.h"

struct TZdLookupField {
    QString CodeField;
    QString NameField;
    bool Enabled = false;
};

class TZdDBEDIT : public TZdEdit, public TZdDataLinkControl {
    Q_OBJECT
  public:
    explicit TZdDBEDIT(QWidget* parent = nullptr);
    ~TZdDBEDIT() override;

    erp::db::DataSource* DataSource() const { return m_link->dataSource(); }
    void SetDataSource(erp::db::DataSource* source);
    const QString& DataField() const { return m_link->fieldName(); }
    void SetDataField(const QString& name);
    bool LinkReadOnly() const { return m_link->readOnly(); }
    void SetLinkReadOnly(bool value) { m_link->setReadOnly(value); }
    erp::db::Field* Field() const { return m_link->field(); }
    erp::db::FieldDataLink& DataLink() { return *m_link; }
    erp::db::DataLink& ControlDataLink() override { return *m_link; }
    TZdLookupField LookupField;

    bool CanEdit() const override;
    void ButtonClick() override;
    // Cut and paste (the context menu's too): the record goes into edit mode first.
    void CutToClipboard();
    void PasteFromClipboard();
    // The edit's context menu (the caller owns it).
    QMenu* CreateContextMenu();

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    void EnterFocus() override;
    void ExitFocus() override;

  private:
    void DataChange();
    // A change of the field shown (DataField, or the lookup field's code and name).
    void ChangeField(const QString& name);
    // Puts the link into edit mode when it can; whether it is editing.
    bool StartEditing();
    void EditingChange();
    void UpdateData();

    std::unique_ptr<erp::db::FieldDataLink> m_link;
    bool m_focused = false;
};
