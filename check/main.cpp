// SPDX-License-Identifier: MIT
// psytests-check FILE...: checks test description files and prints what it finds.
#include "engine/checker.h"
#include "platform/forms.h"
#include "ui/textroom.h"

#include <QTextStream>

int main(int argc, char* argv[]) {
    // Texts are measured with the window's fonts, with or without a display.
    UseHeadlessPlatform();
    // Qt's own notes about the session are no concern of the file's author.
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext&, const QString& text) {
        if (type == QtCriticalMsg || type == QtFatalMsg)
            QTextStream(stderr) << text << '\n';
    });
    TApplication application(argc, argv);
    QStringList files = QCoreApplication::arguments().mid(1);
    const bool quiet = files.removeAll(QStringLiteral("--quiet")) > 0;
    QTextStream out(stdout);
    if (files.isEmpty()) {
        QTextStream(stderr) << "Использование: psytests-check [--quiet] ФАЙЛ...\n";
        return 2;
    }
    const WindowTextRoom room;
    bool errors = false;
    for (const QString& file : files) {
        const CheckReport report = CheckFile(file, &room);
        errors = errors || report.HasErrors();
        for (const QString& line : FormatReport(file, report, quiet))
            out << line << '\n';
    }
    return errors ? 1 : 0;
}
