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
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>

#include "finqueries/ClientAcct.h"
#include "finqueries/LedgerWindows.h"
#include "finqueries/MoneyLedgers.h"
#include "frame/CategoryPick.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uBaseFund.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uLogin.h"
#include "frame/uMain.h"
#include "frame/uSysDate.h"
#include "funds/FundForms.h"
#include "funds/uQryAccountEdit.h"
#include "funds/uQryFundBill.h"
#include "tests/finqueries/LedgerFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/uZdDBGridColumns.h"

namespace erp::finq_test {
namespace {

// A category picker that the scripted dialogs answer.
class SortPick : public TFrmBaseD, public CategoryPicker {
  public:
    QString code, name;
    void StartPicking() override {}
    QString PickedCode() const override { return code; }
    QString PickedName() const override { return name; }
};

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
    static QList<double> sorted(QList<double> values) {
        std::sort(values.begin(), values.end());
        return values;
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
    auto* summary = open<finq::TFrmGet>(forms::TFrmGet);
    ASSERT_NE(summary, nullptr);
    summary->LbCaption->setText(QStringLiteral("日期: 旧"));
    summary->RunMenuQuery();  // as the menu item: start date to business date
    EXPECT_EQ(summary->DateCaption, QStringLiteral("日期: 从2026-01-01 到 2026-12-14"));
    EXPECT_EQ(summary->LbCaption->text(), QStringLiteral("日期: 旧"));
    ASSERT_EQ(summary->ADOQueryBill->recordCount(), 1);
    EXPECT_DOUBLE_EQ(cell(*summary, "Thisnotpay"), 700);

    finq::TFrmPartnerStatement* statement = summary->BtLookClick();
    ASSERT_NE(statement, nullptr);
    EXPECT_EQ(statement->objectName(), QStringLiteral("FrmGetClientDlt"));
    EXPECT_EQ(statement->EditPartner->text(), QStringLiteral("华东电器商行"));
    EXPECT_EQ(statement->DBGridEh1->toolTip(), QStringLiteral("双击查看单据"));
    EXPECT_EQ(summary->DBGridEh1->toolTip(), QStringLiteral("双击查看明细"));
    // The statement is reused and placed anew at each drill-down.
    const QPoint placed = statement->mdiFrame()->pos();
    statement->mdiFrame()->move(placed + QPoint(40, 30));
    EXPECT_EQ(summary->BtLookClick(), statement);
    EXPECT_EQ(statement->mdiFrame()->pos(), placed);
    const QList<double> balances = column(*statement, "Balance");
    ASSERT_FALSE(balances.isEmpty());
    EXPECT_DOUBLE_EQ(balances.first(), 300);
    EXPECT_DOUBLE_EQ(balances.last(), 700);
    // The summary's "全部" and "仅欠收" both show the customer; a category
    // without customers shows nobody.
    summary->Rb2->setChecked(true);
    EXPECT_EQ(summary->ADOQueryBill->recordCount(), 1);
    // A customer owing at the start and paid within the period shows under
    // "全部" only. The buttons filter the rows read: no statement runs, the
    // footers follow the rows shown.
    exec(
        "INSERT INTO Client (Id, Name, IsClient, IsSupplier, FirstOwe) VALUES ('C09', '已付客户', "
        "1, 0, "
        "100)");
    exec(
        "INSERT INTO GoodsGet (FundBillNo, Dates, Client, PayType, PaySum) VALUES "
        "('SK261210091', '2026-12-10', 'C09', '应收款', 100)");
    summary->Rb1->setChecked(true);
    summary->RunMenuQuery();
    EXPECT_EQ(summary->ADOQueryBill->recordCount(), 1);
    exec("DELETE FROM GoodsGet WHERE FundBillNo = 'SK261210091'");
    summary->Rb2->setChecked(true);
    EXPECT_EQ(summary->ADOQueryBill->recordCount(), 2);
    EXPECT_DOUBLE_EQ(summary->DBGridEh1->SumList()->SumOf(QStringLiteral("lastnotpay")), 400);
    summary->Rb1->setChecked(true);
    EXPECT_EQ(summary->ADOQueryBill->recordCount(), 1);
    EXPECT_DOUBLE_EQ(summary->DBGridEh1->SumList()->SumOf(QStringLiteral("lastnotpay")), 300);

    // Refusal: no customer; the lines shown stay.
    const int shown = statement->ADOQueryBill->recordCount();
    statement->EditPartner->clear();
    finq::TLedgerWindow::SetEditCode(statement->EditPartner, QString());
    statement->BitBtn1->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择客户!"));
    EXPECT_EQ(statement->ADOQueryBill->recordCount(), shown);
    // A name typed without the lookup leaves no chosen code: an opening and a
    // closing line of 0, no movements, even for a customer's own name.
    // Blanks are text too: no refusal, nobody named.
    for (const QString& typed :
         {QStringLiteral("无此客户"), QStringLiteral("华东电器商行"), QStringLiteral(" ")}) {
        statement->EditPartner->setText(typed);
        finq::TLedgerWindow::SetEditCode(statement->EditPartner, QString());
        statement->BitBtn1->click();
        EXPECT_EQ(statement->CondText, QStringLiteral("客户:") + typed);
        EXPECT_EQ(column(*statement, "Balance"), (QList<double>{0, 0})) << typed.toStdString();
    }
    // A drill-down from the summary heads the statement with the row's
    // partner and the summary's dates, whatever the statement showed before.
    statement->DateFrom->setDate(QDate(2026, 12, 10));
    statement->BitBtn1->click();
    EXPECT_EQ(summary->BtLookClick(), statement);
    EXPECT_EQ(statement->CondText, QStringLiteral("客户:华东电器商行"));
    EXPECT_EQ(statement->DateCaption, QStringLiteral("日期: 从2026-01-01 到 2026-12-14"));
    EXPECT_EQ(statement->LbCaption->text(), statement->DateCaption);
    // The code the lookup chose; "清理数据" empties the run.
    finq::TLedgerWindow::SetEditCode(statement->EditPartner, QStringLiteral("C01"));
    statement->BitBtn1->click();
    EXPECT_DOUBLE_EQ(column(*statement, "Balance").last(), 700);
    statement->BtClear->click();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM TmpGetDlt WHERE RunId = ?"),
                    {statement->RunId()}),
              0);
    // The summary takes the customer as typed, blank included.
    summary->EditPartner->setText(QStringLiteral("华东电器商行 "));
    summary->BitBtn1->click();
    EXPECT_EQ(summary->ADOQueryBill->recordCount(), 0);
    EXPECT_EQ(summary->CondText, QStringLiteral("客户:华东电器商行 "));
    // Closing the summary closes its statement's window, frame and all.
    QPointer<QMdiSubWindow> frame = statement->mdiFrame();
    ASSERT_FALSE(frame.isNull());
    summary->closeForm();
    for (int i = 0; i < 5 && !frame.isNull(); ++i) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    EXPECT_TRUE(frame.isNull());
}

// A fill that fails ("统计失败,请重新统计！") is rolled back: the customer
// statement keeps the lines it showed, the supplier statement's own "查询"
// leaves its grid empty.
TEST_P(LedgerWindowsTest, AFailedStatementFill) {
    const struct {
        const char* form;
        const char* partner;
        bool keepsLines;
    } cases[] = {
        {forms::TFrmGetClientDlt, "C01", true},
        {forms::TFrmPaySupplierDlt, "S01", false},
    };
    for (const auto& c : cases) {
        auto* statement = open<finq::TFrmPartnerStatement>(c.form);
        ASSERT_NE(statement, nullptr);
        statement->EditPartner->setText(QString::fromLatin1(c.partner));
        finq::TLedgerWindow::SetEditCode(statement->EditPartner, QString::fromLatin1(c.partner));
        statement->BitBtn1->click();
        const int shown = statement->ADOQueryBill->recordCount();
        ASSERT_GE(shown, 2) << c.partner;
        exec("ALTER TABLE TmpGetDlt RENAME TO TmpGetDltGone");
        dialogs_.clear();
        statement->BitBtn1->click();
        exec("ALTER TABLE TmpGetDltGone RENAME TO TmpGetDlt");
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("统计失败,请重新统计！")) << c.partner;
        EXPECT_EQ(statement->ADOQueryBill->active(), c.keepsLines) << c.partner;
        if (c.keepsLines) {
            EXPECT_EQ(statement->ADOQueryBill->recordCount(), shown);
        }
    }
}

TEST_P(LedgerWindowsTest, ByDocumentRadiosAndAgingDrillDown) {
    goldenMonth();
    auto* docs = open<finq::TFrmGetNot>(forms::TFrmGetNot);
    ASSERT_NE(docs, nullptr);
    // The opening list: open amounts not 0 from the start date.
    EXPECT_EQ(docs->LbCaption->text(), QStringLiteral("到限日期: 从2026-01-01 到 2026-12-14"));
    EXPECT_TRUE(docs->BtLook->toolTip().isEmpty());  // the list names no hint
    EXPECT_TRUE(docs->DBGridEh1->toolTip().isEmpty());
    // The documents come in the server's order.
    EXPECT_EQ(sorted(column(*docs, "NotPaySum")), (QList<double>{300, 460}));
    docs->Radio1->setChecked(true);
    EXPECT_EQ(sorted(column(*docs, "NotPaySum")), (QList<double>{0, 300, 460}));
    docs->Radio3->setChecked(true);
    EXPECT_EQ(column(*docs, "NotPaySum"), (QList<double>{0}));
    docs->EditPartner->setText(QStringLiteral("无此客户"));
    docs->BitBtn1->click();
    EXPECT_EQ(docs->ADOQueryBill->recordCount(), 0);
    EXPECT_EQ(docs->CondText, QStringLiteral("客户:无此客户"));
    // Picking a category leaves the focus in the customer edit: the customer
    // typed stays, and both are named.
    RegisterForm(forms::TFrmClientSort, [] { return new SortPick; });
    test::KeyboardClerk clerk(main_.get());
    clerk.activate();
    docs->EditPartner->setFocus();
    docs->EditPartner->setText(QStringLiteral("华东电器商行"));
    dialogs_.onDialog([](QDialog* d) {
        auto* pick = dynamic_cast<SortPick*>(d);
        EXPECT_NE(pick, nullptr);
        if (!pick) return int(QDialog::Rejected);
        pick->code = QStringLiteral("01");
        pick->name = QStringLiteral("华东");
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(docs->findChild<QToolButton*>(QStringLiteral("SpeedButton2")),
                      Qt::LeftButton);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(clerk.focus(), docs->EditPartner);
    EXPECT_EQ(docs->EditPartner->text(), QStringLiteral("华东电器商行"));
    EXPECT_EQ(docs->EditSort->text(), QStringLiteral("华东"));
    docs->BitBtn1->click();
    EXPECT_EQ(docs->CondText, QStringLiteral("客户:华东电器商行 客户类别:华东"));
    EXPECT_EQ(column(*docs, "NotPaySum"), (QList<double>{0}));

    auto* aging = open<finq::TFrmGetAge>(forms::TFrmGetAge);
    ASSERT_NE(aging, nullptr);
    ASSERT_EQ(aging->ADOQueryBill->recordCount(), 1);  // the opening list
    EXPECT_DOUBLE_EQ(cell(*aging, "TotalSum"), 760);
    // Every customer is read; the display filter hides those owing nothing.
    aging->ADOQueryBill->setFiltered(false);
    EXPECT_EQ(
        aging->ADOQueryBill->recordCount(),
        conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Client WHERE IsClient = 1")).toInt());
    aging->ADOQueryBill->setFiltered(true);
    EXPECT_EQ(aging->ADOQueryBill->recordCount(), 1);
    // The customer as typed, blank included; the menu item chosen again
    // brings the window forward with that list.
    aging->EditPartner->setText(QStringLiteral("华东电器商行 "));
    aging->BitBtn1->click();
    EXPECT_EQ(aging->ADOQueryBill->recordCount(), 0);
    EXPECT_EQ(aging->CondText, QStringLiteral("客户:华东电器商行   "));
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("N72")));
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmGetAge), aging);
    EXPECT_EQ(aging->ADOQueryBill->recordCount(), 0);
    EXPECT_EQ(aging->CondText, QStringLiteral("客户:华东电器商行   "));
    aging->EditPartner->clear();
    // A customer chosen while the category edit has the focus: the focus and
    // the category stay, and the heading names both.
    RegisterForm(forms::TFrmFindClient, [] { return new TFrmFindCode; });
    aging->EditSort->setFocus();
    aging->EditSort->setText(QStringLiteral("华东"));
    finq::TLedgerWindow::SetEditCode(aging->EditSort, QStringLiteral("01"));
    dialogs_.onDialog([](QDialog* d) {
        auto* lookup = dynamic_cast<TFrmFindCode*>(d);
        EXPECT_NE(lookup, nullptr);
        if (!lookup) return int(QDialog::Rejected);
        lookup->SelectedId = QStringLiteral("C01");
        lookup->SelectedName = QStringLiteral("华东电器商行");
        return int(QDialog::Accepted);
    });
    QTest::mouseClick(aging->findChild<QToolButton*>(QStringLiteral("SpeedButton1")),
                      Qt::LeftButton);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_NE(clerk.focus(), aging->EditPartner);
    EXPECT_EQ(aging->EditPartner->text(), QStringLiteral("华东电器商行"));
    EXPECT_EQ(aging->EditSort->text(), QStringLiteral("华东"));
    aging->BitBtn1->click();
    EXPECT_EQ(aging->ADOQueryBill->recordCount(), 1);
    EXPECT_EQ(aging->CondText, QStringLiteral("客户:华东电器商行  客户类别:华东  "));
    aging->EditPartner->clear();
    aging->EditSort->clear();
    // A salesman typed without the lookup names nobody's documents: every
    // column is empty, so no customer shows; the one chosen restricts them.
    aging->EditOpr->setText(QStringLiteral("李四"));
    finq::TLedgerWindow::SetEditCode(aging->EditOpr, QString());
    aging->BitBtn1->click();
    EXPECT_EQ(aging->ADOQueryBill->recordCount(), 0);
    EXPECT_EQ(aging->CondText, QStringLiteral("业务员：李四"));
    aging->EditOpr->clear();
    aging->BitBtn1->click();
    EXPECT_EQ(aging->ADOQueryBill->recordCount(), 1);
    // The opening list reads 100 customers as the server returns them; "查询"
    // reads them all.
    for (int i = 0; i < 100; ++i)
        exec(QStringLiteral("INSERT INTO Client (Id, Name, IsClient, IsSupplier) VALUES "
                            "('B%1', '客户%1', 1, 0)")
                 .arg(i, 3, 10, QLatin1Char('0'))
                 .toUtf8()
                 .constData());
    const int customers =
        conn().scalar(QStringLiteral("SELECT COUNT(*) FROM Client WHERE IsClient = 1")).toInt();
    ASSERT_GT(customers, 100);
    delete aging->mdiFrame();
    aging = open<finq::TFrmGetAge>(forms::TFrmGetAge);
    ASSERT_NE(aging, nullptr);
    const auto readRows = [&] {
        aging->ADOQueryBill->setFiltered(false);
        const int n = aging->ADOQueryBill->recordCount();
        aging->ADOQueryBill->setFiltered(true);
        return n;
    };
    EXPECT_EQ(readRows(), 100);
    aging->BitBtn1->click();
    EXPECT_EQ(readRows(), customers);
    EXPECT_EQ(aging->ADOQueryBill->recordCount(), 1);

    // The double click asks no right of the by-document window.
    exec("INSERT INTO UserModule (UseCode, ModuleId, RBrow) VALUES (?, 'FrmGetNot', 'ㄨ')",
         {Rt().UseCode});
    dialogs_.clear();
    finq::TFrmOpenDocs* one = aging->DBGridEh1DblClick();
    ASSERT_NE(one, nullptr);
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();
    EXPECT_NE(one, docs);  // a further window of the class
    EXPECT_EQ(one->CondText, QStringLiteral("客户:华东电器商行"));
    EXPECT_EQ(sorted(column(*one, "NotPaySum")), (QList<double>{300, 460}));
    // Esc in the partner edit closes the window, as Esc on the window does.
    QPointer<QMdiSubWindow> frame = one->mdiFrame();
    one->EditPartner->setFocus();
    QTest::keyClick(one->EditPartner, Qt::Key_Escape);
    EXPECT_TRUE(frame.isNull() || !frame->isVisible());
}

TEST_P(LedgerWindowsTest, JournalAndBalances) {
    goldenMonth();
    auto* journal = open<finq::TFrmBankDlt>(forms::TFrmBankDlt);
    ASSERT_NE(journal, nullptr);
    EXPECT_FALSE(journal->ADOQueryBill->active());  // nothing until asked
    journal->BitBtn1->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择现金银行帐户!"));
    EXPECT_FALSE(journal->ADOQueryBill->active());
    // The edit holds a code: a name is no account (opening 0, no movements).
    journal->EditAccount->setText(QStringLiteral("现金"));
    journal->BitBtn1->click();
    EXPECT_EQ(journal->EditAccount->text(), QStringLiteral("现金"));
    EXPECT_EQ(column(*journal, "Balance"), (QList<double>{0}));
    // The code as typed: with blanks it is no account (and nothing refused).
    for (const QString& typed : {QStringLiteral("A1 "), QStringLiteral(" ")}) {
        dialogs_.clear();
        journal->EditAccount->setText(typed);
        journal->BitBtn1->click();
        EXPECT_TRUE(dialogs_.messages().isEmpty()) << typed.toStdString();
        EXPECT_EQ(column(*journal, "Balance"), (QList<double>{0})) << typed.toStdString();
        EXPECT_EQ(journal->CondText, QStringLiteral("帐户：") + typed + QStringLiteral("  "));
    }
    journal->EditAccount->setText(QStringLiteral("A1"));
    journal->BitBtn1->click();
    EXPECT_EQ(column(*journal, "Balance"), (QList<double>{1000, 1980, 2080, 1980}));
    EXPECT_EQ(journal->CondText, QStringLiteral("帐户：A1  "));
    // By keys: Tab from 帐户 to "清理数据", Space empties it; F5 in 帐户
    // opens the account lookup; Tab twice to "查询确定", Space runs the
    // journal again.
    EXPECT_EQ(journal->BtClear->text(), QStringLiteral("清理数据"));
    EXPECT_EQ(journal->BitBtn1->text(), QStringLiteral("查询确定"));
    EXPECT_TRUE(journal->Caculate->isEnabled()) << "whether or not a calculator is installed";
    test::KeyboardClerk clerk(main_.get());
    clerk.activate();
    journal->EditAccount->setFocus();
    clerk.press(Qt::Key_Tab);
    ASSERT_EQ(clerk.focus(), journal->BtClear);
    clerk.press(Qt::Key_Space);
    EXPECT_TRUE(journal->EditAccount->text().isEmpty());
    EXPECT_FALSE(journal->ADOQueryBill->active());
    RegisterForm(forms::TFrmFindAccount, [] { return new TFrmFindCode; });
    dialogs_.onDialog([](QDialog* d) {
        auto* lookup = dynamic_cast<TFrmFindCode*>(d);
        EXPECT_NE(lookup, nullptr);
        if (!lookup) return int(QDialog::Rejected);
        lookup->SelectedId = QStringLiteral("A1");
        return int(QDialog::Accepted);
    });
    journal->EditAccount->setFocus();
    clerk.press(Qt::Key_F5);
    clerk.activate();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(journal->EditAccount->text(), QStringLiteral("A1"));
    ASSERT_EQ(clerk.focus(), journal->EditAccount);
    clerk.press(Qt::Key_Tab);
    clerk.press(Qt::Key_Tab);
    ASSERT_EQ(clerk.focus(), journal->BitBtn1);
    clerk.press(Qt::Key_Space);
    ASSERT_TRUE(journal->ADOQueryBill->active());
    EXPECT_EQ(column(*journal, "Balance"), (QList<double>{1000, 1980, 2080, 1980}));
    // The journal's rows open their vouchers read-only; the opening row none.
    journal->ADOQueryBill->first();
    journal->BtLook->click();
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmFundGet), nullptr);
    journal->ADOQueryBill->next();
    const QString receipt =
        journal->ADOQueryBill->fieldByName(QStringLiteral("FundBillNo")).asString();
    ASSERT_TRUE(receipt.startsWith(QStringLiteral("SK")));
    journal->BtLook->click();
    auto* voucher = qobject_cast<TMDIBaseFund*>(main_->FindMDIChild(forms::TFrmFundGet));
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->EditNo->text(), receipt);
    EXPECT_FALSE(voucher->BtEdit->isEnabled());
    EXPECT_TRUE(voucher->BtPrint->isEnabled());

    auto* balances = open<finq::TFrmOtherAccount>(forms::TFrmOtherAccount);
    ASSERT_NE(balances, nullptr);
    balances->RunMenuQuery();
    EXPECT_EQ(column(*balances, "LastSum"), (QList<double>{1980, 5100, 70}));
    // " 查询(&F)" has no list step: new dates take effect with the next
    // adjustment (below), the figures shown stay.
    balances->DateTo->setDate(QDate(2026, 12, 1));
    balances->BtFind->click();
    EXPECT_EQ(column(*balances, "LastSum"), (QList<double>{1980, 5100, 70}));
    balances->DateTo->setDate(QDate(2026, 12, 14));
    // The journal of the second account, for the business month.
    balances->ADOQueryBill->next();
    EXPECT_EQ(balances->BtLookClick(), journal);
    EXPECT_EQ(journal->EditAccount->text(), QStringLiteral("A2"));
    EXPECT_EQ(journal->DateFrom->date(), QDate(2026, 12, 1));
    EXPECT_DOUBLE_EQ(column(*journal, "Balance").last(), 5100);

    // The adjustment shows the row's balance at the end of the period shown,
    // as the balance and as the new one; cancelled, the list is read again
    // with the window's own dates. The window's browse right is all it asks.
    exec(
        "INSERT INTO UserModule (UseCode, ModuleId, REdit) VALUES ('Admin', 'FrmOtherAccount', "
        "'ㄨ')");
    exec("UPDATE FirstAccount SET BalanceSum = BalanceSum + 0.0025 WHERE Id = 'A1'");
    balances->RunQuery();
    balances->ADOQueryBill->first();
    dialogs_.onDialog([](QDialog* d) {
        auto* edit = qobject_cast<funds::TFrmQryAccountEdit*>(d);
        EXPECT_NE(edit, nullptr);
        if (edit) {
            EXPECT_EQ(edit->EditAccount->text(), QStringLiteral("A1"));
            EXPECT_EQ(edit->EditSum->text(), QStringLiteral("1980.0025"));  // all its decimals
            EXPECT_EQ(edit->EditNewSum->text(), QStringLiteral("1980.0025"));
        }
        return int(QDialog::Rejected);
    });
    balances->BtAdjust->click();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(balances->ADOQueryBill->recordCount(), 3);
    // A period that ends before the account's later movements: its end balance.
    balances->DateFrom->setDate(QDate(2026, 11, 1));
    balances->DateTo->setDate(QDate(2026, 11, 30));
    balances->RunQuery();
    balances->ADOQueryBill->first();
    const QString endOfNovember = QString::number(
        balances->ADOQueryBill->fieldByName(QStringLiteral("LastSum")).asFloat(), 'g', 15);
    dialogs_.onDialog([endOfNovember](QDialog* d) {
        auto* edit = qobject_cast<funds::TFrmQryAccountEdit*>(d);
        EXPECT_NE(edit, nullptr);
        if (edit) {
            EXPECT_EQ(edit->EditSum->text(), endOfNovember);
        }
        return int(QDialog::Rejected);
    });
    balances->BtAdjust->click();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_NE(endOfNovember, QStringLiteral("1980.0025"));
    // Over an empty list the dialog opens on no account.
    exec("DELETE FROM FirstAccount");
    balances->RunMenuQuery();
    ASSERT_EQ(balances->ADOQueryBill->recordCount(), 0);
    dialogs_.onDialog([](QDialog* d) {
        auto* edit = qobject_cast<funds::TFrmQryAccountEdit*>(d);
        EXPECT_NE(edit, nullptr);
        if (edit) {
            EXPECT_TRUE(edit->EditAccount->text().isEmpty());
            EXPECT_TRUE(edit->EditSum->text().isEmpty());
        }
        return int(QDialog::Rejected);
    });
    balances->BtAdjust->click();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(LedgerWindowsTest, ReceiptLedgerDialogFindsByEachInput) {
    goldenMonth();
    struct Case {
        const char* client;
        const char* billNo;
        const char* fundBillNo;
        const char* type;
        QDate to;
        int rows;
        double sum;
    };
    const QDate sys = Rt().SysDate;
    const Case cases[] = {
        {"", "", "", "", sys, 5, 1120},              // the dates alone: every settlement line
        {"华东电器商行", "", "", "", sys, 5, 1120},  // typed by name
        {"C01", "", "", "", sys, 5, 1120},           // typed by code
        {"无此客户", "", "", "", sys, 0, 0},
        {"", "XS261201001", "", "", sys, 1, 980},
        {"", "XS261201001 ", "", "", sys, 0, 0},  // the number as typed
        {"", "", "SK261214002", "", sys, 1, 100},
        {"", "", "", "预收款", sys, 1, 100},
        {"", "", "", "预收款 ", sys, 0, 0},       // the type as typed, blank included
        {"", "", "", "", sys.addDays(-1), 0, 0},  // the day before the receipts
    };
    for (const Case& c : cases) {
        dialogs_.onDialog([&c](QDialog* d) {
            auto* dlg = qobject_cast<finq::TFrmGetCondDlt*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->show();
            EXPECT_EQ(dlg->DateFrom->date(), QDate(2026, 12, 1));
            EXPECT_EQ(dlg->CmbType->count(), 3);  // its three types, none chosen
            EXPECT_TRUE(dlg->CmbType->currentText().isEmpty());
            dlg->EditPartner->setText(QString::fromUtf8(c.client));
            dlg->EditBillNo->setText(QString::fromLatin1(c.billNo));
            dlg->EditFundBillNo->setText(QString::fromLatin1(c.fundBillNo));
            dlg->CmbType->setCurrentText(QString::fromUtf8(c.type));
            dlg->DateTo->setDate(c.to);
            dlg->BtConfirm->click();
            return dlg->result();
        });
        // The ledger shows modally; its list runs when it shows.
        dialogs_.onDialog([&c](QDialog* d) {
            auto* w = qobject_cast<finq::TFrmGetDlt*>(d);
            EXPECT_NE(w, nullptr);
            if (!w) return int(QDialog::Rejected);
            w->show();
            w->ADOQueryBill->fetchAll();
            EXPECT_EQ(w->ADOQueryBill->recordCount(), c.rows) << c.client << c.billNo << c.type;
            double sum = 0;
            for (w->ADOQueryBill->first(); !w->ADOQueryBill->eof(); w->ADOQueryBill->next())
                sum += cell(*w, "PaySum");
            EXPECT_DOUBLE_EQ(sum, c.sum);
            return int(QDialog::Accepted);
        });
        ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NQryGetDlt")));
        EXPECT_TRUE(dialogs_.allAnswersUsed());
    }
    // Cancelled: nothing opens. The summary of a filled dialog.
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    main_->ClickMenuItem(QStringLiteral("NQryGetDlt"));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    finq::TFrmGetCondDlt dlg;
    dlg.show();
    dlg.EditPartner->setText(QStringLiteral("华东电器商行 "));
    dlg.EditBillNo->setText(QStringLiteral("XS261201001"));
    dlg.CmbType->setCurrentText(QStringLiteral(" 应收款"));
    dlg.BtConfirm->click();
    // The texts as typed.
    EXPECT_EQ(dlg.CondText,
              QStringLiteral("客户:华东电器商行   销售单号:XS261201001  类型: 应收款"));
}

TEST_P(LedgerWindowsTest, BankLedgerAndTheMoneyListShareTheBankDialog) {
    funds::BankPosting b(conn(), stock_, settings());
    b.Transfer = {Rt().SysDate, 300, "A1", "A2", "001", "李四", "P-1", "存现"};
    const QString yh = b.Save();
    struct Case {
        const char* clerk;
        const char* from;
        const char* to;
        int rows;
    };
    const Case cases[] = {
        {"", "", "", 1},     {"李四", "", "", 1}, {"001", "A1", "A2", 1}, {"", "A2", "", 0},
        {"张三", "", "", 0}, {"", "A1 ", "", 0},  // the account code as typed, blank included
    };
    for (const Case& c : cases) {
        dialogs_.onDialog([&c](QDialog* d) {
            auto* dlg = qobject_cast<finq::TFrmBankCond*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->show();
            dlg->EditOperationer->setText(QString::fromUtf8(c.clerk));
            dlg->EditAccountNo1->setText(QString::fromLatin1(c.from));
            dlg->EditAccountNo2->setText(QString::fromLatin1(c.to));
            dlg->BtConfirm->click();
            return dlg->result();
        });
        ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NOtherBankDlt")));
        auto* w =
            qobject_cast<finq::TFrmOtherBankDlt*>(main_->FindMDIChild(forms::TFrmOtherBankDlt));
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->ADOQueryBill->recordCount(), c.rows) << c.clerk << c.from;
        // No condition line in the heading, whatever was chosen.
        EXPECT_TRUE(w->CondText.isEmpty());
    }
    // The money document list's bank kind asks through the same dialog.
    funds::TFrmQryFundBill list;
    list.show();
    list.CmbType->setCurrentIndex(funds::TFrmQryFundBill::Bank);
    list.CmbTypeClick();
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmBankCond*>(d);
        EXPECT_NE(dlg, nullptr);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        dlg->BtConfirm->click();
        return dlg->result();
    });
    list.BtFind->click();
    EXPECT_TRUE(dialogs_.allAnswersUsed());
    EXPECT_EQ(list.AdoqBillMast()->recordCount(), 1);
    EXPECT_EQ(list.AdoqBillMast()->fieldByName(QStringLiteral("FundBillNo")).asString(), yh);
}

TEST_P(LedgerWindowsTest, CounterpartyStatementByDocumentAndByLine) {
    goldenMonth();
    struct Case {
        const char* client;
        const char* billNo;
        QDate to;
        int rows;
    };
    const Case cases[] = {
        {"C01", "", Rt().SysDate, 7},    // two deliveries and five receipts
        {"C01", "SK", Rt().SysDate, 5},  // the number anywhere
        {"", "261202", Rt().SysDate, 1},
        {"", "261202 ", Rt().SysDate, 0},       // as typed, blank included
        {"C01", "", QDate(2026, 12, 13), 2},    // the receipts of 12-14 left out
        {"华东电器商行", "", Rt().SysDate, 0},  // the code or the text as code
    };
    finq::TFrmClientAcct* w = nullptr;
    for (const Case& c : cases) {
        dialogs_.onDialog([&c](QDialog* d) {
            auto* dlg = qobject_cast<finq::TFrmClientAcctCond*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->show();
            EXPECT_FALSE(dlg->EditStorage->isVisible());  // documents: no warehouse
            dlg->EditClient->setText(QString::fromUtf8(c.client));
            dlg->EditBillNo->setText(QString::fromLatin1(c.billNo));
            dlg->DateTo->setDate(c.to);
            dlg->BtConfirm->click();
            // Whole days: the last day counts up to the day after it.
            EXPECT_EQ(dlg->WhereText.values().value(1),
                      QVariant(c.to.addDays(1).toString(QStringLiteral("yyyy-MM-dd"))));
            return dlg->result();
        });
        ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("N20")));
        w = qobject_cast<finq::TFrmClientAcct*>(main_->FindMDIChild(forms::TFrmClientAcct));
        ASSERT_NE(w, nullptr);
        w->ADOQueryBill->fetchAll();
        EXPECT_EQ(w->ADOQueryBill->recordCount(), c.rows) << c.client << c.billNo;
    }
    EXPECT_EQ(w->DBGridEh1->toolTip(), QStringLiteral("双击查看单据"));
    // The documents' amounts of every kind are not summed in the footer.
    for (int i = 0; i < w->DBGridEh1->Columns()->Count(); ++i)
        if (w->DBGridEh1->Columns()->GetColumn(i)->FieldName() == QLatin1String("TotalSum")) {
            EXPECT_EQ(w->DBGridEh1->Columns()->GetColumn(i)->Footer.ValueType, fvtNon);
        }
    // The goods lines of the same condition, with their layout; the dialog
    // then offers the warehouse.
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmClientAcctCond*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        dlg->EditClient->setText(QStringLiteral("C01"));
        dlg->BtConfirm->click();
        return dlg->result();
    });
    w->BtFind->click();
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 7);
    w->Rb2->setChecked(true);
    EXPECT_EQ(w->TableCode, QStringLiteral("QryClientAcctDlt"));
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 3);
    EXPECT_NE(w->ADOQueryBill->findField(QStringLiteral("GoodsId")), nullptr);
    // The rebuilt columns carry no footer sums.
    for (int i = 0; i < w->DBGridEh1->Columns()->Count(); ++i)
        EXPECT_EQ(w->DBGridEh1->Columns()->GetColumn(i)->Footer.ValueType, fvtNon) << i;
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmClientAcctCond*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        EXPECT_TRUE(dlg->EditStorage->isVisible());
        dlg->EditClient->setText(QStringLiteral("C01"));
        dlg->EditStorage->setText(QStringLiteral(" 02"));
        dlg->BtConfirm->click();
        return dlg->result();
    });
    w->BtFind->click();
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 0);
    EXPECT_EQ(w->CondText, QStringLiteral("客户:C01  仓库: 02"));  // as typed
    // Back to documents: the warehouse test is dropped (no such column), the
    // customer and the dates stay.
    w->Rb1->setChecked(true);
    EXPECT_EQ(w->TableCode, QStringLiteral("QryClientAcct"));
    w->ADOQueryBill->fetchAll();
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 7);
    // The menu's command lists the documents, also over the goods lines' view.
    w->Rb2->setChecked(true);
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmClientAcctCond*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        dlg->EditBillNo->setText(QStringLiteral("261202"));
        dlg->BtConfirm->click();
        return dlg->result();
    });
    ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("N20")));
    EXPECT_TRUE(w->Rb1->isChecked());
    EXPECT_EQ(w->ViewName, QStringLiteral("QueryClientAcct"));
    EXPECT_EQ(w->ADOQueryBill->recordCount(), 1);
    // The supplier variant (no menu item): the exact number, blanks trimmed.
    std::unique_ptr<TFrmBaseD> form(CreateForm(forms::TFrmSupplierAcct));
    auto* s = qobject_cast<finq::TFrmSupplierAcct*>(form.get());
    ASSERT_NE(s, nullptr);
    s->show();
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmInBillCondDlt*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        dlg->EditBillNo->setText(QStringLiteral(" JH261201001 "));
        dlg->BtConfirm->click();
        return dlg->result();
    });
    s->BtFind->click();
    EXPECT_EQ(s->ADOQueryBill->recordCount(), 1);
    // Its rows open their documents read-only, the payment with print enabled.
    FundGetPayPosting pay = getPay(FundSide::Pay, "S01", 0, 100, "A1");
    pay.Rows = settle(FundSide::Pay, "S01", {{"JH261201001", {100, 0}}});
    const QString payment = pay.Save(true);
    dialogs_.onDialog([&payment](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmInBillCondDlt*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->show();
        dlg->EditBillNo->setText(payment);
        dlg->BtConfirm->click();
        return dlg->result();
    });
    s->BtFind->click();
    ASSERT_EQ(s->ADOQueryBill->recordCount(), 1);
    s->BtLook->click();
    auto* voucher = qobject_cast<TMDIBaseFund*>(main_->FindMDIChild(forms::TFrmFundPay));
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->EditNo->text(), payment);
    EXPECT_FALSE(voucher->BtEdit->isEnabled());
    EXPECT_TRUE(voucher->BtPrint->isEnabled());
    EXPECT_TRUE(dialogs_.allAnswersUsed());

    // The supplier's summary as typed: a blank names another supplier.
    const int december = count(QStringLiteral(
        "SELECT COUNT(*) FROM QuerySupplierAcct WHERE Supplier = 'S01' AND Dates >= '2026-12-01'"));
    ASSERT_GT(december, 0);
    for (const QString& typed : {QStringLiteral("S01 "), QStringLiteral("S01")}) {
        dialogs_.onDialog([&typed](QDialog* d) {
            auto* dlg = qobject_cast<finq::TFrmInBillCondDlt*>(d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->show();
            dlg->EditClient->setText(typed);
            dlg->BtConfirm->click();
            return dlg->result();
        });
        s->BtFind->click();
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        s->ADOQueryBill->fetchAll();
        EXPECT_EQ(s->ADOQueryBill->recordCount(), typed == QLatin1String("S01") ? december : 0);
        EXPECT_EQ(s->CondText, QStringLiteral("供应商:") + typed);
        EXPECT_EQ(s->LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    }
}

// Esc closes a ledger window from the condition edits that answer it: the
// by-document list and the aging from the partner and category edits only,
// the others from every date and edit; never from a radio button or a button.
TEST_P(LedgerWindowsTest, EscClosesFromTheConditionEditsThatAnswerIt) {
    struct Case {
        QLatin1String form;
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {forms::TFrmGetNot, "EditClient", true},
        {forms::TFrmGetNot, "EditClientSort", true},
        {forms::TFrmGetNot, "DateFrom", false},
        {forms::TFrmGetNot, "Radio1", false},
        {forms::TFrmGetAge, "EditClientSort", true},
        {forms::TFrmGetAge, "EditOpr", false},
        {forms::TFrmGet, "DateTo", true},
        {forms::TFrmGet, "EditClient", true},
        {forms::TFrmGet, "Rb2", false},
        {forms::TFrmBankDlt, "EditAccount", true},
        {forms::TFrmBankDlt, "DateFrom", true},
        {forms::TFrmBankDlt, "BitBtn1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString(c.form) + QLatin1Char(' ') + QLatin1String(c.control)).toStdString());
        TFrmBaseD* w = main_->ShowMDIChild(c.form);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(test::EscClosesFromThenClose(*w, c.control), c.closes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main_->FindMDIChild(c.form) == nullptr; }));
    }
}

ERP_ON_BOTH_ENGINES(LedgerWindowsTest);

}  // namespace
}  // namespace erp::finq_test
