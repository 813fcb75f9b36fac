#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

// A request to stop the work under way, as a signal (Ctrl+C, a kill, a
// closed terminal) makes it: the long searches look at it now and then and
// stop with what they have proved. Setting it is safe in a signal handler.

namespace pegmoor::stop {

// What Signal() gives when the time limit asked for the stop, not a signal.
inline constexpr int OutOfTime = -1;

void Ask(int signal) noexcept;
// The signal the stop was asked with; 0 while none was.
int Signal() noexcept;
inline bool Asked() noexcept { return Signal() != 0; }
void Clear() noexcept;

// Thrown where work stops because a stop was asked for.
class Requested : public std::runtime_error {
public:
    Requested() : std::runtime_error("a stop was asked for") {}
};

// Throws Requested when a stop was asked for.
inline void Check()
{
    if (Asked()) throw Requested();
}

// Asks for a stop (OutOfTime) once `limit` has passed, unless it is gone by
// then; a stop that a signal asked for first keeps its signal.
class Deadline {
public:
    explicit Deadline(std::chrono::milliseconds limit);
    ~Deadline();
    Deadline(const Deadline&) = delete;
    Deadline& operator=(const Deadline&) = delete;

private:
    std::mutex lock_;
    std::condition_variable gone_;
    bool over_ = false;
    std::jthread watch_;
};

} // namespace pegmoor::stop
