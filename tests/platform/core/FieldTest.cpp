// Field values, conversions and display formats, on a small dataset of the
// test's own that keeps its rows in a vector (the way a derived dataset
// supplies its store).

#include <gtest/gtest.h>

#include <QDate>
#include <QDateTime>
#include <algorithm>

#include "platform/db/DataSet.h"

using namespace erp::db;

namespace {

// rows_ is indexed by RecordId and order_ lists the ids in record order. A row keeps its slot in
// rows_ until the dataset closes or reopens, even after a delete, so an id stays valid as an index
// and is not reused meanwhile.
class VectorDataSet : public DataSet {
  public:
    // Copied into the store by doOpen, so it has to be filled before open(). Edits go to rows_,
    // and a reopen starts again from these values.
    QList<RecordValues> initial;

  protected:
    void doOpen() override {
        rows_.clear();
        order_.clear();
        for (const RecordValues& r : initial) {
            // The id is taken before the push, when size() still equals the index the row is about
            // to get: 0 for the first row.
            order_.push_back(RecordId(rows_.size()));
            rows_.push_back(r);
        }
    }
    void doClose() override {
        rows_.clear();
        order_.clear();
    }
    int storeCount() const override { return int(order_.size()); }
    RecordId storeIdAt(int pos) const override { return order_[size_t(pos)]; }
    // Gives -1 for an id no longer in order_, such as a deleted one whose values still sit in
    // rows_.
    int storePositionOf(RecordId id) const override {
        const auto it = std::find(order_.begin(), order_.end(), id);
        return it == order_.end() ? -1 : int(it - order_.begin());
    }
    // The reference points into rows_, so a later storeInsert may invalidate it by growing the
    // vector.
    const RecordValues& storeValues(RecordId id) const override { return rows_[size_t(id)]; }
    // The values go to the end of rows_ whatever pos is; pos places just the id. With ids 0 and 1
    // stored, an insert at position 0 returns id 2 and leaves order_ as 2, 0, 1.
    RecordId storeInsert(const RecordValues& v, int pos, bool) override {
        rows_.push_back(v);
        order_.insert(order_.begin() + pos, RecordId(rows_.size() - 1));
        return RecordId(rows_.size() - 1);
    }
    // Replaces the whole row in place, so its id and position stay as they were. The old values
    // passed last are not needed here.
    void storeUpdate(RecordId id, const RecordValues& v, const RecordValues&) override {
        rows_[size_t(id)] = v;
    }
    // Takes the id out of order_ and leaves rows_ alone, since erasing there would shift the index
    // of later rows. The id must still be in order_.
    void storeDelete(RecordId id) override { order_.erase(order_.begin() + storePositionOf(id)); }

  private:
    std::vector<RecordValues> rows_;
    std::vector<RecordId> order_;
};

}  // namespace

// One field of each type takes values of other types on an appended record. That record is not
// posted, so the checks concern the field's own conversion and not the store.
TEST(Field, ConvertsWhatIsAssignedToItsType) {
    VectorDataSet ds;
    ds.fieldDefs().add(QStringLiteral("I"), FieldType::Integer);
    ds.fieldDefs().add(QStringLiteral("F"), FieldType::Float);
    ds.fieldDefs().add(QStringLiteral("C"), FieldType::Currency);
    ds.fieldDefs().add(QStringLiteral("B"), FieldType::Boolean);
    ds.fieldDefs().add(QStringLiteral("D"), FieldType::Date);
    ds.fieldDefs().add(QStringLiteral("T"), FieldType::Time);
    ds.fieldDefs().add(QStringLiteral("DT"), FieldType::DateTime);
    ds.fieldDefs().add(QStringLiteral("S"), FieldType::String, 6);
    ds.open();
    ds.append();
    struct Case {
        const char* field;
        QVariant in;
        QVariant stored;  // invalid: refused
    };
    // A number is accepted as an integer if it is whole and fits: 7.0 is stored as 7, while 4.5
    // and 1e30 are refused. Currency rounds to four decimals, so 1.23456 becomes 1.2346. A date
    // field drops the time of day, and a date given to a DateTime field gets midnight.
    const QList<Case> cases = {
        {"I", QStringLiteral(" 42 "), qint64(42)},
        {"I", 7.0, qint64(7)},
        {"I", QStringLiteral("4.5"), QVariant()},
        {"I", QStringLiteral("abc"), QVariant()},
        {"I", QStringLiteral("99999999999999999999"), QVariant()},  // beyond 64 bits
        {"I", 1e30, QVariant()},
        {"F", QStringLiteral("1.25"), 1.25},
        {"F", QStringLiteral("x1"), QVariant()},
        {"C", 1.23456, 1.2346},
        {"B", QStringLiteral("是"), true},
        {"B", QStringLiteral("False"), false},
        {"B", 1, true},
        {"B", QStringLiteral("maybe"), QVariant()},
        {"D", QStringLiteral("2024-03-05"), QDate(2024, 3, 5)},
        {"D", QStringLiteral("2024/3/5"), QDate(2024, 3, 5)},
        {"D", QDateTime(QDate(2024, 3, 5), QTime(10, 0)), QDate(2024, 3, 5)},
        {"D", QStringLiteral("2024-13-01"), QVariant()},
        {"T", QStringLiteral("08:30"), QTime(8, 30)},
        {"DT", QStringLiteral("2024-03-05 08:30:15"),
         QDateTime(QDate(2024, 3, 5), QTime(8, 30, 15))},
        {"DT", QDate(2024, 3, 5), QDateTime(QDate(2024, 3, 5), QTime(0, 0))},
        {"S", 12.5, QStringLiteral("12.5")},
        {"S", QStringLiteral("货品名称"), QStringLiteral("货品名称")},  // a size never cuts
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString());
        Field& f = ds.fieldByName(QString::fromLatin1(c.field));
        // Cases share a field, so the last value has to go first. Otherwise the 7 left by an
        // earlier case would still be there when "4.5" is refused, and the null check below would
        // fail.
        f.clear();
        // A refusal must both throw and leave the field null, with no half-converted value behind.
        if (!c.stored.isValid()) {
            EXPECT_THROW(f.setValue(c.in), DataSetError);
            EXPECT_TRUE(f.isNull());
            continue;
        }
        f.setValue(c.in);
        EXPECT_EQ(f.value(), c.stored);
    }
    // An empty text clears a typed field.
    ds.fieldByName(QStringLiteral("I")).setAsString(QString());
    EXPECT_TRUE(ds.fieldByName(QStringLiteral("I")).isNull());
    // A null integer reads as 0, so isNull() is what tells it from a stored zero.
    EXPECT_EQ(ds.fieldByName(QStringLiteral("I")).asInteger(), 0);
    ds.fieldByName(QStringLiteral("D")).setValue(QDate(2024, 3, 5));
    ds.fieldByName(QStringLiteral("B")).setAsBoolean(true);
    EXPECT_EQ(ds.fieldByName(QStringLiteral("D")).asString(), QStringLiteral("2024-03-05"));
    EXPECT_EQ(ds.fieldByName(QStringLiteral("B")).asString(), QStringLiteral("True"));
}

TEST(Field, DisplayFormats) {
    VectorDataSet ds;
    ds.fieldDefs().add(QStringLiteral("N"), FieldType::Float);
    ds.fieldDefs().add(QStringLiteral("DT"), FieldType::DateTime);
    // One row of nulls, in the order of the field definitions, gives edit() a record to work on.
    ds.initial = {{QVariant(), QVariant()}};
    ds.open();
    Field& n = ds.fieldByName(QStringLiteral("N"));
    Field& dt = ds.fieldByName(QStringLiteral("DT"));
    struct NumCase {
        const char* format;
        double value;
        const char* shown;
    };
    // Sections split by ";" serve positive, negative and zero values. The negative section brings
    // its own sign, so -3 shows as (3.00) without a minus. "%" multiplies by 100: 0.256 gives
    // 25.6, shown as 26%. A "#" digit vanishes when it is not needed, and the decimal point with
    // it, so 2.0 under "0.##" is "2". A value rounded to zero loses its minus.
    const QList<NumCase> numbers = {
        {"0.00", 3.14159, "3.14"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"0.##", 2.5, "2.5"},
        {"0.##", 2.0, "2"},
        {"0.0#", 2.0, "2.0"},
        {"0%", 0.256, "26%"},
        {"\"¥\"#,##0.00", 12.5, "¥12.50"},
        {"0.00;(0.00)", -3.0, "(3.00)"},
        {"0.00;-0.00;零", 0.0, "零"},
        {"0", -0.2, "0"},
    };
    ds.edit();
    for (const NumCase& c : numbers) {
        SCOPED_TRACE(c.format);
        n.setAsFloat(c.value);
        n.setDisplayFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(n.displayText(), QString::fromUtf8(c.shown));
    }
    n.clear();
    // Null shows as empty text even though the last numeric format is still set.
    EXPECT_EQ(n.displayText(), QString());

    // Month, day, hour, minute and second all differ, so a format letter read as the wrong part
    // shows up in the text.
    dt.setValue(QDateTime(QDate(2024, 3, 5), QTime(8, 7, 6)));
    struct DateCase {
        const char* format;
        const char* shown;
    };
    // "mm" is the month, except after the hour, where it means minutes: "hh:mm" gives 08:07, not
    // 08:03. "nn" means minutes, a single "m" or "d" has no leading zero, and quoted text is
    // copied as it stands.
    const QList<DateCase> dates = {
        {"yyyy-mm-dd", "2024-03-05"},
        {"yyyy-mm-dd hh:mm:ss", "2024-03-05 08:07:06"},
        {"yyyy年m月d日 hh时nn分", "2024年3月5日 08时07分"},
        {"hh:mm", "08:07"},
        {"yy/mm/dd \"at\" hh:nn", "24/03/05 at 08:07"},
    };
    for (const DateCase& c : dates) {
        SCOPED_TRACE(c.format);
        dt.setDisplayFormat(QString::fromUtf8(c.format));
        EXPECT_EQ(dt.displayText(), QString::fromUtf8(c.shown));
    }
    ds.cancel();
}
