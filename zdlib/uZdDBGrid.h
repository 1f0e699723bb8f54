#pragma once
// TZdCustomDBGrid: the data-aware grid on the grid engine. It shows the records of the dataset
// of its DataSource, one record per row, through the data link's window of buffered records
// that follows the dataset's cursor (the grid keeps no rows of its own, so a dataset of 100,000
// rows pages like one of 100); one grid column per TZdColumn; an indicator column marking the
// current record, its edit state and the selected records; multi-level titles; frozen columns;
// in-place editing with pick lists, lookup lists, check boxes and the edit button; and the
// locate edit (Ctrl+F) that searches the current column among the loaded rows.
// TZdDBGrid is the component that forms place.
//
// TZdCustomDataGrid is what the data grid shares with the vertical record grid (uZdDBVGrid.h):
// the data link, the columns (the vertical grid's field rows), the selection list, the in-place
// editor with its drop-down list, the candidate pad, and the editing hooks of the engine.

#include <QBasicTimer>
#include <QElapsedTimer>
#include <QFont>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/db/DataSet.h"
#include "zdlib/uZdDBGridColumns.h"
#include "zdlib/uZdGrids.h"

class QFontMetrics;
class QScrollBar;
class TZdCustomDataGrid;
class TZdCustomDBGrid;
class TZdIMEPad;

enum TZdDBGridOption : quint32 {
    dgEditing = 1u << 0,
    dgAlwaysShowEditor = 1u << 1,
    dgTitles = 1u << 2,
    dgIndicator = 1u << 3,
    dgColumnResize = 1u << 4,
    dgColLines = 1u << 5,
    dgRowLines = 1u << 6,
    dgTabs = 1u << 7,
    dgRowSelect = 1u << 8,
    dgAlwaysShowSelection = 1u << 9,
    dgConfirmDelete = 1u << 10,
    dgCancelOnExit = 1u << 11,
    dgMultiSelect = 1u << 12,
    dgAllowDelete = 1u << 13,
    dgAllowAdd = 1u << 14,
    dgReceiptMode = 1u << 15,
    dgSelectedBar = 1u << 16,
};
using TZdDBGridOptions = quint32;
inline constexpr TZdDBGridOptions kZdDBGridDefaultOptions = 0xCFD;
// The data grid's options when it is created on a system of the given language: Korean input
// wants the editor always shown.
TZdDBGridOptions ZdDBGridDefaultOptionsFor(QLocale::Language language);

inline const char* const SDataSetClosed = "Cannot perform this operation on a closed dataset";
inline const char* const STooManyColumns = "Grid requested to display more than 256 columns";

// The owner-drawn state of a cell handed to OnDrawDataCell / OnDrawColumnCell.
using TGridDrawState = TKVGridDrawState;

using TZdDBGridClickEvent = std::function<void(TZdColumn* column)>;
using TColExitEvent = std::function<void(QObject* sender, bool& canExit, QString& err)>;
using TCellTextChangeEvent =
    std::function<void(QObject* sender, const QString& cellText, TZdIMEPad* imePad)>;
using TCellImeCodeEvent = std::function<void(QObject* sender, int itemIndex, QString& code)>;
using THotKeyHintEvent = std::function<void(QObject* sender, const QString& hint)>;
using TGetCellTextStyle =
    std::function<void(QObject* sender, const QString& fieldName, QString& text, QColor& color)>;
using TDrawDataCellEvent = std::function<void(QObject* sender, const QRect& rect,
                                              erp::db::Field* field, TGridDrawState state)>;
using TDrawColumnCellEvent = std::function<void(QObject* sender, const QRect& rect, int dataCol,
                                                TZdColumn* column, TGridDrawState state)>;
using TMovedEvent = std::function<void(QObject* sender, int fromIndex, int toIndex)>;

// Walks every record of a dataset (posting a pending edit first) with its controls disabled,
// and comes back to the record the user was on, also when the visit throws.
void ZdForEachRecord(erp::db::DataSet& ds, const std::function<void()>& visit);

// The grid's link to its data source.
class TGridDataLink : public erp::db::DataLink {
  public:
    explicit TGridDataLink(TZdCustomDataGrid* grid) : m_grid(grid) {}

    TZdCustomDataGrid* Grid() const { return m_grid; }
    // The field map: one entry per mapped column (customised) or visible field (default),
    // holding an index into the dataset's fields, -1 for a column without field.
    int AddMapping(const QString& fieldName);
    void ClearMapping();
    int FieldCount() const { return int(m_map.size()); }
    erp::db::Field* Fields(int index) const;
    bool Sparse() const { return m_sparse; }
    void SetSparse(bool v) { m_sparse = v; }
    bool Modified() const { return m_modified; }
    void Modified(bool v) { m_modified = v; }
    // Writes the grid's pending edit text into the current field.
    void UpdateData();
    // Esc: shows the record's values again when the text was changed, else cancels.
    void Reset();

  protected:
    void activeChanged() override;
    void dataSetChanged() override;
    void dataSetScrolled(int distance) override;
    void layoutChanged() override;
    void editingChanged() override;
    void recordChanged(erp::db::Field* field) override;
    void updateData() override;
    void focusControl(erp::db::Field& field, bool& handled) override;

  private:
    TZdCustomDataGrid* m_grid;
    std::vector<int> m_map;
    bool m_sparse = false;
    bool m_modified = false;
    bool m_inUpdateData = false;
};

// The selected records, as bookmarks.
class TBookmarkList {
  public:
    explicit TBookmarkList(TZdCustomDataGrid* grid) : m_grid(grid) {}
    void Clear();
    int Count() const { return int(m_items.size()); }
    bool Find(const erp::db::Bookmark& bm) const { return m_set.contains(bm.id); }
    // Whether the current record is selected; both fail on a closed dataset.
    bool CurrentRowSelected() const;
    void SetCurrentRowSelected(bool value);
    void Toggle(const erp::db::Bookmark& bm);
    void Insert(const erp::db::Bookmark& bm);
    void Remove(const erp::db::Bookmark& bm);
    // The selection in the dataset's order.
    std::vector<erp::db::Bookmark> Sorted() const;
    erp::db::Bookmark Item(int index) const { return Sorted().at(size_t(index)); }

  private:
    TZdCustomDataGrid* m_grid;
    std::vector<erp::db::Bookmark> m_items;
    QSet<erp::db::RecordId> m_set;
};

// The drop-down list of a cell: a borderless list that stays on top and leaves the focus in
// the editor. Typing selects the first item that starts with the text typed within 2 seconds.
class TPopupListbox : public QListWidget {
    Q_OBJECT
  public:
    explicit TPopupListbox(QWidget* parent);
    // A character typed into the open list.
    void TypeChar(QChar ch);
    // The clock of the incremental search (tests move it).
    std::function<qint64()> Clock;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

  private:
    QString m_searchText;
    qint64 m_searchTickCount = 0;
    friend class TZdDBGridInplaceEdit;
    std::function<void(bool accept)> m_closeUp;
};

class TZdDBGridInplaceEdit : public TZdInplaceEdit {
    Q_OBJECT
  public:
    enum TEditStyle { esSimple, esEllipsis, esPickList, esDataList };
    explicit TZdDBGridInplaceEdit(TZdCustomDataGrid* grid);
    ~TZdDBGridInplaceEdit() override;

    TEditStyle EditStyle() const { return m_editStyle; }
    bool ListVisible() const { return m_listVisible; }
    TPopupListbox* ActiveList() const { return m_activeList; }
    TPopupListbox* PickList();
    void DropDown();
    void CloseUp(bool accept);
    QRect ButtonRect() const;
    void ButtonClick();
    // The grid is going: the editor forgets it and closes its list.
    void DetachGrid();

  protected:
    void BoundsChanged() override;
    void UpdateContents() override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    // The edit button's face in `b`: the column's glyph on a button.
    virtual void PaintEditButton(QPainter& p, const QRect& b, bool pressed);

    // The vertical grid's editor keeps its own font and input method at a reload.
    bool m_reloadFont = true;
    TZdCustomDataGrid* DataGrid() const { return m_dbGrid; }
    bool IsBooleanField() const;
    void ToggleBoolean();

  private:
    TZdCustomDataGrid* m_dbGrid;
    QPointer<TPopupListbox> m_pickList;
    TPopupListbox* m_activeList = nullptr;
    QVariantList m_lookupKeys;  // key values of the lookup list's items
    int m_buttonWidth;
    TEditStyle m_editStyle = esSimple;
    bool m_listVisible = false;
    bool m_tracking = false;
    bool m_pressed = false;
};

// The locate edit: laid over the current column's title; every change searches the column.
class TFindEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TFindEdit(TZdCustomDBGrid* grid, QWidget* parent);
    int ExitMode() const { return m_exitMode; }

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;

  private:
    friend class TZdCustomDBGrid;
    TZdCustomDBGrid* m_grid;  // none once the grid is gone (the edit lives with the form)
    int m_exitMode = 0;
    bool m_closing = false;
};

// What the data grid and the vertical record grid share. The data link, the selection list and
// the editor talk to a grid through this class; each grid lays itself out, paints and answers its
// keys and mouse in its own way.
class TZdCustomDataGrid : public TZdCustomGrid {
    Q_OBJECT
  public:
    explicit TZdCustomDataGrid(QWidget* parent = nullptr);
    ~TZdCustomDataGrid() override;

    // ---- data
    erp::db::DataSource* GetDataSource() const { return m_dataLink->dataSource(); }
    void SetDataSource(erp::db::DataSource* value);
    erp::db::DataSet* DataSet() const { return m_dataLink->dataSet(); }
    TGridDataLink* DataLink() const { return m_dataLink.get(); }
    // The columns of the data grid; the field rows of the vertical grid.
    TZdDBGridColumns* Columns() const { return m_columns.get(); }
    int GetFieldCount() const { return m_dataLink->FieldCount(); }
    erp::db::Field* GetFields(int index) const { return m_dataLink->Fields(index); }
    // The current column (data grid) or field row (vertical grid), counted from 0.
    virtual int GetSelectedIndex() const = 0;
    virtual void SetSelectedIndex(int value) = 0;
    erp::db::Field* GetSelectedField() const;
    // The current cell's text as it stands: what its open editor holds, typed
    // and not yet in the field, otherwise its field's text (empty without one).
    // A lookup opened from the cell searches for it.
    QString SelectedCellText() const;
    TZdColumn* ColumnByFieldName(const QString& name) const;
    TBookmarkList* SelectedRows() const { return m_bookmarks.get(); }

    // ---- properties
    TZdDBGridOptions Options() const { return m_options; }
    // dgRowSelect drops dgEditing and dgAlwaysShowEditor; the engine's options follow, the
    // selection is cleared when dgMultiSelect goes, and a change of the drawn parts lays the
    // grid out again.
    virtual void SetOptions(TZdDBGridOptions value);
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool value);
    QFont TitleFont() const { return m_titleFont; }
    // A title font given from outside is the grid's own: from then on the grid's font no longer
    // follows its parent's. While the grid follows its parent, a new parent font becomes the
    // title font too.
    void SetTitleFont(const QFont& value);
    bool DefaultDrawing() const { return m_dbDefaultDrawing; }
    void SetDefaultDrawing(bool value) { m_dbDefaultDrawing = value; }
    // Whether the captions of the columns (rows) are shown: a column's default width makes room
    // for its caption then.
    bool ShowsTitles() const { return m_options & dgTitles; }
    // The input method the columns take unless they were given their own.
    TImeMode ImeMode() const { return m_imeMode; }
    void SetImeMode(TImeMode value);
    QString ImeName() const { return m_imeName; }
    void SetImeName(const QString& value);
    bool UpdateFields = true;
    bool AcquireFocus = true;
    // Without columns of its own the grid shows every visible field of the
    // dataset; false: it shows none (a layout without rows shows no column).
    bool DefaultColumns = true;
    bool LayoutFromDataSet() const { return m_layoutFromDataSet; }
    bool Loading() const { return false; }  // no form files: never loading
    TZdIMEPad* ImePad() const { return m_imePad; }
    QString EditText() const { return m_editText; }

    // ---- events
    TZdDBGridClickEvent OnCellClick;
    TZdDBGridClickEvent OnTitleClick;
    TNotifyEvent OnColEnter;
    TColExitEvent OnColExit;
    TNotifyEvent OnEditButtonClick;
    TCellTextChangeEvent OnCellTextChange;
    TCellImeCodeEvent OnCellImeCode;
    THotKeyHintEvent OnHotKeyHint;
    TDrawDataCellEvent OnDrawDataCell;
    TDrawColumnCellEvent OnDrawColumnCell;
    TMovedEvent OnColumnMoved;
    TNotifyEvent OnExit;

    // ---- operations
    void BeginLayout();
    void EndLayout();
    virtual void LayoutChanged();
    void BeginUpdate() { ++m_updateLock; }
    void EndUpdate() { --m_updateLock; }
    // Column changes reported by the column collection.
    void ColumnChanged(TZdColumn* column);
    // The edit button action of the current cell.
    virtual void EditButtonClick();
    // The column-exit question; true when the cursor may leave.
    bool CanLeaveColumn();
    // Moves the cursor to the showing column nearest to `from` in the direction (the other way
    // when there is none that way).
    void MoveToShowingColumn(int from, int direction);
    // Whether a move to another record asks the column-exit question too
    // (the default); a grid that asks it only when the column changes says no.
    void SetColExitOnRecordMove(bool on) { m_colExitOnRecordMove = on; }
    // The editor's habits of the library's data grid TZdDBGrid: a check box flips on a click
    // in the editor only, Left leaves a cell whose field is empty whatever was typed, and F in
    // any shift state goes to the grid's key handling. The other grids that share the editor
    // keep theirs (off): the click that lands on a check box flips it, Left leaves only an
    // empty cell of an empty field, and F reaches the grid's keys only with Ctrl.
    bool LibraryEditorHabits() const { return m_libraryEditorHabits; }
    void SetLibraryEditorHabits(bool on) { m_libraryEditorHabits = on; }

  protected:
    friend class TGridDataLink;
    friend class TBookmarkList;
    friend class TZdColumn;
    friend class TZdColumnTitle;
    friend class TZdDBGridInplaceEdit;
    friend class TZdDBGridColumns;

    // ---- steps each grid carries out in its own way
    virtual void InternalLayout() = 0;
    virtual void LinkActive(bool value) = 0;
    virtual void DataChanged() = 0;
    virtual void Scroll(int distance) = 0;
    virtual void EditingChanged() = 0;
    virtual void RecordChanged(erp::db::Field* field) = 0;
    // The editor's Left on an empty cell: true when the grid moved (the data grid goes to the
    // column on the left).
    virtual bool EditorLeftOnEmpty() { return false; }
    // The control that may take the focus from the editor without the grid being left.
    virtual QWidget* FindEditWidget() const { return nullptr; }

    void changeEvent(QEvent* e) override;
    // The start of an input method's composition opens the editor, where it goes on.
    void inputMethodEvent(QInputMethodEvent* e) override;

    // ---- editing hooks of the engine, the same for both grids
    bool CanEditAcceptKey(QChar key) override;
    bool CanEditModify() override;
    // Text typed over the current cell, or a record in edit or insert state with a changed
    // field.
    bool HasPendingChange() const override;
    void SetEditText(int col, int row, const QString& value) override;
    int GetEditLimit() override;
    QString GetEditLabel() override;

    void FireHint(const QString& hint);
    // The focus left the grid: an untouched new record goes (dgCancelOnExit), else the pending
    // text is written; then OnExit.
    void DoGridExit();
    // A candidate of the pad was clicked: its code becomes the field's text.
    void CandidatePicked();
    // Unbinds the data source; each grid's destructor calls it while it can still react.
    void DetachData();
    // The selection rule of a record step: with dgMultiSelect a step with `select` extends the
    // selection from an anchor (a step back towards it deselects), any other step clears it.
    // True when the record the step reaches joins the selection.
    bool SelectionStep(int distance, bool select);
    // Deletes the selected records (from the last when asked), or the current one when none is
    // selected. Each record leaves the selection as it goes, and the cursor returns to the user's
    // record when it still exists. A deletion the dataset refuses ends the run with its error,
    // the records not reached still selected.
    void RunDelete(bool fromLast);
    // Binds the columns (field rows) to the mapped fields. The fields' order decides: a column
    // already naming a field moves into its place, a field without one gets a default column,
    // columns left over go; at least one column stays. Only for columns in their default state.
    void BindDefaultColumns();
    // The engine's options of the grid's (dgColLines, dgRowLines, dgColumnResize, dgTabs,
    // dgRowSelect, dgEditing, dgAlwaysShowEditor, dgReceiptMode).
    void ApplyEngineOptions();
    // What dgColumnResize lets the user drag: the columns' widths and places.
    virtual TKVGridOptions ResizeOptions() const {
        return TKVGridOptions(goColSizing | goColMoving);
    }
    // The engine's lines of the grid's: dgColLines the vertical, dgRowLines the horizontal ones;
    // dgReceiptMode gives goReceiptMode.
    virtual TKVGridOptions LineOptions() const;

    std::unique_ptr<TGridDataLink> m_dataLink;
    std::unique_ptr<TZdDBGridColumns> m_columns;
    std::unique_ptr<TBookmarkList> m_bookmarks;
    QFont m_titleFont;
    TImeMode m_imeMode = imDontCare;
    QString m_imeName;  // empty: the system's default input method
    bool m_readOnly = false;
    TZdDBGridOptions m_options = kZdDBGridDefaultOptions;
    int m_updateLock = 0;
    int m_layoutLock = 0;
    bool m_layoutPending = false;
    bool m_layoutFromDataSet = false;
    bool m_inColExit = false;
    bool m_colExitOnRecordMove = true;
    bool m_libraryEditorHabits = false;
    bool m_dbDefaultDrawing = true;
    bool m_changingTitleFont = false;  // the grid gives itself its parent's font as title font
    bool m_selecting = false;          // extending the selection with Shift
    erp::db::Bookmark m_anchor;
    QString m_editText;
    QString m_colExitErr;
    TZdIMEPad* m_imePad = nullptr;
};

class TZdCustomDBGrid : public TZdCustomDataGrid {
    Q_OBJECT
  public:
    explicit TZdCustomDBGrid(QWidget* parent = nullptr);
    ~TZdCustomDBGrid() override;

    int GetSelectedIndex() const override { return Col() - m_indicatorOffset; }
    void SetSelectedIndex(int value) override;
    TZdColumn* ColumnByCaption(const QString& caption) const;
    // Appends a column bound to the field with its title (centred when given) and width
    // (0: the default width); a read-only column refuses editing whatever the field says.
    TZdColumn* AddColumn(const QString& fieldName, const QString& caption = {}, int width = 0,
                         bool readOnly = false);

    // ---- properties
    int FrozenCols() const { return m_frozenCols; }
    void SetFrozenCols(int value);
    // Multi-level titles (always on in the in-house grid; the toolkit's line grid turns it off).
    bool MultiLevelTitles() const { return m_multiTitles; }
    void SetMultiLevelTitles(bool value);
    int TitleOffset() const { return m_titleOffset; }
    int IndicatorOffset() const { return m_indicatorOffset; }
    // The own menu of the data column under `viewportPos` (nullptr over
    // the titles, the indicator or a column without one).
    QMenu* ColumnPopupMenuAt(const QPoint& viewportPos) const;
    TFindEdit* FindEdit() const { return m_findEdit; }
    THeadTreeNode* TitleRoot() const { return m_root.get(); }
    // The leaf of a data column's title (nullptr for hidden columns).
    THeadTreeNode* TitleLeaf(int dataCol) const;
    // The number of records the grid can show at once.
    int VisibleRecordCount() const;
    // The object column whose expand button (the right end of its title cell, on the title
    // level of its depth) lies under the viewport point, or nullptr.
    TZdColumn* ExpandButtonAt(int x, int y) const;
    // Drags the dock window holding the grid (DragKind dkDock).
    void StartDocking();

    // dkDock: a press on the top-left fixed cell drags the dock window holding the grid
    // (none when the grid stands in no dock window).
    enum TDragKind { dkDrag, dkDock };
    TDragKind DragKind = dkDrag;

    // ---- events
    TGetCellTextStyle OnGetCellTextStyle;
    TNotifyEvent OnSaveTitleClick;

    // ---- operations
    // Deletes the selected records (or the current one), after the question when asked for.
    void DeleteRecords(bool fromLast);
    // Opens the locate edit over the current column's title.
    void ShowFindEdit();
    void CloseFindEdit(bool keep);
    // The key handling of the grid (also used by the editor and the locate edit).
    void KeyDown(int& key, Qt::KeyboardModifiers shift) override;

  protected:
    // ---- virtual operations of the data grid
    virtual void DefineFieldMap();
    virtual bool HighlightCell(int dataCol, int dataRow, const QString& value,
                               TGridDrawState state);
    void InternalLayout() override;
    void LinkActive(bool value) override;
    void Scroll(int distance) override;
    virtual void SetColumnAttributes();
    void DataChanged() override;
    void EditingChanged() override;
    void RecordChanged(erp::db::Field* field) override;
    bool EditorLeftOnEmpty() override;
    QWidget* FindEditWidget() const override;

    // ---- overrides of the engine
    void Paint(QPainter& painter, const QRegion& clip) override;
    TGridSizingState CalcSizingState(int x, int y, TGridDrawInfo& info) override;
    TZdInplaceEdit* CreateEditor() override;
    bool CanEditShow() override;
    void DrawCell(int col, int row, const QRect& rect, TKVGridDrawState state) override;
    QString GetEditText(int col, int row) override;
    QString GetEditMask(int col, int row) override;
    void ColumnMoved(int fromIndex, int toIndex) override;
    void ColWidthsChanged() override;
    void KeyPress(QChar& key) override;
    void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                   bool doubleClick) override;
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y) override;
    bool DoMouseWheel(Qt::KeyboardModifiers shift, int delta, QPoint pos) override;
    void TimedScroll(bool left, bool right, bool up, bool down) override;
    void TopLeftChanged() override;

    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void changeEvent(QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

    // Pixels reserved below the rows (footer rows of the query grid).
    virtual int FooterHeight() const { return 0; }
    void UpdateRowCount();
    void UpdateScrollBar();
    void UpdateActive();
    void InvalidateTitles();
    // Moves the cursor to a data column (the column-exit question is asked).
    bool MoveCol(int rawCol, int direction);
    // Moves the dataset by n records with the grid's rules (selection, append, cancel).
    // False when the column-exit question refused the move.
    bool MoveBy(int distance, bool select);
    // Places the footer area and the record scroll bar.
    virtual void PlaceChildren();
    QScrollBar* RecordScrollBar() const { return m_vbar; }

  private:
    friend class TGridDataLink;
    friend class TZdColumn;
    friend class TFindEdit;

    std::unique_ptr<THeadTreeNode> m_root;
    std::vector<THeadTreeNode*> m_leaves;  // by data column (nullptr for hidden ones)
    int m_titleOffset = 1;
    int m_indicatorOffset = 1;
    bool m_multiTitles = true;
    int m_selRow = -1;  // raw row of the current record's indicator
    int m_indicatorPressedRow = -1;
    bool m_menuPending = false;
    erp::db::Bookmark m_findBookmark;
    QPointer<TFindEdit> m_findEdit;
    int m_frozenCols = 0;
    QScrollBar* m_vbar = nullptr;
    int m_paintRow = -1;  // link row whose values the fields read during a paint
    bool m_escPressed = false;
    bool m_escMarkUsed = false;  // the Esc mark decides the editor's refresh (Korean systems)

    void DrawTitleCell(QPainter& p, int dataCol, const QRect& rect);
    void DrawIndicatorCell(QPainter& p, int row, const QRect& rect);
    void DrawDataCell(QPainter& p, int dataCol, int dataRow, const QRect& rect,
                      TKVGridDrawState state);
    // On a right-to-left grid the alignment is mirrored unless keepAlignment.
    void DrawCellText(QPainter& p, const QRect& rect, int dx, const QString& text,
                      TAlignment alignment, bool figure = false, bool keepAlignment = false);
    void OnRecordScrollAction(int action);
    void FindTextChanged(const QString& text);
};

// The text a figure's cell shows: the figure when it fits the width, else "#" across it.
QString ZdFitFigure(const QFontMetrics& fm, const QString& text, int width);

// The component that forms place: the custom grid with its properties public.
class TZdDBGrid : public TZdCustomDBGrid {
    Q_OBJECT
  public:
    explicit TZdDBGrid(QWidget* parent = nullptr) : TZdCustomDBGrid(parent) {
        SetLibraryEditorHabits(true);
    }
};
