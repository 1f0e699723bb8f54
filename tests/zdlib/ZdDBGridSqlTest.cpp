// The data grid and the two grids on it over SQL queries on both engines, and the document line
// grid with its sum list over an in-memory table: edits, appends and deletes written back, the
// footer sums following them, the title-click sort, and the query grid's picture.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QKeyEvent>
#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/zdlib/GridFormFixture.h"
#include "zdlib/DBGrid.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"

using erp::db::DataSetState;
using erp::db::DataSource;
using erp::db::FieldType;
using erp::db::SqlQuery;
using erp::test::EngineTest;

namespace dbgridsqltest {

// A form holding one grid of type G, shown and focused.
template <typename G>
struct GridForm : erp::zdlib_test::GridFormBase<G> {
    explicit GridForm(erp::db::DataSet* ds, int w = 620, int h = 300)
        : erp::zdlib_test::GridFormBase<G>(ds, QString(), w, h) {}
    void type(const QString& s) {
        for (QChar ch : s) {
            QWidget* w = QApplication::focusWidget();
            if (ch.unicode() < 128) {
                QTest::keyClick(w, char(ch.unicode()));
            } else {  // characters of an input method
                QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
                QApplication::sendEvent(w, &press);
            }
        }
        QApplication::processEvents();
    }
    // Types a new value into the current cell and leaves the record downwards.
    void retype(const QString& s) {
        this->key(Qt::Key_F2);
        this->g->InplaceEditor()->selectAll();
        type(s);
    }
};

class ZdDBGridSql : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        conn().execute(QStringLiteral("CREATE TABLE GridLine (Id %1, GoodsId VARCHAR(10), "
                                      "GoodsName VARCHAR(30), Quantity REAL, Sums REAL)")
                           .arg(conn().dialect().identityColumn()));
        const QList<QVariantList> rows = {{"P01", "螺丝", 2.0, 10.0},
                                          {"P02", "螺母", 3.0, 4.5},
                                          {"P03", "垫片", 5.0, 2.5},
                                          {"P04", "弹簧", 1.0, 8.0}};
        for (const QVariantList& r : rows)
            conn().execute(QStringLiteral("INSERT INTO GridLine (GoodsId, GoodsName, Quantity, "
                                          "Sums) VALUES (?, ?, ?, ?)"),
                           r);
    }
    std::unique_ptr<SqlQuery> lines() {
        auto q = std::make_unique<SqlQuery>(&conn());
        q->setSql(QStringLiteral(
            "SELECT Id, GoodsId, GoodsName, Quantity, Sums FROM GridLine ORDER BY Id"));
        q->declareFieldType(QStringLiteral("Quantity"), FieldType::Float);
        q->declareFieldType(QStringLiteral("Sums"), FieldType::Float);
        q->setUpdateTable(QStringLiteral("GridLine"), {QStringLiteral("Id")}, QStringLiteral("Id"));
        q->open();
        return q;
    }
    double dbSum(const QString& column) {
        return conn().scalar(QStringLiteral("SELECT SUM(%1) FROM GridLine").arg(column)).toDouble();
    }
    int dbCount() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM GridLine")).toInt(); }
};

TEST_P(ZdDBGridSql, EditsAndDeletesOfTheDataGridReachTheTable) {
    auto q = lines();
    GridForm<TZdDBGrid> f(q.get());
    ASSERT_EQ(f.g->Columns()->Count(), 5);
    f.g->SetSelectedIndex(3);  // Quantity
    f.retype("7");
    f.key(Qt::Key_Down);
    EXPECT_EQ(q->state(), DataSetState::Browse);
    EXPECT_DOUBLE_EQ(dbSum("Quantity"), 16.0);
    // the locate edit finds among the loaded rows
    f.g->SetSelectedIndex(2);
    f.key(Qt::Key_F, Qt::ControlModifier);
    f.type(QStringLiteral("垫"));
    EXPECT_EQ(q->fieldByName("GoodsId").asString(), "P03");
    f.key(Qt::Key_Return);
    // two selected records deleted after the question
    f.key(Qt::Key_Return, Qt::ControlModifier);
    f.key(Qt::Key_Up);
    f.key(Qt::Key_Up);
    f.key(Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(f.g->SelectedRows()->Count(), 2);
    f.dialogs.answer(true);
    f.key(Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(dbCount(), 2);
    EXPECT_EQ(q->recordCount(), 2);
    EXPECT_EQ(f.g->SelectedRows()->Count(), 0);
    EXPECT_TRUE(f.dialogs.allAnswersUsed());
}

TEST_P(ZdDBGridSql, QueryGridFooterSumsFollowEditsAppendsAndDeletes) {
    auto q = lines();
    GridForm<TDBGridEh> f(q.get(), 560, 260);
    TDBGridEh* g = f.g;
    g->SetFooterRowCount(1);
    g->BeginLayout();
    TZdColumn* code = g->AddColumn("GoodsId", QStringLiteral("编号"), 70);
    g->AddColumn("GoodsName", QStringLiteral("名称"), 110);
    TZdColumn* qty = g->AddColumn("Quantity", QStringLiteral("数量"), 80);
    TZdColumn* sums = g->AddColumn("Sums", QStringLiteral("金额"), 90);
    TZdColumn* rows = g->AddColumn("Id", QStringLiteral("行数"), 60, true);
    g->EndLayout();
    g->SetFooterText(code, QStringLiteral("合计:"));
    g->SetFooterSum(qty);
    g->SetFooterSum(sums);
    g->SetFooterCount(rows);
    g->SetSumListActive(true);
    EXPECT_EQ(g->FooterText(code), QStringLiteral("合计:"));
    EXPECT_EQ(g->FooterText(qty), "11");
    EXPECT_EQ(g->FooterText(sums), "25");
    EXPECT_EQ(g->FooterText(rows), "4");
    // the user's record is where it was after every walk
    q->moveBy(2);
    g->SetSelectedIndex(2);
    f.retype("10");
    f.key(Qt::Key_Up);
    EXPECT_EQ(g->FooterText(qty), "16");
    EXPECT_EQ(q->recNo(), 2);
    // an appended row counts once posted
    g->SetOptions(g->Options() | dgAllowAdd);
    q->last();
    f.key(Qt::Key_Down);
    ASSERT_EQ(q->state(), DataSetState::Insert);
    q->fieldByName("GoodsId").setAsString("P05");
    q->fieldByName("Quantity").setAsFloat(4);
    q->fieldByName("Sums").setAsFloat(1.25);
    q->post();
    EXPECT_EQ(g->FooterText(qty), "20");
    EXPECT_EQ(g->FooterText(sums), "26.25");
    EXPECT_EQ(g->FooterText(rows), "5");
    EXPECT_EQ(q->fieldByName("GoodsId").asString(), "P05");
    // a delete
    f.dialogs.answer(true);
    f.key(Qt::Key_Delete);
    EXPECT_EQ(g->FooterText(qty), "16");
    EXPECT_EQ(g->FooterText(rows), "4");
    EXPECT_DOUBLE_EQ(dbSum("Quantity"), 16.0);
    // the read-only column takes no typing
    g->SetSelectedIndex(4);
    const QString id = q->fieldByName("Id").asString();
    f.key(Qt::Key_F2);
    f.type("9");
    EXPECT_EQ(q->fieldByName("Id").asString(), id);
    EXPECT_EQ(q->state(), DataSetState::Browse);
    // title clicks sort the loaded rows: ascending, then descending, with the marker
    int clicked = 0;
    g->OnTitleClick = [&](TZdColumn* c) {
        ++clicked;
        g->ToggleTitleSort(c);
    };
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(3, 0).center());
    EXPECT_EQ(clicked, 1);
    EXPECT_EQ(qty->Title()->GetCaption(), QStringLiteral("数量▲"));
    q->first();
    EXPECT_DOUBLE_EQ(q->fieldByName("Quantity").asFloat(), 1.0);
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->CellRect(3, 0).center());
    EXPECT_EQ(qty->Title()->GetCaption(), QStringLiteral("数量▼"));
    q->first();
    EXPECT_DOUBLE_EQ(q->fieldByName("Quantity").asFloat(), 10.0);
    g->ToggleTitleSort(sums);
    EXPECT_EQ(qty->Title()->GetCaption(), QStringLiteral("数量"));
    EXPECT_EQ(sums->Title()->GetCaption(), QStringLiteral("金额▲"));
    EXPECT_EQ(g->FooterText(qty), "16") << "sorting changes no sum";
    // the footer row under the records
    q->first();
    QApplication::processEvents();
    QWidget* footer = g->FooterPanel();
    ASSERT_TRUE(footer && footer->isVisible());
    EXPECT_EQ(footer->geometry().top(), g->viewport()->geometry().bottom() + 1);
}

ERP_ON_BOTH_ENGINES(ZdDBGridSql);

// ---------------------------------------------------------------- the document line grid

TEST(ZdLineGrid, LineGridWithItsSumListOnAMemoryTable) {
    erp::zdlib::TZdMemTable t;
    t.fieldDefs().add("ItemIndex", FieldType::Integer);
    t.fieldDefs().add("GoodsId", FieldType::String, 10);
    t.fieldDefs().add("Unit", FieldType::String, 6);
    t.fieldDefs().add("Quantity", FieldType::Float);
    t.fieldDefs().add("Sums", FieldType::Float);
    t.open();
    t.appendRecord({1, "P01", "个", 2.0, 20.0});
    t.appendRecord({2, "P02", "箱", 1.0, 35.5});
    t.first();
    TDBSumList sums(&t);
    sums.Add("Quantity");
    sums.Add("Sums");
    int changes = 0;
    sums.OnSumListChanged = [&](TDBSumList&) { ++changes; };
    sums.SetActive(true);
    EXPECT_DOUBLE_EQ(sums.SumCollection()[0].SumValue.toDouble(), 3.0);
    EXPECT_DOUBLE_EQ(sums.SumCollection()[1].SumValue.toDouble(), 55.5);

    GridForm<TDBGrid> f(&t, 500, 200);
    TDBGrid* g = f.g;
    g->BeginLayout();
    g->AddColumn("GoodsId", QStringLiteral("商品编号"), 90)->SetButtonStyle(cbsEllipsis);
    g->AddColumn("Unit", QStringLiteral("单位"), 50, true);
    g->AddColumn("Quantity", QStringLiteral("数量_主"), 70);
    g->AddColumn("Sums", QStringLiteral("金额"), 80);
    g->EndLayout();
    // one-level titles: the caption stays whole
    ASSERT_TRUE(g->TitleLeaf(2));
    EXPECT_EQ(g->TitleLeaf(2)->Text, QStringLiteral("数量_主"));
    EXPECT_EQ(g->TitleLeaf(2)->Host, g->TitleRoot());
    // the read-only unit column refuses typing
    g->SetSelectedIndex(1);
    f.key(Qt::Key_F2);
    f.type("kg");
    EXPECT_EQ(t.fieldByName("Unit").asString(), QStringLiteral("个"));
    EXPECT_EQ(t.state(), DataSetState::Browse);
    // the ellipsis button of the goods column reaches the form's handler
    int buttons = 0;
    g->OnEditButtonClick = [&](QObject*) { ++buttons; };
    g->SetSelectedIndex(0);
    f.key(Qt::Key_F2);
    f.key(Qt::Key_Plus);
    EXPECT_EQ(buttons, 1);
    // an edited quantity changes the sum once the line is posted
    g->SetSelectedIndex(2);
    const int before = changes;
    f.retype("5");
    EXPECT_DOUBLE_EQ(sums.SumOf("Quantity"), 3.0) << "not before the post";
    f.key(Qt::Key_Down);
    EXPECT_DOUBLE_EQ(sums.SumOf("Quantity"), 6.0);
    EXPECT_GT(changes, before);
    EXPECT_EQ(t.recNo(), 2);
    // switched off and on: zero, then recomputed
    sums.SetActive(false);
    EXPECT_DOUBLE_EQ(sums.SumOf("Sums"), 0.0);
    sums.SetActive(true);
    EXPECT_DOUBLE_EQ(sums.SumOf("Sums"), 55.5);
    EXPECT_EQ(t.recNo(), 2);
}

// While a line is typed the footers follow its summed values; a value that
// is not summed, or a summed one typed again as it stands, shows nothing anew.
TEST(ZdLineGrid, FootersFollowTheEditedLineOnlyWhereItsSumsChange) {
    erp::zdlib::TZdMemTable t;
    t.fieldDefs().add("GoodsId", FieldType::String, 10);
    t.fieldDefs().add("Quantity", FieldType::Float);
    t.fieldDefs().add("Sums", FieldType::Float);
    t.open();
    t.appendRecord({"P01", 2.0, 20.0});
    t.appendRecord({"P02", 1.0, 35.5});
    TDBSumList sums(&t);
    sums.Add("Quantity");
    sums.Add("Sums");
    sums.Add("GoodsId", goCount);
    int changes = 0;
    sums.OnSumListChanged = [&](TDBSumList&) { ++changes; };
    sums.SetActive(true);

    struct Step {
        const char* what;
        const char* field;
        QVariant value;
        int shown;  // notifications it brings
        double quantity, amount;
        int count;
    };
    t.last();
    t.edit();
    const Step edits[] = {
        {"a goods code", "GoodsId", QStringLiteral("P09"), 0, 3.0, 55.5, 2},
        {"a quantity", "Quantity", 4.0, 1, 6.0, 55.5, 2},
        {"the same quantity again", "Quantity", 4.0, 0, 6.0, 55.5, 2},
        {"an amount", "Sums", 0.5, 1, 6.0, 20.5, 2},
    };
    for (const Step& s : edits) {
        const int before = changes;
        t.fieldByName(QString::fromLatin1(s.field)).setValue(s.value);
        EXPECT_EQ(changes - before, s.shown) << s.what;
        EXPECT_DOUBLE_EQ(sums.SumOf("Quantity"), s.quantity) << s.what;
        EXPECT_DOUBLE_EQ(sums.SumOf("Sums"), s.amount) << s.what;
        EXPECT_EQ(sums.SumCollection()[2].SumValue.toInt(), s.count) << s.what;
    }
    t.post();
    // A new line counts at once; its goods code alone moves no sum.
    t.append();
    EXPECT_EQ(sums.SumCollection()[2].SumValue.toInt(), 3);
    int before = changes;
    t.fieldByName("GoodsId").setValue(QStringLiteral("P10"));
    EXPECT_EQ(changes, before);
    t.fieldByName("Quantity").setValue(1.5);
    EXPECT_EQ(changes, before + 1);
    EXPECT_DOUBLE_EQ(sums.SumOf("Quantity"), 7.5);
    t.cancel();
    EXPECT_DOUBLE_EQ(sums.SumOf("Quantity"), 6.0);
    EXPECT_EQ(sums.SumCollection()[2].SumValue.toInt(), 2);
}

// A window's grid may outlive the dataset and the data source it shows (they
// are the window's members, the grid its child): whichever dies first lets go
// of the grid, the grid shows nothing, takes keys and paints without reading
// what is gone, and shows the next dataset it is given.
TEST(ZdLineGrid, AGridOutlivesItsDatasetAndItsDataSource) {
    const auto table = [](double first) {
        auto t = std::make_unique<erp::zdlib::TZdMemTable>();
        t->fieldDefs().add("GoodsId", FieldType::String, 10);
        t->fieldDefs().add("Quantity", FieldType::Float);
        t->open();
        t->appendRecord({"P01", first});
        t->appendRecord({"P02", 1.0});
        t->first();
        return t;
    };
    for (const bool datasetFirst : {true, false}) {
        SCOPED_TRACE(datasetFirst ? "the dataset dies first" : "the data source dies first");
        auto t = table(2.0);
        auto src = std::make_unique<DataSource>(t.get());
        QWidget form;
        auto* lay = new QVBoxLayout(&form);
        auto* g = new TDBGridEh(&form);
        lay->addWidget(g);
        g->SetDataSource(src.get());
        g->SetFooterRowCount(1);
        g->BeginLayout();
        g->AddColumn("GoodsId", QStringLiteral("编号"), 70);
        TZdColumn* qty = g->AddColumn("Quantity", QStringLiteral("数量"), 80);
        g->EndLayout();
        g->SetFooterSum(qty);
        g->SetSumListActive(true);
        form.resize(400, 200);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        g->setFocus();
        const auto focused = [g] {
            return QApplication::focusWidget() ? QApplication::focusWidget() : g;
        };
        // a row selected and a quantity being typed when the data goes
        g->SelectedRows()->SetCurrentRowSelected(true);
        g->SetSelectedIndex(1);
        QTest::keyClick(g, Qt::Key_F2);
        QTest::keyClicks(focused(), "7");
        QApplication::processEvents();
        EXPECT_EQ(g->FooterText(qty), "3");
        if (datasetFirst)
            t.reset();
        else
            src.reset();
        EXPECT_EQ(g->DataSet(), nullptr);
        EXPECT_EQ(g->SelectedRows()->Count(), 0);
        EXPECT_EQ(g->FooterText(qty), "0");
        for (int key : {Qt::Key_Down, Qt::Key_F2, Qt::Key_Escape, Qt::Key_Up})
            QTest::keyClick(focused(), Qt::Key(key));
        EXPECT_FALSE(g->grab().isNull());
        src.reset();
        t.reset();
        // the next dataset shows as any other
        auto next = table(5.0);
        DataSource nextSrc(next.get());
        g->SetDataSource(&nextSrc);
        EXPECT_EQ(g->FooterText(qty), "6");
        EXPECT_EQ(g->Columns()->GetColumn(0)->GetField()->asString(), QStringLiteral("P01"));
        EXPECT_FALSE(g->grab().isNull());
        g->SetDataSource(nullptr);
    }
}

}  // namespace dbgridsqltest
