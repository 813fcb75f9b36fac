#include "Analysis.h"
#include "Commands.h"
#include "Messages.h"

namespace pegmoor::cli {

int FewestCommand(Mask start, std::ostream& out)
{
    out << "finish\tmoves\tline\n";
    for (const FewestFinish& finish : FewestMoves(start))
        out << finish.Hole << '\t' << finish.Moves << '\t' << finish.Line << '\n';
    return Done;
}

} // namespace pegmoor::cli
