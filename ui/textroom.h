// SPDX-License-Identifier: MIT
#pragma once

#include "engine/checker.h"
#include "ui/testmain.h"

#include <QHash>

#include <vector>

// Measures texts with the window's own controls: their fonts, sizes and wrapping,
// as the question panel and the result view lay them out. Needs the application
// object; the window is made but never shown.
class WindowTextRoom : public TextRoom {
public:
    WindowTextRoom();
    bool QuestionFits(const QString& text) const override;
    bool AnswerFits(int answer, const QString& text) const override;
    bool VerdictFits(const QStringList& lines) const override;

private:
    bool LabelFits(int label, const QString& text) const;
    bool SurelyFits(int label, const QString& text) const;
    int WrappedLinesAtMost(int control, const QString& text, double width) const;
    // 0 to 3: the labels; 4: the result view.
    const QWidget& Control(int control) const;
    double Advance(int control, QChar c) const;

    TForm1 form_;
    const TLabel* labels_[4]; // the question, then the answers
    // Texts that needed the full layout, each laid out once.
    mutable QHash<QString, bool> fits_[4];
    // Width of each character in each control's font, filled as met; < 0 unknown.
    mutable std::vector<float> advances_[5];
};
