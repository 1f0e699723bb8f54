// The data grid on an in-memory table, offscreen: columns from fields and from stored layouts,
// multi-level titles, editing, appending, the column-exit veto, pick lists and check boxes,
// deleting selected records, the locate edit, frozen columns and paging through the link.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QDockWidget>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QScrollBar>
#include <QStyle>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

#include "tests/support/ScriptedDialogs.h"
#include "tests/zdlib/GridFormFixture.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdDBGrid.h"
#include "zdlib/uZdServices.h"

using erp::db::DataSetState;
using erp::db::DataSource;
using erp::db::FieldType;
using erp::zdlib::TZdMemTable;

namespace dbgridtest {

// Goods rows: Code, Name, Qty, Price, Done, Dates.
std::unique_ptr<TZdMemTable> MakeGoods(int rows = 6) {
    auto t = std::make_unique<TZdMemTable>();
    t->fieldDefs().add("Code", FieldType::String, 10);
    t->fieldDefs().add("Name", FieldType::String, 20);
    t->fieldDefs().add("Qty", FieldType::Float);
    t->fieldDefs().add("Price", FieldType::Float);
    t->fieldDefs().add("Done", FieldType::Boolean);
    t->fieldDefs().add("Dates", FieldType::Date);
    t->open();
    const QStringList names = {"Apple", "banana", "Cherry", "apricot", "Date", "Elder",
                               "Fig",   "Grape",  "Hazel",  "Iris",    "Jade", "Kiwi"};
    for (int i = 0; i < rows; ++i)
        t->appendRecord({QStringLiteral("G%1").arg(i + 1, 2, 10, QLatin1Char('0')),
                         names.at(i % names.size()), double(i + 1), 2.5 * (i + 1), i % 2 == 0,
                         QDate(2024, 1, 1 + i % 28)});
    t->first();
    return t;
}

// A form with the grid on it, shown and focused.
struct Form : erp::zdlib_test::GridFormBase<TZdDBGrid> {
    explicit Form(erp::db::DataSet* ds, int w = 640, int h = 320)
        : GridFormBase(ds, QStringLiteral("DBGrid1"), w, h) {}
    QWidget* vp() const { return g->viewport(); }
    void type(const QString& s) {
        QTest::keyClicks(QApplication::focusWidget(), s);
        QApplication::processEvents();
    }
    void clickCell(int col, int row, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::mouseClick(vp(), Qt::LeftButton, m, g->CellRect(col, row).center());
        QApplication::processEvents();
    }
    int dataRow() const { return g->Row() - g->TitleOffset(); }
};

// ---------------------------------------------------------------- columns

TEST(ZdDBGrid, DefaultColumnsFollowTheVisibleFieldsAndWriteThroughToThem) {
    auto t = MakeGoods();
    Form f(t.get());
    TZdDBGridColumns* cols = f.g->Columns();
    ASSERT_EQ(cols->Count(), 6);
    EXPECT_EQ(cols->State(), csDefault);
    EXPECT_EQ(f.g->GetFieldCount(), 6);
    EXPECT_EQ(cols->GetColumn(2)->FieldName(), "Qty");
    EXPECT_EQ(cols->GetColumn(2)->GetAlignment(), taRightJustify);  // the field's
    EXPECT_EQ(f.g->ColCount(), 7);                                  // with the indicator
    EXPECT_EQ(f.g->ColWidths(0), 20);
    // writing a built column's alignment, read-only flag and caption writes the field
    cols->GetColumn(1)->SetAlignment(taCenter);
    EXPECT_EQ(t->fieldByName("Name").alignment(), erp::db::Alignment::Center);
    cols->GetColumn(1)->Title()->SetCaption(QStringLiteral("名称"));
    EXPECT_EQ(t->fieldByName("Name").displayLabel(), QStringLiteral("名称"));
    EXPECT_EQ(cols->GetColumn(1)->Title()->GetCaption(), QStringLiteral("名称"));
    // a hidden field takes its column away
    t->fieldByName("Price").setVisible(false);
    EXPECT_EQ(cols->Count(), 5);
    EXPECT_EQ(f.g->ColumnByFieldName("price"), nullptr);
    EXPECT_EQ(f.g->ColumnByFieldName("DATES")->FieldName(), "Dates");
    EXPECT_THROW(cols->GetColumn(9), EListError);
    // a built column's width is its field's display width in average characters; one of no
    // whole character gives the field its own default back (its size, 20)
    const int avg = std::max(1, QFontMetrics(cols->GetColumn(1)->GetFont()).averageCharWidth());
    cols->GetColumn(1)->SetWidth(90);
    EXPECT_EQ(t->fieldByName("Name").displayWidth(), (90 + avg / 2 - 3) / avg);
    cols->GetColumn(1)->SetWidth(2);
    EXPECT_EQ(t->fieldByName("Name").displayWidth(), 20);
    // a grid that has no window yet leaves the field as it is
    {
        TZdDBGrid unshown;
        DataSource src(t.get());
        unshown.SetDataSource(&src);
        unshown.Columns()->GetColumn(1)->SetWidth(300);
        EXPECT_EQ(t->fieldByName("Name").displayWidth(), 20);
    }
    // closing leaves one empty column and an empty row; reopening builds them again
    t->close();
    EXPECT_EQ(cols->Count(), 1);
    EXPECT_EQ(f.g->RowCount(), 2);
    t->open();  // new default fields, all visible again
    EXPECT_EQ(cols->Count(), 6);
}

TEST(ZdDBGrid, StoredLayoutColumnsKeepTheirSettingsAcrossReopening) {
    auto t = MakeGoods();
    Form f(t.get());
    // the layout rows a list form reads: field, caption, width
    const struct {
        const char* field;
        const char* caption;
        int width;
    } layout[] = {{"Name", "名称", 120}, {"Qty", "数量", 70}, {"Missing", "备注", 90}};
    f.g->BeginLayout();
    for (const auto& row : layout) {
        TZdColumn* c = f.g->Columns()->Add();
        c->SetFieldName(QString::fromUtf8(row.field));
        c->Title()->SetCaption(QString::fromUtf8(row.caption));
        c->Title()->SetAlignment(taCenter);
        c->SetWidth(row.width);
    }
    f.g->EndLayout();
    TZdDBGridColumns* cols = f.g->Columns();
    ASSERT_EQ(cols->Count(), 3);
    EXPECT_EQ(cols->State(), csCustomized);
    EXPECT_EQ(f.g->ColWidths(1), 120);
    EXPECT_EQ(cols->GetColumn(1)->GetWidth(), 70);
    EXPECT_EQ(f.g->ColumnByCaption(QStringLiteral("数量")), cols->GetColumn(1));
    // a name that matches no field stays unbound and its title shows what was given
    EXPECT_EQ(cols->GetColumn(2)->GetField(), nullptr);
    EXPECT_EQ(f.g->GetFields(2), nullptr);
    cols->GetColumn(2)->Title()->RestoreDefaults();
    EXPECT_EQ(cols->GetColumn(2)->Title()->GetCaption(), "Missing");
    // hiding a column: width -1, no grid width
    cols->GetColumn(1)->SetVisible(false);
    EXPECT_EQ(cols->GetColumn(1)->GetWidth(), -1);
    EXPECT_LE(f.g->ColWidths(2), 0);
    cols->GetColumn(1)->SetVisible(true);
    // a stored column's alignment is its own, not the field's
    cols->GetColumn(1)->SetAlignment(taLeftJustify);
    EXPECT_EQ(t->fieldByName("Qty").alignment(), erp::db::Alignment::Right);
    t->close();
    t->open();
    ASSERT_EQ(cols->Count(), 3);
    EXPECT_EQ(cols->GetColumn(0)->GetField(), t->findField("Name"));
    EXPECT_EQ(cols->GetColumn(0)->GetWidth(), 120);
    EXPECT_EQ(f.g->GetSelectedField(), t->findField("Name"));
}

// ---------------------------------------------------------------- titles

// Columns of an object field's fields nest under the object field's column: expanded, the
// nested columns show under its title; the expand button collapses it to one column and back,
// and the cursor follows to a showing column.
TEST(ZdDBGrid, NestedColumnsOfAnObjectFieldExpandAndCollapse) {
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 10);
    erp::db::FieldDef& addr = t.fieldDefs().add("Addr", FieldType::ADT);
    addr.addChild("City", FieldType::String, 20);
    addr.addChild("Street", FieldType::String, 20);
    t.fieldDefs().add("Qty", FieldType::Float);
    t.open();
    t.append();
    t.fieldByName("Code").setAsString("A");
    t.fieldByName("Addr.City").setAsString("Wuxi");
    t.post();
    Form f(&t);
    TZdDBGridColumns* cols = f.g->Columns();
    ASSERT_EQ(cols->Count(), 5);
    TZdColumn* object = cols->GetColumn(1);
    TZdColumn* city = cols->GetColumn(2);
    EXPECT_TRUE(object->IsObjectColumn());
    EXPECT_EQ(city->ParentColumn(), object);
    EXPECT_EQ(city->Depth(), 1);
    EXPECT_EQ(cols->GetColumn(4)->ParentColumn(), nullptr);
    // expanded: the object column gives its place to City and Street, under its title
    EXPECT_FALSE(object->Showing());
    EXPECT_EQ(object->GetWidth(), -1);
    EXPECT_EQ(f.g->TitleLeaf(2)->Host->Text, "Addr");
    EXPECT_EQ(f.g->TitleLeaf(3)->Host, f.g->TitleLeaf(2)->Host);
    EXPECT_EQ(f.g->TitleLeaf(4)->Host, f.g->TitleRoot());
    // the expand button at the right end of "Addr" collapses it; the cursor on Street goes left
    f.g->SetSelectedIndex(3);
    THeadTreeNode* group = f.g->TitleLeaf(2)->Host;
    const QRect cityTitle = f.g->CellRect(2 + f.g->IndicatorOffset(), 0);
    // the middle of the button: its right end is the column border, where a press sizes
    const int button = f.g->style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    const QPoint onGroupButton(cityTitle.left() + group->Width - button / 2, cityTitle.top() + 3);
    EXPECT_EQ(f.g->ExpandButtonAt(onGroupButton.x(), onGroupButton.y()), object);
    EXPECT_EQ(f.g->ExpandButtonAt(cityTitle.left() + 3, cityTitle.top() + 3), nullptr);
    QTest::mouseClick(f.vp(), Qt::LeftButton, {}, onGroupButton);
    QApplication::processEvents();
    EXPECT_FALSE(object->Expanded());
    EXPECT_TRUE(object->Showing());
    EXPECT_FALSE(city->Showing());
    EXPECT_EQ(f.g->GetSelectedIndex(), 1) << "to the nearest showing column on the left";
    EXPECT_EQ(f.g->TitleLeaf(1)->Text, "Addr");
    // its own title now holds the button: expanding again sends the cursor right, to City
    const QRect objectTitle = f.g->CellRect(1 + f.g->IndicatorOffset(), 0);
    QTest::mouseClick(f.vp(), Qt::LeftButton, {},
                      QPoint(objectTitle.right() - button / 2, objectTitle.bottom() - 3));
    QApplication::processEvents();
    EXPECT_TRUE(object->Expanded());
    EXPECT_EQ(f.g->GetSelectedIndex(), 2);
    // a hidden object column hides its nested columns
    object->SetVisible(false);
    EXPECT_FALSE(city->GetVisible());
    EXPECT_EQ(city->GetWidth(), -1);
}

// Moving a column the grid built moves its field among the dataset's fields, and the columns
// follow; a stored object column moves together with its nested columns.
TEST(ZdDBGrid, MovingAColumnMovesItsFieldOrItsNestedColumns) {
    auto t = MakeGoods(2);
    Form f(t.get());
    f.g->Columns()->GetColumn(2)->SetIndex(0);  // Qty first
    EXPECT_EQ(t->field(0).fieldName(), "Qty");
    EXPECT_EQ(f.g->Columns()->State(), csDefault);
    EXPECT_EQ(f.g->Columns()->GetColumn(0)->FieldName(), "Qty");
    EXPECT_EQ(f.g->Columns()->GetColumn(1)->FieldName(), "Code");

    TZdMemTable n;
    n.fieldDefs().add("Code", FieldType::String, 10);
    n.fieldDefs().add("Addr", FieldType::ADT).addChild("City", FieldType::String, 20);
    n.open();
    Form g(&n);
    g.g->BeginLayout();
    for (const char* name : {"Code", "Addr", "Addr.City"})
        g.g->Columns()->Add()->SetFieldName(name);
    g.g->EndLayout();
    g.g->Columns()->GetColumn(1)->SetIndex(0);
    QStringList order;
    for (int i = 0; i < g.g->Columns()->Count(); ++i)
        order << g.g->Columns()->GetColumn(i)->FieldName();
    EXPECT_EQ(order, (QStringList{"Addr", "Addr.City", "Code"}));
}

TEST(ZdDBGrid, CaptionsSplitIntoTitleLevels) {
    struct Case {
        QStringList captions;
        QString shape;  // the tree written as text
    };
    const Case cases[] = {
        {{"单价_含税", "单价_不含税", "数量"}, "单价(含税,不含税),数量"},
        {{"A_B_C", "A_B_D"}, "A(B(C,D))"},
        {{"A_X", "B_Y", "A_Z"}, "A(X),B(Y),A(Z)"},
        {{"_Lead_One", "Lead_Two", "Plain"}, "Lead(One,Two),Plain"},
        // a caption of the first level alone joins the run, with an empty cell under it
        {{"A_X", "A", "B"}, "A(X,),B"},
        {{"A", "A_X"}, "A,A(X)"},
    };
    std::function<QString(const THeadTreeNode*)> shape = [&](const THeadTreeNode* n) {
        QStringList parts;
        for (THeadTreeNode* c : n->Children())
            parts << (c->Child ? c->Text + "(" + shape(c) + ")" : c->Text);
        return parts.join(",");
    };
    QFont font;
    for (const Case& c : cases) {
        THeadTreeNode root(QStringLiteral("根接点"));
        std::vector<int> widths(size_t(c.captions.size()), 80);
        const auto leaves = ZdBuildTitleTree(root, c.captions, widths, 20, 1, font);
        EXPECT_EQ(shape(&root), c.shape) << c.captions.join("|").toStdString();
        EXPECT_EQ(leaves.size(), size_t(c.captions.size()));
        for (THeadTreeNode* leaf : leaves) {
            int total = 0;
            for (const THeadTreeNode* n = leaf; n != &root; n = n->Host) total += n->Height;
            EXPECT_EQ(total, root.Height);  // every column's cells fill the title row
        }
    }
    // a grouped cell spans its children and the line between them
    THeadTreeNode root;
    ZdBuildTitleTree(root, {"单价_含税", "单价_不含税"}, {60, 70}, 20, 1, font);
    EXPECT_EQ(root.Child->Width, 131);

    // The tree's own operations: a node goes after another of the tree, or at the end under
    // one; a node from elsewhere is refused by its name.
    THeadTreeNode* price = root.Child;
    THeadTreeNode* net = price->Children().back();
    root.Insert(price->Child, QStringLiteral("税额"), 20, 50);
    root.Add(price, QStringLiteral("合计"), 20, 50);
    EXPECT_EQ(shape(&root), QStringLiteral("单价(含税,税额,不含税,合计)"));
    EXPECT_EQ(net->Next->Text, QStringLiteral("合计"));
    EXPECT_EQ(net->Next->Next, price->Child) << "the ring closes";
    THeadTreeNode stranger(QStringLiteral("外"));
    const auto refusal = [](const std::function<void()>& op) {
        try {
            op();
        } catch (const std::runtime_error& e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    };
    EXPECT_EQ(refusal([&] { root.Add(&stranger, QStringLiteral("x"), 20, 50); }),
              QStringLiteral("Node not in Tree"));
    EXPECT_EQ(refusal([&] { root.Insert(&stranger, QStringLiteral("x"), 20, 50); }),
              QStringLiteral("外结点不存在"));
    EXPECT_EQ(refusal([&] { root.Group(&stranger, &stranger, QStringLiteral("x"), 1); }),
              QStringLiteral("Node not in Tree"));
    EXPECT_EQ(shape(&root), QStringLiteral("单价(含税,税额,不含税,合计)"));
}

TEST(ZdDBGrid, TwoLevelTitlesInTheGridAndTheirPicture) {
    auto t = MakeGoods(12);
    Form f(t.get(), 560, 330);
    f.g->BeginLayout();
    const QStringList fields = {"Code", "Name", "Qty", "Price", "Done", "Dates"};
    const QStringList caps = {"商品_编号", "商品_名称", "数量", "单价_含税", "完成", "日期"};
    for (int i = 0; i < fields.size(); ++i) {
        TZdColumn* c = f.g->Columns()->Add();
        c->SetFieldName(fields[i]);
        c->Title()->SetCaption(caps[i]);
        c->SetWidth(i == 1 ? 110 : 80);
    }
    f.g->EndLayout();
    f.g->SetFixedColor(QColor(242, 228, 185));
    QApplication::processEvents();
    THeadTreeNode* code = f.g->TitleLeaf(0);
    THeadTreeNode* name = f.g->TitleLeaf(1);
    ASSERT_TRUE(code && name);
    EXPECT_EQ(code->Host, name->Host);
    EXPECT_EQ(code->Host->Text, QStringLiteral("商品"));
    EXPECT_EQ(f.g->TitleLeaf(2)->Host, f.g->TitleRoot());
    EXPECT_EQ(f.g->RowHeights(0), f.g->TitleRoot()->Height - 1);
    // the upper cell "商品" is painted over both columns in the fixed colour, the lower
    // cells below it, and the single-level "数量" spans the whole title row
    const QImage img = f.vp()->grab().toImage();
    const QRect c1 = f.g->CellRect(1, 0), c2 = f.g->CellRect(2, 0);
    const QRgb fixed = qRgb(242, 228, 185);
    EXPECT_EQ(img.pixel(c1.right(), c1.top() + 5), fixed)
        << "no line between the merged columns in the upper cell";
    EXPECT_NE(img.pixel(c1.right(), c1.bottom() - 3), fixed) << "an edge between the lower cells";
    EXPECT_EQ(img.pixel(c2.right() - 5, c2.top() + 5), fixed) << "数量 spans both levels";
    // the upper cell's raised edge closes along its bottom, above the black line under it
    const int leafTop = c1.bottom() - code->Height + 1;
    EXPECT_EQ(img.pixel(c1.left() + 10, leafTop - 2), qRgb(128, 128, 128));
    EXPECT_EQ(img.pixel(c1.left() + 10, leafTop - 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(c1.left() + 10, code->Host->Height / 2), fixed);
    // the group is as wide as its columns and one pixel for the line between them, also
    // where the lines are not drawn
    EXPECT_EQ(code->Host->Width, 80 + 110 + 1);
    f.g->SetOptions(f.g->Options() & ~dgColLines);
    EXPECT_EQ(f.g->TitleLeaf(0)->Host->Width, 80 + 110 + 1);
}

// ---------------------------------------------------------------- editing

TEST(ZdDBGrid, EditingACellPostsWhenTheRecordIsLeft) {
    auto t = MakeGoods();
    Form f(t.get());
    f.g->SetSelectedIndex(1);  // Name
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->isVisible());
    EXPECT_EQ(f.g->InplaceEditor()->text(), "Apple");
    f.g->InplaceEditor()->selectAll();
    f.type("Pear");
    EXPECT_EQ(t->state(), DataSetState::Edit);
    f.key(Qt::Key_Down);
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recNo(), 2);
    t->first();
    EXPECT_EQ(t->fieldByName("Name").asString(), "Pear");
    // Esc drops a change that was typed but not yet written
    f.key(Qt::Key_F2);
    f.g->InplaceEditor()->selectAll();
    f.type("Plum");
    f.key(Qt::Key_Escape);
    EXPECT_EQ(t->fieldByName("Name").asString(), "Pear");
    f.key(Qt::Key_Escape);
    EXPECT_EQ(t->state(), DataSetState::Browse);
    // a number column refuses letters
    f.g->SetSelectedIndex(2);
    f.key(Qt::Key_F2);
    f.g->InplaceEditor()->selectAll();
    f.type("x7");
    EXPECT_EQ(f.g->InplaceEditor()->text(), "7");
    f.key(Qt::Key_Tab);
    EXPECT_DOUBLE_EQ(t->fieldByName("Qty").asFloat(), 7.0);
    EXPECT_EQ(f.g->GetSelectedIndex(), 3);
}

// The context menu by keyboard (the menu key, Shift+F10, a keyboard menu
// request of the window system), in the grid and in its cell editor: the
// grid's menu comes up as for a right click on the current cell, so that
// its owner offers the cell's own menu.
TEST(ZdDBGrid, TheMenuKeysAskForTheCurrentCellsMenu) {
    auto t = MakeGoods();
    Form f(t.get());
    f.g->setContextMenuPolicy(Qt::CustomContextMenu);
    QList<QPoint> asked;
    QObject::connect(f.g, &QWidget::customContextMenuRequested,
                     [&](const QPoint& p) { asked << p; });
    f.g->SetSelectedIndex(2);  // Qty
    f.key(Qt::Key_Down);
    const QRect cell = f.g->CellRect(f.g->Col(), f.g->Row());
    const auto request = [](QWidget* w) {
        QContextMenuEvent e(QContextMenuEvent::Keyboard, QPoint(0, 0));
        QApplication::sendEvent(w, &e);
    };
    const struct {
        const char* what;
        bool inEditor;
        std::function<void(QWidget*)> ask;
    } cases[] = {
        {"menu key", false, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Menu); }},
        {"Shift+F10", false,
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier); }},
        {"keyboard request", false, request},
        {"menu key in the editor", true, [](QWidget* w) { QTest::keyClick(w, Qt::Key_Menu); }},
        {"Shift+F10 in the editor", true,
         [](QWidget* w) { QTest::keyClick(w, Qt::Key_F10, Qt::ShiftModifier); }},
        {"keyboard request in the editor", true, request},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.inEditor) {
            f.key(Qt::Key_F2);
            ASSERT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->isVisible());
        }
        asked.clear();
        c.ask(c.inEditor ? static_cast<QWidget*>(f.g->InplaceEditor()) : f.g);
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(cell.contains(asked.first())) << "at the current cell";
        if (c.inEditor) f.key(Qt::Key_Escape);
    }
}

// A paste longer than the field keeps what fits and says so, naming the column.
TEST(ZdDBGrid, ALongerPasteIsCutToTheFieldAndTheUserIsTold) {
    auto t = MakeGoods();
    Form f(t.get());
    f.g->Columns()->GetColumn(1)->Title()->SetCaption(QStringLiteral("名称"));
    f.g->SetSelectedIndex(1);  // Name, 20 characters
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->isVisible());
    f.g->InplaceEditor()->selectAll();
    QApplication::clipboard()->setText(QString(30, QLatin1Char('x')));
    QTest::keyClick(f.g->InplaceEditor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.g->InplaceEditor()->text(), QString(20, QLatin1Char('x')));
    EXPECT_EQ(f.dialogs.lastMessage(),
              QStringLiteral("“名称”最多只能输入 20 个字,多出的 10 个字已去掉!"));
    f.key(Qt::Key_Down);
    t->first();
    EXPECT_EQ(t->fieldByName("Name").asString(), QString(20, QLatin1Char('x')));
    // The next column has its own limit: a shorter code column, then a longer text again.
    f.g->SetSelectedIndex(0);  // Code, 10
    f.key(Qt::Key_F2);
    f.g->InplaceEditor()->selectAll();
    f.dialogs.clear();
    QTest::keyClick(f.g->InplaceEditor(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(f.g->InplaceEditor()->text(), QString(10, QLatin1Char('x')));
    EXPECT_EQ(f.dialogs.messages().size(), 1);
    f.key(Qt::Key_Escape);
}

// The cell editor takes keys in every cell that is not read-only, whatever
// cell it came from; a value the program puts into the record replaces the
// text typed into its cell, which is never handed over afterwards.
TEST(ZdDBGrid, EditorFollowsEachCellAndTheProgramsValueWins) {
    auto t = MakeGoods();
    Form f(t.get());
    f.g->Columns()->GetColumn(0)->SetButtonStyle(cbsEllipsis);  // Code
    f.g->Columns()->GetColumn(2)->SetReadOnly(true);            // Qty
    for (int col : {0, 2, 3}) {  // Code, then Qty, then Price beside it
        f.g->SetSelectedIndex(col);
        f.key(Qt::Key_F2);
    }
    ASSERT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->isVisible());
    f.g->InplaceEditor()->selectAll();
    f.type("9");
    f.key(Qt::Key_Down);
    t->first();
    EXPECT_DOUBLE_EQ(t->fieldByName("Price").asFloat(), 9.0);

    int handed = 0;
    t->fieldByName("Name").OnSetText = [&handed](erp::db::Field& fl, const QString& text) {
        ++handed;
        fl.setAsString(text);
    };
    f.g->SetSelectedIndex(1);  // Name
    f.key(Qt::Key_F2);
    f.g->InplaceEditor()->selectAll();
    f.type("Pear");
    t->fieldByName("Name").setAsString("Set");
    EXPECT_EQ(f.g->InplaceEditor()->text(), "Set");
    t->post();
    EXPECT_EQ(t->fieldByName("Name").asString(), "Set");
    EXPECT_EQ(handed, 0) << "the typed text went with the program's value";
}

TEST(ZdDBGrid, DownAppendsAtTheEndAndAnUntouchedAppendedRowIsCancelled) {
    auto t = MakeGoods(3);
    Form f(t.get());
    f.g->SetOptions(f.g->Options() | dgAllowAdd);
    f.g->SetSelectedIndex(2);
    int colEnters = 0;
    f.g->OnColEnter = [&](QObject*) { ++colEnters; };
    f.key(Qt::Key_End, Qt::ControlModifier);
    f.key(Qt::Key_Down);
    EXPECT_EQ(t->state(), DataSetState::Insert);
    EXPECT_EQ(f.g->GetSelectedIndex(), 0);
    EXPECT_EQ(colEnters, 1);
    EXPECT_EQ(f.dataRow(), 3);
    f.key(Qt::Key_Down);  // untouched and last: nothing
    EXPECT_EQ(t->state(), DataSetState::Insert);
    f.key(Qt::Key_Up);  // untouched and last: cancelled
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recordCount(), 3);
    // a click on another row while the new record is untouched drops it and lands on the
    // clicked record
    f.key(Qt::Key_Home, Qt::ControlModifier);
    f.key(Qt::Key_Insert);  // before G01: the rows below move down by one
    ASSERT_EQ(t->state(), DataSetState::Insert);
    f.clickCell(1, f.g->TitleOffset() + 2);  // the row showing G02
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(t->fieldByName("Code").asString(), "G02");
    f.key(Qt::Key_End, Qt::ControlModifier);
    // a typed row is kept
    f.key(Qt::Key_Down);
    ASSERT_EQ(t->state(), DataSetState::Insert);
    f.type("G09");
    f.key(Qt::Key_Up);
    EXPECT_EQ(t->recordCount(), 4);
    // without dgAllowAdd nothing is appended, the cursor still goes to the first column
    f.g->SetOptions(f.g->Options() & ~dgAllowAdd);
    f.g->SetSelectedIndex(3);
    f.key(Qt::Key_End, Qt::ControlModifier);
    f.key(Qt::Key_Down);
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recordCount(), 4);
    EXPECT_EQ(f.g->GetSelectedIndex(), 0);
}

TEST(ZdDBGrid, ColumnExitVetoKeepsTheCursorAndShowsItsTextOncePerAttempt) {
    auto t = MakeGoods();
    Form f(t.get());
    bool allow = true;
    f.g->OnColExit = [&](QObject*, bool& canExit, QString& err) {
        canExit = allow;
        if (!allow) err = QStringLiteral("数量不能为零");
    };
    f.g->SetSelectedIndex(1);
    allow = false;
    f.dialogs.clear();
    f.key(Qt::Key_Tab);
    EXPECT_EQ(f.g->GetSelectedIndex(), 1);
    ASSERT_EQ(f.dialogs.shown().size(), 1);
    EXPECT_EQ(f.dialogs.shown()[0].title, QStringLiteral("提示"));
    EXPECT_EQ(f.dialogs.shown()[0].text, QStringLiteral("数量不能为零"));
    // with the editor showing, Down asks as well and the record stays
    f.key(Qt::Key_F2);
    f.dialogs.clear();
    f.key(Qt::Key_Down);
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(f.dialogs.messages(), QStringList{QStringLiteral("数量不能为零")});
    allow = true;
    f.key(Qt::Key_Tab);
    EXPECT_EQ(f.g->GetSelectedIndex(), 2);
}

// A message box shown from the grid (a column's exit warning) leaves the
// window inactive while the cursor moves on: the editor it hides hands the
// focus back to its grid, not to the next control of the window.
TEST(ZdDBGrid, EditorHiddenWhileTheWindowIsInactiveLeavesTheFocusInTheGrid) {
    auto t = MakeGoods();
    Form f(t.get());
    auto* after = new QLineEdit(f.form.get());
    f.form->layout()->addWidget(after);
    f.g->SetSelectedIndex(1);
    // without the editor the focused grid draws its current cell highlighted
    QApplication::processEvents();
    const QRect cell = f.g->CellRect(f.g->Col(), f.g->Row());
    EXPECT_EQ(f.vp()->grab().toImage().pixel(cell.left() + 2, cell.bottom() - 2),
              f.g->palette().color(QPalette::Highlight).rgb());
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.g->InplaceEditor() && f.g->InplaceEditor()->hasFocus());
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_EQ(f.form->focusWidget(), f.g->InplaceEditor());
    f.g->InplaceEditor()->Hide();
    EXPECT_EQ(f.form->focusWidget(), f.g);
}

// The current cell shows highlighted while the grid has the focus; a work window behind
// another one draws it plain unless dgAlwaysShowSelection keeps the selection shown.
TEST(ZdDBGrid, TheCurrentCellIsHighlightedOnlyWhileTheGridHasTheFocus) {
    auto t = MakeGoods();
    Form f(t.get());
    f.g->SetSelectedIndex(1);
    const QRect cell = f.g->CellRect(f.g->Col(), f.g->Row());
    auto back = [&] {
        QApplication::processEvents();
        return f.vp()->grab().toImage().pixel(cell.left() + 2, cell.bottom() - 2);
    };
    const QRgb highlight = f.g->palette().color(QPalette::Highlight).rgb();
    EXPECT_EQ(back(), highlight);
    QWidget other;
    other.show();
    other.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
    ASSERT_EQ(f.form->focusWidget(), f.g);
    EXPECT_NE(back(), highlight);
    f.g->SetOptions(f.g->Options() | dgAlwaysShowSelection);
    EXPECT_EQ(back(), highlight);
    // the dotted focus frame only while the grid is its form's active control
    auto framed = [&] {
        QApplication::processEvents();
        const QImage img = f.vp()->grab().toImage();
        for (int x = cell.left(); x < cell.right(); ++x)
            if (img.pixelColor(x, cell.top()) == Qt::black) return true;
        return false;
    };
    EXPECT_TRUE(framed());
    auto* edit = new QLineEdit(f.form.get());
    edit->show();
    edit->setFocus();
    ASSERT_EQ(f.form->focusWidget(), edit);
    f.g->viewport()->update();
    EXPECT_EQ(back(), highlight);
    EXPECT_FALSE(framed());
}

// A field asked to take the focus brings the cursor through each of its columns in turn: it
// ends on the last one, where the editor opens.
TEST(ZdDBGrid, AFieldTakingTheFocusEndsOnItsLastColumn) {
    auto t = MakeGoods();
    Form f(t.get());
    f.g->BeginLayout();
    for (const char* name : {"Code", "Qty", "Name", "Qty"})
        f.g->Columns()->Add()->SetFieldName(name);
    f.g->EndLayout();
    int entered = 0;
    f.g->OnColEnter = [&](QObject*) { ++entered; };
    t->fieldByName("Qty").focusControl();
    EXPECT_EQ(f.g->GetSelectedIndex(), 3);
    EXPECT_EQ(entered, 2);
    EXPECT_TRUE(f.g->EditorMode());
}

TEST(ZdDBGrid, EnterWalksTheTabStopsAcrossRecords) {
    auto t = MakeGoods();
    Form f(t.get());
    f.g->Columns()->GetColumn(3)->SetReadOnly(true);  // Price: no tab stop (field read-only)
    f.g->SetSelectedIndex(2);
    f.key(Qt::Key_Return);
    EXPECT_EQ(f.g->GetSelectedIndex(), 4) << "skips the read-only column";
    f.g->SetSelectedIndex(5);
    f.key(Qt::Key_Tab);
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(f.g->GetSelectedIndex(), 0);
    f.key(Qt::Key_Tab, Qt::ShiftModifier);
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(f.g->GetSelectedIndex(), 5);
}

// A grid with dgTabs keeps every Tab key: Tab walks the cells of the records and stays in
// the grid at its ends (past the last cell of the last record it comes to that record's
// first cell, no record added without dgAllowAdd; before the first cell of the first record
// to its last cell), and Ctrl+Tab and Ctrl+Shift+Tab move nothing, from the grid and from
// its editor. Without dgTabs the keys are the window's: Tab and Shift+Tab go to the next and
// previous control, from the editor too, and Ctrl+Tab reaches the page control around.
TEST(ZdDBGrid, TabKeysStayInAGridWithTabsAndAreTheWindowsWithout) {
    auto t = MakeGoods(3);
    QTabWidget pages;
    auto* page = new QWidget;
    auto* lay = new QVBoxLayout(page);
    auto* before = new QLineEdit(page);
    auto* g = new TZdDBGrid(page);
    auto* after = new QLineEdit(page);
    lay->addWidget(before);
    lay->addWidget(g);
    lay->addWidget(after);
    pages.addTab(page, QStringLiteral("lines"));
    pages.addTab(new QLineEdit, QStringLiteral("other"));
    DataSource src(t.get());
    g->SetDataSource(&src);
    pages.resize(640, 400);
    pages.show();
    pages.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pages));
    const TZdDBGridOptions withTabs = g->Options();
    ASSERT_TRUE(withTabs & dgTabs);
    struct Case {
        const char* what;
        bool tabs, fromEditor;
        int record, column;
        Qt::KeyboardModifiers mods;
        QWidget* lands;  // the grid: the grid or its editor
        int landsColumn, page;
    };
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    for (const Case& c : {
             Case{"Tab at the end", true, false, 3, 5, Qt::NoModifier, g, 0, 0},
             Case{"Shift+Tab at the start", true, false, 1, 0, shift, g, 5, 0},
             Case{"Ctrl+Tab", true, false, 2, 2, ctrl, g, 2, 0},
             Case{"Ctrl+Shift+Tab", true, false, 2, 2, ctrl | shift, g, 2, 0},
             Case{"Ctrl+Tab in the editor", true, true, 2, 2, ctrl, g, 2, 0},
             Case{"Ctrl+Shift+Tab in the editor", true, true, 2, 2, ctrl | shift, g, 2, 0},
             Case{"Tab without dgTabs", false, false, 2, 2, Qt::NoModifier, after, 2, 0},
             Case{"Tab in the editor without dgTabs", false, true, 2, 2, Qt::NoModifier, after, 2,
                  0},
             Case{"Shift+Tab in the editor without dgTabs", false, true, 2, 2, shift, before, 2, 0},
             Case{"Ctrl+Tab without dgTabs", false, false, 2, 2, ctrl, nullptr, 2, 1},
             Case{"Ctrl+Tab in the editor without dgTabs", false, true, 2, 2, ctrl, nullptr, 2, 1},
         }) {
        SCOPED_TRACE(c.what);
        pages.setCurrentIndex(0);
        g->SetOptions(c.tabs ? withTabs : withTabs & ~dgTabs);
        g->SetEditorMode(false);
        g->setFocus();
        t->setRecNo(c.record);
        g->SetSelectedIndex(c.column);
        if (c.fromEditor) QTest::keyClick(g, Qt::Key_F2);
        QApplication::processEvents();
        QWidget* at = QApplication::focusWidget();
        ASSERT_TRUE(at == g || g->isAncestorOf(at));
        ASSERT_EQ(at != g, c.fromEditor);
        QTest::keyClick(at, Qt::Key_Tab, c.mods);
        QApplication::processEvents();
        QWidget* now = QApplication::focusWidget();
        if (c.lands == g) {
            EXPECT_TRUE(now == g || g->isAncestorOf(now));
        } else if (c.lands) {
            EXPECT_EQ(now, c.lands);
        }
        EXPECT_EQ(pages.currentIndex(), c.page);
        EXPECT_EQ(t->recNo(), c.record) << "the cursor stays on the record";
        EXPECT_EQ(t->recordCount(), 3);
        EXPECT_EQ(g->GetSelectedIndex(), c.landsColumn);
        t->cancel();
    }
    // with dgAllowAdd, Tab past the end appends a record, as Down does
    pages.setCurrentIndex(0);
    g->SetOptions(withTabs | dgAllowAdd);
    g->setFocus();
    t->setRecNo(3);
    g->SetSelectedIndex(5);
    QTest::keyClick(g, Qt::Key_Tab);
    EXPECT_EQ(t->state(), DataSetState::Insert);
    EXPECT_EQ(g->GetSelectedIndex(), 0);
    t->cancel();
}

// The forms a grid may lie on, each hearing the keys its controls leave to it.
template <class Base>
struct EscForm : Base {
    int escapes = 0;
    void keyPressEvent(QKeyEvent* e) override {
        if (e->key() != Qt::Key_Escape) return Base::keyPressEvent(e);
        ++escapes;
        e->accept();
    }
};

// Esc in a grid undoes a change pending on its row and goes no further; with
// nothing to undo it is left to the form the grid lies on when that form is a
// dialog: the grid's own window, or a work window in the main window's work
// area (not the main window around it). On any other form the grid keeps Esc.
TEST(ZdDBGrid, EscUndoesThePendingRowElseGoesToTheDialogTheGridIsOn) {
    enum Where { OwnDialog, DialogWorkWindow, PlainWorkWindow, PlainWindow };
    enum Pending { Nothing, TypedAndTab, TypedInTheCell };
    const struct {
        const char* what;
        Where where;
        Pending pending;
        QList<bool> formHears;  // for each Esc
    } cases[] = {
        {"dialog, nothing to undo", OwnDialog, Nothing, {true}},
        {"dialog, typed over and Tab", OwnDialog, TypedAndTab, {false, true}},
        {"dialog, typed in the open cell", OwnDialog, TypedInTheCell, {false, true}},
        {"dialog work window, nothing to undo", DialogWorkWindow, Nothing, {true}},
        {"dialog work window, typed over and Tab", DialogWorkWindow, TypedAndTab, {false, true}},
        {"plain work window in a dialog, nothing to undo", PlainWorkWindow, Nothing, {false}},
        {"plain window, typed over and Tab", PlainWindow, TypedAndTab, {false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto t = MakeGoods(3);
        DataSource src(t.get());
        // The main window: a dialog with a work area, as the program's is.
        QDialog main;
        auto* area = new QMdiArea(&main);
        (new QVBoxLayout(&main))->addWidget(area);
        std::unique_ptr<QWidget> own;
        QWidget* form;
        int* escapes;
        if (c.where == OwnDialog || c.where == DialogWorkWindow) {
            auto* d = new EscForm<QDialog>;
            form = d;
            escapes = &d->escapes;
        } else {
            auto* w = new EscForm<QWidget>;
            form = w;
            escapes = &w->escapes;
        }
        if (c.where == OwnDialog || c.where == PlainWindow)
            own.reset(form);
        else
            area->addSubWindow(form)->show();
        auto* g = new TZdDBGrid(form);
        (new QVBoxLayout(form))->addWidget(g);
        g->SetDataSource(&src);
        QWidget* window = own ? own.get() : &main;
        window->resize(700, 400);
        window->show();
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window));
        g->setFocus();
        g->SetSelectedIndex(1);  // Name
        const auto key = [](int k) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key(k));
            QApplication::processEvents();
        };
        if (c.pending != Nothing) {
            QTest::keyClicks(g, QStringLiteral("Pear"));
            if (c.pending == TypedAndTab) key(Qt::Key_Tab);
        }
        for (int i = 0; i < c.formHears.size(); ++i) {
            key(Qt::Key_Escape);
            EXPECT_EQ(*escapes, c.formHears.mid(0, i + 1).count(true)) << "Esc " << i + 1;
            EXPECT_EQ(t->fieldByName("Name").asString(), "Apple") << "Esc " << i + 1;
        }
        EXPECT_FALSE(t->modified());
        if (own) own->hide();
    }
}

TEST(ZdDBGrid, PickListTypingAndCheckBoxEditing) {
    auto t = MakeGoods();
    Form f(t.get());
    TZdColumn* name = f.g->Columns()->GetColumn(1);
    name->SetPickList({"Lemon", "Lime", "Mango", "Melon"});
    f.g->SetSelectedIndex(1);
    f.key(Qt::Key_F2);
    auto* ed = qobject_cast<TZdDBGridInplaceEdit*>(f.g->InplaceEditor());
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->EditStyle(), TZdDBGridInplaceEdit::esPickList);
    f.key(Qt::Key_Down);
    ASSERT_TRUE(ed->ListVisible());
    TPopupListbox* list = ed->ActiveList();
    // one row per item, each whole and at least 11 pixels high, and as high as the font's
    // line, so that no item's text is cut
    const int rowHeight = list->visualItemRect(list->item(0)).height();
    EXPECT_GE(rowHeight, 11);
    EXPECT_GE(rowHeight, QFontMetrics(ed->font()).height());
    EXPECT_EQ(list->height(), 4 * rowHeight + 4);
    EXPECT_LE(list->visualItemRect(list->item(3)).bottom(), list->viewport()->height());
    qint64 now = 10000;
    list->Clock = [&] { return now; };
    list->TypeChar('m');
    list->TypeChar('e');
    EXPECT_EQ(list->currentItem()->text(), "Melon");
    now += 2500;  // a pause: the search starts again
    list->TypeChar('l');
    EXPECT_EQ(list->currentItem()->text(), "Lemon");
    now += 100;
    list->TypeChar('i');
    EXPECT_EQ(list->currentItem()->text(), "Lime");
    f.key(Qt::Key_Return);
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(t->fieldByName("Name").asString(), "Lime");
    EXPECT_EQ(t->state(), DataSetState::Edit);
    t->post();
    // the check box: Space inverts the value, in the grid as in its editor; the main
    // keyboard's + is no key of the grid
    f.g->SetSelectedIndex(4);
    const bool before = t->fieldByName("Done").asBoolean();
    ASSERT_FALSE(f.g->InplaceEditor() && f.g->InplaceEditor()->isVisible());
    f.key(Qt::Key_Space);
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), !before);
    t->post();
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), !before) << "the key typed nothing over it";
    QTest::keyClick(f.g, Qt::Key_Plus, Qt::NoModifier);
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), !before);
    EXPECT_FALSE(f.g->InplaceEditor() && f.g->InplaceEditor()->isVisible());
    f.key(Qt::Key_Space);
    t->post();
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), before);
    // the + of the numeric keypad selects the record, on a check box too
    QTest::keyClick(f.g, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), before);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 1);
    QTest::keyClick(f.g, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 0);
    f.key(Qt::Key_F2);
    ASSERT_TRUE(f.g->InplaceEditor()->isVisible());
    EXPECT_TRUE(f.g->InplaceEditor()->text().isEmpty());
    f.key(Qt::Key_Space);
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), !before);
    // Ctrl, the first stroke of the grid's own shortcuts, leaves the value
    f.key(Qt::Key_Control);
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), !before);
    t->post();
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), !before);
}

// A check box flips on a click in the editor only: the click that lands on the cell moves the
// cursor there, the next one shows the editor, and a click in the editor inverts the value.
TEST(ZdDBGrid, ACheckBoxFlipsOnAClickInTheEditor) {
    auto t = MakeGoods();
    Form f(t.get());
    const int done = 4 + f.g->IndicatorOffset();
    const bool before = t->fieldByName("Done").asBoolean();
    f.clickCell(done, f.g->TitleOffset());
    EXPECT_EQ(f.g->GetSelectedIndex(), 4);
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), before);
    f.clickCell(done, f.g->TitleOffset());
    QLineEdit* ed = f.g->InplaceEditor();
    ASSERT_TRUE(ed && ed->isVisible());
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), before);
    QTest::mouseClick(ed, Qt::LeftButton, {}, ed->rect().center());
    EXPECT_EQ(t->fieldByName("Done").asBoolean(), !before);
    EXPECT_EQ(t->state(), DataSetState::Edit);
}

// Keys in the editor: Left in a cell whose field is empty goes to the previous column (what
// was typed there goes into the field), elsewhere it moves the caret; F in any shift state
// reaches the grid's key handling first and is typed unless the grid takes it; Ctrl+F and
// Ctrl with the keypad's 6 open the locate edit.
TEST(ZdDBGrid, EditorKeysLeftOnAnEmptyFieldAndF) {
    auto t = MakeGoods();
    t->edit();
    t->fieldByName("Name").clear();
    t->post();
    Form f(t.get());
    f.g->SetSelectedIndex(1);
    f.key(Qt::Key_F2);
    f.type("Pe");
    f.key(Qt::Key_Left);
    EXPECT_EQ(f.g->GetSelectedIndex(), 0);
    EXPECT_EQ(t->fieldByName("Name").asString(), "Pe");
    f.g->SetSelectedIndex(1);
    f.key(Qt::Key_F2);
    f.key(Qt::Key_End);
    f.key(Qt::Key_Left);
    EXPECT_EQ(f.g->GetSelectedIndex(), 1) << "a field with text: the caret moves";

    QStringList seen;
    bool swallow = false;
    f.g->OnKeyDown = [&](QObject*, int& key, Qt::KeyboardModifiers m) {
        if (key != Qt::Key_F) return;
        seen << ((m & Qt::ControlModifier) ? "^F" : (m & Qt::ShiftModifier) ? "+F" : "F");
        if (swallow) key = 0;
    };
    f.g->InplaceEditor()->clear();
    f.key(Qt::Key_F);
    QTest::keyClick(QApplication::focusWidget(), 'F', Qt::ShiftModifier);
    swallow = true;
    f.key(Qt::Key_F);
    swallow = false;
    EXPECT_EQ(seen, (QStringList{"F", "+F", "F"}));
    EXPECT_EQ(f.g->InplaceEditor()->text(), "fF") << "what the grid leaves is typed";
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
    } locate[] = {{Qt::Key_F, Qt::ControlModifier},
                  {Qt::Key_6, Qt::ControlModifier | Qt::KeypadModifier}};
    for (const auto& k : locate) {
        f.g->SetSelectedIndex(1);
        f.key(Qt::Key_F2);
        ASSERT_TRUE(f.g->InplaceEditor()->hasFocus());
        f.key(k.key, k.mods);
        ASSERT_TRUE(f.g->FindEdit() && f.g->FindEdit()->isVisible()) << k.key;
        f.key(Qt::Key_Escape);
    }
}

TEST(ZdDBGrid, EllipsisButtonFiresTheHandlerAndDateColumnsGetTheDateGlyph) {
    auto t = MakeGoods();
    Form f(t.get());
    TZdColumn* dates = f.g->Columns()->GetColumn(5);
    dates->SetButtonStyle(cbsEllipsis);
    EXPECT_FALSE(dates->Glyph().isNull());
    TZdColumn* plain = f.g->Columns()->GetColumn(1);
    plain->SetButtonStyle(cbsNone);
    EXPECT_TRUE(plain->Glyph().isNull()) << "only the edit button loads a picture";
    QPixmap own(8, 8);
    own.fill(Qt::red);
    TZdColumn* code = f.g->Columns()->GetColumn(0);
    code->SetGlyph(own);
    code->SetButtonStyle(cbsEllipsis);
    EXPECT_EQ(code->Glyph().toImage(), own.toImage());
    int clicks = 0;
    f.g->OnEditButtonClick = [&](QObject*) { ++clicks; };
    f.g->SetSelectedIndex(0);
    f.key(Qt::Key_F2);
    auto* ed = qobject_cast<TZdDBGridInplaceEdit*>(f.g->InplaceEditor());
    ASSERT_EQ(ed->EditStyle(), TZdDBGridInplaceEdit::esEllipsis);
    f.key(Qt::Key_Plus);
    EXPECT_EQ(clicks, 1);
    QTest::mouseClick(ed, Qt::LeftButton, {}, ed->ButtonRect().center());
    EXPECT_EQ(clicks, 2);
    // without handler date-time and time columns ask the date dialog; a pure date column
    // goes to the field lookup, which declines for an ordinary dataset
    f.g->OnEditButtonClick = nullptr;
    QStringList dateDialogs;
    SetQueryDateDialogHook([&](erp::db::Field* fld, QWidget*) { dateDialogs << fld->fieldName(); });
    f.g->SetSelectedIndex(5);
    f.g->EditButtonClick();
    EXPECT_TRUE(dateDialogs.isEmpty()) << "a pure date";
    TZdMemTable stamps;
    stamps.fieldDefs().add("At", FieldType::DateTime);
    stamps.fieldDefs().add("Hour", FieldType::Time);
    stamps.open();
    stamps.appendRecord({QDateTime(QDate(2024, 1, 2), QTime(8, 0)), QTime(9, 30)});
    Form s(&stamps);
    for (int col : {0, 1}) {
        s.g->SetSelectedIndex(col);
        s.g->EditButtonClick();
    }
    EXPECT_EQ(dateDialogs, (QStringList{"At", "Hour"}));
    SetQueryDateDialogHook(nullptr);
}

// ---------------------------------------------------------------- selection and deleting

TEST(ZdDBGrid, DeletingSelectedRecordsAsksOnceAndClearsTheSelection) {
    auto t = MakeGoods(6);
    Form f(t.get());
    // keypad + toggles the current record; a click in the indicator column toggles the
    // clicked record without moving the cursor
    QTest::keyClick(f.g, Qt::Key_Plus, Qt::KeypadModifier);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 1);
    f.clickCell(0, 3);
    f.clickCell(0, 5);
    EXPECT_EQ(t->recNo(), 1);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 3);
    f.clickCell(0, 5);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 2);
    f.key(Qt::Key_Down);
    f.key(Qt::Key_Return, Qt::ControlModifier);  // G02
    EXPECT_EQ(f.g->SelectedRows()->Count(), 3);
    // the answer Cancel deletes nothing
    f.dialogs.answer(false);
    f.key(Qt::Key_Delete);
    EXPECT_EQ(t->recordCount(), 6);
    ASSERT_EQ(f.dialogs.shown().size(), 1);
    EXPECT_EQ(f.dialogs.shown()[0].title, QStringLiteral("询问"));
    EXPECT_EQ(f.dialogs.shown()[0].text, QStringLiteral("您是否确定删除?"));
    f.dialogs.clear();
    f.dialogs.answer(true);
    f.key(Qt::Key_Delete);
    EXPECT_EQ(f.dialogs.shown().size(), 1);
    EXPECT_EQ(t->recordCount(), 3);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 0);
    QStringList left;
    ZdForEachRecord(*t, [&] { left << t->fieldByName("Code").asString(); });
    EXPECT_EQ(left, (QStringList{"G04", "G05", "G06"}));
    // the cursor stays where the deletions leave it, not on the record it stood on before
    t->first();
    f.clickCell(0, 2);  // G05, the cursor on G04
    f.dialogs.answer(true);
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(t->recordCount(), 2);
    EXPECT_EQ(t->fieldByName("Code").asString(), "G06");
}

// A double click of the left button fires OnDblClick; one of the right button fires nothing.
TEST(ZdDBGrid, OnlyTheLeftButtonsDoubleClickFiresOnDblClick) {
    auto t = MakeGoods(4);
    Form f(t.get());
    int fired = 0;
    f.g->OnDblClick = [&](QObject*) { ++fired; };
    const QPoint at = f.g->CellRect(1 + f.g->IndicatorOffset(), 1 + f.g->TitleOffset()).center();
    QTest::mouseDClick(f.vp(), Qt::RightButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(fired, 0);
    QTest::mouseDClick(f.vp(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_EQ(fired, 1);
}

TEST(ZdDBGrid, AFailedDeleteKeepsTheRecordsNotReachedSelected) {
    auto t = MakeGoods(5);
    Form f(t.get());
    f.g->SetOptions(f.g->Options() & ~dgConfirmDelete);
    for (int row : {1, 2, 4}) f.clickCell(0, row);
    ASSERT_EQ(f.g->SelectedRows()->Count(), 3);
    t->BeforeDelete = [](erp::db::DataSet& ds) {
        if (ds.fieldByName("Code").asString() == "G02") throw std::runtime_error("不能删除");
    };
    f.key(Qt::Key_Delete);  // from the last: G04 goes, G02 refuses
    EXPECT_EQ(t->recordCount(), 4);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 2) << "G02 and G01 stay selected";
    ASSERT_FALSE(f.dialogs.messages().isEmpty());
    EXPECT_EQ(f.dialogs.lastMessage(), QStringLiteral("不能删除"));
    EXPECT_TRUE(t->locate("Code", "G01"));
}

TEST(ZdDBGrid, ShiftDownExtendsAndShrinksTheSelection) {
    auto t = MakeGoods(6);
    Form f(t.get());
    f.g->SetOptions(f.g->Options() | dgMultiSelect);
    f.key(Qt::Key_Down, Qt::ShiftModifier);
    f.key(Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 3);
    f.key(Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 2);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 0);
    f.g->SelectedRows()->SetCurrentRowSelected(true);
    EXPECT_TRUE(f.g->SelectedRows()->CurrentRowSelected());
    // a closed dataset has no current record to select
    t->close();
    for (bool write : {false, true}) {
        try {
            if (write)
                f.g->SelectedRows()->SetCurrentRowSelected(true);
            else
                f.g->SelectedRows()->CurrentRowSelected();
            ADD_FAILURE() << "no failure on a closed dataset";
        } catch (const erp::db::DataSetError& e) {
            EXPECT_EQ(e.message(), "Cannot perform this operation on a closed dataset");
        }
    }
}

// ---------------------------------------------------------------- locating

TEST(ZdDBGrid, LocateEditSearchesTheCurrentColumnOfTheLoadedRows) {
    auto t = MakeGoods(8);
    Form f(t.get());
    f.g->SetSelectedIndex(5);  // a date column: no locate edit
    f.key(Qt::Key_F, Qt::ControlModifier);
    EXPECT_TRUE(!f.g->FindEdit() || !f.g->FindEdit()->isVisible());
    t->moveBy(2);
    f.g->Columns()->GetColumn(1)->SetWidth(30);  // narrower than any text typed
    f.g->SetSelectedIndex(1);
    f.key(Qt::Key_F, Qt::ControlModifier);
    TFindEdit* fe = f.g->FindEdit();
    ASSERT_TRUE(fe && fe->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), fe);
    // over the title cell: its left and width, bottom-aligned with the title row
    const QRect title = f.g->CellRect(f.g->Col(), 0);
    EXPECT_EQ(fe->geometry().bottom(), f.vp()->mapTo(f.form.get(), title.bottomLeft()).y());
    EXPECT_EQ(fe->x(), f.vp()->mapTo(f.form.get(), title.topLeft()).x());
    EXPECT_EQ(fe->width(), 30);
    // Delete is the grid's key there too: it asks to delete the record
    f.type("x");
    f.key(Qt::Key_Home);
    f.dialogs.answer(false);
    f.key(Qt::Key_Delete);
    ASSERT_EQ(f.dialogs.shown().size(), 1);
    EXPECT_EQ(f.dialogs.shown()[0].text, QStringLiteral("您是否确定删除?"));
    EXPECT_EQ(t->recordCount(), 8);
    f.dialogs.clear();
    f.key(Qt::Key_Backspace);
    f.key(Qt::Key_End);
    f.key(Qt::Key_Backspace);
    EXPECT_EQ(fe->text(), QString());
    f.type("ap");  // "Apple" and "apricot": the first, whatever the case
    EXPECT_EQ(t->fieldByName("Name").asString(), "Apple");
    f.type("r");
    EXPECT_EQ(t->fieldByName("Name").asString(), "apricot");
    f.type("'; drop");  // only a search among the rows: nothing found, nothing else
    EXPECT_EQ(t->fieldByName("Name").asString(), "apricot");
    f.key(Qt::Key_Escape);
    EXPECT_FALSE(fe->isVisible());
    EXPECT_EQ(t->recNo(), 3);
    // Enter keeps the found record
    f.key(Qt::Key_F, Qt::ControlModifier);
    f.type("gr");
    f.key(Qt::Key_Return);
    EXPECT_EQ(t->fieldByName("Name").asString(), "Grape");
    EXPECT_EQ(QApplication::focusWidget(), f.g);
    // it lives with the form: the grid's going leaves it there, searching nothing
    QPointer<TFindEdit> kept = fe;
    delete f.g;
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->parentWidget(), f.form.get());
    EXPECT_FALSE(kept->isVisible());
    QTest::keyClicks(kept, "ki");
    f.form.reset();
    EXPECT_FALSE(kept);
}

// ---------------------------------------------------------------- layout and painting

TEST(ZdDBGrid, FrozenColumnsStayPutWhileScrolling) {
    auto t = MakeGoods(8);
    Form f(t.get(), 300, 260);
    f.g->SetFrozenCols(2);
    EXPECT_EQ(f.g->FixedCols(), 3);
    const QRect code = f.g->CellRect(1, 2), name = f.g->CellRect(2, 2);
    f.g->SetLeftCol(5);
    QApplication::processEvents();
    EXPECT_EQ(f.g->LeftCol(), 5);
    EXPECT_EQ(f.g->CellRect(1, 2), code);
    EXPECT_EQ(f.g->CellRect(2, 2), name);
    const QImage img = f.vp()->grab().toImage();
    EXPECT_EQ(img.pixelColor(code.left() + 1, code.top() + 2), f.g->Color());
    // a hidden column among them widens the fixed area by one
    f.g->Columns()->GetColumn(1)->SetVisible(false);
    EXPECT_EQ(f.g->FixedCols(), 4);
    // frozen columns are data columns: Home goes to the first of them, Right and Left step
    // across their edge, a click there moves to the clicked record and column
    f.key(Qt::Key_End);
    f.key(Qt::Key_Home);
    EXPECT_EQ(f.g->Col(), f.g->IndicatorOffset());
    f.key(Qt::Key_Right);
    EXPECT_EQ(f.g->Col(), 3) << "Qty, still frozen: the hidden Name is stepped over";
    f.key(Qt::Key_Left);
    EXPECT_EQ(f.g->Col(), f.g->IndicatorOffset());
    ASSERT_EQ(t->recNo(), 1);
    f.key(Qt::Key_End);
    f.clickCell(1, f.g->TitleOffset() + 2);
    EXPECT_EQ(t->recNo(), 3);
    EXPECT_EQ(f.g->Col(), 1);
    f.key(Qt::Key_Down);
    EXPECT_EQ(f.g->Col(), 1) << "a record step keeps the column";
}

TEST(ZdDBGrid, RowsFollowTheDataLinkWindowWhenPaging) {
    auto t = MakeGoods(100);
    Form f(t.get(), 500, 300);
    const int vis = f.g->VisibleRecordCount();
    ASSERT_GT(vis, 3);
    EXPECT_EQ(f.g->RowCount(), vis + f.g->TitleOffset());
    EXPECT_EQ(f.g->DataLink()->bufferCount(), vis);
    f.key(Qt::Key_PageDown);
    EXPECT_EQ(t->recNo(), 1 + vis);
    EXPECT_EQ(f.dataRow(), f.g->DataLink()->activeRecord());
    f.key(Qt::Key_End, Qt::ControlModifier);
    EXPECT_EQ(t->recNo(), 100);
    EXPECT_EQ(f.dataRow(), vis - 1);
    QScrollBar* sb = f.g->findChild<QScrollBar*>("ZdRecordScrollBar");
    ASSERT_TRUE(sb);
    EXPECT_EQ(sb->value(), 100);
    EXPECT_EQ(sb->maximum(), 100);
    sb->triggerAction(QAbstractSlider::SliderToMinimum);
    EXPECT_EQ(t->recNo(), 1);
    // the mouse wheel moves the cursor a record at a time
    QWheelEvent wheel(QPointF(50, 80), f.vp()->mapToGlobal(QPointF(50, 80)), {}, {0, -120},
                      Qt::NoButton, {}, Qt::NoScrollPhase, false);
    QApplication::sendEvent(f.vp(), &wheel);
    EXPECT_EQ(t->recNo(), 2);
    // a row shows its own record's text while the current record stays put
    const QImage img = f.vp()->grab().toImage();
    EXPECT_FALSE(img.isNull());
    EXPECT_EQ(t->recNo(), 2);
    EXPECT_EQ(t->fieldByName("Code").asString(), "G02");
}

// A grid shown before its records are opened gets its record scroll bar when
// they open, and loses it when they close.
TEST(ZdDBGrid, RecordScrollBarFollowsTheDatasetOpenedAfterTheGridIsShown) {
    auto t = MakeGoods(30);
    Form f(nullptr, 500, 200);
    QScrollBar* sb = f.g->findChild<QScrollBar*>("ZdRecordScrollBar");
    ASSERT_TRUE(sb);
    EXPECT_FALSE(sb->isVisible());
    f.src.setDataSet(t.get());
    EXPECT_TRUE(sb->isVisible());
    EXPECT_EQ(sb->maximum(), 30);
    f.src.setDataSet(nullptr);
    EXPECT_FALSE(sb->isVisible());
}

// The columns' input method falls back to the grid's; a column told the grid's own value keeps
// following the grid; the editor takes the current column's (none at all when it is off).
// The start of an input method's composition on the grid opens the editor, where the
// composition goes on and its text lands in the cell.
TEST(ZdDBGrid, AnInputMethodCompositionOpensTheEditor) {
    auto t = MakeGoods(2);
    Form f(t.get());
    f.g->SetSelectedIndex(1);
    ASSERT_FALSE(f.g->EditorMode());
    QInputMethodEvent preedit(QStringLiteral("shang"), {});
    QApplication::sendEvent(f.g, &preedit);
    TZdInplaceEdit* ed = f.g->InplaceEditor();
    ASSERT_TRUE(ed && ed->isVisible());
    EXPECT_TRUE(ed->hasFocus());
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("商品"));
    QApplication::sendEvent(ed, &commit);
    f.key(Qt::Key_Down);  // leaves the record: the text is posted
    t->first();
    EXPECT_EQ(t->fieldByName("Name").text(), QStringLiteral("商品")) << "the cell's text replaced";
}

TEST(ZdDBGrid, ColumnsTakeTheGridsInputMethodAndTheEditorFollowsIt) {
    auto t = MakeGoods(2);
    Form f(t.get());
    TZdColumn* code = f.g->Columns()->GetColumn(0);
    TZdColumn* name = f.g->Columns()->GetColumn(1);
    EXPECT_EQ(name->GetImeMode(), imDontCare);
    f.g->SetImeMode(imOpen);
    f.g->SetImeName(QStringLiteral("拼音"));
    name->SetImeMode(imOpen);
    name->SetImeName(QStringLiteral("拼音"));
    EXPECT_EQ(name->AssignedValues() & (cvImeMode | cvImeName), 0u) << "the grid's values";
    f.g->SetImeMode(imChinese);
    EXPECT_EQ(name->GetImeMode(), imChinese);
    code->SetImeMode(imClose);
    EXPECT_EQ(code->AssignedValues() & cvImeMode, unsigned(cvImeMode));
    f.g->SetImeMode(imOpen);
    EXPECT_EQ(code->GetImeMode(), imClose);
    f.g->SetSelectedIndex(0);
    f.key(Qt::Key_F2);
    TZdInplaceEdit* ed = f.g->InplaceEditor();
    ASSERT_TRUE(ed && ed->isVisible());
    EXPECT_FALSE(ed->testAttribute(Qt::WA_InputMethodEnabled)) << "input method off";
    f.key(Qt::Key_Tab);
    ASSERT_EQ(f.g->GetSelectedIndex(), 1);
    f.key(Qt::Key_F2);
    EXPECT_TRUE(ed->testAttribute(Qt::WA_InputMethodEnabled));
    EXPECT_EQ(ed->property("imeName").toString(), QStringLiteral("拼音"));
    // an edit button on a column without field shows no picture
    TZdDBGrid bare;
    TZdColumn* unbound = bare.Columns()->Add();
    unbound->SetButtonStyle(cbsEllipsis);
    EXPECT_TRUE(unbound->Glyph().isNull());
}

// Titles are drawn in the grid's title font and text colour, whatever a title's own colour;
// a right-to-left grid mirrors the alignment of the cells' text.
TEST(ZdDBGrid, TitleOwnColourIsNotDrawnAndRightToLeftMirrorsCellText) {
    auto t = MakeGoods(2);
    Form f(t.get());
    f.g->Columns()->GetColumn(0)->Title()->SetFontColor(QColor(255, 0, 0));
    QApplication::processEvents();
    const QRect title = f.g->CellRect(1, 0);
    const QImage img = f.vp()->grab().toImage();
    int red = 0;
    for (int x = title.left(); x <= title.right(); ++x)
        for (int y = title.top(); y <= title.bottom(); ++y)
            if (img.pixel(x, y) == qRgb(255, 0, 0)) ++red;
    EXPECT_EQ(red, 0);
    // the text of a left-aligned cell: at the left, or at the right on a right-to-left grid
    auto inkSide = [&] {
        const QRect cell = f.g->CellRect(1, f.g->TitleOffset());
        const QImage shot = f.vp()->grab().toImage();
        int left = 0, right = 0;
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                if (qGray(shot.pixel(x, y)) < 100) (x < cell.center().x() ? left : right)++;
        return left > right ? -1 : 1;
    };
    f.g->SetSelectedIndex(2);  // the cursor off the cell
    f.g->Columns()->GetColumn(0)->SetWidth(200);
    QApplication::processEvents();
    EXPECT_EQ(inkSide(), -1);
    f.g->setLayoutDirection(Qt::RightToLeft);
    QApplication::processEvents();
    EXPECT_EQ(inkSide(), 1);
}

// With DragKind dkDock a press on the top-left cell drags the dock window holding the grid:
// dragged out of its main window it floats. Elsewhere (no dock window) the press does nothing.
TEST(ZdDBGrid, TopLeftCellDragsTheGridsDockWindow) {
    auto t = MakeGoods(2);
    QMainWindow main;
    main.setCentralWidget(new QWidget);
    auto* dock = new QDockWidget(QStringLiteral("商品"), &main);
    auto* g = new TZdDBGrid;
    DataSource src(t.get());
    g->SetDataSource(&src);
    g->DragKind = TZdCustomDBGrid::dkDock;
    dock->setWidget(g);
    main.addDockWidget(Qt::LeftDockWidgetArea, dock);
    main.resize(800, 500);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    ASSERT_FALSE(dock->isFloating());
    const QRect topLeft = g->CellRect(0, 0);
    QTest::mousePress(g->viewport(), Qt::LeftButton, {}, topLeft.center());
    EXPECT_EQ(QWidget::mouseGrabber(), dock);
    QPoint at = dock->mapFromGlobal(g->viewport()->mapToGlobal(topLeft.center()));
    for (int step = 0; step < 6; ++step) {
        at += QPoint(40, 20);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), QPointF(dock->mapToGlobal(at)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dock, &move);
    }
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(at), QPointF(dock->mapToGlobal(at)),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(dock, &release);
    QApplication::processEvents();
    EXPECT_TRUE(dock->isFloating());
    EXPECT_NE(QWidget::mouseGrabber(), dock);
}

TEST(ZdDBGrid, CellTextStyleHandlerAndEmptyDataset) {
    auto t = MakeGoods(3);
    Form f(t.get());
    f.g->OnGetCellTextStyle = [](QObject*, const QString& field, QString& text, QColor& color) {
        if (field == "Code" && text == "G02") color = Qt::red;
        if (field == "Name") text = text.toUpper();
    };
    f.clickCell(4, 1);  // move the focus away from the cells looked at
    QApplication::processEvents();
    const QImage img = f.vp()->grab().toImage();
    const QRect styled = f.g->CellRect(1, 2);
    EXPECT_EQ(img.pixelColor(styled.left() + 1, styled.top() + 2), QColor(227, 227, 227));
    bool red = false;
    for (int x = styled.left(); x < styled.right() && !red; ++x)
        for (int y = styled.top(); y < styled.bottom() && !red; ++y) {
            const QColor c = img.pixelColor(x, y);
            red = c.red() > 150 && c.green() < 90 && c.blue() < 90;
        }
    EXPECT_TRUE(red);
    // an empty dataset shows one empty row; the record scroll bar spans 1 .. 1
    t->emptyTable();
    EXPECT_EQ(f.g->RowCount(), f.g->TitleOffset() + 1);
    QScrollBar* sb = f.g->findChild<QScrollBar*>("ZdRecordScrollBar");
    EXPECT_EQ(sb->minimum(), 1);
    EXPECT_EQ(sb->maximum(), 1);
}

// A figure wider than its cell is never shown cut (99999999999.99 read as 999999999.99, or
// -5 as 5): it shows "#" across the cell; a text is cut as before.
TEST(ZdDBGrid, AFigureThatDoesNotFitShowsHashes) {
    QFont font;
    font.setPixelSize(12);
    const QFontMetrics fm(font);
    const int wide = fm.horizontalAdvance(QStringLiteral("99999999999.99"));
    const int hash = fm.horizontalAdvance(QLatin1Char('#'));
    const struct {
        const char* text;
        int width;
        QString shown;
    } cases[] = {
        {"99999999999.99", wide, QStringLiteral("99999999999.99")},
        {"99999999999.99", wide - 1, QString((wide - 1) / hash, QLatin1Char('#'))},
        {"-1234567.891", 30, QString(30 / hash, QLatin1Char('#'))},
        {"-5", 2, QStringLiteral("#")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ZdFitFigure(fm, QString::fromLatin1(c.text), c.width), c.shown) << c.text;
}

}  // namespace dbgridtest

namespace dbgridtest {

TEST(ZdDBGrid, LookupColumnsListTheLookupDatasetAndLocateThroughIt) {
    TZdMemTable units;
    units.fieldDefs().add("UnitId", FieldType::String, 4);
    units.fieldDefs().add("UnitName", FieldType::String, 10);
    units.open();
    units.appendRecord({"U1", "Box"});
    units.appendRecord({"U2", "Crate"});
    units.appendRecord({"U3", "Bag"});
    TZdMemTable lines;
    lines.fieldDefs().add("Code", FieldType::String, 10);
    lines.fieldDefs().add("UnitId", FieldType::String, 4);
    lines.addField("Code", FieldType::String, erp::db::FieldKind::Data, 10);
    lines.addField("UnitId", FieldType::String, erp::db::FieldKind::Data, 4);
    erp::db::Field& unit =
        lines.addField("UnitName", FieldType::String, erp::db::FieldKind::Lookup, 10);
    unit.lookupDataSet = &units;
    unit.keyFields = "UnitId";
    unit.lookupKeyFields = "UnitId";
    unit.lookupResultField = "UnitName";
    lines.open();
    lines.appendRecord({"A", "U1"});
    lines.appendRecord({"B", "U3"});
    lines.appendRecord({"C", "U2"});
    lines.first();
    Form f(&lines);
    f.g->SetSelectedIndex(2);
    f.key(Qt::Key_F2);
    auto* ed = qobject_cast<TZdDBGridInplaceEdit*>(f.g->InplaceEditor());
    ASSERT_TRUE(ed);
    EXPECT_EQ(ed->EditStyle(), TZdDBGridInplaceEdit::esDataList);
    f.key(Qt::Key_Down);
    ASSERT_TRUE(ed->ListVisible());
    EXPECT_EQ(ed->ActiveList()->count(), 3);
    // preset to the record's key (Box), and the Down that opened it moved on
    EXPECT_EQ(ed->ActiveList()->currentRow(), 1);
    // DropDownRows rows high (more than the three items), as wide as the editor
    const int itemH = std::max(11, QFontMetrics(ed->font()).height() + 2);
    EXPECT_EQ(ed->ActiveList()->height(), 7 * itemH + 4);
    EXPECT_EQ(ed->ActiveList()->width(), ed->width());
    EXPECT_EQ(ed->ActiveList()->geometry().top(), ed->mapToGlobal(QPoint(0, ed->height())).y());
    f.key(Qt::Key_Return);
    EXPECT_EQ(lines.fieldByName("UnitId").asString(), "U2");
    EXPECT_EQ(lines.fieldByName("UnitName").asString(), "Crate");
    lines.post();
    // the button pressed and the mouse dragged onto the open list: the list takes the press,
    // and the release over an item chooses it
    ASSERT_TRUE(ed->isVisible());
    QTest::mousePress(ed, Qt::LeftButton, {}, ed->ButtonRect().center());
    ASSERT_TRUE(ed->ListVisible());
    TPopupListbox* list = ed->ActiveList();
    QWidget* vp = list->viewport();
    const QPoint over = vp->mapToGlobal(list->visualItemRect(list->item(0)).center());
    QMouseEvent drag(QEvent::MouseMove, QPointF(ed->mapFromGlobal(over)), QPointF(over),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(ed, &drag);
    EXPECT_EQ(list->currentRow(), 0) << "the list took the press";
    QTest::mouseRelease(vp, Qt::LeftButton, {}, vp->mapFromGlobal(over));
    EXPECT_FALSE(ed->ListVisible());
    EXPECT_EQ(lines.fieldByName("UnitName").asString(), "Box");
    lines.post();
    // near the bottom of the screen the list opens above the editor
    const QRect screen = ed->screen()->geometry();
    f.form->move(f.form->x(),
                 screen.bottom() - ed->mapTo(f.form.get(), QPoint(0, ed->height())).y());
    QApplication::processEvents();
    f.key(Qt::Key_Down);
    ASSERT_TRUE(ed->ListVisible());
    EXPECT_EQ(ed->ActiveList()->geometry().bottom() + 1, ed->mapToGlobal(QPoint(0, 0)).y());
    f.key(Qt::Key_Escape);
    // a letter typed into the lookup cell is taken as the field accepts it
    QTest::keyClick(ed, Qt::Key_End);
    QTest::keyClick(ed, Qt::Key_Q);
    EXPECT_EQ(ed->text(), "Boxq");
    // a text the lookup field cannot take is refused with the dataset's message when the
    // cell is left; the cursor and the record's key stay
    f.dialogs.clear();
    f.key(Qt::Key_Tab);
    EXPECT_FALSE(f.dialogs.messages().isEmpty());
    EXPECT_EQ(f.g->GetSelectedIndex(), 2);
    EXPECT_EQ(lines.fieldByName("UnitId").asString(), "U1");
    // the locate edit finds "Bag" through the lookup dataset's key
    f.key(Qt::Key_Escape);
    f.key(Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(f.g->FindEdit() && f.g->FindEdit()->isVisible());
    f.type("ba");
    EXPECT_EQ(lines.fieldByName("Code").asString(), "B");
    f.key(Qt::Key_Return);
}

TEST(ZdDBGrid, LeavingTheGridWritesTheTextAndCancelsAnUntouchedInsert) {
    auto t = MakeGoods(3);
    Form f(t.get());
    auto* other = new QLineEdit(f.form.get());
    f.form->layout()->addWidget(other);
    f.g->SetSelectedIndex(1);
    f.key(Qt::Key_F2);
    f.g->InplaceEditor()->selectAll();
    f.type("Quince");
    int exits = 0;
    f.g->OnExit = [&](QObject*) { ++exits; };
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(t->fieldByName("Name").asString(), "Quince");  // written, not yet posted
    EXPECT_EQ(t->state(), DataSetState::Edit);
    t->post();
    f.g->setFocus();
    f.g->SetOptions(f.g->Options() | dgAllowAdd);
    f.key(Qt::Key_Insert);
    ASSERT_EQ(t->state(), DataSetState::Insert);
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(t->state(), DataSetState::Browse);
    EXPECT_EQ(t->recordCount(), 3);
}

TEST(ZdDBGrid, CandidatePadFillsTheCellFromThePickedCode) {
    auto t = MakeGoods(2);
    Form f(t.get());
    f.g->Columns()->GetColumn(0)->IMEControl = true;
    QString asked;
    f.g->OnCellTextChange = [&](QObject*, const QString& text, TZdIMEPad* pad) {
        asked = text;
        pad->Candidates() << "G77 苹果"
                          << "G78 梨";
    };
    int picked = -1;
    f.g->OnCellImeCode = [&](QObject*, int index, QString& code) {
        picked = index;
        code = index == 2 ? "G78" : "";
    };
    f.g->SetSelectedIndex(0);
    f.key(Qt::Key_F2);
    f.g->InplaceEditor()->selectAll();
    f.type("g7");
    EXPECT_EQ(asked, "g7");
    ASSERT_TRUE(f.g->ImePad()->isVisible());
    f.g->ImePad()->Pick(2);
    EXPECT_EQ(picked, 2);
    EXPECT_FALSE(f.g->ImePad()->isVisible());
    EXPECT_EQ(t->fieldByName("Code").asString(), "G78");
    EXPECT_EQ(f.g->InplaceEditor()->text(), "G78");
    EXPECT_TRUE(f.g->ImePad()->Candidates().isEmpty());
}

TEST(ZdDBGrid, RowHeightsFollowTheFontOnlyForSmallDefaults) {
    auto t = MakeGoods(2);
    Form f(t.get());
    EXPECT_EQ(f.g->DefaultRowHeight(), 30);
    f.g->SetDefaultRowHeight(18);
    f.g->LayoutChanged();
    const int text = QFontMetrics(f.g->font()).height() + 3 + 1;
    EXPECT_EQ(f.g->DefaultRowHeight(), std::max(20, text));
    // without titles the height is not measured
    f.g->SetOptions(f.g->Options() & ~dgTitles);
    f.g->SetDefaultRowHeight(18);
    f.g->LayoutChanged();
    EXPECT_EQ(f.g->DefaultRowHeight(), 18);
    f.g->SetOptions(f.g->Options() | dgTitles);
    // a dragged column keeps its new place
    f.g->SetDefaultRowHeight(30);
    f.g->LayoutChanged();
    QTest::mousePress(f.vp(), Qt::LeftButton, {}, f.g->CellRect(1, 0).center());
    QTest::mouseMove(f.vp(), f.g->CellRect(3, 1).center());
    QTest::mouseRelease(f.vp(), Qt::LeftButton, {}, f.g->CellRect(3, 1).center());
    QApplication::processEvents();
    EXPECT_EQ(f.g->Columns()->GetColumn(2)->FieldName(), "Code");
    t->fieldByName("Price").setVisible(false);  // a later layout keeps the order
    EXPECT_EQ(f.g->Columns()->GetColumn(2)->FieldName(), "Code");
}

TEST(ZdDBGrid, TitleFontFollowsTheParentUntilItIsGivenItsOwn) {
    auto t = MakeGoods(2);
    Form f(t.get());
    const int before = f.g->RowHeights(0);
    QFont big = f.form->font();
    big.setPointSize(big.pointSize() * 2);
    f.form->setFont(big);  // the form's font reaches the grid and its titles
    QApplication::processEvents();
    EXPECT_EQ(f.g->TitleFont().pointSize(), big.pointSize());
    EXPECT_GT(f.g->RowHeights(0), before);

    // a title font of its own: the parent's font no longer reaches grid or titles
    QFont own = f.g->font();
    own.setPointSize(7);
    f.g->SetTitleFont(own);
    EXPECT_EQ(f.g->TitleFont().pointSize(), 7);
    QFont other = f.form->font();
    other.setPointSize(20);
    f.form->setFont(other);
    QApplication::processEvents();
    EXPECT_EQ(f.g->TitleFont().pointSize(), 7);
    EXPECT_EQ(f.g->font().pointSize(), big.pointSize());
}

TEST(ZdDBGrid, KoreanSystemsShowTheEditorAlways) {
    EXPECT_EQ(ZdDBGridDefaultOptionsFor(QLocale::Chinese), 0xCFDu);
    EXPECT_EQ(ZdDBGridDefaultOptionsFor(QLocale::English), 0xCFDu);
    EXPECT_EQ(ZdDBGridDefaultOptionsFor(QLocale::Korean), 0xCFFu);
}

}  // namespace dbgridtest
