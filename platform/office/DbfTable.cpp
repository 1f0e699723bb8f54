/*
 * Writes and reads dBASE tables through shapelib, doing the conversion between values and field
 * bytes itself. Writing first makes the names unique, encodes all values, moves memo values into
 * blocks and settles the widths; only then is a temporary table filled, its memo and code page
 * files saved and the table moved to its final name. Reading opens the table, picks the encoding,
 * loads the memo file once and decodes each record not marked deleted. Between the steps of
 * writing, a value is the exact bytes of its field, or nullopt for null.
 */
#include "platform/office/DbfTable.h"

#include <shapefil.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QTemporaryDir>
#include <cmath>
#include <optional>

#include "platform/office/TextWriters.h"

namespace erp::office {

namespace dbf_table_detail {

// The name slot of a dBASE field has 11 bytes, the last one for the closing zero.
constexpr int kNameBytes = 10;
constexpr int kMaxTextWidth = 254;
// Widths count encoded bytes: 127 Chinese characters of two GBK bytes each fill a text field of
// 254. A number's sign and decimal point count too, so -12.50 takes 6.
constexpr int kMaxNumberWidth = 20;
constexpr int kGbkLanguageDriver = 0x4D;  // "Chinese GBK (PRC), Windows 936"

char typeCode(DbfType type) {
    switch (type) {
        case DbfType::Text:
            return 'C';
        case DbfType::Number:
            return 'N';
        case DbfType::Date:
            return 'D';
        case DbfType::Logical:
            return 'L';
        case DbfType::Memo:
            return 'M';
        case DbfType::Binary:
            return 'B';
    }
    // Reached only by a value outside the cases above, which is then treated as text.
    return 'C';
}

// For these types the table itself holds just a block number of ten characters; the value is in
// the memo file.
bool isMemoType(DbfType type) {
    return type == DbfType::Memo || type == DbfType::Binary;
}

// The memo file of dBASE IV: blocks of 512 bytes; block 0 the header (the next free block,
// the block size at offset 20), each value from a block of its own: FF FF 08 00, its length
// with these 8 bytes, its bytes.
constexpr int kMemoBlock = 512;
constexpr char kMemoVersion = char(0x8B);  // the table's first byte: dBASE IV with memo

class MemoFile {
  public:
    // Starts with the zeroed header block, so the first value gets block 1 and 0 can stand for no
    // value. bytes() fills the header in at the end.
    MemoFile() : bytes_(kMemoBlock, '\0') {}
    // Appends a value; returns its block number as the table's field stores it.
    QByteArray add(const QByteArray& value) {
        // bytes_ is a whole number of blocks between calls, so its size gives the next block. A
        // value of 600 bytes added first goes to block 1 with length 608 and brings the size to
        // 1120; 416 zeros pad it to 1536, so the next value gets block 3.
        const qsizetype block = bytes_.size() / kMemoBlock;
        // The length is given because the mark ends in a zero byte, which would otherwise be taken
        // for the end of the string.
        QByteArray head("\xFF\xFF\x08\x00", 4);
        head += le32(quint32(value.size() + 8));
        bytes_ += head + value;
        // The outer remainder makes the padding 0 instead of a whole empty block when the value
        // ends exactly on a block, as one of 504 bytes does.
        bytes_ += QByteArray((kMemoBlock - bytes_.size() % kMemoBlock) % kMemoBlock, '\0');
        return QByteArray::number(block).rightJustified(10, ' ');
    }
    QByteArray bytes(const QString& tableBase) {
        // The next free block is known only once all values are in, so this is called after the
        // last add. In the example of 1536 bytes it is 3.
        bytes_.replace(0, 4, le32(quint32(bytes_.size() / kMemoBlock)));
        bytes_.replace(8, 8, tableBase.toLatin1().left(8).leftJustified(8, '\0'));
        // The block size goes in low byte first: 512 is 0x0200, so offset 20 gets 00 and offset 21
        // gets 02.
        bytes_[20] = char(kMemoBlock & 0xFF);
        bytes_[21] = char(kMemoBlock >> 8);
        return bytes_;
    }

  private:
    // Lowest byte first, whatever the machine's own order: 608 is 0x0260 and becomes 60 02 00 00.
    static QByteArray le32(quint32 v) {
        QByteArray b(4, '\0');
        for (int i = 0; i < 4; ++i) b[i] = char((v >> (8 * i)) & 0xFF);
        return b;
    }
    QByteArray bytes_;
};

// A value of the memo file by the block number stored in the table (null for none): a dBASE
// IV value by its length, a dBASE III one up to its end mark.
QVariant readMemo(const QByteArray& memo, QByteArray number, bool text, TextEncoding encoding) {
    bool ok = false;
    const qint64 block = number.trimmed().toLongLong(&ok);
    // A blank field gives no number, block 0 is the header, and a block past the end has no data;
    // all read as null. With no memo file loaded the size is 0, so every memo value is null.
    if (!ok || block <= 0 || block * kMemoBlock >= memo.size()) return {};
    const qsizetype at = qsizetype(block) * kMemoBlock;
    QByteArray value;
    if (memo.mid(at, 4) == QByteArray("\xFF\xFF\x08\x00", 4) && at + 8 <= memo.size()) {
        quint32 length = 0;
        for (int i = 0; i < 4; ++i) length |= quint32(quint8(memo[at + 4 + i])) << (8 * i);
        // The stored length counts the 8 bytes of the head, so 608 means 600 bytes of value; a
        // length under 8 gives an empty value. mid stops at the end of the data when the length
        // reaches past it.
        value = memo.mid(at + 8, length >= 8 ? qsizetype(length) - 8 : 0);
    } else {
        // This form stores no length. Without an end mark the value runs to the end of the file,
        // which is what -1 asks of mid.
        const qsizetype end = memo.indexOf('\x1A', at);
        value = memo.mid(at, end < 0 ? -1 : end - at);
    }
    // Binary values go back as raw bytes, since decoding them as text would change them.
    if (!text) return value;
    return decodeText(value, encoding);
}

QString fieldError(const DbfField& field, const QString& what, const QVariant& value) {
    // One arg call with three texts fills all places at once, so a value that itself contains "%3"
    // is shown as it is.
    return QStringLiteral("字段 %1 的值 %2 %3").arg(field.name, value.toString(), what);
}

// What writing one value changed of it: characters the code page has not
// (added to `replaced`), a number rounded to the field's decimals.
struct ValueNotes {
    QString replaced;
    bool rounded = false;
};

// The field's bytes for one value; nullopt for null.
std::optional<QByteArray> encodeValue(const DbfField& field, const QVariant& value,
                                      ValueNotes& notes) {
    // Null is kept apart from an empty text: nullopt is later written as a null field, an empty
    // text as a blank one.
    if (!value.isValid() || value.isNull()) return std::nullopt;
    switch (field.type) {
        case DbfType::Text: {
            QString text = value.typeId() == QMetaType::QDate ? value.toDate().toString(Qt::ISODate)
                           : value.typeId() == QMetaType::QDateTime
                               ? value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"))
                               : value.toString();
            // The bytes are later handed to shapelib without a length, so a zero character would
            // end the value early.
            text.remove(QChar(0));
            return encodeText(text, TextEncoding::Gbk, &notes.replaced);
        }
        case DbfType::Number: {
            bool ok = false;
            const double number = value.typeId() == QMetaType::QString
                                      ? value.toString().trimmed().toDouble(&ok)
                                      : value.toDouble(&ok);
            // A blank text is no number but means null; this has to come before the check of ok,
            // which would throw for it.
            if (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty())
                return std::nullopt;
            if (!ok || !std::isfinite(number))
                throw OfficeError(fieldError(field, QStringLiteral("不是数值"), value));
            // The text has exactly the field's decimals and no exponent, so its length is the
            // width needed.
            QByteArray text = QByteArray::number(number, 'f', field.decimals);
            if (text.startsWith("-") && text.toDouble() == 0) text.remove(0, 1);  // no "-0.00"
            // The text is read back and compared, with a margin for binary noise. With 2 decimals
            // 1.239 becomes 1.24 and counts as rounded, while 0.1 + 0.2 becomes 0.30 and does not.
            notes.rounded = std::fabs(text.toDouble() - number) > std::fabs(number) * 1e-12;
            return text;
        }
        case DbfType::Date: {
            QDate date;
            if (value.typeId() == QMetaType::QDate)
                date = value.toDate();
            else if (value.typeId() == QMetaType::QDateTime)
                date = value.toDateTime().date();
            else {
                const QString text = value.toString().trimmed();
                if (text.isEmpty()) return std::nullopt;
                // The first ten characters hold yyyy-MM-dd, so a text with a time after the date
                // is accepted and the time dropped.
                date = QDate::fromString(text.left(10), Qt::ISODate);
            }
            // The year must fit the four digits of yyyyMMdd, or the text would not fill the 8
            // bytes of the field.
            if (!date.isValid() || date.year() < 1 || date.year() > 9999)
                throw OfficeError(fieldError(field, QStringLiteral("不是日期"), value));
            return date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        }
        case DbfType::Logical:
            return QByteArray(value.toBool() ? "T" : "F");
        case DbfType::Memo: {
            // A byte array goes in unchanged; other values are turned into GBK text. Zero bytes
            // may stay, because the memo file stores the length.
            if (value.typeId() == QMetaType::QByteArray) return value.toByteArray();
            return encodeText(value.toString(), TextEncoding::Gbk, &notes.replaced);
        }
        case DbfType::Binary:
            return value.typeId() == QMetaType::QString ? value.toString().toUtf8()
                                                        : value.toByteArray();
    }
    return std::nullopt;
}

// Removes the files it names unless released: a failed write leaves nothing.
class FileGuard {
  public:
    void add(const QString& path) { paths_ << path; }
    void release() { paths_.clear(); }
    // Runs on every way out, so an exception thrown after add also removes the files. Removing one
    // that was never created does no harm.
    ~FileGuard() {
        for (const QString& p : paths_) QFile::remove(p);
    }

  private:
    QStringList paths_;
};

// shapelib finds a table by "<base>.dbf" and its code page by "<base>.cpg";
// a file under another name is read through links of those names.
struct OpenName {
    QString path;
    // Owns the folder of the links and deletes it when destroyed, so it has to live as long as the
    // table is open. Null when the file is opened under its own name.
    std::unique_ptr<QTemporaryDir> dir;
};

OpenName shapelibName(const QString& path) {
    if (path.endsWith(QStringLiteral(".dbf")) || path.endsWith(QStringLiteral(".DBF")))
        return {path, nullptr};
    auto dir = std::make_unique<QTemporaryDir>();
    if (!dir->isValid()) throw OfficeError(QStringLiteral("无法读取文件：%1").arg(path));
    const QString linkName = dir->filePath(QStringLiteral("table.dbf"));
    // A relative target would be looked up from the temporary folder, where the link is, and not
    // from the current one.
    const QString absolute = QFileInfo(path).absoluteFilePath();
    if (!QFile::link(absolute, linkName))
        throw OfficeError(QStringLiteral("无法读取文件：%1").arg(path));
    const QString cpg = withExtension(absolute, QStringLiteral("cpg"));
    // The code page file is optional: without it the encoding comes from the table's header.
    if (QFile::exists(cpg)) QFile::link(cpg, dir->filePath(QStringLiteral("table.cpg")));
    return {linkName, std::move(dir)};
}

// Everything that does not name UTF-8, a null pointer and other code pages included, is read as
// GBK.
TextEncoding encodingOf(const char* codePage) {
    const QString cp = QString::fromLatin1(codePage ? codePage : "").trimmed().toUpper();
    if (cp.contains(QStringLiteral("UTF-8")) || cp.contains(QStringLiteral("UTF8")) ||
        cp == u"65001")
        return TextEncoding::Utf8;
    return TextEncoding::Gbk;
}

QVariant decodeField(char type, int decimals, QByteArray raw, TextEncoding encoding) {
    switch (type) {
        case 'N':
        case 'F': {
            raw = raw.trimmed();
            // Blanks and a run of stars both stand for a number that is not there.
            if (raw.isEmpty() || raw.startsWith('*')) return {};
            bool ok = false;
            const double number = raw.toDouble(&ok);
            if (!ok) return {};
            // Whole numbers of a field without decimals come back as integers: "42" gives the
            // integer 42, but "42.00" from a field with 2 decimals stays a double. Below 1e15 a
            // double holds each whole number exactly, so the cast loses nothing.
            if (decimals == 0 && std::fabs(number) < 1e15 && number == std::floor(number))
                return static_cast<qlonglong>(number);
            return number;
        }
        case 'D': {
            raw = raw.trimmed();
            const QDate date =
                QDate::fromString(QString::fromLatin1(raw), QStringLiteral("yyyyMMdd"));
            // A blank date or one of eight zeros is not valid and so reads as null.
            return date.isValid() ? QVariant(date) : QVariant();
        }
        case 'L': {
            // An empty field is treated like "?", the mark for not set, and gives null below.
            const char c = raw.trimmed().isEmpty() ? '?' : raw.trimmed().at(0);
            if (c == 'T' || c == 't' || c == 'Y' || c == 'y') return true;
            if (c == 'F' || c == 'f' || c == 'N' || c == 'n') return false;
            return {};
        }
        default: {
            while (!raw.isEmpty() && (raw.back() == ' ' || raw.back() == '\0')) raw.chop(1);
            // Trailing blanks are the padding of a fixed width, so a text of blanks alone cannot
            // be told from an absent one and reads as null.
            if (raw.isEmpty()) return {};
            return decodeText(raw, encoding);
        }
    }
}

}  // namespace dbf_table_detail

using namespace dbf_table_detail;

// Gives one name for each wanted name, in the same order, so the caller can match them by index.
// Names differ even when letter case is ignored.
QStringList dbfFieldNames(const QStringList& names, TextEncoding encoding) {
    QStringList result;
    QSet<QString> taken;
    for (const QString& wanted : names) {
        QString name;
        for (QChar ch : wanted.trimmed())
            name +=
                (ch.unicode() < 0x80 && !ch.isLetterOrNumber()) || ch.isSpace() ? QChar(u'_') : ch;
        if (name.isEmpty()) name = QStringLiteral("FIELD");
        // Cuts by encoded bytes, not characters, and decodes again, so the names compared are the
        // names as the table will hold them.
        auto cut = [&](const QString& text, int bytes) {
            return decodeText(truncateEncoded(encodeText(text, encoding), bytes, encoding),
                              encoding);
        };
        const QString base = cut(name, kNameBytes);
        QString candidate = base;
        // Two fields named CUSTOMERNAME show the steps: the first becomes CUSTOMERNA, 10 bytes.
        // The second finds that taken, is cut to 8 bytes and gets "_1", giving CUSTOMER_1. The
        // suffix is plain ASCII, so its size in characters is its size in bytes.
        for (int k = 1; taken.contains(candidate.toUpper()); ++k) {
            const QString suffix = QStringLiteral("_%1").arg(k);
            candidate = cut(base, kNameBytes - static_cast<int>(suffix.size())) + suffix;
        }
        taken.insert(candidate.toUpper());
        result << candidate;
    }
    return result;
}

// fields is a copy that is changed on the way and returned, so the caller learns the names, widths
// and decimals really written. notices may be null when nobody wants to hear of cut, rounded or
// replaced values.
std::vector<DbfField> writeDbf(const QString& path, std::vector<DbfField> fields,
                               const std::vector<DbfRow>& rows, QStringList* notices) {
    if (fields.empty()) throw OfficeError(QStringLiteral("没有可写入的字段：%1").arg(path));
    QStringList wanted;
    for (const DbfField& f : fields) wanted << f.name;
    const QStringList names = dbfFieldNames(wanted);

    // Every value is converted and checked before a file is touched.
    for (size_t f = 0; f < fields.size(); ++f) {
        DbfField& field = fields[f];
        field.name = names[static_cast<qsizetype>(f)];
        // These widths follow from the type, whatever the caller asked for. Decimals are settled
        // here because encodeValue formats numbers with them.
        if (field.type == DbfType::Date) field.width = 8, field.decimals = 0;
        if (field.type == DbfType::Logical) field.width = 1, field.decimals = 0;
        if (isMemoType(field.type)) field.width = 10, field.decimals = 0;
        if (field.type == DbfType::Text) field.decimals = 0;
        if (field.type == DbfType::Number) field.decimals = std::clamp(field.decimals, 0, 15);
    }
    std::vector<std::vector<std::optional<QByteArray>>> encoded(rows.size());
    // What the file could not keep as it was: per field the values cut or
    // rounded (how many, and the first), and the characters replaced.
    struct FieldNotes {
        int cut = 0, rounded = 0;
        size_t firstCut = 0, firstRounded = 0;
    };
    std::vector<FieldNotes> fieldNotes(fields.size());
    QString replaced;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t f = 0; f < fields.size(); ++f) {
            ValueNotes notes;
            // A row shorter than the field list is filled up with nulls; values beyond the last
            // field are not looked at.
            encoded[r].push_back(f < rows[r].size() ? encodeValue(fields[f], rows[r][f], notes)
                                                    : std::nullopt);
            // Goes by whole code points, since a character outside the basic plane is two QChars
            // and would be split in the list.
            for (const char32_t c : notes.replaced.toUcs4())
                if (!replaced.contains(QString::fromUcs4(&c, 1)))
                    replaced += QString::fromUcs4(&c, 1);
            // The count is compared before it grows, so only the first rounded row is remembered.
            if (notes.rounded && fieldNotes[f].rounded++ == 0) fieldNotes[f].firstRounded = r;
        }
    // The memo values go to the memo file whole; the table keeps their block numbers.
    MemoFile memo;
    bool hasMemo = false;
    for (size_t f = 0; f < fields.size(); ++f) {
        if (!isMemoType(fields[f].type)) continue;
        hasMemo = true;
        for (auto& row : encoded) {
            auto& value = row[f];
            // An empty memo value gets no block and is stored as null.
            if (value && value->isEmpty()) value.reset();
            if (value) value = memo.add(*value);
        }
    }
    for (size_t f = 0; f < fields.size(); ++f) {
        DbfField& field = fields[f];
        if (field.type != DbfType::Text && field.type != DbfType::Number) continue;
        const int limit = field.type == DbfType::Text ? kMaxTextWidth : kMaxNumberWidth;
        if (field.width <= 0) {
            // The least width for a number with decimals is "0." and the digits: 4 for 2 decimals.
            // A value "12.50" raises it to 5.
            int widest =
                field.type == DbfType::Number && field.decimals > 0 ? field.decimals + 2 : 1;
            for (const auto& row : encoded)
                if (row[f]) widest = std::max(widest, static_cast<int>(row[f]->size()));
            // A number is refused where a text would be cut, because a number with digits missing
            // is a different number.
            if (field.type == DbfType::Number && widest > limit)
                throw OfficeError(
                    QStringLiteral("字段 %1 的数值超出dBASE数值字段的宽度").arg(field.name));
            field.width = std::min(widest, limit);
        }
        field.width = std::clamp(field.width, 1, limit);
        if (field.type == DbfType::Number) {
            // A width given by the caller may be too small for the decimals, so it is raised to
            // hold at least "0." and the digits.
            field.width = std::max(field.width, field.decimals > 0 ? field.decimals + 2 : 1);
            for (size_t r = 0; r < encoded.size(); ++r) {
                auto& value = encoded[r][f];
                if (!value) continue;
                // Widths chosen above always fit; this catches a number too long for the width the
                // caller gave. Shorter ones are filled with blanks on the left.
                if (value->size() > field.width)
                    throw OfficeError(
                        fieldError(field, QStringLiteral("超出字段宽度"), rows[r][f]));
                *value = QByteArray(field.width - value->size(), ' ') + *value;
            }
        } else {
            for (size_t r = 0; r < encoded.size(); ++r) {
                auto& value = encoded[r][f];
                if (!value || value->size() <= field.width) continue;
                *value = truncateEncoded(*value, field.width, TextEncoding::Gbk);
                if (fieldNotes[f].cut++ == 0) fieldNotes[f].firstCut = r;
            }
        }
    }
    if (notices) {
        for (size_t f = 0; f < fields.size(); ++f) {
            const FieldNotes& n = fieldNotes[f];
            // Rows are counted from 0 inside and from 1 in the messages.
            if (n.cut > 0)
                *notices << QStringLiteral(
                                "字段 %1 有 %2 个值长于字段宽度 %3 个字节,已截断(第 %4 行起)")
                                .arg(fields[f].name)
                                .arg(n.cut)
                                .arg(fields[f].width)
                                .arg(n.firstCut + 1);
            if (n.rounded > 0)
                *notices
                    << QStringLiteral(
                           "字段 %1 有 %2 个值的小数多于 %3 位,已四舍五入(如第 %4 行的 %5 写成 %6)")
                           .arg(fields[f].name)
                           .arg(n.rounded)
                           .arg(fields[f].decimals)
                           .arg(n.firstRounded + 1)
                           .arg(QString::number(rows[n.firstRounded][f].toDouble(), 'g', 15),
                                QString::fromLatin1(encoded[n.firstRounded][f]->trimmed()));
        }
        if (!replaced.isEmpty()) *notices << replacedCharactersNotice(replaced);
    }

    const QString target = withDefaultExtension(path, QStringLiteral("dbf"));
    const QString probe = temporaryPathFor(target);
    discardTemporary(probe);
    // shapelib puts ".dbf" in place of whatever ending it is given, so the temporary name has that
    // ending from the start and names the file really created.
    const QString temporary = probe + QStringLiteral(".dbf");
    FileGuard guard;
    guard.add(temporary);
    // The language driver goes into the table's header; 0x4D is 77 in decimal, so the text passed
    // is "LDID/77".
    DBFHandle dbf =
        DBFCreateEx(nativePath(temporary).constData(),
                    QByteArray("LDID/" + QByteArray::number(kGbkLanguageDriver)).constData());
    if (!dbf) throw OfficeError(QStringLiteral("无法写入文件：%1").arg(target));
    const QDate today = QDate::currentDate();
    // The call takes the year as years since 1900.
    DBFSetLastModifiedDate(dbf, today.year() - 1900, today.month(), today.day());
    // Closes before throwing, because the guard then deletes the file and some systems refuse to
    // delete one that is open.
    auto fail = [&](const QString& message) {
        DBFClose(dbf);
        throw OfficeError(message);
    };
    for (const DbfField& field : fields) {
        const QByteArray name = encodeText(field.name, TextEncoding::Gbk);
        if (DBFAddNativeFieldType(dbf, name.constData(), typeCode(field.type), field.width,
                                  field.decimals) < 0)
            fail(QStringLiteral("dBASE表不接受字段 %1").arg(field.name));
    }
    for (size_t r = 0; r < encoded.size(); ++r) {
        for (size_t f = 0; f < fields.size(); ++f) {
            const auto& value = encoded[r][f];
            const int row = static_cast<int>(r), column = static_cast<int>(f);
            int ok;
            // Except for null and logical values the prepared bytes go in as they are, so a number
            // keeps the digits and padding checked above instead of being formatted again.
            if (!value)
                ok = DBFWriteNULLAttribute(dbf, row, column);
            else if (fields[f].type == DbfType::Logical)
                ok = DBFWriteLogicalAttribute(dbf, row, column, value->at(0));
            else
                ok = DBFWriteAttributeDirectly(dbf, row, column,
                                               const_cast<char*>(value->constData()));
            if (!ok) fail(QStringLiteral("写入dBASE表失败：%1").arg(target));
        }
    }
    DBFClose(dbf);
    // The close gives no result to check, so the file's presence is tested before going on.
    if (!QFileInfo(temporary).exists())
        throw OfficeError(QStringLiteral("无法写入文件：%1").arg(target));
    const QString memoPath = withExtension(target, QStringLiteral("dbt"));
    if (hasMemo) {
        // The table says that a memo file belongs to it.
        QFile table(temporary);
        // Has to come after DBFClose, which still writes the header; only the first byte is
        // replaced.
        if (!table.open(QIODevice::ReadWrite) || !table.seek(0) ||
            table.write(&kMemoVersion, 1) != 1)
            throw OfficeError(QStringLiteral("无法写入文件：%1").arg(target));
        table.close();
        // Saved under the table's final name, since a reader looks for the memo file beside the
        // table.
        saveBytes(memoPath, memo.bytes(QFileInfo(target).completeBaseName()));
    } else if (QFile::exists(memoPath)) {
        QFile::remove(memoPath);  // a memo file of a former table of that name
    }
    saveBytes(withExtension(target, QStringLiteral("cpg")), QByteArrayLiteral("GBK"));
    // The table takes its name last, when its code page file and any memo file are in place. The
    // guard is released only after that, so a failure up to here removes the temporary table.
    commitTemporary(temporary, target);
    guard.release();
    return fields;
}

DbfTable readDbf(const QString& path) {
    if (!QFile::exists(path)) throw OfficeError(QStringLiteral("文件不存在：%1").arg(path));
    // Kept until the function returns, because it may own the folder through which the open table
    // is reached.
    const OpenName name = shapelibName(path);
    DBFHandle dbf = DBFOpen(nativePath(name.path).constData(), "rb");
    if (!dbf) throw OfficeError(QStringLiteral("不是dBASE表或无法读取：%1").arg(path));
    DbfTable table;
    table.encoding = encodingOf(DBFGetCodePage(dbf));
    const int fieldCount = DBFGetFieldCount(dbf);
    // The native letters are kept beside the fields because decodeField goes by the letter, not by
    // DbfType.
    std::vector<char> types;
    for (int f = 0; f < fieldCount; ++f) {
        char fieldName[XBASE_FLDNAME_LEN_READ + 1] = {};
        int width = 0, decimals = 0;
        DBFGetFieldInfo(dbf, f, fieldName, &width, &decimals);
        const char type = DBFGetNativeFieldType(dbf, f);
        types.push_back(type);
        DbfField field;
        field.name = decodeText(QByteArray(fieldName), table.encoding);
        // "B" and "G" count as binary only at width 10, the width of a block number; at other
        // widths they are read as text.
        field.type = type == 'N' || type == 'F'                    ? DbfType::Number
                     : type == 'D'                                 ? DbfType::Date
                     : type == 'L'                                 ? DbfType::Logical
                     : type == 'M'                                 ? DbfType::Memo
                     : (type == 'B' || type == 'G') && width == 10 ? DbfType::Binary
                                                                   : DbfType::Text;
        field.width = width;
        field.decimals = decimals;
        table.fields.push_back(field);
    }
    QByteArray memo;
    for (const DbfField& field : table.fields)
        if (isMemoType(field.type)) {
            // One memo file serves all memo fields, so it is loaded at the first of them. Both
            // spellings are tried for file systems that tell letter case apart, beside the
            // original path and not the link.
            for (const char* ext : {"dbt", "DBT"}) {
                QFile file(withExtension(path, QString::fromLatin1(ext)));
                if (file.open(QIODevice::ReadOnly)) {
                    memo = file.readAll();
                    break;
                }
            }
            break;
        }
    const int recordCount = DBFGetRecordCount(dbf);
    for (int r = 0; r < recordCount; ++r) {
        // The record stays in shapelib's own buffer, which the next read reuses, so each field is
        // copied out of it below.
        const char* tuple = DBFReadTuple(dbf, r);
        if (!tuple) {
            DBFClose(dbf);
            throw OfficeError(QStringLiteral("dBASE表已损坏：%1").arg(path));
        }
        if (tuple[0] == '*') continue;  // a record marked deleted
        DbfRow row;
        for (int f = 0; f < fieldCount; ++f) {
            // The offsets count from the start of the record, whose first byte is the deletion
            // mark, so the first field begins at 1.
            const QByteArray raw(tuple + dbf->panFieldOffset[f], dbf->panFieldSize[f]);
            const DbfType type = table.fields[static_cast<size_t>(f)].type;
            // The field's bytes are a block number here, and the value is fetched from the memo
            // file loaded above.
            if (isMemoType(type)) {
                row.push_back(readMemo(memo, raw, type == DbfType::Memo, table.encoding));
                continue;
            }
            row.push_back(decodeField(types[static_cast<size_t>(f)],
                                      table.fields[static_cast<size_t>(f)].decimals, raw,
                                      table.encoding));
        }
        table.rows.push_back(std::move(row));
    }
    DBFClose(dbf);
    return table;
}

}  // namespace erp::office
