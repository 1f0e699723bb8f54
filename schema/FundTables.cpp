// Money documents: the supplier payments and customer receipts (their
// settlement and reversal columns on top of what the trade documents write),
// bank transfers, balance adjustments, expense, other income and other expense
// vouchers; the views of open payables and receivables per document and of the
// bank transfers; the kinds, modules, rights, tables, grid layouts and report
// templates of the money windows and of the money document list.

#include <QString>
#include <QVariant>

#include "platform/db/Dialect.h"
#include "schema/PartnerAccounts.h"
#include "schema/Schema.h"

namespace erp::schema {

namespace {

const QString kFundNotReviewed = QStringLiteral("'未审核'");

// Adds a column through `add` only when the table lacks it (the trade part
// declares the payment tables first).
template <typename Add>
void fundColumnOnce(Table& t, const QString& name, Add add) {
    if (!t.column(name)) add(t);
}

// The columns every money voucher master of this part carries.
Table& fundMasterColumns(Table& t) {
    return t.text(QStringLiteral("FundBillNo"), 20, true)
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("Clerk"), 30)
        .text(QStringLiteral("OriginalNo"), 30)
        .text(QStringLiteral("Operator"), 40)
        .text(QStringLiteral("Remarks"), 200)
        .text(QStringLiteral("CheckStr"), 6, false, kFundNotReviewed)
        .integer(QStringLiteral("Confirms"), false, QStringLiteral("0"))
        .integer(QStringLiteral("isRed"), false, QStringLiteral("0"))
        .text(QStringLiteral("ChongNo"), 20)
        .unique({QStringLiteral("FundBillNo")})
        .index({QStringLiteral("Dates")});
}

// Expense, other income and other expense: master and item lines.
void fundItemVoucher(Schema& s, const char* master, const char* detail, bool noCalcu) {
    Table& m = s.table(QString::fromLatin1(master));
    fundMasterColumns(m)
        .numeric(QStringLiteral("FareSum"), 19, 4)
        .text(QStringLiteral("Client"), 30)
        .text(QStringLiteral("AccountNo"), 30)
        .text(QStringLiteral("Department"), 30);
    if (noCalcu) m.integer(QStringLiteral("NoCalcu"), false, QStringLiteral("0"));
    s.table(QString::fromLatin1(detail))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("FundBillNo"), 20, true)
        .text(QStringLiteral("FareId"), 100)
        .numeric(QStringLiteral("ItemSum"), 19, 4)
        .text(QStringLiteral("Brief"), 200)
        .index({QStringLiteral("FundBillNo")});
}

// The settlement columns of the payments and receipts.
void fundSettlementColumns(Schema& s, const char* master, const char* detail) {
    Table& m = s.table(QString::fromLatin1(master));
    fundColumnOnce(m, QStringLiteral("Department"),
                   [](Table& t) { t.text(QStringLiteral("Department"), 30); });
    fundColumnOnce(m, QStringLiteral("isRed"), [](Table& t) {
        t.integer(QStringLiteral("isRed"), false, QStringLiteral("0"));
    });
    fundColumnOnce(m, QStringLiteral("ChongNo"),
                   [](Table& t) { t.text(QStringLiteral("ChongNo"), 20); });
    m.index({QStringLiteral("Dates")});
    Table& d = s.table(QString::fromLatin1(detail));
    fundColumnOnce(d, QStringLiteral("ThisDecSum"),
                   [](Table& t) { t.numeric(QStringLiteral("ThisDecSum"), 19, 4); });
}

// What tells the payment's layouts from the receipt's.
struct FundSettlementSide {
    const char* settleLayout;  // the voucher's settlement grid
    const char* listLayout;    // the document list's upper grid
    const char* linesLayout;   // the document list's lower grid
    const char* documentNo;    // the settled document's number
    const char* dueDate;       // its date (a receipt's is the due date)
    const char* settled;       // what other vouchers settled
    const char* open;          // what is still open
    const char* thisPay;       // what this voucher settles
    const char* partnerName;   // the list's party column
    const char* partner;
    const char* payType;
    const char* account;
    const char* voucherNo;
};

const FundSettlementSide kPaySide{"DetailPay", "GoodsPay", "DetailPay1", "进货单号",     "日  期",
                                  "已付金额",  "未付金额", "本次付款",   "SupplierName", "供应商",
                                  "付款类型",  "付款帐户", "付款单号"};
const FundSettlementSide kGetSide{"DetailGet", "GoodsGet", "DetailGet1", "销售单号",   "期限日期",
                                  "已收金额",  "未收金额", "本次收款",   "ClientName", "客户",
                                  "收款类型",  "收款帐户", "收款单号"};

// The settlement grid of a payment or receipt voucher.
void fundSettleLayout(Schema& s, const FundSettlementSide& side) {
    addGridLayout(s, QString::fromLatin1(side.settleLayout),
                  {{"BillNo", side.documentNo, 95, 0},
                   {"Dates", side.dueDate, 80, 0},
                   {"TotalSum", "总金额", 85, 2},
                   {"BackSum", "退货金额", 75, 2},
                   {"BePay", side.settled, 85, 2},
                   {"DecSum", "优惠金额", 75, 2},
                   {"NotPay", side.open, 85, 2},
                   {"ThisPay", side.thisPay, 85, 2},
                   {"ThisDecSum", "本次优惠", 75, 2}});
}

// The money document list's upper grid of payments or receipts.
void fundSettleListLayout(Schema& s, const FundSettlementSide& side) {
    addGridLayout(s, QString::fromLatin1(side.listLayout),
                  {{"FundBillNo", "单号", 95, 0},
                   {"Dates", "日期", 80, 0},
                   {side.partnerName, side.partner, 140, 0},
                   {"PayType", side.payType, 80, 0},
                   {"PaySum", "金额", 85, 2},
                   {"AccountNo", side.account, 70, 0},
                   {"ClerkName", "经办人", 70, 0},
                   {"Department", "部门", 70, 0},
                   {"OriginalNo", "票号", 80, 0},
                   {"Operator", "操作员", 60, 0},
                   {"CheckStr", "审核", 50, 0},
                   {"ChongNo", "红冲单号", 95, 0},
                   {"Remarks", "备注", 140, 0}});
}

// The money document list's lower grid: the voucher's settlement lines.
void fundSettleLinesLayout(Schema& s, const FundSettlementSide& side) {
    addGridLayout(s, QString::fromLatin1(side.linesLayout),
                  {{"FundBillNo", side.voucherNo, 95, 0},
                   {"BillNo", side.documentNo, 95, 0},
                   {"ThisPay", side.thisPay, 85, 2},
                   {"ThisDecSum", "本次优惠", 75, 2}});
}

}  // namespace

void addFundTables(Schema& s) {
    fundSettlementColumns(s, "GoodsPay", "DetailPay");
    fundSettlementColumns(s, "GoodsGet", "DetailGet");

    // Bank deposits, withdrawals and transfers.
    fundMasterColumns(s.table(QStringLiteral("GoodsBank")))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .text(QStringLiteral("AccountNo1"), 30)
        .text(QStringLiteral("AccountNo2"), 30);
    // Balance adjustments: new balance minus the one held before.
    s.table(QStringLiteral("DltAccount"))
        .identity(QStringLiteral("Id"))
        .text(QStringLiteral("AccountId"), 30)
        .numeric(QStringLiteral("Sums"), 19, 4)
        .date(QStringLiteral("Dates"))
        .index({QStringLiteral("AccountId")});

    fundItemVoucher(s, "GoodsFare", "DetailFare", false);
    fundItemVoucher(s, "GoodsIncome", "DetailIncome", true);
    fundItemVoucher(s, "GoodsOutcome", "DetailOutcome", true);

    s.view(QStringLiteral("QueryPayNot"),
           [](const db::Dialect& d) { return OpenDocumentView(d, false); });
    s.view(QStringLiteral("QueryGetNot"),
           [](const db::Dialect& d) { return OpenDocumentView(d, true); });
    // The bank transfers with the clerk's and the accounts' names.
    s.view(QStringLiteral("QueryBank"),
           QStringLiteral(
               "SELECT b.FundBillNo, b.Dates, b.AccountNo1, a1.Name AS AccountName1, b.AccountNo2, "
               "a2.Name AS AccountName2, b.Sums, b.Remarks, b.OriginalNo, b.Clerk, o.Name AS "
               "ClerkName, b.Operator, b.CheckStr, b.Confirms, b.isRed, b.ChongNo FROM GoodsBank b "
               "LEFT JOIN Operationer o ON o.Id = b.Clerk "
               "LEFT JOIN AccountSet a1 ON a1.Id = b.AccountNo1 "
               "LEFT JOIN AccountSet a2 ON a2.Id = b.AccountNo2"));

    // Document kinds and number prefixes.
    s.seed(QStringLiteral("BillType"),
           {QStringLiteral("BillCode"), QStringLiteral("BillType"), QStringLiteral("BillName")})
            .rows
        << QVariantList{QStringLiteral("GoodsBank"), QStringLiteral("YH"),
                        QStringLiteral("银行存取款")}
        << QVariantList{QStringLiteral("GoodsFare"), QStringLiteral("FY"), QStringLiteral("费用单")}
        << QVariantList{QStringLiteral("GoodsIncome"), QStringLiteral("QS"),
                        QStringLiteral("其他收入")}
        << QVariantList{QStringLiteral("GoodsOutcome"), QStringLiteral("QZ"),
                        QStringLiteral("其他支出")};

    // The windows: caption, template rights, tables.
    struct FundModule {
        const char* id;
        const char* name;
        const char* master;
        const char* detail;
        int order;
    };
    const FundModule modules[] = {
        {"frmFundGet", "销售收款", "GoodsGet", "DetailGet", 801},
        {"frmFundPay", "进货付款", "GoodsPay", "DetailPay", 802},
        {"FrmOtherBank", "银行存取款", "GoodsBank", nullptr, 803},
        {"frmOtherFare", "费用单", "GoodsFare", "DetailFare", 804},
        {"frmOtherIncome", "其他收入", "GoodsIncome", "DetailIncome", 805},
        {"frmOtherOutcome", "其他支出", "GoodsOutcome", "DetailOutcome", 806},
        {"FrmQryFundBill", "财务单据", nullptr, nullptr, 807},
    };
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    SeedRows& keys = s.seed(
        QStringLiteral("TableStructure"),
        {QStringLiteral("TableCode"), QStringLiteral("ColumnsCode"), QStringLiteral("ColumnsName"),
         QStringLiteral("ColumnsNameb"), QStringLiteral("TableOrder"),
         QStringLiteral("ColumnsLength"), QStringLiteral("DecimalLength"), QStringLiteral("IsKey"),
         QStringLiteral("IsVisible"), QStringLiteral("IsShow"), QStringLiteral("UseCode")});
    for (const FundModule& m : modules) {
        addModuleSeed(s, {QString::fromLatin1(m.id), QString::fromUtf8(m.name),
                          QStringLiteral("财务"), QString(), m.order, QStringLiteral("√√√√√√√√√")});
        if (m.master) {
            mt.rows << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.master), 1};
            // The key of the master table (read whatever the user).
            keys.rows << QVariantList{QString::fromLatin1(m.master),
                                      QStringLiteral("FundBillNo"),
                                      QStringLiteral("单据编号"),
                                      QStringLiteral("单据编号"),
                                      0,
                                      100,
                                      0,
                                      1,
                                      1,
                                      1,
                                      QString()};
        }
        if (m.detail)
            mt.rows << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.detail), 0};
    }

    // The settlement grids.
    fundSettleLayout(s, kPaySide);
    fundSettleLayout(s, kGetSide);
    // The item lines of the expense and income vouchers (also the money
    // document list's lower grid of those kinds).
    addGridLayout(s, QStringLiteral("DetailFare"),
                  {{"FareId", "费用编号", 100, 0},
                   {"Brief", "摘要", 260, 0},
                   {"ItemSum", "费用金额", 100, 2}});
    addGridLayout(s, QStringLiteral("DetailIncome"),
                  {{"FareId", "收入编号", 100, 0},
                   {"Brief", "摘要", 260, 0},
                   {"ItemSum", "收入金额", 100, 2}});
    addGridLayout(s, QStringLiteral("DetailOutcome"),
                  {{"FareId", "支出编号", 100, 0},
                   {"Brief", "摘要", 260, 0},
                   {"ItemSum", "支出金额", 100, 2}});

    // The money document list: upper grids per kind, lower grids of the
    // settlements.
    fundSettleListLayout(s, kGetSide);
    fundSettleListLayout(s, kPaySide);
    for (const char* kind : {"GoodsFare", "GoodsIncome", "GoodsOutcome"})
        addGridLayout(s, QString::fromLatin1(kind),
                      {{"FundBillNo", "单号", 95, 0},
                       {"Dates", "日期", 80, 0},
                       {"ClientName", "往来单位", 140, 0},
                       {"FareSum", "金额", 85, 2},
                       {"AccountNo", "帐户", 70, 0},
                       {"ClerkName", "经办人", 70, 0},
                       {"Department", "部门", 70, 0},
                       {"OriginalNo", "票号", 80, 0},
                       {"Operator", "操作员", 60, 0},
                       {"CheckStr", "审核", 50, 0},
                       {"ChongNo", "红冲单号", 95, 0},
                       {"Remarks", "备注", 140, 0}});
    addGridLayout(s, QStringLiteral("QryOtherBankDlt"),
                  {{"FundBillNo", "单号", 95, 0},
                   {"Dates", "日期", 80, 0},
                   {"AccountNo1", "转出帐户", 80, 0},
                   {"AccountNo2", "转入帐户", 80, 0},
                   {"Sums", "金额", 85, 2},
                   {"ClerkName", "经办人", 70, 0},
                   {"OriginalNo", "票号", 80, 0},
                   {"Remarks", "摘要", 140, 0},
                   {"Operator", "操作员", 60, 0},
                   {"CheckStr", "审核", 50, 0},
                   {"ChongNo", "红冲单号", 95, 0}});
    fundSettleLinesLayout(s, kGetSide);
    fundSettleLinesLayout(s, kPaySide);

    // Report templates: the first layout of each class starts as a copy of the
    // class's installed default.
    s.seed(QStringLiteral("Reportbill"),
           {QStringLiteral("ReportClass"), QStringLiteral("OrderId"), QStringLiteral("ReportCode"),
            QStringLiteral("ReportName")})
        .rows = {
        {QStringLiteral("GoodsPay1"), 1, QStringLiteral("GoodsPay101"), QStringLiteral("付款单")},
        {QStringLiteral("GoodsPay2"), 1, QStringLiteral("GoodsPay201"), QStringLiteral("预付款单")},
        {QStringLiteral("GoodsGet1"), 1, QStringLiteral("GoodsGet101"), QStringLiteral("收款单")},
        {QStringLiteral("GoodsGet2"), 1, QStringLiteral("GoodsGet201"), QStringLiteral("预收款单")},
        {QStringLiteral("GoodsFare"), 1, QStringLiteral("GoodsFare01"), QStringLiteral("费用单")},
        {QStringLiteral("GoodsInCome"), 1, QStringLiteral("GoodsInCome01"),
         QStringLiteral("其他收入单")},
        {QStringLiteral("GoodsOutCome"), 1, QStringLiteral("GoodsOutCome01"),
         QStringLiteral("其他支出单")},
    };
}

}  // namespace erp::schema
