/*
 * Passes user messages to one replaceable handler, or to Qt's log while none is set.
 */
#include "platform/AppMessages.h"

#include <QtGlobal>

namespace erp {

namespace {

// Created on first use, so it is ready even for a call during static initialisation.
AppMessageHandler& installed() {
    static AppMessageHandler handler;
    return handler;
}

}  // namespace

void TellUser(AppMessageKind kind, const QString& text) {
    if (const AppMessageHandler& h = installed()) {
        h(kind, text);
        return;
    }
    if (kind == AppMessageKind::Error)
        qWarning("%s", qPrintable(text));
    else
        qInfo("%s", qPrintable(text));
}

AppMessageHandler SetAppMessageHandler(AppMessageHandler handler) {
    AppMessageHandler before = std::move(installed());
    installed() = std::move(handler);
    return before;
}

}  // namespace erp
