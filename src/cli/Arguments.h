#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pegmoor::cli {

enum class Command { List, From, Hint, Fewest, Show, Stats, Help, Version };

// What the command line asks for.
struct Invocation {
    Command What = Command::Help;
    std::string_view Value;                  // the HOLE, POSITION or LINE the command takes
    std::optional<std::string_view> Picture; // --picture FILE, with --show only
};

struct ParsedArguments {
    Invocation Call;
    std::string Error; // empty when the arguments make sense
};

// Reads the arguments (without the program's name). Only their shape is
// checked here; each command reads its own value.
ParsedArguments ParseArguments(std::span<const std::string_view> args);

// The text of --help.
std::string_view HelpText();

} // namespace pegmoor::cli
