// SPDX-License-Identifier: MIT
// The result view: what it draws, whole lines, copying, and forgetting its text.
#include "platform/graphics.h"
#include "support/testform.h"

#include <QClipboard>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

namespace {

// The trailing space lets repeated() join copies into one long paragraph that can still break
// between sentences: four copies for the wrapped case, three for the unwrapped one.
const QString kParagraph =
    QStringLiteral("Вы, скорее, экстраверт: общительны, любите шумные компании и легко "
                   "заводите знакомства. ");

// The name also becomes part of the test's name and of the saved picture's file name, so it must
// be unique and hold only letters, digits and underscores.
struct LookCase {
    const char* name;
    QString text;
    bool verdictMode; // centred and wrapped, as a verdict; else left and unwrapped
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's raw bytes.
void PrintTo(const LookCase& c, std::ostream* os) {
    *os << c.name;
}

class MemoLookTest : public FormTest, public testing::WithParamInterface<LookCase> {
protected:
    // Qt's plain text view set up as the result view, holding the same text: the
    // view must draw exactly what it draws.
    QImage Reference(const LookCase& c) {
        // A local child of the client area: it is gone from the form on return, after the picture
        // has been taken.
        QPlainTextEdit edit(form.Client());
        edit.setGeometry(form.Memo->geometry());
        edit.setFont(form.Memo->font());
        edit.setPalette(form.Memo->palette());
        edit.setReadOnly(true);
        // Qt's default document margin would shift the lines if it differed from the view's own.
        edit.document()->setDocumentMargin(TMemo::TextMargin);
        // A scroll bar that came up for long text would take width from the viewport and so change
        // the wrapping as well as the pixels.
        edit.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        edit.setLineWrapMode(c.verdictMode ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
        // The option is returned by value, so the changed copy has to be set again. Starting from
        // the current one keeps its other settings.
        QTextOption option = edit.document()->defaultTextOption();
        option.setAlignment(c.verdictMode ? Qt::AlignHCenter : Qt::AlignLeft);
        edit.document()->setDefaultTextOption(option);
        edit.setPlainText(c.text);
        edit.show();
        return edit.grab().toImage();
    }

    QImage Shown(const LookCase& c) {
        // The text enters as encoded bytes, as from a file, while the reference gets the QString
        // itself. A decoding error would therefore show up as differing pixels too. Case texts
        // must be expressible in this code page.
        form.Memo->Lines.LoadFromBytes(Cp1251(c.text));
        form.Memo->SetAlignment(c.verdictMode ? Qt::AlignHCenter : Qt::AlignLeft);
        form.Memo->SetWordWrap(c.verdictMode);
        form.Memo->show();
        form.Memo->raise();
        return form.Memo->grab().toImage();
    }
};

TEST_P(MemoLookTest, DrawsWhatQtsPlainTextViewDraws) {
    // The view goes first because Reference() copies its geometry, font and palette, which should
    // be those it has when shown.
    const QImage shown = Shown(GetParam());
    const QImage reference = Reference(GetParam());
    // Fatal on purpose: the loop below uses one image's coordinates to read both.
    ASSERT_EQ(shown.size(), reference.size());
    int differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            differing += shown.pixel(x, y) != reference.pixel(x, y);
    EXPECT_EQ(differing, 0);
    // Written to the working directory only on failure, for example as memo-Tabs-shown.png.
    if (differing)
        shown.save(QStringLiteral("memo-%1-shown.png").arg(GetParam().name));
    // endsWith() gives 1 or 0, so at most one final newline is dropped. A hundred lines that each
    // end in a newline must read back as a hundred lines, without an empty one after them.
    EXPECT_EQ(form.Memo->toPlainText(), GetParam().text.chopped(GetParam().text.endsWith('\n')));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoLookTest,
    testing::Values(
        LookCase{"ShortVerdict", QStringLiteral("Итог.\nВторая строка."), true},
        LookCase{"WrappedParagraphs", kParagraph.repeated(4) + "\n\n" + kParagraph, true},
        LookCase{"LineLongerThanTheLineLimit", QString(5000, u'Я') + "\nконец", true},
        LookCase{"MoreLinesThanFit", QStringLiteral("строка\n").repeated(100), true},
        LookCase{"BlanksThenWords",
                 QString(300, u' ') + "x\n" + QStringLiteral("слово ").repeated(80), true},
        LookCase{"Tabs", QStringLiteral("a\tb\tc\n\t\tx"), true},
        LookCase{"Empty", QString(), true},
        LookCase{"LeftUnwrapped", kParagraph.repeated(3) + "\nвторая\n\tтаб", false}),
    [](const testing::TestParamInfo<LookCase>& info) { return std::string(info.param.name); });

using MemoTest = FormTest;

// Only exact matches count. Smoothed glyph edges are blends and are left out, so callers test for
// zero or more than zero, not for an exact number.
int Count(const QImage& image, const QColor& color) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixelColor(x, y) == color;
    return count;
}

const QString kLongLine(5000, u'ж');

TEST_F(MemoTest, SelectAllAndCopyTakeEveryLineWhole) {
    // One question with answers scoring 1 and 0, and one result below the threshold 100. A single
    // click scores 1 and ends the test on these result lines.
    Start(TestLines({{"1", "0"}}, {"100", kLongLine, QStringLiteral("Конец.")}));
    Click(form.lbOne);
    ASSERT_EQ(Front(), form.Memo);
    // Emptied first, so that text left by an earlier test cannot satisfy the comparison below.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(form.Memo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(form.Memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), kLongLine + u'\n' + QStringLiteral("Конец."));
    EXPECT_GT(Count(form.Memo->grab().toImage(), form.Memo->palette().color(QPalette::Highlight)),
              0)
        << "the selection is drawn";
}

TEST_F(MemoTest, DraggingSelectsAndCopiesWhatTheMouseCovered) {
    Start(TestLines({{"1", "0"}}, {"100", QStringLiteral("Первая"), QStringLiteral("Вторая")}));
    Click(form.lbOne);
    QWidget* view = form.Memo->viewport();
    QGuiApplication::clipboard()->clear();
    // From the left edge of the first line to the right edge of the second.
    const int line = form.Memo->fontMetrics().height();
    // The middle of a text line, clear of its borders. With a font 16 pixels high the two rows are
    // TextMargin + 8 and TextMargin + 24.
    const int first = TMemo::TextMargin + line / 2;
    const int second = first + line;
    QTest::mousePress(view, Qt::LeftButton, {}, QPoint(1, first));
    QTest::mouseMove(view, QPoint(view->width() - 2, second));
    QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(view->width() - 2, second));
    EXPECT_EQ(form.Memo->SelectedText(), QStringLiteral("Первая\nВторая"));
    QTest::keyClick(form.Memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Первая\nВторая"));

    // A click without a drag selects nothing, and copying then leaves the clipboard alone.
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(5, first));
    EXPECT_EQ(form.Memo->SelectedText(), QString());
    QTest::keyClick(form.Memo, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("Первая\nВторая"));
}

// Stands in for Qt's own Russian translations.
class RussianTextControl : public QTranslator {
public:
    // An empty QString makes Qt ask the next translator and finally use the source text, so only
    // these two strings change. The ampersand is part of the source and must match.
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) != "QWidgetTextControl")
            return {};
        if (QByteArray(source) == "&Copy")
            return QStringLiteral("&Копировать");
        if (QByteArray(source) == "Select All")
            return QStringLiteral("Выделить всё");
        return {};
    }
    // A translator with no file loaded counts as empty by default, and installTranslator() would
    // then report failure and send no language change.
    bool isEmpty() const override { return false; }
};

TEST_F(MemoTest, ContextMenuCopiesAndSelectsAllInQtsOwnWords) {
    RussianTextControl russian;
    QCoreApplication::installTranslator(&russian);
    Start(TestLines({{"1", "0"}}, {"100", QStringLiteral("Итог."), QStringLiteral("Ещё.")}));
    Click(form.lbOne);
    QStringList texts;
    std::vector<bool> enabled;
    // The menu runs its own loop: look at it and pick "Select All" from inside.
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction* action : menu->actions()) {
            // A shortcut may follow the label after a tab: "&Копировать\tCtrl+C" is cut to
            // "&Копировать".
            texts << action->text().section(u'\t', 0, 0);
            enabled.push_back(action->isEnabled());
        }
        // Triggering an action from code does not close the menu, so close() is needed to end its
        // loop.
        menu->actions().back()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 10),
                            form.Memo->viewport()->mapToGlobal(QPoint(10, 10)));
    QCoreApplication::sendEvent(form.Memo->viewport(), &event);
    QCoreApplication::removeTranslator(&russian);

    EXPECT_EQ(texts, (QStringList{"&Копировать", "Выделить всё"}));
    EXPECT_EQ(enabled, (std::vector<bool>{false, true})) << "nothing to copy before a selection";
    EXPECT_EQ(form.Memo->SelectedText(), QStringLiteral("Итог.\nЕщё."));
}

TEST_F(MemoTest, ClearingTheListClearsTheViewShownOrNot) {
    Start(TestLines({{"1", "0"}}, {"100", QStringLiteral("Итог.")}));
    Click(form.lbOne);
    // Proves that the verdict draws lime pixels at all; without this the zero counts further down
    // would mean nothing.
    ASSERT_GT(Count(form.Memo->grab().toImage(), clLime), 0);
    // Leaves a selection behind, so that clearing has one to drop along with the text.
    QTest::keyClick(form.Memo, Qt::Key_A, Qt::ControlModifier);

    form.Memo->Lines.Clear(); // shown
    EXPECT_EQ(form.Memo->toPlainText(), QString());
    EXPECT_EQ(form.Memo->SelectedText(), QString());
    EXPECT_EQ(Count(form.Memo->grab().toImage(), clLime), 0);

    Start(TestLines({{"1", "0"}}, {"100", QStringLiteral("Итог.")}));
    Click(form.lbOne);
    form.N5->trigger();
    QFile::remove(folder.Path() + QStringLiteral("/data/exin.tst"));
    Click(form.Label1); // a missing file: the view is hidden and its list cleared
    EXPECT_EQ(form.Memo->toPlainText(), QString());
    // Brought up by hand, because text left over from the time the view was hidden would only show
    // once it is drawn.
    form.Memo->show();
    EXPECT_EQ(Count(form.Memo->grab().toImage(), clLime), 0);
}

} // namespace
