// The main of every test binary. It is built into each binary, so it starts
// the application kind of what the binary links: widgets, GUI (painting
// without windows) or core only for the headless binaries.

#include <gtest/gtest.h>

#include <QLocale>
#include <QStandardPaths>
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
    g_previousHandler = qInstallMessageHandler(failOnRefusedConnection);
    TestApplication app(argc, argv);
    // The user's own folders are never written by a test (the keys of lost
    // saves kept for the next login, settings): Qt's test folders instead.
    QStandardPaths::setTestModeEnabled(true);
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
