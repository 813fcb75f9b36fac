#include "GameCount.h"

#include "modBoard.h"

#include <bit>
#include <vector>

namespace pegmoor {

GameCounts CountGames(Mask start)
{
    std::vector<std::uint64_t> paths(std::size_t{1} << 16, 0);
    std::vector<Mask> level{start};
    std::vector<Mask> next;
    paths[static_cast<std::size_t>(start)] = 1;

    GameCounts counts;
    while (!level.empty()) {
        next.clear();
        for (const Mask board : level) {
            const std::uint64_t ways = paths[static_cast<std::size_t>(board)];
            bool jumped = false;
            for (auto pegs = static_cast<std::uint32_t>(board); pegs != 0; pegs &= pegs - 1) {
                jumped |= TryJumps(board, std::countr_zero(pegs), [&](Mask after, const Jump&) {
                    auto& into = paths[static_cast<std::size_t>(after)];
                    if (into == 0) next.push_back(after);
                    into += ways;
                });
            }
            if (jumped) continue;
            counts.Games += ways;
            if (std::popcount(static_cast<std::uint32_t>(board)) == 1) counts.OnePegGames += ways;
        }
        level.swap(next);
    }
    return counts;
}

} // namespace pegmoor
