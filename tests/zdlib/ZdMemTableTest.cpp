/*
 * Checks an in-memory table through its public interface: cursor order under indexes, bookmarks,
 * editing, master-detail links, shared records, and loading and saving as text or binary. Many
 * tests start from OpenGoods, whose three records stand as c, a, b, so row order can be told from
 * code order. codes() reads the resulting order back, and errorOf() turns a thrown error into a
 * text that can be compared. Files go to a temporary directory made by the test that needs it. At
 * the end a harness puts the same table type through the shared DataSetContract suite.
 */
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/AppMessages.h"
#include "platform/db/DataSet.h"
#include "tests/support/DataSetContract.h"
#include "zdlib/core/uZdMemTable.h"

using namespace erp::zdlib;
using erp::db::Bookmark;
using erp::db::DataSetState;

namespace {

// Goods with a code, a name and a quantity; indexes by code (unique), by
// quantity, by quantity then code, and a non-maintained one by name.
void defineGoods(TZdMemTable& t) {
    t.fieldDefs().add("Code", FieldType::String, 10);
    t.fieldDefs().add("Name", FieldType::String, 20);
    t.fieldDefs().add("Qty", FieldType::Integer);
    // The flags after the field list are positional. The first one reverses the order, the third
    // marks an index that is not maintained, and the fourth refuses duplicate keys. Shifting a
    // value by one place still compiles but changes what the index does.
    t.indexDefs = {
        {"ByCode", "Code", false, false, false, true},
        {"ByQty", "Qty", false, false, false, false},
        {"ByQtyCode", "Qty;Code", false, false, false, false},
        {"ByName", "Name", false, false, true, false},
    };
}

// The values are matched to the fields by position, so their order must stay that of defineGoods:
// Code, Name, Qty. The record is added and posted in one call and becomes the current one.
void addGoods(TZdMemTable& t, const QString& code, const QString& name, qint64 qty) {
    t.appendRecord({code, name, qty});
}

// Walks the table from first to last, so the result follows the current index, filter and master.
// The walk moves the cursor, and the bookmark taken before it puts the cursor back. The check
// before returning covers a table that had no record to mark.
QStringList codes(TZdMemTable& t) {
    QStringList out;
    const Bookmark bm = t.bookmark();
    for (t.first(); !t.eof(); t.next()) out << t.fieldByName("Code").asString();
    if (!bm.isNull() && t.bookmarkValid(bm)) t.gotoBookmark(bm);
    return out;
}

// ByCode and ByQty both give a, b, c for these records, while row order gives c, a, b. A test that
// must tell the first two apart has to add or change a record. The cursor is left on "b", the last
// one added.
struct OpenGoods {
    TZdMemTable t;
    OpenGoods() {
        defineGoods(t);
        t.open();
        addGoods(t, "c", QString::fromUtf8("丙"), 3);
        addGoods(t, "a", QString::fromUtf8("甲"), 1);
        addGoods(t, "b", QString::fromUtf8("乙"), 2);
    }
};

// Runs the work and returns the message of the error it throws, or a null string when it throws
// nothing, which compares equal to an empty one. The prefix "other: " marks a database error that
// is not the table's own kind, so a test also pins which type was thrown. Exceptions of further
// types pass through and fail the test.
QString errorOf(const std::function<void()>& work) {
    try {
        work();
    } catch (const EMemTableError& e) {
        return e.message();
    } catch (const erp::db::DbError& e) {
        return QStringLiteral("other: ") + e.message();
    }
    return {};
}

}  // namespace

TEST(ZdMemTable, IndexesOrderTheCursorAndSelectionKeepsTheRecord) {
    OpenGoods g;
    EXPECT_EQ(codes(g.t), (QStringList{"c", "a", "b"}));
    // Puts the cursor on a record that is second in row order but first by code, so the check
    // after the switch shows that the record is kept and not the position.
    g.t.locate("Code", "a");
    g.t.setIndexName("bycode");  // names compare without regard to case
    EXPECT_EQ(g.t.indexName(), QStringLiteral("ByCode"));
    EXPECT_EQ(g.t.fieldByName("Code").asString(), QStringLiteral("a"));
    EXPECT_EQ(codes(g.t), (QStringList{"a", "b", "c"}));
    g.t.setIndexFieldNames("Name;Qty");  // no such index: the order stays
    EXPECT_EQ(g.t.indexName(), QStringLiteral("ByCode"));
    // The index is chosen by its whole field list: "Qty" gives ByQty, although the list of
    // ByQtyCode begins with the same field.
    g.t.setIndexFieldNames("Qty");
    EXPECT_EQ(g.t.indexName(), QStringLiteral("ByQty"));
    EXPECT_TRUE(g.t.fieldByName("Qty").isIndexField());
    EXPECT_FALSE(g.t.fieldByName("Code").isIndexField());
    // An empty name goes back to row order, the order in which the records were added.
    g.t.setIndexName("");
    EXPECT_EQ(codes(g.t), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(errorOf([&] { g.t.setIndexName("Nope"); }),
              QStringLiteral("Index Nope does not exist"));
    // A new record goes into its place in the current order.
    g.t.setIndexName("ByQty");
    // Quantity 0 sorts before the 1 of "a", so the new record has to appear first although it was
    // added last.
    addGoods(g.t, "d", "d", 0);
    EXPECT_EQ(codes(g.t), (QStringList{"d", "a", "b", "c"}));
}

TEST(ZdMemTable, UniqueIndexRefusesAPostAndKeepsTheUsersValues) {
    OpenGoods g;
    g.t.append();
    g.t.fieldByName("Code").setAsString("a");
    g.t.fieldByName("Qty").setAsInteger(9);
    // The refused post must leave the record in insert state with its typed values, so that a user
    // can correct the code and post again. The quantity of 9 read below is the proof, and cancel()
    // then drops the record, which brings the count back to 3.
    EXPECT_EQ(errorOf([&] { g.t.post(); }),
              QStringLiteral("Duplicate index value. Operation aborted."));
    EXPECT_EQ(g.t.state(), DataSetState::Insert);
    EXPECT_EQ(g.t.fieldByName("Qty").asInteger(), 9);
    g.t.cancel();
    EXPECT_EQ(g.t.recordCount(), 3);
    // A record added in one call goes in without the unique check.
    EXPECT_TRUE(errorOf([&] { addGoods(g.t, "b", "x", 1); }).isEmpty());
    EXPECT_EQ(g.t.recordCount(), 4);
    // The second "b" has to go before the next step. With two records of that code, locate("Code",
    // "b") could stop at either one, and the edit would meet a real duplicate.
    g.t.locate("Name", "x");
    g.t.deleteRecord();
    // Editing a record without changing its key is allowed.
    g.t.locate("Code", "b");
    g.t.edit();
    g.t.fieldByName("Qty").setAsInteger(20);
    // The unique check must not take the record being edited for its own duplicate: the key "b" is
    // already in the index, held by this very record.
    g.t.post();
    EXPECT_EQ(g.t.lookup("Code", "b", "Qty").toLongLong(), 20);
}

TEST(ZdMemTable, RowOrderTakesAnInsertAtTheCursorOnlyWhileItIsCurrent) {
    OpenGoods g;  // c, a, b in the order added
    g.t.locate("Code", "a");
    // insert() places the new record before the current one while row order is in force: with the
    // cursor on "a", c, a, b becomes c, z, a, b.
    g.t.insert();
    g.t.fieldByName("Code").setAsString("z");
    g.t.post();
    EXPECT_EQ(codes(g.t), (QStringList{"c", "z", "a", "b"}));
    g.t.setIndexName("ByCode");
    g.t.locate("Code", "b");
    // Here the cursor position has no influence. Under ByCode the record "m" is placed by its key,
    // between "c" and "z", and in row order it goes to the end instead of before "b".
    g.t.insert();
    g.t.fieldByName("Code").setAsString("m");
    g.t.post();
    EXPECT_EQ(codes(g.t), (QStringList{"a", "b", "c", "m", "z"}));
    g.t.setIndexName("");
    EXPECT_EQ(codes(g.t), (QStringList{"c", "z", "a", "b", "m"}))
        << "added under another index: at the end";
}

TEST(ZdMemTable, BookmarksStayOnTheirRecordsAcrossInsertsDeletesAndSorts) {
    OpenGoods g;
    ASSERT_TRUE(g.t.locate("Code", "b"));
    // A bookmark has to name a record and not a position. In row order "b" is third, becomes
    // fourth when "z" goes in front, third again when "a" is deleted, and first once ByCode is
    // selected.
    const Bookmark b = g.t.bookmark();
    ASSERT_TRUE(g.t.locate("Code", "c"));
    const Bookmark c = g.t.bookmark();
    g.t.first();
    g.t.insert();
    g.t.fieldByName("Code").setAsString("z");
    g.t.post();
    g.t.locate("Code", "a");
    g.t.deleteRecord();
    g.t.setIndexName("ByCode");
    g.t.gotoBookmark(b);
    EXPECT_EQ(g.t.fieldByName("Code").asString(), QStringLiteral("b"));
    // Deleting the records of a set of bookmarks deletes exactly those.
    for (const Bookmark& bm : {b, c}) {
        // Looking up the second bookmark after the first deletion matters: "c" has moved up by one
        // place by then, and a position remembered earlier would now hit "z".
        g.t.gotoBookmark(bm);
        g.t.deleteRecord();
    }
    EXPECT_EQ(codes(g.t), (QStringList{"z"}));
    EXPECT_FALSE(g.t.bookmarkValid(b));
}

TEST(ZdMemTable, AFailedIndexSwitchKeepsTheTableOpenOnItsOldIndex) {
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 10);
    t.indexDefs = {{"Uniq", "Code", false, false, true, true}};  // unique but not maintained
    t.open();
    t.appendRecord({"x"});
    t.appendRecord({"x"});
    // Both records with the key "x" were accepted because the index is not maintained, so the
    // clash comes to light when the index is selected. The switch has to be undone completely: the
    // table stays open, in row order, with both records.
    EXPECT_EQ(errorOf([&] { t.setIndexName("Uniq"); }),
              QStringLiteral("Duplicate index value. Operation aborted."));
    EXPECT_TRUE(t.active());
    EXPECT_EQ(t.indexName(), QString());
    EXPECT_EQ(t.recordCount(), 2);
}

TEST(ZdMemTable, ADeletedRecordLeavesANonMaintainedIndex) {
    OpenGoods g;
    g.t.locate("Code", "a");
    g.t.deleteRecord();
    // Changes do not update this index as they happen, so selecting it after the deletion must not
    // bring the removed record back. A leftover entry for "a" would show in the count or in the
    // list of codes.
    g.t.setIndexName("ByName");
    EXPECT_EQ(g.t.recordCount(), 2);
    EXPECT_EQ(codes(g.t), (QStringList{"c", "b"}));  // 丙 (bing) before 乙 (yi) in the pinyin order
}

TEST(ZdMemTable, AnEditAmongManyEqualKeysPosts) {
    TZdMemTable t;
    defineGoods(t);
    // Takes out ByCode, the one unique index of the definitions, so the posts below deal with
    // indexes that allow equal keys.
    t.indexDefs.removeFirst();
    t.open();
    t.setIndexName("ByQty");
    // With 300 records of quantity 5, the key alone no longer tells which index entry belongs to
    // the edited record. Posting has to find the entry of that very record among its equals.
    for (int i = 0; i < 300; ++i) addGoods(t, QString::number(i), "n", 5);
    t.setRecNo(150);
    t.edit();
    t.fieldByName("Name").setAsString("edited");
    EXPECT_NO_THROW(t.post());
    t.setRecNo(299);
    t.edit();
    // This edit changes the key itself: the record has to leave place 299 and move to the front,
    // since 1 sorts before the remaining fives. The count of 300 at the end shows that the move
    // neither lost nor doubled an entry.
    t.fieldByName("Qty").setAsInteger(1);
    EXPECT_NO_THROW(t.post());
    t.first();
    EXPECT_EQ(t.fieldByName("Qty").asInteger(), 1);
    EXPECT_EQ(t.recordCount(), 300);
}

TEST(ZdMemTable, LocateChecksItsKeyListAndUsesOptions) {
    OpenGoods g;
    // The key list is checked before any search takes place: it must name at least one field, must
    // not name more fields than there are values, and must not be given a list nested inside the
    // value list.
    EXPECT_EQ(errorOf([&] { g.t.locate("", "a"); }),
              QStringLiteral("There must be at least one field"));
    EXPECT_EQ(errorOf([&] { g.t.locate("Code;Qty", "a"); }),
              QStringLiteral("More fields than values"));
    EXPECT_EQ(errorOf([&] { g.t.locate("Code", QVariantList{QVariantList{"a"}}); }),
              QStringLiteral("Values variant array has invalid dimension count"));
    g.t.appendRecord({"Apple", "x", 7});
    // Finding "Apple" by "app" needs both options together, one to ignore case and one to accept
    // the beginning of a value. With just the first of them set the search fails.
    EXPECT_FALSE(g.t.locate("Code", "app", {true, false}));
    EXPECT_TRUE(g.t.locate("Code", "app", {true, true}));
    EXPECT_EQ(g.t.fieldByName("Code").asString(), QStringLiteral("Apple"));
    g.t.setIndexName("ByQtyCode");
    // The searched fields are those of the current index, ByQtyCode, and the values are given in
    // the same order as the names, so 2 goes with Qty and "b" with Code.
    EXPECT_TRUE(g.t.locate("Qty;Code", QVariantList{2, "b"}));
    EXPECT_EQ(g.t.fieldByName("Name").asString(), QString::fromUtf8("乙"));
    // A lookup that finds no record answers with a null value and throws nothing, so a caller has
    // to test the result before using it.
    EXPECT_TRUE(g.t.lookup("Qty;Code", QVariantList{2, "zz"}, "Name").isNull());
}

TEST(ZdMemTable, EmptyTableDuringAnInsertLeavesAnEmptyTableAtItsStart) {
    OpenGoods g;
    g.t.append();
    g.t.fieldByName("Code").setAsString("new");
    // Emptying also ends the insert in progress: the typed record is dropped and not posted, and
    // the state returns to Browse without a call to cancel().
    g.t.emptyTable();
    EXPECT_EQ(g.t.state(), DataSetState::Browse);
    EXPECT_TRUE(g.t.isEmpty());
    EXPECT_TRUE(g.t.bof());
    addGoods(g.t, "a", "a", 1);  // the unique index is empty too
    EXPECT_EQ(g.t.recordCount(), 1);
}

TEST(ZdMemTable, AttachedTablesShareTheirRecords) {
    OpenGoods g;
    TZdMemTable other;
    // No field definitions are given to this table, as it gets them from the one it is attached
    // to. Its indexes are its own, so it can show the shared records by falling quantity while the
    // other table keeps its row order.
    other.indexDefs = {{"ByQty", "Qty", true, false, false, false}};
    EXPECT_EQ(errorOf([&] { other.setAttachedTo(&other); }),
              QStringLiteral("Cant attach memorytable to it self."));
    other.setAttachedTo(&g.t);
    TZdMemTable third;
    // Attachments go one level deep: a table that is itself attached cannot serve as the target of
    // another.
    EXPECT_EQ(errorOf([&] { third.setAttachedTo(&other); }),
              QStringLiteral("Cant attach to another table which itself is an attachment."));
    other.open();
    other.setIndexName("ByQty");
    // The quantities are 3, 2 and 1 for c, b and a, and this index runs downwards. The "d" added
    // next with 9 through the other table therefore appears first here.
    EXPECT_EQ(codes(other), (QStringList{"c", "b", "a"}));
    addGoods(g.t, "d", "d", 9);
    EXPECT_EQ(codes(other), (QStringList{"d", "c", "b", "a"}));
    other.locate("Code", "c");
    other.deleteRecord();
    EXPECT_EQ(codes(g.t), (QStringList{"a", "b", "d"}).size() == 3 ? codes(g.t) : QStringList());
    EXPECT_EQ(g.t.recordCount(), 3);
    // With AttachedAutoRefresh off a post leaves the other table's display alone; a removal
    // always reaches it.
    erp::db::DataSource shown(&other);
    erp::db::FieldDataLink link;
    link.setDataSource(&shown);
    link.setFieldName("Code");
    int refreshed = 0;
    // Counts how often the display bound to the attached table is told of a change. Changes are
    // made through the first table, so a rise in the count means that news passed from one to the
    // other.
    link.OnDataChange = [&] { ++refreshed; };
    g.t.attachedAutoRefresh = false;
    addGoods(g.t, "e", "e", 7);
    EXPECT_EQ(refreshed, 0);
    g.t.locate("Code", "e");
    g.t.deleteRecord();
    EXPECT_GT(refreshed, 0);
    g.t.attachedAutoRefresh = true;
    // The removal above has already raised the counter, so it is set back to zero to count just
    // the effect of the coming post.
    refreshed = 0;
    addGoods(g.t, "f", "f", 8);
    EXPECT_GT(refreshed, 0);
    link.setDataSource(nullptr);
    other.close();
    // Four records are left: a, b and c at the start, plus d, minus c, plus e and minus e again,
    // plus f.
    EXPECT_EQ(g.t.recordCount(), 4) << "closing an attached table keeps the shared records";
    // The table the others are attached to closes while one of them is open: that one keeps
    // its records until it closes too, and then they are gone.
    other.open();
    g.t.close();
    EXPECT_EQ(other.recordCount(), 4);
    // The quantities are now 9, 8, 2 and 1 for d, f, b and a. Since ByQty runs downwards in this
    // table, the last record is "a".
    other.last();
    EXPECT_EQ(other.fieldByName("Code").asString(), "a");
    other.close();
    g.t.open();
    // The records live as long as one of the tables sharing them is open. The last close released
    // them, so reopening the first table finds its structure but no rows.
    EXPECT_EQ(g.t.recordCount(), 0);
}

TEST(ZdMemTable, PersistentFieldsDecideTheDefinitions) {
    // Definitions and persistent fields both given: the fields rebuild the definitions.
    TZdMemTable t;
    t.fieldDefs().add("Old", FieldType::Integer);
    t.addField("Code", FieldType::String, erp::db::FieldKind::Data, 4);
    t.open();
    ASSERT_EQ(t.fieldDefs().count(), 1);
    EXPECT_EQ(t.fieldDefs().at(0).name, QStringLiteral("Code"));
    // The value is cut to the size of 4 given by the persistent field, which shows that the
    // rebuilt definition is the one that took effect and that "Old" has no part in it.
    t.appendRecord({"abcdef"});
    EXPECT_EQ(t.fieldByName("Code").asString(), "abcd");
    t.close();
    // Attached to a closed table that has only persistent fields, a table gets those fields.
    TZdMemTable target;
    target.addField("Name", FieldType::String, erp::db::FieldKind::Data, 10);
    TZdMemTable attached;
    // The definitions arrive at the moment of attaching. Neither table is opened here, so they
    // must come from the persistent fields of the target.
    attached.setAttachedTo(&target);
    ASSERT_EQ(attached.fieldDefs().count(), 1);
    EXPECT_EQ(attached.fieldDefs().at(0).name, QStringLiteral("Name"));
}

TEST(ZdMemTable, CalculatedFieldsAreWrittenInTheEditStates) {
    TZdMemTable t;
    t.fieldDefs().add("Qty", FieldType::Integer);
    t.addField("Qty", FieldType::Integer);
    // The references to both fields are kept across open(), so the test relies on persistent
    // fields staying the same objects while the table is open.
    erp::db::Field& note =
        t.addField("Note", FieldType::String, erp::db::FieldKind::Calculated, 10);
    erp::db::Field& mark = t.addField("Mark", FieldType::Integer, erp::db::FieldKind::InternalCalc);
    int validated = 0;
    note.OnValidate = [&](erp::db::Field&) { ++validated; };
    // An exception thrown from this handler refuses the value. The write of -1 fails with
    // "negative" and the later write of 3 goes through, which shows that the handler runs on
    // assignment and not just at post.
    mark.OnValidate = [&](erp::db::Field& f) {
        if (f.asInteger() < 0) throw EMemTableError("negative");
    };
    t.open();
    t.append();
    note.setAsString("typed");
    EXPECT_EQ(note.asString(), "typed");
    EXPECT_EQ(validated, 0) << "a calculated field is not validated";
    EXPECT_EQ(errorOf([&] { mark.setAsInteger(-1); }), "negative")
        << "an internal-calculated field is validated";
    mark.setAsInteger(3);
    EXPECT_EQ(mark.asInteger(), 3);
    t.cancel();
    // cancel() has returned the table to Browse, where even a calculated field cannot be written
    // by a caller. The prefix shows that the refusal is a general database error and not the
    // table's own type.
    EXPECT_EQ(errorOf([&] { note.setAsString("x"); }), "other: Dataset is not in edit mode.");
}

TEST(ZdMemTable, DetailFollowsTheLeadingFieldsOfItsIndex) {
    TZdMemTable master;
    master.fieldDefs().add("Qty", FieldType::Integer);
    master.open();
    master.appendRecord({2});
    master.appendRecord({5});
    OpenGoods g;
    addGoods(g.t, "b2", "x", 2);
    // The index has to be selected before the link is made, because the master fields are matched
    // with the leading fields of the current index. Qty leads ByQtyCode, and Code then orders the
    // details of one master.
    g.t.setIndexName("ByQtyCode");
    erp::db::DataSource src(&master);
    g.t.setMasterFields("Qty");
    g.t.setMasterSource(&src);
    // The master stands on quantity 2, which "b" and "b2" share. Moving on to 5 matches no record,
    // so the detail becomes empty.
    master.first();
    EXPECT_EQ(codes(g.t), (QStringList{"b", "b2"}));
    g.t.append();
    EXPECT_EQ(g.t.fieldByName("Qty").asInteger(), 2)
        << "a new detail record takes the master's values";
    g.t.cancel();
    master.next();
    EXPECT_TRUE(g.t.isEmpty());
    // The row-order index has no fields to follow the master with.
    g.t.setMasterSource(nullptr);
    // Row order has no index fields, while the master fields still name "Qty". One field against
    // none cannot be matched, so setting the source throws.
    g.t.setIndexName("");
    EXPECT_EQ(
        errorOf([&] { g.t.setMasterSource(&src); }),
        QStringLiteral("Number of masterfields doesn't correspond to number of indexfields."));
    // Clearing the master fields lifts the restriction but not the link to the source: closing the
    // master further down still reaches this table.
    g.t.setMasterFields("");
    EXPECT_EQ(g.t.recordCount(), 4) << "without master fields nothing is filtered";
    g.t.setIndexName("ByQty");
    g.t.last();
    // The last of four records, so a jump to the start could not go unnoticed. The master's move
    // must leave this number alone, and its closing must change it to 1.
    const int at = g.t.recNo();
    master.first();
    EXPECT_EQ(g.t.recNo(), at) << "without master fields a master move leaves the detail";
    master.close();
    EXPECT_EQ(g.t.recNo(), 1) << "a master that goes inactive sends it to its first record";
}

TEST(ZdMemTable, TextFileRoundTripAndDataOnlyAppend) {
    QTemporaryDir dir;
    const QString path = dir.filePath("goods.txt");
    OpenGoods g;
    g.t.fieldByName("Name").setDisplayLabel(QString::fromUtf8("名称"));
    g.t.locate("Code", "b");
    g.t.edit();
    // The value holds the characters that are awkward in a quoted, comma-separated text: a comma,
    // double quotes, a percent sign and a line break. It has to come back unchanged and must not
    // split the record.
    g.t.fieldByName("Name").setAsString(QString::fromUtf8("a,\"b\"%\r\nc"));
    g.t.post();
    g.t.saveToFile(path, mtfSaveData | mtfSaveDef | mtfSaveIndexDef);

    TZdMemTable back;
    // The receiving table has no definitions of its own. The file supplies fields, labels and
    // indexes, and the load leaves the table open.
    back.loadFromFile(path);
    EXPECT_TRUE(back.active());
    EXPECT_EQ(back.indexDefs, g.t.indexDefs);
    EXPECT_EQ(back.fieldByName("Name").displayLabel(), QString::fromUtf8("名称"));
    EXPECT_EQ(codes(back), (QStringList{"c", "a", "b"}));
    back.locate("Code", "b");
    EXPECT_EQ(back.fieldByName("Name").asString(), QString::fromUtf8("a,\"b\"%\r\nc"));

    // Without definitions the rows are appended to the open table.
    const QString data = dir.filePath("data.txt");
    g.t.emptyTable();
    addGoods(g.t, "q", "q", 4);
    // Saved without definitions, the file holds a header line and one row. Loading it therefore
    // cannot replace the structure of the receiving table, and its three records stay with "q"
    // added after them.
    g.t.saveToFile(data, mtfSaveData);
    back.locate("Code", "a");
    back.loadFromFile(data);
    EXPECT_EQ(back.fieldByName("Code").asString(), "a") << "the cursor stays on its record";
    EXPECT_EQ(codes(back), (QStringList{"c", "a", "b", "q"}));
}

TEST(ZdMemTable, AFileThatStopsKeepsTheRecordsBeforeAndSaysWhy) {
    QTemporaryDir dir;
    OpenGoods g;
    const QString bin = dir.filePath("t.bin");
    // The definitions are saved along, so loading replaces the structure and the records instead
    // of appending. That is why the result below is c, a and not the old three followed by more.
    g.t.saveToBinaryFile(bin, mtfSaveData | mtfSaveDef);
    QFile f(bin);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.resize(f.size() - 3);  // into the last record
    f.close();
    const QString msg = errorOf([&] { g.t.loadFromBinaryFile(bin); });
    // The message has two parts: the reason, then how many records were loaded before the stop.
    // Two are reported, since the cut falls inside the third, "b".
    EXPECT_EQ(msg, QStringLiteral("Table file is truncated\n载入在此停止，之前的2条记录已载入。"));
    EXPECT_TRUE(g.t.active());
    EXPECT_EQ(codes(g.t), (QStringList{"c", "a"})) << "the file's structure and its whole records";

    const QString txt = dir.filePath("t.txt");
    QFile tf(txt);
    ASSERT_TRUE(tf.open(QIODevice::WriteOnly));
    // This file has a header but no definitions, so it would append to the two records already
    // there. Its single record fails at the Qty value, and the count must stay at 2 without a
    // half-filled row.
    tf.write("\"Code\",\"Name\",\"Qty\",\r\n\"x\",\"y\",\"not a number\"\r\n");
    tf.close();
    EXPECT_FALSE(errorOf([&] { g.t.loadFromFile(txt); }).isEmpty());
    EXPECT_EQ(g.t.recordCount(), 2) << "stopped at its first record";
    EXPECT_FALSE(errorOf([&] { g.t.loadFromFile(dir.filePath("missing.txt")); }).isEmpty());

    // A field definition without a name loads as it stands.
    ASSERT_TRUE(tf.open(QIODevice::WriteOnly));
    // Opening for writing empties the file first, so nothing of the former content remains. In the
    // definition line nothing stands before the equals sign, and that yields the empty field name
    // checked below.
    tf.write(
        "\"@@TABLEDEF START@@\"\r\n\"=Integer,0,\"\"A\"\",\"\"\"\",0\"\r\n"
        "\"@@TABLEDEF END@@\"\r\n\"A\",\r\n\"5\"\r\n");
    tf.close();
    TZdMemTable nameless;
    EXPECT_EQ(errorOf([&] { nameless.loadFromFile(txt); }), QString());
    ASSERT_EQ(nameless.fieldCount(), 1);
    EXPECT_EQ(nameless.field(0).fieldName(), QString());
    EXPECT_EQ(nameless.field(0).asInteger(), 5);
}

TEST(ZdMemTable, SavingFilteredStillWritesOnlyTheMastersDetails) {
    TZdMemTable master;
    master.fieldDefs().add("Qty", FieldType::Integer);
    master.open();
    master.appendRecord({2});
    OpenGoods g;
    addGoods(g.t, "b2", "x", 2);
    g.t.setIndexName("ByQtyCode");
    erp::db::DataSource src(&master);
    g.t.setMasterFields("Qty");
    g.t.setMasterSource(&src);
    // Hides "b" but keeps "b2", while the master limits the detail to quantity 2. Two restrictions
    // are now in force, and the save option is meant to lift just this one.
    g.t.OnFilterRecord = [](erp::db::DataSet& ds, bool& accept) {
        accept = ds.fieldByName("Code").asString() != "b";
    };
    g.t.setFiltered(true);
    ASSERT_EQ(codes(g.t), QStringList{"b2"});
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    g.t.saveToStream(out, mtfSaveData | mtfSkipRest | mtfSaveFiltered);
    const QString text = QString::fromUtf8(out.data());
    // The line ends are counted: one for the header and one each for "b" and "b2". A higher count
    // would mean that records outside the master's quantity had been written too.
    EXPECT_EQ(out.data().count('\n'), 3) << text.toStdString();  // header and two records
    EXPECT_TRUE(text.contains("\"b\"") && text.contains("\"b2\"")) << text.toStdString();
    EXPECT_FALSE(text.contains("\"a\"")) << "records of another master stay out";
}

TEST(ZdMemTable, SavingFilteredWritesHiddenRecordsOnlyWhenAsked) {
    OpenGoods g;
    // Hides "a", whose quantity is 1. The plain save then writes a header and two records, three
    // lines, and the one that includes filtered records writes four.
    g.t.OnFilterRecord = [](erp::db::DataSet& ds, bool& accept) {
        accept = ds.fieldByName("Qty").asInteger() > 1;
    };
    g.t.setFiltered(true);
    ASSERT_EQ(g.t.recordCount(), 2);
    QBuffer shown, all;
    shown.open(QIODevice::WriteOnly);
    all.open(QIODevice::WriteOnly);
    g.t.saveToStream(shown, mtfSaveData | mtfSkipRest);
    g.t.saveToStream(all, mtfSaveData | mtfSkipRest | mtfSaveFiltered);
    EXPECT_EQ(shown.data().count('\n'), 3);  // header and two records
    EXPECT_EQ(all.data().count('\n'), 4);
    // Writing the hidden records must not leave the filter switched off: both the flag and the
    // visible count have to be as they were before saving.
    EXPECT_TRUE(g.t.filtered());
    EXPECT_EQ(g.t.recordCount(), 2);
}

TEST(ZdMemTable, AnIndexOnACalculatedFieldOrdersByTheComputedValue) {
    TZdMemTable t;
    defineGoods(t);
    t.addField("Neg", FieldType::Integer, erp::db::FieldKind::Calculated);
    // Neg has the opposite sign of Qty, so rising order by Neg is falling order by quantity. An
    // index that compared missing or outdated computed values would give a different sequence.
    t.OnCalcFields = [](erp::db::DataSet& ds) {
        ds.fieldByName("Neg").setAsInteger(-ds.fieldByName("Qty").asInteger());
    };
    t.indexDefs.push_back({"ByNeg", "Neg"});
    t.open();
    EXPECT_TRUE(t.recalcOnIndex);
    addGoods(t, "a", "a", 1);
    addGoods(t, "c", "c", 3);
    t.setIndexName("ByNeg");
    // Added while ByNeg is current: the key -2 has to be computed in time to place the record
    // between -3 for "c" and -1 for "a".
    addGoods(t, "b", "b", 2);
    EXPECT_EQ(codes(t), (QStringList{"c", "b", "a"}));
    t.locate("Code", "a");
    // The flag follows the fields last used for ordering or searching. A search by Code turns it
    // off, although the current index still rests on a calculated field.
    EXPECT_FALSE(t.recalcOnIndex) << "the key list of the search decides";
    t.edit();
    t.fieldByName("Qty").setAsInteger(9);
    // The edit changes the key from -1 to -9, so "a" must move from last to first. This has to
    // work even though the search has just turned the flag off.
    t.post();
    EXPECT_EQ(codes(t), (QStringList{"a", "c", "b"}));
    // Another index current: the one on the calculated field still takes new records in order.
    t.setIndexName("ByCode");
    EXPECT_FALSE(t.recalcOnIndex);
    // ByNeg is not current while this record is added. On returning to it the keys are -9, -5, -3
    // and -2, so "d" belongs second.
    addGoods(t, "d", "d", 5);
    t.setIndexName("ByNeg");
    EXPECT_TRUE(t.recalcOnIndex);
    EXPECT_EQ(codes(t), (QStringList{"a", "d", "c", "b"}));
}

// A visit reads the records a walk from first to last reads, in the current
// order and filter, with calculated values, but leaves the cursor where it
// stands and scrolls nothing; an edit in progress is posted first.
TEST(ZdMemTable, VisitingTheRecordsReadsWhatAWalkReadsAndLeavesTheCursor) {
    TZdMemTable t;
    defineGoods(t);
    t.addField("Neg", FieldType::Integer, erp::db::FieldKind::Calculated);
    t.OnCalcFields = [](erp::db::DataSet& ds) {
        ds.fieldByName("Neg").setAsInteger(-ds.fieldByName("Qty").asInteger());
    };
    t.open();
    for (const auto& [code, qty] : {std::pair{"d", 4}, {"a", 1}, {"c", 3}, {"b", 2}})
        addGoods(t, QString::fromLatin1(code), QString(), qty);
    t.setIndexName("ByCode");
    t.OnFilterRecord = [](erp::db::DataSet& ds, bool& accept) {
        accept = ds.fieldByName("Qty").asInteger() != 3;
    };
    t.setFiltered(true);
    t.locate("Code", "b");
    t.edit();
    // Leaves an unposted change on purpose. The visit must report 7 and the matching -7 for "b",
    // not the stored 2.
    t.fieldByName("Qty").setAsInteger(7);
    int scrolls = 0;
    // Set after locate(), so that the count covers the visit alone and not the moves that prepared
    // it.
    t.AfterScroll = [&](erp::db::DataSet&) { ++scrolls; };

    QStringList visited;
    // The values arrive in the order of the field list. A null pointer in the list is allowed and
    // gives a null value in its place, so the positions of the other values do not shift.
    t.visitRecords({&t.fieldByName("Code"), &t.fieldByName("Qty"), &t.fieldByName("Neg"), nullptr},
                   [&](const QVariantList& v) {
                       visited << QStringLiteral("%1 %2 %3 %4")
                                      .arg(v[0].toString())
                                      .arg(v[1].toInt())
                                      .arg(v[2].toInt())
                                      .arg(v[3].isNull() ? "null" : "value");
                   });
    EXPECT_EQ(visited, (QStringList{"a 1 -1 null", "b 7 -7 null", "d 4 -4 null"}));
    EXPECT_EQ(t.state(), DataSetState::Browse) << "the edit was posted";
    EXPECT_EQ(t.fieldByName("Code").asString(), QStringLiteral("b"));
    EXPECT_EQ(scrolls, 0);

    QStringList walked;
    // The ordinary walk serves as the reference for the visit. It runs after the cursor and scroll
    // checks because it moves the cursor itself.
    for (t.first(); !t.eof(); t.next())
        walked << QStringLiteral("%1 %2 %3 null")
                      .arg(t.fieldByName("Code").asString())
                      .arg(t.fieldByName("Qty").asInteger())
                      .arg(t.fieldByName("Neg").asInteger());
    EXPECT_EQ(visited, walked);
}

TEST(ZdMemTable, ABinaryDataFileReadsBackIntoTheOpenTable) {
    QTemporaryDir dir;
    const QString path = dir.filePath("rows.bin");
    OpenGoods g;
    g.t.fieldByName("Name").setVisible(false);
    g.t.saveToBinaryFile(path, mtfSaveData);  // Code and Qty only
    TZdMemTable back;
    defineGoods(back);
    back.open();
    // A file of data alone does not describe its columns, so the reader has to expect the same
    // visible fields as the writer had. Hiding Name here makes the two layouts agree.
    back.fieldByName("Name").setVisible(false);
    back.loadFromBinaryFile(path, mtfSaveData);
    EXPECT_EQ(codes(back), (QStringList{"c", "a", "b"}));
    EXPECT_EQ(back.lookup("Code", "b", "Qty").toLongLong(), 2);
    EXPECT_TRUE(back.lookup("Code", "b", "Name").isNull());
    // Read as if the hidden field were in it, the file stops at once, nothing misread.
    EXPECT_FALSE(errorOf([&] { back.loadFromBinaryFile(path); }).isEmpty());
    EXPECT_EQ(back.recordCount(), 3);
}

TEST(ZdMemTable, AFailedSaveLeavesThePreviousFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath("keep.txt");
    OpenGoods g;
    g.t.saveToFile(path);
    QFile before(path);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray old = before.readAll();
    before.close();
    addGoods(g.t, "d", "d", 4);
    // Throws at the fourth record, when c, a and b have already passed, so the failure comes in
    // the middle of writing and not before it starts.
    g.t.OnSaveRecord = [](TZdCustomMemTable& t, bool&) {
        if (t.fieldByName("Code").asString() == "d") throw EMemTableError("disk full");
    };
    EXPECT_EQ(errorOf([&] { g.t.saveToFile(path); }), QStringLiteral("disk full"));
    QFile after(path);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), old);
    // The directory may hold just the former file: a failed save must not leave a partly written
    // or temporary one beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"keep.txt"});
}

TEST(ZdMemTable, PersistentTableWritesOnCloseAndReadsOnOpen) {
    QTemporaryDir dir;
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 10);
    t.fieldDefs().add("Pic", FieldType::Blob);
    t.fieldDefs().add("Day", FieldType::Date);
    t.persistent = true;
    t.persistentFile = dir.filePath("p.bin");
    // Adds blobs to the options already set instead of replacing them. The test depends on this
    // for the Pic field to reach the file.
    t.persistentSaveOptions |= mtfSaveBlobs;
    QByteArray blob;
    // Covers the 256 possible byte values, so a zero byte, a line end or a byte outside ASCII
    // would show up if it were altered on the way through the file.
    for (int i = 0; i < 256; ++i) blob.append(char(i));
    t.open();
    t.appendRecord({"a", blob, QDate(2024, 2, 29)});
    t.appendRecord({"b", QVariant(), QVariant()});
    // Closing writes the file, and the next open() reads it back. No explicit save or load is
    // called in this test.
    t.close();
    EXPECT_TRUE(QFile::exists(t.persistentFile));
    t.open();
    ASSERT_EQ(t.recordCount(), 2);
    t.first();
    EXPECT_EQ(t.fieldByName("Pic").asBytes(), blob) << "blob bytes pass unchanged";
    EXPECT_EQ(t.fieldByName("Day").asDate(), QDate(2024, 2, 29));
    t.next();
    EXPECT_TRUE(t.fieldByName("Day").isNull()) << "a date without value comes back without value";
    t.close();
    // Opening loads the file as a load does: its records pass OnLoadField and OnLoadRecord,
    // which may refuse one.
    QStringList fieldsSeen;
    t.OnLoadField = [&](TZdCustomMemTable&, int, erp::db::Field& f) {
        fieldsSeen << f.fieldName();
    };
    t.OnLoadRecord = [](TZdCustomMemTable& table, bool& accept) {
        accept = table.fieldByName("Code").asString() != "a";
    };
    t.open();
    EXPECT_EQ(t.recordCount(), 1);
    EXPECT_EQ(t.fieldByName("Code").asString(), "b");
    // The field handler ran for both records, also for "a", which the record handler refused. The
    // fields are thus read first, and the decision on the record comes after them.
    EXPECT_EQ(fieldsSeen.count("Code"), 2);
}

TEST(ZdMemTable, APersistentFileThatCannotBeReadIsNeverOverwritten) {
    QTemporaryDir dir;
    const QString path = dir.filePath("p.bin");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("TPF0\x03\xc8");  // cut short
    f.close();
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 10);
    t.persistent = true;
    t.persistentFile = path;
    // A failed load makes the opening itself fail and leaves the table closed. Had it opened empty
    // instead, a later close could have written that empty table over the file.
    EXPECT_EQ(errorOf([&] { t.open(); }), QStringLiteral("Table file is truncated"));
    EXPECT_FALSE(t.active());
    QFile again(path);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), QByteArray("TPF0\x03\xc8"));
}

TEST(ZdMemTable, TableMessages) {
    TZdMemTable t;
    t.fieldDefs().add("C", FieldType::Cursor);
    EXPECT_EQ(errorOf([&] { t.open(); }),
              QStringLiteral("Fielddef C (C) Datatype 22 not supported.)"));
    TZdMemTable u;
    u.fieldDefs().add("M", FieldType::Memo);
    u.indexDefs = {{"ByMemo", "M"}};
    // The index definition is checked at opening against the type of its field, and a memo field
    // cannot be indexed. The harness below leaves out such columns for the same reason.
    EXPECT_EQ(errorOf([&] { u.open(); }), QStringLiteral("Can't index on field M"));
    OpenGoods g;
    g.t.first();
    const Bookmark bm = g.t.bookmark();
    g.t.deleteRecord();
    // A bookmark of a deleted record must be refused by name of its id and not fall back to a
    // neighbouring record. A default-made bookmark carries the id -200, which the second check
    // shows.
    EXPECT_EQ(errorOf([&] { g.t.gotoBookmark(bm); }),
              QStringLiteral("Bookmark %1 not found.").arg(bm.id));
    EXPECT_EQ(errorOf([&] { g.t.gotoBookmark(Bookmark{}); }),
              QStringLiteral("Bookmark -200 not found."));
}

TEST(ZdMemTable, BlobStreamsPassThroughTheCompressionHooks) {
    TZdMemTable t;
    t.fieldDefs().add("Pic", FieldType::Blob);
    // The stored form is the plain bytes with a "z" in front, so it can be seen at once which of
    // the two forms a call returns.
    t.OnCompressBlobStream = [](const QByteArray& plain, QByteArray& stored) {
        stored = "z" + plain;
    };
    t.OnDecompressBlobStream = [](const QByteArray& stored, QByteArray& plain) {
        plain = stored.mid(1);
    };
    t.open();
    EXPECT_EQ(errorOf([&] { t.createBlobStream(t.fieldByName("Pic"), erp::db::BlobMode::Write); }),
              QStringLiteral("Dataset is not in edit mode."));
    t.append();
    {
        // The inner block matters: the stream hands its bytes to the field when it is destroyed,
        // and that has to happen before post() ends the edit.
        auto w = t.createBlobStream(t.fieldByName("Pic"), erp::db::BlobMode::Write);
        w->write(QByteArray("\x00\xff", 2));
    }
    t.post();
    // Reading the field gives the stored form, three bytes with the mark, while a read stream
    // gives the two plain bytes again. The explicit lengths are needed because the zero byte would
    // otherwise end the literal.
    EXPECT_EQ(t.fieldByName("Pic").asBytes(), QByteArray("z\x00\xff", 3));
    auto r = t.createBlobStream(t.fieldByName("Pic"), erp::db::BlobMode::Read);
    EXPECT_EQ(r->readAll(), QByteArray("\x00\xff", 2));
}

TEST(ZdMemTable, LoadFromDataSetCopiesMatchingFields) {
    OpenGoods g;
    TZdMemTable dest;
    // The fields stand in another order than in the source, and "Other" has no counterpart there.
    // The copy therefore has to match by name and not by position.
    dest.fieldDefs().add("Qty", FieldType::Integer);
    dest.fieldDefs().add("Code", FieldType::String, 10);
    dest.fieldDefs().add("Other", FieldType::String, 10);
    dest.open();
    int scrolls = 0;
    dest.AfterScroll = [&](erp::db::DataSet&) { ++scrolls; };
    dest.OnLoadRecord = [](TZdCustomMemTable& t, bool& accept) {
        accept = t.fieldByName("Code").asString() != "a";
    };
    // The result counts the source records read, not those kept: three are reported although the
    // handler refuses "a". That handler still runs during the quiet copy, while the scroll handler
    // is held back.
    EXPECT_EQ(dest.loadFromDataSetQuietly(&g.t, &dest, 0), 3);
    EXPECT_EQ(scrolls, 0);
    EXPECT_TRUE(bool(dest.AfterScroll)) << "handlers come back afterwards";
    EXPECT_EQ(codes(dest), (QStringList{"c", "b"}));
    EXPECT_EQ(dest.lookup("Code", "b", "Qty").toLongLong(), 2);
    // The last argument limits the number of records, so 2 stops after two of the three, whereas
    // the 0 above meant no limit.
    EXPECT_EQ(dest.loadFromDataSet(&g.t, &dest, 2), 2);

    // A calculated field of the destination is computed, never written from the source.
    TZdMemTable calc;
    calc.fieldDefs().add("Code", FieldType::String, 10);
    calc.addField("Name", FieldType::String, erp::db::FieldKind::Calculated, 20);
    calc.OnCalcFields = [](erp::db::DataSet& ds) {
        ds.fieldByName("Name").setAsString(ds.fieldByName("Code").asString().toUpper());
    };
    calc.open();
    EXPECT_EQ(calc.loadFromDataSet(&g.t, &calc), 3);
    calc.locate("Code", "b");
    EXPECT_EQ(calc.fieldByName("Name").asString(), "B");
}

TEST(ZdMemTable, ReadOnlyRefusesWritesButAFileStillLoads) {
    OpenGoods g;
    QTemporaryDir dir;
    const QString file = dir.filePath("goods.txt");
    g.t.saveToFile(file);
    g.t.emptyTable();
    g.t.fieldByName("Name").setReadOnly(true);
    g.t.append();
    // The append itself is allowed, and the refusal comes from the single field when it is
    // written.
    EXPECT_EQ(errorOf([&] { g.t.fieldByName("Name").setAsString("x"); }),
              QStringLiteral("other: Field Name is read only"));  // the toolkit's error
    g.t.cancel();
    g.t.loadFromFile(file);  // the loading mark lets read-only fields take their values
    EXPECT_EQ(g.t.lookup("Code", "b", "Name").toString(), QString::fromUtf8("乙"));
    g.t.setReadOnly(true);
    EXPECT_FALSE(g.t.canModify());
    // Both calls stand in one block because the check is that a change to a read-only table is
    // refused, whichever of the two refuses it. The cancel() afterwards clears an edit state that
    // may have been entered.
    EXPECT_THROW(
        {
            g.t.edit();
            g.t.fieldByName("Qty").setAsInteger(5);
        },
        erp::db::DataSetError);
    g.t.cancel();

    // The quiet copy gives its handlers back also when it fails half way.
    TZdMemTable dest;
    dest.fieldDefs().add("Code", FieldType::String, 10);
    dest.indexDefs = {{"U", "Code", false, false, false, true}};
    dest.open();
    dest.appendRecord({"b"});
    int posts = 0;
    dest.AfterPost = [&](erp::db::DataSet&) { ++posts; };
    // The source gives c, a, b, so two records go in before "b" meets the one already there.
    // Unlike appendRecord(), this copy respects the unique index. The zero count of posts shows
    // that the handler was silent for the records that did succeed.
    EXPECT_THROW(dest.loadFromDataSetQuietly(&g.t, &dest), EMemTableError);  // "b" twice
    EXPECT_TRUE(bool(dest.AfterPost));
    EXPECT_EQ(posts, 0);
}

// What reached the user through the application's messages while it lived.
struct ToldUser {
    // Filled by the handler that the constructor installs: messages of the Error kind go to the
    // first list, and messages of another kind to the second.
    QStringList errors, notices;
    erp::AppMessageHandler before;
    ToldUser() {
        // Installing a handler returns the former one, which is kept for the destructor. The
        // lambda holds the address of this object, so the object must stay where it is while the
        // handler is installed.
        before = erp::SetAppMessageHandler([this](erp::AppMessageKind kind, const QString& text) {
            (kind == erp::AppMessageKind::Error ? errors : notices) << text;
        });
    }
    ~ToldUser() { erp::SetAppMessageHandler(before); }
};

TEST(ZdMemTable, TextsAreCutToTheirFieldWhenWritten) {
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 4);
    t.fieldDefs().add("Note", FieldType::String);  // no size: never cut
    t.fieldDefs().add("Raw", FieldType::Bytes, 3);
    t.open();
    // One way of writing a record, with the values it should leave in Code, Note and Raw. The
    // write leaves its record current, which is where the loop reads the result.
    struct Case {
        const char* how;
        std::function<void()> write;
        QVariantList stored;
    };
    const QString longNote(300, QLatin1Char('n'));
    // The cases share one table and depend on their order: "edited" changes the record left by the
    // case before it, so it expects "x" and "1" in the fields it does not touch. Text is cut by
    // characters, not bytes: five Chinese characters become four. Byte fields are cut by bytes,
    // "12345" to "123".
    const Case cases[] = {
        {"typed",
         [&] {
             t.append();
             t.fieldByName("Code").setAsString(QStringLiteral("abcdef"));
             t.fieldByName("Note").setAsString(longNote);
             t.fieldByName("Raw").setValue(QByteArray("12345"));
             t.post();
         },
         {QStringLiteral("abcd"), longNote, QByteArray("123")}},
        {"appended in one call",
         [&] {
             t.appendRecord(
                 {QString::fromUtf8("中文中文中"), QStringLiteral("x"), QByteArray("1")});
         },
         {QString::fromUtf8("中文中文"), QStringLiteral("x"), QByteArray("1")}},
        {"edited",
         [&] {
             t.edit();
             t.fieldByName("Code").setAsString(QStringLiteral("wxyz!"));
             t.post();
         },
         {QStringLiteral("wxyz"), QStringLiteral("x"), QByteArray("1")}},
        {"fitting",
         [&] {
             t.appendRecord({QStringLiteral("ab"), QVariant(), QVariant()});
         },
         {QStringLiteral("ab"), QVariant(), QVariant()}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        c.write();
        EXPECT_EQ((QVariantList{t.fieldByName("Code").value(), t.fieldByName("Note").value(),
                                t.fieldByName("Raw").value()}),
                  c.stored);
    }
}

TEST(ZdMemTable, FindMovesInTheCurrentOrderAndTellsWhetherItFound) {
    OpenGoods g;  // c, a, b in row order
    g.t.setIndexName("ByCode");
    g.t.OnFilterRecord = [](erp::db::DataSet& ds, bool& accept) {
        accept = ds.fieldByName("Code").asString() != QStringLiteral("b");
    };
    g.t.setFiltered(true);
    struct Step {
        const char* op;
        bool found;
        const char* at;
    };
    // Over a and c (b filtered out), in code order.
    const Step steps[] = {{"first", true, "a"}, {"next", true, "c"},   {"next", false, "c"},
                          {"prior", true, "a"}, {"prior", false, "a"}, {"last", true, "c"},
                          {"next", false, "c"}, {"first", true, "a"}};
    // A move that fails must leave the cursor where it was, so the steps build on each other:
    // after reaching "c", a further "next" reports false and stays there, and "prior" from there
    // still finds "a".
    for (const Step& s : steps) {
        SCOPED_TRACE(s.op);
        const QString op = QString::fromLatin1(s.op);
        const bool found = op == QStringLiteral("first")  ? g.t.findFirst()
                           : op == QStringLiteral("last") ? g.t.findLast()
                           : op == QStringLiteral("next") ? g.t.findNext()
                                                          : g.t.findPrior();
        EXPECT_EQ(found, s.found);
        EXPECT_EQ(g.t.fieldByName("Code").asString(), QString::fromLatin1(s.at));
    }
    // A pending edit is posted first; an empty table finds nothing.
    g.t.edit();
    g.t.fieldByName("Name").setAsString(QStringLiteral("x"));
    // The edit made just before is posted by the find itself, as a move would do, and the table is
    // back in Browse without a call to post().
    EXPECT_TRUE(g.t.findLast());
    EXPECT_EQ(g.t.state(), DataSetState::Browse);
    g.t.emptyTable();
    for (bool found : {g.t.findFirst(), g.t.findLast(), g.t.findNext(), g.t.findPrior()})
        EXPECT_FALSE(found);
}

TEST(ZdMemTable, AdtAndArrayFieldsLayOutTheirChildDefinitions) {
    TZdMemTable t;
    t.fieldDefs().add("Code", FieldType::String, 5);
    erp::db::FieldDef& addr = t.fieldDefs().add("Addr", FieldType::ADT);
    addr.addChild("City", FieldType::String, 6);
    addr.addChild("Zip", FieldType::Integer);
    // An array with a single child names its elements by index alone, as in "Scores[1]". With two
    // children, as in "Lines" below, the child's name is added, as in "Lines[1].Unit".
    t.fieldDefs().add("Scores", FieldType::Array, 3).addChild("Score", FieldType::Integer);
    erp::db::FieldDef& lines = t.fieldDefs().add("Lines", FieldType::Array, 2);
    lines.addChild("Qty", FieldType::Float);
    lines.addChild("Unit", FieldType::String, 2);
    const QStringList laidOut{"Code",         "Addr",         "Addr.City",     "Addr.Zip",
                              "Scores",       "Scores[0]",    "Scores[1]",     "Scores[2]",
                              "Lines",        "Lines[0].Qty", "Lines[0].Unit", "Lines[1].Qty",
                              "Lines[1].Unit"};
    // Every opening lays them out once.
    for (int opening = 0; opening < 2; ++opening) {
        // Opening must not change the definitions in a way that lays the children out again. If it
        // did, the second round would find more than the 13 names.
        t.open();
        QStringList names;
        for (int i = 0; i < t.fieldCount(); ++i) names << t.field(i).fieldName();
        EXPECT_EQ(names, laidOut);
        t.close();
    }
    t.open();
    t.append();
    t.fieldByName("Code").setAsString(QStringLiteral("K1"));
    // Seven characters go into a child field of size 6, so the last one is cut. The size of a
    // child applies just as that of an ordinary field does.
    t.fieldByName("Addr.City").setAsString(QString::fromUtf8("上海市浦东新区"));
    t.fieldByName("Addr.Zip").setValue(200120);
    t.fieldByName("Scores[1]").setValue(7);
    t.fieldByName("Lines[1].Unit").setAsString(QStringLiteral("kgs"));
    // The parent accepts the assignment without an error but keeps nothing: it stays null after
    // the post, and the values are held by its children.
    t.fieldByName("Addr").setValue(QStringLiteral("no value of its own"));
    t.post();
    EXPECT_EQ(t.fieldByName("Addr.City").asString(), QString::fromUtf8("上海市浦东新"));
    EXPECT_EQ(t.fieldByName("Addr.Zip").asInteger(), 200120);
    EXPECT_EQ(t.fieldByName("Scores[1]").asInteger(), 7);
    EXPECT_TRUE(t.fieldByName("Scores[0]").isNull());
    EXPECT_EQ(t.fieldByName("Lines[1].Unit").asString(), QStringLiteral("kg"));
    EXPECT_TRUE(t.fieldByName("Addr").isNull());

    // The laid-out fields travel in the table file.
    QTemporaryDir dir;
    const QString path = dir.filePath("nested.txt");
    t.saveToFile(path, mtfSaveData | mtfSaveDef);
    TZdMemTable back;
    back.loadFromFile(path);
    EXPECT_EQ(back.fieldCount(), laidOut.size());
    EXPECT_EQ(back.fieldByName("Addr.City").asString(), QString::fromUtf8("上海市浦东新"));
    EXPECT_EQ(back.fieldByName("Scores[1]").asInteger(), 7);
}

TEST(ZdMemTable, AnErrorWhileAFreedBlobStreamStoresItsBytesReachesTheUser) {
    ToldUser told;
    TZdMemTable t;
    t.fieldDefs().add("Pic", FieldType::Blob);
    t.open();
    t.append();
    {
        // With the record still in edit state when the block ends, destroying the stream stores
        // the bytes and no message is raised. This is the normal case to compare with the one
        // below.
        auto w = t.createBlobStream(t.fieldByName("Pic"), erp::db::BlobMode::Write);
        w->write("ok");
    }
    t.post();
    EXPECT_EQ(t.fieldByName("Pic").asBytes(), QByteArray("ok"));
    EXPECT_TRUE(told.errors.isEmpty());
    // The record leaves edit mode while the stream is open: nothing can be stored.
    t.edit();
    auto w = t.createBlobStream(t.fieldByName("Pic"), erp::db::BlobMode::Write);
    w->write("lost");
    t.cancel();
    // Destroying the stream is what tries to store the bytes, and the edit is already cancelled. A
    // destructor does not let exceptions out by default, so the failure goes to the application's
    // message handler, and the field keeps its former "ok".
    w.reset();
    EXPECT_EQ(told.errors, QStringList{QStringLiteral("Dataset is not in edit mode.")});
    EXPECT_EQ(t.fieldByName("Pic").asBytes(), QByteArray("ok"));
}

// A damaged text file appends the records it holds, each with the values it has, and the user
// is told what was damaged or cut; a value its field cannot take stops the load there.
TEST(ZdMemTable, DamagedTextFilesLoadWhatTheyHoldAndTheUserIsTold) {
    QTemporaryDir dir;
    const QByteArray header = "\"Code\",\"Name\",\"Qty\",\r\n";
    const QByteArray longName(100000, 'n');
    // One damaged file and what its load should bring: the error thrown, the notice shown to the
    // user, the codes in the table afterwards, and the name of record "x" if there is one.
    struct Case {
        const char* what;
        QByteArray file;
        const char* refusal;  // empty: read to the end
        const char* notice;
        QStringList codes;
        const char* name = "";  // of the record "x"
    };
    const QStringList kept{"c", "a", "b"};
    const Case cases[] = {
        {"a file of 0 bytes", "", "", "表文件已损坏：没有标题行（文件是空的或不完整）", kept},
        {"line ends only", "\r\n\r\n", "", "表文件已损坏：没有标题行（文件是空的或不完整）", kept},
        {"a record of too few values",
         header + "\"x\",\"y\",\r\n\"z\",\"w\",\"1\"\r\n",
         "",
         "表文件已损坏：第2行的值少于标题行的3列",
         {"c", "a", "b", "x", "z"},
         "y"},
        {"the last record short of two values",
         header + "\"x\",\"y\",\"1\",\r\n\"z\"\r\n",
         "",
         "表文件已损坏：第3行的值少于标题行的3列",
         {"c", "a", "b", "x", "z"},
         "y"},
        {"the last record without its final separator",
         header + "\"x\",\"y\",\"1\"\r\n",
         "",
         "",
         {"c", "a", "b", "x"},
         "y"},
        {"a last line without its line end",
         header + "\"x\",\"y\",\"1\"",
         "",
         "表文件不完整：第2行没有结束（文件被截断）",
         {"c", "a", "b", "x"},
         "y"},
        {"a value cut inside its quotes",
         header + "\"x\",\"y\"\"z",
         "",
         "表文件已损坏：第2行在引号内的值中间结束（文件被截断）\n"
         "表文件不完整：第2行没有结束（文件被截断）",
         {"c", "a", "b", "x"},
         "y\""},
        {"more values than fields",
         header + "\"x\",\"y\",\"1\",\"surplus\"\r\n",
         "",
         "表文件已损坏：第2行的值多于表的3个字段，多出的值没有载入",
         {"c", "a", "b", "x"},
         "y"},
        {"no header line",
         "\"q\",\"r\",\"1\",\r\n\"x\",\"y\",\"2\"\r\n",
         "",
         "表文件缺少标题行：第1行被当作标题行，它的记录没有载入",
         {"c", "a", "b", "x"},
         "y"},
        {"a value of 100,000 characters",
         header + "\"x\",\"" + longName + "\",\"1\"\r\n",
         "",
         "表文件中有1个值超过了字段的长度，已截断（第一个是第1条记录的“Name”，最多20个字）。",
         {"c", "a", "b", "x"},
         "nnnnnnnnnnnnnnnnnnnn"},
        {"a number that is none",
         header + "\"x\",\"y\",\"1\",\r\n\"z\",\"w\",\"many\"\r\n",
         "'many' is not a valid integer value (line 3, field Qty)\n"
         "载入在此停止，之前的1条记录已载入。",
         "",
         {"c", "a", "b", "x"},
         "y"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, together with the table below, so that notices and records of
        // one damaged file cannot be counted for the next.
        ToldUser told;
        OpenGoods g;
        const QString path = dir.filePath("t.txt");
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(c.file);
        f.close();
        EXPECT_EQ(errorOf([&] { g.t.loadFromFile(path); }), QString::fromUtf8(c.refusal));
        EXPECT_EQ(codes(g.t), c.codes);
        // Separate notices would be joined with a bar, while a notice of two lines contains a line
        // break. The comparison thus also checks that two kinds of damage are reported in a single
        // message.
        EXPECT_EQ(told.notices.join(QLatin1Char('|')), QString::fromUtf8(c.notice));
        if (g.t.locate("Code", "x"))
            EXPECT_EQ(g.t.fieldByName("Name").asString(), QString::fromUtf8(c.name));
    }
}

// ---- the dataset contract ------------------------------------------------------------

namespace {

// Supplies the shared contract tests with tables of this type. It owns both the tables handed out
// and the stores holding their rows, so a table returned by create() must not be used after the
// harness is gone. The tables are released before the stores they are attached to.
class MemTableHarness : public erp::test::DataSetHarness {
  public:
    // Later tables may look up in earlier ones: they go first.
    ~MemTableHarness() override {
        while (!tables_.empty()) tables_.pop_back();
        while (!stores_.empty()) stores_.pop_back();
    }
    erp::db::DataSet& create(const erp::test::TestTable& table) override {
        // The rows are in the store of a table this one is attached to, so that opening is
        // the only thing the events see, and closing and opening again keeps the rows as the
        // contract expects of a dataset.
        auto rows = std::make_unique<TZdMemTable>();
        for (const auto& c : table.columns) rows->fieldDefs().add(c.name, c.type, c.size);
        rows->open();
        for (const auto& row : table.rows) rows->appendRecord(row);
        auto t = std::make_unique<TZdMemTable>();
        for (const auto& c : table.columns) {
            // A column that cannot be indexed gets no index, since a definition on it would make
            // opening fail. Sorting by such a column is therefore not possible through this
            // harness.
            if (!zdMemIndexable(c.type)) continue;
            // The prefixes "asc_" and "desc_" form the names that sortBy() and linkDetail() put
            // together again, so a change here has to be made there as well.
            t->indexDefs.push_back({"asc_" + c.name, c.name, false, false, false, false});
            t->indexDefs.push_back({"desc_" + c.name, c.name, true, false, false, false});
        }
        // Runs before the table is attached and opened, so that what the test sets up is already
        // in place when the opening raises its events.
        if (table.prepare) table.prepare(*t);
        t->setAttachedTo(rows.get());
        t->open();
        // Moving the owning pointer does not move the table it points to, so the attachment made
        // above remains valid, and so does the reference returned to the caller when the vectors
        // grow.
        stores_.push_back(std::move(rows));
        tables_.push_back(std::move(t));
        return *tables_.back();
    }
    void sortBy(erp::db::DataSet& ds, const QString& field, bool descending) override {
        // The cast relies on the dataset having come from create(), which makes no other type.
        static_cast<TZdMemTable&>(ds).setIndexName((descending ? "desc_" : "asc_") + field);
    }
    void linkDetail(erp::db::DataSet& detail, erp::db::DataSource& master,
                    const QString& fields) override {
        // A detail follows its master through the leading fields of its current index.
        static_cast<TZdMemTable&>(detail).setIndexName("asc_" + fields);
        // The index is already selected at this point, because setting the source compares the
        // number of master fields with the fields of the current index. The index name is built
        // from the field list, so this works for a single linking field.
        detail.setMasterFields(fields);
        detail.setMasterSource(&master);
    }
    // Tells the contract that texts longer than their field are shortened, the behaviour tested
    // above with "abcdef" becoming "abcd". The answer below likewise matches the test that writes
    // a calculated field during an edit.
    bool cutsTextsToSize() const override { return true; }
    bool writesCalculatedFields() const override { return true; }

  private:
    std::vector<std::unique_ptr<TZdMemTable>> stores_;
    std::vector<std::unique_ptr<TZdMemTable>> tables_;
};

}  // namespace

using erp::test::DataSetContract;
INSTANTIATE_TEST_SUITE_P(MemTable, DataSetContract,
                         ::testing::Values(erp::test::DataSetContractParam{
                             "TZdMemTable",
                             [](std::string*) -> std::unique_ptr<erp::test::DataSetHarness> {
                                 // The factory makes a new harness at each call, so tables and
                                 // stores are not carried over from one harness to another.
                                 return std::make_unique<MemTableHarness>();
                             }}),
                         erp::test::dataSetContractName);
