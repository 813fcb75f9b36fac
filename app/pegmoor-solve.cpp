// pegmoor-solve: the solver without a window.

#include "SolveProgram.h"

int main(int argc, char** argv)
{
    return SolveProgram(argc, argv);
}
