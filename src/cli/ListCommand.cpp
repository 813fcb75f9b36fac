#include "Commands.h"
#include "LineCollector.h"
#include "Messages.h"

namespace pegmoor::cli {

int ListCommand(Mask start, std::ostream& out)
{
    for (const std::string& line : SolveFrom(start).Lines) out << line << '\n';
    return Done;
}

} // namespace pegmoor::cli
