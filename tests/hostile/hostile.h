// SPDX-License-Identifier: MIT
// What the hostile-file suites share: the cases' shape, makers of hostile files
// and a fixture that checks the program still works afterwards.
#pragma once

#include "platform/tstrings.h"
#include "support/testform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace hostile {

enum class Layer { Catalogue, Question, Verdict };

struct ExpectedBox {
    QMessageBox::Icon icon;
    QString pattern; // the whole text must match
};

inline ExpectedBox Error(const QString& text) {
    return {QMessageBox::Critical, QRegularExpression::escape(text)};
}
inline ExpectedBox Message(const QString& text) {
    return {QMessageBox::NoIcon, QRegularExpression::escape(text)};
}

const QString kNotFound = QStringLiteral("Файл с описанием теста не найден.");
const QString kNotANumber = QStringLiteral("'%1' is not a valid integer value.");
const QString kCannotOpen = QStringLiteral("Cannot open file data/exin.tst.");

struct HostileCase {
    const char* name;
    // Puts something hostile at the absolute path of data/exin.tst.
    std::function<void(const QString& path)> make;
    int clicks; // on the first answer, after picking the title
    std::vector<ExpectedBox> boxes;
    Layer front;
    // The question on screen, or the verdict lines as the engine reads them; not
    // checked when absent.
    std::optional<QStringList> shown;
    // The verdict view's whole text, when it is not those lines joined.
    std::optional<QString> text = std::nullopt;
    // When set, how far the peak resident memory may rise above its level right
    // after loading, until the window has drawn what it shows.
    int64_t peakRiseMb = 0;
};

inline void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

inline void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

inline std::function<void(const QString&)> Bytes(const QByteArray& bytes) {
    return [bytes](const QString& path) { WriteBytes(path, bytes); };
}

inline std::function<void(const QString&)> Lines(const QStringList& lines) {
    return Bytes(JoinLines(lines));
}

inline std::function<void(const QString&)> Fixture(const char* name) {
    return [name](const QString& path) {
        QFile fixture(QStringLiteral(HOSTILE_FIXTURES "/") + name);
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << name;
        WriteBytes(path, fixture.readAll());
    };
}

// A file of this size holding no data blocks: cheap whatever the size.
inline std::function<void(const QString&)> Sparse(int64_t size) {
    return [size](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    };
}

inline void MakeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path));
}

inline void Remove(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// One question of two answers scoring 1 and 0, and two verdicts split at 1.
const QStringList kValid{"1",   "2", "Вы здесь?", "Да", "1",    "Нет",   "0",
                         "***", "1", "Мало.",     "<",  "1000", "Много."};

inline QStringList WithLine(QStringList lines, int index, const QString& line) {
    lines[index] = line;
    return lines;
}

const QString kHugeQuestion(1000000, u'Ж');
const QString kHugeVerdict(1000000, u'Я');
const QString kHugeBlank(1000000, u' ');

const QString kMax = QStringLiteral("2147483647");
const QString kMin = QStringLiteral("-2147483648");

// The valid test up to its result section, then the result section given.
inline QByteArray WithResults(const QByteArray& results) {
    return JoinLines(kValid.mid(0, 8)) + results;
}

// One block whose verdict for either answer is as many lines of "x" as fill the
// capacity: the longest verdict a file can hold.
inline QByteArray LongestVerdict() {
    const QByteArray head = WithResults("1000\n");
    return head + QByteArray("x\n").repeated((TStrings::Capacity - head.size()) / 2);
}

// A million separators where the first threshold should be.
inline QByteArray MillionSeparators() {
    return WithResults(QByteArray("<\n").repeated(1000000));
}

// Made when the case runs: the table is built in every test process.
inline std::function<void(const QString&)> Made(QByteArray (*make)()) {
    return [make](const QString& path) { WriteBytes(path, make()); };
}

#if defined(__SANITIZE_ADDRESS__)
// The sanitizer keeps freed memory aside and maps terabytes of shadow memory.
constexpr bool kMemoryFiguresMean = false;
#else
constexpr bool kMemoryFiguresMean = true;
#endif

class HostileFixture : public FormTest {
protected:
    QString Path() const { return folder.Path() + QStringLiteral("/data/exin.tst"); }

    QWidget* LayerWidget(Layer layer) const {
        switch (layer) {
        case Layer::Catalogue:
            return form.pnMenu;
        case Layer::Question:
            return form.pnTest;
        case Layer::Verdict:
            return form.Memo;
        }
        return nullptr;
    }

    // After whatever went before, the menu brings the catalogue back and a good
    // test runs to its verdict without a box.
    void ExpectStillWorks() {
        const size_t before = boxes.Boxes().size();
        form.N5->trigger();
        ASSERT_EQ(Front(), form.pnMenu);
        Remove(Path());
        Start(kValid);
        ASSERT_EQ(Front(), form.pnTest);
        EXPECT_EQ(form.lbQuest->Caption(), QStringLiteral("Вы здесь?"));
        Click(form.lbTwo);
        EXPECT_EQ(Front(), form.Memo);
        EXPECT_TRUE(form.Memo->isEnabled());
        EXPECT_EQ(LinesOf(form.Memo->Lines), QStringList{"Мало."});
        EXPECT_EQ(boxes.Boxes().size(), before);
    }
};

// Cases only one platform can make (links, FIFOs, devices), added to the shared table.
std::vector<HostileCase> PlatformCases();

} // namespace hostile
