/*
 * Reads, checks, replaces and explodes bills of materials through a Connection handed in by the
 * caller, with SQL on GoodsBom, DetailGsBom and the view-like QueryGsBom. A save runs CheckBom,
 * takes the BOM lock, runs CheckBom again, claims the header's stamp, and only then deletes and
 * reinserts the rows. CheckBom and FindBomCycle both rest on BomAncestors, which walks from a
 * goods up to the products that use it. The two trees go through BomRows, a per-call cache filled
 * level by level, and return flat node lists in which a parent stands before its children.
 */
#include "production/core/Bom.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <functional>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStamp.h"

namespace erp::production {

using db::Connection;

namespace {

// One key serves all BOMs, because a cycle can be closed by saves of different products: one save
// adding B to A and another adding A to B would not meet on locks held per product.
const QString kBomLockKey = QStringLiteral("erp.GoodsBom");
const QString kBomArrow = QStringLiteral("--->");

// A number as the trees and messages show it: no trailing zeros.
QString bomNumber(double v) {
    // The 'g' format with 15 significant digits drops trailing zeros and hides binary noise, so
    // 2.50 shows as 2.5 and 0.1 + 0.2 as 0.3.
    return QString::number(RoundDigits(8, v), 'g', 15);
}

// One BOM line as the trees read it from QueryGsBom.
struct BomRow {
    QString parent;
    QString goods;
    QString name;
    QString unit;
    double quantity = 0;
    double wastage = 0;
};

// The lines of a parent (or the uses of a component), each read once.
class BomRows {
  public:
    // `byParent` decides both the column searched and the key of the cache: true gives the lines
    // of a product, false the lines in which a goods is the component.
    BomRows(Connection& conn, bool byParent) : conn_(conn), byParent_(byParent) {}
    // The reference points into the cache, and a later read may rehash it, so a caller that goes
    // on to read other codes has to take a copy of the list first.
    const QList<BomRow>& of(const QString& code) {
        auto it = cache_.find(code);
        if (it != cache_.end()) return it.value();
        QList<BomRow> rows;
        QSqlQuery q = conn_.select(
            QStringLiteral("SELECT PGoodsId, GoodsId, GoodsName, Unit, Quantity, Wastage "
                           "FROM QueryGsBom WHERE %1 = ? ORDER BY LineId")
                .arg(byParent_ ? QStringLiteral("PGoodsId") : QStringLiteral("GoodsId")),
            {code});
        while (q.next())
            rows << BomRow{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble()};
        q.finish();
        return cache_.insert(code, rows).value();
    }

    // Reads the rows of many codes at once (a few statements per level of a
    // tree instead of one per goods); codes already read are skipped.
    void prefetch(const QStringList& codes) {
        QStringList wanted;
        // Duplicates are dropped as well as codes already read; a code queried twice in different
        // chunks would get its rows appended twice.
        for (const QString& c : codes)
            if (!cache_.contains(c) && !wanted.contains(c)) wanted << c;
        // Bounds the number of parameters in one statement: 1000 codes go out as three statements
        // of 400, 400 and 200.
        constexpr int kChunk = 400;
        for (qsizetype from = 0; from < wanted.size(); from += kChunk) {
            const QStringList part = wanted.mid(from, kChunk);
            QStringList marks;
            QVariantList params;
            for (const QString& c : part) {
                marks << QStringLiteral("?");
                params << c;
                // The empty entry marks the code as read even when no row comes back, so of() does
                // not query again for goods without lines.
                cache_.insert(c, {});
            }
            const QString key = byParent_ ? QStringLiteral("PGoodsId") : QStringLiteral("GoodsId");
            QSqlQuery q = conn_.select(
                QStringLiteral("SELECT PGoodsId, GoodsId, GoodsName, Unit, Quantity, Wastage "
                               "FROM QueryGsBom WHERE %1 IN (%2) ORDER BY LineId")
                    .arg(key, marks.join(QLatin1Char(','))),
                params);
            while (q.next()) {
                BomRow r{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                         q.value(3).toString(), q.value(4).toDouble(), q.value(5).toDouble()};
                // One result mixes the rows of many codes; each is filed under its own key column,
                // and the ORDER BY keeps the LineId order within each list.
                cache_[byParent_ ? r.parent : r.goods] << r;
            }
        }
    }
    // Reads a whole structure level by level from `start`.
    void prefetchAll(const QString& start) {
        QStringList level{start};
        // Codes enter `seen` when first queued, which ends the loop on a stored cycle: with A
        // containing B and B containing A, the levels are {A}, {B} and then nothing, as A is
        // already seen.
        QSet<QString> seen{start};
        while (!level.isEmpty()) {
            prefetch(level);
            QStringList next;
            for (const QString& c : std::as_const(level))
                for (const BomRow& r : cache_.value(c)) {
                    // The next level lies on the other side of the row from the key: components
                    // when reading downward, using products when reading upward.
                    const QString n = byParent_ ? r.goods : r.parent;
                    if (!seen.contains(n)) {
                        seen.insert(n);
                        next << n;
                    }
                }
            level = next;
        }
    }

  private:
    Connection& conn_;
    bool byParent_;
    // A key that is present means the code was read, even if its list is empty. Entries are not
    // refreshed, so an instance suits one tree build and not longer use.
    QHash<QString, QList<BomRow>> cache_;
};

// Has to run inside a transaction: the Postgres advisory lock is held until that transaction ends,
// and there is no separate unlock.
void lockBoms(Connection& conn) {
    if (conn.dialect().isPostgres())
        conn.scalar(QStringLiteral("SELECT pg_advisory_xact_lock(hashtextextended(?, 0))"),
                    {kBomLockKey});
}

QString bomGoodsName(Connection& conn, const QString& id) {
    return conn.scalar(QStringLiteral("SELECT Name FROM Goods WHERE Id = ?"), {id}).toString();
}

}  // namespace

QString CycleText(const QStringList& path) {
    return path.join(kBomArrow);
}

BomAncestors::BomAncestors(Connection& conn, const QString& goodsId) : start_(goodsId) {
    // Depth first through the products that use each goods, in the order the
    // database returns them; every goods is read once.
    const QString sql = QStringLiteral("SELECT PGoodsId FROM DetailGsBom WHERE GoodsId = ?");
    // Goes through std::function because the lambda calls itself, which it could not do through an
    // `auto` variable.
    std::function<void(const QString&)> walk = [&](const QString& goods) {
        QStringList users;
        QSqlQuery uq = conn.select(sql, {goods});
        while (uq.next()) users << uq.value(0).toString();
        // The users are copied out and the statement finished before the recursion, so no result
        // set stays open at each depth of the walk.
        uq.finish();
        for (const QString& user : std::as_const(users)) {
            // Stops at goods already reached and at the start itself, so stored cycles end here.
            // The start therefore has no entry in reachedFrom_, which ChainTo relies on as its
            // stopping point.
            if (user == start_ || reachedFrom_.contains(user)) continue;
            // Recorded before the recursion, so that a path leading back to `user` finds it
            // already reached. The first way found is kept; a goods reachable by several ways has
            // one chain.
            reachedFrom_.insert(user, goods);
            walk(user);
        }
    };
    walk(goodsId);
}

QStringList BomAncestors::ChainTo(const QString& productId) const {
    if (productId == start_) return {start_};
    if (!reachedFrom_.contains(productId)) return {};
    QStringList chain{productId};
    // Follows the links back down to the start and prepends each step. With start P, A using P and
    // B using A, the links are A to P and B to A, and ChainTo(B) grows from B to A, B and then P,
    // A, B.
    for (QString at = productId; at != start_;) {
        at = reachedFrom_.value(at);
        chain.prepend(at);
    }
    return chain;
}

QString FindBomCycle(Connection& conn, const QString& parentId, const QString& componentId) {
    if (componentId == parentId) return CycleText({componentId, parentId});
    const QStringList chain = BomAncestors(conn, parentId).ChainTo(componentId);
    if (chain.isEmpty()) return {};
    // The arrows run from a component to the product using it. Adding B to P when A uses P and B
    // uses A gives B--->P--->A--->B.
    return CycleText(QStringList{componentId} + chain);
}

std::optional<BomHeader> ReadBomHeader(Connection& conn, const QString& productId) {
    // The left join keeps a header whose goods row is gone; its name, unit, model and standard
    // then come back empty.
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT b.GoodsId, g.Name, g.Unit, g.Model, g.Standard, b.Quantity, "
                       "b.lTime, b.RowVer FROM GoodsBom b LEFT JOIN Goods g ON g.Id = b.GoodsId "
                       "WHERE b.GoodsId = ?"),
        {productId});
    if (!q.next()) return std::nullopt;
    return BomHeader{q.value(0).toString(), q.value(1).toString(),        q.value(2).toString(),
                     q.value(3).toString(), q.value(4).toString(),        q.value(5).toDouble(),
                     q.value(6).toDouble(), db::RowStampValue(q.value(7))};
}

std::optional<BomHeader> GoodsAsBomHeader(Connection& conn, const QString& goodsId) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Id, Name, Unit, Model, Standard FROM Goods WHERE Id = ?"),
        {goodsId});
    if (!q.next()) return std::nullopt;
    // The missing stamp is what makes SaveBom treat the product as one read without a BOM and
    // store a first header.
    return BomHeader{q.value(0).toString(),
                     q.value(1).toString(),
                     q.value(2).toString(),
                     q.value(3).toString(),
                     q.value(4).toString(),
                     1,
                     0,
                     std::nullopt};
}

QList<BomLine> ReadBomLines(Connection& conn, const QString& productId) {
    QList<BomLine> lines;
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT d.GoodsId, g.Name, d.Quantity, d.Wastage, d.Remark "
                                   "FROM DetailGsBom d LEFT JOIN Goods g ON g.Id = d.GoodsId "
                                   "WHERE d.PGoodsId = ? ORDER BY d.Id"),
                    {productId});
    while (q.next())
        lines << BomLine{q.value(0).toString(), q.value(1).toString(), q.value(2).toDouble(),
                         q.value(3).toDouble(), q.value(4).toString()};
    return lines;
}

BomRefusal CheckBom(Connection& conn, const QString& productId, const QList<BomLine>& lines) {
    // Trimming serves the test for blanks only; the codes are searched and stored as given.
    if (productId.trimmed().isEmpty()) return {QStringLiteral("请输入父项编号,否则不能保存!")};
    // A goods may stand on several lines of one BOM.
    for (int i = 0; i < lines.size(); ++i)
        if (lines[i].GoodsId.trimmed().isEmpty())
            return {QStringLiteral("请输入商品编号,否则不能保存!"), i};
    // One upward walk from the product serves every line.
    const BomAncestors above(conn, productId);
    for (int i = 0; i < lines.size(); ++i) {
        const BomLine& l = lines[i];
        QStringList chain =
            l.GoodsId == productId ? QStringList{productId} : above.ChainTo(l.GoodsId);
        if (chain.isEmpty()) continue;
        // The caller may hand in lines without a name, since GoodsName is for display; the
        // database is asked only for the line being refused.
        const QString name = l.GoodsName.isEmpty() ? bomGoodsName(conn, l.GoodsId) : l.GoodsName;
        return {QStringLiteral("\"") + name + QStringLiteral("\"被循环调用,循环关系为:") +
                    CycleText(QStringList{l.GoodsId} + chain),
                i, true};
    }
    return {};
}

namespace {

// Claims the stored header of `productId` (RowStamp.h); returns its raised
// stamp (none: no BOM stored).
std::optional<qint64> claimBom(Connection& conn, const QString& productId, const db::RowStamp& read,
                               db::StampedWrite write) {
    return db::ClaimRow(conn, QStringLiteral("GoodsBom"), {QStringLiteral("GoodsId")}, {productId},
                        read, db::StampedRow::Record, write);
}

}  // namespace

BomRefusal SaveBom(Connection& conn, const QString& productId, double batchQuantity,
                   double labourTime, const QList<BomLine>& lines, const BomStamp& read) {
    if (lines.isEmpty()) return {};
    // Refuses the common mistakes before a transaction is opened and the lock taken; the check
    // that counts is the one under the lock.
    if (BomRefusal r = CheckBom(conn, productId, lines)) return r;
    return conn.transact([&]() -> BomRefusal {
        // Under the lock no other save can add the edge that closes a cycle
        // with ours: check again on what is stored now.
        lockBoms(conn);
        if (BomRefusal r = CheckBom(conn, productId, lines)) return r;
        // The stamp a first BOM is stored with; a replaced BOM gets the raised one from the claim.
        qint64 stamp = 0;
        if (read) {
            // Must come before the deletes, because it compares and raises the stamp on the row
            // still stored. If the stored stamp were 5 and the claim raised it to 6, the new
            // header carries 6 and a window still holding 5 is refused.
            stamp = claimBom(conn, productId, *read, db::StampedWrite::Modify).value_or(0);
        } else if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM GoodsBom WHERE GoodsId = ?"),
                               {productId})
                       .toInt() > 0) {
            // Read without a BOM, and another workstation stored one since.
            throw db::RowChanged(db::StampedRow::Record, db::StampedWrite::Modify, false);
        }
        conn.execute(QStringLiteral("DELETE FROM DetailGsBom WHERE PGoodsId = ?"), {productId});
        conn.execute(QStringLiteral("DELETE FROM GoodsBom WHERE GoodsId = ?"), {productId});
        // The header written again keeps the raised stamp.
        conn.execute(QStringLiteral("INSERT INTO GoodsBom (GoodsId, Quantity, lTime, RowVer) "
                                    "VALUES (?, ?, ?, ?)"),
                     {productId, batchQuantity, labourTime, stamp});
        // Lines go in as listed, duplicates of a goods included; GoodsName is not stored but
        // joined from Goods when read.
        for (const BomLine& l : lines)
            conn.execute(QStringLiteral("INSERT INTO DetailGsBom (PGoodsId, GoodsId, Quantity, "
                                        "Wastage, Remark) VALUES (?, ?, ?, ?, ?)"),
                         {productId, l.GoodsId, l.Quantity, l.Wastage, l.Remark});
        return {};
    });
}

void DeleteBom(Connection& conn, const QString& productId, const db::RowStamp& read) {
    conn.transact([&] {
        lockBoms(conn);
        // Raises on a stale stamp before anything is deleted. The returned stamp is not needed, as
        // the header goes away.
        claimBom(conn, productId, read, db::StampedWrite::Delete);
        conn.execute(QStringLiteral("DELETE FROM DetailGsBom WHERE PGoodsId = ?"), {productId});
        conn.execute(QStringLiteral("DELETE FROM GoodsBom WHERE GoodsId = ?"), {productId});
    });
}

QList<BomLine> ImportChildLines(Connection& conn, const QString& productId) {
    QList<BomLine> lines;
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Id, Name FROM QueryGsBom WHERE PGoodsId = ? ORDER BY LineId"),
        {productId});
    while (q.next()) lines << BomLine{q.value(0).toString(), q.value(1).toString(), 1, 0, {}};
    return lines;
}

QList<BomNode> BomTree(Connection& conn, const QString& productId) {
    QList<BomNode> nodes;
    const std::optional<BomHeader> head = ReadBomHeader(conn, productId);
    // The header decides whether there is a tree: lines without a GoodsBom row give an empty list.
    if (!head) return nodes;
    nodes << BomNode{productId,
                     productId + QStringLiteral(" ") + head->GoodsName + QStringLiteral(" (数量:") +
                         bomNumber(head->Quantity) + QStringLiteral(")"),
                     -1,
                     {}};
    BomRows rows(conn, true);
    rows.prefetchAll(productId);
    // Holds the codes from the root to the node being expanded, not all codes seen, so a component
    // used in two branches is shown and expanded in both.
    QStringList path{productId};
    // Takes an index rather than a reference, because `nodes` grows during the recursion and may
    // move its elements.
    std::function<void(int)> expand = [&](int at) {
        const QList<BomRow> children = rows.of(nodes[at].Code);
        for (const BomRow& r : children) {
            BomNode n{r.goods,
                      r.goods + QStringLiteral("  ") + r.name + QStringLiteral("  (") +
                          bomNumber(r.quantity) + QStringLiteral(")  ") + r.unit +
                          QStringLiteral("  ") + bomNumber(r.wastage) + QStringLiteral("%"),
                      at,
                      {}};
            const qsizetype loop = path.indexOf(r.goods);
            // Keeps just the part of the path that forms the loop: with path A, B, C and a line B
            // under C, `loop` is 1 and the text is B--->C--->B.
            if (loop >= 0) n.Cycle = CycleText(path.mid(loop) << r.goods);
            nodes << n;
            if (loop >= 0) continue;
            path << r.goods;
            // The node just appended is the last one, so its index becomes the parent of
            // everything the call adds.
            expand(int(nodes.size()) - 1);
            path.removeLast();
        }
    };
    expand(0);
    return nodes;
}

QList<BomNode> WhereUsedTree(Connection& conn, const QString& componentId) {
    QList<BomNode> nodes;
    QString name;
    QString quantity;
    {
        QSqlQuery q =
            conn.select(QStringLiteral("SELECT g.Name, d.Quantity FROM DetailGsBom d "
                                       "LEFT JOIN Goods g ON g.Id = d.GoodsId WHERE d.GoodsId = ? "
                                       "ORDER BY d.Id"),
                        {componentId});
        if (q.next()) {
            name = q.value(0).toString();
            quantity = bomNumber(q.value(1).toDouble());
        }
    }
    nodes << BomNode{componentId,
                     componentId + QStringLiteral(" ") + name + QStringLiteral(" (") + quantity +
                         QStringLiteral(")"),
                     -1,
                     {}};
    BomRows uses(conn, false);
    uses.prefetchAll(componentId);
    QStringList path{componentId};
    std::function<void(int)> expand = [&](int at) {
        const QList<BomRow> parents = uses.of(nodes[at].Code);
        for (const BomRow& use : parents) {
            const QString p = use.parent;
            // The rows where `p` is itself a component: their name is that of `p`, and their
            // quantity and loss say how much of `p` each of its users takes.
            const QList<BomRow> own = uses.of(p);
            QList<BomNode> children;
            const auto caption = [&](const QString& n, double q, double loss) {
                return p + QStringLiteral("  ") + n + QStringLiteral("  (") + bomNumber(q) +
                       QStringLiteral(")  ") + bomNumber(loss) + QStringLiteral("%");
            };
            // Nothing uses `p`, so it is the top of a branch and there is no line to take a
            // quantity from; its own header supplies the batch, with a loss of 0.
            if (own.isEmpty()) {
                const std::optional<BomHeader> h = ReadBomHeader(conn, p);
                children << BomNode{
                    p,
                    caption(h ? h->GoodsName : bomGoodsName(conn, p), h ? h->Quantity : 0, 0),
                    at,
                    {}};
            } else {
                for (const BomRow& o : own)
                    children << BomNode{p, caption(o.name, o.quantity, o.wastage), at, {}};
            }
            // Computed once for all children, as they share the code `p`. A loop is marked on each
            // of them and none is expanded.
            const qsizetype loop = path.indexOf(p);
            for (BomNode& n : children) {
                if (loop >= 0) n.Cycle = CycleText(path.mid(loop) << p);
                nodes << n;
                if (loop >= 0) continue;
                path << p;
                // Each node of `p` gets the full set of products above it, so a product with two
                // uses shows the same upper structure twice.
                expand(int(nodes.size()) - 1);
                path.removeLast();
            }
        }
    };
    expand(0);
    return nodes;
}

QString FirstCycle(const QList<BomNode>& nodes) {
    // Node order is depth first, so the result is the topmost loop of the earliest branch; further
    // loops are not reported.
    for (const BomNode& n : nodes)
        if (!n.Cycle.isEmpty()) return n.Cycle;
    return {};
}

QList<BomMaterial> ExplodeBom(Connection& conn, const QString& productId, double quantity,
                              QString* refusal) {
    QList<BomMaterial> out;
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT GoodsId, GoodsName, Unit, Standard, Model, Factory, Barcode, "
                       "Unit1, QtyRate, Quantity FROM QueryGsBom WHERE PGoodsId = ? "
                       "ORDER BY LineId"),
        {productId});
    while (q.next())
        out << BomMaterial{q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
                           q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
                           q.value(6).toString(), q.value(7).toString(), q.value(8).toDouble(),
                           q.value(9).toDouble()};
    q.finish();
    // A product without lines is no error: the result is empty and `refusal` stays untouched.
    // Since success does not touch it either, the caller should pass it in empty.
    if (out.isEmpty()) return out;
    const std::optional<BomHeader> head = ReadBomHeader(conn, productId);
    // Written as a negated comparison so that a NaN batch is refused along with zero and negative
    // ones, before it is used as a divisor.
    if (!head || !(head->Quantity > 0)) {
        if (refusal) *refusal = productId + QStringLiteral("物料清单的数量为零,无法计算材料数量!");
        return {};
    }
    // Until here Quantity holds the amount per batch. With a batch of 10, a line of 5 and 30
    // wanted, it becomes 5 * 30 / 10 = 15. The loss rate is not applied, and components with a BOM
    // of their own are not broken down further.
    for (BomMaterial& m : out) m.Quantity = m.Quantity * quantity / head->Quantity;
    return out;
}

QSqlQuery SelectComponentUse(Connection& conn, const QString& componentId) {
    // The query is handed back open and may hold several rows; the caller steps to the first one
    // with next().
    return conn.select(
        QStringLiteral("SELECT GoodsName, Unit, Model, Standard, Quantity, ltime FROM QueryGsBom "
                       "WHERE GoodsId = ? ORDER BY LineId"),
        {componentId});
}

QString BomGoodsByCodeOrBarcode(Connection& conn, const QString& typed) {
    // Code and barcode matches are not ranked against each other: if `typed` is the code of one
    // goods and the barcode of another, the order by Id decides.
    return conn
        .scalar(QStringLiteral("SELECT Id FROM Goods WHERE Id = ? OR Barcode = ? ORDER BY Id"),
                {typed, typed})
        .toString();
}

}  // namespace erp::production
