/*
 * Checks one shared set of dataset behaviours against whatever kind of dataset the test parameter
 * builds. SetUp gets a harness from the parameter, a test describes its table as plain data, and
 * the harness turns that into a DataSet which the test drives through the common interface. Many
 * expected values come from the row formulas of goods(), so changing those changes numbers
 * asserted below. Several tests run a table of steps on one dataset, each step starting from the
 * cursor and state the last one left, so order matters. Where kinds differ, the harness tells
 * which applies.
 */
#include "tests/support/DataSetContract.h"

#include <QByteArray>
#include <QDate>
#include <QStringList>

#include "platform/db/DbError.h"

namespace erp::test {

using db::DataSet;
using db::DataSetState;
using db::FieldType;

// The value carries no meaning. A reference to this symbol makes a linker take this object file
// out of a static library, and with it the static registrations of the suite.
int dataSetContractAnchor() {
    return 1;
}

// The result becomes part of the test's name, so the parameter names must be unique within an
// instantiation and hold only letters, digits and underscores.
std::string dataSetContractName(const ::testing::TestParamInfo<DataSetContractParam>& info) {
    return info.param.name;
}

// A factory that cannot build its harness returns null and puts the cause in `reason`. The skip
// then keeps the test body from running, so the tests may use harness() without a null check.
void DataSetContract::SetUp() {
    std::string reason;
    harness_ = GetParam().make(&reason);
    if (!harness_) GTEST_SKIP() << reason;
}

// Also runs after a skip in SetUp, when the pointer is null and the reset does nothing. Locals of
// a test body, such as its links and data sources, are already gone by now.
void DataSetContract::TearDown() {
    harness_.reset();
}

// Row i is computed from i alone: row 3 is Id 3, Code C003, Qty 4.5, date 2024-01-03, Flag true.
// With 0 rows the columns are still there, which gives an empty table that can be opened.
TestTable DataSetContract::goods(int rows) {
    TestTable s;
    s.name = QStringLiteral("CGoods");
    s.columns = {{QStringLiteral("Id"), FieldType::Integer},
                 {QStringLiteral("Code"), FieldType::String, 10},
                 {QStringLiteral("Name"), FieldType::String, 20},
                 {QStringLiteral("Qty"), FieldType::Float},
                 {QStringLiteral("Dates"), FieldType::Date},
                 {QStringLiteral("Flag"), FieldType::Boolean}};
    // The first five names are picked for the locate cases: two that differ in case and length but
    // share a beginning (banana split, Banana), and one outside ASCII. Their positions matter,
    // since name n belongs to Id n.
    const QStringList names = {QStringLiteral("Apple"), QStringLiteral("banana split"),
                               QStringLiteral("苹果汁"), QStringLiteral("Banana"),
                               QStringLiteral("cherry")};
    for (int i = 1; i <= rows; ++i) {
        const QString name = i <= names.size() ? names[i - 1] : QStringLiteral("Item %1").arg(i);
        // The letter wraps after 26 rows while the number runs on: row 26 is Z026 and row 27 is
        // A027. Multiples of 1.5 are exact in binary, so Qty can be searched for and compared
        // without rounding.
        s.rows << QVariantList{
            i,
            QStringLiteral("%1%2").arg(QChar(u'A' + (i - 1) % 26)).arg(i, 3, 10, QLatin1Char('0')),
            name,
            i * 1.5,
            QDate(2024, 1, 1).addDays(i - 1),
            i % 2 == 1};
    }
    return s;
}

DataSet& DataSetContract::makeGoods(int rows) {
    return harness().create(goods(rows));
}

namespace {

// Reads through the field, so it gives the record the fields currently show. After a link's
// setActiveRecord that is the painted row and not the cursor's record.
int cid(DataSet& ds) {
    return int(ds.fieldByName(QStringLiteral("Id")).asInteger());
}

// The ids in the current order; the cursor is left on the first record.
QList<int> cids(DataSet& ds) {
    QList<int> out;
    // The walk moves the real cursor: it ends a pending edit and fires scroll events. Check recNo
    // or the current id before calling this, not after.
    for (ds.first(); !ds.eof(); ds.next()) out << cid(ds);
    ds.first();
    return out;
}

// A failed ASSERT leaves just this helper and the calling test goes on, so a missing record can
// bring follow-up failures there. Under a filter, a hidden record counts as missing.
void cgoto(DataSet& ds, int id) {
    ASSERT_TRUE(ds.locate(QStringLiteral("Id"), id)) << "no record " << id;
}

// A DbError is asked for its own message(); other exceptions give what(). The cast to a pointer
// yields null instead of throwing when the type does not match.
std::string cmessage(const std::exception& e) {
    if (auto* d = dynamic_cast<const db::DbError*>(&e)) return d->message().toStdString();
    return e.what();
}

// Passes when the error's text contains `text`, so a message may say more around it. It is a macro
// so that `stmt` runs inside the try and can be printed by #stmt. The do/while makes it one
// statement, usable in an if without braces. Exceptions not derived from std::exception are not
// caught here.
#define EXPECT_THROW_TEXT(stmt, text)                                              \
    do {                                                                           \
        try {                                                                      \
            stmt;                                                                  \
            ADD_FAILURE() << "no error from " #stmt;                               \
        } catch (const std::exception& e_) {                                       \
            EXPECT_NE(cmessage(e_).find(text), std::string::npos) << cmessage(e_); \
        }                                                                          \
    } while (0)

// A link that writes down what it is told.
class RecordingLink : public db::DataLink {
  public:
    // One entry for each notification, in order of arrival; the tests clear it before a step and
    // compare it whole, so an extra or repeated notification fails as well as a missing one.
    QStringList log;

  protected:
    void activeChanged() override { log << QStringLiteral("active:%1").arg(active() ? 1 : 0); }
    void dataSetChanged() override { log << QStringLiteral("changed"); }
    // A null field stands for the record as a whole and is written as *.
    void recordChanged(db::Field* f) override {
        log << QStringLiteral("record:%1").arg(f ? f->fieldName() : QStringLiteral("*"));
    }
    void dataSetScrolled(int d) override { log << QStringLiteral("scrolled:%1").arg(d); }
    void editingChanged() override { log << QStringLiteral("editing:%1").arg(editing() ? 1 : 0); }
    void updateData() override { log << QStringLiteral("update"); }
    void layoutChanged() override { log << QStringLiteral("layout"); }
};

}  // namespace

// The suite lives in the shared test library; only the test binaries of the
// dataset kinds instantiate it.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(DataSetContract);

// Walks one dataset through a chain of moves and compares id, record number and both end flags
// after each. Closing comes last, since a closed dataset refuses to move.
TEST_P(DataSetContract, NavigationMovesTheCursorAndSetsBofEof) {
    DataSet& ds = makeGoods(5);
    EXPECT_TRUE(ds.active());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(ds.recordCount(), 5);
    EXPECT_FALSE(ds.isEmpty());
    EXPECT_TRUE(ds.isSequenced());

    // One move and the position expected after it; recNo counts from 1.
    struct Step {
        const char* what;
        std::function<void(DataSet&)> act;
        int id, recNo;
        bool bof, eof;
    };
    // Each move starts where the previous one ended. moveBy returns the signed distance really
    // covered: from record 4, moveBy(5) covers 1 and sets eof, and later moveBy(-10) from record 4
    // covers -3 and sets bof. The flags report a move that ran into an end, or first() and last(),
    // and the next move inwards clears them.
    const QList<Step> steps = {
        {"open", [](DataSet&) {}, 1, 1, true, false},
        {"next", [](DataSet& d) { d.next(); }, 2, 2, false, false},
        {"moveBy 2", [](DataSet& d) { EXPECT_EQ(d.moveBy(2), 2); }, 4, 4, false, false},
        {"moveBy 5 stops at the end", [](DataSet& d) { EXPECT_EQ(d.moveBy(5), 1); }, 5, 5, false,
         true},
        {"next at the end", [](DataSet& d) { d.next(); }, 5, 5, false, true},
        {"prior", [](DataSet& d) { d.prior(); }, 4, 4, false, false},
        {"moveBy -10", [](DataSet& d) { EXPECT_EQ(d.moveBy(-10), -3); }, 1, 1, true, false},
        {"prior at the start", [](DataSet& d) { d.prior(); }, 1, 1, true, false},
        {"last", [](DataSet& d) { d.last(); }, 5, 5, false, true},
        {"first", [](DataSet& d) { d.first(); }, 1, 1, true, false},
        {"recNo 3", [](DataSet& d) { d.setRecNo(3); }, 3, 3, false, false},
        {"recNo out of range is ignored", [](DataSet& d) { d.setRecNo(9); }, 3, 3, false, false},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        s.act(ds);
        EXPECT_EQ(cid(ds), s.id);
        EXPECT_EQ(ds.recNo(), s.recNo);
        EXPECT_EQ(ds.bof(), s.bof);
        EXPECT_EQ(ds.eof(), s.eof);
    }
    EXPECT_EQ(cids(ds), (QList<int>{1, 2, 3, 4, 5}));
    ds.close();
    EXPECT_FALSE(ds.active());
    EXPECT_EQ(ds.state(), DataSetState::Inactive);
    EXPECT_THROW_TEXT(ds.next(), "closed dataset");
}

// With no records both end flags hold at once and recNo is 0. Moves are harmless no-ops and fields
// read as null, while a delete is an error.
TEST_P(DataSetContract, EmptyDataSet) {
    DataSet& ds = makeGoods(0);
    EXPECT_TRUE(ds.isEmpty());
    EXPECT_TRUE(ds.bof());
    EXPECT_TRUE(ds.eof());
    EXPECT_EQ(ds.recNo(), 0);
    EXPECT_EQ(ds.recordCount(), 0);
    ds.next();
    ds.last();
    EXPECT_TRUE(ds.eof());
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("Name")).isNull());
    EXPECT_TRUE(ds.bookmark().isNull());
    EXPECT_THROW_TEXT(ds.deleteRecord(), "empty dataset");
    ds.edit();  // an empty dataset appends
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    // The unposted new record already counts, so the dataset stops being empty during the insert
    // and is empty again after the cancel.
    EXPECT_FALSE(ds.isEmpty());
    ds.cancel();
    EXPECT_TRUE(ds.isEmpty());
}

// Works on record 3, whose values are 苹果汁, 4.5 and 2024-01-03. Both ways to look up a field must
// give the same Field object, but a missing name is an error in fieldByName and a null pointer in
// findField.
TEST_P(DataSetContract, FieldsAreTypedAndFoundWithoutRegardToCase) {
    DataSet& ds = makeGoods(5);
    cgoto(ds, 3);
    EXPECT_EQ(&ds.fieldByName(QStringLiteral("NAME")), ds.findField(QStringLiteral("name")));
    EXPECT_EQ(ds.findField(QStringLiteral("Nope")), nullptr);
    EXPECT_THROW_TEXT(ds.fieldByName(QStringLiteral("Nope")), "Field 'Nope' not found");
    db::Field& name = ds.fieldByName(QStringLiteral("Name"));
    // fieldNo counts from 1 and index from 0, so the third column has 3 and 2.
    EXPECT_EQ(name.fieldNo(), 3);
    EXPECT_EQ(name.index(), 2);
    EXPECT_EQ(name.asString(), QStringLiteral("苹果汁"));
    // Asks for the family of integer types and not one exact type, which leaves a dataset kind
    // free to report a different integer width.
    EXPECT_TRUE(db::isIntegerType(ds.fieldByName(QStringLiteral("id")).dataType()));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id")).value().toLongLong(), 3);
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("Qty")).asFloat(), 4.5);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Qty")).asString(), QStringLiteral("4.5"));
    db::Field& dates = ds.fieldByName(QStringLiteral("Dates"));
    EXPECT_EQ(dates.dataType(), FieldType::Date);
    // The variant must hold a QDate itself; a QDateTime at midnight would compare and print
    // differently.
    EXPECT_EQ(dates.value().typeId(), QMetaType::QDate);
    EXPECT_EQ(dates.asDateTime().date(), QDate(2024, 1, 3));
    EXPECT_EQ(dates.asString(), QStringLiteral("2024-01-03"));
    // In these formats a lower-case mm beside yyyy and dd is the month, unlike Qt's own formats,
    // where mm means minutes.
    dates.setDisplayFormat(QStringLiteral("yyyy年mm月dd日"));
    EXPECT_EQ(dates.displayText(), QStringLiteral("2024年01月03日"));
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("Flag")).asBoolean());
    db::Field& qty = ds.fieldByName(QStringLiteral("Qty"));
    qty.setDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(qty.displayText(), QStringLiteral("4.50"));
    EXPECT_EQ(qty.alignment(), db::Alignment::Right);
    // The handler's text replaces the formatted one. It is built from asString(), which ignores
    // the display format, so the result is D4.5 and not D4.50. The flag tells displayText() (true)
    // from text() (false).
    qty.OnGetText = [](db::Field& f, QString& text, bool display) {
        text = (display ? QStringLiteral("D") : QStringLiteral("E")) + f.asString();
    };
    EXPECT_EQ(qty.displayText(), QStringLiteral("D4.5"));
    EXPECT_EQ(qty.text(), QStringLiteral("E4.5"));
    // Lower-cased because a dataset kind may report column names in another case; what is checked
    // is that the fields are complete and in column order.
    EXPECT_EQ(ds.fieldNames().join(QLatin1Char(',')).toLower(),
              QStringLiteral("id,code,name,qty,dates,flag"));
}

// Follows record 3 through cancelled, posted and refused changes. `name` is one Field object used
// throughout: it reads whatever record is current, so it need not be fetched again after a move or
// a post.
TEST_P(DataSetContract, EditPostCancelAndOldValues) {
    DataSet& ds = makeGoods(5);
    db::Field& name = ds.fieldByName(QStringLiteral("Name"));
    cgoto(ds, 3);
    EXPECT_THROW_TEXT(name.setAsString(QStringLiteral("x")), "Dataset is not in edit mode.");

    ds.edit();
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    // Entering edit state is not a change yet; the first write to a field sets modified(). The
    // difference decides below whether moving away posts or cancels.
    EXPECT_FALSE(ds.modified());
    name.setAsString(QStringLiteral("Pear"));
    EXPECT_TRUE(ds.modified());
    EXPECT_EQ(name.asString(), QStringLiteral("Pear"));
    EXPECT_EQ(name.oldValue().toString(), QStringLiteral("苹果汁"));
    ds.cancel();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(name.asString(), QStringLiteral("苹果汁"));

    ds.edit();
    ds.fieldByName(QStringLiteral("Qty")).setAsFloat(9.25);
    name.clear();
    ds.post();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    EXPECT_EQ(cid(ds), 3);
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("Qty")).asFloat(), 9.25);
    EXPECT_TRUE(name.isNull());
    // After the post the stored value is the new starting point, so old and current value agree,
    // here both null.
    EXPECT_EQ(name.oldValue(), name.value());

    // Moving away posts a modified edit and cancels an unmodified one.
    ds.edit();
    name.setAsString(QStringLiteral("Plum"));
    ds.next();
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    // Goes back to record 3 to read the stored value, as next() had moved on to record 4.
    ds.prior();
    EXPECT_EQ(name.asString(), QStringLiteral("Plum"));
    ds.edit();
    ds.checkBrowseMode();
    EXPECT_EQ(ds.state(), DataSetState::Browse);

    // OnValidate refuses a value; the field keeps the old one.
    name.OnValidate = [](db::Field& f) {
        // The handler already sees the new value through the field. Throwing undoes it, so the
        // field reads Plum again and the dataset stays in edit state until the cancel below.
        if (f.asString().isEmpty()) throw db::DataSetError(QStringLiteral("名称不能为空"));
    };
    ds.edit();
    EXPECT_THROW_TEXT(name.setAsString(QString()), "名称不能为空");
    EXPECT_EQ(name.asString(), QStringLiteral("Plum"));
    ds.cancel();

    // Read-only fields refuse writes.
    name.setReadOnly(true);
    ds.edit();
    // The validator set above is still in place, but a non-empty text passes it, so this error can
    // come only from the read-only flag.
    EXPECT_THROW_TEXT(name.setAsString(QStringLiteral("y")), "Field Name is read only");
    ds.cancel();
}

// Tracks the order of ids through inserts, appends and deletes. insert() puts the new record
// before the current one, append() puts it at the end.
TEST_P(DataSetContract, InsertAppendAndDeleteKeepTheOrder) {
    DataSet& ds = makeGoods(5);
    ds.OnNewRecord = [](DataSet& d) { d.fieldByName(QStringLiteral("Qty")).setAsFloat(1); };
    cgoto(ds, 3);
    ds.insert();
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_FALSE(ds.modified());  // defaults of OnNewRecord do not count as changes
    EXPECT_DOUBLE_EQ(ds.fieldByName(QStringLiteral("Qty")).asFloat(), 1.0);
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("Name")).isNull());
    ds.fieldByName(QStringLiteral("Id")).setAsInteger(10);
    ds.fieldByName(QStringLiteral("Code")).setAsString(QStringLiteral("N010"));
    ds.post();
    EXPECT_EQ(cid(ds), 10);
    // The new record took over place 3 and pushed Id 3 to place 4.
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_EQ(ds.recordCount(), 6);

    ds.append();
    ds.fieldByName(QStringLiteral("Id")).setAsInteger(11);
    ds.post();
    EXPECT_EQ(cid(ds), 11);
    EXPECT_EQ(ds.recNo(), 7);
    EXPECT_EQ(cids(ds), (QList<int>{1, 2, 10, 3, 4, 5, 11}));

    // A cancelled insert returns to the record that was current.
    cgoto(ds, 4);
    // The typed id makes this a modified insert; the cancel drops it all the same and the count
    // stays at 7.
    ds.insert();
    ds.fieldByName(QStringLiteral("Id")).setAsInteger(12);
    ds.cancel();
    EXPECT_EQ(cid(ds), 4);
    EXPECT_EQ(ds.recordCount(), 7);

    // Delete in insert state only cancels.
    ds.append();
    // The unposted record is the one dropped. If this reached a stored record, the count would
    // fall to 6.
    ds.deleteRecord();
    EXPECT_EQ(ds.recordCount(), 7);

    cgoto(ds, 10);
    ds.deleteRecord();
    EXPECT_EQ(cid(ds), 3);  // the next record becomes current
    ds.last();
    // The last record at this point is Id 11, appended above. With nothing after it, the cursor
    // falls back to the record before.
    ds.deleteRecord();
    EXPECT_EQ(cid(ds), 5);  // the last one gone: the new last
    EXPECT_EQ(cids(ds), (QList<int>{1, 2, 3, 4, 5}));

    // Values are given in field order, and the call inserts and posts in one go, which is why the
    // state is Browse again right after it.
    ds.appendRecord(
        {20, QStringLiteral("Z020"), QStringLiteral("Zed"), 2.0, QDate(2024, 2, 1), true});
    EXPECT_EQ(cid(ds), 20);
    EXPECT_EQ(ds.state(), DataSetState::Browse);
    cgoto(ds, 2);
    // A list shorter than the fields fills the leading ones, here Id and Code.
    ds.insertRecord({21, QStringLiteral("Z021")});
    EXPECT_EQ(cid(ds), 21);
    EXPECT_EQ(cids(ds), (QList<int>{1, 21, 2, 3, 4, 5, 20}));
}

// The dataset opens with both end flags set. Posting a first record must clear them, or moves
// backwards would stop at once.
TEST_P(DataSetContract, RowsAppendedToAnEmptyDataSetCanBeReached) {
    DataSet& ds = makeGoods(0);
    EXPECT_TRUE(ds.bof());
    // Each new record becomes the current one, so after three rounds the cursor is on record 3.
    for (int id = 1; id <= 3; ++id) ds.appendRecord({id, QStringLiteral("C%1").arg(id)});
    EXPECT_EQ(ds.recNo(), 3);
    EXPECT_FALSE(ds.bof());
    ds.setRecNo(2);
    EXPECT_EQ(cid(ds), 2);
    ds.prior();
    EXPECT_EQ(cid(ds), 1);
}

// A refused post leaves the dataset in insert state with the typed values kept, so the missing one
// can be filled in and the same record posted again.
TEST_P(DataSetContract, RequiredFieldsRefuseThePost) {
    DataSet& ds = makeGoods(2);
    ds.fieldByName(QStringLiteral("Code")).setRequired(true);
    ds.append();
    ds.fieldByName(QStringLiteral("Id")).setAsInteger(7);
    EXPECT_THROW_TEXT(ds.post(), "Field 'Code' must have a value");
    EXPECT_EQ(ds.state(), DataSetState::Insert);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("Id")).asInteger(), 7);
    ds.fieldByName(QStringLiteral("Code")).setAsString(QStringLiteral("G007"));
    ds.post();
    EXPECT_EQ(ds.recordCount(), 3);
}

// A bookmark names a record and not a position: it must still lead to the same record after others
// are inserted or deleted before it and after a sort. It stops being valid when its own record is
// deleted.
TEST_P(DataSetContract, BookmarksStayOnTheirRecord) {
    DataSet& ds = makeGoods(5);
    cgoto(ds, 4);
    const db::Bookmark b4 = ds.bookmark();
    cgoto(ds, 2);
    const db::Bookmark b2 = ds.bookmark();
    EXPECT_LT(ds.compareBookmarks(b2, b4), 0);

    // A record inserted before it.
    ds.first();
    // Inserting before the first record shifts Id 4 from place 4 to place 5, so a bookmark that
    // stored the place would now lead to Id 3.
    ds.insert();
    ds.fieldByName(QStringLiteral("Id")).setAsInteger(30);
    ds.post();
    ds.gotoBookmark(b4);
    EXPECT_EQ(cid(ds), 4);

    // Another record deleted before it.
    cgoto(ds, 3);
    ds.deleteRecord();
    ds.gotoBookmark(b4);
    EXPECT_EQ(cid(ds), 4);
    EXPECT_TRUE(ds.bookmarkValid(b2));

    // A re-sort.
    harness().sortBy(ds, QStringLiteral("Qty"), true);
    // Sorted from high to low Qty: 7.5, 6, 3, 1.5, and then Id 30, whose Qty was never set and is
    // null. Id 3 was deleted above.
    EXPECT_EQ(cids(ds), (QList<int>{5, 4, 2, 1, 30}));
    ds.gotoBookmark(b4);
    EXPECT_EQ(cid(ds), 4);
    ds.gotoBookmark(b2);
    EXPECT_EQ(cid(ds), 2);
    EXPECT_GT(ds.compareBookmarks(b2, b4), 0);  // the new order decides

    // Its own delete.
    ds.gotoBookmark(b4);
    ds.deleteRecord();
    EXPECT_FALSE(ds.bookmarkValid(b4));
    EXPECT_THROW(ds.gotoBookmark(b4), db::DataSetError);
    EXPECT_EQ(ds.compareBookmarks(b4, b2), 1);  // a missing bookmark sorts last
    EXPECT_EQ(ds.compareBookmarks(b2, b4), -1);
    // A null bookmark counts as missing too, and two missing ones are equal. Together with the
    // lines above this keeps the comparison consistent in both directions.
    EXPECT_EQ(ds.compareBookmarks(b4, db::Bookmark{}), 0);
    EXPECT_EQ(ds.compareBookmarks(b2, b2), 0);
}

// Runs single searches from a known record and checks both the answer and the cursor, then does
// the same for lookup(), which reads values without moving.
TEST_P(DataSetContract, LocateOptionsAndLookup) {
    DataSet& ds = makeGoods(5);
    struct Case {
        const char* fields;
        QVariant values;
        db::LocateOptions options;
        // 0 can stand for no match because the ids start at 1.
        int found;  // 0 = not found
    };
    const db::LocateOptions none{};
    // The first flag ignores case, the second accepts a value that is the beginning of the field's
    // text.
    const db::LocateOptions ci{true, false};
    const db::LocateOptions partial{false, true};
    const db::LocateOptions both{true, true};
    // Ban with partial matching skips banana split because of its case and finds 4; ban with both
    // flags takes the first hit in order, 2. BANANA without regard to case still needs the whole
    // text, so it finds 4. Search values are converted to the field's type: the text 5 finds Id 5,
    // and the integer 6 matches Qty 6.0. With several fields all must match, so Id 3 with Flag
    // false finds nothing.
    const QList<Case> cases = {
        {"Code", QStringLiteral("C003"), none, 3},
        {"code", QStringLiteral("c003"), none, 0},
        {"Code", QStringLiteral("c003"), ci, 3},
        {"Name", QStringLiteral("Ban"), partial, 4},
        {"Name", QStringLiteral("ban"), both, 2},
        {"Name", QStringLiteral("Banana"), none, 4},
        {"Name", QStringLiteral("BANANA"), ci, 4},
        {"Name", QStringLiteral("苹果"), partial, 3},
        {"Name", QStringLiteral("苹果"), none, 0},
        {"Id", QStringLiteral("5"), none, 5},
        {"Id", 99, none, 0},
        {"Id;Flag", QVariantList{3, true}, none, 3},
        {"id;flag", QVariantList{3, false}, none, 0},
        {"Dates", QDate(2024, 1, 4), none, 4},
        {"Dates", QStringLiteral("2024-01-02"), none, 2},
        {"Qty", 7.5, none, 5},
        {"Flag;Qty", QVariantList{false, 6}, none, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.fields) + " = " + c.values.toString().toStdString());
        // A fixed starting record makes a failed search visible: the cursor must still be on 1. No
        // case expects 1 as its hit, so the two outcomes cannot be confused.
        cgoto(ds, 1);
        const bool found = ds.locate(QString::fromLatin1(c.fields), c.values, c.options);
        EXPECT_EQ(found, c.found != 0);
        EXPECT_EQ(cid(ds), c.found != 0 ? c.found : 1);  // not found: the cursor stays
    }
    // A single value for two field names is an error, not a search on the first field alone.
    EXPECT_THROW_TEXT(ds.locate(QStringLiteral("Id;Code"), 3), "More fields than values");
    EXPECT_THROW_TEXT(ds.locate(QStringLiteral("Nope"), 3), "Field 'Nope' not found");

    cgoto(ds, 2);
    EXPECT_EQ(ds.lookup(QStringLiteral("Code"), QStringLiteral("D004"), QStringLiteral("Name"))
                  .toString(),
              QStringLiteral("Banana"));
    // With several result fields the answer is a list in the order they were named; with one, as
    // above, it is the plain value.
    const QVariantList both2 =
        ds.lookup(QStringLiteral("Id"), 5, QStringLiteral("Name;Qty")).toList();
    ASSERT_EQ(both2.size(), 2);
    EXPECT_EQ(both2[0].toString(), QStringLiteral("cherry"));
    EXPECT_DOUBLE_EQ(both2[1].toDouble(), 7.5);
    EXPECT_TRUE(
        ds.lookup(QStringLiteral("Code"), QStringLiteral("none"), QStringLiteral("Name")).isNull());
    EXPECT_EQ(cid(ds), 2);  // lookup does not move
}

// The handler sees each candidate record through the dataset's own fields, in a state of its own.
// Flag is true for odd ids, so 1, 3 and 5 remain of the five.
TEST_P(DataSetContract, FilterShowsOnlyAcceptedRecords) {
    DataSet& ds = makeGoods(5);
    ds.OnFilterRecord = [](DataSet& d, bool& accept) {
        EXPECT_EQ(d.state(), DataSetState::Filter);
        accept = d.fieldByName(QStringLiteral("Flag")).asBoolean();
    };
    EXPECT_EQ(ds.recordCount(), 5);  // not filtered until Filtered is set
    ds.setFiltered(true);
    EXPECT_TRUE(ds.filtered());
    EXPECT_FALSE(ds.isSequenced());
    EXPECT_EQ(ds.recordCount(), 3);
    EXPECT_EQ(cids(ds), (QList<int>{1, 3, 5}));
    ds.last();
    // recNo counts the visible records: Id 5 is the third of them.
    EXPECT_EQ(ds.recNo(), 3);
    // A hidden record cannot be located, and the failed search leaves the cursor on Id 5.
    EXPECT_FALSE(ds.locate(QStringLiteral("Id"), 2));
    EXPECT_EQ(cid(ds), 5);

    // A record edited out of the filter leaves the view.
    cgoto(ds, 3);
    ds.edit();
    ds.fieldByName(QStringLiteral("Flag")).setAsBoolean(false);
    ds.post();
    // Ids 1 and 5 are left. The filter is applied again when the record is posted, and the cursor
    // may not stay on the record that dropped out.
    EXPECT_EQ(ds.recordCount(), 2);
    EXPECT_NE(cid(ds), 3);
    // A new record that passes joins it.
    ds.append();
    ds.fieldByName(QStringLiteral("Id")).setAsInteger(8);
    ds.fieldByName(QStringLiteral("Flag")).setAsBoolean(true);
    ds.post();
    EXPECT_EQ(cid(ds), 8);
    EXPECT_EQ(ds.recordCount(), 3);

    ds.setFiltered(false);
    // Five original records and the appended one; Id 3 is back. Taking the filter off also puts
    // the cursor on the first record.
    EXPECT_EQ(ds.recordCount(), 6);
    EXPECT_EQ(cid(ds), 1);
}

// Each move of the master narrows the detail to the lines with the same GoodsId. The last master
// record has no lines, which gives an empty detail and not an error.
TEST_P(DataSetContract, DetailFollowsItsMaster) {
    TestTable m;
    m.name = QStringLiteral("CMaster");
    m.columns = {{QStringLiteral("GoodsId"), FieldType::Integer},
                 {QStringLiteral("Name"), FieldType::String, 20}};
    m.rows = {{1, QStringLiteral("one")},
              {2, QStringLiteral("two")},
              {3, QStringLiteral("three")},
              {4, QStringLiteral("none")}};
    TestTable d;
    d.name = QStringLiteral("CDetail");
    d.columns = {{QStringLiteral("LineId"), FieldType::Integer},
                 {QStringLiteral("GoodsId"), FieldType::Integer},
                 {QStringLiteral("Qty"), FieldType::Float}};
    d.rows = {{1, 1, 1.0}, {2, 1, 2.0}, {3, 2, 3.0}, {4, 3, 4.0}, {5, 3, 5.0}, {6, 3, 6.0}};
    DataSet& master = harness().create(m);
    DataSet& detail = harness().create(d);
    db::DataSource src(&master);
    harness().linkDetail(detail, src, QStringLiteral("GoodsId"));
    EXPECT_EQ(detail.masterSource(), &src);
    // Reads the visible line ids and leaves the detail on its first line. The master is not moved,
    // so this can be called between its steps.
    auto lines = [&] {
        QList<int> out;
        for (detail.first(); !detail.eof(); detail.next())
            out << int(detail.fieldByName(QStringLiteral("LineId")).asInteger());
        detail.first();
        return out;
    };
    EXPECT_EQ(lines(), (QList<int>{1, 2}));
    EXPECT_EQ(detail.recordCount(), 2);
    master.next();
    EXPECT_EQ(lines(), (QList<int>{3}));
    master.next();
    EXPECT_EQ(lines(), (QList<int>{4, 5, 6}));
    master.next();
    EXPECT_TRUE(detail.isEmpty());
    master.prior();

    // A new line takes the master's key before OnNewRecord runs.
    QVariant seen;
    detail.OnNewRecord = [&](DataSet& ds) {
        // Keeps what the field held when the handler ran; reading it after append() would not show
        // which of the two came first.
        seen = ds.fieldByName(QStringLiteral("GoodsId")).value();
    };
    detail.append();
    EXPECT_EQ(seen.toInt(), 3);
    detail.fieldByName(QStringLiteral("LineId")).setAsInteger(7);
    detail.post();
    EXPECT_EQ(lines(), (QList<int>{4, 5, 6, 7}));

    // A pending detail edit is posted before the master moves.
    ASSERT_TRUE(master.locate(QStringLiteral("GoodsId"), 3));
    ASSERT_TRUE(detail.locate(QStringLiteral("LineId"), 5));
    detail.edit();
    detail.fieldByName(QStringLiteral("Qty")).setAsFloat(50);
    master.first();
    EXPECT_EQ(detail.state(), DataSetState::Browse);
    EXPECT_EQ(lines(), (QList<int>{1, 2}));
    ASSERT_TRUE(master.locate(QStringLiteral("GoodsId"), 3));
    ASSERT_TRUE(detail.locate(QStringLiteral("LineId"), 5));
    EXPECT_DOUBLE_EQ(detail.fieldByName(QStringLiteral("Qty")).asFloat(), 50.0);

    // A master that links back to its detail is refused.
    db::DataSource detailSrc(&detail);
    EXPECT_THROW_TEXT(master.setMasterSource(&detailSrc),
                      "Selfreferencing master/detail relations not allowed.");
}

// Records the name of each event handler as it fires and compares the whole sequence for each
// action.
TEST_P(DataSetContract, EventsComeInOrder) {
    TestTable table = goods(3);
    QStringList log;
    // Handlers are attached through prepare because it runs before the table is opened; set after
    // create(), they would miss the events of opening.
    table.prepare = [&log](DataSet& ds) {
        auto rec = [&log](const char* n) {
            // `n` is captured by value: the pointer leads to a string literal, which lives on,
            // while the parameter itself is gone once rec() returns. `log` is held by reference,
            // so no handler may fire after the test body has ended.
            return [&log, n](DataSet&) { log << QString::fromLatin1(n); };
        };
        ds.BeforeOpen = rec("BeforeOpen");
        ds.AfterOpen = rec("AfterOpen");
        ds.BeforeClose = rec("BeforeClose");
        ds.AfterClose = rec("AfterClose");
        ds.BeforeInsert = rec("BeforeInsert");
        ds.AfterInsert = rec("AfterInsert");
        ds.BeforeEdit = rec("BeforeEdit");
        ds.AfterEdit = rec("AfterEdit");
        ds.BeforePost = rec("BeforePost");
        ds.AfterPost = rec("AfterPost");
        ds.BeforeCancel = rec("BeforeCancel");
        ds.AfterCancel = rec("AfterCancel");
        ds.BeforeDelete = rec("BeforeDelete");
        ds.AfterDelete = rec("AfterDelete");
        ds.BeforeScroll = rec("BeforeScroll");
        ds.AfterScroll = rec("AfterScroll");
        ds.OnNewRecord = rec("OnNewRecord");
    };
    DataSet& ds = harness().create(table);
    EXPECT_EQ(log, (QStringList{"BeforeOpen", "AfterOpen", "AfterScroll"}));

    struct Step {
        const char* what;
        std::function<void(DataSet&)> act;
        QStringList events;
    };
    auto setQty = [](DataSet& d) { d.fieldByName(QStringLiteral("Qty")).setAsFloat(3); };
    // One dataset runs through all steps. The edit stays open for the post step and the append for
    // the navigation step, where first() posts the record before it scrolls. The delete then
    // removes Id 1 and leaves the cursor on 2, so locating 3 is a real move with scroll events.
    // Closing comes last.
    const QList<Step> steps = {
        {"next", [](DataSet& d) { d.next(); }, {"BeforeScroll", "AfterScroll"}},
        {"next at the end does not scroll",
         [](DataSet& d) {
             d.last();
             // last() has already reached the end, so this adds no events; the one pair expected
             // belongs to last().
             d.next();
         },
         {"BeforeScroll", "AfterScroll"}},
        {"edit", [](DataSet& d) { d.edit(); }, {"BeforeEdit", "AfterEdit"}},
        {"post",
         [&](DataSet& d) {
             setQty(d);
             d.post();
         },
         {"BeforePost", "AfterPost"}},
        {"edit and cancel",
         [](DataSet& d) {
             d.edit();
             d.cancel();
         },
         {"BeforeEdit", "AfterEdit", "BeforeCancel", "AfterCancel"}},
        {"append",
         [](DataSet& d) { d.append(); },
         {"BeforeInsert", "BeforeScroll", "OnNewRecord", "AfterInsert", "AfterScroll"}},
        {"navigation posts the insert",
         [](DataSet& d) {
             d.fieldByName(QStringLiteral("Id")).setAsInteger(9);
             d.first();
         },
         {"BeforePost", "AfterPost", "BeforeScroll", "AfterScroll"}},
        {"delete",
         [](DataSet& d) { d.deleteRecord(); },
         {"BeforeDelete", "BeforeScroll", "AfterDelete", "AfterScroll"}},
        {"locate",
         [](DataSet& d) { d.locate(QStringLiteral("Id"), 3); },
         {"BeforeScroll", "AfterScroll"}},
        {"close", [](DataSet& d) { d.close(); }, {"BeforeClose", "AfterClose"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        // Drops the entries of the step before, and for the first step those of opening.
        log.clear();
        s.act(ds);
        EXPECT_EQ(log, s.events);
    }
}

// Compares the full list of notifications a link gets for each change, then checks what a disabled
// source, the source's own events and AutoEdit do.
TEST_P(DataSetContract, DataLinksAreToldOfEveryChange) {
    DataSet& ds = makeGoods(5);
    db::DataSource src(&ds);
    RecordingLink link;
    link.setDataSource(&src);
    EXPECT_TRUE(link.active());
    EXPECT_EQ(link.dataSet(), &ds);
    // Attaching to an open dataset is itself told as becoming active.
    EXPECT_EQ(link.log, QStringList{"active:1"});

    struct Step {
        const char* what;
        std::function<void(DataSet&)> act;
        QStringList log;
    };
    // Edit, field change and post are one edit spread over three steps. The post asks links for
    // pending text first (update), so that a control's text still reaches the record being stored;
    // leaving edit state and the refresh are told after that.
    const QList<Step> steps = {
        {"next", [](DataSet& d) { d.next(); }, {"scrolled:1"}},
        {"edit", [](DataSet& d) { d.edit(); }, {"editing:1"}},
        {"field change",
         [](DataSet& d) { d.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("n")); },
         {"record:Name"}},
        {"post", [](DataSet& d) { d.post(); }, {"update", "editing:0", "changed"}},
        {"edit and cancel",
         [](DataSet& d) {
             d.edit();
             d.cancel();
         },
         {"editing:1", "editing:0", "changed"}},
        {"append", [](DataSet& d) { d.append(); }, {"editing:1", "changed"}},
        {"cancel the append", [](DataSet& d) { d.cancel(); }, {"editing:0", "changed"}},
        {"delete", [](DataSet& d) { d.deleteRecord(); }, {"changed"}},
        {"layout",
         [](DataSet& d) { d.fieldByName(QStringLiteral("Code")).setVisible(false); },
         {"layout"}},
        {"controls disabled twice",
         [](DataSet& d) {
             // Disabling is counted, so two calls need two enables. While disabled, the move, the
             // edit and the field change stay silent, but the post still asks for pending text, as
             // that is about the data and not about painting.
             d.disableControls();
             d.disableControls();
             d.next();
             d.edit();
             d.fieldByName(QStringLiteral("Name")).setAsString(QStringLiteral("m"));
             d.post();
             d.enableControls();
             EXPECT_TRUE(d.controlsDisabled());
         },
         {"update"}},
        {"the outer enable tells once", [](DataSet& d) { d.enableControls(); }, {"changed"}},
        {"close", [](DataSet& d) { d.close(); }, {"active:0"}},
        {"open", [](DataSet& d) { d.open(); }, {"active:1"}},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        link.log.clear();
        s.act(ds);
        EXPECT_EQ(link.log, s.log);
    }

    // A disabled source tells nothing and its links go inactive.
    link.log.clear();
    src.setEnabled(false);
    EXPECT_FALSE(link.active());
    // This move falls while the source is disabled, so it must leave no entry between the two
    // active ones.
    ds.next();
    src.setEnabled(true);
    EXPECT_EQ(link.log, (QStringList{"active:0", "active:1"}));

    // Data source events.
    int dataChanges = 0, stateChanges = 0;
    src.OnDataChange = [&](db::DataSource&, db::Field*) { ++dataChanges; };
    src.OnStateChange = [&](db::DataSource&) { ++stateChanges; };
    // The move is one data change. The edit is one state change, and the cancel is both a state
    // change and a data change, which makes two of each.
    ds.next();
    ds.edit();
    ds.cancel();
    EXPECT_EQ(dataChanges, 2);
    EXPECT_EQ(stateChanges, 2);

    // A link edits through its source, unless read-only or AutoEdit is off.
    EXPECT_TRUE(link.edit());
    EXPECT_EQ(ds.state(), DataSetState::Edit);
    ds.cancel();
    src.autoEdit = false;
    // With autoEdit off the link reports a refusal and leaves the dataset alone.
    EXPECT_FALSE(link.edit());
    EXPECT_EQ(ds.state(), DataSetState::Browse);
}

// A control's pending text whose handler posts the record itself (a goods
// code that fills and posts its line): the post or move that asked for the
// text finds the record posted and posts nothing more.
TEST_P(DataSetContract, APendingTextThatPostsItsRecordIsPostedOnce) {
    DataSet& ds = makeGoods(2);
    db::DataSource src(&ds);
    struct PostingLink : db::DataLink {
        QString text;
        void updateData() override {
            // The post below asks the links for their text again. By then the text is empty, so
            // the nested call ends here.
            if (text.isEmpty()) return;
            DataSet& d = *dataSet();
            d.fieldByName(QStringLiteral("Name")).setAsString(text);
            // Must come before the post; with the text still set, the nested request would write
            // and post again without end.
            text.clear();
            d.post();
        }
    } link;
    link.setDataSource(&src);
    for (const bool byMove : {false, true}) {
        SCOPED_TRACE(byMove ? "a move" : "a post");
        ds.append();
        // Both ways are tried on a fresh record: Id 10 is posted directly, Id 11 by moving away
        // from it.
        ds.fieldByName(QStringLiteral("Id")).setValue(byMove ? 11 : 10);
        link.text = QStringLiteral("typed");
        if (byMove)
            ds.first();
        else
            ds.post();
        EXPECT_EQ(ds.state(), DataSetState::Browse);
    }
    // Two original records and one for each round; a second post of the same record would show as
    // a higher count or an error.
    EXPECT_EQ(ds.recordCount(), 4);
    for (const int id : {10, 11}) {
        cgoto(ds, id);
        EXPECT_EQ(ds.fieldByName(QStringLiteral("Name")).asString(), QStringLiteral("typed"));
    }
}

// A link shows a window of consecutive records with the cursor inside. firstRecordPosition() is
// the record in the top row and activeRecord() the cursor's row, both counted from 0, so their sum
// is recNo - 1.
TEST_P(DataSetContract, LinkBufferWindowFollowsTheCursor) {
    DataSet& ds = makeGoods(5);
    db::DataSource src(&ds);
    RecordingLink link;
    link.setDataSource(&src);
    link.setBufferCount(3);
    EXPECT_EQ(link.recordCount(), 3);
    EXPECT_EQ(link.activeRecord(), 0);
    link.log.clear();

    struct Step {
        const char* what;
        std::function<void(DataSet&)> act;
        int first, active;
        // The number is how far the window moved, not the cursor: 0 as long as the cursor stays
        // within the rows shown.
        QString scrolled;
    };
    // With 3 rows, the third next() goes to record 4 and pushes the window from 0 to 1, the least
    // that keeps the cursor visible. first() from a window at 2 gives 0 - 2 = -2, and moveBy(3)
    // then lands on record 4, moving the window by 1.
    const QList<Step> steps = {
        {"next", [](DataSet& d) { d.next(); }, 0, 1, "scrolled:0"},
        {"next", [](DataSet& d) { d.next(); }, 0, 2, "scrolled:0"},
        {"next moves the window", [](DataSet& d) { d.next(); }, 1, 2, "scrolled:1"},
        {"last", [](DataSet& d) { d.last(); }, 2, 2, "scrolled:1"},
        {"first", [](DataSet& d) { d.first(); }, 0, 0, "scrolled:-2"},
        {"moveBy 3", [](DataSet& d) { d.moveBy(3); }, 1, 2, "scrolled:1"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        link.log.clear();
        s.act(ds);
        EXPECT_EQ(link.firstRecordPosition(), s.first);
        EXPECT_EQ(link.activeRecord(), s.active);
        EXPECT_EQ(link.log, QStringList{s.scrolled});
    }

    // Painting a row reads that row's record; setting it back reads the current one.
    link.setActiveRecord(0);
    EXPECT_EQ(cid(ds), 2);
    link.setActiveRecord(1);
    EXPECT_EQ(cid(ds), 3);
    // activeRecord() still tells the cursor's row after a painted row was chosen. Without this
    // reset later field reads would go on giving the painted row.
    link.setActiveRecord(link.activeRecord());
    EXPECT_EQ(cid(ds), 4);

    // The new record of an insert is a row of the window.
    ds.insert();
    ds.fieldByName(QStringLiteral("Id")).setAsInteger(40);
    EXPECT_EQ(link.recordCount(), 3);
    EXPECT_EQ(link.activeRecord(), 2);
    link.setActiveRecord(2);
    EXPECT_EQ(cid(ds), 40);
    link.setActiveRecord(1);
    EXPECT_EQ(cid(ds), 3);
    link.setActiveRecord(link.activeRecord());
    EXPECT_EQ(cid(ds), 40);
    ds.cancel();
    EXPECT_EQ(cid(ds), 4);

    // Fewer records than rows: the window holds them all.
    link.setBufferCount(10);
    EXPECT_EQ(link.firstRecordPosition(), 0);
    EXPECT_EQ(link.recordCount(), 5);
    EXPECT_EQ(link.activeRecord(), 3);
}

// Adds one field computed by a handler and one fetched from a second dataset, and checks that both
// follow moves, edits, searches, filters and painted rows.
TEST_P(DataSetContract, CalculatedAndLookupFields) {
    TestTable names;
    names.name = QStringLiteral("CNames");
    names.columns = {{QStringLiteral("Code"), FieldType::String, 10},
                     {QStringLiteral("Title"), FieldType::String, 20}};
    // B002 is left out on purpose for the test: record 2 has no match, so its looked-up title must
    // be null and not the title of the record before.
    names.rows = {{QStringLiteral("A001"), QStringLiteral("甲")},
                  {QStringLiteral("C003"), QStringLiteral("丙")}};
    // Created first, because the lookup field set up in prepare needs it as its source when the
    // main table opens.
    DataSet& lookupDs = harness().create(names);

    TestTable table = goods(5);
    table.prepare = [&lookupDs](DataSet& ds) {
        // The two fields are added before the table opens and come on top of its six columns,
        // hence the count of 8 below.
        ds.addField(QStringLiteral("Double"), FieldType::Float, db::FieldKind::Calculated);
        db::Field& title =
            ds.addField(QStringLiteral("Title"), FieldType::String, db::FieldKind::Lookup, 20);
        title.lookupDataSet = &lookupDs;
        title.keyFields = QStringLiteral("Code");
        title.lookupKeyFields = QStringLiteral("Code");
        title.lookupResultField = QStringLiteral("Title");
        ds.OnCalcFields = [](DataSet& d) {
            EXPECT_EQ(d.state(), DataSetState::CalcFields);
            const db::Field& qty = d.fieldByName(QStringLiteral("Qty"));
            // Writing a field is allowed here without an edit, as the dataset is in its own
            // CalcFields state while the handler runs.
            d.fieldByName(QStringLiteral("Double")).setAsFloat(qty.asFloat() * 2);
        };
    };
    DataSet& ds = harness().create(table);
    EXPECT_EQ(ds.fieldCount(), 8);
    db::Field& dbl = ds.fieldByName(QStringLiteral("Double"));
    db::Field& title = ds.fieldByName(QStringLiteral("Title"));
    EXPECT_TRUE(dbl.isCalculated());
    // Numbers from 1 belong to table columns; a calculated field has none and reports 0.
    EXPECT_EQ(dbl.fieldNo(), 0);
    EXPECT_DOUBLE_EQ(dbl.asFloat(), 3.0);
    EXPECT_EQ(title.asString(), QStringLiteral("甲"));
    ds.next();
    EXPECT_TRUE(title.isNull());
    ds.next();
    EXPECT_DOUBLE_EQ(dbl.asFloat(), 9.0);
    EXPECT_EQ(title.asString(), QStringLiteral("丙"));

    // Recomputed as the record is edited, before it is posted.
    ds.edit();
    ds.fieldByName(QStringLiteral("Qty")).setAsFloat(10);
    EXPECT_DOUBLE_EQ(dbl.asFloat(), 20.0);
    ds.fieldByName(QStringLiteral("Code")).setAsString(QStringLiteral("A001"));
    EXPECT_EQ(title.asString(), QStringLiteral("甲"));
    // Dataset kinds differ here: some take a direct write to a calculated field, others throw. The
    // harness says which to expect.
    if (harness().writesCalculatedFields()) {
        dbl.setAsFloat(1);
        EXPECT_DOUBLE_EQ(dbl.asFloat(), 1.0);
    } else {
        EXPECT_THROW(dbl.setAsFloat(1), db::DataSetError);
    }
    ds.cancel();
    // Back to twice the stored 4.5; the cancel drops the edited Qty and, where it was allowed, the
    // value written directly.
    EXPECT_DOUBLE_EQ(dbl.asFloat(), 9.0);

    // Searchable and filterable.
    EXPECT_TRUE(ds.locate(QStringLiteral("Double"), 12.0));
    EXPECT_EQ(cid(ds), 4);
    ds.OnFilterRecord = [](DataSet& d, bool& accept) {
        accept = d.fieldByName(QStringLiteral("Double")).asFloat() > 5;
    };
    ds.setFiltered(true);
    // The doubled values are 3, 6, 9, 12 and 15, so Id 1 alone falls out. The walk leaves the
    // cursor on Id 2, which the painting check below relies on.
    EXPECT_EQ(cids(ds), (QList<int>{2, 3, 4, 5}));
    // Rows painted through a link get their own calculated values.
    db::DataSource src(&ds);
    RecordingLink link;
    link.setDataSource(&src);
    link.setBufferCount(4);
    // The window holds the four visible records; row 3 is Id 5 with 15. Going back to the cursor's
    // row must give the 6 of Id 2 and not a value left from the painted row.
    link.setActiveRecord(3);
    EXPECT_DOUBLE_EQ(dbl.asFloat(), 15.0);
    link.setActiveRecord(link.activeRecord());
    EXPECT_DOUBLE_EQ(dbl.asFloat(), 6.0);
}

// Writes a binary and a text blob through streams in one edit, reads them back after the post, and
// then empties the binary one.
TEST_P(DataSetContract, BlobStreamsWriteAndReadBytes) {
    TestTable table;
    table.name = QStringLiteral("CBlobs");
    table.columns = {{QStringLiteral("Id"), FieldType::Integer},
                     {QStringLiteral("Pic"), FieldType::Blob},
                     {QStringLiteral("Note"), FieldType::Memo}};
    table.rows = {{1, QVariant(), QVariant()}};
    DataSet& ds = harness().create(table);
    db::Field& pic = ds.fieldByName(QStringLiteral("Pic"));
    db::Field& note = ds.fieldByName(QStringLiteral("Note"));
    EXPECT_TRUE(pic.isBlob());
    EXPECT_TRUE(pic.isNull());
    EXPECT_THROW_TEXT(ds.createBlobStream(pic, db::BlobMode::Write),
                      "Dataset is not in edit mode.");

    QByteArray bytes;
    // Two full runs of 0 to 255 and then 0 to 87. Code that took the bytes for text would stop at
    // the first one, which is zero.
    for (int i = 0; i < 600; ++i) bytes.append(char(i % 256));  // zero bytes, high bytes
    ds.edit();
    {
        auto out = ds.createBlobStream(pic, db::BlobMode::Write);
        // Two writes must join into one value. This stream is never closed by hand: leaving the
        // scope ends it, before the post, while the note's stream below is closed explicitly. Both
        // ways have to bring the bytes into the field.
        out->write(bytes.left(100));
        out->write(bytes.mid(100));
    }
    {
        auto out = ds.createBlobStream(note, db::BlobMode::Write);
        // Text goes into a memo stream as UTF-8 bytes, and asString() has to decode it the same
        // way.
        out->write(QStringLiteral("备注 note").toUtf8());
        out->close();
    }
    ds.post();
    auto in = ds.createBlobStream(pic, db::BlobMode::Read);
    EXPECT_EQ(in->readAll(), bytes);
    EXPECT_EQ(pic.asBytes(), bytes);
    EXPECT_EQ(note.asString(), QStringLiteral("备注 note"));

    // An emptied blob has no value.
    ds.edit();
    // A write stream that ends without any write replaces the old content with nothing.
    ds.createBlobStream(pic, db::BlobMode::Write)->close();
    ds.post();
    EXPECT_TRUE(pic.isNull());
}

TEST_P(DataSetContract, SizedStringsKeepTheWholeText) {
    // A size tells a bound control and a save how much the column holds; the
    // field itself never cuts a text (a cut would lose what the user typed).
    // An in-memory table keeps at most the size in its slot, counted in
    // characters as the bound controls limit what is typed.
    DataSet& ds = makeGoods(1);
    db::Field& code = ds.fieldByName(QStringLiteral("Code"));  // String(10)
    EXPECT_EQ(code.size(), 10);
    // One text of exactly the size and two of 12 characters. The Chinese one takes 36 bytes in
    // UTF-8, so a cut counted in bytes would give a different result from left(10).
    for (const QString& in : {QStringLiteral("abcdefghij"), QStringLiteral("abcdefghijkl"),
                              QStringLiteral("中文中文中文中文中文中文")}) {
        SCOPED_TRACE(in.toStdString());
        // Each text gets its own edit, and the cancel takes it back, so no text is ever stored.
        ds.edit();
        code.setAsString(in);
        EXPECT_EQ(code.asString(), harness().cutsTextsToSize() ? in.left(10) : in);
        ds.cancel();  // a server may refuse to store it: that is the save's to tell
    }
}

}  // namespace erp::test
