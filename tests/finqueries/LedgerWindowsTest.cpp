// The ledger windows as a new user meets them (offscreen, by component name,
// message boxes scripted): the receivable summary opened from the menu, its
// statement, the by-document list and its radio buttons, the aging with its
// drill-down, the cash and bank journal and the balances with the adjustment;
// and the refusals, each with its message and nothing computed.

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

#include "finqueries/LedgerWindows.h"
#include "frame/MainMenu.h"
#include "frame/uDMData.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uSysDate.h"
#include "funds/FundForms.h"
#include "funds/uQryAccountEdit.h"
#include "tests/finqueries/LedgerFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::finq_test {
namespace {

class LedgerWindowsTest : public LedgerFixture {
  protected:
    void SetUp() override {
        LedgerFixture::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        SetDMData(std::make_unique<TDMData>(openAnother()));
        ClearMenuRegistrations();
        funds::RegisterFundForms();
        finq::RegisterFinQueryForms();
        main_ = std::make_unique<TFrmMain>();
        main_->resize(1100, 760);
        // The main window's first show: login as the administrator, business date.
        dialogs_.onDialog([](QDialog* d) {
            auto* login = qobject_cast<TFrmLogin*>(d);
            EXPECT_NE(login, nullptr);
            if (!login) return int(QDialog::Rejected);
            login->CmbId->setEditText(QStringLiteral("Admin"));
            login->BitBtn1->click();
            return login->result();
        });
        dialogs_.onDialog([](QDialog* d) {
            auto* date = qobject_cast<TFrmSysDate*>(d);
            EXPECT_NE(date, nullptr);
            if (!date) return int(QDialog::Rejected);
            date->DTPDate->setDate(QDate(2026, 12, 14));
            date->BitBtn1->click();
            return date->result();
        });
        main_->show();
        ASSERT_TRUE(dialogs_.allAnswersUsed());
        Rt().StartDate = QDate(2026, 1, 1);  // the fixture's books start (no AcctInfo row)
    }
    void TearDown() override {
        if (!IsSkipped()) {
            for (QMdiSubWindow* frame : main_->MdiArea->subWindowList()) delete frame;
            main_.reset();
            ClearMenuRegistrations();
            SetDMData(nullptr);
        }
        LedgerFixture::TearDown();
    }
    template <class T>
    T* open(const char* formClass) {
        return qobject_cast<T*>(main_->ShowMDIChild(QString::fromLatin1(formClass)));
    }
    static double cell(TMDIBaseQuery& w, const char* field) {
        return w.ADOQueryBill->fieldByName(QString::fromLatin1(field)).asFloat();
    }
    static QList<double> column(TMDIBaseQuery& w, const char* field) {
        QList<double> out;
        w.ADOQueryBill->fetchAll();
        for (w.ADOQueryBill->first(); !w.ADOQueryBill->eof(); w.ADOQueryBill->next())
            out << cell(w, field);
        w.ADOQueryBill->first();
        return out;
    }

    std::unique_ptr<TFrmMain> main_;
    test::ScriptedDialogs dialogs_;
};

TEST_P(LedgerWindowsTest, SummaryLeadsToTheStatement) {
    goldenMonth();
    auto* summary = open<finq::TFrmGet>("TFrmGet");
    ASSERT_NE(summary, nullptr);
    summary->RunMenuQuery();  // as the menu item: start date to business date
    EXPECT_EQ(summary->LbCaption->text(), QStringLiteral("日期: 从2026-01-01 到 2026-12-14"));
    ASSERT_EQ(summary->ADOQueryBill->recordCount(), 1);
    EXPECT_DOUBLE_EQ(cell(*summary, "Thisnotpay"), 700);

    finq::TFrmPartnerStatement* statement = summary->BtLookClick();
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->objectName(), QStringLiteral("FrmGetClientDlt"));
    EXPECT_EQ(statement->EditPartner->text(), QStringLiteral("华东电器商行"));
    const QList<double> balances = column(*statement, "Balance");
    ASSERT_FALSE(balances.isEmpty());
    EXPECT_DOUBLE_EQ(balances.first(), 300);
    EXPECT_DOUBLE_EQ(balances.last(), 700);
    // The summary's "全部" and "仅欠收" both show the customer; a category
    // without customers shows nobody.
    summary->Rb2->setChecked(true);
    EXPECT_EQ(summary->ADOQueryBill->recordCount(), 1);

    // Refusals: no customer, a name of nobody; the lines shown stay.
    const int shown = statement->ADOQueryBill->recordCount();
    for (const QString& typed : {QString(), QStringLiteral("无此客户")}) {
        statement->EditPartner->setText(typed);
        finq::TLedgerWindow::SetEditCode(statement->EditPartner, QString());
        statement->BitBtn1->click();
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择客户!"));
        EXPECT_EQ(statement->ADOQueryBill->recordCount(), shown);
    }
    // A name typed without the lookup resolves; "清理数据" empties the run.
    statement->EditPartner->setText(QStringLiteral("华东电器商行"));
    statement->BitBtn1->click();
    EXPECT_EQ(statement->CondText, QStringLiteral("客户:华东电器商行"));
    EXPECT_DOUBLE_EQ(column(*statement, "Balance").last(), 700);
    statement->BtClear->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TmpGetDlt WHERE RunId = ?"),
                    {statement->RunId()}),
              0);
}

TEST_P(LedgerWindowsTest, ByDocumentRadiosAndAgingDrillDown) {
    goldenMonth();
    auto* docs = open<finq::TFrmGetNot>("TFrmGetNot");
    ASSERT_NE(docs, nullptr);
    // The opening list: open amounts not 0 from the start date.
    EXPECT_EQ(docs->LbCaption->text(), QStringLiteral("到限日期: 从2026-01-01 到 2026-12-14"));
    EXPECT_EQ(column(*docs, "NotPaySum"), (QList<double>{300, 460}));
    docs->Radio1->setChecked(true);
    EXPECT_EQ(column(*docs, "NotPaySum"), (QList<double>{300, 0, 460}));
    docs->Radio3->setChecked(true);
    EXPECT_EQ(column(*docs, "NotPaySum"), (QList<double>{0}));
    docs->EditPartner->setText(QStringLiteral("无此客户"));
    docs->BitBtn1->click();
    EXPECT_EQ(docs->ADOQueryBill->recordCount(), 0);
    EXPECT_EQ(docs->CondText, QStringLiteral("客户:无此客户"));

    auto* aging = open<finq::TFrmGetAge>("TFrmGetAge");
    ASSERT_NE(aging, nullptr);
    aging->RunMenuQuery();
    ASSERT_EQ(aging->ADOQueryBill->recordCount(), 1);
    EXPECT_DOUBLE_EQ(cell(*aging, "TotalSum"), 760);
    // An unknown salesman is refused, nothing re-read.
    aging->EditOpr->setText(QStringLiteral("无此人"));
    aging->BitBtn1->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择业务员!"));
    EXPECT_EQ(aging->ADOQueryBill->recordCount(), 1);
    aging->EditOpr->clear();

    finq::TFrmOpenDocs* one = aging->DBGridEh1DblClick();
    ASSERT_NE(one, nullptr);
    EXPECT_NE(one, docs);  // a further window of the class
    EXPECT_EQ(one->CondText, QStringLiteral("客户:华东电器商行"));
    EXPECT_EQ(column(*one, "NotPaySum"), (QList<double>{300, 460}));
}

TEST_P(LedgerWindowsTest, JournalAndBalances) {
    goldenMonth();
    auto* journal = open<finq::TFrmBankDlt>("TFrmBankDlt");
    ASSERT_NE(journal, nullptr);
    EXPECT_FALSE(journal->ADOQueryBill->active());  // nothing until asked
    journal->BitBtn1->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择现金银行帐户!"));
    EXPECT_FALSE(journal->ADOQueryBill->active());
    journal->EditAccount->setText(QStringLiteral("现金"));  // by name
    journal->BitBtn1->click();
    EXPECT_EQ(journal->EditAccount->text(), QStringLiteral("A1"));
    EXPECT_EQ(column(*journal, "Balance"), (QList<double>{1000, 1980, 2080, 1980}));
    EXPECT_EQ(journal->CondText, QStringLiteral("帐户：A1  "));

    auto* balances = open<finq::TFrmOtherAccount>("TFrmOtherAccount");
    ASSERT_NE(balances, nullptr);
    balances->RunMenuQuery();
    EXPECT_EQ(column(*balances, "LastSum"), (QList<double>{1980, 5100, 70}));
    // The journal of the second account, for the business month.
    balances->ADOQueryBill->next();
    EXPECT_EQ(balances->BtLookClick(), journal);
    EXPECT_EQ(journal->EditAccount->text(), QStringLiteral("A2"));
    EXPECT_EQ(journal->DateFrom->date(), QDate(2026, 12, 1));
    EXPECT_DOUBLE_EQ(column(*journal, "Balance").last(), 5100);

    // The adjustment shows the account's balance now; cancelled, the list is read again.
    balances->ADOQueryBill->first();
    dialogs_.onDialog([](QDialog* d) {
        auto* edit = qobject_cast<funds::TFrmQryAccountEdit*>(d);
        EXPECT_NE(edit, nullptr);
        if (edit) {
            EXPECT_EQ(edit->EditAccount->text(), QStringLiteral("A1"));
            EXPECT_EQ(edit->EditSum->text(), QStringLiteral("1980.00"));
        }
        return int(QDialog::Rejected);
    });
    balances->BtAdjust->click();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(balances->ADOQueryBill->recordCount(), 3);
}

ERP_ON_BOTH_ENGINES(LedgerWindowsTest);

}  // namespace
}  // namespace erp::finq_test
