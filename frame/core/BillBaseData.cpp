/*
 * Answers lookups on goods and codes, composes the print statement for document lines and manages
 * a small work table. The functions keep no state: each works on the connection it is given and
 * binds typed values as parameters. Table and view names cannot be bound, so they are joined into
 * the SQL text. The print statement is only built here, after reading the user's layout; the
 * caller binds its BillNo and runs it.
 */
#include "frame/core/BillBaseData.h"

#include <QSqlQuery>
#include <QVariant>

#include "platform/db/Connection.h"

namespace erp {

namespace {

// A column title chosen by the users, as a quoted alias: quotes doubled, any
// other character kept as typed (one the database cannot take in a name fails
// the statement there).
QString billPrintAlias(const QString& title) {
    // A title typed as 5" tube becomes "5"" tube", which SQL reads as one name. Without the
    // doubling the inner quote would end the alias early.
    QString t = title;
    t.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + t + QLatin1Char('"');
}

}  // namespace

std::optional<LineGoods> ReadLineGoods(db::Connection& conn, const QString& id) {
    QSqlQuery q = conn.select(QStringLiteral("select Id, Name, Unit, Standard, Model, Barcode, "
                                             "Unit1, QtyRate, Factory from Goods where Id = ?"),
                              {id});
    if (!q.next()) return std::nullopt;
    LineGoods g;
    // The indexes follow the select list above, so a new column is best added at its end. Trimming
    // removes the padding of a fixed-width code, and a NULL QtyRate reads as 0.
    g.Id = q.value(0).toString().trimmed();
    g.Name = q.value(1).toString();
    g.Unit = q.value(2).toString();
    g.Standard = q.value(3).toString();
    g.Model = q.value(4).toString();
    g.Barcode = q.value(5).toString();
    g.Unit1 = q.value(6).toString();
    g.QtyRate = q.value(7).toDouble();
    g.Factory = q.value(8).toString();
    return g;
}

QStringList FindGoodsIds(db::Connection& conn, const QString& text, bool byName) {
    // In the second form the text is bound three times: for the code, the barcode and the sort. If
    // "1001" is the code of one goods and the barcode of goods "0007", the result is 1001, 0007;
    // sorting by Id alone would put 0007 first.
    QSqlQuery q =
        byName ? conn.select(QStringLiteral("select Id from Goods where Name = ?"), {text})
               : conn.select(QStringLiteral("select Id from Goods where Id = ? or Barcode = ? "
                                            "order by case when Id = ? then 0 else 1 end, Id"),
                             {text, text, text});
    QStringList ids;
    while (q.next()) ids << q.value(0).toString().trimmed();
    return ids;
}

QString LookupRowName(db::Connection& conn, const QString& table, const QString& id) {
    return conn
        .scalar(QStringLiteral("SELECT Name FROM ") + conn.dialect().identifier(table) +
                    QStringLiteral(" WHERE Id = ?"),
                {id})
        .toString()
        .trimmed();
}

bool CodeOrNameKnown(db::Connection& conn, const QString& table, const QString& typed,
                     const QString& filter) {
    // The parentheses keep both comparisons under the added filter. Without them AND would bind to
    // the Name test alone, and a matching Id would pass unfiltered.
    QString sql = QStringLiteral("SELECT COUNT(*) FROM %1 WHERE (Id = ? OR Name = ?)").arg(table);
    if (!filter.isEmpty()) sql += QStringLiteral(" AND ") + filter;
    return conn.scalar(sql, {typed, typed}).toInt() > 0;
}

bool VoucherItemKnown(db::Connection& conn, bool fare, const QString& id) {
    // Asks for the Id itself, so a null result means that no such item was found.
    return !conn.scalar(fare ? QStringLiteral("SELECT Id FROM Fare WHERE Id = ?")
                             : QStringLiteral("SELECT Id FROM OtherType WHERE Id = ?"),
                        {id})
                .isNull();
}

QString LinePrintSql(db::Connection& conn, const QString& detailTable, const QString& useCode,
                     const QString& printView) {
    const db::Dialect& d = conn.dialect();
    // The user's layout of the lines, in its order. Columns withheld from the
    // user by a right (IsShow = 0, the cost columns) are not printed either.
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT ColumnsCode, ColumnsName, ColumnsNameb FROM TableStructure "
                       "WHERE TableCode = ? AND UseCode = ? AND "
                       "(IsShow IS NULL OR IsShow <> 0) ORDER BY TableOrder"),
        {detailTable, useCode});
    QStringList columns;
    while (q.next()) {
        // The title falls back from ColumnsNameb to ColumnsName and last to the column's code, so
        // a layout row with both names blank still gets a usable heading.
        QString title = q.value(2).toString().trimmed();
        if (title.isEmpty()) title = q.value(1).toString().trimmed();
        if (title.isEmpty()) title = q.value(0).toString();
        columns << d.identifier(q.value(0).toString()) + QStringLiteral(" AS ") +
                       billPrintAlias(title);
    }
    // Lines that name no warehouse. The completion acceptance prints its
    // material lines from QueryProdChkLine: QueryProdCheck holds one row per
    // acceptance for the production queries.
    static const QStringList noStorage = {
        QStringLiteral("QueryInBj"),       QStringLiteral("QueryOutBj"),
        QStringLiteral("QueryInPiao"),     QStringLiteral("QueryOutPiao"),
        QStringLiteral("QueryProj"),       QStringLiteral("QueryTaskMar"),
        QStringLiteral("QueryProdCheck"),  QStringLiteral("QueryProdFare"),
        QStringLiteral("QueryProdChkLine")};
    // A view outside this list is expected to have StorageName, or StorageName1 and StorageName2
    // in the case of QueryMove. A new view without them must be added to the list, or its
    // statement fails on an unknown column.
    if (!noStorage.contains(printView, Qt::CaseInsensitive)) {
        if (printView.compare(QStringLiteral("QueryMove"), Qt::CaseInsensitive) == 0)
            columns << QStringLiteral("StorageName1 AS \"转出仓名称\"")
                    << QStringLiteral("StorageName2 AS \"转入仓名称\"");
        else
            columns << QStringLiteral("StorageName AS \"仓库名称\"");
    }
    // The barcode is added whatever the layout holds, so the select list is not empty even for a
    // user without layout rows.
    columns << QStringLiteral("Barcode AS \"条形码\"");
    return QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")) +
           QStringLiteral(" FROM ") + d.identifier(printView) +
           QStringLiteral(" WHERE BillNo = :BillNo ORDER BY Itemindex");
}

void CreateFundWorkTable(db::Connection& work) {
    // AUTOINCREMENT in this form is SQLite syntax, so the work database must be SQLite. A second
    // call on the same database fails because the table already exists.
    work.execute(QStringLiteral(
        "CREATE TABLE TmpFund (Id INTEGER PRIMARY KEY AUTOINCREMENT, BillNo VARCHAR(20), "
        "Dates VARCHAR(10), TotalSum REAL DEFAULT 0, BackSum REAL DEFAULT 0, BePay REAL DEFAULT 0, "
        "DecSum REAL DEFAULT 0, NotPay REAL DEFAULT 0, ThisPay REAL DEFAULT 0, "
        "ThisDecSum REAL DEFAULT 0, FundBillNo VARCHAR(20), Settle INTEGER DEFAULT 0)"));
}

void ClearFundWorkTable(db::Connection& work) {
    // Removes the rows but keeps the table. With AUTOINCREMENT the Id values go on counting and do
    // not restart at 1.
    work.execute(QStringLiteral("DELETE FROM TmpFund"));
}

}  // namespace erp
