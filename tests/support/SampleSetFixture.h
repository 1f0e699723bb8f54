#pragma once

// An account set "测试帐套" with the sample master data behind DMData and the
// built-in administrator logged in; a business date and the decimals of
// quantities, prices and amounts when the test names them.

#include <gtest/gtest.h>

#include <QDate>
#include <QString>
#include <QVariantList>
#include <memory>

#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"

namespace erp::test {

class SampleSetTest : public EngineTest {
  protected:
    // `sysDate` and `decimals` (of quantities, prices and amounts) go into the
    // runtime settings when given.
    explicit SampleSetTest(const QDate& sysDate = QDate(), int decimals = -1)
        : sysDate_(sysDate), decimals_(decimals) {}

    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        Rt() = RuntimeSettings{};
        Rt().AcctName = QStringLiteral("测试帐套");
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        if (sysDate_.isValid()) Rt().SysDate = sysDate_;
        if (decimals_ >= 0) Rt().QuantDeci = Rt().PriceDeci = Rt().SumDeci = decimals_;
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
    // Denies one right of a module to the logged-in user.
    void deny(const QString& module, const QString& right) {
        dm().execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = ? AND ModuleId = ?"),
                     {Rt().UseCode, module});
        dm().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, ") + right +
                         QStringLiteral(") VALUES (?, ?, ?)"),
                     {Rt().UseCode, module, QStringLiteral("ㄨ")});
    }

  private:
    QDate sysDate_;
    int decimals_;
};

}  // namespace erp::test
