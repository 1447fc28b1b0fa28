// An empty main window of the program's size and style: what start-up costs at least.
#include <QApplication>
#include <QMainWindow>
#include <QStyle>
#include <QStyleFactory>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Окно"));
    window.setFixedSize(330, 320);
    window.show();
    return application.exec();
}
