#include "platform/forms.h"

#include "platform/dialogs.h"
#include "platform/graphics.h"
#include "platform/sysutils.h"

#include <QIcon>
#include <QLayout>
#include <QScreen>
#include <QStyle>
#include <QStyleFactory>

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
    if (mainForm_)
        mainForm_->show();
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

void TForm::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (centred_)
        return;
    centred_ = true;
    if (const QScreen* screen = this->screen()) {
        const QRect available = screen->availableGeometry();
        const QSize outer = frameGeometry().size();
        move(available.x() + (available.width() - outer.width()) / 2,
             available.y() + (available.height() - outer.height()) / 2);
    }
}
