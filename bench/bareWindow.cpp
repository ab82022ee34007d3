// The baseline of bench_startup: a Qt Widgets program that does nothing but show one window.
#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(320, 200);
    window.show();
    return QApplication::exec();
}
