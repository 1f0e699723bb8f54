#pragma once

// The ledgers' fixture: the money fixture's account set with three cash and
// bank accounts in FirstAccount, and the golden month of the customer C01.

#include <QSqlQuery>
#include <algorithm>

#include "finqueries/core/Ledgers.h"
#include "platform/db/SqlQuery.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/MasterRows.h"

namespace erp::finq_test {

using finq::LedgerLine;
using finq::LedgerSide;
using finq::OpenState;
using funds::FundGetPayPosting;
using funds::FundSide;

class LedgerFixture : public funds_test::FundFixture {
  protected:
    void SetUp() override {
        FundFixture::SetUp();
        if (IsSkipped()) return;
        exec(
            "INSERT INTO FirstAccount (Id, BalanceSum) VALUES ('A1', 1000), ('A2', 5000), "
            "('A3', 70)");
        test::MasterRows(conn()).account(QStringLiteral("A3"), QStringLiteral("备用金"), 70);
    }

    // The rows of a by-document list: BillNo -> NotPaySum, by number (the
    // list itself comes in the server's order; compare with `sorted`).
    QList<QPair<QString, double>> byDocument(LedgerSide side, OpenState state, const QDate& from,
                                             const QDate& to, const QueryCondition& partner = {}) {
        const QuerySelect s = finq::ByDocumentSelect(side, state, from, to, partner);
        s.check();
        QSqlQuery q = conn().select(s.sql(conn().dialect(), QString()), s.condition().values());
        QList<QPair<QString, double>> out;
        while (q.next())
            out << qMakePair(q.value(QStringLiteral("BillNo")).toString(),
                             q.value(QStringLiteral("NotPaySum")).toDouble());
        return sorted(out);
    }
    static QList<QPair<QString, double>> sorted(QList<QPair<QString, double>> rows) {
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    // The rows of a computed statement, as column -> value per row (column
    // names in lower case: PostgreSQL folds unquoted aliases).
    QList<QVariantMap> rows(const finq::LedgerSql& sql) {
        db::SqlQuery q(&conn());
        sql.open(q);
        QList<QVariantMap> out;
        for (q.first(); !q.eof(); q.next()) {
            QVariantMap row;
            for (int i = 0; i < q.fieldCount(); ++i)
                row.insert(q.field(i).fieldName().toLower(), q.field(i).value());
            out << row;
        }
        return out;
    }
    // The aging rows as the window shows them: its display filter hides the
    // partners that owe nothing.
    QList<QVariantMap> shownAging(LedgerSide side, const finq::AgingOptions& o) {
        QList<QVariantMap> out;
        for (const QVariantMap& row : rows(finq::AgingSql(conn().dialect(), side, o)))
            if (row.value(QStringLiteral("totalsum")).toDouble() != 0) out << row;
        return out;
    }

    // The golden month of the customer C01 (the fixture's returns cleared:
    // returns are documents of their own): XS261201001 settled by SK1 with
    // 980 and a discount of 20 (account A1), a prepayment of 100 (A2) of which
    // 40 moved onto XS261202001, and a receipt of 100 against the opening
    // balance (A1), reversed.
    void goldenMonth() {
        exec("UPDATE DetailGsO SET BackSum = 0");
        FundGetPayPosting sk1 = getPay(FundSide::Get, "C01", 0, 980, "A1");
        sk1.Rows = settle(FundSide::Get, "C01", {{"XS261201001", {980, 20}}});
        sk1.Save(true);
        getPay(FundSide::Get, "C01", 1, 100, "A2").Save(true);
        FundGetPayPosting moved = getPay(FundSide::Get, "C01", 2, 40, "");
        moved.Rows = settle(FundSide::Get, "C01", {{"XS261202001", {40, 0}}});
        moved.Save(true);
        FundGetPayPosting sk3 = getPay(FundSide::Get, "C01", 0, 100, "A1");
        sk3.Rows = settle(FundSide::Get, "C01", {{QStringLiteral("期初欠收"), {100, 0}}});
        const QString no = sk3.Save(true);
        FundGetPayPosting(conn(), stock_, FundSide::Get, settings()).Reverse(no);
    }
};

}  // namespace erp::finq_test
