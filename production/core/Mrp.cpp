#include "production/core/Mrp.h"

#include <QMap>
#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <algorithm>
#include <functional>

#include "frame/core/Formats.h"
#include "platform/db/Connection.h"
#include "production/core/Bom.h"

namespace erp::production {

using db::Connection;

namespace {

double clean(double v) {
    return RoundDigits(8, v);
}

}  // namespace

QString MrpNumberText(double v) {
    return QString::number(clean(v), 'g', 15);
}

MrpRules ReadMrpRules(Connection& conn) {
    MrpRules r;
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT IsStkQty, IsMinQty, IsInOrderQty, IsWasteQty "
                                   "FROM MrpCalcu ORDER BY Id"));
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

MrpEngine::MrpEngine(Connection& conn) : conn_(conn) {}

void MrpEngine::Load() {
    boms_.clear();
    goods_.clear();
    stock_.clear();
    QSqlQuery h = conn_.select(QStringLiteral("SELECT GoodsId, Quantity FROM GoodsBom"));
    while (h.next()) boms_[h.value(0).toString()].batch = h.value(1).toDouble();
    QSqlQuery l = conn_.select(QStringLiteral(
        "SELECT PGoodsId, GoodsId, Quantity, Wastage FROM DetailGsBom ORDER BY PGoodsId, Id"));
    while (l.next())
        boms_[l.value(0).toString()].lines.append(
            {l.value(1).toString(), l.value(2).toDouble(), l.value(3).toDouble()});
    QSqlQuery g = conn_.select(QStringLiteral(
        "SELECT Id, Name, Model, Standard, Unit, OrdInDay, GoodsProp, MinQuantity FROM Goods"));
    while (g.next()) {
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

MrpGoods MrpEngine::goods(const QString& id) const {
    auto it = goods_.find(id);
    if (it != goods_.end()) return it.value();
    MrpGoods g;
    g.GoodsId = id;
    return g;
}

QList<MrpTreeNode> MrpEngine::Children(const QString& goodsId, double quantity) const {
    QList<MrpTreeNode> out;
    auto it = boms_.find(goodsId);
    if (it == boms_.end() || it->batch <= 0) return out;
    for (const Line& l : it->lines) {
        const MrpGoods g = goods(l.goodsId);
        const double need = clean(quantity * l.quantity / it->batch);
        auto child = boms_.find(l.goodsId);
        out << MrpTreeNode{l.goodsId,
                           l.goodsId + QStringLiteral("  ") + g.GoodsName + QStringLiteral("  (") +
                               MrpNumberText(need) + QStringLiteral(")  ") + g.Unit,
                           need,
                           child != boms_.end() && child->batch > 0 && !child->lines.isEmpty()};
    }
    return out;
}

QStringList MrpEngine::lowLevelOrder(const QStringList& roots, QString* cycle) const {
    // Depth first; the reverse of the finishing order puts every goods after
    // all goods that use it. A goods met again while on the path closes a cycle.
    QHash<QString, int> state;  // 1 on the path, 2 done
    QStringList finished;
    QStringList path;
    std::function<bool(const QString&)> visit = [&](const QString& id) {
        state.insert(id, 1);
        path << id;
        auto it = boms_.find(id);
        if (it != boms_.end() && it->batch > 0)
            for (const Line& l : it->lines) {
                const int s = state.value(l.goodsId);
                if (s == 2) continue;
                if (s == 1) {
                    const QStringList loop = path.mid(path.indexOf(l.goodsId)) << l.goodsId;
                    *cycle = QStringLiteral("\"") + goods(l.goodsId).GoodsName +
                             QStringLiteral("\"被循环调用,循环关系为:") + CycleText(loop);
                    return false;
                }
                if (!visit(l.goodsId)) return false;
            }
        path.removeLast();
        state.insert(id, 2);
        finished << id;
        return true;
    };
    for (const QString& r : roots)
        if (state.value(r) == 0 && !visit(r)) return {};
    std::reverse(finished.begin(), finished.end());
    return finished;
}

MrpResult MrpEngine::Calculate(const QList<MrpDemand>& demand, const MrpRules& rules) {
    MrpResult result;
    QList<const MrpDemand*> ticked;
    for (const MrpDemand& d : demand)
        if (d.IsSelect) ticked << &d;
    if (ticked.isEmpty()) {
        result.Error = QStringLiteral("请先选择下要计算的成品!");
        return result;
    }
    if (!loaded_) Load();

    // The demanded products' own attributes come with their lines.
    QHash<QString, MrpGoods> known;
    QStringList roots;
    QMap<QDate, QHash<QString, double>> direct;  // date -> goods -> demanded
    for (const MrpDemand* d : ticked) {
        known.insert(d->Goods.GoodsId, d->Goods);
        if (!roots.contains(d->Goods.GoodsId)) roots << d->Goods.GoodsId;
        direct[d->Ndate][d->Goods.GoodsId] += d->cQty;
        auto child = boms_.find(d->Goods.GoodsId);
        result.Roots << MrpTreeNode{
            d->Goods.GoodsId,
            d->Goods.GoodsId + QStringLiteral(" ") + d->Goods.GoodsName + QStringLiteral(" (") +
                MrpNumberText(d->cQty) + QStringLiteral(")"),
            d->cQty, child != boms_.end() && child->batch > 0 && !child->lines.isEmpty()};
    }
    QString cycle;
    const QStringList order = lowLevelOrder(roots, &cycle);
    if (!cycle.isEmpty()) {
        result = MrpResult();
        result.Error = cycle;
        return result;
    }
    const auto attributes = [&](const QString& id) {
        auto it = known.find(id);
        return it != known.end() ? it.value() : goods(id);
    };

    // Gross requirements per goods and date, each goods exploded once per date.
    QMap<QString, QMap<QDate, QPair<double, double>>> gross;  // goods -> date -> need, loss
    for (auto date = direct.cbegin(); date != direct.cend(); ++date) {
        QHash<QString, double> need = date.value();
        QHash<QString, double> loss;
        QSet<QString> reached(need.keyBegin(), need.keyEnd());
        for (const QString& id : order) {
            if (!reached.contains(id)) continue;
            const double r = need.value(id);
            auto& cell = gross[id][date.key()];
            cell.first += r;
            cell.second += loss.value(id);
            auto it = boms_.find(id);
            if (it == boms_.end() || it->batch <= 0) continue;
            for (const Line& l : it->lines) {
                const double q = r * l.quantity / it->batch;
                need[l.goodsId] += q;
                loss[l.goodsId] += q * l.wastage / 100;
                reached.insert(l.goodsId);
            }
        }
    }

    for (auto g = gross.cbegin(); g != gross.cend(); ++g) {
        const MrpGoods attr = attributes(g.key());
        const auto st = stock_.value(g.key());
        double stockLeft = rules.IsStkQty ? clean(st.first) : 0.0;
        double orderLeft = rules.IsInOrderQty ? clean(st.second) : 0.0;
        bool first = true;
        for (auto d = g.value().cbegin(); d != g.value().cend(); ++d) {
            MrpGross gr{attr, d.key(), clean(d.value().first), clean(d.value().second)};
            result.Gross << gr;
            MrpReportRow row;
            row.Goods = attr;
            row.Ndate = d.key();
            row.mQty = gr.mQty;
            row.sQty = rules.IsWasteQty ? gr.lossQty : 0.0;
            row.Wastage = row.mQty != 0 ? clean(gr.lossQty * 100 / row.mQty) : 0.0;
            row.aQty = first && rules.IsMinQty ? attr.MinQuantity : 0.0;
            row.kQty = stockLeft;
            row.cQty = orderLeft;
            row.jQty = clean(row.aQty + row.mQty + row.sQty - row.kQty - row.cQty);
            // What this date uses of the stock and the orders is gone for the next.
            double want = row.aQty + row.mQty + row.sQty;
            const double fromStock = std::clamp(want, 0.0, std::max(stockLeft, 0.0));
            stockLeft = clean(stockLeft - fromStock);
            want -= fromStock;
            const double fromOrders = std::clamp(want, 0.0, std::max(orderLeft, 0.0));
            orderLeft = clean(orderLeft - fromOrders);
            first = false;
            result.Report << row;
            if (row.jQty <= 0) continue;
            const QString prop = attr.GoodsProp;
            MrpSuggestion s;
            s.Goods = attr;
            s.jQty = row.jQty;
            s.Quantity = row.jQty;
            s.NDate = row.Ndate;
            s.CDate = row.Ndate.isValid() ? row.Ndate.addDays(attr.OrdInDay) : QDate();
            if (prop == QStringLiteral("外购") || prop == QStringLiteral("外购或自制"))
                result.Purchase << s;
            if (prop == QStringLiteral("自制") || prop == QStringLiteral("外购或自制"))
                result.Production << s;
        }
    }
    return result;
}

void ImportMrpPrices(Connection& conn, QList<MrpSuggestion>& rows, MrpPriceType type) {
    if (type == MrpPriceType::None) return;
    QString sql;
    switch (type) {
        case MrpPriceType::LastIn:
            sql = QStringLiteral("SELECT LastInPrice FROM Goods WHERE Id = ?");
            break;
        case MrpPriceType::MaxIn:
        case MrpPriceType::MinIn:
            sql = QStringLiteral(
                      "SELECT %1(d.Price) FROM DetailGsIn d JOIN GoodsIn m ON "
                      "m.BillNo = d.BillNo WHERE d.GoodsId = ? AND "
                      "COALESCE(m.isRed, 0) = 0 AND COALESCE(m.ChongNo, '') = ''")
                      .arg(type == MrpPriceType::MaxIn ? QStringLiteral("MAX")
                                                       : QStringLiteral("MIN"));
            break;
        case MrpPriceType::StockCost:
            sql = QStringLiteral("SELECT AVG(CostPrice) FROM GoodsStock WHERE GoodsId = ?");
            break;
        case MrpPriceType::None:
            return;
    }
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
        QSqlQuery q =
            conn.select(QStringLiteral("SELECT Unit1, QtyRate, Factory FROM Goods WHERE Id = ?"),
                        {r.Goods.GoodsId});
        if (q.next()) {
            l.Unit1 = q.value(0).toString();
            l.QtyRate = q.value(1).toDouble();
            l.Factory = q.value(2).toString();
        }
        q.finish();
        l.Quantity = RoundDigits(quantDeci, r.Quantity);
        l.Price = RoundDigits(priceDeci, r.Price);
        out << l;
    }
    return out;
}

}  // namespace erp::production
