/*
 * Keeps the fixed table of document kinds and finds an entry in it by window class or by the first
 * two characters of a document number. The number lookup asks the account set for the prefix of
 * one kind after another, so a BillType row outweighs the prefix written in the table. The
 * pointers handed out point into the one static list, so they stay valid between calls and are not
 * the caller's to delete. Where two kinds share a prefix, the one that comes first in the list
 * searched wins.
 */
#include "frame/core/DocumentKinds.h"

#include "frame/core/FormIds.h"
#include "platform/db/Connection.h"

namespace erp {

namespace {

DocumentKind kind(const char* formClass, const char* prefix, const char* caption,
                  const char* moduleId, const char* masterTable, DocumentFamily family,
                  bool byPrefix = true) {
    DocumentKind k;
    k.formClass = QString::fromLatin1(formClass);
    k.prefix = QString::fromLatin1(prefix);
    k.caption = QString::fromUtf8(caption);
    k.moduleId = QString::fromLatin1(moduleId);
    k.masterTable = QString::fromLatin1(masterTable);
    // The number column follows from the family: anything but Goods gets FundBillNo, so the bank
    // form (family Other) has it as well as the vouchers.
    k.keyField =
        family == DocumentFamily::Goods ? QStringLiteral("BillNo") : QStringLiteral("FundBillNo");
    k.family = family;
    k.byPrefix = byPrefix;
    return k;
}

}  // namespace

const QList<DocumentKind>& DocumentKinds() {
    using F = DocumentFamily;
    // Built once, on the first call. The order matters to KindOfNumber: both invoices carry "XP"
    // here, so a number "XP..." looked up without a list of kinds gives GoodsOutP, unless BillType
    // sets the two apart.
    static const QList<DocumentKind> kinds = {
        kind(forms::TFrmBillOut, "XS", "销售出仓单", "FrmBillOut", "GoodsOut", F::Goods),
        kind(forms::TFrmBillOutT, "XT", "销售退货单", "FrmBillOutT", "GoodsOutT", F::Goods),
        kind(forms::TFrmBillIn, "JH", "进货入仓单", "FrmBillIn", "GoodsIn", F::Goods),
        kind(forms::TFrmBillInT, "JT", "进货退货单", "FrmBillInT", "GoodsInT", F::Goods),
        kind(forms::TFrmBillOutpiao, "XP", "销售发票", "frmBillOutPiao", "GoodsOutP", F::Goods),
        kind(forms::TFrmBillInpiao, "XP", "进货发票", "frmBillInPiao", "GoodsInP", F::Goods),
        kind(forms::TFrmBillMove, "DB", "调拨单", "FrmBillMove", "GoodsMove", F::Goods),
        kind(forms::TFrmBillCheck, "PD", "盘点单", "FrmBillCheck", "GoodsCheck", F::Goods),
        kind(forms::TFrmBillChgPrice, "TJ", "调价单", "FrmBillChgPrice", "GoodsChgPrice", F::Goods),
        kind(forms::TFrmBillOtherIn, "QJ", "其他入仓单", "FrmBillOtherIn", "GoodsOtherIn",
             F::Goods),
        kind(forms::TFrmBillOtherOut, "QC", "其他出仓单", "FrmBillOtherOut", "GoodsOtherOut",
             F::Goods),
        kind(forms::TFrmBillMatOut, "LC", "领料出仓单", "FrmBillMatOut", "GoodsMatOut", F::Goods),
        kind(forms::TFrmBillMatIn, "LR", "退料入仓单", "FrmBillMatIn", "GoodsMatIn", F::Goods),
        kind(forms::TFrmFundGet, "SK", "收款单", "frmFundGet", "GoodsGet", F::FundVoucher),
        kind(forms::TFrmFundPay, "FK", "付款单", "frmFundPay", "GoodsPay", F::FundVoucher),
        kind(forms::TFrmOtherFare, "FY", "费用单", "frmOtherFare", "GoodsFare", F::OtherVoucher),
        kind(forms::TFrmOtherInCome, "QS", "其他收入", "frmOtherIncome", "GoodsIncome",
             F::OtherVoucher),
        kind(forms::TFrmOtherOutCome, "QZ", "其他支出", "frmOtherOutcome", "GoodsOutcome",
             F::OtherVoucher),
        kind(forms::TFrmOtherBank, "YH", "银行存取款", "FrmOtherBank", "GoodsBank", F::Other),
        // Opened by kind, from the queries that list that kind alone.
        kind(forms::TFrmOrderIn, "JD", "进货订单", "FrmOrderIn", "GoodsInOrder", F::Goods, false),
        kind(forms::TFrmOrderOut, "XD", "销售订单", "FrmOrderOut", "GoodsOutOrder", F::Goods,
             false),
        kind(forms::TFrmBillOutBj, "XB", "销售报价单", "frmBillOutBj", "GoodsOutbj", F::Goods,
             false),
        kind(forms::TFrmBillInbj, "JB", "进货报价单", "frmBillInbj", "GoodsInbj", F::Goods, false),
        kind(forms::TFrmBillComb, "ZC", "组装拆卸单", "FrmBillComb", "GoodsComb", F::Goods, false),
        kind(forms::TFrmBillProject, "SJ", "生产计划单", "FrmBillProject", "GoodsProject", F::Goods,
             false),
        kind(forms::TFrmBillProdTask, "RW", "生产任务单", "FrmBillProdTask", "GoodsProdTask",
             F::Goods, false),
        kind(forms::TFrmBillProdCheck, "YS", "验收入库单", "FrmBillProdCheck", "GoodsProdCheck",
             F::Goods, false),
        kind(forms::TFrmOtherMatZj, "ZJ", "固定资产折旧", "FrmOtherMatZj", "FixMat",
             F::OtherVoucher, false),
    };
    return kinds;
}

// Walks the table; the address returned is that of the static entry, so two lookups of one class
// give the same pointer.
const DocumentKind* FindDocumentKind(const QString& formClass) {
    for (const DocumentKind& k : DocumentKinds())
        if (k.formClass.compare(formClass, Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

QString KindPrefix(db::Connection& conn, const DocumentKind& kind) {
    if (!conn.tableExists(QStringLiteral("BillType"))) return kind.prefix;
    // A master table may have several rows; the ORDER BY keeps the answer the same from call to
    // call.
    const QString stored =
        conn.scalar(QStringLiteral("SELECT BillType FROM BillType WHERE BillCode = ? "
                                   "ORDER BY BillType"),
                    {kind.masterTable})
            .toString()
            .trimmed();
    // A missing, blank or longer value falls back to the built-in prefix, because KindOfNumber
    // compares exactly two characters. "XS " is trimmed and taken, "XSA" is not.
    return stored.size() == 2 ? stored : kind.prefix;
}

// Tests one kind after another, asking BillType anew for each, and stops at the first match. "
// xs0001" is trimmed and cut to "xs", which matches "XS"; a number shorter than two characters has
// no kind.
const DocumentKind* KindOfNumber(db::Connection& conn, const QString& number,
                                 const QStringList& kinds) {
    const QString prefix = number.trimmed().left(2);
    if (prefix.size() < 2) return nullptr;
    auto matches = [&](const DocumentKind& k) {
        return KindPrefix(conn, k).compare(prefix, Qt::CaseInsensitive) == 0;
    };
    // Without a list, kinds with byPrefix false are passed over: a "JD" number finds the purchase
    // order only when the caller names TFrmOrderIn.
    if (kinds.isEmpty()) {
        for (const DocumentKind& k : DocumentKinds())
            if (k.byPrefix && matches(k)) return &k;
        return nullptr;
    }
    // Here the caller's order decides, not the table's, and byPrefix plays no part. A class name
    // the table does not have is skipped.
    for (const QString& name : kinds)
        if (const DocumentKind* k = FindDocumentKind(name); k && matches(*k)) return k;
    return nullptr;
}

}  // namespace erp
