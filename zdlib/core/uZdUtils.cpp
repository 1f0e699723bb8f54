/*
 * Supplies the windowless helpers of the library: process-wide settings, captions in the display
 * language, INI values, mnemonic codes, program paths and database error texts. The settings
 * object is shared state that the input-method mode and the caption conversion read at each call,
 * so a change there takes effect from the next call on. INI access loads the file anew each time,
 * while the mnemonic dictionary stays in a static cache that is rebuilt when the path, time or
 * size of its file differs. Conversion and write failures are thrown; a missing dictionary just
 * yields empty codes.
 */
#include "zdlib/core/uZdUtils.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QStringEncoder>
#include <QStringList>
#include <QTime>

#include "platform/ini/IniFile.h"
#include "zdlib/core/uZdGB2BIG.h"

namespace erp::zdlib {

// ---- settings ------------------------------------------------------------------------------

TZdSysControl& SysControl() {
    // Built on the first call and alive until the process ends. Callers get a writable reference,
    // so an assignment through it changes the setting for everyone.
    static TZdSysControl settings;
    return settings;
}

QString ImeModeName(int mode) {
    switch (mode) {
        case 0:
            return QStringLiteral("拼音");
        case 1:
            return QStringLiteral("五笔");
        case 2:
            return QStringLiteral("五笔划");
        default:
            // Covers mode 3 as well as any number outside 0 to 2.
            return QStringLiteral("标准");
    }
}

int NextImeMode() {
    int& mode = SysControl().ImeMode;
    // 3 gives (3 + 1) % 4 = 0. The remainder keeps the sign of a negative mode: -3 gives -2, which
    // the next line turns into 0.
    mode = (mode + 1) % 4;
    if (mode < 0) mode = 0;
    return mode;
}

// ---- captions ------------------------------------------------------------------------------

QString ConvertCaptionToBig5(const QString& text) {
    // An installed converter takes precedence. It is looked up at each call, so it may be set or
    // removed at run time.
    const auto& convert = SysControl().ConvertGBToBig5;
    return convert ? convert(text) : TZdGB2BIG::ConvertGBToBig5(text);
}

namespace {
// Modes 2 and 3 once told the captioned controls and the message texts apart; both show
// traditional characters.
bool IsTraditionalLanguage(int mode) {
    return mode == kZdTraditionalLanguage || mode == kZdTraditionalLanguage + 1;
}
}  // namespace

QString ToUILanguage(const QString& text) {
    return IsTraditionalLanguage(SysControl().LanguageMode) ? ConvertCaptionToBig5(text) : text;
}

// ---- INI files -----------------------------------------------------------------------------

EConvertError::EConvertError(const QString& message) : std::runtime_error(message.toStdString()) {}

void WriteIniString(const QString& fileName, const QString& section, const QString& key,
                    const QString& value) {
    ini::IniFile file;
    // Loading comes first so that the save writes the file's present content together with the one
    // changed value.
    file.load(fileName);
    file.setValue(section, key, value);
    if (!file.save(fileName))
        throw std::runtime_error(QStringLiteral("无法写入文件 %1")
                                     .arg(QDir::toNativeSeparators(fileName))
                                     .toStdString());
}

// The earlier of the two marks decides the cut: in "12 * a # b" the "#" is at 7 and the "*" at 3,
// so the first three characters remain and trim to "12". Without a mark the whole text is kept; a
// text that starts with one gives an empty result.
QString CutIniComment(const QString& text) {
    qsizetype cut = text.size();
    const qsizetype hash = text.indexOf(u'#');
    const qsizetype star = text.indexOf(u'*');
    if (hash >= 0) cut = hash;
    if (star >= 0 && star < cut) cut = star;
    return text.left(cut).trimmed();
}

namespace {

// Only the type of the default selects the conversion; its value plays no part here.
QVariant zdIniConvert(const QString& text, const QVariant& def) {
    bool ok = false;
    switch (def.typeId()) {
        case QMetaType::Int:
        case QMetaType::Short:
        case QMetaType::UShort:
        case QMetaType::UChar:
        case QMetaType::SChar:
        case QMetaType::Char:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        case QMetaType::ULong: {
            const qlonglong v = text.toLongLong(&ok, 10);
            QVariant r(v);
            // Converting back and comparing catches numbers too large for the narrower type:
            // "70000" with a Short default would shrink to 4464, which differs from 70000, so it
            // throws.
            if (!ok || !r.convert(def.metaType()) || r.toLongLong() != v)
                throw EConvertError(QStringLiteral("'%1' 不是有效的整数值").arg(text));
            return r;
        }
        case QMetaType::Double:
        case QMetaType::Float: {
            const double v = text.toDouble(&ok);
            if (!ok) throw EConvertError(QStringLiteral("'%1' 不是有效的浮点数").arg(text));
            QVariant r(v);
            r.convert(def.metaType());
            return r;
        }
        case QMetaType::QDateTime:
        case QMetaType::QDate: {
            // The forms are tried from the longest to the shortest, each having to match the whole
            // text. "2020-01-02" fails the first two and becomes midnight of that day.
            QDateTime v = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm:ss"));
            if (!v.isValid()) v = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd hh:mm"));
            if (!v.isValid()) {
                const QDate d = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
                if (d.isValid()) v = QDateTime(d, QTime(0, 0));
            }
            if (!v.isValid())
                throw EConvertError(QStringLiteral("'%1' 不是有效的日期和时间").arg(text));
            // A default that is a plain date drops the time of day, even when the text holds one.
            return def.typeId() == QMetaType::QDate ? QVariant(v.date()) : QVariant(v);
        }
        case QMetaType::Bool:
            // Just the number 1 counts as true. Unlike the numeric cases this one does not throw:
            // "true" or "yes" is no integer and gives false.
            return QVariant(text.toInt(&ok, 10) == 1 && ok);
        default:
            return QVariant(text);
    }
}

}  // namespace

QVariant ReadIniValue(const QString& fileName, const QString& section, const QString& key,
                      const QVariant& defaultValue) {
    ini::IniFile file;
    file.load(fileName);
    const QString stored = file.value(section, key);
    // Emptiness is tested before the comment is cut. A value holding nothing but a comment is
    // therefore converted from an empty text: a text default yields an empty string, a numeric one
    // throws.
    if (stored.isEmpty()) return defaultValue;
    return zdIniConvert(CutIniComment(stored), defaultValue);
}

// ---- mnemonic codes ------------------------------------------------------------------------

namespace {

// A null letter means that the record has none at that position.
struct ImeEntry {
    QChar wb, wbh, py;
};
struct ImeDictionaryCache {
    QString path;
    QDateTime modified;
    qint64 size = -1;
    QHash<QByteArray, ImeEntry> entries;  // by the character's two GBK bytes
};

// One record per character, in GBK: bytes 1-2 the character, byte 7 its wubi
// letter (WB), byte 13 its second wubi letter (WBH), byte 37 its pinyin initial
// (PY); other bytes are not read. The first record of a character wins, as the
// dictionary is searched from the top. The file is read again when it changes.
const QHash<QByteArray, ImeEntry>& zdImeDictionary(const QString& path) {
    // The returned reference points into this cache, and a later call may empty or refill it, so
    // callers should not keep it or its iterators beyond their own use.
    static ImeDictionaryCache cache;
    const QFileInfo info(path);
    if (!info.exists()) {
        cache = {};
        return cache.entries;
    }
    if (cache.path == path && cache.modified == info.lastModified() && cache.size == info.size())
        return cache.entries;
    // The old entries go before the new file is read, as the duplicate test below must see records
    // of this file alone. Path, time and size are stored before opening, so a file that cannot be
    // opened counts as empty until one of them changes.
    cache = {};
    cache.path = path;
    cache.modified = info.lastModified();
    cache.size = info.size();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return cache.entries;
    // A byte of the record, its surrounding blanks removed: a blank adds nothing.
    auto letter = [](const QByteArray& line, int position) {
        // Positions count from 1, and a record too short to reach one has no letter there. Bytes
        // above 0x7F belong to a two-byte character and are no letters either.
        if (line.size() < position) return QChar();
        const char c = line.at(position - 1);
        return c == ' ' || c == '\t' || static_cast<unsigned char>(c) > 0x7F
                   ? QChar()
                   : QChar(QLatin1Char(c));
    };
    // The records are split as bytes, since the positions are byte positions. A newline can't be
    // half of a GBK character, whose second byte is at least 0x40.
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r')) line.chop(1);
        if (line.size() < 2) continue;
        const QByteArray key = line.left(2);
        if (cache.entries.contains(key)) continue;
        cache.entries.insert(key, ImeEntry{letter(line, 7), letter(line, 13), letter(line, 37)});
    }
    return cache.entries;
}

}  // namespace

ImeCodes LookupImeCodes(const QString& text) {
    return LookupImeCodes(text, ExePathFile(QStringLiteral("Ime.DCT")));
}

ImeCodes LookupImeCodes(const QString& text, const QString& dictionaryPath) {
    ImeCodes codes;
    const auto& dict = zdImeDictionary(dictionaryPath);
    if (dict.isEmpty()) return codes;
    // One step per character (a surrogate pair is one character), looked up by
    // its two GBK bytes: a character outside the dictionary or outside GBK,
    // ASCII among them, adds nothing and never shares a step with its
    // neighbour (walking the bytes two at a time would cut every character
    // after an odd number of ASCII bytes in half).
    QStringEncoder gbk("GB18030");
    for (qsizetype i = 0; i < text.size(); ++i) {
        QString character(text.at(i));
        if (text.at(i).isHighSurrogate() && i + 1 < text.size()) character += text.at(++i);
        const QByteArray key = gbk.isValid() ? QByteArray(gbk.encode(character)) : QByteArray();
        if (key.size() != 2) continue;
        const auto it = dict.constFind(key);
        if (it == dict.constEnd()) continue;
        // Each code takes its letter on its own, so the three results can differ in length and be
        // shorter than the text.
        if (!it->py.isNull()) codes.PY += it->py;
        if (!it->wbh.isNull()) codes.WBH += it->wbh;
        if (!it->wb.isNull()) codes.WB += it->wb;
    }
    return codes;
}

// ---- paths ---------------------------------------------------------------------------------

QString ExePathFile(const QString& name) {
    // The folder is known to Qt only once the application object exists.
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + name;
}

// ---- text helpers --------------------------------------------------------------------------

QString ReplaceAllText(const QString& text, const QString& oldText, const QString& newText) {
    // An empty search text would be found at every position and the loop would never end.
    if (oldText.isEmpty()) return text;
    QString out = text;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = out.indexOf(oldText, from, Qt::CaseInsensitive);
        if (at < 0) break;
        out.replace(at, oldText.size(), newText);
        // The search goes on behind the inserted text, so a replacement containing the old text
        // ends too: "a" to "aa" turns "aba" into "aabaa".
        from = at + newText.size();
    }
    return out;
}

bool InCommaList(const QString& list, const QString& item) {
    // An empty list splits into one empty entry, so an empty item is found in it.
    const QStringList entries = list.split(u',');
    for (const QString& e : entries)
        if (e.compare(item, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString TranslateDbError(const QString& text) {
    struct Rule {
        const char16_t* phrase;
        const char16_t* words;
        bool whole;
    };
    // The order matters, because the first phrase found ends the search. A rule marked whole
    // replaces the entire message, the others just their phrase.
    static const Rule rules[] = {
        {u"must have a value", u"值不能为空", false},
        {u"duplicate key", u"主键字段不得重复!", true},
        {u"not a valid float", u"您输入的数字不合法", false},
        {u"Key violation", u"主键字段不得重复", false},
        {u"is not a valid date and time", u"您输入的日期不合法", false},
        {u"Dataset not in edit or insert mode", u"非编辑状态不能编辑", false},
    };
    QString out = text;
    for (const Rule& r : rules) {
        const QString phrase = QString::fromUtf16(r.phrase);
        if (!out.contains(phrase, Qt::CaseSensitive)) continue;
        out = r.whole ? QString::fromUtf16(r.words)
                      : ReplaceAllText(out, phrase, QString::fromUtf16(r.words));
        break;
    }
    // Runs whether or not a rule matched: "Field 'A' must have a value" first becomes "Field 'A'
    // 值不能为空" and then "字段 'A' 值不能为空".
    return ReplaceAllText(out, QStringLiteral("Field"), QStringLiteral("字段"));
}

}  // namespace erp::zdlib
