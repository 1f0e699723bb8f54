// A document saved while the connection goes right after its commit: the
// server has stored it, and the window's read of it afterwards fails. Every
// document window (a goods document, a receipt, an expense voucher, a
// depreciation voucher, a bank transfer, an asset purchase) shows it as
// saved under its number and tells the failed read as such, never as a
// failed save: saved again it stores nothing more, closing asks nothing about
// unsaved data, and once the server answers its search shows the document
// (a voucher not read back is shown again before it can be modified or
// deleted: its stamp was not read).
// On PostgreSQL the window's session is ended by the server right after the
// commit and new sessions are refused for a while; on SQLite the read finds
// the table gone until it is back.

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <functional>
#include <memory>

#include "frame/FindBillBase.h"
#include "frame/MainMenu.h"
#include "frame/MyEdit.h"
#include "frame/core/FormIds.h"
#include "frame/core/SaveKeys.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uMDIBaseVoucher.h"
#include "funds/FixMatDocs.h"
#include "funds/FixMatZjForm.h"
#include "funds/FundForms.h"
#include "funds/FundItemsForm.h"
#include "funds/uFundGet.h"
#include "funds/uOtherBank.h"
#include "platform/db/SqlQuery.h"
#include "tests/frame/TestGoodsBillForm.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::funds_test {
namespace {

using Stage = db::Connection::CommitStage;

class ReadBackAfterSaveTest : public FundFixture {
  protected:
    void SetUp() override {
        FundFixture::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        billkind_test::createTestBillKind(conn(), QStringLiteral("Admin"));
        test::MasterRows(conn()).row(QStringLiteral("Goods"), {{"Id", "G9"}, {"InPrice", 8}});
        exec("INSERT INTO Fare (Id, Type) VALUES ('运输费', '支出')");
        exec("INSERT INTO FixMatData (Id, Name) VALUES ('GD001', '数控车床')");
        exec("INSERT INTO FirstFixMat (Id, Name, FixSum) VALUES ('GD001', '数控车床', 12000)");
        SetDMData(std::make_unique<TDMData>(openAnother()));
        ClearMenuRegistrations();
        funds::RegisterFundForms();
        for (const char* cls : {forms::TFrmFindOperationer, forms::TFrmFindAccount})
            RegisterForm(QString::fromLatin1(cls), [] { return new TFrmFindCode; });
    }
    void TearDown() override {
        if (!IsSkipped()) {
            window().setCommitHook({});
            ClearMenuRegistrations();
            SetDMData(nullptr);
        }
        FundFixture::TearDown();
    }

    static db::Connection& window() { return DMData().ADOConnection1(); }

    // Right after the next commit of the windows' connection the server
    // ends its session and refuses new ones (PostgreSQL), or the read finds
    // `table` gone (SQLite), until back() is called.
    void cutAfterCommit(const QString& table) {
        const bool pg = engine() == db::Engine::PostgreSQL;
        const QVariant pid = pg ? window().scalar(QStringLiteral("SELECT pg_backend_pid()")) : 0;
        gone_ = table;
        armed_ = true;
        window().setCommitHook([this, pg, pid](Stage at) {
            if (at != Stage::AfterCommit || !armed_) return;
            armed_ = false;
            if (pg) {
                allowConnections(false);
                conn().scalar(QStringLiteral("SELECT pg_terminate_backend(?, 10000)"), {pid});
            } else {
                conn().execute(QStringLiteral("ALTER TABLE %1 RENAME TO %1Away").arg(gone_));
            }
        });
    }
    void back() {
        if (gone_.isEmpty()) return;
        if (engine() == db::Engine::PostgreSQL)
            allowConnections(true);
        else
            conn().execute(QStringLiteral("ALTER TABLE %1Away RENAME TO %1").arg(gone_));
        gone_.clear();
    }
    // New sessions of the test's database allowed or refused.
    void allowConnections(bool allow) const {
        const QString sql = QStringLiteral("ALTER DATABASE \"%1\" WITH ALLOW_CONNECTIONS %2")
                                .arg(database().settings().database,
                                     allow ? QStringLiteral("true") : QStringLiteral("false"));
        test::PgServer::administer([&](db::Connection& c) { c.execute(sql); });
    }

    // What the windows' saves store: the money books, the documents of every
    // kind tried and the stock.
    QString stored() {
        QStringList out{books()};
        for (const char* t : {"TestBill", "TestBillDlt", "FixMat", "GoodsStock"})
            out << rows(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
        out << rows(QStringLiteral("SELECT SUM(Quantity) FROM GoodsStock"), 4);
        return out.join(QLatin1Char('\n'));
    }

    // The next document search picks what it lists (the one document of its
    // kind) with "确定".
    void findListed() {
        dialogs_.onDialog([](QDialog* d) {
            auto* finder = dynamic_cast<TFrmFindBillBase*>(d);
            EXPECT_NE(finder, nullptr);
            if (!finder) return int(QDialog::Rejected);
            finder->show();
            finder->bt_find->click();
            EXPECT_EQ(finder->ADOqFind->recordCount(), 1);
            finder->bt_ok->click();
            return finder->result();
        });
    }

    test::ScriptedDialogs dialogs_;
    QString gone_;
    bool armed_ = false;
};

// The window's state: a TMDIBase window adds or modifies, the bank and
// asset windows enter a new document.
bool entering(QWidget& w) {
    if (auto* mdi = dynamic_cast<TMDIBase*>(&w)) return mdi->EditState != TMDIBase::Browse;
    if (auto* bank = dynamic_cast<funds::TFrmOtherBank*>(&w)) return bank->EntryState == 1;
    if (auto* doc = dynamic_cast<funds::TFixMatDocForm*>(&w)) return doc->DocState == 1;
    ADD_FAILURE() << "unknown window";
    return false;
}

// A goods document of the test kind entered in its window: 10 of G9 for 100.
std::unique_ptr<test::TFrmTestGoodsBill> enterGoodsDocument() {
    auto f = std::make_unique<test::TFrmTestGoodsBill>();
    f->show();
    f->BtAdd->click();
    f->EditSupplier->setText(QStringLiteral("C01"));
    db::SqlQuery& l = *f->AdoqBillDlt;
    l.append();
    l.fieldByName("GoodsId").setValue(QStringLiteral("G9"));
    l.fieldByName("StorageNo").setValue(QStringLiteral("S1"));
    l.fieldByName("Quantity").setValue(10);
    l.fieldByName("Sums").setValue(100);
    l.post();
    return f;
}

template <class Button = QAbstractButton>
Button* part(QWidget& w, const char* name) {
    auto* found = w.findChild<Button*>(QString::fromLatin1(name));
    EXPECT_NE(found, nullptr) << name;
    return found;
}

TEST_P(ReadBackAfterSaveTest, ADocumentStoredAsItsConnectionGoesIsShownAsSavedOnce) {
    struct Kind {
        const char* name;
        const char* table;  // the master table the read finds gone on SQLite
        const char* number;
        bool readsBack;  // reads the saved document back: the failed read is told
        // Opens the window and enters a new document.
        std::function<std::unique_ptr<QWidget>()> enter;
        // Shows it again once the server answers (default: its search).
        const char* browse = "BtFind";
    };
    const Kind kinds[] = {
        {"goods document", "TestBill", "TB261214001", true,
         [] { return std::unique_ptr<QWidget>(enterGoodsDocument()); }, "BtPrior"},
        {"receipt", "GoodsGet", "SK261214001", true,
         [] {
             auto f = std::make_unique<funds::TFrmFundGet>();
             f->show();
             f->BtAdd->click();
             f->EditPartner->ShowRow(QStringLiteral("C01"), QStringLiteral("华东电器商行"));
             f->ComboBoxType->setCurrentIndex(1);  // a prepayment
             f->ComboBoxTypeChange();
             f->EditPay->setText(QStringLiteral("300"));
             f->EditAccount->setText(QStringLiteral("A1"));
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"expense voucher", "GoodsFare", "FY261214001", true,
         [] {
             auto f = std::make_unique<funds::TFrmOtherFare>();
             f->show();
             f->BtAdd->click();
             db::DataSet& lines = *f->ADOqBillDlt;
             if (lines.state() == db::DataSetState::Browse) lines.append();
             lines.fieldByName(QStringLiteral("FareId")).setText(QStringLiteral("运输费"));
             lines.fieldByName(QStringLiteral("ItemSum")).setValue(120);
             lines.post();
             f->EditFareSum->setText(QStringLiteral("120"));
             f->EditAccount->setText(QStringLiteral("A1"));
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"depreciation voucher", "FixMat", "ZJ261214001", true,
         [] {
             auto f = std::make_unique<funds::TFrmOtherMatZj>();
             f->show();
             f->BtAdd->click();
             db::DataSet& lines = *f->ADOqBillDlt;
             lines.append();
             lines.fieldByName(QStringLiteral("Code")).setText(QStringLiteral("GD001"));
             lines.edit();
             lines.fieldByName(QStringLiteral("ZjSum")).setValue(1000);
             lines.post();
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"bank transfer", "GoodsBank", "YH261214001", false,
         [] {
             auto f = std::make_unique<funds::TFrmOtherBank>();
             f->show();
             f->BtAdd->click();
             f->EditSum->setText(QStringLiteral("300"));
             f->EditAccount1->setText(QStringLiteral("A1"));
             f->EditAccount2->setText(QStringLiteral("A2"));
             return std::unique_ptr<QWidget>(std::move(f));
         }},
        {"asset purchase", "FixMat", "GR261214001", false,
         [] {
             auto f = std::make_unique<funds::TFrmOtherMatIn>();
             f->show();
             f->BtAdd->click();
             f->Editcode->setText(QStringLiteral("GD001"));
             f->EditName->setText(QStringLiteral("数控车床"));
             f->EditSum->setText(QStringLiteral("5000"));
             f->EditAccount->setText(QStringLiteral("A1"));
             return std::unique_ptr<QWidget>(std::move(f));
         }},
    };
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        const QString no = QString::fromLatin1(kind.number);
        const QString table = QString::fromLatin1(kind.table);
        const QString before = stored();
        std::unique_ptr<QWidget> w = kind.enter();
        ASSERT_TRUE(entering(*w));
        auto* save = part<QPushButton>(*w, "BtSave");
        auto* number = part<QLineEdit>(*w, "EditNo");

        cutAfterCommit(table);
        auto restore = qScopeGuard([&] { back(); });
        dialogs_.clear();
        save->click();
        // Saved, under its number; what failed is the read, and it says so.
        EXPECT_FALSE(entering(*w));
        EXPECT_EQ(number->text(), no);
        EXPECT_FALSE(save->isEnabled());
        ASSERT_EQ(dialogs_.messages().size(), kind.readsBack ? 1 : 0)
            << dialogs_.messages().join('|').toStdString();
        for (const QString& told : dialogs_.messages()) {
            EXPECT_TRUE(told.startsWith(
                QStringLiteral("单据已经保存，单号为 %1，但重新读取显示时出错：\n").arg(no)))
                << told.toStdString();
            EXPECT_FALSE(told.contains(QStringLiteral("存盘失败")));
        }

        // The clerk saves again, the server still away and once it is back:
        // it was stored once, and nothing more is.
        save->click();
        back();
        const QString saved = stored();
        EXPECT_NE(saved, before);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?")
                            .arg(table, table == QLatin1String("TestBill")
                                            ? QStringLiteral("BillNo")
                                            : QStringLiteral("FundBillNo")),
                        {no}),
                  1);
        save->click();
        EXPECT_EQ(stored(), saved);
        // A voucher not read back holds no stamp to be changed by: shown first.
        auto* voucher = dynamic_cast<TMDIBaseVoucher*>(w.get());
        if (voucher && kind.readsBack) {
            dialogs_.clear();
            voucher->BtEdit->click();
            voucher->BtDelete->click();  // refused before its question
            EXPECT_EQ(dialogs_.messages(), (QStringList{QStringLiteral("请先查找单据,再修改!"),
                                                        QStringLiteral("请先查找单据,再删除!")}));
            EXPECT_EQ(voucher->EditState, TMDIBase::Browse);
            EXPECT_EQ(stored(), saved);
        }
        // Its search (or "前单") shows it.
        dialogs_.clear();
        if (qstrcmp(kind.browse, "BtFind") == 0) findListed();
        part(*w, kind.browse)->click();
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
        EXPECT_EQ(number->text(), no);
        if (voucher) {  // and now it can be
            voucher->BtEdit->click();
            EXPECT_EQ(voucher->EditState, TMDIBase::Modify);
            voucher->BtClose->click();
        }
        // Closed without a question.
        dialogs_.clear();
        EXPECT_TRUE(w->close());
        EXPECT_TRUE(dialogs_.shown().isEmpty()) << dialogs_.shown().last().text.toStdString();
        EXPECT_EQ(stored(), saved);
    }
}

// The commit of a new document lost its answer after the server stored it;
// saved again, the look-up of its key finds it stored, and reading it back
// fails (its lines cannot be read). It is shown as stored under its number,
// told so with the reason, and not stored a second time, however the clerk
// goes on.
TEST_P(ReadBackAfterSaveTest, ADocumentFoundStoredByItsKeyIsNotStoredAgainWhenItsReadFails) {
    const QString no = QStringLiteral("TB261214001");
    std::unique_ptr<test::TFrmTestGoodsBill> f = enterGoodsDocument();
    bool lost = false;
    window().setCommitHook([&lost](Stage at) {
        if (at != Stage::AfterCommit || lost) return;
        lost = true;
        throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
    });
    f->BtSave->click();
    window().setCommitHook({});
    ASSERT_EQ(dialogs_.lastMessage(), SaveOutcomeUnknownText());
    ASSERT_EQ(f->EditState, TMDIBase::Add);
    const QString saved = stored();

    conn().execute(QStringLiteral("ALTER TABLE TestBillDlt RENAME TO TestBillDltAway"));
    bool away = true;
    const auto restore = qScopeGuard([&] {
        if (away)
            conn().execute(QStringLiteral("ALTER TABLE TestBillDltAway RENAME TO TestBillDlt"));
    });
    dialogs_.clear();
    f->BtSave->click();
    ASSERT_EQ(dialogs_.messages().size(), 1) << dialogs_.messages().join('|').toStdString();
    EXPECT_TRUE(dialogs_.lastMessage().startsWith(
        QStringLiteral("连接断开前提交的单据已经保存，单号为 %1，但重新读取显示时出错：\n")
            .arg(no)))
        << dialogs_.lastMessage().toStdString();
    EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("此后在窗口中所做的修改没有保存")));
    EXPECT_EQ(f->EditState, TMDIBase::Browse);
    EXPECT_EQ(f->EditNo->text(), no);
    EXPECT_FALSE(f->BtSave->isEnabled());

    conn().execute(QStringLiteral("ALTER TABLE TestBillDltAway RENAME TO TestBillDlt"));
    away = false;
    f->BtSave->click();
    EXPECT_EQ(stored(), saved);
    dialogs_.clear();
    EXPECT_TRUE(f->close());
    EXPECT_TRUE(dialogs_.shown().isEmpty()) << dialogs_.shown().last().text.toStdString();
    EXPECT_EQ(stored(), saved);
}

ERP_ON_BOTH_ENGINES(ReadBackAfterSaveTest);

}  // namespace
}  // namespace erp::funds_test
