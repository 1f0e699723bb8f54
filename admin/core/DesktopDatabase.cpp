/*
 * Checks the file's first page and password itself, then has libmdb open the file and loads the
 * catalogue and table definitions once, in the constructor. Column lists and rows are afterwards
 * served from those definitions, found by name in any letter case. Rows pass through the page
 * buffer of the one libmdb handle, where File::value decodes each field before the caller's
 * callback runs. Reads of tables therefore share state and must not be nested or run in parallel.
 * Damage in the file ends in a std::runtime_error with the user's words, an unknown table or
 * column name in a std::logic_error.
 */
#include "admin/core/DesktopDatabase.h"

// libmdb's header takes glib's in C linkage: glib's own comes first.
#include <glib.h>
#include <mdbtools.h>

#include <QDateTime>
#include <QFile>
#include <QSet>
#include <QVariant>
#include <QtEndian>
#include <charconv>
#include <cmath>
#include <stdexcept>

namespace erp::admin {

namespace {

// The file kind's signature at offset 4 of its first page.
const QByteArray& fileSignature() {
    // Sixteen bytes, the last one zero included, so compared at offset 4 they end just before the
    // version byte at 0x14.
    static const QByteArray s = QByteArray::fromHex("5374616e64617264204a657420444200");
    return s;
}

// The definition page from offset 0x18 on is masked with a stream cipher
// under a fixed key (0x80 bytes in the later version of the layout, 0x7e in
// the earlier one).
QByteArray unmaskHeader(const QByteArray& masked) {
    // The key is repeated over the 256 steps to shuffle the table. The output is then XORed with
    // the input, so the same routine would mask and unmask.
    const unsigned char key[4] = {0xc7, 0xda, 0x39, 0x6b};
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) s[i] = static_cast<unsigned char>(i);
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + key[i % 4]) & 0xff;
        std::swap(s[i], s[j]);
    }
    QByteArray out = masked;
    // Each mask byte depends on how many came before it, so the input must begin exactly at offset
    // 0x18. Starting later in the page would give garbage.
    for (int n = 0, i = 0, j = 0; n < out.size(); ++n) {
        i = (i + 1) & 0xff;
        j = (j + s[i]) & 0xff;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(out[n] ^ s[(s[i] + s[j]) & 0xff]);
    }
    return out;
}

[[noreturn]] void refuseFile(const QString& message) {
    throw std::runtime_error(message.toStdString());
}

[[noreturn]] void damagedFile(const QString& what) {
    refuseFile(QStringLiteral("选择的数据库文件已损坏,无法读取%1,请检查!").arg(what));
}

QString notADesktopFile() {
    return QStringLiteral("选择的文件不是旧版的数据库文件(如GoodsManage.mdb),无法升级,请检查!");
}

// Both columns() and readRows() go by this list. A type added here also needs a case in
// File::value, or its fields would all read as null.
bool readableType(int type) {
    switch (type) {
        case MDB_BOOL:
        case MDB_BYTE:
        case MDB_INT:
        case MDB_LONGINT:
        case MDB_MONEY:
        case MDB_FLOAT:
        case MDB_DOUBLE:
        case MDB_DATETIME:
        case MDB_BINARY:
        case MDB_TEXT:
        case MDB_OLE:
        case MDB_MEMO:
        case MDB_REPID:
        case MDB_NUMERIC:
            return true;
        default:
            return false;
    }
}

// Days since 1899-12-30, the fraction the time of day (counted forward from
// that day's midnight also before 1899-12-30).
QVariant desktopDateTime(double days, const QString& table) {
    // Refuses NaN and infinity too. Three million days is about 8,200 years either way, which
    // keeps the conversion to a whole number and the date arithmetic in range.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        damagedFile(QStringLiteral("数据表\"%1\"中的日期").arg(table));
    // Truncation goes toward zero and the fraction loses its sign: -1.25 is day -1 (1899-12-29) at
    // 21600 seconds, so 06:00 and not 18:00 of the day before.
    double whole = std::trunc(days);
    qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    // Rounding can fill the day: 1.999999 gives 86400 seconds, which becomes day 2 at midnight.
    // Without the carry the time would wrap to midnight of day 1.
    if (seconds >= 86400) {
        seconds -= 86400;
        whole += 1;
    }
    const QDate date = QDate(1899, 12, 30).addDays(static_cast<qint64>(whole));
    // UTC has no daylight saving gaps, so the clock time stays as stored.
    return QDateTime(date, QTime(0, 0).addSecs(static_cast<int>(seconds)), Qt::UTC);
}

// A single-precision figure as the shortest decimal that reads back as it.
double shortestSingle(float value) {
    // Widening 0.1f directly would give 0.10000000149; by way of the text it becomes 0.1. The text
    // has no terminating zero, hence the explicit length.
    char text[32];
    const auto end = std::to_chars(text, text + sizeof text, value).ptr;
    return QByteArray(text, static_cast<qsizetype>(end - text)).toDouble();
}

}  // namespace

bool StoredDesktopPassword(const QByteArray& firstBytes, QString* password) {
    password->clear();
    // 0x98 is 0x18 plus the longer masked part of 0x80, so the reads below stay inside the bytes
    // given.
    if (firstBytes.size() < 0x98 || firstBytes.at(0) != 0 ||
        firstBytes.mid(4, fileSignature().size()) != fileSignature())
        return false;
    // Read unsigned, so a byte of 0x80 or more is refused as an unknown version instead of passing
    // as a negative one.
    const int version = static_cast<unsigned char>(firstBytes.at(0x14));
    if (version > 1) return false;
    const QByteArray header = unmaskHeader(firstBytes.mid(0x18, version == 0 ? 0x7e : 0x80));
    if (version == 0) {
        // One byte a character, up to 20.
        QByteArray secret = header.mid(0x42 - 0x18, 20);
        // A password of the full 20 characters has no zero to stop at and is kept whole.
        secret.truncate(secret.indexOf('\0') < 0 ? secret.size() : secret.indexOf('\0'));
        *password = QString::fromLatin1(secret);
        return true;
    }
    // Two bytes a character, up to 20, masked with the file's creation date.
    QByteArray secret = header.mid(0x42 - 0x18, 40);
    const double created = qFromLittleEndian<double>(header.constData() + (0x72 - 0x18));
    // A date out of range counts as day 0, because converting it to 32 bits would be undefined.
    const qint32 day = std::isfinite(created) && std::fabs(created) < 2.0e9
                           ? static_cast<qint32>(std::trunc(created))
                           : 0;
    unsigned char mask[4];
    // Day 36526 (2000-01-01) gives the bytes AE 8E 00 00. Four bytes span two characters, so here
    // the first of each pair changes and the second stays as it is.
    qToLittleEndian(day, mask);
    for (int i = 0; i < secret.size(); ++i)
        secret[i] = static_cast<char>(secret[i] ^ static_cast<char>(mask[i % 4]));
    QString text = QString::fromUtf16(reinterpret_cast<const char16_t*>(secret.constData()),
                                      secret.size() / 2);
    if (const qsizetype end = text.indexOf(QChar(0)); end >= 0) text.truncate(end);
    *password = text;
    return true;
}

// Owns the handle and the definitions. The two lists run in step: names[i] belongs to
// definitions[i], and table() relies on it. Because the constructor holds this in a member, a
// throw halfway through opening still releases what was loaded.
struct DesktopDatabase::File {
    MdbHandle* mdb = nullptr;
    QStringList names;                // the tables, in the catalogue's order
    QList<MdbTableDef*> definitions;  // the same order

    ~File() {
        // The definitions go before the handle they were read through.
        for (MdbTableDef* t : definitions) mdb_free_tabledef(t);
        if (mdb) mdb_close(mdb);
    }

    MdbTableDef* table(const QString& name) const {
        for (int i = 0; i < names.size(); ++i)
            if (names[i].compare(name, Qt::CaseInsensitive) == 0) return definitions[i];
        throw std::logic_error("no such table in the desktop file: " + name.toStdString());
    }

    // Text of the file (two bytes a character, or compressed; the earlier
    // layout's code page) as libmdb decodes it.
    QString text(const char* bytes, size_t size) const {
        // Empty but not null, so that an empty text stays distinct from a missing one.
        if (size == 0) return QStringLiteral("");
        // Leaves three UTF-8 bytes for each stored byte and some spare: 10 bytes get 46.
        QByteArray out(static_cast<qsizetype>(size * 3 + 16), '\0');
        const int n = mdb_unicode2ascii(mdb, bytes, size, out.data(), size_t(out.size()));
        return QString::fromUtf8(out.constData(), qBound(0, n, int(out.size())));
    }

    // A memo's or long binary's bytes: in the row after its 12-byte head, on
    // one long value page, or on a chain of them.
    QByteArray longValue(const unsigned char* head, int size, const QString& table) const {
        if (size < MDB_MEMO_OVERHEAD) damagedFile(QStringLiteral("数据表\"%1\"").arg(table));
        // The low 30 bits are the length and the top two say where the bytes are: 0x80000005 means
        // five bytes right after the head, 0x40000000 set means one page, neither means a chain.
        const quint32 word = qFromLittleEndian<quint32>(head);
        const qsizetype length = word & 0x3fffffff;
        const QString memo = QStringLiteral("数据表\"%1\"中的备注").arg(table);
        if (word & 0x80000000u) {
            if (length > size - MDB_MEMO_OVERHEAD) damagedFile(memo);
            return QByteArray(reinterpret_cast<const char*>(head) + MDB_MEMO_OVERHEAD, length);
        }
        QByteArray out;
        quint32 pointer = qFromLittleEndian<quint32>(head + 4);
        const bool onePage = word & 0x40000000u;
        // A damaged chain may point back to itself. A part holding nothing but its pointer would
        // then add no bytes and the loop would never end.
        QSet<quint32> seen;
        while (pointer != 0) {
            void* buffer = nullptr;
            int start = 0;
            size_t n = 0;
            if (seen.contains(pointer)) damagedFile(memo);
            seen.insert(pointer);
            // The low 13 bits of start are the offset in the page, the higher ones flags. libmdb
            // loads this page into its second buffer, so the row's own page, and `head` with it,
            // stays valid.
            if (mdb_find_pg_row(mdb, int(pointer), &buffer, &start, &n) || start < 0 ||
                n > size_t(mdb->fmt->pg_size) ||
                size_t(start & 0x1fff) + n > size_t(mdb->fmt->pg_size))
                damagedFile(memo);
            const char* part = static_cast<const char*>(buffer) + (start & 0x1fff);
            if (onePage) {
                out.append(part, qsizetype(n));
                break;
            }
            // A chained part opens with the four-byte pointer to the next one: 100 bytes bring 96
            // of data.
            if (n < 4) damagedFile(memo);
            pointer = qFromLittleEndian<quint32>(part);
            out.append(part + 4, qsizetype(n - 4));
            if (out.size() >= length) break;
        }
        // Too few bytes is damage; surplus from the last part is cut off.
        if (out.size() < length) damagedFile(memo);
        out.truncate(length);
        return out;
    }

    // Decodes from the page in the handle's buffer, so it must run after mdb_crack_row and before
    // the next row is fetched.
    QVariant value(const MdbColumn* col, const MdbField& field, const QString& table) const {
        if (col->col_type == MDB_BOOL) return QVariant(!field.is_null);  // kept in the null mask
        if (field.is_null) return QVariant();
        const unsigned char* p = mdb->pg_buf + field.start;
        // Must precede each read through `p`: the field has to be long enough for its type and end
        // within the page.
        const auto need = [&](int bytes) {
            if (field.siz < bytes || field.start < 0 || field.start + bytes > mdb->fmt->pg_size)
                damagedFile(QStringLiteral("数据表\"%1\"").arg(table));
        };
        switch (col->col_type) {
            case MDB_BYTE:
                need(1);
                return QVariant(int(p[0]));
            case MDB_INT:
                need(2);
                return QVariant(int(qFromLittleEndian<qint16>(p)));
            case MDB_LONGINT:
                need(4);
                return QVariant(int(qFromLittleEndian<qint32>(p)));
            case MDB_MONEY:
                need(8);
                // Stored as a count of ten-thousandths: 123456 is 12.3456.
                return QVariant(double(qFromLittleEndian<qint64>(p)) / 10000.0);
            case MDB_FLOAT:
                need(4);
                return QVariant(shortestSingle(qFromLittleEndian<float>(p)));
            case MDB_DOUBLE:
                need(8);
                return QVariant(qFromLittleEndian<double>(p));
            case MDB_DATETIME:
                need(8);
                return desktopDateTime(qFromLittleEndian<double>(p), table);
            case MDB_TEXT:
                need(field.siz);
                return QVariant(text(reinterpret_cast<const char*>(p), size_t(field.siz)));
            case MDB_BINARY:
                need(field.siz);
                return QVariant(QByteArray(reinterpret_cast<const char*>(p), field.siz));
            case MDB_MEMO: {
                need(field.siz);
                const QByteArray bytes = longValue(p, field.siz, table);
                // Decoded once the parts are joined, since a character could be split between two
                // of them.
                return QVariant(text(bytes.constData(), size_t(bytes.size())));
            }
            case MDB_OLE:
                need(field.siz);
                return QVariant(longValue(p, field.siz, table));
            case MDB_REPID: {
                need(16);
                char* s = mdb_uuid_to_string(mdb->pg_buf, field.start);
                const QString uuid = QString::fromLatin1(s);
                g_free(s);
                return QVariant(uuid);
            }
            case MDB_NUMERIC: {
                need(17);
                char* s = mdb_numeric_to_string(mdb, field.start, col->col_scale, col->col_prec);
                bool ok = false;
                const double number = QByteArray(s).toDouble(&ok);
                // Freed before the check, so that the exception does not leak it.
                g_free(s);
                if (!ok) damagedFile(QStringLiteral("数据表\"%1\"中的数值").arg(table));
                return QVariant(number);
            }
            default:
                return QVariant();
        }
    }
};

DesktopDatabase::DesktopDatabase(const QString& path, const QString& password)
    : file_(std::make_unique<File>()) {
    {
        // The block closes this handle before libmdb opens the file.
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly))
            refuseFile(QStringLiteral("无法打开选择的文件,请检查文件是否存在、是否可以读取!"));
        QString stored;
        const QByteArray first = f.read(0x98);
        if (!StoredDesktopPassword(first, &stored)) refuseFile(notADesktopFile());
        // Whole pages only (2 KB in the earlier layout, 4 KB in the later): a
        // file cut short reads as pages of nothing.
        const qint64 page = first.at(0x14) == 0 ? 2048 : 4096;
        // Three pages is the least, since the catalogue's definition stands on page 2, counted
        // from 0.
        if (f.size() % page != 0 || f.size() < 3 * page)
            damagedFile(QStringLiteral("其中的数据表目录"));
        // The engine of the desktop edition compares the password as typed.
        if (!stored.isEmpty() && stored != password)
            refuseFile(
                QStringLiteral("选择的数据库文件设有密码,与设定的旧数据库密码不符,无法打开!"));
    }
    file_->mdb = mdb_open(QFile::encodeName(path).constData(), MDB_NOFLAGS);
    if (!file_->mdb) refuseFile(notADesktopFile());
    // The catalogue whole: a page of it that cannot be read ends it early,
    // and the tables on that page would be missed without a word.
    GPtrArray* catalogue = mdb_read_catalog(file_->mdb, MDB_ANY);
    // An entry made by hand for the catalogue's own table, so that its definition's row count can
    // be compared with the entries actually listed.
    MdbCatalogEntry own{};
    own.mdb = file_->mdb;
    own.object_type = MDB_TABLE;
    own.table_pg = 2;  // the catalogue's own definition
    qstrncpy(own.object_name, "MSysObjects", sizeof own.object_name);
    MdbTableDef* listed = catalogue ? mdb_read_table(&own) : nullptr;
    bool whole = listed && listed->num_rows == catalogue->len;
    if (listed) mdb_free_tabledef(listed);
    for (guint i = 0; whole && i < catalogue->len; ++i)
        whole = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalogue, i))->object_name[0];
    if (!whole) damagedFile(QStringLiteral("其中的数据表目录"));
    for (guint i = 0; i < catalogue->len; ++i) {
        auto* entry = static_cast<MdbCatalogEntry*>(g_ptr_array_index(catalogue, i));
        if (entry->object_type != MDB_TABLE || !mdb_is_user_table(entry)) continue;
        const QString name = QString::fromUtf8(entry->object_name);
        MdbTableDef* table = mdb_read_table(entry);
        if (!table) damagedFile(QStringLiteral("数据表\"%1\"").arg(name));
        // Stored before its columns are read, so that File frees it if that fails.
        file_->definitions << table;
        file_->names << name;
        if (!mdb_read_columns(table)) damagedFile(QStringLiteral("数据表\"%1\"").arg(name));
    }
}

// Defined here because File is incomplete in the header.
DesktopDatabase::~DesktopDatabase() = default;

QStringList DesktopDatabase::tables() const {
    return file_->names;
}

QStringList DesktopDatabase::columns(const QString& table) {
    MdbTableDef* t = file_->table(table);
    QStringList names;
    for (guint i = 0; i < t->num_cols; ++i) {
        const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        if (readableType(col->col_type)) names << QString::fromUtf8(col->name);
    }
    return names;
}

void DesktopDatabase::readRows(const QString& table, const QStringList& columns,
                               const std::function<void(const QVariantList&)>& row) {
    MdbTableDef* t = file_->table(table);
    MdbHandle* mdb = file_->mdb;
    // Positions in the table's definition, in the order the caller asked for; the same index finds
    // the column and its cracked field.
    QList<int> positions;
    for (const QString& c : columns) {
        int found = -1;
        for (guint i = 0; i < t->num_cols && found < 0; ++i) {
            const auto* col = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            if (c.compare(QString::fromUtf8(col->name), Qt::CaseInsensitive) == 0 &&
                readableType(col->col_type))
                found = int(i);
        }
        if (found < 0)
            throw std::logic_error("no such column in the desktop file: " + c.toStdString());
        positions << found;
    }
    const QString name = file_->names.at(file_->definitions.indexOf(t));
    MdbField fields[MDB_MAX_COLS];
    QVariantList values;
    unsigned int count = 0;
    // The definition keeps its cursor between calls; without this a second read of the table would
    // start at the end.
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        // The row just read stands on the page in the handle's buffer.
        int start = 0;
        size_t size = 0;
        // The fetch has already moved cur_row past the row, hence the minus one.
        if (t->cur_row == 0 || mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0 ||
            mdb_crack_row(t, start & 0x1fff, size, fields) < 0)
            damagedFile(QStringLiteral("数据表\"%1\"").arg(name));
        // The list is reused for the next row, so the callback must copy what it keeps.
        values.clear();
        for (int i : positions)
            values << file_->value(static_cast<MdbColumn*>(g_ptr_array_index(t->columns, guint(i))),
                                   fields[i], name);
        ++count;
        row(values);
    }
    // A page that cannot be read ends the rows early.
    if (count != t->num_rows) damagedFile(QStringLiteral("数据表\"%1\"").arg(name));
}

}  // namespace erp::admin
