// The library's headless helpers: INI values by the kind of their default, the text helpers,
// the mnemonic-code dictionary and the calendar date.

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "tests/support/ImeRecords.h"
#include "zdlib/core/uZdDate.h"
#include "zdlib/core/uZdUtils.h"

using namespace erp::zdlib;

namespace {

// Returns the full path for the caller to read from. The QFile is closed when it goes out of
// scope, so the bytes are on disk before the path is used. Without the Text flag they are written
// exactly as given.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

}  // namespace

// One INI file serves all the cases. The type held by the default picks the conversion, so one key
// can give different results: "Big" throws with an int default and reads well with a qint64 one.
TEST(ZdUtils, ReadIniValueConvertsByTheDefaultsKind) {
    QTemporaryDir dir;
    const QString ini = writeFile(dir, QStringLiteral("ConnectSQL.ini"),
                                  "[导入参数]\n"
                                  "第一表=Goods # the last table\n"
                                  "Count=12*comment\n"
                                  "OnlyHash=#\n"
                                  "Rate= 2.5 \n"
                                  "Flag=1\n"
                                  "Flag2=yes\n"
                                  "When=2024-03-15 08:30:00\n"
                                  "Day=2024-03-15\n"
                                  "Big=99999999999\n");
    const QString sec = QStringLiteral("导入参数");
    // Text: cut at the comment and trimmed; a missing key gives the default.
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("第一表"), QVariant(QString())).toString(),
              QStringLiteral("Goods"));
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("none"), QVariant(QStringLiteral("d"))),
              QVariant(QStringLiteral("d")));
    // A missing section, and below it a missing file, give the default just as a missing key does.
    EXPECT_EQ(ReadIniValue(ini, QStringLiteral("无"), QStringLiteral("Count"), QVariant(7)),
              QVariant(7));
    EXPECT_EQ(ReadIniValue(ini + QStringLiteral("x"), sec, QStringLiteral("Count"), QVariant(7)),
              QVariant(7));
    // Integer default: "12*comment" is 12; "#" is not empty when read, so it is converted,
    // and the empty text fails the conversion instead of giving the default.
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("Count"), QVariant(0)), QVariant(12));
    EXPECT_THROW(ReadIniValue(ini, sec, QStringLiteral("OnlyHash"), QVariant(5)), EConvertError);
    // The default stands in for a missing key, not for a value left empty by cutting the comment:
    // the same "#" gives empty text here and not "x".
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("OnlyHash"), QVariant(QStringLiteral("x"))),
              QVariant(QString()));
    // "Goods" is no number, and the 0 does not hide that: a value that is present but unreadable
    // throws.
    EXPECT_THROW(ReadIniValue(ini, sec, QStringLiteral("第一表"), QVariant(0)), EConvertError);
    // 99999999999 is above the int limit of 2147483647, so it throws instead of wrapping round;
    // the qint64 default below has room for it.
    EXPECT_THROW(ReadIniValue(ini, sec, QStringLiteral("Big"), QVariant(0)), EConvertError);
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("Big"), QVariant(qint64(0))),
              QVariant(qint64(99999999999)));
    EXPECT_DOUBLE_EQ(ReadIniValue(ini, sec, QStringLiteral("Rate"), QVariant(0.0)).toDouble(), 2.5);
    // Boolean: true exactly when the text is the integer 1.
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("Flag"), QVariant(false)), QVariant(true));
    // The text "yes" gives false although the default is true, since the default does not count
    // once the key is found.
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("Flag2"), QVariant(true)), QVariant(false));
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("When"), QVariant(QDateTime())).toDateTime(),
              QDateTime(QDate(2024, 3, 15), QTime(8, 30)));
    // A date without a time is read as midnight of that day.
    EXPECT_EQ(ReadIniValue(ini, sec, QStringLiteral("Day"), QVariant(QDateTime())).toDateTime(),
              QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    // The typed form leaves the caller's value alone when the conversion fails.
    int count = 3;
    // Here 5 is the default and 3 the caller's own value; after the throw count holds neither 5
    // nor 0 but still 3.
    EXPECT_THROW(ReadIniValue(ini, sec, QStringLiteral("OnlyHash"), count, 5), EConvertError);
    EXPECT_EQ(count, 3);
    ReadIniValue(ini, sec, QStringLiteral("Count"), count, 5);
    EXPECT_EQ(count, 12);
}

TEST(ZdUtils, WriteIniStringKeepsChineseSectionsAndOtherKeys) {
    QTemporaryDir dir;
    const QString ini = dir.filePath(QStringLiteral("sub/none.ini"));
    EXPECT_THROW(WriteIniString(ini, QStringLiteral("导入参数"), QStringLiteral("第一表"),
                                QStringLiteral("T1")),
                 std::runtime_error);  // the folder does not exist
    // The file starts with a foreign section, so the last check can tell whether the writes left
    // it alone.
    const QString ok = writeFile(dir, QStringLiteral("ConnectSQL.ini"), "[Other]\nA=1\n");
    WriteIniString(ok, QStringLiteral("导入参数"), QStringLiteral("第一表"),
                   QStringLiteral("临时表"));
    // A second key in the same section; reading the first one afterwards shows that this write did
    // not replace the section.
    WriteIniString(ok, QStringLiteral("导入参数"), QStringLiteral("处理过程名"),
                   QStringLiteral("p"));
    EXPECT_EQ(
        ReadIniValue(ok, QStringLiteral("导入参数"), QStringLiteral("第一表"), QVariant(QString())),
        QVariant(QStringLiteral("临时表")));
    EXPECT_EQ(ReadIniValue(ok, QStringLiteral("Other"), QStringLiteral("A"), QVariant(0)),
              QVariant(1));
}

TEST(ZdUtils, TextHelpers) {
    EXPECT_EQ(CutIniComment(QStringLiteral(" value # note * more")), QStringLiteral("value"));
    // The cut is at whichever mark comes first: looking for "#" alone would leave "a*b".
    EXPECT_EQ(CutIniComment(QStringLiteral("a*b#c")), QStringLiteral("a"));

    struct Replace {
        const char *text, *from, *to, *want;
    };
    // The search ignores case. In "aaa" each of the three letters becomes "aa", which makes six;
    // searching the inserted text again would never end. An empty search text leaves the input as
    // it is.
    for (const Replace& c : {Replace{"Field FIELD field", "field", "f", "f f f"},
                             Replace{"aaa", "a", "aa", "aaaaaa"},  // goes on after the new text
                             Replace{"abc", "", "x", "abc"}, Replace{"", "a", "b", ""}}) {
        EXPECT_EQ(ReplaceAllText(QString::fromUtf8(c.text), QString::fromUtf8(c.from),
                                 QString::fromUtf8(c.to)),
                  QString::fromUtf8(c.want))
            << c.text;
    }

    struct InList {
        const char *list, *item;
        bool found;
    };
    // Entries are compared whole and without regard to case, so "Id" is not found in "Ids". An
    // empty item matches the gap between two commas, as in "Id,,Price".
    for (const InList& c :
         {InList{"Id,icname,Price", "ICName", true},
          InList{"Id, ICName", "ICName", false},  // entries are not trimmed
          InList{"Id,,Price", "", true}, InList{"", "Id", false}, InList{"Ids", "Id", false}}) {
        EXPECT_EQ(InCommaList(QString::fromUtf8(c.list), QString::fromUtf8(c.item)), c.found)
            << c.list << " / " << c.item;
    }

    struct Translate {
        const char *text, *want;
    };
    // Mostly only the known fragments are replaced, so the quoted name or value stays in the
    // message; the unique constraint text is replaced as a whole. Matching ignores case and word
    // ends, which is why "FIELDS" becomes "字段S". A text with no known fragment comes back
    // unchanged.
    for (const Translate& c : {
             Translate{"Field 'Name' must have a value", "字段 'Name' 值不能为空"},
             Translate{"ERROR: duplicate key value violates unique constraint",
                       "主键字段不得重复!"},
             Translate{"'x' is not a valid float", "'x' is 您输入的数字不合法"},
             Translate{"Key violation.", "主键字段不得重复."},
             Translate{"'31.02' is not a valid date and time", "'31.02' 您输入的日期不合法"},
             Translate{"Dataset not in edit or insert mode", "非编辑状态不能编辑"},
             Translate{"FIELDS missing", "字段S missing"},
             Translate{"disk full", "disk full"},
         }) {
        EXPECT_EQ(TranslateDbError(QString::fromUtf8(c.text)), QString::fromUtf8(c.want)) << c.text;
    }
}

TEST(ZdUtils, LookupImeCodesStepsByCharacter) {
    QTemporaryDir dir;
    // The three letters after a character are its WB, WBH and PY codes, in that order. A blank
    // means no code and adds nothing: 乙 has only Y, so "甲乙丙" gives JY for PY but just H and L for
    // the other two. The second 甲 line checks that a later duplicate is ignored.
    const QString dict = writeFile(dir, QStringLiteral("Ime.DCT"),
                                   erp::test::ImeDictionaryBytes({{"甲", 'L', 'H', 'J'},
                                                                  {"甲", 'X', 'X', 'X'},
                                                                  {"乙", ' ', ' ', 'Y'},
                                                                  {"张", 'X', 'T', 'Z'},
                                                                  {"三", 'D', 'G', 'S'}}));
    // The expected codes stand in the reverse order of the dictionary's letters: 张 with X, T, Z
    // and 三 with D, G, S give ZS, TG and XD.
    struct Case {
        const char *text, *py, *wbh, *wb;
    };
    for (const Case& c : {Case{"张三", "ZS", "TG", "XD"},
                          // ASCII and characters outside the dictionary add nothing and never
                          // shift the characters after them; the first line of a character wins
                          Case{"A张B三", "ZS", "TG", "XD"}, Case{"甲乙丙", "JY", "H", "L"},
                          Case{"abc", "", "", ""}, Case{"", "", "", ""}}) {
        const erp::ImeCodes codes = LookupImeCodes(QString::fromUtf8(c.text), dict);
        EXPECT_EQ(codes.PY, QString::fromUtf8(c.py)) << c.text;
        EXPECT_EQ(codes.WBH, QString::fromUtf8(c.wbh)) << c.text;
        EXPECT_EQ(codes.WB, QString::fromUtf8(c.wb)) << c.text;
    }
    // A missing dictionary gives three empty codes and no exception.
    const erp::ImeCodes none = LookupImeCodes(QStringLiteral("张三"), dir.filePath("none.DCT"));
    EXPECT_TRUE(none.PY.isEmpty() && none.WBH.isEmpty() && none.WB.isEmpty());
}

TEST(ZdDate, StepsClampOrRunOn) {
    struct Case {
        QDate from;
        // A pointer to the step method lets one loop run eight different steps.
        void (TZdDate::*step)();
        QDate want;
    };
    // Month and year steps keep the day and clamp it to the target month, so 31 March goes back to
    // 28 February, or to the 29th in 2004. Day and week steps count real days across the border: 3
    // March 2005 less seven days is 24 February.
    const Case cases[] = {
        {QDate(2005, 3, 31), &TZdDate::PrevMonth, QDate(2005, 2, 28)},
        {QDate(2004, 3, 31), &TZdDate::PrevMonth, QDate(2004, 2, 29)},
        {QDate(2005, 1, 31), &TZdDate::NextDay, QDate(2005, 2, 1)},
        {QDate(2005, 1, 31), &TZdDate::NextMonth, QDate(2005, 2, 28)},
        {QDate(2005, 12, 31), &TZdDate::NextDay, QDate(2006, 1, 1)},
        {QDate(2005, 1, 1), &TZdDate::PrevDay, QDate(2004, 12, 31)},
        {QDate(2005, 3, 3), &TZdDate::PrevWeek, QDate(2005, 2, 24)},
        {QDate(2005, 12, 29), &TZdDate::NextWeek, QDate(2006, 1, 5)},
        {QDate(2004, 2, 29), &TZdDate::NextYear, QDate(2005, 2, 28)},
        {QDate(2000, 2, 29), &TZdDate::PrevYear, QDate(1999, 2, 28)},
        {QDate(2005, 1, 15), &TZdDate::PrevMonth, QDate(2004, 12, 15)},
    };
    for (const Case& c : cases) {
        TZdDate d;
        d.SetDate(c.from);
        (d.*c.step)();
        EXPECT_EQ(d.AsDate(), c.want) << c.from.toString(Qt::ISODate).toStdString();
    }
    TZdDate d;
    d.SetDate(QDate(2005, 1, 31));
    // The arguments are days, months and years, then whether days may leave the month. 31 + 30 is
    // day 61 of January; less its 31 days and February's 28 that is 2 March.
    d.IncDate(30, 0, 0, true);  // runs on into March
    EXPECT_EQ(d.AsDate(), QDate(2005, 3, 2));
    d.SetDate(QDate(2005, 1, 20));
    // 20 + 20 would be day 40, so it stops at the 31st.
    d.IncDate(20, 0, 0, false);  // clamped to the month's last day
    EXPECT_EQ(d.AsDate(), QDate(2005, 1, 31));
    d.SetDate(QDate(2005, 1, 10));
    // Months carry into the year even when days may not: 13 months before January 2005 is December
    // 2003.
    d.IncDate(0, -13, 0, false);
    EXPECT_EQ(d.AsDate(), QDate(2003, 12, 10));
    d.SetDate(QDate(2004, 2, 29));
    d.SetYear(2005);  // the day clamped to the shorter February
    EXPECT_EQ(d.AsDate(), QDate(2005, 2, 28));
    // 28 February is day 59 of the year, so 59 days back is the last day of the year before.
    d.AddDays(-59);
    EXPECT_EQ(d.AsDate(), QDate(2004, 12, 31));
    // A month out of range rolls the year over, 13 to the next January and 0 to the previous
    // December, while a day too large for its month is clamped, as 30 February below.
    d.SetYMD(2005, 13, 31);
    EXPECT_EQ(d.AsDate(), QDate(2006, 1, 31));
    d.SetYMD(2005, 0, 31);
    EXPECT_EQ(d.AsDate(), QDate(2004, 12, 31));
    d.SetYMD(2005, 2, 30);
    EXPECT_EQ(d.AsDate(), QDate(2005, 2, 28));
}

TEST(ZdDate, DaysTextAndChange) {
    EXPECT_EQ(TZdDate::DaysInMonth(2000, 2), 29);
    // 1900 is divisible by 100 but not by 400, so it is no leap year, unlike 2000.
    EXPECT_EQ(TZdDate::DaysInMonth(1900, 2), 28);
    EXPECT_EQ(TZdDate::DaysInMonth(2024, 2), 29);
    EXPECT_EQ(TZdDate::DaysInMonth(2023, 2), 28);
    TZdDate d;
    int changes = 0;
    d.OnChange = [&](TZdDate&) { ++changes; };
    d.SetDate(QDate(2005, 3, 7));
    // The text has no leading zeros in month and day.
    EXPECT_EQ(d.DateText(), QStringLiteral("2005-3-7"));
    EXPECT_EQ(d.DateOrder(), 2);
    d.SetDate(QDate(2005, 3, 7));  // no change, no notice
    EXPECT_EQ(changes, 1);
    d.SetMonth(4);
    EXPECT_EQ(d.AsDate(), QDate(2005, 4, 7));
    // An invalid date empties the object: year 0, no text, and it still counts as a change.
    d.SetDate(QDate());
    EXPECT_EQ(d.Year(), 0);
    EXPECT_FALSE(d.AsDate().isValid());
    EXPECT_TRUE(d.DateText().isEmpty());
    // The three changes are the first date, the new month and the clearing; setting the same date
    // again added none.
    EXPECT_EQ(changes, 3);
}

// Cells are numbered from 1 and run through six rows of seven days, with the days of the
// neighbouring months filling the cells around the shown month.
TEST(ZdCalendarDate, GridWeekNumbersAndStayingOnTheGrid) {
    using erp::zdlib::TZdCalendarDate;
    struct Case {
        QDate date;
        int firstDay;  // 1 Monday .. 7 Sunday
        int firstCell, cellOneDay, lastCell;
        int weeks[6];
    };
    // The last cell is the first cell plus the days of the month less one: for March 2024, 5 + 31
    // - 1 = 35. The September row starts its weeks on Sunday, and 1 September 2024 is one, so it
    // falls in cell 1.
    const Case cases[] = {
        // 1 March 2024 a Friday: cell 5, cell 1 holds 29 − 5 + 2 = 26 February.
        {QDate(2024, 3, 15), 1, 5, 26, 35, {9, 10, 11, 12, 13, 14}},
        // 1 April 2024 a Monday: day 1 in cell 1, no previous month in row 1.
        {QDate(2024, 4, 10), 1, 1, 1, 30, {14, 15, 16, 17, 18, 19}},
        {QDate(2024, 9, 10), 7, 1, 1, 30, {36, 37, 38, 39, 40, 41}},
        // The year's days past: the row starts again at 1.
        {QDate(2023, 12, 5), 1, 5, 27, 35, {48, 49, 50, 51, 52, 1}},
        {QDate(2024, 1, 5), 1, 1, 1, 31, {1, 2, 3, 4, 5, 6}},
    };
    for (const Case& c : cases) {
        TZdCalendarDate d;
        d.SetFirstDayOfWeek(c.firstDay);
        d.SetDate(c.date);
        const auto label = c.date.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(d.FirstCell(), c.firstCell) << label;
        EXPECT_EQ(d.DayAt(1), c.cellOneDay) << label;
        EXPECT_EQ(d.LastCell(), c.lastCell) << label;
        EXPECT_EQ(d.DayAt(c.lastCell + 1), 1) << label;
        for (int row = 0; row < 6; ++row) EXPECT_EQ(d.WeekNumber(row), c.weeks[row]) << label;
        // Area 0 is the shown month and area 1 the month after it.
        EXPECT_EQ(d.CellArea(c.firstCell), 0);
        EXPECT_EQ(d.CellArea(c.lastCell + 1), 1);
    }
    // Today's cell; none for a month far away.
    TZdCalendarDate d;
    d.SetDate(QDate::currentDate());
    EXPECT_EQ(d.TodayCell(), d.CurrentCell());
    d.SetDate(QDate(1990, 6, 1));
    // 255 means that today is not on the grid; real cells end at 42.
    EXPECT_EQ(d.TodayCell(), 255);
    // Staying on the grid: a day of the next month keeps March's grid; without, April's.
    for (const bool stay : {true, false}) {
        TZdCalendarDate g;
        g.StayOnGrid = stay;
        g.SetDate(QDate(2024, 3, 15));
        // 1 March is in cell 5, so cell 35 holds the 31st and cell 36 is 1 April. That also fixes
        // Monday as the default first day of the week, since none is set on g.
        g.SelectCell(36);
        EXPECT_EQ(g.AsDate(), QDate(2024, 4, 1));
        EXPECT_EQ(g.ShownMonth(), stay ? 3 : 4);
        EXPECT_EQ(g.MonthChanged(), !stay);
        // From 1 April this goes to 1 March. With StayOnGrid the shown month was March already,
        // yet MonthChanged must still be true.
        g.PrevMonth();  // a month step always builds the grid anew
        EXPECT_TRUE(g.MonthChanged());
        EXPECT_EQ(g.ShownMonth(), 3);
    }
}
