// The main window's system commands on an account set of a server of its
// own: backup and restore (a foreign, a broken and another set's backup),
// the repair of the stock and balances from their journals, re-login into a
// set with other parameters, and where the backup is offered at the end.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>

#include "frame/AccountSets.h"
#include "frame/Backups.h"
#include "frame/MainMenu.h"
#include "frame/SystemCommands.h"
#include "frame/core/BookCheck.h"
#include "frame/core/DataRepair.h"
#include "frame/core/FormIds.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uMainIDE.h"
#include "frame/uSetAccount.h"
#include "platform/report/ReportPrint.h"
#include "tests/frame/StartupFixture.h"
#include "tests/support/DamagedPage.h"
#include "tests/support/MainWindowFixture.h"

namespace erp::test {
namespace sys_commands {

class SystemCommandsTest : public StartupServerTest {
  protected:
    void SetUp() override {
        StartupServerTest::SetUp();
        if (IsSkipped()) return;
        SetDMSystem(std::make_unique<TDMSystem>(settings_, QDir(config_.path()).filePath("wt.db")));
        db_ = makeSet(QStringLiteral("bk"), QStringLiteral("备份测试"));
        Rt().DBName = db_;
        Rt().AcctName = QStringLiteral("备份测试");
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        Rt().SysDate = QDate(2026, 3, 20);
        Rt().PriceDeci = 2;
        CreateDMData(DMSystem().ADOAcctConn().databaseSettings(db_));
        main_ = std::make_unique<TFrmMain>();
    }
    void TearDown() override {
        if (main_)
            for (QMdiSubWindow* frame : main_->MdiArea->subWindowList()) delete frame;
        main_.reset();
        ClearMenuRegistrations();
        SetDMData(nullptr);
        StartupServerTest::TearDown();
    }
    QString makeSet(const QString& stem, const QString& acct) {
        NewAccountSet s;
        s.dbName = name(stem);
        s.acctName = acct;
        s.corpName = QStringLiteral("测试公司");
        CreateAccountSet(DMSystem().ADOAcctConn(), s);
        return s.dbName;
    }
    db::Connection& dm() { return DMData().ADOConnection1(); }
    QStringList goods() {
        QStringList out;
        QSqlQuery q = dm().select(QStringLiteral("SELECT Id FROM Goods ORDER BY Id"));
        while (q.next()) out << q.value(0).toString();
        return out;
    }
    // Answers the next file dialog with `file` (empty: cancelled).
    void chooseFile(const QString& file) {
        dialogs_.onDialog([file](QDialog* d) {
            auto* fd = qobject_cast<QFileDialog*>(d);
            EXPECT_NE(fd, nullptr);
            if (!fd || file.isEmpty()) return int(QDialog::Rejected);
            fd->selectFile(file);
            return int(QDialog::Accepted);
        });
    }
    QString path(const QString& file) { return QDir(base_.path()).filePath(file); }

    QString db_;
    std::unique_ptr<TFrmMain> main_;
};

// The cases of the embedded engine alone (its file's pages, its chooser) and
// the one that asks no server at all: a set made on the server for them would
// go unused.
class SystemCommandsEmbeddedTest : public SystemCommandsTest {};

TEST_P(SystemCommandsTest, BackupThenRestoreBringsTheBackedUpDataBack) {
    dm().execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('B1', '备份前')"));
    // Cancelled at the question, then at the file: nothing written.
    dialogs_.answer(false);
    BackupCommand(*main_);
    dialogs_.answer(true);
    chooseFile({});
    BackupCommand(*main_);
    EXPECT_TRUE(dialogs_.messages().isEmpty());
    // "abc" becomes abc.bak; the proposal names the set and today.
    dialogs_.answer(true);
    dialogs_.onDialog([&](QDialog* d) {
        auto* fd = qobject_cast<QFileDialog*>(d);
        EXPECT_EQ(fd->windowTitle(), QStringLiteral("备份数据"));
        EXPECT_EQ(QDir(fd->directory()).absolutePath(), QDir(Paths::backupDir()).absolutePath());
        // A file of the same name is replaced without a question.
        EXPECT_TRUE(fd->testOption(QFileDialog::DontConfirmOverwrite));
        fd->selectFile(path(QStringLiteral("abc")));
        return int(QDialog::Accepted);
    });
    BackupCommand(*main_);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("备份成功！"));
    EXPECT_TRUE(QFile::exists(path(QStringLiteral("abc.bak"))));
    EXPECT_EQ(ProposedBackupName(true),
              QStringLiteral("VQ") + db_ + QDate::currentDate().toString("yyMMdd") + ".bak");

    dm().execute(QStringLiteral("DELETE FROM Goods"));
    dm().execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('B2', '备份后')"));
    dialogs_.answer(true);
    chooseFile(path(QStringLiteral("abc.bak")));
    RestoreCommand(*main_);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("恢复成功,请重新进入系统！"));
    EXPECT_TRUE(Rt().UseCode.isEmpty());  // the program ends without its question
    EXPECT_FALSE(HasDMData());
    CreateDMData(DMSystem().ADOAcctConn().databaseSettings(db_));
    EXPECT_EQ(goods(), QStringList{"B1"});
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(SystemCommandsTest, BrokenAndForeignBackupsReplaceNothingAnotherSetsDoes) {
    dm().execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('K1', '保留')"));
    QFile broken(path(QStringLiteral("broken.bak")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("not a backup at all");
    broken.close();
    // A database of another program: sound, but no account set.
    const QString alien = name(QStringLiteral("alien"));
    DMSystem().ADOAcctConn().createDatabase(alien);
    {
        auto c = db::Connection::open(DMSystem().ADOAcctConn().databaseSettings(alien));
        c->execute(QStringLiteral("CREATE TABLE Notes (Id INTEGER)"));
    }
    DMSystem().ADOAcctConn().backupDatabase(alien, path(QStringLiteral("alien.bak")));
    for (const char* file : {"broken.bak", "alien.bak"}) {
        SCOPED_TRACE(file);
        dialogs_.answer(true);
        chooseFile(path(QString::fromLatin1(file)));
        RestoreCommand(*main_);
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("选择的文件无效,请检查!"));
        ASSERT_TRUE(HasDMData());
        EXPECT_EQ(goods(), QStringList{"K1"});
    }
    // No scratch database is left behind.
    EXPECT_FALSE(DMSystem().ADOAcctConn().databaseExists(
        QStringLiteral("rstchk%1").arg(QCoreApplication::applicationPid())));
    // Another account set's backup is a backup like any: it replaces this set.
    const QString other = makeSet(QStringLiteral("ot"), QStringLiteral("另一帐套"));
    {
        auto c = db::Connection::open(DMSystem().ADOAcctConn().databaseSettings(other));
        c->execute(QStringLiteral("INSERT INTO Goods (Id, Name) VALUES ('O1', '另一')"));
    }
    DMSystem().ADOAcctConn().backupDatabase(other, path(QStringLiteral("other.bak")));
    dialogs_.answer(true);
    chooseFile(path(QStringLiteral("other.bak")));
    RestoreCommand(*main_);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("恢复成功,请重新进入系统！"));
    auto restored = db::Connection::open(DMSystem().ADOAcctConn().databaseSettings(db_));
    EXPECT_EQ(
        restored->scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id = 'K1'")).toInt(), 0);
    EXPECT_EQ(
        restored->scalar(QStringLiteral("SELECT COUNT(*) FROM Goods WHERE Id = 'O1'")).toInt(), 1);
}

// "修复数据" runs at once for every user, without a right, a question or a
// message: the first stock row of each goods and storage is set from its
// journal (StkupdateStock), the pair's further rows are deleted; a row without
// quantity takes the last purchase price; every cost price is rounded. A
// journal without a stock row and the account balances stay as they are.
TEST_P(SystemCommandsTest, RepairSetsEachStockRowFromItsJournalAndDropsDuplicates) {
    // Three rows of one goods and storage (a set whose unique key was lost).
    dm().execute(QStringLiteral("DROP INDEX ux_GoodsStock_GoodsId_StorageNo"));
    dm().execute(
        QStringLiteral("INSERT INTO Goods (Id, Name, LastInPrice) VALUES "
                       "('G1', '甲', 12.345), ('G2', '乙', 7.125)"));
    dm().execute(
        QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                       "CostPrice, FirstQty, FirstSum) VALUES "
                       "('G1', '01', 9, 90, 10.004, 5, 50), ('G2', '01', 0, 0, 0, 0, 0), "
                       "('G1', '01', 1, 1, 1, 0, 0), ('G1', '01', 2, 2, 2, 0, 0)"));
    const QVariant firstG1 =
        dm().scalar(QStringLiteral("SELECT MIN(Id) FROM GoodsStock WHERE GoodsId = 'G1'"));
    dm().execute(
        QStringLiteral("INSERT INTO GsInOutDlt (Dates, BillNo, GoodsId, StorageNo, "
                       "InQty, InCostSum, OutQty, OutCostSum) VALUES "
                       "('2026-03-01', 'X1', 'G1', '01', 2, 20, 0, 0), "
                       "('2026-03-02', 'X3', 'G1', '01', 0, 0, 1.5, 14.5), "
                       "('2026-03-02', 'X2', 'G3', '01', 1, 5, 0, 0)"));
    dm().execute(
        QStringLiteral("INSERT INTO AccountSet (Id, Name, FirstSum, BalanceSum) "
                       "VALUES ('A1', '现金', 100, 999)"));
    // Through the menu item, which asks no right: a denial an older set may
    // still carry for the repair refuses nothing.
    dm().execute(
        QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, ModuleName, RRun) "
                       "VALUES ('Admin', 'SysRepair', '修复数据', 'ㄨ')"));
    RegisterFrameForms();
    main_->RefreshMenu();
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("N23")));
    EXPECT_TRUE(dialogs_.shown().isEmpty()) << dialogs_.lastMessage().toStdString();
    struct Row {
        const char* goods;
        double quantity, costSum, costPrice;
    };
    const QList<QVariantList> rows =
        dm().rows(QStringLiteral("SELECT Id, GoodsId, Quantity, CostSum, CostPrice FROM GoodsStock "
                                 "ORDER BY GoodsId"),
                  {});
    const Row want[] = {{"G1", 5.5, 55.5, 10.0}, {"G2", 0, 0, 7.13}};
    ASSERT_EQ(rows.size(), 2);  // no G1 duplicate, no row made for G3
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(want[i].goods);
        EXPECT_EQ(rows[i].value(1).toString(), QString::fromLatin1(want[i].goods));
        EXPECT_DOUBLE_EQ(rows[i].value(2).toDouble(), want[i].quantity);
        EXPECT_DOUBLE_EQ(rows[i].value(3).toDouble(), want[i].costSum);
        EXPECT_DOUBLE_EQ(rows[i].value(4).toDouble(), want[i].costPrice);
    }
    EXPECT_EQ(rows[0].value(0).toLongLong(), firstG1.toLongLong());  // the first row stays
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT BalanceSum FROM AccountSet")).toDouble(), 999);
}

// A stock journal page damaged so that its rows still read (the account set
// opens: its quick check reads every page but compares no index with its
// table). The books check reads the journal's table, not the index that holds
// every column it sums, and finds the damage; the repair's full check finds
// it and repairs nothing; the backup refuses the damaged copy and says why.
// (A server keeps its own pages.)
TEST_P(SystemCommandsEmbeddedTest, ADamagedJournalPageIsFoundByTheBooksCheckRepairAndBackup) {
    dm().execute(QStringLiteral(
        "INSERT INTO GsInOutDlt (Dates, BillNo, OpType, GoodsId, StorageNo, InQty, InCostSum, "
        "OutQty, OutCostSum, Brief) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
        "FROM n WHERE x < 3000) SELECT '2026-03-' || (10 + x % 10), 'JH' || x, '进货入仓', "
        "'G' || (x % 40), '01', 1 + x % 5, 10 * (1 + x % 5), 0, 0, "
        "'第' || x || '行：按合同到货，数量和金额已核对无误' FROM n"));
    // The goods and stock rows the journal gives.
    dm().execute(QStringLiteral(
        "INSERT INTO Goods (Id, Name) SELECT DISTINCT GoodsId, GoodsId FROM GsInOutDlt"));
    dm().execute(QStringLiteral(
        "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice) SELECT "
        "GoodsId, StorageNo, SUM(InQty - OutQty), SUM(InCostSum - OutCostSum), 10 FROM "
        "GsInOutDlt GROUP BY GoodsId, StorageNo"));
    ASSERT_TRUE(CheckStockAndBalances(dm()).isEmpty());
    const QString stock =
        dm().scalar(QStringLiteral("SELECT SUM(Quantity) FROM GoodsStock")).toString();

    SetDMData(nullptr);
    ASSERT_GT(
        DamageTablePage(DMSystem().ADOAcctConn().databaseFile(db_), QStringLiteral("GsInOutDlt")),
        1);
    CreateDMData(DMSystem().ADOAcctConn().databaseSettings(db_));  // opens

    QString books;
    try {
        for (const BookDifference& d : CheckStockAndBalances(dm())) books += d.text() + '\n';
    } catch (const db::DbError& e) {
        books = e.message();
    }
    EXPECT_FALSE(books.isEmpty()) << "the books check found nothing";

    RepairCommand(*main_);
    EXPECT_TRUE(dialogs_.lastMessage().startsWith(DamagedAccountSetMessage({})))
        << dialogs_.lastMessage().toStdString();
    EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("GsInOutDlt")));
    EXPECT_EQ(dm().scalar(QStringLiteral("SELECT SUM(Quantity) FROM GoodsStock")).toString(), stock)
        << "the repair changed the stock of a damaged set";

    const QString backup = path(QStringLiteral("damaged.bak"));
    dialogs_.answer(true);
    chooseFile(backup);
    BackupCommand(*main_);
    EXPECT_TRUE(dialogs_.lastMessage().startsWith(QStringLiteral("备份失败！\n\n") +
                                                  DamagedAccountSetMessage({})))
        << dialogs_.lastMessage().toStdString();
    EXPECT_FALSE(QFile::exists(backup));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(SystemCommandsEmbeddedTest, TheServerIsThisComputerOnlyByItsName) {
    const QString here = GetComputerNameStr();
    struct Case {
        QString server;
        bool thisComputer;
    };
    for (const Case& c :
         {Case{here, true}, Case{here.toUpper(), true}, Case{here + QStringLiteral(":5432"), true},
          // An address, an alias or a socket folder is not the name, even
          // where it reaches this computer.
          Case{QString(), false}, Case{QStringLiteral("/tmp/sock:5432"), false},
          Case{QStringLiteral("localhost:5432"), false}, Case{QStringLiteral("127.0.0.1"), false},
          Case{QStringLiteral("[::1]:5432"), false},
          Case{QStringLiteral("an-alias-of-") + here, false},
          Case{QStringLiteral("db.example.net:5432"), false}}) {
        Rt().ServerName = c.server;
        EXPECT_EQ(ServerIsThisComputer(), c.thisComputer) << c.server.toStdString();
    }
}

// Re-login into a set whose parameters differ: the work windows close, the
// new set's settings (the tax rate as stored) and month state are loaded.
// (The chooser here reads the embedded server.)
TEST_P(SystemCommandsEmbeddedTest, ReloginLoadsTheOtherSetsParameters) {
    Rt().Engine = QStringLiteral("SQLite");
    const QString other = makeSet(QStringLiteral("rl"), QStringLiteral("另一帐套"));
    {
        auto c = db::Connection::open(DMSystem().ADOAcctConn().databaseSettings(other));
        c->execute(
            QStringLiteral("UPDATE AcctInfo SET TaxRate = 17.5, PriceDeci = 4, "
                           "StartDate = '2026-06-01'"));
        c->execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (2026, 3)"));
    }
    // The navigator and a work window are open.
    RegisterForm(forms::TFrmMainIDE, [] { return new TFrmMainIDE; });
    RegisterForm(QStringLiteral("TFrmTestWork"), [] { return new TFrmBaseD; });
    main_->resize(1000, 700);
    main_->OpenNavigator();
    main_->ShowMDIChild(QStringLiteral("TFrmTestWork"));
    ASSERT_EQ(main_->MDIChildren().size(), 2);

    // A cancelled choice changes nothing.
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = dynamic_cast<TFrmSetAccount*>(d);
        if (dlg) dlg->BtCancel->click();
        return int(QDialog::Rejected);
    });
    ChangeAccountCommand(*main_);
    EXPECT_EQ(main_->MDIChildren().size(), 2);
    EXPECT_EQ(Rt().DBName, db_);

    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = dynamic_cast<TFrmSetAccount*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        for (int r = 0; r < dlg->DBGrid1->rowCount(); ++r)
            if (dlg->DBGrid1->item(r, 1)->text() == other) dlg->DBGrid1->selectRow(r);
        QTest::mouseClick(dlg->BtConfirm, Qt::LeftButton);
        return dlg->result();
    });
    AnswerLogin(dialogs_);
    ChangeAccountCommand(*main_);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    // The work window went with the old set; the navigator is back in its corner.
    EXPECT_EQ(main_->FindMDIChild(QStringLiteral("TFrmTestWork")), nullptr);
    TFrmBaseD* navigator = main_->FindMDIChild(forms::TFrmMainIDE);
    ASSERT_NE(navigator, nullptr);
    EXPECT_EQ(navigator->mdiFrame()->pos(), QPoint(1, 1));
    EXPECT_EQ(main_->NavigatorState, 1);
    EXPECT_EQ(Rt().DBName, other);
    EXPECT_EQ(Rt().AcctName, QStringLiteral("另一帐套"));
    EXPECT_DOUBLE_EQ(Rt().TaxRate, 0.175);
    EXPECT_EQ(Rt().PriceDeci, 4);
    EXPECT_FALSE(Rt().MonthOpen);  // March of 2026 is closed there
    EXPECT_TRUE(Rt().HasClosedMonth);
    EXPECT_EQ(Rt().UseCode, QStringLiteral("Admin"));
    EXPECT_TRUE(main_->windowTitle().contains(QStringLiteral("另一帐套")));
    // The business date stays, asked for by no dialog, though the new set starts
    // after it; the entry row of the re-login carries the real date.
    EXPECT_EQ(Rt().SysDate, QDate(2026, 3, 20));
    EXPECT_EQ(Rt().StartDate, QDate(2026, 6, 1));
    const QString entered =
        DMData()
            .ADOConnection1()
            .scalar(QStringLiteral("SELECT MAX(IntoTime) FROM SystemLog WHERE Type = ?"),
                    {QStringLiteral("进入")})
            .toString();
    EXPECT_TRUE(entered.startsWith(DateText(QDate::currentDate()))) << entered.toStdString();
}

// A re-login into a set that can no longer be opened reports the database's
// failure in the error box, in the system's words, and the program ends.
TEST_P(SystemCommandsEmbeddedTest, ReloginIntoASetThatCannotBeOpenedEndsTheProgram) {
    Rt().Engine = QStringLiteral("SQLite");
    const QString broken = makeSet(QStringLiteral("br"), QStringLiteral("坏帐套"));
    {
        QFile file(DMSystem().ADOAcctConn().databaseFile(broken));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(QByteArray(8192, 'x'));
    }
    dialogs_.onDialog([&](QDialog* d) {
        auto* dlg = dynamic_cast<TFrmSetAccount*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        for (int r = 0; r < dlg->DBGrid1->rowCount(); ++r)
            if (dlg->DBGrid1->item(r, 1)->text() == broken) dlg->DBGrid1->selectRow(r);
        QTest::mouseClick(dlg->BtConfirm, Qt::LeftButton);
        return dlg->result();
    });
    dialogs_.clear();
    ChangeAccountCommand(*main_);
    ASSERT_EQ(dialogs_.shown().size(), 2);  // the chooser, then the one box
    EXPECT_EQ(dialogs_.shown()[1].title, QStringLiteral("错误"));
    EXPECT_TRUE(dialogs_.shown()[1].text.startsWith(QStringLiteral("帐套数据库已经损坏")))
        << dialogs_.shown()[1].text.toStdString();
    EXPECT_TRUE(Rt().UseCode.isEmpty());  // ended without the exit question
}

// "打印设置" is the toolkit's printer dialog, offered where no printer is
// installed too; the printer chosen there is where the program's printing
// starts, and a cancelled dialog or the PDF file changes nothing.
TEST(PrinterSetup, TheToolkitsPrinterDialogChoosesTheProgramsPrinter) {
    ScriptedDialogs dialogs;
    const QString before = report::programPrinterName();
    dialogs.onDialog([](QDialog* d) {
        auto* printer = qobject_cast<QPrintDialog*>(d);
        EXPECT_NE(printer, nullptr);
        if (printer) {
            EXPECT_FALSE(printer->testOption(QAbstractPrintDialog::PrintPageRange));
            EXPECT_FALSE(printer->testOption(QAbstractPrintDialog::PrintToFile));
            QStringList captions;
            for (QPushButton* b : printer->findChildren<QPushButton*>()) captions << b->text();
            EXPECT_TRUE(captions.contains(QStringLiteral("确定")))
                << captions.join(' ').toStdString();
        }
        return int(QDialog::Rejected);
    });
    PrinterSetupCommand(nullptr);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.lastMessage().toStdString();
    EXPECT_EQ(report::programPrinterName(), before);
    dialogs.onDialog([](QDialog* d) {
        qobject_cast<QPrintDialog*>(d)->printer()->setOutputFormat(QPrinter::PdfFormat);
        return int(QDialog::Accepted);
    });
    PrinterSetupCommand(nullptr);
    EXPECT_EQ(report::programPrinterName(), before);
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    if (printers.isEmpty()) return;  // a machine without printers offers none to choose
    dialogs.onDialog([&](QDialog* d) {
        qobject_cast<QPrintDialog*>(d)->printer()->setPrinterName(printers.last());
        return int(QDialog::Accepted);
    });
    PrinterSetupCommand(nullptr);
    EXPECT_EQ(report::programPrinterName(), printers.last());
    report::setProgramPrinterName(QString());
    EXPECT_TRUE(dialogs.allAnswersUsed());
}

ERP_ON_BOTH_ENGINES(SystemCommandsTest);
INSTANTIATE_TEST_SUITE_P(Engines, SystemCommandsEmbeddedTest, ::testing::Values(db::Engine::SQLite),
                         engineParamName);

}  // namespace sys_commands
}  // namespace erp::test
