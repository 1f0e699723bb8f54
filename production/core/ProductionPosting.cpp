/*
 * Checks, saves, changes and deletes production plans, tasks, material issues and returns, and
 * keeps stock and the follow-up quantities of their source documents in step. Validate tests
 * Header and the lines and computes the total; Steps then hands the bill store the callbacks that
 * do the booking. SaveMaster has to run before PostLine, because it resets the line counter and
 * loads the follow-ups that PostLine puts back. On a change it also reverses the stored stock
 * lines before the new ones are posted. Only issues and returns move stock; plans and tasks just
 * number their lines and carry follow-ups.
 */
#include "production/core/ProductionPosting.h"

#include <QSet>
#include <QSqlQuery>
#include <QVariant>
#include <cmath>

#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/StockLineMove.h"
#include "frame/core/StockShortage.h"
#include "frame/core/StoredQuantity.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/DataSet.h"
#include "platform/db/Field.h"
#include "platform/db/FigureLimits.h"
#include "platform/db/SqlQuery.h"

namespace erp::production {

using db::Connection;
using db::DataSet;

// The name sets are function-local statics, built on the first call and kept until the program
// ends, so a caller may hold on to the returned reference. Their values are given by position and
// have to follow the order of the fields in ProdNames.
const ProdNames& ProdNames::Of(ProdKind kind) {
    static const ProdNames project{
        QStringLiteral("FrmBillProject"), QStringLiteral("GoodsProject"),
        QStringLiteral("DetailProject"),  QStringLiteral("生产计划单"),
        QStringLiteral("GoodsProject"),   QStringLiteral("GoodsProject.rmf"),
        QStringLiteral("QueryProj"),      QStringLiteral("qtrcd.htm"),
        QStringLiteral("Quantity"),       QString()};
    static const ProdNames task{
        QStringLiteral("FrmBillProdTask"), QStringLiteral("GoodsProdTask"),
        QStringLiteral("DetailProdTask"),  QStringLiteral("生产任务单"),
        QStringLiteral("GoodsProdTask"),   QStringLiteral("GoodsProdTask.rmf"),
        QStringLiteral("QueryTaskMar"),    QStringLiteral("qtrcd.htm"),
        QStringLiteral("Price"),           QString()};
    static const ProdNames matOut{
        QStringLiteral("FrmBillMatOut"), QStringLiteral("GoodsMatOut"),
        QStringLiteral("DetailMatOut"),  QStringLiteral("领料出仓单"),
        QStringLiteral("GoodsMatOut"),   QStringLiteral("GoodsMatOut.rmf"),
        QStringLiteral("QueryMatOut"),   QStringLiteral("qtccd.htm"),
        QStringLiteral("Price"),         QStringLiteral("领料出仓")};
    static const ProdNames matIn{QStringLiteral("FrmBillMatIn"), QStringLiteral("GoodsMatIn"),
                                 QStringLiteral("DetailMatIn"),  QStringLiteral("退料入仓单"),
                                 QStringLiteral("GoodsMatIn"),   QStringLiteral("GoodsMatIn.rmf"),
                                 QStringLiteral("QueryMatIn"),   QStringLiteral("qtccd.htm"),
                                 QStringLiteral("Price"),        QStringLiteral("退料入仓")};
    switch (kind) {
        case ProdKind::Project:
            return project;
        case ProdKind::ProdTask:
            return task;
        case ProdKind::MatOut:
            return matOut;
        case ProdKind::MatIn:
            break;
    }
    return matIn;
}

// Adapts the general settings to the kind. Plans and tasks set halfEvenSums and switch taxPrice
// off whatever the settings say; issues and returns clear halfEvenSums and keep taxPrice as it
// was.
LineAmountSettings ProdLineAmounts(ProdKind kind, const PostingSettings& settings) {
    LineAmountSettings s = LineAmountSettings::Of(settings);
    s.halfEvenSums = kind == ProdKind::Project || kind == ProdKind::ProdTask;
    if (s.halfEvenSums) s.taxPrice = false;
    return s;
}

// Brings a typed document number into the one form in which source numbers are saved and looked up
// here, so that " ab12 " and "AB12" name the same document. An empty number stays empty and means
// that there is no source.
QString NormalBillNo(const QString& number) {
    return number.trimmed().toUpper();
}

namespace {

// Divides the kinds in two: issues and returns have warehouses, costs and a stock journal, plans
// and tasks do not. Checks, posting and reversal all branch on this.
bool ppStockKind(ProdKind kind) {
    return kind == ProdKind::MatOut || kind == ProdKind::MatIn;
}

// The follow-up columns a later document keeps in the lines of a kind.
const QStringList& ppFollowUps(ProdKind kind) {
    // These columns are written by other documents, such as BackQty of an issue when a return is
    // saved. A change of the document itself therefore has to carry them over: keepFollowUps reads
    // them and PostLine puts them back.
    static const QStringList project{QStringLiteral("BeQuantity"), QStringLiteral("CheckQty")};
    static const QStringList task{QStringLiteral("BeQuantity"), QStringLiteral("UsedQty"),
                                  QStringLiteral("Usedsum")};
    static const QStringList matOut{QStringLiteral("BackQty")};
    static const QStringList none;
    switch (kind) {
        case ProdKind::Project:
            return project;
        case ProdKind::ProdTask:
            return task;
        case ProdKind::MatOut:
            return matOut;
        case ProdKind::MatIn:
            break;
    }
    // A return keeps no follow-ups; the empty list ends keepFollowUps early and gives PostLine
    // nothing to set.
    return none;
}

// Adds `quantity` to the follow-up column of the first line of a goods in a
// source document (task lines for an issue, issue lines for a return); a
// source or goods that does not exist changes nothing.
void ppFollowFirstLine(Connection& conn, const char* table, const char* column,
                       const QString& billNo, const QString& goods, double quantity) {
    // A document without a source has nothing to follow. Reversal uses the same function with a
    // negated quantity: a return of 3 adds 3 to BackQty, and taking it back adds -3.
    if (billNo.isEmpty() || quantity == 0) return;
    // The inner select settles on one line by its Id. A condition on BillNo and GoodsId alone
    // would add the quantity to each line of goods that the source lists twice.
    conn.execute(QStringLiteral("UPDATE %1 SET %2 = %2 + ? WHERE Id = (SELECT Id FROM %1 "
                                "WHERE BillNo = ? AND GoodsId = ? ORDER BY ItemIndex, Id "
                                "LIMIT 1)")
                     .arg(QLatin1String(table), QLatin1String(column)),
                 {quantity, billNo, goods});
}

// Adds `quantity` to the plan line (plan number, product) of a task.
void ppFollowPlan(Connection& conn, const QString& projNo, const QString& product,
                  double quantity) {
    // No single line is picked here as in ppFollowFirstLine: checkLines refuses a plan that lists
    // the same goods twice, so number and product point to one line.
    if (projNo.isEmpty() || quantity == 0) return;
    conn.execute(QStringLiteral("UPDATE DetailProject SET BeQuantity = BeQuantity + ? "
                                "WHERE BillNo = ? AND GoodsId = ?"),
                 {quantity, projNo, product});
}

bool ppExists(Connection& conn, const QString& sql, const QVariantList& params) {
    QSqlQuery q = conn.select(sql, params);
    const bool found = q.next();
    // Only the first row is fetched, so the query is closed here and not left open while further
    // statements run on the connection.
    q.finish();
    return found;
}

}  // namespace

// Plans and tasks, and a document without a number, answer false without a query.
bool IsRedOrReversed(Connection& conn, ProdKind kind, const QString& billNo) {
    if (!ppStockKind(kind) || billNo.isEmpty()) return false;
    return BillIsRedOrReversed(conn, ProdNames::Of(kind).masterTable, billNo);
}

// An empty refusal means that the button may go on. Delete leaves the switch for the last return.
DocRefusal CheckRedCopy(Connection& conn, ProdKind kind, const QString& billNo, ProdButton button) {
    if (!IsRedOrReversed(conn, kind, billNo)) return {};
    switch (button) {
        case ProdButton::Modify:
            return {RefusalKind::Plain, QStringLiteral("此单是红冲单,不能修改!")};
        case ProdButton::Copy:
            return {RefusalKind::Plain, QStringLiteral("此单是红冲单,无法复制!")};
        case ProdButton::Delete:
            break;
    }
    return {RefusalKind::Plain, QStringLiteral("此单是红冲单,不能删除!")};
}

// Looks for documents that name this one as their source: tasks for a plan, stock-ins and then
// issues for a task. Issues and returns are tested only for being red or reversed. The answer
// holds just for the moment of the call, which is why BeforeDeleteBill asks again.
DocRefusal CheckDeleteBill(Connection& conn, ProdKind kind, const QString& billNo) {
    switch (kind) {
        case ProdKind::Project:
            if (ppExists(conn, QStringLiteral("SELECT 1 FROM GoodsProdTask WHERE ProjNo = ?"),
                         {NormalBillNo(billNo)}))
                return {RefusalKind::Info, QStringLiteral("此计划单还有任务单,请先删除任务单!")};
            return {};
        case ProdKind::ProdTask:
            // A select from a table that does not exist would fail, so GoodsProdIn is looked for
            // first and && skips the query without it.
            if (conn.tableExists(QStringLiteral("GoodsProdIn")) &&
                ppExists(conn, QStringLiteral("SELECT 1 FROM GoodsProdIn WHERE ProjNo = ?"),
                         {billNo}))
                return {RefusalKind::Info, QStringLiteral("此任务单已有成品入库单,请先删除!")};
            if (ppExists(conn, QStringLiteral("SELECT 1 FROM GoodsMatOut WHERE ProjNo = ?"),
                         {NormalBillNo(billNo)}))
                return {RefusalKind::Info, QStringLiteral("此任务单已有领料单,请先删除!")};
            return {};
        case ProdKind::MatOut:
        case ProdKind::MatIn:
            break;
    }
    return CheckRedCopy(conn, kind, billNo, ProdButton::Delete);
}

ProductionPosting::ProductionPosting(Connection& conn, TVQExportStock& stock, ProdKind kind)
    : conn_(conn), stock_(stock), kind_(kind) {}

// ---------------------------------------------------------------- validation

DocRefusal ProductionPosting::Validate(DataSet& lines, bool isNew, const QString& editNo,
                                       const DocAsk& ask) {
    const PostingSettings rt = stock_.settings();
    costsAtStart_.clear();
    // A dataset that is not open counts as one without lines; isEmpty is asked only of an open
    // one.
    const bool noLines = !lines.active() || lines.isEmpty();
    if (ppStockKind(kind_)) {
        if (DocRefusal r = CheckDocumentDate(conn_, rt, Header.Dates, ask)) return r;
        if (noLines) return {RefusalKind::Info, QStringLiteral("请输入业务明细数据,否则不能保存!")};
    } else {
        // Plans and tasks open in any month; their store still guards it.
        if (const QString refused = DocumentDateRefusal(conn_, rt.StartDate, Header.Dates,
                                                        /*monthGuarded=*/false);
            !refused.isEmpty())
            return {RefusalKind::Info, refused};
        if (kind_ == ProdKind::ProdTask) {
            if (Header.ProcGoodsId.trimmed().isEmpty())
                return {RefusalKind::Info, QStringLiteral("输入成品编码,否则不能保存!")};
            // The column keeps no fraction: a typed one would be cut without a word.
            if (Header.ProdQty != std::floor(Header.ProdQty))
                return {RefusalKind::Info, QStringLiteral("成品数量必须是整数,不能存盘!")};
        }
        if (noLines) return {RefusalKind::Info, QStringLiteral("输入表格明细数据,否则不能保存!")};
    }
    if (DocRefusal r = checkLines(lines, isNew, editNo, ask)) return r;
    // The amounts are added as they are and rounded once at the end to SumDeci digits. A refusal
    // above leaves Header.TotalSum untouched, and SaveMaster writes whatever stands there, so
    // Validate belongs before the save.
    double total = 0;
    for (lines.first(); !lines.eof(); lines.next()) total += LineNumber(lines, "Sums");
    lines.first();
    Header.TotalSum = RoundDigits(rt.SumDeci, total);
    return {};
}

// Goes through the lines once and stops at the first refusal. Each kind has its quantities tested
// for zero; after that plans and tasks only need goods without repeats, while issues and returns
// need a warehouse, a cost and enough stock for each line.
DocRefusal ProductionPosting::checkLines(DataSet& lines, bool isNew, const QString& editNo,
                                         const DocAsk& ask) {
    const PostingSettings rt = stock_.settings();
    const ProdNames& n = names();
    const db::ControlsOff controlsOff(lines);
    lines.checkBrowseMode();
    DocumentStockTest stockTest;
    QSet<QString> seen;
    // Only a task without a plan number may have lines of quantity zero.
    const bool zeroRefused = kind_ != ProdKind::ProdTask || !Header.ProjNo.trimmed().isEmpty();
    DocRefusal refusal;
    for (lines.first(); !lines.eof() && !refusal; lines.next()) {
        const QString goods = LineText(lines, "GoodsId");
        const double qty = LineNumber(lines, "Quantity");
        if (qty == 0 && zeroRefused) {
            refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("数量为零,不能存盘!")};
            break;
        }
        if (!ppStockKind(kind_)) {
            if (seen.contains(goods)) {
                refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("重复录入,不能存盘!")};
                break;
            }
            // The warehouse checks below do not concern plans and tasks, so their lines end here.
            seen.insert(goods);
            continue;
        }
        const QString storage = LineText(lines, "StorageNo");
        if (storage.isEmpty()) {
            refusal = {RefusalKind::ErrorBox, goods + QStringLiteral("仓库编码为空,不能存盘!")};
            break;
        }
        TVQExportStock::Stock row = stock_.ReadStock(goods, storage);
        // Noted before CheckOutgoingCost gets the row, because the shortage test below asks
        // whether the warehouse had a row to begin with.
        const bool hadRow = row.found;
        refusal = CheckOutgoingCost(
            row, goods, storage,
            [&] {
                return qMakePair(LineRowName(conn_, lines, "GoodsName", "Goods", goods),
                                 LineRowName(conn_, lines, "StorageName", "Storage", storage));
            },
            rt, ask, CostPrompts);
        if (refusal) break;
        // The quantity the saved version of this line has already moved; a new document has moved
        // nothing. If the lines have no Id field, an invalid QVariant is passed in its place.
        const double stored =
            isNew ? 0.0
                  : StoredLineQuantity(conn_, n.detailTable, editNo,
                                       lines.findField(QStringLiteral("Id"))
                                           ? lines.fieldByName(QStringLiteral("Id")).value()
                                           : QVariant(),
                                       goods, storage);
        // The effect on stock of putting the typed line in place of the stored one. Raising an
        // issue from 4 to 6 gives 4 - 6 = -2, raising a return likewise gives 6 - 4 = 2, and a new
        // issue of 6 gives 0 - 6 = -6.
        const double change = kind_ == ProdKind::MatOut ? stored - qty : qty - stored;
        // Asked before Take is given this line's change, so that before holds the earlier lines
        // only and before + change below counts this line once.
        const double before = stockTest.Earlier(goods, storage);
        const std::optional<QString> shortage =
            stockTest.Take(goods, storage, row.quantity, change);
        // With IfExcess set a document may take out more than there is, so both shortage refusals
        // are passed over; the cost check above has still been made.
        if (rt.IfExcess) continue;
        // A new document's line of goods the warehouse had no row for (before
        // its cost price was asked) and that would take it below 0; a quantity
        // that is no figure is refused as such by the save.
        if (isNew && !hadRow && db::FigureFits(change) && RoundDigits(8, before + change) < 0)
            refusal = {RefusalKind::ErrorBox, NoStockText(goods)};
        else if (shortage)
            refusal = {RefusalKind::ErrorBox, *shortage};
    }
    // The cursor goes back to the first line whether the lines passed or were refused.
    lines.first();
    if (refusal) return refusal;

    return {};
}

// ---------------------------------------------------------------- save

BillSteps ProductionPosting::Steps(BillStore& store, bool isNew, const QString& billNo) {
    costsAtStart_.clear();
    // The callbacks hold this object and the store by reference, so both have to outlive the
    // returned steps. The number for a deletion is copied in and stays the one given here.
    BillSteps s;
    s.CostPrompts = CostPrompts;
    s.SaveMaster = [this, &store, isNew](db::SqlQuery& row) { SaveMaster(row, store, isNew); };
    s.PostLine = [this](DataSet& line) { PostLine(line); };
    s.BeforeDeleteBill = [this, billNo] { BeforeDeleteBill(billNo); };
    s.ReverseLine = [this](DataSet& line) { ReverseLine(line); };
    return s;
}

// Gives the source number saved with the document, ProjNo of an issue or MarOutBill of a return,
// and reads it once per document. It comes from the database and not from Header, because a
// reversal has to reach the source that was booked, and Header may already name another one.
QString ProductionPosting::storedSource(const QString& billNo) {
    auto it = sources_.find(billNo);
    if (it != sources_.end()) return it.value();
    QString source;
    if (kind_ == ProdKind::MatOut || kind_ == ProdKind::MatIn)
        source = conn_
                     .scalar(QStringLiteral("SELECT %1 FROM %2 WHERE BillNo = ?")
                                 .arg(kind_ == ProdKind::MatOut ? QStringLiteral("ProjNo")
                                                                : QStringLiteral("MarOutBill"),
                                      names().masterTable),
                             {billNo})
                     .toString();
    source = NormalBillNo(source);
    sources_.insert(billNo, source);
    return source;
}

// Sums the follow-up columns per goods over the stored lines. An issue with the same goods on two
// lines, BackQty 2 and 1, keeps 3 for these goods, which PostLine then gives to their first line.
void ProductionPosting::keepFollowUps(const QString& billNo) {
    followUps_.clear();
    const QStringList& columns = ppFollowUps(kind_);
    if (columns.isEmpty() || billNo.isEmpty()) return;
    QStringList sums;
    for (const QString& c : columns) sums << QStringLiteral("SUM(%1)").arg(c);
    // The rows are locked first, so that a follow-up written by another
    // document waits for this save or is seen by it.
    if (conn_.dialect().isPostgres())
        conn_
            .select(QStringLiteral("SELECT Id FROM %1 WHERE BillNo = ?%2")
                        .arg(names().detailTable, conn_.dialect().forUpdate()),
                    {billNo})
            .finish();
    // PostgreSQL does not accept FOR UPDATE together with GROUP BY, so locking and summing are two
    // statements.
    QSqlQuery q =
        conn_.select(QStringLiteral("SELECT GoodsId, %1 FROM %2 WHERE BillNo = ? GROUP BY GoodsId")
                         .arg(sums.join(QStringLiteral(", ")), names().detailTable),
                     {billNo});
    while (q.next()) {
        QHash<QString, double> values;
        // Column 0 is GoodsId, so the sums start at index 1.
        for (int i = 0; i < columns.size(); ++i)
            values.insert(columns[i], q.value(i + 1).toDouble());
        followUps_.insert(q.value(0).toString(), values);
    }
}

// Resets the state of the posting for one document, fills the master row from Header and, on a
// change, takes back what the stored version had booked. A red or reversed document is refused
// before any booking is touched.
void ProductionPosting::SaveMaster(db::SqlQuery& masterRow, BillStore& store, bool isNew) {
    const PostingSettings rt = stock_.settings();
    const QString billNo = masterRow.fieldByName(QStringLiteral("BillNo")).asString();
    currentBillNo_ = billNo;
    isNew_ = isNew;
    // These belong to a single document. Left over, they would continue the line numbers of the
    // previous one and treat its goods as already posted.
    lineIndex_ = 0;
    postedGoods_.clear();
    sources_.clear();
    // A window saves many documents through one posting: a new document
    // starts without the follow-ups kept for the one changed before it.
    followUps_.clear();
    if (!isNew && IsRedOrReversed(conn_, kind_, billNo))
        throw BillRefused(QStringLiteral("此单是红冲单,不能修改!"));

    // A column the master row does not have is passed over without an error.
    const auto set = [&](const QString& column, const QVariant& value) {
        if (db::Field* f = masterRow.findField(column)) f->setValue(value);
    };
    // The new quantity is added further down, so a change books the difference: 10 stored and 15
    // typed for the same plan line give -10 and +15, together 5. If the plan number has changed,
    // the old plan loses 10 and the new one gains 15.
    if (kind_ == ProdKind::ProdTask && !isNew) {
        // The stored quantity leaves the stored plan line.
        QSqlQuery q =
            conn_.select(QStringLiteral("SELECT ProjNo, ProcGoodsId, ProdQty FROM GoodsProdTask "
                                        "WHERE BillNo = ?"),
                         {billNo});
        if (q.next()) {
            const QString projNo = NormalBillNo(q.value(0).toString());
            const QString product = q.value(1).toString();
            const double qty = q.value(2).toDouble();
            // The values are copied out and the query closed before the update runs on the same
            // connection.
            q.finish();
            ppFollowPlan(conn_, projNo, product, -qty);
        }
    }
    set(QStringLiteral("Dates"), DateText(Header.Dates));
    set(QStringLiteral("OriginalNo"), Header.OriginalNo);
    set(QStringLiteral("Remarks"), Header.Remarks);
    set(QStringLiteral("Department"), Header.Department);
    set(QStringLiteral("Clerk"), Header.ClerkId);
    set(QStringLiteral("TotalSum"), Header.TotalSum);
    switch (kind_) {
        case ProdKind::Project:
            set(QStringLiteral("Operator"), Header.UseCode);
            set(QStringLiteral("BeginDate"), DateText(Header.BeginDate));
            set(QStringLiteral("EndDate"), DateText(Header.EndDate));
            break;
        case ProdKind::ProdTask: {
            set(QStringLiteral("Operator"), Header.UseCode);
            set(QStringLiteral("BeginDate"), DateText(Header.BeginDate));
            set(QStringLiteral("EndDate"), DateText(Header.EndDate));
            set(QStringLiteral("ProcGoodsId"), Header.ProcGoodsId);
            set(QStringLiteral("BatchNo"), Header.BatchNo);
            set(QStringLiteral("ProdQty"), Header.ProdQty);
            // The same normalised number is saved and used for the plan line, so a later change or
            // deletion finds that line again.
            const QString projNo = NormalBillNo(Header.ProjNo);
            set(QStringLiteral("ProjNo"), projNo);
            set(QStringLiteral("ltime"), Header.lTime);
            ppFollowPlan(conn_, projNo, Header.ProcGoodsId, Header.ProdQty);
            break;
        }
        case ProdKind::MatOut:
            set(QStringLiteral("Operator"), rt.UseName);
            set(QStringLiteral("ProjNo"), NormalBillNo(Header.ProjNo));
            set(QStringLiteral("BNo"), Header.BNo);
            set(QStringLiteral("ProcGoodsId"), Header.ProcGoodsId);
            set(QStringLiteral("ProcGoodsName"), Header.ProcGoodsName);
            break;
        case ProdKind::MatIn:
            set(QStringLiteral("Operator"), rt.UseName);
            set(QStringLiteral("MarOutBill"), NormalBillNo(Header.MarOutBill));
            set(QStringLiteral("ProcGoodsId"), Header.ProcGoodsId);
            set(QStringLiteral("ProcGoodsName"), Header.ProcGoodsName);
            break;
    }
    if (!isNew) {
        // PostLine sets these on the new lines; without them a change would put the follow-ups
        // back to 0.
        keepFollowUps(billNo);
        // A modification takes its stored lines out of the books first.
        if (ppStockKind(kind_))
            store.ForEachStoredLine(billNo, [this](DataSet& l) { ReverseLine(l); });
    }
}

// Has to be called once per line in document order after SaveMaster, since the line number,
// counted from 1, comes from the calls themselves.
void ProductionPosting::PostLine(DataSet& line) {
    const int item = ++lineIndex_;
    SetLineValue(line, "ItemIndex", item);
    // The follow-ups of a goods stay with its first line.
    const QString goods = LineText(line, "GoodsId");
    // With 3 kept for goods that stand on two lines, the first gets 3 and the second 0; giving
    // both 3 would double the total. Goods with nothing kept get 0.
    const bool first = !postedGoods_.contains(goods);
    postedGoods_ << goods;
    for (const QString& c : ppFollowUps(kind_))
        SetLineValue(line, c, first ? followUps_.value(goods).value(c) : 0.0);
    if (costsAtStart_.size() < item) costsAtStart_.append(LineNumber(line, "CostPrice"));
    if (ppStockKind(kind_)) postStockLine(line, item);
}

// Books one line in three places: the quantity in the follow-up column of the source, the movement
// in stock, and the resulting cost in the line itself. An issue raises BeQuantity of its task, a
// return raises BackQty of its issue.
void ProductionPosting::postStockLine(DataSet& line, int item) {
    const bool in = kind_ == ProdKind::MatIn;
    const StockLineMove m = ReadLineMove(conn_, line, in ? StockMove::In : StockMove::Out);
    if (in)
        ppFollowFirstLine(conn_, "DetailMatOut", "BackQty", NormalBillNo(Header.MarOutBill),
                          m.goods, m.quantity);
    else
        ppFollowFirstLine(conn_, "DetailProdTask", "BeQuantity", NormalBillNo(Header.ProjNo),
                          m.goods, m.quantity);

    // A line of a changed document keeps the unit cost it was posted with.
    const StockLineCost cost = PostStockLineMove(
        stock_, m,
        {names().opType, in ? QStringLiteral("退料入仓") : QStringLiteral("领料出仓"), Header.Dates,
         currentBillNo_, item, Header.ClerkName},
        isNew_ ? 0.0 : costsAtStart_.at(item - 1));
    // ReverseLine later moves the goods back at this saved CostSum.
    SetLineValue(line, "CostPrice", cost.costPrice);
    SetLineValue(line, "CostSum", cost.costSum);
}

// ---------------------------------------------------------------- delete and take-back

void ProductionPosting::BeforeDeleteBill(const QString& billNo) {
    currentBillNo_ = billNo;
    // Makes ReverseLine read the source number afresh for this deletion.
    sources_.clear();
    // Checked again on the locked document: a task or return may have come in.
    if (DocRefusal r = CheckDeleteBill(conn_, kind_, billNo)) throw BillRefused(r.message);
    // A deleted task gives its quantity back to the plan: ProdQty 10 lowers BeQuantity of the plan
    // line by 10, and unlike on a change nothing is added afterwards.
    if (kind_ == ProdKind::ProdTask) {
        QSqlQuery q =
            conn_.select(QStringLiteral("SELECT ProjNo, ProcGoodsId, ProdQty FROM GoodsProdTask "
                                        "WHERE BillNo = ?"),
                         {billNo});
        if (q.next()) {
            const QString projNo = NormalBillNo(q.value(0).toString());
            const QString product = q.value(1).toString();
            const double qty = q.value(2).toDouble();
            q.finish();
            ppFollowPlan(conn_, projNo, product, -qty);
        }
    }
}

// Undoes the booking of one stored line, for a change as well as for a deletion. It works from the
// values in the stored line and not from Header, and does nothing for plans and tasks.
void ProductionPosting::ReverseLine(DataSet& line) {
    if (!ppStockKind(kind_)) return;
    const QString billNo = LineText(line, "BillNo");
    const QString goods = LineText(line, "GoodsId");
    const QString storage = LineText(line, "StorageNo");
    const double qty = LineNumber(line, "Quantity");
    const int item = int(LineNumber(line, "ItemIndex"));
    const QString source = storedSource(billNo);
    if (kind_ == ProdKind::MatOut) {
        ppFollowFirstLine(conn_, "DetailProdTask", "BeQuantity", source, goods, -qty);
        // The goods go back at the amount they were posted with and not at today's cost: 5 pieces
        // issued for 50 come back as 5 for 50. A return is undone the same way in the other
        // direction.
        stock_.PostAtAmount(StockMove::In, goods, storage, qty, LineNumber(line, "CostSum"));
    } else {
        ppFollowFirstLine(conn_, "DetailMatOut", "BackQty", source, goods, -qty);
        stock_.PostAtAmount(StockMove::Out, goods, storage, qty, LineNumber(line, "CostSum"));
    }
    // The line number is passed too, because the same goods and warehouse may stand on several
    // lines of a document.
    stock_.DeleteStockJournal(billNo, goods, storage, item);
}

// Takes the row with the lowest Id, whichever warehouse it belongs to; goods without a stock row,
// or with a null price, give 0.
double FirstStockCost(db::Connection& conn, const QString& goods) {
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT CostPrice FROM GoodsStock WHERE GoodsId = ? ORDER BY Id"), {goods});
    return q.next() ? q.value(0).toDouble() : 0.0;
}

// The caller has to call next() before reading; no row means that the goods are unknown.
QSqlQuery SelectProdLineGoods(db::Connection& conn, const QString& goodsId) {
    return conn.select(
        QStringLiteral("SELECT Name, Unit, Standard, Model, Unit1, QtyRate, Factory, Barcode "
                       "FROM Goods WHERE Id = ?"),
        {goodsId});
}

// The name column and the Storage join are added together or not at all, since s.Name needs the
// join; storageName therefore requires a detail table with StorageNo. The marks are filled by
// number and not by position, so detailTable goes to %1 although %2 stands earlier in the text.
QString ProdLineSql(const QString& detailTable, bool storageName) {
    return QStringLiteral(
               "SELECT d.*, g.Name AS GoodsName, g.Unit AS Unit, g.Barcode AS Barcode, "
               "g.Unit1 AS Unit1, g.QtyRate AS QtyRate, g.Factory AS Factory, "
               "g.Standard AS Standard, g.Model AS Model%2 FROM %1 d "
               "LEFT JOIN Goods g ON g.Id = d.GoodsId %3"
               "WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
        .arg(
            detailTable, storageName ? QStringLiteral(", s.Name AS StorageName") : QString(),
            storageName ? QStringLiteral("LEFT JOIN Storage s ON s.Id = d.StorageNo ") : QString());
}

}  // namespace erp::production
