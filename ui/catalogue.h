// SPDX-License-Identifier: MIT
#pragma once
// The catalogue of tests and where the window puts things, as plain numbers and
// texts: the window, its tests and the scripts that drive the real window
// (scripts/geometry.sh prints them for the shell) all read this file, so it needs
// nothing but the language.

#include <iterator>

// One title of the catalogue. Titles take their caption's width.
struct CatalogueRow {
    const char* label;   // the title's name; the first ten keep the design's names
    int top;             // in the client area
    const char* caption; // UTF-8
    const char* file;    // in data/
};

// From top to bottom; the digit keys 1…9 and 0 start the first ten. A new test is
// its file in data/ and a row here: the window grows by a row to hold it.
inline constexpr CatalogueRow Catalogue[] = {
    {"Label1", 13, "Экстраверт или интраверт?", "exin.tst"},
    {"Label2", 38, "Умение отдыхать...", "dosug.tst"},
    {"Label9", 64, "Умение отдыхать - 2", "dosug2.tst"},
    {"Label6", 90, "Общительный ли Вы человек?", "obs.tst"},
    {"Label4", 116, "Пессимист или оптимист?", "optim.tst"},
    {"Label8", 141, "Близки ли Вы к золотой середине?", "golg.tst"},
    {"Label5", 167, "Умеете ли Вы контролировать себя?", "contr.tst"},
    {"Label7", 193, "Лёгкий ли у Вас характер?", "char.tst"},
    {"Label3", 219, "Эмоциональная стойкость...", "emoz.tst"},
    {"Label16", 245, "Как у Вас с чувством юмора?", "jumor.tst"},
};
inline constexpr int CatalogueSize = int(std::size(Catalogue));

inline constexpr int TitleLeft = 53;

// The client area, below the menu bar: the last title keeps the design's margin
// below it.
inline constexpr int ClientWidth = 330;
inline constexpr int ClientHeight = Catalogue[CatalogueSize - 1].top + 54;

struct ClientRect {
    int left, top, width, height;
};

// The question panel's texts.
inline constexpr ClientRect QuestionRect{16, 13, 293, 66};
inline constexpr ClientRect AnswerRects[] = {
    {16, 92, 293, 40}, {16, 139, 293, 41}, {16, 186, 293, 41}};
