#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <deque>
#include <functional>
#include <initializer_list>

namespace erp::db {
class Connection;
class Dialect;
}  // namespace erp::db

namespace erp::schema {

// Column kinds, each rendered for both engines. Dates and times are ISO text.
enum class ColType {
    Integer,   // 32-bit integer
    BigInt,    // 64-bit integer
    Float,     // double precision
    Numeric,   // NUMERIC(size, scale): amounts, prices, quantities
    Text,      // VARCHAR(size)
    Memo,      // unbounded text
    Date,      // "yyyy-MM-dd"
    DateTime,  // "yyyy-MM-dd hh:mm:ss"
    Bool,      // 0 / 1
    Blob,      // bytes
};

struct Column {
    QString name;
    ColType type = ColType::Text;
    int size = 0;
    int scale = 0;
    bool notNull = false;
    bool identity = false;  // identity columns are the table's primary key
    // A text whose size counts the bytes of the Chinese code page (GBK: a
    // Chinese character takes two), not characters.
    bool codePageBytes = false;
    QString defaultValue;  // a portable SQL literal, e.g. "0" or "'未审核'"
};

struct Index {
    QString name;
    QStringList columns;
    bool unique = false;
    // A partial index: only the rows this portable condition holds for (no
    // table alias). A statement reads it only where its own WHERE has the
    // same terms, written the same way (SQLite matches them literally).
    QString where;
};

struct Table {
    QString name;
    QList<Column> columns;
    QStringList primaryKey;  // used when the table has no identity column
    // Tells seed rows apart where neither the primary key nor a unique index
    // does (an upgrade writes a seed row only when no row has these values).
    QStringList seedKey;
    QList<Index> indexes;
    // SQLite keeps the rows in the primary key's order, in the key's own
    // tree (WITHOUT ROWID): a read in key order needs no second lookup.
    bool keyOrdered = false;

    const Column* column(const QString& name) const;

    // Fluent building, e.g. t.text("Id", 20, true).numeric("Price", 18, 6)
    Table& identity(const QString& name);
    Table& integer(const QString& name, bool notNull = false, const QString& def = {});
    Table& bigint(const QString& name, bool notNull = false, const QString& def = {});
    Table& real(const QString& name, bool notNull = false, const QString& def = {});
    Table& numeric(const QString& name, int precision = 19, int scale = 6,
                   const QString& def = QStringLiteral("0"));
    Table& text(const QString& name, int size, bool notNull = false, const QString& def = {});
    // A text of at most `bytes` bytes in the Chinese code page.
    Table& codePageText(const QString& name, int bytes);
    Table& memo(const QString& name);
    Table& date(const QString& name, bool notNull = false);
    Table& dateTime(const QString& name, bool notNull = false);
    Table& boolean(const QString& name, const QString& def = QStringLiteral("0"));
    Table& blob(const QString& name);
    Table& key(const QStringList& columns);
    Table& index(const QStringList& columns, const QString& name = {}, const QString& where = {});
    // A unique index; with `where`, only over the rows that condition holds
    // for (then named `indexName`, so that an older whole one can be retired).
    Table& unique(const QStringList& columns, const QString& where = {},
                  const QString& indexName = {});
    Table& seedKeyed(const QStringList& columns);
    Table& orderedByKey();
};

// Whether `ix` of `t` is served by another of its indexes: a plain index whose
// columns lead a longer index of the table (or repeat an earlier one) finds
// nothing that one does not, and costs a page more at every write. Such an
// index is not made, and an upgrade drops it.
bool IndexCoveredByAnother(const Table& t, const Index& ix);

struct View {
    QString name;
    QString sql;  // portable SELECT
    // A view that needs one of the dialect's expressions (date arithmetic)
    // renders its SELECT per engine; `sql` is then empty.
    std::function<QString(const db::Dialect&)> render;
    QString sqlFor(const db::Dialect& dialect) const { return render ? render(dialect) : sql; }
};

// A table the database keeps from another through triggers (an aggregate
// that readers take in place of summing the source's rows): every insert,
// update and delete of the source changes it in the same statement, whoever
// writes. `create` makes the triggers (PostgreSQL: their function too),
// `drop` removes them if they exist, `refill` rebuilds the table from the
// source (run by every upgrade, after the triggers are made anew).
struct KeptTable {
    QString table;
    QString source;
    std::function<QStringList(const db::Dialect&)> create;
    std::function<QStringList(const db::Dialect&)> drop;
    QStringList refill;  // portable statements
    // The one column of `table` kept (a figure each row holds of its own
    // source rows); empty when the database keeps the whole table.
    QString column;
};

// Rows written when an account set is created.
struct SeedRows {
    QString table;
    QStringList columns;
    QList<QVariantList> rows;
};

// The account-set database: tables, views and seed rows, rendered for either
// engine from this one source.
class Schema {
  public:
    // 2: the stock journal's indexes for the stock as of a date and the ledger.
    // 3: the month tables, the query views and the money vouchers.
    // 4: the stock documents and the opening stock.
    // 5: bills of materials, production plans and tasks, material issues and returns.
    // 6: the separate supplier list, the members and the member query.
    // 7: the assembly and dismantling bill and the mix bill, the quotations, the
    //    ledgers' views; seed rows an older set lacks are written.
    // 8: the salesman performance view and the purchase and sales query windows.
    // 9: the stock view's OrdQty and OverQty, the stock queries' modules and layouts.
    // 10: the wage items, basic pay, wage tables and piece-work.
    // 11: the rights of clearing, year closing, backup, restore, repair and the
    //     start-up alerts, and the alerts' layouts.
    // 12: the returns and invoices; the payable and receivable views count returns;
    //     the document browser's rights and layouts.
    // 13: the open amounts by document count returns once and leave reversed
    //     documents out; the partner accounts' indexes; returns in the
    //     counterparty statements; the return lists and statistics.
    // 14: the fixed assets: register, opening values, movements and their windows.
    // 15: the expense and income line views, the statistics' and analyses' modules and layouts.
    // 16: the payable and receivable views count the voucher that cancels a
    //     reversed return's refund; the document browser's lists of returns.
    // 17: the completion acceptance, the cost allocation, the product stock-in
    //     and the rules of the material requirements calculation.
    // 18: the fixed-asset movements' covering index for the period summary.
    // 19: the money vouchers by kind, for the open amounts' set-offs.
    // 20: the layouts of the material requirements planning's grids.
    // 21: the production queries: task progress, task material against stock and
    //     the completed acceptances' costs; the issue lists' date indexes.
    // 22: the lines of red copies carry the reversing sign in their cost and
    //     tax-inclusive amount; the document browser's list of product stock-ins.
    // 23: the stock journal's month sums kept by triggers (GsInOutMonth); the
    //     indexes of the partner accounts' joins.
    // 24: the open amount of each sales issue and purchase receipt kept on the
    //     document by triggers (OpenSum).
    // 25: an index whose columns lead another index of its table is dropped
    //     (each one more page written at every save, and nothing it serves that
    //     the longer one does not).
    // 26: the change stamp RowVer of the rows windows edit whole (documents'
    //     master rows, master-data records), checked by every save and delete.
    // 27: the partners' month figures kept by triggers (PartnerMonth), which a
    //     partner's balance reads in place of his documents.
    // 28: the change stamp of the bills of materials and the piece-work entries.
    // 29: the index of the open sales issues and purchase receipts holds only
    //     the documents that stand open (the aging reads it whole).
    // 30: the stock journal's month sums indexed by month (a period's whole
    //     months read from them alone).
    // 31: the query windows' grid tables registered as their modules' own
    //     (ModuleTable IsMaster 0), where their column dialog finds them.
    // 32: the save keys of new documents (SaveKeys); change stamps on the rows
    //     of the wage windows' lists.
    // 33: every module's rights row in a group of the rights editor's tree.
    // 34: a mix bill's product no longer unique among the recipes.
    // 35: the save keys indexed by number (a document's delete removes its
    //     key).
    // 36: the currency list's module id is its window's name; its rights rows
    //     carried over.
    // 37: a wage table holds an employee once but any number of lines without
    //     one; the wage items carry the change stamp.
    static constexpr int kVersion = 37;

    // The whole account-set schema as assembled from every subsystem's part.
    static const Schema& accountSet();

    Table& table(const QString& name);  // adds the table, or returns the one added
    void view(const QString& name, const QString& sql);
    void view(const QString& name, std::function<QString(const db::Dialect&)> render);
    // The reference stays valid while more seeds are added.
    SeedRows& seed(const QString& table, const QStringList& columns);
    void keep(KeptTable kept);
    // An index an older set was made with that this one no longer has (one
    // replaced by another name): an upgrade drops it.
    void retireIndex(const QString& name);
    // A module whose id changed: an upgrade moves its rows (every user's
    // rights, its registration and its tables) from the old id to the new.
    void renameModule(const QString& from, const QString& to);

    const QList<Table>& tables() const { return tables_; }
    const QList<View>& views() const { return views_; }
    const std::deque<SeedRows>& seeds() const { return seeds_; }
    const QList<KeptTable>& keptTables() const { return kept_; }
    const QStringList& retiredIndexes() const { return retiredIndexes_; }
    const QList<QPair<QString, QString>>& renamedModules() const { return renamedModules_; }
    const Table* findTable(const QString& name) const;

    // DDL for one engine, in creation order: tables, then indexes, then views,
    // then the triggers of the kept tables.
    QStringList createStatements(const db::Dialect& dialect) const;
    static QString columnType(const db::Dialect& dialect, const Column& column);

    // Creates every table, index and view and writes the seed rows and the
    // version, in one transaction on an empty database.
    void create(db::Connection& conn) const;
    // Adds what an older database lacks: missing tables, columns, indexes,
    // views and seed rows (a seed row is missing when no row has its key).
    // Existing rows are kept. Returns the number of objects and rows added.
    int upgrade(db::Connection& conn) const;
    // The version an account set was made or last upgraded with (0: none kept).
    static int storedVersion(db::Connection& conn);
    // Upgrades an account set of an older version (run when it is opened);
    // true when it did.
    bool upgradeIfOlder(db::Connection& conn) const;

  private:
    QStringList tableStatements(const db::Dialect& dialect, const Table& t) const;
    QStringList indexStatements(const db::Dialect& dialect, const Table& t) const;

    QList<Table> tables_;
    QList<View> views_;
    QList<KeptTable> kept_;
    QStringList retiredIndexes_;
    QList<QPair<QString, QString>> renamedModules_;
    // A deque: the rows a part holds on to stay where they are while later
    // parts add theirs.
    std::deque<SeedRows> seeds_;
};

// Each subsystem's part of the account-set schema.
void addSystemTables(Schema& schema);  // users, rights, modules, layouts, AcctInfo, log, MonStat

// A module (form or system function): its SystemModule caption and the rights
// row of the template user "000000" that every new user copies. `marks` holds
// one mark per right in the order RBrow RAdd REdit RDelete RRun RPrint Rface
// RCheck RReCheck ("√" granted, "ㄨ" denied, "⊙" not applicable).
struct ModuleSeed {
    QString moduleId;
    QString moduleName;
    QString sortMst;
    QString sortDlt;
    int orderId = 0;
    QString marks;
};
void addModuleSeed(Schema& schema, const ModuleSeed& module);

// One column of a seeded grid layout: field, caption (UTF-8), width, decimals,
// and whether the grid shows it at first.
struct LayoutColumn {
    const char* column;
    const char* caption;
    int width;
    int decimals;
    bool visible = true;
};
// The grid layout `tableCode` (TableStructure rows) of the template user
// "000000" and of "Admin", the columns in their order; with `firstIsKey` the
// first column is the layout's key.
void addGridLayout(Schema& schema, const QString& tableCode, const QList<LayoutColumn>& columns,
                   bool firstIsKey = false);
// The key row of the layout `tableCode`, read whatever the user (no UseCode,
// TableOrder 0): the column a window finds the table's rows by.
void addLayoutKey(Schema& schema, const QString& tableCode, const LayoutColumn& key);
// A document line grid: the goods columns it opens with (code, name, model,
// standard, unit), then `more`.
QList<LayoutColumn> goodsLineLayout(std::initializer_list<LayoutColumn> more);
// A stock document's line grid: the goods, the warehouses it names, the
// quantities, price and sum, the cost where the document moves stock at cost,
// then the barcode and origin.
QList<LayoutColumn> stockLineLayout(std::initializer_list<LayoutColumn> storages, bool cost);

// Writes the sample account set's small data set (a few goods, partners,
// warehouses, departments, staff and accounts) into the tables of `schema`
// that exist, restricted to their columns. Returns the rows written.
int fillSampleData(db::Connection& conn, const Schema& schema);
void addStockJournalTables(Schema& schema);  // GoodsStock, GsInOutDlt, FundGetPayDlt
void addMasterTables(Schema& schema);  // goods, partners, storages, staff, accounts, categories
void addLookupTables(Schema& schema);  // lookups' stored modes and layouts, BriefSet, OtherType
void addReportTables(Schema& schema);  // Reportbill: the report templates of each class
void addTradeTables(Schema& schema);   // receipts, issues, orders, payments, their views and forms
void addQueryViews(Schema& schema);    // the stock views and the indexes of the query conditions
void addAdminTables(Schema& schema);   // month tables, AcctInfo's company columns, admin modules
void addTradeQueryTables(Schema& schema);  // purchase and sales queries: salesman view, windows
void addFinQueryTables(Schema& schema);    // ledgers: statement lines, account line views, grids
void addBillQueryTables(Schema& schema);   // the document browser: its module and list layouts
void addStockTables(Schema& schema);       // stock documents, opening stock, their views and forms
void addFundTables(Schema& schema);  // money vouchers, transfers, adjustments, open-document views
void addFinStatTables(
    Schema& schema);  // expense ledgers and summaries, statistics, period analyses
void addProductionTables(Schema& schema);  // BOMs, plans, tasks, material issues and returns
void addStockQueryTables(Schema& schema);  // stock queries: modules, layouts, count-sheet report
void addProdQueryTables(Schema& schema);   // production queries: views, modules, layouts
void addWagesTables(Schema& schema);       // wage items, basic pay, wage tables, piece-work
void addFixMatTables(Schema& schema);      // asset register, opening values, FixMat, QueryFixMat
// The change stamp column of the tables whose rows windows edit whole; run
// after every other part (it reads their ModuleTable seed rows).
void addRowStamps(Schema& schema);

}  // namespace erp::schema
