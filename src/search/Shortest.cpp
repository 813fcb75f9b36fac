#include "Shortest.h"

#include "Chains.h"
#include "Classes.h"
#include "PositionSketch.h"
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
#include <mutex>
#include <new>
#include <optional>
#include <thread>
#include <vector>

namespace pegmoor {

namespace {

template <int Rows>
class ShortestSearch {
public:
    using Mask = std::uint64_t;
    using Moves = Chains<Rows>;

    ShortestSearch(Mask start, int finish, MemoryBudget& budget, Progress& progress, std::string task)
        : start_(start), finish_(finish), target_(Mask{1} << finish), budget_(budget), progress_(progress),
          task_(task.empty() ? "fewest moves to hole " + std::to_string(finish) : std::move(task)), back_(budget),
          workers_(std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8))
    {
        corner_ &= ~target_;
    }

    Shortest Run()
    {
        if (const std::string why = MarksForbid<Rows>(start_, finish_, "the start"); !why.empty()) return Impossible(why);
        if (start_ == target_) return Found(0, ResultLine(1, ""));
        try {
            // The finish: no move follows it, so none can merge with the last.
            *back_.Insert(target_, 0).first.Data = 0;
            newest_ = {target_};
            int guided = -1; // the levels the guide last had
            for (int moves = 1;; ++moves) {
                while (!backDone_ && newest_.size() <= std::max<std::uint64_t>(lastNodes_, 1024)) Extend();
                if (Levels() > guided) {
                    Guide();
                    if (best_ == 0) AnyGame();
                    guided = Levels();
                }
                if (best_ != 0 && moves >= best_) return Found(best_, bestLine_);
                limit_ = moves;
                depth_ = std::max(0, moves - Levels());
                if (Worker& found = Search(); found.Found) return Found(moves, WholeLine(found.Path, found.Meets));
                if (!cut_) return Impossible("every game from the start was tried");
                atLeast_ = moves + 1;
                Report();
            }
        } catch (const MemoryLimitReached&) {
            return OutOfMemory();
        } catch (const std::bad_alloc&) {
            return OutOfMemory();
        } catch (const stop::Requested&) {
            return Shortest{Shortest::Kind::Stopped, 0, atLeast_, best_, bestLine_, {}};
        }
    }

private:
    struct Child {
        int Score;
        int Pegs;
        Mask Board;
        Mask Landed;
        std::uint32_t At; // its jumps in the arena
        std::uint8_t Length;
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

    Shortest Found(int moves, std::string line) const
    {
        return Shortest{Shortest::Kind::Found, moves, moves, moves, std::move(line), {}};
    }

    Shortest OutOfMemory() const
    {
        Shortest stopped{Shortest::Kind::OutOfMemory, 0, atLeast_, best_, bestLine_, {}};
        stopped.Why = "the memory limit (" + DescribeBytes(budget_.Limit()) + ") stopped the search";
        return stopped;
    }

    Shortest Impossible(std::string why) const
    {
        return Shortest{Shortest::Kind::Impossible, 0, 0, 0, {}, "no game from the start leaves its last peg in hole " +
                                                                      std::to_string(finish_) + ": " + std::move(why)};
    }

    void Report() const
    {
        std::string note = "at least " + std::to_string(atLeast_) + " moves";
        if (best_ != 0) note += ", at most " + std::to_string(best_);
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
                children.push_back(Child{0, pegs - static_cast<int>(jumps.size()), after, Mask{1} << to, static_cast<std::uint32_t>(arena.size()),
                                         static_cast<std::uint8_t>(jumps.size())});
                arena.insert(arena.end(), jumps.begin(), jumps.end());
            });
        }
    }

    // A beam search, move by move: the positions that look closest to the
    // end (fewest pegs, fewest on the corners and edges) go on. A position
    // among the stored levels completes a game at once; the best such game
    // is an upper bound.
    void Guide()
    {
        constexpr std::size_t Width = 20000;
        struct Node {
            Mask Board;
            Mask Landed;
            std::int64_t Parent;
            std::uint32_t At; // its move's jumps in `jumps`
            std::uint8_t Length;
        };
        struct Candidate {
            Child Made;
            std::size_t Parent;
        };
        std::vector<Node> nodes{{start_, 0, -1, 0, 0}};
        std::vector<std::uint8_t> jumps;
        std::vector<std::size_t> level{0};
        PositionTable<> seen(budget_);
        seen.Insert(start_, 0);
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
                    if (child.Pegs <= mostPegs_) sketch_.Prefetch(child.Board);
                for (const Child& child : children) {
                    if (const auto entry = Stored(child); entry.Key != nullptr) {
                        const int moves = move + entry.Tag() - ((child.Landed & *entry.Data) != 0 ? 1 : 0);
                        if (best_ != 0 && moves >= best_) continue;
                        std::vector<std::uint8_t> line(arena.begin() + child.At, arena.begin() + child.At + child.Length);
                        for (std::int64_t up = static_cast<std::int64_t>(at); up > 0; up = nodes[static_cast<std::size_t>(up)].Parent) {
                            const Node& node = nodes[static_cast<std::size_t>(up)];
                            line.insert(line.begin(), jumps.begin() + node.At, jumps.begin() + node.At + node.Length);
                        }
                        best_ = moves;
                        bestLine_ = WholeLine(std::move(line), Junction{child.Board, child.Landed, entry.Tag(), moves < move + entry.Tag()});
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
                if (!seen.Insert(candidate.Made.Board, 0).second) continue;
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
        const std::uint64_t room = std::min<std::uint64_t>(std::uint64_t{64} << 20, budget_.Limit() - budget_.Used());
        if (!budget_.Take(room)) return;
        MemoryBudget small(room);
        const Solution any = SolvePosition<Rows>(start_, finish_, small);
        budget_.Give(room);
        if (any.What != Solution::Kind::Found) return;
        best_ = any.Moves;
        bestLine_ = any.Line;
        Report();
    }

    // The next backward level: every position from which one move leads to
    // the newest level, with the holes its first move can start from.
    void Extend()
    {
        const int level = Levels() + 1;
        std::vector<Mask> next;
        std::size_t taken = 0; // elements of `next` the budget has given room for
        // The positions one move back, a batch at a time: their slots are
        // fetched while the batch fills, then they go in.
        struct Back {
            Mask Before;
            int From;
        };
        std::vector<Back> batch;
        const auto store = [&] {
            for (const Back& back : batch) {
                auto [entry, fresh] = back_.Insert(back.Before, static_cast<std::uint8_t>(level));
                if (fresh) {
                    *entry.Data = Mask{1} << back.From;
                    if (next.size() == next.capacity()) {
                        // The new level counts against the budget as it grows.
                        const std::size_t more = std::max<std::size_t>(next.capacity(), 1024);
                        if (!budget_.Take(more * sizeof(Mask))) throw MemoryLimitReached();
                        next.reserve(next.capacity() + more);
                        taken += more;
                    }
                    next.push_back(back.Before);
                    mostPegs_ = std::max(mostPegs_, std::popcount(back.Before));
                } else if (entry.Tag() == level) {
                    *entry.Data |= Mask{1} << back.From;
                }
            }
            batch.clear();
        };
        std::size_t done = 0;
        for (const Mask board : newest_) {
            if ((++done & 0xFFF) == 0) stop::Check();
            const Mask starts = *back_.Find(board).Data;
            for (Mask pegs = board & ~starts; pegs != 0; pegs &= pegs - 1) {
                Moves::Backward(board, std::countr_zero(pegs), [&](Mask before, int from) {
                    back_.Prefetch(before);
                    batch.push_back(Back{before, from});
                    if (batch.size() == 64) store();
                });
            }
        }
        store();
        // The budget holds what was taken for the new level; the old one goes.
        budget_.Give((next.capacity() > taken ? 0 : taken - next.capacity()) * sizeof(Mask));
        budget_.Give(newest_.capacity() * sizeof(Mask));
        newest_ = std::move(next);
        levels_ = level;
        sketch_.Reset(back_.size());
        back_.ForEach([&](Mask board, std::uint8_t, Mask) { sketch_.Add(board); });
        backDone_ = newest_.empty(); // every position that leads to the finish is stored
    }

    // What one thread of the search holds.
    struct Worker {
        // For each depth, its children; sized once, since the frames above
        // hold on to theirs.
        std::vector<std::vector<Child>> Children = std::vector<std::vector<Child>>(Geometry<Rows>::Holes + 1);
        std::vector<std::vector<std::uint8_t>> Arenas = std::vector<std::vector<std::uint8_t>>(Geometry<Rows>::Holes + 1);
        std::vector<std::uint8_t> Path; // the jumps from the start
        std::uint64_t Nodes = 0;
        bool Cut = false;
        bool Found = false;
        Junction Meets;
    };

    // A position a few moves from the start, where a thread takes over.
    struct Task {
        Mask Board;
        Mask Landed;
        std::vector<std::uint8_t> Path;
    };

    // One search with the depth limit limit_: its first few moves are laid
    // out as tasks, and the threads take the tasks in turn and search on
    // from them, sharing what they have seen. The worker that found a game,
    // or one that did not.
    Worker& Search()
    {
        for (Worker& worker : workers_) worker = Worker{};
        stop_.store(false);
        outOfMemory_.store(false);
        cut_ = false;
        Worker& first = workers_.front();
        if (Joins(first, start_, 0, 0)) return first;
        if (backDone_ && back_.Find(start_).Key == nullptr) return first; // the finish cannot be reached at all
        // A search one move deeper than the last visits several times as
        // many positions; the record grows when they are more.
        seen_.emplace(budget_, std::max<std::uint64_t>(lastNodes_ * (depth_ > lastDepth_ ? 2 : 1), 1 << 16));
        lastDepth_ = depth_;
        tasks_.clear();
        split_ = std::clamp(depth_ - 3, 0, 3);
        PositionTable<> laid(budget_);
        if (Lay(first, laid, start_, 0, 0)) return first;

        std::atomic<std::size_t> next{0};
        auto work = [&](Worker& worker) {
            try {
                for (std::size_t at; !stop_.load(std::memory_order_relaxed) && (at = next.fetch_add(1)) < tasks_.size();) {
                    worker.Path = tasks_[at].Path;
                    if (Explore(worker, tasks_[at].Board, tasks_[at].Landed, split_)) {
                        worker.Found = true;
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
        for (std::size_t helper = 1; helper < workers_.size() && helper < tasks_.size(); ++helper)
            helpers.emplace_back(work, std::ref(workers_[helper]));
        work(first);
        for (std::thread& helper : helpers) helper.join();

        seen_.reset();
        if (outOfMemory_) throw MemoryLimitReached();
        stop::Check();
        const auto found = std::find_if(workers_.begin(), workers_.end(), [](const Worker& w) { return w.Found; });
        if (found != workers_.end()) return *found;
        lastNodes_ = 0;
        for (Worker& worker : workers_) {
            lastNodes_ += worker.Nodes;
            cut_ = cut_ || worker.Cut;
        }
        return first;
    }

    // Lays out the tasks: the positions split_ moves from the start, each
    // once. True if a game was found on the way.
    bool Lay(Worker& worker, PositionTable<>& laid, Mask board, Mask landed, int depth)
    {
        if (depth == split_) {
            if (laid.Insert(board, 0).second) tasks_.push_back(Task{board, landed, worker.Path});
            return false;
        }
        std::vector<Child> children;
        std::vector<std::uint8_t> arena;
        ChildrenOf(board, landed, children, arena);
        if (JoinsAny(worker, children, arena, depth + 1)) return true;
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
            if (child.Pegs <= mostPegs_ && Joins(worker, child.Board, child.Landed, depth)) {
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

    // Whether a game of limit_ moves goes on from `board`, reached in `depth`
    // moves; `board` is not among the stored levels. The children of a
    // position are looked up all at once, their slots fetched first: the
    // lookups into the large table are what the search waits for.
    bool Explore(Worker& worker, Mask board, Mask landed, int depth)
    {
        // Its corner pegs need more moves than the limit leaves.
        if (depth >= depth_ || depth + Reach<Rows>::CornerMoves(board, landed, finish_) > limit_) {
            worker.Cut = true;
            return false;
        }
        if (stop_.load(std::memory_order_relaxed) || !seen_->Visit(board, depth)) return false;
        // The pegs can never put one on the finish, with any number of moves.
        if (!Reach<Rows>::MayReach(board, finish_)) return false;
        if ((++worker.Nodes & 0xFFFF) == 0) {
            if (stop::Asked()) {
                stop_.store(true);
                return false;
            }
            if ((worker.Nodes & 0xFFFFF) == 0 && &worker == &workers_.front()) Report();
        }

        auto& children = worker.Children[static_cast<std::size_t>(depth)];
        auto& arena = worker.Arenas[static_cast<std::size_t>(depth)];
        ChildrenOf(board, landed, children, arena);
        for (const Child& child : children)
            if (child.Pegs <= mostPegs_) sketch_.Prefetch(child.Board);
        if (JoinsAny(worker, children, arena, depth + 1)) return true;
        if (depth + 1 >= depth_) {
            worker.Cut = true;
            return false;
        }
        SortChildren(children);
        for (const Child& child : children) {
            const std::size_t mark = Extend(worker, arena, child);
            if (Explore(worker, child.Board, child.Landed, depth + 1)) return true;
            worker.Path.resize(mark);
        }
        return false;
    }

    // The stored entry of a child; most children have more pegs than any
    // stored position and need no look-up.
    typename PositionTable<Mask>::Entry Stored(const Child& child)
    {
        if (child.Pegs > mostPegs_ || !sketch_.MayHold(child.Board)) return {nullptr, nullptr};
        return back_.Find(child.Board);
    }

    // Whether `board`, reached in `depth` moves with the peg on `landed` the
    // last to move, is a stored position close enough to the finish; if so,
    // it is where the game found goes on.
    bool Joins(Worker& worker, Mask board, Mask landed, int depth)
    {
        if (!sketch_.MayHold(board)) return false;
        const auto entry = back_.Find(board);
        if (entry.Key == nullptr) return false;
        // A stored position is never too far: it is within the levels, and the
        // search stops the levels' depth before the limit.
        const bool merged = (landed & *entry.Data) != 0;
        if (depth + entry.Tag() - (merged ? 1 : 0) > limit_) return false;
        worker.Meets = Junction{board, landed, entry.Tag(), merged};
        worker.Found = true;
        return true;
    }

    // A whole game: the jumps to a junction, then a way from the junction
    // down the stored levels to the finish.
    std::string WholeLine(std::vector<std::uint8_t> jumps, const Junction& junction)
    {
        Mask board = junction.Board;
        Mask starts = *back_.Find(board).Data;
        Mask peg = junction.Merged ? (starts & junction.Landed) : starts;
        for (int level = junction.Level; level > 0; --level) {
            bool stepped = false;
            Mask next = 0;
            Moves::Forward(board, std::countr_zero(peg), [&](Mask after, int, std::span<const std::uint8_t> chain) {
                if (stepped) return;
                const auto entry = back_.Find(after);
                if (entry.Key == nullptr || entry.Tag() != level - 1) return;
                jumps.insert(jumps.end(), chain.begin(), chain.end());
                next = after;
                stepped = true;
            });
            board = next; // a stored level always has its step down
            peg = *back_.Find(board).Data;
        }
        return ResultLine(1, Moves::Text(jumps));
    }


    Mask start_;
    int finish_;
    Mask target_;
    MemoryBudget& budget_;
    Progress& progress_;
    std::string task_;
    Mask edge_ = Geometry<Rows>::Sides;
    Mask corner_ = Geometry<Rows>::Corners;

    int best_ = 0;
    std::string bestLine_;
    int atLeast_ = 1;

    PositionTable<Mask> back_; // by levels back from the finish (the tag); the holes a first move can start from
    int mostPegs_ = 1;         // the most pegs of a stored position
    PositionSketch sketch_{budget_}; // the stored positions
    std::vector<Mask> newest_;
    int levels_ = 0;
    bool backDone_ = false;

    std::optional<SharedSeen> seen_; // forwards, by the fewest moves to them
    int limit_ = 0;
    int depth_ = 0; // where the search forwards meets the stored levels
    int split_ = 0; // where the threads take over
    int lastDepth_ = 0;
    std::atomic<bool> outOfMemory_{false};
    bool cut_ = false;
    std::uint64_t lastNodes_ = 0;
    std::vector<Task> tasks_;
    std::vector<Worker> workers_;
    std::atomic<bool> stop_{false};
};

} // namespace

template <int Rows>
Shortest ShortestGame(std::uint64_t start, int finish, MemoryBudget& budget, Progress& progress, std::string task)
{
    return ShortestSearch<Rows>(start, finish, budget, progress, std::move(task)).Run();
}

template Shortest ShortestGame<4>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<5>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<6>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<7>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<8>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<9>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);
template Shortest ShortestGame<10>(std::uint64_t, int, MemoryBudget&, Progress&, std::string);

} // namespace pegmoor
