// Pegmoor Play: a repaint of the largest board, and the hints a player asks
// for, from the positions where they cost most.

#include "Advice.h"
#include "BoardView.h"
#include "Game.h"
#include "Geometry.h"

#include <QImage>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <random>

namespace {

using namespace pegmoor;
using namespace pegmoor::play;

// A jump on 10 rows: the board repainted whole at the window's size, as the widget paints it.
void BM_PlayRepaint10(benchmark::State& state)
{
    Game game = Game::Opening(10, 2);
    BoardView board;
    board.resize(660, 580);
    board.SetGame(&game);
    board.SetNumbers(true);
    QImage image(board.size() * 2, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2); // a high-density screen
    for (auto _ : state) {
        game.Play(game.Legal().front());
        board.Refresh();
        board.render(&image);
        game.Undo();
    }
}
BENCHMARK(BM_PlayRepaint10)->Unit(benchmark::kMillisecond);

// The hint of a start: every jump, exact up to 7 rows, searched from 8 rows on.
void BM_PlayHint(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int hole = static_cast<int>(state.range(1));
    const Game game = Game::Opening(rows, hole);
    Watch watch([] { return false; });
    for (auto _ : state) {
        const std::vector<JumpAdvice> advice = AdviseJumps(rows, game.Position(), watch);
        int known = 0;
        for (const JumpAdvice& one : advice) known += one.Keeps != Verdict::NotKnown ? 1 : 0;
        state.counters["known"] = known;
        state.counters["jumps"] = static_cast<double>(advice.size());
    }
}
BENCHMARK(BM_PlayHint)
    ->Args({5, 1})
    ->Args({6, 1})
    ->Args({6, 9})
    ->Args({8, 9})
    ->Args({9, 2})
    ->Args({10, 2})
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayHint)->Args({7, 1})->Args({7, 23})->Args({11, 64})->Args({12, 50})->Unit(benchmark::kSecond)->Iterations(1);

// The first verdicts of the 28-hole start: the time until every jump is marked yes or no.
void BM_PlayHintVerdicts7(benchmark::State& state)
{
    const Game game = Game::Opening(7, 1);
    for (auto _ : state) {
        // The verdicts are complete in the first answer that has no jump left unknown.
        struct Done {};
        Watch watch([] { return false; });
        try {
            AdviseJumps(7, game.Position(), watch, [](const std::vector<JumpAdvice>& partial) {
                if (std::none_of(partial.begin(), partial.end(), [](const JumpAdvice& a) { return a.Keeps == Verdict::NotKnown; }))
                    throw Done{};
            });
        } catch (const Done&) {
        }
    }
}
BENCHMARK(BM_PlayHintVerdicts7)->Unit(benchmark::kMillisecond);

// Hints where a player stands mid-game: `state.range(1)` jumps at random
// from a start (a seeded line of play), every jump of the position settled.
// Reports the slowest of the positions tried.
void BM_PlayHintMidGame(benchmark::State& state)
{
    const int rows = static_cast<int>(state.range(0));
    const int jumps = static_cast<int>(state.range(1));
    std::mt19937_64 random(2027);
    std::vector<pegmoor::Wide> positions;
    while (positions.size() < 8) {
        Game game = Game::Opening(rows, static_cast<int>(random() % static_cast<unsigned>(shape::Holes(rows))) + 1);
        for (int j = 0; j < jumps && !game.Over(); ++j) {
            const std::vector<Jump> legal = game.Legal();
            game.Play(legal[random() % legal.size()]);
        }
        if (!game.Over()) positions.push_back(game.Position());
    }
    double slowest = 0;
    for (auto _ : state) {
        for (const pegmoor::Wide position : positions) {
            const auto begun = std::chrono::steady_clock::now();
            Watch watch([] { return false; });
            const std::vector<JumpAdvice> advice = AdviseJumps(rows, position, watch);
            slowest = std::max(slowest, std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count());
            for (const JumpAdvice& one : advice)
                if (one.Keeps == Verdict::NotKnown) state.SkipWithError("a jump was left unsettled");
        }
    }
    state.counters["slowest_s"] = slowest;
}
BENCHMARK(BM_PlayHintMidGame)
    ->Args({8, 8})
    ->Args({8, 16})
    ->Args({9, 10})
    ->Args({9, 20})
    ->Args({10, 14})
    ->Args({10, 24})
    ->Unit(benchmark::kSecond)
    ->Iterations(1);

} // namespace
