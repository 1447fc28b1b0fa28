// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// The folder the tests are read from, ending in "/". "data/" in the current
// folder when there is one, so a folder of one's own tests works by starting the
// program there; otherwise the tests installed with the program, wherever it was
// started from.
QString DataFolderPath();
// The same choice for a program living in programFolder.
QString DataFolderPath(const QString& programFolder);

// Where the install puts the tests for a program living in programFolder: beside
// it on Windows, in the installed tree's share folder elsewhere. Found from the
// program's own folder, so an installed tree still works once moved.
QString InstalledDataFolder(const QString& programFolder);
