/*
 * Passes a path to a replaceable process-wide opener or, while none is set, to the desktop's own
 * handler.
 */
#include "platform/office/DesktopOpen.h"

#include <QDesktopServices>
#include <QUrl>

namespace erp::office {

namespace desktop_open_detail {
DesktopOpener& opener() {
    // Built on the first call, so static initialisers elsewhere may use it.
    static DesktopOpener current;
    return current;
}
}  // namespace desktop_open_detail

bool openWithDesktop(const QString& path) {
    if (const DesktopOpener& replaced = desktop_open_detail::opener()) return replaced(path);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void setDesktopOpener(DesktopOpener opener) {
    desktop_open_detail::opener() = std::move(opener);
}

}  // namespace erp::office
