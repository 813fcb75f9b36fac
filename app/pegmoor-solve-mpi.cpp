// pegmoor-solve-mpi: pegmoor-solve as the ranks of an MPI job, the
// fewest-moves search spread over them. Rank 0 speaks for the job; the others
// work in silence.

#include "Budget.h"
#include "MpiExchange.h"
#include "SolveProgram.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>

namespace {

void Silence()
{
    const int nowhere = open("/dev/null", O_WRONLY);
    if (nowhere < 0) return;
    dup2(nowhere, STDOUT_FILENO);
    dup2(nowhere, STDERR_FILENO);
    close(nowhere);
}

} // namespace

int main(int argc, char** argv)
{
    try {
        pegmoor::MpiExchange ranks(argc, argv);
        if (ranks.Rank() != 0) Silence();
        // Each rank takes its part of the memory and the cores of the machine it shares.
        pegmoor::ShareMachine(ranks.RanksHere());
        pegmoor::UseExchange(ranks);
        const int status = SolveProgram(argc, argv);
        pegmoor::UseExchange(pegmoor::Alone());
        return status;
    } catch (const std::exception& failure) {
        std::cerr << "pegmoor-solve: " << failure.what() << '\n';
        return EXIT_FAILURE;
    }
}
