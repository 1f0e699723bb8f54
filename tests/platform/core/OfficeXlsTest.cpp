#include <gtest/gtest.h>

#include <QDate>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <functional>

#include "platform/office/OfficeFile.h"
#include "platform/office/SheetReader.h"

using namespace erp::office;

namespace {

// A small .xls file built by hand: a BIFF8 workbook stream (shared strings
// with Chinese text, numbers, a date-formatted number) inside a compound
// file, as the older spreadsheet programs write it.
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

QByteArray body(const std::function<void(XlsBytes&)>& fill) {
    XlsBytes b;
    fill(b);
    return b.data();
}

// A BIFF8 "unicode string": character count, flags (1 = UTF-16), characters.
void biffString(XlsBytes& b, const QString& text, bool shortCount) {
    if (shortCount)
        b.u8(static_cast<int>(text.size()));
    else
        b.u16(static_cast<int>(text.size()));
    b.u8(1);
    for (QChar ch : text) b.u16(ch.unicode());
}

QByteArray workbookStream() {
    const QStringList strings = {QStringLiteral("名称"), QStringLiteral("=1+1 <&>")};
    auto bof = [](int kind) {
        return body([&](XlsBytes& b) {
            b.u16(0x0600), b.u16(kind), b.u16(0x0DBB), b.u16(0x07CC), b.u32(0), b.u32(6);
        });
    };
    auto xf = [](int format, bool style) {
        return body([&](XlsBytes& b) {
            b.u16(0), b.u16(format), b.u16(style ? 0xFFF5 : 0x0001);
            b.u8(0x20), b.u8(0), b.u8(0), b.u8(0);
            b.u32(0), b.u32(0), b.u16(0x20C0);
        });
    };
    XlsBytes globals;
    globals.record(0x0809, bof(0x0005));
    globals.record(0x0042, body([](XlsBytes& b) { b.u16(1200); }));  // code page: UTF-16
    globals.record(0x0022, body([](XlsBytes& b) { b.u16(0); }));     // 1900 dates
    globals.record(0x0031, body([](XlsBytes& b) {                    // one font
                       b.u16(200), b.u16(0), b.u16(0x7FFF), b.u16(400), b.u16(0), b.u8(0), b.u8(0),
                           b.u8(0), b.u8(0);
                       biffString(b, QStringLiteral("Arial"), true);
                   }));
    for (int i = 0; i < 15; ++i) globals.record(0x00E0, xf(0, true));  // the style looks
    globals.record(0x00E0, xf(0, false));                              // 15: the default cell look
    globals.record(0x00E0, xf(14, false));                             // 16: a date
    const qsizetype boundSheetAt = globals.size();
    globals.record(0x0085, body([](XlsBytes& b) {
                       b.u32(0), b.u8(0), b.u8(0);
                       biffString(b, QStringLiteral("出库"), true);
                   }));
    globals.record(0x00FC, body([&](XlsBytes& b) {
                       b.u32(static_cast<quint32>(strings.size())),
                           b.u32(static_cast<quint32>(strings.size()));
                       for (const QString& s : strings) biffString(b, s, false);
                   }));
    globals.record(0x000A, {});

    XlsBytes sheet;
    sheet.record(0x0809, bof(0x0010));
    sheet.record(0x0200,
                 body([](XlsBytes& b) { b.u32(0), b.u32(3), b.u16(0), b.u16(3), b.u16(0); }));
    auto labelSst = [](int row, int col, int index) {
        return body([&](XlsBytes& b) {
            b.u16(row), b.u16(col), b.u16(15), b.u32(static_cast<quint32>(index));
        });
    };
    auto number = [](int row, int col, int xfIndex, double v) {
        return body([&](XlsBytes& b) { b.u16(row), b.u16(col), b.u16(xfIndex), b.f64(v); });
    };
    sheet.record(0x00FD, labelSst(0, 0, 0));
    sheet.record(0x00FD, labelSst(0, 2, 1));
    sheet.record(0x0203, number(1, 0, 15, 1234.5));
    sheet.record(0x0203, number(2, 1, 16, 46005));  // 2025-12-14
    sheet.record(0x000A, {});

    QByteArray stream = globals.data();
    qToLittleEndian<quint32>(static_cast<quint32>(stream.size()), stream.data() + boundSheetAt + 4);
    stream += sheet.data();
    return stream;
}

// The compound file: header, one FAT sector, one directory sector, the stream.
QByteArray compoundFile(QByteArray stream) {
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

TEST(OfficeXls, ReadsValuesStringsAndDates) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("旧表.xls"));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(compoundFile(workbookStream()));
    f.close();

    const WorkbookData book = readWorkbook(path);
    ASSERT_EQ(book.sheets.size(), 1u);
    const SheetData& s = book.sheets[0];
    EXPECT_EQ(s.name, QStringLiteral("出库"));
    EXPECT_EQ(s.value(1, 1), QVariant(QStringLiteral("名称")));
    EXPECT_TRUE(s.value(1, 2).isNull());
    EXPECT_EQ(s.value(1, 3), QVariant(QStringLiteral("=1+1 <&>")));
    EXPECT_EQ(s.value(2, 1), QVariant(1234.5));
    EXPECT_EQ(s.value(3, 2), QVariant(QDate(2025, 12, 14)));
    EXPECT_EQ(s.rowCount(), 3);
}

}  // namespace
