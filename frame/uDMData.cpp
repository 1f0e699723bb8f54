#include "frame/uDMData.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>

#include "frame/core/MonthGuard.h"
#include "frame/core/ValueChecks.h"
#include "frame/uFunction.h"
#include "platform/server/AccountServer.h"
#include "schema/Schema.h"
#include "schema/SchemaColumns.h"

namespace erp {

namespace {
std::unique_ptr<TDMData>& dmDataInstance() {
    static std::unique_ptr<TDMData> instance;
    return instance;
}

const QString kRightColumns[] = {QStringLiteral("RBrow"),   QStringLiteral("RAdd"),
                           QStringLiteral("REdit"),   QStringLiteral("RDelete"),
                           QStringLiteral("RRun"),    QStringLiteral("RPrint"),
                           QStringLiteral("Rface"),   QStringLiteral("RCheck"),
                           QStringLiteral("RReCheck")};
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
}

QString DamagedAccountSetMessage(const QStringList& problems) {
    return QStringLiteral(
               "帐套数据库已经损坏，为免损坏扩大，不能再打开使用。\n"
               "请用最近的备份恢复该帐套（数据恢复），或与系统管理员联系。\n\n%1")
        .arg(problems.mid(0, 5).join(QLatin1Char('\n')));
}

TDMData::TDMData(std::unique_ptr<db::Connection> connection) : conn_(std::move(connection)) {
    stampAcctName();
}

TDMData::~TDMData() = default;

void TDMData::stampAcctName() {
    // Datasets on the account set read dates, flags and text sizes from its schema.
    schema::installColumnResolver();
    // Their write-backs refuse a text or a figure its column cannot hold.
    InstallWriteChecks();
    conn_->execute(QStringLiteral("UPDATE AcctInfo SET AcctName = ?"), {Rt().AcctName});
}

QString RightRefusalMessage(const QString& right) {
    static const QString messages[] = {
        QStringLiteral("对不起,你没有查询权限!"), QStringLiteral("对不起,你没有新增权限!"),
        QStringLiteral("对不起,你没有修改权限!"), QStringLiteral("对不起,你没有删除权限!"),
        QStringLiteral("对不起,你没有运行权限!"), QStringLiteral("对不起,你没有打印权限!"),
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
    const QList<QVariantList> rows = conn_->rows(
        QStringLiteral("SELECT %1 FROM UserModule WHERE UseCode = ? AND LOWER(ModuleId) = LOWER(?)")
            .arg(column),
        {Rt().UseCode, moduleId});
    if (rows.isEmpty()) return true;
    const bool allowed = rows.first().value(0).toString() != QStringLiteral("ㄨ");
    if (!allowed && showMessage) {
        const QString message = RightRefusalMessage(right);
        if (!message.isEmpty()) ShowInfo(message);
    }
    return allowed;
}

bool TDMData::IsMonthOpen(const QDate& date) { return !IsMonthClosed(*conn_, date); }

TDMData& DMData() { return *dmDataInstance(); }
bool HasDMData() { return dmDataInstance() != nullptr; }
void CreateDMData(const db::ConnectionSettings& settings) {
    dmDataInstance().reset();
    dmDataInstance() = std::make_unique<TDMData>(settings);
}
void SetDMData(std::unique_ptr<TDMData> module) { dmDataInstance() = std::move(module); }

bool CheckRight(const QString& moduleId, const QString& right, bool showMessage) {
    return DMData().CheckRight(moduleId, right, showMessage);
}
bool IsMonthOpen(const QDate& date) { return DMData().IsMonthOpen(date); }

bool CheckMonthOpen() {
    if (Rt().MonthOpen) return true;
    ShowInfo(QStringLiteral("%1年%2月已经月结,不能再录入数据!")
                 .arg(Rt().SysDate.year())
                 .arg(Rt().SysDate.month()));
    return false;
}

void WriteAcctInfo(db::Connection& conn, const AcctInfoRow& r) {
    static const QStringList columns = {
        QStringLiteral("AcctName"),    QStringLiteral("DBName"),      QStringLiteral("CorpName"),
        QStringLiteral("LawMan"),      QStringLiteral("Bank"),        QStringLiteral("BankNo"),
        QStringLiteral("TaxNo"),       QStringLiteral("PostCode"),    QStringLiteral("Tel"),
        QStringLiteral("Addr"),        QStringLiteral("PubData"),     QStringLiteral("ReportTitle"),
        QStringLiteral("TaxRate"),     QStringLiteral("QuantDeci"),   QStringLiteral("PriceDeci"),
        QStringLiteral("SumDeci"),     QStringLiteral("IfExcess"),    QStringLiteral("IfBackup"),
        QStringLiteral("IfAlert"),     QStringLiteral("IfTaxPrice"),  QStringLiteral("IsBrow"),
        QStringLiteral("IfAutoOrd"),   QStringLiteral("BillLen"),     QStringLiteral("IsStart"),
        QStringLiteral("StartDate"),   QStringLiteral("StkPriceType"), QStringLiteral("IsBarcode"),
        QStringLiteral("IsOtherUnit"), QStringLiteral("IsNoHint"),    QStringLiteral("SelPrice"),
        QStringLiteral("IsSelAcct")};
    const QVariantList values = {
        r.AcctName,  r.DBName,      r.CorpName,   r.LawMan,    r.Bank,       r.BankNo,
        r.TaxNo,     r.PostCode,    r.Tel,        r.Addr,      r.PubData,    r.ReportTitle,
        r.TaxRate,   r.QuantDeci,   r.PriceDeci,  r.SumDeci,   r.IfExcess,   r.IfBackup,
        r.IfAlert,   r.IfTaxPrice,  r.IsBrow,     r.IfAutoOrd, r.BillLen,    r.IsStart,
        DateText(r.StartDate), r.StkPriceType, r.IsBarcode, r.IsOtherUnit, r.IsNoHint,
        r.SelPrice,  r.IsSelAcct};
    // What a column cannot hold is refused before anything is written, named
    // as the parameters dialog names it.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("acctname"), QStringLiteral("帐套名称")},
        {QStringLiteral("corpname"), QStringLiteral("公司名称")},
        {QStringLiteral("lawman"), QStringLiteral("法人代表")},
        {QStringLiteral("bank"), QStringLiteral("开户行")},
        {QStringLiteral("bankno"), QStringLiteral("银行帐号")},
        {QStringLiteral("taxno"), QStringLiteral("税号")},
        {QStringLiteral("tel"), QStringLiteral("电话")},
        {QStringLiteral("postcode"), QStringLiteral("邮编")},
        {QStringLiteral("addr"), QStringLiteral("地址")},
        {QStringLiteral("taxrate"), QStringLiteral("税率")}};
    CheckValues(conn, QStringLiteral("AcctInfo"), columns, values,
                [](const QString&, const QString& column) {
                    return captions.value(column.toLower());
                });
    QStringList sets, marks;
    for (const QString& c : columns) {
        sets << c + QStringLiteral(" = ?");
        marks << QStringLiteral("?");
    }
    if (conn.execute(QStringLiteral("UPDATE AcctInfo SET ") + sets.join(QStringLiteral(", ")),
                     values) > 0)
        return;
    conn.execute(QStringLiteral("INSERT INTO AcctInfo (%1) VALUES (%2)")
                     .arg(columns.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                 values);
}

bool ReadAcctInfo(db::Connection& conn, AcctInfoRow* r) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT AcctName, DBName, CorpName, LawMan, Bank, BankNo, TaxNo, PostCode, "
                       "Tel, Addr, PubData, ReportTitle, "
                       "TaxRate, QuantDeci, PriceDeci, SumDeci, IfExcess, IfBackup, IfAlert, "
                       "IfTaxPrice, IsBrow, IfAutoOrd, BillLen, IsStart, StartDate, "
                       "StkPriceType, IsBarcode, IsOtherUnit, IsNoHint, SelPrice, IsSelAcct "
                       "FROM AcctInfo") + conn.dialect().limit(1));
    if (!q.next()) return false;
    int i = 0;
    auto s = [&] { return q.value(i++).toString(); };
    auto n = [&] { return q.value(i++).toInt(); };
    auto b = [&] { return q.value(i++).toInt() != 0; };
    r->AcctName = s();
    r->DBName = s();
    r->CorpName = s();
    r->LawMan = s();
    r->Bank = s();
    r->BankNo = s();
    r->TaxNo = s();
    r->PostCode = s();
    r->Tel = s();
    r->Addr = s();
    r->PubData = s();
    r->ReportTitle = s();
    r->TaxRate = q.value(i++).toDouble();
    r->QuantDeci = n();
    r->PriceDeci = n();
    r->SumDeci = n();
    r->IfExcess = b();
    r->IfBackup = b();
    r->IfAlert = b();
    r->IfTaxPrice = b();
    r->IsBrow = b();
    r->IfAutoOrd = b();
    r->BillLen = n();
    r->IsStart = b();
    r->StartDate = DateFromText(s());
    r->StkPriceType = n();
    r->IsBarcode = b();
    r->IsOtherUnit = b();
    r->IsNoHint = b();
    r->SelPrice = s();
    r->IsSelAcct = b();
    return true;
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
