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
    int differing = 0;
    for (qsizetype length = 1; length <= sentence.size(); length += 3) {
        const QStringList verdict{headline, QString(), sentence.left(length)};
        const QStringList thrice = verdict + verdict + verdict;
        EXPECT_EQ(room.VerdictFits(verdict), VerdictFitsAsDrawn(*form.Memo, verdict)) << length;
        EXPECT_EQ(room.VerdictFits(thrice), VerdictFitsAsDrawn(*form.Memo, thrice)) << length;
        differing += VerdictFitsAsDrawn(*form.Memo, thrice) ? 0 : 1;
    }
    EXPECT_GT(differing, 0);
}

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
