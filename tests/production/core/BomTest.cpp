// Bills of materials: the cycle check and its path, a stored cycle shown and
// never followed, the checks and the replacement of a BOM, the trees downward
// and upward, the import of another product's components, and the explosion
// into a task's materials.
#include <gtest/gtest.h>

#include <QMutex>
#include <thread>

#include "tests/production/core/ProdCoreFixture.h"

namespace erp::production_core_test {
namespace {

using production::BomLine;
using production::BomNode;

// The saves and deletes whose stamp is not what the test is about.
const db::RowStamp kUnguarded = db::RowStamp::NotGuarded();

class BomTest : public ProdCoreFixture {
  protected:
    // Writes a BOM directly (also one the check would refuse).
    void store(const char* product, QList<std::pair<const char*, double>> lines, double batch = 1) {
        conn().execute(QStringLiteral("INSERT INTO GoodsBom (GoodsId, Quantity, lTime) "
                                      "VALUES (?, ?, 0)"),
                       {QString::fromLatin1(product), batch});
        for (const auto& [goods, qty] : lines)
            conn().execute(QStringLiteral("INSERT INTO DetailGsBom (PGoodsId, GoodsId, "
                                          "Quantity, Wastage) VALUES (?, ?, ?, 5)"),
                           {QString::fromLatin1(product), QString::fromLatin1(goods), qty});
    }
    QStringList captions(const QList<BomNode>& nodes) {
        QStringList out;
        for (const BomNode& n : nodes) {
            int depth = 0;
            for (int p = n.Parent; p >= 0; p = nodes[p].Parent) ++depth;
            out << QString(depth * 2, QLatin1Char(' ')) + n.Caption;
        }
        return out;
    }
};

TEST_P(BomTest, CycleCheckGivesThePathAndAcceptsASharedBranch) {
    // P1 uses A and C; C uses A (shared branch) and B; P2 uses P1.
    store("P1", {{"A", 2}, {"C", 1}});
    store("C", {{"A", 1}, {"B", 3}});
    store("P2", {{"P1", 1}});
    struct Case {
        const char* name;
        const char* parent;
        const char* component;
        const char* path;  // empty: accepted
    };
    const Case cases[] = {
        {"self", "P1", "P1", "P1--->P1"},
        {"direct", "C", "P1", "P1--->C--->P1"},
        {"deep", "A", "P2", "P2--->A--->P1--->P2"},
        {"deep through the shared branch", "B", "P1", "P1--->B--->C--->P1"},
        {"shared branch elsewhere in the structure", "P1", "B", ""},
        {"component used by another product", "P2", "A", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(production::FindBomCycle(conn(), QString::fromLatin1(c.parent),
                                           QString::fromLatin1(c.component)),
                  QString::fromLatin1(c.path));
    }
    // The save refuses with the component's name and the path, naming the line.
    const production::BomRefusal r = production::SaveBom(
        conn(), QStringLiteral("C"), 1, 0, {{"B", {}, 1, 0, {}}, {"P2", {}, 1, 0, {}}}, kUnguarded);
    EXPECT_TRUE(r.cycle);
    EXPECT_EQ(r.line, 1);
    EXPECT_EQ(r.message, QStringLiteral("\"水泵\"被循环调用,循环关系为:P2--->C--->P1--->P2"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailGsBom WHERE PGoodsId = 'C'"), 2);
}

TEST_P(BomTest, StoredCycleIsShownOnceAndNeverFollowed) {
    store("P1", {{"C", 1}});
    store("C", {{"P1", 2}, {"A", 1}});
    const QList<BomNode> tree = production::BomTree(conn(), QStringLiteral("P1"));
    EXPECT_EQ(captions(tree),
              (QStringList{"P1 电动机 (数量:1)", "  C  外壳  (1)  个  5%",
                           "    P1  电动机  (2)  台  5%", "    A  铁芯  (1)  个  5%"}));
    EXPECT_EQ(production::FirstCycle(tree), QStringLiteral("P1--->C--->P1"));
    const QList<BomNode> used = production::WhereUsedTree(conn(), QStringLiteral("A"));
    EXPECT_EQ(production::FirstCycle(used), QStringLiteral("C--->P1--->C"));
    // A new line under either is refused; the walk ends.
    EXPECT_FALSE(
        production::FindBomCycle(conn(), QStringLiteral("A"), QStringLiteral("C")).isEmpty());
}

TEST_P(BomTest, SaveRefusesBadFiguresAndReplacesTheWholeBom) {
    store("P1", {{"A", 2}, {"B", 1}});
    // A goods may stand twice in one BOM: both lines are stored, in list order.
    EXPECT_FALSE(production::SaveBom(conn(), QStringLiteral("P1"), 1, 0,
                                     {{"A", {}, 1, 0, {}}, {"A", {}, 2, 0, {}}}, kUnguarded));
    {
        const QList<BomLine> twice = production::ReadBomLines(conn(), QStringLiteral("P1"));
        ASSERT_EQ(twice.size(), 2);
        EXPECT_EQ(twice[0].GoodsId + twice[1].GoodsId, QStringLiteral("AA"));
        EXPECT_DOUBLE_EQ(twice[1].Quantity, 2);
    }
    // The batch is the user's: 0 is stored, and a task made from it is refused.
    EXPECT_FALSE(
        production::SaveBom(conn(), QStringLiteral("P1"), 0, 0, {{"A", {}, 1, 0, {}}}, kUnguarded));
    EXPECT_DOUBLE_EQ(number("SELECT Quantity FROM GoodsBom WHERE GoodsId = 'P1'"), 0);
    QString refusal;
    EXPECT_TRUE(production::ExplodeBom(conn(), QStringLiteral("P1"), 10, &refusal).isEmpty());
    EXPECT_EQ(refusal, QStringLiteral("P1物料清单的数量为零,无法计算材料数量!"));
    // Line quantities and loss rates are the user's: 0, a negative one, 100 % are stored.
    EXPECT_FALSE(production::SaveBom(conn(), QStringLiteral("P1"), 1, 0,
                                     {{"A", {}, 0, 100, {}}, {"B", {}, -2, -1, {}}}, kUnguarded));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailGsBom WHERE PGoodsId = 'P1' AND "
                    "((GoodsId = 'A' AND Quantity = 0 AND Wastage = 100) OR "
                    "(GoodsId = 'B' AND Quantity = -2 AND Wastage = -1))"),
              2);
    // An empty list writes nothing; a save replaces header and lines.
    EXPECT_FALSE(production::SaveBom(conn(), QStringLiteral("P1"), 1, 0, {}, kUnguarded));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailGsBom WHERE PGoodsId = 'P1'"), 2);
    EXPECT_FALSE(production::SaveBom(conn(), QStringLiteral("P1"), 10, 2.5,
                                     {{"C", {}, 4, 1.5, QStringLiteral("备注")}}, kUnguarded));
    EXPECT_DOUBLE_EQ(number("SELECT Quantity FROM GoodsBom WHERE GoodsId = 'P1'"), 10);
    EXPECT_DOUBLE_EQ(number("SELECT lTime FROM GoodsBom WHERE GoodsId = 'P1'"), 2.5);
    const QList<BomLine> lines = production::ReadBomLines(conn(), QStringLiteral("P1"));
    ASSERT_EQ(lines.size(), 1);
    EXPECT_EQ(lines[0].GoodsId, QStringLiteral("C"));
    EXPECT_EQ(lines[0].GoodsName, QStringLiteral("外壳"));
    EXPECT_DOUBLE_EQ(lines[0].Wastage, 1.5);
    // A leaf gets a BOM of its own; the tree then shows its children.
    ASSERT_FALSE(production::ReadBomHeader(conn(), QStringLiteral("C")));
    const auto leaf = production::GoodsAsBomHeader(conn(), QStringLiteral("C"));
    ASSERT_TRUE(leaf);
    EXPECT_EQ(leaf->GoodsName, QStringLiteral("外壳"));
    EXPECT_DOUBLE_EQ(leaf->Quantity, 1);
    EXPECT_FALSE(production::SaveBom(conn(), QStringLiteral("C"), leaf->Quantity, leaf->lTime,
                                     {{"D", {}, 8, 0, {}}}, leaf->Stamp));
    EXPECT_EQ(captions(production::BomTree(conn(), QStringLiteral("P1"))),
              (QStringList{"P1 电动机 (数量:10)", "  C  外壳  (4)  个  1.5%",
                           "    D  螺丝  (8)  个  0%"}));
    // Deleting a BOM leaves its components' BOMs.
    production::DeleteBom(conn(), QStringLiteral("P1"), kUnguarded);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsBom"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailGsBom WHERE PGoodsId = 'C'"), 1);
    EXPECT_TRUE(production::BomTree(conn(), QStringLiteral("P1")).isEmpty());
}

TEST_P(BomTest, WhereUsedListsEveryUseAndImportCopiesTheComponentList) {
    // A is used by C and by P2; C is used twice (by P1 and by P2): each use
    // of C is a node of its own, expanded the same way.
    store("C", {{"A", 1}, {"B", 3}});
    store("P1", {{"C", 2}});
    store("P2", {{"C", 4}, {"A", 6}}, 5);
    EXPECT_EQ(captions(production::WhereUsedTree(conn(), QStringLiteral("A"))),
              (QStringList{"A 铁芯 (1)", "  C  外壳  (2)  5%", "    P1  电动机  (1)  0%",
                           "    P2  水泵  (5)  0%", "  C  外壳  (4)  5%", "    P1  电动机  (1)  0%",
                           "    P2  水泵  (5)  0%", "  P2  水泵  (5)  0%"}));
    const QList<BomLine> imported = production::ImportChildLines(conn(), QStringLiteral("P2"));
    ASSERT_EQ(imported.size(), 2);
    EXPECT_EQ(imported[0].GoodsId, QStringLiteral("C"));
    EXPECT_EQ(imported[1].GoodsId, QStringLiteral("A"));
    for (const BomLine& l : imported) {
        EXPECT_DOUBLE_EQ(l.Quantity, 1);
        EXPECT_DOUBLE_EQ(l.Wastage, 0);
    }
    EXPECT_TRUE(production::ImportChildLines(conn(), QStringLiteral("A")).isEmpty());
    // The first use of a component, as the lookup of its uses shows it.
    QSqlQuery use = production::SelectComponentUse(conn(), QStringLiteral("A"));
    ASSERT_TRUE(use.next());
    EXPECT_EQ(use.value(0).toString().trimmed(), QStringLiteral("铁芯"));
    EXPECT_DOUBLE_EQ(use.value(4).toDouble(), 1);
    EXPECT_FALSE(production::SelectComponentUse(conn(), QStringLiteral("P1")).next());
}

TEST_P(BomTest, ExplosionScalesTheDirectComponentsByTheBatch) {
    store("P1", {{"A", 2}, {"B", 0.5}}, 10);
    store("A", {{"D", 3}});
    QString refusal;
    const auto lines = production::ExplodeBom(conn(), QStringLiteral("P1"), 100, &refusal);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[0].GoodsId, QStringLiteral("A"));
    EXPECT_DOUBLE_EQ(lines[0].Quantity, 20);
    EXPECT_DOUBLE_EQ(lines[0].QtyRate, 12);
    EXPECT_EQ(lines[1].GoodsId, QStringLiteral("B"));
    EXPECT_DOUBLE_EQ(lines[1].Quantity, 5);
    EXPECT_TRUE(refusal.isEmpty());
    // No BOM: no lines, no refusal. A batch of 0: refused, naming the product.
    EXPECT_TRUE(production::ExplodeBom(conn(), QStringLiteral("P2"), 5, &refusal).isEmpty());
    EXPECT_TRUE(refusal.isEmpty());
    exec("UPDATE GoodsBom SET Quantity = 0 WHERE GoodsId = 'P1'");
    EXPECT_TRUE(production::ExplodeBom(conn(), QStringLiteral("P1"), 5, &refusal).isEmpty());
    EXPECT_EQ(refusal, QStringLiteral("P1物料清单的数量为零,无法计算材料数量!"));
}

// A BOM read by one window and saved or deleted on another workstation
// before that window writes it is refused with the stamp's message, nothing
// written; the header written again keeps its raised stamp, so a window that
// read the BOM before an earlier save is refused too.
TEST_P(BomTest, StaleSaveAndDeleteAreRefused) {
    store("P1", {{"A", 2}});
    const auto read = [&] {
        return *production::ReadBomHeader(conn(), QStringLiteral("P1"))->Stamp;
    };
    const db::RowStamp first = read();
    ASSERT_TRUE(first.isRead());
    EXPECT_FALSE(
        production::SaveBom(conn(), QStringLiteral("P1"), 2, 0, {{"B", {}, 1, 0, {}}}, first));
    const db::RowStamp second = read();
    EXPECT_NE(second, first);
    const QString changed = QStringLiteral("此记录已被其他用户修改，请重新调出后再修改。");
    const auto refusal = [](const auto& write) -> QString {
        try {
            write();
        } catch (const db::RowChanged& e) {
            return e.message();
        }
        return {};
    };
    EXPECT_EQ(
        refusal([&] {
            production::SaveBom(conn(), QStringLiteral("P1"), 3, 0, {{"C", {}, 1, 0, {}}}, first);
        }),
        changed);
    EXPECT_EQ(refusal([&] { production::DeleteBom(conn(), QStringLiteral("P1"), first); }),
              QStringLiteral("此记录已被其他用户修改，请重新调出后再删除。"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM DetailGsBom WHERE PGoodsId = 'P1' AND GoodsId = 'B'"), 1);
    EXPECT_DOUBLE_EQ(number("SELECT Quantity FROM GoodsBom WHERE GoodsId = 'P1'"), 2);
    // Deleted meanwhile: the save is refused and writes no BOM again.
    production::DeleteBom(conn(), QStringLiteral("P1"), second);
    EXPECT_EQ(
        refusal([&] {
            production::SaveBom(conn(), QStringLiteral("P1"), 3, 0, {{"C", {}, 1, 0, {}}}, second);
        }),
        QStringLiteral("此记录已被其他用户删除，不能保存。"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsBom WHERE GoodsId = 'P1'"), 0);
    // A caller that names no stamp writes nothing either.
    store("P1", {{"A", 2}});
    EXPECT_THROW(production::DeleteBom(conn(), QStringLiteral("P1"), db::RowStamp()),
                 std::logic_error);
    EXPECT_EQ(count("SELECT COUNT(*) FROM GoodsBom WHERE GoodsId = 'P1'"), 1);
}

// Two workstations start the BOM of a product that has none: the first save
// stores it, the later one is refused as a stale save and writes nothing.
TEST_P(BomTest, TheSecondNewBomOfAProductIsRefused) {
    const auto readNew = [&] {
        EXPECT_FALSE(production::ReadBomHeader(conn(), QStringLiteral("P1")));
        return production::GoodsAsBomHeader(conn(), QStringLiteral("P1"))->Stamp;
    };
    const production::BomStamp first = readNew(), second = readNew();
    EXPECT_FALSE(first);
    EXPECT_FALSE(
        production::SaveBom(conn(), QStringLiteral("P1"), 2, 0, {{"A", {}, 1, 0, {}}}, first));
    try {
        production::SaveBom(conn(), QStringLiteral("P1"), 5, 0, {{"B", {}, 3, 0, {}}}, second);
        ADD_FAILURE() << "the later new BOM replaced the stored one";
    } catch (const db::RowChanged& e) {
        EXPECT_EQ(e.message(), QStringLiteral("此记录已被其他用户修改，请重新调出后再修改。"));
    }
    EXPECT_EQ(production::ReadBomLines(conn(), QStringLiteral("P1")).size(), 1);
    EXPECT_DOUBLE_EQ(number("SELECT Quantity FROM GoodsBom WHERE GoodsId = 'P1'"), 2);
    // Read again, the stored BOM is changed as any other.
    EXPECT_FALSE(
        production::SaveBom(conn(), QStringLiteral("P1"), 5, 0, {{"B", {}, 3, 0, {}}},
                            production::ReadBomHeader(conn(), QStringLiteral("P1"))->Stamp));
    EXPECT_DOUBLE_EQ(number("SELECT Quantity FROM GoodsBom WHERE GoodsId = 'P1'"), 5);
}

TEST_P(BomTest, TwoWorkstationsCannotCloseACycleBetweenThem) {
    if (engine() != db::Engine::PostgreSQL) GTEST_SKIP() << "several workstations need the server";
    // A->B on one connection, B->A on another, at once, a few rounds.
    for (int round = 0; round < 4; ++round) {
        exec("DELETE FROM DetailGsBom");
        exec("DELETE FROM GoodsBom");
        QMutex mutex;
        int saved = 0, refused = 0;
        std::vector<std::thread> threads;
        for (const auto& [parent, child] : {std::pair{"A", "B"}, std::pair{"B", "A"}}) {
            threads.emplace_back([&, parent, child] {
                auto c = openAnother();
                const production::BomRefusal r =
                    production::SaveBom(*c, QString::fromLatin1(parent), 1, 0,
                                        {{QString::fromLatin1(child), {}, 1, 0, {}}}, kUnguarded);
                QMutexLocker lock(&mutex);
                (r.cycle ? refused : saved)++;
            });
        }
        for (std::thread& t : threads) t.join();
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(refused, 1);
        EXPECT_EQ(count("SELECT COUNT(*) FROM DetailGsBom"), 1);
    }
}

ERP_ON_BOTH_ENGINES(BomTest);

}  // namespace
}  // namespace erp::production_core_test
