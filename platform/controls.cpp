// SPDX-License-Identifier: MIT
#include "platform/controls.h"

#include "platform/events.h"

#include <QAccessible>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleHints>

#include <algorithm>

// Draws panels, labels, bevels and a text view, and turns Qt's input events into calls of handlers
// that the owner may leave empty. Each handler call goes through DispatchEvent, with the test for
// an empty handler inside it. In the text view, a change of the lines, size, font or wrapping only
// drops the layouts, and the next paint or mouse position builds them again for the part in view.
// Its selection is a pair of line and column positions, reset whenever the text changes, because
// old positions mean nothing in new text.
TPanel::TPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    // Without tracking, Qt sends move events only while a button is held, and OnMouseMove would
    // miss plain hovering.
    setMouseTracking(true);
}

// Only the Window role changes. It shows because the constructor turned on autoFillBackground; a
// plain child widget would otherwise not paint it.
void TPanel::SetColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void TPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    // The lambda holds at by reference, so this relies on DispatchEvent running it before
    // returning.
    DispatchEvent([&] {
        if (OnMouseMove)
            OnMouseMove(this, at.x(), at.y());
    });
}

TLabel::TLabel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
    setMouseTracking(true);
}

void TLabel::SetCaption(const QString& caption) {
    // An unchanged caption costs no resize or repaint and is not announced again to a screen
    // reader.
    if (caption == caption_)
        return;
    caption_ = caption;
    FitToCaption();
    // Needed besides FitToCaption: with autoSize_ off, or when the new caption has the same size
    // as the old, no resize happens that would bring a repaint.
    update();
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::NameChanged);
        QAccessible::updateAccessibility(&changed);
    }
}

void TLabel::SetAlignment(Qt::Alignment alignment) {
    alignment_ = alignment;
    update();
}

void TLabel::SetWordWrap(bool wordWrap) {
    wordWrap_ = wordWrap;
    update();
}

void TLabel::SetAutoSize(bool autoSize) {
    autoSize_ = autoSize;
    FitToCaption();
}

int TLabel::TextFlags() const {
    return int(alignment_) | Qt::TextShowMnemonic | (wordWrap_ ? Qt::TextWordWrap : 0);
}

// Measures with the same mnemonic flag that TextFlags() draws with, so "&Yes" gets the width of
// "Yes". Wrapping plays no part here: an auto-sized label is as wide as its caption unwrapped.
void TLabel::FitToCaption() {
    if (!autoSize_)
        return;
    const QSize size = fontMetrics().size(Qt::TextShowMnemonic, caption_);
    resize(size);
}

bool TLabel::event(QEvent* event) {
    if (event->type() == QEvent::FontChange)
        FitToCaption();
    return QWidget::event(event);
}

void TLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    style()->drawItemText(&painter, rect(), TextFlags(), palette(), isEnabled(), caption_,
                          QPalette::WindowText);
}

void TLabel::mousePressEvent(QMouseEvent* event) {
    // Any other button clears the flag, so a right press during a left one cancels the click. The
    // base class is not called, as it would ignore the event and pass the press on to the parent.
    pressed_ = event->button() == Qt::LeftButton;
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Qt sends the release to the widget that took the press, even when the mouse has moved off
    // it. Checking the rectangle lets the user cancel by dragging away before letting go.
    const bool click = pressed_ && event->button() == Qt::LeftButton &&
                       rect().contains(event->position().toPoint());
    pressed_ = false;
    if (!click)
        return;
    DispatchEvent([&] {
        if (OnClick)
            OnClick(this);
    });
    // A click that brought another control up under the mouse has left this
    // label; say so now, as the user sees it, not at the next mouse move.
    const QPoint at = mapTo(window(), event->position().toPoint());
    // The label is still used after OnClick has run, so a handler may hide or cover it but must
    // not delete it directly.
    if (window()->childAt(at) != this)
        leaveEvent(nullptr);
}

// Qt sends press, release, double-click, release. The second release finds pressed_ false, so a
// double-click calls OnClick once.
void TLabel::mouseDoubleClickEvent(QMouseEvent*) {
    // Qt would treat it as another press; a double-click on a title would then
    // answer the first question on the panel it brought up.
    pressed_ = false;
}

void TLabel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    DispatchEvent([&] {
        if (OnMouseMove)
            OnMouseMove(this, at.x(), at.y());
    });
}

// Gives a click without the mouse: it needs no earlier press, leaves pressed_ alone and does not
// check whether the label has been covered afterwards.
void TLabel::Click() {
    DispatchEvent([&] {
        if (OnClick)
            OnClick(this);
    });
}

void TLabel::focusOutEvent(QFocusEvent* event) {
    QWidget::focusOutEvent(event);
    const Qt::FocusReason reason = event->reason();
    // In these cases focus has gone to another window, a popup or a menu and normally comes back,
    // so the user has not left the label and OnExit stays silent.
    if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
        reason == Qt::MenuBarFocusReason)
        return;
    DispatchEvent([&] {
        if (OnExit)
            OnExit(this);
    });
}

// The event is not read, which is what lets mouseReleaseEvent call this with a null pointer.
void TLabel::leaveEvent(QEvent*) {
    DispatchEvent([&] {
        if (OnMouseLeave)
            OnMouseLeave(this);
    });
}

TBevel::TBevel(QWidget* parent) : QWidget(parent) {}

// A dark line with a light one right below it looks like a groove. Both lie at the bottom edge: in
// a bevel 10 pixels high they take rows 8 and 9.
void TBevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int bottom = height() - 1;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, bottom - 1, width() - 1, bottom - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, bottom, width() - 1, bottom);
}

namespace {

// Characters of a line laid out at first; twice as many each time they do not
// fill what the view shows of that line.
constexpr int64_t FirstPrefix = 4096;
// No line is laid out further than this, whatever its characters: a line of
// zero-width characters would otherwise be laid out whole to fill the view.
constexpr int64_t LongestPrefix = int64_t(1) << 18;
// Qt's text views put a tab stop every 80 pixels.
constexpr qreal TabStop = 80;

// QMenu shows what follows a tab in an action's text in the shortcut column. The suffix is only
// text and binds no key; keyPressEvent handles the keys themselves.
QString ShortcutSuffix(QKeySequence::StandardKey key) {
    if (!QGuiApplication::styleHints()->showShortcutsInContextMenus())
        return {};
    return u'\t' + QKeySequence(key).toString(QKeySequence::NativeText);
}

} // namespace

// Reading order: the line decides, and the column only within one line. SelectedText() and
// SelectionIn() sort anchor and cursor by it, since a selection dragged backwards has its cursor
// first.
bool TMemo::Position::operator<(const Position& other) const {
    return line != other.line ? line < other.line : column < other.column;
}

bool TMemo::Position::operator==(const Position& other) const {
    return line == other.line && column == other.column;
}

TMemo::TMemo(QWidget* parent) : QAbstractScrollArea(parent) {
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setCursor(Qt::IBeamCursor);
    Lines.OnChange = [this] { TextChanged(); };
}

void TMemo::SetAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    Relayout();
}

void TMemo::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_)
        return;
    wordWrap_ = wordWrap;
    Relayout();
}

QString TMemo::Text() const {
    return Lines.Text();
}

// With the lines "alpha", "beta" and "gamma", a selection from {0, 2} to {2, 3} gives
// "pha\nbeta\ngam". Within one line the end is cut before the start is removed, so both columns
// still count from the line's beginning.
QString TMemo::SelectedText() const {
    if (!HasSelection())
        return {};
    const Position from = std::min(anchor_, cursor_);
    const Position to = std::max(anchor_, cursor_);
    QString text;
    for (int64_t line = from.line; line <= to.line && line < Lines.Count(); ++line) {
        QString part = Lines.Line(line, line == to.line ? to.column : INT64_MAX);
        // A column may lie past the end of the text; the limit then removes the whole part.
        if (line == from.line)
            part.remove(0, qsizetype(std::min<int64_t>(from.column, part.size())));
        if (line > from.line)
            text += u'\n';
        text += part;
    }
    return text;
}

void TMemo::SelectAll() {
    if (Lines.Count() == 0)
        return;
    // The huge column stands for the end of the line, so the last line's length need not be known.
    // Code that reads a selection limits the column to the text there is.
    SetSelection({0, 0}, {Lines.Count() - 1, INT64_MAX});
}

void TMemo::CopySelection() const {
    const QString text = SelectedText();
    if (!text.isEmpty())
        QGuiApplication::clipboard()->setText(text);
}

void TMemo::SetSelection(const Position& anchor, const Position& cursor) {
    if (anchor == anchor_ && cursor == cursor_)
        return;
    anchor_ = anchor;
    cursor_ = cursor;
    viewport()->update();
}

void TMemo::TextChanged() {
    ++textVersion_;
    anchor_ = cursor_ = Position();
    // Ends a drag in progress; otherwise the next mouse move would select from the start of the
    // new text.
    selecting_ = false;
    Relayout();
}

void TMemo::Relayout() {
    // Dropped at once, even while hidden: nothing of an old text outlives its list.
    shown_.clear();
    if (!laidOut_)
        return; // a redraw is due already: a long walk of edits asks for one
    laidOut_ = false;
    viewport()->update();
}

// Builds the layouts on demand and keeps them until Relayout(). Lines are laid out from the first
// one down to the bottom of the viewport, so a very long list costs no more than what fits. The
// reference holds good only until the next Relayout(), which empties the vector.
const std::vector<TMemo::ShownLine>& TMemo::Shown() const {
    if (laidOut_)
        return shown_;
    shown_.clear();
    const qreal bottom = viewport()->height();
    qreal top = TextMargin;
    for (int64_t line = 0; line < Lines.Count() && top <= bottom; ++line) {
        std::unique_ptr<QTextLayout> layout = LayOut(line, bottom - top);
        const qreal height = layout->boundingRect().height();
        shown_.push_back({line, top, std::move(layout)});
        top += height;
    }
    laidOut_ = true;
    return shown_;
}

// Lays out as much of the line as can be seen when its top edge has room pixels
// below it, in display lines placed as Qt's plain text view places them.
std::unique_ptr<QTextLayout> TMemo::LayOut(int64_t line, qreal room) const {
    QTextOption option(alignment_);
    option.setWrapMode(wordWrap_ ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    option.setTabStopDistance(TabStop);
    const qreal width = viewport()->width() - 2 * TextMargin;
    for (int64_t prefix = FirstPrefix;; prefix *= 2) {
        // One character more than wanted tells a whole line from a cut one. A line of 4096
        // characters comes back as 4096 and is whole; one of 5000 comes back as 4097, is cut to
        // 4096, and is whole in the next round at 8192.
        QString text = Lines.Line(line, prefix + 1);
        const bool whole = text.size() <= prefix;
        text.truncate(qsizetype(prefix));
        auto layout = std::make_unique<QTextLayout>(text, font(), viewport());
        layout->setCacheEnabled(true);
        layout->setTextOption(option);
        layout->beginLayout();
        qreal height = 0;
        int end = 0;
        // Display lines that would start below the view are never made, so a long wrapped line
        // costs only its visible part.
        while (height <= room) {
            QTextLine textLine = layout->createLine();
            if (!textLine.isValid())
                break;
            textLine.setLeadingIncluded(true);
            textLine.setLineWidth(width);
            textLine.setPosition(QPointF(TextMargin, height));
            height += textLine.height();
            // The height includes leading only when it is positive. A negative leading is taken
            // off here, which moves the next display line up.
            if (textLine.leading() < 0)
                height += qCeil(textLine.leading());
            end = textLine.textStart() + textLine.textLength();
        }
        layout->endLayout();
        // A cut line wraps as the whole one does up to well before the cut.
        const bool seenPart =
            wordWrap_ ? height > room && end <= prefix / 2
                      : layout->lineCount() > 0 && layout->lineAt(0).naturalTextWidth() > width;
        // Wrapped, a cut layout will do if it overfills the room using at most half the prefix: of
        // 4096 characters, an end at 1500 is accepted, while 3000 leads to another round with
        // 8192. Unwrapped, its one display line must be wider than the view. Doubling from 4096
        // reaches LongestPrefix, 262144, in the seventh round, which ends the loop in any case.
        if (whole || seenPart || prefix >= LongestPrefix)
            return layout;
    }
}

// Finds the nearest text position for a point in the viewport. Above the first line it gives that
// line's start, below the last line a position in its last display line, and with no lines {0, 0},
// so a drag outside the text still selects sensibly.
TMemo::Position TMemo::PositionAt(const QPointF& point) const {
    const std::vector<ShownLine>& shown = Shown();
    if (shown.empty())
        return {};
    const ShownLine* hit = &shown.front();
    for (const ShownLine& candidate : shown)
        if (candidate.top <= point.y())
            hit = &candidate;
    if (point.y() < hit->top)
        return {hit->line, 0};
    const QTextLayout& layout = *hit->layout;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine textLine = layout.lineAt(i);
        if (point.y() - hit->top < textLine.y() + textLine.height() || i == layout.lineCount() - 1)
            return {hit->line, textLine.xToCursor(point.x())};
    }
    return {hit->line, 0};
}

QList<QTextLayout::FormatRange> TMemo::SelectionIn(const ShownLine& shown) const {
    const Position from = std::min(anchor_, cursor_);
    const Position to = std::max(anchor_, cursor_);
    if (!HasSelection() || shown.line < from.line || shown.line > to.line)
        return {};
    // One past the text: a selection that goes on to the next line covers the break.
    const int64_t past = shown.layout->text().size() + 1;
    const int64_t start = shown.line == from.line ? std::min(from.column, past) : 0;
    const int64_t end = shown.line == to.line ? std::min(to.column, past) : past;
    // Happens when the selection ends at column 0 of this line. For a line "abcd" selected from
    // column 2 on into the next line, start is 2 and end is 5: two letters and the break.
    if (end <= start)
        return {};
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    QTextLayout::FormatRange range;
    range.start = int(start);
    range.length = int(end - start);
    range.format.setBackground(palette().brush(group, QPalette::Highlight));
    range.format.setForeground(palette().brush(group, QPalette::HighlightedText));
    return {range};
}

void TMemo::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const std::vector<ShownLine>& shown = Shown();
    // Starting from the viewport's width keeps the margin clear while all text fits. A display
    // line wider than that pushes the limit outwards, so that its text is drawn right up to the
    // edge.
    qreal widest = viewport()->width();
    for (const ShownLine& line : shown)
        for (int i = 0; i < line.layout->lineCount(); ++i)
            widest = std::max(widest, line.layout->lineAt(i).naturalTextWidth() + 2 * TextMargin);
    // The right margin stays clear, as in Qt's plain text view.
    QRect clip = event->rect();
    clip.setRight(std::min(clip.right(), int(widest) - TextMargin + 1));
    painter.setClipRect(clip);
    painter.setPen(palette().color(QPalette::Text));
    for (const ShownLine& line : shown) {
        const QRectF bounds = line.layout->boundingRect().translated(0, line.top);
        if (bounds.bottom() >= clip.top() && bounds.top() <= clip.bottom())
            line.layout->draw(&painter, QPointF(0, line.top), SelectionIn(line), clip);
    }
}

void TMemo::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    // The width decides where lines wrap and the height how many are laid out, so either change
    // makes the layouts stale.
    Relayout();
}

void TMemo::changeEvent(QEvent* event) {
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange)
        Relayout();
}

void TMemo::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    selecting_ = true;
    const Position at = PositionAt(event->position());
    // Anchor and cursor start out equal, so a click without a drag clears the selection.
    SetSelection(at, at);
}

void TMemo::mouseMoveEvent(QMouseEvent* event) {
    if (selecting_ && (event->buttons() & Qt::LeftButton))
        SetSelection(anchor_, PositionAt(event->position()));
}

void TMemo::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !selecting_)
        return;
    selecting_ = false;
    // As other programs do on X11: what the mouse selects is there to paste with the middle button.
    QClipboard* clipboard = QGuiApplication::clipboard();
    // A plain click selects nothing and so leaves the earlier contents of the X11 selection in
    // place.
    if (HasSelection() && clipboard->supportsSelection())
        DispatchEvent([&] { clipboard->setText(SelectedText(), QClipboard::Selection); });
}

void TMemo::keyPressEvent(QKeyEvent* event) {
    if (event->matches(QKeySequence::Copy))
        DispatchEvent([this] { CopySelection(); });
    else if (event->matches(QKeySequence::SelectAll))
        SelectAll();
    else
        event->ignore();
}

void TMemo::contextMenuEvent(QContextMenuEvent* event) {
    // Qt's own words for these commands, so they follow Qt's translations.
    QMenu menu(this);
    QAction* copy = menu.addAction(QCoreApplication::translate("QWidgetTextControl", "&Copy") +
                                   ShortcutSuffix(QKeySequence::Copy));
    // Set once, as the menu opens. Should the text change while it is open, CopySelection() finds
    // nothing selected and leaves the clipboard alone.
    copy->setEnabled(HasSelection());
    connect(copy, &QAction::triggered, this,
            [this] { DispatchEvent([this] { CopySelection(); }); });
    QAction* selectAll =
        menu.addAction(QCoreApplication::translate("QWidgetTextControl", "Select All") +
                       ShortcutSuffix(QKeySequence::SelectAll));
    selectAll->setEnabled(Lines.Count() > 0);
    connect(selectAll, &QAction::triggered, this, &TMemo::SelectAll);
    menu.exec(event->globalPos());
}

TMenuItem::TMenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
    // The triggered signal comes for a mouse click, a shortcut or a call of trigger() alike, so
    // OnClick covers them all.
    connect(this, &QAction::triggered, this, [this] {
        DispatchEvent([this] {
            if (OnClick)
                OnClick(this);
        });
    });
}
