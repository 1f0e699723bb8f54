#pragma once
// The grid engine's model and arithmetic: counts, fixed counts, per-index widths, heights and
// tab stops, the current cell, the anchor and the top-left, and everything computed from them
// (layout, hit tests, cell rectangles, scroll positions, the key table, the sizing hot zones).
// No widget header is included here: the widget TZdCustomGrid (uZdGrids.h) owns one model and
// calls into it, and the tests check the arithmetic without a window.

#include <QFlags>
#include <QString>
#include <Qt>
#include <stdexcept>
#include <vector>

// Behaviour switches of the grid, stored in 16 bits in this bit order.
enum TKVGridOption : quint16 {
    goFixedVertLine = 1u << 0,
    goFixedHorzLine = 1u << 1,
    goVertLine = 1u << 2,
    goHorzLine = 1u << 3,
    goRangeSelect = 1u << 4,
    goDrawFocusSelected = 1u << 5,
    goRowSizing = 1u << 6,
    goColSizing = 1u << 7,
    goRowMoving = 1u << 8,
    goColMoving = 1u << 9,
    goEditing = 1u << 10,
    goTabs = 1u << 11,
    goRowSelect = 1u << 12,
    goAlwaysShowEditor = 1u << 13,
    goThumbTracking = 1u << 14,
    goReceiptMode = 1u << 15,  // kept with the options; the engine gives it no behaviour
};
Q_DECLARE_FLAGS(TKVGridOptions, TKVGridOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKVGridOptions)

inline constexpr TKVGridOptions kDefaultGridOptions =
    TKVGridOptions(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine | goRangeSelect);

// The state handed to DrawCell.
enum TKVGridDrawStateItem : quint8 { gdSelected = 1u << 0, gdFocused = 1u << 1, gdFixed = 1u << 2 };
Q_DECLARE_FLAGS(TKVGridDrawState, TKVGridDrawStateItem)
Q_DECLARE_OPERATORS_FOR_FLAGS(TKVGridDrawState)

// The mouse operation in progress.
enum TGridState { gsNormal, gsSelecting, gsRowSizing, gsColSizing, gsRowMoving, gsColMoving };

enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TGridBorderStyle { bsNone, bsSingle };

// Scroll-bar requests, as a scroll bar reports them.
enum TGridScrollCode {
    scLineUp,
    scLineDown,
    scPageUp,
    scPageDown,
    scPosition,  // thumb released at a position
    scTrack,     // thumb being dragged
    scTop,
    scBottom,
};

// The 0..127 range the scroll bars show for the top-left.
inline constexpr int kGridScrollRange = 127;
// The largest per-index array the grid keeps.
inline constexpr int kGridMaxArrayCount = 134217725;

struct TGridCoord {
    int X = 0;
    int Y = 0;
    friend bool operator==(const TGridCoord&, const TGridCoord&) = default;
};

// A rectangle of cells, inclusive on all four sides.
struct TGridRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TGridRect&, const TGridRect&) = default;
    bool Contains(int col, int row) const {
        return col >= Left && col <= Right && row >= Top && row <= Bottom;
    }
};

// A client rectangle in pixels; Right and Bottom lie one past the last pixel.
struct TGridPixelRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
    friend bool operator==(const TGridPixelRect&, const TGridPixelRect&) = default;
    bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
};

inline const char* const SGridIndexOutOfRange = "Grid index out of range";
inline const char* const SFixedColTooBig = "Fixed column count must be less than column count";
inline const char* const SFixedRowTooBig = "Fixed row count must be less than row count";
inline const char* const STooManyDeleted = "Too many rows or columns deleted";
inline const char* const SGridTooLarge = "Grid too large for operation";

// An impossible index or count given to the grid; the grid changed nothing.
class EInvalidGridOperation : public std::runtime_error {
  public:
    explicit EInvalidGridOperation(const char* message) : std::runtime_error(message) {}
    QString Message() const { return QString::fromUtf8(what()); }
};

// The layout of one axis (columns for Horz, rows for Vert) for a given client size.
struct TGridAxisDrawInfo {
    int EffectiveLineWidth = 0;
    int FixedBoundary = 0;
    int GridBoundary = 0;
    int GridExtent = 0;
    int LastFullVisibleCell = 0;
    int FullVisBoundary = 0;
    int FixedCellCount = 0;
    int FirstGridCell = 0;
    int GridCellCount = 0;
    // The width (height) of a cell: the model's array entry or the default.
    const std::vector<int>* Extents = nullptr;
    int DefaultExtent = 0;
    int GetExtent(int index) const {
        return Extents && index >= 0 && index < int(Extents->size()) ? (*Extents)[index]
                                                                     : DefaultExtent;
    }
};

struct TGridDrawInfo {
    TGridAxisDrawInfo Horz;
    TGridAxisDrawInfo Vert;
};

// What a mouse press at a point would start: sizing of a row or column, or nothing.
struct TGridSizingState {
    TGridState State = gsNormal;
    int Index = -1;
    int SizingPos = 0;
    int SizingOfs = 0;
};

// The outcome of a navigation key: the new top-left and current cell (already limited), whether
// the anchor moves along, and whether the key asked for the editor (F2).
struct TGridKeyMove {
    bool Handled = false;
    TGridCoord TopLeft;
    TGridCoord Current;
    bool MoveAnchor = true;
    bool EditorOn = false;
    bool RepaintAll = false;
};

class TZdGridModel {
  public:
    int ColCount = 5;
    int RowCount = 5;
    int FixedCols = 1;
    int FixedRows = 1;
    int DefaultColWidth = 64;
    int DefaultRowHeight = 30;
    int GridLineWidth = 1;
    TKVGridOptions Options = kDefaultGridOptions;
    TGridCoord Current{1, 1};
    TGridCoord Anchor{1, 1};
    TGridCoord TopLeft{1, 1};
    int ColOffset = 0;  // pixel scroll of a grid with a single column

    // Per-index arrays; empty means "not created" (every index takes the default).
    const std::vector<int>& ColWidthArray() const { return m_colWidths; }
    const std::vector<int>& RowHeightArray() const { return m_rowHeights; }
    const std::vector<char>& TabStopArray() const { return m_tabStops; }

    int ColWidth(int index) const;
    int RowHeight(int index) const;
    bool TabStop(int index) const;
    // Setters create the array on first write and fail with "Grid index out of range" for an
    // index not less than the count; they return true when the stored value changed.
    bool SetColWidth(int index, int value);
    bool SetRowHeight(int index, int value);
    void SetTabStop(int index, bool value);
    // A new default extent drops the per-index array.
    void SetDefaultColWidth(int value);
    void SetDefaultRowHeight(int value);

    // Checks of the fixed-count setters (throw EInvalidGridOperation).
    void CheckFixedCols(int value) const;
    void CheckFixedRows(int value) const;
    // Top-left, current cell and anchor to the first scrolling cell.
    void Initialize();

    // Grows or shrinks the existing arrays to the counts (new entries take the defaults).
    void ResizeArrays(int colCount, int rowCount);
    // Moves an array entry from one index to another, shifting those between.
    void MoveColumnData(int fromIndex, int toIndex);
    void MoveRowData(int fromIndex, int toIndex);
    // Opens (amount > 0) or closes (amount < 0) the axis at the index: count and arrays. Returns
    // the pixel distance of the change (removed extents, or amount times the default).
    int AdjustAxis(int index, int amount, bool rows);

    TGridRect Selection() const;
    TGridDrawInfo CalcDrawInfo(int clientWidth, int clientHeight) const;
    // Recomputes only the "visible" part of the layout for another client size.
    void CalcDrawInfoXY(TGridDrawInfo& info, int clientWidth, int clientHeight) const;
    TGridCoord CalcCoordFromPoint(int x, int y, const TGridDrawInfo& info) const;
    TGridCoord CalcMaxTopLeft(TGridCoord cell, const TGridDrawInfo& info) const;
    TGridPixelRect GridRectToScreenRect(TGridRect rect, const TGridDrawInfo& info,
                                        bool includeLine) const;
    TGridPixelRect BoxRect(TGridRect rect, const TGridDrawInfo& info) const {
        return GridRectToScreenRect(rect, info, false);
    }
    TGridPixelRect CellRect(int col, int row, const TGridDrawInfo& info) const {
        return BoxRect({col, row, col, row}, info);
    }
    // The client position at which a scrolling cell starts (from FixedBoundary, counting the
    // cells from FirstGridCell); for a cell before FirstGridCell, FixedBoundary. The walk stops
    // once the position passes limit.
    int CellStart(const TGridAxisDrawInfo& axis, int index, int limit) const;
    // Pixel distance the contents move when the first cell goes from oldFirst to newFirst
    // (negative when moving forward); the sum stops once it passes limit, so that a long jump
    // costs no more than a short one.
    int ScrollDistance(const TGridAxisDrawInfo& axis, int oldFirst, int newFirst, int limit) const;

    TGridSizingState CalcSizingState(int x, int y, TGridDrawInfo info,
                                     TKVGridOptions effective) const;

    // Scroll-bar position (0..127) of the top-left on one axis; with a single column the
    // horizontal position is ColOffset in pixels.
    int ScrollBarPos(bool horizontal, const TGridDrawInfo& info) const;
    // The first cell a scroll request leads to (already limited to fixed count .. greatest).
    int ScrollTarget(bool horizontal, TGridScrollCode code, int thumbPos,
                     const TGridDrawInfo& info) const;
    // The ColOffset a scroll request leads to in the one-column pixel mode; lineStep is the
    // width of "0" in the grid's font.
    int ColOffsetTarget(TGridScrollCode code, int thumbPos, int lineStep,
                        const TGridDrawInfo& info) const;

    // The key table of the grid (without the editor): key is a Qt::Key.
    TGridKeyMove KeyMove(int key, Qt::KeyboardModifiers modifiers, const TGridDrawInfo& info) const;

  private:
    std::vector<int> m_colWidths;
    std::vector<int> m_rowHeights;
    std::vector<char> m_tabStops;

    void CalcAxis(TGridAxisDrawInfo& axis, int extent) const;
    static int LinePos(const TGridAxisDrawInfo& axis, int line);
    static bool CalcRectAxis(const TGridAxisDrawInfo& axis, int lo, int hi, int& outMin,
                             int& outMax, bool includeLine);
    static int MaxCell(const TGridAxisDrawInfo& axis, int start);
};

// Multiplies, then divides, rounding half away from zero; 0 for a zero divisor.
int GridMulDiv(long long a, long long b, long long c);
