// SPDX-License-Identifier: MIT
// The description-file checker: one small fixture per rule, measured in the
// window's fonts, and the command-line tool's output and exit status. The rules
// that measure nothing are in test_checker_rules.cpp.
#include "engine/checker.h"
#include "support/testsupport.h"
#include "ui/textroom.h"

#include <QFile>
#include <QProcess>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <tuple>

namespace {

// A finding as a test writes it: line, 'E' or 'W', message.
struct Expected {
    int64_t line;
    char severity;
    const char* message;
};

// Any severity letter other than 'E' stands for a finding that is not an error. The hint is left
// out of the comparison; the fixture test checks it separately.
bool operator==(const Expected& e, const Finding& f) {
    return e.line == f.line && (e.severity == 'E') == (f.severity == Severity::Error) &&
           QString::fromUtf8(e.message) == f.message;
}

// Must produce the same format as the overload for Expected, because the fixture test compares the
// two as strings, such as "40 E" followed by the message.
std::string Describe(const Finding& f) {
    return std::to_string(f.line) + (f.severity == Severity::Error ? " E " : " W ") +
           f.message.toStdString();
}

// The sum starts from a std::string, so the severity is appended as a letter and not added as a
// number.
std::string Describe(const Expected& e) {
    return std::to_string(e.line) + ' ' + e.severity + ' ' + e.message;
}

struct FixtureCase {
    const char* name; // tests/fixtures/check/<name>.tst
    // In the order the checker reports them; the same findings in another order fail the test. An
    // empty list means the file must bring no finding at all.
    std::vector<Expected> findings;
    // The default lets a case name its encoding only when it differs, as the UTF-8 one does.
    TEncoding encoding = TEncoding::Windows1251;
};

void PrintTo(const FixtureCase& c, std::ostream* os) {
    *os << c.name;
}

// FIXTURES_DIR must be a string literal, since it is joined to the rest of the path at compile
// time.
QString FixturePath(const char* name) {
    return QStringLiteral(FIXTURES_DIR "/check/%1.tst").arg(QString::fromUtf8(name));
}

class CheckerFixtureTest : public testing::TestWithParam<FixtureCase> {
protected:
    // Built on the first call and then shared by the cases. A static at namespace level would be
    // built before main, when there is no application object yet to measure fonts with.
    static const WindowTextRoom& Room() {
        static const WindowTextRoom room;
        return room;
    }
};

TEST_P(CheckerFixtureTest, ReportsExactlyTheExpectedFindings) {
    const CheckReport report = CheckFile(FixturePath(GetParam().name), &Room());
    // The findings are first compared as lists of strings, so that a failure prints both lists in
    // readable form, including findings that are missing or surplus.
    std::vector<std::string> found, expected;
    for (const Finding& f : report.findings)
        found.push_back(Describe(f));
    for (const Expected& e : GetParam().findings)
        expected.push_back(Describe(e));
    EXPECT_EQ(found, expected);
    // Fatal, unlike the check above it, because the loop uses one index for both lists and for the
    // expected strings.
    ASSERT_EQ(report.findings.size(), GetParam().findings.size());
    for (size_t i = 0; i < report.findings.size(); ++i) {
        EXPECT_TRUE(GetParam().findings[i] == report.findings[i]) << expected[i];
        // A finding without advice on how to mend the file counts as a failure, whatever its
        // message.
        EXPECT_FALSE(report.findings[i].hint.isEmpty()) << expected[i];
    }
    EXPECT_EQ(report.encoding, GetParam().encoding);
}

const char* kNotANumber = "порог: «шесть» — не целое число";
const char* kNotAThreshold = "строка «<» закрывает полосу, но за ней идёт не порог: «шесть»";
// Expected twice: in the fixture case for thresholds that do not rise, and in the tool's printed
// output for the same file. A change of wording has to suit both.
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
        // Googletest accepts only letters, digits and underscores in a parameter's name, so
        // "no-spacer" becomes "no_spacer". Two fixtures that differ only in "-" and "_" would
        // collide.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(CheckerTest, TheReadmesExampleIsClean) {
    QFile readme(QStringLiteral(FIXTURES_DIR "/../../README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    const qsizetype section = text.indexOf(QStringLiteral("## Writing a test"));
    // The 4 steps over the three backticks and the line end, to the first character of the
    // example. If the fence is not found, indexOf gives -1 and open becomes 3.
    const qsizetype open = text.indexOf(QStringLiteral("```\n"), section) + 4;
    const qsizetype close = text.indexOf(QStringLiteral("```"), open);
    // Catches each failed search: a missing heading leaves section at -1, a missing opening fence
    // leaves open at 3, before the heading, and a missing closing fence leaves close at -1, below
    // open.
    ASSERT_TRUE(section >= 0 && open > section && close > open);
    // The text ends in a line end, which would otherwise leave an empty last line. Blank lines
    // inside the example would be dropped too, so it cannot show an empty line that matters.
    const QStringList lines = text.mid(open, close - open).split(u'\n', Qt::SkipEmptyParts);
    const WindowTextRoom room;
    const CheckReport report = CheckBytes(JoinLines(lines), &room);
    // The streamed message is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(report.findings.empty()) << report.findings.front().message.toStdString();
}

// The label's own layout of a text, as it is drawn.
bool FitsAsDrawn(const TLabel& label, const QString& text) {
    // The width is the label's own, so lines break where the label breaks them, while the height
    // of 100000 leaves room for any number of lines. The mnemonic flag makes "&&" measure as the
    // single "&" that is drawn.
    const QSize used = label.fontMetrics()
                           .boundingRect(QRect(0, 0, label.width(), 100000),
                                         Qt::TextWordWrap | Qt::TextShowMnemonic, text)
                           .size();
    // The width matters as well as the height: word wrapping does not split a word, so one that is
    // wider than the label sticks out even on a single line.
    return used.width() <= label.width() && used.height() <= label.height();
}

TEST(TextRoomTest, AgreesWithTheLabelsOwnLayoutAtEveryLength) {
    const WindowTextRoom room;
    TForm1 form;
    // Three kinds of text: ordinary prose, very long words with hyphens and an escaped ampersand,
    // and wide capitals.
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
        // Taking every prefix puts the cut at awkward places too: after a space, inside a word,
        // and between the two ampersands, where a lone "&" is left at the end.
        for (qsizetype length = 1; length <= sentence.size(); ++length) {
            const QString text = sentence.left(length);
            EXPECT_EQ(room.QuestionFits(text), FitsAsDrawn(*form.lbQuest, text)) << length;
            // Answers are numbered from 0, so 0 belongs to lbOne and 2 to lbThree.
            EXPECT_EQ(room.AnswerFits(0, text), FitsAsDrawn(*form.lbOne, text)) << length;
            EXPECT_EQ(room.AnswerFits(2, text), FitsAsDrawn(*form.lbThree, text)) << length;
            // Counts the prefixes that overflow the question label. If all of them fitted, the
            // comparisons above would agree without testing the limit.
            differing += FitsAsDrawn(*form.lbQuest, text) ? 0 : 1;
        }
    }
    EXPECT_GT(differing, 0); // the lengths reach past what fits
}

// The result view's own layout of a verdict: each line wrapped to the view.
bool VerdictFitsAsDrawn(const TMemo& memo, const QStringList& lines) {
    const int margin = TMemo::TextMargin;
    // The margin is taken off twice in each direction, once for either side: with a margin of 4, a
    // view of 300 by 200 leaves 292 by 192 for text.
    const QSize view = memo.contentsRect().size() - QSize(2 * margin, 2 * margin);
    int height = 0;
    // Lines are wrapped one by one and their heights added up. An empty line is measured as a
    // single space so that it takes up the height of a line of text, as the blank line under a
    // headline does.
    for (const QString& line : lines)
        height += memo.fontMetrics()
                      .boundingRect(QRect(0, 0, view.width(), 100000), Qt::TextWordWrap,
                                    line.isEmpty() ? QStringLiteral(" ") : line)
                      .height();
    // Only the height decides here, unlike for the labels; a word wider than the view is not
    // counted against the verdict.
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
    // The loop ends because each further copy adds height. If 3 and 4 copies of the half-length
    // verdict fit and 5 do not, 5 are used. Longer prefixes need at least as much room, so those
    // past the half overflow as well, while the shortest ones may still fit.
    int copies = 3;
    while (VerdictFitsAsDrawn(
        *form.Memo, stacked({headline, QString(), sentence.left(sentence.size() / 2)}, copies)))
        ++copies;
    int differing = 0;
    for (qsizetype length = 1; length <= sentence.size(); length += 3) {
        const QStringList verdict{headline, QString(), sentence.left(length)};
        const QStringList many = stacked(verdict, copies);
        // Each length is checked on its own and stacked: the single verdict tries the small sizes,
        // the stack those around the limit.
        EXPECT_EQ(room.VerdictFits(verdict), VerdictFitsAsDrawn(*form.Memo, verdict)) << length;
        EXPECT_EQ(room.VerdictFits(many), VerdictFitsAsDrawn(*form.Memo, many)) << length;
        differing += VerdictFitsAsDrawn(*form.Memo, many) ? 0 : 1;
    }
    // Guards the choice of copies: without a single overflow, the test would not have reached the
    // limit it compares.
    EXPECT_GT(differing, 0);
}

// What a test gives its readers: shares of equally likely sheets, worked out by
// hand for each small file.
struct BandExpected {
    // When false, the two totals below are not compared and the zeros written there mean nothing.
    bool reached;
    int64_t lowest;
    int64_t highest;
    uint64_t sheets;
    // A share of 25.0 % is written 250, which keeps the comparison in whole numbers.
    int64_t tenthsOfPercent;
};

struct ProfileCase {
    const char* name; // tests/fixtures/<folder>/<name>.tst
    const char* folder;
    int64_t lowest;
    int64_t highest;
    SheetCounts::Status status;
    uint64_t sheets;
    // Separate from the status: the lowest and highest total of a band can be exact although the
    // sheets are too many to count.
    bool rangesExact;
    // In the order of the file. The test compares by position, so a band that no total reaches
    // still needs its entry.
    std::vector<BandExpected> bands;
};

void PrintTo(const ProfileCase& c, std::ostream* os) {
    *os << c.name;
}

class BandShareTest : public testing::TestWithParam<ProfileCase> {};

TEST_P(BandShareTest, SharesAreTheHandCountedOnes) {
    const ProfileCase& expected = GetParam();
    // No text room is passed, so this test needs no measurements of the window.
    const CheckReport report = CheckFile(
        QStringLiteral(FIXTURES_DIR "/%1/%2.tst").arg(expected.folder, expected.name), nullptr);
    // Shares are worked out only for a file without errors, so a faulty fixture stops the test
    // here and not at some puzzling number.
    ASSERT_FALSE(report.HasErrors());
    const TestProfile profile = ProfileTest(report);
    EXPECT_EQ(profile.lowest, expected.lowest);
    EXPECT_EQ(profile.highest, expected.highest);
    EXPECT_EQ(profile.counts.status, expected.status);
    EXPECT_EQ(profile.counts.sheets, expected.sheets);
    EXPECT_EQ(profile.rangesExact, expected.rangesExact);
    ASSERT_EQ(profile.bands.size(), expected.bands.size());
    for (size_t b = 0; b < expected.bands.size(); ++b) {
        const BandProfile& band = profile.bands[b];
        const BandExpected& want = expected.bands[b];
        EXPECT_EQ(band.reached, want.reached) << "band " << b + 1;
        if (want.reached) {
            EXPECT_EQ(band.lowest, want.lowest) << "band " << b + 1;
            EXPECT_EQ(band.highest, want.highest) << "band " << b + 1;
        }
        EXPECT_EQ(band.sheets, want.sheets) << "band " << b + 1;
        // The share is computed from the profile's own counts. Where the totals were too many, the
        // bands' counts are 0 and their shares come out as 0, although the number of sheets is
        // known.
        EXPECT_EQ(TenthsOfPercent(band.sheets, profile.counts.sheets), want.tenthsOfPercent)
            << "band " << b + 1;
        EXPECT_FALSE(band.headline.isEmpty());
    }
}

using Status = SheetCounts::Status;

// Shares are rounded one by one: 19 of 27 is 70.37 %, written 704, and 4 of 27 is 14.81 %, written
// 148. They need not add up to 1000; the five bands of the ±1 file give 63 + 250 + 375 + 250 + 63
// = 1001.
INSTANTIATE_TEST_SUITE_P(
    Files, BandShareTest,
    testing::Values(
        // Totals 0, 1, 2 from 1, 2 and 1 of the 4 sheets.
        ProfileCase{"two-by-two",
                    "report",
                    0,
                    2,
                    Status::Counted,
                    4,
                    true,
                    {{true, 0, 0, 1, 250}, {true, 1, 1, 2, 500}, {true, 2, 2, 1, 250}}},
        // (1 + x + x²)³: 1, 3, 6, 7, 6, 3, 1 of 27.
        ProfileCase{"three-answers",
                    "report",
                    0,
                    6,
                    Status::Counted,
                    27,
                    true,
                    {{true, 0, 1, 4, 148}, {true, 2, 4, 19, 704}, {true, 5, 6, 4, 148}}},
        // Four ±1 answers: 1, 4, 6, 4, 1 of 16; 6.25 % rounds up.
        ProfileCase{"negative",
                    "report",
                    -4,
                    4,
                    Status::Counted,
                    16,
                    true,
                    {{true, -4, -4, 1, 63},
                     {true, -2, -2, 4, 250},
                     {true, 0, 0, 6, 375},
                     {true, 2, 2, 4, 250},
                     {true, 4, 4, 1, 63}}},
        // Scores 0 or 2: no sheet adds up to 1.
        ProfileCase{"unreachable-band",
                    "report",
                    0,
                    4,
                    Status::Counted,
                    4,
                    true,
                    {{true, 0, 0, 1, 250},
                     {false, 0, 0, 0, 0},
                     {true, 2, 2, 2, 500},
                     {true, 4, 4, 1, 250}}},
        // Powers of two: every total from 0 to 2^17 - 1, too many to count.
        ProfileCase{"too-many-totals",
                    "check",
                    0,
                    131071,
                    Status::TooManyTotals,
                    131072,
                    false,
                    {{true, 0, 0, 0, 0}, {true, 1, 131070, 0, 0}, {true, 131071, 131071, 0, 0}}}),
    [](const testing::TestParamInfo<ProfileCase>& info) {
        // The same renaming as for the checker's fixtures, since these names contain hyphens too.
        std::string name = info.param.name;
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(ReportTest, EachRegularPatternLandsInTheBandOfItsTotal) {
    const CheckReport report =
        CheckFile(QStringLiteral(FIXTURES_DIR "/report/two-by-two.tst"), nullptr);
    const TestProfile profile = ProfileTest(report);
    // Cycle, total and band, with answers and bands counted from 0. The first answer given twice
    // is cycle {0}; it scores 1 + 1 = 2 and lands in band 2, which the printed report calls band
    // 3. The order of the patterns is compared as well.
    std::vector<std::tuple<std::vector<int>, int64_t, size_t>> landings;
    for (const PatternLanding& landing : profile.patterns)
        landings.emplace_back(landing.pattern.cycle, landing.pattern.total, landing.band);
    // Two questions leave the four sheets; cycles of three repeat them.
    const std::vector<std::tuple<std::vector<int>, int64_t, size_t>> expected{
        {{0}, 2, 2}, {{1}, 0, 0}, {{0, 1}, 1, 1}, {{1, 0}, 1, 1}};
    EXPECT_EQ(landings, expected);
}

// Questions of equal scores, generated: the counts near the limit of 64 bits.
CheckReport Uniform(int questions, const std::vector<int>& scores,
                    const std::vector<int>& thresholds) {
    // Writes a whole description file: the two counts, the questions with their answers and
    // scores, the spacer, then the bands. With 40 questions, 3 scores and 3 thresholds that is 2 +
    // 40 × 7 + 1 + 8 = 291 lines.
    QStringList lines{QString::number(questions), QString::number(scores.size())};
    for (int q = 0; q < questions; ++q) {
        lines << QStringLiteral("Вопрос %1?").arg(q + 1);
        for (int score : scores)
            lines << QStringLiteral("Ответ") << QString::number(score);
    }
    lines << QStringLiteral("***");
    // A band takes the totals below its threshold, so 40, 41, 81 means 0 to 39, 40 alone, and 41
    // to 80. The last threshold therefore has to be one above the highest total for the file to be
    // free of errors.
    for (int threshold : thresholds)
        lines << QString::number(threshold) << QStringLiteral("Вердикт.") << QStringLiteral("<");
    // A separator belongs between bands, and one in the last line is reported as an error. With no
    // thresholds this would remove the spacer instead, so callers pass at least one.
    lines.removeLast();
    return CheckBytes(JoinLines(lines), nullptr);
}

TEST(ReportTest, CountsStayExactUpToSixtyFourBitsAndNoFurther) {
    // 3^40 = 12 157 665 459 056 928 801 sheets; the middle total 40 takes the
    // central trinomial coefficient, the two sides the rest half each.
    const TestProfile forty = ProfileTest(Uniform(40, {0, 1, 2}, {40, 41, 81}));
    // The numbers below are meaningful only if the sheets were counted, so another status ends the
    // test.
    ASSERT_EQ(forty.counts.status, Status::Counted);
    // The number fits 64 bits only without a sign: it lies between 2^63 and 2^64, hence the suffix
    // u.
    EXPECT_EQ(forty.counts.sheets, 12157665459056928801u);
    ASSERT_EQ(forty.bands.size(), 3u);
    EXPECT_EQ(forty.bands[0].sheets, 5611414120892598172u);
    EXPECT_EQ(forty.bands[1].sheets, 934837217271732457u);
    EXPECT_EQ(forty.bands[2].sheets, 5611414120892598172u);
    // 46.155 % rounds up to 46.2 and 7.689 % to 7.7.
    EXPECT_EQ(TenthsOfPercent(forty.bands[0].sheets, forty.counts.sheets), 462);
    EXPECT_EQ(TenthsOfPercent(forty.bands[1].sheets, forty.counts.sheets), 77);

    // 3^41 and 2^64 do not fit; the totals are still listed exactly.
    for (const TestProfile& past : {ProfileTest(Uniform(41, {0, 1, 2}, {41, 42, 83})),
                                    ProfileTest(Uniform(64, {0, 1}, {32, 33, 65}))}) {
        // 3^41 is about twice the largest 64-bit number, while 2^64 exceeds it by exactly one, so
        // the second file probes the very edge.
        EXPECT_EQ(past.counts.status, Status::TooManySheets);
        EXPECT_TRUE(past.rangesExact);
        ASSERT_EQ(past.bands.size(), 3u);
        // Neighbouring thresholds leave the middle band a single total: 41 in the first file, 32
        // in the second.
        EXPECT_EQ(past.bands[1].lowest, past.bands[1].highest);
    }
    // The largest file of two-way questions whose count still fits: 2^63 sheets with totals from 0
    // to 63. The threshold 32 splits them into 0 to 31 and 32 to 63.
    const TestProfile sixtyThree = ProfileTest(Uniform(63, {0, 1}, {32, 64}));
    EXPECT_EQ(sixtyThree.counts.status, Status::Counted);
    EXPECT_EQ(sixtyThree.counts.sheets, uint64_t(1) << 63);
    // Symmetric about 31.5: half the sheets on each side.
    EXPECT_EQ(sixtyThree.bands[0].sheets, uint64_t(1) << 62);
}

TEST(ReportTest, ShareRoundsHalfUpWithoutOverflow) {
    const uint64_t most = std::numeric_limits<uint64_t>::max();
    // The small cases sit on the rounding edge: 1 of 16 is 62.5 tenths and becomes 63, 1 of 2000
    // is exactly half a tenth and becomes 1, 1 of 2001 is just under and becomes 0. In the large
    // ones, multiplying the part by 1000 in 64 bits would overflow for most / 2, most - 1 and most
    // / 3.
    const struct {
        uint64_t part, whole;
        int64_t tenths;
    } cases[] = {{0, 4, 0},
                 {1, 3, 333},
                 {2, 3, 667},
                 {1, 16, 63},
                 {1, 2000, 1},
                 {1, 2001, 0},
                 {4, 4, 1000},
                 {most / 2, most, 500},
                 {most - 1, most, 1000},
                 {most / 3, most, 333},
                 {1, most, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(TenthsOfPercent(c.part, c.whole), c.tenths) << c.part << '/' << c.whole;
}

// The command-line tool, run as a user runs it.
struct ToolRun {
    int status;
    QStringList out;
};

// The folder lets a test pass bare file names, which the tool repeats in its output, so the
// expected lines need no full paths.
ToolRun RunTool(const QStringList& arguments, const QString& folder = QString()) {
    QProcess tool;
    tool.setWorkingDirectory(folder);
    // Starts from a copy of the current environment, because setProcessEnvironment replaces the
    // whole of it and the tool may need the other variables to start.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QPA_PLATFORM")); // the tool chooses its own
    // With no display named, the tool has to do its measuring without a window system to connect
    // to.
    environment.remove(QStringLiteral("DISPLAY"));
    tool.setProcessEnvironment(environment);
    tool.start(QStringLiteral(CHECK_TOOL), arguments);
    // Allows a minute; a tool that cannot be started fails here too. It is not a fatal check
    // because those return without a value, which a function with a result does not permit.
    EXPECT_TRUE(tool.waitForFinished(60000));
    // A Windows console program's lines end in CR LF.
    const QString out = QString::fromUtf8(tool.readAllStandardOutput())
                            .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Blank lines are dropped along with the empty piece after the last line end, so these tests
    // do not notice a change in the spacing of the output.
    return {tool.exitCode(), out.split(u'\n', Qt::SkipEmptyParts)};
}

// A finding takes two lines, itself and its hint, and a file closes with its summary; the clean
// file has the summary alone. One file with an error makes the whole run exit with 1, even though
// the other has none.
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

// Quiet mode drops the warnings with their hints and the summaries. The file that has just a
// warning leaves no trace in the output, and the faulty one keeps its error and that error's hint.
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
    // Two files of three lines each: the warning, its hint and the summary.
    EXPECT_EQ(run.out.size(), 6);
    EXPECT_TRUE(run.out.last().endsWith(
        QStringLiteral("прочитан как UTF-8; ошибок: 0, предупреждений: 1")));
}

TEST(CheckToolTest, ReportPrintsTheTablesThenTheFindings) {
    const ToolRun run = RunTool({QStringLiteral("--report"), QStringLiteral("two-by-two.tst")},
                                QStringLiteral(FIXTURES_DIR "/report"));
    EXPECT_EQ(run.status, 0);
    // Filled in with the pattern, its total and the line of the threshold. The arg calls must come
    // in that order, since each one replaces the lowest marker left.
    const QString extreme = QStringLiteral("two-by-two.tst:3: предупреждение: ответы по кругу "
                                           "«%1» дают сумму %2 — крайнюю полосу (порог в строке "
                                           "%3)");
    const QString hint = QStringLiteral("    как исправить: чередуйте направление баллов "
                                        "неравномерно: по два-три вопроса в одну сторону");
    // The whole output is compared, so order and column widths count. The same verdict is cut
    // after "то" in the first table and after "прогулок" in the second, whose columns leave it
    // less room. Just the two patterns that land in an outer band bring a warning; the two
    // alternating ones total 1, in the middle.
    EXPECT_EQ(
        run.out,
        (QStringList{
            QStringLiteral("two-by-two.tst"),
            QStringLiteral("  Вопросов × ответов: 2 × 2"),
            QStringLiteral("  Равновероятных бланков ответов: 4"),
            QStringLiteral("  Суммы баллов: от 0 до 2"),
            QStringLiteral("  Полоса  Суммы  Доля бланков  Вердикт"),
            QStringLiteral("       1  0            25,0 %  Ни одного «да»"),
            QStringLiteral("       2  1            50,0 %  Одно «да» из двух: то ли любитель "
                           "прогулок, то…"),
            QStringLiteral("       3  2            25,0 %  Два «да»"),
            QStringLiteral("  Ответы по кругу  Сумма  Полоса  Вердикт"),
            QStringLiteral("  1, 1…                2       3  Два «да»"),
            QStringLiteral("  2, 2…                0       1  Ни одного «да»"),
            QStringLiteral("  1, 2, 1, 2…          1       2  Одно «да» из двух: то ли любитель "
                           "прогулок…"),
            QStringLiteral("  2, 1, 2, 1…          1       2  Одно «да» из двух: то ли любитель "
                           "прогулок…"),
            extreme.arg(QStringLiteral("1, 1…")).arg(2).arg(22),
            hint,
            extreme.arg(QStringLiteral("2, 2…")).arg(0).arg(14),
            hint,
            QStringLiteral("two-by-two.tst: прочитан как Windows-1251; ошибок: 0, "
                           "предупреждений: 2"),
        }));
}

TEST(CheckToolTest, ReportOfAFileWithErrorsIsItsFindings) {
    const ToolRun run = RunTool({QStringLiteral("--report"), QStringLiteral("with-errors.tst"),
                                 QStringLiteral("negative.tst")},
                                QStringLiteral(FIXTURES_DIR "/report"));
    EXPECT_EQ(run.status, 1);
    // Finds the line that consists of the file's name alone, which heads its table; lines that
    // merely begin with the name do not match.
    const qsizetype next = run.out.indexOf(QStringLiteral("negative.tst"));
    // Index 0 fails as well as -1, because the faulty file was given first and its lines have to
    // come before.
    ASSERT_GT(next, 0) << "the next file has its table";
    const QStringList faulty = run.out.mid(0, next);
    EXPECT_EQ(faulty.first(),
              QStringLiteral("with-errors.tst: таблицы нет, пока в файле есть ошибки"));
    EXPECT_TRUE(faulty.contains(QStringLiteral("with-errors.tst:18: ошибка: последний порог 2 "
                                               "не больше наибольшей суммы 2")));
    EXPECT_EQ(faulty.last(), QStringLiteral("with-errors.tst: прочитан как Windows-1251; "
                                            "ошибок: 1, предупреждений: 4"));
    // The word stands in the headings of both tables, so its absence shows that neither was
    // printed for the faulty file.
    EXPECT_FALSE(faulty.join(u'\n').contains(QStringLiteral("Полоса")));
}

// Every line of a table within 80 columns, whatever the file holds.
TEST(ReportTest, TablesFitEightyColumns) {
    std::vector<TestProfile> profiles;
    const QDir data(QStringLiteral(SHIPPED_DATA_DIR));
    for (const QString& name : data.entryList({QStringLiteral("*.tst")}, QDir::Files))
        profiles.push_back(ProfileTest(CheckFile(data.filePath(name), nullptr)));
    // A folder that is missing or empty gives an empty list, and the width check would then pass
    // without looking at the shipped files. Adding or removing one means changing this number.
    ASSERT_EQ(profiles.size(), 10u);
    for (const char* name : {"two-by-two", "three-answers", "negative", "unreachable-band"})
        profiles.push_back(ProfileTest(CheckFile(
            QStringLiteral(FIXTURES_DIR "/report/%1.tst").arg(QString::fromUtf8(name)), nullptr)));
    profiles.push_back(
        ProfileTest(CheckFile(QStringLiteral(FIXTURES_DIR "/check/too-many-totals.tst"), nullptr)));
    profiles.push_back(ProfileTest(Uniform(40, {0, 1, 2}, {40, 41, 81})));
    profiles.push_back(ProfileTest(Uniform(41, {0, 1, 2}, {41, 42, 83})));
    // Must stay the last one added, since the check for the widest numbers takes profiles.back().
    // Seven questions scoring INT32_MIN make 7 × -2147483648 = -15032385536, a total that needs 64
    // bits and twelve columns.
    profiles.push_back(ProfileTest(Uniform(7, {INT32_MIN, INT32_MAX, 0}, {INT32_MIN, 0, 1})));
    for (const TestProfile& profile : profiles) {
        const QStringList lines = FormatProfile(QStringLiteral("x.tst"), profile);
        for (const QString& line : lines)
            EXPECT_LE(line.size(), kReportWidth) << line.toStdString();
    }
    // The widest numbers leave the verdict its column, cut with «…».
    const QStringList widest = FormatProfile(QStringLiteral("x.tst"), profiles.back());
    // The first band ends just below its threshold of INT32_MIN. That total can be reached: two
    // answers of INT32_MIN, one of INT32_MAX and four zeros add up to -2147483649.
    EXPECT_TRUE(std::any_of(widest.begin(), widest.end(), [](const QString& line) {
        return line.contains(QStringLiteral("-15032385536 – -2147483649"));
    }));
}

TEST(CheckToolTest, WithoutFilesSaysHowToUseIt) {
    EXPECT_EQ(RunTool({}).status, 2);
    // An option does not count as a file. Status 2 keeps wrong usage apart from 1, which reports
    // errors in a file.
    EXPECT_EQ(RunTool({QStringLiteral("--quiet")}).status, 2);
}

} // namespace
