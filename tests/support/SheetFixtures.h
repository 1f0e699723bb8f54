#pragma once

// Workbook files built by hand for the reader tests: the parts of an .xlsx
// package written into a zip, and the BIFF8 records of an .xls workbook
// inside a compound file, as the older spreadsheet programs write it.

#include <minizip/zip.h>

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QtEndian>
#include <functional>
#include <utility>
#include <vector>

namespace erp::test {

// One part of an .xlsx package: its name and how its bytes are written (in
// pieces, so that a test can write a part far larger than it holds).
struct ZipPart {
    QString name;
    std::function<void(const std::function<void(const QByteArray&)>& write)> bytes;
};

inline ZipPart zipPart(const QString& name, const QByteArray& data) {
    return {name, [data](const auto& write) { write(data); }};
}

// Writes a zip package of `parts` (deflated); false when zip fails.
inline bool writeZip(const QString& path, const std::vector<ZipPart>& parts) {
    zipFile zip = zipOpen(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!zip) return false;
    bool ok = true;
    for (const ZipPart& p : parts) {
        ok = ok && zipOpenNewFileInZip64(zip, p.name.toUtf8().constData(), nullptr, nullptr, 0,
                                         nullptr, 0, nullptr, Z_DEFLATED, 6, 1) == ZIP_OK;
        if (!ok) break;
        p.bytes([&](const QByteArray& b) {
            ok = ok && zipWriteInFileInZip(zip, b.constData(), unsigned(b.size())) == ZIP_OK;
        });
        ok = ok && zipCloseFileInZip(zip) == ZIP_OK;
    }
    return zipClose(zip, nullptr) == ZIP_OK && ok;
}

// The package parts every .xlsx holds besides its sheets: a workbook of the
// sheets named (sheet n is xl/worksheets/sheet<n>.xml) and, when given,
// shared strings.
inline std::vector<ZipPart> xlsxFrame(const QStringList& sheets,
                                      const QByteArray& sharedStrings = {}) {
    QByteArray rels =
        R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)";
    QByteArray book =
        R"(<?xml version="1.0"?><workbook xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main" )"
        R"(xmlns:r="http://schemas.openxmlformats.org/officeDocument/2006/relationships"><sheets>)";
    for (int i = 0; i < sheets.size(); ++i) {
        rels +=
            QStringLiteral(
                R"(<Relationship Id="rId%1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet" Target="worksheets/sheet%1.xml"/>)")
                .arg(i + 1)
                .toUtf8();
        book += QStringLiteral(R"(<sheet name="%1" sheetId="%2" r:id="rId%2"/>)")
                    .arg(sheets[i])
                    .arg(i + 1)
                    .toUtf8();
    }
    if (!sharedStrings.isEmpty())
        rels +=
            R"(<Relationship Id="rIdS" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/sharedStrings" Target="sharedStrings.xml"/>)";
    rels += "</Relationships>";
    book += "</sheets></workbook>";
    std::vector<ZipPart> parts = {
        zipPart(
            QStringLiteral("_rels/.rels"),
            R"(<?xml version="1.0"?><Relationships xmlns="http://schemas.openxmlformats.org/package/2006/relationships">)"
            R"(<Relationship Id="rId1" Type="http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument" Target="xl/workbook.xml"/></Relationships>)"),
        zipPart(QStringLiteral("xl/_rels/workbook.xml.rels"), rels),
        zipPart(QStringLiteral("xl/workbook.xml"), book)};
    if (!sharedStrings.isEmpty())
        parts.push_back(zipPart(QStringLiteral("xl/sharedStrings.xml"), sharedStrings));
    return parts;
}

// A worksheet part around `rows` (the <row> elements).
inline QByteArray xlsxSheet(const QByteArray& rows) {
    return R"(<?xml version="1.0"?><worksheet xmlns="http://schemas.openxmlformats.org/spreadsheetml/2006/main"><sheetData>)" +
           rows + "</sheetData></worksheet>";
}

// The bytes of a BIFF8 workbook stream, record by record.
class XlsBytes {
  public:
    void u8(int v) { data_.append(static_cast<char>(v)); }
    void u16(int v) { u8(v & 0xFF), u8((v >> 8) & 0xFF); }
    void u32(quint32 v) { u16(static_cast<int>(v & 0xFFFF)), u16(static_cast<int>(v >> 16)); }
    void f64(double v) {
        char b[8];
        qToLittleEndian(v, b);
        data_.append(b, 8);
    }
    void bytes(const QByteArray& b) { data_.append(b); }
    void record(int type, const QByteArray& body) {
        u16(type);
        u16(static_cast<int>(body.size()));
        data_.append(body);
    }
    qsizetype size() const { return data_.size(); }
    QByteArray& data() { return data_; }

  private:
    QByteArray data_;
};

inline QByteArray xlsBody(const std::function<void(XlsBytes&)>& fill) {
    XlsBytes b;
    fill(b);
    return b.data();
}

// A BIFF8 "unicode string": character count, flags (1 = UTF-16), characters.
inline void biffString(XlsBytes& b, const QString& text, bool shortCount) {
    if (shortCount)
        b.u8(static_cast<int>(text.size()));
    else
        b.u16(static_cast<int>(text.size()));
    b.u8(1);
    for (QChar ch : text) b.u16(ch.unicode());
}

// The compound file around a workbook stream: header, one FAT sector, one
// directory sector, the stream.
inline QByteArray xlsCompoundFile(QByteArray stream) {
    constexpr quint32 kEnd = 0xFFFFFFFE, kFree = 0xFFFFFFFF, kFatSector = 0xFFFFFFFD;
    const quint32 streamSize = static_cast<quint32>(stream.size());
    if (stream.size() < 4096)
        stream.append(QByteArray(4096 - stream.size(), '\0'));  // no mini stream
    stream.append(QByteArray((512 - stream.size() % 512) % 512, '\0'));
    const int streamSectors = static_cast<int>(stream.size() / 512);

    XlsBytes header;
    header.bytes(QByteArray::fromHex("D0CF11E0A1B11AE1"));
    header.bytes(QByteArray(16, '\0'));
    header.u16(0x003E), header.u16(0x0003), header.u16(0xFFFE), header.u16(9), header.u16(6);
    header.bytes(QByteArray(6, '\0'));
    header.u32(0), header.u32(1), header.u32(1),
        header.u32(0);  // dir sectors, FAT sectors, first dir, txn
    header.u32(4096), header.u32(kEnd), header.u32(0), header.u32(kEnd), header.u32(0);
    header.u32(0);  // DIFAT[0]: the FAT is sector 0
    for (int i = 1; i < 109; ++i) header.u32(kFree);

    XlsBytes fat;
    fat.u32(kFatSector), fat.u32(kEnd);
    for (int i = 0; i < streamSectors; ++i)
        fat.u32(i + 1 < streamSectors ? static_cast<quint32>(i + 3) : kEnd);
    while (fat.size() < 512) fat.u32(kFree);

    auto entry = [](XlsBytes& d, const QString& name, int type, quint32 child, quint32 start,
                    quint32 size) {
        QByteArray n(64, '\0');
        for (int i = 0; i < name.size(); ++i)
            qToLittleEndian<quint16>(name[i].unicode(), n.data() + 2 * i);
        d.bytes(n);
        d.u16(static_cast<int>((name.size() + 1) * 2)), d.u8(type), d.u8(1);
        d.u32(0xFFFFFFFF), d.u32(0xFFFFFFFF), d.u32(child);
        d.bytes(QByteArray(16 + 4 + 16, '\0'));
        d.u32(start), d.u32(size), d.u32(0);
    };
    XlsBytes dir;
    entry(dir, QStringLiteral("Root Entry"), 5, 1, kEnd, 0);
    entry(dir, QStringLiteral("Workbook"), 2, 0xFFFFFFFF, 2, streamSize);
    dir.bytes(QByteArray(512 - dir.size(), '\0'));  // two unused entries

    QByteArray file = header.data();
    file += fat.data();
    file += dir.data();
    file += stream;
    return file;
}

// A LABELSST cell (shared string `index`) and a NUMBER cell, rows and
// columns from 0; look 15 is the default cell look, 16 a date.
inline QByteArray xlsSstCell(int row, int column, int index) {
    return xlsBody([&](XlsBytes& b) {
        b.u16(row), b.u16(column), b.u16(15), b.u32(static_cast<quint32>(index));
    });
}
inline QByteArray xlsNumberCell(int row, int column, int look, double v) {
    return xlsBody([&](XlsBytes& b) { b.u16(row), b.u16(column), b.u16(look), b.f64(v); });
}

// A workbook stream of one sheet, "出库": the globals (UTF-16 text, one
// font, the style looks, 15 the default cell look, 16 a date look, the
// shared `strings`), then the sheet's BOF, the records `sheet` adds (its
// DIMENSION first) and its EOF.
inline QByteArray xlsWorkbookStream(const QStringList& strings,
                                    const std::function<void(XlsBytes&)>& sheetRecords) {
    auto bof = [](int kind) {
        return xlsBody([&](XlsBytes& b) {
            b.u16(0x0600), b.u16(kind), b.u16(0x0DBB), b.u16(0x07CC), b.u32(0), b.u32(6);
        });
    };
    auto xf = [](int format, bool style) {
        return xlsBody([&](XlsBytes& b) {
            b.u16(0), b.u16(format), b.u16(style ? 0xFFF5 : 0x0001);
            b.u8(0x20), b.u8(0), b.u8(0), b.u8(0);
            b.u32(0), b.u32(0), b.u16(0x20C0);
        });
    };
    XlsBytes globals;
    globals.record(0x0809, bof(0x0005));
    globals.record(0x0042, xlsBody([](XlsBytes& b) { b.u16(1200); }));  // code page: UTF-16
    globals.record(0x0022, xlsBody([](XlsBytes& b) { b.u16(0); }));     // 1900 dates
    globals.record(0x0031, xlsBody([](XlsBytes& b) {                    // one font
                       b.u16(200), b.u16(0), b.u16(0x7FFF), b.u16(400), b.u16(0), b.u8(0), b.u8(0),
                           b.u8(0), b.u8(0);
                       biffString(b, QStringLiteral("Arial"), true);
                   }));
    for (int i = 0; i < 15; ++i) globals.record(0x00E0, xf(0, true));  // the style looks
    globals.record(0x00E0, xf(0, false));                              // 15: the default cell look
    globals.record(0x00E0, xf(14, false));                             // 16: a date
    const qsizetype boundSheetAt = globals.size();
    globals.record(0x0085, xlsBody([](XlsBytes& b) {
                       b.u32(0), b.u8(0), b.u8(0);
                       biffString(b, QStringLiteral("出库"), true);
                   }));
    globals.record(0x00FC, xlsBody([&](XlsBytes& b) {
                       b.u32(static_cast<quint32>(strings.size())),
                           b.u32(static_cast<quint32>(strings.size()));
                       for (const QString& s : strings) biffString(b, s, false);
                   }));
    globals.record(0x000A, {});

    XlsBytes sheet;
    sheet.record(0x0809, bof(0x0010));
    sheetRecords(sheet);
    sheet.record(0x000A, {});

    QByteArray stream = globals.data();
    qToLittleEndian<quint32>(static_cast<quint32>(stream.size()), stream.data() + boundSheetAt + 4);
    stream += sheet.data();
    return stream;
}

}  // namespace erp::test
