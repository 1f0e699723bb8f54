// Workstations as separate processes on one account set, saving documents
// through the document base's save: a workstation killed (SIGKILL) while it
// saves, again and again, leaves every document whole and the books agreeing
// with their journals; eight workstations saving at once get gap-free numbers
// and lose no update. The workstations are this test program started again
// on the hidden test below. ERP_KILL_ROUNDS (5 by default) and
// ERP_WORKSTATION_DOCS (12 by default) make the runs longer.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QThread>
#include <cstdio>

#include "frame/core/BookCheck.h"
#include "tests/frame/core/BillKindFixture.h"
#include "tests/frame/core/PostingFixture.h"

namespace erp::billkind_test {
namespace {

const QDate kFirstDay(2026, 12, 1);

int envInt(const char* name, int fallback) {
    const int v = qEnvironmentVariableIntValue(name);
    return v > 0 ? v : fallback;
}

// Not a test of its own: one workstation, started by the tests below with its
// database and business date in the environment. It saves documents of two
// lines (goods G1 and G2 in S1), changes every third one at once, and reports
// each committed number on a line of its own; it stops after
// ERP_WORKER_DOCS documents, or when it is killed.
TEST(WorkstationProcess, DISABLED_SavesDocuments) {
    db::ConnectionSettings s;
    s.engine = qEnvironmentVariable("ERP_WORKER_ENGINE") == QLatin1String("pg")
                   ? db::Engine::PostgreSQL
                   : db::Engine::SQLite;
    s.database = qEnvironmentVariable("ERP_WORKER_DATABASE");
    s.host = qEnvironmentVariable("ERP_WORKER_HOST");
    s.port = qEnvironmentVariableIntValue("ERP_WORKER_PORT");
    s.user = qEnvironmentVariable("ERP_WORKER_USER");
    s.password = qEnvironmentVariable("ERP_WORKER_PASSWORD");
    const int docs = qEnvironmentVariableIntValue("ERP_WORKER_DOCS");  // 0: until killed
    const int id = qEnvironmentVariableIntValue("ERP_WORKER_ID");
    const QDate day = kFirstDay.addDays(qEnvironmentVariableIntValue("ERP_WORKER_DAY"));
    Rt().QuantDeci = 2;
    Rt().PriceDeci = 2;
    Rt().SumDeci = 2;
    Rt().SysDate = day;

    auto c = db::Connection::open(s);
    TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    BillStore store(*c, ReadBillTables(*c, kModule), &stock);
    db::SqlQuery masterRow;
    TestReceiptPostings post{stock, day};
    for (int d = 0; docs == 0 || d < docs; ++d) {
        db::SqlQuery lines;
        openLines(lines, *c, QString());
        // The same goods, in a different line order per workstation.
        const bool odd = id % 2;
        appendLine(lines, 1, odd ? "G2" : "G1", "S1", 2, 20 + id);
        appendLine(lines, 2, odd ? "G1" : "G2", "S1", 1, 7);
        const QString no = store.Save(true, {}, masterRow, lines, post.steps(store, false));
        if (d % 3 == 2) {  // taken back and posted again with a new quantity
            openLines(lines, *c, no);
            lines.first();
            lines.edit();
            lines.fieldByName(QStringLiteral("Quantity")).setValue(3);
            lines.post();
            store.Save(false, no, masterRow, lines, post.steps(store, true));
        }
        std::printf("SAVED %s\n", qPrintable(no));
        std::fflush(stdout);
    }
}

// Not a test of its own either: the other workstation of a race, which
// changes the first line of the stored document ERP_WORKER_BILL to the
// quantity ERP_WORKER_QTY as its window would (the stamp read with the
// master row) and reports "SAVED" or the refusal.
TEST(WorkstationProcess, DISABLED_ChangesADocument) {
    db::ConnectionSettings s;
    s.engine = qEnvironmentVariable("ERP_WORKER_ENGINE") == QLatin1String("pg")
                   ? db::Engine::PostgreSQL
                   : db::Engine::SQLite;
    s.database = qEnvironmentVariable("ERP_WORKER_DATABASE");
    s.host = qEnvironmentVariable("ERP_WORKER_HOST");
    s.port = qEnvironmentVariableIntValue("ERP_WORKER_PORT");
    s.user = qEnvironmentVariable("ERP_WORKER_USER");
    s.password = qEnvironmentVariable("ERP_WORKER_PASSWORD");
    const QString no = qEnvironmentVariable("ERP_WORKER_BILL");
    const QDate day = kFirstDay.addDays(qEnvironmentVariableIntValue("ERP_WORKER_DAY"));
    Rt().QuantDeci = Rt().PriceDeci = Rt().SumDeci = 2;
    Rt().SysDate = day;
    auto c = db::Connection::open(s);
    TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    BillStore store(*c, ReadBillTables(*c, kModule), &stock);
    db::SqlQuery shown(c.get());
    shown.setSql(QStringLiteral("SELECT * FROM TestBill WHERE BillNo = :No"));
    shown.setParam(QStringLiteral("No"), no);
    shown.open();
    db::SqlQuery lines;
    openLines(lines, *c, no);
    lines.edit();
    lines.fieldByName(QStringLiteral("Quantity"))
        .setValue(qEnvironmentVariableIntValue("ERP_WORKER_QTY"));
    lines.post();
    TestReceiptPostings post{stock, day};
    BillSteps steps = post.steps(store, true);
    steps.ReadStamp = db::RowStampOf(shown);
    db::SqlQuery masterRow;
    try {
        store.Save(false, no, masterRow, lines, steps);
        std::printf("SAVED %s\n", qPrintable(no));
    } catch (const Refusal& r) {
        std::printf("REFUSED %s\n", r.message().toUtf8().constData());
    }
    std::fflush(stdout);
}

class WorkstationProcessesTest : public posting_test::PostingFixture {
  protected:
    void SetUp() override {
        PostingFixture::SetUp();
        if (IsSkipped()) return;
        createTestBillKind(conn());
        addGoods("G1", 0, 3);
        addGoods("G2", 0, 5);
    }

    // A workstation process on this test's database.
    std::unique_ptr<QProcess> start(int id, int day, int docs,
                                    const char* worker = "SavesDocuments",
                                    const QList<QPair<QString, QString>>& more = {}) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : more) env.insert(name, value);
        const db::ConnectionSettings& s = database().settings();
        env.insert(QStringLiteral("ERP_WORKER_ENGINE"), s.engine == db::Engine::PostgreSQL
                                                            ? QStringLiteral("pg")
                                                            : QStringLiteral("sqlite"));
        env.insert(QStringLiteral("ERP_WORKER_DATABASE"), s.database);
        env.insert(QStringLiteral("ERP_WORKER_HOST"), s.host);
        env.insert(QStringLiteral("ERP_WORKER_PORT"), QString::number(s.port));
        env.insert(QStringLiteral("ERP_WORKER_USER"), s.user);
        env.insert(QStringLiteral("ERP_WORKER_PASSWORD"), s.password);
        env.insert(QStringLiteral("ERP_WORKER_ID"), QString::number(id));
        env.insert(QStringLiteral("ERP_WORKER_DAY"), QString::number(day));
        env.insert(QStringLiteral("ERP_WORKER_DOCS"), QString::number(docs));
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_also_run_disabled_tests"),
                  QStringLiteral("--gtest_filter=WorkstationProcess.DISABLED_%1")
                      .arg(QLatin1String(worker))});
        EXPECT_TRUE(p->waitForStarted(10000));
        return p;
    }

    // The numbers a workstation reported as saved.
    static QStringList saved(QProcess& p) {
        QStringList out;
        for (const QByteArray& line : p.readAllStandardOutput().split('\n'))
            if (line.startsWith("SAVED ")) out << QString::fromLatin1(line.mid(6).trimmed());
        return out;
    }

    int count(const QString& sql) { return conn().scalar(sql).toInt(); }

    // Every document is whole: two lines and two journal rows each, nothing
    // without its document; and the books agree with their journals.
    void expectWholeDocumentsAndCleanBooks() {
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TestBillDlt")),
                  2 * count(QStringLiteral("SELECT COUNT(*) FROM TestBill")));
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TestBill b WHERE (SELECT COUNT(*) "
                                       "FROM TestBillDlt d WHERE d.BillNo = b.BillNo) <> 2")),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt j WHERE NOT EXISTS "
                                       "(SELECT 1 FROM TestBill b WHERE b.BillNo = j.BillNo)")),
                  0);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")),
                  count(QStringLiteral("SELECT COUNT(*) FROM TestBillDlt")));
        const QString diffs = posting_test::bookDifferences(conn());
        EXPECT_TRUE(diffs.isEmpty()) << diffs.toStdString();
        if (engine() == db::Engine::SQLite) {
            EXPECT_EQ(conn().scalar(QStringLiteral("PRAGMA integrity_check")).toString(),
                      QStringLiteral("ok"));
        }
    }
};

TEST_P(WorkstationProcessesTest, AWorkstationKilledWhileSavingLeavesWholeDocuments) {
    const int rounds = envInt("ERP_KILL_ROUNDS", 5);
    QRandomGenerator random(20261214);
    QStringList reported;
    for (int round = 0; round < rounds; ++round) {
        auto p = start(round, round, 0);
        // Killed at a moment of its own once it has saved something.
        while (!p->peek(1 << 16).contains("SAVED ") && p->waitForReadyRead(15000)) {
        }
        ASSERT_TRUE(p->peek(1 << 16).contains("SAVED ")) << "the workstation saved nothing";
        QThread::msleep(random.bounded(20, 200));
        p->kill();
        p->waitForFinished(10000);
        reported += saved(*p);
    }
    for (const QString& no : reported)
        EXPECT_EQ(
            conn()
                .scalar(QStringLiteral("SELECT COUNT(*) FROM TestBill WHERE BillNo = ?"), {no})
                .toInt(),
            1)
            << qPrintable(no) << " was reported saved";
    expectWholeDocumentsAndCleanBooks();
    std::printf("  %d workstations killed while saving; %d documents kept\n", rounds,
                count(QStringLiteral("SELECT COUNT(*) FROM TestBill")));
}

TEST_P(WorkstationProcessesTest, EightWorkstationsGetGapFreeNumbersAndLoseNoUpdate) {
    constexpr int kWorkstations = 8;
    const int docs = envInt("ERP_WORKSTATION_DOCS", 12);
    std::vector<std::unique_ptr<QProcess>> workers;
    for (int w = 0; w < kWorkstations; ++w) workers.push_back(start(w, 0, docs));
    QStringList numbers;
    for (auto& p : workers) {
        EXPECT_TRUE(p->waitForFinished(240000));
        EXPECT_EQ(p->exitCode(), 0);
        numbers += saved(*p);
    }
    ASSERT_EQ(numbers.size(), kWorkstations * docs);
    QSet<QString> expected;
    for (int n = 1; n <= kWorkstations * docs; ++n)
        expected << QStringLiteral("TB%1%2")
                        .arg(kFirstDay.toString(QStringLiteral("yyMMdd")))
                        .arg(n, 3, 10, QLatin1Char('0'));
    EXPECT_EQ(QSet<QString>(numbers.begin(), numbers.end()), expected) << "numbers with gaps";

    // Every document's quantities reached the stock: its first goods 2 (3 once
    // changed), its second 1; half the workstations put G1 first.
    const double each = kWorkstations / 2 * (3.0 * docs + docs / 3);
    for (const char* goods : {"G1", "G2"}) {
        const auto stock = posting_test::stockOf(conn(), QString::fromLatin1(goods), "S1");
        ASSERT_TRUE(stock);
        EXPECT_DOUBLE_EQ(stock->quantity, each) << goods;
    }
    expectWholeDocumentsAndCleanBooks();
}

// Two workstations, each a process of its own, change one document: the one
// that read it before the other saved is refused, and the other's change stays.
TEST_P(WorkstationProcessesTest, TheLaterOfTwoWorkstationsChangingOneDocumentIsRefused) {
    Rt().QuantDeci = Rt().PriceDeci = Rt().SumDeci = 2;
    Rt().SysDate = kFirstDay;
    TVQExportStock stock(&conn(), QStringLiteral("GoodsStock"));
    stock.setSettingsSource(erp::PostingSettingsFromRuntime);
    BillStore store(conn(), ReadBillTables(conn(), kModule), &stock);
    TestReceiptPostings post{stock, kFirstDay};
    db::SqlQuery lines, masterRow;
    openLines(lines, conn(), QString());
    appendLine(lines, 1, "G1", "S1", 2, 20);
    appendLine(lines, 2, "G2", "S1", 1, 10);
    const QString no = store.Save(true, {}, masterRow, lines, post.steps(store, false));

    // Shown here, with its lines; then the other workstation saves 5.
    db::SqlQuery shown(&conn());
    shown.setSql(QStringLiteral("SELECT * FROM TestBill WHERE BillNo = :No"));
    shown.setParam(QStringLiteral("No"), no);
    shown.open();
    openLines(lines, conn(), no);
    auto other = start(1, 0, 0, "ChangesADocument",
                       {{QStringLiteral("ERP_WORKER_BILL"), no},
                        {QStringLiteral("ERP_WORKER_QTY"), QStringLiteral("5")}});
    ASSERT_TRUE(other->waitForFinished(120000));
    EXPECT_TRUE(other->readAllStandardOutput().contains("SAVED " + no.toLatin1()));

    lines.edit();
    lines.fieldByName(QStringLiteral("Quantity")).setValue(3);
    lines.post();
    BillSteps steps = post.steps(store, true);
    steps.ReadStamp = db::RowStampOf(shown);
    QString refused;
    try {
        store.Save(false, no, masterRow, lines, steps);
    } catch (const db::RowChanged& e) {
        refused = e.message();
    }
    EXPECT_EQ(refused, QStringLiteral("此单已被其他用户修改，请重新调出后再修改。"));
    EXPECT_EQ(conn()
                  .scalar(QStringLiteral("SELECT Quantity FROM TestBillDlt WHERE BillNo = ? AND "
                                         "GoodsId = 'G1'"),
                          {no})
                  .toDouble(),
              5);
    EXPECT_DOUBLE_EQ(posting_test::stockOf(conn(), "G1", "S1")->quantity, 5);
    expectWholeDocumentsAndCleanBooks();
}

ERP_ON_BOTH_ENGINES(WorkstationProcessesTest);

}  // namespace
}  // namespace erp::billkind_test
