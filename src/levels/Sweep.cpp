#include "Sweep.h"

namespace pegmoor::sweep {

namespace {

std::atomic<unsigned> chosenWorkers{0};

} // namespace

void SetWorkers(unsigned workers)
{
    chosenWorkers = workers;
}

unsigned Workers()
{
    const unsigned chosen = chosenWorkers;
    if (chosen != 0) return chosen;
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace pegmoor::sweep
