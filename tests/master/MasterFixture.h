#pragma once

// An account set with the sample master data behind DMData, scripted dialogs
// and the logged-in administrator.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWidget>

#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"

namespace erp::test {

class MasterTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        if (IsSkipped()) return;
        Rt() = RuntimeSettings{};
        Rt().AcctName = QStringLiteral("测试帐套");
        Rt().UseCode = QStringLiteral("Admin");
        Rt().UseName = QStringLiteral("系统管理员");
        createAccountSetSchema();
        erp::schema::fillSampleData(conn(), erp::schema::Schema::accountSet());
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
};

}  // namespace erp::test
