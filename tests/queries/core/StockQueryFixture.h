#pragma once

// The stock queries' fixture: an account set with three goods (two in the
// category 01, one in 02), three warehouses, a supplier, and a small month
// of movements posted through the posting component, so that the stock rows
// and the journal agree (the book check runs after every test).
//
// Golden figures (G01 in W1): opening stock 6 worth 60, a receipt of 4 worth
// 40 on 11-20, then in December a receipt of 5 worth 50 (12-03) and an issue
// of 3 worth 31 (12-05): the December ledger reads 10/100, 15/150, 12/119.
// G01 in W2: a transfer in of 2 worth 20 on 12-06 (from W1: 10/99 left there).
// G02 in W2: a receipt of 8 worth 16 on 12-02. G03 has an empty stock row in W3.

#include <QSqlQuery>
#include <QStringList>

#include "frame/core/BookCheck.h"
#include "frame/core/ExportStock.h"
#include "frame/core/RuntimeSettings.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"

namespace erp::stockq_test {

class StockQueryFixture : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSetSchema();
        saved_ = Rt();
        Rt().SumDeci = 2;
        Rt().QuantDeci = 2;
        Rt().PriceDeci = 4;
        Rt().SysDate = QDate(2026, 12, 14);
        Rt().StartDate = QDate(2026, 1, 1);
        Rt().IfExcess = true;
        stock_.setConnection(&conn());
        stock_.setTableName(QStringLiteral("GoodsStock"));
        stock_.setSettingsSource(erp::PostingSettingsFromRuntime);
        exec(
            "INSERT INTO GoodsSort (sKey, SortName) VALUES ('01', '五金'), ('0101', '螺丝'), "
            "('0102', '螺母'), ('02', '工具')");
        // Goods with every column the stock lists show.
        test::MasterRows(conn())
            .supplier(QStringLiteral("S01"), QStringLiteral("华强五金"))
            .customer(QStringLiteral("C01"), QStringLiteral("东方商行"))
            .rows(QStringLiteral("Goods"),
                  {"Id", "Name", "Unit", "Unit1", "QtyRate", "SortCode", "Barcode", "Model",
                   "Standard", "Supplier", "InPrice", "LastInPrice", "BatchPrice", "SinglePrice",
                   "SalePrice1", "SalePrice2", "MinQuantity", "Positions"},
                  {{"G01", "内六角螺丝", "个", "盒", 4, "0101", "690001", "M6", "6x20", "S01", 9.5,
                    10.2, 11, 12.345, 13, 14, 20, "A-01"},
                   {"G02", "六角螺母", "个", "", 0, "0102", "690002", "M8", "8", "S01", 2, 2, 2.5,
                    3, 3, 3, 0, "A-02"},
                   {"G03", "扳手", "把", "", 0, "02", "690003", "W12", "12寸", "", 20, 20, 25, 30,
                    30, 30, 5, "B-01"}})
            .rows(QStringLiteral("Storage"), {"Id", "Name"},
                  {{"W1", "总仓"}, {"W2", "分仓"}, {"W3", "门店"}});
        conn().transact([&] {
            TVQExportStock::Opening opening;
            opening.quantity = 6;
            opening.price = 10;
            opening.sums = 60;
            stock_.ApplyOpeningStock(QStringLiteral("G01"), QStringLiteral("W1"), opening);
            stock_.CreateStockRow(QStringLiteral("G03"), QStringLiteral("W3"), 20);
        });
        move(true, "JH261120001", "2026-11-20", "G01", "W1", 4, 40, "采购入库");
        move(true, "JH261203001", "2026-12-03", "G01", "W1", 5, 50, "采购入库");
        move(false, "XS261205001", "2026-12-05", "G01", "W1", 3, 31, "销售出库");
        move(false, "DB261206001", "2026-12-06", "G01", "W1", 2, 20, "调拨出仓");
        move(true, "DB261206001", "2026-12-06", "G01", "W2", 2, 20, "调拨入仓");
        move(true, "QJ261202001", "2026-12-02", "G02", "W2", 8, 16, "其他入仓");
    }
    void TearDown() override {
        if (!IsSkipped()) {
            QStringList diffs;
            for (const BookDifference& d : CheckStockAndBalances(conn())) diffs << d.text();
            EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
            Rt() = saved_;
        }
        EngineTest::TearDown();
    }

    void exec(const char* sql) { conn().execute(QString::fromUtf8(sql)); }

    // One movement posted at the given value, with its journal row.
    void move(bool in, const char* billNo, const char* date, const char* goods, const char* storage,
              double qty, double value, const char* kind) {
        conn().transact([&] {
            const StockMove type = in ? StockMove::In : StockMove::Out;
            stock_.PostAtAmount(type, QString::fromLatin1(goods), QString::fromLatin1(storage), qty,
                                value);
            stock_.WriteStockJournal(
                {.move = type,
                 .opType = QString::fromUtf8(kind),
                 .dates = QDate::fromString(QString::fromLatin1(date), Qt::ISODate),
                 .billNo = QString::fromLatin1(billNo),
                 .goodsId = QString::fromLatin1(goods),
                 .storageNo = QString::fromLatin1(storage),
                 .quantity = qty,
                 .price = value / qty,
                 .costSum = value,
                 .itemIndex = 1,
                 .sum = value});
        });
    }

    // The rows of an open dataset: the named columns of each row, as text
    // (numbers with up to four decimals, no trailing zeros).
    static QList<QStringList> table(db::SqlQuery& q, const QStringList& columns) {
        QList<QStringList> out;
        for (q.first(); !q.eof(); q.next()) {
            QStringList row;
            for (const QString& c : columns) {
                const db::Field& f = q.fieldByName(c);
                row << (f.dataType() == db::FieldType::Float ? number(f.asFloat()) : f.asString());
            }
            out << row;
        }
        return out;
    }
    static QString number(double v) {
        QString s = QString::number(v, 'f', 4);
        while (s.contains(QLatin1Char('.')) &&
               (s.endsWith(QLatin1Char('0')) || s.endsWith(QLatin1Char('.'))))
            s.chop(1);
        return s == QStringLiteral("-0") ? QStringLiteral("0") : s;
    }

    TVQExportStock stock_;
    RuntimeSettings saved_;
};

}  // namespace erp::stockq_test
