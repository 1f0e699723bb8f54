#pragma once

// The lists of the document search dialogs: the documents of one kind dated
// from :DateFrom to :DateTo (both bound by the caller), narrowed by what the
// user typed, newest number first. Every typed value becomes a parameter in
// `params`; the only names in a statement are the kind's table and column
// names, checked as identifiers.

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <optional>

namespace erp::db {
class Dialect;
}  // namespace erp::db

namespace erp {

// What a search asks (texts trimmed; an empty text asks nothing).
struct BillFindFilter {
    bool first = false;  // the dialog's first list: by its dates alone
    QString number;      // part of the number (or of the ticket number)
    QString goodsText;   // a goods code typed, and the code a picker kept
    QString goodsCode;
    bool goodsShown = true;  // the goods edit is shown
    QString partnerText;     // a partner (or clerk) typed, and the code a picker kept
    QString partnerCode;
    bool partnerShown = true;  // the partner edit is shown
    QString department;
    // Only the documents this operator entered (bound as :Operator).
    std::optional<QString> ownOperator;
};

// " AND m.Operator = :Operator", the operator in `params`, when only the
// documents of `ownOperator` are listed; empty otherwise.
QString BillFindOperatorRule(const std::optional<QString>& ownOperator, QVariantMap& params);

// A goods document kind: each document's number, date, partner name (Name,
// from `partnerTable` joined on `partnerColumn`; '' without a partner
// table), total of its lines (Sums), ticket number and review mark. A shown
// partner edit matches the partner's code (an empty edit: every document
// with a partner); `sales` leaves out the retail ("L") numbers.
QString GoodsBillFindSql(const db::Dialect& dialect, const QString& masterTable,
                         const QString& detailTable, const QString& partnerColumn,
                         const QString& partnerTable, bool sales, const BillFindFilter& filter,
                         QVariantMap& params);

// A money voucher kind: number (FundBillNo), date, partner name, the amount
// column `amountColumn` as Amount, ticket number, review mark and remarks;
// never a voucher whose PayType is one of `excludedPayTypes`.
QString FundBillFindSql(const db::Dialect& dialect, const QString& masterTable,
                        const QString& partnerColumn, const QString& partnerTable,
                        const QString& amountColumn, const QStringList& excludedPayTypes,
                        const BillFindFilter& filter, QVariantMap& params);

// A production document kind: number, date, product name (GoodsName, only
// with `productKind`: the product in the master row; else the lines' total
// Quantity), department, clerk's name (ClerkName), own number and review mark.
QString ProdBillFindSql(const db::Dialect& dialect, const QString& masterTable,
                        const QString& detailTable, bool productKind, const BillFindFilter& filter,
                        QVariantMap& params);

}  // namespace erp
