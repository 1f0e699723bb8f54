// Report expressions: the registered functions with their worked figures, wrong arguments
// giving error values, the mended cases, IF and "+", fields and page numbers.

#include <gtest/gtest.h>

#include "platform/report/ReportError.h"
#include "platform/report/ReportExpr.h"

namespace erp::report {

namespace {

// Fields of one row and the numbers of the page being printed.
class ExprTestContext : public ExprContext {
  public:
    // Public, so that a test can set the page numbers directly; printState() hands out whatever is
    // here when an expression asks.
    PrintState state;
    // An empty dataset stands for a bare name, so "Qty" and "Goods.Qty" both end in the first
    // branch, in upper or lower case. The result goes out through *value, and the return value
    // says whether the name is known.
    bool field(const QString& dataset, const QString& name, QVariant* value) const override {
        if ((dataset.isEmpty() || dataset.compare("Goods", Qt::CaseInsensitive) == 0) &&
            name.compare("Qty", Qt::CaseInsensitive) == 0) {
            *value = 4;
            return true;
        }
        // The dataset is not looked at here, so this name is found with or without a prefix. With
        // Qty it gives 4 * 2.5 = 10 in the table below.
        if (name == QStringLiteral("单价")) {
            *value = 2.5;
            return true;
        }
        // *value stays unwritten for an unknown name. The "Goods.Missing" case further down needs
        // this answer to get its ReportError.
        return false;
    }
    PrintState printState() const override { return state; }
};

// The value's text, or "#error" for an error value.
QString evalText(const QString& text, const ExprContext& ctx) {
    // Only error values turn into "#error". A ReportError thrown by parse or evaluate passes
    // through, so a "#error" row also shows that the expression was accepted as syntax, even
    // TRIM() without its argument.
    const ExprValue v = Expression::parse(text).evaluate(ctx);
    return v.isError() ? QStringLiteral("#error") : v.toText();
}

}  // namespace

TEST(ReportExpr, FunctionsGiveTheirFiguresAndErrorsForWrongArguments) {
    ExprTestContext ctx;
    // In the order PAGENUM, SPANPAGENUM, SPANPAGECOUNT. The span number 2 is above 1, which makes
    // the IF in the page text choose the continuation mark.
    ctx.state = {3, 2, 4};
    struct Case {
        const char* expr;
        QString want;
    };
    // CALCDATE takes days, months, years, and a day past the month's end runs on: 2023-01-31 plus
    // a month is 31 February, three days after the 28th, so 03-03; in leap year 2024 it is 03-02.
    // DATEDIFF counts 31 + 29 = 60 days. RMBDX has eight whole digits and two decimals, so a ninth
    // whole digit is an error. STRLEN counts a Chinese character as two, and ROUND(2.5,0) goes to
    // the even 2.
    const Case cases[] = {
        // page numbers of a wide grid report
        {"PAGENUM", "3"},
        {"SPANPAGENUM", "2"},
        {"SPANPAGECOUNT", "4"},
        {"'第 '+PAGENUM+' 页'+IF(SPANPAGENUM>1,' (续页)',' ')", QStringLiteral("第 3 页 (续页)")},
        // capital amounts: ten positions, "￥" before the first digit
        {"RMBDX(123.45)", QStringLiteral(" 仟 佰 拾 万￥仟壹佰贰拾叁元肆角伍分")},
        {"RMBDX(12345678.9)", QStringLiteral("壹仟贰佰叁拾肆万伍仟陆佰柒拾捌元玖角零分")},
        {"RMBDX(0)", ""},
        {"RMBDX(-1)", "#error"},
        {"RMBDX(123456789.12)", "#error"},
        {"RMBDX('1')", "#error"},
        {"RMB(1234.5)", QStringLiteral("￥1,234.50")},
        {"RMB(-3)", QStringLiteral("￥-3.00")},
        {"RMB('x')", "#error"},
        // dates
        {"LongDate('2024-03-05')", QStringLiteral("2024年03月05日")},
        {"LongDate('星期一')", QStringLiteral("    年  月  日")},
        {"LongDate1('2024-3-5')", "2024-03-05"},
        {"LongDate1('x')", "          "},
        {"DATEDIFF('2024-01-01','2024-03-01')", "60"},
        {"FORMATDATETIME('2024-03-05 14:07:09','yyyy年mm月dd日 hh:nn')",
         QStringLiteral("2024年03月05日 14:07")},
        {"CALCDATE('2023-01-31',0,1,0)", "2023-03-03"},
        {"CALCDATE('2024-01-31',0,1,0)", "2024-03-02"},
        {"CALCDATE('2024-03-01',-1,0,0)", "2024-02-29"},
        {"CALCDATE('2024-11-15',0,3,1)", "2026-02-15"},
        {"CALCDATE('x',1,1,1)", "#error"},
        {"EXTRACTDAY('2024-03-05')", "5"},
        {"EXTRACTMONTH('2024-03-05')", "3"},
        {"EXTRACTYEAR('2024-03-05')", "2024"},
        {"EXTRACTDAY(5)", "#error"},
        {"DAYOFWEEK('2024-03-03')", "1"},
        {"DAYOFWEEK('2024-03-09')", "7"},
        {"DAYSTRING(1)", QStringLiteral("星期日")},
        {"DAYSTRING(7)", QStringLiteral("星期六")},
        {"DAYSTRING(0)", "#error"},
        {"DAYSTRING(8)", "#error"},
        {"MONTHSTRING(1)", QStringLiteral("一月")},
        {"MONTHSTRING(13)", "#error"},
        {"CALCTIME('10:59:30',0,0,30)", "11:00:00"},
        {"CALCTIME('23:30:00',1,0,0)", "00:30:00"},
        {"CALCTIME('00:00:10',0,0,-20)", "23:59:50"},
        // texts and numbers
        {"STRTOINT('42')", "42"},
        {"STRTOINT('4x')", "#error"},
        {"STRTONUM('')", "0"},
        {"STRTONUM('2.5')", "2.5"},
        {"TRIM('  a b  ')", "a b"},
        {"TRIM()", "#error"},
        {"TRIM('a','b')", "#error"},
        {"TRIM(1)", "#error"},
        {"STRLEN('中文')", "4"},
        {"STRLEN('ab')", "2"},
        {"STRETCHSTR('abc',2)", "a  b  c"},
        {"CHR(65)", "A"},
        {"ABS(-3)", "3"},
        {"ABS(-2.5)", "2.5"},
        {"PADLEFT('ab',5)", "   ab"},
        {"PADLEFT(12,4)", "  12"},
        {"PADRIGHT('ab',4)", "ab  "},
        {"PADLEFTZERO(42,5)", "00042"},
        {"PADLEFTZERO('7',3)", "007"},
        {"PADLEFTZERO(4.5,3)", "#error"},
        // the first "%s" only, as plain text
        {"INSERTSTR('共%s页','5')", QStringLiteral("共5页")},
        {"INSERTSTR('[%5s|%0:-3s|%0:.1s] 100%%','ab')", "[   ab|ab |a] 100%"},
        {"INSERTSTR('共%s页，%d','5')", "#error"},
        {"INSERTSTR('%s%s','x')", "#error"},
        {"ROUND(126.12,1)", "126.1"},
        {"ROUND(126.12,-1)", "130"},
        {"ROUND(2.5,0)", "2"},
        {"ROUND(126,1)", "#error"},
        // operators, IF and fields
        {"1+2*3", "7"},
        {"7/2", "3.5"},
        {"7/0", "#error"},
        {"'a'='a' AND NOT (2<1)", "True"},
        {"IF(1>2,'a','b')", "b"},
        {"IF('x','a','b')", "#error"},
        {"Goods.Qty*单价", "10"},
        {"'数量：'+Qty", QStringLiteral("数量：4")},
    };
    // EXPECT_EQ lets the loop go on after a mismatch, and the expression is printed so that the
    // failing row can be found.
    for (const Case& c : cases)
        EXPECT_EQ(evalText(QString::fromUtf8(c.expr), ctx), c.want) << c.expr;
    // The total is not known while a page is being evaluated, so PAGECOUNT gives a mark to be
    // replaced later. It is compared with pageCountMark() rather than with a figure.
    EXPECT_EQ(Expression::parse("PAGECOUNT").evaluate(ctx).toText(), pageCountMark());
}

TEST(ReportExpr, EveryFunctionIsRegisteredOnceWithItsDescription) {
    const QStringList names = {
        "PAGENUM",      "PAGECOUNT",   "SPANPAGENUM",    "SPANPAGECOUNT", "RMBDX",
        "RMB",          "LongDate",    "LongDate1",      "CURRENCY",      "STRTOINT",
        "STRTONUM",     "DATEDIFF",    "FORMATDATETIME", "CALCDATE",      "EXTRACTDAY",
        "EXTRACTMONTH", "EXTRACTYEAR", "DAYOFWEEK",      "DAYSTRING",     "MONTHSTRING",
        "CALCTIME",     "TRIM",        "STRLEN",         "STRETCHSTR",    "CHR",
        "ABS",          "PADLEFT",     "PADRIGHT",       "PADLEFTZERO",   "INSERTSTR",
        "ROUND"};
    // The registry is one object shared by the whole process, so whatever a test adds to it would
    // still be there for the tests that run later.
    FunctionRegistry& registry = FunctionRegistry::instance();
    for (const QString& n : names) {
        // Looked up in lower case on purpose: the search must ignore case, while the stored name
        // keeps the spelling of the list.
        const ReportFunction* f = registry.find(n.toLower());
        // ASSERT rather than EXPECT, because the next lines dereference f.
        ASSERT_TRUE(f) << n.toStdString();
        EXPECT_EQ(f->name, n);
        // The bar parts the call form from its explanation, as in the DAYSTRING text checked
        // below.
        EXPECT_TRUE(f->description.contains(u'|')) << n.toStdString();
    }
    EXPECT_EQ(registry.find("DAYSTRING")->description,
              QStringLiteral("DAYSTRING(<D>)|取数字<D>(1..7)的星期名,1为星期日,7为星期六"));
    // a name that is taken stays with its first function
    EXPECT_FALSE(registry.add({QStringLiteral("trim"), QStringLiteral("7S"), QString(), nullptr}));
    // The refused entry carried a null function, so a callable TRIM proves that the first
    // registration was not overwritten.
    EXPECT_TRUE(registry.find("TRIM")->call);
}

TEST(ReportExpr, SyntaxErrorsAndUnknownNamesAreRefusedWithAMessage) {
    // All of these must fail in parse, before any field or page number is needed: an open quote, a
    // missing operand, an unknown function, IF with two arguments, an open bracket, two values
    // without an operator, and SUM without an argument.
    for (const char* bad : {"'abc", "1 +", "FOO(1)", "IF(1,2)", "(1", "1 2", "SUM()"}) {
        try {
            Expression::parse(QString::fromUtf8(bad));
            ADD_FAILURE() << bad << " was accepted";
        } catch (const ReportError& e) {
            // The message has to quote the whole expression, so that its author can find it in a
            // template.
            EXPECT_TRUE(e.message().contains(QString::fromUtf8(bad))) << e.message().toStdString();
        }
    }
    ExprTestContext ctx;
    // Field names are resolved against the context, so an unknown one comes out as an exception
    // and not as an error value.
    EXPECT_THROW(Expression::parse("Goods.Missing+1").evaluate(ctx), ReportError);
    EXPECT_EQ(formatExprValue(Expression::parse("1234.5").evaluate(ctx), "#,##0.00"), "1,234.50");
    // A number format leaves a truth value alone.
    EXPECT_EQ(formatExprValue(Expression::parse("1=1").evaluate(ctx), "#,##0.00"), "True");
}

}  // namespace erp::report
