/*
 * Keeps the thread count that sweeps share, with zero deferring to ThreadsToUse.
 */
#include "Sweep.h"

#include "Budget.h"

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
    // Loaded once, so the value tested is the value returned.
    const unsigned chosen = chosenWorkers;
    if (chosen != 0) return chosen;
    return ThreadsToUse();
}

} // namespace pegmoor::sweep
