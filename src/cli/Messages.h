#pragma once

#include <ostream>
#include <string_view>

namespace pegmoor::cli {

inline constexpr int Done = 0;
inline constexpr int Failed = 1;   // the work could not be finished, an output not written
inline constexpr int BadInput = 2; // the arguments were wrong; nothing was done

// Says on `err` what was wrong with the arguments, points to --help and gives BadInput.
int Refuse(std::ostream& err, std::string_view reason);

// Says on `err` what failed and gives Failed.
int Fail(std::ostream& err, std::string_view reason);

} // namespace pegmoor::cli
