#include "platform/forms.h"

#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/sysutils.h"

#include <QIcon>
#include <QLayout>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>
#include <QTranslator>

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
    // One look everywhere, whatever desktop the program runs on.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    // The window's own family for menus and boxes too: one family less to load at start.
    QFont font = QApplication::font();
    font.setFamilies(SansSerifFamilies());
    QApplication::setFont(font);
    LoadQtTranslations();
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

TForm::TForm(int clientWidth, int clientHeight) : client_(new QWidget(this)) {
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    client_->setFixedSize(clientWidth, clientHeight);
    setCentralWidget(client_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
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

ScreenCentring::ScreenCentring(QWidget* window) : QObject(window), window_(window) {
    window->installEventFilter(this);
}

bool ScreenCentring::eventFilter(QObject* watched, QEvent* event) {
    if (watched != window_)
        return false;
    if (event->type() == QEvent::Show && !shown_) {
        shown_ = true;
        Centre();
        return false;
    }
    // No event tells when the frame arrives; by the first paint after it, its size
    // is known. The user's own moves keep the size, so they never trigger this.
    const QEvent::Type type = event->type();
    const bool mayHaveFramed =
        type == QEvent::Move || type == QEvent::Resize || type == QEvent::Paint;
    if (shown_ && mayHaveFramed && window_->frameGeometry().size() != centredFor_) {
        Centre();
        if (centredFor_ != window_->size())
            window_->removeEventFilter(this); // framed and centred for the frame: done
    }
    return false;
}

void ScreenCentring::Centre() {
    const QScreen* screen = window_->screen();
    if (!screen)
        return;
    const QRect available = screen->availableGeometry();
    centredFor_ = window_->frameGeometry().size();
    window_->move(available.x() + (available.width() - centredFor_.width()) / 2,
                  available.y() + (available.height() - centredFor_.height()) / 2);
}
