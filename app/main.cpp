// pegmoor: the desktop program.

#include "frmMain.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pegmoor"));
    QApplication::setDesktopFileName(QStringLiteral("pegmoor"));
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/pegmoor.png")));

    pegmoor::frmMain window;
    window.show();
    return QApplication::exec();
}
