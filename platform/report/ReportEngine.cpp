/*
 * Lays a report template out over its bound datasets and returns finished pages of positioned
 * items, measured in millimetres. Report::prepare() reads the bound sources into row sets held in
 * memory, and ReportLayouter then runs the bands over them, placing each band at the running
 * height y_ and breaking the page at bottomLimit_. Texts are read either by the older bracket
 * reader or by Expression, which calls back into the layouter through ReportLayoutContext. Both
 * readers depend on the `current` row stored in the shared row sets, so code that moves it for a
 * moment has to put it back. The total page count is known only after the last page, so texts
 * carry a mark until then.
 */
#include "platform/report/ReportEngine.h"

#include <QDate>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>
#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/report/ReportExpr.h"

namespace erp::report {

// Looks the name up without regard to case, the first matching field winning. A position past the
// last row, an unknown name and a row shorter than the field list all give an invalid QVariant
// instead of an error.
QVariant MemorySource::value(const QString& fieldName) const {
    if (pos_ >= rows_.size()) return {};
    for (qsizetype i = 0; i < fields_.size(); ++i)
        if (fields_[i].compare(fieldName, Qt::CaseInsensitive) == 0)
            return i < rows_[pos_].size() ? rows_[pos_][i] : QVariant();
    return {};
}

// The lower-case key makes dataset names case-insensitive, while names_ keeps the spelling for
// field lists and messages. Binding "ORDERS" after "Orders" therefore replaces the first source
// and its spelling. A null source unbinds the name. The source is read later, in boundFields() and
// prepare(), so it has to live until then.
void Report::bind(const QString& name, ReportSource* source) {
    QString key = name.toLower();
    if (source) {
        sources_.insert(key, source);
        names_.insert(key, name);
    } else {
        sources_.remove(key);
        names_.remove(key);
    }
}

ReportSource* Report::source(const QString& name) const {
    return sources_.value(name.toLower());
}

// Asks the sources for their fields on every call and keys the result by the spelling last given
// to bind(), not by the lower-case key.
QHash<QString, QStringList> Report::boundFields() const {
    QHash<QString, QStringList> out;
    for (auto it = sources_.begin(); it != sources_.end(); ++it)
        out.insert(names_.value(it.key()), it.value()->fieldNames());
    return out;
}

namespace {

// A number from a value, when it is one (numbers, and text that reads as a number).
bool reportNumber(const QVariant& v, double* out) {
    // Tested before the type, because a null QVariant of a number type would convert to 0 and
    // count as a figure.
    if (!v.isValid() || v.isNull()) return false;
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong:
        case QMetaType::Short:
        case QMetaType::UShort:
            *out = v.toDouble();
            return true;
        // Text is trimmed and read in the C locale: " 12.5 " gives 12.5, but "1,234" is refused
        // because of its comma. On failure *out keeps its earlier value.
        case QMetaType::QString:
        case QMetaType::QByteArray: {
            bool ok = false;
            double d = v.toString().trimmed().toDouble(&ok);
            if (ok) *out = d;
            return ok;
        }
        // Booleans, dates and times end here, so they are never summed or formatted as numbers.
        default:
            return false;
    }
}

// Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3. Whole numbers of
// up to fifteen digits print without an exponent.
QString reportPlainNumber(double d) {
    if (d == 0) return QStringLiteral("0");  // no "-0"
    return QString::number(d, 'g', 15);
}

// The first run of #, 0, comma and point is the number pattern; the text before and after it is
// kept. With "¥#,##0.00", -1234.5 becomes the digits "1234.50", then "1,234.50", and finally
// "¥-1,234.50": the sign stands after the prefix.
QString reportFormatNumber(double value, const QString& format) {
    static const QRegularExpression run(QStringLiteral("[#0,.]*[#0][#0,.]*"));
    QRegularExpressionMatch m = run.match(format);
    if (!m.hasMatch()) return format;  // a format of literal text only
    QString pattern = m.captured(0);
    QString prefix = format.left(m.capturedStart(0));
    QString suffix = format.mid(m.capturedEnd(0));
    // The value is scaled only when the percent sign directly follows the pattern: 0.125 with
    // "0.0%" prints "12.5%".
    if (suffix.startsWith('%')) value *= 100;
    int dot = pattern.indexOf('.');
    QString intPart = dot < 0 ? pattern : pattern.left(dot);
    QString decPart = dot < 0 ? QString() : pattern.mid(dot + 1);
    // Each 0 is a digit that must show and each # one that may. "0.0#" gives at least one and at
    // most two decimals, so 1.5 prints "1.5" and 1.256 prints "1.26".
    int minDec = int(decPart.count('0'));
    int maxDec = minDec + int(decPart.count('#'));
    int minInt = int(intPart.count('0'));
    bool grouping = intPart.contains(',');

    // Rounds the absolute value first and settles the sign from the rounded digits. -0.004 with
    // "0.00" rounds to "0.00", has no digit from 1 to 9 left, and so prints without a minus.
    QString digits = QString::number(std::fabs(value), 'f', maxDec);
    bool negative = value < 0 && digits.contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString whole = digits, frac;
    if (int d = digits.indexOf('.'); d >= 0) {
        whole = digits.left(d);
        frac = digits.mid(d + 1);
    }
    while (frac.size() > minDec && frac.endsWith('0')) frac.chop(1);
    // Without a 0 before the point the lone zero goes: 0.5 with "#.##" prints ".5".
    if (whole == QLatin1String("0") && minInt == 0) whole.clear();
    while (whole.size() < minInt) whole.prepend('0');
    // Runs after the zero padding, so padded zeros are grouped too: 1234 with "000,000" becomes
    // "001234" and then "001,234".
    if (grouping)
        for (qsizetype i = whole.size() - 3; i > 0; i -= 3) whole.insert(i, ',');
    QString out = whole;
    if (!frac.isEmpty()) out += '.' + frac;
    // Zero with a pattern such as "#.##" has lost both its whole part and its decimals by now; it
    // still prints one digit.
    if (out.isEmpty()) out = QStringLiteral("0");
    return prefix + (negative ? QStringLiteral("-") : QString()) + out + suffix;
}

// Turns dates, times and ISO-like text into one QDateTime so that a single toString() can format
// them. Numbers and other types return false, which sends formatValue() on to its later choices.
bool reportAsDateTime(const QVariant& v, QDateTime* out, bool* hasTime) {
    *hasTime = false;
    if (v.typeId() == QMetaType::QDate) {
        *out = QDateTime(v.toDate(), QTime(0, 0));
        return out->isValid();
    }
    if (v.typeId() == QMetaType::QDateTime) {
        *out = v.toDateTime();
        *hasTime = true;
        return out->isValid();
    }
    // The fixed day only completes the QDateTime. Validity is asked of the time itself, since
    // QDateTime replaces an invalid time by midnight and would look valid.
    if (v.typeId() == QMetaType::QTime) {
        *out = QDateTime(QDate(2000, 1, 1), v.toTime());
        *hasTime = true;
        return v.toTime().isValid();
    }
    if (v.typeId() == QMetaType::QString) {
        QString s = v.toString().trimmed();
        // Text counts as a date only when its first ten characters read as yyyy-MM-dd. Exactly ten
        // characters mean midnight; anything longer must read as a complete date and time, or the
        // whole text is refused.
        QDate d = QDate::fromString(s.left(10), Qt::ISODate);
        if (!d.isValid()) return false;
        if (s.size() == 10) {
            *out = QDateTime(d, QTime(0, 0));
            return true;
        }
        // The blank between date and time becomes the T of the ISO form before parsing.
        QDateTime dt = QDateTime::fromString(s.replace(' ', 'T'), Qt::ISODate);
        if (!dt.isValid()) return false;
        *out = dt;
        *hasTime = true;
        return true;
    }
    return false;
}

// The output for values without a format, and for those their format does not suit. Null prints as
// empty text; integers and strings go through QVariant's own conversion.
QString reportPlainValue(const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (v.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            return reportPlainNumber(v.toDouble());
        case QMetaType::QDate:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case QMetaType::QDateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case QMetaType::QTime:
            return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        case QMetaType::Bool:
            return v.toBool() ? QStringLiteral("是") : QStringLiteral("否");
        default:
            return v.toString();
    }
}

// The number a figure's display text shows ("-1,234.50", " 12 "): its
// grouping commas and blanks left out; false for a text that is no finite
// number.
bool reportFigureOfText(const QString& text, double* out) {
    QString digits = text;
    digits.remove(QLatin1Char(',')).remove(QLatin1Char(' '));
    bool ok = false;
    const double d = digits.toDouble(&ok);
    if (!ok || !std::isfinite(d)) return false;
    *out = d;
    return true;
}

// One # or 0 is enough to make a format numeric.
bool reportIsNumericFormat(const QString& format) {
    static const QRegularExpression num(QStringLiteral("[#0]"));
    return num.match(format).hasMatch();
}

}  // namespace

// Picks the formatter by the format first and the value second. A value that does not suit its
// format prints plainly instead of failing: "abc" with "0.00" stays "abc", while the text "12.5"
// prints "12.50".
QString formatValue(const QVariant& value, const QString& format) {
    if (!value.isValid() || value.isNull()) return {};
    if (format.isEmpty()) return reportPlainValue(value);
    // Date letters count only when the format has no # or 0. "0.00 m" is thus a number format,
    // although m is also a date letter.
    static const QRegularExpression dateLetters(QStringLiteral("[yMdhHms]"));
    QDateTime dt;
    bool hasTime = false;
    if (!reportIsNumericFormat(format) && dateLetters.match(format).hasMatch() &&
        reportAsDateTime(value, &dt, &hasTime))
        return dt.toString(format);
    double d = 0;
    if (reportIsNumericFormat(format) && reportNumber(value, &d))
        return reportFormatNumber(d, format);
    return reportPlainValue(value);
}

namespace {

// Stands for the total page count until run() has made the last page. The private-use characters
// around the word keep it from matching an ordinary "PAGES" in a text.
const QString kReportPagesMark = QStringLiteral("\uE000PAGES\uE001");

// A bound dataset read into memory once per prepare.
struct ReportRowSet {
    QString name;
    QStringList fields;
    QList<QVariantList> rows;
    // The row that field reads of this dataset refer to. Every band and expression shares it;
    // runBand() moves it forward, while aggregates, group footers and page footers borrow it and
    // restore it.
    int current = 0;

    int column(const QString& field) const {
        for (int i = 0; i < fields.size(); ++i)
            if (fields[i].compare(field, Qt::CaseInsensitive) == 0) return i;
        return -1;
    }
    // Any index out of range gives an invalid value, so an empty dataset or a short row prints
    // blank.
    QVariant at(int row, int col) const {
        if (row < 0 || row >= rows.size() || col < 0 || col >= rows[row].size()) return {};
        return rows[row][col];
    }
};

struct ReportFieldRef {
    ReportRowSet* set = nullptr;  // nullptr: the dataset is not bound
    int column = -1;
};

// The set of rows an expression aggregate runs over: all of them, those on the current page, or
// those of the current group.
enum class ReportScope { Report, Page, Group };

struct ReportEvalContext {
    QString dataset;  // the band's own dataset, lower case
    // The row number counted from 1 in a data band, and 0 in bands placed with an empty context
    // such as the title or the page header.
    int line = 0;
    ReportScope scope = ReportScope::Report;
};

// One bracketed part (or the whole text) of a text object, read once per prepare.
struct ReportTextPart {
    // Literal is copied as it stands, Legacy goes through evalExpr() for each print, Expression is
    // parsed once and evaluated for each print, and Field reads a column that was already looked
    // up.
    enum class Kind { Literal, Legacy, Expression, Field } kind = Kind::Literal;
    QString text;    // Literal: the text; Legacy: the bracket's content
    QString format;  // the part's own format ("[x|format]"), else the object's
    Expression expression;
    ReportFieldRef field;
};

struct ReportCompiledText {
    QList<ReportTextPart> parts;
    bool plainOutside = false;  // text outside the brackets besides blanks
};

class ReportLayouter;

// What report expressions read while the layouter runs.
class ReportLayoutContext : public ExprContext {
  public:
    // Holds ctx by reference. With a temporary context, as in runBand(), the object must be used
    // within the same full expression.
    ReportLayoutContext(ReportLayouter& layouter, const ReportEvalContext& ctx)
        : l_(layouter), ctx_(ctx) {}
    bool field(const QString& dataset, const QString& name, QVariant* value) const override;
    PrintState printState() const override;
    ExprValue aggregate(const QString& function,
                        const std::function<ExprValue()>& each) const override;

  private:
    ReportLayouter& l_;
    const ReportEvalContext& ctx_;
};

// Good for one run: run() moves the result out and the counters are not reset. The template and
// the row sets are held by reference, and the caches hold addresses inside both, so neither may be
// changed or rebuilt while it runs.
class ReportLayouter {
  public:
    ReportLayouter(const ReportTemplate& t, QHash<QString, ReportRowSet>& sets,
                   const QDateTime& printTime, const PrepareOptions& options)
        : t_(t), sets_(sets), printTime_(printTime), options_(options) {}

    PreparedReport run() {
        // Comes before any page is made. fit() starts one new page at most and does not measure
        // again, so it relies on each band fitting an empty page.
        checkHeights();
        out_.name = t_.name;
        const ReportBand* footer = t_.band(BandType::PageFooter);
        // The lowest point a band may reach, with the footer's height set aside. A page 297 high
        // with a bottom margin of 10 and a footer of 12 gives 275.
        bottomLimit_ = t_.page.height - t_.page.bottom - (footer ? footer->height : 0);
        groupHeader_ = t_.band(BandType::GroupHeader);
        // A group header without an expression has nothing to group by and is ignored. A group
        // footer counts only together with a working header.
        if (groupHeader_ && groupHeader_->expression.trimmed().isEmpty()) groupHeader_ = nullptr;
        groupFooter_ = groupHeader_ ? t_.band(BandType::GroupFooter) : nullptr;
        if (groupHeader_) groupKey_ = Expression::parse(groupHeader_->expression);

        const ReportBand* master = t_.band(BandType::Master);
        const ReportBand* detail = t_.band(BandType::Detail);
        const ReportBand* inner = detail ? detail : master;
        // Bare names and expression aggregates use the dataset of the innermost data band: the
        // detail's when there is one, otherwise the master's.
        aggregateSet_ = inner ? inner->dataset.toLower() : QString();

        const ReportBand* title = t_.band(BandType::Title);
        startPage();
        // Goes on with a page begun by an earlier prepare: its items are copied and y_ resumes
        // below them. The page header is not placed again. The earlier rows are not in pageRows_,
        // so page sums cover the rows of this run.
        if (options_.continueFrom) {
            out_.pages.last().items = options_.continueFrom->page.items;
            y_ = options_.continueFrom->y;
        } else {
            if (title && !options_.titleBelowPageHeader) place(*title, {});
            if (const ReportBand* header = t_.band(BandType::PageHeader)) place(*header, {});
        }
        // Here the title follows something already on the page, so room is checked first. The
        // title above the page header needs no check, as it opens an empty page.
        if (title && (options_.continueFrom || options_.titleBelowPageHeader)) {
            fit(title->height);
            place(*title, {});
        }

        if (master && detail) {
            // The detail band runs over its whole dataset again for each master row, starting from
            // its first row; no link between the two datasets is applied here.
            runBand(*master, false, [&] { runBand(*detail, true, nullptr); });
        } else if (inner) {
            runBand(*inner, true, nullptr);
        }
        if (const ReportBand* summary = t_.band(BandType::Summary)) {
            fit(summary->height);
            place(*summary, {});
        }
        // Taken before finishPage(), which would add the footer and move y_ to it. The next
        // prepare thus receives an open page without a footer.
        if (options_.continueState) {
            options_.continueState->page = out_.pages.last();
            options_.continueState->y = y_;
        }
        finishPage(options_.lastPageFooter);
        // Gives 100 for reports whose bands never told progress; when the last row already told
        // it, the repeat is dropped.
        tellProgress(100);

        // The two marks get different numbers. With 6 pages and 3 spans, the pages mark becomes 6
        // and pageCountMark() becomes 2. The division drops the remainder and the result is at
        // least 1. With keepPageCountMark the second mark stays, for resolvePageCount() to fill
        // later.
        const QString total = QString::number(out_.pages.size());
        const QString perSpan = QString::number(
            std::max<qsizetype>(1, out_.pages.size() / std::max(1, options_.spanCount)));
        for (PreparedPage& p : out_.pages)
            for (PreparedItem& it : p.items) {
                if (it.text.contains(kReportPagesMark)) it.text.replace(kReportPagesMark, total);
                if (!options_.keepPageCountMark && it.text.contains(pageCountMark()))
                    it.text.replace(pageCountMark(), perSpan);
            }
        // A last page that the next prepare goes on with is told when that one finishes it.
        if (!options_.continueState) tellPage(out_.pages.last());
        return std::move(out_);
    }

    // ---- what the expression context reads
    bool contextField(const ReportEvalContext& ctx, const QString& dataset, const QString& name,
                      QVariant* value) {
        if (dataset.isEmpty()) {
            // a bare name: a field of the band's dataset, else of the detail band's
            for (const QString& key : {ctx.dataset, aggregateSet_}) {
                // A band without a dataset goes straight to the innermost band's. A band whose own
                // dataset lacks the name also falls through to it.
                if (key.isEmpty()) continue;
                auto it = sets_.find(key);
                if (it == sets_.end()) continue;
                const int c = it->column(name);
                if (c >= 0) {
                    *value = it->at(it->current, c);
                    return true;
                }
            }
            // Keywords are tried after the fields, so in an expression a column named DATE hides
            // the print date. evalExpr() does it the other way round.
            const QString upper = name.toUpper();
            if (upper == QLatin1String("PAGE"))
                *value = int(out_.pages.size());
            else if (upper == QLatin1String("PAGES"))
                *value = kReportPagesMark;
            else if (upper == QLatin1String("LINE"))
                *value = ctx.line;
            else if (upper == QLatin1String("DATE"))
                *value = printTime_.date();
            else if (upper == QLatin1String("TIME"))
                *value = printTime_.time();
            else
                return false;
            return true;
        }
        auto it = sets_.find(dataset.toLower());
        if (it == sets_.end()) {  // a dataset that is not bound prints empty
            *value = QVariant();
            return true;
        }
        const int c = it->column(name);
        // False tells the caller that the name is unknown. That differs from a dataset that is not
        // bound, which succeeds with an empty value.
        if (c < 0) return false;
        *value = it->at(it->current, c);
        return true;
    }

    PrintState printState() const {
        PrintState s;
        // startPage() has already added the current page to the list, hence the minus one: with
        // firstPage 5, the third page is 7.
        s.page = options_.firstPage + std::max<int>(0, int(out_.pages.size()) - 1);
        s.span = options_.span;
        s.spanCount = options_.spanCount;
        return s;
    }

    ExprValue contextAggregate(const ReportEvalContext& ctx, const QString& fn,
                               const std::function<ExprValue()>& each) {
        auto it = sets_.find(aggregateSet_);
        QList<int> all;
        const QList<int>* rows = &all;
        // PAGESUM takes the rows of the page whatever scope the object has; the other functions
        // follow the object's scope.
        ReportScope scope = fn == QLatin1String("PAGESUM") ? ReportScope::Page : ctx.scope;
        if (it != sets_.end()) {
            if (scope == ReportScope::Page) {
                // operator[] adds an empty list when no row has been counted on this page yet, so
                // the pointer is valid either way.
                rows = &pageRows_[aggregateSet_];
            } else if (scope == ReportScope::Group) {
                rows = &groupRows_;
            } else {
                all.reserve(it->rows.size());
                for (int r = 0; r < it->rows.size(); ++r) all.append(r);
            }
        }
        // With no bound dataset `rows` still points to the empty list, so the loop below never
        // touches the null set.
        ReportRowSet* set = it == sets_.end() ? nullptr : &*it;
        const int saved = set ? set->current : 0;
        double sum = 0, lo = 0, hi = 0;
        bool integral = true;
        qint64 isum = 0;
        int n = 0;
        try {
            for (int r : *rows) {
                // `each` reads its fields through `current`, so moving it is what makes the
                // argument refer to row r. The saved row is put back on each way out, error
                // results and exceptions included; otherwise the rest of the band would print from
                // the wrong row.
                set->current = r;
                const ExprValue v = each();
                if (v.isError()) {
                    set->current = saved;
                    return v;
                }
                // COUNT takes every value that is not null, text included. The other functions
                // skip whatever is not a number.
                if (fn == QLatin1String("COUNT")) {
                    if (v.kind != ExprValue::Kind::Null) ++n;
                    continue;
                }
                if (!v.isNumber()) continue;
                const double d = v.toDouble();
                // Integers are also added up in 64 bits, because a double loses exactness above
                // 2^53. One value that is not an integer switches the result to floating point.
                if (v.kind == ExprValue::Kind::Integer)
                    isum += v.integer;
                else
                    integral = false;
                sum += d;
                // The first number seeds both bounds. Starting from 0 would make the maximum of -5
                // and -3 come out as 0.
                lo = n == 0 ? d : std::min(lo, d);
                hi = n == 0 ? d : std::max(hi, d);
                ++n;
            }
        } catch (...) {
            if (set) set->current = saved;
            throw;
        }
        if (set) set->current = saved;
        if (fn == QLatin1String("COUNT")) return ExprValue::ofInteger(n);
        // A sum over no numbers is integer 0, while AVERAGE, MIN and MAX over none return an empty
        // value below.
        if (fn == QLatin1String("SUM") || fn == QLatin1String("PAGESUM"))
            return integral ? ExprValue::ofInteger(isum) : ExprValue::ofFloat(sum);
        if (n == 0) return {};
        if (fn == QLatin1String("AVERAGE")) return ExprValue::ofFloat(sum / n);
        const double pick = fn == QLatin1String("MIN") ? lo : hi;
        return integral ? ExprValue::ofInteger(qint64(pick)) : ExprValue::ofFloat(pick);
    }

  private:
    [[noreturn]] void fail(const QString& what) const { throw ReportError(what); }

    void checkHeights() const {
        const PageSetup& p = t_.page;
        // Each band must fit on an empty page together with the page header and footer. At a
        // height of 297 with margins of 10 and 10 there are 277 usable; a header of 20, a footer
        // of 10 and a detail band of 250 need 280 and are refused. The small tolerance absorbs
        // rounding in the sums.
        double usable = p.height - p.top - p.bottom;
        auto h = [&](BandType type) {
            const ReportBand* b = t_.band(type);
            return b ? b->height : 0.0;
        };
        double frame = h(BandType::PageHeader) + h(BandType::PageFooter);
        for (BandType type : {BandType::Title, BandType::Master, BandType::GroupHeader,
                              BandType::Detail, BandType::GroupFooter, BandType::Summary}) {
            double need = frame + h(type);
            if (t_.band(type) && need > usable + 1e-6)
                fail(QStringLiteral("带区“%1”的高度（连同页眉、页脚共 %2 "
                                    "毫米）超出了页面可用的高度 %3 毫米，报表无法分页。")
                         .arg(bandCaption(type))
                         .arg(need)
                         .arg(usable));
        }
    }

    // Runs a data band over its dataset: once when it names none, for every
    // row when it names a bound one, not at all when its dataset is not bound.
    // The innermost band also carries the groups and the rows per page.
    void runBand(const ReportBand& band, bool innermost, const std::function<void()>& after) {
        QString key = band.dataset.toLower();
        if (key.isEmpty()) {
            placeRow(band, {QString(), 1}, nullptr);
            if (after) after();
            return;
        }
        auto it = sets_.find(key);
        if (it == sets_.end()) return;
        ReportRowSet& set = *it;
        // A fixed number of rows per page applies only to the innermost band and only without
        // groups, where page breaks follow the group header instead.
        const int perPage = innermost && !groupHeader_ ? band.rowsPerPage : 0;
        QString lastKey;
        groupRows_.clear();
        // Only the outermost band tells progress. A detail band under a master would otherwise go
        // from 0 to 100 again for every master row.
        const bool outermost = bandDepth_++ == 0;
        for (int r = 0; r < set.rows.size(); ++r) {
            set.current = r;
            if (innermost && groupHeader_) {
                const QString k =
                    groupKey_.evaluate(ReportLayoutContext(*this, {key, r + 1})).toText();
                // Only neighbouring rows are compared, so the rows must arrive sorted by the key:
                // A, A, B, A makes three groups. The first row opens a group even when its key is
                // empty.
                if (r == 0 || k != lastKey) {
                    // The old group closes before any page break and before the new header, so its
                    // footer stays with its own rows.
                    if (r > 0) closeGroup(set, r - 1);
                    lastKey = k;
                    if (r > 0 && groupHeader_->newPage) newPage();
                    fit(groupHeader_->height);
                    place(*groupHeader_, {key, r + 1});
                }
            }
            // Checked before the next row rather than after the last one, so a dataset that
            // exactly fills a page does not leave an empty page behind.
            if (perPage > 0 && rowsOnPage_ >= perPage) newPage();
            // Lets placeRow() decide when the row joins the page and group lists. It must be in
            // them before its texts are read, so that a running page sum includes it, and out of
            // them while the footer of the page before is printed.
            placeRow(band, {key, r + 1}, [&](bool in) {
                if (in) {
                    pageRows_[key].append(r);
                    if (innermost) groupRows_.append(r);
                } else {
                    pageRows_[key].removeLast();
                    if (innermost) groupRows_.removeLast();
                }
            });
            // Counted after placing, because a page break inside placeRow() sets rowsOnPage_ back
            // to 0 and this row belongs to the new page.
            ++rowsOnPage_;
            if (perPage > 0 && rowsOnPage_ == perPage) fullPage_ = true;
            if (after) after();
            // The long long factor keeps the product from overflowing int on very large datasets;
            // row 50 of 200 gives 25.
            if (outermost) tellProgress(int((r + 1) * 100LL / set.rows.size()));
        }
        --bandDepth_;
        if (innermost && groupHeader_ && !set.rows.isEmpty())
            closeGroup(set, int(set.rows.size()) - 1);
        // Empty rows taking the height of a row once a page was full take no room before.
        if (perPage > 0 && band.pad && (fullPage_ || !options_.padHeightFromFullPage)) {
            // With 10 rows per page and 7 on the last one, 3 empty rows follow, or 2 when a
            // summary band with a height is still to come. A page already full gets none.
            int empty = perPage - rowsOnPage_;
            if (const ReportBand* summary = t_.band(BandType::Summary))
                if (summary->height > 0 && empty > 0) --empty;  // the total takes one row's place
            for (int i = 0; i < empty; ++i) {
                fit(band.height);
                placePadding(band);
            }
        }
    }

    // ---- the observer
    void tellPage(const PreparedPage& page) {
        // An observer that returns false ends the run by an exception, so prepare() then returns
        // no report.
        if (options_.observer && !options_.observer->pageDone(page)) throw ReportStopped();
    }

    void tellProgress(int percent) {
        // Many rows share one percentage in a long dataset; the observer hears of it once.
        if (!options_.observer || percent == percentTold_) return;
        percentTold_ = percent;
        if (!options_.observer->progress(percent)) throw ReportStopped();
    }

    void closeGroup(ReportRowSet& set, int lastRow) {
        if (groupFooter_) {
            const int saved = set.current;
            // The caller has already moved to the first row of the next group. The footer's fields
            // must read the last row of the closing one, so the position is changed for the footer
            // and then restored.
            set.current = lastRow;
            fit(groupFooter_->height);
            place(*groupFooter_, {set.name.toLower(), lastRow + 1});
            set.current = saved;
        }
        // Cleared only after the footer is placed, since its aggregates read this list.
        groupRows_.clear();
    }

    // The order matters: the footer needs the old page's row list, the observer needs the page
    // with its footer, and startPage() then clears the list. The page handed over may still hold
    // page count marks, because the total is not known yet.
    void newPage() {
        finishPage();
        tellPage(out_.pages.last());
        startPage();
        if (const ReportBand* header = t_.band(BandType::PageHeader)) place(*header, {});
    }

    // Makes room for a band before it is placed; place() itself does not check. The tolerance
    // keeps rounding in the added heights from pushing out a band that fits exactly.
    void fit(double height) {
        if (y_ + height > bottomLimit_ + 1e-6) newPage();
    }

    void startPage() {
        PreparedPage page;
        page.size = QSizeF(t_.page.width, t_.page.height);
        // Pages of one report hold about as many items as the one before: room for them at once
        // rather than growing the list item by item.
        if (!out_.pages.isEmpty()) page.items.reserve(out_.pages.last().items.size() + 16);
        out_.pages.append(std::move(page));
        y_ = t_.page.top;
        // Page aggregates start from nothing here, so the old page's footer has to be placed
        // before this call.
        pageRows_.clear();
        rowsOnPage_ = 0;
    }

    void finishPage(bool withFooter = true) {
        const ReportBand* footer = withFooter ? t_.band(BandType::PageFooter) : nullptr;
        if (footer) {
            // The footer speaks of its own page: a field names the last row the
            // page shows, not the row waiting for the next page (after a group
            // that starts a new page, or a row that did not fit).
            QList<QPair<ReportRowSet*, int>> saved;
            // pageRows_ holds only datasets that data bands have run over, so the others keep
            // their current row in the footer.
            for (auto it = pageRows_.cbegin(); it != pageRows_.cend(); ++it) {
                auto set = sets_.find(it.key());
                if (set == sets_.end() || it.value().isEmpty()) continue;
                saved.append({&*set, set->current});
                set->current = it.value().last();
            }
            // The footer stands at a fixed height above the bottom margin, however far down the
            // bands reached.
            y_ = t_.page.height - t_.page.bottom - footer->height;
            place(*footer, {});
            for (const auto& [set, current] : saved) set->current = current;
        }
    }

    ReportScope scopeOf(const ReportBand& band, const ReportObject& o) const {
        // The object's own scope wins. An empty or unrecognised one follows the band: the group in
        // a group footer, the page in a page footer, and otherwise the whole report.
        if (o.scope == QLatin1String("page")) return ReportScope::Page;
        if (o.scope == QLatin1String("group")) return ReportScope::Group;
        if (o.scope == QLatin1String("report")) return ReportScope::Report;
        if (band.type == BandType::GroupFooter) return ReportScope::Group;
        if (band.type == BandType::PageFooter) return ReportScope::Page;
        return ReportScope::Report;
    }

    // The items of one template object share its style, made at its first item.
    PreparedItem itemOf(const ReportObject& o) {
        PreparedItem it;
        // Object positions are relative to the band; adding the left margin and y_ makes them page
        // positions. y_ must therefore stay at the top of the band until all its objects are made.
        it.rect = QRectF(t_.page.left + o.x, y_ + o.y, o.w, o.h);
        // Keyed by the object's address in the template. Items that share a style also share its
        // data until one of them changes it.
        auto style = styles_.find(&o);
        if (style == styles_.end()) {
            QSharedDataPointer<ItemStyle> st(new ItemStyle);
            st->kind = o.kind;
            st->font = o.font;
            st->align = o.align;
            st->valign = o.valign;
            st->wrap = o.wrap;
            st->borders = o.borders;
            st->pen = o.pen;
            st->picture = o.picture;
            st->fill = o.fill;
            st->color = o.color;
            st->source = o.source;
            st->autoSize = o.autoSize;
            st->labelLines = o.labelLines;
            st->penStyle = o.penStyle;
            st->brush = o.brush;
            style = styles_.insert(&o, st);
        }
        it.style = style.value();
        return it;
    }

    // A row of a data band, on a new page when it does not fit; `count` (when set) counts it
    // among the rows of its page (true) or takes it back (false). A stretching band's row is as
    // tall as its tallest wrapped text needs, at most what an empty page leaves it: the objects
    // reaching its foot grow with it, those standing on its foot move down.
    void placeRow(const ReportBand& band, const ReportEvalContext& ctx,
                  const std::function<void(bool)>& count) {
        if (!band.stretch || !options_.textHeight) {
            // Counting comes after fit(), so a row moved to a new page is missing from the old
            // footer's sums, and before place(), so that it is included in its own page sum.
            fit(band.height);
            if (count) count(true);
            place(band, ctx);
            return;
        }
        // Read as the row would print here; on the next page when it does not fit.
        if (count) count(true);
        // The height is known only once the texts are, and the texts may hold page sums, so the
        // row is counted and read on trial before its place is certain.
        QList<PreparedItem> items = rowItems(band, ctx);
        double grow = stretchOf(band, items);
        if (y_ + band.height + grow > bottomLimit_ + 1e-6) {
            // Taken back before newPage() so that the footer leaves this row out, then counted
            // again on the fresh page. The texts are read a second time because page number and
            // page sums have changed; onPrint is thus called twice for such a row.
            if (count) count(false);
            newPage();
            if (count) count(true);
            items = rowItems(band, ctx);
            grow = stretchOf(band, items);
        }
        PreparedPage& page = out_.pages.last();
        for (qsizetype i = 0; i < items.size(); ++i) {
            const ReportObject& o = band.objects[i];
            PreparedItem& it = items[i];
            // With a band 6 high and a growth of 4, a cell from 0 to 6 becomes 10 high, a line at
            // 6 moves to 10, and a text from 0 to 3 stays as it is.
            if (grow > 0) {
                if (o.y >= band.height - 1e-6)
                    it.rect.translate(0, grow);
                else if (o.y + o.h >= band.height - 1e-6)
                    it.rect.setHeight(it.rect.height() + grow);
            }
            page.items.append(std::move(it));
        }
        y_ += band.height + grow;
    }

    // The band's objects as place() would put them at the current height.
    QList<PreparedItem> rowItems(const ReportBand& band, ReportEvalContext ctx) {
        // One item per object in template order, including those without text: placeRow() and
        // stretchOf() pair items and objects by index.
        QList<PreparedItem> items;
        items.reserve(band.objects.size());
        for (const ReportObject& o : band.objects) {
            PreparedItem it = itemOf(o);
            if (o.kind == ObjectKind::Text) {
                ctx.scope = scopeOf(band, o);
                it.text = evalText(o, ctx, &it);
            }
            items.append(std::move(it));
        }
        return items;
    }

    double stretchOf(const ReportBand& band, const QList<PreparedItem>& items) {
        double grow = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            const ReportObject& o = band.objects[i];
            // A figure is one line.
            if (o.kind != ObjectKind::Text || !o.wrap || items[i].isNumber) continue;
            // A text starting at 1 and needing 12 in a band 8 high asks for a growth of 5. The
            // largest need in the row wins.
            grow = std::max(grow, o.y + options_.textHeight(o, items[i].text) - band.height);
        }
        // Growth is capped at what an empty page offers below its header: with room for 240 and a
        // band of 8 it is at most 232. The inner max keeps the upper bound of clamp from falling
        // below the lower one.
        const ReportBand* header = t_.band(BandType::PageHeader);
        const double room = bottomLimit_ - t_.page.top - (header ? header->height : 0);
        return std::clamp(grow, 0.0, std::max(0.0, room - band.height));
    }

    // Places a band at the current height without checking for room. The context comes by value
    // because the scope is set anew for each text object.
    void place(const ReportBand& band, ReportEvalContext ctx) {
        PreparedPage& page = out_.pages.last();
        // no exact reserve here: it would defeat the list's growth and copy the page per band
        for (const ReportObject& o : band.objects) {
            PreparedItem it = itemOf(o);
            if (o.kind == ObjectKind::Text) {
                ctx.scope = scopeOf(band, o);
                it.text = evalText(o, ctx, &it);
            }
            page.items.append(std::move(it));
        }
        y_ += band.height;
    }

    // An empty row: the band's objects with their frames, without their texts.
    void placePadding(const ReportBand& band) {
        // Nothing is evaluated for an empty row: onPrint is not called, and neither rowsOnPage_
        // nor the page's row list changes.
        PreparedPage& page = out_.pages.last();
        for (const ReportObject& o : band.objects) {
            PreparedItem it = itemOf(o);
            if (o.kind == ObjectKind::Text) it.text = QStringLiteral(" ");
            page.items.append(std::move(it));
        }
        y_ += band.height;
    }

    // ---- reading the texts

    const ReportCompiledText& compiled(const ReportObject& o, const ReportEvalContext& ctx) {
        // Reads each object's text once and keeps the result by the object's address. A field
        // without a dataset name is looked up with the dataset of the band that prints first,
        // which holds for later rows because an object belongs to one band. The parts keep
        // pointers into sets_, so nothing may be added to that hash during the run.
        auto it = compiled_.find(&o);
        if (it != compiled_.end()) return *it;
        ReportCompiledText c;
        switch (o.source) {
            // A label prints exactly as written; brackets in it have no meaning.
            case TextSource::Label: {
                ReportTextPart p;
                p.text = o.text;
                c.parts.append(p);
                c.plainOutside = true;
                break;
            }
            case TextSource::Expression: {
                ReportTextPart p;
                p.kind = ReportTextPart::Kind::Expression;
                p.format = o.format;
                p.expression = Expression::parse(o.text);
                c.parts.append(p);
                break;
            }
            case TextSource::Field: {
                ReportTextPart p;
                p.kind = ReportTextPart::Kind::Field;
                p.format = o.format;
                p.field = resolve(o.text, ctx);
                c.parts.append(p);
                break;
            }
            case TextSource::Template:
                c = compileTemplate(o);
                // A bracket that names a field of a bound dataset is resolved once here, not
                // parsed again for every row it prints.
                for (ReportTextPart& p : c.parts)
                    if (p.kind == ReportTextPart::Kind::Legacy && isPlainFieldRef(p.text)) {
                        p.field = resolve(p.text, ctx);
                        p.kind = ReportTextPart::Kind::Field;
                    }
                break;
        }
        return *compiled_.insert(&o, c);
    }

    ReportCompiledText compileTemplate(const ReportObject& o) {
        // Splits a text into literal runs and bracket parts. "No. [Code] / [Qty|0.00]" gives the
        // literal "No. ", the part Code with the object's format, the literal " / ", and the part
        // Qty with the format "0.00".
        ReportCompiledText c;
        const QString& s = o.text;
        QString literal;
        auto flush = [&] {
            if (literal.isEmpty()) return;
            ReportTextPart p;
            p.text = literal;
            c.parts.append(p);
            literal.clear();
        };
        for (qsizetype i = 0; i < s.size();) {
            if (s[i] != '[') {
                if (!s[i].isSpace()) c.plainOutside = true;
                literal += s[i++];
                continue;
            }
            // A doubled bracket stands for one printed bracket: "[[x]" prints "[x]", since a
            // closing bracket outside a part is ordinary text.
            if (i + 1 < s.size() && s[i + 1] == '[') {
                literal += '[';
                c.plainOutside = true;
                i += 2;
                continue;
            }
            // The first closing bracket ends the part, so neither an expression nor a format can
            // contain one.
            qsizetype close = s.indexOf(']', i + 1);
            if (close < 0) fail(QStringLiteral("报表表达式缺少“]”：%1").arg(s));
            QString inner = s.mid(i + 1, close - i - 1);
            QString format = o.format;
            // The first bar separates the format, so the expression itself cannot contain a bar.
            // "[Qty|]" sets an empty format and so switches the object's own format off.
            if (qsizetype bar = inner.indexOf('|'); bar >= 0) {
                format = inner.mid(bar + 1);
                inner = inner.left(bar);
            }
            flush();
            ReportTextPart p;
            p.format = format;
            p.text = inner.trimmed();
            if (p.text.isEmpty()) fail(QStringLiteral("报表中有空的表达式“[]”。"));
            // What the template texts have always written stays as it was read: a
            // field, a keyword, an aggregate of a field. Anything else is an
            // expression of its own.
            p.kind = ReportTextPart::Kind::Legacy;
            // Parsing only sorts the part. When it fails, the part stays Legacy, and a name that
            // is no field is reported once it is resolved.
            try {
                Expression e = Expression::parse(p.text);
                if (!isLegacyShape(e)) {
                    p.kind = ReportTextPart::Kind::Expression;
                    p.expression = e;
                }
            } catch (const ReportError&) {
                // not an expression: a field name such as "单价(含税)"
            }
            c.parts.append(p);
            i = close + 1;
        }
        flush();
        return c;
    }

    // "Dataset.Field" or "Field": what evalExpr reads as a field, not a keyword or a call.
    static bool isPlainFieldRef(const QString& text) {
        // A parenthesis leaves the part to evalExpr(), which tells a call from a field name that
        // merely contains one.
        if (text.contains(u'(')) return false;
        for (const char* keyword : {"PAGE", "PAGES", "LINE", "DATE", "TIME"})
            if (text.compare(QLatin1String(keyword), Qt::CaseInsensitive) == 0) return false;
        return true;
    }

    // A field, a keyword or an aggregate of one field: the forms template texts knew.
    static bool isLegacyShape(const Expression& e) {
        static const QRegularExpression field(QStringLiteral("^[^'+\\-*/()<>=,\\s]+$"));
        static const QRegularExpression call(
            QStringLiteral(
                "^\\s*(SUM|PAGESUM|COUNT|AVG|MIN|MAX)\\s*\\(\\s*[^'+\\-*/()<>=,\\s]+\\s*\\)\\s*$"),
            QRegularExpression::CaseInsensitiveOption);
        const QString& s = e.source().trimmed();
        // A bare name that is also a registered function is treated as an expression, not as a
        // field. Names with blanks or operators fail the pattern and are expressions too.
        if (field.match(s).hasMatch()) return !FunctionRegistry::instance().find(s);
        return call.match(s).hasMatch();
    }

    QString evalText(const ReportObject& o, const ReportEvalContext& ctx, PreparedItem* item) {
        const ReportCompiledText& c = compiled(o, ctx);
        QString out;
        // Counts the parts that are not literal. An item can carry a number only when there is
        // exactly one.
        int expressions = 0;
        QVariant lastValue;
        QString lastFormat;
        for (const ReportTextPart& p : c.parts) {
            switch (p.kind) {
                case ReportTextPart::Kind::Literal:
                    out += p.text;
                    break;
                case ReportTextPart::Kind::Legacy: {
                    QVariant v = evalExpr(p.text, ctx);
                    out += v.typeId() == QMetaType::QString && v.toString() == kReportPagesMark
                               ? kReportPagesMark
                               : formatValue(v, p.format);
                    ++expressions;
                    lastValue = v;
                    lastFormat = p.format;
                    break;
                }
                case ReportTextPart::Kind::Expression: {
                    const ExprValue v = p.expression.evaluate(ReportLayoutContext(*this, ctx));
                    out += formatExprValue(v, p.format);
                    ++expressions;
                    // A result that is no number is stored as text, so the test below cannot take
                    // it for a figure.
                    lastValue = v.isNumber() ? v.toVariant() : QVariant(out);
                    lastFormat = p.format;
                    break;
                }
                case ReportTextPart::Kind::Field: {
                    const ReportFieldRef& f = p.field;
                    const QVariant v = f.set ? f.set->at(f.set->current, f.column) : QVariant();
                    out += formatValue(v, p.format);
                    ++expressions;
                    lastValue = v;
                    lastFormat = p.format;
                    break;
                }
            }
        }
        double d = 0;
        // "[Qty]" with 12.5 becomes a numeric item holding the value before formatting. "Qty:
        // [Qty]" and "[A][B]" stay text, and so does a text field such as "007", which would lose
        // its zeros as a number.
        if (expressions == 1 && !c.plainOutside && reportNumber(lastValue, &d) &&
            lastValue.typeId() != QMetaType::QString) {
            item->isNumber = true;
            item->number = d;
            item->numberFormat = reportIsNumericFormat(lastFormat) ? lastFormat : QString();
        } else if (o.figure && reportFigureOfText(out, &d)) {
            item->isNumber = true;
            item->number = d;
        }
        if (options_.onPrint) {
            QString printed = out;
            options_.onPrint(o, printed);
            if (printed != out) {  // a text of its own for this print: that is what shows
                out = printed;
                // The earlier number belonged to the replaced text. It is read anew for a figure
                // and dropped for any other object, and the format goes with it.
                item->isNumber = o.figure && reportFigureOfText(out, &d);
                item->number = item->isNumber ? d : 0;
                item->numberFormat.clear();
            }
        }
        return out;
    }

    // Splits "Dataset.Field" at the first dot; without a dot the band's dataset is used, and it is
    // an error when the band has none. A dataset that is not bound gives a null set, which prints
    // empty, whereas a missing field in a bound one is an error.
    ReportFieldRef resolve(const QString& ref, const ReportEvalContext& ctx) {
        QString setKey, field;
        if (qsizetype dot = ref.indexOf('.'); dot > 0) {
            setKey = ref.left(dot).trimmed().toLower();
            field = ref.mid(dot + 1).trimmed();
        } else {
            setKey = ctx.dataset;
            field = ref.trimmed();
            if (setKey.isEmpty())
                fail(QStringLiteral("报表字段“%1”没有指明数据集（应写作 [数据集.字段]）。")
                         .arg(ref));
        }
        ReportFieldRef r;
        auto it = sets_.find(setKey);
        if (it == sets_.end()) return r;
        r.set = &*it;
        r.column = r.set->column(field);
        if (r.column < 0)
            fail(QStringLiteral("报表数据集“%1”中没有字段“%2”。").arg(r.set->name, field));
        return r;
    }

    QVariant evalExpr(const QString& expr, const ReportEvalContext& ctx) {
        if (expr.isEmpty()) fail(QStringLiteral("报表中有空的表达式“[]”。"));
        QString upper = expr.toUpper();
        // Keywords are tested before fields, so a column with one of these names has to be written
        // with its dataset, as in "Orders.Date".
        if (upper == QLatin1String("PAGE")) return int(out_.pages.size());
        if (upper == QLatin1String("PAGES")) return kReportPagesMark;
        if (upper == QLatin1String("LINE")) return ctx.line;
        if (upper == QLatin1String("DATE")) return printTime_.date();
        if (upper == QLatin1String("TIME")) return printTime_.time();

        // Only a name of Latin letters directly before the parenthesis counts as a call, so a
        // field named "单价(含税)" passes on to the field lookup below.
        static const QRegularExpression call(QStringLiteral("^([A-Za-z]+)\\s*\\((.*)\\)$"));
        QRegularExpressionMatch m = call.match(expr);
        if (m.hasMatch()) {
            QString fn = m.captured(1).toUpper();
            ReportFieldRef ref = resolve(m.captured(2), ctx);
            QList<int> rows;
            if (ref.set) {
                // PAGESUM uses the rows placed on this page so far; the other functions run over
                // the whole dataset, without regard to the object's scope.
                if (fn == QLatin1String("PAGESUM")) {
                    rows = pageRows_.value(ref.set->name.toLower());
                } else {
                    for (int r = 0; r < ref.set->rows.size(); ++r) rows.append(r);
                }
            }
            double sum = 0, lo = 0, hi = 0;
            int n = 0;
            for (int r : rows) {
                double d = 0;
                // Text that reads as a number takes part; everything else is skipped, for COUNT as
                // well.
                if (!reportNumber(ref.set->at(r, ref.column), &d)) continue;
                sum += d;
                lo = n == 0 ? d : std::min(lo, d);
                hi = n == 0 ? d : std::max(hi, d);
                ++n;
            }
            if (fn == QLatin1String("SUM") || fn == QLatin1String("PAGESUM")) return sum;
            if (fn == QLatin1String("COUNT")) return n;
            // Without a number there is no average, lowest or highest value, so the text prints
            // empty, while SUM prints 0.
            if (fn == QLatin1String("AVG")) return n ? QVariant(sum / n) : QVariant();
            if (fn == QLatin1String("MIN")) return n ? QVariant(lo) : QVariant();
            if (fn == QLatin1String("MAX")) return n ? QVariant(hi) : QVariant();
            fail(QStringLiteral("报表函数“%1”未知（可用 SUM、PAGESUM、COUNT、AVG、MIN、MAX）。")
                     .arg(m.captured(1)));
        }
        ReportFieldRef ref = resolve(expr, ctx);
        if (!ref.set) return {};
        return ref.set->at(ref.set->current, ref.column);
    }

    const ReportTemplate& t_;
    QHash<QString, ReportRowSet>& sets_;
    QDateTime printTime_;
    PrepareOptions options_;
    PreparedReport out_;
    // Top of the next band, in millimetres from the top edge of the page.
    double y_ = 0;
    double bottomLimit_ = 0;
    // Row indexes placed on the current page, by lower-case dataset name. Page aggregates and the
    // footer's fields read them.
    QHash<QString, QList<int>> pageRows_;
    // Row indexes of the open group, or of the whole innermost band so far when there is no group
    // header.
    QList<int> groupRows_;
    int rowsOnPage_ = 0;
    bool fullPage_ = false;  // a page held its rows per page
    int bandDepth_ = 0;      // bands running over their rows, the outermost first
    int percentTold_ = -1;   // the progress last told to the observer
    QString aggregateSet_;
    const ReportBand* groupHeader_ = nullptr;
    const ReportBand* groupFooter_ = nullptr;
    Expression groupKey_;
    QHash<const ReportObject*, ReportCompiledText> compiled_;
    QHash<const ReportObject*, QSharedDataPointer<ItemStyle>> styles_;
};

bool ReportLayoutContext::field(const QString& dataset, const QString& name,
                                QVariant* value) const {
    return l_.contextField(ctx_, dataset, name, value);
}

PrintState ReportLayoutContext::printState() const {
    return l_.printState();
}

ExprValue ReportLayoutContext::aggregate(const QString& function,
                                         const std::function<ExprValue()>& each) const {
    return l_.contextAggregate(ctx_, function, each);
}

}  // namespace

// Fills the marks left by keepPageCountMark once the report is complete: 7 pages over 2 spans give
// 3. A span count below 1 is taken as 1, and so is the result.
void resolvePageCount(PreparedReport& report, int spanCount) {
    const QString perSpan =
        QString::number(std::max<qsizetype>(1, report.pages.size() / std::max(1, spanCount)));
    for (PreparedPage& p : report.pages)
        for (PreparedItem& it : p.items)
            if (it.text.contains(pageCountMark())) it.text.replace(pageCountMark(), perSpan);
}

// Works on a copy, so the page passed in keeps its marks and can still receive the final count.
// Both marks get the same number here.
PreparedPage pageWithCountSoFar(const PreparedPage& page, int pagesSoFar) {
    PreparedPage out = page;
    const QString count = QString::number(std::max(1, pagesSoFar));
    for (PreparedItem& it : out.items) {
        if (it.text.contains(kReportPagesMark)) it.text.replace(kReportPagesMark, count);
        if (it.text.contains(pageCountMark())) it.text.replace(pageCountMark(), count);
    }
    return out;
}

PreparedReport Report::prepare() const {
    QHash<QString, ReportRowSet> sets;
    for (auto it = sources_.begin(); it != sources_.end(); ++it) {
        ReportSource* src = it.value();
        ReportRowSet set;
        set.name = names_.value(it.key());
        set.fields = src->fieldNames();
        // Noted before reading, which moves the source; it decides below which row a dataset
        // outside the data bands prints from.
        const int startRow = src->currentRow();
        src->beginRead();
        try {
            // A source that already holds its rows hands them over at once. Others are walked from
            // first to last, fetching the values field by field.
            if (const QList<QVariantList>* rows = src->rowsInMemory()) {
                set.rows = *rows;
            } else {
                for (src->first(); !src->eof(); src->next()) {
                    QVariantList row;
                    row.reserve(set.fields.size());
                    for (const QString& f : set.fields) row.append(src->value(f));
                    set.rows.append(row);
                }
            }
            // A source that was read is left on its first row, not on the row it stood on before.
            src->first();
        } catch (...) {
            // endRead() follows a successful beginRead() on both paths, so a failing read does not
            // leave the source in its reading state.
            src->endRead();
            throw;
        }
        src->endRead();
        // A dataset a band runs over starts on its first row; any other one
        // prints from the row it stood on.
        bool runByBand = false;
        for (const ReportBand& b : template_.bands)
            runByBand = runByBand || (!b.dataset.isEmpty() && b.dataset.toLower() == it.key() &&
                                      (b.type == BandType::Master || b.type == BandType::Detail));
        // The noted row is kept within the rows read: position 4 in a dataset of 3 rows becomes
        // index 2, and an empty dataset gives 0.
        set.current =
            runByBand ? 0 : std::clamp(startRow, 0, std::max(0, int(set.rows.size()) - 1));
        // A source without fields (a dataset not open) counts as not bound.
        if (!set.fields.isEmpty()) sets.insert(it.key(), set);
    }
    // Taken once, so every page shows the same date and time even when the layout takes long.
    QDateTime when = printTime_.isValid() ? printTime_ : QDateTime::currentDateTime();
    return ReportLayouter(template_, sets, when, options_).run();
}

}  // namespace erp::report
