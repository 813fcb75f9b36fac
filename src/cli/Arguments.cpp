#include "Arguments.h"

#include "Geometry.h"
#include "Quoted.h"
#include "ReplayPicture.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>

namespace pegmoor::cli {

namespace {

constexpr std::string_view Help =
    R"(usage: pegmoor-solve [--rows N] [--memory SIZE] [--time DURATION] HOLE
       pegmoor-solve [--rows N] [--memory SIZE] [--time DURATION] --from POSITION
       pegmoor-solve [--rows N] [--memory SIZE] [--time DURATION] --hint POSITION
       pegmoor-solve [--rows N] [--memory SIZE] [--time DURATION] [--checkpoint DIR] --fewest HOLE [--finish F]
       pegmoor-solve [--rows N] [--memory SIZE] [--time DURATION] --solve POSITION [--finish F]
       pegmoor-solve [--rows N] --show LINE [--picture FILE]
       pegmoor-solve [--rows N] [--memory SIZE] [--time DURATION] --stats
       pegmoor-solve [--rows N] [--memory SIZE] [--time DURATION] [--checkpoint DIR] --shortest
       pegmoor-solve --help | --version

Works out the triangular peg-jumping puzzle: the 15-hole board, or with
--rows a triangle of 4 to 12 rows. A peg jumps over a neighbouring peg into
the empty hole beyond it, along any of the three directions of the triangle,
and the peg jumped over is removed. Holes are numbered from the bottom left,
row by row; the apex is the last. On 15 holes (5 rows, the default) and on
21 (6 rows):

                                  21
        15                      19  20
      13  14                  16  17  18
    10  11  12              12  13  14  15
   6   7   8   9           7   8   9  10  11
 1   2   3   4   5       1   2   3   4   5   6

  HOLE                   every finished position of a game that starts with
                         HOLE empty: one result line each, such as
                         [1]*3W1*10SE3..., the pegs left and one way there,
                         found breadth-first; fewest pegs first
  --from POSITION        the same for a game from POSITION on; the moves start
                         there. A position without a jump gives the line [n]
  --hint POSITION        which jump to make next: a tab-separated table of every
                         jump from POSITION, best first, with the fewest pegs
                         that can be left after it, the number of games that
                         begin with it, and how many of those leave one peg
  --fewest HOLE          the fewest moves to one peg from the start with HOLE
                         empty, for every hole the last peg can end in, with a
                         result line that does it; a move is a run of jumps by
                         one peg, as puzzle books count them. On 8 rows and
                         more each finish is a search of its own, from both
                         ends, that can take minutes and gigabytes
  --solve POSITION       one game from POSITION that leaves a single peg, as a
                         result line whose moves start there; the same POSITION
                         always gives the same line
  --finish F             with --fewest or --solve, only games whose last peg
                         ends in hole F
  --memory SIZE          the most memory the work may hold, such as 4G, 1.5GiB
                         or 512M (K, M, G and T are binary, with or without B
                         or iB); half of the machine's when not given. Work that
                         reaches it stops and says what it has proved, or how
                         much it needs at the least
  --time DURATION        the most time the work may take, such as 90s, 20m, 2h
                         or 1.5d (a plain number is seconds); work that takes
                         it all stops, as at the memory limit, and says what it
                         has proved and the best game it found
  --checkpoint DIR       with --fewest or --shortest from 8 rows on, keep the
                         search in the folder DIR as it goes: each level of
                         positions stored back from the finish, and after
                         every step what it has proved. The same command again
                         goes on from the last step kept, to the same answer;
                         a folder that holds another question is refused
  --show LINE            replay a result line (its [n] count may be left out)
                         as pictures of the board, o a peg and . an empty hole
  --picture FILE         with --show, also draw the replay as a printable sheet
                         into FILE: .svg, .pdf (one page) or .png
  --stats                figures of every start, tab-separated
  --shortest             the fewest moves over every problem (a start with one
                         hole empty, a finish with one peg): a tab-separated
                         row with a line for each problem that takes that few,
                         by start and finish. From 8 rows on one search from
                         every start towards every finish at once proves the
                         fewest, then a search of that many moves from each
                         kind of start finds every problem that takes it: on
                         9 and 10 rows long work, with gigabytes; Ctrl+C says
                         what was proved
  --rows N               the board: a triangle of N rows, 4 to 12, with
                         N(N+1)/2 holes; 5 when not given. From 8 rows on no
                         search can go through every position: a hole, --from,
                         --hint and --stats work up to 7 rows
  --help                 show this help
  --version              show the program's name and version

Every option that takes a value also takes it as --option=VALUE.

Work that takes longer than a second shows its progress on standard error
when that is a terminal. Ctrl+C (SIGINT), SIGTERM or SIGHUP stops the work
within a second: the rows already printed stay, and what a search had proved
(its bounds and best game) is said on standard error.

A POSITION is one of:
  a hole number          the start with that hole empty
  a move text            the position after these jumps, from the full board
                         less the first jump's target: *3W1*10SE3 or [12]*3W1*10SE3
  a picture              a mark for every hole, o for a peg and . for an empty
                         hole, the apex first and then each row from the left;
                         spaces, tabs, newlines and / between them are ignored,
                         so a board as --show prints it can be pasted:
                         o/oo/ooo/oooo/.oooo on 15 holes

Examples:
  pegmoor-solve 1
  pegmoor-solve --from '*3W1*10SE3'
  pegmoor-solve --hint 'o/oo/o.o/oooo/.oo.o'
  pegmoor-solve --fewest 3
  pegmoor-solve --show '[1]*10SW1*3NW10*5W3*2E4*12SW3*4W2*13SW6*1NE10*15SE12*9NW14*14SW7*10SE3*2E4' --picture game.pdf
  pegmoor-solve --rows 6 --fewest 9
  pegmoor-solve --rows 6 --fewest 9 --finish 9
  pegmoor-solve --rows 6 --stats
  pegmoor-solve --rows 6 --shortest
  pegmoor-solve --rows 10 --solve 2

Exit status: 0 when done; 1 when an output could not be written or the memory
or time limit stopped the work; 2 when the arguments are wrong (nothing is written
then); 3 when no game can do what was asked, as the message explains; 130,
143 or 129 when SIGINT, SIGTERM or SIGHUP stopped the work.
)";

// The commands: each a word of its own, but HOLE, which is any other word.
struct CommandOption {
    std::string_view Name;
    Command What;
    std::string_view Takes; // what its value is called, empty for none
};

constexpr std::array<CommandOption, 10> Commands{{
    {"--from", Command::From, "a position"},
    {"--hint", Command::Hint, "a position"},
    {"--fewest", Command::Fewest, "a hole"},
    {"--solve", Command::Solve, "a position"},
    {"--show", Command::Show, "a result line"},
    {"--stats", Command::Stats, {}},
    {"--shortest", Command::Shortest, {}},
    {"--help", Command::Help, {}},
    {"-h", Command::Help, {}},
    {"--version", Command::Version, {}},
}};

// Options that change how a command works, each with the commands it goes with.
enum class Modifier { Picture, Rows, Finish, Memory, Time, Checkpoint };

struct ModifierOption {
    std::string_view Name;
    Modifier Which;
    std::string_view Takes;
    std::string_view Needs; // says which commands it goes with
    bool (*GoesWith)(Command);
};

constexpr bool WithShow(Command c) { return c == Command::Show; }
constexpr bool WithAnalysis(Command c) { return c != Command::Help && c != Command::Version; }
constexpr bool WithSearch(Command c) { return c == Command::Fewest || c == Command::Solve; }
constexpr bool WithProof(Command c) { return c == Command::Fewest || c == Command::Shortest; }

constexpr std::array<ModifierOption, 6> Modifiers{{
    {"--picture", Modifier::Picture, "a file name", "--show and a result line", WithShow},
    {"--rows", Modifier::Rows, "a number of rows", "a command to go with", WithAnalysis},
    {"--finish", Modifier::Finish, "a hole", "--fewest or --solve", WithSearch},
    {"--memory", Modifier::Memory, "a size", "a command to go with", WithAnalysis},
    {"--time", Modifier::Time, "a duration", "a command to go with", WithAnalysis},
    {"--checkpoint", Modifier::Checkpoint, "a folder", "--fewest or --shortest", WithProof},
}};

std::string GoesWithOnly(const ModifierOption& option)
{
    switch (option.Which) {
    case Modifier::Picture: return "--picture goes with --show only";
    case Modifier::Rows: return "--rows goes with a command, not with --help or --version";
    case Modifier::Memory: return "--memory goes with a command, not with --help or --version";
    case Modifier::Time: return "--time goes with a command, not with --help or --version";
    case Modifier::Checkpoint: return "--checkpoint goes with --fewest and --shortest only";
    default: return std::string(option.Name) + " goes with --fewest and --solve only";
    }
}

bool IsOptionLike(std::string_view arg)
{
    // "-3" is a hole, if a wrong one; "-x" and "--x" are options.
    return arg.size() > 1 && arg.front() == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]));
}

std::optional<int> ParseRows(std::string_view text)
{
    int rows = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), rows);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size() || rows < FewestRows ||
        rows > LargestRows)
        return std::nullopt;
    return rows;
}

} // namespace

std::string_view HelpText()
{
    return Help;
}

namespace {

// A number with up to `places` decimals at the start of a text: its whole
// part, its decimals as a fraction of `Scale`, and the rest of the text.
struct Decimal {
    std::uint64_t Whole = 0;
    std::uint64_t Fraction = 0;
    std::uint64_t Scale = 1;
    std::string_view Rest;
};

std::optional<Decimal> ReadDecimal(std::string_view text, std::size_t places)
{
    Decimal number;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number.Whole);
    if (text.empty() || error != std::errc{} || end == text.data()) return std::nullopt;
    number.Rest = std::string_view(end, static_cast<std::size_t>(text.data() + text.size() - end));
    if (number.Rest.empty() || number.Rest.front() != '.') return number;
    number.Rest.remove_prefix(1);
    std::size_t digits = 0;
    for (; digits < number.Rest.size() && std::isdigit(static_cast<unsigned char>(number.Rest[digits])); ++digits) {
        if (digits == places) return std::nullopt;
        number.Fraction = number.Fraction * 10 + static_cast<std::uint64_t>(number.Rest[digits] - '0');
        number.Scale *= 10;
    }
    if (digits == 0) return std::nullopt;
    number.Rest.remove_prefix(digits);
    return number;
}

} // namespace

std::optional<std::uint64_t> ParseSize(std::string_view text)
{
    // A number with up to nine decimals, then a unit: K, M, G or T, with or without B or iB, or none (bytes).
    const std::optional<Decimal> number = ReadDecimal(text, 9);
    if (!number) return std::nullopt;
    const std::uint64_t whole = number->Whole;
    std::string unit(number->Rest);
    std::transform(unit.begin(), unit.end(), unit.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    if (unit.ends_with("IB") && unit.size() == 3) unit.resize(1);
    else if (unit.ends_with("B")) unit.pop_back();
    int shift = 0;
    if (unit == "K") shift = 10;
    else if (unit == "M") shift = 20;
    else if (unit == "G") shift = 30;
    else if (unit == "T") shift = 40;
    else if (!unit.empty()) return std::nullopt;
    if (whole > (UINT64_MAX >> shift)) return std::nullopt;
    const std::uint64_t bytes =
        (whole << shift) + static_cast<std::uint64_t>(static_cast<long double>(number->Fraction) / static_cast<long double>(number->Scale) *
                                                      static_cast<long double>(std::uint64_t{1} << shift));
    if (bytes == 0 || bytes < (whole << shift)) return std::nullopt;
    return bytes;
}

std::optional<std::chrono::milliseconds> ParseDuration(std::string_view text)
{
    // A number with up to three decimals, then s, m, h or d, or nothing (seconds).
    const std::optional<Decimal> number = ReadDecimal(text, 3);
    constexpr std::uint64_t Year = 366ULL * 24 * 3600 * 1000; // in milliseconds
    if (!number || number->Whole > Year) return std::nullopt;
    std::uint64_t unit = 1000; // milliseconds in one of the unit
    if (number->Rest == "m") unit = 60 * 1000;
    else if (number->Rest == "h") unit = 3600 * 1000;
    else if (number->Rest == "d") unit = 24 * 3600 * 1000;
    else if (!number->Rest.empty() && number->Rest != "s") return std::nullopt;
    const std::uint64_t ms = number->Whole * unit + number->Fraction * unit / number->Scale;
    if (ms == 0 || ms > Year) return std::nullopt;
    return std::chrono::milliseconds(static_cast<std::chrono::milliseconds::rep>(ms));
}

ParsedArguments ParseArguments(std::span<const std::string_view> args)
{
    if (args.empty()) return {{}, "no argument given"};

    std::optional<Invocation> call;
    std::array<std::optional<std::string_view>, Modifiers.size()> given{};
    for (std::size_t at = 0; at < args.size(); ++at) {
        std::string_view arg = args[at];
        // --option=value, as GNU tools take it, for every option with a value.
        std::optional<std::string_view> attached;
        if (arg.starts_with("--")) {
            if (const auto equals = arg.find('='); equals != std::string_view::npos) {
                attached = arg.substr(equals + 1);
                arg = arg.substr(0, equals);
            }
        }
        const auto modifier =
            std::find_if(Modifiers.begin(), Modifiers.end(), [&](const ModifierOption& m) { return m.Name == arg; });
        const auto command =
            std::find_if(Commands.begin(), Commands.end(), [&](const CommandOption& c) { return c.Name == arg; });
        if (modifier == Modifiers.end() && command == Commands.end() && IsOptionLike(arg))
            return {{}, "unknown option " + Quoted(arg)};

        const std::string_view takes = modifier != Modifiers.end() ? modifier->Takes
                                       : command != Commands.end() ? command->Takes
                                                                   : "";
        std::string_view value = arg;
        if (attached && takes.empty()) return {{}, std::string(arg) + " takes no value, not " + Quoted(*attached)};
        if (attached) {
            value = *attached;
        } else if (!takes.empty()) {
            if (at + 1 == args.size()) return {{}, std::string(arg) + " needs " + std::string(takes)};
            value = args[++at];
        }
        if (modifier != Modifiers.end()) {
            auto& slot = given[static_cast<std::size_t>(modifier - Modifiers.begin())];
            if (slot) return {{}, std::string(arg) + " is given twice"};
            slot = value;
            continue;
        }
        if (call) return {{}, "too many arguments: " + Quoted(arg) + " comes after a complete command"};
        call = Invocation{};
        call->What = command != Commands.end() ? command->What : Command::List;
        call->Value = value;
    }

    // Without a command, the option that names the commands it needs is the one to blame, not --rows.
    for (const bool rowsToo : {false, true}) {
        for (std::size_t m = 0; m < Modifiers.size(); ++m) {
            if (!given[m] || (Modifiers[m].Which == Modifier::Rows) != rowsToo) continue;
            if (!call) return {{}, std::string(Modifiers[m].Name) + " needs " + std::string(Modifiers[m].Needs)};
            if (!Modifiers[m].GoesWith(call->What)) return {{}, GoesWithOnly(Modifiers[m])};
        }
    }
    if (!call) return {{}, "no command given"};

    if (const auto& picture = given[static_cast<std::size_t>(Modifier::Picture)]) {
        if (!PictureFormatOf(*picture))
            return {{}, "the picture file " + Quoted(*picture) + " must end in .svg, .pdf or .png"};
        call->Picture = picture;
    }
    if (const auto& rows = given[static_cast<std::size_t>(Modifier::Rows)]) {
        const auto number = ParseRows(*rows);
        if (!number)
            return {{}, "the number of rows must be from " + std::to_string(FewestRows) + " to " +
                            std::to_string(LargestRows) + ", not " + Quoted(*rows)};
        call->Rows = *number;
        call->RowsGiven = true;
    }
    call->Finish = given[static_cast<std::size_t>(Modifier::Finish)];
    if (const auto& memory = given[static_cast<std::size_t>(Modifier::Memory)]) {
        call->Memory = ParseSize(*memory);
        if (!call->Memory)
            return {{}, "the memory limit must be a size such as 4G, 1.5GiB, 512M or 800000000 (bytes), not " +
                            Quoted(*memory)};
    }
    if (const auto& time = given[static_cast<std::size_t>(Modifier::Time)]) {
        call->Time = ParseDuration(*time);
        if (!call->Time)
            return {{}, "the time limit must be a duration such as 90s, 20m, 2h or 1.5d (a plain number is seconds), "
                        "of a millisecond to a year, not " + Quoted(*time)};
        call->TimeText = *time;
    }
    if (const auto& folder = given[static_cast<std::size_t>(Modifier::Checkpoint)]) {
        if (folder->empty()) return {{}, "the checkpoint folder must have a name"};
        if (folder->find('\0') != std::string_view::npos) return {{}, "the checkpoint folder " + Quoted(*folder) + " is no folder's name"};
        call->Checkpoint = folder;
    }
    return {*call, {}};
}

} // namespace pegmoor::cli
