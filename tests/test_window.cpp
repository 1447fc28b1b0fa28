// SPDX-License-Identifier: MIT
#include "engine/teststate.h"
#include "platform/graphics.h"
#include "support/testform.h"
#include "ui/catalogue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using WindowTest = FormTest;

// Minimum and maximum size are compared with each other, as equal limits are what stop a resize.
// The maximise hint has to be off as well, while minimise and close stay on.
TEST_F(WindowTest, HasItsCaptionMenuAndFixedSize) {
    EXPECT_EQ(form.windowTitle(), QStringLiteral("Сборник психологических тестов"));
    EXPECT_EQ(form.Client()->size(), QSize(ClientWidth, ClientHeight));
    EXPECT_EQ(form.minimumSize(), form.maximumSize()) << "the user cannot resize it";
    const Qt::WindowFlags flags = form.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowMaximizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowMinimizeButtonHint);
    EXPECT_TRUE(flags & Qt::WindowCloseButtonHint);

    EXPECT_EQ(form.N1->title(), QStringLiteral("Тесты"));
    // A separator is a QAction too, so two commands with a line between them count as three items.
    const QList<QAction*> items = form.N1->actions();
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0], form.N5);
    EXPECT_EQ(form.N5->text(), QStringLiteral("Список тестов"));
    EXPECT_TRUE(items[1]->isSeparator());
    EXPECT_EQ(items[2], form.N4);
    EXPECT_EQ(form.N4->text(), QStringLiteral("Выход"));
}

// The frame, caption bar included, is what gets centred in the part of the screen that task bars
// leave free. The gaps must match to the pixel, so an odd number of spare pixels either way would
// fail.
TEST_F(WindowTest, OpensCentredOnTheCatalogueWithNoVerdict) {
    const QRect screen = form.screen()->availableGeometry();
    const QRect window = form.frameGeometry();
    EXPECT_EQ(window.left() - screen.left(), screen.right() - window.right()) << "centred across";
    EXPECT_EQ(window.top() - screen.top(), screen.bottom() - window.bottom()) << "centred down";
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_TRUE(form.Memo->isHidden());
    EXPECT_EQ(form.Memo->toPlainText(), QString());
    // Before a test is loaded the four labels still show their own names as captions.
    EXPECT_EQ(Captions(), (QStringList{"lbQuest", "lbOne", "lbTwo", "lbThree"}));
}

TEST_F(WindowTest, LayersFillTheClientAreaInTheirColours) {
    // The three layers share one rectangle, so stacking order decides which one is seen; that is
    // why other tests ask for Front() rather than for visibility. The casts give the braced list a
    // single element type.
    for (QWidget* layer : {static_cast<QWidget*>(form.Memo), static_cast<QWidget*>(form.pnTest),
                           static_cast<QWidget*>(form.pnMenu)})
        EXPECT_EQ(layer->geometry(), QRect(0, 0, ClientWidth, ClientHeight));
    EXPECT_EQ(form.pnTest->palette().color(QPalette::Window), clBlack);
    EXPECT_EQ(form.pnMenu->palette().color(QPalette::Window), clMenu());
    // A text view paints its background from the Base role, where the plain panels use Window.
    EXPECT_EQ(form.Memo->palette().color(QPalette::Base), clBlack);
    EXPECT_EQ(form.Memo->palette().color(QPalette::Text), clLime);
    EXPECT_EQ(form.Memo->font().pixelSize(), 11);
    EXPECT_TRUE(form.Memo->font().bold());
    EXPECT_TRUE(form.Memo->isReadOnly());
    EXPECT_EQ(form.Memo->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
    EXPECT_EQ(form.Memo->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

struct ControlCase {
    const char* name;
    // A pointer to member, because the parameters are built before any fixture, and so before
    // there is a form whose label could be named directly.
    TLabel* TForm1::*label;
    QRect geometry;
    QColor color;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of its
// type. Without it a failure would print the raw bytes of the case.
void PrintTo(const ControlCase& c, std::ostream* os) {
    *os << c.name;
}

// FormTest is not a parameterised fixture itself, so the parameter interface is mixed in beside
// it.
class QuestionPanelLayoutTest : public FormTest, public testing::WithParamInterface<ControlCase> {};

TEST_P(QuestionPanelLayoutTest, PlacesAndDrawsTheLabel) {
    const TLabel& label = *(form.*GetParam().label);
    EXPECT_EQ(label.parentWidget(), form.pnTest);
    EXPECT_EQ(label.geometry(), GetParam().geometry);
    EXPECT_EQ(FontColor(label), GetParam().color);
    EXPECT_EQ(label.font().pixelSize(), 11);
    EXPECT_TRUE(label.font().bold());
    EXPECT_FALSE(label.autoFillBackground()) << "the black panel shows through";
}

// Geometry is x, y, width, height within the panel. Answer one ends at 92 + 40 = 132 and answer
// two starts at 139, which leaves 7 pixels of bare panel between them.
INSTANTIATE_TEST_SUITE_P(
    Cases, QuestionPanelLayoutTest,
    testing::Values(ControlCase{"lbQuest", &TForm1::lbQuest, {16, 13, 293, 66}, clYellow},
                    ControlCase{"lbOne", &TForm1::lbOne, {16, 92, 293, 40}, clSilver},
                    ControlCase{"lbTwo", &TForm1::lbTwo, {16, 139, 293, 41}, clSilver},
                    ControlCase{"lbThree", &TForm1::lbThree, {16, 186, 293, 41}, clSilver}),
    [](const testing::TestParamInfo<ControlCase>& info) { return std::string(info.param.name); });

TEST_F(WindowTest, DrawsTheRuleUnderTheQuestion) {
    EXPECT_EQ(form.Bevel1->parentWidget(), form.pnTest);
    // The rule takes rows 83 to 85, between the question, whose last row is 78, and answer one,
    // which starts at 92.
    EXPECT_EQ(form.Bevel1->geometry(), QRect(15, 83, 312, 3));
}

// Each row of the catalogue, by its index.
class TitleTest : public FormTest, public testing::WithParamInterface<int> {
protected:
    const CatalogueRow& Row() const { return Catalogue[GetParam()]; }
    // Titles and rows are paired by index alone, so the form must list its titles in the order of
    // Catalogue.
    TLabel* Title() const { return form.Titles().at(size_t(GetParam())); }
};

TEST_P(TitleTest, ShowsItsCaptionInPlace) {
    const TLabel& title = *Title();
    EXPECT_EQ(title.parentWidget(), form.pnMenu);
    EXPECT_EQ(title.Caption(), QString::fromUtf8(Row().caption));
    EXPECT_EQ(title.pos(), QPoint(TitleLeft, Row().top));
    // A range rather than one number, since the height of a line of 13-pixel text depends on the
    // font in use.
    EXPECT_GE(title.height(), 13);
    EXPECT_LE(title.height(), 17);
    const int textWidth = title.fontMetrics().horizontalAdvance(title.Caption());
    EXPECT_GE(title.width(), textWidth) << "no text clipped";
    // QRect::right() is the last column inside the rectangle, hence the - 1: a title starting at
    // 53 may be at most 277 wide in a client area of 330.
    EXPECT_LE(title.geometry().right(), ClientWidth - 1);
    EXPECT_EQ(FontColor(title), clBlue);
    EXPECT_EQ(title.font().pixelSize(), 13);
    EXPECT_EQ(FontStyle(title), 0);
    EXPECT_EQ(title.cursor().shape(), Qt::PointingHandCursor);
}

// A row added with a top too close to its neighbour, or off the window, shows here.
TEST_P(TitleTest, LiesBelowTheTitleAboveAndInsideTheWindow) {
    const QRect title = Title()->geometry();
    // The first title has nothing above it. For the second, a first title at 13 and 17 high ends
    // on row 29, so the second must start below 33; its 38 passes.
    if (GetParam() > 0)
        EXPECT_GT(title.top(), form.Titles()[size_t(GetParam()) - 1]->geometry().bottom() + 4);
    // ClientHeight follows the last row's top plus 54, so the last title passes while it is at
    // most 25 high: top + 24 is the last row allowed.
    EXPECT_LE(title.bottom(), ClientHeight - 30) << "a margin below the last title";
}

// No test file is written first, so the click ends in the message box. TestFile is set even so,
// which lets the test see which file was looked for, and the catalogue stays in front.
TEST_P(TitleTest, ClickLooksForItsOwnFile) {
    Click(Title());
    EXPECT_EQ(TestFile, QStringLiteral("data/") + Row().file);
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Файл с описанием теста не найден."));
    EXPECT_EQ(Front(), form.pnMenu);
}

TEST_P(TitleTest, HoverUnderlinesThisTitleAlone) {
    QTest::mouseMove(Title(), QPoint(3, 3));
    for (const TLabel* other : form.Titles())
        EXPECT_EQ(FontStyle(*other), other == Title() ? fsUnderline : 0)
            << other->Caption().toStdString();
    // This point is left of every title and above the first, so the pointer leaves the title
    // without entering another.
    QTest::mouseMove(form.pnMenu, QPoint(5, 5));
    for (const TLabel* other : form.Titles())
        EXPECT_EQ(FontStyle(*other), 0) << other->Caption().toStdString();
}

// Range stops before CatalogueSize, so a row added to the catalogue is tested with no change here.
// The labels become test names and must therefore be unique.
INSTANTIATE_TEST_SUITE_P(Cases, TitleTest, testing::Range(0, CatalogueSize),
                         [](const testing::TestParamInfo<int>& info) {
                             return std::string(Catalogue[info.param].label);
                         });

// The names the design gives the first ten titles stay on their tests, each
// title's click running its own handler.
struct DesignNameCase {
    const char* name;
    TLabel* TForm1::*label;
    void (TForm1::*click)(TObject*);
    const char* file;
};

void PrintTo(const DesignNameCase& c, std::ostream* os) {
    *os << c.name;
}

class DesignNameTest : public FormTest, public testing::WithParamInterface<DesignNameCase> {};

TEST_P(DesignNameTest, KeepsItsTest) {
    TLabel* title = form.*GetParam().label;
    // The title must be in the list, and only once; otherwise the test stops before it clicks.
    ASSERT_EQ(std::count(form.Titles().begin(), form.Titles().end(), title), 1);
    Click(title);
    EXPECT_EQ(TestFile, QStringLiteral("data/") + GetParam().file);
    // Cleared so that the second check cannot pass on the value the click left behind. The handler
    // then gets a null sender, so it has to know its file without asking who was clicked.
    TestFile.clear();
    (form.*GetParam().click)(nullptr);
    EXPECT_EQ(TestFile, QStringLiteral("data/") + GetParam().file) << "the handler alone";
}

// The file names are written out rather than read from Catalogue, so swapping two rows' files or
// labels there fails here.
INSTANTIATE_TEST_SUITE_P(
    Cases, DesignNameTest,
    testing::Values(DesignNameCase{"Label1", &TForm1::Label1, &TForm1::Label1Click, "exin.tst"},
                    DesignNameCase{"Label2", &TForm1::Label2, &TForm1::Label2Click, "dosug.tst"},
                    DesignNameCase{"Label9", &TForm1::Label9, &TForm1::Label9Click, "dosug2.tst"},
                    DesignNameCase{"Label6", &TForm1::Label6, &TForm1::Label6Click, "obs.tst"},
                    DesignNameCase{"Label4", &TForm1::Label4, &TForm1::Label4Click, "optim.tst"},
                    DesignNameCase{"Label8", &TForm1::Label8, &TForm1::Label8Click, "golg.tst"},
                    DesignNameCase{"Label5", &TForm1::Label5, &TForm1::Label5Click, "contr.tst"},
                    DesignNameCase{"Label7", &TForm1::Label7, &TForm1::Label7Click, "char.tst"},
                    DesignNameCase{"Label3", &TForm1::Label3, &TForm1::Label3Click, "emoz.tst"},
                    DesignNameCase{"Label16", &TForm1::Label16, &TForm1::Label16Click,
                                   "jumor.tst"}),
    [](const testing::TestParamInfo<DesignNameCase>& info) {
        return std::string(info.param.name);
    });

// The handlers bear Label1's name but are passed Label4, which shows that they work on their
// argument and not on a fixed label.
TEST_F(WindowTest, HoverHandlersActOnTheSenderOnly) {
    form.Label1MouseMove(form.Label4, 0, 0);
    EXPECT_EQ(FontStyle(*form.Label4), fsUnderline);
    EXPECT_EQ(FontStyle(*form.Label1), 0);
    form.Label1MouseMove(form.pnMenu, 0, 0); // not a label: ignored
    EXPECT_EQ(FontStyle(*form.pnMenu), 0);
    form.Label1MouseLeave(form.Label4);
    EXPECT_EQ(FontStyle(*form.Label4), 0);
}

const QStringList kResults{"100", "Итог."};
// What answers one, two and three add to the total. Each repeat of this list in TestLines makes
// one more question.
const QStringList kScores{"1", "2", "3"};

// The click swaps the panels while the pointer is still over the title. The underline must be gone
// by the time the catalogue returns, with no further mouse move to clear it.
TEST_F(WindowTest, NoTitleIsUnderlinedWhenTheCatalogueComesBack) {
    Start(TestLines({kScores, kScores}, kResults));
    QTest::mouseMove(form.Label1, QPoint(3, 3));
    Click(form.Label1);
    ASSERT_EQ(Front(), form.pnTest);
    form.N5->trigger();
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_EQ(FontStyle(*form.Label1), 0);
}

// Where the mouse goes on the question panel, and which answer is lime after it.
struct HoverCase {
    const char* name;
    // A null step stands for the bare panel, and a null lime below means that no answer is left
    // highlighted.
    std::vector<TLabel * TForm1::*> path;
    TLabel* TForm1::*lime;
};

void PrintTo(const HoverCase& c, std::ostream* os) {
    *os << c.name;
}

class AnswerHoverTest : public FormTest, public testing::WithParamInterface<HoverCase> {};

TEST_P(AnswerHoverTest, HighlightsTheAnswerUnderTheMouse) {
    Start(TestLines({kScores, kScores}, kResults));
    for (TLabel* TForm1::*step : GetParam().path) {
        // The point (140, 20) falls inside any of the four labels, the lowest being 40 high. (5,
        // 290) is left of them and below the last answer, which ends at 227.
        if (step)
            QTest::mouseMove(form.*step, QPoint(140, 20));
        else
            QTest::mouseMove(form.pnTest, QPoint(5, 290)); // the bare panel
    }
    for (TLabel* answer : {form.lbOne, form.lbTwo, form.lbThree}) {
        // The null test must come first: applying a null pointer to member is undefined.
        const bool lime = GetParam().lime && answer == form.*GetParam().lime;
        EXPECT_EQ(FontColor(*answer), lime ? clLime : clSilver) << answer->Caption().toStdString();
    }
    EXPECT_EQ(FontColor(*form.lbQuest), clYellow);
}

// The two-step cases check that the earlier highlight is taken back, not only that a new one is
// set.
INSTANTIATE_TEST_SUITE_P(
    Cases, AnswerHoverTest,
    testing::Values(HoverCase{"OverAnswerOne", {&TForm1::lbOne}, &TForm1::lbOne},
                    HoverCase{"DownToAnswerTwo", {&TForm1::lbOne, &TForm1::lbTwo}, &TForm1::lbTwo},
                    HoverCase{"OverAnswerThree", {&TForm1::lbThree}, &TForm1::lbThree},
                    HoverCase{"UpOverTheQuestion", {&TForm1::lbTwo, &TForm1::lbQuest}, nullptr},
                    HoverCase{"OntoTheBarePanel", {&TForm1::lbThree, nullptr}, nullptr}),
    [](const testing::TestParamInfo<HoverCase>& info) { return std::string(info.param.name); });

// No mouse event comes between the click and the check, so bringing up the next question must
// leave the colours as they are.
TEST_F(WindowTest, TheHighlightStaysOnTheNextQuestion) {
    Start(TestLines({kScores, kScores}, kResults));
    QTest::mouseMove(form.lbTwo, QPoint(140, 20));
    Click(form.lbTwo);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 1"));
    EXPECT_EQ(FontColor(*form.lbTwo), clLime);
}

TEST_F(WindowTest, MovingOverTheRuleKeepsTheHighlight) {
    Start(TestLines({kScores, kScores}, kResults));
    QTest::mouseMove(form.lbOne, QPoint(140, 20));
    // The rule's centre is (170, 84) in panel coordinates. A move there keeps the highlight, while
    // one to the bare panel at (5, 290) clears it, so the two places must be told apart.
    QTest::mouseMove(form.pnTest, form.Bevel1->geometry().center());
    EXPECT_EQ(FontColor(*form.lbOne), clLime);
}

// Answer one has already added 1, so the zero at the end shows that the restart resets the score
// as well as the question.
TEST_F(WindowTest, CatalogueDuringATestCoversItAndATitleRestartsIt) {
    Start(TestLines({kScores, kScores}, kResults));
    Click(form.lbOne);
    ASSERT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 1"));
    form.N5->trigger();
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_EQ(QuestIndex, 1) << "the run is covered, not ended";
    Click(form.Label1);
    EXPECT_EQ(Front(), form.pnTest);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 0"));
    EXPECT_EQ(TotalScore, 0);
}

TEST_F(WindowTest, CatalogueAfterAVerdictKeepsItBehindUntilTheNextTest) {
    Start(TestLines({kScores}, kResults));
    Click(form.lbOne);
    ASSERT_EQ(Front(), form.Memo);
    QCoreApplication::processEvents(); // the view redraws when the program falls idle
    EXPECT_EQ(form.Memo->toPlainText(), QStringLiteral("Итог."));

    form.N5->trigger();
    EXPECT_EQ(Front(), form.pnMenu);
    // isHidden() tells only whether a widget was hidden explicitly. The verdict view is covered by
    // the catalogue but not hidden, and keeps its lines until a test starts.
    EXPECT_FALSE(form.Memo->isHidden());
    EXPECT_EQ(LinesOf(form.Memo->Lines), QStringList{"Итог."});

    Click(form.Label1);
    EXPECT_TRUE(form.Memo->isHidden());
    EXPECT_EQ(Front(), form.pnTest);
}

TEST_F(WindowTest, ExitClosesTheWindow) {
    form.N4->trigger();
    EXPECT_FALSE(form.isVisible());
}

TEST_F(WindowTest, AnAmpersandMarksAnAcceleratorAndTwoDrawOne) {
    // The label lives on the stack with a parent. It is destroyed first and takes itself off the
    // panel, so the panel does not delete it again.
    TLabel label(form.pnMenu, QStringLiteral("Tom && Jerry"));
    label.SetAutoSize(true);
    const QFontMetrics metrics = label.fontMetrics();
    // With flags of 0 the metrics measure an ampersand as an ordinary character, so the expected
    // text is written as it should appear on screen.
    EXPECT_EQ(label.width(), metrics.size(0, QStringLiteral("Tom & Jerry")).width());
    label.SetCaption(QStringLiteral("&Tom"));
    EXPECT_EQ(label.width(), metrics.size(0, QStringLiteral("Tom")).width());
}

} // namespace

// Presses the left button on one control and releases it over another.
struct DragCase {
    const char* name;
    QWidget* TForm1::*release;
    // In the coordinates of the control that gets the release, not of the one pressed.
    QPoint at;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << c.name;
}

class ReleaseElsewhereTest : public FormTest, public testing::WithParamInterface<DragCase> {};

TEST_P(ReleaseElsewhereTest, IsNoClick) {
    // Two questions, so that the real click at the end has a next question to show. It also proves
    // that the abandoned press leaves nothing behind to block or double it.
    Start(TestLines({kScores, kScores}, kResults));
    QTest::mousePress(form.lbOne, Qt::LeftButton, {}, QPoint(140, 20));
    QWidget* target = form.*GetParam().release;
    QTest::mouseRelease(target, Qt::LeftButton, {}, GetParam().at);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 0"));
    EXPECT_EQ(TotalScore, 0);
    Click(form.lbTwo);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 1")) << "the next click counts";
}

QWidget* TForm1::*const kAnswerTwo = reinterpret_cast<QWidget * TForm1::*>(&TForm1::lbTwo);
QWidget* TForm1::*const kQuestion = reinterpret_cast<QWidget * TForm1::*>(&TForm1::lbQuest);
QWidget* TForm1::*const kPanel = reinterpret_cast<QWidget * TForm1::*>(&TForm1::pnTest);

INSTANTIATE_TEST_SUITE_P(Cases, ReleaseElsewhereTest,
                         testing::Values(DragCase{"OnAnotherAnswer", kAnswerTwo, {140, 20}},
                                         DragCase{"OnTheQuestion", kQuestion, {140, 30}},
                                         DragCase{"OnTheBarePanel", kPanel, {5, 290}}),
                         [](const testing::TestParamInfo<DragCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowTest, ADoubleClickOnAnAnswerAnswersOneQuestion) {
    // With three questions, a double click counted twice would show question 2 and a total of 2
    // instead of ending the test, so the failure is plain to read.
    Start(TestLines({kScores, kScores, kScores}, kResults));
    QTest::mouseDClick(form.lbOne, Qt::LeftButton, {}, QPoint(140, 20));
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 1"));
    EXPECT_EQ(TotalScore, 1);
}

TEST_F(WindowTest, ADoubleClickOnATitleOverTheAnswersOnlyStartsTheTest) {
    folder.WriteLines(QStringLiteral("obs.tst"), TestLines({kScores, kScores}, kResults));
    // "Общительный ли Вы человек?" lies over answer one of the panel it brings up.
    const QPoint inTitle(20, 8);
    // Checks the premise: the title is at (53, 90), so the point is (73, 98) in the client area,
    // inside answer one at 16 to 308 across and 92 to 131 down. The first click brings up the
    // panel and the rest of the double click comes after it, where it could be taken for an
    // answer.
    ASSERT_EQ(form.pnTest->childAt(form.Label6->mapTo(form.Client(), inTitle)), form.lbOne);
    QTest::mouseDClick(form.Label6, Qt::LeftButton, {}, inTitle);
    EXPECT_EQ(Front(), form.pnTest);
    EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вопрос 0"));
    EXPECT_EQ(TotalScore, 0);
}

// Bounding box of the pixels of one colour in a grabbed picture.
QRect PixelsOf(const QImage& image, const QColor& color) {
    // Starts empty, and uniting an empty rectangle with a pixel gives that pixel, so no match
    // returns an empty box, which callers must check. The match is exact: blended pixels at the
    // edges of smoothed letters are left out.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == color)
                box |= QRect(x, y, 1, 1);
    return box;
}

// Margins of a drawn text within its area: left, right, top, bottom.
QMargins MarginsOf(const QRect& text, const QRect& area) {
    // QMargins takes left, top, right, bottom. Both rectangles count their last pixel as inside,
    // so the differences need no correction: text from 140 to 152 in an area from 0 to 292 has 140
    // on each side.
    return {text.left() - area.left(), text.top() - area.top(), area.right() - text.right(),
            area.bottom() - text.bottom()};
}

struct CentredCase {
    const char* name;
    TLabel* TForm1::*label;
    QColor color;
};

void PrintTo(const CentredCase& c, std::ostream* os) {
    *os << c.name;
}

class CentredTextTest : public FormTest, public testing::WithParamInterface<CentredCase> {};

TEST_P(CentredTextTest, DrawsTheCaptionInTheMiddle) {
    Start(TestLines({kScores}, kResults));
    TLabel* label = form.*GetParam().label;
    label->SetCaption(QStringLiteral("Да"));
    // The whole panel is grabbed, so the label is drawn over its real background. Widget
    // coordinates then index the picture directly, which needs a device pixel ratio of 1.
    const QImage panel = form.pnTest->grab().toImage();
    const QRect text = PixelsOf(panel.copy(label->geometry()), GetParam().color);
    ASSERT_FALSE(text.isEmpty()) << "the caption is drawn";
    // The copied piece starts at (0, 0), so the area is the label's size at the origin and not its
    // geometry in the panel.
    const QMargins margins = MarginsOf(text, QRect(QPoint(), label->size()));
    // The drawn strokes do not fill the line's box evenly, so exact equality would be too strict.
    EXPECT_NEAR(margins.left(), margins.right(), 6) << "centred across";
    EXPECT_NEAR(margins.top(), margins.bottom(), 6) << "centred down";
}

INSTANTIATE_TEST_SUITE_P(Cases, CentredTextTest,
                         testing::Values(CentredCase{"Question", &TForm1::lbQuest, clYellow},
                                         CentredCase{"AnswerOne", &TForm1::lbOne, clSilver},
                                         CentredCase{"AnswerThree", &TForm1::lbThree, clSilver}),
                         [](const testing::TestParamInfo<CentredCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowTest, TheVerdictIsDrawnCentred) {
    Start(TestLines({kScores}, kResults));
    Click(form.lbOne);
    QCoreApplication::processEvents(); // the view redraws when the program falls idle
    const QImage view = form.Memo->grab().toImage();
    const QRect text = PixelsOf(view, clLime);
    ASSERT_FALSE(text.isEmpty()) << "the verdict is drawn";
    const QMargins margins = MarginsOf(text, view.rect());
    EXPECT_NEAR(margins.left(), margins.right(), 3);
    EXPECT_LT(margins.top(), 20) << "from the top, as a text view starts";
}

// A word longer than a line breaks anywhere; of narrow letters, its lines are as
// wide as lines get.
TEST_F(WindowTest, TheWidestVerdictLineKeepsClearOfTheFrame) {
    // Four hundred letters with no space leave no word boundary to break at.
    Start(TestLines({kScores}, {"100", QString(400, u'l')}));
    Click(form.lbOne);
    QCoreApplication::processEvents();
    const QImage view = form.Memo->grab().toImage();
    const QRect text = PixelsOf(view, clLime);
    // Shows that the word really wrapped; the margins of a single short line would prove nothing
    // about the widest one.
    ASSERT_GT(text.height(), 2 * form.Memo->fontMetrics().height()) << "several full lines";
    // contentsRect() leaves out the frame, so the 8 pixels are counted from its inner edge.
    const QMargins margins = MarginsOf(text, form.Memo->contentsRect());
    EXPECT_GE(margins.left(), 8);
    EXPECT_GE(margins.right(), 8);
    EXPECT_GE(margins.top(), 8);
}

TEST_F(WindowTest, TheRuleIsAGrooveAlongItsBottom) {
    const QImage panel = form.pnTest->grab().toImage();
    const QRect rule = form.Bevel1->geometry();
    const QColor dark = form.Bevel1->palette().color(QPalette::Dark);
    const QColor light = form.Bevel1->palette().color(QPalette::Light);
    // If the dark shade were black, a groove that was never drawn would pass against the black
    // panel.
    ASSERT_NE(dark, clBlack);
    for (int x = rule.left(); x <= rule.right(); ++x) {
        // bottom() is the last row inside, so of rows 83 to 85 the dark line is 84 and the light
        // one 85. Comparing names reduces both colours to #rrggbb, whatever form each QColor is
        // stored in.
        EXPECT_EQ(panel.pixelColor(x, rule.bottom() - 1).name(), dark.name()) << x;
        EXPECT_EQ(panel.pixelColor(x, rule.bottom()).name(), light.name()) << x;
    }
}
