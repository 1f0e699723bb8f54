#pragma once

// The names of master-data rows as the windows and postings show them: the
// Name of a row of a table keyed by Id (goods, warehouses, partners, staff,
// accounts, fixed assets ...).

#include <QString>

namespace erp::db {
class Connection;
}

namespace erp {

// The Name of the row `id` of a master table ("Goods", "Storage"); empty for
// no id and for an id without a row.
QString MasterName(db::Connection& conn, const char* table, const QString& id);

// Whether the master table has a row `id`.
bool MasterRowExists(db::Connection& conn, const char* table, const QString& id);

// The code and Name, as stored, of the row whose code is `id` as given (blanks
// and all); false unless exactly one row has that code.
bool ReadMasterRow(db::Connection& conn, const char* table, const QString& id, QString* code,
                   QString* name);

// The purchase price (InPrice) of a goods; 0 for a goods without a row.
double GoodsInPrice(db::Connection& conn, const QString& goodsId);

// The row of a master table (any name, quoted here) whose code (Id) or Name
// is `text` as given: the row whose code is the text when there is one, else
// the first by code; code and Name as stored. False when there is none.
bool LookupMasterRow(db::Connection& conn, const QString& table, const QString& text, QString* code,
                     QString* name);

// The refusal of a text typed for a row of a list that names none (a
// partner, a piece-work product): the field as the window names it, the text
// in quotes, then "不存在,不能保存!" ("客户\"华东\"不存在,不能保存!").
QString NoSuchRowMessage(const QString& field, const QString& text);

}  // namespace erp
