// SPDX-License-Identifier: MIT
#pragma once

#include "platform/tstrings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Checks a description file the way the program reads it, and reports every
// problem found in one pass. Nothing here draws: how much room a text takes on
// screen is asked of a TextRoom the caller supplies.

enum class Severity { Error, Warning };

struct Finding {
    int64_t line; // 1-based, as editors count; 0 for the file as a whole
    Severity severity;
    QString message; // Russian, one line
    QString hint;    // Russian, one line: how to fix it
};

// Scores of each question's answers, in screen order.
using Scores = std::vector<std::vector<int32_t>>;

// The result blocks as the verdict walk passes them.
struct ResultBlock {
    int64_t line;        // 0-based line of the threshold in the file
    bool valid;          // the threshold line holds a number
    int32_t threshold;   // when valid
    QStringList verdict; // the lines shown when the block is chosen
    bool separated;      // a "<" line ends the block
};

struct CheckReport {
    bool read = false; // false when the file could not be read at all
    TEncoding encoding = TEncoding::Windows1251;
    std::vector<Finding> findings; // in line order
    // The test as read, for callers that go on from there; empty past the point
    // where a fault stopped the reading.
    int32_t answerCount = 0;
    Scores scores;
    std::vector<ResultBlock> blocks;
    bool HasErrors() const;
};

// Whether texts fit their places on the window's question panel and result view.
class TextRoom {
public:
    virtual ~TextRoom() = default;
    virtual bool QuestionFits(const QString& text) const = 0;
    // answer: 0, 1 or 2
    virtual bool AnswerFits(int answer, const QString& text) const = 0;
    virtual bool VerdictFits(const QStringList& lines) const = 0;
};

// room may be null: then nothing is measured.
CheckReport CheckFile(const QString& path, const TextRoom* room);
CheckReport CheckBytes(const QByteArray& bytes, const TextRoom* room);

// The report as the command line prints it: "file:line: ошибка: message" and an
// indented hint line under each finding, then a line naming the encoding and the
// counts. quiet: errors only, no summary.
QStringList FormatReport(const QString& file, const CheckReport& report, bool quiet);

// Every total the answers can add up to: the exact sorted set while it stays
// small, otherwise only its least and greatest values.
struct ReachableTotals {
    int64_t min = 0;
    int64_t max = 0;
    bool exact = true;
    std::vector<int64_t> values; // sorted; empty unless exact
};
ReachableTotals ComputeTotals(const Scores& scores);

// Answering by a short repeating cycle: the answer chosen for question i is
// cycle[i % cycle.size()], zero-based.
struct AnswerPattern {
    std::vector<int> cycle;
    int64_t total;
};
// Every cycle of one to three answers over answerCount answers, each pattern once
// (a cycle that repeats a shorter one is left out), with the total it gives.
std::vector<AnswerPattern> RepeatingPatterns(const Scores& scores, int answerCount);

// Index of the block the walk chooses for a total: the first block whose threshold
// exceeds it, or the last block when no "<" follows it; blocks.size() when the walk
// ends in an error box instead (a threshold that is not a number on the way, or
// nothing left after the last "<").
size_t ChosenBlock(const std::vector<ResultBlock>& blocks, int64_t total);
