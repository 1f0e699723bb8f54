/*
 * Works out where the cells of a grid with fixed and scrolling rows and columns lie, and where
 * scrolling, keys and sizing would lead. CalcDrawInfo measures both axes from the model's counts,
 * sizes, options and TopLeft; hit testing, cell rectangles, scroll bars and key moves then take
 * that result, so it must be measured again after any of these change. The functions for scrolling
 * and keys only return a new position and leave the model alone. An array of widths, heights or
 * tab stops stays empty until one entry is set, and while it is empty the default counts for all.
 */
#include "zdlib/uZdGridGeom.h"

#include <algorithm>

// Multiplies in 64 bits and rounds to the nearest whole number, halves away from zero: 7 * 1 / 2
// gives 4 and -7 * 1 / 2 gives -4. A zero divisor gives 0, which ScrollBarPos relies on when there
// is nothing to scroll.
int GridMulDiv(long long a, long long b, long long c) {
    if (c == 0) return 0;
    long long n = a * b;
    bool negative = (n < 0) != (c < 0);
    long long an = n < 0 ? -n : n;
    long long ac = c < 0 ? -c : c;
    // Rounds on absolute values, since C++ division cuts towards zero and adding half would round
    // negative results differently.
    long long q = (an + ac / 2) / ac;
    return int(negative ? -q : q);
}

namespace {

void zdGridCheckArrayCount(long long count) {
    if (count > kGridMaxArrayCount) throw EInvalidGridOperation(SGridTooLarge);
}

template <typename T>
void zdGridMoveEntry(std::vector<T>& v, int from, int to) {
    // An empty array means that all entries are equal, so there is nothing to move; the indices
    // are then not checked either.
    if (v.empty() || from == to) return;
    if (from < 0 || to < 0 || from >= int(v.size()) || to >= int(v.size()))
        throw EInvalidGridOperation(SGridIndexOutOfRange);
    T value = v[from];
    // The entries between the two places shift by one to close the gap. Moving 1 to 3 in {a, b, c,
    // d} gives {a, c, d, b}. The direction of the copy matters because source and target overlap.
    if (from < to)
        std::move(v.begin() + from + 1, v.begin() + to + 1, v.begin() + from);
    else
        std::move_backward(v.begin() + to, v.begin() + from, v.begin() + from + 1);
    v[to] = value;
}

}  // namespace

// ---- per-index arrays ---------------------------------------------------------------------

int TZdGridModel::ColWidth(int index) const {
    // An index outside the array gets the default instead of an error, which also covers the empty
    // array.
    return index >= 0 && index < int(m_colWidths.size()) ? m_colWidths[index] : DefaultColWidth;
}

int TZdGridModel::RowHeight(int index) const {
    return index >= 0 && index < int(m_rowHeights.size()) ? m_rowHeights[index] : DefaultRowHeight;
}

bool TZdGridModel::TabStop(int index) const {
    return index >= 0 && index < int(m_tabStops.size()) ? m_tabStops[index] != 0 : true;
}

bool TZdGridModel::SetColWidth(int index, int value) {
    if (index < 0 || index >= ColCount) throw EInvalidGridOperation(SGridIndexOutOfRange);
    // The first width set fills the array for every column, so from here on a change of
    // DefaultColWidth alone would no longer reach them.
    if (m_colWidths.empty()) {
        zdGridCheckArrayCount(ColCount);
        m_colWidths.assign(ColCount, DefaultColWidth);
    }
    // False tells the caller that nothing changed.
    if (m_colWidths[index] == value) return false;
    m_colWidths[index] = value;
    return true;
}

bool TZdGridModel::SetRowHeight(int index, int value) {
    if (index < 0 || index >= RowCount) throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (m_rowHeights.empty()) {
        zdGridCheckArrayCount(RowCount);
        m_rowHeights.assign(RowCount, DefaultRowHeight);
    }
    if (m_rowHeights[index] == value) return false;
    m_rowHeights[index] = value;
    return true;
}

void TZdGridModel::SetTabStop(int index, bool value) {
    if (index < 0 || index >= ColCount) throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (m_tabStops.empty()) {
        zdGridCheckArrayCount(ColCount);
        m_tabStops.assign(ColCount, 1);
    }
    m_tabStops[index] = value ? 1 : 0;
}

// Drops all single widths, so every column takes the new default.
void TZdGridModel::SetDefaultColWidth(int value) {
    m_colWidths.clear();
    m_colWidths.shrink_to_fit();
    DefaultColWidth = value;
}

void TZdGridModel::SetDefaultRowHeight(int value) {
    m_rowHeights.clear();
    m_rowHeights.shrink_to_fit();
    DefaultRowHeight = value;
}

void TZdGridModel::CheckFixedCols(int value) const {
    if (value < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
    // At least one column must stay outside the fixed ones; the clamps in KeyMove depend on it.
    if (value >= ColCount) throw EInvalidGridOperation(SFixedColTooBig);
}

void TZdGridModel::CheckFixedRows(int value) const {
    if (value < 0) throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (value >= RowCount) throw EInvalidGridOperation(SFixedRowTooBig);
}

void TZdGridModel::Initialize() {
    TopLeft = {FixedCols, FixedRows};
    Current = TopLeft;
    Anchor = Current;
    // With whole-row selection the anchor sits in the last column while Current stays in the first
    // free one, so Selection spans the row.
    if (Options & goRowSelect) Anchor.X = ColCount - 1;
}

// Fits the arrays in use to new counts: entries are cut or added at the end, new ones with the
// default. The counts themselves are not set here.
void TZdGridModel::ResizeArrays(int colCount, int rowCount) {
    // Check every array before touching any, so that a refusal changes nothing.
    if (!m_colWidths.empty() || !m_tabStops.empty()) zdGridCheckArrayCount(colCount);
    if (!m_rowHeights.empty()) zdGridCheckArrayCount(rowCount);
    if (!m_colWidths.empty()) m_colWidths.resize(colCount, DefaultColWidth);
    if (!m_tabStops.empty()) m_tabStops.resize(colCount, 1);
    if (!m_rowHeights.empty()) m_rowHeights.resize(rowCount, DefaultRowHeight);
}

void TZdGridModel::MoveColumnData(int fromIndex, int toIndex) {
    zdGridMoveEntry(m_colWidths, fromIndex, toIndex);
    zdGridMoveEntry(m_tabStops, fromIndex, toIndex);
}

void TZdGridModel::MoveRowData(int fromIndex, int toIndex) {
    zdGridMoveEntry(m_rowHeights, fromIndex, toIndex);
}

// Inserts `amount` rows or columns before `index`, or deletes -amount of them from `index` on, and
// returns the change in pixels without the grid lines. An index equal to the count appends. All
// checks come before the first change, so a refusal leaves the model whole. TopLeft, Current and
// Anchor are not moved.
int TZdGridModel::AdjustAxis(int index, int amount, bool rows) {
    if (amount == 0) return 0;
    int& count = rows ? RowCount : ColCount;
    long long newCount = (long long)count + amount;
    if (index < 0 || index > count) throw EInvalidGridOperation(SGridIndexOutOfRange);
    if (newCount < index) throw EInvalidGridOperation(STooManyDeleted);
    if (amount < 0 && index - amount > count) throw EInvalidGridOperation(STooManyDeleted);
    zdGridCheckArrayCount(newCount);
    std::vector<int>& extents = rows ? m_rowHeights : m_colWidths;
    int def = rows ? DefaultRowHeight : DefaultColWidth;
    int distance = 0;
    if (amount < 0 && !extents.empty()) {
        // Summed before the entries are erased. Deleting 3 at index 2 from {10, 20, 30, 40, 50,
        // 60} gives 30 + 40 + 50, returned as -120.
        for (int i = index; i < index - amount; ++i) distance += extents[i];
        distance = -distance;
    } else {
        distance = amount * def;
    }
    auto openClose = [&](auto& v, auto fill) {
        if (v.empty()) return;
        if (amount > 0)
            v.insert(v.begin() + index, amount, fill);
        else
            v.erase(v.begin() + index, v.begin() + index - amount);
    };
    openClose(extents, def);
    if (!rows) openClose(m_tabStops, char(1));
    count = int(newCount);
    return distance;
}

// ---- layout -------------------------------------------------------------------------------

TGridRect TZdGridModel::Selection() const {
    // Anchor may lie on either side of Current, so each edge takes the smaller or the larger of
    // the two.
    return {std::min(Current.X, Anchor.X), std::min(Current.Y, Anchor.Y),
            std::max(Current.X, Anchor.X), std::max(Current.Y, Anchor.Y)};
}

void TZdGridModel::CalcAxis(TGridAxisDrawInfo& a, int extent) const {
    a.GridExtent = extent;
    a.GridBoundary = a.FixedBoundary;
    a.FullVisBoundary = a.FixedBoundary;
    // Stays at the first cell even when that one does not fit whole, so there is always a cell to
    // count from.
    a.LastFullVisibleCell = a.FirstGridCell;
    for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
        a.GridBoundary += a.GetExtent(i) + a.EffectiveLineWidth;
        // The line after a cell may fall outside: a cell that ends exactly at the extent still
        // counts as fully visible.
        if (a.GridBoundary > a.GridExtent + a.EffectiveLineWidth) {
            a.GridBoundary = a.GridExtent;  // this cell is only partly visible
            break;
        }
        a.LastFullVisibleCell = i;
        a.FullVisBoundary = a.GridBoundary;
    }
}

TGridDrawInfo TZdGridModel::CalcDrawInfo(int clientWidth, int clientHeight) const {
    TGridDrawInfo info;
    auto fixedAxis = [&](TGridAxisDrawInfo& a, TKVGridOptions lineOptions, int fixedCount,
                         int first, int count, const std::vector<int>& arr, int def) {
        // Either of the two options gives the whole axis its line width, fixed and scrolling cells
        // alike, so positions do not depend on which lines are painted.
        a.EffectiveLineWidth = (Options & lineOptions) ? GridLineWidth : 0;
        // Points at the model's own array, not a copy, so the result must not outlive the model.
        a.Extents = arr.empty() ? nullptr : &arr;
        a.DefaultExtent = def;
        a.FixedCellCount = fixedCount;
        a.FirstGridCell = first;
        a.GridCellCount = count;
        a.FixedBoundary = 0;
        for (int i = 0; i < fixedCount; ++i)
            a.FixedBoundary += a.GetExtent(i) + a.EffectiveLineWidth;
    };
    fixedAxis(info.Horz, TKVGridOptions(goFixedVertLine | goVertLine), FixedCols, TopLeft.X,
              ColCount, m_colWidths, DefaultColWidth);
    fixedAxis(info.Vert, TKVGridOptions(goFixedHorzLine | goHorzLine), FixedRows, TopLeft.Y,
              RowCount, m_rowHeights, DefaultRowHeight);
    CalcDrawInfoXY(info, clientWidth, clientHeight);
    return info;
}

void TZdGridModel::CalcDrawInfoXY(TGridDrawInfo& info, int clientWidth, int clientHeight) const {
    CalcAxis(info.Horz, clientWidth);
    CalcAxis(info.Vert, clientHeight);
}

// Finds the cell under a point, each axis by itself. The line after a cell belongs to that cell,
// and an axis with no cell there gives -1.
TGridCoord TZdGridModel::CalcCoordFromPoint(int x, int y, const TGridDrawInfo& info) const {
    auto calc = [](const TGridAxisDrawInfo& a, int n) {
        int start, stop, line;
        // Points in the fixed part are looked up among the fixed cells, others from the first
        // scrolling cell on, as the cells between are scrolled away.
        if (n < a.FixedBoundary) {
            start = 0;
            stop = a.FixedCellCount - 1;
            line = 0;
        } else {
            start = a.FirstGridCell;
            stop = a.GridCellCount - 1;
            line = a.FixedBoundary;
        }
        for (int i = start; i <= stop; ++i) {
            line += a.GetExtent(i) + a.EffectiveLineWidth;
            if (n < line) return i;
        }
        return -1;
    };
    return {calc(info.Horz, x), calc(info.Vert, y)};
}

int TZdGridModel::MaxCell(const TGridAxisDrawInfo& a, int start) {
    int result = start;
    // One line width is added because the line after the last cell may lie outside, as in
    // CalcAxis.
    int line = a.GridExtent + a.EffectiveLineWidth;
    for (int i = start; i >= a.FixedCellCount; --i) {
        int extent = a.GetExtent(i);
        if (extent <= 0) continue;
        line -= extent + a.EffectiveLineWidth;
        if (line < a.FixedBoundary) {
            // When `start` is hidden and the nearest visible cell before it is too large to fit,
            // that cell is taken, so the result is not a hidden one.
            if (result == start && a.GetExtent(start) <= 0) result = i;
            break;
        }
        result = i;
    }
    return result;
}

TGridCoord TZdGridModel::CalcMaxTopLeft(TGridCoord cell, const TGridDrawInfo& info) const {
    return {MaxCell(info.Horz, cell.X), MaxCell(info.Vert, cell.Y)};
}

// Gives the pixel where a cell begins. 0 stands for cell 0 but also for a cell scrolled away or
// beyond the extent, so callers must tell these cases apart.
int TZdGridModel::LinePos(const TGridAxisDrawInfo& a, int line) {
    int result = 0;
    int start;
    if (line < a.FixedCellCount) {
        start = 0;
    } else {
        if (line >= a.FirstGridCell) result = a.FixedBoundary;
        start = a.FirstGridCell;
    }
    for (int i = start; i < line; ++i) {
        result += a.GetExtent(i) + a.EffectiveLineWidth;
        if (result > a.GridExtent) return 0;
    }
    return result;
}

// Turns the cell range lo to hi into pixels along one axis; false means that the whole range is
// scrolled away. A range that begins among the scrolled-away cells is cut to start at the first
// visible one.
bool TZdGridModel::CalcRectAxis(const TGridAxisDrawInfo& a, int lo, int hi, int& outMin,
                                int& outMax, bool includeLine) {
    if (lo >= a.FixedCellCount && lo < a.FirstGridCell) {
        if (hi < a.FirstGridCell) return false;
        lo = a.FirstGridCell;
    }
    // Cuts the range to the last full cell plus the partly visible one after it. If that next cell
    // begins beyond the extent, LinePos gives 0 and the range steps back again.
    if (hi > a.LastFullVisibleCell) {
        hi = a.LastFullVisibleCell;
        if (hi < a.GridCellCount - 1) ++hi;
        if (LinePos(a, hi) == 0 && hi > lo) --hi;
    }
    outMin = LinePos(a, lo);
    int maxPos = LinePos(a, hi);
    // Position 0 means that hi is cell 0 or not on screen; the rectangle then ends after cell lo.
    if (maxPos == 0)
        outMax = outMin + a.GetExtent(lo);
    else
        outMax = maxPos + a.GetExtent(hi);
    if (outMax > a.GridExtent) outMax = a.GridExtent;
    // Added after the cut to the extent, so the edge can lie one line width outside it.
    if (includeLine) outMax += a.EffectiveLineWidth;
    return true;
}

TGridPixelRect TZdGridModel::GridRectToScreenRect(TGridRect r, const TGridDrawInfo& info,
                                                  bool includeLine) const {
    TGridPixelRect out;
    if (r.Left > r.Right || r.Top > r.Bottom) return {};
    // One cell past the last full one may still be partly visible, so only ranges starting later
    // are empty.
    if (r.Left > info.Horz.LastFullVisibleCell + 1) return {};
    if (r.Top > info.Vert.LastFullVisibleCell + 1) return {};
    if (!CalcRectAxis(info.Horz, r.Left, r.Right, out.Left, out.Right, includeLine)) return {};
    if (!CalcRectAxis(info.Vert, r.Top, r.Bottom, out.Top, out.Bottom, includeLine)) return {};
    return out;
}

// Gives the pixel where a scrolling cell begins, but stops adding once past `limit`, so a far cell
// costs no long walk and its result only means beyond the limit.
int TZdGridModel::CellStart(const TGridAxisDrawInfo& a, int index, int limit) const {
    int pos = a.FixedBoundary;
    for (int i = a.FirstGridCell; i < index && pos <= limit; ++i)
        pos += a.GetExtent(i) + a.EffectiveLineWidth;
    return pos;
}

int TZdGridModel::ScrollDistance(const TGridAxisDrawInfo& a, int oldFirst, int newFirst,
                                 int limit) const {
    int distance = 0;
    for (int i = std::min(oldFirst, newFirst);
         i < std::max(oldFirst, newFirst) && distance <= limit; ++i)
        distance += a.GetExtent(i) + a.EffectiveLineWidth;
    return oldFirst < newFirst ? -distance : distance;
}

// ---- sizing hot zones ---------------------------------------------------------------------

TGridSizingState TZdGridModel::CalcSizingState(int x, int y, TGridDrawInfo info,
                                               TKVGridOptions effective) const {
    TGridSizingState s;
    if (!(effective & (goRowSizing | goColSizing))) return s;
    auto axisState = [&s](const TGridAxisDrawInfo& a, int pos, TGridState newState) {
        int line = a.FixedBoundary;
        int range = a.EffectiveLineWidth;
        int back = 0;
        // Thin lines get a zone of at least 7 pixels around them. With line width 1 `back` is 3,
        // so a cell ending at 50 is caught from 47 to 54.
        if (range < 7) {
            range = 7;
            back = (range - a.EffectiveLineWidth) / 2;
        }
        for (int i = a.FirstGridCell; i < a.GridCellCount; ++i) {
            line += a.GetExtent(i);
            if (line > a.GridBoundary) break;
            if (pos >= line - back && pos <= line - back + range) {
                // Keeps the distance from the pointer to the line, here positive when the pointer
                // is before it.
                s = {newState, i, line, line - pos};
                return;
            }
            line += a.EffectiveLineWidth;
        }
        // When the last cell is cut off by the client edge, that edge stands in for its line and
        // sizes the cell after the last full one.
        if (a.GridBoundary == a.GridExtent && pos >= a.GridExtent - back && pos <= a.GridExtent)
            s = {newState, a.LastFullVisibleCell + 1, a.GridExtent, a.GridExtent - pos};
    };
    // Columns are sized only in the fixed rows and rows only in the fixed columns; elsewhere the
    // default state is returned.
    if (x > info.Horz.FixedBoundary && (effective & goColSizing)) {
        if (y >= info.Vert.FixedBoundary) return s;
        axisState(info.Horz, x, gsColSizing);
    } else if (y > info.Vert.FixedBoundary && (effective & goRowSizing)) {
        if (x >= info.Horz.FixedBoundary) return s;
        axisState(info.Vert, y, gsRowSizing);
    }
    return s;
}

// ---- scroll bars --------------------------------------------------------------------------

int TZdGridModel::ScrollBarPos(bool horizontal, const TGridDrawInfo& info) const {
    // A single column has no cells to scroll by, so its bar works in pixels through ColOffset.
    if (horizontal && ColCount == 1) return ColOffset;
    TGridCoord maxTopLeft = CalcMaxTopLeft({ColCount - 1, RowCount - 1}, info);
    // The share of the way from the first to the last possible TopLeft: with 1 fixed column,
    // TopLeft 6 and a maximum of 11 it is 5 of 10, half of the range. If everything fits, the
    // divisor is 0 and so is the position.
    if (horizontal)
        return GridMulDiv(TopLeft.X - FixedCols, kGridScrollRange, maxTopLeft.X - FixedCols);
    return GridMulDiv(TopLeft.Y - FixedRows, kGridScrollRange, maxTopLeft.Y - FixedRows);
}

// Gives the new first row or column for a scroll request. `lo` is the first cell after the fixed
// ones and `hi` the first cell that still shows the last one whole.
int TZdGridModel::ScrollTarget(bool horizontal, TGridScrollCode code, int thumbPos,
                               const TGridDrawInfo& info) const {
    const TGridAxisDrawInfo& a = horizontal ? info.Horz : info.Vert;
    TGridCoord maxTopLeft = CalcMaxTopLeft({ColCount - 1, RowCount - 1}, info);
    int lo = horizontal ? FixedCols : FixedRows;
    int hi = horizontal ? maxTopLeft.X : maxTopLeft.Y;
    int first = horizontal ? TopLeft.X : TopLeft.Y;
    auto step = [&](int from) {
        switch (code) {
            case scLineUp:
                return from - 1;
            case scLineDown:
                return from + 1;
            case scPageUp: {
                // Looks for the earliest first cell that keeps the present one fully visible. If
                // the first is 5 and cells 1 to 5 fit, n is 4 and the page goes up to 1.
                TGridCoord fit = CalcMaxTopLeft(TopLeft, info);
                int n = first - (horizontal ? fit.X : fit.Y);
                return from - std::max(1, n);
            }
            case scPageDown:
                // The last full cell becomes the first: from 5 to 9 visible the move is 4. At
                // least 1, so that a cell larger than the page cannot block paging.
                return from + std::max(1, a.LastFullVisibleCell - a.FirstGridCell);
            case scTrack:
                if (!(Options & goThumbTracking)) return from;
                [[fallthrough]];
            case scPosition:
                return lo + GridMulDiv(thumbPos, hi - lo, kGridScrollRange);
            case scTop:
                return lo;
            case scBottom:
                return hi;
        }
        return from;
    };
    int result = first;
    for (;;) {
        int before = result;
        // The same request is repeated from a hidden cell. Requests with a fixed target give the
        // same result twice, and that ends the loop. The range tests stand before GetExtent, so it
        // is asked only for cells between lo and hi.
        result = step(result);
        // Hidden (zero-extent) cells are stepped over while the request keeps moving.
        if (result <= lo || result >= hi || a.GetExtent(result) > 0 || result == before) break;
    }
    // The inner max is needed because std::clamp requires that its upper bound is not below the
    // lower one.
    return std::clamp(result, lo, std::max(lo, hi));
}

// The counterpart of ScrollTarget for a grid with one column, in pixels. A column 500 wide in a
// room of 300 can be shifted by 0 to 200, and every request is clamped to that.
int TZdGridModel::ColOffsetTarget(TGridScrollCode code, int thumbPos, int lineStep,
                                  const TGridDrawInfo& info) const {
    int room = info.Horz.GridExtent - info.Horz.FixedBoundary;
    int maxOffset = std::max(0, ColWidth(0) - room);
    int result = ColOffset;
    switch (code) {
        case scLineUp:
            result -= lineStep;
            break;
        case scLineDown:
            result += lineStep;
            break;
        case scPageUp:
            result -= room;
            break;
        case scPageDown:
            result += room;
            break;
        case scTrack:
            if (Options & goThumbTracking) result = thumbPos;
            break;
        case scPosition:
            result = thumbPos;
            break;
        case scTop:
            result = 0;
            break;
        case scBottom:
            result = maxOffset;
            break;
    }
    return std::clamp(result, 0, maxOffset);
}

// ---- keys ---------------------------------------------------------------------------------

TGridKeyMove TZdGridModel::KeyMove(int key, Qt::KeyboardModifiers modifiers,
                                   const TGridDrawInfo& info) const {
    TGridKeyMove m;
    m.TopLeft = TopLeft;
    m.Current = Current;
    const bool ctrl = modifiers & Qt::ControlModifier;
    bool shift = modifiers & Qt::ShiftModifier;
    const bool rowSelect = Options & goRowSelect;
    // At least 1, so a page key also moves when just one cell is fully visible.
    const int pageWidth = std::max(1, info.Horz.LastFullVisibleCell - TopLeft.X);
    const int pageHeight = std::max(1, info.Vert.LastFullVisibleCell - TopLeft.Y);
    m.Handled = true;
    if (ctrl) {
        switch (key) {
            case Qt::Key_Up:
                // Scrolls the view alone; Current stays where it is and may leave the screen.
                --m.TopLeft.Y;
                break;
            case Qt::Key_Down:
                ++m.TopLeft.Y;
                break;
            case Qt::Key_Left:
                if (!rowSelect) {
                    m.Current.X -= pageWidth;
                    m.TopLeft.X -= pageWidth;
                }
                break;
            case Qt::Key_Right:
                if (!rowSelect) {
                    m.Current.X += pageWidth;
                    m.TopLeft.X += pageWidth;
                }
                break;
            case Qt::Key_PageUp:
                m.Current.Y = TopLeft.Y;
                break;
            case Qt::Key_PageDown:
                m.Current.Y = info.Vert.LastFullVisibleCell;
                break;
            case Qt::Key_Home:
                m.Current = {FixedCols, FixedRows};
                break;
            case Qt::Key_End:
                m.Current = {ColCount - 1, RowCount - 1};
                break;
            default:
                m.Handled = false;
        }
    } else {
        switch (key) {
            case Qt::Key_Up:
                --m.Current.Y;
                break;
            case Qt::Key_Down:
                ++m.Current.Y;
                break;
            case Qt::Key_Left:
                if (rowSelect)
                    --m.Current.Y;
                else
                    --m.Current.X;
                break;
            case Qt::Key_Right:
                if (rowSelect)
                    ++m.Current.Y;
                else
                    ++m.Current.X;
                break;
            case Qt::Key_PageDown:
                // Current and TopLeft move by the same amount, so the cell keeps its place on
                // screen unless a clamp cuts one of them short.
                m.Current.Y += pageHeight;
                m.TopLeft.Y += pageHeight;
                break;
            case Qt::Key_PageUp:
                m.Current.Y -= pageHeight;
                m.TopLeft.Y -= pageHeight;
                break;
            case Qt::Key_Home:
                if (rowSelect)
                    m.Current.Y = FixedRows;
                else
                    m.Current.X = FixedCols;
                break;
            case Qt::Key_End:
                if (rowSelect)
                    m.Current.Y = RowCount - 1;
                else
                    m.Current.X = ColCount - 1;
                break;
            case Qt::Key_Tab:
            case Qt::Key_Backtab: {
                if (modifiers & Qt::AltModifier) {
                    m.Handled = false;
                    break;
                }
                const bool back = shift || key == Qt::Key_Backtab;
                // Step in one direction until a tab-stop column or the starting column again; the
                // anchor moves with the current cell in both directions.
                for (int guard = 0; guard <= ColCount; ++guard) {
                    if (back) {
                        if (--m.Current.X < FixedCols) {
                            m.Current.X = ColCount - 1;
                            if (--m.Current.Y < FixedRows) m.Current.Y = RowCount - 1;
                        }
                    } else {
                        if (++m.Current.X >= ColCount) {
                            m.Current.X = FixedCols;
                            if (++m.Current.Y >= RowCount) m.Current.Y = FixedRows;
                        }
                    }
                    if (TabStop(m.Current.X) || m.Current.X == Current.X) break;
                }
                // Shift gives only the direction here; clearing it keeps Shift+Tab from extending
                // the selection through MoveAnchor.
                shift = false;
                break;
            }
            case Qt::Key_F2:
                m.EditorOn = true;
                break;
            default:
                m.Handled = false;
        }
    }
    TGridCoord maxTopLeft = CalcMaxTopLeft({ColCount - 1, RowCount - 1}, info);
    // TopLeft stops where the last cell is fully visible, which may be well before the last column
    // or row that Current can reach.
    m.TopLeft.X = std::clamp(m.TopLeft.X, FixedCols, std::max(FixedCols, maxTopLeft.X));
    m.TopLeft.Y = std::clamp(m.TopLeft.Y, FixedRows, std::max(FixedRows, maxTopLeft.Y));
    m.Current.X = std::clamp(m.Current.X, FixedCols, ColCount - 1);
    m.Current.Y = std::clamp(m.Current.Y, FixedRows, RowCount - 1);
    // With Shift held the anchor stays behind, so Selection grows from it to the new cell.
    m.MoveAnchor = !shift;
    return m;
}
