// The floor for start-up time and idle memory: the least a Qt 6 Widgets program does to show what the main
// window shows first, an 800 × 600 frameless window with one line of Japanese text in the program's font.
// Built with the program's own flags; bench/startup.sh measures it beside the program.
#include <QApplication>
#include <QLabel>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::Window | Qt::FramelessWindowHint);
    window.setFixedSize(800, 600);
    window.setWindowTitle(QStringLiteral("floor"));
    QLabel text(QStringLiteral("2024/06/14 (金)　ミモザ出納帳"), &window);
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(15);
    font.setBold(true);
    text.setFont(font);
    text.move(86, 122);
    window.show();
    return app.exec();
}
