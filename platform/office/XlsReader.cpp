/*
 * Reads the values of an .xls workbook through the freexl library into WorkbookData. Because the
 * library reserves memory for the stated sheet areas while opening, readXls first checks the file
 * size and lets statedArea walk the workbook stream through CompoundFile, and only then creates
 * the XlsHandle. After that it goes sheet by sheet, converts cells with xlsValue and keeps the
 * ones that are not blank, under one limit for the whole workbook. Library errors and exceeded
 * limits end in an OfficeError naming the file.
 */
#include <freexl.h>

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTime>
#include <QtEndian>
#include <algorithm>

#include "platform/office/OfficeFile.h"
#include "platform/office/SheetReader.h"

namespace erp::office {

namespace xls_reader_detail {

// Owns the library handle for the length of a read, so it is closed on a normal return and when an
// exception passes through readXls. Copying is disabled because two owners would close the same
// handle.
class XlsHandle {
  public:
    explicit XlsHandle(const QString& path) : path_(path) {
        const int rc = freexl_open(nativePath(path).constData(), &handle_);
        // The destructor does not run for an object whose constructor throws, so this branch has
        // to close the handle before fail() leaves.
        if (rc != FREEXL_OK) {
            // The library wants its handle closed even after a failed open.
            if (handle_) freexl_close(handle_);
            handle_ = nullptr;
            fail(rc);
        }
    }
    ~XlsHandle() {
        if (handle_) freexl_close(handle_);
    }
    XlsHandle(const XlsHandle&) = delete;
    XlsHandle& operator=(const XlsHandle&) = delete;

    const void* get() const { return handle_; }
    void check(int rc) const {
        if (rc != FREEXL_OK) fail(rc);
    }

  private:
    [[noreturn]] void fail(int rc) const {
        throw OfficeError(QStringLiteral("无法读取Excel文件 %1（错误 %2）").arg(path_).arg(rc));
    }
    QString path_;
    const void* handle_ = nullptr;
};

// Integers are widened to double, so callers meet one number type. The library delivers dates and
// times as text, parsed here with fixed patterns. Types not listed become a null QVariant, which
// readXls skips as blank.
QVariant xlsValue(const FreeXL_CellValue& cell) {
    switch (cell.type) {
        case FREEXL_CELL_INT:
            return static_cast<double>(cell.value.int_value);
        case FREEXL_CELL_DOUBLE:
            return cell.value.double_value;
        case FREEXL_CELL_TEXT:
        case FREEXL_CELL_SST_TEXT:
            return QString::fromUtf8(cell.value.text_value);
        case FREEXL_CELL_DATE:
            return QDate::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("yyyy-MM-dd"));
        case FREEXL_CELL_DATETIME:
            return QDateTime::fromString(QString::fromLatin1(cell.value.text_value),
                                         QStringLiteral("yyyy-MM-dd hh:mm:ss"));
        case FREEXL_CELL_TIME:
            return QTime::fromString(QString::fromLatin1(cell.value.text_value),
                                     QStringLiteral("hh:mm:ss"));
        default:
            return {};
    }
}

// The compound file around an .xls workbook, read as far as it takes to walk
// the records of the workbook stream: sectors through the allocation table,
// a small stream through the mini stream. Nothing but the sector lists and
// one sector at a time is held.
class CompoundFile {
  public:
    // Works in a fixed order, each step needing the one before: header, list of allocation table
    // sectors, the table itself, directory, then the sectors of the workbook stream. An early
    // return leaves ok_ false, and statedArea then reports 0.
    explicit CompoundFile(const QString& path) : file_(path) {
        if (!file_.open(QIODevice::ReadOnly)) return;
        const QByteArray h = file_.read(512);
        if (h.size() < 512 || !h.startsWith("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")) return;
        // The sector size is stored as a power of two: 9 gives 512 bytes, 12 gives 4096.
        const int shift = u16(h, 0x1E);
        if (shift != 9 && shift != 12) return;
        sectorSize_ = 1 << shift;
        // Rounded up so a cut-off last sector still counts: 1300 bytes in 512-byte sectors give 3.
        // The header block is included, so this is an upper bound for valid sector numbers.
        sectors_ = quint32((file_.size() + sectorSize_ - 1) / sectorSize_);
        // The allocation table's own sectors: 109 in the header, then the chain.
        QList<quint32> fatSectors;
        for (int i = 0; i < 109; ++i) fatSectors << u32(h, 0x4C + 4 * i);
        quint32 difat = u32(h, 0x44);
        // End marks are larger than any sector number here and stop the loop; the step count stops
        // a chain that runs in a circle.
        for (quint32 steps = 0; difat < sectors_ && steps < sectors_; ++steps) {
            const QByteArray d = sector(difat);
            // The last four bytes of such a sector hold the number of the next one, so 512 bytes
            // carry 127 entries and the link.
            const int n = sectorSize_ / 4 - 1;
            for (int i = 0; i < n; ++i) fatSectors << u32(d, 4 * i);
            difat = u32(d, 4 * n);
        }
        const quint32 fatCount = std::min<quint32>(u32(h, 0x2C), quint32(fatSectors.size()));
        for (quint32 i = 0; i < fatCount; ++i) {
            // Stops instead of skipping, because the position in fat_ is the sector number: a gap
            // would shift the entries after it.
            if (fatSectors[int(i)] >= sectors_) break;
            const QByteArray f = sector(fatSectors[int(i)]);
            for (int k = 0; k + 4 <= f.size(); k += 4) fat_ << u32(f, k);
        }
        // The workbook stream's directory entry, and the root's mini stream.
        const QList<quint32> directory = chain(u32(h, 0x30), fat_);
        quint32 rootStart = kEnd, rootSize = 0;
        for (quint32 s : directory) {
            const QByteArray d = sector(s);
            for (int e = 0; e + 128 <= d.size(); e += 128) {
                const int type = quint8(d[e + 66]);
                // The stored length is in bytes and includes the terminator: "Workbook" has 18,
                // and 18 / 2 - 1 gives 8 characters. The cap of 64 is the size of the name field,
                // and max() handles a length of 0.
                const int nameBytes = std::min<int>(u16(d, e + 64), 64);
                const QString name =
                    QString::fromUtf16(reinterpret_cast<const char16_t*>(d.constData() + e),
                                       std::max(0, nameBytes / 2 - 1));
                // Type 5 is the root entry, whose stream holds the mini stream; type 2 is an
                // ordinary stream. Once start_ is set, a later "Book" or "Workbook" entry does not
                // replace it.
                if (type == 5) {
                    rootStart = u32(d, e + 116);
                    rootSize = u32(d, e + 120);
                } else if (type == 2 && (name == u"Workbook" || name == u"Book") &&
                           start_ == kEnd) {
                    start_ = u32(d, e + 116);
                    size_ = u32(d, e + 120);
                }
            }
        }
        if (start_ == kEnd) return;
        // Below the cutoff a stream lives in the mini stream, when the file has one.
        if (size_ < u32(h, 0x38) && u32(h, 0x3C) < sectors_ && rootStart < sectors_) {
            // Two tables are at work here: miniFat_ links the 64-byte units of the small stream,
            // while fat_ links the full sectors of the root stream in which those units lie.
            miniFat_.clear();
            for (quint32 s : chain(u32(h, 0x3C), fat_)) {
                const QByteArray f = sector(s);
                for (int k = 0; k + 4 <= f.size(); k += 4) miniFat_ << u32(f, k);
            }
            rootSectors_ = chain(rootStart, fat_);
            Q_UNUSED(rootSize);
            mini_ = true;
            streamSectors_ = chain(start_, miniFat_);
        } else {
            streamSectors_ = chain(start_, fat_);
        }
        ok_ = true;
    }

    bool ok() const { return ok_; }
    quint32 size() const { return size_; }

    // `n` bytes of the workbook stream from `at` (fewer at its end).
    QByteArray read(qint64 at, int n) {
        QByteArray out;
        const int unit = mini_ ? 64 : sectorSize_;
        // Copies piece by piece across unit borders. With 512-byte sectors, 100 bytes from 1000
        // take 24 from the second sector of the chain and 76 from the third.
        while (n > 0 && at < size_) {
            const qint64 index = at / unit;
            if (index >= streamSectors_.size()) break;
            const QByteArray piece = unitBytes(streamSectors_[int(index)]);
            const int from = int(at % unit);
            const int take = std::min<int>(n, int(piece.size()) - from);
            // A sector cut short by the end of the file may have nothing at this offset; without
            // the break the loop would not advance.
            if (take <= 0) break;
            out += piece.mid(from, take);
            at += take;
            n -= take;
        }
        return out;
    }

  private:
    // The format's end-of-chain mark. It also stands for "not found yet" in start_ and for "no
    // sector cached", and it stops chain() because it lies beyond the table.
    static constexpr quint32 kEnd = 0xFFFFFFFE;
    static int u16(const QByteArray& b, int at) {
        return at + 2 <= b.size() ? qFromLittleEndian<quint16>(b.constData() + at) : 0;
    }
    static quint32 u32(const QByteArray& b, int at) {
        // A read past the buffer looks like the end of a chain, so truncated data ends a walk.
        return at + 4 <= b.size() ? qFromLittleEndian<quint32>(b.constData() + at) : kEnd;
    }
    QByteArray sector(quint32 s) {
        // The record walk asks for many small pieces in a row, often from the same sector, so
        // keeping the last one saves repeated disk reads.
        if (s == cachedSector_) return cached_;
        // Sector 0 comes after the header block, hence the +1: sector 2 of 512 bytes starts at
        // 1536. The cast comes first so the product is computed in 64 bits.
        file_.seek((qint64(s) + 1) * sectorSize_);
        cached_ = file_.read(sectorSize_);
        cachedSector_ = s;
        return cached_;
    }
    // A chain of sectors, cut at a loop or a number out of range.
    QList<quint32> chain(quint32 s, const QList<quint32>& table) const {
        QList<quint32> out;
        // A chain without a loop cannot hold more entries than the table, so the size check ends a
        // circular one.
        while (s < quint32(table.size()) && out.size() <= table.size()) {
            out << s;
            s = table[int(s)];
        }
        return out;
    }
    QByteArray unitBytes(quint32 u) {
        if (!mini_) return sector(u);
        // With 512-byte sectors there are 8 units in each: unit 10 is in the second root sector,
        // at byte 128.
        const int perSector = sectorSize_ / 64;
        const qint64 index = u / perSector;
        if (index >= rootSectors_.size()) return {};
        return sector(rootSectors_[int(index)]).mid(int(u % perSector) * 64, 64);
    }

    QFile file_;
    int sectorSize_ = 512;
    quint32 sectors_ = 0;
    QList<quint32> fat_, miniFat_, streamSectors_, rootSectors_;
    quint32 start_ = kEnd, size_ = 0;
    bool mini_ = false, ok_ = false;
    quint32 cachedSector_ = kEnd;
    QByteArray cached_;
};

// The cells the sheets of an .xls file state they span (their DIMENSION
// records), summed; 0 when the file is not one the walk understands (the
// library then judges it).
qint64 statedArea(const QString& path) {
    CompoundFile cf(path);
    if (!cf.ok()) return 0;
    const QByteArray bof = cf.read(0, 2);  // a workbook stream begins with its BOF record
    if (bof.size() < 2 || qFromLittleEndian<quint16>(bof.constData()) != 0x0809) return 0;
    qint64 area = 0;
    // Each record is a type and a length of two bytes each, then the body. The walk continues past
    // the ends of sheets, since they follow one another in the stream, and it moves at least 4
    // bytes a turn, so it ends even on zero lengths.
    for (qint64 at = 0; at + 4 <= cf.size();) {
        const QByteArray head = cf.read(at, 4);
        if (head.size() < 4) break;
        const int type = qFromLittleEndian<quint16>(head.constData());
        const int length = qFromLittleEndian<quint16>(head.constData() + 2);
        if (type == 0x0200) {
            const QByteArray d = cf.read(at + 4, length);
            // Both layouts store the row and column after the last one used, and these are
            // multiplied without subtracting the first. Cells in rows 100 to 109 and columns 0 to
            // 4, counted from 0, therefore give 110 * 5 = 550, the area from the sheet's corner.
            if (length >= 14 && d.size() >= 14)  // BIFF8: 32-bit rows
                area += qint64(qFromLittleEndian<quint32>(d.constData() + 4)) *
                        qFromLittleEndian<quint16>(d.constData() + 10);
            else if (length >= 10 && d.size() >= 10)  // BIFF5
                area += qint64(qFromLittleEndian<quint16>(d.constData() + 2)) *
                        qFromLittleEndian<quint16>(d.constData() + 6);
        }
        at += 4 + length;
    }
    return area;
}

}  // namespace xls_reader_detail

using namespace xls_reader_detail;

WorkbookData readXls(const QString& path, int maxSheets) {
    if (!QFile::exists(path)) throw OfficeError(QStringLiteral("文件不存在：%1").arg(path));
    if (QFileInfo(path).size() > kMaxXlsFileBytes)
        throw OfficeError(QStringLiteral("Excel文件 %1 超过 %2 MB，不能读取")
                              .arg(path)
                              .arg(kMaxXlsFileBytes >> 20));
    // The library sets aside room for every cell of each sheet's stated area
    // as it opens the file: the areas are looked at first.
    constexpr qint64 kMaxArea = 8'000'000;  // 16 bytes a cell in the library: 128 MB
    // The sum covers all sheets even when maxSheets asks for fewer, because the library opens the
    // whole file. The message counts in units of ten thousand, so the limit reads as 800.
    if (statedArea(path) > kMaxArea)
        throw OfficeError(QStringLiteral("Excel文件 %1 的表格范围超过%2万个单元格，不能读取")
                              .arg(path)
                              .arg(kMaxArea / 10000));
    XlsHandle xls(path);
    unsigned int password = 0;
    // Only a clear answer that the file is protected refuses it here; if the query itself fails,
    // reading goes on.
    if (freexl_get_info(xls.get(), FREEXL_BIFF_PASSWORD, &password) == FREEXL_OK &&
        password == FREEXL_BIFF_OBFUSCATED)
        throw OfficeError(QStringLiteral("Excel文件有密码保护：%1").arg(path));
    unsigned int sheetCount = 0;
    xls.check(freexl_get_info(xls.get(), FREEXL_BIFF_SHEET_COUNT, &sheetCount));

    WorkbookData book;
    // One allowance shared by the sheets read, not a limit for each.
    qint64 cellsLeft = kMaxCells;
    for (unsigned int i = 0; i < sheetCount; ++i) {
        if (maxSheets > 0 && static_cast<int>(book.sheets.size()) >= maxSheets) break;
        const auto index = static_cast<unsigned short>(i);
        SheetData sheet;
        // The cells below are stored with format index 0, so this entry has to exist.
        sheet.formats.push_back(CellFormat{QStringLiteral("General")});
        const char* name = nullptr;
        xls.check(freexl_get_worksheet_name(xls.get(), index, &name));
        sheet.name = QString::fromUtf8(name);
        // The dimension and cell calls below refer to the active worksheet, so the selection must
        // come before them.
        xls.check(freexl_select_active_worksheet(xls.get(), index));
        unsigned int rows = 0;
        unsigned short columns = 0;
        xls.check(freexl_worksheet_dimensions(xls.get(), &rows, &columns));
        for (unsigned int r = 0; r < rows; ++r) {
            SheetRow row{static_cast<int>(r) + 1, {}};
            for (unsigned short c = 0; c < columns; ++c) {
                FreeXL_CellValue cell;
                xls.check(freexl_get_cell_value(xls.get(), r, c, &cell));
                QVariant value = xlsValue(cell);
                // Skipped before the count, so blank cells use up none of the allowance.
                if (value.isNull()) continue;
                // Exactly kMaxCells cells pass; the next one brings the counter to -1 and throws.
                if (--cellsLeft < 0)
                    throw OfficeError(QStringLiteral("Excel文件 %1 的单元格超过%2万个，不能读取")
                                          .arg(path)
                                          .arg(kMaxCells / 10000));
                // The library counts from 0 and SheetData from 1. The loop order also gives the
                // ascending columns and rows that SheetData promises.
                row.cells.emplace_back(c + 1, SheetCell{std::move(value), 0});
            }
            // SheetData::rowCount takes the number of the last stored row, so an empty row kept
            // here would overstate it.
            if (!row.cells.empty()) sheet.rows.push_back(std::move(row));
        }
        book.sheets.push_back(std::move(sheet));
    }
    return book;
}

}  // namespace erp::office
