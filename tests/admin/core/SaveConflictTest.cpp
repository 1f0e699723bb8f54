// Two workstations on one account set, each on its own connection, change the
// same stored document or record: the later save (or delete) of what the other
// one changed or deleted since it was read is refused with the message, writes
// nothing, and leaves the earlier one's change as it was stored; the books
// agree with their journals afterwards. One row per family of store: goods,
// stock and production documents, money vouchers, fixed-asset documents, wage
// tables and master-data records.
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "frame/core/BookCheck.h"
#include "funds/core/FixMatPosting.h"
#include "funds/core/FundRuntime.h"
#include "platform/db/RowStamp.h"
#include "production/core/ProductionPosting.h"
#include "stock/core/StockPosting.h"
#include "tests/admin/core/ClosingFixture.h"
#include "wages/core/Wages.h"

namespace erp::trade_core_test {
namespace {

using db::RowStamp;

// A workstation: its connection and its posting component.
struct Workstation {
    // Both members are references, so copying a Workstation into the family functions shares the
    // connection and posting component rather than duplicating them. The fixture owns both, and a
    // Workstation must not be used after TearDown has reset them.
    db::Connection& conn;
    TVQExportStock& stock;
};

// A family of store as the table below races it. `make` stores a document (or
// record) and returns its key; `read` is what a window reads with it (its
// change stamp); `change` saves it with `value` in place of what was read,
// `remove` deletes it, both guarded by the stamp read; `shown` is the stored
// document as text.
struct Family {
    const char* name;
    // Called once per race, always on the first workstation. The key it returns is handed to every
    // other function of the row, so it has to be the value that `read` and `shown` look up.
    std::function<QString(Workstation)> make;
    std::function<RowStamp(Workstation, const QString&)> read;
    // Returns nothing even where the function behind it returns a number: a refusal is reported
    // only by the exception it throws.
    std::function<void(Workstation, const QString&, int value, const RowStamp&)> change;
    std::function<void(Workstation, const QString&, const RowStamp&)> remove;
    // Takes a bare connection rather than a Workstation, since it only queries. A deleted document
    // gives empty text.
    std::function<QString(db::Connection&, const QString&)> shown;
};

// The documents and the wage table are checked against these three messages, the master-data
// records against the kRecord ones below. The texts are compared in full, so a change of wording
// in the program has to be repeated here.
const QString kChanged = QStringLiteral("此单已被其他用户修改，请重新调出后再修改。");
const QString kGone = QStringLiteral("此单已被其他用户删除，不能保存。");
const QString kChangedBeforeDelete = QStringLiteral("此单已被其他用户修改，请重新调出后再删除。");
const QString kRecordChanged = QStringLiteral("此记录已被其他用户修改，请重新调出后再修改。");
const QString kRecordGone = QStringLiteral("此记录已被其他用户删除，不能保存。");
const QString kRecordChangedBeforeDelete =
    QStringLiteral("此记录已被其他用户修改，请重新调出后再删除。");

// The rows of a statement as "a|b|c" lines.
QString rowsText(db::Connection& c, const QString& sql, const QVariantList& params) {
    QStringList out;
    QSqlQuery q = c.select(sql, params);
    while (q.next()) {
        QStringList values;
        // A NULL column turns into an empty string, so NULL and '' look the same in the compared
        // text.
        for (int i = 0; i < q.record().count(); ++i) values << q.value(i).toString();
        out << values.join(QLatin1Char('|'));
    }
    // No rows give an empty string; a single row gives no trailing newline.
    return out.join(QLatin1Char('\n'));
}

// The stamp a window reads with the master row it shows.
RowStamp shownStamp(db::Connection& c, const QString& table, const QString& key,
                    const QString& number) {
    // The whole row is selected because the stamp is taken from the open dataset, so its stamp
    // column has to be among the columns read. Table and key are put into the statement as names,
    // while the number goes in as a parameter.
    db::SqlQuery q(&c);
    q.setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :No").arg(table, key));
    q.setParam(QStringLiteral("No"), number);
    q.open();
    return db::RowStampOf(q);
}

// Adds a second connection with its own posting component to the closing fixture, builds the table
// of families the document test walks through, and supplies the two checks made after each
// refusal: `written` for side effects and `expectCleanBooks` for the books. The families capture
// `this`, so they must not outlive the fixture.
class SaveConflictTest : public ClosingFixture {
  protected:
    void SetUp() override {
        ClosingFixture::SetUp();
        // GTEST_SKIP in the base SetUp only leaves that function. Without this return the inserts
        // and the second connection below would still run on a fixture that was not set up.
        if (IsSkipped()) return;
        // The asset that the depreciation family writes off; its document refers to GD001.
        exec("INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床')");
        exec("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000)");
        other_ = openAnother();
        // The posting component holds the raw pointer of the second connection, so the connection
        // has to be opened first and closed last.
        otherStock_ = std::make_unique<TVQExportStock>(other_.get(), QStringLiteral("GoodsStock"));
        otherStock_->setSettingsSource(erp::PostingSettingsFromRuntime);
    }
    void TearDown() override {
        // Reverse order of SetUp: first the component that points at the connection, then the
        // connection, and only then the base fixture with the first workstation.
        otherStock_.reset();
        other_.reset();
        ClosingFixture::TearDown();
    }

    // Workstation a uses the fixture's own connection, b the second one. In the document races b
    // writes first and a is the one refused.
    Workstation a() { return {conn(), stock_}; }
    Workstation b() { return {*other_, *otherStock_}; }

    // The lines of a goods document of `detail` (none for an empty number).
    static std::unique_ptr<db::SqlQuery> lines(db::Connection& c, const QString& detail,
                                               const QString& number) {
        auto q = std::make_unique<db::SqlQuery>(&c);
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d "
                                 "LEFT JOIN Goods g ON g.Id = d.GoodsId WHERE d.BillNo = :BillNo "
                                 "ORDER BY d.ItemIndex")
                      .arg(detail));
        q->setParam(QStringLiteral("BillNo"), number);
        q->open();
        return q;
    }
    // A goods document of one line of G1 in 01: `quantity` at 10.
    void setLine(db::DataSet& l, double quantity) {
        // An empty dataset means a new document, or one whose lines are gone, and gets a full
        // line. Otherwise the first line is edited and only its quantity changes, so goods,
        // storage and price stay as stored.
        if (l.isEmpty()) {
            l.append();
            // The column list serves detail tables of several kinds. A column the table lacks is
            // skipped through findField instead of failing.
            for (const auto& [column, value] :
                 {std::pair{"ItemIndex", QVariant(1)}, std::pair{"GoodsId", QVariant("G1")},
                  std::pair{"StorageNo", QVariant("01")}, std::pair{"CostPrice", QVariant(0)}})
                if (db::Field* f = l.findField(QString::fromLatin1(column))) f->setValue(value);
            // Price and quantity go in as typed text through ApplyLineText, unlike the plain
            // columns above, so that the line's dependent amounts are worked out as they are for a
            // user's entry.
            ApplyLineText(l, LineField::Price, QStringLiteral("10"),
                          LineAmountSettings::Of(settings_));
        } else {
            l.first();
            l.edit();
        }
        // Runs for new and existing lines alike, after the price is there. For a change to 2 the
        // line becomes quantity 2 at price 10.
        ApplyLineText(l, LineField::Quantity, QString::number(quantity),
                      LineAmountSettings::Of(settings_));
        l.post();
    }

    // A family of goods documents saved through the common store: `posting`
    // gives the kind's posting on a workstation, with its header.
    template <class Posting>
    Family goodsFamily(const char* name, const QString& module, const QString& master,
                       const QString& detail,
                       std::function<std::unique_ptr<Posting>(Workstation)> posting) {
        // One function serves both creating and changing: an empty number means a new document, as
        // the isEmpty() arguments tell the store. It captures the posting factory and table names
        // by value because the returned Family outlives this call, and `this` for setLine.
        auto save = [=, this](Workstation w, const QString& no, int value, const RowStamp& read) {
            auto p = posting(w);
            BillStore store(w.conn, ReadBillTables(w.conn, module), &w.stock);
            // The lines are read afresh at save time, so they may already hold the other
            // workstation's figures. Only `read` is as old as the window, which leaves the stamp
            // as the thing that shows the conflict. If the document was deleted meanwhile, the
            // dataset is empty and setLine appends a line.
            auto l = lines(w.conn, detail, no);
            setLine(*l, value);
            BillSteps steps = p->Steps(store, no.isEmpty(), no);
            // Has to be set before Save: this is how the stamp the window read reaches the store.
            steps.ReadStamp = read;
            db::SqlQuery masterRow;
            return store.Save(no.isEmpty(), no, masterRow, *l, steps);
        };
        // The new document starts with quantity 1 and a default stamp, since nothing has been read
        // yet. The races then write 2 from b and 3 from a, so the stored text tells whose save
        // went through.
        return {name,
                [=](Workstation w) { return save(w, QString(), 1, {}); },
                [=](Workstation w, const QString& no) {
                    return shownStamp(w.conn, master, QStringLiteral("BillNo"), no);
                },
                save,
                [=](Workstation w, const QString& no, const RowStamp& read) {
                    // The posting is built anew for each delete, and its steps are asked for with
                    // the "new document" flag off.
                    auto p = posting(w);
                    BillStore store(w.conn, ReadBillTables(w.conn, module), &w.stock);
                    BillSteps steps = p->Steps(store, false, no);
                    steps.ReadStamp = read;
                    store.Delete(no, steps);
                },
                [=](db::Connection& c, const QString& no) {
                    // Joins master and lines, giving one text line per detail line with date,
                    // goods and quantity. After b's change the last part is 2.
                    return rowsText(c,
                                    QStringLiteral("SELECT m.Dates, d.GoodsId, d.Quantity FROM %1 "
                                                   "m JOIN %2 d ON d.BillNo = m.BillNo WHERE "
                                                   "m.BillNo = ?")
                                        .arg(master, detail),
                                    {no});
                }};
    }

    // A money voucher: an expense of `value` paid from A1.
    funds::FundItemPosting fare(Workstation w, int value) {
        // The header total and the single line carry the same value, so the voucher adds up
        // whatever amount the race passes: 2 gives a total of 2 and one line of 2.
        funds::FundItemPosting p(w.conn, w.stock, funds::FundItemKind::Fare,
                                 funds::FundSettingsFromRuntime());
        p.Header.Dates = QDate(2026, 12, 9);
        p.Header.Total = value;
        p.Header.AccountNo = QStringLiteral("A1");
        p.Header.ClerkId = QStringLiteral("001");
        p.Header.ClerkName = QStringLiteral("李四");
        p.Lines << funds::FundItemLine{QStringLiteral("F1"), QStringLiteral("摘要"), double(value)};
        return p;
    }

    // Each row adapts one kind of store to the same five functions, so the test body needs no
    // knowledge of the kind. To cover another store, add a row whose `make` can run again after
    // its document was deleted, because it is called once per race.
    QList<Family> families() {
        using production::ProdKind;
        using production::ProductionPosting;
        using stock::StockKind;
        using stock::StockPosting;
        const auto& issue = TradeNames::Of(TradeKind::Issue);
        const auto& otherIn = stock::StockNames::Of(StockKind::OtherIn);
        const auto& matOut = production::ProdNames::Of(ProdKind::MatOut);
        // Taken from the runtime once, when the list is built, and copied into the depreciation
        // functions.
        const funds::FixMatSettings fix{Rt().SysDate, Rt().StartDate, Rt().UseName};
        // The same document with another amount. Building it in one place keeps date and asset
        // equal, so only the amount differs between the two workstations.
        const auto zj = [](int value) {
            return funds::FixMatZjDoc{
                QDate(2026, 12, 7), {}, {}, {{QStringLiteral("GD001"), {}, double(value)}}};
        };
        return {
            goodsFamily<TradePosting>(
                "sales issue", issue.module, issue.masterTable, issue.detailTable,
                [this](Workstation w) {
                    // Only the header differs between the three goods families; lines, stamp
                    // handling and deletion are shared through goodsFamily.
                    auto p = std::make_unique<TradePosting>(w.conn, w.stock, TradeKind::Issue);
                    p->Header = header(TradeKind::Issue);
                    return p;
                }),
            goodsFamily<StockPosting>(
                "other receipt", otherIn.module, otherIn.masterTable, otherIn.detailTable,
                [](Workstation w) {
                    auto p = std::make_unique<StockPosting>(w.conn, w.stock, StockKind::OtherIn);
                    p->Header.Dates = QDate(2026, 12, 10);
                    p->Header.TypeText = QStringLiteral("其他");
                    return p;
                }),
            goodsFamily<ProductionPosting>(
                "material issue", matOut.module, matOut.masterTable, matOut.detailTable,
                [](Workstation w) {
                    auto p = std::make_unique<ProductionPosting>(w.conn, w.stock, ProdKind::MatOut);
                    p->Header.Dates = QDate(2026, 12, 10);
                    return p;
                }),
            {"expense voucher", [this](Workstation w) { return fare(w, 10).Save(true); },
             [](Workstation w, const QString& no) {
                 return shownStamp(w.conn, QStringLiteral("GoodsFare"),
                                   QStringLiteral("FundBillNo"), no);
             },
             [this](Workstation w, const QString& no, int value, const RowStamp& read) {
                 // The voucher is rebuilt from scratch with the new value instead of being loaded,
                 // so apart from the number, the stamp is the only thing that ties it to what was
                 // read.
                 funds::FundItemPosting p = fare(w, value);
                 SaveVoucher(p.store(), p, false, no, Rt().SysDate, read);
             },
             [this](Workstation w, const QString& no, const RowStamp& read) {
                 // The amount here is fixed at 10 although the stored voucher may hold 2 or 3 by
                 // then. The books are checked again in the next race or family, after such a
                 // delete.
                 funds::FundItemPosting p = fare(w, 10);
                 DeleteVoucher(p.store(), p, no, read);
             },
             [](db::Connection& c, const QString& no) {
                 return rowsText(c,
                                 QStringLiteral("SELECT m.FareSum, d.ItemSum FROM GoodsFare m "
                                                "JOIN DetailFare d ON d.FundBillNo = m.FundBillNo "
                                                "WHERE m.FundBillNo = ?"),
                                 {no});
             }},
            {"depreciation",
             [=](Workstation w) { return funds::SaveFixMatZj(w.conn, zj(10), {}, fix); },
             [](Workstation w, const QString& no) {
                 return shownStamp(w.conn, QStringLiteral("FixMat"), QStringLiteral("FundBillNo"),
                                   no);
             },
             [=](Workstation w, const QString& no, int value, const RowStamp& read) {
                 funds::SaveFixMatZj(w.conn, zj(value), no, fix, read);
             },
             [](Workstation w, const QString& no, const RowStamp& read) {
                 funds::DeleteFixMatZj(w.conn, no, read);
             },
             [](db::Connection& c, const QString& no) {
                 return rowsText(c,
                                 QStringLiteral("SELECT Code, ZjSum FROM FixMat WHERE "
                                                "FundBillNo = ?"),
                                 {no});
             }},
            {"wage table",
             [](Workstation w) {
                 // The wage table has a fixed name, not a number given out by the store, so it is
                 // created only when it is missing. As every race ends with it deleted, the next
                 // `make` creates it again.
                 if (!wages::WageTableExists(w.conn, QStringLiteral("十二月")))
                     wages::CreateWageTable(w.conn, QStringLiteral("十二月"), QDate(2026, 12, 1),
                                            QStringLiteral("张三"));
                 // No window has read the table at this point, so the first line is saved with the
                 // explicit unguarded stamp. Id 0 marks a line that is not stored yet.
                 wages::SaveWageLines(w.conn, QStringLiteral("十二月"),
                                      {{0,
                                        {{QStringLiteral("ClerkId"), QStringLiteral("001")},
                                         {QStringLiteral("SalaBasic"), 10}}}},
                                      {}, db::RowStamp::NotGuarded());
                 return QStringLiteral("十二月");
             },
             [](Workstation w, const QString& no) { return wages::WageTableStamp(w.conn, no); },
             [](Workstation w, const QString& no, int value, const RowStamp& read) {
                 // The line's id is looked up at save time. If no line is left, the scalar is null
                 // and the id becomes 0, the same as for a new line in `make`, so the refusal has
                 // to come from the stamp and not from a missing id.
                 const qint64 id =
                     w.conn
                         .scalar(QStringLiteral("SELECT Id FROM SalaTableDlt WHERE cTableId = ?"),
                                 {no})
                         .toLongLong();
                 wages::SaveWageLines(w.conn, no,
                                      {{id,
                                        {{QStringLiteral("ClerkId"), QStringLiteral("001")},
                                         {QStringLiteral("SalaBasic"), value}}}},
                                      {}, read);
             },
             [](Workstation w, const QString& no, const RowStamp& read) {
                 wages::DeleteWageTable(w.conn, no, read);
             },
             [](db::Connection& c, const QString& no) {
                 // The LEFT JOIN keeps a wage table visible even when it has no lines: it then
                 // shows its name with empty fields, while a deleted table gives no text at all.
                 return rowsText(c,
                                 QStringLiteral("SELECT t.cTableId, d.ClerkId, d.SalaBasic FROM "
                                                "SalaTable t LEFT JOIN SalaTableDlt d ON "
                                                "d.cTableId = t.cTableId WHERE t.cTableId = ?"),
                                 {no});
             }},
        };
    }

    // What any save could have written: every document, line, journal and
    // master table's rows and their stamps, the stock, balances and wages.
    QString written() {
        // Tables named outright, whether or not ModuleTable lists them too. The rest come from
        // ModuleTable, so the documents of its modules are covered without being repeated here.
        QStringList tables{QStringLiteral("GsInOutDlt"), QStringLiteral("FundGetPayDlt"),
                           QStringLiteral("SalaTable"),  QStringLiteral("SalaTableDlt"),
                           QStringLiteral("FixMat"),     QStringLiteral("Goods"),
                           QStringLiteral("SalaPie")};
        QSqlQuery q = conn().select(QStringLiteral("SELECT TableCode FROM ModuleTable"));
        while (q.next()) tables << q.value(0).toString().trimmed();
        // Ends this query before more statements run on the same connection.
        q.finish();
        // Several modules may name one table, and the fixed list may repeat them; once per table
        // is enough.
        tables.removeDuplicates();
        // Totals that a posting moves without adding a row: stock quantity and cost, account and
        // client balances, and basic wages.
        QStringList figures{
            QStringLiteral("(SELECT SUM(Quantity) FROM GoodsStock)"),
            QStringLiteral("(SELECT SUM(CostSum) FROM GoodsStock)"),
            QStringLiteral("(SELECT SUM(BalanceSum) FROM AccountSet)"),
            QStringLiteral("(SELECT SUM(COALESCE(Balance, 0) + COALESCE(SBalance, 0)) FROM "
                           "Client)"),
            QStringLiteral("(SELECT SUM(SalaBasic) FROM SalaTableDlt)")};
        for (const QString& t : std::as_const(tables)) {
            // A table may be listed in ModuleTable without existing in this database; a count on
            // it would make the whole statement fail.
            if (!conn().tableExists(t)) continue;
            const QString id = conn().dialect().identifier(t);
            // The row count shows an insert or delete. An update in place leaves it alone, which
            // is why the stamps are summed as well where the table has them.
            figures << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(id);
            if (conn().columnNames(t).contains(db::RowStampColumn(), Qt::CaseInsensitive))
                figures << QStringLiteral("(SELECT SUM(RowVer) FROM %1)").arg(id);
        }
        // All figures are scalar subqueries of a single SELECT, so the result is one line of text
        // that can be compared as a whole.
        return rowsText(conn(), QStringLiteral("SELECT ") + figures.join(QStringLiteral(", ")), {});
    }

    void expectCleanBooks() {
        // Collects the differences as text first, so that a failure prints which figures disagree
        // and not just that some do.
        QStringList diffs;
        for (const BookDifference& d : CheckStockAndBalances(conn())) diffs << d.text();
        EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
    }

    // Declared before the component that points at it: members are destroyed in reverse order, so
    // the component goes first even if TearDown did not reset them.
    std::unique_ptr<db::Connection> other_;
    std::unique_ptr<TVQExportStock> otherStock_;
};

// The later of two modifications, and a modification or a delete of what the
// other workstation deleted or changed, is refused; nothing is written.
TEST_P(SaveConflictTest, TheLaterWriteOfAChangedDocumentIsRefused) {
    // The first word is what b does and the second what a tries, except DeleteAfterModify, where b
    // modifies and a deletes. The trace prints them as 0, 1 and 2.
    enum class Race { ModifyModify, ModifyDelete, DeleteAfterModify };
    for (const Family& f : families()) {
        for (Race race : {Race::ModifyModify, Race::ModifyDelete, Race::DeleteAfterModify}) {
            SCOPED_TRACE(std::string(f.name) + " race " + std::to_string(int(race)));
            // Each race gets a document of its own, because the one before was changed or deleted.
            const QString no = f.make(a());
            // Both windows show the document as stored.
            const RowStamp readA = f.read(a(), no);
            const RowStamp readB = f.read(b(), no);
            // Two stamps that were never read could compare equal and make the race meaningless,
            // so both must have been read before they are compared.
            ASSERT_TRUE(readA.isRead() && readB.isRead());
            ASSERT_EQ(readA, readB);
            if (race == Race::ModifyDelete)
                f.remove(b(), no, readB);
            else
                f.change(b(), no, 2, readB);
            // Taken after b's write and read over a's connection: it is b's stored result, seen
            // from the other side, that must survive. After a delete it is empty.
            const QString earlier = f.shown(conn(), no);
            const QString before = written();
            QString refused;
            // Only RowChanged counts as a refusal. If the save goes through, `refused` stays empty
            // and fails the message check; any other exception fails the test.
            try {
                if (race == Race::DeleteAfterModify)
                    f.remove(a(), no, readA);
                else
                    f.change(a(), no, 3, readA);
            } catch (const db::RowChanged& e) {
                refused = e.message();
            }
            EXPECT_EQ(refused.toStdString(), (race == Race::ModifyModify   ? kChanged
                                              : race == Race::ModifyDelete ? kGone
                                                                           : kChangedBeforeDelete)
                                                 .toStdString());
            // Also catches a refusal that comes too late, after journal rows or balances were
            // already written and not rolled back.
            EXPECT_EQ(written().toStdString(), before.toStdString());
            EXPECT_EQ(f.shown(conn(), no).toStdString(), earlier.toStdString());
            expectCleanBooks();
            if (race == Race::ModifyModify) {
                // Read again, the same change goes through.
                f.change(a(), no, 3, f.read(a(), no));
                // Now the stamp is current, so 3 replaces b's 2 and the shown text has to differ.
                // This proves that the refusal came from the old stamp and not from the value.
                EXPECT_NE(f.shown(conn(), no), earlier);
                expectCleanBooks();
            }
            // Clears the document away for the next race, with a freshly read stamp because readA
            // is out of date by now. After ModifyDelete there is nothing left to remove.
            if (race != Race::ModifyDelete) f.remove(a(), no, f.read(a(), no));
        }
    }
}

// A master-data record or a piece-work entry, edited through the dataset its
// dialog or list reads: the later post or delete of a row the other
// workstation changed or deleted since is refused; the earlier change stays.
TEST_P(SaveConflictTest, TheLaterWriteOfAChangedRecordIsRefused) {
    struct Record {
        const char* table;
        const char* column;  // the text the windows change
        const char* insert;  // stores the row as first read
    };
    const Record records[] = {
        {"Operationer", "Name", "INSERT INTO Operationer (Id, Name) VALUES ('009', '张三')"},
        {"SalaPie", "ClerkName",
         "INSERT INTO SalaPie (TableId, ClerkId, ClerkName, Pqty, Pprice, Psum) "
         "VALUES ('九月', '009', '张三', 2, 1, 2)"},
    };
    for (const Record& r : records) {
        SCOPED_TRACE(r.table);
        const QString table = QString::fromLatin1(r.table);
        const QString column = QString::fromLatin1(r.column);
        // Shared by the lambdas below by reference: `make` sets it, while `open` and `stored` use
        // it, so `make` has to run first.
        QVariant id;
        const auto make = [&] {
            // Emptying the table lets the fixed key '009' be inserted again for each case, and
            // leaves MAX(Id) with just the one new row to find, also where the insert gives no Id.
            conn().execute(QStringLiteral("DELETE FROM %1").arg(table));
            exec(r.insert);
            id = conn().scalar(QStringLiteral("SELECT MAX(Id) FROM %1").arg(table));
        };
        const auto open = [&](db::Connection& c) {
            auto q = std::make_unique<db::SqlQuery>(&c);
            q->setSql(QStringLiteral("SELECT * FROM %1 WHERE Id = :Id").arg(table));
            q->setParam(QStringLiteral("Id"), id);
            // Names the table and key that the dataset's posts and deletes are written to.
            q->setUpdateTable(table, {QStringLiteral("Id")});
            q->open();
            return q;
        };
        const auto rename = [&](db::SqlQuery& q, const QString& name) {
            q.edit();
            q.fieldByName(column).setValue(name);
            q.post();
        };
        const auto stored = [&] {
            // Reads past the datasets straight from the table. A deleted row gives a null value,
            // which the modify-delete case and the last check rely on.
            return conn().scalar(
                QStringLiteral("SELECT %1 FROM %2 WHERE Id = ?").arg(column, table), {id});
        };
        struct Case {
            const char* race;
            // `earlier` runs on the second workstation's dataset and has to succeed; `later` runs
            // on the first one's, which still holds the row as first read.
            std::function<void(db::SqlQuery& first)> earlier;
            std::function<void(db::SqlQuery& later)> later;
            QString refused;
        };
        const QList<Case> cases = {
            {"modify-modify", [&](db::SqlQuery& q) { rename(q, QStringLiteral("王五")); },
             [&](db::SqlQuery& q) { rename(q, QStringLiteral("赵六")); }, kRecordChanged},
            {"modify-delete", [](db::SqlQuery& q) { q.deleteRecord(); },
             [&](db::SqlQuery& q) { rename(q, QStringLiteral("赵六")); }, kRecordGone},
            {"delete-after-modify", [&](db::SqlQuery& q) { rename(q, QStringLiteral("王五")); },
             [](db::SqlQuery& q) { q.deleteRecord(); }, kRecordChangedBeforeDelete},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.race);
            make();
            // Both datasets are opened before either writes. Opening `mine` after the earlier
            // change would give it the new stamp, and nothing would be refused.
            auto mine = open(conn());
            auto theirs = open(*other_);
            c.earlier(*theirs);
            const QVariant earlier = stored();
            const QString before = written();
            QString refused;
            try {
                c.later(*mine);
            } catch (const db::RowChanged& e) {
                refused = e.message();
            }
            EXPECT_EQ(refused.toStdString(), c.refused.toStdString());
            EXPECT_EQ(stored(), earlier);
            EXPECT_EQ(written().toStdString(), before.toStdString());
            // The dataset keeps what was typed, to be read again by the user.
            if (mine->state() == db::DataSetState::Edit) {
                // Both cases that rename in `later` type this name, so one expected value serves
                // them; a refused delete typed nothing.
                EXPECT_EQ(mine->fieldByName(column).asString(), QStringLiteral("赵六"));
            }
        }
        // A row posted twice from one window: its own stamp follows each post.
        make();
        auto mine = open(conn());
        rename(*mine, QStringLiteral("王五"));
        // If the first post left the old stamp in the dataset, this one would be refused as if
        // another user had changed the row, and the uncaught RowChanged would fail the test.
        rename(*mine, QStringLiteral("赵六"));
        EXPECT_EQ(stored().toString(), QStringLiteral("赵六"));
        // The delete is guarded too, so it shows that the stamp is still current after the second
        // post.
        mine->deleteRecord();
        EXPECT_TRUE(stored().isNull());
    }
}

// A TEST_P suite runs only once it is instantiated with parameters, which is done here for both
// tests above.
ERP_ON_BOTH_ENGINES(SaveConflictTest);

}  // namespace
}  // namespace erp::trade_core_test
