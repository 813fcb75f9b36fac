#include "LineCollector.h"
#include "ResultLine.h"
#include "SearchRun.h"
#include "modBoard.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace pegmoor;

// Records every call the search makes, as a window would receive them. The
// pump can be scripted to change the chosen hole and to ask for a restart or a stop.
class RecordingView : public SearchView {
public:
    explicit RecordingView(int emptyHole) : hole(emptyHole) {}

    int EmptyHole() override
    {
        calls.push_back("hole");
        return hole;
    }
    void ClearFinal() override
    {
        calls.push_back("clear");
        lines.clear();
    }
    void AddFinalLine(std::string_view line) override
    {
        calls.push_back("line " + std::string(line));
        lines.emplace_back(line);
    }
    void ShowFinalCount(int count) override
    {
        calls.push_back("final " + std::to_string(count));
        finalCount = count;
    }
    void ShowBoardCount(int upper) override
    {
        calls.push_back("boards " + std::to_string(upper));
        boardCounts.push_back(upper);
    }
    SearchRequest ServeEvents() override
    {
        calls.push_back("pump");
        ++pumps;
        return onPump ? onPump(*this) : SearchRequest::Continue;
    }

    int hole;
    std::vector<std::string> calls;
    std::vector<std::string> lines;
    std::vector<int> boardCounts;
    int finalCount = -1;
    int pumps = 0;
    std::function<SearchRequest(RecordingView&)> onPump;
};

std::vector<std::string> Sorted(std::vector<std::string> lines)
{
    std::sort(lines.begin(), lines.end(), [](const std::string& a, const std::string& b) { return LineLess(a, b); });
    return lines;
}

TEST(SearchRunTest, WorkedStartFirstSteps)
{
    RecordingView view(1);
    StartSearch(view);
    const std::vector<std::string> first(view.calls.begin(), view.calls.begin() + 20);
    const std::vector<std::string> expected = {
        "clear", "final 0", "hole", "boards 0",                      // start: one record
        "pump", "boards 1", "boards 2", "boards 1",                  // *3W1, *10SW1, then the start goes
        "pump", "boards 2", "boards 3", "boards 4", "boards 5", "boards 4", // four jumps after *3W1
        "pump", "boards 5", "boards 6", "boards 7", "boards 8", "boards 7", // four after *10SW1
    };
    EXPECT_EQ(first, expected);
}

TEST(SearchRunTest, WorkedStartQueueContents)
{
    RecordingView view(1);
    BoardQueue queue;
    queue.Reset(65532);
    ExpandBoard(queue, view, 0);
    ExpandBoard(queue, view, 1);
    ExpandBoard(queue, view, 2);

    std::vector<std::string> moves;
    for (std::size_t i = 1; i < queue.Boards.size(); ++i) moves.push_back(MovesOf(queue.Boards, i));
    const std::vector<std::string> expected = {
        "*3W1",          "*10SW1",         "*3W1*5W3",        "*3W1*10SE3",     "*3W1*11SW2",
        "*3W1*12SW3",    "*10SW1*3NW10",   "*10SW1*8W6",      "*10SW1*12W10",   "*10SW1*15SW10",
    };
    EXPECT_EQ(moves, expected);
    EXPECT_EQ(queue.Boards[1].Mask, 65522);
    EXPECT_EQ(queue.Boards[2].Mask, 64446);
}

TEST(SearchRunTest, CountsMoveOneAtATimeAndEndAtTheRunFigures)
{
    for (int hole : {1, 3, 11}) {
        SCOPED_TRACE(hole);
        RecordingView view(hole);
        const SearchStats stats = StartSearch(view);

        EXPECT_EQ(view.pumps, stats.Queued);                  // one step per record
        EXPECT_EQ(view.boardCounts.size(), 2u * static_cast<std::size_t>(stats.Queued)); // each append and each step
        for (std::size_t i = 1; i + 1 < view.boardCounts.size(); ++i)
            ASSERT_EQ(std::abs(view.boardCounts[i] - view.boardCounts[i - 1]), 1) << "call " << i;
        EXPECT_EQ(view.boardCounts.back(), 0);
        EXPECT_EQ(*std::max_element(view.boardCounts.begin(), view.boardCounts.end()), stats.LargestUpper);
        EXPECT_EQ(view.finalCount, static_cast<int>(view.lines.size()));
        EXPECT_EQ(stats.Finished, view.finalCount);
        EXPECT_FALSE(stats.Stopped);
    }
}

TEST(SearchRunTest, NoHoleChosenGivesTheFullBoard)
{
    for (int hole : {0, 16, -1}) {
        RecordingView view(hole);
        const SearchStats stats = StartSearch(view);
        EXPECT_EQ(view.lines, std::vector<std::string>{"[15]"});
        EXPECT_EQ(view.finalCount, 1);
        EXPECT_EQ(view.pumps, 1);
        EXPECT_EQ(stats.Queued, 1);
    }
}

TEST(SearchRunTest, SameStartTwiceGivesTheSameRun)
{
    RecordingView first(7);
    RecordingView second(7);
    StartSearch(first);
    StartSearch(second);
    EXPECT_EQ(first.calls, second.calls);
}

struct RestartCase {
    int firstHole;
    int atPump;     // the pump of the first run that asks to start over
    int secondHole; // chosen just before that pump
};

TEST(SearchRunTest, RestartStartsCleanlyFromTheHoleChosenThen)
{
    const RestartCase cases[] = {{1, 1, 3}, {3, 700, 11}, {11, 1494, 1}, {5, 200, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstHole);
        RecordingView view(c.firstHole);
        bool asked = false;
        view.onPump = [&](RecordingView& v) {
            if (asked || v.pumps != c.atPump) return SearchRequest::Continue;
            asked = true;
            v.hole = c.secondHole;
            return SearchRequest::Restart;
        };
        const SearchStats stats = StartSearch(view);
        const Solution clean = Solve(c.secondHole);

        ASSERT_TRUE(asked);
        EXPECT_EQ(Sorted(view.lines), clean.Lines);
        EXPECT_EQ(view.finalCount, clean.Stats.Finished);
        EXPECT_EQ(view.boardCounts.back(), 0);
        EXPECT_EQ(stats.Queued, clean.Stats.Queued);
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "clear"), 2);
        EXPECT_EQ(std::count(view.calls.begin(), view.calls.end(), "hole"), 2);
    }
}

TEST(SearchRunTest, StopReturnsAtOnce)
{
    for (int atPump : {1, 50, 2000}) {
        RecordingView view(3);
        view.onPump = [&](RecordingView& v) { return v.pumps == atPump ? SearchRequest::Stop : SearchRequest::Continue; };
        const SearchStats stats = StartSearch(view);
        EXPECT_TRUE(stats.Stopped);
        EXPECT_EQ(view.pumps, atPump);
        EXPECT_EQ(view.calls.back(), "pump");
    }
}

} // namespace
