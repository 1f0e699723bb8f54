/*
 * Reads single master rows by code, or by code or name, binding the searched value as a parameter
 * while the table name goes into the SQL text. The functions taking a C string insert that name as
 * it stands, whereas the lookup of typed text quotes its run-time name through the dialect.
 */
#include "frame/core/MasterNames.h"

#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp {

QString MasterName(db::Connection& conn, const char* table, const QString& id) {
    if (id.isEmpty()) return {};
    return conn
        .scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = ?").arg(QLatin1String(table)), {id})
        .toString();
}

bool MasterRowExists(db::Connection& conn, const char* table, const QString& id) {
    return conn.scalar(
                   QStringLiteral("SELECT COUNT(*) FROM %1 WHERE Id = ?").arg(QLatin1String(table)),
                   {id})
               .toInt() > 0;
}

bool ReadMasterRow(db::Connection& conn, const char* table, const QString& id, QString* code,
                   QString* name) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Id, Name FROM %1 WHERE Id = ?").arg(QLatin1String(table)), {id});
    // The outputs are filled while rows are read, so with two matching rows they hold the last one
    // although the result is false. Use them only after true.
    int found = 0;
    while (q.next()) {
        ++found;
        if (code) *code = q.value(0).toString();
        if (name) *name = q.value(1).toString();
    }
    return found == 1;
}

double GoodsInPrice(db::Connection& conn, const QString& goodsId) {
    return conn.scalar(QStringLiteral("SELECT InPrice FROM Goods WHERE Id = ?"), {goodsId})
        .toDouble();
}

bool LookupMasterRow(db::Connection& conn, const QString& table, const QString& text, QString* code,
                     QString* name) {
    QSqlQuery q =
        conn.select(QStringLiteral("select Id, Name from %1 where Id = ? or Name = ? order by Id")
                        .arg(conn.dialect().identifier(table)),
                    {text, text});
    if (!q.next()) return false;
    // A code beats a name: the row whose code is the text, when there is one.
    // Code and name as stored.
    QString id = q.value(0).toString();
    QString nm = q.value(1).toString();
    // Rows come ordered by Id, so a name match may come first. For the text "A1" and the rows
    // ("05", "A1") and ("A1", "Bolt"), the walk passes "05" and ends on "A1". Without a code match
    // the first row stays.
    while (id != text && q.next()) {
        if (q.value(0).toString() == text) {
            id = text;
            nm = q.value(1).toString();
        }
    }
    if (code) *code = id;
    if (name) *name = nm;
    return true;
}

QString NoSuchRowMessage(const QString& field, const QString& text) {
    return field + QStringLiteral("\"") + text + QStringLiteral("\"不存在,不能保存!");
}

}  // namespace erp
