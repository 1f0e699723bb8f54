// The open amount each sales issue and purchase receipt keeps (OpenSum)
// equals its lines less what came back, less its discount, less what its
// settlement lines paid, after any write of the document, its lines or its
// settlements, in any order, and after an upgrade of a set that had none.

#include <gtest/gtest.h>

#include <QStringList>
#include <stdexcept>

#include "platform/db/Connection.h"
#include "schema/PartnerAccounts.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"

using namespace erp;
using schema::Schema;

namespace {

struct Side {
    const char* master;
    const char* lines;
    const char* settled;
    const char* partner;
};
const Side kSides[] = {{"GoodsOut", "DetailGsO", "DetailGet", "Client"},
                       {"GoodsIn", "DetailGsIn", "DetailPay", "Supplier"}};

class OpenAmountTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        createAccountSetSchema();
    }
    QString sql(const char* text, const Side& s) {
        return QString::fromUtf8(text)
            .replace(QStringLiteral("{M}"), QLatin1String(s.master))
            .replace(QStringLiteral("{L}"), QLatin1String(s.lines))
            .replace(QStringLiteral("{P}"), QLatin1String(s.settled))
            .replace(QStringLiteral("{C}"), QLatin1String(s.partner));
    }
    // "BillNo kept" lines beside "BillNo counted", each document's figure
    // summed here from its rows, to the cent.
    QStringList kept(const Side& s) {
        return test::QueryRows(conn(),
                               sql("SELECT BillNo, ROUND(CAST(OpenSum AS NUMERIC), 2) FROM {M} "
                                   "ORDER BY BillNo",
                                   s));
    }
    QStringList counted(const Side& s) {
        return test::QueryRows(
            conn(),
            sql("SELECT m.BillNo, ROUND(CAST(COALESCE((SELECT SUM(Sums - BackSum) FROM {L} l "
                "WHERE l.BillNo = m.BillNo), 0) - m.DecSum - COALESCE((SELECT SUM(ThisPay) "
                "FROM {P} p WHERE p.BillNo = m.BillNo), 0) AS NUMERIC), 2) FROM {M} m "
                "ORDER BY m.BillNo",
                s));
    }
};

TEST_P(OpenAmountTest, FollowsEveryWriteInAnyOrder) {
    // Each step, then the figure every document must show.
    const struct {
        const char* step;
        const char* expected;
    } steps[] = {
        // A settlement and a line written before their document.
        {"INSERT INTO {P} (FundBillNo, BillNo, ThisPay, ThisDecSum) VALUES ('K1', 'B1', 30, 0)",
         ""},
        {"INSERT INTO {L} (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackSum) "
         "VALUES ('B1', 1, 'G1', 1, 100, 0)",
         ""},
        {"INSERT INTO {M} (BillNo, Dates, {C}, DecSum) VALUES ('B1', '2026-03-01', 'C1', 5)",
         "B1|65"},
        {"INSERT INTO {L} (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackSum) "
         "VALUES ('B1', 2, 'G2', 1, 50.25, 10)",
         "B1|105.25"},
        {"UPDATE {L} SET BackSum = 20.5 WHERE BillNo = 'B1' AND ItemIndex = 2", "B1|94.75"},
        {"UPDATE {M} SET DecSum = 0 WHERE BillNo = 'B1'", "B1|99.75"},
        // A writer copying a stale figure gets the true one back.
        {"UPDATE {M} SET OpenSum = 999 WHERE BillNo = 'B1'", "B1|99.75"},
        {"INSERT INTO {M} (BillNo, Dates, {C}, DecSum, OpenSum) "
         "VALUES ('B2', '2026-03-02', 'C1', 1, 500)",
         "B1|99.75;B2|-1"},
        // A line and a settlement moved to another document count there.
        {"UPDATE {L} SET BillNo = 'B2' WHERE BillNo = 'B1' AND ItemIndex = 2", "B1|70;B2|28.75"},
        {"UPDATE {P} SET BillNo = 'B2' WHERE FundBillNo = 'K1'", "B1|100;B2|-1.25"},
        {"UPDATE {P} SET ThisPay = 29.75 WHERE FundBillNo = 'K1'", "B1|100;B2|-1"},
        {"DELETE FROM {L} WHERE BillNo = 'B1'", "B1|0;B2|-1"},
        {"DELETE FROM {P} WHERE FundBillNo = 'K1'", "B1|0;B2|28.75"},
        // A renumbered document sums the rows of its new number.
        {"UPDATE {M} SET BillNo = 'B3' WHERE BillNo = 'B2'", "B1|0;B3|-1"},
        {"UPDATE {L} SET BillNo = 'B3' WHERE BillNo = 'B2'", "B1|0;B3|28.75"},
        // One statement writing the lines of two documents; an update of
        // other columns changes nothing.
        {"INSERT INTO {L} (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackSum) "
         "VALUES ('B1', 5, 'G1', 2, 12, 0), ('B3', 6, 'G1', 1, 3, 1), ('B1', 7, 'G2', 1, 8, 0)",
         "B1|20;B3|30.75"},
        {"UPDATE {L} SET Quantity = 3 WHERE ItemIndex IN (5, 6)", "B1|20;B3|30.75"},
        {"DELETE FROM {L} WHERE ItemIndex IN (5, 6, 7)", "B1|0;B3|28.75"},
        // Rows of other numbers (an opening balance's settlement) move nothing.
        {"INSERT INTO {P} (FundBillNo, BillNo, ThisPay, ThisDecSum) VALUES ('K2', 'X', 7, 0)",
         "B1|0;B3|28.75"},
    };
    for (const Side& s : kSides) {
        for (const auto& st : steps) {
            conn().execute(sql(st.step, s));
            const QStringList want =
                QString::fromUtf8(st.expected).split(QLatin1Char(';'), Qt::SkipEmptyParts);
            EXPECT_EQ(kept(s), want) << s.master << ": " << st.step;
            EXPECT_EQ(counted(s), want) << s.master << ": " << st.step;
        }
        // A line written in a transaction that fails leaves the figure as it was.
        EXPECT_THROW(conn().transact([&] {
            conn().execute(
                sql("INSERT INTO {L} (BillNo, ItemIndex, GoodsId, Quantity, Sums, "
                    "BackSum) VALUES ('B1', 9, 'G1', 1, 40, 0)",
                    s));
            throw std::runtime_error("rolled back");
        }),
                     std::runtime_error);
        EXPECT_EQ(kept(s), QStringList({"B1|0", "B3|28.75"})) << s.master;
    }
}

TEST_P(OpenAmountTest, UpgradeSumsAnOlderSetAndKeepsItAfter) {
    for (const Side& s : kSides) {
        conn().execute(
            sql("INSERT INTO {M} (BillNo, Dates, {C}, DecSum) "
                "VALUES ('B1', '2026-03-01', 'C1', 2)",
                s));
        conn().execute(
            sql("INSERT INTO {L} (BillNo, ItemIndex, GoodsId, Quantity, Sums, "
                "BackSum) VALUES ('B1', 1, 'G1', 1, 80, 0)",
                s));
    }
    // An older set: the documents without their figures or the triggers.
    for (const schema::KeptTable& k : Schema::accountSet().keptTables())
        for (const QString& statement : k.drop(conn().dialect())) conn().execute(statement);
    for (const Side& s : kSides) {
        conn().execute(sql("UPDATE {M} SET OpenSum = 0", s));
        conn().execute(
            sql("INSERT INTO {P} (FundBillNo, BillNo, ThisPay, ThisDecSum) "
                "VALUES ('K1', 'B1', 8, 0)",
                s));
        EXPECT_EQ(kept(s), QStringList{"B1|0"});
    }
    Schema::accountSet().upgrade(conn());
    for (const Side& s : kSides) {
        EXPECT_EQ(kept(s), QStringList{"B1|70"}) << s.master;
        conn().execute(sql("UPDATE {P} SET ThisPay = 18 WHERE FundBillNo = 'K1'", s));
        EXPECT_EQ(kept(s), QStringList{"B1|60"}) << s.master;
        EXPECT_EQ(kept(s), counted(s));
    }
}

// The aging reads the open documents of each side (the receivables less
// their discount, the payables with it) from the documents' partial index,
// which holds only those; SQLite from that index alone. A set's documents
// that stand open, settled but for their discount, settled, and reversed.
TEST_P(OpenAmountTest, TheAgingReadsTheOpenDocumentsFromTheirOwnIndex) {
    const bool pg = conn().dialect().isPostgres();
    for (const Side& s : kSides) {
        const bool receivable = QLatin1String(s.master) == QLatin1String("GoodsOut");
        SCOPED_TRACE(s.master);
        conn().execute(
            sql("INSERT INTO {M} (BillNo, Dates, {C}, DecSum, isRed, ChongNo) VALUES "
                "('B1', '2026-03-01', 'C1', 0, 0, NULL), ('B2', '2026-03-02', 'C1', 5, 0, ''), "
                "('B3', '2026-03-03', 'C2', 0, 0, NULL), ('B4', '2026-03-04', 'C2', 0, 0, 'B5'), "
                "('B5', '2026-03-04', 'C2', 0, 1, 'B4')",
                s));
        conn().execute(
            sql("INSERT INTO {L} (BillNo, ItemIndex, GoodsId, Quantity, Sums, BackSum) VALUES "
                "('B1', 1, 'G1', 1, 40, 0), ('B2', 1, 'G1', 1, 25, 0), ('B3', 1, 'G1', 1, 30, 0), "
                "('B4', 1, 'G1', 1, 60, 0), ('B5', 1, 'G1', -1, -60, 0)",
                s));
        conn().execute(
            sql("INSERT INTO {P} (FundBillNo, BillNo, ThisPay, ThisDecSum) VALUES "
                "('K1', 'B2', 20, 0), ('K1', 'B3', 30, 0)",
                s));
        if (pg) conn().execute(QStringLiteral("ANALYZE"));
        const QString documents = schema::OpenAmountParts(conn().dialect(), receivable, receivable,
                                                          QStringLiteral("'2026-01-01'"))
                                      .first();
        // B1 open; B2 settled but for its discount: in the payables only.
        const QStringList open = receivable ? QStringList{"C1|2026-03-01|40"}
                                            : QStringList{"C1|2026-03-01|40", "C1|2026-03-02|5"};
        EXPECT_EQ(test::QueryRows(conn(), QStringLiteral("SELECT Partner, Dates, NotPaySum FROM "
                                                         "(%1) r ORDER BY Dates")
                                              .arg(documents)),
                  open);
        const QString index = QStringLiteral("ix_%1_Open").arg(QLatin1String(s.master));
        if (pg) conn().execute(QStringLiteral("SET enable_seqscan = off"));
        const QString plan = test::QueryRows(conn(), (pg ? QStringLiteral("EXPLAIN ")
                                                         : QStringLiteral("EXPLAIN QUERY PLAN ")) +
                                                         documents)
                                 .join(QLatin1Char('\n'));
        if (pg) conn().execute(QStringLiteral("RESET enable_seqscan"));
        EXPECT_TRUE(pg ? plan.contains(index.toLower())
                       : plan.contains(QStringLiteral("COVERING INDEX ") + index))
            << plan.toStdString();
    }
}

ERP_ON_BOTH_ENGINES(OpenAmountTest);

}  // namespace
