#pragma once

// The search's loop over the limits of moves: the levels back from the
// finish while they are worth their cost, the guide's game after each, and
// a search forwards within each limit, from the least the regions allow,
// until the bounds meet.

#include "ShortestSearch.h"

namespace pegmoor::shortest {

// The finishes, level 0 back: no move follows them, so none can merge
// with the last.
template <int Rows>
auto ShortestSearch<Rows>::StoreFinishes() -> void
{
    std::uint64_t finishes = 0;
    Together([&] {
        for (Mask holes = finishes_; holes != 0; holes &= holes - 1) {
            const Mask key = Key(holes & -holes).first;
            if (!Owns(key)) continue;
            auto [entry, fresh] = back_.Insert(key, 0);
            if (!fresh) continue;
            *entry.Data = 0;
            ++finishes;
        }
    });
    ownSizes_.push_back(finishes);
    levelSizes_.push_back(exchange_->Sum(finishes));
}

template <int Rows>
auto ShortestSearch<Rows>::Run(bool listing) -> Shortest
{
    listing_ = listing;
    if (starts_.size() == 1 && finish_ != 0) {
        if (const std::string why = MarksForbid<Rows>(starts_[0], finish_, "the start"); !why.empty()) return Impossible(why);
        if (starts_[0] == finishes_) return Found(0, Game{ResultLine(1, ""), HoleOf(starts_[0]), finish_});
    }
    try {
        StoreFinishes();
        // No limit below what the regions of every start ask for needs a search.
        atLeast_ = starts_.empty() ? 1 : std::numeric_limits<int>::max();
        for (const Mask start : starts_) atLeast_ = std::min(atLeast_, std::max(1, MovesNeeded(start, 0)));
        if (const std::optional<Shortest> ended = Resume(listing)) return *ended;
        for (int moves = atLeast_;; ++moves) {
            // Bounds that meet are the answer: no level back or guide can
            // change it (a guide's game replaces the best only when
            // shorter). A listing still takes the levels it would.
            if (!listing_ && Met()) return Ended(Found(best_, bestGame_));
            while (!backDone_ && !backFull_ && WorthExtending()) TryExtend();
            if (Levels() > guided_) {
                Guide();
                if (best_ == 0) AnyGame();
                guided_ = Levels();
                Keep();
            }
            if (best_ != 0 && moves >= best_) return Ended(Found(best_, bestGame_));
            limit_ = moves;
            depth_ = std::max(0, moves - Levels());
            // Spread, every rank makes the same search whole, and all take
            // its answer only if it fitted on every one.
            if (SlackFits()) {
                if (const std::optional<std::optional<Game>> slack = TrySlack(); exchange_->All(slack.has_value())) {
                    if (*slack) return Ended(Found(moves, **slack));
                    atLeast_ = moves + 1;
                    Keep();
                    Report();
                    continue;
                }
            }
            if (Worker& found = Search(); found.Found) return Ended(Found(moves, WholeGame(found.Start, found.Path, found.Meets)));
            if (!cut_) return Ended(Impossible("every game from the start was tried"));
            atLeast_ = moves + 1;
            Keep();
            Report();
        }
    } catch (const MemoryLimitReached&) {
        return Met() ? Found(best_, bestGame_) : OutOfMemory();
    } catch (const std::bad_alloc&) {
        return Met() ? Found(best_, bestGame_) : OutOfMemory();
    } catch (const stop::Requested&) {
        return Met() ? Found(best_, bestGame_) : Stopped(Shortest::Kind::Stopped);
    } catch (const CheckpointError& failed) {
        Shortest stopped = Stopped(Shortest::Kind::Failed);
        stopped.Why = failed.what();
        return stopped;
    }
}

template <int Rows>
void ShortestSearch<Rows>::Report() const
{
    const std::uint64_t held = (seen_ ? seen_->size() : 0) + sweeping_ + back_.size();
    if (collect_) {
        progress_.Report(ProgressReport{task_, limit_, held, budget_.Used(),
                                        "every problem of " + std::to_string(limit_) + " moves: start " + std::to_string(kind_) +
                                            " of " + std::to_string(kinds_) + TasksBegun()});
        return;
    }
    std::string note = "at least " + std::to_string(atLeast_) + (atLeast_ == 1 ? " move" : " moves");
    if (best_ != 0) note += ", at most " + std::to_string(best_);
    note += ", " + std::to_string(levels_) + (levels_ == 1 ? " move" : " moves") + " back stored";
    if (storing_ != 0) note += ", storing " + std::to_string(storing_) + " moves back";
    if (seen_ && seen_->Full()) note += ", the record full";
    note += TasksBegun();
    progress_.Report(ProgressReport{task_, limit_, held, budget_.Used(), note});
}

template <int Rows>
std::string ShortestSearch<Rows>::TasksBegun() const
{
    const std::size_t tasks = tasking_.load(std::memory_order_relaxed);
    if (tasks < 2) return {};
    const std::size_t begun = std::min(begun_.load(std::memory_order_relaxed), tasks);
    return ", task " + Grouped(begun) + " of " + Grouped(tasks);
}

} // namespace pegmoor::shortest
