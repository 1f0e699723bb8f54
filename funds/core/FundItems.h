#pragma once

// The expense voucher (GoodsFare / DetailFare, "FY"), the other-income
// voucher (GoodsIncome / DetailIncome, "QS") and the other-expense voucher
// (GoodsOutcome / DetailOutcome, "QZ") without a window: header, checks,
// and the postings of save, delete and red reversal. A voucher with an
// account moves that account by its total (out for expenses, in for income)
// and writes one journal row per line; without an account it moves nothing.
// A modification or delete gives the stored total back to the stored account
// and removes the stored journal rows first.

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

#include "frame/core/BillSave.h"
#include "frame/core/FundBillStore.h"
#include "funds/core/FundCommon.h"

namespace erp {
class TVQExportStock;
}

namespace erp::funds {

enum class FundItemKind { Fare, Income, Outcome };

struct FundItemNames {
    QString module;        // "frmOtherFare" ...
    QString masterTable;   // "GoodsFare" / "GoodsIncome" / "GoodsOutcome"
    QString detailTable;   // "DetailFare" / "DetailIncome" / "DetailOutcome"
    QString itemKind;      // "支出" / "收入" / "支出"
    QString opType;        // "费用支出" / "其他收入" / "其他支出"
    QString redOpType;     // "费用支出冲红" / "其他收入冲红" / "其他支出冲红"
    QString reportClass;   // "GoodsFare" / "GoodsInCome" / "GoodsOutCome"
    QString totalLabel;    // "费用总额:" / "收入总额:" / "支出总额:"
    QString accountLabel;  // "付款帐户:" / "收款帐户:" / "付款帐户:"
    QString zeroTotal;     // the refusal of a total of 0
    QString needAccount;   // the refusal of a missing account
    QString printAccount, printItem, printAmount;  // print column titles
    bool income = false;                           // money comes in
    bool noCalcu = false;                          // the voucher has "非经营核算项目"
    static const FundItemNames& Of(FundItemKind kind);
};

struct FundItemLine {
    QString FareId;
    QString Brief;
    double ItemSum = 0;
};

struct FundItemHeader {
    QDate Dates;
    QString PartnerId;            // the partner edit's hint (may be empty)
    QString PartnerName;          // its text
    std::optional<double> Total;  // none while the total edit is empty
    QString AccountNo;
    QString OriginalNo;
    QString ClerkId;
    QString ClerkName;
    QString Department;
    QString Remarks;
    bool NoCalcu = false;
};

class FundItemPosting : public FundVoucherPosting {
  public:
    FundItemPosting(db::Connection& conn, TVQExportStock& stock, FundItemKind kind,
                    FundSettings settings);

    FundItemKind kind() const { return kind_; }
    const FundItemNames& names() const { return FundItemNames::Of(kind_); }
    FundSettings& settings() { return settings_; }
    FundBillStore& store() { return store_; }

    FundItemHeader Header;
    QList<FundItemLine> Lines;

    // The checks before the save in the order the user meets them: the date
    // (CheckVoucherDate), the total, the lines, their sum and the account.
    FundRefusal Validate() override;
    // The question of a later date (VoucherDateQuestion); empty when none.
    QString DateQuestion();

    // A stored voucher is saved or deleted as `read` was read with it.
    QString Save(bool isNew, const QString& number = QString(), const db::RowStamp& read = {});
    void Delete(const QString& number, const db::RowStamp& read);
    QString Reverse(const QString& number);

    FundSteps Steps() override;
    FundRow MasterValues() const override;
    QList<FundRow> LineValues() const override;

  private:
    void undo(const FundStored& stored, const QString& redNumber);
    QString brief(const QString& fareId, const QString& lineBrief, const QString& clerkName) const;

    db::Connection& conn_;
    TVQExportStock& stock_;
    FundItemKind kind_;
    FundSettings settings_;
    FundBillStore store_;
};

}  // namespace erp::funds
