// An empty Qt Widgets window, the measure that Pegmoor Play's start-up is compared with.

#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare"));
    window.resize(980, 620);
    window.show();
    return QApplication::exec();
}
