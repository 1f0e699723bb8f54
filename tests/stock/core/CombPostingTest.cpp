// The assembly and dismantling bill and the mix bill without a window: both
// sides of an assembly at their own moving-average cost, modifications at
// the lines' own cost, deletes, refusals in order, the recipe import, the
// mix bill's checks, and assemblies and issues of the same components at once.
#include <gtest/gtest.h>

#include <QMutex>

#include "platform/Refusal.h"
#include "stock/core/CombPosting.h"
#include "stock/core/MixBill.h"
#include "tests/stock/core/StockCoreFixture.h"
#include "tests/support/Unguarded.h"
#include "tests/support/Workstations.h"

namespace erp::stock_core_test {
namespace {

using stock::CombHeader;
using stock::CombPosting;
using stock::MixBill;

// One line of either grid: goods, warehouse, quantity, price.
struct CbLine {
    QString goods;
    QString storage;
    double quantity = 0;
    double price = 0;
};

class CombPostingTest : public StockCoreFixture {
  protected:
    std::unique_ptr<db::SqlQuery> openComb(const QString& table, const QString& billNo = {},
                                           db::Connection* c = nullptr) {
        auto q = std::make_unique<db::SqlQuery>(c ? c : &conn());
        q->setSql(QStringLiteral("SELECT d.*, g.Name AS GoodsName, g.QtyRate FROM %1 d "
                                 "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                 "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
                      .arg(table));
        q->setParam(QStringLiteral("BillNo"), billNo);
        q->open();
        return q;
    }
    void add(db::DataSet& lines, const CbLine& l) {
        lines.append();
        lines.fieldByName(QStringLiteral("ItemIndex")).setValue(lines.recordCount() + 1);
        lines.fieldByName(QStringLiteral("GoodsId")).setValue(l.goods);
        lines.fieldByName(QStringLiteral("StorageNo")).setValue(l.storage);
        ApplyLineText(lines, LineField::Price, QString::number(l.price, 'g', 15), amounts());
        ApplyLineText(lines, LineField::Quantity, QString::number(l.quantity, 'g', 15), amounts());
        lines.post();
    }
    CombHeader combHeader() const {
        CombHeader h;
        h.Dates = QDate(2026, 12, 10);
        h.StorageOutId = QStringLiteral("01");
        h.StorageOutName = QStringLiteral("成品仓");
        h.StorageInId = QStringLiteral("02");
        h.StorageInName = QStringLiteral("原料仓");
        h.ClerkId = QStringLiteral("001");
        h.ClerkName = QStringLiteral("李四");
        return h;
    }
    // Validates and saves the lines shown (a new bill for an empty number).
    DocRefusal saveComb(db::DataSet& in, db::DataSet& out, const QString& billNo = {},
                        QString* savedNo = nullptr, std::optional<CombHeader> h = {},
                        const DocAsk& ask = {}) {
        CombPosting posting(conn(), stock_);
        posting.Header = h ? *h : combHeader();
        posting.CostPrompts = costPrompts_;
        const bool isNew = billNo.isEmpty();
        const DocRefusal r = posting.Validate(in, out, isNew, billNo, ask);
        costPrompts_ = posting.CostPrompts;
        if (r) return r;
        BillStore store(conn(), ReadBillTables(conn(), CombPosting::Module()), &stock_);
        db::SqlQuery master;
        const QString no = store.Save(isNew, billNo, master, in,
                                      test::Unguarded(posting.Steps(store, out, isNew, billNo)));
        if (savedNo) *savedNo = no;
        return r;
    }
    QString newComb(const QList<CbLine>& inRows, const QList<CbLine>& outRows) {
        auto in = openComb(CombPosting::InTable());
        auto out = openComb(CombPosting::OutTable());
        for (const CbLine& l : inRows) add(*in, l);
        for (const CbLine& l : outRows) add(*out, l);
        QString no;
        const DocRefusal r = saveComb(*in, *out, {}, &no);
        EXPECT_FALSE(r) << r.message.toStdString();
        return no;
    }
    // Saves the stored bill again as it is.
    DocRefusal resaveComb(const QString& no) {
        auto in = openComb(CombPosting::InTable(), no);
        auto out = openComb(CombPosting::OutTable(), no);
        return saveComb(*in, *out, no);
    }
    void removeComb(const QString& no) {
        CombPosting posting(conn(), stock_);
        BillStore store(conn(), ReadBillTables(conn(), CombPosting::Module()), &stock_);
        auto out = openComb(CombPosting::OutTable(), no);
        store.Delete(no, test::Unguarded(posting.Steps(store, *out, false, no)));
    }
    double journal(const char* op, const char* column) {
        return number(QStringLiteral("SELECT COALESCE(SUM(%1), 0) FROM GsInOutDlt WHERE OpType = ?")
                          .arg(QLatin1String(column))
                          .toUtf8()
                          .constData(),
                      {QString::fromUtf8(op)});
    }
    QString newMix(const QString& product, const QList<CbLine>& rows, double procQty = 1,
                   double procPrice = 0, DocRefusal* refusal = nullptr) {
        MixBill mix(conn(), settings_);
        mix.Header.Dates = QDate(2026, 12, 10);
        mix.Header.ProcGoodsId = product;
        mix.Header.ProcGoodsText = product;
        mix.Header.StorageInId = QStringLiteral("02");
        mix.Header.ProcQty = procQty;
        mix.Header.ProcPrice = procPrice;
        auto lines = openComb(QStringLiteral("DetailGsMix"));
        for (const CbLine& l : rows) add(*lines, l);
        const DocRefusal r = mix.Validate(*lines, true, QString());
        if (refusal) *refusal = r;
        if (r) return {};
        BillStore store(conn(), ReadBillTables(conn(), MixBill::Module()));
        db::SqlQuery master;
        return store.Save(true, QString(), master, *lines, mix.Steps(), settings_.SysDate);
    }
};

TEST_P(CombPostingTest, AssemblyOfTwoComponentsIntoOneProductAcrossTwoWarehouses) {
    openingStock("G1", "01", 10, 80, 8);
    openingStock("G2", "01", 10, 50, 5);
    openingStock("G3", "02", 4, 80, 20);
    const QString no = newComb({{"G3", "02", 1, 35}}, {{"G1", "01", 2, 8.5}, {"G2", "01", 3, 5}});
    ASSERT_TRUE(no.startsWith(QStringLiteral("ZC")));
    EXPECT_EQ(stockOf("G1", "01"), (ScStock{8, 64, 8}));
    EXPECT_EQ(stockOf("G2", "01"), (ScStock{7, 35, 5}));
    // The product enters at its own current cost in 02, not at the components'.
    EXPECT_EQ(stockOf("G3", "02"), (ScStock{5, 100, 20}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt WHERE OpType = '组拆出仓'"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt WHERE OpType = '组拆入仓'"), 1);
    EXPECT_DOUBLE_EQ(number("SELECT TotalOutSum FROM GoodsComb WHERE BillNo = ?", {no}), 32);
    EXPECT_DOUBLE_EQ(number("SELECT TotalInSum FROM GoodsComb WHERE BillNo = ?", {no}), 35);
    // What the operating result calls the assembly's gain is the stock value
    // it made: 20 in, 16 + 15 out.
    EXPECT_DOUBLE_EQ(journal("组拆入仓", "InCostSum") - journal("组拆出仓", "OutCostSum"), -11);
    EXPECT_DOUBLE_EQ(number("SELECT SUM(CostSum) FROM GoodsStock"), 80 + 50 + 80 - 11);
    // The lines record what they posted.
    EXPECT_DOUBLE_EQ(
        number("SELECT CostSum FROM DetailComb1 WHERE BillNo = ? AND GoodsId = 'G2'", {no}), 15);
    EXPECT_DOUBLE_EQ(number("SELECT CostPrice FROM DetailComb2 WHERE BillNo = ?", {no}), 20);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt WHERE Brief = ?",
                    {QStringLiteral("组拆出仓【电动机】仓库:成品仓:李四")}),
              1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt WHERE Brief = ?",
                    {QStringLiteral("组拆入仓【阀门】 仓库:原料仓:李四")}),
              1);
}

TEST_P(CombPostingTest, DismantlingChangedUnchangedAndDeletedLeavesTheBooksAsBefore) {
    openingStock("G3", "02", 4, 80, 20);
    openingStock("G1", "01", 2, 17, 8.5);
    const QStringList before = books();
    // One product into two parts, one of them without stock in 01 yet.
    costPrompts_.insert(StockKey("G2", "01"), 6);
    QString no = newComb({{"G1", "01", 2, 8}, {"G2", "01", 3, 5}}, {{"G3", "02", 1, 20}});
    EXPECT_EQ(stockOf("G3", "02"), (ScStock{3, 60, 20}));
    EXPECT_EQ(stockOf("G1", "01"), (ScStock{4, 34, 8.5}));
    EXPECT_EQ(stockOf("G2", "01"), (ScStock{3, 18, 6}));
    const QStringList saved = books();
    EXPECT_FALSE(resaveComb(no));
    EXPECT_EQ(books(), saved);
    // Deleting a bill of several taken-in lines takes each back once.
    removeComb(no);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailComb1"), 0);
    EXPECT_EQ(stockOf("G3", "02"), (ScStock{4, 80, 20}));
    EXPECT_EQ(stockOf("G1", "01"), (ScStock{2, 17, 8.5}));
    EXPECT_EQ(stockOf("G2", "01"), (ScStock{0, 0, 6}));
    // Save, delete, save, unchanged change, delete: as before (the prompted
    // row stays, empty).
    conn().execute(QStringLiteral("DELETE FROM GoodsStock WHERE GoodsId = 'G2'"));
    costPrompts_.clear();
    costPrompts_.insert(StockKey("G2", "01"), 6);
    no = newComb({{"G1", "01", 1, 8}, {"G2", "01", 1, 5}}, {{"G3", "02", 2, 20}});
    removeComb(no);
    no = newComb({{"G1", "01", 1, 8}, {"G2", "01", 1, 5}}, {{"G3", "02", 2, 20}});
    EXPECT_FALSE(resaveComb(no));
    removeComb(no);
    conn().execute(QStringLiteral("DELETE FROM GoodsStock WHERE GoodsId = 'G2'"));
    EXPECT_EQ(books(), before);
}

TEST_P(CombPostingTest, ModifiedGivenOutQuantityIsTestedAgainstTheStockPlusItsStoredQuantity) {
    openingStock("G1", "01", 7, 70, 10);
    openingStock("G3", "02", 1, 30, 30);
    const QString no = newComb({{"G3", "02", 1, 30}}, {{"G1", "01", 5, 10}});
    ASSERT_EQ(stockOf("G1", "01")->quantity, 2);
    struct Case {
        double quantity;
        QString refusal;
    };
    const QList<Case> cases = {
        {8, QStringLiteral("G1 库存数量不足!\n库存为:2,少了1")},
        {7, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.quantity);
        auto in = openComb(CombPosting::InTable(), no);
        auto out = openComb(CombPosting::OutTable(), no);
        out->first();
        ApplyLineText(*out, LineField::Quantity, QString::number(c.quantity), amounts());
        out->post();
        const QStringList before = books();
        const DocRefusal r = saveComb(*in, *out, no);
        EXPECT_EQ(r.message, c.refusal);
        if (r) {
            EXPECT_EQ(books(), before);
        }
    }
    // Posted again at its own cost price: 7 x 10.
    EXPECT_EQ(stockOf("G1", "01"), (ScStock{0, 0, 10}));
}

TEST_P(CombPostingTest, RefusalsInTheirOrderWithTheirTextsWriteNothing) {
    openingStock("G1", "01", 2, 20, 10);
    openingStock("G3", "02", 1, 30, 30);
    openingStock("G2", "02", 1, 0, 0);
    settings_.IsNoHint = false;
    const auto noOut = [] {
        CombHeader h;
        h.Dates = QDate(2026, 12, 10);
        h.StorageInName = QStringLiteral("原料仓");
        return h;
    };
    const auto noIn = [] {
        CombHeader h;
        h.Dates = QDate(2026, 12, 10);
        h.StorageOutName = QStringLiteral("成品仓");
        return h;
    };
    const auto early = [this] {
        CombHeader h = combHeader();
        h.Dates = QDate(2025, 12, 31);
        return h;
    };
    struct Case {
        const char* what;
        std::optional<CombHeader> header;
        QList<CbLine> in, out;
        RefusalKind kind;
        QString message;
    };
    const QList<Case> cases = {
        {"date",
         early(),
         {{"G3", "02", 1, 1}},
         {},
         RefusalKind::Info,
         QStringLiteral("录单日期小于建帐日期,请重新输入!")},
        {"out warehouse",
         noOut(),
         {{"G3", "02", 1, 1}},
         {},
         RefusalKind::Info,
         QStringLiteral("请输入出货仓,否则不能保存!")},
        {"in warehouse",
         noIn(),
         {{"G3", "02", 1, 1}},
         {},
         RefusalKind::Info,
         QStringLiteral("请输入入货仓,否则不能保存!")},
        {"no lines",
         {},
         {},
         {{"G1", "01", 1, 1}},
         RefusalKind::Info,
         QStringLiteral("请输入业务明细数据,否则不能保存!")},
        {"zero taken in",
         {},
         {{"G3", "02", 0, 1}},
         {{"G1", "01", 0, 1}},
         RefusalKind::ErrorBox,
         QStringLiteral("表格2中G3数量为零,不能存盘!")},
        {"zero given out",
         {},
         {{"G3", "02", 1, 1}},
         {{"G1", "01", 0, 1}},
         RefusalKind::ErrorBox,
         QStringLiteral("表格1中G1数量为零,不能存盘!")},
        {"cost price",
         {},
         {{"G2", "02", 1, 1}},
         {},
         RefusalKind::Info,
         QStringLiteral("G2库存成本价(0)小于等于0不能保存,请先到\"库存调价(成本)\"调整成本价?")},
        {"given out short",
         {},
         {{"G3", "02", 1, 1}},
         {{"G1", "01", 3, 1}},
         RefusalKind::ErrorBox,
         QStringLiteral("G1 库存数量不足!\n库存为:2,少了1")},
        // Two lines of one goods count together, across the grids too.
        {"net over both grids",
         {},
         {{"G1", "01", -1, 1}},
         {{"G1", "01", 1.5, 1}},
         RefusalKind::ErrorBox,
         QStringLiteral("G1 库存数量不足!\n库存为:1,少了0.5")},
        {"taken-in negative short",
         {},
         {{"G3", "02", -2, 1}},
         {},
         RefusalKind::ErrorBox,
         QStringLiteral("G3 库存数量不足!\n库存为:1,少了1")},
        {"cost prompt cancelled", {}, {{"G1", "03", 1, 1}}, {}, RefusalKind::Silent, {}},
    };
    const QStringList before = books();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto in = openComb(CombPosting::InTable());
        auto out = openComb(CombPosting::OutTable());
        for (const CbLine& l : c.in) add(*in, l);
        for (const CbLine& l : c.out) add(*out, l);
        const DocRefusal r = saveComb(*in, *out, {}, nullptr, c.header);
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsComb"), 0);
    }
    // A negative taken-in line that the stock covers is accepted; with the
    // check off a short given-out line too.
    EXPECT_FALSE(newComb({{"G3", "02", -1, 30}}, {{"G1", "01", 1, 10}}).isEmpty());
    settings_.IfExcess = true;
    EXPECT_FALSE(newComb({{"G3", "02", 1, 30}}, {{"G1", "01", 5, 10}}).isEmpty());
    EXPECT_EQ(stockOf("G1", "01")->quantity, -4);
}

// The given-out lines pass the goods and value checks of the taken-in ones,
// before any question; a cost price typed in answer is written by the save
// or nowhere; codes are stored as they were checked, without blanks.
TEST_P(CombPostingTest, GivenOutLinesAreCheckedBeforeAnyQuestionAndNothingIsWrittenEarly) {
    openingStock("G3", "02", 5, 100, 20);
    int asked = 0;
    DocAsk ask;
    ask.costPrice = [&](const QString&, const QString&) {
        ++asked;
        return std::optional<double>(6);
    };
    const auto saveWith = [&](const QList<CbLine>& in, const QList<CbLine>& out,
                              QString* no = nullptr) {
        costPrompts_.clear();
        auto inLines = openComb(CombPosting::InTable());
        auto outLines = openComb(CombPosting::OutTable());
        for (const CbLine& l : in) add(*inLines, l);
        for (const CbLine& l : out) add(*outLines, l);
        return saveComb(*inLines, *outLines, {}, no, {}, ask);
    };
    const QStringList before = books();
    settings_.IfExcess = true;
    struct Case {
        const char* what;
        CbLine out;
        QString starts;
    };
    for (const Case& c : {
             Case{"empty code", {"", "01", 1, 1}, QStringLiteral("表格1中商品编码为空,不能存盘!")},
             Case{"unknown code",
                  {"NOPE", "01", 1, 1},
                  QStringLiteral("表格1中第1行商品编码NOPE不存在,不能存盘!")},
             // Named by the field typed, not by the total it makes.
             Case{"impossible quantity", {"G1", "01", 1e20, 1}, QStringLiteral("表格1中“数量”")},
         }) {
        SCOPED_TRACE(c.what);
        const DocRefusal r = saveWith({{"G3", "02", 1, 20}}, {c.out});
        EXPECT_EQ(r.kind, RefusalKind::Info);
        EXPECT_TRUE(r.message.startsWith(c.starts)) << r.message.toStdString();
        EXPECT_EQ(asked, 0);
        EXPECT_EQ(books(), before);
        EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsComb"), 0);
    }

    // With the stock check on, the price answered for a goods without stock
    // is checked as a row of nothing: the shortage refuses the save, and no
    // row of that price is left.
    settings_.IfExcess = false;
    const DocRefusal short_ = saveWith({{"G3", "02", 1, 20}}, {{"G2", "03", 1, 5}});
    EXPECT_EQ(short_.message, QStringLiteral("G2 库存数量不足!\n库存为:0,少了1"));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(books(), before);

    // Codes typed with blanks post and are stored as the code checked.
    settings_.IfExcess = true;
    QString no;
    EXPECT_FALSE(saveWith({{"G3 ", "02", 1, 20}}, {{" G2", "03", 1, 5}}, &no));
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(stockOf("G2", "03"), (ScStock{-1, -6, 6}));
    for (const char* table : {"DetailComb1", "DetailComb2", "GsInOutDlt"})
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = ? AND GoodsId "
                                       "NOT IN ('G2', 'G3')")
                            .arg(QLatin1String(table)),
                        {no}),
                  0)
            << table;
}

TEST_P(CombPostingTest, DeleteThatWouldTakeATakenInGoodsBelowZeroIsRefused) {
    openingStock("G1", "01", 5, 50, 10);
    costPrompts_.insert(StockKey("G3", "02"), 30);
    costPrompts_.insert(StockKey("G2", "02"), 1);
    const QString no = newComb({{"G3", "02", 3, 30}}, {{"G1", "01", 1, 10}});
    // The product goes on: two of the three leave.
    ASSERT_FALSE(newComb({{"G2", "02", 1, 1}}, {{"G3", "02", 2, 30}}).isEmpty());
    const QStringList before = books();
    try {
        removeComb(no);
        ADD_FAILURE() << "deleted";
    } catch (const Refusal& r) {
        EXPECT_EQ(QString::fromUtf8(r.what()),
                  QStringLiteral("G3 库存数量不足,不能删除!\n库存为:1,少了2"));
    }
    EXPECT_EQ(books(), before);
}

TEST_P(CombPostingTest, RecipeImportMultipliesByTheProductQuantityAndTheFactor) {
    openingStock("G1", "01", 100, 800, 8);
    openingStock("G2", "01", 100, 500, 5);
    const QString mix = newMix("G3", {{"G1", "01", 2, 8.004}, {"G2", "01", 3, 5}}, 2, 45);
    ASSERT_TRUE(mix.startsWith(QStringLiteral("PL")));
    auto in = openComb(CombPosting::InTable());
    auto out = openComb(CombPosting::OutTable());
    out->append();  // the empty current line is filled first
    stock::RecipeImport r;
    r.mixBillNo = mix;
    r.procQty = 2;
    r.makeQty = 5;
    r.procPrice = 45;
    r.storageInId = QStringLiteral("02");
    r.storageInName = QStringLiteral("原料仓");
    r.priceDeci = 2;
    EXPECT_EQ(stock::ImportRecipe(conn(), r, *out, *in), 2);
    ASSERT_EQ(out->recordCount(), 2);
    out->first();
    EXPECT_EQ(out->fieldByName("GoodsId").asString(), "G1");
    EXPECT_DOUBLE_EQ(out->fieldByName("Quantity").asFloat(), 20);
    EXPECT_DOUBLE_EQ(out->fieldByName("Price").asFloat(), 8);
    EXPECT_DOUBLE_EQ(out->fieldByName("Sums").asFloat(), 160);
    EXPECT_EQ(out->fieldByName("StorageNo").asString(), "01");
    out->next();
    EXPECT_DOUBLE_EQ(out->fieldByName("Quantity").asFloat(), 30);
    ASSERT_EQ(in->recordCount(), 1);
    in->first();
    EXPECT_EQ(in->fieldByName("GoodsId").asString(), "G3");
    EXPECT_DOUBLE_EQ(in->fieldByName("Quantity").asFloat(), 10);
    EXPECT_DOUBLE_EQ(in->fieldByName("Sums").asFloat(), 450);
    EXPECT_EQ(in->fieldByName("StorageNo").asString(), "02");
    // Saved as imported: the components at their cost, the product at the
    // cost prompt's price (no stock row in 02 yet).
    costPrompts_.insert(StockKey("G3", "02"), 40);
    QString no;
    EXPECT_FALSE(saveComb(*in, *out, {}, &no));
    EXPECT_EQ(stockOf("G1", "01"), (ScStock{80, 640, 8}));
    EXPECT_EQ(stockOf("G3", "02"), (ScStock{10, 400, 40}));
}

TEST_P(CombPostingTest, MixBillChecksAndMovesNothing) {
    openingStock("G1", "01", 10, 80, 8);
    const QStringList before = books();
    struct Case {
        const char* what;
        QString product;
        QList<CbLine> lines;
        RefusalKind kind;
        QString message;
    };
    const QList<Case> cases = {
        {"no product",
         {},
         {{"G1", "01", 1, 1}},
         RefusalKind::Info,
         QStringLiteral("输入成品编码,否则不能保存!")},
        {"no lines", "G3", {}, RefusalKind::Info, QStringLiteral("输入表格明细数据,否则不能保存!")},
        {"zero quantity",
         "G3",
         {{"G1", "01", 1, 1}, {"G2", "01", 0, 1}},
         RefusalKind::ErrorBox,
         QStringLiteral("G2数量为零,不能存盘!")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DocRefusal r;
        EXPECT_TRUE(newMix(c.product, c.lines, 1, 0, &r).isEmpty());
        EXPECT_EQ(r.kind, c.kind);
        EXPECT_EQ(r.message, c.message);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsMix"), 0);
    // A negative quantity is accepted; a second recipe of the product is not.
    const QString no = newMix("G3", {{"G1", "01", -1, 8}, {"G2", "01", 2, 5}});
    ASSERT_FALSE(no.isEmpty());
    DocRefusal r;
    EXPECT_TRUE(newMix("G3", {{"G1", "01", 1, 8}}, 1, 0, &r).isEmpty());
    EXPECT_EQ(r.message, QStringLiteral("此成品已有配料单!"));
    // Its own change is saved; a closed month stops
    // neither change nor delete.
    conn().execute(QStringLiteral("INSERT INTO MonStat (Years, Months) VALUES (2026, 12)"));
    MixBill mix(conn(), settings_);
    mix.Header.Dates = QDate(2026, 12, 10);
    mix.Header.ProcGoodsId = mix.Header.ProcGoodsText = QStringLiteral("G3");
    auto lines = openComb(QStringLiteral("DetailGsMix"), no);
    ASSERT_FALSE(mix.Validate(*lines, false, no));
    BillStore store(conn(), ReadBillTables(conn(), MixBill::Module()));
    db::SqlQuery master;
    store.Save(false, no, master, *lines, test::Unguarded(mix.Steps()));
    EXPECT_DOUBLE_EQ(number("SELECT TotalSum FROM GoodsMix WHERE BillNo = ?", {no}), 2);
    // A changed recipe may take the product of another: G3 then has two.
    const QString other = newMix("G1", {{"G2", "01", 1, 5}});
    ASSERT_FALSE(other.isEmpty());
    mix.Header.ProcGoodsId = mix.Header.ProcGoodsText = QStringLiteral("G3");
    auto otherLines = openComb(QStringLiteral("DetailGsMix"), other);
    ASSERT_FALSE(mix.Validate(*otherLines, false, other));
    store.Save(false, other, master, *otherLines, test::Unguarded(mix.Steps()));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsMix WHERE ProcGoodsId = 'G3'"), 2);
    store.Delete(other, test::Unguarded(BillSteps{}));
    store.Delete(no, test::Unguarded(BillSteps{}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailGsMix"), 0);
    // A material may be the product itself.
    EXPECT_FALSE(newMix("G2", {{"G2", "01", 1, 5}}).isEmpty());
    EXPECT_EQ(books(), before);
}

TEST_P(CombPostingTest, PickerListsMixBillsWithLinesNarrowedByProductAndNumber) {
    const QString no = newMix("G3", {{"G1", "01", 2, 8}, {"G2", "01", 1, 5}}, 2, 30);
    exec("UPDATE GoodsMix SET OriginalNo = 'A-7'");
    // A mix bill without lines is not offered.
    exec(
        "INSERT INTO GoodsMix (BillNo, Dates, ProcGoodsId) VALUES ('PL261210099', '2026-12-10', "
        "'G1')");
    const auto list = [this](const QString& product, const QString& number) {
        const stock::MixListStatement st = stock::MixBillList(product, number);
        db::SqlQuery q(&conn());
        q.setSql(st.sql);
        for (const auto& [name, value] : st.params) q.setParam(name, value);
        q.open();
        QStringList rows;
        for (q.first(); !q.eof(); q.next())
            rows << QStringLiteral("%1 %2 %3 %4")
                        .arg(q.fieldByName("BillNo").asString(),
                             q.fieldByName("GoodsName").asString())
                        .arg(q.fieldByName("ProcQty").asFloat())
                        .arg(q.fieldByName("Sums").asFloat());
        return rows;
    };
    const QStringList one{no + QStringLiteral(" 阀门 2 21")};
    struct Case {
        const char* product;
        const char* number;
        QStringList rows;
    };
    const QList<Case> cases = {
        {"", "", one}, {"G3", "", one},  {"阀", "", one},   {"水泵", "", {}},
        {"%", "", {}}, {"", "A-7", one}, {"阀", "A-8", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.product);
        EXPECT_EQ(list(QString::fromUtf8(c.product), QString::fromUtf8(c.number)), c.rows);
    }
}

TEST_P(CombPostingTest, AssembliesAndIssuesOfTheSameComponentsAtOnce) {
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "several workstations need the server";
    openingStock("G1", "01", 24, 96, 4);
    openingStock("G2", "01", 24, 120, 5);
    openingStock("G3", "02", 0, 0, 10);
    constexpr int kWorkstations = 4;
    constexpr int kRounds = 3;
    const PostingSettings settings = settings_;
    QMutex mutex;
    int posted = 0, refused = 0;
    const QStringList failures = test::RunWorkstations(kWorkstations, [&](int w) {
        auto c = openAnother();
        TVQExportStock stock(c.get(), QStringLiteral("GoodsStock"));
        stock.setSettings(settings);
        for (int round = 0; round < kRounds; ++round) {
            // Components named in opposite orders on alternate workstations.
            const QStringList goods = w % 2 ? QStringList{"G2", "G1"} : QStringList{"G1", "G2"};
            bool ok = false;
            if (round % 2 == 0) {
                auto in = openComb(CombPosting::InTable(), {}, c.get());
                auto out = openComb(CombPosting::OutTable(), {}, c.get());
                add(*in, {"G3", "02", 1, 10});
                for (const QString& g : goods) add(*out, {g, "01", 3, 4});
                CombPosting posting(*c, stock);
                posting.Header = combHeader();
                if (!posting.Validate(*in, *out, true, {})) {
                    BillStore store(*c, ReadBillTables(*c, CombPosting::Module()), &stock);
                    db::SqlQuery master;
                    try {
                        store.Save(true, {}, master, *in, posting.Steps(store, *out, true));
                        ok = true;
                    } catch (const Refusal&) {
                    }
                }
            } else {
                db::SqlQuery l(c.get());
                l.setSql(QStringLiteral("SELECT * FROM DetailOtherOut WHERE BillNo = :BillNo"));
                l.setParam(QStringLiteral("BillNo"), QString());
                l.open();
                for (const QString& g : goods) add(l, {g, "01", 3, 4});
                StockPosting posting(*c, stock, StockKind::OtherOut);
                posting.Header = header(StockKind::OtherOut);
                if (!posting.Validate(l, true, {})) {
                    BillStore store(*c, ReadBillTables(*c, posting.names().module), &stock);
                    db::SqlQuery master;
                    try {
                        store.Save(true, {}, master, l, posting.Steps(store, true));
                        ok = true;
                    } catch (const Refusal&) {
                    }
                }
            }
            QMutexLocker lock(&mutex);
            ++(ok ? posted : refused);
        }
    });
    EXPECT_TRUE(failures.isEmpty()) << failures.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(posted + refused, kWorkstations * kRounds);
    EXPECT_EQ(posted, 8);  // 24 of each component, 3 a document
    for (const char* g : {"G1", "G2"})
        EXPECT_DOUBLE_EQ(stockOf(g, "01")->quantity, 24 - 3 * posted);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsComb") + count("SELECT COUNT(*) FROM GoodsOtherOut"),
              posted);
}

ERP_ON_BOTH_ENGINES(CombPostingTest);

}  // namespace
}  // namespace erp::stock_core_test
