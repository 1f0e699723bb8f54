/*
 * Reads an XML part as a stream of start tags, end tags and an end of document, without building a
 * tree. fill() takes bytes from the source, turns them into checked UTF-8 and appends them to a
 * buffer; the parsing methods work on the unread bytes between pos_ and end_. Filling moves those
 * bytes to the front, so buffer places and pointers taken earlier no longer hold. Open element
 * names and namespace prefixes are kept on stacks that start and end tags push and pop. Errors in
 * the content end in damaged(), which throws.
 */
#include "platform/office/XmlPullReader.h"

#include <QStringConverter>
#include <array>
#include <cstring>

#include "platform/office/OfficeFile.h"

namespace erp::office {

namespace {

constexpr qsizetype kPiece = 64 * 1024;  // the least read from the part at a time

// These four characters are the whole of XML's white space; std::isspace() would accept more and
// depend on the locale.
bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Bytes from 0x80 up belong to multi-byte characters, so names outside ASCII pass without being
// decoded.
bool isNameStart(char c) {
    const auto u = static_cast<unsigned char>(c);
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || u == '_' || u == ':' || u >= 0x80;
}

bool isNameChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return isNameStart(c) || (u >= '0' && u <= '9') || u == '-' || u == '.';
}

// The bytes that end a run of plain text.
constexpr std::array<bool, 256> kTextStops = [] {
    std::array<bool, 256> stops{};
    // "<" starts markup, "&" a reference, "\r" needs its line end converted, and "]" may begin a
    // forbidden "]]>". Other bytes can be copied in one run.
    for (const unsigned char c : {'<', '&', '\r', ']'}) stops[c] = true;
    return stops;
}();

// A character XML allows in a document.
bool isXmlChar(char32_t c) {
    // Leaves out the surrogates, U+FFFE, U+FFFF and most control characters. checkUtf8() relies on
    // this to refuse a surrogate spelled in three bytes, which its length check lets through.
    return c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c <= 0xD7FF) ||
           (c >= 0xE000 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0x10FFFF);
}

// Expects a code point that passed isXmlChar(). U+20AC takes the third branch: 0xE0 | 2, 0x80 | 2
// and 0x80 | 0x2C give the bytes E2 82 AC.
void appendUtf8(std::string& into, char32_t c) {
    if (c < 0x80) {
        into += char(c);
    } else if (c < 0x800) {
        into += char(0xC0 | (c >> 6));
        into += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        into += char(0xE0 | (c >> 12));
        into += char(0x80 | ((c >> 6) & 0x3F));
        into += char(0x80 | (c & 0x3F));
    } else {
        into += char(0xF0 | (c >> 18));
        into += char(0x80 | ((c >> 12) & 0x3F));
        into += char(0x80 | ((c >> 6) & 0x3F));
        into += char(0x80 | (c & 0x3F));
    }
}

// Text with its line ends as XML reads them: "\r\n" and a lone "\r" are "\n".
void appendLines(std::string& into, QByteArrayView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != '\r') {
            into += text[i];
            continue;
        }
        into += '\n';
        // Looks one byte ahead, so the text must not be cut between "\r" and "\n". The caller
        // passes a whole CDATA section.
        if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
    }
}

// Where the prefix of a qualified name ends (-1: it has none). Names are a
// few bytes long: a plain loop beats a call to memchr.
qsizetype colonIn(QByteArrayView qualified) {
    for (qsizetype i = 0; i < qualified.size(); ++i)
        if (qualified[i] == ':') return i;
    return -1;
}

// The qualified name without its prefix.
QByteArrayView localName(QByteArrayView qualified) {
    const qsizetype colon = colonIn(qualified);
    return colon < 0 ? qualified : qualified.sliced(colon + 1);
}

bool sameName(QByteArrayView a, QByteArrayView b) {
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (a[i] != b[i]) return false;
    return true;
}

// Checks the body of an XML declaration (what stands between "<?xml" and
// "?>") and gives the encoding it names, if any: false when it is malformed.
bool parseDeclaration(QByteArrayView body, QByteArrayView* encoding) {
    qsizetype i = 0;
    int next = 0;  // version, encoding, standalone: in this order, the first required
    const QByteArrayView names[] = {"version", "encoding", "standalone"};
    for (;;) {
        const qsizetype spaceAt = i;
        while (i < body.size() && isSpace(body[i])) ++i;
        // An empty body fails, because at least the version must have been read.
        if (i == body.size()) return next > 0;
        // White space has to stand before each attribute, the first one included, so
        // version="1.0"encoding="UTF-8" is refused.
        if (i == spaceAt) return false;
        const qsizetype nameAt = i;
        while (i < body.size() && isNameChar(body[i])) ++i;
        const QByteArrayView name = body.sliced(nameAt, i - nameAt);
        // Skips the optional names that were left out: with "standalone" right after the version,
        // next goes from 1 to 2. A repeated, unknown or misplaced name runs on to 3 and fails.
        while (next < 3 && names[next] != name) {
            if (next == 0) return false;
            ++next;
        }
        if (next == 3) return false;
        while (i < body.size() && isSpace(body[i])) ++i;
        if (i == body.size() || body[i] != '=') return false;
        ++i;
        while (i < body.size() && isSpace(body[i])) ++i;
        if (i == body.size() || (body[i] != '"' && body[i] != '\'')) return false;
        // The value ends at the same kind of quote that opened it.
        const qsizetype close = body.indexOf(body[i], i + 1);
        if (close < 0) return false;
        const QByteArrayView value = body.sliced(i + 1, close - i - 1);
        i = close + 1;
        bool ok = !value.isEmpty();
        if (next == 0) {
            // Accepts "1." followed by digits: "1.0" and "1.1" pass, "1." and "2.0" do not.
            ok = value.startsWith("1.") && value.size() > 2;
            for (qsizetype k = 2; ok && k < value.size(); ++k)
                ok = value[k] >= '0' && value[k] <= '9';
        } else if (next == 1) {
            // An encoding name starts with a letter; digits, ".", "_" and "-" may follow.
            for (qsizetype k = 0; ok && k < value.size(); ++k) {
                const char c = value[k];
                const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
                ok = letter ||
                     (k > 0 && ((c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-'));
            }
            if (encoding) *encoding = value;
        } else {
            ok = value == "yes" || value == "no";
        }
        if (!ok) return false;
        ++next;
    }
}

}  // namespace

XmlPullReader::XmlPullReader(Source source, QString part)
    : source_(std::move(source)), part_(std::move(part)) {
    // The size of the buffer is the room in it, not its content; end_ marks how far it is filled.
    buffer_.resize(4 * kPiece);
}

// Does not return. Callers go straight on after the call as if the condition they tested could not
// hold.
void XmlPullReader::damaged(const QString& what) const {
    throw OfficeError(QStringLiteral("Excel文件内容有误（%1）：%2").arg(part_, what));
}

// ---- the bytes -----------------------------------------------------------------------------

// Checks bytes as UTF-8 of characters XML allows, a sequence cut between two
// pieces included.
void XmlPullReader::checkUtf8(const char* data, qsizetype size) {
    // The bytes still needed, the code point so far and its least allowed value live in members,
    // so a character split between two calls is checked as one.
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    for (qsizetype i = 0; i < size; ++i) {
        // Eight printable ASCII characters at a time: no byte with its top bit set, none
        // below a space.
        while (utf8Needed_ == 0 && i + 8 <= size) {
            quint64 eight;
            std::memcpy(&eight, p + i, 8);
            constexpr quint64 kTop = 0x8080808080808080ULL, kSpaces = 0x2020202020202020ULL;
            // Subtracting 0x20 sets the top bit of a byte below a space (0x0A becomes 0xEA), and
            // "& ~eight" drops bytes that had it already. A borrow can mark a neighbour wrongly,
            // but it starts from a byte that is itself too low, so the block is rightly left to
            // the loop below.
            if (((eight | ((eight - kSpaces) & ~eight)) & kTop) != 0) break;
            i += 8;
        }
        // The fast loop can stop exactly at the end, where reading p[i] would go past the data.
        if (i == size) break;
        const unsigned char c = p[i];
        if (utf8Needed_ == 0) {
            if (c >= 0x20 && c < 0x80) continue;
            if (c < 0x20) {
                if (c == '\t' || c == '\n' || c == '\r') continue;
                damaged(QStringLiteral("Invalid XML character."));
            }
            // 0xC0 and 0xC1 could only begin overlong forms, and 0x80 to 0xBF cannot begin a
            // character, so they fall through to the error.
            if (c >= 0xC2 && c <= 0xDF) {
                // The least value is the smallest code point that needs this many bytes. It
                // exposes overlong spellings: E0 80 AF decodes to 0x2F, which is below 0x800.
                utf8Needed_ = 1, utf8Point_ = c & 0x1F, utf8Least_ = 0x80;
            } else if ((c & 0xF0) == 0xE0) {
                utf8Needed_ = 2, utf8Point_ = c & 0x0F, utf8Least_ = 0x800;
            } else if (c >= 0xF0 && c <= 0xF4) {
                utf8Needed_ = 3, utf8Point_ = c & 0x07, utf8Least_ = 0x10000;
            } else {
                damaged(QStringLiteral("Encountered incorrectly encoded content."));
            }
            continue;
        }
        if ((c & 0xC0) != 0x80) damaged(QStringLiteral("Encountered incorrectly encoded content."));
        // Each following byte adds six bits: C3 A9 gives (3 << 6) | 0x29 = 0xE9.
        utf8Point_ = (utf8Point_ << 6) | (c & 0x3F);
        if (--utf8Needed_ == 0) {
            if (utf8Point_ < utf8Least_ || !isXmlChar(utf8Point_))
                damaged(QStringLiteral("Encountered incorrectly encoded content."));
        }
    }
}

// The first piece of the part tells its encoding: a byte order mark, or the
// encoding its XML declaration names. UTF-8 is read as it is, any other
// through a decoder into UTF-8.
void XmlPullReader::detectEncoding() {
    raw_.resize(kPiece);
    qsizetype got = 0;
    // Enough to tell a byte order mark, and the XML declaration whole.
    const auto enough = [&] {
        const QByteArrayView head(raw_.constData(), got);
        // Four bytes cover the longest byte order mark and the test for "<?xm". A declaration is
        // awaited up to its "?>", but not beyond one piece.
        return got >= 4 && (!head.startsWith("<?xm") || head.contains("?>") || got == kPiece);
    };
    while (!enough()) {
        const qint64 n = source_(raw_.data() + got, kPiece - got);
        // Zero or a negative count from the source is taken as the end of the part.
        if (n <= 0) {
            sourceDone_ = true;
            break;
        }
        got += qsizetype(n);
    }
    raw_.truncate(got);
    // Giving the expected first character lets Qt recognise UTF-16 and UTF-32 without a mark too,
    // by the zero bytes around "<".
    const auto byMark = QStringConverter::encodingForData(raw_, u'<');
    std::optional<QStringConverter::Encoding> other;
    // An encoding found in the bytes wins over the name in the declaration. A UTF-8 mark needs no
    // decoder; it is skipped below.
    if (byMark && *byMark != QStringConverter::Utf8) {
        other = byMark;
    } else if (!raw_.startsWith("\xEF\xBB\xBF") && raw_.startsWith("<?xml")) {
        const qsizetype close = raw_.indexOf("?>");
        QByteArrayView encoding;
        // The result is not looked at: a malformed declaration is reported when readOtherMarkup()
        // comes to it. The 5 is the length of "<?xml".
        if (close > 0) parseDeclaration(QByteArrayView(raw_).sliced(5, close - 5), &encoding);
        if (!encoding.isEmpty() && encoding.compare("UTF-8", Qt::CaseInsensitive) != 0 &&
            encoding.compare("UTF8", Qt::CaseInsensitive) != 0) {
            // The view points into raw_ and has no terminating zero, so the name is copied for the
            // decoder.
            decoder_ = std::make_unique<QStringDecoder>(encoding.toByteArray().constData());
            if (!decoder_->isValid())
                damaged(QStringLiteral("Encoding %1 is unsupported")
                            .arg(QString::fromLatin1(encoding)));
        }
    }
    if (other) decoder_ = std::make_unique<QStringDecoder>(*other);
    if (decoder_) {
        // The first piece goes through the same decoder that fill() uses later, so a character cut
        // at its end is completed by the next piece.
        appendDecoded(raw_);
    } else {
        const qsizetype mark = raw_.startsWith("\xEF\xBB\xBF") ? 3 : 0;
        appendChecked(raw_.constData() + mark, raw_.size() - mark);
    }
}

void XmlPullReader::appendChecked(const char* data, qsizetype size) {
    // Doubling keeps repeated growth cheap. The data must not lie inside buffer_, since resizing
    // may move it.
    if (buffer_.size() - end_ < size) buffer_.resize(std::max(buffer_.size() * 2, end_ + size));
    std::memcpy(buffer_.data() + end_, data, size_t(size));
    checkUtf8(data, size);
    end_ += size;
}

void XmlPullReader::appendDecoded(QByteArrayView bytes) {
    // The decoder keeps an incomplete character for the next call, so the text can be shorter than
    // the bytes suggest, or empty.
    const QString text = decoder_->decode(bytes);
    const QByteArray utf8 = text.toUtf8();
    if (decoder_->hasError()) damaged(QStringLiteral("Encountered incorrectly encoded content."));
    appendChecked(utf8.constData(), utf8.size());
}

// Reads more of the part behind what is left to read, which moves to the
// front of the buffer; false when the part holds no more.
bool XmlPullReader::fill() {
    if (pos_ > 0) {
        // The two areas can overlap, hence memmove(). Places remembered as buffer indexes are
        // wrong after this; counts from pos_ still hold.
        std::memmove(buffer_.data(), buffer_.constData() + pos_, size_t(end_ - pos_));
        end_ -= pos_;
        pos_ = 0;
    }
    if (!started_) {
        started_ = true;
        detectEncoding();
        // Detection has usually put text into the buffer. If it gave none although the part goes
        // on, for instance because the decoder kept the bytes back, the loop below reads more.
        if (end_ > 0 || sourceDone_) return end_ > 0;
    }
    const qsizetype before = end_;
    // Repeats until at least one byte is added, because a piece may decode to nothing. Callers can
    // therefore take false as the end of the part.
    while (end_ == before && !sourceDone_) {
        if (buffer_.size() - end_ < kPiece)
            buffer_.resize(std::max(buffer_.size() * 2, end_ + kPiece));
        if (decoder_) {
            raw_.resize(kPiece);
            const qint64 n = source_(raw_.data(), kPiece);
            if (n <= 0)
                sourceDone_ = true;
            else
                appendDecoded(QByteArrayView(raw_.constData(), qsizetype(n)));
            continue;
        }
        // UTF-8 is read straight into the buffer and checked in place, which saves a copy.
        const qint64 n = source_(buffer_.data() + end_, buffer_.size() - end_);
        if (n <= 0) {
            sourceDone_ = true;
            break;
        }
        checkUtf8(buffer_.constData() + end_, qsizetype(n));
        end_ += qsizetype(n);
    }
    // The part ended in the middle of a character.
    if (sourceDone_ && utf8Needed_ > 0)
        damaged(QStringLiteral("Encountered incorrectly encoded content."));
    return end_ > before;
}

// At least `bytes` bytes to read at the current place, unless the part ends first.
bool XmlPullReader::ensure(qsizetype bytes) {
    // May move the buffer, so pointers into it have to be fetched again afterwards. On false the
    // remaining bytes are still there to read.
    while (end_ - pos_ < bytes)
        if (!fill()) return false;
    return true;
}

void XmlPullReader::endOfPart() const {
    damaged(QStringLiteral("Premature end of document."));
}

// Where `what` next starts at `from` (a place in the buffer) or after it.
qsizetype XmlPullReader::findAhead(QByteArrayView what, qsizetype from) {
    qsizetype after = from - pos_;  // fill() moves what is left to the front
    for (;;) {
        const qsizetype at =
            QByteArrayView(buffer_.constData() + pos_, end_ - pos_).indexOf(what, after);
        if (at >= 0) return pos_ + at;
        // Resumes where a match could still begin, keeping one byte less than the length of the
        // sought text: with 100 bytes unread and "]]>" sought, it goes on at 98, as "]]" may stand
        // there already.
        after = std::max(after, end_ - pos_ - what.size() + 1);
        if (!fill()) endOfPart();
    }
}

// ---- markup --------------------------------------------------------------------------------

// The closing '>' of the tag starting at the current place ('>' may stand in
// an attribute's value).
qsizetype XmlPullReader::findTagEnd() {
    // Counted from the current place because fill() shifts the buffer. In <a b="x>y"> the first
    // ">" is inside quotes and is passed over. Once this returns, the whole tag is in the buffer,
    // so its readers can use plain pointers without filling.
    qsizetype at = 1;  // past '<', counted from the current place
    char quote = 0;
    for (;;) {
        if (pos_ + at == end_ && !fill()) endOfPart();
        const char c = buffer_[pos_ + at];
        if (quote) {
            if (c == quote) quote = 0;
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == '>') {
            return pos_ + at;
        }
        ++at;
    }
}

// Resolves the reference at `p` ('&') into `into`: the bytes it took, or 0
// when its ';' is not among the `size` bytes yet.
qsizetype XmlPullReader::resolveReference(const char* p, qsizetype size, std::string& into) const {
    constexpr qsizetype kLongest = 64;
    qsizetype semicolon = 1;
    while (semicolon < size && p[semicolon] != ';') {
        // A reference has no white space, "<" or "&" in it. The length limit stops a stray "&"
        // from pulling the rest of the part into the buffer in search of a ";".
        if (semicolon > kLongest || isSpace(p[semicolon]) || p[semicolon] == '<' ||
            p[semicolon] == '&')
            damaged(QStringLiteral("Expected ';' after a reference."));
        ++semicolon;
    }
    if (semicolon >= size) {
        if (size > kLongest) damaged(QStringLiteral("Expected ';' after a reference."));
        // Nothing has been added to the output yet, so the caller can read more and simply call
        // again.
        return 0;
    }
    const QByteArrayView ref(p + 1, semicolon - 1);
    if (ref.startsWith('#')) {
        // XML accepts a lower-case "x" only; "&#X41;" fails on its first digit.
        const bool hex = ref.size() > 1 && ref[1] == 'x';
        const QByteArrayView digits = ref.sliced(hex ? 2 : 1);
        char32_t c = 0;
        bool ok = !digits.isEmpty();
        for (const char d : digits) {
            int v = -1;
            if (d >= '0' && d <= '9')
                v = d - '0';
            else if (hex && d >= 'a' && d <= 'f')
                v = d - 'a' + 10;
            else if (hex && d >= 'A' && d <= 'F')
                v = d - 'A' + 10;
            // Tested before the multiplication, so the value stays far below 32 bits however many
            // digits follow. "&#x41;" gives 4 * 16 + 1 = 65, the letter "A".
            if (v < 0 || c > 0x10FFFF) {
                ok = false;
                break;
            }
            c = c * (hex ? 16 : 10) + char32_t(v);
        }
        // Refuses references to characters XML forbids even in this form, such as "&#0;".
        if (!ok || !isXmlChar(c)) damaged(QStringLiteral("Invalid character reference."));
        appendUtf8(into, c);
    } else if (ref == "amp") {
        into += '&';
    } else if (ref == "lt") {
        into += '<';
    } else if (ref == "gt") {
        into += '>';
    } else if (ref == "quot") {
        into += '"';
    } else if (ref == "apos") {
        into += '\'';
    } else {
        // XML predefines just the five names above, and others would need a document type
        // declaration, which readOtherMarkup() refuses.
        damaged(QStringLiteral("Entity '%1' not declared.").arg(QString::fromUtf8(ref)));
    }
    return semicolon + 1;
}

void XmlPullReader::readStartTag() {
    // With the root closed, a further start tag would be a second root.
    if (rootSeen_ && openAt_.empty()) damaged(QStringLiteral("Extra content at end of document."));
    // From here the tag is complete and nothing below fills the buffer, so d and the views made
    // from it stay good.
    const qsizetype close = findTagEnd();
    const char* d = buffer_.constData();
    qsizetype i = pos_ + 1;
    const qsizetype nameAt = i;
    if (!isNameStart(d[i])) damaged(QStringLiteral("Expected an element name."));
    while (i < close && isNameChar(d[i])) ++i;
    const QByteArrayView qualified(d + nameAt, i - nameAt);
    attributes_.clear();
    attributeText_.clear();
    bool empty = false;
    for (;;) {
        const qsizetype spaceAt = i;
        while (i < close && isSpace(d[i])) ++i;
        if (i == close) break;
        // "/" is accepted right before the closing ">"; elsewhere it fails the test for a name
        // below.
        if (d[i] == '/' && i + 1 == close) {
            empty = true;
            break;
        }
        if (i == spaceAt || !isNameStart(d[i]))
            damaged(QStringLiteral("Expected an attribute name in <%1>.")
                        .arg(QString::fromUtf8(qualified)));
        Attribute a{};
        a.nameAt = i;
        while (i < close && isNameChar(d[i])) ++i;
        a.nameSize = i - a.nameAt;
        while (i < close && isSpace(d[i])) ++i;
        if (i < close && d[i] == '=')
            ++i;
        else
            damaged(QStringLiteral("Expected '=' after an attribute name."));
        while (i < close && isSpace(d[i])) ++i;
        if (i == close || (d[i] != '"' && d[i] != '\''))
            damaged(QStringLiteral("Expected a quoted attribute value."));
        const char quote = d[i++];
        const qsizetype valueAt = i;
        // A value is read with its references resolved and its tabs and line ends as spaces.
        bool plain = true;
        // Notes on the way whether the value can be used as it stands or needs decoding.
        for (; i < close && d[i] != quote; ++i) {
            if (d[i] == '<') damaged(QStringLiteral("Unexpected '<'."));
            plain = plain && d[i] != '&' && d[i] != '\t' && d[i] != '\n' && d[i] != '\r';
        }
        if (i == close) damaged(QStringLiteral("Expected a quoted attribute value."));
        const QByteArrayView value(d + valueAt, i - valueAt);
        ++i;  // the closing quote
        a.valueAt = valueAt;
        a.valueSize = value.size();
        // A plain value stays in the buffer and costs no copy. Others are decoded into
        // attributeText_, with the start kept as an offset because the string may move while it
        // grows.
        if (!plain) {
            a.decoded = true;
            a.valueAt = qsizetype(attributeText_.size());
            for (qsizetype k = 0; k < value.size();) {
                const char c = value[k];
                if (c == '&') {
                    const qsizetype used =
                        resolveReference(value.data() + k, value.size() - k, attributeText_);
                    // The value ended before the ";", and unlike in text, reading more cannot
                    // help.
                    if (used == 0) damaged(QStringLiteral("Expected ';' after a reference."));
                    k += used;
                    continue;
                }
                // Literal tabs and line ends become spaces, with "\r\n" counting as one. A line
                // end written as "&#10;" was added by resolveReference() and stays a line end.
                attributeText_ += isSpace(c) ? ' ' : c;
                k += c == '\r' && k + 1 < value.size() && value[k + 1] == '\n' ? 2 : 1;
            }
            a.valueSize = qsizetype(attributeText_.size()) - a.valueAt;
        }
        const QByteArrayView attributeName(d + a.nameAt, a.nameSize);
        const bool declaration = attributeName == "xmlns" || attributeName.startsWith("xmlns:");
        for (const Attribute& other : attributes_)
            if (!declaration &&
                sameName(QByteArrayView(d + other.nameAt, other.nameSize), attributeName))
                damaged(QStringLiteral("Attribute '%1' redefined.")
                            .arg(QString::fromUtf8(d + a.nameAt, a.nameSize)));
        attributes_.push_back(a);
    }
    // The names of the open elements stand end to end in one string, with the start of each on
    // this stack: <a><bc> gives "abc" and the starts 0 and 1.
    openAt_.push_back(qsizetype(openNames_.size()));
    openNames_.append(qualified.data(), size_t(qualified.size()));
    // Prefixes are collected before names are checked, because an element may use a prefix that it
    // declares itself.
    for (const Attribute& a : attributes_) {
        const QByteArrayView name(d + a.nameAt, a.nameSize);
        if (!name.startsWith("xmlns:")) continue;
        const QByteArrayView prefix = name.sliced(6);
        // Namespaces in XML 1.0 does not allow a prefix to be declared with an empty value.
        if (prefix.isEmpty() || prefix.contains(':') || a.valueSize == 0)
            damaged(QStringLiteral("Illegal namespace declaration."));
        // The depth is taken after the element was pushed, so closeElement() can drop its prefixes
        // together with it.
        prefixes_.push_back({prefix.toByteArray(), openAt_.size()});
    }
    checkPrefix(qualified, false);
    for (const Attribute& a : attributes_)
        checkPrefix(QByteArrayView(d + a.nameAt, a.nameSize), true);
    name_ = localName(qualified);
    rootSeen_ = true;
    // For <a/> the matching end is produced by the next readNext() without reading anything.
    emptyElement_ = empty;
    token_ = Token::Start;
    pos_ = close + 1;
}

// A prefixed name needs its prefix declared by the element or one around it.
void XmlPullReader::checkPrefix(QByteArrayView qualified, bool attribute) const {
    const qsizetype colon = colonIn(qualified);
    if (colon < 0) return;
    const QByteArrayView prefix = qualified.first(colon);
    // Refuses forms such as ":a", "a:", "a:1" and "a:b:c".
    if (prefix.isEmpty() || colon + 1 == qualified.size() || !isNameStart(qualified[colon + 1]) ||
        qualified.sliced(colon + 1).contains(':'))
        damaged(QStringLiteral("Invalid name '%1'.").arg(QString::fromUtf8(qualified)));
    // "xml" is bound without a declaration, and "xmlns" is the prefix of the declarations
    // themselves, which makes sense on attributes alone.
    if (prefix == "xml" || (attribute && prefix == "xmlns")) return;
    // It is enough that some open element declares the prefix; which namespace it stands for is
    // not looked at.
    for (const auto& declared : prefixes_)
        if (declared.first == prefix) return;
    damaged(QStringLiteral("Namespace prefix '%1' not declared").arg(QString::fromUtf8(prefix)));
}

// Needs an open element. Cuts the name string back to where this element's name began, then drops
// prefixes declared deeper than the depth now left: one declared at depth 2 goes when the depth
// falls to 1.
void XmlPullReader::closeElement() {
    attributes_.clear();  // an end tag has none
    openNames_.resize(size_t(openAt_.back()));
    openAt_.pop_back();
    while (!prefixes_.empty() && prefixes_.back().second > openAt_.size()) prefixes_.pop_back();
}

void XmlPullReader::readEndTag() {
    const qsizetype close = findTagEnd();
    const char* d = buffer_.constData();
    qsizetype i = pos_ + 2;
    const qsizetype nameAt = i;
    while (i < close && isNameChar(d[i])) ++i;
    const QByteArrayView qualified(d + nameAt, i - nameAt);
    while (i < close && isSpace(d[i])) ++i;
    if (i != close || qualified.isEmpty()) damaged(QStringLiteral("Expected an element name."));
    // The innermost open name is the tail of the string from the last start on, so one comparison
    // checks the nesting.
    if (openAt_.empty() || QByteArrayView(openNames_).sliced(openAt_.back()) != qualified)
        damaged(QStringLiteral("Opening and ending tag mismatch."));
    // The name of the tag points into the buffer and not into openNames_, so it survives the
    // closing.
    closeElement();
    name_ = localName(qualified);
    token_ = Token::End;
    pos_ = close + 1;
}

// Reads a comment, an instruction or a CDATA section at the current place
// (its text goes to `into`, when given); false when a tag comes instead.
bool XmlPullReader::readOtherMarkup(std::string* into) {
    // Expects "<" at the current place. When the result is false, the byte after it is known to be
    // in the buffer, which the callers rely on.
    if (!ensure(2)) endOfPart();
    const char kind = buffer_[pos_ + 1];
    if (kind == '?') {
        const qsizetype close = findAhead("?>", pos_ + 2);
        qsizetype nameEnd = pos_ + 2;
        while (nameEnd < close && isNameChar(buffer_[nameEnd])) ++nameEnd;
        const QByteArrayView target(buffer_.constData() + pos_ + 2, nameEnd - pos_ - 2);
        if (target.isEmpty() || !isNameStart(target[0]) || target.contains(':') ||
            (nameEnd < close && !isSpace(buffer_[nameEnd])))
            damaged(QStringLiteral("Invalid processing instruction name."));
        // The name "xml" is reserved in any case of letters. It is allowed in lower case and as
        // the very first thing in the part, where even white space before it is an error.
        if (target.compare("xml", Qt::CaseInsensitive) == 0) {
            if (documentStarted_ || target != "xml")
                damaged(QStringLiteral("XML declaration not at start of document."));
            if (!parseDeclaration(QByteArrayView(buffer_.constData() + nameEnd, close - nameEnd),
                                  nullptr))
                damaged(QStringLiteral("Malformed XML declaration."));
        }
        pos_ = close + 2;
        documentStarted_ = true;
        return true;
    }
    if (kind != '!') return false;
    documentStarted_ = true;
    if (ensure(4) && QByteArrayView(buffer_.constData() + pos_, 4) == "<!--") {
        // "--" only where the comment ends
        const qsizetype dashes = findAhead("--", pos_ + 4) - pos_;
        // The byte after the dashes may still have to be read. The distance is counted from pos_,
        // so it holds when the buffer moves.
        if (!ensure(dashes + 3)) endOfPart();
        if (buffer_[pos_ + dashes + 2] != '>')
            damaged(QStringLiteral("Unexpected '--' in a comment."));
        pos_ += dashes + 3;
        return true;
    }
    if (ensure(9) && QByteArrayView(buffer_.constData() + pos_, 9) == "<![CDATA[") {
        // Character data may stand only inside an element.
        if (openAt_.empty()) damaged(QStringLiteral("Start tag expected."));
        const qsizetype close = findAhead("]]>", pos_ + 9);
        // A CDATA section is taken as it stands, with its line ends converted but "&" and "<" left
        // as plain characters.
        if (into)
            appendLines(*into, QByteArrayView(buffer_.constData() + pos_ + 9, close - pos_ - 9));
        pos_ = close + 3;
        return true;
    }
    if (ensure(9) && QByteArrayView(buffer_.constData() + pos_, 9) == "<!DOCTYPE")
        damaged(QStringLiteral("A document type declaration is not allowed in a package part."));
    damaged(QStringLiteral("Unexpected '<!'."));
}

// Reads text up to the next markup (or the end of the part), resolved into
// `into` when given.
void XmlPullReader::readText(std::string* into) {
    // Outside the root only white space may stand. The value holds for the whole call, since text
    // opens and closes nothing.
    const bool outside = openAt_.empty();
    const auto notWhitespace = [this] {
        damaged(rootSeen_ ? QStringLiteral("Extra content at end of document.")
                          : QStringLiteral("Start tag expected."));
    };
    for (;;) {
        if (pos_ == end_ && !fill()) return;
        // Fetched anew in each round because filling may have moved the buffer.
        const char* d = buffer_.constData();
        qsizetype i = pos_;
        while (i < end_ && !kTextStops[static_cast<unsigned char>(d[i])]) ++i;
        if (i > pos_) {
            if (outside)
                for (qsizetype k = pos_; k < i; ++k)
                    if (!isSpace(d[k])) notWhitespace();
            if (into) into->append(d + pos_, size_t(i - pos_));
            pos_ = i;
            documentStarted_ = true;
        }
        if (pos_ == end_) continue;
        const char c = d[pos_];
        if (c == '<') return;
        if (c == '\r') {
            // The "\n" of a pair may be in the next piece. If the part ends here instead, the "\r"
            // is a line end by itself.
            ensure(2);
            if (into) *into += '\n';
            pos_ += pos_ + 1 < end_ && buffer_[pos_ + 1] == '\n' ? 2 : 1;
            documentStarted_ = true;
            continue;
        }
        if (outside) notWhitespace();
        if (c == '&') {
            // Text that nobody wants still has its references resolved, into a scratch string, so
            // a bad one is reported either way.
            std::string& to = into ? *into : scratch_;
            scratch_.clear();
            qsizetype used;
            // Zero means the ";" is not in the buffer yet, so the rest is read and the reference
            // tried again from its start.
            while ((used = resolveReference(buffer_.constData() + pos_, end_ - pos_, to)) == 0)
                if (!fill()) endOfPart();
            pos_ += used;
            continue;
        }
        // ']'
        if (ensure(3) && QByteArrayView(buffer_.constData() + pos_, 3) == "]]>")
            damaged(QStringLiteral("Sequence ']]>' not allowed in content."));
        // A single "]" is ordinary text.
        if (into) *into += ']';
        ++pos_;
    }
}

// ---- what the caller reads -----------------------------------------------------------------

void XmlPullReader::readNext() {
    if (token_ == Token::EndDocument) return;
    // The end of an empty element: nothing is read, but the stacks are popped as for a real end
    // tag.
    if (emptyElement_) {
        emptyElement_ = false;
        closeElement();
        token_ = Token::End;
        return;
    }
    for (;;) {
        readText(nullptr);
        // readText() stops either before "<" or at the end of the part, so no unread bytes means
        // the part is over. That is valid once the root has been seen and closed.
        if (pos_ == end_) {
            if (!openAt_.empty() || !rootSeen_) endOfPart();
            token_ = Token::EndDocument;
            name_ = {};
            return;
        }
        if (readOtherMarkup(nullptr)) continue;
        documentStarted_ = true;
        if (buffer_[pos_ + 1] == '/')
            readEndTag();
        else
            readStartTag();
        return;
    }
}

// Joins the text and CDATA sections up to the end tag, skipping comments: a<!--x-->b gives "ab". A
// child element is an error. The token is then the element's end, and the returned view holds
// until the next call, which clears text_. Anywhere but on a start tag it reads nothing.
QByteArrayView XmlPullReader::readElementText() {
    text_.clear();
    if (token_ != Token::Start) return {};
    if (emptyElement_) {
        // Moves on to the end of the empty element, so the reader stands on an end as it does
        // after real text.
        readNext();
        return {};
    }
    for (;;) {
        readText(&text_);
        if (pos_ == end_) endOfPart();
        if (readOtherMarkup(&text_)) continue;
        if (buffer_[pos_ + 1] != '/') damaged(QStringLiteral("Expected character data."));
        readEndTag();
        return text_;
    }
}

void XmlPullReader::skipCurrentElement() {
    if (token_ != Token::Start) return;
    // The depth counts the element itself. The end of a child leaves the depth at least this high,
    // so the loop stops at the element's own end. Skipped content is parsed in full and errors in
    // it are still reported.
    const size_t depth = openAt_.size();
    do readNext();
    while (!atEnd() && !(isEndElement() && openAt_.size() < depth));
}

// Short ASCII text is widened byte by byte into ascii_, as an ASCII byte has the same value as its
// UTF-16 unit. Text beyond that array's capacity, or with a byte from 0x80 up, is converted into
// wide_ instead.
Utf16Value::Utf16Value(QByteArrayView utf8) {
    bool ascii = utf8.size() <= ascii_.capacity();
    for (qsizetype i = 0; ascii && i < utf8.size(); ++i)
        ascii = static_cast<unsigned char>(utf8[i]) < 0x80;
    if (!ascii) {
        wide_ = QString::fromUtf8(utf8);
        return;
    }
    ascii_.resize(utf8.size());
    for (qsizetype i = 0; i < utf8.size(); ++i) ascii_[i] = char16_t(utf8[i]);
}

}  // namespace erp::office
