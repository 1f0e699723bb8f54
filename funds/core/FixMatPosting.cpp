/*
 * Saves, deletes, checks and finds the fixed asset vouchers, which all live in the FixMat table.
 * Purchases, disposals and depreciations are told apart by the prefix of their number and by the
 * amount column they fill. The posting classes turn a Doc into rows and supply steps, and
 * FixMatStore locks, claims, checks and writes those rows, calling the steps on the way. Purchases
 * and disposals also move an account balance and write the fund journal, while a depreciation
 * touches its own rows only. The free functions at the end of each section set up a posting and
 * run it once.
 */
#include "funds/core/FixMatPosting.h"

#include <QHash>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>
#include <cmath>

#include "frame/core/BillNumber.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/SaveKeys.h"
#include "frame/core/ValueChecks.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/Dialect.h"
#include "platform/db/SqlQuery.h"

namespace erp::funds {

namespace {

// The CheckStr text of a reviewed row. CheckStored compares it exactly, so it must match what the
// review writes.
const QString kReviewed = QStringLiteral("已审核");

// Year first, so that dates compared as text also come in date order. An invalid date gives an
// empty string.
QString fixIso(const QDate& d) {
    return d.toString(QStringLiteral("yyyy-MM-dd"));
}

// A value of a purchase, disposal or depreciation named as the window names it.
QString fixCaption(const QString& /*table*/, const QString& column) {
    // The keys are in lower case because the column is lowered before the lookup. A column that is
    // not listed gives an empty caption.
    static const QHash<QString, QString> captions = {
        {QStringLiteral("code"), QStringLiteral("编号")},
        {QStringLiteral("name"), QStringLiteral("名称")},
        {QStringLiteral("insum"), QStringLiteral("金额")},
        {QStringLiteral("outsum"), QStringLiteral("金额")},
        {QStringLiteral("zjsum"), QStringLiteral("折旧金额")},
        {QStringLiteral("accountno"), QStringLiteral("帐户")},
        {QStringLiteral("clerk"), QStringLiteral("经办人")},
        {QStringLiteral("originalno"), QStringLiteral("票号")},
        {QStringLiteral("remarks"), QStringLiteral("摘要")}};
    return captions.value(column.toLower());
}

// Amounts as FixMat stores them (four decimals).
double fixMoney(double v) {
    // For example 12.34567 becomes 123456.7, is rounded to 123457 and comes back as 12.3457.
    // Halves round away from zero.
    const double r = std::round(v * 10000.0) / 10000.0;
    return std::isfinite(r) ? r : v;  // too large to carry decimals: as it is
}

// The day does not count: with a system date of 10 March 2024, 31 March 2024 passes and 10 March
// 2023 does not.
bool inBusinessMonth(const QDate& date, const QDate& sysDate) {
    return date.year() == sysDate.year() && date.month() == sysDate.month();
}

// An unknown code gives an empty name instead of a refusal, so a save that needs the name still
// goes on.
QString assetName(db::Connection& conn, const QString& code) {
    return FixMatAssetName(conn, code).value_or(QString());
}

// Claims the rows of the voucher `number` (RowStamp.h); returns their raised stamp.
std::optional<qint64> claimFixMat(db::Connection& conn, const QString& number,
                                  const db::RowStamp& read, db::StampedWrite write) {
    return db::ClaimRow(conn, QStringLiteral("FixMat"), {QStringLiteral("FundBillNo")}, {number},
                        read, db::StampedRow::Document, write);
}

}  // namespace

// The records are static, so the references returned here and the pointers of FixMatKindOfClass
// stay valid after the call. The depreciation has no brief head because it writes no journal
// entry.
const FixMatKindInfo& FixMatKindOf(FixMatKind kind) {
    static const FixMatKindInfo in{
        FixMatKind::In,          QStringLiteral("GR"),           QStringLiteral("FixMatIn"),
        QStringLiteral("InSum"), QStringLiteral("固定资产购入"), QStringLiteral("购入【")};
    static const FixMatKindInfo zj{
        FixMatKind::Zj,          QStringLiteral("ZJ"),           QStringLiteral("FixMatZj"),
        QStringLiteral("ZjSum"), QStringLiteral("固定资产折旧"), QString()};
    static const FixMatKindInfo out{
        FixMatKind::Out,          QStringLiteral("GC"),           QStringLiteral("FixMatOut"),
        QStringLiteral("OutSum"), QStringLiteral("固定资产清理"), QStringLiteral("清理【")};
    switch (kind) {
        case FixMatKind::In:
            return in;
        case FixMatKind::Zj:
            return zj;
        case FixMatKind::Out:
            break;
    }
    return out;
}

// Upper and lower case are treated alike. An unknown class gives null, so the caller has to test
// the result.
const FixMatKindInfo* FixMatKindOfClass(const QString& billClass) {
    for (FixMatKind k : {FixMatKind::In, FixMatKind::Zj, FixMatKind::Out})
        if (FixMatKindOf(k).billClass.compare(billClass, Qt::CaseInsensitive) == 0)
            return &FixMatKindOf(k);
    return nullptr;
}

// ---------------------------------------------------------------- purchase, disposal

FixMatDocCheck CheckFixMatDoc(const FixMatDoc& doc, const FixMatSettings& settings) {
    // The first check that fails decides the message, and an empty result means the document
    // passed. The amount only has to be present, so an entered 0 is accepted at this point.
    if (!IsDocumentDate(doc.Dates)) return {FixMatDocProblem::Date, DocumentDateMessage()};
    if (!inBusinessMonth(doc.Dates, settings.SysDate))
        return {FixMatDocProblem::OutsideMonth, QStringLiteral("超出业务日期范围,不能保存!")};
    if (doc.Code.trimmed().isEmpty() || doc.Name.trimmed().isEmpty() || !doc.Amount)
        return {FixMatDocProblem::MissingField,
                QStringLiteral("请输入编号、名称及金额，否则不能保存!")};
    return {};
}

// ---------------------------------------------------------------- store

FixMatStore::FixMatStore(db::Connection& conn, FixMatKind kind, FixMatSettings settings)
    : conn_(conn), kind_(kind), settings_(std::move(settings)) {}

const QStringList& FixMatStore::columns() {
    // The column list is read once and kept for the life of the store, so a later change to the
    // table is not noticed.
    if (columns_.isEmpty()) columns_ = conn_.columnNames(QStringLiteral("FixMat"));
    return columns_;
}

// FixMat has no separate head table: each line is a full row, and the row with the lowest ID also
// serves as the master.
FundStored FixMatStore::ReadStored(const QString& number, bool lock) {
    FundStored stored;
    // The lock clause is added only inside a transaction. Asked for outside one, the read is an
    // ordinary one and holds nothing.
    const bool locking = lock && conn_.inTransaction();
    QSqlQuery q =
        conn_.select(QStringLiteral("SELECT * FROM FixMat WHERE FundBillNo = ? ORDER BY ID%1")
                         .arg(locking ? conn_.dialect().forUpdate() : QString()),
                     {number});
    while (q.next()) stored.lines << FundRow::fromRecord(q.record());
    stored.found = !stored.lines.isEmpty();
    if (stored.found) stored.master = stored.lines.first();
    return stored;
}

// Throws on the first reason against the action, in this order: missing, closed, reviewed, then
// the caller's own check.
void FixMatStore::CheckStored(const FundStored& stored, BillStore::Action action,
                              const FundSteps& steps) const {
    if (!stored.found) throw Refusal(QStringLiteral("单据不存在!"));
    const bool modify = action == BillStore::Action::Modify;
    bool closed = false, reviewed = false;
    // One closed or reviewed row is enough to mark the whole voucher, even when the others are
    // not.
    for (const FundRow& row : stored.lines) {
        closed = closed || row.number(QStringLiteral("Confirms")) == 1;
        reviewed = reviewed || row.text(QStringLiteral("CheckStr")) == kReviewed;
    }
    if (closed)
        throw Refusal(MonthClosedStoredMessage(modify ? MonthWrite::Modify : MonthWrite::Delete));
    // A reviewed voucher is not modified; it is deleted all the same.
    if (modify && reviewed) throw Refusal(QStringLiteral("单据已经审核,不能修改!"));
    if (steps.CheckStored) steps.CheckStored(stored, action);
}

// Checks the values, builds the full rows, then hands KeyedSave three steps: guard the month, draw
// a number, write the rows. A modify deletes the old rows and inserts new ones, so only columns
// given in the master or the lines, or set in the write step, carry over.
QString FixMatStore::Save(bool isNew, const QString& number, const QDate& businessDate,
                          const FundRow& master, const QList<FundRow>& lines,
                          const FundSteps& steps) {
    const QString table = QStringLiteral("FixMat");
    // What the columns cannot hold is refused before anything is written.
    for (const QString& column : master.columns())
        CheckValue(conn_, table, column, master.value(column), steps.Caption);
    for (const FundRow& line : lines)
        for (const QString& column : line.columns())
            CheckValue(conn_, table, column, line.value(column), steps.Caption);
    // The rows: the master's columns, each line's over them.
    QList<FundRow> rows;
    // A purchase or disposal has no lines, so the master alone becomes its single row.
    if (lines.isEmpty()) rows << master;
    for (const FundRow& line : lines) {
        FundRow row = master;
        // A line's value wins over the master's. Two depreciation lines give two rows with the
        // same Dates, Clerk and Remarks, each with its own Code, Name and ZjSum.
        for (const QString& column : line.columns()) row.set(column, line.value(column));
        rows << row;
    }
    const QDate newDate = master.date(QStringLiteral("Dates"));
    return KeyedSave(
        conn_, savedKind(), isNew, number, steps.SaveKey,
        [&] {
            LockMonthsShared(conn_);  // before the stored rows are locked
            // A modify is guarded in the write step instead, because its stored date is not known
            // until the row has been read.
            if (!isNew) return;
            GuardMonth(conn_, MonthWrite::New, QDate(), newDate);
        },
        [&] {
            // The number follows the business date, not the voucher's own date. Its prefix matters
            // later: ReverseBill reads the kind back from the first two letters.
            return NextBillNo(conn_, table, QStringLiteral("FundBillNo"),
                              FixMatKindOf(kind_).prefix, businessDate);
        },
        [&](const QString& no) {
            qint64 stamp = 0;  // the rows' change stamp
            if (!isNew) {
                // The claim comes before the delete because the raised stamp has to go into the
                // new rows. Without it the rewritten voucher would start again from 0.
                stamp =
                    claimFixMat(conn_, no, steps.ReadStamp, db::StampedWrite::Modify).value_or(0);
                const FundStored stored = ReadStored(no, true);
                CheckStored(stored, BillStore::Action::Modify, steps);
                // Both dates are passed, so moving a voucher to another month concerns the month
                // it leaves as well as the one it enters.
                GuardMonth(conn_, MonthWrite::Modify, stored.master.date(QStringLiteral("Dates")),
                           newDate);
                conn_.execute(QStringLiteral("DELETE FROM FixMat WHERE FundBillNo = ?"), {no});
            }
            const db::Dialect& d = conn_.dialect();
            // Each row is a copy, so the number, operator and stamp set below do not change the
            // list built before the save.
            for (FundRow row : rows) {
                const QString code = row.text(QStringLiteral("Code"));
                // The name is looked up only when the row has none; a name that was entered is
                // kept.
                if (row.text(QStringLiteral("Name")).isEmpty())
                    row.set(QStringLiteral("Name"), assetName(conn_, code));
                row.set(QStringLiteral("FundBillNo"), no);
                row.set(QStringLiteral("Operator"), settings_.UseName);
                row.set(db::RowStampColumn(), stamp);
                QStringList ids, marks;
                QVariantList values;
                // Going through the table's own columns drops any value the table has no place
                // for, and gives each row's INSERT the table's column order.
                for (const QString& column : columns()) {
                    if (!row.has(column)) continue;
                    // A column left out of the INSERT takes the table's default. For a purchase or
                    // disposal, empty values are written as they are.
                    const QVariant v = row.value(column);
                    // A depreciation line writes the columns that hold a value.
                    if (kind_ == FixMatKind::Zj &&
                        (v.isNull() ||
                         (v.typeId() == QMetaType::QString && v.toString().isEmpty())))
                        continue;
                    ids << d.identifier(column);
                    marks << QStringLiteral("?");
                    // Only doubles are rounded; texts, dates and the integer stamp go in
                    // unchanged.
                    values << (v.typeId() == QMetaType::Double ? QVariant(fixMoney(v.toDouble()))
                                                               : v);
                }
                conn_.execute(
                    QStringLiteral("INSERT INTO FixMat (%1) VALUES (%2)")
                        .arg(ids.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))),
                    values);
            }
            // Runs after the rows are in, because the journal entry needs the final number.
            if (steps.SaveMaster) steps.SaveMaster(no);
            return no;
        });
}

QString FixMatStore::SavedUnder(const QString& saveKey) {
    return StoredUnderSaveKey(conn_, saveKey, savedKind());
}

// The three kinds share this identity, as they share the table and the number column. Save,
// SavedUnder and Delete must use the same one, or a stored key would not be found again.
SavedKind FixMatStore::savedKind() const {
    return {QStringLiteral("FixMat"), QStringLiteral("FundBillNo")};
}

// Everything runs in one transaction, so that the rows, the account balance and the journal change
// together. The checks come before ReverseBill, so a refused voucher has not moved any money.
void FixMatStore::Delete(const QString& number, const FundSteps& steps) {
    conn_.transact([&] {
        LockMonthsShared(conn_);
        claimFixMat(conn_, number, steps.ReadStamp, db::StampedWrite::Delete);
        const FundStored stored = ReadStored(number, true);
        CheckStored(stored, BillStore::Action::Delete, steps);
        GuardMonth(conn_, MonthWrite::Delete, stored.master.date(QStringLiteral("Dates")));
        if (steps.ReverseBill) steps.ReverseBill(stored);
        conn_.execute(QStringLiteral("DELETE FROM FixMat WHERE FundBillNo = ?"), {number});
        // Otherwise the save key would still lead to a voucher that no longer exists.
        ForgetSaveKey(conn_, savedKind(), number);
    });
}

// ---------------------------------------------------------------- purchase, disposal

FixMatDocPosting::FixMatDocPosting(db::Connection& conn, TVQExportStock& stock, FixMatKind kind,
                                   const FixMatSettings& settings)
    : stock_(stock), kind_(kind), store_(conn, kind, settings) {}

// The whole result is kept in refused_, so the kind of problem can be read afterwards. The
// returned text is empty when the document passed.
QString FixMatDocPosting::Checks() {
    refused_ = CheckFixMatDoc(Doc, settings());
    return refused_.message;
}

FundRow FixMatDocPosting::MasterValues() const {
    FundRow row;
    row.set(QStringLiteral("Dates"), fixIso(Doc.Dates));
    row.set(QStringLiteral("Code"), Doc.Code);
    row.set(QStringLiteral("Name"), Doc.Name);
    // Only the column of this kind is set. The finder and ReverseBill rely on the other amount
    // columns holding nothing.
    if (Doc.Amount) row.set(FixMatKindOf(kind_).amountColumn, *Doc.Amount);
    row.set(QStringLiteral("AccountNo"), Doc.AccountNo);
    row.set(QStringLiteral("Clerk"), Doc.ClerkId);
    row.set(QStringLiteral("OriginalNo"), Doc.OriginalNo);
    row.set(QStringLiteral("Remarks"), Doc.Remarks);
    return row;
}

// The steps capture this posting by pointer, so it has to outlive them, and they read Doc when
// they run, not when they are built.
FundSteps FixMatDocPosting::Steps() {
    FundSteps s;
    s.Caption = fixCaption;
    s.SaveMaster = [this](const QString& number) {
        const FixMatKindInfo& k = FixMatKindOf(kind_);
        const bool purchase = kind_ == FixMatKind::In;
        // Rounded like the stored row, so the balance moves by what the row holds. An amount of
        // 100.00004 is stored as 100 and moves the account by 100.
        const double amount = fixMoney(Doc.Amount.value_or(0));
        const QString account = Doc.AccountNo;
        // Without an account no balance moves, but the journal entry below is still written.
        if (!account.trimmed().isEmpty())
            stock_.AdjustAccountBalance(purchase ? BalanceChange::Subtract : BalanceChange::Add,
                                        account, amount);
        // briefHead already holds the opening bracket, and the closing one is added here after the
        // name. One of getSum and paySum is always 0: a purchase pays and a disposal receives.
        stock_.WriteFundJournal({.fundBillNo = number,
                                 .dates = Doc.Dates,
                                 .brief = k.briefHead + Doc.Name + QStringLiteral(" 】单号:") +
                                          number + QStringLiteral(":经办人【") + Doc.ClerkName +
                                          QStringLiteral("】"),
                                 .accountNo = account,
                                 .originalNo = Doc.OriginalNo,
                                 .name = Doc.ClerkName,
                                 .getSum = purchase ? 0.0 : amount,
                                 .paySum = purchase ? amount : 0.0,
                                 .opType = k.caption});
    };
    // The stored number's kind says which way the amount goes back.
    s.ReverseBill = [this](const FundStored& stored) {
        // Works from the stored row rather than Doc, which DeleteFixMatDoc leaves empty.
        const FundRow& m = stored.master;
        const QString prefix = m.text(QStringLiteral("FundBillNo")).left(2).toUpper();
        // A depreciation never moved an account, so there is nothing to give back. The refusal
        // comes before its rows are deleted.
        if (prefix == FixMatKindOf(FixMatKind::Zj).prefix)
            throw Refusal(QStringLiteral("折旧单不能按购入或清理删除!"));
        const bool purchase = prefix == FixMatKindOf(FixMatKind::In).prefix;
        const QString account = m.text(QStringLiteral("AccountNo"));
        // A voucher holds one of the two amounts, so the sum fits either kind. A purchase with
        // InSum 500 and OutSum 0 gives 500 back to the account.
        if (!account.isEmpty())
            stock_.AdjustAccountBalance(
                purchase ? BalanceChange::Add : BalanceChange::Subtract, account,
                m.number(QStringLiteral("InSum")) + m.number(QStringLiteral("OutSum")));
        stock_.DeleteFundJournal(m.text(QStringLiteral("FundBillNo")));
    };
    return s;
}

QString SaveFixMatDoc(db::Connection& conn, TVQExportStock& stock, FixMatKind kind,
                      const FixMatDoc& doc, const FixMatSettings& settings) {
    // Refused first, since the steps treat whatever is not a purchase as a disposal and would add
    // the amount to the account.
    if (kind == FixMatKind::Zj) throw Refusal(QStringLiteral("折旧单不能按购入或清理保存!"));
    FixMatDocPosting posting(conn, stock, kind, settings);
    posting.Doc = doc;
    // The document is saved as new with an empty number, so the store draws one for the system
    // date.
    return SaveVoucher(posting.store(), posting, true, QString(), settings.SysDate);
}

void DeleteFixMatDoc(db::Connection& conn, TVQExportStock& stock, const QString& number,
                     const db::RowStamp& read) {
    // The kind In does not limit the deletion to purchases: the rows are found by number, and
    // ReverseBill takes the kind from the number's prefix.
    FixMatDocPosting posting(conn, stock, FixMatKind::In, {});
    DeleteVoucher(posting.store(), posting, number, read);
}

// ---------------------------------------------------------------- depreciation

QString CheckFixMatZj(db::Connection& conn, const FixMatZjDoc& doc,
                      const FixMatSettings& settings) {
    // The date is checked before the lines, and this check needs the connection. An empty result
    // means the document passed.
    if (const QString refused = DocumentDateRefusal(conn, settings.StartDate, doc.Dates);
        !refused.isEmpty())
        return refused;
    bool any = false;
    // Lines without a code do not count here, and LineValues leaves them out too. With the codes
    // "", " " and "A1" the check passes and only A1 is saved.
    for (const FixMatZjLine& l : doc.Lines) any = any || !l.Code.trimmed().isEmpty();
    if (!any) return QStringLiteral("请输入业务明细数据,否则不能保存!");
    return {};
}

FixMatZjPosting::FixMatZjPosting(db::Connection& conn, const FixMatSettings& settings)
    : conn_(conn), store_(conn, FixMatKind::Zj, settings) {}

QString FixMatZjPosting::Checks() {
    refused_ = CheckFixMatZj(conn_, Doc, settings());
    return refused_;
}

// Holds what all lines share. The code, name and amount come from each line and are laid over
// these values by the store.
FundRow FixMatZjPosting::MasterValues() const {
    FundRow row;
    row.set(QStringLiteral("Dates"), fixIso(Doc.Dates));
    row.set(QStringLiteral("Clerk"), Doc.ClerkId);
    row.set(QStringLiteral("Remarks"), Doc.Remarks);
    return row;
}

QList<FundRow> FixMatZjPosting::LineValues() const {
    QList<FundRow> lines;
    for (const FixMatZjLine& l : Doc.Lines) {
        if (l.Code.trimmed().isEmpty()) continue;
        FundRow line;
        line.set(QStringLiteral("Code"), l.Code);
        line.set(QStringLiteral("Name"), l.Name);
        line.set(QStringLiteral("ZjSum"), l.ZjSum);
        lines << line;
    }
    return lines;
}

// Without SaveMaster and ReverseBill the store skips both steps, so a depreciation changes no
// account and no journal.
FundSteps FixMatZjPosting::Steps() {
    FundSteps s;
    s.Caption = fixCaption;
    return s;
}

QString SaveFixMatZj(db::Connection& conn, const FixMatZjDoc& doc, const QString& number,
                     const FixMatSettings& settings, const db::RowStamp& read) {
    FixMatZjPosting posting(conn, settings);
    posting.Doc = doc;
    // A blank number means a new voucher; any other is trimmed and modified under that number,
    // with read as the stamp its rows had when they were loaded.
    const QString no = number.trimmed();
    return SaveVoucher(posting.store(), posting, no.isEmpty(), no, settings.SysDate, read);
}

void DeleteFixMatZj(db::Connection& conn, const QString& number, const db::RowStamp& read) {
    FixMatZjPosting posting(conn, {});
    DeleteVoucher(posting.store(), posting, number, read);
}

// Tells early whether a stored voucher may be changed, and throws Refusal if not. It takes no
// lock, so the answer can be out of date by the time of the write, and Save and Delete check
// again.
void CheckFixMatStored(db::Connection& conn, const QString& number, bool modify) {
    FixMatStore store(conn, FixMatKind::Zj);
    const FundStored stored = store.ReadStored(number);
    store.CheckStored(stored, modify ? BillStore::Action::Modify : BillStore::Action::Delete);
    if (const QString refused =
            StoredDateRefusal(conn, modify ? MonthWrite::Modify : MonthWrite::Delete,
                              stored.master.date(QStringLiteral("Dates")));
        !refused.isEmpty())
        throw Refusal(refused);
}

// ---------------------------------------------------------------- finder

FixMatFinderQuery FixMatFinderSql(const FixMatKindInfo& kind, const QDate& from, const QDate& to,
                                  const QString& numberText, const QString& assetCode,
                                  const QString& assetText) {
    FixMatFinderQuery q;
    const QString amount = kind.amountColumn;  // one of three fixed names
    // A non-zero amount column is what marks a row as this kind. COALESCE counts NULL as 0, so
    // vouchers with a zero amount are not listed. Both end dates are included.
    QString where =
        QStringLiteral("COALESCE(m.%1, 0) <> 0 AND m.Dates >= :DateFrom AND m.Dates <= :DateTo")
            .arg(amount);
    q.params.insert(QStringLiteral("DateFrom"), fixIso(from));
    q.params.insert(QStringLiteral("DateTo"), fixIso(to));
    // ESCAPE names the backslash as the escape sign, so a "%" or "_" that was typed is matched as
    // itself after escapeLike.
    const QString like = QStringLiteral(" LIKE :%1 ESCAPE '\\'");
    // The texts are matched as typed.
    if (!numberText.isEmpty()) {
        where += QStringLiteral(" AND m.FundBillNo") + like.arg(QStringLiteral("No"));
        q.params.insert(
            QStringLiteral("No"),
            QStringLiteral("%") + db::Dialect::escapeLike(numberText) + QStringLiteral("%"));
    }
    const QString& typed = assetText;
    const QString chosen = assetCode.trimmed();
    if (!typed.isEmpty() || !chosen.isEmpty()) {
        // The asset conditions are joined with OR inside brackets; without the brackets a name
        // match would get past the date range. A code must match in full, a name only in part.
        QStringList any;
        if (!chosen.isEmpty()) {
            any << QStringLiteral("m.Code = :AssetCode");
            q.params.insert(QStringLiteral("AssetCode"), chosen);
        }
        if (!typed.isEmpty()) {
            any << QStringLiteral("m.Code = :AssetText")
                << QStringLiteral("m.Name") + like.arg(QStringLiteral("AssetName"));
            q.params.insert(QStringLiteral("AssetText"), typed);
            q.params.insert(
                QStringLiteral("AssetName"),
                QStringLiteral("%") + db::Dialect::escapeLike(typed) + QStringLiteral("%"));
        }
        where += QStringLiteral(" AND (") + any.join(QStringLiteral(" OR ")) + QLatin1Char(')');
    }
    // A depreciation has several rows, so they are summed to one result for each voucher. The
    // asset filter works before the sum: with 100 on A1 and 50 on A2, a search for A1 shows 100.
    if (kind.kind == FixMatKind::Zj)
        q.sql = QStringLiteral(
                    "SELECT m.FundBillNo AS FundBillNo, m.Dates AS Dates, SUM(m.ZjSum) AS Sums, "
                    "m.Remarks AS Remarks FROM FixMat m WHERE %1 "
                    "GROUP BY m.FundBillNo, m.Dates, m.Remarks ORDER BY m.FundBillNo DESC")
                    .arg(where);
    else
        q.sql = QStringLiteral(
                    "SELECT m.FundBillNo AS FundBillNo, m.Dates AS Dates, m.%1 AS Sums, "
                    "m.Remarks AS Remarks FROM FixMat m WHERE %2 ORDER BY m.FundBillNo DESC")
                    .arg(amount, where);
    return q;
}

QList<FixMatFound> FindFixMatBills(db::Connection& conn, const FixMatKindInfo& kind,
                                   const QDate& from, const QDate& to, const QString& numberText,
                                   const QString& assetCode, const QString& assetText) {
    const FixMatFinderQuery f = FixMatFinderSql(kind, from, to, numberText, assetCode, assetText);
    db::SqlQuery q(&conn);
    q.setSql(f.sql);
    for (auto it = f.params.begin(); it != f.params.end(); ++it) q.setParam(it.key(), it.value());
    q.open();
    QList<FixMatFound> out;
    // Only the first ten characters of the date are read, so "2024-03-05 00:00:00" gives 5 March
    // 2024 and a time part does no harm.
    for (q.first(); !q.eof(); q.next())
        out << FixMatFound{
            q.fieldByName(QStringLiteral("FundBillNo")).asString(),
            QDate::fromString(q.fieldByName(QStringLiteral("Dates")).asString().left(10),
                              Qt::ISODate),
            q.fieldByName(QStringLiteral("Sums")).asFloat(),
            q.fieldByName(QStringLiteral("Remarks")).asString()};
    return out;
}

// Reads the first row under the number, which is the whole of a purchase or disposal. An unknown
// number gives nullopt.
std::optional<StoredFixMatDoc> ReadFixMatDoc(db::Connection& conn, FixMatKind kind,
                                             const QString& number) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT Dates, AccountNo, Code, Name, Clerk, OriginalNo, Remarks, %1, "
                       "RowVer FROM FixMat WHERE FundBillNo = ? ORDER BY ID")
            .arg(FixMatKindOf(kind).amountColumn),
        {number});
    if (!q.next()) return std::nullopt;
    StoredFixMatDoc d;
    // The values are read by position, so a change to the SELECT list has to be carried through
    // here; 7 is the amount and 8 the stamp.
    d.Dates = QDate::fromString(q.value(0).toString().left(10), Qt::ISODate);
    d.AccountNo = q.value(1).toString().trimmed();
    d.Code = q.value(2).toString().trimmed();
    d.Name = q.value(3).toString().trimmed();
    d.ClerkId = q.value(4).toString().trimmed();
    d.OriginalNo = q.value(5).toString();
    d.Remarks = q.value(6).toString();
    // A NULL amount is read as 0, so Amount is always set on a document that was found.
    d.Amount = q.value(7).toDouble();
    d.stamp = db::RowStampValue(q.value(8));
    return d;
}

std::optional<QString> FixMatAssetName(db::Connection& conn, const QString& code) {
    const QVariant name =
        conn.scalar(QStringLiteral("SELECT Name FROM FixMatData WHERE Id = ?"), {code});
    // Null gives nullopt, which keeps a missing name apart from one stored as an empty text.
    if (name.isNull()) return std::nullopt;
    return name.toString();
}

// The opening values are locked once some month is closed and the asset appears on at least one
// voucher. While no month is closed the vouchers are not counted.
bool FixMatOpeningLocked(db::Connection& conn, const QString& code) {
    return AnyMonthClosed(conn) &&
           conn.scalar(QStringLiteral("SELECT COUNT(*) FROM FixMat WHERE Code = ?"), {code})
                   .toInt() > 0;
}

}  // namespace erp::funds
