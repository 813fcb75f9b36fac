#include "Commands.h"
#include "Messages.h"
#include "Replay.h"
#include "ReplayPicture.h"

#include <string>

namespace pegmoor::cli {

int ShowCommand(const Context& context, std::string_view line, std::optional<std::string_view> picture)
{
    const Replay replay = ReplayLine(line, context.Rows);
    if (!replay.Error.empty()) return Refuse(context.Message(), replay.Error);
    // The drawing first: when it cannot be written, nothing claims success.
    if (picture) {
        const std::string why = DrawReplay(line, replay, *PictureFormatOf(*picture), std::string(*picture));
        if (!why.empty()) return Fail(context.Message(), why);
    }
    context.Out << DrawBoard(replay.Start, replay.Rows);
    for (const ReplayStep& step : replay.Steps) context.Out << step.Move << '\n' << DrawBoard(step.After, replay.Rows);
    return Done;
}

} // namespace pegmoor::cli
