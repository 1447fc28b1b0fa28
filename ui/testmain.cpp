// SPDX-License-Identifier: MIT
#include "ui/testmain.h"

#include "engine/teststate.h"
#include "platform/access.h"
#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "ui/catalogue.h"

#include <QApplication>

#include <algorithm>
#include <cstring>

// Builds the main window in code and turns mouse and key events into steps of a multiple-choice
// test. Result view, question panel and title list are layers of one size, and the layer in front
// decides what a key means. A title's click stores its file in TestFile and calls NewTest; an
// answer's click hands its score to AnswerQuest. Keys go through the same click and mouse-move
// handlers, so both ways of working share one selection. That selection lives in the labels
// themselves: the underline marks the current title and lime the current answer, so restyling them
// changes what Enter picks.
TForm1* Form1 = nullptr;

namespace {

// The strip below the answers, which end at 227.
constexpr int StripTop = 255;
constexpr int StripHeight = 16;

// One sentence wherever the program introduces itself, the verdicts excepted.
const char* const Caution = "Эти тесты помогают взглянуть на себя со стороны, но не ставят "
                            "диагноз и не заменяют консультацию психолога.";

QRect QRectOf(const ClientRect& rect) {
    return {rect.left, rect.top, rect.width, rect.height};
}

// Binds a handler method to a control's event.
template <class Event, class... Args> Event Bind(TForm1* form, void (TForm1::*handler)(Args...)) {
    // Args come from the handler's own signature, so the int& Key of FormKeyDown stays a reference
    // here and clearing it reaches the code that raised the event. The raw form pointer is
    // captured, so the form must outlive the event.
    return [form, handler](Args... args) { (form->*handler)(args...); };
}

// The design's names of the titles: the member that keeps each and the handler
// its click runs, by the title's label in the catalogue.
struct DesignTitle {
    const char* label;
    // A pointer to a member, so that AddTitle can fill a different field of the form for each row
    // with one assignment.
    TLabel* TForm1::*member;
    void (TForm1::*click)(TObject*);
};

// A catalogue row whose label is not listed here still gets a working title: AddTitle then binds
// TitleClick directly.
const DesignTitle DesignTitles[] = {
    {"Label1", &TForm1::Label1, &TForm1::Label1Click},
    {"Label2", &TForm1::Label2, &TForm1::Label2Click},
    {"Label3", &TForm1::Label3, &TForm1::Label3Click},
    {"Label4", &TForm1::Label4, &TForm1::Label4Click},
    {"Label5", &TForm1::Label5, &TForm1::Label5Click},
    {"Label6", &TForm1::Label6, &TForm1::Label6Click},
    {"Label7", &TForm1::Label7, &TForm1::Label7Click},
    {"Label8", &TForm1::Label8, &TForm1::Label8Click},
    {"Label9", &TForm1::Label9, &TForm1::Label9Click},
    {"Label16", &TForm1::Label16, &TForm1::Label16Click},
};

// Returns a pointer into the constant table, valid for the whole run, or null for a row the table
// does not name.
const DesignTitle* DesignTitleOf(const CatalogueRow& row) {
    for (const DesignTitle& design : DesignTitles) {
        if (std::strcmp(design.label, row.label) == 0)
            return &design;
    }
    return nullptr;
}

// The digit keys of the catalogue as the help tells them: they reach the first ten titles.
QString DigitKeysHelp() {
    // Three cases: 12 rows give the text about the first ten tests, exactly 10 give "1…9 и 0", and
    // 7 give "1…7".
    if (CatalogueSize > 10)
        return QStringLiteral("цифры 1…9 и 0 сразу начинают первые десять тестов, по номеру в "
                              "списке");
    const QString digits =
        CatalogueSize == 10 ? QStringLiteral("1…9 и 0") : QStringLiteral("1…%1").arg(CatalogueSize);
    return QStringLiteral("цифры %1 сразу начинают тест с этим номером в списке").arg(digits);
}

} // namespace

TForm1::TForm1() : TForm(ClientWidth, ClientHeight) {
    setWindowTitle(QStringLiteral("Сборник психологических тестов"));
    setFont(SansSerifFont(10));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, clBtnFace());
    palette.setColor(QPalette::WindowText, clWindowText());
    setPalette(palette);
    CreateMenu();
    // Created bottom to top: a later sibling lies above the ones before it.
    CreateMemo();
    // The list is made after this panel and covers it, so the window opens on the list of tests.
    CreateQuestionPanel();
    CreateCatalogue();
    OnKeyDown = Bind<TKeyEvent>(this, &TForm1::FormKeyDown);
    setAccessibleDescription(
        QStringLiteral("Стрелки выбирают тест или ответ, Enter или пробел выбирают его, цифры "
                       "1, 2, 3 отвечают сразу, Backspace возвращает к прошлому вопросу, Escape "
                       "открывает список тестов, F1 показывает все клавиши."));
}

void TForm1::CreateMenu() {
    MainMenu1 = menuBar();
    // The menu bar and its drop-down speak the system's menu font, not the form's.
    MainMenu1->setFont(QApplication::font("QMenuBar"));
    N1 = MainMenu1->addMenu(QStringLiteral("Тесты"));
    // QMenu::addAction does not take ownership of an item, so the items are given the form rather
    // than the menu.
    N5 = new TMenuItem(QStringLiteral("Список тестов"), this);
    N5->OnClick = Bind<TNotifyEvent>(this, &TForm1::N5Click);
    N1->addAction(N5);
    N6 = N1->addSeparator();
    N4 = new TMenuItem(QStringLiteral("Выход"), this);
    N4->OnClick = Bind<TNotifyEvent>(this, &TForm1::N4Click);
    N1->addAction(N4);
    N2 = MainMenu1->addMenu(QStringLiteral("Справка"));
    N3 = new TMenuItem(QStringLiteral("Клавиши"), this);
    // F1 works through this shortcut, which is why FormKeyDown has no case for it.
    N3->setShortcut(Qt::Key_F1);
    N3->OnClick = Bind<TNotifyEvent>(this, &TForm1::N3Click);
    N2->addAction(N3);
    N7 = new TMenuItem(QStringLiteral("О программе"), this);
    N7->OnClick = Bind<TNotifyEvent>(this, &TForm1::N7Click);
    N2->addAction(N7);
}

void TForm1::CreateMemo() {
    Memo = new TMemo(Client());
    Memo->setGeometry(0, 0, ClientWidth, ClientHeight);
    Memo->setFont(SansSerifFont(11, fsBold));
    QPalette palette = Memo->palette();
    palette.setColor(QPalette::Base, clBlack);
    palette.setColor(QPalette::Text, clLime);
    Memo->setPalette(palette);
    Memo->setAccessibleName(QStringLiteral("Результат теста"));
    Memo->hide();
}

void TForm1::CreateQuestionPanel() {
    pnTest = new TPanel(Client());
    pnTest->setGeometry(0, 0, ClientWidth, ClientHeight);
    pnTest->SetColor(clBlack);
    pnTest->setAccessibleName(QStringLiteral("Вопрос"));
    pnTest->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::pnTestMouseMove);

    lbQuest = AddQuestionLabel(QRectOf(QuestionRect), QStringLiteral("lbQuest"), clYellow);
    // The question label covers part of the panel and gets its own mouse events. Sharing the
    // panel's handler makes an answer dim when the mouse moves from it onto the question.
    lbQuest->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::pnTestMouseMove);
    Bevel1 = new TBevel(pnTest);
    Bevel1->setGeometry(15, 83, 312, 3);
    lbOne = AddQuestionLabel(QRectOf(AnswerRects[0]), QStringLiteral("lbOne"), clSilver);
    lbOne->OnClick = Bind<TNotifyEvent>(this, &TForm1::lbOneClick);
    lbOne->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::lbOneMouseMove);
    lbTwo = AddQuestionLabel(QRectOf(AnswerRects[1]), QStringLiteral("lbTwo"), clSilver);
    lbTwo->OnClick = Bind<TNotifyEvent>(this, &TForm1::lbTwoClick);
    lbTwo->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::lbTwoMouseMove);
    lbThree = AddQuestionLabel(QRectOf(AnswerRects[2]), QStringLiteral("lbThree"), clSilver);
    lbThree->OnClick = Bind<TNotifyEvent>(this, &TForm1::lbThreeClick);
    lbThree->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::lbThreeMouseMove);
    CreateProgressStrip();
}

// Quiet grey, small and plain, so neither reads as an answer. The progress takes no
// mouse events: over it the mouse is over the bare panel, as it was before.
void TForm1::CreateProgressStrip() {
    lbProgress = new TLabel(pnTest, QStringLiteral("lbProgress"));
    lbProgress->setGeometry(0, StripTop, ClientWidth, StripHeight);
    lbProgress->setFont(SansSerifFont(11));
    SetFontColor(*lbProgress, clGray);
    lbProgress->SetAlignment(Qt::AlignCenter);
    lbProgress->setAttribute(Qt::WA_TransparentForMouseEvents);
    lbBack = new TLabel(pnTest, QStringLiteral("← Назад"));
    // The font has to be set before the geometry, because the width is measured with the label's
    // own metrics. The label is just as wide as its text, so a click beside it does not step back.
    lbBack->setFont(SansSerifFont(11));
    // The strip's height and centring, as the progress has: both lines share a baseline.
    lbBack->setGeometry(16, StripTop, lbBack->fontMetrics().horizontalAdvance(lbBack->Caption()),
                        StripHeight);
    lbBack->SetAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SetFontColor(*lbBack, clGray);
    lbBack->setCursor(Qt::PointingHandCursor);
    lbBack->OnClick = Bind<TNotifyEvent>(this, &TForm1::lbBackClick);
    lbBack->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::lbBackMouseMove);
    lbBack->OnMouseLeave = Bind<TNotifyEvent>(this, &TForm1::lbBackMouseLeave);
    lbBack->hide();
}

void TForm1::ShowProgress() {
    // QuestIndex counts from 0, so index 0 of 10 questions reads "Вопрос 1 из 10". It is widened
    // before 1 is added, so a 32-bit index cannot overflow.
    const QString progress =
        QStringLiteral("Вопрос %1 из %2").arg(int64_t(QuestIndex) + 1).arg(QuestCount);
    lbProgress->SetCaption(progress);
    // Read with the question, whichever of the two takes the focus.
    lbQuest->setAccessibleDescription(progress);
    pnTest->setAccessibleDescription(progress);
    // The label is about to be hidden, perhaps with the mouse still over it. Clearing the
    // underline here keeps it from coming back underlined on a later question.
    if (QuestIndex <= 0)
        SetFontStyle(*lbBack, 0);
    // QuestionKeyDown reads this visibility to decide whether Backspace may step back, so it is
    // more than decoration.
    lbBack->setVisible(QuestIndex > 0);
}

TLabel* TForm1::AddQuestionLabel(const QRect& geometry, const QString& name, const QColor& color) {
    // The name serves as the label's initial caption. The size stays fixed and longer text wraps
    // inside it.
    auto* label = new TLabel(pnTest, name);
    label->setGeometry(geometry);
    label->setFont(SansSerifFont(11, fsBold));
    SetFontColor(*label, color);
    label->SetAlignment(Qt::AlignCenter);
    label->SetWordWrap(true);
    return label;
}

// Titles are appended in catalogue order, so titles_[i] belongs to Catalogue[i]. TitleClick and
// the digit keys depend on that match; sorting or skipping titles here would start the wrong
// tests.
void TForm1::CreateCatalogue() {
    pnMenu = new TPanel(Client());
    pnMenu->setGeometry(0, 0, ClientWidth, ClientHeight);
    pnMenu->SetColor(clMenu());
    pnMenu->setAccessibleName(QStringLiteral("Список тестов"));
    for (const CatalogueRow& row : Catalogue)
        titles_.push_back(AddTitle(row));
}

// A title the design names is kept in its member and runs its own handler.
TLabel* TForm1::AddTitle(const CatalogueRow& row) {
    auto* label = new TLabel(pnMenu, QString::fromUtf8(row.caption));
    label->move(TitleLeft, row.top);
    label->setFont(SansSerifFont(13));
    SetFontColor(*label, clBlue);
    label->setCursor(Qt::PointingHandCursor);
    // The size follows the caption, which is why the title was given a position but no width or
    // height.
    label->SetAutoSize(true);
    const DesignTitle* design = DesignTitleOf(row);
    // The design's handlers end in TitleClick too, but pass the label kept in their member, so
    // that member has to be filled as well.
    label->OnClick = Bind<TNotifyEvent>(this, design ? design->click : &TForm1::TitleClick);
    if (design)
        this->*design->member = label;
    label->OnMouseMove = Bind<TMouseMoveEvent>(this, &TForm1::Label1MouseMove);
    label->OnMouseLeave = Bind<TNotifyEvent>(this, &TForm1::Label1MouseLeave);
    label->OnExit = Bind<TNotifyEvent>(this, &TForm1::Label1Exit);
    return label;
}

// This and the nine handlers like it ignore the sender and pass their own label, so a call with
// any argument starts the same test.
void TForm1::Label1Click(TObject*) {
    TitleClick(Label1);
}

void TForm1::Label2Click(TObject*) {
    TitleClick(Label2);
}

void TForm1::Label3Click(TObject*) {
    TitleClick(Label3);
}

void TForm1::Label4Click(TObject*) {
    TitleClick(Label4);
}

void TForm1::Label5Click(TObject*) {
    TitleClick(Label5);
}

void TForm1::Label6Click(TObject*) {
    TitleClick(Label6);
}

void TForm1::Label7Click(TObject*) {
    TitleClick(Label7);
}

void TForm1::Label8Click(TObject*) {
    TitleClick(Label8);
}

void TForm1::Label9Click(TObject*) {
    TitleClick(Label9);
}

void TForm1::Label16Click(TObject*) {
    TitleClick(Label16);
}

// The sender's position among the titles is its row number: the third title is at offset 2 and
// starts Catalogue[2].file.
void TForm1::TitleClick(TObject* Sender) {
    const auto title = std::find(titles_.begin(), titles_.end(), Sender);
    // A sender that is not a title leaves TestFile and the running test as they were.
    if (title == titles_.end())
        return;
    TestFile = QString::fromUtf8(Catalogue[title - titles_.begin()].file);
    NewTest();
}

// The keyboard focus follows the mouse, so keys go on from the title under it.
void TForm1::Label1MouseMove(TObject* Sender, int, int) {
    // The cast gives null for a null sender or one that is not a label, and the event is then
    // ignored.
    if (auto* title = qobject_cast<TLabel*>(Sender)) {
        SetFontStyle(*title, fsUnderline);
        // Taking the focus also makes the title that had it run Label1Exit, which removes its
        // underline, so two titles do not stay marked.
        title->setFocus(Qt::MouseFocusReason);
    }
}

void TForm1::Label1MouseLeave(TObject* Sender) {
    if (auto* title = qobject_cast<TLabel*>(Sender))
        SetFontStyle(*title, 0);
}

// The keyboard focus is shown as the mouse hover is, one title at a time.
void TForm1::Label1Exit(TObject* Sender) {
    Label1MouseLeave(Sender);
}

void TForm1::lbOneClick(TObject*) {
    AnswerQuest(ScoreOne);
}
void TForm1::lbTwoClick(TObject*) {
    AnswerQuest(ScoreTwo);
}
void TForm1::lbThreeClick(TObject*) {
    AnswerQuest(ScoreThree);
}

// The keyboard focus goes with the highlight; with no answer lit, to the question.
void TForm1::HighlightAnswer(TLabel* answer) {
    // All the answers are recoloured on each call, so at most one is lime. LitAnswer relies on
    // this to find the current answer.
    for (TLabel* label : Answers())
        SetFontColor(*label, label == answer ? clLime : clSilver);
    (answer ? answer : lbQuest)->setFocus(Qt::MouseFocusReason);
}

void TForm1::lbOneMouseMove(TObject*, int, int) {
    HighlightAnswer(lbOne);
}
void TForm1::lbTwoMouseMove(TObject*, int, int) {
    HighlightAnswer(lbTwo);
}
void TForm1::lbThreeMouseMove(TObject*, int, int) {
    HighlightAnswer(lbThree);
}
void TForm1::pnTestMouseMove(TObject*, int, int) {
    HighlightAnswer(nullptr);
}

void TForm1::lbBackClick(TObject*) {
    UndoAnswer();
}

// The step back is not an answer: the answers dim as over the bare panel.
void TForm1::lbBackMouseMove(TObject* Sender, int X, int Y) {
    pnTestMouseMove(Sender, X, Y);
    SetFontStyle(*lbBack, fsUnderline);
}

void TForm1::lbBackMouseLeave(TObject*) {
    SetFontStyle(*lbBack, 0);
}

// Brings the list to the front over whatever was shown. Nothing of the test's state is changed
// here; a new test begins with a title's click.
void TForm1::N5Click(TObject*) {
    pnMenu->show();
    pnMenu->raise();
}

void TForm1::N4Click(TObject*) {
    Close();
}

void TForm1::N3Click(TObject*) {
    // The text is put together at each opening, and its single %1 takes the digit range that fits
    // the catalogue's size.
    ShowTextBox(QStringLiteral("Клавиши"),
                QStringLiteral(
                    "Мышью: щёлкните название теста в списке, затем щёлкайте ответы. «Назад» "
                    "под ответами возвращает к прошлому вопросу, чтобы ответить на него заново.\n"
                    "\n"
                    "Одними клавишами:\n"
                    "В списке тестов: стрелки вниз и вверх (или Tab и Shift+Tab) выбирают тест, "
                    "Enter или пробел начинают его; %1.\n"
                    "На вопросе: 1, 2, 3 выбирают ответ; стрелки вниз и вверх (или Tab и "
                    "Shift+Tab) подсвечивают ответ, Enter или пробел выбирают подсвеченный; "
                    "Backspace возвращает к прошлому вопросу.\n"
                    "Везде: Escape открывает список тестов, F1 показывает эту справку.\n"
                    "\n"
                    "С программой экранного доступа первое нажатие Enter или пробела на вопросе "
                    "переходит к подсвеченному ответу, чтобы его было слышно, второе выбирает "
                    "его.\n"
                    "Enter или Escape закрывают это окно.")
                    .arg(DigitKeysHelp()));
}

// PSYTESTS_VERSION is joined to the literals around it, so it must be defined as a quoted string.
// The number of tests is written out in words here and does not follow CatalogueSize.
void TForm1::N7Click(TObject*) {
    ShowTextBox(QStringLiteral("О программе"),
                QStringLiteral("Психологические тесты\n"
                               "Версия " PSYTESTS_VERSION "\n"
                               "\n"
                               "Десять коротких тестов для самопроверки.\n") +
                    QString::fromUtf8(Caution) +
                    QStringLiteral("\n\n"
                                   "Лицензия MIT.\n"
                                   "© 2026 Разработчики psytests."));
}

namespace {

// +1 for the keys that move forward, -1 for those that move back, else 0.
int StepOf(int key) {
    // Qt reports Shift+Tab as Key_Backtab, so the direction can be told without looking at the
    // modifiers.
    switch (key) {
    case Qt::Key_Down:
    case Qt::Key_Tab:
        return 1;
    case Qt::Key_Up:
    case Qt::Key_Backtab:
        return -1;
    default:
        return 0;
    }
}

bool IsChoice(int key) {
    // Key_Return is the main Enter key and Key_Enter the one on the keypad.
    return key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space;
}

// 0 for the key 1, …, 8 for 9 and 9 for 0; -1 for any other key.
int DigitIndex(int key) {
    // Zero comes before 1 in the key codes but after 9 on the keyboard, so it needs its own case.
    if (key == Qt::Key_0)
        return 9;
    return key >= Qt::Key_1 && key <= Qt::Key_9 ? key - Qt::Key_1 : -1;
}

int Wrap(int index, int count) {
    // In C++ the remainder of a negative number is not positive, hence the added count: with 10
    // items, -1 gives (-1 + 10) % 10 = 9, and 10 gives 0. The count must be positive.
    return (index % count + count) % count;
}

} // namespace

// Setting Key to 0 marks it as taken; a key with no meaning here keeps its value.
void TForm1::FormKeyDown(TObject*, int& Key, Qt::KeyboardModifiers Shift, bool Repeat) {
    // Combinations with these modifiers are left to shortcuts and menus. Shift alone passes, as
    // Shift+Tab needs it.
    if (Shift & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return;
    // Checked before the layer in front is looked up, so Escape leads to the list from a question
    // and from a verdict alike.
    if (Key == Qt::Key_Escape) {
        N5Click(N5);
        Key = 0;
        return;
    }
    QWidget* front = FrontControl();
    if (front == pnMenu)
        CatalogueKeyDown(Key, Repeat);
    else if (front == pnTest)
        QuestionKeyDown(Key, Repeat);
    else if (StepOf(Key))
        Key = 0; // the verdict has nothing to move through
}

// A held key starts one test and answers one question: its repeats are taken and dropped.
void TForm1::CatalogueKeyDown(int& Key, bool Repeat) {
    const int digit = DigitIndex(Key);
    const int step = StepOf(Key);
    if (!step && !IsChoice(Key) && digit < 0)
        return;
    // Cleared only after digit and step were read from it, and also for keys that turn out to do
    // nothing, such as repeats.
    Key = 0;
    // Steps are handled before the repeat check, so a held arrow keeps moving through the titles.
    if (step) {
        MoveTitleUnderline(step);
    } else if (Repeat) {
        return;
    } else if (digit >= 0) {
        // With 5 titles the key 8 has index 7: it is taken, but no test starts.
        if (digit < int(titles_.size()))
            titles_[digit]->Click();
    } else if (TLabel* title = UnderlinedTitle()) {
        title->Click();
    } else {
        // Enter or Space with no title underlined marks the first one instead of starting a test
        // nobody picked.
        MoveTitleUnderline(1);
    }
}

void TForm1::QuestionKeyDown(int& Key, bool Repeat) {
    if (Key == Qt::Key_Backspace) {
        Key = 0;
        // On the first question the label is hidden, so Backspace is taken without effect.
        if (!Repeat && !lbBack->isHidden())
            lbBack->Click();
        return;
    }
    const int step = StepOf(Key);
    const int digit = DigitIndex(Key);
    // The key 3 has index 2 and answers; 4 has index 3 and is left alone.
    const bool answerKey = digit >= 0 && digit < MaxAnswerCount;
    if (!step && !IsChoice(Key) && !answerKey)
        return;
    Key = 0;
    if (step) {
        MoveAnswerHighlight(step);
    } else if (!Repeat) {
        // A digit picks its answer whether lit or not, while Enter and Space need a lit one. A
        // digit can name an answer this question lacks, so the click below is made only if the
        // label is not hidden.
        TLabel* answer = answerKey ? Answers()[digit] : LitAnswer();
        // An answer can be lit while the focus is still on the question. With assistive technology
        // active, the first Enter then just moves the focus to that answer; the second finds the
        // focus there and clicks it.
        const bool onQuestion = focusWidget() == lbQuest || focusWidget() == pnTest;
        if (!answer)
            MoveAnswerHighlight(1);
        else if (!answerKey && onQuestion && AssistiveTechnologyActive())
            answer->setFocus(Qt::OtherFocusReason); // read out before it can be chosen
        else if (!answer->isHidden())
            answer->Click();
    }
}

TLabel* TForm1::UnderlinedTitle() const {
    for (TLabel* title : titles_) {
        if (FontStyle(*title) & fsUnderline)
            return title;
    }
    return nullptr;
}

// With no title underlined, the first title in either direction.
void TForm1::MoveTitleUnderline(int step) {
    int next = 0;
    if (TLabel* current = UnderlinedTitle()) {
        const int at = int(std::find(titles_.begin(), titles_.end(), current) - titles_.begin());
        // With 10 titles, a step down from index 9 wraps to 0, and a step up from 0 wraps to 9.
        next = Wrap(at + step, int(titles_.size()));
        // The old underline is removed directly, so this works even if that title did not hold the
        // focus.
        Label1MouseLeave(current);
    }
    Label1MouseMove(titles_[next], 0, 0);
}

TLabel* TForm1::LitAnswer() const {
    for (TLabel* answer : Answers()) {
        // Hidden answers are passed over, so a colour left on one cannot be chosen with Enter.
        if (!answer->isHidden() && FontColor(*answer) == clLime)
            return answer;
    }
    return nullptr;
}

// As the mouse moving onto the next shown answer; with none lit, onto the first
// going down and the last going up.
void TForm1::MoveAnswerHighlight(int step) {
    const auto answers = Answers();
    const int shown = ShownAnswers();
    const TLabel* lit = LitAnswer();
    // With three answers shown and none lit, down starts at 0 and up at 2. If answer 0 is lit, the
    // loop replaces this: up gives Wrap(-1, 3) = 2. Hidden answers must come last in Answers(), as
    // indexes below shown are taken as visible.
    int next = step > 0 ? 0 : shown - 1;
    for (int i = 0; i < shown; ++i) {
        if (answers[i] == lit)
            next = Wrap(i + step, shown);
    }
    HighlightAnswer(answers[next]);
}

int TForm1::ShownAnswers() const {
    const auto answers = Answers();
    // isHidden asks about the label itself; isVisible would also be false whenever the panel or
    // window around it is not shown.
    return int(std::count_if(answers.begin(), answers.end(),
                             [](const TLabel* answer) { return !answer->isHidden(); }));
}
