// Data clearing and year closing on a golden account set: receipts, issues
// and money in November and December (both closed), a January receipt of the
// next year. Clearing up to November carries the partners', accounts' and
// stock openings so that every balance stays what it was; each mode clears
// wholly or not at all. Year closing opens a new account set at the balances
// of 31 December, registers it last, and leaves nothing when a step fails.
#include <QCoreApplication>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "admin/core/ClearData.h"
#include "admin/core/MonthClose.h"
#include "admin/core/YearClose.h"
#include "admin/uClearData.h"
#include "admin/uYearStat.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "funds/core/FundItems.h"
#include "platform/Refusal.h"
#include "platform/db/SqlQuery.h"
#include "platform/server/AccountServer.h"
#include "schema/Procedures.h"
#include "tests/admin/core/ClosingFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::trade_core_test {
namespace clearing {

using admin::ClearData;
using admin::ClearMode;
using admin::YearMonth;

const TradeKind kIn = TradeKind::Receipt;
const TradeKind kOut = TradeKind::Issue;
const YearMonth kNov{2026, 11}, kDec{2026, 12};

class ClearAndYearCloseTest : public ClosingFixture {
  protected:
    QString document(TradeKind kind, const QDate& date, double qty, double price, double pay,
                     const QString& account) {
        TradeHeader h = header(kind);
        h.Dates = date;
        h.Pay = pay;
        h.AccountNo = account;
        return saveNew(kind, h, {{"G1", "01", qty, price, 0, 0, {}}});
    }
    // November: a receipt (10 at 100, 300 paid from A1), an issue (4 at 150,
    // 200 paid into A2), an expense of 50 from A1, an income of 30 into A2, an
    // open order and a delivered one; December: an unpaid receipt of 2.
    // Both months closed. Stock: 5 opening, 11 at November's end, 13 at
    // December's.
    void goldenYear() {
        novReceipt_ = document(kIn, QDate(2026, 11, 5), 10, 100, 300, QStringLiteral("A1"));
        document(kOut, QDate(2026, 11, 20), 4, 150, 200, QStringLiteral("A2"));
        decReceipt_ = document(kIn, QDate(2026, 12, 3), 2, 100, 0, {});
        voucher(funds::FundItemKind::Fare, QDate(2026, 11, 25), 50, QStringLiteral("A1"))
            .Save(true);
        voucher(funds::FundItemKind::Income, QDate(2026, 11, 26), 30, QStringLiteral("A2"))
            .Save(true);
        exec(
            "INSERT INTO GoodsInOrder (BillNo, Dates, Supplier) VALUES ('JD261110001', "
            "'2026-11-10', 'S01'), ('JD261110002', '2026-11-11', 'S01')");
        exec(
            "INSERT INTO DetailInOrder (BillNo, GoodsId, Quantity, BeQuantity) VALUES "
            "('JD261110001', 'G1', 5, 2), ('JD261110002', 'G1', 5, 5)");
        for (const YearMonth& m : {kNov, kDec})
            admin::CloseMonth(conn(), m, Rt().SysDate, Rt().StartDate);
    }

    // What a clearing may change, as text.
    QStringList snapshot() {
        QStringList out;
        for (const char* t : {"GoodsIn", "DetailGsIn", "GoodsOut", "GoodsFare", "GoodsIncome",
                              "GoodsInOrder", "GsInOutDlt", "FundGetPayDlt", "FirstStock",
                              "GoodsStock", "MonStat", "AccountSet", "Goods", "Client"})
            out << QStringLiteral("%1:%2")
                       .arg(QLatin1String(t))
                       .arg(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))));
        out << rows(QStringLiteral("SELECT Id, FirstOwe, SFirstOwe FROM Client ORDER BY Id"))
            << rows(QStringLiteral("SELECT Id, BalanceSum FROM FirstAccount ORDER BY Id"))
            << rows(QStringLiteral("SELECT GoodsId, FirstQty, FirstSum FROM GoodsStock"))
            << rows(QStringLiteral("SELECT ClearYear, ClearMonth FROM AcctInfo"));
        return out;
    }
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        return rowsOf(conn(), sql, params);
    }
    static QStringList rowsOf(db::Connection& c, const QString& sql,
                              const QVariantList& params = {}) {
        QStringList out;
        QSqlQuery q = c.select(sql, params);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                bool isNumber = false;
                const double d = v.toDouble(&isNumber);
                cells << (v.isNull() ? QStringLiteral("null")
                          : isNumber && v.typeId() != QMetaType::QString
                              ? QString::number(d, 'f', 2)
                              : v.toString());
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    // Every partner's balance as the receivable and payable views count it.
    QStringList partnerBalances() {
        QStringList out;
        for (const char* view : {"QueryGetAcct", "QueryPayAcct"})
            out << rows(
                QStringLiteral(
                    "SELECT ROUND(CAST(SUM(Firstowe + TotalSum - PaySum) AS NUMERIC), 2) FROM %1")
                    .arg(QLatin1String(view)));
        return out;
    }

    QString novReceipt_, decReceipt_;
};

TEST_P(ClearAndYearCloseTest, MonthEndStockAddsUpToTheClosingsStockValue) {
    goldenYear();
    for (const YearMonth& m : {kNov, kDec}) {
        const auto stock = schema::StkPrdStock(conn(), m.year, m.month);
        double total = 0;
        for (stock->first(); !stock->eof(); stock->next())
            total += stock->fieldByName(QStringLiteral("StkSum")).asFloat();
        EXPECT_NEAR(total,
                    number(QStringLiteral("SELECT StockSum FROM MonStat WHERE Years = ? AND "
                                          "Months = ?"),
                           {m.year, m.month}),
                    0.00005);
    }
    const auto nov = schema::StkPrdStock(conn(), 2026, 11);
    ASSERT_EQ(nov->recordCount(), 1);
    EXPECT_EQ(nov->fieldByName(QStringLiteral("StkQty")).asFloat(), 11);
}

TEST_P(ClearAndYearCloseTest, ClearingUpToAClosedMonthCarriesTheOpeningsAndKeepsTheBalances) {
    goldenYear();
    const QStringList balances = partnerBalances();
    const double stockValue = number(QStringLiteral("SELECT SUM(CostSum) FROM GoodsStock"));
    std::vector<int> steps;
    ClearData(conn(), ClearMode::UpToMonth, kNov, 2, [&](int p) { steps.push_back(p); });
    EXPECT_EQ(steps, (std::vector<int>{0, 20, 40, 60, 80, 90, 100}));

    // Openings at November's end.
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, FirstOwe, SFirstOwe FROM Client ORDER BY Id")),
              (QStringList{"C01|500.00|0.00", "S01|0.00|750.00"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, BalanceSum FROM FirstAccount ORDER BY Id")),
              (QStringList{"A1|650.00", "A2|2230.00"}));
    EXPECT_EQ(rows(QStringLiteral("SELECT Id, FirstSum FROM AccountSet ORDER BY Id")),
              (QStringList{"A1|650.00", "A2|2230.00"}));
    EXPECT_EQ(
        rows(QStringLiteral("SELECT GoodsId, StorageNo, Quantity, Price, Sums FROM FirstStock")),
        QStringList{"G1|01|11.00|100.00|1100.00"});
    EXPECT_EQ(
        rows(QStringLiteral("SELECT FirstQty, FirstPrice, FirstSum, Quantity FROM GoodsStock")),
        QStringList{"11.00|100.00|1100.00|13.00"});
    // November's documents and journal rows are gone, December's stay; the
    // open order stays, the delivered one goes; the months stay closed.
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo FROM GoodsIn")), QStringList{decReceipt_});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailGsIn")), 1);
    for (const char* t : {"GoodsOut", "DetailGsO", "GoodsFare", "GoodsIncome", "GoodsPay"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(rows(QStringLiteral("SELECT BillNo FROM GoodsInOrder")), QStringList{"JD261110001"});
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM DetailInOrder")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt WHERE Dates < '2026-12-01'")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM MonStat")), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ClearYear, ClearMonth FROM AcctInfo")),
              QStringList{"2026.00|11.00"});
    // Nothing owed or held changed (the books check of the fixture runs last).
    EXPECT_EQ(partnerBalances(), balances);
    EXPECT_NEAR(number(QStringLiteral("SELECT SUM(CostSum) FROM GoodsStock")), stockValue, 0.00005);
    admin::UndoMonthClose(conn(), kDec);
    EXPECT_EQ(refusalOf([&] { admin::UndoMonthClose(conn(), kNov); }),
              QStringLiteral("2026年11月的数据已经清理,不能反月结!"));
}

// G2 is received in November and wholly issued in December, and its emptied
// stock row is cleared: its November end becomes its opening, on a stock row
// that holds nothing now (not what December took out); December's end still
// counts from that opening to nothing.
TEST_P(ClearAndYearCloseTest, AStockRowClearedSinceTheMonthComesBackEmpty) {
    for (const auto& [kind, date, price] : {std::tuple{kIn, QDate(2026, 11, 6), 100.0},
                                            std::tuple{kOut, QDate(2026, 12, 4), 150.0}}) {
        TradeHeader h = header(kind);
        h.Dates = date;
        saveNew(kind, h, {{"G2", "01", 3, price, 0, 0, {}}});
    }
    for (const YearMonth& m : {kNov, kDec})
        admin::CloseMonth(conn(), m, Rt().SysDate, Rt().StartDate);
    ClearData(conn(), ClearMode::ZeroStock);
    ASSERT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = 'G2'")), 0);

    ClearData(conn(), ClearMode::UpToMonth, kNov, 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT Quantity, Price, Sums FROM FirstStock WHERE GoodsId = "
                                  "'G2'")),
              QStringList{"3.00|100.00|300.00"});
    EXPECT_EQ(rows(QStringLiteral("SELECT FirstQty, FirstPrice, FirstSum, Quantity, CostSum FROM "
                                  "GoodsStock WHERE GoodsId = 'G2'")),
              QStringList{"3.00|100.00|300.00|0.00|0.00"});
    const auto december = schema::StkPrdStock(conn(), 2026, 12);
    for (december->first(); !december->eof(); december->next()) {
        if (december->fieldByName(QStringLiteral("GoodsId")).asString() == QStringLiteral("G2")) {
            EXPECT_EQ(december->fieldByName(QStringLiteral("StkQty")).asFloat(), 0);
        }
    }
    // The books check of the fixture runs last.
}

TEST_P(ClearAndYearCloseTest, RefusalsAndAFailureAtAnyStepChangeNothing) {
    struct Case {
        const char* year;
        const char* month;
        const char* refusal;
    };
    for (const Case& c :
         {Case{"", "11", "输入数据不完整!"}, Case{"2026", " ", "输入数据不完整!"},
          Case{"24", "11", "输入数据不合法!"}, Case{"2026", "13", "输入数据不合法!"},
          Case{"2026", "0", "输入数据不合法!"}, Case{"20x6", "1", "输入数据不合法!"}})
        EXPECT_EQ(refusalOf([&] {
                      admin::ParseClearMonth(QString::fromUtf8(c.year), QString::fromUtf8(c.month));
                  }),
                  QString::fromUtf8(c.refusal))
            << c.year << "/" << c.month;
    EXPECT_EQ(admin::ParseClearMonth(QStringLiteral("2026"), QStringLiteral("09")),
              (YearMonth{2026, 9}));
    // Four digits are a year: "0024" and "0000" are asked for as months not closed.
    for (const auto& [text, year] : {std::pair{"0024", 24}, std::pair{"0000", 0}}) {
        const YearMonth m = admin::ParseClearMonth(QString::fromLatin1(text), QStringLiteral("11"));
        EXPECT_EQ(m, (YearMonth{year, 11})) << text;
        EXPECT_EQ(refusalOf([&] { ClearData(conn(), ClearMode::UpToMonth, m); }),
                  QStringLiteral("此年月还没有月结,不能清理!"))
            << text;
    }

    goldenYear();
    const QStringList before = snapshot();
    EXPECT_EQ(refusalOf([&] {
                  ClearData(conn(), ClearMode::UpToMonth, {2026, 10});
              }),
              QStringLiteral("此年月还没有月结,不能清理!"));
    EXPECT_EQ(snapshot(), before);
    // Each mode fails at each step it reports.
    for (const auto& [mode, failSteps] :
         {std::pair{ClearMode::All, std::vector<int>{20, 40, 60, 80, 100}},
          std::pair{ClearMode::Business, std::vector<int>{40, 80, 100}},
          std::pair{ClearMode::UpToMonth, std::vector<int>{20, 40, 60, 80, 90, 100}}}) {
        for (int failAt : failSteps) {
            SCOPED_TRACE(QStringLiteral("mode %1 at %2").arg(int(mode)).arg(failAt).toStdString());
            bool reached = false;
            try {
                ClearData(conn(), mode, kNov, 2, [&](int p) {
                    if (p == failAt) {
                        reached = true;
                        throw std::runtime_error("injected");
                    }
                });
            } catch (const std::runtime_error&) {
            }
            EXPECT_TRUE(reached);
            EXPECT_EQ(snapshot(), before);
        }
    }
}

TEST_P(ClearAndYearCloseTest, ZeroStockAndTheWholeClearingsKeepWhatTheyShould) {
    // Only a row with nothing in it, ordered or opening included, goes.
    openingStock("G2", "01", 0, 0, 0);
    openingStock("G2", "02", 0, 0, 0);
    exec("UPDATE GoodsStock SET OrdInQty = 3 WHERE GoodsId = 'G2' AND StorageNo = '02'");
    ClearData(conn(), ClearMode::ZeroStock);
    EXPECT_EQ(rows(QStringLiteral("SELECT GoodsId, StorageNo FROM GoodsStock ORDER BY GoodsId, "
                                  "StorageNo")),
              (QStringList{"G1|01", "G2|02"}));
    ClearData(conn(), ClearMode::ZeroStock);  // nothing to clear is no failure

    goldenYear();
    exec("UPDATE AcctInfo SET ClearYear = 2026, ClearMonth = 11");
    ClearData(conn(), ClearMode::Business);
    for (const char* t :
         {"GoodsIn", "DetailGsIn", "GoodsOut", "GoodsInOrder", "GsInOutDlt", "FundGetPayDlt",
          "GoodsStock", "MonStat", "MonAccount", "AccountSet", "FirstAccount", "SystemLog"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Goods")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM Client")), 2);
    EXPECT_EQ(rows(QStringLiteral("SELECT ClearYear, ClearMonth FROM AcctInfo")),
              QStringList{"0.00|0.00"});
    ClearData(conn(), ClearMode::All);
    for (const char* t : {"Goods", "Client", "Storage", "Operationer"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))), 0) << t;
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM SystemUser")), 0);
    EXPECT_GT(count(QStringLiteral("SELECT COUNT(*) FROM SystemModule")), 0);
}

// ---------------------------------------------------------------- year closing

class YearCloseTest : public ClearAndYearCloseTest {
  protected:
    void SetUp() override {
        ClearAndYearCloseTest::SetUp();
        if (IsSkipped()) return;
        static int serial = 0;
        tag_ = QStringLiteral("y%1x%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        const server::ServerSettings s = test::PgServer::accountServer(engine(), dir_.path(), tag_);
        catalogueName_ = s.catalogueDatabase;
        settings_ = s;
        server_ = server::AccountServer::connect(s);
    }
    void TearDown() override {
        if (server_) {
            for (const QString& n : made_) try {
                    if (server_->databaseExists(n)) server_->dropDatabase(n);
                } catch (...) {
                }
            server_.reset();
            if (engine() == db::Engine::PostgreSQL)
                test::PgServer::dropDatabase(catalogueName_.toLower());
        }
        ClearAndYearCloseTest::TearDown();
    }
    QString name(const QString& stem) {
        made_ << stem + tag_;
        return made_.last();
    }
    admin::YearCloseRequest request(const QString& db) {
        return {QStringLiteral("2026"), db, QStringLiteral("2027年帐套"), QDate(2026, 12, 31), 2};
    }
    int catalogued(const QString& db) {
        return server_->catalogue()
            .scalar(QStringLiteral("SELECT COUNT(*) FROM AcctSetJ WHERE DBName = ?"), {db})
            .toInt();
    }

    QTemporaryDir dir_;
    QString tag_, catalogueName_;
    server::ServerSettings settings_;
    QStringList made_;
    std::unique_ptr<server::AccountServer> server_;
};

TEST_P(YearCloseTest, OpensTheNewYearAtTheBalancesOfDecemberThirtyFirst) {
    goldenYear();
    // January of the next year already has a receipt: not part of the openings.
    Rt().SysDate = QDate(2027, 1, 15);
    document(kIn, QDate(2027, 1, 10), 3, 100, 0, {});
    exec("UPDATE GoodsStock SET OrdInQty = 4");
    // Assets: the lathe worth 12000 at the start, depreciated 1000 in November
    // and 500 in January; the truck bought and disposed of (no value left).
    exec("INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床'), ('GD002', '货车')");
    exec("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000)");
    exec(
        "INSERT INTO FixMat (FundBillNo, Dates, Code, Name, InSum, ZjSum, OutSum) VALUES "
        "('ZJ261125001', '2026-11-25', 'GD001', '数控车床', 0, 1000, 0), "
        "('ZJ270110001', '2027-01-10', 'GD001', '数控车床', 0, 500, 0), "
        "('GR261103001', '2026-11-03', 'GD002', '货车', 800, 0, 0), "
        "('GC261220001', '2026-12-20', 'GD002', '货车', 0, 0, 800)");
    const QString db = name(QStringLiteral("ny"));
    std::vector<int> steps;
    admin::CloseYear(*server_, conn(), request(db), [&](int p) { steps.push_back(p); });
    EXPECT_EQ(steps, (std::vector<int>{20, 80, 100}));
    EXPECT_EQ(catalogued(db), 1);

    auto next = db::Connection::open(server_->databaseSettings(db));
    const auto in = [&](const QString& sql) { return rowsOf(*next, sql); };
    EXPECT_EQ(
        in(QStringLiteral("SELECT GoodsId, StorageNo, Quantity, CostSum, CostPrice, FirstQty, "
                          "FirstSum, OrdInQty FROM GoodsStock")),
        QStringList{"G1|01|13.00|1300.00|100.00|13.00|1300.00|0.00"});
    EXPECT_EQ(in(QStringLiteral("SELECT GoodsId, Quantity, Price, Sums FROM FirstStock")),
              QStringList{"G1|13.00|100.00|1300.00"});
    EXPECT_EQ(
        in(QStringLiteral("SELECT Id, Name, BalanceSum, FirstSum FROM AccountSet ORDER BY Id")),
        (QStringList{"A1|现金|650.00|650.00", "A2|工商银行|2230.00|2230.00"}));
    EXPECT_EQ(in(QStringLiteral("SELECT Id, BalanceSum FROM FirstAccount ORDER BY Id")),
              (QStringList{"A1|650.00", "A2|2230.00"}));
    // C01 owed 500 at December's end; S01 was owed 950.
    EXPECT_EQ(
        in(QStringLiteral("SELECT Id, FirstOwe, SFirstOwe, FirstDate FROM Client ORDER BY Id")),
        (QStringList{"C01|500.00|0.00|2027-01-01", "S01|0.00|950.00|2027-01-01"}));
    EXPECT_EQ(in(QStringLiteral("SELECT Id, Name, FixSum FROM FirstFixMat ORDER BY Id")),
              QStringList{"GD001|数控车床|11000.00"});
    EXPECT_EQ(in(QStringLiteral("SELECT Id FROM FixMatData ORDER BY Id")),
              (QStringList{"GD001", "GD002"}));
    // Only the start date changes: the rest of the parameters are the closed
    // set's (the name is stamped when the set is chosen).
    EXPECT_EQ(
        in(QStringLiteral("SELECT StartDate, AcctName, DBName FROM AcctInfo")),
        QStringList{QStringLiteral("2027-01-01|") +
                    rows(QStringLiteral("SELECT AcctName, DBName FROM AcctInfo")).join(QString())});
    EXPECT_EQ(in(QStringLiteral("SELECT Id, Name FROM Goods ORDER BY Id")),
              (QStringList{"G1|电动机", "G2|水泵"}));
    for (const char* t :
         {"GoodsIn", "GsInOutDlt", "FundGetPayDlt", "MonStat", "MonAccount", "MonBalance"})
        EXPECT_EQ(in(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t))),
                  QStringList{"0.00"})
            << t;
    EXPECT_TRUE(CheckStockAndBalances(*next).isEmpty());
    // The closed set is only read.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsIn")), 3);

    // The same name again is a conflict, told apart by its type.
    EXPECT_EQ(refusalOf([&] { admin::CloseYear(*server_, conn(), request(db)); }),
              QStringLiteral("冲突,请修改数据库名!"));
    EXPECT_THROW(admin::CloseYear(*server_, conn(), request(db)), admin::DatabaseNameTaken);
}

TEST_P(YearCloseTest, RefusalsComeFirstAndAFailedCopyLeavesNoAccountSet) {
    admin::CloseMonth(conn(), kNov, Rt().SysDate, Rt().StartDate);
    // A plain identifier may hold underscores.
    const QString db = name(QStringLiteral("n_z"));
    struct Case {
        admin::YearCloseRequest r;
        const char* refusal;
    };
    const QDate d(2026, 12, 31);
    for (const Case& c : {Case{{"", db, "新帐套", d, 2}, "请输入年度!"},
                          Case{{"2026", " ", "新帐套", d, 2}, "请输入数据库!"},
                          Case{{"2026", db, "", d, 2}, "请输入帐套名称!"},
                          Case{{"2026", db, QString(61, QChar(0x540d)), d, 2},
                               "“新帐套名称”最多只能输入 60 个字,现在是 61 个字,请删减后再存盘!"},
                          Case{{"2026", db, "新帐套", d, 2}, "本年度12月没有月结,请先月结!"}})
        EXPECT_EQ(refusalOf([&] { admin::CloseYear(*server_, conn(), c.r); }),
                  QString::fromUtf8(c.refusal));
    admin::CloseMonth(conn(), kDec, Rt().SysDate, Rt().StartDate);
    for (const char* bad : {"1abc", "ab-c", "a b"})
        EXPECT_FALSE(refusalOf([&] {
                         admin::CloseYear(*server_, conn(), request(QString::fromLatin1(bad)));
                     }).isEmpty())
            << bad;
    for (int failAt : {20, 80, 100}) {
        SCOPED_TRACE(failAt);
        EXPECT_THROW(admin::CloseYear(*server_, conn(), request(db),
                                      [&](int p) {
                                          if (p == failAt) throw std::runtime_error("injected");
                                      }),
                     std::runtime_error);
        EXPECT_FALSE(server_->databaseExists(db));
        EXPECT_EQ(catalogued(db), 0);
    }
    admin::CloseYear(*server_, conn(), request(db));
    EXPECT_EQ(catalogued(db), 1);

    // A database of the name on the server but not in the catalogue is no
    // conflict: its creation fails, and it stays as it was.
    const QString there = name(QStringLiteral("there"));
    server_->createDatabase(there);
    bool failed = false;
    try {
        admin::CloseYear(*server_, conn(), request(there));
    } catch (const Refusal& r) {
        ADD_FAILURE() << "refused instead of failing: " << r.message().toStdString();
    } catch (const admin::AccountSetNotCreated&) {
        failed = true;
    }
    EXPECT_TRUE(failed);
    EXPECT_TRUE(server_->databaseExists(there));
    EXPECT_EQ(catalogued(there), 0);

    // A creation step that fails after the database was made (its catalogue
    // row refused: the set's name is taken by the one closed above): the
    // database stays on the server, uncatalogued.
    const QString made = name(QStringLiteral("made"));
    server_->catalogue().execute(
        QStringLiteral("CREATE UNIQUE INDEX AcctSetJOneName ON AcctSetJ (AcctName)"));
    EXPECT_THROW(admin::CloseYear(*server_, conn(), request(made)), admin::AccountSetNotCreated);
    EXPECT_TRUE(server_->databaseExists(made));
    EXPECT_EQ(catalogued(made), 0);
}

// The dialogs: the clearing runs without a question, the refusals and the
// results are told, the year dialog proposes the business year and closes it
// without a question.
TEST_P(YearCloseTest, DialogsRunAtOnceAndTellTheOutcome) {
    goldenYear();
    SetDMData(std::make_unique<TDMData>(openAnother()));
    test::ScriptedDialogs dialogs;
    {
        admin::TFrmClearData clear;
        clear.show();
        EXPECT_EQ(clear.windowTitle(), QStringLiteral("清理数据"));
        EXPECT_EQ(clear.ItemIndex(), 3);
        clear.EditYear->setText(QStringLiteral("2026"));
        clear.EditMonth->setText(QStringLiteral("13"));
        clear.BitBtn1->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("输入数据不合法!"));
        clear.EditYear->setText(QStringLiteral("0000"));
        clear.EditMonth->setText(QStringLiteral("11"));
        clear.BitBtn1->click();
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("此年月还没有月结,不能清理!"));
        EXPECT_TRUE(clear.isVisible());
        clear.EditYear->setText(QStringLiteral("2026"));
        // A clearing that meets a save in progress (a workstation waiting
        // only briefly) says why under "清理不成功!"; nothing is cleared, the
        // dialog stays.
        db::ConnectionSettings brief = database().settings();
        brief.lockTimeoutMs = 100;
        brief.busyTimeoutMs = 100;
        brief.busyWaitMs = 300;
        SetDMData(std::make_unique<TDMData>(db::Connection::open(brief)));
        auto saving = openAnother();
        saving->begin();
        saving->execute(QStringLiteral("UPDATE GoodsOut SET Dates = Dates"));
        clear.BitBtn1->click();
        const QString told = dialogs.lastMessage();
        EXPECT_TRUE(told.startsWith(QStringLiteral("清理不成功!\n数据库正忙:")))
            << told.toStdString();
        EXPECT_TRUE(told.endsWith(QStringLiteral(",多次重试仍未成功,请稍后再试。")))
            << told.toStdString();
        EXPECT_TRUE(clear.isVisible());
        saving->rollback();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut")), 1);
        clear.BitBtn1->click();  // no question: an unscripted one fails the test
        EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("清理成功!"));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GoodsOut")), 0);
    }
    admin::TFrmYearStat year;
    year.show();
    EXPECT_EQ(year.windowTitle(), QStringLiteral("年结"));
    EXPECT_EQ(year.EditYear->text(), QStringLiteral("2026"));
    EXPECT_EQ(year.DtpDate->date(), QDate::currentDate());

    SetDMSystem(std::make_unique<TDMSystem>(settings_, QDir(dir_.path()).filePath("wt.db")));
    const QString db = name(QStringLiteral("dlg"));
    year.EditDbName->setText(db);
    year.EditAccount->setText(QStringLiteral("2027年帐套"));
    year.BitBtn1->click();  // no question: an unscripted one fails the test
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("创建成功!"));
    EXPECT_EQ(catalogued(db), 1);
    EXPECT_FALSE(year.isVisible());
    admin::TFrmYearStat again;
    again.show();
    again.EditDbName->setText(db);
    // A refusal other than the name's leaves the focus where it was.
    again.EditDbName->setFocus();
    again.BitBtn1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("请输入帐套名称!"));
    EXPECT_EQ(again.focusWidget(), again.EditDbName);
    again.EditAccount->setText(QStringLiteral("2027年帐套"));
    again.EditAccount->setFocus();
    again.BitBtn1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("冲突,请修改数据库名!"));
    EXPECT_EQ(dialogs.shown().back().title, QString());  // a plain box, not an information
    EXPECT_TRUE(again.isVisible());
    EXPECT_EQ(again.focusWidget(), again.EditDbName);
    EXPECT_EQ(catalogued(db), 1);

    // The new database cannot be created: "创建不成功!" and why. The copy fails (the
    // closed set lacks the account balances it reads): the standard error
    // box with the reason. Either way no account set is left, and the dialog
    // stays with its progress bar hidden.
    const QString there = name(QStringLiteral("dlgthere"));
    DMSystem().ADOAcctConn().createDatabase(there);
    again.EditDbName->setText(there);
    dialogs.clear();
    again.BitBtn1->click();
    EXPECT_EQ(dialogs.lastMessage(), QStringLiteral("创建不成功!\n数据库已经存在: ") + there);
    EXPECT_EQ(catalogued(there), 0);
    const QString copy = name(QStringLiteral("dlgcopy"));
    again.EditDbName->setText(copy);
    DMData().ADOConnection1().execute(QStringLiteral("ALTER TABLE MonBalance RENAME TO Away"));
    dialogs.clear();
    again.BitBtn1->click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("错误"));
    EXPECT_NE(dialogs.lastMessage(), QStringLiteral("创建不成功!"));
    DMData().ADOConnection1().execute(QStringLiteral("ALTER TABLE Away RENAME TO MonBalance"));
    EXPECT_EQ(catalogued(copy), 0);
    EXPECT_FALSE(DMSystem().ADOAcctConn().databaseExists(copy));
    EXPECT_TRUE(again.isVisible());
    EXPECT_FALSE(again.Pb1->isVisible());
    SetDMSystem(nullptr);

    // A failing clearing of the zero stock rows reaches the error box as it
    // is; the dialog stays.
    DMData().ADOConnection1().execute(QStringLiteral("ALTER TABLE GoodsStock RENAME TO Away"));
    admin::TFrmClearData zero;
    zero.show();
    zero.SetItemIndex(2);
    dialogs.clear();
    zero.BitBtn1->click();
    ASSERT_EQ(dialogs.shown().size(), 1);
    EXPECT_EQ(dialogs.shown().back().title, QStringLiteral("错误"));
    EXPECT_NE(dialogs.lastMessage(), QStringLiteral("清理不成功!"));
    EXPECT_TRUE(zero.isVisible());
    DMData().ADOConnection1().execute(QStringLiteral("ALTER TABLE Away RENAME TO GoodsStock"));
}

ERP_ON_BOTH_ENGINES(ClearAndYearCloseTest);
ERP_ON_BOTH_ENGINES(YearCloseTest);

}  // namespace clearing
}  // namespace erp::trade_core_test
