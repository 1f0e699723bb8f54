/*
 * Gives money vouchers their shared date checks, balance-row locks and amount helpers. A voucher's
 * checks run through Checks, which keeps the refusal for the window and hands its text to the
 * save. The lock helper has to run inside the caller's transaction, since PostgreSQL drops row
 * locks when that ends.
 */
#include "funds/core/FundCommon.h"

#include <algorithm>

#include "frame/core/DocumentChecks.h"
#include "frame/core/Formats.h"
#include "platform/db/Connection.h"

namespace erp::funds {

QString FundVoucherPosting::Checks() {
    // Overwritten by each run, so checks that pass also clear the refusal left by an earlier
    // attempt.
    refused_ = Validate();
    return refused_.message;
}

FundRefusal CheckVoucherDate(db::Connection& conn, const QDate& date,
                             const FundSettings& settings) {
    if (const QString refused = DocumentDateRefusal(conn, settings.StartDate, date);
        !refused.isEmpty())
        return FundRefusal::info(refused, QStringLiteral("DateTime"));
    return {};
}

QString VoucherDateQuestion(db::Connection& conn, const QDate& date, const FundSettings& settings) {
    if (!settings.SysDate.isValid() || date <= settings.SysDate) return {};
    if (CheckVoucherDate(conn, date, settings)) return {};
    return LaterDateQuestion(date, settings.SysDate);
}

void LockBalanceRows(db::Connection& conn, QStringList accounts, QStringList partners) {
    if (!conn.dialect().isPostgres()) return;
    // The accounts, then the partners, each in code order, in one statement
    // (the subqueries run left to right), so that two workstations locking
    // some of the same rows never deadlock.
    QStringList parts;
    QVariantList params;
    auto lock = [&](const char* table, QStringList codes) {
        // A voucher without an account or partner passes an empty code, which is dropped here; a
        // kind left without codes adds no subquery.
        codes.removeAll(QString());
        std::sort(codes.begin(), codes.end());
        codes.removeDuplicates();
        if (codes.isEmpty()) return;
        QStringList marks;
        for (const QString& code : codes) {
            marks << QStringLiteral("?");
            params << code;
        }
        // PostgreSQL does not allow FOR UPDATE beside an aggregate, so the inner query locks the
        // rows and the outer one only reduces them to a number that can be added up.
        parts << QStringLiteral(
                     "(SELECT COUNT(*) FROM (SELECT Id FROM %1 WHERE Id IN (%2) "
                     "ORDER BY Id FOR UPDATE) l)")
                     .arg(QLatin1String(table), marks.join(QStringLiteral(", ")));
    };
    lock("AccountSet", std::move(accounts));
    lock("Client", std::move(partners));
    if (parts.isEmpty()) return;
    conn.scalar(QStringLiteral("SELECT ") + parts.join(QStringLiteral(" + ")), params);
}

double FundMoney(double value) {
    return RoundDigits(4, value);
}

bool ParseFundAmount(const QString& text, double* value) {
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok) return false;
    *value = v;
    return true;
}

}  // namespace erp::funds
