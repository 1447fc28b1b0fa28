// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>
#include <QMessageBox>
#include <QString>

#include <functional>

// The caption of message and error boxes: the application object's Title.
extern QString ApplicationTitle;

// What a message or error box shows.
struct BoxRequest {
    QString caption;
    QString text;
    QMessageBox::Icon icon;
};

// The box the default presenter shows: an icon, the text as plain text (never
// markup), and one OK button that Enter and Esc both press. The text wraps at
// blanks and, inside a word too long for a line, anywhere; the box stays within
// the screen, scrolling its text when even that is too tall.
class TMessageBox : public QDialog {
    Q_OBJECT
public:
    explicit TMessageBox(const BoxRequest& request);
    QString Text() const { return text_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString text_;
};

// Shows a box and returns once it is closed. The default shows a TMessageBox.
using BoxPresenter = std::function<void(const BoxRequest&)>;

// Replaces how boxes are shown and returns the previous way; tests record the
// boxes here instead of waiting for someone to press OK.
BoxPresenter SetBoxPresenter(BoxPresenter presenter);

// A modal box with the application title as caption, no icon, and one OK button.
void ShowMessage(const QString& text);

// A modal box with this caption, no icon and one OK button, for texts the user asks
// for; shown once the current event has been handled.
void ShowTextBox(const QString& caption, const QString& text);

// The error box of the application's exception handler: the title as caption, a
// stop icon, and the message with "." appended when its last character sorts after ".".
void ShowErrorBox(const QString& message);
