#pragma once

// The run-time settings of one run of the program: who is logged in, the
// server and account set, the business date and the account set's parameters.

#include <QDate>
#include <QString>

#include "frame/core/PostingSettings.h"

namespace erp {

// The process-wide settings: who is logged in, which server and account set
// the program works on, the business date and the account set's parameters.
// One instance per process (Rt()); written at start-up, login, re-login and by
// the parameter dialog, read freely by every form. Empty string = not set.
struct RuntimeSettings {
    // User, connection and business date.
    QString UseCode;              // SystemUser.UseCode of the logged-in user
    QString UseName;              // SystemUser.UseName: Operator of documents, SystemLog user
    QString UsePassword;          // the screen lock's credential (LockCredential), memory only
    QString Duty;                 // SystemUser.Duty ("操作员" ...)
    QString ModuleName;           // module whose work window opened last
    QString IntoTime;             // "yyyy-MM-dd hh:mm:ss" of the main window's log rows
    QString Engine;               // "SQLite" or "PostgreSQL" (ConSQL.ini [Server] Engine)
    QString ServerName;           // PostgreSQL host[:port]; SQLite: this computer
    QString UserId;               // server login name (Linkmode "1")
    QString Password;             // server login password (Linkmode "1"); never logged or shown
    QString Linkmode;             // "1" password login, "2" integrated login
    QString DBName;               // database of the chosen account set (AcctSetJ.DBName)
    QString AcctName;             // display name of the chosen account set
    QDate SysDate;                // the business date
    bool MonthOpen = false;       // the business month has no MonStat row
    bool HasClosedMonth = false;  // some month of the account set is closed
    QString CurrImeName;          // input method chosen in the main menu

    // Account-set parameters (the AcctInfo row).
    QString CorpName;
    QString Tel;
    QString Addr;
    QString PubData;
    QString ReportTitle;
    double TaxRate = 0;  // fraction: the stored percentage / 100
    int QuantDeci = 0;   // decimals of quantities
    int PriceDeci = 0;   // decimals of prices
    int SumDeci = 0;     // decimals of amounts
    bool IfExcess = false;
    bool IfBackup = false;
    bool IfAlert = false;
    bool IfTaxPrice = false;
    bool IsBrow = false;
    bool IfAutoOrd = false;
    int BillLen = 0;
    bool IsStart = false;
    QDate StartDate;
    int StkPriceType = 0;
    bool IsBarcode = false;
    bool IsOtherUnit = false;
    bool IsNoHint = false;
    QString SelPrice;
    bool IsSelAcct = false;

    // Material-requirements rule flags (set by production, read by no form).
    bool IsStkQty = false;
    bool IsMinQty = false;
    bool IsInOrderQty = false;
    bool IsWasteQty = false;
};

// The settings of this run.
RuntimeSettings& Rt();

// What the posting code and the document stores need of them, as a value.
PostingSettings PostingSettingsFromRuntime();

}  // namespace erp
