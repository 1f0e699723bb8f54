// The date box takes digits the way a date picker does: typed into a part of
// the date they replace it, and a complete part moves on to the next.

#include <gtest/gtest.h>

#include <QTest>

#include "platform/ui/DatePicker.h"

namespace erp::ui {
namespace {

TEST(DatePicker, DigitsReplaceThePartTheyAreTypedInto) {
    const struct {
        QDateTimeEdit::Section part;
        const char* typed;
        QDate expected;
    } cases[] = {
        {QDateTimeEdit::DaySection, "05", QDate(2024, 3, 5)},
        {QDateTimeEdit::MonthSection, "11", QDate(2024, 11, 15)},
        {QDateTimeEdit::YearSection, "20231130", QDate(2023, 11, 30)},
        {QDateTimeEdit::YearSection, "2023-11-30", QDate(2023, 11, 30)},
        {QDateTimeEdit::MonthSection, "02", QDate(2024, 2, 15)},
    };
    for (const auto& c : cases) {
        TDatePicker d;
        d.setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
        d.setDate(QDate(2024, 3, 15));
        d.show();
        d.setCurrentSection(c.part);
        QTest::keyClicks(&d, QString::fromLatin1(c.typed));
        EXPECT_EQ(d.date(), c.expected) << c.typed << " gave " << d.text().toStdString();
    }
}

TEST(DatePicker, ShowsYearMonthDayWhateverTheLocale) {
    const QLocale before;
    for (const QLocale& locale :
         {QLocale(QLocale::English, QLocale::UnitedStates),
          QLocale(QLocale::Chinese, QLocale::China), QLocale(QLocale::German, QLocale::Germany)}) {
        QLocale::setDefault(locale);
        TDatePicker d;
        d.setDate(QDate(2024, 3, 5));
        EXPECT_EQ(d.text(), QStringLiteral("2024-03-05")) << locale.name().toStdString();
    }
    QLocale::setDefault(before);
}

}  // namespace
}  // namespace erp::ui
