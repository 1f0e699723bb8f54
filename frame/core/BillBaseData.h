#pragma once

// What the bases of the document and voucher windows read and write besides
// the transactions of their stores: the goods a line takes, the codes a typed
// text names, the line print statement, the item check of a voucher line and
// the settlement voucher's work table.
//
// Headless: Qt Core only. Table and column names are this code's own or come
// from the metadata; those from the metadata reach SQL as checked identifiers.

#include <QString>
#include <QStringList>
#include <optional>

namespace erp::db {
class Connection;
}

namespace erp {

// A goods as a document line takes it.
struct LineGoods {
    QString Id;  // trimmed
    QString Name, Unit, Standard, Model, Barcode, Unit1, Factory;
    double QtyRate = 0;
};

// The goods `id`; none when there is no such goods.
std::optional<LineGoods> ReadLineGoods(db::Connection& conn, const QString& id);

// The codes of the goods a typed text names: by code or barcode (the goods
// whose code it is first, then by code), or (with `byName`) by exact name.
QStringList FindGoodsIds(db::Connection& conn, const QString& text, bool byName);

// The Name of the row `id` of the lookup table `table` (trimmed; empty when
// there is none).
QString LookupRowName(db::Connection& conn, const QString& table, const QString& id);

// Whether a row of `table` has `typed` as its Id or its Name; `filter` is a
// further condition of the row. `table` and `filter` are this code's own
// text, never typed.
bool CodeOrNameKnown(db::Connection& conn, const QString& table, const QString& typed,
                     const QString& filter = QString());

// Whether the item `id` of a voucher line exists: an expense item (Fare) when
// `fare`, else an income or expense type (OtherType).
bool VoucherItemKnown(db::Connection& conn, bool fare, const QString& id);

// The statement of a document's line print data (parameter ":BillNo"): the
// columns of the user `useCode`'s layout of `detailTable` in its order, titled
// as the user named them (columns withheld by a right are not printed), then
// the warehouse names where the view `printView` has them and the barcode,
// read from `printView`. A title holding a control character refuses the
// print (DbError of kind Usage, "列标题含有控制字符,不能打印!").
QString LinePrintSql(db::Connection& conn, const QString& detailTable, const QString& useCode,
                     const QString& printView);

// The settlement voucher window's work table TmpFund on its own work
// database: made once, emptied for each voucher shown.
void CreateFundWorkTable(db::Connection& work);
void ClearFundWorkTable(db::Connection& work);

}  // namespace erp
