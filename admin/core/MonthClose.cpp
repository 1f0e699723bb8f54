#include "admin/core/MonthClose.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariantList>
#include <cmath>

#include "frame/core/ClosingTables.h"
#include "frame/core/MonthGuard.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "schema/Procedures.h"

namespace erp::admin {

namespace {

const QStringList kMonthTables = {QStringLiteral("MonStat"),     QStringLiteral("MonSale"),
                                  QStringLiteral("MonAccount"),  QStringLiteral("MonBalance"),
                                  QStringLiteral("MonAcctStat"), QStringLiteral("MonGainStat")};

double round4(double v) {
    return std::round(v * 10000.0) / 10000.0;
}

// One scalar of a figure query: a sub-select with its bound values.
struct Figure {
    QString sql = QStringLiteral("0");
    QVariantList params;
};

// A figure and the member of `Figures` that receives its value.
template <typename Figures>
struct NamedFigure {
    double Figures::*member;
    Figure figure;
};

// The statements of one closing or undo and the month's bounds. A table the
// account set lacks fails its statement, and with it the whole closing.
class MonthWork {
  public:
    MonthWork(db::Connection& conn, const YearMonth& month)
        : conn_(conn),
          month_(month),
          from_(month.firstDay().toString(QStringLiteral("yyyy-MM-dd"))),
          to_(month.next().firstDay().toString(QStringLiteral("yyyy-MM-dd"))) {}

    db::Connection& conn() { return conn_; }
    const QString& from() const { return from_; }
    const QString& to() const { return to_; }

    // Sum over the month's masters: SUM(expr) FROM master WHERE dates of the month.
    Figure masterSum(const QString& master, const QString& expr, const QString& where = {}) {
        return {
            QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE Dates >= ? AND "
                           "Dates < ?%3)")
                .arg(expr, master, where.isEmpty() ? QString() : QStringLiteral(" AND ") + where),
            {from_, to_}};
    }
    // Sum over the lines of the month's masters (joined by BillNo).
    Figure lineSum(const QString& detail, const QString& master, const QString& expr) {
        return {QStringLiteral("(SELECT COALESCE(SUM(d.%1), 0) FROM %2 d JOIN %3 m ON m.BillNo = "
                               "d.BillNo WHERE m.Dates >= ? AND m.Dates < ?)")
                    .arg(expr, detail, master),
                {from_, to_}};
    }
    // Sum over the month's stock journal rows of some operations.
    Figure journalSum(const QString& expr, const QStringList& opTypes) {
        QStringList marks;
        QVariantList params{from_, to_};
        for (const QString& op : opTypes) {
            marks << QStringLiteral("?");
            params << op;
        }
        return {QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM GsInOutDlt WHERE Dates >= ? "
                               "AND Dates < ? AND OpType IN (%2))")
                    .arg(expr, marks.join(QStringLiteral(", "))),
                params};
    }
    // Sum of a partner view's column over the month (movements of the month).
    Figure viewSum(const QString& view, const QString& expr) {
        return {
            QStringLiteral("(SELECT COALESCE(SUM(%1), 0) FROM %2 WHERE Dates >= ? AND Dates < ?)")
                .arg(expr, view),
            {from_, to_}};
    }

    // Evaluates the figures in one statement, each into its member.
    template <typename Figures>
    Figures evaluate(const QList<NamedFigure<Figures>>& figures) {
        QStringList columns;
        QVariantList params;
        for (const NamedFigure<Figures>& f : figures) {
            columns << f.figure.sql;
            params += f.figure.params;
        }
        QSqlQuery q =
            conn_.select(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")), params);
        Figures values;
        q.next();
        for (int i = 0; i < figures.size(); ++i)
            values.*(figures[i].member) = q.value(i).toDouble();
        return values;
    }

    // The SQL of an amount rounded to four decimals where the engine would
    // not round it into its NUMERIC(19,4) column.
    QString rounded(const QString& expr) const {
        return conn_.dialect().isSQLite() ? QStringLiteral("ROUND(%1, 4)").arg(expr) : expr;
    }

    void insert(const QString& table, const QStringList& columns, const QVariantList& values) {
        QStringList marks;
        for (int i = 0; i < columns.size(); ++i) marks << QStringLiteral("?");
        conn_.execute(
            QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
            values);
    }

    int year() const { return month_.year; }
    int month() const { return month_.month; }

  private:
    db::Connection& conn_;
    YearMonth month_;
    QString from_, to_;
};

void report(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

// Confirms on the month's rows of the tables the closing marks; the undo
// clears it there and on the purchase and sales orders.
void markDocuments(MonthWork& w, bool closing) {
    static const QStringList undoAlsoClears = {QStringLiteral("GoodsInOrder"),
                                               QStringLiteral("GoodsOutOrder")};
    for (const ClosingTable& t : ClosingTables()) {
        if (!t.closingMarks && (closing || !undoAlsoClears.contains(t.table))) continue;
        w.conn().execute(QStringLiteral("UPDATE %1 SET Confirms = ? WHERE %2 >= ? AND %2 < ?")
                             .arg(t.table, t.dateColumn),
                         {closing ? 1 : 0, w.from(), w.to()});
    }
}

const QStringList kMonStatColumns = {
    QStringLiteral("InSum"),      QStringLiteral("InTSum"),       QStringLiteral("OutSum"),
    QStringLiteral("OutTSum"),    QStringLiteral("OtherOutSum"),  QStringLiteral("OtherInSum"),
    QStringLiteral("GraspSum"),   QStringLiteral("GetSum"),       QStringLiteral("PaySum"),
    QStringLiteral("OtherSum"),   QStringLiteral("FareSum"),      QStringLiteral("CostSum"),
    QStringLiteral("ChgCostSum"), QStringLiteral("OtherOutCome"), QStringLiteral("CheckSum"),
    QStringLiteral("StockSum"),   QStringLiteral("MoveCostSum"),  QStringLiteral("ProdInSum"),
    QStringLiteral("CombInSum"),  QStringLiteral("CombOutSum"),   QStringLiteral("MatOutSum"),
    QStringLiteral("MatInSum")};

// The month's figures the MonStat row is made of.
struct MonStatFigures {
    double inSum = 0;         // purchase receipts
    double inReturnSum = 0;   // purchase returns
    double outSum = 0;        // sales
    double outReturnSum = 0;  // sales returns
    double otherOutSum = 0;
    double otherInSum = 0;
    double outCost = 0;        // the cost of the sales
    double outReturnCost = 0;  // the cost of the sales returns
    double getSum = 0;         // received from partners
    double paySum = 0;         // paid to partners
    double incomeSum = 0;      // other income
    double fareSum = 0;        // expenses
    double costChangeSum = 0;  // cost revaluations
    double outcomeSum = 0;     // other outlay
    double checkSum = 0;       // stocktaking
    double moveCostSum = 0;    // transfers
    double prodInSum = 0;
    double combInSum = 0;
    double combOutSum = 0;
    double matOutSum = 0;
    double matInSum = 0;
    double stockNow = 0;     // the stock value today
    double inCostAfter = 0;  // what the journal moved in after the month (net)
};

// The MonStat row; returns its figures by column name.
QHash<QString, double> writeMonStat(MonthWork& w, const QDate& businessDate,
                                    const Progress& progress) {
    const QString out = QStringLiteral("GoodsOut"), outT = QStringLiteral("GoodsOutT");
    const QString sums = QStringLiteral("Sums"), fare = QStringLiteral("FareSum");
    using F = MonStatFigures;
    QList<NamedFigure<F>> f{
        {&F::inSum, w.lineSum(QStringLiteral("DetailGsIn"), QStringLiteral("GoodsIn"), sums)},
        {&F::inReturnSum,
         w.lineSum(QStringLiteral("DetailGsInT"), QStringLiteral("GoodsInT"), sums)},
        {&F::outSum, w.lineSum(QStringLiteral("DetailGsO"), out, sums)},
        {&F::outReturnSum, w.lineSum(QStringLiteral("DetailGsOutT"), outT, sums)},
        {&F::otherOutSum,
         w.lineSum(QStringLiteral("DetailOtherOut"), QStringLiteral("GoodsOtherOut"), sums)},
        {&F::otherInSum,
         w.lineSum(QStringLiteral("DetailOtherIn"), QStringLiteral("GoodsOtherIn"), sums)},
        {&F::outCost, w.lineSum(QStringLiteral("DetailGsO"), out, QStringLiteral("CostSum"))},
        {&F::outReturnCost,
         w.lineSum(QStringLiteral("DetailGsOutT"), outT, QStringLiteral("CostSum"))},
        {&F::getSum, w.viewSum(QStringLiteral("QueryGetAcct"), QStringLiteral("PaySum"))},
        {&F::paySum, w.viewSum(QStringLiteral("QueryPayAcct"), QStringLiteral("PaySum"))},
        {&F::incomeSum, w.masterSum(QStringLiteral("GoodsIncome"), fare)},
        {&F::fareSum, w.masterSum(QStringLiteral("GoodsFare"), fare)},
        {&F::costChangeSum,
         w.journalSum(QStringLiteral("InCostSum - OutCostSum"), {QStringLiteral("成本调价")})},
        {&F::outcomeSum, w.masterSum(QStringLiteral("GoodsOutcome"), fare)},
        {&F::checkSum, w.lineSum(QStringLiteral("DetailGsC"), QStringLiteral("GoodsCheck"), sums)},
        {&F::moveCostSum, w.journalSum(QStringLiteral("InCostSum - OutCostSum"),
                                       {QStringLiteral("调拨出仓"), QStringLiteral("调拨入仓")})},
        {&F::prodInSum, w.masterSum(QStringLiteral("GoodsProdIn"), QStringLiteral("TotalSum"))},
        {&F::combInSum, w.masterSum(QStringLiteral("GoodsComb"), QStringLiteral("TotalInSum"))},
        {&F::combOutSum, w.masterSum(QStringLiteral("GoodsComb"), QStringLiteral("TotalOutSum"))},
        {&F::matOutSum,
         w.lineSum(QStringLiteral("DetailMatOut"), QStringLiteral("GoodsMatOut"), sums)},
        {&F::matInSum,
         w.lineSum(QStringLiteral("DetailMatIn"), QStringLiteral("GoodsMatIn"), sums)},
    };
    // The stock value at the month's end: today's value less what came in
    // after the month, plus what went out after it.
    const Figure stockNow{QStringLiteral("(SELECT COALESCE(SUM(CostSum), 0) FROM GoodsStock)"), {}};
    const Figure after{
        QStringLiteral(
            "(SELECT COALESCE(SUM(InCostSum - OutCostSum), 0) FROM GsInOutDlt WHERE Dates >= ?)"),
        {w.to()}};
    f << NamedFigure<F>{&F::stockNow, stockNow} << NamedFigure<F>{&F::inCostAfter, after};
    const F v = w.evaluate(f);
    report(progress, 30);

    QHash<QString, double> m;
    m[QStringLiteral("InSum")] = v.inSum;
    m[QStringLiteral("InTSum")] = v.inReturnSum;
    m[QStringLiteral("OutSum")] = v.outSum;
    m[QStringLiteral("OutTSum")] = v.outReturnSum;
    m[QStringLiteral("OtherOutSum")] = v.otherOutSum;
    m[QStringLiteral("OtherInSum")] = v.otherInSum;
    m[QStringLiteral("CostSum")] = v.outCost - v.outReturnCost;
    m[QStringLiteral("GraspSum")] = v.outSum - v.outReturnSum - (v.outCost - v.outReturnCost);
    m[QStringLiteral("GetSum")] = v.getSum;
    m[QStringLiteral("PaySum")] = v.paySum;
    m[QStringLiteral("OtherSum")] = v.incomeSum;
    m[QStringLiteral("FareSum")] = v.fareSum;
    m[QStringLiteral("ChgCostSum")] = v.costChangeSum;
    m[QStringLiteral("OtherOutCome")] = v.outcomeSum;
    m[QStringLiteral("CheckSum")] = v.checkSum;
    m[QStringLiteral("MoveCostSum")] = v.moveCostSum;
    m[QStringLiteral("ProdInSum")] = v.prodInSum;
    m[QStringLiteral("CombInSum")] = v.combInSum;
    m[QStringLiteral("CombOutSum")] = v.combOutSum;
    m[QStringLiteral("MatOutSum")] = v.matOutSum;
    m[QStringLiteral("MatInSum")] = v.matInSum;
    m[QStringLiteral("StockSum")] = v.stockNow - v.inCostAfter;

    QStringList columns{QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Dates")};
    QVariantList values{w.year(), w.month(), businessDate.toString(QStringLiteral("yyyy-MM-dd"))};
    for (const QString& c : kMonStatColumns) {
        columns << c;
        values << round4(m.value(c));
    }
    w.insert(QStringLiteral("MonStat"), columns, values);
    report(progress, 40);
    return m;
}

// The MonSale row: the month's sales lines of QueryOutGain, without
// grouping; its sums stay null for a month without sales.
void writeMonSale(MonthWork& w, const QDate& businessDate) {
    const QString date = businessDate.toString(QStringLiteral("yyyy-MM-dd"));
    const auto r = [&](const QString& e) { return w.rounded(e); };
    w.conn().execute(
        QStringLiteral("INSERT INTO MonSale (Years, Months, Dates, Quantity, OutSum, BackQty, "
                       "BackSum, NetQty, NetSum, CostSum, GainSum) SELECT ?, ?, ?, %1, %2, %3, %4, "
                       "%5, %6, %7, %8 FROM QueryOutGain WHERE Dates >= ? AND Dates < ?")
            .arg(r(QStringLiteral("SUM(Quantity)")), r(QStringLiteral("SUM(Sums)")),
                 r(QStringLiteral("SUM(BackQty)")), r(QStringLiteral("SUM(BackSum)")),
                 r(QStringLiteral("SUM(Quantity) - SUM(BackQty)")),
                 r(QStringLiteral("SUM(Sums) - SUM(BackSum)")),
                 r(QStringLiteral("SUM(CostSum - BCostSum)")),
                 r(QStringLiteral("SUM(Sums) - SUM(BackSum) - SUM(CostSum) + SUM(BCostSum)"))),
        {w.year(), w.month(), date, w.from(), w.to()});
}

// MonBalance: each account over the calendar month; returns the sum of the
// balances at its end.
double writeMonBalance(MonthWork& w) {
    QStringList accounts;
    QSqlQuery q = w.conn().select(QStringLiteral("SELECT Id FROM AccountSet ORDER BY Id"));
    while (q.next()) accounts << q.value(0).toString();
    double balance = 0;
    for (const QString& account : accounts) {
        // An account without an opening row yields no row: it starts from 0
        // and its figures stay 0.
        double first = 0, get = 0, pay = 0, last = 0;
        const auto sums = schema::StkGetPayTotal2(w.conn(), w.year(), w.month(), account);
        if (!sums->isEmpty()) {
            first = sums->fieldByName(QStringLiteral("FirstSum")).asFloat();
            get = sums->fieldByName(QStringLiteral("GetSum")).asFloat();
            pay = sums->fieldByName(QStringLiteral("PaySum")).asFloat();
            last = sums->fieldByName(QStringLiteral("LastSum")).asFloat();
        }
        w.insert(
            QStringLiteral("MonBalance"),
            {QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("AccountNo"),
             QStringLiteral("FirstSum"), QStringLiteral("GetSum"), QStringLiteral("PaySum"),
             QStringLiteral("LastSum")},
            {w.year(), w.month(), account, round4(first), round4(get), round4(pay), round4(last)});
        balance += last;
    }
    return balance;
}

// One side of the partner accounts: receivables (customers) or payables
// (suppliers).
struct PartnerSide {
    const char* column;   // MonAccount's partner column, the view's partner column
    const char* opening;  // Client's opening amount of the side
    const char* view;     // the side's account view
    int percent;          // progress once the side's rows are written
};
const PartnerSide kPartnerSides[] = {{"Client", "FirstOwe", "QueryGetAcct", 60},
                                     {"Supplier", "SFirstOwe", "QueryPayAcct", 80}};

// Every partner of Client with its month on one side: one row per partner
// (Partner, Opening, Owed, Paid), whether it moved or not. Customers and
// suppliers are both rows of Client, and the documents name them by its code.
// Opening is the balance at the month's start as the side's view counts it
// (the opening amount and every movement before the month, so that a partner
// without an earlier month row still counts what it moved before), Owed and
// Paid are the month's movements.
Figure partnerMonths(MonthWork& w, const PartnerSide& s) {
    Figure f;
    f.sql = QStringLiteral(
                "SELECT c.Id AS Partner, COALESCE(r.Opening, 0) AS Opening, "
                "COALESCE(r.Owed, 0) AS Owed, COALESCE(r.Paid, 0) AS Paid FROM Client c "
                "LEFT JOIN (SELECT %1 AS Partner, "
                "SUM(CASE WHEN Dates >= ? THEN 0 ELSE COALESCE(Firstowe, 0) + "
                "COALESCE(TotalSum, 0) - COALESCE(PaySum, 0) END) AS Opening, "
                "SUM(CASE WHEN Dates >= ? THEN COALESCE(TotalSum, 0) ELSE 0 END) AS Owed, "
                "SUM(CASE WHEN Dates >= ? THEN COALESCE(PaySum, 0) ELSE 0 END) AS Paid "
                "FROM %2 WHERE Dates IS NULL OR Dates < ? GROUP BY %1) r ON r.Partner = c.Id")
                .arg(QString::fromLatin1(s.column), QString::fromLatin1(s.view));
    f.params = QVariantList{w.from(), w.from(), w.from(), w.to()};
    return f;
}

// What a side's partners owe altogether at the month's end: every opening
// amount of Client and every movement of the side's view dated up to the
// month.
Figure sideOwedAtEnd(MonthWork& w, const PartnerSide& s) {
    return {QStringLiteral("((SELECT COALESCE(SUM(%1), 0) FROM Client) + (SELECT "
                           "COALESCE(SUM(COALESCE(TotalSum, 0) - COALESCE(PaySum, 0)), 0) FROM %2 "
                           "WHERE Dates < ?))")
                .arg(QString::fromLatin1(s.opening), QString::fromLatin1(s.view)),
            {w.to()}};
}

// MonAccount: the customer rows, then the supplier rows. A partner's balance
// at the start is its row of the month before, else its Opening.
void writeMonAccount(MonthWork& w, const QDate& businessDate, const Progress& progress) {
    const QString date = businessDate.toString(QStringLiteral("yyyy-MM-dd"));
    const YearMonth before = YearMonth{w.year(), w.month()}.previous();
    for (const PartnerSide& s : kPartnerSides) {
        const QString partner = QString::fromLatin1(s.column);
        const Figure months = partnerMonths(w, s);
        const QString first = QStringLiteral("COALESCE(p.NotPay, m.Opening, 0)");
        const QString owed = QStringLiteral("COALESCE(m.Owed, 0)");
        const QString paid = QStringLiteral("COALESCE(m.Paid, 0)");
        w.conn().execute(
            QStringLiteral(
                "INSERT INTO MonAccount (Years, Months, Dates, %1, TotalPay, BePay, NotPay, "
                "firNotpay) SELECT ?, ?, ?, m.Partner, %2, %3, %4, %5 FROM (%6) m "
                "LEFT JOIN MonAccount p ON p.Years = ? AND p.Months = ? AND p.%1 = m.Partner")
                .arg(partner, w.rounded(owed), w.rounded(paid),
                     w.rounded(first + QStringLiteral(" + ") + owed + QStringLiteral(" - ") + paid),
                     w.rounded(first), months.sql),
            QVariantList{w.year(), w.month(), date} + months.params +
                QVariantList{before.year, before.month});
        report(progress, s.percent);
    }
}

// The month's figures the MonGainStat and MonAcctStat rows are made of.
struct GainFigures {
    double salesSum = 0;  // sales and retail issues, at their prices
    double salesCost = 0;
    double salesDiscount = 0;
    double salesReturnSum = 0;
    double salesReturnCost = 0;
    double otherOutCost = 0;
    double otherInCost = 0;
    double fareSum = 0;        // expenses
    double incomeSum = 0;      // other income counted in the result
    double outcomeSum = 0;     // other outlay counted in the result
    double costChangeSum = 0;  // cost revaluations
    double adjustSum = 0;      // stock adjustments
    double moveSum = 0;        // transfers (net)
    double combSum = 0;        // assembly and disassembly (net)
    double matSum = 0;         // materials issued less returned
    double depreciation = 0;   // of the fixed assets
    double fixFirst = 0;       // fixed assets at the opening
    double fixMoves = 0;       // their movements up to the month's end
    double owedGet = 0;        // receivables at the month's end
    double owedPay = 0;        // payables at the month's end
};

// MonGainStat and MonAcctStat.
void writeResultAndPosition(MonthWork& w, const QDate& businessDate,
                            const QHash<QString, double>& stat, double balance) {
    const QString date = businessDate.toString(QStringLiteral("yyyy-MM-dd"));
    const QString inCost = QStringLiteral("InCostSum"), outCost = QStringLiteral("OutCostSum");
    const QString inNet = QStringLiteral("InCostSum - OutCostSum");
    const QStringList sales{QStringLiteral("销售出仓"), QStringLiteral("零售出仓")};
    const QString counted = QStringLiteral("NoCalcu = 0");
    using F = GainFigures;
    QList<NamedFigure<F>> f{
        {&F::salesSum, w.journalSum(QStringLiteral("OutSum"), sales)},
        {&F::salesCost, w.journalSum(outCost, sales)},
        {&F::salesDiscount, w.masterSum(QStringLiteral("GoodsOut"), QStringLiteral("DecSum"))},
        {&F::salesReturnSum, w.journalSum(QStringLiteral("InSum"), {QStringLiteral("销售退货")})},
        {&F::salesReturnCost, w.journalSum(inCost, {QStringLiteral("销售退货")})},
        {&F::otherOutCost, w.journalSum(outCost, {QStringLiteral("其他出仓")})},
        {&F::otherInCost, w.journalSum(inCost, {QStringLiteral("其他入仓")})},
        {&F::fareSum, w.masterSum(QStringLiteral("GoodsFare"), QStringLiteral("FareSum"))},
        {&F::incomeSum,
         w.masterSum(QStringLiteral("GoodsIncome"), QStringLiteral("FareSum"), counted)},
        {&F::outcomeSum,
         w.masterSum(QStringLiteral("GoodsOutcome"), QStringLiteral("FareSum"), counted)},
        {&F::costChangeSum, w.journalSum(inNet, {QStringLiteral("成本调价")})},
        {&F::adjustSum, w.journalSum(inCost, {QStringLiteral("调整库存")})},
        {&F::moveSum,
         w.journalSum(inNet, {QStringLiteral("调拨出仓"), QStringLiteral("调拨入仓")})},
        {&F::combSum,
         w.journalSum(inNet, {QStringLiteral("组拆入仓"), QStringLiteral("组拆出仓")})},
        {&F::matSum, w.journalSum(QStringLiteral("OutCostSum - InCostSum"),
                                  {QStringLiteral("领料出仓"), QStringLiteral("退料入仓")})},
        {&F::depreciation, w.masterSum(QStringLiteral("FixMat"), QStringLiteral("ZjSum"))},
    };
    // Fixed assets at the month's end, receivables and payables up to it.
    Figure fixFirst{QStringLiteral("(SELECT COALESCE(SUM(FixSum), 0) FROM FirstFixMat)"), {}};
    Figure fixMoves{
        QStringLiteral(
            "(SELECT COALESCE(SUM(InSum - ZjSum - OutSum), 0) FROM FixMat WHERE Dates < ?)"),
        {w.to()}};
    const Figure owedGet = sideOwedAtEnd(w, kPartnerSides[0]);
    const Figure owedPay = sideOwedAtEnd(w, kPartnerSides[1]);
    f << NamedFigure<F>{&F::fixFirst, fixFirst} << NamedFigure<F>{&F::fixMoves, fixMoves}
      << NamedFigure<F>{&F::owedGet, owedGet} << NamedFigure<F>{&F::owedPay, owedPay};
    const F v = w.evaluate(f);
    // The short names of the result's formulas.
    const double S = v.salesSum, C = v.salesCost, D = v.salesDiscount, R = v.salesReturnSum;
    const double RC = v.salesReturnCost, OO = v.otherOutCost, OI = v.otherInCost;
    const double FA = v.fareSum, IN = v.incomeSum, EX = v.outcomeSum, CH = v.costChangeSum;
    const double AJ = v.adjustSum, MV = v.moveSum, CB = v.combSum, MT = v.matSum;
    const double ZJ = v.depreciation;
    const double PI = stat.value(QStringLiteral("ProdInSum"));

    const double inSum = S - D - R;
    const double otherIn = OI + CH + AJ + MV + CB + PI;
    const double getSum = inSum + otherIn + IN;
    const double outSum = C - RC;
    const double paySum = outSum + FA + OO + EX + ZJ + MT;
    const QStringList gainColumns = {QStringLiteral("Years"),        QStringLiteral("Months"),
                                     QStringLiteral("Dates"),        QStringLiteral("InSum"),
                                     QStringLiteral("OtherInSum"),   QStringLiteral("OtherGetSum"),
                                     QStringLiteral("GetSum"),       QStringLiteral("OutSum"),
                                     QStringLiteral("OtherOutSum"),  QStringLiteral("OtherPaySum"),
                                     QStringLiteral("OtherFareSum"), QStringLiteral("PaySum"),
                                     QStringLiteral("GainSum"),      QStringLiteral("MoveSum"),
                                     QStringLiteral("CombSum"),      QStringLiteral("ProdInSum"),
                                     QStringLiteral("FixZjSum"),     QStringLiteral("MatSum")};
    QVariantList gain{w.year(), w.month(), date};
    for (double x : {inSum, otherIn, IN, getSum, outSum, OO + MT, EX, FA, paySum, getSum - paySum,
                     MV, CB, PI, ZJ, MT})
        gain << round4(x);
    w.insert(QStringLiteral("MonGainStat"), gainColumns, gain);

    w.insert(
        QStringLiteral("MonAcctStat"),
        {QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Dates"),
         QStringLiteral("StockSum"), QStringLiteral("Balance"), QStringLiteral("NotGet"),
         QStringLiteral("NotPay"), QStringLiteral("FixSum")},
        {w.year(), w.month(), date, round4(stat.value(QStringLiteral("StockSum"))), round4(balance),
         round4(v.owedGet), round4(v.owedPay), round4(v.fixFirst + v.fixMoves)});
}

QString monthText(const YearMonth& m) {
    return QStringLiteral("%1年%2月").arg(m.year).arg(m.month);
}

}  // namespace

std::optional<YearMonth> NewestClosedMonth(db::Connection& conn) {
    QSqlQuery q = conn.select(QStringLiteral("SELECT Years, Months FROM MonStat "
                                             "ORDER BY Years DESC, Months DESC") +
                              conn.dialect().limit(1));
    if (!q.next()) return std::nullopt;
    return YearMonth{q.value(0).toInt(), q.value(1).toInt()};
}

YearMonth ProposedCloseMonth(db::Connection& conn, const QDate& startDate) {
    if (const auto newest = NewestClosedMonth(conn)) return newest->next();
    return startDate.isValid() ? YearMonth::of(startDate) : YearMonth{};
}

YearMonth ClearedMonth(db::Connection& conn) {
    QSqlQuery q = conn.select(QStringLiteral("SELECT ClearYear, ClearMonth FROM AcctInfo") +
                              conn.dialect().limit(1));
    if (!q.next()) return {};
    return YearMonth{q.value(0).toInt(), q.value(1).toInt()};
}

void CloseMonth(db::Connection& conn, const YearMonth& month, const QDate& businessDate,
                const QDate& startDate, const Progress& progress) {
    if (!month.isValid()) throw Refusal(QStringLiteral("没有可以月结的月份!"));
    conn.transact([&] {
        LockMonthsExclusive(conn);
        // Another workstation may have closed the month meanwhile.
        if (IsMonthClosed(conn, month.firstDay()))
            throw Refusal(monthText(month) + QStringLiteral("已经月结!"));
        const YearMonth proposed = ProposedCloseMonth(conn, startDate);
        if (proposed != month)
            throw Refusal(QStringLiteral("请先月结") + monthText(proposed) + QStringLiteral("!"));

        MonthWork w(conn, month);
        markDocuments(w, /*closing=*/true);
        report(progress, 20);
        const QHash<QString, double> stat = writeMonStat(w, businessDate, progress);
        writeMonSale(w, businessDate);
        const double balance = writeMonBalance(w);
        writeMonAccount(w, businessDate, progress);
        writeResultAndPosition(w, businessDate, stat, balance);
        report(progress, 100);
    });
}

void UndoMonthClose(db::Connection& conn, const YearMonth& month, const Progress& progress) {
    conn.transact([&] {
        LockMonthsExclusive(conn);
        const std::optional<YearMonth> newest = NewestClosedMonth(conn);
        if (!newest) throw Refusal(QStringLiteral("没有已经月结的月份!"));
        if (*newest != month)
            throw Refusal(QStringLiteral("只能反月结最后月结的") + monthText(*newest) +
                          QStringLiteral("!"));
        const YearMonth cleared = ClearedMonth(conn);
        if (cleared.isValid() && !(cleared < month))
            throw Refusal(monthText(month) + QStringLiteral("的数据已经清理,不能反月结!"));

        MonthWork w(conn, month);
        markDocuments(w, /*closing=*/false);
        report(progress, 40);
        for (const QString& table : kMonthTables)
            conn.execute(QStringLiteral("DELETE FROM %1 WHERE Years = ? AND Months = ?").arg(table),
                         {month.year, month.month});
        report(progress, 100);
    });
}

}  // namespace erp::admin
