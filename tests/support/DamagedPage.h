#pragma once

// Damage as a failing disk or a stray write leaves it in an SQLite account
// set: random bytes over the values of one row in a leaf page of a table.
// The row's record stays well-formed (its header is untouched), so the
// engine's quick check passes, while the row's values no longer agree with
// the indexes that hold them.

#include <QFile>
#include <QRandomGenerator>
#include <QString>
#include <QtEndian>

#include "platform/db/Connection.h"

namespace erp::test {

namespace damaged_page {

// An SQLite variable-length integer at `at`; `at` moves past it.
inline quint64 varint(const QByteArray& page, int& at) {
    quint64 v = 0;
    for (int i = 0; i < 9 && at < page.size(); ++i) {
        const quint8 b = quint8(page[at++]);
        if (i == 8) return (v << 8) | b;
        v = (v << 7) | (b & 0x7F);
        if (!(b & 0x80)) break;
    }
    return v;
}

}  // namespace damaged_page

// Writes `count` random bytes (from `seed`) over the values of a row in the
// middle of `table` in the SQLite file `path`. No connection may be open on
// the file (the pages of a WAL file are put into it first). Returns the page
// number written, 0 when the table has no row with that many bytes of values.
inline int DamageTablePage(const QString& path, const QString& table, int count = 64,
                           quint32 seed = 51) {
    using damaged_page::varint;
    int pageSize = 0, page = 0;
    {
        db::ConnectionSettings s;
        s.database = path;
        auto conn = db::Connection::open(s);
        conn->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        pageSize = conn->scalar(QStringLiteral("PRAGMA page_size")).toInt();
        page = conn->scalar(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE type = "
                                           "'table' AND name = ?"),
                            {table})
                   .toInt();
    }
    QFile file(path);
    if (page <= 0 || pageSize <= 0 || !file.open(QIODevice::ReadWrite)) return 0;
    const auto read = [&](int number) {
        file.seek(qint64(number - 1) * pageSize);
        return file.read(pageSize);
    };
    // Down the table's tree through the middle child of each interior page.
    QByteArray bytes = read(page);
    for (int depth = 0; depth < 16; ++depth) {
        const int head = page == 1 ? 100 : 0;
        const quint8 kind = quint8(bytes[head]);
        const int cells = qFromBigEndian<quint16>(bytes.constData() + head + 3);
        if (kind == 0x0D) {  // a leaf: the middle row
            if (cells == 0) return 0;
            int at = qFromBigEndian<quint16>(bytes.constData() + head + 8 + 2 * (cells / 2));
            const quint64 payload = varint(bytes, at);
            varint(bytes, at);  // the row id
            const int record = at;
            const int header = int(varint(bytes, at));
            const int values = record + header;
            const int length = int(payload) - header;
            if (length < count || values + count > pageSize) return 0;
            QRandomGenerator random(seed);
            QByteArray noise(count, '\0');
            for (char& c : noise) c = char(random.bounded(256));
            file.seek(qint64(page - 1) * pageSize + values);
            file.write(noise);
            return page;
        }
        if (kind != 0x05) return 0;  // not a table's page
        page = cells == 0
                   ? int(qFromBigEndian<quint32>(bytes.constData() + head + 8))
                   : int(qFromBigEndian<quint32>(
                         bytes.constData() +
                         qFromBigEndian<quint16>(bytes.constData() + head + 12 + 2 * (cells / 2))));
        bytes = read(page);
    }
    return 0;
}

}  // namespace erp::test
