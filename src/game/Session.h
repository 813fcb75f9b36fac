#pragma once

#include "Advice.h"
#include "Game.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What Pegmoor Play's window knows about the game on its board: the game,
// and what the engines answered about it. Every change of position goes
// through here, and each one drops what no longer holds, so that whatever
// the window reads is true of the board now. A solution stays while the
// game follows its line; a hint, a refusal and an ending belong to one
// position only.

namespace pegmoor::play {

class Session {
public:
    explicit Session(int rows = 5);

    int Rows() const { return rows_; }
    // The full board is shown until the player picks the hole that starts empty.
    bool Choosing() const { return choosing_; }
    const Game& Current() const { return game_; }

    // Each change of position; false, with nothing changed, when it cannot be made.
    void NewGame(int rows);
    bool Start(int emptyHole);
    void Open(Game game);
    bool Play(int from, int to);
    bool Undo();
    bool Redo();
    bool Restart();
    // One jump along the solution, back (-1) or on (1).
    bool Step(int by);

    // Names the position now: an answer asked for under another ticket is
    // for a board no longer shown.
    std::uint64_t Ticket() const { return ticket_; }

    // A hint for the position of `ticket`; `settled` when no more will come.
    bool TakeHint(std::uint64_t ticket, std::vector<JumpAdvice> advice, bool settled);
    const std::vector<JumpAdvice>& Hint() const { return hint_; }
    bool HintSettled() const { return hintSettled_; }
    struct Tally {
        int Keeps = 0;
        int Loses = 0;
        int NotKnown = 0;
    };
    Tally HintTally() const;

    // A solution (or why there is none) for the position of `ticket`.
    bool TakeSolution(std::uint64_t ticket, const LineFound& found);
    bool HasSolution() const { return solution_.has_value(); }
    // How far along the solution the board is, of how many jumps.
    std::size_t SolutionAt() const;
    std::size_t SolutionLength() const { return solution_ ? solution_->size() : 0; }
    int SolutionMoves() const { return solutionMoves_; }
    // The solution's jump that brought the board here, and the one it makes next.
    std::optional<Jump> StepMade() const;
    std::optional<Jump> StepNext() const;
    // Why no line was found from this position, when that was the answer.
    const std::string& Refusal() const { return refusal_; }

    enum class Ending { None, Won, Stuck };
    Ending Ended() const;

private:
    void Changed();

    int rows_ = 5;
    bool choosing_ = true;
    Game game_;
    std::uint64_t ticket_ = 0;
    std::vector<JumpAdvice> hint_;
    bool hintSettled_ = false;
    std::optional<std::vector<Jump>> solution_; // from solutionBase_ jumps into the game
    std::size_t solutionBase_ = 0;
    int solutionMoves_ = 0;
    std::string refusal_;
};

} // namespace pegmoor::play
