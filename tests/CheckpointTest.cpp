// A search kept on disk: stopped at any step and taken up again with the
// same question, it gives what a search straight through gives; a folder of
// another question, or damaged files, are refused and never read as a state.

#include "Checkpoint.h"
#include "Geometry.h"
#include "Shortest.h"
#include "ShortestRuns.h"
#include "Stop.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <functional>
#include <string>
#include <vector>

namespace {

using shortest_runs::ExpectTheSame;
using shortest_runs::StopAfter;

namespace fs = std::filesystem;

// A folder of its own for a test, gone with it.
class Folder {
public:
    Folder()
    {
        std::string name = (fs::temp_directory_path() / "pegmoor-checkpoint-XXXXXX").string();
        if (mkdtemp(name.data()) == nullptr) throw std::runtime_error("no temporary folder");
        path_ = name;
    }
    ~Folder() { fs::remove_all(path_); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    const fs::path& Path() const { return path_; }

private:
    fs::path path_;
};


template <int Rows>
pegmoor::Shortest Between(int hole, int finish, pegmoor::Progress& progress = pegmoor::Silent(), pegmoor::Checkpoint* keep = nullptr)
{
    pegmoor::MemoryBudget budget(std::uint64_t{1} << 30);
    using Shape = pegmoor::Geometry<Rows>;
    return pegmoor::ShortestGame<Rows>(Shape::Full & ~Shape::Bit(hole), finish, budget, progress, {}, pegmoor::Alone(), keep);
}


struct Problem {
    int Hole;
    int Finish;
};

// Stops `run` (given a progress and a checkpoint) after 1, 2, 4... reports
// (or 1, 2, 3... with `everyReport`), each time going on from what the last
// run kept, until it ends: every answer as the search straight through.
// `told` hears each state gone on from; how many there were is returned.
template <typename Run>
int StoppedAndResumed(Run&& run, const std::function<void(const pegmoor::CheckpointState&)>& told = {}, bool everyReport = false)
{
    const pegmoor::Shortest straight = run(pegmoor::Silent(), nullptr);
    const Folder folder;
    int resumed = 0;
    pegmoor::Shortest result;
    for (int after = 1;; after = everyReport ? after + 1 : after * 2) {
        pegmoor::Checkpoint keep(folder.Path(), "test", 0, 1);
        keep.OnResume([&](std::string_view, const pegmoor::CheckpointState& state) {
            ++resumed;
            if (told) told(state);
        });
        EXPECT_EQ(keep.Refusal(), "");
        StopAfter stop(after);
        result = run(stop, &keep);
        pegmoor::stop::Clear();
        if (result.What != pegmoor::Shortest::Kind::Stopped) break;
        if (after >= 1 << 20) {
            ADD_FAILURE() << "the search never ends";
            return resumed;
        }
    }
    ExpectTheSame(result, straight);
    // Once ended, the same question is answered from the folder.
    pegmoor::Checkpoint keep(folder.Path(), "test", 0, 1);
    ExpectTheSame(run(pegmoor::Silent(), &keep), straight);
    return resumed;
}

template <int Rows>
void StoppedAndResumed(const Problem& problem)
{
    SCOPED_TRACE(std::to_string(Rows) + " rows, " + std::to_string(problem.Hole) + " to " + std::to_string(problem.Finish));
    EXPECT_GT(StoppedAndResumed([&](pegmoor::Progress& progress, pegmoor::Checkpoint* keep) {
                  return Between<Rows>(problem.Hole, problem.Finish, progress, keep);
              }),
              0);
}

TEST(Checkpoint, StoppedAtAnyStepAndResumedAnswersAsStraightThrough)
{
    // To a corner and inside, from a corner and from inside.
    for (const Problem problem : std::vector<Problem>{{1, 1}, {4, 4}, {9, 9}, {13, 6}}) StoppedAndResumed<6>(problem);
    StoppedAndResumed<7>(Problem{13, 3});
}

// Each note of a search's progress heard, and passed on.
class Hearing : public pegmoor::Progress {
public:
    Hearing(pegmoor::Progress& on, std::set<std::string>& notes) : on_(on), notes_(notes) {}
    void Report(const pegmoor::ProgressReport& report) override
    {
        {
            const std::lock_guard lock(mutex_);
            notes_.emplace(report.Note);
        }
        on_.Report(report);
    }

private:
    pegmoor::Progress& on_;
    std::set<std::string>& notes_;
    std::mutex mutex_;
};

// The search by where the spare move falls goes on from the place and the
// batch it had come to, with the batch as large as it was: the game it
// finds first is the one a search straight through finds, and every batch
// that search begins (each has a note of its own) is begun by one of the
// runs. With the places apart, and with those with one move of slack
// stored and taken at once; with batches of 16 positions, and as large as
// make some 200 positions three moves from the finish.
TEST(Checkpoint, TheSpareMoveSearchGoesOnWhereItStopped)
{
    int withinAPlace = 0;
    int atAPlace = 0;
    const auto told = [&](const pegmoor::CheckpointState& state) {
        if (state.Spare.Limit == 0) return;
        ++(state.Spare.From > 0 ? withinAPlace : atAPlace);
    };
    const auto spareMove = [&]<int Rows>(const Problem& problem, int mostMerged, double batchMade) {
        SCOPED_TRACE(std::to_string(Rows) + " rows, " + std::to_string(problem.Hole) + " to " + std::to_string(problem.Finish) +
                     ", stored up to move " + std::to_string(mostMerged) + ", batches to make " + std::to_string(batchMade));
        using Shape = pegmoor::Geometry<Rows>;
        std::set<std::string> straight;
        std::set<std::string> stopped;
        StoppedAndResumed(
            [&](pegmoor::Progress& progress, pegmoor::Checkpoint* keep) {
                pegmoor::MemoryBudget budget(std::uint64_t{1} << 30);
                Hearing hearing(progress, keep == nullptr ? straight : stopped);
                return pegmoor::ShortestBySpareMove<Rows>(Shape::Full & ~Shape::Bit(problem.Hole), problem.Finish, budget, mostMerged,
                                                          hearing, keep, batchMade);
            },
            told, true);
        EXPECT_TRUE(std::includes(stopped.begin(), stopped.end(), straight.begin(), straight.end()));
    };
    for (const int mostMerged : {0, 99}) {
        for (const double batchMade : {1.0, 200.0}) {
            for (const Problem problem : std::vector<Problem>{{1, 1}, {4, 4}, {13, 6}}) spareMove.operator()<6>(problem, mostMerged, batchMade);
            spareMove.operator()<7>(Problem{13, 3}, mostMerged, batchMade);
        }
    }
    EXPECT_GT(withinAPlace, 0);
    EXPECT_GT(atAPlace, 0);
}

std::string ReadAll(const fs::path& file)
{
    std::ifstream in(file, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteAll(const fs::path& file, const std::string& text)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
}

// A search of 7 rows stopped after its first level back, with what it kept.
struct Kept {
    Folder Place;
    fs::path Level;
};

void KeepTheFirstLevel(Kept& kept)
{
    pegmoor::Checkpoint keep(kept.Place.Path(), "test", 0, 1);
    ASSERT_EQ(keep.Refusal(), "");
    for (int after = 1; !fs::exists(kept.Place.Path() / "to-3.rank-0.level-1"); after *= 2) {
        StopAfter stop(after);
        Between<7>(13, 3, stop, &keep);
        pegmoor::stop::Clear();
        ASSERT_LT(after, 1 << 20);
    }
    kept.Level = kept.Place.Path() / "to-3.rank-0.level-1";
}

TEST(Checkpoint, ADamagedLevelFailsTheSearchAndSaysWhere)
{
    const std::vector<std::pair<std::string, std::string (*)(std::string)>> damages{
        {"a byte of a position changed", [](std::string text) { text[text.size() - 40] ^= 1; return text; }},
        {"cut short", [](std::string text) { return text.substr(0, text.size() - 30); }},
        {"more after its sum", [](std::string text) { return text + "x"; }},
        {"another level's header", [](std::string text) {
             const auto at = text.find("level 1\n");
             return text.replace(at, 8, "level 2\n");
         }},
        {"another question", [](std::string text) {
             const auto at = text.find("question test\n");
             return text.replace(at, 14, "question best\n");
         }},
    };
    for (const auto& [what, damage] : damages) {
        SCOPED_TRACE(what);
        Kept kept;
        KeepTheFirstLevel(kept);
        WriteAll(kept.Level, damage(ReadAll(kept.Level)));
        pegmoor::Checkpoint keep(kept.Place.Path(), "test", 0, 1);
        const pegmoor::Shortest result = Between<7>(13, 3, pegmoor::Silent(), &keep);
        EXPECT_EQ(result.What, pegmoor::Shortest::Kind::Failed);
        EXPECT_NE(result.Why.find(kept.Level.string()), std::string::npos) << result.Why;
    }
}

TEST(Checkpoint, AFolderOfAnotherQuestionOrOtherRanksIsRefused)
{
    const Folder folder;
    ASSERT_EQ(pegmoor::Checkpoint(folder.Path(), "rows 8, fewest moves from hole 9", 0, 2).Refusal(), "");
    ASSERT_EQ(pegmoor::Checkpoint(folder.Path(), "rows 8, fewest moves from hole 9", 1, 2).Refusal(), "");
    // The same again is taken up.
    EXPECT_EQ(pegmoor::Checkpoint(folder.Path(), "rows 8, fewest moves from hole 9", 0, 2).Refusal(), "");
    // A rank that finds no question of its own keeps one: rank 0 sees a job of another size.
    const std::string place = folder.Path().string();
    struct Refused {
        std::string Question;
        int Rank;
        int Ranks;
        std::string Why;
    };
    const std::vector<Refused> refused{
        {"rows 8, fewest moves from hole 13", 0, 2,
         "the checkpoint in " + place + " is of another question (rows 8, fewest moves from hole 9): give another folder, or empty this one"},
        {"rows 8, fewest moves from hole 9", 0, 3,
         "the checkpoint in " + place + " was kept by a job of 2 ranks: go on with 2 ranks, or give another folder"},
        {"rows 8, fewest moves from hole 9", 0, 1,
         "the checkpoint in " + place + " was kept by a job of 2 ranks: go on with 2 ranks, or give another folder"},
    };
    for (const Refused& case_ : refused)
        EXPECT_EQ(pegmoor::Checkpoint(folder.Path(), case_.Question, case_.Rank, case_.Ranks).Refusal(), case_.Why);
    // A file where the folder should be.
    WriteAll(folder.Path() / "file", "x");
    EXPECT_NE(pegmoor::Checkpoint(folder.Path() / "file" / "in", "q", 0, 1).Refusal().find("cannot make the checkpoint folder"),
              std::string::npos);
}

// A state as the search keeps it, to damage.
pegmoor::CheckpointState AState()
{
    pegmoor::CheckpointState state;
    state.Step = 7;
    state.Levels = 2;
    state.Sizes = {1, 4134, 707817};
    state.Own = {1, 4134, 707817};
    state.MostPegs = 23;
    state.BackBranching = 171.1;
    state.AtLeast = 13;
    state.Best = 15;
    state.BestLine = "[1]*22SW9*1NE16";
    state.BestStart = 9;
    state.BestFinish = 9;
    state.LastNodes = 29979;
    state.LastDepth = 11;
    state.ForwardGrowth = 3.25;
    state.Guided = 2;
    state.Sweep = pegmoor::CheckpointSweep{13, 3, 6, {5812, 60433, 391207}, true};
    state.Spare = pegmoor::CheckpointSpare{13, 4, 9, 52117, 2048};
    return state;
}

TEST(Checkpoint, AStateReadsBackAsWrittenAndADamagedOneIsRefused)
{
    const pegmoor::Checkpoint keep("folder", "rows 8, fewest moves from hole 9", 0, 1);
    const std::string text = keep.StateText("to-9", AState());
    const pegmoor::CheckpointState back = keep.ParseState("to-9", text, "f");
    EXPECT_EQ(keep.StateText("to-9", back), text);
    EXPECT_EQ(back.BackBranching, 171.1);
    EXPECT_EQ(back.Sizes, AState().Sizes);
    EXPECT_EQ(back.Sweep.Own, AState().Sweep.Own);
    EXPECT_EQ(back.Spare.From, 52117u);
    EXPECT_EQ(back.Spare.Batch, 2048u);

    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string damaged = text;
        const auto at = damaged.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        return damaged.replace(at, from.size(), to);
    };
    const std::vector<std::pair<std::string, std::string>> bad{
        {"empty", ""},
        {"cut short", text.substr(0, text.size() / 2)},
        {"no line break at the end", text.substr(0, text.size() - 1)},
        {"an older program's", replaced("pegmoor-solve checkpoint 3", "pegmoor-solve checkpoint 2")},
        {"another question", replaced("hole 9", "hole 8")},
        {"another rank", replaced("rank 0", "rank 1")},
        {"another search", replaced("search to-9", "search to-8")},
        {"a level's size changed", replaced("4134", "4135")},
        {"a step of 0", replaced("step 7", "step 0")},
        {"a level count past the tag", replaced("levels 2", "levels 256")},
        {"fewer sizes than levels", replaced("sizes 1 4134 707817", "sizes 1 4134")},
        {"a share larger than its level", replaced("own 1 4134 707817", "own 1 4135 707817")},
        {"a number with letters", replaced("at-least 13", "at-least 1x")},
        {"a negative count", replaced("last-nodes 29979", "last-nodes -1")},
        {"a branching of nothing", replaced("back-branching", "back-branching 0x")},
        {"a flag of 2", replaced("back-done 0", "back-done 2")},
        {"guided past the levels", replaced("guided 2", "guided 3")},
        {"a best game without its line", replaced("best-line [1]*22SW9*1NE16", "best-line -")},
        {"a sweep of another limit", replaced("sweep-limit 13", "sweep-limit 14")},
        {"a sweep at its limit", replaced("sweep-depth 6", "sweep-depth 13")},
        {"a sweep kept before its first move", replaced("sweep-depth 6", "sweep-depth 3")},
        {"a sweep's moves without their sizes", replaced("sweep-own 5812 60433 391207", "sweep-own 5812 60433")},
        {"no sweep, yet moves of one", replaced("sweep-limit 13", "sweep-limit 0")},
        {"a spare-move search of another limit", replaced("spare-limit 13", "spare-limit 14")},
        {"a spare move at its limit", replaced("spare-place 9", "spare-place 13")},
        {"a spare move before the levels stored", replaced("spare-place 9", "spare-place 3")},
        {"a spare-move search with no batch", replaced("spare-batch 2048", "spare-batch 0")},
        {"no spare-move search, yet a place of one", replaced("spare-limit 13", "spare-limit 0")},
        {"an end of another kind", replaced("ended none", "ended maybe")},
        {"a key missing", replaced("moves 0\n", "")},
        {"keys in another order", replaced("best 15\nbest-start 9", "best-start 9\nbest 15")},
        {"a sum changed", replaced("sum ", "sum 1")},
        {"more after the sum", text + "more\n"},
    };
    for (const auto& [what, damaged] : bad) {
        SCOPED_TRACE(what);
        try {
            keep.ParseState("to-9", damaged, "the-file");
            ADD_FAILURE() << "taken";
        } catch (const pegmoor::CheckpointError& refused) {
            EXPECT_TRUE(std::string(refused.what()).starts_with("the-file is damaged (line ")) << refused.what();
        }
    }
}

} // namespace
