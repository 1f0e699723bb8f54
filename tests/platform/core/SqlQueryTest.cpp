// SqlQuery and SqlCommand beyond the dataset contract: parameters, column
// types, write-back inside the caller's transaction, failed write-backs,
// sorting of loaded rows and detail queries by parameter.

#include <gtest/gtest.h>

#include <QDate>
#include <optional>

#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"
#include "schema/SchemaColumns.h"
#include "tests/support/DbFixture.h"

using namespace erp::db;
using erp::test::EngineTest;

namespace {

// Tests SqlQuery and SqlCommand against a small Bill table with Line rows, rebuilt for each test
// by the fixture. Tests usually change data through a dataset and then read it back straight from
// the connection, so a value that reached only the client store does not pass as saved; others
// change the table behind the dataset's back to imitate a second user. Expected counts and orders
// follow from the four seeded bills, so a change to the seed touches many tests. Two plain tests
// at the end need no database: one counts text length, the other looks up column types in a
// schema.
std::string sqMessage(const std::exception& e) {
    if (auto* d = dynamic_cast<const DbError*>(&e)) return d->message().toStdString();
    return e.what();
}

class SqlQueryTest : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        // A skip in the base SetUp returns only from that function, so this one has to stop by
        // itself before it touches the connection.
        if (IsSkipped()) return;
        conn().execute(
            QStringLiteral(
                "CREATE TABLE Bill (Id %1, BillNo VARCHAR(20) NOT NULL UNIQUE, Dates VARCHAR(10), "
                "Amount NUMERIC(19,6) DEFAULT 0, Qty INTEGER, Rate REAL, Flag SMALLINT DEFAULT 0, "
                "Memo VARCHAR(40), Pic %2)")
                .arg(conn().dialect().identityColumn(), conn().dialect().isPostgres()
                                                            ? QStringLiteral("BYTEA")
                                                            : QStringLiteral("BLOB")));
        // Bill i gets Amount i * 10.5, Qty i, Rate i / 4 and Flag 1 for odd i. B3, for example,
        // holds 31.5, 3, 0.75 and 1. Pic is left out and so stays null, and Id is numbered by the
        // engine.
        for (int i = 1; i <= 4; ++i)
            conn().execute(
                QStringLiteral("INSERT INTO Bill (BillNo, Dates, Amount, Qty, Rate, Flag, Memo) "
                               "VALUES (?, ?, ?, ?, ?, ?, ?)"),
                {QStringLiteral("B%1").arg(i), QDate(2024, 3, i), i * 10.5, i, i / 4.0, i % 2,
                 QStringLiteral("备注%1").arg(i)});
        conn().execute(
            QStringLiteral("CREATE TABLE Line (BillNo VARCHAR(20), ItemIndex INTEGER, Qty REAL, "
                           "PRIMARY KEY (BillNo, ItemIndex))"));
        // B1 has two lines, B2 and B3 one each, and B4 none; the detail test needs a bill without
        // lines.
        const QList<QVariantList> lines = {
            {"B1", 1, 1.0}, {"B1", 2, 2.0}, {"B2", 1, 3.0}, {"B3", 1, 4.0}};
        for (const QVariantList& l : lines)
            conn().execute(
                QStringLiteral("INSERT INTO Line (BillNo, ItemIndex, Qty) VALUES (?, ?, ?)"), l);
    }

    // Returns the query unopened, so a test can still set a sort or a column resolver that has to
    // be in place when the rows are read.
    std::unique_ptr<SqlQuery> bills(const QString& where = {}) {
        auto q = std::make_unique<SqlQuery>(&conn());
        q->setSql(QStringLiteral(
                      "SELECT Id, BillNo, Dates, Amount, Qty, Rate, Flag, Memo, Pic FROM Bill ") +
                  where + QStringLiteral(" ORDER BY Id"));
        // Dates is stored as text and Flag as SMALLINT, so without these declarations their fields
        // would take the engine's types.
        q->declareFieldType(QStringLiteral("Dates"), FieldType::Date);
        q->declareFieldType(QStringLiteral("Flag"), FieldType::Boolean);
        // Id is named twice: as the key that finds a row for update or delete, and as the identity
        // whose new value is read back after an insert.
        q->setUpdateTable(QStringLiteral("Bill"), {QStringLiteral("Id")}, QStringLiteral("Id"));
        return q;
    }
    // Asks the database and not a dataset. The column name is put into the statement as it stands,
    // so it must come from the test itself, while the bill number is bound. A bill that does not
    // exist gives an invalid QVariant, which is how the tests check for absence.
    QVariant dbValue(const QString& column, const QString& billNo) {
        return conn().scalar(QStringLiteral("SELECT %1 FROM Bill WHERE BillNo = ?").arg(column),
                             {billNo});
    }
    int billCount() { return conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Bill")).toInt(); }
};

TEST_P(SqlQueryTest, ColumnTypesFromEngineDeclarationAndResolver) {
    auto q = bills();
    QString askedTable;
    // The resolver is shared by all SqlQuery objects and this one captures a local by reference,
    // so it is taken out again right after open().
    SqlQuery::setColumnResolver(
        [&](const QString& table, const QString& column) -> std::optional<SqlQuery::ColumnInfo> {
            askedTable = table;
            // Both answers differ from the table on purpose: Memo is VARCHAR(40) and BillNo
            // VARCHAR(20) there. Seeing a Memo type and a size of 4 afterwards shows that the
            // resolver was heeded. An answer of nullopt leaves the type to the declaration or the
            // engine.
            if (column.compare(QStringLiteral("Memo"), Qt::CaseInsensitive) == 0)
                return SqlQuery::ColumnInfo{FieldType::Memo, 0};
            if (column.compare(QStringLiteral("BillNo"), Qt::CaseInsensitive) == 0)
                return SqlQuery::ColumnInfo{FieldType::String, 4};
            return std::nullopt;
        });
    q->open();
    SqlQuery::setColumnResolver({});
    EXPECT_EQ(askedTable, QStringLiteral("Bill"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("BillNo")).size(), 4);
    EXPECT_EQ(q->fieldByName(QStringLiteral("Memo")).size(), 0);
    // A sized field never cuts a longer text: the save refuses it, naming the field.
    q->edit();
    // Six characters against the size of 4 given by the resolver; cancel() then restores the row
    // before anything is saved.
    q->fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("商品编号过长"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("BillNo")).asString(), QStringLiteral("商品编号过长"));
    q->cancel();
    struct Case {
        const char* field;
        FieldType type;
        QMetaType::Type valueType;
    };
    // The lower-case "billno" also checks that fields are found whatever the case of the name.
    const QList<Case> cases = {
        {"Id", FieldType::Integer, QMetaType::LongLong},
        {"billno", FieldType::String, QMetaType::QString},
        {"Dates", FieldType::Date, QMetaType::QDate},
        {"Amount", FieldType::Float, QMetaType::Double},
        {"Qty", FieldType::Integer, QMetaType::LongLong},
        {"Rate", FieldType::Float, QMetaType::Double},
        {"Flag", FieldType::Boolean, QMetaType::Bool},
        {"Memo", FieldType::Memo, QMetaType::QString},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        Field& f = q->fieldByName(QString::fromLatin1(c.field));
        EXPECT_EQ(f.dataType(), c.type);
        // The type a field reports and the type of the value it holds are checked apart: Dates
        // could claim to be a date and still hand out the stored text.
        EXPECT_EQ(f.value().typeId(), int(c.valueType));
    }
    EXPECT_EQ(q->fieldByName(QStringLiteral("Dates")).fieldName(), QStringLiteral("Dates"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("Dates")).asDate(), QDate(2024, 3, 1));
    EXPECT_DOUBLE_EQ(q->fieldByName(QStringLiteral("Amount")).asFloat(), 10.5);
    EXPECT_TRUE(q->fieldByName(QStringLiteral("Flag")).asBoolean());
    EXPECT_TRUE(q->fieldByName(QStringLiteral("Pic")).isNull());
    EXPECT_EQ(q->recordCount(), 4);
}

// A date column kept as text reads as the date it spells; a text that is no
// date reads empty, with or without a time after it.
TEST_P(SqlQueryTest, DatesKeptAsTextReadAsDates) {
    conn().execute(QStringLiteral("CREATE TABLE Txt (N INTEGER, D VARCHAR(30))"));
    // The refused texts fail in different ways: 2023 is no leap year, there is no month 13, "0a"
    // is no number, and "abc" has no date form at all.
    const QList<QPair<QString, QDate>> cases = {
        {QStringLiteral("2024-03-05"), QDate(2024, 3, 5)},
        {QStringLiteral("2024-12-31 23:59:59"), QDate(2024, 12, 31)},
        {QStringLiteral("2024-02-29T08:00:00"), QDate(2024, 2, 29)},
        {QStringLiteral("2023-02-29"), QDate()},
        {QStringLiteral("2024-13-01"), QDate()},
        {QStringLiteral("2024-0a-01"), QDate()},
        {QStringLiteral("abc"), QDate()},
    };
    // N numbers the rows in list order, so that the reading loop below can walk cases and rows
    // side by side.
    for (int i = 0; i < cases.size(); ++i)
        conn().execute(QStringLiteral("INSERT INTO Txt (N, D) VALUES (?, ?)"), {i, cases[i].first});
    SqlQuery q(&conn());
    q.setSql(QStringLiteral("SELECT N, D FROM Txt ORDER BY N"));
    q.declareFieldType(QStringLiteral("D"), FieldType::Date);
    q.open();
    for (const auto& [text, date] : cases) {
        SCOPED_TRACE(text.toStdString());
        ASSERT_FALSE(q.eof());
        EXPECT_EQ(q.fieldByName(QStringLiteral("D")).asDate(), date);
        // Null exactly when the text spells no date, so a bad text cannot be mistaken for a real
        // value.
        EXPECT_EQ(q.fieldByName(QStringLiteral("D")).isNull(), !date.isValid());
        q.next();
    }
}

// A column the engine types by its values (SQLite: a sum, a whole value of a
// NUMERIC column) whose first rows are whole keeps the fraction of a later
// row: in one read, in a later page, and read again after a real came in.
// An integer column stays integer.
TEST_P(SqlQueryTest, WholeFirstRowsLeaveALaterFractionDecimal) {
    // SQLite stores a whole number in a NUMERIC column as an integer, so 100.0 comes back as 100
    // and the first rows look like an integer column.
    conn().execute(QStringLiteral("CREATE TABLE Sale (Grp VARCHAR(4), Amount NUMERIC(19,4))"));
    for (const auto& [grp, amount] :
         {std::pair{"A", 100.0}, {"A", 200.0}, {"B", 388.4}, {"C", 1.5}, {"C", 2.5}})
        conn().execute(QStringLiteral("INSERT INTO Sale (Grp, Amount) VALUES (?, ?)"),
                       {QString::fromLatin1(grp), amount});
    struct Case {
        const char* name;
        const char* sql;
        int pageSize;
        QList<double> values;
    };
    // The sums are 300, 388.4 and 4, so the fraction stands between two whole values. With pages
    // of two rows, 100 and 200 fill the first page and 388.4 arrives only with the second, when
    // the field type has already been settled once.
    const QList<Case> cases = {
        {"sum per group",
         "SELECT Grp, SUM(Amount) AS Total FROM Sale GROUP BY Grp ORDER BY Grp",
         0,
         {300, 388.4, 4}},
        {"numeric column",
         "SELECT Amount AS Total FROM Sale ORDER BY Grp, Amount",
         0,
         {100, 200, 388.4, 1.5, 2.5}},
        {"a later page",
         "SELECT Amount AS Total FROM Sale ORDER BY Grp, Amount",
         2,
         {100, 200, 388.4, 1.5, 2.5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SqlQuery q(&conn());
        q.setSql(QString::fromLatin1(c.sql));
        q.setPageSize(c.pageSize);
        q.open();
        q.fetchAll();
        QList<double> values;
        for (q.first(); !q.eof(); q.next()) {
            const Field& total = q.fieldByName(QStringLiteral("Total"));
            // Checked on each row: the whole values read before the fraction must be doubles too,
            // not only the ones after it.
            EXPECT_EQ(total.value().typeId(), int(QMetaType::Double))
                << total.asString().toStdString();
            values << total.asFloat();
        }
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(q.fieldByName(QStringLiteral("Total")).dataType(), FieldType::Float);
    }
    // Read again (a refresh of the same statement) after a real came in.
    SqlQuery q(&conn());
    // COUNT and SUM sit side by side because the first has to stay integer while the second turns
    // decimal.
    q.setSql(
        QStringLiteral("SELECT COUNT(*) AS Lines, SUM(Amount) AS Total FROM Sale "
                       "WHERE Grp = :Grp"));
    q.setParam(QStringLiteral("Grp"), QStringLiteral("A"));
    q.open();
    EXPECT_DOUBLE_EQ(q.fieldByName(QStringLiteral("Total")).asFloat(), 300);
    conn().execute(QStringLiteral("INSERT INTO Sale (Grp, Amount) VALUES ('A', 0.25)"));
    // Group A sums to a whole 300 on the first read and to 300.25 now. If the type were kept from
    // the first read, the fraction would be lost.
    q.requery();
    EXPECT_EQ(q.fieldByName(QStringLiteral("Total")).asString(), QStringLiteral("300.25"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("Lines")).dataType(), FieldType::Integer);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Lines")).asInteger(), 3);
}

TEST_P(SqlQueryTest, NamedParametersAreBoundNeverSpliced) {
    SqlQuery q(&conn());
    // The quoted ':notaparam' must not be taken for a parameter, and :HIGH is listed in lower
    // case; setParam() accepts either case.
    q.setSql(
        QStringLiteral("SELECT BillNo, ':notaparam' AS Lit FROM Bill "
                       "WHERE (Qty >= :low AND Qty <= :HIGH) OR BillNo = :no ORDER BY BillNo"));
    EXPECT_EQ(q.paramNames(), (QStringList{"low", "high", "no"}));
    q.setParam(QStringLiteral("LOW"), 2);
    q.setParam(QStringLiteral("high"), 3);
    // Spliced into the text, this value would make the condition true for all four bills. Bound,
    // it is a number no bill has, and only B2 and B3 come through the Qty range.
    q.setParam(QStringLiteral("no"), QStringLiteral("B1' OR '1'='1"));
    // An unknown name is refused at once, and the query remains usable with the values already
    // set.
    EXPECT_THROW(q.setParam(QStringLiteral("nope"), 1), DataSetError);
    q.open();
    EXPECT_EQ(q.recordCount(), 2);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Lit")).asString(), QStringLiteral(":notaparam"));
    q.setParam(QStringLiteral("no"), QStringLiteral("B1"));
    // The new value takes effect without setting the statement again: B1 joins B2 and B3. The
    // cursor stands on the first row, now B1, not on B2 where it was before.
    q.requery();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("BillNo")).asString(), QStringLiteral("B1"));
    EXPECT_EQ(q.recNo(), 1);

    SqlCommand cmd(&conn());
    cmd.setSql(QStringLiteral("UPDATE Bill SET Memo = :memo WHERE BillNo = :no OR BillNo = :no2"));
    cmd.setParam(QStringLiteral("memo"), QStringLiteral("改'了"));
    cmd.setParam(QStringLiteral("no"), QStringLiteral("B2"));
    cmd.setParam(QStringLiteral("no2"), QStringLiteral("B3"));
    // execute() returns the number of rows changed, here B2 and B3.
    EXPECT_EQ(cmd.execute(), 2);
    EXPECT_EQ(dbValue(QStringLiteral("Memo"), QStringLiteral("B3")).toString(),
              QStringLiteral("改'了"));
}

// Another statement in place of the open one: its rows when it runs; when it
// fails, the rows, the statement and its parameters of before.
TEST_P(SqlQueryTest, AnotherStatementReplacesTheRowsOnlyWhenItRuns) {
    SqlQuery q(&conn());
    // Walks to the end, so the cursor is past the last row afterwards; a test that cares about
    // position has to move it again.
    const auto billNos = [&q] {
        QStringList out;
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("BillNo")).asString();
        return out;
    };
    const QString from = QStringLiteral("SELECT BillNo, Qty FROM Bill WHERE Qty >= :low ");
    // The parameters belong to the new statement, so they are set in a callback that runs once its
    // names are known. Setting them beforehand would address the parameters of the old one.
    q.reopenWith(from + QStringLiteral("ORDER BY BillNo"),
                 [&q] { q.setParam(QStringLiteral("low"), 3); });
    EXPECT_EQ(billNos(), (QStringList{"B3", "B4"}));
    // Qty >= 2 gives B2, B3 and B4, the memo condition drops B3, and the descending order puts B4
    // first.
    q.reopenWith(from + QStringLiteral("AND Memo <> :memo ORDER BY BillNo DESC"), [&q] {
        q.setParam(QStringLiteral("low"), 2);
        q.setParam(QStringLiteral("memo"), QStringLiteral("备注3"));
    });
    EXPECT_EQ(q.recNo(), 1);
    EXPECT_EQ(billNos(), (QStringList{"B4", "B2"}));
    // Puts the cursor on the second row, B2, so that the failed reopen can be seen to keep the
    // position as well as the rows.
    q.first();
    q.next();
    // The callback sets a parameter the old statement does not have, so the old names and values
    // must come back together with the old text.
    EXPECT_THROW(q.reopenWith(QStringLiteral("SELECT BillNo, Qty FROM NoSuchTable WHERE Qty > :q"),
                              [&q] { q.setParam(QStringLiteral("q"), 0); }),
                 std::exception);
    EXPECT_TRUE(q.active());
    EXPECT_EQ(q.fieldByName(QStringLiteral("BillNo")).asString(), QStringLiteral("B2"));
    EXPECT_EQ(billNos(), (QStringList{"B4", "B2"}));
    EXPECT_EQ(q.paramNames(), (QStringList{"low", "memo"}));
    // B1 now meets Qty >= 2 and its memo differs from the excluded one. That it appears after
    // requery() shows the earlier statement runs again with its earlier values, which paramNames()
    // alone would not prove.
    conn().execute(QStringLiteral("UPDATE Bill SET Qty = 9 WHERE BillNo = 'B1'"));
    q.requery();
    EXPECT_EQ(billNos(), (QStringList{"B4", "B2", "B1"}));
}

TEST_P(SqlQueryTest, PositionalMarksTakeTheirValuesInOrder) {
    // A '?' inside quotes is text, not a mark (the PostgreSQL driver numbers
    // the marks itself and counts one in a comment, so comments hold none).
    SqlQuery q(&conn());
    // The newline ends the "--" comment; without it the ORDER BY would be part of the comment. The
    // second value holds quotes: bound, it differs from each memo, and Qty >= 2 leaves three
    // bills.
    q.setSql(QStringLiteral("SELECT BillNo, 'why?' AS Lit FROM Bill /* which */ "
                            "WHERE Qty >= ? AND Memo <> ? -- and\n ORDER BY BillNo"),
             {2, QStringLiteral("备注3' OR '1'='1")});
    q.open();
    EXPECT_EQ(q.recordCount(), 3);
    EXPECT_EQ(q.fieldByName(QStringLiteral("Lit")).asString(), QStringLiteral("why?"));
    q.requery();
    EXPECT_EQ(q.recordCount(), 3);
    q.close();
    // The number of values must equal the number of marks, in both directions: one mark without a
    // value is refused here, and below a value whose only '?' is quoted text.
    EXPECT_THROW(q.setSql(QStringLiteral("SELECT BillNo FROM Bill WHERE Qty = ?"), {}),
                 DataSetError);
    EXPECT_THROW(q.setSql(QStringLiteral("SELECT '?' FROM Bill"), {1}), DataSetError);
}

TEST_P(SqlQueryTest, PostgresCastsAreNotParameters) {
    if (engine() != Engine::PostgreSQL) GTEST_SKIP() << "a PostgreSQL cast";
    SqlQuery q(&conn());
    // The double colon must not start a parameter named "text"; q is the only name found.
    q.setSql(QStringLiteral("SELECT Qty::text AS T FROM Bill WHERE Qty = :q"));
    EXPECT_EQ(q.paramNames(), QStringList{"q"});
    q.setParam(QStringLiteral("q"), 2);
    q.open();
    // PostgreSQL folds the unquoted alias T to lower case.
    EXPECT_EQ(q.fieldByName(QStringLiteral("t")).asString(), QStringLiteral("2"));
}

TEST_P(SqlQueryTest, WriteBackInsertsUpdatesAndDeletesByKey) {
    auto q = bills();
    q->open();
    // Id is not set: the engine assigns it, and post() brings it into the row.
    q->append();
    q->fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("B9"));
    q->fieldByName(QStringLiteral("Dates")).setValue(QDate(2024, 5, 6));
    q->fieldByName(QStringLiteral("Flag")).setAsBoolean(true);
    q->fieldByName(QStringLiteral("Amount")).setAsFloat(1.25);
    q->post();
    const qint64 newId = q->fieldByName(QStringLiteral("Id")).asInteger();
    EXPECT_GT(newId, 4);  // the identity came back into the row
    // The number in the row has to be the one stored for this very bill, not merely one above the
    // four seeded.
    EXPECT_EQ(dbValue(QStringLiteral("Id"), QStringLiteral("B9")).toLongLong(), newId);
    // The QDate is stored as ISO text that fits VARCHAR(10), without a time.
    EXPECT_EQ(dbValue(QStringLiteral("Dates"), QStringLiteral("B9")).toString(),
              QStringLiteral("2024-05-06"));
    EXPECT_EQ(dbValue(QStringLiteral("Flag"), QStringLiteral("B9")).toInt(), 1);

    // Only changed columns are written: another user's change of another column stays.
    ASSERT_TRUE(q->locate(QStringLiteral("BillNo"), QStringLiteral("B2")));
    // The dataset still holds the old memo of B2, so writing back the whole row would undo this
    // change.
    conn().execute(QStringLiteral("UPDATE Bill SET Memo = 'other' WHERE BillNo = 'B2'"));
    q->edit();
    q->fieldByName(QStringLiteral("Qty")).setAsInteger(77);
    q->post();
    EXPECT_EQ(dbValue(QStringLiteral("Qty"), QStringLiteral("B2")).toInt(), 77);
    EXPECT_EQ(dbValue(QStringLiteral("Memo"), QStringLiteral("B2")).toString(),
              QStringLiteral("other"));

    q->edit();
    // The key is Id, so renaming the bill does not hinder finding its row.
    q->fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("B2x"));
    q->post();
    EXPECT_EQ(dbValue(QStringLiteral("Qty"), QStringLiteral("B2x")).toInt(), 77);

    q->deleteRecord();
    EXPECT_FALSE(dbValue(QStringLiteral("Id"), QStringLiteral("B2x")).isValid());
    // Four seeded bills, plus B9, minus the deleted B2x.
    EXPECT_EQ(billCount(), 4);

    // Bytes pass through unchanged.
    QByteArray bytes("\x00\x01\xff\xfe'\"\\", 7);
    ASSERT_TRUE(q->locate(QStringLiteral("BillNo"), QStringLiteral("B1")));
    q->edit();
    // Seven bytes, with the length given because the first is zero. They include quotes and a
    // backslash, which would be mangled if the value were written into the statement as text.
    q->fieldByName(QStringLiteral("Pic")).setAsBytes(bytes);
    q->post();
    // A second query has to read the bytes from the database; the first would show its own copy.
    SqlQuery again(&conn());
    again.setSql(QStringLiteral("SELECT Pic FROM Bill WHERE BillNo = 'B1'"));
    again.open();
    EXPECT_EQ(again.fieldByName(QStringLiteral("Pic")).asBytes(), bytes);
}

// A table that keeps change stamps (RowStamp.h): every write-back claims its
// row. A dataset that read the row before another one wrote it is refused
// and keeps what was typed; its own posts follow the stamp; a dataset that
// does not read the stamp still raises it; a check outside a transaction
// writes nothing.
TEST_P(SqlQueryTest, WriteBackOfAStampedRowClaimsItsStamp) {
    // RowVer is the stamp: it starts at 0 and goes up by one with each successful write.
    conn().execute(
        QStringLiteral("CREATE TABLE Partner (Id VARCHAR(10) PRIMARY KEY, "
                       "Name VARCHAR(20), RowVer INTEGER DEFAULT 0)"));
    conn().execute(QStringLiteral("INSERT INTO Partner (Id, Name) VALUES ('P1', '甲')"));
    // The column list decides whether the dataset reads the stamp: "*" includes RowVer, "Id, Name"
    // does not.
    const auto open = [&](const QString& columns) {
        auto q = std::make_unique<SqlQuery>(&conn());
        q->setSql(QStringLiteral("SELECT %1 FROM Partner ORDER BY Id").arg(columns));
        q->setUpdateTable(QStringLiteral("Partner"), {QStringLiteral("Id")});
        q->open();
        return q;
    };
    const auto rename = [](SqlQuery& q, const char* name) {
        q.edit();
        q.fieldByName(QStringLiteral("Name")).setAsString(QString::fromUtf8(name));
        q.post();
    };
    const auto stored = [&](const char* column) {
        return conn().scalar(
            QStringLiteral("SELECT %1 FROM Partner WHERE Id = 'P1'").arg(QLatin1String(column)));
    };
    // Both datasets read RowVer 0 here, before either writes.
    auto mine = open(QStringLiteral("*"));
    auto theirs = open(QStringLiteral("*"));
    rename(*theirs, "乙");
    // The first rename raised the stamp to 1. This one succeeds only if the dataset took over that
    // 1 after its own post; it then raises the stamp to 2.
    rename(*theirs, "丙");  // its own stamp follows each post
    EXPECT_EQ(stored("RowVer").toInt(), 2);
    EXPECT_EQ(theirs->fieldByName(QStringLiteral("RowVer")).asInteger(), 2);
    try {
        // This dataset still holds stamp 0 while the table holds 2, so its claim must fail.
        rename(*mine, "丁");
        ADD_FAILURE() << "a stale row was written";
    } catch (const RowChanged& e) {
        // The row exists but was changed; gone() is true only in the later case, where it was
        // deleted.
        EXPECT_FALSE(e.gone());
    }
    // The refused post leaves the dataset in Edit with the typed name, while the table keeps the
    // other user's name and stamp.
    EXPECT_EQ(mine->state(), DataSetState::Edit);
    EXPECT_EQ(mine->fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("丁"));
    EXPECT_EQ(stored("Name").toString(), QStringLiteral("丙"));
    EXPECT_EQ(stored("RowVer").toInt(), 2);
    mine->cancel();

    // A dataset read without the stamp has nothing to be checked against:
    // its write and its delete are refused, nothing written.
    auto unstamped = open(QStringLiteral("Id, Name"));
    // A logic_error and not RowChanged: the dataset was set up without the stamp column, which is
    // a mistake in the calling code and no clash between users.
    EXPECT_THROW(rename(*unstamped, "戊"), std::logic_error);
    // Leaves the edit that the refused post kept open, so that the delete starts from a clean
    // browsing state.
    unstamped->cancel();
    EXPECT_THROW(unstamped->deleteRecord(), std::logic_error);
    EXPECT_EQ(stored("Name").toString(), QStringLiteral("丙"));
    EXPECT_EQ(stored("RowVer").toInt(), 2);
    // The refused attempts did not touch the stamp, so the 2 held here is still current and
    // becomes 3.
    rename(*theirs, "戊");
    EXPECT_EQ(stored("RowVer").toInt(), 3);

    // A row inserted here starts at 0 and is changed again from here; a
    // delete of a row gone meanwhile is refused as gone.
    theirs->append();
    theirs->fieldByName(QStringLiteral("Id")).setAsString(QStringLiteral("P2"));
    theirs->post();
    // RowVer was not set by hand; the dataset must know the 0 at once, or the rename that follows
    // would have no stamp to claim with.
    EXPECT_EQ(theirs->fieldByName(QStringLiteral("RowVer")).asInteger(), 0);
    rename(*theirs, "庚");
    // Removes the row past the dataset, which still shows P2 and believes it can delete it.
    conn().execute(QStringLiteral("DELETE FROM Partner WHERE Id = 'P2'"));
    try {
        theirs->deleteRecord();
        ADD_FAILURE() << "a vanished row was deleted";
    } catch (const RowChanged& e) {
        EXPECT_TRUE(e.gone());
        EXPECT_EQ(e.message(), QStringLiteral("此记录已被其他用户删除。"));
    }

    // Outside a transaction a claim compares only.
    EXPECT_EQ(
        ClaimRow(conn(), QStringLiteral("Partner"), {QStringLiteral("Id")}, {QStringLiteral("P1")},
                 RowStamp(3), StampedRow::Document, StampedWrite::Modify),
        RowStamp(3));
    // The call above passed the current stamp 3 and got 3 back without raising it. Stamp 2 is
    // stale and refused even though nothing would be written.
    EXPECT_THROW(
        ClaimRow(conn(), QStringLiteral("Partner"), {QStringLiteral("Id")}, {QStringLiteral("P1")},
                 RowStamp(2), StampedRow::Document, StampedWrite::Modify),
        RowChanged);
    EXPECT_EQ(stored("RowVer").toInt(), 3);
    // A claim that names no stamp is refused; one that guards nothing, by
    // name, raises the stamp unchecked.
    const auto claim = [&](const RowStamp& read) {
        // Inside a transaction a successful claim does raise the stamp, unlike the two calls
        // above.
        conn().transact([&] {
            ClaimRow(conn(), QStringLiteral("Partner"), {QStringLiteral("Id")},
                     {QStringLiteral("P1")}, read, StampedRow::Record, StampedWrite::Modify);
        });
    };
    // A default-made RowStamp means that nobody read one. It is refused, so a forgotten stamp does
    // not turn into an unchecked write.
    EXPECT_THROW(claim(RowStamp()), std::logic_error);
    EXPECT_EQ(stored("RowVer").toInt(), 3);
    // Skipping the check has to be asked for by name; the stamp still rises from 3 to 4, so other
    // datasets notice the write.
    claim(RowStamp::NotGuarded());
    EXPECT_EQ(stored("RowVer").toInt(), 4);
}

TEST_P(SqlQueryTest, WriteBackJoinsTheCallersTransaction) {
    auto q = bills();
    q->open();
    try {
        // Both posts run inside the caller's transaction, and the exception leaving the lambda
        // rolls it back. A write-back that committed by itself would survive that.
        conn().transact([&] {
            q->append();
            q->fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("T1"));
            q->post();
            ASSERT_TRUE(q->locate(QStringLiteral("BillNo"), QStringLiteral("B1")));
            q->deleteRecord();
            throw std::runtime_error("the document fails later");
        });
    } catch (const std::runtime_error&) {
    }
    // The count alone proves little: one insert and one delete that both stayed would also leave
    // four. The two lookups below tell the cases apart.
    EXPECT_EQ(billCount(), 4);
    EXPECT_TRUE(dbValue(QStringLiteral("Id"), QStringLiteral("B1")).isValid());
    EXPECT_FALSE(dbValue(QStringLiteral("Id"), QStringLiteral("T1")).isValid());
}

TEST_P(SqlQueryTest, FailedWriteBackKeepsTheUsersValues) {
    auto q = bills();
    q->open();
    struct Case {
        const char* what;
        // Brings the dataset to an unsaved insert or edit with "mine" in Memo; the loop then posts
        // it and expects the failure.
        std::function<void(SqlQuery&)> act;
        DataSetState state;
        const char* message;  // part of the error; empty: only that it failed
    };
    const QList<Case> cases = {
        {"insert of a duplicate",
         [](SqlQuery& s) {
             s.append();
             s.fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("B1"));
             s.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("mine"));
         },
         DataSetState::Insert, ""},
        {"update to a duplicate",
         [](SqlQuery& s) {
             ASSERT_TRUE(s.locate(QStringLiteral("BillNo"), QStringLiteral("B2")));
             s.edit();
             s.fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("B3"));
             s.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("mine"));
         },
         DataSetState::Edit, ""},
        {"update of a row deleted meanwhile",
         [this](SqlQuery& s) {
             ASSERT_TRUE(s.locate(QStringLiteral("BillNo"), QStringLiteral("B4")));
             // Deleted after the dataset has read it, so the edit works on a row that only the
             // client still has.
             conn().execute(QStringLiteral("DELETE FROM Bill WHERE BillNo = 'B4'"));
             s.edit();
             s.fieldByName(QStringLiteral("Memo")).setAsString(QStringLiteral("mine"));
         },
         DataSetState::Edit, "找不到要保存的记录"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.act(*q);
        // Counted after the case has prepared its row, since the third one deletes a bill itself;
        // only what post() does may show in the comparison.
        const int before = billCount();
        try {
            q->post();
            ADD_FAILURE() << "the post succeeded";
        } catch (const DbError& e) {
            EXPECT_NE(sqMessage(e).find(c.message), std::string::npos) << sqMessage(e);
        }
        // Staying in Insert or Edit lets the user correct the row and post again without typing it
        // anew.
        EXPECT_EQ(q->state(), c.state);
        EXPECT_EQ(q->fieldByName(QStringLiteral("Memo")).asString(), QStringLiteral("mine"));
        EXPECT_EQ(billCount(), before);
        // Drops the refused row, so that the next case can move to another record.
        q->cancel();
    }
    // The client store still holds B4 although the table has lost it: three bills remain there
    // against four here.
    EXPECT_EQ(q->recordCount(), 4);  // nothing was added to the client store either

    // A delete that finds nothing keeps the row.
    ASSERT_TRUE(q->locate(QStringLiteral("BillNo"), QStringLiteral("B4")));
    EXPECT_THROW(q->deleteRecord(), DbError);
    EXPECT_EQ(q->fieldByName(QStringLiteral("BillNo")).asString(), QStringLiteral("B4"));
    EXPECT_EQ(q->recordCount(), 4);

    // OnPostError may retry after mending the row, or abort quietly.
    q->OnPostError = [](DataSet& ds, const std::exception&, DataAction& action) {
        ds.fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("B77"));
        action = DataAction::Retry;
    };
    q->append();
    q->fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("B1"));
    q->post();
    EXPECT_EQ(q->fieldByName(QStringLiteral("BillNo")).asString(), QStringLiteral("B77"));
    // Abort turns the database error into OperationAborted, yet the row still stays open for
    // editing as after any other failed post.
    q->OnPostError = [](DataSet&, const std::exception&, DataAction& action) {
        action = DataAction::Abort;
    };
    q->append();
    q->fieldByName(QStringLiteral("BillNo")).setAsString(QStringLiteral("B1"));
    EXPECT_THROW(q->post(), OperationAborted);
    EXPECT_EQ(q->state(), DataSetState::Insert);
    q->cancel();
}

TEST_P(SqlQueryTest, RefreshKeepsBookmarksOnTheirRows) {
    auto q = bills();
    // This sort is applied by the dataset to the loaded rows; the statement itself orders by Id.
    q->setSort(QStringLiteral("BillNo DESC"));
    q->open();
    ASSERT_TRUE(q->locate(QStringLiteral("BillNo"), QStringLiteral("B2")));
    const Bookmark b2 = q->bookmark();
    ASSERT_TRUE(q->locate(QStringLiteral("BillNo"), QStringLiteral("B3")));
    const Bookmark b3 = q->bookmark();
    // One bill comes, one changes and one goes, all past the dataset, so refresh() has to match
    // old rows to new ones by key and not by position.
    conn().execute(QStringLiteral("INSERT INTO Bill (BillNo, Memo) VALUES ('B25', 'new')"));
    conn().execute(QStringLiteral("UPDATE Bill SET Memo = 'changed' WHERE BillNo = 'B2'"));
    conn().execute(QStringLiteral("DELETE FROM Bill WHERE BillNo = 'B3'"));
    // refresh() keeps the current row, so the cursor is first put on B2, whose place in the order
    // changes.
    q->gotoBookmark(b2);
    q->refresh();
    EXPECT_EQ(q->recordCount(), 4);
    EXPECT_EQ(q->fieldByName(QStringLiteral("BillNo")).asString(), QStringLiteral("B2"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("Memo")).asString(), QStringLiteral("changed"));
    // Numbers compare as text, so B25 sorts after B2 and comes before it in descending order. B2
    // was third before as well, with B3 now replaced by B25.
    EXPECT_EQ(q->recNo(), 3);  // B4, B25, B2, B1
    // Moves away first, or the bookmark would have nothing to prove.
    q->first();
    q->gotoBookmark(b2);
    EXPECT_EQ(q->fieldByName(QStringLiteral("BillNo")).asString(), QStringLiteral("B2"));
    EXPECT_FALSE(q->bookmarkValid(b3));
}

TEST_P(SqlQueryTest, SortingLoadedRows) {
    auto q = bills();
    // B1 and B3 have the flag set and come first; within each flag the larger amount leads, 31.5
    // before 10.5 and then 42 before 21.
    q->setSort(QStringLiteral("Flag DESC, Amount DESC"));
    q->open();
    auto order = [&] {
        QStringList out;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QStringLiteral("BillNo")).asString();
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(order(), QStringLiteral("B3,B1,B4,B2"));
    // order() has left the cursor at the end, so the test needs a current row again before it
    // changes the sort.
    ASSERT_TRUE(q->locate(QStringLiteral("BillNo"), QStringLiteral("B4")));
    q->setSort(QStringLiteral("qty"));
    EXPECT_EQ(q->fieldByName(QStringLiteral("BillNo")).asString(),
              QStringLiteral("B4"));  // stays on its row
    EXPECT_EQ(q->recNo(), 4);
    EXPECT_EQ(order(), QStringLiteral("B1,B2,B3,B4"));
    // A sort that is refused must leave the one in force untouched, as the next line checks.
    EXPECT_THROW(q->setSort(QStringLiteral("Nope")), DataSetError);
    EXPECT_EQ(q->sort(), QStringLiteral("qty"));
    EXPECT_THROW(q->setSort(QStringLiteral("Qty SIDEWAYS")), DataSetError);
    q->setSort(QStringLiteral("Memo DESC"));
    EXPECT_EQ(order(), QStringLiteral("B4,B3,B2,B1"));
    // An empty sort returns to the order of the statement, which is by Id.
    q->setSort(QString());
    EXPECT_EQ(order(), QStringLiteral("B1,B2,B3,B4"));
}

TEST_P(SqlQueryTest, DetailQueryRereadsRowsForEachMasterRecord) {
    auto master = bills();
    master->open();
    DataSource src(master.get());
    SqlQuery lines(&conn());
    // The parameter has the name of the master field, and its value comes from the master's
    // current record, so it is not set by hand.
    lines.setSql(QStringLiteral(
        "SELECT BillNo, ItemIndex, Qty FROM Line WHERE BillNo = :BillNo ORDER BY ItemIndex"));
    // The key has two columns and there is no identity: ItemIndex must be given by the user,
    // BillNo by the link.
    lines.setUpdateTable(QStringLiteral("Line"),
                         {QStringLiteral("BillNo"), QStringLiteral("ItemIndex")});
    lines.setMasterFields(QStringLiteral("BillNo"));
    lines.setMasterSource(&src);
    lines.open();
    EXPECT_EQ(lines.recordCount(), 2);
    EXPECT_TRUE(lines.isSequenced());  // the rows are the master's: nothing is filtered
    // Moving the master is enough to make the detail read again, here the single line of B2.
    master->next();
    EXPECT_EQ(lines.recordCount(), 1);
    EXPECT_DOUBLE_EQ(lines.fieldByName(QStringLiteral("Qty")).asFloat(), 3.0);
    lines.append();
    // A new line gets the linked field from the master, so it belongs to B2 before anything is
    // typed.
    EXPECT_EQ(lines.fieldByName(QStringLiteral("billno")).asString(), QStringLiteral("B2"));
    lines.fieldByName(QStringLiteral("ItemIndex")).setAsInteger(2);
    lines.post();
    EXPECT_EQ(
        conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Line WHERE BillNo = 'B2'")).toInt(), 2);
    // A row whose key changes is found by its old key.
    lines.edit();
    // ItemIndex is part of the key: the update has to look for 2 while it writes 5. Searching for
    // the new value would find no row, and the count of two below shows that no extra line was
    // added instead.
    lines.fieldByName(QStringLiteral("ItemIndex")).setAsInteger(5);
    lines.post();
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral(
                      "SELECT COUNT(*) FROM Line WHERE BillNo = 'B2' AND ItemIndex = 5"))
                  .toInt(),
              1);
    EXPECT_EQ(
        conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Line WHERE BillNo = 'B2'")).toInt(), 2);
    // Lines edited in the client store survive anything of the master but a new master record.
    lines.setUpdateTable(QString(), {});
    lines.append();
    lines.fieldByName(QStringLiteral("ItemIndex")).setAsInteger(9);
    lines.post();
    // None of these calls changes the master's current bill. Reading the detail again would drop
    // the unsaved line and leave two, so the count of three shows that it was not read.
    master->disableControls();
    master->enableControls();
    master->refresh();
    EXPECT_EQ(lines.recordCount(), 3);
    // B4 has no lines, so nothing of B2 may linger, the client-only line included.
    master->last();
    EXPECT_TRUE(lines.isEmpty());
    master->first();
    EXPECT_EQ(lines.recordCount(), 2);
    master->close();
    EXPECT_TRUE(lines.isEmpty());  // no master record: no lines
}

ERP_ON_BOTH_ENGINES(SqlQueryTest);

TEST(TextLength, CountsCharactersAsVarcharDoes) {
    // QString stores the emoji as two UTF-16 units, so size() would give 4 for the last text where
    // a VARCHAR counts 3 characters.
    const QList<QPair<QString, int>> cases = {
        {QString(), 0},
        {QStringLiteral("abc"), 3},
        {QStringLiteral("商品abc"), 5},
        {QStringLiteral("x\U0001F600y"), 3},  // beyond the basic plane: one character
    };
    for (const auto& [text, length] : cases)
        EXPECT_EQ(textLength(text), length) << text.toStdString();
}

TEST(SchemaColumns, TellWhatAColumnHolds) {
    // The two tables share Dates with different types and Name with different sizes, so a lookup
    // without a table has real conflicts to settle.
    erp::schema::Schema schema;
    schema.table(QStringLiteral("A"))
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("Name"), 20)
        .boolean(QStringLiteral("IsOk"))
        .numeric(QStringLiteral("Qty"));
    schema.table(QStringLiteral("B"))
        .dateTime(QStringLiteral("Dates"))
        .text(QStringLiteral("Name"), 40)
        .memo(QStringLiteral("Note"));
    struct Case {
        const char* table;
        const char* column;
        std::optional<FieldType> type;
        int size;
    };
    // An empty or unknown table name searches all tables. Disagreeing types give no answer, while
    // disagreeing sizes, 20 and 40, keep the type and drop the limit to 0.
    const QList<Case> cases = {
        {"A", "dates", FieldType::Date, 0},
        {"b", "Dates", FieldType::DateTime, 0},
        {"", "Dates", std::nullopt, 0},  // the tables disagree
        {"A", "Name", FieldType::String, 20},
        {"", "Name", FieldType::String, 0},  // sizes disagree: no limit
        {"", "IsOk", FieldType::Boolean, 0},
        {"Other", "Note", FieldType::Memo, 0},  // an unknown table: any table's column
        {"A", "Qty", std::nullopt, 0},          // numbers are the engine's
        {"", "Nope", std::nullopt, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.table) + "." + c.column);
        const auto info = erp::schema::columnInfo(schema, QString::fromLatin1(c.table),
                                                  QString::fromLatin1(c.column));
        // Has to stop the test on a mismatch, since the lines below read both optionals and only
        // info is tested again.
        ASSERT_EQ(info.has_value(), c.type.has_value());
        if (!info) continue;
        EXPECT_EQ(info->type, *c.type);
        EXPECT_EQ(info->size, c.size);
    }
}

}  // namespace
