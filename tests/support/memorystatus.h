// SPDX-License-Identifier: MIT
#pragma once

// The process's own memory figures from /proc (Linux), for tests and benchmarks
// that bound or report what a step costs.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <cstdint>

// A field of /proc/self/status in kB ("VmRSS", "VmHWM", "VmSize"); -1 when absent.
inline int64_t StatusKb(const QByteArray& field) {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

// Starts the peak resident memory afresh from the current figure; false where
// the system cannot.
inline bool ResetPeakMemory() {
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    return clear.open(QIODevice::WriteOnly) && clear.write("5") == 1;
}
