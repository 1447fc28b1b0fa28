// SPDX-License-Identifier: MIT
// The description-file checker: one small fixture per rule, the pure rules on
// their own, and the command-line tool's output and exit status.
#include "engine/checker.h"
#include "support/testsupport.h"
#include "ui/textroom.h"

#include <QFile>
#include <QProcess>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <ostream>

namespace {

// A finding as a test writes it: line, 'E' or 'W', message.
struct Expected {
    int64_t line;
    char severity;
    const char* message;
};

bool operator==(const Expected& e, const Finding& f) {
    return e.line == f.line && (e.severity == 'E') == (f.severity == Severity::Error) &&
           QString::fromUtf8(e.message) == f.message;
}

std::string Describe(const Finding& f) {
    return std::to_string(f.line) + (f.severity == Severity::Error ? " E " : " W ") +
           f.message.toStdString();
}

std::string Describe(const Expected& e) {
    return std::to_string(e.line) + ' ' + e.severity + ' ' + e.message;
}

struct FixtureCase {
    const char* name; // tests/fixtures/check/<name>.tst
    std::vector<Expected> findings;
    TEncoding encoding = TEncoding::Windows1251;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

QString FixturePath(const char* name) {
    return QStringLiteral(FIXTURES_DIR "/check/%1.tst").arg(QString::fromUtf8(name));
}

class CheckerFixtureTest : public testing::TestWithParam<FixtureCase> {
protected:
    static const WindowTextRoom& Room() {
        static const WindowTextRoom room;
        return room;
    }
};

TEST_P(CheckerFixtureTest, ReportsExactlyTheExpectedFindings) {
    const CheckReport report = CheckFile(FixturePath(GetParam().name), &Room());
    std::vector<std::string> found, expected;
    for (const Finding& f : report.findings)
        found.push_back(Describe(f));
    for (const Expected& e : GetParam().findings)
        expected.push_back(Describe(e));
    EXPECT_EQ(found, expected);
    ASSERT_EQ(report.findings.size(), GetParam().findings.size());
    for (size_t i = 0; i < report.findings.size(); ++i) {
        EXPECT_TRUE(GetParam().findings[i] == report.findings[i]) << expected[i];
        EXPECT_FALSE(report.findings[i].hint.isEmpty()) << expected[i];
    }
    EXPECT_EQ(report.encoding, GetParam().encoding);
}

const char* kNotANumber = "порог: «шесть» — не целое число";
const char* kNotAThreshold = "строка «<» закрывает полосу, но за ней идёт не порог: «шесть»";
const char* kUnreachableBehind = "эту полосу не выбирает ни одна сумма: её порог не выше порогов "
                                 "над ней";

// Every file is the clean one with one fault put in.
INSTANTIATE_TEST_SUITE_P(
    Rules, CheckerFixtureTest,
    testing::Values(
        FixtureCase{"clean", {}},
        FixtureCase{"questions-not-a-number",
                    {{1, 'E', "число вопросов: «шесть» — не целое число"}}},
        FixtureCase{"no-questions", {{1, 'E', "число вопросов должно быть больше нуля"}}},
        FixtureCase{"four-answers", {{2, 'E', "у вопроса может быть два или три ответа, а не 4"}}},
        FixtureCase{"score-not-a-number",
                    {{5, 'E', "балл ответа: «1 » — не целое число"},
                     {17, 'E', "балл ответа: «один» — не целое число"}}},
        FixtureCase{"ends-in-questions", {{21, 'E', "файл кончился на вопросе 4 из 6"}}},
        FixtureCase{"no-spacer", {{33, 'E', "нет строки-разделителя и раздела итогов"}}},
        FixtureCase{"no-result-section",
                    {{34, 'E', "после строки-разделителя нет раздела итогов"}}},
        FixtureCase{"threshold-not-a-number", {{36, 'E', kNotAThreshold}, {37, 'E', kNotANumber}}},
        FixtureCase{"separator-as-verdict",
                    {{39, 'E',
                      "строка «<» закрывает полосу, но за ней идёт не порог: «и в компании, и "
                      "наедине с собой.»"},
                     {40, 'E', "порог: «и в компании, и наедине с собой.» — не целое число"}}},
        FixtureCase{"separator-last",
                    {{42, 'E',
                      "разделитель «<» в последней строке: сумма выше последнего порога вызовет "
                      "ошибку"}}},
        FixtureCase{"thresholds-not-rising",
                    {{40, 'E', "порог 5 не больше предыдущего (6 в строке 37)"},
                     {40, 'W', kUnreachableBehind}}},
        FixtureCase{"last-threshold-too-low",
                    {{40, 'E', "порог 6 не больше предыдущего (6 в строке 37)"},
                     {40, 'E', "последний порог 6 не больше наибольшей суммы 6"}}},
        FixtureCase{"empty-verdict", {{37, 'E', "сумма 1 выбирает пустой вердикт"}}},
        FixtureCase{"near-separator",
                    {{42, 'W', "«< » — не разделитель из-за пробелов: полоса продолжится дальше"}}},
        FixtureCase{"lone-ampersand",
                    {{3, 'W', "одиночный «&» не будет виден и подчеркнёт следующую букву"}}},
        FixtureCase{"question-too-long", {{8, 'W', "вопрос не помещается в своё место на экране"}}},
        FixtureCase{"answer-too-long", {{9, 'W', "ответ не помещается в своё место на экране"}}},
        FixtureCase{"verdict-too-long", {{38, 'W', "вердикт не помещается на экране целиком"}}},
        FixtureCase{"unreachable-band",
                    {{43, 'W', "эту полосу не выбирает ни одна сумма: суммы бывают от 0 до 6"}}},
        FixtureCase{"too-many-totals",
                    {{92, 'W',
                      "полоса, возможно, достижима: сочетаний ответов слишком много для точного "
                      "подсчёта сумм (от 0 до 131071)"}}},
        FixtureCase{"alternating",
                    {{3, 'W',
                      "ответы по кругу «1, 2, 1, 2…» дают сумму 4 — крайнюю полосу (порог в "
                      "строке 30)"},
                     {3, 'W',
                      "ответы по кругу «2, 1, 2, 1…» дают сумму 0 — крайнюю полосу (порог в "
                      "строке 24)"}}},
        FixtureCase{"trailing-blanks",
                    {{13, 'W', "пробелы в конце строки"}, {35, 'W', "пробелы в конце строки"}}},
        FixtureCase{"mixed-line-ends",
                    {{11, 'W',
                      "строка кончается на LF, а первая — на CR LF: в файле смешаны концы строк"}}},
        FixtureCase{"undefined-byte",
                    {{35, 'W',
                      "байт 0x98 не обозначает никакой буквы в Windows-1251: на экране его не "
                      "будет"}}},
        FixtureCase{"utf8",
                    {{1, 'W',
                      "файл в UTF-8: прежние версии программы читают только Windows-1251 и "
                      "покажут его текст искажённым"}},
                    TEncoding::Utf8}),
    [](const testing::TestParamInfo<FixtureCase>& info) {
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(CheckerTest, TheReadmesExampleIsClean) {
    QFile readme(QStringLiteral(FIXTURES_DIR "/../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("## Writing a test"));
    const qsizetype open = text.indexOf(QStringLiteral("```\n"), section) + 4;
    const qsizetype close = text.indexOf(QStringLiteral("```"), open);
    ASSERT_TRUE(section >= 0 && open > section && close > open);
    const QStringList lines = text.mid(open, close - open).split(u'\n', Qt::SkipEmptyParts);
    const WindowTextRoom room;
    const CheckReport report = CheckBytes(JoinLines(lines), &room);
    EXPECT_TRUE(report.findings.empty()) << report.findings.front().message.toStdString();
}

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

// The label's own layout of a text, as it is drawn.
bool FitsAsDrawn(const TLabel& label, const QString& text) {
    const QSize used = label.fontMetrics()
                           .boundingRect(QRect(0, 0, label.width(), 100000),
                                         Qt::TextWordWrap | Qt::TextShowMnemonic, text)
                           .size();
    return used.width() <= label.width() && used.height() <= label.height();
}

TEST(TextRoomTest, AgreesWithTheLabelsOwnLayoutAtEveryLength) {
    const WindowTextRoom room;
    TForm1 form;
    const QString sentences[] = {
        QStringLiteral("Вам легко заговорить с незнакомцем в очереди, в поезде или в гостях, "
                       "когда рядом нет никого из знакомых и разговор приходится начинать "
                       "самому, без подсказки и без повода? Если да, то как часто? А если "
                       "нет, то что Вам мешает: робость, усталость, нехватка времени или "
                       "простое нежелание тратить силы на случайных людей вокруг?"),
        QStringLiteral("Широкошумных-дубрав-переполненных-шелестом-листьев и ещё "
                       "Тысячадевятьсотвосьмидесятичетырёхлетний ответ && другое"),
        QStringLiteral("WWWW ШШШШ ЖЖЖЖ MMMM ЮЮЮЮ WWWW ШШШШ ЖЖЖЖ MMMM ЮЮЮЮ WWWW ШШШШ ЖЖЖЖ "
                       "MMMM ЮЮЮЮ WWWW ШШШШ ЖЖЖЖ MMMM ЮЮЮЮ WWWW ШШШШ ЖЖЖЖ MMMM ЮЮЮЮ"),
    };
    int differing = 0;
    for (const QString& sentence : sentences) {
        for (qsizetype length = 1; length <= sentence.size(); ++length) {
            const QString text = sentence.left(length);
            EXPECT_EQ(room.QuestionFits(text), FitsAsDrawn(*form.lbQuest, text)) << length;
            EXPECT_EQ(room.AnswerFits(0, text), FitsAsDrawn(*form.lbOne, text)) << length;
            EXPECT_EQ(room.AnswerFits(2, text), FitsAsDrawn(*form.lbThree, text)) << length;
            differing += FitsAsDrawn(*form.lbQuest, text) ? 0 : 1;
        }
    }
    EXPECT_GT(differing, 0); // the lengths reach past what fits
}

// The result view's own layout of a verdict: each line wrapped to the view.
bool VerdictFitsAsDrawn(const TMemo& memo, const QStringList& lines) {
    const int margin = TMemo::TextMargin;
    const QSize view = memo.contentsRect().size() - QSize(2 * margin, 2 * margin);
    int height = 0;
    for (const QString& line : lines)
        height += memo.fontMetrics()
                      .boundingRect(QRect(0, 0, view.width(), 100000), Qt::TextWordWrap,
                                    line.isEmpty() ? QStringLiteral(" ") : line)
                      .height();
    return height <= view.height();
}

TEST(TextRoomTest, AgreesWithTheResultViewsOwnLayoutAtEveryLength) {
    const WindowTextRoom room;
    TForm1 form;
    const QString headline = QStringLiteral("Душа компании");
    const QString sentence = QStringLiteral(
        "Вы легко сходитесь с людьми, любите шумные встречи и новые знакомства, а тишина и "
        "одиночество быстро Вам надоедают. Вам хорошо там, где много разговоров, смеха и "
        "движения; Вы заряжаетесь от общения и щедро делитесь этой энергией с другими. "
        "Попробуйте иногда оставлять вечер только для себя: книга, прогулка, тишина.");
    // Stacked as often as it takes a verdict of half the sentence to overflow the
    // view, however tall the catalogue makes the window.
    const auto stacked = [](const QStringList& verdict, int copies) {
        QStringList lines;
        for (int i = 0; i < copies; ++i)
            lines += verdict;
        return lines;
    };
    int copies = 3;
    while (VerdictFitsAsDrawn(
        *form.Memo, stacked({headline, QString(), sentence.left(sentence.size() / 2)}, copies)))
        ++copies;
    int differing = 0;
    for (qsizetype length = 1; length <= sentence.size(); length += 3) {
        const QStringList verdict{headline, QString(), sentence.left(length)};
        const QStringList many = stacked(verdict, copies);
        EXPECT_EQ(room.VerdictFits(verdict), VerdictFitsAsDrawn(*form.Memo, verdict)) << length;
        EXPECT_EQ(room.VerdictFits(many), VerdictFitsAsDrawn(*form.Memo, many)) << length;
        differing += VerdictFitsAsDrawn(*form.Memo, many) ? 0 : 1;
    }
    EXPECT_GT(differing, 0);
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

Scores PowersOfTwo(int questions) {
    Scores scores;
    for (int i = 0; i < questions; ++i)
        scores.push_back({0, 1 << i});
    return scores;
}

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
    EXPECT_EQ(alternating->total, 1 + 20 + 3 + 40 + 5);
}

struct ChosenCase {
    const char* name;
    std::vector<ResultBlock> blocks;
    int64_t total;
    size_t chosen;
};

void PrintTo(const ChosenCase& c, std::ostream* os) {
    *os << c.name;
}

ResultBlock Block(int32_t threshold, bool separated = true, bool valid = true) {
    return {0, valid, threshold, {}, separated};
}

const std::vector<ResultBlock> kRising{Block(10), Block(20), Block(999, false)};

class ChosenBlockTest : public testing::TestWithParam<ChosenCase> {};

TEST_P(ChosenBlockTest, IsTheOneTheVerdictWalkStopsAt) {
    EXPECT_EQ(ChosenBlock(GetParam().blocks, GetParam().total), GetParam().chosen);
}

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

// The command-line tool, run as a user runs it.
struct ToolRun {
    int status;
    QStringList out;
};

ToolRun RunTool(const QStringList& arguments) {
    QProcess tool;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool chooses its own
    environment.remove(QStringLiteral("DISPLAY"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(CHECK_TOOL), arguments);
    EXPECT_TRUE(tool.waitForFinished(60000));
    // A Windows console program's lines end in CR LF.
    const QString out = QString::fromUtf8(tool.readAllStandardOutput())
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return {tool.exitCode(), out.split(u'\n', Qt::SkipEmptyParts)};
}

TEST(CheckToolTest, PrintsEachFindingWithItsHintAndExitsOneOnAnError) {
    const QString clean = FixturePath("clean");
    const QString faulty = FixturePath("thresholds-not-rising");
    const ToolRun run = RunTool({clean, faulty});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        (QStringList{
            clean + QStringLiteral(": прочитан как Windows-1251; ошибок: 0, предупреждений: 0"),
            faulty + QStringLiteral(":40: ошибка: порог 5 не больше предыдущего (6 в строке 37)"),
            QStringLiteral("    как исправить: пороги должны строго расти от полосы к полосе"),
            faulty + QStringLiteral(":40: предупреждение: ") +
                QString::fromUtf8(kUnreachableBehind),
            QStringLiteral("    как исправить: пороги должны расти от полосы к полосе"),
            faulty + QStringLiteral(": прочитан как Windows-1251; ошибок: 1, предупреждений: 1"),
        }));
}

TEST(CheckToolTest, QuietPrintsOnlyErrors) {
    const QString faulty = FixturePath("thresholds-not-rising");
    const ToolRun run = RunTool({QStringLiteral("--quiet"), FixturePath("lone-ampersand"), faulty});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        (QStringList{
            faulty + QStringLiteral(":40: ошибка: порог 5 не больше предыдущего (6 в строке 37)"),
            QStringLiteral("    как исправить: пороги должны строго расти от полосы к полосе"),
        }));
}

TEST(CheckToolTest, WarningsAloneExitZero) {
    const ToolRun run = RunTool({FixturePath("lone-ampersand"), FixturePath("utf8")});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out.size(), 6);
    EXPECT_TRUE(run.out.last().endsWith(
        QStringLiteral("прочитан как UTF-8; ошибок: 0, предупреждений: 1")));
}

TEST(CheckToolTest, WithoutFilesSaysHowToUseIt) {
    EXPECT_EQ(RunTool({}).status, 2);
    EXPECT_EQ(RunTool({QStringLiteral("--quiet")}).status, 2);
}

} // namespace
