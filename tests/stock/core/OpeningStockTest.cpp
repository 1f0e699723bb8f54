// Opening stock without a window: entered, overwritten after goods moved,
// refused overwrite, the same goods twice, changed and deleted; the stock
// always agreeing with its journal (the opening columns count in it).
#include <gtest/gtest.h>

#include "stock/core/OpeningStock.h"
#include "tests/stock/core/StockCoreFixture.h"

namespace erp::stock_core_test {
namespace {

using stock::OpeningLine;

class OpeningStockTest : public StockCoreFixture {
  protected:
    // Quantity, value, price, opening quantity / value, on order in / out.
    QString stockRow(const QString& goods, const QString& storage) {
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT Quantity, CostSum, CostPrice, FirstQty, FirstSum, OrdInQty, "
                           "OrdOutQty FROM GoodsStock WHERE GoodsId = ? AND StorageNo = ?"),
            {goods, storage});
        if (!q.next()) return QStringLiteral("none");
        QStringList v;
        for (int i = 0; i < 7; ++i) v << QString::number(q.value(i).toDouble());
        return v.join(QLatin1Char(' '));
    }
    QString firstRow(const QString& goods, const QString& storage) {
        QSqlQuery q = conn().select(
            QStringLiteral("SELECT Quantity, Price, Sums, OrdInQty, OrdOutQty, Remark FROM "
                           "FirstStock WHERE GoodsId = ? AND StorageNo = ?"),
            {goods, storage});
        if (!q.next()) return QStringLiteral("none");
        QStringList v;
        for (int i = 0; i < 5; ++i) v << QString::number(q.value(i).toDouble());
        return v.join(QLatin1Char(' ')) + QLatin1Char(' ') + q.value(5).toString();
    }
    void enter(const QList<OpeningLine>& lines, bool overwrite,
               const QString& remark = QStringLiteral("建帐")) {
        stock::SaveOpeningStock(conn(), stock_, QStringLiteral("01"), remark, lines, overwrite);
    }
    qint64 idOf(const QString& goods) {
        return conn()
            .scalar(QStringLiteral("SELECT Id FROM FirstStock WHERE GoodsId = ?"), {goods})
            .toLongLong();
    }
    // The row's change stamp as a window reads it.
    db::RowStamp stampOf(const QString& goods) {
        return db::RowStampValue(conn().scalar(
            QStringLiteral("SELECT RowVer FROM FirstStock WHERE GoodsId = ?"), {goods}));
    }
    void change(const QString& goods, const OpeningLine& l, const db::RowStamp& read) {
        stock::ChangeOpeningStock(conn(), stock_, idOf(goods), l, QStringLiteral("改"), read);
    }
};

TEST_P(OpeningStockTest, EnteredOverwrittenAfterMovesChangedAndDeleted) {
    enter({{"G1", "01", 10, 4, 40, 3, 1}}, true);
    EXPECT_EQ(stockRow("G1", "01"), QStringLiteral("10 40 4 10 40 3 1"));
    EXPECT_EQ(firstRow("G1", "01"), QStringLiteral("10 4 40 3 1 建帐"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GsInOutDlt"), 0);

    // Four leave; new opening values replace the old ones inside the stock.
    saveNew(StockKind::OtherOut, {{"G1", "01", 4, 4}});
    enter({{"G1", "01", 12, 5, 60, 0, 2}}, true, QStringLiteral("重录"));
    EXPECT_EQ(stockRow("G1", "01"), QStringLiteral("8 44 5.5 12 60 0 2"));
    EXPECT_EQ(firstRow("G1", "01"), QStringLiteral("12 5 60 0 2 重录"));
    expectBooksAgree();

    // Answered No: both tables stay; a goods without a row still gets one,
    // even where it already has stock (its opening goes into that stock).
    costPrompts_.insert(StockKey(QStringLiteral("G2"), QStringLiteral("01")), 5);
    saveNew(StockKind::OtherIn, {{"G2", "01", 2, 5}});
    enter({{"G1", "01", 1, 1, 1, 0, 0}, {"G2", "01", 3, 5, 15, 0, 0}}, false);
    EXPECT_EQ(stockRow("G1", "01"), QStringLiteral("8 44 5.5 12 60 0 2"));
    EXPECT_EQ(stockRow("G2", "01"), QStringLiteral("5 25 5 3 15 0 0"));
    EXPECT_EQ(firstRow("G2", "01"), QStringLiteral("3 5 15 0 0 建帐"));
    expectBooksAgree();

    // The edit dialog: 12 to 15 raises the stock by 3 and its value by the difference.
    change("G1", {"G1", "01", 15, 5, 75, 0, 2}, stampOf("G1"));
    EXPECT_EQ(stockRow("G1", "01"), QStringLiteral("11 59 5.36 15 75 0 2"));
    // Unchanged: nothing moves.
    change("G1", {"G1", "01", 15, 5, 75, 0, 2}, stampOf("G1"));
    EXPECT_EQ(stockRow("G1", "01"), QStringLiteral("11 59 5.36 15 75 0 2"));

    // Deleted: exactly the opening values leave; entered again, the same stock.
    stock::DeleteOpeningStock(conn(), stock_, idOf("G1"), stampOf("G1"));
    EXPECT_EQ(stockRow("G1", "01"), QStringLiteral("-4 -16 4 0 0 0 0"));
    EXPECT_EQ(firstRow("G1", "01"), QStringLiteral("none"));
    expectBooksAgree();
    enter({{"G1", "01", 15, 5, 75, 0, 2}}, false);
    EXPECT_EQ(stockRow("G1", "01"), QStringLiteral("11 59 5.36 15 75 0 2"));
}

// A row read by a window and changed, overwritten by an entry or deleted
// elsewhere before that window writes it: the change and the delete are
// refused with the stamp's message and neither table moves.
TEST_P(OpeningStockTest, StaleChangeAndDeleteAreRefused) {
    enter({{"G1", "01", 10, 4, 40, 0, 0}}, true);
    const auto refusal = [](const auto& write) -> QString {
        try {
            write();
        } catch (const db::RowChanged& e) {
            return e.message();
        }
        return {};
    };
    const QString changed = QStringLiteral("此记录已被其他用户修改，请重新调出后再修改。");
    const QString changedDelete = QStringLiteral("此记录已被其他用户修改，请重新调出后再删除。");
    const db::RowStamp read = stampOf("G1");
    // Changed on another workstation; then overwritten by an entry.
    change("G1", {"G1", "01", 12, 4, 48, 0, 0}, read);
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        const db::RowStamp stale = round == 0 ? read : stampOf("G1");
        if (round == 1) enter({{"G1", "01", 12, 4, 48, 0, 0}}, true);
        EXPECT_EQ(refusal([&] { change("G1", {"G1", "01", 99, 1, 99, 0, 0}, stale); }), changed);
        EXPECT_EQ(refusal([&] { stock::DeleteOpeningStock(conn(), stock_, idOf("G1"), stale); }),
                  changedDelete);
        EXPECT_EQ(stockRow("G1", "01"), QStringLiteral("12 48 4 12 48 0 0"));
        EXPECT_EQ(firstRow("G1", "01"),
                  QStringLiteral("12 4 48 0 0 ") +
                      (round == 0 ? QStringLiteral("改") : QStringLiteral("建帐")));
    }
    // Deleted elsewhere: the change is told so.
    const qint64 id = idOf("G1");
    const db::RowStamp last = stampOf("G1");
    stock::DeleteOpeningStock(conn(), stock_, id, last);
    EXPECT_EQ(refusal([&] {
                  stock::ChangeOpeningStock(conn(), stock_, id, {"G1", "01", 1, 1, 1, 0, 0},
                                            QString(), last);
              }),
              QStringLiteral("此记录已被其他用户删除，不能保存。"));
    EXPECT_EQ(firstRow("G1", "01"), QStringLiteral("none"));
    expectBooksAgree();
}

TEST_P(OpeningStockTest, SameGoodsTwiceKeepsTheLaterWithOverwriteAndTheFirstWithout) {
    for (const bool overwrite : {true, false}) {
        SCOPED_TRACE(overwrite);
        exec("DELETE FROM GoodsStock");
        exec("DELETE FROM FirstStock");
        enter({{"G1", "01", 2, 3, 6, 0, 0}, {"G1", "01", 5, 4, 20, 1, 0}}, overwrite);
        EXPECT_EQ(stockRow("G1", "01"),
                  overwrite ? QStringLiteral("5 20 4 5 20 1 0") : QStringLiteral("2 6 3 2 6 0 0"));
        EXPECT_EQ(count("SELECT COUNT(*) FROM FirstStock"), 1);
    }
    // Opening at quantity 0 takes the opening price.
    enter({{"G2", "01", 0, 7, 0, 0, 0}}, true);
    EXPECT_EQ(stockRow("G2", "01"), QStringLiteral("0 0 7 0 0 0 0"));
}

TEST_P(OpeningStockTest, TheChecksBeforeTheSave) {
    EXPECT_EQ(stock::ValidateOpeningStock(0, {}, QStringLiteral("01")).message,
              QStringLiteral("请输入业务明细数据,否则不能保存!"));
    // Only lines without goods: nothing to refuse (they are dropped).
    EXPECT_FALSE(stock::ValidateOpeningStock(1, {}, QStringLiteral("01")));
    const DocRefusal r = stock::ValidateOpeningStock(
        2, {{"G1", "01", 1, 1, 1, 0, 0}, {"G2", "", 1, 1, 1, 0, 0}}, QStringLiteral("01"));
    EXPECT_EQ(r.kind, RefusalKind::ErrorBox);
    EXPECT_EQ(r.message, QStringLiteral("G2仓库编码为空,不能存盘!"));
    // Lines with their warehouse but none in the header, where they would go.
    EXPECT_EQ(stock::ValidateOpeningStock(1, {{"G1", "01", 1, 1, 1, 0, 0}}, QString()).message,
              QStringLiteral("G1仓库编码为空,不能存盘!"));

    // The entry's lines: those without goods are dropped, empty values read 0.
    db::SqlQuery lines(&conn());
    lines.setSql(
        QStringLiteral("SELECT f.*, g.Name AS GoodsName FROM FirstStock f LEFT JOIN Goods g "
                       "ON g.Id = f.GoodsId WHERE 1 = 0"));
    lines.open();
    lines.append();
    lines.fieldByName(QStringLiteral("GoodsId")).setValue(QStringLiteral("G1"));
    lines.fieldByName(QStringLiteral("StorageNo")).setValue(QStringLiteral("01"));
    lines.fieldByName(QStringLiteral("Quantity")).setValue(3);
    lines.post();
    lines.append();
    lines.post();
    const QList<OpeningLine> read = stock::ReadOpeningLines(lines);
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].goodsId, QStringLiteral("G1"));
    EXPECT_DOUBLE_EQ(read[0].quantity, 3);
    EXPECT_DOUBLE_EQ(read[0].sums, 0);
}

ERP_ON_BOTH_ENGINES(OpeningStockTest);

}  // namespace
}  // namespace erp::stock_core_test
