// pegmoor: the desktop program.

#include "frmMain.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool Set(const char* variable)
{
    const char* value = std::getenv(variable);
    return value != nullptr && *value != '\0';
}

// Whether Qt has anything to show the window on. A platform chosen by name
// (QT_QPA_PLATFORM, or -platform) is Qt's to start or to report on.
bool DisplayGiven(int argc, char** argv)
{
    if (Set("DISPLAY") || Set("WAYLAND_DISPLAY") || Set("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    return false;
}

} // namespace

int main(int argc, char** argv)
{
    if (!DisplayGiven(argc, argv)) {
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
