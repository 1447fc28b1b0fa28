#include "engine/resultwalk.h"
#include "platform/sysutils.h"
#include "support/testform.h"

#include <QFile>
#include <QStringDecoder>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// A test's scoring rule, checked on the scores of one question.
using ScoringRule = bool (*)(const std::vector<int32_t>& scores);

struct ShippedTest {
    const char* file;
    TLabel* TForm1::*title;
    ScoringRule rule;
};

void PrintTo(const ShippedTest& c, std::ostream* os) {
    *os << c.file;
}

// A description file read the way the program reads it.
struct Description {
    int32_t questions = 0;
    int32_t answers = 0;
    std::vector<std::vector<int32_t>> scores;
    QStringList texts; // questions and answers
    QStringList results;
};

Description Parse(const TStrings& lines) {
    Description d;
    d.questions = StrToInt(lines[0]);
    d.answers = StrToInt(lines[1]);
    for (int32_t i = 0; i < d.questions; ++i) {
        const int64_t first = QuestionLine(d.answers, i);
        d.texts << lines[first];
        std::vector<int32_t> scores;
        for (int k = 0; k < d.answers; ++k) {
            d.texts << lines[first + 1 + 2 * k];
            scores.push_back(StrToInt(lines[first + 2 + 2 * k]));
        }
        d.scores.push_back(scores);
    }
    for (int64_t i = QuestionLine(d.answers, d.questions) + 1; i < lines.Count(); ++i)
        d.results << lines[i];
    return d;
}

std::set<int64_t> ReachableTotals(const Description& d) {
    std::set<int64_t> totals{0};
    for (const auto& scores : d.scores) {
        std::set<int64_t> next;
        for (int64_t total : totals)
            for (int32_t score : scores)
                next.insert(total + score);
        totals = next;
    }
    return totals;
}

// The band thresholds in file order.
std::vector<int32_t> Thresholds(const QStringList& results) {
    std::vector<int32_t> thresholds;
    bool atThreshold = true;
    for (const QString& line : results) {
        if (atThreshold) {
            thresholds.push_back(StrToInt(line));
            atThreshold = false;
        } else if (line == ResultSeparator) {
            atThreshold = true;
        }
    }
    return thresholds;
}

// Index of the band a total selects; the walk keeps the last band for totals past it.
size_t BandOf(const std::vector<int32_t>& thresholds, int64_t total) {
    const auto above = std::find_if(thresholds.begin(), thresholds.end(),
                                    [total](int32_t threshold) { return total < threshold; });
    return std::min(size_t(above - thresholds.begin()), thresholds.size() - 1);
}

// Every way to click a fixed rhythm through a test without reading it: a cycle of
// 1..maxPeriod answers repeated over all questions. Each pattern holds the answer
// index chosen in each question.
std::set<std::vector<int32_t>> RepeatingAnswerPatterns(int32_t answerCount, int32_t questionCount,
                                                       int32_t maxPeriod = 3) {
    std::set<std::vector<int32_t>> patterns;
    if (answerCount < 1)
        return patterns;
    for (int32_t period = 1; period <= maxPeriod; ++period) {
        std::vector<int32_t> cycle(size_t(period), 0);
        for (;;) {
            std::vector<int32_t> pattern;
            for (int32_t i = 0; i < questionCount; ++i)
                pattern.push_back(cycle[size_t(i % period)]);
            patterns.insert(pattern);
            size_t digit = 0;
            while (digit < cycle.size() && ++cycle[digit] == answerCount)
                cycle[digit++] = 0;
            if (digit == cycle.size())
                break;
        }
    }
    return patterns;
}

std::string AnswerNumbers(const std::vector<int32_t>& pattern) {
    std::string numbers;
    for (int32_t answer : pattern)
        numbers += char('1' + answer);
    return numbers;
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

bool OneAnswerTwoOthersZero(const std::vector<int32_t>& scores) {
    return Sorted(scores) == std::vector<int32_t>{0, 0, 2};
}

QStringList VerdictFor(const QStringList& results, int64_t total) {
    TStrings lines;
    lines.LoadFromBytes(JoinLines(results));
    while (!SelectResultStep(lines, total)) {
    }
    return LinesOf(lines);
}

// Size a text takes in a label's font when wrapped to its width.
QSize WrappedSize(const QWidget& control, const QString& text, int width) {
    return control.fontMetrics()
        .boundingRect(QRect(0, 0, width, 10000), Qt::TextWordWrap | Qt::TextShowMnemonic, text)
        .size();
}

class ShippedDataTest : public FormTest, public testing::WithParamInterface<ShippedTest> {
protected:
    void SetUp() override {
        QFile file(QStringLiteral(SHIPPED_DATA_DIR "/") + GetParam().file);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << GetParam().file;
        bytes = file.readAll();
        folder.Write(GetParam().file, bytes);
        TStrings lines;
        lines.LoadFromBytes(bytes);
        description = Parse(lines);
    }

    // Plays the test through the window, choosing in each question the answer
    // that pick() selects from its scores, and returns the total.
    template <class Pick> int64_t Play(Pick pick) {
        form.N5->trigger();
        Click(form.*GetParam().title);
        int64_t total = 0;
        for (const auto& scores : description.scores) {
            const auto chosen = pick(scores.begin(), scores.end());
            total += *chosen;
            Click(std::array<TLabel*, 3>{form.lbOne, form.lbTwo,
                                         form.lbThree}[size_t(chosen - scores.begin())]);
        }
        return total;
    }

    QByteArray bytes;
    Description description;
};

TEST_P(ShippedDataTest, IsWindows1251TextWithCrLfLineEnds) {
    ASSERT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count('\r'), bytes.count("\r\n"));
    EXPECT_EQ(bytes.count('\n'), bytes.count("\r\n"));
    EXPECT_FALSE(bytes.contains('\0'));
    const QString text = QStringDecoder("windows-1251").decode(bytes);
    EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
    EXPECT_TRUE(std::any_of(text.begin(), text.end(),
                            [](QChar c) { return c.script() == QChar::Script_Cyrillic; }));
}

TEST_P(ShippedDataTest, HasAWellFormedLayout) {
    const Description& d = description;
    EXPECT_GE(d.questions, 10);
    EXPECT_LE(d.questions, 16);
    EXPECT_TRUE(d.answers == 2 || d.answers == 3);
    for (const QString& text : d.texts) {
        EXPECT_FALSE(text.trimmed().isEmpty());
        EXPECT_FALSE(text.contains(QRegularExpression("(^|[^&])&([^&]|$)")))
            << "a lone & would underline: " << text.toStdString();
    }
    // Blocks: threshold, verdict lines, "<"; thresholds rise.
    const std::vector<int32_t> thresholds = Thresholds(d.results);
    EXPECT_GE(thresholds.size(), 3u);
    EXPECT_LE(thresholds.size(), 5u);
    EXPECT_TRUE(std::is_sorted(thresholds.begin(), thresholds.end()));
    EXPECT_GT(int64_t(thresholds.back()), *ReachableTotals(d).rbegin());
}

TEST_P(ShippedDataTest, EveryReachableTotalHasAVerdict) {
    for (int64_t total : ReachableTotals(description)) {
        const QStringList verdict = VerdictFor(description.results, total);
        EXPECT_FALSE(verdict.join("").trimmed().isEmpty()) << "total " << total;
        EXPECT_FALSE(verdict.contains(ResultSeparator)) << "total " << total;
    }
}

// Someone who clicks a rhythm instead of reading gets a middle verdict; the outer
// bands stay for real extremes.
TEST_P(ShippedDataTest, NoRepeatingAnswerPatternReachesAnOuterBand) {
    const std::vector<int32_t> thresholds = Thresholds(description.results);
    ASSERT_GE(thresholds.size(), 3u);
    const size_t last = thresholds.size() - 1;
    const std::set<int64_t> totals = ReachableTotals(description);
    EXPECT_EQ(BandOf(thresholds, *totals.begin()), 0u);
    EXPECT_EQ(BandOf(thresholds, *totals.rbegin()), last);
    for (const auto& pattern :
         RepeatingAnswerPatterns(description.answers, description.questions)) {
        int64_t total = 0;
        for (size_t i = 0; i < pattern.size(); ++i)
            total += description.scores[i][size_t(pattern[i])];
        const size_t band = BandOf(thresholds, total);
        EXPECT_GT(band, 0u) << "answers " << AnswerNumbers(pattern) << ", total " << total;
        EXPECT_LT(band, last) << "answers " << AnswerNumbers(pattern) << ", total " << total;
    }
}

TEST_P(ShippedDataTest, EveryQuestionFollowsTheScoringRule) {
    for (size_t i = 0; i < description.scores.size(); ++i) {
        std::string scores;
        for (int32_t score : description.scores[i])
            scores += std::to_string(score) + " ";
        EXPECT_TRUE(GetParam().rule(description.scores[i]))
            << "question " << i + 1 << " scores " << scores;
    }
}

TEST_P(ShippedDataTest, RunsInTheWindowFromLowestToHighestTotal) {
    using It = std::vector<int32_t>::const_iterator;
    const int64_t lowest = Play([](It first, It last) { return std::min_element(first, last); });
    EXPECT_EQ(LinesOf(form.Memo->Lines), VerdictFor(description.results, lowest));
    const int64_t highest = Play([](It first, It last) { return std::max_element(first, last); });
    EXPECT_EQ(LinesOf(form.Memo->Lines), VerdictFor(description.results, highest));
    EXPECT_NE(VerdictFor(description.results, lowest), VerdictFor(description.results, highest));
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(form.lbThree->isHidden(), description.answers == 2);
}

TEST_P(ShippedDataTest, EveryTextFitsItsControl) {
    const QSize question = form.lbQuest->size();
    const QSize answer = form.lbOne->size();
    for (int i = 0; i < description.texts.size(); ++i) {
        const bool isQuestion = i % (description.answers + 1) == 0;
        const QWidget& label = isQuestion ? *form.lbQuest : *form.lbOne;
        const QSize room = isQuestion ? question : answer;
        const QSize used = WrappedSize(label, description.texts[i], room.width());
        EXPECT_LE(used.height(), room.height()) << description.texts[i].toStdString();
        EXPECT_LE(used.width(), room.width()) << description.texts[i].toStdString();
    }
    // Each verdict, wrapped in the result view, without scrolling.
    const int margin = int(form.Memo->document()->documentMargin());
    const QSize view = form.Memo->contentsRect().size() - QSize(2 * margin, 2 * margin);
    for (int64_t total : ReachableTotals(description)) {
        int height = 0;
        for (const QString& line : VerdictFor(description.results, total))
            height += WrappedSize(*form.Memo, line.isEmpty() ? " " : line, view.width()).height();
        EXPECT_LE(height, view.height()) << "total " << total;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShippedDataTest,
                         testing::Values(
                             // Every question scores 0 and 1, keyed either way.
                             ShippedTest{"exin.tst", &TForm1::Label1, ZeroAndOneEitherWay},
                             // 0/1/2 with the middle answer 1, keyed either way.
                             ShippedTest{"dosug.tst", &TForm1::Label2, MiddleOneOuterZeroAndTwo},
                             // Every question scores 0 and 1, keyed either way.
                             ShippedTest{"dosug2.tst", &TForm1::Label9, ZeroAndOneEitherWay},
                             // 0/1/2 with the middle answer 1, keyed either way.
                             ShippedTest{"obs.tst", &TForm1::Label6, MiddleOneOuterZeroAndTwo},
                             // 0/1/2 with the middle answer 1, keyed either way.
                             ShippedTest{"optim.tst", &TForm1::Label4, MiddleOneOuterZeroAndTwo},
                             // Both extremes 0, the balanced answer 2, wherever it stands.
                             ShippedTest{"golg.tst", &TForm1::Label8, OneAnswerTwoOthersZero},
                             // Every question scores 0 and 1, keyed either way.
                             ShippedTest{"contr.tst", &TForm1::Label5, ZeroAndOneEitherWay},
                             // 0/1/2 with the middle answer 1, keyed either way.
                             ShippedTest{"char.tst", &TForm1::Label7, MiddleOneOuterZeroAndTwo},
                             // Every question scores 0 and 1, keyed either way.
                             ShippedTest{"emoz.tst", &TForm1::Label3, ZeroAndOneEitherWay},
                             // 0/1/2 with the middle answer 1, keyed either way.
                             ShippedTest{"jumor.tst", &TForm1::Label16, MiddleOneOuterZeroAndTwo}),
                         [](const testing::TestParamInfo<ShippedTest>& info) {
                             std::string name = info.param.file;
                             return name.substr(0, name.find('.'));
                         });

} // namespace
