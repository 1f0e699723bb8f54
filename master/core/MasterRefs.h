#pragma once

// Where every master code is held. Each kind of master row (goods, partner,
// storage, ...) names its own table and code column, and every table and
// column elsewhere that stores the code. Renaming a code and the "still in
// use" test both walk this one list, so a table that starts to hold a code
// is followed once it is named here (a test compares the list with the
// assembled schema).

#include <QList>
#include <QString>
#include <QStringList>

namespace erp::db {
class Connection;
}

namespace erp::master {

enum class MasterKind {
    Goods,
    Partner,
    Storage,
    Department,
    Staff,
    Account,
    Currency,
    ExpenseItem,
    WorkGoods,   // piece-work products
    WorkSort,    // piece-work trades
    WorkProc,    // piece-work procedures
    FixedAsset,  // the asset register
};

// How a referring column treats a delete of the master row.
enum class RefUse {
    Blocks,       // a row holding the code keeps the master row from being deleted
    DeletedWith,  // the rows holding the code go together with the master row
    Follows,      // a rename reaches the rows; a delete leaves them as they are
    Keeps,        // the rows keep the code as written: neither a rename nor a delete reaches them
};

struct MasterRef {
    QString table;
    QString column;
    RefUse use = RefUse::Blocks;
    QString message;  // refusal of this reference; empty: the kind's message
};

struct MasterCodeInfo {
    MasterKind kind;
    QString table;       // the master table
    QString codeColumn;  // its code column
    QString inUseMessage;
    QList<MasterRef> refs;  // in the order a rename writes them
};

const QList<MasterCodeInfo>& MasterRegistry();
const MasterCodeInfo& MasterInfo(MasterKind kind);

// Column names that hold a master code wherever they appear; the registry
// test requires every such column of the schema to be registered.
QStringList MasterReferenceColumnPatterns();

// The registered references whose table and column exist in the database.
QList<MasterRef> PresentRefs(db::Connection& conn, MasterKind kind);

// Changes `oldCode` to `newCode` in every registered column. Runs inside the
// caller's transaction (the save of the edit dialog); returns the rows changed.
int RenameMasterCode(db::Connection& conn, MasterKind kind, const QString& oldCode,
                     const QString& newCode);

// The first blocking reference (in registry order) that holds `code`; its
// table is empty when the code is not in use.
MasterRef MasterCodeUsedIn(db::Connection& conn, MasterKind kind, const QString& code);
// The refusal message of a reference found by MasterCodeUsedIn.
QString InUseMessage(MasterKind kind, const MasterRef& ref);

// Deletes the rows of the DeletedWith references (inside the caller's
// transaction); the caller deletes the master row itself.
int DeleteDependentRows(db::Connection& conn, MasterKind kind, const QString& code);

}  // namespace erp::master
