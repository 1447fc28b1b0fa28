// SPDX-License-Identifier: MIT
// Hostile files only a POSIX system can put in place (FIFOs, links to devices,
// unreadable files, a file swapped under the program) and the address-space limit.
#include "hostile.h"

#include "platform/processinfo.h"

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
#include <thread>

namespace hostile {

namespace {

void MakeFifo(const QString& path) {
    ASSERT_EQ(mkfifo(QFile::encodeName(path).constData(), 0644), 0);
}

std::function<void(const QString&)> Symlink(const char* target) {
    return [target](const QString& path) { ASSERT_TRUE(QFile::link(target, path)); };
}

} // namespace

std::vector<HostileCase> PlatformCases() {
    return {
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
    };
}

} // namespace hostile

namespace {

using namespace hostile;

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
    const rlim_t limit = rlim_t(AddressSpaceKb() + c.roomMb * 1024) * 1024;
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
    const int descriptors = OpenHandleCount();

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
    EXPECT_EQ(OpenHandleCount(), descriptors) << "every file opened was closed";
    RecordProperty("questions", questions);
    RecordProperty("refused", refused);
}

} // namespace
