/*
 * Creates the tables and metadata rows of a small document kind, fills line sets for it and
 * supplies the callbacks that BillStore::Save is given. createTestBillKind has to run first,
 * because the tables, the module entry and the number prefix come from what it writes. A test then
 * opens a line set, appends lines to it and passes the steps to the save. Posting moves stock,
 * writes a journal row and leaves the cost on the line; reversing reads that cost back, so the
 * line itself carries the state between the two.
 */
#pragma once

// A small goods document kind for the tests of the document base: a receipt
// into stock at the line's amount. Master "TestBill", lines "TestBillDlt",
// prefix "TB", module "FrmTestGoodsBill".

#include <QDate>
#include <QSqlQuery>
#include <QString>
#include <QVariant>
#include <functional>
#include <stdexcept>

#include "frame/core/BillStore.h"
#include "frame/core/ExportStock.h"
#include "platform/db/Connection.h"
#include "platform/db/SqlQuery.h"
#include "schema/Schema.h"

namespace erp::billkind_test {

// The form takes this as its object name and the store tests hand it to ReadBillTables, so it has
// to match the ModuleCode inserted below.
inline const QString kModule = QStringLiteral("FrmTestGoodsBill");
inline const QString kMaster = QStringLiteral("TestBill");
// The line queries spell this table name out in their SQL, so a rename has to be made there too.
inline const QString kDetail = QStringLiteral("TestBillDlt");

// The two tables and their metadata rows; `user` gets the grid layout.
inline void createTestBillKind(db::Connection& c, const QString& user = QStringLiteral("001")) {
    schema::Schema s;
    // The unique BillNo makes a second document under the same number fail in the database. The
    // defaults cover columns that saveMaster leaves alone, such as CheckStr and Confirms.
    s.table(kMaster)
        .text(QStringLiteral("BillNo"), 20, true)
        .date(QStringLiteral("Dates"))
        .text(QStringLiteral("Supplier"), 30)
        .text(QStringLiteral("Operator"), 30)
        .text(QStringLiteral("Remarks"), 100)
        .text(QStringLiteral("CheckStr"), 10, false, QStringLiteral("'未审核'"))
        .integer(QStringLiteral("Confirms"), false, QStringLiteral("0"))
        .integer(QStringLiteral("RowVer"), false, QStringLiteral("0"))  // as every master
        .unique({QStringLiteral("BillNo")});
    // BillNo has a plain index here, since the lines of one document share it.
    s.table(kDetail)
        .identity(QStringLiteral("ID"))
        .text(QStringLiteral("BillNo"), 20, true)
        .integer(QStringLiteral("ItemIndex"), false, QStringLiteral("0"))
        .text(QStringLiteral("GoodsId"), 30)
        .text(QStringLiteral("GoodsName"), 60)
        .text(QStringLiteral("StorageNo"), 30)
        .real(QStringLiteral("Quantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("Price"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("Sums"), 19, 4)
        .real(QStringLiteral("CostPrice"), false, QStringLiteral("0"))
        .numeric(QStringLiteral("CostSum"), 19, 4)
        .real(QStringLiteral("BeQuantity"), false, QStringLiteral("0"))
        .real(QStringLiteral("BackQty"), false, QStringLiteral("0"))
        .text(QStringLiteral("Remarks"), 100, false, QStringLiteral("'无'"))
        .index({QStringLiteral("BillNo")});
    // One description yields the statements for whichever engine the connection uses. BillType,
    // ModuleTable and TableStructure are not among them and must already exist.
    for (const QString& sql : s.createStatements(c.dialect())) c.execute(sql);
    // BillCode holds the master table's name and BillType the number prefix, so the first document
    // of 2026-12-14 becomes TB261214001.
    c.execute(QStringLiteral("INSERT INTO BillType (BillCode, BillType) VALUES (?, ?)"),
              {kMaster, QStringLiteral("TB")});
    c.execute(QStringLiteral("INSERT INTO ModuleTable (ModuleCode, TableCode, IsMaster) "
                             "VALUES (?, ?, 1), (?, ?, 0)"),
              {kModule, kMaster, kModule, kDetail});
    c.execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, "
                             "TableOrder, IsKey, IsVisible, IsShow) VALUES (?, ?, ?, 0, 1, 1, 1)"),
              {kMaster, QStringLiteral("BillNo"), QStringLiteral("单据编号")});
    // Incremented before use, so GoodsId gets order 1 and BeQuantity, the last of the eight, gets
    // 8.
    int order = 0;
    for (const char* col :
         {"GoodsId", "GoodsName", "StorageNo", "Unit", "Quantity", "Price", "Sums", "BeQuantity"})
        c.execute(QStringLiteral("INSERT INTO TableStructure (TableCode, ColumnsCode, ColumnsName, "
                                 "ColumnsLength, TableOrder, IsKey, IsVisible, IsShow, UseCode) "
                                 "VALUES (?, ?, ?, 80, ?, 0, 1, 1, ?)"),
                  {kDetail, QString::fromLatin1(col), QString::fromLatin1(col), ++order, user});
}

// The lines of one stored document (none for an unknown number), the way a
// form's line query holds them.
inline void openLines(db::SqlQuery& lines, db::Connection& c, const QString& billNo) {
    // Closed first because a test may pass a set it has already used, as when a document just
    // saved is reopened for modification.
    lines.close();
    lines.setConnection(&c);
    lines.setSql(
        QStringLiteral("SELECT * FROM TestBillDlt WHERE BillNo = :BillNo ORDER BY ItemIndex"));
    // For a new document the tests pass a null number, which opens a set without lines, ready for
    // appendLine.
    lines.setParam(QStringLiteral("BillNo"), billNo);
    lines.open();
}

// The set must be open already. BillNo is left unset here although postLine reads it, so it has to
// be filled in between.
inline void appendLine(db::DataSet& lines, int item, const QString& goods, const QString& storage,
                       double quantity, double sums) {
    lines.append();
    lines.fieldByName(QStringLiteral("ItemIndex")).setValue(item);
    lines.fieldByName(QStringLiteral("GoodsId")).setValue(goods);
    lines.fieldByName(QStringLiteral("GoodsName")).setValue(QStringLiteral("名称") + goods);
    lines.fieldByName(QStringLiteral("StorageNo")).setValue(storage);
    lines.fieldByName(QStringLiteral("Quantity")).setValue(quantity);
    lines.fieldByName(QStringLiteral("Sums")).setValue(sums);
    lines.post();
}

// The postings of the test kind: each line comes in at its amount; taking a
// line back moves the same quantity and amount out and deletes its journal row.
struct TestReceiptPostings {
    // Held by reference, so the stock object must outlive the postings.
    TVQExportStock& stock;
    QDate date;
    // Goes into the master row and, as the client, into each line's journal row.
    QString supplier = QStringLiteral("C01");
    // Throws in PostLine of this line number (1-based; 0 = never).
    int failOnLine = 0;
    // The same for reverseLine. Both are compared with ItemIndex, so 0 means never only while
    // lines are numbered from 1.
    int failOnReverse = 0;

    void saveMaster(db::SqlQuery& row, BillStore& store, bool modified) {
        row.fieldByName(QStringLiteral("Dates")).setValue(date);
        row.fieldByName(QStringLiteral("Supplier")).setValue(supplier);
        row.fieldByName(QStringLiteral("Operator")).setValue(QStringLiteral("张三"));
        // The stored lines are taken back, not the edited ones: when a quantity goes from 2 to 3,
        // 2 must leave stock before 3 comes in.
        if (modified)
            store.ForEachStoredLine(row.fieldByName(QStringLiteral("BillNo")).asString(),
                                    [this](db::DataSet& l) { reverseLine(l); });
    }
    void postLine(db::DataSet& line) {
        const int item = int(line.fieldByName(QStringLiteral("ItemIndex")).asInteger());
        // Thrown before this line touches stock or journal, while lines posted earlier in the same
        // save have already moved theirs.
        if (item == failOnLine) throw std::runtime_error("injected failure");
        const QString billNo = line.fieldByName(QStringLiteral("BillNo")).asString();
        const QString goods = line.fieldByName(QStringLiteral("GoodsId")).asString();
        const QString storage = line.fieldByName(QStringLiteral("StorageNo")).asString();
        const double q = line.fieldByName(QStringLiteral("Quantity")).asFloat();
        const double a = line.fieldByName(QStringLiteral("Sums")).asFloat();
        stock.PostAtAmount(StockMove::In, goods, storage, q, a);
        // The amount leads and the price is derived: 2 for 20 gives 10. A zero quantity gives
        // price 0 instead of a division by zero.
        const double price = q != 0 ? a / q : 0;
        stock.WriteStockJournal({.move = StockMove::In,
                                 .opType = QStringLiteral("测试入库"),
                                 .dates = date,
                                 .billNo = billNo,
                                 .goodsId = goods,
                                 .storageNo = storage,
                                 .quantity = q,
                                 .price = price,
                                 .costSum = a,
                                 .itemIndex = item,
                                 .sum = a,
                                 .client = supplier});
        // Kept on the line so that a later reversal can take out exactly what was posted.
        line.fieldByName(QStringLiteral("CostPrice")).setValue(price);
        line.fieldByName(QStringLiteral("CostSum")).setValue(a);
    }
    void reverseLine(db::DataSet& line) {
        const int item = int(line.fieldByName(QStringLiteral("ItemIndex")).asInteger());
        if (item == failOnReverse) throw std::runtime_error("injected failure");
        const QString billNo = line.fieldByName(QStringLiteral("BillNo")).asString();
        const QString goods = line.fieldByName(QStringLiteral("GoodsId")).asString();
        const QString storage = line.fieldByName(QStringLiteral("StorageNo")).asString();
        // Uses CostSum, the amount posted, and not Sums, which is the amount entered.
        stock.PostAtAmount(StockMove::Out, goods, storage,
                           line.fieldByName(QStringLiteral("Quantity")).asFloat(),
                           line.fieldByName(QStringLiteral("CostSum")).asFloat());
        // The item number tells apart two lines of one document with the same goods and storage.
        stock.DeleteStockJournal(billNo, goods, storage, item);
    }

    // The callbacks hold this object and the store by reference, so both must outlive the returned
    // steps. A failOnLine changed afterwards still takes effect, as it is read when a line is
    // posted.
    BillSteps steps(BillStore& store, bool modified) {
        BillSteps s;
        s.SaveMaster = [this, &store, modified](db::SqlQuery& row) {
            saveMaster(row, store, modified);
        };
        s.PostLine = [this](db::DataSet& l) { postLine(l); };
        s.ReverseLine = [this](db::DataSet& l) { reverseLine(l); };
        // The stamp is not what these saves are about; a test of it sets the
        // stamp its window read.
        s.ReadStamp = db::RowStamp::NotGuarded();
        return s;
    }
};

}  // namespace erp::billkind_test
