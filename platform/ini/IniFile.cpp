/*
 * Turns the bytes of a settings file into an ordered list of sections and lines, and that list
 * back into bytes. Reading runs from read through parse and decode; lookups and setters then work
 * on the list in memory, and nothing reaches the disk until save. Parsed content starts with a
 * nameless section for the lines above the first header. Lookups take the first match, so later
 * duplicates are kept and written back but not seen.
 */
#include "platform/ini/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace erp::ini {

QString IniFile::decode(const QByteArray& bytes, bool* ok) {
    if (ok) *ok = true;
    const auto decodeAs = [&](QStringDecoder::Encoding encoding, qsizetype skip) {
        QStringDecoder decoder(encoding, QStringDecoder::Flag::Stateless);
        const QString text = decoder.decode(QByteArrayView(bytes).sliced(skip));
        if (ok && decoder.hasError()) *ok = false;
        return text;
    };
    if (bytes.startsWith("\xFF\xFE")) return decodeAs(QStringDecoder::Utf16LE, 2);
    if (bytes.startsWith("\xFE\xFF")) return decodeAs(QStringDecoder::Utf16BE, 2);
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF")) data.remove(0, 3);
    // UTF-8 is tried first because its byte pattern is strict: the GBK bytes D6 D0 fail, as D0
    // cannot follow D6, and go on to GB18030.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(data);
    if (!utf8.hasError()) return text;
    QStringDecoder gbk("GB18030");
    if (gbk.isValid()) {
        text = gbk.decode(data);
        if (ok && gbk.hasError()) *ok = false;
        return text;
    }
    // Without a GB18030 converter Latin-1 gives each byte a character, so some text comes back,
    // marked as not decoded.
    if (ok) *ok = false;
    return QString::fromLatin1(data);
}

// NotText counts as loaded, so a caller about to write the file back has to look at wellFormed as
// well.
bool IniFile::load(const QString& path) {
    const ReadStatus status = read(path);
    return status == ReadStatus::Ok || status == ReadStatus::NotText;
}

IniFile::ReadStatus IniFile::read(const QString& path) {
    sections_.clear();
    wellFormed_ = true;
    QFile file(path);
    if (!file.exists()) return ReadStatus::Missing;
    if (!file.open(QIODevice::ReadOnly)) return ReadStatus::Unreadable;
    // A settings file is a few lines; anything this large is something else
    // and is not read into memory.
    constexpr qint64 kMaxSettingsBytes = 1 << 20;
    if (file.size() > kMaxSettingsBytes) {
        wellFormed_ = false;
        return ReadStatus::NotText;
    }
    parse(file.readAll());
    return wellFormed_ ? ReadStatus::Ok : ReadStatus::NotText;
}

void IniFile::parse(const QByteArray& bytes) {
    sections_.clear();
    sections_.append(Section{});
    bool decoded = true;
    const QString text = decode(bytes, &decoded);
    wellFormed_ = decoded;
    // Zero bytes are valid UTF-8, so UTF-16 text without its byte-order mark can decode without
    // error; its zeros are caught here.
    for (const QChar c : text)
        if (c.unicode() < 0x20 && c != u'\t' && c != u'\r' && c != u'\n') {
            wellFormed_ = false;
            break;
        }
    const QStringList lines = text.split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString raw = lines[i];
        if (raw.endsWith(u'\r')) raw.chop(1);
        // Splitting "a=1\n" gives "a=1" and an empty piece; keeping that piece would add a blank
        // line at each save.
        if (i == lines.size() - 1 && raw.isEmpty()) break;  // the final newline
        const QString trimmed = raw.trimmed();
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']')) {
            sections_.append(Section{trimmed.mid(1, trimmed.size() - 2).trimmed(), {}});
            continue;
        }
        const qsizetype eq = trimmed.indexOf(u'=');
        const bool comment =
            trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#');
        // eq is -1 without an equals sign and 0 with nothing before it. Either line is kept as raw
        // text and clears wellFormed_.
        if (comment || eq <= 0) {
            if (!comment) wellFormed_ = false;
            sections_.last().lines.append(Line{{}, {}, raw});
            continue;
        }
        // The first equals sign divides: "a = b=c" gives key a and value b=c, and is written back
        // as "a=b=c".
        sections_.last().lines.append(
            Line{trimmed.left(eq).trimmed(), trimmed.mid(eq + 1).trimmed(), {}});
    }
}

QByteArray IniFile::toUtf8() const {
    return text().toUtf8();
}

QString IniFile::text() const {
    QString out;
    for (const Section& s : sections_) {
        // Only a leading nameless section goes without a header; a "[]" met later is written back
        // as such.
        if (!s.name.isEmpty() || &s != &sections_.first())
            out += QLatin1Char('[') + s.name + QStringLiteral("]\n");
        for (const Line& l : s.lines)
            out +=
                (l.key.isEmpty() ? l.raw : l.key + QLatin1Char('=') + l.value) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

QByteArray IniFile::toBytes(Encoding encoding) const {
    if (encoding == Encoding::Utf8) return toUtf8();
    QStringEncoder gbk("GB18030");
    // UTF-8 is what decode tries first, so the file stays readable when the converter is absent.
    if (!gbk.isValid()) return toUtf8();
    return gbk.encode(text());
}

bool IniFile::save(const QString& path, Encoding encoding) const {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray data = toBytes(encoding);
    // Until commit the data sits in a temporary file; cancelling leaves the one at path as it was.
    if (file.write(data) != data.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

IniFile::Section* IniFile::findSection(const QString& name) {
    // A nameless section never matches, not even for an empty name. The pointer goes stale once
    // sections_ grows.
    for (Section& s : sections_)
        if (!s.name.isEmpty() && s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

const IniFile::Section* IniFile::findSection(const QString& name) const {
    return const_cast<IniFile*>(this)->findSection(name);
}

bool IniFile::hasSection(const QString& section) const {
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString& section, const QString& key) const {
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) return true;
    return false;
}

QString IniFile::value(const QString& section, const QString& key,
                       const QString& defaultValue) const {
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) return l.value;
    return defaultValue;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    if (sections_.isEmpty()) sections_.append(Section{});
    Section* s = findSection(section);
    if (!s) {
        sections_.append(Section{section, {}});
        s = &sections_.last();
    }
    for (Line& l : s->lines)
        if (!l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0) {
            l.value = value;
            return;
        }
    // A new key goes after the section's last key, before trailing blank lines.
    qsizetype at = s->lines.size();
    // A comment line stops the walk: with "a=1", "; note" and a blank line, at goes from 3 to 2
    // and the key lands below the note.
    while (at > 0 && s->lines[at - 1].key.isEmpty() && s->lines[at - 1].raw.trimmed().isEmpty())
        --at;
    s->lines.insert(at, Line{key, value, {}});
}

void IniFile::removeKey(const QString& section, const QString& key) {
    // Drops every line with this key in the section, while setValue changes only the first.
    if (Section* s = findSection(section))
        s->lines.removeIf([&](const Line& l) {
            return !l.key.isEmpty() && l.key.compare(key, Qt::CaseInsensitive) == 0;
        });
}

QStringList IniFile::sections() const {
    QStringList out;
    for (const Section& s : sections_)
        if (!s.name.isEmpty()) out << s.name;
    return out;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList out;
    if (const Section* s = findSection(section))
        for (const Line& l : s->lines)
            if (!l.key.isEmpty()) out << l.key;
    return out;
}

}  // namespace erp::ini
