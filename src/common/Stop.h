#pragma once

#include <stdexcept>

// A request to stop the work under way, as a signal (Ctrl+C, a kill, a
// closed terminal) makes it: the long searches look at it now and then and
// stop with what they have proved. Setting it is safe in a signal handler.

namespace pegmoor::stop {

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

} // namespace pegmoor::stop
