#include "platform/office/OfficeFile.h"

#include <iconv.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace erp::office {

namespace office_codec {

// Length of the UTF-8 sequence that starts with lead byte b.
int utf8SequenceLength(unsigned char b) {
    if (b < 0x80) return 1;
    if ((b & 0xE0) == 0xC0) return 2;
    if ((b & 0xF0) == 0xE0) return 3;
    if ((b & 0xF8) == 0xF0) return 4;
    return 1;
}

class Iconv {
  public:
    Iconv(const char* to, const char* from) : cd_(iconv_open(to, from)) {
        if (cd_ == reinterpret_cast<iconv_t>(-1))
            throw OfficeError(QStringLiteral("不支持的字符集：%1").arg(QString::fromLatin1(to)));
    }
    ~Iconv() { iconv_close(cd_); }
    Iconv(const Iconv&) = delete;
    Iconv& operator=(const Iconv&) = delete;

    // Converts in; on a byte sequence that cannot be converted, skip() tells
    // how many input bytes to drop and what to write in their place.
    template <typename Skip>
    QByteArray run(const QByteArray& in, Skip skip) {
        QByteArray out;
        out.reserve(in.size() * 2 + 16);
        char* inPtr = const_cast<char*>(in.constData());
        size_t inLeft = static_cast<size_t>(in.size());
        char buffer[4096];
        while (inLeft > 0) {
            char* outPtr = buffer;
            size_t outLeft = sizeof buffer;
            size_t rc = iconv(cd_, &inPtr, &inLeft, &outPtr, &outLeft);
            out.append(buffer, static_cast<qsizetype>(outPtr - buffer));
            if (rc == static_cast<size_t>(-1)) {
                if (errno == E2BIG) continue;
                // EILSEQ or EINVAL: replace the offending input and go on.
                auto [drop, replacement] = skip(reinterpret_cast<unsigned char*>(inPtr), inLeft);
                out.append(replacement);
                inPtr += drop;
                inLeft -= drop;
                iconv(cd_, nullptr, nullptr, nullptr, nullptr);
            }
        }
        return out;
    }

  private:
    iconv_t cd_;
};

}  // namespace office_codec

QByteArray encodeText(const QString& text, TextEncoding encoding) {
    return encodeText(text, encoding, nullptr);
}

QByteArray encodeText(const QString& text, TextEncoding encoding, QString* replaced) {
    if (encoding == TextEncoding::Utf8) return text.toUtf8();
    const qsizetype earlier = replaced ? replaced->size() : 0;  // noted by earlier calls
    const auto note = [replaced](const QString& character) {
        if (replaced && !replaced->contains(character)) *replaced += character;
    };
    // The euro sign is the one character the converter writes outside GBK
    // proper (as the byte 0x80): it is replaced before the conversion.
    static const QChar kEuro(0x20AC);
    QString strict = text;
    if (strict.contains(kEuro)) {
        note(QString(kEuro));
        strict.replace(kEuro, QLatin1Char('?'));
    }
    office_codec::Iconv cv("GBK", "UTF-8");
    const QByteArray bytes = cv.run(strict.toUtf8(), [&](const unsigned char* p, size_t left) {
        size_t n = std::min<size_t>(office_codec::utf8SequenceLength(*p), left);
        note(QString::fromUtf8(reinterpret_cast<const char*>(p), qsizetype(n)));
        return std::pair<size_t, QByteArray>(n, QByteArray("?"));
    });
    // The characters this text added, in the order the text has them.
    if (replaced && replaced->size() - earlier > 1) {
        const QList<uint> added = replaced->mid(earlier).toUcs4();
        QString ordered;
        for (const uint c : text.toUcs4()) {
            const QString one = QString::fromUcs4(reinterpret_cast<const char32_t*>(&c), 1);
            if (added.contains(c) && !ordered.contains(one)) ordered += one;
        }
        *replaced = replaced->left(earlier) + ordered;
    }
    return bytes;
}

QString replacedCharactersNotice(const QString& replaced) {
    if (replaced.isEmpty()) return {};
    QStringList shown;
    for (const char32_t c : replaced.toUcs4()) shown << QString::fromUcs4(&c, 1);
    return QStringLiteral("以下字符在 GBK 编码中没有,已写成“?”:%1")
        .arg(shown.join(QLatin1Char(' ')));
}

QString decodeText(const QByteArray& bytes, TextEncoding encoding) {
    if (encoding == TextEncoding::Utf8) return QString::fromUtf8(bytes);
    office_codec::Iconv cv("UTF-8", "GB18030");
    const QByteArray utf8 = cv.run(bytes, [](const unsigned char*, size_t) {
        return std::pair<size_t, QByteArray>(1, QByteArray("\xEF\xBF\xBD"));
    });
    return QString::fromUtf8(utf8);
}

QByteArray truncateEncoded(const QByteArray& bytes, int maxBytes, TextEncoding encoding) {
    if (bytes.size() <= maxBytes) return bytes;
    int pos = 0;
    while (pos < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        int len = encoding == TextEncoding::Utf8 ? office_codec::utf8SequenceLength(b)
                                                 : (b < 0x80 ? 1 : 2);
        if (pos + len > maxBytes) break;
        pos += len;
    }
    return bytes.left(pos);
}

QByteArray nativePath(const QString& path) {
    return QFile::encodeName(path);
}

void saveBytes(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw OfficeError(QStringLiteral("无法写入文件 %1：%2").arg(path, file.errorString()));
}

QString temporaryPathFor(const QString& path) {
    const QFileInfo info(path);
    QTemporaryFile probe(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                         QStringLiteral(".XXXXXX"));
    probe.setAutoRemove(false);
    if (!probe.open())
        throw OfficeError(QStringLiteral("无法写入文件 %1：%2").arg(path, probe.errorString()));
    return probe.fileName();
}

void commitTemporary(const QString& temporaryPath, const QString& path) {
    // The temporary file was made private; the finished file gets the
    // permissions of the file it replaces, or the usual ones.
    QFile::setPermissions(temporaryPath, QFile::exists(path)
                                             ? QFile::permissions(path)
                                             : QFile::ReadOwner | QFile::WriteOwner |
                                                   QFile::ReadGroup | QFile::ReadOther);
    // rename() replaces the target in one step, so a reader never sees half a file.
    if (std::rename(nativePath(temporaryPath).constData(), nativePath(path).constData()) != 0) {
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        discardTemporary(temporaryPath);
        throw OfficeError(QStringLiteral("无法写入文件 %1：%2").arg(path, reason));
    }
}

void discardTemporary(const QString& temporaryPath) {
    QFile::remove(temporaryPath);
}

}  // namespace erp::office
