#pragma once

// TMDIBase: the base of every voucher window (goods documents, settlement
// vouchers, expense and income vouchers). An MDI work window with a tool bar,
// a header panel, the line grid, a totals panel and the button bar. It owns the
// edit state and the enabling of the buttons in each state, the right behind
// each button, the operation-log rows on open and close, and the question when
// a window with unsaved edits is closed. The families specialise it through
// the virtual steps below.

#include <QString>
#include <functional>
#include <optional>

#include "frame/SaveKeyWindow.h"
#include "frame/core/BillBrowseOrder.h"
#include "frame/core/SaveKeys.h"
#include "frame/uBaseD.h"

class QAbstractButton;
class QAction;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QToolButton;
class QVBoxLayout;
class TDBGrid;

namespace erp {

namespace db {
class Connection;
class DataSet;
}  // namespace db
struct BillTables;

// The keys every line grid shares (documents, vouchers, the bill of
// materials). Enter: `moveOn`. "+" of the numeric keypad or F5 on the
// item's column: `lookUp`.
// Down: not from a line without item, nor once the lines reach the limit;
// from the last line `addLine`.
// F4, and Insert where `insertAddsLine`: `addLine`. F3 while editing (or
// in any state where `deleteInAnyState`) with a line: asks "是否确定删除此记录？" (OK, Cancel),
// then `deleteLine`. A key handled here is consumed (0); `editing`: the window adds or modifies.
struct LineGridKeys {
    db::DataSet* lines = nullptr;
    // The modifiers of the key; a caller that does not pass them has "+"
    // taken as the numeric keypad's.
    Qt::KeyboardModifiers mods = Qt::KeypadModifier;
    bool itemColumn = false;  // the cell is the item's column
    bool insertAddsLine = false;
    bool deleteInAnyState = false;  // F3 asks in browse state too
    std::function<bool()> lineHasItem;
    std::function<void()> moveOn, lookUp, addLine, deleteLine;
};
void LineGridKeyDown(int& key, const LineGridKeys& keys, bool editing, QWidget* parent);
// The question before a line is deleted by F3: "是否确定删除此记录？" titled
// "提示！", OK and Cancel; true for OK.
bool AskDeleteLine(QWidget* parent);
// The question before a document or voucher is deleted: "是否确定删除此单据？"
// titled "提示！", OK and Cancel, Cancel the default; true for OK.
bool AskDeleteDocument(QWidget* parent);

class TMDIBase : public TFrmBaseD {
    Q_OBJECT
  public:
    explicit TMDIBase(QWidget* parent = nullptr);
    ~TMDIBase() override;

    enum State : int { Browse = 0, Add = 1, Modify = 2 };

    // Fields of the voucher window.
    int EditState = Browse;  // changed only through SetState
    QString EnterTime;       // "yyyy-MM-dd hh:mm:ss" of the set-up, in the entry log row
    QString ReportFile;      // report template file (settlement vouchers)
    QString ModuleCode;      // the form's component name: module id of every right check
    // The module's name from SystemModule (empty when none): both log rows carry it.
    QString ModuleTitle;
    // The set-up writes the "进入" row of the system log (a window whose own
    // set-up writes none clears it before InitForm).
    bool WritesEntryLog = true;

    // EditState := value; the state label shows "(新增)", "(修改)" or "(浏览)".
    // Each entry into Add starts a new document: its save key.
    void SetState(int value);
    // The save key of the new document being typed (frame/core/SaveKeys.h):
    // made when it was started, kept while the window stays in Add (a save
    // whose outcome was unknown included), none in the other states.
    const QString& SaveKey() const { return saveKey_.Key(); }
    DocumentKey& Key() { return saveKey_; }

    // The keyed documents' save, told and settled the one way (a family's
    // save handler calls these). A save under the key ended with `error`:
    // what the user reads ("存盘失败！" and the reason, or while the outcome
    // of an earlier save is unknown that it still is), and a commit whose
    // outcome was lost is written down for the next login.
    void ReportSaveFailure(const std::exception& error);
    // The same for the exception being handled; call it inside a catch block.
    void ReportCurrentSaveFailure();

    // The lines of a line grid, a line being appended counted.
    static int LineCountOf(const db::DataSet& lines);
    // The goods documents' colours: the button bar `bar` (a QFrame named
    // PanelBt) and the fixed cells of the line grid `grid`.
    static void ColourPanels(QFrame* bar, QWidget* grid);

    // Virtual steps of the families; overrides call the inherited step first.
    virtual void EnterBrowseState();
    virtual void CheckCanModify() {}  // refuses by Abort()
    virtual void BeforeSave() {}
    virtual void CancelEdit();
    virtual void EnterEditState();
    virtual void EnterAddState();
    // The keyed families: the kind their new documents are claimed as, the
    // number stored under a key (empty when none).
    virtual SavedKind KeyedKind() const { return {}; }
    virtual QString SavedUnderKey(const QString&) { return {}; }
    // A save stored the document `number` (ShowSaved): the window takes the
    // stored state, reading nothing (the number shown, nothing to edit, the
    // buttons as after a save, browse state); then it reads the document
    // back, `asStored` when a save whose outcome was lost stored it (the
    // window may hold what was typed since: the header is shown as stored).
    virtual void EnterSavedState(const QString&) {}
    virtual void ReadSavedBack(const QString&, bool /*asStored*/) {}
    // A save stored the document `number` (`foundByKey`: found stored under
    // the key of a save whose outcome was lost): the key spent, the stored
    // state taken, then the document read back; a read-back that fails is
    // told as saved and not shown (ShowSavedDocument). False then.
    bool ShowSaved(const QString& number, bool foundByKey = false);

    // Button handlers; a family's handler calls the base one first. A refused
    // right ends the whole action (SilentAbort) without changing the state.
    virtual void BtAddClick();
    virtual void BtEditClick();
    virtual void BtSaveClick();
    virtual void BtCloseClick();
    virtual void BtDeleteClick();  // RDelete; the families delete afterwards
    virtual void BtCopyClick();
    virtual void BtPrintClick();  // RPrint; the families print afterwards
    virtual void BtFindClick();
    virtual void BtPriorClick();
    virtual void BtNextClick();
    virtual void BtFirstClick();
    virtual void BtLastClick();
    virtual void BtCheckClick();
    virtual void BtReCheckClick();
    virtual void BtExitClick();
    virtual void BtHelpClick();
    virtual void BtInterfaceClick();  // Rface; the families open the column dialog
    // "报表预览" and "报表修改" of PopupMenu2 (no right asked): the template
    // ReportFile of the report folder previewed, or opened in the designer.
    // A template that cannot be read is told.
    void N4Click();
    void N5Click();

    // The header lookups that still show a code just chosen or typed (their
    // edit not left yet: an access key or a click on a tool button takes no
    // focus) turn into their rows' names, as leaving the edits would: for an
    // action that reads the header's names while an edit may still stand so.
    // False when a lookup could not be read (the user was told).
    bool ResolvePendingLookups();

    // Replaces the line grid (a family's data grid) in the client panel; it
    // takes the name DBGrid1.
    void SetLineGrid(QWidget* grid);
    QWidget* lineGrid() const { return DBGrid1; }
    // The header panel's layout, below the caption row, for the family's edits.
    QVBoxLayout* headerLayout() const { return headerLayout_; }
    // The totals panel: its rows, and the row of the totals.
    QVBoxLayout* footerRows() const { return footerRows_; }
    QHBoxLayout* footerLayout() const { return footerLayout_; }

    // Components (objectName = component name).
    QFrame* Panel5 = nullptr;  // tool bar
    QToolButton* BtHelp = nullptr;
    QToolButton* BtInterface = nullptr;
    QToolButton* BtPrior = nullptr;
    QToolButton* BtNext = nullptr;
    QToolButton* BtFind = nullptr;
    QFrame* Panel1 = nullptr;  // header
    QLabel* LbCaption = nullptr;
    QLabel* LbState = nullptr;
    QLabel* Lbcheck = nullptr;
    QFrame* Panel3 = nullptr;  // client: the line grid
    QWidget* DBGrid1 = nullptr;
    QFrame* Panel4 = nullptr;   // totals
    QFrame* PanelBt = nullptr;  // button bar
    QPushButton* BtAdd = nullptr;
    QPushButton* BtEdit = nullptr;
    QPushButton* BtSave = nullptr;
    QPushButton* BtClose = nullptr;
    QPushButton* BtDelete = nullptr;
    QPushButton* BtCopy = nullptr;
    QPushButton* BtPrint = nullptr;
    QPushButton* BtCheck = nullptr;
    QPushButton* BtReCheck = nullptr;
    QPushButton* BtExit = nullptr;
    QMenu* PopupMenu2 = nullptr;  // shown by no control
    QAction* N4 = nullptr;
    QAction* N5 = nullptr;

  protected:
    void InitForm() override;
    void FormKeyDown(QKeyEvent* event) override;
    bool FormClose() override;
    // A document shown for browsing takes no input: its window opens on
    // "新增(&A)" (otherwise where the base puts it).
    QWidget* OpeningFocus() const override;

    // The keys of a header edit that only moves: Esc closes the window,
    // Enter or Down goes to the next control, Up to the previous one. True
    // when the key was one of them.
    bool MoveOnHeaderKey(int key);

    // Checks the right of this window's module; a refusal shows its message
    // and aborts the action.
    void RequireRight(const QString& right);

    // One move of a browse button over the window's `order`, after the
    // button's own step (the right to browse): the button of the other way
    // is enabled again, Prior or Next disabled at the begin or end (a move
    // past it); with `disableOnReach` already when the document reached is
    // the first or the last. True when the cursor is on a document to show
    // (order.current()).
    bool MoveBrowse(BillBrowseOrder& order, BillBrowseOrder::Move how,
                    const std::optional<QString>& onlyOperator = std::nullopt,
                    bool disableOnReach = false);

    // Set-up shared by the families: the number row ("单据编号:" Label5 and
    // the read-only EditNo) at the top of the header with the panel of the
    // family's header controls (Panel2) below it; a read-only total,
    // right-aligned, with its caption at the end of the totals row.
    void AddNumberRow(QLabel*& label, QLineEdit*& edit, QFrame*& panel);
    void AddTotal(QLabel*& label, QLineEdit*& edit, const char* labelName, const char* editName,
                  const QString& caption, int maxWidth);

    // LineGridKeyDown (above) in this window's edit state.
    void LineGridKeyDown(int& key, const LineGridKeys& keys);
    // The text of the line grid's cell into its field (`lines` being edited
    // or browsed). False when that text's own lookup was just cancelled
    // (KeepCancelledCodeCell): the key that handed it over does nothing more.
    bool TakeCellText(db::DataSet& lines);
    // A code typed into the cell of `column` that no item has, whose lookup
    // the user cancelled; the caller has emptied the field, so the line has no
    // item. The cell stays current with the keyboard in the grid, and the key
    // that handed the text over does nothing more (TakeCellText).
    void KeepCancelledCodeCell(TDBGrid* grid, const QString& column);
    // The tables of the window's module (ModuleCode); a module without them
    // is told to the user and the opening aborted.
    BillTables ReadModuleTables(db::Connection& conn);

  private:
    bool typedLookupCancelled_ = false;  // the lookup of a typed code was cancelled
    DocumentKey saveKey_;
    KeyedWindow keyed();
    void buildForm();
    void wire(QAbstractButton* button, void (TMDIBase::*handler)());
    QVBoxLayout* headerLayout_ = nullptr;
    QVBoxLayout* footerRows_ = nullptr;
    QHBoxLayout* footerLayout_ = nullptr;
};

}  // namespace erp
