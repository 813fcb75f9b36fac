#pragma once

// What the tests of a stopped and resumed fewest-moves search share.

#include "Progress.h"
#include "Shortest.h"
#include "Stop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

namespace shortest_runs {

// Asks for a stop at the `after`th report, from any thread: the search ends
// there with what it has, as at a signal.
class StopAfter : public pegmoor::Progress {
public:
    explicit StopAfter(int after) : left_(after) {}
    void Report(const pegmoor::ProgressReport&) override
    {
        if (--left_ == 0) pegmoor::stop::Ask(SIGINT);
    }

private:
    std::atomic<int> left_;
};

// Every field of the answer.
inline void ExpectTheSame(const pegmoor::Shortest& got, const pegmoor::Shortest& want)
{
    EXPECT_EQ(got.What, want.What);
    EXPECT_EQ(got.Moves, want.Moves);
    EXPECT_EQ(got.AtLeast, want.AtLeast);
    EXPECT_EQ(got.Best, want.Best);
    EXPECT_EQ(got.Line, want.Line);
    EXPECT_EQ(got.Start, want.Start);
    EXPECT_EQ(got.Finish, want.Finish);
}

} // namespace shortest_runs
