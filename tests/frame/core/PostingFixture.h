#pragma once

// A fresh account set on each engine with the decimals of the posting
// examples (two for quantities, prices and amounts) and a business date.

#include <gtest/gtest.h>

#include <QDate>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "frame/core/BookCheck.h"
#include "frame/core/ExportStock.h"
#include "frame/core/RuntimeSettings.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"

namespace erp::posting_test {

struct StockFigures {
    double quantity = 0;
    double costSum = 0;
    double costPrice = 0;
};

inline std::optional<StockFigures> stockOf(db::Connection& c, const QString& goods,
                                           const QString& storage) {
    QSqlQuery q = c.select(QStringLiteral("SELECT Quantity, CostSum, CostPrice FROM GoodsStock "
                                          "WHERE GoodsId = ? AND StorageNo = ?"),
                           {goods, storage});
    if (!q.next()) return std::nullopt;
    return StockFigures{q.value(0).toDouble(), q.value(1).toDouble(), q.value(2).toDouble()};
}

// The differences between the books and their journals. The posting
// component moves whatever goods code it is given (its callers refuse a code
// no goods has), and these tests post codes without Goods rows: the check's
// rows of unknown goods are left out here.
inline QString bookDifferences(db::Connection& c) {
    QStringList lines;
    for (const BookDifference& d : CheckStockAndBalances(c))
        if (d.table != QLatin1String("Goods")) lines << d.text();
    return lines.join(QLatin1Char('\n'));
}

class PostingFixture : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSetSchema();
        savedSettings_ = Rt();
        Rt().QuantDeci = 2;
        Rt().PriceDeci = 2;
        Rt().SumDeci = 2;
        Rt().SysDate = QDate(2026, 12, 14);
        stock_.setConnection(&conn());
        stock_.setTableName(QStringLiteral("GoodsStock"));
        stock_.setSettingsSource(erp::PostingSettingsFromRuntime);
    }
    void TearDown() override {
        // Every posting scenario ends with the books agreeing with their journals.
        if (!IsSkipped() && checkBooksAtEnd_) {
            const QString diffs = bookDifferences(conn());
            EXPECT_TRUE(diffs.isEmpty()) << diffs.toStdString();
        }
        if (savedSettings_) Rt() = *savedSettings_;
        EngineTest::TearDown();
    }

    void addGoods(const QString& id, double lastInPrice, double inPrice) {
        test::MasterRows(conn()).row(QStringLiteral("Goods"),
                                     {{QStringLiteral("Id"), id},
                                      {QStringLiteral("LastInPrice"), lastInPrice},
                                      {QStringLiteral("InPrice"), inPrice}});
    }
    // A stock row that came in as opening stock, so the books agree with it.
    void addOpeningStock(const QString& goods, const QString& storage, double quantity,
                         double costSum, double costPrice) {
        conn().execute(
            QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                           "CostPrice, FirstQty, FirstSum, FirstPrice) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {goods, storage, quantity, costSum, costPrice, quantity, costSum, costPrice});
    }
    void addAccount(const QString& id, double firstSum) {
        test::MasterRows(conn()).row(QStringLiteral("AccountSet"),
                                     {{QStringLiteral("Id"), id},
                                      {QStringLiteral("FirstSum"), firstSum},
                                      {QStringLiteral("BalanceSum"), firstSum}});
    }
    double balanceOf(const QString& account) {
        return conn()
            .scalar(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = ?"), {account})
            .toDouble();
    }
    int countOf(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params).toInt();
    }

    TVQExportStock stock_;
    bool checkBooksAtEnd_ = true;

  private:
    std::optional<RuntimeSettings> savedSettings_;
};

}  // namespace erp::posting_test
