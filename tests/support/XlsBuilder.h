/*
 * Builds the whole file in memory and saves it in one write. The cells first become a stream of
 * records, workbook-wide ones before those of the sheet; that stream is then cut into 512-byte
 * sectors behind a header, an allocation table and a directory. Cells refer to shared strings and
 * looks by their position in the earlier records, so the order in which those are written matters.
 * Nothing is kept between calls.
 */
#pragma once

// Writes a small .xls file as the older spreadsheet programs do: a BIFF8 workbook stream
// (shared strings, numbers, date-formatted numbers) inside a compound file. Cells are given
// row by row from the first; a QString becomes a shared string, a number a number, a QDate a
// number shown as a date; null leaves the cell blank.

#include <QByteArray>
#include <QDate>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QtEndian>
#include <vector>

namespace erp::test {

class XlsBuilder {
  public:
    using Rows = std::vector<std::vector<QVariant>>;

    // Returns false when the file cannot be opened or no bytes are written. A stream too large for
    // compoundFile comes back empty and also ends as false, but by then the file at the path has
    // been created or emptied.
    static bool write(const QString& path, const Rows& rows,
                      const QString& sheetName = QStringLiteral("Sheet1")) {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly)) return false;
        return f.write(compoundFile(workbook(rows, sheetName))) > 0;
    }

  private:
    // Little-endian output buffer: u16(0x0600) appends the bytes 00 06. Higher bits that do not
    // fit are dropped.
    struct Bytes {
        QByteArray data;
        void u8(int v) { data.append(static_cast<char>(v)); }
        void u16(int v) { u8(v & 0xFF), u8((v >> 8) & 0xFF); }
        void u32(quint32 v) { u16(int(v & 0xFFFF)), u16(int(v >> 16)); }
        void f64(double v) {
            char b[8];
            qToLittleEndian(v, b);
            data.append(b, 8);
        }
        // The length counts the body alone, without the four bytes of type and length before it.
        void record(int type, const QByteArray& body) {
            u16(type);
            u16(int(body.size()));
            data.append(body);
        }
        // The count is in UTF-16 units, in one byte or two. "A" with the long count gives 01 00 01
        // 41 00.
        void text(const QString& s, bool shortCount) {
            shortCount ? u8(int(s.size())) : u16(int(s.size()));
            u8(1);  // UTF-16
            for (QChar ch : s) u16(ch.unicode());
        }
    };

    static QByteArray workbook(const Rows& rows, const QString& sheetName) {
        QStringList strings;
        // Each distinct text is stored once, numbered by first appearance: cells a, b, a give the
        // table a, b and the indexes 0, 1, 0. The cell loop below relies on finding every text
        // here.
        for (const auto& row : rows)
            for (const QVariant& v : row)
                if (v.typeId() == QMetaType::QString && !strings.contains(v.toString()))
                    strings << v.toString();
        auto bof = [](int kind) {
            Bytes b;
            b.u16(0x0600), b.u16(kind), b.u16(0x0DBB), b.u16(0x07CC), b.u32(0), b.u32(6);
            return b.data;
        };
        auto xf = [](int format, bool style) {
            Bytes b;
            b.u16(0), b.u16(format), b.u16(style ? 0xFFF5 : 0x0001);
            b.u8(0x20), b.u8(0), b.u8(0), b.u8(0), b.u32(0), b.u32(0), b.u16(0x20C0);
            return b.data;
        };
        Bytes g;
        g.record(0x0809, bof(0x0005));
        Bytes cp;
        cp.u16(1200);
        g.record(0x0042, cp.data);
        Bytes d1904;
        d1904.u16(0);
        g.record(0x0022, d1904.data);
        Bytes font;
        font.u16(200), font.u16(0), font.u16(0x7FFF), font.u16(400), font.u16(0);
        font.u8(0), font.u8(0), font.u8(0), font.u8(0);
        font.text(QStringLiteral("Arial"), true);
        g.record(0x0031, font.data);
        // These fifteen take the numbers 0 to 14, so that the two looks after them get 15 and 16,
        // the numbers the cells use. Adding or removing one shifts both.
        for (int i = 0; i < 15; ++i) g.record(0x00E0, xf(0, true));
        g.record(0x00E0, xf(0, false));   // 15: a plain cell
        g.record(0x00E0, xf(14, false));  // 16: a date
        // The sheet's offset is not known until the globals are complete, so zero is written now
        // and the place remembered.
        const qsizetype boundSheetAt = g.data.size();
        Bytes bs;
        bs.u32(0), bs.u8(0), bs.u8(0);
        bs.text(sheetName, true);
        g.record(0x0085, bs.data);
        Bytes sst;
        sst.u32(quint32(strings.size())), sst.u32(quint32(strings.size()));
        for (const QString& s : strings) sst.text(s, false);
        g.record(0x00FC, sst.data);
        g.record(0x000A, {});

        Bytes s;
        s.record(0x0809, bof(0x0010));
        int cols = 0;
        for (const auto& row : rows) cols = std::max(cols, int(row.size()));
        Bytes dim;
        // The ends are one past the last row and column: three rows, the widest of two cells, give
        // 0, 3, 0, 2.
        dim.u32(0), dim.u32(quint32(rows.size())), dim.u16(0), dim.u16(cols), dim.u16(0);
        s.record(0x0200, dim.data);
        for (size_t r = 0; r < rows.size(); ++r) {
            for (size_t c = 0; c < rows[r].size(); ++c) {
                const QVariant& v = rows[r][c];
                Bytes cell;
                cell.u16(int(r)), cell.u16(int(c));
                if (v.typeId() == QMetaType::QString) {
                    cell.u16(15), cell.u32(quint32(strings.indexOf(v.toString())));
                    s.record(0x00FD, cell.data);
                } else if (v.typeId() == QMetaType::QDate) {
                    // Day count from 30 December 1899, which matches spreadsheet serials from 1
                    // March 1900 on: 1 January 2024 gives 45292.
                    cell.u16(16), cell.f64(double(QDate(1899, 12, 30).daysTo(v.toDate())));
                    s.record(0x0203, cell.data);
                } else if (!v.isNull()) {
                    cell.u16(15), cell.f64(v.toDouble());
                    s.record(0x0203, cell.data);
                }
            }
        }
        s.record(0x000A, {});
        QByteArray stream = g.data;
        // At this point the stream holds just the globals, so its size is where the sheet will
        // start. The 4 skips the record's type and length. This must come before the sheet is
        // appended.
        qToLittleEndian<quint32>(quint32(stream.size()), stream.data() + boundSheetAt + 4);
        stream += s.data;
        return stream;
    }

    // Header, the FAT sectors, one directory sector, the stream (never a mini stream).
    static QByteArray compoundFile(QByteArray stream) {
        constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
        const quint32 streamSize = quint32(stream.size());
        if (stream.size() < 4096) stream.append(QByteArray(4096 - stream.size(), '\0'));
        // Pads to a whole sector: 4100 bytes grow by 508 to 4608. The outer remainder adds nothing
        // when the size already fits.
        stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
        const int streamSectors = int(stream.size() / 512);
        // Sectors: FAT sectors first, then the directory, then the stream.
        int fatSectors = 1;
        while (fatSectors * 128 < fatSectors + 1 + streamSectors) ++fatSectors;
        // A table sector holds 128 entries and the table must also cover itself and the directory,
        // hence the loop: 126 stream sectors need one table sector, 127 need two. The header has
        // room to list 109.
        if (fatSectors > 109) return {};
        const int dirSector = fatSectors, firstStream = fatSectors + 1;

        Bytes h;
        h.data.append(QByteArray::fromHex("D0CF11E0A1B11AE1"));
        h.data.append(QByteArray(16, '\0'));
        h.u16(0x003E), h.u16(0x0003), h.u16(0xFFFE), h.u16(9), h.u16(6);
        h.data.append(QByteArray(6, '\0'));
        h.u32(0), h.u32(quint32(fatSectors)), h.u32(quint32(dirSector)), h.u32(0);
        h.u32(4096), h.u32(kEnd), h.u32(0), h.u32(kEnd), h.u32(0);
        // These 109 slots bring the header to exactly 512 bytes.
        for (int i = 0; i < 109; ++i) h.u32(i < fatSectors ? quint32(i) : kFree);

        Bytes fat;
        for (int i = 0; i < fatSectors; ++i) fat.u32(kFatSector);
        fat.u32(kEnd);  // the directory
        // Each entry names the sector that follows it. With one table sector and eight stream
        // sectors, the stream lies in 2 to 9, and entries 2 to 8 hold 3 to 9.
        for (int i = 0; i < streamSectors; ++i)
            fat.u32(i + 1 < streamSectors ? quint32(firstStream + i + 1) : kEnd);
        while (fat.data.size() < fatSectors * 512) fat.u32(kFree);

        // Appends one directory entry of 128 bytes. The name field has 64 bytes, and its length
        // counts the closing zero: "Workbook" gives 18.
        auto entry = [](Bytes& d, const QString& name, int type, quint32 child, quint32 start,
                        quint32 size) {
            QByteArray n(64, '\0');
            for (int i = 0; i < name.size(); ++i)
                qToLittleEndian<quint16>(name[i].unicode(), n.data() + 2 * i);
            d.data.append(n);
            d.u16(int((name.size() + 1) * 2)), d.u8(type), d.u8(1);
            d.u32(0xFFFFFFFF), d.u32(0xFFFFFFFF), d.u32(child);
            d.data.append(QByteArray(16 + 4 + 16, '\0'));
            d.u32(start), d.u32(size), d.u32(0);
        };
        Bytes dir;
        // The child number 1 is the position of the Workbook entry in this directory, so the two
        // must stay in this order.
        entry(dir, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
        entry(dir, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, quint32(firstStream), streamSize);
        dir.data.append(QByteArray(512 - dir.data.size(), '\0'));

        // Sector 0 starts right after the header, so the parts must follow in the order their
        // sector numbers were given out above.
        return h.data + fat.data + dir.data + stream;
    }
};

}  // namespace erp::test
