/*
 * Routes each wait to the installed watcher, or to a plain sleep when there is none.
 */
#include "platform/db/Waits.h"

#include <QThread>

namespace erp::db {

namespace {
WaitWatcher* g_watcher = nullptr;
}  // namespace

WaitWatcher* SetWaitWatcher(WaitWatcher* watcher) {
    WaitWatcher* before = g_watcher;
    g_watcher = watcher;
    return before;
}

// Keeps the watcher, so begin and end reach the same one even if another is installed meanwhile.
Waiting::Waiting(WaitFor what) : watcher_(g_watcher) {
    since_.start();
    if (watcher_) watcher_->begin(what);
}

Waiting::~Waiting() {
    if (watcher_) watcher_->end();
}

void Waiting::pause(int ms) {
    if (ms <= 0) return;
    if (watcher_)
        watcher_->pass(ms);
    else
        QThread::msleep(ulong(ms));
}

}  // namespace erp::db
