// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// The running process's own figures, for tests and benchmarks that bound or
// report what a step costs. Each is -1 where the system does not tell.

// Memory resident now, and its peak since start or the last ResetPeakMemory().
int64_t ResidentMemoryKb();
int64_t PeakResidentMemoryKb();
// Address space the process has reserved, what an address-space limit counts.
int64_t AddressSpaceKb();
// Starts the peak afresh from the current figure; false where the system cannot.
bool ResetPeakMemory();
// Files, pipes and other kernel objects the process holds open.
int OpenHandleCount();
