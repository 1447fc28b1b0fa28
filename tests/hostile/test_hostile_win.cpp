// SPDX-License-Identifier: MIT
// What Windows can put where a test is expected: devices, named pipes, and a file
// another program holds open without sharing it. Each ends in the box for a file
// that cannot be opened, at once, and leaves no handle behind.
#include "hostile.h"

#include "platform/processinfo.h"
#include "platform/sysutils.h"

#include <windows.h>

namespace hostile {

std::vector<HostileCase> PlatformCases() {
    return {};
}

} // namespace hostile

namespace {

using namespace hostile;

// A pipe server waiting for a client, as any program may have one open.
class PipeServer {
public:
    PipeServer()
        : name_(QStringLiteral("\\\\.\\pipe\\psytests-hostile-%1").arg(GetCurrentProcessId())),
          handle_(CreateNamedPipeW(reinterpret_cast<LPCWSTR>(name_.utf16()), PIPE_ACCESS_DUPLEX,
                                   PIPE_TYPE_BYTE | PIPE_WAIT, PIPE_UNLIMITED_INSTANCES, 4096, 4096,
                                   0, nullptr)) {}
    ~PipeServer() {
        if (handle_ != INVALID_HANDLE_VALUE)
            CloseHandle(handle_);
    }
    PipeServer(const PipeServer&) = delete;
    PipeServer& operator=(const PipeServer&) = delete;
    bool Listening() const { return handle_ != INVALID_HANDLE_VALUE; }
    const QString& Name() const { return name_; }

private:
    QString name_;
    HANDLE handle_;
};

// Loads the path the way a test is loaded, and returns the error's message.
QString LoadError(const QString& path) {
    TStrings lines;
    try {
        lines.LoadFromFile(path);
    } catch (const EFOpenError& error) {
        return error.Message();
    }
    return QStringLiteral("read %1 lines").arg(lines.Count());
}

TEST(WindowsDeviceTest, DevicesPipesAndFoldersCannotBeOpenedAndLeaveNoHandle) {
    PipeServer pipe;
    ASSERT_TRUE(pipe.Listening());
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QStringList paths{
        QStringLiteral("CON"),        QStringLiteral("NUL"), QStringLiteral("CONIN$"),
        QStringLiteral("\\\\.\\NUL"), pipe.Name(),           folder.path()};
    for (const QString& path : paths)
        EXPECT_EQ(LoadError(path), QStringLiteral("Cannot open file %1").arg(path))
            << path.toStdString();
    // Warmed up: whatever the first opens set up for good is counted from here.
    const int handles = OpenHandleCount();
    for (int round = 0; round < 100; ++round)
        for (const QString& path : paths)
            LoadError(path);
    EXPECT_EQ(OpenHandleCount(), handles) << "every device and pipe opened was closed";
}

using LockedFileTest = HostileFixture;

// Another program (an editor, a backup tool) may hold the test file open without
// letting others read it.
TEST_F(LockedFileTest, ShowsTheCannotOpenBoxUntilTheFileIsFreed) {
    folder.WriteLines(QStringLiteral("exin.tst"), kValid);
    const QString path = QDir::toNativeSeparators(Path());
    HANDLE lock = CreateFileW(reinterpret_cast<LPCWSTR>(path.utf16()), GENERIC_READ, 0, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);

    Click(form.Label1);
    EXPECT_EQ(boxes.OnlyText(), kCannotOpen);
    EXPECT_EQ(Front(), form.pnMenu);
    EXPECT_EQ(form.Memo->Lines.Count(), 0);

    CloseHandle(lock);
    Click(form.Label1);
    EXPECT_EQ(Front(), form.pnTest) << "the same file, freed, starts";
}

} // namespace
