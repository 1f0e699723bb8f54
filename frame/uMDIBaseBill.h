#pragma once

// TMDIBaseBill: the base of the goods document windows (purchase, sales,
// stock and production documents). A document is one master row and its
// lines; the base reads its tables from the module's metadata, shows the
// documents of the master query with their lines in the line grid, numbers a
// new document, saves a document with its lines in one transaction, modifies
// it by taking back and posting again, deletes it in one transaction, and
// copies it into a new one. The transactions themselves live in BillStore
// (headless); this class holds the controls, states and messages and runs the
// forms' virtual steps.
//
// Order of the virtual steps (after those of TMDIBase):
//   BuildPrintSql, ShowBill, ValidateBill, CanDeleteBill, FillLineDefaults,
//   SetColumnsReadOnly, SaveSteps.
// The posting of a document reaches the save through one interface
// (frame/core/BillSave.h, BillPosting), the one posting object the window
// holds: the lines' checks and ValidateBill, then the steps SaveSteps
// hands over (SaveMaster, PostLine, AfterSaveLines, BeforeDeleteBill,
// ReverseLine), which the forms take from their headless posting (a window
// that posts nothing through the store hands over none).
// Save ("保存(&S)"): BeforeSave; the pending line posted; the header dates and
// the lines' lengths and limits; then SaveBill: ValidateBill and one
// transaction of the store: number (new) or the stored row re-read and locked
// (modified); SaveMaster (ADOqBill holds the master row); master row written;
// stored lines deleted; for each line of AdoqBillDlt: number set, PostLine;
// the lines written; AfterSaveLines; commit. Failure: rollback, "存盘失败！"
// (or the refusal's own message), the window stays in its edit state.
// Delete ("删除(&D)"): right, CanDeleteBill, question; one transaction: the
// stored row re-read and locked, BeforeDeleteBill, ReverseLine for each line
// as stored (reloaded inside the transaction), lines and master deleted.
// Failure: rollback, "删除失败！", the document stays on screen.

#include <QSet>
#include <QString>
#include <functional>
#include <initializer_list>
#include <memory>
#include <optional>

#include "frame/core/BillBrowseOrder.h"
#include "frame/core/BillSave.h"
#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"
#include "frame/uMDIBase.h"

class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QToolButton;
class TDBGrid;
class TDBSumList;

namespace erp::db {
class DataSet;
class Field;
class DataSource;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class TFrmReport;

class TMyEdit;
class TVQExportStock;
struct GoodsLookupRequest;
struct GoodsLookupResult;

class TMDIBaseBill : public TMDIBase {
    Q_OBJECT
  public:
    explicit TMDIBaseBill(QWidget* parent = nullptr);
    ~TMDIBaseBill() override;

    // Fields, in the order the documents know them.
    QString MasterTable;           // from ModuleTable (IsMaster = 1)
    QString DetailTable;           // from ModuleTable (IsMaster = 0)
    QString KeyField;              // TableStructure key column of MasterTable
    QString FoundBillNo;           // number chosen in the search dialog
    QString CurrentBillNo;         // number of the document saved or shown
    QString LastEntryField;        // line column after which Enter goes to the next line
    int TypedGoodsSelectMode = 0;  // lookup of a typed goods code: 0 several goods, 2 one
    // A typed goods code that several goods have (as code or barcode) fills
    // the line with the first of them (the one whose code it is) instead of
    // opening the lookup.
    bool TypedGoodsTakesFirst = false;
    QString DefaultStorage;  // header storage handed to the goods lookup
    QString ReportClass;     // report class of the template list
    QString PrintView;       // view the line print data is read from
    // The posting component, the window's own from InitForm to the release.
    std::unique_ptr<TVQExportStock> ExportStock;

    // ---- virtual steps of the goods documents, in slot order
    // After navigation, find, save and the drill-down: the print statements.
    // The base sets the line print data (ADOqPrintDlt, uMDIBaseBillBrowse.cpp);
    // the forms call it and then set the master print data in ADOqPrint.
    virtual void BuildPrintSql();
    // After the master query moved to a document: the header controls.
    virtual void ShowBill() {}
    // Before the save transaction; shows its own message and answers false to refuse.
    virtual bool ValidateBill() { return true; }
    // Before the delete question; shows its own message and answers false to refuse.
    virtual bool CanDeleteBill() { return true; }
    // After a goods was put into the current line: the line's defaults.
    virtual void FillLineDefaults() {}
    // By EnterAddState and EnterEditState: the base makes the Unit column read-only.
    virtual void SetColumnsReadOnly();
    // The steps the save (`isNew`: add state) and the delete of `billNo` run
    // inside their transactions (frame/core/BillStore.h): the form hands over
    // its headless posting's steps.
    virtual BillSteps SaveSteps(bool isNew, const QString& billNo) = 0;

    // ---- steps of TMDIBase
    void EnterBrowseState() override;
    void CheckCanModify() override;
    void CancelEdit() override;
    void EnterEditState() override;
    void EnterAddState() override;

    // ---- handlers
    void BtAddClick() override;
    void BtSaveClick() override;
    void BtDeleteClick() override;
    void BtCopyClick() override;
    // browsing, search, review and printing (uMDIBaseBillBrowse.cpp)
    void BtPriorClick() override;
    void BtNextClick() override;
    void BtFirstClick() override;
    void BtLastClick() override;
    void BtFindClick() override;
    void BtCheckClick() override;
    void BtReCheckClick() override;
    void BtPrintClick() override;
    // Further data a window gives its print templates (none in the base).
    virtual void AddPrintData(TFrmReport& report) { (void)report; }
    // The drill-down's steps inside the window: any edit in progress ended
    // without saving, the document positioned (re-selecting: the range
    // reduced to the one document; `locate`: found among the window's own
    // documents, letters without regard to case, the one document when they
    // lack it), its lines, ShowBill, totals, BuildPrintSql; adding,
    // modifying, deleting and cancelling stay off until the window closes.
    // False when no such document.
    bool ShowOneBill(const QString& billNo, bool locate = false);
    // A search's result: FoundBillNo := `number`, the document shown with its
    // lines and totals (the range's first when the range lacks it).
    void ShowFoundBill(const QString& number);

    // The headless store of this window (after InitForm).
    BillStore* Store() const { return store_.get(); }
    // The change stamp of the document shown, as the window read it with the
    // master row: its modification and delete are refused when another
    // workstation changed or deleted the document since.
    db::RowStamp ShownStamp() const;
    // The documents "前单" and "后单" move through (after InitForm).
    BillBrowseOrder* BrowseOrder() const { return browse_.get(); }
    // The range the window browses: a SELECT of the master table with
    // ":Name" parameters ending in its ORDER BY. The set-up takes the form's
    // AdoqBillMast statement as the range; the search and the drill-down set
    // theirs. AdoqBillMast then holds the one document shown, read by number.
    void SetBrowseRange(const QString& selectSql,
                        const QList<std::pair<QString, QVariant>>& params);
    // Recomputes the quantity and amount totals.
    void RefreshTotals();

    // ---- components (objectName = component name)
    QLabel* Label5 = nullptr;
    QLineEdit* EditNo = nullptr;
    QFrame* Panel2 = nullptr;  // the forms' header controls
    QLabel* Label8 = nullptr;
    QLineEdit* Edit1 = nullptr;  // quantity total
    QLabel* Label9 = nullptr;
    QLineEdit* Edit2 = nullptr;  // amount total
    QToolButton* BtOrder = nullptr;
    QToolButton* BtBarcode = nullptr;
    QLabel* lbkcqty = nullptr;
    QFrame* PanelBar = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QMenu* PopupMenu4 = nullptr;
    TDBGrid* LineGrid = nullptr;  // DBGrid1
    std::unique_ptr<db::SqlQuery> AdoqBillMast;
    std::unique_ptr<db::SqlQuery> AdoqBillDlt;
    std::unique_ptr<db::DataSource> DSBillMast;
    std::unique_ptr<db::DataSource> DSBillDlt;
    std::unique_ptr<db::SqlQuery> ADOqBill;  // the master row being saved
    std::unique_ptr<db::SqlQuery> ADOqPrint;
    std::unique_ptr<db::SqlQuery> ADOqPrintDlt;
    std::unique_ptr<TDBSumList> DBSumList1;

    // ---- line entry (uMDIBaseBillLines.cpp); a form may replace a handler
    // Builds the line grid's columns from the user's layout of DetailTable:
    // the one builder of the set-up and of the rebuild after "表格列" (then
    // only "GoodsId" and "GoodsName" get the lookup button).
    void BuildLineColumns(bool afterLayoutEdit = false);
    // The menu a line column of `fieldName` offers besides the base's: the
    // quantity column has the stock menu PopupMenu4; a form may give others
    // (none in the base).
    virtual QMenu* ColumnMenu(const QString& fieldName) {
        (void)fieldName;
        return nullptr;
    }
    virtual void DBGrid1KeyPress();  // Enter in the grid
    // The column the cursor goes to once a line has its goods (Enter in the
    // goods cell, a goods chosen in the lookup): the second-unit quantity
    // when the second unit is in use, else the quantity.
    virtual QString QuantityEntryField() const;
    // The line column after which Enter goes to the next line (LastEntryField
    // unless the form ends its lines elsewhere).
    virtual QString LineEndField() const { return LastEntryField; }
    virtual void DBGrid1KeyDown(int& key, Qt::KeyboardModifiers shift);
    // Also the ellipsis buttons: the goods lookup on the goods cells, the
    // storage lookup on StorageNo and StorageName.
    virtual void DBGrid1DblClick();
    // The line column of the grid's current cell; empty when none.
    QString CurrentLineField() const;
    // "" for StorageNo/StorageName, "1" or "2" for a transfer's two pairs,
    // "-" for any other column.
    static QString StoragePairOf(const QString& field);
    // The storage lookup for the current line's pair StorageNo<pair> and
    // StorageName<pair>, searching its code; a chosen storage sets both.
    void LookUpLineStorage(const QString& pair);
    virtual void DBGrid1Exit();
    virtual void AdoqBillDltGoodsIdSetText(db::Field& field, const QString& text);
    virtual void AdoqBillDltGoodsNameSetText(db::Field& field, const QString& text);
    virtual void AdoqBillDltAfterScroll();
    virtual void AdoqBillDltNewRecord();  // ItemIndex := the number of lines + 1
    virtual void AdoqBillDltAfterInsert() {}
    virtual void AdoqBillDltAfterDelete() {}
    virtual void DBGrid1ColEnter() {}
    // Edit1 and Edit2: the sums of Quantity and Sums, rounded to the
    // quantity and amount decimals.
    virtual void DBSumList1SumListChanged();
    virtual void BtBarcodeClick();     // shows or hides the barcode panel
    virtual void N1Click();            // "新增明细(F4)"
    virtual void N2Click();            // "删除明细(F3)"
    void BtInterfaceClick() override;  // "表格列"
    virtual void EditCodeKeyPress();
    virtual void EditQtyKeyPress();
    virtual void EditPriceKeyPress();
    // The goods of the barcode box's text (by code or barcode, else the
    // single-choice lookup, whose goods' barcode, or its code where
    // `showCode`, then replaces the text), kept for the quantity box; empty
    // when none was chosen.
    QString TakeBarcodeGoods(const QString& text, QLineEdit* code, bool showCode = false);
    const QString& BarcodeGoodsTaken() const { return barcodeGoods_; }
    void ClearBarcodeGoods() { barcodeGoods_.clear(); }
    // The quantity of a line the barcode box appends without the quantity tick.
    double BarcodeQuantity = 1;
    // Puts a goods into the current line (edit state) and posts it; `price`
    // (the barcode panel's) is set after FillLineDefaults. False for an unknown goods.
    bool FillLineWithGoods(const QString& goodsId, double quantity, const double* price = nullptr);
    // The same for the current line of another line dataset of the form (a
    // second grid) with its own defaults step.
    bool FillGoodsInto(db::DataSet& lines, const QString& goodsId, double quantity,
                       const std::function<void()>& defaults, const double* price = nullptr);
    // The goods a typed text names: by code or barcode, or by exact name.
    static QStringList FindGoodsByText(const QString& text, bool byName);
    // Runs the goods lookup; then `back` has the keyboard focus.
    GoodsLookupResult lookUpGoods(const GoodsLookupRequest& req, QWidget* back);
    // "库存数量:" and the stock of the current line's goods in its storage,
    // read when the line's goods or storage differ from the label's last
    // read (after ClearStockLabel, always), or always with `reread`.
    void RefreshStockLabel(bool reread = false);
    // "库存数量:" alone (a new document, no document shown).
    void ClearStockLabel();
    // The stock menu of the quantity column as it comes up: its item reads
    // "库存数量:" and the stock of the current line's goods in the line's
    // warehouse (LineStockStorage), over every warehouse for lines that have
    // none; a line without goods, or whose warehouse is still empty, leaves
    // it as it reads. A form whose lines take their warehouse elsewhere, or
    // that names more, replaces it.
    virtual void PopupMenu4Popup();
    // The warehouse whose stock the current line shows (the label and the
    // stock menu): the line's own (StorageNo1 in the transfer's lines,
    // StorageNo elsewhere), else the header's (LinesHeaderStorage); none for
    // lines without any warehouse.
    std::optional<QString> LineStockStorage() const;
    // The warehouse of a document whose lines name none of their own but all
    // go into the header's (empty while it is not chosen); none in the base:
    // such lines have no warehouse.
    virtual std::optional<QString> LinesHeaderStorage() const { return std::nullopt; }
    // ItemIndex := position, from 1.
    void RenumberLines();
    // The keyboard into the lines, on the goods column of the current line
    // (Enter from the last header field).
    void FocusGoodsColumn();
    // The barcode bar without its price box and price tick (documents whose
    // lines take no typed price from the bar).
    void HideBarPrice();
    // Leaving the Quantity cell of a line with goods in add or modify state:
    // the stock warning of an issue from the line's warehouse (column
    // `storageColumn`), the line's stored quantity counted back on a change.
    void WarnIssueQuantity(const QString& storageColumn = QStringLiteral("StorageNo"));
    // The line grid runs WarnIssueQuantity whenever a cell is left.
    void WatchIssueQuantity(const QString& storageColumn = QStringLiteral("StorageNo"));
    // Appends an empty line; false (nothing appended) at the line limit BillLen.
    bool appendLine();
    int LineCount() const;

  protected:
    void InitForm() override;
    bool FormClose() override;
    // True while "删除明细(F3)" runs from the F3 key rather than the lines'
    // pop-up menu.
    bool DeletingLineByKey() const { return deletingLineByKey_; }
    // Each time the lines open, after the base has bound its handlers to
    // their fields (and cleared their display formats): the form's own.
    virtual void LinesOpened(db::DataSet& lines);

    // ---- header controls, shared by every document window
    // Routes the key presses of these header (and footer) controls to
    // HeaderKey. A date edit keeps Alt+Down (its calendar), a combo box whose
    // list is dropped down keeps its keys.
    void WatchHeaderKeys(std::initializer_list<QWidget*> controls);
    // The key of a watched control; true when handled. The base's: Esc closes
    // the window, Enter and Down move to the next control, Up to the previous
    // one. A form handles its own keys first and falls back on these.
    virtual bool HeaderKey(QWidget* control, int key);
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Runs a lookup dialog of the master-data part by class name for a header
    // edit (its text pre-fills the search; the edit is read-only while the
    // dialog is up); false when it is not there or nothing was chosen.
    bool RunCodeLookup(const QString& lookupClass, QLineEdit* edit, QString* id, QString* name);
    // RunCodeLookup for a lookup edit: the row chosen shows its code until
    // the edit is left, then its name (read from the edit's table where the
    // lookup gave none); false when nothing was chosen.
    bool LookupRow(const QString& lookupClass, TMyEdit* edit);
    // Whether a row of `table` (a name of this code, never typed) has `typed`
    // as its Id or its Name; `filter` is a further condition of the row.
    static bool CodeOrNameKnown(const QString& table, const QString& typed,
                                const QString& filter = QString());

    // After a save stored `number`: the number and the button states, then
    // the saved document read back into the window (TMDIBase::ShowSaved).
    void EnterSavedState(const QString& number) override;
    void ReadSavedBack(const QString& number, bool asStored) override;
    SavedKind KeyedKind() const override;
    QString SavedUnderKey(const QString& key) override;

    // ---- ShowBill and ValidateBill of the forms
    // Lbcheck: "已审核" in red or "未审核" in navy.
    void ShowReviewMark(bool reviewed);
    // The marks of the master row `master` shown: the review mark of its
    // CheckStr and, where the row has isRed, the line grid in red for a
    // red-reversing document.
    void ShowStoredMarks(db::DataSet& master);
    // The pending line posted, then `check` run over the lines with their
    // controls disabled (enabled again however it ends); its refusal.
    DocRefusal CheckLines(const std::function<DocRefusal()>& check);
    // CheckLines with its refusal shown; true when the lines pass.
    bool LinesPass(const std::function<DocRefusal()>& check);
    // Shows a refusal of the headless checks as its kind says (nothing for
    // None and Silent), then puts the cursor on the header field it names
    // (FocusRefusedField).
    void ShowRefusal(const DocRefusal& r);
    // The header control of a refusal's field (DocRefusal::field) gets the
    // focus; the base knows none.
    virtual void FocusRefusedField(const QString& field) { (void)field; }

  private:
    bool deletingLineByKey_ = false;
    // The window's posting, the one its save and delete take
    // (uMDIBaseBill.cpp).
    class WindowPosting;
    void chainHeaderIntoLines();
    using Move = BillBrowseOrder::Move;
    void moveBill(Move how);
    void showCurrentBill();
    void setReviewMark(bool reviewed);
    void buildBillForm();
    void buildGridColumns();
    void setHeaderEnabled(bool enabled);
    // AdoqBillMast reread with the one document `number` of the range (none: empty).
    void loadShown(const QString& number);
    // The saved document `number` shown in the rows the window holds: the
    // master row and the lines read again where they stand (the number, the
    // identities, the defaults, what the posting and the triggers wrote),
    // not closed and opened, so that the grid, the fields and their handlers
    // stay as they are.
    void showSaved(const QString& number);
    void openLines();

    std::unique_ptr<BillStore> store_;
    std::unique_ptr<BillBrowseOrder> browse_;
    std::unique_ptr<WindowPosting> posting_;
    // line entry
    void InitLineEntry();
    void runGoodsLookup(const QString& text);
    void fillTickedGoods(const QStringList& ids);
    bool lineHasGoods() const;
    // The caption of a column of the detail table in the line grid (empty for
    // another table or a column the grid does not show).
    QString LineCaption(const QString& table, const QString& column) const;
    void goToColumn(const QString& fieldName);
    // The keyboard into the cell of the current line that a refusal names
    // (nothing for a refusal that names no line field).
    void focusRefusedCell(const QString& fieldName);
    QString barcodeGoods_;        // the goods taken from the barcode box
    QString stockLabelKey_;       // goods and storage whose stock the label shows
    QSet<QObject*> headerKeyed_;  // the controls whose keys go to HeaderKey
};

// The read-only drill-down of queries and journals: checks the right to
// browse `moduleCode`, opens (or reuses) the window of `formClass` through
// ShowMDIChild, asks "数据未存盘，是否退出？" when that window holds unsaved
// edits, and shows the document (`locate`: among the window's own documents,
// see ShowOneBill). nullptr when refused or declined.
TMDIBaseBill* ShowBillDrillDown(const QString& formClass, const QString& moduleCode,
                                const QString& billNo, bool locate = false);

}  // namespace erp
