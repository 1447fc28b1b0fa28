// SPDX-License-Identifier: MIT
#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/sysutils.h"
#include "support/testform.h"

#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Checks that messages and uncaught exceptions reach the user as boxes with the right text,
// caption and icon. Tests of a box's content create a BoxRecorder before the action that raises
// the box and then read the recorded requests. Tests of its look go through ShownBoxTest, which
// builds a TMessageBox, shows it without waiting and measures the widgets Qt has laid out. The
// exception tests throw from a click handler, a widget's own event code and a menu command, and
// expect the message in a box afterwards.
struct ErrorTextCase {
    const char* name;
    const char* message;
    const char* shown;
};

void PrintTo(const ErrorTextCase& c, std::ostream* os) {
    *os << c.name;
}

class ErrorBoxTest : public testing::TestWithParam<ErrorTextCase> {};

TEST_P(ErrorBoxTest, AppendsAFullStopAfterCharactersSortingAfterIt) {
    BoxRecorder boxes;
    ShowErrorBox(QString::fromUtf8(GetParam().message));
    // A fatal check, since the next line indexes the first box and would read past the end of an
    // empty list.
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const BoxRequest& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text, QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(box.caption, QStringLiteral("Тесты"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

// The last character decides. "/" has code 47, one above the full stop's 46, so "a/" gains a stop,
// while "," (44) and "!" (33) sort below it and stay as they are. An empty message has no last
// character and stays empty.
INSTANTIATE_TEST_SUITE_P(
    Cases, ErrorBoxTest,
    testing::Values(ErrorTextCase{"Letter", "'abc' is not a valid integer value",
                                  "'abc' is not a valid integer value."},
                    ErrorTextCase{"Path", "Cannot open file data/exin.tst",
                                  "Cannot open file data/exin.tst."},
                    ErrorTextCase{"FullStop", "Done.", "Done."},
                    ErrorTextCase{"Exclamation", "Stop!", "Stop!"},
                    ErrorTextCase{"Comma", "a,", "a,"}, ErrorTextCase{"Slash", "a/", "a/."},
                    ErrorTextCase{"Digit", "code 7", "code 7."},
                    ErrorTextCase{"Cyrillic", "\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0",
                                  "\xd0\x9e\xd1\x88\xd0\xb8\xd0\xb1\xd0\xba\xd0\xb0."},
                    ErrorTextCase{"Empty", "", ""}),
    [](const testing::TestParamInfo<ErrorTextCase>& info) { return std::string(info.param.name); });

// The text ends in a letter yet gains no full stop, so the rule for error texts must not spread to
// ShowMessage.
TEST(MessageBoxTest, ShowsTheTitleAndNoIcon) {
    BoxRecorder boxes;
    ShowMessage(QStringLiteral("Привет"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Тесты"));
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Привет"));
    EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::NoIcon);
}

// A box as the user gets it, shown (offscreen) but not waited for.
class ShownBoxTest : public testing::Test {
protected:
    // show() returns at once, where exec() would block until somebody pressed OK. The pending
    // events are then processed so that sizes and positions are settled before a test measures
    // them.
    void Show(const QString& text, QMessageBox::Icon icon = QMessageBox::Critical) {
        box = std::make_unique<TMessageBox>(BoxRequest{QStringLiteral("Тесты"), text, icon});
        box->show();
        QCoreApplication::processEvents();
    }
    // Searches by content because an icon can be a QLabel as well. Callers must check for nullptr
    // before using the result.
    QLabel* ShownText() const {
        for (QLabel* label : box->findChildren<QLabel*>())
            if (label->text() == box->Text())
                return label;
        return nullptr;
    }
    std::unique_ptr<TMessageBox> box;
};

// Columns that hold any dark pixel, from the first to the last.
int InkWidth(const QImage& image) {
    // Both bounds start outside the image, so the first dark pixel sets both. With none at all, a
    // 50-pixel image gives -1 - 50 + 1 = -50, which fails any check for a minimum width.
    int left = image.width(), right = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    // Both end columns count: ink from column 3 to column 7 is 5 wide.
    return right - left + 1;
}

TEST_F(ShownBoxTest, ShowsMarkupFromAFileAsItStands) {
    const QString line = QStringLiteral("<b>Пять</b>");
    Show(QStringLiteral("'%1' is not a valid integer value.").arg(line));
    QLabel* text = ShownText();
    ASSERT_NE(text, nullptr);
    // The advance of the text with its tags taken as ordinary characters. Rendered as markup, the
    // tags would vanish and the ink would be narrower; the tenth allowed below covers blank space
    // around the glyphs.
    const int tagged = text->fontMetrics().horizontalAdvance(box->Text());
    EXPECT_GE(InkWidth(text->grab().toImage()), tagged * 9 / 10) << "the tags are drawn too";
    EXPECT_EQ(text->font().bold(), false);
}

TEST_F(ShownBoxTest, KeepsAVeryLongWordWithinTheScreenAndReadable) {
    // 4096 digits without a space give word wrapping no place to break.
    Show(QStringLiteral("'%1' is not a valid integer value.").arg(QString(4096, u'9')));
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_TRUE(screen.contains(box->frameGeometry())) << "box within the screen";
    auto* ok = box->findChild<QPushButton*>();
    ASSERT_NE(ok, nullptr);
    // A widget's geometry is relative to its parent, which need not be the box itself, so it is
    // moved into the box's coordinates before the comparison.
    EXPECT_TRUE(box->rect().contains(
        ok->geometry().translated(ok->parentWidget()->mapTo(box.get(), QPoint()))));
    EXPECT_TRUE(ok->icon().isNull()) << "a plain OK";
    // Every line of the text is laid out and can be scrolled to.
    QLabel* text = ShownText();
    ASSERT_NE(text, nullptr);
    auto* scroller = box->findChild<QScrollArea*>();
    ASSERT_NE(scroller, nullptr);
    const int lines = text->height() / text->fontMetrics().lineSpacing();
    // Advances are whole pixels, so a hundred digits are averaged: 783 pixels make 7.83 per digit.
    // Lines times width divided by this is the number of digits the label has room for.
    const qreal nine = text->fontMetrics().horizontalAdvance(QString(100, u'9')) / 100.0;
    EXPECT_GE(lines * text->width() / nine, box->Text().size()) << "no character cut off";
    // Scrolled to its maximum, the view must end exactly at the label's bottom edge.
    EXPECT_EQ(scroller->verticalScrollBar()->maximum() + scroller->viewport()->height(),
              text->height());
}

TEST_F(ShownBoxTest, IsCentredOnTheScreen) {
    Show(QStringLiteral("Файл с описанием теста не найден."), QMessageBox::NoIcon);
    const QRect screen = box->screen()->availableGeometry();
    const QRect frame = box->frameGeometry();
    // A pixel of difference is allowed for an odd remainder: a frame 201 wide on a screen 800 wide
    // leaves 599, split into 300 and 299.
    EXPECT_NEAR(frame.left() - screen.left(), screen.right() - frame.right(), 1);
    EXPECT_NEAR(frame.top() - screen.top(), screen.bottom() - frame.bottom(), 1);
    EXPECT_EQ(box->findChildren<QLabel*>().size(), 1) << "no icon";
}

// translate() hands back the source text when no translator knows it, so a different result means
// that a loaded catalogue answered.
TEST(TranslationTest, QtsOwnTextsAreRussian) {
    for (const auto& [context, text] :
         {std::pair{"QWidgetTextControl", "&Copy"}, std::pair{"QWidgetTextControl", "Select All"},
          std::pair{"QPlatformTheme", "Cancel"}})
        EXPECT_NE(QCoreApplication::translate(context, text), QString::fromLatin1(text)) << text;
}

TEST(ExceptionHandlingTest, AnExceptionInAClickHandlerReachesTheErrorBox) {
    BoxRecorder boxes;
    QWidget window;
    auto* label = new TLabel(&window, QStringLiteral("x"));
    label->resize(50, 20);
    int clicks = 0;
    // The count goes up before StrToInt throws, so a click is counted although its handler never
    // finishes.
    label->OnClick = [&](TObject*) {
        ++clicks;
        StrToInt(QStringLiteral("abc"));
    };
    window.show();
    QTest::mouseClick(label, Qt::LeftButton);
    QTest::mouseClick(label, Qt::LeftButton);
    EXPECT_EQ(clicks, 2) << "the program went on after the first error";
    ASSERT_EQ(boxes.Boxes().size(), 2u);
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("'abc' is not a valid integer value."));
}

// A widget whose own event code throws, outside any control's dispatch.
class ThrowingWidget : public QWidget {
protected:
    void mousePressEvent(QMouseEvent*) override { throw EFOpenError("Cannot open file x"); }
};

TEST(ExceptionHandlingTest, AnExceptionFromAnyEventIsStillShown) {
    BoxRecorder boxes;
    ThrowingWidget widget;
    widget.resize(20, 20);
    widget.show();
    QTest::mousePress(&widget, Qt::LeftButton);
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Cannot open file x."));
}

TEST(MenuItemTest, AnExceptionInAMenuCommandReachesTheErrorBox) {
    BoxRecorder boxes;
    QWidget owner;
    TMenuItem item(QStringLiteral("Пункт"), &owner);
    // A plain standard exception, to show that the box is not reserved for the program's own
    // exception types.
    item.OnClick = [](TObject*) { throw std::runtime_error("broken"); };
    item.trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("broken."));
}

} // namespace
