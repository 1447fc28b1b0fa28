#pragma once

#include "platform/tstrings.h"

#include <QAction>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QWidget>

#include <functional>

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

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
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

// A read-only multi-line text view over its line list. The view is redrawn from
// the list, with the current alignment and wrapping, when control returns to the
// event loop: a long run of edits to a large list costs one redraw, and none while
// the view is hidden.
class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit TMemo(QWidget* parent);
    TStrings Lines;
    // Horizontal placement of every line: Qt::AlignLeft or Qt::AlignHCenter.
    void SetAlignment(Qt::Alignment alignment);
    Qt::Alignment Alignment() const { return alignment_; }
    void SetWordWrap(bool wordWrap);
    bool WordWrap() const { return wordWrap_; }
    // Redraws now if the list changed since the last redraw.
    void SyncView();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void ScheduleSync();

    Qt::Alignment alignment_ = Qt::AlignLeft;
    bool wordWrap_ = false;
    bool dirty_ = false;
    bool syncQueued_ = false;
};

// A menu command.
class TMenuItem : public QAction {
    Q_OBJECT
public:
    TMenuItem(const QString& caption, QObject* parent);
    TNotifyEvent OnClick;
};
