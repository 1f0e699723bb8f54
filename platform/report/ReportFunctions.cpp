// The built-in report functions: page numbers of the grid reports, Chinese capital amounts,
// dates, times, texts and numbers. Each checks its arguments against its code (N a number,
// S a text) and gives an error value for a wrong count or kind.

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <cmath>

#include "platform/report/ReportEngine.h"
#include "platform/report/ReportExpr.h"

namespace erp::report {

namespace {

using K = ExprValue::Kind;
using Args = QList<ExprValue>;

// round(x): to the nearest whole number, halves to the even neighbour.
double fnRound(double x) {
    // The rounding follows the current floating-point mode; in the default mode 2.5 gives 2 and
    // 3.5 gives 4. RMBDX and ROUND round through here too, so a change of mode or method shows in
    // their amounts.
    return std::nearbyint(x);
}

// The error comes back as a value and is not thrown, so one wrong call does not stop the
// evaluation.
ExprValue fnBadArgs(const QString& name) {
    return ExprValue::ofError(QStringLiteral("函数 %1 的参数个数或类型不对").arg(name));
}

// Checks the arguments against the letters of the code (after its group digit). A null
// argument (an empty field) counts as 0 for N and as an empty text for S.
bool fnArgsFit(const Args& args, const QString& code) {
    // What follows the group digit is one letter per argument: "3" leaves nothing and so demands
    // an empty list, "1SNNN" demands four. The count is compared first because the loop indexes
    // args by the letters.
    const QString letters = code.mid(1);
    if (args.size() != letters.size()) return false;
    for (qsizetype i = 0; i < letters.size(); ++i) {
        const ExprValue& a = args[i];
        if (a.kind == K::Null) continue;
        if (letters[i] == u'N' && !a.isNumber()) return false;
        // A number is refused where S is asked for. Functions that should take a number as its
        // text therefore cannot go through this check and test their arguments themselves.
        if (letters[i] == u'S' && a.kind != K::String) return false;
    }
    return true;
}

QString fnText(const ExprValue& v) {
    return v.toText();
}
qint64 fnInt(const ExprValue& v) {
    // A float is rounded, so 2.5 counts as 2 and 3.5 as 4. Every other kind reads the integer
    // member, which is 0 in a null value unless something set it.
    return v.kind == K::Float ? qint64(fnRound(v.real)) : v.integer;
}

// A date or date-time in the system's formats ("yyyy-MM-dd", "yyyy-MM-dd hh:mm:ss").
bool fnDateTime(const QString& text, QDateTime* out) {
    const QString s = text.trimmed();
    // The pattern is anchored at both ends, so text with anything before or after the date is
    // refused. The three separators may be mixed, the time is optional as a whole, and within it
    // only the seconds may be left out.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const QRegularExpressionMatch m = re.match(s);
    if (!m.hasMatch()) return false;
    const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    // The pattern checks only digits, so a day such as 2023-02-30 gets this far and is turned down
    // here.
    if (!d.isValid()) return false;
    QTime t(0, 0);
    if (!m.captured(4).isEmpty()) {
        // When the seconds are left out, the sixth capture is empty and toInt gives 0, so
        // "2024-01-05 8:30" becomes 08:30:00.
        t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (!t.isValid()) return false;
    }
    *out = QDateTime(d, t);
    return true;
}

bool fnTime(const QString& text, QTime* out) {
    // There is no anchor at the start, so a full date-time such as "2024-01-05 08:30" is accepted
    // too and its time at the end is taken.
    static const QRegularExpression re(QStringLiteral("(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?$"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch()) return false;
    const QTime t(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    if (!t.isValid()) return false;
    *out = t;
    return true;
}

QString fnDateText(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Width in bytes of the Chinese code page: a Chinese character takes two.
int fnByteWidth(const QString& s) {
    // The width is worked out from the UTF-16 units and not by encoding the text: units below 0x80
    // count one, all others two, so "A中" gives 3. Padding and STRLEN both rely on this measure.
    int n = 0;
    for (QChar c : s) n += c.unicode() < 0x80 ? 1 : 2;
    return n;
}

QString fnPad(const QString& s, qint64 len, QChar pad, bool before) {
    // A text already wide enough gives 0 and is returned whole, never cut. The upper bound limits
    // the memory a huge length could ask for. Example: "中" padded to 5 is two wide, so three pad
    // characters are added.
    const int missing = int(std::clamp<qint64>(len - fnByteWidth(s), 0, 100000));
    const QString fill(missing, pad);
    return before ? fill + s : s + fill;
}

// The names of days and months: the Chinese ones, as the system this program is made for
// gives them.
const QLocale& fnChineseLocale() {
    static const QLocale locale(QLocale::Chinese, QLocale::China);
    return locale;
}

// Report date formats, where "nn" is the minutes and "mm" after an hour too
// ("yyyy-mm-dd hh:nn:ss"), in Qt's notation.
QString fnQtDateFormat(const QString& f) {
    // The format is read in runs of one repeated letter, case ignored, and each run is turned into
    // Qt's code: "yyyy-mm-dd hh:nn" becomes "yyyy-MM-dd hh:mm". Qt tells months from minutes by
    // case alone, so the case has to be set here.
    QString out;
    // True while the last unquoted letter run was the hour; it decides whether "mm" means minutes
    // or the month.
    bool afterHour = false;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f[i].toLower();
        qsizetype n = 1;
        while (i + n < f.size() && f[i + n].toLower() == c) ++n;
        if (f[i] == u'"' || f[i] == u'\'') {  // quoted text stays as it is
            const QChar q = f[i];
            // An opening quote without a partner takes the rest of the format as literal text.
            const qsizetype end = f.indexOf(q, i + 1);
            const QString lit = f.mid(i + 1, (end < 0 ? f.size() : end) - i - 1);
            // Either quote sign may open a literal, but Qt knows only the single one, so the text
            // is wrapped again and single quotes inside it are doubled.
            out += u'\'' + QString(lit).replace(u'\'', QStringLiteral("''")) + u'\'';
            i = end < 0 ? f.size() : end + 1;
            continue;
        }
        switch (c.unicode()) {
            case u'y':
                out += n <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
                break;
            case u'm':
                // Only one or two letters can be minutes; "mmm" and "mmmm" ask for the month's
                // name even after an hour.
                if (afterHour && n <= 2)
                    out += n == 1 ? QStringLiteral("m") : QStringLiteral("mm");
                else
                    out += QString(std::min<qsizetype>(n, 4), u'M');
                break;
            case u'd':
                out += QString(std::min<qsizetype>(n, 4), u'd');
                break;
            case u'h':
                out += n == 1 ? QStringLiteral("h") : QStringLiteral("hh");
                break;
            case u'n':
                out += n == 1 ? QStringLiteral("m") : QStringLiteral("mm");
                break;
            case u's':
                out += n == 1 ? QStringLiteral("s") : QStringLiteral("ss");
                break;
            default:
                // Letters without a meaning here are quoted, or Qt could read some of them as its
                // own codes, such as "a" or "z". Chinese characters count as letters, so "yyyy年"
                // becomes "yyyy'年'"; punctuation and blanks pass unchanged.
                if (c.isLetter())
                    out += u'\'' + f.mid(i, n) + u'\'';
                else
                    out += f.mid(i, n);
                break;
        }
        // Separators leave the flag alone, which lets "hh:mm" work across the colon. Quoted text
        // never gets here and so leaves it alone as well, while any other letter run clears it: in
        // "hh:nn mm" the last part is the month.
        if (c.isLetter()) afterHour = c == u'h';
        i += n;
    }
    return out;
}

// RMBDX: the amount in Chinese capital figures on a form of ten positions.
ExprValue fnRmbDx(double amount) {
    if (amount < 0) return ExprValue::ofError(QStringLiteral("人民币大写的金额不能为负数"));
    // The amount is taken to whole hundredths before anything is tested, so 0.004 counts as zero
    // and gives an empty text.
    const double fen = fnRound(amount * 100);
    if (fen == 0) return ExprValue::ofString(QString());
    // Ten digits of hundredths are the most the form can hold, so 99999999.99 is the largest
    // amount.
    if (fen >= 1e10)
        return ExprValue::ofError(QStringLiteral("人民币大写的金额超出十位（仟万元）"));
    const QString digits = QString::number(qint64(fen));
    const QString units = QStringLiteral("仟佰拾万仟佰拾元角分");
    const QString figures = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    // The digits are set flush right. For 12.34 they are "1234", so first is 6: positions 0 to 4
    // are blank, position 5 takes the currency sign, and 6 to 9 give 壹拾贰元叁角肆分. With all ten digits
    // first is 0 and no place is left for the sign.
    const int first = 10 - int(digits.size());  // position of the first digit
    QString out;
    for (int p = 0; p < 10; ++p) {
        if (p < first - 1)
            out += u' ';
        else if (p == first - 1)
            out += QStringLiteral("￥");
        else
            out += figures[digits[p - first].digitValue()];
        // The unit is printed at every position, blank ones included, so the result always shows
        // the whole row of units.
        out += units[p];
    }
    return ExprValue::ofString(out);
}

// CALCDATE: years and months first (the day of the month kept, a day past the month's end
// running on into the next month), then the days.
QDateTime fnCalcDate(const QDateTime& dt, qint64 days, qint64 months, qint64 years) {
    const QDate d = dt.date();
    // Year and month become one count of months, so any carry between them comes out of the
    // division. 2024-01-31 plus one month gives 2024 and month 2; adding 30 days to 2024-02-01
    // then gives 2024-03-02.
    qint64 total = qint64(d.year()) * 12 + (d.month() - 1) + months + years * 12;
    // C++ division cuts toward zero, so a negative total needs the shift by 11 to round down. A
    // total of -1 gives year -1 and month 12; without the shift the month would come out as 0.
    const int year = int(total >= 0 ? total / 12 : (total - 11) / 12);
    const int month = int(total - qint64(year) * 12) + 1;
    const QDate first(year, month, 1);
    // A year Qt does not know, such as year 0, makes first invalid, and addDays keeps it invalid.
    // CALCDATE tests for that before it formats the result.
    const QDate moved = first.addDays(d.day() - 1).addDays(days);
    return QDateTime(moved, dt.time());
}

// A format text with one text argument, as the report functions' format reads it: "%%" is a
// percent sign; "%s" (with an optional index "0:", "-" for left alignment, a width and a
// precision) takes the argument, blank-padded to the width and cut to the precision. Any other
// code, or a second argument asked for, is an error (false).
bool fnFormatOneText(const QString& format, const QString& arg, QString* out) {
    // The text is gathered here and handed out only at the end, so a false return leaves *out as
    // it was.
    QString result;
    int next = 0;  // the argument the next code without index takes
    for (qsizetype i = 0; i < format.size(); ++i) {
        if (format[i] != u'%') {
            result += format[i];
            continue;
        }
        if (++i >= format.size()) return false;
        if (format[i] == u'%') {
            result += u'%';
            continue;
        }
        // Reads digits at i and moves i past them. Without digits it still sets the value to 0 and
        // returns false. The cap keeps long digit runs from overflowing the int.
        auto number = [&](int* value) {
            bool any = false;
            *value = 0;
            while (i < format.size() && format[i].isDigit()) {
                *value = std::min(*value * 10 + format[i].digitValue(), 100000);
                ++i;
                any = true;
            }
            return any;
        };
        int index = -1, width = 0, precision = -1;
        const qsizetype start = i;
        int n = 0;
        // Digits are an index only when a colon follows; otherwise i goes back and the same digits
        // are read again as the width. "%5s" thus has width 5, and "%0:5s" has index 0 and width
        // 5.
        if (number(&n) && i < format.size() && format[i] == u':') {
            index = n;
            ++i;
        } else {
            i = start;
        }
        const bool left = i < format.size() && format[i] == u'-';
        if (left) ++i;
        number(&width);
        if (i < format.size() && format[i] == u'.') {
            ++i;
            // A point without digits sets the precision to 0, which cuts the argument to nothing;
            // -1 stands for no precision given.
            number(&precision);
        }
        if (i >= format.size() || format[i].toLower() != u's') return false;
        const int taken = index >= 0 ? index : next;
        if (taken != 0) return false;  // only one argument is given
        // An explicit index moves the count on too. "%s%0:s" prints the argument twice, while
        // "%0:s%s" fails because its second code asks for argument 1.
        next = taken + 1;
        // The cut comes before the padding, so "%-5.2s" with "abc" gives "ab" and three blanks.
        // Both count characters, not the byte width that fnPad uses.
        QString text = precision >= 0 ? arg.left(precision) : arg;
        if (text.size() < width)
            text = left ? text + QString(width - text.size(), u' ')
                        : QString(width - text.size(), u' ') + text;
        result += text;
    }
    *out = result;
    return true;
}

using Fn = std::function<ExprValue(const Args&, const ExprContext&)>;

// Wraps the body in the argument check, so a body may index its arguments and rely on their kinds,
// though each may still be null. Name and code are captured by copy because the stored function
// outlives this call.
void fnAdd(FunctionRegistry& r, const char* name, const char* code, const QString& description,
           Fn body) {
    const QString n = QString::fromLatin1(name);
    const QString c = QString::fromLatin1(code);
    r.add({n, c, description, [n, c, body](const Args& args, const ExprContext& ctx) {
               if (!fnArgsFit(args, c)) return fnBadArgs(n);
               return body(args, ctx);
           }});
}

}  // namespace

// Most functions go through fnAdd. Those that accept other kinds than their code says, or need
// their own message, call r.add directly and must check the argument count themselves before
// indexing.
void registerReportFunctions(FunctionRegistry& r) {
    // ---- page numbers of the grid reports
    fnAdd(r, "PAGENUM", "3", QStringLiteral("PageNum|取当前正确的页码(主要是拼页时使用)"),
          [](const Args&, const ExprContext& c) {
              return ExprValue::ofInteger(c.printState().page);
          });
    // The result is a text even though it stands for a number, so "+" joins it to its neighbour
    // and does not add.
    fnAdd(r, "PAGECOUNT", "3", QStringLiteral("PageCount|总页数"),
          [](const Args&, const ExprContext&) { return ExprValue::ofString(pageCountMark()); });
    fnAdd(r, "SPANPAGENUM", "3", QStringLiteral("SpanPageNum|当前属于第几个拼页"),
          [](const Args&, const ExprContext& c) {
              return ExprValue::ofInteger(c.printState().span);
          });
    fnAdd(r, "SPANPAGECOUNT", "3", QStringLiteral("SpanPageCount|共有多少个拼页"),
          [](const Args&, const ExprContext& c) {
              return ExprValue::ofInteger(c.printState().spanCount);
          });

    // ---- amounts
    fnAdd(r, "RMBDX", "3N", QStringLiteral("RMBDx(<F>)|将整数或浮点数转换成人民币大写"),
          [](const Args& a, const ExprContext&) { return fnRmbDx(a[0].toDouble()); });
    r.add({QStringLiteral("RMB"), QStringLiteral("2N"),
           QStringLiteral("RMB(<F>)|将整数或浮点数转换为货币格式(￥#,##0.00)"),
           [](const Args& a, const ExprContext&) {
               if (a.size() != 1 || !(a[0].isNumber() || a[0].kind == K::Null))
                   return ExprValue::ofError(QStringLiteral("数据类型必须为整数或浮点数"));
               const double v = a[0].toDouble();
               // "￥#,##0.00;￥-#,##0.00": the sign behind the currency sign
               return ExprValue::ofString(formatValue(v, QStringLiteral("￥#,##0.00")));
           }});

    // ---- dates
    fnAdd(r, "LongDate", "1S", QStringLiteral("LongDate(<F>)|格式化日期为: yyyy年mm月dd日"),
          [](const Args& a, const ExprContext&) {
              QDateTime dt;
              // An empty or unreadable date gives the blank form with its 年, 月 and 日, not an
              // error.
              if (!fnDateTime(fnText(a[0]), &dt))
                  return ExprValue::ofString(QStringLiteral("    年  月  日"));
              return ExprValue::ofString(dt.date().toString(QStringLiteral("yyyy年MM月dd日")));
          });
    fnAdd(r, "LongDate1", "1S", QStringLiteral("LongDate1(<F>)|格式化日期为: yyyy-mm-dd"),
          [](const Args& a, const ExprContext&) {
              QDateTime dt;
              // Ten blanks are as wide as a printed date, so the text keeps its length when there
              // is no date.
              if (!fnDateTime(fnText(a[0]), &dt)) return ExprValue::ofString(QString(10, u' '));
              return ExprValue::ofString(fnDateText(dt.date()));
          });
    fnAdd(r, "CURRENCY", "7", QStringLiteral("CURRENCY|取当前缺省货币符号"),
          [](const Args&, const ExprContext&) {
              // The symbol follows the settings of the machine that prints; the Chinese one is
              // used only when the system has none.
              const QString symbol = QLocale::system().currencySymbol();
              return ExprValue::ofString(symbol.isEmpty() ? fnChineseLocale().currencySymbol()
                                                          : symbol);
          });
    fnAdd(r, "STRTOINT", "7S", QStringLiteral("STRTOINT(<X>)|将字符串转换成整数"),
          [](const Args& a, const ExprContext&) {
              bool ok = false;
              // An empty text is not an integer and gives the error, as does "12.5"; STRTONUM
              // treats an empty text as 0.
              const qint64 v = fnText(a[0]).trimmed().toLongLong(&ok);
              return ok ? ExprValue::ofInteger(v)
                        : ExprValue::ofError(QStringLiteral("“%1”不是整数").arg(fnText(a[0])));
          });
    fnAdd(r, "STRTONUM", "7S", QStringLiteral("STRTONUM(<X>)|将字符串转换成数字"),
          [](const Args& a, const ExprContext&) {
              const QString s = fnText(a[0]).trimmed();
              if (s.isEmpty()) return ExprValue::ofFloat(0);
              bool ok = false;
              const double v = s.toDouble(&ok);
              return ok ? ExprValue::ofFloat(v)
                        : ExprValue::ofError(QStringLiteral("“%1”不是数字").arg(s));
          });
    fnAdd(r, "DATEDIFF", "1SS",
          QStringLiteral("DATEDIFF(<D1>,<D2>)|计算日期< D1 >与< D2 >之间的差值"),
          [](const Args& a, const ExprContext&) {
              QDateTime d1, d2;
              if (!fnDateTime(fnText(a[0]), &d1) || !fnDateTime(fnText(a[1]), &d2))
                  return ExprValue::ofError(QStringLiteral("DATEDIFF 的参数不是日期"));
              // The result is in days with a fraction and is positive when the second date is
              // later. Noon on the day after a bare date gives 1.5, as long as no clock change
              // lies between.
              return ExprValue::ofFloat(double(d1.msecsTo(d2)) / 86400000.0);
          });
    fnAdd(r, "FORMATDATETIME", "1SS",
          QStringLiteral("FORMATDATETIME(<D>,<F>)|用格式<F>格式化日期与时间<D>"),
          [](const Args& a, const ExprContext&) {
              QDateTime dt;
              if (!fnDateTime(fnText(a[0]), &dt))
                  return ExprValue::ofError(QStringLiteral("FORMATDATETIME 的第一个参数不是日期"));
              return ExprValue::ofString(
                  fnChineseLocale().toString(dt, fnQtDateFormat(fnText(a[1]))));
          });
    fnAdd(r, "CALCDATE", "1SNNN",
          QStringLiteral("CALCDATE( DT, D, M, Y )|日期<DT>加上< D >日,< M >月,< Y >年"),
          [](const Args& a, const ExprContext&) {
              QDateTime dt;
              if (!fnDateTime(fnText(a[0]), &dt))
                  return ExprValue::ofError(QStringLiteral("CALCDATE 的第一个参数不是日期"));
              // The arguments come in the order day, month, year, the same order as fnCalcDate's
              // parameters. All three are plain integers, so a swap would compile unnoticed.
              const QDateTime moved = fnCalcDate(dt, fnInt(a[1]), fnInt(a[2]), fnInt(a[3]));
              if (!moved.isValid()) return ExprValue::ofError(QStringLiteral("日期超出范围"));
              // Only the date is printed; a time given in the first argument is dropped.
              return ExprValue::ofString(fnDateText(moved.date()));
          });
    // Builds the body for one part of a date, so the four functions below share the parsing and
    // the error message.
    const auto datePart = [](int which) {
        return [which](const Args& a, const ExprContext&) {
            QDateTime dt;
            if (!fnDateTime(fnText(a[0]), &dt))
                return ExprValue::ofError(QStringLiteral("“%1”不是日期").arg(fnText(a[0])));
            const QDate d = dt.date();
            switch (which) {
                case 0:
                    return ExprValue::ofInteger(d.day());
                case 1:
                    return ExprValue::ofInteger(d.month());
                case 2:
                    return ExprValue::ofInteger(d.year());
                default:
                    // Qt counts Monday as 1 and Sunday as 7. Sunday gives 7 % 7 + 1 = 1, Monday 2
                    // and Saturday 7, which are the numbers DAYSTRING expects.
                    return ExprValue::ofInteger(d.dayOfWeek() % 7 + 1);  // Sunday = 1
            }
        };
    };
    fnAdd(r, "EXTRACTDAY", "1S", QStringLiteral("EXTRACTDAY(<DATE>)|取日期<DATE>的日(Day)"),
          datePart(0));
    fnAdd(r, "EXTRACTMONTH", "1S", QStringLiteral("EXTRACTMONTH(<DATE>)|取日期<DATE>的月份"),
          datePart(1));
    fnAdd(r, "EXTRACTYEAR", "1S", QStringLiteral("EXTRACTYEAR(<DATE>)|取日期<DATE>的年份"),
          datePart(2));
    fnAdd(r, "DAYOFWEEK", "1S", QStringLiteral("DAYOFWEEK(<DATE>)|日期<DATE>是星期几(1..7)"),
          datePart(3));
    fnAdd(r, "DAYSTRING", "1N",
          QStringLiteral("DAYSTRING(<D>)|取数字<D>(1..7)的星期名,1为星期日,7为星期六"),
          [](const Args& a, const ExprContext&) {
              const qint64 d = fnInt(a[0]);
              // The code N lets floats through, so they are refused here, even 3.0. A null
              // argument counts as 0 and falls outside the range.
              if (a[0].kind == K::Float || d < 1 || d > 7)
                  return ExprValue::ofError(QStringLiteral("星期的数字应为 1 到 7"));
              // 1 Sunday .. 7 Saturday; the locale counts Monday 1 .. Sunday 7
              return ExprValue::ofString(
                  fnChineseLocale().dayName(d == 1 ? 7 : int(d) - 1, QLocale::LongFormat));
          });
    fnAdd(r, "MONTHSTRING", "1N", QStringLiteral("MONTHSTRING(<M>)|取数字<M>(1..12)的月份名"),
          [](const Args& a, const ExprContext&) {
              const qint64 m = fnInt(a[0]);
              if (a[0].kind == K::Float || m < 1 || m > 12)
                  return ExprValue::ofError(QStringLiteral("月份的数字应为 1 到 12"));
              return ExprValue::ofString(fnChineseLocale().monthName(int(m), QLocale::LongFormat));
          });
    fnAdd(r, "CALCTIME", "1SNNN",
          QStringLiteral("CALCTIME( T, H, M, S )|时间< T > 增加 H 小时, M 分钟 , S 秒"),
          [](const Args& a, const ExprContext&) {
              QTime t;
              if (!fnTime(fnText(a[0]), &t))
                  return ExprValue::ofError(QStringLiteral("CALCTIME 的第一个参数不是时间"));
              qint64 secs = qint64(t.hour()) * 3600 + t.minute() * 60 + t.second() +
                            fnInt(a[1]) * 3600 + fnInt(a[2]) * 60 + fnInt(a[3]);
              // The remainder of a negative number is negative in C++, hence the added day. 01:00
              // with -2 hours is -3600 seconds, which becomes 82800 and prints 23:00:00.
              secs = ((secs % 86400) + 86400) % 86400;  // hours wrap into 0 .. 23
              return ExprValue::ofString(
                  QTime(0, 0).addSecs(int(secs)).toString(QStringLiteral("hh:mm:ss")));
          });

    // ---- texts
    fnAdd(r, "TRIM", "7S", QStringLiteral("TRIM(<S>)|去除字符串< S >的前后空格"),
          [](const Args& a, const ExprContext&) {
              // trimmed removes tabs and line breaks at both ends as well as blanks.
              return ExprValue::ofString(fnText(a[0]).trimmed());
          });
    fnAdd(r, "STRLEN", "7S", QStringLiteral("STRLEN(<S>)|返回< S >的字符长度"),
          [](const Args& a, const ExprContext&) {
              return ExprValue::ofInteger(fnByteWidth(fnText(a[0])));
          });
    fnAdd(r, "STRETCHSTR", "7SN",
          QStringLiteral("STRETCHSTR(<S>,<L>)|在字符串< S >的每个字符之间添加< L >个空格"),
          [](const Args& a, const ExprContext&) {
              const QString s = fnText(a[0]);
              // A negative count means no gap, and the limit of 1000 keeps the result from growing
              // without bound.
              const QString gap(int(std::clamp<qint64>(fnInt(a[1]), 0, 1000)), u' ');
              QString out;
              // The gap goes before every character except the first, so nothing is added at the
              // ends: "ab" with 2 gives "a", two blanks and "b".
              for (qsizetype i = 0; i < s.size(); ++i) out += (i ? gap : QString()) + s[i];
              return ExprValue::ofString(out);
          });
    fnAdd(r, "CHR", "7N", QStringLiteral("CHR(<I>)|将ASCII码转换成字符"),
          [](const Args& a, const ExprContext&) {
              const qint64 c = fnInt(a[0]);
              // The code is one UTF-16 unit, so values above 127 give Unicode characters. Half of
              // a surrogate pair is no character by itself and is refused, as is 0, which a null
              // argument counts as.
              if (a[0].kind == K::Float || c < 1 || c > 0xFFFF || QChar(char16_t(c)).isSurrogate())
                  return ExprValue::ofError(QStringLiteral("CHR 的参数不是字符代码"));
              return ExprValue::ofString(QString(QChar(char16_t(c))));
          });
    fnAdd(r, "ABS", "2N", QStringLiteral("ABS(<I>)|返回< I >的绝对值"),
          [](const Args& a, const ExprContext&) {
              // The kind is kept: a float stays a float and an integer stays an integer.
              if (a[0].kind == K::Float) return ExprValue::ofFloat(std::fabs(a[0].real));
              return ExprValue::ofInteger(std::abs(a[0].integer));
          });
    // PADLEFT and PADRIGHT take a number as its text
    const auto padArgs = [](const Args& a) {
        // The count is tested first because both elements are read right after it.
        return a.size() == 2 &&
               (a[0].kind == K::String || a[0].isNumber() || a[0].kind == K::Null) &&
               (a[1].isNumber() || a[1].kind == K::Null);
    };
    r.add({QStringLiteral("PADLEFT"), QStringLiteral("7SN"),
           QStringLiteral("PADLEFT(<S>,<Len>)|在字符串< S >前添加空格,直至长度为< Len >"),
           [padArgs](const Args& a, const ExprContext&) {
               if (!padArgs(a)) return fnBadArgs(QStringLiteral("PADLEFT"));
               // The length is a byte width, so PADLEFT(12, 5) puts three blanks before "12", but
               // a text of two Chinese characters gets only one.
               return ExprValue::ofString(fnPad(fnText(a[0]), fnInt(a[1]), u' ', true));
           }});
    r.add({QStringLiteral("PADRIGHT"), QStringLiteral("7SN"),
           QStringLiteral("PADRIGHT(<S>,<Len>)|在字符串< S >后添加空格,直至长度为< Len >"),
           [padArgs](const Args& a, const ExprContext&) {
               if (!padArgs(a)) return fnBadArgs(QStringLiteral("PADRIGHT"));
               return ExprValue::ofString(fnPad(fnText(a[0]), fnInt(a[1]), u' ', false));
           }});
    r.add(
        {QStringLiteral("PADLEFTZERO"), QStringLiteral("7SN"),
         QStringLiteral("PADLEFTZERO(<S>,<Len>)|在字符串或整数< S >前添加\"0\",直至长度为< Len >"),
         [](const Args& a, const ExprContext&) {
             // Stricter than padArgs: a float or a null is refused as the first argument, and a
             // null as the length. The integer 7 with length 3 gives "007".
             if (a.size() != 2 || !(a[0].kind == K::String || a[0].kind == K::Integer) ||
                 !(a[1].isNumber()))
                 return fnBadArgs(QStringLiteral("PADLEFTZERO"));
             return ExprValue::ofString(fnPad(fnText(a[0]), fnInt(a[1]), u'0', true));
         }});
    fnAdd(r, "INSERTSTR", "7SS",
          QStringLiteral("INSERTSTR(<S>,<X>)|以字符串< S >为格式,用字符串< X >替换其中的%s"),
          [](const Args& a, const ExprContext&) {
              QString out;
              if (!fnFormatOneText(fnText(a[0]), fnText(a[1]), &out))
                  return ExprValue::ofError(
                      QStringLiteral("INSERTSTR 的格式“%1”只能含一个%s").arg(fnText(a[0])));
              return ExprValue::ofString(out);
          });
    fnAdd(r, "ROUND", "7NN",
          QStringLiteral(
              "ROUND(<浮点数>,<第几位取整>)|<浮点数>按<第几位取整>取整，round(126.12,1) ==> "
              "126.1 ; round(126.12,-1) ==> 130 "),
          [](const Args& a, const ExprContext&) {
              // The value must be a float, so an integer or a null gives the error. The number of
              // places must not be a float; a null there counts as 0 places.
              if (a[0].kind != K::Float || a[1].kind == K::Float)
                  return fnBadArgs(QStringLiteral("ROUND"));
              const double x = a[0].real;
              const qint64 n = a[1].integer;
              if (n > 15 || n < -15) return fnBadArgs(QStringLiteral("ROUND"));
              // The power is always taken of the positive count and then multiplied or divided by,
              // because 10 is exact in binary and 0.1 is not. For 126.12, one place gives 1261.2,
              // then 1261, then 126.1; minus one gives 12.612, then 13, then 130.
              const double p = std::pow(10.0, double(std::abs(n)));
              return ExprValue::ofFloat(n >= 0 ? fnRound(x * p) / p : fnRound(x / p) * p);
          });
}

}  // namespace erp::report
