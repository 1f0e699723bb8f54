// A document without a date, or with an impossible one (2024-02-30 from code,
// an import or a script), would escape month closing, which finds a month's
// documents by their date. Every document store refuses it inside its
// transaction with the date message, and so does the check before the save;
// nothing is written. A stored document whose date a script took away can be
// neither changed nor deleted, in a closed month or not.
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>

#include "admin/core/MonthClose.h"
#include "frame/core/ClosingTables.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/MonthGuard.h"
#include "funds/core/FixMatPosting.h"
#include "funds/core/FundBank.h"
#include "funds/core/FundGetPay.h"
#include "funds/core/FundRuntime.h"
#include "production/core/ProductionPosting.h"
#include "stock/core/MixBill.h"
#include "stock/core/StockPosting.h"
#include "tests/admin/core/ClosingFixture.h"
#include "tests/support/Unguarded.h"
#include "trade/core/OrderPosting.h"
#include "wages/core/Wages.h"

namespace erp::trade_core_test {
namespace {

// Complete apart from the date it is given: C01 is a customer of the fixture and A1 an account
// with an opening balance. The date is then the one thing left to refuse, and with a real one the
// receipt saves.
funds::FundGetPayHeader customerReceipt(const QDate& d) {
    funds::FundGetPayHeader h;
    h.Dates = d;
    h.PartnerId = QStringLiteral("C01");
    h.PartnerName = QStringLiteral("华东电器商行");
    h.ReceiptType = 1;
    h.Amount = 10.0;
    h.AccountNo = QStringLiteral("A1");
    return h;
}

// Both accounts have opening balances, 1000 and 2000, so moving 10 between them gives no other
// ground for a refusal.
funds::BankTransfer transferA1ToA2(const QDate& d) {
    funds::BankTransfer t;
    t.Dates = d;
    t.Sums = 10.0;
    t.AccountNo1 = QStringLiteral("A1");
    t.AccountNo2 = QStringLiteral("A2");
    return t;
}

// The code is that of the asset inserted in SetUp. The account is a parameter because the check is
// tried with none and the save with A1.
funds::FixMatDoc lathePurchase(const QDate& d, const QString& account) {
    funds::FixMatDoc doc;
    doc.Dates = d;
    doc.Code = QStringLiteral("GD001");
    doc.Name = QStringLiteral("数控车床");
    doc.Amount = 100.0;
    doc.AccountNo = account;
    return doc;
}

// Compared as a whole with the refusal of each store, so all of them have to use exactly this
// wording.
const QString kDateMessage = QStringLiteral("您输入的日期不合法");

// A document store as the table below tries it.
struct Store {
    const char* name;
    // The check before the save, then the save past it (or the store's own
    // transaction where the kind has no check of its own): the refusal's
    // text, "saved" when it went through.
    std::function<QString(const QDate&)> check;
    // Called without the check having run, so the refusal has to come from the store itself. With
    // a real date it has to return "saved".
    std::function<QString(const QDate&)> save;
};

// Adds a fixed asset to the closing data, together with the helpers that wrap each kind of
// document as a Store and take a snapshot of the tables around an attempt.
class DocumentDateTest : public ClosingFixture {
  protected:
    void SetUp() override {
        ClosingFixture::SetUp();
        // The base SetUp returns early on a skip, and the inserts below would then run without its
        // data.
        if (IsSkipped()) return;
        // The asset GD001 gets both its record and an opening value of 12000, since the
        // depreciation documents below book 100 against it.
        exec("INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床')");
        exec("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000)");
    }

    // One line of goods G1 in warehouse 01 (`detail` the kind's line table),
    // one at 10.
    std::unique_ptr<db::SqlQuery> goodsLines(const QString& detail,
                                             const LineAmountSettings& amounts) {
        // The query supplies the columns of the kind's line table together with the goods' name
        // and rate; the line itself is appended in memory and not written here. The caller owns
        // the returned data set and has to keep it alive while the posting works on it.
        auto lines = std::make_unique<db::SqlQuery>(&conn());
        lines->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d "
                                     "LEFT JOIN Goods g ON g.Id = d.GoodsId WHERE d.BillNo = "
                                     ":BillNo")
                          .arg(detail));
        lines->setParam(QStringLiteral("BillNo"), QString());
        lines->open();
        lines->append();
        // What the kind's lines have of these.
        for (const auto& [column, value] :
             {std::pair{"ItemIndex", QVariant(1)}, std::pair{"GoodsId", QVariant("G1")},
              std::pair{"StorageNo", QVariant("01")}, std::pair{"CostPrice", QVariant(0)}})
            if (db::Field* f = lines->findField(QString::fromLatin1(column))) f->setValue(value);
        // Price and quantity go in as text through ApplyLineText, under the given amount settings,
        // instead of being set as bare field values. They give one piece at 10.
        ApplyLineText(*lines, LineField::Price, QStringLiteral("10"), amounts);
        ApplyLineText(*lines, LineField::Quantity, QStringLiteral("1"), amounts);
        // Finishes the appended line; until then it is still being edited.
        lines->post();
        return lines;
    }
    // A new goods document through the common store, without the check
    // before the save; the refusal's text, "saved" when it went through.
    template <class Posting>
    QString storeNew(Posting& posting, const QString& module, db::DataSet& lines) {
        // Steps() takes the store, so the store has to exist first. The arguments true and an
        // empty number make this a new document. Only a Refusal is turned into text; another
        // exception escapes and fails the test.
        return refusalText([&] {
            BillStore store(conn(), ReadBillTables(conn(), module), &stock_);
            db::SqlQuery master;
            store.Save(true, QString(), master, lines, posting.Steps(store, true));
        });
    }
    // A goods kind of one line: `make` gives its posting with the date set,
    // `validate` runs its check on the lines.
    template <class Posting>
    Store goodsStore(const char* name, const QString& module, const QString& detail,
                     std::function<std::unique_ptr<Posting>(const QDate&)> make,
                     std::function<DocRefusal(Posting&, db::DataSet&)> validate) {
        // The two functions are kept in the returned Store and run after this call has ended, so
        // they capture by value, apart from this. Each run makes new lines and a new posting, so a
        // refused attempt hands no state to the next. The posting from make(d) is a temporary that
        // lives until the end of the full expression, long enough for the call that uses it.
        const LineAmountSettings amounts = LineAmountSettings::Of(settings_);
        return {name,
                [=, this](const QDate& d) {
                    auto lines = goodsLines(detail, amounts);
                    return validate(*make(d), *lines).message;
                },
                [=, this](const QDate& d) {
                    auto lines = goodsLines(detail, amounts);
                    return storeNew(*make(d), module, *lines);
                }};
    }
    static QString refusalText(const std::function<void()>& act) {
        // refusalOf gives an empty text when nothing was refused, which would be hard to tell from
        // a blank in a failure report, so success gets a word of its own.
        const QString refused = refusalOf(act);
        return refused.isEmpty() ? QStringLiteral("saved") : refused;
    }

    // What any save could have written: the rows of every document table
    // and line table, the journals, stock, balances and wage tables, read in
    // one statement.
    QStringList written() {
        // The statement is built on the first call and kept, so snapshots within a test have the
        // same figures in the same order and can be compared as lists.
        if (writtenSql_.isEmpty()) {
            QStringList tables{QStringLiteral("GsInOutDlt"), QStringLiteral("FundGetPayDlt"),
                               QStringLiteral("SalaTable"), QStringLiteral("SalaTableDlt")};
            for (const ClosingTable& t : ClosingTables()) tables << t.table;
            // The module table adds the tables of the registered modules to the fixed names and
            // the closing tables. A name can come from more than one source, hence
            // removeDuplicates() below.
            QSqlQuery q = conn().select(QStringLiteral("SELECT TableCode FROM ModuleTable"));
            while (q.next()) tables << q.value(0).toString().trimmed();
            tables.removeDuplicates();
            // Sums show what a row count cannot: a quantity, cost or balance changed in a row that
            // was already there. COALESCE is needed because NULL plus a number is NULL, and SUM
            // would then skip a partner who has only one of the two balances.
            QStringList figures{
                QStringLiteral("(SELECT SUM(Quantity) FROM GoodsStock)"),
                QStringLiteral("(SELECT SUM(CostSum) FROM GoodsStock)"),
                QStringLiteral("(SELECT SUM(BalanceSum) FROM AccountSet)"),
                QStringLiteral("(SELECT SUM(COALESCE(Balance, 0) + COALESCE(SBalance, 0)) "
                               "FROM Client)")};
            // A listed table that does not exist is passed over, since naming it would make the
            // whole statement fail.
            for (const QString& t : tables)
                if (conn().tableExists(t))
                    figures << QStringLiteral("(SELECT COUNT(*) FROM %1)")
                                   .arg(conn().dialect().identifier(t));
            writtenSql_ = QStringLiteral("SELECT ") + figures.join(QStringLiteral(", "));
        }
        QSqlQuery q = conn().select(writtenSql_);
        q.next();
        QStringList out;
        // Four fixed decimals make the figures comparable as text on both engines, such as
        // "3.0000" for three rows. The SUM of an empty table is NULL and comes out as "0.0000".
        for (int i = 0; i < q.record().count(); ++i)
            out << QString::number(q.value(i).toDouble(), 'f', 4);
        return out;
    }

  private:
    QString writtenSql_;
};

// Every store, each date: the check before the save and the store alone
// refuse with the date message; nothing is written.
TEST_P(DocumentDateTest, EveryDocumentStoreRefusesAMissingOrImpossibleDate) {
    using funds::FundSettings;
    // The wage store's check changes the date of an existing table, so one has to be there before
    // the loop starts.
    wages::CreateWageTable(conn(), QStringLiteral("十二月"), QDate(2026, 12, 1),
                           QStringLiteral("张三"));
    const LineAmountSettings amounts = LineAmountSettings::Of(settings_);
    // Read from the run-time settings, which ClosingFixture::SetUp has filled by now.
    const FundSettings fund = funds::FundSettingsFromRuntime();
    const funds::FixMatSettings fixSettings{Rt().SysDate, Rt().StartDate, Rt().UseName};
    // Agrees to every question, so no confirmation can stop a document before or instead of the
    // date refusal.
    const auto yes = [](const QString&) { return true; };
    const DocAsk ask{yes, {}};

    using production::ProdKind;
    using production::ProductionPosting;
    using stock::StockKind;
    using stock::StockPosting;
    // Shared by the production kinds. The kind is captured by value because the returned Store is
    // used after this call has ended; conn(), stock_ and ask outlast the loop and are reached by
    // reference.
    const auto production = [&](const char* name, ProdKind kind) {
        const production::ProdNames& n = production::ProdNames::Of(kind);
        return goodsStore<ProductionPosting>(
            name, n.module, n.detailTable,
            [&, kind](const QDate& d) {
                auto p = std::make_unique<ProductionPosting>(conn(), stock_, kind);
                p->Header.Dates = d;
                return p;
            },
            [&](ProductionPosting& p, db::DataSet& l) {
                return p.Validate(l, true, QString(), ask);
            });
    };
    const Store stores[] = {
        {"purchase receipt",
         [&](const QDate& d) {
             // Goes through the fixture's save, whose result carries the refusal's message. The
             // line is one G1 at 10 in warehouse 01.
             TradeHeader h = header(TradeKind::Receipt);
             h.Dates = d;
             auto lines = openLines(TradeKind::Receipt);
             addLine(*lines, {"G1", "01", 1, 10, 0, 0, {}});
             return save(TradeKind::Receipt, h, *lines, {}, nullptr, {yes, {}}).message;
         },
         [&](const QDate& d) {
             TradePosting p(conn(), stock_, TradeKind::Receipt);
             p.Header = header(TradeKind::Receipt);
             p.Header.Dates = d;
             // Pays the line in full, 1 x 10, which brings a second document into the same save.
             // The date has to be refused without leaving either behind.
             p.Header.Pay = 10;  // with its payment voucher, written in SaveMaster
             p.Header.AccountNo = QStringLiteral("A1");
             auto lines = openLines(TradeKind::Receipt);
             addLine(*lines, {"G1", "01", 1, 10, 0, 0, {}});
             return storeNew(p, names(TradeKind::Receipt).module, *lines);
         }},
        goodsStore<OrderPosting>(
            "purchase order", OrderNames::Of(OrderKind::PurchaseOrder).module,
            OrderNames::Of(OrderKind::PurchaseOrder).detailTable,
            [&](const QDate& d) {
                auto p = std::make_unique<OrderPosting>(conn(), stock_, OrderKind::PurchaseOrder);
                // The supplier S01 is filled in so that the missing date is the only thing wrong
                // with the order.
                p->Header.Dates = d;
                p->Header.PartnerId = QStringLiteral("S01");
                p->Header.PartnerName = QStringLiteral("北方钢材厂");
                return p;
            },
            [&](OrderPosting& p, db::DataSet& l) { return p.Validate(l, ask); }),
        goodsStore<StockPosting>(
            "other receipt", stock::StockNames::Of(StockKind::OtherIn).module,
            stock::StockNames::Of(StockKind::OtherIn).detailTable,
            [&](const QDate& d) {
                auto p = std::make_unique<StockPosting>(conn(), stock_, StockKind::OtherIn);
                p->Header.Dates = d;
                p->Header.TypeText = QStringLiteral("其他");
                return p;
            },
            [&](StockPosting& p, db::DataSet& l) { return p.Validate(l, true, QString(), ask); }),
        production("material issue", ProdKind::MatOut),
        production("production plan", ProdKind::Project),
        // A recipe, which closing leaves open: still dated.
        {"mix bill",
         [&](const QDate& d) {
             // Unlike the goods kinds above, this check takes no questions to ask, and the header
             // needs no more than the date for it.
             stock::MixBill m(conn(), settings_);
             m.Header.Dates = d;
             auto lines = goodsLines(QStringLiteral("DetailGsMix"), amounts);
             return m.Validate(*lines, true, QString()).message;
         },
         [&](const QDate& d) {
             stock::MixBill m(conn(), settings_);
             m.Header.Dates = d;
             m.Header.ProcGoodsId = QStringLiteral("G2");
             auto lines = goodsLines(QStringLiteral("DetailGsMix"), amounts);
             return refusalText([&] {
                 // storeNew does not fit here: this store is made without the stock, Steps() takes
                 // no arguments, and Save is given the system date as well.
                 BillStore store(conn(), ReadBillTables(conn(), stock::MixBill::Module()));
                 db::SqlQuery master;
                 store.Save(true, QString(), master, *lines, m.Steps(), Rt().SysDate);
             });
         }},
        {"customer receipt",
         [&](const QDate& d) {
             funds::FundGetPayPosting p(conn(), stock_, funds::FundSide::Get, fund);
             p.Header = customerReceipt(d);
             return p.Validate().message;
         },
         [&](const QDate& d) {
             // A new posting is made and saved without Validate(), so a refusal can only come from
             // Save itself.
             funds::FundGetPayPosting p(conn(), stock_, funds::FundSide::Get, fund);
             p.Header = customerReceipt(d);
             return refusalText([&] { p.Save(true); });
         }},
        {"expense voucher",
         [&](const QDate& d) {
             return voucher(funds::FundItemKind::Fare, d, 10, QStringLiteral("A1"))
                 .Validate()
                 .message;
         },
         [&](const QDate& d) {
             // Kept in a named object because the save runs inside the lambda passed to
             // refusalText.
             funds::FundItemPosting p =
                 voucher(funds::FundItemKind::Fare, d, 10, QStringLiteral("A1"));
             return refusalText([&] { p.Save(true); });
         }},
        {"bank transfer",
         [&](const QDate& d) {
             funds::BankPosting p(conn(), stock_, fund);
             p.Transfer = transferA1ToA2(d);
             return p.Validate().message;
         },
         [&](const QDate& d) {
             // The transfer is set up as for the check, but only Save() is called, so its own date
             // check is what is tried.
             funds::BankPosting p(conn(), stock_, fund);
             p.Transfer = transferA1ToA2(d);
             return refusalText([&] { p.Save(); });
         }},
        {"fixed-asset purchase",
         [&](const QDate& d) {
             return funds::CheckFixMatDoc(lathePurchase(d, QString()), fixSettings).message;
         },
         [&](const QDate& d) {
             // Paid from A1, so a save that went through would change an account as well as the
             // asset tables, and written() covers both.
             return refusalText([&] {
                 funds::SaveFixMatDoc(conn(), stock_, funds::FixMatKind::In,
                                      lathePurchase(d, QStringLiteral("A1")), fixSettings);
             });
         }},
        {"depreciation",
         [&](const QDate& d) {
             // One line books 100 against GD001. This check returns its text directly, where the
             // others return a refusal with a message.
             funds::FixMatZjDoc zj{d, {}, {}, {{QStringLiteral("GD001"), {}, 100}}};
             return funds::CheckFixMatZj(conn(), zj, fixSettings);
         },
         [&](const QDate& d) {
             funds::FixMatZjDoc zj{d, {}, {}, {{QStringLiteral("GD001"), {}, 100}}};
             return refusalText([&] { funds::SaveFixMatZj(conn(), zj, {}, fixSettings); });
         }},
        {"wage table",
         [&](const QDate& d) {
             // Wage tables have no separate check, so changing the date of the existing table
             // takes its place. Both functions here write when the date is real.
             return refusalText([&] {
                 wages::RedateWageTable(conn(), QStringLiteral("十二月"), d,
                                        db::RowStamp::NotGuarded());
             });
         },
         [&](const QDate& d) {
             return refusalText([&] {
                 // The name 新表 is used for the refused dates and for the real one, so the last
                 // save would also notice a table left over from an earlier attempt.
                 wages::CreateWageTable(conn(), QStringLiteral("新表"), d, QStringLiteral("张三"));
             });
         }},
    };
    for (const Store& s : stores) {
        // Taken anew for each store, because the successful save at the end of the previous round
        // has changed the figures.
        const QStringList before = written();
        // February 2024 has 29 days, so isValid() is false for both dates.
        for (const QDate& date : {QDate(), QDate(2024, 2, 30)}) {
            SCOPED_TRACE(std::string(s.name) + " " + (date.isNull() ? "missing" : "2024-02-30"));
            EXPECT_EQ(s.check(date), kDateMessage);
            EXPECT_EQ(s.save(date), kDateMessage);
            // Compared after the check and the save together: neither may leave a row or a changed
            // sum.
            EXPECT_EQ(written(), before);
        }
        // The same store saves a real date (the table is not refusing everything).
        SCOPED_TRACE(s.name);
        EXPECT_EQ(s.save(QDate(2026, 12, 11)), QStringLiteral("saved"));
    }
}

// Dates a script took away or broke after the save, in a closed month and in
// an open one: the stored document can be neither changed nor deleted, as a
// closed month's; the month guard says so before any change starts.
TEST_P(DocumentDateTest, AStoredDocumentWithoutARealDateIsNeitherChangedNorDeleted) {
    // One header serves both receipts with its date moved in between: 5 November falls in the
    // month closed below, 5 December in one that stays open.
    TradeHeader in = header(TradeKind::Receipt);
    in.Dates = QDate(2026, 11, 5);
    const QString novReceipt = saveNew(TradeKind::Receipt, in, {{"G1", "01", 2, 100, 0, 0, {}}});
    in.Dates = QDate(2026, 12, 5);
    const QString decReceipt = saveNew(TradeKind::Receipt, in, {{"G1", "01", 3, 100, 0, 0, {}}});
    const QString fare =
        voucher(funds::FundItemKind::Fare, QDate(2026, 12, 6), 50, QStringLiteral("A1")).Save(true);
    const funds::FixMatSettings fixSettings{Rt().SysDate, Rt().StartDate, Rt().UseName};
    funds::FixMatZjDoc zj{QDate(2026, 12, 7), {}, {}, {{QStringLiteral("GD001"), {}, 100}}};
    // The returned number is kept, because the update and the attempts to change the document find
    // it by that.
    const QString depreciation = funds::SaveFixMatZj(conn(), zj, {}, fixSettings);
    wages::CreateWageTable(conn(), QStringLiteral("十二月"), QDate(2026, 12, 1),
                           QStringLiteral("张三"));
    // November is the month in which the account set starts. ASSERT, because the closed-month half
    // of the test means nothing if the closing was refused.
    ASSERT_EQ(refusalOf([&] {
                  admin::CloseMonth(conn(), {2026, 11}, Rt().SysDate, Rt().StartDate);
              }),
              QString());

    // A script blanks or breaks the dates (and the closed month's mark).
    exec("UPDATE GoodsIn SET Dates = NULL, Confirms = 0 WHERE BillNo = ?", {novReceipt});
    // February 2026 has 28 days, so the text is there but does not form a date. Together with
    // NULL, a blank text and 2026-12-32 this covers both a date that is gone and one that is
    // broken.
    exec("UPDATE GoodsIn SET Dates = '2026-02-30' WHERE BillNo = ?", {decReceipt});
    exec("UPDATE GoodsFare SET Dates = '' WHERE FundBillNo = ?", {fare});
    exec("UPDATE FixMat SET Dates = NULL WHERE FundBillNo = ?", {depreciation});
    exec("UPDATE SalaTable SET Dates = '2026-12-32'");
    // Taken after the updates, so the comparison at the end covers the refused attempts alone.
    const QStringList before = written();

    TradePosting receipts(conn(), stock_, TradeKind::Receipt);
    BillStore store(conn(), ReadBillTables(conn(), names(TradeKind::Receipt).module), &stock_);
    // The first receipt is in the closed month with its mark cleared, the second in an open one;
    // both have to get the date message.
    for (const QString& no : {novReceipt, decReceipt}) {
        SCOPED_TRACE(no.toStdString());
        EXPECT_EQ(refusalOf([&] { remove(TradeKind::Receipt, no); }), kDateMessage);
        // The check before an edit starts has to refuse as well, without waiting for the save.
        EXPECT_EQ(refusalOf([&] {
                      store.CheckStoredBill(no, BillStore::Action::Modify,
                                            db::RowStamp::NotGuarded());
                  }),
                  kDateMessage);
        TradeHeader h = header(TradeKind::Receipt);
        // The new date is real and in an open month, so the refusal can only come from the stored
        // one.
        h.Dates = QDate(2026, 12, 12);
        auto lines = openLines(TradeKind::Receipt, no);
        EXPECT_EQ(refusalOf([&] {
                      receipts.Header = h;
                      db::SqlQuery master;
                      // Saves over the existing number, with the steps passed through
                      // test::Unguarded, so that the stored date is what stops the save.
                      store.Save(false, no, master, *lines,
                                 test::Unguarded(receipts.Steps(store, false, no)));
                  }),
                  kDateMessage);
    }
    // Again a valid date in an open month, and 60 in place of the stored 50: a save that went
    // through would move the balance of A1, which the final snapshot includes.
    funds::FundItemPosting moved =
        voucher(funds::FundItemKind::Fare, QDate(2026, 12, 8), 60, QStringLiteral("A1"));
    EXPECT_EQ(refusalOf([&] { moved.Save(false, fare, db::RowStamp::NotGuarded()); }),
              kDateMessage);
    EXPECT_EQ(refusalOf([&] { moved.Delete(fare, db::RowStamp::NotGuarded()); }), kDateMessage);
    // Reversing would leave the original in place and book against it, yet it depends on the
    // stored date just as changing and deleting do.
    EXPECT_EQ(refusalOf([&] { moved.Reverse(fare); }), kDateMessage);
    EXPECT_EQ(
        refusalOf([&] { funds::DeleteFixMatZj(conn(), depreciation, db::RowStamp::NotGuarded()); }),
        kDateMessage);
    // The check of the stored document is called by itself here, apart from the deletion above,
    // and has to give the same message.
    EXPECT_EQ(refusalOf([&] { funds::CheckFixMatStored(conn(), depreciation, true); }),
              kDateMessage);
    EXPECT_EQ(refusalOf([&] {
                  wages::DeleteWageTable(conn(), QStringLiteral("十二月"),
                                         db::RowStamp::NotGuarded());
              }),
              kDateMessage);
    // The change names only a clerk and carries no date, so the refusal has to come from the date
    // stored with the wage table, 2026-12-32.
    EXPECT_EQ(refusalOf([&] {
                  wages::SaveWageLines(conn(), QStringLiteral("十二月"),
                                       {{0, {{QStringLiteral("ClerkId"), QStringLiteral("001")}}}},
                                       {}, db::RowStamp::NotGuarded());
              }),
              kDateMessage);
    // One comparison for all the attempts above: none of them may have added or removed a row or
    // moved a sum before it was refused.
    EXPECT_EQ(written(), before);
    // The guard itself: no date is never an open month.
    EXPECT_TRUE(IsMonthClosed(conn(), QDate()));
    // With neither an old nor a new date the guard names the date as the reason, not the closed
    // month, so the user learns what is wrong with the document.
    EXPECT_EQ(MonthGuardRefusal(conn(), MonthWrite::Delete, QDate(), QDate()), kDateMessage);
}

// Runs both tests on each engine, which matters here because the broken dates are written by SQL
// and read back through the engine's own types.
ERP_ON_BOTH_ENGINES(DocumentDateTest);

}  // namespace
}  // namespace erp::trade_core_test
