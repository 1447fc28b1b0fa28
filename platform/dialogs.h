#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

// What a message or error box shows.
struct BoxRequest {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// Shows a box and returns once it is closed. The default shows a modal box with
// one OK button that Enter and Esc both press.
using BoxPresenter = std::function<void(const BoxRequest&)>;

// Replaces how boxes are shown and returns the previous way; tests record the
// boxes here instead of waiting for someone to press OK.
BoxPresenter SetBoxPresenter(BoxPresenter presenter);

// A modal box with the application title as caption, no icon, and one OK button.
void ShowMessage(const QString& text);

// The error box of the application's exception handler: the title as caption, a
// stop icon, and the message with "." appended when its last character sorts after ".".
void ShowErrorBox(const QString& message);
