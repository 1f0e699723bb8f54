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

void WriteAcctInfo(db::Connection& conn, const AcctInfoRow& r) {
    static const QStringList columns = {QStringLiteral("AcctName"),  QStringLiteral("DBName"),
                                        QStringLiteral("CorpName"),  QStringLiteral("LawMan"),
                                        QStringLiteral("Bank"),      QStringLiteral("BankNo"),
                                        QStringLiteral("TaxNo"),     QStringLiteral("PostCode"),
                                        QStringLiteral("Tel"),       QStringLiteral("Addr"),
                                        QStringLiteral("PubData"),   QStringLiteral("ReportTitle"),
                                        QStringLiteral("TaxRate"),   QStringLiteral("QuantDeci"),
                                        QStringLiteral("PriceDeci"), QStringLiteral("SumDeci"),
                                        QStringLiteral("IfExcess"),  QStringLiteral("IfBackup"),
                                        QStringLiteral("IfAlert"),   QStringLiteral("IfTaxPrice"),
                                        QStringLiteral("IsBrow"),    QStringLiteral("IfAutoOrd"),
                                        QStringLiteral("BillLen"),   QStringLiteral("IsStart"),
                                        QStringLiteral("StartDate"), QStringLiteral("StkPriceType"),
                                        QStringLiteral("IsBarcode"), QStringLiteral("IsOtherUnit"),
                                        QStringLiteral("IsNoHint"),  QStringLiteral("SelPrice"),
                                        QStringLiteral("IsSelAcct")};
    const QVariantList values = {
        r.AcctName,     r.DBName,      r.CorpName,    r.LawMan,    r.Bank,
        r.BankNo,       r.TaxNo,       r.PostCode,    r.Tel,       r.Addr,
        r.PubData,      r.ReportTitle, r.TaxRate,     r.QuantDeci, r.PriceDeci,
        r.SumDeci,      r.IfExcess,    r.IfBackup,    r.IfAlert,   r.IfTaxPrice,
        r.IsBrow,       r.IfAutoOrd,   r.BillLen,     r.IsStart,   DateText(r.StartDate),
        r.StkPriceType, r.IsBarcode,   r.IsOtherUnit, r.IsNoHint,  r.SelPrice,
        r.IsSelAcct};
    // What a column cannot hold is refused before anything is written, named
    // as the parameters dialog names it.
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
        conn, QStringLiteral("AcctInfo"), columns, values,
        [](const QString&, const QString& column) { return captions.value(column.toLower()); });
    QStringList sets, marks;
    for (const QString& c : columns) {
        sets << c + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
    }
    if (conn.execute(QStringLiteral("UPDATE AcctInfo SET ") + sets.join(QStringLiteral(", ")),
                     values) > 0)
        return;
    conn.execute(QStringLiteral("INSERT INTO AcctInfo (%1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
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
    if (!q.next()) return false;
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
    const QVariant start =
        conn.scalar(QStringLiteral("select StartDate from AcctInfo") + conn.dialect().limit(1));
    return DateFromText(start.toString());
}

QString AcctInfoDbName(db::Connection& conn) {
    return conn.scalar(QStringLiteral("SELECT DBName FROM AcctInfo")).toString();
}

}  // namespace erp
