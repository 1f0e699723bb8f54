// The grid engine's arithmetic without a window: layout, hit tests, cell rectangles, the
// greatest top-left, scroll positions, the key table, the sizing hot zones and the setters'
// refusals.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "zdlib/uZdGridGeom.h"

namespace gridgeomtest {

// The grid after creation: 5 x 5 cells, one fixed row and column, 64 x 30 pixels, lines of 1.
TZdGridModel Plain() {
    // Returned by value, so each case can alter its own copy without touching the next one.
    return TZdGridModel{};
}

// Runs a call and turns its refusal into a string, so one comparison covers both whether it failed
// and with which message. Just EInvalidGridOperation is caught; an exception of another type
// leaves the function and fails the test.
std::string RefusalOf(const std::function<void()>& f) {
    try {
        f();
    } catch (const EInvalidGridOperation& e) {
        return e.what();
    }
    // A marker text in place of a message, so a call that was expected to refuse shows up as a
    // mismatch, and a call that must succeed can be checked for it.
    return "(no failure)";
}

// One layout of the column axis. setup alters a fresh grid, then the layout is taken for
// clientWidth. The boundaries are pixel positions just past the last pixel and its line;
// lastFullVisible is a column index.
struct AxisCase {
    const char* name;
    std::function<void(TZdGridModel&)> setup;
    int clientWidth;
    int fixedBoundary, gridBoundary, fullVisBoundary, lastFullVisible, lineWidth;
};

TEST(ZdGridGeom, DrawInfoOfTheColumnAxis) {
    // Plain columns end at 65, 130, 195, 260 and 325, each being 64 pixels plus a line. In 200
    // pixels column 2 is the last full one. A hidden column still costs its line: with column 2 at
    // width 0 the ends are 65, 130, 131 and 196, so column 3 fits.
    const AxisCase cases[] = {
        {"plain", [](TZdGridModel&) {}, 200, 65, 200, 195, 2, 1},
        // the trailing line of column 2 (pixel 194) is cut off: the column still counts
        {"only the line cut", [](TZdGridModel&) {}, 194, 65, 194, 195, 2, 1},
        {"one pixel of the cell cut", [](TZdGridModel&) {}, 193, 65, 193, 130, 1, 1},
        // narrower than the fixed column: the first scrolling column is still named
        {"client inside the fixed column", [](TZdGridModel&) {}, 50, 65, 50, 65, 1, 1},
        {"everything fits", [](TZdGridModel&) {}, 400, 65, 325, 325, 4, 1},
        {"no line options", [](TZdGridModel& m) { m.Options = goRangeSelect; }, 200, 64, 200, 192,
         2, 0},
        {"odd line width 3", [](TZdGridModel& m) { m.GridLineWidth = 3; }, 200, 67, 200, 201, 2, 3},
        // only the fixed vertical line option: the scrolling area still reserves the width
        {"width 3, fixed lines only",
         [](TZdGridModel& m) {
             // The ends are 67, 134 and 201. Column 2 counts as full in 200 pixels because its
             // cell stops at 198 and just the line is cut.
             m.GridLineWidth = 3;
             m.Options = goFixedVertLine;
         },
         200, 67, 200, 201, 2, 3},
        {"hidden column 2", [](TZdGridModel& m) { m.SetColWidth(2, 0); }, 200, 65, 200, 196, 3, 1},
        {"two fixed columns, scrolled to 3",
         [](TZdGridModel& m) {
             // Two fixed columns take 2 x 65 = 130 pixels and column 3 follows directly, ending at
             // 195. Columns between the fixed ones and TopLeft take no room.
             m.ColCount = 10;
             m.FixedCols = 2;
             m.TopLeft.X = 3;
         },
         200, 130, 200, 195, 3, 1},
    };
    for (const AxisCase& c : cases) {
        SCOPED_TRACE(c.name);
        TZdGridModel m = Plain();
        c.setup(m);
        // The setup must have run before this, since the layout is computed from the model as it
        // stands. The height of 100 plays no part in the column results.
        const TGridAxisDrawInfo h = m.CalcDrawInfo(c.clientWidth, 100).Horz;
        EXPECT_EQ(h.EffectiveLineWidth, c.lineWidth);
        EXPECT_EQ(h.FixedBoundary, c.fixedBoundary);
        // The grid's end is clipped to the client: 325 pixels of columns give 200 in a client of
        // 200, but stay 325 in one of 400.
        EXPECT_EQ(h.GridBoundary, c.gridBoundary);
        // This boundary is not clipped. With a client of 194 it is 195, because the last full
        // column's cut line is counted, and with a client of 50 it is still 65.
        EXPECT_EQ(h.FullVisBoundary, c.fullVisBoundary);
        EXPECT_EQ(h.LastFullVisibleCell, c.lastFullVisible);
        // The extent is the client width as given, even where the columns end earlier, as with 400
        // against 325.
        EXPECT_EQ(h.GridExtent, c.clientWidth);
    }
}

TEST(ZdGridGeom, DrawInfoOfTheRowAxisUsesHeightsAndHorizontalLines) {
    TZdGridModel m = Plain();
    // Enough rows to overrun the client: 100 x 31 pixels against 100, so the grid boundary is the
    // client height.
    m.RowCount = 100;
    TGridAxisDrawInfo v = m.CalcDrawInfo(200, 100).Vert;
    // Rows end at 31, 62, 93 and 124. Row 2 is the last one within 100 pixels, which gives the 93
    // below.
    EXPECT_EQ(v.FixedBoundary, 31);
    EXPECT_EQ(v.LastFullVisibleCell, 2);
    EXPECT_EQ(v.FullVisBoundary, 93);
    EXPECT_EQ(v.GridBoundary, 100);
    // vertical-line options do not give rows a line
    m.Options = TKVGridOptions(goFixedVertLine | goVertLine);
    // The layout is a snapshot, so it has to be taken again after the options change. Without
    // lines the rows end at 30, 60, 90 and 120, and row 2 is again the last full one.
    v = m.CalcDrawInfo(200, 100).Vert;
    EXPECT_EQ(v.EffectiveLineWidth, 0);
    EXPECT_EQ(v.FixedBoundary, 30);
    EXPECT_EQ(v.FullVisBoundary, 90);
    EXPECT_EQ(v.LastFullVisibleCell, 2);
}

TEST(ZdGridGeom, HitTests) {
    struct Case {
        const char* name;
        std::function<void(TZdGridModel&)> setup;
        int x, y;
        TGridCoord expected;
    };
    // Each axis is resolved by itself, so a point can miss in one and hit in the other: x = 325
    // lies past the columns and gives -1, while y = 10 still gives row 0. A hidden column keeps
    // its one line pixel: column 1 ends at 130, pixel 130 belongs to column 2, and 131 to column
    // 3.
    const Case cases[] = {
        {"corner", [](TZdGridModel&) {}, 0, 0, {0, 0}},
        {"a cell's trailing line belongs to it", [](TZdGridModel&) {}, 64, 30, {0, 0}},
        {"first scrolling cell", [](TZdGridModel&) {}, 65, 31, {1, 1}},
        {"partly visible cell", [](TZdGridModel&) {}, 199, 99, {3, 3}},
        {"beyond the last column", [](TZdGridModel&) {}, 325, 10, {-1, 0}},
        {"scrolled",
         [](TZdGridModel& m) {
             // The first pixel past the fixed cells, 65 across and 31 down, now belongs to the
             // top-left cell instead of cell 1, 1.
             m.TopLeft = {3, 2};
         },
         65,
         31,
         {3, 2}},
        {"fixed area while scrolled",
         [](TZdGridModel& m) {
             // Scrolling does not move the fixed column, so x = 10 stays column 0, while y = 40
             // falls into the first scrolled row, which is 2.
             m.TopLeft = {3, 2};
         },
         10,
         40,
         {0, 2}},
        {"line of a hidden column", [](TZdGridModel& m) { m.SetColWidth(2, 0); }, 130, 40, {2, 1}},
        {"past a hidden column", [](TZdGridModel& m) { m.SetColWidth(2, 0); }, 131, 40, {3, 1}},
        {"odd line width", [](TZdGridModel& m) { m.GridLineWidth = 3; }, 66, 32, {0, 0}},
        {"odd line width, next cell", [](TZdGridModel& m) { m.GridLineWidth = 3; }, 67, 33, {1, 1}},
        {"no fixed cells, left of 0",
         [](TZdGridModel& m) {
             // Without fixed columns the first scrolling column is 0, so TopLeft.X is set together
             // with the count.
             m.FixedCols = 0;
             m.TopLeft.X = 0;
         },
         -1,
         40,
         {-1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZdGridModel m = Plain();
        c.setup(m);
        // The layout is that of the altered model; mixing in one taken before the setup would test
        // stale boundaries.
        const TGridCoord got = m.CalcCoordFromPoint(c.x, c.y, m.CalcDrawInfo(200, 100));
        EXPECT_EQ(got.X, c.expected.X);
        EXPECT_EQ(got.Y, c.expected.Y);
    }
}

TEST(ZdGridGeom, CellRectangles) {
    // rect holds cell indices as left, top, right, bottom, both ends included. expected holds
    // pixels with right and bottom just past the last one: cell 1, 1 is 64 pixels wide and runs
    // from 65 to 129. With lines set, the trailing line is added, giving 130.
    struct Case {
        const char* name;
        std::function<void(TZdGridModel&)> setup;
        TGridRect rect;
        bool lines;
        TGridPixelRect expected;
    };
    // Column 3 starts at 195, so in a client of 200 it is clipped to 195..200, and column 4 would
    // start at 260 and yields nothing. With lines of 3, column 2 runs from 134 to 201: the
    // trailing line of a full cell is kept although it passes the client's edge.
    const Case cases[] = {
        {"fixed corner", [](TZdGridModel&) {}, {0, 0, 0, 0}, false, {0, 0, 64, 30}},
        {"first scrolling cell", [](TZdGridModel&) {}, {1, 1, 1, 1}, false, {65, 31, 129, 61}},
        {"with lines", [](TZdGridModel&) {}, {1, 1, 1, 1}, true, {65, 31, 130, 62}},
        {"partly visible cell clipped to the client",
         [](TZdGridModel&) {},
         {3, 1, 3, 1},
         false,
         {195, 31, 200, 61}},
        {"beyond the next partly visible cell", [](TZdGridModel&) {}, {4, 1, 4, 1}, false, {}},
        {"range running off the client",
         [](TZdGridModel&) {},
         {1, 1, 4, 4},
         false,
         {65, 31, 200, 100}},
        {"inverted", [](TZdGridModel&) {}, {2, 1, 1, 1}, false, {}},
        {"scrolled out",
         [](TZdGridModel& m) {
             // Columns 1 and 2 both lie left of the first shown column, so the range has no pixels
             // at all.
             m.TopLeft = {3, 1};
         },
         {1, 1, 2, 1},
         false,
         {}},
        {"range starting before the first shown column",
         [](TZdGridModel& m) {
             // Just column 3 of the range is on screen. The rectangle therefore begins at the end
             // of the fixed column, 65, and not at a position left of it.
             m.TopLeft = {3, 1};
         },
         {1, 1, 3, 1},
         false,
         {65, 31, 129, 61}},
        {"fixed row above a scrolled column",
         [](TZdGridModel& m) {
             // Row 0 is fixed and column 3 is scrolled to the front, so the two axes place the
             // cell by different rules: 0..30 down, 65..129 across.
             m.TopLeft = {3, 1};
         },
         {3, 0, 3, 0},
         false,
         {65, 0, 129, 30}},
        {"odd line width 3",
         [](TZdGridModel& m) { m.GridLineWidth = 3; },
         {2, 2, 2, 2},
         true,
         {134, 66, 201, 99}},
        {"hidden column",
         [](TZdGridModel& m) { m.SetColWidth(2, 0); },
         {3, 1, 3, 1},
         false,
         {131, 31, 195, 61}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZdGridModel m = Plain();
        c.setup(m);
        const TGridPixelRect got =
            m.GridRectToScreenRect(c.rect, m.CalcDrawInfo(200, 100), c.lines);
        // For an empty result just the emptiness is checked; its coordinates are not part of the
        // contract.
        if (c.expected.IsEmpty()) {
            EXPECT_TRUE(got.IsEmpty())
                << got.Left << "," << got.Top << "," << got.Right << "," << got.Bottom;
        } else {
            EXPECT_EQ(got.Left, c.expected.Left);
            EXPECT_EQ(got.Top, c.expected.Top);
            EXPECT_EQ(got.Right, c.expected.Right);
            EXPECT_EQ(got.Bottom, c.expected.Bottom);
        }
    }
}

TEST(ZdGridGeom, GreatestTopLeft) {
    struct Case {
        const char* name;
        std::function<void(TZdGridModel&)> setup;
        int clientWidth;
        TGridCoord cell, expected;
    };
    // The answer is the smallest top-left that still shows the cell in full. In 200 pixels 135
    // remain beside the fixed column: columns 4 and 3 need 130, column 2 would make it 195, so the
    // answer is 3. With column 3 hidden the sum is 65 + 1 + 65 = 131, which lets column 2 in. Rows
    // have 69 pixels, room for two.
    const Case cases[] = {
        {"last cell", [](TZdGridModel&) {}, 200, {4, 4}, {3, 3}},
        {"fixed cell unchanged", [](TZdGridModel&) {}, 200, {0, 0}, {0, 0}},
        {"hidden column passed over",
         [](TZdGridModel& m) { m.SetColWidth(3, 0); },
         200,
         {4, 4},
         {2, 3}},
        {"wider client", [](TZdGridModel&) {}, 400, {4, 4}, {1, 3}},
        // the cell has no width and nothing fits: the first cell tried that has width
        {"hidden cell, nothing fits",
         [](TZdGridModel& m) { m.SetColWidth(4, 0); },
         100,
         {4, 1},
         {3, 1}},
        {"cell wider than the room",
         [](TZdGridModel& m) { m.SetColWidth(4, 500); },
         200,
         {4, 1},
         {4, 1}},
        {"odd line width", [](TZdGridModel& m) { m.GridLineWidth = 3; }, 201, {4, 4}, {3, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZdGridModel m = Plain();
        c.setup(m);
        // The client height stays at 100 in each case, so the expected row depends just on the
        // cell asked for.
        const TGridCoord got = m.CalcMaxTopLeft(c.cell, m.CalcDrawInfo(c.clientWidth, 100));
        EXPECT_EQ(got.X, c.expected.X);
        EXPECT_EQ(got.Y, c.expected.Y);
    }
}

TEST(ZdGridGeom, ScrollBarsMapTheTopLeftOnto0To127) {
    TZdGridModel m = Plain();
    m.RowCount = 100;
    const TGridDrawInfo info = m.CalcDrawInfo(200, 100);  // greatest TopRow is 98
    // 69 pixels remain below the fixed row, enough for rows 98 and 99 at 31 each.
    EXPECT_EQ(m.CalcMaxTopLeft({4, 99}, info).Y, 98);
    struct PosCase {
        int topRow, pos;
    };
    // Rows 1 to 98 are spread over 0 to 127. Row 50 lies 49 steps in: 49 x 127 / 97 = 64.2, which
    // gives 64.
    for (PosCase c : {PosCase{1, 0}, PosCase{50, 64}, PosCase{98, 127}}) {
        m.TopLeft.Y = c.topRow;
        // The first argument picks the axis: false asks for the rows, true for the columns.
        EXPECT_EQ(m.ScrollBarPos(false, m.CalcDrawInfo(200, 100)), c.pos) << c.topRow;
    }
    struct TargetCase {
        const char* name;
        int from;
        TGridScrollCode code;
        int thumb;
        TKVGridOptions extra;
        int expected;
    };
    // Two rows show in full, and a page keeps one of them: from 10 the last full row, 11, becomes
    // the top, and from 50 the top becomes 49. Thumb 64 maps back to 1 + 64 x 97 / 127 = 49.9, so
    // the result must be rounded to reach 50.
    const TargetCase cases[] = {
        {"line down", 1, scLineDown, 0, {}, 2},
        {"line up at the top stays", 1, scLineUp, 0, {}, 1},
        {"page down by the full rows shown", 10, scPageDown, 0, {}, 11},
        {"page up by the rows that fit before", 50, scPageUp, 0, {}, 49},
        {"thumb released", 1, scPosition, 64, {}, 50},
        {"thumb at the end", 1, scPosition, 127, {}, 98},
        {"thumb dragged without tracking", 5, scTrack, 64, {}, 5},
        {"thumb dragged with tracking", 5, scTrack, 64, goThumbTracking, 50},
        {"bottom", 1, scBottom, 0, {}, 98},
        {"top", 60, scTop, 0, {}, 1},
        {"line down at the bottom stays", 98, scLineDown, 0, {}, 98},
    };
    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        m.TopLeft.Y = c.from;
        // The model is shared by the cases, so the options are rebuilt from the defaults;
        // otherwise thumb tracking would stay on for the cases after it.
        m.Options = kDefaultGridOptions | c.extra;
        EXPECT_EQ(m.ScrollTarget(false, c.code, c.thumb, m.CalcDrawInfo(200, 100)), c.expected);
    }
}

TEST(ZdGridGeom, ScrollingStepsOverHiddenRows) {
    TZdGridModel m = Plain();
    m.RowCount = 100;
    m.SetRowHeight(2, 0);
    m.SetRowHeight(3, 0);
    m.TopLeft.Y = 1;
    // Rows 2 and 3 have no height, so one line down from 1 lands on 4, and one line up from 4
    // returns to 1. Stopping on a hidden row would look like a step that did nothing.
    EXPECT_EQ(m.ScrollTarget(false, scLineDown, 0, m.CalcDrawInfo(200, 100)), 4);
    m.TopLeft.Y = 4;
    EXPECT_EQ(m.ScrollTarget(false, scLineUp, 0, m.CalcDrawInfo(200, 100)), 1);
}

TEST(ZdGridGeom, OneColumnScrollsByPixels) {
    TZdGridModel m = Plain();
    // A single column without a fixed one cannot scroll by cells, so ColOffset moves it by pixels.
    // The limit is 500 - 200 = 300; the column's trailing line is not counted.
    m.FixedCols = 0;
    m.ColCount = 1;
    m.TopLeft.X = 0;
    m.SetColWidth(0, 500);
    const TGridDrawInfo info = m.CalcDrawInfo(200, 100);  // room 200, so at most 300
    struct Case {
        const char* name;
        int from;
        TGridScrollCode code;
        int thumb;
        int expected;
    };
    // Here the thumb is a pixel offset, not a value from 0 to 127: 123 is taken as it is and 1000
    // is limited to 300. A page from 200 would reach 400 and is limited likewise.
    const Case cases[] = {
        {"line = width of \"0\"", 0, scLineDown, 0, 7},
        {"line up at 0", 0, scLineUp, 0, 0},
        {"page = client width", 0, scPageDown, 0, 200},
        {"page limited", 200, scPageDown, 0, 300},
        {"thumb position in pixels", 0, scPosition, 123, 123},
        {"thumb beyond the range", 0, scPosition, 1000, 300},
        {"bottom", 0, scBottom, 0, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m.ColOffset = c.from;
        // The 7 is the width of the digit that the caller measured; the model has no font and uses
        // it as the line step.
        EXPECT_EQ(m.ColOffsetTarget(c.code, c.thumb, 7, info), c.expected);
    }
    m.ColOffset = 42;
    // In this mode the bar's position is the offset itself, unscaled.
    EXPECT_EQ(m.ScrollBarPos(true, info), 42);
}

TEST(ZdGridGeom, KeyTable) {
    // One key press: the cell it starts from, options added to the defaults, and the current cell,
    // top-left and anchor flag it must return. A false moveAnchor means that the selection is
    // extended from the old anchor.
    struct Case {
        const char* name;
        int key;
        Qt::KeyboardModifiers mods;
        TGridCoord from;
        TKVGridOptions extra;
        TGridCoord current, topLeft;
        bool moveAnchor;
    };
    // One-letter names keep the rows of the table short.
    const auto N = Qt::NoModifier;
    const auto C = Qt::ControlModifier;
    const auto S = Qt::ShiftModifier;
    // 10 columns, 50 rows; 200 x 100 pixels show columns 1-2 and rows 1-2 in full
    const Case cases[] = {
        {"down", Qt::Key_Down, N, {1, 1}, {}, {1, 2}, {1, 1}, true},
        {"up at the first row stays", Qt::Key_Up, N, {1, 1}, {}, {1, 1}, {1, 1}, true},
        {"right", Qt::Key_Right, N, {1, 1}, {}, {2, 1}, {1, 1}, true},
        {"left stops at the fixed column", Qt::Key_Left, N, {1, 1}, {}, {1, 1}, {1, 1}, true},
        {"shift+down keeps the anchor", Qt::Key_Down, S, {1, 1}, {}, {1, 2}, {1, 1}, false},
        {"ctrl+down scrolls only", Qt::Key_Down, C, {1, 1}, {}, {1, 1}, {1, 2}, true},
        {"ctrl+right moves a page", Qt::Key_Right, C, {1, 1}, {}, {2, 1}, {2, 1}, true},
        {"page down", Qt::Key_PageDown, N, {1, 1}, {}, {1, 2}, {1, 2}, true},
        {"ctrl+page down to the last full row",
         Qt::Key_PageDown,
         C,
         {1, 1},
         {},
         {1, 2},
         {1, 1},
         true},
        {"home", Qt::Key_Home, N, {5, 7}, {}, {1, 7}, {1, 1}, true},
        {"end", Qt::Key_End, N, {1, 7}, {}, {9, 7}, {1, 1}, true},
        {"ctrl+home", Qt::Key_Home, C, {5, 7}, {}, {1, 1}, {1, 1}, true},
        {"ctrl+end", Qt::Key_End, C, {1, 1}, {}, {9, 49}, {1, 1}, true},
        {"row select: right is the next row",
         Qt::Key_Right,
         N,
         {1, 3},
         goRowSelect,
         {1, 4},
         {1, 1},
         true},
        {"row select: left is the previous row",
         Qt::Key_Left,
         N,
         {1, 3},
         goRowSelect,
         {1, 2},
         {1, 1},
         true},
        {"row select: home is the first row",
         Qt::Key_Home,
         N,
         {1, 9},
         goRowSelect,
         {1, 1},
         {1, 1},
         true},
        {"row select: end is the last row",
         Qt::Key_End,
         N,
         {1, 9},
         goRowSelect,
         {1, 49},
         {1, 1},
         true},
        {"row select: ctrl+right does nothing",
         Qt::Key_Right,
         C,
         {1, 3},
         goRowSelect,
         {1, 3},
         {1, 1},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZdGridModel m = Plain();
        m.ColCount = 10;
        m.RowCount = 50;
        m.Options = kDefaultGridOptions | c.extra;
        // TopLeft stays at 1, 1 even where the start cell is out of view. KeyMove does not scroll
        // to the new cell: End goes to column 9 and still returns a top-left of 1, 1.
        m.Current = c.from;
        // The move is returned as a result to compare, with the new cell, top-left and anchor flag
        // side by side.
        const TGridKeyMove r = m.KeyMove(c.key, c.mods, m.CalcDrawInfo(200, 100));
        EXPECT_TRUE(r.Handled);
        EXPECT_EQ(r.Current.X, c.current.X);
        EXPECT_EQ(r.Current.Y, c.current.Y);
        EXPECT_EQ(r.TopLeft.X, c.topLeft.X);
        EXPECT_EQ(r.TopLeft.Y, c.topLeft.Y);
        EXPECT_EQ(r.MoveAnchor, c.moveAnchor);
    }
    TZdGridModel m = Plain();
    // F2 asks for the editor through its own flag, while a plain letter is left unhandled.
    EXPECT_TRUE(m.KeyMove(Qt::Key_F2, Qt::NoModifier, m.CalcDrawInfo(200, 100)).EditorOn);
    EXPECT_FALSE(m.KeyMove(Qt::Key_A, Qt::NoModifier, m.CalcDrawInfo(200, 100)).Handled);
}

TEST(ZdGridGeom, TabWrapsAndSkipsColumnsThatAreNoTabStops) {
    // noStops lists the columns Tab must pass over, and back stands for Shift+Tab.
    struct Case {
        const char* name;
        std::vector<int> noStops;
        bool back;
        TGridCoord from, expected;
    };
    // Tab runs through columns 1 to 4 and changes row at the ends; fixed cells are not entered.
    // Without any tab stop the search from 2, 1 passes 3, 4 and 1 and must end on its starting
    // column, one row on, or it would go round for ever.
    const Case cases[] = {
        {"next column", {}, false, {1, 1}, {2, 1}},
        {"skips a column", {2}, false, {1, 1}, {3, 1}},
        {"last column wraps to the next row", {}, false, {4, 1}, {1, 2}},
        {"last row wraps to the first", {}, false, {4, 4}, {1, 1}},
        {"back: first column wraps to the previous row", {}, true, {1, 2}, {4, 1}},
        {"back: first row wraps to the last", {}, true, {1, 1}, {4, 4}},
        {"back: keeps its direction over a skipped column", {3}, true, {4, 1}, {2, 1}},
        {"only tab stop: same column of the next row", {2, 3, 4}, false, {1, 1}, {1, 2}},
        {"no tab stop at all", {1, 2, 3, 4}, false, {2, 1}, {2, 2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZdGridModel m = Plain();
        for (int col : c.noStops) m.SetTabStop(col, false);
        m.Current = c.from;
        // At 400 x 300 the whole grid of 325 x 155 pixels is in view, so scrolling plays no part
        // in the results.
        const TGridKeyMove r = m.KeyMove(Qt::Key_Tab, c.back ? Qt::ShiftModifier : Qt::NoModifier,
                                         m.CalcDrawInfo(400, 300));
        EXPECT_EQ(r.Current.X, c.expected.X);
        EXPECT_EQ(r.Current.Y, c.expected.Y);
        EXPECT_TRUE(r.MoveAnchor);  // the anchor moves with the current cell, Shift or not
    }
    TZdGridModel m = Plain();
    // With Alt held, Tab is not the grid's key and must be reported as unhandled.
    EXPECT_FALSE(m.KeyMove(Qt::Key_Tab, Qt::AltModifier, m.CalcDrawInfo(400, 300)).Handled);
}

TEST(ZdGridGeom, SizingHotZones) {
    // SizingPos is the pixel where the line starts, SizingOfs that position minus the mouse's: at
    // x = 126 the line at 129 gives 3, at 133 it gives -4. An empty expected value stands for no
    // sizing.
    struct Case {
        const char* name;
        std::function<void(TZdGridModel&)> setup;
        int x, y;
        TGridSizingState expected;
    };
    // The sizing options are added to the defaults, because replacing them would also drop the
    // lines and shift each boundary.
    auto sizing = [](TZdGridModel& m) { m.Options |= goColSizing | goRowSizing; };
    // the line after column 1 starts at pixel 129: the zone is 126..133
    const Case cases[] = {
        {"3 before the line", sizing, 126, 10, {gsColSizing, 1, 129, 3}},
        {"4 after the line", sizing, 133, 10, {gsColSizing, 1, 129, -4}},
        {"4 before the line", sizing, 125, 10, {}},
        {"5 after the line", sizing, 134, 10, {}},
        {"below the fixed row", sizing, 128, 40, {}},
        {"no sizing option", [](TZdGridModel&) {}, 128, 10, {}},
        {"edge of a cut column", sizing, 199, 10, {gsColSizing, 3, 200, 1}},
        {"row line in the fixed column", sizing, 10, 60, {gsRowSizing, 1, 61, 1}},
        {"row line outside the fixed column", sizing, 100, 60, {}},
        {"fixed column boundary cannot be sized", sizing, 64, 10, {}},
        {"wide line: zone is the line itself",
         [](TZdGridModel& m) {
             // With lines of 9 the fixed column ends at 73 and column 1's line starts at 73 + 64 =
             // 137. The mouse at 146 is 9 pixels past that start, hence the offset of -9.
             m.Options |= goColSizing;
             m.GridLineWidth = 9;
         },
         73 + 64 + 9,
         10,
         {gsColSizing, 1, 73 + 64, -9}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TZdGridModel m = Plain();
        c.setup(m);
        const TGridSizingState s = m.CalcSizingState(c.x, c.y, m.CalcDrawInfo(200, 100), m.Options);
        EXPECT_EQ(s.State, c.expected.State);
        // Index, position and offset carry meaning just while something is being sized.
        if (c.expected.State != gsNormal) {
            EXPECT_EQ(s.Index, c.expected.Index);
            EXPECT_EQ(s.SizingPos, c.expected.SizingPos);
            EXPECT_EQ(s.SizingOfs, c.expected.SizingOfs);
        }
    }
}

TEST(ZdGridGeom, RefusalsChangeNothing) {
    TZdGridModel m = Plain();
    // Five columns have the indices 0 to 4, so 5 is the first one refused.
    EXPECT_EQ(RefusalOf([&] { m.SetColWidth(5, 10); }), "Grid index out of range");
    // The width array may not exist yet, but if it does, a refused call must not have made it
    // longer.
    EXPECT_TRUE(m.ColWidthArray().empty() || m.ColWidthArray().size() == 5u);
    EXPECT_EQ(m.ColWidth(5), 64);  // reading beyond the count gives the default
    EXPECT_EQ(RefusalOf([&] { m.SetRowHeight(-1, 10); }), "Grid index out of range");
    EXPECT_EQ(RefusalOf([&] { m.SetTabStop(5, false); }), "Grid index out of range");
    // Reading past the count answers with the default, as for widths, although setting there is
    // refused.
    EXPECT_TRUE(m.TabStop(5));
    // At least one scrolling column must remain, so 5 fixed of 5 is refused. A negative count gets
    // the index message instead, as the next but one check shows.
    EXPECT_EQ(RefusalOf([&] { m.CheckFixedCols(5); }),
              "Fixed column count must be less than column count");
    EXPECT_EQ(RefusalOf([&] { m.CheckFixedRows(5); }),
              "Fixed row count must be less than row count");
    EXPECT_EQ(RefusalOf([&] { m.CheckFixedCols(-1); }), "Grid index out of range");
    // Deleting three rows from row 3 would need rows 3, 4 and 5, but the last is 4. The refusal
    // has to come before the count is changed.
    EXPECT_EQ(RefusalOf([&] { m.AdjustAxis(3, -3, true); }), "Too many rows or columns deleted");
    EXPECT_EQ(m.RowCount, 5);
    EXPECT_EQ(RefusalOf([&] { m.AdjustAxis(6, 1, true); }), "Grid index out of range");

    // arrays grow with the counts only up to their limit
    m.SetColWidth(1, 80);
    EXPECT_EQ(RefusalOf([&] { m.ResizeArrays(kGridMaxArrayCount + 1, 5); }),
              "Grid too large for operation");
    EXPECT_EQ(m.ColWidthArray().size(), 5u);
    TZdGridModel noArrays = Plain();
    // Without arrays there is nothing to grow, so the same count is accepted.
    EXPECT_EQ(RefusalOf([&] { noArrays.ResizeArrays(kGridMaxArrayCount + 1, 5); }), "(no failure)");
}

TEST(ZdGridGeom, ArraysFollowMovesAndInsertions) {
    TZdGridModel m = Plain();
    // A different width for each column makes it visible where each one goes.
    for (int i = 0; i < 5; ++i) m.SetColWidth(i, 10 + i);
    m.SetTabStop(1, false);
    // The column is taken out and put back so that it ends at the target index: width 11 goes from
    // 1 to 3, and columns 2 and 3 close up. Its tab stop setting has to travel with it.
    m.MoveColumnData(1, 3);
    EXPECT_EQ(m.ColWidthArray(), (std::vector<int>{10, 12, 13, 11, 14}));
    EXPECT_FALSE(m.TabStop(3));
    EXPECT_TRUE(m.TabStop(1));
    m.MoveColumnData(3, 0);
    EXPECT_EQ(m.ColWidthArray(), (std::vector<int>{11, 10, 12, 13, 14}));

    // A negative amount deletes from the index on. The result is the change in width without
    // lines: columns of 10 and 12 go, giving -22.
    EXPECT_EQ(m.AdjustAxis(1, -2, false), -(10 + 12));
    EXPECT_EQ(m.ColCount, 3);
    EXPECT_EQ(m.ColWidthArray(), (std::vector<int>{11, 13, 14}));
    // Inserted columns get the default width, so two of them add 128, and the columns behind keep
    // their own widths.
    EXPECT_EQ(m.AdjustAxis(1, 2, false), 2 * 64);
    EXPECT_EQ(m.ColWidthArray(), (std::vector<int>{11, 64, 64, 13, 14}));
    // a new default drops the array
    m.SetDefaultColWidth(40);
    EXPECT_TRUE(m.ColWidthArray().empty());
    // With the array gone, column 0 loses its 11 and takes the new default.
    EXPECT_EQ(m.ColWidth(0), 40);
}

TEST(ZdGridGeom, ReceiptModeChangesNoArithmetic) {
    TZdGridModel a = Plain();
    TZdGridModel b = Plain();
    // The two models differ in this one option, so a difference in the results below can come from
    // nothing else.
    b.Options |= goReceiptMode;
    const TGridDrawInfo ia = a.CalcDrawInfo(200, 100);
    const TGridDrawInfo ib = b.CalcDrawInfo(200, 100);
    EXPECT_EQ(ia.Horz.GridBoundary, ib.Horz.GridBoundary);
    EXPECT_EQ(ia.Vert.LastFullVisibleCell, ib.Vert.LastFullVisibleCell);
    // Each model is given its own layout, so Tab is compared over the whole path from options to
    // result.
    EXPECT_EQ(a.KeyMove(Qt::Key_Tab, {}, ia).Current.X, b.KeyMove(Qt::Key_Tab, {}, ib).Current.X);
}

}  // namespace gridgeomtest
