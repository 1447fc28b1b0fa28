// SPDX-License-Identifier: MIT
// The whole test run through the real window, from the catalogue click to the
// verdict, on generated description files of growing size, beside the floor: the
// same file read and split into lines by the standard library alone; and the
// program's own reading of the file, and the verdict walk over ever more blocks.
#include "engine/teststate.h"
#include "platform/dialogs.h"
#include "platform/forms.h"
#include "platform/tstrings.h"
#include "ui/testmain.h"

#include "bench/floor.h"
#include "platform/processinfo.h"

#include <QAccessible>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringEncoder>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <unistd.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

TForm1* form = nullptr;
size_t boxesShown = 0;
int64_t startupKb = 0; // resident memory once the window is up

QByteArray Cp1251(const QString& text) {
    QStringEncoder encoder("windows-1251");
    return encoder.encode(text);
}

// A valid test of the given number of questions, two answers each (1 and 0 points),
// then the spacer and the result blocks, each a threshold, one verdict line and the
// separator (none after the last). Every threshold but the last is 0: with the
// first answer always clicked the walk passes them all and stops at the last.
QByteArray Generate(int64_t questions, int64_t blocks) {
    QByteArray bytes;
    bytes += QByteArray::number(questions) + "\r\n2\r\n";
    const QByteArray question =
        Cp1251(QStringLiteral("Вам нравится проводить вечера в шумной компании друзей? №"));
    const QByteArray answers = Cp1251(QStringLiteral("\r\nДа\r\n1\r\nНет\r\n0\r\n"));
    for (int64_t i = 0; i < questions; ++i)
        bytes += question + QByteArray::number(i) + answers;
    bytes += "***\r\n";
    const QByteArray verdict = Cp1251(QStringLiteral("Вы, скорее, экстраверт: итог "));
    for (int64_t b = 0; b < blocks; ++b) {
        const bool last = b == blocks - 1;
        bytes += (last ? QByteArray::number(questions + 1) : QByteArray("0")) + "\r\n";
        bytes += verdict + QByteArray::number(b) + "\r\n";
        if (!last)
            bytes += "<\r\n";
    }
    return bytes;
}

int64_t LineCount(int64_t questions, int64_t blocks) {
    return 2 + 5 * questions + 1 + 3 * blocks - 1;
}

// Questions for a file of about this many lines with four result blocks.
int64_t QuestionsFor(int64_t lines) {
    return std::max<int64_t>(1, (lines - 2 - 1 - 11) / 5);
}

QTemporaryDir* folder = nullptr;

// data/<name>.tst in the bench folder, made on first use.
std::string Prepare(const QString& name, int64_t questions, int64_t blocks) {
    const QString path = folder->path() + QStringLiteral("/data/") + name;
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(Generate(questions, blocks)) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    return QFile::encodeName(path).toStdString();
}

// data/<name> in the bench folder holding these bytes, made on first use.
std::string PrepareBytes(const QString& name, QByteArray (*make)()) {
    const QString path = folder->path() + QStringLiteral("/data/") + name;
    if (!QFile::exists(path)) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(make()) < 0)
            qFatal("cannot write %s", qPrintable(path));
    }
    return QFile::encodeName(path).toStdString();
}

// One question (1 and 0 points), the spacer and then the given result section.
QByteArray OneQuestionThen(const QByteArray& results) {
    return Cp1251(QStringLiteral("1\r\n2\r\nВы здесь?\r\nДа\r\n1\r\nНет\r\n0\r\n***\r\n")) +
           results;
}

// One block whose verdict is this many lines of "x"; 0 for as many as fill the capacity.
template <int64_t Lines> QByteArray LongVerdict() {
    const QByteArray head = OneQuestionThen("1000\n");
    const int64_t lines = Lines > 0 ? Lines : (TStrings::Capacity - head.size()) / 2;
    return head + QByteArray("x\n").repeated(qsizetype(lines));
}

// A million separators where the first threshold should be: an error box, with
// the rest of the file behind it in the view.
QByteArray MillionSeparators() {
    return OneQuestionThen(QByteArray("<\n").repeated(1000000));
}

// Time spent in each part of one run, in seconds.
struct Phases {
    double start = 0;   // the catalogue click: loading the file, the first question
    double answers = 0; // every answer but the last
    double verdict = 0; // the last answer: the verdict walk
    double redraw = 0;  // the event loop's deferred redraw of what is shown
};

double Since(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Plays data/exin.tst to its verdict, adding the time of each part to phases:
// false on any box.
bool PlayToVerdict(Phases& phases) {
    using Clock = std::chrono::steady_clock;
    const size_t before = boxesShown;
    Clock::time_point at = Clock::now();
    DispatchEvent([] { form->Label1Click(form->Label1); });
    phases.start += Since(at);
    at = Clock::now();
    while (!ResultFound && boxesShown == before) {
        if (QuestIndex + 1 >= QuestCount) { // this answer ends the test
            phases.answers += Since(at);
            at = Clock::now();
            DispatchEvent([] { form->lbOneClick(form->lbOne); });
            phases.verdict += Since(at);
            break;
        }
        DispatchEvent([] { form->lbOneClick(form->lbOne); });
    }
    at = Clock::now();
    QCoreApplication::processEvents();
    phases.redraw += Since(at);
    return ResultFound && boxesShown == before;
}

void UseAsTheTest(const std::string& path) {
    const QString target = folder->path() + QStringLiteral("/data/exin.tst");
    QFile::remove(target);
    if (!QFile::link(QFile::decodeName(path.c_str()), target))
        qFatal("cannot link %s", qPrintable(target));
}

void Run(benchmark::State& state, int64_t questions, int64_t blocks, const char* countLabel) {
    const int64_t lines = LineCount(questions, blocks);
    const std::string path =
        Prepare(QStringLiteral("q%1-b%2.tst").arg(questions).arg(blocks), questions, blocks);
    UseAsTheTest(path);
    Phases phases;
    for (auto _ : state) {
        if (!PlayToVerdict(phases)) {
            state.SkipWithError("the test did not reach its verdict");
            break;
        }
    }
    const bool perBlock = std::string(countLabel) == "blocks";
    state.SetItemsProcessed(state.iterations() * (perBlock ? blocks : lines));
    state.counters["lines"] = double(lines);
    // Microseconds per run in each part.
    const auto perRun = benchmark::Counter::kAvgIterations;
    state.counters["start_us"] = benchmark::Counter(phases.start * 1e6, perRun);
    state.counters["answers_us"] = benchmark::Counter(phases.answers * 1e6, perRun);
    state.counters["verdict_us"] = benchmark::Counter(phases.verdict * 1e6, perRun);
    state.counters["redraw_us"] = benchmark::Counter(phases.redraw * 1e6, perRun);
    if (perBlock) {
        state.counters["blocks"] = double(blocks);
        state.counters["walk_ns/block"] =
            benchmark::Counter(phases.verdict * 1e9 / double(blocks), perRun);
    }
}

// From the last answer to the painted verdict (or error box), against the
// program's own load of the same file; and the peak memory rise while showing,
// above the figure right after loading.
void ShowVerdict(benchmark::State& state, const char* name, QByteArray (*make)(), bool box) {
    const std::string path = PrepareBytes(QString::fromUtf8(name) + ".tst", make);
    UseAsTheTest(path);
    double load = 1e9;
    for (int i = 0; i < 3; ++i) {
        TStrings list;
        const auto at = std::chrono::steady_clock::now();
        list.LoadFromFile(QFile::decodeName(path.c_str()));
        load = std::min(load, Since(at));
    }
    int64_t riseKb = 0;
    int64_t lines = 0;
    double shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        const size_t before = boxesShown;
        DispatchEvent([] { form->Label1Click(form->Label1); });
        lines = form->Memo->Lines.Count();
        ResetPeakMemory();
        const int64_t loadedKb = PeakResidentMemoryKb();
        state.ResumeTiming();
        const auto at = std::chrono::steady_clock::now();
        DispatchEvent([] { form->lbOneClick(form->lbOne); });
        form->repaint();
        QCoreApplication::processEvents();
        shown += Since(at);
        state.PauseTiming();
        riseKb = std::max(riseKb, PeakResidentMemoryKb() - loadedKb);
        if (ResultFound == box || (boxesShown > before) != box)
            state.SkipWithError("not the outcome expected");
        state.ResumeTiming();
    }
    state.counters["lines"] = double(lines);
    state.counters["load_ms"] = load * 1e3;
    state.counters["show_ms"] = shown * 1e3 / double(state.iterations());
    state.counters["show/load"] = shown / double(state.iterations()) / load;
    state.counters["peak_rise_MB"] = double(riseKb) / 1024;
}

// What a screen reader asks of the verdict view, with accessibility on: the
// length, eighty characters from the middle, and the line there. The first length
// is timed apart: it counts the text once, and later queries keep that count.
void ReadVerdictAloud(benchmark::State& state, const char* name, QByteArray (*make)()) {
    UseAsTheTest(PrepareBytes(QString::fromUtf8(name) + ".tst", make));
    QAccessible::setActive(true);
    DispatchEvent([] { form->Label1Click(form->Label1); });
    DispatchEvent([] { form->lbOneClick(form->lbOne); });
    form->repaint();
    QCoreApplication::processEvents();
    QAccessibleTextInterface* text =
        QAccessible::queryAccessibleInterface(form->Memo)->textInterface();
    ResetPeakMemory();
    int64_t baseKb = PeakResidentMemoryKb();
    auto at = std::chrono::steady_clock::now();
    const int length = text->characterCount();
    const double first = Since(at);
    int64_t firstRiseKb = PeakResidentMemoryKb() - baseKb;
    double count = 0, stretch = 0, line = 0;
    int64_t riseKb = 0;
    for (auto _ : state) {
        ResetPeakMemory();
        baseKb = PeakResidentMemoryKb();
        at = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(text->characterCount());
        count += Since(at);
        at = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(text->text(length / 2, length / 2 + 80));
        stretch += Since(at);
        int start = 0, end = 0;
        at = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(
            text->textAtOffset(length / 2, QAccessible::LineBoundary, &start, &end));
        line += Since(at);
        riseKb = std::max(riseKb, PeakResidentMemoryKb() - baseKb);
    }
    QAccessible::setActive(false);
    const double runs = double(state.iterations());
    state.counters["chars"] = double(length);
    state.counters["first_count_ms"] = first * 1e3;
    state.counters["first_rise_MB"] = double(firstRiseKb) / 1024;
    state.counters["count_us"] = count * 1e6 / runs;
    state.counters["text80_us"] = stretch * 1e6 / runs;
    state.counters["line_us"] = line * 1e6 / runs;
    state.counters["query_rise_MB"] = double(riseKb) / 1024;
}

// Resident memory at start-up, showing the longest verdict, and after going back
// to the catalogue and running a small test: what the longest verdict leaves behind.
void MemoryAfterReturning(benchmark::State& state) {
    for (auto _ : state) {
        UseAsTheTest(PrepareBytes(QStringLiteral("verdict_longest.tst"), LongVerdict<0>));
        DispatchEvent([] { form->Label1Click(form->Label1); });
        DispatchEvent([] { form->lbOneClick(form->lbOne); });
        form->repaint();
        const int64_t showingKb = ResidentMemoryKb();
        DispatchEvent([] { form->N5Click(form->N5); });
        UseAsTheTest(PrepareBytes(QStringLiteral("verdict_10.tst"), LongVerdict<10>));
        DispatchEvent([] { form->Label1Click(form->Label1); });
        DispatchEvent([] { form->lbOneClick(form->lbOne); });
        form->repaint();
        QCoreApplication::processEvents();
        if (!ResultFound)
            state.SkipWithError("the small test did not reach its verdict");
        state.counters["startup_MB"] = double(startupKb) / 1024;
        state.counters["showing_MB"] = double(showingKb) / 1024;
        state.counters["after_MB"] = double(ResidentMemoryKb()) / 1024;
    }
}

// The program's own reading of the file into its line list, without the window.
void Load(benchmark::State& state, int64_t questions, int64_t blocks) {
    const int64_t lines = LineCount(questions, blocks);
    const QString path = QFile::decodeName(
        Prepare(QStringLiteral("q%1-b%2.tst").arg(questions).arg(blocks), questions, blocks)
            .c_str());
    TStrings list;
    for (auto _ : state) {
        list.LoadFromFile(path);
        if (list.Count() != lines) {
            state.SkipWithError("the list holds a wrong number of lines");
            break;
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = double(lines);
}

// Reads the file's bytes and splits them into lines (CR LF, CR or LF) with the
// standard library alone: what any program must do at least.
void Floor(benchmark::State& state, int64_t questions, int64_t blocks) {
    const int64_t lines = LineCount(questions, blocks);
    const std::string path =
        Prepare(QStringLiteral("q%1-b%2.tst").arg(questions).arg(blocks), questions, blocks);
    for (auto _ : state) {
        const std::vector<std::string> split = ReadAndSplitLines(path);
        if (int64_t(split.size()) != lines) {
            state.SkipWithError("the floor split a wrong number of lines");
            break;
        }
        benchmark::DoNotOptimize(split.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * lines);
    state.counters["lines"] = double(lines);
}

// Hands the heap's free memory back to the system, as it goes after a large file
// is cleared: the next allocation then starts on fresh pages.
void ReturnFreeMemory() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

// Clicking a title until its first question is on show, beside the floor, side by
// side in one run. Each starts from fresh memory, as a load after a test does: the
// list given back and the heap returned to the system.
void StartVsFloor(benchmark::State& state, int64_t questions, int64_t blocks) {
    const int64_t lines = LineCount(questions, blocks);
    const std::string path =
        Prepare(QStringLiteral("q%1-b%2.tst").arg(questions).arg(blocks), questions, blocks);
    UseAsTheTest(path);
    double start = 0, floor = 0;
    for (auto _ : state) {
        const size_t before = boxesShown;
        form->Memo->Lines.Clear();
        ReturnFreeMemory();
        auto at = std::chrono::steady_clock::now();
        DispatchEvent([] { form->Label1Click(form->Label1); });
        start += Since(at);
        if (boxesShown != before || form->Memo->Lines.Count() != lines) {
            state.SkipWithError("the test did not start");
            break;
        }
        ReturnFreeMemory();
        at = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(ReadAndSplitLines(path).size());
        floor += Since(at);
    }
    const double runs = double(state.iterations());
    state.counters["lines"] = double(lines);
    state.counters["start_us"] = start * 1e6 / runs;
    state.counters["floor_us"] = floor * 1e6 / runs;
    state.counters["start/floor"] = start / floor;
}

// The console report, then a table of both per line and their ratio for each size.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // Colours only on a terminal, so a saved report reads cleanly.
    RatioReporter() : ConsoleReporter(isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    bool Failed() const { return failed_; }

    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            failed_ = failed_ || run.error_occurred;
            if (run.run_type != Run::RT_Iteration || run.error_occurred || run.iterations == 0)
                continue;
            const auto lines = run.counters.find("lines");
            if (lines == run.counters.end())
                continue;
            const auto start = run.counters.find("start/floor");
            if (start != run.counters.end())
                startRatio_[int64_t(lines->second.value)] = start->second.value;
            const double seconds = run.real_accumulated_time / double(run.iterations);
            perLine_[run.run_name.function_name][int64_t(lines->second.value)] =
                seconds * 1e9 / lines->second.value;
        }
    }

    void Finalize() override {
        ConsoleReporter::Finalize();
        const auto& runs = perLine_["Run"];
        const auto& floors = perLine_["Floor"];
        const auto& loads = perLine_["Load"];
        if (runs.empty() || floors.empty())
            return;
        std::printf("\n%10s %13s %15s %7s %14s %11s %12s\n", "lines", "run ns/line",
                    "floor ns/line", "ratio", "load ns/line", "load/floor", "start/floor");
        for (const auto& [lines, run] : runs) {
            const auto floor = floors.find(lines);
            if (floor == floors.end())
                continue;
            const auto load = loads.find(lines);
            std::printf("%10lld %13.1f %15.1f %6.2fx", static_cast<long long>(lines), run,
                        floor->second, run / floor->second);
            if (load != loads.end())
                std::printf(" %14.1f %10.2fx", load->second, load->second / floor->second);
            const auto start = startRatio_.find(lines);
            if (start != startRatio_.end())
                std::printf(" %11.2fx", start->second);
            std::printf("\n");
        }
        std::fflush(stdout);
    }

private:
    std::map<std::string, std::map<int64_t, double>> perLine_;
    std::map<int64_t, double> startRatio_; // lines: the first question's time over the floor's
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
    Application->Title = QStringLiteral("Тесты");
    SetBoxPresenter([](const BoxRequest&) { ++boxesShown; });

    QTemporaryDir dir;
    folder = &dir;
    if (!dir.isValid() || !QDir(dir.path()).mkdir(QStringLiteral("data")) ||
        !QDir::setCurrent(dir.path()))
        qFatal("cannot make a bench folder");

    TForm1 window;
    form = &window;
    window.show();
    QCoreApplication::processEvents();
    startupKb = ResidentMemoryKb();

    for (const int64_t lines : {1000, 10000, 100000, 1000000}) {
        const int64_t questions = QuestionsFor(lines);
        benchmark::RegisterBenchmark("Run", Run, questions, 4, "lines")
            ->Arg(lines)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Floor", Floor, questions, 4)
            ->Arg(lines)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Load", Load, questions, 4)
            ->Arg(lines)
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("Start", StartVsFloor, questions, 4)
            ->Arg(lines)
            ->Unit(benchmark::kMicrosecond);
    }
    // Ten questions, then ever more blocks for the walk to pass.
    for (const int64_t blocks : {5000, 50000, 500000})
        benchmark::RegisterBenchmark("Walk", Run, 10, blocks, "blocks")
            ->Arg(blocks)
            ->Unit(benchmark::kMicrosecond);

    // The verdict shown: a few lines, then ever longer ones up to the longest a
    // file can hold, and a million separators read as a threshold.
    const auto show = [](const char* name, QByteArray (*make)(), bool box) {
        benchmark::RegisterBenchmark((std::string("Show/") + name).c_str(), ShowVerdict, name, make,
                                     box)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    };
    show("verdict_10", LongVerdict<10>, false);
    show("verdict_100k", LongVerdict<100000>, false);
    show("verdict_1M", LongVerdict<1000000>, false);
    show("verdict_longest", LongVerdict<0>, false);
    show("million_separators", MillionSeparators, true);
    for (const auto& [name, make] : {std::pair{"verdict_1M", LongVerdict<1000000>},
                                     std::pair{"verdict_longest", LongVerdict<0>}})
        benchmark::RegisterBenchmark((std::string("ReadAloud/") + name).c_str(), ReadVerdictAloud,
                                     name, make)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(3);
    benchmark::RegisterBenchmark("MemoryAfterReturning", MemoryAfterReturning)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);

    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.Failed() ? 1 : 0;
}
