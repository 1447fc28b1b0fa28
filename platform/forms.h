// SPDX-License-Identifier: MIT
#pragma once

#include "platform/dialogs.h"
#include "platform/events.h"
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
    QString& Title = ApplicationTitle;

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
