// pegmoor: the desktop program.

#include "frmMain.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pegmoor"));
    QApplication::setDesktopFileName(QStringLiteral("pegmoor"));

    pegmoor::frmMain window;
    window.show();
    return QApplication::exec();
}
