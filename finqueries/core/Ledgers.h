#pragma once

// The receivable, payable and money ledgers, headless: the statements of the
// by-document lists, the summaries, the aging and the account balances, and
// the fills of the partner statements and of the cash and bank journal.
//
// Contract:
// - One definition of a partner movement: the account views QueryGetAcct /
//   QueryPayAcct (what raises and lowers the amount owed) and their line
//   twins QueryGetAcctDlt / QueryPayAcctDlt give the same amounts, so a
//   statement's running balance ends at the summary's Thisnotpay.
// - One open amount per document: the view column NotPaySum of QueryGetNot /
//   QueryPayNot (TotalSum - DecSum - BackSum - PaySum, rounded to four
//   decimals), on both sides and in the aging alike.
// - Every value reaches SQL as a bound parameter; partner, category and
//   salesman tests are QueryConditions (frame/core/QueryCondition.h).
// - Statements and the journal are per-run results: a fill writes its lines
//   into TmpGetDlt under a run id of its own, inside one transaction, and the
//   window reads back only its run. Two windows, or two workstations, never
//   see each other's lines; a failed fill leaves the previous run as it was.
// - Dates are whole days: a bound "to" covers the whole last day.

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "frame/core/QueryCondition.h"
#include "frame/core/QuerySelect.h"

namespace erp::db {
class Connection;
class Dialect;
class SqlQuery;
}  // namespace erp::db

namespace erp::finq {

enum class LedgerSide { Receivable, Payable };

// A statement with named parameters (":name"), opened through a SqlQuery.
struct LedgerSql {
    QString sql;
    QList<QPair<QString, QVariant>> params;
    void bind(db::SqlQuery& query) const;
    // Closes `into`, sets the statement and its parameters and opens it.
    void open(db::SqlQuery& into) const;
};

// The partner column and view names of a side.
QString PartnerColumn(LedgerSide side);  // "Client" / "Supplier"
QString OpenView(LedgerSide side);       // "QueryGetNot" / "QueryPayNot"

// The category test of the ledgers: the code column begins with the chosen
// category code; a category typed without the picker leaves an empty code,
// which every row with a category code begins with.
QueryCondition CategoryCondition(const QString& column, const QString& chosenCode);

// The partner condition of the by-document list over its view: the partner's
// code or typed text equals the view's partner column, or the typed text its
// Name; else, when the category edit holds text, the category (code begins
// with the chosen one); else empty.
QueryCondition PartnerCondition(LedgerSide side, const QString& chosenCode, const QString& text,
                                const QString& categoryCode,
                                const QString& categoryText = QString());

// ---- by document
enum class OpenState {
    Opening,  // open amount not 0 (the list the window opens with)
    All,      // TotalSum not 0
    Open,     // TotalSum not 0 and open amount above 0
    Settled,  // TotalSum not 0 and open amount 0
};
// The by-document list: BillNo Dates Name <partner> Sortcode TotalSum DecSum
// BackSum PaySum NotPaySum, by date then number.
QuerySelect ByDocumentSelect(LedgerSide side, OpenState state, const QDate& from, const QDate& to,
                             const QueryCondition& partner);

// ---- summary
// One row per partner of the side passing `partner` (a condition on Client's
// Id, Name, SortCode): <partner> Name Tel Addr lastnotpay TotalSum Bepay
// Thisnotpay, in the order the server returns them. `onlyOwing`: Thisnotpay not 0;
// otherwise rows where any amount is not 0.
LedgerSql SummarySql(const db::Dialect& d, LedgerSide side, const QDate& from, const QDate& to,
                     const QueryCondition& partner, bool onlyOwing);
// The summary's partner condition: Id equals the typed text or the chosen
// code, or Name the typed text; else the category; else empty.
QueryCondition SummaryPartnerCondition(const QString& chosenCode, const QString& text,
                                       const QString& categoryCode,
                                       const QString& categoryText = QString());

// ---- aging
struct AgingOptions {
    QDate sysDate;            // ages count to this day
    QDate startDate;          // an opening row without a date ages from here
    QueryCondition partner;   // on Client's Id, Name, SortCode
    QString operationer;      // only this salesman's documents (empty: all)
    bool bySalesman = false;  // restrict to `operationer` even when it is empty
    int partnerLimit = 0;     // the first N partners the server returns (0: all)
};
// One row per partner: <partner> Name Sortcode TotalSum Sum1..Sum5 (aged
// under 15, 15-29, 30-59, 60-89, 90 and more days; a row dated after sysDate
// in Sum1), in the order the server returns them. The open
// amount of a row: receivables TotalSum - DecSum - BackSum - PaySum, payables
// TotalSum - BackSum - PaySum (a discount granted on a purchase stays in its
// payable aging).
LedgerSql AgingSql(const db::Dialect& d, LedgerSide side, const AgingOptions& options);

// ---- statements and journal
struct LedgerLine {
    QDate Dates;
    QString FundBillNo;
    QString OriginalNo;
    QString Brief;
    double GetSum = 0;
    double PaySum = 0;
    double Balance = 0;
    bool edge = false;  // the opening or closing line
};

struct PartnerBalance {
    double lastnotpay = 0;  // owed at the start of the period
    double TotalSum = 0;
    double Bepay = 0;
    double Thisnotpay = 0;  // owed at its end
};
// The summary's amounts of one partner (no customer/supplier flag tested; a
// code that is no partner gives zeros).
PartnerBalance PartnerBalanceOf(db::Connection& conn, LedgerSide side, const QString& partner,
                                const QDate& from, const QDate& to);

// A partner statement: the opening line, the movements of the period by date
// and summary text, the closing line (the summary's Thisnotpay); running
// balance receivables previous + GetSum - PaySum, payables previous - GetSum +
// PaySum, four decimals.
QList<LedgerLine> PartnerStatement(db::Connection& conn, LedgerSide side, const QString& partner,
                                   const QDate& from, const QDate& to);
// The journal of one cash or bank account: the opening line (StkGetPayTotal's
// FirstSum, 0 for a code that is no account) and the account's movements in
// entry order, each with the balance after it; no closing line.
QList<LedgerLine> AccountJournal(db::Connection& conn, const QString& account, const QDate& from,
                                 const QDate& to);

// A fresh run id for TmpGetDlt.
QString NewLedgerRun();
// Replaces the lines of `runId` in TmpGetDlt by `lines`, in one transaction
// (a failure throws and leaves the run's previous lines).
void WriteLedgerRun(db::Connection& conn, const QString& runId, const QList<LedgerLine>& lines);
// Deletes a run's lines (a window's "清理数据" or closing).
void ClearLedgerRun(db::Connection& conn, const QString& runId);
// The run's lines in order: Dates FundBillNo OriginalNo Brief GetSum PaySum Balance.
QuerySelect LedgerRunSelect(const QString& runId);

}  // namespace erp::finq
