#pragma once

// Fixture of the start-up and account-set tests: a server of its own on one
// engine (a temporary folder for SQLite, a catalogue database of a unique name
// on PostgreSQL), the paths service pointed at temporary folders, clean
// run-time settings and scripted dialogs.

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

#include "frame/Paths.h"
#include "frame/uDMData.h"
#include "frame/uDMSystem.h"
#include "frame/uFunction.h"
#include "platform/server/AccountServer.h"
#include "tests/support/DbFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace erp::test {

class StartupServerTest : public ::testing::TestWithParam<db::Engine> {
  protected:
    void SetUp() override {
        if (GetParam() == db::Engine::PostgreSQL && !PgServer::named()) {
            if (PgServer::required()) FAIL() << "no PostgreSQL server named";
            GTEST_SKIP() << "PostgreSQL case skipped: set ERP_TEST_PG_HOST to run it";
        }
        static int serial = 0;
        tag_ = QStringLiteral("f%1x%2").arg(QCoreApplication::applicationPid()).arg(++serial);
        Paths::setBaseDirOverride(base_.path());
        Paths::setConfigDirOverride(config_.path());
        Rt() = RuntimeSettings{};
        settings_ = PgServer::accountServer(GetParam(), base_.path(), tag_);
        server_ = server::AccountServer::connect(settings_);
    }
    void TearDown() override {
        SetDMData(nullptr);
        SetDMSystem(nullptr);
        if (server_) {
            for (const QString& n : made_) try {
                    if (server_->databaseExists(n)) server_->dropDatabase(n);
                } catch (...) {
                }
            server_.reset();
        }
        sampleLock_.reset();
        if (GetParam() == db::Engine::PostgreSQL && PgServer::named()) {
            try {
                PgServer::dropDatabase(settings_.catalogueDatabase.toLower());
            } catch (...) {
            }
        }
        Paths::setBaseDirOverride({});
        Paths::setConfigDirOverride({});
        Rt() = RuntimeSettings{};
    }
    // A database name unique to this test, dropped at the end.
    QString name(const QString& stem) {
        const QString n = stem + tag_;
        made_ << n;
        return n;
    }
    // The sample set's fixed name is shared by every test on one server: it is
    // dropped before and after.
    void ownSample() {
        if (GetParam() == db::Engine::PostgreSQL) {
            // Held on a session of its own until the test ends: another test
            // binary on the same server waits instead of dropping it midway.
            sampleLock_ = db::Connection::open(PgServer::settings(QStringLiteral("postgres")));
            PgServer::lockForSession(*sampleLock_, QStringLiteral("uLTSampleJ"));
        }
        made_ << QStringLiteral("uLTSampleJ");
        if (server_->databaseExists(QStringLiteral("uLTSampleJ")))
            server_->dropDatabase(QStringLiteral("uLTSampleJ"));
    }
    int catalogueCount() {
        return server_->catalogue().scalar(QStringLiteral("SELECT COUNT(*) FROM AcctSetJ")).toInt();
    }

    QTemporaryDir base_;
    QTemporaryDir config_;
    QString tag_;
    QStringList made_;
    server::ServerSettings settings_;
    std::unique_ptr<server::AccountServer> server_;
    std::unique_ptr<db::Connection> sampleLock_;
    ScriptedDialogs dialogs_;
};

}  // namespace erp::test
