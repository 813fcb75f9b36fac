#pragma once

// pegmoor-solve from its arguments to its exit status: the results on
// standard output, whole lines at a time, and a write error reported; a
// signal stops the work with what it proved.
int SolveProgram(int argc, char** argv);
