// SPDX-License-Identifier: MIT
#include "engine/resultwalk.h"

#include "platform/sysutils.h"

// Reduces loaded result lines to the verdict a total earns, one block per call, and finds where a
// question starts.
bool SelectResultStep(TStrings& lines, int64_t total) {
    const int32_t threshold = StrToInt(lines[0]);
    const int64_t separator = lines.IndexOf(ResultSeparator);
    if (total < threshold) {
        lines.Delete(0);
        // Deleting the threshold moved the separator up one, hence the - 1.
        if (separator > 0)
            lines.Truncate(separator - 1);
        return true;
    }
    if (separator >= 0) {
        lines.DeleteFirst(separator + 1);
        return false;
    }
    lines.Delete(0);
    return true;
}

// With 3 answers a question takes 7 lines, so question 2 starts at 16.
int64_t QuestionLine(int32_t answerCount, int64_t index) {
    return (2 * int64_t(answerCount) + 1) * index + 2;
}
