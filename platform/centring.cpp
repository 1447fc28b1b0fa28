// SPDX-License-Identifier: MIT
#include "platform/centring.h"

#include <QScreen>
#include <QWidget>
#include <QWindow>

ScreenCentring::ScreenCentring(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
    // No event says when the frame arrives: look for it for a few seconds after
    // showing. A window manager may also pass over a move made while it is still
    // taking the window on, so the place is checked again after each move.
    framePoll_.setInterval(50);
    connect(&framePoll_, &QTimer::timeout, this, [this] { PollFrame(); });
}

// Asked of the platform window each time: the widget keeps the frame it saw at
// its last move, which may be from before the manager framed it.
QRect ScreenCentring::OuterFrame() const {
    const QWindow* handle = window_->windowHandle();
    return handle && handle->isExposed() ? handle->frameGeometry() : window_->frameGeometry();
}

void ScreenCentring::PollFrame() {
    const bool exposed = window_->windowHandle() && window_->windowHandle()->isExposed();
    const bool framed = OuterFrame().size() != window_->size();
    if (++polls_ >= MaxPolls) {
        framePoll_.stop();
        return;
    }
    if (!exposed || !framed)
        return;
    // Qt takes a move as done at once; the manager's answer may still put the
    // window back, so it must stay in the middle for a while.
    if (OuterFrame() == Target()) {
        if (++settled_ >= SettledPolls)
            framePoll_.stop();
    } else if (moves_ < MaxMoves) {
        settled_ = 0;
        Centre();
    } else {
        framePoll_.stop(); // a manager that will not place it there
    }
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        Centre();
        framePoll_.start();
    }
    return false;
}

QRect ScreenCentring::Target() const {
    const QScreen* screen = window_->screen();
    const QSize outer = OuterFrame().size();
    if (!screen)
        return OuterFrame();
    const QRect available = screen->availableGeometry();
    return QRect(QPoint(available.x() + (available.width() - outer.width()) / 2,
                        available.y() + (available.height() - outer.height()) / 2),
                 outer);
}

void ScreenCentring::Centre() {
    centredFor_ = OuterFrame().size();
    window_->move(Target().topLeft());
    if (centredFor_ != window_->size())
        ++moves_;
}
