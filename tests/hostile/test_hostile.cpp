// SPDX-License-Identifier: MIT
// Hostile description files through the real window: each gives a clear box or a
// sensible result, and the program goes on working.
#include "engine/teststate.h"
#include "fuzz/driver.h"
#include "platform/tstrings.h"
#include "support/memorystatus.h"
#include "support/testform.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace {

enum class Layer { Catalogue, Question, Verdict };

struct ExpectedBox {
    QMessageBox::Icon icon;
    QString pattern; // the whole text must match
};

ExpectedBox Error(const QString& text) {
    return {QMessageBox::Critical, QRegularExpression::escape(text)};
}
ExpectedBox Message(const QString& text) {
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

void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.name;
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

std::function<void(const QString&)> Bytes(const QByteArray& bytes) {
    return [bytes](const QString& path) { WriteBytes(path, bytes); };
}

std::function<void(const QString&)> Lines(const QStringList& lines) {
    return Bytes(JoinLines(lines));
}

std::function<void(const QString&)> Fixture(const char* name) {
    return [name](const QString& path) {
        QFile fixture(QStringLiteral(HOSTILE_FIXTURES "/") + name);
        ASSERT_TRUE(fixture.open(QIODevice::ReadOnly)) << name;
        WriteBytes(path, fixture.readAll());
    };
}

// A file of this size holding no data blocks: cheap whatever the size.
std::function<void(const QString&)> Sparse(int64_t size) {
    return [size](const QString& path) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));
    };
}

void MakeFolder(const QString& path) {
    ASSERT_TRUE(QDir().mkpath(path));
}

void MakeFifo(const QString& path) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

std::function<void(const QString&)> Symlink(const char* target) {
    return [target](const QString& path) { ASSERT_TRUE(QFile::link(target, path)); };
}

void Remove(const QString& path) {
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// One question of two answers scoring 1 and 0, and two verdicts split at 1.
const QStringList kValid{"1",   "2", "Вы здесь?", "Да", "1",    "Нет",   "0",
                         "***", "1", "Мало.",     "<",  "1000", "Много."};

QStringList WithLine(QStringList lines, int index, const QString& line) {
    lines[index] = line;
    return lines;
}

const QString kHugeQuestion(1000000, u'Ж');
const QString kHugeVerdict(1000000, u'Я');
const QString kHugeBlank(1000000, u' ');

const QString kMax = QStringLiteral("2147483647");
const QString kMin = QStringLiteral("-2147483648");

// The valid test up to its result section, then the result section given.
QByteArray WithResults(const QByteArray& results) {
    return JoinLines(kValid.mid(0, 8)) + results;
}

// One block whose verdict for either answer is as many lines of "x" as fill the
// capacity: the longest verdict a file can hold.
QByteArray LongestVerdict() {
    const QByteArray head = WithResults("1000\n");
    return head + QByteArray("x\n").repeated((TStrings::Capacity - head.size()) / 2);
}

// A million separators where the first threshold should be.
QByteArray MillionSeparators() {
    return WithResults(QByteArray("<\n").repeated(1000000));
}

// Made when the case runs: the table is built in every test process.
std::function<void(const QString&)> Made(QByteArray (*make)()) {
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

class HostileFileTest : public HostileFixture, public testing::WithParamInterface<HostileCase> {};

TEST_P(HostileFileTest, GivesAClearBoxOrASensibleResultAndGoesOn) {
    const HostileCase& c = GetParam();
    c.make(Path());
    if (testing::Test::HasFatalFailure())
        return;
    Click(form.Label1);
    const bool measured = c.peakRiseMb > 0 && kMemoryFiguresMean && ResetPeakMemory();
    const int64_t loadedKb = StatusKb("VmHWM");
    for (int i = 0; i < c.clicks; ++i) {
        ASSERT_EQ(Front(), form.pnTest) << "no answer to click before click " << i + 1;
        Click(form.lbOne);
    }
    form.repaint(); // the window draws what it shows
    QCoreApplication::processEvents();
    if (measured)
        EXPECT_LE(StatusKb("VmHWM") - loadedKb, c.peakRiseMb * 1024)
            << "peak memory rise in kB while showing, above " << loadedKb << " kB after loading";

    ASSERT_EQ(boxes.Boxes().size(), c.boxes.size()) << [&] {
        std::string texts;
        for (const BoxRequest& box : boxes.Boxes())
            texts += "\n  " + box.text.left(200).toStdString();
        return "boxes shown:" + texts;
    }();
    for (size_t i = 0; i < c.boxes.size(); ++i) {
        const BoxRequest& box = boxes.Boxes()[i];
        EXPECT_EQ(box.icon, c.boxes[i].icon) << "box " << i;
        const QRegularExpression pattern(QRegularExpression::anchoredPattern(c.boxes[i].pattern),
                                         QRegularExpression::DotMatchesEverythingOption);
        EXPECT_TRUE(pattern.match(box.text).hasMatch())
            << "box " << i << ": " << box.text.left(200).toStdString();
    }
    EXPECT_EQ(Front(), LayerWidget(c.front));
    if (c.shown && c.front == Layer::Question)
        EXPECT_EQ(QStringList{form.lbQuest->Caption()}, *c.shown);
    if (c.shown && c.front == Layer::Verdict) {
        EXPECT_EQ(LinesOf(form.Memo->Lines), *c.shown);
        EXPECT_EQ(form.Memo->toPlainText(), c.text.value_or(c.shown->join(u'\n')));
    }
    ExpectStillWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HostileFileTest,
    testing::Values(
        HostileCase{"EmptyFile", Bytes(""), 0, {Error(kNotANumber.arg(""))}, Layer::Catalogue},
        // The first line of noise is no number; whatever it decodes to is quoted back.
        HostileCase{"BinaryNoise",
                    Fixture("noise.bin"),
                    0,
                    {{QMessageBox::Critical, "'[^\r\n]*' is not a valid integer value\\."}},
                    Layer::Catalogue},
        HostileCase{"LargerThanTheCapacity",
                    Sparse(TStrings::Capacity + 1),
                    0,
                    {Error("Text exceeds memo capacity.")},
                    Layer::Catalogue},
        // Zero bytes all through: the text ends at the first, so the file is empty.
        HostileCase{"ExactlyTheCapacity",
                    Sparse(TStrings::Capacity),
                    0,
                    {Error(kNotANumber.arg(""))},
                    Layer::Catalogue},
        HostileCase{"FolderOfThatName", MakeFolder, 0, {Message(kNotFound)}, Layer::Catalogue},
        // Opening either would block or read forever.
        HostileCase{"FifoOfThatName", MakeFifo, 0, {Error(kCannotOpen)}, Layer::Catalogue},
        HostileCase{"LinkToAnEndlessDevice",
                    Symlink("/dev/zero"),
                    0,
                    {Error(kCannotOpen)},
                    Layer::Catalogue},
        // Reports a size of 0 yet has text: read on to its real end.
        HostileCase{
            "LinkToAFileWithoutASize",
            Symlink("/proc/self/status"),
            0,
            {{QMessageBox::Critical, "'Name:\\s+hostile_tests' is not a valid integer value\\."}},
            Layer::Catalogue},
        HostileCase{"DanglingLink",
                    Symlink("/nonexistent/exin.tst"),
                    0,
                    {Message(kNotFound)},
                    Layer::Catalogue},
        // The engine reads a line's first 4096 characters, wherever the line is; the
        // verdict view shows its lines whole.
        HostileCase{"MillionCharacterQuestion",
                    Lines(WithLine(kValid, 2, kHugeQuestion)),
                    0,
                    {},
                    Layer::Question,
                    QStringList{kHugeQuestion.left(4096)}},
        HostileCase{"MillionCharacterVerdict",
                    Lines(WithLine(kValid, 12, kHugeVerdict)),
                    1,
                    {},
                    Layer::Verdict,
                    QStringList{kHugeVerdict.left(4096)},
                    kHugeVerdict},
        HostileCase{"MillionCharacterNumberLine",
                    Lines(WithLine(kValid, 0, kHugeBlank + "1")),
                    0,
                    {Error(kNotANumber.arg(QString(4096, u' ')))},
                    Layer::Catalogue},
        // Questions run on past the file's end: the spacer is read as question 1,
        // and its score line is text.
        HostileCase{"LargestQuestionCount",
                    Lines(WithLine(kValid, 0, kMax)),
                    1,
                    {Error(kNotANumber.arg("Мало."))},
                    Layer::Question,
                    QStringList{"***"}},
        HostileCase{"BillionAnswers",
                    Lines(WithLine(kValid, 1, "1000000000")),
                    0,
                    {Message(QStringLiteral("Файл с описанием теста повреждён: у каждого вопроса "
                                            "должно быть два или три ответа."))},
                    Layer::Catalogue},
        // 2^32 + 2 must not wrap around to a valid count of 2.
        HostileCase{"AnswerCountPast32Bits",
                    Lines(WithLine(kValid, 1, "4294967298")),
                    0,
                    {Error(kNotANumber.arg("4294967298"))},
                    Layer::Catalogue},
        // Twice the largest score passes the largest threshold, in decimal and in hex,
        // where a 32-bit total would wrap to -2 and stop at the first.
        HostileCase{"ScoresAndThresholdsAtTheTop",
                    Lines({"2",   "2",  "В1",           "Да", kMax,        "Нет",
                           "0",   "В2", "Да",           kMax, "Нет",       "0",
                           "***", kMax, "Не выше.",     "<",  "$7FFFFFFF", "Тоже не выше.",
                           "<",   "0",  "Выше предела."}),
                    2,
                    {},
                    Layer::Verdict,
                    QStringList{"Выше предела."}},
        // "$80000000" is the bit pattern of the lowest value: equal, so not below it.
        HostileCase{"ScoresAndThresholdsAtTheBottom",
                    Lines({"1", "2", "В1", "Да", kMin, "Нет", "0", "***", "$80000000", "Ниже.", "<",
                           "-2147483647", "У самого дна.", "<", kMax, "Выше."}),
                    1,
                    {},
                    Layer::Verdict,
                    QStringList{"У самого дна."}},
        HostileCase{"ThresholdPast32Bits",
                    Lines(WithLine(kValid, 8, "2147483648")),
                    1,
                    {Error(kNotANumber.arg("2147483648"))},
                    Layer::Verdict,
                    std::nullopt},
        HostileCase{"NoResultSection",
                    Lines(kValid.mid(0, 8)),
                    1,
                    {Error(kNotANumber.arg(""))},
                    Layer::Verdict,
                    QStringList{}},
        HostileCase{"EndsRightAfterTheLastScore",
                    Lines(kValid.mid(0, 7)),
                    1,
                    {Error(kNotANumber.arg(""))},
                    Layer::Verdict,
                    QStringList{}},
        // Showing these costs what the view's area holds, whatever the text's length.
        HostileCase{"SixteenMillionLineVerdict",
                    Made(LongestVerdict),
                    1,
                    {},
                    Layer::Verdict,
                    std::nullopt,
                    std::nullopt,
                    64},
        HostileCase{"MillionSeparatorsForAThreshold",
                    Made(MillionSeparators),
                    1,
                    {Error(kNotANumber.arg("<"))},
                    Layer::Verdict,
                    std::nullopt,
                    std::nullopt,
                    64}),
    [](const testing::TestParamInfo<HostileCase>& info) { return std::string(info.param.name); });

// Root reads every file, so as root the check runs again in a child process as
// nobody; it is skipped only when neither way gives an unreadable file.
class UnreadableFileTest : public FormTest {
protected:
    QString Path() const { return folder.Path() + QStringLiteral("/data/exin.tst"); }
};

TEST_F(UnreadableFileTest, ShowsAnErrorBoxAndGoesOn) {
    if (geteuid() == 0) {
        const passwd* nobody = getpwnam("nobody");
        if (!nobody)
            GTEST_SKIP() << "running as root and there is no user nobody to drop to";
        const uid_t uid = nobody->pw_uid;
        const gid_t gid = nobody->pw_gid;
        const std::string filter =
            std::string("--gtest_filter=") +
            testing::UnitTest::GetInstance()->current_test_info()->test_suite_name() + "." +
            testing::UnitTest::GetInstance()->current_test_info()->name();
        // Resolved now: once it is nobody, the child may no longer read its own /proc entry.
        const QByteArray self = QFile::encodeName(QFileInfo("/proc/self/exe").symLinkTarget());
        ASSERT_FALSE(self.isEmpty());
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            if (setgroups(0, nullptr) != 0 || setgid(gid) != 0 || setuid(uid) != 0)
                _exit(77);
            if (chdir("/") != 0) // the current folder is the parent's private one
                _exit(78);
            execl(self.constData(), "hostile_tests", filter.c_str(), static_cast<char*>(nullptr));
            _exit(78);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "the check as nobody crashed";
        if (WEXITSTATUS(status) == 77)
            GTEST_SKIP() << "running as root and not allowed to become nobody";
        if (WEXITSTATUS(status) == 78)
            GTEST_SKIP() << "nobody cannot run this executable (a folder on its path is closed)";
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the check as nobody failed; see its output above";
        return;
    }

    folder.WriteLines(QStringLiteral("exin.tst"), kValid);
    ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0), 0);
    if (QFile file(Path()); file.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this user reads even files without read permission";

    Click(form.Label1);
    EXPECT_EQ(boxes.OnlyText(), kCannotOpen);
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_EQ(form.Memo->Lines.Count(), 0);

    ASSERT_EQ(chmod(QFile::encodeName(Path()).constData(), 0644), 0);
    Click(form.Label1);
    EXPECT_EQ(Front(), form.pnTest) << "the same file, readable again, starts";
}

// Runs the current test again in a child process of this executable with the
// environment variable set, and returns its wait status.
int RerunInChild(const char* variable, const QByteArray& value) {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + test->test_suite_name() + "." + test->name();
    const QByteArray self = QFile::encodeName(QFileInfo("/proc/self/exe").symLinkTarget());
    const pid_t child = fork();
    if (child == 0) {
        setenv(variable, value.constData(), 1);
        execl(self.constData(), "hostile_tests", filter.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = -1;
    if (child < 0 || waitpid(child, &status, 0) != child)
        return -1;
    return status;
}

struct MemoryLimitCase {
    const char* name;
    QByteArray (*make)();
    // Address space the child may take beyond what it has with its window up.
    int64_t roomMb;
    enum { OutOfMemory, Shown, Either } outcome;
};

void PrintTo(const MemoryLimitCase& c, std::ostream* os) {
    *os << c.name;
}

const char* const kRoomVariable = "HOSTILE_MEMORY_ROOM_MB";

// Whatever the address-space limit, the largest files end in their verdict or a
// box, never in a crash, and the program goes on. The limited run happens in a
// child process, as under "ulimit -v".
class MemoryLimitTest : public HostileFixture,
                        public testing::WithParamInterface<MemoryLimitCase> {};

TEST_P(MemoryLimitTest, EndsInAVerdictOrABoxAndGoesOn) {
    if (!kMemoryFiguresMean)
        GTEST_SKIP() << "the sanitizer needs terabytes of address space";
    const MemoryLimitCase& c = GetParam();
    if (qEnvironmentVariableIsEmpty(kRoomVariable)) {
        const int status = RerunInChild(kRoomVariable, QByteArray::number(c.roomMb));
        ASSERT_TRUE(WIFEXITED(status)) << "the limited run ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 0) << "the limited run failed; see its output above";
        return;
    }
    WriteBytes(Path(), c.make());
    const rlim_t limit = rlim_t(StatusKb("VmSize") + c.roomMb * 1024) * 1024;
    const rlimit limited{limit, limit};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limited), 0);

    Click(form.Label1);
    if (Front() == form.pnTest)
        Click(form.lbOne);
    form.repaint();
    QCoreApplication::processEvents();
    for (const BoxRequest& box : boxes.Boxes())
        EXPECT_TRUE(box.text == "Out of memory." || box.text == "Text exceeds memo capacity." ||
                    box.text == kNotANumber.arg("<"))
            << box.text.toStdString();
    if (boxes.Boxes().empty())
        EXPECT_EQ(Front(), form.Memo);
    if (c.outcome == MemoryLimitCase::OutOfMemory)
        EXPECT_EQ(boxes.OnlyText(), QStringLiteral("Out of memory."));
    if (c.outcome == MemoryLimitCase::Shown)
        EXPECT_EQ(Front(), form.Memo);
    ExpectStillWorks();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MemoryLimitTest,
    testing::Values(
        MemoryLimitCase{"LongestVerdictIn40MB", LongestVerdict, 40, MemoryLimitCase::OutOfMemory},
        MemoryLimitCase{"LongestVerdictIn100MB", LongestVerdict, 100, MemoryLimitCase::Either},
        MemoryLimitCase{"LongestVerdictIn160MB", LongestVerdict, 160, MemoryLimitCase::Either},
        MemoryLimitCase{"LongestVerdictIn300MB", LongestVerdict, 300, MemoryLimitCase::Shown},
        MemoryLimitCase{"MillionSeparatorsIn20MB", MillionSeparators, 20, MemoryLimitCase::Either}),
    [](const testing::TestParamInfo<MemoryLimitCase>& info) {
        return std::string(info.param.name);
    });

int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

int OpenDescriptors() {
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
}

// A child process that puts a regular file and a FIFO, in turn, at a path, each
// time in one atomic rename; it is killed when this goes.
class Swapper {
public:
    Swapper(const QByteArray& target, const QByteArray& regular, const QByteArray& fifo) {
        const QByteArray staged = target + ".staged";
        pid_ = fork();
        if (pid_ != 0)
            return;
        // Only system calls from here on: the parent may have threads.
        for (unsigned i = 0;; ++i) {
            if (link(i % 2 ? fifo.constData() : regular.constData(), staged.constData()) == 0)
                rename(staged.constData(), target.constData());
            // Left behind when the target was that very file already.
            unlink(staged.constData());
            const timespec pause{0, 20000};
            nanosleep(&pause, nullptr);
        }
    }
    ~Swapper() { Stop(); }
    pid_t Pid() const { return pid_; }
    void Stop() {
        if (pid_ <= 0)
            return;
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
};

using FileSwapTest = HostileFixture;

// The title is clicked over and over while another process swaps the test file
// for a FIFO and back. Every click must return: with the first question, or with
// the box for a file that cannot be opened. A click that blocks fails the test
// after 5 seconds.
TEST_F(FileSwapTest, NoClickHangsWhileTheFileIsSwappedForAFifo) {
    const QByteArray target = QFile::encodeName(Path());
    const QByteArray regular = target + ".regular";
    const QByteArray fifo = target + ".fifo";
    WriteBytes(QFile::decodeName(regular), JoinLines(kValid));
    ASSERT_EQ(mkfifo(fifo.constData(), 0644), 0);
    ASSERT_EQ(link(regular.constData(), target.constData()), 0);
    const int descriptors = OpenDescriptors();

    Swapper swapper(target, regular, fifo);
    ASSERT_GT(swapper.Pid(), 0);
    std::atomic<int64_t> clickStartedMs{-1};
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        while (!finished) {
            const int64_t started = clickStartedMs;
            if (started >= 0 && NowMs() - started > 5000) {
                std::fprintf(stderr, "FAILED: a click on the title has not returned in 5 s\n");
                kill(swapper.Pid(), SIGKILL);
                _exit(1);
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    });
    constexpr int kClicks = 20000;
    int questions = 0;
    for (int i = 0; i < kClicks; ++i) {
        form.N5->trigger();
        clickStartedMs = NowMs();
        Click(form.Label1);
        clickStartedMs = -1;
        questions += Front() == form.pnTest;
    }
    finished = true;
    watchdog.join();
    swapper.Stop();

    int refused = 0;
    for (const BoxRequest& box : boxes.Boxes()) {
        EXPECT_EQ(box.text, kCannotOpen);
        refused += box.text == kCannotOpen;
    }
    EXPECT_EQ(questions + int(boxes.Boxes().size()), kClicks);
    EXPECT_GT(questions, 0) << "the regular file was never read";
    EXPECT_GT(refused, 0) << "the FIFO was never met";
    EXPECT_EQ(OpenDescriptors(), descriptors) << "every file opened was closed";
    RecordProperty("questions", questions);
    RecordProperty("refused", refused);
}

// Every input the fuzzer keeps, and every one it ever crashed on, played through
// the window: each must end, with a verdict or a box, and leave the program running.
TEST(FuzzReplayTest, EveryKeptInputEndsWithAVerdictOrABox) {
    DataFolder folder;
    TForm1 form;
    form.show();
    int played = 0;
    for (const char* dir : {FUZZ_CORPUS, HOSTILE_FIXTURES "/fuzz"}) {
        QDirIterator files(QString::fromUtf8(dir), QDir::Files);
        while (files.hasNext()) {
            const QString path = files.next();
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
            const QByteArray bytes = file.readAll();
            const RunOutcome outcome =
                PlayTest(form, SplitInput(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                          size_t(bytes.size())));
            EXPECT_TRUE(outcome.verdict || outcome.boxes > 0)
                << path.toStdString() << ": neither a verdict nor a box after " << outcome.clicks
                << " clicks";
            ++played;
        }
    }
    EXPECT_GT(played, 0);
}

} // namespace
