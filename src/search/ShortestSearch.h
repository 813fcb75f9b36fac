#pragma once

// The search for the fewest moves, as one class over its parts: this file
// holds the class, its state and its small members; ShortestTools.h the
// small types they share; ShortestGuide.h the
// guide (the beam search for a first game), ShortestBack.h the levels stored
// backwards from the finish, ShortestDepth.h the bounded depth-first search
// and its record, ShortestBreadth.h the same search a move at a time with
// each rank of a job holding its share, ShortestListing.h the listing of every problem,
// ShortestRun.h the loop over the limits of moves. Only Shortest.cpp
// includes them.

#include "Shortest.h"
#include "ShortestTools.h"

#include "Canonical.h"
#include "Checkpoint.h"
#include "Exchange.h"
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
#include "Threads.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <array>
#include <atomic>
#include <exception>
#include <limits>
#include <stdexcept>
#include <mutex>
#include <new>
#include <optional>
#include <memory>
#include <thread>
#include <vector>

namespace pegmoor::shortest {

template <int Rows>
class ShortestSearch {
public:
    using Mask = typename Geometry<Rows>::Wider;
    using Moves = Chains<Rows>;
    using Id = typename Moves::Id;
    using Shape = Geometry<Rows>;
    using Seen = SharedSeen<Mask>;

    // Spread over the ranks of `exchange`: each holds its share of the
    // levels back (see ShortestSpread.h).
    // With `keep`, each finished step is kept there (see Checkpoint.h), and
    // a search kept there before goes on from its last.
    ShortestSearch(Ends<Mask> ends, MemoryBudget& budget, Progress& progress, std::string task, Exchange& exchange = Alone(),
                   Checkpoint* keep = nullptr)
        : exchange_(&exchange), keep_(keep != nullptr ? *keep : ownKeep_), spread_(exchange.Ranks() > 1), starts_(std::move(ends.Starts)), finishes_(ends.Finishes), symmetric_(ends.Symmetric),
          finish_(bits::Count(finishes_) == 1 ? bits::Lowest(finishes_) : 0), budget_(budget), progress_(progress),
          task_(!task.empty() ? std::move(task) : finish_ != 0 ? "fewest moves to hole " + std::to_string(finish_) : "fewest moves over every problem"),
          back_(budget), workers_(std::clamp<std::size_t>(ThreadsToUse(), 1, MostThreads)),
          name_(finish_ != 0 ? "to-" + std::to_string(finish_) : "every")
    {
        if (finish_ != 0) corner_ &= ~finishes_;
        for (const Mask start : starts_) startPegs_ = std::max(startPegs_, bits::Count(start));
    }

    // `listing`: Collect follows, which needs the levels even when a kept
    // search had ended.
    Shortest Run(bool listing = false);

    // Run, then Collect when it found the fewest moves; a stop or the
    // memory limit while listing leaves what was proved.
    ShortestProblems RunAndCollect();

    // After Run found the fewest moves over every problem, `moves`: every
    // problem that a game of that many moves solves. For each kind of start
    // (one start of each set a symmetry maps onto each other), a whole search
    // notes every finish its games end in, on every thread; then the tasks
    // are searched again in order on one thread, up to the last in which the
    // threads first met one of those finishes, and the first game met to
    // each is kept: the same games on every run. One game stands for a
    // finish and its images under the symmetries that keep the start.
    // Spread, the ranks take the kinds of start in turn: this rank the
    // kinds `rank`, `rank` + `ranks`... (counted from 0), each problem's
    // kind in `kinds`.
    std::vector<ShortestProblem> Collect(int moves, int rank = 0, int ranks = 1, std::vector<std::uint32_t>* kinds = nullptr);

    // The search by where the spare move falls alone (ShortestSlack.h), kept and taken up as Run.
    Shortest SpareMoveOnly(int mostMerged, double batchMade);

private:
    static constexpr std::size_t NoTask = std::numeric_limits<std::size_t>::max();

    struct Child {
        int Score;
        int Pegs;
        Mask Board;
        Mask Landed;
        Mask Key;         // the position that stands for it
        Mask Seen;        // where the search forwards records it (SeenKey)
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
        return child.Pegs * 16 + bits::Count(child.Board & corner_) * 12 + bits::Count(child.Board & edge_) * 2;
    }

    int Levels() const { return static_cast<int>(levels_); }

    static int HoleOf(Mask start) { return bits::Lowest(~start & Shape::Full); }

    // The position stored for `board`, and the symmetry that maps `board` onto it.
    std::pair<Mask, int> Key(Mask board) const
    {
        if (!symmetric_) return {board, 0};
        return Canonical<Rows>::Least(board);
    }

    // The images a position's children take their keys from, made once
    // for all of them (none where positions stand for themselves).
    std::array<Mask, 6> ImagesOf(Mask board) const
    {
        return symmetric_ ? Canonical<Rows>::Images(board) : std::array<Mask, 6>{};
    }

    // Key(after) for a child that `jumps` make from the position of `images`;
    // while listing, its SeenKey in `seen` too, from the same images.
    std::pair<Mask, int> ChildKey(const std::array<Mask, 6>& images, Mask after, std::span<const Id> jumps, Mask* seen = nullptr) const
    {
        if (!symmetric_ && seen != nullptr) *seen = SeenKey(after, after);
        if (!symmetric_) return {after, 0};
        const std::array<Mask, 6> mine = Canonical<Rows>::AfterJumps(images, jumps);
        if (seen != nullptr) {
            *seen = after;
            for (const int turn : keeps_) *seen = std::min(*seen, mine[static_cast<std::size_t>(turn)]);
        }
        return Canonical<Rows>::LeastOf(mine);
    }

    // The image of a one-hole mask (or of none) under symmetry `turn`.
    static Mask TurnHole(int turn, Mask hole)
    {
        if (turn == 0 || hole == 0) return hole;
        return Mask{1} << Canonical<Rows>::Hole(turn, bits::Lowest(hole));
    }

    // The fewest moves still needed, from the regions that only a move of
    // their own can break into (see MovesLeft.h).
    static int MovesNeeded(Mask board, Mask landed) { return MovesLeft<Rows>::AtLeast(board, landed); }
    // Whether no move of the peg on `from` leaves `board` (whose bound is
    // `bound`) within `within` moves: a move keeps full every region its peg is not in.
    static bool NoneWithin(Mask board, int bound, int from, int within) { return bound > within && (bound > within + 1 || MovesNeeded(board, Shape::Bit(from)) > within); }

    // The finishes a game is looked for to. While listing: first those the
    // start's marks allow (see Classes.h), the same for every position of
    // its games; then, again in order, those still without a game.
    Mask Wanted() const { return collect_ ? open_.load(std::memory_order_relaxed) : finishes_; }

    // False only when the pegs can never put one on any finish.
    bool MayFinish(Mask board) const;

    Shortest Found(int moves, const Game& game) const
    {
        Shortest found{Shortest::Kind::Found, moves, moves, moves, game.Line, {}};
        found.Start = game.Start;
        found.Finish = game.Finish;
        return found;
    }

    // Whether the bounds proved meet: a stop then still has the answer.
    bool Met() const { return best_ != 0 && atLeast_ >= best_; }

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

    std::string MemoryLimitWhy() const { return MemoryStopped(budget_.Limit(), "the search"); }

    Shortest Impossible(std::string why) const
    {
        return Shortest{Shortest::Kind::Impossible, 0, 0, 0, {}, "no game from the start leaves its last peg in hole " +
                                                                      std::to_string(finish_) + ": " + std::move(why)};
    }

    // The progress line: the bounds, the levels back, the tasks.
    void Report() const;

    // How far the threads are through the tasks, while they run: tasks are
    // far from even, but a long search is seen to move on.
    std::string TasksBegun() const;

    // The children of `board`, one move each, their jumps in `arena`; in the
    // order of the pegs and their jumps, unscored: the callers score and sort
    // them where the order matters. Given `within`, only those whose full
    // regions need at most that many moves, and true when one was left out
    // (at a tight limit most are, before their keys are made).
    bool ChildrenOf(Mask board, Mask landed, std::vector<Child>& children, std::vector<Id>& arena, int within = Shape::Holes) const
    {
        children.clear();
        arena.clear();
        const int pegs = bits::Count(board);
        const std::array<Mask, 6> images = ImagesOf(board);
        bool dropped = false;
        const int bound = within < Shape::Holes ? MovesNeeded(board, 0) : 0;
        // A peg just landed goes on within the same move, as a longer chain.
        for (Mask movers = board & ~landed; movers != 0; movers &= movers - 1) {
            const int from = bits::Lowest(movers);
            const bool none = NoneWithin(board, bound, from, within);
            Moves::Forward(board, from, [&](Mask after, int to, std::span<const Id> jumps) {
                if (none || (within < Shape::Holes && MovesNeeded(after, Mask{1} << to) > within)) {
                    dropped = true;
                    return;
                }
                Mask seen = 0;
                const auto [key, turn] = ChildKey(images, after, jumps, collect_ ? &seen : nullptr);
                children.push_back(Child{0, pegs - static_cast<int>(jumps.size()), after, Mask{1} << to, key, collect_ ? seen : key,
                                         static_cast<std::uint32_t>(arena.size()), static_cast<std::uint8_t>(jumps.size()),
                                         static_cast<std::uint8_t>(turn)});
                arena.insert(arena.end(), jumps.begin(), jumps.end());
            });
        }
        return dropped;
    }

    // A beam search, move by move: the positions that look closest to the
    // end (fewest pegs, fewest on the corners and edges) go on. A position
    // among the stored levels completes a game at once; the best such game
    // is an upper bound. On 45 and 55 holes a beam five times as wide finds
    // a game a move shorter (19 moves from 50 to 37 on 55, where 20,000
    // positions find 20), within one of the fewest.
    void Guide();
    // What a pass of the guide adds to the score of a position: for each
    // move its full regions still need, and for each peg with no neighbour.
    struct GuideWeights {
        int Regions = 0;
        int Lone = 0;
    };
    void GuidePass(const GuideWeights& weights);
    // `needed`: the moves the child's full regions still need.
    int GuideScore(const Child& child, int needed, const GuideWeights& weights) const;

    // The search within limit_ by where its one spare move falls (ShortestSlack.h).
    bool SlackFits() const;
    std::optional<Game> SlackSearch(int mostMerged = std::numeric_limits<int>::max(), double batchMade = 8e6);
    std::optional<std::optional<Game>> TrySlack();
    bool slackTried_ = false;

    // When the guide finds nothing: any game to the finish, from the
    // depth-first search of --solve, as a first upper bound. Its memory is
    // kept small, which also keeps it short where no game exists.
    void AnyGame();

    // A position the search forwards visits costs about as much as this
    // many moves taken back: some twenty moves are tried from it, and each
    // is looked up, scored and sorted. On 45 holes and two cores a move
    // taken back costs some 0.34 µs and a position visited forwards
    // 0.85 µs, and a level saves the next search only part of its
    // positions (the second level there, 56 million moves back, cost 19 s
    // and saved the search of 15 moves 4 s); the weight leaves room for
    // the searches after the next, which the level shortens too.
    static constexpr double ForwardCost = 10;

    // Whether one more level backwards costs less than it saves: it lets
    // the next search forwards stop a move sooner, and a search a move
    // deeper visits several times as many positions. The level costs the
    // moves taken back from each of the newest positions, as many as the
    // last level took from each. Its
    // size is guessed from how the levels grew so far, and it must leave
    // room in the budget. Everything it is decided on comes out the same on
    // every run.
    bool WorthExtending() const;

    // The next backward level: every position from which one move leads to
    // the newest level, with the holes its first move can start from.
    void Extend();

    // The positions of a level, in the order of the table's parts and slots:
    // the same on every run, since so is every level before it.
    std::vector<Mask> Level(int level) const;

    // The next level, if it fits in the budget; if it does not, what was
    // stored of it goes, and the search goes on with the levels it had.
    void TryExtend();

    void DropLevel(int level);

    // What one thread of the search holds.
    struct alignas(64) Worker { // a line of its own: its counts change all the time
        // For each depth, its children; sized once, since the frames above
        // hold on to theirs.
        std::vector<std::vector<Child>> Children = std::vector<std::vector<Child>>(Geometry<Rows>::Holes + 1);
        std::vector<std::vector<Id>> Arenas = std::vector<std::vector<Id>>(Geometry<Rows>::Holes + 1);
        std::vector<Mask> Keys;         // the children of a last position, as stored
        std::vector<Id> Path; // the jumps from the start
        // Spread over ranks: the choices that led to the game found, in the
        // order the search makes them, to tell which rank's game comes first.
        std::vector<std::uint32_t> Order;
        Mask Start = 0;                 // the start of the path
        std::uint64_t Nodes = 0;
        bool Cut = false;
        bool Found = false;
        Junction Meets;
        std::size_t Task = 0;           // the task under way
        std::vector<Id> Tail; // listing: from the junction to the finish wanted
        int Finish = 0;                 // and that finish
        std::uint64_t Noted = 0;        // listing: the junctions that met a finish
    };

    // A position a few moves from a start, where a thread takes over.
    struct Task {
        Mask Board;
        Mask Landed;
        Mask Start;
        std::vector<Id> Path;
    };

    // One search with the depth limit limit_: its first few moves are laid
    // out as tasks, and the threads take the tasks in turn and search on
    // from them, sharing what they have seen. The worker that found a game,
    // or one that did not.
    Worker& Search();

    // Spread: what a search a move at a time within limit_ came to, from
    // the tasks laid out (ShortestBreadth.h). Met: a game within the limit
    // exists, which the depth-first search then finds, the same game as on
    // one process. Cut: the limit or the regions left some position out.
    // Visited: the positions it has been to, the depth-first search's count.
    struct Swept {
        bool Met = false;
        bool Cut = false;
        std::uint64_t Visited = 0;
    };
    Swept Sweep();

    // The depth-first search of the tasks laid out, on the threads, its
    // record made for `expected` positions; its game, if any, in the first
    // worker. With a budget (probe_, spread only): false, having dropped
    // what it did, when a rank ran out of it.
    bool DepthFirst(std::uint64_t expected);
    std::uint64_t probe_ = 0;                // spread: the positions each rank may visit, 0: any
    std::atomic<std::uint64_t> probed_{0};  // and how many its threads have
    std::atomic<bool> abandoned_{false};    // and whether they ran out

    // After a search that found no game: how many positions it visited,
    // for the next choice of a level back.
    void Counted(std::uint64_t visited)
    {
        if (lastNodes_ > 0 && depth_ > lastDepth_)
            forwardGrowth_ = std::clamp(static_cast<double>(visited) / static_cast<double>(lastNodes_), 2.0, 64.0);
        lastNodes_ = visited;
        lastDepth_ = depth_;
    }

    // The tasks on `threads` threads, each task taken by the next thread
    // free. The first task in which a game was found, with that game in the
    // first worker; or the number of tasks, when none was.
    std::size_t RunTasks(std::size_t threads);

    // Lays out the tasks: the positions split_ moves from the start, each
    // once. True if a game was found on the way.
    bool Lay(Worker& worker, PositionTable<NoValue, Mask>& laid, Mask board, Mask landed, int depth);

    // Puts a child's jumps on the path; gives where they start.
    static std::size_t Extend(Worker& worker, const std::vector<Id>& arena, const Child& child)
    {
        const std::size_t mark = worker.Path.size();
        worker.Path.insert(worker.Path.end(), arena.begin() + child.At, arena.begin() + child.At + child.Length);
        return mark;
    }

    // Whether one of the children, reached in `depth` moves, meets the stored
    // levels; its jumps are then on the path.
    bool JoinsAny(Worker& worker, const std::vector<Child>& children, const std::vector<Id>& arena, int depth);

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
    Outcome Explore(Worker& worker, Mask board, Mask key, Mask least, Mask landed, int depth);

    // Whether a position one move from `board`, within `left` moves of a
    // finish as far as its regions tell, is among the stored levels.
    bool AnyChildStored(Worker& worker, Mask board, Mask landed, int left);

    // Records that no finish is met from the position `least` stands for,
    // reached in `depth` moves, for the kinds of start still to come. The
    // record only saves work: when the budget has no more room for it, it
    // stops growing.
    void MarkEmpty(Mask least, int depth);

    // One search with the limit from the one start: with no targets, noting
    // every finish met; with targets, until each has a game, then true.
    // Only the tasks up to `last`, in the record as it finds it: the first
    // search of a kind in a new one, the one again in what the first left.
    bool CollectFrom(std::size_t threads, std::size_t last);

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
    Mask WithImages(Mask finishes) const;

    // Whether one of the children meets the stored levels. While listing,
    // each child that does has its finishes noted, and the search ends only
    // when every target has its game.
    bool Meets(Worker& worker, const std::vector<Child>& children, const std::vector<Id>& arena, int depth);

    // Notes the finishes one peg can end in from `board` (the worker's path
    // leads there) within `left` moves, with the task they were met in. On
    // one thread with targets, the first game met to a target is kept for
    // it and its images under the symmetries that keep the start; true once
    // every target has one.
    bool Note(Worker& worker, Mask board, Mask landed, int left);

    // Every finish one peg can end in from `board` within `left` moves, the
    // peg on `landed` going on with its move for nothing, added to
    // `reached`. Stops at the first way to a target, its jumps left on
    // `jumps` and its finish in `finish`, and is then true.
    bool Finishes(Mask board, Mask landed, int left, Mask& reached, std::vector<Id>& jumps, int& finish);

    // Whether `board` may come down to one peg within `left` moves, as far
    // as the corners and the stored levels tell.
    bool WithinReach(Mask board, int left);

    static Outcome Settle(typename Seen::Slot* slot, Mask key, int depth)
    {
        Seen::Settle(slot, key, depth);
        return Outcome::Settled;
    }

    // The stored entry of a child; most children have more pegs than any
    // stored position and need no look-up.
    typename PartedTable<Mask, Mask>::Entry Stored(const Child& child) { return Stored(child.Key, child.Pegs); }

    // The stored entry of the position `key` stands for, with `pegs` pegs.
    typename PartedTable<Mask, Mask>::Entry Stored(Mask key, int pegs)
    {
        if (pegs > mostPegs_ || !sketch_.MayHold(key)) return {nullptr, nullptr};
        return back_.Find(key);
    }

    // Whether `board` (stored as `key`), reached in `depth` moves with the
    // peg on `landed` the last to move, is a stored position close enough to
    // a finish; if so, it is where the game found goes on.
    bool Joins(Worker& worker, Mask board, std::pair<Mask, int> key, Mask landed, int depth);

    // A whole game: the jumps to a junction, then a way from the junction
    // down the stored levels to a finish, the peg that landed last going on
    // first when the junction merges with its move.
    Game WholeGame(Mask start, std::vector<Id> jumps, const Junction& junction);

    // Kept on disk (ShortestKeep.h). What the search stands on now, as a
    // state; the state taken back, with the levels it names.
    CheckpointState State() const;
    // After each finished step: the state as the latest, and on disk.
    void Keep();
    // The newest level, this rank's share, then the state.
    void KeepLevel();
    // An answer, kept as the search's end, then given.
    Shortest Ended(Shortest answer);
    // Before the first step: the last step that every rank kept, if any, taken back;
    // the answer when the search had ended there and `listing` does not need its levels.
    std::optional<Shortest> Resume(bool listing);
    void StoreFinishes(); // level 0 back, before either (ShortestRun.h)
    // The positions of a kept level into the table; false when the file
    // holds one that cannot be this rank's share of that level.
    bool Restore(int level, const std::vector<std::uint64_t>& words);
    // Whether a position read back from a checkpoint can be one this rank
    // kept: on the board, with no more pegs than a start, owned by this
    // rank, and its own key where a position and its images are one.
    bool MayHaveKept(Mask board) const;
    // The sketch made again from every stored position.
    void Sketch();

    // Spread over the ranks of a job (ShortestSpread.h). Each rank stores
    // the positions of the levels back that a hash gives it. The guide runs
    // whole on every rank, alike, each rank looking up its own share of the
    // levels. Within a limit, the depth-first search goes first, within a
    // budget (see DepthFirst), then the sweep (ShortestBreadth.h) searches with
    // each rank holding its share of the positions; where it meets the
    // levels, the depth-first search runs with the tasks divided among the
    // ranks when every rank can hold the levels whole (see WholeLevels),
    // else whole on every rank, each meeting its own share, and the ranks
    // agree on the first game. The ranks agree at the end of each step.

    // The rank that stores the position `key` stands for.
    int OwnerOf(Mask key) const;
    bool Owns(Mask key) const { return OwnerOf(key) == exchange_->Rank(); }

    // What the levels hold of a position, wherever it is stored.
    struct Looked {
        bool Stored = false;
        int Tag = 0;
        Mask Data = 0;
    };
    // A stored entry found, as it goes to the other ranks: its place among
    // the keys looked up, its tag and its data; and each such entry in what
    // a rank sent, as each(place, looked).
    static void PutStored(std::string& bytes, std::uint64_t at, std::int32_t tag, Mask data);
    template <typename Each>
    static void EachStored(const std::string& bytes, Each&& each);

    // The same keys on every rank: what is stored of each, from its owner.
    std::vector<Looked> LookUp(const std::vector<Mask>& keys);

    // What each thread holds for each rank (away[thread][rank]), sent to
    // that rank in one exchange, the bytes on their way counted in the
    // budget; what each rank sent to this one. With `emptied`, each vector
    // is given back to it once copied.
    template <typename Entry>
    std::vector<std::string> SendAway(std::vector<std::vector<std::vector<Entry>>>& away, Waiting<Entry>* emptied = nullptr);
    // The same, for keys too many to hold at once: every rank names them
    // alike, in the same order, in `runs` runs on threads of their own,
    // through each(run, name), calling name(key) for each key of the run;
    // each rank looks up those it stores. The keys that are stored, by
    // their places in the order of the runs, on every rank; and the place
    // each run starts at.
    struct Among {
        std::vector<std::pair<std::uint64_t, Looked>> Stored;
        std::vector<std::uint64_t> Starts;
    };
    template <typename Each>
    Among StoredAmong(std::size_t runs, Each&& each);

    // Every rank's share of the levels into this rank's table too, a part
    // of the table at a time: the listing looks up positions one by one.
    // False (on every rank alike) when they do not fit in the budget.
    bool ShareLevels(Exchange& job);
    // The problems every rank listed, in the order of their kinds of start:
    // the order a process on its own lists them in.
    static std::vector<ShortestProblem> Merge(Exchange& job, const std::vector<ShortestProblem>& mine,
                                              const std::vector<std::uint32_t>& kinds);

    // Runs `work`, which speaks to no other rank; a stop or the memory limit
    // on any rank then ends it on every rank alike.
    template <typename Work>
    void Together(Work&& work);

    // Spread, while the tasks run: whether another rank found a game that
    // comes before whatever this worker may still find, which then stops.
    // The first thread listens to the other ranks; the rest only stop.
    bool Outrun(const Worker& worker);

    // Where the sweep met a game: every rank's share of the levels into
    // every rank's table, when they fit with room to spare; the ranks then
    // divide the tasks (the kth to rank k mod the ranks), since each meets
    // the whole levels. A game is found by the rank of its task, and the
    // first task with one holds the game a process on its own finds.
    bool WholeLevels();
    bool divided_ = false;

    // In a worker's order of choices: a child taken deeper, after every
    // child of the same position that met the levels.
    static constexpr std::uint32_t Deeper = std::uint32_t{1} << 31;

    // After each rank searched, `worker` holding its first game when
    // `found`: the game that comes first on any rank, the one a search on
    // its own would have found, now in `worker` on every rank. False when
    // no rank found one.
    bool FirstOfAll(Worker& worker, bool found);

    // The ranks of the job; while every problem is listed, each rank lists
    // its own kinds of start on its own, and this is Alone().
    Exchange* exchange_;
    Checkpoint ownKeep_; // when none is given: the latest state only
    Checkpoint& keep_;
    bool spread_;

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

    PartedTable<Mask, Mask> back_; // by levels back from the finish (the tag); the holes a first move can start from
    int mostPegs_ = 1;         // the most pegs of a stored position
    int startPegs_ = 0;        // the most pegs of a start: no stored position has more
    PositionSketch sketch_{budget_}; // the stored positions
    std::vector<std::uint64_t> levelSizes_; // the size of each level, from the finishes on
    std::vector<std::uint64_t> ownSizes_;   // and of this rank's share of it
    int levels_ = 0;
    int storing_ = 0; // the level being stored, while it is
    bool backDone_ = false;
    bool backFull_ = false; // a level did not fit in the budget: the levels stay as they are

    std::unique_ptr<Seen> seen_;    // forwards, by the fewest moves to them
    std::uint64_t sweeping_ = 0;    // spread: this rank's share of the positions a sweep has been to, while it runs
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
    // As many threads as the process has cores, up to as many as the
    // guide's candidate words can name.
    static constexpr std::size_t MostThreads = 32;
    std::vector<Worker> workers_;
    std::atomic<bool> stop_{false};
    std::size_t running_ = 1;               // the threads the tasks run on
    std::atomic<std::size_t> begun_{0};     // the tasks taken by the threads, while they run
    std::atomic<std::size_t> tasking_{0};   // and how many there are, 0 when none run
    std::atomic<std::size_t> heard_{NoTask}; // spread: the first task another rank found a game in
    bool outrun_ = false;                    // and whether this rank stopped at it (the first thread's)

    bool collect_ = false; // listing every problem of limit_ moves
    Mask target_ = 0;      // while listing: the finishes a game is wanted to, if any
    std::vector<int> keeps_; // while listing: the symmetries other than none that keep the start
    std::vector<ShortestProblem> games_; // while listing again in order: the games kept
    std::unique_ptr<Seen> empty_;  // while listing: see MarkEmpty
    std::atomic<bool> emptyFull_{false};
    Shared<Mask> reached_{0};
    Shared<Mask> open_{0}; // while listing: the finishes a game is looked for to
    std::array<std::atomic<std::size_t>, Geometry<Rows>::Holes + 1> firstTask_{}; // by finish: the first task it was met in
    int kind_ = 0, kinds_ = 0; // while listing: the kind of start under way (from 1), and how many there are

    const std::string name_; // of the search, in a checkpoint: its finish, or every
    // Spread: the sweep within the limit under way, as far as it is kept,
    // its levels kept as a search of this name; and whether the levels of
    // a sweep ended go once the next step is kept.
    CheckpointSweep ahead_;
    CheckpointSpare spare_; // the search by where the spare move falls, as far as it is kept
    std::string AheadName() const { return name_ + "-ahead"; }
    bool dropAhead_ = false;
    std::uint64_t step_ = 0; // the steps kept
    int guided_ = -1;        // the levels the guide last had
    bool listing_ = false;   // Collect follows Run
};

} // namespace pegmoor::shortest
