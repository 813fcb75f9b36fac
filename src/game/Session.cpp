#include "Session.h"

namespace pegmoor::play {

namespace {

bool Same(const Jump& a, const Jump& b) { return a.From == b.From && a.To == b.To; }

} // namespace

Session::Session(int rows) : rows_(rows), game_(Game::Opening(rows, 1)) {}

// Whatever was known of the last position goes; a solution stays while the
// game is on its line.
void Session::Changed()
{
    ++ticket_;
    hint_.clear();
    hintSettled_ = false;
    refusal_.clear();
    if (!solution_) return;
    const auto made = game_.Made();
    bool follows = !choosing_ && made.size() >= solutionBase_ && made.size() - solutionBase_ <= solution_->size();
    for (std::size_t i = solutionBase_; follows && i < made.size(); ++i) follows = Same(made[i], (*solution_)[i - solutionBase_]);
    if (!follows) solution_.reset();
}

void Session::NewGame(int rows)
{
    rows_ = rows;
    choosing_ = true;
    solution_.reset();
    game_ = Game::Opening(rows, 1);
    Changed();
}

bool Session::Start(int emptyHole)
{
    if (!choosing_ || emptyHole < 1 || emptyHole > game_.Holes()) return false;
    choosing_ = false;
    game_ = Game::Opening(rows_, emptyHole);
    Changed();
    return true;
}

void Session::Open(Game game)
{
    rows_ = game.Rows();
    choosing_ = false;
    solution_.reset();
    game_ = std::move(game);
    Changed();
}

bool Session::Play(int from, int to)
{
    if (choosing_) return false;
    const Jump* jump = game_.Find(from, to);
    if (jump == nullptr || !game_.Play(*jump)) return false;
    Changed();
    return true;
}

bool Session::Undo()
{
    if (choosing_ || !game_.CanUndo()) return false;
    game_.Undo();
    Changed();
    return true;
}

bool Session::Redo()
{
    if (choosing_ || !game_.CanRedo()) return false;
    game_.Redo();
    Changed();
    return true;
}

bool Session::Restart()
{
    if (choosing_ || !game_.CanUndo()) return false;
    // A fresh start: a solution found on the way goes too.
    solution_.reset();
    game_.Restart();
    Changed();
    return true;
}

bool Session::Step(int by)
{
    if (!solution_) return false;
    const std::size_t at = SolutionAt();
    if (by < 0 && at > 0) game_.Undo();
    else if (by > 0 && at < solution_->size()) game_.Play((*solution_)[at]);
    else return false;
    Changed();
    return true;
}

bool Session::TakeHint(std::uint64_t ticket, std::vector<JumpAdvice> advice, bool settled)
{
    if (ticket != ticket_ || choosing_) return false;
    hint_ = std::move(advice);
    hintSettled_ = settled;
    return true;
}

Session::Tally Session::HintTally() const
{
    Tally tally;
    for (const JumpAdvice& one : hint_) {
        switch (one.Keeps) {
        case Verdict::Keeps: ++tally.Keeps; break;
        case Verdict::Loses: ++tally.Loses; break;
        case Verdict::NotKnown: ++tally.NotKnown; break;
        }
    }
    return tally;
}

bool Session::TakeSolution(std::uint64_t ticket, const LineFound& found)
{
    if (ticket != ticket_ || choosing_) return false;
    if (found.What != LineFound::Kind::Found) {
        solution_.reset();
        refusal_ = found.Why;
        return true;
    }
    refusal_.clear();
    solution_ = found.Jumps;
    solutionBase_ = game_.JumpsMade();
    solutionMoves_ = found.Moves;
    return true;
}

std::size_t Session::SolutionAt() const { return solution_ ? game_.JumpsMade() - solutionBase_ : 0; }

std::optional<Jump> Session::StepMade() const
{
    const std::size_t at = SolutionAt();
    if (!solution_ || at == 0) return std::nullopt;
    return (*solution_)[at - 1];
}

std::optional<Jump> Session::StepNext() const
{
    const std::size_t at = SolutionAt();
    if (!solution_ || at >= solution_->size()) return std::nullopt;
    return (*solution_)[at];
}

Session::Ending Session::Ended() const
{
    if (choosing_ || !game_.Over()) return Ending::None;
    return game_.Pegs() == 1 ? Ending::Won : Ending::Stuck;
}

} // namespace pegmoor::play
