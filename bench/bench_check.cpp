// SPDX-License-Identifier: MIT
// The checker on generated description files of growing size, beside the
// program's own load of the same file in Windows-1251 and in UTF-8, and the floor
// of reading and splitting it with the standard library alone.
#include "engine/checker.h"
#include "platform/forms.h"
#include "platform/tstrings.h"
#include "ui/textroom.h"

#include "bench/floor.h"

#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

QTemporaryDir* folder = nullptr;
const WindowTextRoom* room = nullptr;

// A valid test of about this many lines: two-answer questions in runs of two or
// three the same way (so no answering rhythm is flagged), the spacer, four bands.
QStringList Generate(int64_t lines) {
    const int64_t questions = std::max<int64_t>(1, (lines - 3 - 11) / 5);
    QStringList text{QString::number(questions), QStringLiteral("2")};
    const QString question = QStringLiteral("Вам нравится проводить вечера в шумной компании? №%1");
    const char* directions = "++-+--+";
    for (int64_t i = 0; i < questions; ++i) {
        const bool yes = directions[i % 7] == '+';
        text << question.arg(i) << QStringLiteral("Да") << QString::number(yes ? 1 : 0)
             << QStringLiteral("Нет") << QString::number(yes ? 0 : 1);
    }
    text << QStringLiteral("***");
    const int64_t bands[] = {questions / 4, questions / 2, 3 * questions / 4, questions + 1};
    for (int64_t band : bands) {
        text << QString::number(band)
             << QStringLiteral("Вы, скорее, экстраверт: полоса до %1.").arg(band);
        if (band != bands[3])
            text << QStringLiteral("<");
    }
    return text;
}

// data/<name> in the bench folder, made on first use: the test in the encoding given.
QString Prepare(int64_t lines, bool utf8) {
    const QString path =
        folder->path() + QStringLiteral("/l%1-%2.tst").arg(lines).arg(utf8 ? "utf8" : "cp1251");
    if (QFile::exists(path))
        return path;
    QByteArray bytes;
    QStringEncoder cp1251("windows-1251");
    for (const QString& line : Generate(lines))
        bytes += (utf8 ? line.toUtf8() : QByteArray(cp1251.encode(line))) + "\r\n";
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

void Load(benchmark::State& state, bool utf8) {
    const QString path = Prepare(state.range(0), utf8);
    TStrings list;
    for (auto _ : state) {
        list.LoadFromFile(path);
        benchmark::DoNotOptimize(list.Count());
    }
    state.SetItemsProcessed(state.iterations() * list.Count());
    state.counters["lines"] = double(list.Count());
}

// The file read whole and split into lines by the standard library alone.
void Floor(benchmark::State& state) {
    const std::string path = QFile::encodeName(Prepare(state.range(0), false)).toStdString();
    size_t count = 0;
    for (auto _ : state) {
        const std::vector<std::string> split = ReadAndSplitLines(path);
        count = split.size();
        benchmark::DoNotOptimize(split.data());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(count));
    state.counters["lines"] = double(count);
}

// The whole check of a file, texts measured with the window's fonts or not at all.
void Check(benchmark::State& state, bool measure) {
    const QString path = Prepare(state.range(0), false);
    size_t findings = 0;
    bool errors = false;
    int64_t lines = 0;
    for (auto _ : state) {
        const CheckReport report = CheckFile(path, measure ? room : nullptr);
        findings = report.findings.size();
        errors = report.HasErrors();
    }
    {
        TStrings list;
        list.LoadFromFile(path);
        lines = list.Count();
    }
    // Past a few thousand questions the totals are only bounded, so the middle
    // bands come out as warnings; an error means the generated file is wrong.
    if (errors)
        state.SkipWithError("the generated file has errors");
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = double(lines);
    state.counters["findings"] = double(findings);
}

// The report's figures for a test of equal questions, each answer scored by its
// place: 16 questions of three answers are 43 million sheets.
void Profile(benchmark::State& state) {
    const int questions = int(state.range(0));
    const int answers = int(state.range(1));
    CheckReport report;
    report.answerCount = answers;
    std::vector<int32_t> scores;
    for (int a = 0; a < answers; ++a)
        scores.push_back(a);
    report.scores.assign(size_t(questions), scores);
    const int32_t top = questions * (answers - 1);
    report.blocks = {{0, true, top / 3, {QStringLiteral("Низко")}, true},
                     {0, true, 2 * top / 3, {QStringLiteral("Средне")}, true},
                     {0, true, top + 1, {QStringLiteral("Высоко")}, false}};
    uint64_t sheets = 0;
    for (auto _ : state) {
        const TestProfile profile = ProfileTest(report);
        sheets = profile.counts.sheets;
        benchmark::DoNotOptimize(profile.bands.data());
    }
    state.counters["sheets"] = double(sheets);
}

// The console report, then milliseconds per file for each size side by side.
class TableReporter : public benchmark::ConsoleReporter {
public:
    bool Failed() const { return failed_; }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            failed_ = failed_ || run.error_occurred;
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const auto lines = run.counters.find("lines");
            if (lines != run.counters.end())
                ms_[int64_t(lines->second.value)][run.run_name.function_name] =
                    run.real_accumulated_time / double(run.iterations) * 1e3;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* columns[] = {"Floor", "Load/cp1251", "Load/utf8", "Check/fonts", "Check/none"};
        std::printf("\n%10s", "lines");
        for (const char* column : columns)
            std::printf(" %14s", column);
        std::printf(" %10s %10s\n", "utf8/1251", "1251/floor");
        for (auto& [lines, row] : ms_) {
            std::printf("%10lld", static_cast<long long>(lines));
            for (const char* column : columns)
                std::printf(" %11.2f ms", row[column]);
            std::printf(" %9.2fx %9.2fx\n", row["Load/utf8"] / row["Load/cp1251"],
                        row["Load/cp1251"] / row["Floor"]);
        }
        std::fflush(stdout);
    }

private:
    std::map<int64_t, std::map<std::string, double>> ms_;
    bool failed_ = false;
};

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication application(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        qFatal("cannot make a bench folder");
    folder = &dir;
    const WindowTextRoom windowRoom;
    room = &windowRoom;

    for (const int64_t lines : {1000, 100000, 1000000}) {
        benchmark::RegisterBenchmark("Floor", Floor)->Arg(lines)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Load/cp1251", Load, false)
            ->Arg(lines)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Load/utf8", Load, true)
            ->Arg(lines)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Check/fonts", Check, true)
            ->Arg(lines)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark("Check/none", Check, false)
            ->Arg(lines)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::RegisterBenchmark("Profile", Profile)
        ->Args({12, 2})
        ->Args({16, 3})
        ->Args({40, 3})
        ->Unit(benchmark::kMicrosecond);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Failed() ? 1 : 0;
}
