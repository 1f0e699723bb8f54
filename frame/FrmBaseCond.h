#pragma once

// TFrmBaseCond: the base of every condition dialog ("查询条件"). The user fills
// some filters and confirms; the opener reads two results and, where the
// dialog has them, the two dates:
//   WhereText  the condition (QueryCondition: fragment and bound values in one
//              value), without WHERE; a dialog with dates puts its date test
//              first, so its condition is never empty; a dialog without dates
//              may hand back an empty one, and the opener then adds no WHERE.
//   CondText   the readable summary: label and text of each filled filter,
//              each pair followed by two blanks; the dates are not in it.
//   DateFrom, DateTo (nullptr without dates) and DateCaption().
//
// Contract for descendants: place the filters on Panel1 with the helpers
// below (AddDates, AddLookupEdit, AddEdit, ...), which name every control by
// its component name, and override BuildCondition to build both results from
// the helpers' filters (DateFilter, CodeFilter, CategoryFilter, NumberFilter,
// TextFilter, QuantityFilter, AddCondText). A filter that cannot be built
// (a category typed that matches none) says why and ends the confirmation:
// the dialog stays open. "确定(&C)" builds the results from scratch from the
// edits; "取消(&E)", Esc and the close box leave the opener unchanged.
//
// Keys: Enter moves to the next control (as Tab); Esc cancels. Dates default
// to the first day of the business month up to the business date. The date
// test compares the stored date with the two days; the sales-side dialogs
// count whole days instead (WholeDays), so a last-day time of day counts.
// A lookup edit keeps the code of the record chosen through its lookup in its
// hint (tool tip) and shows the name; typing into it forgets the code, so a
// retyped text is matched as typed.

#include <QDate>
#include <QString>
#include <QStringList>

#include "frame/core/QueryCondition.h"
#include "frame/uBaseD.h"

class QComboBox;
class QDateEdit;
class QFrame;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace erp {

class TFrmBaseCond : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TFrmBaseCond(QWidget* parent = nullptr);

    // Results (set by "确定(&C)").
    QueryCondition WhereText;
    QString CondText;
    QDateEdit* DateFrom = nullptr;  // dialogs with dates
    QDateEdit* DateTo = nullptr;
    bool HasDates() const { return DateFrom && DateTo; }
    // "日期: 从" + from + " 到 " + to (empty without dates).
    QString DateCaption() const;

    QLabel* Label1 = nullptr;  // "请输入查询条件(空格为所有):"
    QFrame* Panel1 = nullptr;  // the filters
    QPushButton* BtConfirm = nullptr;
    QPushButton* BtCancel = nullptr;

    // Handlers.
    void BtConfirmClick();
    void BtCancelClick();

    // ---- what a lookup edit holds
    // The code chosen through the edit's lookup (its hint); empty when typed.
    static QString EditCode(const QLineEdit* edit);
    static void SetEditCode(QLineEdit* edit, const QString& code);

  protected:
    void InitForm() override;
    void FormKeyDown(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // DateFrom := the first day of the month of `day`, DateTo := `day` (the
    // set-up does this with the business date).
    void SetMonthDates(const QDate& day);

    // Builds WhereText and CondText from the filters; the base gives the date
    // test alone (or nothing without dates).
    virtual void BuildCondition();

    // ---- placing the filters on Panel1, one row each, in tab order
    // The two date pickers (DateFrom "日期从：", DateTo "到") on one row.
    void AddDates(const QString& fromLabel = QStringLiteral("日期从："),
                  const QString& toLabel = QStringLiteral("到"));
    QLineEdit* AddEdit(const QString& name, const QString& label);
    // An edit with its lookup button. The button shows the lookup form of
    // `lookupClass` (a TFrmFindCode registered by that class name) and puts
    // the chosen name into the text and the code into the hint; with
    // `codeAsText` (departments) the code itself becomes the text and the
    // edit's text is the lookup's start value.
    QLineEdit* AddLookupEdit(const QString& name, const QString& label, const QString& buttonName,
                             const QString& lookupClass, bool codeAsText = false);
    // A lookup edit without the change handler: a retyped text keeps the code
    // chosen before, and both match (the dialogs whose edits have none).
    void KeepCodeOnTyping(QLineEdit* edit);
    // The lookup of the edit opens with the edit's text as its search text.
    static void SearchWithText(QLineEdit* edit);
    // The lookup of a `codeAsText` edit opens without the edit's text: the
    // chosen code still becomes the text.
    static void OpenLookupEmpty(QLineEdit* edit);
    // Switches a lookup edit between its lookup and a category picker
    // (`pickerClass`, a registered CategoryPicker; empty: back to the lookup).
    // The edit and its chosen code are emptied unless `keepText`.
    void SetEditPicker(QLineEdit* edit, const QString& pickerClass, bool keepText = false);
    // The sign box ("大于", "小于") and number edit of a quantity filter.
    void AddQuantityEdit(const QString& label, QComboBox** sign, QLineEdit** number);
    // A control of the descendant's own on a row of its own (label may be empty).
    void AddRow(const QString& label, QWidget* control);
    // The caption of a group of the rows that follow, across the whole row.
    QLabel* AddGroupCaption(const QString& name, const QString& caption);
    // A row of an edit `name` with its "..." button `buttonName` at its right
    // (the button takes no focus); the button in `button`.
    QLineEdit* AddButtonEdit(const QString& name, const QString& label, const QString& buttonName,
                             QToolButton*& button);
    QToolButton* LookupButton(const QLineEdit* edit) const;

    // ---- the filters of the dialogs (each empty when its edit is empty)
    // The date test: Dates not before DateFrom and not after DateTo; with
    // WholeDays counted in whole days (any time of the last day counts).
    QueryCondition DateFilter(const QString& column = QStringLiteral("Dates")) const;
    // The sales-side dialogs count whole days in their date test.
    bool WholeDays = false;
    // The code column equals the chosen code or the typed text, or one of
    // `nameColumns` equals the typed text.
    QueryCondition CodeFilter(const QLineEdit* edit, const QString& codeColumn,
                              const QStringList& nameColumns = {}) const;
    // The code column begins with the category code: the picked one, or the
    // typed text resolved by category code or name in `sortTable` (GoodsSort,
    // ClientSort). Text that names no category is refused: the user is told
    // and the confirmation ends.
    QueryCondition CategoryFilter(const QLineEdit* edit, const QString& column,
                                  const QString& sortTable) const;
    // The code column begins with the category code picked into the edit;
    // text typed without a pick leaves no code, and every row whose column
    // holds a code matches (the query dialogs of documents and stock).
    QueryCondition PickedCategoryFilter(const QLineEdit* edit, const QString& column) const;
    // The typed text stands anywhere in one of the columns (number, model, ...).
    QueryCondition NumberFilter(const QLineEdit* edit, const QStringList& columns) const;
    QueryCondition TextFilter(const QLineEdit* edit, const QString& column) const;
    // The column above ("大于") or below ("小于") the typed number; nothing
    // unless both are given; a text that is no number is refused.
    QueryCondition QuantityFilter(const QComboBox* sign, const QLineEdit* number,
                                  const QString& column) const;
    // Adds "label" + text + "  " to CondText when the text is not empty.
    void AddCondText(const QString& label, const QString& text, bool blanks = true);

  private:
    void runLookup(QLineEdit* edit);
    QGridLayout* grid_ = nullptr;
    int row_ = 0;
    bool filtersInstalled_ = false;
};

}  // namespace erp
