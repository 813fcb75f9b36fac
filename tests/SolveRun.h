#pragma once

// pegmoor-solve run in the test's own process, with what it wrote and its status.

#include "SolveMain.h"

#include <sstream>
#include <string>
#include <string_view>
#include <vector>

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline Outcome Solve(const std::vector<std::string>& args)
{
    const std::vector<std::string_view> views(args.begin(), args.end());
    std::ostringstream out;
    std::ostringstream err;
    const int status = pegmoor::cli::SolveMain(views, out, err);
    return Outcome{status, out.str(), err.str()};
}
