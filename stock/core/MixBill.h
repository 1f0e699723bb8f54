#pragma once

// The mix bill without a window (GoodsMix / DetailGsMix, "PL"): the recipe of
// one finished product, its material lines with their quantities, prices and
// the warehouse each is taken from. It posts nothing and stays outside the
// month guard; a new recipe is refused for a product that has one already.
//
// Typical use by a form (or a test):
//   MixBill mix(conn, settings);
//   mix.Header = ...;
//   DocRefusal r = mix.Validate(lines, isNew, editNo);
//   BillStore store(conn, ReadBillTables(conn, "FrmBillMix"));
//   store.Save(isNew, editNo, masterRow, lines, mix.Steps(), settings.SysDate);

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QVariant>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/PostingSettings.h"

namespace erp::db {
class Connection;
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp::stock {

struct MixHeader {
    QDate Dates;
    QString ProcGoodsId;    // EditProcGoods' code
    QString ProcGoodsText;  // its text (empty: "输入成品编码,否则不能保存!")
    QString ClerkId;        // EditClerk's code
    QString StorageInId;    // EditStorageIn's code: the product's warehouse
    QString OriginalNo;     // EditOriginal
    QString Remarks;        // EditRemark
    double ProcQty = 1;     // EditProcQty
    double ProcPrice = 0;   // EditProcPrice
    double TotalSum = 0;    // Validate: the lines' Sums (SumDeci)
};

class MixBill {
  public:
    static QString Module() { return QStringLiteral("FrmBillMix"); }

    MixBill(db::Connection& conn, const PostingSettings& settings);

    MixHeader Header;

    // The checks before the save, in this order: a missing or impossible
    // date, a date before the account set's start, no product, no lines, a
    // new recipe of a product that has one already, then per line a quantity
    // of 0. Reads only; sets Header.TotalSum.
    DocRefusal Validate(db::DataSet& lines, bool isNew, const QString& editNo);

    // SaveMaster fills the master row; PostLine numbers the line.
    BillSteps Steps();
    void SaveMaster(db::SqlQuery& masterRow);
    void PostLine(db::DataSet& line);

  private:
    db::Connection& conn_;
    PostingSettings settings_;
    int lineIndex_ = 0;
};

// The mix-bill picker's list: one row per mix bill that has lines, with
// BillNo, ProcGoodsId, ProcQty, ProcPrice, GoodsName (the product's name),
// Dates, OriginalNo and Sums (its lines' amounts), ordered by number. A
// product text keeps the bills whose product code is it or whose product
// name contains it; a number keeps those whose OriginalNo is it.
// The statement's values are named (":Product", ":Pattern", ":OriginalNo").
struct MixListStatement {
    QString sql;
    QList<QPair<QString, QVariant>> params;
};
MixListStatement MixBillList(const QString& productText = QString(),
                             const QString& originalNo = QString());

}  // namespace erp::stock
