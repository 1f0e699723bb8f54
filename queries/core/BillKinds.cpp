/*
 * Describes each kind of business document as a row of one fixed table and builds the SQL that
 * reads it. A caller picks a kind by its index, can check that the connected database has its
 * tables, and then asks for the statement that lists documents or the one that lists the lines of
 * a single document. The two builders read their table names, joins and extra columns from the
 * kind, so a change to a row changes the SQL. They return text and run no query for the documents
 * themselves.
 */
#include "queries/core/BillKinds.h"

#include "frame/core/FormIds.h"
#include "platform/db/Connection.h"

namespace erp::queries {

namespace {

// Captions, item names and operation types hold Chinese text and go through fromUtf8; table,
// module and class names are plain ASCII and go through fromLatin1. Chinese text passed in a
// Latin-1 position would come out garbled.
BillKind billKind(int index, const char* item, const char* caption, const char* master,
                  const char* detail, const char* module, const char* dialog, BillNames names,
                  BillLineStorage storage, BillReversalRule reversal, const char* opType,
                  const char* formClass) {
    BillKind k;
    k.index = index;
    k.item = QString::fromUtf8(item);
    k.caption = QString::fromUtf8(caption);
    k.masterTable = QString::fromLatin1(master);
    k.detailTable = QString::fromLatin1(detail);
    k.moduleId = QString::fromLatin1(module);
    k.condDialog = QString::fromLatin1(dialog);
    k.names = names;
    k.storage = storage;
    k.reversal = reversal;
    k.opType = QString::fromUtf8(opType);
    k.formClass = QString::fromLatin1(formClass);
    return k;
}

// Ignores case, so a column reported as "goodsname" still counts as GoodsName and is not added a
// second time.
bool hasColumn(const QStringList& columns, const QString& name) {
    for (const QString& c : columns)
        if (c.compare(name, Qt::CaseInsensitive) == 0) return true;
    return false;
}

}  // namespace

// The list is built on the first call and stays unchanged until the program ends, so references to
// it and pointers to its rows can be kept.
const QList<BillKind>& BillKinds() {
    using N = BillNames;
    using S = BillLineStorage;
    using R = BillReversalRule;
    // A row's first argument must equal its position, because BillKindAt looks up by position:
    // index 13 has to be the fourteenth row. Insert a row in the middle and the later kinds shift.
    // The names value must fit the master table's columns (ClientOperationer needs Client and
    // Operationer), and the storage value must fit the detail table's.
    static const QList<BillKind> kinds = {
        billKind(0, "销售订货单", "单据查询--销售订单", "GoodsOutOrder", "DetailOutOrder",
                 "FrmOrderOut", forms::TFrmOutOrderCond1, N::ClientOperationer, S::None,
                 R::CopyOnly, "", forms::TFrmOrderOut),
        billKind(1, "销售出仓单", "单据查询--销售出仓单", "GoodsOut", "DetailGsO", "FrmBillOut",
                 forms::TFrmOutCondDlt1, N::ClientOperationer, S::One, R::Stock, "销售出仓",
                 forms::TFrmBillOut),
        billKind(2, "进货订货单", "单据查询--进货订单", "GoodsInOrder", "DetailInOrder",
                 "FrmOrderIn", forms::TFrmInOrderCond1, N::SupplierOperationer, S::None,
                 R::CopyOnly, "", forms::TFrmOrderIn),
        billKind(3, "进货入仓单", "单据查询--进货入仓单", "GoodsIn", "DetailGsIn", "FrmBillIn",
                 forms::TFrmInCondDlt1, N::SupplierOperationer, S::One, R::Stock, "进货入仓",
                 forms::TFrmBillIn),
        billKind(4, "销售退货单", "单据查询--销售退货单", "GoodsOutT", "DetailGsOutT",
                 "FrmBillOutT", forms::TFrmOutCondDlt1, N::ClientOperationer, S::One, R::Stock,
                 "销售退货", forms::TFrmBillOutT),
        billKind(5, "进货退货单", "单据查询--进货退货单", "GoodsInT", "DetailGsInT", "FrmBillInT",
                 forms::TFrmInCondDlt1, N::SupplierOperationer, S::One, R::Stock, "进货退货",
                 forms::TFrmBillInT),
        billKind(6, "调拨单", "单据查询--调拨单", "GoodsMove", "DetailGsM", "FrmBillMove",
                 forms::TFrmMoveCondDlt1, N::Clerk, S::Two, R::Stock, "", forms::TFrmBillMove),
        billKind(7, "其他入仓单", "单据查询--其他入仓单", "GoodsOtherIn", "DetailOtherIn",
                 "FrmBillOtherIn", forms::TFrmStockCondDlt1, N::Clerk, S::One, R::Stock, "其他入仓",
                 forms::TFrmBillOtherIn),
        billKind(8, "其他出仓单", "单据查询--其他出仓单", "GoodsOtherOut", "DetailOtherOut",
                 "FrmBillOtherOut", forms::TFrmStockCondDlt1, N::Clerk, S::One, R::Stock,
                 "其他出仓", forms::TFrmBillOtherOut),
        billKind(9, "盘点单", "单据查询--盘点单", "GoodsCheck", "DetailGsC", "FrmBillCheck",
                 forms::TFrmStockCondDlt1, N::Clerk, S::One, R::Refused, "", forms::TFrmBillCheck),
        billKind(10, "成品入仓单", "单据查询--产品入仓单", "GoodsProdIn", "DetailProdIn",
                 "FrmBillProdIn", forms::TFrmProdInCond1, N::Clerk, S::One, R::Stock, "产品入仓",
                 forms::TFrmBillProdIn),
        billKind(11, "领料出仓单", "单据查询--领料出仓单", "GoodsMatOut", "DetailMatOut",
                 "FrmBillMatOut", forms::TFrmProdInCond1, N::Clerk, S::One, R::Stock, "领料出仓",
                 forms::TFrmBillMatOut),
        billKind(12, "退料入仓单", "单据查询--退料入仓单", "GoodsMatIn", "DetailMatIn",
                 "FrmBillMatIn", forms::TFrmProdInCond1, N::Clerk, S::One, R::Stock, "退料入仓",
                 forms::TFrmBillMatIn),
        billKind(13, "销售报价单", "单据查询--销售报价单", "GoodsOutbj", "DetailOutbj",
                 "frmBillOutBj", forms::TFrmOutOrderCond1, N::ClientOperationer, S::None,
                 R::Refused, "", forms::TFrmBillOutBj),
        billKind(14, "进货报价单", "单据查询--进货报价单", "GoodsInbj", "DetailInbj", "frmBillInbj",
                 forms::TFrmInOrderCond1, N::SupplierOperationer, S::None, R::Refused, "",
                 forms::TFrmBillInbj),
        billKind(15, "生产配料单", "单据查询--生产配料单", "GoodsMix", "DetailGsMix", "FrmBillMix",
                 forms::TFrmMixCond1, N::MixClerkProduct, S::None, R::Refused, "",
                 forms::TFrmBillMix),
        billKind(16, "生产计划单", "单据查询--生产计划单", "GoodsProject", "DetailProject",
                 "FrmBillProject", forms::TFrmProjectCond1, N::Clerk, S::None, R::Refused, "",
                 forms::TFrmBillProject),
        billKind(17, "生产任务单", "单据查询--生产任务单", "GoodsProdTask", "DetailProdTask",
                 "FrmBillProdTask", forms::TFrmProjectCond1, N::ClerkProduct, S::None, R::Refused,
                 "", forms::TFrmBillProdTask),
    };
    return kinds;
}

// Out-of-range indexes such as -1 or 18 give nullptr, so the caller must test the result before
// using it.
const BillKind* BillKindAt(int index) {
    const QList<BillKind>& kinds = BillKinds();
    return index >= 0 && index < kinds.size() ? &kinds[index] : nullptr;
}

// Both tables are needed, since the list statement reads the master table and the lines statement
// reads the detail table.
bool BillKindAvailable(db::Connection& conn, const BillKind& kind) {
    return conn.tableExists(kind.masterTable) && conn.tableExists(kind.detailTable);
}

QString BillListSql(db::Connection& conn, const BillKind& kind, const QueryCondition& where) {
    const db::Dialect& d = conn.dialect();
    const QString master = d.identifier(kind.masterTable);
    QString names;
    QString joins;
    // Adds the name column and its join together, so neither can appear without the other. The
    // LEFT JOIN keeps a document whose person is empty or no longer exists; its name is then NULL.
    auto person = [&](const QString& alias, const QString& column, const QString& as) {
        names += QStringLiteral(", %1.Name AS %2").arg(alias, as);
        joins += QStringLiteral(" LEFT JOIN Operationer %1 ON %1.Id = a.%2").arg(alias, column);
    };
    // The alias c is fixed, so this can be used once per statement; the same holds for g in
    // product.
    auto partner = [&](const QString& column, const QString& as) {
        names += QStringLiteral(", c.Name AS %1").arg(as);
        joins += QStringLiteral(" LEFT JOIN Client c ON c.Id = a.%1").arg(column);
    };
    auto product = [&] {
        names += QStringLiteral(", g.Name AS ProcGoodsName");
        joins += QStringLiteral(" LEFT JOIN Goods g ON g.Id = a.ProcGoodsId");
    };
    switch (kind.names) {
        case BillNames::ClientOperationer:
            partner(QStringLiteral("Client"), QStringLiteral("ClientName"));
            person(QStringLiteral("o"), QStringLiteral("Operationer"),
                   QStringLiteral("OperationerName"));
            break;
        case BillNames::SupplierOperationer:
            // Suppliers are partner rows.
            partner(QStringLiteral("Supplier"), QStringLiteral("SupplierName"));
            person(QStringLiteral("o"), QStringLiteral("Operationer"),
                   QStringLiteral("OperationerName"));
            break;
        case BillNames::Clerk:
            person(QStringLiteral("o"), QStringLiteral("Clerk"), QStringLiteral("ClerkName"));
            break;
        case BillNames::ClerkProduct:
            person(QStringLiteral("o"), QStringLiteral("Clerk"), QStringLiteral("ClerkName"));
            product();
            break;
        case BillNames::MixClerkProduct:
            // The id comes from the Operationer column here, but the name is still returned as
            // ClerkName, so the result reads like that of the other clerk kinds.
            person(QStringLiteral("o"), QStringLiteral("Operationer"), QStringLiteral("ClerkName"));
            product();
            break;
    }
    // The joined select is wrapped as q so that conditions can use names such as ClientName, which
    // a WHERE beside the joins could not see. For index 1 the inner part is a.*, c.Name AS
    // ClientName, o.Name AS OperationerName from GoodsOut with two left joins.
    QString sql =
        QStringLiteral("SELECT * FROM (SELECT a.*%1 FROM %2 a%3) q").arg(names, master, joins);
    // An empty condition adds no WHERE, so the statement returns every document of the kind.
    if (!where.isEmpty())
        sql += QStringLiteral(" WHERE (") + where.sql(d, QStringLiteral("w")) + u')';
    // The documents are not sorted: they come as the engine reads them.
    return sql;
}

QString BillLinesSql(db::Connection& conn, const BillKind& kind) {
    const db::Dialect& d = conn.dialect();
    // Detail tables differ in the goods columns they hold, so the real columns are read from the
    // database and the text can vary between databases.
    const QStringList detailColumns = conn.columnNames(kind.detailTable);
    // The lines' own columns come first and win over those of Goods. The test is on the result
    // name: a table with Unit but no GoodsName gets g.Name AS GoodsName and no g.Unit, which
    // avoids two columns with the same name.
    QStringList columns = {QStringLiteral("d.*")};
    // The goods' columns the lines do not carry themselves.
    for (const auto& [column, as] :
         {std::pair{"Name", "GoodsName"}, std::pair{"Unit", "Unit"},
          std::pair{"Standard", "Standard"}, std::pair{"Model", "Model"},
          std::pair{"Barcode", "Barcode"}, std::pair{"Factory", "Factory"}})
        if (!hasColumn(detailColumns, QString::fromLatin1(as)))
            columns << QStringLiteral("g.%1 AS %2").arg(QLatin1String(column), QLatin1String(as));
    // An inner join, unlike the left joins of the document list: a line appears only if its goods
    // row exists. The storage joins below work the same way.
    QString joins = QStringLiteral(" INNER JOIN Goods g ON g.Id = d.GoodsId");
    switch (kind.storage) {
        case BillLineStorage::None:
            break;
        case BillLineStorage::One:
            columns << QStringLiteral("s.Name AS StorageName");
            joins += QStringLiteral(" INNER JOIN Storage s ON s.Id = d.StorageNo");
            break;
        // A transfer line names two storages: StorageNo1 is the one the goods leave and StorageNo2
        // the one they enter. Storage is therefore joined twice under separate aliases.
        case BillLineStorage::Two:
            columns << QStringLiteral("s1.Name AS StorageOutName")
                    << QStringLiteral("s2.Name AS StorageInName");
            joins += QStringLiteral(
                " INNER JOIN Storage s1 ON s1.Id = d.StorageNo1"
                " INNER JOIN Storage s2 ON s2.Id = d.StorageNo2");
            break;
    }
    // The document number stays a placeholder that the caller must bind as BillNo before running
    // the statement. Each join text starts with a space because it follows the alias d directly.
    // Sorting by ItemIndex fixes the order of the lines.
    return QStringLiteral("SELECT %1 FROM %2 d%3 WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
        .arg(columns.join(QStringLiteral(", ")), d.identifier(kind.detailTable), joins);
}

}  // namespace erp::queries
