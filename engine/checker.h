// SPDX-License-Identifier: MIT
#pragma once

#include "platform/tstrings.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>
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

// "1, 2, 1, 2…": the cycle twice, as a user would click it.
QString PatternName(const std::vector<int>& cycle);

// How many answer sheets give each total, every answer of every question counted
// once. Left uncounted when the number of sheets would not fit in 64 bits or the
// totals are too many to count in a few seconds.
struct SheetCounts {
    enum class Status { Counted, TooManySheets, TooManyTotals };
    Status status = Status::Counted;
    uint64_t sheets = 0; // all sheets: the product of the numbers of answers
    std::vector<std::pair<int64_t, uint64_t>> perTotal; // sorted by total; no zero counts
};
SheetCounts CountSheets(const Scores& scores);

// A share of sheets in tenths of a percent, rounded half up, without overflow.
int64_t TenthsOfPercent(uint64_t part, uint64_t whole);

// What a file gives its reader, band by band: the authors' view of the test.
struct BandProfile {
    QString headline;     // the verdict's first line that is not blank
    bool reached = false; // some reachable total chooses the band
    int64_t lowest = 0;   // the least and greatest such totals, when reached
    int64_t highest = 0;
    uint64_t sheets = 0; // sheets whose total chooses the band, when counted
};

struct PatternLanding {
    AnswerPattern pattern;
    size_t band; // bands.size() when the walk ends in an error box
};

struct TestProfile {
    int32_t questions = 0;
    int32_t answers = 0;
    int64_t lowest = 0; // the reachable range of totals
    int64_t highest = 0;
    // False for a test whose totals are too many to list: bands then show the
    // totals between their thresholds, some of which may be out of reach.
    bool rangesExact = true;
    SheetCounts counts;
    std::vector<BandProfile> bands; // one per result block, in file order
    std::vector<PatternLanding> patterns;
};

// The report must be of a file read through: no errors.
TestProfile ProfileTest(const CheckReport& report);

// The profile as `psytests-check --report` prints it: tables in Russian that fit
// an 80-column terminal.
QStringList FormatProfile(const QString& file, const TestProfile& profile);
constexpr int kReportWidth = 80;
