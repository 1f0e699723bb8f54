/*
 * Builds the SQL and the filled line lists behind the partner and account ledgers, for receivables
 * and payables alike. The side is mapped once to its view, flag and column names, so a single body
 * of code serves both. The list, summary and aging functions only compose a statement or a select
 * with its values and run nothing themselves. The statement and journal functions query at once,
 * carry a running balance from an opening amount, and return lines that can then be stored under a
 * run id and read back. Balances carried in C++ are added as whole ten-thousandths, and period
 * ends are passed to SQL as the day after, exclusive.
 */
#include "finqueries/core/Ledgers.h"

#include <QSqlQuery>
#include <QUuid>
#include <cmath>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "schema/PartnerAccounts.h"
#include "schema/Procedures.h"

namespace erp::finq {

namespace {

// Gives the text form in which dates are bound. Year, month and day are zero-padded, so comparing
// two such texts as strings orders them as dates.
QString ldgIso(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Amounts as fixed-point values of four decimals.
qint64 ldgUnits(double v) {
    // Rounds to the nearest ten-thousandth, halves away from zero. 0.1 + 0.2 as doubles is
    // slightly above 0.3, yet both become 3000 units, so equal amounts compare equal and long sums
    // gather no binary residue.
    return std::llround(v * 10000.0);
}
double ldgAmount(qint64 units) {
    return static_cast<double>(units) / 10000.0;
}

// An amount expression rounded to four decimals on both engines.
QString ldgMoney(const QString& expression) {
    // The cast comes before the rounding because some engines, PostgreSQL among them, define the
    // two-argument ROUND for NUMERIC but not for double precision.
    return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 4)").arg(expression);
}

// Appends a condition rendered with `prefix` and its values to `out`.
QString ldgCondition(const db::Dialect& d, const QueryCondition& c, const QString& prefix,
                     LedgerSql& out) {
    // The values are named prefix1, prefix2 and so on, counted from 1 in the order values() gives
    // them. These names must match the placeholders sql() renders with the same prefix. A second
    // condition added to the same statement needs another prefix, or its names would collide.
    const QVariantList values = c.values();
    for (int i = 0; i < values.size(); ++i)
        out.params << qMakePair(QStringLiteral("%1%2").arg(prefix).arg(i + 1), values[i]);
    return c.sql(d, prefix);
}

// Client holds both opening amounts in one row, one column per side.
QString ldgOpeningColumn(LedgerSide side) {
    return side == LedgerSide::Receivable ? QStringLiteral("FirstOwe")
                                          : QStringLiteral("SFirstOwe");
}
// A partner flagged on both sides appears in the ledgers of both, each time with that side's
// opening amount.
QString ldgFlagColumn(LedgerSide side) {
    return side == LedgerSide::Receivable ? QStringLiteral("IsClient")
                                          : QStringLiteral("IsSupplier");
}
// This view supplies the period sums in PartnerBalanceOf, while the line view below supplies the
// single movements of PartnerStatement.
QString ldgAcctView(LedgerSide side) {
    return side == LedgerSide::Receivable ? QStringLiteral("QueryGetAcct")
                                          : QStringLiteral("QueryPayAcct");
}
QString ldgAcctDltView(LedgerSide side) {
    return side == LedgerSide::Receivable ? QStringLiteral("QueryGetAcctDlt")
                                          : QStringLiteral("QueryPayAcctDlt");
}

// The partners of a side passing `partner`, as a derived table "c".
QString ldgPartners(const db::Dialect& d, LedgerSide side, const QueryCondition& partner,
                    LedgerSql& out, int limit = 0) {
    // The side's flag is tested even when the caller passes no condition, so partners of the other
    // side alone stay out. The limit cuts the partner list itself, before anything is joined to
    // it, and without an ORDER BY the server decides which partners remain.
    QString where = QStringLiteral("%1 = 1").arg(ldgFlagColumn(side));
    if (!partner.isEmpty())
        where +=
            QStringLiteral(" AND (%1)").arg(ldgCondition(d, partner, QStringLiteral("p"), out));
    if (limit > 0) where += QStringLiteral(" LIMIT %1").arg(limit);
    // The opening column is renamed to FirstOwe for either side, so the statements joining to "c"
    // need not know which side they serve.
    return QStringLiteral(
               "(SELECT Id, Name, Tel, Addr, SortCode, %1 AS FirstOwe FROM Client "
               "WHERE %2) c")
        .arg(ldgOpeningColumn(side), where);
}

}  // namespace

void LedgerSql::bind(db::SqlQuery& query) const {
    for (const auto& [name, value] : params) query.setParam(name, value);
}

// The order matters: the old result is closed before the text is replaced, and parameters are set
// after the text because they belong to the new statement's placeholders.
void LedgerSql::open(db::SqlQuery& into) const {
    into.close();
    into.setSql(sql);
    bind(into);
    into.open();
}

// Besides naming the column to filter on, this is the alias given to the partner's code in the
// summary and aging results, so readers of those find the code under a name that depends on the
// side.
QString PartnerColumn(LedgerSide side) {
    return side == LedgerSide::Receivable ? QStringLiteral("Client") : QStringLiteral("Supplier");
}
QString OpenView(LedgerSide side) {
    return side == LedgerSide::Receivable ? QStringLiteral("QueryGetNot")
                                          : QStringLiteral("QueryPayNot");
}

QueryCondition CategoryCondition(const QString& column, const QString& chosenCode) {
    return chosenCode.isEmpty() ? QueryCondition::beginsWith(column, QString())
                                : QueryCondition::inCategory(column, chosenCode);
}

QueryCondition PartnerCondition(LedgerSide side, const QString& chosenCode, const QString& text,
                                const QString& categoryCode, const QString& categoryText) {
    // Typed text wins over the category, which is looked at only when the text is empty. A chosen
    // code without text has no effect.
    const QString column = PartnerColumn(side);
    // The texts as typed: blanks are text too.
    if (!text.isEmpty()) {
        QueryCondition c = QueryCondition::equalsAny({column, QStringLiteral("Name")}, text);
        // The chosen code is added as an alternative, not a replacement, so a row passes on either
        // the code or the text. An empty code is left out, as it would otherwise match rows whose
        // partner column is empty.
        if (!chosenCode.isEmpty()) c = QueryCondition::equals(column, chosenCode) || c;
        return c;
    }
    if (!categoryCode.isEmpty() || !categoryText.isEmpty())
        return CategoryCondition(QStringLiteral("Sortcode"), categoryCode);
    return {};
}

QuerySelect ByDocumentSelect(LedgerSide side, OpenState state, const QDate& from, const QDate& to,
                             const QueryCondition& partner) {
    QuerySelect s(OpenView(side));
    s.columns({QStringLiteral("BillNo"), QStringLiteral("Dates"), QStringLiteral("Name"),
               PartnerColumn(side), QStringLiteral("Sortcode"), QStringLiteral("TotalSum"),
               QStringLiteral("DecSum"), QStringLiteral("BackSum"), QStringLiteral("PaySum"),
               QStringLiteral("NotPaySum")});
    QueryCondition c = QueryCondition::dateRange(QStringLiteral("Dates"), from, to);
    const QueryCondition totalSet = QueryCondition::notEquals(QStringLiteral("TotalSum"), 0);
    // The four states do not divide the documents among them. One with TotalSum 100 and NotPaySum
    // -5 is listed under Opening and All, but under neither Open, which wants an amount above 0,
    // nor Settled, which wants exactly 0. Opening alone leaves TotalSum untested.
    switch (state) {
        case OpenState::Opening:
            c &= QueryCondition::notEquals(QStringLiteral("NotPaySum"), 0);
            break;
        case OpenState::All:
            c &= totalSet;
            break;
        case OpenState::Open:
            c &= totalSet && QueryCondition::above(QStringLiteral("NotPaySum"), 0);
            break;
        case OpenState::Settled:
            c &= totalSet && QueryCondition::equals(QStringLiteral("NotPaySum"), 0);
            break;
    }
    s.where(c && partner);
    return s;
}

QueryCondition SummaryPartnerCondition(const QString& chosenCode, const QString& text,
                                       const QString& categoryCode, const QString& categoryText) {
    // Same precedence as PartnerCondition, but the columns are those of the Client table (Id,
    // SortCode) instead of those of the open-amount view, so the two conditions are not
    // interchangeable.
    if (!text.isEmpty()) {
        QueryCondition c =
            QueryCondition::equalsAny({QStringLiteral("Id"), QStringLiteral("Name")}, text);
        if (!chosenCode.isEmpty())
            c = QueryCondition::equals(QStringLiteral("Id"), chosenCode) || c;
        return c;
    }
    if (!categoryCode.isEmpty() || !categoryText.isEmpty())
        return CategoryCondition(QStringLiteral("SortCode"), categoryCode);
    return {};
}

LedgerSql SummarySql(const db::Dialect& d, LedgerSide side, const QDate& from, const QDate& to,
                     const QueryCondition& partner, bool onlyOwing) {
    LedgerSql out;
    // This call also puts the partner condition's values into `out`. They are named, so it does
    // not matter that :df and :da are added after them.
    const QString partners = ldgPartners(d, side, partner, out);
    const QString pc = PartnerColumn(side);
    // The movements before and inside the period, per partner: each kind of
    // movement summed per partner by its (partner, Dates, amounts) index, the
    // kinds then added up (the account view's opening rows carry no date: the
    // partner's opening amount stands for them).
    QStringList kinds;
    for (const schema::PartnerMovement& m :
         schema::PartnerMovements(side == LedgerSide::Receivable)) {
        // Only the upper end is cut here: rows before the period are needed for Earlier, and the
        // CASE tests on :df separate them from the period's own. With `to` on 31 March, :da is 1
        // April, so a row at any time on the 31st counts.
        QString where = QStringLiteral("Dates IS NOT NULL AND Dates < :da");
        // The filter is joined with AND and gets no parentheses here, so a filter containing OR
        // must bring its own.
        if (!m.filter.isEmpty()) where = m.filter + QStringLiteral(" AND ") + where;
        // The parentheses in Earlier keep the subtraction right when an amount is itself a sum:
        // with lowered as a + b, both terms must be taken off.
        kinds << QStringLiteral(
                     "SELECT %1 AS Partner, "
                     "SUM(CASE WHEN Dates < :df THEN (%2) - (%3) ELSE 0 END) AS Earlier, "
                     "SUM(CASE WHEN Dates >= :df THEN %2 ELSE 0 END) AS Raised, "
                     "SUM(CASE WHEN Dates >= :df THEN %3 ELSE 0 END) AS Lowered "
                     "FROM %4 WHERE %5 GROUP BY %1")
                     .arg(d.identifier(pc), m.raised, m.lowered, d.identifier(m.table), where);
    }
    // A second grouping is needed because each kind yields its own row per partner; without it the
    // join below would repeat the partner once per kind.
    const QString moves = QStringLiteral(
                              "(SELECT Partner, SUM(Earlier) AS Earlier, SUM(Raised) AS Raised, "
                              "SUM(Lowered) AS Lowered FROM (%1) k GROUP BY Partner) m")
                              .arg(kinds.join(QStringLiteral(" UNION ALL ")));
    // Both parts may be NULL: the opening amount when unset, the earlier movements when the join
    // finds none. An opening of 100 with 50 raised and 20 lowered before the period gives 130;
    // raising 200 and lowering 80 within it then leaves Thisnotpay at 250.
    const QString last = QStringLiteral("COALESCE(c.FirstOwe, 0) + COALESCE(m.Earlier, 0)");
    const QString inner =
        QStringLiteral(
            "SELECT c.Id AS %1, c.Name, c.Tel, c.Addr, %2 AS lastnotpay, %3 AS TotalSum, "
            "%4 AS Bepay, %5 AS Thisnotpay FROM %6 LEFT JOIN %7 ON m.Partner = c.Id")
            .arg(d.identifier(pc), ldgMoney(last),
                 ldgMoney(QStringLiteral("COALESCE(m.Raised, 0)")),
                 ldgMoney(QStringLiteral("COALESCE(m.Lowered, 0)")),
                 ldgMoney(last +
                          QStringLiteral(" + COALESCE(m.Raised, 0) - COALESCE(m.Lowered, 0)")),
                 partners, moves);
    // Owing here means not 0, so a partner with a negative balance is kept too. The wider filter
    // also keeps one whose period amounts cancel out, such as 80 raised and 80 lowered from an
    // opening of 0.
    const QString filter = onlyOwing ? QStringLiteral("Thisnotpay <> 0")
                                     : QStringLiteral(
                                           "(lastnotpay <> 0 OR TotalSum <> 0 OR "
                                           "Bepay <> 0 OR Thisnotpay <> 0)");
    // The statement is wrapped once more because a WHERE clause cannot refer to the column aliases
    // of its own SELECT.
    out.sql = QStringLiteral("SELECT * FROM (%1) s WHERE %2").arg(inner, filter);
    out.params << qMakePair(QStringLiteral("df"), QVariant(ldgIso(from)))
               << qMakePair(QStringLiteral("da"), QVariant(ldgIso(to.addDays(1))));
    return out;
}

LedgerSql AgingSql(const db::Dialect& d, LedgerSide side, const AgingOptions& o) {
    LedgerSql out;
    const QString partners = ldgPartners(d, side, o.partner, out, o.partnerLimit);
    const QString pc = PartnerColumn(side);
    // Age brackets as date bounds: aged N days or more <=> dated before
    // :aN = sysDate - N + 1 (whole days, whatever the time of day). One pass
    // over the open amounts grouped by partner only (no second grouping by
    // bracket, whose sort cost as much again as reading the amounts), each
    // row tested once against each bound: the amounts dated on or after it
    // (Young15 .. Young90) beside the whole (All); a bracket is the difference
    // of two neighbours, the oldest what is left of All.
    QString rowsWhere;
    // With bySalesman set and no name given, the test stays in and compares with an empty text,
    // instead of being dropped and letting every salesman's documents through.
    if (o.bySalesman || !o.operationer.isEmpty()) {
        rowsWhere = QStringLiteral(" WHERE r.Operationer = :op");
        out.params << qMakePair(QStringLiteral("op"), QVariant(o.operationer));
    }
    const QList<int> ages = {15, 30, 60, 90};
    QStringList young, summed;
    // The sums are cumulative: a row aged 20 days is counted in Young30, Young60 and Young90 but
    // not in Young15. The second list adds the same columns up again across the sources, so both
    // must carry the same names in the same order.
    for (int n : ages) {
        young << QStringLiteral(
                     "SUM(CASE WHEN r.Dates >= :a%1 THEN r.NotPaySum ELSE 0 END) AS "
                     "Young%1")
                     .arg(n);
        summed << QStringLiteral("SUM(Young%1) AS Young%1").arg(n);
    }
    young << QStringLiteral("SUM(r.NotPaySum) AS AllSum");
    summed << QStringLiteral("SUM(AllSum) AS AllSum");
    // Each source summed per partner on its own (the documents in the order
    // of their partner index, without a sort), then the few sums together.
    QStringList grouped;
    // The start date is handed over as the placeholder :sd, not as a value, so it must be bound
    // below under exactly that name.
    for (const QString& part :
         schema::OpenAmountParts(d, side == LedgerSide::Receivable, side == LedgerSide::Receivable,
                                 QStringLiteral(":sd")))
        grouped << QStringLiteral("SELECT r.Partner, %1 FROM (%2) r%3 GROUP BY r.Partner")
                       .arg(young.join(QStringLiteral(", ")), part, rowsWhere);
    const QString rows =
        QStringLiteral("(SELECT Partner, %1 FROM (%2) g GROUP BY Partner) a")
            .arg(summed.join(QStringLiteral(", ")), grouped.join(QStringLiteral(" UNION ALL ")));
    // The five brackets from the cumulative sums (NULL for a partner without
    // open rows, as before: the LEFT JOIN's COALESCE makes it 0).
    const QStringList bracket = {
        QStringLiteral("a.Young15"), QStringLiteral("a.Young30 - a.Young15"),
        QStringLiteral("a.Young60 - a.Young30"), QStringLiteral("a.Young90 - a.Young60"),
        QStringLiteral("a.AllSum - a.Young90")};
    QStringList cols, total;
    for (const QString& b : bracket) total << QStringLiteral("COALESCE(%1, 0)").arg(b);
    // The total is the sum of the brackets, in which the inner bounds cancel and AllSum remains.
    // Cumulative sums of 10, 25, 25 and 40 with 100 in all give brackets 10, 15, 0, 15 and 60,
    // which add up to 100 again.
    cols << QStringLiteral("%1 AS TotalSum").arg(ldgMoney(total.join(QStringLiteral(" + "))));
    for (int i = 1; i <= 5; ++i)
        cols << QStringLiteral("%1 AS Sum%2").arg(ldgMoney(total[i - 1])).arg(i);
    out.sql = QStringLiteral(
                  "SELECT c.Id AS %1, c.Name, c.SortCode AS Sortcode, %2 FROM %3 "
                  "LEFT JOIN %4 ON a.Partner = c.Id")
                  .arg(d.identifier(pc), cols.join(QStringLiteral(", ")), partners, rows);
    // Without a valid sysDate ages count to today, and without a valid startDate that same day
    // takes its place.
    const QDate sys = o.sysDate.isValid() ? o.sysDate : QDate::currentDate();
    out.params << qMakePair(QStringLiteral("sd"),
                            QVariant(ldgIso(o.startDate.isValid() ? o.startDate : sys)));
    // For a sysDate of 31 March, :a15 is 17 March. A row of the 17th is 14 days old and falls in
    // the first bracket, one of the 16th is 15 days old and falls in the second.
    for (int n : ages)
        out.params << qMakePair(QStringLiteral("a%1").arg(n),
                                QVariant(ldgIso(sys.addDays(-n + 1))));
    return out;
}

PartnerBalance PartnerBalanceOf(db::Connection& conn, LedgerSide side, const QString& partner,
                                const QDate& from, const QDate& to) {
    PartnerBalance b;
    const QString pc = PartnerColumn(side);
    const db::Dialect& d = conn.dialect();
    // The opening amount from Client is only the first part of lastnotpay; the movements before
    // the period are added to it below.
    b.lastnotpay = conn.scalar(QStringLiteral("SELECT COALESCE(%1, 0) FROM Client WHERE Id = ?")
                                   .arg(ldgOpeningColumn(side)),
                               {partner})
                       .toDouble();
    // Placeholders are positional, so the values must follow the order in the text: `from` three
    // times for the CASE tests, then the partner, then the day after `to`. Undated rows are left
    // out because the opening amount read above already stands for them.
    QSqlQuery q = conn.select(
        QStringLiteral(
            "SELECT COALESCE(SUM(CASE WHEN Dates < ? THEN TotalSum - PaySum ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN Dates >= ? THEN TotalSum ELSE 0 END), 0), "
            "COALESCE(SUM(CASE WHEN Dates >= ? THEN PaySum ELSE 0 END), 0) "
            "FROM %1 WHERE %2 = ? AND Dates IS NOT NULL AND Dates < ?")
            .arg(d.identifier(ldgAcctView(side)), d.identifier(pc)),
        {ldgIso(from), ldgIso(from), ldgIso(from), partner, ldgIso(to.addDays(1))});
    // An aggregate without GROUP BY returns one row even when no movement matches, and COALESCE
    // turns its NULL sums into 0, so a partner without movements keeps the plain opening amount.
    if (q.next()) {
        const qint64 last = ldgUnits(b.lastnotpay) + ldgUnits(q.value(0).toDouble());
        b.lastnotpay = ldgAmount(last);
        b.TotalSum = ldgAmount(ldgUnits(q.value(1).toDouble()));
        b.Bepay = ldgAmount(ldgUnits(q.value(2).toDouble()));
        // The closing amount is built from the already rounded figures, so the four returned
        // amounts agree exactly: opening plus raised less lowered.
        b.Thisnotpay = ldgAmount(last + ldgUnits(b.TotalSum) - ldgUnits(b.Bepay));
    }
    return b;
}

namespace {

// Reads movement lines (Dates OriginalNo Brief GetSum PaySum FundBillNo) and
// sets the running balance from `opening`; `sign` +1: previous + GetSum -
// PaySum, -1: previous - GetSum + PaySum.
void ldgMovements(QSqlQuery& q, qint64 opening, int sign, QList<LedgerLine>& out) {
    // The balance stays in integer units through the whole loop and is turned into a double only
    // for output. Columns are read by position, so both callers must select them in the order
    // given above. Lines are appended, which keeps the opening line the caller has already put in.
    qint64 balance = opening;
    while (q.next()) {
        LedgerLine l;
        // Only the first ten characters are parsed, so a time after the date is dropped.
        l.Dates = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
        l.OriginalNo = q.value(1).toString();
        l.Brief = q.value(2).toString();
        l.GetSum = q.value(3).toDouble();
        l.PaySum = q.value(4).toDouble();
        l.FundBillNo = q.value(5).toString();
        // From an opening of 500, a line with GetSum 100 leads to 600 with sign +1 and to 400 with
        // sign -1.
        balance += sign * (ldgUnits(l.GetSum) - ldgUnits(l.PaySum));
        l.Balance = ldgAmount(balance);
        out << l;
    }
}

// The edge mark is what makes WriteLedgerRun store NULL for the texts and amounts, so that an
// opening or closing line does not show a movement of 0.
LedgerLine ldgEdge(const QDate& date, double balance) {
    LedgerLine l;
    l.Dates = date;
    l.Balance = balance;
    l.edge = true;
    return l;
}

}  // namespace

QList<LedgerLine> PartnerStatement(db::Connection& conn, LedgerSide side, const QString& partner,
                                   const QDate& from, const QDate& to) {
    // The balance comes first because its lastnotpay both fills the opening line and starts the
    // running balance. Both queries use the same period bounds, which the closing line depends on.
    const PartnerBalance b = PartnerBalanceOf(conn, side, partner, from, to);
    QList<LedgerLine> out;
    out << ldgEdge(from, b.lastnotpay);
    const db::Dialect& d = conn.dialect();
    // The sort order decides more than the display: each line's balance is the one after all lines
    // sorted before it.
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Dates, OriginalNo, Brief, GetSum, PaySum, FundBillNo FROM %1 "
                       "WHERE %2 = ? AND Dates >= ? AND Dates < ? "
                       "ORDER BY Dates, Brief, FundBillNo")
            .arg(d.identifier(ldgAcctDltView(side)), d.identifier(PartnerColumn(side))),
        {partner, ldgIso(from), ldgIso(to.addDays(1))});
    ldgMovements(q, ldgUnits(b.lastnotpay), side == LedgerSide::Receivable ? 1 : -1, out);
    // The closing line carries the summary's closing amount; the account view
    // and its line twin give the same amounts, so the last running balance
    // ends there too.
    out << ldgEdge(to, b.Thisnotpay);
    return out;
}

QList<LedgerLine> AccountJournal(db::Connection& conn, const QString& account, const QDate& from,
                                 const QDate& to) {
    double opening = 0;
    {
        // The braces limit `total` to this block, so the handle is gone before the journal query
        // starts. An empty result leaves the opening at 0.
        auto total = schema::StkGetPayTotal(conn, from, to, account);
        if (!total->isEmpty()) opening = total->fieldByName(QStringLiteral("FirstSum")).asFloat();
    }
    QList<LedgerLine> out;
    out << ldgEdge(from, ldgAmount(ldgUnits(opening)));
    // Ordered by Id and not by date, so a movement entered late under an earlier date stands where
    // it was entered, and the balances follow that order.
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Dates, OriginalNo, Brief, GetSum, PaySum, FundBillNo "
                       "FROM FundGetPayDlt WHERE AccountNo = ? AND Dates >= ? AND Dates < ? "
                       "ORDER BY Id"),
        {account, ldgIso(from), ldgIso(to.addDays(1))});
    ldgMovements(q, ldgUnits(opening), 1, out);
    return out;
}

QString NewLedgerRun() {
    // Each call gives a new random id, so a caller must keep the one it wrote with in order to
    // read or clear its lines later.
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

void WriteLedgerRun(db::Connection& conn, const QString& runId, const QList<LedgerLine>& lines) {
    conn.transact([&] {
        // The old lines go first, so filling the same run again replaces them. As this is inside
        // the transaction, a failing insert brings them back. An empty list simply clears the run.
        conn.execute(QStringLiteral("DELETE FROM TmpGetDlt WHERE RunId = ?"), {runId});
        for (const LedgerLine& l : lines) {
            // The nulls carry a type, so the driver is told text or number even where there is no
            // value.
            const QVariant noText = QVariant(QMetaType::fromType<QString>());
            const QVariant noAmount = QVariant(QMetaType::fromType<double>());
            // Lines are inserted one at a time in list order, because LedgerRunSelect relies on
            // the Id to give that order back.
            conn.execute(
                QStringLiteral("INSERT INTO TmpGetDlt (RunId, Dates, FundBillNo, OriginalNo, "
                               "Brief, GetSum, PaySum, Balance) VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                {runId, ldgIso(l.Dates), l.edge ? noText : QVariant(l.FundBillNo),
                 l.edge ? noText : QVariant(l.OriginalNo), l.edge ? noText : QVariant(l.Brief),
                 l.edge ? noAmount : QVariant(l.GetSum), l.edge ? noAmount : QVariant(l.PaySum),
                 l.Balance});
        }
    });
}

void ClearLedgerRun(db::Connection& conn, const QString& runId) {
    // Only rows of this run are touched, and a run without lines is no error: the statement then
    // deletes nothing.
    conn.execute(QStringLiteral("DELETE FROM TmpGetDlt WHERE RunId = ?"), {runId});
}

QuerySelect LedgerRunSelect(const QString& runId) {
    QuerySelect s(QStringLiteral("TmpGetDlt"));
    s.columns({QStringLiteral("Id"), QStringLiteral("Dates"), QStringLiteral("FundBillNo"),
               QStringLiteral("OriginalNo"), QStringLiteral("Brief"), QStringLiteral("GetSum"),
               QStringLiteral("PaySum"), QStringLiteral("Balance")});
    s.where(QueryCondition::equals(QStringLiteral("RunId"), runId));
    // Dates could not restore the order, since the opening line may share its day with movements,
    // and the running balances only make sense in the order they were computed.
    s.orderBy({QStringLiteral("Id")});
    return s;
}

}  // namespace erp::finq
