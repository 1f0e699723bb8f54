// The statistics windows as a new user meets them (offscreen, by component
// name, message boxes scripted): the chart dialog of each opener, the
// operating result down to its detail and a voucher, the assets and
// liabilities down to the ledgers, the expense ledger's dialog, a cross
// table and its ledger, the month viewers, and refused rights.

#include <QAbstractButton>
#include <QBarSeries>
#include <QBarSet>
#include <QCategoryAxis>
#include <QChart>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPieSeries>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>

#include "finqueries/ChartDialogs.h"
#include "finqueries/FinStatWindows.h"
#include "finqueries/LedgerWindows.h"
#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFindCode.h"
#include "frame/uFunction.h"
#include "frame/uLogin.h"
#include "frame/uMDIBaseVoucher.h"
#include "frame/uMain.h"
#include "frame/uSysDate.h"
#include "funds/FixMatQueries.h"
#include "funds/FundForms.h"
#include "platform/db/SqlQuery.h"
#include "tests/finqueries/FinStatFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/KeyboardClerk.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/core/uZdMemTable.h"
#include "zdlib/uZdDBGridColumns.h"

namespace erp::finq_test {
namespace {

class FinStatWindowsTest : public FinStatFixture {
  protected:
    void SetUp() override {
        FinStatFixture::SetUp();
        if (IsSkipped()) return;
        main_.open(openAnother(), QDate(2026, 12, 14), dialogs_, [] {
            funds::RegisterFundForms();
            finq::RegisterFinQueryForms();
            finq::RegisterFinStatForms();
        });
        ASSERT_TRUE(dialogs_.allAnswersUsed());
        workedMonth();
    }
    void TearDown() override {
        if (!IsSkipped()) {
            main_.close();
            ClearDrillOpeners();
        }
        FinStatFixture::TearDown();
    }
    template <class T>
    T* open(const char* formClass) {
        return qobject_cast<T*>(main_->ShowMDIChild(QString::fromLatin1(formClass)));
    }
    static QStringList column(db::DataSet& rows, const char* field) {
        QStringList out;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QString::fromLatin1(field)).asString();
        rows.first();
        return out;
    }
    void refuse(const char* module) {
        const QString id = QString::fromLatin1(module);
        conn().execute(
            QStringLiteral("DELETE FROM UserModule WHERE UseCode = 'Admin' AND ModuleId = ?"),
            {id});
        conn().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, RBrow) VALUES "
                                      "('Admin', ?, 'ㄨ')"),
                       {id});
    }
    static void goTo(db::DataSet& rows, const char* field, const QString& value) {
        for (rows.first(); !rows.eof(); rows.next())
            if (rows.fieldByName(QString::fromLatin1(field)).asString() == value) return;
        ADD_FAILURE() << "no row " << value.toStdString();
    }

    test::MainWindowFixture main_;
    test::ScriptedDialogs dialogs_;
};

TEST_P(FinStatWindowsTest, ChartOfTheDailyStatistics) {
    auto* days = open<finq::TFrmDayStat>(forms::TFrmDayStat);
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->ADOQueryBill->recordCount(), 14);  // the month so far, without a click
    finq::TFrmGoodsStatChart* chart = nullptr;
    dialogs_.onDialog([&](QDialog* d) {
        chart = qobject_cast<finq::TFrmGoodsStatChart*>(d);
        if (!chart) return int(QDialog::Rejected);
        // First a pie of the quantities, nothing chosen in the box; the day of
        // the return (negative) and the days without sales are no slice.
        EXPECT_EQ(chart->CmbItem->currentIndex(), -1);
        EXPECT_EQ(chart->CmbItem->count(), 3);
        auto* pie = qobject_cast<QPieSeries*>(chart->DBChart->series().value(0));
        EXPECT_NE(pie, nullptr);
        if (pie) {
            EXPECT_EQ(pie->count(), 2);
            EXPECT_EQ(pie->slices().value(0)->label(), QStringLiteral("2026-12-02 92.3%"));
        }
        EXPECT_EQ(chart->LbLeftOut->text(), QStringLiteral("未画出(非正数): 2026-12-04"));
        // "柱形" then "金额": a bar chart of the amounts, shares on the labels.
        chart->SbtType2->click();
        chart->CmbItem->setCurrentIndex(1);
        EXPECT_EQ(chart->ChartKind, 2);
        EXPECT_EQ(chart->ValueField, QStringLiteral("OutSum"));
        auto* bars = qobject_cast<QBarSeries*>(chart->DBChart->series().value(0));
        EXPECT_NE(bars, nullptr);
        if (bars) {
            EXPECT_DOUBLE_EQ(bars->barSets().value(0)->at(1), 1180);
        }
        auto* axis = qobject_cast<QCategoryAxis*>(chart->DBChart->axes(Qt::Horizontal).value(0));
        EXPECT_NE(axis, nullptr);
        if (axis) {
            EXPECT_EQ(axis->categoriesLabels().value(1), QStringLiteral("2026-12-02 104.4%"));
        }
        // "毛利" in the same kind; typed text keeps the column; "线形".
        chart->CmbItem->setCurrentIndex(2);
        EXPECT_EQ(chart->ValueField, QStringLiteral("GrossSum"));
        EXPECT_EQ(chart->ChartKind, 2);
        chart->CmbItem->lineEdit()->selectAll();
        test::TypeText(chart->CmbItem->lineEdit(), QStringLiteral("其他"));
        QTest::keyClick(chart->CmbItem->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(chart->ValueField, QStringLiteral("GrossSum"));
        EXPECT_EQ(chart->CmbItem->count(), 3) << "a typed text becomes no item";
        chart->SbtType3->click();
        EXPECT_NE(qobject_cast<QLineSeries*>(chart->DBChart->series().value(0)), nullptr);
        chart->BtExit->click();
        return int(QDialog::Rejected);
    });
    days->BtChart->click();
    ASSERT_NE(chart, nullptr);
    EXPECT_EQ(days->ADOQueryBill->recNo(), 1) << "the grid's row stays";

    // An empty range: an empty chart; an all-zero column: a pie with no slice.
    days->DateFrom->setDate(QDate(2026, 12, 15));
    days->DateTo->setDate(QDate(2026, 12, 14));
    days->BtFind->click();
    EXPECT_EQ(days->ADOQueryBill->recordCount(), 0);
    days->DateFrom->setDate(QDate(2026, 10, 1));
    days->DateTo->setDate(QDate(2026, 10, 3));
    days->BtFind->click();
    ASSERT_EQ(days->ADOQueryBill->recordCount(), 3);
    dialogs_.onDialog([&](QDialog* d) {
        auto* c = qobject_cast<finq::TFrmGoodsStatChart*>(d);
        auto* pie = c ? qobject_cast<QPieSeries*>(c->DBChart->series().value(0)) : nullptr;
        EXPECT_NE(pie, nullptr);
        if (pie) {
            EXPECT_EQ(pie->count(), 0);
        }
        return int(QDialog::Rejected);
    });
    days->BtChart->click();
    EXPECT_TRUE(dialogs_.allAnswersUsed());

    // The yearly statistics: twelve months of the business date's year,
    // without a date line of their own.
    auto* year = open<finq::TFrmMonSaleStat>(forms::TFrmMonSaleStat);
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(column(*year->ADOQueryBill, "cMonth").size(), 12);
    EXPECT_TRUE(year->DateCaption.isEmpty());
}

// "清除" puts the month so far back and empties the grid until "查询"; the
// sales statistics open whatever the user's browse right.
TEST_P(FinStatWindowsTest, DailyStatisticsClearAndRefusedRight) {
    auto* days = open<finq::TFrmDayStat>(forms::TFrmDayStat);
    ASSERT_NE(days, nullptr);
    days->DateFrom->setDate(QDate(2026, 10, 1));
    days->BtClear->click();
    EXPECT_EQ(days->DateFrom->date(), QDate(2026, 12, 1));
    EXPECT_EQ(days->DateTo->date(), QDate(2026, 12, 14));
    EXPECT_FALSE(days->ADOQueryBill->active());
    EXPECT_EQ(days->LbCaption->text(), QStringLiteral("日期:"));
    days->BtFind->click();
    EXPECT_EQ(days->ADOQueryBill->recordCount(), 14);
    EXPECT_EQ(days->LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));

    // Both statistics open and run without a right asked, neither by the
    // menu nor by the windows; "查询" of the daily one asks its right.
    refuse("FrmMonsaleStat");
    refuse("FrmDayStat");
    dialogs_.clear();
    auto* year = open<finq::TFrmMonSaleStat>(forms::TFrmMonSaleStat);
    ASSERT_NE(year, nullptr);
    EXPECT_TRUE(year->ADOQueryBill->active());
    days->closeForm();
    days = open<finq::TFrmDayStat>(forms::TFrmDayStat);
    ASSERT_NE(days, nullptr);
    EXPECT_EQ(days->ADOQueryBill->recordCount(), 14);
    EXPECT_TRUE(dialogs_.messages().isEmpty());
    days->BtFind->click();
    EXPECT_EQ(dialogs_.messages(), QStringList{QStringLiteral("对不起,你没有查询权限!")});
    for (const char* name : {"NYearSaleStat", "NMonSaleStat"}) {
        const MenuItemDef* item = FindMenuItem(QString::fromLatin1(name));
        ASSERT_NE(item, nullptr);
        EXPECT_FALSE(item->checksRight()) << name;
    }
}

TEST_P(FinStatWindowsTest, OperatingResultToItsDetail) {
    auto* result = open<finq::TFrmMonGainStat1>(forms::TFrmMonGainStat1);
    ASSERT_NE(result, nullptr);
    // The current month at once.
    const QStringList items = column(*result->ADOQueryBill, "ItemName");
    ASSERT_EQ(items.size(), 19);
    EXPECT_EQ(result->DateFrom->date(), QDate(2026, 12, 1));
    goTo(*result->ADOQueryBill, "ItemName", QStringLiteral("【利润】"));
    EXPECT_DOUBLE_EQ(result->ADOQueryBill->fieldByName(QStringLiteral("ItemSum")).asFloat(),
                     469.75);
    // Group lines have no detail.
    for (const char* group : {"【收入类】", "     [商品类其他支出]"}) {
        goTo(*result->ADOQueryBill, "ItemName", QString::fromUtf8(group));
        dialogs_.clear();
        EXPECT_EQ(result->BtLookClick(), nullptr);
        EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请先选择明细类!"));
    }
    // A detail line uses the pickers' dates as they are now, changed after
    // the figures shown were computed: November and December.
    result->DateFrom->setDate(QDate(2026, 11, 1));
    goTo(*result->ADOQueryBill, "ItemName", QStringLiteral("     [费用支出]"));
    EXPECT_DOUBLE_EQ(result->ADOQueryBill->fieldByName(QStringLiteral("ItemSum")).asFloat(), 110);
    finq::TFrmMonGainDlt* detail = result->BtLookClick();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(detail->LbCaption->text(), QStringLiteral("日期: 从2026-11-01 到 2026-12-14"));
    EXPECT_TRUE(detail->CondText.isEmpty()) << "its heading names the dates only";
    EXPECT_EQ(column(*detail->ADOQueryBill, "BillNo"),
              (QStringList{QStringLiteral("FY261120001"), QStringLiteral("FY261203001"),
                           QStringLiteral("FY261207001")}));
    detail->ADOQueryBill->next();
    // A row opens its voucher read-only.
    detail->BtLook->click();
    auto* voucher = qobject_cast<TFrmBaseD*>(main_->MdiArea->activeSubWindow()->widget());
    ASSERT_NE(voucher, nullptr);
    EXPECT_EQ(voucher->objectName(), QStringLiteral("frmOtherFare"));
    // Located among the window's own vouchers (the business month): "后单"
    // and "前单" move to its neighbours. November's is not among them: shown
    // on its own.
    auto* expense = dynamic_cast<TMDIBaseVoucher*>(voucher);
    ASSERT_NE(expense, nullptr);
    QStringList browsed{expense->CurrentBillNo};
    for (QAbstractButton* b : {expense->BtNext, expense->BtPrior}) {
        QTest::mouseClick(b, Qt::LeftButton);
        browsed << expense->CurrentBillNo;
    }
    EXPECT_EQ(browsed, (QStringList{QStringLiteral("FY261203001"), QStringLiteral("FY261207001"),
                                    QStringLiteral("FY261203001")}));
    detail->ADOQueryBill->first();
    detail->BtLook->click();
    EXPECT_EQ(expense->CurrentBillNo, QStringLiteral("FY261120001"));
    // "查询" takes the pickers: November and December.
    result->BitBtn1->click();
    goTo(*result->ADOQueryBill, "ItemName", QStringLiteral("     [费用支出]"));
    EXPECT_DOUBLE_EQ(result->ADOQueryBill->fieldByName(QStringLiteral("ItemSum")).asFloat(), 117);
    // A refused right keeps the figures.
    refuse("FrmMonGainstat1");
    result->DateFrom->setDate(QDate(2026, 12, 10));
    result->BitBtn1->click();
    goTo(*result->ADOQueryBill, "ItemName", QStringLiteral("     [费用支出]"));
    EXPECT_DOUBLE_EQ(result->ADOQueryBill->fieldByName(QStringLiteral("ItemSum")).asFloat(), 117);
}

// Every amount of the two analyses and of the detail, and their footers,
// with two decimals, whole amounts too.
TEST_P(FinStatWindowsTest, AnalysesShowAmountsWithTwoDecimals) {
    const QRegularExpression money(QStringLiteral("^-?\\d+\\.\\d\\d$"));
    const auto check = [&](TMDIBaseQuery& w, const QStringList& fields) -> int {
        SCOPED_TRACE(w.objectName().toStdString());
        db::DataSet& rows = *w.ADOQueryBill;
        EXPECT_GT(rows.recordCount(), 0);
        for (rows.first(); !rows.eof(); rows.next())
            for (const QString& f : fields)
                EXPECT_TRUE(money.match(rows.fieldByName(f).displayText()).hasMatch())
                    << f.toStdString() << " " << rows.fieldByName(f).displayText().toStdString();
        TZdDBGridColumns* columns = w.DBGridEh1->Columns();
        int footers = 0;
        for (int i = 0; i < columns->Count(); ++i) {
            TZdColumn* c = columns->GetColumn(i);
            if (!fields.contains(c->FieldName()) || c->Footer.ValueType != fvtSum) continue;
            ++footers;
            EXPECT_TRUE(money.match(w.DBGridEh1->FooterText(c)).hasMatch())
                << w.DBGridEh1->FooterText(c).toStdString();
        }
        return footers;
    };
    auto* result = open<finq::TFrmMonGainStat1>(forms::TFrmMonGainStat1);
    ASSERT_NE(result, nullptr);
    check(*result, {QStringLiteral("ItemSum"), QStringLiteral("TotalSum")});
    goTo(*result->ADOQueryBill, "ItemName", QStringLiteral("     [费用支出]"));
    EXPECT_EQ(result->ADOQueryBill->fieldByName(QStringLiteral("ItemSum")).displayText(),
              QStringLiteral("110.00"));
    finq::TFrmMonGainDlt* detail = result->BtLookClick();
    ASSERT_NE(detail, nullptr);
    EXPECT_EQ(check(*detail, {QStringLiteral("AddSum"), QStringLiteral("DecSum")}), 2);
    auto* assets = open<finq::TFrmMonAcctStat1>(forms::TFrmMonAcctStat1);
    ASSERT_NE(assets, nullptr);
    check(*assets, {QStringLiteral("ItemSum"), QStringLiteral("TotalSum")});
}

TEST_P(FinStatWindowsTest, AssetsToTheirLedgers) {
    auto* assets = open<finq::TFrmMonAcctStat1>(forms::TFrmMonAcctStat1);
    ASSERT_NE(assets, nullptr);
    EXPECT_EQ(column(*assets->ADOQueryBill, "ItemName").size(), 7);
    // The ledgers behind the lines open whatever the browse rights of their
    // own windows.
    for (const char* module : {"FrmGet", "frmBankDlt", "frmFixMat"}) refuse(module);
    // The stock line: the stock summary ledger for the pickers' dates as
    // they are now.
    QVariantMap stockArgs;
    RegisterOpener(forms::TFrmStockTotal, [&](const QVariantMap& a) -> TFrmBaseD* {
        stockArgs = a;
        return nullptr;
    });
    assets->DateFrom->setDate(QDate(2026, 11, 1));
    goTo(*assets->ADOQueryBill, "ItemName", QString::fromUtf8(finq::kStockLine));
    assets->BtLook->click();
    EXPECT_EQ(stockArgs.value(QStringLiteral("DateFrom")).toDate(), QDate(2026, 11, 1));
    EXPECT_EQ(stockArgs.value(QStringLiteral("DateTo")).toDate(), QDate(2026, 12, 14));
    // The fixed assets: their summary for the same dates.
    goTo(*assets->ADOQueryBill, "ItemName", QString::fromUtf8(finq::kFixLine));
    auto* fixed = qobject_cast<funds::TFrmFixMat*>(assets->BtLookClick());
    ASSERT_NE(fixed, nullptr);
    EXPECT_EQ(fixed->DateFrom->date(), QDate(2026, 11, 1));
    goTo(*assets->ADOQueryBill, "ItemName", QString::fromUtf8(finq::kBalanceLine));
    dialogs_.clear();
    EXPECT_EQ(assets->BtLookClick(), nullptr);
    EXPECT_EQ(dialogs_.lastMessage(), QStringLiteral("请选择明细帐户"));
    // An account's line: its journal for the same dates.
    goTo(*assets->ADOQueryBill, "ItemName", QStringLiteral("A1"));
    auto* journal = qobject_cast<finq::TFrmBankDlt*>(assets->BtLookClick());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->DateFrom->date(), QDate(2026, 11, 1));
    assets->DateFrom->setDate(QDate(2026, 12, 1));
    EXPECT_EQ(journal->EditAccount->text(), QStringLiteral("A1"));
    // Receivables: the customers' summary, its footer the line's end.
    goTo(*assets->ADOQueryBill, "ItemName", QString::fromUtf8(finq::kGetLine));
    auto* summary = qobject_cast<finq::TFrmGet*>(assets->BtLookClick());
    ASSERT_NE(summary, nullptr);
    double owed = 0;
    for (summary->ADOQueryBill->first(); !summary->ADOQueryBill->eof();
         summary->ADOQueryBill->next())
        owed += summary->ADOQueryBill->fieldByName(QStringLiteral("Thisnotpay")).asFloat();
    EXPECT_DOUBLE_EQ(owed, 1800.5);
}

TEST_P(FinStatWindowsTest, ExpenseLedgerAndCrossTable) {
    // The dialog: each input and the lines it finds.
    const struct {
        const char* clerk;
        const char* clerkCode;  // chosen through the lookup
        const char* item;
        const char* dept;
        const char* partner;
        const char* partnerCode;
        QStringList bills;
    } cases[] = {
        {"", "", "", "", "", "", {"FY261203001", "FY261203001", "FY261207001"}},
        {"李四", "", "", "", "", "", {"FY261207001"}},  // typed by name
        {"张三", "E1", "", "", "", "", {"FY261203001", "FY261203001"}},
        {"", "", "办公费", "", "", "", {"FY261203001"}},
        {"", "", "", "D1", "", "", {"FY261203001", "FY261203001"}},
        {"", "", "", "", "华东商行", "C2", {"FY261207001"}},  // two partners of one name
        {"", "", "办公费 ", "", "", "", {}},                  // the item as typed, blank included
        {"", "", "", "D1 ", "", "", {}},                      // the department as typed
        {"", "", "", "", "C1", "", {"FY261203001", "FY261203001"}},  // retyped code
    };
    auto* ledger = open<finq::TFrmFareDlt>(forms::TFrmFareDlt);
    ASSERT_NE(ledger, nullptr);
    for (const auto& c : cases) {
        dialogs_.onDialog([&](QDialog* d) {
            auto* dlg = qobject_cast<finq::TFrmFareCondDlt*>(d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->EditOperationer->setText(QString::fromUtf8(c.clerk));
            TFrmBaseCond::SetEditCode(dlg->EditOperationer, QString::fromLatin1(c.clerkCode));
            dlg->EditFare->setText(QString::fromUtf8(c.item));
            dlg->EditDept->setText(QString::fromLatin1(c.dept));
            dlg->EditClient->setText(QString::fromUtf8(c.partner));
            TFrmBaseCond::SetEditCode(dlg->EditClient, QString::fromLatin1(c.partnerCode));
            dlg->BtConfirm->click();
            return dlg->result();
        });
        ledger->BtFind->click();
        QStringList bills = column(*ledger->ADOQueryBill, "FundBillNo");
        bills.sort();
        EXPECT_EQ(bills, c.bills) << c.clerk << c.item << c.dept << c.partner;
    }
    // The item lookup opens on every item, the department lookup on the text
    // typed; each puts the chosen code into its edit.
    RegisterForm(forms::TFrmFindFare, [] { return new TFrmFindCode; });
    RegisterForm(forms::TFrmFindDepartment, [] { return new TFrmFindCode; });
    finq::TFrmFareCondDlt dlg;
    dlg.show();
    const struct {
        QLineEdit* edit;
        const char* button;
        const char* typed;
        const char* start;
        const char* chosen;
    } lookups[] = {
        {dlg.EditFare, "SpeedButton2", "差", "", "差旅费"},
        {dlg.EditDept, "SpeedButton3", "D", "D", "D1"},
    };
    for (const auto& l : lookups) {
        l.edit->setText(QString::fromUtf8(l.typed));
        dialogs_.onDialog([&l](QDialog* d) {
            auto* lookup = dynamic_cast<TFrmFindCode*>(d);
            if (!lookup) return int(QDialog::Rejected);
            EXPECT_EQ(lookup->SelectedId, QString::fromUtf8(l.start)) << l.button;
            lookup->SelectedId = QString::fromUtf8(l.chosen);
            return int(QDialog::Accepted);
        });
        dlg.findChild<QAbstractButton*>(QString::fromLatin1(l.button))->click();
        EXPECT_TRUE(dialogs_.allAnswersUsed()) << l.button;
        EXPECT_EQ(l.edit->text(), QString::fromUtf8(l.chosen));
    }
    // The summary takes the texts as typed.
    dlg.EditOperationer->setText(QStringLiteral("张三 "));
    dlg.EditClient->setText(QStringLiteral(" 华东商行"));
    dlg.BtConfirm->click();
    EXPECT_EQ(dlg.CondText,
              QStringLiteral("费用类型：差旅费  经办人：张三 部门：D1 往来单位: 华东商行"));

    // A double click on a line opens nothing; "查看单据" opens its voucher.
    test::KeyboardClerk::clickCell(ledger->DBGridEh1, QStringLiteral("FundBillNo"), 0, true);
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmOtherFare), nullptr);
    ledger->BtLook->click();
    EXPECT_NE(main_->FindMDIChild(forms::TFrmOtherFare), nullptr);
    // A cancelled dialog keeps the rows.
    const int shown = ledger->ADOQueryBill->recordCount();
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    ledger->BtFind->click();
    EXPECT_EQ(ledger->ADOQueryBill->recordCount(), shown);

    // The department table: its "查看明细" lists the lines of the row's "合计".
    auto* cross = open<finq::TFrmFareDept>(forms::TFrmFareDept);
    ASSERT_NE(cross, nullptr);
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmFareCondDlt*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->BtConfirm->click();
        return dlg->result();
    });
    cross->BtFind->click();
    ASSERT_EQ(cross->TblMain->recordCount(), 3);
    cross->TblMain->locate(QStringLiteral("费用类型"), QStringLiteral("差旅费"));
    EXPECT_DOUBLE_EQ(cross->TblMain->fieldByName(QStringLiteral("其他")).asFloat(), -10);
    EXPECT_DOUBLE_EQ(cross->TblMain->fieldByName(QStringLiteral("合计")).asFloat(), 90);
    TMDIBaseQuery* lines = cross->BtLookClick();
    ASSERT_NE(lines, nullptr);
    double sum = 0;
    for (lines->ADOQueryBill->first(); !lines->ADOQueryBill->eof(); lines->ADOQueryBill->next())
        sum += lines->ADOQueryBill->fieldByName(QStringLiteral("ItemSum")).asFloat();
    EXPECT_DOUBLE_EQ(sum, 90);
    EXPECT_TRUE(lines->CondText.endsWith(QStringLiteral(" 费用类型:差旅费")));
    // The columns are fields named by the department codes.
    EXPECT_EQ(cross->CrossFields(), (QStringList{QStringLiteral("D1"), QStringLiteral("D2")}));
    EXPECT_DOUBLE_EQ(cross->TblMain->fieldByName(QStringLiteral("D1")).asFloat(), 100);
    EXPECT_DOUBLE_EQ(cross->TblMain->fieldByName(QStringLiteral("D2")).asFloat(), 0);
    // A cancelled dialog keeps the table.
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    cross->BtFind->click();
    EXPECT_EQ(cross->TblMain->recordCount(), 3);
    // A failed fill leaves the rows appended before the failure: none, the
    // amounts being read in one statement.
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmFareCondDlt*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->BtConfirm->click();
        return dlg->result();
    });
    exec("ALTER TABLE Fare RENAME TO FareGone");
    dialogs_.clear();
    cross->BtFind->click();
    exec("ALTER TABLE FareGone RENAME TO Fare");
    EXPECT_FALSE(dialogs_.lastMessage().isEmpty());
    EXPECT_EQ(cross->TblMain->recordCount(), 0);

    // The partner table: a field per partner named by its name; the second
    // partner of one name keeps a field of its own under the same title.
    auto* partners = open<finq::TFrmFareDw>(forms::TFrmFareDw);
    ASSERT_NE(partners, nullptr);
    const QStringList fields = partners->CrossFields();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0], QStringLiteral("华东商行"));
    EXPECT_NE(fields[1], fields[0]);
    EXPECT_EQ(fields[2], QStringLiteral("江南工厂"));
    EXPECT_EQ(partners->DBGridEh1->Columns()->GetColumn(2)->Title()->GetCaption(),
              QStringLiteral("华东商行"));
    dialogs_.onDialog([](QDialog* d) {
        auto* dlg = qobject_cast<finq::TFrmFareCondDlt*>(d);
        if (!dlg) return int(QDialog::Rejected);
        dlg->BtConfirm->click();
        return dlg->result();
    });
    partners->BtFind->click();
    partners->TblMain->locate(QStringLiteral("费用类型"), QStringLiteral("差旅费"));
    EXPECT_DOUBLE_EQ(partners->TblMain->fieldByName(fields[0]).asFloat(), 100);
    EXPECT_DOUBLE_EQ(partners->TblMain->fieldByName(fields[1]).asFloat(), -10);
}

// The other income and expense ledger from its menu item: the dialog starts
// from the computer's clock; a type filters both kinds; a row opens the
// voucher of its prefix read-only.
TEST_P(FinStatWindowsTest, IncomeLedgerFromTheMenu) {
    const QDate today = QDate::currentDate();
    const struct {
        const char* type;
        QStringList bills;
        const char* cond;
    } cases[] = {
        {"", {"QS261204001", "QS261205001", "QZ261206001"}, ""},
        {"罚款 ", {}, "收入类型：罚款   "},  // the type as typed
        {"罚款", {"QZ261206001"}, "收入类型：罚款  "},
    };
    for (const auto& c : cases) {
        dialogs_.onDialog([&](QDialog* d) {
            auto* dlg = qobject_cast<finq::TFrmInComeCondDlt*>(d);
            if (!dlg) return int(QDialog::Rejected);
            dlg->show();
            EXPECT_EQ(dlg->DateFrom->date(), QDate(today.year(), today.month(), 1));
            EXPECT_EQ(dlg->DateTo->date(), today);
            dlg->DateFrom->setDate(QDate(2026, 12, 1));
            dlg->DateTo->setDate(QDate(2026, 12, 14));
            dlg->EditFare->setText(QString::fromUtf8(c.type));
            dlg->BtConfirm->click();
            return dlg->result();
        });
        ASSERT_TRUE(main_->ClickMenuItem(QStringLiteral("NOtherInCome")));
        EXPECT_TRUE(dialogs_.allAnswersUsed());
        auto* ledger =
            qobject_cast<finq::TFrmInComeDlt*>(main_->FindMDIChild(forms::TFrmInComeDlt));
        ASSERT_NE(ledger, nullptr);
        EXPECT_EQ(column(*ledger->ADOQueryBill, "FundBillNo"), c.bills);
        EXPECT_EQ(ledger->CondText, QString::fromUtf8(c.cond));
        EXPECT_EQ(ledger->LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    }
    auto* ledger = qobject_cast<finq::TFrmInComeDlt*>(main_->FindMDIChild(forms::TFrmInComeDlt));
    ledger->BtLook->click();
    auto* voucher = main_->FindMDIChild(forms::TFrmOtherOutCome);
    ASSERT_NE(voucher, nullptr);
    auto* add = voucher->findChild<QPushButton*>(QStringLiteral("BtAdd"));
    ASSERT_NE(add, nullptr);
    EXPECT_FALSE(add->isEnabled());
}

TEST_P(FinStatWindowsTest, MonthViewers) {
    exec(
        "INSERT INTO MonStat (Years, Months, Dates, OutSum) VALUES (2025, 12, '2025-12-31', 5), "
        "(2026, 11, '2026-11-30', 7), (2026, 10, '2026-10-31', 3)");
    auto* viewer = open<finq::TFrmMonStat>(forms::TFrmMonStat);
    ASSERT_NE(viewer, nullptr);
    // Every closed month although the edits show the current one.
    EXPECT_EQ(viewer->EditYear->text(), QStringLiteral("2026"));
    EXPECT_EQ(viewer->ADOQueryBill->recordCount(), 3);
    const struct {
        const char* year;
        const char* month;
        int rows;
        const char* cond;
    } cases[] = {
        {"2026", "", 2, "年份:2026  "},
        {"", "12", 1, "月份:12  "},
        {"", "", 3, ""},
        {"2026", "11", 1, "年份:2026  月份:11  "},
        {"", "13", 0, "月份:13  "},  // as typed: no such month closed
        {"", "  ", 3, "月份:    "},  // blanks: no month filter, the caption as typed
    };
    for (const auto& c : cases) {
        viewer->EditYear->setText(QString::fromLatin1(c.year));
        viewer->EditMonth->setText(QString::fromLatin1(c.month));
        viewer->BitBtn1->click();
        EXPECT_EQ(viewer->ADOQueryBill->recordCount(), c.rows) << c.year << "/" << c.month;
        EXPECT_EQ(viewer->CondText, QString::fromUtf8(c.cond));
    }
    // A year that is no whole number ends "查询" with the error box; the rows stay.
    viewer->EditYear->setText(QStringLiteral("2026"));
    viewer->EditMonth->setText(QStringLiteral("11"));
    viewer->BitBtn1->click();
    viewer->EditYear->setText(QStringLiteral("20x6"));
    dialogs_.clear();
    viewer->BitBtn1->click();
    EXPECT_TRUE(dialogs_.lastMessage().contains(QStringLiteral("20x6")));
    EXPECT_EQ(viewer->ADOQueryBill->recordCount(), 1);
    // The up-down control: Up and Down step within the range, Enter moves on.
    viewer->EditMonth->setText(QStringLiteral("12"));
    viewer->EditMonth->setFocus();
    QTest::keyClick(viewer->EditMonth, Qt::Key_Up);
    EXPECT_EQ(viewer->EditMonth->text(), QStringLiteral("12"));
    QTest::keyClick(viewer->EditMonth, Qt::Key_Down);
    EXPECT_EQ(viewer->EditMonth->text(), QStringLiteral("11"));
    viewer->EditYear->setText(QString());
    QTest::keyClick(viewer->EditYear, Qt::Key_Up);
    EXPECT_EQ(viewer->EditYear->text(), QStringLiteral("2026"));
    // No closed month: empty viewers.
    auto* gain = open<finq::TFrmMonGainStat>(forms::TFrmMonGainStat);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(gain->ADOQueryBill->recordCount(), 0);
    // Month-end balances are not summed; the business amounts are.
    const auto summed = [](TMDIBaseQuery& w, const char* field) {
        TZdDBGridColumns* columns = w.DBGridEh1->Columns();
        for (int i = 0; i < columns->Count(); ++i)
            if (columns->GetColumn(i)->FieldName() == QLatin1String(field))
                return columns->GetColumn(i)->Footer.ValueType == fvtSum;
        return false;
    };
    EXPECT_TRUE(summed(*viewer, "OutSum"));
    auto* balances = open<finq::TFrmMonAcctStat>(forms::TFrmMonAcctStat);
    ASSERT_NE(balances, nullptr);
    EXPECT_FALSE(summed(*balances, "StockSum"));
}

// The business amounts list by year and month; the operating result and the
// assets list their closed months in the order the database reads them.
TEST_P(FinStatWindowsTest, MonthViewersListInTheirOwnOrder) {
    for (const char* table : {"MonStat", "MonGainStat", "MonAcctStat"})
        conn().execute(QStringLiteral("INSERT INTO %1 (Years, Months, Dates) VALUES "
                                      "(2026, 3, '2026-03-31'), (2025, 12, '2025-12-31'), "
                                      "(2026, 1, '2026-01-31')")
                           .arg(QString::fromLatin1(table)));
    const auto months = [](TMDIBaseQuery* w) {
        QStringList out;
        db::DataSet& rows = *w->ADOQueryBill;
        for (rows.first(); !rows.eof(); rows.next())
            out << rows.fieldByName(QStringLiteral("Years")).asString() + QLatin1Char('-') +
                       rows.fieldByName(QStringLiteral("Months")).asString();
        return out.join(QLatin1Char(' '));
    };
    const QString asStored = QStringLiteral("2026-3 2025-12 2026-1");
    const struct {
        TMDIBaseQuery* window;
        QString listed;
    } cases[] = {
        {open<finq::TFrmMonStat>(forms::TFrmMonStat), QStringLiteral("2025-12 2026-1 2026-3")},
        {open<finq::TFrmMonGainStat>(forms::TFrmMonGainStat), asStored},
        {open<finq::TFrmMonAcctStat>(forms::TFrmMonAcctStat), asStored},
    };
    for (const auto& c : cases) {
        ASSERT_NE(c.window, nullptr);
        SCOPED_TRACE(c.window->objectName().toStdString());
        EXPECT_EQ(months(c.window), c.listed);
    }
}

// The statistics close by Esc from their dates and edits, not from their
// buttons.
TEST_P(FinStatWindowsTest, StatisticsCloseByEscFromTheirDatesAndEdits) {
    struct Case {
        QLatin1String form;
        const char* control;
        bool closes;
    };
    const Case cases[] = {
        {forms::TFrmMonStat, "EditYear", true},    {forms::TFrmMonStat, "BitBtn1", false},
        {forms::TFrmDayStat, "DateFrom", true},    {forms::TFrmDayStat, "BtClear", false},
        {forms::TFrmMonGainStat1, "DateTo", true}, {forms::TFrmMonGainStat1, "BitBtn1", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE((QString(c.form) + QLatin1Char(' ') + QLatin1String(c.control)).toStdString());
        TFrmBaseD* w = main_->ShowMDIChild(c.form);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(test::EscClosesFromThenClose(*w, c.control), c.closes);
        ASSERT_TRUE(QTest::qWaitFor([&] { return main_->FindMDIChild(c.form) == nullptr; }));
    }
}

// The chart dialog closes by Esc from any of its controls, as its "退出(&E)".
TEST_P(FinStatWindowsTest, ChartClosesByEscFromAnyControl) {
    for (const char* control : {"CmbItem", "BtExit"}) {
        SCOPED_TRACE(control);
        finq::TFrmGoodsStatChart chart;
        EXPECT_TRUE(test::EscClosesFrom(chart, control));
    }
}

ERP_ON_BOTH_ENGINES(FinStatWindowsTest);

}  // namespace
}  // namespace erp::finq_test
