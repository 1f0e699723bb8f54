#pragma once

// What the database layer waits for when a statement cannot go on at once:
// the server to answer (a connection opened again, the answer to a COMMIT,
// a commit whose answer was lost) or another user to let go of what the statement needs (a
// locked row, the day's numbering, a busy SQLite file). The layer never
// sleeps blind: it waits through Waiting, which tells the installed watcher.
// The windows' watcher (platform/ui/WaitNotice.h) shows the wait cursor at
// once and, past about a second, a small window saying what is waited for,
// and keeps the screen painted; without a watcher (a program without
// windows) a wait only sleeps.

#include <QElapsedTimer>

namespace erp::db {

enum class WaitFor {
    Server,      // "正在连接数据库服务器…"
    OtherUsers,  // "正在等待其他用户…"
};

class WaitWatcher {
  public:
    virtual ~WaitWatcher() = default;
    // A wait begins; waits may nest (the innermost names what is waited for).
    virtual void begin(WaitFor what) = 0;
    // `ms` milliseconds of the wait pass; the watcher keeps the screen alive.
    virtual void pass(int ms) = 0;
    // The wait begun last is over.
    virtual void end() = 0;
};

// Installs the watcher (nullptr: none) and returns the one before. The
// watcher must outlive its installation.
WaitWatcher* SetWaitWatcher(WaitWatcher* watcher);

// One wait, from its construction to its end.
class Waiting {
  public:
    explicit Waiting(WaitFor what);
    ~Waiting();
    Waiting(const Waiting&) = delete;
    Waiting& operator=(const Waiting&) = delete;

    // Lets `ms` milliseconds pass.
    void pause(int ms);
    // How long the wait has lasted.
    qint64 elapsed() const { return since_.elapsed(); }
    // True when a watcher is told of the wait (pause keeps the screen alive);
    // false when pause only sleeps.
    bool watched() const { return watcher_ != nullptr; }

  private:
    WaitWatcher* watcher_;
    QElapsedTimer since_;
};

}  // namespace erp::db
