/*
 * Routes each event the application delivers through DeliverGuarded, which stops exceptions before
 * they reach Qt's event loop. A SilentAbort ends quietly; other exceptions are logged first and
 * then shown over the active window.
 */
#include "frame/ErpApplication.h"

#include <QtGlobal>
#include <exception>
#include <stdexcept>

#include "frame/Abort.h"
#include "frame/uBaseD.h"

namespace erp {

TErpApplication::TErpApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TErpApplication::notify(QObject* receiver, QEvent* event) {
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool DeliverGuarded(const std::function<bool()>& deliver) {
    try {
        return deliver();
    } catch (const SilentAbort&) {
        // the refusing step has said why
    } catch (const std::exception& e) {
        qCritical("unhandled error in an event handler: %s", e.what());
        ReportActionFailure(e, QApplication::activeWindow());
    } catch (...) {
        qCritical("unhandled error of unknown kind in an event handler");
        // ReportActionFailure takes an exception object, so one is made up for a thrown value of
        // unknown type.
        ReportActionFailure(std::runtime_error("未知错误"), QApplication::activeWindow());
    }
    return true;
}

}  // namespace erp
