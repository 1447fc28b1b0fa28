// SPDX-License-Identifier: MIT
// psytests-check FILE...: checks test description files and prints what it finds;
// with --report, also what each test gives its readers, band by band.
#include "engine/checker.h"
#include "platform/forms.h"
#include "ui/textroom.h"

#include <QTextStream>

namespace {

// A file with errors gets no table: its totals would lead to error boxes.
QStringList Lines(const QString& file, const CheckReport& report, bool quiet, bool profiles) {
    QStringList lines;
    if (profiles && !report.HasErrors())
        lines << FormatProfile(file, ProfileTest(report));
    else if (profiles)
        lines << file + QStringLiteral(": таблицы нет, пока в файле есть ошибки");
    return lines << FormatReport(file, report, quiet);
}

} // namespace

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
    const bool profiles = files.removeAll(QStringLiteral("--report")) > 0;
    QTextStream out(stdout);
    if (files.isEmpty()) {
        QTextStream(stderr) << "Использование: psytests-check [--quiet] [--report] ФАЙЛ...\n";
        return 2;
    }
    const WindowTextRoom room;
    bool errors = false;
    for (qsizetype i = 0; i < files.size(); ++i) {
        const CheckReport report = CheckFile(files[i], &room);
        errors = errors || report.HasErrors();
        if (profiles && i > 0)
            out << '\n';
        for (const QString& line : Lines(files[i], report, quiet, profiles))
            out << line << '\n';
    }
    return errors ? 1 : 0;
}
