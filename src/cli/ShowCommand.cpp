#include "Commands.h"
#include "Messages.h"
#include "Replay.h"
#include "ReplayPicture.h"

#include <string>

namespace pegmoor::cli {

int ShowCommand(std::string_view line, std::optional<std::string_view> picture, std::ostream& out,
                std::ostream& err)
{
    const Replay replay = ReplayLine(line);
    if (!replay.Error.empty()) return Refuse(err, replay.Error);
    // The drawing first: when it cannot be written, nothing claims success.
    if (picture) {
        const std::string why = DrawReplay(line, replay, *PictureFormatOf(*picture), std::string(*picture));
        if (!why.empty()) return Fail(err, why);
    }
    out << DrawBoard(replay.Start);
    for (const ReplayStep& step : replay.Steps) out << step.Move << '\n' << DrawBoard(step.After);
    return Done;
}

} // namespace pegmoor::cli
