/*
 * Turns the contents of a memory table into a file image and back, in two forms: lines of quoted,
 * comma-separated values in GBK, and a stream of tagged binary values. Both writers pull records
 * from a row source, calling next() for each record and then beforeValue() and value() for the
 * fields that are written, in field order. Both readers fill a ZdFileContent with definitions,
 * rows and the news of what went wrong. A broken definition throws EMemTableError, while a record
 * that cannot be read ends the loading and leaves the rows before it in place. What the writers
 * and readers agree on, such as the escapes, the six-bit code and the order of definition items,
 * has to be changed on both sides at once.
 */
#include "zdlib/core/ZdMemFiles.h"

#include <QMap>
#include <QStringList>
#include <bit>
#include <cmath>
#include <cstring>

namespace erp::zdlib {

// Both writers ask this for each field. A blob is decided by mtfSaveBlobs alone, whatever its
// kind; other fields go by the flag of their kind. Either way a field that is not visible needs
// mtfSaveNonVisible as well.
bool zdMemFieldWritten(const ZdFileField& f, TZdMemTableSaveFlags flags) {
    if (zdMemBlob(f.type)) {
        if (!(flags & mtfSaveBlobs)) return false;
    } else {
        switch (f.kind) {
            case FieldKind::Data:
                if (!(flags & mtfSaveData)) return false;
                break;
            case FieldKind::Calculated:
                if (!(flags & mtfSaveCalculated)) return false;
                break;
            case FieldKind::Lookup:
                if (!(flags & mtfSaveLookup)) return false;
                break;
            // Kinds without a flag of their own are left to the visibility test below.
            default:
                break;
        }
    }
    return f.visible || (flags & mtfSaveNonVisible);
}

// ---- six-bit code and escapes ---------------------------------------------------

QByteArray zdSixBitEncode(const QByteArray& bytes) {
    // Packs the bytes low bits first into characters 32 to 95, three bytes to four characters. The
    // single byte 65 leaves 65 & 63 = 1, written as character 33, and a remaining 1 in two bits,
    // written as 33 again: the result is "!!".
    QByteArray out;
    // Rounded up, so that one byte reserves two characters and two bytes reserve three.
    out.reserve((4 * bytes.size() + 2) / 3);
    quint32 acc = 0;
    int bits = 0;
    for (char c : bytes) {
        // Without the step through quint8 a byte from 0x80 up could be sign-extended and flood the
        // bits above it. At most four bits are waiting here, so the accumulator never holds more
        // than twelve.
        acc |= quint32(quint8(c)) << bits;
        bits += 8;
        while (bits >= 6) {
            out.append(char((acc & 63u) + 32));
            acc >>= 6;
            bits -= 6;
        }
    }
    // Two or four bits may be left over; they go out in a character of their own with zeros above
    // them. No length or padding mark is written, since the decoder drops the surplus by itself.
    if (bits > 0) out.append(char((acc & 63u) + 32));
    return out;
}

// Reverses zdSixBitEncode. Bits that do not fill a byte at the end are dropped: "!!" gives 1 + (1
// << 6) = 65 as its one byte and leaves four zero bits behind.
QByteArray zdSixBitDecode(const QByteArray& text) {
    QByteArray out;
    out.reserve(3 * text.size() / 4);
    quint32 acc = 0;
    int bits = 0;
    for (char c : text) {
        // No character is refused. The mask folds everything into 0 to 63, so a backquote (96)
        // counts the same as a blank (32).
        const quint32 g = quint32(quint8(c) - 32) & 63u;  // six bits of every character
        acc |= g << bits;
        bits += 6;
        // One test is enough, because fewer than eight bits are waiting before the six are added,
        // which makes thirteen at the most.
        if (bits >= 8) {
            out.append(char(acc & 0xFFu));
            acc >>= 8;
            bits -= 8;
        }
    }
    return out;
}

// The text reader ends a line at CR, LF or NUL, so these must not stand in a value as they are.
// The percent sign is doubled to keep it apart from the escapes: "5%" followed by LF becomes
// "5%%%n". Quotes are left to zdMemQuote.
QString zdMemEscape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        switch (c.unicode()) {
            case '%':
                out += QLatin1String("%%");
                break;
            case 0:
                out += QLatin1String("%0");
                break;
            case '\r':
                out += QLatin1String("%c");
                break;
            case '\n':
                out += QLatin1String("%n");
                break;
            default:
                out += c;
        }
    }
    return out;
}

QString zdMemUnescape(const QString& text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('%')) {
            out += c;
            continue;
        }
        // A percent sign at the very end is paired with a null QChar. That has code 0, not the
        // digit '0', and so ends in the default branch.
        const QChar n = i + 1 < text.size() ? text.at(i + 1) : QChar();
        // Steps over the second character of the pair, also when the pair is unknown; the loop
        // then steps on from there.
        ++i;
        switch (n.unicode()) {
            case '%':
                out += QLatin1Char('%');
                break;
            case '0':
                out += QChar(0);
                break;
            case 'c':
                out += QLatin1Char('\r');
                break;
            case 'n':
                out += QLatin1Char('\n');
                break;
            default:
                out += QChar(QChar::ReplacementCharacter);  // no defined value
        }
    }
    return out;
}

// ---- text form -----------------------------------------------------------------------

namespace {

// Quotes inside are doubled so that zdMemReadLineValue can tell them from the closing one.
QString zdMemQuote(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

const QLatin1String kZdCrLf("\r\n");

// Expects a value that is not null, as the caller writes nulls as nothing at all. The choice of
// branch has to match zdMemTextToValue, which undoes it.
QString zdMemTextOut(const ZdFileField& f, const QVariant& v, bool local) {
    if (f.type == FieldType::String || f.type == FieldType::FixedChar ||
        f.type == FieldType::WideString || f.type == FieldType::Memo ||
        f.type == FieldType::FmtMemo)
        return zdMemEscape(v.toString());
    // The six-bit characters include the percent sign and the quote. The quote is doubled by
    // zdMemQuote later; the percent sign stays single, because the reader does not unescape these
    // types.
    if (zdMemSixBit(f.type)) return QString::fromLatin1(zdSixBitEncode(v.toByteArray()));
    return local ? zdMemFormatLocal(f.type, v) : zdMemFormatFixed(f.type, v);
}

// Items of a comma list: separated by commas, or by blanks outside quotes;
// quoted items with doubled quotes inside.
QStringList zdMemCommaList(const QString& s) {
    // An empty place between two commas counts as an item: X,20,"A, B",,10 gives the five items X,
    // 20, A, B with its comma kept, an empty one and 10. Callers rely on this, as they pick items
    // by position.
    QStringList items;
    qsizetype p = 0;
    const qsizetype n = s.size();
    auto blank = [&](qsizetype i) {
        return i < n && s.at(i).unicode() >= 1 && s.at(i).unicode() <= ' ';
    };
    while (blank(p)) ++p;
    while (p < n) {
        QString item;
        if (s.at(p) == QLatin1Char('"')) {
            ++p;
            while (p < n) {
                if (s.at(p) == QLatin1Char('"')) {
                    if (p + 1 < n && s.at(p + 1) == QLatin1Char('"')) {
                        item += QLatin1Char('"');
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += s.at(p++);
            }
        } else {
            const qsizetype b = p;
            while (p < n && s.at(p).unicode() > ' ' && s.at(p) != QLatin1Char(',')) ++p;
            item = s.mid(b, p - b);
        }
        items << item;
        while (blank(p)) ++p;
        if (p < n && s.at(p) == QLatin1Char(',')) {
            // A comma as the very last character still announces an item, so "a," gives two. The
            // loop would end before it could add the second one.
            if (p + 1 >= n) items << QString();
            do ++p;
            while (blank(p));
        }
    }
    return items;
}

int zdMemIntItem(const QStringList& items, int i, const QString& where) {
    bool ok = false;
    // An item that is missing leaves ok false, just as one that is no number does, so both end in
    // the same exception. The text in `where` serves the message only.
    const int v = i < items.size() ? items[i].trimmed().toInt(&ok) : 0;
    if (!ok)
        throw EMemTableError(QStringLiteral("'%1' is not a valid integer value (%2)")
                                 .arg(i < items.size() ? items[i] : QString(), where));
    return v;
}

// The commas of a text line outside quoted values.
qsizetype zdMemSeparators(const QString& line) {
    // A doubled quote flips the state twice and so changes nothing, which makes this count agree
    // with zdMemReadLineValue: "a,""b", has one separator.
    qsizetype commas = 0;
    bool quoted = false;
    for (const QChar ch : line) {
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        else if (ch == QLatin1Char(',') && !quoted)
            ++commas;
    }
    return commas;
}

// Reads one value of a text line from `pos`. Returns false when the line has
// no more values. A value whose closing quote is missing keeps the complete
// pieces read before it (up to its last doubled quote) and sets `cut`.
bool zdMemReadLineValue(const QString& line, qsizetype& pos, QString& value, bool& isNull,
                        bool* cut = nullptr) {
    // Text outside quotes is passed over up to the next quote or comma. A bare comma means null
    // and a quoted nothing means an empty value, so "a",,"" yields a, null and an empty text.
    const qsizetype n = line.size();
    while (pos < n && line.at(pos) != QLatin1Char('"') && line.at(pos) != QLatin1Char(',')) ++pos;
    // A comma that ends the line closes the value before it and does not open another: "a", holds
    // one value. This is why the writer can drop the last comma of the file.
    if (pos >= n) return false;
    value.clear();
    if (line.at(pos) == QLatin1Char(',')) {
        isNull = true;
        // For a null, the comma found is its own separator; stepping over it here is what lets the
        // next call start at the next value.
        ++pos;
        return true;
    }
    isNull = false;
    ++pos;
    for (;;) {
        const qsizetype q = line.indexOf(QLatin1Char('"'), pos);
        if (q < 0) {
            if (cut) *cut = true;
            pos = n;
            return true;
        }
        value += QStringView(line).mid(pos, q - pos);
        pos = q + 1;
        // Two quotes in a row stand for one inside the value, and reading goes on behind them; a
        // quote followed by anything else closes the value.
        if (pos < n && line.at(pos) == QLatin1Char('"')) {
            value += QLatin1Char('"');
            ++pos;
            continue;
        }
        break;
    }
    if (pos < n) ++pos;  // the separating comma
    return true;
}

QVariant zdMemTextToValue(const ZdFileField& f, const QString& text, int lineNo, bool* cut) {
    *cut = false;
    // Mirrors zdMemTextOut branch by branch. Text is unescaped before it is normalized, so the
    // field size is measured on the real characters and not on the longer escaped form.
    try {
        if (f.type == FieldType::String || f.type == FieldType::FixedChar ||
            f.type == FieldType::WideString || f.type == FieldType::Memo ||
            f.type == FieldType::FmtMemo)
            return zdMemNormalize(f.type, zdMemUnescape(text), f.size, cut);
        // No unescaping here: a percent sign in this text is data of the six-bit code.
        if (zdMemSixBit(f.type))
            return zdMemNormalize(f.type, zdSixBitDecode(text.toLatin1()), f.size, cut);
        return zdMemParseFixed(f.type, text);
    } catch (const EMemTableError& e) {
        // The functions called above are not told the line, so it is added here together with the
        // field name, and the caller can use the message as it is.
        throw EMemTableError(
            QStringLiteral("%1 (line %2, field %3)").arg(e.message()).arg(lineNo).arg(f.name));
    }
}

// Notes a value that was cut to its field's size.
void zdMemNoteCut(ZdFileContent& c, const ZdFileField& f) {
    // Must be called before the current record is added to c.rows: with four rows stored, the cut
    // belongs to record 5. Later cuts only raise the count and leave the first place alone.
    if (c.cutValues++ == 0) {
        c.firstCutRecord = int(c.rows.size()) + 1;
        c.firstCutField = f;
    }
}

// Damage of one kind noted while a file is read: its first place and how often.
class ZdMemDamage {
  public:
    // QMap keeps its keys sorted, so the order of these names is also the order in which the
    // notices appear.
    enum Kind { NoHeader, NotAHeader, FewValues, MoreValues, CutValue, LineNotEnded, CutAfter };
    // Only the first call of a kind has its text kept, which therefore names the first place;
    // further calls are just counted.
    void note(Kind kind, const QString& text) {
        Entry& e = entries_[kind];
        if (e.count++ == 0) e.text = text;
    }
    // Gives one notice per kind. Three short lines, for example, produce the text of the first one
    // followed by the total of 3.
    void into(QStringList& notices) const {
        for (auto it = entries_.cbegin(); it != entries_.cend(); ++it)
            notices << it->text + (it->count > 1 ? QStringLiteral("（共%1行）").arg(it->count)
                                                 : QString());
    }

  private:
    struct Entry {
        QString text;
        int count = 0;
    };
    QMap<Kind, Entry> entries_;
};

// Whether a line read as the header holds the titles of the columns, as every file written has
// it: a first line of record values means the file lost its header.
bool zdMemLooksLikeHeader(const QString& line, const QVector<ZdFileField>& columns) {
    // Every value on the line must be the title or the name of some column, in any letter case.
    // Order and number are not compared, so a header that lists only some of the columns passes
    // too.
    qsizetype pos = 0;
    QString value;
    bool isNull = false;
    while (zdMemReadLineValue(line, pos, value, isNull)) {
        // The writer quotes even an empty title, so a place without quotes cannot come from a
        // header.
        if (isNull) return false;
        bool known = false;
        for (const ZdFileField& f : columns)
            known = known || value.compare(f.displayName, Qt::CaseInsensitive) == 0 ||
                    value.compare(f.name, Qt::CaseInsensitive) == 0;
        if (!known) return false;
    }
    return true;
}

}  // namespace

// Joins all there is to tell about a load: the damage first, then the values cut to size, and last
// the error that stopped it with the number of records kept. The result is empty when nothing was
// noted.
QString zdMemLoadNotice(const ZdFileContent& c) {
    QStringList lines = c.notices;
    if (const QString cut = zdMemCutNotice(c); !cut.isEmpty()) lines << cut;
    if (!c.failure.isEmpty())
        lines << c.failure +
                     QStringLiteral("\n载入在此停止，之前的%1条记录已载入。").arg(c.rows.size());
    return lines.join(QLatin1Char('\n'));
}

// Gives an empty text when nothing was cut; zdMemLoadNotice relies on that to leave the line out.
QString zdMemCutNotice(const ZdFileContent& c) {
    if (c.cutValues == 0) return {};
    const ZdFileField& f = c.firstCutField;
    // The length of a Bytes field is told in bytes, that of the other types in characters.
    const QString unit =
        f.type == FieldType::Bytes ? QStringLiteral("字节") : QStringLiteral("个字");
    return QStringLiteral(
               "表文件中有%1个值超过了字段的长度，已截断（第一个是第%2条记录的“%3”，"
               "最多%4%5）。")
        .arg(c.cutValues)
        .arg(c.firstCutRecord)
        .arg(f.displayName.isEmpty() ? f.name : f.displayName)
        .arg(f.size)
        .arg(unit);
}

// Puts out the optional definition, then the title line, then one line per record. With
// mtfSkipRest the fields that are not written vanish altogether; without it they keep their
// definition and title and an empty place in every record, so the positions still match the table.
QByteArray zdMemWriteText(const QVector<ZdFileField>& fields, const QVector<ZdIndexDef>& indexes,
                          TZdMemTableSaveFlags flags, ZdFileRowSource& rows) {
    const bool skipRest = flags & mtfSkipRest;
    const bool local = flags & mtfSaveInLocalFormat;
    // Settled once for all fields, so that definitions, titles and records agree about the
    // columns.
    std::vector<bool> written;
    for (const auto& f : fields) written.push_back(zdMemFieldWritten(f, flags));

    QString out;
    if (flags & mtfSaveDef) {
        // The markers stand as the first value of a line of their own, which is where
        // zdMemReadText looks for them until it has passed the title line.
        out += zdMemQuote(QStringLiteral("@@FILE VERSION@@")) + QLatin1Char(',') +
               zdMemQuote(QStringLiteral("200")) + kZdCrLf;
        out += zdMemQuote(QStringLiteral("@@TABLEDEF START@@")) + kZdCrLf;
        for (int i = 0; i < fields.size(); ++i) {
            if (!written[size_t(i)] && skipRest) continue;
            const ZdFileField& f = fields[i];
            // The title and the mask are quoted here and the whole definition once more below, so
            // their quotes arrive doubled. Name A, type T, size 10, title B, no mask and width 8
            // become "A=T,10,""B"","""",8" in the file. The reader takes off one layer with
            // zdMemReadLineValue and the other with zdMemCommaList.
            QString d = f.name + QLatin1Char('=') + zdMemTypeName(f.type) + QLatin1Char(',') +
                        QString::number(f.size) + QLatin1Char(',') + zdMemQuote(f.displayName) +
                        QLatin1Char(',') + zdMemQuote(f.editMask) + QLatin1Char(',') +
                        QString::number(f.displayWidth);
            // The words come after the five fixed items. The reader looks for them from item 5 on,
            // in any order.
            if (f.required) d += QLatin1String(",REQ");
            if (f.readOnly) d += QLatin1String(",RO");
            out += zdMemQuote(d) + kZdCrLf;
        }
        if (flags & mtfSaveIndexDef) {
            out += zdMemQuote(QStringLiteral("@@INDEXDEF START@@")) + kZdCrLf;
            for (const auto& x : indexes) {
                // The name goes out twice, before the equals sign and as the second item; the
                // reader prefers the second item.
                QString d = x.name + QLatin1Char('=') + zdMemQuote(x.fields) + QLatin1Char(',') +
                            zdMemQuote(x.name);
                if (x.descending) d += QLatin1String(",DESC");
                if (x.caseInsensitive) d += QLatin1String(",CASE");
                if (x.nonMaintained) d += QLatin1String(",NONMT");
                if (x.unique) d += QLatin1String(",UNIQ");
                out += zdMemQuote(d) + kZdCrLf;
            }
            out += zdMemQuote(QStringLiteral("@@INDEXDEF END@@")) + kZdCrLf;
        }
        out += zdMemQuote(QStringLiteral("@@TABLEDEF END@@")) + kZdCrLf;
    }
    // Each title is followed by a comma, the last one too. The number of commas is thus the number
    // of columns, and the reader measures every record line against it.
    for (int i = 0; i < fields.size(); ++i) {
        if (!written[size_t(i)] && skipRest) continue;
        out += zdMemQuote(fields[i].displayName) + QLatin1Char(',');
    }
    out += kZdCrLf;

    QString line;
    bool haveLine = false;
    while (rows.next()) {
        // A line is held back until another record is known to follow, because the last one has to
        // be treated differently.
        if (haveLine) out += line + kZdCrLf;
        line.clear();
        for (int i = 0; i < fields.size(); ++i) {
            if (!written[size_t(i)]) {
                // A bare comma keeps the place of the unwritten field, and reads back as null.
                if (!skipRest) line += QLatin1Char(',');
                continue;
            }
            // The row source is told about the field before its value is asked for;
            // zdMemWriteBinary keeps the same order.
            rows.beforeValue(i);
            const QVariant v = rows.value(i);
            // Null leaves nothing before the comma, an empty text leaves a pair of quotes. The
            // values x, null and empty text make "x",,"", as a line.
            if (!v.isValid() || v.isNull())
                line += QLatin1Char(',');
            else
                line += zdMemQuote(zdMemTextOut(fields[i], v, local)) + QLatin1Char(',');
        }
        haveLine = true;
    }
    if (haveLine) {
        // The last line loses its final comma, unless that comma is all the
        // line holds (a row whose only value is empty must still read back).
        if (line.endsWith(QLatin1Char(',')) && line.size() > 1) line.chop(1);
        out += line + kZdCrLf;
    }
    return zdToGbk(out);
}

ZdFileContent zdMemReadText(const QByteArray& file, const QVector<ZdFileField>& current) {
    // Walks through the parts of the file with `part`: Defs, into TableDef and from there into
    // IndexDef and back, to Defs again, and with the title line to Data. Markers are compared only
    // before Data, so a record that happens to start with the text of a marker is still a record.
    ZdFileContent c;
    const QString text = zdFromGbk(file);
    enum class Part { Defs, TableDef, IndexDef, Data } part = Part::Defs;
    // Points at the caller's fields until the end marker of a definition turns it to c.fields,
    // which is not changed any more once records are read.
    const QVector<ZdFileField>* columns = &current;

    qsizetype p = 0;
    const qsizetype n = text.size();
    int lineNo = 0;
    qsizetype headerSeparators = 0;
    QString lastRecord;
    int lastRecordLine = 0;
    int shortLine = -1;         // a record line one separator short: right only for the last line
    bool lastLineEnded = true;  // whether the last line read had its line end
    int lastLine = 0;
    ZdMemDamage damage;
    bool lastSurplus = false;  // the last record line held more values than fields
    // NUL ends a line like CR and LF do. In text values all three are written as escapes, so they
    // cannot break a record apart.
    auto isEnd = [](QChar ch) {
        return ch == QLatin1Char('\r') || ch == QLatin1Char('\n') || ch.unicode() == 0;
    };
    while (p < n) {
        qsizetype e = p;
        while (e < n && !isEnd(text.at(e))) ++e;
        const QString line = text.mid(p, e - p);
        // Count the line breaks the run holds (for messages only).
        qsizetype r = e;
        while (r < n && isEnd(text.at(r))) {
            if (text.at(r) == QLatin1Char('\n')) ++lineNo;
            ++r;
        }
        // When the run ended with LF, that LF has already counted this line; otherwise one has to
        // be added. The first line with its CR LF gives 1 + 0, and a last line without an end
        // after four full lines gives 4 + 1 = 5.
        const int thisLine = lineNo + (r > e && text.at(r - 1) == QLatin1Char('\n') ? 0 : 1);
        p = r;
        // Line ends are taken as a whole run, so an empty line can only turn up at the very start
        // of the text.
        if (line.isEmpty()) continue;
        lastLineEnded = r > e;
        lastLine = thisLine;

        qsizetype pos = 0;
        QString value;
        bool isNull = false;
        if (part != Part::Data) {
            // A line with neither a quote nor a comma holds no value and is passed over while the
            // title line has not been met.
            if (!zdMemReadLineValue(line, pos, value, isNull)) continue;
            if (!isNull && value == QLatin1String("@@FILE VERSION@@")) {
                // The version is read past and not judged.
                zdMemReadLineValue(line, pos, value, isNull);
            } else if (!isNull && value == QLatin1String("@@TABLEDEF START@@")) {
                c.hasFieldDefs = true;
                // A further definition replaces the one before it instead of adding to it.
                c.fields.clear();
                part = Part::TableDef;
            } else if (!isNull && value == QLatin1String("@@INDEXDEF START@@")) {
                c.hasIndexDefs = true;
                c.indexes.clear();
                part = Part::IndexDef;
            } else if (!isNull && value == QLatin1String("@@INDEXDEF END@@")) {
                // The index definitions lie inside the table definition, so its end marker is
                // still to come.
                part = Part::TableDef;
            } else if (!isNull && value == QLatin1String("@@TABLEDEF END@@")) {
                part = Part::Defs;
                // From here on titles and records are matched with the fields of the file and no
                // longer with those of the caller.
                columns = &c.fields;
            } else if (part == Part::TableDef) {
                // Without an equals sign the name stays empty and the whole value is taken as the
                // list of items.
                const qsizetype eq = value.indexOf(QLatin1Char('='));
                ZdFileField f;
                f.name = value.left(eq < 0 ? 0 : eq);
                const QStringList items = zdMemCommaList(eq < 0 ? value : value.mid(eq + 1));
                const QString typeName = items.value(0);
                // This throws instead of adding a notice: values are matched to fields by
                // position, so a field that cannot be understood would leave the records without a
                // reliable layout.
                if (!zdMemTypeFromName(typeName, &f.type) || !zdMemStorable(f.type))
                    throw EMemTableError(QStringLiteral("Unknown field type (%1) in CSV file. (%2)")
                                             .arg(typeName, value));
                f.size = zdMemIntItem(items, 1, value);
                f.displayName = items.value(2);
                f.editMask = items.value(3);
                f.displayWidth = zdMemIntItem(items, 4, value);
                for (int i = 5; i < items.size(); ++i) {
                    if (items[i] == QLatin1String("REQ")) f.required = true;
                    if (items[i] == QLatin1String("RO")) f.readOnly = true;
                    // Read here although zdMemWriteText puts out only REQ and RO.
                    if (items[i] == QLatin1String("INV")) f.visible = false;
                }
                c.fields.push_back(f);
            } else if (part == Part::IndexDef) {
                const qsizetype eq = value.indexOf(QLatin1Char('='));
                const QStringList items = zdMemCommaList(eq < 0 ? value : value.mid(eq + 1));
                ZdIndexDef x;
                x.fields = items.value(0);
                // A definition with nothing but the field list takes its name from before the
                // equals sign.
                x.name = items.size() > 1 ? items[1] : value.left(eq < 0 ? 0 : eq);
                for (int i = 2; i < items.size(); ++i) {
                    if (items[i] == QLatin1String("DESC")) x.descending = true;
                    if (items[i] == QLatin1String("CASE")) x.caseInsensitive = true;
                    if (items[i] == QLatin1String("NONMT")) x.nonMaintained = true;
                    if (items[i] == QLatin1String("UNIQ")) x.unique = true;
                }
                c.indexes.push_back(x);
            } else {
                // Outside a definition, the first line that holds no marker is taken as the
                // titles, whether or not a definition came before it. It is used up even when it
                // does not look like titles, and is then reported.
                part = Part::Data;  // the header line: not interpreted but for its width
                headerSeparators = zdMemSeparators(line);
                if (!zdMemLooksLikeHeader(line, *columns))
                    damage.note(
                        ZdMemDamage::NotAHeader,
                        QStringLiteral("表文件缺少标题行：第%1行被当作标题行，它的记录没有载入")
                            .arg(thisLine));
            }
            continue;
        }
        lastRecord = line;
        lastRecordLine = thisLine;

        // A record line has a separator for every column of the header; the
        // last line of the file loses its final one (and a line of one
        // column without a value keeps it). Fewer: values are missing, and the
        // fields without them stay without value.
        if (headerSeparators > 0) {
            const auto few = [&](int lineNo) {
                damage.note(ZdMemDamage::FewValues,
                            QStringLiteral("表文件已损坏：第%1行的值少于标题行的%2列")
                                .arg(lineNo)
                                .arg(headerSeparators));
            };
            // Being one separator short is allowed for the last line alone, and only a following
            // record shows that a line was not the last. With three titles a record has three
            // commas and the last one two: a line with two waits in shortLine, a line with one is
            // reported at once.
            if (shortLine >= 0) few(shortLine);  // short by one, yet not the last
            shortLine = -1;
            // A line without its line end was cut: that is what it is told for.
            if (lastLineEnded) {
                const qsizetype separators = zdMemSeparators(line);
                if (separators < headerSeparators - 1) few(thisLine);
                shortLine = separators == headerSeparators - 1 ? thisLine : -1;
            }
        }

        std::vector<QVariant> row;
        try {
            bool cutQuote = false;
            // A line with fewer values than columns gives a shorter row, not one filled up with
            // nulls. That also happens in sound files: a last record of x and null is written as
            // "x", and comes back with one value.
            while (pos < line.size() && row.size() < size_t(columns->size())) {
                if (!zdMemReadLineValue(line, pos, value, isNull, &cutQuote)) break;
                // The number of values read so far is the index of the next field, so every pass
                // has to add exactly one value to the row, nulls included.
                const ZdFileField& f = (*columns)[int(row.size())];
                bool cut = false;
                // A null skips the conversion and is stored as an invalid QVariant, which keeps it
                // apart from an empty text.
                row.push_back(isNull ? QVariant() : zdMemTextToValue(f, value, thisLine, &cut));
                if (cut) zdMemNoteCut(c, f);
            }
            // Values with no field to take them are left out.
            lastSurplus = false;
            // Tries for one value more on a copy of the position. The comma that ends a full
            // record is no surplus, as nothing follows it.
            if (qsizetype rest = pos; zdMemReadLineValue(line, rest, value, isNull, &cutQuote)) {
                lastSurplus = true;
                damage.note(
                    ZdMemDamage::MoreValues,
                    QStringLiteral("表文件已损坏：第%1行的值多于表的%2个字段，多出的值没有载入")
                        .arg(thisLine)
                        .arg(columns->size()));
            }
            if (cutQuote)
                damage.note(ZdMemDamage::CutValue,
                            QStringLiteral("表文件已损坏：第%1行在引号内的值中间结束（文件被截断）")
                                .arg(thisLine));
        } catch (const EMemTableError& e) {
            // The unfinished row is dropped with the exception. The rest of the file stays unread,
            // so the checks of its end below are made only when no failure was set.
            c.failure = e.message();  // the records before this line stay
            break;
        }
        c.rows.push_back(std::move(row));
    }
    // Data can only be reached from Defs, so no record has been read yet when this throws.
    if (part == Part::TableDef || part == Part::IndexDef)
        throw EMemTableError(QStringLiteral("表文件不完整：表定义没有结束（文件被截断）"));
    if (part != Part::Data) {
        // Every file written holds its header line, an empty table's too.
        damage.note(ZdMemDamage::NoHeader,
                    c.hasFieldDefs
                        ? QStringLiteral("表文件不完整：表定义之后没有标题行（文件被截断）")
                        : QStringLiteral("表文件已损坏：没有标题行（文件是空的或不完整）"));
    } else if (c.failure.isEmpty()) {
        // Every line is written with its line end, the last one too: a last line
        // without one was cut, wherever the cut fell (a cut just before a
        // record's separator leaves a line that reads like a whole last record).
        if (!lastLineEnded)
            damage.note(ZdMemDamage::LineNotEnded,
                        QStringLiteral("表文件不完整：第%1行没有结束（文件被截断）").arg(lastLine));
        // Every record line ends with a separator but the last, which loses its
        // final comma: a file whose last record still has all the header's
        // separators was cut at a record boundary. (A table of one field whose
        // last value is empty writes "," there and cannot tell.)
        else if (headerSeparators > 0 && !lastRecord.isEmpty() && !lastSurplus &&
                 zdMemSeparators(lastRecord) == headerSeparators &&
                 lastRecord != QLatin1String(","))
            damage.note(ZdMemDamage::CutAfter,
                        QStringLiteral("表文件不完整：第%1行之后的记录缺失（文件被截断）")
                            .arg(lastRecordLine));
    }
    // Done once at the end, because only now are the counts of each kind complete.
    damage.into(c.notices);
    // A file without a definition was read with the caller's fields, so these are handed back and
    // the rows always have the fields they were read by.
    if (!c.hasFieldDefs) c.fields = current;
    return c;
}

// ---- binary form ------------------------------------------------------------------

namespace {

// The byte before each value, telling its form. zdTagNull ends a list and therefore cannot stand
// for an empty value inside one. zdTagWString is understood by the reader but not used by the
// writer. The numbers are part of the file format, so changing one makes existing files
// unreadable.
enum ZdMemTag : quint8 {
    zdTagNull = 0,
    zdTagList = 1,
    zdTagInt8 = 2,
    zdTagInt16 = 3,
    zdTagInt32 = 4,
    zdTagExtended = 5,
    zdTagString = 6,
    zdTagFalse = 8,
    zdTagTrue = 9,
    zdTagWString = 18,
    zdTagLString = 12,
    zdTagUtf8 = 20,
};

void zdMemPutLE(QByteArray& out, quint64 v, int bytes) {
    // Lowest byte first: 200 in two bytes is C8 00.
    for (int i = 0; i < bytes; ++i) out.append(char((v >> (8 * i)) & 0xFF));
}

// Takes the shortest of three forms: 200 is above 127 and becomes tag 3 with C8 00, while -1
// becomes tag 2 with FF. The reader casts back to the signed type of the same width to recover the
// sign. The widest form holds 32 bits, so larger numbers have to go through zdMemPutExtendedInt.
void zdMemPutInt(QByteArray& out, qint64 v) {
    if (v >= -128 && v <= 127) {
        out.append(char(zdTagInt8));
        zdMemPutLE(out, quint64(v), 1);
    } else if (v >= -32768 && v <= 32767) {
        out.append(char(zdTagInt16));
        zdMemPutLE(out, quint64(v), 2);
    } else {
        out.append(char(zdTagInt32));
        zdMemPutLE(out, quint64(v), 4);
    }
}

// Writes the 80-bit extended format: eight bytes of mantissa with its leading one stored, then two
// bytes with the sign on top of a 15-bit exponent. The number is mant * 2^(exp - 16383 - 63), so
// 1.0 has only the top mantissa bit set and exponent 16383.
void zdMemPutExtendedRaw(QByteArray& out, bool neg, quint64 mant, int exp) {
    out.append(char(zdTagExtended));
    zdMemPutLE(out, mant, 8);
    zdMemPutLE(out, (neg ? 0x8000u : 0u) | quint32(exp & 0x7FFF), 2);
}

void zdMemPutExtended(QByteArray& out, double v) {
    // Taken from the sign bit and not by comparison, which could not see the sign of -0.0.
    const bool neg = std::signbit(v);
    // Zero has no leading one to normalize; the format stores it with mantissa and exponent both
    // zero.
    if (v == 0) return zdMemPutExtendedRaw(out, neg, 0, 0);
    if (std::isinf(v)) return zdMemPutExtendedRaw(out, neg, quint64(1) << 63, 0x7FFF);
    if (std::isnan(v)) return zdMemPutExtendedRaw(out, false, quint64(3) << 62, 0x7FFF);
    int e = 0;
    const double m = std::frexp(std::fabs(v), &e);  // m in [0.5, 1)
    // Since m is at least 0.5 and below 1, the product has its top bit set and fits into 64 bits.
    // For 1.5, m is 0.75 and e is 1: the mantissa is C000000000000000 in hex and the stored
    // exponent 1 - 1 + 16383 = 16383.
    const quint64 mant = quint64(std::ldexp(m, 64));
    zdMemPutExtendedRaw(out, neg, mant, e - 1 + 16383);
}

// Goes around double, whose 53 bits would round large 64-bit numbers; the mantissa here has room
// for every one of them.
void zdMemPutExtendedInt(QByteArray& out, qint64 v) {
    if (v == 0) return zdMemPutExtendedRaw(out, false, 0, 0);
    const bool neg = v < 0;
    // Negated as unsigned, because the smallest qint64 has no positive counterpart in its own
    // type.
    const quint64 u = neg ? quint64(0) - quint64(v) : quint64(v);
    const int lz = std::countl_zero(u);
    // Shifts the highest set bit to the top and lowers the exponent to match. For 5 there are 61
    // leading zeros, so the mantissa is 5 << 61 and the exponent 16383 + 63 - 61 = 16385.
    zdMemPutExtendedRaw(out, neg, u << lz, 16383 + 63 - lz);
}

void zdMemPutString(QByteArray& out, const QString& s) {
    // ASCII goes out under the single-byte tags, everything else as UTF-8. The reader decodes
    // single-byte text as GBK, and only the ASCII range is the same in both.
    bool ascii = true;
    for (QChar c : s)
        if (c.unicode() >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        const QByteArray b = s.toLatin1();
        // The short tag has one byte for the length, the long one four. Lengths count bytes, not
        // characters.
        if (b.size() <= 255) {
            out.append(char(zdTagString));
            out.append(char(b.size()));
        } else {
            out.append(char(zdTagLString));
            zdMemPutLE(out, quint64(b.size()), 4);
        }
        out.append(b);
    } else {
        const QByteArray b = s.toUtf8();
        out.append(char(zdTagUtf8));
        zdMemPutLE(out, quint64(b.size()), 4);
        out.append(b);
    }
}

// Bytes are carried as a single-byte text exactly as they are.
void zdMemPutBytes(QByteArray& out, const QByteArray& b) {
    // Uses the same tags as ASCII text, so only the type of the field tells the reader to take the
    // bytes undecoded.
    if (b.size() <= 255) {
        out.append(char(zdTagString));
        out.append(char(b.size()));
    } else {
        out.append(char(zdTagLString));
        zdMemPutLE(out, quint64(b.size()), 4);
    }
    out.append(b);
}

void zdMemPutBool(QByteArray& out, bool v) {
    // The tag itself is the value; no byte follows it.
    out.append(char(v ? zdTagTrue : zdTagFalse));
}

// One value as read from the stream, with `kind` telling which members count. The reader reuses an
// object for many values and sets only the members of the new kind, so the others may still hold
// something older.
struct ZdMemBinValue {
    enum Kind { Int, Ext, Bool, Ansi, Unicode } kind = Int;
    qint64 i = 0;
    bool neg = false;
    quint64 mant = 0;
    int exp = 0;
    bool b = false;
    QByteArray ansi;  // single-byte text as stored
    QString text;     // UTF-8 or two-byte text

    bool isNumber() const { return kind == Int || kind == Ext; }
    bool isText() const { return kind == Ansi || kind == Unicode; }
    double toDouble() const {
        if (kind == Int) return double(i);
        // The highest exponent marks infinity and NaN; shifting out the leading one leaves zero
        // for infinity only.
        if (exp == 0x7FFF) return mant << 1 ? std::nan("") : (neg ? -INFINITY : INFINITY);
        if (mant == 0) return neg ? -0.0 : 0.0;
        const double v = std::ldexp(double(mant), exp - 16383 - 63);
        return neg ? -v : v;
    }
    // Gives the exact integer, or false when the number has a fraction or does not fit. It looks
    // at kind only for Int and takes anything else as extended, so callers check isNumber() first.
    bool toInt64(qint64* out) const {
        if (kind == Int) {
            *out = i;
            return true;
        }
        if (mant == 0) {
            *out = 0;
            return true;
        }
        // The power of two by which the mantissa has to be multiplied; for whole numbers within
        // range it is zero or negative.
        const int shift = exp - 16383 - 63;
        if (shift > 0 || exp == 0x7FFF) return false;
        if (shift == 0) {
            // Unshifted with its top bit set, the mantissa is at least 2^63, which fits a qint64
            // only as the smallest negative number.
            if (neg && mant == (quint64(1) << 63)) {
                *out = std::numeric_limits<qint64>::min();
                return true;
            }
            return false;
        }
        // The number is below 1 and not zero, so it cannot be whole. Leaving here also keeps the
        // shifts below under 64, where they are defined.
        if (-shift >= 64) return false;
        // The bits about to be shifted out are the fraction. 2.5 has mantissa 5 << 61 and shift
        // -62, so bit 61 is among them and the number is refused.
        if (mant & ((quint64(1) << -shift) - 1)) return false;  // not a whole number
        // Shifted by one at least, the result is below 2^63 and can be negated without overflow.
        const quint64 u = mant >> -shift;
        *out = neg ? -qint64(u) : qint64(u);
        return true;
    }
    QString toText() const { return kind == Ansi ? zdFromGbk(ansi) : text; }
    QByteArray toBytes() const { return kind == Ansi ? ansi : zdToGbk(text); }
};

// Reads forward through the bytes and never goes back; le() and bytes() check what is left before
// they move the position. It holds a reference, so the byte array must outlive the reader.
class ZdMemBinReader {
  public:
    explicit ZdMemBinReader(const QByteArray& b) : b_(b) {}

    quint64 le(int bytes) {
        need(bytes);
        quint64 v = 0;
        // Through quint8, so that a byte from 0x80 up does not spread its sign over the higher
        // bytes.
        for (int i = 0; i < bytes; ++i) v |= quint64(quint8(b_[p_ + i])) << (8 * i);
        p_ += bytes;
        return v;
    }
    quint8 tag() { return quint8(le(1)); }
    void expectList() {
        if (tag() != zdTagList) corrupt(QStringLiteral("a list was expected"));
    }
    // Reads the value after `t`; false for the end of a list.
    bool value(ZdMemBinValue& v) { return valueOf(tag(), v); }
    // Fills v from the bytes behind the tag. A list tag is not accepted as a value, so lists
    // cannot be nested.
    bool valueOf(quint8 t, ZdMemBinValue& v) {
        switch (t) {
            case zdTagNull:
                return false;
            case zdTagInt8:
                v.kind = ZdMemBinValue::Int;
                v.i = qint8(le(1));
                return true;
            case zdTagInt16:
                v.kind = ZdMemBinValue::Int;
                v.i = qint16(le(2));
                return true;
            case zdTagInt32:
                v.kind = ZdMemBinValue::Int;
                v.i = qint32(le(4));
                return true;
            case zdTagExtended: {
                v.kind = ZdMemBinValue::Ext;
                v.mant = le(8);
                const quint32 se = quint32(le(2));
                v.neg = se & 0x8000u;
                v.exp = int(se & 0x7FFFu);
                return true;
            }
            case zdTagFalse:
                v.kind = ZdMemBinValue::Bool;
                v.b = false;
                return true;
            case zdTagTrue:
                v.kind = ZdMemBinValue::Bool;
                v.b = true;
                return true;
            case zdTagString:
                v.kind = ZdMemBinValue::Ansi;
                v.ansi = bytes(qsizetype(le(1)));
                return true;
            case zdTagLString:
                v.kind = ZdMemBinValue::Ansi;
                v.ansi = bytes(length());
                return true;
            case zdTagUtf8:
                v.kind = ZdMemBinValue::Unicode;
                v.text = QString::fromUtf8(bytes(length()));
                return true;
            case zdTagWString: {
                const qsizetype chars = length();
                // length() has compared the count with the bytes left, but every character takes
                // two. Dividing the rest instead of doubling the count keeps the test free of
                // overflow.
                if (chars > (b_.size() - p_) / 2) truncated();
                const QByteArray raw = bytes(chars * 2);
                v.kind = ZdMemBinValue::Unicode;
                // This constructor copies the characters, so the text does not depend on `raw`,
                // which ends with the block.
                v.text = QString(reinterpret_cast<const QChar*>(raw.constData()), chars);
                return true;
            }
            default:
                // The tag has just been read, so its own place is one before the current position.
                corrupt(QStringLiteral("unexpected value tag %1 at byte %2").arg(t).arg(p_ - 1));
        }
    }
    // Returns the values as one flat row up to the end mark; cutting them into definitions is left
    // to the caller.
    std::vector<ZdMemBinValue> list() {
        expectList();
        std::vector<ZdMemBinValue> out;
        ZdMemBinValue v;
        while (value(v)) out.push_back(v);
        return out;
    }
    [[noreturn]] void corrupt(const QString& what) {
        throw EMemTableError(QStringLiteral("Table file is corrupt: %1").arg(what));
    }

  private:
    qsizetype length() {
        const quint64 n = le(4);
        // Compared while still unsigned and before anything is allocated, so a damaged length
        // cannot ask for more than the file holds.
        if (n > quint64(b_.size() - p_)) truncated();
        return qsizetype(n);
    }
    QByteArray bytes(qsizetype n) {
        need(n);
        QByteArray out = b_.mid(p_, n);
        p_ += n;
        return out;
    }
    void need(qsizetype n) {
        if (n < 0 || p_ + n > b_.size()) truncated();
    }
    [[noreturn]] void truncated() {
        throw EMemTableError(QStringLiteral("Table file is truncated"));
    }

    const QByteArray& b_;
    qsizetype p_ = 0;
};

// The type of the field decides which kinds of value are accepted; a wrong kind throws and thereby
// ends the records in zdMemReadBinary. `cut` can be set only for text and byte fields.
QVariant zdMemBinToValue(ZdMemBinReader& rd, const ZdFileField& f, const ZdMemBinValue& v,
                         bool* cut) {
    *cut = false;
    auto wrong = [&]() -> QVariant {
        rd.corrupt(QStringLiteral("field %1 holds a value of the wrong kind").arg(f.name));
    };
    switch (f.type) {
        case FieldType::SmallInt:
        case FieldType::Integer:
        case FieldType::Word:
        case FieldType::AutoInc: {
            qint64 n = 0;
            // An extended number is accepted too if it is whole: 5.0 becomes 5, while 2.5 counts
            // as the wrong kind.
            if (!v.isNumber() || !v.toInt64(&n)) return wrong();
            return zdMemNormalize(f.type, QVariant(n));
        }
        case FieldType::Boolean:
            if (v.kind == ZdMemBinValue::Bool) return QVariant(v.b);
            if (v.kind == ZdMemBinValue::Int) return QVariant(v.i != 0);
            return wrong();
        case FieldType::Float:
        case FieldType::Currency:
        case FieldType::BCD:
            if (!v.isNumber()) return wrong();
            return QVariant(v.toDouble());
        case FieldType::LargeInt: {
            if (!v.isNumber()) return wrong();
            qint64 n = 0;
            // The exact way comes first, since it keeps all 64 bits; only a number with a fraction
            // goes on to be rounded through double.
            if (v.toInt64(&n)) return QVariant(n);
            const double d = v.toDouble();
            // The bound lies a little under 2^63, about 9.22e18, so the rounded number is sure to
            // fit a qint64.
            if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return wrong();
            return QVariant(qint64(std::llround(d)));
        }
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime: {
            if (!v.isNumber()) return wrong();
            const double d = v.toDouble();
            // Zero reads back as no value, as the stream has no null of its own.
            if (d == 0) return {};
            return zdMemFromDateTimeFloat(f.type, d);
        }
        default:
            if (!v.isText()) return wrong();
            if (zdMemTextValue(f.type)) return zdMemNormalize(f.type, v.toText(), f.size, cut);
            if (zdMemSixBit(f.type)) return zdMemNormalize(f.type, v.toBytes(), f.size, cut);
            return {};  // ADT, Array
    }
}

}  // namespace

// Writes a signature, the version and three lists: field definitions of eight values each, index
// definitions of seven, and the values of all records in a row. Nothing marks the end of a record,
// so the reader finds it by counting fields. Nulls go out as 0, false or an empty text, because a
// null tag would end the list.
QByteArray zdMemWriteBinary(const QVector<ZdFileField>& fields, const QVector<ZdIndexDef>& indexes,
                            TZdMemTableSaveFlags flags, ZdFileRowSource& rows) {
    QByteArray out("TPF0");
    zdMemPutInt(out, 200);
    // Fields that are not written leave no trace here, whatever mtfSkipRest says. A file without
    // definitions can therefore only be read with exactly these fields in this order.
    std::vector<int> carried;
    for (int i = 0; i < fields.size(); ++i)
        if (zdMemFieldWritten(fields[i], flags)) carried.push_back(i);

    // Each list gets its start and end even when it has nothing in it, as the reader expects all
    // three.
    out.append(char(zdTagList));
    if (flags & mtfSaveDef) {
        for (int i : carried) {
            const ZdFileField& f = fields[i];
            // The order and the kinds of these eight values are checked one by one in
            // zdMemReadBinary.
            zdMemPutString(out, f.name);
            zdMemPutString(out, zdMemTypeName(f.type));
            zdMemPutInt(out, f.size);
            zdMemPutString(out, f.displayName);
            zdMemPutString(out, f.editMask);
            zdMemPutInt(out, f.displayWidth);
            zdMemPutBool(out, f.required);
            zdMemPutBool(out, f.readOnly);
        }
    }
    out.append(char(zdTagNull));

    out.append(char(zdTagList));
    if (flags & mtfSaveIndexDef) {
        for (const auto& x : indexes) {
            zdMemPutString(out, x.name);
            zdMemPutString(out, x.fields);
            zdMemPutString(out, x.name);
            zdMemPutBool(out, x.descending);
            zdMemPutBool(out, x.caseInsensitive);
            zdMemPutBool(out, x.nonMaintained);
            zdMemPutBool(out, x.unique);
        }
    }
    out.append(char(zdTagNull));

    out.append(char(zdTagList));
    while (rows.next()) {
        for (int i : carried) {
            const ZdFileField& f = fields[i];
            rows.beforeValue(i);
            const QVariant v = rows.value(i);
            const bool none = !v.isValid() || v.isNull();
            switch (f.type) {
                case FieldType::SmallInt:
                case FieldType::Integer:
                case FieldType::Word:
                case FieldType::AutoInc:
                    zdMemPutInt(out, none ? 0 : v.toLongLong());
                    break;
                case FieldType::Boolean:
                    zdMemPutBool(out, !none && v.toBool());
                    break;
                case FieldType::Float:
                case FieldType::Currency:
                case FieldType::BCD:
                    zdMemPutExtended(out, none ? 0.0 : v.toDouble());
                    break;
                case FieldType::LargeInt:
                    // Stored in the extended format, as the plain integers of this stream end at
                    // 32 bits.
                    zdMemPutExtendedInt(out, none ? 0 : v.toLongLong());
                    break;
                case FieldType::Date:
                case FieldType::Time:
                case FieldType::DateTime:
                    // The reader takes a 0 here as no value.
                    zdMemPutExtended(out, zdMemDateTimeFloat(f.type, v));
                    break;
                default:
                    if (zdMemSixBit(f.type))
                        zdMemPutBytes(out, none ? QByteArray() : v.toByteArray());
                    else
                        zdMemPutString(out, none ? QString() : v.toString());
            }
        }
    }
    out.append(char(zdTagNull));
    return out;
}

// Reads the parts in the order they were written. `carried` is used only when the file brings no
// definitions and must then list the fields that were written. Faults up to the end of the index
// list throw; those among the records are put into c.failure.
ZdFileContent zdMemReadBinary(const QByteArray& file, const QVector<ZdFileField>& carried) {
    ZdFileContent c;
    ZdMemBinReader rd(file);
    // The signature and the version are read and not looked at.
    rd.le(4);
    ZdMemBinValue version;
    rd.value(version);

    const auto defs = rd.list();
    if (defs.size() % 8 != 0) rd.corrupt(QStringLiteral("incomplete field definitions"));
    for (size_t i = 0; i < defs.size(); i += 8) {
        const ZdMemBinValue* d = &defs[i];
        // Checked before any member is read, because a value of another kind would leave that
        // member at its default or at something older.
        if (!d[0].isText() || !d[1].isText() || d[2].kind != ZdMemBinValue::Int || !d[3].isText() ||
            !d[4].isText() || d[5].kind != ZdMemBinValue::Int || d[6].kind != ZdMemBinValue::Bool ||
            d[7].kind != ZdMemBinValue::Bool)
            rd.corrupt(QStringLiteral("malformed field definition"));
        ZdFileField f;
        f.name = d[0].toText();
        const QString typeName = d[1].toText();
        if (!zdMemTypeFromName(typeName, &f.type) || !zdMemStorable(f.type))
            throw EMemTableError(QStringLiteral("Unknown field type (%1)").arg(typeName));
        // Integer tags carry 32 bits at most, so the conversion loses nothing.
        f.size = int(d[2].i);
        f.displayName = d[3].toText();
        f.editMask = d[4].toText();
        f.displayWidth = int(d[5].i);
        f.required = d[6].b;
        f.readOnly = d[7].b;
        c.fields.push_back(f);
    }
    // An empty list cannot be told from a definition that was not saved, and counts as none.
    c.hasFieldDefs = !defs.empty();

    const auto idx = rd.list();
    if (idx.size() % 7 != 0) rd.corrupt(QStringLiteral("incomplete index definitions"));
    for (size_t i = 0; i < idx.size(); i += 7) {
        const ZdMemBinValue* d = &idx[i];
        for (int k = 0; k < 3; ++k)
            if (!d[k].isText()) rd.corrupt(QStringLiteral("malformed index definition"));
        for (int k = 3; k < 7; ++k)
            if (d[k].kind != ZdMemBinValue::Bool)
                rd.corrupt(QStringLiteral("malformed index definition"));
        ZdIndexDef x;
        // The third value is the name that counts; the first one stands in when it is empty.
        x.name = d[2].toText().isEmpty() ? d[0].toText() : d[2].toText();
        x.fields = d[1].toText();
        x.descending = d[3].b;
        x.caseInsensitive = d[4].b;
        x.nonMaintained = d[5].b;
        x.unique = d[6].b;
        c.indexes.push_back(x);
    }
    c.hasIndexDefs = !idx.empty();
    if (!c.hasFieldDefs) c.fields = carried;

    // Taken after the fallback above, because it has to be the width of the fields that are really
    // used.
    const int width = int(c.fields.size());
    ZdMemBinValue v;
    std::vector<QVariant> row;
    // A value that cannot be read ends the records there: the whole ones before it stay.
    try {
        rd.expectList();
        for (;;) {
            if (!rd.value(v)) break;
            // Has to come before the field is looked up, which would reach into an empty list.
            if (width == 0) rd.corrupt(QStringLiteral("values without fields"));
            // The values gathered so far give the index of the field. It stays below width, since
            // a full row is cleared at once.
            const ZdFileField& f = c.fields[int(row.size())];
            bool cut = false;
            row.push_back(zdMemBinToValue(rd, f, v, &cut));
            if (cut) zdMemNoteCut(c, f);
            if (int(row.size()) == width) {
                c.rows.push_back(std::move(row));
                // A moved-from vector may hold anything; it has to be truly empty, because its
                // size picks the next field.
                row.clear();
            }
        }
        // The list ended in the middle of a record. With three fields and seven values, two rows
        // are kept and the seventh value is dropped with this failure.
        if (!row.empty()) rd.corrupt(QStringLiteral("the last record is incomplete"));
    } catch (const EMemTableError& e) {
        c.failure = e.message();
    }
    return c;
}

}  // namespace erp::zdlib
