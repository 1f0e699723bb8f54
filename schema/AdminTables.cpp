// Administration: the figures that month closing stores per closed month
// (MonStat's figure columns and the five other month tables), the account
// set's company columns and the month up to which data was cleared, and the
// modules of users and rights, the log, the parameters and month closing.

#include <QString>
#include <QVariant>
#include <functional>
#include <utility>

#include "schema/Schema.h"

namespace erp::schema {

namespace {

// Adds the columns a table lacks (MonStat and AcctInfo are begun by the system part).
void adminColumn(Table& t, const QString& name, const std::function<void(Table&)>& add) {
    if (!t.column(name)) add(t);
}

// The year, month and closing date that every month table but MonBalance carries.
void adminMonthKey(Table& t, bool withDates = true) {
    adminColumn(t, QStringLiteral("Years"),
                [](Table& x) { x.integer(QStringLiteral("Years"), true); });
    adminColumn(t, QStringLiteral("Months"),
                [](Table& x) { x.integer(QStringLiteral("Months"), true); });
    if (withDates)
        adminColumn(t, QStringLiteral("Dates"), [](Table& x) { x.date(QStringLiteral("Dates")); });
}

// Figures: NUMERIC(19,4). `nullable` figures have no default (MonSale's sums
// stay null for a month without sales).
void adminFigures(Table& t, std::initializer_list<const char*> names, bool nullable = false) {
    for (const char* n : names) {
        const QString name = QString::fromLatin1(n);
        adminColumn(t, name, [&](Table& x) {
            x.numeric(name, 19, 4, nullable ? QString() : QStringLiteral("0"));
        });
    }
}

}  // namespace

namespace {

// The grid layouts of the start-up alerts' five lists, for the template user
// and the administrator.
void adminAlertLayouts(Schema& s) {
    using Col = LayoutColumn;
    const auto stock = [](const char* limit, const char* limitCaption, const char* over) {
        return QList<Col>{{"GoodsId", "商品编号", 90, 0},  {"GoodsName", "商品名称", 140, 0},
                          {"Unit", "单位", 40, 0},         {"Model", "型号", 70, 0},
                          {"Standard", "规格", 70, 0},     {"StorageName", "仓库", 80, 0},
                          {"StockQty", "库存数量", 80, 2}, {limit, limitCaption, 80, 2},
                          {"OrdInqty", "进货在途", 80, 2}, {"OrdOutqty", "销售待发", 80, 2},
                          {"OverQty", over, 80, 2}};
    };
    const auto order = [](const char* who) {
        return QList<Col>{{"Dates", "日期", 80, 0},
                          {"BillNo", "订单编号", 100, 0},
                          {"Client", who, 80, 0},
                          {"ClientName", "单位名称", 150, 0},
                          {"GiveDate", "交货日期", 80, 0},
                          {"GivePlace", "交货地点", 100, 0},
                          {"OriginalNo", "原始单号", 90, 0},
                          {"Sums", "金额", 90, 2}};
    };
    const QList<std::pair<const char*, QList<Col>>> lists = {
        {"QryStkAlert1", stock("MaxQuantity", "库存上限", "超出数量")},
        {"QryStkAlert2", stock("MinQuantity", "库存下限", "短缺数量")},
        {"QryGetLimitNot",
         {{"BillNo", "单据编号", 100, 0},
          {"Dates", "日期", 80, 0},
          {"Name", "客户名称", 150, 0},
          {"TotalSum", "应收金额", 90, 2},
          {"PaySum", "已收金额", 90, 2},
          {"NotPaySum", "未收金额", 90, 2}}},
        {"QryOrderInLimit", order("供应商编号")},
        {"QryOrderOutLimit", order("客户编号")}};
    for (const auto& [code, cols] : lists) addGridLayout(s, QString::fromLatin1(code), cols);
}

}  // namespace

void addAdminTables(Schema& s) {
    // One row per closed month: what makes the month closed, and its business amounts.
    Table& monStat = s.table(QStringLiteral("MonStat"));
    adminMonthKey(monStat);
    adminFigures(monStat, {"InSum",      "InTSum",      "OutSum",     "OutTSum",      "OtherOutSum",
                           "OtherInSum", "GraspSum",    "GetSum",     "PaySum",       "OtherSum",
                           "FareSum",    "CostSum",     "ChgCostSum", "OtherOutCome", "CheckSum",
                           "StockSum",   "MoveCostSum", "ProdInSum",  "CombInSum",    "CombOutSum",
                           "MatOutSum",  "MatInSum"});

    // Sales of the month, net of returns, with their cost.
    Table& monSale = s.table(QStringLiteral("MonSale"));
    adminMonthKey(monSale);
    adminFigures(
        monSale,
        {"Quantity", "OutSum", "BackQty", "BackSum", "NetQty", "NetSum", "CostSum", "GainSum"},
        /*nullable=*/true);
    if (monSale.primaryKey.isEmpty())
        monSale.key({QStringLiteral("Years"), QStringLiteral("Months")});

    // Each cash or bank account's balance over the month.
    Table& monBalance = s.table(QStringLiteral("MonBalance"));
    adminMonthKey(monBalance, /*withDates=*/false);
    adminColumn(monBalance, QStringLiteral("AccountNo"),
                [](Table& x) { x.text(QStringLiteral("AccountNo"), 30, true); });
    adminFigures(monBalance, {"FirstSum", "GetSum", "PaySum", "LastSum"});
    if (monBalance.primaryKey.isEmpty())
        monBalance.key(
            {QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("AccountNo")});

    // Each customer's receivable and each supplier's payable over the month.
    Table& monAccount = s.table(QStringLiteral("MonAccount"));
    adminMonthKey(monAccount);
    adminColumn(monAccount, QStringLiteral("Client"),
                [](Table& x) { x.text(QStringLiteral("Client"), 30); });
    adminColumn(monAccount, QStringLiteral("Supplier"),
                [](Table& x) { x.text(QStringLiteral("Supplier"), 30); });
    adminFigures(monAccount, {"TotalPay", "BePay", "NotPay", "firNotpay"});
    monAccount.index({QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Client")});
    monAccount.index(
        {QStringLiteral("Years"), QStringLiteral("Months"), QStringLiteral("Supplier")});

    // Assets and liabilities at the end of the month.
    Table& monAcctStat = s.table(QStringLiteral("MonAcctStat"));
    adminMonthKey(monAcctStat);
    adminFigures(monAcctStat, {"StockSum", "Balance", "NotGet", "NotPay", "FixSum"});
    if (monAcctStat.primaryKey.isEmpty())
        monAcctStat.key({QStringLiteral("Years"), QStringLiteral("Months")});

    // The operating result of the month.
    Table& monGain = s.table(QStringLiteral("MonGainStat"));
    adminColumn(monGain, QStringLiteral("Id"), [](Table& x) { x.identity(QStringLiteral("Id")); });
    adminMonthKey(monGain);
    adminFigures(monGain, {"InSum", "OtherInSum", "OtherGetSum", "GetSum", "OutSum", "OtherOutSum",
                           "OtherPaySum", "OtherFareSum", "PaySum", "GainSum", "MoveSum", "CombSum",
                           "ProdInSum", "FixZjSum", "MatSum"});
    if (monGain.primaryKey.isEmpty())
        monGain.key({QStringLiteral("Years"), QStringLiteral("Months")});

    // The parameter dialog's company columns, and the month up to which the
    // business data was cleared (0 while nothing was): undo never reopens it.
    Table& acctInfo = s.table(QStringLiteral("AcctInfo"));
    for (const auto& [name, size] :
         {std::pair{"LawMan", 40}, std::pair{"Bank", 100}, std::pair{"BankNo", 60},
          std::pair{"TaxNo", 60}, std::pair{"PostCode", 20}}) {
        const QString col = QString::fromLatin1(name);
        adminColumn(acctInfo, col, [&](Table& x) { x.text(col, size); });
    }
    for (const char* n : {"ClearYear", "ClearMonth"}) {
        const QString col = QString::fromLatin1(n);
        adminColumn(acctInfo, col, [&](Table& x) { x.integer(col, false, QStringLiteral("0")); });
    }

    // The modules of this part: run rights only.
    const struct {
        const char* id;
        const char* name;
        int order;
    } modules[] = {
        {"FrmRightSet", "操作员及权限", 901}, {"FrmChangePassword", "更换口令", 902},
        {"FrmLog", "系统日志", 903},          {"FrmParameter", "帐套参数", 904},
        {"FrmMonthStat", "月结", 905},        {"FrmMonthStatRe", "反月结", 906},
        {"FrmStartAcct", "开帐", 907},        {"FrmClearData", "数据清理", 908},
        {"FrmYearStat", "年结", 909},         {"SysLogin", "重新登录", 911},
        {"SysBackup", "数据备份", 912},       {"SysRestore", "数据恢复", 913},
    };
    for (const auto& m : modules)
        addModuleSeed(s, {QString::fromLatin1(m.id), QString::fromUtf8(m.name),
                          QStringLiteral("系统"), QString(), m.order, QStringLiteral("⊙⊙⊙⊙√⊙⊙⊙⊙")});
    // The start-up alerts: viewed, printed, their layouts kept.
    addModuleSeed(s, {QStringLiteral("FrmMainAlert"), QStringLiteral("启动报警"),
                      QStringLiteral("系统"), QString(), 914, QStringLiteral("√⊙⊙⊙⊙√√⊙⊙")});
    adminAlertLayouts(s);
}

}  // namespace erp::schema
