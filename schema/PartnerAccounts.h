#pragma once

// One definition of what a trading partner owes, or is owed: the documents
// that move a partner account and the open amount of each document. The
// account views (QueryGetAcct / QueryPayAcct), their line twins
// (QueryGetAcctDlt / QueryPayAcctDlt) and the by-document views (QueryGetNot /
// QueryPayNot) are built here, and so are the statements that read the same
// amounts over a whole account set in one pass (the ledgers' summary and
// aging), so that a list, a statement, a summary and the aging never disagree.

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>

namespace erp::db {
class Dialect;
}

namespace erp::schema {

class Schema;

// One kind of document that moves a partner account. Its rows in `table`
// name the partner in the side's partner column and are dated `Dates`; a row
// raises the amount owed by `raised` and lowers it by `lowered` (expressions
// over the table's columns), restricted by `filter` (empty: every row). In a
// statement the row reads as `brief` (an expression) under the number in
// `number`. `covering` are the columns an index on (partner, Dates, ...)
// needs so that the sums per partner read the index alone.
struct PartnerMovement {
    QString table;
    QString raised;
    QString lowered;
    QString filter;
    QString brief;
    QString number;
    QStringList covering;
};

// "Client" (receivables) / "Supplier" (payables).
QString PartnerAccountColumn(bool receivable);
// The documents that move the accounts of a side.
QList<PartnerMovement> PartnerMovements(bool receivable);

// The account view: one row per partner for its opening amount (Firstowe, no
// date) and one per movement: <partner> Firstowe Dates TotalSum (raises)
// PaySum (lowers).
QString PartnerAccountView(bool receivable);
// Its line twin for the statements: <partner> Dates OriginalNo Brief GetSum
// PaySum FundBillNo; receivables raise in GetSum and lower in PaySum,
// payables raise in PaySum and lower in GetSum.
QString PartnerAccountLineView(bool receivable);

// The by-document view: one row per sales issue (purchase receipt) and one
// per partner for its opening balance: BillNo Dates Name <partner> Sortcode
// TotalSum DecSum BackSum PaySum Operationer NotPaySum. A sales issue is
// dated by its due date.
QString OpenDocumentView(const db::Dialect& d, bool receivable);
// What the vouchers paid on the sales issue (purchase receipt) numbered
// `number` (an SQL expression) as the by-document view counts it: its
// settlement lines, a return's set-off apart (the return itself lowered the
// document, in BackSum), and the cash refunds of the returns taken from it
// (negative). A check of what is still open on a document reads this, so
// that it never refuses what the lists show open.
QString DocumentPaidAmount(bool receivable, const QString& number);
// The same open amounts as rows Partner Dates Operationer NotPaySum (not
// rounded), shaped for reading every document of an account set at once: the
// documents that stand open, read from the figure they keep (OpenSum, from
// the index that holds only them, in partner order), then the few rows of set-offs,
// refunds, returns without a source and opening balances; each a SELECT of
// its own, to be summed per partner apart and then together. Without
// `lessDiscount` the documents' and opening balances' discounts are not
// subtracted (the payable aging's open amount: TotalSum - BackSum - PaySum).
// Dates is the day a row ages from, `undated` (an SQL expression) where a row
// has none; the documents' is one plain expression, since a reader over
// every open document compares it several times per row.
QStringList OpenAmountParts(const db::Dialect& d, bool receivable, bool lessDiscount,
                            const QString& undated);

// The indexes the statements above search by: (partner, Dates, ...) on each
// movement table, the lines and settlements by document with the amounts, the
// vouchers by kind and the returns by their source document. (The documents,
// vouchers and partners are found by their unique numbers and codes.)
void addPartnerAccountIndexes(Schema& s);

// OpenSum of each sales issue (purchase receipt): what the document stands
// open at, as the by-document view counts it before the set-offs and the
// refunds of its returns (its lines less what came back, less its discount,
// less what its settlement lines paid). Triggers on the documents, their
// lines and their settlements keep it, whoever writes and in whatever order,
// so that the aging reads one figure per document instead of summing its rows.
void addOpenAmountColumns(Schema& s);

// PartnerMonth: per partner, movement table (Source) and month (Months,
// "yyyy-MM"; '' for an undated row), what the table's rows raised and lowered
// the partner's account (RaisedFix, LoweredFix: each row's amount rounded to
// four decimals once and counted in ten-thousandths) and the rows summed
// (Lines). Rows without a partner, or outside a movement's filter, are not
// summed. Triggers on the movement tables keep it, whoever writes, so that a
// partner's balance reads a row per month instead of every document of his.
void addPartnerMonths(Schema& s);
// What a partner owes (payables: what is owed to him) as the account view
// sums it, from his opening amount and his month figures; of `partners`
// partners together, whose codes PartnerBalanceArgs places.
QString PartnerBalanceSql(bool receivable, int partners = 1);
QVariantList PartnerBalanceArgs(bool receivable, const QStringList& partners);

}  // namespace erp::schema
