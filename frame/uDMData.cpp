#include "frame/uDMData.h"

#include <QDateTime>
#include <QObject>

#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/OperationLog.h"
#include "frame/core/SystemUsers.h"
#include "frame/core/ValueChecks.h"
#include "frame/uFunction.h"
#include "platform/db/DataSetOwner.h"
#include "platform/server/AccountServer.h"
#include "platform/ui/ActionGuard.h"
#include "schema/Schema.h"
#include "schema/SchemaColumns.h"

namespace erp {

namespace {
std::unique_ptr<TDMData>& dmDataInstance() {
    static std::unique_ptr<TDMData> instance;
    return instance;
}

const QString kRightColumns[] = {
    QStringLiteral("RBrow"),   QStringLiteral("RAdd"),   QStringLiteral("REdit"),
    QStringLiteral("RDelete"), QStringLiteral("RRun"),   QStringLiteral("RPrint"),
    QStringLiteral("Rface"),   QStringLiteral("RCheck"), QStringLiteral("RReCheck")};
}  // namespace

namespace {
// Opens an account set's database; a file the engine finds is no database,
// or a damaged one, is told as a damaged account set.
std::unique_ptr<db::Connection> openAccountSet(const db::ConnectionSettings& settings) {
    try {
        return db::Connection::open(settings);
    } catch (const db::DbError& e) {
        bool ok = false;
        const int primary = e.nativeCode().toInt(&ok) & 0xff;  // SQLITE_CORRUPT, SQLITE_NOTADB
        if (settings.engine == db::Engine::SQLite && ok && (primary == 11 || primary == 26))
            throw db::DbError(db::DbError::Kind::Other, DamagedAccountSetMessage({e.message()}));
        throw;
    }
}
}  // namespace

TDMData::TDMData(const db::ConnectionSettings& settings) : conn_(openAccountSet(settings)) {
    // A damaged account set is noticed before anything writes to it: every
    // save would spread the damage into the books.
    const QStringList problems = server::AccountServer::quickCheck(*conn_);
    if (!problems.isEmpty())
        throw db::DbError(db::DbError::Kind::Other, DamagedAccountSetMessage(problems));
    // A set made by an older version gets what this one adds (indexes, columns).
    schema::Schema::accountSet().upgradeIfOlder(*conn_);
    stampAcctName();
    openDataSets();
}

QString DamagedAccountSetMessage(const QStringList& problems) {
    return QStringLiteral(
               "帐套数据库已经损坏，为免损坏扩大，不能再打开使用。\n"
               "请用最近的备份恢复该帐套（数据恢复），或与系统管理员联系。\n\n%1")
        .arg(problems.mid(0, 5).join(QLatin1Char('\n')));
}

TDMData::TDMData(std::unique_ptr<db::Connection> connection) : conn_(std::move(connection)) {
    stampAcctName();
    openDataSets();
}

TDMData::~TDMData() = default;

void TDMData::openDataSets() {
    acctInfo_ = std::make_unique<db::SqlQuery>(conn_.get());
    acctInfo_->name = QStringLiteral("ADOtAcctInfo");
    acctInfo_->setSql(QStringLiteral("select * from AcctInfo"));
    acctInfo_->open();
    holder_ = std::make_unique<QObject>();
    db::SetDataSetOwner(*acctInfo_, holder_.get());
    db::RegisterDataModule(holder_.get());
}

db::DataSet& TDMData::ADOtAcctInfo() {
    return *acctInfo_;
}

void TDMData::stampAcctName() {
    // Datasets on the account set read dates, flags and text sizes from its schema.
    schema::installColumnResolver();
    // Their write-backs refuse a text or a figure its column cannot hold.
    InstallWriteChecks();
    StampAcctName(*conn_, Rt().AcctName);
}

QString RightRefusalMessage(const QString& right) {
    static const QString messages[] = {
        QStringLiteral("对不起,你没有查询权限!"),   QStringLiteral("对不起,你没有新增权限!"),
        QStringLiteral("对不起,你没有修改权限!"),   QStringLiteral("对不起,你没有删除权限!"),
        QStringLiteral("对不起,你没有运行权限!"),   QStringLiteral("对不起,你没有打印权限!"),
        QStringLiteral("对不起,你没有表格列权限!"), QStringLiteral("对不起,你没有审核权限!"),
        QStringLiteral("对不起,你没有反审核权限!")};
    for (int i = 0; i < 9; ++i)
        if (kRightColumns[i].compare(right, Qt::CaseInsensitive) == 0) return messages[i];
    return {};
}

bool TDMData::CheckRight(const QString& moduleId, const QString& right, bool showMessage) {
    // The column name comes from code; it is still checked as an identifier and
    // must be a column of UserModule (SQLite would read an unknown quoted
    // name as a text literal and so grant the right).
    const QString column = conn_->dialect().identifier(right);
    if (userModuleColumns_.isEmpty())
        for (const QString& c : conn_->columnNames(QStringLiteral("UserModule")))
            userModuleColumns_.insert(c.toLower());
    if (!userModuleColumns_.contains(right.toLower()))
        throw db::DbError(db::DbError::Kind::Usage,
                          QStringLiteral("UserModule 没有权限列 %1").arg(right));
    // A kept statement: every button asks. The module id is matched without
    // regard to letter case ("frmOrderIn" and "FrmOrderIn" are one module), so
    // that no spelling of a caller skips a denial.
    const std::optional<QString> mark = ReadRightMark(*conn_, Rt().UseCode, moduleId, column);
    if (!mark) return true;
    const bool allowed = *mark != QStringLiteral("ㄨ");
    if (!allowed && showMessage) {
        const QString message = RightRefusalMessage(right);
        if (!message.isEmpty()) ShowInfo(message);
    }
    return allowed;
}

bool TDMData::IsMonthOpen(const QDate& date) {
    return !IsMonthClosed(*conn_, date);
}

TDMData& DMData() {
    return *dmDataInstance();
}
bool HasDMData() {
    return dmDataInstance() != nullptr;
}
void CreateDMData(const db::ConnectionSettings& settings) {
    dmDataInstance().reset();
    dmDataInstance() = std::make_unique<TDMData>(settings);
}
void SetDMData(std::unique_ptr<TDMData> module) {
    dmDataInstance() = std::move(module);
}

bool CheckRight(const QString& moduleId, const QString& right, bool showMessage) {
    return DMData().CheckRight(moduleId, right, showMessage);
}
bool IsMonthOpen(const QDate& date) {
    return DMData().IsMonthOpen(date);
}

bool CheckMonthOpen() {
    if (Rt().MonthOpen) return true;
    ShowInfo(QStringLiteral("%1年%2月已经月结,不能再录入数据!")
                 .arg(Rt().SysDate.year())
                 .arg(Rt().SysDate.month()));
    return false;
}

bool WriteWindowExitLog(const QString& moduleName, QWidget* window) {
    try {
        WriteSystemLog(DMData().ADOConnection1(), Rt().UseName, moduleName,
                       DateTimeText(QDateTime::currentDateTime()), QStringLiteral("退出"));
        return true;
    } catch (const std::exception& e) {
        ReportActionFailure(e, window);
        return false;
    }
}

void ApplyAcctInfo(const AcctInfoRow& r, bool keepTel) {
    RuntimeSettings& rt = Rt();
    rt.CorpName = r.CorpName;
    if (!keepTel) rt.Tel = r.Tel;
    rt.Addr = r.Addr;
    rt.PubData = r.PubData;
    rt.ReportTitle = r.ReportTitle;
    rt.TaxRate = r.TaxRate / 100.0;
    rt.QuantDeci = r.QuantDeci;
    rt.PriceDeci = r.PriceDeci;
    rt.SumDeci = r.SumDeci;
    rt.IfExcess = r.IfExcess;
    rt.IfBackup = r.IfBackup;
    rt.IfAlert = r.IfAlert;
    rt.IfTaxPrice = r.IfTaxPrice;
    rt.IsBrow = r.IsBrow;
    rt.IfAutoOrd = r.IfAutoOrd;
    rt.BillLen = r.BillLen;
    rt.IsStart = r.IsStart;
    rt.StartDate = r.StartDate;
    rt.StkPriceType = r.StkPriceType;
    rt.IsBarcode = r.IsBarcode;
    rt.IsOtherUnit = r.IsOtherUnit;
    rt.IsNoHint = r.IsNoHint;
    rt.SelPrice = r.SelPrice;
    rt.IsSelAcct = r.IsSelAcct;
}

void LoadAcctInfoIntoSettings(db::Connection& conn) {
    AcctInfoRow row;
    if (ReadAcctInfo(conn, &row)) {
        ApplyAcctInfo(row);
        return;
    }
    row.AcctName = Rt().AcctName;
    row.DBName = Rt().DBName;
    conn.transact([&] { WriteAcctInfo(conn, row); });
    ApplyAcctInfo(row, /*keepTel=*/true);
}

}  // namespace erp
