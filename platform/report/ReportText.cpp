#include "platform/report/ReportText.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <algorithm>
#include <cmath>
#include <map>

#include "platform/office/OfficeFile.h"
#include "platform/report/ReportError.h"

namespace erp::report {

namespace {

using office::TextEncoding;

QByteArray gbk(const QString& s) {
    return office::encodeText(s, TextEncoding::Gbk);
}

// A text's own "-" and "|" stand in the page as these bytes until the page is
// finished, so that only frames become box characters ("2026-12-15" beside a
// frame stays a date). Neither byte occurs in the code page's text.
constexpr char kTextDash = '\x1e';
constexpr char kTextBar = '\x1f';

// The box characters, in the code page.
struct TextBoxChars {
    QByteArray cross = gbk(QStringLiteral("┼")), down = gbk(QStringLiteral("┬")),
               up = gbk(QStringLiteral("┴")), leftCross = gbk(QStringLiteral("├")),
               leftUp = gbk(QStringLiteral("└")), leftDown = gbk(QStringLiteral("┌")),
               rightCross = gbk(QStringLiteral("┤")), rightDown = gbk(QStringLiteral("┐")),
               rightUp = gbk(QStringLiteral("┘")), vertical = gbk(QStringLiteral("│")),
               horizontal = gbk(QStringLiteral("─"));
};
const TextBoxChars& boxChars() {
    static const TextBoxChars chars;
    return chars;
}

// A byte that starts a character of two bytes.
bool textLead(char c) {
    return quint8(c) >= 0x81 && quint8(c) != 0xFF;
}

// Whether byte `at` starts a character (and is not the second byte of one).
bool textCharStart(const QByteArray& line, qsizetype at) {
    if (at < 0 || at >= line.size()) return false;
    qsizetype i = 0;
    while (i < at) i += textLead(line[i]) && i + 1 < line.size() ? 2 : 1;
    return i == at;
}

bool textHas(const QByteArray& line, qsizetype at, char c) {
    return at >= 0 && at < line.size() && line[at] == c && textCharStart(line, at);
}

// Cuts a text from its end, a character of two bytes as a whole, until it fits.
QByteArray textCut(QByteArray t, int room) {
    if (room <= 0) return {};
    while (t.size() > room) {
        qsizetype i = 0, lastStart = 0;
        while (i < t.size()) {
            lastStart = i;
            i += textLead(t[i]) && i + 1 < t.size() ? 2 : 1;
        }
        t.truncate(lastStart);
    }
    return t;
}

// A blank where a merge cut a character of two bytes in half.
void textMendEdges(QByteArray& line) {
    for (qsizetype i = 0; i < line.size();) {
        if (textLead(line[i])) {
            if (i + 1 >= line.size() || quint8(line[i + 1]) < 0x40) {
                line[i] = ' ';
                ++i;
                continue;
            }
            i += 2;
            continue;
        }
        ++i;
    }
}

// One line of a label as the label export writes it: its frames as "-" and "|",
// the text cut or padded to the label's width in characters.
QByteArray textLabelLine(const PreparedItem& it, QString line, double charWidthMm) {
    line = line.trimmed();
    if (line.isEmpty()) line = QStringLiteral(" ");
    if (line.contains(QStringLiteral("￥"))) line += QStringLiteral("   ");
    QByteArray t = gbk(line).replace('-', kTextDash).replace('|', kTextBar);
    int n;
    if (it.style->autoSize) {
        n = int(t.size());
    } else {
        n = int(std::lround(it.rect.width() / charWidthMm));
        if (it.style->source == TextSource::Expression) n += line == QLatin1String(" ") ? 3 : 1;
    }
    const bool l = it.style->borders.contains(u'L'), r = it.style->borders.contains(u'R');
    const bool top = it.style->borders.contains(u'T'), bottom = it.style->borders.contains(u'B');
    const int room = n - int(l) - int(r);
    t = textCut(t, room);
    const int gap = std::max(0, room - int(t.size()));
    if (it.style->align == HAlign::Right)
        t = QByteArray(gap, ' ') + t;
    else if (it.style->align == HAlign::Center)
        t = QByteArray(gap / 2, ' ') + t + QByteArray(gap - gap / 2, ' ');
    else
        t += QByteArray(gap, ' ');
    QByteArray out;
    if (top) out += QByteArray(n + 1, '-') + "\r\n";
    if (l) out += '|';
    out += t;
    if (r) out += '|';
    if (bottom) out += "\r\n" + QByteArray(n + 1, '-');
    return out;
}

// Writes a text into a line slot at a column: the slot's physical lines and the
// text's are merged one by one.
void textMerge(QByteArray& slot, const QByteArray& text, int column) {
    QList<QByteArray> have = slot.isEmpty() ? QList<QByteArray>() : slot.split('\n');
    for (QByteArray& h : have)
        if (h.endsWith('\r')) h.chop(1);
    QList<QByteArray> put = text.split('\n');
    for (QByteArray& p : put)
        if (p.endsWith('\r')) p.chop(1);
    while (have.size() < put.size()) have.append(QByteArray());
    for (qsizetype i = 0; i < put.size(); ++i) {
        QByteArray& h = have[i];
        if (h.size() < column) h += QByteArray(column - h.size(), ' ');
        h.replace(column, std::min<qsizetype>(put[i].size(), h.size() - column), put[i]);
        textMendEdges(h);
    }
    slot = have.join("\r\n");
}

void textInsert(QByteArray& line, qsizetype at, const QByteArray& what) {
    if (line.size() < at) line += QByteArray(at - line.size(), ' ');
    line.insert(at, what);
}

// After a "┴": the lines below move one byte at its column, as the line of the
// "┴" did.
void textShiftBelow(QList<QByteArray>& lines, qsizetype l, qsizetype c) {
    auto at = [&](qsizetype k) -> QByteArray* { return k < lines.size() ? &lines[k] : nullptr; };
    QByteArray* l1 = at(l + 1);
    QByteArray* l2 = at(l + 2);
    QByteArray* l3 = at(l + 3);
    QByteArray* l4 = at(l + 4);
    auto blankAfterNearest = [](QByteArray& line, qsizetype c) {
        qsizetype b = std::min<qsizetype>(c, line.size() - 1);
        while (b >= 0 && !(line[b] == ' ' && textCharStart(line, b))) --b;
        textInsert(line, b + 1, " ");
    };
    if (l1 && l2 && textHas(*l2, c, '-')) {
        blankAfterNearest(*l1, c);
        if (!(l3 && textHas(*l3, c, '|'))) textInsert(*l2, c, "-");
        if (l3 && l4 && textHas(*l4, c, '-') && !textHas(*l3, c, '|')) {
            blankAfterNearest(*l3, c);
            textInsert(*l4, c, "-");
        }
    }
}

// The end of a page: "||" merged, crossings and corners as box characters.
QList<QByteArray> textFinishPage(const std::map<int, QByteArray>& lineSlots) {
    const TextBoxChars& box = boxChars();
    QList<QByteArray> lines;
    for (const auto& [index, slot] : lineSlots) {
        if (slot.isEmpty()) continue;
        for (QByteArray l : slot.split('\n')) {
            if (l.endsWith('\r')) l.chop(1);
            lines.append(l);
        }
    }
    for (QByteArray& l : lines) {
        qsizetype at = 0;
        while ((at = l.indexOf("||", at)) >= 0) {
            if (textCharStart(l, at)) l[at] = ' ';
            ++at;
        }
    }
    for (qsizetype li = 0; li < lines.size(); ++li) {
        for (qsizetype c = lines[li].size() - 1; c >= 0; --c) {
            QByteArray& line = lines[li];
            if (line[c] != '-' || !textCharStart(line, c)) continue;
            const bool above = li > 0 && textHas(lines[li - 1], c, '|');
            const bool below = li + 1 < lines.size() && textHas(lines[li + 1], c, '|');
            if (above && below) {
                line.replace(c, 1, box.cross);
            } else if (below) {
                line.replace(c, 1, box.down);
            } else if (above) {
                line.replace(c, 1, box.up);
                textShiftBelow(lines, li, c);
            }
        }
    }
    for (QByteArray& l : lines) {
        // the left edge of a table that begins the line
        if (l.startsWith(box.cross))
            l.replace(0, box.cross.size(), box.leftCross);
        else if (l.startsWith(box.up))
            l.replace(0, box.up.size(), box.leftUp);
        else if (l.startsWith(box.down))
            l.replace(0, box.down.size(), box.leftDown);
        for (auto [from, to] :
             {std::pair{&box.cross, &box.rightCross}, std::pair{&box.down, &box.rightDown},
              std::pair{&box.up, &box.rightUp}})
            if (l.endsWith(*from + "-")) {
                l.chop(from->size() + 1);
                l += *to;
                break;
            }
        // "|" and pairs of "-", from the right
        QList<QByteArray> chars;
        for (qsizetype i = 0; i < l.size();) {
            const qsizetype n = textLead(l[i]) && i + 1 < l.size() ? 2 : 1;
            chars.append(l.mid(i, n));
            i += n;
        }
        QByteArray out;
        for (qsizetype i = chars.size() - 1; i >= 0; --i) {
            if (chars[i] == "|") {
                out.prepend(box.vertical);
            } else if (chars[i] == "-" && i > 0 && chars[i - 1] == "-") {
                out.prepend(box.horizontal);
                --i;
            } else {
                out.prepend(chars[i]);
            }
        }
        l = out.replace(kTextDash, '-').replace(kTextBar, '|');
    }
    return lines;
}

double textCommonFontSize(const PreparedReport& report) {
    QHash<double, int> count;
    for (const PreparedPage& p : report.pages)
        for (const PreparedItem& it : p.items)
            if (it.style->kind == ObjectKind::Text) ++count[it.style->font.size];
    double best = 9;
    int most = 0;
    for (auto it = count.begin(); it != count.end(); ++it)
        if (it.value() > most || (it.value() == most && it.key() < best)) {
            best = it.key();
            most = it.value();
        }
    return best;
}

}  // namespace

QList<QByteArray> exportTextLines(const PreparedReport& report, double fontSize) {
    if (fontSize <= 0) fontSize = textCommonFontSize(report);
    // The character cell, in mm: as high and as wide as the font size; a character
    // of text takes 1/1.7 of the cell's width.
    const double cell = fontSize * 0.35277777777777778;
    QList<QByteArray> out;
    for (const PreparedPage& page : report.pages) {
        std::map<int, QByteArray> lineSlots;
        for (const PreparedItem& it : page.items) {
            if (it.style->kind != ObjectKind::Text) continue;
            const double charWidth = it.style->font.size * 0.35277777777777778 / 1.7;
            const int column = int(std::lround(it.rect.x() / cell * 1.7));
            int slot = int(std::lround(it.rect.y() / cell));
            const QStringList textLines = it.text.split(u'\n');
            for (const QString& line : textLines) {
                textMerge(lineSlots[slot], textLabelLine(it, line, charWidth), column);
                ++slot;
            }
        }
        const QList<QByteArray> lines = textFinishPage(lineSlots);
        bool wrote = false;
        for (const QByteArray& l : lines)
            if (!l.isEmpty()) {
                out.append(l);
                wrote = true;
            }
        if (wrote) out << QByteArray(" ") << QByteArray(" ");
    }
    return out;
}

QString exportText(const PreparedReport& report, double fontSize) {
    QStringList lines;
    for (const QByteArray& l : exportTextLines(report, fontSize))
        lines << office::decodeText(l, TextEncoding::Gbk);
    return lines.join(QStringLiteral("\r\n"));
}

QString exportTextFile(const PreparedReport& report, const QString& path, double fontSize) {
    // The characters of the texts the code page has not: written as "?".
    QString replaced;
    for (const PreparedPage& page : report.pages)
        for (const PreparedItem& it : page.items)
            if (it.style->kind == ObjectKind::Text)
                office::encodeText(it.text, TextEncoding::Gbk, &replaced);
    QByteArray bytes;
    for (const QByteArray& l : exportTextLines(report, fontSize)) bytes += l + "\r\n";
    try {
        office::saveBytes(path, bytes);
    } catch (const office::OfficeError&) {
        const bool exists = QFileInfo::exists(path);
        throw ReportError(
            (exists ? QStringLiteral("打开文件:%1出错！") : QStringLiteral("生成文件:%1出错！"))
                .arg(QDir::toNativeSeparators(path)));
    }
    return office::replacedCharactersNotice(replaced);
}

}  // namespace erp::report
