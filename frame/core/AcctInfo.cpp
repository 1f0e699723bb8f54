/*
 * Moves the AcctInfo parameter row between the database and an AcctInfoRow. Both writers collect
 * column names with their values and pass them to one routine, which checks the values, updates
 * the rows that exist and inserts one only when the update touched none. The reader takes its
 * columns by position, so its select list and its assignments must stay in the same order. The
 * remaining functions handle a single column or supply the report's select.
 */
#include "frame/core/AcctInfo.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include "frame/core/Formats.h"
#include "frame/core/ValueChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp {

QString AcctInfoSql() {
    return QStringLiteral("SELECT * FROM AcctInfo");
}

namespace {

// The columns of an AcctInfo row with their values, in one order.
struct AcctInfoColumns {
    // names and values run in parallel: entry i of one belongs to entry i of the other. Appending
    // only through add() keeps the placeholders and the bound values aligned.
    QStringList names;
    QVariantList values;
    void add(const char* name, const QVariant& value) {
        names << QString::fromLatin1(name);
        values << value;
    }
};

// What the parameters dialog edits.
AcctInfoColumns ParameterColumns(const AcctInfoRow& r) {
    // Both writers start from this list. A column that saving the dialog must leave alone belongs
    // in WriteAcctInfo instead.
    AcctInfoColumns c;
    c.add("CorpName", r.CorpName);
    c.add("LawMan", r.LawMan);
    c.add("Bank", r.Bank);
    c.add("BankNo", r.BankNo);
    c.add("TaxNo", r.TaxNo);
    c.add("PostCode", r.PostCode);
    c.add("Tel", r.Tel);
    c.add("Addr", r.Addr);
    c.add("ReportTitle", r.ReportTitle);
    c.add("TaxRate", r.TaxRate);
    c.add("QuantDeci", r.QuantDeci);
    c.add("PriceDeci", r.PriceDeci);
    c.add("SumDeci", r.SumDeci);
    c.add("IfExcess", r.IfExcess);
    c.add("IfBackup", r.IfBackup);
    c.add("IfAlert", r.IfAlert);
    c.add("IfTaxPrice", r.IfTaxPrice);
    c.add("IsBrow", r.IsBrow);
    c.add("IfAutoOrd", r.IfAutoOrd);
    c.add("BillLen", r.BillLen);
    c.add("IsBarcode", r.IsBarcode);
    c.add("IsOtherUnit", r.IsOtherUnit);
    c.add("IsNoHint", r.IsNoHint);
    c.add("SelPrice", r.SelPrice);
    c.add("IsSelAcct", r.IsSelAcct);
    return c;
}

// Writes the columns into every AcctInfo row, inserting one into an empty
// table. What a column cannot hold is refused before anything is written,
// named as the parameters dialog names it.
void WriteColumns(db::Connection& conn, const AcctInfoColumns& c) {
    // The keys are lower case because the lookup lowers the column name first. A column without an
    // entry, such as BillLen, gets an empty caption.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("acctname"), QStringLiteral("帐套名称")},
        {QStringLiteral("corpname"), QStringLiteral("公司名称")},
        {QStringLiteral("lawman"), QStringLiteral("法人代表")},
        {QStringLiteral("bank"), QStringLiteral("开户行")},
        {QStringLiteral("bankno"), QStringLiteral("银行帐号")},
        {QStringLiteral("taxno"), QStringLiteral("税号")},
        {QStringLiteral("tel"), QStringLiteral("电话")},
        {QStringLiteral("postcode"), QStringLiteral("邮编")},
        {QStringLiteral("addr"), QStringLiteral("地址")},
        {QStringLiteral("taxrate"), QStringLiteral("税率")}};
    CheckValues(
        conn, QStringLiteral("AcctInfo"), c.names, c.values,
        [](const QString&, const QString& column) { return captions.value(column.toLower()); });
    // For CorpName and LawMan the two lists join to "CorpName = ?, LawMan = ?" for the update and
    // "?, ?" for the insert, so the same values serve both statements.
    QStringList sets, marks;
    for (const QString& name : c.names) {
        sets << name + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
    }
    // Without a WHERE clause the update reaches each row, and a count of 0 means that the table is
    // empty. The insert then names just the listed columns; the others take the table's defaults.
    if (conn.execute(QStringLiteral("UPDATE AcctInfo SET ") + sets.join(QStringLiteral(", ")),
                     c.values) > 0)
        return;
    conn.execute(QStringLiteral("INSERT INTO AcctInfo (%1) VALUES (%2)")
                     .arg(c.names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 c.values);
}

}  // namespace

void WriteAcctInfo(db::Connection& conn, const AcctInfoRow& r) {
    // Adds the columns that identify the set and its opening to those of the dialog. Their order
    // is free, since each name travels with its value.
    AcctInfoColumns c = ParameterColumns(r);
    c.add("AcctName", r.AcctName);
    c.add("DBName", r.DBName);
    c.add("PubData", r.PubData);
    c.add("IsStart", r.IsStart);
    c.add("StartDate", DateText(r.StartDate));
    c.add("StkPriceType", r.StkPriceType);
    WriteColumns(conn, c);
}

void WriteAcctInfoParameters(db::Connection& conn, const AcctInfoRow& r) {
    WriteColumns(conn, ParameterColumns(r));
}

bool ReadAcctInfo(db::Connection& conn, AcctInfoRow* r) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT AcctName, DBName, CorpName, LawMan, Bank, BankNo, TaxNo, PostCode, "
                       "Tel, Addr, PubData, ReportTitle, "
                       "TaxRate, QuantDeci, PriceDeci, SumDeci, IfExcess, IfBackup, IfAlert, "
                       "IfTaxPrice, IsBrow, IfAutoOrd, BillLen, IsStart, StartDate, "
                       "StkPriceType, IsBarcode, IsOtherUnit, IsNoHint, SelPrice, IsSelAcct "
                       "FROM AcctInfo") +
        conn.dialect().limit(1));
    // Returns before any assignment, so on an empty table the caller's row keeps what it held.
    if (!q.next()) return false;
    // Each lambda reads column i and then advances it, so the assignments below must follow the
    // select list exactly. Swapping two of them raises no error but puts values into the wrong
    // fields. A NULL reads as empty text, 0 or false, replacing the struct's default.
    int i = 0;
    auto s = [&] { return q.value(i++).toString(); };
    auto n = [&] { return q.value(i++).toInt(); };
    auto b = [&] { return q.value(i++).toInt() != 0; };
    r->AcctName = s();
    r->DBName = s();
    r->CorpName = s();
    r->LawMan = s();
    r->Bank = s();
    r->BankNo = s();
    r->TaxNo = s();
    r->PostCode = s();
    r->Tel = s();
    r->Addr = s();
    r->PubData = s();
    r->ReportTitle = s();
    r->TaxRate = q.value(i++).toDouble();
    r->QuantDeci = n();
    r->PriceDeci = n();
    r->SumDeci = n();
    r->IfExcess = b();
    r->IfBackup = b();
    r->IfAlert = b();
    r->IfTaxPrice = b();
    r->IsBrow = b();
    r->IfAutoOrd = b();
    r->BillLen = n();
    r->IsStart = b();
    // The date is stored as text: DateText writes it and DateFromText reads it back.
    r->StartDate = DateFromText(s());
    r->StkPriceType = n();
    r->IsBarcode = b();
    r->IsOtherUnit = b();
    r->IsNoHint = b();
    r->SelPrice = s();
    r->IsSelAcct = b();
    return true;
}

void StampAcctName(db::Connection& conn, const QString& acctName) {
    conn.execute(QStringLiteral("UPDATE AcctInfo SET AcctName = ?"), {acctName});
}

QDate AcctInfoStartDate(db::Connection& conn) {
    // With no row the text passed on is empty, and the result is whatever DateFromText makes of
    // that.
    const QVariant start =
        conn.scalar(QStringLiteral("select StartDate from AcctInfo") + conn.dialect().limit(1));
    return DateFromText(start.toString());
}

QString AcctInfoDbName(db::Connection& conn) {
    return conn.scalar(QStringLiteral("SELECT DBName FROM AcctInfo")).toString();
}

}  // namespace erp
