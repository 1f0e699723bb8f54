#include "schema/PartnerAccounts.h"

#include <algorithm>
#include <utility>

#include "platform/db/Dialect.h"
#include "schema/Schema.h"
#include "schema/StockJournal.h"

namespace erp::schema {

namespace {

// The tables of a side's documents and settlements.
struct OpenSide {
    QString master;    // GoodsOut / GoodsIn
    QString lines;     // DetailGsO / DetailGsIn
    QString vouchers;  // GoodsGet / GoodsPay
    QString settled;   // DetailGet / DetailPay
    QString partner;   // Client / Supplier
    QString opening;   // 期初欠收 / 期初欠付
    QString owed;      // FirstOwe / SFirstOwe
    QString returns;   // GoodsOutT / GoodsInT
    QString source;    // the return's source column: BillOutNo / BillInno
    QString setOff;    // the return's set-off voucher: 退货冲应收 / 退货冲应付
};

OpenSide paOpenSide(bool receivable) {
    if (receivable)
        return {QStringLiteral("GoodsOut"),  QStringLiteral("DetailGsO"),
                QStringLiteral("GoodsGet"),  QStringLiteral("DetailGet"),
                QStringLiteral("Client"),    QStringLiteral("期初欠收"),
                QStringLiteral("FirstOwe"),  QStringLiteral("GoodsOutT"),
                QStringLiteral("BillOutNo"), QStringLiteral("退货冲应收")};
    return {QStringLiteral("GoodsIn"),   QStringLiteral("DetailGsIn"), QStringLiteral("GoodsPay"),
            QStringLiteral("DetailPay"), QStringLiteral("Supplier"),   QStringLiteral("期初欠付"),
            QStringLiteral("SFirstOwe"), QStringLiteral("GoodsInT"),   QStringLiteral("BillInno"),
            QStringLiteral("退货冲应付")};
}

// A document's date in the open lists: a sales issue is due its credit days
// after its date (most carry none: no date arithmetic for them).
QString paDocDate(const db::Dialect& d, bool receivable) {
    if (!receivable) return QStringLiteral("m.Dates");
    return QStringLiteral(
               "CASE WHEN COALESCE(m.LimitDay, 0) = 0 THEN NULLIF(m.Dates, '') ELSE %1 END")
        .arg(d.addDays(QStringLiteral("m.Dates"), QStringLiteral("COALESCE(m.LimitDay, 0)")));
}

// What the vouchers of a partner settled of its opening balance, summed
// from `column` of the settlement lines.
QString paOpeningSettled(const OpenSide& s, const QString& column) {
    return QStringLiteral(
               "COALESCE((SELECT SUM(p.%1) FROM %2 p JOIN %3 v ON v.FundBillNo = p.FundBillNo "
               "WHERE p.BillNo = '%4' AND v.%5 = c.Id), 0)")
        .arg(column, s.settled, s.vouchers, s.opening, s.partner);
}

// A document that stands in the open lists: neither a red copy nor reversed
// (the two net to nothing). Written on the plain columns, not on COALESCE of
// them: PostgreSQL's planner estimates these tests from the columns'
// statistics (nearly every document passes), where it took the COALESCE
// tests for a handful of rows and planned the aging for that. `alias` names
// the document table (empty: the columns stand alone).
QString paLive(const QString& alias) {
    const QString c = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return QStringLiteral(
               "(%1isRed = 0 OR %1isRed IS NULL) AND (%1ChongNo IS NULL OR %1ChongNo = '')")
        .arg(c);
}

// The documents that stand open as the aging reads them: live, and with
// `lessDiscount` those whose open amount is not 0, else also those settled
// but for their discount; `alias` as in paLive. The condition of the
// documents' partial index as well (without an alias): SQLite reads that
// index only for a statement whose WHERE has these very terms, and then
// tests none of them again on its rows.
QString paOpenRows(const QString& alias, bool lessDiscount) {
    const QString c = alias.isEmpty() ? QString() : alias + QLatin1Char('.');
    return (lessDiscount ? QStringLiteral("%1OpenSum <> 0")
                         : QStringLiteral("(%1OpenSum <> 0 OR %1DecSum <> 0)"))
               .arg(c) +
           QStringLiteral(" AND ") + paLive(alias);
}

// What the vouchers paid on the document `number` (an expression): its
// settlement lines, a return's set-off apart (the return itself counts, in
// BackSum), and the cash refunds of the returns taken from it (negative).
QString paPaid(const OpenSide& s, const QString& number) {
    return QStringLiteral(
               "COALESCE((SELECT SUM(p.ThisPay) FROM %1 p JOIN %2 v ON v.FundBillNo = "
               "p.FundBillNo WHERE p.BillNo = %3 AND COALESCE(v.PayType, '') <> '%4'), 0) + "
               "COALESCE((SELECT SUM(p.ThisPay) FROM %5 rt JOIN %1 p ON p.BillNo = rt.BillNo "
               "WHERE rt.%6 = %3), 0)")
        .arg(s.settled, s.vouchers, number, s.setOff, s.returns, s.source);
}

// The returns that name no source document: rows of their own, the amount
// returned negative, their refund paid.
QString paOwnReturns(const OpenSide& s) {
    return QStringLiteral(
               "FROM %1 r LEFT JOIN Client c ON c.Id = r.%2 WHERE %3 AND "
               "COALESCE(r.%4, '') = ''")
        .arg(s.returns, s.partner, paLive(QStringLiteral("r")), s.source);
}

// What document `bill` stands open at, its discount `discount` (expressions
// naming the document's number and discount): its lines less what came
// back, less its discount, less what its settlement lines paid. The
// documents keep it in OpenSum (addOpenAmountColumns).
QString paOpenAmount(const OpenSide& s, const QString& bill, const QString& discount) {
    return QStringLiteral(
               "COALESCE((SELECT SUM(COALESCE(l.Sums, 0) - COALESCE(l.BackSum, 0)) FROM %1 l "
               "WHERE l.BillNo = %3), 0) - COALESCE(%4, 0) - "
               "COALESCE((SELECT SUM(p.ThisPay) FROM %2 p WHERE p.BillNo = %3), 0)")
        .arg(s.lines, s.settled, bill, discount);
}

// Sets OpenSum of the document numbered `bill` (an expression) from its rows.
QString paReopen(const OpenSide& s, const QString& bill) {
    return QStringLiteral("UPDATE %1 SET OpenSum = %2 WHERE BillNo = %3")
        .arg(s.master,
             paOpenAmount(s, s.master + QStringLiteral(".BillNo"),
                          s.master + QStringLiteral(".DecSum")),
             bill);
}

// Has the documents whose numbers `where` picks ("= OLD.BillNo", "IN (...)")
// summed again: writing the figure has the document's own trigger sum it.
QString paResum(const OpenSide& s, const QString& where) {
    return QStringLiteral("UPDATE %1 SET OpenSum = 0 WHERE BillNo %2").arg(s.master, where);
}

// The document columns whose change moves its open amount (OpenSum itself
// too: a writer that copies a stale figure gets the true one back), and the
// columns of the lines and settlements that do.
const char* const kPaDocWatched = "BillNo, DecSum, OpenSum";
const char* const kPaLinesWatched = "BillNo, Sums, BackSum";
const char* const kPaSettledWatched = "BillNo, ThisPay";

// The numbers of the documents whose rows an UPDATE changed in `watched`
// (its old and new rows, old_rows and new_rows, told apart where they differ):
// an update of other columns sums nothing again.
QString paChanged(const char* watched) {
    const QString cols = QLatin1String(watched);
    return QStringLiteral(
               "SELECT BillNo FROM (SELECT %1 FROM old_rows EXCEPT ALL SELECT %1 FROM new_rows) o "
               "UNION SELECT BillNo FROM (SELECT %1 FROM new_rows EXCEPT ALL SELECT %1 FROM "
               "old_rows) n")
        .arg(cols);
}

// The triggers that keep OpenSum of a side's documents: a document written
// (in whatever order with its lines and settlements) is summed from its
// rows, and a line or settlement written sums its document again (the one
// it left too). PostgreSQL sets the figure before the document row is
// stored, SQLite updates the stored row after (its triggers do not fire
// themselves again); a line or settlement has its document summed by writing
// the figure, on PostgreSQL once per statement for the documents whose
// amounts it changed.
QStringList paOpenTriggers(const db::Dialect& d, bool receivable) {
    const OpenSide s = paOpenSide(receivable);
    const QString doc = s.master + QStringLiteral("_OpenSum");
    QStringList out;
    if (d.isPostgres()) {
        out << QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1_doc() RETURNS trigger LANGUAGE "
                   "plpgsql AS $$\nBEGIN\n  NEW.OpenSum := %2;\n  RETURN NEW;\nEND\n$$")
                   .arg(doc,
                        paOpenAmount(s, QStringLiteral("NEW.BillNo"), QStringLiteral("NEW.DecSum")))
            << QStringLiteral(
                   "CREATE TRIGGER %1 BEFORE INSERT OR UPDATE OF %2 ON %3 FOR EACH ROW "
                   "EXECUTE FUNCTION %1_doc()")
                   .arg(doc, QLatin1String(kPaDocWatched), s.master)
            << QStringLiteral(
                   "CREATE OR REPLACE FUNCTION %1_rows() RETURNS trigger LANGUAGE "
                   "plpgsql AS $$\nBEGIN\n"
                   "  IF TG_OP = 'INSERT' THEN\n    %2 (SELECT BillNo FROM new_rows);\n"
                   "  ELSIF TG_OP = 'DELETE' THEN\n    %2 (SELECT BillNo FROM old_rows);\n"
                   "  ELSIF TG_TABLE_NAME = lower('%3') THEN\n    %2 (%4);\n"
                   "  ELSE\n    %2 (%5);\n  END IF;\n"
                   "  RETURN NULL;\nEND\n$$")
                   .arg(doc, paResum(s, QStringLiteral("IN")), s.lines, paChanged(kPaLinesWatched),
                        paChanged(kPaSettledWatched));
        // Once per statement: a document saved with many lines is summed once.
        for (const QString& table : {s.lines, s.settled})
            out << QStringLiteral(
                       "CREATE TRIGGER %1_insert AFTER INSERT ON %2 REFERENCING NEW "
                       "TABLE AS new_rows FOR EACH STATEMENT EXECUTE FUNCTION %1_rows()")
                       .arg(doc, table)
                << QStringLiteral(
                       "CREATE TRIGGER %1_delete AFTER DELETE ON %2 REFERENCING OLD "
                       "TABLE AS old_rows FOR EACH STATEMENT EXECUTE FUNCTION %1_rows()")
                       .arg(doc, table)
                << QStringLiteral(
                       "CREATE TRIGGER %1_update AFTER UPDATE ON %2 REFERENCING OLD "
                       "TABLE AS old_rows NEW TABLE AS new_rows FOR EACH STATEMENT "
                       "EXECUTE FUNCTION %1_rows()")
                       .arg(doc, table);
        return out;
    }
    const QString self = paReopen(s, QStringLiteral("NEW.BillNo"));
    out << QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3; END")
               .arg(doc, s.master, self)
        << QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 BEGIN %4; END")
               .arg(doc, QLatin1String(kPaDocWatched), s.master, self);
    for (const auto& [table, watched] :
         {std::pair{s.lines, kPaLinesWatched}, std::pair{s.settled, kPaSettledWatched}}) {
        const QString name = doc + QLatin1Char('_') + table;
        out << QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3; END")
                   .arg(name, table, paResum(s, QStringLiteral("= NEW.BillNo")))
            << QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3; END")
                   .arg(name, table, paResum(s, QStringLiteral("= OLD.BillNo")))
            << QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 BEGIN %4; END")
                   .arg(name, QLatin1String(watched), table,
                        paResum(s, QStringLiteral("IN (OLD.BillNo, NEW.BillNo)")));
    }
    return out;
}

QStringList paDropOpenTriggers(const db::Dialect& d, bool receivable) {
    const OpenSide s = paOpenSide(receivable);
    const QString doc = s.master + QStringLiteral("_OpenSum");
    if (d.isPostgres()) {
        QStringList out{QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(doc, s.master)};
        for (const QString& table : {s.lines, s.settled})
            for (const char* op : {"insert", "delete", "update"})
                out << QStringLiteral("DROP TRIGGER IF EXISTS %1_%2 ON %3")
                           .arg(doc, QLatin1String(op), table);
        return out;
    }
    QStringList out{QStringLiteral("DROP TRIGGER IF EXISTS %1_insert").arg(doc),
                    QStringLiteral("DROP TRIGGER IF EXISTS %1_update").arg(doc)};
    for (const QString& table : {s.lines, s.settled})
        for (const char* op : {"insert", "delete", "update"})
            out << QStringLiteral("DROP TRIGGER IF EXISTS %1_%2_%3")
                       .arg(doc, table, QLatin1String(op));
    return out;
}

}  // namespace

QString DocumentPaidAmount(bool receivable, const QString& number) {
    return paPaid(paOpenSide(receivable), number);
}

QString PartnerAccountColumn(bool receivable) {
    return receivable ? QStringLiteral("Client") : QStringLiteral("Supplier");
}

// A delivery (receipt) raises by its total less its discount, a return lowers
// by its total, a receipt (payment) of the kinds that settle lowers by its
// amount: a refund is a negative one, the voucher cancelling it when the
// return is reversed a positive one; a return's set-off voucher is not
// counted, the return itself lowered the debt.
QList<PartnerMovement> PartnerMovements(bool receivable) {
    const QString raised = QStringLiteral("COALESCE(TotalSum, 0) - COALESCE(DecSum, 0)");
    const QString returned = QStringLiteral("-COALESCE(TotalSum, 0)");
    const QString paid = QStringLiteral("COALESCE(PaySum, 0)");
    const QString none = QStringLiteral("0.0");
    const QStringList docCols{QStringLiteral("TotalSum"), QStringLiteral("DecSum")};
    const QStringList returnCols{QStringLiteral("TotalSum")};
    const QStringList payCols{QStringLiteral("PayType"), QStringLiteral("PaySum")};
    if (receivable)
        return {{QStringLiteral("GoodsOut"),
                 raised,
                 none,
                 {},
                 QStringLiteral("'销售出库'"),
                 QStringLiteral("BillNo"),
                 docCols},
                {QStringLiteral("GoodsOutT"),
                 returned,
                 none,
                 {},
                 QStringLiteral("'销售退货'"),
                 QStringLiteral("BillNo"),
                 returnCols},
                {QStringLiteral("GoodsGet"), none, paid,
                 QStringLiteral("PayType IN ('应收款', '预收款', '退货', '退货冲红')"),
                 QStringLiteral("'销售收款-' || COALESCE(PayType, '')"),
                 QStringLiteral("FundBillNo"), payCols}};
    return {{QStringLiteral("GoodsIn"),
             raised,
             none,
             {},
             QStringLiteral("'采购入库'"),
             QStringLiteral("BillNo"),
             docCols},
            {QStringLiteral("GoodsInT"),
             returned,
             none,
             {},
             QStringLiteral("'进货退货'"),
             QStringLiteral("BillNo"),
             returnCols},
            {QStringLiteral("GoodsPay"), none, paid,
             QStringLiteral("PayType IN ('应付款', '预付款', '退货', '退货冲红')"),
             QStringLiteral("'进货付款-' || COALESCE(PayType, '')"), QStringLiteral("FundBillNo"),
             payCols}};
}

QString PartnerAccountView(bool receivable) {
    const QString partner = PartnerAccountColumn(receivable);
    QString sql = QStringLiteral(
                      "SELECT Id AS %1, %2 AS Firstowe, 0.0 AS TotalSum, 0.0 AS PaySum, "
                      "CAST(NULL AS VARCHAR(10)) AS Dates FROM Client")
                      .arg(partner, paOpenSide(receivable).owed);
    for (const PartnerMovement& m : PartnerMovements(receivable)) {
        sql += QStringLiteral(" UNION ALL SELECT %1, 0.0, %2, %3, Dates FROM %4")
                   .arg(partner, m.raised, m.lowered, m.table);
        if (!m.filter.isEmpty()) sql += QStringLiteral(" WHERE ") + m.filter;
    }
    return sql;
}

QString PartnerAccountLineView(bool receivable) {
    const QString partner = PartnerAccountColumn(receivable);
    QStringList parts;
    for (const PartnerMovement& m : PartnerMovements(receivable)) {
        const QString& getSum = receivable ? m.raised : m.lowered;
        const QString& paySum = receivable ? m.lowered : m.raised;
        QString part = QStringLiteral(
                           "SELECT %1, Dates, OriginalNo, %2 AS Brief, %3 AS GetSum, "
                           "%4 AS PaySum, %5 AS FundBillNo FROM %6")
                           .arg(partner, m.brief, getSum, paySum, m.number, m.table);
        if (!m.filter.isEmpty()) part += QStringLiteral(" WHERE ") + m.filter;
        parts << part;
    }
    return parts.join(QStringLiteral(" UNION ALL "));
}

// One row per sales issue (purchase receipt) with what it totals, what came
// back, the discount granted on it and what the vouchers paid, one per return
// without a source document, and one per partner for the opening balance
// with what the vouchers settled of it. A reversed document and its red copy
// are left out: together they move nothing.
QString OpenDocumentView(const db::Dialect& d, bool receivable) {
    const OpenSide s = paOpenSide(receivable);
    const QString sql =
        QStringLiteral(
            "SELECT m.BillNo, %1 AS Dates, c.Name, m.%2, c.SortCode AS Sortcode, "
            "COALESCE((SELECT SUM(l.Sums) FROM %3 l WHERE l.BillNo = m.BillNo), 0) AS TotalSum, "
            "COALESCE(m.DecSum, 0) AS DecSum, "
            "COALESCE((SELECT SUM(l.BackSum) FROM %3 l WHERE l.BillNo = m.BillNo), 0) AS BackSum, "
            "%4 AS PaySum, m.Operationer FROM %5 m LEFT JOIN Client c ON c.Id = m.%2 WHERE %6 "
            "UNION ALL "
            "SELECT r.BillNo, r.Dates, c.Name, r.%2, c.SortCode, -COALESCE(r.TotalSum, 0), 0, 0, "
            "%7, r.Operationer %8 "
            "UNION ALL "
            "SELECT '%9', c.FirstDate, c.Name, c.Id, c.SortCode, COALESCE(c.%10, 0), %11, 0, %12, "
            "CAST(NULL AS VARCHAR(30)) FROM Client c WHERE COALESCE(c.%10, 0) <> 0 OR EXISTS "
            "(SELECT 1 FROM %13 p JOIN %14 v ON v.FundBillNo = p.FundBillNo "
            "WHERE p.BillNo = '%9' AND v.%2 = c.Id)")
            .arg(paDocDate(d, receivable), s.partner, s.lines,
                 paPaid(s, QStringLiteral("m.BillNo")), s.master, paLive(QStringLiteral("m")),
                 paPaid(s, QStringLiteral("r.BillNo")), paOwnReturns(s), s.opening)
            .arg(s.owed, paOpeningSettled(s, QStringLiteral("ThisDecSum")),
                 paOpeningSettled(s, QStringLiteral("ThisPay")), s.settled, s.vouchers);
    // The open amount of every row, rounded to four decimals, so that the
    // lists can test it against 0.
    return QStringLiteral(
               "SELECT u.*, ROUND(CAST(u.TotalSum - u.DecSum - u.BackSum - u.PaySum AS NUMERIC), "
               "4) AS NotPaySum FROM (") +
           sql + QStringLiteral(") u");
}

QStringList OpenAmountParts(const db::Dialect& d, bool receivable, bool lessDiscount,
                            const QString& undated) {
    const OpenSide s = paOpenSide(receivable);
    // The document's date as paDocDate gives it, undated rows at `undated`:
    // one CASE whose branches read the plain columns (a NULL or zero LimitDay
    // and a NULL or empty date fall through), no nested COALESCE and NULLIF.
    const QString dated =
        receivable
            ? QStringLiteral(
                  "CASE WHEN m.LimitDay <> 0 THEN COALESCE(%1, %2) "
                  "WHEN m.Dates > '' THEN m.Dates ELSE %2 END")
                  .arg(d.addDays(QStringLiteral("m.Dates"), QStringLiteral("m.LimitDay")), undated)
            : QStringLiteral("CASE WHEN m.Dates > '' THEN m.Dates ELSE %1 END").arg(undated);
    const auto orUndated = [&](const QString& date) {
        return QStringLiteral("COALESCE(%1, %2)").arg(date, undated);
    };
    // A document's lines less what came back, its discount and what its
    // settlement lines paid: the amount the document keeps (OpenSum). The
    // settled documents, most of them, add nothing. Without the discount a
    // document settled with one still stands open at its discount. Read
    // from the documents' partial index alone (paOpenRows).
    const QString documents =
        QStringLiteral(
            "SELECT m.%1 AS Partner, %2 AS Dates, m.Operationer, %3 AS NotPaySum "
            "FROM %4 m WHERE %5")
            .arg(s.partner, dated,
                 lessDiscount ? QStringLiteral("m.OpenSum")
                              : QStringLiteral("m.OpenSum + COALESCE(m.DecSum, 0)"),
                 s.master, paOpenRows(QStringLiteral("m"), lessDiscount));
    // What the view counts beside the settlement lines, as rows of their own
    // on the document's date: a return's set-off paid nothing (its line is
    // added back), a refund of a return taken from the document paid that
    // (negative) amount. Few rows: read from the vouchers and returns (the
    // returns first, CROSS JOIN: SQLite, without statistics, read every
    // settlement line to find the few of returns).
    const QString corrections =
        QStringLiteral(
            "SELECT m.%1 AS Partner, %2 AS Dates, m.Operationer, p.ThisPay AS NotPaySum FROM %3 v "
            "JOIN %4 p ON p.FundBillNo = "
            "v.FundBillNo JOIN %5 m ON m.BillNo = p.BillNo WHERE v.PayType = '%6' AND %7 "
            "UNION ALL SELECT m.%1, %2, m.Operationer, -p.ThisPay FROM %8 r CROSS JOIN %4 p "
            "JOIN %5 m ON m.BillNo = r.%9 WHERE p.BillNo = r.BillNo AND %7")
            .arg(s.partner, orUndated(paDocDate(d, receivable)), s.vouchers, s.settled, s.master,
                 s.setOff, paLive(QStringLiteral("m")), s.returns, s.source);
    // The returns without a source document, with their refunds.
    const QString ownReturns =
        QStringLiteral(
            "SELECT r.%1 AS Partner, %4 AS Dates, r.Operationer, -COALESCE(r.TotalSum, 0) "
            "- (%2) AS NotPaySum %3")
            .arg(s.partner, paPaid(s, QStringLiteral("r.BillNo")), paOwnReturns(s),
                 orUndated(QStringLiteral("r.Dates")));
    // The opening balances, less what the vouchers settled of them.
    const QString openings =
        QStringLiteral(
            "SELECT c.Id AS Partner, %7 AS Dates, CAST(NULL AS VARCHAR(30)) AS "
            "Operationer, "
            "COALESCE(c.%1, 0) - %6COALESCE(o.PaySum, 0) AS NotPaySum "
            "FROM Client c LEFT JOIN "
            "(SELECT v.%2 AS Partner, SUM(p.ThisDecSum) AS DecSum, SUM(p.ThisPay) AS PaySum "
            "FROM %3 p JOIN %4 v ON v.FundBillNo = p.FundBillNo WHERE p.BillNo = '%5' "
            "GROUP BY v.%2) o ON o.Partner = c.Id WHERE COALESCE(c.%1, 0) <> 0 OR o.Partner "
            "IS NOT NULL")
            .arg(s.owed, s.partner, s.settled, s.vouchers, s.opening,
                 lessDiscount ? QStringLiteral("COALESCE(o.DecSum, 0) - ") : QString(),
                 orUndated(QStringLiteral("c.FirstDate")));
    return {documents, corrections, ownReturns, openings};
}

void addPartnerAccountIndexes(Schema& s) {
    for (bool receivable : {true, false}) {
        const QString partner = PartnerAccountColumn(receivable);
        for (const PartnerMovement& m : PartnerMovements(receivable))
            s.table(m.table).index(QStringList{partner, QStringLiteral("Dates")} + m.covering);
        const OpenSide o = paOpenSide(receivable);
        s.table(o.lines).index(
            {QStringLiteral("BillNo"), QStringLiteral("Sums"), QStringLiteral("BackSum")});
        s.table(o.settled).index({QStringLiteral("BillNo"), QStringLiteral("ThisPay")});
        // The few vouchers of one kind (a return's set-off) without reading them all.
        s.table(o.vouchers).index({QStringLiteral("PayType"), QStringLiteral("FundBillNo")});
        // The returns taken from a document, whose refunds its open amount counts.
        s.table(o.returns).index({o.source});
    }
}

}  // namespace erp::schema

namespace erp::schema {

void addOpenAmountColumns(Schema& s) {
    for (bool receivable : {true, false}) {
        const OpenSide o = paOpenSide(receivable);
        Table& master = s.table(o.master);
        master.real(QStringLiteral("OpenSum"), false, QStringLiteral("0"));
        // The aging's read of every open document in partner order, from the
        // index alone, which holds only the documents that stand open (most
        // are settled): the receivables as the aging reads them, less their
        // discount, the payables with it.
        QStringList aging{o.partner, QStringLiteral("OpenSum"), QStringLiteral("Dates")};
        aging << (receivable ? QStringLiteral("LimitDay") : QStringLiteral("DecSum"));
        master.index(aging + QStringList{QStringLiteral("isRed"), QStringLiteral("ChongNo"),
                                         QStringLiteral("Operationer")},
                     QStringLiteral("ix_%1_Open").arg(o.master), paOpenRows({}, receivable));
        // Its forerunner held every document.
        s.retireIndex(QStringLiteral("ix_%1_OpenAging").arg(o.master));
        s.keep({o.master,
                o.lines,
                [receivable](const db::Dialect& d) { return paOpenTriggers(d, receivable); },
                [receivable](const db::Dialect& d) { return paDropOpenTriggers(d, receivable); },
                {QStringLiteral("UPDATE %1 SET OpenSum = %2")
                     .arg(o.master, paOpenAmount(o, o.master + QStringLiteral(".BillNo"),
                                                 o.master + QStringLiteral(".DecSum")))},
                QStringLiteral("OpenSum")});
    }
}

}  // namespace erp::schema

namespace erp::schema {

namespace {

// The month figures' row values of movement `m` read from `from` (a table, or
// a trigger's row made a table), `sign` 1 to add and -1 to take away.
QString pmValues(const PartnerMovement& m, const QString& partner, const QString& from, int sign) {
    const QString neg = sign < 0 ? QStringLiteral("-") : QString();
    QString where = QStringLiteral("%1 IS NOT NULL").arg(partner);
    if (!m.filter.isEmpty()) where += QStringLiteral(" AND (%1)").arg(m.filter);
    return QStringLiteral("SELECT %1, '%2', COALESCE(%3, ''), %4%5, %4%6, %4 1 FROM %7 WHERE %8")
        .arg(partner, m.table, StockJournalMonth(QStringLiteral("Dates")), neg,
             StockJournalFixed(QStringLiteral("(%1)").arg(m.raised)),
             StockJournalFixed(QStringLiteral("(%1)").arg(m.lowered)), from, where);
}

// Trigger row `row` ("NEW", "OLD") as a one-row table with the columns the
// movement's expressions name.
QString pmRow(const PartnerMovement& m, const QString& partner, const QString& row) {
    QStringList cols{partner, QStringLiteral("Dates")};
    cols += m.covering;
    QStringList items;
    for (const QString& c : cols) items << QStringLiteral("%1.%2 AS %2").arg(row, c);
    return QStringLiteral("(SELECT %1) r").arg(items.join(QStringLiteral(", ")));
}

const char* const kPmColumns = "Partner, Source, Months, RaisedFix, LoweredFix, Lines";

// Adds (`sign` 1) or takes away (-1) trigger row `row`; a month left without
// rows goes.
QStringList pmMove(const PartnerMovement& m, const QString& partner, const QString& row, int sign) {
    QStringList out{
        QStringLiteral("INSERT INTO PartnerMonth (%1) %2 ON CONFLICT (Partner, Source, "
                       "Months) DO UPDATE SET RaisedFix = PartnerMonth.RaisedFix + "
                       "excluded.RaisedFix, LoweredFix = PartnerMonth.LoweredFix + "
                       "excluded.LoweredFix, Lines = PartnerMonth.Lines + "
                       "excluded.Lines")
            .arg(QLatin1String(kPmColumns), pmValues(m, partner, pmRow(m, partner, row), sign))};
    if (sign < 0)
        out << QStringLiteral(
                   "DELETE FROM PartnerMonth WHERE Partner = %1.%2 AND Source = '%3' "
                   "AND Months = COALESCE(%4, '') AND Lines <= 0")
                   .arg(row, partner, m.table, StockJournalMonth(row + QStringLiteral(".Dates")));
    return out;
}

QString pmWatched(const PartnerMovement& m, const QString& partner) {
    return (QStringList{partner, QStringLiteral("Dates")} + m.covering).join(QStringLiteral(", "));
}

QStringList pmCreate(const db::Dialect& d, const PartnerMovement& m, const QString& partner) {
    const QString name = QStringLiteral("PartnerMonth_") + m.table;
    const QStringList take = pmMove(m, partner, QStringLiteral("OLD"), -1);
    const QString add = pmMove(m, partner, QStringLiteral("NEW"), 1).first();
    if (d.isPostgres())
        return {QStringLiteral("CREATE OR REPLACE FUNCTION %1() RETURNS trigger LANGUAGE plpgsql "
                               "AS $$\nBEGIN\n"
                               "  IF TG_OP IN ('UPDATE', 'DELETE') THEN\n    %2;\n    %3;\n"
                               "  END IF;\n"
                               "  IF TG_OP IN ('INSERT', 'UPDATE') THEN\n    %4;\n  END IF;\n"
                               "  RETURN NULL;\nEND\n$$")
                    .arg(name, take[0], take[1], add),
                QStringLiteral("CREATE TRIGGER %1 AFTER INSERT OR DELETE OR UPDATE OF %2 ON %3 "
                               "FOR EACH ROW EXECUTE FUNCTION %1()")
                    .arg(name, pmWatched(m, partner), m.table)};
    const QString taken = take.join(QStringLiteral("; ")) + QLatin1Char(';');
    return {QStringLiteral("CREATE TRIGGER %1_insert AFTER INSERT ON %2 BEGIN %3; END")
                .arg(name, m.table, add),
            QStringLiteral("CREATE TRIGGER %1_delete AFTER DELETE ON %2 BEGIN %3 END")
                .arg(name, m.table, taken),
            QStringLiteral("CREATE TRIGGER %1_update AFTER UPDATE OF %2 ON %3 BEGIN %4 %5; END")
                .arg(name, pmWatched(m, partner), m.table, taken, add)};
}

QStringList pmDrop(const db::Dialect& d, const PartnerMovement& m) {
    const QString name = QStringLiteral("PartnerMonth_") + m.table;
    if (d.isPostgres())
        return {QStringLiteral("DROP TRIGGER IF EXISTS %1 ON %2").arg(name, m.table)};
    return {QStringLiteral("DROP TRIGGER IF EXISTS %1_insert").arg(name),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_delete").arg(name),
            QStringLiteral("DROP TRIGGER IF EXISTS %1_update").arg(name)};
}

QStringList pmRefill(const PartnerMovement& m, const QString& partner) {
    QString where = QStringLiteral("%1 IS NOT NULL").arg(partner);
    if (!m.filter.isEmpty()) where += QStringLiteral(" AND (%1)").arg(m.filter);
    const QString month =
        QStringLiteral("COALESCE(%1, '')").arg(StockJournalMonth(QStringLiteral("Dates")));
    return {QStringLiteral("DELETE FROM PartnerMonth WHERE Source = '%1'").arg(m.table),
            QStringLiteral("INSERT INTO PartnerMonth (%1) SELECT %2, '%3', %4, SUM(%5), SUM(%6), "
                           "COUNT(*) FROM %3 WHERE %7 GROUP BY %2, %4")
                .arg(QLatin1String(kPmColumns), partner, m.table, month,
                     StockJournalFixed(QStringLiteral("(%1)").arg(m.raised)),
                     StockJournalFixed(QStringLiteral("(%1)").arg(m.lowered)), where)};
}

}  // namespace

void addPartnerMonths(Schema& s) {
    Table& months = s.table(QStringLiteral("PartnerMonth"));
    months.text(QStringLiteral("Partner"), 30, true)
        .text(QStringLiteral("Source"), 20, true)
        .text(QStringLiteral("Months"), 7, true, QStringLiteral("''"))
        .bigint(QStringLiteral("RaisedFix"), true, QStringLiteral("0"))
        .bigint(QStringLiteral("LoweredFix"), true, QStringLiteral("0"))
        .integer(QStringLiteral("Lines"), true, QStringLiteral("0"))
        .key({QStringLiteral("Partner"), QStringLiteral("Source"), QStringLiteral("Months")})
        .orderedByKey();
    for (bool receivable : {true, false}) {
        const QString partner = PartnerAccountColumn(receivable);
        for (const PartnerMovement& m : PartnerMovements(receivable))
            s.keep({QStringLiteral("PartnerMonth"),
                    m.table,
                    [m, partner](const db::Dialect& d) { return pmCreate(d, m, partner); },
                    [m](const db::Dialect& d) { return pmDrop(d, m); },
                    pmRefill(m, partner),
                    {}});
    }
}

QString PartnerBalanceSql(bool receivable, int partners) {
    // Per partner one lookup of his opening amount and one per movement table on
    // the month figures' key, no list of values: SQLite would build a scratch
    // table for an IN list on every call.
    QStringList months;
    for (const PartnerMovement& m : PartnerMovements(receivable))
        months << QStringLiteral(
                      "COALESCE((SELECT SUM(RaisedFix - LoweredFix) FROM PartnerMonth "
                      "WHERE Partner = ? AND Source = '%1'), 0)")
                      .arg(m.table);
    const QString one = QStringLiteral(
                            "COALESCE((SELECT SUM(COALESCE(%1, 0)) FROM Client WHERE Id = ?), 0) + "
                            "(%2) / 10000.0")
                            .arg(paOpenSide(receivable).owed, months.join(QStringLiteral(" + ")));
    return QStringLiteral("SELECT ") +
           QStringList(std::max(partners, 1), one).join(QStringLiteral(" + "));
}

QVariantList PartnerBalanceArgs(bool receivable, const QStringList& partners) {
    QVariantList args;
    const qsizetype each = PartnerMovements(receivable).size() + 1;
    for (const QString& partner : partners) args += QVariantList(each, partner);
    return args;
}

}  // namespace erp::schema
