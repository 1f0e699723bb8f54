/*
 * Converts between the variants a dataset holds and the typed values and texts that callers work
 * with. A Field stores its description but not its data: reads and writes go through the dataset
 * it points to, and the typed getters convert what comes back. One method turns any incoming value
 * into the variant kind that suits the field's type, or throws a DataSetError; another gives the
 * plain text of a value. The display and edit texts try a handler first, then a format, then that
 * plain text. Helpers at the top interpret the number and date formats.
 */
#include "platform/db/Field.h"

#include <QLocale>
#include <QRegularExpression>
#include <QStringEncoder>
#include <cmath>

#include "platform/db/DataSet.h"

namespace erp::db {

namespace {

struct FieldTypeNameEntry {
    FieldType type;
    const char* name;
};

// Searched by type from the top, so the order has no meaning. A type without an entry is named
// "Unknown" by fieldTypeName.
const FieldTypeNameEntry kFieldTypeNames[] = {
    {FieldType::Unknown, "Unknown"},
    {FieldType::String, "String"},
    {FieldType::SmallInt, "SmallInt"},
    {FieldType::Integer, "Integer"},
    {FieldType::Word, "Word"},
    {FieldType::Boolean, "Boolean"},
    {FieldType::Float, "Float"},
    {FieldType::Currency, "Currency"},
    {FieldType::BCD, "BCD"},
    {FieldType::Date, "Date"},
    {FieldType::Time, "Time"},
    {FieldType::DateTime, "DateTime"},
    {FieldType::Bytes, "Bytes"},
    {FieldType::VarBytes, "VarBytes"},
    {FieldType::AutoInc, "AutoInc"},
    {FieldType::Blob, "Blob"},
    {FieldType::Memo, "Memo"},
    {FieldType::Graphic, "Graphic"},
    {FieldType::FmtMemo, "FmtMemo"},
    {FieldType::ParadoxOle, "ParadoxOle"},
    {FieldType::DBaseOle, "DBaseOle"},
    {FieldType::TypedBinary, "TypedBinary"},
    {FieldType::Cursor, "Cursor"},
    {FieldType::FixedChar, "FixedChar"},
    {FieldType::WideString, "WideString"},
    {FieldType::LargeInt, "LargeInt"},
    {FieldType::ADT, "ADT"},
    {FieldType::Array, "Array"},
};

// Null covers both a variant without a type and a typed variant marked null; zero and false are
// values.
bool fieldIsNullValue(const QVariant& v) {
    return !v.isValid() || v.isNull();
}

// Display formats use the toolkit's letters: "0.00", "#,##0.00" for numbers;
// y, m (month), d, h, n (minute), s, z for dates and times.
QString fieldStripQuotes(const QString& text) {
    // Both kinds of quote mark are dropped wherever they stand, and the text they enclosed stays.
    QString out;
    for (QChar c : text)
        if (c != QLatin1Char('"') && c != QLatin1Char('\'')) out += c;
    return out;
}

// Number formats: "0.00", "#,##0.00", "0.##", "0%", literal text in quotes,
// and up to three sections "positive;negative;zero" (the negative section is
// written without a sign).
QString fieldFormatNumber(double v, const QString& fmt) {
    // Fifteen significant digits hide the noise of binary fractions: 0.1 + 0.2 comes out as 0.3.
    if (fmt.isEmpty()) return QString::number(v, 'g', 15);
    const QStringList sections = fmt.split(QLatin1Char(';'));
    QString f = sections.first();
    bool signWritten = true;
    // An empty section counts as absent, and the first one then serves. With "0.00;(0.00)", -5
    // takes the second section and gives "(5.00)"; with "0.00;;-", zero gives "-" while -5 still
    // uses the first section and gives "-5.00".
    if (v < 0 && sections.size() >= 2 && !sections[1].isEmpty()) {
        f = sections[1];
        signWritten = false;
    } else if (v == 0 && sections.size() >= 3 && !sections[2].isEmpty()) {
        f = sections[2];
    }
    // The section is chosen before the value is scaled. With "0.0%", 0.125 becomes 12.5 and the
    // sign itself stays in the suffix: "12.5%".
    if (f.contains(QLatin1Char('%'))) v *= 100.0;
    const bool grouping = f.contains(QLatin1Char(','));
    const int dot = f.indexOf(QLatin1Char('.'));
    int fixedDecimals = 0;
    int optionalDecimals = 0;
    int firstDigit = -1, lastDigit = -1;
    bool quoted = false;
    // Finds the span from the first to the last placeholder and counts those after the point: 0
    // for decimals that are kept, # for decimals that may fall away. Quoted characters are passed
    // over, so a quoted 0 is literal text. "#,##0.00" gives a span over the whole format and two
    // fixed decimals.
    for (int i = 0; i < f.size(); ++i) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) quoted = !quoted;
        if (quoted) continue;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (firstDigit < 0) firstDigit = i;
            lastDigit = i;
            if (dot >= 0 && i > dot) {
                if (c == QLatin1Char('0'))
                    ++fixedDecimals;
                else
                    ++optionalDecimals;
            }
        }
    }
    // A section without placeholders is pure text and shows no number.
    if (firstDigit < 0) return fieldStripQuotes(f);
    const QString prefix = fieldStripQuotes(f.left(firstDigit));
    const QString suffix = fieldStripQuotes(f.mid(lastDigit + 1));
    const int decimals = fixedDecimals + optionalDecimals;
    // The digits are made without a sign, because the sign goes in front of the prefix at the end:
    // -5 with "¥0.00" gives "-¥5.00".
    QString body = QString::number(std::fabs(v), 'f', decimals);
    // Cuts trailing zeros back to the fixed decimals. With "0.0##", 2.5 is first "2.500"; minLen
    // is 3, so "2.5" remains. With "0.##", 2 is first "2.00", shrinks to "2." and then loses the
    // point as well.
    if (optionalDecimals > 0 && body.contains(QLatin1Char('.'))) {
        int keep = body.size();
        const int minLen = body.indexOf(QLatin1Char('.')) + 1 + fixedDecimals;
        while (keep > minLen && body.at(keep - 1) == QLatin1Char('0')) --keep;
        if (keep > 0 && body.at(keep - 1) == QLatin1Char('.')) --keep;
        body.truncate(keep);
    }
    if (grouping) {
        const int p = body.indexOf(QLatin1Char('.'));
        QString intPart = p >= 0 ? body.left(p) : body;
        const QString frac = p >= 0 ? body.mid(p) : QString();
        // Working from the right keeps the positions still to come valid: "1234567" gets a comma
        // at 4, then at 1, and becomes "1,234,567".
        for (int i = intPart.size() - 3; i > 0; i -= 3) intPart.insert(i, QLatin1Char(','));
        body = intPart + frac;
    }
    // A value that rounds to zero gets no minus: -0.001 with "0.00" gives "0.00". A negative
    // section brings its own marking, so signWritten is false for it.
    const bool negative =
        signWritten && v < 0 && body.contains(QRegularExpression(QStringLiteral("[1-9]")));
    return (negative ? QStringLiteral("-") : QString()) + prefix + body + suffix;
}

// Date formats use the toolkit's letters: y, m (month; minutes right after
// an hour or before seconds), n (minutes), d, h, s, z; text in quotes is literal.
QString fieldQtDateFormat(const QString& fmt) {
    QString out;
    QChar lastLetter;
    for (int i = 0; i < fmt.size();) {
        const QChar c = fmt.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            // The literal is quoted again in Qt's way, with an apostrophe inside it doubled. When
            // the closing quote is absent, the rest of the format is literal.
            const int close = fmt.indexOf(c, i + 1);
            const QString lit = fmt.mid(i + 1, close < 0 ? -1 : close - i - 1);
            out += QLatin1Char('\'') +
                   QString(lit).replace(QLatin1String("'"), QLatin1String("''")) +
                   QLatin1Char('\'');
            i = close < 0 ? int(fmt.size()) : close + 1;
            continue;
        }
        int run = 1;
        while (i + run < fmt.size() && fmt.at(i + run).toLower() == c.toLower()) ++run;
        const QChar lc = c.toLower();
        // The neighbouring letters decide, with separators between them ignored: mm is minutes in
        // "hh:mm" because of the h before it, and in "mm:ss" because of the s after it.
        if (lc == QLatin1Char('m')) {
            QChar nextLetter;
            for (int j = i + run; j < fmt.size(); ++j)
                if (fmt.at(j).unicode() < 128 && fmt.at(j).isLetter()) {
                    nextLetter = fmt.at(j).toLower();
                    break;
                }
            const bool minutes = lastLetter == QLatin1Char('h') || nextLetter == QLatin1Char('s');
            out += QString(run, minutes ? QLatin1Char('m') : QLatin1Char('M'));
        } else if (lc == QLatin1Char('n')) {
            out += QString(run, QLatin1Char('m'));
        } else if (lc == QLatin1Char('y') || lc == QLatin1Char('d') || lc == QLatin1Char('h') ||
                   lc == QLatin1Char('s') || lc == QLatin1Char('z')) {
            out += QString(run, lc);
        } else if (c.isLetter()) {
            // Other letters are quoted, since Qt would read some of them, such as a or t, as
            // format codes.
            out += QLatin1Char('\'') + fmt.mid(i, run) + QLatin1Char('\'');
        } else {
            out += fmt.mid(i, run);
        }
        // A Chinese character does not replace the last letter, so the mm in "hh时mm分" still
        // follows h and is read as minutes; the result is "hh'时'mm'分'".
        if (c.unicode() < 128 && c.isLetter()) lastLetter = lc;
        i += run;
    }
    return out;
}

}  // namespace

// Gives code that has no Field at hand the same number formats as displayText() and text().
QString formatNumber(double value, const QString& format) {
    return fieldFormatNumber(value, format);
}

QString fieldTypeName(FieldType type) {
    for (const auto& e : kFieldTypeNames)
        if (e.type == type) return QString::fromLatin1(e.name);
    return QStringLiteral("Unknown");
}

// The type groups overlap: Memo and FmtMemo count both as text here and as blobs in isBlobType, so
// the order matters where a caller tests for both.
bool isTextType(FieldType t) {
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString ||
           t == FieldType::Memo || t == FieldType::FmtMemo;
}

bool isIntegerType(FieldType t) {
    return t == FieldType::SmallInt || t == FieldType::Integer || t == FieldType::Word ||
           t == FieldType::AutoInc || t == FieldType::LargeInt;
}

bool isFloatType(FieldType t) {
    return t == FieldType::Float || t == FieldType::Currency || t == FieldType::BCD;
}

bool isBlobType(FieldType t) {
    // Bytes is not in this group, although convert() and formatValue() treat it like the binary
    // blob types.
    switch (t) {
        case FieldType::VarBytes:
        case FieldType::Blob:
        case FieldType::Memo:
        case FieldType::Graphic:
        case FieldType::FmtMemo:
        case FieldType::ParadoxOle:
        case FieldType::DBaseOle:
        case FieldType::TypedBinary:
            return true;
        default:
            return false;
    }
}

// Judges a single character, not the text: "1-2" passes letter by letter in an integer field, and
// convert() refuses it as a whole. Control characters, such as backspace, pass for each type.
bool Field::isValidChar(QChar c) const {
    if (c.unicode() < 32) return true;
    if (isIntegerType(type_)) return c.isDigit() || c == u'+' || c == u'-';
    if (isFloatType(type_))
        return c.isDigit() || c == u'+' || c == u'-' || c == u'.' || c == u'e' || c == u'E';
    if (type_ == FieldType::Date || type_ == FieldType::DateTime || type_ == FieldType::Time)
        return c.isDigit() || c == u'-' || c == u'/' || c == u':' || c == u' ';
    return true;
}

// Counts Unicode characters rather than QChars. A surrogate pair counts once, so a letter followed
// by an emoji holds three QChars and gives 2; half a pair on its own also counts as one.
int textLength(const QString& text) {
    int n = 0;
    for (int i = 0; i < text.size(); ++i, ++n)
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
            ++i;
    return n;
}

// Length in GB18030 bytes, where an ASCII letter takes one and a common Chinese character two:
// "AB中" gives 4. Qt may have no converter for this encoding; the UTF-8 length is used then, which
// is 5 for the same text.
int codePageLength(const QString& text) {
    QStringEncoder gbk("GB18030");
    if (!gbk.isValid()) return int(text.toUtf8().size());
    return int(QByteArray(gbk.encode(text)).size());
}

FieldDef& FieldDef::addChild(const QString& childName, FieldType childType, int childSize) {
    FieldDef d;
    d.name = childName;
    d.type = childType;
    d.size = childSize;
    childDefs.push_back(d);
    // The reference is to the stored definition, not to the local d, so a caller can go on filling
    // it in.
    return childDefs.back();
}

// Does not look for an existing definition of the same name. With two of one name, indexOf returns
// the first, and it ignores case when comparing.
FieldDef& FieldDefs::add(const QString& name, FieldType type, int size, bool required) {
    FieldDef d;
    d.name = name;
    d.type = type;
    d.size = size;
    d.required = required;
    defs_.push_back(d);
    return defs_.back();
}

int FieldDefs::indexOf(const QString& name) const {
    for (size_t i = 0; i < defs_.size(); ++i)
        if (defs_[i].name.compare(name, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}

const FieldDef* FieldDefs::find(const QString& name) const {
    const int i = indexOf(name);
    return i < 0 ? nullptr : &defs_[size_t(i)];
}

Field::Field(DataSet* dataSet, QString name, FieldType type, FieldKind kind, int size)
    : dataSet_(dataSet), name_(std::move(name)), type_(type), kind_(kind), size_(size) {}

// A width that was set wins, then the size of a text field, then a figure for the type. The
// figures fit the longest plain text of several types: 5 for "False", 10, 8 and 19 for the ISO
// date, time and both together, 6 for "-32768" and 11 for "-2147483648".
int Field::displayWidth() const {
    if (displayWidth_ > 0) return displayWidth_;
    if (isTextType(type_) && size_ > 0) return size_;
    switch (type_) {
        case FieldType::Boolean:
            return 5;
        case FieldType::Date:
            return 10;
        case FieldType::Time:
            return 8;
        case FieldType::DateTime:
            return 19;
        case FieldType::SmallInt:
        case FieldType::Word:
            return 6;
        case FieldType::Integer:
        case FieldType::AutoInc:
            return 11;
        case FieldType::LargeInt:
            return 15;
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            return 10;
        default:
            return 10;
    }
}

// The position belongs to the dataset, which has to move the other fields too; a field without a
// dataset ignores the call.
void Field::setIndex(int value) {
    if (dataSet_) dataSet_->moveField(*this, value);
}

void Field::setVisible(bool v) {
    // Setting the same value again sends no notice, which spares the dataset's listeners a
    // needless layout change.
    if (visible_ == v) return;
    visible_ = v;
    if (dataSet_) dataSet_->notify(DataSet::Notice::LayoutChanged);
}

// Numbers stand at the right until an alignment is set; alignmentSet_ lets an explicit Left hold
// for a number too.
Alignment Field::alignment() const {
    if (alignmentSet_) return alignment_;
    return (isIntegerType(type_) || isFloatType(type_)) ? Alignment::Right : Alignment::Left;
}

// Brings a value to one variant kind per group of types, for example qint64 for the integers and
// double for the decimals. Null stays null, and blank text becomes null for numbers, booleans,
// dates and times. Text that cannot be read throws a DataSetError naming the value and the field's
// display name.
QVariant Field::convert(const QVariant& v) const {
    if (fieldIsNullValue(v)) return QVariant();
    bool ok = true;
    // Throws each time it is called; the QVariant return type is there so that a case can end with
    // "return fail()".
    auto fail = [&]() -> QVariant {
        throw DataSetError(
            QStringLiteral("“%1”不是“%2”的有效值!").arg(v.toString(), displayName()));
    };
    const int id = v.typeId();
    switch (type_) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc:
        case FieldType::LargeInt: {
            if (id == QMetaType::QString) {
                const QString s = v.toString().trimmed();
                if (s.isEmpty()) return QVariant();
                // Read as an integer first to keep all digits: a double has 53 bits and would turn
                // "9007199254740993" into ...992. The second reading accepts whole numbers in
                // other spellings, "1e3" or "12.0", and refuses "12.5".
                qint64 n = s.toLongLong(&ok);
                if (!ok) {
                    const double d = s.toDouble(&ok);
                    // Beyond 64 bits a whole number has no integer value.
                    if (!ok || d != std::floor(d) || std::fabs(d) >= 9.2e18) return fail();
                    n = qint64(d);
                }
                return QVariant(n);
            }
            if (id == QMetaType::Double || id == QMetaType::Float) {
                // A floating-point value is rounded, halves away from zero: 2.5 gives 3, though
                // the text "2.5" is refused above. The limit lies just under 2^63, so the result
                // fits in a qint64; infinity and NaN are refused.
                const double d = v.toDouble();
                if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return fail();
                return QVariant(qint64(std::llround(d)));
            }
            const qint64 n = v.toLongLong(&ok);
            if (!ok) return fail();
            return QVariant(n);
        }
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD: {
            double d;
            if (id == QMetaType::QString) {
                const QString s = v.toString().trimmed();
                if (s.isEmpty()) return QVariant();
                d = s.toDouble(&ok);
            } else {
                d = v.toDouble(&ok);
            }
            if (!ok) return fail();
            // Currency keeps four decimals: 1.23456 is scaled to 12345.6, rounded to 12346 and
            // stored as 1.2346.
            if (type_ == FieldType::Currency) d = std::round(d * 10000.0) / 10000.0;
            return QVariant(d);
        }
        case FieldType::Boolean: {
            if (id == QMetaType::QString) {
                // Lowering the text first makes "TRUE" and "Y" count as well. Text in neither list
                // is refused rather than taken as false.
                const QString s = v.toString().trimmed().toLower();
                if (s.isEmpty()) return QVariant();
                if (s == QLatin1String("true") || s == QLatin1String("1") ||
                    s == QStringLiteral("是") || s == QLatin1String("t") || s == QLatin1String("y"))
                    return QVariant(true);
                if (s == QLatin1String("false") || s == QLatin1String("0") ||
                    s == QStringLiteral("否") || s == QLatin1String("f") || s == QLatin1String("n"))
                    return QVariant(false);
                return fail();
            }
            return QVariant(v.toBool());
        }
        case FieldType::Date: {
            // An invalid QDate becomes null and is not an error.
            if (id == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
            if (id == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            // The first ten characters are enough for text that also carries a time: "2024-03-05
            // 14:30:00" gives 5 March 2024. The second pattern reads short forms such as
            // "2024/3/5", which are not ISO dates.
            QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (!d.isValid()) d = QDate::fromString(s, QStringLiteral("yyyy/M/d"));
            if (!d.isValid()) return fail();
            return QVariant(d);
        }
        case FieldType::Time: {
            if (id == QMetaType::QTime) return v.toTime().isValid() ? v : QVariant();
            if (id == QMetaType::QDateTime) return QVariant(v.toDateTime().time());
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            // Each pattern is tried when those before it failed: "14:30:15", then "14:30", then a
            // time with milliseconds such as "14:30:15.250".
            QTime t = QTime::fromString(s, QStringLiteral("hh:mm:ss"));
            if (!t.isValid()) t = QTime::fromString(s, QStringLiteral("hh:mm"));
            if (!t.isValid()) t = QTime::fromString(s, Qt::ISODateWithMs);
            if (!t.isValid()) return fail();
            return QVariant(t);
        }
        case FieldType::DateTime: {
            if (id == QMetaType::QDateTime) return v.toDateTime().isValid() ? v : QVariant();
            // A date without a time stands for the start of that day, as it does in asDateTime().
            if (id == QMetaType::QDate)
                return v.toDate().isValid() ? QVariant(v.toDate().startOfDay()) : QVariant();
            const QString s = v.toString().trimmed();
            if (s.isEmpty()) return QVariant();
            // The pattern that formatValue() writes comes first, so a value's own text is read
            // back by it. The others follow in turn, and a date alone ends as the start of its
            // day.
            QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (!dt.isValid()) dt = QDateTime::fromString(s, Qt::ISODate);
            if (!dt.isValid()) dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm"));
            if (!dt.isValid()) {
                const QDate d = QDate::fromString(s, Qt::ISODate);
                if (d.isValid()) dt = d.startOfDay();
            }
            if (!dt.isValid()) return fail();
            return QVariant(dt);
        }
        case FieldType::Bytes:
        case FieldType::VarBytes:
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::ParadoxOle:
        case FieldType::DBaseOle:
        case FieldType::TypedBinary: {
            // Text goes into binary fields as UTF-8, the encoding in which formatValue() and
            // asBytes() handle it, so it survives the round trip.
            if (id == QMetaType::QString) return QVariant(v.toString().toUtf8());
            return QVariant(v.toByteArray());
        }
        case FieldType::Memo:
        case FieldType::FmtMemo: {
            // The opposite case: a memo holds text, so bytes are decoded as UTF-8.
            if (id == QMetaType::QByteArray) return QVariant(QString::fromUtf8(v.toByteArray()));
            return QVariant(v.toString());
        }
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString: {
            // Dates and doubles are spelled out so that they get the same text as formatValue()
            // gives for fields of their own types. Other values use the variant's own text; the
            // result is neither trimmed nor cut to size_.
            QString s;
            if (id == QMetaType::QDate)
                s = v.toDate().toString(Qt::ISODate);
            else if (id == QMetaType::QDateTime)
                s = v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            else if (id == QMetaType::Double)
                s = QString::number(v.toDouble(), 'g', 15);
            else
                s = v.toString();
            return QVariant(s);
        }
        default:
            // The remaining types, such as Cursor, ADT and Array, take the value unchanged.
            return v;
    }
}

// The plain text of a value, in forms that convert() can read back: "True" is lowered there before
// comparing, and dates and times use patterns it tries. Null gives an empty string, so the text
// alone does not tell null from empty text.
QString Field::formatValue(const QVariant& v) const {
    if (fieldIsNullValue(v)) return QString();
    switch (type_) {
        case FieldType::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            return QString::number(v.toDouble(), 'g', 15);
        case FieldType::Date:
            return v.toDate().toString(QStringLiteral("yyyy-MM-dd"));
        case FieldType::Time:
            return v.toTime().toString(QStringLiteral("hh:mm:ss"));
        case FieldType::DateTime:
            return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case FieldType::Bytes:
        case FieldType::VarBytes:
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::ParadoxOle:
        case FieldType::DBaseOle:
        case FieldType::TypedBinary:
            return QString::fromUtf8(v.toByteArray());
        default:
            return v.toString();
    }
}

// Needs a dataset: dataSet_ is used without a test here and in setValue() and oldValue(), unlike
// in setIndex() or setVisible().
QVariant Field::value() const {
    return dataSet_->fieldValue(*this);
}

void Field::setValue(const QVariant& v) {
    dataSet_->setFieldValue(*this, v);
}

bool Field::isNull() const {
    return fieldIsNullValue(value());
}

QString Field::asString() const {
    return formatValue(value());
}

void Field::setAsString(const QString& v) {
    setValue(QVariant(v));
}

// Null reads as 0. A fraction is rounded, halves away from zero, whether it is held as a double or
// as text: both 2.5 and "2.5" give 3.
qint64 Field::asInteger() const {
    const QVariant v = value();
    if (fieldIsNullValue(v)) return 0;
    if (v.typeId() == QMetaType::Double) return qint64(std::llround(v.toDouble()));
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const qint64 n = v.toString().trimmed().toLongLong(&ok);
        if (ok) return n;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (ok) return qint64(std::llround(d));
        throw DataSetError(QStringLiteral("“%1”不是有效的整数!").arg(v.toString()));
    }
    return v.toLongLong();
}

// Null and blank text read as 0; other text that is no number throws.
double Field::asFloat() const {
    const QVariant v = value();
    if (fieldIsNullValue(v)) return 0.0;
    if (v.typeId() == QMetaType::QString) {
        bool ok = false;
        const QString s = v.toString().trimmed();
        if (s.isEmpty()) return 0.0;
        const double d = s.toDouble(&ok);
        if (!ok) throw DataSetError(QStringLiteral("“%1”不是有效的数字!").arg(s));
        return d;
    }
    return v.toDouble();
}

bool Field::asBoolean() const {
    const QVariant v = value();
    if (fieldIsNullValue(v)) return false;
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed().toLower();
        return s == QLatin1String("true") || s == QLatin1String("1") || s == QStringLiteral("是");
    }
    return v.toBool();
}

// Null and unreadable text give an invalid QDateTime rather than an exception, so a caller has to
// test isValid().
QDateTime Field::asDateTime() const {
    const QVariant v = value();
    if (fieldIsNullValue(v)) return QDateTime();
    if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay();
    // A time has no day of its own, so it is put on the fixed day 1899-12-30.
    if (v.typeId() == QMetaType::QTime) return QDateTime(QDate(1899, 12, 30), v.toTime());
    if (v.typeId() == QMetaType::QString) {
        const QString s = v.toString().trimmed();
        QDateTime dt = QDateTime::fromString(s, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(s.left(10), Qt::ISODate);
            if (d.isValid()) dt = d.startOfDay();
        }
        return dt;
    }
    return v.toDateTime();
}

QDate Field::asDate() const {
    const QVariant v = value();
    if (fieldIsNullValue(v)) return QDate();
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QString) {
        const QDate d = QDate::fromString(v.toString().trimmed().left(10), Qt::ISODate);
        if (d.isValid()) return d;
    }
    // Reached by date-times, by times and by text without a leading ISO date. A time comes back as
    // 1899-12-30, the day asDateTime() gives it.
    return asDateTime().date();
}

QByteArray Field::asBytes() const {
    const QVariant v = value();
    if (fieldIsNullValue(v)) return QByteArray();
    if (v.typeId() == QMetaType::QString) return v.toString().toUtf8();
    return v.toByteArray();
}

QVariant Field::oldValue() const {
    return dataSet_->oldFieldValue(*this);
}

// The text for editing. A handler in OnGetText replaces the rest entirely: it runs before the
// value is read, also for a null field, and its result is used even when empty. The false tells it
// that the text is for editing; displayText() passes true.
QString Field::text() const {
    QString t;
    if (OnGetText) {
        OnGetText(const_cast<Field&>(*this), t, false);
        return t;
    }
    const QVariant v = value();
    if (fieldIsNullValue(v)) return QString();
    // The edit format applies to numbers; other types fall through to the plain text, which
    // convert() can read.
    if (!editFormat_.isEmpty()) {
        if (isFloatType(type_) || isIntegerType(type_))
            return fieldFormatNumber(v.toDouble(), editFormat_);
    }
    return formatValue(v);
}

// With a handler in OnSetText nothing is stored here: the handler has to set the value itself.
void Field::setText(const QString& v) {
    if (OnSetText) {
        OnSetText(*this, v);
        return;
    }
    setAsString(v);
}

QString Field::displayText() const {
    if (OnGetText) {
        QString t;
        OnGetText(const_cast<Field&>(*this), t, true);
        return t;
    }
    const QVariant v = value();
    if (fieldIsNullValue(v)) return QString();
    if (!displayFormat_.isEmpty()) {
        if (isFloatType(type_) || isIntegerType(type_))
            return fieldFormatNumber(v.toDouble(), displayFormat_);
        // Dates and times go through fieldQtDateFormat first, because Qt would take a lower-case
        // mm for minutes.
        if (type_ == FieldType::Date) return v.toDate().toString(fieldQtDateFormat(displayFormat_));
        if (type_ == FieldType::Time) return v.toTime().toString(fieldQtDateFormat(displayFormat_));
        if (type_ == FieldType::DateTime)
            return v.toDateTime().toString(fieldQtDateFormat(displayFormat_));
        if (type_ == FieldType::Boolean) {
            // The two halves are the words for true and false: "是;否" shows true as "是" and false
            // as "否". With any other number of parts the format is ignored and "True" or "False"
            // appears.
            const QStringList parts = displayFormat_.split(QLatin1Char(';'));
            if (parts.size() == 2) return v.toBool() ? parts[0] : parts[1];
        }
    }
    return formatValue(v);
}

// A field without a dataset is in no index, so the answer is false.
bool Field::isIndexField() const {
    return dataSet_ && dataSet_->isIndexField(*this);
}

void Field::focusControl() {
    if (dataSet_) dataSet_->focusControl(*this);
}

}  // namespace erp::db
