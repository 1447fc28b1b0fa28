// SPDX-License-Identifier: MIT
#include "engine/resultwalk.h"
#include "platform/sysutils.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

namespace {

// Runs the walk to its end over a result section, as the verdict display does.
QStringList Verdict(const QStringList& section, int64_t total) {
    // The list is the walk's only state: each step that returns false has shortened it, and once a
    // step returns true, what is left is the verdict. The total stays the same throughout. A
    // conversion error from a step passes straight out to the caller.
    TStrings lines;
    lines.LoadFromBytes(JoinLines(section));
    while (!SelectResultStep(lines, total)) {
    }
    return LinesOf(lines);
}

// A block is a threshold line, its verdict lines and a "<" line; the last block needs no "<". A
// block is taken when the total is strictly below its threshold, so 19 gives the "20" block and 20
// moves on to the last.
const QStringList kThreeBands{"10", "low", "<", "20", "middle", "more middle", "<", "999", "high"};

struct WalkCase {
    const char* name;
    QStringList section;
    int64_t total;
    QStringList verdict;
};

void PrintTo(const WalkCase& c, std::ostream* os) {
    *os << c.name;
}

class ResultWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(ResultWalkTest, LeavesTheVerdictOfTheFirstBlockAboveTheTotal) {
    EXPECT_EQ(Verdict(GetParam().section, GetParam().total), GetParam().verdict);
}

// The two 32-bit cases would change their answer if the total were narrowed. 4294967294 would
// become -2, which is below 2147483647, and "a" would win; -4294967296 would become 0, which is
// not below -2147483648, and "b" would win. The last block is taken whatever its threshold says,
// as with 50 against "2".
INSTANTIATE_TEST_SUITE_P(
    Cases, ResultWalkTest,
    testing::Values(
        WalkCase{"BelowFirstThreshold", kThreeBands, 9, {"low"}},
        WalkCase{"AtFirstThresholdIsNextBand", kThreeBands, 10, {"middle", "more middle"}},
        WalkCase{"JustBelowSecond", kThreeBands, 19, {"middle", "more middle"}},
        WalkCase{"AtSecondThreshold", kThreeBands, 20, {"high"}},
        WalkCase{
            "FirstQualifyingBlockInFileOrder", {"20", "twenty", "<", "10", "ten"}, 5, {"twenty"}},
        WalkCase{"BlockWithoutVerdictLines", {"10", "<", "20", "later"}, 5, {}},
        WalkCase{"LastBlockWithoutSeparatorKeepsAllItsLines",
                 {"1", "a", "<", "9", "b", "c"},
                 5,
                 {"b", "c"}},
        WalkCase{"SeparatorWithBlankIsText",
                 {"10", "a", "< ", "b", "<", "20", "c"},
                 5,
                 {"a", "< ", "b"}},
        WalkCase{"NegativeScoresAndThresholds",
                 {"-10", "very low", "<", "0", "low", "<", "5", "x"},
                 -10,
                 {"low"}},
        WalkCase{
            "HexThreshold", {"$10", "below sixteen", "<", "99", "rest"}, 15, {"below sixteen"}},
        WalkCase{"TotalAboveEveryThresholdTakesTheLastBlock",
                 {"1", "a", "<", "2", "b", "c"},
                 50,
                 {"b", "c"}},
        WalkCase{"TotalBeyond32BitsComparedWhole",
                 {"2147483647", "a", "<", "-1", "b"},
                 int64_t(4294967294),
                 {"b"}},
        WalkCase{"TotalBelow32BitsComparedWhole",
                 {"-2147483648", "lowest", "<", "0", "b"},
                 -int64_t(4294967296),
                 {"lowest"}}),
    [](const testing::TestParamInfo<WalkCase>& info) { return std::string(info.param.name); });

struct BadWalkCase {
    const char* name;
    QStringList section;
    int64_t total;
    // The text the error must quote; it is empty where the walk looks for a threshold and finds no
    // line left.
    const char* badLine;
};

void PrintTo(const BadWalkCase& c, std::ostream* os) {
    *os << c.name;
}

class BadResultWalkTest : public testing::TestWithParam<BadWalkCase> {};

TEST_P(BadResultWalkTest, StopsWithAConversionError) {
    try {
        Verdict(GetParam().section, GetParam().total);
        // Reached only if no step threw; without it a walk that ended normally would pass the
        // test.
        FAIL() << "the walk ended";
    } catch (const EConvertError& e) {
        EXPECT_EQ(e.Message(),
                  QStringLiteral("'%1' is not a valid integer value").arg(GetParam().badLine));
    }
}

// A bad threshold is noticed only when the walk gets to it: "2x" is read because 5 is not below 1,
// so the first block is dropped. With the separator last, dropping that block empties the list,
// and the missing threshold reads as an empty string.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadResultWalkTest,
    testing::Values(BadWalkCase{"BadFirstThreshold", {"ten", "a"}, 0, "ten"},
                    BadWalkCase{"BadLaterThreshold", {"1", "a", "<", "2x", "b"}, 5, "2x"},
                    BadWalkCase{"SeparatorAsLastLine", {"1", "a", "<"}, 5, ""},
                    BadWalkCase{"EmptySection", {}, 0, ""}),
    [](const testing::TestParamInfo<BadWalkCase>& info) { return std::string(info.param.name); });

} // namespace
