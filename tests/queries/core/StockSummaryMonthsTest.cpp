// The stock summary of a period starts from the journal's month sums and
// reads only the journal rows of the months it cuts: its figures equal the
// whole journal summed row by row, for periods inside one month, across
// month ends and over many months, for every goods, storage and category
// choice, after documents were taken back and costs added to a receipt,
// again once the earlier months are closed, and on an older set upgraded.

#include <QHash>
#include <QMap>
#include <QSqlQuery>
#include <cmath>

#include "admin/core/MonthClose.h"
#include "queries/core/StockLedger.h"
#include "schema/Schema.h"
#include "tests/queries/core/StockQueryFixture.h"

namespace erp::stockq_test {
namespace {

using Rows = QList<QStringList>;

class StockSummaryMonthsTest : public StockQueryFixture {
  protected:
    // Half a year of movements on top of the fixture's: receipts and issues
    // of every goods in W1 and W2, from July 2026 to January 2027, with
    // quantities and values of up to four decimals.
    void addHistory() {
        const char* goods[] = {"G01", "G02", "G03"};
        const char* storages[] = {"W1", "W2"};
        for (int i = 0; i < 90; ++i) {
            const QDate day = QDate(2026, 7, 1).addDays((i * 37) % 215);
            const QByteArray no = QStringLiteral("QT%1%2")
                                      .arg(day.toString(QStringLiteral("yyMMdd")))
                                      .arg(i, 3, 10, QLatin1Char('0'))
                                      .toLatin1();
            const double qty = 1 + i % 5 + (i % 4 == 0 ? 0.25 : 0);
            const double value = qty * (10 + i % 7) + 0.0125 * (i % 4);
            move(i % 3 != 1, no.constData(), day.toString(Qt::ISODate).toLatin1().constData(),
                 goods[i % 3], storages[i % 2], qty, value, i % 3 != 1 ? "其他入仓" : "其他出仓");
        }
        // A document taken back (its journal row deleted) and costs added to
        // a receipt afterwards (its journal row updated).
        move(true, "QT260815999", "2026-08-15", "G02", "W1", 3, 33.3333, "其他入仓");
        conn().transact([&] {
            stock_.PostAtAmount(StockMove::Out, QStringLiteral("G02"), QStringLiteral("W1"), 3,
                                33.3333);
            stock_.DeleteStockJournal(QStringLiteral("QT260815999"), QStringLiteral("G02"),
                                      QStringLiteral("W1"), 1);
        });
        conn().transact([&] {
            stock_.AddJournalInCost(QStringLiteral("JH261203001"), QStringLiteral("G01"),
                                    QStringLiteral("W1"), 1, 2.5);
            stock_.PostValue(QStringLiteral("G01"), QStringLiteral("W1"), 2.5);
        });
    }

    // The summary as the stock rows and the journal give it, summed here row
    // by row (dates compared as text, as the journal keeps them).
    Rows expected(const QDate& from, const QDate& to, const QString& goodsId, const QString& sort,
                  const QString& storage) {
        const QString f = from.toString(Qt::ISODate), t = to.addDays(1).toString(Qt::ISODate);
        const auto fixed = [](const QVariant& v) { return std::llround(v.toDouble() * 10000); };
        const auto inScope = [&](const QString& g, const QString& s) {
            return (goodsId.isEmpty() || g == goodsId) && (storage.isEmpty() || s == storage);
        };
        struct Line {
            qint64 q = 0, v = 0, iq = 0, iv = 0, oq = 0, ov = 0;
        };
        QMap<QString, Line> lines;
        QSqlQuery s = conn().select(QStringLiteral(
            "SELECT s.GoodsId, s.StorageNo, s.FirstQty, s.FirstSum, g.SortCode FROM GoodsStock s "
            "JOIN Goods g ON g.Id = s.GoodsId"));
        while (s.next()) {
            if (!inScope(s.value(0).toString(), s.value(1).toString())) continue;
            if (!sort.isEmpty() && !s.value(4).toString().startsWith(sort)) continue;
            Line& l = lines[s.value(0).toString()];
            l.q += fixed(s.value(2));
            l.v += fixed(s.value(3));
        }
        QSqlQuery j = conn().select(
            QStringLiteral("SELECT GoodsId, StorageNo, Dates, InQty, OutQty, InCostSum, OutCostSum "
                           "FROM GsInOutDlt"));
        while (j.next()) {
            const QString g = j.value(0).toString(), d = j.value(2).toString();
            if (!lines.contains(g) || !inScope(g, j.value(1).toString()) || j.value(2).isNull())
                continue;
            Line& l = lines[g];
            const qint64 iq = fixed(j.value(3)), oq = fixed(j.value(4)), iv = fixed(j.value(5)),
                         ov = fixed(j.value(6));
            if (d < f) {
                l.q += iq - oq;
                l.v += iv - ov;
            } else if (d < t) {
                l.iq += iq;
                l.oq += oq;
                l.iv += iv;
                l.ov += ov;
            }
        }
        Rows out;
        for (auto it = lines.begin(); it != lines.end(); ++it) {
            const Line& l = it.value();
            const auto n = [](qint64 x) { return number(x / 10000.0); };
            out << QStringList{it.key(),
                               n(l.q),
                               n(l.v),
                               n(l.iq),
                               n(l.iv),
                               n(l.oq),
                               n(l.ov),
                               n(l.q + l.iq - l.oq),
                               n(l.v + l.iv - l.ov)};
        }
        return out;
    }

    Rows summary(const QDate& from, const QDate& to, const QString& goods, const QString& sort,
                 const QString& storage) {
        auto q = stockq::StkInOutStatTotal(
            conn(), from, to, goods, sort.isEmpty() ? sort : sort + QLatin1Char('%'), storage);
        Rows out;
        for (QStringList r : table(*q, stockq::StkInOutStatTotalColumns())) {
            r.remove(1, 4);  // name, unit, model, standard
            out << r;
        }
        return out;
    }

    void compareAll(const char* when) {
        const QPair<QDate, QDate> periods[] = {
            {QDate(2026, 7, 1), QDate(2026, 7, 31)},   {QDate(2026, 7, 15), QDate(2026, 8, 10)},
            {QDate(2026, 8, 1), QDate(2026, 10, 31)},  {QDate(2026, 7, 20), QDate(2026, 12, 14)},
            {QDate(2026, 12, 1), QDate(2026, 12, 31)}, {QDate(2026, 9, 30), QDate(2026, 10, 1)},
            {QDate(2026, 1, 1), QDate(2027, 1, 31)},   {QDate(2026, 11, 15), QDate(2026, 11, 15)},
            {QDate(2026, 10, 1), QDate(2026, 11, 30)}, {QDate(2027, 1, 1), QDate(2027, 1, 31)},
            {QDate(2026, 12, 2), QDate(2027, 1, 30)},  {QDate(2026, 8, 31), QDate(2026, 12, 1)},
            {QDate(2026, 8, 1), QDate(2026, 9, 15)},
        };
        struct Scope {
            const char* goods;
            const char* sort;
            const char* storage;
        };
        const Scope scopes[] = {
            {"", "", ""}, {"G01", "", ""}, {"", "01", ""}, {"", "", "W2"}, {"G02", "", "W1"}};
        for (const auto& [from, to] : periods)
            for (const Scope& s : scopes) {
                const QString g = QString::fromLatin1(s.goods), c = QString::fromLatin1(s.sort),
                              w = QString::fromLatin1(s.storage);
                EXPECT_EQ(summary(from, to, g, c, w), expected(from, to, g, c, w))
                    << when << " " << from.toString(Qt::ISODate).toStdString() << " .. "
                    << to.toString(Qt::ISODate).toStdString() << " goods " << s.goods << " sort "
                    << s.sort << " storage " << s.storage;
            }
    }
};

TEST_P(StockSummaryMonthsTest, EqualsTheJournalSummedRowByRowWithAndWithoutClosedMonths) {
    addHistory();
    compareAll("open months");
    // The months up to November closed one after the other.
    for (admin::YearMonth m{2026, 1}; m <= admin::YearMonth{2026, 11}; m = m.next())
        admin::CloseMonth(conn(), m, Rt().SysDate, Rt().StartDate);
    compareAll("closed months");
    // A month's figures are the journal's even where the journal holds a
    // row of a month the month sums never saw summed alone: one more receipt
    // in a closed month's past (written past the guards, as an old set may
    // hold it).
    move(true, "QT261001999", "2026-10-01", "G03", "W2", 2, 20, "其他入仓");
    compareAll("after a late row");
}

// An account set of the version before the month sums' index by month opens
// upgraded: the index made, every summary as before.
TEST_P(StockSummaryMonthsTest, AnOlderSetOpensWithTheMonthIndexAndTheSameFigures) {
    addHistory();
    const auto monthIndexes = [&] {
        return test::QueryRows(
            conn(), conn().dialect().isSQLite()
                        ? QStringLiteral("SELECT LOWER(name) FROM sqlite_master WHERE type = "
                                         "'index' AND LOWER(name) = 'ix_gsinoutmonth_months'")
                        : QStringLiteral("SELECT indexname FROM pg_indexes WHERE indexname = "
                                         "'ix_gsinoutmonth_months'"));
    };
    ASSERT_EQ(monthIndexes(), QStringList{"ix_gsinoutmonth_months"});
    for (const char* sql : {"DROP INDEX ix_GsInOutMonth_Months", "DELETE FROM SchemaInfo",
                            "INSERT INTO SchemaInfo (Version) VALUES (29)"})
        exec(sql);
    ASSERT_TRUE(monthIndexes().isEmpty());

    EXPECT_TRUE(schema::Schema::accountSet().upgradeIfOlder(conn()));
    EXPECT_EQ(monthIndexes(), QStringList{"ix_gsinoutmonth_months"});
    compareAll("upgraded");
}

ERP_ON_BOTH_ENGINES(StockSummaryMonthsTest);

}  // namespace
}  // namespace erp::stockq_test
