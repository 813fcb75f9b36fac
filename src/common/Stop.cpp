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

Deadline::Deadline(std::chrono::milliseconds limit)
    : watch_([this, limit] {
          std::unique_lock hold(lock_);
          if (gone_.wait_for(hold, limit, [this] { return over_; })) return;
          int none = 0;
          asked.compare_exchange_strong(none, OutOfTime, std::memory_order_relaxed);
      })
{
}

Deadline::~Deadline()
{
    {
        const std::lock_guard hold(lock_);
        over_ = true;
    }
    gone_.notify_all();
}

void Clear() noexcept
{
    asked.store(0, std::memory_order_relaxed);
}

} // namespace pegmoor::stop
