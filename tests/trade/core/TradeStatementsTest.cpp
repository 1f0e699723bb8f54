// The statements the trade windows open: every document kind's list, lines
// and print row read their own rows of a few documents on the sample account
// set on both engines; the print row carries the kind's own columns, and the
// installed default layouts of the kind print over it and the print lines.
#include <gtest/gtest.h>

#include <optional>
#include <tuple>

#include "frame/core/BillBaseData.h"
#include "platform/db/SqlQuery.h"
#include "platform/report/DataSetSource.h"
#include "platform/report/ReportEngine.h"
#include "platform/report/ReportSource.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"
#include "tests/support/StatementCases.h"
#include "trade/core/InvoicePosting.h"
#include "trade/core/ReturnPosting.h"
#include "trade/core/TradeStatements.h"

namespace erp::trade_core_test {
namespace {

using namespace erp::trade;

// The documents of every trade kind, three of each on the sample account set:
// "L1" of mid-March (a number the sales issue leaves out), "M1" of March's
// last day with two lines in two warehouses, "A1" of April with one line;
// each of another partner and clerk. A statement joining the wrong row,
// summing the wrong lines or testing the wrong condition reads other rows.
struct TradeKindRows {
    const char* master;
    const char* detail;
    bool sales, storage;
    std::optional<TradePrintColumns> print;
    // The print row's titles in their order, the lines' print view and the
    // report classes whose installed layouts print the kind.
    QStringList printed;
    const char* printView;
    QStringList classes;
};

class TradeStatementsTest : public test::SampleRowsTest {
  protected:
    void fill(const TradeKindRows& k) {
        test::MasterRows rows(conn());
        const QString master = QLatin1String(k.master), detail = QLatin1String(k.detail);
        const QString partnerColumn =
            k.sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
        const QStringList masterColumns = conn().columnNames(master);
        const QStringList detailColumns = conn().columnNames(detail);
        const auto only = [](const QStringList& columns, QVariantMap values) {
            for (const QString& key : values.keys())
                if (!columns.contains(key, Qt::CaseInsensitive)) values.remove(key);
            return values;
        };
        const struct {
            const char *no, *date, *partner, *clerk;
            QList<std::tuple<const char*, const char*, double, double>> lines;
        } docs[] = {
            {"L1", "2026-03-15", "C002", "002", {{"B0003", "01", 1, 6}}},
            {"M1", "2026-03-31", "C001", "001", {{"B0001", "01", 2, 20}, {"B0002", "02", 3, 30}}},
            {"A1", "2026-04-01", "S002", "003", {{"B0001", "03", 7, 70}}},
        };
        for (const auto& doc : docs) {
            rows.row(master, only(masterColumns,
                                  {{QStringLiteral("BillNo"), QString::fromLatin1(doc.no)},
                                   {QStringLiteral("Dates"), QString::fromLatin1(doc.date)},
                                   {partnerColumn, QString::fromLatin1(doc.partner)},
                                   {QStringLiteral("Operationer"), QString::fromLatin1(doc.clerk)},
                                   {QStringLiteral("Operator"), QStringLiteral("系统管理员")}}));
            int item = 0;
            for (const auto& [goods, storage, quantity, sums] : doc.lines)
                rows.row(detail, only(detailColumns,
                                      {{QStringLiteral("BillNo"), QString::fromLatin1(doc.no)},
                                       {QStringLiteral("ItemIndex"), ++item},
                                       {QStringLiteral("GoodsId"), QString::fromLatin1(goods)},
                                       {QStringLiteral("StorageNo"), QString::fromLatin1(storage)},
                                       {QStringLiteral("Quantity"), quantity},
                                       {QStringLiteral("Sums"), sums}}));
        }
    }
};

TEST_P(TradeStatementsTest, EveryDocumentStatementReadsItsOwnRows) {
    const QString in = ReturnNames::Of(ReturnKind::Purchase).sourceColumn;
    const QString out = ReturnNames::Of(ReturnKind::Sales).sourceColumn;
    // As the windows open them: the print columns, exactly those the kind
    // prints, in their order.
    const auto titles = [](const char* partner, QStringList rest) {
        return QStringList{"单号", "录单日期", QString::fromUtf8(partner), "业务员", "票号"} + rest;
    };
    const QStringList quote{"总数量", "总金额", "操作员", "部门"};
    const QStringList returned{"总数量", "总金额", "操作员", "退货帐号"};
    const auto invoice = [](const char* partner) {
        return QStringList{"单号",    "录单日期", QString::fromUtf8(partner),
                           "发票号",  "备注",     "总数量",
                           "总金额",  "操作员",   "开票日期",
                           "发票单位"};
    };
    const TradeKindRows docs[] = {
        {"GoodsIn",
         "DetailGsIn",
         false,
         true,
         BillInPrintColumns(),
         titles("供应商", {"付款额", "付款帐号", "总数量", "总金额", "操作员", "电话", "地址",
                           "优惠金额", "部门"}),
         "Queryindlt",
         {"GoodsIn"}},
        {"GoodsOut",
         "DetailGsO",
         true,
         true,
         BillOutPrintColumns(),
         titles("客户", {"收款金额", "收款帐号", "收款期限", "总数量", "总金额", "操作员",
                         "送货地址", "电话", "客户地址", "优惠金额", "部门"}),
         "QueryOutDlt",
         {"GoodsOut"}},
        {"GoodsInOrder",
         "DetailInOrder",
         false,
         true,
         OrderPrintColumns(false, true),
         titles("供应商", {"付款额", "付款帐号", "总数量", "总金额", "操作员", "到货日期",
                           "到货地点", "部门"}),
         "QueryInOrder",
         {"GoodsInOrder"}},
        {"GoodsOutOrder",
         "DetailOutOrder",
         true,
         true,
         OrderPrintColumns(true, true),
         titles("客户", {"收款额", "收款帐号", "总数量", "总金额", "操作员", "到货日期", "到货地点",
                         "部门"}),
         "QueryOutOrder",
         {"GoodsOutOrder"}},
        {"GoodsInbj",
         "DetailInbj",
         false,
         false,
         OrderPrintColumns(false, false),
         titles("供应商", quote),
         "QueryInBj",
         {"GoodsInbj"}},
        {"GoodsOutbj",
         "DetailOutbj",
         true,
         false,
         OrderPrintColumns(true, false),
         titles("客户", quote),
         "QueryOutbj",
         {"GoodsOutbj"}},
        {"GoodsInT",
         "DetailGsInT",
         false,
         true,
         ReturnPrintColumns(false, in),
         titles("供应商", returned + QStringList{"进货单号", "部门"}),
         "Queryinback",
         {"GoodsInT1", "GoodsInT2"}},
        {"GoodsOutT",
         "DetailGsOutT",
         true,
         true,
         ReturnPrintColumns(true, out),
         titles("客户", returned + QStringList{"销售单号", "部门"}),
         "QueryOutBack",
         {"GoodsOutT1", "GoodsOutT2"}},
        {"GoodsInP",
         "DetailGsInP",
         false,
         false,
         std::nullopt,
         invoice("供应商"),
         "QueryInPiao",
         {"GoodsInp"}},
        {"GoodsOutP",
         "DetailGsOP",
         true,
         false,
         std::nullopt,
         invoice("客户"),
         "QueryOutPiao",
         {"GoodsOutP"}},
    };
    db::Connection& c = conn();
    using test::StatementRows;
    const QStringList number{QStringLiteral("BillNo")};
    const QVariantMap m1{{QStringLiteral("BillNo"), "M1"}};
    for (const auto& d : docs) {
        SCOPED_TRACE(d.master);
        fill(d);
        const QString master = QLatin1String(d.master), detail = QLatin1String(d.detail);
        const QString partner = d.sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
        // March's documents, its last day included; or every one; with or
        // without the "L" numbers, by date.
        const struct {
            bool month, leftOut;
            QStringList expected;
        } lists[] = {{true, false, {"L1", "M1"}},
                     {true, true, {"M1"}},
                     {false, false, {"L1", "M1", "A1"}},
                     {false, true, {"M1", "A1"}}};
        for (const auto& l : lists)
            EXPECT_EQ(StatementRows(c, TradeMasterListSql(master, l.month, l.leftOut),
                                    {{QStringLiteral("DateFrom"), "2026-03-01"},
                                     {QStringLiteral("DateTo"), "2026-03-31"},
                                     {QStringLiteral("LeftOut"), "L%"}},
                                    {}, number),
                      l.expected)
                << l.month << l.leftOut;
        // The lines of the one document, in their order, with their goods'
        // (and warehouses') names.
        const QStringList lineColumns =
            d.storage ? QStringList{QStringLiteral("GoodsId"), QStringLiteral("GoodsName"),
                                    QStringLiteral("StorageName")}
                      : QStringList{QStringLiteral("GoodsId"), QStringLiteral("GoodsName")};
        const QStringList lines = d.storage
                                      ? QStringList{"B0001|冷轧钢板|成品仓", "B0002|铜线|原料仓"}
                                      : QStringList{"B0001|冷轧钢板", "B0002|铜线"};
        for (const bool hot : {false, true})
            EXPECT_EQ(StatementRows(c, TradeLinesSql(detail, d.storage, hot), m1, {}, lineColumns),
                      lines);
        EXPECT_EQ(StatementRows(c, TradeInvoiceLinesSql(detail), m1, {},
                                {QStringLiteral("GoodsId"), QStringLiteral("GoodsName")}),
                  (QStringList{"B0001|冷轧钢板", "B0002|铜线"}));
        // The print row sums the document's own lines under its partner, in
        // the kind's own columns.
        const QString print = d.print ? TradeMasterPrintSql(*d.print, master, detail, partner)
                                      : InvoicePrintSql(d.sales, master, detail, partner);
        const QString partnerTitle = d.sales ? QStringLiteral("客户") : QStringLiteral("供应商");
        EXPECT_EQ(StatementRows(c, print, m1, {},
                                {QStringLiteral("单号"), partnerTitle, QStringLiteral("总数量"),
                                 QStringLiteral("总金额")}),
                  QStringList{"M1|华东电器商行|5|50"});
        db::SqlQuery printRow(&c), printLines(&c);
        printRow.setSql(print);
        printRow.setParam(QStringLiteral("BillNo"), QStringLiteral("M1"));
        printRow.open();
        EXPECT_EQ(printRow.fieldNames(), d.printed);
        // The installed layouts print the document over its print row and
        // the lines as the user's layout titles them.
        printLines.setSql(
            LinePrintSql(c, detail, QStringLiteral("Admin"), QString::fromLatin1(d.printView)));
        printLines.setParam(QStringLiteral("BillNo"), QStringLiteral("M1"));
        printLines.open();
        EXPECT_EQ(printLines.recordCount(), 2);
        report::DataSetSource masterSource(printRow), lineSource(printLines);
        report::MemorySource title({"CorpName", "Addr", "Tel"}, {{"华东公司", "上海", "021"}});
        for (const QString& cls : d.classes) {
            SCOPED_TRACE(cls.toStdString());
            report::Report layout;
            layout.loadFile(QStringLiteral(ERP_SOURCE_DIR "/report/") + cls +
                            QStringLiteral(".rmf"));
            layout.bind(QStringLiteral("RPrintmst"), &masterSource);
            layout.bind(QStringLiteral("Rprintdlt"), &lineSource);
            layout.bind(QStringLiteral("RTitle"), &title);
            try {
                EXPECT_EQ(layout.prepare().pageCount(), 1);
            } catch (const std::exception& e) {
                ADD_FAILURE() << e.what();
            }
        }
    }
    EXPECT_EQ(StatementRows(c, PartnerRowSql(),
                            {{QStringLiteral("Text"), "华东"}, {QStringLiteral("Code"), "C001"}},
                            {}, {QStringLiteral("Name")}),
              QStringList{"华东电器商行"});
}

ERP_ON_BOTH_ENGINES(TradeStatementsTest);

}  // namespace
}  // namespace erp::trade_core_test
