#pragma once

// An account set with the sample master data behind DMData, scripted dialogs
// and the built-in administrator logged in.

#include <gtest/gtest.h>

#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>

#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::admin_test {

class AdminTest : public test::EngineTest {
  protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        Rt() = RuntimeSettings{};
        Rt().AcctName = QStringLiteral("测试帐套");
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        Rt().SysDate = QDate(2026, 3, 20);
        Rt().QuantDeci = Rt().PriceDeci = Rt().SumDeci = 2;
        createAccountSetSchema();
        schema::fillSampleData(conn(), schema::Schema::accountSet());
        SetDMData(std::make_unique<TDMData>(openAnother()));
    }
    void TearDown() override {
        if (HasDMData()) SetDMData(nullptr);
        Rt() = RuntimeSettings{};
        EngineTest::TearDown();
    }
    db::Connection& dm() { return DMData().ADOConnection1(); }
    int count(const QString& sql, const QVariantList& params = {}) {
        return dm().scalar(sql, params).toInt();
    }
    QString text(const QString& sql, const QVariantList& params = {}) {
        return dm().scalar(sql, params).toString();
    }
    // The rows of a query as "a|b|c" lines, in the query's order.
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        QSqlQuery q = dm().select(sql, params);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }

    test::ScriptedDialogs dialogs;
};

}  // namespace erp::admin_test
