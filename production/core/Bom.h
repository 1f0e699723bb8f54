#pragma once

// Bills of materials without a window: a product's BOM (GoodsBom header with
// its batch quantity and labour time, DetailGsBom lines with the components'
// quantities per batch and loss rates), the cycle check, the trees that show
// a product's structure downward and a goods' uses upward, the replacement of
// a BOM in one transaction, and the explosion of one level into the material
// lines of a production task.
//
// No goods may reach itself through the BOMs. The check refuses a component
// that is the product itself or that already contains the product at any
// depth; it runs again inside the save transaction under one BOM lock, so two
// workstations cannot close a cycle between them. Every walk reads each
// goods' lines once and carries its path: a cycle already stored is shown
// (CycleText) and never followed.
//
// Headless: Qt Core and Sql only.

#include <QHash>
#include <QList>
#include <QSqlQuery>
#include <QString>
#include <QStringList>
#include <optional>

#include "platform/db/RowStamp.h"

namespace erp::db {
class Connection;
}

namespace erp::production {

// The text of a cycle: "A--->B--->A".
QString CycleText(const QStringList& path);

// The cycle path when adding `component` to the BOM of `parent` would close a
// cycle (`component` first and last), else empty. The product as its own
// component is a cycle ("P--->P"). Reads only.
QString FindBomCycle(db::Connection& conn, const QString& parentId, const QString& componentId);

// The products above `goodsId` (every goods whose BOM contains it at any
// depth), each with the chain that leads there from `goodsId` (goodsId first).
// One read per goods reached; used by FindBomCycle and its bench.
class BomAncestors {
  public:
    BomAncestors(db::Connection& conn, const QString& goodsId);
    // The chain from the start to `productId` (both included), or empty when
    // `productId` does not use the start at any depth.
    QStringList ChainTo(const QString& productId) const;

  private:
    QString start_;
    QHash<QString, QString> reachedFrom_;  // goods -> the goods below it on the chain
};

// One line of a BOM as the edit dialog holds it.
struct BomLine {
    QString GoodsId;
    QString GoodsName;  // shown only
    double Quantity = 1;
    double Wastage = 0;
    QString Remark;
};

// A refusal of a BOM save: the message, and the line it names (-1: none).
struct BomRefusal {
    QString message;
    int line = -1;
    bool cycle = false;  // shown as an error box
    explicit operator bool() const { return !message.isEmpty(); }
};

// What a window read of a product's BOM: the change stamp of its header, or
// none when the product had no BOM then. A save of the BOM is checked against
// it: one read without a BOM adds the first, and is refused like a stale
// save when another workstation stored one meanwhile.
using BomStamp = std::optional<db::RowStamp>;

// The stored BOM of a product (none when it has no GoodsBom row).
struct BomHeader {
    QString GoodsId;
    QString GoodsName;
    QString Unit;
    QString Model;
    QString Standard;
    double Quantity = 1;
    double lTime = 0;
    // The header's change stamp as read; none for a product without a BOM
    // (the header made from its goods row).
    BomStamp Stamp;
};
std::optional<BomHeader> ReadBomHeader(db::Connection& conn, const QString& productId);
// The header a product without a BOM starts from: its goods row, batch 1,
// labour time 0 (none when the goods does not exist either).
std::optional<BomHeader> GoodsAsBomHeader(db::Connection& conn, const QString& goodsId);

// The stored lines of a product's BOM, in the order the database returns them.
QList<BomLine> ReadBomLines(db::Connection& conn, const QString& productId);

// The checks of a save, before any write: a product, each line with a goods,
// and no cycle (the batch quantity, line quantities and loss
// rates are the user's: a task or a planning run refuses or skips a product
// whose batch is 0). Reads only.
BomRefusal CheckBom(db::Connection& conn, const QString& productId, const QList<BomLine>& lines);

// Replaces the BOM of `productId` (header and every line) in one transaction,
// after CheckBom has passed again under the BOM lock. An empty list writes
// nothing and returns no refusal (the dialog then only closes). Raises DbError
// on a database failure and db::RowChanged when the BOM was changed or
// deleted on another workstation since `read` was read with its header, or,
// read without a BOM (`read` none), when another workstation stored one
// since (nothing written).
BomRefusal SaveBom(db::Connection& conn, const QString& productId, double batchQuantity,
                   double labourTime, const QList<BomLine>& lines, const BomStamp& read);

// Deletes the BOM of `productId` (its lines and header) in one transaction;
// the BOMs of its components stay. Refused like the save.
void DeleteBom(db::Connection& conn, const QString& productId, const db::RowStamp& read);

// "引入子项记录": the component list of another product as new lines, each with
// quantity 1 and loss rate 0 (its quantities are not copied).
QList<BomLine> ImportChildLines(db::Connection& conn, const QString& productId);

// ---- the trees

struct BomNode {
    QString Code;
    QString Caption;
    int Parent = -1;  // index of the parent node, -1 for the root
    QString Cycle;    // a stored cycle closed here (CycleText); not expanded
};

// The structure of a product, depth first in the order the lines are read:
// the root captioned "code name (数量:batch)", then one node per line
// "code  name  (qty)  unit  loss%". Empty when the product has no BOM.
QList<BomNode> BomTree(db::Connection& conn, const QString& productId);

// The uses of a goods, upward: the root "code name (qty)" (its first use),
// then for each product using it one node per use of that product
// ("code  name  (qty)  loss%"), or one node with the product's own batch when
// it is used nowhere.
QList<BomNode> WhereUsedTree(db::Connection& conn, const QString& componentId);

// The first stored cycle met in any tree node (empty: none).
QString FirstCycle(const QList<BomNode>& nodes);

// ---- explosion for a production task

struct BomMaterial {
    QString GoodsId;
    QString GoodsName;
    QString Unit;
    QString Standard;
    QString Model;
    QString Factory;
    QString Barcode;
    QString Unit1;
    double QtyRate = 0;
    double Quantity = 0;  // the line's quantity × quantity / batch, not rounded
};

// The direct components of `productId` scaled to `quantity` of the product.
// A product with lines but no usable batch (no header, or a batch of 0 or
// less) is refused naming it: `refusal` is set and nothing is returned.
QList<BomMaterial> ExplodeBom(db::Connection& conn, const QString& productId, double quantity,
                              QString* refusal);

// The first BOM line that uses the component (GoodsName, Unit, Model,
// Standard, Quantity, ltime of QueryGsBom); no row when no BOM uses it.
QSqlQuery SelectComponentUse(db::Connection& conn, const QString& componentId);
// The code of the goods whose code or barcode is `typed`, the lowest code
// first; empty when there is none.
QString BomGoodsByCodeOrBarcode(db::Connection& conn, const QString& typed);

}  // namespace erp::production
