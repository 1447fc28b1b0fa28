// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

// What the program and the checker both hold a description file to.

// Every question of a test has the same number of answers, two or three.
constexpr int32_t MinAnswerCount = 2;
constexpr int32_t MaxAnswerCount = 3;

constexpr bool IsAnswerCount(int64_t count) {
    return count >= MinAnswerCount && count <= MaxAnswerCount;
}
