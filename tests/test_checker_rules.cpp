// SPDX-License-Identifier: MIT
// The checker's rules that measure nothing: a file it cannot read, the totals
// the answers reach, answering by a pattern, and the block the walk stops at.
#include "engine/checker.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>

namespace {

// Exercises the checker's free functions with bytes, score tables and result blocks built in
// memory, plus one path that does not open. CheckFile and CheckBytes return a report whose
// findings, encoding and printed form are compared. ComputeTotals and RepeatingPatterns need the
// scores alone, while ChosenBlock takes the result blocks and a total. Rules with many cases sit
// in parameterised suites, whose case structs pair an input with the expected outcome.
TEST(CheckerTest, AFileThatCannotBeReadIsOneErrorOfTheWholeFile) {
    const CheckReport report = CheckFile(QStringLiteral("/nonexistent/x.tst"), nullptr);
    ASSERT_EQ(report.findings.size(), 1u);
    EXPECT_EQ(report.findings[0].line, 0);
    EXPECT_EQ(report.findings[0].message, QStringLiteral("Cannot open file /nonexistent/x.tst"));
    EXPECT_TRUE(report.HasErrors());
    EXPECT_EQ(FormatReport(QStringLiteral("x.tst"), report, false).last(),
              QStringLiteral("x.tst: не прочитан; ошибок: 1, предупреждений: 0"));
}

TEST(CheckerTest, InvalidUtf8AfterAByteOrderMarkIsShownAsReplacementCharacters) {
    // The literal is split after the mark because a hex escape takes in the hex digits that follow
    // it: \xBF1 would be one escape too big for a char.
    const CheckReport report = CheckBytes("\xEF\xBB\xBF"
                                          "1\r\n2\r\nab\xFF\r\n",
                                          nullptr);
    EXPECT_EQ(report.encoding, TEncoding::Utf8);
    ASSERT_FALSE(report.findings.empty());
    const auto bad = std::find_if(report.findings.begin(), report.findings.end(),
                                  [](const Finding& f) { return f.line == 3; });
    ASSERT_NE(bad, report.findings.end());
    EXPECT_EQ(bad->message, QStringLiteral("в строке байты, которых нет в UTF-8: на экране "
                                           "будет «\uFFFD»"));
}

struct TotalsCase {
    const char* name;
    Scores scores;
    ReachableTotals expected;
};

void PrintTo(const TotalsCase& c, std::ostream* os) {
    *os << c.name;
}

class TotalsTest : public testing::TestWithParam<TotalsCase> {};

TEST_P(TotalsTest, AreExactWhileFewAndBoundedBeyond) {
    const ReachableTotals totals = ComputeTotals(GetParam().scores);
    EXPECT_EQ(totals.exact, GetParam().expected.exact);
    EXPECT_EQ(totals.min, GetParam().expected.min);
    EXPECT_EQ(totals.max, GetParam().expected.max);
    EXPECT_EQ(totals.values, GetParam().expected.values);
}

// Question i scores 0 or 2^i, so n questions reach the totals from 0 to 2^n - 1 in one way each:
// three give 0 to 7. The shift is done in int, so questions must not exceed 31.
Scores PowersOfTwo(int questions) {
    Scores scores;
    for (int i = 0; i < questions; ++i)
        scores.push_back({0, 1 << i});
    return scores;
}

// In GapsStayGaps the two fives give 0, 5 or 10 and the last question adds 1 or 2, its repeated 1
// counting once. The large scores mix to 2147483647 - 2147483648 = -1. Sixteen powers give 65536
// totals, still listed; seventeen give 131072, for which values stays empty while min and max must
// hold.
INSTANTIATE_TEST_SUITE_P(
    Cases, TotalsTest,
    testing::Values(
        TotalsCase{"NoQuestions", {}, {0, 0, true, {0}}},
        TotalsCase{
            "GapsStayGaps", {{0, 5}, {0, 5}, {1, 2, 1}}, {1, 12, true, {1, 2, 6, 7, 11, 12}}},
        TotalsCase{"NegativeScores", {{-3, 2}, {-3, 2}}, {-6, 4, true, {-6, -1, 4}}},
        TotalsCase{"LargeScoresDoNotWrap",
                   {{INT32_MAX, INT32_MIN}, {INT32_MAX, INT32_MIN}},
                   {2 * int64_t(INT32_MIN),
                    2 * int64_t(INT32_MAX),
                    true,
                    {2 * int64_t(INT32_MIN), -1, 2 * int64_t(INT32_MAX)}}},
        TotalsCase{"SixteenBitsStillExact",
                   PowersOfTwo(16),
                   {0, 65535, true,
                    [] {
                        std::vector<int64_t> all;
                        for (int64_t t = 0; t < 65536; ++t)
                            all.push_back(t);
                        return all;
                    }()}},
        TotalsCase{"SeventeenBitsOnlyBounded", PowersOfTwo(17), {0, 131071, false, {}}}),
    [](const testing::TestParamInfo<TotalsCase>& info) { return std::string(info.param.name); });

TEST(PatternTest, EveryCycleOfOneToThreeAnswersOnce) {
    // Ten questions are enough to tell cycles of up to three answers apart. With k answers, length
    // one gives k cycles, length two adds k * k - k and length three k * k * k - k.
    const Scores twoAnswers(10, {1, 0});
    const Scores threeAnswers(10, {1, 2, 3});
    // Two answers: 2 + 2 + 6 cycles; three: 3 + 6 + 24, each counted once.
    EXPECT_EQ(RepeatingPatterns(twoAnswers, 2).size(), 10u);
    EXPECT_EQ(RepeatingPatterns(threeAnswers, 3).size(), 33u);
    // Two questions leave only the four ways to answer them.
    EXPECT_EQ(RepeatingPatterns(Scores(2, {1, 0}), 2).size(), 4u);
}

TEST(PatternTest, TotalIsTheSumOfTheAnswersTheCycleChooses) {
    const Scores scores{{1, 10}, {2, 20}, {3, 30}, {4, 40}, {5, 50}};
    for (const AnswerPattern& pattern : RepeatingPatterns(scores, 2)) {
        int64_t total = 0;
        for (size_t i = 0; i < scores.size(); ++i)
            total += scores[i][size_t(pattern.cycle[i % pattern.cycle.size()])];
        EXPECT_EQ(pattern.total, total);
    }
    const auto patterns = RepeatingPatterns(scores, 2);
    const auto alternating = std::find_if(patterns.begin(), patterns.end(), [](const auto& p) {
        return p.cycle == std::vector<int>{0, 1};
    });
    ASSERT_NE(alternating, patterns.end());
    // The cycle 0, 1 starts again at the third and fifth questions: answers 0, 1, 0, 1, 0 add up
    // to 69.
    EXPECT_EQ(alternating->total, 1 + 20 + 3 + 40 + 5);
}

struct ChosenCase {
    const char* name;
    std::vector<ResultBlock> blocks;
    int64_t total;
    // Index into blocks; a value equal to blocks.size() means the walk ended without a block.
    size_t chosen;
};

void PrintTo(const ChosenCase& c, std::ostream* os) {
    *os << c.name;
}

ResultBlock Block(int32_t threshold, bool separated = true, bool valid = true) {
    // The braces follow ResultBlock's member order, where valid comes before threshold, unlike the
    // parameters.
    return {0, valid, threshold, {}, separated};
}

const std::vector<ResultBlock> kRising{Block(10), Block(20), Block(999, false)};

class ChosenBlockTest : public testing::TestWithParam<ChosenCase> {};

TEST_P(ChosenBlockTest, IsTheOneTheVerdictWalkStopsAt) {
    EXPECT_EQ(ChosenBlock(GetParam().blocks, GetParam().total), GetParam().chosen);
}

// A block is chosen when the total is below its threshold, so 10 against 10 moves on. With
// thresholds 20 and 10, a total of 5 stops at 20 though 10 is nearer. In the last case 15 passes
// 10 and meets the invalid block; the answer is 3, the size, although 30 further on would fit.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChosenBlockTest,
    testing::Values(ChosenCase{"BelowTheFirst", kRising, 9, 0},
                    ChosenCase{"AtTheFirstIsTheSecond", kRising, 10, 1},
                    ChosenCase{"BelowTheSecond", kRising, 19, 1},
                    ChosenCase{"AtTheSecondIsTheThird", kRising, 20, 2},
                    ChosenCase{"PastTheLastFallsBackToIt", kRising, 5000, 2},
                    ChosenCase{"PastAFinalSeparatorIsAnError", {Block(10), Block(20)}, 20, 2},
                    ChosenCase{"FirstInFileOrderNotTheTightest", {Block(20), Block(10)}, 5, 0},
                    ChosenCase{"ABadThresholdOnTheWayIsAnError",
                               {Block(10), Block(0, true, false), Block(30, false)},
                               15,
                               3}),
    [](const testing::TestParamInfo<ChosenCase>& info) { return std::string(info.param.name); });

} // namespace
