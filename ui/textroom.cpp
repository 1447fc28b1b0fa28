#include "ui/textroom.h"

#include <QTextDocument>

#include <algorithm>

namespace {

// The size a text takes in a control's font when wrapped to a width.
QSize WrappedSize(const QWidget& control, const QString& text, int width, int flags = 0) {
    return control.fontMetrics()
        .boundingRect(QRect(0, 0, width, 1 << 20), Qt::TextWordWrap | flags, text)
        .size();
}

} // namespace

WindowTextRoom::WindowTextRoom() {
    form_.ensurePolished();
}

bool WindowTextRoom::LabelFits(const TLabel& label, const QString& text) const {
    const QSize used = WrappedSize(label, text, label.width(), Qt::TextShowMnemonic);
    return used.width() <= label.width() && used.height() <= label.height();
}

bool WindowTextRoom::QuestionFits(const QString& text) const {
    auto known = fits_[0].constFind(text);
    if (known == fits_[0].constEnd())
        known = fits_[0].insert(text, LabelFits(*form_.lbQuest, text));
    return *known;
}

bool WindowTextRoom::AnswerFits(int answer, const QString& text) const {
    const TLabel* labels[] = {form_.lbOne, form_.lbTwo, form_.lbThree};
    QHash<QString, bool>& fits = fits_[1 + std::clamp(answer, 0, 2)];
    auto known = fits.constFind(text);
    if (known == fits.constEnd())
        known = fits.insert(text, LabelFits(*labels[std::clamp(answer, 0, 2)], text));
    return *known;
}

bool WindowTextRoom::VerdictFits(const QStringList& lines) const {
    const TMemo& memo = *form_.Memo;
    const int margin = int(memo.document()->documentMargin());
    const QSize view = memo.contentsRect().size() - QSize(2 * margin, 2 * margin);
    int height = 0;
    for (const QString& line : lines) {
        // An empty line still takes a line's height.
        height +=
            WrappedSize(memo, line.isEmpty() ? QStringLiteral(" ") : line, view.width()).height();
        if (height > view.height())
            return false;
    }
    return true;
}
