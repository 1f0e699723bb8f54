// Every posting is safe to rerun: those of the goods documents, fixed assets
// and money vouchers, the red reversals, the wage tables, opening stock and
// month closing. The connection reruns a save transaction whole when the
// engine reports it busy, deadlocked or unable to serialise, so the rerun
// must post exactly what the first attempt would have: no state kept from
// the rolled-back attempt, no number taken twice, no row written twice. Each
// case saves one document (or reverses it, closes the month ...) the way its
// window does, from the same start in two fresh account sets: once as it
// comes, once with the engine failing the first attempt near its end (after
// the posting's steps, on the last table the save writes, or as a closing
// reports its end). Both account sets then hold the same rows in every table.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QCoreApplication>
#include <QDate>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>
#include <QVariantMap>
#include <cctype>
#include <cstddef>
#include <functional>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <string>
#include <tuple>

#include "admin/core/MonthClose.h"
#include "admin/core/YearClose.h"
#include "frame/core/BillStore.h"
#include "frame/core/BookCheck.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/LineAmounts.h"
#include "frame/core/PostingSettings.h"
#include "funds/core/FixMatPosting.h"
#include "funds/core/FundBank.h"
#include "funds/core/FundGetPay.h"
#include "funds/core/FundItems.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "platform/server/AccountServer.h"
#include "production/core/ProdCostPosting.h"
#include "production/core/ProductionPosting.h"
#include "queries/core/BillKinds.h"
#include "queries/core/BillReversal.h"
#include "schema/Schema.h"
#include "stock/core/CombPosting.h"
#include "stock/core/MixBill.h"
#include "stock/core/OpeningStock.h"
#include "stock/core/StockPosting.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/Unguarded.h"
#include "trade/core/InvoicePosting.h"
#include "trade/core/OrderPosting.h"
#include "trade/core/ReturnPosting.h"
#include "trade/core/TradePosting.h"
#include "wages/core/Wages.h"

namespace erp {
namespace {

using production::ProdKind;
using stock::StockKind;

// Makes the engine fail the first call of erp_busy_once() in the database
// and answer every later one: on SQLite a function of the connection that
// raises SQLITE_BUSY, on PostgreSQL one that raises a deadlock (40P01) while
// a sequence, which no rollback takes back, stands at 1. A trigger calls it
// for each row a statement named by failOn writes. With `everyConnection` it
// reaches a unit of work that runs on a connection of its own to the same
// database (the year closing's on its new account set): on SQLite every
// connection of the process open on that file gets the function, and the
// trigger is kept in the database instead of the connection.
class BusyOnce {
  public:
    // Takes effect on the statements that follow it: the first call of erp_busy_once() fails, so
    // nothing but the work under test may run between making this object and that work. On
    // PostgreSQL the names are fixed and created without IF NOT EXISTS, so one database can hold
    // one BusyOnce.
    explicit BusyOnce(db::Connection& conn, bool everyConnection = false)
        : conn_(conn), everyConnection_(everyConnection) {
        if (conn.dialect().isPostgres()) {
            // A sequence does the counting because nextval is not undone by a rollback: the first
            // attempt draws 1 and raises, the rerun draws 2 and gets 0. A counter kept in a table
            // would go back with the failed attempt and make the rerun fail too.
            raw("CREATE SEQUENCE erp_busy_calls");
            raw("CREATE FUNCTION erp_busy_once() RETURNS integer LANGUAGE plpgsql AS $$ BEGIN "
                "IF nextval('erp_busy_calls') = 1 THEN RAISE EXCEPTION 'forced busy' USING "
                "ERRCODE = '40P01'; END IF; RETURN 0; END $$");
            // PostgreSQL triggers call a function that returns trigger, hence this wrapper around
            // the plain function. PERFORM throws the 0 away, and the NULL returned has no effect
            // because the trigger fires after the row is written.
            raw("CREATE FUNCTION erp_busy_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "PERFORM erp_busy_once(); RETURN NULL; END $$");
            return;
        }
        // A function registered with SQLite belongs to one connection handle, not to the database
        // file, so the handle of this connection gets it first.
        const QSqlDatabase own = conn.database();
        giveFunction(own);
        if (!everyConnection) return;
        // A trigger kept in the file fires on whichever connection writes, and fails with an
        // unknown function where that connection lacks erp_busy_once(). The unit of work's
        // connection must therefore be open before this loop runs; one opened later is not
        // reached.
        for (const QString& name : QSqlDatabase::connectionNames()) {
            // The false keeps Qt from opening a closed connection merely because it was looked up.
            // This connection is in the list as well and gets the function a second time, which
            // just replaces the first registration with the same counter.
            const QSqlDatabase other = QSqlDatabase::database(name, false);
            if (other.isOpen() && other.driverName() == own.driverName() &&
                other.databaseName() == own.databaseName())
                giveFunction(other);
        }
    }
    // The engine's busy error, the first time: a statement of the unit of work.
    void now() { conn_.scalar(QStringLiteral("SELECT erp_busy_once()")); }
    // `event` is INSERT or DELETE.
    void failOn(const QString& event, const QString& table) {
        // On SQLite a temporary trigger lives in the connection's temp schema, so the table is
        // named as main.table to reach the stored one. The trigger has one fixed name and is not
        // dropped again, so call this once per BusyOnce.
        if (conn_.dialect().isPostgres())
            raw(QStringLiteral("CREATE TRIGGER erp_busy AFTER %1 ON %2 FOR EACH ROW "
                               "EXECUTE FUNCTION erp_busy_row()")
                    .arg(event, table));
        else
            raw(QStringLiteral("CREATE %1 erp_busy AFTER %2 ON main.%3 "
                               "BEGIN SELECT erp_busy_once(); END")
                    .arg(everyConnection_ ? QStringLiteral("TRIGGER")
                                          : QStringLiteral("TEMP TRIGGER"),
                         event, table));
    }
    // How often the engine was asked: 2 or more after a rerun got through.
    int calls() {
        // On SQLite the count is the member the callback raises. On PostgreSQL a sequence nobody
        // has drawn from already shows last_value 1, so is_called tells an unused one (0 calls)
        // from one drawn once.
        if (!conn_.dialect().isPostgres()) return calls_;
        return conn_
            .scalar(QStringLiteral(
                "SELECT CASE WHEN is_called THEN last_value ELSE 0 END FROM erp_busy_calls"))
            .toInt();
    }

  private:
    // Reaches through Qt's driver to the raw sqlite3 handle. The type name is compared before the
    // cast, because the handle is an untyped QVariant and reading another driver's handle as
    // sqlite3* would be undefined behaviour.
    void giveFunction(const QSqlDatabase& db) {
        const QVariant handle = db.driver()->handle();
        if (qstrcmp(handle.typeName(), "sqlite3*") != 0) throw std::logic_error("no SQLite handle");
        sqlite3* h = *static_cast<sqlite3* const*>(handle.constData());
        // SQLite keeps the address of calls_ as the function's user data. This object must
        // therefore stay where it is and live as long as a statement may call the function; that
        // is why its users hold it by unique_ptr. The null pointers say that this is a plain
        // scalar function with no aggregate steps and no destructor.
        sqlite3_create_function_v2(h, "erp_busy_once", 0, SQLITE_UTF8, &calls_, &BusyOnce::call,
                                   nullptr, nullptr, nullptr);
    }
    // The count lives in C++ memory, out of reach of a rollback: the first attempt takes it to 1
    // and fails, the rerun goes on from 2 and gets 0. A statement that writes several rows calls
    // this once a row, so the final count can well exceed 2.
    static void call(sqlite3_context* ctx, int, sqlite3_value**) {
        int& calls = *static_cast<int*>(sqlite3_user_data(ctx));
        if (++calls == 1) {
            // The text has to come first: sqlite3_result_error also sets the code to SQLITE_ERROR,
            // so the busy code would be lost if it were set before. With the plain error code the
            // failure would not count as a busy engine and no rerun would follow.
            sqlite3_result_error(ctx, "forced busy", -1);
            sqlite3_result_error_code(ctx, SQLITE_BUSY);
            return;
        }
        sqlite3_result_int(ctx, 0);
    }
    // Runs the setup statements on the Qt connection directly. It throws on failure, so that a
    // trigger or sequence that could not be made stops the case at once instead of showing up
    // later as a missing rerun.
    void raw(const QString& sql) {
        QSqlQuery q(conn_.database());
        if (!q.exec(sql)) throw std::runtime_error(q.lastError().text().toStdString());
    }
    void raw(const char* sql) { raw(QString::fromUtf8(sql)); }

    db::Connection& conn_;
    bool everyConnection_;
    // Counts on SQLite alone; on PostgreSQL it stays 0 and the sequence holds the count.
    int calls_ = 0;
};

// Every row of every table of the account set (identity values left out: a
// PostgreSQL sequence does not take back what a rolled-back attempt drew),
// sorted, by table.
QMap<QString, QStringList> tableRows(db::Connection& conn) {
    // The result is meant for comparing two account sets, so what may differ between equal ones is
    // taken out: identity values, the order in which rows come back, and tables without rows.
    QMap<QString, QStringList> out;
    for (const schema::Table& t : schema::Schema::accountSet().tables()) {
        // Tables the schema describes but this database does not have are passed over, so that the
        // select below does not fail on them.
        if (!conn.tableExists(t.name)) continue;
        QStringList columns;
        for (const schema::Column& c : t.columns)
            if (!c.identity) columns << conn.dialect().identifier(c.name);
        // The columns are named one by one, in the schema's order, because the identity columns
        // have to be left out. That order is also the order of the values in each joined text, so
        // it is the same for both account sets.
        QSqlQuery q = conn.select(
            QStringLiteral("SELECT %1 FROM %2").arg(columns.join(QStringLiteral(", ")), t.name));
        QStringList rows;
        while (q.next()) {
            // A null value becomes an empty text here, so a null and an empty string compare as
            // equal.
            QStringList values;
            for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
            rows << values.join(QLatin1Char('|'));
        }
        // The select has no ORDER BY, and rows written by a rerun may be stored in another order.
        // Sorting the texts makes the comparison one of contents, while duplicates stay in the
        // list, so a row written twice is still seen.
        rows.sort();
        // A table without rows gets no entry. A table filled in one account set and empty in the
        // other therefore shows as a difference in the keys, and a key that is present proves that
        // the table has rows.
        if (!rows.isEmpty()) out.insert(t.name, rows);
    }
    return out;
}

// Fifteen significant digits give the text a clerk would type, without the tail of the binary
// value: 8.5 becomes "8.5" and 0.1 stays "0.1".
QString num(double v) {
    return QString::number(v, 'g', 15);
}

// One account set a case runs on, with the settings every posting starts
// from (two decimals, today 14 December 2026, the year from 1 January, the
// user 张三), the posting component, the usual master rows, and the save of a
// document through its checks and BillStore the way the windows do.
class Books {
  public:
    // Builds the start both runs of a case share: a new database, fixed dates and settings, then
    // the master rows. Nothing here may depend on the real clock, or the two account sets could
    // differ for reasons other than the rerun.
    explicit Books(db::Engine engine) : db_(engine) {
        db_.makeAccountSet();
        conn_ = db_.connect();
        settings.QuantDeci = settings.PriceDeci = settings.SumDeci = 2;
        settings.SysDate = QDate(2026, 12, 14);
        settings.StartDate = QDate(2026, 1, 1);
        settings.UseName = QStringLiteral("张三");
        settings.TaxRate = 0.17;
        // The component gets a plain pointer to the connection and a function that reads
        // `settings` through `this`, so it sees a later change of the settings but is tied to this
        // very object.
        stock_.setConnection(conn_.get());
        stock_.setTableName(QStringLiteral("GoodsStock"));
        stock_.setSettingsSource([this] { return settings; });
        // The asset GD001 is entered both in FixMatData and in FirstFixMat, there with a FixSum of
        // 12000, so that the fixed-asset purchase and depreciation cases have an asset to name.
        test::MasterRows(*conn_)
            .usualGoods()
            .usualStorages()
            .usualPartners()
            .usualClerk()
            .usualAccounts()
            .row(QStringLiteral("FixMatData"),
                 {{QStringLiteral("Id"), QStringLiteral("GD001")},
                  {QStringLiteral("Name"), QStringLiteral("数控车床")}})
            .row(QStringLiteral("FirstFixMat"),
                 {{QStringLiteral("Id"), QStringLiteral("GD001")},
                  {QStringLiteral("Name"), QStringLiteral("数控车床")},
                  {QStringLiteral("FixSum"), 12000}});
    }
    // A copy would hold a stock component whose settings function still reads the first object, so
    // copying is ruled out.
    Books(const Books&) = delete;
    Books& operator=(const Books&) = delete;

    db::Connection& conn() { return *conn_; }
    TVQExportStock& stock() { return stock_; }
    LineAmountSettings amounts() const { return LineAmountSettings::Of(settings); }

    // Writes the current and the opening columns alike and no journal row, so that stock still
    // equals opening plus journal for the books check. `costSum` is the value of the whole
    // quantity: 50 pieces for 100 cost 2 each. `qty` must not be zero, since the price is a
    // division by it, and the price is stored unrounded.
    void openingStock(const char* goods, const char* storage, double qty, double costSum) {
        conn_->execute(QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, "
                                      "CostSum, CostPrice, FirstQty, FirstSum, FirstPrice) "
                                      "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
                       {QString::fromLatin1(goods), QString::fromLatin1(storage), qty, costSum,
                        costSum / qty, qty, costSum, costSum / qty});
    }

    // The lines of `table` stored under `billNo` (none for an empty number)
    // with the goods' name and `joined`, as the line grids read them.
    std::unique_ptr<db::SqlQuery> lines(const QString& table, const QString& billNo = {},
                                        const char* joined = "g.QtyRate") {
        // With no number the query finds no lines but still opens with the table's columns, which
        // makes it the empty grid of a new document. With a number it holds the stored lines, to
        // which a case adds or in which it retypes.
        auto q = std::make_unique<db::SqlQuery>(conn_.get());
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, %2 FROM %1 d "
                                 "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                 "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                      .arg(table, QLatin1String(joined)));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    // Appends a line: the named values, then price and quantity typed as a
    // clerk types them (the amounts computed), or with `typed` false set as
    // they are with Sums their product unless given.
    void add(db::DataSet& lines, QVariantMap values, bool typed = true) {
        // ItemIndex is taken from the number of records present, so a line added to a stored
        // document goes on counting after the stored ones. A name the table has no column for is
        // passed over, which lets one helper fill the line tables of every kind of document here.
        lines.append();
        const auto set = [&](const QString& name, const QVariant& v) {
            if (db::Field* f = lines.findField(name)) f->setValue(v);
        };
        set(QStringLiteral("ItemIndex"), lines.recordCount() + 1);
        set(QStringLiteral("CostPrice"), 0);
        // Quantity and price are taken out of the map so that the loop below does not set them as
        // plain values. They come last, after the goods and the warehouse, because the amounts are
        // computed from them.
        const QString qtyName = QStringLiteral("Quantity"), priceName = QStringLiteral("Price");
        const double qty = values.take(qtyName).toDouble();
        const double price = values.take(priceName).toDouble();
        for (auto it = values.cbegin(); it != values.cend(); ++it) set(it.key(), it.value());
        if (typed) {
            // Price goes in before quantity, each through the same routine as text typed in a
            // grid, so the amounts on the line are derived by the program and not by the test.
            ApplyLineText(lines, LineField::Price, num(price), amounts());
            ApplyLineText(lines, LineField::Quantity, num(qty), amounts());
        } else {
            set(qtyName, qty);
            set(priceName, price);
            // Without typing, nothing computes the amount, so it is made here: 20 at 2 gives 40. A
            // caller that passes Sums keeps its own figure.
            if (!values.contains(QStringLiteral("Sums")))
                set(QStringLiteral("Sums"), RoundDigits(2, qty * price));
        }
        lines.post();
    }
    // Types the quantity of the first line of `goods`.
    void retype(db::DataSet& lines, const char* goods, double qty) {
        // Changes the first matching line and stops there; a second line of the same goods stays
        // as it is. The quantity goes in as typed text, so the line's amounts follow it.
        for (lines.first(); !lines.eof(); lines.next())
            if (lines.fieldByName(QStringLiteral("GoodsId")).asString() == QLatin1String(goods)) {
                ApplyLineText(lines, LineField::Quantity, num(qty), amounts());
                lines.post();
                return;
            }
        // Without this failure a misspelt goods code would leave the document unchanged, and the
        // case would go on to test a save that changes nothing.
        ADD_FAILURE() << "no line of " << goods;
    }

    // Saves the document of `module`: its checks and, when they pass, its
    // steps in the store's save transaction. While `busy` is set the steps
    // end in the engine's busy error the first time (the transaction is then
    // rerun whole).
    QString save(const QString& module, bool isNew, const QString& billNo, db::DataSet& lines,
                 const std::function<DocRefusal()>& validate,
                 const std::function<BillSteps(BillStore&)>& steps, bool posts = true) {
        // The checks run once, ahead of the transaction, and are not part of what a rerun repeats.
        // A refusal fails the test and gives back an empty number without saving.
        if (validate)
            if (const DocRefusal r = validate()) {
                ADD_FAILURE() << "refused: " << r.message.toStdString();
                return {};
            }
        // The steps are built once here, and the store may run them twice. Whatever state they or
        // the posting object behind them carry from the first attempt is therefore still there in
        // the second, which is what these tests look for. A document that moves no stock passes
        // `posts` as false, and the store then gets no stock component.
        BillStore store(*conn_, ReadBillTables(*conn_, module), posts ? &stock_ : nullptr);
        BillSteps s = test::Unguarded(steps(store));
        if (busy) {
            // The busy error is put behind the posting's own last step, so the whole of its work
            // is done when the attempt fails. The earlier step is copied into `after` before the
            // member is replaced; calling it through `s` would make the new step call itself. On
            // the rerun the probe returns quietly and the save goes through.
            s.AfterSaveLines = [after = s.AfterSaveLines, probe = busy.get()] {
                if (after) after();
                probe->now();
            };
        }
        db::SqlQuery master(conn_.get());
        const QString number =
            store.Save(isNew, billNo, master, lines, s, posts ? QDate() : settings.SysDate);
        // The lines as the window shows them after the save: what the posting
        // computed into them, from the lines as given however often it ran.
        std::vector<const db::Field*> fields;
        // Fields that are not plain data of the table are left out, and so is the identity, by its
        // name in any letter case.
        for (int i = 0; i < lines.fieldCount(); ++i) {
            const db::Field& f = lines.field(i);
            // Identities left out, as in the tables' rows.
            if (f.fieldKind() == db::FieldKind::Data &&
                f.fieldName().compare(QLatin1String("ID"), Qt::CaseInsensitive) != 0)
                fields.push_back(&f);
        }
        // The texts are added to a list that runs over all saves of the account set, in the order
        // they were made, those of the preparation included. A posting that computed twice into
        // the same line, once per attempt, would differ here even where the tables agree.
        lines.visitRecords(fields, [&](const QVariantList& values) {
            QStringList texts;
            for (const QVariant& v : values) texts << v.toString();
            shownLines << texts.join(QLatin1Char('|'));
        });
        return number;
    }

    // Deletes the stored document `billNo` of `module` with the posting's steps.
    void remove(const QString& module, const QString& billNo,
                const std::function<BillSteps(BillStore&)>& steps) {
        // There is no busy step here, unlike in a save: a delete under test meets its error
        // through a trigger on the table named by the case.
        BillStore store(*conn_, ReadBillTables(*conn_, module), &stock_);
        store.Delete(billNo, test::Unguarded(steps(store)));
    }

    QMap<QString, QStringList> rows() {
        // The lines shown stand beside the tables under a key no table can have, and are compared
        // with them. They are not sorted, because both runs save in the same order. A case that
        // saves without the store's save above adds no such entry.
        QMap<QString, QStringList> out = tableRows(*conn_);
        if (!shownLines.isEmpty()) out.insert(QStringLiteral("(lines shown)"), shownLines);
        return out;
    }
    // Gives the differences as texts, so that a failed comparison with an empty list prints what
    // disagrees.
    QStringList disagreements() {
        QStringList out;
        for (const BookDifference& d : CheckStockAndBalances(*conn_)) out << d.text();
        return out;
    }

    // Read afresh whenever the stock component asks and whenever the money settings are built, so
    // it is the one place to change a setting for a case.
    PostingSettings settings;
    QStringList shownLines;          // every saved document's lines, as shown after its save
    // What stands at which place is up to the preparation: planTaskIssue puts the plan at 0, the
    // task at 1 and the issue at 2, an acceptance after it comes at 3 and an allocation at 4. The
    // cases rely on these places.
    QStringList numbers;             // what the case's preparation saved
    // Set after the preparation, so the documents saved there do not use up the one failure. It is
    // declared ahead of the connection and so destroyed after it, which keeps the counter alive as
    // long as SQLite holds its address.
    std::unique_ptr<BusyOnce> busy;  // the save under test meets a busy error

  private:
    // The order of these three matters when the object goes: first the stock component, then the
    // connection it points to, then the database.
    test::TempDatabase db_;
    std::unique_ptr<db::Connection> conn_;
    TVQExportStock stock_;
};

// ---------------------------------------------------------------- trade

TradeHeader tradeHeader(TradeKind kind) {
    // A receipt names the supplier S01 and an issue the customer C01. Payment and account are left
    // to the cases that need them.
    const bool receipt = kind == TradeKind::Receipt;
    TradeHeader h;
    h.Dates = QDate(2026, 12, 10);
    h.PartnerId = receipt ? QStringLiteral("S01") : QStringLiteral("C01");
    h.PartnerName = receipt ? QStringLiteral("北方钢材厂") : QStringLiteral("华东电器商行");
    h.ClerkId = QStringLiteral("001");
    h.ClerkName = QStringLiteral("李四");
    return h;
}
QString saveTrade(Books& b, TradeKind kind, const TradeHeader& h, db::DataSet& lines,
                  const QString& billNo = {}) {
    // One posting object serves the checks and both attempts of the steps, as in a window, so a
    // member it fills in the first attempt is met again in the second. An empty number means a new
    // document; a given one means a change of the stored document.
    TradePosting p(b.conn(), b.stock(), kind);
    p.Header = h;
    const bool isNew = billNo.isEmpty();
    return b.save(
        p.names().module, isNew, billNo, lines, [&] { return p.Validate(lines, isNew, billNo); },
        [&](BillStore& s) { return p.Steps(s, isNew, billNo); });
}
// The lines are typed onto an empty grid of the kind's own line table, then saved as a new
// document.
QString newTrade(Books& b, TradeKind kind, const TradeHeader& h, const QList<QVariantMap>& rows) {
    auto lines = b.lines(TradeNames::Of(kind).detailTable);
    for (const QVariantMap& r : rows) b.add(*lines, r);
    return saveTrade(b, kind, h, *lines);
}
QVariantMap line(const char* goods, const char* storage, double qty, double price) {
    return {{QStringLiteral("GoodsId"), QString::fromLatin1(goods)},
            {QStringLiteral("StorageNo"), QString::fromLatin1(storage)},
            {QStringLiteral("Quantity"), qty},
            {QStringLiteral("Price"), price}};
}

QString saveReturn(Books& b, ReturnKind kind, const QString& source, bool refund,
                   const QList<QVariantMap>& rows) {
    ReturnPosting p(b.conn(), b.stock(), kind);
    const bool purchase = kind == ReturnKind::Purchase;
    // The return is dated two days after the documents of 10 December it goes back to, and still
    // before the business day of the 14th.
    p.Header.Dates = QDate(2026, 12, 12);
    p.Header.PartnerId = purchase ? QStringLiteral("S01") : QStringLiteral("C01");
    p.Header.PartnerName = purchase ? QStringLiteral("北方钢材厂") : QStringLiteral("华东电器商行");
    p.Header.ClerkId = QStringLiteral("001");
    p.Header.ClerkName = QStringLiteral("李四");
    p.Header.SourceNo = source;
    p.Header.Refund = refund;
    // The account is filled in whether or not money is refunded; `refund` alone tells the two ways
    // of settling apart, so the set-off case also carries an account.
    p.Header.AccountNo = QStringLiteral("A2");
    auto lines = b.lines(p.names().detailTable, {}, "g.Unit");
    for (const QVariantMap& r : rows) b.add(*lines, r);
    return b.save(
        p.names().module, true, {}, *lines, [&] { return p.Validate(*lines, true, {}); },
        [&](BillStore& s) { return p.Steps(s, true); });
}

// The account is set for an order without prepayment as well; a `pay` of 0 is what marks such an
// order.
OrderHeader orderHeader(double pay) {
    OrderHeader h;
    h.Dates = QDate(2026, 12, 10);
    h.GiveDate = QDate(2026, 12, 20);
    h.PartnerId = QStringLiteral("S01");
    h.PartnerName = QStringLiteral("北方钢材厂");
    h.ClerkId = QStringLiteral("001");
    h.ClerkName = QStringLiteral("李四");
    h.Pay = pay;
    h.AccountNo = QStringLiteral("A1");
    return h;
}
QString saveOrder(Books& b, double pay, db::DataSet& lines, const QString& billNo = {}) {
    // Today is handed over as a function with a fixed answer, so the result does not depend on the
    // day the test runs.
    OrderPosting p(b.conn(), b.stock(), OrderKind::PurchaseOrder,
                   [] { return QDate(2026, 12, 14); });
    p.Header = orderHeader(pay);
    const bool isNew = billNo.isEmpty();
    return b.save(
        p.names().module, isNew, billNo, lines, [&] { return p.Validate(lines); },
        [&](BillStore& s) { return p.Steps(s, isNew, billNo); });
}

// A line is tied to the issue it invoices by its OutBillNo, which the caller adds to the map; a
// line without it stands for goods invoiced with no issue named.
QString saveInvoice(Books& b, const QList<QVariantMap>& rows) {
    InvoicePosting p(b.conn(), b.stock(), InvoiceKind::Sales);
    p.Header.Dates = QDate(2026, 12, 13);
    p.Header.PartnerId = QStringLiteral("C01");
    p.Header.PartnerName = QStringLiteral("华东电器商行");
    p.Header.OriginalNo = QStringLiteral("FP-001");
    auto lines = b.lines(p.names().detailTable, {}, "g.Unit");
    for (const QVariantMap& r : rows) b.add(*lines, r);
    return b.save(
        p.names().module, true, {}, *lines, [&] { return p.Validate(*lines); },
        [&](BillStore& s) { return p.Steps(s, true); });
}

// ---------------------------------------------------------------- stock

QString saveStock(Books& b, StockKind kind, db::DataSet& lines, const QString& billNo = {}) {
    stock::StockPosting p(b.conn(), b.stock(), kind);
    p.Header.Dates = QDate(2026, 12, 10);
    p.Header.ClerkId = QStringLiteral("001");
    p.Header.ClerkName = QStringLiteral("李四");
    // Just the other receipts and issues get a type text. The header's warehouse is set for each
    // kind, while a transfer's lines bring their own two warehouses.
    if (kind == StockKind::OtherIn) p.Header.TypeText = QStringLiteral("报溢");
    if (kind == StockKind::OtherOut) p.Header.TypeText = QStringLiteral("报损");
    p.Header.StorageId = QStringLiteral("01");
    p.Header.StorageName = QStringLiteral("成品仓");
    const bool isNew = billNo.isEmpty();
    return b.save(
        p.names().module, isNew, billNo, lines, [&] { return p.Validate(lines, isNew, billNo); },
        [&](BillStore& s) { return p.Steps(s, isNew, billNo); });
}
// `typed` is false for lines whose quantity is already worked out, such as the difference found by
// a stocktaking.
QString newStock(Books& b, StockKind kind, const QList<QVariantMap>& rows, bool typed = true) {
    auto lines = b.lines(stock::StockNames::Of(kind).detailTable);
    for (const QVariantMap& r : rows) b.add(*lines, r, typed);
    return saveStock(b, kind, *lines);
}
// A transfer line has two warehouses, StorageNo1 that the goods leave and StorageNo2 that they
// enter, in place of the single StorageNo of the other lines.
QVariantMap move(const char* goods, const char* from, const char* to, double qty, double price) {
    return {{QStringLiteral("GoodsId"), QString::fromLatin1(goods)},
            {QStringLiteral("StorageNo1"), QString::fromLatin1(from)},
            {QStringLiteral("StorageNo2"), QString::fromLatin1(to)},
            {QStringLiteral("Quantity"), qty},
            {QStringLiteral("Price"), price}};
}

QString saveComb(Books& b, db::DataSet& in, db::DataSet& out, const QString& billNo = {}) {
    // An assembly has two sets of lines. The store saves `in` as the document's lines, while `out`
    // reaches the database through the posting's steps alone. The lines recorded as shown after
    // the save are therefore those of `in`.
    stock::CombPosting p(b.conn(), b.stock());
    p.Header.Dates = QDate(2026, 12, 10);
    p.Header.StorageOutId = QStringLiteral("01");
    p.Header.StorageOutName = QStringLiteral("成品仓");
    p.Header.StorageInId = QStringLiteral("02");
    p.Header.StorageInName = QStringLiteral("原料仓");
    p.Header.ClerkId = QStringLiteral("001");
    p.Header.ClerkName = QStringLiteral("李四");
    const bool isNew = billNo.isEmpty();
    return b.save(
        stock::CombPosting::Module(), isNew, billNo, in,
        [&] { return p.Validate(in, out, isNew, billNo); },
        [&](BillStore& s) { return p.Steps(s, out, isNew, billNo); });
}

// ---------------------------------------------------------------- production

production::ProdHeader prodHeader() {
    // One header serves plans, tasks, material issues and returns. The caller adds the link to the
    // document before it: ProjNo for a task or an issue, MarOutBill for a return.
    production::ProdHeader h;
    h.Dates = QDate(2026, 12, 10);
    h.BeginDate = QDate(2026, 12, 10);
    h.EndDate = QDate(2026, 12, 20);
    h.ClerkId = QStringLiteral("001");
    h.ClerkName = QStringLiteral("李四");
    h.Department = QStringLiteral("生产部");
    h.UseCode = QStringLiteral("0001");
    return h;
}
QString saveProd(Books& b, ProdKind kind, const production::ProdHeader& h, db::DataSet& lines,
                 const QString& billNo = {}) {
    // As with the trade documents, the same posting object runs the checks and each attempt of the
    // steps.
    production::ProductionPosting p(b.conn(), b.stock(), kind);
    p.Header = h;
    const bool isNew = billNo.isEmpty();
    return b.save(
        p.names().module, isNew, billNo, lines, [&] { return p.Validate(lines, isNew, billNo); },
        [&](BillStore& s) { return p.Steps(s, isNew, billNo); });
}
QString newProd(Books& b, ProdKind kind, const production::ProdHeader& h,
                const QList<QVariantMap>& rows) {
    auto lines = b.lines(production::ProdNames::Of(kind).detailTable);
    for (const QVariantMap& r : rows) b.add(*lines, r);
    return saveProd(b, kind, h, *lines);
}
// Materials come from warehouse 01. The price may be left at 0, as the tasks and issues here do.
QVariantMap mat(const char* goods, double qty, double price = 0) {
    return line(goods, "01", qty, price);
}
// A plan of 10 of G3, its task using 20 of G1 and 5 of G2, and their issue
// from stock (numbers: plan, task, issue).
void planTaskIssue(Books& b) {
    // The opening stock values G1 at 2 and G2 at 3 a piece, the same prices the acceptance puts on
    // its lines. The issue at the end leaves 30 of G1 and 15 of G2, enough for a case to issue
    // more.
    b.openingStock("G1", "01", 50, 100);
    b.openingStock("G2", "01", 20, 60);
    // The three have to be saved in this order, because each later one names the number the store
    // gave the one before: the task the plan's, the issue the task's.
    const QString plan = newProd(b, ProdKind::Project, prodHeader(), {mat("G3", 10)});
    production::ProdHeader task = prodHeader();
    task.ProcGoodsId = QStringLiteral("G3");
    task.ProdQty = 10;
    task.ProjNo = plan;
    const QString t = newProd(b, ProdKind::ProdTask, task, {mat("G1", 20), mat("G2", 5)});
    production::ProdHeader issue = prodHeader();
    issue.ProjNo = t;
    b.numbers << plan << t << newProd(b, ProdKind::MatOut, issue, {mat("G1", 20), mat("G2", 5)});
}
// An acceptance of the task (numbers.at(1)) into `storage`: new, or the
// stored `billNo` with its lines entered anew.
QString accept(Books& b, const QString& billNo = {}, const char* storage = "02", double qty = 10) {
    // Needs planTaskIssue to have run, since it takes the task's number from the list. The header
    // is built whole each time, so a change repeats the fields that stay as they were.
    production::AcceptancePosting p(b.conn(), b.stock());
    production::CheckHeader& h = p.Header;
    h.Dates = QDate(2026, 12, 12);
    h.Department = QStringLiteral("生产部");
    h.ClerkId = QStringLiteral("001");
    h.ClerkName = QStringLiteral("李四");
    h.UseCode = QStringLiteral("0001");
    h.ProcGoodsId = QStringLiteral("G3");
    h.StorageNo = QString::fromLatin1(storage);
    h.TaskNo = b.numbers.at(1);
    h.ProdQty = qty;
    h.Usedtime = 8;
    auto lines = b.lines(QStringLiteral("DetailProdCheck"), billNo);
    // Clears the stored lines before the new ones are entered; a new document has none and skips
    // the loop. Each turn goes back to the first record, because a delete acts on the current one.
    while (!lines->isEmpty()) {
        lines->first();
        lines->deleteRecord();
    }
    // The task's proportions are kept: 2 of G1 and half a G2 for each product. Ten products take
    // 20 and 5, worth 40 + 15 = 55; eight take 16 and 4, worth 32 + 12 = 44.
    b.add(*lines, mat("G1", 2 * qty, 2), false);
    b.add(*lines, mat("G2", qty / 2, 3), false);
    const bool isNew = billNo.isEmpty();
    return b.save(
        production::AcceptancePosting::Module(), isNew, billNo, *lines,
        [&] { return p.Validate(*lines, isNew, billNo); },
        [&](BillStore& s) { return p.Steps(s, isNew, billNo); });
}

// An allocation of 30 over the uncosted acceptances of the department.
void allocate(Books& b) {
    production::AllocationPosting p(b.conn(), b.stock());
    p.Header.Dates = QDate(2026, 12, 13);
    p.Header.Department = QStringLiteral("生产部");
    p.Header.ClerkId = QStringLiteral("001");
    p.Header.UseCode = QStringLiteral("0001");
    // The four sums make up the 30 to be shared out: 20 + 5 + 3 + 2.
    p.Header.FareSum = {20, 5, 3, 2};
    auto lines = b.lines(QStringLiteral("DetailProdFare"));
    // One line for each acceptance still without costs. Fields are set directly, not through
    // `add`, because these lines carry an acceptance's number and hours and have no price to type.
    for (const auto& a : production::UncostedAcceptances(b.conn(), QStringLiteral("生产部"))) {
        lines->append();
        lines->fieldByName(QStringLiteral("YsBillNo")).setValue(a.BillNo);
        lines->fieldByName(QStringLiteral("GoodsId")).setValue(a.GoodsId);
        lines->fieldByName(QStringLiteral("StorageNo")).setValue(a.StorageNo);
        lines->fieldByName(QStringLiteral("Quantity")).setValue(a.ProdQty);
        lines->fieldByName(QStringLiteral("ltime")).setValue(a.Usedtime);
        lines->post();
    }
    // The shares are spread by quantity before the save, as the window's button would do it; with
    // a single acceptance it takes the whole 30. If that is refused, the assertion leaves the
    // function, which is why it returns nothing and hands its number over through the list.
    ASSERT_FALSE(production::AutoAllocate(*lines, p.Header.FareSum,
                                          production::AllocationBase::Quantity, 2));
    b.numbers << b.save(
        production::AllocationPosting::Module(), true, {}, *lines,
        [&] { return p.Validate(*lines); }, [&](BillStore& s) { return p.Steps(s, true); });
}

// ---------------------------------------------------------------- money

funds::FundSettings fundSettings(const Books& b) {
    // The fields are filled by position, so their order has to follow the structure. Dates and
    // user come from the account set's settings, so money vouchers work on the same business day
    // as the goods documents.
    return {b.settings.SysDate, b.settings.StartDate, 2, 2, false, b.settings.UseName};
}
// Records a test failure and lets the caller go on, so a refused voucher is reported with its
// message even if the save after it fails as well.
void refuseNone(const funds::FundRefusal& r) {
    if (r) ADD_FAILURE() << "refused: " << r.message.toStdString();
}
// A receipt of the customer C01 into A2 (a payment to the supplier S01 out
// of A1) of `type`, new or the stored `billNo`, as its window saves it: for
// type 0 and 2 the grid holds the stored settlement and the partner's open
// documents, `amount` spread over them from the first, and `discount`
// granted on the last row it reaches.
QString saveGetPay(Books& b, funds::FundSide side, int type, double amount, double discount = 0,
                   const QString& billNo = {}) {
    using funds::FundSide;
    funds::FundGetPayPosting p(b.conn(), b.stock(), side, fundSettings(b));
    const bool get = side == FundSide::Get;
    funds::FundGetPayHeader& h = p.Header;
    h.Dates = QDate(2026, 12, 13);
    h.PartnerId = get ? QStringLiteral("C01") : QStringLiteral("S01");
    h.PartnerName = get ? QStringLiteral("华东电器商行") : QStringLiteral("北方钢材厂");
    h.ReceiptType = type;
    h.Amount = amount;
    // Type 2 uses money received or paid earlier, so it moves nothing on an account and names
    // none.
    h.AccountNo = type == 2 ? QString() : get ? QStringLiteral("A2") : QStringLiteral("A1");
    h.ClerkId = QStringLiteral("001");
    h.ClerkName = QStringLiteral("李四");
    // Type 1 is money taken or given ahead, with no document to settle, so its grid stays empty.
    if (type != 1) {
        // On a change the rows already settled come first and the other open documents are added
        // behind them. The amount is spread from the top, so the order decides which document is
        // paid in full and which in part.
        if (!billNo.isEmpty()) p.Rows = funds::StoredSettlement(b.conn(), side, billNo);
        p.Rows += funds::AddPickedRows(p.Rows, funds::OpenDocuments(b.conn(), side, h.PartnerId));
        // With documents open at 120 and 90, an amount of 180 gives the first 120 and the second
        // 60; an amount of 40 stops at the first.
        funds::AllocateAmount(p.Rows, amount);
        // Walks back from the end to find the last row that got money. Rows the amount did not
        // reach have nothing paid and must not get the discount. In the example of 180 it goes to
        // the second row, in that of 40 to the first.
        for (qsizetype i = p.Rows.size() - 1; i >= 0; --i)
            if (p.Rows[i].ThisPay > 0) {
                p.Rows[i].ThisDecSum = discount;
                break;
            }
    }
    // The checks come after the rows are filled, since they have to see the amount and its spread
    // together.
    refuseNone(p.Validate());
    return p.Save(billNo.isEmpty(), billNo, db::RowStamp::NotGuarded());
}
// What is open on the partner's documents.
double openSum(Books& b, funds::FundSide side) {
    // Sums of binary fractions can be off in the last places; rounding to two decimals gives back
    // a sum of money fit to be used as a voucher's amount.
    double sum = 0;
    for (const funds::SettleRow& r : funds::OpenDocuments(
             b.conn(), side,
             side == funds::FundSide::Get ? QStringLiteral("C01") : QStringLiteral("S01")))
        sum += r.NotPay;
    return RoundDigits(2, sum);
}
// Two sales issues to C01 (or purchase receipts from S01) to settle.
void twoDocuments(Books& b, funds::FundSide side) {
    // Issues need goods to take, so stock is opened first; receipts bring their own. The lines are
    // worth 5 x 24 = 120 and 3 x 30 = 90 on the customer's side, 5 x 20 = 100 and 2 x 45 = 90 on
    // the supplier's.
    if (side == funds::FundSide::Get) {
        b.openingStock("G1", "01", 20, 160);
        newTrade(b, TradeKind::Issue, tradeHeader(TradeKind::Issue), {line("G1", "01", 5, 24)});
        newTrade(b, TradeKind::Issue, tradeHeader(TradeKind::Issue), {line("G1", "01", 3, 30)});
    } else {
        newTrade(b, TradeKind::Receipt, tradeHeader(TradeKind::Receipt), {line("G1", "01", 5, 20)});
        newTrade(b, TradeKind::Receipt, tradeHeader(TradeKind::Receipt), {line("G2", "01", 2, 45)});
    }
}

funds::FundItemPosting fundItem(Books& b, funds::FundItemKind kind, const char* account,
                                std::initializer_list<double> amounts) {
    // Gives back a filled and checked voucher without saving it, so a case can save it as new or
    // over a stored number.
    funds::FundItemPosting p(b.conn(), b.stock(), kind, fundSettings(b));
    p.Header.Dates = QDate(2026, 12, 13);
    p.Header.AccountNo = QString::fromLatin1(account);
    p.Header.ClerkId = QStringLiteral("001");
    p.Header.ClerkName = QStringLiteral("李四");
    p.Header.PartnerId = QStringLiteral("C01");
    p.Header.PartnerName = QStringLiteral("华东电器商行");
    double total = 0;
    int i = 0;
    for (double a : amounts) {
        // The items are numbered F1, F2 and so on in the order of the amounts. Their sum becomes
        // the header's total: amounts of 40 and 60 give 100.
        p.Lines << funds::FundItemLine{QStringLiteral("F%1").arg(++i), QStringLiteral("办公用品"),
                                       a};
        total += a;
    }
    p.Header.Total = total;
    refuseNone(p.Validate());
    return p;
}

funds::BankPosting transfer(Books& b) {
    // Checked but not saved, like the expense vouchers, so that the save itself is left to the
    // case.
    funds::BankPosting p(b.conn(), b.stock(), fundSettings(b));
    p.Transfer.Dates = QDate(2026, 12, 13);
    p.Transfer.Sums = 500;
    p.Transfer.AccountNo1 = QStringLiteral("A2");
    p.Transfer.AccountNo2 = QStringLiteral("A1");
    p.Transfer.ClerkId = QStringLiteral("001");
    p.Transfer.ClerkName = QStringLiteral("李四");
    p.Transfer.Remarks = QStringLiteral("备用金");
    refuseNone(p.Validate());
    return p;
}

// ---------------------------------------------------------------- red reversal

// The red reversal of the stored goods document `billNo` of `masterTable`,
// as the document browser runs it.
QString reverseGoods(Books& b, const char* masterTable, const QString& billNo) {
    // The kind is found by its master table. The refusal is asked for first, as a window would,
    // but a refusal just fails the test and the reversal is still tried.
    for (const queries::BillKind& k : queries::BillKinds())
        if (k.masterTable == QLatin1String(masterTable)) {
            const QString refusal = queries::ReversalRefusal(b.conn(), k, billNo);
            if (!refusal.isEmpty()) ADD_FAILURE() << "refused: " << refusal.toStdString();
            return queries::ReverseBill(b.conn(), b.stock(), k, billNo);
        }
    // Reached when no kind has this master table: a misspelt name in a case fails instead of
    // passing without a reversal.
    ADD_FAILURE() << "no document kind of " << masterTable;
    return {};
}

// ---------------------------------------------------------------- wages

wages::WageLine wageLine(const char* clerk, double basic, double addition, double deduction,
                         qint64 id = 0) {
    // An id of 0 marks a line not stored yet; a stored line is changed by giving its own id. The
    // clerk's code also serves as the name.
    wages::WageLine l;
    l.id = id;
    l.values.insert(QStringLiteral("ClerkId"), QString::fromLatin1(clerk));
    l.values.insert(QStringLiteral("ClerkName"), QString::fromLatin1(clerk));
    l.values.insert(QStringLiteral("SalaBasic"), basic);
    l.values.insert(QStringLiteral("I1"), addition);
    l.values.insert(QStringLiteral("D1"), deduction);
    return l;
}
// The wage table 十二月 with the lines of 001 and 002 (numbers: their ids).
void wageTable(Books& b) {
    // The table has to exist before lines can be saved into it. The ids come back in the order of
    // the lines, so place 0 is clerk 001 and place 1 is clerk 002; they are kept as text because
    // the list holds texts.
    wages::CreateWageTable(b.conn(), QStringLiteral("十二月"), QDate(2026, 12, 10),
                           QStringLiteral("张三"));
    for (qint64 id :
         wages::SaveWageLines(b.conn(), QStringLiteral("十二月"),
                              {wageLine("001", 3000, 200, 50), wageLine("002", 2500, 0, 30)}, {},
                              db::RowStamp::NotGuarded()))
        b.numbers << QString::number(id);
}

// ---------------------------------------------------------------- opening stock

stock::OpeningLine opening(const char* goods, double qty, double price) {
    // The amount is worked out here from quantity and price and rounded to two decimals: 12 at 8.5
    // gives 102.
    return {QString::fromLatin1(goods),
            QStringLiteral("01"),
            qty,
            price,
            RoundDigits(2, qty * price),
            0,
            0};
}
// The id is given by the database, so it is looked up when needed and not written into the case.
// This counts on one opening row for the goods.
qint64 openingId(Books& b, const char* goods) {
    return b.conn()
        .scalar(QStringLiteral("SELECT Id FROM FirstStock WHERE GoodsId = ?"),
                {QString::fromLatin1(goods)})
        .toLongLong();
}

// ---------------------------------------------------------------- month closing

// A month of business to close: receipts, issues, a receipt voucher, an
// expense voucher and a wage table in December.
void decemberBusiness(Books& b) {
    // The customer's side runs first, since it inserts the opening stock of G1 in warehouse 01;
    // the receipts that follow then add to that same stock row.
    twoDocuments(b, funds::FundSide::Get);
    twoDocuments(b, funds::FundSide::Pay);
    // Less than the first issue's 120, so the customer still owes something on both issues when
    // the month is closed.
    saveGetPay(b, funds::FundSide::Get, 0, 100);
    fundItem(b, funds::FundItemKind::Fare, "A1", {40, 60}).Save(true);
    wageTable(b);
}
// The progress of a closing: the busy error comes as it reports 100.
admin::Progress busyAtTheEnd(Books& b) {
    // In the plain run there is no BusyOnce and this does nothing, so one case serves both runs.
    // In the forced run the closing reports 100 inside its transaction and fails; the rerun
    // reports 100 again, and that second call is what the check for a rerun counts.
    return [&b](int percent) {
        if (percent == 100 && b.busy) b.busy->now();
    };
}

// ---------------------------------------------------------------- the cases

// Where the busy error comes: the first row a statement writes (the last a
// save or delete writes), or with no table the end of the save's steps.
struct Failing {
    // The SQL keyword goes into the trigger statement as it stands: INSERT, DELETE or UPDATE. An
    // empty table name means that no trigger is made.
    QString event;
    QString table;
};
Failing onInsert(const char* table) {
    return {QStringLiteral("INSERT"), QString::fromLatin1(table)};
}
Failing onDelete(const char* table) {
    return {QStringLiteral("DELETE"), QString::fromLatin1(table)};
}
// The error comes at the first updated row of the table, whichever statement updates it, so the
// table has to be one the work under test updates late.
Failing onUpdate(const char* table) {
    return {QStringLiteral("UPDATE"), QString::fromLatin1(table)};
}

// Deletes the stored document `no` of `module` with the steps of `p`.
template <class Posting>
void removeWith(Books& b, Posting& p, const QString& module, const QString& no) {
    // Works for postings whose steps need nothing but the store and the number. The false says the
    // document is stored already. An assembly also needs its outgoing lines and so does not go
    // through here.
    b.remove(module, no, [&](BillStore& s) { return p.Steps(s, false, no); });
}

// `prepare` may be empty, `save` may not. Both get the account set as an argument and keep nothing
// themselves, since each case runs several times on different ones.
struct Case {
    const char* posting;
    std::function<void(Books&)> prepare;  // saved as it comes in both runs
    std::function<void(Books&)> save;     // the save (or delete) under test
    Failing failing{};
};

// A case is picked by its place in this array and named by its words. The words of two cases must
// differ in more than spaces, punctuation and capitals, or their test names would clash.
const Case kCases[] = {
    {"purchase receipt changed, paid at once",
     [](Books& b) {
         b.numbers << newTrade(b, TradeKind::Receipt, tradeHeader(TradeKind::Receipt),
                               {line("G1", "01", 5, 10)});
     },
     [](Books& b) {
         // The stored line of G1 stays and one of G2 joins it, and the document is now partly
         // paid. One save thus has old postings to replace as well as stock, journal and money
         // rows to write.
         auto lines = b.lines(QStringLiteral("DetailGsIn"), b.numbers.at(0));
         b.add(*lines, line("G2", "01", 3, 20));
         TradeHeader h = tradeHeader(TradeKind::Receipt);
         h.Pay = 30;
         h.AccountNo = QStringLiteral("A1");
         saveTrade(b, TradeKind::Receipt, h, *lines, b.numbers.at(0));
     }},
    {"sales issue changed, emptying a stock",
     [](Books& b) {
         // Three pieces worth 10 have no exact price in two decimals: 3 x 3.33 is 9.99. The change
         // below issues all three, so the stock reaches zero where a rounded cost would leave 0.01
         // behind.
         b.openingStock("G1", "01", 3, 10);
         b.openingStock("G2", "01", 10, 100);
         b.numbers << newTrade(b, TradeKind::Issue, tradeHeader(TradeKind::Issue),
                               {line("G2", "01", 1, 20)});
     },
     [](Books& b) {
         auto lines = b.lines(QStringLiteral("DetailGsO"), b.numbers.at(0));
         b.add(*lines, line("G1", "01", 3, 20));
         TradeHeader h = tradeHeader(TradeKind::Issue);
         h.Pay = 40;
         h.AccountNo = QStringLiteral("A2");
         saveTrade(b, TradeKind::Issue, h, *lines, b.numbers.at(0));
     }},
    {"purchase return refunded",
     [](Books& b) {
         TradeHeader h = tradeHeader(TradeKind::Receipt);
         // The receipt is paid in full, 10 x 10 = 100, so there is money to refund when 4 pieces
         // worth 40 go back.
         h.Pay = 100;
         h.AccountNo = QStringLiteral("A1");
         b.numbers << newTrade(b, TradeKind::Receipt, h, {line("G1", "01", 10, 10)});
     },
     [](Books& b) {
         saveReturn(b, ReturnKind::Purchase, b.numbers.at(0), true, {line("G1", "01", 4, 10)});
     }},
    {"sales return set off",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 80);
         b.numbers << newTrade(b, TradeKind::Issue, tradeHeader(TradeKind::Issue),
                               {line("G1", "01", 5, 12)});
     },
     [](Books& b) {
         // Four parts of the return differ from the case before: a customer, goods coming back in,
         // an unpaid source, and the value of 2 x 12 = 24 set off instead of refunded.
         saveReturn(b, ReturnKind::Sales, b.numbers.at(0), false, {line("G1", "01", 2, 12)});
     }},
    {"purchase order changed, prepaid",
     [](Books& b) {
         auto lines = b.lines(QStringLiteral("DetailInOrder"));
         b.add(*lines, line("G1", "01", 5, 10));
         b.numbers << saveOrder(b, 20, *lines);
     },
     [](Books& b) {
         // The change adds a line for another warehouse and raises the prepayment from 20 to 30,
         // so the money posted with the first save has to be replaced, not added to.
         auto lines = b.lines(QStringLiteral("DetailInOrder"), b.numbers.at(0));
         b.add(*lines, line("G2", "02", 4, 6));
         saveOrder(b, 30, *lines, b.numbers.at(0));
     }},
    {"sales invoice of an issue",
     [](Books& b) {
         b.openingStock("G1", "02", 20, 1600);
         // Two lines with the same goods and warehouse, 10 and 3 pieces. The invoice names the
         // document and the goods but no line of it, so its 6 pieces have to be matched against
         // both.
         b.numbers << newTrade(b, TradeKind::Issue, tradeHeader(TradeKind::Issue),
                               {line("G1", "02", 10, 100), line("G1", "02", 3, 100)});
     },
     [](Books& b) {
         QVariantMap l = line("G1", "", 6, 100);
         l.insert(QStringLiteral("OutBillNo"), b.numbers.at(0));
         saveInvoice(b, {l, line("G2", "", 1, 50)});
     }},
    {"other receipt",
     [](Books& b) {
         // The goods come in at prices other than those of the stock, 8 against 10 and 5 against
         // 6, so a receipt posted twice would show in the cost as well as in the quantity.
         b.openingStock("G1", "01", 4, 40);
         b.openingStock("G2", "01", 1, 6);
     },
     [](Books& b) {
         newStock(b, StockKind::OtherIn, {line("G1", "01", 2, 8), line("G2", "01", 3, 5)});
     }},
    {"other issue changed",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 83);
         b.openingStock("G2", "01", 6, 30);
         b.numbers << newStock(b, StockKind::OtherOut, {line("G1", "01", 3, 0)});
     },
     [](Books& b) {
         auto lines = b.lines(QStringLiteral("DetailOtherOut"), b.numbers.at(0));
         // The change from 3 to 7 must be counted from the stock before the first issue: 10 - 7 =
         // 3 remain. Taking 7 off the 7 left after the first save would give 0. The added line
         // takes all 6 of G2.
         b.retype(*lines, "G1", 7);
         b.add(*lines, line("G2", "01", 6, 0));
         saveStock(b, StockKind::OtherOut, *lines, b.numbers.at(0));
     }},
    {"transfer changed",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 85);
         b.numbers << newStock(b, StockKind::Move, {move("G1", "01", "02", 3, 8.5)});
     },
     [](Books& b) {
         auto lines = b.lines(QStringLiteral("DetailGsM"), b.numbers.at(0));
         // Together with the stored 3 the added 7 empties warehouse 01, and the goods end up in
         // two others. The change has to give the 3 back before it can take 10.
         b.add(*lines, move("G1", "01", "03", 7, 8.5));
         saveStock(b, StockKind::Move, *lines, b.numbers.at(0));
     }},
    {"stocktaking",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 80);
         b.openingStock("G2", "01", 5, 25);
     },
     [](Books& b) {
         // A stocktaking line holds the book quantity, the counted one and their difference as the
         // quantity that is posted. G1 is 2 over, worth 16; G2 is 5 short, worth -25, and its
         // stock goes to zero.
         const auto counted = [](const char* goods, double book, double counted, double price) {
             return QVariantMap{{QStringLiteral("GoodsId"), QString::fromLatin1(goods)},
                                {QStringLiteral("StorageNo"), QStringLiteral("01")},
                                {QStringLiteral("Quantity1"), book},
                                {QStringLiteral("Quantity2"), counted},
                                {QStringLiteral("Quantity"), counted - book},
                                {QStringLiteral("Price"), price}};
         };
         newStock(b, StockKind::Check, {counted("G1", 10, 12, 8), counted("G2", 5, 0, 5)}, false);
     }},
    {"revaluation changed",
     [](Books& b) {
         b.openingStock("G1", "01", 30, 240);
         b.openingStock("G2", "01", 10, 50);
         b.numbers << newStock(b, StockKind::ChgPrice, {line("G1", "01", 30, 6)});
     },
     [](Books& b) {
         auto lines = b.lines(QStringLiteral("DetailChgPrice"), b.numbers.at(0));
         // The added line covers 4 of the 10 pieces in stock, whereas the stored one covers the
         // whole 30 of G1.
         b.add(*lines, line("G2", "01", 4, 7));
         saveStock(b, StockKind::ChgPrice, *lines, b.numbers.at(0));
     }},
    {"assembly changed",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 80);
         b.openingStock("G2", "01", 10, 50);
         b.openingStock("G3", "02", 4, 80);
         auto in = b.lines(stock::CombPosting::InTable());
         auto out = b.lines(stock::CombPosting::OutTable());
         b.add(*in, line("G3", "02", 1, 35));
         b.add(*out, line("G1", "01", 2, 8.5));
         b.add(*out, line("G2", "01", 3, 5));
         b.numbers << saveComb(b, *in, *out);
     },
     [](Books& b) {
         // A change needs the stored lines of both tables, since an assembly keeps what goes in
         // and what comes out apart. The new lines then bring the product to 3 pieces and the use
         // of G1 to 6.
         auto in = b.lines(stock::CombPosting::InTable(), b.numbers.at(0));
         auto out = b.lines(stock::CombPosting::OutTable(), b.numbers.at(0));
         b.add(*in, line("G3", "02", 2, 40));
         b.add(*out, line("G1", "01", 4, 8));
         saveComb(b, *in, *out, b.numbers.at(0));
     }},
    {"mix bill",
     {},
     [](Books& b) {
         // This document is built from the connection and the settings, without the stock
         // component. Its save is accordingly told that it posts nothing, and its steps need no
         // store; the busy error still comes at their end.
         stock::MixBill mix(b.conn(), b.settings);
         mix.Header.Dates = QDate(2026, 12, 10);
         mix.Header.ProcGoodsId = mix.Header.ProcGoodsText = QStringLiteral("G3");
         mix.Header.StorageInId = QStringLiteral("02");
         mix.Header.ProcQty = 1;
         auto lines = b.lines(QStringLiteral("DetailGsMix"));
         b.add(*lines, line("G1", "01", 2, 8));
         b.add(*lines, line("G2", "01", 1, 5));
         b.save(
             stock::MixBill::Module(), true, {}, *lines,
             [&] { return mix.Validate(*lines, true, {}); },
             [&](BillStore&) { return mix.Steps(); }, false);
     }},
    {"material issue changed", planTaskIssue,
     [](Books& b) {
         auto lines = b.lines(QStringLiteral("DetailMatOut"), b.numbers.at(2));
         // G1 goes from 20 to 25 and a second line adds 2 of G2, so 7 of its 20 are used. The
         // header is made anew, which is why the link to the task has to be set again.
         b.retype(*lines, "G1", 25);
         b.add(*lines, mat("G2", 2));
         production::ProdHeader h = prodHeader();
         h.ProjNo = b.numbers.at(1);
         saveProd(b, ProdKind::MatOut, h, *lines, b.numbers.at(2));
     }},
    {"material return", planTaskIssue,
     [](Books& b) {
         production::ProdHeader h = prodHeader();
         // Returns part of what the issue took out: 5 of the 20 and 1 of the 5.
         h.MarOutBill = b.numbers.at(2);
         newProd(b, ProdKind::MatIn, h, {mat("G1", 5), mat("G2", 1)});
     }},
    {"completion acceptance", planTaskIssue, [](Books& b) { accept(b); }},
    {"completion acceptance changed into another warehouse",
     [](Books& b) {
         planTaskIssue(b);
         // The first acceptance puts 10 products into warehouse 02; the change then moves it to
         // warehouse 01 with 8. The rows of both warehouses have to come out right, the old one
         // without the products.
         b.numbers << accept(b);
     },
     [](Books& b) { accept(b, b.numbers.at(3), "01", 8); }},
    {"cost allocation",
     [](Books& b) {
         planTaskIssue(b);
         b.numbers << accept(b);
     },
     allocate},
    {"product stock-in", [](Books& b) { b.openingStock("G3", "02", 2, 70); },
     [](Books& b) {
         production::ProdInPosting p(b.conn(), b.stock());
         p.Header.Dates = QDate(2026, 12, 12);
         p.Header.ClerkName = QStringLiteral("李四");
         // The number is plain text: no document under it is saved in this case.
         p.Header.ProjNo = QStringLiteral("YS261212001");
         auto lines = b.lines(QStringLiteral("DetailProdIn"));
         b.add(*lines, line("G3", "02", 10, 5), false);
         // G1 has no stock row in this account set yet, while G3 already has one in warehouse 02,
         // so the case covers both a stock made by the posting and one added to.
         b.add(*lines, line("G1", "01", 4, 8), false);
         b.save(
             production::ProdInPosting::Module(), true, {}, *lines,
             [&] { return p.Validate(*lines, true, {}); },
             [&](BillStore& s) { return p.Steps(s, true); });
     }},
    {"fixed-asset purchase",
     {},
     [](Books& b) {
         funds::FixMatDoc d;
         d.Dates = QDate(2026, 12, 14);
         d.Code = QStringLiteral("GD001");
         d.Name = QStringLiteral("数控车床");
         d.Amount = 800;
         d.AccountNo = QStringLiteral("A1");
         d.ClerkId = QStringLiteral("001");
         d.ClerkName = QStringLiteral("李四");
         // This save does not run through Books::save, so there are no steps to hang the error on;
         // the trigger on the money journal brings it instead. The same holds for the other money,
         // wage and opening stock cases.
         funds::SaveFixMatDoc(b.conn(), b.stock(), funds::FixMatKind::In, d,
                              {b.settings.SysDate, b.settings.StartDate, b.settings.UseName});
     },
     onInsert("FundGetPayDlt")},
    {"depreciation changed",
     [](Books& b) {
         // The empty number makes this first save a new document of 1000. The case then saves 600
         // under the number it got, and a rerun must not count the first amount again.
         funds::FixMatZjDoc d;
         d.Dates = QDate(2026, 12, 14);
         d.ClerkId = QStringLiteral("001");
         d.Lines = {{QStringLiteral("GD001"), {}, 1000}};
         b.numbers << funds::SaveFixMatZj(
             b.conn(), d, {}, {b.settings.SysDate, b.settings.StartDate, b.settings.UseName});
     },
     [](Books& b) {
         funds::FixMatZjDoc d;
         d.Dates = QDate(2026, 12, 14);
         d.ClerkId = QStringLiteral("001");
         d.Lines = {{QStringLiteral("GD001"), {}, 600}};
         funds::SaveFixMatZj(b.conn(), d, b.numbers.at(0),
                             {b.settings.SysDate, b.settings.StartDate, b.settings.UseName},
                             db::RowStamp::NotGuarded());
     },
     onInsert("FixMat")},
    // Deletes: the stored lines taken back, failing on the master row's delete.
    {"purchase receipt deleted",
     [](Books& b) {
         b.numbers << newTrade(b, TradeKind::Receipt, tradeHeader(TradeKind::Receipt),
                               {line("G1", "01", 5, 10), line("G2", "01", 3, 20)});
     },
     [](Books& b) {
         // A delete fills in no header: what has to be taken back comes from the stored document.
         // The number and the steps are all the store is given.
         TradePosting p(b.conn(), b.stock(), TradeKind::Receipt);
         removeWith(b, p, p.names().module, b.numbers.at(0));
     },
     onDelete("GoodsIn")},
    {"sales return deleted",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 80);
         TradeHeader h = tradeHeader(TradeKind::Issue);
         h.Pay = 60;
         h.AccountNo = QStringLiteral("A2");
         b.numbers << newTrade(b, TradeKind::Issue, h, {line("G1", "01", 5, 12)});
         // Two documents are prepared and just the second, the return, is deleted. The issue it
         // came from stays and must look as it did before the return.
         b.numbers << saveReturn(b, ReturnKind::Sales, b.numbers.at(0), true,
                                 {line("G1", "01", 2, 12)});
     },
     [](Books& b) {
         ReturnPosting p(b.conn(), b.stock(), ReturnKind::Sales);
         removeWith(b, p, p.names().module, b.numbers.at(1));
     },
     onDelete("GoodsOutT")},
    {"purchase order deleted",
     [](Books& b) {
         auto lines = b.lines(QStringLiteral("DetailInOrder"));
         b.add(*lines, line("G1", "01", 5, 10));
         b.add(*lines, line("G2", "02", 4, 6));
         b.numbers << saveOrder(b, 0, *lines);
     },
     [](Books& b) {
         OrderPosting p(b.conn(), b.stock(), OrderKind::PurchaseOrder);
         removeWith(b, p, p.names().module, b.numbers.at(0));
     },
     onDelete("GoodsInOrder")},
    {"sales invoice deleted",
     [](Books& b) {
         b.openingStock("G1", "02", 20, 1600);
         b.numbers << newTrade(b, TradeKind::Issue, tradeHeader(TradeKind::Issue),
                               {line("G1", "02", 10, 100)});
         QVariantMap l = line("G1", "", 6, 100);
         l.insert(QStringLiteral("OutBillNo"), b.numbers.at(0));
         b.numbers << saveInvoice(b, {l});
     },
     [](Books& b) {
         InvoicePosting p(b.conn(), b.stock(), InvoiceKind::Sales);
         removeWith(b, p, p.names().module, b.numbers.at(1));
     },
     onDelete("GoodsOutP")},
    {"transfer deleted",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 85);
         // The two lines empty warehouse 01, 3 + 7 = 10, so deleting the transfer has to bring a
         // stock of zero back to 10 and clear the two others.
         b.numbers << newStock(b, StockKind::Move,
                               {move("G1", "01", "02", 3, 8.5), move("G1", "01", "03", 7, 8.5)});
     },
     [](Books& b) {
         stock::StockPosting p(b.conn(), b.stock(), StockKind::Move);
         removeWith(b, p, p.names().module, b.numbers.at(0));
     },
     onDelete("GoodsMove")},
    {"revaluation deleted",
     [](Books& b) {
         b.openingStock("G1", "01", 30, 240);
         b.numbers << newStock(b, StockKind::ChgPrice, {line("G1", "01", 12, 9)});
     },
     [](Books& b) {
         stock::StockPosting p(b.conn(), b.stock(), StockKind::ChgPrice);
         removeWith(b, p, p.names().module, b.numbers.at(0));
     },
     onDelete("GoodsChgPrice")},
    {"assembly deleted",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 80);
         b.openingStock("G2", "01", 10, 50);
         b.openingStock("G3", "02", 4, 80);
         auto in = b.lines(stock::CombPosting::InTable());
         auto out = b.lines(stock::CombPosting::OutTable());
         b.add(*in, line("G3", "02", 1, 35));
         b.add(*out, line("G1", "01", 2, 8.5));
         b.add(*out, line("G2", "01", 3, 5));
         b.numbers << saveComb(b, *in, *out);
     },
     [](Books& b) {
         stock::CombPosting p(b.conn(), b.stock());
         const QString no = b.numbers.at(0);
         // The outgoing lines are loaded first because the steps ask for them; the store's delete
         // is told nothing but the number.
         auto out = b.lines(stock::CombPosting::OutTable(), no);
         b.remove(stock::CombPosting::Module(), no,
                  [&](BillStore& s) { return p.Steps(s, *out, false, no); });
     },
     onDelete("GoodsComb")},
    {"material issue deleted", planTaskIssue,
     [](Books& b) {
         production::ProductionPosting p(b.conn(), b.stock(), ProdKind::MatOut);
         removeWith(b, p, p.names().module, b.numbers.at(2));
     },
     onDelete("GoodsMatOut")},
    {"completion acceptance deleted",
     [](Books& b) {
         planTaskIssue(b);
         b.numbers << accept(b);
     },
     [](Books& b) {
         production::AcceptancePosting p(b.conn(), b.stock());
         removeWith(b, p, production::AcceptancePosting::Module(), b.numbers.at(3));
     },
     onDelete("GoodsProdCheck")},
    {"cost allocation deleted",
     [](Books& b) {
         planTaskIssue(b);
         b.numbers << accept(b);
         // Needs the acceptance before it, as the allocation picks up acceptances without costs.
         // Its own number comes fifth, after plan, task, issue and acceptance.
         allocate(b);
     },
     [](Books& b) {
         production::AllocationPosting p(b.conn(), b.stock());
         removeWith(b, p, production::AllocationPosting::Module(), b.numbers.at(4));
     },
     onDelete("GoodsProdFare")},
    {"fixed-asset purchase deleted",
     [](Books& b) {
         funds::FixMatDoc d;
         d.Dates = QDate(2026, 12, 14);
         d.Code = QStringLiteral("GD001");
         d.Name = QStringLiteral("数控车床");
         d.Amount = 800;
         d.AccountNo = QStringLiteral("A1");
         d.ClerkId = QStringLiteral("001");
         d.ClerkName = QStringLiteral("李四");
         b.numbers << funds::SaveFixMatDoc(
             b.conn(), b.stock(), funds::FixMatKind::In, d,
             {b.settings.SysDate, b.settings.StartDate, b.settings.UseName});
     },
     [](Books& b) {
         funds::DeleteFixMatDoc(b.conn(), b.stock(), b.numbers.at(0), db::RowStamp::NotGuarded());
     },
     onDelete("FixMat")},
    // Money vouchers: the last table the save writes.
    {"receipt against two documents with a discount",
     [](Books& b) { twoDocuments(b, funds::FundSide::Get); },
     [](Books& b) {
         // Leaves 30 unpaid, so with 120 and 90 open the 180 pays the first document in full and
         // the second in part. The discount of 10 is granted on the second.
         saveGetPay(b, funds::FundSide::Get, 0, openSum(b, funds::FundSide::Get) - 30, 10);
     },
     onInsert("DetailGet")},
    {"payment changed onto a second document",
     [](Books& b) {
         twoDocuments(b, funds::FundSide::Pay);
         b.numbers << saveGetPay(b, funds::FundSide::Pay, 0, 40);
     },
     [](Books& b) {
         // The 40 of the stored payment come free again when it is changed, so they are added to
         // what is still open; 20 stay unpaid. With documents of 100 and 90 that is 150 + 40 - 20
         // = 170: 100 on the first and 70 on the second.
         saveGetPay(b, funds::FundSide::Pay, 0, openSum(b, funds::FundSide::Pay) + 40 - 20, 5,
                    b.numbers.at(0));
     },
     onInsert("DetailPay")},
    {"prepayment received",
     {},
     [](Books& b) { saveGetPay(b, funds::FundSide::Get, 1, 300); },
     onInsert("FundGetPayDlt")},
    {"prepayment moved onto documents",
     [](Books& b) {
         twoDocuments(b, funds::FundSide::Pay);
         // The 500 paid ahead exceed what the two receipts come to, so the amount taken from it
         // below, 10 less than is open, is covered.
         saveGetPay(b, funds::FundSide::Pay, 1, 500);
     },
     [](Books& b) {
         saveGetPay(b, funds::FundSide::Pay, 2, openSum(b, funds::FundSide::Pay) - 10);
     },
     onInsert("DetailPay")},
    {"payment deleted",
     [](Books& b) {
         twoDocuments(b, funds::FundSide::Pay);
         b.numbers << saveGetPay(b, funds::FundSide::Pay, 0, 150, 5);
     },
     [](Books& b) {
         funds::FundGetPayPosting(b.conn(), b.stock(), funds::FundSide::Pay, fundSettings(b))
             .Delete(b.numbers.at(0), db::RowStamp::NotGuarded());
     },
     onDelete("GoodsPay")},
    {"expense voucher",
     {},
     [](Books& b) {
         fundItem(b, funds::FundItemKind::Fare, "A1", {120, 80}).Save(true);
     },
     onInsert("DetailFare")},
    {"other income changed to another account",
     [](Books& b) {
         b.numbers << fundItem(b, funds::FundItemKind::Income, "A2", {100, 200}).Save(true);
     },
     [](Books& b) {
         // Account A2 has to give back the 300 of the first save while A1 takes the new total of
         // 430. The number of items grows from two to three as well, so stored items must be
         // replaced, not just rewritten.
         fundItem(b, funds::FundItemKind::Income, "A1", {150, 250, 30})
             .Save(false, b.numbers.at(0), db::RowStamp::NotGuarded());
     },
     onInsert("DetailIncome")},
    {"bank transfer", {}, [](Books& b) { transfer(b).Save(); }, onInsert("FundGetPayDlt")},
    // Red reversals: the source's link to its reversing copy, written last.
    {"sales issue reversed",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 80);
         b.openingStock("G2", "02", 6, 30);
         // The second line takes all 6 of G2 in warehouse 02, so the reversal has to fill a stock
         // that stands at zero as well as add to one that does not.
         b.numbers << newTrade(b, TradeKind::Issue, tradeHeader(TradeKind::Issue),
                               {line("G1", "01", 4, 12), line("G2", "02", 6, 7)});
     },
     [](Books& b) { reverseGoods(b, "GoodsOut", b.numbers.at(0)); }, onUpdate("GoodsOut")},
    {"purchase return refunded reversed",
     [](Books& b) {
         TradeHeader h = tradeHeader(TradeKind::Receipt);
         h.Pay = 100;
         h.AccountNo = QStringLiteral("A1");
         b.numbers << newTrade(b, TradeKind::Receipt, h, {line("G1", "01", 10, 10)});
         // The return under test is at place 1. It moved goods, a debt and, through the refund, an
         // account, and its reversal must undo the three together.
         b.numbers << saveReturn(b, ReturnKind::Purchase, b.numbers.at(0), true,
                                 {line("G1", "01", 4, 10)});
     },
     [](Books& b) { reverseGoods(b, "GoodsInT", b.numbers.at(1)); }, onUpdate("GoodsInT")},
    {"sales return set off reversed",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 80);
         b.numbers << newTrade(b, TradeKind::Issue, tradeHeader(TradeKind::Issue),
                               {line("G1", "01", 5, 12)});
         b.numbers << saveReturn(b, ReturnKind::Sales, b.numbers.at(0), false,
                                 {line("G1", "01", 2, 12)});
     },
     [](Books& b) { reverseGoods(b, "GoodsOutT", b.numbers.at(1)); }, onUpdate("GoodsOutT")},
    {"purchase order reversed",
     [](Books& b) {
         auto lines = b.lines(QStringLiteral("DetailInOrder"));
         b.add(*lines, line("G1", "01", 5, 10));
         b.add(*lines, line("G2", "02", 4, 6));
         b.numbers << saveOrder(b, 0, *lines);
     },
     [](Books& b) { reverseGoods(b, "GoodsInOrder", b.numbers.at(0)); }, onUpdate("GoodsInOrder")},
    {"material issue reversed", planTaskIssue,
     [](Books& b) { reverseGoods(b, "GoodsMatOut", b.numbers.at(2)); }, onUpdate("GoodsMatOut")},
    {"transfer reversed",
     [](Books& b) {
         b.openingStock("G1", "01", 10, 85);
         b.numbers << newStock(b, StockKind::Move,
                               {move("G1", "01", "02", 3, 8.5), move("G1", "01", "03", 7, 8.5)});
     },
     [](Books& b) { reverseGoods(b, "GoodsMove", b.numbers.at(0)); }, onUpdate("GoodsMove")},
    {"receipt voucher reversed",
     [](Books& b) {
         twoDocuments(b, funds::FundSide::Get);
         // The amount of 150 reaches the second document and carries a discount of 8, so the
         // reversal has to reopen both documents and take the discount back too.
         b.numbers << saveGetPay(b, funds::FundSide::Get, 0, 150, 8);
     },
     [](Books& b) {
         funds::FundGetPayPosting(b.conn(), b.stock(), funds::FundSide::Get, fundSettings(b))
             .Reverse(b.numbers.at(0));
     },
     onUpdate("GoodsGet")},
    {"prepayment reversed",
     [](Books& b) { b.numbers << saveGetPay(b, funds::FundSide::Pay, 1, 300); },
     [](Books& b) {
         funds::FundGetPayPosting(b.conn(), b.stock(), funds::FundSide::Pay, fundSettings(b))
             .Reverse(b.numbers.at(0));
     },
     onUpdate("GoodsPay")},
    {"expense voucher reversed",
     [](Books& b) {
         b.numbers << fundItem(b, funds::FundItemKind::Fare, "A1", {120, 80}).Save(true);
     },
     [](Books& b) {
         funds::FundItemPosting(b.conn(), b.stock(), funds::FundItemKind::Fare, fundSettings(b))
             .Reverse(b.numbers.at(0));
     },
     onUpdate("GoodsFare")},
    {"bank transfer reversed", [](Books& b) { b.numbers << transfer(b).Save(); },
     [](Books& b) {
         funds::BankPosting(b.conn(), b.stock(), fundSettings(b)).Reverse(b.numbers.at(0));
     },
     onUpdate("GoodsBank")},
    // Wage tables.
    {"wage table created",
     {},
     [](Books& b) {
         wages::CreateWageTable(b.conn(), QStringLiteral("十二月"), QDate(2026, 12, 10),
                                QStringLiteral("张三"));
     },
     onInsert("SalaTable")},
    {"wage lines changed, deleted and added", wageTable,
     [](Books& b) {
         // One save does three things: it changes the stored line of 001 by its id, deletes the
         // stored line of 002 and adds a new one for the same clerk under id 0, and adds 003. A
         // rerun must not leave 002 there twice or missing.
         wages::SaveWageLines(b.conn(), QStringLiteral("十二月"),
                              {wageLine("001", 3200, 100, 60, b.numbers.at(0).toLongLong()),
                               wageLine("002", 2500, 0, 30), wageLine("003", 1800, 50, 0)},
                              {b.numbers.at(1).toLongLong()}, db::RowStamp::NotGuarded());
     },
     onInsert("SalaTableDlt")},
    {"wage table deleted", wageTable,
     [](Books& b) {
         wages::DeleteWageTable(b.conn(), QStringLiteral("十二月"), db::RowStamp::NotGuarded());
     },
     onDelete("SalaTable")},
    // Opening stock.
    {"opening stock entered over a stored row",
     [](Books& b) {
         stock::SaveOpeningStock(b.conn(), b.stock(), QStringLiteral("01"), {},
                                 {opening("G1", 10, 8)}, true);
     },
     [](Books& b) {
         // G1 already has an opening row from the preparation, while G2 has none, so the save
         // meets both a stored row and a new one.
         stock::SaveOpeningStock(b.conn(), b.stock(), QStringLiteral("01"), QStringLiteral("盘点"),
                                 {opening("G1", 12, 8.5), opening("G2", 5, 6)}, true);
     },
     onInsert("FirstStock")},
    {"opening stock changed",
     [](Books& b) {
         stock::SaveOpeningStock(b.conn(), b.stock(), QStringLiteral("01"), {},
                                 {opening("G1", 10, 8), opening("G2", 5, 6)}, true);
         // Three pieces leave before the opening stock is changed, so current and opening quantity
         // differ. With an opening of 14 instead of 10 the stock must come to 14 - 3 = 11, in step
         // with the journal.
         newStock(b, StockKind::OtherOut, {line("G1", "01", 3, 0)});
     },
     [](Books& b) {
         stock::ChangeOpeningStock(b.conn(), b.stock(), openingId(b, "G1"), opening("G1", 14, 7),
                                   {}, db::RowStamp::NotGuarded());
     },
     onUpdate("FirstStock")},
    {"opening stock deleted",
     [](Books& b) {
         stock::SaveOpeningStock(b.conn(), b.stock(), QStringLiteral("01"), {},
                                 {opening("G1", 10, 8), opening("G2", 5, 6)}, true);
     },
     [](Books& b) {
         // The id is read just before the delete, from the account set of this run.
         stock::DeleteOpeningStock(b.conn(), b.stock(), openingId(b, "G2"),
                                   db::RowStamp::NotGuarded());
     },
     onDelete("FirstStock")},
    // Month closing: the busy error as the closing reports its end.
    {"month closed", decemberBusiness,
     [](Books& b) {
         // No table is named for this case: the closing reports its progress, and the error comes
         // at 100. The start date passed is the first day of the month being closed, not the
         // settings' 1 January.
         admin::CloseMonth(b.conn(), {2026, 12}, b.settings.SysDate, QDate(2026, 12, 1),
                           busyAtTheEnd(b));
     }},
    {"month closing undone",
     [](Books& b) {
         decemberBusiness(b);
         // Closed without a progress function, since this belongs to the preparation and must go
         // through at the first attempt. It is the undoing below that meets the error.
         admin::CloseMonth(b.conn(), {2026, 12}, b.settings.SysDate, QDate(2026, 12, 1));
     },
     [](Books& b) {
         admin::UndoMonthClose(b.conn(), {2026, 12}, busyAtTheEnd(b));
     }},
};

// One case on one engine; the PostgreSQL cases are skipped, with a message,
// when the environment names no server.
class PostingRerunTest : public ::testing::TestWithParam<std::tuple<db::Engine, std::size_t>> {
  protected:
    void SetUp() override {
        if (engine() == db::Engine::PostgreSQL && !test::PgServer::named()) {
            // Where a server is required, a missing one is a failure, so a run set up to cover
            // PostgreSQL cannot pass by skipping it. The failure returns from here, so the skip
            // below is not reached.
            if (test::PgServer::required())
                FAIL() << "ERP_TEST_PG_REQUIRED is set but no ERP_TEST_PG_HOST";
            GTEST_SKIP() << "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
        }
    }
    db::Engine engine() const { return std::get<0>(GetParam()); }
    const Case& rerunCase() const { return kCases[std::get<1>(GetParam())]; }

    // The account set's rows after the case; with `forced`, the save under
    // test met the engine's busy error once.
    QMap<QString, QStringList> run(bool forced) {
        const Case& c = rerunCase();
        // Each run gets an account set of its own, filled in the same way, so documents get the
        // same numbers in both and the rows can be compared as they are.
        Books b(engine());
        if (c.prepare) c.prepare(b);
        // Comes after the preparation on purpose: the first call fails, and a document saved
        // before would have used it up. With no table named, the error is left to the save's last
        // step or to the progress of the closing.
        if (forced) {
            b.busy = std::make_unique<BusyOnce>(b.conn());
            if (!c.failing.table.isEmpty()) b.busy->failOn(c.failing.event, c.failing.table);
        }
        c.save(b);
        // Guards against an empty proof. A count of 0 would mean that the failing point was not
        // reached, and the comparison would then hold two ordinary runs against each other.
        if (forced) {
            EXPECT_GE(b.busy->calls(), 2) << "no rerun";
        }
        // Both runs are also held against the books check, since two account sets can be alike and
        // wrong in the same way.
        EXPECT_EQ(b.disagreements(), QStringList());
        return b.rows();
    }
};

void expectSameRows(const QMap<QString, QStringList>& plain,
                    const QMap<QString, QStringList>& rerun) {
    // The table names are compared first, which catches a table that has rows in the rerun alone;
    // the loop below goes over the tables of the plain run and would miss it. The texts are turned
    // into standard strings so that a failure prints them readably.
    EXPECT_EQ(rerun.keys().join(QLatin1Char(' ')).toStdString(),
              plain.keys().join(QLatin1Char(' ')).toStdString());
    for (auto it = plain.cbegin(); it != plain.cend(); ++it)
        EXPECT_EQ(rerun.value(it.key()).join(QLatin1Char('\n')).toStdString(),
                  it.value().join(QLatin1Char('\n')).toStdString())
            << it.key().toStdString();
}

TEST_P(PostingRerunTest, PostsLikeTheFirstAttempt) {
    // The plain run sets the measure and has to finish first; its rows are plain texts, so they
    // outlive the account set they came from.
    const QMap<QString, QStringList> plain = run(false);
    expectSameRows(plain, run(true));
}

// "SQLite_PurchaseReceiptChangedPaidAtOnce": the engine and the case's words.
std::string caseName(const ::testing::TestParamInfo<PostingRerunTest::ParamType>& info) {
    // The engine's name comes from the helper the other tests use, which expects a parameter of
    // the engine alone, so one is made up for the call.
    std::string name = test::engineParamName({std::get<0>(info.param), info.index}) + "_";
    // True at the start and after a character that is neither letter nor digit. Such characters
    // are dropped, as test names may not hold them, and the next letter becomes a capital:
    // "fixed-asset purchase" turns into "FixedAssetPurchase".
    bool upper = true;
    for (const char* p = kCases[std::get<1>(info.param)].posting; *p; ++p) {
        const char ch = *p;
        // The cast is needed because isalnum is undefined for negative values, which a plain char
        // can have.
        if (!std::isalnum(static_cast<unsigned char>(ch))) {
            upper = true;
            continue;
        }
        name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
        upper = false;
    }
    return name;
}

// Each case runs on both engines. The range is taken from the size of the array, so a case added
// there is run without a change here.
INSTANTIATE_TEST_SUITE_P(Postings, PostingRerunTest,
                         ::testing::Combine(::testing::Values(db::Engine::SQLite,
                                                              db::Engine::PostgreSQL),
                                            ::testing::Range<std::size_t>(0, std::size(kCases))),
                         caseName);

// Year closing writes the new account set in a transaction on a connection of
// its own; the busy error comes on its last statement there (AcctInfo's
// start date and names). The new account set made once as it comes and once
// rerun, from the same closed year under the same name, holds the same rows.
class YearCloseRerunTest : public ::testing::TestWithParam<db::Engine> {
  protected:
    void SetUp() override {
        if (GetParam() == db::Engine::PostgreSQL && !test::PgServer::named()) {
            if (test::PgServer::required())
                FAIL() << "ERP_TEST_PG_REQUIRED is set but no ERP_TEST_PG_HOST";
            GTEST_SKIP() << "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
        }
        // The process id keeps test programs running side by side on one server apart, the serial
        // the tests within one program.
        static int serial = 0;
        tag_ = QStringLiteral("r%1x%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        const server::ServerSettings s =
            test::PgServer::accountServer(GetParam(), dir_.path(), tag_);
        // Kept for the clean-up, which drops this database after the server object is gone.
        catalogue_ = s.catalogueDatabase;
        server_ = server::AccountServer::connect(s);
    }
    void TearDown() override {
        // There is no server object after a skipped or failed set-up, and then nothing to clean
        // up.
        if (!server_) return;
        try {
            // Finds something to drop when a closing stopped halfway; one that went through has
            // dropped its database already. An error here is swallowed so that the catalogue is
            // still cleaned up.
            if (server_->databaseExists(name())) server_->dropDatabase(name());
        } catch (...) {
        }
        // The connections must be closed first: PostgreSQL refuses to drop a database somebody is
        // connected to.
        server_.reset();
        if (GetParam() == db::Engine::PostgreSQL)
            test::PgServer::dropDatabase(catalogue_.toLower());
    }
    // Both closings use the same name, because the name is part of the rows they write and a
    // difference there would look like a failed rerun.
    QString name() const { return QStringLiteral("ny_") + tag_; }

    // The rows of the new account set closed from `b`, which goes again
    // afterwards; with `forced` its transaction met the busy error once.
    QMap<QString, QStringList> closeYear(Books& b, bool forced) {
        // Both live out here because they are made inside the progress function and read after the
        // closing returns. The connection is declared first, so that on an exception BusyOnce goes
        // before the connection it refers to.
        std::unique_ptr<db::Connection> mine;
        std::unique_ptr<BusyOnce> busy;
        admin::CloseYear(
            *server_, b.conn(),
            {QStringLiteral("2026"), name(), QStringLiteral("2027年帐套"), QDate(2026, 12, 31), 2},
            [&](int percent) {
                // The new account set has its schema, its transaction is to come.
                if (!forced || percent != 20) return;
                // The new database does not exist before the closing starts, so the trigger can be
                // set up no earlier than this report. It needs a connection of its own, as the
                // closing does not hand out the one it works on.
                mine = db::Connection::open(server_->databaseSettings(name()));
                // The statement to fail runs on the closing's connection, not on this one, so the
                // function must reach all open connections to the new database and the trigger
                // must be stored in it.
                busy = std::make_unique<BusyOnce>(*mine, true);
                busy->failOn(QStringLiteral("UPDATE"), QStringLiteral("AcctInfo"));
            });
        // A missing BusyOnce means that the report of 20 did not come, which is a failure just
        // like a missing rerun.
        if (forced) {
            EXPECT_TRUE(busy && busy->calls() >= 2) << "no rerun";
        }
        QMap<QString, QStringList> rows;
        {
            // Read through a connection that closes at the end of this block, before the database
            // is dropped. Reading fires no trigger, so it does not matter that this connection
            // lacks the function.
            auto made = db::Connection::open(server_->databaseSettings(name()));
            rows = tableRows(*made);
        }
        // BusyOnce refers to the connection, so it goes first; the connection must go before the
        // drop below.
        busy.reset();
        mine.reset();
        // Takes the new account set off the catalogue's list and drops its database, so the second
        // closing finds the name as free as the first did.
        server_->catalogue().execute(QStringLiteral("DELETE FROM AcctSetJ WHERE DBName = ?"),
                                     {name()});
        server_->dropDatabase(name());
        return rows;
    }

    QTemporaryDir dir_;
    QString tag_, catalogue_;
    std::unique_ptr<server::AccountServer> server_;
};

TEST_P(YearCloseRerunTest, OpensTheNewYearLikeTheFirstAttempt) {
    // One closed year serves both closings, unlike the documents above, where each run has its own
    // account set: the closing writes to a database of its own, which is removed after each.
    Books b(GetParam());
    b.conn().execute(
        QStringLiteral("INSERT INTO AcctInfo (AcctName, DBName, StartDate) "
                       "VALUES ('2026年帐套', 'old', '2026-01-01')"));
    // This stock is not touched by the month's business, which works in warehouse 01, so the new
    // year also has to take over goods that did not move.
    b.openingStock("G2", "02", 6, 30);
    decemberBusiness(b);
    // The last month is closed before the year is, once and outside the comparison, so both
    // closings start from the same closed books.
    admin::CloseMonth(b.conn(), {2026, 12}, b.settings.SysDate, QDate(2026, 12, 1));
    const QMap<QString, QStringList> plain = closeYear(b, false);
    // Tables without rows are not in the map, so these two checks prove that the closing wrote
    // opening stock and account data. Without them two empty results would pass as equal.
    ASSERT_TRUE(plain.contains(QStringLiteral("FirstStock")));
    ASSERT_TRUE(plain.contains(QStringLiteral("AcctInfo")));
    expectSameRows(plain, closeYear(b, true));
}

INSTANTIATE_TEST_SUITE_P(Postings, YearCloseRerunTest,
                         ::testing::Values(db::Engine::SQLite, db::Engine::PostgreSQL),
                         test::engineParamName);

}  // namespace
}  // namespace erp
