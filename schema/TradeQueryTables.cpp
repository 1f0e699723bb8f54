// The purchase and sales queries: the salesman performance view, and the
// modules (captions, template rights), tables and grid layouts of the line
// lists, summaries, gross profit, rankings, unsold goods and order lists.

#include <QString>
#include <QVariant>

#include "schema/Schema.h"

namespace erp::schema {

namespace {

// An amount of a delivery spread over its lines by their amounts: each line
// but the last its share rounded to four decimals, the last line the rest, so
// the lines add up to the delivery's amount (`total`, an expression of d).
QString tqSpread(const QString& total) {
    // Sum of the delivery's line amounts with the alias left open as %1, because the text is
    // needed once for the earlier lines (x) and once for the line itself (d). The inner alias y
    // must differ from both, or the BillNo comparison would match a row with itself and add up the
    // whole table.
    const QString billSum =
        QStringLiteral("(SELECT SUM(y.Sums) FROM DetailGsO y WHERE y.BillNo = %1.BillNo)");
    // The factor 1.0 keeps the division from being done in integers. NULLIF turns a delivery whose
    // lines sum to 0 into a NULL share instead of a division by zero; the COALESCE calls below
    // make 0 of it, so the last line then carries the whole total.
    const QString share =
        QStringLiteral("ROUND(CAST(1.0 * %1 * %2.Sums / NULLIF(%3, 0) AS NUMERIC), 4)");
    // Example: a total of 100 over three equal lines gives 33.3333 to the first two and 100 -
    // 66.6666 = 33.3334 to the last. The last line is the one with the highest Id, not the highest
    // ItemIndex, and the lines before it are those with a smaller Id, so both tests must use the
    // same column. The total is also evaluated inside the subquery over x, where its references to
    // d still reach the outer line of the same delivery.
    return QStringLiteral(
               "CASE WHEN d.Id = (SELECT MAX(x.Id) FROM DetailGsO x WHERE x.BillNo = d.BillNo) "
               "THEN %1 - COALESCE((SELECT SUM(%2) FROM DetailGsO x WHERE x.BillNo = d.BillNo "
               "AND x.Id < d.Id), 0) ELSE COALESCE(%3, 0) END")
        .arg(total, share.arg(total, QStringLiteral("x"), billSum.arg(QStringLiteral("x"))),
             share.arg(total, QStringLiteral("d"), billSum.arg(QStringLiteral("d"))));
}

// Sales (purchases) beside their returns, for the return statistics: each
// line by its document's date with what it sold (bought), each return line by
// the return's date with what it took back.
QString tqBackView(bool sales) {
    // The partner is a column of the master and also the stem of its name column: %1Name below
    // becomes ClientName or SupplierName. Customers and suppliers are both looked up in the Client
    // table.
    const QString partner = sales ? QStringLiteral("Client") : QStringLiteral("Supplier");
    // Both halves of the union take this one list, which keeps their columns in step. A sales row
    // adds the goods' own supplier as Supplier; a purchase row already has a column of that name
    // from its document. In %2d.StorageNo the marker is %2, and the d after it is the table alias.
    const QString columns =
        QStringLiteral(
            "d.Id, m.BillNo, d.ItemIndex AS Itemindex, m.Dates, m.OriginalNo, m.%1, "
            "c.Name AS %1Name, c.SortCode AS ClientSort, c.Tel, c.Contact, c.PostCode AS Postcode, "
            "c.TaxNo, c.BankNo, m.Operationer, o.Name AS OperationerName, m.Department, "
            "d.GoodsId, g.Name AS GoodsName, g.Unit, g.Standard, g.Model, g.Factory, g.Barcode, "
            "g.SortCode, %2d.StorageNo, s.Name AS StorageName, ")
            .arg(partner, sales ? QStringLiteral("g.Supplier, ") : QString());
    // Passing %1 and %2 as arguments puts the same markers back, so this step fills in the partner
    // column alone and the table names follow in the two joins.arg calls below. One arg call with
    // several arguments does not scan the inserted text again, which is what makes this work. A
    // line without its master drops out, while a missing partner, salesman, goods or warehouse
    // just leaves NULLs in the row.
    const QString joins = QStringLiteral(
                              " FROM %2 d JOIN %1 m ON m.BillNo = d.BillNo "
                              "LEFT JOIN Client c ON c.Id = m.%3 "
                              "LEFT JOIN Operationer o ON o.Id = m.Operationer "
                              "LEFT JOIN Goods g ON g.Id = d.GoodsId "
                              "LEFT JOIN Storage s ON s.Id = d.StorageNo")
                              .arg(QStringLiteral("%1"), QStringLiteral("%2"), partner);
    // Gives OutQty and OutSum for sales, InQty and InSum for purchases. The statistics layouts in
    // addTradeQueryTables use the same names as column keys.
    const QString qty = sales ? QStringLiteral("Out") : QStringLiteral("In");
    const QString own = QStringLiteral(
                            "d.Quantity AS %1Qty, d.Sums AS %1Sum, 0.0 AS BackQty, "
                            "0.0 AS BackSum")
                            .arg(qty);
    // These values need no names, because a union takes its column names from the first SELECT.
    // They must keep the order of own: a return of 2 pieces for 50 gives 0, 0, 2, 50.
    const QString back = QStringLiteral("0.0, 0.0, d.Quantity, d.Sums");
    // Id comes from two different tables, so the same Id can occur once in each half and does not
    // identify a row of the view by itself.
    return QStringLiteral("SELECT ") + columns + own +
           joins.arg(sales ? QStringLiteral("GoodsOut") : QStringLiteral("GoodsIn"),
                     sales ? QStringLiteral("DetailGsO") : QStringLiteral("DetailGsIn")) +
           QStringLiteral(" UNION ALL SELECT ") + columns + back +
           joins.arg(sales ? QStringLiteral("GoodsOutT") : QStringLiteral("GoodsInT"),
                     sales ? QStringLiteral("DetailGsOutT") : QStringLiteral("DetailGsInT"));
}

}  // namespace

// The view texts name tables and columns that addTradeTables declares, so a column renamed there
// must be renamed here too. The grid codes tie the second and third parts together: a module's
// table code is the code under which its layout is added.
void addTradeQueryTables(Schema& s) {
    s.view(QStringLiteral("QuerySaleBack"), tqBackView(true));
    s.view(QStringLiteral("QueryBuyBack"), tqBackView(false));
    // The salesman performance: one row per sales line, so that every filter
    // of the sales condition applies; the delivery's received and open amounts
    // (as the receivable list counts them) spread over its lines by amount.
    const QString paid = QStringLiteral(
        "COALESCE((SELECT SUM(p.ThisPay) FROM DetailGet p WHERE p.BillNo = d.BillNo), 0)");
    // Example: lines of 1000, a DecSum of 50, returns of 100 and receipts of 600 leave 250 open.
    // The COALESCE around each term matters, since one NULL would make the whole difference NULL.
    // The aliases z and p belong to the subqueries; d and m must exist in the view that takes up
    // this text.
    const QString open = QStringLiteral(
                             "(COALESCE((SELECT SUM(z.Sums) FROM DetailGsO z WHERE z.BillNo = "
                             "d.BillNo), 0) - COALESCE(m.DecSum, 0) - COALESCE((SELECT "
                             "SUM(z.BackSum) FROM DetailGsO z WHERE z.BillNo = d.BillNo), 0) - "
                             "%1)")
                             .arg(paid);
    // Cost is counted net of the cost that came back, and GraspSum is (Sums - BackSum) - (CostSum
    // - BCostSum): 500 sold, 100 returned, cost 300 with 60 of it returned gives 400 - 240 = 160.
    // Summed over a whole delivery, PaySum and NotPaySum give its received and open amounts; under
    // a goods filter they give the shares of the matching lines. The layout QryOutOperationersa
    // uses SaleSum, PaySum, NotPaySum and GraspSum as keys.
    s.view(QStringLiteral("QueryOperationer"),
           QStringLiteral(
               "SELECT d.Id, d.BillNo, d.ItemIndex AS Itemindex, m.Dates, m.Client, "
               "c.Name AS ClientName, c.SortCode AS ClientSort, m.OriginalNo, m.Operationer, "
               "o.Name AS OperationerName, m.Department, d.GoodsId, g.Name AS GoodsName, g.Unit, "
               "g.Model, g.Standard, g.Barcode, g.SortCode, g.Supplier, d.StorageNo, "
               "s.Name AS StorageName, d.Quantity, d.Sums AS SaleSum, %1 AS PaySum, "
               "%2 AS NotPaySum, d.BackSum, d.CostSum - d.BCostSum AS CostSum, "
               "d.Sums - d.BackSum - d.CostSum + d.BCostSum AS GraspSum "
               "FROM DetailGsO d JOIN GoodsOut m ON m.BillNo = d.BillNo "
               "LEFT JOIN Client c ON c.Id = m.Client "
               "LEFT JOIN Operationer o ON o.Id = m.Operationer "
               "LEFT JOIN Goods g ON g.Id = d.GoodsId LEFT JOIN Storage s ON s.Id = d.StorageNo")
               .arg(tqSpread(paid), tqSpread(open)));

    // The group stands before the table here, whereas StatModule in addTradeTables has the table
    // first. As the fields are both plain text, a row copied between the two lists would compile
    // with them swapped.
    struct TqModule {
        const char* id;
        const char* name;
        const char* group;
        const char* table;
    };
    // The position in this list sets the order number: the first entry gets 901, FrmOutOrder as
    // the 16th gets 916 and the last gets 934. An entry put in the middle shifts the numbers after
    // it; one added at the end leaves them alone. The fourth value must be spelled like the code
    // of a layout added below.
    const TqModule modules[] = {
        {"FrmOutClientDlt", "客户销售明细", "销售报表", "QryOutClientDlt"},
        {"FrmOutClient", "客户销售汇总", "销售报表", "QryOutClient"},
        {"FrmOutGoodsDlt", "商品销售明细", "销售报表", "QryOutGoodsDlt"},
        {"FrmOutGoods", "商品销售汇总", "销售报表", "QryOutGoods"},
        {"FrmOutOperationerDlt", "业务员销售明细", "销售报表", "QryOutOperationerDlt"},
        {"FrmOutOperationer", "业务员销售汇总", "销售报表", "QryOutOperationer"},
        {"FrmOutDept", "部门销售汇总", "销售报表", "QryOutDept"},
        {"FrmOutGainDlt", "销售毛利明细", "销售报表", "QryOutGainDlt"},
        {"FrmOutGain", "商品销售毛利", "销售报表", "QryOutGain"},
        {"FrmOutClientGain", "客户销售毛利", "销售报表", "QryOutClientGain"},
        {"FrmOutGoodsList", "商品销售排行榜", "销售报表", "QryOutGoodsList"},
        {"FrmOutClientList", "客户销售排行榜", "销售报表", "QryOutClientList"},
        {"FrmOutOperationerList", "业务员销售排行榜", "销售报表", "QryOutOperationerList"},
        {"FrmOutOperationersa", "业务员业绩分析", "销售报表", "QryOutOperationersa"},
        {"FrmOutUnsale", "滞销商品查询", "销售报表", "QryOutUnsale"},
        {"FrmOutOrder", "销售订单明细", "销售报表", "QryOutOrder"},
        {"FrmOutOrderNot", "未完成销售订单", "销售报表", "QryOutOrderNot"},
        {"FrmOutBj", "销售报价明细", "销售报表", "QryOutBj"},
        {"FrmInSupplierDlt", "供应商进货明细", "进货报表", "QryInSupplierDlt"},
        {"FrmInSupplier", "供应商进货汇总", "进货报表", "QryInSupplier"},
        {"FrmInGoodsDlt", "商品进货明细", "进货报表", "QryInGoodsDlt"},
        {"FrmInGoods", "商品进货汇总", "进货报表", "QryInGoods"},
        {"FrmInOperationerDlt", "业务员进货明细", "进货报表", "QryInOperationerDlt"},
        {"FrmInOperationer", "业务员进货汇总", "进货报表", "QryInOperationer"},
        {"FrmInDept", "部门进货汇总", "进货报表", "QryInDept"},
        {"FrmInOrder", "进货订单明细", "进货报表", "QryInOrder"},
        {"FrmInOrderNot", "未完成进货订单", "进货报表", "QryInOrderNot"},
        {"FrmINBj", "进货报价明细", "进货报表", "QryInBj"},
        {"FrmOutBack", "销售退货明细", "销售报表", "QryOutBack"},
        {"FrmInBack", "进货退货查询", "进货报表", "QryInBack"},
        {"FrmSaleBackGoods", "商品销售退货统计", "销售报表", "QrySaleBackGoods"},
        {"FrmSaleBackClient", "客户销售退货统计", "销售报表", "QrySaleBackClient"},
        {"FrmBuyBackGoods", "商品进货退货统计", "进货报表", "QryBuyBackGoods"},
        {"FrmBuyBackSupplier", "供应商进货退货统计", "进货报表", "QryBuyBackSupplier"},
    };
    // The rows appended in the loop must give their values in the order of this column list.
    SeedRows& mt = s.seed(
        QStringLiteral("ModuleTable"),
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});
    int order = 901;
    for (const TqModule& m : modules) {
        // The ids are plain ASCII and can go through fromLatin1; the captions and groups hold
        // Chinese text and would be garbled without fromUtf8. The rights text has nine marks, as
        // in the document forms' rows, but mixes two kinds of mark, so their positions must be
        // kept.
        addModuleSeed(s,
                      {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QStringLiteral("查帐"),
                       QString::fromUtf8(m.group), order++, QStringLiteral("√⊙⊙⊙⊙√√⊙⊙")});
        // A query module has a single table row, entered with IsMaster 0. The invoice statistics
        // in addTradeTables enter their single row with 1.
        mt.rows << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.table), 0};
    }

    // ---- grid layouts
    const QList<LayoutColumn> sums = {{"Quantity", "数量", 70, 2},
                                      {"sums", "金额", 90, 2},
                                      {"TaxSums", "税额", 80, 2},
                                      {"BackQty", "退货数量", 70, 2},
                                      {"BackSum", "退货金额", 90, 2}};
    // One pass for the sales lists and one for the purchase lists, so that a layout changed here
    // changes on both sides. What differs is the partner's columns and captions and the code
    // prefix.
    for (const bool sales : {true, false}) {
        const char* partner = sales ? "Client" : "Supplier";
        const char* partnerName = sales ? "ClientName" : "SupplierName";
        const char* partnerCaption = sales ? "客户编码" : "供应商编码";
        const char* partnerNameCaption = sales ? "客户名称" : "供应商名称";
        // The prefix and a kind make the grid code, as in QryOut + Goods = QryOutGoods, which has
        // to match a table code in the module list above.
        const QString side = sales ? QStringLiteral("QryOut") : QStringLiteral("QryIn");
        // A document line's number, date (and ticket number), partner and goods.
        const auto lineHead = [&](bool originalNo) {
            QList<LayoutColumn> head = {{"BillNo", "单据编号", 100, 0}, {"Dates", "日期", 80, 0}};
            // Sales and purchase lines, orders and quotations show the ticket number, which makes
            // ten leading columns; the returns list leaves it out and has nine.
            if (originalNo) head.append({"OriginalNo", "票号", 80, 0});
            return head +
                   QList<LayoutColumn>{
                       {partner, partnerCaption, 70, 0}, {partnerName, partnerNameCaption, 140, 0},
                       {"GoodsId", "商品编码", 80, 0},   {"GoodsName", "商品名称", 120, 0},
                       {"Model", "型号", 70, 0},         {"Standard", "规格", 70, 0},
                       {"Unit", "单位", 40, 0}};
        };
        // One list serves the three line grids of a side, by partner, by goods and by salesman.
        // Prices show four decimals, quantities and sums two.
        const QList<LayoutColumn> lines =
            lineHead(true) +
            QList<LayoutColumn>{
                {"StorageName", "仓库", 80, 0}, {"Quantity", "数量", 70, 2},
                {"Price", "单价", 70, 4},       {"Sums", "金额", 90, 2},
                {"TaxSums", "税额", 80, 2},     {"BackQty", "退货数量", 70, 2},
                {"BackSum", "退货金额", 90, 2}, {"OperationerName", "业务员", 70, 0},
                {"Department", "部门", 60, 0},
            };
        for (const char* kind : {"ClientDlt", "GoodsDlt", "OperationerDlt"}) {
            QString code = side + QString::fromLatin1(kind);
            // The kinds are spelled for sales, so the purchase code QryInClientDlt has to become
            // QryInSupplierDlt. The other two kinds do not contain the text and pass unchanged.
            if (!sales) code.replace(QStringLiteral("ClientDlt"), QStringLiteral("SupplierDlt"));
            addGridLayout(s, code, lines);
        }
        QList<LayoutColumn> partnerCols;
        // The customer summary leads with the customer's category, the supplier summary with
        // contact, tax and bank data in its place. The returned columns and sums follow in both
        // cases from the shared list.
        if (sales)
            partnerCols = {{"ClientSort", "类别编码", 70, 0},
                           {"ClientSortName", "客户类别", 90, 0},
                           {"Client", "客户编码", 70, 0},
                           {"ClientName", "客户名称", 150, 0}};
        else
            partnerCols = {{"Supplier", "供应商编码", 70, 0},
                           {"SupplierName", "供应商名称", 150, 0},
                           {"Tel", "电话", 90, 0},
                           {"Contact", "联系人", 70, 0},
                           {"Postcode", "邮编", 60, 0},
                           {"TaxNo", "税号", 100, 0},
                           {"BankNo", "银行帐号", 110, 0}};
        addGridLayout(s, side + (sales ? QStringLiteral("Client") : QStringLiteral("Supplier")),
                      partnerCols + sums);
        // The summary grids end in the shared list, whose amount key is spelled sums, while the
        // line grids use Sums. The spelling has to be kept, as the key is handed on as it stands.
        addGridLayout(s, side + QStringLiteral("Goods"),
                      QList<LayoutColumn>{{"GoodsId", "商品编码", 80, 0},
                                          {"GoodsName", "商品名称", 120, 0},
                                          {"Unit", "单位", 40, 0},
                                          {"Standard", "规格", 70, 0},
                                          {"Model", "型号", 70, 0},
                                          {"Factory", "产地", 80, 0}} +
                          sums);
        addGridLayout(s, side + QStringLiteral("Operationer"),
                      QList<LayoutColumn>{{"Operationer", "业务员编码", 80, 0},
                                          {"OperationerName", "业务员", 90, 0}} +
                          sums);
        // A department has no separate code and name here: the text stored in the document is the
        // single leading column.
        addGridLayout(s, side + QStringLiteral("Dept"),
                      QList<LayoutColumn>{{"Department", "部门", 90, 0}} + sums);
        // Orders and quotations.
        const QList<LayoutColumn> orderCols =
            lineHead(true) + QList<LayoutColumn>{
                                 {"Quantity", "数量", 70, 2},
                                 {"BeQuantity", "已执行数量", 80, 2},
                                 {"Price", "单价", 70, 4},
                                 {"Sums", "金额", 90, 2},
                                 {"OperationerName", "业务员", 70, 0},
                                 {"Department", "部门", 60, 0},
                             };
        // Quantity and Sums are captioned as returned quantity and amount, because a return line
        // holds them in its ordinary columns; BackQty and BackSum are the counterpart on the
        // original line. OldBillNo is the document the goods came from, as tradeReturnView
        // supplies it.
        addGridLayout(s, side + QStringLiteral("Back"),
                      lineHead(false) + QList<LayoutColumn>{{"StorageName", "仓库", 80, 0},
                                                            {"Quantity", "退货数量", 70, 2},
                                                            {"Price", "单价", 70, 4},
                                                            {"Sums", "退货金额", 90, 2},
                                                            {"OldBillNo", "原单号", 100, 0},
                                                            {"OperationerName", "业务员", 70, 0}});
        // The statistics use a prefix of their own instead of side, which gives codes such as
        // QrySaleBackGoods and QryBuyBackSupplier, as in the module list.
        const QString stat = sales ? QStringLiteral("QrySaleBack") : QStringLiteral("QryBuyBack");
        // The four keys are the figures of tqBackView: OutQty and OutSum, or InQty and InSum,
        // beside BackQty and BackSum. A name changed in the view has to be changed here as well.
        const QList<LayoutColumn> statSums = {
            {sales ? "OutQty" : "InQty", sales ? "销售数量" : "进货数量", 70, 2},
            {sales ? "OutSum" : "InSum", sales ? "销售金额" : "进货金额", 90, 2},
            {"BackQty", "退货数量", 70, 2},
            {"BackSum", "退货金额", 90, 2}};
        addGridLayout(s, stat + QStringLiteral("Goods"),
                      QList<LayoutColumn>{{"GoodsId", "商品编码", 80, 0},
                                          {"GoodsName", "商品名称", 120, 0},
                                          {"Unit", "单位", 40, 0},
                                          {"Standard", "规格", 70, 0},
                                          {"Model", "型号", 70, 0},
                                          {"Factory", "产地", 80, 0}} +
                          statSums);
        // Both sides show the contact, tax and bank data here, unlike the plain customer summary
        // above. These keys are among the columns tqBackView reads from Client.
        addGridLayout(s, stat + (sales ? QStringLiteral("Client") : QStringLiteral("Supplier")),
                      QList<LayoutColumn>{{partner, partnerCaption, 70, 0},
                                          {partnerName, partnerNameCaption, 140, 0},
                                          {"Tel", "电话", 90, 0},
                                          {"Contact", "联系人", 70, 0},
                                          {"Postcode", "邮编", 60, 0},
                                          {"TaxNo", "税号", 100, 0},
                                          {"BankNo", "银行帐号", 110, 0}} +
                          statSums);
        // Orders, unfinished orders and quotations share one layout, so a column added to it
        // appears in the three lists. It has no warehouse column, which suits quotations, whose
        // lines name none.
        addGridLayout(s, side + QStringLiteral("Order"), orderCols);
        addGridLayout(s, side + QStringLiteral("OrderNot"), orderCols);
        addGridLayout(s, side + QStringLiteral("Bj"), orderCols);
    }

    // ---- gross profit
    const QList<LayoutColumn> gainSums = {
        {"Quantity", "数量", 70, 2},    {"sums", "销售金额", 90, 2},
        {"BackQty", "退货数量", 70, 2}, {"BackSum", "退货金额", 90, 2},
        {"CostSum", "成本金额", 90, 2}, {"GainSum", "毛利", 90, 2},
        {"GainRate", "毛利率%", 70, 2}};
    // GainRate in this group is captioned as the profit margin in percent. The ranking layouts
    // below use the same key for a different figure, so the two column lists cannot be merged. The
    // line list shows the customer's name without the code.
    addGridLayout(s, QStringLiteral("QryOutGainDlt"),
                  QList<LayoutColumn>{{"BillNo", "单据编号", 100, 0},
                                      {"Dates", "日期", 80, 0},
                                      {"ClientName", "客户名称", 140, 0},
                                      {"GoodsId", "商品编码", 80, 0},
                                      {"GoodsName", "商品名称", 120, 0},
                                      {"Unit", "单位", 40, 0},
                                      {"StorageName", "仓库", 80, 0},
                                      {"OperationerName", "业务员", 70, 0}} +
                      gainSums);
    // The same figures per goods; with the document, customer, warehouse and salesman columns
    // gone, a row stands for a goods and no longer for one sale.
    addGridLayout(s, QStringLiteral("QryOutGain"),
                  QList<LayoutColumn>{{"GoodsId", "商品编码", 80, 0},
                                      {"GoodsName", "商品名称", 120, 0},
                                      {"Unit", "单位", 40, 0}} +
                      gainSums);
    addGridLayout(
        s, QStringLiteral("QryOutClientGain"),
        QList<LayoutColumn>{{"Client", "客户编码", 70, 0}, {"ClientName", "客户名称", 150, 0}} +
            gainSums);

    // ---- rankings
    const QList<LayoutColumn> rankCols = {{"Quantity", "数量", 70, 2},
                                          {"Sums", "销售金额", 90, 2},
                                          {"SumRate", "销售比重%", 80, 2},
                                          {"GainSum", "毛利", 90, 2},
                                          {"GainRate", "毛利比重%", 80, 2}};
    // In a ranking SumRate and GainRate are captioned as shares of sales and of gross profit in
    // percent, not as a margin. Sums is spelled with a capital here, unlike in the profit layouts.
    addGridLayout(s, QStringLiteral("QryOutGoodsList"),
                  QList<LayoutColumn>{{"GoodsId", "商品编码", 80, 0},
                                      {"GoodsName", "商品名称", 120, 0},
                                      {"Unit", "单位", 40, 0},
                                      {"Standard", "规格", 70, 0},
                                      {"Model", "型号", 70, 0}} +
                      rankCols);
    addGridLayout(
        s, QStringLiteral("QryOutClientList"),
        QList<LayoutColumn>{{"Client", "客户编码", 70, 0}, {"ClientName", "客户名称", 150, 0}} +
            rankCols);
    // The three rankings differ in their leading columns alone; the figures come from the one
    // shared list, so they stay comparable between goods, customers and salesmen.
    addGridLayout(s, QStringLiteral("QryOutOperationerList"),
                  QList<LayoutColumn>{{"Operationer", "业务员编码", 80, 0},
                                      {"OperationerName", "业务员", 90, 0}} +
                      rankCols);

    // ---- salesman performance and unsold goods
    addGridLayout(s, QStringLiteral("QryOutOperationersa"),
                  {{"Dates", "日期", 80, 0},
                   {"BillNo", "单据编号", 100, 0},
                   {"OperationerName", "业务员", 70, 0},
                   {"ClientName", "客户名称", 140, 0},
                   {"GoodsName", "商品名称", 120, 0},
                   {"SaleSum", "销售金额", 90, 2},
                   {"PaySum", "已收金额", 90, 2},
                   {"NotPaySum", "未收金额", 90, 2},
                   {"BackSum", "退货金额", 90, 2},
                   {"CostSum", "成本金额", 90, 2},
                   {"GraspSum", "毛利", 90, 2}});
    // LimitDay is the number of days after which a goods counts as unsold, and RealDay stands
    // beside it for comparison; both are whole days and show no decimals. The category key is
    // spelled Sortcode here, while the views write SortCode.
    addGridLayout(s, QStringLiteral("QryOutUnsale"),
                  {{"GoodsId", "商品编码", 80, 0},
                   {"GoodsName", "商品名称", 140, 0},
                   {"Unit", "单位", 40, 0},
                   {"Sortcode", "类别", 70, 0},
                   {"LimitDay", "滞销期限(天)", 90, 0},
                   {"Dates", "最后销售日期", 100, 0},
                   {"RealDay", "未销售天数", 80, 0}});
}

}  // namespace erp::schema
