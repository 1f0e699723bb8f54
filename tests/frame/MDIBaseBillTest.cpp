// The goods document window: add, save, copy, modify and delete through its
// buttons on the test document kind, with what the user is told.
#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMdiArea>
#include <QPushButton>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTimer>
#include <functional>
#include <optional>

#include "frame/MainMenu.h"
#include "frame/Paths.h"
#include "frame/SaveKeyWindow.h"
#include "frame/core/BookCheck.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/SaveKeys.h"
#include "frame/uMDIBaseBill.h"
#include "platform/db/SqlQuery.h"
#include "platform/ui/WaitNotice.h"
#include "tests/frame/MainWinFixture.h"
#include "tests/frame/TestGoodsBillForm.h"
#include "tests/frame/core/BillKindFixture.h"
#include "tests/frame/core/PostingFixture.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/MasterRows.h"
#include "zdlib/DBGrid.h"

namespace erp::test {
namespace {

using billkind_test::TestReceiptPostings;

class MDIBaseBillTest : public MainWinTest {
  protected:
    void SetUp() override {
        MainWinTest::SetUp();
        if (IsSkipped()) return;
        billkind_test::createTestBillKind(dm(), QStringLiteral("001"));
        test::MasterRows(dm()).row(QStringLiteral("Goods"), {{"Id", "G1"}, {"InPrice", 8}});
        Rt().UseCode = QStringLiteral("001");
        Rt().UseName = QStringLiteral("张三");
        Rt().SysDate = QDate(2026, 12, 14);
        Rt().QuantDeci = Rt().PriceDeci = Rt().SumDeci = 2;
        form_ = std::make_unique<TFrmTestGoodsBill>();
        form_->show();
    }
    void TearDown() override {
        if (form_) {
            form_->SetState(TMDIBase::Browse);
            form_.reset();
            const QString diffs = posting_test::bookDifferences(dm());
            EXPECT_TRUE(diffs.isEmpty()) << diffs.toStdString();
        }
        MainWinTest::TearDown();
    }
    void addLine(double quantity, double sums) {
        db::SqlQuery& l = *form_->AdoqBillDlt;
        l.append();
        l.fieldByName("GoodsId").setValue(QStringLiteral("G1"));
        l.fieldByName("StorageNo").setValue(QStringLiteral("S1"));
        l.fieldByName("Quantity").setValue(quantity);
        l.fieldByName("Sums").setValue(sums);
        l.post();
    }
    int count(const QString& sql) { return dm().scalar(sql).toInt(); }
    double stockQty() {
        return posting_test::stockOf(dm(), "G1", "S1")
            .value_or(posting_test::StockFigures{})
            .quantity;
    }

    ScriptedDialogs dialogs_;
    std::unique_ptr<TFrmTestGoodsBill> form_;
};

TEST_P(MDIBaseBillTest, AddSaveCopyModify) {
    TFrmTestGoodsBill& f = *form_;
    EXPECT_EQ(f.MasterTable, QStringLiteral("TestBill"));
    EXPECT_EQ(f.DetailTable, QStringLiteral("TestBillDlt"));
    EXPECT_EQ(f.KeyField, QStringLiteral("BillNo"));
    EXPECT_EQ(f.LineGrid->Columns()->Count(), 8);

    // Nothing shown yet: neither modify nor copy.
    f.BtEdit->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先查找单据,再修改!"));
    f.BtCopy->click();
    EXPECT_EQ(dialogs_.shown().last().text, QStringLiteral("单号为空,无法复制!"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_FALSE(f.BtSave->isEnabled());
    dialogs_.clear();

    f.BtAdd->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("新单"));
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    // The header can be filled in (the browse state had disabled it).
    EXPECT_TRUE(f.EditSupplier->isEnabledTo(&f));
    f.EditSupplier->setText(QStringLiteral("C01"));
    addLine(10, 100);
    addLine(5, 40);
    EXPECT_EQ(f.AdoqBillDlt->fieldByName("ItemIndex").asInteger(), 2);
    f.BtSave->click();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("TB261214001"));
    EXPECT_EQ(f.CurrentBillNo, QStringLiteral("TB261214001"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_FALSE(f.BtSave->isEnabled());
    EXPECT_TRUE(f.BtDelete->isEnabled());
    EXPECT_EQ(f.AdoqBillDlt->recordCount(), 2);
    EXPECT_EQ(f.Edit1->text(), QStringLiteral("15.00"));
    EXPECT_DOUBLE_EQ(stockQty(), 15);

    // A later document took 4 of the first line over; the copy starts from 0.
    dm().execute(QStringLiteral("UPDATE TestBillDlt SET BeQuantity = 4, BackQty = 1"));
    f.AdoqBillDlt->requery();
    f.BtCopy->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("新单"));
    f.AdoqBillDlt->first();
    EXPECT_DOUBLE_EQ(f.AdoqBillDlt->fieldByName("BeQuantity").asFloat(), 0);
    EXPECT_DOUBLE_EQ(f.AdoqBillDlt->fieldByName("BackQty").asFloat(), 0);
    f.BtSave->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("TB261214002"));
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM TestBillDlt WHERE BillNo = 'TB261214002' AND BeQuantity = 0"),
        2);
    EXPECT_EQ(
        count("SELECT COUNT(*) FROM TestBillDlt WHERE BillNo = 'TB261214001' AND BeQuantity = 4"),
        2);
    EXPECT_DOUBLE_EQ(stockQty(), 30);

    // Modify the copy: its stored lines are taken back, the shown ones posted.
    f.BtEdit->click();
    EXPECT_EQ(f.EditState, TMDIBase::Modify);
    f.AdoqBillDlt->first();
    f.AdoqBillDlt->deleteRecord();
    f.BtSave->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("TB261214002"));
    EXPECT_EQ(f.reversed, 2);
    EXPECT_DOUBLE_EQ(stockQty(), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBillDlt WHERE BillNo = 'TB261214002'"), 1);

    // Reviewed on another workstation: no modification.
    dm().execute(QStringLiteral("UPDATE TestBill SET CheckStr = '已审核'"));
    f.BtEdit->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据已经审核,不能修改!"));
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_FALSE(f.BtSave->isEnabled());
}

TEST_P(MDIBaseBillTest, FailedSaveWritesNothingAndKeepsTheEntry) {
    TFrmTestGoodsBill& f = *form_;
    f.BtAdd->click();
    addLine(10, 100);
    addLine(5, 40);
    f.failOnLine = 2;
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("存盘失败！"));
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("新单"));
    EXPECT_EQ(f.AdoqBillDlt->recordCount(), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBillDlt"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt"), 0);
    EXPECT_DOUBLE_EQ(stockQty(), 0);
    // Mended, the same entry saves with the first number of the day.
    f.failOnLine = 0;
    f.BtSave->click();
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("TB261214001"));
    EXPECT_DOUBLE_EQ(stockQty(), 15);
}

// After a save the browse order stands on the saved document when the
// window's range (here the documents of December or of November) holds it;
// a document the range does not hold is not browsed: "后单" then goes from
// the range's first document to its second.
TEST_P(MDIBaseBillTest, ASavedDocumentIsBrowsedOnlyWhenTheRangeHoldsIt) {
    for (const auto& [no, date] :
         {std::pair{"TB1", QDate(2026, 11, 2)}, std::pair{"TB2", QDate(2026, 11, 5)},
          std::pair{"TB3", QDate(2026, 12, 1)}})
        dm().execute(QStringLiteral("INSERT INTO TestBill (BillNo, Dates, Operator) VALUES (?, ?, "
                                    "'张三')"),
                     {QString::fromLatin1(no), date});
    struct Case {
        const char* month;
        const char* saved;
        const char* afterPrior;  // "前单" after the save
        const char* afterNext;   // then "后单"
    };
    for (const Case& c : {Case{"2026-11", "TB261214001", "TB1", "TB2"},
                          Case{"2026-12", "TB261214002", "TB261214001", "TB261214002"}}) {
        SCOPED_TRACE(c.month);
        form_->SetState(TMDIBase::Browse);
        form_ = std::make_unique<TFrmTestGoodsBill>();
        const QDate from =
            QDate::fromString(QString::fromLatin1(c.month) + QStringLiteral("-01"), Qt::ISODate);
        form_->AdoqBillMast->setSql(
            QStringLiteral("SELECT * FROM TestBill WHERE Dates >= :DateFrom AND Dates < :DateTo "
                           "ORDER BY Dates, BillNo"));
        form_->AdoqBillMast->setParam(QStringLiteral("DateFrom"), from);
        form_->AdoqBillMast->setParam(QStringLiteral("DateTo"), from.addMonths(1));
        form_->show();
        TFrmTestGoodsBill& f = *form_;
        f.BtAdd->click();
        addLine(1, 8);
        f.BtSave->click();  // dated 2026-12-14, the business date
        ASSERT_EQ(f.EditNo->text(), QString::fromLatin1(c.saved));
        f.BtPrior->click();
        EXPECT_EQ(f.EditNo->text(), QString::fromLatin1(c.afterPrior));
        f.BtNext->click();
        EXPECT_EQ(f.EditNo->text(), QString::fromLatin1(c.afterNext));
    }
}

TEST_P(MDIBaseBillTest, DeleteReversesTheStoredLinesOrKeepsTheDocument) {
    TFrmTestGoodsBill& f = *form_;
    f.BtAdd->click();
    addLine(10, 100);
    addLine(5, 40);
    f.BtSave->click();
    const QString no = f.EditNo->text();

    // A failure inside the delete: rolled back, told, still shown.
    f.failOnReverse = 2;
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("删除失败！"));
    EXPECT_EQ(f.EditNo->text(), no);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBillDlt"), 2);
    EXPECT_DOUBLE_EQ(stockQty(), 15);

    // The lines as stored are taken back, not what the screen holds.
    f.AdoqBillDlt->last();
    f.AdoqBillDlt->deleteRecord();  // from the line cache only
    f.failOnReverse = 0;
    f.reversed = 0;
    dialogs_.answer(false);  // Cancel: nothing happens
    f.BtDelete->click();
    // The question offers "确定" and "取消" and starts on "取消".
    EXPECT_EQ(dialogs_.shown().last().text, QStringLiteral("是否确定删除此单据？"));
    EXPECT_EQ(dialogs_.shown().last().buttons,
              (QStringList{QStringLiteral("确定"), QStringLiteral("取消")}));
    EXPECT_EQ(dialogs_.shown().last().defaultButton, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 1);
    dialogs_.answer(true);
    f.BtDelete->click();
    EXPECT_EQ(f.reversed, 2);
    EXPECT_TRUE(f.EditNo->text().isEmpty());
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBillDlt"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt"), 0);
    EXPECT_DOUBLE_EQ(stockQty(), 0);
    // Nothing shown: nothing to delete.
    f.BtDelete->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("单据不存在!"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// The connection drops while a new document is committed. Before COMMIT
// reached the server nothing is stored and the user is told to save again,
// the document kept as typed; once the server has committed (its reply lost)
// the window shows the document stored, as any saved one, and its stock is
// posted once: nobody is told to save it again.
TEST_P(MDIBaseBillTest, ASaveWhoseConnectionDropsDuringTheCommitIsToldHowItEnded) {
    TFrmTestGoodsBill& f = *form_;
    using Stage = db::Connection::CommitStage;
    const bool pg = engine() == db::Engine::PostgreSQL;
    auto other = openAnother();
    std::optional<Stage> dropAt;
    QVariant pid;
    dm().setCommitHook([&](Stage at) {
        if (dropAt != at) return;
        dropAt.reset();
        if (pg) other->scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid});
        // PostgreSQL meets the loss itself at COMMIT; after it, the reply is lost.
        if (at == Stage::AfterCommit || !pg)
            throw db::DbError(db::DbError::Kind::Connection, QStringLiteral("connection dropped"));
    });

    f.BtAdd->click();
    f.EditSupplier->setText(QStringLiteral("C01"));
    addLine(10, 100);
    pid = pg ? dm().scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant();
    dropAt = Stage::BeforeCommit;
    f.BtSave->click();
    EXPECT_EQ(dialogs_.lastMessage(),
              QStringLiteral("存盘失败！\n") +
                  db::DbError(db::DbError::Kind::Connection, QString()).userText());
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_EQ(f.AdoqBillDlt->recordCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 0);
    EXPECT_DOUBLE_EQ(stockQty(), 0);

    dialogs_.clear();
    pid = pg ? dm().scalar(QStringLiteral("SELECT pg_backend_pid()")) : QVariant();
    dropAt = Stage::AfterCommit;
    f.BtSave->click();
    EXPECT_FALSE(dropAt.has_value());
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("TB261214001"));
    EXPECT_FALSE(f.BtSave->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBillDlt"), 1);
    EXPECT_DOUBLE_EQ(stockQty(), 10);
    dm().setCommitHook({});

    // The server committed and whether it did could not be learnt: the user
    // is told so, never that the save failed; the document stays as typed,
    // and saved again it is found stored and shown, posted once.
    f.BtAdd->click();
    f.EditSupplier->setText(QStringLiteral("C01"));
    addLine(10, 100);
    bool unknown = false;
    dm().setCommitHook([&](Stage at) {
        if (at != Stage::AfterCommit || unknown) return;
        unknown = true;
        throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
    });
    dialogs_.clear();
    f.BtSave->click();
    dm().setCommitHook({});
    EXPECT_EQ(dialogs_.lastMessage(), SaveOutcomeUnknownText());
    EXPECT_FALSE(dialogs_.lastMessage().startsWith(QStringLiteral("存盘失败")));
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_TRUE(f.BtSave->isEnabled());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 2);
    dialogs_.clear();
    f.BtSave->click();
    EXPECT_EQ(dialogs_.messages(), QStringList{StoredBeforeText(QStringLiteral("TB261214002"))});
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("TB261214002"));
    EXPECT_EQ(f.AdoqBillDlt->recordCount(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBillDlt"), 2);
    EXPECT_DOUBLE_EQ(stockQty(), 20);
}

// The commit of a new document lost its answer after the server stored it,
// and the clerk corrected the window meanwhile (10 pieces to 99). Whichever
// way he goes on, saving again, cancelling or closing, the key is looked up
// first: the stored document is shown as stored (10 pieces), he is told that
// the correction was not saved, and nothing is posted twice; closing asks
// no "数据未存盘" question of a stored document.
TEST_P(MDIBaseBillTest, AfterAnUnknownOutcomeEveryWayOnShowsTheStoredDocument) {
    TFrmTestGoodsBill& f = *form_;
    using Stage = db::Connection::CommitStage;
    const struct {
        const char* way;
        std::function<void()> go;
    } ways[] = {
        {"save again", [&] { f.BtSave->click(); }},
        {"cancel", [&] { f.BtClose->click(); }},
        {"close", [&] { EXPECT_TRUE(f.close()); }},
    };
    int stored = 0;
    for (const auto& way : ways) {
        SCOPED_TRACE(way.way);
        f.BtAdd->click();
        f.EditSupplier->setText(QStringLiteral("C01"));
        addLine(10, 100);
        bool lost = false;
        dm().setCommitHook([&](Stage at) {
            if (at != Stage::AfterCommit || lost) return;
            lost = true;
            throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
        });
        f.BtSave->click();
        dm().setCommitHook({});
        ASSERT_EQ(f.EditState, TMDIBase::Add);
        ++stored;
        const QString no = QStringLiteral("TB26121400%1").arg(stored);
        // The correction typed while the outcome is unknown.
        f.AdoqBillDlt->first();
        f.AdoqBillDlt->edit();
        f.AdoqBillDlt->fieldByName("Quantity").setValue(99);
        f.AdoqBillDlt->post();
        dialogs_.clear();
        way.go();
        // Told once, asked nothing.
        EXPECT_EQ(dialogs_.messages(), QStringList{StoredBeforeText(no)});
        EXPECT_EQ(dialogs_.shown().size(), 1);
        EXPECT_EQ(f.EditState, TMDIBase::Browse);
        EXPECT_EQ(f.EditNo->text(), no);
        if (f.AdoqBillDlt->active()) {  // a closed window's lines are closed with it
            EXPECT_DOUBLE_EQ(f.AdoqBillDlt->fieldByName("Quantity").asFloat(), 10);
        }
        EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), stored);
        EXPECT_DOUBLE_EQ(stockQty(), 10 * stored);
    }
}

// The commit's answer is lost and the server stays away: the key cannot be
// looked up. Saving again at once is not told as a failed save (the document
// may be stored) and stores nothing; cancelling is refused; closing asks,
// and the key is kept for the next login, which tells the clerk the document
// was stored, so that he does not type it again.
TEST_P(MDIBaseBillTest, WhileTheServerCannotAnswerForAKeyItIsKeptUntilTheNextLogin) {
    TFrmTestGoodsBill& f = *form_;
    using Stage = db::Connection::CommitStage;
    QTemporaryDir config;
    Paths::setConfigDirOverride(config.path());
    const auto restore = qScopeGuard([] { Paths::setConfigDirOverride({}); });
    f.BtAdd->click();
    f.EditSupplier->setText(QStringLiteral("C01"));
    addLine(10, 100);
    dm().setCommitHook([&](Stage at) {
        if (at == Stage::AfterCommit)
            throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
    });
    f.BtSave->click();
    dm().setCommitHook({});
    ASSERT_EQ(dialogs_.lastMessage(), SaveOutcomeUnknownText());
    // The server away: the key's table cannot be read.
    dm().execute(QStringLiteral("ALTER TABLE SaveKeys RENAME TO SaveKeysAway"));
    dialogs_.clear();
    f.BtSave->click();
    ASSERT_EQ(dialogs_.messages().size(), 1);
    EXPECT_TRUE(dialogs_.lastMessage().startsWith(QStringLiteral("仍无法确认")))
        << dialogs_.lastMessage().toStdString();
    EXPECT_FALSE(dialogs_.lastMessage().contains(QStringLiteral("存盘失败")));
    f.BtClose->click();
    EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("暂不能取消")))
        << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditState, TMDIBase::Add);
    EXPECT_EQ(f.AdoqBillDlt->recordCount(), 1);
    dialogs_.answer(false);
    EXPECT_FALSE(f.close());
    EXPECT_TRUE(dialogs_.shown().last().text.contains(QStringLiteral("下次登录时")));
    dialogs_.answer(true);
    EXPECT_TRUE(f.close());
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 1);

    // The program starts again with the server back.
    form_.reset();
    dm().execute(QStringLiteral("ALTER TABLE SaveKeysAway RENAME TO SaveKeys"));
    dialogs_.clear();
    TellUnknownSavesAtLogin(dm(), nullptr);
    ASSERT_EQ(dialogs_.messages().size(), 1);
    EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("已经保存，单号 TB261214001")))
        << dialogs_.lastMessage().toStdString();
    // Told once.
    dialogs_.clear();
    TellUnknownSavesAtLogin(dm(), nullptr);
    EXPECT_TRUE(dialogs_.messages().isEmpty());
    EXPECT_DOUBLE_EQ(stockQty(), 10);
}

// A close asked for while a save waits for another user (the window
// system's close reaches the program while the wait keeps the screen alive)
// is refused and said so in the wait window: no question is asked and
// nothing is written on the waiting connection meanwhile; the save ends as
// it would have, and the window stays with the saved document.
TEST_P(MDIBaseBillTest, AWindowDoesNotCloseWhileItsSaveWaits) {
    TFrmTestGoodsBill& f = *form_;
    auto other = openAnother();
    other->begin();
    LockMonthsExclusive(*other);
    f.BtAdd->click();
    f.EditSupplier->setText(QStringLiteral("C01"));
    addLine(10, 100);
    bool closed = true;
    QString notice;
    std::optional<db::DbError::Kind> meddled;
    QTimer watch;
    watch.setInterval(50);
    QElapsedTimer since;
    since.start();
    bool asked = false;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (since.elapsed() < 300) return;
        if (!asked) {
            asked = true;
            closed = f.close();
            try {
                dm().scalar(QStringLiteral("SELECT COUNT(*) FROM TestBill"));
            } catch (const db::DbError& e) {
                meddled = e.kind();
            }
            return;
        }
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("WaitNotice") && w->isVisible())
                if (auto* label = w->findChild<QLabel*>(QStringLiteral("LabelWait")))
                    notice = label->text();
        if (notice.isEmpty() && since.elapsed() < 10000) return;
        watch.stop();
        other->commit();
    });
    watch.start();
    dialogs_.clear();
    f.BtSave->click();
    watch.stop();
    if (other->inTransaction()) other->rollback();
    EXPECT_FALSE(closed);
    EXPECT_EQ(meddled, db::DbError::Kind::Usage);
    EXPECT_TRUE(notice.contains(ui::WaitRefusesCloseText())) << notice.toStdString();
    EXPECT_TRUE(dialogs_.shown().isEmpty()) << dialogs_.shown().last().text.toStdString();
    EXPECT_TRUE(f.isVisible());
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_EQ(f.EditNo->text(), QStringLiteral("TB261214001"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 1);
    EXPECT_DOUBLE_EQ(stockQty(), 10);
}

// Another workstation holds what the save needs (the month closing's lock;
// on SQLite the account set's write lock): the window shows the wait cursor
// and, past a second, a window saying it waits for other users; once the
// other lets go the document is saved, and nothing of the wait stays.
TEST_P(MDIBaseBillTest, ASaveWaitingForAnotherUserSaysSoAndGoesThroughOnceFree) {
    TFrmTestGoodsBill& f = *form_;
    auto other = openAnother();
    other->begin();
    LockMonthsExclusive(*other);
    f.BtAdd->click();
    f.EditSupplier->setText(QStringLiteral("C01"));
    addLine(10, 100);
    const auto noticeText = [] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("WaitNotice") && w->isVisible())
                if (auto* label = w->findChild<QLabel*>(QStringLiteral("LabelWait")))
                    return label->text();
        return QString();
    };
    QString told;
    bool waitCursor = false;
    QElapsedTimer since;
    since.start();
    QTimer watch;
    watch.setInterval(50);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        const QCursor* cursor = QApplication::overrideCursor();
        waitCursor |= cursor && cursor->shape() == Qt::WaitCursor;
        told = noticeText();
        if (told.isEmpty() && since.elapsed() < 10000) return;
        watch.stop();
        other->commit();
    });
    watch.start();
    dialogs_.clear();
    f.BtSave->click();
    watch.stop();
    if (other->inTransaction()) other->rollback();
    EXPECT_EQ(told, QStringLiteral("正在等待其他用户…"));
    EXPECT_TRUE(waitCursor);
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_EQ(f.EditState, TMDIBase::Browse);
    EXPECT_EQ(count("SELECT COUNT(*) FROM TestBill"), 1);
    EXPECT_TRUE(noticeText().isEmpty());
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

// A work window whose set-up fails (here its document kind has lost its
// tables) says why once and closes: it is not left half set up, with no
// line columns and every button on.
TEST_P(MDIBaseBillTest, AWindowThatCannotLoadSaysWhyOnceAndCloses) {
    MainWindowFixture main;
    main.open(QDate(2026, 12, 14), dialogs_, [] {
        RegisterForm(QStringLiteral("TFrmTestGoodsBill"), [] { return new TFrmTestGoodsBill; });
    });
    dm().execute(QStringLiteral("DELETE FROM ModuleTable WHERE ModuleCode = ?"),
                 {billkind_test::kModule});
    dialogs_.clear();
    EXPECT_EQ(main->ShowMDIChild(QStringLiteral("TFrmTestGoodsBill")), nullptr);
    ASSERT_EQ(dialogs_.shown().size(), 1);
    EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("没有设置主表和明细表")))
        << dialogs_.lastMessage().toStdString();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(main->MdiArea->subWindowList().isEmpty());
    main.close();
}

ERP_ON_BOTH_ENGINES(MDIBaseBillTest);

}  // namespace
}  // namespace erp::test
