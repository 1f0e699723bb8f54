#pragma once

// The document browser's kinds ("业务单据"): the 18 kinds of its kind box in
// box order, with their window captions, tables, modules, condition dialogs,
// the names their lists bring in, and the statements of the upper list (the
// documents) and the lower list (the lines of one document).
//
// The upper list is every column of the master table and the names of its
// partner, employee and product by left joins (a document whose partner is
// gone is still listed), wrapped so that a condition names its columns
// without a table alias. The lower list is every column of the lines with
// the goods' columns (an inner join: a line whose goods is gone is not
// shown) and, where the kind has them, the warehouse names, in ItemIndex order.
//
// Headless: Qt Core and Sql only.

#include <QList>
#include <QString>
#include <QStringList>

#include "frame/core/QueryCondition.h"

namespace erp::db {
class Connection;
}

namespace erp::queries {

// What the reversal of a kind does (BillReversal.h).
enum class BillReversalRule {
    Refused,   // "此种单不能红冲!"
    CopyOnly,  // orders: the copy and the open quantity taken off the orders' figures
    Stock,     // the stock side line by line
};

// How the upper list names its people and partner.
enum class BillNames {
    ClientOperationer,    // ClientName (Client), OperationerName (Operationer)
    SupplierOperationer,  // SupplierName (Supplier), OperationerName
    Clerk,                // ClerkName (Clerk)
    ClerkProduct,         // ClerkName (Clerk), ProcGoodsName (ProcGoodsId)
    MixClerkProduct,      // ClerkName (Operationer), ProcGoodsName (ProcGoodsId)
};

// Which warehouse names the lower list brings in.
enum class BillLineStorage { None, One, Two };

struct BillKind {
    int index = 0;        // item index of CmbType
    QString item;         // "销售订货单"
    QString caption;      // "单据查询--销售订单"
    QString masterTable;  // also the upper grid's layout code
    QString detailTable;  // also the lower grid's layout code
    QString moduleId;     // rights of review, unreview and reversal
    QString condDialog;   // "TFrmOutOrderCond1"
    BillNames names = BillNames::ClientOperationer;
    BillLineStorage storage = BillLineStorage::None;
    BillReversalRule reversal = BillReversalRule::Refused;
    // The stock journal's operation type of the kind ("销售出仓"); empty: none.
    QString opType;
    // The window that shows a document of the kind (the drill-down's kinds).
    QString formClass;
};

// The 18 kinds in CmbType order.
const QList<BillKind>& BillKinds();
// The kind of an item index; nullptr outside 0..17.
const BillKind* BillKindAt(int index);

// The upper list's statement: the documents of the kind that meet `where`
// (rendered with ":w" parameters, see QueryCondition::bind), whoever entered
// them. In number order (the key's), not sorted by date.
QString BillListSql(db::Connection& conn, const BillKind& kind, const QueryCondition& where);
// The lower list's statement: the lines of ":BillNo" in ItemIndex order.
QString BillLinesSql(db::Connection& conn, const BillKind& kind);

// Whether the account set holds the kind's tables (a kind whose documents
// are not part of this system yet lists nothing).
bool BillKindAvailable(db::Connection& conn, const BillKind& kind);

}  // namespace erp::queries
