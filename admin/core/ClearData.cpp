/*
 * Empties an account set by one of four modes inside a single transaction. Two modes walk fixed
 * table lists and delete whole tables, one drops stock rows that hold nothing, and one works by
 * date: it first rewrites the openings of partners, accounts and stock from the figures at a
 * month's end, then deletes the documents, journals and log rows dated before the following month.
 * The openings come first, while the data they are drawn from is still there. The helper class
 * that does the deleting looks up tables and columns in the database, so a listed table that does
 * not exist is passed over.
 */
#include "admin/core/ClearData.h"

#include <QHash>
#include <QSqlQuery>
#include <QStringList>

#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/SaveKeys.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"
#include "schema/Procedures.h"

namespace erp::admin {

namespace {

// The lists below are adjacent literals that C++ joins into one text, so each piece but the last
// must end in a blank. Without it "GoodsGet" and "DetailFare" would run together into one name
// that matches no table, and neither table would be cleared.
QStringList clearWords(const char* text) {
    return QString::fromLatin1(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
}

// Mode All, in its order; the progress after the named table.
const QStringList& allTables() {
    static const QStringList t = clearWords(
        "DetailGsIn GoodsIn DetailGsInT GoodsInT DetailGsO GoodsOut DetailGsOutT GoodsOutT "
        "GoodsCheck DetailGsC DetailGsM GoodsMove DetailPay GoodsPay DetailGet GoodsGet "
        "DetailFare GoodsFare DetailIncome GoodsIncome GoodsBank DetailInOrder GoodsInOrder "
        "DetailOutOrder GoodsOutOrder DetailOtherIn GoodsOtherIn DetailOtherOut GoodsOtherOut "
        "Goods Client Supplier Operationer Storage Paymode Fare BriefSet GoodsSort ClientSort "
        "SupplierSort ClientPrice SupplierPrice GoodsStock MonAccount MonStat DltAccount "
        "AccountSet FirstStock FirstAccount Department SalaBasic SalaTable SalaTableDlt "
        "FundGetPayDlt DetailOutcome GoodsOutcome MonSale OtherType MonAcctStat MonGainStat "
        "MonBalance GoodsProdIn DetailProdIn GoodsComb DetailComb1 DetailComb2 GoodsChgPrice "
        "DetailChgPrice FixMatData FirstFixMat FixMat DetailMatIn GoodsMatIn DetailMatOut "
        "GoodsMatOut MemberChg SalaPie WorkGoods WorkPrice WorkProc WorkSort GsInOutDlt "
        "DetailGsOp GoodsOutp DetailGsInp GoodsInp Systemlog GoodsInbj GoodsOutbj DetailInbj "
        "DetailOutbj Mbgrade Mbdata MbPresent DetailProdTask DetailProject GoodsProdTask "
        "GoodsProject DetailProdCheck GoodsProdCheck DetailProdFare GoodsProdFare DetailGsBom "
        "GoodsBom MrpCalcu DetailGsMix GoodsMix");
    return t;
}

// The tables of mode Business. Compared with mode All it leaves out master data such as Goods,
// Client, Storage and GoodsBom. The lists are independent of each other: a new document table has
// to be entered in both, and in datedDocuments as well if it is to be cleared by month.
const QStringList& businessTables() {
    static const QStringList t = clearWords(
        "DetailGsIn GoodsIn DetailGsInT GoodsInT DetailGsO GoodsOut DetailGsOutT GoodsOutT "
        "DetailGsC GoodsCheck DetailGsM GoodsMove DetailPay GoodsPay DetailGet GoodsGet "
        "DetailFare GoodsFare DetailIncome GoodsIncome GoodsBank DetailInOrder GoodsInOrder "
        "DetailOutOrder GoodsOutOrder DetailOtherIn GoodsOtherIn DetailOtherOut GoodsOtherOut "
        "ClientPrice SupplierPrice GoodsStock MonAccount MonStat FirstStock DltAccount "
        "AccountSet FirstAccount SalaTable SalaTableDlt GsInOutDlt FundGetPayDlt DetailOutcome "
        "GoodsOutcome MonSale MonAcctStat MonGainStat MonBalance GoodsProdIn DetailProdIn "
        "GoodsComb DetailComb1 DetailComb2 GoodsChgPrice DetailChgPrice FirstFixMat FixMat "
        "DetailMatIn GoodsMatIn DetailMatOut GoodsMatOut MemberChg SalaPie DetailGsOp GoodsOutp "
        "DetailGsInp GoodsInp Systemlog GoodsInbj GoodsOutbj DetailInbj DetailOutbj "
        "DetailProdTask DetailProject GoodsProdTask GoodsProject DetailProdCheck "
        "GoodsProdCheck DetailProdFare GoodsProdFare");
    return t;
}

// The documents cleared up to a month: the master, its line tables and
// whether an open one (a line not wholly taken over) is kept.
struct DatedDocument {
    // Table names as they go into the SQL text; the columns that identify and link the rows are
    // looked up in the database.
    const char* master;
    const char* details;  // blank-separated, may be empty
    // Judged by the first table in `details` alone, through its Quantity and BeQuantity columns.
    bool keepOpen = false;
};
const QList<DatedDocument>& datedDocuments() {
    // The position in this list also drives the progress display: clearUpToMonth reports after the
    // fourth and the tenth entry, so inserting or moving entries shifts those reports.
    static const QList<DatedDocument> d = {
        {"GoodsIn", "DetailGsIn"},
        {"GoodsInT", "DetailGsInT"},
        {"GoodsOut", "DetailGsO"},
        {"GoodsOutT", "DetailGsOutT"},
        {"GoodsOtherIn", "DetailOtherIn"},
        {"GoodsOtherOut", "DetailOtherOut"},
        {"GoodsCheck", "DetailGsC"},
        {"GoodsMove", "DetailGsM"},
        {"GoodsPay", "DetailPay"},
        {"GoodsGet", "DetailGet"},
        {"GoodsFare", "DetailFare"},
        {"GoodsIncome", "DetailIncome"},
        {"GoodsBank", ""},
        {"GoodsInOrder", "DetailInOrder", true},
        {"GoodsOutOrder", "DetailOutOrder", true},
        {"SalaTable", "SalaTableDlt"},
        {"GoodsOutcome", "DetailOutcome"},
        {"GoodsProdIn", "DetailProdIn"},
        {"GoodsComb", "DetailComb1 DetailComb2"},
        {"GoodsChgPrice", "DetailChgPrice"},
        {"FixMat", ""},
        {"GoodsMatIn", "DetailMatIn"},
        {"GoodsMatOut", "DetailMatOut"},
        {"SalaPie", ""},
        {"GoodsOutp", "DetailGsOp"},
        {"GoodsInp", "DetailGsInp"},
        {"GoodsInbj", "DetailInbj"},
        {"GoodsOutbj", "DetailOutbj"},
        {"GoodsProdTask", "DetailProdTask", true},
        {"GoodsProject", "DetailProject", true},
        {"GoodsProdCheck", "DetailProdCheck"},
        {"GoodsProdFare", "DetailProdFare"},
    };
    return d;
}

// An empty Progress is allowed, and is ClearData's default; calling it without this test would
// throw.
void clearReport(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

// The deletions of one run on one connection. Table and column names are set into the SQL text
// because placeholders can stand only for values; they come from the constants in this file.
class Clearing {
  public:
    explicit Clearing(db::Connection& conn) : conn_(conn) {}

    bool has(const QString& table) {
        // Keyed in lower case, so that "Systemlog" in the table lists and "SystemLog" in the dated
        // deletion would share one entry. The answer is kept for the life of the object, which
        // holds as long as no table is created or dropped during the run.
        auto it = exists_.find(table.toLower());
        if (it == exists_.end()) it = exists_.insert(table.toLower(), conn_.tableExists(table));
        return it.value();
    }
    bool hasColumn(const QString& table, const QString& column) {
        // The table is tested first, so columns are asked only of a table that exists.
        return has(table) && conn_.columnNames(table).contains(column, Qt::CaseInsensitive);
    }
    void deleteAll(const QString& table) {
        if (has(table)) conn_.execute(QStringLiteral("DELETE FROM %1").arg(table));
    }
    // The column that ties a document's lines to its master.
    QString linkColumn(const QString& master, const QString& detail) {
        // The first candidate that both tables have wins, in the order given: with BillNo and
        // FundBillNo on both sides the link is BillNo. An empty result tells the caller that the
        // lines cannot be tied to their master.
        const QStringList m = conn_.columnNames(master), d = conn_.columnNames(detail);
        for (const char* c : {"BillNo", "FundBillNo", "cTableId"})
            if (m.contains(QLatin1String(c), Qt::CaseInsensitive) &&
                d.contains(QLatin1String(c), Qt::CaseInsensitive))
                return QLatin1String(c);
        return {};
    }

    // Deletes a document kind dated before `end` (ISO text), lines first.
    void deleteDocuments(const DatedDocument& doc, const QString& end) {
        const QString master = QLatin1String(doc.master);
        if (!has(master)) return;
        const QString dateColumn =
            hasColumn(master, QStringLiteral("Dates")) ? QStringLiteral("Dates") : QString();
        // Without a Dates column there is nothing to compare with the month, so the whole document
        // kind is left as it is.
        if (dateColumn.isEmpty()) return;
        const QStringList details =
            QString::fromLatin1(doc.details).split(QLatin1Char(' '), Qt::SkipEmptyParts);
        // One condition serves the deletion of the lines and of the masters, so both pick the same
        // documents. `end` is the first day after the month: for March 2024 it is 2024-04-01, so
        // 31 March goes and 1 April stays. Text and parameters must grow together: the date test
        // takes one `end`, the journal test a second, the open test none.
        QString where = QStringLiteral("m.%1 < ?").arg(dateColumn);
        QVariantList params{end};
        // A document goes with its journal rows. A red copy keeps the date of
        // the document it reverses and books its journal rows on the day of
        // the reversal: while a row after the month names it, the rows stay
        // (the stock and the accounts count from the month's end through
        // them) and so does the copy, until a later clearing takes both.
        const QString key = keyOf(master);
        // Only keys that a journal also carries get this test; a master keyed by cTableId, Id or
        // Dates is judged without it.
        if (const QString journal = journalOf(key); !journal.isEmpty()) {
            where += QStringLiteral(
                         " AND NOT EXISTS (SELECT 1 FROM %1 j WHERE j.%2 = m.%2 AND "
                         "j.Dates >= ?)")
                         .arg(journal, key);
            params << end;
        }
        if (doc.keepOpen && !details.isEmpty() && has(details.first())) {
            // A line of 10 with 6 taken over is open and keeps its document with all its lines; at
            // 10 of 10 the line no longer holds it back. An empty Quantity or BeQuantity counts as
            // 0, so a line with quantity 10 and no BeQuantity is open.
            const QString link = linkColumn(master, details.first());
            if (!link.isEmpty())
                where += QStringLiteral(
                             " AND NOT EXISTS (SELECT 1 FROM %1 o WHERE o.%2 = m.%2 AND "
                             "COALESCE(o.Quantity, 0) > COALESCE(o.BeQuantity, 0))")
                             .arg(details.first(), link);
        }
        // The lines have to go before the master, since the subselect finds them through the
        // master rows. The open test still gives the same answer for the later deletions: only
        // documents without an open line have lost lines, and they stay without one.
        for (const QString& detail : details) {
            if (!has(detail)) continue;
            const QString link = linkColumn(master, detail);
            if (link.isEmpty()) continue;
            conn_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT m.%2 FROM %3 m "
                                         "WHERE %4)")
                              .arg(detail, link, master, where),
                          params);
        }
        // Uses the same condition and parameters as the lines, so a master stays exactly when the
        // condition spared its lines.
        conn_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 IN (SELECT m.%2 FROM %1 m WHERE %3)")
                          .arg(master, key, where),
                      params);
    }
    // Rows of a table with a date column dated before `end`.
    void deleteDated(const QString& table, const QString& column, const QString& end) {
        // A row whose date is NULL is never smaller than `end` in SQL and therefore stays.
        if (!hasColumn(table, column)) return;
        conn_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 < ?").arg(table, column), {end});
    }

  private:
    // The journal whose rows name a document by its number `key`.
    QString journalOf(const QString& key) {
        // The journal must exist and carry the key column, otherwise the result is empty and
        // deleteDocuments adds no journal test.
        for (const auto& [column, journal] :
             {std::pair{"BillNo", "GsInOutDlt"}, std::pair{"FundBillNo", "FundGetPayDlt"}})
            if (key.compare(QLatin1String(column), Qt::CaseInsensitive) == 0 &&
                hasColumn(QLatin1String(journal), key))
                return QLatin1String(journal);
        return {};
    }
    QString keyOf(const QString& master) {
        // Id stands behind the document numbers, so a table with both BillNo and Id is keyed by
        // BillNo, the column the journal is matched on. The fallback Dates is a column
        // deleteDocuments has already found in the master.
        const QStringList c = conn_.columnNames(master);
        for (const char* k : {"BillNo", "FundBillNo", "cTableId", "Id"})
            if (c.contains(QLatin1String(k), Qt::CaseInsensitive)) return QLatin1String(k);
        return QStringLiteral("Dates");
    }

    db::Connection& conn_;
    // Lower-case table name to whether the table exists.
    QHash<QString, bool> exists_;
};

void clearTables(db::Connection& conn, const QStringList& tables, const QHash<QString, int>& marks,
                 const Progress& progress) {
    // The marks are looked up by exact spelling, so a key must be written as it is in the list; a
    // mark whose table is not listed would never be reported.
    Clearing c(conn);
    for (const QString& t : tables) {
        c.deleteAll(t);
        if (marks.contains(t)) clearReport(progress, marks.value(t));
    }
    // The month tables are gone: no month is closed or cleared any more.
    conn.execute(QStringLiteral("UPDATE AcctInfo SET ClearYear = 0, ClearMonth = 0"));
}

// The openings at the end of `m`, then the business data up to it.
void clearUpToMonth(db::Connection& conn, const YearMonth& m, int amountDecimals,
                    const Progress& progress) {
    Clearing c(conn);
    // Year before month, the order of the placeholders in each statement that takes it.
    const QVariantList ym{m.year, m.month};
    // Partners: the balance at the month's end for every partner the closing
    // covered (it has a month row, flagged or not), else the opening it has.
    for (const auto& [side, opening, percent] :
         {std::tuple{"Client", "FirstOwe", 20}, std::tuple{"Supplier", "SFirstOwe", 40}}) {
        // Both rounds write the Client table: the first sets FirstOwe from rows whose Client
        // column names the partner, the second SFirstOwe from those whose Supplier column does.
        // MIN reduces the subselect to one value, and to NULL when there is no row, which is what
        // lets COALESCE fall back to the present opening.
        conn.execute(QStringLiteral("UPDATE Client SET %1 = COALESCE((SELECT MIN(a.NotPay) FROM "
                                    "MonAccount a WHERE a.Years = ? AND a.Months = ? AND a.%2 = "
                                    "Client.Id), %1)")
                         .arg(QLatin1String(opening), QLatin1String(side)),
                     ym);
        clearReport(progress, percent);
    }
    // Cash and bank accounts.
    const QString lastSum = QStringLiteral(
        "(SELECT MIN(b.LastSum) FROM MonBalance b WHERE b.Years = ? AND b.Months = ? AND "
        "b.AccountNo = %1.Id)");
    // The %1 inside lastSum becomes the table being updated, which ties the subselect to the
    // current account. As above, MIN gives NULL for an account without a month row and the old
    // balance stays.
    conn.execute(QStringLiteral("UPDATE FirstAccount SET BalanceSum = COALESCE(%1, BalanceSum)")
                     .arg(lastSum.arg(QStringLiteral("FirstAccount"))),
                 ym);
    // Has to follow the statement above, because it copies the BalanceSum just brought to the
    // month's end. The EXISTS keeps an account without a FirstAccount row from having its FirstSum
    // set to NULL.
    conn.execute(
        QStringLiteral("UPDATE AccountSet SET FirstSum = (SELECT f.BalanceSum FROM "
                       "FirstAccount f WHERE f.Id = AccountSet.Id) WHERE EXISTS "
                       "(SELECT 1 FROM FirstAccount f WHERE f.Id = AccountSet.Id)"));
    clearReport(progress, 60);

    // Opening stock: what the stock was at the month's end.
    const auto stock = schema::StkPrdStock(conn, m.year, m.month);
    // The month-end stock has been requested before this point, while the previous openings were
    // still in place; FirstStock is then built anew from its rows.
    c.deleteAll(QStringLiteral("FirstStock"));
    for (stock->first(); !stock->eof(); stock->next()) {
        const QString goods = stock->fieldByName(QStringLiteral("GoodsId")).asString();
        const QString storage = stock->fieldByName(QStringLiteral("StorageNo")).asString();
        const double qty = stock->fieldByName(QStringLiteral("StkQty")).asFloat();
        const double sum = stock->fieldByName(QStringLiteral("StkSum")).asFloat();
        // A quantity of 0 gives price 0 instead of a division by zero. With two decimals, a value
        // of 100 over 3 pieces gives 33.33, and 1 over 8, exactly 0.125, gives 0.12.
        const double price = qty != 0 ? RoundDigitsHalfEven(amountDecimals, sum / qty) : 0.0;
        // Values are bound by position, and the orders differ: quantity, value, price here, but
        // quantity, price, value for GoodsStock below.
        conn.execute(QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Sums, "
                                    "Price) VALUES (?, ?, ?, ?, ?)"),
                     {goods, storage, qty, sum, price});
        // Only the opening columns are set. Quantity and CostSum describe the stock of today,
        // which clearing past months must not change.
        const int updated = conn.execute(
            QStringLiteral("UPDATE GoodsStock SET FirstQty = ?, FirstPrice = ?, FirstSum = ? "
                           "WHERE GoodsId = ? AND StorageNo = ?"),
            {qty, price, sum, goods, storage});
        if (updated == 0)
            // A row gone since the month (emptied by later movements and
            // cleared) holds nothing now: the month-end figures are no present
            // stock. It comes back with the opening alone, which the stock at
            // the end of a later month is counted from.
            conn.execute(
                QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                               "CostPrice, FirstQty, FirstPrice, FirstSum) "
                               "VALUES (?, ?, 0, 0, ?, ?, ?, ?)"),
                {goods, storage, price, qty, price, sum});
    }

    // The business data up to the month.
    const QString end = m.next().firstDay().toString(QStringLiteral("yyyy-MM-dd"));
    int done = 0;
    for (const DatedDocument& d : datedDocuments()) {
        c.deleteDocuments(d, end);
        // The fourth entry is GoodsOutT and the tenth GoodsGet, so 80 and 90 are reported once
        // each, after those documents are gone.
        if (++done == 4) clearReport(progress, 80);
        if (done == 10) clearReport(progress, 90);
    }
    // Journal rows go by their own date and not by their document: a red copy kept above because
    // of a row dated 2 April keeps that row when March is cleared.
    for (const char* journal : {"DltAccount", "GsInOutDlt", "FundGetPayDlt"})
        c.deleteDated(QLatin1String(journal), QStringLiteral("Dates"), end);
    // IntoTime may carry a time of day; any moment of the month's last day still comes before the
    // first day of the next month.
    c.deleteDated(QStringLiteral("SystemLog"), QStringLiteral("IntoTime"), end);
    if (c.hasColumn(QStringLiteral("MemberChg"), QStringLiteral("FromDate")))
        conn.execute(QStringLiteral("DELETE FROM MemberChg WHERE FromDate < ? OR (FromDate < ? "
                                    "AND IsHandIn = 1)"),
                     {QDate(m.year, 1, 1).toString(QStringLiteral("yyyy-MM-dd")), end});
    // Stands in the same transaction as the deletions, so the recorded month and the cleared data
    // cannot disagree.
    conn.execute(QStringLiteral("UPDATE AcctInfo SET ClearYear = ?, ClearMonth = ?"), ym);
}

}  // namespace

YearMonth ParseClearMonth(const QString& yearText, const QString& monthText) {
    const QString y = yearText.trimmed(), mo = monthText.trimmed();
    // Blanks around the entries are dropped first, so an entry of blanks alone counts as empty.
    if (y.isEmpty() || mo.isEmpty()) throw Refusal(QStringLiteral("输入数据不完整!"));
    bool yearOk = false, monthOk = false;
    // The flags are needed because toInt returns 0 for text that is no number. "2024" and "3" or
    // "03" give March 2024; "24" is refused for its length and month "13" for its range.
    const int year = y.toInt(&yearOk);
    const int month = mo.toInt(&monthOk);
    // Four digits make a year ("0024" and "0000" too: no such month is closed).
    if (y.size() != 4 || !yearOk || !monthOk || month < 1 || month > 12)
        throw Refusal(QStringLiteral("输入数据不合法!"));
    return {year, month};
}

void ClearData(db::Connection& conn, ClearMode mode, const YearMonth& month, int amountDecimals,
               const Progress& progress) {
    // Reported before the transaction opens, so an exception thrown here has nothing to undo.
    clearReport(progress, 0);
    conn.transact([&] {
        // Taken before anything is read or deleted, so the answer of IsMonthClosed below still
        // holds while the month is being cleared.
        LockMonthsExclusive(conn);
        switch (mode) {
            case ClearMode::All:
                clearReport(progress, 20);
                clearTables(conn, allTables(),
                            {{QStringLiteral("DetailGsOutT"), 40},
                             {QStringLiteral("GoodsGet"), 60},
                             {QStringLiteral("BriefSet"), 80}},
                            progress);
                break;
            case ClearMode::Business:
                clearTables(
                    conn, businessTables(),
                    {{QStringLiteral("DetailGsOutT"), 40}, {QStringLiteral("GoodsGet"), 80}},
                    progress);
                break;
            case ClearMode::ZeroStock:
                // NULL counts as 0 in every column tested. A row with no stock but an ordered
                // quantity of 5 stays; the prices are not tested, so a row that has only a
                // CostPrice left goes.
                conn.execute(
                    QStringLiteral("DELETE FROM GoodsStock WHERE COALESCE(Quantity, 0) = 0 AND "
                                   "COALESCE(CostSum, 0) = 0 AND COALESCE(OrdInQty, 0) = 0 AND "
                                   "COALESCE(OrdOutQty, 0) = 0 AND COALESCE(FirstQty, 0) = 0 AND "
                                   "COALESCE(FirstSum, 0) = 0"));
                break;
            case ClearMode::UpToMonth:
                // The default month is caught by isValid before firstDay is asked of it. The
                // refusal is thrown before the first write of this mode.
                if (!month.isValid() || !IsMonthClosed(conn, month.firstDay()))
                    throw Refusal(QStringLiteral("此年月还没有月结,不能清理!"));
                clearUpToMonth(conn, month, amountDecimals, progress);
                break;
        }
        // The save keys of the cleared documents go with them.
        ForgetOrphanSaveKeys(conn);
        // Still inside the transaction, so even an exception thrown at 100 percent undoes the
        // clearing.
        clearReport(progress, 100);
    });
}

}  // namespace erp::admin
