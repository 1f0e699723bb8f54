#include <QApplication>

#include "master/MasterForms.h"
#include "frame/Startup.h"
#include "trade/TradeForms.h"
#include "frame/uMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("岚拓生产企业管理系统"));
    erp::ApplyAppStyle();
    erp::master::RegisterMasterForms();
    erp::trade::RegisterTradeForms();
    if (!erp::RunStartup()) return 0;
    // The main window's first show asks for the login and the business date.
    erp::TFrmMain main;
    main.showMaximized();
    return QApplication::exec();
}
