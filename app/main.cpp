#include <QApplication>

#include "app/FormRegistry.h"
#include "frame/ErpApplication.h"
#include "frame/Startup.h"
#include "frame/uMain.h"

int main(int argc, char** argv) {
    erp::TErpApplication app(argc, argv);
    erp::SetUpProgram();
    if (!erp::RunStartup()) return 0;
    // The main window's first show asks for the login and the business date.
    erp::TFrmMain main;
    main.showMaximized();
    return QApplication::exec();
}
