// SPDX-License-Identifier: MIT
#include "platform/processinfo.h"

#include <windows.h>
// After windows.h, which it needs.
#include <psapi.h>

namespace {

// The size passed tells Windows that the extended structure is given, which the cast to the base
// type hides. On false the callers return -1.
bool Counters(PROCESS_MEMORY_COUNTERS_EX& counters) {
    return GetProcessMemoryInfo(GetCurrentProcess(),
                                reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                                sizeof counters) != 0;
}

} // namespace

int64_t ResidentMemoryKb() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    return Counters(counters) ? int64_t(counters.WorkingSetSize / 1024) : -1;
}

int64_t PeakResidentMemoryKb() {
    PROCESS_MEMORY_COUNTERS_EX counters{};
    return Counters(counters) ? int64_t(counters.PeakWorkingSetSize / 1024) : -1;
}

int64_t AddressSpaceKb() {
    MEMORYSTATUSEX status{};
    // The call fails unless the structure's length is set beforehand.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        return -1;
    // What is not available is either reserved or committed, so both count; the figures are in
    // bytes.
    return int64_t((status.ullTotalVirtual - status.ullAvailVirtual) / 1024);
}

// Windows keeps the peak working set for the life of the process.
bool ResetPeakMemory() {
    return false;
}

int OpenHandleCount() {
    DWORD handles = 0;
    // GetCurrentProcess() returns a pseudo handle, which needs no closing.
    return GetProcessHandleCount(GetCurrentProcess(), &handles) ? int(handles) : -1;
}
