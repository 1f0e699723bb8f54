/*
 * Builds the condition dialogs of the fund queries: the constructors add the edits, and
 * BuildCondition turns their contents into WhereText and the condition texts. The party dialogs
 * share one base and differ only in the names, labels, lookup and column they pass to it.
 */
#include "funds/FundCondDlg.h"

#include <QDateEdit>
#include <QLineEdit>

#include "frame/core/FormIds.h"

namespace erp::funds {

// The labels and the column are kept for BuildCondition. partyEdit_ is ready before a derived
// constructor's body runs, which lets that body publish it under its own name.
TFundPartyCond::TFundPartyCond(QWidget* parent, const QString& editName, const QString& partyLabel,
                               const QString& lookupClass, const QString& numberLabel,
                               const QString& partnerColumn)
    : TFrmBaseCond(parent),
      partyLabel_(partyLabel),
      numberLabel_(numberLabel),
      partnerColumn_(partnerColumn) {
    partyEdit_ = AddLookupEdit(editName, partyLabel, QStringLiteral("SpeedButton1"), lookupClass);
    EditFundBillNo = AddEdit(QStringLiteral("EditFundBillNo"), numberLabel);
    AddDates();
}

void TFundPartyCond::BuildCondition() {
    // The party by its chosen code or the code typed.
    WhereText = DateFilter() && CodeFilter(partyEdit_, partnerColumn_);
    // The number must match in full, and an empty edit sets no limit. Its condition text is added
    // either way.
    const QString number = EditFundBillNo->text();
    if (!number.isEmpty())
        WhereText &= QueryCondition::equals(QStringLiteral("FundBillNo"), number);
    AddCondText(partyLabel_, partyEdit_->text());
    AddCondText(numberLabel_, number);
}

TFrmGetCondDlt1::TFrmGetCondDlt1(QWidget* parent)
    : TFundPartyCond(parent, QStringLiteral("EditClient"), QStringLiteral("客  户："),
                     forms::TFrmFindClient, QStringLiteral("收款单号："),
                     QStringLiteral("Client")) {
    setObjectName(QStringLiteral("FrmGetCondDlt1"));
    EditClient = partyEdit_;
}

TFrmPayCondDlt1::TFrmPayCondDlt1(QWidget* parent)
    : TFundPartyCond(parent, QStringLiteral("EditSupplier"), QStringLiteral("供应商："),
                     forms::TFrmFindSupplier, QStringLiteral("付款单号："),
                     QStringLiteral("Supplier")) {
    setObjectName(QStringLiteral("FrmPayCondDlt1"));
    EditSupplier = partyEdit_;
}

TFrmFareCondDlt1::TFrmFareCondDlt1(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FrmFareCondDlt1"));
    EditOperationer = AddLookupEdit(QStringLiteral("EditOperationer"), QStringLiteral("经办人："),
                                    QStringLiteral("SpeedButton1"), forms::TFrmFindOperationer);
    AddDates();
}

void TFrmFareCondDlt1::BuildCondition() {
    WhereText = DateFilter() && CodeFilter(EditOperationer, QStringLiteral("Clerk"));
    AddCondText(QStringLiteral("经办人："), EditOperationer->text());
}

// Keeps the clerk and date condition of its base; only the starting dates differ.
TFrmInComeCondDlt1::TFrmInComeCondDlt1(QWidget* parent) : TFrmFareCondDlt1(parent) {
    setObjectName(QStringLiteral("FrmInComeCondDlt1"));
}

void TFrmInComeCondDlt1::InitForm() {
    // The base goes first, so that dates it may set are replaced by those for the current month.
    TFrmFareCondDlt1::InitForm();
    SetMonthDates(QDate::currentDate());
}

// Has the dates alone and leaves building the condition to TFrmBaseCond.
TFundBankDatesCond::TFundBankDatesCond(QWidget* parent) : TFrmBaseCond(parent) {
    setObjectName(QStringLiteral("FundBankDatesCond"));
    AddDates();
}

}  // namespace erp::funds
