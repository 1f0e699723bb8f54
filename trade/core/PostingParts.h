#pragma once

// What the headless postings of the trade documents share: a line's fields
// (a field the line lacks counts as empty or 0), the checks every goods line
// passes, the stored master's settlement voucher and reversal marks, and the
// rows of a settlement voucher.

#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include "frame/core/DocumentChecks.h"
#include "frame/core/MasterNames.h"
#include "frame/core/StockLineMove.h"

namespace erp::db {
class Connection;
class DataSet;
}  // namespace erp::db

namespace erp {

// ---- a line's fields: LineNumber, LineText, SetLineValue (frame/core/StockLineMove.h);
// the names of master rows: MasterName (frame/core/MasterNames.h)
// The goods' and the warehouse's names: the line's own, else looked up.
QPair<QString, QString> LineGoodsAndStorageNames(db::Connection& conn, const db::DataSet& line);

// ---- checks of a goods line before the save
// "<goods>数量为零,不能存盘!" and "<goods>仓库编码为空,不能存盘!" (ErrorBox).
DocRefusal CheckLineBasics(const QString& goods, const QString& storage, double quantity);
// The quantity the line (by its Id, if it has one) holds in the stored
// document `editNo` of `detailTable`; 0 for a new document.
double StoredQuantityOf(db::Connection& conn, const QString& detailTable, bool isNew,
                        const QString& editNo, const db::DataSet& line, const QString& goods,
                        const QString& storage);

// The header's partner (field "Partner"): none typed, refused with `missing`
// ("请输入供应商,否则不能保存!" ...), or a text typed that names no partner (no
// code resolved for it): "供应商" (purchase) or "客户" + the text in quotes +
// "不存在,不能保存!". Info; none when a partner is chosen.
DocRefusal CheckHeaderPartner(bool purchase, const QString& partnerId, const QString& partnerName,
                              const QString& missing);

// The money typed into the header (paid, received, prepaid, its column
// PaySum of `masterTable`) as that column holds it: the figure-limit refusal
// naming it by `caption` (Info, field "PaySum"), none when it fits.
DocRefusal CheckHeaderPay(db::Connection& conn, const QString& masterTable, double pay,
                          const QString& caption);

// ---- the stored master row
struct StoredMaster {
    bool found = false;
    QString fundBillNo;  // its settlement voucher
    QString accountNo;
    bool isRed = false;  // a red reversal
    bool red = false;    // a red reversal, or reversed by one
    QVariantList extra;  // the extra columns asked for, in their order
};
StoredMaster ReadStoredMaster(db::Connection& conn, const QString& masterTable,
                              const QString& billNo, const QStringList& extraColumns = {});
QString RedModifyText();  // "此单是红冲单,不能修改!"
QString RedCopyText();    // "此单是红冲单,无法复制!"
QString RedDeleteText();  // "此单是红冲单,不能删除!"

// ---- the settlement voucher (GoodsPay/DetailPay or GoodsGet/DetailGet)
struct VoucherTables {
    QString master;         // "GoodsPay" / "GoodsGet"
    QString detail;         // "DetailPay" / "DetailGet"
    QString partnerColumn;  // "Supplier" / "Client"
};
struct VoucherValues {
    QString dateText;
    QString partnerId;
    double sum = 0;  // PaySum and the detail's ThisPay
    QString operatorName;
    QString clerkId;
    QVariant accountNo;     // invalid: the stored account is kept
    QVariant detailBillNo;  // the document the line names; invalid: kept
};
// Rewrites the stored voucher `fundNo` with `v`.
void UpdateSettlementVoucher(db::Connection& conn, const VoucherTables& t, const QString& fundNo,
                             const VoucherValues& v);
// Deletes the voucher `fundNo`, its lines first.
void DeleteSettlementVoucher(db::Connection& conn, const VoucherTables& t, const QString& fundNo);

}  // namespace erp
