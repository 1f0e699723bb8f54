/*
 * Checks an in-memory record store and its indexes: how values compare, how text is cut to a size,
 * how slots are reused, and how indexes follow changes to the records. Most store tests register
 * an index set with a store through StoreFixture, add indexes to that set before any rows, then
 * change records through the store and read each index's order back with names(). The rebuild test
 * instead fills indexes outside the set from the store's records.
 */
#include <gtest/gtest.h>

#include "zdlib/core/ZdMemCore.h"

using namespace erp::zdlib;

namespace {

// A store with one user: the row-order index plus the indexes given.
struct StoreFixture {
    ZdRecordStore store;
    TZdIndexes set;
    // The set is registered before any row exists. The destructor body unregisters it while both
    // members are still alive, since members are destroyed only after that body.
    StoreFixture() { store.addUser(&set); }
    ~StoreFixture() { store.removeUser(&set); }
    // Cell 0 holds the name and cell 1 the number, the positions that the key lists in the tests
    // below refer to.
    ZdRecord* add(const QString& name, qint64 n) { return store.insert({name, n}, {}, &set, -1); }
    QStringList names(const TZdIndex* idx) const {
        QStringList out;
        for (const ZdRecord* r : idx->entries()) out << r->cells[0].toString();
        return out;
    }
};

ZdIndexDef defOf(const char* name, bool unique = false, bool descending = false,
                 bool nonMaintained = false) {
    ZdIndexDef d;
    d.name = QString::fromLatin1(name);
    d.unique = unique;
    d.descending = descending;
    d.nonMaintained = nonMaintained;
    return d;
}

}  // namespace

// The result must be exactly -1, 0 or 1. Null sorts before -5, and 2 before 10, which a comparison
// as text would reverse. With partial set, "abcdef" equals "abc"; without it the longer text is
// greater. BCD and Bytes values give 0 even when they differ.
TEST(ZdMemCore, CompareOrdersValuesAsTheIndexesNeedThem) {
    struct Case {
        QVariant a, b;
        FieldType type;
        bool ci, partial;
        int want;
    } cases[] = {
        {QVariant(), QVariant(), FieldType::Integer, false, false, 0},
        {QVariant(), qint64(-5), FieldType::Integer, false, false, -1},
        {qint64(2), qint64(10), FieldType::Integer, false, false, -1},
        {QStringLiteral("abc"), QStringLiteral("ABC"), FieldType::String, true, false, 0},
        {QStringLiteral("abcdef"), QStringLiteral("abc"), FieldType::String, false, true, 0},
        {QStringLiteral("abcdef"), QStringLiteral("abc"), FieldType::String, false, false, 1},
        {false, true, FieldType::Boolean, false, false, -1},
        {1.5, 1.25, FieldType::Currency, false, false, 1},
        {QDate(2024, 1, 2), QDate(2023, 12, 31), FieldType::Date, false, false, 1},
        {3.0, 1.0, FieldType::BCD, false, false, 0},
        {QByteArray("a"), QByteArray("b"), FieldType::Bytes, false, false, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(zdMemCompareValues(c.a, c.b, c.type, c.ci, c.partial), c.want)
            << c.a.toString().toStdString();
}

TEST(ZdMemCore, CodePageBytesAndStringSizesInCharacters) {
    // A Chinese character takes two bytes in GBK and a Latin letter one: 2 + 2 + 1 + 1 = 6.
    EXPECT_EQ(zdGbkLength(QString::fromUtf8("中文ab")), 6);
    // Three bytes would split the second character, so it is dropped whole and two bytes remain.
    EXPECT_EQ(zdGbkCut(QString::fromUtf8("中文ab"), 3), QString::fromUtf8("中"));
    EXPECT_EQ(zdGbkCut(QString::fromUtf8("a中文"), 4), QString::fromUtf8("a中"));
    // A String field's size counts characters, as every text field of the
    // system does; a character beyond the basic plane is one.
    struct Case {
        FieldType type;
        QVariant value;
        int size;
        QVariant kept;
        bool cut;
    };
    // The first two characters are surrogate pairs in UTF-16, so size 2 keeps four code units,
    // hence wide.left(4) below.
    const QString wide = QString::fromUcs4(U"\U00020000\U00020001b");
    const Case cases[] = {
        {FieldType::String, QString::fromUtf8("甲乙丙"), 2, QString::fromUtf8("甲乙"), true},
        {FieldType::String, QString::fromUtf8("甲乙丙"), 3, QString::fromUtf8("甲乙丙"), false},
        {FieldType::FixedChar, QStringLiteral("abcdef"), 4, QStringLiteral("abcd"), true},
        {FieldType::WideString, wide, 2, wide.left(4), true},
        {FieldType::String, QStringLiteral("abc"), 0, QStringLiteral("abc"), false},
        {FieldType::Bytes, QByteArray("abcdef"), 3, QByteArray("abc"), true},
        {FieldType::Memo, QStringLiteral("abcdef"), 3, QStringLiteral("abcdef"), false},
        {FieldType::ADT, QStringLiteral("x"), 0, QVariant(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value.toString().toStdString());
        // Starts as the opposite of the expected flag, so a call that leaves it unset fails the
        // test.
        bool cut = !c.cut;
        EXPECT_EQ(zdMemNormalize(c.type, c.value, c.size, &cut), c.kept);
        EXPECT_EQ(cut, c.cut);
    }
}

TEST(ZdMemCore, FreedSlotIsReusedWhileRowOrderKeepsAddingAtTheEnd) {
    StoreFixture f;
    ZdRecord* a = f.add("a", 1);
    ZdRecord* b = f.add("b", 2);
    f.add("c", 3);
    // Slot and serial are copied before the removal, as b no longer stands for a record
    // afterwards.
    const int freed = b->slot;
    const qint64 freedSerial = b->serial;
    f.store.remove(b);
    ZdRecord* d = f.add("d", 4);
    EXPECT_EQ(d->slot, freed);
    EXPECT_NE(d->serial, freedSerial)
        << "a bookmark of the deleted record must not name the new one";
    EXPECT_EQ(f.store.bySerial(freedSerial), nullptr);
    // The new record sits in the freed middle slot yet comes last, so row order does not follow
    // slot numbers.
    EXPECT_EQ(f.names(f.set.rowOrder()), (QStringList{"a", "c", "d"}));
    EXPECT_EQ(f.store.bySerial(a->serial), a);
}

TEST(ZdMemCore, SortedIndexesFollowInsertsEditsAndDeletes) {
    StoreFixture f;
    TZdIndex* byNo = f.set.add(defOf("byNo"), {{1, FieldType::Integer}});
    TZdIndex* desc = f.set.add(defOf("desc", false, true), {{1, FieldType::Integer}});
    ZdRecord* x = f.add("x", 5);
    f.add("y", 1);
    f.add("z", 9);
    f.store.insert({QStringLiteral("n"), QVariant()}, {}, &f.set, -1);
    EXPECT_EQ(f.names(byNo), (QStringList{"n", "y", "x", "z"}));
    EXPECT_EQ(f.names(desc), (QStringList{"z", "x", "y", "n"}))
        << "descending lists records without value last";
    // The key drops from 5 to 0, so x must move ahead of y (1) but stay behind the null key of n.
    f.store.update(x, {QStringLiteral("x"), qint64(0)}, {});
    EXPECT_EQ(f.names(byNo), (QStringList{"n", "x", "y", "z"}));
    f.store.remove(x);
    EXPECT_EQ(f.names(byNo), (QStringList{"n", "y", "z"}));
    EXPECT_EQ(f.names(desc), (QStringList{"z", "y", "n"}));
}

TEST(ZdMemCore, EditingOneOfManyEqualKeysFindsItsEntry) {
    // A long run of equal keys is searched to its end.
    StoreFixture f;
    TZdIndex* byNo = f.set.add(defOf("byNo"), {{1, FieldType::Integer}});
    std::vector<ZdRecord*> recs;
    for (int i = 0; i < 500; ++i) recs.push_back(f.add(QString::number(i), 7));
    // Takes the first, a middle and the last record of the run, so the search for the old entry is
    // tried at both ends.
    for (ZdRecord* r : {recs[0], recs[250], recs[499]}) {
        ASSERT_NO_THROW(f.store.update(r, {r->cells[0], qint64(8)}, {}));
        EXPECT_EQ(byNo->entries().back(), r);
        // Restores the key, so that the next record is again one of 500 equal ones.
        f.store.update(r, {r->cells[0], qint64(7)}, {});
    }
    // A move that left its old entry behind would raise this count.
    EXPECT_EQ(byNo->count(), 500);
}

TEST(ZdMemCore, UniqueIndexRefusesADuplicateAndChangesNothing) {
    StoreFixture f;
    TZdIndex* byName = f.set.add(defOf("byName", true), {{0, FieldType::String}});
    f.add("a", 1);
    ZdRecord* b = f.add("b", 2);
    EXPECT_THROW(f.add("a", 3), EMemTableError);
    EXPECT_EQ(f.store.recordCount(), 2);
    try {
        f.store.update(b, {QStringLiteral("a"), qint64(2)}, {});
        // Reached only if the update did not throw.
        ADD_FAILURE();
    } catch (const EMemTableError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("Duplicate index value. Operation aborted."));
    }
    EXPECT_EQ(b->cells[0].toString(), QStringLiteral("b"));
    EXPECT_EQ(f.names(byName), (QStringList{"a", "b"}));
    // The record's own entry must not count as a duplicate of itself.
    EXPECT_NO_THROW(f.store.update(b, {QStringLiteral("b"), qint64(20)}, {}))
        << "same key, other values";
}

TEST(ZdMemCore, DeletedRecordLeavesEveryIndexMaintainedOrNot) {
    StoreFixture f;
    TZdIndex* nonMt = f.set.add(defOf("nm", false, false, true), {{1, FieldType::Integer}});
    f.set.enabled = true;
    ZdRecord* a = f.add("a", 2);
    f.add("b", 1);
    // Keys arrived as 2, then 1; valid() stays false until rebuild() below sorts the entries.
    EXPECT_FALSE(nonMt->valid());
    EXPECT_EQ(nonMt->count(), 2) << "a non-maintained index stays complete, only out of order";
    f.store.remove(a);
    EXPECT_EQ(f.names(nonMt), (QStringList{"b"}));
    nonMt->rebuild(f.store.inSlotOrder());
    EXPECT_TRUE(nonMt->valid());
}

TEST(ZdMemCore, RebuildSortsAndChecksUniqueness) {
    StoreFixture f;
    f.add("b", 2);
    f.add("a", 1);
    f.add("c", 1);
    // This index is not in the fixture's set, so it gets its records from rebuild() alone. Records
    // a and c share key 1, which a unique index refuses.
    TZdIndex byNo(defOf("u", true), {{1, FieldType::Integer}});
    EXPECT_THROW(byNo.rebuild(f.store.inSlotOrder()), EMemTableError);
    TZdIndex bcd(defOf("bcd"), {{1, FieldType::BCD}});
    bcd.rebuild(f.store.inSlotOrder());
    // Equal keys keep the order they were handed in; sorting by 2, 1, 1 would have put b last.
    EXPECT_EQ(f.names(&bcd), (QStringList{"b", "a", "c"})) << "BCD values all compare equal";
}
