// SPDX-License-Identifier: MIT
#pragma once

#include <QObject>
#include <QRect>
#include <QSize>
#include <QTimer>

class QWidget;

// Centres a top-level window on its screen by its outer frame when it is shown,
// and again once the window manager has framed it: the frame's size is not known
// before then, so a window centred at first sits a title bar too high.
class ScreenCentring : public QObject {
public:
    explicit ScreenCentring(QWidget* window);
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void PollFrame();
    QRect OuterFrame() const;
    // Where the outer frame belongs: centred in the screen's available area.
    QRect Target() const;
    void Centre();

    static constexpr int MaxPolls = 100; // five seconds
    static constexpr int MaxMoves = 5;   // for a manager that will not place it there
    static constexpr int SettledPolls = 10;

    QWidget* window_;
    QSize centredFor_; // the outer size of the last centring
    QTimer framePoll_;
    int polls_ = 0;
    int moves_ = 0;   // moves made once the frame was known
    int settled_ = 0; // polls in a row that found the frame in the middle
    bool shown_ = false;
};
