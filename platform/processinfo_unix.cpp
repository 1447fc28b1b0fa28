// SPDX-License-Identifier: MIT
#include "platform/processinfo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QList>

namespace {

// A field of /proc/self/status in kB ("VmRSS", "VmHWM", "VmSize").
int64_t StatusKb(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The colon keeps a longer field name from matching. From "VmRSS:  1234 kB" the trimmed rest
    // is "1234 kB", whose first word gives 1234.
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

} // namespace

int64_t ResidentMemoryKb() {
    return StatusKb("VmRSS");
}

int64_t PeakResidentMemoryKb() {
    return StatusKb("VmHWM");
}

int64_t AddressSpaceKb() {
    return StatusKb("VmSize");
}

bool ResetPeakMemory() {
    // Where the system has no such file the open fails, and the result is false.
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}

int OpenHandleCount() {
    const QDir descriptors(QStringLiteral("/proc/self/fd"));
    // Descriptors of pipes and sockets are links without a file behind them, which QDir lists only
    // with System.
    return descriptors.exists() ? int(descriptors.entryList(QDir::Files | QDir::System).size())
                                : -1;
}
