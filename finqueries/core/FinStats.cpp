/*
 * Computes the operating result, the asset and liability lines, the sales statistics and the
 * expense tables from the stock journal, vouchers and masters. Amounts are handled as Money, whole
 * ten-thousandths: ToMoney reads them from query results and fsMoneyText writes them back as
 * decimal text. The operating result runs in two steps, OperatingAmounts gathering raw figures and
 * OperatingLines arranging them; StatLinesSql can turn such lines back into a query. Date ranges
 * are mostly half-open, from the first day up to but excluding the day after the last. The sales
 * statistics open the SqlQuery given to them, whereas GainDetailSql only returns SQL with its
 * parameters.
 */
#include "finqueries/core/FinStats.h"

#include <QHash>
#include <QSqlQuery>
#include <cmath>
#include <tuple>
#include <utility>

#include "frame/core/FormIds.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "schema/Procedures.h"

namespace erp::finq {

namespace {

// ISO text sorts in date order, so these strings work as range bounds when dates are compared as
// text.
QString fsIso(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// Writes ten-thousandths as a decimal with four places: 123456 becomes 12.3456 and -50 becomes
// -0.0050. The sign is written separately because the whole part of -50 is 0 and would lose it.
QString fsMoneyText(Money m) {
    const bool negative = m < 0;
    const quint64 a = negative ? quint64(-m) : quint64(m);
    return QStringLiteral("%1%2.%3")
        .arg(negative ? QStringLiteral("-") : QString())
        .arg(a / 10000)
        .arg(a % 10000, 4, 10, QLatin1Char('0'));
}

// The cast comes first because PostgreSQL offers ROUND with a number of places for NUMERIC but not
// for double precision.
QString fsRounded(const QString& expression) {
    return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), 4)").arg(expression);
}

// The stock journal's operations that the operating result reads.
const char* const kFsSale = "销售出仓";
const char* const kFsRetail = "零售出仓";
const char* const kFsReturn = "销售退货";

QString fsText(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Appends ":<prefix><i>" marks for `values` to `out` and returns "m0, m1, ...".
QString fsMarks(const QStringList& values, const QString& prefix, LedgerSql& out) {
    QStringList marks;
    for (int i = 0; i < values.size(); ++i) {
        // The prefix keeps names apart within one statement: prefix s with two values gives :s0
        // and :s1, so it must not produce a name the caller binds itself.
        const QString name = prefix + QString::number(i);
        marks << QLatin1Char(':') + name;
        out.params << qMakePair(name, QVariant(values[i]));
    }
    return marks.join(QStringLiteral(", "));
}

}  // namespace

// Converts a database value to ten-thousandths. Null or invalid gives 0, so a SUM over no rows
// counts as nothing. Plain decimal text is split at the dot and never passes through a double;
// text with an exponent, text that does not parse and other types take the floating-point route at
// the end.
Money ToMoney(const QVariant& value) {
    if (value.isNull() || !value.isValid()) return 0;
    if (value.typeId() == QMetaType::QString) {
        // PostgreSQL's numeric arrives as text: read it digit by digit.
        QString t = value.toString().trimmed();
        // The sign is taken off first and put back on the finished number, so rounding works on
        // the magnitude and is the same for both signs.
        bool negative = t.startsWith(QLatin1Char('-'));
        if (negative || t.startsWith(QLatin1Char('+'))) t.remove(0, 1);
        if (!t.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
            const int dot = t.indexOf(QLatin1Char('.'));
            const QString whole = dot < 0 ? t : t.left(dot);
            QString frac = dot < 0 ? QString() : t.mid(dot + 1);
            bool ok = true;
            // Text such as .5 has no whole part, which counts as 0 and gives 5000.
            qint64 units = whole.isEmpty() ? 0 : whole.toLongLong(&ok) * 10000;
            if (ok) {
                // The fifth decimal alone decides the rounding. For 12.34567 the whole part gives
                // 120000, the first four decimals 3456 and the fifth is 6, so the result is
                // 123457. Shorter fractions are padded on the right: 12.3 gives 3000 for its
                // fraction.
                const int fifth = frac.size() > 4 ? frac.at(4).digitValue() : 0;
                frac = frac.left(4).leftJustified(4, QLatin1Char('0'));
                units += frac.toLongLong(&ok);
                if (fifth >= 5) ++units;  // half away from zero
                if (ok) return negative ? -units : units;
            }
        }
    }
    // llround also rounds halves away from zero, in line with the text route.
    return std::llround(value.toDouble() * 10000.0);
}

// Turns computed lines into a SELECT so that they can be read like any other query result. Each
// line becomes one row of a UNION ALL, with its name and both amounts bound as parameters n0, a0,
// b0, then n1, a1, b1 and so on.
LedgerSql StatLinesSql(const db::Dialect& d, const QList<StatLine>& lines) {
    LedgerSql out;
    // SQLite would type a whole amount as an integer: its amounts are reals.
    const QString money = d.isSQLite() ? QStringLiteral("REAL") : QStringLiteral("NUMERIC(19, 4)");
    QStringList rows;
    for (int i = 0; i < lines.size(); ++i) {
        const QString n = QString::number(i);
        // Seq carries the position in the list. UNION ALL promises no order, so the outer query
        // sorts by Seq and then leaves it out of its columns.
        rows << QStringLiteral(
                    "SELECT %1 AS Seq, CAST(:n%2 AS VARCHAR(60)) AS ItemName, "
                    "CAST(:a%2 AS %3) AS ItemSum, CAST(:b%2 AS %3) AS TotalSum")
                    .arg(i)
                    .arg(n, money);
        out.params << qMakePair(QStringLiteral("n") + n, QVariant(lines[i].ItemName))
                   << qMakePair(QStringLiteral("a") + n, QVariant(fsMoneyText(lines[i].ItemSum)))
                   << qMakePair(QStringLiteral("b") + n, QVariant(fsMoneyText(lines[i].TotalSum)));
    }
    // Without lines there would be nothing between the parentheses of the outer query. This row is
    // filtered out by its WHERE, giving an empty result that still has the expected columns.
    if (rows.isEmpty())
        rows << QStringLiteral(
            "SELECT 0 AS Seq, CAST('' AS VARCHAR(60)) AS ItemName, CAST(0 AS NUMERIC(19, 4)) AS "
            "ItemSum, CAST(0 AS NUMERIC(19, 4)) AS TotalSum WHERE 1 = 0");
    out.sql = QStringLiteral("SELECT ItemName, ItemSum, TotalSum FROM (%1) t ORDER BY Seq")
                  .arg(rows.join(QStringLiteral(" UNION ALL ")));
    return out;
}

// ---------------------------------------------------------------- operating result

GainFigures OperatingAmounts(db::Connection& conn, const QDate& from, const QDate& to) {
    GainFigures f;
    // The upper bound is the day after the last one and is compared with <. For a period ending on
    // 31 January the bound is 1 February, so entries on the 31st count even if Dates carries a
    // time.
    const QString df = fsIso(from), da = fsIso(to.addDays(1));
    // The journal, once, by operation: four amounts for the period and up to its end.
    const QStringList ops = {fsText(kFsSale),    fsText(kFsRetail),  fsText(kFsReturn),
                             fsText("其他出仓"), fsText("其他入仓"), fsText("成本调价"),
                             fsText("调整库存"), fsText("调拨出仓"), fsText("调拨入仓"),
                             fsText("组拆出仓"), fsText("组拆入仓"), fsText("领料出仓"),
                             fsText("退料入仓"), fsText("产品入仓"), fsText("验收入仓")};
    QStringList marks;
    // The marks are positional, so the order must follow the statement text: four times the start
    // for the CASE sums, once the end for the WHERE, then the operations for the IN list.
    QVariantList params{df, df, df, df, da};
    for (const QString& op : ops) {
        marks << QStringLiteral("?");
        params << op;
    }
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT OpType, "
                       "SUM(CASE WHEN Dates >= ? THEN InSum ELSE 0 END), "
                       "SUM(CASE WHEN Dates >= ? THEN OutSum ELSE 0 END), "
                       "SUM(CASE WHEN Dates >= ? THEN InCostSum ELSE 0 END), "
                       "SUM(CASE WHEN Dates >= ? THEN OutCostSum ELSE 0 END), "
                       "SUM(InSum), SUM(OutSum), SUM(InCostSum), SUM(OutCostSum) "
                       "FROM GsInOutDlt WHERE Dates < ? AND OpType IN (%1) GROUP BY OpType")
            .arg(marks.join(QStringLiteral(", "))),
        params);
    while (q.next()) {
        const QString op = q.value(0).toString();
        // Column 0 is the operation, columns 1 to 4 are the period sums and 5 to 8 the cumulative
        // ones. The base is therefore 1 on the first pass and 5 on the second, and the same rules
        // fill both sets.
        for (int c = 0; c < 2; ++c) {
            GainAmounts& a = c == 0 ? f.period : f.cumulative;
            const int base = 1 + c * 4;
            const Money in = ToMoney(q.value(base)), out = ToMoney(q.value(base + 1));
            const Money inCost = ToMoney(q.value(base + 2)), outCost = ToMoney(q.value(base + 3));
            // Sales use the out columns and returns the in columns. Returns are collected
            // separately instead of being netted here, and OperatingLines subtracts them.
            if (op == fsText(kFsSale) || op == fsText(kFsRetail)) {
                a.SALE += out;
                a.SALECOST += outCost;
            } else if (op == fsText(kFsReturn)) {
                a.RET += in;
                a.RETCOST += inCost;
            } else if (op == fsText("其他出仓")) {
                a.OOUT += outCost;
            } else if (op == fsText("其他入仓")) {
                a.OIN += inCost;
            } else if (op == fsText("成本调价")) {
                a.REVAL += inCost - outCost;
            } else if (op == fsText("调整库存")) {
                a.ADJ += inCost;
            } else if (op == fsText("调拨出仓") || op == fsText("调拨入仓")) {
                // Both halves of a transfer land in the same figure, so only the difference in
                // cost remains: 100 out and 103 in leave 3. Assembly below works the same way.
                a.TRF += inCost - outCost;
            } else if (op == fsText("组拆出仓") || op == fsText("组拆入仓")) {
                a.ASM += inCost - outCost;
            } else if (op == fsText("领料出仓") || op == fsText("退料入仓")) {
                // Material issues are an expense, so the sign is reversed: issued cost adds and
                // returned cost subtracts.
                a.MAT += outCost - inCost;
            } else {  // 产品入仓, 验收入仓
                // This branch takes whatever the tests above did not match. An operation added to
                // the list without its own branch would be counted as production receipts.
                a.PROD += inCost;
            }
        }
    }
    // The masters and vouchers: period and cumulative of each in one statement.
    struct Source {
        const char* table;
        const char* column;
        const char* filter;
        Money GainAmounts::*member;
    };
    // Each entry ties a table and its amount column to the figure it fills. The names and filters
    // go into the SQL as text, so they have to stay constants from this table.
    const Source sources[] = {
        {"GoodsOut", "DecSum", "", &GainAmounts::DISC},
        {"GoodsFare", "FareSum", "", &GainAmounts::FARE},
        {"GoodsIncome", "FareSum", " AND NoCalcu = 0", &GainAmounts::OINC},
        {"GoodsOutcome", "FareSum", " AND NoCalcu = 0", &GainAmounts::OEXP},
        {"FixMat", "ZjSum", "", &GainAmounts::DEPR},
    };
    QStringList columns;
    QList<const Source*> read;
    params.clear();
    for (const Source& s : sources) {
        // A database may lack one of these tables, and naming it would fail the whole combined
        // statement. A skipped source leaves its figure untouched.
        if (!conn.tableExists(QString::fromLatin1(s.table))) continue;
        columns << QStringLiteral(
                       "(SELECT COALESCE(SUM(CASE WHEN Dates >= ? THEN %2 ELSE 0 END), 0) FROM "
                       "%1 WHERE Dates < ?%3), (SELECT COALESCE(SUM(%2), 0) FROM %1 WHERE "
                       "Dates < ?%3)")
                       .arg(QLatin1String(s.table), QLatin1String(s.column),
                            QLatin1String(s.filter));
        // Three marks per source, in text order: the period's start and the end bound for the
        // first subquery, then the end bound again for the cumulative one.
        params << df << da << da;
        // Remembers which sources are really in the statement. The i-th entry here owns result
        // columns 2i and 2i+1, which the index in the full table would not give once a source was
        // skipped.
        read << &s;
    }
    if (!columns.isEmpty()) {
        QSqlQuery m =
            conn.select(QStringLiteral("SELECT ") + columns.join(QStringLiteral(", ")), params);
        if (m.next())
            for (int i = 0; i < read.size(); ++i) {
                f.period.*(read[i]->member) = ToMoney(m.value(2 * i));
                f.cumulative.*(read[i]->member) = ToMoney(m.value(2 * i + 1));
            }
    }
    return f;
}

// Arranges the raw figures as 19 fixed lines, each with its period and cumulative amount. The
// index into v is also the index into captions, so inserting a line means renumbering both.
QList<StatLine> OperatingLines(const GainFigures& f) {
    struct Amounts {
        Money v[19];
    };
    const auto lines = [](const GainAmounts& a) {
        Amounts x{};
        // Net sales: 1000 sold with 50 discount and 100 returned give 850.
        x.v[1] = a.SALE - a.DISC - a.RET;
        x.v[3] = a.OIN;
        x.v[4] = a.REVAL;
        x.v[5] = a.ADJ;
        x.v[6] = a.TRF;
        x.v[7] = a.ASM;
        x.v[8] = a.PROD;
        x.v[2] = a.OIN + a.REVAL + a.ADJ + a.TRF + a.ASM + a.PROD;
        x.v[9] = a.OINC;
        x.v[0] = x.v[1] + x.v[2] + x.v[9];
        x.v[11] = a.COST();
        x.v[13] = a.OOUT;
        x.v[14] = a.MAT;
        x.v[12] = a.OOUT + a.MAT;
        x.v[15] = a.FARE;
        x.v[16] = a.OEXP;
        x.v[17] = a.DEPR;
        x.v[10] = x.v[11] + x.v[12] + x.v[15] + x.v[16] + x.v[17];
        x.v[18] = x.v[0] - x.v[10];
        return x;
    };
    // The wording matters beyond display: IsGainGroupLine and GainDetailSql recognise a line by
    // searching for these words in its caption. Brackets and indentation do not affect the search.
    static const char* const captions[19] = {"【收入类】",
                                             "     [销售收入]",
                                             "     [商品类其他收入]",
                                             "        其他入库收入",
                                             "        库存调价收入",
                                             "        库存盘点收入",
                                             "        调拨差价收入",
                                             "        组拆差价收入",
                                             "        产品入仓收入",
                                             "     [其他收入]",
                                             "【支出类】",
                                             "     [销售成本]",
                                             "     [商品类其他支出]",
                                             "        其他出库支出",
                                             "        领料出库支出",
                                             "     [费用支出]",
                                             "     [其他支出]",
                                             "     [固定资产折旧]",
                                             "【利润】"};
    const Amounts p = lines(f.period), c = lines(f.cumulative);
    QList<StatLine> out;
    for (int i = 0; i < 19; ++i) out << StatLine{QString::fromUtf8(captions[i]), p.v[i], c.v[i]};
    return out;
}

QList<StatLine> OperatingResult(db::Connection& conn, const QDate& from, const QDate& to) {
    return OperatingLines(OperatingAmounts(conn, from, to));
}

// True for totals and group headings, which have no detail of their own. Ask this before
// GainDetailSql: the caption 商品类其他收入 also contains 其他收入, so there it would be taken for the other
// income line.
bool IsGainGroupLine(const QString& caption) {
    for (const char* group : {"收入类", "支出类", "利润", "商品类其他收入", "商品类其他支出"})
        if (caption.contains(QString::fromUtf8(group))) return true;
    return false;
}

// Builds the documents behind one line of the operating result. The caption is looked up first
// among the stock journal lines, then among the voucher lines, and the first hit wins. On false,
// out is left as it was; on true it holds the SQL with its parameters, not yet run.
bool GainDetailSql(db::Connection& conn, const QString& caption, const QDate& from, const QDate& to,
                   LedgerSql* out) {
    struct Journal {
        const char* text;
        QStringList ops;
        const char* add;
        const char* dec;
    };
    // For each line, the operations to read, then the column that raises the line's amount and the
    // one that lowers it. Expense lines have the two swapped, so for 领料出库支出 the cost going out
    // raises and the cost coming back lowers.
    const QList<Journal> journal = {
        {"销售收入", {fsText(kFsSale), fsText(kFsReturn)}, "OutSum", "InSum"},
        {"其他入库收入", {fsText("其他入仓")}, "InCostSum", "OutCostSum"},
        {"库存盘点收入", {fsText("调整库存")}, "InCostSum", "OutCostSum"},
        {"库存调价收入", {fsText("成本调价")}, "InCostSum", "OutCostSum"},
        {"调拨差价收入", {fsText("调拨出仓"), fsText("调拨入仓")}, "InCostSum", "OutCostSum"},
        {"组拆差价收入", {fsText("组拆出仓"), fsText("组拆入仓")}, "InCostSum", "OutCostSum"},
        {"产品入仓收入", {fsText("产品入仓"), fsText("验收入仓")}, "InCostSum", "OutCostSum"},
        {"销售成本", {fsText(kFsSale), fsText(kFsReturn)}, "OutCostSum", "InCostSum"},
        {"其他出库支出", {fsText("其他出仓")}, "OutCostSum", "InCostSum"},
        {"领料出库支出", {fsText("领料出仓"), fsText("退料入仓")}, "OutCostSum", "InCostSum"},
    };
    LedgerSql sql;
    sql.params << qMakePair(QStringLiteral("df"), QVariant(fsIso(from)))
               << qMakePair(QStringLiteral("da"), QVariant(fsIso(to.addDays(1))));
    for (const Journal& j : journal) {
        if (!caption.contains(fsText(j.text))) continue;
        // Grouping folds the journal rows of one document into a single row per date, number and
        // operation.
        sql.sql = QStringLiteral(
                      "SELECT Dates, BillNo, OpType AS Optype, %1 AS AddSum, %2 AS DecSum "
                      "FROM GsInOutDlt WHERE Dates >= :df AND Dates < :da AND OpType IN (%3) "
                      "GROUP BY Dates, BillNo, OpType ORDER BY Dates, BillNo, OpType")
                      .arg(fsRounded(QStringLiteral("SUM(%1)").arg(QLatin1String(j.add))),
                           fsRounded(QStringLiteral("SUM(%1)").arg(QLatin1String(j.dec))),
                           fsMarks(j.ops, QStringLiteral("op"), sql));
        *out = sql;
        return true;
    }
    struct Voucher {
        const char* text;
        const char* table;
        const char* amount;
    };
    for (const Voucher& v : {Voucher{"其他收入", "GoodsIncome", "FareSum"},
                             Voucher{"其他支出", "GoodsOutcome", "FareSum"},
                             Voucher{"费用支出", "GoodsFare", "FareSum"},
                             Voucher{"固定资产折旧", "FixMat", "ZjSum"}}) {
        if (!caption.contains(fsText(v.text))) continue;
        const bool fix = QLatin1String(v.table) == QLatin1String("FixMat");
        // The vouchers have no operation column, so the searched word is bound and shown as
        // Optype, giving the same five columns as the journal detail.
        sql.params << qMakePair(QStringLiteral("op"), QVariant(fsText(v.text)));
        if (!conn.tableExists(QString::fromLatin1(v.table))) {
            // No fixed assets kept: an empty detail of the same columns.
            sql.sql = QStringLiteral(
                "SELECT CAST(:df AS VARCHAR(10)) AS Dates, CAST(:da AS VARCHAR(20)) AS BillNo, "
                "CAST(:op AS VARCHAR(20)) AS Optype, CAST(0 AS NUMERIC(19, 4)) AS AddSum, "
                "CAST(0 AS NUMERIC(19, 4)) AS DecSum WHERE 1 = 0");
        } else {
            // Vouchers only ever add, so DecSum is a constant 0. For fixed assets, rows without
            // depreciation are dropped.
            sql.sql = QStringLiteral(
                          "SELECT Dates, FundBillNo AS BillNo, CAST(:op AS VARCHAR(20)) AS Optype, "
                          "%2 AS AddSum, CAST(0 AS NUMERIC(19, 4)) AS DecSum FROM %1 "
                          "WHERE Dates >= :df AND Dates < :da%3 ORDER BY Dates, FundBillNo")
                          .arg(QLatin1String(v.table), QLatin1String(v.amount),
                               fix ? QStringLiteral(" AND ZjSum <> 0") : QString());
        }
        *out = sql;
        return true;
    }
    return false;
}

QStringList GainDetailKinds() {
    return {forms::TFrmBillCheck,   forms::TFrmBillOut,      forms::TFrmBillOutT,
            forms::TFrmBillOtherIn, forms::TFrmBillOtherOut, forms::TFrmBillMove,
            forms::TFrmOtherInCome, forms::TFrmOtherOutCome, forms::TFrmOtherFare,
            forms::TFrmBillMatIn,   forms::TFrmBillMatOut};
}

// ---------------------------------------------------------------- assets and liabilities

const char* const kStockLine = "【库存商品总值】";
const char* const kFixLine = "【固定资产总值】";
const char* const kBalanceLine = "【现金银行余额】";
const char* const kGetLine = "【期末欠收款】";
const char* const kPayLine = "【期末欠付款】";

Money StockValueAt(db::Connection& conn, const QDate& day) {
    // The stock value now less what moved after the day.
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT (SELECT COALESCE(SUM(CostSum), 0) FROM GoodsStock), "
                       "(SELECT COALESCE(SUM(InCostSum), 0) - COALESCE(SUM(OutCostSum), 0) "
                       "FROM GsInOutDlt WHERE Dates >= ?)"),
        {fsIso(day.addDays(1))});
    q.next();
    // Works backwards from today's stock: if it is worth 1000 now and 300 came in and 100 went out
    // after the day, the value at the day's end was 800.
    return ToMoney(q.value(0)) - ToMoney(q.value(1));
}

Money FixedAssetsAt(db::Connection& conn, const QDate& day) {
    // The asset summary's value at the end of the day, whatever period it
    // starts: one rule for an asset's value at a date.
    if (!conn.tableExists(QStringLiteral("FixMat"))) return 0;
    // The day is passed as both start and end, and LastSum is added up over the returned rows.
    auto q = schema::StkFixMatTotal(conn, day, day, QString());
    Money value = 0;
    for (q->first(); !q->eof(); q->next())
        value += ToMoney(q->fieldByName(QStringLiteral("LastSum")).value());
    return value;
}

// Gives each line its opening amount in ItemSum and its closing amount in TotalSum. The order is
// stock, fixed assets, total of cash and bank, one line per account, receivables, payables.
QList<StatLine> AssetsAndLiabilities(db::Connection& conn, const QDate& from, const QDate& to) {
    QList<StatLine> out;
    // The opening value is the value at the end of the day before the period.
    const QDate before = from.addDays(-1);
    out << StatLine{fsText(kStockLine), StockValueAt(conn, before), StockValueAt(conn, to)};
    out << StatLine{fsText(kFixLine), FixedAssetsAt(conn, before), FixedAssetsAt(conn, to)};
    // Cash and bank: the balances of every account, then one line per account.
    QList<StatLine> accounts;
    StatLine balance{fsText(kBalanceLine), 0, 0};
    {
        auto q = schema::StkGetPayTotal(conn, from, to, QString());
        for (q->first(); !q->eof(); q->next()) {
            StatLine a{q->fieldByName(QStringLiteral("AccountNo")).asString(),
                       ToMoney(q->fieldByName(QStringLiteral("FirstSum")).value()),
                       ToMoney(q->fieldByName(QStringLiteral("LastSum")).value())};
            balance.ItemSum += a.ItemSum;
            balance.TotalSum += a.TotalSum;
            accounts << a;
        }
    }
    // The total is complete only after the loop but belongs above the accounts, which is why they
    // were held in a separate list.
    out << balance << accounts;
    // Receivables and payables: the opening amounts of every Client row and
    // every movement of the account view, whatever the partner's flags: B = O
    // + R(before the period), E = B + R(in the period).
    for (const auto& [opening, view, caption] :
         {std::tuple{"FirstOwe", "QueryGetAcct", kGetLine},
          std::tuple{"SFirstOwe", "QueryPayAcct", kPayLine}}) {
        QSqlQuery q = conn.select(
            QStringLiteral(
                "SELECT (SELECT COALESCE(SUM(%1), 0) FROM Client), "
                "COALESCE(SUM(CASE WHEN Dates < ? THEN TotalSum - PaySum ELSE 0 END), 0), "
                "COALESCE(SUM(CASE WHEN Dates >= ? THEN TotalSum - PaySum ELSE 0 END), 0) "
                "FROM %2 WHERE Dates IS NOT NULL AND Dates < ?")
                .arg(QLatin1String(opening), QLatin1String(view)),
            {fsIso(from), fsIso(from), fsIso(to.addDays(1))});
        StatLine line{fsText(caption), 0, 0};
        if (q.next()) {
            // With an opening 500, earlier documents of 200 and payments of 50, the period starts
            // at 650. A further 100 billed and 300 paid inside it end it at 450. The aggregate has
            // no GROUP BY, so it gives a row even when the view is empty and the opening amount
            // still shows.
            line.ItemSum = ToMoney(q.value(0)) + ToMoney(q.value(1));
            line.TotalSum = line.ItemSum + ToMoney(q.value(2));
        }
        out << line;
    }
    return out;
}

// ---------------------------------------------------------------- sales statistics

namespace {

// The sales of each day (`dayExpr` over Dates) of the range: quantity, amount
// and gross profit, as the operating result counts them.
QString fsSalesByDay(const QString& dayExpr, LedgerSql& out) {
    // The text returned also uses :df and :da, which the caller has to bind; only the operation
    // marks are added here.
    const QString sale = fsMarks({fsText(kFsSale), fsText(kFsRetail)}, QStringLiteral("s"), out);
    out.params << qMakePair(QStringLiteral("r0"), QVariant(fsText(kFsReturn)));
    // Returns enter with a minus sign, and discounts from GoodsOut lower the amount without
    // touching quantity or cost. A day with sales of 500, returns of 80 and a discount of 20 has
    // an amount of 400. UNION ALL is needed because UNION would merge identical rows and lose
    // sales.
    return QStringLiteral(
               "(SELECT Day, SUM(Qty) AS Qty, SUM(Amount) AS Amount, SUM(Cost) AS Cost FROM ("
               "SELECT %1 AS Day, "
               "CASE WHEN OpType = :r0 THEN -InQty ELSE OutQty END AS Qty, "
               "CASE WHEN OpType = :r0 THEN -InSum ELSE OutSum END AS Amount, "
               "CASE WHEN OpType = :r0 THEN -InCostSum ELSE OutCostSum END AS Cost "
               "FROM GsInOutDlt WHERE Dates >= :df AND Dates < :da AND OpType IN (%2, :r0) "
               "UNION ALL SELECT %1, 0, -DecSum, 0 FROM GoodsOut "
               "WHERE Dates >= :df AND Dates < :da) x GROUP BY Day)")
        .arg(dayExpr, sale);
}

// Closes the query before giving it new text, then binds, declares the column types and opens. The
// result columns are computed expressions, so their types are stated explicitly.
void fsOpenStat(db::SqlQuery& into, const LedgerSql& sql, const QString& labelColumn) {
    into.close();
    into.setSql(sql.sql);
    sql.bind(into);
    for (const char* column : {"OutQty", "OutSum", "GrossSum"})
        into.declareFieldType(QString::fromLatin1(column), db::FieldType::Float);
    into.declareFieldType(labelColumn, db::FieldType::String);
    into.open();
}

}  // namespace

// One row per day of the range, including days without sales. The recursive list of days supplies
// the rows, and the sales are joined to it by date text.
void StkStatday(db::SqlQuery& into, const QDate& cDateFrom, const QDate& cDateTo) {
    const db::Dialect& d = into.connection()->dialect();
    LedgerSql sql;
    // Here dt is the last day itself and stops the recursion, while da is the day after it and
    // bounds the sales. From 30 January to 2 February the list holds four days.
    sql.params << qMakePair(QStringLiteral("df"), QVariant(fsIso(cDateFrom)))
               << qMakePair(QStringLiteral("da"), QVariant(fsIso(cDateTo.addDays(1))))
               << qMakePair(QStringLiteral("dt"), QVariant(fsIso(cDateTo)));
    const QString sales = fsSalesByDay(QStringLiteral("Dates"), sql);
    sql.sql =
        QStringLiteral(
            "WITH RECURSIVE days(cdate) AS (SELECT CAST(:df AS VARCHAR(10)) "
            "UNION ALL SELECT CAST(%1 AS VARCHAR(10)) FROM days WHERE cdate < :dt) "
            "SELECT d.cdate, COALESCE(s.Qty, 0) AS OutQty, %2 AS OutSum, %3 AS GrossSum "
            "FROM days d LEFT JOIN %4 s ON s.Day = d.cdate ORDER BY d.cdate")
            .arg(d.addDays(QStringLiteral("cdate"), QStringLiteral("1")),
                 fsRounded(QStringLiteral("COALESCE(s.Amount, 0)")),
                 fsRounded(QStringLiteral("COALESCE(s.Amount, 0) - COALESCE(s.Cost, 0)")), sales);
    // The first day is produced before the recursion tests its end, so a reversed range would
    // still show one row. The added condition makes the result empty.
    if (cDateTo < cDateFrom)
        sql.sql.replace(QStringLiteral("ORDER BY"), QStringLiteral("WHERE 1 = 0 ORDER BY"));
    fsOpenStat(into, sql, QStringLiteral("cdate"));
}

// Only the year of the date counts: the result is always its twelve months, with zeros where
// nothing was sold.
void StkStatMonth(db::SqlQuery& into, const QDate& sDate) {
    const int year = sDate.year();
    LedgerSql sql;
    sql.params << qMakePair(QStringLiteral("df"), QVariant(fsIso(QDate(year, 1, 1))))
               << qMakePair(QStringLiteral("da"), QVariant(fsIso(QDate(year + 1, 1, 1))));
    QStringList months;
    for (int m = 1; m <= 12; ++m) {
        const QString name = QStringLiteral("m%1").arg(m);
        months << QStringLiteral("SELECT CAST(:%1 AS VARCHAR(7)) AS cMonth").arg(name);
        // The month is padded to two digits, as in 2024-03, to equal the first seven characters of
        // Dates and to sort correctly as text.
        sql.params << qMakePair(
            name, QVariant(QStringLiteral("%1-%2").arg(year).arg(m, 2, 10, QLatin1Char('0'))));
    }
    const QString sales = fsSalesByDay(QStringLiteral("SUBSTR(Dates, 1, 7)"), sql);
    sql.sql = QStringLiteral(
                  "SELECT d.cMonth, COALESCE(s.Qty, 0) AS OutQty, %1 AS OutSum, %2 AS GrossSum "
                  "FROM (%3) d LEFT JOIN %4 s ON s.Day = d.cMonth ORDER BY d.cMonth")
                  .arg(fsRounded(QStringLiteral("COALESCE(s.Amount, 0)")),
                       fsRounded(QStringLiteral("COALESCE(s.Amount, 0) - COALESCE(s.Cost, 0)")),
                       months.join(QStringLiteral(" UNION ALL ")), sales);
    fsOpenStat(into, sql, QStringLiteral("cMonth"));
}

// ---------------------------------------------------------------- expenses

QuerySelect FareSummarySelect(const QueryCondition& where) {
    QuerySelect s(QStringLiteral("QueryFare"));
    s.columns({QStringLiteral("FareId")});
    s.sum(QStringLiteral("ItemSum"));
    s.where(where);
    s.groupBy({QStringLiteral("FareId")});
    s.orderBy({QStringLiteral("FareId")});
    return s;
}

namespace {

QString fsCrossKey(FareCross kind) {
    switch (kind) {
        case FareCross::Department:
            return QStringLiteral("Department");
        case FareCross::Partner:
            return QStringLiteral("Client");
        case FareCross::Employee:
            break;
    }
    // Employee leaves the switch and ends here, so every path returns a column name.
    return QStringLiteral("Clerk");
}

}  // namespace

// The columns of the cross table, one per row of the chosen master. The key is what FareCrossTable
// compares with the expense rows, and the caption is only for display.
QList<CrossColumn> FareCrossColumns(db::Connection& conn, FareCross kind) {
    QString sql;
    switch (kind) {
        case FareCross::Department:
            // Departments are shown by their Id, so it is selected twice to fit the common
            // two-column reading below.
            sql = QStringLiteral("SELECT Id, Id FROM Department ORDER BY Id");
            break;
        case FareCross::Partner:
            sql = QStringLiteral("SELECT Id, Name FROM Client ORDER BY Id");
            break;
        case FareCross::Employee:
            sql = QStringLiteral("SELECT Id, Name FROM Operationer ORDER BY Id");
            break;
    }
    QList<CrossColumn> out;
    QSqlQuery q = conn.select(sql);
    while (q.next()) {
        const QString key = q.value(0).toString();
        // Named by the name as stored; a partner or employee without a name by its code.
        QString caption = q.value(1).toString();
        if (caption.isEmpty()) caption = key;
        out << CrossColumn{key, caption};
    }
    return out;
}

// Spreads the expense totals over a grid of items by columns. The database sums by item and key,
// and the loop then places each sum by looking up its row and column.
QList<CrossRow> FareCrossTable(db::Connection& conn, FareCross kind,
                               const QList<CrossColumn>& columns, const QueryCondition& where) {
    const QString key = fsCrossKey(kind);
    QuerySelect s(QStringLiteral("QueryFare"));
    s.columns({QStringLiteral("FareId"), key});
    s.sum(QStringLiteral("ItemSum"));
    s.where(where);
    s.groupBy({QStringLiteral("FareId"), key});
    s.orderBy({QStringLiteral("FareId"), key});
    s.check();
    db::SqlQuery q(&conn);
    q.setSql(s.sql(conn.dialect()));
    s.bind(q);
    q.open();

    QHash<QString, int> columnOf;
    // Maps a key to its position in columns, which is also the cell's position in every row. The
    // caller must therefore display the same list in the same order.
    for (int i = 0; i < columns.size(); ++i) columnOf.insert(columns[i].key, i);
    // One row per expense item, in the items' order; lines of an item that is
    // not (or no longer) in the list have no row.
    QList<CrossRow> rows;
    QHash<QString, int> rowOf;
    QSqlQuery items = conn.select(QStringLiteral("SELECT Id FROM Fare ORDER BY Id"));
    while (items.next()) {
        CrossRow r;
        r.FareId = items.value(0).toString();
        // Every row starts with one zero per column, so items without expenses still appear and
        // the cell index is always in range.
        for (int i = 0; i < columns.size(); ++i) r.cells << 0;
        // The size before appending is the index the new row is about to get.
        rowOf.insert(r.FareId, int(rows.size()));
        rows << r;
    }
    for (q.first(); !q.eof(); q.next()) {
        const auto row = rowOf.constFind(q.field(0).asString());
        if (row == rowOf.constEnd()) continue;
        CrossRow& r = rows[*row];
        const Money amount = ToMoney(q.field(2).value());
        const auto col = columnOf.constFind(q.field(1).asString());
        // Amounts with an empty key, or one that is not among the columns, go to other. An item
        // with 100 under a listed department and 40 under none gets 100 in that cell, 40 in other
        // and 140 in total, so the total always covers both.
        if (col == columnOf.constEnd() || q.field(1).asString().isEmpty())
            r.other += amount;
        else
            r.cells[*col] += amount;
        r.total += amount;
    }
    return rows;
}

}  // namespace erp::finq
