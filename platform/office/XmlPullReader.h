#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringDecoder>
#include <QStringView>
#include <QVarLengthArray>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A pull reader for the large XML parts of a workbook (a worksheet and its
// shared strings), which hold hundreds of thousands of elements: it works on
// the UTF-8 bytes as they come out of the package, a piece at a time, and
// hands out names, attribute values and element text as views of them, so a
// cell costs no allocation of its own.
//
// It reads what a well-formed document holds (elements, attributes, text,
// character and the predefined entity references, CDATA sections, comments
// and processing instructions) and refuses the rest as damaged content: a
// malformed or cut-short document, a character XML does not allow, bytes that
// are not in the document's encoding, a namespace prefix never declared, and
// a document type declaration (a package part may not carry one). A part in another encoding than
// UTF-8 (a byte order mark or its XML declaration says so) is read through a decoder.
namespace erp::office {

class XmlPullReader {
  public:
    // Fills `into` with at most `max` bytes of the part; returns how many,
    // 0 at its end. It throws to stop the reading.
    using Source = std::function<qint64(char* into, qint64 max)>;

    // `part` names the part in the messages of damaged content.
    XmlPullReader(Source source, QString part);

    // Moves to the next start or end tag (an empty element gives both);
    // the text, comments and instructions between them are checked and
    // passed over. Throws OfficeError when the content is damaged.
    void readNext();
    bool atEnd() const { return token_ == Token::EndDocument; }
    bool isStartElement() const { return token_ == Token::Start; }
    bool isEndElement() const { return token_ == Token::End; }

    // The current tag's name without its namespace prefix.
    QByteArrayView name() const { return name_; }
    // Whether that name is `local`, a literal (compared without a search
    // for its end: the reader asks this for every tag).
    template <size_t N>
    bool nameIs(const char (&local)[N]) const {
        return name_.size() == qsizetype(N - 1) && std::memcmp(name_.data(), local, N - 1) == 0;
    }
    // The value of the current start tag's attribute of that qualified
    // name, references resolved; empty when it has none. Like name(), valid
    // until the reader moves on.
    template <size_t N>
    QByteArrayView attribute(const char (&qualifiedName)[N]) const {
        const Attribute* a = find(qualifiedName, N - 1);
        return a ? valueOf(*a) : QByteArrayView();
    }
    template <size_t N>
    bool hasAttribute(const char (&qualifiedName)[N]) const {
        return find(qualifiedName, N - 1) != nullptr;
    }

    // The text of the current element up to its end tag, which becomes the
    // current tag; an element inside it is damaged content. Valid until the
    // next call of readElementText().
    QByteArrayView readElementText();
    // Reads past the end tag of the current element.
    void skipCurrentElement();

  private:
    enum class Token { None, Start, End, EndDocument };
    struct Attribute {
        qsizetype nameAt, nameSize;
        bool decoded;  // the value lies in attributeText_, not in the buffer
        qsizetype valueAt, valueSize;
    };

    const Attribute* find(const char* qualifiedName, size_t size) const {
        for (const Attribute& a : attributes_)
            if (size_t(a.nameSize) == size &&
                std::memcmp(buffer_.constData() + a.nameAt, qualifiedName, size) == 0)
                return &a;
        return nullptr;
    }
    QByteArrayView valueOf(const Attribute& a) const {
        return a.decoded ? QByteArrayView(attributeText_.data() + a.valueAt, a.valueSize)
                         : QByteArrayView(buffer_.constData() + a.valueAt, a.valueSize);
    }

    [[noreturn]] void damaged(const QString& what) const;
    [[noreturn]] void endOfPart() const;
    void detectEncoding();
    void checkUtf8(const char* data, qsizetype size);
    void appendChecked(const char* data, qsizetype size);
    void appendDecoded(QByteArrayView bytes);
    bool fill();
    bool ensure(qsizetype bytes);
    qsizetype findAhead(QByteArrayView what, qsizetype from);
    qsizetype findTagEnd();
    qsizetype resolveReference(const char* p, qsizetype size, std::string& into) const;

    void readStartTag();
    void readEndTag();
    void checkPrefix(QByteArrayView qualified, bool attribute) const;
    void closeElement();
    bool readOtherMarkup(std::string* into);
    void readText(std::string* into);

    Source source_;
    QString part_;
    QByteArray buffer_;
    qsizetype pos_ = 0, end_ = 0;
    bool started_ = false;
    bool sourceDone_ = false;
    // Set for a part in another encoding than UTF-8: its bytes pass through it.
    std::unique_ptr<QStringDecoder> decoder_;
    QByteArray raw_;
    // UTF-8 checking across the pieces: continuation bytes still expected,
    // the code point so far and the least one its length may encode.
    int utf8Needed_ = 0;
    char32_t utf8Point_ = 0, utf8Least_ = 0;

    Token token_ = Token::None;
    bool emptyElement_ = false;  // the start tag closed itself: its end tag comes next
    bool rootSeen_ = false;
    bool documentStarted_ = false;
    QByteArrayView name_;
    // The qualified names of the open elements, one after another.
    std::string openNames_;
    std::vector<qsizetype> openAt_;
    // The namespace prefixes declared, each with the depth of its element.
    std::vector<std::pair<QByteArray, size_t>> prefixes_;
    std::vector<Attribute> attributes_;
    std::string attributeText_;
    std::string text_;
    std::string scratch_;
};

// A short value as UTF-16 without an allocation of its own (cell references,
// style numbers and types are a few ASCII letters), for the conversions of
// QStringView.
class Utf16Value {
  public:
    explicit Utf16Value(QByteArrayView utf8);
    QStringView view() const {
        return wide_.isNull() ? QStringView(ascii_.constData(), ascii_.size()) : QStringView(wide_);
    }

  private:
    QVarLengthArray<char16_t, 32> ascii_;
    QString wide_;
};

}  // namespace erp::office
