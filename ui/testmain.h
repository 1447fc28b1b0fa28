// SPDX-License-Identifier: MIT
#pragma once

#include "engine/testformat.h"
#include "platform/controls.h"
#include "platform/forms.h"

#include <QMenu>

#include <cstdint>
#include <vector>

struct CatalogueRow;

// The main window: the catalogue of tests, the question panel and the result
// view stacked over one another, a menu bar, and every handler and test operation.
class TForm1 : public TForm {
    Q_OBJECT
public:
    TForm1();

    // Layers, bottom to top as created; the one in front is the one seen.
    TMemo* Memo;
    TPanel* pnTest;
    TPanel* pnMenu;

    TLabel* lbQuest;
    TBevel* Bevel1;
    TLabel* lbOne;
    TLabel* lbTwo;
    TLabel* lbThree;
    // lbOne, lbTwo, lbThree, for code that treats every answer alike.
    std::array<TLabel*, MaxAnswerCount> Answers() const { return {lbOne, lbTwo, lbThree}; }
    // The answers the question in front has: the first ShownAnswers() of Answers().
    int ShownAnswers() const;
    // Below the answers: how far the test has gone, and a step back.
    TLabel* lbProgress;
    TLabel* lbBack;

    // The titles the design names; Titles() holds every row of the catalogue.
    TLabel* Label1;
    TLabel* Label2;
    TLabel* Label9;
    TLabel* Label6;
    TLabel* Label4;
    TLabel* Label8;
    TLabel* Label5;
    TLabel* Label7;
    TLabel* Label3;
    TLabel* Label16;

    QMenuBar* MainMenu1;
    QMenu* N1;
    TMenuItem* N5;
    QAction* N6;
    TMenuItem* N4;
    QMenu* N2;
    TMenuItem* N3;
    TMenuItem* N7;

    // Catalogue: each title starts its test.
    void Label1Click(TObject* Sender);
    void Label2Click(TObject* Sender);
    void Label3Click(TObject* Sender);
    void Label4Click(TObject* Sender);
    void Label5Click(TObject* Sender);
    void Label6Click(TObject* Sender);
    void Label7Click(TObject* Sender);
    void Label8Click(TObject* Sender);
    void Label9Click(TObject* Sender);
    void Label16Click(TObject* Sender);
    // Starts the test of the title clicked; the click of a title the design does
    // not name.
    void TitleClick(TObject* Sender);
    // Shared by all titles; they act on the sender only.
    void Label1MouseMove(TObject* Sender, int X, int Y);
    void Label1MouseLeave(TObject* Sender);
    void Label1Exit(TObject* Sender);

    // Question panel.
    void lbOneClick(TObject* Sender);
    void lbTwoClick(TObject* Sender);
    void lbThreeClick(TObject* Sender);
    void lbOneMouseMove(TObject* Sender, int X, int Y);
    void lbTwoMouseMove(TObject* Sender, int X, int Y);
    void lbThreeMouseMove(TObject* Sender, int X, int Y);
    void pnTestMouseMove(TObject* Sender, int X, int Y);
    void lbBackClick(TObject* Sender);
    void lbBackMouseMove(TObject* Sender, int X, int Y);
    void lbBackMouseLeave(TObject* Sender);

    // Menu.
    void N5Click(TObject* Sender);
    void N4Click(TObject* Sender);
    // Help: the keys, and what the program is.
    void N3Click(TObject* Sender);
    void N7Click(TObject* Sender);

    // Keys run what clicks and mouse moves run: on the catalogue, arrows and Tab
    // move the underline, Enter or Space starts the underlined test, 1…9 and 0
    // start a test directly; on a question, arrows and Tab move the lime
    // highlight, Enter or Space choose the lit answer, 1, 2, 3 choose directly;
    // Backspace takes back the last answer; Escape goes back to the catalogue. A
    // held key starts, answers or goes back once.
    void FormKeyDown(TObject* Sender, int& Key, Qt::KeyboardModifiers Shift, bool Repeat);

    // The test run, over the test loaded into Memo->Lines.
    void NewTest();
    void ReadQuest();
    void AnswerQuest(int32_t Score);
    // Takes back the last answer and shows its question again; nothing on the first.
    void UndoAnswer();
    // The progress and the step back for the question QuestIndex.
    void ShowProgress();
    void TestResult();
    void SelectResult();

    // The titles from top to bottom, one for each row of the catalogue.
    const std::vector<TLabel*>& Titles() const { return titles_; }

private:
    void CreateMenu();
    void CreateCatalogue();
    void CreateQuestionPanel();
    void CreateMemo();
    void CreateProgressStrip();
    TLabel* AddTitle(const CatalogueRow& row);
    TLabel* AddQuestionLabel(const QRect& geometry, const QString& name, const QColor& color);
    void HighlightAnswer(TLabel* answer);

    void CatalogueKeyDown(int& Key, bool Repeat);
    void QuestionKeyDown(int& Key, bool Repeat);
    TLabel* UnderlinedTitle() const;
    void MoveTitleUnderline(int step);
    TLabel* LitAnswer() const;
    void MoveAnswerHighlight(int step);

    std::vector<TLabel*> titles_;
};

extern TForm1* Form1;
