// The document browser as a user meets it (offscreen, by component name,
// dialogs scripted): the kinds, the listing with its condition dialogs, the
// count and the lines, the operator rule, review one and all, the reversal
// from the list, the print heading and the saved layout.

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <tuple>
#include <utility>

#include "frame/MainMenu.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "frame/uMain.h"
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/SqlQuery.h"
#include "platform/office/DesktopOpen.h"
#include "platform/office/SheetReader.h"
#include "queries/BillBrowser.h"
#include "queries/BillCondDialogs.h"
#include "queries/BillForms.h"
#include "queries/core/BillKinds.h"
#include "tests/queries/core/RefusedDocuments.h"
#include "tests/support/EscKeys.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/trade/core/TradeCoreFixture.h"
#include "zdlib/DBGridEh.h"
#include "zdlib/RMFormReport.h"
#include "zdlib/uZdDBGridColumns.h"

namespace erp::trade_core_test {
namespace {

using queries::TFrmBillCond;
using queries::TFrmQryBill;
using test::ScriptedDialogs;

class BillBrowserTest : public TradeCoreFixture {
  protected:
    void SetUp() override {
        TradeCoreFixture::SetUp();
        if (IsSkipped()) return;
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("张三");
        Rt().SysDate = settings_.SysDate;
        Rt().PriceDeci = Rt().QuantDeci = Rt().SumDeci = 2;
        Rt().IsBrow = false;
        Rt().Duty.clear();
        SetDMData(std::make_unique<TDMData>(openAnother()));
        queries::RegisterBillForms();
        openingStock(QStringLiteral("G1"), QStringLiteral("01"), 50, 400, 8);
        exec("INSERT INTO Client (Id, Name, IsClient) VALUES ('C02', '临时客户', 1)");
        auto issue = [&](const char* client, QList<TcLine> rows) {
            TradeHeader h = header(TradeKind::Issue);
            h.PartnerId = QString::fromLatin1(client);
            return saveNew(TradeKind::Issue, h, rows);
        };
        d1_ = issue("C01", {{QStringLiteral("G1"), QStringLiteral("01"), 2, 120, 0, 0, {}},
                            {QStringLiteral("G1"), QStringLiteral("01"), 1, 110, 0, 0, {}}});
        d2_ = issue("C02", {{QStringLiteral("G1"), QStringLiteral("01"), 3, 100, 0, 0, {}}});
        // Another operator's delivery, in the other warehouse.
        settings_.UseName = QStringLiteral("王五");
        exec(
            "INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, CostPrice, FirstQty, "
            "FirstSum, FirstPrice) VALUES ('G2', '02', 10, 500, 50, 10, 500, 50)");
        d3_ = issue("C01", {{QStringLiteral("G2"), QStringLiteral("02"), 1, 70, 0, 0, {}}});
        settings_.UseName = QStringLiteral("张三");
        // The customer of the second delivery is gone.
        exec("DELETE FROM Client WHERE Id = 'C02'");
    }
    void TearDown() override {
        form_.reset();
        if (!IsSkipped()) {
            ClearMenuRegistrations();
            SetDMData(nullptr);
        }
        TradeCoreFixture::TearDown();
    }
    TFrmQryBill& form() {
        if (!form_) {
            form_ = std::make_unique<TFrmQryBill>();
            form_->show();
        }
        return *form_;
    }
    // Runs "查询条件" with the dialog filled by `fill`.
    void query(ScriptedDialogs& dialogs, const std::function<void(TFrmBillCond&)>& fill = {}) {
        dialogs.onDialog([fill](QDialog* d) {
            auto* cond = qobject_cast<TFrmBillCond*>(d);
            EXPECT_NE(cond, nullptr);
            if (!cond) return int(QDialog::Rejected);
            cond->DateFrom->setDate(QDate(2026, 12, 1));
            if (fill) fill(*cond);
            cond->BtConfirm->click();
            return cond->result();
        });
        form().BtFind->click();
        EXPECT_TRUE(dialogs.allAnswersUsed())
            << dialogs.messages().join(QLatin1Char('|')).toStdString();
    }
    // The listed numbers, sorted: the list itself comes unsorted, as the
    // engine reads the rows (inOrder: as listed).
    QStringList listed(bool inOrder = false) {
        QStringList out;
        db::SqlQuery& q = *form().AdoqBillMast;
        if (!q.active()) return out;
        const QString current = q.active() && !q.isEmpty()
                                    ? q.fieldByName(QStringLiteral("BillNo")).asString()
                                    : QString();
        for (q.first(); !q.eof(); q.next())
            out << q.fieldByName(QStringLiteral("BillNo")).asString();
        if (!current.isEmpty()) q.locate(QStringLiteral("BillNo"), current);
        if (!inOrder) out.sort();
        return out;
    }
    void deny(const QString& module, const char* right) {
        exec("DELETE FROM UserModule WHERE UseCode = 'Admin' AND ModuleId = ?", {module});
        conn().execute(
            QStringLiteral(
                "INSERT INTO UserModule (UseCode, ModuleId, %1) VALUES ('Admin', ?, 'ㄨ')")
                .arg(QLatin1String(right)),
            {module});
    }
    QString checkStr(const QString& no) {
        return value(QStringLiteral("SELECT CheckStr FROM GoodsOut WHERE BillNo = ?"), {no})
            .toString();
    }

    std::unique_ptr<TFrmQryBill> form_;
    QString d1_, d2_, d3_;
};

TEST_P(BillBrowserTest, KindsListsCountAndLines) {
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    // Opening: kind 0, its caption, empty lists and date caption.
    ASSERT_EQ(f.CmbType->count(), 18);
    EXPECT_EQ(f.CmbType->currentIndex(), 0);
    EXPECT_EQ(f.windowTitle(), QStringLiteral("单据查询--销售订单"));
    EXPECT_FALSE(f.AdoqBillMast->active());
    EXPECT_TRUE(f.LbCaption->text().isEmpty());
    // "查询条件" stands above the lists with the kind and the review buttons.
    EXPECT_EQ(f.BtFind->parentWidget(), f.Panel1);
    EXPECT_EQ(f.BtFind->text(), QStringLiteral("查询条件"));
    EXPECT_EQ(f.findChildren<QToolButton*>(QStringLiteral("BtFind")).size(), 1);
    const struct {
        int index;
        const char* item;
        const char* caption;
        const char* master;
        const char* detail;
        const char* module;
        bool available;
    } kinds[] = {
        {1, "销售出仓单", "单据查询--销售出仓单", "GoodsOut", "DetailGsO", "FrmBillOut", true},
        {3, "进货入仓单", "单据查询--进货入仓单", "GoodsIn", "DetailGsIn", "FrmBillIn", true},
        {6, "调拨单", "单据查询--调拨单", "GoodsMove", "DetailGsM", "FrmBillMove", true},
        {10, "成品入仓单", "单据查询--产品入仓单", "GoodsProdIn", "DetailProdIn", "FrmBillProdIn",
         true},
        {15, "生产配料单", "单据查询--生产配料单", "GoodsMix", "DetailGsMix", "FrmBillMix", true},
        {17, "生产任务单", "单据查询--生产任务单", "GoodsProdTask", "DetailProdTask",
         "FrmBillProdTask", true},
    };
    auto* model = qobject_cast<QStandardItemModel*>(f.CmbType->model());
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.item);
        EXPECT_EQ(f.CmbType->itemText(k.index), QString::fromUtf8(k.item));
        ASSERT_NE(model, nullptr);
        EXPECT_EQ(model->item(k.index)->isEnabled(), k.available);
        if (!k.available) continue;
        f.SetKind(k.index);
        EXPECT_EQ(f.windowTitle(), QString::fromUtf8(k.caption));
        EXPECT_EQ(f.MasterTable, QString::fromLatin1(k.master));
        EXPECT_EQ(f.DetailTable, QString::fromLatin1(k.detail));
        EXPECT_EQ(f.ModuleId, QString::fromLatin1(k.module));
    }

    f.CmbType->setCurrentIndex(1);
    f.CmbTypeClick();
    query(dialogs);
    EXPECT_EQ(listed(), (QStringList{d1_, d2_, d3_}));
    EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:3"));
    EXPECT_EQ(f.LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    // The customer gone: listed with an empty name.
    f.AdoqBillMast->locate(QStringLiteral("BillNo"), d2_);
    EXPECT_TRUE(f.AdoqBillMast->fieldByName(QStringLiteral("ClientName")).asString().isEmpty());
    // The lines of the current document, in line order, with goods and warehouse names.
    f.AdoqBillMast->locate(QStringLiteral("BillNo"), d1_);
    ASSERT_EQ(f.AdoqBillDlt->recordCount(), 2);
    f.AdoqBillDlt->first();
    EXPECT_EQ(f.AdoqBillDlt->fieldByName(QStringLiteral("ItemIndex")).asInteger(), 1);
    EXPECT_EQ(f.AdoqBillDlt->fieldByName(QStringLiteral("GoodsName")).asString(),
              QStringLiteral("电动机"));
    EXPECT_EQ(f.AdoqBillDlt->fieldByName(QStringLiteral("StorageName")).asString(),
              QStringLiteral("成品仓"));

    // A cancelled dialog keeps the lists and the date caption; the last
    // query's condition is given up before the dialog.
    EXPECT_FALSE(f.WhereText.isEmpty());
    dialogs.onDialog([](QDialog*) { return int(QDialog::Rejected); });
    f.BtFind->click();
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(f.LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
    EXPECT_TRUE(f.WhereText.isEmpty());

    // The conditions of the sales dialog as a table of inputs and documents found.
    const struct {
        const char* what;
        std::function<void(TFrmBillCond&)> fill;
        QStringList found;
    } conditions[] = {
        {"number", [](TFrmBillCond& c) { c.EditBillNo->setText(QStringLiteral("002")); }, {d2_}},
        {"customer typed",
         [](TFrmBillCond& c) { c.EditClient->setText(QStringLiteral("C01")); },
         {d1_, d3_}},
        {"warehouse of a line",
         [](TFrmBillCond& c) { c.EditStorage->setText(QStringLiteral("02")); },
         {d3_}},
        // A warehouse chosen, then retyped: the chosen code stays and matches too.
        {"warehouse chosen and retyped",
         [](TFrmBillCond& c) {
             c.EditStorage->setText(QStringLiteral("成品仓"));
             TFrmBillCond::SetEditCode(c.EditStorage, QStringLiteral("01"));
             QTest::keyClicks(c.EditStorage, QStringLiteral("X"));
         },
         {d1_, d2_}},
        {"salesman",
         [](TFrmBillCond& c) { c.EditOperationer->setText(QStringLiteral("001")); },
         {d1_, d2_, d3_}},
        {"nothing dated", [](TFrmBillCond& c) { c.DateTo->setDate(QDate(2026, 12, 5)); }, {}},
    };
    for (const auto& c : conditions) {
        SCOPED_TRACE(c.what);
        query(dialogs, c.fill);
        EXPECT_EQ(listed(), c.found);
    }
    EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("单据数量:0"));
    EXPECT_FALSE(f.AdoqBillDlt->active());

    // The browser lists everyone's documents, also to an operator whom the
    // account set's rule keeps to his own in the document windows.
    Rt().IsBrow = true;
    Rt().Duty = QStringLiteral("操作员");
    query(dialogs);
    EXPECT_EQ(listed(), (QStringList{d1_, d2_, d3_}));
}

// The names each kind's list brings in, and the clerk typed by name in the
// plan and task dialog. A purchase order names its supplier from the
// partners, as every purchase document does: the separate supplier list,
// here holding another firm under the same code, is not read.
TEST_P(BillBrowserTest, UpperListNamesThePartnerPeopleAndProductOfItsKind) {
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    exec("INSERT INTO Supplier (Id, Name) VALUES ('S01', '另一供应商')");
    const struct {
        int kind;
        const char* columns;  // "Client, Operationer" ...
        QStringList values;
        QList<std::pair<const char*, const char*>> names;
    } kinds[] = {
        {0,
         "Client, Operationer",
         {"C01", "001"},
         {{"ClientName", "华东电器商行"}, {"OperationerName", "李四"}}},
        {2,
         "Supplier, Operationer",
         {"S01", "001"},
         {{"SupplierName", "北方钢材厂"}, {"OperationerName", "李四"}}},
        {6, "Clerk", {"001"}, {{"ClerkName", "李四"}}},
        {15,
         "Operationer, ProcGoodsId",
         {"001", "G1"},
         {{"ClerkName", "李四"}, {"ProcGoodsName", "电动机"}}},
        {17,
         "Clerk, ProcGoodsId",
         {"001", "G2"},
         {{"ClerkName", "李四"}, {"ProcGoodsName", "水泵"}}},
    };
    for (const auto& k : kinds) {
        const queries::BillKind& kind = *queries::BillKindAt(k.kind);
        SCOPED_TRACE(kind.item.toStdString());
        QVariantList params{QStringLiteral("N%1").arg(k.kind), QStringLiteral("2026-12-10")};
        for (const QString& v : k.values) params << v;
        conn().execute(QStringLiteral("INSERT INTO %1 (BillNo, Dates, %2) VALUES (?, ?%3)")
                           .arg(kind.masterTable, QLatin1String(k.columns),
                                QStringLiteral(", ?").repeated(k.values.size())),
                       params);
        f.SetKind(k.kind);
        query(dialogs);
        ASSERT_EQ(listed(), QStringList{params.first().toString()});
        for (const auto& [column, name] : k.names)
            EXPECT_EQ(f.AdoqBillMast->fieldByName(QLatin1String(column)).asString(),
                      QString::fromUtf8(name))
                << column;
    }
    // A clerk typed by name finds the task of that clerk, not one without a clerk.
    exec("INSERT INTO GoodsProdTask (BillNo, Dates) VALUES ('N17X', '2026-12-10')");
    query(dialogs, [](TFrmBillCond& c) { c.EditClerk->setText(QStringLiteral("李四")); });
    EXPECT_EQ(listed(), QStringList{QStringLiteral("N17")});
    EXPECT_EQ(f.CondText, QString());  // the browser keeps no summary
}

TEST_P(BillBrowserTest, ReviewOneAndAllAndReverseInPlace) {
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    f.SetKind(1);
    query(dialogs);
    f.AdoqBillMast->locate(QStringLiteral("BillNo"), d2_);
    // The list has no footer row (no totals over documents of one kind).
    EXPECT_EQ(f.DBGridEh1->FooterRowCount(), 0);
    f.BtCheck->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("审核成功!"));
    EXPECT_EQ(checkStr(d2_), QStringLiteral("已审核"));
    EXPECT_EQ(checkStr(d1_), QStringLiteral("未审核"));
    EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("CheckStr")).asString(),
              QStringLiteral("已审核"));
    f.BtCheck->click();  // again: the same mark, the same message
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("审核成功!"));

    f.BtAllCheck->click();
    EXPECT_EQ(dialogs.messages().size(), 3);
    for (const QString& no : {d1_, d2_, d3_}) EXPECT_EQ(checkStr(no), QStringLiteral("已审核"));
    EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("BillNo")).asString(),
              listed(true).last());  // on the last row
    f.BtAllReCheck->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("反审核成功!"));
    for (const QString& no : {d1_, d2_, d3_}) EXPECT_EQ(checkStr(no), QStringLiteral("未审核"));

    // A refused right: its message, nothing marked.
    deny(QStringLiteral("FrmBillOut"), "RCheck");
    f.BtAllCheck->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("对不起,你没有审核权限!"));
    for (const QString& no : {d1_, d2_, d3_}) EXPECT_EQ(checkStr(no), QStringLiteral("未审核"));

    // The reversal: the source's new number shows in place, the list is not run again.
    f.AdoqBillMast->locate(QStringLiteral("BillNo"), d1_);
    f.BtChong->click();
    EXPECT_EQ(dialogs.messages().last(), QStringLiteral("红冲成功!"));
    EXPECT_EQ(listed().size(), 3);
    EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("BillNo")).asString(), d1_);
    EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("ChongNo")).asString(), f.NewBillNo);
    f.BtChong->click();
    EXPECT_EQ(dialogs.shown().last().text, QStringLiteral("此单已经红冲过了,不能再冲!"));
    // A kind that cannot be reversed.
    f.SetKind(13);
    exec(
        "INSERT INTO GoodsOutbj (BillNo, Dates, Client) VALUES ('XB261214001', '2026-12-10', "
        "'C01')");
    query(dialogs);
    f.BtChong->click();
    EXPECT_EQ(dialogs.shown().last().text, QStringLiteral("此种单不能红冲!"));
}

// A reversal whose commit lost its answer: the clerk is told the outcome is
// not known, never that it failed. Pressed again it is looked up first: one
// the server stored is told with its copy's number and shown in the list;
// one it did not store is done now. Either way the delivery is reversed once.
TEST_P(BillBrowserTest, AReversalWhoseAnswerWasLostIsDoneOnce) {
    using Stage = db::Connection::CommitStage;
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    f.SetKind(1);
    query(dialogs);
    db::Connection& shared = DMData().ADOConnection1();
    const struct {
        const char* name;
        Stage lostAt;  // before the commit: not stored; after it: stored
        QString source;
    } cases[] = {{"stored", Stage::AfterCommit, d1_}, {"not stored", Stage::BeforeCommit, d3_}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(f.AdoqBillMast->locate(QStringLiteral("BillNo"), c.source));
        bool lost = false;
        shared.setCommitHook([&](Stage at) {
            if (at != c.lostAt || lost) return;
            lost = true;
            throw db::DbError(db::DbError::Kind::CommitUnknown, QStringLiteral("reply lost"));
        });
        dialogs.clear();
        f.BtChong->click();
        shared.setCommitHook({});
        ASSERT_TRUE(lost);
        EXPECT_EQ(dialogs.messages(),
                  QStringList{QStringLiteral(
                      "提交时与数据库服务器的连接断开，无法确认红冲是否已经完成。"
                      "请在服务器恢复后再按一次“红冲”：已经完成的红冲只会告诉红冲单号，"
                      "不会重复红冲。")});

        dialogs.clear();
        f.BtChong->click();
        const QString redOf =
            QStringLiteral("SELECT %1 FROM GoodsOut WHERE ChongNo = ? AND isRed = 1");
        const QString red = value(redOf.arg(QStringLiteral("BillNo")), {c.source}).toString();
        EXPECT_EQ(count(redOf.arg(QStringLiteral("COUNT(*)")), {c.source}), 1);
        EXPECT_EQ(dialogs.messages(),
                  QStringList{
                      c.lostAt == Stage::AfterCommit
                          ? QStringLiteral("连接断开前提交的红冲已经完成，红冲单号为 %1。").arg(red)
                          : QStringLiteral("红冲成功!")});
        EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("BillNo")).asString(), c.source);
        EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("ChongNo")).asString(), red);
    }
}

// "全部审核" marks each listed document as its own change: a database error
// on one stops the loop there, those listed before it keep their mark (stored
// and listed), those after are not marked, and no success message is shown.
TEST_P(BillBrowserTest, AnErrorInTheReviewLoopKeepsTheRowsBefore) {
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    f.SetKind(1);
    query(dialogs);
    ASSERT_EQ(listed(), (QStringList{d1_, d2_, d3_}));
    if (conn().dialect().isPostgres()) {
        conn().execute(
            QStringLiteral(
                "CREATE FUNCTION out_refuse() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN "
                "IF NEW.billno = '%1' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$")
                .arg(d2_));
        conn().execute(
            QStringLiteral("CREATE TRIGGER out_refuse BEFORE UPDATE ON GoodsOut FOR "
                           "EACH ROW EXECUTE FUNCTION out_refuse()"));
    } else {
        conn().execute(QStringLiteral("CREATE TRIGGER out_refuse BEFORE UPDATE ON GoodsOut WHEN "
                                      "NEW.BillNo = '%1' BEGIN SELECT RAISE(ABORT, 'refused'); END")
                           .arg(d2_));
    }
    const QStringList order = listed(true);
    f.BtAllCheck->click();
    ASSERT_FALSE(dialogs.messages().isEmpty());
    EXPECT_NE(dialogs.messages().last(), QStringLiteral("审核成功!"));
    // In the list's order: the documents before the failing one marked, the rest not.
    const int failed = int(order.indexOf(d2_));
    for (int i = 0; i < order.size(); ++i) {
        SCOPED_TRACE(order[i].toStdString());
        const QString mark = i < failed ? QStringLiteral("已审核") : QStringLiteral("未审核");
        EXPECT_EQ(checkStr(order[i]), mark);
        f.AdoqBillMast->locate(QStringLiteral("BillNo"), order[i]);
        EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("CheckStr")).asString(), mark);
    }
}

// "红冲" on a document of every kind, as rows of one table: a kind that is
// never reversed, and a reversed document of any other kind, are refused in
// the plain box with the exact message (never the error box), nothing
// written. A change of kind empties the lists until the next query. The
// same document is reviewed and unreviewed like any other, reversed or not.
TEST_P(BillBrowserTest, EveryKindRefusesItsReversalInThePlainBoxAndIsReviewed) {
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    for (const queries::BillKind& kind : queries::BillKinds()) {
        SCOPED_TRACE(kind.item.toStdString());
        const bool refused = kind.reversal == queries::BillReversalRule::Refused;
        const QString no = queries_test::StoreRefusedDocument(conn(), kind);
        // The kind chosen by keyboard, as the user does: the lists stay empty
        // until the query.
        f.CmbType->setFocus();
        while (f.CmbType->currentIndex() < kind.index) QTest::keyClick(f.CmbType, Qt::Key_Down);
        EXPECT_EQ(f.windowTitle(), kind.caption);
        EXPECT_FALSE(f.AdoqBillMast->active());
        EXPECT_FALSE(f.AdoqBillDlt->active());
        EXPECT_EQ(f.LbBillQty->text(), QStringLiteral("共计单据数:"));
        query(dialogs);
        ASSERT_TRUE(f.AdoqBillMast->locate(QStringLiteral("BillNo"), no));
        // The list shows the number, and the reversing number of a kind that is reversed.
        EXPECT_NE(f.DBGridEh1->ColumnByFieldName(QStringLiteral("BillNo")), nullptr);
        if (!refused) {
            EXPECT_NE(f.DBGridEh1->ColumnByFieldName(QStringLiteral("ChongNo")), nullptr);
        }
        const QString master = QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.masterTable);
        const QString lines = QStringLiteral("SELECT COUNT(*) FROM %1").arg(kind.detailTable);
        const int masters = count(master), details = count(lines);
        const int journal = count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt"));
        dialogs.clear();
        QTest::mouseClick(f.BtChong, Qt::LeftButton);
        ASSERT_EQ(dialogs.shown().size(), 1);
        EXPECT_EQ(dialogs.shown().first().kind, QStringLiteral("message"));
        EXPECT_NE(dialogs.shown().first().title, QStringLiteral("错误"));
        EXPECT_EQ(dialogs.shown().first().text, refused
                                                    ? QStringLiteral("此种单不能红冲!")
                                                    : QStringLiteral("此单已经红冲过了,不能再冲!"));
        EXPECT_EQ(count(master), masters);
        EXPECT_EQ(count(lines), details);
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM GsInOutDlt")), journal);

        const QString mark =
            QStringLiteral("SELECT CheckStr FROM %1 WHERE BillNo = ?").arg(kind.masterTable);
        for (const auto& [button, stored, message] :
             {std::tuple{f.BtCheck, "已审核", "审核成功!"},
              std::tuple{f.BtReCheck, "未审核", "反审核成功!"}}) {
            QTest::mouseClick(button, Qt::LeftButton);
            EXPECT_EQ(dialogs.messages().last(), QString::fromUtf8(message));
            EXPECT_EQ(value(mark, {no}).toString(), QString::fromUtf8(stored));
            EXPECT_EQ(f.AdoqBillMast->fieldByName(QStringLiteral("CheckStr")).asString(),
                      QString::fromUtf8(stored));
        }
    }
}

TEST_P(BillBrowserTest, PrintHeadingAndLayoutSaved) {
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    // The layout items of the two grids and the export item.
    const struct {
        QMenu* menu;
        const char* name;
        const char* text;
    } items[] = {{f.PopupMenu1, "N2", "界面保存"},   {f.PopupMenu1, "N3", "上表格控制"},
                 {f.PopupMenu1, "N5", "下表格控制"}, {f.PopupMenu2, "N1", "打印报表"},
                 {f.PopupMenu2, "N4", "打印预览"},   {f.PopupMenu2, "N7", "导入Excel"}};
    for (const auto& i : items) {
        const QAction* a = i.menu->findChild<QAction*>(QString::fromLatin1(i.name));
        ASSERT_NE(a, nullptr) << i.name;
        EXPECT_EQ(a->text(), QString::fromUtf8(i.text));
        EXPECT_TRUE(a->isVisible()) << i.name;
    }
    f.SetKind(1);
    query(dialogs);
    // "界面保存" after widening the first line column.
    ASSERT_GT(f.DBGridEh2->Columns()->Count(), 0);
    TZdColumn* first = f.DBGridEh2->Columns()->GetColumn(0);
    first->SetWidth(first->GetWidth() + 37);
    const int width = first->GetWidth();
    f.N2Click();
    EXPECT_EQ(
        count(QStringLiteral(
                  "SELECT ColumnsLength FROM TableStructure WHERE TableCode = 'DetailGsO' AND "
                  "UseCode = 'Admin' AND ColumnsCode = ?"),
              {first->FieldName()}),
        width);
    // The heading: title and kind centred on lines 1 and 2, line 4 empty, the
    // dates on the left of line 5; no footer line.
    {
        const auto report = f.ListReport();
        ASSERT_EQ(report->PageHeader.size(), 5);
        EXPECT_EQ(report->PageHeader[1].Text, f.KindCaption);
        EXPECT_EQ(report->PageHeader[1].Align, report::HAlign::Center);
        EXPECT_TRUE(report->PageHeader[3].Text.isEmpty());
        EXPECT_EQ(report->PageHeader[4].Text, f.DateCaption);
        EXPECT_EQ(report->PageHeader[4].Align, report::HAlign::Left);
        EXPECT_TRUE(report->PageFooter.isEmpty());
    }
    // The tool bar: 打印, 界面, 关闭, 帮助; no sorting by a title click.
    {
        QList<QWidget*> order;
        for (QAction* a : f.ToolBar1->actions())
            if (QWidget* w = f.ToolBar1->widgetForAction(a); w && a->isVisible()) order << w;
        EXPECT_EQ(order, (QList<QWidget*>{f.BtPrint, f.BtInterface, f.BtExit, f.BtHelp}));
        EXPECT_FALSE(f.DBGridEh1->OnTitleClick);
    }
    if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
        GTEST_SKIP() << "pdftotext missing";
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("list.pdf"));
    f.ListReport()->ExportPdf(pdf);
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    p.waitForFinished();
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(QStringLiteral("单据查询--销售出仓单"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("日期: 从2026-12-01 到 2026-12-14")))
        << text.toStdString();
    EXPECT_TRUE(text.contains(d2_));
}

// The browser's print menu and export ask for no right; a product emptied in
// the mix dialog filters nothing, though a product was chosen before.
TEST_P(BillBrowserTest, PrintWithoutAPrintRightAndAnEmptiedProduct) {
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    deny(QStringLiteral("frmQryBill"), "RPrint");
    f.SetKind(1);
    query(dialogs);
    // Alt+P, as the clerk opens it: the menu at the mouse, no refusal.
    QApplication::setActiveWindow(&f);
    f.DBGridEh1->setFocus();
    QTest::keyClick(f.DBGridEh1, Qt::Key_P, Qt::AltModifier);
    EXPECT_TRUE(QTest::qWaitFor([&f] { return f.PopupMenu2->isVisible(); }));
    f.PopupMenu2->hide();
    QStringList opened;
    office::setDesktopOpener([&](const QString& p) {
        opened << p;
        return true;
    });
    const QString path = f.ExportList();
    office::setDesktopOpener({});
    ASSERT_FALSE(path.isEmpty());
    EXPECT_EQ(opened, QStringList{path});
    EXPECT_EQ(office::readXlsx(path).sheets.front().rowCount(), 1 + 3);
    QFile::remove(path);
    EXPECT_TRUE(dialogs.messages().isEmpty()) << dialogs.messages().join('|').toStdString();

    TFrmBillCond mix(TFrmBillCond::Variant::Mix);
    mix.show();
    TFrmBillCond::SetEditCode(mix.EditProcGoods, QStringLiteral("G1"));
    mix.BtConfirm->click();
    const QString dates = QVariant(mix.WhereText.values()).toStringList().join('|');
    EXPECT_FALSE(dates.contains(QStringLiteral("G1"))) << dates.toStdString();
    mix.EditProcGoods->setText(QStringLiteral("电动"));
    mix.BtConfirm->click();
    EXPECT_TRUE(
        QVariant(mix.WhereText.values()).toStringList().join('|').contains(QStringLiteral("G1")));
    EXPECT_EQ(mix.CondText, QStringLiteral("成品:电动  "));
}

// The colours in the program's own look: the panels above, between and below
// the lists in blue, the tool bar and the lists' fixed cells in sand.
TEST_P(BillBrowserTest, PanelsToolBarAndFixedCellsInTheirColours) {
    const QString appSheet = qApp->styleSheet();
    ApplyAppStyle();
    TFrmQryBill& f = form();
    f.resize(900, 600);
    QApplication::processEvents();
    const QColor blue(220, 232, 251), sand(242, 228, 185);
    // A pixel of the widget where nothing of its own is drawn: its right end.
    const auto background = [](QWidget* w) {
        const QImage image = w->grab().toImage();
        return QColor(image.pixel(image.width() - 3, image.height() / 2));
    };
    const struct {
        const char* what;
        QWidget* widget;
        QColor colour;
    } parts[] = {
        {"Panel1", f.Panel1, blue},
        {"Panel2", f.Panel2, blue},
        {"Panel3", f.findChild<QWidget*>(QStringLiteral("Panel3")), blue},
        {"ToolBar1", f.ToolBar1, sand},
    };
    for (const auto& p : parts) {
        SCOPED_TRACE(p.what);
        ASSERT_NE(p.widget, nullptr);
        EXPECT_EQ(background(p.widget).name().toStdString(), p.colour.name().toStdString());
    }
    EXPECT_EQ(f.DBGridEh1->FixedColor(), sand);
    EXPECT_EQ(f.DBGridEh2->FixedColor(), sand);
    qApp->setStyleSheet(appSheet);
}

// The kind's condition dialog by keyboard: Enter moves on, Alt+E cancels and
// leaves the lists, Alt+C confirms and lists.
TEST_P(BillBrowserTest, ConditionDialogByKeyboard) {
    ScriptedDialogs dialogs;
    TFrmQryBill& f = form();
    f.SetKind(1);
    const auto byKeys = [&](Qt::Key key) {
        dialogs.onDialog([key](QDialog* d) {
            auto* cond = qobject_cast<TFrmBillCond*>(d);
            EXPECT_NE(cond, nullptr);
            if (!cond) return int(QDialog::Rejected);
            cond->show();
            QApplication::setActiveWindow(cond);
            cond->DateFrom->setDate(QDate(2026, 12, 1));
            cond->EditBillNo->setFocus();
            QTest::keyClicks(cond->EditBillNo, QStringLiteral("00"));
            QTest::keyClick(cond->EditBillNo, Qt::Key_Return);
            EXPECT_TRUE(cond->EditClient->hasFocus());
            QTest::keyClick(cond->EditClient, key, Qt::AltModifier);
            // The button's shortcut shows it pressed for a moment, then clicks it.
            EXPECT_TRUE(QTest::qWaitFor([cond] { return !cond->isVisible(); }));
            return cond->result();
        });
        f.BtFind->click();
        EXPECT_TRUE(dialogs.allAnswersUsed());
    };
    byKeys(Qt::Key_E);
    EXPECT_FALSE(f.AdoqBillMast->active());
    EXPECT_TRUE(f.LbCaption->text().isEmpty());
    byKeys(Qt::Key_C);
    EXPECT_EQ(listed(), (QStringList{d1_, d2_, d3_}));
    EXPECT_EQ(f.LbCaption->text(), QStringLiteral("日期: 从2026-12-01 到 2026-12-14"));
}

// Esc closes the browser from the kind box and from either list; a button
// above the lists keeps it open.
TEST_P(BillBrowserTest, EscClosesFromTheKindBoxAndEitherList) {
    struct Case {
        const char* control;
        bool closes;
    };
    for (const Case& c : {Case{"CmbType", true}, Case{"DBGridEh1", true}, Case{"DBGridEh2", true},
                          Case{"BtCheck", false}}) {
        SCOPED_TRACE(c.control);
        form_.reset();
        EXPECT_EQ(test::EscClosesFrom(form(), c.control), c.closes);
    }
}

}  // namespace

ERP_ON_BOTH_ENGINES(BillBrowserTest);

}  // namespace erp::trade_core_test
