// A bound control's link to one field: it follows the record, knows when the
// dataset edits, and writes the control's pending text when the record posts.

#include <gtest/gtest.h>

#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"

using namespace erp::db;

TEST(FieldDataLink, FollowsItsFieldAndWritesPendingText) {
    erp::test::TempDatabase db(Engine::SQLite);
    auto conn = db.connect();
    conn->execute(QStringLiteral("CREATE TABLE T (Id INTEGER, Name VARCHAR(20))"));
    conn->execute(QStringLiteral("INSERT INTO T VALUES (1, 'one'), (2, 'two')"));
    SqlQuery q(conn.get());
    q.setSql(QStringLiteral("SELECT Id, Name FROM T ORDER BY Id"));
    DataSource src(&q);

    // A control: shows the field's text, keeps what the user typed.
    QString shown, typed;
    int editingChanges = 0, focused = 0;
    FieldDataLink link;
    link.OnDataChange = [&] { shown = link.field() ? link.field()->displayText() : QString(); };
    link.OnEditingChange = [&] { ++editingChanges; };
    link.OnUpdateData = [&] { link.field()->setText(typed); };
    link.OnFocus = [&] { ++focused; };
    link.setFieldName(QStringLiteral("NAME"));
    link.setDataSource(&src);
    EXPECT_EQ(link.field(), nullptr);  // the dataset is closed

    q.open();
    ASSERT_NE(link.field(), nullptr);
    EXPECT_EQ(shown, QStringLiteral("one"));
    q.next();
    EXPECT_EQ(shown, QStringLiteral("two"));

    // The user types: the link starts the edit and marks the text pending.
    EXPECT_TRUE(link.edit());
    EXPECT_TRUE(link.editing());
    EXPECT_EQ(editingChanges, 1);
    typed = QStringLiteral("typed");
    link.setModified();
    q.post();  // the pending text reaches the record before it posts
    EXPECT_FALSE(link.modified());
    EXPECT_EQ(q.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("typed"));
    EXPECT_EQ(shown, QStringLiteral("typed"));
    EXPECT_EQ(editingChanges, 2);

    // Another field's change does not disturb the control; its own does.
    q.edit();
    shown.clear();
    q.fieldByName(QStringLiteral("Id")).setAsInteger(5);
    EXPECT_TRUE(shown.isEmpty());
    q.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("x"));
    EXPECT_EQ(shown, QStringLiteral("x"));
    q.cancel();
    EXPECT_EQ(shown, QStringLiteral("typed"));

    q.fieldByName(QStringLiteral("Name")).focusControl();
    q.fieldByName(QStringLiteral("Id")).focusControl();
    EXPECT_EQ(focused, 1);

    // A read-only link never edits.
    link.setReadOnly(true);
    EXPECT_FALSE(link.edit());
    EXPECT_EQ(q.state(), DataSetState::Browse);

    q.close();
    EXPECT_EQ(link.field(), nullptr);
    EXPECT_TRUE(shown.isEmpty());
}
