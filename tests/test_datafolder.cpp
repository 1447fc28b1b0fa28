// SPDX-License-Identifier: MIT
#include "platform/datafolder.h"
#include "platform/sysutils.h"
#include "platform/tstrings.h"
#include "support/testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// What sits in the current folder under the name "data".
enum class Current { Nothing, EmptyFolder, FolderWithTest, PlainFile };

struct LookupCase {
    const char* name;
    Current current;
    bool installed;
    // The first line of the exin.tst the program reads; empty when it finds none.
    const char* read;
};

void PrintTo(const LookupCase& c, std::ostream* os) {
    *os << c.name;
}

// The installed tree as the install lays it out: the tests beside the program on
// Windows, under share/ with the program under libexec/ elsewhere.
#ifdef Q_OS_WIN
const char kProgramFolder[] = "app";
const char kInstalledData[] = "app/data";
#else
const char kProgramFolder[] = "prefix/libexec/psytests";
const char kInstalledData[] = "prefix/share/psytests/data";
#endif

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

class DataLookupTest : public testing::TestWithParam<LookupCase> {
protected:
    void SetUp() override {
        ASSERT_TRUE(root_.isValid());
        QDir root(root_.path());
        ASSERT_TRUE(root.mkpath(QStringLiteral("current")));
        ASSERT_TRUE(root.mkpath(kProgramFolder));
        previous_ = QDir::currentPath();
        QDir::setCurrent(root.filePath(QStringLiteral("current")));
    }
    void TearDown() override { QDir::setCurrent(previous_); }

    QString Path(const char* relative) const { return QDir(root_.path()).filePath(relative); }

    QTemporaryDir root_;
    QString previous_;
};

TEST_P(DataLookupTest, ReadsTheExpectedTests) {
    const LookupCase& c = GetParam();
    switch (c.current) {
    case Current::Nothing:
        break;
    case Current::EmptyFolder:
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("data")));
        break;
    case Current::FolderWithTest:
        ASSERT_TRUE(QDir().mkdir(QStringLiteral("data")));
        WriteFile(QStringLiteral("data/exin.tst"), "own\r\n");
        break;
    case Current::PlainFile:
        WriteFile(QStringLiteral("data"), "not a folder\r\n");
        break;
    }
    if (c.installed) {
        ASSERT_TRUE(QDir().mkpath(Path(kInstalledData)));
        WriteFile(Path(kInstalledData) + QStringLiteral("/exin.tst"), "installed\r\n");
    }

    const QString file = DataFolderPath(Path(kProgramFolder)) + QStringLiteral("exin.tst");
    if (*c.read == '\0') {
        EXPECT_FALSE(FileExists(file)) << file.toStdString();
        return;
    }
    ASSERT_TRUE(FileExists(file)) << file.toStdString();
    TStrings lines;
    lines.LoadFromFile(file);
    EXPECT_EQ(lines[0], QString::fromLatin1(c.read));
    // The current folder's own tests keep the relative name the program always used.
    if (c.current == Current::FolderWithTest)
        EXPECT_EQ(file, QStringLiteral("data/exin.tst"));
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DataLookupTest,
    testing::Values(LookupCase{"CurrentFolderFirst", Current::FolderWithTest, true, "own"},
                    LookupCase{"CurrentFolderAlone", Current::FolderWithTest, false, "own"},
                    // A data folder here is the user's choice even without the file: no mixing.
                    LookupCase{"CurrentEmptyFolderHidesInstalled", Current::EmptyFolder, true, ""},
                    LookupCase{"NoDataHereReadsInstalled", Current::Nothing, true, "installed"},
                    LookupCase{"PlainFileNamedDataReadsInstalled", Current::PlainFile, true,
                               "installed"},
                    LookupCase{"NoTestsAnywhere", Current::Nothing, false, ""}),
    [](const testing::TestParamInfo<LookupCase>& info) { return std::string(info.param.name); });

} // namespace
