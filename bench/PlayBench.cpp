// Pegmoor Play: a repaint of the largest board, and the hints a player asks
// for, from the positions where they cost most.

#include "Advice.h"
#include "BoardView.h"
#include "Game.h"
#include "Geometry.h"

#include <QImage>

#include <benchmark/benchmark.h>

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
BENCHMARK(BM_PlayHint)->Args({7, 1})->Args({7, 23})->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
