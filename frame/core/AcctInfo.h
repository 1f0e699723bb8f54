#pragma once

// The parameter row of an account set (table AcctInfo): read at start and by
// the parameters dialog, written when a set is created and when the
// parameters are saved.

#include <QDate>
#include <QString>

namespace erp::db {
class Connection;
}

namespace erp {

// The parameter row of an account set: one builder for creation and first start.
struct AcctInfoRow {
    QString AcctName;
    QString DBName;
    QString CorpName = QStringLiteral("XX商贸有限公司");
    QString LawMan;
    QString Bank;
    QString BankNo;
    QString TaxNo;
    QString PostCode;
    QString Tel;
    QString Addr;
    QString PubData;
    QString ReportTitle = QStringLiteral("XX商贸有限公司");
    double TaxRate = 0;  // percent as stored
    int QuantDeci = 2;
    int PriceDeci = 2;
    int SumDeci = 2;
    bool IfExcess = true;
    bool IfBackup = true;
    bool IfAlert = true;
    bool IfTaxPrice = false;
    bool IsBrow = false;
    bool IfAutoOrd = false;
    int BillLen = 80;
    bool IsStart = false;
    QDate StartDate = QDate::currentDate();
    int StkPriceType = 0;
    bool IsBarcode = false;
    bool IsOtherUnit = false;
    bool IsNoHint = false;
    QString SelPrice = QStringLiteral("上次销售价");
    bool IsSelAcct = false;
};
// Writes `row` into every AcctInfo row (inserting one into an empty table);
// the columns the row does not carry keep their values. All values bound.
void WriteAcctInfo(db::Connection& conn, const AcctInfoRow& row);
// Writes only what the parameters dialog edits (company data, decimals, tax
// rate, report title, document length and switches): the set's name, its
// opening flag and date, its price basis and PubData stay as they stand.
void WriteAcctInfoParameters(db::Connection& conn, const AcctInfoRow& row);
// Reads the first AcctInfo row; false when the table is empty.
bool ReadAcctInfo(db::Connection& conn, AcctInfoRow* row);

// Writes the chosen set's display name into every AcctInfo row.
void StampAcctName(db::Connection& conn, const QString& acctName);
// AcctInfo.StartDate of the first row; invalid when there is none.
QDate AcctInfoStartDate(db::Connection& conn);
// AcctInfo.DBName of the first row; empty when there is none.
QString AcctInfoDbName(db::Connection& conn);
// Every AcctInfo row with every column: the title rows a report prints from.
QString AcctInfoSql();

}  // namespace erp
