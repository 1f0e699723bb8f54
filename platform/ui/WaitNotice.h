#pragma once

// The windows' side of the database layer's waits (platform/db/Waits.h): the
// wait cursor at once, and past about a second a small window "请稍候" saying
// what the program waits for ("正在连接数据库服务器…", "正在等待其他用户…").
// While it waits the screen is painted and timers run; the user's keys and
// clicks wait until the wait is over, a close request is refused (the wait
// window then says why nothing closed) and windows are not told that they
// became active. The connection that waits runs no other statement
// meanwhile (db::Connection refuses it). It is installed with the dialogs
// layer; a program without a widgets application sleeps instead.

#include <QString>

#include "platform/db/Waits.h"

namespace erp::ui {

// The words of the wait window.
QString WaitNoticeText(db::WaitFor what);

// What the wait window adds when a close was asked for during the wait: no
// window closes while the database is waited for.
QString WaitRefusesCloseText();

// How long a wait lasts before its window is shown, in milliseconds.
inline constexpr int kWaitNoticeAfterMs = 1000;

// Installs the windows' watcher of the database layer's waits (done by the
// dialogs layer itself; a test that replaced the watcher calls it again).
void InstallWaitNotice();

}  // namespace erp::ui
