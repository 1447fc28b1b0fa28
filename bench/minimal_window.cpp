// SPDX-License-Identifier: MIT
// An empty main window of the program's size and style: what start-up costs at
// least. With --menu it also has a menu bar with one menu, so it needs the fonts
// before it can be shown, as every window with text does.
#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QStyle>
#include <QStyleFactory>

#include <cstring>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(QApplication::style()->standardPalette());
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Окно"));
    if (argc > 1 && std::strcmp(argv[1], "--menu") == 0)
        window.menuBar()->addMenu(QStringLiteral("Тесты"));
    window.setFixedSize(330, 320);
    window.show();
    return application.exec();
}
