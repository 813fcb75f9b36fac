#pragma once

#include <cstdlib>
#include <cstring>

// Whether a window program has anything to show its window on. A platform
// chosen by name (QT_QPA_PLATFORM, or -platform) is the toolkit's to start or
// to report on.

namespace pegmoor {

inline bool DisplayGiven(int argc, char** argv)
{
    const auto set = [](const char* variable) {
        const char* value = std::getenv(variable);
        return value != nullptr && *value != '\0';
    };
    if (set("DISPLAY") || set("WAYLAND_DISPLAY") || set("QT_QPA_PLATFORM")) return true;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "-platform") == 0 || std::strcmp(argv[i], "--platform") == 0) return true;
    return false;
}

} // namespace pegmoor
