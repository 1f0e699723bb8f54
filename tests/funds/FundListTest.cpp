// The money document list used as a new user would: a kind chosen, its
// condition dialog confirmed, the vouchers listed with the current one's
// lines below, reviewed one by one and all at once, red-reversed from the
// window (the account back where it was, the copy listed); and the refusals
// of review and reversal, each with its message and nothing written.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "frame/FrmBaseCond.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "funds/FundCondDlg.h"
#include "funds/FundForms.h"
#include "funds/uQryFundBill.h"
#include "platform/db/SqlQuery.h"
#include "tests/funds/core/FundFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"

namespace erp::funds_test {
namespace {

using funds::FundItemKind;
using funds::FundSide;
using funds::TFrmQryFundBill;
using test::ExpectEscCloses;
using test::ShowWithKeyboard;

class FundListTest : public FundFixture {
  protected:
    void SetUp() override {
        FundFixture::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        SetDMData(std::make_unique<TDMData>(openAnother()));
        ClearMenuRegistrations();
        funds::RegisterFundForms();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            ClearMenuRegistrations();
            SetDMData(nullptr);
        }
        FundFixture::TearDown();
    }

    // A receipt of C01 on A1 settling the first sales issue (type 0), or a
    // prepayment (type 1), or a prepayment moved onto it (type 2).
    QString receipt(int type, double amount) {
        funds::FundGetPayPosting p = getPay(FundSide::Get, QStringLiteral("C01"), type, amount,
                                            type == 2 ? QString() : QStringLiteral("A1"));
        if (type != 1)
            p.Rows = settle(FundSide::Get, QStringLiteral("C01"),
                            {{QStringLiteral("XS261201001"), {amount, 0}}});
        return p.Save(true);
    }
    QString expense(double first, double second) {
        funds::FundItemPosting p(conn(), stock_, FundItemKind::Fare, settings());
        p.Header.Dates = Rt().SysDate;
        p.Header.Total = first + second;
        p.Header.AccountNo = QStringLiteral("A2");
        p.Header.ClerkId = QStringLiteral("001");
        p.Header.ClerkName = QStringLiteral("李四");
        p.Lines << funds::FundItemLine{QStringLiteral("F1"), QStringLiteral("办公用品"), first}
                << funds::FundItemLine{QStringLiteral("F2"), QStringLiteral("差旅"), second};
        return p.Save(true);
    }
    QString transfer(double sums) {
        funds::BankPosting b(conn(), stock_, settings());
        b.Transfer = {Rt().SysDate, sums, "A1", "A2", "001", "李四", "P-1", "存现"};
        return b.Save();
    }

    // The next condition dialog gets `fill` and is confirmed.
    void condition(std::function<void(TFrmBaseCond&)> fill = {}) {
        dialogs_.onDialog([fill](QDialog* d) {
            auto* c = dynamic_cast<TFrmBaseCond*>(d);
            EXPECT_NE(c, nullptr);
            if (!c) return int(QDialog::Rejected);
            c->show();  // its defaults
            if (fill) fill(*c);
            c->BtConfirm->click();
            return 1;
        });
    }
    // Chooses the kind and queries it with `fill`.
    void query(TFrmQryFundBill& f, TFrmQryFundBill::Kind kind,
               std::function<void(TFrmBaseCond&)> fill = {}) {
        f.CmbType->setCurrentIndex(kind);
        f.CmbTypeClick();
        condition(std::move(fill));
        f.BtFind->click();
    }
    QString column(TFrmQryFundBill& f, const char* name) {
        return f.AdoqBillMast()->fieldByName(QString::fromLatin1(name)).asString();
    }

    test::ScriptedDialogs dialogs_;
};

TEST_P(FundListTest, KindsListedReviewedAndReversed) {
    const QString sk = receipt(0, 600);
    const QString fy = expense(60, 40);
    const QString yh = transfer(300);
    ASSERT_EQ(balance(QStringLiteral("A1")), 1000 + 600 - 300);

    TFrmQryFundBill f;
    f.show();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("单据查询--销售收款单"));
    EXPECT_FALSE(f.AdoqBillMast()->active());

    // Receipts: the customer as the lookup puts it (name shown, code kept);
    // the voucher's lines below.
    query(f, TFrmQryFundBill::Receipt, [](TFrmBaseCond& c) {
        auto* d = dynamic_cast<funds::TFrmGetCondDlt1*>(&c);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->DateFrom->date(), QDate(2026, 12, 1));
        d->EditClient->setText(QStringLiteral("华东电器商行"));
        TFrmBaseCond::SetEditCode(d->EditClient, QStringLiteral("C01"));
    });
    ASSERT_TRUE(f.AdoqBillMast()->active());
    EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:1"));
    EXPECT_EQ(f.LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    EXPECT_EQ(column(f, "ClientName"), QStringLiteral("华东电器商行"));
    EXPECT_EQ(column(f, "ClerkName"), QStringLiteral("李四"));
    EXPECT_EQ(f.AdoqBillDlt->recordCount(), 1);
    // No sums under the list; the printout heads it with the report title and
    // the list's title centred, an empty fourth line and the dates.
    EXPECT_EQ(f.DBGridEh1->FooterRowCount(), 0);
    {
        const std::unique_ptr<TRMFormReport> report = f.ListReport();
        QStringList head;
        for (const TRMFormReport::TextLine& l : report->PageHeader) head << l.Text;
        EXPECT_EQ(head,
                  (QStringList{Rt().ReportTitle, QStringLiteral("单据查询--销售收款单"), QString(),
                               QString(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14")}));
        EXPECT_TRUE(report->PageFooter.isEmpty());
    }
    // The code typed finds the customer; another code, or the name typed
    // without the lookup, lists nothing.
    for (const auto& [typed, count] :
         {std::pair{"C01", 1}, std::pair{"S01", 0}, std::pair{"华东电器商行", 0}}) {
        query(f, TFrmQryFundBill::Receipt, [typed = typed](TFrmBaseCond& c) {
            c.findChild<QLineEdit*>("EditClient")->setText(QString::fromUtf8(typed));
        });
        EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:%1").arg(count)) << typed;
    }
    EXPECT_FALSE(f.AdoqBillDlt->active());
    // Another kind closes the lists; the count of the last query stays.
    f.CmbType->setCurrentIndex(TFrmQryFundBill::Bank);
    f.CmbTypeClick();
    EXPECT_FALSE(f.AdoqBillMast()->active());
    EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:0"));

    // Review one, unreview all.
    query(f, TFrmQryFundBill::Receipt);
    f.BtCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("审核成功!"));
    EXPECT_EQ(column(f, "CheckStr"), QStringLiteral("已审核"));
    f.BtAllReCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("反审核成功!"));
    EXPECT_EQ(value("SELECT CheckStr FROM GoodsGet WHERE FundBillNo = ?", {sk}).toString(),
              QStringLiteral("未审核"));

    // Each kind reversed from the list: its account back, the copy listed
    // with negated lines, reversing it or the voucher again refused.
    struct Case {
        TFrmQryFundBill::Kind kind;
        QString number;
        const char* table;
        const char* amount;
        int lines;  // of the copy
    };
    const Case cases[] = {
        {TFrmQryFundBill::Receipt, sk, "GoodsGet", "PaySum", 1},
        {TFrmQryFundBill::Expense, fy, "GoodsFare", "FareSum", 2},
        {TFrmQryFundBill::Bank, yh, "GoodsBank", "Sums", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        query(f, c.kind);
        ASSERT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:1"));
        EXPECT_EQ(f.AdoqBillDlt->active(), c.kind != TFrmQryFundBill::Bank);
        f.BtChong->click();
        ASSERT_EQ(dialogs_.lastMessage(), QStringLiteral("红冲成功!"));
        const QString red = f.RedBillNo;
        EXPECT_EQ(red.left(2), c.number.left(2));
        // The list is not read again; the next query lists the copy.
        EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:1"));
        query(f, c.kind);
        EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:2"));
        ASSERT_TRUE(f.AdoqBillMast()->locate(QStringLiteral("FundBillNo"), c.number));
        EXPECT_EQ(column(f, "ChongNo"), red);
        EXPECT_DOUBLE_EQ(number(QStringLiteral("SELECT %1 + (SELECT %1 FROM %2 WHERE "
                                               "FundBillNo = ?) FROM %2 WHERE FundBillNo = ?")
                                    .arg(QLatin1String(c.amount), QLatin1String(c.table)),
                                {red, c.number}),
                         0);
        if (c.lines) {
            ASSERT_TRUE(f.AdoqBillMast()->locate(QStringLiteral("FundBillNo"), red));
            EXPECT_EQ(f.AdoqBillDlt->recordCount(), c.lines);
        }
        for (const QString& again : {c.number, red}) {
            ASSERT_TRUE(f.AdoqBillMast()->locate(QStringLiteral("FundBillNo"), again));
            const QString books0 = books();
            f.BtChong->click();
            EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("此单已经红冲过了,不能再冲!"));
            EXPECT_EQ(books(), books0);
        }
    }
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A1")), 1000);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("A2")), 5000);
    EXPECT_DOUBLE_EQ(decSum("GoodsOut", QStringLiteral("XS261201001")), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM FundGetPayDlt WHERE OpType = '银行存取款' AND "
                    "Brief LIKE '红冲%'"),
              2);
}

// A refusal of the list: what is set up (and undone after), the button, the
// message (empty: the refusal text of the right `right`).
struct ListRefusal {
    const char* name;
    const char* setUp;
    const char* undo;
    int kind;
    bool last;  // acts on the last voucher listed
    const char* button;
    const char* message;
    const char* right;
};

// Esc closes the list from the upper list only; the kind choice and the
// lines below keep it open.
TEST_P(FundListTest, EscClosesFromTheUpperListOnly) {
    transfer(300);
    struct Case {
        const char* control;
        bool closes;
    };
    for (const Case& c :
         {Case{"DBGridEh1", true}, Case{"CmbType", false}, Case{"DBGridEh2", false}}) {
        SCOPED_TRACE(c.control);
        TFrmQryFundBill f;
        f.show();
        query(f, TFrmQryFundBill::Bank);
        ASSERT_EQ(f.AdoqBillMast()->recordCount(), 1);
        ShowWithKeyboard(f);  // back from the condition dialog
        ExpectEscCloses(f, c.control, c.closes);
        EXPECT_TRUE(dialogs_.allAnswersUsed());
    }
}

TEST_P(FundListTest, RefusalsWriteNothing) {
    receipt(0, 600);
    receipt(2, 50);  // a prepayment moved onto the issue: listed last
    const ListRefusal cases[] = {
        {"no reversal right",
         "INSERT INTO UserModule (UseCode, ModuleId, RDelete) VALUES ('Admin', 'frmFundGet', 'ㄨ')",
         "DELETE FROM UserModule WHERE UseCode = 'Admin' AND ModuleId = 'frmFundGet'",
         TFrmQryFundBill::Receipt, false, "BtChong", "", "RDelete"},
        {"no review right",
         "INSERT INTO UserModule (UseCode, ModuleId, RCheck) VALUES ('Admin', 'frmFundGet', 'ㄨ')",
         "DELETE FROM UserModule WHERE UseCode = 'Admin' AND ModuleId = 'frmFundGet'",
         TFrmQryFundBill::Receipt, false, "BtAllCheck", "", "RCheck"},
        {"a moved prepayment", "", "", TFrmQryFundBill::Receipt, true, "BtChong", "此种单不能红冲!",
         ""},
        {"month closed", "INSERT INTO MonStat (Years, Months) VALUES (2026, 12)",
         "DELETE FROM MonStat", TFrmQryFundBill::Receipt, false, "BtChong",
         "业务日期所在月份已经月结,不能红冲!", ""},
        {"nothing listed, review all", "", "", TFrmQryFundBill::Outcome, false, "BtAllCheck",
         "审核成功!", ""},
        {"nothing listed, review one", "", "", TFrmQryFundBill::Outcome, false, "BtCheck",
         "单据不存在!", ""},
        {"nothing listed, reverse", "", "", TFrmQryFundBill::Income, false, "BtChong",
         "单据不存在!", ""},
    };
    for (const ListRefusal& c : cases) {
        SCOPED_TRACE(c.name);
        exec("DELETE FROM UserModule WHERE UseCode = 'Admin' AND ModuleId = 'frmFundGet'");
        if (*c.setUp) exec(c.setUp);
        const QString before = books();
        {
            TFrmQryFundBill f;
            f.show();
            query(f, static_cast<TFrmQryFundBill::Kind>(c.kind));
            if (c.last) f.AdoqBillMast()->last();
            dialogs_.clear();
            f.findChild<QToolButton*>(QString::fromLatin1(c.button))->click();
            EXPECT_EQ(dialogs_.lastMessage(),
                      *c.message ? QString::fromUtf8(c.message)
                                 : RightRefusalMessage(QString::fromLatin1(c.right)));
        }
        EXPECT_EQ(books(), before);
        if (*c.undo) exec(c.undo);
    }
}

// The list as the clerk meets it: "查询条件" above the lists, the tool bar
// reading 打印, 界面, 关闭, 帮助, the print menu opened without a print right;
// the reviews and the reversal mark the listed rows without reading the list
// again, so a voucher saved meanwhile is neither listed nor marked.
TEST_P(FundListTest, ToolBarPrintMenuAndMarksInPlace) {
    const QString first = expense(60, 40);
    exec(
        "INSERT INTO UserModule (UseCode, ModuleId, RPrint) VALUES ('Admin', 'FrmQryFundBill', "
        "'ㄨ')");
    TFrmQryFundBill f;
    f.show();
    QApplication::setActiveWindow(&f);
    EXPECT_EQ(f.BtFind->parentWidget(), f.Label1->parentWidget());
    EXPECT_EQ(f.BtFind->text(), QStringLiteral("查询条件"));
    QList<QWidget*> bar;
    for (QAction* a : f.ToolBar1->actions())
        if (QWidget* w = f.ToolBar1->widgetForAction(a); w && a->isVisible()) bar << w;
    EXPECT_EQ(bar, (QList<QWidget*>{f.BtPrint, f.BtInterface, f.BtExit, f.BtHelp}));
    query(f, TFrmQryFundBill::Expense);
    ASSERT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:1"));
    dialogs_.clear();
    f.DBGridEh1->setFocus();
    QTest::keyClick(f.DBGridEh1, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.PopupMenu2->isVisible(); }));
    f.PopupMenu2->hide();
    EXPECT_TRUE(dialogs_.messages().isEmpty()) << dialogs_.lastMessage().toStdString();

    const QString later = expense(10, 0);
    f.BtAllCheck->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("审核成功!"));
    EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:1"));
    EXPECT_EQ(column(f, "CheckStr"), QStringLiteral("已审核"));
    for (const auto& [no, mark] : {std::pair{first, "已审核"}, std::pair{later, "未审核"}})
        EXPECT_EQ(value("SELECT CheckStr FROM GoodsFare WHERE FundBillNo = ?", {no}).toString(),
                  QString::fromUtf8(mark));
    f.BtChong->click();
    ASSERT_EQ(dialogs_.lastMessage(), QStringLiteral("红冲成功!"));
    EXPECT_EQ(f.AdoqBillMast()->recordCount(), 1);
    EXPECT_EQ(column(f, "ChongNo"), f.RedBillNo);
    const QString books0 = books();
    f.BtChong->click();
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("此单已经红冲过了,不能再冲!"));
    EXPECT_EQ(books(), books0);
}

TEST_P(FundListTest, RegisteredAndOpenedByItsMenuItem) {
    for (const char* cls : {forms::TFrmQryFundBill, forms::TFrmGetCondDlt1, forms::TFrmPayCondDlt1,
                            forms::TFrmFareCondDlt1, forms::TFrmInComeCondDlt1})
        EXPECT_TRUE(IsFormRegistered(QString::fromLatin1(cls))) << cls;
    const MenuItemDef* item = FindMenuItem(QStringLiteral("N49"));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->formClass, forms::TFrmQryFundBill);
}

ERP_ON_BOTH_ENGINES(FundListTest);

}  // namespace
}  // namespace erp::funds_test
