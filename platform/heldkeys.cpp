// SPDX-License-Identifier: MIT
#include "platform/heldkeys.h"

#include <QCoreApplication>

#include <cstdint>
#include <cstring>

namespace {

// The head of an X key event, as the X protocol lays it out.
struct XKeyEventHead {
    uint8_t responseType;
    uint8_t keycode;
    uint16_t sequence;
    uint32_t time;
};

constexpr uint8_t XKeyPress = 2;
constexpr uint8_t XKeyRelease = 3;

// The scan code, or Qt's key code when the scan code is zero. Under X the scan code is the keycode
// that indexes xKeys_.
int KeyId(const QKeyEvent& event) {
    return event.nativeScanCode() ? int(event.nativeScanCode()) : event.key();
}

} // namespace

HeldKeys::HeldKeys() {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

HeldKeys::~HeldKeys() {
    // The application may be destroyed first, and instance() is then null.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->removeNativeEventFilter(this);
}

bool HeldKeys::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    XKeyEventHead head;
    std::memcpy(&head, message, sizeof head);
    // The top bit only marks an event sent by another client, so 0x82 still counts as a press.
    const uint8_t type = head.responseType & 0x7f;
    if (type != XKeyPress && type != XKeyRelease)
        return false;
    XKey& key = xKeys_[head.keycode];
    if (type == XKeyRelease) {
        key.down = false;
        key.releasedAt = head.time;
    } else {
        // A press at the very time of the release before it is X's repeat.
        if (!key.down && head.time != key.releasedAt)
            ++key.hold;
        key.down = true;
    }
    // False passes the event on to Qt; the filter only watches.
    return false;
}

bool HeldKeys::IsRepeat(const QKeyEvent& press) {
    const int id = KeyId(press);
    const bool seenByX = press.nativeScanCode() && xKeys_.contains(id);
    if (seenByX) {
        XKey& key = xKeys_[id];
        // The first press raises hold from 0 to 1 while reported is still 0, so it is fresh; a
        // repeat or a copy then finds both at 1.
        const bool repeat = key.reported == key.hold;
        key.reported = key.hold;
        return repeat || press.isAutoRepeat();
    }
    // A zero timestamp matches nothing, since it says nothing about when the event came.
    const bool repeat =
        press.isAutoRepeat() || keysDown_.contains(id) ||
        (press.timestamp() != 0 && id == releasedKey_ && press.timestamp() == releasedAt_);
    keysDown_.insert(id);
    return repeat;
}

void HeldKeys::Released(const QKeyEvent& release) {
    // The key stays in keysDown_, so the press that follows still counts as a repeat.
    if (release.isAutoRepeat())
        return;
    const int id = KeyId(release);
    keysDown_.remove(id);
    releasedKey_ = id;
    releasedAt_ = release.timestamp();
}
