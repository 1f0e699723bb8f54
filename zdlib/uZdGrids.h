#pragma once
// TZdCustomGrid: the grid engine under every grid of the system. It lays out fixed and
// scrolling rows and columns, paints its viewport (every cell through the abstract DrawCell),
// scrolls, keeps the current cell and the selection, lets the user size and move rows and
// columns with the mouse, and hosts one in-place editor, TZdInplaceEdit. The arithmetic lives
// in the headless TZdGridModel (uZdGridGeom.h).

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QColor>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPoint>
#include <QRect>
#include <functional>

#include "zdlib/uZdGridGeom.h"

class QPainter;
class QRegion;
class TZdCustomGrid;

using TDrawFooterEvent =
    std::function<void(QObject* sender, int col, int row, const QRect& rect, TKVGridDrawState)>;
using TNotifyEvent = std::function<void(QObject* sender)>;
using TKeyEvent = std::function<void(QObject* sender, int& key, Qt::KeyboardModifiers shift)>;
using TKeyPressEvent = std::function<void(QObject* sender, QChar& key)>;
using TMouseEvent = std::function<void(QObject* sender, Qt::MouseButton button,
                                       Qt::KeyboardModifiers shift, int x, int y)>;
// Returns true when it handled the wheel.
using TMouseWheelEvent =
    std::function<bool(QObject* sender, Qt::KeyboardModifiers shift, int delta, QPoint pos)>;

// The in-place editor of a grid cell. It is shown and hidden only by positioning it; it hands
// its keys to the grid as the grid's key rules say and asks the grid before it lets text change.
class TZdInplaceEdit : public QLineEdit {
    Q_OBJECT
  public:
    explicit TZdInplaceEdit(TZdCustomGrid* owner);

    TZdCustomGrid* Grid() const { return m_grid; }
    void SetGrid(TZdCustomGrid* grid) { m_grid = grid; }

    // Places and shows the editor, repainting it (Move) or only when it was hidden (UpdateLoc).
    void Move(const QRect& rect);
    void UpdateLoc(const QRect& rect);
    void Hide();
    // Caret to the end, nothing selected.
    void Deselect();
    void Invalidate();
    // Last click on the grid: a click on the editor soon after counts as a double click.
    void NoteGridClick() { m_clickTime.start(); }

  protected:
    virtual void BoundsChanged();
    virtual void UpdateContents();

    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    bool event(QEvent* e) override;
    void contextMenuEvent(QContextMenuEvent* e) override;
    // Tab that the grid leaves to the window goes to the control before or after the grid.
    bool focusNextPrevChild(bool next) override;

    // The key rules of the editor, for editors of descendants that handle keys of their own
    // first. Key-down stage: returns true when the key was consumed.
    bool EditKeyDown(int& key, Qt::KeyboardModifiers shift);
    // Key-press stage: returns the character left for the edit control (null when none).
    QChar EditKeyPress(QChar key, Qt::KeyboardModifiers shift);
    // A character typed into the editor (the key-press stage, then the edit control).
    void TypeChar(QChar ch);
    // The limit GetEditLimit gave at the last load (-1: the text may not change).
    int EditLimit() const { return m_limit; }

  private:
    friend class TZdCustomGrid;
    TZdCustomGrid* m_grid = nullptr;
    QElapsedTimer m_clickTime;
    bool m_loading = false;
    int m_limit = 0;

    void InternalMove(const QRect& rect, bool redraw);
};

class TZdCustomGrid : public QAbstractScrollArea {
    Q_OBJECT
  public:
    explicit TZdCustomGrid(QWidget* parent = nullptr);
    ~TZdCustomGrid() override;

    // ---- properties shown on every grid
    TGridBorderStyle BorderStyle() const { return m_borderStyle; }
    void SetBorderStyle(TGridBorderStyle value);
    QColor Color() const { return m_color; }
    void SetColor(const QColor& value);
    QColor FixedColor() const { return m_fixedColor; }
    void SetFixedColor(const QColor& value);
    QColor LineColor() const { return m_lineColor; }
    void SetLineColor(const QColor& value);
    int GridLineWidth() const { return m_m.GridLineWidth; }
    void SetGridLineWidth(int value);
    TKVGridOptions Options() const { return m_m.Options; }
    void SetOptions(TKVGridOptions value);
    TScrollStyle ScrollBars() const { return m_scrollBars; }
    void SetScrollBars(TScrollStyle value);
    // The grid takes the focus with Tab (default) or only when clicked.
    bool TabStop() const { return focusPolicy() == Qt::StrongFocus; }
    void SetTabStop(bool value) { setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus); }
    TDrawFooterEvent OnDrawFooter;

    // ---- public members
    int ColCount() const { return m_m.ColCount; }
    void SetColCount(int value);
    int RowCount() const { return m_m.RowCount; }
    void SetRowCount(int value);
    int FixedCols() const { return m_m.FixedCols; }
    void SetFixedCols(int value);
    int FixedRows() const { return m_m.FixedRows; }
    void SetFixedRows(int value);
    int DefaultColWidth() const { return m_m.DefaultColWidth; }
    void SetDefaultColWidth(int value);
    int DefaultRowHeight() const { return m_m.DefaultRowHeight; }
    void SetDefaultRowHeight(int value);
    int ColWidths(int index) const { return m_m.ColWidth(index); }
    void SetColWidths(int index, int value);
    int RowHeights(int index) const { return m_m.RowHeight(index); }
    void SetRowHeights(int index, int value);
    bool TabStops(int index) const { return m_m.TabStop(index); }
    void SetTabStops(int index, bool value);
    int Col() const { return m_m.Current.X; }
    void SetCol(int value);
    int Row() const { return m_m.Current.Y; }
    void SetRow(int value);
    // The context menu by keyboard (the menu key, Shift+F10, in the grid or
    // its editor): the grid's menu as a right click on the current cell
    // brings it up.
    void CellContextMenu();
    int LeftCol() const { return m_m.TopLeft.X; }
    void SetLeftCol(int value);
    int TopRow() const { return m_m.TopLeft.Y; }
    void SetTopRow(int value);
    TGridRect Selection() const { return m_m.Selection(); }
    int VisibleColCount() const;
    int VisibleRowCount() const;
    bool EditorMode() const { return m_editorMode; }
    void SetEditorMode(bool value);
    bool DefaultDrawing() const { return m_defaultDrawing; }
    void SetDefaultDrawing(bool value) { m_defaultDrawing = value; }
    int ColOffset() const { return m_m.ColOffset; }
    TZdInplaceEdit* InplaceEditor() const { return m_inplaceEdit; }
    // The painter of the paint in progress (null outside painting): DrawCell draws with it.
    QPainter* Canvas() const { return m_canvas; }
    // The model behind the grid (read-only): the layout arithmetic for callers and tests.
    const TZdGridModel& Model() const { return m_m; }

    // ---- layout, hit tests and rectangles for the present client size
    TGridDrawInfo CalcDrawInfo() const;
    TGridCoord MouseCoord(int x, int y) const;
    QRect CellRect(int col, int row) const;
    QRect BoxRect(TGridRect rect) const;
    QRect GridRectToScreenRect(TGridRect rect, bool includeLine) const;

    // ---- events of the toolkit's control
    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseEvent OnMouseMove;
    TMouseWheelEvent OnMouseWheel;

    // Scroll-bar request on one axis (also what the scroll bars call).
    void ModifyScrollBar(Qt::Orientation axis, TGridScrollCode code, int pos);
    void InvalidateCell(int col, int row);
    void InvalidateCol(int col);
    void InvalidateRow(int row);
    void InvalidateGrid();
    void InvalidateEditor();
    void MoveColumn(int fromIndex, int toIndex);
    void MoveRow(int fromIndex, int toIndex);
    virtual void DeleteColumn(int col);
    virtual void DeleteRow(int row);

    QSize sizeHint() const override;

  protected:
    // ---- virtual operations
    virtual TGridSizingState CalcSizingState(int x, int y, TGridDrawInfo& info);
    virtual TZdInplaceEdit* CreateEditor();
    virtual bool CanEditShow();
    virtual void DrawCell(int col, int row, const QRect& rect, TKVGridDrawState state) = 0;
    virtual bool SelectCell(int col, int row);

    // ---- hooks
    virtual void AdjustSize(int index, int amount, bool rows);
    virtual bool CanEditAcceptKey(QChar key);
    virtual bool CanGridAcceptKey(int key, Qt::KeyboardModifiers shift);
    virtual bool CanEditModify();
    // Whether Esc has something to undo: a change still pending on the current row. The grid
    // keeps Esc then; otherwise a grid on a dialog leaves Esc to the dialog.
    virtual bool HasPendingChange() const { return false; }
    virtual QString GetEditText(int col, int row);
    virtual void SetEditText(int col, int row, const QString& value);
    virtual QString GetEditMask(int col, int row);
    virtual int GetEditLimit();
    // What the user calls the field being edited (named when a text is too long).
    virtual QString GetEditLabel();
    virtual void ColumnMoved(int fromIndex, int toIndex);
    virtual void RowMoved(int fromIndex, int toIndex);
    virtual void DrawFooter(int col, int row, const QRect& rect, TKVGridDrawState state);
    virtual void SizeChanged(int oldColCount, int oldRowCount);
    virtual void TopLeftChanged();
    virtual void TimedScroll(bool left, bool right, bool up, bool down);
    virtual void ColWidthsChanged();
    virtual void RowHeightsChanged();
    virtual bool BeginColumnDrag(int& origin, int& destination, QPoint mousePt);
    virtual bool BeginRowDrag(int& origin, int& destination, QPoint mousePt);
    virtual bool CheckColumnDrag(int& origin, int& destination, QPoint mousePt);
    virtual bool CheckRowDrag(int& origin, int& destination, QPoint mousePt);
    virtual bool EndColumnDrag(int& origin, int& destination, QPoint mousePt);
    virtual bool EndRowDrag(int& origin, int& destination, QPoint mousePt);
    // Key and mouse steps of the toolkit's control; they fire the On... events.
    virtual void KeyDown(int& key, Qt::KeyboardModifiers shift);
    virtual void KeyPress(QChar& key);
    virtual void KeyUp(int& key, Qt::KeyboardModifiers shift);
    virtual void MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y,
                           bool doubleClick);
    virtual void MouseMove(Qt::KeyboardModifiers shift, int x, int y);
    virtual void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);
    virtual bool DoMouseWheel(Qt::KeyboardModifiers shift, int delta, QPoint pos);
    virtual void Click();
    virtual void DblClick();
    // The painting operation: lines, cells, focus frame and the rest of the client area.
    virtual void Paint(QPainter& painter, const QRegion& clip);

    // ---- operations of the engine
    TGridCoord CalcCoordFromPoint(int x, int y, const TGridDrawInfo& info) const {
        return m_m.CalcCoordFromPoint(x, y, info);
    }
    TGridCoord CalcMaxTopLeft(TGridCoord cell, const TGridDrawInfo& info) const {
        return m_m.CalcMaxTopLeft(cell, info);
    }
    void ChangeSize(int newColCount, int newRowCount);
    void Initialize();
    void MoveCurrent(int col, int row, bool show, bool moveAnchor);
    void MoveAnchor(TGridCoord cell);
    void FocusCell(int col, int row, bool moveAnchor);
    void MoveTopLeft(int col, int row);
    void TopLeftMoved(TGridCoord oldTopLeft);
    void ClampInView(TGridCoord cell);
    void ScrollData(int dx, int dy);
    void UpdateScrollRange();
    void UpdateScrollPos();
    void InvalidateGridRect(TGridRect rect);
    void InvalidateSelectionChange(TGridRect oldSel);
    void ShowEditor();
    void HideEditor();
    void ShowEditorChar(QChar ch);
    void UpdateEdit();
    void HideEdit();
    void UpdateText();
    void CancelMode();
    bool IsActiveControl() const;
    void UpdateDesigner() {}  // no form designer in this system

    TGridState GridState() const { return m_gridState; }
    bool VirtualView() const { return m_virtualView; }
    void SetVirtualView(bool value) { m_virtualView = value; }
    bool SaveCellExtents() const { return m_saveCellExtents; }
    void SetSaveCellExtents(bool value) { m_saveCellExtents = value; }
    TKVGridOptions DesignOptionsBoost() const { return m_designOptionsBoost; }
    void SetDesignOptionsBoost(TKVGridOptions value) { m_designOptionsBoost = value; }
    TKVGridDrawState FixedDrawState() const { return m_fixedDrawState; }
    void SetFixedDrawState(TKVGridDrawState value) { m_fixedDrawState = value; }
    int EditorCol() const { return m_editorCol; }
    int EditorRow() const { return m_editorRow; }

    // ---- Qt events
    bool event(QEvent* e) override;
    bool viewportEvent(QEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    void inputMethodEvent(QInputMethodEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void timerEvent(QTimerEvent* e) override;
    void changeEvent(QEvent* e) override;
    void scrollContentsBy(int dx, int dy) override;

  private:
    friend class TZdInplaceEdit;
    TZdGridModel m_m;
    TGridBorderStyle m_borderStyle = bsSingle;
    TScrollStyle m_scrollBars = ssBoth;
    QColor m_color;
    QColor m_fixedColor;
    QColor m_lineColor = Qt::black;
    bool m_canEditModify = true;
    bool m_defaultDrawing = true;
    bool m_editorMode = false;
    bool m_virtualView = false;
    bool m_saveCellExtents = true;
    TKVGridOptions m_designOptionsBoost = TKVGridOptions(goRowSizing | goColSizing);
    TKVGridDrawState m_fixedDrawState;
    TGridState m_gridState = gsNormal;
    TGridSizingState m_sizing;  // index, position and offset of the row or column being sized
    int m_moveIndex = -1;
    int m_movePos = -1;
    bool m_moveLineShown = false;
    bool m_sizingLineShown = false;
    QPoint m_lastMouse;  // last client point of the mouse, for the timer and the cursor
    TZdInplaceEdit* m_inplaceEdit = nullptr;
    int m_editorCol = -1;
    int m_editorRow = -1;
    QBasicTimer m_timer;
    QPainter* m_canvas = nullptr;
    bool m_settingScroll = false;
    bool m_inScrollRange = false;

    QRect ToQRect(const TGridPixelRect& r) const;
    void ApplyChangeSize(int oldColCount, int oldRowCount);
    void DrawLines(QPainter& p, const TGridDrawInfo& info, bool doHorz, bool doVert, int startCol,
                   int startRow, const QRect& area, const QColor& onColor, const QColor& offColor);
    void DrawCells(QPainter& p, const QRegion& clip, const TGridDrawInfo& info, int startCol,
                   int startRow, int startX, int startY, int stopX, int stopY,
                   const QColor& background, TKVGridDrawState includeState);
    QRect SizingLineRect() const;
    QRect MoveLineRect() const;
    void ShowSizingLine(bool on);
    void ShowMoveLine(bool on);
    void MoveAndScroll(int mouse, int cellHit, TGridDrawInfo& info, bool horizontal);
    void SetScrollPos(Qt::Orientation axis, int value);
    // ModifyScrollBar without taking the focus (the engine's own scrolling).
    void ScrollBarRequest(Qt::Orientation axis, TGridScrollCode code, int pos);
    void OnScrollAction(Qt::Orientation axis, int action);
    void OnSliderReleased(Qt::Orientation axis);
    void UpdateCursor(QPoint pos);
    // A character typed on the grid itself (not in the editor).
    void GridChar(QChar ch);
    // The focus left the grid and its editor for another control.
    void DoExit();
    // Tells the failure being handled (inside a catch block) the one way
    // every action tells it (erp::ReportCurrentFailure): nothing for a silent
    // abort, a refusal in the information box, a failure in the error box.
    void ReportFailure();
    bool m_focusFromEditor = false;
};
