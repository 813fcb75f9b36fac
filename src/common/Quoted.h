#pragma once

#include <string>
#include <string_view>

namespace pegmoor {

// Outside text as a message shows it: in single quotes, cut after 60
// characters with "..." after the quotes, and every byte that is not printable
// ASCII written as an escape (\n, \t, \r or \xNN), so that nothing a user
// typed or pasted can reach a terminal raw.
std::string Quoted(std::string_view text);

} // namespace pegmoor
