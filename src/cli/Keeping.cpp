#include "Keeping.h"

#include "Exchange.h"
#include "Messages.h"
#include "Stop.h"

#include <chrono>
#include <cstdlib>
#include <iostream>

namespace pegmoor::cli {

namespace {

std::string StepsKept(const CheckpointState& state)
{
    std::string said = Counted(static_cast<std::uint64_t>(state.Levels), "move", "moves") + " back stored";
    if (state.AtLeast > 0) said += ", at least " + Counted(static_cast<std::uint64_t>(state.AtLeast), "move", "moves") + " proved";
    if (state.Best != 0) said += ", a game of " + Counted(static_cast<std::uint64_t>(state.Best), "move", "moves") + " found";
    return said;
}

} // namespace

Keeping::Keeping(const Context& context, const SearchGoal& goal, std::string question)
    : context_(context),
      keep_(goal.Checkpoint ? Checkpoint(std::filesystem::path(std::string(*goal.Checkpoint)), std::move(question),
                                         CurrentExchange().Rank(), CurrentExchange().Ranks())
                            : Checkpoint())
{
    keep_.OnResume([this](std::string_view search, const CheckpointState& state) {
        std::string what = search.starts_with("to-") ? "the search to hole " + std::string(search.substr(3)) : std::string("the search");
        std::string said = state.Ended == CheckpointState::End::None
                               ? "goes on from the checkpoint in " + keep_.Folder().string() + ": " + StepsKept(state)
                               : "was done before, as the checkpoint in " + keep_.Folder().string() + " holds";
        context_.Message() << "pegmoor-solve: " << what << ' ' << said << '\n';
    });
}

Keeping::~Keeping()
{
    if (watch_.joinable()) {
        watch_.request_stop();
        watch_.join();
    }
}

std::string Keeping::Refusal() const
{
    Exchange& ranks = CurrentExchange();
    const std::string mine = keep_.Refusal();
    if (ranks.Ranks() == 1) return mine;
    for (const std::string& theirs : ranks.AllGather(mine))
        if (!theirs.empty()) return theirs;
    return {};
}

std::string Keeping::Kept() const
{
    if (!keep_.OnDisk()) return {};
    return "; the checkpoint in " + keep_.Folder().string() + " keeps what it had done: the same command goes on from there";
}

void Keeping::LastWords(std::function<std::string(const CheckpointState&)> proved)
{
    proved_ = std::move(proved);
    if (CurrentExchange().Ranks() == 1 || watch_.joinable()) return;
    watch_ = std::jthread([this](std::stop_token done) {
        using namespace std::chrono_literals;
        while (!done.stop_requested()) {
            const int signal = stop::Signal();
            if (signal > 0) {
                // Standard error is this rank's own only on rank 0; the others say nothing.
                const std::string said = keep_.HasLatest() ? proved_(keep_.Latest()) + Kept() : Kept();
                context_.Message();
                std::_Exit(Stopped(std::cerr, said));
            }
            std::this_thread::sleep_for(20ms);
        }
    });
}

} // namespace pegmoor::cli
