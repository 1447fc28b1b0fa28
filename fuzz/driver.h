// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <vector>

class TForm1;

// One fuzz input: a description file and the answers a user clicks through it.
// The last byte counts the answer bytes just before it (as many as there are);
// each answer byte picks one of the answers on screen. Everything before them is the file.
struct FuzzInput {
    QByteArray file;
    std::vector<uint8_t> answers;
};
FuzzInput SplitInput(const uint8_t* data, size_t size);
// The inverse, for writing seeds.
QByteArray JoinInput(const QByteArray& file, const std::vector<uint8_t>& answers);

struct RunOutcome {
    int clicks = 0;
    bool verdict = false; // the walk left the verdict on screen
    size_t boxes = 0;     // message and error boxes shown
};

// Plays one test as a user would, in the current directory's data/: writes
// data/exin.tst, picks the catalogue title, then clicks answers while the question
// panel is in front and no verdict is reached, then lets the window redraw.
// Clicks are bounded by the file's line count: a question past the end fails on
// its empty score line, so more clicks would only repeat that. Boxes are recorded,
// never shown.
RunOutcome PlayTest(TForm1& form, const FuzzInput& input);
