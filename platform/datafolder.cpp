// SPDX-License-Identifier: MIT
#include "platform/datafolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString DataFolderPath() {
    return DataFolderPath(QCoreApplication::applicationDirPath());
}

QString DataFolderPath(const QString& programFolder) {
    // Relative, as before: the file names the program shows and reads stay as they were.
    if (QFileInfo(QStringLiteral("data")).isDir())
        return QStringLiteral("data/");
    return InstalledDataFolder(programFolder) + QLatin1Char('/');
}

QString InstalledDataFolder(const QString& programFolder) {
#ifdef Q_OS_WIN
    return QDir::cleanPath(programFolder + QStringLiteral("/data"));
#else
    // Set by the build from the install's folders (packaging/CMakeLists.txt).
    return QDir::cleanPath(programFolder + QStringLiteral("/" PSYTESTS_PROGRAM_TO_DATA));
#endif
}
