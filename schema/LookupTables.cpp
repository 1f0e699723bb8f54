#include "schema/Schema.h"

namespace erp::schema {

namespace {

// Adds a column only when the table lacks it.
template <typename Add>
void lookupColumnOnce(Table& t, const QString& name, Add add) {
    if (!t.column(name)) add(t);
}

}  // namespace

// What the lookup dialogs read besides the master tables: the search mode
// stored per lookup (ModuleTable.OrderNo), the vocabularies of the expense and
// income vouchers, and the template column layouts of the lookups.
void addLookupTables(Schema& s) {
    Table& modules = s.table(QStringLiteral("ModuleTable"));
    lookupColumnOnce(modules, QStringLiteral("OrderNo"), [](Table& t) {
        t.integer(QStringLiteral("OrderNo"), false, QStringLiteral("0"));
    });

    // Summary phrases and income and expense types: the text is the code.
    Table& brief = s.table(QStringLiteral("BriefSet"));
    lookupColumnOnce(brief, QStringLiteral("Id"),
                     [](Table& t) { t.text(QStringLiteral("Id"), 30, true); });
    if (brief.primaryKey.isEmpty()) brief.key({QStringLiteral("Id")});
    Table& other = s.table(QStringLiteral("OtherType"));
    lookupColumnOnce(other, QStringLiteral("Id"),
                     [](Table& t) { t.text(QStringLiteral("Id"), 30, true); });
    lookupColumnOnce(other, QStringLiteral("Type"),
                     [](Table& t) { t.text(QStringLiteral("Type"), 10); });
    if (other.primaryKey.isEmpty()) other.key({QStringLiteral("Id")});

    // The lookups whose search mode is kept for every user.
    SeedRows& stored = s.seed(QStringLiteral("ModuleTable"),
                              {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"),
                               QStringLiteral("IsMaster"), QStringLiteral("OrderNo")});
    stored.rows << QVariantList{QStringLiteral("FrmFindSupplier"), QStringLiteral("FindSupplier"),
                                1, 0}
                << QVariantList{QStringLiteral("FrmFindClient"), QStringLiteral("FindClient"), 1, 0}
                << QVariantList{QStringLiteral("FrmFindGoods"), QStringLiteral("FindGoodsA"), 1, 0};

    // Template column layouts of the lookups (template user and administrator).
    auto layout = [&](const char* table, std::initializer_list<LayoutColumn> cols) {
        addGridLayout(s, QString::fromLatin1(table), cols, true);
    };
    for (const char* partners : {"FindSupplier", "FindClient"})
        layout(partners, {{"Id", "编号", 70, 0},
                          {"Name", "名称", 170, 0},
                          {"Tel", "电话", 100, 0},
                          {"Contact", "联系人", 70, 0},
                          {"SortName", "类别", 80, 0},
                          {"BeliveSum", "信用额度", 80, 2}});
    layout("FindStorage", {{"Id", "仓库编码", 90, 0}, {"Name", "仓库名称", 180, 0}});
    layout("FindOperationer",
           {{"Id", "员工编码", 80, 0}, {"Name", "姓名", 100, 0}, {"Department", "部门", 100, 0}});
    layout("FindGoods", {{"Id", "商品编码", 90, 0},
                         {"Name", "商品名称", 150, 0},
                         {"Id1", "简码", 70, 0},
                         {"Model", "型号", 80, 0},
                         {"Standard", "规格", 80, 0},
                         {"Unit", "单位", 40, 0},
                         {"SortName", "类别", 80, 0},
                         {"Factory", "产地", 80, 0}});
    layout("FindGoodsA", {{"IsSelect", "选择", 36, 0},
                          {"Id", "商品编码", 90, 0},
                          {"Name", "商品名称", 150, 0},
                          {"Id1", "简码", 70, 0},
                          {"Model", "型号", 80, 0},
                          {"Standard", "规格", 80, 0},
                          {"Unit", "单位", 40, 0},
                          {"Quantity", "库存数量", 80, 2},
                          {"SortName", "类别", 80, 0},
                          {"Factory", "产地", 80, 0}});
}

}  // namespace erp::schema
