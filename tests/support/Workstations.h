#pragma once

// Several workstations at once: the same work on threads of their own, each
// on its own connection as the test opens it, with what they threw gathered.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <QThread>
#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "platform/db/Connection.h"

namespace erp::test {

// Runs work(w) for w = 0 .. count - 1 at once, each on a thread of its own,
// and returns the message of each exception that left one.
inline QStringList RunWorkstations(int count, const std::function<void(int)>& work) {
    QMutex mutex;
    QStringList failures;
    std::vector<std::thread> threads;
    for (int w = 0; w < count; ++w) {
        threads.emplace_back([&, w] {
            try {
                work(w);
            } catch (const std::exception& e) {
                QMutexLocker lock(&mutex);
                failures << QString::fromUtf8(e.what());
            }
        });
    }
    for (std::thread& t : threads) t.join();
    return failures;
}

// Another workstation's save that holds rows for a while: on a thread and a
// connection of its own it begins a transaction, runs `hold` (which locks or
// writes the rows), and commits `ms` milliseconds later. The constructor
// returns once the rows are held; finish() waits for the commit and tells
// what went wrong on the holding workstation (empty: nothing).
class HeldSave {
  public:
    HeldSave(std::function<std::unique_ptr<db::Connection>()> open,
             std::function<void(db::Connection&)> hold, int ms) {
        thread_ = std::thread([this, open = std::move(open), hold = std::move(hold), ms] {
            try {
                std::unique_ptr<db::Connection> conn = open();
                conn->begin();
                hold(*conn);
                held_ = true;
                QThread::msleep(ulong(ms));
                released_ = true;
                conn->commit();
            } catch (const std::exception& e) {
                failure_ = QString::fromUtf8(e.what());
                held_ = true;
            }
        });
        while (!held_) std::this_thread::yield();
    }
    ~HeldSave() { finish(); }
    HeldSave(const HeldSave&) = delete;
    HeldSave& operator=(const HeldSave&) = delete;

    // Whether the holding save has let go of its rows.
    bool released() const { return released_; }
    QString finish() {
        if (thread_.joinable()) thread_.join();
        return failure_;
    }

  private:
    std::thread thread_;
    std::atomic<bool> held_{false};
    std::atomic<bool> released_{false};
    QString failure_;
};

}  // namespace erp::test
