#pragma once

// A PostgreSQL server of a test's own (scripts/pg-temp.sh), which the test
// may stop and start again under its workstations' connections: a server
// restart as they see it. Its socket lives in its own folder, so that it
// never meets another server, whatever the port.

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include "platform/db/Connection.h"

namespace erp::test {

class ThrowawayServer {
  public:
    ThrowawayServer()
        : dir_(QDir::temp().filePath(
              QStringLiteral("erp-throwaway-%1").arg(QCoreApplication::applicationPid()))) {}
    ~ThrowawayServer() {
        if (started_) run(QStringLiteral("stop"));
    }
    ThrowawayServer(const ThrowawayServer&) = delete;
    ThrowawayServer& operator=(const ThrowawayServer&) = delete;

    // True when the server binaries are there (the test is skipped otherwise).
    static bool available() {
        return !QDir(QStringLiteral("/usr/lib/postgresql"))
                    .entryList({QStringLiteral("*")}, QDir::Dirs | QDir::NoDotAndDotDot)
                    .isEmpty();
    }

    // Makes and starts the server; false (with the script's words in `error`)
    // when it does not start.
    bool start(QString* error) {
        const QString out = run(QStringLiteral("start"), error);
        const QRegularExpressionMatch m =
            QRegularExpression(QStringLiteral("ERP_TEST_PG_HOST=(\\S+)")).match(out);
        started_ = m.hasMatch();
        host_ = m.captured(1);
        return started_;
    }
    // Stops the server, its files kept; starts it again on them.
    bool halt() { return !run(QStringLiteral("halt")).isNull(); }
    bool resume() { return !run(QStringLiteral("resume")).isNull(); }

    db::ConnectionSettings settings(const QString& database) const {
        db::ConnectionSettings s;
        s.engine = db::Engine::PostgreSQL;
        s.host = host_;
        s.port = kPort;
        s.user = QStringLiteral("postgres");
        s.database = database;
        return s;
    }

  private:
    static constexpr int kPort = 55999;

    // The script's output; a null string when it failed.
    QString run(const QString& command, QString* error = nullptr) const {
        QProcess p;
        p.start(QStringLiteral("bash"), {QStringLiteral(ERP_SOURCE_DIR "/scripts/pg-temp.sh"),
                                         command, dir_, QString::number(kPort)});
        p.waitForFinished(120000);
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
            if (error) *error = QString::fromUtf8(p.readAllStandardError());
            return {};
        }
        return out.isNull() ? QStringLiteral("") : out;
    }

    QString dir_;
    QString host_;
    bool started_ = false;
};

}  // namespace erp::test
