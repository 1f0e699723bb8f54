#pragma once

// Base of the posting tests of the document subsystems: a fresh account set on
// each engine, the settings every posting starts from (two decimals, today 14
// December 2026, the year from 1 January, the user 张三) and the stock cache
// reading them, helpers that read and seed the books, and the save and delete
// of a document through BillStore the way the windows do. Every scenario ends
// with the stock and balances agreeing with their journals.

#include <gtest/gtest.h>

#include <QDate>
#include <QHash>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>
#include <functional>

#include "frame/core/BillSave.h"
#include "frame/core/BillStore.h"
#include "frame/core/BookCheck.h"
#include "frame/core/ExportStock.h"
#include "frame/core/PostingSettings.h"
#include "platform/db/Connection.h"
#include "platform/db/RowStamp.h"
#include "platform/db/SqlQuery.h"
#include "tests/support/DbFixture.h"

namespace erp::test {

class PostingFixture : public EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSetSchema();
        settings_.QuantDeci = 2;
        settings_.PriceDeci = 2;
        settings_.SumDeci = 2;
        settings_.SysDate = QDate(2026, 12, 14);
        settings_.StartDate = QDate(2026, 1, 1);
        settings_.UseName = QStringLiteral("张三");
        stock_.setConnection(&conn());
        stock_.setTableName(QStringLiteral("GoodsStock"));
        stock_.setSettingsSource([this] { return settings_; });
    }
    void TearDown() override {
        if (!IsSkipped()) expectBooksAgree();
        EngineTest::TearDown();
    }
    void expectBooksAgree() {
        QStringList diffs;
        for (const BookDifference& d : CheckStockAndBalances(conn())) diffs << d.text();
        EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
    }

    void exec(const char* sql, const QVariantList& params = {}) {
        conn().execute(QString::fromUtf8(sql), params);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params);
    }
    double number(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toDouble();
    }
    // The rows of `q` (four numbers, then two texts, as journal rows are read)
    // as "n n n n text text", joined by "|".
    static QString journalText(QSqlQuery& q) {
        QStringList rows;
        while (q.next())
            rows << QStringLiteral("%1 %2 %3 %4 %5 %6")
                        .arg(q.value(0).toDouble())
                        .arg(q.value(1).toDouble())
                        .arg(q.value(2).toDouble())
                        .arg(q.value(3).toDouble())
                        .arg(q.value(4).toString(), q.value(5).toString());
        return rows.join(QLatin1Char('|'));
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toInt();
    }

    // Opening stock, so that the books agree with the row.
    void openingStock(const QString& goods, const QString& storage, double qty, double costSum,
                      double costPrice) {
        conn().execute(
            QStringLiteral("INSERT INTO GoodsStock (GoodsId, StorageNo, Quantity, CostSum, "
                           "CostPrice, FirstQty, FirstSum, FirstPrice) "
                           "VALUES (?, ?, ?, ?, ?, ?, ?, ?)"),
            {goods, storage, qty, costSum, costPrice, qty, costSum, costPrice});
    }

    // The change stamp of the stored document as a window reads it with the
    // document just before it saves or deletes it.
    db::RowStamp storedStamp(const BillStore& store, const QString& billNo) {
        return db::StoredRowStamp(conn(), store.tables().MasterTable, {store.tables().KeyField},
                                  {billNo});
    }

    // A headless posting as a window hands it to the save and the delete:
    // the checks `validate` (none: the document counts as validated), then
    // the posting's steps for the document `billNo` with the stamp `shown`.
    template <class Posting>
    class WindowLikePosting : public BillPosting {
      public:
        WindowLikePosting(Posting& posting, BillStore& store, bool isNew, const QString& billNo,
                          const db::RowStamp& shown, std::function<DocRefusal()> validate = {})
            : posting_(posting),
              store_(store),
              isNew_(isNew),
              billNo_(billNo),
              shown_(shown),
              validate_(std::move(validate)) {}
        DocRefusal Validate() override { return validate_ ? validate_() : DocRefusal{}; }
        BillSteps Steps() override {
            BillSteps s = posting_.Steps(store_, isNew_, billNo_);
            s.ReadStamp = shown_;
            return s;
        }

      private:
        Posting& posting_;
        BillStore& store_;
        bool isNew_;
        QString billNo_;
        db::RowStamp shown_;
        std::function<DocRefusal()> validate_;
    };

    // Saves a document the way the windows do, through the core's one order
    // (SaveBill): `validate` (the posting's checks as the form runs them;
    // none: the document counts as validated), then the steps of `posting`
    // in the store's transaction. A new document when `billNo` is empty, else
    // the stored one. The refusal of the checks (nothing saved then); the
    // number in `savedNo`.
    template <class Posting>
    DocRefusal saveBill(Posting& posting, db::DataSet& lines, const QString& billNo,
                        const std::function<DocRefusal()>& validate, QString* savedNo = nullptr) {
        BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock_);
        db::SqlQuery master;
        const bool isNew = billNo.isEmpty();
        WindowLikePosting<Posting> p(posting, store, isNew, billNo,
                                     isNew ? db::RowStamp() : storedStamp(store, billNo), validate);
        const BillSaved saved = SaveBill(store, p, isNew, billNo, master, lines);
        if (savedNo && !saved.refusal) *savedNo = saved.number;
        return saved.refusal;
    }
    // Stores the document `posting` has validated. Returns its number.
    template <class Posting>
    QString storeBill(Posting& posting, db::DataSet& lines, const QString& billNo) {
        QString no;
        saveBill(posting, lines, billNo, {}, &no);
        return no;
    }
    // Deletes the stored document `billNo` with the steps of `posting`.
    template <class Posting>
    void deleteBill(Posting& posting, const QString& billNo) {
        BillStore store(conn(), ReadBillTables(conn(), posting.names().module), &stock_);
        WindowLikePosting<Posting> p(posting, store, false, billNo, storedStamp(store, billNo));
        DeleteBill(store, p, billNo);
    }

    // The account set's settings the posting works with; a test changes them
    // and the next posting sees the change.
    PostingSettings settings_;
    TVQExportStock stock_;
};

}  // namespace erp::test
