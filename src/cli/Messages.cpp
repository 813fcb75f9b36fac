#include "Messages.h"

namespace pegmoor::cli {

int Refuse(std::ostream& err, std::string_view reason)
{
    err << "pegmoor-solve: " << reason << "\nTry 'pegmoor-solve --help' for more information.\n";
    return BadInput;
}

int NoSuchGame(std::ostream& err, std::string_view reason)
{
    err << "pegmoor-solve: " << reason << '\n';
    return NoGame;
}

int Fail(std::ostream& err, std::string_view reason)
{
    err << "pegmoor-solve: " << reason << '\n';
    return Failed;
}

} // namespace pegmoor::cli
