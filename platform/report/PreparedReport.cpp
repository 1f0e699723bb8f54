/*
 * Turns a prepared report into a compact byte stream and back, saves and loads that stream as a
 * file, and rescales finished pages to another paper. The stream is an 8-byte magic that carries
 * the version, the unpacked size in 4 bytes with the high byte first, then zlib data holding the
 * QDataStream fields. Writing produces the newest version, while reading picks the version from
 * the magic and takes in only the fields it had. Damaged input ends in a ReportError rather than a
 * partial report. Items point to shared, copy-on-write styles, and both loading and rescaling take
 * care to keep that sharing.
 */
#include "platform/report/PreparedReport.h"

#include <zlib.h>

#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QIODevice>
#include <QSaveFile>
#include <algorithm>

#include "platform/report/ReportError.h"

namespace erp::report {

namespace {

// Version 2 adds the colours, the text source and the auto-size flag of an item, version 3 the
// label lines, version 4 the outline and hatching of a shape, version 5 a font's strike-out;
// older streams are still read.
const QByteArray kPreparedMagic("ERPPREP5");
const QByteArray kPreparedMagicV4("ERPPREP4");
const QByteArray kPreparedMagicV3("ERPPREP3");
const QByteArray kPreparedMagicV2("ERPPREP2");
const QByteArray kPreparedMagicV1("ERPPREP1");
const quint32 kPreparedMaxRawSize = 512u * 1024u * 1024u;

// Strike-out is left out here on purpose: this font record sits in the middle of an item, so a
// longer one would shift the fields behind it in older streams. It travels at the end of the item
// instead.
QDataStream& operator<<(QDataStream& s, const FontSpec& f) {
    return s << f.family << f.size << f.bold << f.italic << f.underline;
}
QDataStream& operator>>(QDataStream& s, FontSpec& f) {
    return s >> f.family >> f.size >> f.bold >> f.italic >> f.underline;
}

void writePreparedItem(QDataStream& s, const PreparedItem& it) {
    const ItemStyle& st = *it.style;
    s << qint32(st.kind) << it.rect << it.text << st.font << qint32(st.align) << qint32(st.valign)
      << st.wrap << st.borders << st.pen << st.picture << it.isNumber << it.number
      << it.numberFormat << st.fill << st.color << qint32(st.source) << st.autoSize << st.labelLines
      << st.penStyle << st.brush << st.font.strikeOut;
}

// Reads in exactly the order writePreparedItem writes. A new field goes at the end of both, under
// a new version number, so that a version 3 item still stops after labelLines.
bool readPreparedItem(QDataStream& s, PreparedItem& it, int version) {
    qint32 kind = 0, align = 0, valign = 0, source = 0;
    // Dereferencing the non-const pointer detaches the style, so the reads below fill this item's
    // own copy and not one shared with other items.
    ItemStyle& st = *it.style;
    s >> kind >> it.rect >> it.text >> st.font >> align >> valign >> st.wrap >> st.borders >>
        st.pen >> st.picture >> it.isNumber >> it.number >> it.numberFormat;
    if (version >= 2) s >> st.fill >> st.color >> source >> st.autoSize;
    if (version >= 3) s >> st.labelLines;
    if (version >= 4) s >> st.penStyle >> st.brush;
    if (version >= 5) s >> st.font.strikeOut;
    // The numbers are checked before they become enums. An older stream without a source leaves it
    // at 0, which passes.
    if (kind < 0 || kind > qint32(ObjectKind::Ellipse) || align < 0 || align > 2 || valign < 0 ||
        valign > 2 || source < 0 || source > qint32(TextSource::Field))
        return false;
    st.source = TextSource(source);
    st.kind = ObjectKind(kind);
    st.align = HAlign(align);
    st.valign = VAlign(valign);
    return s.status() == QDataStream::Ok;
}

[[noreturn]] void badPreparedStream() {
    throw ReportError(QStringLiteral("预览文件已损坏，不是生成好的报表。"));
}

}  // namespace

// One style for the whole program, built on first use. Whoever copies the pointer and writes
// through the copy gets a detached style, so the default stays as it is.
const QSharedDataPointer<ItemStyle>& defaultItemStyle() {
    static const QSharedDataPointer<ItemStyle> style(new ItemStyle);
    return style;
}

QByteArray PreparedReport::toStream() const {
    QByteArray raw;
    {
        QDataStream s(&raw, QIODevice::WriteOnly);
        s.setVersion(QDataStream::Qt_6_4);
        s << name << qint32(pages.size());
        for (const PreparedPage& p : pages) {
            s << p.size << qint32(p.items.size());
            for (const PreparedItem& it : p.items) writePreparedItem(s, it);
        }
    }
    // compressBound gives the worst-case size, so the buffer is large enough; compress2 then
    // replaces packedSize with the bytes really used, and the buffer is cut to that.
    uLongf packedSize = compressBound(uLong(raw.size()));
    QByteArray out = kPreparedMagic;
    QByteArray header(4, '\0');
    quint32 n = quint32(raw.size());
    // High byte first: 1000 is written as 00 00 03 E8, and fromStream shifts it back together in
    // the same order.
    for (int i = 0; i < 4; ++i) header[i] = char((n >> (24 - 8 * i)) & 0xff);
    out += header;
    QByteArray packed(qsizetype(packedSize), '\0');
    if (compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
                  reinterpret_cast<const Bytef*>(raw.constData()), uLong(raw.size()),
                  Z_BEST_COMPRESSION) != Z_OK)
        throw ReportError(QStringLiteral("报表压缩失败。"));
    packed.resize(qsizetype(packedSize));
    return out + packed;
}

PreparedReport PreparedReport::fromStream(const QByteArray& data) {
    if (data.size() < kPreparedMagic.size() + 4 ||
        !(data.startsWith(kPreparedMagic) || data.startsWith(kPreparedMagicV4) ||
          data.startsWith(kPreparedMagicV3) || data.startsWith(kPreparedMagicV2) ||
          data.startsWith(kPreparedMagicV1)))
        badPreparedStream();
    const int version = data.startsWith(kPreparedMagic)     ? 5
                        : data.startsWith(kPreparedMagicV4) ? 4
                        : data.startsWith(kPreparedMagicV3) ? 3
                        : data.startsWith(kPreparedMagicV2) ? 2
                                                            : 1;
    quint32 n = 0;
    for (int i = 0; i < 4; ++i) n = (n << 8) | quint8(data[kPreparedMagic.size() + i]);
    // zlib packs at most about 1000 to 1: a larger claim is a damaged header,
    // and nothing that large is allocated for it.
    const qsizetype packedBytes = data.size() - kPreparedMagic.size() - 4;
    // With 100 packed bytes, a claim above 110064 is refused. The product is computed in double so
    // that it cannot overflow.
    if (n > kPreparedMaxRawSize || double(n) > double(packedBytes) * 1100.0 + 64)
        badPreparedStream();
    QByteArray raw(qsizetype(n), '\0');
    uLongf rawSize = n;
    const qsizetype at = kPreparedMagic.size() + 4;
    // Data that unpacks to more than n bytes makes uncompress fail; data that unpacks to fewer is
    // caught by comparing rawSize, which it sets to the real length.
    if (uncompress(reinterpret_cast<Bytef*>(raw.data()), &rawSize,
                   reinterpret_cast<const Bytef*>(data.constData() + at),
                   uLong(data.size() - at)) != Z_OK ||
        rawSize != n)
        badPreparedStream();

    PreparedReport r;
    QDataStream s(raw);
    s.setVersion(QDataStream::Qt_6_4);
    qint32 pageCount = 0;
    s >> r.name >> pageCount;
    // The counts only bound the loops and reserve nothing, so a false count ends at the first page
    // or item the stream cannot supply.
    if (s.status() != QDataStream::Ok || pageCount < 0 || pageCount > 1000000) badPreparedStream();
    // Items drawn alike share their style, as when the report was prepared.
    QList<QSharedDataPointer<ItemStyle>> styles;
    for (qint32 p = 0; p < pageCount; ++p) {
        PreparedPage page;
        qint32 itemCount = 0;
        s >> page.size >> itemCount;
        if (s.status() != QDataStream::Ok || itemCount < 0 || itemCount > 10000000)
            badPreparedStream();
        for (qint32 i = 0; i < itemCount; ++i) {
            PreparedItem it;
            if (!readPreparedItem(s, it, version)) badPreparedStream();
            // A linear search, kept cheap by the limit of 64 remembered styles. Once the list is
            // full, an item with a further style simply keeps its own copy.
            const auto same = std::find_if(styles.cbegin(), styles.cend(),
                                           [&](const auto& st) { return *st == *it.style; });
            if (same != styles.cend())
                it.style = *same;
            else if (styles.size() < 64)
                styles.append(it.style);
            page.items.append(it);
        }
        r.pages.append(page);
    }
    // Bytes left over mean the fields were not read as they were written, so the result is not
    // trusted.
    if (!s.atEnd()) badPreparedStream();
    return r;
}

// QSaveFile writes to a temporary file and replaces the target only in commit(), so a failure at
// any step leaves an existing file untouched.
void PreparedReport::saveFile(const QString& path) const {
    QSaveFile f(path);
    QByteArray data = toStream();
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit())
        throw ReportError(QStringLiteral("文件“%1”保存失败：%2")
                              .arg(QDir::toNativeSeparators(path), f.errorString()));
}

// Fits the page inside the margins by one factor for both directions, enlarging as well as
// shrinking, and aligns it to the top left. A 200 by 300 page on 100 by 200 paper with margins of
// 10 has 80 by 180 of room, so k is min(0.4, 0.6) = 0.4 and an item at x = 50 lands at 10 + 20 =
// 30. Without room or page size, the result is an empty page of the paper's size.
PreparedPage placedOnPaper(const PreparedPage& page, const PageSetup& paper) {
    PreparedPage placed;
    placed.size = QSizeF(paper.width, paper.height);
    const double roomW = paper.width - paper.left - paper.right;
    const double roomH = paper.height - paper.top - paper.bottom;
    if (page.size.width() <= 0 || page.size.height() <= 0 || roomW <= 0 || roomH <= 0)
        return placed;
    const double k = std::min(roomW / page.size.width(), roomH / page.size.height());
    // The items of one style keep sharing one scaled style.
    QHash<const ItemStyle*, QSharedDataPointer<ItemStyle>> scaled;
    placed.items.reserve(page.items.size());
    for (const PreparedItem& item : page.items) {
        PreparedItem p = item;
        const QRectF& r = item.rect;
        p.rect =
            QRectF(paper.left + r.x() * k, paper.top + r.y() * k, r.width() * k, r.height() * k);
        // Styles are keyed by address, which is sound because the source page keeps them alive
        // throughout the loop.
        auto found = scaled.find(item.style.constData());
        if (found == scaled.end()) {
            QSharedDataPointer<ItemStyle> style = item.style;
            // This first write detaches the copy, so the source page's style keeps its own font
            // size and pen.
            style->font.size *= k;
            style->pen *= k;
            found = scaled.insert(item.style.constData(), style);
        }
        p.style = *found;
        placed.items.append(std::move(p));
    }
    return placed;
}

// Scaled styles are shared within a page but not between pages, since each call builds its own
// table.
PreparedReport placedOnPaper(const PreparedReport& report, const PageSetup& paper) {
    PreparedReport placed;
    placed.name = report.name;
    placed.pages.reserve(report.pages.size());
    for (const PreparedPage& page : report.pages) placed.pages.append(placedOnPaper(page, paper));
    return placed;
}

PreparedReport PreparedReport::loadFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("文件“%1”无法打开：%2")
                              .arg(QDir::toNativeSeparators(path), f.errorString()));
    return fromStream(f.readAll());
}

}  // namespace erp::report
