/*
 * Builds the master-data part of the database description inside the Schema it is given. Small
 * helpers add one column each and skip those already present, so this part can share tables with
 * others that may have declared them earlier. On top of the finished tables come two views, then
 * seed rows that register the list windows, tie them to a table or view, and lay out their grids.
 * The parts meet through plain strings: a column name in a helper call must reappear unchanged in
 * the view SQL and the layout entries, and nothing here checks that it does.
 */
#include "schema/Schema.h"

namespace erp::schema {

namespace {

// Adds a column only when the table lacks it: the goods, storage and account
// tables are shared with the posting and line-entry parts of the schema.
template <typename Add>
void masterColumnOnce(Table& t, const QString& name, Add add) {
    // The first declaration of a column wins. A later one with another size, type or default is
    // dropped without a message, so changing a shared column here has no effect if another part
    // declared it first. The name tested must be the one the callback adds, or the check guards
    // nothing.
    if (!t.column(name)) add(t);
}

// Size and notNull count only when this call really adds the column. The lambda borrows col and
// the arguments by reference, which works because masterColumnOnce runs it before returning and
// does not keep it.
void masterText(Table& t, const char* name, int size, bool notNull = false) {
    const QString col = QString::fromLatin1(name);
    masterColumnOnce(t, col, [&](Table& x) { x.text(col, size, notNull); });
}
// Used for prices, rates and quantities. The column stays nullable but defaults to 0, so a row
// inserted without it reads 0, while an explicit null can still be stored.
void masterReal(Table& t, const char* name) {
    const QString col = QString::fromLatin1(name);
    masterColumnOnce(t, col, [&](Table& x) { x.real(col, false, QStringLiteral("0")); });
}
// Exact decimal with 19 digits, 4 of them after the point, which leaves 15 before it. Unlike
// masterReal it passes no default, so sums over these columns have to allow for null.
void masterMoney(Table& t, const char* name) {
    const QString col = QString::fromLatin1(name);
    masterColumnOnce(t, col, [&](Table& x) { x.numeric(col, 19, 4); });
}
void masterBool(Table& t, const char* name) {
    const QString col = QString::fromLatin1(name);
    masterColumnOnce(t, col, [&](Table& x) { x.boolean(col); });
}
// Nullable with a default of 0, like masterReal but for whole numbers such as day counts.
void masterInt(Table& t, const char* name) {
    const QString col = QString::fromLatin1(name);
    masterColumnOnce(t, col, [&](Table& x) { x.integer(col, false, QStringLiteral("0")); });
}
void masterDate(Table& t, const char* name) {
    const QString col = QString::fromLatin1(name);
    masterColumnOnce(t, col, [&](Table& x) { x.date(col); });
}
void masterMemo(Table& t, const char* name) {
    const QString col = QString::fromLatin1(name);
    masterColumnOnce(t, col, [&](Table& x) { x.memo(col); });
}
// Adds a database-generated row number beside the code. Call it for tables whose rows need a
// number that does not depend on what the user types.
void masterAutoId(Table& t) {
    masterColumnOnce(t, QStringLiteral("AutoId"),
                     [](Table& x) { x.identity(QStringLiteral("AutoId")); });
}
// The code column: required text, unique in its table.
void masterCode(Table& t, int size) {
    // Most callers pass 30, and the columns that store such a code elsewhere (GoodsId, Clerk,
    // AccountNo1) are 30 wide as well. Widen them together, or a longer code will not fit where it
    // is referred to.
    masterText(t, "Id", size, true);
    // The key is set only when the table has none yet, so a key declared by another part stays in
    // force and is not replaced by Id.
    if (t.primaryKey.isEmpty()) t.key({QStringLiteral("Id")});
}

// A category tree kept in one table: a row names its parent in ParentKey, and the code itself also
// carries the path. The three trees share this shape, so code that walks one can walk the others.
void addCategoryTable(Schema& s, const char* name) {
    Table& t = s.table(QString::fromLatin1(name));
    // With two digits per level, the child 03 of "01" is "0103". Fifteen characters hold seven
    // such levels (14 digits). The SortCode columns of Goods, Client and Supplier are 15 wide to
    // match, so a deeper tree means widening those too.
    masterText(t, "sKey", 15, true);
    masterText(t, "SortName", 60);
    masterText(t, "ParentKey", 15);
    if (t.primaryKey.isEmpty()) t.key({QStringLiteral("sKey")});
    // Serves the search for the direct children of a category without scanning the whole tree.
    t.index({QStringLiteral("ParentKey")});
}

// One body serves both price lists; partnerColumn gives the only difference, the name of the
// column with the partner's code. That name also leads the unique constraint, and the grid layout
// further down repeats it, so a new name must be changed in both places.
void addPartnerPriceTable(Schema& s, const char* name, const char* partnerColumn) {
    Table& t = s.table(QString::fromLatin1(name));
    // Here Id is a generated number, not a typed code, which is why masterCode is not used. The
    // grid layout marks it as the key and hides it.
    masterColumnOnce(t, QStringLiteral("Id"), [](Table& x) { x.identity(QStringLiteral("Id")); });
    // Both halves of the unique pair are required. Databases differ in how a unique constraint
    // treats nulls, so a nullable half could let duplicates in.
    masterText(t, "GoodsId", 30, true);
    masterText(t, partnerColumn, 30, true);
    masterReal(t, "Price");
    masterReal(t, "Rebate");
    masterText(t, "Remarks", 200);
    // At most one row per partner and goods.
    t.unique({QString::fromLatin1(partnerColumn), QStringLiteral("GoodsId")});
}

}  // namespace

// The master data: goods, partners and their prices, storages, departments,
// staff, currencies, cash and bank accounts, expense items and the category
// tables; their list modules with template rights and grid layouts.
void addMasterTables(Schema& s) {
    // Category tables: sKey is the parent's code plus two digits.
    addCategoryTable(s, "GoodsSort");
    addCategoryTable(s, "ClientSort");
    addCategoryTable(s, "SupplierSort");

    // Partner and category names are stored on the goods row next to their codes, which lets lists
    // show them without a join. The price is that renaming a category or supplier does not reach
    // these copies by itself.
    Table& goods = s.table(QStringLiteral("Goods"));
    masterAutoId(goods);
    masterCode(goods, 30);
    masterText(goods, "Id1", 30);
    masterText(goods, "Name", 100);
    masterText(goods, "Model", 60);
    masterText(goods, "Standard", 60);
    masterText(goods, "Unit", 10);
    masterText(goods, "Unit1", 10);
    masterReal(goods, "QtyRate");
    masterText(goods, "Package", 30);
    masterText(goods, "Positions", 30);
    masterText(goods, "Factory", 60);
    masterText(goods, "Barcode", 60);
    masterText(goods, "SortCode", 15);
    masterText(goods, "SortName", 60);
    masterText(goods, "Supplier", 30);
    masterText(goods, "SupplierName", 100);
    // Despite the loop variable's name, the list also holds stock limits and order quantities.
    // What they share is the type and the default of 0.
    for (const char* price :
         {"InPrice", "SinglePrice", "BatchPrice", "SalePrice1", "SalePrice2", "SalePrice3",
          "SalePrice4", "SalePrice5", "LastInPrice", "LastSalePrice", "AvePrice", "MaxQuantity",
          "MinQuantity", "OrdInQty", "OrdOutQty"})
        masterReal(goods, price);
    masterInt(goods, "LimitDay");
    masterText(goods, "GoodsProp", 20);
    masterInt(goods, "OrdInDay");
    masterBool(goods, "IsStop");
    masterBool(goods, "IsHotPrice");
    masterText(goods, "Remarks", 200);
    // PY, WBH and WB are as wide as Name. QueryGoods hands on PY and WB but not WBH, so a lookup
    // that needs WBH must extend the view first.
    masterText(goods, "PY", 100);
    masterText(goods, "WBH", 100);
    masterText(goods, "WB", 100);
    // No helper exists for blobs, so the check is spelled out. QueryGoods leaves this column out,
    // which keeps pictures from being loaded with every row of a lookup.
    masterColumnOnce(goods, QStringLiteral("PhotoBmp"),
                     [](Table& x) { x.blob(QStringLiteral("PhotoBmp")); });
    masterInt(goods, "isbmp");
    // The mark is stored in the goods row itself, so there is one per article, not one per user.
    // QueryGoods passes it on, and the FindGoodsA layout shows it as its first column.
    masterBool(goods, "IsSelect");
    // Because a child's code begins with its parent's, a category and everything below it form one
    // range of this index: goods under "01" carry codes such as "01", "0102" or "010203".
    goods.index({QStringLiteral("SortCode")});
    goods.index({QStringLiteral("Name")});

    // Customers and suppliers alike; the flags give the roles.
    Table& client = s.table(QStringLiteral("Client"));
    masterAutoId(client);
    masterCode(client, 30);
    masterText(client, "Name", 100, true);
    masterText(client, "PY", 100);
    masterText(client, "WB", 100);
    masterText(client, "WBH", 100);
    masterText(client, "Contact", 30);
    masterText(client, "Tel", 40);
    masterText(client, "Addr", 100);
    masterText(client, "PostCode", 10);
    masterText(client, "Fax", 40);
    masterText(client, "Email", 60);
    masterText(client, "ItlAdd", 100);
    masterText(client, "TaxNo", 40);
    masterText(client, "Bank", 60);
    masterText(client, "BankNo", 40);
    masterText(client, "SortCode", 15);
    masterText(client, "SortName", 60);
    // The two flags are independent, so one partner can be both customer and supplier and still
    // have a single row and code.
    masterBool(client, "IsClient");
    masterBool(client, "IsSupplier");
    masterBool(client, "IsStop");
    // The opening balance is kept per role: the grid captions FirstOwe as owed by the partner and
    // SFirstOwe as owed to it. Two columns are needed because a partner with both roles can have
    // both.
    masterMoney(client, "FirstOwe");
    masterMoney(client, "SFirstOwe");
    masterDate(client, "FirstDate");
    // The FindSupplier and FindClient lookups caption this column as the credit limit. Keep the
    // spelling, since their layouts refer to it by this name.
    masterMoney(client, "BeliveSum");
    masterMoney(client, "Balance");
    masterMoney(client, "SBalance");
    // Partners get a memo here, while the other lists limit their remarks to 200 characters.
    masterMemo(client, "Remarks");
    client.index({QStringLiteral("SortCode")});

    addPartnerPriceTable(s, "SupplierPrice", "Supplier");
    addPartnerPriceTable(s, "ClientPrice", "Client");

    Table& storage = s.table(QStringLiteral("Storage"));
    masterAutoId(storage);
    masterCode(storage, 30);
    masterText(storage, "Name", 60);
    masterText(storage, "Remarks", 200);
    masterBool(storage, "IsStop");

    Table& dept = s.table(QStringLiteral("Department"));
    // There is no separate name: the code is the department's name, and the staff row stores that
    // same text. Renaming a department therefore changes its key and leaves the staff rows with
    // the old text until they are updated too.
    masterCode(dept, 30);
    masterText(dept, "Remarks", 200);

    Table& staff = s.table(QStringLiteral("Operationer"));
    masterAutoId(staff);
    // Vouchers store this code in Clerk, and QueryBank and QueryFixMat join on it to get the name.
    // They use left joins, so a voucher whose clerk's code is gone still appears, with a null
    // ClerkName.
    masterCode(staff, 30);
    masterText(staff, "Name", 30);
    masterText(staff, "Sax", 4);
    masterText(staff, "Department", 30);
    masterText(staff, "Yearmonth", 20);
    masterText(staff, "Tel", 40);
    masterText(staff, "Htel", 40);
    masterText(staff, "Posi", 30);
    masterText(staff, "Addr", 100);
    masterText(staff, "CardId", 30);
    masterText(staff, "Type", 20);
    masterDate(staff, "InDate");
    masterDate(staff, "ContractDate");
    masterBool(staff, "IsStop");

    Table& money = s.table(QStringLiteral("MoneySort"));
    masterCode(money, 30);
    // Six decimals, two more than money amounts, because a small rate loses too much at four. The
    // list's layout asks for four, so a stored 0.138925 has more digits than the grid shows.
    masterColumnOnce(money, QStringLiteral("ExRate"),
                     [](Table& x) { x.numeric(QStringLiteral("ExRate"), 19, 6); });

    // Holds only an opening amount per account, edited in its own list window. The accounts' names
    // are in AccountSet.
    Table& first = s.table(QStringLiteral("FirstAccount"));
    masterCode(first, 30);
    masterMoney(first, "BalanceSum");

    Table& acct = s.table(QStringLiteral("AccountSet"));
    // QueryBank looks up both accounts of a transfer by this code, once for AccountNo1 and once
    // for AccountNo2.
    masterCode(acct, 30);
    masterText(acct, "Name", 60);
    masterMoney(acct, "FirstSum");
    masterMoney(acct, "BalanceSum");

    Table& fare = s.table(QStringLiteral("Fare"));
    masterAutoId(fare);
    masterCode(fare, 30);
    masterText(fare, "Type", 10);

    // The separate supplier list with its own categories (SupplierSort).
    Table& supplier = s.table(QStringLiteral("Supplier"));
    masterAutoId(supplier);
    masterCode(supplier, 30);
    masterText(supplier, "Name", 100, true);
    for (const char* col : {"PY", "WB", "WBH"}) masterText(supplier, col, 100);
    masterText(supplier, "Contact", 30);
    masterText(supplier, "Tel", 40);
    masterText(supplier, "Addr", 100);
    masterText(supplier, "PostCode", 10);
    masterText(supplier, "Fax", 40);
    masterText(supplier, "Email", 60);
    masterText(supplier, "ItlAdd", 100);
    masterText(supplier, "TaxNo", 40);
    masterText(supplier, "Bank", 60);
    masterText(supplier, "BankNo", 40);
    masterText(supplier, "SortCode", 15);
    masterText(supplier, "SortName", 60);
    // Here FirstOwe is captioned as owed to the supplier, the opposite direction to
    // Client.FirstOwe. Code that handles both tables must not treat the two columns as the same
    // thing.
    masterMoney(supplier, "FirstOwe");
    masterMoney(supplier, "Balance");
    masterDate(supplier, "FirstDate");
    masterMemo(supplier, "Remarks");
    masterBool(supplier, "IsStop");
    supplier.index({QStringLiteral("SortCode")});

    // Members: grades, members and the gifts handed to them for points.
    Table& grade = s.table(QStringLiteral("Mbgrade"));
    masterAutoId(grade);
    masterCode(grade, 30);
    // The grade spells it SaleZhe and the member Salezhe. SQL usually ignores the case of names,
    // so QryMbData renames the grade's column to GradeZhe to keep the two apart.
    masterColumnOnce(grade, QStringLiteral("SaleZhe"),
                     [](Table& x) { x.numeric(QStringLiteral("SaleZhe"), 19, 4); });
    masterMoney(grade, "AddVal");
    Table& member = s.table(QStringLiteral("Mbdata"));
    masterAutoId(member);
    masterCode(member, 30);
    masterText(member, "Name", 60);
    masterText(member, "Grade", 30);
    // The member carries a discount and points of its own besides the grade's. QryMbData returns
    // both side by side, and a member without a matching grade still appears, with nulls for the
    // grade's values.
    masterColumnOnce(member, QStringLiteral("Salezhe"),
                     [](Table& x) { x.numeric(QStringLiteral("Salezhe"), 19, 4); });
    masterMoney(member, "AddVal");
    masterText(member, "Tel", 40);
    masterText(member, "Unit", 10);
    masterText(member, "Addr", 100);
    masterText(member, "Remark", 200);
    Table& present = s.table(QStringLiteral("MbPresent"));
    masterAutoId(present);
    // This is the member's number, not the row's own code, and it repeats with each gift. That is
    // why it is plain required text with an ordinary index: masterCode could make it the key, and
    // a member's second gift would then be refused.
    masterText(present, "Id", 30, true);
    masterText(present, "Name", 60);
    masterText(present, "Grade", 30);
    masterText(present, "Unit", 10);
    masterText(present, "Tel", 40);
    masterMoney(present, "AddVal");
    masterText(present, "Present", 100);
    masterMoney(present, "Price");
    masterMoney(present, "DecVal");
    masterDate(present, "Dates");
    present.index({QStringLiteral("Id")});
    // The member query's rows.
    s.view(QStringLiteral("QryMbData"),
           QStringLiteral("SELECT m.Id, m.Name, m.Grade, m.Salezhe, m.AddVal, m.Tel, m.Unit, "
                          "m.Addr, m.Remark, g.SaleZhe AS GradeZhe, g.AddVal AS GradeVal "
                          "FROM Mbdata m LEFT JOIN Mbgrade g ON g.Id = m.Grade"));

    // What the goods lookups read.
    s.view(QStringLiteral("QueryGoods"),
           QStringLiteral("SELECT IsSelect, Id, Id1, Name, Model, Standard, Unit, Unit1, QtyRate, "
                          "SortCode AS Sortcode, Factory, Package, Positions, SortName, Supplier, "
                          "PY, WB, WBH, IsStop, Barcode, InPrice, SinglePrice, BatchPrice, "
                          "SalePrice1, LastInPrice FROM Goods"));

    // List modules and their tables (category pickers read their columns
    // from ModuleTable and TableStructure).
    struct MasterModule {
        // Converted with fromLatin1, so ids and table names must stay ASCII.
        const char* id;
        // Chinese text in UTF-8. It has to go through fromUtf8, as fromLatin1 would turn each byte
        // into a character of its own.
        const char* name;
        // Null for the tools, whose loop does not read it. In modules it must be set, because it
        // becomes the TableCode of a ModuleTable row.
        const char* table;
        // Modules use 101 to 120 and tools 121 to 124. The fixed asset lists sit in the same group
        // with 131 and 132, so choose a number for a new window with those in mind.
        int order;
    };
    // An entry may name a view as well as a table, as QryMbData shows. BriefSet and OtherType get
    // their columns in addLookupTables, not in this function.
    const MasterModule modules[] = {
        {"frmGoodsData", "商品资料", "Goods", 101},
        {"frmClientData", "往来单位", "Client", 102},
        {"frmStorageData", "仓库资料", "Storage", 103},
        {"frmDepartmentData", "部门资料", "Department", 104},
        {"frmOperationerData", "员工资料", "Operationer", 105},
        {"FrmPayModeData", "币种设置", "MoneySort", 106},
        {"frmAccountData", "期初现金银行", "FirstAccount", 107},
        {"FrmGoodsSort", "商品类别", "GoodsSort", 108},
        {"FrmClientSort", "往来单位类别", "ClientSort", 109},
        {"FrmSupplierSort", "供应商类别", "SupplierSort", 110},
        {"frmFareData", "费用设置", "Fare", 111},
        {"frmBriefSetData", "摘要设置", "BriefSet", 112},
        {"frmOtherTypeData", "其他收支设置", "OtherType", 113},
        {"FrmSupplierData", "供应商资料", "Supplier", 114},
        {"FrmSupplierGsPriceData", "供应商商品价格", "SupplierPrice", 115},
        {"FrmClientGsPriceData", "客户商品价格", "ClientPrice", 116},
        {"FrmMbGradeData", "会员级别", "Mbgrade", 117},
        {"FrmMbData", "会员资料", "Mbdata", 118},
        {"FrmMbPresent", "礼品赠送", "MbPresent", 119},
        {"FrmQryMbData", "会员查询", "QryMbData", 120},
    };
    // The currency list was registered under the name of its table's window.
    s.renameModule(QStringLiteral("frmMoneySortData"), QStringLiteral("FrmPayModeData"));
    // Modules without a list table of their own.
    const MasterModule tools[] = {
        {"FrmSupplierGsPrice", "供应商查价", nullptr, 121},
        {"FrmClientGsPrice", "客户查价", nullptr, 122},
        {"FrmChangePrice", "商品调价", nullptr, 123},
        {"FrmMbupgrade", "会员升级", nullptr, 124},
    };
    // The tools get a module entry with rights but no ModuleTable row, since they have no single
    // table to list.
    for (const MasterModule& m : tools)
        addModuleSeed(
            s, {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QStringLiteral("基础资料"),
                QString(), m.order, QStringLiteral("√√√√√√⊙⊙⊙")});
    // Each list window gets two seeds: the module with its rights, and a ModuleTable row linking
    // it to its table, with IsMaster 1.
    for (const MasterModule& m : modules) {
        addModuleSeed(
            s, {QString::fromLatin1(m.id), QString::fromUtf8(m.name), QStringLiteral("基础资料"),
                QString(), m.order, QStringLiteral("√√√√√√⊙⊙⊙")});
        s.seed(QStringLiteral("ModuleTable"),
               {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"),
                QStringLiteral("IsMaster")})
                .rows
            << QVariantList{QString::fromLatin1(m.id), QString::fromLatin1(m.table), 1};
    }

    // Template grid layouts (UseCode empty): code, caption, width, decimals,
    // key, visible, and the editor kind of the list's condition builder
    // ("Edit", "ComboBox", "SpeedEdit"; none: not searchable). The caption is
    // also the print title.
    struct LayoutCol {
        const char* column;
        const char* caption;
        int width;
        int decimals;
        bool key;
        // A hidden column can still be searched: SortCode is not shown in the Goods grid but has
        // the "SpeedEdit" kind.
        bool visible;
        // The default lets an entry stop after visible. A null here is stored as a null
        // ColumnsType, not as an empty string.
        const char* search = nullptr;
    };
    // Unlike addGridLayout as called in the other parts, this also records the key column and the
    // search kind. The rows are written once per user, so the 13 Goods columns give 26 rows.
    auto layout = [&](const char* table, std::initializer_list<LayoutCol> cols) {
        // The names are matched to the values by position, twelve of each. ColumnsNameb comes last
        // here but fourth in the seeds of the fund and fixed asset parts, so do not copy a value
        // list from there.
        SeedRows& seed = s.seed(QStringLiteral("TableStructure"),
                                {QStringLiteral("TableCode"), QStringLiteral("ColumnsCode"),
                                 QStringLiteral("ColumnsName"), QStringLiteral("TableOrder"),
                                 QStringLiteral("ColumnsLength"), QStringLiteral("DecimalLength"),
                                 QStringLiteral("IsKey"), QStringLiteral("IsVisible"),
                                 QStringLiteral("IsShow"), QStringLiteral("UseCode"),
                                 QStringLiteral("ColumnsType"), QStringLiteral("ColumnsNameb")});
        // The template user's rows and the built-in administrator's.
        for (const char* user : {"000000", "Admin"}) {
            // Declared inside the user loop so that both users count from 1. Outside it, the
            // administrator's Goods columns would be numbered 14 to 26.
            int order = 0;
            for (const LayoutCol& c : cols)
                seed.rows << QVariantList{
                    QString::fromLatin1(table),
                    QString::fromLatin1(c.column),
                    QString::fromUtf8(c.caption),
                    ++order,
                    c.width,
                    c.decimals,
                    c.key ? 1 : 0,
                    c.visible ? 1 : 0,
                    1,
                    QString::fromLatin1(user),
                    c.search ? QVariant(QString::fromLatin1(c.search)) : QVariant(),
                    QString::fromUtf8(c.caption)};
        }
    };
    // The category name is shown but has no search kind. Searching goes through the hidden
    // SortCode, whose prefixes also cover subcategories.
    layout("Goods", {{"Id", "商品编码", 80, 0, true, true, "Edit"},
                     {"Name", "商品名称", 140, 0, false, true, "ComboBox"},
                     {"Id1", "商品简码", 70, 0, false, true, "Edit"},
                     {"Model", "商品型号", 80, 0, false, true, "Edit"},
                     {"Standard", "商品规格", 80, 0, false, true, "Edit"},
                     {"Unit", "单位", 40, 0, false, true, "Edit"},
                     {"SortName", "类别", 80, 0, false, true},
                     {"InPrice", "进货参考价", 80, 4, false, true},
                     {"SinglePrice", "零售参考价", 80, 4, false, true},
                     {"BatchPrice", "批发参考价", 80, 4, false, true},
                     {"SupplierName", "供应商", 120, 0, false, true},
                     {"IsStop", "停用", 40, 0, false, true},
                     {"SortCode", "类别编码", 80, 0, false, false, "SpeedEdit"}});
    layout("Client", {{"Id", "单位编码", 80, 0, true, true, "Edit"},
                      {"Name", "单位名称", 160, 0, false, true, "ComboBox"},
                      {"SortName", "类别", 80, 0, false, true},
                      {"Contact", "联系人", 70, 0, false, true, "Edit"},
                      {"Tel", "电话", 100, 0, false, true, "Edit"},
                      {"Addr", "地址", 160, 0, false, true},
                      {"IsClient", "客户", 40, 0, false, true},
                      {"IsSupplier", "供应商", 50, 0, false, true},
                      {"FirstOwe", "期初欠收", 90, 2, false, true},
                      {"SFirstOwe", "期初欠付", 90, 2, false, true},
                      {"IsStop", "停用", 40, 0, false, true},
                      {"SortCode", "类别编码", 80, 0, false, false, "SpeedEdit"}});
    layout("Storage", {{"Id", "仓库编码", 80, 0, true, true},
                       {"Name", "仓库名称", 140, 0, false, true},
                       {"Remarks", "备注", 200, 0, false, true},
                       {"IsStop", "停用", 40, 0, false, true}});
    layout("Department",
           {{"Id", "部门", 120, 0, true, true}, {"Remarks", "备注", 200, 0, false, true}});
    layout("Operationer", {{"Id", "员工编码", 80, 0, true, true},
                           {"Name", "姓名", 80, 0, false, true},
                           {"Sax", "性别", 40, 0, false, true},
                           {"Department", "部门", 80, 0, false, true},
                           {"Posi", "职位", 80, 0, false, true},
                           {"Tel", "电话", 100, 0, false, true},
                           {"Type", "业务类型", 80, 0, false, true},
                           {"IsStop", "停用", 40, 0, false, true}});
    layout("MoneySort",
           {{"Id", "币种", 100, 0, true, true}, {"ExRate", "汇率", 80, 4, false, true}});
    layout("FirstAccount",
           {{"Id", "帐户名称", 140, 0, true, true}, {"BalanceSum", "金额", 100, 2, false, true}});
    layout("Fare", {{"Id", "费用摘要", 200, 0, true, true, "Edit"},
                    {"Type", "收支类型", 80, 0, false, true}});
    layout("BriefSet", {{"Id", "摘要名称", 353, 0, true, true, "Edit"}});
    layout("OtherType", {{"Id", "收支名称", 200, 0, true, true, "Edit"},
                         {"Type", "收支类型", 80, 0, false, true}});
    layout("Supplier", {{"Id", "供应商编码", 80, 0, true, true, "Edit"},
                        {"Name", "供应商名称", 160, 0, false, true, "ComboBox"},
                        {"SortName", "类别", 80, 0, false, true},
                        {"Contact", "联系人", 70, 0, false, true, "Edit"},
                        {"Tel", "电话", 100, 0, false, true, "Edit"},
                        {"Addr", "地址", 160, 0, false, true},
                        {"FirstOwe", "期初欠付", 90, 2, false, true},
                        {"IsStop", "停用", 40, 0, false, true},
                        {"SortCode", "类别编码", 80, 0, false, false, "SpeedEdit"}});
    for (const char* priceTable : {"SupplierPrice", "ClientPrice"}) {
        // Wrapping in QByteArray compares the text. A bare == between two const char pointers
        // would compare addresses, which need not match for equal literals.
        const bool supplierSide = QByteArray(priceTable) == "SupplierPrice";
        // The price table stores only the two codes, so the partner's name and the goods' name,
        // unit and factory must come from a join in whatever query fills this grid.
        layout(priceTable, {{"Id", "序号", 50, 0, true, false},
                            {supplierSide ? "Supplier" : "Client",
                             supplierSide ? "供应商编码" : "客户编码", 80, 0, false, true},
                            {supplierSide ? "SupplierName" : "ClientName",
                             supplierSide ? "供应商名称" : "客户名称", 140, 0, false, true},
                            {"GoodsId", "商品编码", 80, 0, false, true},
                            {"GoodsName", "商品名称", 140, 0, false, true},
                            {"Unit", "单位", 40, 0, false, true},
                            {"Price", supplierSide ? "进货价格" : "销售价格", 80, 4, false, true},
                            {"Rebate", supplierSide ? "进货折扣" : "销售折扣", 70, 4, false, true},
                            {"Factory", "产地", 80, 0, false, true},
                            {"Remarks", "备注", 140, 0, false, true}});
    }
    layout("Mbgrade", {{"Id", "级别名称", 120, 0, true, true, "Edit"},
                       {"SaleZhe", "销售折扣", 80, 4, false, true},
                       {"AddVal", "积分值", 80, 4, false, true}});
    layout("Mbdata", {{"Id", "会员编号", 90, 0, true, true, "Edit"},
                      {"Name", "会员姓名", 90, 0, false, true, "Edit"},
                      {"Grade", "会员级别", 80, 0, false, true},
                      {"Salezhe", "销售折扣", 70, 4, false, true},
                      {"AddVal", "积分值", 80, 4, false, true},
                      {"Tel", "电话", 100, 0, false, true},
                      {"Unit", "会员性质", 60, 0, false, true},
                      {"Addr", "地址", 140, 0, false, true},
                      {"Remark", "备注", 140, 0, false, true}});
    // AutoId is the key here because the visible Id is the member's number and can occur in many
    // rows.
    layout("MbPresent", {{"AutoId", "序号", 50, 0, true, false},
                         {"Id", "会员卡号", 90, 0, false, true, "Edit"},
                         {"Name", "会员姓名", 90, 0, false, true},
                         {"Grade", "会员级别", 80, 0, false, true},
                         {"AddVal", "积分值", 80, 4, false, true},
                         {"Present", "礼品", 120, 0, false, true},
                         {"Price", "价值", 80, 2, false, true},
                         {"DecVal", "扣积分值", 80, 4, false, true},
                         {"Dates", "赠送日期", 90, 0, false, true}});
    // The view's GradeZhe and GradeVal have no column here, so the query window's template shows
    // only the member's own discount and points.
    layout("QryMbData", {{"Id", "会员编号", 90, 0, true, true},
                         {"Name", "会员姓名", 90, 0, false, true},
                         {"Grade", "会员级别", 80, 0, false, true},
                         {"Salezhe", "销售折扣", 70, 4, false, true},
                         {"AddVal", "积分值", 80, 4, false, true},
                         {"Tel", "电话", 100, 0, false, true},
                         {"Unit", "会员性质", 60, 0, false, true},
                         {"Addr", "地址", 140, 0, false, true}});
    // Only the name is visible. The code and the parent code stay in the layout as hidden columns,
    // because the tree cannot be put together without them.
    for (const char* sortTable : {"GoodsSort", "ClientSort", "SupplierSort"})
        layout(sortTable, {{"sKey", "类别编码", 80, 0, true, false},
                           {"SortName", "分类名称", 160, 0, false, true},
                           {"ParentKey", "上级编码", 80, 0, false, false}});
}

}  // namespace erp::schema
