#include "Analysis.h"
#include "Commands.h"
#include "Messages.h"

#include <string>

namespace pegmoor::cli {

int HintCommand(Mask position, std::ostream& out)
{
    out << "jump\tfewest\tgames\tone_peg_games\n";
    for (const HintRow& row : Hint(position)) {
        std::string move;
        AppendMove(move, row.Move);
        out << move << '\t' << row.After.Fewest << '\t' << row.After.Games << '\t' << row.After.OnePegGames << '\n';
    }
    return Done;
}

} // namespace pegmoor::cli
