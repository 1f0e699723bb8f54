// The PostgreSQL server goes away under a running program (a restart, a
// session the server ended in the middle of a save, a server stopped): the
// save that meets the loss is told so in Chinese and leaves the window's
// document as typed, the next save goes through on a connection opened
// again, nothing of a transaction the loss cut off is written, and the
// program still closes while the server is down. The server is the test's
// own (tests/support/ThrowawayServer.h), stopped and started at will.
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTemporaryDir>

#include "frame/Backups.h"
#include "frame/MainMenu.h"
#include "frame/core/SaveKeys.h"
#include "frame/uDMData.h"
#include "frame/uMain.h"
#include "platform/server/AccountServer.h"
#include "schema/Schema.h"
#include "tests/frame/TestGoodsBillForm.h"
#include "tests/frame/core/PostingFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ThrowawayServer.h"
#include "zdlib/DBGrid.h"

namespace erp::test {
namespace {

const QString kDatabase = QStringLiteral("restart_set");

class ServerRestartTest : public ::testing::Test {
  protected:
    void SetUp() override {
        if (!PgServer::named() || !ThrowawayServer::available())
            GTEST_SKIP() << "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
        QString error;
        ASSERT_TRUE(server_.start(&error)) << error.toStdString();
        {
            auto admin = db::Connection::open(server_.settings(QStringLiteral("postgres")));
            admin->execute(QStringLiteral("CREATE DATABASE ") + kDatabase);
        }
        db::ConnectionSettings window = server_.settings(kDatabase);
        window.commitCheckMs = 1500;  // how long a lost commit waits for the server's answer
        auto conn = db::Connection::open(window);
        schema::Schema::accountSet().create(*conn);
        billkind_test::createTestBillKind(*conn, QStringLiteral("Admin"));
        test::MasterRows(*conn).row(QStringLiteral("Goods"), {{"Id", "G1"}, {"InPrice", 8}});
        saved_ = Rt();
        Rt() = RuntimeSettings{};
        Rt().AcctName = QStringLiteral("测试帐套");
        Rt().QuantDeci = Rt().PriceDeci = Rt().SumDeci = 2;
        main_.open(std::move(conn), QDate(2026, 12, 14), dialogs_, [] {
            RegisterForm(QStringLiteral("TFrmTestGoodsBill"), [] { return new TFrmTestGoodsBill; });
        });
        ASSERT_TRUE(dialogs_.allAnswersUsed());
    }
    void TearDown() override {
        main_.close();
        if (saved_) Rt() = *saved_;
    }

    // A connection of the test's own, opened now (a restart ends the earlier ones).
    std::unique_ptr<db::Connection> check() {
        return db::Connection::open(server_.settings(kDatabase));
    }
    // The stored lines of `number` as "quantity/sums" texts.
    QStringList storedLines(const QString& number) {
        auto c = check();
        return QueryRows(*c,
                         QStringLiteral("SELECT Quantity, Sums FROM TestBillDlt WHERE BillNo = ? "
                                        "ORDER BY ItemIndex"),
                         {number});
    }
    void expectCleanBooks() {
        auto c = check();
        const QString diffs = posting_test::bookDifferences(*c);
        EXPECT_TRUE(diffs.isEmpty()) << diffs.toStdString();
    }
    // Sets the quantity and amount of line `item` (1-based; one past the last
    // appends it).
    static void setLine(TFrmTestGoodsBill& f, int item, double quantity, double sums) {
        db::SqlQuery& l = *f.AdoqBillDlt;
        if (item > l.recordCount()) {
            l.append();
            l.fieldByName("GoodsId").setValue(QStringLiteral("G1"));
            l.fieldByName("StorageNo").setValue(QStringLiteral("S1"));
        } else {
            l.setRecNo(item);
            l.edit();
        }
        l.fieldByName("Quantity").setValue(quantity);
        l.fieldByName("Sums").setValue(sums);
        l.post();
    }
    static QString connectionLost() {
        return QStringLiteral("存盘失败！\n") +
               db::DbError(db::DbError::Kind::Connection, QString()).userText();
    }

    ThrowawayServer server_;
    ScriptedDialogs dialogs_;
    MainWindowFixture main_;
    std::optional<RuntimeSettings> saved_;
};

TEST_F(ServerRestartTest, ASaveMeetingTheLossFailsWholeTheNextGoesThroughAndTheProgramCloses) {
    auto* bill =
        static_cast<TFrmTestGoodsBill*>(main_->ShowMDIChild(QStringLiteral("TFrmTestGoodsBill")));
    ASSERT_NE(bill, nullptr);
    TFrmTestGoodsBill& f = *bill;

    // The first save, before the restart.
    f.BtAdd->click();
    f.EditSupplier->setText(QStringLiteral("C01"));
    setLine(f, 1, 10, 100);
    f.BtSave->click();
    ASSERT_EQ(f.EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    const QString number = f.EditNo->text();
    f.BtEdit->click();
    ASSERT_EQ(f.EditState, TMDIBase::Modify);
    setLine(f, 1, 12, 120);

    // The server restarts while the document is being typed: the save finds
    // the connection lost before it did anything, opens it again and goes
    // through.
    ASSERT_TRUE(server_.halt());
    ASSERT_TRUE(server_.resume());
    dialogs_.clear();
    f.BtSave->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_EQ(f.EditNo->text(), number);
    EXPECT_EQ(storedLines(number), QStringList{QStringLiteral("12|120")});
    expectCleanBooks();

    // The server ends the window's session in the middle of a save, after the
    // first line: nothing of the save is written.
    const qint64 pid =
        DMData().ADOConnection1().scalar(QStringLiteral("SELECT pg_backend_pid()")).toLongLong();
    f.BtEdit->click();
    ASSERT_EQ(f.EditState, TMDIBase::Modify);
    setLine(f, 1, 15, 150);
    setLine(f, 2, 1, 7);
    int posted = 0;
    f.beforeLine = [&] {
        if (++posted != 2) return;
        auto c = check();
        c->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid});
    };
    dialogs_.clear();
    f.BtSave->click();
    EXPECT_EQ(posted, 2);
    EXPECT_EQ(dialogs_.lastMessage(), connectionLost());
    EXPECT_EQ(f.EditState, TMDIBase::Modify);
    EXPECT_EQ(f.AdoqBillDlt->recordCount(), 2);
    EXPECT_EQ(storedLines(number), QStringList{QStringLiteral("12|120")});
    expectCleanBooks();
    f.beforeLine = nullptr;
    dialogs_.clear();
    f.BtSave->click();
    EXPECT_EQ(f.EditState, TMDIBase::Browse) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(storedLines(number), (QStringList{QStringLiteral("15|150"), QStringLiteral("1|7")}));
    expectCleanBooks();

    // The server stops: the window and the program close all the same, the
    // window's exit row that the server did not take told in the error box.
    ASSERT_TRUE(server_.halt());
    dialogs_.clear();
    dialogs_.answer(true);  // "确定退出...？"
    main_->close();
    EXPECT_FALSE(main_->isVisible());
    ASSERT_EQ(dialogs_.shown().size(), 2);
    EXPECT_EQ(dialogs_.shown()[1].title, QStringLiteral("错误"));
    EXPECT_TRUE(main_->MdiArea->subWindowList().isEmpty());

    // Back again: the books agree, the document is the last one saved.
    ASSERT_TRUE(server_.resume());
    EXPECT_EQ(storedLines(number), (QStringList{QStringLiteral("15|150"), QStringLiteral("1|7")}));
    expectCleanBooks();
}

// After a restart with the program idle, the first window opened reads on a
// connection opened again and is whole, and so the first backup goes
// through. While the server is down a window that cannot load says why once
// and closes, and a backup says "备份失败！".
TEST_F(ServerRestartTest, TheFirstWindowAndBackupAfterARestartGoThroughAndFailuresSayWhy) {
    server::ServerSettings where;
    where.engine = db::Engine::PostgreSQL;
    where.host = server_.settings(kDatabase).host;
    where.port = server_.settings(kDatabase).port;
    where.user = server_.settings(kDatabase).user;
    auto accounts = server::AccountServer::connect(where);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("after-restart.bak"));

    ASSERT_TRUE(server_.halt());
    ASSERT_TRUE(server_.resume());
    dialogs_.clear();
    auto* bill =
        static_cast<TFrmTestGoodsBill*>(main_->ShowMDIChild(QStringLiteral("TFrmTestGoodsBill")));
    ASSERT_NE(bill, nullptr) << dialogs_.lastMessage().toStdString();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(bill->LineGrid->Columns()->Count(), 8);
    EXPECT_EQ(bill->EditState, TMDIBase::Browse);
    EXPECT_TRUE(bill->closeForm());
    accounts->backupDatabase(kDatabase, file);
    EXPECT_TRUE(QFileInfo(file).size() > 0);

    ASSERT_TRUE(server_.halt());
    const QString lost = db::DbError(db::DbError::Kind::Connection, QString()).userText();
    dialogs_.clear();
    EXPECT_EQ(main_->ShowMDIChild(QStringLiteral("TFrmTestGoodsBill")), nullptr);
    EXPECT_EQ(dialogs_.shown().size(), 1);
    EXPECT_EQ(dialogs_.lastMessage(), lost);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main_->MdiArea->subWindowList().isEmpty());
    try {
        accounts->backupDatabase(kDatabase, dir.filePath(QStringLiteral("stopped.bak")));
        ADD_FAILURE() << "a backup with the server stopped reported no failure";
    } catch (const std::exception& e) {
        EXPECT_EQ(BackupFailedMessage(e), QStringLiteral("备份失败！"));
    }
    ASSERT_TRUE(server_.resume());
}

// The connection goes after the server committed a new document and the
// server stays down: the user is told that it cannot be said whether the
// document was stored, never that the save failed, and to save again once
// the server is back; saved again, the document is found stored and shown,
// stored once.
TEST_F(ServerRestartTest, ACommitTheServerNeverAnsweredForIsToldAsUnknownAndStoredOnce) {
    auto* bill =
        static_cast<TFrmTestGoodsBill*>(main_->ShowMDIChild(QStringLiteral("TFrmTestGoodsBill")));
    ASSERT_NE(bill, nullptr);
    TFrmTestGoodsBill& f = *bill;
    f.BtAdd->click();
    f.EditSupplier->setText(QStringLiteral("C01"));
    setLine(f, 1, 10, 100);
    bool dropped = false;
    DMData().ADOConnection1().setCommitHook([&](db::Connection::CommitStage at) {
        if (at != db::Connection::CommitStage::AfterCommit || dropped) return;
        dropped = true;
        ASSERT_TRUE(server_.halt());
        throw db::DbError(db::DbError::Kind::Connection, QStringLiteral("connection dropped"));
    });
    dialogs_.clear();
    f.BtSave->click();
    DMData().ADOConnection1().setCommitHook({});
    EXPECT_TRUE(dropped);
    EXPECT_EQ(dialogs_.lastMessage(), SaveOutcomeUnknownText());
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    // Saved again at once, the server still down: the key cannot be looked
    // up, and that is no failed save of a document that may be stored.
    dialogs_.clear();
    f.BtSave->click();
    ASSERT_EQ(dialogs_.messages().size(), 1);
    EXPECT_TRUE(dialogs_.lastMessage().startsWith(QStringLiteral("仍无法确认")))
        << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    ASSERT_TRUE(server_.resume());
    auto c = check();
    const QString stored = c->scalar(QStringLiteral("SELECT BillNo FROM TestBill")).toString();
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM TestBill")).toInt(), 1);
    dialogs_.clear();
    f.BtSave->click();
    EXPECT_EQ(dialogs_.messages(), QStringList{StoredBeforeText(stored)});
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_EQ(f.EditNo->text(), stored);
    EXPECT_EQ(c->scalar(QStringLiteral("SELECT COUNT(*) FROM TestBill")).toInt(), 1);
    EXPECT_EQ(storedLines(stored), QStringList{QStringLiteral("10|100")});
    expectCleanBooks();
}

}  // namespace
}  // namespace erp::test
