// The vertical record grid, offscreen, on an in-memory table and on SQL queries of both engines:
// fields as rows, record steps by the grid mode, Tab across records, the row-select keys, the
// edit button on Down, the delete question through the dialog facade and multi-record deletes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFontMetrics>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/zdlib/GridFormFixture.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdDBVGrid.h"

using erp::db::DataSetState;
using erp::db::DataSource;
using erp::db::FieldType;
using erp::zdlib::TZdMemTable;

namespace dbvgridtest {

// Five fields: Code, Name, Qty, Price, Memo; `rows` records G01.. with quantities 1, 2, ...
std::unique_ptr<TZdMemTable> MakeItems(int rows = 4) {
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Code", FieldType::String, 10);
    t->fieldDefs().add("Name", FieldType::String, 20);
    t->fieldDefs().add("Qty", FieldType::Float);
    t->fieldDefs().add("Price", FieldType::Float);
    t->fieldDefs().add("Memo", FieldType::String, 30);
    t->open();
    for (int i = 0; i < rows; ++i)
        t->appendRecord({QStringLiteral("G%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                         QStringLiteral("货品%1").arg(i + 1), double(i + 1), 2.5 * (i + 1),
                         QString()});
    t->first();
    return t;
}

struct VForm : erp::zdlib_test::GridFormBase<TZdDBVGrid> {
    explicit VForm(erp::db::DataSet* ds) : GridFormBase(ds, QStringLiteral("dbvgrid"), 360, 300) {}
    // Letters and digits as keys; other text as an input method commits it.
    void type(const QString& s) {
        for (QChar ch : s) {
            QWidget* w = QApplication::focusWidget();
            if (ch.unicode() < 128) {
                QTest::keyClick(w, char(ch.unicode()));
            } else {
                QInputMethodEvent commit;
                commit.setCommitString(QString(ch));
                QApplication::sendEvent(w, &commit);
            }
        }
        QApplication::processEvents();
    }
    // The field row shown as current (0 = the first field).
    int fieldRow() const { return g->GetSelectedIndex(); }
    QString value(const char* field) const { return g->DataSet()->fieldByName(field).text(); }
};

TEST(ZdDBVGrid, FieldsBecomeRowsBesideOneRecordColumn) {
    auto t = MakeItems();
    VForm f(t.get());
    ASSERT_EQ(f.g->Columns()->Count(), 5);
    EXPECT_EQ(f.g->ColCount(), 2);
    EXPECT_EQ(f.g->FixedCols(), 1);
    EXPECT_EQ(f.g->RowCount(), 6);  // the indicator row and five field rows
    EXPECT_EQ(f.g->RowHeights(0), 0) << "the indicator row is never seen";
    EXPECT_EQ(f.g->Columns()->GetColumn(1)->Title()->GetCaption(), QStringLiteral("Name"));
    EXPECT_EQ(f.g->ColWidths(0), 100);
    EXPECT_EQ(f.g->ColWidths(1), 120);
    // a pass-through row hands the record column's width on to its field
    const int avg =
        std::max(1, QFontMetrics(f.g->Columns()->GetColumn(1)->GetFont()).averageCharWidth());
    EXPECT_EQ(t->fieldByName("Name").displayWidth(), (120 + avg / 2 - 3) / avg);

    f.key(Qt::Key_Right);
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(f.value("Name"), QStringLiteral("货品2"));
    f.key(Qt::Key_Left);
    EXPECT_EQ(t->recNo(), 1);

    // the title column keeps a new width through the next layout
    f.g->SetTitlesWidth(150);
    EXPECT_EQ(f.g->ColWidths(0), 150);
    f.g->SetOptions(f.g->Options() & ~dgRowLines);
    EXPECT_EQ(f.g->ColWidths(0), 150);
    // the value column dragged narrower with the mouse (along the line at the top) keeps its
    // width through the next layout
    QWidget* vp = f.g->viewport();
    const int line = f.g->CellRect(1, 1).right() + 1;
    QTest::mousePress(vp, Qt::LeftButton, {}, QPoint(line, 0));
    QTest::mouseMove(vp, QPoint(line - 30, 0));
    QTest::mouseRelease(vp, Qt::LeftButton, {}, QPoint(line - 30, 0));
    EXPECT_EQ(f.g->ColWidths(1), 90);
    f.g->SetOptions(f.g->Options() | dgRowLines);
    EXPECT_EQ(f.g->ColWidths(0), 150);
    EXPECT_EQ(f.g->ColWidths(1), 90);
    EXPECT_EQ(f.g->TitlesWidth(), 150);

    // without the indicator the first row is a field row and stays visible
    f.g->SetOptions(f.g->Options() & ~dgIndicator);
    EXPECT_EQ(f.g->RowCount(), 5);
    EXPECT_GT(f.g->RowHeights(0), 0);
    EXPECT_EQ(f.g->FixedRows(), 0);
    f.g->SetSelectedIndex(0);
    EXPECT_EQ(f.g->Row(), 0);
}

TEST(ZdDBVGrid, RightOnTheLastRecordAppendsAndKeepsTheFieldRow) {
    auto t = MakeItems(3);
    VForm f(t.get());
    t->last();
    f.g->SetSelectedIndex(2);
    f.key(Qt::Key_Right);
    EXPECT_EQ(t->state(), DataSetState::Insert);
    EXPECT_EQ(f.fieldRow(), 2);
    // an appended record nobody touched goes again with the step back
    f.key(Qt::Key_Left);
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(t->recNo(), 3);

    // a grid that may not append stays on the last record
    f.g->SetDBGridMode(dmDelete | dmInsert);
    f.key(Qt::Key_Right);
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recNo(), 3);
}

// An inserted record nobody changed goes with the next record step: Right cancels it where it
// stands (one appended after the last is kept), Left cancels it and moves back, one at the end
// is cancelled without moving (back on the record it was added from).
TEST(ZdDBVGrid, AnUntouchedInsertedRecordGoesWithARecordStep) {
    struct Case {
        const char* name;
        bool append;
        Qt::Key key;
        DataSetState state;
        int recNo;
    };
    const Case cases[] = {
        {"inserted, Right", false, Qt::Key_Right, DataSetState::Browse, 2},
        {"inserted, Left", false, Qt::Key_Left, DataSetState::Browse, 1},
        {"appended, Right", true, Qt::Key_Right, DataSetState::Insert, 5},
        {"appended, Left", true, Qt::Key_Left, DataSetState::Browse, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = MakeItems();
        VForm f(t.get());
        t->moveBy(1);
        if (c.append)
            t->append();
        else
            t->insert();
        f.key(c.key);
        EXPECT_EQ(t->state(), c.state);
        EXPECT_EQ(t->recNo(), c.recNo);
        EXPECT_EQ(t->recordCount(), 4);
    }
}

TEST(ZdDBVGrid, TabPastTheLastEditableRowFollowsTheGridMode) {
    struct Case {
        const char* name;
        bool editorShowing;
        TDBGridMode mode;
        int recNoAfter;
    };
    const Case cases[] = {
        {"editor hidden, append allowed", false, kZdDBVGridDefaultMode, 2},
        {"editor showing, default mode", true, kZdDBVGridDefaultMode, 1},
        {"editor showing, next allowed", true, TDBGridMode(kZdDBVGridDefaultMode | dmNext), 2},
        {"editor hidden, no append", false, TDBGridMode(dmDelete | dmNext), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto t = MakeItems();
        t->fieldByName("Code").setReadOnly(true);
        t->fieldByName("Memo").setReadOnly(true);
        VForm f(t.get());
        f.g->SetDBGridMode(c.mode);
        f.g->SetSelectedIndex(3);  // Price, the last editable row
        if (c.editorShowing) f.key(Qt::Key_F2);
        ASSERT_EQ(f.g->EditorMode(), c.editorShowing);
        f.key(Qt::Key_Tab);
        EXPECT_EQ(t->recNo(), c.recNoAfter);
        EXPECT_EQ(f.fieldRow(), 1) << "Name is the first editable row";
        f.key(Qt::Key_Backtab);
        EXPECT_EQ(f.fieldRow(), 3);
    }
}

// The lines stay whatever the line options say (they change the row height and the fixed
// cells' inset only); the scroll bars are the field rows' (vertical) and the records'
// (horizontal); a field row dragged by its title moves its field among the dataset's fields.
TEST(ZdDBVGrid, LinesScrollBarsAndADraggedFieldRow) {
    auto t = MakeItems();
    VForm f(t.get());
    const TKVGridOptions lines(goFixedVertLine | goFixedHorzLine | goVertLine | goHorzLine);
    // a new grid's engine: columns may move, rows only once the Options are changed
    EXPECT_EQ(f.g->TZdCustomGrid::Options() & (goColMoving | goRowMoving | goReceiptMode),
              goColMoving);
    f.g->SetOptions(f.g->Options() & ~(dgColLines | dgRowLines));
    EXPECT_EQ(f.g->TZdCustomGrid::Options() & lines, lines);

    QScrollBar* records = f.g->RecordScrollBar();
    EXPECT_FALSE(records->isVisible());
    f.g->SetScrollBars(ssBoth);
    QApplication::processEvents();
    EXPECT_TRUE(records->isVisible());
    EXPECT_EQ(f.g->TZdCustomGrid::ScrollBars(), ssVertical);
    records->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(t->recNo(), 2);
    f.g->SetScrollBars(ssNone);
    QApplication::processEvents();
    EXPECT_FALSE(records->isVisible());

    // Name (the second field row) dragged above Code
    QWidget* vp = f.g->viewport();
    const QPoint from = f.g->CellRect(0, f.g->FieldRow(1)).center();
    const QPoint to = f.g->CellRect(1, f.g->FieldRow(0)).center();  // over the scrolling area
    QTest::mousePress(vp, Qt::LeftButton, {}, from);
    QTest::mouseMove(vp, to);
    QTest::mouseRelease(vp, Qt::LeftButton, {}, to);
    QApplication::processEvents();
    EXPECT_EQ(t->fieldByName("Name").index(), 0);
    EXPECT_EQ(f.g->Columns()->GetColumn(0)->FieldName(), QStringLiteral("Name"));
    EXPECT_EQ(f.g->Columns()->State(), csDefault);
}

TEST(ZdDBVGrid, RowSelectMovesRecordsWithUpAndDown) {
    auto t = MakeItems();
    VForm f(t.get());
    f.g->SetSelectedIndex(2);
    f.keys({Qt::Key_Down, Qt::Key_Down});
    EXPECT_EQ(f.fieldRow(), 4);
    EXPECT_EQ(t->recNo(), 1);
    f.key(Qt::Key_Up, Qt::ControlModifier);
    EXPECT_EQ(f.fieldRow(), 0);

    f.g->SetOptions(f.g->Options() | dgRowSelect);
    EXPECT_FALSE(f.g->Options() & dgEditing) << "row select takes editing away";
    f.keys({Qt::Key_Down, Qt::Key_Down});
    EXPECT_EQ(t->recNo(), 3);
    f.key(Qt::Key_Up);
    EXPECT_EQ(t->recNo(), 2);
    f.key(Qt::Key_End);
    EXPECT_EQ(t->recNo(), 4);
}

TEST(ZdDBVGrid, DownOnAnEditButtonRowRunsTheButtonAndStays) {
    auto t = MakeItems();
    VForm f(t.get());
    int clicks = 0;
    f.g->OnEditButtonClick = [&](QObject*) { ++clicks; };
    f.g->Columns()->GetColumn(1)->SetButtonStyle(cbsEllipsis);
    f.g->SetSelectedIndex(1);
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.g->EditorMode());
    f.key(Qt::Key_Down);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(f.fieldRow(), 1);
    // the keypad's "+" runs it too; the main keyboard's "+" is no key here
    f.key(Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(clicks, 2);
    QTest::keyClick(QApplication::focusWidget(), '+');
    EXPECT_EQ(clicks, 2);
    EXPECT_FALSE(f.g->InplaceEditor()->text().contains(u'+'));
    // the button: three black dots in the middle, whatever the row's glyph
    {
        auto* ed = static_cast<TZdDBGridInplaceEdit*>(f.g->InplaceEditor());
        const QImage img = ed->grab().toImage();
        const QRect b = ed->ButtonRect();
        const int d = std::max(1, ed->height() / 8);
        for (int i : {-1, 0, 1})
            EXPECT_EQ(img.pixelColor(b.center().x() + i * 2 * d, b.center().y()), Qt::black)
                << "dot " << i;
        EXPECT_NE(img.pixelColor(b.center().x() + d, b.center().y()), Qt::black) << "a gap";
    }
    // on a read-only grid the handler still runs
    f.g->SetReadOnly(true);
    static_cast<TZdCustomDataGrid*>(f.g)->EditButtonClick();
    EXPECT_EQ(clicks, 3);
    f.g->SetReadOnly(false);
    // on an ordinary row Down moves to the next field row
    f.g->SetSelectedIndex(2);
    f.key(Qt::Key_F2);
    f.key(Qt::Key_Down);
    EXPECT_EQ(clicks, 3);
    EXPECT_EQ(f.fieldRow(), 3);
}

// On a check box row with the editor showing, Space toggles the value and every other key is
// dropped: no typing, no step to another row or record, no cancel.
TEST(ZdDBVGrid, OnACheckBoxRowSpaceTogglesAndEveryOtherKeyIsDropped) {
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Code", FieldType::String, 10);
    t->fieldDefs().add("Done", FieldType::Boolean);
    t->open();
    t->appendRecord({"G01", false});
    t->appendRecord({"G02", false});
    t->first();
    VForm f(t.get());
    f.g->SetSelectedIndex(1);
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.g->EditorMode());
    f.key(Qt::Key_Space);
    EXPECT_TRUE(t->fieldByName("Done").asBoolean());
    for (int k : {int(Qt::Key_X), int(Qt::Key_Tab), int(Qt::Key_Return), int(Qt::Key_Down),
                  int(Qt::Key_Right), int(Qt::Key_Escape), int(Qt::Key_Plus)}) {
        f.key(k);
        EXPECT_EQ(f.fieldRow(), 1) << k;
        EXPECT_EQ(t->recNo(), 1) << k;
        EXPECT_TRUE(f.g->EditorMode()) << k;
        EXPECT_TRUE(t->fieldByName("Done").asBoolean()) << k;
        EXPECT_TRUE(f.g->InplaceEditor()->text().isEmpty()) << k;
    }
}

TEST(ZdDBVGrid, CtrlDeleteAsksAndDeletesOneOrAllSelectedRecords) {
    auto t = MakeItems(5);
    VForm f(t.get());
    // no deleting without the mode's leave: no question either
    f.g->SetDBGridMode(dmAppend | dmInsert);
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t->recordCount(), 5);
    EXPECT_TRUE(f.dialogs.shown().isEmpty());

    f.g->SetDBGridMode(kZdDBVGridDefaultMode);
    f.dialogs.answer(false);
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t->recordCount(), 5);
    ASSERT_EQ(f.dialogs.shown().size(), 1);
    EXPECT_EQ(f.dialogs.shown().last().text, QStringLiteral("Delete record?"));
    f.dialogs.answer(true);
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t->recordCount(), 4);
    EXPECT_EQ(f.value("Code"), QStringLiteral("G02"));

    // Shift+Right selects from the record it starts on; all selected records go at once
    f.g->SetOptions(f.g->Options() | dgMultiSelect);
    f.key(Qt::Key_Right, Qt::ShiftModifier);
    f.key(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 3);
    f.key(Qt::Key_Left, Qt::ShiftModifier);  // back towards the anchor deselects
    EXPECT_EQ(f.g->SelectedRows()->Count(), 2);
    f.dialogs.answer(true);
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(f.dialogs.shown().last().text, QStringLiteral("Delete all selected records?"));
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 0);
    t->first();
    EXPECT_EQ(f.value("Code"), QStringLiteral("G04"));
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
}

class ZdDBVGridSql : public erp::test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn().execute(QStringLiteral("CREATE TABLE VItem (Id %1, Code VARCHAR(10), Name "
                                      "VARCHAR(30), Qty REAL)")
                           .arg(conn().dialect().identityColumn()));
        for (int i = 1; i <= 3; ++i)
            conn().execute(
                QStringLiteral("INSERT INTO VItem (Code, Name, Qty) VALUES (?, ?, ?)"),
                {QStringLiteral("V%1").arg(i), QStringLiteral("物料%1").arg(i), double(i)});
    }
    std::unique_ptr<erp::db::SqlQuery> items() {
        auto q = std::make_unique<erp::db::SqlQuery>(&conn());
        q->setSql(QStringLiteral("SELECT Id, Code, Name, Qty FROM VItem ORDER BY Id"));
        q->declareFieldType(QStringLiteral("Qty"), FieldType::Float);
        q->setUpdateTable(QStringLiteral("VItem"), {QStringLiteral("Id")}, QStringLiteral("Id"));
        q->open();
        q->fieldByName("Id").setVisible(false);
        return q;
    }
    QString name(int id) {
        return conn()
            .scalar(QStringLiteral("SELECT Name FROM VItem WHERE Id = ?"), {id})
            .toString();
    }
};

TEST_P(ZdDBVGridSql, EditsAppendsAndDeletesReachTheTable) {
    auto q = items();
    VForm f(q.get());
    ASSERT_EQ(f.g->Columns()->Count(), 3) << "the invisible key has no row";
    // a changed value is written when the record is left; while the editor shows, Right stays
    f.g->SetSelectedIndex(1);
    f.key(Qt::Key_F2);
    f.g->InplaceEditor()->selectAll();
    f.type(QStringLiteral("螺栓"));
    f.key(Qt::Key_Right);
    EXPECT_EQ(q->recNo(), 1);
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.fieldRow(), 2);
    f.key(Qt::Key_Right);
    EXPECT_EQ(name(1), QStringLiteral("螺栓"));
    EXPECT_EQ(q->recNo(), 2);

    // the deleted record leaves the table
    f.dialogs.answer(true);
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT COUNT(*) FROM VItem")).toInt(), 2);
    EXPECT_TRUE(name(2).isEmpty());

    // a record appended past the end and filled in is stored when the user steps back
    f.key(Qt::Key_End, Qt::ControlModifier);
    f.key(Qt::Key_Right);
    ASSERT_EQ(q->state(), DataSetState::Insert);
    f.g->SetSelectedIndex(0);
    f.key(Qt::Key_F2);
    f.type(QStringLiteral("V9"));
    f.key(Qt::Key_Return);
    f.type(QStringLiteral("新料"));
    f.key(Qt::Key_Return);
    f.key(Qt::Key_Left);
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_EQ(
        conn()
            .scalar(QStringLiteral("SELECT Name FROM VItem WHERE Code = ?"), {QStringLiteral("V9")})
            .toString(),
        QStringLiteral("新料"));
}

ERP_ON_BOTH_ENGINES(ZdDBVGridSql);

}  // namespace dbvgridtest
