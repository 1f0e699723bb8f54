#include "zdlib/core/uZdGB2BIG.h"

#include <opencc.h>
#include <unicode/ucnv.h>

#include <mutex>
#include <vector>

namespace {

// The codes of the table, from 0xA1A1 to 0xFFFE.
constexpr unsigned kGbFirstCode = 0xA1A1;
constexpr unsigned kGbLastCode = 0xFFFE;
// An entry of the table: the Big5 code, or two blanks; kGbUnknown before it is looked up.
constexpr quint16 kGbBlanks = 0x2020;
constexpr quint16 kGbUnknown = 0;

// A code page of ICU that stops at a byte or character it cannot convert.
class ZdCodePage {
  public:
    explicit ZdCodePage(const char* name) {
        UErrorCode e = U_ZERO_ERROR;
        cnv_ = ucnv_open(name, &e);
        if (U_FAILURE(e)) {
            cnv_ = nullptr;
            return;
        }
        ucnv_setToUCallBack(cnv_, UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
        ucnv_setFromUCallBack(cnv_, UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &e);
        if (U_FAILURE(e)) {
            ucnv_close(cnv_);
            cnv_ = nullptr;
        }
    }
    ~ZdCodePage() {
        if (cnv_) ucnv_close(cnv_);
    }
    ZdCodePage(const ZdCodePage&) = delete;
    ZdCodePage& operator=(const ZdCodePage&) = delete;
    bool ok() const { return cnv_ != nullptr; }

    // The characters of `bytes`; false when a byte sequence is no character.
    bool decode(const QByteArray& bytes, QString* text) {
        ucnv_reset(cnv_);
        UErrorCode e = U_ZERO_ERROR;
        QString out(bytes.size() * 2 + 2, Qt::Uninitialized);
        const int32_t n =
            ucnv_toUChars(cnv_, reinterpret_cast<UChar*>(out.data()), int32_t(out.size()),
                          bytes.constData(), int32_t(bytes.size()), &e);
        if (U_FAILURE(e)) return false;
        out.truncate(n);
        *text = out;
        return true;
    }
    // The bytes of `text`; false when a character is not in the code page.
    bool encode(const QString& text, QByteArray* bytes) {
        ucnv_reset(cnv_);
        UErrorCode e = U_ZERO_ERROR;
        QByteArray out(text.size() * 4 + 4, Qt::Uninitialized);
        const int32_t n = ucnv_fromUChars(cnv_, out.data(), int32_t(out.size()),
                                          reinterpret_cast<const UChar*>(text.constData()),
                                          int32_t(text.size()), &e);
        if (U_FAILURE(e)) return false;
        out.truncate(n);
        *bytes = out;
        return true;
    }

  private:
    UConverter* cnv_ = nullptr;
};

// The conversion data of the process, opened on first use: OpenCC's set and the two code
// pages, with the table of the codes looked up so far. Neither OpenCC's handle nor ICU's
// converters are safe for concurrent use, so conversions take turns.
struct ZdGbBig5 {
    opencc_t simpToTrad = reinterpret_cast<opencc_t>(-1);
    ZdCodePage gbk{"GBK"};
    ZdCodePage big5{"Big5"};
    std::vector<quint16> table = std::vector<quint16>(0x10000, kGbUnknown);
    std::mutex lock;

    opencc_t tradToSimp = reinterpret_cast<opencc_t>(-1);
    std::vector<quint16> reverse = std::vector<quint16>(TZdGB2BIG::kBig2GbEntries, kGbUnknown);

    ZdGbBig5() {
        simpToTrad = opencc_open(OPENCC_DEFAULT_CONFIG_SIMP_TO_TRAD);
        tradToSimp = opencc_open(OPENCC_DEFAULT_CONFIG_TRAD_TO_SIMP);
    }
    ~ZdGbBig5() {
        if (openccOk()) opencc_close(simpToTrad);
        if (reverseOk()) opencc_close(tradToSimp);
    }
    bool openccOk() const { return simpToTrad != reinterpret_cast<opencc_t>(-1); }
    bool reverseOk() const {
        return tradToSimp != reinterpret_cast<opencc_t>(-1) && gbk.ok() && big5.ok();
    }
    bool ok() const { return openccOk() && gbk.ok() && big5.ok(); }

    static QString convert(opencc_t set, const QString& character) {
        const QByteArray utf8 = character.toUtf8();
        char* converted = opencc_convert_utf8(set, utf8.constData(), size_t(utf8.size()));
        if (!converted) return character;
        const QString result = QString::fromUtf8(converted);
        opencc_convert_utf8_free(converted);
        return result;
    }
    QString traditional(const QString& character) { return convert(simpToTrad, character); }

    // The GB2312 code of the Big5 code 0xA140 + k, or two blanks.
    quint16 gbFor(int k) {
        quint16& entry = reverse[size_t(k)];
        if (entry != kGbUnknown) return entry;
        entry = kGbBlanks;
        const unsigned code = 0xA140 + unsigned(k);
        QString character;
        QByteArray big5Bytes;
        big5Bytes.append(char(code >> 8)).append(char(code & 0xFF));
        if (!big5.decode(big5Bytes, &character) || character.size() != 1 ||
            (character[0].unicode() >= 0xE000 && character[0].unicode() <= 0xF8FF))
            return entry;
        for (const QString& candidate : {convert(tradToSimp, character), character}) {
            QByteArray bytes;
            // GB2312 is the part of the code page 936 whose bytes both lie above 0xA0.
            if (gbk.encode(candidate, &bytes) && bytes.size() == 2 && uchar(bytes[0]) > 0xA0 &&
                uchar(bytes[1]) > 0xA0) {
                entry = quint16((uchar(bytes[0]) << 8) | uchar(bytes[1]));
                break;
            }
        }
        return entry;
    }

    // The Big5 code of one double-byte code of the code page 936, or two blanks.
    quint16 big5For(unsigned code) {
        quint16& entry = table[code];
        if (entry != kGbUnknown) return entry;
        entry = kGbBlanks;
        QString character;
        QByteArray gb;
        gb.append(char(code >> 8)).append(char(code & 0xFF));
        // A code of the user-defined areas means nothing in the other code page.
        if (!gbk.decode(gb, &character) || character.size() != 1 ||
            (character[0].unicode() >= 0xE000 && character[0].unicode() <= 0xF8FF))
            return entry;
        for (const QString& candidate : {traditional(character), character}) {
            QByteArray bytes;
            if (big5.encode(candidate, &bytes) && bytes.size() == 2) {
                entry = quint16((uchar(bytes[0]) << 8) | uchar(bytes[1]));
                break;
            }
        }
        return entry;
    }
};

ZdGbBig5& zdGbBig5() {
    static ZdGbBig5 data;
    return data;
}

// A second byte of a double-byte character of the code page 936.
bool zdGbkTrail(uchar b) {
    return b >= 0x40 && b <= 0xFE && b != 0x7F;
}

QByteArray zdConvert(ZdGbBig5& data, const QByteArray& gb) {
    QByteArray out;
    out.reserve(gb.size());
    const auto append = [&](unsigned code) {
        const quint16 big5 = data.big5For(code);
        out.append(char(big5 >> 8));
        out.append(char(big5 & 0xFF));
    };
    for (qsizetype i = 0; i < gb.size();) {
        const uchar lead = uchar(gb[i]);
        if (lead <= 0xA0) {
            if (lead >= 0x81 && i + 1 < gb.size() && zdGbkTrail(uchar(gb[i + 1]))) {
                append((unsigned(lead) << 8) | uchar(gb[i + 1]));
                i += 2;
            } else {
                out.append(char(lead));
                ++i;
            }
            continue;
        }
        if (i + 1 >= gb.size()) break;  // a first byte alone at the end
        const unsigned code = (unsigned(lead) << 8) | uchar(gb[i + 1]);
        if (code >= kGbFirstCode && code <= kGbLastCode) append(code);
        i += 2;
    }
    return out;
}

bool zdAllAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 0x7f) return false;
    return true;
}

}  // namespace

bool TZdGB2BIG::Available() {
    ZdGbBig5& data = zdGbBig5();
    std::lock_guard<std::mutex> guard(data.lock);
    return data.ok();
}

quint16 TZdGB2BIG::Big2GbEntry(int k) {
    if (k < 0 || k >= kBig2GbEntries) return 0;
    ZdGbBig5& data = zdGbBig5();
    std::lock_guard<std::mutex> guard(data.lock);
    if (!data.reverseOk()) return kGbBlanks;
    return data.gbFor(k);
}

QByteArray TZdGB2BIG::ConvertGBToBig5(const QByteArray& gb) {
    ZdGbBig5& data = zdGbBig5();
    std::lock_guard<std::mutex> guard(data.lock);
    if (!data.ok()) return gb;
    return zdConvert(data, gb);
}

QString TZdGB2BIG::ConvertGBToBig5(const QString& text) {
    if (text.isEmpty() || zdAllAscii(text)) return text;
    ZdGbBig5& data = zdGbBig5();
    std::lock_guard<std::mutex> guard(data.lock);
    if (!data.ok()) return text;
    QString out;
    out.reserve(text.size());
    // Character by character: one outside the code page 936 stays itself between the others.
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype width = text[i].isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString character = text.mid(i, width);
        i += width;
        QByteArray gb;
        QString converted;
        if (character[0].unicode() < 0x80 || !data.gbk.encode(character, &gb) ||
            !data.big5.decode(zdConvert(data, gb), &converted)) {
            out += character;
            continue;
        }
        out += converted;
    }
    return out;
}
