// SPDX-License-Identifier: MIT
#include "ui/textroom.h"

#include <algorithm>
#include <cmath>

namespace {

// The size a text takes in a control's font when wrapped to a width.
QSize WrappedSize(const QWidget& control, const QString& text, int width, int flags = 0) {
    return control.fontMetrics()
        .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | flags, text)
        .size();
}

constexpr int kMemo = 4;

// At least the height of so many lines laid out in the control's font: a layout
// places lines at fractional positions and rounds the whole up.
int HeightAtMost(const QWidget& control, int lines) {
    return int(std::ceil(lines * QFontMetricsF(control.font()).lineSpacing())) + 1;
}

} // namespace

WindowTextRoom::WindowTextRoom() : labels_{form_.lbQuest, form_.lbOne, form_.lbTwo, form_.lbThree} {
    form_.ensurePolished();
}

bool WindowTextRoom::LabelFits(int label, const QString& text) const {
    if (SurelyFits(label, text))
        return true;
    auto known = fits_[label].constFind(text);
    if (known != fits_[label].constEnd())
        return *known;
    const TLabel& control = *labels_[label];
    const QSize used = WrappedSize(control, text, control.width(), Qt::TextShowMnemonic);
    const bool fits = used.width() <= control.width() && used.height() <= control.height();
    return *fits_[label].insert(text, fits);
}

// Laying a text out costs microseconds, and a generated file may hold a million
// different ones. Most fit with room to spare: wrapping them greedily at blanks
// alone, each word taken wider than it is, gives at least as many lines as the
// control's own layout, so when even that fits, the text fits.
bool WindowTextRoom::SurelyFits(int label, const QString& text) const {
    const TLabel& control = *labels_[label];
    const int lines = WrappedLinesAtMost(label, text, control.width());
    return lines > 0 && HeightAtMost(control, lines) <= control.height();
}

// At least as many lines as the text takes wrapped to width in the control's font,
// or 0 when that cannot be told cheaply.
int WindowTextRoom::WrappedLinesAtMost(int control, const QString& text, double width) const {
    const double blank = Advance(control, u' ') * 1.05 + 1;
    int used = 1;
    double line = 0;
    double word = 0;
    for (qsizetype i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != u' ') {
            if (text[i].isSurrogate() || text[i].category() == QChar::Other_Control)
                return 0;
            word += Advance(control, text[i]);
            continue;
        }
        word = word * 1.05 + 1;
        if (word > width)
            return 0;
        if (line > 0 && line + blank + word > width) {
            ++used;
            line = word;
        } else {
            line += (line > 0 ? blank : 0) + word;
        }
        word = 0;
    }
    return used;
}

const QWidget& WindowTextRoom::Control(int control) const {
    return control < 4 ? *static_cast<const QWidget*>(labels_[control]) : *form_.Memo;
}

double WindowTextRoom::Advance(int label, QChar c) const {
    std::vector<float>& advances = advances_[label];
    if (advances.empty())
        advances.assign(0x10000, -1);
    float& advance = advances[c.unicode()];
    if (advance < 0)
        advance = float(QFontMetricsF(Control(label).font()).horizontalAdvance(c));
    return advance;
}

bool WindowTextRoom::QuestionFits(const QString& text) const {
    return LabelFits(0, text);
}

bool WindowTextRoom::AnswerFits(int answer, const QString& text) const {
    return LabelFits(1 + std::clamp(answer, 0, 2), text);
}

bool WindowTextRoom::VerdictFits(const QStringList& lines) const {
    const TMemo& memo = *form_.Memo;
    const int margin = TMemo::TextMargin;
    const QSize view = memo.contentsRect().size() - QSize(2 * margin, 2 * margin);
    int height = 0;
    for (const QString& line : lines) {
        const int atMost = WrappedLinesAtMost(kMemo, line, view.width());
        // An empty line still takes a line's height.
        height += atMost > 0
                      ? HeightAtMost(memo, atMost)
                      : WrappedSize(memo, line.isEmpty() ? QStringLiteral(" ") : line, view.width())
                            .height();
        if (height > view.height())
            break;
    }
    if (height <= view.height())
        return true;
    height = 0;
    for (const QString& line : lines)
        height +=
            WrappedSize(memo, line.isEmpty() ? QStringLiteral(" ") : line, view.width()).height();
    return height <= view.height();
}
