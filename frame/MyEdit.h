#pragma once

// TMyEdit: the edit control of the document headers. With a TableName it is a
// lookup edit for a master-data row (partner, storage, clerk): while the user
// reads the document it shows the row's name; entering it shows the row's code;
// leaving it resolves the typed code or name in the table and keeps the code in
// the control's hint. Without a TableName it is a plain edit. It draws the
// underlined (or framed) look of all header fields.
//
// Typing over the text forgets the row's code until the text is resolved.
// A text that names no row empties the field (text and code). A database
// error clears the code the edit holds, keeps the typed text and tells the
// user, so a document cannot be saved with a code the text does not show.

#include <QLineEdit>
#include <QString>
#include <functional>

class QFrame;

namespace erp::db {
class Connection;
}

namespace erp {

enum TBorderType { btNone, btUnder, btSingle };

class TMyEdit : public QLineEdit {
    Q_OBJECT
  public:
    // The field types the forms store (this unit's own enumeration).
    enum TFieldType { ftString, ftBoolean, ftInteger, ftNumeric };

    explicit TMyEdit(QWidget* parent = nullptr);
    ~TMyEdit() override;

    TBorderType BorderType() const { return borderType_; }
    void SetBorderType(TBorderType value);
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& value) { fieldName_ = value; }
    TFieldType FieldType() const { return fieldType_; }
    void SetFieldType(TFieldType value) { fieldType_ = value; }
    int FieldLength() const { return fieldLength_; }
    void SetFieldLength(int value) { fieldLength_ = value; }
    int DecimalLength() const { return decimalLength_; }
    void SetDecimalLength(int value) { decimalLength_ = value; }
    db::Connection* AConnection() const { return conn_; }
    void SetAConnection(db::Connection* value) { conn_ = value; }
    // The table the typed text is resolved in; empty: a plain edit.
    const QString& TableName() const { return tableName_; }
    void SetTableName(const QString& value) { tableName_ = value; }
    const QString& TableKey() const { return tableKey_; }
    void SetTableKey(const QString& value) { tableKey_ = value; }

    // The resolved code (the documents store it).
    const QString& Hint() const { return hint_; }
    void SetHint(const QString& value) { hint_ = value; }
    // Shows a stored row: the code in the hint, the name as the text.
    void ShowRow(const QString& code, const QString& name);
    // Shows a row just chosen in a lookup: its code in the hint and as the
    // text until the edit is left (or a save resolves it), then its name.
    void ShowChosenCode(const QString& code, const QString& name);

    // Resolves a text against TableName without touching the control: the row
    // whose Id or Name equals the text. Found: true with its code and name.
    // Raises db::DbError when the table cannot be read.
    bool Lookup(const QString& text, QString* code, QString* name) const;
    // The resolution of leaving the control, run on demand: true when the text
    // named a row (hint := code, text := name); no row: text and hint cleared;
    // a database error: the hint cleared, the text kept and the user told.
    // Plain edits return true.
    bool Resolve();
    // Resolve, when the edit shows the code of its row (chosen in its lookup,
    // or shown again on entering) and not yet the name: for a save pressed
    // before the edit is left. A text typed since takes the code of the row
    // it names, and stays as typed without a code when it names none. A
    // read-only edit stays as the form set it. False only when the table
    // could not be read (the user was told): the edit holds no code then.
    bool ResolvePending();

    // True from entering the field to leaving it; a dialog or menu that takes
    // the focus meanwhile (a lookup, a message) is no exit.
    bool Entered() const { return entered_; }

    // The border shape (a line or frame drawn inside the edit).
    QFrame* Shape1 = nullptr;

    // The form's enter and exit handlers; the exit handler runs before the
    // resolution, so it sees the typed text and the hint held (none once a
    // text was typed over the row).
    std::function<void(TMyEdit*)> OnEnter;
    std::function<void(TMyEdit*)> OnExit;

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    enum class Resolution { Found, NoRow, Failed };
    // Resolve; a text that names no row is emptied only with `emptyWithoutRow`.
    Resolution resolveText(bool emptyWithoutRow);
    void UpdateBorderShape(TBorderType type);
    void enterField();
    void leaveField();
    // The window's focus moved to `now`: when it left this field for another
    // control of the same window while a dialog had the focus, the field is
    // left (the exit the focus-out of the dialog's taking could not tell).
    void focusMoved(QWidget* now);
    TBorderType borderType_ = btNone;
    QString fieldName_;
    TFieldType fieldType_ = ftString;
    int fieldLength_ = 0;
    int decimalLength_ = 0;
    db::Connection* conn_ = nullptr;
    QString tableName_;
    QString tableKey_;
    QString hint_;
    QString shownName_;  // the name ShowRow showed for hint_
    bool entered_ = false;
};

// ResolvePending on every lookup edit under root; false when one of them
// could not be resolved (its user was told), so the action stops.
bool ResolvePendingLookups(QWidget* root);

// A code lookup edit over a master table: key "Id", underlined, at least 130
// pixels wide, the lookup hint as its tool tip.
TMyEdit* NewLookupEdit(QWidget* parent, const QString& name, const QString& table);

}  // namespace erp
