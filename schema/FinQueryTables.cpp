// The receivable, payable and money ledgers: the work table of the partner
// statements and the cash and bank journal, the line views of the partner
// accounts, the money ledgers' views, and the windows' modules and grids.

#include <QString>
#include <QVariant>
#include <tuple>

#include "schema/PartnerAccounts.h"
#include "schema/Schema.h"

namespace erp::schema {

// Registers the work table and the views first, then the partner account indexes, then the modules
// and grid layouts. The layouts refer to view and table columns by name only, so renaming a column
// in a view means renaming it in the matching layout below. The index of TmpGetDlt leads with
// RunId and ends with Id, so the lines of one run can be read back in the order they were written
// without touching those of another run.
void addFinQueryTables(Schema& s) {
    // The lines of the partner statements and of the cash and bank journal:
    // each fill writes its lines under a run id of its own.
    s.table(QStringLiteral("TmpGetDlt"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("RunId"), 40)
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("FundBillNo"), 20)
        .text(QStringLiteral("OriginalNo"), 30)
        .text(QStringLiteral("Brief"), 200)
        .numeric(QStringLiteral("GetSum"), 19, 4)
        .numeric(QStringLiteral("PaySum"), 19, 4)
        .numeric(QStringLiteral("Balance"), 19, 4)
        .index({QStringLiteral("RunId"), QStringLiteral("Id")});

    // The money ledgers: one row per settlement line of a receipt (payment),
    // its ThisPay as PaySum; a voucher without lines (a prepayment) as one row
    // of its whole amount.
    for (const auto& [view, master, detail, partner] :
         {std::tuple{"QueryGet", "GoodsGet", "DetailGet", "Client"},
          std::tuple{"QueryPay", "GoodsPay", "DetailPay", "Supplier"}})
        s.view(QString::fromLatin1(view),
               QStringLiteral(
                   "SELECT v.Dates, v.%1, c.Name, d.BillNo, v.FundBillNo, v.PayType AS Paytype, "
                   "COALESCE(d.ThisPay, v.PaySum) AS PaySum, d.ThisDecSum, v.AccountNo, "
                   "v.OriginalNo, v.Remarks, v.Operator, v.CheckStr, v.isRed, v.ChongNo "
                   "FROM %2 v LEFT JOIN %3 d ON d.FundBillNo = v.FundBillNo "
                   "LEFT JOIN Client c ON c.Id = v.%1")
                   .arg(QLatin1String(partner), QLatin1String(master), QLatin1String(detail)));
    // The counterparty statement: every document with a partner, goods and
    // money documents and returns alike; and the goods lines of the goods
    // documents and returns.
    const QString partyDocs = QStringLiteral(
        "SELECT BillNo, Dates, Client, Operationer, '销售出库' AS BillKind, TotalSum, Remarks "
        "FROM GoodsOut "
        "UNION ALL SELECT BillNo, Dates, Supplier, Operationer, '采购入库', TotalSum, Remarks "
        "FROM GoodsIn "
        "UNION ALL SELECT BillNo, Dates, Client, Operationer, '销售退货', TotalSum, Remarks "
        "FROM GoodsOutT "
        "UNION ALL SELECT BillNo, Dates, Supplier, Operationer, '进货退货', TotalSum, Remarks "
        "FROM GoodsInT "
        "UNION ALL SELECT FundBillNo, Dates, Client, Clerk, '销售收款', PaySum, Remarks "
        "FROM GoodsGet "
        "UNION ALL SELECT FundBillNo, Dates, Supplier, Clerk, '进货付款', PaySum, Remarks "
        "FROM GoodsPay "
        "UNION ALL SELECT FundBillNo, Dates, Client, Clerk, '费用单', FareSum, Remarks "
        "FROM GoodsFare "
        "UNION ALL SELECT FundBillNo, Dates, Client, Clerk, '其他收入', FareSum, Remarks "
        "FROM GoodsIncome "
        "UNION ALL SELECT FundBillNo, Dates, Client, Clerk, '其他支出', FareSum, Remarks "
        "FROM GoodsOutcome");
    // The nine-branch union is wrapped as d so that the name joins are written once. A union takes
    // its column names from the first branch, so a receipt's FundBillNo comes out as BillNo, its
    // Clerk as Operationer and its PaySum as TotalSum. Suppliers are looked up in Client too,
    // which is why one join serves both sides. LEFT JOIN keeps a document whose partner or clerk
    // is not found, with a null name. Amounts come out as stored, so only BillKind tells a sale
    // from a return or a payment.
    s.view(
        QStringLiteral("QueryClientAcct"),
        QStringLiteral("SELECT d.BillNo, d.Dates, d.Client, c.Name AS ClientName, d.Operationer, "
                       "o.Name AS OperationerName, d.BillKind, d.TotalSum, d.Remarks FROM (") +
            partyDocs +
            QStringLiteral(") d LEFT JOIN Client c ON c.Id = d.Client "
                           "LEFT JOIN Operationer o ON o.Id = d.Operationer"));
    // One row per goods line: a sale with three lines gives three rows with the same BillNo. The
    // plain JOIN leaves out a document without lines, while the LEFT JOINs keep a line whose
    // partner, goods or storage is not found. Columns of a union are matched by position, so the
    // 15 columns must stay in the same order in all four branches. Only the first branch carries
    // the aliases that name them.
    s.view(QStringLiteral("QueryClientAcctdlt"),
           QStringLiteral(
               "SELECT m.BillNo, m.Dates, m.Client, c.Name AS ClientName, m.Operationer, "
               "'销售出库' AS BillKind, l.ItemIndex, l.GoodsId, g.Name AS GoodsName, g.Unit, "
               "l.StorageNo, w.Name AS StorageName, l.Quantity, l.Price, l.Sums "
               "FROM GoodsOut m JOIN DetailGsO l ON l.BillNo = m.BillNo "
               "LEFT JOIN Client c ON c.Id = m.Client LEFT JOIN Goods g ON g.Id = l.GoodsId "
               "LEFT JOIN Storage w ON w.Id = l.StorageNo "
               "UNION ALL SELECT m.BillNo, m.Dates, m.Supplier, c.Name, m.Operationer, "
               "'采购入库', l.ItemIndex, l.GoodsId, g.Name, g.Unit, l.StorageNo, w.Name, "
               "l.Quantity, l.Price, l.Sums "
               "FROM GoodsIn m JOIN DetailGsIn l ON l.BillNo = m.BillNo "
               "LEFT JOIN Client c ON c.Id = m.Supplier LEFT JOIN Goods g ON g.Id = l.GoodsId "
               "LEFT JOIN Storage w ON w.Id = l.StorageNo "
               "UNION ALL SELECT m.BillNo, m.Dates, m.Client, c.Name, m.Operationer, "
               "'销售退货', l.ItemIndex, l.GoodsId, g.Name, g.Unit, l.StorageNo, w.Name, "
               "l.Quantity, l.Price, l.Sums "
               "FROM GoodsOutT m JOIN DetailGsOutT l ON l.BillNo = m.BillNo "
               "LEFT JOIN Client c ON c.Id = m.Client LEFT JOIN Goods g ON g.Id = l.GoodsId "
               "LEFT JOIN Storage w ON w.Id = l.StorageNo "
               "UNION ALL SELECT m.BillNo, m.Dates, m.Supplier, c.Name, m.Operationer, "
               "'进货退货', l.ItemIndex, l.GoodsId, g.Name, g.Unit, l.StorageNo, w.Name, "
               "l.Quantity, l.Price, l.Sums "
               "FROM GoodsInT m JOIN DetailGsInT l ON l.BillNo = m.BillNo "
               "LEFT JOIN Client c ON c.Id = m.Supplier LEFT JOIN Goods g ON g.Id = l.GoodsId "
               "LEFT JOIN Storage w ON w.Id = l.StorageNo"));
    // Optype is 1 for both purchases and purchase returns and 0 for payments, so BillKind is
    // needed to tell the first two apart. Unlike QueryClientAcct, this view takes supplier
    // documents only and calls the amount Sums, whether it comes from TotalSum or PaySum.
    s.view(
        QStringLiteral("QuerySupplierAcct"),
        QStringLiteral("SELECT m.BillNo, m.Dates, m.Supplier, c.Name AS SupplierName, 1 AS Optype, "
                       "'采购入库' AS BillKind, m.TotalSum AS Sums FROM GoodsIn m "
                       "LEFT JOIN Client c ON c.Id = m.Supplier "
                       "UNION ALL SELECT m.BillNo, m.Dates, m.Supplier, c.Name, 1, '进货退货', "
                       "m.TotalSum FROM GoodsInT m LEFT JOIN Client c ON c.Id = m.Supplier "
                       "UNION ALL SELECT v.FundBillNo, v.Dates, v.Supplier, c.Name, 0, '进货付款', "
                       "v.PaySum FROM GoodsPay v LEFT JOIN Client c ON c.Id = v.Supplier"));
    // A partner account's movements line by line, with the amounts the
    // account view counts (schema/PartnerAccounts.h).
    s.view(QStringLiteral("QueryGetAcctDlt"), PartnerAccountLineView(true));
    // The same builder makes both views. The flag picks the side, true for the receivable view
    // above and false for this payable one, so a change in the builder reaches both ledgers.
    s.view(QStringLiteral("QueryPayAcctDlt"), PartnerAccountLineView(false));
    // The summaries and the aging read every partner's movements and open
    // amounts in one pass through these.
    addPartnerAccountIndexes(s);
    addOpenAmountColumns(s);
    addPartnerMonths(s);
    // A partner's movements of a period: one index search per source.
    s.table(QStringLiteral("GoodsGet")).index({QStringLiteral("Client"), QStringLiteral("Dates")});
    // The partner comes first because it is matched by equality, which leaves one run of the index
    // that Dates can then bound at both ends. With Dates first, a search would walk through every
    // partner's vouchers of the period.
    s.table(QStringLiteral("GoodsPay"))
        .index({QStringLiteral("Supplier"), QStringLiteral("Dates")});

    // One ledger window per entry. The id and table are converted as Latin-1 and must stay ASCII,
    // while the name and group are Chinese and converted as UTF-8.
    struct FqModule {
        const char* id;
        const char* name;
        const char* group;
        // The code of a grid layout, not the name of a database view. FrmGetDlt, for example, has
        // the code QryGetDlt, while the view with the matching columns is QueryGet.
        const char* table;
        int order;
    };
    // The number at the end of an entry, not its place in the list, is passed on as the order.
    // FrmOtherAccount stands last here but with 1022 comes right after frmBankDlt with 1021.
    const FqModule modules[] = {
        {"FrmGet", "客户应收款汇总", "应收款", "QryGet", 1001},
        {"FrmGetNot", "客户应收款(对单)", "应收款", "QryGetNot", 1002},
        {"FrmGetAge", "客户帐龄分析", "应收款", "QryGetAge", 1003},
        {"FrmGetClientDlt", "客户应收款明细", "应收款", "QryGetClientDlt", 1004},
        {"FrmPay", "供应商应付款汇总", "应付款", "QryPay", 1011},
        {"FrmPayNot", "供应商应付款(对单)", "应付款", "QryPayNot", 1012},
        {"FrmPayAge", "供应商帐龄分析", "应付款", "QryPayAge", 1013},
        {"FrmPaySupplierDlt", "供应商应付款明细", "应付款", "QryPaySupplierDlt", 1014},
        {"frmBankDlt", "现金银行日记帐", "流水帐", "QryBankDlt", 1021},
        {"FrmGetDlt", "销售收款明细", "流水帐", "QryGetDlt", 1031},
        {"FrmPayDlt", "进货付款明细", "流水帐", "QryPayDlt", 1032},
        {"FrmOtherBankDlt", "银行存取款", "流水帐", "QryOtherBankDlt", 1033},
        {"FrmClientAcct", "单位往来对账", "流水帐", "QryClientAcct", 1034},
        {"FrmSupplierAcct", "供应商往来对账", "流水帐", "QrySupplierAcct", 1035},
        {"FrmOtherAccount", "现金银行余额", "流水帐", "QryOtherAccount", 1022},
    };
    // This reference is held while addModuleSeed changes the same schema in the loop below, so it
    // has to stay valid as other seeds are added.
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    for (const FqModule& m : modules) {
        addModuleSeed(s,
                      {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QStringLiteral("查帐"),
                       QString::fromUtf8(m.group), m.order, QStringLiteral("√√√√√√√√√")});
        // The three values follow the order of the names given to seed above. IsMaster is 0 for
        // every ledger window.
        mt.rows << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.table), 0};
    }

    // The receivable and payable lists of single documents differ only in the name of the partner
    // column, so one list serves both. Each row is one document with its total, discount,
    // returned, settled and open amounts.
    for (const auto& [code, partner] :
         {std::pair{"QryGetNot", "Client"}, std::pair{"QryPayNot", "Supplier"}})
        addGridLayout(s, code,
                      {{"BillNo", "单据编号", 100, 0},
                       {"Dates", "日期", 80, 0},
                       {partner, "编号", 70, 0},
                       {"Name", "名称", 150, 0},
                       {"TotalSum", "单据金额", 90, 2},
                       {"DecSum", "优惠金额", 80, 2},
                       {"BackSum", "退货金额", 80, 2},
                       {"PaySum", "已结金额", 90, 2},
                       {"NotPaySum", "未结金额", 90, 2}});
    // The four amounts read from left to right as the debt at the start, due in the period,
    // received in the period and the debt at the end.
    addGridLayout(s, "QryGet",
                  {{"Client", "客户编号", 70, 0},
                   {"Name", "客户名称", 150, 0},
                   {"Tel", "电话", 90, 0},
                   {"Addr", "地址", 150, 0},
                   {"lastnotpay", "期初欠款", 90, 2},
                   {"TotalSum", "本期应收", 90, 2},
                   {"Bepay", "本期已收", 90, 2},
                   {"Thisnotpay", "期末欠款", 90, 2}});
    // The amount columns have the same names as in QryGet, and only the captions change to the
    // payable side. The partner column is Supplier here, not Client.
    addGridLayout(s, "QryPay",
                  {{"Supplier", "供应商编号", 70, 0},
                   {"Name", "供应商名称", 150, 0},
                   {"Tel", "电话", 90, 0},
                   {"Addr", "地址", 150, 0},
                   {"lastnotpay", "期初欠款", 90, 2},
                   {"TotalSum", "本期应付", 90, 2},
                   {"Bepay", "本期已付", 90, 2},
                   {"Thisnotpay", "期末欠款", 90, 2}});
    // The three statements show the same seven columns of TmpGetDlt and differ only in two
    // captions. For the supplier ledger both flags are false, so GetSum is headed as the amount
    // paid and PaySum as the amount payable. For the client ledger GetSum is the amount receivable
    // and PaySum the amount received. For the bank journal they are money in and money out.
    for (const char* code : {"QryGetClientDlt", "QryPaySupplierDlt", "QryBankDlt"}) {
        // The wrapping in QLatin1String makes this compare the text. A plain == on two const char
        // pointers would compare addresses.
        const bool bank = QLatin1String(code) == QLatin1String("QryBankDlt");
        const bool get = QLatin1String(code) == QLatin1String("QryGetClientDlt");
        // RunId and Id are left out, as they serve only to separate and order the lines. The table
        // keeps amounts to four decimals, and the grid asks for two.
        addGridLayout(s, code,
                      {{"Dates", "日期", 80, 0},
                       {"FundBillNo", "单据编号", 100, 0},
                       {"OriginalNo", "原始单号", 80, 0},
                       {"Brief", "摘要", 180, 0},
                       {"GetSum", bank ? "收入金额" : (get ? "应收金额" : "付款金额"), 90, 2},
                       {"PaySum", bank ? "支出金额" : (get ? "收款金额" : "应付金额"), 90, 2},
                       {"Balance", "余额", 100, 2}});
    }
    // Sum1 to Sum5 split the total debt by age, with bounds at 15, 30, 60 and 90 days. The bounds
    // appear here only as captions, so changing a bound means changing the code that fills the
    // sums as well.
    for (const auto& [code, partner] :
         {std::pair{"QryGetAge", "Client"}, std::pair{"QryPayAge", "Supplier"}})
        addGridLayout(s, code,
                      {{partner, "编号", 70, 0},
                       {"Name", "名称", 150, 0},
                       {"TotalSum", "欠款合计", 90, 2},
                       {"Sum1", "15天以内", 85, 2},
                       {"Sum2", "15-30天", 85, 2},
                       {"Sum3", "30-60天", 85, 2},
                       {"Sum4", "60-90天", 85, 2},
                       {"Sum5", "90天以上", 85, 2}});
    // The columns are those of the views QueryGet and QueryPay, including the spelling Paytype
    // that the views give to PayType. A voucher without settlement lines, say a prepayment of 500,
    // shows as one row with PaySum 500 and an empty BillNo, because the LEFT JOIN finds no line
    // for it.
    for (const auto& [code, partner, bill, voucher] :
         {std::tuple{"QryGetDlt", "Client", "销售单号", "收款单号"},
          std::tuple{"QryPayDlt", "Supplier", "进货单号", "付款单号"}})
        addGridLayout(s, code,
                      {{"Dates", "日期", 80, 0},
                       {partner, "编号", 70, 0},
                       {"Name", "名称", 150, 0},
                       {"BillNo", bill, 100, 0},
                       {"FundBillNo", voucher, 100, 0},
                       {"Paytype", "类型", 80, 0},
                       {"PaySum", "金额", 90, 2},
                       {"AccountNo", "帐户", 70, 0},
                       {"OriginalNo", "票号", 80, 0}});
    // These names are the ones QueryClientAcct yields. For a receipt, payment or expense the last
    // but one column shows the voucher's clerk, which the union puts in the place of Operationer.
    addGridLayout(s, "QryClientAcct",
                  {{"BillNo", "单据编号", 100, 0},
                   {"Dates", "日期", 80, 0},
                   {"BillKind", "单据类型", 80, 0},
                   {"Client", "编号", 70, 0},
                   {"ClientName", "往来单位", 150, 0},
                   {"TotalSum", "金额", 90, 2},
                   {"OperationerName", "经办人", 70, 0},
                   {"Remarks", "备注", 150, 0}});
    // The goods line counterpart of the layout above, with column names from QueryClientAcctdlt.
    // The unit price has four decimals, while quantity and amount have two.
    addGridLayout(s, "QryClientAcctDlt",
                  {{"BillNo", "单据编号", 100, 0},
                   {"Dates", "日期", 80, 0},
                   {"BillKind", "单据类型", 80, 0},
                   {"ClientName", "往来单位", 150, 0},
                   {"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"Unit", "单位", 40, 0},
                   {"StorageName", "仓库", 80, 0},
                   {"Quantity", "数量", 70, 2},
                   {"Price", "单价", 70, 4},
                   {"Sums", "金额", 90, 2}});
    // Optype is in QuerySupplierAcct but not shown, since BillKind already tells the user the
    // kind.
    addGridLayout(s, "QrySupplierAcct",
                  {{"BillNo", "单据编号", 100, 0},
                   {"Dates", "日期", 80, 0},
                   {"BillKind", "单据类型", 80, 0},
                   {"SupplierName", "供应商", 150, 0},
                   {"Sums", "金额", 90, 2}});
    // One row per account. FirstSum and LastSum are the balances at the two ends of the period,
    // and GetSum and PaySum the money in and out between them.
    addGridLayout(s, "QryOtherAccount",
                  {{"AccountNo", "帐户", 80, 0},
                   {"FirstSum", "期初余额", 100, 2},
                   {"GetSum", "本期收入", 100, 2},
                   {"PaySum", "本期支出", 100, 2},
                   {"LastSum", "期末余额", 100, 2}});
}

}  // namespace erp::schema
