// SPDX-License-Identifier: MIT
#include "engine/checker.h"

#include "engine/resultwalk.h"
#include "engine/testformat.h"
#include "platform/sysutils.h"

#include <algorithm>
#include <functional>
#include <limits>
#include <set>

namespace {

// Past these the set of totals is only bounded: a long test of varied scores
// would otherwise cost time and memory with every question.
constexpr size_t kMaxExactTotals = size_t(1) << 16;
// Limits the additions of a score to a total over a whole run, counted before each question is
// worked: 1000 totals and 3 scores cost 3000. ComputeTotals counts a question's distinct scores,
// CountSheets counts all of them.
constexpr int64_t kMaxTotalsWork = int64_t(1) << 24;

// Lies above every 32-bit threshold. It serves as the total that makes the walk's step pass a
// block, and as the open upper end of a last range with no separator.
constexpr int64_t kNoLimit = std::numeric_limits<int64_t>::max();

// The findings of one file, with lines counted from 0 as the format counts them.
class Findings {
public:
    void Error(int64_t index, const QString& message, const QString& hint) {
        list_.push_back({index + 1, Severity::Error, message, hint});
    }
    void Warning(int64_t index, const QString& message, const QString& hint) {
        list_.push_back({index + 1, Severity::Warning, message, hint});
    }
    // The checks pass over the file several times, so the list is not in line order. The stable
    // sort keeps findings of one line in the order they were made. The list is moved out, so this
    // is the last call on the object.
    std::vector<Finding> Sorted() {
        std::stable_sort(list_.begin(), list_.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        return std::move(list_);
    }

private:
    std::vector<Finding> list_;
};

QString Quoted(const QString& text) {
    // Texts over 40 UTF-16 units are cut to 40 before the ellipsis is added, so a long line from
    // the file cannot swamp the message.
    return QStringLiteral("«%1»").arg(text.size() > 40 ? text.left(40) + u'…' : text);
}

// The number in a line, or nothing; the same conversion the program runs.
bool ReadNumber(const TStrings& lines, int64_t index, int32_t& value) {
    // When the conversion throws, the assignment is not reached and value keeps what it held.
    // Exceptions other than EConvertError pass through to the caller.
    try {
        value = StrToInt(lines[index]);
        return true;
    } catch (const EConvertError&) {
        return false;
    }
}

QString NotANumber(const TStrings& lines, int64_t index) {
    // Tested before the line is quoted, since an index past the end has no text to show; a
    // one-line file gets here with index 1.
    if (index >= lines.Count())
        return QStringLiteral("файл кончился, а здесь должно стоять число");
    return QStringLiteral("%1 — не целое число").arg(Quoted(lines[index]));
}

const QString kNumberHint = QStringLiteral("оставьте в строке только целое число, например 12 "
                                           "или -3, без пробелов после него");

// Pairs are taken from the left: "&&" is a doubled sign and passes, while in "&&&" the third sign
// stands alone and gives true.
bool HasLoneAmpersand(const QString& text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != u'&')
            continue;
        // Steps over the second sign of a pair; otherwise the loop would meet it next and take it
        // for a lone one.
        if (i + 1 < text.size() && text[i + 1] == u'&')
            ++i;
        else
            return true;
    }
    return false;
}

bool HasTrailingBlank(const QString& text) {
    return text.endsWith(u' ') || text.endsWith(u'\t');
}

QString BreakName(QByteArrayView lineBreak) {
    if (lineBreak == "\r\n")
        return QStringLiteral("CR LF");
    return lineBreak == "\r" ? QStringLiteral("CR") : QStringLiteral("LF");
}

// Needs the raw bytes and line breaks beside the decoded text, because decoding hides both kinds
// of bad byte reported here.
void CheckBytesOfLines(const TStrings& lines, Findings& findings) {
    QByteArrayView firstBreak;
    bool mixedReported = false;
    for (int64_t i = 0; i < lines.Count(); ++i) {
        const QByteArrayView lineBreak = lines.LineBreak(i);
        // The first break that is not empty becomes the measure for the rest. A last line without
        // a break has an empty one and is not compared.
        if (firstBreak.isEmpty()) {
            firstBreak = lineBreak;
        } else if (!lineBreak.isEmpty() && lineBreak != firstBreak && !mixedReported) {
            findings.Warning(i,
                             QStringLiteral("строка кончается на %1, а первая — на %2: в файле "
                                            "смешаны концы строк")
                                 .arg(BreakName(lineBreak), BreakName(firstBreak)),
                             QStringLiteral("сохраните файл заново с одним видом концов строк "
                                            "(CR LF, как в Windows)"));
            // One warning is enough for the file; without the flag, a file with two kinds of break
            // could give one for nearly every line.
            mixedReported = true;
        }
        // Limited to Windows-1251, because in UTF-8 the byte 0x98 is an ordinary part of longer
        // characters.
        if (lines.Encoding() == TEncoding::Windows1251 && lines.LineBytes(i).contains('\x98'))
            findings.Warning(i,
                             QStringLiteral("байт 0x98 не обозначает никакой буквы в "
                                            "Windows-1251: на экране его не будет"),
                             QStringLiteral("уберите этот символ или сохраните файл в UTF-8"));
        // EF BF BD is the replacement character's own UTF-8 form. If the decoded line has the
        // character but the bytes lack this form, the decoder put it there in place of bytes it
        // could not read.
        if (lines.Encoding() == TEncoding::Utf8 && lines[i].contains(QChar::ReplacementCharacter) &&
            !lines.LineBytes(i).contains("\xEF\xBF\xBD"))
            findings.Warning(i,
                             QStringLiteral("в строке байты, которых нет в UTF-8: на экране "
                                            "будет «\uFFFD»"),
                             QStringLiteral("сохраните файл заново в UTF-8"));
    }
    if (lines.Encoding() == TEncoding::Utf8)
        findings.Warning(0,
                         QStringLiteral("файл в UTF-8: прежние версии программы читают только "
                                        "Windows-1251 и покажут его текст искажённым"),
                         QStringLiteral("чтобы файл шёл и в прежних версиях, сохраните его в "
                                        "кодировке Windows-1251"));
}

// offset: where the list starts in the file.
void CheckTextLine(const TStrings& lines, int64_t index, bool isLabel, Findings& findings,
                   int64_t offset = 0) {
    const QString text = lines[index];
    // Questions and answers come with isLabel true. Verdict lines come with false and may hold a
    // single sign without a warning.
    if (isLabel && HasLoneAmpersand(text))
        findings.Warning(offset + index,
                         QStringLiteral("одиночный «&» не будет виден и подчеркнёт следующую "
                                        "букву"),
                         QStringLiteral("чтобы показать сам знак, напишите «&&»"));
    if (HasTrailingBlank(text))
        findings.Warning(offset + index, QStringLiteral("пробелы в конце строки"),
                         QStringLiteral("удалите пробелы и табуляции после последнего слова"));
}

// Used for finding lines only after CheckHeader has returned true, when questions is positive and
// answers is a count that IsAnswerCount accepts.
struct Header {
    int32_t questions = 0;
    int32_t answers = 0;
};

// Both lines are examined before returning, so one run reports trouble in either. False ends the
// check of the file's structure, because the place of every later line follows from these two
// numbers.
bool CheckHeader(const TStrings& lines, Header& header, Findings& findings) {
    bool ok = true;
    if (!ReadNumber(lines, 0, header.questions)) {
        findings.Error(0, QStringLiteral("число вопросов: ") + NotANumber(lines, 0), kNumberHint);
        ok = false;
    } else if (header.questions <= 0) {
        findings.Error(0, QStringLiteral("число вопросов должно быть больше нуля"),
                       QStringLiteral("в первой строке напишите, сколько в тесте вопросов"));
        ok = false;
    }
    if (!ReadNumber(lines, 1, header.answers)) {
        findings.Error(1, QStringLiteral("число ответов: ") + NotANumber(lines, 1), kNumberHint);
        ok = false;
    } else if (!IsAnswerCount(header.answers)) {
        findings.Error(
            1,
            QStringLiteral("у вопроса может быть два или три ответа, а не %1").arg(header.answers),
            QStringLiteral("во второй строке напишите %1 или %2")
                .arg(MinAnswerCount)
                .arg(MaxAnswerCount));
        ok = false;
    }
    return ok;
}

// Reads every question; false when a score is not a number or the file ends early.
bool CheckQuestions(const TStrings& lines, const Header& header, const TextRoom* room,
                    Scores& scores, Findings& findings) {
    // A bad score only clears this flag, so later bad scores are reported in the same run; an
    // early end of the file returns at once.
    bool ok = true;
    for (int32_t i = 0; i < header.questions; ++i) {
        const int64_t first = QuestionLine(header.answers, i);
        // A question takes one line and each answer two, text then score, so the last score is 2 *
        // answers lines below the question. With two answers and first at 10 that is index 14, and
        // the list needs at least 15 lines.
        if (first + 2 * header.answers >= lines.Count()) {
            findings.Error(lines.Count(),
                           QStringLiteral("файл кончился на вопросе %1 из %2")
                               .arg(i + 1)
                               .arg(header.questions),
                           QStringLiteral("допишите вопросы или исправьте их число в первой "
                                          "строке"));
            return false;
        }
        CheckTextLine(lines, first, true, findings);
        if (room && !room->QuestionFits(lines[first]))
            findings.Warning(first, QStringLiteral("вопрос не помещается в своё место на экране"),
                             QStringLiteral("сократите вопрос"));
        std::vector<int32_t> question;
        for (int k = 0; k < header.answers; ++k) {
            // For the second answer k is 1: its text is at first + 3 and its score at first + 4.
            const int64_t text = first + 1 + 2 * k;
            CheckTextLine(lines, text, true, findings);
            if (room && !room->AnswerFits(k, lines[text]))
                findings.Warning(text, QStringLiteral("ответ не помещается в своё место на экране"),
                                 QStringLiteral("сократите ответ"));
            int32_t score = 0;
            if (ReadNumber(lines, text + 1, score)) {
                // A score that cannot be read is left out, which shifts the ones after it to lower
                // places. The false result keeps CheckTotals from working on such a question.
                question.push_back(score);
            } else {
                findings.Error(text + 1,
                               QStringLiteral("балл ответа: ") + NotANumber(lines, text + 1),
                               kNumberHint);
                ok = false;
            }
        }
        // Reached only for questions whose lines are all present, so CheckLines can tell an early
        // end by comparing the number of entries with the header.
        scores.push_back(std::move(question));
    }
    return ok;
}

// Passes the result section block by block as the verdict walk does, reading each
// threshold with the walk's own step; a bad threshold is reported and passed over.
std::vector<ResultBlock> ReadBlocks(const TStrings& lines, int64_t first, Findings& findings) {
    std::vector<ResultBlock> blocks;
    // The blocks are eaten from the front of a copy; the caller's list stays whole for the checks
    // that follow.
    TStrings rest = lines;
    // With no handler set, the deletions below notify nobody.
    rest.OnChange = nullptr;
    rest.DeleteFirst(first);
    // The file index of the front line of rest. It must advance by as many lines as each turn
    // removes, or findings would point at the wrong lines.
    int64_t line = first;
    while (rest.Count() > 0) {
        const int64_t separator = rest.IndexOf(ResultSeparator);
        const int64_t end = separator >= 0 ? separator : rest.Count();
        // The last value records whether a separator closes the block. ChosenRanges and
        // ChosenBlock leave a last block without one open upward.
        ResultBlock block{line, false, 0, {}, separator >= 0};
        block.valid = ReadNumber(rest, 0, block.threshold);
        if (!block.valid)
            findings.Error(line, QStringLiteral("порог: ") + NotANumber(rest, 0), kNumberHint);
        for (int64_t i = 1; i < end; ++i) {
            block.verdict << rest[i];
            // A separator spoiled by blanks gets its own warning from CheckSeparators; without
            // this test it would also be reported for trailing spaces.
            if (block.verdict.back().trimmed() != ResultSeparator)
                CheckTextLine(rest, i, false, findings, line);
        }
        // The block is moved away here, so the test below reads it back from the list.
        blocks.push_back(std::move(block));
        // A threshold with three verdict lines has its separator at 4, so the next block starts 5
        // lines further on.
        line += end + 1;
        // The walk's step is used only where it has a number to read and a separator to stop at;
        // other blocks are removed by count.
        if (blocks.back().valid && separator >= 0)
            SelectResultStep(rest, kNoLimit);
        else
            rest.DeleteFirst(end + 1);
    }
    return blocks;
}

// Works on the lines themselves, not on the blocks, since a finding here depends on a separator
// and its neighbour. A bad threshold is also reported by ReadBlocks on its own line; this error
// marks the «<» above it, which may have been meant as verdict text.
void CheckSeparators(const TStrings& lines, int64_t first, Findings& findings) {
    for (int64_t i = first; i < lines.Count(); ++i) {
        const QString text = lines[i];
        if (text == ResultSeparator) {
            int32_t threshold = 0;
            // Has to come before the threshold is read, because after a separator in the last line
            // there is nothing to read.
            if (i + 1 == lines.Count())
                findings.Error(i,
                               QStringLiteral("разделитель «<» в последней строке: сумма выше "
                                              "последнего порога вызовет ошибку"),
                               QStringLiteral("уберите последнюю строку «<»: последняя полоса "
                                              "может кончаться концом файла"));
            else if (!ReadNumber(lines, i + 1, threshold))
                findings.Error(i,
                               QStringLiteral("строка «<» закрывает полосу, но за ней идёт не "
                                              "порог: %1")
                                   .arg(Quoted(lines[i + 1])),
                               QStringLiteral("если «<» — часть вердикта, допишите к нему "
                                              "текст; иначе поставьте после него число порога"));
        } else if (text.trimmed() == ResultSeparator) {
            // Such a line does not close its block: the lines after it, a threshold included, are
            // read as verdict text.
            findings.Warning(i,
                             QStringLiteral("%1 — не разделитель из-за пробелов: полоса "
                                            "продолжится дальше")
                                 .arg(Quoted(text)),
                             QStringLiteral("разделитель — строка из одного знака «<» без "
                                            "пробелов"));
        }
    }
}

// The totals a block is chosen for: [low, high), given the walk's order; walked is
// false for blocks after a bad threshold, which the walk never passes.
struct Range {
    int64_t low;
    int64_t high;
    bool walked;
};

// Turns thresholds into half-open ranges by carrying the highest threshold passed so far.
// Thresholds 10, 20, 15 and 30 give ranges up to 10, from 10 to 20, from 20 to 20, which is empty,
// and from 20 to 30. The list must not be empty, since its last block is read; both callers return
// early in that case.
std::vector<Range> ChosenRanges(const std::vector<ResultBlock>& blocks) {
    std::vector<Range> ranges;
    int64_t passed = std::numeric_limits<int64_t>::min(); // totals below this were chosen
    bool stopped = false;
    for (const ResultBlock& block : blocks) {
        // Once set it stays set, so the block with the bad threshold and those below it are marked
        // as not walked.
        stopped = stopped || !block.valid;
        if (stopped) {
            ranges.push_back({0, 0, false});
            continue;
        }
        ranges.push_back({passed, std::max<int64_t>(passed, block.threshold), true});
        passed = std::max<int64_t>(passed, block.threshold);
    }
    // A last block without a separator takes whatever total comes to it. With one, totals at or
    // above the highest threshold fall in no range.
    if (!stopped && !blocks.back().separated)
        ranges.back().high = kNoLimit;
    return ranges;
}

// True for an empty list as well, so a threshold followed at once by a separator counts as blank.
bool IsBlank(const QStringList& verdict) {
    return std::all_of(verdict.begin(), verdict.end(),
                       [](const QString& line) { return line.trimmed().isEmpty(); });
}

// Sets the totals the answers can give against the ranges of the blocks, then tries the simple
// answer rhythms. It needs every score of every question, so CheckLines calls it only when all
// were read.
void CheckTotals(const Scores& scores, int answerCount, int64_t firstQuestion,
                 const std::vector<ResultBlock>& blocks, Findings& findings) {
    if (blocks.empty())
        return;
    const ReachableTotals totals = ComputeTotals(scores);
    const ResultBlock& last = blocks.back();
    // A threshold line holds 32 bits: past that, only smaller scores can help.
    constexpr int64_t largestThreshold = std::numeric_limits<int32_t>::max();
    // A block takes totals strictly below its threshold, so the last threshold must exceed the
    // greatest total: with a greatest total of 30 it has to be 31 or more.
    if (last.valid && totals.max >= last.threshold)
        findings.Error(
            last.line,
            QStringLiteral("последний порог %1 не больше наибольшей суммы %2")
                .arg(last.threshold)
                .arg(totals.max),
            totals.max < largestThreshold
                ? QStringLiteral("поставьте последним порогом %1 или больше").arg(totals.max + 1)
                : QStringLiteral("порог больше %1 записать нельзя: уменьшите баллы ответов, "
                                 "чтобы наибольшая сумма была меньше %1")
                      .arg(largestThreshold));
    const std::vector<Range> ranges = ChosenRanges(blocks);
    for (size_t b = 0; b < blocks.size(); ++b) {
        const Range range = ranges[b];
        // The bad threshold that stopped the walk is already an error, and what lies beyond it
        // cannot be judged until that is mended.
        if (!range.walked)
            continue;
        // A range is empty when the threshold is not above the highest one before it. Going on to
        // the next block spares this one a second warning about unreachable totals.
        if (range.low >= range.high) {
            findings.Warning(blocks[b].line,
                             QStringLiteral("эту полосу не выбирает ни одна сумма: её порог не "
                                            "выше порогов над ней"),
                             QStringLiteral("пороги должны расти от полосы к полосе"));
            continue;
        }
        int64_t reached = 0; // how many totals choose the block; -1: perhaps some
        int64_t example = 0;
        // The values are in rising order, so two binary searches find the stretch in the range.
        // The upper end is excluded: values 0, 2, 4, 6 and the range from 2 to 6 give two totals,
        // with 2 as the example.
        if (totals.exact) {
            const auto from =
                std::lower_bound(totals.values.begin(), totals.values.end(), range.low);
            const auto to = std::lower_bound(from, totals.values.end(), range.high);
            reached = to - from;
            if (reached > 0)
                example = *from;
        } else if (range.low <= totals.min && totals.min < range.high) {
            // The least total is certain to be reachable, by the lowest score in each question,
            // and the greatest likewise. A block holding either one is surely chosen, even when
            // the totals between are not listed.
            reached = 1, example = totals.min;
        } else if (range.low <= totals.max && totals.max < range.high) {
            reached = 1, example = totals.max;
        } else if (range.low <= totals.max && totals.min < range.high) {
            // The range lies between the least and greatest totals but holds neither, so without
            // the list nobody can say whether a total falls in it.
            reached = -1;
        }
        const int64_t thresholdLine = blocks[b].line;
        if (reached == 0) {
            // Certain without the list too: 0 is then left only for a range wholly outside the
            // least and greatest totals.
            findings.Warning(thresholdLine,
                             QStringLiteral("эту полосу не выбирает ни одна сумма: суммы "
                                            "бывают от %1 до %2")
                                 .arg(totals.min)
                                 .arg(totals.max),
                             QStringLiteral("сдвиньте порог или баллы так, чтобы полоса "
                                            "получала суммы, или уберите её"));
        } else if (reached < 0) {
            findings.Warning(thresholdLine,
                             QStringLiteral("полоса, возможно, достижима: сочетаний ответов "
                                            "слишком много для точного подсчёта сумм (от %1 "
                                            "до %2)")
                                 .arg(totals.min)
                                 .arg(totals.max),
                             QStringLiteral("проверьте полосу по баллам вручную"));
        } else if (IsBlank(blocks[b].verdict)) {
            // An error only where a total is known to choose the block; an empty verdict in a
            // block that is merely possible gets the warning above.
            findings.Error(thresholdLine,
                           QStringLiteral("сумма %1 выбирает пустой вердикт").arg(example),
                           QStringLiteral("напишите текст вердикта между порогом и «<»"));
        }
    }
    // A user who clicks by a simple rhythm should not get an extreme verdict.
    for (const AnswerPattern& pattern : RepeatingPatterns(scores, answerCount)) {
        // An index equal to the number of blocks means that none is chosen, and the test below
        // skips it along with the middle ones. With a single block, that block is both the first
        // and the last.
        const size_t chosen = ChosenBlock(blocks, pattern.total);
        if (chosen != 0 && chosen + 1 != blocks.size())
            continue;
        // The rhythm concerns the whole test, so the warning is placed at the first question for
        // want of a line of its own.
        findings.Warning(firstQuestion,
                         QStringLiteral("ответы по кругу «%1» дают сумму %2 — крайнюю "
                                        "полосу (порог в строке %3)")
                             .arg(PatternName(pattern.cycle))
                             .arg(pattern.total)
                             .arg(blocks[chosen].line + 1),
                         QStringLiteral("чередуйте направление баллов неравномерно: по два-три "
                                        "вопроса в одну сторону"));
    }
}

// Each threshold is compared with the nearest readable one above it, not with the highest. Of 10,
// 30, 20, 25 only 20 is an error here; for 25 CheckTotals warns that its range is empty.
void CheckThresholdOrder(const std::vector<ResultBlock>& blocks, Findings& findings) {
    const ResultBlock* previous = nullptr;
    for (const ResultBlock& block : blocks) {
        if (!block.valid)
            continue;
        if (previous && block.threshold <= previous->threshold)
            findings.Error(block.line,
                           QStringLiteral("порог %1 не больше предыдущего (%2 в строке %3)")
                               .arg(block.threshold)
                               .arg(previous->threshold)
                               .arg(previous->line + 1),
                           QStringLiteral("пороги должны строго расти от полосы к полосе"));
        // Moves on even after an error, so one threshold out of place does not make all those
        // below it errors.
        previous = &block;
    }
}

void CheckVerdictRoom(const std::vector<ResultBlock>& blocks, const TextRoom* room,
                      Findings& findings) {
    // Without a TextRoom there is nothing to measure against, and the checks of layout are left
    // out, as in CheckQuestions.
    if (!room)
        return;
    // A blank verdict is not measured. A verdict that is not blank has at least one line, so the
    // line after the threshold, where the warning goes, exists.
    for (const ResultBlock& block : blocks)
        if (!IsBlank(block.verdict) && !room->VerdictFits(block.verdict))
            findings.Warning(block.line + 1,
                             QStringLiteral("вердикт не помещается на экране целиком"),
                             QStringLiteral("сократите текст вердикта"));
}

// The stages run in the file's order, and each early return stands where the next stage could not
// find its lines. Checks that need only the result section still run when some scores are bad.
void CheckLines(const TStrings& lines, const TextRoom* room, Findings& findings,
                CheckReport& report) {
    CheckBytesOfLines(lines, findings);
    Header header;
    if (!CheckHeader(lines, header, findings))
        return;
    report.answerCount = header.answers;
    // A reference into the report: the questions read so far stay there even if a later stage
    // gives up.
    Scores& scores = report.scores;
    const bool scoresRead = CheckQuestions(lines, header, room, scores, findings);
    // Fewer entries than the header promises mean that the file ended inside the questions, which
    // is already reported; the result section cannot be located then.
    if (scores.size() < size_t(header.questions))
        return;
    // Asking for the question after the last one gives the line just past all the questions, which
    // is the spacer.
    const int64_t spacer = QuestionLine(header.answers, header.questions);
    // At least one line must follow the spacer: with the spacer at index 20 the list needs 22
    // lines.
    if (spacer + 1 >= lines.Count()) {
        findings.Error(lines.Count(),
                       spacer >= lines.Count()
                           ? QStringLiteral("нет строки-разделителя и раздела итогов")
                           : QStringLiteral("после строки-разделителя нет раздела итогов"),
                       QStringLiteral("после вопросов нужна одна любая строка, затем пороги "
                                      "и вердикты"));
        return;
    }
    report.blocks = ReadBlocks(lines, spacer + 1, findings);
    const std::vector<ResultBlock>& blocks = report.blocks;
    CheckSeparators(lines, spacer + 1, findings);
    CheckThresholdOrder(blocks, findings);
    CheckVerdictRoom(blocks, room, findings);
    if (scoresRead)
        CheckTotals(scores, header.answers, QuestionLine(header.answers, 0), blocks, findings);
}

// Shared by CheckFile and CheckBytes, which differ only in how the lines are loaded. A failed load
// becomes a finding of the report instead of an exception for the caller.
CheckReport Check(const std::function<void(TStrings&)>& load, const TextRoom* room) {
    CheckReport report;
    Findings findings;
    TStrings lines;
    try {
        load(lines);
    } catch (const Exception& e) {
        // The index -1 belongs to no line, so the message is printed with the file name alone.
        findings.Error(-1, e.Message(), QStringLiteral("проверьте путь к файлу и его размер"));
        report.findings = findings.Sorted();
        return report;
    }
    // Set only after loading has succeeded; FormatReport names the encoding only when it is set.
    report.read = true;
    report.encoding = lines.Encoding();
    CheckLines(lines, room, findings, report);
    report.findings = findings.Sorted();
    return report;
}

} // namespace

bool CheckReport::HasErrors() const {
    return std::any_of(findings.begin(), findings.end(),
                       [](const Finding& f) { return f.severity == Severity::Error; });
}

CheckReport CheckFile(const QString& path, const TextRoom* room) {
    // The lambda holds path by reference, which is enough because Check runs it before returning.
    return Check([&](TStrings& lines) { lines.LoadFromFile(path); }, room);
}

CheckReport CheckBytes(const QByteArray& bytes, const TextRoom* room) {
    return Check([&](TStrings& lines) { lines.LoadFromBytes(bytes); }, room);
}

QStringList FormatReport(const QString& file, const CheckReport& report, bool quiet) {
    QStringList out;
    int errors = 0;
    for (const Finding& f : report.findings) {
        const bool error = f.severity == Severity::Error;
        // Counted before the quiet test, so the warnings in the closing line can be worked out as
        // all findings less the errors.
        errors += error ? 1 : 0;
        if (quiet && !error)
            continue;
        const QString where = f.line > 0 ? QStringLiteral("%1:%2").arg(file).arg(f.line) : file;
        // One call fills in all three texts, so a percent sign followed by a digit inside a
        // message or file name is not taken for a place to fill.
        out << QStringLiteral("%1: %2: %3")
                   .arg(where, error ? QStringLiteral("ошибка") : QStringLiteral("предупреждение"),
                        f.message);
        out << QStringLiteral("    как исправить: ") + f.hint;
    }
    // Quiet output has no closing line, so a file with warnings alone gives an empty list.
    if (quiet)
        return out;
    const QString encoding = report.encoding == TEncoding::Utf8 ? QStringLiteral("UTF-8")
                                                                : QStringLiteral("Windows-1251");
    out << QStringLiteral("%1: %2; ошибок: %3, предупреждений: %4")
               .arg(file, report.read ? QStringLiteral("прочитан как ") + encoding
                                      : QStringLiteral("не прочитан"))
               .arg(errors)
               .arg(int(report.findings.size()) - errors);
    return out;
}

// Builds the sorted set of distinct totals question by question: scores 0, 1 and again 0, 1 give
// 0, 1, 2. The least and greatest totals are always complete; the list is given only while exact
// holds and is empty otherwise.
ReachableTotals ComputeTotals(const Scores& scores) {
    ReachableTotals totals;
    // The total before any question. Starting from an empty set would leave nothing to add scores
    // to, and no totals would ever appear.
    totals.values = {0};
    int64_t work = 0;
    std::vector<int64_t> next;
    for (const std::vector<int32_t>& question : scores) {
        // A question without scores adds nothing; it has no least score to read, and extending by
        // it would empty the set.
        if (question.empty())
            continue;
        totals.min += *std::min_element(question.begin(), question.end());
        totals.max += *std::max_element(question.begin(), question.end());
        // Goes on to the next question instead of leaving the loop, because the least and greatest
        // totals still need the remaining scores.
        if (!totals.exact)
            continue;
        // Equal scores lead to equal totals, so each score is tried once.
        const std::set<int32_t> distinct(question.begin(), question.end());
        work += int64_t(totals.values.size() * distinct.size());
        if (work > kMaxTotalsWork) {
            totals.exact = false;
            totals.values.clear();
            // Clearing alone would keep the memory of a set that is no longer wanted.
            totals.values.shrink_to_fit();
            continue;
        }
        next.clear();
        // Each score appends a shifted copy of the sorted totals, which is sorted in itself, and
        // merging it in keeps next sorted. Totals 0, 1 with scores 0, 1 give 0, 1, 1, 2.
        for (int32_t score : distinct) {
            const size_t middle = next.size();
            for (int64_t total : totals.values)
                next.push_back(total + score);
            std::inplace_merge(next.begin(), next.begin() + std::ptrdiff_t(middle), next.end());
        }
        // Removes only equal neighbours, so it depends on the order kept by the merges.
        next.erase(std::unique(next.begin(), next.end()), next.end());
        totals.values.swap(next);
        // Looked at after the question, so a set of exactly 65536 totals is still kept and used.
        if (totals.values.size() > kMaxExactTotals) {
            totals.exact = false;
            totals.values.clear();
        }
    }
    if (!totals.exact)
        totals.values.clear();
    return totals;
}

// Tries every cycle of one, two or three answers and adds up the scores it picks. With two answers
// and six or more questions there are 2 + 2 + 6 = 10 patterns. answerCount must be at least 1,
// because a digit turns over only on reaching it.
std::vector<AnswerPattern> RepeatingPatterns(const Scores& scores, int answerCount) {
    std::vector<AnswerPattern> patterns;
    // Two cycles of at most three that agree on six questions agree on all.
    std::set<std::vector<int>> seen;
    // In shorter tests different cycles can fill in the same sheet: over two questions 1, 2 and 1,
    // 2, 1 agree. The shorter cycle comes first and is the one kept.
    const size_t prefix = std::min<size_t>(scores.size(), 6);
    for (int period = 1; period <= 3; ++period) {
        std::vector<int> cycle(size_t(period), 0);
        for (;;) {
            std::vector<int> start;
            for (size_t i = 0; i < prefix; ++i)
                start.push_back(cycle[i % cycle.size()]);
            // A pair of equal answers, or three, is the cycle of one answer written out longer,
            // and that one has been listed already.
            const bool repeatsShorter =
                (period == 2 && cycle[0] == cycle[1]) ||
                (period == 3 && cycle[0] == cycle[1] && cycle[1] == cycle[2]);
            if (!repeatsShorter && seen.insert(start).second) {
                int64_t total = 0;
                for (size_t i = 0; i < scores.size(); ++i) {
                    const size_t answer = size_t(cycle[i % cycle.size()]);
                    // A question with fewer scores than the cycle's answer adds nothing.
                    if (answer < scores[i].size())
                        total += scores[i][answer];
                }
                patterns.push_back({cycle, total});
            }
            // The next cycle in counting order, the last answer turning fastest.
            size_t digit = cycle.size();
            // With two answers, 0, 1 turns its last digit back to 0 and raises the first, giving
            // 1, 0. From 1, 1 both digits turn back and digit ends at 0, which means the period is
            // finished.
            while (digit > 0 && ++cycle[digit - 1] == answerCount)
                cycle[--digit] = 0;
            if (digit == 0)
                break;
        }
    }
    return patterns;
}

// Returns the index of the first block whose threshold is above the total, or the number of blocks
// when there is none. With thresholds 10 and 20, a total of 10 goes to the second block. Callers
// must compare the result with the size before using it as an index.
size_t ChosenBlock(const std::vector<ResultBlock>& blocks, int64_t total) {
    for (size_t i = 0; i < blocks.size(); ++i) {
        // Blocks above a bad threshold can still be chosen; a total that gets as far as the bad
        // one has no block.
        if (!blocks[i].valid)
            return blocks.size();
        if (total < blocks[i].threshold)
            return i;
    }
    // A last block left open takes totals at or above its threshold too; after a closing separator
    // they have no block.
    if (!blocks.empty() && !blocks.back().separated)
        return blocks.size() - 1;
    return blocks.size();
}

// Writes the cycle twice so that the rhythm shows, counting answers from 1: the cycle 0, 1 becomes
// "1, 2, 1, 2…".
QString PatternName(const std::vector<int>& cycle) {
    QStringList answers;
    for (int round = 0; round < 2; ++round)
        for (int answer : cycle)
            answers << QString::number(answer + 1);
    return answers.join(QStringLiteral(", ")) + u'…';
}

namespace {

using TotalCount = std::pair<int64_t, uint64_t>;

// Every sheet of the questions so far extended by each answer of one more; equal
// totals are added together.
void AddQuestion(const std::vector<int32_t>& question, std::vector<TotalCount>& counts,
                 std::vector<TotalCount>& next) {
    // next is working space lent by the caller, so its memory serves again for the following
    // question.
    next.clear();
    // Equal scores are not joined, unlike in ComputeTotals: two answers worth 1 point are two
    // different sheets, and both must be counted.
    for (int32_t score : question) {
        const size_t middle = next.size();
        for (const TotalCount& count : counts)
            next.emplace_back(count.first + score, count.second);
        std::inplace_merge(
            next.begin(), next.begin() + std::ptrdiff_t(middle), next.end(),
            [](const TotalCount& a, const TotalCount& b) { return a.first < b.first; });
    }
    // Joins equal neighbours in place, writing never ahead of reading. Two questions scored 0, 1
    // give totals 0, 1, 1, 2 with one sheet each, which become 0 with 1, 1 with 2 and 2 with 1.
    size_t kept = 0;
    for (const TotalCount& count : next) {
        if (kept > 0 && next[kept - 1].first == count.first)
            next[kept - 1].second += count.second;
        else
            next[kept++] = count;
    }
    next.resize(kept);
    counts.swap(next);
}

} // namespace

// First finds the number of possible sheets, then how many of them give each total. The counts per
// total are handed over only if both stages stay within their limits.
SheetCounts CountSheets(const Scores& scores) {
    SheetCounts result;
    // No count exceeds the number of sheets, so when that fits, every count does.
    result.sheets = 1;
    for (const std::vector<int32_t>& question : scores) {
        if (question.empty())
            continue;
        // Dividing the limit shows beforehand whether the product would wrap; the test above has
        // ruled out a zero divisor.
        if (result.sheets > std::numeric_limits<uint64_t>::max() / question.size()) {
            result.status = SheetCounts::Status::TooManySheets;
            result.sheets = 0;
            return result;
        }
        result.sheets *= question.size();
    }
    // One sheet with nothing answered and a total of 0, which the questions then extend.
    std::vector<TotalCount> counts{{0, 1}}, next;
    int64_t work = 0;
    for (const std::vector<int32_t>& question : scores) {
        if (question.empty())
            continue;
        work += int64_t(counts.size() * question.size());
        // The size tested here is what the previous question left behind. The number of sheets is
        // already known and stays in the result, so Summary can print it without the shares.
        if (work > kMaxTotalsWork || counts.size() > kMaxExactTotals) {
            result.status = SheetCounts::Status::TooManyTotals;
            return result;
        }
        AddQuestion(question, counts, next);
    }
    // The loop tests the size only at the start of a question, so the table left by the last one
    // is tested here.
    if (counts.size() > kMaxExactTotals) {
        result.status = SheetCounts::Status::TooManyTotals;
        return result;
    }
    result.perTotal = std::move(counts);
    return result;
}

// Rounds to the nearest tenth: 1 of 3 gives digits 3, 3, 3 and 333, while 2 of 3 gives 666 and a
// remainder that rounds it to 667.
int64_t TenthsOfPercent(uint64_t part, uint64_t whole) {
    if (whole == 0)
        return 0;
    // Below this line part is less than whole, so whole - rest is at least 1 and cannot wrap.
    if (part >= whole)
        return 1000;
    // Long division, one decimal digit at a time; ten times the remainder is
    // added up modulo whole, so nothing wraps even near 2^64.
    int64_t tenths = 0;
    uint64_t rest = part;
    for (int place = 0; place < 3; ++place) {
        uint64_t times10 = 0;
        int digit = 0;
        for (int k = 0; k < 10; ++k) {
            // The same as asking whether times10 + rest reaches whole, written as a subtraction
            // because the sum could wrap. times10 stays below whole throughout.
            if (times10 >= whole - rest) {
                times10 -= whole - rest;
                ++digit;
            } else {
                times10 += rest;
            }
        }
        tenths = tenths * 10 + digit;
        rest = times10;
    }
    // Asks whether twice the remainder reaches whole, without doubling it. A half rounds up: 1 of
    // 2000 becomes 1 tenth.
    return rest >= whole - rest ? tenths + 1 : tenths;
}

namespace {

// The first line with any text, trimmed, stands for the verdict in the tables; a blank verdict
// gives an empty headline.
QString Headline(const QStringList& verdict) {
    for (const QString& line : verdict)
        if (!line.trimmed().isEmpty())
            return line.trimmed();
    return {};
}

// Bands of a test whose totals cannot be listed: the totals between their
// thresholds, within the reachable range.
void BandsByThresholds(const std::vector<ResultBlock>& blocks, int64_t lowest, int64_t highest,
                       std::vector<BandProfile>& bands) {
    // ChosenRanges reads the last block and must not be given an empty list.
    if (blocks.empty())
        return;
    const std::vector<Range> ranges = ChosenRanges(blocks);
    for (size_t b = 0; b < blocks.size(); ++b) {
        if (!ranges[b].walked)
            continue;
        BandProfile& band = bands[b];
        band.lowest = std::max(ranges[b].low, lowest);
        // Ranges exclude their upper end and bands include it, hence the 1. The range from 10 to
        // 20 with reachable totals from 12 to 40 gives the band 12 to 19.
        band.highest = ranges[b].high == kNoLimit ? highest : std::min(ranges[b].high - 1, highest);
        // Means here only that the range and the reachable totals overlap, not that some sheet is
        // known to land in the band.
        band.reached = band.lowest <= band.highest;
    }
}

} // namespace

// Gathers the figures that FormatProfile prints. Bands and blocks share their indexes, so
// ChosenBlock's answer serves for both. The source of the bands depends on how far counting got:
// sheets per total, else the bare list of totals, else the thresholds alone.
TestProfile ProfileTest(const CheckReport& report) {
    TestProfile profile;
    profile.questions = int32_t(report.scores.size());
    profile.answers = report.answerCount;
    const ReachableTotals totals = ComputeTotals(report.scores);
    profile.lowest = totals.min;
    profile.highest = totals.max;
    profile.counts = CountSheets(report.scores);
    const std::vector<ResultBlock>& blocks = report.blocks;
    for (const ResultBlock& block : blocks)
        profile.bands.push_back({Headline(block.verdict)});
    // Totals come in rising order, so a band's first total is its least.
    const auto add = [&](int64_t total, uint64_t sheets) {
        // A total that no block takes belongs to no band and is left out.
        const size_t chosen = ChosenBlock(blocks, total);
        if (chosen >= profile.bands.size())
            return;
        BandProfile& band = profile.bands[chosen];
        // Relies on the rising order: the first total sets the lower end, and each later one moves
        // the upper end.
        if (!band.reached)
            band.lowest = total;
        band.reached = true;
        band.highest = total;
        band.sheets += sheets;
    };
    if (profile.counts.status == SheetCounts::Status::Counted) {
        for (const auto& [total, sheets] : profile.counts.perTotal)
            add(total, sheets);
    } else if (totals.exact) {
        // The totals are known here but not their sheets, so the bands get exact limits and no
        // counts; Share prints a dash for them.
        for (int64_t total : totals.values)
            add(total, 0);
    } else {
        // Makes Summary add the note that the bands run from threshold to threshold without proof
        // that each total can occur.
        profile.rangesExact = false;
        BandsByThresholds(blocks, totals.min, totals.max, profile.bands);
    }
    // A pattern that no block takes keeps an index equal to the number of bands, which
    // PatternTable must test for.
    for (const AnswerPattern& pattern : RepeatingPatterns(report.scores, report.answerCount))
        profile.patterns.push_back({pattern, ChosenBlock(blocks, pattern.total)});
    return profile;
}

namespace {

const QString kIndent = QStringLiteral("  ");
const QString kGap = QStringLiteral("  ");

// A table in fixed columns: each cell padded to its column's width, the last
// column cut with «…» so that every line stays within the report's width.
class Table {
public:
    enum Align { Left, Right };
    // One alignment for each column, and at least one, since Lines takes the last column apart
    // from the rest.
    explicit Table(std::vector<Align> aligns) : aligns_(std::move(aligns)) {}
    // A row must have as many cells as there are alignments; Lines reads them by index.
    void Add(QStringList row) { rows_.push_back(std::move(row)); }
    QStringList Lines() const;

private:
    std::vector<Align> aligns_;
    std::vector<QStringList> rows_;
};

// A text from the file as one line of the terminal.
QString OneLine(QString text) {
    // Tabs, escapes and line breaks from the file would upset the columns. Each becomes one space,
    // so the length stays the same.
    for (QChar& c : text)
        if (c.category() == QChar::Other_Control)
            c = u' ';
    return text;
}

QString Shortened(const QString& text, qsizetype width) {
    if (text.size() <= width)
        return text;
    // One place is left for the ellipsis.
    QString cut = text.left(std::max<qsizetype>(width - 1, 0));
    // Whole words read better, unless that would leave too little.
    const qsizetype space = cut.lastIndexOf(u' ');
    // If the first character dropped is a space, the cut already falls at the end of a word.
    // Otherwise the broken word goes: "alpha beta gamma" at width 12 is cut after "beta " and
    // becomes "alpha beta…".
    if (!text[cut.size()].isSpace() && space > width / 2)
        cut.truncate(space);
    // Takes off spaces and punctuation left at the end, so that the ellipsis follows a word.
    while (!cut.isEmpty() && (cut.back().isSpace() || QStringLiteral(",;:—-").contains(cut.back())))
        cut.chop(1);
    return cut + u'…';
}

QStringList Table::Lines() const {
    const size_t last = aligns_.size() - 1;
    std::vector<qsizetype> widths(aligns_.size(), 0);
    // Header rows are rows like the others, so a column is at least as wide as its title. The last
    // column is not measured, as it gets what is left of the line.
    for (const QStringList& row : rows_)
        for (size_t c = 0; c < last; ++c)
            widths[c] = std::max(widths[c], row[qsizetype(c)].size());
    // The width taken before the last column, indent and gaps included; it is the same for every
    // row once the columns are padded.
    qsizetype used = kIndent.size();
    for (size_t c = 0; c < last; ++c)
        used += widths[c] + kGap.size();
    QStringList lines;
    for (const QStringList& row : rows_) {
        QString line = kIndent;
        for (size_t c = 0; c < last; ++c) {
            const QString& cell = row[qsizetype(c)];
            line += aligns_[c] == Right ? cell.rightJustified(widths[c])
                                        : cell.leftJustified(widths[c]);
            line += kGap;
        }
        line += Shortened(OneLine(row[qsizetype(last)]), kReportWidth - used);
        // An empty last cell would leave the padding of the columns before it at the end of the
        // line.
        while (line.endsWith(u' '))
            line.chop(1);
        lines << line;
    }
    return lines;
}

// "43 046 721": digits in threes, as Russian writes large numbers.
QString Grouped(uint64_t value) {
    QString digits = QString::number(value);
    // Goes from the right, so that an inserted space does not move the places still to come.
    // 1234567 gets spaces at 4 and then at 1; stopping above 0 keeps 123 from starting with one.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, u' ');
    return digits;
}

QString Totals(const BandProfile& band) {
    // The limits of a band that was not reached say nothing and must not be printed.
    if (!band.reached)
        return QStringLiteral("нет");
    if (band.lowest == band.highest)
        return QString::number(band.lowest);
    return QStringLiteral("%1 – %2").arg(band.lowest).arg(band.highest);
}

QString Share(const BandProfile& band, const SheetCounts& counts) {
    if (counts.status != SheetCounts::Status::Counted)
        return QStringLiteral("—");
    // No sheet at all is told apart from a share too small to show, which is printed below as less
    // than a tenth.
    if (band.sheets == 0)
        return QStringLiteral("0 %");
    const int64_t tenths = TenthsOfPercent(band.sheets, counts.sheets);
    if (tenths == 0)
        return QStringLiteral("<0,1 %");
    // The value is in tenths, so 333 is written as 33,3.
    return QStringLiteral("%1,%2 %").arg(tenths / 10).arg(tenths % 10);
}

QStringList Summary(const TestProfile& profile) {
    QStringList lines{
        kIndent +
        QStringLiteral("Вопросов × ответов: %1 × %2").arg(profile.questions).arg(profile.answers)};
    const QString sheets = QStringLiteral("Равновероятных бланков ответов: ");
    if (profile.counts.status == SheetCounts::Status::TooManySheets)
        lines << kIndent + sheets + QStringLiteral("больше 2^64 — доли не посчитаны");
    else
        lines << kIndent + sheets + Grouped(profile.counts.sheets);
    lines
        << kIndent +
               QStringLiteral("Суммы баллов: от %1 до %2").arg(profile.lowest).arg(profile.highest);
    // The number of sheets has been printed by then; only the division among the bands is missing.
    if (profile.counts.status == SheetCounts::Status::TooManyTotals)
        lines << kIndent + QStringLiteral("Доли не посчитаны: разных сумм слишком много для "
                                          "точного счёта за секунды");
    if (!profile.rangesExact)
        lines << kIndent + QStringLiteral("Суммы полос — от порога до порога: все ли они "
                                          "достижимы, не проверено");
    return lines;
}

QStringList BandTable(const TestProfile& profile) {
    Table table({Table::Right, Table::Left, Table::Right, Table::Left});
    table.Add({QStringLiteral("Полоса"), QStringLiteral("Суммы"), QStringLiteral("Доля бланков"),
               QStringLiteral("Вердикт")});
    for (size_t b = 0; b < profile.bands.size(); ++b) {
        const BandProfile& band = profile.bands[b];
        // Bands are numbered from 1 for the reader, and PatternTable uses the same numbers.
        table.Add(
            {QString::number(b + 1), Totals(band), Share(band, profile.counts), band.headline});
    }
    return table.Lines();
}

QStringList PatternTable(const TestProfile& profile) {
    Table table({Table::Left, Table::Right, Table::Right, Table::Left});
    table.Add({QStringLiteral("Ответы по кругу"), QStringLiteral("Сумма"), QStringLiteral("Полоса"),
               QStringLiteral("Вердикт")});
    for (const PatternLanding& landing : profile.patterns) {
        // Has to be known before the headline is looked up, because the index of a pattern without
        // a band lies past the end.
        const bool chosen = landing.band < profile.bands.size();
        table.Add(
            {PatternName(landing.pattern.cycle), QString::number(landing.pattern.total),
             chosen ? QString::number(landing.band + 1) : QStringLiteral("—"),
             chosen ? profile.bands[landing.band].headline : QStringLiteral("окно с ошибкой")});
    }
    return table.Lines();
}

} // namespace

QStringList FormatProfile(const QString& file, const TestProfile& profile) {
    QStringList lines{file};
    // The empty strings become blank lines between the summary and the two tables.
    lines << Summary(profile) << QString() << BandTable(profile) << QString()
          << PatternTable(profile);
    return lines;
}
