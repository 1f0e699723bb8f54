/*
 * Cancels a stored goods document by storing a negated twin of it and undoing what its lines did
 * to stock, cost and orders. ReverseBill drives the work inside one transaction: it locks and
 * tests the source row, takes a new number, inserts the negated master, then passes each line
 * through TakeBack, journalLine and the detail insert, and at the end writes the new number into
 * the source. The caller's posting component is shared by these steps, so its stock rows are
 * locked and its journal flag is set before the first line. Review marks are written apart from
 * this, without a surrounding transaction.
 */
#include "queries/core/BillReversal.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>
#include <functional>
#include <memory>

#include "frame/core/BillNumber.h"
#include "frame/core/BillStore.h"
#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/ReviewMark.h"
#include "platform/Refusal.h"
#include "platform/db/Connection.h"
#include "platform/db/Field.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "production/core/ProdCostPosting.h"
#include "production/core/ProductionPosting.h"
#include "stock/core/StockPosting.h"
#include "trade/core/OrderPosting.h"
#include "trade/core/ReturnPosting.h"
#include "trade/core/TradePosting.h"

namespace erp::queries {

namespace {

// Used by the check without a lock and by the one under the row lock, so the user reads the same
// text whichever finds the mark.
const QString kReversedAlready = QStringLiteral("此单已经红冲过了,不能再冲!");
const QString kNotReversible = QStringLiteral("此种单不能红冲!");
const QString kLaterDocuments = QStringLiteral("此单已有后续单据,请先冲销后续单据!");

// The line columns a reversing copy negates (those a kind's lines carry).
constexpr const char* kNegatedLineColumns[] = {"Quantity", "QtyUnit", "Sums", "TaxSums", "CostSum"};

// The master columns a reversing copy negates.
bool negatedMasterColumn(const QString& column) {
    // A column outside this list is copied with its stored sign. A new total that reports add up
    // has to be listed here, or the source and its copy would no longer cancel out.
    static const QStringList columns = {QStringLiteral("TotalSum"), QStringLiteral("TotalQuantity"),
                                        QStringLiteral("DecSum"),   QStringLiteral("PaySum"),
                                        QStringLiteral("PiaoSum"),  QStringLiteral("TotalPay")};
    for (const QString& c : columns)
        if (c.compare(column, Qt::CaseInsensitive) == 0) return true;
    return false;
}

// Column names come back in the case the engine reports, so names are compared without regard to
// case throughout.
bool sameName(const QString& a, const char* b) {
    return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0;
}

// Null and the empty string count as empty, but a stored 0 does not, since its text is "0". Blanks
// are not trimmed, so a value of spaces is still copied.
bool emptyValue(const QVariant& v) {
    return !v.isValid() || v.isNull() || v.toString().isEmpty();
}

// A column the kind's lines do not have reads as an empty string, which lets journalLine read the
// lines of every kind with the same code.
QString text(db::DataSet& line, const char* column) {
    db::Field* f = line.findField(QString::fromLatin1(column));
    return f ? f->asString().trimmed() : QString();
}

// A missing column reads as 0, so a kind without Sums or CostSum needs no branch of its own.
double number(db::DataSet& line, const char* column) {
    db::Field* f = line.findField(QString::fromLatin1(column));
    return f ? f->asFloat() : 0.0;
}

// The table name is put into the statement text and must be a constant; only the id is bound. An
// empty id returns an empty name without a query.
QString nameOf(db::Connection& conn, const char* table, const QString& id) {
    if (id.isEmpty()) return {};
    return conn
        .scalar(QStringLiteral("SELECT Name FROM %1 WHERE Id = ?").arg(QLatin1String(table)), {id})
        .toString();
}

double sumOf(db::Connection& conn, const QString& sql, const QVariantList& params) {
    return conn.scalar(sql, params).toDouble();
}

// The paid and collected refusals (the settlement lines naming the document).
QString paidRefusal(db::Connection& conn, const BillKind& kind, const QString& billNo) {
    // The net sum decides, not the presence of lines: payments of 100 and -100 add up to 0 and let
    // the document through. Other tables than GoodsIn and GoodsOut are not tested for payments.
    if (sameName(kind.masterTable, "GoodsIn") &&
        sumOf(conn,
              QStringLiteral("SELECT COALESCE(SUM(ThisPay), 0) FROM DetailPay WHERE BillNo = ?"),
              {billNo}) != 0)
        return QStringLiteral("此单已经付款了,请先去冲款!");
    if (sameName(kind.masterTable, "GoodsOut") &&
        sumOf(conn,
              QStringLiteral("SELECT COALESCE(SUM(ThisPay), 0) FROM DetailGet WHERE BillNo = ?"),
              {billNo}) != 0)
        return QStringLiteral("此单已经收款了,请先去冲款!");
    return {};
}

// Later documents on the lines: returns and invoices of receipts and issues,
// deliveries or receipts against an order, returns against a material issue.
bool hasLaterDocuments(db::Connection& conn, const BillKind& kind, const QString& billNo) {
    // The kinds' line tables carry different follow-up columns, so the table's real columns are
    // read first; naming one that is absent would make the statement fail.
    const QStringList columns = conn.columnNames(kind.detailTable);
    QStringList tests;
    for (const char* c : {"BackQty", "BePiaoQty", "BeQuantity"})
        for (const QString& have : columns)
            if (sameName(have, c)) tests << QStringLiteral("COALESCE(%1, 0) <> 0").arg(have);
    // Without this return the WHERE clause would end in empty parentheses, which is not valid SQL.
    if (tests.isEmpty()) return false;
    // One line with one non-zero figure is enough. For a table with BackQty and BePiaoQty the test
    // reads COALESCE(BackQty, 0) <> 0 OR COALESCE(BePiaoQty, 0) <> 0.
    return conn.scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE BillNo = ? AND (%2)")
                           .arg(conn.dialect().identifier(kind.detailTable),
                                tests.join(QStringLiteral(" OR "))),
                       {billNo})
               .toInt() > 0;
}

// The kind's own take-back of one stored line (stock, cost, follow-ups).
class TakeBack {
  public:
    // The master table selects one posting object, and the steps it returns for billNo are kept
    // for the line loop. A table no branch knows throws, so a kind added to the list needs a
    // branch here before it can be reversed.
    TakeBack(db::Connection& conn, TVQExportStock& stock, const BillKind& kind,
             const QString& billNo)
        : store_(conn, BillTables{kind.masterTable, kind.detailTable, QStringLiteral("BillNo")},
                 &stock) {
        const QString& t = kind.masterTable;
        if (sameName(t, "GoodsIn") || sameName(t, "GoodsOut")) {
            trade_ = std::make_unique<TradePosting>(
                conn, stock, sameName(t, "GoodsIn") ? TradeKind::Receipt : TradeKind::Issue);
            steps_ = trade_->Steps(store_, false, billNo);
        } else if (sameName(t, "GoodsInT") || sameName(t, "GoodsOutT")) {
            return_ = std::make_unique<ReturnPosting>(
                conn, stock, sameName(t, "GoodsInT") ? ReturnKind::Purchase : ReturnKind::Sales);
            steps_ = return_->Steps(store_, false, billNo);
            // The number is kept just for the kinds beforeLines acts on, here the returns and
            // below the orders.
            billNo_ = billNo;
        } else if (sameName(t, "GoodsInOrder") || sameName(t, "GoodsOutOrder")) {
            order_ = std::make_unique<OrderPosting>(
                conn, stock,
                sameName(t, "GoodsInOrder") ? OrderKind::PurchaseOrder : OrderKind::SalesOrder);
            steps_ = order_->Steps(store_, false, billNo);
            billNo_ = billNo;
        } else if (sameName(t, "GoodsOtherIn") || sameName(t, "GoodsOtherOut") ||
                   sameName(t, "GoodsMove")) {
            stockPosting_ = std::make_unique<::erp::stock::StockPosting>(
                conn, stock,
                sameName(t, "GoodsOtherIn")    ? ::erp::stock::StockKind::OtherIn
                : sameName(t, "GoodsOtherOut") ? ::erp::stock::StockKind::OtherOut
                                               : ::erp::stock::StockKind::Move);
            steps_ = stockPosting_->Steps(store_, false, billNo);
        } else if (sameName(t, "GoodsMatOut") || sameName(t, "GoodsMatIn")) {
            prod_ = std::make_unique<production::ProductionPosting>(
                conn, stock,
                sameName(t, "GoodsMatOut") ? production::ProdKind::MatOut
                                           : production::ProdKind::MatIn);
            steps_ = prod_->Steps(store_, false, billNo);
        } else if (sameName(t, "GoodsProdIn")) {
            prodIn_ = std::make_unique<production::ProdInPosting>(conn, stock);
            steps_ = prodIn_->Steps(store_, false, billNo);
        } else {
            // A kind whose documents are not part of this system has no take-back.
            throw Refusal(kNotReversible);
        }
    }
    // The copied lines are inserted through the same store that the take-back steps were built on,
    // so both use one pair of tables and one key column.
    BillStore& store() { return store_; }
    // Before the lines: an order takes its open rest off the on-order
    // figures here (a prepaid one too: its prepayment voucher stands on its own);
    // a return's refund or set-off is cancelled by a voucher of its own.
    void beforeLines() {
        // Both pointers are null for the other kinds, for which this does nothing.
        if (order_) order_->TakeOffOnOrder(billNo_, store_);
        if (return_) return_->ReverseSettlement(billNo_);
    }
    void operator()(db::DataSet& line) {
        // A posting may leave ReverseLine unset; its lines then have no take-back and the call
        // passes over them.
        if (steps_.ReverseLine) steps_.ReverseLine(line);
    }

  private:
    BillStore store_;
    // After construction one of the posting pointers is set and the others are null.
    std::unique_ptr<TradePosting> trade_;
    std::unique_ptr<OrderPosting> order_;
    std::unique_ptr<ReturnPosting> return_;
    QString billNo_;
    std::unique_ptr<::erp::stock::StockPosting> stockPosting_;
    std::unique_ptr<production::ProductionPosting> prod_;
    std::unique_ptr<production::ProdInPosting> prodIn_;
    // Declared after the posting objects, so it is destroyed before the object that produced it.
    BillSteps steps_;
};

// Filled once per document and reused for the journal row of each line. The partner fields stay
// empty for kinds whose master names a clerk.
struct MasterNames {
    QString partner;      // Client or Supplier code
    QString partnerName;  // its name
    QString person;       // OperationerName or ClerkName
};

// The journal rows of one line under the reversing number.
void journalLine(TVQExportStock& stock, const BillKind& kind, const MasterNames& names,
                 db::DataSet& line, const QString& newNo, const QDate& date, int priceDeci) {
    // These must be the stored, not yet negated values, because the signs are turned below.
    // Calling this after the line's columns were negated would book the original movement a second
    // time.
    const double q = number(line, "Quantity");
    const double c = number(line, "CostSum");
    const double s = number(line, "Sums");
    const QString goods = text(line, "GoodsId");
    const QString goodsName = text(line, "RvGoodsName");
    const int item = int(number(line, "ItemIndex"));
    // A line of quantity 0 divides by nothing: its price is 0.
    auto price = [&](double amount) { return q != 0 ? RoundDigits(priceDeci, amount / q) : 0.0; };
    const QString storage = text(line, "StorageNo");
    const QString storageName = text(line, "RvStorageName");
    const QString& t = kind.masterTable;
    // A reversal keeps the direction of the original document and turns the sign of the quantity:
    // an issue of 10 is journaled as Out with -10, not as In with 10.
    const StockMove in = StockMove::In, out = StockMove::Out;
    // The partner documents' rows differ only in direction, text and amount.
    auto partnerJournal = [&](StockMove move, const QString& brief, double sum) {
        // With a quantity of 10, a cost of 85 and PriceDeci 2 the row gets quantity -10, cost -85
        // and price 8.5. The price is divided from the stored figures, so it keeps its sign.
        stock.WriteStockJournal({.move = move,
                                 .opType = kind.opType,
                                 .dates = date,
                                 .billNo = newNo,
                                 .goodsId = goods,
                                 .storageNo = storage,
                                 .quantity = -q,
                                 .price = price(c),
                                 .costSum = -c,
                                 .brief = brief,
                                 .itemIndex = item,
                                 .sum = sum,
                                 .client = names.partner,
                                 .clientName = names.partnerName});
    };
    if (sameName(t, "GoodsOut")) {
        // The cost and the amount differ here: a line costing 85 and sold for 120 is booked with
        // cost -85 and amount -120.
        partnerJournal(out,
                       QStringLiteral("红冲:销货【%1】给【%2】仓库:%3:%4")
                           .arg(goodsName, names.partnerName, storageName, names.person),
                       -s);
    } else if (sameName(t, "GoodsIn")) {
        partnerJournal(in,
                       QStringLiteral("红冲:从【%1】进货【%2】仓库:%3:%4")
                           .arg(names.partnerName, goodsName, storageName, names.person),
                       -s);
    } else if (sameName(t, "GoodsOutT")) {
        partnerJournal(in,
                       QStringLiteral("红冲:退货【%1】从【%2】仓库:%3:%4")
                           .arg(goodsName, names.partnerName, storageName, names.person),
                       -s);
    } else if (sameName(t, "GoodsInT")) {
        // The goods went out at the line's cost, which is also the journal's amount.
        partnerJournal(out,
                       QStringLiteral("红冲:进货退货【%1】给【%2】仓库:%3:%4")
                           .arg(goodsName, names.partnerName, storageName, names.person),
                       -c);
    } else if (sameName(t, "GoodsMove")) {
        // A move names its two warehouses in columns of their own, so the StorageNo read above is
        // not used in this branch.
        const QString from = text(line, "StorageNo1");
        const QString to = text(line, "StorageNo2");
        // A move needs two rows with different operation types, while the kind holds only one
        // text, hence the literals. The outgoing row is valued at CostSum.
        stock.WriteStockJournal(
            {.move = out,
             .opType = QStringLiteral("调拨出仓"),
             .dates = date,
             .billNo = newNo,
             .goodsId = goods,
             .storageNo = from,
             .quantity = -q,
             .price = price(c),
             .costSum = -c,
             .brief = QStringLiteral("红冲:调拨出库【%1】 仓库:%2:%3")
                          .arg(goodsName, text(line, "RvStorageOutName"), names.person),
             .itemIndex = item,
             .sum = -s});
        // The incoming row is valued at Sums instead. For 4 pieces with CostSum 40 and Sums 44,
        // the outgoing row has price 10 and cost -40, this one price 11 and cost -44; both carry
        // the same item index and the amount -44.
        stock.WriteStockJournal(
            {.move = in,
             .opType = QStringLiteral("调拨入仓"),
             .dates = date,
             .billNo = newNo,
             .goodsId = goods,
             .storageNo = to,
             .quantity = -q,
             .price = price(s),
             .costSum = -s,
             .brief = QStringLiteral("红冲:调拨入库【%1】 仓库:%2:%3")
                          .arg(goodsName, text(line, "RvStorageInName"), names.person),
             .itemIndex = item,
             .sum = -s});
    } else {
        // These kinds have no partner, so their rows differ just in direction and text and can
        // come from a table.
        struct Brief {
            const char* table;
            StockMove type;
            const char* pattern;
        };
        // The patterns take the goods, the warehouse and the person in that order. They are UTF-8
        // bytes, so they have to be converted with fromUtf8.
        static const Brief briefs[] = {
            {"GoodsOtherIn", StockMove::In, "红冲:入库【%1】 仓库:%2:%3"},
            {"GoodsOtherOut", StockMove::Out, "红冲:出货【%1】仓库:%2:%3"},
            {"GoodsProdIn", StockMove::In, "红冲:产品【%1】入仓,仓库:%2:%3"},
            {"GoodsMatOut", StockMove::Out, "红冲:领料出仓【%1】仓库:%2:%3"},
            {"GoodsMatIn", StockMove::In, "红冲:退料入仓【%1】 仓库:%2:%3"},
        };
        // Each table appears once in the list, so a line gets at most one row here. A master table
        // that is not listed gets no journal row and raises no error, so a new stock kind has to
        // be added above.
        for (const Brief& b : briefs)
            if (sameName(t, b.table))
                stock.WriteStockJournal({.move = b.type,
                                         .opType = kind.opType,
                                         .dates = date,
                                         .billNo = newNo,
                                         .goodsId = goods,
                                         .storageNo = storage,
                                         .quantity = -q,
                                         .price = price(c),
                                         .costSum = -c,
                                         .brief = QString::fromUtf8(b.pattern).arg(
                                             goodsName, storageName, names.person),
                                         .itemIndex = item,
                                         .sum = -s});
    }
}

// The lines as stored, with the names the journal's briefs use.
QString storedLinesSql(db::Connection& conn, const BillKind& kind) {
    // The added names carry an Rv prefix to keep them apart from the columns of d.*. The joins are
    // left joins, so a line whose goods or warehouse record is gone is still reversed, with an
    // empty name in the brief.
    QString names = QStringLiteral(", g.Name AS RvGoodsName");
    QString joins = QStringLiteral(" LEFT JOIN Goods g ON g.Id = d.GoodsId");
    if (kind.storage == BillLineStorage::One) {
        names += QStringLiteral(", s.Name AS RvStorageName");
        joins += QStringLiteral(" LEFT JOIN Storage s ON s.Id = d.StorageNo");
    } else if (kind.storage == BillLineStorage::Two) {
        // StorageNo1 is the warehouse the goods leave and StorageNo2 the one they enter;
        // journalLine relies on this pairing.
        names += QStringLiteral(", s1.Name AS RvStorageOutName, s2.Name AS RvStorageInName");
        joins += QStringLiteral(
            " LEFT JOIN Storage s1 ON s1.Id = d.StorageNo1 LEFT JOIN Storage s2 ON s2.Id = "
            "d.StorageNo2");
    }
    return QStringLiteral("SELECT d.*%1 FROM %2 d%3 WHERE d.BillNo = :BillNo ORDER BY d.ItemIndex")
        .arg(names, conn.dialect().identifier(kind.detailTable), joins);
}

}  // namespace

// This reads without a lock, so its answer can be outdated by the time the user confirms.
// ReverseBill repeats these tests under the row lock and adds those for later documents and the
// closed month.
QString ReversalRefusal(db::Connection& conn, const BillKind& kind, const QString& billNo) {
    // The kind first: the tables of a kind that is never reversed have no
    // reversal marks to read.
    if (kind.reversal == BillReversalRule::Refused) return kNotReversible;
    if (BillIsRedOrReversed(conn, kind.masterTable, billNo)) return kReversedAlready;
    return paidRefusal(conn, kind, billNo);
}

// The lookup and the claim of a key must name the same table and column, or a repeated call would
// not find the copy stored earlier.
SavedKind ReversalKind(const BillKind& kind) {
    return {kind.masterTable, QStringLiteral("BillNo")};
}

QString ReverseBill(db::Connection& conn, TVQExportStock& stock, const BillKind& kind,
                    const QString& billNo, const QString& key, bool* storedBefore) {
    // Set before the first throw, so the caller's flag is defined after a refusal too.
    if (storedBefore) *storedBefore = false;
    if (kind.reversal == BillReversalRule::Refused) throw Refusal(kNotReversible);
    // A copy taken outside the transaction body, so every rerun works with the same business date
    // and price digits.
    const PostingSettings settings = stock.settings();
    const QDate businessDate = settings.SysDate;
    const db::Dialect& d = conn.dialect();
    const QString master = d.identifier(kind.masterTable);
    const SavedKind keyKind = ReversalKind(kind);
    // The copy an earlier reversal under the key stored.
    const auto earlier = [&](const QString& number) {
        if (storedBefore) *storedBefore = true;
        return number;
    };
    return RunKeyedSave(key, [&] {
        return conn.transact([&] {
            // The body can be rerun, and an attempt must not inherit the flag a discarded attempt
            // has set.
            if (storedBefore) *storedBefore = false;
            // The closing lock first, then the source row, re-read and locked.
            LockMonthsShared(conn);
            // With the row locked, a second reversal of the same document waits here and then
            // finds ChongNo filled. All columns are read, so the copy follows the table without a
            // column list to maintain.
            QSqlQuery src = conn.select(
                QStringLiteral("SELECT * FROM %1 WHERE BillNo = ?%2").arg(master, d.forUpdate()),
                {billNo});
            if (!src.next()) throw Refusal(QStringLiteral("单据不存在!"));
            // Reversed before under the key (the lock waited for a reversal still
            // being committed): that copy, not a refusal as reversed already.
            if (const QString stored = StoredUnderSaveKey(conn, key, keyKind); !stored.isEmpty()) {
                src.finish();
                return earlier(stored);
            }
            // The row is copied out before the query is finished, because finishing releases its
            // result; everything below reads the master from this list.
            const QSqlRecord row = src.record();
            QList<std::pair<QString, QVariant>> values;
            for (int i = 0; i < row.count(); ++i) values.append({row.fieldName(i), src.value(i)});
            src.finish();
            // A column the table lacks gives an invalid value, which reads as 0 or as empty text
            // in the tests below.
            auto value = [&](const char* column) {
                for (const auto& [name, v] : values)
                    if (sameName(name, column)) return v;
                return QVariant();
            };
            // isRed marks a reversing copy and a filled ChongNo a source already reversed; either
            // one refuses.
            if (value("isRed").toInt() != 0 || !value("ChongNo").toString().trimmed().isEmpty())
                throw Refusal(kReversedAlready);
            // Tested again because a payment may have been stored since the check made without a
            // lock.
            if (const QString paid = paidRefusal(conn, kind, billNo); !paid.isEmpty())
                throw Refusal(paid);
            if (hasLaterDocuments(conn, kind, billNo)) throw Refusal(kLaterDocuments);
            // A document of a closed month is reversed like any other; the
            // journal rows, booked on the business date, may not go into a closed one.
            GuardMonth(conn, MonthWrite::ReverseAnyMonth, QDate(), businessDate);

            // The reversing number: the source's prefix, the business date.
            const QString newNo = NextBillNo(conn, kind.masterTable, QStringLiteral("BillNo"),
                                             billNo.left(2).toUpper(), businessDate);
            // The key is claimed with the new number, so the number has to exist first. If the
            // claim reports an earlier copy, the body returns before any document row is inserted.
            if (const QString stored = ClaimSaveKey(conn, key, keyKind, newNo); !stored.isEmpty())
                return earlier(stored);

            // The master copy.
            QStringList columns, marks;
            QVariantList params;
            for (const auto& [name, v] : values) {
                // BillNo, ChongNo and isRed get new values below, while ID and the row stamp must
                // not be taken over from the source. Empty values are left out too, so the new row
                // gets the column's default.
                if (sameName(name, "ID") || sameName(name, "BillNo") || sameName(name, "ChongNo") ||
                    sameName(name, "isRed") || db::IsRowStampColumn(name) || emptyValue(v))
                    continue;
                columns << d.identifier(name);
                marks << QStringLiteral("?");
                // Subtracting from 0 turns 120.5 into -120.5 and leaves a total of 0 as plain 0,
                // where a unary minus would give a negative zero.
                params << (negatedMasterColumn(name) ? QVariant(0 - v.toDouble()) : v);
            }
            columns << QStringLiteral("BillNo") << QStringLiteral("ChongNo")
                    << QStringLiteral("isRed");
            // Three columns but only two parameters: isRed is the literal 1. Columns, marks and
            // parameters must stay in step, since the values are bound by position.
            marks << QStringLiteral("?") << QStringLiteral("?") << QStringLiteral("1");
            params << newNo << billNo;
            conn.execute(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                             .arg(master, columns.join(QStringLiteral(", ")),
                                  marks.join(QStringLiteral(", "))),
                         params);

            // The names of the briefs.
            MasterNames names;
            switch (kind.names) {
                case BillNames::ClientOperationer:
                    names.partner = value("Client").toString().trimmed();
                    names.person =
                        nameOf(conn, "Operationer", value("Operationer").toString().trimmed());
                    break;
                case BillNames::SupplierOperationer:
                    names.partner = value("Supplier").toString().trimmed();
                    names.person =
                        nameOf(conn, "Operationer", value("Operationer").toString().trimmed());
                    break;
                // The remaining kinds have no partner column to read; the person comes from Clerk
                // and is looked up in the same table as the operationer.
                default:
                    names.person = nameOf(conn, "Operationer", value("Clerk").toString().trimmed());
                    break;
            }
            // Client and Supplier codes are both looked up in the Client table. An empty code
            // gives an empty name without a query.
            names.partnerName = nameOf(conn, "Client", names.partner);

            // The lines: take-back, journal, copy.
            TakeBack takeBack(conn, stock, kind, billNo);
            // Runs before the lines are opened, so the loop reads them as this step leaves them.
            takeBack.beforeLines();
            stock.BeginDocument();
            db::SqlQuery lines(&conn);
            lines.setSql(storedLinesSql(conn, kind));
            lines.setParam(QStringLiteral("BillNo"), billNo);
            lines.open();
            // A first pass only collects goods and warehouse pairs, so the stock rows are locked
            // together before any line changes stock. A line with two filled storage columns gives
            // two pairs, and repeated pairs are not removed here.
            QList<QPair<QString, QString>> keys;
            for (lines.first(); !lines.eof(); lines.next())
                for (const QString& column : BillStore::StorageColumns())
                    if (db::Field* f = lines.findField(column);
                        f && !f->asString().trimmed().isEmpty())
                        keys.append({text(lines, "GoodsId"), f->asString().trimmed()});
            stock.LockStockRows(keys);
            // The component belongs to the caller, so its flag is remembered here and put back on
            // both ways out of the loop.
            const bool keep = stock.keepJournal();
            stock.setKeepJournal(true);
            try {
                for (lines.first(); !lines.eof(); lines.next()) {
                    // A line of quantity 0 that still carries a cost, say 15, is taken back as
                    // well. A line with all three at 0 skips the take-back but is still journaled
                    // and copied.
                    const bool moves = number(lines, "Quantity") != 0 ||
                                       number(lines, "CostSum") != 0 || number(lines, "Sums") != 0;
                    // The take-back and the journal read the stored figures, so both must come
                    // before the negation below. Orders skip them and get just the negated copy.
                    if (kind.reversal == BillReversalRule::Stock) {
                        if (moves) takeBack(lines);
                        journalLine(stock, kind, names, lines, newNo, businessDate,
                                    settings.PriceDeci);
                    }
                    lines.edit();
                    // The copy's amounts carry the reversing sign, its cost and
                    // tax-inclusive amount too: every reader that sums the lines
                    // (the views, the month closing, the statistics) then counts
                    // the source and its copy as nothing.
                    for (const char* column : kNegatedLineColumns)
                        if (db::Field* f = lines.findField(QString::fromLatin1(column));
                            f && !f->isNull())
                            f->setValue(0 - f->asFloat());
                    takeBack.store().InsertDetailRow(lines, newNo);
                    // Drops the negated values from the open data set after the insert, so the
                    // source's own lines keep their figures.
                    lines.cancel();
                }
            } catch (...) {
                // Restored before the exception travels on, as a rerun or the caller's next
                // posting would otherwise start with the flag forced on.
                stock.setKeepJournal(keep);
                throw;
            }
            stock.setKeepJournal(keep);
            lines.close();
            // Placed after the last line, so the check judges the net result of the whole document
            // and not a state between two lines.
            stock.CheckNoStockBelowZero();

            // The two documents now name each other in ChongNo, and only the copy has isRed set.
            // The stamp clause brings no parameter of its own: newNo fills ChongNo and billNo the
            // WHERE.
            conn.execute(QStringLiteral("UPDATE %1 SET %2 WHERE BillNo = ?")
                             .arg(master, db::RaisingRowStamp(conn, kind.masterTable,
                                                              QStringLiteral("ChongNo = ?"))),
                         {newNo, billNo});
            return newNo;
        });
    });
}

void SetBillsReviewed(db::Connection& conn, const QString& masterTable, const QStringList& billNos,
                      bool reviewed, int* done) {
    // Cleared first, so an empty list reports 0 and not the caller's old value.
    if (done) *done = 0;
    for (const QString& no : billNos) {
        WriteReviewMark(conn, masterTable, QStringLiteral("BillNo"), no, reviewed);
        // Counted after the write has succeeded: if the third of five documents fails, done stays
        // at 2.
        if (done) ++*done;
    }
}

}  // namespace erp::queries
