// SPDX-License-Identifier: MIT
#pragma once

#include "platform/heldkeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <exception>
#include <functional>
#include <memory>

class TForm;

// A key pressed in a form. Key is a Qt::Key; the handler sets it to 0 when it
// took the key, and a key left as it was has done nothing. Repeat: the key was
// already down, so the press comes from holding it.
using TKeyEvent =
    std::function<void(QObject* Sender, int& Key, Qt::KeyboardModifiers Shift, bool Repeat)>;

// The application object: title, main form, message loop and the handler that
// shows every exception escaping an event handler.
class TApplication {
public:
    TApplication(int& argc, char** argv);
    ~TApplication();
    TApplication(const TApplication&) = delete;
    TApplication& operator=(const TApplication&) = delete;

    // Caption of message and error boxes; the window's own caption is separate.
    QString Title;

    void Initialize() {}
    // Creates the form; the first form created is the main form.
    template <class Form> void CreateForm(Form*& form) {
        form = new Form();
        if (!mainForm_)
            mainForm_ = form;
    }
    // Shows the main form and runs the message loop until it is closed.
    int Run();
    // Shows the exception in the error box; the program goes on.
    void HandleException(std::exception_ptr error);

private:
    std::unique_ptr<QApplication> qt_;
    TForm* mainForm_ = nullptr;
};

extern TApplication* Application;

// Runs an event handler. An exception escaping it ends the handler only: it
// goes to Application->HandleException and never reaches Qt.
void DispatchEvent(const std::function<void()>& handler);

// For a program that shows nothing but measures texts in the window's fonts: a
// platform that needs no display where there may be none, and a console that
// shows the program's UTF-8 output as text. Call before TApplication.
void UseHeadlessPlatform();

// A top-level window with a fixed client area under its menu bar, centred on
// the screen when first shown; it can be minimised but not resized or maximised.
class TForm : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm(int clientWidth, int clientHeight);
    // The area below the menu bar that the form's controls fill.
    QWidget* Client() const { return client_; }
    // The shown control of the client area that lies above every other shown one:
    // of controls stacked over one another, the one the user sees.
    QWidget* FrontControl() const;
    // Whether the control lies on a control of the client area that another one covers.
    bool IsCovered(const QWidget* control) const;
    void Close() { close(); }

    // Sees every key pressed in the form before the control with the focus does.
    TKeyEvent OnKeyDown;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool KeyPressed(QWidget* target, const QKeyEvent& event);
    void FrontMayHaveChanged();

    QWidget* client_;
    HeldKeys heldKeys_;
    QPointer<QWidget> front_;
};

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
