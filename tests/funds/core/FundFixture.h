#pragma once

// A fresh account set on each engine with two accounts, a customer and a
// supplier with opening balances and prepayments, a clerk, two sales issues
// and two purchase receipts (written directly: the money vouchers read only
// their totals, returns and discounts), and helpers that save, delete and
// reverse money vouchers through the headless postings the windows use.
// Every test ends with the account balances agreeing with their journal.

#include <gtest/gtest.h>

#include <QDate>
#include <QMap>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>

#include "frame/core/BookCheck.h"
#include "frame/core/ExportStock.h"
#include "frame/core/RuntimeSettings.h"
#include "funds/core/FundBank.h"
#include "funds/core/FundGetPay.h"
#include "funds/core/FundItems.h"
#include "funds/core/FundRuntime.h"
#include "platform/db/Connection.h"
#include "tests/support/DbFixture.h"
#include "tests/support/MasterRows.h"

namespace erp::funds_test {

using funds::FundSettings;

class FundFixture : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        createAccountSetSchema();
        saved_ = Rt();
        Rt().SumDeci = 2;
        Rt().QuantDeci = 2;
        Rt().SysDate = QDate(2026, 12, 14);
        Rt().StartDate = QDate(2026, 1, 1);
        Rt().UseName = QStringLiteral("张三");
        Rt().IsSelAcct = false;
        stock_.setConnection(&conn());
        stock_.setTableName(QStringLiteral("GoodsStock"));
        stock_.setSettingsSource(erp::PostingSettingsFromRuntime);
        // The usual partners with opening debts and balances; the bank holds 5000.
        test::MasterRows(conn())
            .account(QStringLiteral("A1"), QStringLiteral("现金"), 1000)
            .account(QStringLiteral("A2"), QStringLiteral("工商银行"), 5000)
            .customer(QStringLiteral("C01"), QStringLiteral("华东电器商行"),
                      {{"FirstOwe", 300}, {"FirstDate", "2026-01-01"}, {"Balance", 50}})
            .supplier(QStringLiteral("S01"), QStringLiteral("北方钢材厂"),
                      {{"SFirstOwe", 200}, {"FirstDate", "2026-01-01"}, {"SBalance", 80}})
            .usualClerk();
        // Two sales issues of the customer (the second with 3 credit days and
        // 50 returned) and two purchase receipts of the supplier.
        document("GoodsOut", "DetailGsO", "Client", "C01", "XS261201001", "2026-12-01", 0,
                 {600, 400}, 0);
        document("GoodsOut", "DetailGsO", "Client", "C01", "XS261202001", "2026-12-02", 3, {500},
                 50);
        document("GoodsIn", "DetailGsIn", "Supplier", "S01", "JH261201001", "2026-12-01", 0, {700},
                 0);
        document("GoodsIn", "DetailGsIn", "Supplier", "S01", "JH261203001", "2026-12-03", 0, {250},
                 0);
    }
    void TearDown() override {
        if (!IsSkipped()) {
            QStringList diffs;
            for (const BookDifference& d : CheckStockAndBalances(conn())) diffs << d.text();
            EXPECT_TRUE(diffs.isEmpty()) << diffs.join(QLatin1Char('\n')).toStdString();
        }
        if (saved_) Rt() = *saved_;
        EngineTest::TearDown();
    }

    FundSettings settings() const { return funds::FundSettingsFromRuntime(); }

    void exec(const char* sql, const QVariantList& params = {}) {
        conn().execute(QString::fromUtf8(sql), params);
    }
    QVariant value(const QString& sql, const QVariantList& params = {}) {
        return conn().scalar(sql, params);
    }
    double number(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toDouble();
    }
    int count(const QString& sql, const QVariantList& params = {}) {
        return value(sql, params).toInt();
    }
    double balance(const QString& account) {
        return number(QStringLiteral("SELECT BalanceSum FROM AccountSet WHERE Id = ?"), {account});
    }
    double decSum(const char* table, const QString& billNo) {
        return number(
            QStringLiteral("SELECT DecSum FROM %1 WHERE BillNo = ?").arg(QLatin1String(table)),
            {billNo});
    }

    // A goods document with one line per amount; `back` returned on the first.
    void document(const char* master, const char* lines, const char* partnerColumn,
                  const char* partner, const char* billNo, const char* date, int limitDay,
                  std::initializer_list<double> sums, double back) {
        double total = 0;
        for (double s : sums) total += s;
        conn().execute(
            QStringLiteral("INSERT INTO %1 (BillNo, Dates, %2, TotalSum, DecSum, PaySum) "
                           "VALUES (?, ?, ?, ?, 0, 0)")
                .arg(QLatin1String(master), QLatin1String(partnerColumn)),
            {QString::fromLatin1(billNo), QString::fromLatin1(date), QString::fromLatin1(partner),
             total});
        if (limitDay)
            conn().execute(QStringLiteral("UPDATE GoodsOut SET LimitDay = ? WHERE BillNo = ?"),
                           {limitDay, QString::fromLatin1(billNo)});
        int item = 0;
        for (double s : sums) {
            conn().execute(
                QStringLiteral("INSERT INTO %1 (BillNo, ItemIndex, GoodsId, StorageNo, "
                               "Quantity, Price, Sums, BackSum) VALUES (?, ?, 'G1', '01', "
                               "1, ?, ?, ?)")
                    .arg(QLatin1String(lines)),
                {QString::fromLatin1(billNo), ++item, s, s, item == 1 ? back : 0.0});
        }
    }

    // The rows of `sql`, cells joined by "|": NULL as "<null>", a number with
    // `decimals` decimals (fewer than 0: its shortest text).
    QStringList rows(const QString& sql, int decimals = -1) {
        QStringList out;
        QSqlQuery q = conn().select(sql);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) {
                const QVariant v = q.value(i);
                bool isNumber = false;
                const double d = v.toString().toDouble(&isNumber);
                cells << (v.isNull()     ? QStringLiteral("<null>")
                          : !isNumber    ? v.toString()
                          : decimals < 0 ? QString::number(d)
                                         : QString::number(d, 'f', decimals));
            }
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    // Everything a money voucher may change, as text, for before/after comparisons.
    QString books() {
        QStringList out;
        auto dump = [&](const QString& sql) { out << rows(sql, 4); };
        dump(QStringLiteral("SELECT Id, BalanceSum FROM AccountSet ORDER BY Id"));
        dump(QStringLiteral("SELECT Id, Balance, SBalance FROM Client ORDER BY Id"));
        dump(QStringLiteral(
            "SELECT BillNo, DecSum, PaySum, FundBillNo FROM GoodsOut ORDER BY BillNo"));
        dump(QStringLiteral(
            "SELECT BillNo, DecSum, PaySum, FundBillNo FROM GoodsIn ORDER BY BillNo"));
        for (const char* t : {"GoodsGet", "GoodsPay", "DetailGet", "DetailPay", "GoodsFare",
                              "DetailFare", "GoodsIncome", "DetailIncome", "GoodsOutcome",
                              "DetailOutcome", "GoodsBank", "FundGetPayDlt", "DltAccount"})
            dump(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)));
        return out.join(QLatin1Char('\n'));
    }

    // A receipt or payment as the window hands it over.
    funds::FundGetPayPosting getPay(funds::FundSide side, const QString& partner, int type,
                                    double amount, const QString& account) {
        funds::FundGetPayPosting p(conn(), stock_, side, settings());
        p.Header.Dates = Rt().SysDate;
        p.Header.PartnerId = partner;
        p.Header.PartnerName =
            value(QStringLiteral("SELECT Name FROM Client WHERE Id = ?"), {partner}).toString();
        p.Header.ReceiptType = type;
        p.Header.Amount = amount;
        p.Header.AccountNo = account;
        p.Header.ClerkId = QStringLiteral("001");
        p.Header.ClerkName = QStringLiteral("李四");
        return p;
    }
    // The partner's open rows with ThisPay / ThisDecSum set by document.
    QList<funds::SettleRow> settle(funds::FundSide side, const QString& partner,
                                   const QMap<QString, QPair<double, double>>& pays) {
        QList<funds::SettleRow> rows;
        for (funds::SettleRow r : funds::OpenDocuments(conn(), side, partner)) {
            if (!pays.contains(r.BillNo)) continue;
            r.ThisPay = pays[r.BillNo].first;
            r.ThisDecSum = pays[r.BillNo].second;
            rows << r;
        }
        return rows;
    }

    TVQExportStock stock_;

  private:
    std::optional<RuntimeSettings> saved_;
};

}  // namespace erp::funds_test
