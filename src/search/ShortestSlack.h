#pragma once

// The search of a limit one move above what the start's regions need, by
// where its one spare move falls.
//
// No move lowers the regions' bound by more than one. So along a game of
// one move more than the start's bound, moves made plus the bound start one
// below the limit, end at it, and rise once: up to some move m every
// position is as far from the start as it is from the bound's count (no
// slack), the move after m keeps the bound where it was, and every move
// after that lowers it by one. The positions with no slack are few (the
// level sets below, each the children of the last with no slack). From
// each one's children that keep its bound, the moves that lower the bound
// are followed, a batch at a time, down to the positions three moves from
// the end; their children two moves from the end are looked up among the
// positions whose regions need both of their last two moves, stored back
// from the finish. The later the spare move, the less work, so the search
// takes m from the last to the first, and stops at the first game.
//
// The places of the spare move share most of their positions: of those
// three moves from the end after a spare move at move 15, nearly all come
// again after one at move 14. So the positions with one move of slack are
// also stored move by move, as long as the budget holds each whole (on 55
// holes that is up to move 12, some 142 million), and the places up to
// there are taken together, from the last level stored; the later places
// go one by one as before.

#include "ShortestSearch.h"

#include "CornerMoves.h"
#include "CornerPatterns.h"
#include "LargeArray.h"

namespace pegmoor::shortest {

// One start and one finish, a limit one above the start's bound, on 55
// holes, where the search depth first of that limit takes days (up to 45
// holes it takes seconds to minutes, and keeps its steps); not again once
// it did not fit in the budget.
template <int Rows>
auto ShortestSearch<Rows>::SlackFits() const -> bool
{
    return Rows == MostRows && !slackTried_ && !listing_ && !collect_ && starts_.size() == 1 && finish_ != 0 &&
           limit_ == MovesNeeded(starts_[0], 0) + 1 && limit_ >= 3;
}

template <int Rows>
auto ShortestSearch<Rows>::SpareMoveOnly(int mostMerged, double batchMade) -> Shortest
{
    try {
        StoreFinishes();
        if (const std::optional<Shortest> ended = Resume(false)) return *ended;
        limit_ = MovesNeeded(starts_[0], 0) + 1;
        atLeast_ = limit_;
        const std::optional<Game> game = SlackSearch(mostMerged, batchMade);
        if (game) return Ended(Found(limit_, *game));
        return Ended(Impossible("no game of " + std::to_string(limit_) + " moves"));
    } catch (const stop::Requested&) {
        return Stopped(Shortest::Kind::Stopped);
    }
}

// The search of limit_ by where its spare move falls, or nothing when the
// budget refused it (the search depth first then takes the limit).
template <int Rows>
auto ShortestSearch<Rows>::TrySlack() -> std::optional<std::optional<Game>>
{
    slackTried_ = true;
    try {
        return SlackSearch();
    } catch (const MemoryLimitReached&) {
    } catch (const std::bad_alloc&) {
    }
    spare_ = {}; // the limit is searched otherwise
    heap::ForgetSystemRefusal(); // the search of the limit goes on depth first
    return std::nullopt;
}

template <int Rows>
auto ShortestSearch<Rows>::SlackSearch(int mostMerged, double batchMade) -> std::optional<Game>
{
    // The levels, made and dropped again batch after batch, in huge pages.
    using Positions = std::vector<Mask, HugePages<Mask>>;
    const Mask start = starts_[0];
    const Mask finish = finishes_;
    const int bound = limit_ - 1;
    const std::size_t threads = workers_.size();
    std::uint64_t held = 0;
    const GivesBack giveBack{budget_, held};
    const auto take = [&](std::uint64_t bytes) {
        if (!budget_.Take(bytes)) throw MemoryLimitReached();
        held += bytes;
    };
    const auto give = [&](std::uint64_t bytes) {
        budget_.Give(bytes);
        held -= bytes;
    };
    // A merge takes room for as much again as it merges.
    const auto merge = [&](Positions& positions, const std::vector<std::size_t>& runs, auto&& less) {
        const std::uint64_t room = positions.size() * sizeof(Mask) + 64;
        take(room);
        MergeRuns(positions, runs, less, threads);
        give(room);
    };
    // `positions` sorted by `less`: a run on each thread, then merged.
    const auto sortOnThreads = [&](Positions& positions, auto&& less) {
        std::vector<std::size_t> runs;
        for (std::size_t thread = 0; thread <= threads; ++thread) runs.push_back(positions.size() * thread / threads);
        OnThreads(threads, [&](std::size_t thread) {
            stop::Check();
            SortStoppable(positions.begin() + static_cast<std::ptrdiff_t>(runs[thread]), positions.begin() + static_cast<std::ptrdiff_t>(runs[thread + 1]), less);
        });
        merge(positions, runs, less);
    };
    const auto needs = [](Mask board) { return MovesNeeded(board, 0); };
    // Every child of `board`, each a chain reaches once from each hole.
    const auto children = [](Mask board, auto&& emit) {
        for (Mask pegs = board; pegs != 0; pegs &= pegs - 1) Moves::Reached(board, bits::Lowest(pegs), [&](Mask after, int) { emit(after); });
    };
    // The children of `board` whose regions need `target` moves. A move
    // leaves full every region it does not start in, so when fewer are
    // wanted, a peg whose regions aside need more has no such child, and its
    // chains are not followed.
    // (With `anyBound`, every child of the pegs followed: the caller asks
    // of each whether it is in a set of positions that all need `target`.)
    const auto childrenNeeding = [&](Mask board, int target, auto&& emit, bool anyBound = false) {
        const bool fewer = needs(board) > target;
        // (only the pegs in a full region can start such a move)
        for (Mask pegs = fewer ? MovesLeft<Rows>::InFullRegions(board) : board; pegs != 0; pegs &= pegs - 1) {
            const int peg = bits::Lowest(pegs);
            if (fewer) {
                // (the bound asked only of a peg that can jump)
                const auto jumps = Moves::Table::From(peg);
                if (std::none_of(jumps.begin(), jumps.end(), [&](const Jump& jump) { return jump.Fits(board); })) continue;
                if (MovesNeeded(board, Shape::Bit(peg)) > target) continue;
            }
            Moves::Reached(board, peg, [&](Mask after, int) {
                if (anyBound || needs(after) == target) emit(after);
            });
        }
    };
    const auto Hashed = [](Mask board) { return bits::Fold(board) * 0x9E3779B97F4A7C15ULL; };
    // What `make` makes from the positions of `from` (`step` at a time)
    // that `keep` keeps, sorted, each once.
    const auto expandWith = [&](const Positions& from, std::size_t step, auto&& make, auto&& keep) {
        // Each thread's positions, and room as large to sort them through
        // by their digits when the budget has it (else they are sorted in
        // place); on cache lines of their own, for the end of the vector
        // moves with each position.
        struct alignas(64) Found {
            Positions Kept;
            HugeArray<Mask> Room;
            std::size_t RoomSize = 0;
        };
        std::vector<Found> found(threads);
        alignas(64) std::atomic<std::size_t> next{0};
        alignas(64) std::atomic<std::uint64_t> bytes{0};
        const GivesBack giveFound{budget_, bytes};
        std::atomic<bool> refused{false};
        const auto sortDistinct = [&](Found& mine) {
            Positions& positions = mine.Kept;
            if (mine.RoomSize < positions.size()) {
                const std::size_t more = positions.size() + positions.size() / 4;
                if (budget_.Take((more - mine.RoomSize) * sizeof(Mask))) {
                    bytes.fetch_add((more - mine.RoomSize) * sizeof(Mask));
                    mine.Room.reset();
                    mine.Room = MakeHugeArray<Mask>(more);
                    mine.RoomSize = more;
                }
            }
            if (mine.RoomSize >= positions.size()) SortByDigits(positions.data(), positions.size(), mine.Room.get());
            else SortStoppable(positions.begin(), positions.end(), std::less<Mask>{});
            positions.erase(std::unique(positions.begin(), positions.end()), positions.end());
        };
        OnThreads(threads, [&](std::size_t thread) {
            Positions& mine = found[thread].Kept;
            std::size_t sortAt = std::size_t{1} << 20;
            for (std::size_t at; (at = next.fetch_add(step)) < from.size() && !refused.load(std::memory_order_relaxed);) {
                stop::Check();
                const std::size_t room = mine.capacity();
                for (std::size_t i = at; i < std::min(from.size(), at + step); ++i)
                    make(from[i], [&](Mask after) {
                        if (keep(after)) mine.push_back(after);
                    });
                if (mine.size() > sortAt) {
                    sortDistinct(found[thread]);
                    sortAt = std::max(sortAt, 2 * mine.size());
                }
                if (mine.capacity() > room) {
                    const std::uint64_t more = (mine.capacity() - room) * sizeof(Mask);
                    if (!budget_.Take(more)) refused.store(true);
                    bytes.fetch_add(more);
                }
            }
        });
        if (refused.load()) throw MemoryLimitReached();
        OnThreads(threads, [&](std::size_t thread) {
            Found& mine = found[thread];
            sortDistinct(mine);
            mine.Room.reset();
            budget_.Give(mine.RoomSize * sizeof(Mask));
            bytes.fetch_sub(mine.RoomSize * sizeof(Mask));
        });
        std::size_t count = 0;
        for (const Found& mine : found) count += mine.Kept.size();
        take(count * sizeof(Mask));
        Positions all;
        all.reserve(count);
        std::vector<std::size_t> runs{0};
        // A piece at a time, a stop seen between pieces; each thread's
        // vector goes as soon as it is copied, so that its pages are not
        // held twice.
        for (Found& each : found) {
            Positions& mine = each.Kept;
            for (auto piece = mine.begin(); piece != mine.end();) {
                stop::Check();
                const auto end = piece + std::min<std::ptrdiff_t>(mine.end() - piece, std::ptrdiff_t{1} << 20);
                all.insert(all.end(), piece, end);
                piece = end;
            }
            runs.push_back(all.size());
            Positions().swap(mine);
        }
        budget_.Give(bytes.exchange(0)); // the threads' vectors are gone
        merge(all, runs, std::less<Mask>{});
        all.erase(std::unique(all.begin(), all.end()), all.end());
        return all;
    };
    // The children of `from` whose regions need `target` moves.
    const auto expand = [&](const Positions& from, int target) {
        return expandWith(from, 64, [&](Mask board, auto&& emit) { childrenNeeding(board, target, emit); }, [](Mask) { return true; });
    };
    const auto drop = [&](Positions& positions) {
        give(positions.capacity() * sizeof(Mask));
        Positions().swap(positions);
    };
    const auto report = [&](const std::string& note) {
        progress_.Report(ProgressReport{task_, limit_, 0, budget_.Used(), "at least " + std::to_string(atLeast_) + " moves" +
                                                                              (best_ != 0 ? ", at most " + std::to_string(best_) : "") + ", " + note});
    };

    // Back from the finish: the positions one move from it whose regions
    // need that move, and those two moves from it whose regions need both.
    Positions last;
    for (Mask pegs = finish; pegs != 0; pegs &= pegs - 1)
        Moves::Backward(finish, bits::Lowest(pegs), [&](Mask before, int) {
            if (needs(before) == 1) last.push_back(before);
        });
    std::sort(last.begin(), last.end());
    last.erase(std::unique(last.begin(), last.end()), last.end());
    take(last.capacity() * sizeof(Mask));
    report("storing the positions 2 moves back whose regions need both");
    // A pass at a time, each the positions of its share of the hashes: as
    // many passes as it takes for one to fit.
    Positions two;
    for (int passes = 1;; passes *= 2) {
        try {
            for (int pass = 0; pass < passes; ++pass) {
                const auto mine = [&](Mask board) { return passes == 1 || static_cast<int>(Hashed(board) >> (64 - std::countr_zero(static_cast<unsigned>(passes)))) == pass; };
                Positions part = expandWith(last, 16, [&](Mask board, auto&& emit) {
                    for (Mask pegs = board; pegs != 0; pegs &= pegs - 1)
                        Moves::Backward(board, bits::Lowest(pegs), [&](Mask before, int) { emit(before); }, startPegs_);
                }, [&](Mask before) { return needs(before) == 2 && mine(before); });
                if (two.empty()) {
                    two.swap(part);
                } else {
                    take(part.size() * sizeof(Mask));
                    two.insert(two.end(), part.begin(), part.end());
                    drop(part);
                }
            }
            break;
        } catch (const MemoryLimitReached&) {
            drop(two);
            if (passes >= 64) throw;
        }
    }
    // A look-up among them: a short run of the sorted positions found
    // from their highest bits.
    constexpr int IndexBits = 22;
    constexpr int shift = 64 - IndexBits;
    take((std::size_t{1} << IndexBits) * sizeof(std::uint32_t) + 64);
    std::vector<std::uint32_t> index((std::size_t{1} << IndexBits) + 1, 0);
    const auto bucket = [&](Mask board) { return static_cast<std::size_t>(static_cast<std::uint64_t>(Hashed(board)) >> shift); };
    // Sorted by their hash, so that the runs are even.
    sortOnThreads(two, [&](Mask a, Mask b) { return Hashed(a) < Hashed(b); });
    for (const Mask board : two) ++index[bucket(board) + 1];
    for (std::size_t at = 1; at < index.size(); ++at) index[at] += index[at - 1];
    // Before it, a filter of some billions of bits: each position stored
    // sets two bits of one word that its hash picks. Most positions looked
    // up are not there, and one word read tells of all but about one in a
    // hundred. Without it if the budget has no room for it.
    int filterBits = 26;
    while (filterBits < 32 && (std::size_t{1} << filterBits) < 16 * two.size()) ++filterBits;
    const std::size_t filterWords = (std::size_t{1} << filterBits) / 64;
    LargeArray<std::uint64_t> filter;
    // The word of a position and its two bits.
    const auto filterWord = [&](Mask board) { return static_cast<std::size_t>(Hashed(board) >> (64 - (filterBits - 6))); };
    const auto filterMarks = [&](Mask board) {
        const std::uint64_t mixed = (Hashed(board) ^ Hashed(board) >> 31) * 0xD6E8FEB86659FD93ULL;
        return std::uint64_t{1} << (mixed >> 58) | std::uint64_t{1} << (mixed >> 52 & 63);
    };
    if (budget_.Take(filterWords * sizeof(std::uint64_t))) {
        held += filterWords * sizeof(std::uint64_t);
        filter = MakeLargeArray<std::uint64_t>(filterWords);
        // In the hashes' order: each thread's run sets a run of words, sharing only its ends.
        OnThreads(threads, [&](std::size_t thread) {
            for (std::size_t at = two.size() * thread / threads; at < two.size() * (thread + 1) / threads; ++at) {
                std::atomic_ref<std::uint64_t>(filter[filterWord(two[at])]).fetch_or(filterMarks(two[at]), std::memory_order_relaxed);
            }
        });
    }
    // And before both, the patterns of pegs they leave in the corners.
    // A copy on each thread, or on one if the budget has no room for them.
    using Corners = CornerPatterns<Shape, Mask>;
    take(Corners::Bytes);
    Corners corners;
    if (budget_.Take(Corners::Bytes * threads)) {
        held += Corners::Bytes * threads;
        std::vector<Corners> each(threads);
        OnThreads(threads, [&](std::size_t thread) {
            for (std::size_t at = two.size() * thread / threads; at < two.size() * (thread + 1) / threads; ++at) {
                if (at % (std::size_t{1} << 20) == 0) stop::Check();
                each[thread].Add(two[at]);
            }
        });
        for (const Corners& mine : each) corners.Merge(mine);
        give(Corners::Bytes * threads);
    } else {
        for (std::size_t at = 0; at < two.size(); ++at) {
            if (at % (std::size_t{1} << 20) == 0) stop::Check();
            corners.Add(two[at]);
        }
    }
    take(CornerMoves<Shape, Mask>::Bytes);
    const CornerMoves<Shape, Mask> cornerMoves(corners);
    // expand, and three moves from the finish only the positions whose
    // corners one move may bring to those two moves from it.
    const auto expandNear = [&](const Positions& from, int target) {
        if (target != 3) return expand(from, target);
        return expandWith(from, 64, [&](Mask board, auto&& emit) { childrenNeeding(board, target, emit); },
                          [&](Mask after) { return cornerMoves.MayReachAll(after, corners.Missing(after)); });
    };
    const auto twoBack = [&](Mask board) {
        if (!corners.MayHold(board)) return false;
        if (filter) {
            const std::uint64_t marks = filterMarks(board);
            if ((filter[filterWord(board)] & marks) != marks) return false;
        }
        const std::size_t at = bucket(board);
        const auto begin = two.begin() + index[at];
        const auto end = two.begin() + index[at + 1];
        const std::uint64_t key = Hashed(board);
        const auto found = std::lower_bound(begin, end, key, [&](Mask a, std::uint64_t k) { return Hashed(a) < k; });
        for (auto it = found; it != end && Hashed(*it) == key; ++it)
            if (*it == board) return true;
        return false;
    };

    // Forwards: the positions with no slack, move by move.
    std::vector<Positions> tight{{start}};
    for (int moves = 1; moves < limit_; ++moves) {
        tight.push_back(expand(tight.back(), bound - moves));
        if (tight.back().empty()) break;
    }
    // And with them those with one move of slack, move by move, each level
    // whole while the next is likely to fit in half the room left: every
    // place of the spare move up to there at once, for a position that many
    // of them reach is followed once.
    // Each position of the last level stored also has the latest move its
    // spare move can have been (none for those with no slack), and that
    // level is taken the latest places first, as the places apart are.
    constexpr std::uint8_t NoSpare = 0xFF;
    std::vector<Positions> merged{{start}};
    std::vector<std::uint8_t> latest{NoSpare};
    take(latest.capacity());
    for (std::size_t moves = 0; moves < static_cast<std::size_t>(std::min(mostMerged, bound - 3)) && moves + 1 < tight.size(); ++moves) {
        if (moves >= 2) {
            const double next = static_cast<double>(merged[moves].size()) * static_cast<double>(merged[moves].size()) /
                                static_cast<double>(std::max<std::size_t>(1, merged[moves - 1].size()));
            if (3 * next * sizeof(Mask) > static_cast<double>(budget_.Limit() - std::min(budget_.Limit(), budget_.Used())) / 2) break;
        }
        report("storing the positions with one move of slack after move " + std::to_string(moves + 1));
        const std::uint64_t holding = held;
        Positions slack;
        try {
            slack = expand(merged[moves], bound - static_cast<int>(moves));
        } catch (const MemoryLimitReached&) {
            give(held - holding); // what it took went with it
            break;
        }
        const Positions& none = tight[moves + 1];
        take((slack.size() + none.size()) * sizeof(Mask));
        Positions level(slack.size() + none.size());
        {
            // merged a piece at a time, a stop seen between pieces
            auto out = level.begin();
            auto fromNone = none.begin();
            for (auto piece = slack.begin(); piece != slack.end();) {
                stop::Check();
                const auto end = piece + std::min<std::ptrdiff_t>(slack.end() - piece, std::ptrdiff_t{1} << 20);
                const auto noneEnd = std::upper_bound(fromNone, none.end(), *(end - 1));
                out = std::merge(piece, end, fromNone, noneEnd, out);
                piece = end;
                fromNone = noneEnd;
            }
            std::copy(fromNone, none.end(), out);
        }
        drop(slack);
        // A child that keeps the bound of a position with no slack has its
        // spare move now; one that lowers it has its parent's. The latest of
        // its parents'; those with no slack are met by none of them.
        take(level.size());
        std::vector<std::uint8_t> places(level.size(), 0);
        const Positions& parents = merged[moves];
        std::atomic<std::size_t> next{0};
        OnThreads(threads, [&](std::size_t) {
            for (std::size_t at; (at = next.fetch_add(64)) < parents.size();) {
                stop::Check();
                for (std::size_t i = at; i < std::min(parents.size(), at + 64); ++i) {
                    const auto given = static_cast<std::uint8_t>(latest[i] == NoSpare ? moves + 1 : latest[i]);
                    childrenNeeding(parents[i], bound - static_cast<int>(moves), [&](Mask after) {
                        const auto found = std::lower_bound(level.begin(), level.end(), after);
                        std::atomic_ref<std::uint8_t> place(places[static_cast<std::size_t>(found - level.begin())]);
                        for (std::uint8_t seen = place.load(std::memory_order_relaxed); seen < given && !place.compare_exchange_weak(seen, given);) {}
                    });
                }
            }
        });
        std::replace(places.begin(), places.end(), std::uint8_t{0}, NoSpare);
        give(latest.capacity());
        latest.swap(places);
        merged.push_back(std::move(level));
    }
    const int stored = static_cast<int>(merged.size()) - 1;
    // The last level stored in that order: keyed by its place above the
    // board, sorted, and the keys taken off.
    std::vector<std::pair<std::size_t, int>> placeFrom; // where each place begins in it
    {
        constexpr int KeyShift = static_cast<int>(sizeof(Mask)) * 8 - 8;
        static_assert(Shape::Holes < KeyShift);
        Positions& ordered = merged.back();
        for (std::size_t at = 0; at < ordered.size(); ++at) {
            if (at % (std::size_t{1} << 20) == 0) stop::Check();
            ordered[at] |= static_cast<Mask>(NoSpare - latest[at]) << KeyShift;
        }
        give(latest.capacity());
        std::vector<std::uint8_t>().swap(latest);
        sortOnThreads(ordered, std::less<Mask>{});
        for (std::size_t at = 0; at < ordered.size(); ++at) {
            if (at % (std::size_t{1} << 20) == 0) stop::Check();
            const int place = NoSpare - static_cast<int>(ordered[at] >> KeyShift);
            if (placeFrom.empty() || placeFrom.back().second != place) placeFrom.emplace_back(at, place);
            ordered[at] &= (Mask{1} << KeyShift) - 1;
        }
    }

    // The index of the first of `among`, in order, that `is` holds for (its
    // size if none), the threads taking runs of them.
    const auto firstWhere = [&](const Positions& among, auto&& is) {
        alignas(64) std::atomic<std::size_t> first{among.size()};
        alignas(64) std::atomic<std::size_t> next{0}; // apart: it changes all the time
        OnThreads(threads, [&](std::size_t) {
            for (std::size_t at; (at = next.fetch_add(64)) < among.size();) {
                stop::Check();
                for (std::size_t i = at, end = std::min({among.size(), at + 64, first.load(std::memory_order_relaxed)}); i < end; ++i) {
                    if (!is(among[i])) continue;
                    std::size_t seen = first.load();
                    while (i < seen && !first.compare_exchange_weak(seen, i)) {}
                }
            }
        });
        return first.load();
    };
    // Whether a position whose bound is `left`, two or less, is that many
    // moves from the finish.
    const auto onTheWay = [&](Mask board, int left) {
        return left == 2 ? twoBack(board) : left == 1 ? std::binary_search(last.begin(), last.end(), board) : board == finish;
    };
    // The first child of `board` whose bound is `left` and that is that
    // many moves from the finish, or 0. The children of that bound are
    // gathered first and the filter's words of those the corners let
    // through asked for at once, so that the reads from memory overlap.
    const auto childOnTheWay = [&](Mask board, int left) {
        thread_local std::vector<Mask> near;
        near.clear();
        childrenNeeding(board, left, [&](Mask after) { near.push_back(after); });
        if (left == 2 && filter)
            for (const Mask after : near)
                if (corners.MayHold(after)) __builtin_prefetch(&filter[filterWord(after)]);
        for (const Mask after : near)
            if (onTheWay(after, left)) return after;
        return Mask{0};
    };
    // The index of the first of `among` (positions three moves from the
    // finish) with a child two moves from it, or its size. The children of
    // 64 positions at a time are made first, and those whose corners could
    // be two moves from the finish kept (nearly none), each word of the
    // filter asked for as its child is kept, so that the reads from memory
    // overlap the work and one another. A child that is there needs two
    // moves, so the bound of each is not asked.
    const auto firstThreeBack = [&](const Positions& among) {
        alignas(64) std::atomic<std::size_t> first{among.size()};
        alignas(64) std::atomic<std::size_t> next{0}; // apart: it changes all the time
        OnThreads(threads, [&](std::size_t) {
            std::vector<std::pair<Mask, std::size_t>> near; // each child and the index of its parent
            for (std::size_t at; (at = next.fetch_add(64)) < among.size();) {
                stop::Check();
                near.clear();
                for (std::size_t i = at, end = std::min({among.size(), at + 64, first.load(std::memory_order_relaxed)}); i < end; ++i) {
                    const Mask board = among[i];
                    const unsigned missing = corners.Missing(board); // each passed MayReachAll as it was made
                    childrenNeeding(board, 2, [&](Mask after) {
                        if (!corners.MayHoldAfter(after, after ^ board, missing)) return;
                        if (filter) __builtin_prefetch(&filter[filterWord(after)]);
                        near.emplace_back(after, i);
                    }, true);
                }
                for (const auto& [after, i] : near) {
                    if (!twoBack(after)) continue;
                    std::size_t seen = first.load();
                    while (i < seen && !first.compare_exchange_weak(seen, i)) {}
                    break;
                }
            }
        });
        return first.load();
    };
    const auto parentIn = [&](const Positions& among, Mask child) {
        const std::size_t at = firstWhere(among, [&](Mask board) {
            bool is = false;
            children(board, [&](Mask after) { is = is || after == child; });
            return is;
        });
        if (at == among.size()) throw std::logic_error("a position of the search has no parent in the level before");
        return among[at];
    };

    // The spare move after move m, the latest first, down to the last level
    // stored whole, which takes every place up to it. A search kept part of
    // the way goes on from where it was, if it stored its levels alike.
    const bool goOn = spare_.Limit == limit_ && spare_.Stored == stored && spare_.Place < static_cast<int>(tight.size());
    // Kept after each place, and about every 64th part of a place. Not
    // spread: the ranks may store different levels, and so keep at
    // different places.
    const auto keepAt = [&](int m, std::size_t from, std::size_t batch) {
        if (spread_) return;
        spare_ = CheckpointSpare{limit_, stored, m, from, batch};
        Keep();
    };
    Positions line; // the positions of the game found, from its last backwards
    for (int m = static_cast<int>(tight.size()) - 1; m >= stored && line.empty(); --m) {
        if (goOn && m > spare_.Place) continue;
        const bool resumed = goOn && m == spare_.Place;
        const int kept = bound - m; // the bound after move m + 1
        const std::vector<Positions>& levelsBefore = m == stored ? merged : tight;
        const Positions& before = levelsBefore[static_cast<std::size_t>(m)];
        const std::string place = m == stored && m > 0 ? "the spare move at move " + std::to_string(m + 1) + " or before" : "the spare move " + std::to_string(m + 1);
        if (kept <= 2) {
            // The spare move ends two moves or fewer from the finish: its
            // children are looked up as they come.
            report(place + ": " + Grouped(before.size()) + " positions before it");
            if (const std::size_t at = firstWhere(before, [&](Mask board) { return childOnTheWay(board, kept) != 0; }); at < before.size()) {
                line.push_back(childOnTheWay(before[at], kept));
                line.push_back(before[at]);
            }
        }
        // Else a batch of them at a time, about as many as lead to a few
        // million positions three moves from the end (`batchMade`).
        std::size_t batch = resumed ? spare_.Batch : 16;
        for (std::size_t from = resumed ? spare_.From : 0; kept > 2 && from < before.size() && line.empty();) {
            std::string now = place;
            if (m == stored && m > 0) {
                const auto at = std::upper_bound(placeFrom.begin(), placeFrom.end(), std::pair<std::size_t, int>{from, NoSpare + 1});
                const int latestHere = std::prev(at)->second;
                now = "the spare move at move " + std::to_string(latestHere == NoSpare ? m + 1 : latestHere) + " or before";
            }
            report(now + ": " + Grouped(from) + " of " + Grouped(before.size()) + " positions before it");
            Positions parents(before.begin() + static_cast<std::ptrdiff_t>(from),
                              before.begin() + static_cast<std::ptrdiff_t>(std::min(before.size(), from + batch)));
            take(parents.capacity() * sizeof(Mask));
            std::vector<Positions> levels;
            levels.push_back(expandNear(parents, kept));
            drop(parents);
            for (int left = kept; left > 3; --left) levels.push_back(expandNear(levels.back(), left - 1));
            // The first of them three moves from the end, in order, with a
            // child two moves from it; and back from there a parent in each
            // level, the first in order.
            const Positions& three = levels.back();
            if (const std::size_t at = firstThreeBack(three); at < three.size()) {
                Mask board = three[at];
                line.push_back(childOnTheWay(board, 2));
                line.push_back(board);
                for (std::size_t level = levels.size() - 1; level-- > 0;) line.push_back(board = parentIn(levels[level], board));
                line.push_back(parentIn(before, board));
            }
            std::size_t made = 0;
            for (auto& level : levels) {
                made = level.size();
                drop(level);
            }
            const std::size_t done = from;
            from += batch;
            // The next batch as large as keeps its last level to that.
            const double each = static_cast<double>(made) / static_cast<double>(std::max<std::size_t>(1, std::min(batch, before.size())));
            batch = static_cast<std::size_t>(std::clamp(batchMade / std::max(each, 1e-3), 16.0, 1e6));
            if (line.empty() && from < before.size() && done * 64 / before.size() != from * 64 / before.size()) keepAt(m, from, batch);
        }
        if (line.empty() && m > stored) keepAt(m - 1, 0, 16);
        // The positions back to the start.
        for (int moves = m - 1; moves >= 0 && !line.empty(); --moves) line.push_back(parentIn(levelsBefore[static_cast<std::size_t>(moves)], line.back()));
    }
    spare_ = {}; // every place taken: what follows is of another limit, or the answer
    if (line.empty()) return std::nullopt;
    // From the start to the finish: the positions in order, the moves between them.
    std::reverse(line.begin(), line.end());
    // The moves left from the last position found: two, one or none.
    const int left = line.back() == finish ? 0 : std::binary_search(last.begin(), last.end(), line.back()) ? 1 : 2;
    if (left == 2) {
        Mask one = 0;
        children(line.back(), [&](Mask after) {
            if (one == 0 && std::binary_search(last.begin(), last.end(), after)) one = after;
        });
        line.push_back(one);
    }
    if (left >= 1) line.push_back(finish);
    std::vector<Id> jumps;
    for (std::size_t at = 0; at + 1 < line.size(); ++at) {
        bool done = false;
        for (Mask pegs = line[at]; pegs != 0 && !done; pegs &= pegs - 1)
            Moves::Forward(line[at], bits::Lowest(pegs), [&](Mask after, int, std::span<const Id> chain) {
                if (done || after != line[at + 1]) return;
                jumps.insert(jumps.end(), chain.begin(), chain.end());
                done = true;
            });
        if (!done) throw std::logic_error("two positions of the game found are not a move apart");
    }
    return Game{ResultLine(1, Moves::Text(jumps)), HoleOf(start), finish_};
}

} // namespace pegmoor::shortest
