#pragma once

// Material requirements planning without a window: demand lines (from a sales
// order or production plans) exploded through the bills of materials into
// gross requirements per goods and due date, netted against stock, minimum
// stock, wastage and open purchase orders, and turned into purchase and
// production suggestions; the prices a purchase suggestion may take.
//
// Explosion: every ticked demand line is exploded by itself, as a tree, one
// gross line per node. The product's batch multiplier is its quantity divided
// by its BOM's batch quantity, rounded to the quantity decimals; each
// component line of its BOM needs the multiplier times its quantity per batch
// and keeps the line's loss rate. A component with a BOM of its own needs, per
// line below it, its own requirement times the line's quantity divided by its
// batch quantity, and so on down. The demanded product itself adds a line of
// its demanded quantity, with the loss rate of the first BOM line that uses
// it as a component (0 when none does). A goods without a BOM, or with a
// batch quantity of 0, is not exploded. A stored cycle among the BOMs of the
// demanded products stops the calculation with the cycle text.
//
// Below the first level the requirements are linear in the parent's, so what
// one unit of a goods needs below it is worked out once per goods: a
// sub-assembly shared by many paths counts a line for every path, as the tree
// has a node for every path, without the tree being unfolded.
//
// Netting: the gross lines are grouped by goods (its code and columns) and due
// date, a goods needed on two dates giving two groups. A group's gross is the
// sum of its lines, its loss rate the plain average of theirs; the goods'
// whole stock (all warehouses), its whole quantity on open purchase orders
// and its minimum stock are set against every group of it:
//   net = minimum + gross - stock + loss rate x gross / 100 - on order.
// A rule switched off (MrpCalcu) drops its term. Every group gives a
// suggestion, whatever the sign of its net: "外购" and "外购或自制" goods to
// buy, "自制" and "外购或自制" goods to make.
//
// The demand products' tree is built on request, one level at a time
// (MrpEngine::Children), for a window that fills a tree on expansion.
//
// Headless: Qt Core and Sql only.

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <utility>
#include <vector>

namespace erp::db {
class Connection;
}

namespace erp::production {

// What a goods is: its code and the columns the work tables show.
struct MrpGoods {
    QString GoodsId;
    QString GoodsName;
    QString Model;
    QString Standard;
    QString Unit;
    int OrdInDay = 0;   // lead time in days
    QString GoodsProp;  // "外购", "自制", "外购或自制"
    double MinQuantity = 0;
};

// A demand line (tab "生产预测").
struct MrpDemand {
    bool IsSelect = false;
    MrpGoods Goods;
    QDate Ndate;
    double yQty = 0;  // ordered or planned
    double zQty = 0;  // of a plan line: already put into tasks
    double cQty = 0;  // to plan (editable)
};

// The four terms of the net requirement (the MrpCalcu row).
struct MrpRules {
    bool IsStkQty = true;
    bool IsMinQty = true;
    bool IsInOrderQty = true;
    bool IsWasteQty = true;
};
MrpRules ReadMrpRules(db::Connection& conn);
void SaveMrpRules(db::Connection& conn, const MrpRules& rules);

// One row of the report (tab "MRP报告").
struct MrpReportRow {
    MrpGoods Goods;
    QDate Ndate;
    double mQty = 0;     // gross
    double sQty = 0;     // wastage: mQty x Wastage / 100
    double Wastage = 0;  // the plain average of the group's loss rates
    double aQty = 0;     // minimum stock
    double kQty = 0;     // stock on hand
    double cQty = 0;     // on open purchase orders
    double jQty = 0;     // net requirement
};

// A purchase (Quantity = cQty) or production (Quantity = sQty) suggestion.
struct MrpSuggestion {
    bool Isselect = false;
    MrpGoods Goods;
    double jQty = 0;
    double Quantity = 0;
    double Price = 0;
    double Sums = 0;
    QDate CDate;  // NDate plus the lead time
    QDate NDate;
};

// A node of the requirements tree.
struct MrpTreeNode {
    QString GoodsId;
    QString Caption;
    double Quantity = 0;
    bool HasChildren = false;
};

struct MrpResult {
    QString Error;  // the cycle text; nothing else is filled then
    QList<MrpTreeNode> Roots;
    QList<MrpReportRow> Report;  // by goods, then due date
    QList<MrpSuggestion> Purchase;
    QList<MrpSuggestion> Production;
};

class MrpEngine {
  public:
    // `quantDeci`: the decimals a batch multiplier is rounded to.
    MrpEngine(db::Connection& conn, int quantDeci);

    // Reads the BOMs, the goods and the stock once; Calculate calls it when
    // it has not run.
    void Load();
    // The ticked lines of `demand`, exploded, netted and suggested. Refuses
    // ("请先选择下要计算的成品!") through Error when none is ticked.
    MrpResult Calculate(const QList<MrpDemand>& demand, const MrpRules& rules);
    // The components of `goodsId` needed for `quantity` of it, in BOM order;
    // for a demanded product (`demanded`) through its rounded multiplier.
    QList<MrpTreeNode> Children(const QString& goodsId, double quantity,
                                bool demanded = false) const;

  private:
    struct Line {
        QString goodsId;
        double quantity = 0;
        double wastage = 0;
    };
    struct Bom {
        double batch = 0;
        QList<Line> lines;
    };
    // The gross lines of a goods below a node, for one unit of the node's goods.
    struct Below {
        double perUnit = 0;     // gross
        double wastageSum = 0;  // the lines' loss rates added up
        double lines = 0;       // tree nodes
    };
    // A component by its number (components_), with what it needs below it.
    using BelowList = std::vector<std::pair<int, Below>>;
    MrpGoods goods(const QString& id) const;
    // The batches of `bom` that `need` of a demanded product takes, rounded.
    double batches(const Bom& bom, double need) const;
    // What one unit of `goodsId` needs below it, by component (worked out once).
    const BelowList& below(const QString& goodsId);
    // The text of a cycle among the BOMs reachable from `roots`; empty when
    // there is none (the explosion would never end on one).
    QString cycleText(const QStringList& roots) const;

    db::Connection& conn_;
    int quantDeci_;
    bool loaded_ = false;
    QHash<QString, Bom> boms_;
    QHash<QString, double> firstWastage_;  // goods -> loss rate of its first BOM line
    std::map<QString, BelowList> below_;
    QStringList components_;                // every goods a BOM line names, numbered
    QHash<QString, int> componentNumbers_;  // goods -> its number in components_
    QHash<QString, MrpGoods> goods_;
    QHash<QString, QPair<double, double>> stock_;  // goods -> quantity, on order
};

// Number text of the tree's captions.
QString MrpNumberText(double v);

// ---- suggestions into documents

enum class MrpPriceType { None = 0, LastIn = 1, MaxIn = 2, MinIn = 3, StockCost = 4 };
// Sets the Price of every suggestion by the price type: the goods' last
// purchase price, the highest or lowest price of its stored purchase receipts
// (red and reversed ones left out), or the mean cost price of its stock rows;
// 0 when there is none. Sums is left as it is.
void ImportMrpPrices(db::Connection& conn, QList<MrpSuggestion>& rows, MrpPriceType type);

// A line of the purchase order or production task a conversion prepares.
struct MrpDocumentLine {
    QString GoodsId;
    QString GoodsName;
    QString Unit;
    QString Standard;
    QString Model;
    QString Unit1;
    double QtyRate = 0;
    QString Factory;
    double Quantity = 0;  // rounded to quantDeci
    double Price = 0;     // rounded to priceDeci
};
// The ticked suggestions in list order as document lines.
QList<MrpDocumentLine> MrpConversionLines(db::Connection& conn, const QList<MrpSuggestion>& rows,
                                          int quantDeci, int priceDeci);

}  // namespace erp::production
