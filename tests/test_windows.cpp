// SPDX-License-Identifier: MIT
// What Windows itself reads from the two executables: the subsystem (a window
// for the program, a console for the checker), the version resource that
// Explorer, the task bar's group and Task Manager show, the program's icon, and
// the application manifest the loader reads before either starts.
#include <QDir>
#include <QString>

#include <gtest/gtest.h>

#include <windows.h>
// After windows.h, which they need.
#include <shellapi.h>
#include <winver.h>

#include <cstring>
#include <iterator>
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

// The manifest as the loader reads it: an activation context made from the
// executable's manifest resource 1. A manifest the loader rejects makes none.
class ActivationContext {
public:
    explicit ActivationContext(const QString& path) : file_(Wide(QDir::toNativeSeparators(path))) {
        ACTCTXW info{};
        info.cbSize = sizeof info;
        info.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
        info.lpSource = file_.c_str();
        info.lpResourceName = MAKEINTRESOURCEW(1);
        handle_ = CreateActCtxW(&info);
    }
    ~ActivationContext() {
        if (Valid())
            ReleaseActCtx(handle_);
    }
    ActivationContext(const ActivationContext&) = delete;
    ActivationContext& operator=(const ActivationContext&) = delete;

    bool Valid() const { return handle_ != INVALID_HANDLE_VALUE; }

    // A windowsSettings value; empty when absent.
    QString Setting(const wchar_t* space, const wchar_t* name) const {
        wchar_t value[64] = {};
        SIZE_T written = 0;
        if (!QueryActCtxSettingsW(0, handle_, space, name, value, std::size(value), &written))
            return {};
        return QString::fromWCharArray(value);
    }

    ACTCTX_REQUESTED_RUN_LEVEL RunLevel() const {
        ACTIVATION_CONTEXT_RUN_LEVEL_INFORMATION level{};
        if (!QueryActCtxW(0, handle_, nullptr, RunlevelInformationInActivationContext, &level,
                          sizeof level, nullptr))
            return ACTCTX_RUN_LEVEL_UNSPECIFIED;
        return level.RunLevel;
    }

    // Whether the compatibility section names this system. The element's size
    // differs between Windows versions, so the answer is searched for the id.
    bool Supports(const GUID& system) const {
        SIZE_T needed = 0;
        QueryActCtxW(0, handle_, nullptr, CompatibilityInformationInActivationContext, nullptr, 0,
                     &needed);
        std::vector<char> answer(needed);
        if (needed == 0 ||
            !QueryActCtxW(0, handle_, nullptr, CompatibilityInformationInActivationContext,
                          answer.data(), needed, &needed))
            return false;
        for (size_t at = sizeof(DWORD); at + sizeof system <= answer.size(); ++at) {
            if (std::memcmp(answer.data() + at, &system, sizeof system) == 0)
                return true;
        }
        return false;
    }

private:
    std::wstring file_;
    HANDLE handle_ = INVALID_HANDLE_VALUE;
};

const wchar_t kSettings2005[] = L"http://schemas.microsoft.com/SMI/2005/WindowsSettings";
const wchar_t kSettings2016[] = L"http://schemas.microsoft.com/SMI/2016/WindowsSettings";
// The compatibility id of Windows 10 and 11.
const GUID kWindows10 = {
    0x8e0f7a12, 0xbfb3, 0x4fe8, {0xb9, 0xa5, 0x48, 0xfd, 0x50, 0xa1, 0x5a, 0x9a}};

class ExecutableTest : public testing::TestWithParam<Executable> {};

// Both run with the user's rights, know Windows 10 and 11, draw for each
// monitor's scale as Qt asks (per-monitor v2, and per-monitor before it), and
// take long paths.
TEST_P(ExecutableTest, CarriesItsManifest) {
    const ActivationContext manifest(QString::fromUtf8(GetParam().path));
    ASSERT_TRUE(manifest.Valid()) << "no manifest the loader accepts, error " << GetLastError();
    EXPECT_EQ(manifest.RunLevel(), ACTCTX_RUN_LEVEL_AS_INVOKER);
    EXPECT_TRUE(manifest.Supports(kWindows10));
    EXPECT_EQ(manifest.Setting(kSettings2016, L"dpiAwareness"), QStringLiteral("PerMonitorV2"));
    EXPECT_EQ(manifest.Setting(kSettings2005, L"dpiAware"), QStringLiteral("true/pm"));
    EXPECT_EQ(manifest.Setting(kSettings2016, L"longPathAware"), QStringLiteral("true"));
}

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
