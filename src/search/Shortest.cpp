#include "Shortest.h"

#include "Canonical.h"
#include "Chains.h"
#include "Classes.h"
#include "MovesLeft.h"
#include "PositionSketch.h"
#include "PartedTable.h"
#include "PositionTable.h"
#include "Reach.h"
#include "ResultLine.h"
#include "SharedSeen.h"
#include "Solve.h"
#include "Stop.h"

#include <algorithm>
#include <bit>
#include <array>
#include <atomic>
#include <exception>
#include <limits>
#include <stdexcept>
#include <mutex>
#include <new>
#include <memory>
#include <thread>
#include <vector>

namespace pegmoor {

namespace {

// Where the games searched for begin and end.
struct Ends {
    std::vector<std::uint64_t> Starts;
    std::uint64_t Finishes = 0; // the holes the last peg may end in
    // Whether the starts and the finishes are each closed under the
    // symmetries of the triangle: then a position and its images are one.
    bool Symmetric = false;
};

template <int Rows>
class ShortestSearch {
public:
    using Mask = std::uint64_t;
    using Moves = Chains<Rows>;
    using Shape = Geometry<Rows>;

    ShortestSearch(Ends ends, MemoryBudget& budget, Progress& progress, std::string task)
        : starts_(std::move(ends.Starts)), finishes_(ends.Finishes), symmetric_(ends.Symmetric),
          finish_(std::popcount(finishes_) == 1 ? std::countr_zero(finishes_) : 0), budget_(budget), progress_(progress),
          task_(!task.empty() ? std::move(task)
                : finish_ != 0 ? "fewest moves to hole " + std::to_string(finish_)
                               : "fewest moves over every problem"),
          back_(budget), workers_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8))
    {
        if (finish_ != 0) corner_ &= ~finishes_;
    }

    Shortest Run()
    {
        if (starts_.size() == 1 && finish_ != 0) {
            if (const std::string why = MarksForbid<Rows>(starts_[0], finish_, "the start"); !why.empty()) return Impossible(why);
            if (starts_[0] == finishes_) return Found(0, Game{ResultLine(1, ""), HoleOf(starts_[0]), finish_});
        }
        try {
            // The finishes: no move follows them, so none can merge with the last.
            std::uint64_t finishes = 0;
            for (Mask holes = finishes_; holes != 0; holes &= holes - 1) {
                auto [entry, fresh] = back_.Insert(Key(holes & -holes).first, 0);
                if (!fresh) continue;
                *entry.Data = 0;
                ++finishes;
            }
            levelSizes_.push_back(finishes);
            // No limit below what the regions of every start ask for needs a search.
            atLeast_ = starts_.empty() ? 1 : std::numeric_limits<int>::max();
            for (const Mask start : starts_) atLeast_ = std::min(atLeast_, std::max(1, MovesNeeded(start, 0)));
            int guided = -1; // the levels the guide last had
            for (int moves = atLeast_;; ++moves) {
                while (!backDone_ && !backFull_ && WorthExtending()) TryExtend();
                if (Levels() > guided) {
                    Guide();
                    if (best_ == 0) AnyGame();
                    guided = Levels();
                }
                if (best_ != 0 && moves >= best_) return Found(best_, bestGame_);
                limit_ = moves;
                depth_ = std::max(0, moves - Levels());
                if (Worker& found = Search(); found.Found) return Found(moves, WholeGame(found.Start, found.Path, found.Meets));
                if (!cut_) return Impossible("every game from the start was tried");
                atLeast_ = moves + 1;
                Report();
            }
        } catch (const MemoryLimitReached&) {
            return OutOfMemory();
        } catch (const std::bad_alloc&) {
            return OutOfMemory();
        } catch (const stop::Requested&) {
            return Stopped(Shortest::Kind::Stopped);
        }
    }

    // Run, then Collect when it found the fewest moves; a stop or the
    // memory limit while listing leaves what was proved.
    ShortestProblems RunAndCollect()
    {
        ShortestProblems result{Run(), {}};
        if (result.Fewest.What != Shortest::Kind::Found) return result;
        const auto outOfMemory = [&] {
            result.Fewest.What = Shortest::Kind::OutOfMemory;
            result.Fewest.Why = MemoryLimitWhy();
        };
        try {
            result.Problems = Collect(result.Fewest.Moves);
        } catch (const MemoryLimitReached&) {
            outOfMemory();
        } catch (const std::bad_alloc&) {
            outOfMemory();
        } catch (const stop::Requested&) {
            result.Fewest.What = Shortest::Kind::Stopped;
        }
        return result;
    }

    // After Run found the fewest moves over every problem, `moves`: every
    // problem that a game of that many moves solves. For each kind of start
    // (one start of each set a symmetry maps onto each other), a whole search
    // notes every finish its games end in, on every thread; then the tasks
    // are searched again in order on one thread, up to the last in which the
    // threads first met one of those finishes, and the first game met to
    // each is kept: the same games on every run. One game stands for a
    // finish and its images under the symmetries that keep the start.
    std::vector<ShortestProblem> Collect(int moves)
    {
        collect_ = true;
        limit_ = moves;
        depth_ = std::max(0, moves - Levels());
        empty_ = std::make_unique<SharedSeen>(budget_, std::max<std::uint64_t>(lastNodes_, 1 << 16));
        const std::vector<Mask> starts = starts_;
        kinds_ = static_cast<int>(std::count_if(starts.begin(), starts.end(), [&](Mask start) { return Key(start).first == start; }));
        std::vector<ShortestProblem> problems;
        for (const Mask start : starts) {
            if (Key(start).first != start) continue;
            ++kind_;
            starts_ = {start};
            const int hole = HoleOf(start);
            keeps_.clear();
            for (int turn = 1; turn < 6; ++turn)
                if (Canonical<Rows>::Hole(turn, hole) == hole) keeps_.push_back(turn);
            target_ = 0;
            reached_.store(0);
            Mask allowed = 0;
            for (int finish = 1; finish <= Shape::Holes; ++finish)
                if (Classes<Rows>::Of(start) == Classes<Rows>::WeightOf(finish)) allowed |= Shape::Bit(finish);
            open_.store(allowed);
            for (auto& task : firstTask_) task.store(NoTask);
            Report();
            CollectFrom(workers_.size(), NoTask);
            const Mask reached = reached_.load();
            if (reached == 0) continue;
            std::size_t last = 0;
            for (Mask finishes = reached; finishes != 0; finishes &= finishes - 1)
                last = std::max(last, firstTask_[static_cast<std::size_t>(std::countr_zero(finishes))].load());
            target_ = reached;
            open_.store(target_);
            games_.clear();
            if (!CollectFrom(1, last)) throw std::logic_error("a finish met in a search was not met again in the same tasks");
            problems.insert(problems.end(), games_.begin(), games_.end());
        }
        empty_.reset();
        return problems;
    }

private:
    static constexpr std::size_t NoTask = std::numeric_limits<std::size_t>::max();

    struct Child {
        int Score;
        int Pegs;
        Mask Board;
        Mask Landed;
        Mask Key;         // the position that stands for it
        std::uint32_t At; // its jumps in the arena
        std::uint8_t Length;
        std::uint8_t Turn; // the symmetry that maps it onto its key
    };

    // A whole game, for the answer.
    struct Game {
        std::string Line;
        int Start = 0;
        int Finish = 0;
    };

    struct Junction {
        Mask Board = 0;
        Mask Landed = 0;
        int Level = 0;
        bool Merged = false;
    };

    // Lower is more promising: fewer pegs, fewer of them on the corners and edges.
    int Score(const Child& child) const
    {
        return child.Pegs * 16 + std::popcount(child.Board & corner_) * 12 + std::popcount(child.Board & edge_) * 2;
    }

    int Levels() const { return static_cast<int>(levels_); }

    static int HoleOf(Mask start) { return std::countr_zero(~start & Shape::Full); }

    // The position stored for `board`, and the symmetry that maps `board` onto it.
    std::pair<Mask, int> Key(Mask board) const
    {
        if (!symmetric_) return {board, 0};
        return Canonical<Rows>::Least(board);
    }

    // The image of a one-hole mask (or of none) under symmetry `turn`.
    static Mask TurnHole(int turn, Mask hole)
    {
        if (turn == 0 || hole == 0) return hole;
        return Mask{1} << Canonical<Rows>::Hole(turn, std::countr_zero(hole));
    }

    // The fewest moves still needed, from the regions that only a move of
    // their own can break into (see MovesLeft.h).
    static int MovesNeeded(Mask board, Mask landed) { return MovesLeft<Rows>::AtLeast(board, landed); }

    // The finishes a game is looked for to. While listing: first those the
    // start's marks allow (see Classes.h), the same for every position of
    // its games; then, again in order, those still without a game.
    Mask Wanted() const { return collect_ ? open_.load(std::memory_order_relaxed) : finishes_; }

    // False only when the pegs can never put one on any finish.
    bool MayFinish(Mask board) const
    {
        if (finish_ != 0) return Reach<Rows>::MayReach(board, finish_);
        const Mask wanted = Wanted();
        if ((wanted & board) != 0) return true; // a peg stands there already
        for (Mask holes = wanted; holes != 0; holes &= holes - 1)
            if (Reach<Rows>::MayReach(board, std::countr_zero(holes))) return true;
        return false;
    }

    Shortest Found(int moves, const Game& game) const
    {
        Shortest found{Shortest::Kind::Found, moves, moves, moves, game.Line, {}};
        found.Start = game.Start;
        found.Finish = game.Finish;
        return found;
    }

    Shortest Stopped(Shortest::Kind kind) const
    {
        Shortest stopped{kind, 0, atLeast_, best_, bestGame_.Line, {}};
        stopped.Start = bestGame_.Start;
        stopped.Finish = bestGame_.Finish;
        return stopped;
    }

    Shortest OutOfMemory() const
    {
        Shortest stopped = Stopped(Shortest::Kind::OutOfMemory);
        stopped.Why = MemoryLimitWhy();
        return stopped;
    }

    std::string MemoryLimitWhy() const { return "the memory limit (" + DescribeBytes(budget_.Limit()) + ") stopped the search"; }

    Shortest Impossible(std::string why) const
    {
        return Shortest{Shortest::Kind::Impossible, 0, 0, 0, {}, "no game from the start leaves its last peg in hole " +
                                                                      std::to_string(finish_) + ": " + std::move(why)};
    }

    void Report() const
    {
        if (collect_) {
            progress_.Report(ProgressReport{task_, limit_, (seen_ ? seen_->size() : 0) + back_.size(), budget_.Used(),
                                            "every problem of " + std::to_string(limit_) + " moves: start " +
                                                std::to_string(kind_) + " of " + std::to_string(kinds_)});
            return;
        }
        std::string note = "at least " + std::to_string(atLeast_) + (atLeast_ == 1 ? " move" : " moves");
        if (best_ != 0) note += ", at most " + std::to_string(best_);
        note += ", " + std::to_string(levels_) + (levels_ == 1 ? " move" : " moves") + " back stored";
        if (storing_ != 0) note += ", storing " + std::to_string(storing_) + " moves back";
        progress_.Report(ProgressReport{task_, limit_, (seen_ ? seen_->size() : 0) + back_.size(), budget_.Used(), note});
    }

    // The children of `board`, one move each, their jumps in `arena`; in the
    // order of the pegs and their jumps, unscored: the callers score and sort
    // them where the order matters.
    void ChildrenOf(Mask board, Mask landed, std::vector<Child>& children, std::vector<std::uint8_t>& arena) const
    {
        children.clear();
        arena.clear();
        const int pegs = std::popcount(board);
        // A peg just landed goes on within the same move, as a longer chain.
        for (Mask movers = board & ~landed; movers != 0; movers &= movers - 1) {
            Moves::Forward(board, std::countr_zero(movers), [&](Mask after, int to, std::span<const std::uint8_t> jumps) {
                // While listing, the search records positions as they stand,
                // and those with more pegs than any stored one need no key.
                const bool keyed = !collect_ || pegs - static_cast<int>(jumps.size()) <= mostPegs_;
                const auto [key, turn] = keyed ? Key(after) : std::pair<Mask, int>{after, 0};
                children.push_back(Child{0, pegs - static_cast<int>(jumps.size()), after, Mask{1} << to, key,
                                         static_cast<std::uint32_t>(arena.size()), static_cast<std::uint8_t>(jumps.size()),
                                         static_cast<std::uint8_t>(turn)});
                arena.insert(arena.end(), jumps.begin(), jumps.end());
            });
        }
    }

    // A beam search, move by move: the positions that look closest to the
    // end (fewest pegs, fewest on the corners and edges) go on. A position
    // among the stored levels completes a game at once; the best such game
    // is an upper bound. On 45 and 55 holes a beam five times as wide finds
    // a game a move shorter (19 moves from 50 to 37 on 55, where 20,000
    // positions find 20), within one of the fewest.
    void Guide()
    {
        const std::size_t Width = Rows >= 9 ? 100000 : 20000;
        struct Node {
            Mask Board;
            Mask Landed;
            std::int64_t Parent; // for a start, -1 - its index among the starts
            std::uint32_t At;    // its move's jumps in `jumps`
            std::uint8_t Length;
        };
        struct Candidate {
            Child Made;
            std::size_t Parent;
        };
        std::vector<Node> nodes;
        std::vector<std::uint8_t> jumps;
        std::vector<std::size_t> level;
        PositionTable<> seen(budget_);
        for (std::size_t at = 0; at < starts_.size(); ++at) {
            if (!seen.Insert(Key(starts_[at]).first, 0).second) continue;
            level.push_back(nodes.size());
            nodes.push_back(Node{starts_[at], 0, -1 - static_cast<std::int64_t>(at), 0, 0});
        }
        std::vector<Child> children;
        std::vector<std::uint8_t> arena;
        std::vector<Candidate> candidates;
        std::vector<std::uint8_t> candidateJumps;
        for (int move = 1; !level.empty() && (best_ == 0 || move < best_); ++move) {
            stop::Check();
            candidates.clear();
            candidateJumps.clear();
            for (const std::size_t at : level) {
                ChildrenOf(nodes[at].Board, nodes[at].Landed, children, arena);
                for (const Child& child : children)
                    if (child.Pegs <= mostPegs_) sketch_.Prefetch(child.Key);
                for (const Child& child : children) {
                    if (const auto entry = Stored(child); entry.Key != nullptr) {
                        const bool merged = (TurnHole(child.Turn, child.Landed) & *entry.Data) != 0;
                        const int moves = move + entry.Tag() - (merged ? 1 : 0);
                        if (best_ != 0 && moves >= best_) continue;
                        std::vector<std::uint8_t> line(arena.begin() + child.At, arena.begin() + child.At + child.Length);
                        std::int64_t up = static_cast<std::int64_t>(at);
                        for (; nodes[static_cast<std::size_t>(up)].Parent >= 0; up = nodes[static_cast<std::size_t>(up)].Parent) {
                            const Node& node = nodes[static_cast<std::size_t>(up)];
                            line.insert(line.begin(), jumps.begin() + node.At, jumps.begin() + node.At + node.Length);
                        }
                        const Mask start = starts_[static_cast<std::size_t>(-1 - nodes[static_cast<std::size_t>(up)].Parent)];
                        best_ = moves;
                        bestGame_ = WholeGame(start, std::move(line), Junction{child.Board, child.Landed, entry.Tag(), merged});
                        Report();
                        continue;
                    }
                    Child made = child;
                    made.Score = Score(child);
                    made.At = static_cast<std::uint32_t>(candidateJumps.size());
                    candidateJumps.insert(candidateJumps.end(), arena.begin() + child.At, arena.begin() + child.At + child.Length);
                    candidates.push_back(Candidate{made, at});
                }
            }
            std::stable_sort(candidates.begin(), candidates.end(),
                             [](const Candidate& a, const Candidate& b) { return a.Made.Score < b.Made.Score; });
            level.clear();
            for (const Candidate& candidate : candidates) {
                if (level.size() == Width) break;
                if (!seen.Insert(candidate.Made.Key, 0).second) continue;
                level.push_back(nodes.size());
                nodes.push_back(Node{candidate.Made.Board, candidate.Made.Landed, static_cast<std::int64_t>(candidate.Parent),
                                     static_cast<std::uint32_t>(jumps.size()), candidate.Made.Length});
                jumps.insert(jumps.end(), candidateJumps.begin() + candidate.Made.At,
                             candidateJumps.begin() + candidate.Made.At + candidate.Made.Length);
            }
        }
    }

    // When the guide finds nothing: any game to the finish, from the
    // depth-first search of --solve, as a first upper bound. Its memory is
    // kept small, which also keeps it short where no game exists.
    void AnyGame()
    {
        if (starts_.size() != 1 || finish_ == 0) return;
        const std::uint64_t room = std::min<std::uint64_t>(std::uint64_t{64} << 20, budget_.Limit() - budget_.Used());
        if (!budget_.Take(room)) return;
        MemoryBudget small(room);
        const Solution any = SolvePosition<Rows>(starts_[0], finish_, small);
        budget_.Give(room);
        if (any.What != Solution::Kind::Found) return;
        best_ = any.Moves;
        bestGame_ = Game{any.Line, HoleOf(starts_[0]), finish_};
        Report();
    }

    // A position the search forwards visits costs about as much as this
    // many moves taken back: some twenty moves are tried from it, and each
    // is looked up, scored and sorted.
    static constexpr double ForwardCost = 100;

    // Whether one more level backwards costs less than it saves: it lets
    // the next search forwards stop a move sooner, and a search a move
    // deeper visits several times as many positions. The level costs the
    // moves taken back from each of the newest positions, as many as the
    // last level took from each. Its
    // size is guessed from how the levels grew so far, and it must leave
    // room in the budget. Everything it is decided on comes out the same on
    // every run.
    bool WorthExtending() const
    {
        const double newest = static_cast<double>(levelSizes_.back());
        if (newest <= 1024) return true;
        const double cost = newest * backBranching_;
        if (cost > static_cast<double>(lastNodes_) * forwardGrowth_ * ForwardCost) return false;
        // The first level back from a peg or two says little of the rest,
        // and the levels grow more slowly as they fill the board.
        const double growth = levelSizes_.size() < 3 ? 32.0
                                                     : std::min(32.0, static_cast<double>(levelSizes_.back()) /
                                                                          static_cast<double>(levelSizes_[levelSizes_.size() - 2]));
        const double next = newest * growth;
        // A stored position costs its slot and its share of the empty ones.
        const double bytes = next * 2 * (sizeof(Mask) * 2);
        return bytes <= static_cast<double>(budget_.Limit() - budget_.Used()) * 3 / 4;
    }

    // The next backward level: every position from which one move leads to
    // the newest level, with the holes its first move can start from.
    void Extend()
    {
        const int level = Levels() + 1;
        constexpr std::size_t Parts = PartedTable<Mask>::Count;
        const std::size_t threads = workers_.size();
        // A move taken back: the position before it, and the hole it started from.
        struct Back {
            Mask Before;
            int From;
        };
        // The newest level, read back from the table: it is not kept between
        // levels, since the searches need the table only. Its room in the
        // budget goes back however this ends.
        const std::uint64_t bytes = levelSizes_.back() * sizeof(Mask);
        if (!budget_.Take(bytes)) throw MemoryLimitReached();
        struct GiveBack {
            MemoryBudget& Budget;
            std::uint64_t Bytes;
            ~GiveBack() { Budget.Give(Bytes); }
        } giveBack{budget_, bytes};
        const std::vector<Mask> newest = Level(Levels());
        // For each thread, the moves it took back, by the part of the position they lead to.
        std::vector<std::array<std::vector<Back>, Parts>> found(threads);
        std::array<std::uint64_t, Parts> made{}; // the new positions of each part
        std::vector<std::uint64_t> taken(threads, 0);
        std::vector<int> most(threads, mostPegs_);
        // The newest level a slice at a time: the threads take moves back
        // from a share of the slice each, then store the positions, a part
        // each. What each part receives, and in which order, does not depend
        // on the threads' timing, so neither does the next level.
        constexpr std::size_t Slice = std::size_t{1} << 14;
        // The progress line says which level is being stored, until it is.
        storing_ = level;
        struct Storing {
            int& Level;
            ~Storing() { Level = 0; }
        } storing{storing_};
        for (std::size_t begin = 0; begin < newest.size(); begin += Slice) {
            stop::Check();
            Report();
            const std::size_t count = std::min(Slice, newest.size() - begin);
            OnThreads(threads, [&](std::size_t thread) {
                for (auto& part : found[thread]) part.clear();
                const std::size_t first = begin + count * thread / threads;
                const std::size_t last = begin + count * (thread + 1) / threads;
                for (std::size_t at = first; at < last; ++at) {
                    // A position of a large board can have thousands of moves to take back.
                    if ((at & 255) == 0) stop::Check();
                    const Mask board = newest[at];
                    const Mask starts = *back_.Find(board).Data;
                    for (Mask pegs = board & ~starts; pegs != 0; pegs &= pegs - 1) {
                        Moves::Backward(board, std::countr_zero(pegs), [&](Mask before, int from) {
                            ++taken[thread];
                            const auto [key, turn] = Key(before);
                            found[thread][PartedTable<Mask>::PartOf(key)].push_back(
                                Back{key, turn == 0 ? from : Canonical<Rows>::Hole(turn, from)});
                        });
                    }
                }
            });
            OnThreads(threads, [&](std::size_t thread) {
                for (std::size_t part = thread; part < Parts; part += threads) {
                    auto& table = back_.Part(part);
                    for (std::size_t from = 0; from < threads; ++from) {
                        const std::vector<Back>& backs = found[from][part];
                        for (std::size_t at = 0; at < backs.size(); ++at) {
                            // A slice of a large board takes back millions of moves.
                            if ((at & 4095) == 0) stop::Check();
                            if (at + 8 < backs.size()) table.Prefetch(backs[at + 8].Before);
                            const Back& back = backs[at];
                            auto [entry, fresh] = table.Insert(back.Before, static_cast<std::uint8_t>(level));
                            if (fresh) {
                                *entry.Data = Mask{1} << back.From;
                                ++made[part];
                                most[thread] = std::max(most[thread], std::popcount(back.Before));
                            } else if (entry.Tag() == level) {
                                *entry.Data |= Mask{1} << back.From;
                            }
                        }
                    }
                }
            });
        }
        found.clear();
        storing_ = 0;
        std::uint64_t size = 0;
        for (const std::uint64_t part : made) size += part;
        std::uint64_t moves = 0;
        for (std::size_t thread = 0; thread < threads; ++thread) {
            moves += taken[thread];
            mostPegs_ = std::max(mostPegs_, most[thread]);
        }
        // From a few positions only (the finishes), the moves taken back say little of the next level's.
        if (newest.size() >= 1024) backBranching_ = static_cast<double>(moves) / static_cast<double>(newest.size());
        levelSizes_.push_back(size);
        levels_ = level;
        sketch_.Reset(back_.size());
        OnThreads(threads, [&](std::size_t thread) {
            for (std::size_t part = thread; part < Parts; part += threads) {
                stop::Check();
                back_.Part(part).ForEach([&](Mask board, std::uint8_t, Mask) { sketch_.Add(board); });
            }
        });
        backDone_ = size == 0; // every position that leads to a finish is stored
        Report();
    }

    // The positions of a level, in the order of the table's parts and slots:
    // the same on every run, since so is every level before it.
    std::vector<Mask> Level(int level) const
    {
        std::vector<Mask> positions;
        positions.reserve(levelSizes_[static_cast<std::size_t>(level)]);
        for (std::size_t part = 0; part < PartedTable<Mask>::Count; ++part)
            back_.Part(part).ForEach([&](Mask board, std::uint8_t tag, Mask) {
                if (tag == level) positions.push_back(board);
            });
        return positions;
    }

    // The next level, if it fits in the budget; if it does not, what was
    // stored of it goes, and the search goes on with the levels it had.
    void TryExtend()
    {
        try {
            Extend();
        } catch (const MemoryLimitReached&) {
            DropLevel(Levels() + 1);
        } catch (const std::bad_alloc&) {
            DropLevel(Levels() + 1);
        }
    }

    void DropLevel(int level)
    {
        backFull_ = true;
        // The sketch is made at the end of a level, so it still holds the levels kept.
        for (std::size_t part = 0; part < PartedTable<Mask>::Count; ++part)
            back_.Part(part).DropWhere([&](Mask, std::uint8_t tag) { return tag == level; });
        Report();
    }

    // Runs work(thread) on `threads` threads, this one among them, and
    // passes on the first exception any of them threw.
    template <typename Work>
    static void OnThreads(std::size_t threads, Work&& work)
    {
        std::vector<std::exception_ptr> failed(threads);
        const auto guarded = [&](std::size_t thread) {
            try {
                work(thread);
            } catch (...) {
                failed[thread] = std::current_exception();
            }
        };
        std::vector<std::thread> helpers;
        for (std::size_t thread = 1; thread < threads; ++thread) helpers.emplace_back(guarded, thread);
        guarded(0);
        for (std::thread& helper : helpers) helper.join();
        for (const std::exception_ptr& failure : failed)
            if (failure) std::rethrow_exception(failure);
    }

    // What one thread of the search holds.
    struct Worker {
        // For each depth, its children; sized once, since the frames above
        // hold on to theirs.
        std::vector<std::vector<Child>> Children = std::vector<std::vector<Child>>(Geometry<Rows>::Holes + 1);
        std::vector<std::vector<std::uint8_t>> Arenas = std::vector<std::vector<std::uint8_t>>(Geometry<Rows>::Holes + 1);
        std::vector<Mask> Keys;         // the children of a last position, as stored
        std::vector<std::uint8_t> Path; // the jumps from the start
        Mask Start = 0;                 // the start of the path
        std::uint64_t Nodes = 0;
        bool Cut = false;
        bool Found = false;
        Junction Meets;
        std::size_t Task = 0;           // the task under way
        std::vector<std::uint8_t> Tail; // listing: from the junction to the finish wanted
        int Finish = 0;                 // and that finish
        std::uint64_t Noted = 0;        // listing: the junctions that met a finish
    };

    // A position a few moves from a start, where a thread takes over.
    struct Task {
        Mask Board;
        Mask Landed;
        Mask Start;
        std::vector<std::uint8_t> Path;
    };

    // One search with the depth limit limit_: its first few moves are laid
    // out as tasks, and the threads take the tasks in turn and search on
    // from them, sharing what they have seen. The worker that found a game,
    // or one that did not.
    Worker& Search()
    {
        for (Worker& worker : workers_) worker = Worker{};
        cut_ = false;
        Worker& first = workers_.front();
        for (const Mask start : starts_) {
            first.Start = start;
            if (Joins(first, start, Key(start), 0, 0)) return first;
        }
        if (backDone_ && std::none_of(starts_.begin(), starts_.end(), [&](Mask start) { return back_.Find(Key(start).first).Key != nullptr; }))
            return first; // no finish can be reached at all
        // A search one move deeper than the last visits several times as
        // many positions; the record starts at twice and grows when they
        // are more.
        const std::uint64_t expected = std::max<std::uint64_t>(lastNodes_ * (depth_ > lastDepth_ ? 2 : 1), 1 << 16);
        seen_ = std::make_unique<SharedSeen>(budget_, expected);
        tasks_.clear();
        split_ = std::clamp(depth_ - 3, 0, 3);
        {
            PositionTable<> laid(budget_);
            for (const Mask start : starts_) {
                first.Start = start;
                first.Path.clear();
                if (Lay(first, laid, start, 0, 0)) {
                    seen_.reset();
                    return first;
                }
            }
        }

        std::size_t found = RunTasks(workers_.size());
        if (found < tasks_.size() && workers_.size() > 1) {
            // Which game the threads find first depends on their timing: the
            // tasks again, in order, on one thread, find the same game on
            // every run, and find one by the task where the threads did. The
            // positions the threads settled are not searched again: nothing
            // is to be found from them, so the first game is the same.
            settled_ = std::move(seen_);
            // It visits about as many positions as the threads did, often far fewer than expected.
            seen_ = std::make_unique<SharedSeen>(budget_, std::max<std::uint64_t>(settled_->size(), 1 << 16));
            for (Worker& worker : workers_) worker = Worker{};
            tasks_.resize(found + 1);
            found = RunTasks(1);
            settled_.reset();
        }
        const std::uint64_t visited = seen_->size();
        seen_.reset();
        if (outOfMemory_) throw MemoryLimitReached();
        stop::Check();
        if (found < tasks_.size()) return first;
        if (lastNodes_ > 0 && depth_ > lastDepth_)
            forwardGrowth_ = std::clamp(static_cast<double>(visited) / static_cast<double>(lastNodes_), 2.0, 64.0);
        lastNodes_ = visited;
        lastDepth_ = depth_;
        for (Worker& worker : workers_) cut_ = cut_ || worker.Cut;
        return first;
    }

    // The tasks on `threads` threads, each task taken by the next thread
    // free. The first task in which a game was found, with that game in the
    // first worker; or the number of tasks, when none was.
    std::size_t RunTasks(std::size_t threads)
    {
        stop_.store(false);
        outOfMemory_.store(false);
        std::atomic<std::size_t> next{0};
        std::atomic<std::size_t> found{tasks_.size()};
        auto work = [&](Worker& worker) {
            try {
                for (std::size_t at; !stop_.load(std::memory_order_relaxed) && (at = next.fetch_add(1)) < tasks_.size();) {
                    worker.Path = tasks_[at].Path;
                    worker.Start = tasks_[at].Start;
                    worker.Task = at;
                    const Mask board = tasks_[at].Board;
                    if (Explore(worker, board, SeenKey(board, Key(board).first), tasks_[at].Landed, split_) == Outcome::Found) {
                        worker.Found = true;
                        std::size_t was = found.load();
                        while (at < was && !found.compare_exchange_weak(was, at)) {}
                        stop_.store(true);
                    }
                }
            } catch (const MemoryLimitReached&) {
                outOfMemory_.store(true);
                stop_.store(true);
            } catch (const std::bad_alloc&) {
                outOfMemory_.store(true);
                stop_.store(true);
            } catch (const stop::Requested&) {
                stop_.store(true);
            }
        };
        std::vector<std::thread> helpers;
        for (std::size_t helper = 1; helper < threads && helper < tasks_.size(); ++helper)
            helpers.emplace_back(work, std::ref(workers_[helper]));
        work(workers_.front());
        for (std::thread& helper : helpers) helper.join();
        for (Worker& worker : workers_) {
            if (!worker.Found || &worker == &workers_.front()) continue;
            if (!workers_.front().Found) workers_.front() = std::move(worker);
        }
        return found.load();
    }

    // Lays out the tasks: the positions split_ moves from the start, each
    // once. True if a game was found on the way.
    bool Lay(Worker& worker, PositionTable<>& laid, Mask board, Mask landed, int depth)
    {
        if (depth == split_) {
            if (laid.Insert(SeenKey(board, Key(board).first), 0).second) tasks_.push_back(Task{board, landed, worker.Start, worker.Path});
            return false;
        }
        std::vector<Child> children;
        std::vector<std::uint8_t> arena;
        ChildrenOf(board, landed, children, arena);
        if (Meets(worker, children, arena, depth + 1)) return true;
        SortChildren(children);
        for (const Child& child : children) {
            const std::size_t mark = Extend(worker, arena, child);
            if (Lay(worker, laid, child.Board, child.Landed, depth + 1)) return true;
            worker.Path.resize(mark);
        }
        return false;
    }

    // Puts a child's jumps on the path; gives where they start.
    static std::size_t Extend(Worker& worker, const std::vector<std::uint8_t>& arena, const Child& child)
    {
        const std::size_t mark = worker.Path.size();
        worker.Path.insert(worker.Path.end(), arena.begin() + child.At, arena.begin() + child.At + child.Length);
        return mark;
    }

    // Whether one of the children, reached in `depth` moves, meets the stored
    // levels; its jumps are then on the path.
    bool JoinsAny(Worker& worker, const std::vector<Child>& children, const std::vector<std::uint8_t>& arena, int depth)
    {
        for (const Child& child : children) {
            if (child.Pegs <= mostPegs_ && Joins(worker, child.Board, {child.Key, child.Turn}, child.Landed, depth)) {
                Extend(worker, arena, child);
                return true;
            }
        }
        return false;
    }

    void SortChildren(std::vector<Child>& children) const
    {
        for (Child& child : children) child.Score = Score(child);
        std::sort(children.begin(), children.end(),
                  [](const Child& a, const Child& b) { return a.Score != b.Score ? a.Score < b.Score : a.At < b.At; });
    }

    // What a search from a position came to: a game; no game, having looked
    // everywhere; or no game as far as it looked, having left a position to
    // a search of another thread that was still under way.
    enum class Outcome { Found, Settled, Open };

    // Whether a game of limit_ moves goes on from `board` (stored as `key`),
    // reached in `depth` moves; `board` is not among the stored levels. The children of a
    // position are looked up all at once, their slots fetched first: the
    // lookups into the large table are what the search waits for.
    Outcome Explore(Worker& worker, Mask board, Mask key, Mask landed, int depth)
    {
        // Its full regions need more moves than the limit leaves: looked at
        // here for a task's root only, below it by the parent for every child.
        if (depth >= depth_ || (depth == split_ && depth + MovesNeeded(board, landed) > limit_)) {
            worker.Cut = true;
            return Outcome::Settled;
        }
        if (stop_.load(std::memory_order_relaxed)) return Outcome::Open;
        if (settled_ && settled_->SettledBy(key, depth)) return Outcome::Settled;
        // While listing, the positions an earlier kind of start searched to
        // the end without meeting a finish, as their least images; not those
        // a move from where the search stops, most of all it visits, whose
        // search costs little more than the look-up would.
        const bool shared = collect_ && depth + 1 < depth_;
        const Mask least = shared ? Key(board).first : 0;
        if (shared && kind_ > 1 && empty_->SettledBy(least, depth)) return Outcome::Settled;
        SharedSeen::Slot* slot = nullptr;
        switch (seen_->Visit(key, depth, &slot)) {
        case SharedSeen::Visited::First: break;
        case SharedSeen::Visited::Settled: return Outcome::Settled;
        case SharedSeen::Visited::Open: return Outcome::Open;
        }
        // The pegs can never put one on a finish, with any number of moves.
        if (!MayFinish(board)) return Settle(slot, key, depth);
        if ((++worker.Nodes & 0xFFFF) == 0) {
            if (stop::Asked()) {
                stop_.store(true);
                return Outcome::Open;
            }
            if ((worker.Nodes & 0xFFFFF) == 0 && &worker == &workers_.front()) Report();
        }

        // A move from the last positions the search visits can only meet
        // the levels, and seldom does: their children are looked up first
        // without being made, and made only when one of them is stored.
        if (depth + 1 >= depth_ && !AnyChildStored(worker, board, landed)) {
            worker.Cut = true;
            return Settle(slot, key, depth);
        }
        auto& children = worker.Children[static_cast<std::size_t>(depth)];
        auto& arena = worker.Arenas[static_cast<std::size_t>(depth)];
        ChildrenOf(board, landed, children, arena);
        // The children whose regions need more moves than the limit leaves
        // go before they are sorted and their slots fetched: at a tight
        // limit most of them do.
        const std::size_t made = children.size();
        std::erase_if(children, [&](const Child& child) { return depth + 1 + MovesNeeded(child.Board, child.Landed) > limit_; });
        if (children.size() != made) worker.Cut = true;
        for (const Child& child : children)
            if (child.Pegs <= mostPegs_) sketch_.Prefetch(child.Key);
        const std::uint64_t noted = worker.Noted;
        if (Meets(worker, children, arena, depth + 1)) return Outcome::Found;
        // While listing, settled means that no finish was met from it.
        bool settled = worker.Noted == noted;
        if (depth + 1 >= depth_) {
            worker.Cut = true;
        } else {
            SortChildren(children);
            // Their visits wait on the record's slots: fetched all at once.
            if (!collect_)
                for (const Child& child : children) seen_->Prefetch(child.Key);
            for (const Child& child : children) {
                const std::size_t mark = Extend(worker, arena, child);
                const Outcome below = Explore(worker, child.Board, SeenKey(child.Board, child.Key), child.Landed, depth + 1);
                if (below == Outcome::Found) return Outcome::Found;
                settled = settled && below == Outcome::Settled;
                worker.Path.resize(mark);
            }
        }
        if (!settled) return Outcome::Open;
        if (shared && target_ == 0) MarkEmpty(least, depth);
        return Settle(slot, key, depth);
    }

    // Whether a position one move from `board` is among the stored levels.
    bool AnyChildStored(Worker& worker, Mask board, Mask landed)
    {
        auto& keys = worker.Keys;
        keys.clear();
        const int pegs = std::popcount(board);
        for (Mask movers = board & ~landed; movers != 0; movers &= movers - 1) {
            Moves::Forward(board, std::countr_zero(movers), [&](Mask after, int, std::span<const std::uint8_t> jumps) {
                if (pegs - static_cast<int>(jumps.size()) > mostPegs_) return;
                keys.push_back(Key(after).first);
                sketch_.Prefetch(keys.back());
            });
        }
        for (const Mask child : keys)
            if (sketch_.MayHold(child) && back_.Find(child).Key != nullptr) return true;
        return false;
    }

    // Records that no finish is met from the position `least` stands for,
    // reached in `depth` moves, for the kinds of start still to come. The
    // record only saves work: when the budget has no more room for it, it
    // stops growing.
    void MarkEmpty(Mask least, int depth)
    {
        if (emptyFull_.load(std::memory_order_relaxed)) return;
        try {
            if (empty_->Visit(least, depth) == SharedSeen::Visited::First) empty_->Settle(least, depth);
        } catch (const MemoryLimitReached&) {
            emptyFull_.store(true);
        }
    }

    // One search with the limit from the one start: with no targets, noting
    // every finish met; with targets, until each has a game, then true.
    // Only the tasks up to `last`.
    bool CollectFrom(std::size_t threads, std::size_t last)
    {
        for (Worker& worker : workers_) worker = Worker{};
        Worker& first = workers_.front();
        const Mask start = starts_.front();
        first.Start = start;
        if (back_.Find(Key(start).first).Key != nullptr && Note(first, start, 0, limit_)) return true;
        // A search a move deeper than the last, from one kind of start.
        const std::uint64_t expected = lastNodes_ * 8 / static_cast<std::uint64_t>(std::max(kinds_, 1));
        seen_ = std::make_unique<SharedSeen>(budget_, std::max<std::uint64_t>(expected, 1 << 16));
        tasks_.clear();
        split_ = std::clamp(depth_ - 3, 0, 3);
        bool found = false;
        {
            PositionTable<> laid(budget_);
            found = Lay(first, laid, start, 0, 0);
        }
        if (!found) {
            if (last < tasks_.size()) tasks_.resize(last + 1);
            found = RunTasks(threads) < tasks_.size();
        }
        seen_.reset();
        if (outOfMemory_) throw MemoryLimitReached();
        stop::Check();
        return found;
    }

    // Where the search forwards records a position: while listing, as it
    // stands, since the finishes met from it depend on the start's side.
    // A symmetry that keeps the start maps the games from it onto each
    // other, so a position and its images under those are one.
    Mask SeenKey(Mask board, Mask key) const
    {
        if (!collect_) return key;
        Mask least = board;
        for (const int turn : keeps_) least = std::min(least, Canonical<Rows>::Image(turn, board));
        return least;
    }

    // `finishes` and their images under the symmetries that keep the start.
    Mask WithImages(Mask finishes) const
    {
        Mask all = finishes;
        for (Mask holes = finishes; holes != 0; holes &= holes - 1)
            for (const int turn : keeps_) all |= TurnHole(turn, holes & -holes);
        return all;
    }

    // Whether one of the children meets the stored levels. While listing,
    // each child that does has its finishes noted, and the search ends only
    // when every target has its game.
    bool Meets(Worker& worker, const std::vector<Child>& children, const std::vector<std::uint8_t>& arena, int depth)
    {
        if (!collect_) return JoinsAny(worker, children, arena, depth);
        for (const Child& child : children) {
            const auto entry = Stored(child);
            if (entry.Key == nullptr || depth + entry.Tag() - 1 > limit_) continue;
            const std::size_t mark = Extend(worker, arena, child);
            if (Note(worker, child.Board, child.Landed, limit_ - depth)) return true;
            worker.Path.resize(mark);
        }
        return false;
    }

    // Notes the finishes one peg can end in from `board` (the worker's path
    // leads there) within `left` moves, with the task they were met in. On
    // one thread with targets, the first game met to a target is kept for
    // it and its images under the symmetries that keep the start; true once
    // every target has one.
    bool Note(Worker& worker, Mask board, Mask landed, int left)
    {
        Mask reached = 0;
        if (target_ != 0) {
            for (;;) {
                worker.Tail.clear();
                const bool hit = Finishes(board, landed, left, reached, worker.Tail, worker.Finish);
                if (reached != 0) ++worker.Noted;
                if (!hit) return false;
                std::vector<std::uint8_t> jumps = worker.Path;
                jumps.insert(jumps.end(), worker.Tail.begin(), worker.Tail.end());
                games_.push_back(ShortestProblem{HoleOf(starts_.front()), worker.Finish, ResultLine(1, Moves::Text(jumps))});
                target_ &= ~WithImages(Mask{1} << worker.Finish);
                open_.store(target_);
                if (target_ == 0) return true;
            }
        }
        worker.Tail.clear();
        Finishes(board, landed, left, reached, worker.Tail, worker.Finish);
        if (reached != 0) ++worker.Noted;
        reached = WithImages(reached);
        reached_.fetch_or(reached);
        for (; reached != 0; reached &= reached - 1) {
            auto& first = firstTask_[static_cast<std::size_t>(std::countr_zero(reached))];
            std::size_t was = first.load();
            while (worker.Task < was && !first.compare_exchange_weak(was, worker.Task)) {}
        }
        return false;
    }

    // Every finish one peg can end in from `board` within `left` moves, the
    // peg on `landed` going on with its move for nothing, added to
    // `reached`. Stops at the first way to a target, its jumps left on
    // `jumps` and its finish in `finish`, and is then true.
    bool Finishes(Mask board, Mask landed, int left, Mask& reached, std::vector<std::uint8_t>& jumps, int& finish)
    {
        if (std::has_single_bit(board)) {
            reached |= board;
            finish = std::countr_zero(board);
            return (board & target_) != 0;
        }
        for (Mask movers = board; movers != 0; movers &= movers - 1) {
            const int from = std::countr_zero(movers);
            const int after = (Mask{1} << from) == landed ? left : left - 1;
            if (after < 0) continue;
            bool hit = false;
            Moves::Forward(board, from, [&](Mask next, int, std::span<const std::uint8_t> chain) {
                if (hit || !WithinReach(next, after)) return;
                const std::size_t mark = jumps.size();
                jumps.insert(jumps.end(), chain.begin(), chain.end());
                // The chains of the peg include every longer one: the next move is a new one.
                hit = Finishes(next, 0, after, reached, jumps, finish);
                if (!hit) jumps.resize(mark);
            });
            if (hit) return true;
        }
        return false;
    }

    // Whether `board` may come down to one peg within `left` moves, as far
    // as the corners and the stored levels tell.
    bool WithinReach(Mask board, int left)
    {
        if (std::has_single_bit(board)) return true;
        if (left == 0 || MovesNeeded(board, 0) > left) return false;
        if (const auto entry = Stored(Key(board).first, std::popcount(board)); entry.Key != nullptr) return entry.Tag() <= left;
        // Not stored: more moves from every finish than the levels hold.
        return !backDone_ && Levels() < left;
    }

    static Outcome Settle(SharedSeen::Slot* slot, Mask key, int depth)
    {
        SharedSeen::Settle(slot, key, depth);
        return Outcome::Settled;
    }

    // The stored entry of a child; most children have more pegs than any
    // stored position and need no look-up.
    typename PartedTable<Mask>::Entry Stored(const Child& child) { return Stored(child.Key, child.Pegs); }

    // The stored entry of the position `key` stands for, with `pegs` pegs.
    typename PartedTable<Mask>::Entry Stored(Mask key, int pegs)
    {
        if (pegs > mostPegs_ || !sketch_.MayHold(key)) return {nullptr, nullptr};
        return back_.Find(key);
    }

    // Whether `board` (stored as `key`), reached in `depth` moves with the
    // peg on `landed` the last to move, is a stored position close enough to
    // a finish; if so, it is where the game found goes on.
    bool Joins(Worker& worker, Mask board, std::pair<Mask, int> key, Mask landed, int depth)
    {
        if (!sketch_.MayHold(key.first)) return false;
        const auto entry = back_.Find(key.first);
        if (entry.Key == nullptr) return false;
        // A stored position is never too far: it is within the levels, and the
        // search stops the levels' depth before the limit.
        const bool merged = (TurnHole(key.second, landed) & *entry.Data) != 0;
        if (depth + entry.Tag() - (merged ? 1 : 0) > limit_) return false;
        worker.Meets = Junction{board, landed, entry.Tag(), merged};
        worker.Found = true;
        return true;
    }

    // A whole game: the jumps to a junction, then a way from the junction
    // down the stored levels to a finish, the peg that landed last going on
    // first when the junction merges with its move.
    Game WholeGame(Mask start, std::vector<std::uint8_t> jumps, const Junction& junction)
    {
        Mask board = junction.Board;
        Mask first = junction.Merged ? junction.Landed : board;
        for (int level = junction.Level; level > 0; --level) {
            bool stepped = false;
            Mask next = 0;
            for (Mask pegs = board & first; pegs != 0 && !stepped; pegs &= pegs - 1) {
                Moves::Forward(board, std::countr_zero(pegs), [&](Mask after, int, std::span<const std::uint8_t> chain) {
                    if (stepped) return;
                    const auto entry = back_.Find(Key(after).first);
                    if (entry.Key == nullptr || entry.Tag() != level - 1) return;
                    jumps.insert(jumps.end(), chain.begin(), chain.end());
                    next = after;
                    stepped = true;
                });
            }
            board = next; // a stored level always has its step down
            first = board;
        }
        return Game{ResultLine(1, Moves::Text(jumps)), HoleOf(start), std::countr_zero(board)};
    }


    std::vector<Mask> starts_;
    Mask finishes_;
    bool symmetric_;
    int finish_; // the finish, when there is one only
    MemoryBudget& budget_;
    Progress& progress_;
    std::string task_;
    Mask edge_ = Geometry<Rows>::Sides;
    Mask corner_ = Geometry<Rows>::Corners;

    int best_ = 0;
    Game bestGame_;
    int atLeast_ = 1;

    PartedTable<Mask> back_; // by levels back from the finish (the tag); the holes a first move can start from
    int mostPegs_ = 1;         // the most pegs of a stored position
    PositionSketch sketch_{budget_}; // the stored positions
    std::vector<std::uint64_t> levelSizes_; // the size of each level, from the finishes on
    int levels_ = 0;
    int storing_ = 0; // the level being stored, while it is
    bool backDone_ = false;
    bool backFull_ = false; // a level did not fit in the budget: the levels stay as they are

    std::unique_ptr<SharedSeen> seen_;    // forwards, by the fewest moves to them
    std::unique_ptr<SharedSeen> settled_; // while the tasks run again: what the threads settled
    int limit_ = 0;
    int depth_ = 0; // where the search forwards meets the stored levels
    int split_ = 0; // where the threads take over
    int lastDepth_ = 0;
    std::atomic<bool> outOfMemory_{false};
    bool cut_ = false;
    std::uint64_t lastNodes_ = 0;   // the positions the last search visited
    double forwardGrowth_ = 8;      // how many times as many the search before it visited
    double backBranching_ = 64;     // the moves the last level took back from each position
    std::vector<Task> tasks_;
    std::vector<Worker> workers_;
    std::atomic<bool> stop_{false};

    bool collect_ = false; // listing every problem of limit_ moves
    Mask target_ = 0;      // while listing: the finishes a game is wanted to, if any
    std::vector<int> keeps_; // while listing: the symmetries other than none that keep the start
    std::vector<ShortestProblem> games_; // while listing again in order: the games kept
    std::unique_ptr<SharedSeen> empty_;  // while listing: see MarkEmpty
    std::atomic<bool> emptyFull_{false};
    std::atomic<Mask> reached_{0};
    std::atomic<Mask> open_{0}; // while listing: the finishes a game is looked for to
    std::array<std::atomic<std::size_t>, 64> firstTask_{}; // by finish: the first task it was met in
    int kind_ = 0;  // while listing: the kind of start under way, from 1
    int kinds_ = 0; // and how many there are
};

// Every start with one hole empty, towards one peg in any hole.
template <int Rows>
Ends EveryProblem()
{
    using Shape = Geometry<Rows>;
    Ends ends{{}, Shape::Full, true};
    for (int hole = 1; hole <= Shape::Holes; ++hole) ends.Starts.push_back(Shape::Full & ~Shape::Bit(hole));
    return ends;
}

} // namespace

template <int Rows>
Shortest ShortestGame(std::uint64_t start, int finish, MemoryBudget& budget, Progress& progress, std::string task)
{
    return ShortestSearch<Rows>(Ends{{start}, std::uint64_t{1} << finish, false}, budget, progress, std::move(task)).Run();
}

template <int Rows>
Shortest ShortestOverAll(MemoryBudget& budget, Progress& progress, std::string task)
{
    return ShortestSearch<Rows>(EveryProblem<Rows>(), budget, progress, std::move(task)).Run();
}

template <int Rows>
ShortestProblems ShortestOfEveryProblem(MemoryBudget& budget, Progress& progress, std::string task)
{
    return ShortestSearch<Rows>(EveryProblem<Rows>(), budget, progress, std::move(task)).RunAndCollect();
}

template Shortest ShortestGame<4>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<5>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<6>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<7>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<8>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<9>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<10>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<4>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<5>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<6>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<7>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<8>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<9>(MemoryBudget&, Progress&, std::string);
template Shortest ShortestOverAll<10>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<4>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<5>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<6>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<7>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<8>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<9>(MemoryBudget&, Progress&, std::string);
template ShortestProblems ShortestOfEveryProblem<10>(MemoryBudget&, Progress&, std::string);

} // namespace pegmoor
