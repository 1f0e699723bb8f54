// The purchase and sales query windows as a user meets them (offscreen, by
// component name, dialogs scripted): the condition dialogs as tables of
// inputs and the rows they find, "客户销售汇总" from the menu with "按类别汇总",
// its line list and the delivery, the gross profit's drill-down by goods, the
// salesman performance, a ranking and the unsold goods shown modally, the
// order windows' re-query, refused rights and cancelled dialogs, the goods
// mode buttons, the documents the line lists open, and the invoice statistics
// from the menu down to the lines of one kind.

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "frame/DrillDown.h"
#include "frame/MainMenu.h"
#include "frame/core/FormIds.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uLogin.h"
#include "frame/uMDIBaseBill.h"
#include "frame/uMain.h"
#include "frame/uSysDate.h"
#include "platform/db/SqlQuery.h"
#include "queries/InvoiceStats.h"
#include "queries/QueryForms.h"
#include "queries/TradeCondDialogs.h"
#include "queries/TradeQueryWindows.h"
#include "queries/core/InvoiceStatQuery.h"
#include "tests/queries/core/TradeQueryFixture.h"
#include "tests/support/DbFixture.h"
#include "tests/support/EscKeys.h"
#include "tests/support/MainWindowFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "trade/TradeForms.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"

namespace erp::queries_test {
namespace {

using namespace erp::queries;

class TradeQueryWindowsTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        Rt() = RuntimeSettings{};
        createAccountSetSchema();
        tqFillMonth(conn());
        main_.open(openAnother(), QDate(2026, 12, 31), dialogs_, [] {
            trade::RegisterTradeForms();
            RegisterQueryForms();
        });
        ASSERT_TRUE(dialogs_.allAnswersUsed());
    }
    void TearDown() override {
        if (!IsSkipped()) {
            main_.close();
            Rt() = RuntimeSettings{};
        }
        EngineTest::TearDown();
    }

    TTradeQueryWindow* window(const char* formClass) {
        return qobject_cast<TTradeQueryWindow*>(
            main_->FindMDIChild(QString::fromLatin1(formClass)));
    }
    void deny(const char* module) {
        conn().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, RBrow) "
                                      "VALUES ('Admin', ?, 'ㄨ')"),
                       {QString::fromLatin1(module)});
    }
    // Answers the next dialog of type D: `fill` sets its edits, then "确定(&C)".
    template <class D>
    void confirmNext(std::function<void(D&)> fill = {}) {
        dialogs_.onDialog([fill](QDialog* d) {
            auto* dlg = qobject_cast<D*>(d);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->DateFrom->setDate(QDate(2026, 12, 1));
            dlg->DateTo->setDate(QDate(2026, 12, 31));
            if (fill) fill(*dlg);
            dlg->BtConfirm->click();
            return dlg->result();
        });
    }
    // The grid's rows as "column value" of one column.
    static QStringList values(TTradeQueryWindow* w, const char* field) {
        QStringList out;
        db::SqlQuery* q = w->ADOQueryBill;
        if (!q->active()) return out;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QString::fromLatin1(field)).value().toString();
        q->first();
        return out;
    }
    static QList<double> numbers(TTradeQueryWindow* w, const char* field) {
        QList<double> out;
        for (const QString& v : values(w, field)) out << v.toDouble();
        return out;
    }
    static double footer(TTradeQueryWindow* w, const char* field) {
        double s = 0;
        db::SqlQuery* q = w->ADOQueryBill;
        for (q->first(); !q->eof(); q->next())
            s += q->fieldByName(QString::fromLatin1(field)).value().toDouble();
        q->first();
        return s;
    }
    // The rows (BillNo/GoodsId) of `view` that a confirmed dialog's condition finds.
    QStringList found(const QString& view, const TFrmBaseCond& dialog) {
        const QuerySelect s = TradeLines(view, dialog.WhereText);
        QSqlQuery q = conn().select(s.sql(conn().dialect(), QString()), s.condition().values());
        QStringList out;
        while (q.next())
            out << q.value(QStringLiteral("BillNo")).toString() + QLatin1Char('/') +
                       q.value(QStringLiteral("GoodsId")).toString();
        return out;
    }

    test::ScriptedDialogs dialogs_;
    test::MainWindowFixture main_;
};

// ---------------------------------------------------------------- dialogs

TEST_P(TradeQueryWindowsTest, EachDialogFindsTheRowsOfItsInputs) {
    using Fill = std::function<void(TTradeCond&)>;
    const auto edit = [](const char* name, const char* text, const char* code = nullptr) {
        return [=](TTradeCond& d) {
            auto* e = d.findChild<QLineEdit*>(QString::fromLatin1(name));
            ASSERT_NE(e, nullptr) << name;
            e->setText(QString::fromUtf8(text));
            if (code) TFrmBaseCond::SetEditCode(e, QString::fromLatin1(code));
        };
    };
    const auto sortMode = [](const char* radio, Fill then) {
        return [=](TTradeCond& d) {
            d.findChild<QRadioButton*>(QString::fromLatin1(radio))->setChecked(true);
            then(d);
        };
    };
    const QStringList all{"XS1/G01", "XS1/G02", "XS3/G01", "XS2/G03"};
    const struct {
        const char* dialog;
        const char* view;
        Fill fill;
        QStringList rows;
    } cases[] = {
        // sales: the last day counts; number contains; customer by code only
        {forms::TFrmOutCondDlt, "QueryOutDlt", {}, all},
        {forms::TFrmOutCondDlt, "QueryOutDlt", edit("EditBillNo", "S3"), {"XS3/G01"}},
        {forms::TFrmOutCondDlt,
         "QueryOutDlt",
         edit("EditClient", "C01"),
         {"XS1/G01", "XS1/G02", "XS3/G01"}},
        {forms::TFrmOutCondDlt, "QueryOutDlt", edit("EditClient", "客户甲"), {}},
        {forms::TFrmOutCondDlt,
         "QueryOutDlt",
         edit("EditClient", "客户甲", "C01"),
         {"XS1/G01", "XS1/G02", "XS3/G01"}},
        // a category with its sub-categories; a category typed by name without
        // a pick has no code: every row with a customer category
        {forms::TFrmOutCondDlt,
         "QueryOutDlt",
         sortMode("Rg2Item1", edit("EditClient", "华东", "01")),
         {"XS1/G01", "XS1/G02", "XS3/G01"}},
        {forms::TFrmOutCondDlt, "QueryOutDlt", sortMode("Rg2Item1", edit("EditClient", "华南")),
         all},
        // goods: name contained, barcode, category
        {forms::TFrmOutCondDlt,
         "QueryOutDlt",
         edit("EditGoods", "螺"),
         {"XS1/G01", "XS1/G02", "XS3/G01"}},
        {forms::TFrmOutCondDlt, "QueryOutDlt", edit("EditGoods", "690003"), {"XS2/G03"}},
        {forms::TFrmOutCondDlt,
         "QueryOutDlt",
         sortMode("Rg1Item1", edit("EditGoods", "五金", "01")),
         {"XS1/G01", "XS1/G02", "XS3/G01"}},
        {forms::TFrmOutCondDlt,
         "QueryOutDlt",
         edit("EditOperationer", "O2"),
         {"XS3/G01", "XS2/G03"}},
        {forms::TFrmOutCondDlt, "QueryOutDlt", edit("EditStorage", "W2"), {"XS1/G02", "XS3/G01"}},
        {forms::TFrmOutCondDlt, "QueryOutDlt", edit("EditSupplier", "S02"), {"XS1/G02"}},
        {forms::TFrmOutCondDlt, "QueryOutDlt", edit("EditModel", "m8"), {"XS1/G02"}},
        {forms::TFrmOutCondDlt, "QueryOutDlt", edit("EditStd", "20"), {"XS1/G01", "XS3/G01"}},
        {forms::TFrmOutCondDlt, "QueryOutDlt", edit("EditDept", "D2"), {"XS2/G03"}},
        // purchase: the typed number, names typed whole, storage by name
        {forms::TFrmInCondDlt, "QueryInDlt", edit("EditBillNo", "INV-88"), {"JH2/G02"}},
        {forms::TFrmInCondDlt, "QueryInDlt", edit("EditSupplier", "供应商乙"), {"JH2/G02"}},
        {forms::TFrmInCondDlt, "QueryInDlt", edit("EditGoods", "螺丝"), {"JH1/G01"}},
        {forms::TFrmInCondDlt, "QueryInDlt", edit("EditGoods", "螺"), {}},
        {forms::TFrmInCondDlt, "QueryInDlt", edit("EditStorage", "二号库"), {"JH2/G02"}},
        {forms::TFrmInCondDlt,
         "QueryInDlt",
         edit("EditOperationer", "张三"),
         {"JH1/G01", "JH1/G03"}},
        // orders: the sales number also in OriginalNo, the purchase one not
        {forms::TFrmOutOrderCond, "QueryOutOrder", edit("EditBillNo", "PO-XD2"), {"XD2/G03"}},
        {forms::TFrmInOrderCond, "QueryInOrder", edit("EditBillNo", "PO-JD1"), {}},
        {forms::TFrmInOrderCond,
         "QueryInOrder",
         edit("EditSupplier", "供应商甲"),
         {"JD1/G01", "JD1/G03"}},
        // gross profit: goods name contained, no barcode
        {forms::TFrmOutGainCond, "QueryOutGain", edit("EditGoods", "灯"), {"XS2/G03"}},
        {forms::TFrmOutGainCond, "QueryOutGain", edit("EditGoods", "690003"), {}},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(c.dialog)));
        auto* d = qobject_cast<TTradeCond*>(form.get());
        ASSERT_NE(d, nullptr) << c.dialog;
        d->show();
        d->DateFrom->setDate(QDate(2026, 12, 1));
        d->DateTo->setDate(QDate(2026, 12, 31));
        if (c.fill) c.fill(*d);
        d->BtConfirm->click();
        EXPECT_EQ(found(QString::fromLatin1(c.view), *d), c.rows)
            << c.dialog << " " << (d->CondText.isEmpty() ? "-" : d->CondText.toStdString());
    }
}

// The goods mode: each dialog opens in code mode; choosing the category mode
// empties the goods edit and its code in some dialogs and keeps them in
// others; going back to code mode always empties them.
TEST_P(TradeQueryWindowsTest, GoodsModeButtonsEmptyTheGoodsEditAsEachDialogDoes) {
    const struct {
        const char* dialog;
        const char* codeMode;
        const char* sortMode;
        bool sortEmpties;
    } cases[] = {
        {forms::TFrmInCondDlt, "Radio1", "Radio2", true},
        {forms::TFrmInOrderCond, "Radio1", "Radio2", true},
        {forms::TFrmOutOrderCond, "Radio1", "Radio2", false},
        {forms::TFrmOutUnsaleCond, "Radio1", "Radio2", false},
        {forms::TFrmOutCondDlt, "Rg1Item0", "Rg1Item1", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(c.dialog)));
        auto* d = qobject_cast<TTradeCond*>(form.get());
        ASSERT_NE(d, nullptr);
        d->show();
        auto* code = d->findChild<QRadioButton*>(QString::fromLatin1(c.codeMode));
        auto* sort = d->findChild<QRadioButton*>(QString::fromLatin1(c.sortMode));
        ASSERT_TRUE(code && sort);
        EXPECT_TRUE(code->isChecked());
        const auto fill = [d] {
            d->EditGoods->setText(QStringLiteral("螺丝"));
            TFrmBaseCond::SetEditCode(d->EditGoods, QStringLiteral("G01"));
        };
        fill();
        QTest::mouseClick(sort, Qt::LeftButton);
        EXPECT_EQ(d->EditGoods->text().isEmpty(), c.sortEmpties);
        EXPECT_EQ(TFrmBaseCond::EditCode(d->EditGoods).isEmpty(), c.sortEmpties);
        fill();
        QTest::mouseClick(code, Qt::LeftButton);
        EXPECT_TRUE(d->EditGoods->text().isEmpty());
        EXPECT_TRUE(TFrmBaseCond::EditCode(d->EditGoods).isEmpty());
    }
}

TEST_P(TradeQueryWindowsTest, SummaryTextAndTypedCategoryWithoutAPick) {
    TFrmOutCondDlt d;
    d.show();
    d.EditBillNo->setText(QStringLiteral("S3"));
    d.EditClient->setText(QStringLiteral("C01"));
    d.EditGoods->setText(QStringLiteral("螺"));
    d.EditOperationer->setText(QStringLiteral("O2"));
    d.EditStorage->setText(QStringLiteral("W2"));
    d.EditDept->setText(QStringLiteral("D1"));
    d.EditModel->setText(QStringLiteral("M6"));
    d.BtConfirm->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.CondText, QStringLiteral("单号:S3  客户:C01  商品:螺  业务员:O2  仓库:W2部门:D1"));
    // The order dialogs end the salesman without blanks as well.
    TFrmInOrderCond order;
    order.show();
    order.EditOperationer->setText(QStringLiteral("O2"));
    order.EditDept->setText(QStringLiteral("D1"));
    order.BtConfirm->click();
    EXPECT_EQ(order.CondText, QStringLiteral("业务员:O2部门:D1"));

    // Text typed in category mode without a pick leaves no category code:
    // every row whose customer has a category matches (here: every row).
    TFrmOutCondDlt typed;
    typed.show();
    typed.ClientBySort->setChecked(true);
    typed.EditClient->setText(QStringLiteral("XYZ"));
    typed.BtConfirm->click();
    EXPECT_EQ(typed.result(), QDialog::Accepted);
    TFrmOutCondDlt none;
    none.show();
    none.BtConfirm->click();
    const QStringList every = found(QStringLiteral("QueryOutDlt"), none);
    EXPECT_FALSE(every.isEmpty());
    EXPECT_EQ(found(QStringLiteral("QueryOutDlt"), typed), every);
    EXPECT_TRUE(dialogs_.messages().isEmpty());

    // The customer mode keeps the customer edit as it stands.
    TFrmOutCondDlt modes;
    modes.show();
    modes.EditClient->setText(QStringLiteral("华东"));
    TFrmBaseCond::SetEditCode(modes.EditClient, QStringLiteral("01"));
    modes.ClientBySort->setChecked(true);
    EXPECT_EQ(modes.EditClient->text(), QStringLiteral("华东"));
    EXPECT_EQ(TFrmBaseCond::EditCode(modes.EditClient), QStringLiteral("01"));

    // Choosing the other goods mode empties the goods edit and its code.
    TFrmInCondDlt in;
    in.show();
    in.EditGoods->setText(QStringLiteral("螺丝"));
    TFrmBaseCond::SetEditCode(in.EditGoods, QStringLiteral("G01"));
    in.GoodsBySort->setChecked(true);
    EXPECT_TRUE(in.EditGoods->text().isEmpty());
    EXPECT_TRUE(TFrmBaseCond::EditCode(in.EditGoods).isEmpty());
}

// ---------------------------------------------------------------- the road of a query

TEST_P(TradeQueryWindowsTest, CustomerSummaryRegroupsAndLeadsToItsLinesAndTheDelivery) {
    confirmNext<TFrmOutCondDlt>();
    main_->ClickMenuItem(QStringLiteral("NQryOutClient"));
    TTradeQueryWindow* summary = window(forms::TFrmOutClient);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(summary->windowTitle(), QStringLiteral("客户销售汇总"));
    EXPECT_EQ(summary->LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-31"));
    EXPECT_EQ(values(summary, "Client"), (QStringList{"C01", "C02"}));
    EXPECT_EQ(numbers(summary, "sums"), (QList<double>{120, 100}));

    // "按类别汇总" regroups at once, without a dialog.
    summary->ChkSort->click();
    EXPECT_EQ(values(summary, "ClientSort"), (QStringList{"0101", "02"}));
    summary->ChkSort->click();
    EXPECT_EQ(values(summary, "Client"), (QStringList{"C01", "C02"}));

    // The menu runs the summary per customer whatever the box shows: the box
    // keeps its tick, and a row still leads to its customer's lines.
    summary->ChkSort->click();
    ASSERT_TRUE(summary->ChkSort->isChecked());
    confirmNext<TFrmOutCondDlt>();
    main_->ClickMenuItem(QStringLiteral("NQryOutClient"));
    EXPECT_TRUE(summary->ChkSort->isChecked());
    EXPECT_EQ(values(summary, "Client"), (QStringList{"C01", "C02"}));

    // The first row's lines add up to it.
    summary->BtLook->click();
    TTradeQueryWindow* lines = window(forms::TFrmOutClientDlt);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(values(lines, "BillNo"), (QStringList{"XS1", "XS1", "XS3"}));
    EXPECT_DOUBLE_EQ(footer(lines, "Sums"), 120);
    EXPECT_EQ(lines->LbCaption->text(), summary->LbCaption->text());

    // The heading of its print carries the date caption.
    const auto report = lines->GridReport();
    QStringList heading;
    for (const auto& l : report->PageHeader) heading << l.Text;
    EXPECT_TRUE(heading.contains(QStringLiteral("日期: 从2026-12-01 到 2026-12-31")));

    // A line opens its delivery read-only: only printing is left.
    lines->BtLook->click();
    auto* bill = dynamic_cast<TMDIBaseBill*>(main_->FindMDIChild(forms::TFrmBillOut));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->CurrentBillNo, QStringLiteral("XS1"));
    EXPECT_TRUE(bill->BtPrint->isEnabled());
    EXPECT_FALSE(bill->BtAdd->isEnabled());
    EXPECT_FALSE(bill->BtEdit->isEnabled());
    EXPECT_FALSE(bill->BtDelete->isEnabled());
}

// "业务员销售汇总" from the main menu lists every sales line by date; its
// re-query sums them per salesman.
TEST_P(TradeQueryWindowsTest, SalesmanSummaryFromTheMenuListsTheLinesItsQuerySumsThem) {
    confirmNext<TFrmOutCondDlt>();
    main_->ClickMenuItem(QStringLiteral("N54"));
    TTradeQueryWindow* summary = window(forms::TFrmOutOperationer);
    ASSERT_NE(summary, nullptr);
    EXPECT_EQ(values(summary, "BillNo"), (QStringList{"XS1", "XS1", "XS3", "XS2"}));
    EXPECT_DOUBLE_EQ(footer(summary, "sums"), 220);
    confirmNext<TFrmOutCondDlt>();
    summary->BtFind->click();
    EXPECT_EQ(values(summary, "Operationer"), (QStringList{"O1", "O2"}));
    EXPECT_DOUBLE_EQ(footer(summary, "sums"), 220);
}

// "供应商进货汇总" from the main menu leaves the contact columns empty; its
// re-query fills them.
TEST_P(TradeQueryWindowsTest, SupplierSummaryFromTheMenuWithoutContactsThenWithThem) {
    confirmNext<TFrmInCondDlt>();
    main_->ClickMenuItem(QStringLiteral("NQryInSupplier"));
    TTradeQueryWindow* summary = window(forms::TFrmINSupplier);
    ASSERT_NE(summary, nullptr);
    ASSERT_FALSE(values(summary, "Supplier").isEmpty());
    EXPECT_EQ(values(summary, "Supplier").first(), QStringLiteral("S01"));
    EXPECT_EQ(values(summary, "Tel").first(), QString());
    EXPECT_EQ(values(summary, "BankNo").first(), QString());
    confirmNext<TFrmInCondDlt>();
    summary->BtFind->click();
    EXPECT_EQ(values(summary, "Supplier").first(), QStringLiteral("S01"));
    EXPECT_EQ(values(summary, "Tel").first(), QStringLiteral("222"));
    EXPECT_EQ(values(summary, "BankNo").first(), QStringLiteral("BS1"));
}

TEST_P(TradeQueryWindowsTest, InvoiceStatisticsFromTheMenuDownToTheLinesOfOneKind) {
    // Beside the month's deliveries and C01's return XT1 (2 of G01, 10): an
    // invoice of C01 in the month, an invoice of C02 before it.
    for (const auto& [no, date, client, qty, sums] :
         {std::tuple{"XP1", "2026-12-20", "C01", 8, 40},
          std::tuple{"XP2", "2026-11-30", "C02", 4, 100}}) {
        tqInsert(conn(), "GoodsOutP", {"BillNo", "Dates", "Client", "OriginalNo"},
                 {QString::fromLatin1(no), QString::fromLatin1(date), QString::fromLatin1(client),
                  QStringLiteral("FP-") + QString::fromLatin1(no)});
        tqInsert(conn(), "DetailGsOP",
                 {"BillNo", "ItemIndex", "GoodsId", "Quantity", "Price", "Sums"},
                 {QString::fromLatin1(no), 1, "G01", qty, 5, sums});
    }
    confirmNext<TFrmPiaoCond>();
    main_->ClickMenuItem(QStringLiteral("N74"));
    auto* customers = qobject_cast<TPiaoStatWindow*>(main_->FindMDIChild(forms::TFrmClientPiao));
    ASSERT_NE(customers, nullptr);
    EXPECT_TRUE(customers->isVisible());
    auto column = [](TMDIBaseQuery* w, const char* field) {
        QStringList out;
        db::SqlQuery* q = w->ADOQueryBill;
        for (q->first(); !q->eof(); q->next())
            out << QString::number(q->fieldByName(QString::fromLatin1(field)).asFloat(), 'g', 10);
        q->first();
        return out;
    };
    // Delivered net of returns, invoiced, still to invoice.
    QStringList clients;
    for (db::SqlQuery* q = customers->ADOQueryBill; !q->eof(); q->next())
        clients << q->fieldByName(QStringLiteral("Client")).asString();
    customers->ADOQueryBill->first();
    EXPECT_EQ(clients, (QStringList{"C01", "C02"}));
    EXPECT_EQ(column(customers, "OutSum"), (QStringList{"110", "100"}));
    EXPECT_EQ(column(customers, "OutPiaoSum"), (QStringList{"40", "0"}));
    EXPECT_EQ(column(customers, "NotOutPiaoSum"), (QStringList{"70", "100"}));

    // "商品明细": C01 by goods, in amounts and quantities.
    customers->BtLook->click();
    auto* goods = qobject_cast<TPiaoStatWindow*>(main_->FindMDIChild(forms::TFrmClientPiaoDlt));
    ASSERT_NE(goods, nullptr);
    EXPECT_EQ(column(goods, "OutSum"), (QStringList{"70", "40"}));
    EXPECT_EQ(column(goods, "NotOutPiaoSum"), (QStringList{"30", "40"}));
    EXPECT_EQ(column(goods, "OutQty"), (QStringList{"14", "20"}));
    EXPECT_EQ(column(goods, "NotOutPiaoQty"), (QStringList{"6", "20"}));
    // The date caption goes along; no condition text does, neither the
    // summary's nor one the window held before.
    goods->CondText = QStringLiteral("客户:C02  ");
    customers->CondText = QStringLiteral("发票号:FP  ");
    customers->BtLook->click();
    EXPECT_EQ(goods->CondText, QString());
    EXPECT_EQ(goods->DateCaption, customers->DateCaption);
    EXPECT_EQ(goods->LbCaption->text(), customers->DateCaption);

    // "查看明细": C01's lines by date; the type box keeps one kind.
    confirmNext<TFrmPiaoDltCond>();
    customers->BtLook2->click();
    auto* lines = qobject_cast<TPiaoStatWindow*>(main_->FindMDIChild(forms::TFrmOutPiaoDlt));
    ASSERT_NE(lines, nullptr);
    QStringList numbers;
    for (lines->ADOQueryBill->first(); !lines->ADOQueryBill->eof(); lines->ADOQueryBill->next())
        numbers << lines->ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString();
    EXPECT_EQ(numbers, (QStringList{"XS1", "XS1", "XS3", "XP1", "XT1"}));
    EXPECT_TRUE(lines->CondText.startsWith(QStringLiteral("客户:")))
        << lines->CondText.toStdString();
    lines->CbxType->setCurrentIndex(3);  // "发票"
    lines->CbxTypeChange();
    EXPECT_EQ(column(lines, "PiaoSum"), (QStringList{"40"}));

    // A line opens its document by the number's first two letters as they
    // stand: "xp" names no form, "XP" the sales invoice, read-only.
    auto numberOf = [&] {
        return lines->ADOQueryBill->fieldByName(QStringLiteral("BillNo")).asString();
    };
    for (const char* table : {"GoodsOutP", "DetailGsOP"})
        conn().execute(QStringLiteral("UPDATE %1 SET BillNo = 'xp1' WHERE BillNo = 'XP1'")
                           .arg(QString::fromLatin1(table)));
    lines->CbxTypeChange();
    ASSERT_EQ(numberOf(), QStringLiteral("xp1"));
    lines->OpenDocument();
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmBillOutpiao), nullptr);
    for (const char* table : {"GoodsOutP", "DetailGsOP"})
        conn().execute(QStringLiteral("UPDATE %1 SET BillNo = 'XP1' WHERE BillNo = 'xp1'")
                           .arg(QString::fromLatin1(table)));
    lines->CbxTypeChange();
    ASSERT_EQ(numberOf(), QStringLiteral("XP1"));
    lines->OpenDocument();
    auto* invoice = dynamic_cast<TMDIBaseBill*>(main_->FindMDIChild(forms::TFrmBillOutpiao));
    ASSERT_NE(invoice, nullptr);
    EXPECT_EQ(invoice->CurrentBillNo, QStringLiteral("XP1"));
    EXPECT_FALSE(invoice->BtEdit->isEnabled());
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// A condition dialog is cancelled by Esc from any of its controls: an edit,
// a radio button or a button alike.
TEST_P(TradeQueryWindowsTest, ConditionDialogsCancelByEscFromAnyControl) {
    struct Case {
        bool invoice;  // the invoice line dialog, else the sales dialog
        const char* control;
    };
    for (const Case& c : {Case{false, "EditClient"}, Case{false, "Rg2Item1"},
                          Case{false, "BtConfirm"}, Case{true, "Radio2"}}) {
        SCOPED_TRACE(c.control);
        std::unique_ptr<TFrmBaseCond> d;
        if (c.invoice)
            d = std::make_unique<TFrmPiaoDltCond>(true);
        else
            d = std::make_unique<TFrmOutCondDlt>();
        EXPECT_TRUE(test::EscClosesFrom(*d, c.control));
        EXPECT_EQ(d->result(), int(QDialog::Rejected));
    }
}

// The invoice line list closes by Esc from its type box as from its list,
// not from a tool button.
TEST_P(TradeQueryWindowsTest, InvoiceLinesCloseByEscFromTheTypeBoxAndTheList) {
    struct Case {
        const char* control;
        bool closes;
    };
    for (const Case& c : {Case{"CbxType", true}, Case{"DBGridEh1", true}, Case{"BtLook", false}}) {
        SCOPED_TRACE(c.control);
        auto* lines = qobject_cast<TPiaoStatWindow*>(main_->ShowMDIChild(forms::TFrmOutPiaoDlt));
        ASSERT_NE(lines, nullptr);
        EXPECT_EQ(test::EscClosesFromThenClose(*lines, c.control), c.closes);
        ASSERT_TRUE(
            QTest::qWaitFor([&] { return main_->FindMDIChild(forms::TFrmOutPiaoDlt) == nullptr; }));
    }
}

// The line dialog's goods edit: "按商品类别" leaves the edit as it stands,
// text and code, now read as a category; "按商品编码" empties it.
TEST_P(TradeQueryWindowsTest, InvoiceLineDialogGoodsOrCategory) {
    TFrmPiaoDltCond d(true);
    d.show();
    d.EditGoods->setText(QStringLiteral("五金"));
    TFrmBaseCond::SetEditCode(d.EditGoods, QStringLiteral("01"));
    d.Radio2->click();
    EXPECT_EQ(d.EditGoods->text(), QStringLiteral("五金"));
    EXPECT_EQ(TFrmBaseCond::EditCode(d.EditGoods), QStringLiteral("01"));
    d.DateFrom->setDate(QDate(2026, 1, 1));
    d.BtConfirm->click();
    const QuerySelect s = PiaoStatSelect(true, PiaoLevel::Lines, d.WhereText);
    QSqlQuery q = conn().select(s.sql(conn().dialect(), QString()), s.condition().values());
    QSet<QString> goods;
    while (q.next()) goods << q.value(QStringLiteral("GoodsId")).toString();
    EXPECT_EQ(goods, (QSet<QString>{"G01", "G02"}));
    d.Radio1->click();
    EXPECT_EQ(d.EditGoods->text(), QString());
}

// The invoice dialogs sum up each filled text as it was typed, blanks and all.
TEST_P(TradeQueryWindowsTest, InvoiceDialogsSumUpTheTextsAsTyped) {
    for (const bool sales : {true, false}) {
        SCOPED_TRACE(sales ? "sales" : "purchases");
        const QString partner = sales ? QStringLiteral("客户:") : QStringLiteral("供应商:");
        TFrmPiaoCond summary(sales);
        summary.show();
        summary.EditBillNo->setText(QStringLiteral(" XS1"));
        summary.EditClient->setText(QStringLiteral("客户甲 "));
        summary.EditOriginalNo->setText(QStringLiteral("  "));
        summary.BtConfirm->click();
        EXPECT_EQ(summary.CondText,
                  QStringLiteral("单号: XS1  ") + partner + QStringLiteral("客户甲   发票号:    "));
        TFrmPiaoDltCond lines(sales);
        lines.show();
        lines.EditGoods->setText(QStringLiteral(" 螺丝"));
        lines.BtConfirm->click();
        EXPECT_EQ(lines.CondText, QStringLiteral("商品: 螺丝"));
    }
}

// The date test of each dialog: the sales side counts whole days (a time of
// day on the last day counts), the others compare the stored date with the
// last day itself.
TEST_P(TradeQueryWindowsTest, EachDialogsDateTestCountsWholeDaysOnTheSalesSideOnly) {
    const struct {
        const char* dialog;
        const char* lastBound;
    } cases[] = {
        {forms::TFrmOutCondDlt, "2027-01-01"},     {forms::TFrmOutOrderCond, "2027-01-01"},
        {forms::TFrmOutGainCond, "2027-01-01"},    {forms::TFrmOutCondOper, "2027-01-01"},
        {forms::TFrmOutPiaoCond, "2027-01-01"},    {forms::TFrmOutPiaoDltCond, "2027-01-01"},
        {forms::TFrmOutCondDlt1, "2027-01-01"},    {forms::TFrmOutOrderCond1, "2027-01-01"},
        {forms::TFrmInCondDlt, "2026-12-31"},      {forms::TFrmInOrderCond, "2026-12-31"},
        {forms::TFrmInPiaoCond, "2026-12-31"},     {forms::TFrmInPiaoDltCond, "2026-12-31"},
        {forms::TFrmInCondDlt1, "2026-12-31"},     {forms::TFrmInOrderCond1, "2026-12-31"},
        {forms::TFrmMoveCondDlt1, "2026-12-31"},   {forms::TFrmStockCondDlt1, "2026-12-31"},
        {forms::TFrmProdInCond1, "2026-12-31"},    {forms::TFrmMixCond1, "2026-12-31"},
        {forms::TFrmProjectCond1, "2026-12-31"},   {forms::TFrmMoveCondDlt, "2026-12-31"},
        {forms::TFrmStockCondDlt, "2026-12-31"},   {forms::TFrmOtherOutCondDlt, "2026-12-31"},
        {forms::TFrmOtherInCondDlt, "2026-12-31"}, {forms::TFrmCombCondDlt, "2026-12-31"},
        {forms::TFrmProdInCond, "2026-12-31"},     {forms::TFrmMarProjCond, "2026-12-31"},
        {forms::TFrmMarTaskCond, "2026-12-31"},    {forms::TFrmMarTaskProgCond, "2026-12-31"},
        {forms::TFrmProdCheckCond, "2026-12-31"},  {forms::TFrmMarCondOutDlt, "2026-12-31"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dialog);
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(c.dialog)));
        auto* d = qobject_cast<TFrmBaseCond*>(form.get());
        ASSERT_NE(d, nullptr);
        d->show();
        d->DateFrom->setDate(QDate(2026, 12, 1));
        d->DateTo->setDate(QDate(2026, 12, 31));
        d->BtConfirm->click();
        ASSERT_TRUE(d->result() == QDialog::Accepted);
        EXPECT_EQ(d->WhereText.values().mid(0, 2),
                  (QVariantList{QStringLiteral("2026-12-01"), QString::fromLatin1(c.lastBound)}));
    }
}

TEST_P(TradeQueryWindowsTest, RefusedRightsAndCancelledDialogsOpenNothing) {
    // A cancelled menu dialog opens nothing.
    dialogs_.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    main_->ClickMenuItem(QStringLiteral("NQryOutGoods"));
    EXPECT_EQ(window(forms::TFrmOutGoods), nullptr);
    // A refused menu right: the refusal and nothing opened.
    deny("FrmOutDept");
    main_->ClickMenuItem(QStringLiteral("NQryOutDept"));
    EXPECT_EQ(window(forms::TFrmOutDept), nullptr);
    EXPECT_EQ(dialogs_.messages().size(), 1);
    // A refused drill-down right opens no line list, and no document.
    confirmNext<TFrmOutCondDlt>();
    main_->ClickMenuItem(QStringLiteral("NQryOutGoods"));
    TTradeQueryWindow* goods = window(forms::TFrmOutGoods);
    ASSERT_NE(goods, nullptr);
    deny("FrmOutGoodsDlt");
    goods->BtLook->click();
    EXPECT_EQ(window(forms::TFrmOutGoodsDlt), nullptr);
    confirmNext<TFrmOutCondDlt>();
    main_->ClickMenuItem(QStringLiteral("NQryOutClientDlt"));
    deny("FrmBillOut");
    window(forms::TFrmOutClientDlt)->BtLook->click();
    EXPECT_EQ(main_->FindMDIChild(forms::TFrmBillOut), nullptr);
    EXPECT_EQ(dialogs_.messages().size(), 3);
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

// A line of the purchase, return, order and quotation lists opens its
// document read-only (only printing left): the receipt re-selected as the one
// document, the others located among the month's documents of their window,
// so that "后单" still reaches a neighbour where the month has one.
TEST_P(TradeQueryWindowsTest, LinesOpenTheirDocumentReSelectedOrLocated) {
    const struct {
        const char* item;
        const char* window;
        const char* form;
        const char* opened;
        const char* afterNext;  // shown after "后单"
    } rows[] = {
        {"NQryInSupplierDlt", forms::TFrmINSupplierDlt, forms::TFrmBillIn, "JH1", "JH1"},
        {"NQryInBack", forms::TFrmINBack, forms::TFrmBillInT, "JT1", "JT1"},
        {"N67", forms::TFrmINOrder, forms::TFrmOrderIn, "JD1", "JD1"},
        {"N64", forms::TFrmOutOrder, forms::TFrmOrderOut, "XD1", "XD2"},
        {"NQryInBjDlt", forms::TFrmINBj, forms::TFrmBillInbj, "JB1", "JB1"},
        {"NQryOutBjDlt", forms::TFrmOutBj, forms::TFrmBillOutBj, "XB1", "XB1"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.item);
        confirmNext<TFrmBaseCond>();
        main_->ClickMenuItem(QString::fromLatin1(r.item));
        TTradeQueryWindow* list = window(r.window);
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(values(list, "BillNo").value(0), QString::fromLatin1(r.opened));
        list->BtLook->click();
        auto* bill = dynamic_cast<TMDIBaseBill*>(main_->FindMDIChild(QString::fromLatin1(r.form)));
        ASSERT_NE(bill, nullptr);
        EXPECT_EQ(bill->CurrentBillNo, QString::fromLatin1(r.opened));
        EXPECT_TRUE(bill->BtPrint->isEnabled());
        for (QPushButton* b : {bill->BtAdd, bill->BtEdit, bill->BtDelete, bill->BtClose})
            EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
        bill->BtNextClick();
        EXPECT_EQ(bill->CurrentBillNo, QString::fromLatin1(r.afterNext));
    }
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(TradeQueryWindowsTest, GainLinesFromEitherSummaryComeByGoodsWithTheirRates) {
    confirmNext<TFrmOutGainCond>();
    main_->ClickMenuItem(QStringLiteral("NQryOutGain"));
    TTradeQueryWindow* gain = window(forms::TFrmOutGain);
    ASSERT_NE(gain, nullptr);
    EXPECT_EQ(values(gain, "GoodsId"), (QStringList{"G01", "G02", "G03"}));
    EXPECT_EQ(values(gain, "GainRate").value(2), QString());
    EXPECT_EQ(numbers(gain, "GainRate").mid(0, 2), (QList<double>{14.29, 50}));
    gain->BtLook->click();
    TTradeQueryWindow* lines = window(forms::TFrmOutGainDlt);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(values(lines, "BillNo"), (QStringList{"XS1", "XS3"}));
    EXPECT_EQ(numbers(lines, "GainRate"), (QList<double>{40, -20}));
    // Quantities and amounts show with the account set's decimals.
    EXPECT_EQ(lines->ADOQueryBill->fieldByName(QStringLiteral("sums")).displayFormat(),
              ZeroFormatStr(Rt().SumDeci));
    EXPECT_EQ(lines->ADOQueryBill->fieldByName(QStringLiteral("BackQty")).displayFormat(),
              ZeroFormatStr(Rt().QuantDeci));
    // From the menu the lines come by date.
    confirmNext<TFrmOutGainCond>();
    main_->ClickMenuItem(QStringLiteral("N45"));
    EXPECT_EQ(values(lines, "BillNo"), (QStringList{"XS1", "XS1", "XS3", "XS2"}));
    // From "客户销售毛利" the customer's lines come by goods as well (by date
    // they would be G01 G02 G01).
    confirmNext<TFrmOutGainCond>();
    main_->ClickMenuItem(QStringLiteral("NOutClientGain"));
    TTradeQueryWindow* clients = window(forms::TFrmOutClientGain);
    ASSERT_NE(clients, nullptr);
    ASSERT_EQ(values(clients, "Client").value(0), QStringLiteral("C01"));
    clients->BtLook->click();
    EXPECT_EQ(values(lines, "GoodsId"), (QStringList{"G01", "G01", "G02"}));
}

TEST_P(TradeQueryWindowsTest, EachWindowCarriesItsButtonsAndGridHint) {
    const struct {
        const char* window;
        const char* look;  // BtLook's caption; empty: none
        const char* hint;  // the grid's hint
        bool dblClick;     // a double click does what BtLook does
    } cases[] = {
        // the delivery and receipt lines open their document without a hint
        {forms::TFrmOutClientDlt, "查看单据", "", true},
        {forms::TFrmOutBack, "查看单据", "双击查看单据", true},
        {forms::TFrmINSupplierDlt, "查看单据(&L)", "", true},
        {forms::TFrmINGoodsDlt, "查看单据", "", true},
        {forms::TFrmINOperationerDlt, "查看单据", "", true},
        {forms::TFrmINBack, "查看单据(&L)", "双击查看单据", true},
        {forms::TFrmOutOrderNot, "查看单据(&L)", "双击查看单据", true},
        {forms::TFrmINBj, "查看单据(&L)", "双击查看单据", true},
        {forms::TFrmOutClient, "查看明细", "双击查看明细", true},
        {forms::TFrmINDept, "查看明细", "双击查看明细", true},
        {forms::TFrmOutOperationersa, "查看明细", "双击查看明细", true},
        {forms::TFrmSaleBackGoods, "销售明细", "双击查看明细", true},
        {forms::TFrmBuyBackSupplier, "进货明细", "双击查看明细", true},
        // the gross-profit summaries lead on by the button only
        {forms::TFrmOutGain, "查看明细", "", false},
        {forms::TFrmOutClientGain, "查看明细", "", false},
        {forms::TFrmOutGainDlt, "", "", false},
        {forms::TFrmOutGoodsList, "", "", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<TFrmBaseD> form(CreateForm(QString::fromLatin1(c.window)));
        auto* w = qobject_cast<TTradeQueryWindow*>(form.get());
        ASSERT_NE(w, nullptr) << c.window;
        EXPECT_EQ(w->BtLook ? w->BtLook->text() : QString(), QString::fromUtf8(c.look)) << c.window;
        EXPECT_EQ(w->DBGridEh1->toolTip(), QString::fromUtf8(c.hint)) << c.window;
        EXPECT_EQ(bool(w->DBGridEh1->OnDblClick), c.dblClick) << c.window;
    }
    std::unique_ptr<TFrmBaseD> clientGain(CreateForm(forms::TFrmOutClientGain));
    EXPECT_EQ(qobject_cast<TTradeQueryWindow*>(clientGain.get())->BtFind->text(),
              QStringLiteral("查询 (&F)"));
}

TEST_P(TradeQueryWindowsTest, SalesmanPerformanceLeadsToHisLinesOfThePeriod) {
    confirmNext<TFrmOutCondDlt>();
    main_->ClickMenuItem(QStringLiteral("N61"));
    TTradeQueryWindow* perf = window(forms::TFrmOutOperationersa);
    ASSERT_NE(perf, nullptr);
    EXPECT_EQ(values(perf, "BillNo"), (QStringList{"XS1", "XS1", "XS3", "XS2"}));
    perf->ADOQueryBill->last();  // XS2, salesman O2
    perf->BtLook->click();
    TTradeQueryWindow* lines = window(forms::TFrmOutOperationerDlt);
    ASSERT_NE(lines, nullptr);
    EXPECT_EQ(values(lines, "BillNo"), (QStringList{"XS3", "XS2"}));
    // Its re-query asks the salesman dialog.
    bool asked = false;
    dialogs_.onDialog([&asked](QDialog* d) {
        asked = qobject_cast<TFrmOutCondOper*>(d) != nullptr;
        return int(QDialog::Rejected);
    });
    perf->BtFind->click();
    EXPECT_TRUE(asked);
    EXPECT_EQ(values(perf, "BillNo").size(), 4);  // cancelled: the rows stay
}

TEST_P(TradeQueryWindowsTest, RankingAndUnsoldGoodsShowModally) {
    confirmNext<TFrmOutCondDlt>();
    QStringList ranked, rates;
    bool chart = false;
    // The chart window of the statistics, as registered by name: what it is handed.
    QVariantMap charted;
    int chartRows = 0;
    RegisterOpener(forms::TFrmGoodsStatChart, [&](const QVariantMap& a) -> TFrmBaseD* {
        charted = a;
        auto* rows =
            reinterpret_cast<db::DataSet*>(a.value(QStringLiteral("Rows")).value<quintptr>());
        chartRows = rows ? rows->recordCount() : -1;
        return nullptr;
    });
    dialogs_.onDialog([&](QDialog* d) {
        auto* w = qobject_cast<TTradeQueryWindow*>(d);
        EXPECT_NE(w, nullptr);
        if (!w) return int(QDialog::Rejected);
        ranked = values(w, "GoodsId");
        rates = values(w, "SumRate");
        chart = w->BtChart->isEnabled();
        w->BtChart->click();
        return int(QDialog::Accepted);
    });
    main_->ClickMenuItem(QStringLiteral("NOutGoodsList"));
    ClearDrillOpeners();
    EXPECT_EQ(ranked, (QStringList{"G01", "G02", "G03"}));
    EXPECT_EQ(rates.size(), 3);
    EXPECT_TRUE(chart);
    EXPECT_EQ(chartRows, 3);
    EXPECT_EQ(charted.value(QStringLiteral("LabelField")).toString(), QStringLiteral("GoodsId"));
    EXPECT_EQ(charted.value(QStringLiteral("QtyField")).toString(), QStringLiteral("Quantity"));
    EXPECT_EQ(charted.value(QStringLiteral("SumField")).toString(), QStringLiteral("Sums"));
    EXPECT_EQ(charted.value(QStringLiteral("GainField")).toString(), QStringLiteral("GainSum"));

    QStringList unsold;
    dialogs_.onDialog([&](QDialog* d) {
        auto* w = qobject_cast<TTradeQueryWindow*>(d);
        if (w) unsold = values(w, "GoodsId");
        return int(QDialog::Accepted);
    });
    main_->ClickMenuItem(QStringLiteral("N80"));
    // G02 (limit 0) was last sold before today; G03 has no limit, G04 no sale.
    EXPECT_TRUE(unsold.contains(QStringLiteral("G02")));
    EXPECT_FALSE(unsold.contains(QStringLiteral("G03")));
    EXPECT_FALSE(unsold.contains(QStringLiteral("G04")));
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(TradeQueryWindowsTest, RankingReQueryOverAPeriodWithoutSalesShowsNoRowsOfBefore) {
    confirmNext<TFrmOutCondDlt>();
    QStringList before, after;
    QString caption;
    dialogs_.onDialog([&](QDialog* d) {
        auto* w = qobject_cast<TTradeQueryWindow*>(d);
        EXPECT_NE(w, nullptr);
        if (!w) return int(QDialog::Rejected);
        before = values(w, "Client");
        dialogs_.onDialog([](QDialog* c) {
            auto* dlg = qobject_cast<TFrmOutCondDlt*>(c);
            EXPECT_NE(dlg, nullptr);
            if (!dlg) return int(QDialog::Rejected);
            dlg->DateFrom->setDate(QDate(2025, 1, 1));
            dlg->DateTo->setDate(QDate(2025, 1, 31));
            dlg->BtConfirm->click();
            return dlg->result();
        });
        w->BtFind->click();
        after = values(w, "Client");
        caption = w->LbCaption->text();
        return int(QDialog::Accepted);
    });
    main_->ClickMenuItem(QStringLiteral("NOutClientList"));
    EXPECT_FALSE(before.isEmpty());
    // The caption names January 2025: December's ranking must not stay under it.
    EXPECT_TRUE(caption.contains(QStringLiteral("2025-01-01")));
    EXPECT_TRUE(after.isEmpty());
    EXPECT_TRUE(dialogs_.allAnswersUsed());
}

TEST_P(TradeQueryWindowsTest, OpenOrdersReQueryWithTheGeneralDialog) {
    confirmNext<TFrmOutOrderCond>();
    main_->ClickMenuItem(QStringLiteral("N65"));
    TTradeQueryWindow* open = window(forms::TFrmOutOrderNot);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(values(open, "BillNo"), (QStringList{"XD1"}));
    // The re-query offers the storage, customer category and goods supplier.
    confirmNext<TFrmOutCondDlt>([](TFrmOutCondDlt& d) {
        EXPECT_NE(d.EditStorage, nullptr);
        d.EditSupplier->setText(QStringLiteral("S02"));
    });
    open->BtFind->click();
    EXPECT_EQ(values(open, "BillNo"), (QStringList{}));
    EXPECT_EQ(window(forms::TFrmOutOrder), nullptr);  // twins never stand in for each other
}

TEST_P(TradeQueryWindowsTest, ReturnStatisticsLeadToTheSalesAndTheReturnLines) {
    confirmNext<TFrmOutCondDlt>();
    main_->ClickMenuItem(QStringLiteral("NQrySaleBackClient"));
    TTradeQueryWindow* stat = window(forms::TFrmSaleBackClient);
    ASSERT_NE(stat, nullptr);
    EXPECT_EQ(values(stat, "Client"), (QStringList{"C01", "C02"}));
    EXPECT_EQ(numbers(stat, "BackSum"), (QList<double>{10, 0}));
    // The footer sums the returned columns, not the sold ones.
    for (int i = 0; i < stat->DBGridEh1->Columns()->Count(); ++i) {
        TZdColumn* c = stat->DBGridEh1->Columns()->GetColumn(i);
        if (c->FieldName() == QStringLiteral("OutQty") ||
            c->FieldName() == QStringLiteral("OutSum")) {
            EXPECT_NE(c->Footer.ValueType, fvtSum) << c->FieldName().toStdString();
        }
        if (c->FieldName() == QStringLiteral("BackSum")) {
            EXPECT_EQ(c->Footer.ValueType, fvtSum);
        }
    }
    stat->BtLook1->click();  // "退货明细" of C01
    TTradeQueryWindow* back = window(forms::TFrmOutBack);
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(values(back, "BillNo"), (QStringList{"XT1"}));
    EXPECT_EQ(back->LbCaption->text(), stat->LbCaption->text());
    stat->BtLook->click();  // "销售明细" of C01
    TTradeQueryWindow* sold = window(forms::TFrmOutClientDlt);
    ASSERT_NE(sold, nullptr);
    EXPECT_EQ(values(sold, "BillNo"), (QStringList{"XS1", "XS1", "XS3"}));
    // The return line opens its return read-only.
    back->BtLook->click();
    auto* bill = dynamic_cast<TMDIBaseBill*>(main_->FindMDIChild(forms::TFrmBillOutT));
    ASSERT_NE(bill, nullptr);
    EXPECT_EQ(bill->CurrentBillNo, QStringLiteral("XT1"));
    EXPECT_TRUE(bill->BtPrint->isEnabled());
    EXPECT_FALSE(bill->BtEdit->isEnabled());
}

ERP_ON_BOTH_ENGINES(TradeQueryWindowsTest);

}  // namespace
}  // namespace erp::queries_test
