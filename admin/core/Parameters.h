#pragma once

// The account set's parameters (the AcctInfo row) and the mnemonic codes of
// the master data, without a window.
//
// Headless: Qt Core and Sql only. The mnemonic codes come from the caller.

#include <QString>
#include <functional>

#include "zdlib/core/uZdUtils.h"

namespace erp {
struct AcctInfoRow;
}
namespace erp::db {
class Connection;
}

namespace erp::admin {

// The refusal of a parameter row before it is written (empty when valid):
// quantity and price decimals 0 to 6, amount decimals 0 to 4, a tax rate
// that is not negative, at least one document line.
QString CheckParameters(const AcctInfoRow& row);

// Writes what the dialog edits in one transaction; every other AcctInfo
// column keeps what it holds now.
void SaveParameters(db::Connection& conn, const AcctInfoRow& row);

// Which master data gets its missing mnemonic codes.
enum class MnemonicTable {
    Goods,      // every Goods row
    Suppliers,  // every row of the supplier list (Supplier)
    Customers,  // every Client row
};

// Fills PY, WBH and WB of the rows, in Id order, that have a name and no
// pinyin code yet (a row with a pinyin code keeps all three). `progress` is
// told the row count first (position -1) and then each row's position.
// Returns how many rows got codes. Each row is written as it is done.
int FillMnemonicCodes(db::Connection& conn, MnemonicTable table,
                      const std::function<ImeCodes(const QString& name)>& codes,
                      const std::function<void(int position, int count)>& progress = {});

}  // namespace erp::admin
