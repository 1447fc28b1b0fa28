// SPDX-License-Identifier: MIT
// Hostile description files through the real window: each gives a clear box or a
// sensible result, and the program goes on working.
#include "hostile.h"

#include "engine/teststate.h"
#include "fuzz/driver.h"
#include "platform/processinfo.h"

#include <QDirIterator>

namespace {

using namespace hostile;

std::vector<HostileCase> WithPlatformCases(std::vector<HostileCase> cases) {
    for (HostileCase& platformCase : PlatformCases())
        cases.push_back(std::move(platformCase));
    return cases;
}

class HostileFileTest : public HostileFixture, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFileTest, GivesAClearBoxOrASensibleResultAndGoesOn) {
    const HostileCase& c = GetParam();
    c.make(Path());
    if (testing::Test::HasFatalFailure())
        return;
    Click(form.Label1);
    const bool measured = c.peakRiseMb > 0 && kMemoryFiguresMean && ResetPeakMemory();
    const int64_t loadedKb = PeakResidentMemoryKb();
    for (int i = 0; i < c.clicks; ++i) {
        ASSERT_EQ(Front(), form.pnTest) << "no answer to click before click " << i + 1;
        Click(form.lbOne);
    }
    form.repaint(); // the window draws what it shows
    QCoreApplication::processEvents();
    if (measured)
        EXPECT_LE(PeakResidentMemoryKb() - loadedKb, c.peakRiseMb * 1024)
            << "peak memory rise in kB while showing, above " << loadedKb << " kB after loading";

    ASSERT_EQ(boxes.Boxes().size(), c.boxes.size()) << [&] {
        std::string texts;
        for (const BoxRequest& box : boxes.Boxes())
            texts += "\n  " + box.text.left(200).toStdString();
        return "boxes shown:" + texts;
    }();
    for (size_t i = 0; i < c.boxes.size(); ++i) {
        const BoxRequest& box = boxes.Boxes()[i];
        EXPECT_EQ(box.icon, c.boxes[i].icon) << "box " << i;
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.boxes[i].pattern),
                                         QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(pattern.match(box.text).hasMatch())
            << "box " << i << ": " << box.text.left(200).toStdString();
    }
    EXPECT_EQ(Front(), LayerWidget(c.front));
    if (c.shown && c.front == Layer::Question)
        EXPECT_EQ(QStringList{form.lbQuest->Caption()}, *c.shown);
    if (c.shown && c.front == Layer::Verdict) {
        EXPECT_EQ(LinesOf(form.Memo->Lines), *c.shown);
        EXPECT_EQ(form.Memo->toPlainText(), c.text.value_or(c.shown->join(u'\n')));
    }
    ExpectStillWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    testing::ValuesIn(WithPlatformCases(
        {HostileCase{"EmptyFile", Bytes(""), 0, {Error(kNotANumber.arg(""))}, Layer::Catalogue},
         // The first line of noise is no number; whatever it decodes to is quoted back.
         HostileCase{"BinaryNoise",
                     Fixture("noise.bin"),
                     0,
                     {{QMessageBox::Critical, "'[^\r\n]*' is not a valid integer value\\."}},
                     Layer::Catalogue},
         HostileCase{"LargerThanTheCapacity",
                     Sparse(TStrings::Capacity + 1),
                     0,
                     {Error("Text exceeds memo capacity.")},
                     Layer::Catalogue},
         // Zero bytes all through: the text ends at the first, so the file is empty.
         HostileCase{"ExactlyTheCapacity",
                     Sparse(TStrings::Capacity),
                     0,
                     {Error(kNotANumber.arg(""))},
                     Layer::Catalogue},
         HostileCase{"FolderOfThatName", MakeFolder, 0, {Message(kNotFound)}, Layer::Catalogue},
         // The engine reads a line's first 4096 characters, wherever the line is; the
         // verdict view shows its lines whole.
         HostileCase{"MillionCharacterQuestion",
                     Lines(WithLine(kValid, 2, kHugeQuestion)),
                     0,
                     {},
                     Layer::Question,
                     QStringList{kHugeQuestion.left(4096)}},
         HostileCase{"MillionCharacterVerdict",
                     Lines(WithLine(kValid, 12, kHugeVerdict)),
                     1,
                     {},
                     Layer::Verdict,
                     QStringList{kHugeVerdict.left(4096)},
                     kHugeVerdict},
         HostileCase{"MillionCharacterNumberLine",
                     Lines(WithLine(kValid, 0, kHugeBlank + "1")),
                     0,
                     {Error(kNotANumber.arg(QString(4096, u' ')))},
                     Layer::Catalogue},
         // Questions run on past the file's end: the spacer is read as question 1,
         // and its score line is text.
         HostileCase{"LargestQuestionCount",
                     Lines(WithLine(kValid, 0, kMax)),
                     1,
                     {Error(kNotANumber.arg("Мало."))},
                     Layer::Question,
                     QStringList{"***"}},
         HostileCase{"BillionAnswers",
                     Lines(WithLine(kValid, 1, "1000000000")),
                     0,
                     {Message(QStringLiteral("Файл с описанием теста повреждён: у каждого вопроса "
                                             "должно быть два или три ответа."))},
                     Layer::Catalogue},
         // 2^32 + 2 must not wrap around to a valid count of 2.
         HostileCase{"AnswerCountPast32Bits",
                     Lines(WithLine(kValid, 1, "4294967298")),
                     0,
                     {Error(kNotANumber.arg("4294967298"))},
                     Layer::Catalogue},
         // Twice the largest score passes the largest threshold, in decimal and in hex,
         // where a 32-bit total would wrap to -2 and stop at the first.
         HostileCase{"ScoresAndThresholdsAtTheTop",
                     Lines({"2",   "2",  "В1",           "Да", kMax,        "Нет",
                            "0",   "В2", "Да",           kMax, "Нет",       "0",
                            "***", kMax, "Не выше.",     "<",  "$7FFFFFFF", "Тоже не выше.",
                            "<",   "0",  "Выше предела."}),
                     2,
                     {},
                     Layer::Verdict,
                     QStringList{"Выше предела."}},
         // "$80000000" is the bit pattern of the lowest value: equal, so not below it.
         HostileCase{"ScoresAndThresholdsAtTheBottom",
                     Lines({"1", "2", "В1", "Да", kMin, "Нет", "0", "***", "$80000000", "Ниже.",
                            "<", "-2147483647", "У самого дна.", "<", kMax, "Выше."}),
                     1,
                     {},
                     Layer::Verdict,
                     QStringList{"У самого дна."}},
         HostileCase{"ThresholdPast32Bits",
                     Lines(WithLine(kValid, 8, "2147483648")),
                     1,
                     {Error(kNotANumber.arg("2147483648"))},
                     Layer::Verdict,
                     std::nullopt},
         HostileCase{"NoResultSection",
                     Lines(kValid.mid(0, 8)),
                     1,
                     {Error(kNotANumber.arg(""))},
                     Layer::Verdict,
                     QStringList{}},
         HostileCase{"EndsRightAfterTheLastScore",
                     Lines(kValid.mid(0, 7)),
                     1,
                     {Error(kNotANumber.arg(""))},
                     Layer::Verdict,
                     QStringList{}},
         // Showing these costs what the view's area holds, whatever the text's length.
         HostileCase{"SixteenMillionLineVerdict",
                     Made(LongestVerdict),
                     1,
                     {},
                     Layer::Verdict,
                     std::nullopt,
                     std::nullopt,
                     64},
         HostileCase{"MillionSeparatorsForAThreshold",
                     Made(MillionSeparators),
                     1,
                     {Error(kNotANumber.arg("<"))},
                     Layer::Verdict,
                     std::nullopt,
                     std::nullopt,
                     64}})),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Every input the fuzzer keeps, and every one it ever crashed on, played through
// the window: each must end, with a verdict or a box, and leave the program running.
TEST(FuzzReplayTest, EveryKeptInputEndsWithAVerdictOrABox) {
    DataFolder folder;
    TForm1 form;
    form.show();
    int played = 0;
    for (const char* dir : {FUZZ_CORPUS, HOSTILE_FIXTURES "/fuzz"}) {
        QDirIterator files(QString::fromUtf8(dir), QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            const RunOutcome outcome =
                PlayTest(form, SplitInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          size_t(bytes.size())));
            EXPECT_TRUE(outcome.verdict || outcome.boxes > 0)
                << path.toStdString() << ": neither a verdict nor a box after " << outcome.clicks
                << " clicks";
            ++played;
        }
    }
    EXPECT_GT(played, 0);
}

} // namespace
