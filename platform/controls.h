// SPDX-License-Identifier: MIT
#pragma once

#include "platform/tstrings.h"

#include <QAbstractScrollArea>
#include <QAction>
#include <QMenuBar>
#include <QTextLayout>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

using TObject = QObject;
using TNotifyEvent = std::function<void(TObject* Sender)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, int X, int Y)>;

// Every control hands its events to these handlers through DispatchEvent, so an
// exception from a handler is reported and never reaches Qt.

// A panel: a plain coloured area that reports mouse moves.
class TPanel : public QWidget {
    Q_OBJECT
public:
    explicit TPanel(QWidget* parent);
    void SetColor(const QColor& color);
    TMouseMoveEvent OnMouseMove;

protected:
    void mouseMoveEvent(QMouseEvent* event) override;
};

// A text label that draws "&" as an accelerator marker ("&&" as one "&"),
// reports clicks, mouse moves and leaves, and can size itself to its caption.
class TLabel : public QWidget {
    Q_OBJECT
public:
    explicit TLabel(QWidget* parent, const QString& caption = {});
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    void SetAlignment(Qt::Alignment alignment);
    void SetWordWrap(bool wordWrap);
    // While on, the label keeps its top-left corner and takes its caption's size.
    void SetAutoSize(bool autoSize);

    TNotifyEvent OnClick;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnMouseLeave;
    // The keyboard focus moved from this label to another control of the window;
    // not raised when another window or a menu takes the focus.
    TNotifyEvent OnExit;

    // Runs OnClick as a mouse click does: the keyboard and assistive technology
    // press the label through here.
    void Click();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The second press of a double-click is no click, and neither is its release.
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    int TextFlags() const;
    void FitToCaption();

    QString caption_;
    Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignTop;
    bool wordWrap_ = false;
    bool autoSize_ = false;
    bool pressed_ = false;
};

// A line drawn along the bottom edge, lowered like a groove.
class TBevel : public QWidget {
    Q_OBJECT
public:
    explicit TBevel(QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A read-only multi-line text view over its line list, with no scroll bars. It
// lays out and draws only the lines that fit its area, so showing a text costs
// the same for ten lines or ten million. The text can be selected with the mouse
// and copied (Ctrl+C, Ctrl+A, a context menu); Text() gives the whole of it.
class TMemo : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);
    TStrings Lines;
    // Horizontal placement of every line: Qt::AlignLeft or Qt::AlignHCenter.
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetWordWrap(bool wordWrap);
    bool WordWrap() const { return wordWrap_; }

    // The whole text: every line whole, joined by line feeds. It is built on each
    // call and costs the text's size, so it is for copying and screen readers.
    QString Text() const;
    // Goes up with every change of the text, so what was counted of it can be kept.
    uint64_t TextVersion() const { return textVersion_; }
    QString SelectedText() const;
    void SelectAll();
    // Puts the selected text on the clipboard; nothing when none is selected.
    void CopySelection() const;

    // Room between the frame and the text, on every side: a line wrapped at the
    // full width stays clear of the frame, as the question's texts do of the panel.
    static constexpr int TextMargin = 10;

    // The names Qt's text views use, for code written against them.
    QString toPlainText() const { return Text(); }
    bool isReadOnly() const { return true; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // A place in the text between two characters; column INT64_MAX is a line's end.
    struct Position {
        int64_t line = 0;
        int64_t column = 0;
        bool operator<(const Position& other) const;
        bool operator==(const Position& other) const;
    };
    // One line of the list as laid out on screen, from its top edge.
    struct ShownLine {
        int64_t line;
        qreal top;
        std::unique_ptr<QTextLayout> layout;
    };

    void TextChanged();
    void Relayout();
    const std::vector<ShownLine>& Shown() const;
    std::unique_ptr<QTextLayout> LayOut(int64_t line, qreal room) const;
    Position PositionAt(const QPointF& point) const;
    QList<QTextLayout::FormatRange> SelectionIn(const ShownLine& shown) const;
    bool HasSelection() const { return !(anchor_ == cursor_); }
    void SetSelection(const Position& anchor, const Position& cursor);

    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wordWrap_ = false;
    mutable std::vector<ShownLine> shown_;
    mutable bool laidOut_ = false;
    Position anchor_;
    Position cursor_;
    bool selecting_ = false;
    uint64_t textVersion_ = 0;
};

// A menu command.
class TMenuItem : public QAction {
    Q_OBJECT
public:
    TMenuItem(const QString& caption, QObject* parent);
    TNotifyEvent OnClick;
};
