/*
 * Runs the save and delete of documents and vouchers as a fixed sequence between a store, which
 * reads and writes, and a posting, which supplies the checks and steps. A new document is first
 * looked up by its save key, so repeating a save returns the stored number instead of storing it
 * twice. Then come the checks, and only then the write. SaveBill returns a refused check in its
 * result, while SaveVoucher throws it.
 */
#include "frame/core/BillSave.h"

#include "platform/Refusal.h"
#include "platform/db/DataSet.h"
#include "platform/db/SqlQuery.h"

namespace erp {

BillSaved SaveBill(BillStore& store, BillPosting& posting, bool isNew, const QString& billNo,
                   db::SqlQuery& masterRow, db::DataSet& lines, const QDate& businessDate,
                   const QString& saveKey) {
    BillSaved saved;
    // Stored already by a save whose outcome was unknown: shown, not checked
    // against the stock it has moved.
    if (isNew && !saveKey.isEmpty()) {
        saved.number = store.SavedUnder(saveKey);
        saved.storedBefore = !saved.number.isEmpty();
        if (saved.storedBefore) return saved;
    }
    // Lines that name no goods are refused before any check asks or writes
    // anything for them (the cost prompt of an outgoing line).
    try {
        store.CheckLineGoods(lines);
    } catch (const BillRefused& e) {
        // Only BillRefused from this check becomes a result; other exceptions, and those of the
        // later Save, go on to the caller.
        saved.refusal = {RefusalKind::Info, e.message()};
        return saved;
    }
    saved.refusal = posting.Validate();
    if (saved.refusal) return saved;
    BillSteps steps = posting.Steps();
    // A changed document carries no key from here, as the key is looked up for new ones only.
    if (isNew) steps.SaveKey = saveKey;
    saved.number = store.Save(isNew, billNo, masterRow, lines, steps, businessDate);
    return saved;
}

void DeleteBill(BillStore& store, BillPosting& posting, const QString& billNo) {
    store.Delete(billNo, posting.Steps());
}

namespace {

// Save and delete share these steps, so both hand the store the stamp of the row as it was read. A
// caption the steps already have is kept.
FundSteps voucherSteps(VoucherPosting& posting, const db::RowStamp& read) {
    FundSteps steps = posting.Steps();
    steps.ReadStamp = read;
    if (!steps.Caption) steps.Caption = posting.Caption;
    return steps;
}

}  // namespace

QString SaveVoucher(VoucherStore& store, VoucherPosting& posting, bool isNew, const QString& number,
                    const QDate& businessDate, const db::RowStamp& read, const QString& saveKey,
                    bool* storedBefore) {
    // Set before anything can throw, so the caller never sees an old value.
    if (storedBefore) *storedBefore = false;
    if (isNew && !saveKey.isEmpty())
        if (const QString stored = store.SavedUnder(saveKey); !stored.isEmpty()) {
            if (storedBefore) *storedBefore = true;
            return stored;
        }
    if (const QString refused = posting.Checks(); !refused.isEmpty()) throw Refusal(refused);
    FundSteps steps = voucherSteps(posting, read);
    if (isNew) steps.SaveKey = saveKey;
    return store.Save(isNew, number, businessDate, posting.MasterValues(), posting.LineValues(),
                      steps);
}

void DeleteVoucher(VoucherStore& store, VoucherPosting& posting, const QString& number,
                   const db::RowStamp& read) {
    store.Delete(number, voucherSteps(posting, read));
}

}  // namespace erp
