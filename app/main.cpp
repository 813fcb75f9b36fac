// pegmoor: the desktop program.

#include "Display.h"
#include "frmMain.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    if (!pegmoor::DisplayGiven(argc, argv)) {
        std::fputs("pegmoor: no display to show the window on: set DISPLAY (X11) or WAYLAND_DISPLAY, "
                   "or use pegmoor-solve, which needs none\n",
                   stderr);
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Pegmoor"));
    QApplication::setDesktopFileName(QStringLiteral("pegmoor"));

    pegmoor::frmMain window;
    window.show();
    return QApplication::exec();
}
