// SPDX-License-Identifier: MIT
#pragma once

#include <QAbstractNativeEventFilter>
#include <QHash>
#include <QKeyEvent>
#include <QSet>

// Tells a fresh key press from one that comes from holding the key down. X
// repeats a held key as more presses, or as release and press pairs sharing a
// timestamp, mostly without Qt's repeat flag; and with a screen reader listening,
// Qt hands the program copies of the key events that carry no timestamp at all.
// So under X the keys are followed in the X events themselves, as they arrive;
// elsewhere, in the key events the program gets.
class HeldKeys : public QAbstractNativeEventFilter {
public:
    HeldKeys();
    ~HeldKeys() override;
    HeldKeys(const HeldKeys&) = delete;
    HeldKeys& operator=(const HeldKeys&) = delete;

    // Whether this press belongs to a hold that an earlier press already reported.
    bool IsRepeat(const QKeyEvent& press);
    void Released(const QKeyEvent& release);

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    // One physical key as X reports it.
    struct XKey {
        bool down = false;
        quint32 releasedAt = 0;
        quint64 hold = 0;     // counts the separate times the key went down
        quint64 reported = 0; // the hold whose first press was reported
    };
    QHash<int, XKey> xKeys_;

    QSet<int> keysDown_;
    int releasedKey_ = 0;
    quint64 releasedAt_ = 0;
};
