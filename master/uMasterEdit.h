#pragma once

// TFrmMasterEdit: the edit dialog of a master table with a text code. It lays
// out one labelled control per column, carries the control values into the
// row before each save, checks the code (required, length in bytes, unique on
// add and on modify), proposes the next code, and, on modify, carries a
// changed code into every table that holds it within the save transaction.

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "frame/core/Formats.h"
#include "frame/uBaseDataEdit.h"
#include "master/core/MasterRefs.h"

class QCheckBox;
class QLineEdit;
class QToolButton;
class QWidget;

namespace erp::master {

struct MasterField {
    enum Kind { Text, Check, Choice, Number, Memo, DateText, Integer };
    QString field;
    QString label;  // "仓库编码:"
    Kind kind = Text;
    QStringList items;  // Choice
    QString name;       // objectName of the control ("EditCode")
    int decimals = 4;   // Number: the decimals the column keeps
    int maxLength = 0;  // Text: the most characters the edit takes (0: the column decides)
    bool zeroWhenLeftEmpty = false;  // Number, Integer: left empty, the edit shows 0
    bool newRowUnchosen = false;     // Choice: a new row shows no item (else the first)
};

struct MasterEditConfig {
    QString table;
    QString caption;
    std::optional<MasterKind> kind;  // renames follow the registry
    int codeMaxBytes = 30;
    // The code's length counts characters (the column's own measure) rather
    // than bytes of the Chinese code page; codeMaxBytes is then the most characters.
    bool codeLengthInCharacters = false;
    QStringList required;  // columns that must be filled
    QString requiredMessage;
    QString lengthMessage;
    QString duplicateMessage;
    // Leaving a field of exitCheckFields (none given: the code) looks the code
    // up: a code another row holds shows exitDuplicateMessage (none given: the
    // duplicate message); while adding the code box is left as the refusal on
    // saving leaves it (addDuplicateEmptiesCode), while modifying the old code
    // comes back (exitRestoresOldCode) or the message is all. A new row's code
    // box left with such a code keeps the focus, for the code to be typed again.
    QStringList exitCheckFields;
    QString exitDuplicateMessage;
    bool exitRestoresOldCode = true;
    // A new row's code that another row has, refused on saving: emptied and
    // focused unless these say otherwise.
    bool addDuplicateEmptiesCode = true;
    bool addDuplicateFocusesCode = true;
    // A stored row's changed code that another row has, refused on saving:
    // emptied and focused; false: the message is all.
    bool modifyDuplicateEmptiesCode = true;
    // The required and length refusals in the information box (else the plain one).
    bool validationByInfo = false;
    // Enter in these fields moves the focus to "保存增加(&A)".
    QStringList enterToSaveAdd;
    bool codeReadOnlyOnModify = false;
    bool nextCode = true;
    // After "保存增加" the proposed code follows the code just saved; false:
    // the highest code of the table, as on opening.
    bool nextFromSaved = true;
    bool wideCodeNumbers = false;  // the proposed code's number may be 64-bit
    bool uniqueCode = true;        // false: the code may repeat (a member's gifts)
    // Whether a changed code is checked against the other rows (on leaving the code and on
    // saving); false where only a new row's code is checked.
    bool uniqueOnModify = true;
    // The code box takes no input method (codes of letters and digits); where
    // the code is the text itself it takes the user's input method as every
    // other text box does.
    bool codeWithoutInputMethod = false;
    // The texts (the code among them) are stored, shown and compared as typed,
    // blanks included; otherwise without the blanks around them.
    bool textsAsTyped = false;
    QList<MasterField> fields;  // the first is the code
    // Columns a new row takes from the row saved last when "新增时复制上一记录信息"
    // is ticked (the check box is shown only when there are any).
    QStringList copyFields;
};

class TFrmMasterEdit : public TFrmBaseDataEdit {
    Q_OBJECT
  public:
    explicit TFrmMasterEdit(const MasterEditConfig& config, QWidget* parent = nullptr);

    QString OldCode;
    QString LastCode;
    qint64 LastAutoId = 0;
    QCheckBox* ChkCopy = nullptr;  // "新增时复制上一记录信息"; nullptr without copy fields

    bool ValidateData() override;
    bool SaveData() override;
    QString ControlCaption(const QString& column) const override;
    void AfterPost() override;

    QWidget* control(const QString& field) const;
    // A line of explanation under a field's row.
    void AddNote(const QString& field, const QString& text);
    // A "..." button beside a field's edit (hint "点击按钮或按+/F5键选择设定数据")
    // that runs `pick`, as do the keypad's plus key and F5 in the edit.
    QToolButton* AddPickButton(const QString& field, const QString& name,
                               std::function<void()> pick);
    const MasterEditConfig& config() const { return config_; }

    // Control values <-> the current row.
    void LoadControls();
    void StoreControls();
    // A number or whole-number edit whose text is no number (a lone "-" or
    // "."), or nullptr; the edits accept nothing else while typing.
    QWidget* InvalidNumberControl() const;

    // Lays the labelled rows of Panel1 out in side-by-side columns (so that a
    // long dialog fits a screen): the first column takes rowsPerColumn[0]
    // rows, the next rowsPerColumn[1], ..., the last the rest; rows without a
    // label (a picture, a panel) go to a column of their own on the right.
    // With titles, each column is a group box of that title. Call it once,
    // after every row is in place.
    void ArrangeFieldColumns(const QList<int>& rowsPerColumn, const QStringList& titles = {});

  protected:
    void FormShow() override;
    void FormKeyDown(QKeyEvent* event) override;
    // The control that takes the focus on show and after "保存增加": the code,
    // or the field after it when the code cannot be changed.
    QWidget* firstEditable() const;
    // Values of a new row (after show in add mode and after "保存增加").
    virtual void PrepareNewRow(bool afterSave);
    // With ChkCopy ticked, after "保存增加": the copy fields of the row saved
    // last into the new row.
    virtual void CopyLastRecord();
    // Every control of the dialog shows the row moved to; subclasses add what
    // they keep outside the field controls (categories, pictures) in ShowRow.
    void RecordMoved() override;
    virtual void ShowRow() {}
    // The new row after "保存增加(&A)": its values, the copy of the row saved
    // last when ChkCopy is ticked, and the controls.
    void RowAppended() override;
    // Leaving `left` (the code box or another field of exitCheckFields).
    void CodeExit(QWidget* left = nullptr);
    // The code as the dialog compares and stores it.
    QString codeText(const QString& text) const;

  private:
    bool hasAutoId() const;
    bool codeTakenByOther(const QString& code) const;
    // What a code another row has leaves in the code box, refused on saving
    // or on leaving the box: for a new row as the dialog's refusal on saving
    // leaves it, for a stored row as the refusal says; true when emptied.
    bool refusedCodeBox(QLineEdit* code, bool saving);
    MasterEditConfig config_;
    QList<QWidget*> controls_;
    // The figures LoadControls showed, by control: one left as shown keeps
    // the stored figure (shown with the column's decimals, it may hold more).
    QHash<const QWidget*, ShownFigure> shown_;
};

}  // namespace erp::master
