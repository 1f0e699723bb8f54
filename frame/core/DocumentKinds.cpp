#include "frame/core/DocumentKinds.h"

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
    k.keyField =
        family == DocumentFamily::Goods ? QStringLiteral("BillNo") : QStringLiteral("FundBillNo");
    k.family = family;
    k.byPrefix = byPrefix;
    return k;
}

}  // namespace

const QList<DocumentKind>& DocumentKinds() {
    using F = DocumentFamily;
    static const QList<DocumentKind> kinds = {
        kind("TFrmBillOut", "XS", "销售出仓单", "FrmBillOut", "GoodsOut", F::Goods),
        kind("TFrmBillOutT", "XT", "销售退货单", "FrmBillOutT", "GoodsOutT", F::Goods),
        kind("TFrmBillIn", "JH", "进货入仓单", "FrmBillIn", "GoodsIn", F::Goods),
        kind("TFrmBillInT", "JT", "进货退货单", "FrmBillInT", "GoodsInT", F::Goods),
        kind("TFrmBillOutpiao", "XP", "销售发票", "frmBillOutPiao", "GoodsOutP", F::Goods),
        kind("TFrmBillInpiao", "XP", "进货发票", "frmBillInPiao", "GoodsInP", F::Goods),
        kind("TFrmBillMove", "DB", "调拨单", "FrmBillMove", "GoodsMove", F::Goods),
        kind("TFrmBillCheck", "PD", "盘点单", "FrmBillCheck", "GoodsCheck", F::Goods),
        kind("TFrmBillChgPrice", "TJ", "调价单", "FrmBillChgPrice", "GoodsChgPrice", F::Goods),
        kind("TFrmBillOtherIn", "QJ", "其他入仓单", "FrmBillOtherIn", "GoodsOtherIn", F::Goods),
        kind("TFrmBillOtherOut", "QC", "其他出仓单", "FrmBillOtherOut", "GoodsOtherOut", F::Goods),
        kind("TFrmBillMatOut", "LC", "领料出仓单", "FrmBillMatOut", "GoodsMatOut", F::Goods),
        kind("TFrmBillMatIn", "LR", "退料入仓单", "FrmBillMatIn", "GoodsMatIn", F::Goods),
        kind("TFrmFundGet", "SK", "收款单", "frmFundGet", "GoodsGet", F::FundVoucher),
        kind("TFrmFundPay", "FK", "付款单", "frmFundPay", "GoodsPay", F::FundVoucher),
        kind("TFrmOtherFare", "FY", "费用单", "frmOtherFare", "GoodsFare", F::OtherVoucher),
        kind("TFrmOtherInCome", "QS", "其他收入", "frmOtherIncome", "GoodsIncome", F::OtherVoucher),
        kind("TFrmOtherOutCome", "QZ", "其他支出", "frmOtherOutcome", "GoodsOutcome",
             F::OtherVoucher),
        kind("TFrmOtherBank", "YH", "银行存取款", "FrmOtherBank", "GoodsBank", F::Other),
        // Opened by kind, from the queries that list that kind alone.
        kind("TFrmOrderIn", "JD", "进货订单", "FrmOrderIn", "GoodsInOrder", F::Goods, false),
        kind("TFrmOrderOut", "XD", "销售订单", "FrmOrderOut", "GoodsOutOrder", F::Goods, false),
        kind("TFrmBillOutBj", "XB", "销售报价单", "frmBillOutBj", "GoodsOutbj", F::Goods, false),
        kind("TFrmBillInbj", "JB", "进货报价单", "frmBillInbj", "GoodsInbj", F::Goods, false),
        kind("TFrmBillComb", "ZC", "组装拆卸单", "FrmBillComb", "GoodsComb", F::Goods, false),
        kind("TFrmBillProject", "SJ", "生产计划单", "FrmBillProject", "GoodsProject", F::Goods,
             false),
        kind("TFrmBillProdTask", "RW", "生产任务单", "FrmBillProdTask", "GoodsProdTask", F::Goods,
             false),
        kind("TFrmBillProdCheck", "YS", "验收入库单", "FrmBillProdCheck", "GoodsProdCheck",
             F::Goods, false),
        kind("TFrmOtherMatZj", "ZJ", "固定资产折旧", "FrmOtherMatZj", "FixMat", F::OtherVoucher,
             false),
    };
    return kinds;
}

const DocumentKind* FindDocumentKind(const QString& formClass) {
    for (const DocumentKind& k : DocumentKinds())
        if (k.formClass.compare(formClass, Qt::CaseInsensitive) == 0) return &k;
    return nullptr;
}

QString KindPrefix(db::Connection& conn, const DocumentKind& kind) {
    if (!conn.tableExists(QStringLiteral("BillType"))) return kind.prefix;
    const QString stored =
        conn.scalar(QStringLiteral("SELECT BillType FROM BillType WHERE BillCode = ? "
                                   "ORDER BY BillType"),
                    {kind.masterTable})
            .toString()
            .trimmed();
    return stored.size() == 2 ? stored : kind.prefix;
}

const DocumentKind* KindOfNumber(db::Connection& conn, const QString& number,
                                 const QStringList& kinds) {
    const QString prefix = number.trimmed().left(2);
    if (prefix.size() < 2) return nullptr;
    auto matches = [&](const DocumentKind& k) {
        return KindPrefix(conn, k).compare(prefix, Qt::CaseInsensitive) == 0;
    };
    if (kinds.isEmpty()) {
        for (const DocumentKind& k : DocumentKinds())
            if (k.byPrefix && matches(k)) return &k;
        return nullptr;
    }
    for (const QString& name : kinds)
        if (const DocumentKind* k = FindDocumentKind(name); k && matches(*k)) return k;
    return nullptr;
}

}  // namespace erp
