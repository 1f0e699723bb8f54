#include "frame/core/BillStore.h"

#include <QSet>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariant>

#include "frame/core/BillNumber.h"
#include "frame/core/ClosingTables.h"
#include "frame/core/DocumentChecks.h"
#include "frame/core/ExportStock.h"
#include "frame/core/Formats.h"
#include "frame/core/MonthGuard.h"
#include "frame/core/ReviewMark.h"
#include "frame/core/SaveKeys.h"
#include "frame/core/ValueChecks.h"
#include "platform/db/Connection.h"
#include "platform/db/ControlsOff.h"
#include "platform/db/Field.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"

namespace erp {

using db::Connection;
using db::DataSet;
using db::SqlQuery;

namespace {

// Detail rows to one INSERT: well below every engine's limit of bound values.
constexpr int kDetailRowsPerInsert = 50;

// The identity column of a table of the account-set schema, if it has one:
// the database fills it when the master row is inserted.
QString billIdentityColumn(const QString& table) {
    if (const schema::Table* t = schema::Schema::accountSet().findTable(table))
        for (const schema::Column& c : t->columns)
            if (c.identity) return c.name;
    return {};
}

bool billValueEmpty(const QVariant& v) {
    return v.isNull() || !v.isValid() || v.toString().isEmpty();
}

// The detail columns a line never writes: the identity, and what the goods
// table holds (shown from there).
bool billLineColumnNotWritten(const QString& column) {
    static const QSet<QString> skipped = {QStringLiteral("id"), QStringLiteral("goodsname"),
                                          QStringLiteral("model"), QStringLiteral("standard")};
    return skipped.contains(column.toLower());
}

// The document date of a master table, as the closing registry names it.
QString billDateColumn(const QString& table) {
    const ClosingTable* entry = FindClosingTable(table);
    return entry ? entry->dateColumn : QStringLiteral("Dates");
}

}  // namespace

bool BillIsRedOrReversed(Connection& conn, const QString& masterTable, const QString& billNo) {
    QSqlQuery q = conn.select(QStringLiteral("SELECT isRed, ChongNo FROM %1 WHERE BillNo = ?")
                                  .arg(conn.dialect().identifier(masterTable)),
                              {billNo});
    bool red = false;
    if (q.next()) red = q.value(0).toInt() != 0 || !q.value(1).toString().trimmed().isEmpty();
    q.finish();
    return red;
}

bool BillIsRed(Connection& conn, const QString& masterTable, const QString& billNo) {
    QSqlQuery q = conn.select(QStringLiteral("SELECT isRed FROM %1 WHERE BillNo = ?")
                                  .arg(conn.dialect().identifier(masterTable)),
                              {billNo});
    return q.next() && q.value(0).toInt() != 0;
}

BillTables ReadBillTables(Connection& conn, const QString& moduleCode) {
    BillTables t;
    QSqlQuery q = conn.select(
        QStringLiteral("SELECT TableCode, IsMaster FROM ModuleTable WHERE ModuleCode = ?"),
        {moduleCode});
    while (q.next()) {
        const QString code = q.value(0).toString().trimmed();
        if (q.value(1).toInt() == 1) {
            if (t.MasterTable.isEmpty()) t.MasterTable = code;
        } else if (t.DetailTable.isEmpty()) {
            t.DetailTable = code;
        }
    }
    q.finish();
    if (t.MasterTable.isEmpty() || t.DetailTable.isEmpty())
        throw BillRefused(QStringLiteral("模块“%1”没有设置主表和明细表！").arg(moduleCode));
    // Names from data reach SQL only as checked identifiers: refuse bad ones now.
    conn.dialect().identifier(t.MasterTable);
    conn.dialect().identifier(t.DetailTable);
    t.KeyField = conn.scalar(QStringLiteral("SELECT ColumnsCode FROM TableStructure "
                                            "WHERE TableCode = ? AND IsKey = 1 ORDER BY AutoId"),
                             {t.MasterTable})
                     .toString()
                     .trimmed();
    if (t.KeyField.isEmpty())
        throw BillRefused(QStringLiteral("表“%1”没有设置关键字段！").arg(t.MasterTable));
    conn.dialect().identifier(t.KeyField);
    return t;
}

const QStringList& BillStore::FollowUpColumns() {
    static const QStringList columns = {
        QStringLiteral("BeQuantity"), QStringLiteral("BackQty"),   QStringLiteral("BackSum"),
        QStringLiteral("BCostSum"),   QStringLiteral("BePiaoQty"), QStringLiteral("BePiaoSum"),
        QStringLiteral("CheckQty"),   QStringLiteral("UsedQty"),   QStringLiteral("Usedsum")};
    return columns;
}

BillStore::BillStore(Connection& conn, BillTables tables, TVQExportStock* stock)
    : conn_(conn), tables_(std::move(tables)), stock_(stock) {}

BillStore::~BillStore() = default;

bool BillStore::monthGuarded() const {
    const ClosingTable* entry = FindClosingTable(tables_.MasterTable);
    return !entry || entry->monthGuarded;
}

QString BillStore::masterId() const {
    return conn_.dialect().identifier(tables_.MasterTable);
}
QString BillStore::detailId() const {
    return conn_.dialect().identifier(tables_.DetailTable);
}
QString BillStore::keyId() const {
    return conn_.dialect().identifier(tables_.KeyField);
}

const QStringList& BillStore::detailColumns() {
    if (detailColumns_.isEmpty()) detailColumns_ = conn_.columnNames(tables_.DetailTable);
    return detailColumns_;
}

QDate BillStore::CheckStoredBill(const QString& billNo, Action action, const db::RowStamp& read) {
    const MonthWrite write = action == Action::Modify ? MonthWrite::Modify : MonthWrite::Delete;
    // The closing lock comes before any row lock of the transaction.
    if (conn_.inTransaction()) LockMonthsShared(conn_);
    db::ClaimRow(conn_, tables_.MasterTable, {tables_.KeyField}, {billNo}, read,
                 db::StampedRow::Document,
                 action == Action::Modify ? db::StampedWrite::Modify : db::StampedWrite::Delete);
    QSqlQuery q =
        conn_.select(QStringLiteral("SELECT * FROM %1 WHERE %2 = ?%3")
                         .arg(masterId(), keyId(),
                              conn_.inTransaction() ? conn_.dialect().forUpdate() : QString()),
                     {billNo});
    if (!q.next()) throw BillRefused(QStringLiteral("单据不存在!"));
    const QSqlRecord rec = q.record();
    const int confirms = rec.indexOf(QStringLiteral("Confirms")) >= 0
                             ? rec.indexOf(QStringLiteral("Confirms"))
                             : rec.indexOf(QStringLiteral("confirms"));
    const int check = rec.indexOf(QStringLiteral("CheckStr")) >= 0
                          ? rec.indexOf(QStringLiteral("CheckStr"))
                          : rec.indexOf(QStringLiteral("checkstr"));
    const bool closed = confirms >= 0 && q.value(confirms).toInt() == 1;
    const bool reviewed = check >= 0 && q.value(check).toString().trimmed() == ReviewedMark();
    const int date = rec.indexOf(billDateColumn(tables_.MasterTable));  // any letter case
    const QDate stored = date >= 0 ? DateFromText(q.value(date).toString()) : QDate();
    q.finish();
    const bool modify = action == Action::Modify;
    // A document the month closing marked stays as it is.
    if (closed) throw BillRefused(MonthClosedStoredMessage(write));
    if (monthGuarded()) {
        // A dated kind's stored document without a real date is refused as
        // one of a closed month: closing never found it.
        if (date >= 0)
            if (const QString refused = StoredDateRefusal(conn_, write, stored); !refused.isEmpty())
                throw BillRefused(refused);
    }
    if (reviewed)
        throw BillRefused(modify ? QStringLiteral("单据已经审核,不能修改!")
                                 : QStringLiteral("单据已经审核,不能删除!"));
    return stored;
}

const QStringList& BillStore::StorageColumns() {
    static const QStringList columns{QStringLiteral("StorageNo"), QStringLiteral("StorageNo1"),
                                     QStringLiteral("StorageNo2")};
    return columns;
}

QList<QPair<QString, QString>> BillStore::storedStockKeys(const QString& billNo) {
    QList<QPair<QString, QString>> keys;
    bool hasGoods = false;
    QStringList storages;
    for (const QString& c : detailColumns()) {
        hasGoods |= c.compare(QStringLiteral("GoodsId"), Qt::CaseInsensitive) == 0;
        for (const QString& s : StorageColumns())
            if (c.compare(s, Qt::CaseInsensitive) == 0) storages << s;
    }
    if (!hasGoods) return keys;
    for (const QString& s : std::as_const(storages)) {
        QSqlQuery q = conn_.select(QStringLiteral("SELECT GoodsId, %1 FROM %2 WHERE %3 = ?")
                                       .arg(conn_.dialect().identifier(s), detailId(), keyId()),
                                   {billNo});
        while (q.next()) keys << qMakePair(q.value(0).toString(), q.value(1).toString());
        q.finish();
    }
    return keys;
}

void BillStore::lockStock(QList<QPair<QString, QString>> keys) {
    if (stock_ && !keys.isEmpty()) stock_->LockStockRows(std::move(keys));
}

void BillStore::ForEachStoredLine(const QString& billNo,
                                  const std::function<void(DataSet&)>& visit) {
    if (!stored_) {
        stored_ = std::make_unique<SqlQuery>(&conn_);
        stored_->name = QStringLiteral("StoredLines");
    }
    stored_->close();
    stored_->setSql(QStringLiteral("SELECT * FROM %1 WHERE %2 = :BillNo ORDER BY ItemIndex")
                        .arg(detailId(), keyId()));
    stored_->setParam(QStringLiteral("BillNo"), billNo);
    stored_->open();
    for (stored_->first(); !stored_->eof(); stored_->next()) visit(*stored_);
    stored_->close();
}

QByteArray BillStore::detailRowValues(DataSet& line, const QString& billNo, QVariantList& params) {
    const db::Dialect& d = conn_.dialect();
    // The columns written and their checked names, worked out once per store.
    if (detailIds_.isEmpty()) {
        keyColumn_ = -1;
        for (const QString& column : detailColumns()) {
            if (billLineColumnNotWritten(column)) continue;
            if (column.compare(tables_.KeyField, Qt::CaseInsensitive) == 0)
                keyColumn_ = int(detailWritten_.size());
            detailWritten_ << column;
            detailIds_ << d.identifier(column);
        }
    }
    if (keyColumn_ < 0)
        throw BillRefused(QStringLiteral("明细表“%1”没有关键字段“%2”！")
                              .arg(tables_.DetailTable, tables_.KeyField));
    // Empty values are left to the table's defaults.
    QByteArray mask(detailWritten_.size(), '0');
    for (int i = 0; i < detailWritten_.size(); ++i) {
        QVariant v;
        if (i == keyColumn_) {
            v = billNo;
        } else {
            db::Field* f = line.findField(detailWritten_[i]);
            if (!f || f->fieldKind() != db::FieldKind::Data) continue;
            v = f->value();
            if (billValueEmpty(v)) continue;
        }
        mask[i] = '1';
        params << v;
    }
    return mask;
}

void BillStore::insertDetailRows(const QByteArray& mask, int rows, const QVariantList& params) {
    // Each set of columns and count of rows has its statement, built once and
    // prepared once by the connection.
    QByteArray key = mask;
    key += ':' + QByteArray::number(rows);
    auto sql = detailInserts_.find(key);
    if (sql == detailInserts_.end()) {
        QStringList cols, marks;
        for (int i = 0; i < detailWritten_.size(); ++i) {
            if (mask[i] != '1') continue;
            cols << detailIds_[i];
            marks << QStringLiteral("?");
        }
        const QString group =
            QLatin1Char('(') + marks.join(QStringLiteral(", ")) + QLatin1Char(')');
        QStringList groups;
        for (int r = 0; r < rows; ++r) groups << group;
        sql = detailInserts_.insert(key, QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
                                             .arg(detailId(), cols.join(QStringLiteral(", ")),
                                                  groups.join(QStringLiteral(", "))));
    }
    conn_.execute(sql.value(), params);
}

void BillStore::InsertDetailRow(DataSet& line, const QString& billNo) {
    QVariantList params;
    const QByteArray mask = detailRowValues(line, billNo, params);
    insertDetailRows(mask, 1, params);
}

// The master row of a new document: the dataset kept open from the store's
// last save takes it without reading again.
void BillStore::openNewMasterRow(SqlQuery& masterRow, const QString& number) {
    const QString sql =
        QStringLiteral("SELECT * FROM %1 WHERE %2 = :BillNo").arg(masterId(), keyId());
    if (masterRow.state() == db::DataSetState::Browse && masterRow.connection() == &conn_ &&
        masterRow.sql() == sql &&
        masterRow.updateTable().compare(tables_.MasterTable, Qt::CaseInsensitive) == 0) {
        masterRow.emptyRows();
    } else {
        prepareMasterRow(masterRow, sql);
        masterRow.setParam(QStringLiteral("BillNo"), number);
        masterRow.open();
    }
    masterRow.append();
    masterRow.fieldByName(tables_.KeyField).setValue(number);
}

// The master row of a stored document (CheckStoredBill has locked it).
void BillStore::openStoredMasterRow(SqlQuery& masterRow, const QString& number) {
    prepareMasterRow(
        masterRow, QStringLiteral("SELECT * FROM %1 WHERE %2 = :BillNo").arg(masterId(), keyId()));
    masterRow.setParam(QStringLiteral("BillNo"), number);
    masterRow.open();
    if (masterRow.isEmpty()) throw BillRefused(QStringLiteral("单据不存在!"));
    masterRow.edit();
}

void BillStore::prepareMasterRow(SqlQuery& masterRow, const QString& sql) {
    masterRow.close();
    masterRow.setConnection(&conn_);
    if (masterRow.updateTable().compare(tables_.MasterTable, Qt::CaseInsensitive) != 0)
        masterRow.setUpdateTable(tables_.MasterTable, {tables_.KeyField},
                                 billIdentityColumn(tables_.MasterTable));
    // The columns written, read once: the dataset would ask the catalogue on every open.
    if (masterColumns_.isEmpty()) masterColumns_ = conn_.columnNames(tables_.MasterTable);
    masterRow.setUpdateFields(masterColumns_);
    masterRow.setSql(sql);
}

QString BillStore::Save(bool isNew, const QString& billNo, SqlQuery& masterRow, DataSet& lines,
                        const BillSteps& steps, const QDate& businessDate) {
    if (!isNew && billNo.isEmpty()) throw BillRefused(QStringLiteral("单据不存在!"));
    lines.checkBrowseMode();
    CheckLineGoods(lines);
    CheckLines(lines, steps.Caption);
    // The stock rows of the shown lines, read once (the lines do not change
    // between attempts but for the columns PostLine sets).
    QList<QPair<QString, QString>> lineKeys;
    if (lines.active() && lines.findField(QStringLiteral("GoodsId")))
        for (const QString& s : StorageColumns()) {
            if (!lines.findField(s)) continue;
            for (lines.first(); !lines.eof(); lines.next())
                lineKeys << qMakePair(lines.fieldByName(QStringLiteral("GoodsId")).asString(),
                                      lines.fieldByName(s).asString());
        }

    // Each attempt starts from the lines as shown: what PostLine set in them
    // during an attempt the engine rolled back is put back first.
    const QList<db::RecordValues> shownLines =
        lines.active() ? lines.keepRecords() : QList<db::RecordValues>();
    int attempts = 0;
    QString prefix = prefix_;
    QList<QPair<QString, QString>> keys;
    QDate storedDate;
    const QString saved = KeyedSave(
        conn_, savedKind(), isNew, billNo, steps.SaveKey,
        [&] {
            if (++attempts > 1 && lines.active()) lines.restoreRecords(shownLines);
            if (stock_) stock_->BeginDocument();
            keys = lineKeys;
            storedDate = QDate();
            if (isNew) LockMonthsShared(conn_);  // before any row lock of the transaction
        },
        [&] {
            // The kind's prefix is read once per store, inside its first save.
            if (prefix.isEmpty()) prefix = BillPrefix(conn_, tables_.MasterTable);
            return NextBillNo(conn_, tables_.MasterTable, tables_.KeyField, prefix,
                              businessDate.isValid() ? businessDate
                              : stock_               ? stock_->settings().SysDate
                                                     : QDate());
        },
        [&](const QString& number) {
            if (isNew) {
                if (steps.StockKeys) keys += steps.StockKeys(QString());
                lockStock(keys);
                openNewMasterRow(masterRow, number);
            } else {
                storedDate = CheckStoredBill(number, Action::Modify, steps.ReadStamp);
                keys += storedStockKeys(number);
                if (steps.StockKeys) keys += steps.StockKeys(number);
                lockStock(keys);
                openStoredMasterRow(masterRow, number);
            }
            if (stock_) CreatePromptedStockRows(*stock_, steps.CostPrompts);
            if (steps.SaveMaster) steps.SaveMaster(masterRow);
            CheckRowValues(conn_, tables_.MasterTable, masterRow, steps.Caption);
            // A dated kind is saved with a real date, checked as the month
            // guard checks it (a kind closing leaves open: the date alone).
            if (db::Field* date = masterRow.findField(billDateColumn(tables_.MasterTable))) {
                if (monthGuarded())
                    GuardMonth(conn_, isNew ? MonthWrite::New : MonthWrite::Modify, storedDate,
                               date->asDate());
                else if (!IsDocumentDate(date->asDate()))
                    throw BillRefused(DocumentDateMessage());
            }
            // The master row is written before the lines, new or stored: the
            // line steps find their document in the table.
            masterRow.post();
            if (!isNew)
                conn_.execute(
                    QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(detailId(), keyId()),
                    {number});
            if (lines.active()) {
                db::Field* key = lines.findField(tables_.KeyField);
                // The lines are written after the last one is posted, lines of the
                // same columns several to a statement, in their order.
                QByteArray runMask;
                QVariantList runParams;
                int run = 0;
                auto flush = [&] {
                    if (run > 0) insertDetailRows(runMask, run, runParams);
                    runParams.clear();
                    run = 0;
                };
                for (lines.first(); !lines.eof(); lines.next()) {
                    lines.edit();
                    if (key) key->setValue(number);
                    if (steps.PostLine) steps.PostLine(lines);
                    // What the posting computed into the line (its cost) as well.
                    lineChecks().check(conn_, lines, steps.Caption);
                    QVariantList params;
                    const QByteArray mask = detailRowValues(lines, number, params);
                    if (run > 0 && (mask != runMask || run == kDetailRowsPerInsert)) flush();
                    runMask = mask;
                    runParams += params;
                    ++run;
                    lines.post();
                }
                flush();
            }
            if (steps.LinesPosted) steps.LinesPosted();
            if (steps.AfterSaveLines) steps.AfterSaveLines();
            checkStock(steps);
            return number;
        });
    prefix_ = prefix;
    return saved;
}

QString BillStore::SavedUnder(const QString& saveKey) {
    return StoredUnderSaveKey(conn_, saveKey, savedKind());
}

SavedKind BillStore::savedKind() const {
    return {tables_.MasterTable, tables_.KeyField};
}

void BillStore::Delete(const QString& billNo, const BillSteps& steps) {
    if (billNo.isEmpty()) throw BillRefused(QStringLiteral("单据不存在!"));
    conn_.transact([&] {
        if (stock_) stock_->BeginDocument();
        CheckStoredBill(billNo, Action::Delete, steps.ReadStamp);
        QList<QPair<QString, QString>> keys = storedStockKeys(billNo);
        if (steps.StockKeys) keys += steps.StockKeys(billNo);
        lockStock(keys);
        if (steps.BeforeDeleteBill) steps.BeforeDeleteBill();
        if (steps.ReverseLine) ForEachStoredLine(billNo, steps.ReverseLine);
        conn_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(detailId(), keyId()),
                      {billNo});
        conn_.execute(QStringLiteral("DELETE FROM %1 WHERE %2 = ?").arg(masterId(), keyId()),
                      {billNo});
        ForgetSaveKey(conn_, savedKind(), billNo);
        checkStock(steps, true);
    });
}

const RowChecks& BillStore::lineChecks() {
    // The sized texts and figures a line writes, worked out once per store.
    if (!lineChecks_) {
        QStringList written;
        for (const QString& column : detailColumns())
            if (!billLineColumnNotWritten(column)) written << column;
        lineChecks_ = std::make_unique<RowChecks>(tables_.DetailTable, written);
    }
    return *lineChecks_;
}

bool BillStore::linesNameGoods(DataSet& lines) {
    const db::Field* goods = lines.findField(QStringLiteral("GoodsId"));
    return goods && goods->fieldKind() == db::FieldKind::Data &&
           detailColumns().contains(QStringLiteral("GoodsId"), Qt::CaseInsensitive);
}

void BillStore::CheckLineGoods(DataSet& lines) {
    if (!lines.active() || lines.isEmpty() || !linesNameGoods(lines)) return;
    // A line moves the stock of its goods: one without a goods code, or with
    // a code no goods has, would be posted under that code.
    if (const QString refused = LineGoodsRefusal(conn_, lines); !refused.isEmpty())
        throw BillRefused(refused, QStringLiteral("GoodsId"));
    // The codes were checked without their surrounding blanks, and the
    // posting moves the stock of the code so read: the line keeps that code.
    const db::ControlsOff still(lines);
    for (lines.first(); !lines.eof(); lines.next()) {
        db::Field& goods = lines.fieldByName(QStringLiteral("GoodsId"));
        const QString code = goods.asString();
        if (code == code.trimmed()) continue;
        lines.edit();
        goods.setValue(code.trimmed());
        lines.post();
    }
}

void BillStore::CheckLines(DataSet& lines, const FieldCaption& caption) {
    if (!lines.active() || lines.isEmpty() || lineChecks().isEmpty()) return;
    // A pass of its own: what follows the cursor (the grid, the stock label
    // of the current line) does not follow it from line to line.
    db::ControlsOff still(lines);
    for (lines.first(); !lines.eof(); lines.next()) lineChecks().check(conn_, lines, caption);
}

void BillStore::checkStock(const BillSteps& steps, bool deleting) {
    // A refusal rolls the transaction back: nothing is written.
    if (!stock_ || steps.NoStockCheck || (deleting && !steps.DeleteChecksStock)) return;
    stock_->CheckNoStockBelowZero(deleting);
}

}  // namespace erp
