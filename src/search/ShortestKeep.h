#pragma once

// The search kept on disk step by step, and taken back from there.

#include "ShortestSearch.h"
#include "ShortestSpread.h"

namespace pegmoor::shortest {

template <int Rows>
auto ShortestSearch<Rows>::State() const -> CheckpointState
{
    CheckpointState state;
    state.Step = step_;
    state.Levels = levels_;
    state.Sizes = levelSizes_;
    state.Own = ownSizes_;
    state.MostPegs = mostPegs_;
    state.BackBranching = backBranching_;
    state.BackDone = backDone_;
    state.BackFull = backFull_;
    state.AtLeast = atLeast_;
    state.Best = best_;
    state.BestLine = bestGame_.Line;
    state.BestStart = bestGame_.Start;
    state.BestFinish = bestGame_.Finish;
    state.LastNodes = lastNodes_;
    state.LastDepth = lastDepth_;
    state.ForwardGrowth = forwardGrowth_;
    state.Guided = guided_;
    state.Sweep = ahead_;
    state.Spare = spare_;
    return state;
}

template <int Rows>
auto ShortestSearch<Rows>::Keep() -> void
{
    ++step_;
    const CheckpointState state = State();
    Together([&] { keep_.Save(name_, state); });
    // Every rank has kept this step, which no longer names them.
    if (dropAhead_ && ahead_.Limit == 0) {
        keep_.DropLevels(AheadName());
        dropAhead_ = false;
    }
}

template <int Rows>
auto ShortestSearch<Rows>::KeepLevel() -> void
{
    if (keep_.OnDisk()) {
        constexpr int Width = 2 * static_cast<int>(sizeof(Mask) / sizeof(std::uint64_t));
        Together([&] {
            Checkpoint::LevelOut out(keep_, name_, levels_, ownSizes_.back(), Width);
            for (std::size_t part = 0; part < PartedTable<Mask, Mask>::Count; ++part) {
                stop::Check();
                back_.Part(part).ForEach([&](Mask board, std::uint8_t tag, Mask data) {
                    if (tag != levels_) return;
                    std::array<std::uint64_t, Width> entry{};
                    std::memcpy(entry.data(), &board, sizeof board);
                    std::memcpy(entry.data() + Width / 2, &data, sizeof data);
                    out.Put(entry.data());
                });
            }
            out.Finish();
        });
    }
    Keep();
}

template <int Rows>
auto ShortestSearch<Rows>::Ended(Shortest answer) -> Shortest
{
    CheckpointState state = State();
    state.Step = ++step_;
    if (answer.What == Shortest::Kind::Found) {
        state.Ended = CheckpointState::End::Found;
        state.Moves = state.Best = answer.Moves;
        state.BestLine = answer.Line;
        state.BestStart = answer.Start;
        state.BestFinish = answer.Finish;
    } else {
        state.Ended = CheckpointState::End::Impossible;
        state.Why = answer.Why;
    }
    // The answer stands even where its end could not be kept: a search
    // that goes on from the step before comes to it again.
    try {
        Together([&] { keep_.Save(name_, state); });
        // Its levels are read again only by a listing that follows.
        if (!listing_) keep_.DropLevels(name_);
        keep_.DropLevels(AheadName());
    } catch (const CheckpointError&) {
    }
    return answer;
}

template <int Rows>
auto ShortestSearch<Rows>::MayHaveKept(Mask board) const -> bool
{
    return board != 0 && (board & ~Shape::Full) == 0 && bits::Count(board) <= startPegs_ && Owns(board) &&
           (!symmetric_ || Key(board).first == board);
}

template <int Rows>
auto ShortestSearch<Rows>::Restore(int level, const std::vector<std::uint64_t>& words) -> bool
{
    constexpr std::size_t Width = 2 * sizeof(Mask) / sizeof(std::uint64_t);
    for (std::size_t at = 0; at < words.size(); at += Width) {
        Mask board;
        Mask data;
        std::memcpy(&board, words.data() + at, sizeof board);
        std::memcpy(&data, words.data() + at + Width / 2, sizeof data);
        if (!MayHaveKept(board) || data == 0 || (data & ~board) != 0) return false;
        auto [entry, fresh] = back_.Insert(board, static_cast<std::uint8_t>(level));
        if (!fresh) return false;
        *entry.Data = data;
    }
    return true;
}

template <int Rows>
auto ShortestSearch<Rows>::Resume(bool listing) -> std::optional<Shortest>
{
    if (!keep_.OnDisk()) return std::nullopt;
    std::vector<CheckpointState> states;
    Together([&] { states = keep_.States(name_); });
    // The last step every rank kept: the ranks keep their steps between
    // the same exchanges, so no two are more than a step apart, and each
    // keeps its last two.
    std::vector<std::uint64_t> common;
    for (const CheckpointState& state : states) common.push_back(state.Step);
    if (spread_) {
        std::string mine;
        wire::PutAll(mine, common);
        for (const std::string& theirs : exchange_->AllGather(mine)) {
            wire::Reader read(theirs);
            const std::vector<std::uint64_t> steps = read.GetAll<std::uint64_t>();
            std::erase_if(common, [&](std::uint64_t step) { return std::find(steps.begin(), steps.end(), step) == steps.end(); });
        }
    }
    if (common.empty()) return std::nullopt;
    const CheckpointState state = *std::find_if(states.begin(), states.end(), [&](const CheckpointState& kept) {
        return kept.Step == common.back();
    });
    const bool ended = state.Ended != CheckpointState::End::None;
    const Shortest answer = state.Ended == CheckpointState::End::Found
                                ? Found(state.Moves, Game{state.BestLine, state.BestStart, state.BestFinish})
                                : Shortest{Shortest::Kind::Impossible, 0, 0, 0, {}, state.Why};
    keep_.Resumed(name_, state);
    if (ended && !listing) return answer;

    if (state.Own.front() != ownSizes_.front() || state.Sizes.front() != levelSizes_.front())
        throw CheckpointError("the checkpoint in " + keep_.Folder().string() + " does not begin at this search's finishes");
    Together([&] {
        constexpr int Width = 2 * static_cast<int>(sizeof(Mask) / sizeof(std::uint64_t));
        std::vector<std::uint64_t> words;
        // The positions read so far into the table, a batch at a time.
        const auto restore = [&](int level) {
            if (!Restore(level, words))
                throw CheckpointError("level " + std::to_string(level) + " of the checkpoint in " + keep_.Folder().string() +
                                      " holds positions this search cannot have stored");
            words.clear();
        };
        for (int level = 1; level <= state.Levels; ++level) {
            stop::Check();
            keep_.ReadLevel(name_, level, state.Own[static_cast<std::size_t>(level)], Width, [&](const std::uint64_t* entry) {
                words.insert(words.end(), entry, entry + Width);
                if (words.size() >= (std::size_t{Width} << 12)) restore(level);
            });
            restore(level);
        }
    });
    levels_ = state.Levels;
    levelSizes_ = state.Sizes;
    ownSizes_ = state.Own;
    mostPegs_ = state.MostPegs;
    backBranching_ = state.BackBranching;
    backDone_ = state.BackDone;
    backFull_ = state.BackFull;
    atLeast_ = std::max(atLeast_, state.AtLeast);
    best_ = state.Best;
    bestGame_ = Game{state.BestLine, state.BestStart, state.BestFinish};
    lastNodes_ = state.LastNodes;
    lastDepth_ = state.LastDepth;
    forwardGrowth_ = state.ForwardGrowth;
    guided_ = state.Guided;
    ahead_ = state.Sweep;
    spare_ = state.Spare;
    step_ = state.Step;
    Sketch();
    if (ended) return answer;
    return std::nullopt;
}

} // namespace pegmoor::shortest
