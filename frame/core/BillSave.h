#pragma once

// The one road of a goods document's save: the posting's checks, then the
// save transaction with the posting's steps. The document windows, the tests
// and any batch job save through SaveBill, so that a save is followed from
// the button to the transaction in one line of calls:
//   TMDIBaseBill::BtSaveClick -> SaveBill -> BillStore::CheckLineGoods (a
//   line without a goods, refused first) -> BillPosting::Validate (the
//   window's posting: the lines' checks and the form's ValidateBill) ->
//   BillPosting::Steps (the window's posting: the form's SaveSteps, which
//   hands over its headless posting's steps) -> BillStore::Save.
// The delete goes the same way through DeleteBill (no checks: the window's
// refusals come before its question).
//
// The money vouchers (receipts and payments, the item vouchers, the bank
// transfer) and the fixed-asset documents (purchase, disposal, depreciation)
// save the same way through SaveVoucher, with the one posting their window
// holds and the store of their kind behind VoucherStore:
//   TMDIBaseVoucher::BtSaveClick (TFixMatDocForm::BtSaveClick,
//   TFrmOtherMatZj::BtSaveClick) -> SaveVoucher -> VoucherPosting::Checks,
//   VoucherPosting::Steps (the kind's posting) -> VoucherStore::Save
//   (FundBillStore::Save, or FixMatStore::Save for the fixed assets).
// Every voucher posting checks in Checks, whoever saves; a window asks its
// questions before the road (ValidateBill) and, after a refusal of the
// checks, puts the cursor on the field its posting found refused. The delete
// goes through DeleteVoucher.
//
// Headless: Qt Core only.

#include <QDate>
#include <QString>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/FundBillStore.h"

namespace erp::db {
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

// What a goods document's posting gives the save.
class BillPosting {
  public:
    virtual ~BillPosting() = default;
    // The checks before the save transaction, in the order the user meets
    // them: the first refusal (not shown; Silent when the checks have shown
    // their own message or the user declined), None when the document may be
    // saved. Nothing is written: an answer to a question (the cost
    // prompt) is carried into the steps. The default: no checks.
    virtual DocRefusal Validate() { return {}; }
    // The steps of the save or delete transaction, taken once the checks
    // passed (a posting begins its save when it hands them over).
    virtual BillSteps Steps() = 0;
};

// What SaveBill did: the refusal of the checks (nothing saved), else the
// number of the document saved.
struct BillSaved {
    DocRefusal refusal;
    QString number;
    // Stored before under the save key, by a save whose outcome was unknown:
    // nothing was saved now.
    bool storedBefore = false;
};

// Saves a goods document: the lines' goods codes (BillStore::CheckLineGoods,
// its refusal an Info), the posting's checks and, only when they pass, its
// steps in the store's save transaction (BillStore::Save with `isNew`,
// `billNo`, `masterRow`, `lines` and `businessDate`; a new document under
// `saveKey`, see frame/core/SaveKeys.h). A refusal or failure of the
// transaction raises as BillStore::Save does, and nothing is written.
BillSaved SaveBill(BillStore& store, BillPosting& posting, bool isNew, const QString& billNo,
                   db::SqlQuery& masterRow, db::DataSet& lines, const QDate& businessDate = QDate(),
                   const QString& saveKey = {});

// Deletes the stored document `billNo` with the posting's steps
// (BillStore::Delete); raises as Delete does.
void DeleteBill(BillStore& store, BillPosting& posting, const QString& billNo);

// What a money voucher's posting gives its transactions: the columns the save
// writes and the steps of save, delete and red reversal.
class VoucherPosting {
  public:
    virtual ~VoucherPosting() = default;
    // The checks before the save transaction: the message of the first
    // refusal, empty when the voucher may be saved. The default: none.
    virtual QString Checks() { return {}; }
    // The master columns the save writes.
    virtual FundRow MasterValues() const = 0;
    // The lines the save writes (none for a kind without lines).
    virtual QList<FundRow> LineValues() const { return {}; }
    // The steps of the transactions (FundBillStore).
    virtual FundSteps Steps() = 0;

    // How the window names a field in a refusal, where the steps name none
    // (optional).
    FieldCaption Caption;
};

// Saves a money voucher: the posting's checks (a refusal raises Refusal with
// its message), then a new voucher numbered on `businessDate` under
// `saveKey` (frame/core/SaveKeys.h), or the stored `number` as `read` was
// read with it (VoucherStore::Save), with the posting's columns and steps.
// Returns the number; raises as Save does, and nothing is written.
// `storedBefore` (optional): the voucher was stored before under the key, by
// a save whose outcome was unknown, and nothing was saved now.
QString SaveVoucher(VoucherStore& store, VoucherPosting& posting, bool isNew, const QString& number,
                    const QDate& businessDate, const db::RowStamp& read = {},
                    const QString& saveKey = {}, bool* storedBefore = nullptr);

// Deletes the stored voucher `number` as `read` was read with it, with the
// posting's steps (VoucherStore::Delete); raises as Delete does.
void DeleteVoucher(VoucherStore& store, VoucherPosting& posting, const QString& number,
                   const db::RowStamp& read);

}  // namespace erp
