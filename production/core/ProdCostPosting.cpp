/*
 * Turns three production documents into stock, journal and marker updates: an acceptance receives
 * a finished product at material cost, an allocation later adds value to it, and a stock-in
 * receives products line by line. Callers fill Header, run Validate, then hand the result of Steps
 * to the bill store, whose callbacks save the master first and the lines after it. Validate must
 * come first where the header has a TotalSum, because the save uses that figure. On a change,
 * saveMaster takes the stored effects back before new ones are posted. The acceptance's IsFinish
 * flag links the documents: an allocation sets it, and while set it blocks changes.
 */
#include "production/core/ProdCostPosting.h"

#include <QSqlQuery>
#include <QVariant>
#include <optional>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/StoredQuantity.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "production/core/ProductionPosting.h"

namespace erp::production {

using db::Connection;
using db::DataSet;

namespace {

// A missing column and a NULL both read as 0, so the zero-quantity checks below also catch a line
// whose quantity was left blank.
double pcNum(const DataSet& line, const QString& name) {
    const db::Field* f = line.findField(name);
    return f && !f->isNull() ? f->asFloat() : 0.0;
}
// Trimmed, so a code of blanks counts as empty and codes read from lines compare cleanly in the
// SQL conditions that use them.
QString pcStr(const DataSet& line, const QString& name) {
    const db::Field* f = line.findField(name);
    return f && !f->isNull() ? f->asString().trimmed() : QString();
}
// A column the data set lacks is skipped silently, so a misspelt name here loses the value without
// an error.
void pcSet(DataSet& line, const QString& name, const QVariant& value) {
    if (db::Field* f = line.findField(name)) f->setValue(value);
}
// The table name is pasted into the SQL text because a name cannot be a bound parameter; pass
// literals here, not input. The id is bound, and an empty id costs no query.
QString pcName(Connection& conn, const char* table, const QString& id) {
    if (id.isEmpty()) return {};
    return conn
        .scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = ?").arg(QLatin1String(table)), {id})
        .toString();
}
// Gives the row-lock suffix for the SELECTs that test a mark before setting it. On databases other
// than PostgreSQL it is empty, so those statements run as plain reads.
QString forUpdate(Connection& conn) {
    return conn.dialect().isPostgres() ? conn.dialect().forUpdate() : QString();
}

// The checks of the date that every production document of this file makes.
DocRefusal pcCheckDate(Connection& conn, const PostingSettings& rt, const QDate& date) {
    if (const QString refused = DocumentDateRefusal(conn, rt.StartDate, date); !refused.isEmpty())
        return {RefusalKind::Info, refused};
    // An empty DocRefusal tests false, which is what lets callers write `if (DocRefusal r = ...)
    // return r;`.
    return {};
}

const QString kCostedText = QStringLiteral("单据费用已经分配,请先删除费用分配单!");

}  // namespace

// ---------------------------------------------------------------- acceptance

const QString& AcceptancePosting::Module() {
    static const QString m = QStringLiteral("FrmBillProdCheck");
    return m;
}

AcceptancePosting::AcceptancePosting(Connection& conn, TVQExportStock& stock)
    : conn_(conn), stock_(stock) {}

// IsFinish = 1 on an acceptance means an allocation has added cost to its product. Changing the
// receipt then would leave that added value without its base, so the allocation has to go first.
DocRefusal CheckModifyAcceptance(Connection& conn, const QString& billNo) {
    if (conn.scalar(QStringLiteral("SELECT IsFinish FROM GoodsProdCheck WHERE BillNo = ?"),
                    {billNo})
            .toInt() == 1)
        return {RefusalKind::Info, kCostedText};
    return {};
}

// Looks for a stock-in whose ProjNo names this acceptance, then applies the change test as well.
// The order decides which message the user sees when both reasons hold.
DocRefusal CheckDeleteAcceptance(Connection& conn, const QString& billNo) {
    QSqlQuery q =
        conn.select(QStringLiteral("SELECT 1 FROM GoodsProdIn WHERE ProjNo = ?"), {billNo});
    const bool stockedIn = q.next();
    q.finish();
    if (stockedIn) return {RefusalKind::Info, QStringLiteral("此验收单已有成品入库单,请先删除!")};
    return CheckModifyAcceptance(conn, billNo);
}

// Header checks run before the line walk. On a refusal Header.TotalSum keeps its earlier value, so
// a caller must not save after one.
DocRefusal AcceptancePosting::Validate(DataSet& lines, bool isNew, const QString& editNo) {
    const PostingSettings rt = stock_.settings();
    if (DocRefusal r = pcCheckDate(conn_, rt, Header.Dates)) return r;
    if (Header.ProcGoodsId.trimmed().isEmpty())
        return {RefusalKind::Info, QStringLiteral("输入成品编码,否则不能保存!")};
    if (Header.StorageNo.trimmed().isEmpty())
        return {RefusalKind::Info, QStringLiteral("输入仓库编码,否则不能保存!")};
    // A receipt of 0 would divide by it; any other quantity is the task's.
    if (Header.ProdQty == 0) return {RefusalKind::Info, QStringLiteral("验收数量为零,不能存盘!")};
    if (!lines.active() || lines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("输入表格明细数据,否则不能保存!")};
    if (!isNew)
        if (DocRefusal r = CheckModifyAcceptance(conn_, editNo)) return r;
    // A named local, so it lives until the function returns and covers the whole walk, including
    // the move back to the first line.
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    double total = 0;
    DocRefusal refusal;
    for (lines.first(); !lines.eof(); lines.next()) {
        // A zero quantity is refused only when a task is named, since only then does postLine add
        // the line's use to a task. Without a task such a line passes and its Sums still counts.
        if (!Header.TaskNo.trimmed().isEmpty() && pcNum(lines, QStringLiteral("Quantity")) == 0) {
            refusal = {RefusalKind::ErrorBox, pcStr(lines, QStringLiteral("GoodsId")) +
                                                  QStringLiteral("数量为零,不能存盘!")};
            break;
        }
        total += pcNum(lines, QStringLiteral("Sums"));
    }
    // Runs on the refused path too, so the cursor ends on the first line either way.
    lines.first();
    if (refusal) return refusal;
    // Rounded once after adding, not per line: with two decimals, 0.004 + 0.004 gives 0.01, where
    // rounding each line first would give 0.
    Header.TotalSum = RoundDigits(rt.SumDeci, total);
    return {};
}

// The callbacks capture `this` and, for the master, a reference to the store, so both must outlive
// the returned steps. The bill number is copied.
BillSteps AcceptancePosting::Steps(BillStore& store, bool isNew, const QString& billNo) {
    BillSteps s;
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { saveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { postLine(line); };
    s.BeforeDeleteBill = [this, billNo] { beforeDelete(billNo); };
    s.ReverseLine = [this](DataSet& line) { reverseLine(line); };
    // Changing or deleting an acceptance takes its product back out of stock
    // without a stock test.
    s.NoStockCheck = true;
    // The product's stock rows, stored and new, are locked with the save.
    s.StockKeys = [this](const QString& number) {
        // A change that moves the product from warehouse A to B yields both pairs, because stock
        // leaves one row and enters the other. An unchanged place gives the same pair twice, and a
        // delete with an empty Header gives the stored pair alone.
        QList<QPair<QString, QString>> keys;
        if (!number.isEmpty()) {
            const Stored st = readStored(number);
            if (st.found) keys << qMakePair(st.product, st.storage);
        }
        if (!Header.ProcGoodsId.isEmpty()) keys << qMakePair(Header.ProcGoodsId, Header.StorageNo);
        return keys;
    };
    return s;
}

// Reads the master as last saved, so it has to run before the new values are written. When no row
// exists, found stays false and takeBackHeader does nothing.
AcceptancePosting::Stored AcceptancePosting::readStored(const QString& billNo) {
    Stored st;
    QSqlQuery q = conn_.select(QStringLiteral("SELECT ProcGoodsId, StorageNo, TaskNo, ProdQty, "
                                              "TotalSum FROM GoodsProdCheck WHERE BillNo = ?"),
                               {billNo});
    if (q.next()) {
        st.found = true;
        st.product = q.value(0).toString();
        st.storage = q.value(1).toString();
        st.taskNo = NormalBillNo(q.value(2).toString());
        st.quantity = q.value(3).toDouble();
        st.total = q.value(4).toDouble();
    }
    q.finish();
    return st;
}

// Undoes what saveMaster did outside the document's own rows: the task's marks, the plan line's
// CheckQty, the receipt and its journal row. It works from the stored values, not Header, which
// may already name another task, product or warehouse.
void AcceptancePosting::takeBackHeader(const QString& billNo, const Stored& st) {
    if (!st.found) return;
    if (!st.taskNo.isEmpty()) {
        QSqlQuery q = conn_.select(
            QStringLiteral("SELECT ProjNo FROM GoodsProdTask WHERE BillNo = ?"), {st.taskNo});
        const QString projNo = q.next() ? NormalBillNo(q.value(0).toString()) : QString();
        q.finish();
        // The condition on YsBillNo clears the task only if it still carries this acceptance's
        // number, so marks set by another acceptance stay.
        conn_.execute(
            QStringLiteral("UPDATE GoodsProdTask SET YsBillNo = '', Usedtime = 0, "
                           "IsFinish = 0, CheckQty = 0 WHERE BillNo = ? AND YsBillNo = ?"),
            {st.taskNo, billNo});
        if (!projNo.isEmpty())
            conn_.execute(QStringLiteral("UPDATE DetailProject SET CheckQty = CheckQty - ? "
                                         "WHERE BillNo = ? AND GoodsId = ?"),
                          {st.quantity, projNo, st.product});
    }
    // Goes out at the stored amount rather than the current cost price, so a receipt of 10 for 250
    // leaves as 10 for 250 even if the average has moved since.
    if (st.quantity != 0)
        stock_.PostAtAmount(StockMove::Out, st.product, st.storage, st.quantity, st.total);
    // Item 1 matches the itemIndex saveMaster gives the product's single journal row; the two must
    // change together.
    stock_.DeleteStockJournal(billNo, st.product, st.storage, 1);
}

// Order matters here: take back the old state, test and lock the new task, fill the master, then
// mark the task and receive the product. postLine relies on the storedTask_ and lineIndex_ left
// behind.
void AcceptancePosting::saveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    currentBillNo_ = billNo;
    lineIndex_ = 0;
    const QString taskNo = NormalBillNo(Header.TaskNo);
    if (!isNew) {
        // Validate made this test before the save began, and costs may have been allocated in
        // between, so it is repeated here and leaves by exception.
        if (DocRefusal r = CheckModifyAcceptance(conn_, billNo)) throw BillRefused(r.message);
        const Stored st = readStored(billNo);
        // reverseLine subtracts from the task in storedTask_, so this must hold the old task
        // before the stored lines are walked.
        storedTask_ = st.taskNo;
        store.ForEachStoredLine(billNo, [this](DataSet& l) { reverseLine(l); });
        takeBackHeader(billNo, st);
    }
    // The task, locked: accepted once only.
    QString projNo;
    if (!taskNo.isEmpty()) {
        QSqlQuery q = conn_.select(
            QStringLiteral("SELECT YsBillNo, ProjNo FROM GoodsProdTask WHERE BillNo = ?%1")
                .arg(forUpdate(conn_)),
            {taskNo});
        // An unknown task gives no row: projNo stays empty and no plan line is touched.
        if (q.next()) {
            const QString accepted = q.value(0).toString().trimmed();
            projNo = NormalBillNo(q.value(1).toString());
            q.finish();
            // On a change takeBackHeader has already cleared this document's own number, so the
            // same task can be accepted again. A number left here belongs to another acceptance.
            if (!accepted.isEmpty() && accepted != billNo)
                throw BillRefused(QStringLiteral("此任务单已经验收,验收单号为:") + accepted);
        }
    }

    // Columns missing from the master row are skipped without an error.
    const auto set = [&](const char* column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(QString::fromLatin1(column))) f->setValue(value);
    };
    set("Dates", DateText(Header.Dates));
    set("Operator", Header.UseCode);
    set("OriginalNo", Header.OriginalNo);
    set("Remarks", Header.Remarks);
    set("Department", Header.Department);
    set("BatchNo", Header.BatchNo);
    set("Clerk", Header.ClerkId);
    set("ProcGoodsId", Header.ProcGoodsId);
    set("StorageNo", Header.StorageNo);
    set("ProdQty", Header.ProdQty);
    set("TaskNo", taskNo);
    set("TotalSum", Header.TotalSum);
    set("Usedtime", Header.Usedtime);
    set("IsFinish", 0);

    // Mirror of takeBackHeader. The task's CheckQty is set outright, as one acceptance closes it,
    // while the plan line's is increased, since several tasks may add to it: 40 and then 60 make
    // 100.
    if (!taskNo.isEmpty()) {
        conn_.execute(QStringLiteral("UPDATE GoodsProdTask SET YsBillNo = ?, Usedtime = ?, "
                                     "IsFinish = 1, CheckQty = ? WHERE BillNo = ?"),
                      {billNo, Header.Usedtime, Header.ProdQty, taskNo});
        if (!projNo.isEmpty())
            conn_.execute(QStringLiteral("UPDATE DetailProject SET CheckQty = CheckQty + ? "
                                         "WHERE BillNo = ? AND GoodsId = ?"),
                          {Header.ProdQty, projNo, Header.ProcGoodsId});
    }
    // The product comes in at its material cost.
    const double q = Header.ProdQty;
    const double t = Header.TotalSum;
    // Must precede the journal entry below, which reads the cost price this receipt produces.
    stock_.PostAtAmount(StockMove::In, Header.ProcGoodsId, Header.StorageNo, q, t);
    const QString product = Header.ProcGoodsName.isEmpty()
                                ? pcName(conn_, "Goods", Header.ProcGoodsId)
                                : Header.ProcGoodsName;
    const QString storage = Header.StorageName.isEmpty()
                                ? pcName(conn_, "Storage", Header.StorageNo)
                                : Header.StorageName;
    // The journal's price is the cost price the product's row holds after the receipt.
    stock_.WriteStockJournal(
        {.move = StockMove::In,
         .opType = QStringLiteral("验收入仓"),
         .dates = Header.Dates,
         .billNo = billNo,
         .goodsId = Header.ProcGoodsId,
         .storageNo = Header.StorageNo,
         .quantity = q,
         .price = stock_.CurrentCostPrice(Header.ProcGoodsId, Header.StorageNo),
         .costSum = t,
         .brief = QStringLiteral("验收入仓【") + product + QStringLiteral("】仓库:") + storage +
                  QStringLiteral(":") + Header.ClerkName,
         .itemIndex = 1,
         .sum = t,
         .client = Header.ClerkId,
         .clientName = Header.ClerkName});
    // From here storedTask_ means the new task, so postLine adds to it. Before this point it was
    // the old one that the reversal used.
    storedTask_ = taskNo;
}

// Numbers the line from 1 and adds its use to the task. The number is set before the early return,
// so lines of an acceptance without a task are numbered too.
void AcceptancePosting::postLine(DataSet& line) {
    pcSet(line, QStringLiteral("ItemIndex"), ++lineIndex_);
    if (storedTask_.isEmpty()) return;
    conn_.execute(QStringLiteral("UPDATE DetailProdTask SET UsedQty = UsedQty + ?, "
                                 "Usedsum = Usedsum + ? WHERE BillNo = ? AND GoodsId = ?"),
                  {pcNum(line, QStringLiteral("Quantity")), pcNum(line, QStringLiteral("Sums")),
                   storedTask_, pcStr(line, QStringLiteral("GoodsId"))});
}

// Sets storedTask_ for reverseLine, so it has to run before the lines are reversed; otherwise the
// task would keep their UsedQty and Usedsum.
void AcceptancePosting::beforeDelete(const QString& billNo) {
    currentBillNo_ = billNo;
    if (DocRefusal r = CheckDeleteAcceptance(conn_, billNo)) throw BillRefused(r.message);
    const Stored st = readStored(billNo);
    storedTask_ = st.taskNo;
    takeBackHeader(billNo, st);
}

// Exact opposite of postLine: a line that added 4 for 20.00 removes 4 and 20.00. Both match the
// task line by goods code, so a change to one condition must be made in the other.
void AcceptancePosting::reverseLine(DataSet& line) {
    if (storedTask_.isEmpty()) return;
    conn_.execute(QStringLiteral("UPDATE DetailProdTask SET UsedQty = UsedQty - ?, "
                                 "Usedsum = Usedsum - ? WHERE BillNo = ? AND GoodsId = ?"),
                  {pcNum(line, QStringLiteral("Quantity")), pcNum(line, QStringLiteral("Sums")),
                   storedTask_, pcStr(line, QStringLiteral("GoodsId"))});
}

// ---------------------------------------------------------------- allocation

const QString& AllocationPosting::Module() {
    static const QString m = QStringLiteral("FrmBillProdFare");
    return m;
}

// The left join keeps acceptances whose goods record is gone, with empty texts. `IsFinish <> 1`
// does not match NULL, so a new acceptance is listed because saveMaster writes an explicit 0.
QList<UncostedAcceptance> UncostedAcceptances(Connection& conn, const QString& department) {
    QList<UncostedAcceptance> out;
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT c.BillNo, c.ProcGoodsId, g.Name, g.Unit, g.Model, g.Standard, "
                       "c.StorageNo, c.ProdQty, c.Usedtime FROM GoodsProdCheck c "
                       "LEFT JOIN Goods g ON g.Id = c.ProcGoodsId "
                       "WHERE c.Department = ? AND c.IsFinish <> 1 ORDER BY c.BillNo"),
        {department});
    while (q.next()) {
        // Filled by position: the SELECT list and the fields of UncostedAcceptance must keep the
        // same order.
        out << UncostedAcceptance{
            q.value(0).toString(), q.value(1).toString(), q.value(2).toString(),
            q.value(3).toString(), q.value(4).toString(), q.value(5).toString(),
            q.value(6).toString(), q.value(7).toDouble(), q.value(8).toDouble()};
    }
    return out;
}

// Two passes: the first adds up the basis and counts the lines, the second writes the shares. The
// count is needed to recognise the last line, which absorbs the rounding difference.
DocRefusal AutoAllocate(DataSet& lines, const std::array<double, 4>& amounts, AllocationBase base,
                        int sumDeci, double windowBasis) {
    if (!lines.active() || lines.isEmpty()) return {};
    const QString basis =
        base == AllocationBase::Hours ? QStringLiteral("ltime") : QStringLiteral("Quantity");
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    double total = 0;
    int count = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        total += pcNum(lines, basis);
        ++count;
    }
    // The given basis replaces the lines' sum. With three lines of 1 and a basis of 4, an amount
    // of 100 gives 25, 25 and, for the last line, the remaining 50.
    if (windowBasis != 0) total = windowBasis;
    // Rounding first treats a tiny floating-point remainder as zero, which would otherwise pass an
    // exact test and give huge shares. No line has been edited yet.
    if (RoundDigits(8, total) == 0) {
        lines.first();
        return {RefusalKind::Info, QStringLiteral("分摊基数为零,不能自动分摊!")};
    }
    std::array<double, 4> running{0, 0, 0, 0};
    int index = 0;
    for (lines.first(); !lines.eof(); lines.next()) {
        const bool last = ++index == count;
        const double share = pcNum(lines, basis) / total;
        lines.edit();
        double sums = 0;
        for (int k = 0; k < 4; ++k) {
            // For 100 over three equal lines at two decimals: 33.33, 33.33, then 100 - 66.66 =
            // 33.34. A single line is also the last and takes the full amount.
            const double v = last ? RoundDigits(4, amounts[k] - running[k])
                                  : RoundDigits(sumDeci, share * amounts[k]);
            // Rounded at each step so binary fractions do not build up and reach the last line's
            // remainder.
            running[k] = RoundDigits(4, running[k] + v);
            pcSet(lines, QStringLiteral("FSum%1").arg(k + 1), v);
            sums += v;
        }
        pcSet(lines, QStringLiteral("Sums"), RoundDigits(4, sums));
        lines.post();
    }
    lines.first();
    return {};
}

AllocationPosting::AllocationPosting(Connection& conn, TVQExportStock& stock)
    : conn_(conn), stock_(stock) {}

// Tests the date and the quantities only. Whether an acceptance is already costed is settled in
// postLine, where its row is read for the update.
DocRefusal AllocationPosting::Validate(DataSet& lines) {
    if (DocRefusal r = pcCheckDate(conn_, stock_.settings(), Header.Dates)) return r;
    if (!lines.active() || lines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("输入表格明细数据,否则不能保存!")};
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    DocRefusal refusal;
    for (lines.first(); !lines.eof(); lines.next())
        if (pcNum(lines, QStringLiteral("Quantity")) == 0) {
            refusal = {RefusalKind::ErrorBox, pcStr(lines, QStringLiteral("GoodsId")) +
                                                  QStringLiteral("数量为零,不能存盘!")};
            break;
        }
    lines.first();
    return refusal;
}

// Unlike the acceptance there is no BeforeDeleteBill step: reverseLine alone frees the acceptance
// and removes the value.
BillSteps AllocationPosting::Steps(BillStore& store, bool isNew, const QString&) {
    BillSteps s;
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { saveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { postLine(line); };
    s.ReverseLine = [this](DataSet& line) { reverseLine(line); };
    return s;
}

// Writes the header and the four amounts. TotalSum comes from those amounts, not from the lines.
void AllocationPosting::saveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    lineIndex_ = 0;
    const auto set = [&](const char* column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(QString::fromLatin1(column))) f->setValue(value);
    };
    set("Dates", DateText(Header.Dates));
    set("Operator", Header.UseCode);
    set("OriginalNo", Header.OriginalNo);
    set("Remarks", Header.Remarks);
    set("Department", Header.Department);
    set("Clerk", Header.ClerkId);
    double total = 0;
    for (int k = 0; k < 4; ++k) {
        set(QStringLiteral("FareSum%1").arg(k + 1).toLatin1().constData(), Header.FareSum[k]);
        total += Header.FareSum[k];
    }
    set("TotalSum", RoundDigits(4, total));
    // Taking the stored lines back resets IsFinish on their acceptances. Without it, postLine
    // would refuse an unchanged line as already costed.
    if (!isNew) {
        const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
        store.ForEachStoredLine(billNo, [this](DataSet& l) { reverseLine(l); });
    }
}

// Marks the acceptance as costed and adds the line's share to the product's stock value and to its
// journal row, leaving quantities alone.
void AllocationPosting::postLine(DataSet& line) {
    const int item = ++lineIndex_;
    pcSet(line, QStringLiteral("ItemIndex"), item);
    const QString acceptance = NormalBillNo(pcStr(line, QStringLiteral("YsBillNo")));
    const QString goods = pcStr(line, QStringLiteral("GoodsId"));
    QString storage = pcStr(line, QStringLiteral("StorageNo"));
    double sums = 0;
    // Sums is worked out again from FSum1 to FSum4, so a value typed into Sums itself is
    // overwritten.
    for (int k = 1; k <= 4; ++k) sums += pcNum(line, QStringLiteral("FSum%1").arg(k));
    sums = RoundDigits(4, sums);
    pcSet(line, QStringLiteral("Sums"), sums);
    // The acceptance, locked: costed once only.
    QSqlQuery q = conn_.select(
        QStringLiteral("SELECT IsFinish, StorageNo FROM GoodsProdCheck WHERE BillNo = ? AND "
                       "ProcGoodsId = ?%1")
            .arg(forUpdate(conn_)),
        {acceptance, goods});
    const bool found = q.next();
    const bool costed = found && q.value(0).toInt() == 1;
    // The acceptance's warehouse as it stands (it may have moved since the pick).
    if (found) storage = q.value(1).toString();
    q.finish();
    pcSet(line, QStringLiteral("StorageNo"), storage);
    // Also catches one acceptance listed twice in the same allocation: the first line sets
    // IsFinish to 1 and the second finds it.
    if (costed)
        throw BillRefused(QStringLiteral("验收单") + acceptance +
                          QStringLiteral("的费用已经分配,不能重复分配!"));
    // With no acceptance for this number and product, the line keeps its number and Sums but posts
    // no value.
    if (!found) return;
    conn_.execute(QStringLiteral("UPDATE GoodsProdCheck SET TotalCost = ?, IsFinish = 1 "
                                 "WHERE BillNo = ? AND ProcGoodsId = ?"),
                  {sums, acceptance, goods});
    // The 1 in the journal call below is the item number of the acceptance's product row.
    stock_.PostValue(goods, storage, sums);
    stock_.AddJournalInCost(acceptance, goods, storage, 1, sums);
}

// Uses the line's stored warehouse, which postLine set from the acceptance. The two still agree
// because a costed acceptance cannot be changed, so the value leaves the row it entered.
void AllocationPosting::reverseLine(DataSet& line) {
    const QString acceptance = NormalBillNo(pcStr(line, QStringLiteral("YsBillNo")));
    const QString goods = pcStr(line, QStringLiteral("GoodsId"));
    const QString storage = pcStr(line, QStringLiteral("StorageNo"));
    const double sums = pcNum(line, QStringLiteral("Sums"));
    QSqlQuery q = conn_.select(
        QStringLiteral("SELECT 1 FROM GoodsProdCheck WHERE BillNo = ? AND ProcGoodsId = ?%1")
            .arg(forUpdate(conn_)),
        {acceptance, goods});
    const bool found = q.next();
    q.finish();
    // Without the acceptance, neither the stock value nor the journal is touched.
    if (!found) return;
    // The acceptance is free again; its last allocated cost stays recorded.
    conn_.execute(QStringLiteral("UPDATE GoodsProdCheck SET IsFinish = 0 WHERE "
                                 "BillNo = ? AND ProcGoodsId = ?"),
                  {acceptance, goods});
    stock_.PostValue(goods, storage, -sums);
    stock_.AddJournalInCost(acceptance, goods, storage, 1, -sums);
}

// ---------------------------------------------------------------- product stock-in

const QString& ProdInPosting::Module() {
    static const QString m = QStringLiteral("FrmBillProdIn");
    return m;
}

ProdInPosting::ProdInPosting(Connection& conn, TVQExportStock& stock)
    : conn_(conn), stock_(stock) {}

// An empty number, as a new document has, is allowed. Any button other than 0 or 1 gets the delete
// message.
DocRefusal CheckProdInRed(Connection& conn, const QString& billNo, int button) {
    if (billNo.isEmpty() || !BillIsRedOrReversed(conn, QStringLiteral("GoodsProdIn"), billNo))
        return {};
    if (button == 0) return {RefusalKind::Plain, QStringLiteral("此单是红冲单,不能修改!")};
    if (button == 1) return {RefusalKind::Plain, QStringLiteral("此单是红冲单,无法复制!")};
    return {RefusalKind::Plain, QStringLiteral("此单是红冲单,不能删除!")};
}

// Unlike the other two documents, the date check takes `ask`, so it can put a question to the
// user. Each line is then tested against stock, because a negative or reduced receipt draws stock
// down.
DocRefusal ProdInPosting::Validate(DataSet& lines, bool isNew, const QString& editNo,
                                   const DocAsk& ask) {
    const PostingSettings rt = stock_.settings();
    if (DocRefusal r = CheckDocumentDate(conn_, rt, Header.Dates, ask)) return r;
    if (!lines.active() || lines.isEmpty())
        return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    // One object for the whole walk, declared outside the loop so that it sees every line tested,
    // including repeats of the same goods and warehouse.
    DocumentStockTest test;
    double total = 0;
    DocRefusal refusal;
    for (lines.first(); !lines.eof() && !refusal; lines.next()) {
        const QString goods = pcStr(lines, QStringLiteral("GoodsId"));
        const QString storage = pcStr(lines, QStringLiteral("StorageNo"));
        const double qty = pcNum(lines, QStringLiteral("Quantity"));
        total += pcNum(lines, QStringLiteral("Sums"));
        if (qty == 0) {
            refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("数量为零,不能存盘!")};
            break;
        }
        if (storage.isEmpty()) {
            refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("仓库编码为空,不能存盘!")};
            break;
        }
        const TVQExportStock::Stock row = stock_.ReadStock(goods, storage);
        const db::Field* id = lines.findField(QStringLiteral("Id"));
        // The test gets the change against what is already posted: a stored 10 changed to 4 is
        // tested as -6, and a new line of 4 as +4.
        const double stored =
            isNew ? 0.0
                  : StoredLineQuantity(conn_, QStringLiteral("DetailProdIn"), editNo,
                                       id ? id->value() : QVariant(), goods, storage);
        // Only a new document names a goods without stock; a changed one
        // counts it a shortage of a stock of 0.
        refusal = test.Check(goods, storage, row.found || !isNew, row.quantity, qty - stored,
                             rt.IfExcess);
    }
    lines.first();
    if (refusal) return refusal;
    Header.TotalSum = RoundDigits(rt.SumDeci, total);
    return {};
}

// The red or reversed test is made inside the delete and, for a change, in saveMaster, so a
// document reversed after it was opened is still refused.
BillSteps ProdInPosting::Steps(BillStore& store, bool isNew, const QString& billNo) {
    BillSteps s;
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { saveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { postLine(line); };
    s.BeforeDeleteBill = [this, billNo] {
        if (DocRefusal r = CheckProdInRed(conn_, billNo, 2)) throw BillRefused(r.message);
    };
    s.ReverseLine = [this](DataSet& line) { reverseLine(line); };
    return s;
}

void ProdInPosting::saveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    currentBillNo_ = billNo;
    lineIndex_ = 0;
    if (!isNew) {
        if (DocRefusal r = CheckProdInRed(conn_, billNo, 0)) throw BillRefused(r.message);
        // Stored lines leave stock before any new line is posted, so each new line meets the row
        // as if this document had not been saved.
        store.ForEachStoredLine(billNo, [this](DataSet& l) { reverseLine(l); });
    }
    const auto set = [&](const char* column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(QString::fromLatin1(column))) f->setValue(value);
    };
    set("Dates", DateText(Header.Dates));
    set("Operator", stock_.settings().UseName);
    set("Clerk", Header.ClerkId);
    set("TotalSum", Header.TotalSum);
    set("OriginalNo", Header.OriginalNo);
    set("Remarks", Header.Remarks);
    set("Department", Header.Department);
    set("ProjNo", Header.ProjNo.trimmed());
}

// Receives one line at its own amount and writes its journal row. Validate must have refused zero
// quantities, because the journal price divides by qty.
void ProdInPosting::postLine(DataSet& line) {
    const PostingSettings rt = stock_.settings();
    const int item = ++lineIndex_;
    const QString goods = pcStr(line, QStringLiteral("GoodsId"));
    const QString storage = pcStr(line, QStringLiteral("StorageNo"));
    const double qty = pcNum(line, QStringLiteral("Quantity"));
    const double sums = pcNum(line, QStringLiteral("Sums"));
    pcSet(line, QStringLiteral("ItemIndex"), item);
    // The cost columns copy the line's price and amount, so the document records the cost at which
    // the goods entered.
    pcSet(line, QStringLiteral("CostPrice"), pcNum(line, QStringLiteral("Price")));
    pcSet(line, QStringLiteral("CostSum"), sums);
    // A row the line brings to 0 takes the mean of its price and the line's price.
    const TVQExportStock::Stock row = stock_.ReadStock(goods, storage);
    std::optional<double> zeroPrice;
    // Possible only when the signs differ, such as a row of -5 and a line of 5. Rounding keeps a
    // floating-point trace from hiding the zero.
    if (row.found && RoundDigits(8, row.quantity + qty) == 0)
        zeroPrice = pcNum(line, QStringLiteral("Price"));
    // Passes the line's amount rather than quantity times price, so an amount of 100 for 3 enters
    // as 100, while the journal price at two decimals shows 33.33.
    stock_.PostAtAmount(StockMove::In, goods, storage, qty, sums,
                        TVQExportStock::AtZeroStock::KeepResidual, std::nullopt, zeroPrice);
    const QString goodsName = pcStr(line, QStringLiteral("GoodsName")).isEmpty()
                                  ? pcName(conn_, "Goods", goods)
                                  : pcStr(line, QStringLiteral("GoodsName"));
    stock_.WriteStockJournal(
        {.move = StockMove::In,
         .opType = QStringLiteral("产品入仓"),
         .dates = Header.Dates,
         .billNo = currentBillNo_,
         .goodsId = goods,
         .storageNo = storage,
         .quantity = qty,
         .price = RoundDigits(rt.PriceDeci, sums / qty),
         .costSum = sums,
         .brief = QStringLiteral("产品【") + goodsName + QStringLiteral("】入仓,仓库:") +
                  pcName(conn_, "Storage", storage) + QStringLiteral(":") + Header.ClerkName,
         .itemIndex = item,
         .sum = sums});
}

// Works from the stored line, so a change of goods, warehouse or quantity is undone where it was
// first posted.
void ProdInPosting::reverseLine(DataSet& line) {
    const QString goods = pcStr(line, QStringLiteral("GoodsId"));
    const QString storage = pcStr(line, QStringLiteral("StorageNo"));
    // Taken out down to 0, the row keeps its cost price.
    stock_.TakeBackFromRow(goods, storage, pcNum(line, QStringLiteral("Quantity")),
                           pcNum(line, QStringLiteral("Sums")),
                           TVQExportStock::AtZeroStock::KeepCostPrice);
    // The item number tells apart lines with the same goods and warehouse, so it must be the one
    // postLine stored.
    stock_.DeleteStockJournal(pcStr(line, QStringLiteral("BillNo")), goods, storage,
                              int(pcNum(line, QStringLiteral("ItemIndex"))));
}

// Callers read the columns by position, as both name columns are called Name. The left joins still
// return the task when its product or clerk record is missing, with NULL names.
QSqlQuery SelectTaskForCheck(db::Connection& conn, const QString& taskNo) {
    return conn.select(
        QStringLiteral("SELECT t.OriginalNo, t.Department, t.Remarks, t.ProcGoodsId, g.Name, "
                       "t.BatchNo, t.ProdQty, t.BillNo, t.Clerk, o.Name, t.ltime "
                       "FROM GoodsProdTask t LEFT JOIN Goods g ON g.Id = t.ProcGoodsId "
                       "LEFT JOIN Operationer o ON o.Id = t.Clerk WHERE t.BillNo = ?"),
        {taskNo});
}

// Driven by the acceptance, so a deleted goods record still yields a row with its quantity and
// cost. TotalCost is the allocated cost and does not include the material total.
QSqlQuery SelectAcceptedProduct(db::Connection& conn, const QString& billNo) {
    return conn.select(
        QStringLiteral("SELECT c.ProcGoodsId, g.Name, g.Unit, g.Standard, g.Model, g.Factory, "
                       "g.Barcode, g.Unit1, g.QtyRate, c.ProdQty, c.TotalCost, c.Remarks "
                       "FROM GoodsProdCheck c LEFT JOIN Goods g ON g.Id = c.ProcGoodsId "
                       "WHERE c.BillNo = ?"),
        {billNo});
}

}  // namespace erp::production
