/*
 * Declares the tables the application itself needs in the Schema it is given, and turns a form's
 * module and grid descriptions into starting rows for them. The Schema is the one shared state:
 * addSystemTables defines the tables, then addModuleSeed, addGridLayout and addLayoutKey append
 * rows to their seeds. goodsLineLayout and stockLineLayout touch no schema; they build column
 * lists of the kind addGridLayout takes. Seed values are matched to columns by position, so each
 * column list and the row built for it must change together.
 */
#include <functional>

#include "schema/Schema.h"

namespace erp::schema {

namespace {
// Adds a column unless the table has it already (another part of the schema
// may have declared the same table first).
void sysColumn(Table& t, const QString& name, const std::function<void(Table&)>& add) {
    // A column that exists keeps the type and width of its first declaration, because add is not
    // called at all. The name checked here must be the one add creates, or the check guards the
    // wrong column. The add callback runs before this function returns, which is what lets callers
    // capture a local name by reference.
    if (!t.column(name)) add(t);
}
}  // namespace

// The system's own tables: schema version, users, rights, modules, document
// kinds, form-to-table map, grid layouts, account-set parameters, operation
// log and closed months. Each later form adds its module and layout rows
// through addModuleSeed / seed().
void addSystemTables(Schema& s) {
    s.table(QStringLiteral("SchemaInfo")).integer(QStringLiteral("Version"), true);

    // Users. Passwords holds a salted hash (empty = no password).
    Table& user = s.table(QStringLiteral("SystemUser"));
    sysColumn(user, QStringLiteral("UseCode"),
              [](Table& t) { t.text(QStringLiteral("UseCode"), 20, true); });
    sysColumn(user, QStringLiteral("UseName"),
              [](Table& t) { t.text(QStringLiteral("UseName"), 40, true); });
    sysColumn(user, QStringLiteral("Duty"), [](Table& t) { t.text(QStringLiteral("Duty"), 20); });
    sysColumn(user, QStringLiteral("Passwords"),
              [](Table& t) { t.text(QStringLiteral("Passwords"), 255); });
    // The key is set only when nobody has declared one, so a key chosen by an earlier declaration
    // of the table stays in force. The other primaryKey checks below follow the same rule.
    if (user.primaryKey.isEmpty()) user.key({QStringLiteral("UseCode")});

    // Rights per user and module; "ㄨ" in a right column denies it.
    Table& um = s.table(QStringLiteral("UserModule"));
    sysColumn(um, QStringLiteral("UseCode"),
              [](Table& t) { t.text(QStringLiteral("UseCode"), 20, true); });
    sysColumn(um, QStringLiteral("ModuleId"),
              [](Table& t) { t.text(QStringLiteral("ModuleId"), 50, true); });
    sysColumn(um, QStringLiteral("ModuleName"),
              [](Table& t) { t.text(QStringLiteral("ModuleName"), 60); });
    // These nine names are repeated in addModuleSeed, which fills the columns. A right added or
    // renamed here has to be changed there too.
    for (const char* right :
         {"RBrow", "RAdd", "REdit", "RDelete", "RRun", "RPrint", "Rface", "RCheck", "RReCheck"}) {
        const QString col = QString::fromLatin1(right);
        sysColumn(um, col, [&](Table& t) { t.text(col, 4); });
    }
    sysColumn(um, QStringLiteral("Sortmst"),
              [](Table& t) { t.text(QStringLiteral("Sortmst"), 30); });
    sysColumn(um, QStringLiteral("Sortdlt"),
              [](Table& t) { t.text(QStringLiteral("Sortdlt"), 30); });
    sysColumn(um, QStringLiteral("OrderId"),
              [](Table& t) { t.integer(QStringLiteral("OrderId")); });
    // The key is the pair: one user has a row for each module and one module a row for each user,
    // but the same pair can't occur twice.
    if (um.primaryKey.isEmpty()) um.key({QStringLiteral("UseCode"), QStringLiteral("ModuleId")});

    // Captions of the modules (forms and system functions).
    Table& sm = s.table(QStringLiteral("SystemModule"));
    sysColumn(sm, QStringLiteral("ModuleCode"),
              [](Table& t) { t.text(QStringLiteral("ModuleCode"), 50, true); });
    sysColumn(sm, QStringLiteral("ModuleName"),
              [](Table& t) { t.text(QStringLiteral("ModuleName"), 60); });
    if (sm.primaryKey.isEmpty()) sm.key({QStringLiteral("ModuleCode")});

    // Document kinds and their two-letter number prefixes.
    Table& bt = s.table(QStringLiteral("BillType"));
    sysColumn(bt, QStringLiteral("BillCode"),
              [](Table& t) { t.text(QStringLiteral("BillCode"), 30, true); });
    sysColumn(bt, QStringLiteral("BillType"),
              [](Table& t) { t.text(QStringLiteral("BillType"), 2, true); });
    sysColumn(bt, QStringLiteral("BillName"),
              [](Table& t) { t.text(QStringLiteral("BillName"), 40); });
    // No primary key is set for this table here; BillCode is named as the column that identifies a
    // seeded row.
    bt.seedKeyed({QStringLiteral("BillCode")});

    // Which tables a form works on (IsMaster 1 = master, 0 = detail, or the
    // grid table of a query window).
    Table& mt = s.table(QStringLiteral("ModuleTable"));
    sysColumn(mt, QStringLiteral("ModuleCode"),
              [](Table& t) { t.text(QStringLiteral("ModuleCode"), 50, true); });
    sysColumn(mt, QStringLiteral("TableCode"),
              [](Table& t) { t.text(QStringLiteral("TableCode"), 50, true); });
    sysColumn(mt, QStringLiteral("IsMaster"),
              [](Table& t) { t.boolean(QStringLiteral("IsMaster")); });
    mt.index({QStringLiteral("ModuleCode")});
    // IsMaster is part of the seed key, so the same form and table with 1 and with 0 count as two
    // different rows.
    mt.seedKeyed(
        {QStringLiteral("ModuleCode"), QStringLiteral("TableCode"), QStringLiteral("IsMaster")});

    // Grid layouts per table code and user.
    Table& ts = s.table(QStringLiteral("TableStructure"));
    sysColumn(ts, QStringLiteral("AutoId"), [](Table& t) { t.identity(QStringLiteral("AutoId")); });
    sysColumn(ts, QStringLiteral("TableCode"),
              [](Table& t) { t.text(QStringLiteral("TableCode"), 50, true); });
    sysColumn(ts, QStringLiteral("ColumnsCode"),
              [](Table& t) { t.text(QStringLiteral("ColumnsCode"), 50, true); });
    sysColumn(ts, QStringLiteral("ColumnsName"),
              [](Table& t) { t.text(QStringLiteral("ColumnsName"), 60); });
    sysColumn(ts, QStringLiteral("TableOrder"), [](Table& t) {
        t.integer(QStringLiteral("TableOrder"), false, QStringLiteral("0"));
    });
    sysColumn(ts, QStringLiteral("ColumnsType"),
              [](Table& t) { t.text(QStringLiteral("ColumnsType"), 20); });
    sysColumn(ts, QStringLiteral("ColumnsLength"), [](Table& t) {
        t.integer(QStringLiteral("ColumnsLength"), false, QStringLiteral("0"));
    });
    sysColumn(ts, QStringLiteral("DecimalLength"), [](Table& t) {
        t.integer(QStringLiteral("DecimalLength"), false, QStringLiteral("0"));
    });
    for (const char* flag : {"IsKey", "IsVisible", "IsNull", "IsShow"}) {
        const QString col = QString::fromLatin1(flag);
        sysColumn(ts, col, [&](Table& t) { t.boolean(col); });
    }
    sysColumn(ts, QStringLiteral("Annotate"),
              [](Table& t) { t.text(QStringLiteral("Annotate"), 100); });
    sysColumn(ts, QStringLiteral("DefaultValue"),
              [](Table& t) { t.text(QStringLiteral("DefaultValue"), 100); });
    sysColumn(ts, QStringLiteral("ColumnsNameb"),
              [](Table& t) { t.text(QStringLiteral("ColumnsNameb"), 60); });
    sysColumn(ts, QStringLiteral("UseCode"),
              [](Table& t) { t.text(QStringLiteral("UseCode"), 20); });
    // The index covers the lookup of one user's layout for one table. The seed key below adds
    // ColumnsCode, since such a layout has a row for each grid column. UseCode has to be in that
    // key because addGridLayout writes the same table and column once for each of two users.
    ts.index({QStringLiteral("TableCode"), QStringLiteral("UseCode")});
    ts.seedKeyed(
        {QStringLiteral("TableCode"), QStringLiteral("ColumnsCode"), QStringLiteral("UseCode")});

    // The account set's single parameter row.
    Table& ai = s.table(QStringLiteral("AcctInfo"));
    // These three helpers keep the long list below to one line for each parameter. The name
    // becomes a QString once and serves both the check and the new column. Integer parameters get
    // the default "0"; text and boolean ones are declared without a default.
    auto aiText = [&](const char* name, int size) {
        const QString col = QString::fromLatin1(name);
        sysColumn(ai, col, [&](Table& t) { t.text(col, size); });
    };
    auto aiInt = [&](const char* name) {
        const QString col = QString::fromLatin1(name);
        sysColumn(ai, col, [&](Table& t) { t.integer(col, false, QStringLiteral("0")); });
    };
    auto aiBool = [&](const char* name) {
        const QString col = QString::fromLatin1(name);
        sysColumn(ai, col, [&](Table& t) { t.boolean(col); });
    };
    aiText("AcctName", 60);
    aiText("DBName", 30);
    aiText("CorpName", 100);
    aiText("Tel", 40);
    aiText("Addr", 100);
    // Memo, numeric and date parameters have no helper, so they call sysColumn directly.
    sysColumn(ai, QStringLiteral("PubData"), [](Table& t) { t.memo(QStringLiteral("PubData")); });
    aiText("ReportTitle", 100);
    sysColumn(ai, QStringLiteral("TaxRate"),
              [](Table& t) { t.numeric(QStringLiteral("TaxRate"), 9, 4); });
    aiInt("QuantDeci");
    aiInt("PriceDeci");
    aiInt("SumDeci");
    aiBool("IfExcess");
    aiBool("IfBackup");
    aiBool("IfAlert");
    aiBool("IfTaxPrice");
    aiBool("IsBrow");
    aiBool("IfAutoOrd");
    aiInt("BillLen");
    aiBool("IsStart");
    sysColumn(ai, QStringLiteral("StartDate"),
              [](Table& t) { t.date(QStringLiteral("StartDate")); });
    aiInt("StkPriceType");
    aiBool("IsBarcode");
    aiBool("IsOtherUnit");
    aiBool("IsNoHint");
    aiText("SelPrice", 20);
    aiBool("IsSelAcct");

    // The operation log. UseCode receives the user's name and is as wide as
    // SystemUser.UseName.
    Table& log = s.table(QStringLiteral("SystemLog"));
    sysColumn(log, QStringLiteral("LogId"), [](Table& t) { t.identity(QStringLiteral("LogId")); });
    sysColumn(log, QStringLiteral("UseCode"),
              [](Table& t) { t.text(QStringLiteral("UseCode"), 40); });
    // At 60 this is wider than SystemModule.ModuleCode (50) and equal to SystemModule.ModuleName,
    // so a module's caption fits here as well as its code.
    sysColumn(log, QStringLiteral("ModuleCode"),
              [](Table& t) { t.text(QStringLiteral("ModuleCode"), 60); });
    sysColumn(log, QStringLiteral("IntoTime"),
              [](Table& t) { t.dateTime(QStringLiteral("IntoTime")); });
    sysColumn(log, QStringLiteral("OutTime"),
              [](Table& t) { t.dateTime(QStringLiteral("OutTime")); });
    sysColumn(log, QStringLiteral("Type"), [](Table& t) { t.text(QStringLiteral("Type"), 8); });

    // Closed months: a row for a year and month closes it. Month closing adds
    // its statistics columns to this table.
    Table& ms = s.table(QStringLiteral("MonStat"));
    sysColumn(ms, QStringLiteral("Years"),
              [](Table& t) { t.integer(QStringLiteral("Years"), true); });
    sysColumn(ms, QStringLiteral("Months"),
              [](Table& t) { t.integer(QStringLiteral("Months"), true); });
    sysColumn(ms, QStringLiteral("Dates"), [](Table& t) { t.date(QStringLiteral("Dates")); });
    // Year and month together form the key, so a month can be closed by one row at most.
    if (ms.primaryKey.isEmpty()) ms.key({QStringLiteral("Years"), QStringLiteral("Months")});

    // The save key of each new document (frame/core/SaveKeys.h): a save whose
    // outcome the window could not learn, made again, finds the document it
    // stored instead of storing it twice. A document's delete removes its key
    // (by number); the day's first save of a kind the keys past their age.
    s.table(QStringLiteral("SaveKeys"))
        .text(QStringLiteral("SaveKey"), 40, true)
        .text(QStringLiteral("TableCode"), 30, true)
        .text(QStringLiteral("BillNo"), 30, true)
        .dateTime(QStringLiteral("SavedAt"))
        .key({QStringLiteral("SaveKey")})
        .index({QStringLiteral("BillNo")});

    // The built-in super user "Admin" (no password until one is set).
    s.seed(QStringLiteral("SystemUser"), {QStringLiteral("UseCode"), QStringLiteral("UseName"),
                                          QStringLiteral("Duty"), QStringLiteral("Passwords")})
            .rows
        << QVariantList{QStringLiteral("Admin"), QStringLiteral("系统管理员"),
                        QStringLiteral("超级用户"), QString()};
}

// Registers one module with two rows: its caption in SystemModule and its rights in UserModule
// under the user code "000000". No rights row is written for "Admin" here, unlike addGridLayout,
// which writes rows for both codes.
void addModuleSeed(Schema& s, const ModuleSeed& m) {
    s.seed(QStringLiteral("SystemModule"),
           {QStringLiteral("ModuleCode"), QStringLiteral("ModuleName")})
            .rows
        << QVariantList{m.moduleId, m.moduleName};
    // cols and row grow in step: six fixed entries here, then nine rights from the loop, fifteen
    // in each. A column inserted in one list without its value at the same place in the other
    // would shift all later values.
    QStringList cols{QStringLiteral("UseCode"),    QStringLiteral("ModuleId"),
                     QStringLiteral("ModuleName"), QStringLiteral("Sortmst"),
                     QStringLiteral("Sortdlt"),    QStringLiteral("OrderId")};
    QVariantList row{
        QStringLiteral("000000"), m.moduleId, m.moduleName, m.sortMst, m.sortDlt, m.orderId};
    // The order matters: mark i of the module's mark string goes to rights[i]. Reordering the
    // names would change the meaning of the marks that callers pass.
    static const char* const rights[] = {"RBrow",  "RAdd",  "REdit",  "RDelete", "RRun",
                                         "RPrint", "Rface", "RCheck", "RReCheck"};
    // The bound must equal the number of names in rights. For example, marks "√⊙" give RBrow "√",
    // RAdd "⊙" and "√" for the seven others; marks after the ninth are ignored.
    for (int i = 0; i < 9; ++i) {
        cols << QString::fromLatin1(rights[i]);
        // "√" granted, "⊙" not applicable; a mark string shorter than nine gives "√".
        row << (i < m.marks.size() ? QString(m.marks.at(i)) : QStringLiteral("√"));
    }
    s.seed(QStringLiteral("UserModule"), cols).rows << row;
}

namespace {

// The one place that fixes the column order of layout seeds. layoutRow has to return its eleven
// values in exactly this order.
SeedRows& layoutSeed(Schema& s) {
    return s.seed(
        QStringLiteral("TableStructure"),
        {QStringLiteral("TableCode"), QStringLiteral("ColumnsCode"), QStringLiteral("ColumnsName"),
         QStringLiteral("ColumnsNameb"), QStringLiteral("TableOrder"),
         QStringLiteral("ColumnsLength"), QStringLiteral("DecimalLength"), QStringLiteral("IsKey"),
         QStringLiteral("IsVisible"), QStringLiteral("IsShow"), QStringLiteral("UseCode")});
}

// Builds one TableStructure row. The caption fills both ColumnsName and ColumnsNameb, the flags
// become 1 or 0, and IsShow is 1 for every row. For example, {"Price", "单价", 70, 4, false} at
// order 11 gives length 70, decimals 4 and IsVisible 0.
QVariantList layoutRow(const QString& tableCode, const LayoutColumn& c, int order, bool key,
                       const QString& user) {
    // Captions hold Chinese text and need UTF-8 decoding; fromLatin1, which is enough for the
    // column names, would turn each byte into a character of its own.
    const QString caption = QString::fromUtf8(c.caption);
    return {tableCode,
            QString::fromLatin1(c.column),
            caption,
            caption,
            order,
            c.width,
            c.decimals,
            key ? 1 : 0,
            c.visible ? 1 : 0,
            1,
            user};
}

}  // namespace

// Writes the whole layout twice, once for each user code, so five columns give ten rows. An empty
// column list adds none.
void addGridLayout(Schema& s, const QString& tableCode, const QList<LayoutColumn>& columns,
                   bool firstIsKey) {
    SeedRows& seed = layoutSeed(s);
    for (const char* user : {"000000", "Admin"}) {
        // Numbering restarts for each user, so both get the same TableOrder values, beginning at
        // 1.
        int order = 0;
        for (const LayoutColumn& c : columns) {
            ++order;
            seed.rows << layoutRow(tableCode, c, order, firstIsKey && order == 1,
                                   QString::fromLatin1(user));
        }
    }
}

// Adds a single key row that belongs to no user code. Its order 0 puts it ahead of the columns
// from addGridLayout, and it is marked as key whatever its position; its visibility still comes
// from the column passed in.
void addLayoutKey(Schema& s, const QString& tableCode, const LayoutColumn& key) {
    layoutSeed(s).rows << layoutRow(tableCode, key, 0, true, QString());
}

// Starts with the five goods columns and appends the caller's own in the order given. GoodsId is
// therefore the column that gets the key flag when the list goes to addGridLayout with firstIsKey
// set.
QList<LayoutColumn> goodsLineLayout(std::initializer_list<LayoutColumn> more) {
    QList<LayoutColumn> columns{{"GoodsId", "商品编码", 80, 0},
                                {"GoodsName", "商品名称", 120, 0},
                                {"Model", "型号", 70, 0},
                                {"Standard", "规格", 70, 0},
                                {"Unit", "单位", 40, 0}};
    columns.append(QList<LayoutColumn>(more));
    return columns;
}

// The order of the list is the order on the grid, since addGridLayout numbers by position: goods,
// storages, quantities and amounts, optional cost, then barcode and origin. One storage column
// gives 5 + 1 + 7 + 2 = 15 columns, or 17 with cost.
QList<LayoutColumn> stockLineLayout(std::initializer_list<LayoutColumn> storages, bool cost) {
    QList<LayoutColumn> cols = goodsLineLayout(storages);
    // A trailing false hides a column but still gives it a layout row, with IsVisible 0.
    cols << QList<LayoutColumn>{{"QtyUnit", "辅助数量", 60, 2, false},
                                {"Unit1", "辅助单位", 50, 0, false},
                                {"QtyRate", "换算率", 50, 2, false},
                                {"Quantity", "数量", 60, 2},
                                {"Price", "单价", 70, 4},
                                {"Sums", "金额", 80, 2},
                                {"ReMarks", "备注", 100, 0}};
    // The cost pair goes in before the last two columns and moves them: with one storage column,
    // Barcode is at 14 without cost and at 16 with it.
    if (cost)
        cols << LayoutColumn{"CostPrice", "成本价", 70, 4, false}
             << LayoutColumn{"CostSum", "成本金额", 80, 2, false};
    cols << LayoutColumn{"Barcode", "条形码", 90, 0, false}
         << LayoutColumn{"Factory", "产地", 80, 0, false};
    return cols;
}

}  // namespace erp::schema
