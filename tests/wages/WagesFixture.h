#pragma once

// An account set with the sample staff behind DMData, scripted dialogs, the
// administrator logged in on 2026-03-20, and the installed wage report files
// in a report folder of the test's own.

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

#include "frame/Paths.h"
#include "frame/uDMData.h"
#include "frame/uFunction.h"
#include "schema/Schema.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::test {

class WagesTest : public EngineTest {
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
        Paths::setBaseDirOverride(base_.path());
        QDir().mkpath(Paths::reportDir());
        for (const char* f : {"SalaTable", "SalaTable1", "SalaTable2", "SalaPiece"})
            QFile::copy(QStringLiteral(ERP_SOURCE_DIR "/report/%1.rmf").arg(QLatin1String(f)),
                        Paths::reportDir() + QStringLiteral("/%1.rmf").arg(QLatin1String(f)));
    }
    void TearDown() override {
        Paths::setBaseDirOverride({});
        if (HasDMData()) SetDMData(nullptr);
        Rt() = RuntimeSettings{};
        EngineTest::TearDown();
    }
    db::Connection& dm() { return DMData().ADOConnection1(); }
    int count(const QString& sql, const QVariantList& params = {}) {
        return dm().scalar(sql, params).toInt();
    }
    double amount(const QString& sql, const QVariantList& params = {}) {
        return dm().scalar(sql, params).toDouble();
    }
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        QStringList out;
        QSqlQuery q = dm().select(sql, params);
        while (q.next()) {
            QStringList cells;
            for (int i = 0; i < q.record().count(); ++i) cells << q.value(i).toString().trimmed();
            out << cells.join(QLatin1Char('|'));
        }
        return out;
    }
    void denyRight(const QString& module, const QString& right) {
        dm().execute(QStringLiteral("DELETE FROM UserModule WHERE UseCode = ? AND ModuleId = ?"),
                     {Rt().UseCode, module});
        dm().execute(QStringLiteral("INSERT INTO UserModule (UseCode, ModuleId, ") + right +
                         QStringLiteral(") VALUES (?, ?, ?)"),
                     {Rt().UseCode, module, QStringLiteral("ㄨ")});
    }

    ScriptedDialogs dialogs;

  private:
    QTemporaryDir base_;
};

}  // namespace erp::test
