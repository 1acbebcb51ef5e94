#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName("Stillreel");
    QWidget w;
    w.setWindowTitle("Stillreel");
    w.show();
    return app.exec();
}
