/*
 * Reads .xlsx workbooks into plain sheet data in memory and chooses between the two Excel readers
 * by a file's first bytes. readWorkbook() leads to readXlsx(), which opens the zip package,
 * follows the relationships from the root to the workbook part, loads the shared strings and
 * styles, and then streams the worksheets through readSheet(). Both tables have to be ready before
 * the sheets, because cells hold only indexes into them. SheetCells leaves rows and columns in
 * ascending order, which the binary searches of SheetData rely on. One cell budget covers the
 * whole workbook, and damaged input ends the reading with an OfficeError.
 */
#include <minizip/unzip.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QTime>
#include <QXmlStreamReader>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

#include "platform/office/OfficeFile.h"
#include "platform/office/SheetReader.h"
#include "platform/office/XmlPullReader.h"

namespace erp::office {

namespace xlsx_reader_detail {

// The QXmlStreamReader loops here stop at atEnd(), which is also true after a parse error, so this
// check has to follow them. Without it a part that breaks off halfway would pass for a shorter
// one.
void checkXml(const QXmlStreamReader& xml, const QString& part) {
    if (xml.hasError())
        throw OfficeError(
            QStringLiteral("Excel文件内容有误（%1）：%2").arg(part, xml.errorString()));
}

// Whole binary megabytes, rounded down, for error texts: 1572864 bytes gives "1".
QString megabytes(qint64 bytes) {
    return QString::number(bytes >> 20);
}

// The zip package of an .xlsx file.
class Package {
  public:
    explicit Package(const QString& path)
        : path_(path), zip_(unzOpen64(nativePath(path).constData())) {
        // When this throws, the destructor does not run, so unzClose() there only gets a handle
        // that was really opened.
        if (!zip_) throw OfficeError(QStringLiteral("无法读取Excel文件：%1").arg(path));
    }
    ~Package() { unzClose(zip_); }
    // A copy would close the same zip handle a second time.
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    const QString& path() const { return path_; }

    bool has(const QString& part) const {
        // The 2 makes minizip ignore case when it compares names. openPart() asks for the same, so
        // a part found here is also found when it is read.
        return unzLocateFile(zip_, part.toUtf8().constData(), 2) == UNZ_OK;
    }

    // The part's bytes (at most `limit` of them unpacked); empty when the part
    // is missing and optional.
    QByteArray read(const QString& part, bool required = true,
                    qint64 limit = kMaxOtherPartBytes) const {
        // A missing optional part and an empty one both come back as an empty array;
        // readRelationships() and readStyles() treat the two alike.
        if (!openPart(part, required, limit)) return {};
        QByteArray data;
        char buffer[65536];
        int n;
        while ((n = unzReadCurrentFile(zip_, buffer, sizeof buffer)) > 0) {
            // openPart() has compared the size the zip states, but that number may be wrong, so
            // the bytes really unpacked are counted as well. The test comes before the append,
            // which keeps `data` within the limit, and the part is closed by hand because
            // tooLarge() throws.
            if (data.size() + n > limit) {
                unzCloseCurrentFile(zip_);
                tooLarge(part, limit);
            }
            data.append(buffer, n);
        }
        // minizip compares the checksum when a part that was read to its end is closed, so damaged
        // content may show only in this result. Closing first also means that a failed read does
        // not leave the part open.
        const int closeRc = unzCloseCurrentFile(zip_);
        if (n < 0 || closeRc != UNZ_OK) fail(part);
        return data;
    }

    // Streams the part through `parse`, which reads it with the pull reader
    // it is given (a piece at a time: a worksheet never lies in memory
    // whole); false when the part is missing and optional. Reading more than
    // `limit` bytes, whatever the zip's header claimed, ends the reading.
    template <typename Parse>
    bool stream(const QString& part, qint64 limit, Parse&& parse, bool required = true) const {
        // The zip handle has one open part at a time, so `parse` must not call read() or stream()
        // on the same package.
        if (!openPart(part, required, limit)) return false;
        // `parse`, fail() and tooLarge() can throw, so the part is closed by a destructor,
        // whichever way the function is left.
        struct Close {
            unzFile zip;
            ~Close() { unzCloseCurrentFile(zip); }
        } close{zip_};
        qint64 read = 0;
        XmlPullReader xml(
            [&](char* into, qint64 max) -> qint64 {
                // The cap of 1 MiB per piece makes the qint64 request fit the unsigned argument
                // and the int result. At the end of the part the count is 0, which is handed on as
                // it is.
                const int n = unzReadCurrentFile(
                    zip_, into, static_cast<unsigned>(std::min<qint64>(max, 1 << 20)));
                if (n < 0) fail(part);
                read += n;
                if (read > limit) tooLarge(part, limit);
                return n;
            },
            part);
        parse(xml);
        return true;
    }

    [[noreturn]] void fail(const QString& part) const {
        throw OfficeError(QStringLiteral("Excel文件 %1 已损坏（%2）").arg(path_, part));
    }

  private:
    // On true the part is left open and the caller has to close it. The stated size is compared
    // before opening, so a part that admits to being too large is refused without unpacking a
    // byte.
    bool openPart(const QString& part, bool required, qint64 limit) const {
        if (unzLocateFile(zip_, part.toUtf8().constData(), 2) != UNZ_OK) {
            if (!required) return false;
            throw OfficeError(QStringLiteral("Excel文件 %1 缺少 %2").arg(path_, part));
        }
        unz_file_info64 info{};
        if (unzGetCurrentFileInfo64(zip_, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            fail(part);
        if (info.uncompressed_size > static_cast<quint64>(limit)) tooLarge(part, limit);
        if (unzOpenCurrentFile(zip_) != UNZ_OK) fail(part);
        return true;
    }
    [[noreturn]] void tooLarge(const QString& part, qint64 limit) const {
        throw OfficeError(QStringLiteral("Excel文件 %1 的 %2 解压后超过 %3 MB，不能读取")
                              .arg(path_, part, megabytes(limit)));
    }
    QString path_;
    unzFile zip_;
};

// Relationship id -> target part, resolved against the folder of the source part.
QHash<QString, QString> readRelationships(const Package& zip, const QString& sourcePart,
                                          QHash<QString, QString>* byType = nullptr) {
    // For "xl/workbook.xml" the folder is "xl/" and the relationships lie in
    // "xl/_rels/workbook.xml.rels". The empty source part stands for the package itself and gives
    // "_rels/.rels".
    const int slash = sourcePart.lastIndexOf(u'/');
    const QString folder = slash < 0 ? QString() : sourcePart.left(slash + 1);
    const QString relsPart =
        folder + QStringLiteral("_rels/") + sourcePart.mid(slash + 1) + QStringLiteral(".rels");
    QHash<QString, QString> targets;
    const QByteArray data = zip.read(relsPart, false);
    if (data.isEmpty()) return targets;
    QXmlStreamReader xml(data);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == u"Relationship") {
            const auto a = xml.attributes();
            QString target = a.value(QLatin1String("Target")).toString();
            // An external target lies outside the package and names no part, so it goes into
            // neither table.
            if (a.value(QLatin1String("TargetMode")) == u"External") continue;
            // A leading slash counts from the package root; other targets are relative to the
            // folder of the source part.
            if (target.startsWith(u'/'))
                target.remove(0, 1);
            else
                target = folder + target;
            // Resolve "../" segments.
            QStringList parts;
            // Zip entries are looked up by their plain path, so the dots have to go:
            // "xl/../docProps/app.xml" collects "xl", drops it at ".." and ends as
            // "docProps/app.xml". A ".." with nothing left to drop is ignored.
            for (const QString& p : target.split(u'/')) {
                if (p == u"..") {
                    if (!parts.isEmpty()) parts.removeLast();
                } else if (p != u"." && !p.isEmpty())
                    parts << p;
            }
            target = parts.join(u'/');
            targets.insert(a.value(QLatin1String("Id")).toString(), target);
            if (byType) {
                const QString type = a.value(QLatin1String("Type")).toString();
                // The key is the last segment of the type URI, such as "styles", whatever stands
                // before it. A later relationship of the same type replaces the earlier one, so
                // this table suits types that occur once, not worksheets, which are found by id.
                byType->insert(type.mid(type.lastIndexOf(u'/') + 1), target);
            }
        }
    }
    checkXml(xml, relsPart);
    return targets;
}

// Undoes the "_xHHHH_" spelling of characters (control characters, and
// "_x005F_" for an underscore that starts such a spelling).
QString unescapeCharacters(const QString& text) {
    if (!text.contains(QStringLiteral("_x"))) return text;
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The spelling takes seven characters, from the underscore at i to the one at i + 6, so
        // the length is tested before either is touched. If the four in between are not a
        // hexadecimal number, the text is copied unchanged.
        if (text[i] == u'_' && i + 6 < text.size() && text[i + 1] == u'x' && text[i + 6] == u'_') {
            bool ok = false;
            const ushort code = text.mid(i + 2, 4).toUShort(&ok, 16);
            if (ok) {
                out += QChar(code);
                // Together with the loop's own step this passes all seven characters, and the
                // result is not scanned again. "_x005F_x000D_" therefore becomes "_" followed by
                // the untouched "x000D_", the literal text "_x000D_", and not a carriage return.
                i += 6;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

// Text of an <si> or <is> element (`outer`): its <t> pieces, phonetic runs left out.
template <size_t N>
QString readRichText(XmlPullReader& xml, const char (&outer)[N]) {
    // A string with mixed formatting is split into runs with a <t> each, and these are joined:
    // "ab" and "cd" give "abcd". <rPh> holds reading aids with <t> elements of their own, so text
    // counts only while `phonetic` is 0. Reading stops at the end tag of `outer`, from where the
    // caller's loop goes on.
    QString text;
    int phonetic = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.nameIs("rPh"))
                ++phonetic;
            else if (xml.nameIs("t") && phonetic == 0)
                text += unescapeCharacters(QString::fromUtf8(xml.readElementText()));
        } else if (xml.isEndElement()) {
            if (xml.nameIs("rPh"))
                --phonetic;
            else if (xml.nameIs(outer))
                break;
        }
    }
    return text;
}

QStringList readSharedStrings(XmlPullReader& xml) {
    QStringList strings;
    while (!xml.atEnd()) {
        xml.readNext();
        // An <si> without text still adds an empty string. Cells refer to these entries by
        // position, so leaving one out would shift every string after it.
        if (xml.isStartElement() && xml.nameIs("si")) strings << readRichText(xml, "si");
    }
    return strings;
}

// For built-in formats a style gives just the id, without a format text, so the text comes from
// this table. readStyles() uses it when the file defines no format under that id, and dateKindOf()
// then works on the text. Unknown ids count as "General", which leaves the value a number.
QString builtinNumberFormat(int id) {
    switch (id) {
        case 0:
            return QStringLiteral("General");
        case 1:
            return QStringLiteral("0");
        case 2:
            return QStringLiteral("0.00");
        case 3:
            return QStringLiteral("#,##0");
        case 4:
            return QStringLiteral("#,##0.00");
        case 9:
            return QStringLiteral("0%");
        case 10:
            return QStringLiteral("0.00%");
        case 11:
            return QStringLiteral("0.00E+00");
        case 12:
            return QStringLiteral("# ?/?");
        case 13:
            return QStringLiteral("# ?\?/?\?");
        case 14:
            return QStringLiteral("m/d/yyyy");
        case 15:
            return QStringLiteral("d-mmm-yy");
        case 16:
            return QStringLiteral("d-mmm");
        case 17:
            return QStringLiteral("mmm-yy");
        case 18:
            return QStringLiteral("h:mm AM/PM");
        case 19:
            return QStringLiteral("h:mm:ss AM/PM");
        case 20:
            return QStringLiteral("h:mm");
        case 21:
            return QStringLiteral("h:mm:ss");
        case 22:
            return QStringLiteral("m/d/yyyy h:mm");
        case 32:
            // 32 and 33 need cases of their own because they lie within the range 27 to 36, which
            // the default branch takes for dates.
            return QStringLiteral("h:mm");  // h"时"mm"分" in the Chinese locale
        case 33:
            return QStringLiteral("h:mm:ss");  // h"时"mm"分"ss"秒"
        case 37:
            return QStringLiteral("#,##0 ;(#,##0)");
        case 38:
            return QStringLiteral("#,##0 ;[Red](#,##0)");
        case 39:
            return QStringLiteral("#,##0.00;(#,##0.00)");
        case 40:
            return QStringLiteral("#,##0.00;[Red](#,##0.00)");
        case 45:
            return QStringLiteral("mm:ss");
        case 46:
            return QStringLiteral("[h]:mm:ss");
        case 47:
            return QStringLiteral("mm:ss.0");
        case 48:
            return QStringLiteral("##0.0E+0");
        case 49:
            return QStringLiteral("@");
        default:
            // The locale's date formats (Chinese year/month/day forms).
            if ((id >= 27 && id <= 36) || (id >= 50 && id <= 58))
                return QStringLiteral("yyyy-mm-dd");
            return QStringLiteral("General");
    }
}

// Decides what serialValue() makes of a numeric cell; None leaves it a plain number.
enum class DateKind { None, Date, Time, DateTime };

// Whether a number format shows a date, a time or both: its date and time
// letters outside quoted text, escapes and [colour] sections.
DateKind dateKindOf(const QString& format) {
    // Both contain letters or signs but no date pattern, so they are settled before the letters
    // are looked at.
    if (format.compare(u"General", Qt::CaseInsensitive) == 0 || format == u"@")
        return DateKind::None;
    bool date = false, time = false, month = false;
    // Only the first section, the one up to the first semicolon, is examined; the sections for
    // negative numbers, zero and text do not count.
    const QString section = format.section(u';', 0, 0);
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar ch = section[i];
        if (ch == u'"') {
            // Jumps to the closing quote so that the letters of a quoted unit are not taken for
            // date letters. A quote that is never closed ends the scan.
            i = section.indexOf(u'"', i + 1);
            if (i < 0) break;
        } else if (ch == u'\\' || ch == u'_' || ch == u'*') {
            // The character after a backslash is literal, after "_" it sets the width of a gap,
            // and after "*" it is the fill character. In each case it is no pattern letter and is
            // skipped.
            ++i;
        } else if (ch == u'[') {
            const qsizetype end = section.indexOf(u']', i);
            // The bracket is taken as a whole, since the "d" of "[Red]" would otherwise look like
            // a day. Of the bracketed words only the elapsed time units matter: "[h]:mm:ss" is a
            // time.
            const QString inner = section.mid(i + 1, end - i - 1).toLower();
            if (inner == u"h" || inner == u"hh" || inner == u"m" || inner == u"mm" ||
                inner == u"s" || inner == u"ss")
                time = true;  // elapsed time
            if (end < 0) break;
            i = end;
        } else {
            switch (ch.toLower().unicode()) {
                case u'y':
                case u'd':
                case u'e':
                    date = true;
                    break;
                case u'h':
                case u's':
                    time = true;
                    break;
                case u'm':
                    // Whether "m" means month or minute is not known until the whole section has
                    // been seen, so it is only noted here. "h:mm" sets both `time` and `month` and
                    // ends as Time; "mmm-yy" ends as Date.
                    month = true;
                    break;
                default:
                    break;
            }
        }
    }
    if (month && !time) date = true;  // "m" beside hours or seconds means minutes
    if (date && time) return DateKind::DateTime;
    if (date) return DateKind::Date;
    if (time) return DateKind::Time;
    return DateKind::None;
}

// Takes the last six hex digits, so the alpha of an ARGB value is dropped: "FF1F4E79" gives
// 0x1F4E79. The result is -1 when there is no usable rgb attribute, as with a colour given by
// theme or index.
int parseColour(const QXmlStreamAttributes& a) {
    const QString rgb = a.value(QLatin1String("rgb")).toString();
    if (rgb.size() < 6) return -1;
    bool ok = false;
    const int value = rgb.right(6).toInt(&ok, 16);
    return ok ? value : -1;
}

// The two vectors run in parallel and are never empty once readStyles() returns. readSheet()
// depends on both: it checks a cell's style index against `formats` alone, falls back to 0, and
// then indexes `dateKinds` with it.
struct Styles {
    std::vector<CellFormat> formats;  // by cellXfs index
    std::vector<DateKind> dateKinds;
};

Styles readStyles(const QByteArray& data) {
    Styles styles;
    QHash<int, QString> numberFormats;
    struct Font {
        bool bold = false;
        double size = 0;
        int colour = -1;
    };
    std::vector<Font> fonts;
    std::vector<int> fills;
    std::vector<bool> borders;
    // A package without styles still gets one "General" entry, so that index 0 is valid for its
    // cells.
    if (data.isEmpty()) {
        styles.formats.push_back(CellFormat{QStringLiteral("General")});
        styles.dateKinds.push_back(DateKind::None);
        return styles;
    }
    QXmlStreamReader xml(data);
    // Name of the enclosing list. Elements such as <font>, <fill>, <border> and <xf> also occur in
    // other lists, for example under <dxfs> or <cellStyleXfs>, and must not be counted there,
    // because the ids in <cellXfs> are positions within one list.
    QString section;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement()) {
            if (xml.name() == section) section.clear();
            continue;
        }
        if (!xml.isStartElement()) continue;
        const auto name = xml.name();
        const auto a = xml.attributes();
        if (name == u"numFmts" || name == u"fonts" || name == u"fills" || name == u"borders" ||
            name == u"cellXfs" || name == u"cellStyleXfs" || name == u"dxfs" ||
            name == u"cellStyles") {
            section = name.toString();
        } else if (name == u"numFmt" && section == u"numFmts") {
            numberFormats.insert(a.value(QLatin1String("numFmtId")).toInt(),
                                 a.value(QLatin1String("formatCode")).toString());
        } else if (name == u"font" && section == u"fonts") {
            fonts.push_back({});
        } else if (section == u"fonts" && !fonts.empty()) {
            if (name == u"b") {
                const auto v = a.value(QLatin1String("val"));
                // A bare <b/> switches bold on; val="0" switches it off again.
                fonts.back().bold = v.isEmpty() || v == u"1" || v == u"true";
            } else if (name == u"sz") {
                fonts.back().size = a.value(QLatin1String("val")).toDouble();
            } else if (name == u"color") {
                fonts.back().colour = parseColour(a);
            }
        } else if (name == u"fill" && section == u"fills") {
            fills.push_back(-1);
        } else if (name == u"fgColor" && section == u"fills" && !fills.empty()) {
            fills.back() = parseColour(a);
        } else if (name == u"border" && section == u"borders") {
            borders.push_back(false);
        } else if (section == u"borders" && !borders.empty() &&
                   (name == u"left" || name == u"right" || name == u"top" || name == u"bottom")) {
            // One side with a line style is enough to count as a border; diagonal lines are not
            // considered.
            if (!a.value(QLatin1String("style")).isEmpty() &&
                a.value(QLatin1String("style")) != u"none")
                borders.back() = true;
        } else if (name == u"xf" && section == u"cellXfs") {
            CellFormat f;
            const int numFmtId = a.value(QLatin1String("numFmtId")).toInt();
            // Fonts, fills, borders and number formats are looked up at once, so their lists have
            // to stand before <cellXfs>, which is the order the format prescribes. A format
            // defined in the file wins over the built-in one with the same id.
            f.numberFormat = numberFormats.value(numFmtId, builtinNumberFormat(numFmtId));
            // A negative id becomes a huge size_t and fails the range test, which leaves the
            // defaults in place. A missing attribute reads as 0, the first font.
            const auto fontId = static_cast<size_t>(a.value(QLatin1String("fontId")).toInt());
            if (fontId < fonts.size()) {
                f.bold = fonts[fontId].bold;
                f.fontSize = fonts[fontId].size;
                f.fontColour = fonts[fontId].colour;
            }
            const auto fillId = static_cast<size_t>(a.value(QLatin1String("fillId")).toInt());
            if (fillId < fills.size()) f.fillColour = fills[fillId];
            const auto borderId = static_cast<size_t>(a.value(QLatin1String("borderId")).toInt());
            if (borderId < borders.size()) f.border = borders[borderId];
            styles.formats.push_back(f);
            // Worked out once for each style, so that readSheet() need not scan the format text
            // again for every cell.
            styles.dateKinds.push_back(dateKindOf(f.numberFormat));
        } else if (name == u"alignment" && section == u"cellXfs" && !styles.formats.empty()) {
            // <alignment> is a child of the <xf> just added, so it amends the last entry.
            const auto h = a.value(QLatin1String("horizontal"));
            styles.formats.back().hAlign = h == u"center" || h == u"centerContinuous"
                                               ? HAlign::Center
                                           : h == u"left"  ? HAlign::Left
                                           : h == u"right" ? HAlign::Right
                                                           : HAlign::General;
        }
    }
    checkXml(xml, QStringLiteral("styles"));
    if (styles.formats.empty()) {
        styles.formats.push_back(CellFormat{QStringLiteral("General")});
        styles.dateKinds.push_back(DateKind::None);
    }
    return styles;
}

// "AB12" -> (12, 28); (0, 0) when it is not a reference.
std::pair<int, int> parseReference(QStringView ref) {
    int column = 0, row = 0;
    qsizetype i = 0;
    while (i < ref.size() && ref[i].isLetter()) {
        // Letters are digits in base 26 without a zero: in "AB", A gives 1 and B gives 1 * 26 + 2
        // = 28. Testing the limit after each letter keeps a long run of letters from overflowing;
        // the row below is guarded in the same way.
        column = column * 26 + (ref[i].toUpper().unicode() - u'A' + 1);
        if (column > 16384) return {0, 0};
        ++i;
    }
    while (i < ref.size() && ref[i].isDigit()) {
        row = row * 10 + (ref[i].unicode() - u'0');
        if (row > 1048576) return {0, 0};
        ++i;
    }
    if (i != ref.size()) return {0, 0};
    // Either half may be missing: "AB" gives (0, 28) and "12" gives (12, 0). readSheet() accepts a
    // cell reference without a row and stays in the current one.
    return {row, column};
}

// "B2:D5" gives {2, 2, 5, 4}, and a single reference gives a range of one cell. A half that cannot
// be read leaves zeros, which the caller has to test for.
CellRange parseRange(QStringView ref) {
    const qsizetype colon = ref.indexOf(u':');
    const auto [r1, c1] = parseReference(colon < 0 ? ref : ref.left(colon));
    const auto [r2, c2] = colon < 0 ? std::pair{r1, c1} : parseReference(ref.mid(colon + 1));
    return {r1, c1, r2, c2};
}

// The format only says how a number is shown, so the type follows the value where the two differ.
// A date format on 45000.5 keeps the time as a QDateTime, and a time format on 1.5 keeps the day;
// 0.5 as a time is noon. A serial outside the supported range stays a number.
QVariant serialValue(double serial, DateKind kind, bool date1904) {
    const QDateTime dt = excelSerialToDateTime(serial, date1904);
    if (!dt.isValid()) return serial;
    switch (kind) {
        case DateKind::Date:
            if (dt.time() == QTime(0, 0)) return dt.date();
            return dt;
        case DateKind::Time:
            if (serial < 1) return dt.time();
            return dt;
        default:
            return dt;
    }
}

// Collects the cells of a sheet as the file gives them and counts them
// against the workbook's limit.
class SheetCells {
  public:
    SheetCells(SheetData& sheet, qint64& cellsLeft, const QString& path)
        : sheet_(sheet), cellsLeft_(cellsLeft), path_(path) {}

    // The budget is held by reference and runs on from sheet to sheet. It is taken down before the
    // test, so exactly kMaxCells cells are allowed and the next one throws.
    void add(int row, int column, SheetCell cell) {
        if (--cellsLeft_ < 0)
            throw OfficeError(QStringLiteral("Excel文件 %1 的单元格超过%2万个，不能读取")
                                  .arg(path_)
                                  .arg(kMaxCells / 10000));
        auto& rows = sheet_.rows;
        if (rows.empty() || rows.back().number != row) {
            // Comparing with the previous row is enough to notice disorder. Rows 1, 2, 1 make
            // three entries here, the last of them a second entry for row 1, and finish() joins
            // the two.
            if (!rows.empty() && rows.back().number > row) unordered_ = true;
            rows.push_back(SheetRow{row, {}});
        }
        auto& cells = rows.back().cells;
        // Equality counts as disorder too, because a repeated cell has to pass through finish() to
        // be reduced to one.
        if (!cells.empty() && cells.back().first >= column) unordered_ = true;
        cells.emplace_back(column, std::move(cell));
    }

    // Puts rows and cells written out of order (as some writers do) in
    // order; of a cell given twice the later one holds.
    void finish() {
        // Files written in order, the usual case, skip the sorting altogether.
        if (!unordered_) return;
        auto& rows = sheet_.rows;
        // Both sorts have to be stable: entries with the same row or column then keep the order of
        // the file, and overwriting unique.back() below leaves the one written last.
        std::stable_sort(rows.begin(), rows.end(),
                         [](const SheetRow& a, const SheetRow& b) { return a.number < b.number; });
        std::vector<SheetRow> merged;
        for (SheetRow& r : rows) {
            if (!merged.empty() && merged.back().number == r.number) {
                auto& into = merged.back().cells;
                into.insert(into.end(), std::make_move_iterator(r.cells.begin()),
                            std::make_move_iterator(r.cells.end()));
            } else {
                merged.push_back(std::move(r));
            }
        }
        for (SheetRow& r : merged) {
            auto& cells = r.cells;
            std::stable_sort(cells.begin(), cells.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            std::vector<std::pair<int, SheetCell>> unique;
            for (auto& c : cells) {
                if (!unique.empty() && unique.back().first == c.first)
                    unique.back() = std::move(c);
                else
                    unique.push_back(std::move(c));
            }
            cells = std::move(unique);
        }
        rows = std::move(merged);
    }

  private:
    SheetData& sheet_;
    qint64& cellsLeft_;
    QString path_;
    bool unordered_ = false;
};

// The number a <v> holds as QString::toDouble() reads it (`ok` false when it
// holds none); the plain decimals that make up a sheet are read straight
// from the bytes.
double cellNumber(QByteArrayView v, bool* ok) {
    bool plain = !v.isEmpty();
    // Only characters of a plain decimal take the quick way. from_chars() would also accept words
    // such as "inf" and "nan"; these go to the QString reading below.
    for (const char c : v)
        plain = plain && ((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' ||
                          c == 'E');
    if (plain) {
        double number = 0;
        // from_chars() knows no leading plus sign, so "+5" fails here and is read below.
        const auto [end, error] = std::from_chars(v.begin(), v.end(), number);
        // Out of range, subnormal or anything left over: as QString reads it.
        if (error == std::errc() && end == v.end() && std::isfinite(number) &&
            (number == 0 || std::fabs(number) >= std::numeric_limits<double>::min())) {
            *ok = true;
            return number;
        }
    }
    return Utf16Value(v).view().toDouble(ok);
}

// The index a <v> of a shared string holds, as QString::trimmed().toInt() reads it.
int cellIndex(QByteArrayView v, bool* ok) {
    // Nine digits give at most 999999999, which fits an int, so the loop below needs no overflow
    // test. Longer, padded or signed text, and an empty value, take the slower path, which sets
    // `ok` itself.
    bool digits = !v.isEmpty() && v.size() <= 9;
    for (const char c : v) digits = digits && c >= '0' && c <= '9';
    if (!digits) return Utf16Value(v).view().trimmed().toInt(ok);
    int index = 0;
    for (const char c : v) index = index * 10 + (c - '0');
    *ok = true;
    return index;
}

// What a cell's "t" says its value is.
enum class CellType { Number, SharedString, InlineString, FormulaString, Error, Boolean, Date };

CellType cellType(QByteArrayView t) {
    if (t == "s") return CellType::SharedString;
    if (t == "inlineStr") return CellType::InlineString;
    if (t == "str") return CellType::FormulaString;
    if (t == "e") return CellType::Error;
    if (t == "b") return CellType::Boolean;
    if (t == "d") return CellType::Date;
    return CellType::Number;  // "n", none, or one we do not know
}

template <size_t N>
int intAttribute(const XmlPullReader& xml, const char (&name)[N]) {
    // Text that is no number gives 0. readSheet() takes that as "no row number" for "r" and as the
    // first format for "s".
    return Utf16Value(xml.attribute(name)).view().toInt();
}

template <size_t N>
double doubleAttribute(const XmlPullReader& xml, const char (&name)[N]) {
    return Utf16Value(xml.attribute(name)).view().toDouble();
}

// Works through one worksheet in a single pass. `row` and `nextColumn` carry the position forward
// for rows and cells that do not state their own; the values go through SheetCells, while merges,
// row heights and column widths go straight into `sheet`.
void readSheet(XmlPullReader& xml, const QString& path, const QString& part, SheetData& sheet,
               const QStringList& sharedStrings, const Styles& styles, bool date1904,
               qint64& cellsLeft) {
    SheetCells held(sheet, cellsLeft, path);
    int row = 0, nextColumn = 1;
    std::string v;  // the text of a cell's <v>, its room kept from cell to cell
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        if (xml.nameIs("row")) {
            const int r = intAttribute(xml, "r");
            // A row without a number follows the one before it. `nextColumn` starts over with each
            // row.
            row = r > 0 ? r : row + 1;
            nextColumn = 1;
            if (xml.attribute("customHeight") == "1" || xml.attribute("customHeight") == "true")
                sheet.rowHeights[row] = doubleAttribute(xml, "ht");
        } else if (xml.nameIs("c")) {
            // A cell without a reference stands to the right of the one before: after "C5" the
            // next is column 4 of row 5.
            int column = nextColumn;
            if (xml.hasAttribute("r")) {
                const auto [r, c] = parseReference(Utf16Value(xml.attribute("r")).view());
                if (c == 0) throw OfficeError(QStringLiteral("Excel文件内容有误（%1）").arg(part));
                column = c;
                if (r > 0) row = r;
            }
            // Covers a cell that comes before any row number is known.
            if (row == 0) row = 1;
            // parseReference() limits only what is written in a reference. Positions reached by
            // counting on, or taken from the number of a <row>, are checked here.
            if (row > 1048576 || column > 16384)
                throw OfficeError(QStringLiteral("Excel文件内容有误（%1）").arg(part));
            nextColumn = column + 1;
            const CellType type = cellType(xml.attribute("t"));
            int format = intAttribute(xml, "s");
            // An index outside the table falls back to the first style, which also makes the later
            // access to `dateKinds` valid.
            if (format < 0 || static_cast<size_t>(format) >= styles.formats.size()) format = 0;
            QString inlineText;
            bool hasInline = false, hasValue = false;
            v.clear();
            while (!xml.atEnd()) {
                xml.readNext();
                if (xml.isStartElement()) {
                    if (xml.nameIs("v")) {
                        const QByteArrayView text = xml.readElementText();
                        // The text is copied because the loop reads on to the end of the cell
                        // before the value is worked out, which needs the type and style as well.
                        v.assign(text.data(), size_t(text.size()));
                        hasValue = true;
                    } else if (xml.nameIs("is")) {
                        inlineText = readRichText(xml, "is");
                        hasInline = true;
                    } else {
                        // Skipping the element whole keeps its contents from being seen as parts
                        // of the cell.
                        xml.skipCurrentElement();  // <f>, <extLst>
                    }
                } else if (xml.isEndElement() && xml.nameIs("c")) {
                    break;
                }
            }
            const auto text = [&] { return hasValue ? QString::fromUtf8(v) : QString(); };
            QVariant value;
            switch (type) {
                case CellType::SharedString: {
                    bool ok = false;
                    const int index = cellIndex(v, &ok);
                    // A bad index means a damaged file and stops the import, since a blank or
                    // wrong text would go unnoticed. A cell without <v> is merely empty and does
                    // not touch the list.
                    if (hasValue && (!ok || index < 0 || index >= sharedStrings.size()))
                        throw OfficeError(
                            QStringLiteral("Excel文件 %1 的工作表“%2”第%3行第%4列引用的共享字符串"
                                           "（序号%5）不存在，文件已损坏")
                                .arg(path, sheet.name)
                                .arg(row)
                                .arg(column)
                                .arg(text().trimmed()));
                    if (hasValue) value = sharedStrings[index];
                    break;
                }
                case CellType::InlineString:
                    if (hasInline) value = inlineText;
                    break;
                case CellType::FormulaString:
                    value = unescapeCharacters(text());
                    break;
                case CellType::Error:
                    // An error value is kept as the text the file gives, such as "#N/A".
                    value = text();
                    break;
                case CellType::Boolean:
                    // An empty <v> leaves the value null, not false.
                    if (!v.empty()) {
                        const QString b = text().trimmed();
                        value = (b == u"1" || b == u"true");
                    }
                    break;
                case CellType::Date: {
                    const QString d = text();
                    // ISO text is tried as date with time first and then as a date alone; midnight
                    // is reduced to a QDate, as serialValue() does for date formats. Text that is
                    // neither is kept as it stands.
                    const QDateTime dt = QDateTime::fromString(d, Qt::ISODateWithMs);
                    if (dt.isValid())
                        value = dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
                    else if (const QDate day = QDate::fromString(d, Qt::ISODate); day.isValid())
                        value = day;
                    else
                        value = d;
                    break;
                }
                case CellType::Number:
                    if (!v.empty()) {
                        bool ok = false;
                        const double number = cellNumber(v, &ok);
                        const DateKind kind = styles.dateKinds[static_cast<size_t>(format)];
                        // Text that is no number is kept as text, so the content is not lost.
                        if (!ok)
                            value = text();
                        else if (kind != DateKind::None)
                            value = serialValue(number, kind, date1904);
                        else
                            value = number;
                    }
                    break;
            }
            // An empty cell is dropped only in the first style. Blank cells with another style are
            // kept, since they may carry a border or fill. Dropped cells do not use up the budget.
            if (value.isNull() && format == 0) continue;
            held.add(row, column, SheetCell{value, format});
        } else if (xml.nameIs("mergeCell")) {
            const CellRange range = parseRange(Utf16Value(xml.attribute("ref")).view());
            // Row 0 means that the reference could not be read or names no row; such a merge is
            // left out.
            if (range.firstRow > 0 && range.lastRow > 0) sheet.merges.push_back(range);
        } else if (xml.nameIs("col")) {
            if (xml.attribute("customWidth") == "1" || xml.attribute("customWidth") == "true" ||
                xml.hasAttribute("width")) {
                // A missing "max" reads as 0, below the first column, so the loop further down
                // does nothing.
                const int first = std::max(intAttribute(xml, "min"), 1);
                const int last = std::min(intAttribute(xml, "max"), 16384);
                // The file holds the width with the cell padding of the default
                // font (Calibri 11: 7-pixel digits, 5 pixels of padding); the
                // user sees and sets it without.
                const double pixels = std::round(doubleAttribute(xml, "width") * 7);
                // A stored width of 9.140625 is 64 pixels and gives (64 - 5) / 7 = 8.43. Narrow
                // columns are scaled evenly instead, 6 pixels giving 0.5; both formulas meet at 12
                // pixels with a width of 1.
                const double width = pixels >= 12 ? (pixels - 5) / 7 : pixels / 12;
                // One entry for a range that covers the rest of the sheet: a
                // column setting for "all columns" is a style, not a layout.
                if (last - first < 256)
                    for (int c = first; c <= last; ++c)
                        sheet.columnWidths[c] = std::round(width * 100) / 100;
            }
        }
    }
    // Has to come after the last cell, because SheetData's lookups need sorted rows and columns
    // without duplicates.
    held.finish();
}

}  // namespace xlsx_reader_detail

using namespace xlsx_reader_detail;

// Looks only at the last cell of each row, which is the rightmost because the cells are sorted; 0
// for a sheet without cells.
int SheetData::columnCount() const {
    int count = 0;
    for (const SheetRow& r : rows)
        if (!r.cells.empty()) count = std::max(count, r.cells.back().first);
    return count;
}

// Rows without cells have no entry, so a null result is normal for a blank row and not an error.
const SheetRow* SheetData::row(int number) const {
    const auto it = std::lower_bound(rows.begin(), rows.end(), number,
                                     [](const SheetRow& r, int n) { return r.number < n; });
    return it != rows.end() && it->number == number ? &*it : nullptr;
}

namespace {
// The pointer leads into the sheet's own vectors and holds only while they are not changed.
const SheetCell* sheetCell(const SheetData& sheet, int row, int column) {
    const SheetRow* r = sheet.row(row);
    if (!r) return nullptr;
    const auto it = std::lower_bound(r->cells.begin(), r->cells.end(), column,
                                     [](const auto& c, int n) { return c.first < n; });
    return it != r->cells.end() && it->first == column ? &it->second : nullptr;
}
}  // namespace

QVariant SheetData::value(int row, int column) const {
    const SheetCell* cell = sheetCell(*this, row, column);
    return cell ? cell->value : QVariant();
}

const CellFormat& SheetData::format(int row, int column) const {
    // Static because a reference is returned: it has to outlive the call when there is no such
    // cell or its format index is out of range.
    static const CellFormat none{QStringLiteral("General")};
    const SheetCell* cell = sheetCell(*this, row, column);
    if (!cell) return none;
    const auto index = static_cast<size_t>(cell->format);
    return index < formats.size() ? formats[index] : none;
}

// Sheet names are compared without regard to case, as Excel does. The pointer leads into `sheets`
// and becomes invalid when that vector changes.
const SheetData* WorkbookData::sheet(const QString& name) const {
    for (const SheetData& s : sheets)
        if (s.name.compare(name, Qt::CaseInsensitive) == 0) return &s;
    return nullptr;
}

QDateTime excelSerialToDateTime(double serial, bool date1904) {
    // The upper bound also keeps the milliseconds, about 2.6e14 at most, far inside qint64.
    if (!std::isfinite(serial) || serial < 0 || serial > 2958466) return {};
    // Whole milliseconds, so that 0.5 day is exactly noon.
    const auto ms = static_cast<qint64>(std::llround(serial * 86400000.0));
    qint64 days = ms / 86400000;
    const qint64 rest = ms % 86400000;
    QDate date;
    if (date1904)
        date = QDate(1904, 1, 1).addDays(days);
    else if (days >= 61)
        date = QDate(1899, 12, 30).addDays(days);
    else if (days == 60)
        date = QDate(1900, 2, 28);  // Excel's non-existent 29 February 1900
    else
        date = QDate(1899, 12, 31).addDays(days);
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(static_cast<int>(rest)));
}

WorkbookData readXlsx(const QString& path, int maxSheets) {
    if (!QFile::exists(path)) throw OfficeError(QStringLiteral("文件不存在：%1").arg(path));
    Package zip(path);
    QHash<QString, QString> rootTypes;
    readRelationships(zip, QString(), &rootTypes);  // _rels/.rels
    // The parts may have other names in a valid package, so the relationships are asked first and
    // the customary paths serve only as a fallback. The same holds for shared strings and styles.
    const QString workbookPart =
        rootTypes.value(QStringLiteral("officeDocument"), QStringLiteral("xl/workbook.xml"));
    QHash<QString, QString> partsByType;
    const QHash<QString, QString> rels = readRelationships(zip, workbookPart, &partsByType);

    const QString sharedPart =
        partsByType.value(QStringLiteral("sharedStrings"), QStringLiteral("xl/sharedStrings.xml"));
    QStringList sharedStrings;
    // Optional, since a workbook without shared strings need not have this part; the list then
    // stays empty.
    zip.stream(
        sharedPart, kMaxOtherPartBytes,
        [&](XmlPullReader& xml) { sharedStrings = readSharedStrings(xml); }, false);
    const QString stylesPart =
        partsByType.value(QStringLiteral("styles"), QStringLiteral("xl/styles.xml"));
    const Styles styles = readStyles(zip.read(stylesPart, false));

    WorkbookData book;
    bool date1904 = false;
    struct SheetPart {
        QString name, id, part;
    };
    std::vector<SheetPart> sheetParts;
    QXmlStreamReader xml(zip.read(workbookPart));
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) continue;
        const auto a = xml.attributes();
        if (xml.name() == u"workbookPr") {
            date1904 = a.value(QLatin1String("date1904")) == u"1" ||
                       a.value(QLatin1String("date1904")) == u"true";
        } else if (xml.name() == u"sheet") {
            QString id;
            for (const auto& attr : a)
                if (attr.name() == u"id") id = attr.value().toString();  // r:id
            sheetParts.push_back({a.value(QLatin1String("name")).toString(), id, rels.value(id)});
        }
    }
    checkXml(xml, workbookPart);

    // Declared outside the loop so that the limit applies to the workbook as a whole and not to
    // each sheet.
    qint64 cellsLeft = kMaxCells;
    for (const SheetPart& p : sheetParts) {
        // Zero or a negative maximum means all sheets. Sheets past the maximum are not examined,
        // so a missing part among them raises no error.
        if (maxSheets > 0 && static_cast<int>(book.sheets.size()) >= maxSheets) break;
        // A sheet the workbook lists but the package lacks would read as an
        // empty sheet: the file is damaged, and importing from it would
        // silently import nothing.
        if (p.part.isEmpty() || !zip.has(p.part))
            throw OfficeError(QStringLiteral("Excel文件 %1 缺少工作表“%2”的内容（%3），文件已损坏")
                                  .arg(path, p.name, p.part.isEmpty() ? p.id : p.part));
        SheetData sheet;
        sheet.name = p.name;
        // Each sheet gets its own copy of the formats, so SheetData::format() works without the
        // workbook.
        sheet.formats = styles.formats;
        zip.stream(p.part, kMaxSheetPartBytes, [&](XmlPullReader& sheetXml) {
            readSheet(sheetXml, path, p.part, sheet, sharedStrings, styles, date1904, cellsLeft);
        });
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

// The part is required here: a missing one throws instead of giving an empty array. The package is
// closed again at the end of the statement.
QByteArray readPackagePart(const QString& path, const QString& part) {
    if (!QFile::exists(path)) throw OfficeError(QStringLiteral("文件不存在：%1").arg(path));
    return Package(path).read(part);
}

WorkbookData readWorkbook(const QString& path, int maxSheets) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw OfficeError(QStringLiteral("无法打开文件 %1：%2").arg(path, file.errorString()));
    const QByteArray head = file.read(8);
    file.close();
    // The content decides, not the file extension: a zip archive starts with "PK" and the older
    // .xls container with the four bytes below. Files too short to hold either signature end in
    // the error.
    if (head.startsWith("PK")) return readXlsx(path, maxSheets);
    if (head.startsWith("\xD0\xCF\x11\xE0")) return readXls(path, maxSheets);
    throw OfficeError(QStringLiteral("不是Excel文件：%1").arg(path));
}

}  // namespace erp::office
