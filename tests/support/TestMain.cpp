// The main of every test binary. It is built into each binary, so it starts
// the application kind of what the binary links: widgets, GUI (painting
// without windows) or core only for the headless binaries.

#include <gtest/gtest.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>
#if defined(QT_WIDGETS_LIB)
#include <QApplication>
using TestApplication = QApplication;
#elif defined(QT_GUI_LIB)
#include <QGuiApplication>
using TestApplication = QGuiApplication;
#else
#include <QCoreApplication>
using TestApplication = QCoreApplication;
#endif

namespace {

QtMessageHandler g_previousHandler = nullptr;

// A signal-slot connection that Qt refuses at run time leaves a feature dead
// without any other sign: every such warning fails the test that caused it
// (or the run, when it comes outside a test).
void failOnRefusedConnection(QtMsgType type, const QMessageLogContext& context,
                             const QString& message) {
    if (message.contains(QLatin1String("QObject::connect")))
        ADD_FAILURE() << "Qt refused a connection: " << message.toStdString();
    if (g_previousHandler) g_previousHandler(type, context, message);
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    // The user's own folders are never written by a test (the keys of lost
    // saves kept for the next login, settings), nor are those of another test
    // process running at the same time: each process has folders of its own,
    // gone when it ends.
    QTemporaryDir own;
    if (!own.isValid()) {
        fprintf(stderr, "no temporary folder for the test's settings\n");
        return 1;
    }
    for (const char* kind : {"CONFIG", "DATA", "CACHE", "STATE", "RUNTIME"}) {
        const QByteArray dir = QFile::encodeName(own.path()) + '/' + QByteArray(kind).toLower();
        QDir().mkpath(QFile::decodeName(dir));
        QFile::setPermissions(QFile::decodeName(dir),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv(QByteArray("XDG_") + kind + (qstrcmp(kind, "RUNTIME") == 0 ? "_DIR" : "_HOME"),
                dir);
    }
    g_previousHandler = qInstallMessageHandler(failOnRefusedConnection);
    TestApplication app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
