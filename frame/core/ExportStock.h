#pragma once

// The stock and money posting component: the one place where goods movements
// change the stock quantities and moving-average costs, and where the stock
// journal, the money journal and the cash and bank balances are written.
//
// It works inside the caller's transaction on the caller's connection and
// never begins, commits or rolls back: every statement belongs to the
// document's save or delete and is undone with it. Failures raise (DbError
// from the database, PostingError from the component itself).

#include <QDate>
#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>
#include <stdexcept>

#include "frame/core/PostingSettings.h"

namespace erp::db {
class Connection;
}

namespace erp {

// A posting that cannot be done (an account that does not exist, a division
// by a zero quantity). The caller's transaction handler rolls back.
class PostingError : public std::runtime_error {
  public:
    explicit PostingError(const QString& message);
    const QString& message() const { return message_; }

  private:
    QString message_;
};

// Which way goods move: into stock (an in-row of the stock journal) or out of it.
enum class StockMove { In, Out };

// Which way an account's balance changes.
enum class BalanceChange { Add, Subtract };

// One row of the stock journal (GsInOutDlt): an in-row fills its In columns
// (InQty, InPrice, InCostSum, InSum), an out-row its Out columns. Every
// member of the two rows has its initializer, so that a designated
// initializer may leave any out.
struct StockJournalRow {
    StockMove move = StockMove::In;
    QString opType{};  // the kind of movement ("进货入仓" ...)
    QDate dates{};
    QString billNo{};
    QString goodsId{};
    QString storageNo{};
    double quantity = 0;
    double price = 0;
    double costSum = 0;
    QString brief{};
    int itemIndex = 0;
    double sum = 0;  // the value at the document's prices
    QString client{};
    QString clientName{};
};

// One row of the money journal (FundGetPayDlt).
struct FundJournalRow {
    QString fundBillNo{};
    QDate dates{};
    QString brief{};
    QString accountNo{};
    QString originalNo{};
    QString name{};
    double getSum = 0;
    double paySum = 0;
    QString opType{};
    QString client{};
    QString clientName{};
};

class TVQExportStock {
  public:
    // How PostAtAmount values a movement that brings the quantity to 0; in
    // every rule the remaining cost sum stays in the row.
    // KeepResidual: the cost price becomes the mean of the old cost price and
    // the movement's unit price.
    // TakeUnitPrice: the cost price becomes the movement's unit price (the
    // purchase receipt's rule).
    // KeepCostPrice: the cost price stays (the purchase return's undo).
    enum class AtZeroStock { KeepResidual, TakeUnitPrice, KeepCostPrice };

    // The component must not outlive its connection (its owner frees it first).
    TVQExportStock() = default;
    TVQExportStock(db::Connection* connection, const QString& tableName)
        : connection_(connection), tableName_(tableName) {}
    TVQExportStock(const TVQExportStock&) = delete;
    TVQExportStock& operator=(const TVQExportStock&) = delete;

    // Setting the connection also re-attaches the component's statements,
    // even when the value is unchanged.
    void setConnection(db::Connection* connection) {
        reads_.clear();
        locked_.clear();
        connection_ = connection;
    }
    db::Connection* connection() const { return connection_; }
    // The stock table; every creator sets "GoodsStock".
    void setTableName(const QString& tableName) {
        reads_.clear();
        locked_.clear();
        tableName_ = tableName;
    }
    const QString& tableName() const { return tableName_; }

    // The settings the component posts with (decimals, the stock check).
    // setSettingsSource installs a source asked at each use instead: a window
    // passes the program's run-time settings, which may change while it is open.
    void setSettings(const PostingSettings& settings) {
        settings_ = settings;
        source_ = nullptr;
    }
    void setSettingsSource(std::function<PostingSettings()> source) { source_ = std::move(source); }
    PostingSettings settings() const { return source_ ? source_() : settings_; }

    // Moves Quantity in or out valued at the current cost; returns the
    // cost amount of the movement (rounded with SumDeci, or the whole remaining
    // value when an issue empties the storage, unless `wholeWhenEmptied` is
    // false: then the rounded amount moves and the rest stays in the row).
    // Amount is not used. `costPrice`, when given, receives the unit cost the
    // movement was valued at: what CurrentCostPrice would read right after,
    // without reading again.
    double PostAtCost(StockMove move, const QString& goodsId, const QString& storageNo,
                      double quantity, double amount = 0, double* costPrice = nullptr,
                      bool wholeWhenEmptied = true);

    // Moves Quantity in or out with the given value and recomputes the
    // moving-average cost price. Quantity 0 fails where it divides by it.
    // `lastInPrice`, when given, becomes the last purchase price of the row,
    // in the same write (also of a row the movement creates).
    // `unitPrice`, when given, is the movement's unit price where a row takes
    // one (a new row, or a quantity brought to 0), in place of value / quantity.
    void PostAtAmount(StockMove move, const QString& goodsId, const QString& storageNo,
                      double quantity, double amount, AtZeroStock rule = AtZeroStock::KeepResidual,
                      std::optional<double> lastInPrice = std::nullopt,
                      std::optional<double> unitPrice = std::nullopt);

    // PostAtAmount out of a stock row that is there: a row no longer there is
    // not made again by taking the movement back. The document's stock test
    // (CheckNoStockBelowZero) still counts the movement.
    void TakeBackFromRow(const QString& goodsId, const QString& storageNo, double quantity,
                         double amount, AtZeroStock rule);

    // Inserts one stock journal row.
    void WriteStockJournal(const StockJournalRow& row);

    // Deletes the stock journal rows of one document line; nothing while the
    // journal is kept (below).
    void DeleteStockJournal(const QString& billNo, const QString& goodsId, const QString& storageNo,
                            int itemIndex);

    // Inserts one money journal row.
    void WriteFundJournal(const FundJournalRow& row);
    // Deletes every money journal row of the money document `fundBillNo`.
    void DeleteFundJournal(const QString& fundBillNo);

    // Adds Amount to the balance of one account or subtracts it; an account
    // that matches no row raises PostingError.
    void AdjustAccountBalance(BalanceChange change, const QString& accountNo, double amount);

    // The unit cost a movement out of that storage is valued at.
    double CurrentCostPrice(const QString& goodsId, const QString& storageNo);

    // ---- the stock rows as the documents see them (every read and write of
    // the stock table by a document goes through here)
    struct Stock {
        bool found = false;
        double quantity = 0;
        double costSum = 0;
        double costPrice = 0;
    };
    // The stock row of a goods in a storage, as it stands (not locked).
    Stock ReadStock(const QString& goodsId, const QString& storageNo);
    // The stock of a goods over every storage, as it stands (found when the
    // goods has a row in any storage).
    Stock ReadGoodsStock(const QString& goodsId);
    // The stock rows of several goods and storages in one read (not locked);
    // a pair without a row maps to a Stock that is not found.
    QHash<QPair<QString, QString>, Stock> ReadStocks(
        QList<QPair<QString, QString>> goodsAndStorages);
    // Creates the empty stock row of a goods in a storage at a cost price
    // entered by the user; a row that exists (another workstation's) is kept.
    void CreateStockRow(const QString& goodsId, const QString& storageNo, double costPrice);
    // The quantity on order kept on the stock row (`column` "OrdInQty" or
    // "OrdOutQty") goes down by `taken` (up when it is negative).
    void TakeFromOnOrder(const QString& column, const QString& goodsId, const QString& storageNo,
                         double taken);

    // Sets the value and the cost price of a stock row, its quantity
    // unchanged (the cost revaluation); PostingError without a row.
    void SetStockValue(const QString& goodsId, const QString& storageNo, double costSum,
                       double costPrice);

    // A value-only step (a cost added to goods already received, the
    // production cost allocation): the stock row's value moves by `amount`
    // (negative takes it back), its quantity stays; the cost price becomes
    // value / quantity, or 0 while the quantity is 0. No row: nothing.
    void PostValue(const QString& goodsId, const QString& storageNo, double amount);
    // The same amount on the in-row of a document line in the stock journal:
    // InCostSum moves by `amount` and InPrice follows it (InSum stays). No
    // row: nothing.
    void AddJournalInCost(const QString& billNo, const QString& goodsId, const QString& storageNo,
                          int itemIndex, double amount);

    // ---- opening stock: the opening columns of a stock row (FirstQty,
    // FirstPrice, FirstSum, FOrdInQty, FOrdOutQty) hold the opening values
    // that are in its current stock.
    struct Opening {
        double quantity = 0;
        double price = 0;
        double sums = 0;
        double ordInQty = 0;
        double ordOutQty = 0;
    };
    // Replaces the opening values in the stock by `opening`: without a row,
    // a new row holds them as its stock; with one, the current stock moves by
    // the difference between the new and the old opening values, and its cost
    // price becomes value / quantity (the opening price at quantity 0).
    void ApplyOpeningStock(const QString& goodsId, const QString& storageNo,
                           const Opening& opening);
    // Takes the opening values out of the current stock and empties them (a
    // quantity that becomes 0 keeps its cost price). No row: nothing.
    void RemoveOpeningStock(const QString& goodsId, const QString& storageNo);
    // The opening values held by a stock row (none without a row).
    std::optional<Opening> ReadOpeningStock(const QString& goodsId, const QString& storageNo);

    // ---- the stock check of a document's transaction
    // Starts a document's save or delete: forgets what earlier ones moved.
    void BeginDocument();
    // With the stock check on (settings().IfExcess off), refuses (Refusal, with the
    // shortage text of the goods, a delete's own texts when `deleting`) when
    // what this document moved since
    // BeginDocument has taken a stock row below 0. The document's rows are
    // locked by then, so documents saved at the same time on several
    // workstations cannot together take more than the stock holds.
    void CheckNoStockBelowZero(bool deleting = false);

    // Locks the stock rows of these goods and storages that exist, in the
    // fixed order goods then storage, so that documents posting the same goods
    // in a different line order wait for each other instead of deadlocking
    // (SQLite's write transaction already holds the database). A save calls
    // it once before posting its lines: the rows read then serve the
    // movements of the same transaction, which need not read them again.
    void LockStockRows(QList<QPair<QString, QString>> goodsAndStorages);

    // A red reversal takes a document back through its kind's own take-back
    // but keeps the document's journal rows: it journals rows of its own
    // under the reversing number. While set, DeleteStockJournal deletes nothing.
    void setKeepJournal(bool keep) { keepJournal_ = keep; }
    bool keepJournal() const { return keepJournal_; }

  private:
    struct StockRow {
        bool found = false;
        qint64 id = 0;
        double quantity = 0;
        double costSum = 0;
        double costPrice = 0;
    };
    bool keepJournal_ = false;
    db::Connection& conn() const;
    QString table() const;
    // Runs one of the component's reads on a statement prepared once per
    // connection (one read of the stock row per movement, no re-preparing).
    QSqlQuery& read(const QString& sql, const QVariantList& params);
    StockRow readStockRow(const QString& goodsId, const QString& storageNo, bool forUpdate);
    // Inserts the first row of a goods in a storage; false when a concurrent
    // transaction created it first (the caller then works on that row).
    bool insertStockRow(const QString& goodsId, const QString& storageNo, double quantity,
                        double costSum, double costPrice,
                        std::optional<double> lastInPrice = std::nullopt);
    void updateStockRow(const QString& goodsId, const QString& storageNo, qint64 id,
                        double quantity, double costSum, double costPrice,
                        std::optional<double> lastInPrice = std::nullopt);
    // One read of several stock rows (locked when `forUpdate`).
    QHash<QPair<QString, QString>, StockRow> readStockRows(
        QList<QPair<QString, QString>> goodsAndStorages, bool forUpdate);
    // The rows LockStockRows read, as this transaction changed them since.
    const StockRow* lockedRow(const QString& goodsId, const QString& storageNo) const;
    void forgetLockedRow(const QString& goodsId, const QString& storageNo);
    double referencePrice(const QString& goodsId);

    void moved(const QString& goodsId, const QString& storageNo, double change);

    db::Connection* connection_ = nullptr;
    // What the current document moved on each (goods, storage), in order of
    // first movement.
    QList<QPair<QString, QString>> movedOrder_;
    QHash<QPair<QString, QString>, double> moved_;
    QString tableName_ = QStringLiteral("GoodsStock");
    QHash<QString, QSqlQuery> reads_;
    quint64 readsSession_ = 0;  // the connection's session reads_ were prepared on
    // The stock rows LockStockRows read (those without a row too), valid in
    // the transaction that read them only.
    QHash<QPair<QString, QString>, StockRow> locked_;
    quint64 lockedIn_ = 0;
    PostingSettings settings_;
    std::function<PostingSettings()> source_;
};

// The caption of the stock item of a quantity column's menu: "库存数量:"
// and the stock quantity of `goodsId` in `storageNo` (in every storage when
// that is empty) rounded to the quantity decimals; "库存数量:0" without a
// stock row, and, with `aboveZeroOnly`, for a stock of 0 or below.
QString StockQuantityCaption(TVQExportStock& stock, const QString& goodsId,
                             const QString& storageNo, bool aboveZeroOnly = false);

}  // namespace erp
