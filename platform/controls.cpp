#include "platform/controls.h"

#include "platform/forms.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTimer>

TPanel::TPanel(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setMouseTracking(true);
}

void TPanel::SetColor(const QColor& color) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, color);
    setPalette(palette);
}

void TPanel::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = event->position().toPoint();
    DispatchEvent([&] {
        if (OnMouseMove)
            OnMouseMove(this, at.x(), at.y());
    });
}

TLabel::TLabel(QWidget* parent, const QString& caption) : QWidget(parent), caption_(caption) {
    setMouseTracking(true);
}

void TLabel::SetCaption(const QString& caption) {
    if (caption == caption_)
        return;
    caption_ = caption;
    FitToCaption();
    update();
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
    pressed_ = event->button() == Qt::LeftButton;
}

void TLabel::mouseReleaseEvent(QMouseEvent* event) {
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
    if (window()->childAt(at) != this)
        leaveEvent(nullptr);
}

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

void TLabel::leaveEvent(QEvent*) {
    DispatchEvent([&] {
        if (OnMouseLeave)
            OnMouseLeave(this);
    });
}

TBevel::TBevel(QWidget* parent) : QWidget(parent) {}

void TBevel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const int bottom = height() - 1;
    painter.setPen(palette().color(QPalette::Dark));
    painter.drawLine(0, bottom - 1, width() - 1, bottom - 1);
    painter.setPen(palette().color(QPalette::Light));
    painter.drawLine(0, bottom, width() - 1, bottom);
}

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent) {
    setReadOnly(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    Lines.OnChange = [this] { ScheduleSync(); };
}

void TMemo::SetAlignment(Qt::Alignment alignment) {
    if (alignment == alignment_)
        return;
    alignment_ = alignment;
    ScheduleSync();
}

void TMemo::SetWordWrap(bool wordWrap) {
    if (wordWrap == wordWrap_)
        return;
    wordWrap_ = wordWrap;
    ScheduleSync();
}

void TMemo::ScheduleSync() {
    dirty_ = true;
    if (syncQueued_ || !isVisible())
        return;
    syncQueued_ = true;
    QTimer::singleShot(0, this, [this] {
        syncQueued_ = false;
        SyncView();
    });
}

void TMemo::SyncView() {
    if (!dirty_)
        return;
    dirty_ = false;
    // Layout options first, so the text is laid out once.
    setLineWrapMode(wordWrap_ ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    QTextOption option = document()->defaultTextOption();
    option.setAlignment(alignment_);
    document()->setDefaultTextOption(option);
    setPlainText(Lines.Text());
}

void TMemo::showEvent(QShowEvent* event) {
    QPlainTextEdit::showEvent(event);
    // Deferred: the verdict walk shows the view first and then cuts the list down.
    // Until then the view shows nothing rather than a stale text.
    if (dirty_) {
        document()->clear();
        ScheduleSync();
    }
}

TMenuItem::TMenuItem(const QString& caption, QObject* parent) : QAction(caption, parent) {
    connect(this, &QAction::triggered, this, [this] {
        DispatchEvent([this] {
            if (OnClick)
                OnClick(this);
        });
    });
}
