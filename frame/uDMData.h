#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>

#include "frame/core/AcctInfo.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"

class QObject;
class QWidget;

namespace erp {

// The main data module: the connection to the chosen account set's database,
// on which every form works and every document save runs its transaction,
// the rights check and the month check. One instance, DMData().
//
// There are no shared scratch queries: each function runs its own statement
// on ADOConnection1().
// What the user is told of an account set whose quick check failed.
QString DamagedAccountSetMessage(const QStringList& problems);

class TDMData {
  public:
    // Opens the account set's database, runs its quick check and stamps
    // AcctInfo.AcctName with Rt().AcctName. Raises db::DbError when the
    // database cannot be opened, and when the check finds it damaged (with
    // DamagedAccountSetMessage; nothing was written then).
    explicit TDMData(const db::ConnectionSettings& settings);
    // Takes an open connection (tests, re-login).
    explicit TDMData(std::unique_ptr<db::Connection> connection);
    ~TDMData();

    db::Connection& ADOConnection1() { return *conn_; }

    // True when the current user (Rt().UseCode) may use `right` (RBrow, RAdd,
    // REdit, RDelete, RRun, RPrint, Rface, RCheck, RReCheck; any letter case)
    // of module `moduleId`. No UserModule row allows; only the exact mark "ㄨ"
    // denies. A refusal with `showMessage` shows the right's message.
    // Raises db::DbError for a right column that does not exist.
    bool CheckRight(const QString& moduleId, const QString& right, bool showMessage = true);

    // True when the month of `date` has no MonStat row.
    bool IsMonthOpen(const QDate& date);

    // The table AcctInfo (the account set's parameters) as read when the module was made,
    // a dataset of this data module that report expressions may name.
    db::DataSet& ADOtAcctInfo();

  private:
    void stampAcctName();
    void openDataSets();
    std::unique_ptr<db::Connection> conn_;
    std::unique_ptr<db::SqlQuery> acctInfo_;
    std::unique_ptr<QObject> holder_;  // holds the datasets as a data module
    QSet<QString> userModuleColumns_;  // lower case
};

// The instance of this run; creating a new one replaces the old (re-login).
TDMData& DMData();
bool HasDMData();
void CreateDMData(const db::ConnectionSettings& settings);
void SetDMData(std::unique_ptr<TDMData> module);  // nullptr destroys it

// Shortcuts through DMData().
bool CheckRight(const QString& moduleId, const QString& right, bool showMessage = true);
bool IsMonthOpen(const QDate& date);

// The menu guard before a document entry window: true when Rt().MonthOpen;
// otherwise shows "<year>年<month>月已经月结,不能再录入数据!" for Rt().SysDate
// and returns false, and the caller ends its command without further message.
bool CheckMonthOpen();

// The "退出" row of a work window closing, under the user's name and the time
// now. A row the database does not take is told in the error box, and false
// returned (the window decides whether it closes all the same).
bool WriteWindowExitLog(const QString& moduleName, QWidget* window);

// The message of a refused right ("对不起,你没有删除权限!" ...), empty for an
// unknown right.
QString RightRefusalMessage(const QString& right);

// Copies the parameters into the run-time settings (TaxRate as a fraction).
// `keepTel`: the default row of the first start leaves Rt().Tel as it was.
void ApplyAcctInfo(const AcctInfoRow& row, bool keepTel = false);
// Main-window start: loads AcctInfo into the settings, writing the default row
// (AcctName, DBName from the settings) when the table is empty.
void LoadAcctInfoIntoSettings(db::Connection& conn);

}  // namespace erp
