// The document browser ("业务单据"): its module with the template rights, and
// the upper grid's layout of each document kind (table code = the kind's
// master table). The lower grids use the line layouts of the document windows.

#include "schema/Schema.h"

namespace erp::schema {

namespace {

// Both pointers refer to string literals and are copied into QStrings when the rows are built. The
// column name is read as Latin-1 and must stay ASCII, while the caption is read as UTF-8 because
// it holds Chinese text.
struct BillListCol {
    const char* column;
    const char* caption;
    int width;
    int decimals;
};

// Turns one column list into TableStructure rows, a full set for each of two users. A list of 11
// columns thus adds 22 rows. An empty list adds none.
void billListLayout(Schema& s, const char* table, std::initializer_list<BillListCol> cols) {
    // The order of these names fixes the order of the values in every row appended below, so a
    // name added here needs its value at the same place there.
    SeedRows& seed = s.seed(
        QStringLiteral("TableStructure"),
        {QStringLiteral("TableCode"), QStringLiteral("ColumnsCode"), QStringLiteral("ColumnsName"),
         QStringLiteral("ColumnsNameb"), QStringLiteral("TableOrder"),
         QStringLiteral("ColumnsLength"), QStringLiteral("DecimalLength"), QStringLiteral("IsKey"),
         QStringLiteral("IsVisible"), QStringLiteral("IsShow"), QStringLiteral("UseCode")});
    for (const char* user : {"000000", "Admin"}) {
        // Counting restarts for each user, and the pre-increment below numbers the first column 1.
        // Both users therefore get the same TableOrder for the same column, which follows from its
        // place in the list.
        int order = 0;
        for (const BillListCol& c : cols)
            seed.rows << QVariantList{QString::fromLatin1(table),
                                      QString::fromLatin1(c.column),
                                      QString::fromUtf8(c.caption),
                                      QString::fromUtf8(c.caption),
                                      ++order,
                                      c.width,
                                      c.decimals,
                                      0,
                                      1,
                                      1,
                                      QString::fromLatin1(user)};
    }
}

}  // namespace

// Covers 18 table codes in five groups, split by the columns their documents have in common. A
// kind that needs a column of its own has to leave its shared loop, since the loop gives every
// table in it the same list.
void addBillQueryTables(Schema& s) {
    // The last value has nine marks, as many as the ledger modules pass, but here only the first
    // and sixth are √.
    addModuleSeed(s,
                  {QStringLiteral("frmQryBill"), QStringLiteral("业务单据"), QStringLiteral("查帐"),
                   QStringLiteral("单据查询"), 901, QStringLiteral("√⊙⊙⊙⊙√⊙⊙⊙")});

    // The eight trading documents differ only in the partner column. The four GoodsOut kinds,
    // returns included, show ClientName and the four GoodsIn kinds show SupplierName, so the
    // table, column and caption travel together in one tuple.
    for (const auto& [table, partner, caption] :
         {std::tuple{"GoodsOutOrder", "ClientName", "客户"},
          std::tuple{"GoodsOut", "ClientName", "客户"},
          std::tuple{"GoodsOutbj", "ClientName", "客户"},
          std::tuple{"GoodsOutT", "ClientName", "客户"},
          std::tuple{"GoodsInT", "SupplierName", "供应商"},
          std::tuple{"GoodsInOrder", "SupplierName", "供应商"},
          std::tuple{"GoodsIn", "SupplierName", "供应商"},
          std::tuple{"GoodsInbj", "SupplierName", "供应商"}})
        billListLayout(s, table,
                       {{"BillNo", "单据编号", 100, 0},
                        {"Dates", "日期", 80, 0},
                        {partner, caption, 140, 0},
                        {"OperationerName", "业务员", 70, 0},
                        {"TotalSum", "金额", 90, 2},
                        {"Department", "部门", 70, 0},
                        {"OriginalNo", "原始单号", 90, 0},
                        {"CheckStr", "审核", 50, 0},
                        {"ChongNo", "红冲单号", 100, 0},
                        {"Operator", "操作员", 60, 0},
                        {"Remarks", "备注", 140, 0}});
    // These documents show the clerk where the trading documents show a partner, and they have no
    // department column. They keep the amount and ChongNo.
    for (const char* table :
         {"GoodsMove", "GoodsOtherIn", "GoodsOtherOut", "GoodsProdIn", "GoodsMatOut", "GoodsMatIn"})
        billListLayout(s, table,
                       {{"BillNo", "单据编号", 100, 0},
                        {"Dates", "日期", 80, 0},
                        {"ClerkName", "经办人", 70, 0},
                        {"TotalSum", "金额", 90, 2},
                        {"OriginalNo", "原始单号", 90, 0},
                        {"CheckStr", "审核", 50, 0},
                        {"ChongNo", "红冲单号", 100, 0},
                        {"Operator", "操作员", 60, 0},
                        {"Remarks", "备注", 140, 0}});
    // The shortest list: no amount, no original number and no ChongNo column.
    billListLayout(s, "GoodsCheck",
                   {{"BillNo", "单据编号", 100, 0},
                    {"Dates", "日期", 80, 0},
                    {"ClerkName", "经办人", 70, 0},
                    {"CheckStr", "审核", 50, 0},
                    {"Operator", "操作员", 60, 0},
                    {"Remarks", "备注", 140, 0}});
    // Department and OriginalNo are listed here in addition to the GoodsCheck columns, but still
    // no amount.
    billListLayout(s, "GoodsProject",
                   {{"BillNo", "单据编号", 100, 0},
                    {"Dates", "日期", 80, 0},
                    {"ClerkName", "经办人", 70, 0},
                    {"Department", "部门", 70, 0},
                    {"OriginalNo", "原始单号", 90, 0},
                    {"CheckStr", "审核", 50, 0},
                    {"Operator", "操作员", 60, 0},
                    {"Remarks", "备注", 140, 0}});
    // ProcGoodsName, the finished product, stands third, where the trading documents have their
    // partner.
    for (const char* table : {"GoodsProdTask", "GoodsMix"})
        billListLayout(s, table,
                       {{"BillNo", "单据编号", 100, 0},
                        {"Dates", "日期", 80, 0},
                        {"ProcGoodsName", "成品", 120, 0},
                        {"ClerkName", "经办人", 70, 0},
                        {"Department", "部门", 70, 0},
                        {"OriginalNo", "原始单号", 90, 0},
                        {"CheckStr", "审核", 50, 0},
                        {"Operator", "操作员", 60, 0},
                        {"Remarks", "备注", 140, 0}});
}

}  // namespace erp::schema
