// SPDX-License-Identifier: MIT
#include "engine/teststate.h"
#include "support/testform.h"

#include <gtest/gtest.h>

namespace {

// Plays tests through the form as a user would: a test file is written, a catalogue title clicked,
// then answers, and the captions, front panel, message boxes and engine globals are compared.
// TotalScore, QuestIndex and the current answers' scores carry a run from one click to the next,
// so the order of clicks matters. After the last answer the view's lines are cut down to the
// verdict whose threshold lies above the total. The failure suites pin down what a bad line leaves
// behind. With the results below, a total under 4 gets the first verdict and 4 to 999 the second.
const QStringList kResults{"4", "Мало.", "<", "1000", "Много."};

// Three questions: answer one scores 1, answer two 2 (and answer three 3).
std::vector<QStringList> ThreeQuestions(int answers) {
    const QStringList scores = answers == 2 ? QStringList{"1", "2"} : QStringList{"1", "2", "3"};
    return {scores, scores, scores};
}

struct LayoutCase {
    const char* name;
    int answers;
    QByteArray lineBreak;
    // Zero-based index of the spacer: two header lines plus three questions of 2 * answers + 1
    // lines, so 2 + 3 * 5 = 17 and 2 + 3 * 7 = 23.
    int spacerLine;
};

void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

class LayoutTest : public FormTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutTest, FindsQuestionsSpacerAndThresholdsByLineIndex) {
    const LayoutCase& c = GetParam();
    QStringList lines = TestLines(ThreeQuestions(c.answers), kResults);
    // The built lines are checked before the file is written, so a change in TestLines fails here
    // rather than as a puzzling caption later.
    ASSERT_EQ(lines[c.spacerLine], QStringLiteral("***"));
    const int stride = 2 * c.answers + 1;
    for (int i = 0; i < 3; ++i)
        ASSERT_EQ(lines[2 + i * stride], QStringLiteral("Вопрос %1").arg(i));
    folder.Write(QStringLiteral("exin.tst"), JoinLines(lines, c.lineBreak));
    Click(form.Label1);

    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос %1").arg(i));
        EXPECT_EQ(form.lbTwo->Caption(), QStringLiteral("Ответ %1.2").arg(i));
        Click(form.lbOne);
    }
    // Three answers scoring 1 stay below the first threshold, read right after the spacer.
    EXPECT_EQ(Front(), form.Memo);
    EXPECT_EQ(LinesOf(form.Memo->Lines), QStringList{"Мало."});
    EXPECT_TRUE(boxes.Boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, LayoutTest,
                         testing::Values(LayoutCase{"TwoAnswersCrLf", 2, "\r\n", 17},
                                         LayoutCase{"TwoAnswersLf", 2, "\n", 17},
                                         LayoutCase{"TwoAnswersCr", 2, "\r", 17},
                                         LayoutCase{"ThreeAnswersCrLf", 3, "\r\n", 23},
                                         LayoutCase{"ThreeAnswersLf", 3, "\n", 23},
                                         LayoutCase{"ThreeAnswersCr", 3, "\r", 23}),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.name);
                         });

using RunTest = FormTest;

TEST_F(RunTest, AddsTheScoresOfTheAnswersClicked) {
    const QStringList scores{"1", "2", "3"};
    // The thresholds sit on both sides of the best total: 5 * 3 = 15 is not below 15 but is below
    // 16, so a walk that accepted equality would show the first verdict.
    Start(TestLines({scores, scores, scores, scores, scores},
                    {"15", "Меньше пятнадцати.", "<", "16", "Пятнадцать."}));
    EXPECT_EQ(Front(), form.pnTest);
    for (int i = 0; i < 4; ++i)
        Click(form.lbThree);
    EXPECT_EQ(TotalScore, 12);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 4"));
    EXPECT_EQ(Front(), form.pnTest);

    Click(form.lbThree); // the last answer ends the test on this very click
    EXPECT_EQ(TotalScore, 15);
    EXPECT_EQ(Front(), form.Memo);
    EXPECT_TRUE(ResultFound);
    EXPECT_TRUE(form.Memo->isEnabled());
    EXPECT_EQ(form.Memo->Alignment(), Qt::AlignHCenter);
    EXPECT_TRUE(form.Memo->WordWrap());
    EXPECT_EQ(LinesOf(form.Memo->Lines), QStringList{"Пятнадцать."});
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 4"));
}

TEST_F(RunTest, ASecondTestStartsAfreshAndHidesTheOldVerdict) {
    Start(TestLines(ThreeQuestions(2), kResults));
    for (int i = 0; i < 3; ++i)
        Click(form.lbTwo);
    ASSERT_EQ(Front(), form.Memo);
    ASSERT_EQ(TotalScore, 6);

    form.N5->trigger();
    Click(form.Label1);
    EXPECT_EQ(QuestIndex, 0);
    EXPECT_EQ(TotalScore, 0);
    EXPECT_FALSE(ResultFound);
    EXPECT_TRUE(form.Memo->isHidden());
    EXPECT_EQ(Front(), form.pnTest);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 0"));
    // The verdict was centred and wrapped; a new start has to undo both, along with the score and
    // the flag.
    EXPECT_EQ(form.Memo->Alignment(), Qt::AlignLeft);
    EXPECT_FALSE(form.Memo->WordWrap());
}

TEST_F(RunTest, ShowsTheThirdAnswerOnlyInThreeAnswerTests) {
    Start(TestLines(ThreeQuestions(2), kResults));
    EXPECT_TRUE(form.lbThree->isHidden());
    Start(TestLines(ThreeQuestions(3), kResults));
    EXPECT_FALSE(form.lbThree->isHidden());
    EXPECT_EQ(form.lbThree->Caption(), QStringLiteral("Ответ 0.3"));
    // Going back to two answers catches a label left visible by the three-answer run.
    Start(TestLines(ThreeQuestions(2), kResults));
    EXPECT_TRUE(form.lbThree->isHidden());
}

TEST_F(RunTest, ZeroQuestionsEndOnTheFirstClick) {
    // Question 0 is read from the spacer on: its score lines 4 and 6 must be numbers.
    Start({"0", "2", "***", "5", "7", "Итог.", "9", "<", "100", "Другой итог."});
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Front(), form.pnTest);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("***"));
    Click(form.lbOne); // adds 7; the walk starts at line 3, threshold 5
    EXPECT_EQ(Front(), form.Memo);
    // 7 is not below 5, so the walk passes "<" and takes 100 as the next threshold, which 7 is
    // below.
    EXPECT_EQ(LinesOf(form.Memo->Lines), QStringList{"Другой итог."});
}

TEST_F(RunTest, ZeroQuestionsWithTextWhereScoresWouldBeFailAtStart) {
    Start({"0", "2", "***", "5", "Итог.", "<", "100", "Другой итог."});
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("'Итог.' is not a valid integer value."));
    EXPECT_EQ(Front(), form.pnMenu);
}

TEST_F(RunTest, HugeScoresAddUpWithoutWrapping) {
    const QStringList lowest{"-2147483648", "0"};
    // Twice the lowest 32-bit score is -4294967296, which would wrap to 0 in 32 bits; 0 is below
    // neither threshold and would end at the other verdict.
    Start(TestLines({lowest, lowest},
                    {"-2147483648", "Ниже всех порогов.", "<", "0", "Отрицательный итог."}));
    Click(form.lbOne);
    Click(form.lbOne);
    EXPECT_EQ(TotalScore, -int64_t(4294967296));
    EXPECT_EQ(LinesOf(form.Memo->Lines), QStringList{"Ниже всех порогов."});
}

using FailureTest = FormTest;

TEST_F(FailureTest, MissingFileLeavesTheCatalogueInFront) {
    Click(form.Label1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Файл с описанием теста не найден."));
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Тесты"));
    EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::NoIcon);
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_TRUE(form.Memo->isHidden());
    EXPECT_EQ(form.Memo->Lines.Count(), 0);
    // The path of the chosen test stays set even though the file was not found.
    EXPECT_EQ(TestFile, QStringLiteral("data/exin.tst"));
    EXPECT_FALSE(ResultFound);
}

TEST_F(FailureTest, MissingFileAfterAVerdictClearsIt) {
    Start(TestLines(ThreeQuestions(2), kResults));
    for (int i = 0; i < 3; ++i)
        Click(form.lbOne);
    ASSERT_EQ(Front(), form.Memo);
    form.N5->trigger();
    Click(form.Label2); // dosug.tst does not exist
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Файл с описанием теста не найден."));
    // A failed start must not leave the first test's verdict to be taken for the second one's.
    EXPECT_TRUE(form.Memo->isHidden());
    EXPECT_EQ(form.Memo->Lines.Count(), 0);
}

struct StartFailureCase {
    const char* name;
    QStringList lines;
    const char* error;
    QStringList captions; // what the question panel shows behind the catalogue
};

void PrintTo(const StartFailureCase& c, std::ostream* os) {
    *os << c.name;
}

// Captions before a question is loaded: the labels' own names, in the order Captions() returns
// them. A name left in an expected list marks a label the loading did not reach.
const QStringList kNames{"lbQuest", "lbOne", "lbTwo", "lbThree"};

class StartFailureTest : public FormTest, public testing::WithParamInterface<StartFailureCase> {};

TEST_P(StartFailureTest, ReportsTheLineAndKeepsTheCatalogueInFront) {
    Start(GetParam().lines);
    EXPECT_EQ(boxes.OnlyText(), QString::fromUtf8(GetParam().error));
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_EQ(Captions(), GetParam().captions);
}

// A question is loaded in file order: its text, then for each answer the caption and after it the
// score. A bad score therefore stops with that answer's caption already set and the later labels
// untouched: "один" as the first score leaves "Ответ 0.1" set and lbTwo as it was. A line past the
// end reads as an empty string, so in the short file answer one gets an empty caption and its
// score fails as ''.
INSTANTIATE_TEST_SUITE_P(
    Cases, StartFailureTest,
    testing::Values(StartFailureCase{"BadQuestionCount",
                                     {"three", "2", "Вопрос"},
                                     "'three' is not a valid integer value.",
                                     kNames},
                    StartFailureCase{"EmptyFile", {}, "'' is not a valid integer value.", kNames},
                    StartFailureCase{"BadAnswerCount",
                                     {"3", " 2 "},
                                     "' 2 ' is not a valid integer value.",
                                     kNames},
                    StartFailureCase{"BadFirstScore",
                                     TestLines({{"один", "2"}}, kResults),
                                     "'один' is not a valid integer value.",
                                     {"Вопрос 0", "Ответ 0.1", "lbTwo", "lbThree"}},
                    StartFailureCase{"BadSecondScore",
                                     TestLines({{"1", "2x"}}, kResults),
                                     "'2x' is not a valid integer value.",
                                     {"Вопрос 0", "Ответ 0.1", "Ответ 0.2", "lbThree"}},
                    StartFailureCase{"BadThirdScore",
                                     TestLines({{"1", "2", ""}}, kResults),
                                     "'' is not a valid integer value.",
                                     {"Вопрос 0", "Ответ 0.1", "Ответ 0.2", "Ответ 0.3"}},
                    StartFailureCase{"FileShorterThanItsHeader",
                                     {"5", "2", "Вопрос"},
                                     "'' is not a valid integer value.",
                                     {"Вопрос", "", "lbTwo", "lbThree"}}),
    [](const testing::TestParamInfo<StartFailureCase>& info) {
        return std::string(info.param.name);
    });

TEST_F(FailureTest, BadScoreLaterOnLeavesMixedCaptionsAndGoesOnFromThere) {
    Start(TestLines({{"1", "2"}, {"oops", "20"}, {"100", "200"}}, {"1000", "Итог."}));
    Click(form.lbTwo);
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("'oops' is not a valid integer value."));
    EXPECT_EQ(Front(), form.pnTest);
    // The click adds the score and moves the index on before the next question is read, and a
    // failed read undoes neither.
    EXPECT_EQ(TotalScore, 2);
    EXPECT_EQ(QuestIndex, 1);
    // Loading stopped at "oops", so answer two still shows and scores question 0.
    EXPECT_EQ(Captions(), (QStringList{"Вопрос 1", "Ответ 1.1", "Ответ 0.2", "lbThree"}));
    EXPECT_EQ(ScoreOne, 1) << "answer one keeps the previous question's score";
    EXPECT_EQ(ScoreTwo, 2);

    Click(form.lbTwo); // adds the old answer two's score and shows question 2
    EXPECT_EQ(TotalScore, 4);
    EXPECT_EQ(QuestIndex, 2);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 2"));
    Click(form.lbTwo);
    // 2 + 2 + 200: the 20 of question 1 was not loaded and does not count.
    EXPECT_EQ(TotalScore, 204);
    EXPECT_EQ(LinesOf(form.Memo->Lines), QStringList{"Итог."});
}

TEST_F(FailureTest, BadThresholdLeavesTheViewShownAndDisabled) {
    // A total of 5 is not below 1, so the first block is deleted through its "<", and the walk
    // then fails on the next threshold, "сто".
    Start(TestLines({{"5", "6"}}, {"1", "Мало.", "<", "сто", "Итог.", "<", "200", "Много."}));
    Click(form.lbOne);
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("'сто' is not a valid integer value."));
    EXPECT_EQ(Front(), form.Memo);
    // The view is already in front when the walk fails, but it is enabled only once a verdict is
    // found.
    EXPECT_FALSE(form.Memo->isEnabled());
    EXPECT_FALSE(ResultFound);
    EXPECT_EQ(LinesOf(form.Memo->Lines), (QStringList{"сто", "Итог.", "<", "200", "Много."}));

    Start(TestLines({{"5", "6"}}, kResults));
    Click(form.lbOne);
    EXPECT_TRUE(form.Memo->isEnabled()) << "the next finished test enables the view again";
}

struct AnswerCountCase {
    const char* name;
    const char* answers;
};

void PrintTo(const AnswerCountCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerCountTest : public FormTest, public testing::WithParamInterface<AnswerCountCase> {};

TEST_P(AnswerCountTest, RejectsAnythingButTwoOrThreeAnswers) {
    QStringList lines = TestLines(ThreeQuestions(3), kResults);
    lines[1] = GetParam().answers;
    Start(lines);
    // These counts are well-formed integers, so the refusal comes with its own message about the
    // number of answers, not from the number conversion.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::NoIcon);
    EXPECT_TRUE(boxes.Boxes()[0].text.contains(QStringLiteral("два или три ответа")));
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_TRUE(form.Memo->isHidden());
    EXPECT_EQ(form.Memo->Lines.Count(), 0);
    // The count is refused before a question is loaded, so the labels keep their names.
    EXPECT_EQ(Captions(), kNames);
}

INSTANTIATE_TEST_SUITE_P(Cases, AnswerCountTest,
                         testing::Values(AnswerCountCase{"Zero", "0"}, AnswerCountCase{"One", "1"},
                                         AnswerCountCase{"Four", "4"},
                                         AnswerCountCase{"Negative", "-2"},
                                         AnswerCountCase{"Billion", "1000000000"}),
                         [](const testing::TestParamInfo<AnswerCountCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(FailureTest, LineIndexesDoNotWrapAround) {
    Start(TestLines(ThreeQuestions(2), kResults));
    // Question 858993459 starts at line 5 * 858993459 + 2 = 2^32 + 1: far past the end,
    // not line 1.
    QuestIndex = 858993459;
    // The direct call goes through DispatchEvent so that the conversion error ends in a message
    // box, as it does for a click.
    DispatchEvent([this] { form.ReadQuest(); });
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("'' is not a valid integer value."));
    EXPECT_EQ(form.lbQuest->Caption(), QString());
}

TEST_F(FailureTest, NegativeQuestionCountDeletesNothingBeforeTheWalk) {
    // 5 * -858993459 + 3 wraps to 4 in 32 bits, which would start the walk at line 4.
    QStringList lines = TestLines({{"5", "2"}}, kResults);
    lines[0] = QStringLiteral("-858993459");
    Start(lines);
    // One click ends the test, as the next question is already past a negative count.
    Click(form.lbTwo);
    EXPECT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(LinesOf(form.Memo->Lines), QStringList{"Много."});
}

struct EncodingCase {
    const char* name;
    // A plain function pointer; the lambdas in the table convert to it because they capture
    // nothing.
    QByteArray (*encode)(const QStringList& lines);
};

void PrintTo(const EncodingCase& c, std::ostream* os) {
    *os << c.name;
}

QByteArray Utf8Lines(const QStringList& lines, const QByteArray& lineBreak) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += line.toUtf8() + lineBreak;
    return bytes;
}

// Three questions of three answers, with letters from all over the code page.
const QStringList kEncodedTest{"3",
                               "3",
                               "Ёлка, «ёж» и № 5 — это что?",
                               "Да",
                               "1",
                               "Нет && нет",
                               "2",
                               "Не знаю…",
                               "3",
                               "Съешь же ещё этих мягких французских булок?",
                               "Да",
                               "10",
                               "Нет",
                               "20",
                               "Щи",
                               "30",
                               "Ґанок, Їжак, Єнот, Ў?",
                               "Эх",
                               "100",
                               "Юг",
                               "200",
                               "Я",
                               "300",
                               "***",
                               "200",
                               "Мало: «меньше двухсот».",
                               "<",
                               "1000",
                               "Итог — ровно 321 или около того.",
                               "Ещё строка вердикта."};

class EncodingRunTest : public FormTest, public testing::WithParamInterface<EncodingCase> {};

TEST_P(EncodingRunTest, PlaysTheSameInEveryEncoding) {
    // The same lines go in under each encoding, so a case that differs from the others points to
    // the decoding.
    folder.Write(QStringLiteral("exin.tst"), GetParam().encode(kEncodedTest));
    Click(form.Label1);
    // Stops here on a failed start, since the clicks below need a loaded question.
    ASSERT_TRUE(boxes.Boxes().empty());
    EXPECT_EQ(Captions(),
              (QStringList{"Ёлка, «ёж» и № 5 — это что?", "Да", "Нет && нет", "Не знаю…"}));
    Click(form.lbOne);
    EXPECT_EQ(Captions(),
              (QStringList{"Съешь же ещё этих мягких французских булок?", "Да", "Нет", "Щи"}));
    Click(form.lbTwo);
    EXPECT_EQ(Captions(), (QStringList{"Ґанок, Їжак, Єнот, Ў?", "Эх", "Юг", "Я"}));
    Click(form.lbThree);
    // 1 + 20 + 300: the digits show which answer was counted in which question. 321 is not below
    // 200 but is below 1000, and both lines after that threshold make up the verdict.
    EXPECT_EQ(TotalScore, 321);
    EXPECT_EQ(Front(), form.Memo);
    EXPECT_EQ(LinesOf(form.Memo->Lines),
              (QStringList{"Итог — ровно 321 или около того.", "Ещё строка вердикта."}));
    EXPECT_TRUE(boxes.Boxes().empty());
}

// The second case carries no byte order mark, so UTF-8 has to be recognised from the text bytes;
// the third joins the mark to LF line ends.
INSTANTIATE_TEST_SUITE_P(
    Cases, EncodingRunTest,
    testing::Values(
        EncodingCase{"Windows1251", [](const QStringList& lines) { return JoinLines(lines); }},
        EncodingCase{"Utf8", [](const QStringList& lines) { return Utf8Lines(lines, "\r\n"); }},
        EncodingCase{
            "Utf8WithByteOrderMarkAndLf",
            [](const QStringList& lines) { return "\xEF\xBB\xBF" + Utf8Lines(lines, "\n"); }}),
    [](const testing::TestParamInfo<EncodingCase>& info) { return std::string(info.param.name); });

} // namespace
