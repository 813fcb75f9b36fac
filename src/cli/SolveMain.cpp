#include "SolveMain.h"

#include "Arguments.h"
#include "Commands.h"
#include "Messages.h"
#include "Position.h"

namespace pegmoor::cli {

namespace {

// Runs `command` on a parsed position, or says why the text was none.
template <typename Command>
int WithPosition(const ParsedPosition& position, std::ostream& err, Command command)
{
    if (!position.Error.empty()) return Refuse(err, position.Error);
    return command(position.Board);
}

} // namespace

int SolveMain(std::span<const std::string_view> args, std::ostream& out, std::ostream& err)
{
    const ParsedArguments parsed = ParseArguments(args);
    if (!parsed.Error.empty()) return Refuse(err, parsed.Error);
    const Invocation& call = parsed.Call;
    const auto list = [&](Mask start) { return ListCommand(start, out); };

    switch (call.What) {
    case Command::List: return WithPosition(ParseHole(call.Value), err, list);
    case Command::From: return WithPosition(ParsePosition(call.Value), err, list);
    case Command::Hint:
        return WithPosition(ParsePosition(call.Value), err, [&](Mask position) { return HintCommand(position, out); });
    case Command::Fewest:
        return WithPosition(ParseHole(call.Value), err, [&](Mask start) { return FewestCommand(start, out); });
    case Command::Show: return ShowCommand(call.Value, call.Picture, out, err);
    case Command::Stats: return StatsCommand(out);
    case Command::Help: out << HelpText(); return Done;
    case Command::Version: out << "pegmoor-solve " << PEGMOOR_VERSION << '\n'; return Done;
    }
    return Done;
}

} // namespace pegmoor::cli
