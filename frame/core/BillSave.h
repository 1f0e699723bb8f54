#pragma once

// The one road of a goods document's save: the posting's checks, then the
// save transaction with the posting's steps. The document windows, the tests
// and any batch job save through SaveBill, so that a save is followed from
// the button to the transaction in one line of calls:
//   TMDIBaseBill::BtSaveClick -> SaveBill -> BillPosting::Validate (the
//   form's ValidateBill) -> BillPosting::Steps (the form's SaveSteps, which
//   hands over its headless posting's steps) -> BillStore::Save.
// The delete goes the same way through DeleteBill (no checks: the window's
// refusals come before its question).
//
// Headless: Qt Core only.

#include <QDate>
#include <QString>
#include <functional>

#include "frame/core/BillStore.h"
#include "frame/core/DocumentChecks.h"

namespace erp::db {
class DataSet;
class SqlQuery;
}  // namespace erp::db

namespace erp {

// What a goods document's posting gives the save.
struct BillPosting {
    // The checks before the save transaction, in the order the user meets
    // them: the first refusal (not shown; Silent when the checks have shown
    // their own message or the user declined), None when the document may be
    // saved. Only what a check's own prompt writes at once is written
    // (the cost prompt). Optional: no checks.
    std::function<DocRefusal()> Validate;
    // The steps of the save or delete transaction, taken once the checks
    // passed (a posting begins its save when it hands them over).
    std::function<BillSteps()> Steps;
};

// What SaveBill did: the refusal of the checks (nothing saved), else the
// number of the document saved.
struct BillSaved {
    DocRefusal refusal;
    QString number;
};

// Saves a goods document: the posting's checks and, only when they pass, its
// steps in the store's save transaction (BillStore::Save with `isNew`,
// `billNo`, `masterRow`, `lines` and `businessDate`). A refusal or failure of
// the transaction raises as BillStore::Save does, and nothing is written.
BillSaved SaveBill(BillStore& store, const BillPosting& posting, bool isNew, const QString& billNo,
                   db::SqlQuery& masterRow, db::DataSet& lines,
                   const QDate& businessDate = QDate());

// Deletes the stored document `billNo` with the posting's steps
// (BillStore::Delete); raises as Delete does.
void DeleteBill(BillStore& store, const BillPosting& posting, const QString& billNo);

}  // namespace erp
