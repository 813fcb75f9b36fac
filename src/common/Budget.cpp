#include "Budget.h"

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>

namespace pegmoor {

namespace {

// A cgroup's memory limit (version 2, then version 1), if one is set.
std::uint64_t ContainerLimit()
{
    for (const char* path : {"/sys/fs/cgroup/memory.max", "/sys/fs/cgroup/memory/memory.limit_in_bytes"}) {
        std::ifstream file(path);
        std::string text;
        if (!(file >> text) || text == "max") continue;
        try {
            const std::uint64_t limit = std::stoull(text);
            if (limit > 0) return limit;
        } catch (const std::exception&) {
        }
    }
    return UINT64_MAX;
}

} // namespace

std::uint64_t DefaultMemoryLimit()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long size = sysconf(_SC_PAGE_SIZE);
    std::uint64_t machine = pages > 0 && size > 0 ? static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(size)
                                                  : std::uint64_t{4} << 30;
    return std::min(machine, ContainerLimit()) / 2;
}

std::string DescribeBytes(std::uint64_t bytes)
{
    char text[32];
    const double mib = static_cast<double>(bytes) / (1 << 20);
    if (mib < 1024) std::snprintf(text, sizeof text, "%.0f MB", mib);
    else std::snprintf(text, sizeof text, "%.1f GB", mib / 1024);
    return text;
}

} // namespace pegmoor
