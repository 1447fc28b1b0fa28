// SPDX-License-Identifier: MIT
#include "fuzz/driver.h"

#include "engine/teststate.h"
#include "platform/dialogs.h"
#include "ui/testmain.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

// Turns raw bytes into a description file and a list of clicks, and plays them through the real
// window. PlayTest writes the file, returns to the catalogue, opens the test and clicks until the
// panel leaves, a result is found or the click limit is met.
FuzzInput SplitInput(const uint8_t* data, size_t size) {
    FuzzInput input;
    if (size == 0)
        return input;
    // A last byte of 200 in a 51-byte input gives 50 answers and an empty file.
    const size_t count = std::min<size_t>(data[size - 1], size - 1);
    const size_t fileSize = size - 1 - count;
    input.file = QByteArray(reinterpret_cast<const char*>(data), qsizetype(fileSize));
    input.answers.assign(data + fileSize, data + size - 1);
    return input;
}

QByteArray JoinInput(const QByteArray& file, const std::vector<uint8_t>& answers) {
    QByteArray bytes = file;
    // The count must fit in the one closing byte, so answers past 255 are dropped.
    const size_t count = std::min<size_t>(answers.size(), 255);
    bytes.append(reinterpret_cast<const char*>(answers.data()), qsizetype(count));
    bytes.append(char(count));
    return bytes;
}

RunOutcome PlayTest(TForm1& form, const FuzzInput& input) {
    RunOutcome outcome;
    // The presenter holds a reference to outcome, so it must be replaced before this function
    // returns.
    const BoxPresenter previous = SetBoxPresenter([&](const BoxRequest&) { ++outcome.boxes; });
    {
        // The block closes the file, which flushes it, before the window loads it.
        QFile file(QStringLiteral("data/exin.tst"));
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write data/exin.tst in the current directory");
        file.write(input.file);
    }
    form.N5->trigger(); // back to the catalogue, as after a previous test
    DispatchEvent([&] { form.Label1Click(form.Label1); });

    // CRLF counts twice, which only loosens the limit.
    const int64_t maxClicks = int64_t(input.file.count('\n') + input.file.count('\r')) + 3;
    while (form.FrontControl() == form.pnTest && !ResultFound && outcome.clicks < maxClicks) {
        // Answers repeat in a cycle; with none, the first label is clicked.
        const uint8_t pick = input.answers.empty()
                                 ? 0
                                 : input.answers[size_t(outcome.clicks) % input.answers.size()];
        TLabel* answer = form.Answers()[pick % form.ShownAnswers()];
        DispatchEvent([answer] { answer->OnClick(answer); }); // what a click on it runs
        ++outcome.clicks;
    }
    outcome.verdict = ResultFound && form.FrontControl() == form.Memo;
    QCoreApplication::processEvents(); // the deferred redraw of the verdict view
    SetBoxPresenter(previous);
    return outcome;
}
