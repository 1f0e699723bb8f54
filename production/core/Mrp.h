#pragma once

// Material requirements planning without a window: demand lines (from a sales
// order or production plans) exploded through the bills of materials into
// gross requirements per goods and due date, netted against stock, minimum
// stock, wastage and open purchase orders, and turned into purchase and
// production suggestions; the prices a purchase suggestion may take.
//
// The explosion reads every BOM once and works goods by goods in low-level
// order (a goods after every goods that uses it), so a shared sub-assembly is
// exploded once per due date with its whole requirement, however many paths
// lead to it. A level's requirement is its parent's requirement times the
// line's quantity divided by the parent's batch quantity; its loss is that
// requirement times the line's loss rate. A goods without a BOM, or with a
// batch quantity of 0, stays a line of its own and is not exploded. A stored
// cycle among the BOMs of the demanded products stops the calculation with
// the cycle text.
//
// Netting, per goods, its due dates in order: the minimum stock counts once
// (on the first date), stock on hand and quantities on open purchase orders
// are used up date by date, so that they are never set against two dates.
// net = minimum + gross + loss - stock left - on order left. A rule switched
// off (MrpCalcu) drops its term. Suggestions are made for a net above 0 only:
// "外购" and "外购或自制" goods to buy, "自制" and "外购或自制" goods to make.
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

// One gross requirement: a goods on one due date.
struct MrpGross {
    MrpGoods Goods;
    QDate NDate;
    double mQty = 0;     // gross
    double lossQty = 0;  // the lines' loss quantities
};

// One row of the report (tab "MRP报告").
struct MrpReportRow {
    MrpGoods Goods;
    QDate Ndate;
    double mQty = 0;     // gross
    double sQty = 0;     // wastage
    double Wastage = 0;  // sQty as a percentage of mQty
    double aQty = 0;     // minimum stock
    double kQty = 0;     // stock on hand left for this date
    double cQty = 0;     // open purchase orders left for this date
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
    QList<MrpGross> Gross;  // by goods, then date
    QList<MrpReportRow> Report;
    QList<MrpSuggestion> Purchase;
    QList<MrpSuggestion> Production;
};

class MrpEngine {
  public:
    explicit MrpEngine(db::Connection& conn);

    // Reads the BOMs, the goods and the stock once; Calculate calls it when
    // it has not run.
    void Load();
    // The ticked lines of `demand`, exploded, netted and suggested. Refuses
    // ("请先选择下要计算的成品!") through Error when none is ticked.
    MrpResult Calculate(const QList<MrpDemand>& demand, const MrpRules& rules);
    // The components of `goodsId` needed for `quantity` of it, in BOM order.
    QList<MrpTreeNode> Children(const QString& goodsId, double quantity) const;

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
    MrpGoods goods(const QString& id) const;
    // The goods reachable from `roots` in low-level order; a cycle's text
    // into `cycle`.
    QStringList lowLevelOrder(const QStringList& roots, QString* cycle) const;

    db::Connection& conn_;
    bool loaded_ = false;
    QHash<QString, Bom> boms_;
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
