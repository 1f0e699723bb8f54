#pragma once

// Older desktop database files for the data upgrade's tests, written by
// tests/support/tools/write_desktop_db.py from a description in JSON (the
// script's header says what one holds), found in the source tree.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QProcess>
#include <QString>

namespace erp::test {

// Writes the file `path` from `description`; false, with a test failure
// naming what the writer said, when it could not.
inline bool WriteDesktopFile(const QString& path, const QByteArray& description) {
    QProcess writer;
    // The distribution's own interpreter (scripts/deps.sh installs it).
    writer.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral(ERP_SOURCE_DIR "/tests/support/tools/write_desktop_db.py"), path});
    if (!writer.waitForStarted(30000)) {
        ADD_FAILURE() << "python3 is missing (scripts/deps.sh installs it)";
        return false;
    }
    writer.write(description);
    writer.closeWriteChannel();
    if (!writer.waitForFinished(60000) || writer.exitStatus() != QProcess::NormalExit ||
        writer.exitCode() != 0) {
        ADD_FAILURE() << "the desktop file writer failed: "
                      << writer.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

}  // namespace erp::test
