/*
 * Builds the next year's account set: a new database is created, filled from the closed set
 * through CopyTableRows, given its opening balances by carryOpenings and finally entered in the
 * AcctSetJ catalogue. CloseYear drives these steps after CheckYearClose has accepted the request.
 * The exception type steers the clean-up: creationStep turns failures into AccountSetNotCreated,
 * which leaves what was made, while other failures after the database was created undo the new
 * set. The catalogue row follows the committed copy, so a set that is still being filled is not
 * listed.
 */
#include "admin/core/YearClose.h"

#include <QSqlQuery>
#include <QStringList>
#include <cmath>

#include "admin/core/TableCopy.h"
#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/ValueChecks.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/server/AccountServer.h"
#include "schema/Procedures.h"
#include "schema/Schema.h"

namespace erp::admin {

namespace {

// The tables carried into the new year, in this order.
const QStringList& carriedTables() {
    // GoodsStock, AccountSet and Client are copied here and then corrected in place by
    // carryOpenings. FirstStock, FirstAccount and FirstFixMat are left out because carryOpenings
    // fills them itself.
    static const QStringList t = QStringLiteral(
                                     "BriefSet Client Department Fare GoodsSort Goods MoneySort "
                                     "Operationer PayMode Storage supplier ClientPrice ClientSort "
                                     "GoodsStock SupplierPrice supplierSort OtherType AcctInfo "
                                     "FixMatData WorkSort WorkGoods WorkProc WorkPrice PosSet "
                                     "ReportBill SalaBasic SystemUser UserModule TableStructure "
                                     "AccountSet")
                                     .split(QLatin1Char(' '));
    return t;
}

// Runs a step of creating the new account set; its failure is the creation's.
template <typename Step>
void creationStep(Step&& step) {
    // The new exception has to be made inside the handler, as its constructor takes hold of the
    // exception being handled. One not derived from std::exception passes unchanged and is
    // therefore treated by CloseYear like a failed copy.
    try {
        step();
    } catch (const std::exception& e) {
        throw AccountSetNotCreated(e);
    }
}

void yearReport(const Progress& progress, int percent) {
    if (progress) progress(percent);
}

QString yearIso(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// The openings of the new year in `to`, from the closed set `from`.
void carryOpenings(db::Connection& from, db::Connection& to, int year, int priceDecimals) {
    // Closing 2023 gives "2024-01-01". The master tables must already be copied, since the
    // statements below update them in place.
    const QString newStart = yearIso(QDate(year + 1, 1, 1));

    // Stock at 31 December: the current stock less what January brought.
    to.execute(
        QStringLiteral("UPDATE GoodsStock SET Quantity = 0, CostSum = 0, FirstQty = 0, "
                       "FirstSum = 0, FirstPrice = 0, OrdInQty = 0, OrdOutQty = 0, "
                       "FOrdInQty = 0, FOrdOutQty = 0"));
    // Goods and storages that StkPrdStock does not return stay at the zeros just written, but keep
    // their copied CostPrice.
    const auto stock = schema::StkPrdStock(from, year, 12);
    for (stock->first(); !stock->eof(); stock->next()) {
        const QString goods = stock->fieldByName(QStringLiteral("GoodsId")).asString();
        const QString storage = stock->fieldByName(QStringLiteral("StorageNo")).asString();
        const double qty = stock->fieldByName(QStringLiteral("StkQty")).asFloat();
        const double sum = stock->fieldByName(QStringLiteral("StkSum")).asFloat();
        // A quantity of 3 with a sum of 10 gives 3.33 at two decimals. Quantity and sum are stored
        // as read, so the rounding touches the price alone. A quantity of 0 gives price 0 instead
        // of a division by zero, and the CASE below then leaves the copied CostPrice standing.
        const double price = qty != 0 ? RoundDigits(priceDecimals, sum / qty) : 0.0;
        const int n = to.execute(
            QStringLiteral("UPDATE GoodsStock SET Quantity = ?, CostSum = ?, FirstQty = ?, "
                           "FirstSum = ?, FirstPrice = ?, CostPrice = CASE WHEN ? <> 0 THEN ? "
                           "ELSE CostPrice END WHERE GoodsId = ? AND StorageNo = ?"),
            {qty, sum, qty, sum, price, qty, price, goods, storage});
        // No copied row matched this goods and storage, so one is added. It has no earlier
        // CostPrice to keep and takes `price` even when that is 0.
        if (n == 0)
            to.execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                                      "CostSum, CostPrice, FirstQty, FirstSum, FirstPrice) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {goods, storage, qty, sum, price, qty, sum, price});
    }
    // Taken from GoodsStock once the loop is done, so it holds the corrected figures. Rows with
    // quantity 0 are included, and Price is CostPrice rather than FirstPrice, so such a row shows
    // the price that was kept.
    to.execute(QStringLiteral("DELETE FROM FirstStock"));
    to.execute(
        QStringLiteral("INSERT INTO FirstStock (GoodsId, StorageNo, Quantity, Price, Sums) "
                       "SELECT GoodsId, StorageNo, Quantity, CostPrice, CostSum FROM "
                       "GoodsStock"));

    // Cash and bank accounts: their December balances.
    to.execute(QStringLiteral("DELETE FROM FirstAccount"));
    // Without this an account lacking a December row would open with the balance copied from the
    // closed set; now it opens at 0.
    to.execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = 0, FirstSum = 0"));
    {
        QSqlQuery q = from.select(
            QStringLiteral("SELECT AccountNo, LastSum FROM MonBalance WHERE Years = ? AND "
                           "Months = 12 ORDER BY AccountNo"),
            {year});
        while (q.next()) {
            const QVariant account = q.value(0), last = q.value(1);
            to.execute(QStringLiteral("INSERT INTO FirstAccount (Id, BalanceSum) VALUES (?, ?)"),
                       {account, last});
            // An account with a December balance but no AccountSet row is added, with its number
            // standing in as the name.
            if (to.execute(QStringLiteral("UPDATE AccountSet SET BalanceSum = ?, FirstSum = ? "
                                          "WHERE Id = ?"),
                           {last, last, account}) == 0)
                to.execute(QStringLiteral("INSERT INTO AccountSet (Id, Name, BalanceSum, "
                                          "FirstSum) VALUES (?, ?, ?, ?)"),
                           {account, account, last, last});
        }
    }

    // Partners: the December balances become the openings.
    for (const auto& [side, opening, balance] : {std::tuple{"Client", "FirstOwe", "Balance"},
                                                 std::tuple{"Supplier", "SFirstOwe", "SBalance"}}) {
        // `side` names the MonAccount column that holds the partner's code, and the pair beside it
        // names the Client columns to fill: NotPay goes to FirstOwe for a client and to SFirstOwe
        // for a supplier. Both kinds of partner live in the Client table.
        QSqlQuery q = from.select(QStringLiteral("SELECT %1, NotPay FROM MonAccount WHERE "
                                                 "Years = ? AND Months = 12 AND %1 IS NOT NULL "
                                                 "AND %1 <> '' ORDER BY %1")
                                      .arg(QLatin1String(side)),
                                  {year});
        // Unlike for accounts there is no INSERT to fall back on: a code that Client does not hold
        // matches no row and is passed over.
        while (q.next())
            to.execute(
                QStringLiteral("UPDATE Client SET %1 = ?, %2 = 0, FirstDate = ? WHERE Id = ?")
                    .arg(QLatin1String(opening), QLatin1String(balance)),
                {q.value(1), newStart, q.value(0)});
    }

    // Fixed assets: their values at 31 December; an asset of no value left
    // is not carried.
    if (from.tableExists(QStringLiteral("FixMat")) &&
        to.tableExists(QStringLiteral("FirstFixMat"))) {
        to.execute(QStringLiteral("DELETE FROM FirstFixMat"));
        const auto assets =
            schema::StkFixMatTotal(from, QDate(year, 12, 1), QDate(year, 12, 31), QString());
        for (assets->first(); !assets->eof(); assets->next()) {
            const double value = assets->fieldByName(QStringLiteral("LastSum")).asFloat();
            // The limit is half a unit of the fourth decimal, to which the value is rounded below:
            // 0.00004 would be stored as 0 and is skipped, 0.00006 becomes 0.0001. fabs lets
            // negative values through.
            if (std::fabs(value) < 0.00005) continue;
            const QString code = assets->fieldByName(QStringLiteral("Code")).asString();
            const QString name = assets->fieldByName(QStringLiteral("Name")).asString().trimmed();
            to.execute(
                QStringLiteral("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES (?, ?, ?)"),
                {code, name.isEmpty() ? code : name, RoundDigits(4, value)});
        }
    }
}

}  // namespace

// The base class keeps just the message text; cause_ holds the exception itself with its type,
// which text() needs. Outside a handler current_exception is null, and text() then gives the
// heading alone.
AccountSetNotCreated::AccountSetNotCreated(const std::exception& cause)
    : std::runtime_error(cause.what()), cause_(std::current_exception()) {}

QString AccountSetNotCreated::text() const {
    const QString heading = QStringLiteral("创建不成功!");
    try {
        // Rethrowing is the way to get from an exception_ptr back to the exception object, so
        // FailureText sees its real type.
        if (cause_) std::rethrow_exception(cause_);
    } catch (const std::exception& e) {
        return db::FailureText(heading, e);
    } catch (...) {
    }
    return heading;
}

DatabaseNameTaken::DatabaseNameTaken()
    : Refusal(QStringLiteral("冲突,请修改数据库名!"), QStringLiteral("EditDbName")) {}

int CheckYearClose(server::AccountServer& server, db::Connection& closed,
                   const YearCloseRequest& r) {
    const QString yearText = r.yearText.trimmed();
    const QString db = r.dbName.trimmed();
    // Empty fields are reported before the content of a field is judged: the year "20x3" with an
    // empty database name is refused for the database name first. The first failing check decides
    // the message and the edit to focus.
    if (yearText.isEmpty())
        throw Refusal(QStringLiteral("请输入年度!"), QStringLiteral("EditYear"));
    if (db.isEmpty()) throw Refusal(QStringLiteral("请输入数据库!"), QStringLiteral("EditDbName"));
    if (r.acctName.trimmed().isEmpty())
        throw Refusal(QStringLiteral("请输入帐套名称!"), QStringLiteral("EditAccount"));
    try {
        CheckValue(closed, QStringLiteral("AcctInfo"), QStringLiteral("AcctName"),
                   r.acctName.trimmed(),
                   [](const QString&, const QString&) { return QStringLiteral("新帐套名称"); });
    } catch (const Refusal& e) {
        // Raised anew so that the field is EditAccount, whatever field CheckValue gave its
        // refusal.
        throw Refusal(e.message(), QStringLiteral("EditAccount"));
    }
    bool ok = false;
    const int year = yearText.toInt(&ok);
    // The upper limit keeps the following year at four digits, as the yyyy-MM-dd dates need: 9998
    // leads to 9999-01-01.
    if (!ok || year < 1000 || year > 9998)
        throw Refusal(QStringLiteral("请输入年度!"), QStringLiteral("EditYear"));
    if (!IsMonthClosed(closed, QDate(year, 12, 1)))
        throw Refusal(QStringLiteral("本年度12月没有月结,请先月结!"), QStringLiteral("EditYear"));
    if (!server::AccountServer::isValidDatabaseName(db))
        throw Refusal(
            QStringLiteral("数据库名必须以英文字母或下划线开头,由英文字母、数字和下划线组成,"
                           "最多30个字符!"),
            QStringLiteral("EditDbName"));
    // Compared without regard to case, so "Books2024" clashes with a catalogued "books2024".
    const bool catalogued =
        server.catalogue()
            .scalar(QStringLiteral("SELECT 1 FROM AcctSetJ WHERE LOWER(DBName) = LOWER(?)"), {db})
            .isValid();
    // A database of that name on the server but not in the catalogue fails
    // its creation.
    if (catalogued) throw DatabaseNameTaken();
    return year;
}

void CloseYear(server::AccountServer& server, db::Connection& closed, const YearCloseRequest& r,
               const Progress& progress, QString* leftOver) {
    const int year = CheckYearClose(server, closed, r);
    const QString db = r.dbName.trimmed();
    const QString acct = r.acctName.trimmed();
    // Cleared so that a name from an earlier call is not taken for a leftover of this one. A
    // Refusal from the check above leaves it untouched.
    if (leftOver) leftOver->clear();
    // What a failed creation step already made stays on the server.
    creationStep([&] { server.createDatabase(db); });
    // Creating the database stands before this try on purpose: if it fails because the name
    // already exists on the server, the clean-up below must not drop a database this call did not
    // make.
    try {
        {
            // The inner block ends the connection's life before the catalogue is written. On a
            // failure, unwinding destroys it before the handler drops the database.
            std::unique_ptr<db::Connection> to;
            creationStep([&] {
                to = db::Connection::open(server.databaseSettings(db));
                schema::Schema::accountSet().create(*to);
            });
            yearReport(progress, 20);
            // Copy and openings share one transaction, so the new set is committed with both or
            // with neither.
            to->transact([&] {
                for (const QString& table : carriedTables()) {
                    // A table absent on either side is passed over, so a closed set that lacks one
                    // of the listed tables can still be carried.
                    if (!closed.tableExists(table) || !to->tableExists(table)) continue;
                    // The empty destination means the same table name, and `true` clears rows
                    // already there before copying. skipLogId stays false, so a LogId column is
                    // copied.
                    CopyTableRows(closed, *to, {table, {}, IdentityColumnsToSkip(table), true});
                }
                // The copied parameters keep everything but the start date.
                to->execute(QStringLiteral("UPDATE AcctInfo SET StartDate = ?"),
                            {yearIso(QDate(year + 1, 1, 1))});
                // Reported inside the transaction, before the openings are computed; an exception
                // from the callback here rolls the copy back.
                yearReport(progress, 80);
                carryOpenings(closed, *to, year, r.priceDecimals);
            });
        }
        creationStep([&] {
            server.catalogue().execute(
                QStringLiteral("INSERT INTO AcctSetJ (DBName, AcctName, Dates, IsShow, IsUse, "
                               "StyleId) VALUES (?, ?, ?, 0, 0, 1)"),
                {db, acct,
                 yearIso(r.registerDate.isValid() ? r.registerDate : QDate::currentDate())});
        });
        // The catalogue row exists by now, so an exception from this last report is a case where
        // the clean-up really has a row to delete.
        yearReport(progress, 100);
    } catch (const AccountSetNotCreated&) {
        // Must stand before the general handler, which would otherwise drop the database. A failed
        // catalogue insert comes this way too and leaves the filled database in place.
        throw;
    } catch (...) {
        // A failed copy: the new account set goes again. Its catalogue row too, should the
        // insert's answer have been lost after the server wrote it (the name
        // was not catalogued before). What cannot be undone is logged, and a
        // database left on the server is named to the caller.
        try {
            // Has its own try so that a failure here neither prevents the drop below nor replaces
            // the exception being handled.
            server.catalogue().execute(QStringLiteral("DELETE FROM AcctSetJ WHERE DBName = ?"),
                                       {db});
        } catch (...) {
            db::LogCurrentFailure("year closing: removing the new account set's catalogue row");
        }
        bool dropped = false;
        try {
            if (server.databaseExists(db)) server.dropDatabase(db);
            // Reached after a successful drop and also when the database was no longer there;
            // either way nothing is left over.
            dropped = true;
        } catch (...) {
            db::LogCurrentFailure("year closing: dropping the new account set's database");
            if (leftOver) *leftOver = db;
        }
        // A copy whose commit was not confirmed is gone with its database.
        try {
            // The inner handlers have finished, so this rethrows the failure that started the
            // clean-up, now to be sorted by type.
            throw;
        } catch (const db::DbError& e) {
            // Once the database is dropped, it no longer matters whether the commit went through,
            // so the failure is reported as a lost connection. If the drop failed, the question is
            // still open and the original exception goes on unchanged.
            if (dropped && e.kind() == db::DbError::Kind::CommitUnknown)
                throw db::DbError(db::DbError::Kind::Connection,
                                  QStringLiteral("the connection was lost while the new account "
                                                 "set was filled; it was dropped again"));
            throw;
        }
    }
}

}  // namespace erp::admin
