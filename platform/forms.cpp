// SPDX-License-Identifier: MIT
#include "platform/forms.h"

#include "platform/access.h"
#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/sysutils.h"

#include <QIcon>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>
#include <QWindow>

#if defined(Q_OS_WIN)
#include <windows.h>
#endif
#if defined(__GLIBC__)
#include <malloc.h>
#endif

TApplication* Application = nullptr;

namespace {

QString MessageOf(std::exception_ptr error) {
    try {
        std::rethrow_exception(error);
    } catch (const Exception& e) {
        return e.Message();
    } catch (const std::bad_alloc&) {
        return QStringLiteral("Out of memory");
    } catch (const std::exception& e) {
        return QString::fromLocal8Bit(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

// The last line of defence: an exception thrown from an event Qt delivers
// directly, outside DispatchEvent, is still shown rather than ending the program.
class GuardedApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            if (Application)
                Application->HandleException(std::current_exception());
            return true;
        }
    }
};

// The icon theme's where one is installed, so a desktop theme may replace it; the
// copy built into the program otherwise.
QIcon ProgramIcon() {
    QIcon builtIn;
    for (int size : {48, 128, 256})
        builtIn.addFile(QStringLiteral(":/icons/psytests-%1.png").arg(size), QSize(size, size));
    return QIcon::fromTheme(QStringLiteral("psytests"), builtIn);
}

// The texts Qt supplies itself (the OK button, the text view's context menu) in
// Russian, like the rest of the window, whatever the user's locale.
void LoadQtTranslations() {
    auto* translator = new QTranslator(qApp);
    if (translator->load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                         QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(translator);
}

} // namespace

TApplication::TApplication(int& argc, char** argv)
    : qt_(std::make_unique<GuardedApplication>(argc, argv)) {
#if defined(__GLIBC__)
    // A block of a megabyte or more, such as a test file's text and line table, is
    // mapped on its own and goes back to the system when freed. Left to itself the
    // allocator raises that bar after each large free and keeps the memory of the
    // next file for reuse. (The Windows heap returns such blocks by itself.)
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
    // One look everywhere, whatever desktop the program runs on.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The window's own family for menus and boxes too: one family less to load at start.
    QFont font = QApplication::font();
    font.setFamilies(SansSerifFamilies());
    QApplication::setFont(font);
    LoadQtTranslations();
    InstallAccessibility();
    // The installed desktop entry's name: the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.psytests"));
    QApplication::setWindowIcon(ProgramIcon());
    Application = this;
}

TApplication::~TApplication() {
    delete mainForm_;
    Application = nullptr;
}

int TApplication::Run() {
    if (mainForm_) {
        // What task bars that label windows by their icon name show for the program.
        mainForm_->setWindowIconText(Title);
        mainForm_->show();
    }
    return qt_->exec();
}

void TApplication::HandleException(std::exception_ptr error) {
    ShowErrorBox(MessageOf(error));
}

void DispatchEvent(const std::function<void()>& handler) {
    if (!handler)
        return;
    try {
        handler();
    } catch (...) {
        if (Application)
            Application->HandleException(std::current_exception());
    }
}

void UseHeadlessPlatform() {
#if defined(Q_OS_WIN)
    // Windows' own platform needs no window to measure, and its fonts are the
    // ones the window uses there; the offscreen one would find no fonts. The
    // console would show UTF-8 in its OEM code page.
    SetConsoleOutputCP(CP_UTF8);
#else
    qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
}

TForm::TForm(int clientWidth, int clientHeight) : client_(new QWidget(this)) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    client_->setFixedSize(clientWidth, clientHeight);
    setCentralWidget(client_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    // Keys reach the form whichever of its controls has the focus, and layer
    // changes are seen as they happen.
    qApp->installEventFilter(this);
    new ScreenCentring(this);
}

QWidget* TForm::FrontControl() const {
    const QObjectList& controls = client_->children();
    for (auto it = controls.rbegin(); it != controls.rend(); ++it) {
        auto* widget = qobject_cast<QWidget*>(*it);
        if (widget && !widget->isHidden())
            return widget;
    }
    return nullptr;
}

bool TForm::IsCovered(const QWidget* control) const {
    for (const QWidget* w = control; w && w != this; w = w->parentWidget()) {
        if (w->parentWidget() == client_)
            return w != FrontControl();
    }
    return false;
}

bool TForm::eventFilter(QObject* watched, QEvent* event) {
    // Keys reach a window's QWindow before its widgets: they are counted at the widgets.
    if (!watched->isWidgetType())
        return QMainWindow::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (KeyPressed(static_cast<QWidget*>(watched), static_cast<const QKeyEvent&>(*event)))
            return true;
        break;
    case QEvent::KeyRelease:
        heldKeys_.Released(static_cast<const QKeyEvent&>(*event));
        break;
    case QEvent::ZOrderChange:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
        if (watched->parent() == client_)
            FrontMayHaveChanged();
        break;
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// Keys of every window are followed, so a release that lands in a box still counts.
// A key the control does not take travels up to its parents and comes here again;
// the handler ignores it again, since a key left as it was has done nothing.
bool TForm::KeyPressed(QWidget* target, const QKeyEvent& event) {
    const bool repeat = heldKeys_.IsRepeat(event);
    if (!OnKeyDown || target->window() != this || qobject_cast<QMenuBar*>(target))
        return false;
    int code = event.key();
    DispatchEvent([&] { OnKeyDown(this, code, event.modifiers(), repeat); });
    return code == 0;
}

// The focus never stays on a covered control: it moves to the layer in front.
void TForm::FrontMayHaveChanged() {
    QWidget* front = FrontControl();
    if (front != front_) {
        AnnounceFrontControl(front_, front);
        front_ = front;
    }
    QWidget* focus = focusWidget();
    if (front && (!focus || IsCovered(focus)))
        front->setFocus(Qt::OtherFocusReason);
}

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
