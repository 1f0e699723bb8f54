#pragma once

// The save and delete transactions of a goods document, without a window:
// the goods document form drives them through its virtual steps, and so can a
// test, a benchmark or a batch job on a connection of its own.
//
// A goods document is one row of its master table and its lines in the detail
// table, both joined by the key column (the number, "BillNo"). The tables come
// from the module's metadata (ModuleTable, TableStructure); every name taken
// from there reaches SQL through the dialect's checked identifier.
//
// Save (one transaction, rerun whole when the engine reports a busy,
// deadlocked or serialisation-failed attempt):
//   new document:  the number is allocated (BillNumber.h; the kind's prefix
//                  read once per store) and the master row appended with it
//                  (the master dataset, kept open, is not read again);
//   modification:  the stored master row is claimed by its change stamp
//                  (platform/db/RowStamp.h: refused when another workstation
//                  changed or deleted it since the window read it), re-read
//                  and locked by its key; a document reviewed or month-closed
//                  meanwhile is refused;
//   the month guard (frame/core/MonthGuard.h) takes the closing lock first and
//   refuses a stored date or, once SaveMaster has set it, a new date that is
//   missing, impossible or in a closed month (a table ClosingTables.h leaves
//   unguarded: a missing or impossible new date only);
//   then the stock rows of the stored and the new lines are locked, the rows
//   the cost prompt was answered for created (BillSteps::CostPrompts), SaveMaster
//   fills the master row (a modification first takes back the stored lines,
//   see ForEachStoredLine), the master row is written, the stored lines of a
//   modification are deleted, and each line gets the number and PostLine; the
//   lines are then written in their order, consecutive lines that fill the
//   same columns in one multi-row INSERT (each statement built once);
//   LinesPosted; AfterSaveLines; the stock check; commit.
//   A text longer than its column holds, and a figure that is no finite
//   number or lies beyond its column's limit, are refused
//   (frame/core/ValueChecks.h): a line's typed values before the transaction
//   and what PostLine computed into it before it is written, the master row's
//   once SaveMaster has filled it; then nothing is written.
// Delete (one transaction, rerun likewise): the stored master row claimed,
// re-read and locked, the refusals as above; the stock rows of the stored lines locked;
// BeforeDeleteBill; ReverseLine for each line as stored (reloaded inside the
// transaction, in ItemIndex order); the lines and the master row deleted; the
// stock check.
// The stock check (with the posting component, for every kind of document
// whose steps do not set NoStockCheck, and on a delete only where they leave
// DeleteChecksStock on): with IfExcess off, a save or delete whose movements
// leave a stock row below 0 is refused (BillRefused, naming the goods and the
// shortage).

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <stdexcept>

#include "frame/core/SaveKeys.h"
#include "frame/core/TextLengths.h"
#include "platform/Refusal.h"
#include "platform/db/RowStamp.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

class RowChecks;
class TVQExportStock;

// The tables a document module works on.
struct BillTables {
    QString MasterTable;  // ModuleTable.TableCode with IsMaster = 1
    QString DetailTable;  // ModuleTable.TableCode with IsMaster = 0
    QString KeyField;     // TableStructure.ColumnsCode of MasterTable with IsKey = 1
};

// Reads the tables of a module from the metadata; raises BillRefused when the
// module has no master table, no detail table or no key column.
BillTables ReadBillTables(db::Connection& conn, const QString& moduleCode);

// True when the stored document `billNo` of `masterTable` is a red document or
// has been reversed (isRed set or ChongNo filled); false when it is not stored.
bool BillIsRedOrReversed(db::Connection& conn, const QString& masterTable, const QString& billNo);
// True when the stored document is a red document (isRed set).
bool BillIsRed(db::Connection& conn, const QString& masterTable, const QString& billNo);

// A save or delete that the rules refuse ("单据已经审核,不能修改!" ...); nothing
// was written.
using BillRefused = Refusal;

// What the save and delete need of the document's form.
struct BillSteps {
    // Fills the master row (in insert or edit state, the number already set)
    // and does the header's postings.
    std::function<void(db::SqlQuery& masterRow)> SaveMaster;
    // Posts one line (current record of the lines, in edit state, number set).
    // The document's own lines are not in its detail table yet.
    std::function<void(db::DataSet& line)> PostLine;
    // After every line was posted and written: what the posting gathers over
    // the lines and writes at once.
    std::function<void()> LinesPosted;
    std::function<void()> AfterSaveLines;
    std::function<void()> BeforeDeleteBill;
    // Takes back one stored line (current record of the stored lines).
    std::function<void(db::DataSet& storedLine)> ReverseLine;
    // False: deleting the document takes its lines back whatever stock that
    // leaves (a purchase receipt's delete has no stock check).
    bool DeleteChecksStock = true;
    // The stock rows (goods, warehouse) of a second line table the steps
    // post, stored under `billNo` (empty for a new document) and as shown:
    // locked together with the lines' own (optional).
    std::function<QList<QPair<QString, QString>>(const QString& billNo)> StockKeys;
    // The cost prices the clerk entered for goods without a stock row in a
    // warehouse (under StockKey, as CheckOutgoingCost noted them): the rows
    // are created inside the save, after the stock rows are locked.
    QHash<QString, double> CostPrompts;
    // Names a field in a refusal as the window shows it (optional).
    FieldCaption Caption;
    // The document's movements are not held to the stock: it posts what was
    // found (a stocktaking) or what was made (a completion acceptance),
    // whatever the stock has become since.
    bool NoStockCheck = false;
    // The change stamp of the stored master row as the window read it: a
    // modification or delete of a document changed or deleted on another
    // workstation since is refused (db::RowChanged). Left unset, a
    // modification or delete fails (db::RowStamp); a caller that guards
    // nothing sets db::RowStamp::NotGuarded().
    db::RowStamp ReadStamp;
    // The save key of a new document (frame/core/SaveKeys.h): saved again
    // after its outcome was unknown, the document stored under it is
    // returned and nothing is stored twice. Empty: none.
    QString SaveKey;
};

class BillStore {
  public:
    // Which action a stored-row check guards (it picks the refusal's text).
    enum class Action { Modify, Delete };

    // The store must not outlive the connection; `stock` (optional) is the
    // form's posting component, whose stock rows the store locks.
    BillStore(db::Connection& conn, BillTables tables, TVQExportStock* stock = nullptr);
    ~BillStore();
    BillStore(const BillStore&) = delete;
    BillStore& operator=(const BillStore&) = delete;

    const BillTables& tables() const { return tables_; }
    db::Connection& connection() const { return conn_; }

    // Refuses (BillRefused) when the stored master row of `billNo` does not
    // exist, is month-closed (Confirms = 1, or a date the month guard
    // refuses: closed, missing or impossible) or reviewed (CheckStr "已审核"),
    // or when the row was changed or deleted since `read` was read with it
    // (db::RowChanged; see db::ClaimRow for an unset or unguarded `read`).
    // Inside a transaction the row is claimed (its stamp raised) and stays
    // locked until the transaction ends.
    // Returns the stored document date (invalid for a kind without one).
    QDate CheckStoredBill(const QString& billNo, Action action, const db::RowStamp& read);

    // Saves the document: a new one when `isNew` (numbered on `businessDate`,
    // the run-time SysDate when invalid), else the stored document `billNo`.
    // `masterRow` is the form's ADOqBill (reopened here on the key); `lines`
    // the form's lines, walked from the first; an attempt the engine runs
    // again starts from the lines as they were given. Returns the number
    // (a new document's already stored under steps.SaveKey: that one's).
    // Runs its own transaction; raises BillRefused, PostingError or DbError,
    // and then nothing is written.
    QString Save(bool isNew, const QString& billNo, db::SqlQuery& masterRow, db::DataSet& lines,
                 const BillSteps& steps, const QDate& businessDate = QDate());

    // The number of the document stored under the save key `saveKey`
    // (frame/core/SaveKeys.h); empty when none is.
    QString SavedUnder(const QString& saveKey);
    // What the store's documents are claimed as under a save key.
    SavedKind savedKind() const;

    // Deletes the stored document `billNo` with its lines in one transaction.
    void Delete(const QString& billNo, const BillSteps& steps);

    // Calls `visit` with each stored line of `billNo` as the current record,
    // in ItemIndex order; read on the store's connection (inside the caller's
    // transaction when there is one). The modification's SaveMaster takes the
    // stored lines back through it.
    void ForEachStoredLine(const QString& billNo, const std::function<void(db::DataSet&)>& visit);

    // Writes the current line as a new detail row of `billNo`: every column of
    // the detail table that the line has, except ID, GoodsName, Model and
    // Standard and except values that are empty as text.
    void InsertDetailRow(db::DataSet& line, const QString& billNo);

    // Refuses (BillRefused) a line without a goods code, or with a code that
    // names no goods, when the detail table keeps one (LineGoodsRefusal).
    // The codes are checked without surrounding blanks: a line whose code has
    // them keeps the code as checked. Writes nothing to the database;
    // SaveBill runs it before the posting's checks.
    void CheckLineGoods(db::DataSet& lines);

    // Refuses a line whose text or figure its detail column cannot hold
    // (frame/core/ValueChecks.h); Save runs CheckLineGoods and then this first.
    void CheckLines(db::DataSet& lines, const FieldCaption& caption);

    // The line columns that name a warehouse whose stock a line moves (a
    // transfer moves two): the rows the save and the delete lock.
    static const QStringList& StorageColumns();

    // The follow-up quantities a copied document starts from 0.
    static const QStringList& FollowUpColumns();

  private:
    // Whether the month guard applies: not for a table the closing registry
    // marks as unguarded (frame/core/ClosingTables.h).
    bool monthGuarded() const;
    QString masterId() const;
    QString detailId() const;
    QString keyId() const;
    // Whether the lines carry a goods code the detail table keeps.
    bool linesNameGoods(db::DataSet& lines);
    QList<QPair<QString, QString>> storedStockKeys(const QString& billNo);
    void lockStock(QList<QPair<QString, QString>> keys);
    // The stock check of the posting component (BillRefused when it refuses).
    void checkStock(const BillSteps& steps, bool deleting = false);
    const RowChecks& lineChecks();
    const QStringList& detailColumns();
    void prepareMasterRow(db::SqlQuery& masterRow, const QString& sql);
    void openNewMasterRow(db::SqlQuery& masterRow, const QString& number);
    void openStoredMasterRow(db::SqlQuery& masterRow, const QString& number);
    // The values the current line writes (appended to `params`) and which of
    // the written columns they fill.
    QByteArray detailRowValues(db::DataSet& line, const QString& billNo, QVariantList& params);
    // One INSERT of `rows` detail rows that fill the columns of `mask`.
    void insertDetailRows(const QByteArray& mask, int rows, const QVariantList& params);

    db::Connection& conn_;
    BillTables tables_;
    TVQExportStock* stock_;
    QStringList detailColumns_;  // as the engine reports them, read once
    QStringList masterColumns_;
    QString prefix_;                            // the kind's number prefix, read once
    QStringList detailWritten_;                 // the detail columns a line may write
    QStringList detailIds_;                     // their checked names
    int keyColumn_ = -1;                        // the number's place among them
    QHash<QByteArray, QString> detailInserts_;  // by the columns written and rows
    std::unique_ptr<db::SqlQuery> stored_;
    std::unique_ptr<RowChecks> lineChecks_;  // the columns a line writes, checked
};

}  // namespace erp
