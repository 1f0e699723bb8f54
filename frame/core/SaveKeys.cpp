#include "frame/core/SaveKeys.h"

#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <QUuid>
#include <QVariant>

#include "platform/db/Connection.h"

namespace erp {

namespace {

// The keys this process sent with a save. A key is made by the window that
// saves with it, so only these can stand in SaveKeys.
struct SentKeys {
    QMutex mutex;
    QSet<QString> keys;
};

SentKeys& sentKeys() {
    static SentKeys sent;
    return sent;
}

bool WasSent(const QString& key) {
    SentKeys& sent = sentKeys();
    const QMutexLocker lock(&sent.mutex);
    return sent.keys.contains(key);
}

void MarkSent(const QString& key) {
    SentKeys& sent = sentKeys();
    const QMutexLocker lock(&sent.mutex);
    sent.keys.insert(key);
}

}  // namespace

QString NewSaveKey() {
    return QUuid::createUuid().toString(QUuid::Id128);
}

QString StoredUnderSaveKey(db::Connection& conn, const QString& key, const QString& table,
                           const QString& numberColumn) {
    if (key.isEmpty() || !WasSent(key)) return {};
    const QList<QVariantList> claimed = conn.rows(
        QStringLiteral("SELECT TableCode, BillNo FROM SaveKeys WHERE SaveKey = ?"), {key});
    if (claimed.isEmpty()) return {};
    const QString storedTable = claimed[0].value(0).toString();
    const QString stored = claimed[0].value(1).toString();
    // A document deleted since leaves its key to be taken over.
    const db::Dialect& d = conn.dialect();
    if (storedTable.compare(table, Qt::CaseInsensitive) != 0 ||
        !conn.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                         .arg(d.identifier(table), d.identifier(numberColumn)),
                     {stored})
             .isValid())
        return {};
    return stored;
}

QString ClaimSaveKey(db::Connection& conn, const QString& key, const QString& table,
                     const QString& numberColumn, const QString& number) {
    if (key.isEmpty()) return {};
    MarkSent(key);
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    // On PostgreSQL the insert waits for a save of the same key still being
    // committed, and then finds its row.
    if (conn.execute(QStringLiteral("INSERT INTO SaveKeys (SaveKey, TableCode, BillNo, SavedAt) "
                                    "VALUES (?, ?, ?, ?) ON CONFLICT (SaveKey) DO NOTHING"),
                     {key, table, number, now}) == 1)
        return {};
    if (const QString stored = StoredUnderSaveKey(conn, key, table, numberColumn);
        !stored.isEmpty())
        return stored;
    conn.execute(
        QStringLiteral(
            "UPDATE SaveKeys SET TableCode = ?, BillNo = ?, SavedAt = ? WHERE SaveKey = ?"),
        {table, number, now, key});
    return {};
}

QString SaveOutcomeUnknownText() {
    return QStringLiteral(
        "提交时与数据库服务器的连接断开，无法确认单据是否已经保存。"
        "请在服务器恢复后再按一次“保存”：已经保存的单据只会调出显示，不会重复保存。");
}

}  // namespace erp
