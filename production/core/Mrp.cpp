/*
 * Loads the bills of materials, goods and stock into memory once, then explodes and nets demand
 * over those copies, so Calculate runs no query after Load. Calculate takes the ticked lines, lets
 * cycleText reject cyclic BOMs, sums component needs per due date with the cached results of
 * below, and nets each group into a report row and suggestions. The cycle check has to come before
 * below, whose recursion has no stop of its own. The loaded copies stay as they are until Load
 * runs again, so later stock or BOM edits are not seen. ImportMrpPrices and MrpConversionLines
 * work on finished suggestions and query the database themselves.
 */
#include "production/core/Mrp.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <functional>
#include <map>
#include <tuple>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "production/core/Bom.h"

namespace erp::production {

using db::Connection;

namespace {

// Rounds away binary noise at 8 decimals, so that 0.1 + 0.2 counts as 0.3 when quantities are
// shown, compared or netted.
double clean(double v) {
    return RoundDigits(8, v);
}

}  // namespace

QString MrpNumberText(double v) {
    // Format 'g' drops trailing zeros, 2.50 giving "2.5", and 15 significant digits stay below the
    // level where double noise shows. Below 0.0001 it switches to an exponent, 0.00005 giving
    // "5e-05".
    return QString::number(clean(v), 'g', 15);
}

MrpRules ReadMrpRules(Connection& conn) {
    MrpRules r;
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT IsStkQty, IsMinQty, IsInOrderQty, IsWasteQty "
                                   "FROM MrpCalcu ORDER BY Id"));
    // Only the row with the lowest Id counts. With an empty table the struct's defaults stand, all
    // four terms on; a NULL column reads as 0 and switches its term off.
    if (q.next()) {
        r.IsStkQty = q.value(0).toInt() != 0;
        r.IsMinQty = q.value(1).toInt() != 0;
        r.IsInOrderQty = q.value(2).toInt() != 0;
        r.IsWasteQty = q.value(3).toInt() != 0;
    }
    return r;
}

void SaveMrpRules(Connection& conn, const MrpRules& r) {
    const QVariantList values{int(r.IsStkQty), int(r.IsMinQty), int(r.IsInOrderQty),
                              int(r.IsWasteQty)};
    // The count and the write it decides on share one transaction. Both statements name the
    // columns in the same order, so one value list serves both; the UPDATE has no WHERE and sets
    // every row alike.
    conn.transact([&] {
        if (conn.scalar(QStringLiteral("SELECT COUNT(*) FROM MrpCalcu")).toInt() == 0)
            conn.execute(QStringLiteral("INSERT INTO MrpCalcu (IsStkQty, IsMinQty, IsInOrderQty, "
                                        "IsWasteQty) VALUES (?, ?, ?, ?)"),
                         values);
        else
            conn.execute(QStringLiteral("UPDATE MrpCalcu SET IsStkQty = ?, IsMinQty = ?, "
                                        "IsInOrderQty = ?, IsWasteQty = ?"),
                         values);
    });
}

MrpEngine::MrpEngine(Connection& conn, int quantDeci) : conn_(conn), quantDeci_(quantDeci) {}

void MrpEngine::Load() {
    boms_.clear();
    firstWastage_.clear();
    // These lists are derived from the BOMs, so keeping them over a reload would explode new BOMs
    // with old quantities.
    below_.clear();
    components_.clear();
    componentNumbers_.clear();
    goods_.clear();
    stock_.clear();
    QSqlQuery h = conn_.select(QStringLiteral("SELECT GoodsId, Quantity FROM GoodsBom"));
    while (h.next()) boms_[h.value(0).toString()].batch = h.value(1).toDouble();
    QSqlQuery l = conn_.select(
        QStringLiteral("SELECT PGoodsId, GoodsId, Quantity, Wastage FROM DetailGsBom ORDER BY Id"));
    while (l.next()) {
        const QString component = l.value(1).toString();
        // operator[] creates the BOM when no header row named it. Its batch then stays 0, and such
        // a BOM is never exploded.
        boms_[l.value(0).toString()].lines.append(
            {component, l.value(2).toDouble(), l.value(3).toDouble()});
        // Only the first line counts, and ORDER BY Id makes that the one with the lowest Id.
        // Calculate takes this rate for a demanded product's own line.
        if (!firstWastage_.contains(component))
            firstWastage_.insert(component, l.value(3).toDouble());
        // Numbers run from 0 without gaps in order of first appearance, so a number indexes both
        // components_ and the sums vector in Calculate.
        if (!componentNumbers_.contains(component)) {
            componentNumbers_.insert(component, int(components_.size()));
            components_ << component;
        }
    }
    QSqlQuery g = conn_.select(QStringLiteral(
        "SELECT Id, Name, Model, Standard, Unit, OrdInDay, GoodsProp, MinQuantity FROM Goods"));
    while (g.next()) {
        // The fields are filled by position, so the order here has to follow the members of
        // MrpGoods. GoodsProp is trimmed because Calculate compares it for exact equality, and
        // padding would lose the suggestion.
        MrpGoods m{g.value(0).toString(),           g.value(1).toString(), g.value(2).toString(),
                   g.value(3).toString(),           g.value(4).toString(), g.value(5).toInt(),
                   g.value(6).toString().trimmed(), g.value(7).toDouble()};
        goods_.insert(m.GoodsId, m);
    }
    QSqlQuery s = conn_.select(QStringLiteral(
        "SELECT GoodsId, SUM(Quantity), SUM(OrdInQty) FROM GoodsStock GROUP BY GoodsId"));
    while (s.next())
        stock_.insert(s.value(0).toString(),
                      qMakePair(s.value(1).toDouble(), s.value(2).toDouble()));
    loaded_ = true;
}

// An unknown code still gives a record, holding just the code. It reaches the report with no
// minimum stock, but its empty GoodsProp matches neither suggestion list.
MrpGoods MrpEngine::goods(const QString& id) const {
    auto it = goods_.find(id);
    if (it != goods_.end()) return it.value();
    MrpGoods g;
    g.GoodsId = id;
    return g;
}

// Callers check that the batch is above 0 before dividing. With 2 decimals, 10 of a product with
// batch 3 take 3.33 batches.
double MrpEngine::batches(const Bom& bom, double need) const {
    return RoundDigits(quantDeci_, need / bom.batch);
}

// Works on what is already loaded and does not call Load, so before the first load the list is
// empty.
QList<MrpTreeNode> MrpEngine::Children(const QString& goodsId, double quantity,
                                       bool demanded) const {
    QList<MrpTreeNode> out;
    auto it = boms_.find(goodsId);
    if (it == boms_.end() || it->batch <= 0) return out;
    // The rounding has to match Calculate, or tree and report would differ. For 10 of a batch of 3
    // and a line quantity of 6, a demanded product needs 3.33 x 6 = 19.98, a sub-assembly 20.
    const double perLine = demanded ? batches(*it, quantity) : quantity / it->batch;
    for (const Line& l : it->lines) {
        const MrpGoods g = goods(l.goodsId);
        const double need = clean(perLine * l.quantity);
        auto child = boms_.find(l.goodsId);
        // HasChildren repeats the conditions under which Children would return rows for this
        // component, so an expandable node does not open empty.
        out << MrpTreeNode{l.goodsId,
                           l.goodsId + QStringLiteral("  ") + g.GoodsName + QStringLiteral("  (") +
                               MrpNumberText(need) + QStringLiteral(")  ") + g.Unit,
                           need,
                           child != boms_.end() && child->batch > 0 && !child->lines.isEmpty()};
    }
    return out;
}

// Recursive and cached: each goods is worked out once, a goods without a BOM being stored as an
// empty list. The reference stays valid until Load clears the map, since std::map does not move
// its entries.
const MrpEngine::BelowList& MrpEngine::below(const QString& goodsId) {
    if (auto it = below_.find(goodsId); it != below_.end()) return it->second;
    std::map<int, Below> sums;
    auto bom = boms_.find(goodsId);
    if (bom != boms_.end() && bom->batch > 0)
        for (const Line& l : bom->lines) {
            const double perUnit = l.quantity / bom->batch;
            // A component on two lines of one BOM shares an entry here. Load numbers every goods
            // it puts on a line, so value() does not fall back to 0 for a missing one.
            Below& own = sums[componentNumbers_.value(l.goodsId)];
            own.perUnit += perUnit;
            own.wastageSum += l.wastage;
            own.lines += 1;
            for (const auto& [component, deeper] : below(l.goodsId)) {
                Below& b = sums[component];
                // Quantities multiply down the path: with 4 per batch of 2, perUnit is 2, and a
                // part needed 3 times per sub-assembly adds 6. Loss rates and line counts are
                // added unscaled, because they describe tree nodes, whose number does not depend
                // on the quantity.
                b.perUnit += deeper.perUnit * perUnit;
                b.wastageSum += deeper.wastageSum;
                b.lines += deeper.lines;
            }
        }
    return below_.emplace(goodsId, BelowList(sums.begin(), sums.end())).first->second;
}

QString MrpEngine::cycleText(const QStringList& roots) const {
    // Depth first: a goods met again while it is on the path closes a cycle.
    QHash<QString, int> state;  // 1 on the path, 2 done
    QStringList path;
    QString cycle;
    std::function<bool(const QString&)> visit = [&](const QString& id) {
        state.insert(id, 1);
        path << id;
        auto it = boms_.find(id);
        // Follows the same BOMs as the explosion, so a loop that passes through a goods with batch
        // 0 is not reported.
        if (it != boms_.end() && it->batch > 0)
            for (const Line& l : it->lines) {
                const int s = state.value(l.goodsId);
                // A finished goods leads to no cycle, so a shared sub-assembly is searched once
                // however many paths reach it.
                if (s == 2) continue;
                if (s == 1) {
                    // The loop starts at the first occurrence of the repeated goods, not at the
                    // root: with path A, B, C and a line back to B it is B, C, B.
                    const QStringList loop = path.mid(path.indexOf(l.goodsId)) << l.goodsId;
                    cycle = QStringLiteral("\"") + goods(l.goodsId).GoodsName +
                            QStringLiteral("\"被循环调用,循环关系为:") + CycleText(loop);
                    return false;
                }
                if (!visit(l.goodsId)) return false;
            }
        path.removeLast();
        state.insert(id, 2);
        return true;
    };
    // Stops at the first cycle found. A root already finished below an earlier root is skipped.
    for (const QString& r : roots)
        if (state.value(r) == 0 && !visit(r)) break;
    return cycle;
}

MrpResult MrpEngine::Calculate(const QList<MrpDemand>& demand, const MrpRules& rules) {
    MrpResult result;
    // Holds pointers into `demand`, which stays unchanged for the whole call.
    QList<const MrpDemand*> ticked;
    for (const MrpDemand& d : demand)
        if (d.IsSelect) ticked << &d;
    if (ticked.isEmpty()) {
        result.Error = QStringLiteral("请先选择下要计算的成品!");
        return result;
    }
    if (!loaded_) Load();

    QStringList roots;
    // A product demanded on several lines is searched for cycles once.
    for (const MrpDemand* d : ticked)
        if (!roots.contains(d->Goods.GoodsId)) roots << d->Goods.GoodsId;
    if (const QString cycle = cycleText(roots); !cycle.isEmpty()) {
        result.Error = cycle;
        return result;
    }

    // Groups: a goods (code and columns) on a due date; the gross of its
    // lines summed, their loss rates averaged.
    using GroupKey =
        std::tuple<QString, QDate, QString, QString, QString, QString, int, QString, double>;
    struct Group {
        MrpGoods goods;
        QDate due;
        double gross = 0;
        double wastageSum = 0;
        double lines = 0;
    };
    // The map's order is the report's order, by code and then by due date. As the other columns
    // are part of the key, a demand line whose name or unit differs from the stored goods gets a
    // group of its own even for the same code and date.
    std::map<GroupKey, Group> groups;
    const auto add = [&](const MrpGoods& m, const QDate& due, double gross, double wastageSum,
                         double lines) {
        Group& group = groups[GroupKey{m.GoodsId, due, m.GoodsName, m.Model, m.Standard, m.Unit,
                                       m.OrdInDay, m.GoodsProp, m.MinQuantity}];
        group.goods = m;
        group.due = due;
        group.gross += gross;
        group.wastageSum += wastageSum;
        group.lines += lines;
    };

    // Demand line by demand line: its tree node, its components and its own
    // line. The components of one due date are summed in a row by component,
    // in the order of the lines, and make their groups once the date is done.
    std::map<QDate, QList<const MrpDemand*>> byDate;
    // Roots follow the demand order and are not merged, so a product on two ticked lines gives
    // two.
    for (const MrpDemand* d : ticked) {
        const QString& id = d->Goods.GoodsId;
        auto bom = boms_.find(id);
        result.Roots << MrpTreeNode{
            id,
            id + QStringLiteral(" ") + d->Goods.GoodsName + QStringLiteral(" (") +
                MrpNumberText(d->cQty) + QStringLiteral(")"),
            d->cQty, bom != boms_.end() && bom->batch > 0 && !bom->lines.isEmpty()};
        byDate[d->Ndate] << d;
    }
    struct Sum {
        double gross = 0;
        double wastageSum = 0;
        double lines = 0;
    };
    // One slot per component, reused for every due date; `touched` lists the slots in use, so a
    // date costs only the components it needs.
    std::vector<Sum> sums(components_.size());
    std::vector<int> touched;
    const auto put = [&](int component, double gross, double wastageSum, double lines) {
        Sum& sum = sums[component];
        // A line count of 0 means not yet seen on this date. Every call adds at least one line, so
        // a component is listed once.
        if (sum.lines == 0) touched.push_back(component);
        sum.gross += gross;
        sum.wastageSum += wastageSum;
        sum.lines += lines;
    };
    // Compares the columns of GroupKey apart from the date; the two have to change together, or a
    // product could be summed into a group its key does not fit.
    const auto sameGoods = [](const MrpGoods& a, const MrpGoods& b) {
        return a.GoodsId == b.GoodsId && a.GoodsName == b.GoodsName && a.Model == b.Model &&
               a.Standard == b.Standard && a.Unit == b.Unit && a.OrdInDay == b.OrdInDay &&
               a.GoodsProp == b.GoodsProp && a.MinQuantity == b.MinQuantity;
    };
    for (const auto& [due, lines] : byDate) {
        for (const MrpDemand* d : lines) {
            const QString& id = d->Goods.GoodsId;
            auto bom = boms_.find(id);
            if (bom != boms_.end() && bom->batch > 0) {
                const double x = batches(*bom, d->cQty);
                for (const Line& l : bom->lines) {
                    // Only the multiplier x is rounded, not the need. With x = 3.33 and a line
                    // quantity of 6 the need is 19.98, and a deeper part at 2 per unit adds 39.96.
                    const double need = x * l.quantity;
                    put(componentNumbers_.value(l.goodsId), need, l.wastage, 1);
                    for (const auto& [component, b] : below(l.goodsId))
                        put(component, b.perUnit * need, b.wastageSum, b.lines);
                }
            }
            // The product's own line joins its group as a component's would,
            // where the product is also a component shown alike.
            const double ownWastage = firstWastage_.value(id, 0.0);
            const auto number = componentNumbers_.constFind(id);
            if (number != componentNumbers_.constEnd() && sameGoods(d->Goods, goods(id)))
                put(number.value(), d->cQty, ownWastage, 1);
            else
                add(d->Goods, due, d->cQty, ownWastage, 1);
        }
        for (int component : touched) {
            const Sum& sum = sums[component];
            add(goods(components_.at(component)), due, sum.gross, sum.wastageSum, sum.lines);
            // Clears the slot for the next date; otherwise quantities would carry over and the
            // zero test in put would miss the component.
            sums[component] = Sum();
        }
        touched.clear();
    }

    // Every group against the goods' whole stock, orders and minimum.
    for (const auto& [key, group] : groups) {
        const MrpGoods& attr = group.goods;
        // A goods without stock rows gives 0 for both quantities.
        const auto st = stock_.value(attr.GoodsId);
        MrpReportRow row;
        row.Goods = attr;
        row.Ndate = group.due;
        row.mQty = clean(group.gross);
        // Every group has at least one line, so the division is defined. Rates of 5 and 10 on two
        // lines give 7.5, whatever their quantities.
        row.Wastage = clean(group.wastageSum / group.lines);
        // The rule drops just the quantity; the rate is still reported. A gross of 200 at 7.5
        // gives 15.
        row.sQty = rules.IsWasteQty ? clean(row.mQty * row.Wastage / 100) : 0.0;
        row.aQty = rules.IsMinQty ? attr.MinQuantity : 0.0;
        row.kQty = rules.IsStkQty ? clean(st.first) : 0.0;
        row.cQty = rules.IsInOrderQty ? clean(st.second) : 0.0;
        // With minimum 20, gross 200, stock 50, wastage 15 and 30 on order the net is 20 + 200 -
        // 50 + 15 - 30 = 155.
        row.jQty = clean(row.aQty + row.mQty - row.kQty + row.sQty - row.cQty);
        result.Report << row;
        MrpSuggestion s;
        s.Goods = attr;
        s.jQty = row.jQty;
        s.Quantity = row.jQty;
        s.NDate = row.Ndate;
        s.CDate = row.Ndate.isValid() ? row.Ndate.addDays(attr.OrdInDay) : QDate();
        const QString prop = attr.GoodsProp;
        // A goods that may be bought or made enters both lists with the full quantity in each;
        // nothing is split between them.
        if (prop == QStringLiteral("外购") || prop == QStringLiteral("外购或自制"))
            result.Purchase << s;
        if (prop == QStringLiteral("自制") || prop == QStringLiteral("外购或自制"))
            result.Production << s;
    }
    return result;
}

void ImportMrpPrices(Connection& conn, QList<MrpSuggestion>& rows, MrpPriceType type) {
    // Returns before the loop, so prices already in the rows are kept.
    if (type == MrpPriceType::None) return;
    QString sql;
    switch (type) {
        case MrpPriceType::LastIn:
            sql = QStringLiteral("SELECT LastInPrice FROM Goods WHERE Id = ?");
            break;
        case MrpPriceType::MaxIn:
        case MrpPriceType::MinIn:
            // Only the aggregate's name is put into the text; the goods code stays a bound
            // parameter.
            sql = QStringLiteral(
                      "SELECT %1(d.Price) FROM DetailGsIn d JOIN GoodsIn m ON "
                      "m.BillNo = d.BillNo WHERE d.GoodsId = ? AND "
                      "COALESCE(m.isRed, 0) = 0 AND COALESCE(m.ChongNo, '') = ''")
                      .arg(type == MrpPriceType::MaxIn ? QStringLiteral("MAX")
                                                       : QStringLiteral("MIN"));
            break;
        case MrpPriceType::StockCost:
            // A plain mean over the stock rows, not weighted by quantity: 1 piece at 10 and 99 at
            // 20 give 15.
            sql = QStringLiteral("SELECT AVG(CostPrice) FROM GoodsStock WHERE GoodsId = ?");
            break;
        case MrpPriceType::None:
            return;
    }
    // Caches by goods code, so a goods suggested for several due dates is queried once.
    QHash<QString, double> prices;
    for (MrpSuggestion& r : rows) {
        auto it = prices.find(r.Goods.GoodsId);
        if (it == prices.end())
            it = prices.insert(r.Goods.GoodsId, conn.scalar(sql, {r.Goods.GoodsId}).toDouble());
        r.Price = it.value();
    }
}

QList<MrpDocumentLine> MrpConversionLines(Connection& conn, const QList<MrpSuggestion>& rows,
                                          int quantDeci, int priceDeci) {
    QList<MrpDocumentLine> out;
    for (const MrpSuggestion& r : rows) {
        if (!r.Isselect) continue;
        MrpDocumentLine l;
        l.GoodsId = r.Goods.GoodsId;
        l.GoodsName = r.Goods.GoodsName;
        l.Unit = r.Goods.Unit;
        l.Standard = r.Goods.Standard;
        l.Model = r.Goods.Model;
        // These three columns are not part of a suggestion and are read now, while name, unit and
        // model come from the suggestion as calculated.
        QSqlQuery q =
            conn.select(QStringLiteral("SELECT Unit1, QtyRate, Factory FROM Goods WHERE Id = ?"),
                        {r.Goods.GoodsId});
        // A goods no longer stored still gives a line, with Unit1 and Factory empty and QtyRate 0.
        if (q.next()) {
            l.Unit1 = q.value(0).toString();
            l.QtyRate = q.value(1).toDouble();
            l.Factory = q.value(2).toString();
        }
        // Releases the result set before the next row runs its own query on the connection.
        q.finish();
        l.Quantity = RoundDigits(quantDeci, r.Quantity);
        l.Price = RoundDigits(priceDeci, r.Price);
        out << l;
    }
    return out;
}

}  // namespace erp::production
