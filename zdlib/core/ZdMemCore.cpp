/*
 * Converts, formats, measures and compares the values of table fields, and keeps records in order
 * under sets of indexes. zdMemConvert turns a value into the form its field type keeps, or throws;
 * zdMemCompareValues orders such values for TZdIndex. ZdRecordStore owns the records in numbered
 * slots, while the registered TZdIndexes hold only pointers to them, each in sequences of its own.
 * An insert or update can check the unique indexes first, then changes the record and its place in
 * the registered sets; a removal takes the pointers out before the record is freed.
 */
#include "zdlib/core/ZdMemCore.h"

#include <QCollator>
#include <QLocale>
#include <QMutexLocker>
#include <QStringDecoder>
#include <QStringEncoder>
#include <algorithm>
#include <cmath>

namespace erp::zdlib {

namespace {

struct ZdMemTypeNameEntry {
    FieldType type;
    const char* name;
};

// The names the table files carry, in the order of the field types.
const ZdMemTypeNameEntry kZdMemTypeNames[] = {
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
    {FieldType::DBaseOle, "dBaseOle"},
    {FieldType::TypedBinary, "TypedBinary"},
    {FieldType::FixedChar, "FixedChar"},
    {FieldType::WideString, "WideString"},
    {FieldType::LargeInt, "LargeInt"},
    {FieldType::ADT, "ADT"},
    {FieldType::Array, "Array"},
};

// Day 0 of the files' date-time values: 30 December 1899.
const QDate& zdMemDayZero() {
    static const QDate epoch(1899, 12, 30);
    return epoch;
}

// Index 0 compares with regard to letter case, index 1 without. The reference must not be kept:
// after a change of the default locale, the next call for the same mode replaces the collator
// behind it.
QCollator& zdMemCollator(bool caseInsensitive) {
    // One collator per thread and case mode, renewed when the default locale changes.
    thread_local QString localeName[2];
    thread_local std::unique_ptr<QCollator> collators[2];
    const int i = caseInsensitive ? 1 : 0;
    const QLocale loc;
    if (!collators[i] || localeName[i] != loc.name()) {
        collators[i] = std::make_unique<QCollator>(loc);
        collators[i]->setCaseSensitivity(caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
        localeName[i] = loc.name();
    }
    return *collators[i];
}

[[noreturn]] void zdMemConvertError(const QVariant& v, const char* what) {
    throw EMemTableError(
        QStringLiteral("'%1' is not a valid %2").arg(v.toString(), QLatin1String(what)));
}

// "dd/mm/yyyy" (one-digit day and month accepted); unless `fixedOnly`, also ISO "yyyy-MM-dd".
QDate zdMemParseDate(const QString& s, bool* ok, bool fixedOnly) {
    const QString t = s.trimmed();
    const QStringList p = t.split(QLatin1Char('/'));
    QDate d;
    // Three parts are read as day, month and year, so 05/03/2024 is 5 March, while 31/02/2024
    // makes an invalid QDate and sets ok to false.
    if (p.size() == 3) {
        bool a, b, c;
        const int day = p[0].toInt(&a), month = p[1].toInt(&b), year = p[2].toInt(&c);
        if (a && b && c) d = QDate(year, month, day);
    } else if (!fixedOnly) {
        d = QDate::fromString(t, Qt::ISODate);
    }
    *ok = d.isValid();
    return d;
}

// "h:mm[:ss[.zzz]]", or the time as the long time format writes it (with its morning and
// afternoon names).
QTime zdMemParseTime(const QString& s, bool* ok) {
    const QString t = s.trimmed();
    const QStringList p = t.split(QLatin1Char(':'));
    QTime tm;
    if (p.size() == 2 || p.size() == 3) {
        bool a, b, c = true;
        const int h = p[0].toInt(&a), m = p[1].toInt(&b);
        int sec = 0, ms = 0;
        if (p.size() == 3) {
            const QStringList sp = p[2].split(QLatin1Char('.'));
            sec = sp[0].toInt(&c);
            // The digits after the point are a fraction of a second, not a count of milliseconds:
            // they are filled up with zeros and cut to three, so .5 gives 500 ms and .12345 gives
            // 123 ms.
            if (c && sp.size() == 2)
                ms = sp[1].leftJustified(3, QLatin1Char('0')).left(3).toInt(&c);
        }
        if (a && b && c) tm = QTime(h, m, sec, ms);
    }
    // Text such as "2:30 PM" fails the number reading above, because "30 PM" is no integer, and so
    // does an hour of 25, which QTime refuses; both get a second try in the locale's long format.
    if (!tm.isValid()) tm = QLocale().toTime(t, zdMemLongTimeFormat(true));
    *ok = tm.isValid();
    return tm;
}

}  // namespace

QString zdMemTypeName(FieldType type) {
    for (const auto& e : kZdMemTypeNames)
        if (e.type == type) return QLatin1String(e.name);
    // This name is not in the table, so it does not read back through zdMemTypeFromName.
    return QStringLiteral("Unknown");
}

// Names match with regard to letter case, so "dbaseole" is not found. When the result is false the
// target type is left as it was, and the caller must test the result before using it.
bool zdMemTypeFromName(const QString& name, FieldType* type) {
    for (const auto& e : kZdMemTypeNames) {
        if (name == QLatin1String(e.name)) {
            *type = e.type;
            return true;
        }
    }
    return false;
}

// Rests on the numeric order of FieldType: whatever comes after Array is refused, so a type added
// there needs a decision here.
bool zdMemStorable(FieldType t) {
    return t != FieldType::Unknown && t != FieldType::Cursor && int(t) <= int(FieldType::Array);
}

// The first test takes a range of the enumeration, from String to Bytes, so a type put between the
// two becomes indexable without any change here.
bool zdMemIndexable(FieldType t) {
    return (int(t) >= int(FieldType::String) && int(t) <= int(FieldType::Bytes)) ||
           t == FieldType::AutoInc || t == FieldType::FixedChar || t == FieldType::WideString ||
           t == FieldType::LargeInt || t == FieldType::ADT || t == FieldType::Array;
}

// VarBytes counts as a blob and Bytes does not; zdMemConvert likewise cuts only Bytes to the field
// size.
bool zdMemBlob(FieldType t) {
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

// The two memo types are blobs and text at once. zdMemConvert uses this test to keep blank text in
// such fields, where a number or a date turns it into null.
bool zdMemTextValue(FieldType t) {
    return t == FieldType::String || t == FieldType::FixedChar || t == FieldType::WideString ||
           t == FieldType::Memo || t == FieldType::FmtMemo;
}

// Gives the binary types: Bytes and the blobs that hold no text.
bool zdMemSixBit(FieldType t) {
    return t == FieldType::Bytes || (zdMemBlob(t) && !zdMemTextValue(t));
}

// ---- code page ---------------------------------------------------------------

QByteArray zdToGbk(const QString& text) {
    // GB18030 extends GBK to the whole of Unicode: a character keeps its GBK bytes, and one that
    // GBK lacks gets four bytes instead of being lost.
    QStringEncoder enc("GB18030");
    return enc.encode(text);
}

QString zdFromGbk(const QByteArray& bytes) {
    QStringDecoder dec("GB18030");
    return dec.decode(bytes);
}

namespace {
// ASCII and the planes above the basic one are known without encoding; the rest are encoded
// singly, which lets zdGbkCut add up the bytes character by character.
int zdGbkCharBytes(char32_t c) {
    if (c < 0x80) return 1;
    if (c > 0xFFFF) return 4;
    // Characters of the basic plane: two bytes in GBK, four for the few
    // that only GB18030 maps.
    const QString s = QString::fromUcs4(&c, 1);
    return int(zdToGbk(s).size());
}
}  // namespace

// Pure ASCII text has one byte per character and is measured without encoding. The first other
// character ends that count and the whole text is encoded: "中a" gives 3.
int zdGbkLength(const QString& text) {
    int n = 0;
    bool ascii = true;
    for (QChar ch : text) {
        if (ch.unicode() >= 0x80) {
            ascii = false;
            break;
        }
        ++n;
    }
    if (ascii) return n;
    return int(zdToGbk(text).size());
}

QString zdGbkCut(const QString& text, int maxBytes) {
    // A limit of zero or less means no limit. One UTF-16 unit never takes more than four bytes, so
    // a text of 5 units fits in 20 bytes without being measured.
    if (maxBytes <= 0 || text.size() * 4 <= maxBytes) return text;
    if (zdGbkLength(text) <= maxBytes) return text;
    int bytes = 0;
    qsizetype i = 0;
    while (i < text.size()) {
        char32_t c = text.at(i).unicode();
        int units = 1;
        if (text.at(i).isHighSurrogate() && i + 1 < text.size() &&
            text.at(i + 1).isLowSurrogate()) {
            c = QChar::surrogateToUcs4(text.at(i), text.at(i + 1));
            units = 2;
        }
        const int b = zdGbkCharBytes(c);
        // Stops before the character that would pass the limit, so none is split: "中文a" with 3
        // bytes keeps "中" (2 bytes), since "文" would bring the sum to 4.
        if (bytes + b > maxBytes) break;
        bytes += b;
        i += units;
    }
    return text.left(i);
}

// ---- values --------------------------------------------------------------------

QString zdMemCutText(const QString& text, int size) {
    // The size counts characters, a surrogate pair as one. A text never has more characters than
    // UTF-16 units, so this quick test is enough for short texts; a size of zero or less means no
    // limit.
    if (size <= 0 || text.size() <= size) return text;
    qsizetype i = 0;
    // With size 2, a text of a letter, a pair and a letter is cut after the pair: i goes 0, 1, 3,
    // and three units are kept.
    for (int n = 0; n < size && i < text.size(); ++n)
        i += text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                 ? 2
                 : 1;
    return text.left(i);
}

QString zdMemLongTimeFormat(bool colons) {
    // Qt writes a format as fields (runs of one of its field letters) and literals (other
    // characters, or text in single quotes). Its long formats name the time zone ("t"),
    // which a clock time of a table has not.
    const QString f = QLocale().timeFormat(QLocale::LongFormat);
    const QString fieldLetters = QStringLiteral("hHmsztaApP");
    struct Token {
        bool field;
        QString text;  // as written in the format
    };
    // The format is cut into tokens first, because a separator can be judged only by its
    // neighbours. "H.mm.ss t" becomes H, point, mm, point, ss, blank; the result is "H:mm:ss" with
    // colons and "H.mm.ss" without.
    std::vector<Token> tokens;
    for (qsizetype i = 0; i < f.size();) {
        const QChar c = f.at(i);
        if (c == QLatin1Char('\'')) {
            qsizetype j = i + 1;
            // Two quotes in a row inside quoted text stand for one quote character and do not end
            // it, so they are passed over as a pair.
            while (j < f.size() && !(f.at(j) == QLatin1Char('\'') &&
                                     (j + 1 >= f.size() || f.at(j + 1) != QLatin1Char('\''))))
                j += f.at(j) == QLatin1Char('\'') ? 2 : 1;
            tokens.push_back({false, f.mid(i, j + 1 - i)});
            i = j + 1;
        } else if (fieldLetters.contains(c)) {
            qsizetype j = i;
            while (j < f.size() && f.at(j) == c) ++j;
            // Dropping the zone field can leave a blank behind; simplified() at the end takes it
            // off.
            if (c != QLatin1Char('t')) tokens.push_back({true, f.mid(i, j - i)});
            i = j;
        } else {
            qsizetype j = i;
            while (j < f.size() && f.at(j) != QLatin1Char('\'') && !fieldLetters.contains(f.at(j)))
                ++j;
            tokens.push_back({false, f.mid(i, j - i)});
            i = j;
        }
    }
    // Also false for a position past the last token, so the loop below may ask about i + 1 at the
    // end. Morning and afternoon fields are not clock fields, so the literal beside them is kept.
    const auto clock = [&](size_t i) {
        return i < tokens.size() && tokens[i].field &&
               QStringLiteral("hHmsz").contains(tokens[i].text.at(0));
    };
    QString out;
    for (size_t i = 0; i < tokens.size(); ++i) {
        // with colons, what stands between two clock fields is the time separator
        if (colons && !tokens[i].field && i > 0 && clock(i - 1) && clock(i + 1) &&
            !tokens[i].text.trimmed().isEmpty())
            out += tokens[i + 1].text.startsWith(QLatin1Char('z')) ? QStringLiteral(".")
                                                                   : QStringLiteral(":");
        else
            out += tokens[i].text;
    }
    return out.simplified();
}

namespace {

// zdMemNormalize; with `fixedDates`, the dates of the table files' fixed settings only.
QVariant zdMemConvert(FieldType type, const QVariant& v, int size, bool* cut, bool fixedDates) {
    // Reset before the first return, so the caller reads false after a null input too.
    if (cut) *cut = false;
    if (!v.isValid() || v.isNull()) return {};
    const int id = v.typeId();
    const bool isText = id == QMetaType::QString || id == QMetaType::QByteArray;
    // Blank text for a number, boolean, date or time means no value and gives null instead of a
    // conversion error. Text and binary fields keep the blanks.
    if (!zdMemTextValue(type) && !zdMemSixBit(type) && isText && v.toString().trimmed().isEmpty())
        return {};
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString: {
            const QString s =
                id == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
            QString kept = zdMemCutText(s, size);
            if (cut) *cut = kept.size() != s.size();
            return kept;
        }
        case FieldType::Memo:
        case FieldType::FmtMemo:
            return id == QMetaType::QByteArray ? QString::fromUtf8(v.toByteArray()) : v.toString();
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc:
        case FieldType::LargeInt: {
            bool ok = false;
            qint64 n = 0;
            // A floating point number is accepted only if it is whole: 3.0 gives 3, while 3.5 is
            // an error and is not rounded. The limit lies just inside the range of qint64, which
            // ends near 9.223e18.
            if (id == QMetaType::Double || id == QMetaType::Float) {
                const double d = v.toDouble();
                ok = std::isfinite(d) && d == std::trunc(d) && std::fabs(d) < 9.2e18;
                n = qint64(d);
            } else if (id == QMetaType::Bool) {
                ok = true;
                n = v.toBool() ? 1 : 0;
            } else if (id == QMetaType::QString) {
                n = v.toString().trimmed().toLongLong(&ok);
            } else {
                n = v.toLongLong(&ok);
            }
            if (!ok) zdMemConvertError(v, "integer value");
            // 40000 fits a Word but is refused for a SmallInt. A LargeInt needs no further test,
            // as n already has its full range.
            const bool inRange = type == FieldType::SmallInt ? (n >= -32768 && n <= 32767)
                                 : type == FieldType::Word   ? (n >= 0 && n <= 65535)
                                 : (type == FieldType::Integer || type == FieldType::AutoInc)
                                     ? (n >= INT32_MIN && n <= INT32_MAX)
                                     : true;
            if (!inRange)
                throw EMemTableError(QStringLiteral("%1 is not a valid value for a %2 field")
                                         .arg(n)
                                         .arg(zdMemTypeName(type)));
            // Every integer type is returned as a 64-bit value, whatever the width of the field.
            return QVariant(n);
        }
        case FieldType::Boolean: {
            if (id == QMetaType::Bool) return v;
            // Text must be one of the six words below, in any letter case; "yes" is an error.
            // Other types are read as a number, where only zero is false.
            if (id == QMetaType::QString) {
                const QString s = v.toString().trimmed().toLower();
                if (s == QLatin1String("true") || s == QLatin1String("t") ||
                    s == QLatin1String("1"))
                    return QVariant(true);
                if (s == QLatin1String("false") || s == QLatin1String("f") ||
                    s == QLatin1String("0"))
                    return QVariant(false);
                zdMemConvertError(v, "boolean value");
            }
            bool ok = false;
            const double d = v.toDouble(&ok);
            if (!ok) zdMemConvertError(v, "boolean value");
            return QVariant(d != 0);
        }
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD: {
            bool ok = false;
            // Number text is read with the decimal point of the C locale, so the same text gives
            // the same value under any user's locale.
            const double d = id == QMetaType::QString
                                 ? QLocale::c().toDouble(v.toString().trimmed(), &ok)
                                 : v.toDouble(&ok);
            if (!ok) zdMemConvertError(v, "floating point value");
            return QVariant(d);
        }
        case FieldType::Date: {
            // An invalid QDate becomes null. Input that is neither a date nor a date-time goes
            // through its text, and throws if that is no date.
            if (id == QMetaType::QDate) return v.toDate().isValid() ? v : QVariant();
            if (id == QMetaType::QDateTime) return QVariant(v.toDateTime().date());
            bool ok = false;
            const QDate d = zdMemParseDate(v.toString(), &ok, fixedDates);
            if (!ok) zdMemConvertError(v, "date");
            return QVariant(d);
        }
        case FieldType::Time: {
            if (id == QMetaType::QTime) return v.toTime().isValid() ? v : QVariant();
            if (id == QMetaType::QDateTime) return QVariant(v.toDateTime().time());
            bool ok = false;
            const QTime t = zdMemParseTime(v.toString(), &ok);
            if (!ok) zdMemConvertError(v, "time");
            return QVariant(t);
        }
        case FieldType::DateTime: {
            if (id == QMetaType::QDateTime) return v.toDateTime().isValid() ? v : QVariant();
            if (id == QMetaType::QDate) return QVariant(QDateTime(v.toDate(), QTime(0, 0)));
            const QString s = v.toString().trimmed();
            // The first blank parts the date from the time: "05/03/2024 14:30" gives 5 March 2024,
            // half past two. Without a blank the time is midnight.
            const qsizetype blank = s.indexOf(QLatin1Char(' '));
            bool ok = false;
            const QDate d = zdMemParseDate(blank < 0 ? s : s.left(blank), &ok, fixedDates);
            QTime t(0, 0);
            if (ok && blank >= 0) t = zdMemParseTime(s.mid(blank + 1), &ok);
            if (!ok) {
                const QDateTime iso =
                    fixedDates ? QDateTime() : QDateTime::fromString(s, Qt::ISODate);
                if (!iso.isValid()) zdMemConvertError(v, "date and time");
                return QVariant(iso);
            }
            return QVariant(QDateTime(d, t));
        }
        case FieldType::Bytes:
        case FieldType::VarBytes:
        case FieldType::Blob:
        case FieldType::Graphic:
        case FieldType::ParadoxOle:
        case FieldType::DBaseOle:
        case FieldType::TypedBinary: {
            QByteArray b = id == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
            // Only Bytes is held to the field size; the other binary types keep their whole value.
            // Text has become UTF-8 by now, so the cut counts bytes and not characters.
            if (type == FieldType::Bytes && size > 0 && b.size() > size) {
                b.truncate(size);
                if (cut) *cut = true;
            }
            return QVariant(b);
        }
        case FieldType::ADT:
        case FieldType::Array:
        // Types without a value form here give null, whatever the input holds, and not an error.
        default:
            return {};
    }
}

}  // namespace

QVariant zdMemNormalize(FieldType type, const QVariant& v, int size, bool* cut) {
    return zdMemConvert(type, v, size, cut, false);
}

QString zdMemFormatFixed(FieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    switch (type) {
        case FieldType::Boolean:
            return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            // The shortest text that reads back as the same double, so 0.1 is written as 0.1 and
            // not with 17 digits.
            return QString::number(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        case FieldType::Date:
            return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
        case FieldType::Time:
            // Time text follows the current locale even in the fixed format; only its separators
            // are forced to colons, by which zdMemParseTime splits.
            return QLocale().toString(v.toTime(), zdMemLongTimeFormat(true));
        case FieldType::DateTime: {
            const QDateTime dt = v.toDateTime();
            QString s = dt.date().toString(QStringLiteral("dd/MM/yyyy"));
            // Midnight is left out: 5 March 2024 0:00 becomes "05/03/2024", and zdMemConvert reads
            // a text without a blank as midnight again.
            if (dt.time() != QTime(0, 0))
                s += QLatin1Char(' ') + QLocale().toString(dt.time(), zdMemLongTimeFormat(true));
            return s;
        }
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc:
        case FieldType::LargeInt:
            return QString::number(v.toLongLong());
        default:
            return v.toString();
    }
}

QString zdMemFormatLocal(FieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return {};
    QLocale loc;  // a number's standard text has no thousand separators
    loc.setNumberOptions(loc.numberOptions() | QLocale::OmitGroupSeparator);
    switch (type) {
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            return loc.toString(v.toDouble(), 'g', QLocale::FloatingPointShortest);
        case FieldType::Date:
            return loc.toString(v.toDate(), QLocale::ShortFormat);
        case FieldType::Time:
            return loc.toString(v.toTime(), zdMemLongTimeFormat(false));
        case FieldType::DateTime: {
            const QDateTime dt = v.toDateTime();
            QString s = loc.toString(dt.date(), QLocale::ShortFormat);
            if (dt.time() != QTime(0, 0))
                s += QLatin1Char(' ') + loc.toString(dt.time(), zdMemLongTimeFormat(false));
            return s;
        }
        // Booleans, integers and text have no local form here and are written as in the fixed
        // format.
        default:
            return zdMemFormatFixed(type, v);
    }
}

QVariant zdMemParseFixed(FieldType type, const QString& text) {
    // Size 0 means that text is not cut. ISO dates are refused: "05/03/2024" is read, "2024-03-05"
    // throws.
    return zdMemConvert(type, QVariant(text), 0, nullptr, true);
}

double zdMemDateTimeFloat(FieldType type, const QVariant& v) {
    if (!v.isValid() || v.isNull()) return 0;
    QDate d;
    QTime t(0, 0);
    if (type == FieldType::Date) {
        d = v.toDate();
    } else if (type == FieldType::Time) {
        // A time alone is a fraction of a day without a day number: 18:00 gives 0.75.
        return v.toTime().msecsSinceStartOfDay() / 86400000.0;
    } else {
        d = v.toDateTime().date();
        t = v.toDateTime().time();
    }
    // Noon on 1 January 1900 is two days after day 0 and gives 2.5; 06:00 on 29 December 1899 is
    // day -1 with the fraction taken off, which gives -1.25.
    const double days = double(zdMemDayZero().daysTo(d));
    const double frac = t.msecsSinceStartOfDay() / 86400000.0;
    // Before the epoch the fraction counts away from zero, as the format has it.
    return days < 0 ? days - frac : days + frac;
}

QVariant zdMemFromDateTimeFloat(FieldType type, double value) {
    // Not-a-number and infinity must be stopped before the conversion to qint64, which is
    // undefined for them.
    if (!std::isfinite(value) || std::fabs(value) > 3.0e6)
        throw EMemTableError(QStringLiteral("%1 is not a valid date and time value").arg(value));
    qint64 days = qint64(std::trunc(value));
    // The distance from the truncated day undoes the signed fraction of zdMemDateTimeFloat: -1.25
    // gives day -1 and 0.25, which is 21600000 ms or 06:00.
    qint64 ms = qint64(std::llround(std::fabs(value - double(days)) * 86400000.0));
    // Rounding can reach a full day, which QTime cannot hold: 1.9999999999 gives 86400000 ms and
    // becomes midnight of day 2.
    if (ms >= 86400000) {
        ms = 0;
        days += value < 0 ? -1 : 1;
    }
    const QTime t = QTime::fromMSecsSinceStartOfDay(int(ms));
    const QDate d = zdMemDayZero().addDays(days);
    switch (type) {
        case FieldType::Date:
            return QVariant(d);
        case FieldType::Time:
            return QVariant(t);
        default:
            return QVariant(QDateTime(d, t));
    }
}

int zdMemCompareValues(const QVariant& a, const QVariant& b, FieldType type, bool ci,
                       bool partial) {
    const bool an = !a.isValid() || a.isNull(), bn = !b.isValid() || b.isNull();
    // Null comes before every value and equals another null, so a unique index takes two records
    // with null keys as duplicates.
    if (an || bn) return an == bn ? 0 : (an ? -1 : 1);
    switch (type) {
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString:
        case FieldType::Memo:
        case FieldType::FmtMemo: {
            const QString sa = a.toString(), sb = b.toString();
            // A partial match cuts only the stored text, a, to the length of the key, b:
            // "Smithson" against "Smi" compares "Smi" with "Smi" and gives 0. A stored text
            // shorter than the key is compared whole.
            if (partial && sa.size() > sb.size()) {
                const int c = zdMemCollator(ci).compare(QStringView(sa).left(sb.size()), sb);
                return c < 0 ? -1 : (c > 0 ? 1 : 0);
            }
            const int c = zdMemCollator(ci).compare(sa, sb);
            return c < 0 ? -1 : (c > 0 ? 1 : 0);
        }
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc:
        case FieldType::LargeInt: {
            const qint64 x = a.toLongLong(), y = b.toLongLong();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case FieldType::Boolean: {
            const bool x = a.toBool(), y = b.toBool();
            return x == y ? 0 : (x ? 1 : -1);
        }
        case FieldType::Float:
        case FieldType::Currency: {
            const double x = a.toDouble(), y = b.toDouble();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case FieldType::Date: {
            const qint64 x = a.toDate().toJulianDay(), y = b.toDate().toJulianDay();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case FieldType::Time: {
            const int x = a.toTime().msecsSinceStartOfDay(), y = b.toTime().msecsSinceStartOfDay();
            return x < y ? -1 : (x > y ? 1 : 0);
        }
        case FieldType::DateTime: {
            // Compared by the date and clock time as written, not as moments in time, so a
            // difference of time zone between the two values plays no part.
            const QDateTime x = a.toDateTime(), y = b.toDateTime();
            const qint64 dx = x.date().toJulianDay(), dy = y.date().toJulianDay();
            if (dx != dy) return dx < dy ? -1 : 1;
            const int tx = x.time().msecsSinceStartOfDay(), ty = y.time().msecsSinceStartOfDay();
            return tx < ty ? -1 : (tx > ty ? 1 : 0);
        }
        default:
            return 0;  // BCD, Bytes, ADT, Array
    }
}

// ---- indexes ---------------------------------------------------------------------

TZdIndex::TZdIndex() : rowOrder_(true) {
    // This index has no keys; its sequence is just the order of its entries, as rebuild and
    // ZdRecordStore::insert leave it.
    def_.name = kZdRowOrderIndex;
}

TZdIndex::TZdIndex(ZdIndexDef def, std::vector<ZdKeyField> keys)
    : def_(std::move(def)), keys_(std::move(keys)) {}

int TZdIndex::compare(const ZdRecord& rec, const ZdRecord& key, int nKeys, bool partial,
                      bool ci) const {
    static const QVariant none;
    // A negative count means all keys. A smaller count compares the leading keys only, which lets
    // lowerBound and upperBound frame the run of records that share, say, the first of three keys.
    const size_t n = nKeys < 0 ? keys_.size() : std::min(keys_.size(), size_t(nKeys));
    for (size_t i = 0; i < n; ++i) {
        const ZdKeyField& k = keys_[i];
        // Calculated fields have a cell list of their own. A list too short for the key gives a
        // null and not an access past its end.
        const ZdCells& a = k.calculated ? rec.calc : rec.cells;
        const ZdCells& b = k.calculated ? key.calc : key.cells;
        const int c = zdMemCompareValues(k.cell < a.size() ? a[k.cell] : none,
                                         k.cell < b.size() ? b[k.cell] : none, k.type,
                                         ci || def_.caseInsensitive, partial);
        // The sign is turned here, for all keys alike, so the searches and the sort need no case
        // for descending indexes; null then comes last.
        if (c != 0) return def_.descending ? -c : c;
    }
    return 0;
}

// A binary search, so the entries must be in key order. Without a match the result is the place
// where the key would go, which is count() when all entries come before it.
int TZdIndex::lowerBound(const ZdRecord& key, int nKeys) const {
    auto it = std::lower_bound(
        entries_.begin(), entries_.end(), &key,
        [&](const ZdRecord* r, const ZdRecord* k) { return compare(*r, *k, nKeys) < 0; });
    return int(it - entries_.begin());
}

// Gives the place behind the last entry equal to the key. std::upper_bound passes the key as the
// first argument, the reverse of std::lower_bound, hence the test for greater than zero.
int TZdIndex::upperBound(const ZdRecord& key, int nKeys) const {
    auto it = std::upper_bound(
        entries_.begin(), entries_.end(), &key,
        [&](const ZdRecord* k, const ZdRecord* r) { return compare(*r, *k, nKeys) > 0; });
    return int(it - entries_.begin());
}

int TZdIndex::findRecord(const ZdRecord* rec, int hint) const {
    // The hint is tested against the entry itself, so an outdated position only costs the search
    // below.
    if (hint >= 0 && hint < count() && entries_[size_t(hint)] == rec) return hint;
    // The binary search needs entries in key order; without that the pointer is looked for from
    // the start.
    if (rowOrder_ || !valid_ || keys_.empty()) {
        auto it = std::find(entries_.begin(), entries_.end(), rec);
        return it == entries_.end() ? -1 : int(it - entries_.begin());
    }
    // The whole run of equal keys is searched, however long it is.
    for (int i = lowerBound(*rec); i < count(); ++i) {
        if (entries_[size_t(i)] == rec) return i;
        if (compare(*entries_[size_t(i)], *rec) != 0) break;
    }
    return -1;
}

namespace {

// Sorts the entries of a one-field index over keys taken out of the records
// once, in the same order as TZdIndex::compare gives.
bool zdMemSortByExtractedKey(std::vector<ZdRecord*>& entries, const ZdKeyField& k, bool descending,
                             bool ci) {
    auto cellOf = [&](const ZdRecord* r) -> const QVariant* {
        const ZdCells& c = k.calculated ? r->calc : r->cells;
        return k.cell < c.size() ? &c[k.cell] : nullptr;
    };
    auto isNone = [](const QVariant* v) { return !v || !v->isValid() || v->isNull(); };
    // Each record's key is computed once and not at every comparison, which would convert the
    // QVariants or run the collator again and again.
    auto sortWith = [&](auto keyOf) {
        using Key = decltype(keyOf(static_cast<const QVariant*>(nullptr)));
        struct E {
            bool none;
            Key key;
            ZdRecord* rec;
        };
        std::vector<E> v;
        v.reserve(entries.size());
        for (ZdRecord* r : entries) {
            const QVariant* c = cellOf(r);
            const bool none = isNone(c);
            // A null record gets an empty key that is never looked at, because the comparison
            // below tests none first.
            v.push_back({none, none ? Key{} : keyOf(c), r});
        }
        // Stable, so records with equal keys keep the order they came in, as with the general sort
        // in rebuild. Testing c > 0 for descending keeps that order too, where reversing the
        // finished list would not.
        std::stable_sort(v.begin(), v.end(), [&](const E& a, const E& b) {
            int c = (a.none || b.none) ? (a.none == b.none ? 0 : (a.none ? -1 : 1))
                                       : (a.key < b.key ? -1 : (b.key < a.key ? 1 : 0));
            return descending ? c > 0 : c < 0;
        });
        for (size_t i = 0; i < v.size(); ++i) entries[i] = v[i].rec;
    };
    switch (k.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc:
        case FieldType::LargeInt:
            sortWith([](const QVariant* c) { return c ? c->toLongLong() : 0; });
            return true;
        case FieldType::Boolean:
            sortWith([](const QVariant* c) { return c && c->toBool() ? 1 : 0; });
            return true;
        case FieldType::Float:
        case FieldType::Currency:
            sortWith([](const QVariant* c) { return c ? c->toDouble() : 0.0; });
            return true;
        case FieldType::Date:
            sortWith([](const QVariant* c) { return c ? c->toDate().toJulianDay() : 0; });
            return true;
        case FieldType::Time:
            sortWith([](const QVariant* c) {
                return c ? qint64(c->toTime().msecsSinceStartOfDay()) : 0;
            });
            return true;
        case FieldType::DateTime:
            sortWith([](const QVariant* c) {
                if (!c) return qint64(0);
                const QDateTime d = c->toDateTime();
                // Day and time make one number. A day has 86400000 ms and the time is always less,
                // so the order is by date first and by time second, as in zdMemCompareValues.
                return d.date().toJulianDay() * 86400000 + d.time().msecsSinceStartOfDay();
            });
            return true;
        case FieldType::String:
        case FieldType::FixedChar:
        case FieldType::WideString: {
            QCollator& coll = zdMemCollator(ci);
            struct Text {
                // QCollatorSortKey cannot be made empty, as Key{} above needs for null records; a
                // pointer can.
                std::shared_ptr<QCollatorSortKey> key;
                bool operator<(const Text& o) const { return key->compare(*o.key) < 0; }
            };
            sortWith([&](const QVariant* c) {
                return Text{std::make_shared<QCollatorSortKey>(
                    coll.sortKey(c ? c->toString() : QString()))};
            });
            return true;
        }
        // Nothing has been moved yet, so rebuild can sort the same entries with compare instead.
        default:
            return false;
    }
}

}  // namespace

void TZdIndex::rebuild(const std::vector<ZdRecord*>& slotOrder) {
    // The row-order index keeps the given sequence as it is. The others start from it, so it also
    // decides the order of records with equal keys.
    entries_ = slotOrder;
    if (!rowOrder_) {
        if (keys_.size() != 1 ||
            !zdMemSortByExtractedKey(entries_, keys_[0], def_.descending, def_.caseInsensitive))
            std::stable_sort(
                entries_.begin(), entries_.end(),
                [this](const ZdRecord* a, const ZdRecord* b) { return compare(*a, *b) < 0; });
        // After the sort, duplicates stand side by side, so comparing neighbours is enough. When
        // this throws, the index keeps its entries but is marked invalid, and checkUnique then
        // passes it over.
        if (def_.unique) {
            for (size_t i = 1; i < entries_.size(); ++i) {
                if (compare(*entries_[i - 1], *entries_[i]) == 0) {
                    valid_ = false;
                    throw EMemTableError(
                        QStringLiteral("Duplicate index value. Operation aborted."));
                }
            }
        }
    }
    valid_ = true;
}

TZdIndexes::TZdIndexes() {
    // The row-order index is made first and stays at position 0; the loops in ZdRecordStore that
    // start at 1 rely on this to pass it over.
    list_.push_back(std::make_unique<TZdIndex>());
    current_ = list_.front().get();
}

TZdIndex* TZdIndexes::find(const QString& name) const {
    for (const auto& i : list_)
        if (!i->isRowOrder() && i->name().compare(name, Qt::CaseInsensitive) == 0) return i.get();
    return nullptr;
}

// The field list must match character by character, so "A;B" finds neither "B;A" nor "a;b".
TZdIndex* TZdIndexes::findByFields(const QString& fieldsText) const {
    for (const auto& i : list_)
        if (!i->isRowOrder() && i->def().fields == fieldsText) return i.get();
    return nullptr;
}

// The new index starts without entries, even when records exist, and has to be rebuilt over them
// before use. The returned pointer survives later additions, as the list holds owning pointers and
// not the indexes themselves.
TZdIndex* TZdIndexes::add(ZdIndexDef def, std::vector<ZdKeyField> keys) {
    list_.push_back(std::make_unique<TZdIndex>(std::move(def), std::move(keys)));
    return list_.back().get();
}

void TZdIndexes::remove(TZdIndex* index) {
    if (!index || index->isRowOrder()) return;
    // Moved away before the index is destroyed, so that current_ does not point to a freed one.
    if (current_ == index) current_ = rowOrder();
    list_.erase(
        std::remove_if(list_.begin(), list_.end(), [&](const auto& p) { return p.get() == index; }),
        list_.end());
}

void TZdIndexes::dropAllButRowOrder() {
    list_.resize(1);
    current_ = rowOrder();
}

void TZdIndexes::clearEntries() {
    for (auto& i : list_) {
        i->entries().clear();
        // An empty index is in order, even one that a failed rebuild had marked invalid.
        i->setValid(true);
    }
}

// ---- record store ------------------------------------------------------------------

std::vector<ZdRecord*> ZdRecordStore::inSlotOrder() const {
    QMutexLocker lock(&storeLock_);
    std::vector<ZdRecord*> out;
    out.reserve(size_t(count_));
    for (const auto& s : slots_)
        if (s) out.push_back(s.get());
    return out;
}

void ZdRecordStore::addUser(TZdIndexes* indexes) {
    QMutexLocker lock(&usersLock_);
    // A set registered twice would get every new record twice.
    if (std::find(users_.begin(), users_.end(), indexes) == users_.end()) users_.push_back(indexes);
}

void ZdRecordStore::removeUser(TZdIndexes* indexes) {
    // The store keeps plain pointers to the sets, so a set must be taken out before it is
    // destroyed.
    QMutexLocker lock(&usersLock_);
    users_.erase(std::remove(users_.begin(), users_.end(), indexes), users_.end());
}

std::vector<TZdIndexes*> ZdRecordStore::users() const {
    // Returns a copy, so the lock is free again while the caller walks the sets and changes their
    // indexes.
    QMutexLocker lock(&usersLock_);
    return users_;
}

void ZdRecordStore::checkUnique(const ZdRecord& cand, const ZdRecord* self) const {
    for (TZdIndexes* set : users()) {
        if (!set->enabled) continue;
        for (int i = 1; i < set->count(); ++i) {
            const TZdIndex* idx = set->at(i);
            // An index that is not kept in order cannot be searched by lowerBound, so it takes no
            // part in the check.
            if (!idx->def().unique || !idx->maintained() || !idx->valid()) continue;
            // Walks the run of entries equal to the candidate. In an update the record meets its
            // own entry there, which self excuses; any other equal entry is a duplicate.
            for (int p = idx->lowerBound(cand); p < idx->count(); ++p) {
                const ZdRecord* r = idx->entries()[size_t(p)];
                if (idx->compare(*r, cand) != 0) break;
                if (r != self)
                    throw EMemTableError(
                        QStringLiteral("Duplicate index value. Operation aborted."));
            }
        }
    }
}

ZdRecord* ZdRecordStore::allocate(ZdCells cells, ZdCells calc) {
    QMutexLocker lock(&storeLock_);
    int slot;
    if (!free_.empty()) {
        // Freed slots are used again, the last one freed first, so a slot number alone does not
        // identify a record over time; the serial does, as each allocation takes a new one.
        slot = free_.back();
        free_.pop_back();
    } else {
        // Slot numbers are int, so the list stops growing before one could overflow.
        if (slots_.size() > size_t(2147483599))
            throw EMemTableError(
                QStringLiteral("Bookmark counter is out of range. Please close and reopen table."));
        slot = int(slots_.size());
        slots_.emplace_back();
    }
    auto rec = std::make_unique<ZdRecord>();
    rec->slot = slot;
    rec->serial = nextSerial_++;
    rec->cells = std::move(cells);
    rec->calc = std::move(calc);
    // Each record is allocated on its own, so its address stays the same when slots_ grows; the
    // indexes keep this pointer.
    ZdRecord* raw = rec.get();
    slots_[size_t(slot)] = std::move(rec);
    bySerial_.insert(raw->serial, raw);
    ++count_;
    return raw;
}

ZdRecord* ZdRecordStore::insert(ZdCells cells, ZdCells calc, TZdIndexes* origin, int originRowPos,
                                bool check) {
    // Checked on a temporary record before a slot is taken, so a duplicate throws with the store
    // and its indexes unchanged.
    if (check) {
        ZdRecord cand;
        cand.cells = cells;
        cand.calc = calc;
        checkUnique(cand, nullptr);
    }
    ZdRecord* rec = allocate(std::move(cells), std::move(calc));
    for (TZdIndexes* set : users()) {
        for (int i = 0; i < set->count(); ++i) {
            TZdIndex* idx = set->at(i);
            auto& e = idx->entries();
            if (idx->isRowOrder()) {
                // Only the inserting set gets the record at its cursor, and only while the row
                // order is its current index; otherwise it goes to the end. With 5 rows, position
                // 2 makes it the third row, while -1 or 5 appends it.
                const bool atCursor = set == origin && set->current() == idx && originRowPos >= 0 &&
                                      originRowPos < idx->count();
                e.insert(atCursor ? e.begin() + originRowPos : e.end(), rec);
            } else if (set->enabled && idx->maintained() && idx->valid()) {
                // Placed behind all equal keys, so records with the same key stay in the order of
                // their arrival.
                e.insert(e.begin() + idx->upperBound(*rec), rec);
            } else {
                // Kept complete but out of order until it is rebuilt.
                e.push_back(rec);
                idx->setValid(false);
            }
        }
    }
    return rec;
}

void ZdRecordStore::update(ZdRecord* rec, ZdCells cells, ZdCells calc, bool check) {
    if (check) {
        ZdRecord cand;
        cand.cells = cells;
        cand.calc = calc;
        checkUnique(cand, rec);
    }
    struct Move {
        TZdIndex* idx;
        int pos;
    };
    // All positions are found before anything is moved, for two reasons: findRecord searches by
    // the old key values, and a record that is not found throws while its cells and the entries
    // are still as they were.
    std::vector<Move> moves;
    for (TZdIndexes* set : users()) {
        // Starts at 1, because a change of values does not move a record in the row order.
        for (int i = 1; i < set->count(); ++i) {
            TZdIndex* idx = set->at(i);
            if (!set->enabled || !idx->maintained() || !idx->valid()) {
                // The entry stays in the list; only the key order is given up, until the next
                // rebuild.
                idx->setValid(false);
                continue;
            }
            const int pos = idx->findRecord(rec);
            if (pos < 0)
                throw EMemTableError(
                    QStringLiteral("Could'nt perform operation since key fields changed."));
            moves.push_back({idx, pos});
        }
    }
    // Each index appears once in the list, so taking out one entry cannot shift another position.
    // The entries go before the cells change, since the search for the new place must not meet a
    // record whose key no longer fits where it stands.
    for (const Move& m : moves) m.idx->entries().erase(m.idx->entries().begin() + m.pos);
    rec->cells = std::move(cells);
    rec->calc = std::move(calc);
    // The record goes behind those with an equal key, even when its own key did not change.
    for (const Move& m : moves)
        m.idx->entries().insert(m.idx->entries().begin() + m.idx->upperBound(*rec), rec);
}

void ZdRecordStore::remove(ZdRecord* rec) {
    for (TZdIndexes* set : users()) {
        for (int i = 0; i < set->count(); ++i) {
            TZdIndex* idx = set->at(i);
            int pos = idx->findRecord(rec);
            if (pos < 0) {  // no index may keep a freed record, whatever its state
                auto it = std::find(idx->entries().begin(), idx->entries().end(), rec);
                pos = it == idx->entries().end() ? -1 : int(it - idx->entries().begin());
            }
            if (pos >= 0) idx->entries().erase(idx->entries().begin() + pos);
        }
    }
    QMutexLocker lock(&storeLock_);
    bySerial_.remove(rec->serial);
    // The slot number is copied first, because reset() destroys the record; the caller's pointer
    // is dead afterwards.
    const int slot = rec->slot;
    slots_[size_t(slot)].reset();
    free_.push_back(slot);
    --count_;
}

void ZdRecordStore::clear() {
    emptyWhenUnused = false;
    // The indexes are emptied first, as their pointers would otherwise outlive the records freed
    // below. The serial counter runs on, so a serial kept from before does not match a new record.
    for (TZdIndexes* set : users()) set->clearEntries();
    QMutexLocker lock(&storeLock_);
    slots_.clear();
    free_.clear();
    bySerial_.clear();
    count_ = 0;
}

}  // namespace erp::zdlib
