// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

#include <cstdint>
#include <vector>

// The state of the test run, shared by the window's handlers.

// The test's bare file name as set by the catalogue; NewTest puts the data folder
// before it ("data/" when the current folder has one, see platform/datafolder.h).
extern QString TestFile;
extern int32_t QuestCount;
extern int32_t AnswerCount;
extern int32_t QuestIndex;
// 64 bits: a long test of large scores must not wrap around.
extern int64_t TotalScore;
extern int32_t ScoreOne;
extern int32_t ScoreTwo;
extern int32_t ScoreThree;
// The scores of the answers chosen so far, the last on top, so they can be taken back.
extern std::vector<int32_t> ChosenScores;
// Set once the verdict walk has left only the verdict lines.
extern bool ResultFound;
