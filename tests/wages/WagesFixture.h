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
#include "tests/support/SampleSetFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::test {

class WagesTest : public SampleSetTest {
  protected:
    WagesTest() : SampleSetTest(QDate(2026, 3, 20), 2) {}

    void SetUp() override {
        SampleSetTest::SetUp();
        if (IsSkipped()) return;
        Paths::setBaseDirOverride(base_.path());
        QDir().mkpath(Paths::reportDir());
        for (const char* f : {"SalaTable", "SalaTable1", "SalaTable2", "SalaPiece"})
            QFile::copy(QStringLiteral(ERP_SOURCE_DIR "/report/%1.rmf").arg(QLatin1String(f)),
                        Paths::reportDir() + QStringLiteral("/%1.rmf").arg(QLatin1String(f)));
    }
    void TearDown() override {
        Paths::setBaseDirOverride({});
        SampleSetTest::TearDown();
    }
    double amount(const QString& sql, const QVariantList& params = {}) {
        return dm().scalar(sql, params).toDouble();
    }
    QStringList rows(const QString& sql, const QVariantList& params = {}) {
        return QueryRows(dm(), sql, params);
    }

    ScriptedDialogs dialogs;

  private:
    QTemporaryDir base_;
};

}  // namespace erp::test
