#pragma once

// Several workstations at once: the same work on threads of their own, each
// on its own connection as the test opens it, with what they threw gathered.

#include <QMutex>
#include <QMutexLocker>
#include <QString>
#include <QStringList>
#include <exception>
#include <functional>
#include <thread>
#include <vector>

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

}  // namespace erp::test
