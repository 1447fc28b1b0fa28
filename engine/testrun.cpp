// SPDX-License-Identifier: MIT
#include "engine/resultwalk.h"
#include "engine/teststate.h"
#include "platform/access.h"
#include "platform/datafolder.h"
#include "platform/dialogs.h"
#include "platform/sysutils.h"
#include "ui/testmain.h"

QString TestFile;
int32_t QuestCount = 0;
int32_t AnswerCount = 0;
int32_t QuestIndex = 0;
int64_t TotalScore = 0;
int32_t ScoreOne = 0;
int32_t ScoreTwo = 0;
int32_t ScoreThree = 0;
bool ResultFound = false;
std::vector<int32_t> ChosenScores;

// Every step below may throw EConvertError from a number line; what was done
// before the failing step stands, and the handler that called it ends there.

void TForm1::NewTest() {
    ResultFound = false;
    Memo->hide();
    Memo->SetAlignment(Qt::AlignLeft);
    Memo->SetWordWrap(false);
    Memo->Lines.Clear();
    TestFile = DataFolderPath() + TestFile;
    if (!FileExists(TestFile)) {
        ShowMessage(QStringLiteral("Файл с описанием теста не найден."));
        return;
    }
    Memo->Lines.LoadFromFile(TestFile);
    QuestCount = StrToInt(Memo->Lines[0]);
    AnswerCount = StrToInt(Memo->Lines[1]);
    if (AnswerCount != 2 && AnswerCount != 3) {
        Memo->Lines.Clear();
        ShowMessage(QStringLiteral("Файл с описанием теста повреждён: "
                                   "у каждого вопроса должно быть два или три ответа."));
        return;
    }
    lbThree->setVisible(AnswerCount == 3);
    QuestIndex = 0;
    TotalScore = 0;
    ChosenScores.clear();
    ReadQuest();
    pnTest->raise();
}

void TForm1::ReadQuest() {
    const int64_t first = QuestionLine(AnswerCount, QuestIndex);
    const TStrings& lines = Memo->Lines;
    ShowProgress();
    lbQuest->SetCaption(lines[first]);
    lbOne->SetCaption(lines[first + 1]);
    ScoreOne = StrToInt(lines[first + 2]);
    lbTwo->SetCaption(lines[first + 3]);
    ScoreTwo = StrToInt(lines[first + 4]);
    if (AnswerCount == 3) {
        lbThree->SetCaption(lines[first + 5]);
        ScoreThree = StrToInt(lines[first + 6]);
    }
    // The focus coming to the question makes a screen reader read it out. A reader
    // does not read a new text in the control it is on, so when the question has the
    // focus already, the focus goes to the panel, which is named by the question too.
    pnTest->setAccessibleName(WithoutAccelerators(lbQuest->Caption()));
    (lbQuest->hasFocus() ? static_cast<QWidget*>(pnTest) : lbQuest)->setFocus();
}

void TForm1::AnswerQuest(int32_t Score) {
    TotalScore += Score;
    ChosenScores.push_back(Score);
    ++QuestIndex;
    if (QuestIndex < QuestCount)
        ReadQuest();
    else
        TestResult();
}

// The question comes again from the lines still loaded; its numbers were read once
// already, so this cannot fail.
void TForm1::UndoAnswer() {
    if (QuestIndex <= 0 || ChosenScores.empty())
        return;
    TotalScore -= ChosenScores.back();
    ChosenScores.pop_back();
    --QuestIndex;
    ReadQuest();
}

void TForm1::TestResult() {
    Memo->setEnabled(false);
    ScoreOne = 0;
    ScoreTwo = 0;
    ScoreThree = 0;
    ChosenScores = {};
    // Header, questions and spacer go in one step: the same as deleting line 0 n times.
    const int64_t n = QuestionLine(AnswerCount, QuestCount) + 1;
    if (n > 0)
        Memo->Lines.DeleteFirst(n);
    Memo->SetAlignment(Qt::AlignHCenter);
    Memo->SetWordWrap(true);
    Memo->show();
    Memo->raise();
    while (!ResultFound)
        SelectResult();
    Memo->setEnabled(true);
}

void TForm1::SelectResult() {
    if (SelectResultStep(Memo->Lines, TotalScore))
        ResultFound = true;
}
