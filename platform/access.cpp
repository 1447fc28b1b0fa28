// SPDX-License-Identifier: MIT
#include "platform/access.h"

#include "platform/controls.h"
#include "platform/layers.h"

#include <QAccessibleWidget>
#include <QMainWindow>

#include <algorithm>
#include <climits>
#include <vector>

namespace {

// The form is found through the control's top-level window. A control whose window is not a
// QMainWindow counts as uncovered.
bool Covered(const QWidget* control) {
    const auto* form = qobject_cast<const QMainWindow*>(control->window());
    return form && IsCoveredIn(form->centralWidget(), control);
}

// A control of ours: hidden to assistive technology while a layer covers it.
class AccessibleControl : public QAccessibleWidget {
public:
    using QAccessibleWidget::QAccessibleWidget;

    // Worked out afresh on each query, so a change of the front layer needs no bookkeeping here.
    // AccessibleLabel::doAction relies on the invisible flag set below.
    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        if (Covered(widget())) {
            state.invisible = true;
            state.offscreen = true;
        }
        // The form moves the focus here itself; Tab does not.
        state.focusable = true;
        return state;
    }
};

// Presents a label as a button while it has an OnClick handler and as static text otherwise. The
// role, the action list and doAction all ask Clickable(), so they agree when a handler is set or
// removed.
class AccessibleLabel : public AccessibleControl {
public:
    explicit AccessibleLabel(TLabel* label) : AccessibleControl(label) {}

    QAccessible::Role role() const override {
        return Clickable() ? QAccessible::Button : QAccessible::StaticText;
    }

    // A name set explicitly on the widget wins; the caption, without its ampersands, stands in
    // only when there is none.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && Label()->accessibleName().isEmpty())
            return WithoutAccelerators(Label()->Caption());
        return AccessibleControl::text(t);
    }

    QStringList actionNames() const override {
        return Clickable() ? QStringList{pressAction()} : QStringList{};
    }

    // Deferred, as a mouse click is: the caller gets its answer at once, even when
    // the click opens a modal box.
    void doAction(const QString& action) override {
        // A covered label reports itself invisible, so a screen reader cannot press an answer the
        // user could not reach with the mouse.
        if (action != pressAction() || !Clickable() || state().invisible)
            return;
        TLabel* label = Label();
        // The label is also the context object: Qt drops the queued call if the label is destroyed
        // before it runs.
        QMetaObject::invokeMethod(
            label, [label] { label->Click(); }, Qt::QueuedConnection);
    }

    QStringList keyBindingsForAction(const QString&) const override { return {}; }

private:
    // The cast holds because the constructor accepts nothing but a TLabel.
    TLabel* Label() const { return static_cast<TLabel*>(widget()); }
    bool Clickable() const { return bool(Label()->OnClick); }
};

// The memo's text as its lines joined by line feeds, never built whole: where every
// Stride-th line starts is counted once per text, so a query reads the lines it
// touches and at most Stride lines more. A verdict can hold 16.7 million lines.
class MemoText {
public:
    // The memo is borrowed, not owned, and must outlive this object. Nothing is counted until the
    // first query.
    explicit MemoText(const TMemo* memo) : memo_(memo) {}

    // Qt's text interface measures in int, so a longer text is reported as INT_MAX characters.
    int Length() const {
        Count();
        return int(std::min<int64_t>(length_, INT_MAX));
    }

    // Returns the half-open range from startOffset to endOffset, cut to the text's bounds; an
    // empty or reversed range gives an empty string. For lines "ab" and "cd" the joined text is
    // "ab", a line feed, "cd", and Text(1, 4) takes "b", the line feed and "c".
    QString Text(int64_t startOffset, int64_t endOffset) const {
        Count();
        const int64_t end = std::min(endOffset, length_);
        int64_t at = std::max<int64_t>(startOffset, 0);
        QString text;
        if (at >= end)
            return text;
        text.reserve(qsizetype(end - at));
        auto [line, lineStart] = LineAt(at);
        while (at < end) {
            const QString whole = Lines().Line(line, INT64_MAX);
            const int64_t lineEnd = lineStart + whole.size(); // where its line feed stands
            if (at < lineEnd) {
                const int64_t upTo = std::min(end, lineEnd);
                text += QStringView(whole).mid(qsizetype(at - lineStart), qsizetype(upTo - at));
                at = upTo;
            }
            // A range may start right on a line feed: the branch above is then skipped and only
            // the feed is added. A range that ends at lineEnd stops before it.
            if (at < end && at == lineEnd) {
                text += u'\n';
                ++at;
            }
            ++line;
            lineStart = lineEnd + 1;
        }
        return text;
    }

    // The lines around the one holding offset, out to the nearest line with a word
    // on either side (within a bound): where they start, and their text with the
    // line feed that follows the last of them, if any.
    std::pair<int64_t, QString> Around(int64_t offset) const {
        // For lines "a", "", "b", "c" and offset 2, which is the empty line, the walk reaches "a"
        // above and "b" below. The result starts at 0 and holds "a", two line feeds, "b" and the
        // line feed after it.
        Count();
        const auto [line, lineStart] = LineAt(offset);
        const int64_t last = Lines().Count() - 1;
        int64_t from = line, start = lineStart;
        for (int64_t n = 0; from > 0 && n < MaxReach; ++n) {
            --from;
            // Going up, a line's start is the start of the line below it less its own length and
            // its line feed.
            start -= LineLength(from) + 1;
            // The test comes after the step, so the line with the word is itself part of the
            // stretch.
            if (HasWord(from))
                break;
        }
        int64_t to = line, end = lineStart + LineLength(line);
        for (int64_t n = 0; to < last && n < MaxReach; ++n) {
            ++to;
            end += 1 + LineLength(to);
            if (HasWord(to))
                break;
        }
        // The line feed after the last line taken is included only if another line follows; the
        // text's final line has none.
        if (to < last)
            ++end;
        return {start, Text(start, end)};
    }

private:
    // A larger stride saves memory but makes LineAt walk further. At 256, 16.7 million lines need
    // about 65 thousand saved offsets.
    static constexpr int64_t Stride = 256;
    // Limits the search in each direction, so a long run of blank lines cannot make one query read
    // the whole text.
    static constexpr int64_t MaxReach = 64;

    const TStrings& Lines() const { return memo_->Lines; }

    // Characters in the line as Text() joins it, counted from its bytes where
    // each byte is one character.
    int64_t LineLength(int64_t line) const {
        // Must equal the size of the string Text() reads for the same line, or the saved offsets
        // would drift from the joined text. Decoding is the slow path, taken only for a line with
        // non-ASCII bytes in an encoding other than Windows-1251.
        const QByteArrayView bytes = Lines().LineBytes(line);
        if (Lines().Encoding() == TEncoding::Windows1251 ||
            std::all_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) < 0x80; }))
            return bytes.size();
        return Lines().Line(line, INT64_MAX).size();
    }

    // An empty line is settled from its bytes, without decoding. A line of punctuation or spaces
    // alone has no word either.
    bool HasWord(int64_t line) const {
        if (Lines().LineBytes(line).isEmpty())
            return false;
        const QString text = Lines().Line(line, INT64_MAX);
        return std::any_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); });
    }

    // Rebuilds the offsets only when the memo's text version has changed. Length, Text and Around
    // call this first; LineAt and the fields below it are valid only after that.
    void Count() const {
        if (counted_ && version_ == memo_->TextVersion())
            return;
        starts_.clear();
        length_ = 0;
        const int64_t count = Lines().Count();
        for (int64_t line = 0; line < count; ++line) {
            if (line % Stride == 0)
                starts_.push_back(length_);
            // The last line adds no line feed: "ab" and "cd" give 2 + 1 + 2 = 5.
            length_ += LineLength(line) + (line + 1 < count ? 1 : 0);
        }
        version_ = memo_->TextVersion();
        counted_ = true;
    }

    // The line holding offset (a line's line feed belongs to it; the end of the
    // text to the last line), and where it starts.
    std::pair<int64_t, int64_t> LineAt(int64_t offset) const {
        // Without lines there is no saved start to search from.
        if (starts_.empty())
            return {0, 0};
        // Finds the first saved start past offset; the one before it begins the group of lines to
        // walk. The offset must not be negative, since starts_[0] is 0 and there would be no
        // earlier entry.
        const auto after = std::upper_bound(starts_.begin(), starts_.end(), offset);
        int64_t line = int64_t(after - starts_.begin() - 1) * Stride;
        int64_t start = starts_[size_t(line / Stride)];
        const int64_t last = Lines().Count() - 1;
        // The strict comparison leaves an offset that stands on a line feed with the line it ends.
        // The bound on line keeps an offset at or past the end of the text in the last line.
        for (int64_t length = LineLength(line); line < last && start + length < offset;
             length = LineLength(line)) {
            start += length + 1;
            ++line;
        }
        return {line, start};
    }

    const TMemo* memo_;
    // The cache fields are mutable because const queries fill them on demand.
    mutable bool counted_ = false;
    mutable uint64_t version_ = 0;
    mutable int64_t length_ = 0;
    mutable std::vector<int64_t> starts_; // where lines 0, Stride, 2·Stride… start
};

// The memo as one read-only text; its scroll bars and viewport are not shown.
class AccessibleMemo : public AccessibleControl, public QAccessibleTextInterface {
public:
    // The role is editable text although the memo cannot be edited; state() corrects that by
    // reporting it read-only.
    explicit AccessibleMemo(TMemo* memo)
        : AccessibleControl(memo, QAccessible::EditableText), text_(memo) {}

    QAccessible::State state() const override {
        QAccessible::State state = AccessibleControl::state();
        state.readOnly = true;
        state.editable = false;
        state.multiLine = true;
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Value ? text_.Text(0, INT_MAX) : AccessibleControl::text(t);
    }
    // Qt reaches the text methods below only through this call. The cast matters: with two base
    // classes, the text interface has its own address within the object.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface)
            return static_cast<QAccessibleTextInterface*>(this);
        return AccessibleControl::interface_cast(t);
    }

    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    // Clamped again on reading, because the text may have become shorter since the position was
    // stored.
    int cursorPosition() const override { return qMin(cursor_, characterCount()); }
    // The position is kept here for the assistive technology; the memo itself is not moved.
    void setCursorPosition(int position) override {
        cursor_ = qBound(0, position, characterCount());
    }
    // A negative or too large end means the end of the text. The start is then held within 0 and
    // that end, so a reversed range gives an empty string.
    QString text(int startOffset, int endOffset) const override {
        const int length = text_.Length();
        if (endOffset < 0 || endOffset > length)
            endOffset = length;
        return text_.Text(qBound(0, startOffset, endOffset), endOffset);
    }
    int characterCount() const override { return text_.Length(); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    // Reports an empty run at offset: no formatting is described.
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

    // This and the next two differ only in the side they pass to Near: -1 before, 0 at, 1 after.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                             int* endOffset) const override {
        return Near(-1, offset, boundary, startOffset, endOffset);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                         int* endOffset) const override {
        return Near(0, offset, boundary, startOffset, endOffset);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                            int* endOffset) const override {
        return Near(1, offset, boundary, startOffset, endOffset);
    }

private:
    // Qt's answer over the lines around the offset, which hold every boundary but
    // the text's own ends; those are asked of the whole, which is then the answer.
    QString Near(int side, int offset, QAccessible::TextBoundaryType boundary, int* startOffset,
                 int* endOffset) const {
        const int length = text_.Length();
        // In Qt's text interface, -1 stands for the end of the text.
        if (offset == -1)
            offset = length;
        if (boundary == QAccessible::NoBoundary || offset < 0 || offset > length || length == 0) {
            // The qualified calls run Qt's base implementation directly. A plain virtual call
            // would come back to the overrides above and recurse without end.
            const QAccessibleTextInterface& whole = *this;
            return side < 0 ? whole.QAccessibleTextInterface::textBeforeOffset(
                                  offset, boundary, startOffset, endOffset)
                   : side > 0
                       ? whole.QAccessibleTextInterface::textAfterOffset(offset, boundary,
                                                                         startOffset, endOffset)
                       : whole.QAccessibleTextInterface::textAtOffset(offset, boundary, startOffset,
                                                                      endOffset);
        }
        // Qt's own search for a word or sentence at or after the very end never ends.
        const bool items =
            boundary == QAccessible::WordBoundary || boundary == QAccessible::SentenceBoundary;
        if (offset == length && side >= 0 && items) {
            *startOffset = *endOffset = length;
            return {};
        }
        // Only these few lines are searched, so the cost of a query does not grow with the whole
        // text.
        const auto [start, around] = text_.Around(offset);
        const TextOfString stretch(around);
        const int at = int(offset - start);
        const QString found =
            side < 0   ? stretch.textBeforeOffset(at, boundary, startOffset, endOffset)
            : side > 0 ? stretch.textAfterOffset(at, boundary, startOffset, endOffset)
                       : stretch.textAtOffset(at, boundary, startOffset, endOffset);
        // A negative start means nothing was found and is passed on as it is. Otherwise the
        // offsets count from the stretch: with start 1000, a word at 5 to 9 becomes 1005 to 1009.
        if (*startOffset >= 0) {
            *startOffset += int(start);
            *endOffset += int(start);
        }
        return found;
    }

    MemoText text_;
    int cursor_ = 0;
};

// Qt calls this with an object's class name and, if nothing is returned, tries the names of its
// base classes, so the casts match the name given. Null leaves other widgets to Qt's own
// interfaces. Qt takes ownership of the object returned.
QAccessibleInterface* Describe(const QString& className, QObject* object) {
    if (className == QLatin1String("TLabel"))
        return new AccessibleLabel(static_cast<TLabel*>(object));
    if (className == QLatin1String("TMemo"))
        return new AccessibleMemo(static_cast<TMemo*>(object));
    if (className == QLatin1String("TPanel"))
        return new AccessibleControl(static_cast<QWidget*>(object), QAccessible::Pane);
    if (className == QLatin1String("TBevel"))
        return new AccessibleControl(static_cast<QWidget*>(object), QAccessible::Separator);
    return nullptr;
}

} // namespace

// Call this before an interface is requested for a control: Qt keeps the one it first makes for an
// object.
void InstallAccessibility() {
    QAccessible::installFactory(Describe);
}

namespace {
// Can only add to what Qt reports: setting it false does not hide a real listener.
bool assumedListening = false;
}

bool AssistiveTechnologyActive() {
    return assumedListening || QAccessible::isActive();
}

void AssumeAssistiveTechnology(bool listening) {
    assumedListening = listening;
}

// Goes by Qt's own state, so AssumeAssistiveTechnology alone sends no events. The hidden control
// is announced before the shown one, and a null on either side skips that event.
void AnnounceFrontControl(QWidget* previous, QWidget* front) {
    if (!QAccessible::isActive())
        return;
    if (previous) {
        QAccessibleEvent covered(previous, QAccessible::ObjectHide);
        QAccessible::updateAccessibility(&covered);
    }
    if (front) {
        QAccessibleEvent shown(front, QAccessible::ObjectShow);
        QAccessible::updateAccessibility(&shown);
    }
}

QString WithoutAccelerators(const QString& caption) {
    QString text;
    text.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        // Steps past the ampersand and keeps whatever follows, so a doubled one leaves a single
        // "&": "Save && &Exit" becomes "Save & Exit". A lone ampersand at the end is dropped.
        if (caption[i] == u'&' && ++i == caption.size())
            break;
        text += caption[i];
    }
    return text;
}
