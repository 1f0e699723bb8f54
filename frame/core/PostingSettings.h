#pragma once

// The account-set settings that posting and the document stores work with,
// as a value: the windows fill it from the run-time settings of the program
// (PostingSettingsFromRuntime in frame/uFunction.h), a test, benchmark or
// batch job sets what it needs. Nothing below the windows reads the run-time
// settings itself.

#include <QDate>
#include <QString>

namespace erp {

struct PostingSettings {
    int QuantDeci = 2;        // decimals of quantities
    int PriceDeci = 2;        // decimals of prices
    int SumDeci = 2;          // decimals of amounts
    bool IfTaxPrice = false;  // typed prices include the tax
    double TaxRate = 0;       // default tax rate, a fraction (0.17)
    bool IfExcess = false;    // stock may go below 0: the stock check is off
    QDate SysDate;            // the business date: numbers, the business month
    QDate StartDate;          // the account set's start date (none: not started)
    bool IsSelAcct = false;   // a payment needs an account
    bool IsNoHint = false;    // no sales-price warning
    QString UseName;          // the operator written into the documents
};

}  // namespace erp
