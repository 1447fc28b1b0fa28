// SPDX-License-Identifier: MIT
// Arbitrary bytes as a test description plus the answers clicked (see driver.h),
// played from the catalogue click to the verdict through the real window.
#include "fuzz/driver.h"
#include "platform/forms.h"
#include "ui/testmain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

TForm1* form = nullptr;
QTemporaryDir* folder = nullptr;
int startDir = -1; // where libFuzzer resolves its relative paths
int playDir = -1;  // holds the data/ folder the window reads

void RemoveFolder() {
    delete folder;
}

// Crash and timeout reports are written while an input runs, in the play folder;
// unless told otherwise they go to the folder the fuzzer was started from.
void DefaultArtifactPrefix(int* argc, char*** argv) {
    for (int i = 1; i < *argc; ++i)
        if (!std::strncmp((*argv)[i], "-artifact_prefix=", 17) ||
            !std::strncmp((*argv)[i], "-exact_artifact_path=", 21))
            return;
    static QByteArray prefix = "-artifact_prefix=" + QFile::encodeName(QDir::currentPath()) + '/';
    auto** extended = new char*[size_t(*argc) + 2];
    std::copy(*argv, *argv + *argc, extended);
    extended[(*argc)++] = prefix.data();
    extended[*argc] = nullptr;
    *argv = extended;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    DefaultArtifactPrefix(argc, argv);
    // Qt takes out the arguments it knows; libFuzzer's own must stay untouched.
    static int qtArgc = 1;
    static char name[] = "fuzz_engine";
    static char* qtArgv[] = {name, nullptr};
    // Never destroyed: the process ends from inside libFuzzer, with the window still up.
    auto* application = new TApplication(qtArgc, qtArgv);
    application->Title = QStringLiteral("Тесты");

    // A private data/ folder, in memory when /dev/shm is there: one file write per input.
    const QString base =
        QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    folder = new QTemporaryDir(base + QStringLiteral("/psytests-fuzz-XXXXXX"));
    if (!folder->isValid() || !QDir(folder->path()).mkdir(QStringLiteral("data")))
        qFatal("cannot make a data folder under %s", qPrintable(base));
    std::atexit(RemoveFolder);
    startDir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    playDir =
        open(QFile::encodeName(folder->path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (startDir < 0 || playDir < 0)
        qFatal("cannot open the start and play folders");

    form = new TForm1();
    form->show();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The window reads data/ from the current folder; libFuzzer's paths are relative to the start.
    if (fchdir(playDir) != 0)
        std::abort();
    PlayTest(*form, SplitInput(data, size));
    if (fchdir(startDir) != 0)
        std::abort();
    return 0;
}
