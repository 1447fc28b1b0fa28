// SPDX-License-Identifier: MIT
// What a questionnaire shows around its questions: how far the test has gone, the
// step back, the help boxes and the caution; and what a screen reader gets of them.
#include "engine/checker.h"
#include "engine/teststate.h"
#include "platform/access.h"
#include "platform/graphics.h"
#include "support/testform.h"
#include "ui/catalogue.h"

#include <QAccessible>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

namespace {

// Question i scores its answers 1, 2, 3 times 10^i, so the total tells every
// answer apart; the band below t + 1 says "Сумма t" for every total t.
QStringList CountingTest(int questions) {
    std::vector<QStringList> scores;
    int weight = 1;
    // The loop leaves weight at 10 to the power of questions, 1000 for three. Keep the count
    // small: for nine questions 3 * weight would be 3000000000, more than an int holds.
    for (int i = 0; i < questions; ++i, weight *= 10)
        scores.push_back(
            {QString::number(weight), QString::number(2 * weight), QString::number(3 * weight)});
    QStringList results;
    // Three questions can total 333 at most, and the bands run up to 2999, so there is one for
    // each reachable total. The "<" line separates bands and so is left out before the first: "1",
    // "Сумма 0", "<", "2", "Сумма 1" and so on.
    for (int total = 0; total < 3 * weight; ++total) {
        if (total)
            results << QStringLiteral("<");
        results << QString::number(total + 1) << QStringLiteral("Сумма %1").arg(total);
    }
    return TestLines(scores, results);
}

// The window with a test started, taking keys as a user gives them.
class StripTest : public FormTest {
protected:
    // Key and focus tests need the window active. EXPECT is used because GoogleTest's fatal
    // assertions cannot be used in a constructor.
    StripTest() {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
    }
    void Press(Qt::Key key) {
        // Asked anew for each key, since answering or going back can move the focus. With no
        // focused child the form itself gets the key.
        QWidget* focus = form.focusWidget();
        QTest::keyClick(focus ? focus : &form, key);
    }
    // The strip below the answers as drawn.
    QImage Strip() const {
        // Row 227 of the panel becomes row 0 here, while columns keep their panel positions. Rows
        // taken from this picture must not be mixed with panel rows.
        return form.pnTest->grab().toImage().copy(0, 227, ClientWidth, ClientHeight - 227);
    }
    // The fatal assertions require a void function and leave only this helper, so a caller carries
    // on after a failure here.
    static void PressAction(QWidget* control) {
        QAccessibleInterface* access = QAccessible::queryAccessibleInterface(control);
        ASSERT_NE(access, nullptr);
        ASSERT_NE(access->actionInterface(), nullptr);
        access->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        // Runs whatever the action queued, so the caller sees its result.
        QCoreApplication::processEvents();
    }
};

// Pixels lighter than the black panel, and the lightest of them.
struct Ink {
    // Starts as a null rectangle, which a union ignores. It stays empty when there is no ink.
    QRect box;
    QColor lightest{0, 0, 0};
    int count = 0;
};

// Positions are relative to the image passed in. Pixels at (10, 4) and (12, 9) give a box of
// columns 10 to 12 and rows 4 to 9, 3 wide and 6 high.
Ink InkOf(const QImage& image) {
    Ink ink;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // Only exact black is background, so even the faintest smoothed edge widens the box.
            if (c == clBlack)
                continue;
            ink.box |= QRect(x, y, 1, 1);
            ++ink.count;
            // Strictly lighter, so among equally light pixels the first found is kept. Since the
            // start value is black, an image without ink reports black.
            if (c.lightness() > ink.lightest.lightness())
                ink.lightest = c;
        }
    return ink;
}

// The relative luminance used for web contrast ratios, from 0 for black to 1 for white. Each
// channel is made linear before weighting; a grey of 128 comes to about 0.216.
double Luminance(const QColor& c) {
    const auto channel = [](double v) {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

TEST_F(StripTest, TheProgressIsQuietGreyCentredBelowTheAnswers) {
    Start(CountingTest(3));
    const QImage panel = form.pnTest->grab().toImage();
    const Ink ink = InkOf(panel.copy(0, 227, ClientWidth, ClientHeight - 227));
    ASSERT_GT(ink.count, 0) << "the progress is drawn";
    EXPECT_EQ(form.lbProgress->Caption(), QStringLiteral("Вопрос 1 из 3"));
    // Grey, neither an answer's silver nor the highlight's lime.
    EXPECT_EQ(ink.lightest.red(), ink.lightest.green());
    EXPECT_EQ(ink.lightest.green(), ink.lightest.blue());
    EXPECT_LT(ink.lightest.red(), clSilver.red());
    // The ratio is (lighter + 0.05) / (darker + 0.05), and black has luminance 0. So 4.5 needs a
    // luminance of at least 0.175; a grey of 128 would give about 5.3.
    EXPECT_GE((Luminance(ink.lightest) + 0.05) / 0.05, 4.5) << "contrast on black";
    EXPECT_NEAR(ink.box.center().x(), 165, 3) << "centred";
    EXPECT_LT(ink.box.height(), 14) << "one small line";
    // Nothing of the question panel above the strip changed for it.
    Start(CountingTest(3));
    form.lbProgress->hide();
    EXPECT_EQ(form.pnTest->grab().toImage().copy(0, 0, ClientWidth, 227),
              panel.copy(0, 0, ClientWidth, 227));
}

TEST_F(StripTest, TheProgressCountsTheQuestions) {
    Start(CountingTest(3));
    const QImage first = Strip();
    Click(form.lbOne);
    // The progress counts from 1, while the texts made for the questions count from 0. At this
    // point the question itself reads "Вопрос 1".
    EXPECT_EQ(form.lbProgress->Caption(), QStringLiteral("Вопрос 2 из 3"));
    EXPECT_NE(Strip(), first);
    Click(form.lbOne);
    EXPECT_EQ(form.lbProgress->Caption(), QStringLiteral("Вопрос 3 из 3"));
}

TEST_F(StripTest, AHugeCountIsDrawnWhole) {
    QStringList lines = CountingTest(1);
    // The first line of a test is its number of questions. The file still holds only one, yet the
    // test must open and show the stated count.
    lines[0] = QStringLiteral("2147483647");
    Start(lines);
    ASSERT_EQ(Front(), form.pnTest);
    EXPECT_EQ(form.lbProgress->Caption(), QStringLiteral("Вопрос 1 из 2147483647"));
    const Ink ink = InkOf(Strip());
    EXPECT_GT(ink.box.left(), 80) << "clear of the step back and the panel's edge";
    EXPECT_LT(ink.box.right(), 250);
    // The widest caption a test can reach, in the same label.
    form.lbProgress->SetCaption(QStringLiteral("Вопрос 2147483647 из 2147483647"));
    const Ink widest = InkOf(Strip());
    // The step back is hidden on the first question but keeps its geometry, so the room it needs
    // can be checked without showing it.
    EXPECT_GT(widest.box.left(), form.lbBack->geometry().right() + 4);
    EXPECT_LT(widest.box.right(), ClientWidth - 16);
}

TEST_F(StripTest, TheStepBackSitsOnTheProgressLine) {
    Start(CountingTest(3));
    Click(form.lbOne);
    ASSERT_FALSE(form.lbBack->isHidden());
    const QImage strip = Strip();
    // right() is the last column inside the label, hence the 1: the left part holds the whole step
    // back and the right part begins just after it.
    const int split = form.lbBack->geometry().right() + 1;
    const Ink back = InkOf(strip.copy(0, 0, split, strip.height()));
    const Ink progress = InkOf(strip.copy(split, 0, strip.width() - split, strip.height()));
    ASSERT_GT(back.count, 0);
    // The two pieces have different left edges but both start at the strip's top row, so only
    // their rows can be compared directly.
    ASSERT_GT(progress.count, 0);
    // The capitals of «Назад» and «Вопрос» start on one row: one baseline.
    EXPECT_EQ(back.box.top(), progress.box.top());
}

TEST_F(StripTest, TheProgressHasNoHoverAndTakesNoClick) {
    Start(CountingTest(2));
    // An answer is lit first, so that losing the highlight over the progress can be seen.
    QTest::mouseMove(form.lbTwo, QPoint(140, 20));
    ASSERT_EQ(FontColor(*form.lbTwo), clLime);
    const QPoint onText = form.lbProgress->geometry().center();
    // The event goes to the panel, at the centre of the label in the panel's coordinates.
    QTest::mouseMove(form.pnTest, onText);
    EXPECT_EQ(FontColor(*form.lbTwo), clSilver) << "over it is as over the bare panel";
    // Taken after the highlight has gone, so any later difference comes from moving or clicking
    // over the progress.
    const QImage before = form.pnTest->grab().toImage();
    QTest::mouseMove(form.pnTest, onText + QPoint(3, 1));
    QTest::mouseClick(form.pnTest, Qt::LeftButton, {}, onText);
    EXPECT_EQ(form.pnTest->grab().toImage(), before);
    EXPECT_EQ(QuestIndex, 0);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 0"));
}

TEST_F(StripTest, AScreenReaderHearsTheProgressWithTheQuestion) {
    Start(CountingTest(3));
    Press(Qt::Key_1);
    QAccessibleInterface* window = QAccessible::queryAccessibleInterface(&form);
    QAccessibleInterface* focus = window->focusChild();
    // Each interface names only its focused child, so the loop goes down until there is no deeper
    // one. The last condition stops it at an element that reports itself, which would otherwise
    // loop forever.
    while (focus && focus->focusChild() && focus->focusChild() != focus)
        focus = focus->focusChild();
    ASSERT_NE(focus, nullptr);
    // The name is the question's own text, counted from 0, and the description is the progress,
    // counted from 1. Both belong to the second question.
    EXPECT_EQ(focus->text(QAccessible::Name), QStringLiteral("Вопрос 1"));
    EXPECT_EQ(focus->text(QAccessible::Description), QStringLiteral("Вопрос 2 из 3"));
    // Answered while the question has the focus: the next one is read from its panel.
    Press(Qt::Key_1);
    // Looked up again, because the element that has the focus may have changed with the question.
    focus = window->focusChild();
    while (focus && focus->focusChild() && focus->focusChild() != focus)
        focus = focus->focusChild();
    ASSERT_NE(focus, nullptr);
    EXPECT_EQ(focus->text(QAccessible::Description), QStringLiteral("Вопрос 3 из 3"));
    QAccessibleInterface* progress = QAccessible::queryAccessibleInterface(form.lbProgress);
    EXPECT_EQ(progress->role(), QAccessible::StaticText);
    // Either form is accepted, no action interface or one without actions; a reader must not offer
    // a press on plain text.
    EXPECT_TRUE(progress->actionInterface() == nullptr ||
                progress->actionInterface()->actionNames().isEmpty());
}

// ---------------------------------------------------------------- going back

// Steps of a test: '1'…'3' click an answer; 'B' clicks «← Назад», 'b' presses
// Backspace, 'a' presses it by its accessibility action; 'k' answers by the lit
// answer's key (2) instead of the mouse.
struct BackCase {
    const char* name;
    int questions;
    // Each string must leave exactly as many kept answers as there are questions. "1B223" goes 1,
    // nothing, 2, then 2 2, then 2 2 3, which ends on 2 + 20 + 300 = 322.
    const char* steps;
};

void PrintTo(const BackCase& c, std::ostream* os) {
    *os << c.name;
}

const BackCase kBackCases[] = {
    {"ForwardOnly", 3, "123"},
    {"BackOnTheFirstQuestionDoesNothing", 3, "Bba123"},
    {"OneBackThenOn", 3, "1B223"},
    {"BackByEveryWay", 3, "12B3b1a23"},
    {"BackToTheFirstAndAllAnswersAgain", 3, "33BBb213"},
    {"BackAndForthOnOneQuestion", 2, "1B1B1B2B32"},
    {"FromTheLastQuestionBackToTheFirst", 4, "123bbb3213"},
    {"KeysAndMouseMixed", 4, "k1Bk3bb2k1"},
    {"TwoAnswersTest", 3, "1b2B212"},
};

// StripTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class BackTest : public StripTest, public testing::WithParamInterface<BackCase> {};

// The model: the answers kept are a stack; a step back drops the top one.
TEST_P(BackTest, EndsOnTheVerdictOfTheFinalAnswers) {
    const BackCase& c = GetParam();
    // The case is picked out by its name, so renaming it would quietly run it with three answers.
    const bool twoAnswers = std::string(c.name) == "TwoAnswersTest";
    QStringList lines = CountingTest(c.questions);
    if (twoAnswers) {
        // The third answer's lines dropped from every question.
        QStringList two{QString::number(c.questions), QStringLiteral("2")};
        for (int i = 0; i < c.questions; ++i)
            two << lines.mid(2 + 7 * i, 5);
        // The results begin after the two header lines and all the questions, at index 23 for
        // three questions.
        lines = two + lines.mid(2 + 7 * c.questions);
    }
    Start(lines);
    const int stride = twoAnswers ? 5 : 7;
    std::vector<int> kept;
    // The first answer is the lowest digit, matching the weights CountingTest() gives: 2, 2, 3
    // kept in that order total 322.
    const auto modelTotal = [&] {
        int total = 0, weight = 1;
        for (int answer : kept) {
            total += answer * weight;
            weight *= 10;
        }
        return total;
    };
    for (const char* step = c.steps; *step; ++step) {
        // Checked before each step, so a test that ended early or lost its panel is reported at
        // the step where it is noticed, counted from 0.
        ASSERT_EQ(Front(), form.pnTest) << "step " << step - c.steps;
        const char s = *step;
        if (s >= '1' && s <= '3') {
            Click(form.Answers()[s - '1']);
            kept.push_back(s - '0');
        } else if (s == 'k') {
            Press(Qt::Key_2);
            kept.push_back(2);
        } else {
            // A click is possible only while the label shows, but Backspace and the accessibility
            // action are sent even on the first question. Both must do nothing there, and the
            // model agrees by dropping an answer only if it has one.
            if (s == 'B' && !form.lbBack->isHidden())
                Click(form.lbBack);
            else if (s == 'b')
                Press(Qt::Key_Backspace);
            else if (s == 'a')
                PressAction(form.lbBack);
            if (!kept.empty())
                kept.pop_back();
        }
        // With the last answer kept the verdict is in front, and there is no question left to
        // compare.
        if (int(kept.size()) == c.questions)
            break;
        // The question the model is on, with its own answers, and the progress.
        const int at = int(kept.size());
        EXPECT_EQ(Captions()[0], QStringLiteral("Вопрос %1").arg(at)) << "step " << step - c.steps;
        // The line after the question's text is its first answer. For the second question with
        // three answers that is 2 + 7 + 1, index 10.
        EXPECT_EQ(Captions()[1], lines[2 + stride * at + 1]);
        EXPECT_EQ(form.lbProgress->Caption(),
                  QStringLiteral("Вопрос %1 из %2").arg(at + 1).arg(c.questions));
        // isHidden() reads the label's own flag, whatever its parents do, so it tells whether the
        // form itself put the step back away.
        EXPECT_EQ(form.lbBack->isHidden(), at == 0);
    }
    // Catches a step string that is too short, before the model's total is compared with a verdict
    // that was not reached.
    ASSERT_EQ(int(kept.size()), c.questions) << "the steps end the test";
    ASSERT_EQ(Front(), form.Memo);
    EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Сумма %1").arg(modelTotal()));
}

INSTANTIATE_TEST_SUITE_P(Cases, BackTest, testing::ValuesIn(kBackCases),
                         [](const testing::TestParamInfo<BackCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StripTest, TheStepBackIsAbsentOnTheFirstQuestionAndAtTheVerdict) {
    Start(CountingTest(2));
    const QImage first = Strip();
    EXPECT_TRUE(InkOf(first.copy(0, 0, 80, first.height())).box.isEmpty())
        << "nothing drawn at the left of the strip";
    Click(form.lbOne);
    const Ink back = InkOf(Strip().copy(0, 0, 80, first.height()));
    EXPECT_GT(back.count, 0) << "«← Назад» drawn at the left";
    // The strip's lightest pixel is that of the lighter label, so equality means the progress is
    // no lighter than the step back.
    EXPECT_EQ(back.lightest, InkOf(Strip()).lightest) << "in the progress's grey";
    Click(form.lbTwo);
    ASSERT_EQ(Front(), form.Memo);
    const QString verdict = form.Memo->toPlainText();
    // Neither the key nor the action may reopen a question once the result is up, although the
    // label object still exists.
    Press(Qt::Key_Backspace);
    PressAction(form.lbBack);
    EXPECT_EQ(Front(), form.Memo);
    EXPECT_EQ(form.Memo->toPlainText(), verdict) << "the verdict alone";
}

TEST_F(StripTest, GoingBackKeepsTheAnswersColours) {
    Start(CountingTest(3));
    QTest::mouseMove(form.lbTwo, QPoint(140, 20));
    Click(form.lbTwo);
    ASSERT_EQ(FontColor(*form.lbTwo), clLime);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 0"));
    EXPECT_EQ(FontColor(*form.lbTwo), clLime);
    EXPECT_EQ(FontColor(*form.lbOne), clSilver);
    EXPECT_EQ(FontColor(*form.lbThree), clSilver);
    // The mouse on the step back is over no answer, as on the bare panel.
    Click(form.lbOne);
    QTest::mouseMove(form.lbBack, QPoint(5, 5));
    EXPECT_EQ(FontColor(*form.lbTwo), clSilver);
    EXPECT_EQ(FontColor(*form.lbOne), clSilver);
}

TEST_F(StripTest, GoingBackNeverReadsTheFileAgain) {
    Start(CountingTest(3));
    Click(form.lbThree);
    // The file is replaced by another test while the first is running. Going back must show what
    // was already read, not the new file's contents.
    folder.WriteLines(QStringLiteral("exin.tst"), TestLines({{"9", "9"}}, {"100", "Другой."}));
    Click(form.lbBack);
    EXPECT_EQ(Captions(), (QStringList{"Вопрос 0", "Ответ 0.1", "Ответ 0.2", "Ответ 0.3"}));
    Click(form.lbTwo);
    Click(form.lbOne);
    Click(form.lbOne);
    // The 3 from the first click was taken back, so the total is 2 + 10 + 100.
    EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Сумма 112"));
}

TEST_F(StripTest, AfterABadScoreLineGoingBackShowsTheQuestionBefore) {
    QStringList lines = CountingTest(3);
    // Index 11: two header lines, the seven of the first question, then the second question's text
    // and first answer. This is that answer's score, made unreadable as a number.
    lines[2 + 7 + 2] = QStringLiteral("десять");
    Start(lines);
    Click(form.lbThree);
    // The bad line is met on moving to the second question and reported once. The step back that
    // follows must still return to the first question and take its answer off.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Captions(), (QStringList{"Вопрос 0", "Ответ 0.1", "Ответ 0.2", "Ответ 0.3"}));
    EXPECT_EQ(form.lbProgress->Caption(), QStringLiteral("Вопрос 1 из 3"));
    EXPECT_TRUE(form.lbBack->isHidden());
}

// A held Backspace arrives as presses without a release, or as release and press
// pairs sharing a timestamp.
TEST_F(StripTest, AHeldBackspaceGoesBackOnce) {
    Start(CountingTest(4));
    Click(form.lbOne);
    Click(form.lbOne);
    Click(form.lbOne);
    // Four presses arrive in all. Three answers put the test on its fourth question, so counting
    // each press would lead back to the first; only the press at 10 may count, which leaves the
    // third.
    const struct {
        QEvent::Type type;
        quint64 timestamp;
    } steps[] = {{QEvent::KeyPress, 10},   {QEvent::KeyPress, 510},   {QEvent::KeyRelease, 540},
                 {QEvent::KeyPress, 540},  {QEvent::KeyRelease, 570}, {QEvent::KeyPress, 570},
                 {QEvent::KeyRelease, 600}};
    for (const auto& step : steps) {
        QKeyEvent event(step.type, Qt::Key_Backspace, Qt::NoModifier);
        // A hand-made key event has timestamp 0 unless it is set, and the shared times are what
        // mark a release and press pair as a repeat.
        event.setTimestamp(step.timestamp);
        // The focus is asked for each time, since the first step back may have moved it.
        QApplication::sendEvent(form.focusWidget(), &event);
    }
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 2"));
    EXPECT_EQ(form.lbProgress->Caption(), QStringLiteral("Вопрос 3 из 4"));
}

TEST_F(StripTest, TheStepBackIsAButtonOnlyWhileItShows) {
    Start(CountingTest(3));
    // The same interface is kept throughout, and state() is called afresh after each change to see
    // what a reader would be told then.
    QAccessibleInterface* back = QAccessible::queryAccessibleInterface(form.lbBack);
    EXPECT_EQ(back->role(), QAccessible::Button);
    EXPECT_EQ(back->text(QAccessible::Name), QStringLiteral("← Назад"));
    EXPECT_TRUE(back->state().invisible) << "absent on the first question";
    Click(form.lbOne);
    EXPECT_FALSE(back->state().invisible);
    form.N5->trigger();
    EXPECT_TRUE(back->state().invisible) << "under the catalogue";
    // Both ways back are tried while the catalogue covers the test. Neither may bring the test
    // forward or change the question it stands on.
    PressAction(form.lbBack);
    Press(Qt::Key_Backspace);
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 1"));
}

// ---------------------------------------------------------------- help

TEST_F(StripTest, HelpSitsBesideTestsInTheMenuBar) {
    const QList<QAction*> top = form.MainMenu1->actions();
    ASSERT_EQ(top.size(), 2);
    EXPECT_EQ(top[0]->menu(), form.N1);
    EXPECT_EQ(top[1]->menu(), form.N2);
    EXPECT_EQ(form.N2->title(), QStringLiteral("Справка"));
    // Comparing whole lists fixes the order and also rules out extra entries such as separators.
    EXPECT_EQ(form.N2->actions(), (QList<QAction*>{form.N3, form.N7}));
    EXPECT_EQ(form.N3->text(), QStringLiteral("Клавиши"));
    EXPECT_EQ(form.N7->text(), QStringLiteral("О программе"));
}

TEST_F(StripTest, FOneAndTheMenuShowTheKeysOnEveryLayer) {
    Press(Qt::Key_F1);
    QCoreApplication::processEvents();
    Start(CountingTest(2));
    Press(Qt::Key_F1);
    form.N3->trigger();
    QCoreApplication::processEvents();
    // F1 before any test, then F1 and the menu item during one, make three boxes. They are
    // compared with the first, so checking the words in that one is enough.
    ASSERT_EQ(boxes.Boxes().size(), 3u);
    for (const BoxRequest& box : boxes.Boxes()) {
        EXPECT_EQ(box.caption, QStringLiteral("Клавиши"));
        EXPECT_EQ(box.icon, QMessageBox::NoIcon);
        EXPECT_EQ(box.text, boxes.Boxes()[0].text);
    }
    // Every key the window handles, by the name the user knows it by.
    for (const char* key :
         {"стрелки вниз и вверх", "Tab", "Shift+Tab", "Enter", "пробел", "1…9 и 0", "1, 2, 3",
          "Backspace", "Escape", "F1", "щёлкните", "«Назад»"})
        EXPECT_TRUE(boxes.Boxes()[0].text.contains(QString::fromUtf8(key))) << key;
    EXPECT_EQ(Front(), form.pnTest) << "the test goes on";
    EXPECT_EQ(QuestIndex, 0);
}

// The ink of one character as drawn in a font, dark on light.
QRect InkOfCharacter(const QFont& font, QChar c) {
    // Four font heights each way leave room around the centred character, so even a tall or wide
    // glyph is not cut off.
    QImage image(4 * QFontMetrics(font).height(), 4 * QFontMetrics(font).height(),
                 QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        painter.setFont(font);
        painter.setPen(Qt::black);
        painter.drawText(image.rect(), Qt::AlignCenter, QString(c));
    }
    // Black is 0 and white 255, and only pixels darker than 160 count. Pale smoothing around a
    // thin stroke therefore cannot make a symbol seem larger than it reads.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Arrows and other symbols are small in many fonts: in the window's they came out
// as ticks one or two pixels across. Each the help names a key by must be
// drawn at least a few pixels each way in the font of the box as shown.
TEST_F(StripTest, HelpHasNoSymbolTooSmallToRead) {
    form.N3->trigger();
    QCoreApplication::processEvents();
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    // The recorded request is turned into a real box, because the font to measure is the one its
    // text label ends up with.
    TMessageBox box(boxes.Boxes()[0]);
    box.show();
    QCoreApplication::processEvents();
    QLabel* text = nullptr;
    // A message box has other labels too, so the one wanted is found by its text.
    for (QLabel* label : box.findChildren<QLabel*>())
        if (label->text() == box.Text())
            text = label;
    ASSERT_NE(text, nullptr);
    for (QChar c : box.Text()) {
        // Letters, digits, spaces and punctuation are skipped. What remains are symbols; the plus
        // sign of "Shift+Tab" is one in Unicode and is measured as well.
        if (c.isLetterOrNumber() || c.isSpace() || c.isPunct())
            continue;
        const QRect ink = InkOfCharacter(text->font(), c);
        // A symbol that leaves no ink has a null box of width and height 0, so it fails here just
        // like one drawn too small.
        EXPECT_GE(std::min(ink.width(), ink.height()), 3)
            << "U+" << std::hex << c.unicode() << " drawn " << ink.width() << "x" << ink.height();
    }
}

TEST_F(StripTest, AboutTellsTheNameVersionLicenceAndCaution) {
    form.N7->trigger();
    QCoreApplication::processEvents();
    const QString text = boxes.OnlyText();
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("О программе"));
    // PSYTESTS_VERSION must be defined as a string literal, since it is joined to the words before
    // it at compile time.
    for (const QString& part :
         {QStringLiteral("Психологические тесты"), QStringLiteral("Версия " PSYTESTS_VERSION),
          QStringLiteral("Лицензия MIT"),
          QStringLiteral("не ставят диагноз и не заменяют консультацию "
                         "психолога")})
        EXPECT_TRUE(text.contains(part)) << part.toStdString();
}

// The real box: its text read out as it opens, and Enter or Escape close it.
TEST_F(StripTest, TheHelpBoxesAreReadAndCloseByKeys) {
    form.N3->trigger();
    form.N7->trigger();
    QCoreApplication::processEvents();
    for (const BoxRequest& request : boxes.Boxes()) {
        // Each key gets a box of its own, because the first one closes the box it is sent to.
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
            TMessageBox box(request);
            box.show();
            // The box must be on screen before it is read and before the key is sent, as focus is
            // settled only once it is shown.
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&box));
            QStringList read;
            for (QWidget* child : box.findChildren<QWidget*>()) {
                QAccessibleInterface* access = QAccessible::queryAccessibleInterface(child);
                // Not every child widget need have an accessible interface, hence the null check.
                // Buttons are left out by their role.
                if (access && access->role() == QAccessible::StaticText)
                    read << access->text(QAccessible::Name);
            }
            EXPECT_TRUE(read.contains(request.text)) << request.caption.toStdString();
            // The key goes where a user's would, to the focused widget, and to the box itself if
            // nothing has the focus.
            QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &box, key);
            EXPECT_FALSE(box.isVisible()) << request.caption.toStdString() << " key " << key;
        }
    }
}

// ---------------------------------------------------------------- the caution

TEST(CautionTest, StandsWhereTheProgramIntroducesItself) {
    // The metainfo file is listed twice because it carries the caution in English and in Russian.
    const struct {
        const char* file;
        const char* words;
    } places[] = {
        {"README.md", "make no diagnosis and are no substitute for a consultation with a "
                      "psychologist"},
        {"packaging/psytests.metainfo.xml", "make no diagnosis"},
        {"packaging/psytests.metainfo.xml", "не ставят диагноз и не заменяют консультацию"},
        {"packaging/man/psytests.1", "make no diagnosis"},
    };
    for (const auto& place : places) {
        // Two levels up from the fixtures is the directory that holds README.md and packaging.
        QFile file(QStringLiteral(FIXTURES_DIR "/../../") + QString::fromUtf8(place.file));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << place.file;
        QString text = QString::fromUtf8(file.readAll());
        // Blank lines split the text into blocks numbered from 0. Block 1 is the one after the
        // heading, so the caution must stand there and not further down.
        if (QString::fromUtf8(place.file) == QStringLiteral("README.md"))
            text = text.section(QStringLiteral("\n\n"), 1, 1); // the first paragraph
        // The phrase may be wrapped and indented in the file. "make no" and "diagnosis" on
        // separate lines become one phrase with a single space between them.
        text.replace(u'\n', u' ').replace(QStringLiteral("  "), QStringLiteral(" "));
        text = text.simplified();
        EXPECT_TRUE(text.contains(QString::fromUtf8(place.words))) << place.file;
    }
}

TEST(CautionTest, IsNotAddedToTheVerdicts) {
    for (const QString& name : QDir(QStringLiteral(SHIPPED_DATA_DIR)).entryList({"*.tst"})) {
        QFile file(QStringLiteral(SHIPPED_DATA_DIR "/") + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        // The search is over the file's raw bytes, so the word is first put into the same
        // encoding.
        EXPECT_FALSE(file.readAll().contains(Cp1251(QStringLiteral("диагноз"))))
            << name.toStdString();
    }
}

// ---------------------------------------------------------------- a screen reader's Enter

struct EnterCase {
    const char* name;
    bool assistive;
    Qt::Key key;
    // The setup has already answered one question, so 2 means that the press chose an answer and 1
    // that it only moved the focus.
    int answeredAfterOne; // questions answered after one press
    bool litHasFocus;     // the lit answer has the focus after that press
};

void PrintTo(const EnterCase& c, std::ostream* os) {
    *os << c.name;
}

const EnterCase kEnterCases[] = {
    {"WithoutAssistiveTechnologyEnterChooses", false, Qt::Key_Return, 2, false},
    {"WithoutAssistiveTechnologySpaceChooses", false, Qt::Key_Space, 2, false},
    {"WithAScreenReaderEnterFirstGoesToTheLitAnswer", true, Qt::Key_Return, 1, true},
    {"WithAScreenReaderSpaceFirstGoesToTheLitAnswer", true, Qt::Key_Space, 1, true},
};

class EnterTest : public StripTest, public testing::WithParamInterface<EnterCase> {
protected:
    // The setting is not held by the fixture and would carry over into later tests. Resetting it
    // here works even when a fatal assertion ends the test early.
    ~EnterTest() override { AssumeAssistiveTechnology(false); }
};

// A new question takes the focus while the answer lit before stays lit.
TEST_P(EnterTest, OnANewQuestion) {
    const EnterCase& c = GetParam();
    AssumeAssistiveTechnology(c.assistive);
    Start(CountingTest(3));
    // Two presses of Down light the second answer and Return chooses it, which scores 2 and brings
    // up the next question.
    Press(Qt::Key_Down);
    Press(Qt::Key_Down);
    Press(Qt::Key_Return);
    ASSERT_EQ(QuestIndex, 1);
    ASSERT_EQ(FontColor(*form.lbTwo), clLime);
    // The starting point of the cases: the question has the focus while the second answer is lit.
    // This is the one situation in which Enter could either choose or first move the focus.
    ASSERT_TRUE(form.lbQuest->hasFocus());
    Press(c.key);
    EXPECT_EQ(QuestIndex, c.answeredAfterOne);
    EXPECT_EQ(form.lbTwo->hasFocus(), c.litHasFocus);
    if (c.litHasFocus) {
        QAccessibleInterface* lit = QAccessible::queryAccessibleInterface(form.lbTwo);
        EXPECT_TRUE(lit->state().focused);
        Press(c.key);
        EXPECT_EQ(QuestIndex, 2) << "the second press chooses it";
        // The second answer chosen on both questions: 2 from the first and 20 from the second,
        // whose scores are ten times as large.
        EXPECT_EQ(TotalScore, 2 + 20);
    }
    EXPECT_EQ(FontColor(*form.lbTwo), clLime) << "the highlight stays where it was";
}

INSTANTIATE_TEST_SUITE_P(Cases, EnterTest, testing::ValuesIn(kEnterCases),
                         [](const testing::TestParamInfo<EnterCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(StripTest, WithAScreenReaderDigitsStillAnswerAtOnce) {
    AssumeAssistiveTechnology(true);
    Start(CountingTest(2));
    // A digit names its answer outright, so it needs no first press to move the focus there.
    Press(Qt::Key_3);
    EXPECT_EQ(QuestIndex, 1);
    // StripTest does not reset this as EnterTest does, so the test does it itself.
    AssumeAssistiveTechnology(false);
}

// ---------------------------------------------------------------- the checker's hint

struct HintCase {
    const char* name;
    // Given to the third answer of all sixteen questions, so the greatest total is 16 times this.
    int32_t topScore;
    const char* hint;
};

void PrintTo(const HintCase& c, std::ostream* os) {
    *os << c.name;
}

class LastThresholdHintTest : public testing::TestWithParam<HintCase> {};

// Sixteen questions of three answers scoring 0, 1 and the top score; the last
// threshold is 0.
TEST_P(LastThresholdHintTest, NamesAThresholdAFileCanHold) {
    // The header: sixteen questions with three answers each. The "***" line further down ends the
    // questions and begins the results.
    QStringList lines{"16", "3"};
    for (int i = 0; i < 16; ++i)
        lines << QStringLiteral("Вопрос?") << "А"
              << "0"
              << "Б"
              << "1"
              << "В" << QString::number(GetParam().topScore);
    lines << "***"
          << "0"
          << "Итог.";
    const CheckReport report = CheckBytes(JoinLines(lines), nullptr);
    // The report may hold other findings, so the one about the last threshold is picked by how its
    // message begins.
    const auto last =
        std::find_if(report.findings.begin(), report.findings.end(), [](const Finding& f) {
            return f.message.startsWith(QStringLiteral("последний"));
        });
    // Fatal, because the iterator is dereferenced next.
    ASSERT_NE(last, report.findings.end());
    EXPECT_EQ(last->hint, QString::fromUtf8(GetParam().hint));
}

// The hint asks for one more than the greatest total. For a top score of 2 that is 16 * 2 + 1 =
// 33. For 134217727 the total is 2147483632 and the threshold 2147483633 still fits. One point
// more per answer makes the total 2147483648, past the largest number a file can hold, so the
// advice changes to lowering the scores. A sum kept in 32 signed bits could not tell these last
// two apart properly.
INSTANTIATE_TEST_SUITE_P(
    Cases, LastThresholdHintTest,
    testing::Values(HintCase{"SmallScores", 2, "поставьте последним порогом 33 или больше"},
                    HintCase{"TheGreatestTotalJustFits", 134217727,
                             "поставьте последним порогом 2147483633 или больше"},
                    HintCase{"TheGreatestTotalJustBeyond", 134217728,
                             "порог больше 2147483647 записать нельзя: уменьшите баллы ответов, "
                             "чтобы наибольшая сумма была меньше 2147483647"},
                    HintCase{"ScoresOfTheLargestNumber", 2147483647,
                             "порог больше 2147483647 записать нельзя: уменьшите баллы ответов, "
                             "чтобы наибольшая сумма была меньше 2147483647"}),
    [](const testing::TestParamInfo<HintCase>& info) { return std::string(info.param.name); });

} // namespace
