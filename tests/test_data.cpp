// SPDX-License-Identifier: MIT
#include "engine/checker.h"
#include "engine/resultwalk.h"
#include "support/testform.h"
#include "ui/catalogue.h"
#include "ui/textroom.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// A test's scoring rule, checked on the scores of one question.
using ScoringRule = bool (*)(const std::vector<int32_t>& scores);

struct ShippedTest {
    const char* file;
    ScoringRule rule;
    // What the test measures, in one sentence: every question samples it.
    const char* construct;
};

void PrintTo(const ShippedTest& c, std::ostream* os) {
    *os << c.file << ", which measures " << c.construct;
}

// Scoring rules of the shipped tests.
std::vector<int32_t> Sorted(std::vector<int32_t> scores) {
    std::sort(scores.begin(), scores.end());
    return scores;
}

bool ZeroAndOneEitherWay(const std::vector<int32_t>& scores) {
    return Sorted(scores) == std::vector<int32_t>{0, 1};
}

bool MiddleOneOuterZeroAndTwo(const std::vector<int32_t>& scores) {
    return Sorted(scores) == std::vector<int32_t>{0, 1, 2} && scores[1] == 1;
}

// One extreme 0, the middle course 1, the other extreme 2, in any answer order,
// so that the total tells which way the reader leans.
bool ZeroOneTwoInAnyOrder(const std::vector<int32_t>& scores) {
    return Sorted(scores) == std::vector<int32_t>{0, 1, 2};
}

const WindowTextRoom& Room() {
    static const WindowTextRoom room;
    return room;
}

// Each shipped file, read by the checker as the program reads it.
class ShippedDataTest : public FormTest, public testing::WithParamInterface<ShippedTest> {
protected:
    void SetUp() override {
        path = QStringLiteral(SHIPPED_DATA_DIR "/") + GetParam().file;
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().file;
        bytes = file.readAll();
        folder.Write(GetParam().file, bytes);
        report = CheckFile(path, &Room());
        ASSERT_FALSE(report.scores.empty());
        ASSERT_FALSE(report.blocks.empty());
    }

    // The verdict lines the walk leaves for a total.
    QStringList VerdictFor(int64_t total) const {
        const size_t chosen = ChosenBlock(report.blocks, total);
        return chosen < report.blocks.size() ? report.blocks[chosen].verdict : QStringList();
    }

    // Plays the test through the window, choosing in each question the answer
    // that pick() selects from its scores, and returns the total.
    template <class Pick> int64_t Play(Pick pick) {
        form.N5->trigger();
        Click(Title());
        int64_t total = 0;
        for (const auto& scores : report.scores) {
            const auto chosen = pick(scores.begin(), scores.end());
            total += *chosen;
            Click(form.Answers()[size_t(chosen - scores.begin())]);
        }
        return total;
    }

    // The catalogue's title that starts this test.
    TLabel* Title() const {
        for (int i = 0; i < CatalogueSize; ++i) {
            if (std::strcmp(Catalogue[i].file, GetParam().file) == 0)
                return form.Titles()[size_t(i)];
        }
        ADD_FAILURE() << GetParam().file << " has no row in the catalogue (ui/catalogue.h)";
        return form.Label1;
    }

    QString path;
    QByteArray bytes;
    CheckReport report;
};

TEST_P(ShippedDataTest, IsWindows1251TextWithCrLfLineEnds) {
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains('\0'));
    EXPECT_EQ(report.encoding, TEncoding::Windows1251);
    EXPECT_FALSE(bytes.contains('\x98')) << "the byte Windows-1251 leaves undefined";
    EXPECT_TRUE(std::any_of(bytes.begin(), bytes.end(), [](char byte) {
        return QChar(Windows1251Char(uchar(byte))).script() == QChar::Script_Cyrillic;
    }));
}

// Layout, numbers, rising bands above every total, a verdict for every total that
// fits the view, texts that fit their labels, no lone "&", and no answering
// rhythm that lands in the first or last band: the checker's rules, no finding.
TEST_P(ShippedDataTest, IsCleanByTheChecker) {
    EXPECT_EQ(FormatReport(GetParam().file, report, false),
              QStringList{QStringLiteral("%1: прочитан как Windows-1251; ошибок: 0, "
                                         "предупреждений: 0")
                              .arg(GetParam().file)});
}

TEST_P(ShippedDataTest, KeepsTheShapeOfTheSet) {
    EXPECT_GE(report.scores.size(), 10u);
    EXPECT_LE(report.scores.size(), 16u);
    EXPECT_TRUE(report.answerCount == 2 || report.answerCount == 3);
    EXPECT_GE(report.blocks.size(), 3u);
    EXPECT_LE(report.blocks.size(), 5u);
    TStrings lines;
    lines.LoadFromBytes(bytes);
    for (int64_t i = 0; i < int64_t(report.scores.size()); ++i)
        for (int k = 0; k <= report.answerCount; ++k) {
            const int64_t line = QuestionLine(report.answerCount, i) + (k == 0 ? 0 : 2 * k - 1);
            EXPECT_FALSE(lines[line].trimmed().isEmpty()) << "line " << line + 1;
        }
}

TEST_P(ShippedDataTest, EveryQuestionFollowsTheScoringRule) {
    for (size_t i = 0; i < report.scores.size(); ++i) {
        std::string scores;
        for (int32_t score : report.scores[i])
            scores += std::to_string(score) + " ";
        EXPECT_TRUE(GetParam().rule(report.scores[i]))
            << "question " << i + 1 << " scores " << scores << "in a test of "
            << GetParam().construct;
    }
}

TEST_P(ShippedDataTest, RunsInTheWindowFromLowestToHighestTotal) {
    using It = std::vector<int32_t>::const_iterator;
    const int64_t lowest = Play([](It first, It last) { return std::min_element(first, last); });
    EXPECT_EQ(LinesOf(form.Memo->Lines), VerdictFor(lowest));
    const int64_t highest = Play([](It first, It last) { return std::max_element(first, last); });
    EXPECT_EQ(LinesOf(form.Memo->Lines), VerdictFor(highest));
    EXPECT_NE(VerdictFor(lowest), VerdictFor(highest));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(form.lbThree->isHidden(), report.answerCount == 2);
}

// One row for each test in data/: its scoring rule and what it measures.
const ShippedTest kShippedTests[] = {
    // Every question scores 0 and 1, keyed either way.
    {"exin.tst", ZeroAndOneEitherWay,
     "where a person draws energy from and how much stimulation suits them: people, talk, "
     "bustle and attention (extraversion) or solitude and quiet (introversion)."},
    // 0/1/2 with the middle answer 1, keyed either way.
    {"dosug.tst", MiddleOneOuterZeroAndTwo,
     "the habit of stopping in time and recovering: switching off from duties, noticing "
     "tiredness early, taking breaks, making room for rest and taking it without guilt."},
    // Every question scores 0 and 1, keyed either way.
    {"dosug2.tst", ZeroAndOneEitherWay,
     "how far free time is spent as the person chose and with absorption, rather than "
     "drifting by with whatever comes along."},
    // 0/1/2 with the middle answer 1, keyed either way.
    {"obs.tst", MiddleOneOuterZeroAndTwo,
     "readiness to take the first step with people: to speak to strangers, join a "
     "conversation, keep it going, suggest meeting and keep in touch."},
    // 0/1/2 with the middle answer 1, keyed either way.
    {"optim.tst", MiddleOneOuterZeroAndTwo,
     "the habit of expecting good outcomes, for oneself and others, and of seeing failures "
     "as passing and particular and successes as lasting."},
    // Cautious extreme 0, middle course 1, daring extreme 2, wherever each stands.
    {"golg.tst", ZeroOneTwoInAnyOrder,
     "where a person stands between caution and readiness to take a chance in everyday "
     "matters, the golden mean lying between over-insurance and trusting to luck."},
    // Every question scores 0 and 1, keyed either way.
    {"contr.tst", ZeroAndOneEitherWay,
     "the ability to act on one's own decisions rather than the impulse of the moment: "
     "holding back temper and words, resisting distractions and temptations, waiting "
     "patiently, not putting things off and keeping resolutions."},
    // 0/1/2 with the middle answer 1, keyed either way.
    {"char.tst", MiddleOneOuterZeroAndTwo,
     "how easy a person is to get along with: quick to forgive and make peace, tolerant of "
     "other people's ways and views, ready to give way in small things, to assume good "
     "intent and not to keep score."},
    // Every question scores 0 and 1, keyed either way.
    {"emoz.tst", ZeroAndOneEitherWay,
     "the ability to stay steady under pressure, criticism, rudeness and sudden changes of "
     "plan, and to recover quickly after setbacks."},
    // 0/1/2 with the middle answer 1, keyed either way.
    {"jumor.tst", MiddleOneOuterZeroAndTwo,
     "the tendency to notice and enjoy what is funny, to joke and tease kindly, to take "
     "jokes about oneself with a laugh and to ease tension with humour."},
};

// Every file in data/ has its title in the catalogue and its row above, and each
// title's file is shipped.
TEST(ShippedDataSetTest, CatalogueFilesAndRowsAgree) {
    QStringList catalogue, rows;
    for (const CatalogueRow& row : Catalogue)
        catalogue << QString::fromUtf8(row.file);
    for (const ShippedTest& row : kShippedTests)
        rows << QString::fromUtf8(row.file);
    const QStringList shipped =
        QDir(QStringLiteral(SHIPPED_DATA_DIR)).entryList({QStringLiteral("*.tst")}, QDir::Files);
    catalogue.sort();
    rows.sort();
    EXPECT_EQ(catalogue, shipped) << "the catalogue's files against data/";
    EXPECT_EQ(rows, shipped) << "the rows of kShippedTests against data/";
}

INSTANTIATE_TEST_SUITE_P(Cases, ShippedDataTest, testing::ValuesIn(kShippedTests),
                         [](const testing::TestParamInfo<ShippedTest>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
