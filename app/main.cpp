#include <QApplication>
#include <cstring>

#include "app/FormRegistry.h"
#include "app/Screenshots.h"
#include "frame/ErpApplication.h"
#include "frame/Startup.h"
#include "frame/uMain.h"

int main(int argc, char** argv) {
    // "--screenshots <folder>" draws every registered window into the folder;
    // it needs no display.
    const char* screenshots = nullptr;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--screenshots") == 0)
            screenshots = i + 1 < argc ? argv[i + 1] : "screenshots";
    if (screenshots && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    erp::TErpApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("岚拓生产企业管理系统"));
    erp::ApplyAppStyle();
    erp::RegisterAllForms();
    if (screenshots) return erp::WriteScreenshots(QString::fromLocal8Bit(screenshots));
    if (!erp::RunStartup()) return 0;
    // The main window's first show asks for the login and the business date.
    erp::TFrmMain main;
    main.showMaximized();
    return QApplication::exec();
}
