#include "platform/controls.h"
#include "platform/forms.h"
#include "platform/sysutils.h"
#include "support/testsupport.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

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
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    const BoxRequest& box = boxes.Boxes()[0];
    EXPECT_EQ(box.text, QString::fromUtf8(GetParam().shown));
    EXPECT_EQ(box.caption, QStringLiteral("Тесты"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
}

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

TEST(MessageBoxTest, ShowsTheTitleAndNoIcon) {
    BoxRecorder boxes;
    ShowMessage(QStringLiteral("Привет"));
    ASSERT_EQ(boxes.Boxes().size(), 1u);
    EXPECT_EQ(boxes.Boxes()[0].caption, QStringLiteral("Тесты"));
    EXPECT_EQ(boxes.Boxes()[0].text, QStringLiteral("Привет"));
    EXPECT_EQ(boxes.Boxes()[0].icon, QMessageBox::NoIcon);
}

TEST(ExceptionHandlingTest, AnExceptionInAClickHandlerReachesTheErrorBox) {
    BoxRecorder boxes;
    QWidget window;
    auto* label = new TLabel(&window, QStringLiteral("x"));
    label->resize(50, 20);
    int clicks = 0;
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
    item.OnClick = [](TObject*) { throw std::runtime_error("broken"); };
    item.trigger();
    EXPECT_EQ(boxes.OnlyText(), QStringLiteral("broken."));
}

} // namespace
