// What the trade windows read beside their documents, on both engines: the
// stock figures of a goods in one warehouse or over all of them, and a
// partner's address found by its code or by the text typed for it.
#include <gtest/gtest.h>

#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"
#include "trade/core/TradeFormReads.h"

namespace erp::trade_core_test {
namespace {

using trade::PartnerAddress;
using trade::ReadStockFigures;
using trade::StockFigures;

// Stock rows without a journal: the books are not what this reads.
class TradeFormReadsTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSetSchema();
        test::MasterRows(conn()).usualGoods().usualStorages();
    }
};

TEST_P(TradeFormReadsTest, StockFiguresOfOneWarehouseOrAll) {
    const auto stock = [this](const char* storage, double qty, double in, double out) {
        test::MasterRows(conn()).row(QStringLiteral("GoodsStock"),
                                     {{QStringLiteral("GoodsId"), QStringLiteral("G1")},
                                      {QStringLiteral("StorageNo"), QLatin1String(storage)},
                                      {QStringLiteral("Quantity"), qty},
                                      {QStringLiteral("OrdInQty"), in},
                                      {QStringLiteral("OrdOutQty"), out}});
    };
    stock("01", 5, 2, 1);
    stock("02", 3, 0, 4);
    const struct {
        const char* goods;
        const char* storage;
        double quantity, ordIn, ordOut;
    } cases[] = {{"G1", "01", 5, 2, 1},
                 {"G1", "", 8, 2, 5},    // all warehouses
                 {"G1", "03", 0, 0, 0},  // no row there
                 {"G2", "", 0, 0, 0}};   // no row at all
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.goods) + "/" + c.storage);
        const StockFigures f =
            ReadStockFigures(conn(), QLatin1String(c.goods), QLatin1String(c.storage));
        EXPECT_DOUBLE_EQ(f.quantity, c.quantity);
        EXPECT_DOUBLE_EQ(f.ordInQty, c.ordIn);
        EXPECT_DOUBLE_EQ(f.ordOutQty, c.ordOut);
    }
}

// The address comes as stored, blanks included.
TEST_P(TradeFormReadsTest, PartnerAddressByCodeOrTypedText) {
    test::MasterRows(conn()).customer(QStringLiteral("C09"), QStringLiteral("西城五金"),
                                      {{QStringLiteral("Addr"), QStringLiteral(" 西路9号 ")}});
    EXPECT_EQ(PartnerAddress(conn(), QStringLiteral("C09"), QStringLiteral("西城")),
              QStringLiteral(" 西路9号 "));
    EXPECT_EQ(PartnerAddress(conn(), QString(), QStringLiteral("C09")),
              QStringLiteral(" 西路9号 "));
    EXPECT_EQ(PartnerAddress(conn(), QStringLiteral("C99"), QStringLiteral("C98")), QString());
}

ERP_ON_BOTH_ENGINES(TradeFormReadsTest);

}  // namespace
}  // namespace erp::trade_core_test
