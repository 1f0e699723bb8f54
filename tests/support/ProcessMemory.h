#pragma once

// The memory of this test process, for tests that show a reader or a loader
// takes memory in proportion to what it reads and not to what it is told.

#include <unistd.h>

#include <QFile>
#include <QList>

namespace erp::test {

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer reserves and keeps memory of its own.
inline constexpr bool kMemoryMeasured = false;
#else
inline constexpr bool kMemoryMeasured = true;
#endif

// The resident memory of this process, in kB (0 when it cannot be read).
inline long residentKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    const QList<QByteArray> f = statm.readAll().split(' ');
    return f.size() > 1 ? f[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : 0;
}

// The address space of this process, in kB.
inline long addressSpaceKb() {
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly)) return 0;
    return statm.readAll().split(' ').value(0).toLong() * (sysconf(_SC_PAGESIZE) / 1024);
}

}  // namespace erp::test
