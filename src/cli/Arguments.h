#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace pegmoor::cli {

enum class Command { List, From, Hint, Fewest, Solve, Show, Stats, Shortest, Help, Version };

inline constexpr int DefaultRows = 5;

// What the command line asks for.
struct Invocation {
    Command What = Command::Help;
    std::string_view Value;                  // the HOLE, POSITION or LINE the command takes
    int Rows = DefaultRows;                  // --rows N
    bool RowsGiven = false;
    std::optional<std::string_view> Picture; // --picture FILE, with --show only
    std::optional<std::string_view> Finish;  // --finish F, with --fewest and --solve; read against the board
    std::optional<std::uint64_t> Memory;     // --memory SIZE in bytes, with --fewest and --solve
    std::optional<std::chrono::milliseconds> Time; // --time DURATION, with every command that works something out
    std::string_view TimeText;               // as given, for the message of a stop
    std::optional<std::string_view> Checkpoint; // --checkpoint DIR, with --fewest and --shortest
};

struct ParsedArguments {
    Invocation Call;
    std::string Error; // empty when the arguments make sense
};

// Reads the arguments (without the program's name). Their shape and the
// values that do not depend on the board are checked here; each command
// reads its own value.
ParsedArguments ParseArguments(std::span<const std::string_view> args);

// A size such as 4G, 1.5GiB, 512MB, 64k or a plain number of bytes; the
// units are binary (K is 1024 bytes) with or without B or iB, in either case.
std::optional<std::uint64_t> ParseSize(std::string_view text);

// A duration such as 90s, 20m, 2h, 1.5d or a plain number of seconds, of a
// millisecond to a year.
std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text);

// The text of --help.
std::string_view HelpText();

} // namespace pegmoor::cli
