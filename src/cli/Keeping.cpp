#include "Keeping.h"

#include "Exchange.h"
#include "Messages.h"
#include "Stop.h"

#include <chrono>
#include <csignal>

namespace pegmoor::cli {

namespace {

std::string StepsKept(const CheckpointState& state)
{
    std::string said = Counted(static_cast<std::uint64_t>(state.Levels), "move", "moves") + " back stored";
    if (state.AtLeast > 0) said += ", at least " + Counted(static_cast<std::uint64_t>(state.AtLeast), "move", "moves") + " proved";
    if (state.Best != 0) said += ", a game of " + Counted(static_cast<std::uint64_t>(state.Best), "move", "moves") + " found";
    if (state.Sweep.Limit != 0)
        said += ", the search of " + Counted(static_cast<std::uint64_t>(state.Sweep.Limit), "move", "moves") + " kept " +
                Counted(static_cast<std::uint64_t>(state.Sweep.Depth), "move", "moves") + " deep";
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
    stop::ForgetLastWords();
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
    // The launcher kills a rank moments after it has passed a stop on: the
    // words are kept ready, as the search goes, for the signal handler to
    // say. Standard error is this rank's own only on rank 0; the others say
    // nothing and end as fast.
    const auto ready = [this](std::string& was) {
        const std::string said = keep_.HasLatest() ? proved_(keep_.Latest()) + Kept() : Kept();
        if (said == was) return;
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) stop::ReadyLastWords(signal, context_.Watch.Erasing() + StoppedBy(signal, said));
        was = said;
    };
    std::string said;
    ready(said);
    watch_ = std::jthread([this, ready, said](std::stop_token done) mutable {
        using namespace std::chrono_literals;
        while (!done.stop_requested()) {
            // A stop asked for before the words were ready.
            if (const int signal = stop::Signal(); signal > 0) {
                ready(said);
                stop::SayLastWords(signal);
            }
            std::this_thread::sleep_for(20ms);
            ready(said);
        }
    });
}

} // namespace pegmoor::cli
