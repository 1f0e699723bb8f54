// The grid engine as a widget under the offscreen platform: keys, mouse, sizing, scrolling, the
// in-place editor, and what the painting puts on the screen.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QImage>
#include <QInputMethodEvent>
#include <QMap>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "platform/Abort.h"
#include "platform/Refusal.h"
#include "platform/db/DbError.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/uZdGrids.h"

namespace gridwidgettest {

// A grid that writes "col,row" into each cell and keeps the cells' texts for the editor.
class TestGrid : public TZdCustomGrid {
  public:
    // Texts handed back by SetEditText, keyed by {col, row}. A cell without an entry reads as "v"
    // plus its column and row, so cell 1,1 starts as "v11" and cell 1,2 as "v12".
    QMap<QPair<int, int>, QString> texts;
    QStringList setEditCalls;
    QMap<QPair<int, int>, QPair<QRect, TKVGridDrawState>> drawn;  // the last paint of each cell
    bool refuseSetEdit = false;
    std::function<void()> failSetEdit;  // how SetEditText fails, when set
    // Inverted by SelectCell, which gives the same answer for whatever cell is asked about. Tests
    // set it after the moves they still need, since a refused move leaves the current cell where
    // it is.
    bool refuseSelect = false;

    using TZdCustomGrid::GridState;
    using TZdCustomGrid::MoveCurrent;

  protected:
    // Keeps the last rectangle and state per cell. Entries from earlier paints stay until a test
    // clears the map, so clear it before a repaint to learn which cells that repaint drew.
    void DrawCell(int col, int row, const QRect& rect, TKVGridDrawState state) override {
        drawn[{col, row}] = {rect, state};
        // The record above is made even when there is no canvas; the text alone depends on one. It
        // is centred, which keeps the corners of a cell free for the tests that read background
        // pixels there.
        if (QPainter* p = Canvas())
            p->drawText(rect, Qt::AlignCenter, QStringLiteral("%1,%2").arg(col).arg(row));
    }
    QString GetEditText(int col, int row) override {
        return texts.value({col, row}, QStringLiteral("v%1%2").arg(col).arg(row));
    }
    void SetEditText(int col, int row, const QString& value) override {
        // Both failures come before the store, so a refused text leaves the map as it was and
        // GetEditText goes on giving the old value.
        if (refuseSetEdit) throw EInvalidGridOperation("不能修改");
        if (failSetEdit) failSetEdit();
        texts[{col, row}] = value;
        setEditCalls << QStringLiteral("%1,%2=%3").arg(col).arg(row).arg(value);
    }
    bool SelectCell(int, int) override { return !refuseSelect; }

  public:
    int paints = 0;
    QRect lastPaintArea;

  protected:
    // Counts the paint and notes the bounding box of its region, then lets the base class do the
    // real painting. The area is overwritten by the next paint, so a test must let pending paints
    // run before the step it wants to measure.
    void Paint(QPainter& p, const QRegion& clip) override {
        ++paints;
        lastPaintArea = clip.boundingRect();
        TZdCustomGrid::Paint(p, clip);
    }
};

// A shown, focused grid of 8 columns and 40 rows, 400 x 300 pixels.
struct Shown {
    // Owns the grid, which goes away with this struct. The handlers set in the constructor capture
    // this, so a Shown has to stay where it was built and must not be moved.
    std::unique_ptr<TestGrid> g = std::make_unique<TestGrid>();
    QString pressedChars;  // what reached the key-press event
    int mouseDowns = 0;

    // Adds the given options to the defaults and cannot take one away; a test that needs a default
    // option off clears it on the grid afterwards.
    explicit Shown(TKVGridOptions extra = {}, int cols = 8, int rows = 40) {
        g->SetColCount(cols);
        g->SetRowCount(rows);
        g->SetOptions(g->Options() | extra);
        g->OnKeyPress = [this](QObject*, QChar& c) { pressedChars += c; };
        g->OnMouseDown = [this](QObject*, Qt::MouseButton, Qt::KeyboardModifiers, int, int) {
            ++mouseDowns;
        };
        g->resize(400, 300);
        g->show();
        g->activateWindow();
        // Qt gives the keyboard focus to a widget of the active window, so without this wait
        // setFocus below might not take effect yet and the focus checks would depend on timing.
        EXPECT_TRUE(QTest::qWaitForWindowActive(g.get()));
        g->setFocus();
        // Lets the pending layout and paint events run, so the tests start from a grid that is
        // already laid out.
        QApplication::processEvents();
    }
    QWidget* vp() const { return g->viewport(); }
    // In viewport coordinates and for the scroll position at the time of the call. Work it out
    // again after a scroll or a change of size.
    QPoint center(int col, int row) const { return g->CellRect(col, row).center(); }
    // Keys go where the focus is: the grid or its editor.
    QWidget* target() const {
        // The focus can be null, and so can the editor. Two nulls compare equal, hence the extra
        // test of f below, which sends the key to the grid in that case. Focus on some other
        // widget also falls back to the grid.
        QWidget* f = QApplication::focusWidget();
        return f == g->InplaceEditor() && f ? f : static_cast<QWidget*>(g.get());
    }
    void key(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(target(), k, m);
    }
    void type(char c) { QTest::keyClick(target(), c); }
    TGridCoord cur() const { return {g->Col(), g->Row()}; }
    // A null editor counts as not shown, so this can be asked before any editing has begun.
    bool editorShown() const { return g->InplaceEditor() && g->InplaceEditor()->isVisible(); }
};

// The do/while wrapper makes both checks one statement that takes a semicolon. EXPECT goes on
// after a wrong column, so a failure reports the row as well, at the line of the test that used
// the macro.
#define EXPECT_CELL(shown, col, row)        \
    do {                                    \
        EXPECT_EQ((shown).g->Col(), (col)); \
        EXPECT_EQ((shown).g->Row(), (row)); \
    } while (0)

TEST(ZdGrids, DefaultsAfterCreation) {
    TestGrid g;
    EXPECT_EQ(g.ColCount(), 5);
    EXPECT_EQ(g.RowCount(), 5);
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(g.FixedRows(), 1);
    EXPECT_EQ(g.DefaultColWidth(), 64);
    EXPECT_EQ(g.DefaultRowHeight(), 30);
    EXPECT_EQ(g.GridLineWidth(), 1);
    EXPECT_EQ(g.Options(), kDefaultGridOptions);
    EXPECT_EQ(g.LineColor(), QColor(Qt::black));
    EXPECT_EQ(g.FixedColor(), g.palette().color(QPalette::Button));
    EXPECT_EQ(g.Color(), g.palette().color(QPalette::Base));
    EXPECT_EQ(g.ScrollBars(), ssBoth);
    EXPECT_EQ(g.BorderStyle(), bsSingle);
    // The start size is 5 columns of 64 by 5 rows of 30, which is 320 by 150. The lines between
    // the cells are not counted in.
    EXPECT_EQ(g.size(), QSize(320, 150));
    EXPECT_EQ(g.Col(), 1);
    EXPECT_EQ(g.Row(), 1);
    EXPECT_EQ(g.Selection(), (TGridRect{1, 1, 1, 1}));
    EXPECT_FALSE(g.EditorMode());
    EXPECT_TRUE(g.DefaultDrawing());
    EXPECT_TRUE(g.TabStop());
    EXPECT_GT(g.frameWidth(), 0);
    g.SetBorderStyle(bsNone);
    EXPECT_EQ(g.BorderStyle(), bsNone);
    EXPECT_EQ(g.frameWidth(), 0);
}

TEST(ZdGrids, SettersRefuseImpossibleValuesAndRollBack) {
    erp::test::ScriptedDialogs dialogs;
    TestGrid g;
    // Runs the call and gives back the message of its EInvalidGridOperation. The fallback text
    // differs from the expected messages, so a call that does not throw fails the comparison; an
    // exception of another type leaves the lambda and fails the test.
    auto refusal = [](const std::function<void()>& f) -> std::string {
        try {
            f();
        } catch (const EInvalidGridOperation& e) {
            return e.what();
        }
        return "(no failure)";
    };
    // One column has to stay scrollable: with 5 columns the fixed count may go up to 4.
    EXPECT_EQ(refusal([&] { g.SetFixedCols(5); }),
              "Fixed column count must be less than column count");
    EXPECT_EQ(refusal([&] { g.SetFixedRows(5); }), "Fixed row count must be less than row count");
    // A negative count is an index error, not a clash with the row count, so it gets the other
    // message.
    EXPECT_EQ(refusal([&] { g.SetFixedRows(-1); }), "Grid index out of range");
    EXPECT_EQ(g.FixedCols(), 1);
    EXPECT_EQ(refusal([&] { g.SetColWidths(5, 10); }), "Grid index out of range");
    // Reading past the last column is allowed and yields the default width, while writing there is
    // refused.
    EXPECT_EQ(g.ColWidths(5), 64);
    // Columns run from 0 to 4 here, so 5 is the first one outside.
    EXPECT_EQ(refusal([&] { g.MoveCurrent(5, 1, true, true); }), "Grid index out of range");

    // A size the width array cannot take: the old counts come back.
    g.SetColWidths(2, 80);
    EXPECT_EQ(refusal([&] { g.SetColCount(kGridMaxArrayCount + 1); }),
              "Grid too large for operation");
    EXPECT_EQ(g.ColCount(), 5);
    // The changed width proves that the array came back too. A rollback of the count alone could
    // have left column 2 at 64.
    EXPECT_EQ(g.ColWidths(2), 80);
    EXPECT_EQ(g.ColWidths(4), 64);

    // A count of 0 becomes 1 and pulls the fixed count below it.
    g.SetColCount(0);
    EXPECT_EQ(g.ColCount(), 1);
    // With a single column the fixed count has to be below 1, so it drops from 1 to 0. Column 0
    // then becomes a scrolling one, and the current cell moves from column 1 to it.
    EXPECT_EQ(g.FixedCols(), 0);
    EXPECT_EQ(g.Col(), 0);
    g.SetRowCount(3);
    EXPECT_EQ(g.RowCount(), 3);
}

TEST(ZdGrids, ShrinkingKeepsTheCurrentCellAndTheViewInside) {
    for (bool refuse : {false, true}) {
        Shown s;
        // Must run before refuseSelect is set, as the key itself asks SelectCell and would
        // otherwise not leave the first row.
        s.key(Qt::Key_End, Qt::ControlModifier);
        ASSERT_EQ(s.g->Row(), 39);
        s.g->refuseSelect = refuse;  // a descendant refusing the move changes nothing here
        s.g->SetRowCount(10);
        s.g->SetColCount(4);
        // The last cell that is left: 4 columns end at 3 and 10 rows end at 9. The current cell
        // came from 7,39, so both coordinates had to be pulled in.
        EXPECT_CELL(s, 3, 9);
        EXPECT_LE(s.g->TopRow(), 9);
        EXPECT_LE(s.g->Selection().Bottom, 9);
        EXPECT_LE(s.g->Selection().Right, 3);
        QApplication::processEvents();  // paints without touching rows that are gone
    }
}

TEST(ZdGrids, ArrowsHomeEndAndCtrlKeys) {
    Shown s;
    s.key(Qt::Key_Down);
    s.key(Qt::Key_Right);
    EXPECT_CELL(s, 2, 2);
    // Eight columns of 64 pixels need 512 and the window is 400 wide, so the view has to scroll
    // sideways to show column 7.
    s.key(Qt::Key_End);
    EXPECT_CELL(s, 7, 2);
    EXPECT_GE(s.g->VisibleColCount() + s.g->LeftCol() - 1, 7) << "the current cell is shown";
    s.key(Qt::Key_Home);
    EXPECT_CELL(s, 1, 2);
    EXPECT_EQ(s.g->LeftCol(), 1);
    s.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_CELL(s, 7, 39);
    EXPECT_GT(s.g->TopRow(), 1);
    // The view stops with the last row as its last fully visible one instead of putting row 39 at
    // the top.
    EXPECT_EQ(s.g->TopRow() + s.g->VisibleRowCount() - 1, 39);
    s.key(Qt::Key_Home, Qt::ControlModifier);
    // The first scrolling cell, not 0,0: the fixed row and column are never reached by the keys
    // used here.
    EXPECT_CELL(s, 1, 1);
    EXPECT_EQ(s.g->TopRow(), 1);

    // Ctrl+Down scrolls without moving the current cell.
    s.key(Qt::Key_Down, Qt::ControlModifier);
    // Row 1 is now out of view but still current. Scrolling with Ctrl and moving the current cell
    // are separate actions.
    EXPECT_EQ(s.g->TopRow(), 2);
    EXPECT_CELL(s, 1, 1);
    s.key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(s.g->TopRow(), 1);
}

TEST(ZdGrids, PageKeysMoveTheRowAndTheViewTogether) {
    Shown s;
    // One less than the visible rows, so a page overlaps the one before it by a row. With 8
    // visible rows, page is 7: Page Down goes from row 1 to row 8, the last row seen before, and
    // puts it at the top.
    const int page = s.g->VisibleRowCount() - 1;
    ASSERT_GE(page, 2);
    s.key(Qt::Key_PageDown);
    EXPECT_EQ(s.g->Row(), 1 + page);
    EXPECT_EQ(s.g->TopRow(), 1 + page);
    s.key(Qt::Key_PageDown, Qt::ControlModifier);  // to the last fully visible row
    EXPECT_EQ(s.g->Row(), s.g->TopRow() + s.g->VisibleRowCount() - 1);
    s.key(Qt::Key_PageUp, Qt::ControlModifier);  // to the top row
    EXPECT_EQ(s.g->Row(), s.g->TopRow());
    s.key(Qt::Key_PageUp);
    // Row and top row were both at 1 + page after the Ctrl key above, so one page back lands
    // exactly on the first scrolling row.
    EXPECT_EQ(s.g->Row(), 1);
    EXPECT_EQ(s.g->TopRow(), 1);
    // the vertical scroll bar follows on its 0..127 range
    EXPECT_EQ(s.g->verticalScrollBar()->maximum(), 127);
    EXPECT_EQ(s.g->verticalScrollBar()->value(), 0);
    s.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(s.g->verticalScrollBar()->value(), 127);
}

TEST(ZdGrids, ShiftExtendsTheRangeOnlyWithRangeSelect) {
    // Keyboard ranges work with goEditing as well, unlike a range dragged with the mouse, which
    // that option suppresses.
    for (TKVGridOptions extra : {TKVGridOptions{}, TKVGridOptions(goEditing)}) {
        Shown s(extra);
        s.key(Qt::Key_Down, Qt::ShiftModifier);
        s.key(Qt::Key_Right, Qt::ShiftModifier);
        // The rectangle reads left, top, right, bottom. The anchor stays at 1,1 while the current
        // cell goes to 2,2.
        EXPECT_EQ(s.g->Selection(), (TGridRect{1, 1, 2, 2})) << int(extra);
    }
    Shown s;
    s.g->SetOptions(s.g->Options() & ~TKVGridOptions(goRangeSelect));
    s.key(Qt::Key_Down, Qt::ShiftModifier);
    // Without the option the anchor travels with the current cell, so Shift+Down is a plain move
    // and the selection stays one cell.
    EXPECT_EQ(s.g->Selection(), (TGridRect{1, 2, 1, 2}));
}

TEST(ZdGrids, TabWrapsAndHonoursTabStops) {
    // Five columns and four rows leave columns 1 to 4 and rows 1 to 3 for Tab to walk through.
    Shown s(goTabs, 5, 4);
    s.g->SetTabStops(3, false);
    s.key(Qt::Key_Tab);
    EXPECT_CELL(s, 2, 1);
    s.key(Qt::Key_Tab);
    EXPECT_CELL(s, 4, 1);  // column 3 is no tab stop
    s.key(Qt::Key_Tab);
    EXPECT_CELL(s, 1, 2);  // wraps to the next row
    s.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_CELL(s, 4, 1);
    EXPECT_EQ(s.g->Selection(), (TGridRect{4, 1, 4, 1})) << "the anchor moves with Shift+Tab";
    s.key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_CELL(s, 2, 1);
    // Puts the current cell at 4,3, the last one of the grid, so that the next Tab has to wrap in
    // both directions.
    s.g->SetRow(3);
    s.g->SetCol(4);
    s.key(Qt::Key_Tab);
    EXPECT_CELL(s, 1, 1);  // from the last row back to the first
    EXPECT_TRUE(s.g->hasFocus());
    // With Ctrl the grid keeps the key and moves nothing.
    s.g->SetCol(2);
    s.key(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_CELL(s, 2, 1);
    s.key(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_CELL(s, 2, 1);
    EXPECT_TRUE(s.g->hasFocus());
}

TEST(ZdGrids, RefusedSelectCellKeepsTheCurrentCell) {
    Shown s;
    s.g->refuseSelect = true;
    s.key(Qt::Key_Down);
    EXPECT_CELL(s, 1, 1);
}

TEST(ZdGrids, MouseSelectsARange) {
    Shown s;
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, s.center(2, 2));
    // The grid holds this state between press and release; the moves extend the range while it
    // lasts.
    EXPECT_EQ(s.g->GridState(), gsSelecting);
    QTest::mouseMove(s.vp(), s.center(3, 4));
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, s.center(4, 5));
    EXPECT_EQ(s.g->GridState(), gsNormal);
    // The pressed cell stays current and the far corner follows the mouse. The release position
    // counts too: the last move went to 3,4, yet the range ends at 4,5.
    EXPECT_CELL(s, 2, 2);
    EXPECT_EQ(s.g->Selection(), (TGridRect{2, 2, 4, 5}));
    EXPECT_EQ(s.mouseDowns, 1);

    // Shift+click moves the anchor only
    QTest::mouseClick(s.vp(), Qt::LeftButton, Qt::ShiftModifier, s.center(1, 1));
    EXPECT_CELL(s, 2, 2);
    EXPECT_EQ(s.g->Selection(), (TGridRect{1, 1, 2, 2}));
}

TEST(ZdGrids, MouseDragDoesNotExtendWhileEditing) {
    Shown s(goEditing);
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, s.center(2, 2));
    QTest::mouseMove(s.vp(), s.center(4, 5));
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, s.center(4, 5));
    EXPECT_CELL(s, 2, 2);
    // With goEditing the press moves the current cell and the drag is ignored, so the release over
    // 4,5 leaves no range behind.
    EXPECT_EQ(s.g->Selection(), (TGridRect{2, 2, 2, 2}));
    // a click on the current cell opens the editor
    QTest::mouseClick(s.vp(), Qt::LeftButton, {}, s.center(2, 2));
    EXPECT_TRUE(s.g->EditorMode());
    EXPECT_TRUE(s.editorShown());
}

TEST(ZdGrids, HoldingTheButtonBelowTheGridScrollsTheSelection) {
    Shown s;
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, s.center(1, 2));
    // Five pixels below the viewport. No further mouse event follows during the wait, so the
    // scrolling seen there has to come from a timer.
    const QPoint below(s.center(1, 2).x(), s.vp()->height() + 5);
    QTest::mouseMove(s.vp(), below);
    // Taken after the move, which may itself already have extended the range, so that the
    // difference below holds just the timed steps.
    const int anchorRow = s.g->Selection().Bottom;
    QTest::qWait(400);  // one row per 60 ms
    const int scrolled = s.g->Selection().Bottom - anchorRow;
    // 400 ms at 60 ms a row gives about 6 rows. The bounds of 3 and 8 leave room for a timer that
    // fires late or a wait that runs long.
    EXPECT_GE(scrolled, 3);
    EXPECT_LE(scrolled, 8);
    EXPECT_GT(s.g->TopRow(), 1);
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, below);
    EXPECT_EQ(s.g->GridState(), gsNormal);
    // The row that was pressed stays current however far the far end of the range has scrolled.
    EXPECT_EQ(s.g->Row(), 2);
}

TEST(ZdGrids, SizingAColumnByDraggingItsLine) {
    Shown s(goColSizing);
    // QRect::right() is the last pixel inside the cell, so one more is the first pixel of the
    // line.
    const int line = s.g->CellRect(1, 0).right() + 1;  // the line after column 1
    // within 3 before the line: sizing starts and no mouse-down event fires
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, QPoint(line - 3, 10));
    EXPECT_EQ(s.g->GridState(), gsColSizing);
    EXPECT_EQ(s.mouseDowns, 0);
    QTest::mouseMove(s.vp(), QPoint(line + 27, 10));
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, QPoint(line + 27, 10));
    EXPECT_EQ(s.g->GridState(), gsNormal);
    // Pressed at line - 3 and released at line + 27, the mouse went 30 pixels. The width grows by
    // that distance, so the 3 pixels between press and line do not make the column jump.
    EXPECT_EQ(s.g->ColWidths(1), 64 + 30);
    EXPECT_EQ(s.g->ColWidths(2), 64);

    // Dragged to less than 2 pixels: the width stays.
    const QRect c2 = s.g->CellRect(2, 0);
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, QPoint(c2.right() + 1 + 4, 10));
    EXPECT_EQ(s.g->GridState(), gsColSizing);
    // The press was 4 after the line, at left + 68 for a column 64 wide. Going to left + 5 is a
    // move of -63, which would give a width of 1, below the limit of 2.
    QTest::mouseMove(s.vp(), QPoint(c2.left() + 5, 10));
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, QPoint(c2.left() + 5, 10));
    EXPECT_EQ(s.g->ColWidths(2), 64);

    // 5 after the line is outside the zone: a click
    QTest::mouseClick(s.vp(), Qt::LeftButton, {}, QPoint(s.g->CellRect(1, 0).right() + 6, 10));
    EXPECT_EQ(s.g->ColWidths(1), 94);
    // This click is the first press to reach the event; the two sizing presses before it were kept
    // by the grid.
    EXPECT_EQ(s.mouseDowns, 1);
}

TEST(ZdGrids, EnterOpensTheEditorAndTheSecondEnterHandsTheTextBack) {
    Shown s(goEditing);
    s.key(Qt::Key_Return);
    ASSERT_TRUE(s.editorShown());
    TZdInplaceEdit* ed = s.g->InplaceEditor();
    EXPECT_EQ(ed->geometry(), s.g->CellRect(1, 1));
    EXPECT_EQ(ed->text(), "v11");
    // Enter opens the editor with its whole text selected, which is why the 'x' typed next
    // replaces "v11" instead of being added to it.
    EXPECT_EQ(ed->selectedText(), "v11");
    EXPECT_TRUE(ed->hasFocus());
    s.type('x');
    EXPECT_EQ(ed->text(), "x");
    s.key(Qt::Key_Return);
    EXPECT_FALSE(s.editorShown());
    EXPECT_FALSE(s.g->EditorMode());
    EXPECT_EQ(s.g->texts.value({1, 1}), "x");
    // The focus has to return to the grid when the editor goes, or the next key would not reach
    // it.
    EXPECT_TRUE(s.g->hasFocus());
    // the key-press event sees Enter before the editor rule consumes it
    EXPECT_EQ(s.pressedChars, "\rx\r");
}

TEST(ZdGrids, F2OpensTheEditorWithTheCaretAtTheEnd) {
    Shown s(goEditing);
    s.key(Qt::Key_F2);
    ASSERT_TRUE(s.editorShown());
    EXPECT_TRUE(s.g->EditorMode());
    EXPECT_FALSE(s.g->InplaceEditor()->hasSelectedText());
    // The end of "v11". With nothing selected, the '9' typed below is appended and gives "v119".
    EXPECT_EQ(s.g->InplaceEditor()->cursorPosition(), 3);
    // moving to another cell closes the editor and hands the text back
    s.type('9');
    // The key goes to the editor, which has the focus; a single-line editor has no use for Down,
    // and the grid moves its current cell.
    s.key(Qt::Key_Down);
    EXPECT_FALSE(s.editorShown());
    EXPECT_CELL(s, 1, 2);
    EXPECT_EQ(s.g->texts.value({1, 1}), "v119");
}

TEST(ZdGrids, TheEditorFollowsItsCellOutOfViewAndBack) {
    Shown s(goEditing);
    s.g->SetRow(2);
    s.key(Qt::Key_Return);
    ASSERT_TRUE(s.editorShown());
    s.key(Qt::Key_Down, Qt::ControlModifier);  // scrolls; the cell stays current
    // One step puts row 2 directly under the fixed row, where it is still in view, so the editor
    // moves up with it. The next step takes the row out.
    EXPECT_EQ(s.g->TopRow(), 2);
    EXPECT_EQ(s.g->InplaceEditor()->geometry(), s.g->CellRect(1, 2));
    s.key(Qt::Key_Down, Qt::ControlModifier);
    EXPECT_FALSE(s.editorShown()) << "row 2 is out of view";
    // Editing is still on while the editor is hidden, so scrolling back brings it up again without
    // another Enter.
    EXPECT_TRUE(s.g->EditorMode());
    // Hiding the editor takes the focus from it. The grid gets it back here so that the next key
    // has a definite receiver.
    s.g->setFocus();
    s.key(Qt::Key_Up, Qt::ControlModifier);
    ASSERT_TRUE(s.editorShown());
    EXPECT_EQ(s.g->InplaceEditor()->geometry(), s.g->CellRect(1, 2));
    EXPECT_EQ(s.g->InplaceEditor()->text(), "v12");
}

TEST(ZdGrids, ATypedCharacterOpensTheEditorButPlusNever) {
    Shown s(goEditing);
    s.type('+');
    EXPECT_FALSE(s.editorShown());
    EXPECT_FALSE(s.g->EditorMode());
    s.type('a');
    ASSERT_TRUE(s.editorShown());
    // The typed character replaces the cell's text: the editor holds "a", not "v11a".
    EXPECT_EQ(s.g->InplaceEditor()->text(), "a");
    s.type('+');
    EXPECT_EQ(s.g->InplaceEditor()->text(), "a") << "'+' cannot be typed into the editor";
    s.type('b');
    EXPECT_EQ(s.g->InplaceEditor()->text(), "ab");
    EXPECT_FALSE(s.pressedChars.contains(QLatin1Char('+')));
    // Both characters are reported, the first typed into the grid and the second into the open
    // editor; neither '+' is.
    EXPECT_EQ(s.pressedChars, "ab");
}

TEST(ZdGrids, TextFromAnInputMethodOpensTheEditor) {
    Shown s(goEditing);
    // Committed text arrives without key events, so the key handling does not see it. The '+' has
    // to be dropped on this path as well, which is why the text carries one in the middle.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("商+品"));
    QApplication::sendEvent(s.g.get(), &commit);
    ASSERT_TRUE(s.editorShown());
    EXPECT_EQ(s.g->InplaceEditor()->text(), QStringLiteral("商品"));
}

TEST(ZdGrids, PlusNeverReachesTheKeyPressEventWithoutEditing) {
    Shown s;
    s.type('+');
    s.type('q');
    s.key(Qt::Key_Return);
    // Enter still reaches the event without goEditing; there it just opens nothing.
    EXPECT_EQ(s.pressedChars, "q\r");
    EXPECT_FALSE(s.editorShown()) << "no editor without goEditing";
}

TEST(ZdGrids, EnterBelongsToTheDialogsDefaultButtonUnlessTheGridEdits) {
    for (bool editing : {false, true}) {
        QDialog dlg;
        auto* grid = new TestGrid;
        auto* ok = new QPushButton(QStringLiteral("OK"));
        ok->setDefault(true);
        auto* layout = new QVBoxLayout(&dlg);
        // The layout makes the dialog the parent of both widgets, which then deletes them. That is
        // why they are created with new and not deleted here.
        layout->addWidget(grid);
        layout->addWidget(ok);
        if (editing) grid->SetOptions(grid->Options() | goEditing);
        int clicks = 0;
        QObject::connect(ok, &QPushButton::clicked, [&] { ++clicks; });
        dlg.show();
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Return);
        // A Return key that the grid does not accept travels up to QDialog, which clicks its
        // default button. An editing grid takes the key to open its editor, so the count stays at
        // 0.
        EXPECT_EQ(clicks, editing ? 0 : 1) << editing;
        EXPECT_EQ(grid->EditorMode(), editing);
    }
}

TEST(ZdGrids, LeftInTheEditorLeavesTheCellOnlyWithAlwaysShowEditor) {
    {
        Shown s(goEditing | goAlwaysShowEditor);
        // Leaves column 1, so that Left has a scrolling column to go to.
        s.g->SetCol(2);
        ASSERT_TRUE(s.editorShown());
        s.g->InplaceEditor()->setFocus();
        // At the start of the text Left has no character to step over. Elsewhere in the text the
        // key would move the caret and show nothing about the grid.
        s.g->InplaceEditor()->setCursorPosition(0);
        s.key(Qt::Key_Left);
        EXPECT_CELL(s, 1, 1);
        EXPECT_TRUE(s.editorShown()) << "the editor stays and follows";
        EXPECT_EQ(s.g->InplaceEditor()->geometry(), s.g->CellRect(1, 1));
    }
    {
        Shown s(goEditing);
        s.g->SetCol(2);
        s.key(Qt::Key_Return);
        ASSERT_TRUE(s.editorShown());
        s.g->InplaceEditor()->setCursorPosition(0);
        s.key(Qt::Key_Left);
        // Without goAlwaysShowEditor the key stays in the editor even with the caret at the start.
        EXPECT_CELL(s, 2, 1);
        EXPECT_TRUE(s.editorShown());
    }
}

TEST(ZdGrids, AFailingSetEditTextStillHidesTheEditor) {
    erp::test::ScriptedDialogs dialogs;
    Shown s(goEditing);
    s.key(Qt::Key_Return);
    ASSERT_TRUE(s.editorShown());
    // Set once the editor is open, so the failure hits the second Enter, which hands the text
    // back.
    s.g->refuseSetEdit = true;
    s.key(Qt::Key_Return);
    EXPECT_FALSE(s.editorShown());
    // The message of the exception reaches the user unchanged, and the editor is gone although the
    // text was not taken.
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("不能修改"));
}

// Whatever ends a grid's action is told the one way every action tells it:
// a silent abort not at all (its step has said why) and without leaving the
// handler, a refusal in the information box, a database failure in the error
// box in the system's words, never the engine's.
TEST(ZdGrids, AFailedEditIsToldByTheClassOfItsFailure) {
    // Carries the engine's wording on purpose. The check at the end of the loop makes sure that
    // the text expected in the box contains none of it.
    const erp::db::DbError lost(erp::db::DbError::Kind::Connection,
                                QStringLiteral("server closed the connection unexpectedly"));
    const struct {
        const char* name;
        std::function<void()> fail;
        const char* title;  // empty: nothing told
        QString text;
    } cases[] = {
        {"silent abort", [] { erp::Abort(); }, "", {}},
        {"refusal", [] { throw erp::Refusal(QStringLiteral("数量不能为零!")); }, "信息",
         QStringLiteral("数量不能为零!")},
        {"lost connection", [&] { throw lost; }, "错误", lost.userText()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new script and a new grid for each case, so that a message told in one cannot count
        // for the next. The script is built first and therefore outlives the grid.
        erp::test::ScriptedDialogs dialogs;
        Shown s(goEditing);
        s.key(Qt::Key_Return);
        ASSERT_TRUE(s.editorShown());
        s.g->failSetEdit = c.fail;
        s.key(Qt::Key_Return);
        EXPECT_FALSE(s.editorShown());
        dialogs.expectTold(QString::fromUtf8(c.title), c.text);
        EXPECT_FALSE(c.text.contains(QStringLiteral("server closed")));
    }
}

TEST(ZdGrids, WheelMovesTheRowAndIsHandledAtTheEnd) {
    Shown s;
    // Sends one wheel event to the viewport and returns whether it was accepted; 120 is one notch,
    // and a negative value turns towards the user.
    auto wheel = [&](int delta) {
        QWheelEvent e(QPointF(50, 50), s.vp()->mapToGlobal(QPointF(50, 50)), QPoint(),
                      QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(s.vp(), &e);
        return e.isAccepted();
    };
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(s.g->Row(), 2);
    EXPECT_TRUE(wheel(120));
    // The first notch up already reached row 1, so this one has nowhere to go. It still has to be
    // accepted, because Qt passes an ignored wheel event on to the parent, which might scroll
    // instead.
    EXPECT_TRUE(wheel(120));
    EXPECT_EQ(s.g->Row(), 1);
    s.g->SetRow(39);
    EXPECT_TRUE(wheel(-120));
    EXPECT_EQ(s.g->Row(), 39);
}

TEST(ZdGrids, ScrollBarRequestsAndTheOneColumnPixelMode) {
    Shown s;
    s.g->ModifyScrollBar(Qt::Vertical, scBottom, 0);
    EXPECT_EQ(s.g->verticalScrollBar()->value(), 127);
    EXPECT_EQ(s.g->TopRow() + s.g->VisibleRowCount() - 1, 39);
    s.g->ModifyScrollBar(Qt::Vertical, scPosition, 0);
    EXPECT_EQ(s.g->TopRow(), 1);
    // Goes through the bar's own action, as a click on its arrow does, instead of calling the grid
    // directly. Both ways have to move the top row by one.
    s.g->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(s.g->TopRow(), 2);
    EXPECT_EQ(s.g->verticalScrollBar()->value(),
              s.g->Model().ScrollBarPos(false, s.g->CalcDrawInfo()));
    // the scroll bars give the focus only to a grid that is a tab stop
    for (bool tabStop : {false, true}) {
        SCOPED_TRACE(tabStop ? "tab stop" : "no tab stop");
        s.g->SetTabStop(tabStop);
        // Drops the focus that the last round may have left, so the result shows what the scroll
        // request alone does.
        s.g->clearFocus();
        s.g->ModifyScrollBar(Qt::Vertical, scLineDown, 0);
        EXPECT_EQ(s.g->hasFocus(), tabStop);
    }
    // TopRow and LeftCol are taken as given, also outside the scrolling cells
    s.g->SetTopRow(0);
    s.g->SetLeftCol(0);
    EXPECT_EQ(s.g->TopRow(), 0);
    EXPECT_EQ(s.g->LeftCol(), 0);

    Shown one;
    one.g->SetFixedCols(0);
    one.g->SetColCount(1);
    one.g->SetColWidths(0, 1000);
    // With a single column and no fixed ones the bar counts pixels instead of the 0..127 range.
    // For a viewport 380 wide the maximum is 1000 - 380 = 620.
    EXPECT_EQ(one.g->horizontalScrollBar()->maximum(), 1000 - one.vp()->width());
    one.g->ModifyScrollBar(Qt::Horizontal, scLineDown, 0);
    // In this mode a line step is the width of a '0' in the grid's font, so it changes with the
    // font.
    EXPECT_EQ(one.g->ColOffset(), QFontMetrics(one.g->font()).horizontalAdvance(QLatin1Char('0')));
    one.g->ModifyScrollBar(Qt::Horizontal, scBottom, 0);
    EXPECT_EQ(one.g->ColOffset(), 1000 - one.vp()->width());
    EXPECT_EQ(one.g->horizontalScrollBar()->value(), one.g->ColOffset());
    // a wider client pulls the offset back so that the column still fills it
    one.g->resize(600, 300);
    QApplication::processEvents();
    // The old offset was the maximum for the narrower viewport. If the viewport grows by 200
    // pixels the maximum falls by 200, and the offset has to fall with it or empty space would
    // show after the column.
    EXPECT_EQ(one.g->ColOffset(), 1000 - one.vp()->width());
}

TEST(ZdGrids, MovingAColumnTakesItsWidthAndTheCurrentCellAlong) {
    Shown s;
    s.g->SetColWidths(2, 90);
    s.g->SetCol(2);
    s.g->MoveColumn(2, 5);
    EXPECT_EQ(s.g->ColWidths(5), 90);
    // Columns 3 to 5 each move down one place, so index 2 now holds the former column 3 with its
    // default width.
    EXPECT_EQ(s.g->ColWidths(2), 64);
    EXPECT_EQ(s.g->Col(), 5);
    s.g->DeleteColumn(5);
    EXPECT_EQ(s.g->ColCount(), 7);
    // The deleted column was the wide one. Its place is taken by the former column 6, so the width
    // of 90 must not stay behind at index 5.
    EXPECT_EQ(s.g->ColWidths(5), 64);
}

TEST(ZdGrids, DraggingAColumnByItsTitleMovesIt) {
    Shown s(goColMoving);
    s.g->SetColWidths(2, 90);
    // The middle of the title, well away from the lines at its edges.
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, s.center(2, 0));
    EXPECT_EQ(s.g->GridState(), gsColMoving);
    // The mouse is now over row 2 and no longer over the title. Once the drag has begun, the
    // column under the mouse decides the target.
    QTest::mouseMove(s.vp(), s.center(3, 2));
    QTest::mouseMove(s.vp(), s.center(4, 2));
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, s.center(4, 2));
    EXPECT_EQ(s.g->GridState(), gsNormal);
    EXPECT_EQ(s.g->ColWidths(4), 90);
    EXPECT_EQ(s.g->ColWidths(2), 64);
}

TEST(ZdGrids, DraggingARowByItsFixedCellMovesIt) {
    Shown s(goRowMoving);
    s.g->SetRowHeights(2, 40);
    s.g->SetRow(2);
    QTest::mousePress(s.vp(), Qt::LeftButton, {}, s.center(0, 2));
    EXPECT_EQ(s.g->GridState(), gsRowMoving);
    QTest::mouseMove(s.vp(), s.center(1, 3));
    QTest::mouseMove(s.vp(), s.center(1, 4));
    QTest::mouseRelease(s.vp(), Qt::LeftButton, {}, s.center(1, 4));
    EXPECT_EQ(s.g->GridState(), gsNormal);
    EXPECT_EQ(s.g->RowHeights(4), 40);
    // Row 3 slides up into index 2 with the default height of 30, while the height of 40 goes
    // along to index 4.
    EXPECT_EQ(s.g->RowHeights(2), 30);
    EXPECT_EQ(s.g->Row(), 4) << "the current row moves with its row";
}

TEST(ZdGrids, AQuickClickOnTheNewEditorIsADoubleClick) {
    Shown s(goEditing);
    int doubleClicks = 0;
    s.g->OnDblClick = [&](QObject*) { ++doubleClicks; };
    QTest::mouseClick(s.vp(), Qt::LeftButton, {}, s.center(1, 1));  // the current cell
    ASSERT_TRUE(s.editorShown());
    // The first click put the editor under the mouse, so the second one lands on the editor and
    // the grid's viewport never sees it. The quick pair still has to arrive as the grid's
    // OnDblClick.
    QTest::mouseClick(s.g->InplaceEditor(), Qt::LeftButton, {}, QPoint(5, 5));
    EXPECT_EQ(doubleClicks, 1);
}

TEST(ZdGrids, RepaintsWhatChanged) {
    Shown s;
    // Runs the paints left over from showing the grid, so that they are not counted as caused by
    // the steps below.
    QApplication::processEvents();
    // the line colour repaints even when unchanged
    int before = s.g->paints;
    s.g->SetLineColor(s.g->LineColor());
    QApplication::processEvents();
    EXPECT_GT(s.g->paints, before);
    // one row down scrolls the window and paints the uncovered strip only...
    s.g->ModifyScrollBar(Qt::Vertical, scLineDown, 0);
    QApplication::processEvents();
    // Half the height is a loose bound that separates a strip of about one row from a repaint of
    // the full view.
    EXPECT_LT(s.g->lastPaintArea.height(), s.vp()->height() / 2);
    // ...a jump beyond the rows on screen repaints the whole view
    s.g->SetTopRow(30);
    QApplication::processEvents();
    EXPECT_EQ(s.g->lastPaintArea, s.vp()->rect());
}

// The painting: lines in LineColor in every area, fixed cells in FixedColor, selected cells in
// the tooltip colour.
TEST(ZdGrids, PaintingOfFixedCellsLinesAndSelection) {
    Shown s(TKVGridOptions{}, 8, 40);
    // Row 1 becomes a fixed row, so the current cell starts at 1,2. Two steps down and one right
    // with Shift then give columns 1 to 2 and rows 2 to 4.
    s.g->SetFixedRows(2);
    s.g->SetFixedColor(QColor(200, 200, 220));
    s.g->SetColWidths(0, 40);
    s.key(Qt::Key_Down, Qt::ShiftModifier);
    s.key(Qt::Key_Down, Qt::ShiftModifier);
    s.key(Qt::Key_Right, Qt::ShiftModifier);
    ASSERT_EQ(s.g->Selection(), (TGridRect{1, 2, 2, 4}));
    QApplication::processEvents();
    // Pixels are looked up by viewport coordinates, which fits the image as long as the device
    // pixel ratio is 1.
    const QImage img = s.vp()->grab().toImage();

    const QColor line(Qt::black);
    const QRect fixedCorner = s.g->CellRect(0, 0);
    const QRect fixedRow = s.g->CellRect(3, 1);
    const QRect fixedCol = s.g->CellRect(0, 5);
    const QRect selected = s.g->CellRect(1, 2);  // the anchor
    const QRect current = s.g->CellRect(2, 4);
    const QRect plain = s.g->CellRect(4, 6);
    auto at = [&](QPoint p) { return img.pixelColor(p); };
    // Two pixels in from the corner is inside the cell and clear of the centred text, so the
    // background colour is what gets read.
    EXPECT_EQ(at(fixedCorner.topLeft() + QPoint(2, 2)), QColor(200, 200, 220));
    EXPECT_EQ(at(fixedRow.topLeft() + QPoint(2, 2)), QColor(200, 200, 220));
    EXPECT_EQ(at(fixedCol.topLeft() + QPoint(2, 2)), QColor(200, 200, 220));
    EXPECT_EQ(at(selected.topLeft() + QPoint(2, 2)), s.g->palette().color(QPalette::ToolTipBase));
    EXPECT_EQ(at(plain.topLeft() + QPoint(2, 2)), s.g->Color());
    // the focused cell keeps the window colour inside its focus frame
    EXPECT_EQ(at(current.topLeft() + QPoint(3, 3)), s.g->Color());
    // lines right of and below cells, in the fixed and the scrolling areas
    EXPECT_EQ(at(QPoint(fixedCorner.right() + 1, fixedCorner.center().y())), line);
    EXPECT_EQ(at(QPoint(fixedRow.center().x(), fixedRow.bottom() + 1)), line);
    EXPECT_EQ(at(QPoint(plain.right() + 1, plain.center().y())), line);
    EXPECT_EQ(at(QPoint(plain.center().x(), plain.bottom() + 1)), line);
    // CellRect leaves the line out: a column set to 40 gives a rectangle 40 wide, with the line
    // starting at right() + 1.
    EXPECT_EQ(fixedCorner.width(), 40);
}

// Assigning the options, the same ones too, shows the editor again with goAlwaysShowEditor
// while EditorMode is off.
TEST(ZdGrids, TheSameOptionsAgainShowTheAlwaysShownEditor) {
    Shown s{TKVGridOptions(goEditing | goAlwaysShowEditor)};
    ASSERT_TRUE(s.editorShown());
    // Turns editing off although the option asks for the editor, which is the state that assigning
    // the options has to end.
    s.g->SetEditorMode(false);
    ASSERT_FALSE(s.editorShown());
    s.g->SetOptions(s.g->Options());
    EXPECT_TRUE(s.g->EditorMode());
    EXPECT_TRUE(s.editorShown());
}

// With goRowSelect the frame round the selected rows is drawn while the grid has the focus,
// not while its window stands behind another one.
TEST(ZdGrids, TheRowSelectFrameNeedsTheFocus) {
    Shown s{TKVGridOptions(goRowSelect)};
    s.key(Qt::Key_Down);
    // Renders the viewport anew at each call and walks down the left edge of the selected box. One
    // pixel in the text colour is enough to count as a frame; the centred cell texts stay clear of
    // that edge.
    auto framed = [&] {
        QApplication::processEvents();
        const QImage img = s.vp()->grab().toImage();
        const QRect box = s.g->BoxRect(s.g->Selection());
        const QColor text = s.g->palette().color(QPalette::Text);
        for (int y = box.top(); y <= box.bottom(); ++y)
            if (img.pixelColor(box.left(), y) == text) return true;
        return false;
    };
    EXPECT_TRUE(framed());
    QWidget other;
    other.show();
    other.activateWindow();
    // The check below has meaning once the other window is active, since that is what takes the
    // focus from the grid.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    EXPECT_FALSE(framed());
}

TEST(ZdGrids, DrawCellGetsTheLaidOutRectangleAndTheState) {
    Shown s;
    // Leaves the anchor at 1,1 and makes 2,1 the current cell, which gives one cell that is merely
    // selected and one that also has the focus.
    s.key(Qt::Key_Right, Qt::ShiftModifier);
    s.g->drawn.clear();
    // repaint() paints before it returns, unlike update(), so the map is filled when it is read.
    s.g->viewport()->repaint();
    auto state = [&](int c, int r) { return s.g->drawn.value({c, r}).second; };
    EXPECT_EQ(state(0, 0), TKVGridDrawState(gdFixed));
    EXPECT_EQ(state(3, 0), TKVGridDrawState(gdFixed));
    EXPECT_EQ(state(1, 1), TKVGridDrawState(gdSelected));
    EXPECT_EQ(state(2, 1), TKVGridDrawState(gdSelected | gdFocused));
    EXPECT_EQ(state(2, 2), TKVGridDrawState());
    for (auto [cell, c] : {std::pair{0, 0}, {2, 1}, {3, 4}}) {
        // Here cell is the column and c the row. The rectangle handed to the painting must be the
        // one CellRect reports, since the editor and the mouse tests rely on the latter.
        EXPECT_EQ(s.g->drawn.value({cell, c}).first, s.g->CellRect(cell, c));
    }
    // a cell of no width is never drawn
    s.g->SetColWidths(2, 0);
    // Needed because the paint above left an entry for 2,3, which would still be there after the
    // column has lost its width.
    s.g->drawn.clear();
    s.g->viewport()->repaint();
    EXPECT_FALSE(s.g->drawn.contains({2, 3}));
    EXPECT_TRUE(s.g->drawn.contains({3, 3}));
}

TEST(ZdGrids, WideLinesOffInTheScrollingAreaArePaintedInTheGridColour) {
    Shown s;
    s.g->SetGridLineWidth(3);
    // Replaces the whole set instead of adding to it. Vertical lines are left out for the
    // scrolling area but kept for the fixed cells.
    s.g->SetOptions(TKVGridOptions(goFixedVertLine | goFixedHorzLine | goHorzLine));
    QApplication::processEvents();
    const QImage img = s.vp()->grab().toImage();
    const QRect fixedCol = s.g->CellRect(0, 3);
    const QRect cell = s.g->CellRect(2, 3);
    for (int dx = 1; dx <= 3; ++dx) {
        EXPECT_EQ(img.pixelColor(fixedCol.right() + dx, fixedCol.center().y()), QColor(Qt::black));
        // The line is off but its 3 pixels are still part of the layout, so they have to be filled
        // with the grid's own colour or old content would show through.
        EXPECT_EQ(img.pixelColor(cell.right() + dx, cell.center().y()), s.g->Color());
        EXPECT_EQ(img.pixelColor(cell.center().x(), cell.bottom() + dx), QColor(Qt::black));
    }
    // The line takes right() + 1 to right() + 3, so the next cell begins at right() + 4 whether or
    // not the line is drawn.
    EXPECT_EQ(s.g->CellRect(3, 3).left(), cell.right() + 4);
}

}  // namespace gridwidgettest
