// SPDX-License-Identifier: MIT
#include "platform/forms.h"

#include "platform/access.h"
#include "platform/centring.h"
#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/layers.h"
#include "platform/sysutils.h"

#include <QIcon>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenuBar>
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

// Runs work once the window's first picture is on screen, or a second after it is
// shown when it draws none (started minimised): start-up work that picture does
// not need waits for it.
class AfterFirstPicture : public QObject {
public:
    AfterFirstPicture(QWidget* window, std::function<void()> work)
        : QObject(window), window_(window->windowHandle()), work_(std::move(work)) {
        if (window_)
            window_->installEventFilter(this);
        QTimer::singleShot(1000, this, [this] { Run(); });
    }
    // The window paints and flushes while it handles its expose event.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && event->type() == QEvent::Expose && window_->isExposed())
            QTimer::singleShot(0, this, [this] { Run(); });
        return false;
    }

private:
    void Run() {
        if (!work_)
            return;
        const std::function<void()> work = std::exchange(work_, nullptr);
        if (window_)
            window_->removeEventFilter(this);
        work();
        deleteLater();
    }

    QPointer<QWindow> window_;
    std::function<void()> work_;
};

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
    // With the window's style hint as well, the fallbacks are looked up once for both.
    QFont font = QApplication::font();
    font.setFamilies(SansSerifFamilies());
    font.setStyleHint(QFont::SansSerif);
    QApplication::setFont(font);
    LoadQtTranslations();
    InstallAccessibility();
    // The installed desktop entry's name: the desktop shows its name and icon for the window.
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.psytests"));
    Application = this;
    SetExceptionHandler([this](std::exception_ptr error) { HandleException(error); });
}

TApplication::~TApplication() {
    delete mainForm_;
    SetExceptionHandler(nullptr);
    Title.clear();
    Application = nullptr;
}

int TApplication::Run() {
    if (mainForm_) {
        // What task bars that label windows by their icon name show for the program.
        mainForm_->setWindowIconText(Title);
        mainForm_->show();
        // Reading the icon loads every image plugin and decodes each size: the
        // desktop gets it a moment after the window, which shows that much sooner.
        new AfterFirstPicture(mainForm_, [] { QApplication::setWindowIcon(ProgramIcon()); });
    }
    return qt_->exec();
}

void TApplication::HandleException(std::exception_ptr error) {
    ShowErrorBox(MessageOf(error));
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
    return FrontLayer(client_);
}

bool TForm::IsCovered(const QWidget* control) const {
    return IsCoveredIn(client_, control);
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
