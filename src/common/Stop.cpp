#include "Stop.h"

#include <atomic>

namespace pegmoor::stop {

namespace {

std::atomic<int> asked{0};
static_assert(std::atomic<int>::is_always_lock_free, "set from a signal handler");

} // namespace

void Ask(int signal) noexcept
{
    asked.store(signal, std::memory_order_relaxed);
}

int Signal() noexcept
{
    return asked.load(std::memory_order_relaxed);
}

void Clear() noexcept
{
    asked.store(0, std::memory_order_relaxed);
}

} // namespace pegmoor::stop
