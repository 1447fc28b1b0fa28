// SPDX-License-Identifier: MIT
#pragma once

#include <QAccessibleTextInterface>
#include <QString>

class QWidget;

// How the controls present themselves to assistive technology (screen readers,
// through the desktop's accessibility bus): a label that takes clicks is a push
// button with a press action, other labels are static text, the memo is read-only
// text, and a control on a covered layer is invisible, as it is to the eye.

// Registers the descriptions with Qt; the application object calls it once.
void InstallAccessibility();

// Whether assistive technology (a screen reader) is listening. Tests on a platform
// with no accessibility bridge (offscreen) may declare it listening.
bool AssistiveTechnologyActive();
void AssumeAssistiveTechnology(bool listening);

// Tells assistive technology that front now covers previous (either may be null).
void AnnounceFrontControl(QWidget* previous, QWidget* front);

// The caption as read aloud: "&" markers dropped, "&&" read as one "&".
QString WithoutAccelerators(const QString& caption);

// Qt's own answers to every text query (words, lines, sentences at an offset) over
// a plain string: what the memo's text interface gives for a stretch of its text.
class TextOfString : public QAccessibleTextInterface {
public:
    explicit TextOfString(QString text) : text_(std::move(text)) {}
    void selection(int, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = 0;
    }
    int selectionCount() const override { return 0; }
    void addSelection(int, int) override {}
    void removeSelection(int) override {}
    void setSelection(int, int, int) override {}
    int cursorPosition() const override { return 0; }
    void setCursorPosition(int) override {}
    QString text(int startOffset, int endOffset) const override {
        return text_.mid(startOffset, endOffset - startOffset);
    }
    int characterCount() const override { return int(text_.size()); }
    QRect characterRect(int) const override { return {}; }
    int offsetAtPoint(const QPoint&) const override { return -1; }
    void scrollToSubstring(int, int) override {}
    QString attributes(int offset, int* startOffset, int* endOffset) const override {
        *startOffset = *endOffset = offset;
        return {};
    }

private:
    QString text_;
};
