#pragma once

// The values a store is about to write, checked against what their columns of
// the account-set schema hold, the same on both engines: a text longer than
// its column (frame/core/TextLengths.h) and a figure that is not a finite
// number or lies beyond its column's limit (platform/db/FigureLimits.h) are
// refused (Refusal) naming the field, before anything is written. Every store
// checks here: the goods, stock and production documents, the money vouchers,
// the fixed assets, the wages and piece-work, the master data and the
// administration's dialogs.

#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "frame/core/TextLengths.h"
#include "platform/db/FigureLimits.h"

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp {

// Raises Refusal when `value` cannot be written into the column of `table`:
// a text too long for it, a figure beyond its limit or no finite number. The
// message names the field as FieldCaptionOf names it; the refusal's field()
// is the column, where a window puts the cursor.
void CheckValue(db::Connection& conn, const QString& table, const QString& column,
                const QVariant& value, const FieldCaption& caption = {});

// The same for each of `columns` with the value at its place in `values`.
void CheckValues(db::Connection& conn, const QString& table, const QStringList& columns,
                 const QVariantList& values, const FieldCaption& caption = {});

// The same for each data field of the current record of `row`.
void CheckRowValues(db::Connection& conn, const QString& table, const db::DataSet& row,
                    const FieldCaption& caption = {});

// A figure the system computes rather than the user types (a stock row's
// quantity or value, an account's balance): Refusal naming it by `caption`
// when it is no finite number or lies beyond `limit`.
void CheckComputedFigure(const QString& caption, double value, double limit = db::kFigureLimit);

// Adds `change` to the figure `column` (a cached balance, four decimals) of
// the row of `table` whose `keyColumn` equals `key`, in one statement, unless
// the sum would lie beyond `limit`: then nothing is changed and Refusal names
// the figure by `caption`. Returns the rows changed (0: no such row). The
// names are checked identifiers.
int AddToStoredFigure(db::Connection& conn, const QString& table, const QString& column,
                      const QString& keyColumn, const QVariant& key, double change,
                      const QString& caption, double limit = db::kFigureLimit);

// How a refusal names a partner's cached balance (Client's receivable or
// payable column).
QString PartnerBalanceCaption(const QString& partner);

// Makes every write-back of a dataset (db::SqlQuery's generated INSERT and
// UPDATE) check its values as CheckValue does, before it sends anything: the
// master-data edits, the wage and piece-work grids and the administration's
// dialogs write that way. The program installs it once at start.
void InstallWriteChecks();

// The columns of `table` a store checks for every row it writes, worked out
// once: the sized texts and the figures among `columns`.
class RowChecks {
  public:
    RowChecks() = default;
    RowChecks(const QString& table, const QStringList& columns);
    bool isEmpty() const { return texts_.isEmpty() && figures_.isEmpty(); }
    // Raises Refusal for the first value of the current record of `row` that
    // its column cannot hold.
    void check(db::Connection& conn, const db::DataSet& row, const FieldCaption& caption) const;

  private:
    QString table_;
    struct TextLimit {
        QString column;
        int size = 0;
        bool bytes = false;  // the size counts bytes of the Chinese code page
    };
    QList<TextLimit> texts_;
    QList<QPair<QString, double>> figures_;  // column, limit
};

}  // namespace erp
