// SPDX-License-Identifier: MIT
#include "engine/teststate.h"
#include "platform/access.h"
#include "platform/graphics.h"
#include "support/testform.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace {

// Drives the test window by keys, mouse and accessibility actions and checks what the user and a
// screen reader would get. KeyFormTest resets the run's global state and activates a new window; a
// test then writes a description file, sends its input and reads back the front layer, the marked
// labels, the globals and the recorded boxes. The file has to exist before its title is started.
// Tables of cases feed the parameterised tests. The last part compares the verdict's text
// interface with a reference that works on the whole text.
enum class Layer { Catalogue, Question, Verdict };

const char* NameOf(Layer layer) {
    switch (layer) {
    case Layer::Catalogue:
        return "catalogue";
    case Layer::Question:
        return "question";
    case Layer::Verdict:
        return "verdict";
    }
    return "?";
}

// A bound of 100 followed by its text: the totals of a few points reached with it stay under the
// bound, so this one result serves them.
const QStringList kResults{"100", "Итог."};
// Each answer scores its own number, so after one answer TotalScore tells which was chosen: 3
// means the third.
const QStringList kThree{"1", "2", "3"};
const QStringList kTwo{"1", "2"};

// The window taking keys as a user gives them: to the control with the focus.
class KeyFormTest : public FormTest {
protected:
    KeyFormTest() {
        // The run's state outlives a window: start each case from nothing.
        TestFile.clear();
        QuestIndex = 0;
        TotalScore = 0;
        // Keys go to the focused control, and the focus is settled only once the window is active,
        // so the constructor waits for that. It uses EXPECT because the ASSERT macros cannot be
        // used in a constructor.
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }

    // Looked up anew for every key, because a key can change the layer and move the focus. With no
    // focused child the window itself gets the key.
    QWidget* Target() {
        QWidget* focus = form.focusWidget();
        return focus ? focus : &form;
    }
    // keyClick sends a press and a release, so two calls with one key are two separate presses and
    // not a held key.
    void Press(QKeyCombination key) {
        QTest::keyClick(Target(), key.key(), key.keyboardModifiers());
    }

    // Anything in front other than the catalogue or the question panel counts as the verdict.
    Layer FrontLayer() const {
        if (Front() == form.pnMenu)
            return Layer::Catalogue;
        return Front() == form.pnTest ? Layer::Question : Layer::Verdict;
    }
    // Collects every underlined title, so a test that expects one also fails when an old underline
    // was left behind.
    std::vector<const TLabel*> Underlined() const {
        std::vector<const TLabel*> titles;
        for (const TLabel* title : form.pnMenu->findChildren<TLabel*>()) {
            if (FontStyle(*title) & fsUnderline)
                titles.push_back(title);
        }
        return titles;
    }
    std::vector<const TLabel*> Lit() const {
        std::vector<const TLabel*> answers;
        for (const TLabel* answer : {form.lbOne, form.lbTwo, form.lbThree}) {
            if (FontColor(*answer) == clLime)
                answers.push_back(answer);
        }
        return answers;
    }
};

// Keys pressed on a layer, and what the user sees after them.
struct KeyCase {
    const char* name;
    int answers; // 0: keys start on the catalogue; 2 or 3: on the first question of such a test
    // A pointer to a member, because the table is built before any window exists; the test applies
    // it to its own form.
    TLabel* TForm1::*hover; // where the mouse rests before the keys, if anywhere
    std::vector<QKeyCombination> keys;
    Layer front;
    int questIndex;
    int64_t total;
    TLabel* TForm1::*marked; // the title underlined or the answer lit; null: none
    const char* file = "";   // the test file a title looked for, if any
};

void PrintTo(const KeyCase& c, std::ostream* os) {
    *os << c.name;
}

using Q = QKeyCombination;
const Q kDown{Qt::Key_Down}, kUp{Qt::Key_Up}, kTab{Qt::Key_Tab}, kBacktab{Qt::Key_Backtab},
    kEnter{Qt::Key_Return}, kSpace{Qt::Key_Space}, kEscape{Qt::Key_Escape}, k0{Qt::Key_0},
    k1{Qt::Key_1}, k2{Qt::Key_2}, k3{Qt::Key_3}, k4{Qt::Key_4};

// Catalogue rows follow the order in which keys visit the titles, not the label numbers: three
// Tabs reach Label9, and Down from Label4 gives Label8. Only exin.tst is written, so the keys 3
// and 0 leave the catalogue in front while TestFile still names the file looked for. In the
// question rows, k1 then k3 gives index 2 and total 1 + 3 = 4. Escape keeps both figures; they
// return to 0 when the next test starts, as in k2, Escape, k1.
const KeyCase kKeyCases[] = {
    // Catalogue.
    {"DownFirstUnderlinesTheFirstTitle",
     0,
     nullptr,
     {kDown},
     Layer::Catalogue,
     0,
     0,
     &TForm1::Label1},
    {"UpFirstAlsoUnderlinesTheFirstTitle",
     0,
     nullptr,
     {kUp},
     Layer::Catalogue,
     0,
     0,
     &TForm1::Label1},
    {"DownTwiceUnderlinesTheSecondTitle",
     0,
     nullptr,
     {kDown, kDown},
     Layer::Catalogue,
     0,
     0,
     &TForm1::Label2},
    {"TabMovesLikeDown", 0, nullptr, {kTab, kTab, kTab}, Layer::Catalogue, 0, 0, &TForm1::Label9},
    {"ShiftTabMovesBack",
     0,
     nullptr,
     {kDown, kDown, kBacktab},
     Layer::Catalogue,
     0,
     0,
     &TForm1::Label1},
    {"EnterWithNothingUnderlinedOnlyShowsTheFocus",
     0,
     nullptr,
     {kEnter},
     Layer::Catalogue,
     0,
     0,
     &TForm1::Label1},
    {"EnterStartsTheUnderlinedTest",
     0,
     nullptr,
     {kDown, kEnter},
     Layer::Question,
     0,
     0,
     nullptr,
     "data/exin.tst"},
    {"SpaceStartsTheUnderlinedTest", 0, nullptr, {kDown, kSpace}, Layer::Question, 0, 0, nullptr},
    {"OneStartsTheFirstTest", 0, nullptr, {k1}, Layer::Question, 0, 0, nullptr, "data/exin.tst"},
    {"ThreeStartsTheThirdTitleFromTheTop",
     0,
     nullptr,
     {k3},
     Layer::Catalogue,
     0,
     0,
     nullptr,
     "data/dosug2.tst"},
    {"ZeroStartsTheTenthTitle",
     0,
     nullptr,
     {k0},
     Layer::Catalogue,
     0,
     0,
     nullptr,
     "data/jumor.tst"},
    {"ControlWithADigitDoesNothing",
     0,
     nullptr,
     {Q(Qt::CTRL | Qt::Key_1)},
     Layer::Catalogue,
     0,
     0,
     nullptr},
    {"ALetterDoesNothing", 0, nullptr, {Q(Qt::Key_A)}, Layer::Catalogue, 0, 0, nullptr},
    {"KeysGoOnFromTheTitleUnderTheMouse",
     0,
     &TForm1::Label4,
     {kDown},
     Layer::Catalogue,
     0,
     0,
     &TForm1::Label8},
    {"EnterStartsTheTitleUnderTheMouse",
     0,
     &TForm1::Label1,
     {kEnter},
     Layer::Question,
     0,
     0,
     nullptr},

    // Question of three answers scoring 1, 2, 3.
    {"OneChoosesAnswerOne", 3, nullptr, {k1}, Layer::Question, 1, 1, nullptr},
    {"ThreeChoosesAnswerThree", 3, nullptr, {k3}, Layer::Question, 1, 3, nullptr},
    {"FourDoesNothing", 3, nullptr, {k4}, Layer::Question, 0, 0, nullptr},
    {"DownLightsTheFirstAnswer", 3, nullptr, {kDown}, Layer::Question, 0, 0, &TForm1::lbOne},
    {"UpLightsTheLastAnswer", 3, nullptr, {kUp}, Layer::Question, 0, 0, &TForm1::lbThree},
    {"DownWrapsAround",
     3,
     nullptr,
     {kDown, kDown, kDown, kDown},
     Layer::Question,
     0,
     0,
     &TForm1::lbOne},
    {"TabMovesTheHighlightToo",
     3,
     nullptr,
     {kTab, kTab, kBacktab},
     Layer::Question,
     0,
     0,
     &TForm1::lbOne},
    {"EnterChoosesTheLitAnswerWhichStaysLit",
     3,
     nullptr,
     {kDown, kDown, kEnter},
     Layer::Question,
     1,
     2,
     &TForm1::lbTwo},
    {"SpaceChoosesTheLitAnswer",
     3,
     nullptr,
     {kUp, kSpace},
     Layer::Question,
     1,
     3,
     &TForm1::lbThree},
    {"EnterWithNothingLitOnlyLightsTheFirst",
     3,
     nullptr,
     {kEnter},
     Layer::Question,
     0,
     0,
     &TForm1::lbOne},
    {"KeysGoOnFromTheAnswerUnderTheMouse",
     3,
     &TForm1::lbTwo,
     {kDown},
     Layer::Question,
     0,
     0,
     &TForm1::lbThree},
    {"EnterChoosesTheAnswerUnderTheMouse",
     3,
     &TForm1::lbTwo,
     {kEnter},
     Layer::Question,
     1,
     2,
     &TForm1::lbTwo},
    {"EscapeShowsTheCatalogue", 3, nullptr, {k1, kEscape}, Layer::Catalogue, 1, 1, nullptr},
    {"TheLastAnswerShowsTheVerdict", 3, nullptr, {k1, k3}, Layer::Verdict, 2, 4, nullptr},
    {"ArrowsOnTheVerdictDoNothing",
     3,
     nullptr,
     {k1, k3, kDown, kEnter},
     Layer::Verdict,
     2,
     4,
     nullptr},
    {"EscapeOnTheVerdictShowsTheCatalogue",
     3,
     nullptr,
     {k1, k3, kEscape},
     Layer::Catalogue,
     2,
     4,
     nullptr},
    {"DigitsAfterEscapeStartTestsAgain",
     3,
     nullptr,
     {k2, kEscape, k1},
     Layer::Question,
     0,
     0,
     nullptr},

    // Question of two answers scoring 1, 2: the third is hidden.
    {"ThreeDoesNothingWithTwoAnswers", 2, nullptr, {k3}, Layer::Question, 0, 0, nullptr},
    {"UpLightsTheSecondOfTwo", 2, nullptr, {kUp}, Layer::Question, 0, 0, &TForm1::lbTwo},
    {"DownSkipsTheHiddenThird",
     2,
     nullptr,
     {kDown, kDown, kDown},
     Layer::Question,
     0,
     0,
     &TForm1::lbOne},
    {"TwoChoosesTheSecondOfTwo", 2, nullptr, {k2}, Layer::Question, 1, 2, nullptr},
};

class KeyTest : public KeyFormTest, public testing::WithParamInterface<KeyCase> {};

TEST_P(KeyTest, DoesWhatTheMouseWouldDo) {
    const KeyCase& c = GetParam();
    // Question cases go through Start; catalogue cases only get the file, since their keys must
    // start the test themselves. Two questions are written so that one answer leaves the question
    // layer in front and two reach the verdict.
    if (c.answers) {
        Start(
            TestLines({c.answers == 3 ? kThree : kTwo, c.answers == 3 ? kThree : kTwo}, kResults));
        ASSERT_EQ(FrontLayer(), Layer::Question);
    } else {
        folder.WriteLines(QStringLiteral("exin.tst"), TestLines({kThree, kThree}, kResults));
    }
    if (c.hover)
        QTest::mouseMove(form.*c.hover, QPoint(5, 5));
    for (QKeyCombination key : c.keys)
        Press(key);

    EXPECT_EQ(FrontLayer(), c.front) << NameOf(FrontLayer());
    EXPECT_EQ(QuestIndex, c.questIndex);
    EXPECT_EQ(TotalScore, c.total);
    const std::vector<const TLabel*> none;
    std::vector<const TLabel*> expected;
    if (c.marked)
        expected.push_back(form.*c.marked);
    // The marked label is a title only when the case began and ended on the catalogue. A case that
    // began on a question must leave no title underlined, even after Escape, and its marked label
    // is looked for among the answers instead.
    const bool titleMarked = !c.answers && c.front == Layer::Catalogue;
    EXPECT_EQ(Underlined(), titleMarked ? expected : none) << "underlined titles";
    if (c.answers)
        EXPECT_EQ(Lit(), expected) << "lime answers";
    if (*c.file)
        EXPECT_EQ(TestFile, QString::fromUtf8(c.file));
}

INSTANTIATE_TEST_SUITE_P(Cases, KeyTest, testing::ValuesIn(kKeyCases),
                         [](const testing::TestParamInfo<KeyCase>& info) {
                             return std::string(info.param.name);
                         });

using KeyboardTest = KeyFormTest;

// The last title is the catalogue's last row, however many there are.
TEST_F(KeyboardTest, UpFromTheFirstTitleWrapsToTheLast) {
    // The first Down only marks the first title, which gives the Up after it a place to wrap from;
    // Up on an unmarked catalogue would give the first title too.
    Press(kDown);
    Press(kUp);
    EXPECT_EQ(Underlined(), std::vector<const TLabel*>{form.Titles().back()});
}

TEST_F(KeyboardTest, TheMouseTakesTheUnderlineFromTheKeyboard) {
    Press(kDown);
    Press(kDown);
    // The keys had reached Label2. The hover has to clear that underline and become the new
    // starting point: the next Down gives Label4, the title after Label6, and not the one after
    // Label2.
    QTest::mouseMove(form.Label6, QPoint(5, 5));
    EXPECT_EQ(Underlined(), std::vector<const TLabel*>{form.Label6});
    Press(kDown);
    EXPECT_EQ(Underlined(), std::vector<const TLabel*>{form.Label4});
}

TEST_F(KeyboardTest, AMissingFileFromAKeyStillShowsItsBoxAndTheProgramGoesOn) {
    // The data folder is still empty, so the tenth title's file cannot be found. exin.tst is
    // written only afterwards, to show that a later key still starts a test.
    Press(k0);
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Файл с описанием теста не найден."));
    folder.WriteLines(QStringLiteral("exin.tst"), TestLines({kTwo}, kResults));
    Press(k1);
    EXPECT_EQ(FrontLayer(), Layer::Question);
}

TEST_F(KeyboardTest, ABadScoreFromAKeyShowsTheErrorBoxAndTheProgramGoesOn) {
    // The bad score sits in the second question, so the test opens normally and the error comes
    // with the answer to the first one.
    Start(TestLines({kTwo, {"1", "много"}}, kResults));
    Press(k1);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::Critical);
    EXPECT_TRUE(boxes.Boxes()[0].text.contains(QStringLiteral("много")));
    Press(kEscape);
    EXPECT_EQ(FrontLayer(), Layer::Catalogue);
}

TEST_F(KeyboardTest, TheMenuBarKeepsItsItemsWithoutShortcuts) {
    for (QAction* item : form.N1->actions())
        EXPECT_TRUE(item->shortcut().isEmpty()) << item->text().toStdString();
}

// How a key arrives, press by press: X repeats a held key as more presses, as
// release and press pairs sharing a timestamp, or flagged as repeats.
struct KeyEventStep {
    QEvent::Type type;
    quint64 timestamp;
    bool autoRepeat;
};

struct RepeatCase {
    const char* name;
    std::vector<KeyEventStep> steps;
    int answered;
};

void PrintTo(const RepeatCase& c, std::ostream* os) {
    *os << c.name;
}

constexpr QEvent::Type kPress = QEvent::KeyPress, kRelease = QEvent::KeyRelease;

// A release and a press sharing a timestamp, such as 510 and 510, count as one held key, while a
// release at 90 and a press at 400 are two presses. A timestamp of 0 says nothing about time, so
// the row of zeros still counts 2. After a hold, a real release at 530 lets the press at 900
// answer again.
const RepeatCase kRepeatCases[] = {
    {"TwoSeparatePresses", {{kPress, 10, false}, {kRelease, 90, false}, {kPress, 400, false}}, 2},
    {"PressesWithoutARelease",
     {{kPress, 10, false}, {kPress, 510, false}, {kPress, 540, false}, {kRelease, 560, false}},
     1},
    {"ReleaseAndPressWithOneTimestamp",
     {{kPress, 10, false},
      {kRelease, 510, false},
      {kPress, 510, false},
      {kRelease, 540, false},
      {kPress, 540, false},
      {kRelease, 600, false}},
     1},
    {"FlaggedRepeats",
     {{kPress, 10, false}, {kRelease, 510, true}, {kPress, 510, true}, {kRelease, 600, false}},
     1},
    {"NoTimestampsAtAll", {{kPress, 0, false}, {kRelease, 0, false}, {kPress, 0, false}}, 2},
    {"PressAgainAfterAHeldKeyIsReleased",
     {{kPress, 10, false},
      {kPress, 510, false},
      {kRelease, 530, false},
      {kPress, 900, false},
      {kRelease, 950, false}},
     2},
};

class HeldKeyTest : public KeyFormTest, public testing::WithParamInterface<RepeatCase> {};

TEST_P(HeldKeyTest, AnswersOncePerPress) {
    // Five questions exceed the three presses of the longest case, so a wrongly counted repeat
    // shows up in QuestIndex and does not run into the verdict.
    Start(TestLines({kTwo, kTwo, kTwo, kTwo, kTwo}, kResults));
    for (const KeyEventStep& step : GetParam().steps) {
        QKeyEvent event(step.type, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"), step.autoRepeat);
        event.setTimestamp(step.timestamp);
        QApplication::sendEvent(Target(), &event);
    }
    EXPECT_EQ(QuestIndex, GetParam().answered);
}

INSTANTIATE_TEST_SUITE_P(Cases, HeldKeyTest, testing::ValuesIn(kRepeatCases),
                         [](const testing::TestParamInfo<RepeatCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(KeyboardTest, AKeyHeldFromTheCatalogueStartsTheTestAndAnswersNothing) {
    folder.WriteLines(QStringLiteral("exin.tst"), TestLines({kTwo, kTwo}, kResults));
    // Three presses and one release imitate a held key. The first starts the test; if the others
    // counted, they would answer both questions and QuestIndex would be 2.
    QTest::keyPress(Target(), Qt::Key_1);
    QTest::keyPress(Target(), Qt::Key_1);
    QTest::keyPress(Target(), Qt::Key_1);
    QTest::keyRelease(Target(), Qt::Key_1);
    EXPECT_EQ(FrontLayer(), Layer::Question);
    EXPECT_EQ(QuestIndex, 0);
}

// The keyboard's marks are drawn as the mouse's are, pixel for pixel.
TEST_F(KeyboardTest, TheKeyboardUnderlineAndHighlightLookLikeTheHover) {
    QTest::mouseMove(form.Label1, QPoint(5, 5));
    const QImage hovered = form.Label1->grab().toImage();
    QTest::mouseMove(form.pnMenu, QPoint(5, 290));
    // Without a visible difference between the two pictures, the comparison after the key would
    // pass without proving anything.
    ASSERT_NE(form.Label1->grab().toImage(), hovered);
    Press(kDown);
    EXPECT_EQ(form.Label1->grab().toImage(), hovered);

    Start(TestLines({kThree, kThree}, kResults));
    QTest::mouseMove(form.lbTwo, QPoint(5, 5));
    const QImage lit = form.pnTest->grab().toImage();
    QTest::mouseMove(form.pnTest, QPoint(5, 290));
    ASSERT_NE(form.pnTest->grab().toImage(), lit);
    // With nothing lit, the first Down lights lbOne and the second lbTwo, the answer that was
    // under the mouse.
    Press(kDown);
    Press(kDown);
    EXPECT_EQ(form.pnTest->grab().toImage(), lit);
}

TEST_F(KeyboardTest, TheVerdictLooksTheSameWithTheFocus) {
    Start(TestLines({kTwo}, kResults));
    Press(k1);
    QCoreApplication::processEvents();
    ASSERT_TRUE(form.Memo->hasFocus());
    const QImage focused = form.Memo->grab().toImage();
    // The two pictures differ only in the focus, so a frame or other mark drawn for it would fail
    // the comparison.
    form.Memo->clearFocus();
    EXPECT_EQ(form.Memo->grab().toImage(), focused);
}

// ---------------------------------------------------------------- assistive technology

// What assistive technology is told about a control, with a given layer in front.
struct AccessCase {
    const char* name;
    Layer layer;
    const char* control;
    QAccessible::Role role;
    const char* accessibleName;
    // True when the control reports itself neither invisible nor offscreen; one covered by another
    // layer must give false.
    bool showing;
    const char* action; // its only action, if any
};

void PrintTo(const AccessCase& c, std::ostream* os) {
    *os << c.name;
}

QWidget* ControlNamed(const TForm1& form, const std::string& name) {
    const std::map<std::string, QWidget*> controls{
        {"Label1", form.Label1},   {"Label16", form.Label16}, {"pnMenu", form.pnMenu},
        {"lbQuest", form.lbQuest}, {"lbOne", form.lbOne},     {"lbTwo", form.lbTwo},
        {"lbThree", form.lbThree}, {"Bevel1", form.Bevel1},   {"Memo", form.Memo}};
    // A name missing from the map makes at throw, so a misspelt row fails instead of passing on a
    // null control.
    return controls.at(name);
}

// Names follow the caption with its accelerator markers resolved: && reads as & and a single &
// disappears. Before a test fills them, the labels go by names such as lbQuest, and lbThree keeps
// its own when there are two answers. Covered and hidden controls still report their role and
// action; what changes is the showing column.
const AccessCase kAccessCases[] = {
    {"FirstTitleOnTheCatalogue", Layer::Catalogue, "Label1", QAccessible::Button,
     "Экстраверт или интраверт?", true, "Press"},
    {"TenthTitleOnTheCatalogue", Layer::Catalogue, "Label16", QAccessible::Button,
     "Как у Вас с чувством юмора?", true, "Press"},
    {"CatalogueOnTheCatalogue", Layer::Catalogue, "pnMenu", QAccessible::Pane, "Список тестов",
     true, ""},
    {"CoveredQuestion", Layer::Catalogue, "lbQuest", QAccessible::StaticText, "lbQuest", false, ""},
    {"CoveredAnswer", Layer::Catalogue, "lbOne", QAccessible::Button, "lbOne", false, "Press"},
    {"CoveredRule", Layer::Catalogue, "Bevel1", QAccessible::Separator, "", false, ""},
    {"HiddenVerdict", Layer::Catalogue, "Memo", QAccessible::EditableText, "Результат теста", false,
     "SetFocus"},
    {"QuestionOnTheQuestion", Layer::Question, "lbQuest", QAccessible::StaticText, "Tom & Jerry?",
     true, ""},
    {"AnswerWithAnAcceleratorMarker", Layer::Question, "lbOne", QAccessible::Button, "Да", true,
     "Press"},
    {"SecondAnswer", Layer::Question, "lbTwo", QAccessible::Button, "Нет & нет", true, "Press"},
    {"HiddenThirdAnswer", Layer::Question, "lbThree", QAccessible::Button, "lbThree", false,
     "Press"},
    {"RuleOnTheQuestion", Layer::Question, "Bevel1", QAccessible::Separator, "", true, ""},
    {"CoveredTitle", Layer::Question, "Label1", QAccessible::Button, "Экстраверт или интраверт?",
     false, "Press"},
    {"CoveredCatalogue", Layer::Question, "pnMenu", QAccessible::Pane, "Список тестов", false, ""},
    {"VerdictInFront", Layer::Verdict, "Memo", QAccessible::EditableText, "Результат теста", true,
     "SetFocus"},
    {"QuestionUnderTheVerdict", Layer::Verdict, "lbQuest", QAccessible::StaticText, "Tom & Jerry?",
     false, ""},
    {"AnswerUnderTheVerdict", Layer::Verdict, "lbOne", QAccessible::Button, "Да", false, "Press"},
};

class AccessTest : public KeyFormTest, public testing::WithParamInterface<AccessCase> {
protected:
    void ShowLayer(Layer layer) {
        if (layer == Layer::Catalogue)
            return;
        // One question with two answers, then the spacer and one result, so a single click on an
        // answer reaches the verdict. The captions carry the & markers that the table expects to
        // see resolved.
        Start({"1", "2", "Tom && Jerry?", "&Да", "1", "Нет && нет", "0", "***", "100", "Итог."});
        if (layer == Layer::Verdict)
            Click(form.lbOne);
        ASSERT_EQ(FrontLayer(), layer);
    }
};

TEST_P(AccessTest, DescribesTheControl) {
    const AccessCase& c = GetParam();
    ShowLayer(c.layer);
    QAccessibleInterface* control =
        QAccessible::queryAccessibleInterface(ControlNamed(form, c.control));
    ASSERT_NE(control, nullptr);
    EXPECT_EQ(control->role(), c.role);
    EXPECT_EQ(control->text(QAccessible::Name), QString::fromUtf8(c.accessibleName));
    const QAccessible::State state = control->state();
    EXPECT_EQ(!state.invisible && !state.offscreen, c.showing) << "showing";
    QAccessibleActionInterface* actions = control->actionInterface();
    // A control without an action interface is treated like one with an empty list, and the exact
    // comparison also fails on an extra action.
    const QStringList names = actions ? actions->actionNames() : QStringList();
    EXPECT_EQ(names, *c.action ? QStringList{c.action} : QStringList{});
}

INSTANTIATE_TEST_SUITE_P(Cases, AccessTest, testing::ValuesIn(kAccessCases),
                         [](const testing::TestParamInfo<AccessCase>& info) {
                             return std::string(info.param.name);
                         });

using AccessibilityTest = KeyFormTest;

// Presses a control through its accessibility interface, with no mouse or key event. It returns
// nothing because the ASSERT macros need a void function, and it runs pending events so that the
// caller can check the result at once.
void PressAction(QWidget* control) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
    ASSERT_NE(access, nullptr);
    ASSERT_NE(access->actionInterface(), nullptr);
    access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
}

// Asks for the whole text, from 0 to the character count. A control without a text interface gives
// a fixed phrase, which fails a comparison visibly where an empty string could be mistaken for an
// empty text.
QString TextOf(QWidget* control) {
    QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
    QAccessibleTextInterface* text = access ? access->textInterface() : nullptr;
    return text ? text->text(0, text->characterCount()) : QStringLiteral("<no text interface>");
}

TEST_F(AccessibilityTest, ATestTakenByPressActionsEndsOnTheVerdictWithTheFocus) {
    // Answer three and then answer two give 3 + 2 = 5, which is over the first bound of 4 and
    // under 100, so the second result is shown; its two lines come back joined by a line feed.
    folder.WriteLines(
        QStringLiteral("exin.tst"),
        TestLines({kThree, kThree}, {"4", "Низкий.", "<", "100", "Высокий", "итог."}));
    PressAction(form.Label1);
    ASSERT_EQ(FrontLayer(), Layer::Question);
    PressAction(form.lbThree);
    EXPECT_EQ(QuestIndex, 1);
    PressAction(form.lbTwo);
    ASSERT_EQ(FrontLayer(), Layer::Verdict);
    EXPECT_EQ(TotalScore, 5);
    EXPECT_EQ(TextOf(form.Memo), QStringLiteral("Высокий\nитог."));
    EXPECT_TRUE(form.Memo->hasFocus());
    QAccessibleInterface* memo = QAccessible::queryAccessibleInterface(form.Memo);
    EXPECT_TRUE(memo->state().readOnly);
    EXPECT_TRUE(memo->state().focused);
}

TEST_F(AccessibilityTest, ACoveredOrHiddenControlCannotBePressed) {
    Start(TestLines({kTwo, kTwo}, kResults));
    // A press that got through to Label2 could show in TestFile, which holds the file last looked
    // for, and one on lbThree in QuestIndex, so both are checked besides the layer.
    PressAction(form.Label2);  // under the question panel
    PressAction(form.lbThree); // hidden with two answers
    EXPECT_EQ(FrontLayer(), Layer::Question);
    EXPECT_EQ(QuestIndex, 0);
    EXPECT_EQ(TestFile, QStringLiteral("data/exin.tst"));
}

TEST_F(AccessibilityTest, AFailingPressShowsTheErrorBoxAndTheProgramGoesOn) {
    // The second question's score x is not a number, so the first press ends in the error box, yet
    // it counts: the second press brings QuestIndex to 2.
    Start(TestLines({kTwo, {"1", "x"}}, kResults));
    PressAction(form.lbOne);
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::Critical);
    PressAction(form.lbTwo);
    EXPECT_EQ(QuestIndex, 2) << "the next press is answered";
}

TEST_F(AccessibilityTest, TheWindowSaysInOneLineHowToAnswerWithKeys) {
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    const QString description = window->text(QAccessible::Description);
    EXPECT_FALSE(description.contains(u'\n'));
    for (const char* word : {"Enter", "1, 2, 3", "Escape"})
        EXPECT_TRUE(description.contains(QString::fromUtf8(word))) << word;
}

// The control a screen reader reads after each key: the one with the accessible focus.
TEST_F(AccessibilityTest, TheFocusFollowsEachStepOfATest) {
    folder.WriteLines(QStringLiteral("exin.tst"), TestLines({kTwo, kTwo, kTwo, kTwo}, kResults));
    // The digit works whatever title is marked: with the second one focused, k1 still starts the
    // first test. With two answers to a question, Up lands on answer 2, and the fourth answer ends
    // the test, which moves the focus to the verdict.
    const struct {
        QKeyCombination key;
        const char* focused;
        QAccessible::Role role;
    } steps[] = {
        {kDown, "Экстраверт или интраверт?", QAccessible::Button},
        {kDown, "Умение отдыхать...", QAccessible::Button},
        {k1, "Вопрос 0", QAccessible::StaticText},
        {kDown, "Ответ 0.1", QAccessible::Button},
        {kEnter, "Вопрос 1", QAccessible::StaticText},
        {kUp, "Ответ 1.2", QAccessible::Button},
        // A question answered while it has the focus: the next one is read from its panel.
        {k1, "Вопрос 2", QAccessible::StaticText},
        {k1, "Вопрос 3", QAccessible::Pane},
        {k2, "Результат теста", QAccessible::EditableText},
        {kEscape, "Список тестов", QAccessible::Pane},
    };
    for (const auto& step : steps) {
        Press(step.key);
        QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
        QAccessibleInterface* focus = window->focusChild();
        ASSERT_NE(focus, nullptr) << step.focused;
        // Descends from the window to the innermost focused element. The walk stops on null and
        // also on an interface that returns itself as its own focus child, which would otherwise
        // loop forever.
        for (QAccessibleInterface* inner = focus->focusChild(); inner && inner != focus;
             inner = focus->focusChild())
            focus = inner;
        EXPECT_EQ(focus->text(QAccessible::Name), QString::fromUtf8(step.focused));
        EXPECT_EQ(focus->role(), step.role) << step.focused;
        EXPECT_TRUE(focus->state().focused) << step.focused;
        EXPECT_FALSE(focus->state().invisible) << step.focused;
    }
}

// Qt's own answers over the whole text, as the view gave them when it built the
// whole text for every query.
using WholeText = TextOfString;

// A verdict of many lines, longer than the stretch the view counts at a time:
// empty lines, sentences, long lines; in either encoding.
QStringList LongVerdict() {
    QStringList lines;
    for (int i = 0; i < 300; ++i) {
        if (i % 7 == 3)
            lines << QString();
        else if (i % 11 == 5)
            lines << QStringLiteral("Длинная строка %1: первое предложение. Второе, с запятой! "
                                    "Третье?")
                         .arg(i);
        else
            lines << QStringLiteral("Строка %1").arg(i);
    }
    return lines;
}

class VerdictTextTest : public KeyFormTest, public testing::WithParamInterface<bool> {
protected:
    // Plays a one-question test whose verdict is these lines; UTF-8 with a
    // byte-order mark and characters beyond 16 bits, or Windows-1251.
    void ShowVerdict(QStringList verdict) {
        QStringList lines = TestLines({kTwo}, QStringList{"100"} + verdict);
        if (GetParam()) {
            // The added emoji takes two UTF-16 units, so offsets can fall inside one character.
            // Windows-1251 has no such character, so only this branch adds it.
            for (QString& line : lines)
                line.replace(QStringLiteral("Второе"), QStringLiteral("Второе 😀"));
            QByteArray bytes("\xEF\xBB\xBF");
            for (const QString& line : lines)
                bytes += line.toUtf8() + "\r\n";
            folder.Write(QStringLiteral("exin.tst"), bytes);
        } else {
            folder.WriteLines(QStringLiteral("exin.tst"), lines);
        }
        // Going back to the catalogue first lets a test call this again while an earlier verdict
        // is in front.
        form.N5->trigger();
        Click(form.Label1);
        Click(form.lbOne);
        ASSERT_EQ(FrontLayer(), Layer::Verdict);
    }
};

TEST_P(VerdictTextTest, AnswersEveryQueryAsTheWholeTextWould) {
    ShowVerdict(LongVerdict());
    QAccessibleTextInterface* view =
        QAccessible::queryAccessibleInterface(form.Memo)->textInterface();
    const WholeText whole(form.Memo->toPlainText());
    ASSERT_EQ(view->characterCount(), whole.characterCount());
    const int length = whole.characterCount();
    const QString text = form.Memo->toPlainText();
    // The text's ends, a sample across it, and the edges of the lines about an
    // empty line and about the end of the first stretch counted.
    std::vector<int> offsets{0, 1, length - 1, length, length + 1};
    for (int i = 0; i < length; i += 53)
        offsets.push_back(i);
    for (int line : {2, 3, 4, 254, 255, 256, 257, 298}) {
        int at = 0;
        for (int n = 0; n < line; ++n)
            at = text.indexOf(u'\n', at) + 1;
        offsets.insert(offsets.end(), {at - 1, at, at + 1});
    }
    for (int offset : offsets) {
        // Ends beyond the text are passed to the view as they are but cut for the reference: the
        // view has to do its own clamping and still give the same piece.
        for (int end : {offset, offset + 1, offset + 300, length})
            ASSERT_EQ(view->text(offset, end),
                      whole.text(qBound(0, offset, length), end > length ? length : end))
                << offset << ".." << end;
        for (auto boundary :
             {QAccessible::CharBoundary, QAccessible::WordBoundary, QAccessible::SentenceBoundary,
              QAccessible::ParagraphBoundary, QAccessible::LineBoundary}) {
            int s1 = 0, e1 = 0, s2 = 0, e2 = 0;
            // Reached only by words and sentences at the very end, where offset equals length. The
            // reference is not asked there, and the continue also skips the query for the text
            // before.
            if (offset == length && boundary != QAccessible::CharBoundary &&
                boundary != QAccessible::LineBoundary &&
                boundary != QAccessible::ParagraphBoundary) {
                // Qt's own answer never comes: the view says nothing lies there.
                EXPECT_EQ(view->textAtOffset(offset, boundary, &s1, &e1), QString());
                EXPECT_EQ(view->textAfterOffset(offset, boundary, &s1, &e1), QString());
                continue;
            }
            ASSERT_EQ(view->textAtOffset(offset, boundary, &s1, &e1),
                      whole.textAtOffset(offset, boundary, &s2, &e2))
                << "at " << offset << " boundary " << boundary;
            ASSERT_EQ(std::pair(s1, e1), std::pair(s2, e2)) << "at " << offset;
            ASSERT_EQ(view->textBeforeOffset(offset, boundary, &s1, &e1),
                      whole.textBeforeOffset(offset, boundary, &s2, &e2))
                << "before " << offset << " boundary " << boundary;
            ASSERT_EQ(std::pair(s1, e1), std::pair(s2, e2)) << "before " << offset;
            ASSERT_EQ(view->textAfterOffset(offset, boundary, &s1, &e1),
                      whole.textAfterOffset(offset, boundary, &s2, &e2))
                << "after " << offset << " boundary " << boundary;
            ASSERT_EQ(std::pair(s1, e1), std::pair(s2, e2)) << "after " << offset;
        }
    }
}

TEST_P(VerdictTextTest, ACountKeptIsRenewedWithTheNextVerdict) {
    ShowVerdict(LongVerdict());
    QAccessibleTextInterface* view =
        QAccessible::queryAccessibleInterface(form.Memo)->textInterface();
    ASSERT_EQ(view->characterCount(), form.Memo->toPlainText().size());
    // A count or line position kept from the long verdict would give wrong answers here. The new
    // text has 8 + 1 + 4 = 13 characters, and its second line runs from 9 up to 13, so offset 10
    // lies in it.
    ShowVerdict({QStringLiteral("Коротко."), QStringLiteral("Всё.")});
    view = QAccessible::queryAccessibleInterface(form.Memo)->textInterface();
    EXPECT_EQ(view->characterCount(), 13);
    EXPECT_EQ(view->text(0, 100), QStringLiteral("Коротко.\nВсё."));
    int start = 0, end = 0;
    EXPECT_EQ(view->textAtOffset(10, QAccessible::LineBoundary, &start, &end),
              QStringLiteral("Всё."));
    EXPECT_EQ(std::pair(start, end), std::pair(9, 13));
}

INSTANTIATE_TEST_SUITE_P(Encodings, VerdictTextTest, testing::Bool(),
                         [](const testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "Utf8" : "Windows1251");
                         });

} // namespace
