// SPDX-License-Identifier: MIT
#pragma once

#include "platform/tstrings.h"

#include <cstdint>

// The separator line that ends a result block.
inline const QString ResultSeparator = QStringLiteral("<");

// One step of the verdict walk over lines that start at a block's threshold line.
// When total is below the threshold, cuts the lines down to that block's verdict
// and returns true. Otherwise drops the block and returns false; the last block,
// when no separator follows it, is taken as the verdict anyway, so the walk
// always ends. Throws EConvertError for a threshold line that is not a number.
bool SelectResultStep(TStrings& lines, int64_t total);

// Index of the first line of question i in a test of answerCount answers per question.
int64_t QuestionLine(int32_t answerCount, int64_t index);
