#pragma once

#include "engine/checker.h"
#include "ui/testmain.h"

#include <QHash>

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
    bool LabelFits(const TLabel& label, const QString& text) const;

    TForm1 form_;
    // Files repeat their answers ("Да", "Нет"): each text is laid out once.
    mutable QHash<QString, bool> fits_[4];
};
