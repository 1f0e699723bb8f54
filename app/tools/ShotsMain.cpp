// lantuo_shots [<folder>]: writes a picture of every registered window into the
// folder ("screenshots" when none is given) for the help pages. It needs no
// display and touches none of the user's files.
#include <QApplication>

#include "app/FormRegistry.h"
#include "app/tools/Screenshots.h"
#include "frame/ErpApplication.h"

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    erp::TErpApplication app(argc, argv);
    erp::SetUpProgram();
    const QStringList args = QApplication::arguments();
    return erp::WriteScreenshots(args.size() > 1 ? args[1] : QStringLiteral("screenshots"));
}
