#include "Arguments.h"

#include "Quoted.h"
#include "ReplayPicture.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace pegmoor::cli {

namespace {

constexpr std::string_view Help =
    R"(usage: pegmoor-solve HOLE
       pegmoor-solve --from POSITION
       pegmoor-solve --hint POSITION
       pegmoor-solve --fewest HOLE
       pegmoor-solve --show LINE [--picture FILE]
       pegmoor-solve --stats
       pegmoor-solve --help | --version

Works out the 15-hole triangular peg-jumping puzzle. A peg jumps over a
neighbouring peg into the empty hole beyond it, along any of the three
directions of the triangle, and the peg jumped over is removed. Holes are
numbered from the bottom left, row by row; 15 is the apex:

        15
      13  14
    10  11  12
   6   7   8   9
 1   2   3   4   5

  HOLE                   every finished position of a game that starts with
                         HOLE (1 to 15) empty: one result line each, such as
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
                         one peg, as puzzle books count them
  --show LINE            replay a result line (its [n] count may be left out)
                         as pictures of the board, o a peg and . an empty hole
  --picture FILE         with --show, also draw the replay as a printable sheet
                         into FILE: .svg, .pdf (one page) or .png
  --stats                figures of every start, tab-separated
  --help                 show this help
  --version              show the program's name and version

A POSITION is one of:
  a hole number          the start with that hole empty
  a move text            the position after these jumps, from the full board
                         less the first jump's target: *3W1*10SE3 or [12]*3W1*10SE3
  a picture              15 marks, o for a peg and . for an empty hole, the apex
                         first and then each row from the left; spaces, tabs,
                         newlines and / between them are ignored, so a board as
                         --show prints it can be pasted: o/oo/ooo/oooo/.oooo

Examples:
  pegmoor-solve 1
  pegmoor-solve --from '*3W1*10SE3'
  pegmoor-solve --hint 'o/oo/o.o/oooo/.oo.o'
  pegmoor-solve --fewest 3
  pegmoor-solve --show '[1]*10SW1*3NW10*5W3*2E4*12SW3*4W2*13SW6*1NE10*15SE12*9NW14*14SW7*10SE3*2E4' --picture game.pdf

Exit status: 0 when done, 1 when an output could not be written, 2 when the
arguments are wrong (nothing is written then).
)";

struct Option {
    std::string_view Name;
    Command What;
    std::string_view Takes; // what its value is called, empty for none
};

// --picture is not a command of its own: it goes with --show.
constexpr std::string_view PictureOption = "--picture";

constexpr std::array<Option, 8> Options{{
    {"--from", Command::From, "a position"},
    {"--hint", Command::Hint, "a position"},
    {"--fewest", Command::Fewest, "a hole"},
    {"--show", Command::Show, "a result line"},
    {"--stats", Command::Stats, {}},
    {"--help", Command::Help, {}},
    {"-h", Command::Help, {}},
    {"--version", Command::Version, {}},
}};

bool IsOptionLike(std::string_view arg)
{
    // "-3" is a hole, if a wrong one; "-x" and "--x" are options.
    return arg.size() > 1 && arg.front() == '-' && !std::isdigit(static_cast<unsigned char>(arg[1]));
}

} // namespace

std::string_view HelpText()
{
    return Help;
}

ParsedArguments ParseArguments(std::span<const std::string_view> args)
{
    if (args.empty()) return {{}, "no argument given"};

    std::optional<Invocation> call;
    std::optional<std::string_view> picture;
    for (std::size_t at = 0; at < args.size(); ++at) {
        const std::string_view arg = args[at];
        const bool isPicture = arg == PictureOption;
        const auto option = std::find_if(Options.begin(), Options.end(), [&](const Option& o) { return o.Name == arg; });
        if (!isPicture && option == Options.end() && IsOptionLike(arg))
            return {{}, "unknown option " + Quoted(arg)};

        const std::string_view takes = isPicture ? "a file name" : option != Options.end() ? option->Takes : "";
        std::string_view value = arg;
        if (!takes.empty()) {
            if (at + 1 == args.size()) return {{}, std::string(arg) + " needs " + std::string(takes)};
            value = args[++at];
        }
        if (isPicture) {
            if (picture) return {{}, "--picture is given twice"};
            picture = value;
            continue;
        }
        if (call) return {{}, "too many arguments: " + Quoted(arg) + " comes after a complete command"};
        call = Invocation{option != Options.end() ? option->What : Command::List, value, std::nullopt};
    }

    if (!call) return {{}, "--picture needs --show and a result line"};
    if (picture) {
        if (call->What != Command::Show) return {{}, "--picture goes with --show only"};
        if (!PictureFormatOf(*picture))
            return {{}, "the picture file " + Quoted(*picture) + " must end in .svg, .pdf or .png"};
        call->Picture = picture;
    }
    return {*call, {}};
}

} // namespace pegmoor::cli
