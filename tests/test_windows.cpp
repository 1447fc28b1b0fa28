// SPDX-License-Identifier: MIT
// What Windows itself reads from the two executables: the subsystem (a window
// for the program, a console for the checker), the version resource that
// Explorer, the task bar's group and Task Manager show, and the program's icon.
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <winver.h>

#include <vector>

namespace {

struct Executable {
    const char* path;
    WORD subsystem;
    const char* description;
    bool icon;
};

void PrintTo(const Executable& e, std::ostream* os) {
    *os << e.path;
}

const std::wstring Wide(const QString& text) {
    return text.toStdWString();
}

// The PE header's subsystem, read from the file as the loader reads it.
WORD Subsystem(const QString& path) {
    HMODULE image = LoadLibraryExW(Wide(QDir::toNativeSeparators(path)).c_str(), nullptr,
                                   LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    if (!image)
        return 0;
    // The low bits of a data-file handle are flags; the mapped image starts below.
    const auto* base =
        reinterpret_cast<const BYTE*>(reinterpret_cast<ULONG_PTR>(image) & ~ULONG_PTR(3));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const WORD subsystem = nt->OptionalHeader.Subsystem;
    FreeLibrary(image);
    return subsystem;
}

// A string of the Russian block of the version resource; empty when absent.
QString VersionString(const QString& path, const char* name) {
    const std::wstring file = Wide(QDir::toNativeSeparators(path));
    DWORD ignored = 0;
    const DWORD size = GetFileVersionInfoSizeW(file.c_str(), &ignored);
    std::vector<char> data(size);
    if (size == 0 || !GetFileVersionInfoW(file.c_str(), 0, size, data.data()))
        return {};
    void* value = nullptr;
    UINT length = 0;
    const std::wstring key =
        L"\\StringFileInfo\\041904B0\\" + QString::fromLatin1(name).toStdWString();
    if (!VerQueryValueW(data.data(), key.c_str(), &value, &length) || length == 0)
        return {};
    return QString::fromWCharArray(static_cast<const wchar_t*>(value), int(length) - 1);
}

UINT IconCount(const QString& path) {
    return ExtractIconExW(Wide(QDir::toNativeSeparators(path)).c_str(), -1, nullptr, nullptr, 0);
}

class ExecutableTest : public testing::TestWithParam<Executable> {};

TEST_P(ExecutableTest, TellsWindowsWhatItIs) {
    const Executable& e = GetParam();
    const QString path = QString::fromUtf8(e.path);
    EXPECT_EQ(Subsystem(path), e.subsystem);
    EXPECT_EQ(VersionString(path, "FileDescription"), QString::fromUtf8(e.description));
    EXPECT_EQ(VersionString(path, "ProductVersion"), QStringLiteral(PSYTESTS_VERSION));
    EXPECT_EQ(VersionString(path, "ProductName"), QStringLiteral("Психологические тесты"));
    EXPECT_EQ(IconCount(path) > 0, e.icon);
}

INSTANTIATE_TEST_SUITE_P(Both, ExecutableTest,
                         testing::Values(Executable{PROGRAM_FILE, IMAGE_SUBSYSTEM_WINDOWS_GUI,
                                                    "Тесты", true},
                                         Executable{CHECK_TOOL, IMAGE_SUBSYSTEM_WINDOWS_CUI,
                                                    "Проверка файлов тестов", false}),
                         [](const testing::TestParamInfo<Executable>& info) {
                             return info.param.subsystem == IMAGE_SUBSYSTEM_WINDOWS_GUI
                                        ? std::string("Program")
                                        : std::string("Checker");
                         });

} // namespace
