#pragma once

// The golden account set of the closing tests: the trade fixture's goods,
// partners and warehouses with its settings made the program's run-time
// settings (closing, its dialogs and the money vouchers read those), the
// account set started on 1 November 2026, opening balances of the accounts A1
// and A2 and of both partners, and an opening stock of G1.

#include <QDate>
#include <functional>
#include <optional>

#include "frame/core/RuntimeSettings.h"
#include "funds/core/FundItems.h"
#include "funds/core/FundRuntime.h"
#include "platform/Refusal.h"
#include "tests/trade/core/TradeCoreFixture.h"

namespace erp::trade_core_test {

// The refusal `act` raises, or empty when it goes through.
inline QString refusalOf(const std::function<void()>& act) {
    try {
        act();
    } catch (const Refusal& r) {
        return r.message();
    }
    return {};
}

class ClosingFixture : public TradeCoreFixture {
  protected:
    void SetUp() override {
        TradeCoreFixture::SetUp();
        if (IsSkipped()) return;
        saved_ = Rt();
        RuntimeSettings& rt = Rt();
        rt.QuantDeci = settings_.QuantDeci;
        rt.PriceDeci = settings_.PriceDeci;
        rt.SumDeci = settings_.SumDeci;
        rt.TaxRate = settings_.TaxRate;
        rt.IfTaxPrice = settings_.IfTaxPrice;
        rt.IsSelAcct = settings_.IsSelAcct;
        rt.IsNoHint = settings_.IsNoHint;
        rt.SysDate = settings_.SysDate;
        rt.UseName = settings_.UseName;
        rt.StartDate = QDate(2026, 11, 1);
        rt.IfExcess = true;
        stock_.setSettingsSource(erp::PostingSettingsFromRuntime);
        exec("INSERT INTO AcctInfo (AcctName, StartDate) VALUES ('测试', '2026-11-01')");
        exec("INSERT INTO FirstAccount (Id, BalanceSum) VALUES ('A1', 1000), ('A2', 2000)");
        exec("UPDATE Client SET FirstOwe = 100 WHERE Id = 'C01'");
        exec("UPDATE Client SET SFirstOwe = 50 WHERE Id = 'S01'");
        openingStock("G1", "01", 5, 500, 100);
    }
    void TearDown() override {
        TradeCoreFixture::TearDown();
        if (saved_) Rt() = *saved_;
    }

    // A money voucher: an expense paid from an account or an income into one.
    funds::FundItemPosting voucher(funds::FundItemKind kind, const QDate& date, double amount,
                                   const QString& account) {
        funds::FundSettings settings = funds::FundSettingsFromRuntime();
        funds::FundItemPosting p(conn(), stock_, kind, settings);
        p.Header.Dates = date;
        p.Header.Total = amount;
        p.Header.AccountNo = account;
        p.Header.ClerkId = QStringLiteral("001");
        p.Header.ClerkName = QStringLiteral("李四");
        p.Lines << funds::FundItemLine{
            kind == funds::FundItemKind::Income ? QStringLiteral("F2") : QStringLiteral("F1"),
            QStringLiteral("摘要"), amount};
        return p;
    }

  private:
    std::optional<RuntimeSettings> saved_;
};

}  // namespace erp::trade_core_test
