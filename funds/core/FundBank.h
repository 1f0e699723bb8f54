#pragma once

// Bank deposits, withdrawals and transfers (GoodsBank, "YH") and the balance
// adjustment of one account, without a window.
//
// A transfer takes its amount off the source account and puts it onto the
// target account, with one journal row on each; it is saved once and never
// changed (it is deleted and entered again), deleted by giving the stored
// amount back, reviewed, and reversed by the money document list. Its date
// lies in the business month.
// An adjustment sets an account's balance to a new value inside one
// transaction: what the account holds is read there, the difference recorded
// in DltAccount and journaled on the business date.

#include <QDate>
#include <QString>
#include <optional>

#include "frame/core/BillSave.h"
#include "frame/core/FundBillStore.h"
#include "funds/core/FundCommon.h"

namespace erp {
class TVQExportStock;
}

namespace erp::funds {

struct BankTransfer {
    QDate Dates;
    std::optional<double> Sums;  // none while the amount edit is empty
    QString AccountNo1;          // out of
    QString AccountNo2;          // into
    QString ClerkId;
    QString ClerkName;
    QString OriginalNo;
    QString Remarks;
};

class BankPosting : public FundVoucherPosting {
  public:
    BankPosting(db::Connection& conn, TVQExportStock& stock, FundSettings settings);

    FundSettings& settings() { return settings_; }
    FundBillStore& store() { return store_; }

    BankTransfer Transfer;

    // The checks before the save: "您输入的日期不合法" for a missing or
    // impossible date; "超出业务日期范围,不能保存!" for a date outside the
    // business month; "请输入转入、转出帐号及金额，否则不能保存!" without
    // amount or accounts.
    FundRefusal Validate() override;
    // Saves the transfer as a new voucher; returns its number.
    QString Save();
    // Deletes the stored transfer as `read` was read with it.
    void Delete(const QString& number, const db::RowStamp& read);
    QString Reverse(const QString& number);
    FundSteps Steps() override;
    FundRow MasterValues() const override;

  private:
    void undo(const FundStored& stored, const QString& redNumber);
    QString clerkName(const QString& id);

    db::Connection& conn_;
    TVQExportStock& stock_;
    FundSettings settings_;
    FundBillStore store_;
};

// Sets the balance of `account` to `newBalance` on the business date of
// `settings` in one transaction and returns the difference recorded.
// Refuses (Refusal) a new balance equal to what the account holds
// ("帐户余额和调整后的余额不能相等!"), an account that does not exist and a
// closed business month.
double AdjustBalance(db::Connection& conn, TVQExportStock& stock, const QString& account,
                     double newBalance, const FundSettings& settings);

}  // namespace erp::funds
