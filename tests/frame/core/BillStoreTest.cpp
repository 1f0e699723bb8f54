// The save and delete transactions of a goods document without a window:
// numbers, stock and cost, journal and detail rows, modification by reversal,
// refusals of documents reviewed or closed meanwhile, and a failure in the
// middle of a save or delete leaving nothing behind.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QTemporaryDir>

#include "frame/core/BillNumber.h"
#include "frame/core/BillSave.h"
#include "frame/core/SaveKeys.h"
#include "platform/db/RowStamp.h"
#include "schema/SchemaColumns.h"
#include "tests/frame/core/BillKindFixture.h"
#include "tests/frame/core/PostingFixture.h"
#include "tests/support/Unguarded.h"

namespace erp::billkind_test {
namespace {

using posting_test::stockOf;

class BillStoreTest : public posting_test::PostingFixture {
  protected:
    void SetUp() override {
        PostingFixture::SetUp();
        if (IsSkipped()) return;
        // Fields typed by the schema, as the program types them.
        schema::installColumnResolver();
        createTestBillKind(conn());
        addGoods("G1", 0, 8);
        addGoods("G2", 0, 5);
        store_ = std::make_unique<BillStore>(conn(), ReadBillTables(conn(), kModule), &stock_);
    }
    void TearDown() override {
        store_.reset();
        PostingFixture::TearDown();
    }

    // Saves the lines as a new document (isNew) or over the stored `no`.
    QString save(db::SqlQuery& lines, bool isNew, const QString& no = {}) {
        TestReceiptPostings post{stock_, doc_date_};
        post.failOnLine = failOnLine_;
        return store_->Save(isNew, no, masterRow_, lines,
                            test::Unguarded(post.steps(*store_, !isNew)));
    }
    QString saveNew(const QList<std::tuple<QString, QString, double, double>>& rows) {
        db::SqlQuery lines;
        openLines(lines, conn(), QString());
        int item = 0;
        for (const auto& [g, s, q, a] : rows) appendLine(lines, ++item, g, s, q, a);
        return save(lines, true);
    }
    void remove(const QString& no, int failOnReverse = 0) {
        TestReceiptPostings post{stock_, doc_date_};
        post.failOnReverse = failOnReverse;
        store_->Delete(no, test::Unguarded(post.steps(*store_, false)));
    }
    int rows(const QString& sql, const QVariantList& params = {}) { return countOf(sql, params); }
    // The refusal `act` raises; "accepted" when it goes through.
    static QString refusal(const std::function<void()>& act) {
        try {
            act();
        } catch (const BillRefused& e) {
            return e.message();
        } catch (const db::DataSetError& e) {
            return e.message();
        }
        return QStringLiteral("accepted");
    }

    std::unique_ptr<BillStore> store_;
    db::SqlQuery masterRow_;
    QDate doc_date_{2026, 12, 10};
    int failOnLine_ = 0;
};

TEST_P(BillStoreTest, SaveModifyDelete) {
    // Two documents: numbered on the business date, not the document's date.
    const QString first = saveNew({{"G1", "S1", 10, 100}, {"G2", "S1", 4, 30}});
    EXPECT_EQ(first, QStringLiteral("TB261214001"));
    EXPECT_EQ(saveNew({{"G1", "S1", 5, 65}}), QStringLiteral("TB261214002"));
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 15);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->costSum, 165);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->costPrice, 11);

    // The master row: number, date, defaults left to the table.
    QSqlQuery m = conn().select(
        QStringLiteral("SELECT Dates, Supplier, CheckStr, Confirms FROM TestBill WHERE BillNo = ?"),
        {first});
    ASSERT_TRUE(m.next());
    EXPECT_EQ(m.value(0).toString(), QStringLiteral("2026-12-10"));
    EXPECT_EQ(m.value(1).toString(), QStringLiteral("C01"));
    EXPECT_EQ(m.value(2).toString(), QStringLiteral("未审核"));
    EXPECT_EQ(m.value(3).toInt(), 0);
    m.finish();
    // Lines: the columns PostLine set are stored, GoodsName never, an empty
    // value leaves the table's default.
    QSqlQuery d = conn().select(
        QStringLiteral("SELECT ItemIndex, GoodsId, CostPrice, CostSum, GoodsName, Remarks "
                       "FROM TestBillDlt WHERE BillNo = ? ORDER BY ItemIndex"),
        {first});
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.value(0).toInt(), 1);
    EXPECT_DOUBLE_EQ(d.value(2).toDouble(), 10);
    EXPECT_DOUBLE_EQ(d.value(3).toDouble(), 100);
    EXPECT_TRUE(d.value(4).isNull());
    EXPECT_EQ(d.value(5).toString(), QStringLiteral("无"));
    ASSERT_TRUE(d.next());
    EXPECT_EQ(d.value(1).toString(), QStringLiteral("G2"));
    EXPECT_DOUBLE_EQ(d.value(2).toDouble(), 7.5);
    EXPECT_FALSE(d.next());
    d.finish();
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = ?", {first}), 2);

    // Modify the first: line 1 down to 4 at 40, line 2 removed, a G2 line into S2.
    {
        db::SqlQuery lines;
        openLines(lines, conn(), first);
        ASSERT_EQ(lines.recordCount(), 2);
        lines.first();
        lines.edit();
        lines.fieldByName("Quantity").setValue(4);
        lines.fieldByName("Sums").setValue(40);
        lines.post();
        lines.next();
        lines.deleteRecord();
        appendLine(lines, 2, "G2", "S2", 2, 12);
        EXPECT_EQ(save(lines, false, first), first);
    }
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 9);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->costSum, 105);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G2", "S1")->quantity, 0);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G2", "S1")->costSum, 0);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G2", "S2")->quantity, 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill"), 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBillDlt WHERE BillNo = ?", {first}), 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = ?", {first}), 2);

    // Delete it: stock back to the second document alone, its rows gone.
    remove(first);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 5);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->costSum, 65);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G2", "S2")->quantity, 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill WHERE BillNo = ?", {first}), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBillDlt WHERE BillNo = ?", {first}), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = ?", {first}), 0);
    // The next new document continues after the day's highest number.
    EXPECT_EQ(saveNew({{"G2", "S1", 1, 5}}), QStringLiteral("TB261214003"));
}

// The master row is in the table before the first line is posted, for a new
// document as for a stored one.
TEST_P(BillStoreTest, TheMasterRowIsWrittenBeforeTheLines) {
    for (const bool isNew : {true, false}) {
        SCOPED_TRACE(isNew ? "new" : "stored");
        const QString stored = isNew ? QString() : saveNew({{"G1", "S1", 1, 10}});
        db::SqlQuery lines;
        openLines(lines, conn(), stored);
        if (isNew) appendLine(lines, 1, "G1", "S1", 2, 20);
        appendLine(lines, 2, "G2", "S1", 3, 15);
        TestReceiptPostings post{stock_, doc_date_};
        BillSteps steps = test::Unguarded(post.steps(*store_, !isNew));
        QList<int> mastersSeen;
        steps.PostLine = [&, inner = steps.PostLine](db::DataSet& line) {
            mastersSeen << rows(QStringLiteral("SELECT COUNT(*) FROM TestBill WHERE BillNo = ?"),
                                {line.fieldByName(QStringLiteral("BillNo")).asString()});
            inner(line);
        };
        store_->Save(isNew, stored, masterRow_, lines, steps);
        EXPECT_EQ(mastersSeen, (QList<int>{1, 1}));
    }
}

// A line without a goods code is refused by the store itself, whoever calls
// it, before anything is posted: a new document uses no number, a stored one
// keeps its lines and stock.
TEST_P(BillStoreTest, LineWithoutAGoodsCodeIsRefused) {
    const QString stored = saveNew({{"G1", "S1", 10, 100}});
    for (const QString& goods : {QString(), QStringLiteral("  ")}) {
        for (const bool isNew : {true, false}) {
            SCOPED_TRACE(isNew);
            db::SqlQuery lines;
            openLines(lines, conn(), isNew ? QString() : stored);
            if (!isNew) {
                lines.first();
                lines.edit();
                lines.fieldByName(QStringLiteral("Quantity")).setValue(12);
                lines.post();
            }
            appendLine(lines, 2, goods, QStringLiteral("S1"), 3, 30);
            EXPECT_EQ(refusal([&] { save(lines, isNew, isNew ? QString() : stored); }),
                      QStringLiteral("商品编码为空,不能存盘!"));
        }
    }
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBillDlt"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GoodsStock WHERE GoodsId = '' OR GoodsId IS NULL"), 0);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 10);
    EXPECT_EQ(saveNew({{"G2", "S1", 1, 5}}), QStringLiteral("TB261214002"));
}

TEST_P(BillStoreTest, FailureInTheMiddleLeavesNothingWritten) {
    const QString first = saveNew({{"G1", "S1", 10, 100}, {"G2", "S1", 4, 30}});
    const auto g1 = *stockOf(conn(), "G1", "S1");

    // A new document failing at its second line: no number used, nothing written.
    failOnLine_ = 2;
    EXPECT_THROW(saveNew({{"G1", "S1", 3, 33}, {"G2", "S3", 1, 9}}), std::runtime_error);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBillDlt"), 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt"), 2);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, g1.quantity);
    EXPECT_FALSE(stockOf(conn(), "G2", "S3"));

    // A modification failing after the stored lines were taken back: the
    // stored document and its postings stay as they were.
    {
        db::SqlQuery lines;
        openLines(lines, conn(), first);
        EXPECT_THROW(save(lines, false, first), std::runtime_error);
    }
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, g1.quantity);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->costSum, g1.costSum);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBillDlt WHERE BillNo = ?", {first}), 2);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt WHERE BillNo = ?", {first}), 2);

    // A delete failing at its second stored line.
    EXPECT_THROW(remove(first, 2), std::runtime_error);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill WHERE BillNo = ?", {first}), 1);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G2", "S1")->quantity, 4);
    failOnLine_ = 0;
    EXPECT_EQ(saveNew({{"G1", "S1", 1, 10}}), QStringLiteral("TB261214002"));
}

TEST_P(BillStoreTest, StoredRowReviewedOrClosedMeanwhileIsRefused) {
    const QString no = saveNew({{"G1", "S1", 10, 100}});
    struct Case {
        const char* set;
        const char* modifyMessage;
        const char* deleteMessage;
    };
    for (const Case& c :
         {Case{"CheckStr = '已审核'", "单据已经审核,不能修改!", "单据已经审核,不能删除!"},
          Case{"Confirms = 1", "单据已经月结,不能修改!", "单据已经月结,不能删除!"}}) {
        SCOPED_TRACE(c.set);
        // Another workstation reviews or closes it after this one showed it.
        // (its own connection, closed again: a SQLite writer keeps no lock then).
        openAnother()->execute(QStringLiteral("UPDATE TestBill SET %1 WHERE BillNo = ?").arg(c.set),
                               {no});
        db::SqlQuery lines;
        openLines(lines, conn(), no);
        try {
            save(lines, false, no);
            ADD_FAILURE() << "modified";
        } catch (const BillRefused& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.modifyMessage));
        }
        try {
            remove(no);
            ADD_FAILURE() << "deleted";
        } catch (const BillRefused& e) {
            EXPECT_EQ(e.message(), QString::fromUtf8(c.deleteMessage));
        }
        EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 10);
        EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBillDlt WHERE BillNo = ?", {no}), 1);
        conn().execute(QStringLiteral("UPDATE TestBill SET CheckStr = '未审核', Confirms = 0"));
    }
    // Gone meanwhile: nothing to modify or delete.
    remove(no);
    db::SqlQuery lines;
    openLines(lines, conn(), no);
    appendLine(lines, 1, "G1", "S1", 1, 10);
    EXPECT_THROW(save(lines, false, no), BillRefused);
    EXPECT_THROW(remove(no), BillRefused);
}

// The month guard inside the save and the delete: a date of a closed month,
// stored or new, is refused there even when the form's own checks passed
// (the month was closed by another workstation meanwhile).
TEST_P(BillStoreTest, DatesOfClosedMonthsAreRefusedInsideTheTransaction) {
    const QString no = saveNew({{"G1", "S1", 10, 100}});  // dated 2026-12-10
    conn().execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (2026, 11)"));
    const QString newDate = QStringLiteral("此月数据已经月结,请将录单日期修改正确!");
    const auto modifyTo = [&](const QDate& date) {
        doc_date_ = date;
        db::SqlQuery lines;
        openLines(lines, conn(), no);
        save(lines, false, no);
    };

    // A new document of November; the stored one moved into November.
    doc_date_ = QDate(2026, 11, 20);
    EXPECT_EQ(refusal([&] { saveNew({{"G1", "S1", 3, 30}}); }), newDate);
    EXPECT_EQ(refusal([&] { modifyTo(QDate(2026, 11, 30)); }), newDate);
    // December closed meanwhile, without its documents marked yet.
    conn().execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)"));
    EXPECT_EQ(refusal([&] { modifyTo(QDate(2027, 1, 5)); }),
              QStringLiteral("单据已经月结,不能修改!"));
    EXPECT_EQ(refusal([&] { remove(no); }), QStringLiteral("单据已经月结,不能删除!"));

    // Nothing was written: one document, its stock, its date, no number used.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt"), 1);
    EXPECT_EQ(conn().scalar(QStringLiteral("SELECT Dates FROM TestBill")).toString(),
              QStringLiteral("2026-12-10"));
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 10);
    conn().execute(QStringLiteral("DELETE FROM MonStat"));
    doc_date_ = QDate(2026, 12, 10);
    EXPECT_EQ(saveNew({{"G1", "S1", 1, 10}}), QStringLiteral("TB261214002"));
}

// A missing or impossible date (2024-02-30 from code, an import or a script)
// is refused inside the save, after SaveMaster set it, with the date
// message; a stored document without a real date (a script wrote it) can be
// neither changed nor deleted: month closing never found it. Nothing is
// written either way.
TEST_P(BillStoreTest, MissingAndImpossibleDatesAreRefusedInsideTheTransaction) {
    const QString no = saveNew({{"G1", "S1", 10, 100}});
    const QString badDate = QStringLiteral("您输入的日期不合法");
    // Saves a new document (`stored` empty) or the stored one with the date
    // that SaveMaster writes into the master row.
    const auto saveDated = [&](const QVariant& date, const QString& stored) {
        TestReceiptPostings post{stock_, doc_date_};
        BillSteps steps = post.steps(*store_, !stored.isEmpty());
        steps.SaveMaster = [inner = steps.SaveMaster, date](db::SqlQuery& row) {
            inner(row);
            row.fieldByName(QStringLiteral("Dates")).setValue(date);
        };
        db::SqlQuery lines;
        openLines(lines, conn(), stored);
        if (stored.isEmpty()) appendLine(lines, 1, "G1", "S1", 3, 30);
        return refusal([&] { store_->Save(stored.isEmpty(), stored, masterRow_, lines, steps); });
    };
    const QVariant dates[] = {QVariant(QDate()), QVariant(QDate(2024, 2, 30)), QVariant(QString()),
                              QVariant(), QVariant(QDate(10000, 1, 1))};
    for (const QVariant& date : dates) {
        SCOPED_TRACE(date.toString().toStdString());
        EXPECT_EQ(saveDated(date, QString()), badDate);
        EXPECT_EQ(saveDated(date, no), badDate);
    }
    // An impossible date as text is refused by the date field itself.
    const QString notADate =
        QStringLiteral("“2024-02-30”不是“%1”的有效值!")
            .arg(masterRow_.fieldByName(QStringLiteral("Dates")).displayName());
    EXPECT_EQ(saveDated(QStringLiteral("2024-02-30"), QString()), notADate);
    EXPECT_EQ(saveDated(QStringLiteral("2024-02-30"), no), notADate);
    // Stored without a date, or with an impossible one.
    for (const QVariant& stored :
         {QVariant(), QVariant(QString()), QVariant(QStringLiteral("2024-02-30"))}) {
        SCOPED_TRACE(stored.toString().toStdString());
        conn().execute(QStringLiteral("UPDATE TestBill SET Dates = ? WHERE BillNo = ?"),
                       {stored, no});
        EXPECT_EQ(saveDated(QVariant(QDate(2026, 12, 10)), no), badDate);
        EXPECT_EQ(refusal([&] { remove(no); }), badDate);
        EXPECT_EQ(refusal([&] {
                      store_->CheckStoredBill(no, BillStore::Action::Delete,
                                              db::RowStamp::NotGuarded());
                  }),
                  badDate);
    }
    // Nothing was written, no number used.
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBillDlt"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt"), 1);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 10);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->costSum, 100);
    conn().execute(QStringLiteral("UPDATE TestBill SET Dates = '2026-12-10'"));
    EXPECT_EQ(saveNew({{"G1", "S1", 1, 10}}), QStringLiteral("TB261214002"));
}

TEST_P(BillStoreTest, MetadataNamesReachSqlOnlyAsCheckedIdentifiers) {
    conn().execute(
        QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode, IsMaster) "
                       "VALUES ('FrmBad', 'TestBill; DELETE FROM Goods', 1), "
                       "('FrmBad', 'TestBillDlt', 0)"));
    EXPECT_THROW(ReadBillTables(conn(), QStringLiteral("FrmBad")), db::DbError);
    // A module without its tables is refused with a message.
    EXPECT_THROW(ReadBillTables(conn(), QStringLiteral("FrmNone")), BillRefused);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM Goods"), 2);
}

// The connection goes as the server commits a new document: stored, but the
// window cannot know. Its save made again under the document's key finds it
// and posts nothing twice, before the checks (which read the stock it has
// moved); a key whose document was deleted since names nothing, even when
// the day's numbering gave the deleted number to another document.
TEST_P(BillStoreTest, ASaveMadeAgainAfterAnUnknownOutcomeFindsWhatItStored) {
    using Stage = db::Connection::CommitStage;
    db::SqlQuery lines;
    openLines(lines, conn(), QString());
    appendLine(lines, 1, "G1", "S1", 10, 100);
    TestReceiptPostings post{stock_, doc_date_};
    // The window's road: its checks, then the store.
    struct Road : BillPosting {
        TestReceiptPostings& post;
        BillStore& store;
        int checked = 0;
        Road(TestReceiptPostings& p, BillStore& s) : post(p), store(s) {}
        DocRefusal Validate() override {
            ++checked;
            return {};
        }
        BillSteps Steps() override { return test::Unguarded(post.steps(store, false)); }
    } road(post, *store_);
    const QString key = NewSaveKey();
    bool dropped = false;
    conn().setCommitHook([&](Stage at) {
        if (at != Stage::AfterCommit || dropped) return;
        dropped = true;
        throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
    });
    try {
        SaveBill(*store_, road, true, QString(), masterRow_, lines, QDate(), key);
        ADD_FAILURE() << "an unknown outcome reported as saved";
    } catch (const db::DbError& e) {
        EXPECT_EQ(e.kind(), db::DbError::Kind::CommitUnknown);
        EXPECT_EQ(e.userText(), SaveOutcomeUnknownText());
    }
    conn().setCommitHook({});
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill"), 1);

    const BillSaved again =
        SaveBill(*store_, road, true, QString(), masterRow_, lines, QDate(), key);
    EXPECT_EQ(again.number, QStringLiteral("TB261214001"));
    EXPECT_TRUE(again.storedBefore);
    EXPECT_EQ(road.checked, 1);
    // Inside the transaction too (a save still being committed when the
    // second began): the store returns the stored number.
    EXPECT_EQ(store_->Save(true, QString(), masterRow_, lines,
                           [&] {
                               BillSteps s = road.Steps();
                               s.SaveKey = key;
                               return s;
                           }()),
              QStringLiteral("TB261214001"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBillDlt"), 1);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt"), 1);
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 10);

    // Deleted since, its key goes with it; another typed document is given
    // the deleted number, and the key still names nothing: saved again, the
    // document is stored anew, not taken for the other one.
    remove(QStringLiteral("TB261214001"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SaveKeys"), 0);
    const QString other = NewSaveKey();
    EXPECT_EQ(SaveBill(*store_, road, true, QString(), masterRow_, lines, QDate(), other).number,
              QStringLiteral("TB261214001"));
    EXPECT_TRUE(store_->SavedUnder(key).isEmpty());
    const BillSaved anew =
        SaveBill(*store_, road, true, QString(), masterRow_, lines, QDate(), key);
    EXPECT_FALSE(anew.storedBefore);
    EXPECT_EQ(anew.number, QStringLiteral("TB261214002"));
    EXPECT_EQ(store_->SavedUnder(key), QStringLiteral("TB261214002"));
    EXPECT_EQ(store_->SavedUnder(other), QStringLiteral("TB261214001"));
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 20);
}

// A key is kept only while it may be asked for: the day's first save of a
// kind drops the keys past their age, and data clearing those whose
// documents it removed.
TEST_P(BillStoreTest, TheSaveKeyTableKeepsOnlyKeysThatMayStillBeAskedFor) {
    TestReceiptPostings post{stock_, doc_date_};
    db::SqlQuery lines;
    openLines(lines, conn(), QString());
    appendLine(lines, 1, "G1", "S1", 10, 100);
    const QString kept = NewSaveKey();
    const QString no = store_->Save(true, QString(), masterRow_, lines, [&] {
        BillSteps s = test::Unguarded(post.steps(*store_, false));
        s.SaveKey = kept;
        return s;
    }());
    const QString now =
        QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QString aged = QDateTime::currentDateTime()
                             .addDays(-kSaveKeyDays - 1)
                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const auto addKey = [&](const char* key, const QString& number, const QString& at) {
        conn().execute(QStringLiteral("INSERT INTO SaveKeys (SaveKey, TableCode, BillNo, SavedAt) "
                                      "VALUES (?, ?, ?, ?)"),
                       {QString::fromLatin1(key), kMaster, number, at});
    };
    addKey("aged", no, aged);
    addKey("orphan", QStringLiteral("TB261214099"), now);
    // The day's first document of the kind drops the aged keys.
    openLines(lines, conn(), QString());
    appendLine(lines, 1, "G1", "S1", 1, 10);
    store_->Save(
        true, QString(), masterRow_, lines,
        [&] {
            BillSteps s = test::Unguarded(post.steps(*store_, false));
            s.SaveKey = NewSaveKey();
            return s;
        }(),
        QDate(2026, 12, 15));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SaveKeys WHERE SaveKey = 'aged'"), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SaveKeys"), 3);
    ForgetOrphanSaveKeys(conn());
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SaveKeys WHERE SaveKey = 'orphan'"), 0);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM SaveKeys"), 2);
    EXPECT_EQ(store_->SavedUnder(kept), no);
}

// A window's key whose save lost its outcome: written for the next login at
// once, its failures told as still unknown, never "存盘失败！", and the next
// login tells which of the kept keys stored their documents, keeping those
// the server cannot answer for.
TEST_P(BillStoreTest, AnUnknownOutcomeIsKeptForTheNextLoginAndToldThere) {
    using Stage = db::Connection::CommitStage;
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("UnknownSaves.ini"));
    const auto owner = [&](const char* title) {
        return DocumentKey::Owner{file, QStringLiteral("set"), QStringLiteral("clerk"),
                                  QString::fromUtf8(title)};
    };
    TestReceiptPostings post{stock_, doc_date_};
    // A save under `key` whose commit answer is lost after (stored) or
    // before (not stored) the server committed.
    const auto lostSave = [&](DocumentKey& key, Stage lostAt, const char* title) {
        db::SqlQuery lines;
        openLines(lines, conn(), QString());
        appendLine(lines, 1, "G1", "S1", 10, 100);
        conn().setCommitHook([&](Stage at) {
            if (at == lostAt)
                throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
        });
        try {
            store_->Save(true, QString(), masterRow_, lines, [&] {
                BillSteps s = test::Unguarded(post.steps(*store_, false));
                s.SaveKey = key.Key();
                return s;
            }());
            ADD_FAILURE() << "an unknown outcome reported as saved";
        } catch (const db::DbError& e) {
            key.Failed(e, owner(title));
            EXPECT_EQ(key.FailureText(e), SaveOutcomeUnknownText());
        }
        conn().setCommitHook({});
    };
    DocumentKey stored, lost, settled;
    for (DocumentKey* k : {&stored, &lost, &settled}) k->Start(store_->savedKind());
    lostSave(stored, Stage::AfterCommit, "进货单甲");
    lostSave(lost, Stage::BeforeCommit, "进货单乙");
    lostSave(settled, Stage::AfterCommit, "进货单丙");
    EXPECT_TRUE(stored.Unknown());
    EXPECT_EQ(UnknownSaves::Of(file, QStringLiteral("set"), QStringLiteral("clerk")).size(), 3);
    EXPECT_EQ(UnknownSaves::Of(file, QStringLiteral("set"), QStringLiteral("other")).size(), 0);

    // While unknown, a failure (the server still away) is told as such.
    const QString still =
        stored.FailureText(db::DbError(db::DbError::Kind::Connection, QStringLiteral("gone")));
    EXPECT_FALSE(still.contains(QStringLiteral("存盘失败"))) << still.toStdString();
    EXPECT_TRUE(still.startsWith(QStringLiteral("仍无法确认"))) << still.toStdString();
    // A look-up the server cannot answer leaves it unknown and kept.
    EXPECT_THROW(settled.Settle([](const QString&) -> QString {
        throw db::DbError(db::DbError::Kind::Connection, QStringLiteral("gone"));
    }),
                 db::DbError);
    EXPECT_TRUE(settled.Unknown());
    // Answered: the window learns its number and the key is no longer kept.
    EXPECT_EQ(settled.Settle([&](const QString& k) { return store_->SavedUnder(k); }),
              QStringLiteral("TB261214002"));
    EXPECT_FALSE(settled.Unknown());
    EXPECT_EQ(UnknownSaves::Of(file, QStringLiteral("set"), QStringLiteral("clerk")).size(), 2);

    // The program ends with two kept; a third of an account set gone from
    // the server cannot be answered for and stays.
    UnknownSaves::Remember({NewSaveKey(),
                            {QStringLiteral("NoSuchTable"), QStringLiteral("BillNo")},
                            owner("调拨单"),
                            QDateTime::currentDateTime()});
    const QString told =
        UnknownSaves::CheckAtLogin(conn(), file, QStringLiteral("set"), QStringLiteral("clerk"));
    EXPECT_TRUE(told.contains(QStringLiteral("进货单甲")) &&
                told.contains(QStringLiteral("已经保存，单号 TB261214001")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("进货单乙")) &&
                told.contains(QStringLiteral("没有保存")))
        << told.toStdString();
    EXPECT_TRUE(told.contains(QStringLiteral("调拨单")) &&
                told.contains(QStringLiteral("仍无法确认")))
        << told.toStdString();
    const QList<UnknownSaves::Entry> left =
        UnknownSaves::Of(file, QStringLiteral("set"), QStringLiteral("clerk"));
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].owner.title, QStringLiteral("调拨单"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM TestBill"), 2);
}

// The engine fails the first attempt busy (after every line was posted): the
// save runs again from the lines as they were shown, not as the failed
// attempt left them, and stores and shows what a single attempt would.
TEST_P(BillStoreTest, ARerunAfterABusyAttemptStartsFromTheLinesAsShown) {
    using Stage = db::Connection::CommitStage;
    db::SqlQuery lines;
    openLines(lines, conn(), QString());
    appendLine(lines, 1, "G1", "S1", 10, 100);
    appendLine(lines, 2, "G2", "S1", 4, 30);
    TestReceiptPostings post{stock_, doc_date_};
    BillSteps steps = test::Unguarded(post.steps(*store_, false));
    // A posting that builds on what the line holds.
    steps.PostLine = [&post](db::DataSet& l) {
        post.postLine(l);
        db::Field& remark = l.fieldByName(QStringLiteral("Remarks"));
        remark.setValue(remark.asString() + QStringLiteral("已记帐"));
    };
    int commits = 0;
    conn().setCommitHook([&](Stage at) {
        if (at == Stage::BeforeCommit && ++commits == 1)
            throw db::DbError(db::DbError::Kind::Busy, QStringLiteral("forced busy"));
    });
    const QString no = store_->Save(true, QString(), masterRow_, lines, steps);
    conn().setCommitHook({});
    EXPECT_EQ(commits, 2);
    EXPECT_EQ(test::QueryRows(conn(),
                              QStringLiteral("SELECT ItemIndex, Remarks, CostSum FROM TestBillDlt "
                                             "WHERE BillNo = ? ORDER BY ItemIndex"),
                              {no}),
              (QStringList{QStringLiteral("1|已记帐|100"), QStringLiteral("2|已记帐|30")}));
    for (lines.first(); !lines.eof(); lines.next())
        EXPECT_EQ(lines.fieldByName(QStringLiteral("Remarks")).asString(),
                  QStringLiteral("已记帐"));
    EXPECT_DOUBLE_EQ(stockOf(conn(), "G1", "S1")->quantity, 10);
    EXPECT_EQ(rows("SELECT COUNT(*) FROM GsInOutDlt"), 2);
}

// Every table a store of the account set guards by its change stamp keeps
// one, as the schema says: the modules' master tables (documents and master
// data) and the tables the
// stores of the wages, bills of materials, fixed assets and opening stock
// guard. A table without one asked to be guarded (misspelt, or one the
// schema gives no stamp) is a fault raised, never a write left unchecked.
TEST_P(BillStoreTest, OnlyATableThatKeepsTheStampIsGuarded) {
    // The modules' master tables that are tables (a query window's is a view).
    QStringList guarded;
    for (const QString& table :
         test::QueryRows(conn(),
                         QStringLiteral("SELECT DISTINCT TableCode FROM ModuleTable "
                                        "WHERE IsMaster = 1 AND TableCode <> ?"),
                         {kMaster}))
        if (schema::Schema::accountSet().findTable(table)) guarded << table;
    ASSERT_GT(guarded.size(), 30);
    guarded << QStringLiteral("SalaTable") << QStringLiteral("GoodsBom")
            << QStringLiteral("SalaPie") << QStringLiteral("FixMat")
            << QStringLiteral("FirstStock");
    for (const QString& table : std::as_const(guarded)) {
        SCOPED_TRACE(table.toStdString());
        EXPECT_TRUE(db::KeepsRowStamp(conn(), table));
        EXPECT_TRUE(conn().columnNames(table).contains(db::RowStampColumn(), Qt::CaseInsensitive));
        EXPECT_NO_THROW(db::RaisingRowStamp(conn(), table, QString()));
    }
    for (const char* table : {"GoodsInn", "GsInOutDlt", "SaveKeys"}) {
        SCOPED_TRACE(table);
        EXPECT_FALSE(db::KeepsRowStamp(conn(), QString::fromLatin1(table)));
        conn().transact([&] {
            EXPECT_THROW(
                db::ClaimRow(conn(), QString::fromLatin1(table), {QStringLiteral("BillNo")},
                             {QStringLiteral("JH261214001")}, db::RowStamp(0),
                             db::StampedRow::Document, db::StampedWrite::Modify),
                db::NotStamped);
        });
        EXPECT_THROW(db::RaisingRowStamp(conn(), QString::fromLatin1(table), QString()),
                     db::NotStamped);
    }
}

ERP_ON_BOTH_ENGINES(BillStoreTest);

}  // namespace
}  // namespace erp::billkind_test
