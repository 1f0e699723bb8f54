#include "master/core/MasterRefs.h"

#include <QHash>
#include <QSet>
#include <QSqlQuery>

#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"

namespace erp::master {

namespace {

QList<MasterRef> refsOn(const QString& column, const QStringList& tables,
                        RefUse use = RefUse::Blocks) {
    QList<MasterRef> out;
    for (const QString& t : tables) out << MasterRef{t, column, use, {}};
    return out;
}

QList<MasterCodeInfo> buildRegistry() {
    const auto L = [](const char* s) { return QString::fromLatin1(s); };
    const auto U = [](const char* s) { return QString::fromUtf8(s); };
    QList<MasterCodeInfo> reg;

    // Goods: every document line, the books and the partner prices.
    MasterCodeInfo goods{
        MasterKind::Goods, L("Goods"), L("Id"), U("该商品已有业务数据,不能删除!"), {}};
    goods.refs << refsOn(L("GoodsId"),
                         {L("DetailGsIn"), L("DetailGsInT"), L("DetailGsO"), L("DetailGsOutT"),
                          L("DetailGsM"), L("DetailGsC"), L("DetailOtherIn"), L("DetailOtherOut"),
                          L("DetailChgPrice"), L("DetailInOrder"), L("DetailOutOrder"),
                          L("FirstStock"), L("GsInOutDlt"), L("DetailGsInP"), L("DetailGsOP")});
    // Stock rows: the list refuses a goods with stock left, and the empty rows go with it.
    goods.refs << MasterRef{L("GoodsStock"), L("GoodsId"), RefUse::DeletedWith, {}};
    goods.refs << refsOn(L("GoodsId"), {L("ClientPrice"), L("SupplierPrice")}, RefUse::DeletedWith);
    goods.refs << refsOn(L("GoodsId"),
                         {L("DetailInBj"), L("DetailOutBj"), L("DetailMatOut"), L("DetailMatIn")});
    // Production: BOMs (as product and as component), plans, tasks and their products.
    goods.refs << refsOn(
        L("GoodsId"), {L("GoodsBom"), L("DetailGsBom"), L("DetailProject"), L("DetailProdTask")});
    goods.refs << refsOn(L("PGoodsId"), {L("DetailGsBom")});
    goods.refs << refsOn(L("ProcGoodsId"), {L("GoodsProdTask"), L("GoodsMatOut"), L("GoodsMatIn")});
    goods.refs << refsOn(L("GoodsId"),
                         {L("DetailProdCheck"), L("DetailProdFare"), L("DetailProdIn")});
    goods.refs << refsOn(L("ProcGoodsId"), {L("GoodsProdCheck")});
    goods.refs << refsOn(L("GoodsId"), {L("DetailComb1"), L("DetailComb2"), L("DetailGsMix")});
    goods.refs << refsOn(L("ProcGoodsId"), {L("GoodsMix")});
    reg << goods;

    // Partners: one code for customers and suppliers, followed in every role
    // whatever the flags say now.
    MasterCodeInfo partner{
        MasterKind::Partner, L("Client"), L("Id"), U("该单位还有业务数据,不能删除!"), {}};
    partner.refs << refsOn(L("Client"), {L("GoodsOut"), L("GoodsOutOrder"), L("GoodsOutT"),
                                         L("Goodsget"), L("MonAccount")});
    partner.refs << MasterRef{L("ClientPrice"), L("Client"), RefUse::DeletedWith, {}};
    partner.refs << refsOn(L("Client"), {L("GoodsOutbj"), L("GoodsOutP")});
    partner.refs << refsOn(L("Supplier"), {L("GoodsIn"), L("GoodsInOrder"), L("GoodsInT"),
                                           L("GoodsPay"), L("MonAccount")});
    partner.refs << MasterRef{L("SupplierPrice"), L("Supplier"), RefUse::DeletedWith, {}};
    partner.refs << refsOn(L("Supplier"), {L("GoodsInbj"), L("Goods"), L("GoodsInP")});
    partner.refs << refsOn(L("Client"), {L("GsInOutDlt"), L("FundGetPayDlt")});
    partner.refs << refsOn(L("Client"), {L("GoodsFare"), L("GoodsIncome"), L("GoodsOutcome")});
    reg << partner;

    MasterCodeInfo storage{
        MasterKind::Storage, L("Storage"), L("Id"), U("该仓库还有数据,不能删除!"), {}};
    storage.refs << refsOn(
        L("StorageNo"), {L("DetailChgPrice"), L("DetailGsC"), L("DetailGsIn"), L("DetailGsInT")});
    storage.refs << refsOn(L("StorageNo1"), {L("DetailGsM")});
    storage.refs << refsOn(L("StorageNo"),
                           {L("GoodsProdCheck"), L("DetailProdFare"), L("DetailProdIn")});
    storage.refs << refsOn(L("StorageNo2"), {L("DetailGsM")});
    storage.refs << refsOn(
        L("StorageNo"),
        {L("DetailGsO"), L("DetailGsOutT"), L("DetailOtherIn"), L("DetailOtherOut"),
         L("FirstStock"), L("GoodsStock"), L("GsInOutDlt"), L("DetailInOrder"), L("DetailOutOrder"),
         L("DetailMatIn"), L("DetailMatOut"), L("DetailInbj"), L("DetailOutbj")});
    storage.refs << refsOn(L("StorageNo"),
                           {L("DetailComb1"), L("DetailComb2"), L("DetailGsMix"), L("GoodsMix")});
    reg << storage;

    // A department is a name the rows carry as text: deleting it leaves them as they are.
    // A department is a name that the rows carry as text: a rename reaches them, a delete
    // leaves them as they are.
    MasterCodeInfo dept{MasterKind::Department, L("Department"), L("Id"), {}, {}};
    dept.refs << refsOn(
        L("Department"),
        {L("Operationer"),   L("GoodsIn"),      L("GoodsOut"),       L("GoodsInOrder"),
         L("GoodsOutOrder"), L("GoodsGet"),     L("GoodsPay"),       L("GoodsFare"),
         L("GoodsIncome"),   L("GoodsOutcome"), L("GoodsOtherIn"),   L("GoodsOtherOut"),
         L("GoodsInbj"),     L("GoodsOutbj"),   L("GoodsComb"),      L("GoodsInT"),
         L("GoodsOutT"),     L("GoodsProject"), L("GoodsProdTask"),  L("GoodsMatOut"),
         L("GoodsMatIn"),    L("SalaPie"),      L("GoodsProdCheck"), L("GoodsProdFare"),
         L("GoodsProdIn")},
        RefUse::Follows);
    reg << dept;

    // Staff: a receipt or a sales issue keeps its clerk from being deleted; every other row
    // that names the clerk follows a rename (a code left behind would name nobody, or a
    // later clerk given it) and stays when the clerk is deleted.
    MasterCodeInfo staff{
        MasterKind::Staff, L("Operationer"), L("Id"), U("该员工还有业务数据,不能删除!"), {}};
    staff.refs << refsOn(L("Clerk"),
                         {L("GoodsBank"), L("GoodsCheck"), L("GoodsFare"), L("Goodsget")},
                         RefUse::Follows);
    staff.refs << refsOn(L("Operationer"), {L("GoodsIn")});
    staff.refs << refsOn(L("Clerk"), {L("GoodsIncome")}, RefUse::Follows);
    staff.refs << refsOn(L("Operationer"), {L("GoodsInOrder"), L("GoodsInT")}, RefUse::Follows);
    staff.refs << refsOn(L("Clerk"), {L("GoodsMove")}, RefUse::Follows);
    staff.refs << refsOn(L("Clerk"), {L("GoodsProdCheck"), L("GoodsProdFare"), L("GoodsProdIn")},
                         RefUse::Follows);
    staff.refs << refsOn(L("Operationer"), {L("GoodsOut")});
    staff.refs << refsOn(L("Operationer"), {L("GoodsOutOrder"), L("GoodsOutT")}, RefUse::Follows);
    staff.refs << refsOn(L("Clerk"), {L("GoodsOtherIn"), L("GoodsOtherOut")}, RefUse::Follows);
    staff.refs << refsOn(L("Clerk"), {L("GoodsPay"), L("GoodsOutcome")}, RefUse::Follows);
    staff.refs << refsOn(L("Operationer"), {L("GoodsOutbj"), L("GoodsInbj")}, RefUse::Follows);
    staff.refs << refsOn(L("Clerk"), {L("GoodsMatIn"), L("GoodsMatOut")}, RefUse::Follows);
    staff.refs << refsOn(L("Clerk"), {L("GoodsProject"), L("GoodsProdTask")}, RefUse::Follows);
    staff.refs << refsOn(L("Operationer"), {L("GoodsComb"), L("GoodsMix")}, RefUse::Follows);
    // Wages: basic pay, wage lines and piece-work entries.
    staff.refs << refsOn(L("ClerkId"), {L("SalaBasic"), L("SalaTableDlt"), L("SalaPie")},
                         RefUse::Follows);
    staff.refs << refsOn(L("Clerk"), {L("FixMat")}, RefUse::Follows);
    reg << staff;

    // Cash and bank accounts: FirstAccount is the list's table, AccountSet its
    // running balance under the same code.
    MasterCodeInfo acct{MasterKind::Account,
                        L("FirstAccount"),
                        L("Id"),
                        U("该帐户还有业务数据,不能修改和删除!"),
                        {}};
    acct.refs << refsOn(L("AccountNo1"), {L("GoodsBank")});
    acct.refs << refsOn(L("AccountNo2"), {L("GoodsBank")});
    acct.refs << refsOn(L("AccountNo"), {L("GoodsGet"), L("GoodsPay"), L("GoodsIncome"),
                                         L("GoodsOutcome"), L("GoodsFare")});
    acct.refs << MasterRef{L("AccountSet"), L("Id"), RefUse::DeletedWith, {}};
    acct.refs << refsOn(L("AccountNo"), {L("FundGetPayDlt"), L("GoodsIn"), L("GoodsOut"),
                                         L("GoodsInOrder"), L("GoodsOutOrder"), L("GoodsInbj"),
                                         L("GoodsOutbj"), L("GoodsInT"), L("GoodsOutT")});
    acct.refs << refsOn(L("AccountNo"), {L("FixMat")});
    acct.refs << MasterRef{L("MonBalance"), L("AccountNo"), RefUse::Blocks,
                           U("该帐户已经有月结数据,不能修改和删除!")};
    reg << acct;

    // Currencies and expense items: their codes are written as text into the
    // money documents, which name them when they arrive.
    reg << MasterCodeInfo{
        MasterKind::Currency, L("MoneySort"), L("Id"), U("该币种还有业务数据,不能删除!"), {}};
    MasterCodeInfo fare{
        MasterKind::ExpenseItem, L("Fare"), L("Id"), U("该费用还有业务数据,不能删除!"), {}};
    fare.refs << refsOn(L("FareId"), {L("DetailFare"), L("DetailIncome"), L("DetailOutcome")});
    reg << fare;

    // The piece-work codes: a code priced in WorkPrice stays; the piece-work
    // entries follow a rename and keep their codes when the row is deleted.
    MasterCodeInfo workGoods{
        MasterKind::WorkGoods, L("WorkGoods"), L("GoodsId"), U("已经设定了价格数据,不能删除!"), {}};
    workGoods.refs << refsOn(L("GoodsId"), {L("WorkPrice")});
    workGoods.refs << refsOn(L("GoodsId"), {L("SalaPie")}, RefUse::Follows);
    reg << workGoods;
    MasterCodeInfo workSort{
        MasterKind::WorkSort, L("WorkSort"), L("Id"), U("已经设定了价格数据,不能删除!"), {}};
    workSort.refs << refsOn(L("SortId"), {L("WorkPrice")});
    workSort.refs << refsOn(L("WorkSort"), {L("SalaPie")}, RefUse::Follows);
    reg << workSort;
    MasterCodeInfo workProc{
        MasterKind::WorkProc, L("WorkProc"), L("ProcId"), U("已经设定了价格数据,不能删除!"), {}};
    workProc.refs << refsOn(L("ProcId"), {L("WorkPrice")});
    workProc.refs << refsOn(L("WorkProc"), {L("SalaPie")}, RefUse::Follows);
    reg << workProc;

    // Fixed assets: the opening value and the movements follow a renamed
    // code; an asset is deleted from the register whatever holds its code,
    // and those rows keep it (the asset summary lists them by the code).
    MasterCodeInfo asset{MasterKind::FixedAsset, L("FixMatData"), L("Id"), {}, {}};
    asset.refs << refsOn(L("Id"), {L("FirstFixMat")}, RefUse::Follows);
    asset.refs << refsOn(L("Code"), {L("FixMat")}, RefUse::Follows);
    reg << asset;
    return reg;
}

// Table and column names as the database has them, lower-cased, per table.
QSet<QString> presentColumns(db::Connection& conn, const QString& table) {
    QSet<QString> cols;
    if (!conn.tableExists(table)) return cols;
    for (const QString& c : conn.columnNames(table)) cols.insert(c.toLower());
    return cols;
}

}  // namespace

const QList<MasterCodeInfo>& MasterRegistry() {
    static const QList<MasterCodeInfo> reg = buildRegistry();
    return reg;
}

const MasterCodeInfo& MasterInfo(MasterKind kind) {
    for (const MasterCodeInfo& info : MasterRegistry())
        if (info.kind == kind) return info;
    return MasterRegistry().first();  // every kind is registered
}

QStringList MasterReferenceColumnPatterns() {
    return {
        QStringLiteral("GoodsId"),     QStringLiteral("StorageNo"),  QStringLiteral("StorageNo1"),
        QStringLiteral("StorageNo2"),  QStringLiteral("Client"),     QStringLiteral("Supplier"),
        QStringLiteral("Operationer"), QStringLiteral("Clerk"),      QStringLiteral("Department"),
        QStringLiteral("AccountNo"),   QStringLiteral("AccountNo1"), QStringLiteral("AccountNo2"),
        QStringLiteral("MoneySort"),   QStringLiteral("FareId"),     QStringLiteral("WorkSort"),
        QStringLiteral("WorkProc"),    QStringLiteral("SortId"),     QStringLiteral("ProcId")};
}

QList<MasterRef> PresentRefs(db::Connection& conn, MasterKind kind) {
    QList<MasterRef> out;
    QHash<QString, QSet<QString>> cache;
    for (const MasterRef& r : MasterInfo(kind).refs) {
        const QString key = r.table.toLower();
        if (!cache.contains(key)) cache.insert(key, presentColumns(conn, r.table));
        if (cache.value(key).contains(r.column.toLower())) out << r;
    }
    return out;
}

int RenameMasterCode(db::Connection& conn, MasterKind kind, const QString& oldCode,
                     const QString& newCode) {
    if (oldCode.isEmpty() || oldCode == newCode) return 0;
    const db::Dialect& d = conn.dialect();
    int changed = 0;
    for (const MasterRef& r : PresentRefs(conn, kind))
        changed += conn.execute(QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ?")
                                    .arg(d.identifier(r.table), d.identifier(r.column)),
                                {newCode, oldCode});
    return changed;
}

MasterRef MasterCodeUsedIn(db::Connection& conn, MasterKind kind, const QString& code) {
    const db::Dialect& d = conn.dialect();
    for (const MasterRef& r : PresentRefs(conn, kind)) {
        if (r.use != RefUse::Blocks) continue;
        QSqlQuery q = conn.select(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ?")
                                      .arg(d.identifier(r.table), d.identifier(r.column)),
                                  {code});
        if (q.next()) return r;
    }
    return {};
}

QString InUseMessage(MasterKind kind, const MasterRef& ref) {
    return ref.message.isEmpty() ? MasterInfo(kind).inUseMessage : ref.message;
}

int DeleteDependentRows(db::Connection& conn, MasterKind kind, const QString& code) {
    const db::Dialect& d = conn.dialect();
    int removed = 0;
    for (const MasterRef& r : PresentRefs(conn, kind))
        if (r.use == RefUse::DeletedWith)
            removed += conn.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?")
                                        .arg(d.identifier(r.table), d.identifier(r.column)),
                                    {code});
    return removed;
}

}  // namespace erp::master
