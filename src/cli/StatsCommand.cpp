#include "Commands.h"
#include "Exhaustive.h"
#include "Messages.h"

#include <optional>
#include <vector>

namespace pegmoor::cli {

int StatsCommand(const Context& context)
{
    context.Out << "hole\tfinished\tone_peg\tfewest\tmost\tqueued\texpanded\tlargest_upper\tgames\tone_peg_games\n";
    context.Out.flush();
    return WithRows(context.Rows, [&]<int Rows>() {
        if constexpr (Rows <= MostExhaustiveRows) {
            // A row goes out as soon as it and every row before it are known.
            std::vector<std::optional<WalkFigures>> rows(Geometry<Rows>::Holes + 1);
            std::size_t next = 1;
            EveryStart<Rows>(context.Watch, [&](const StartFigures& start) {
                rows[static_cast<std::size_t>(start.Hole)] = start.Figures;
                for (; next < rows.size() && rows[next]; ++next) {
                    const WalkFigures& f = *rows[next];
                    context.Out << next << '\t' << f.Finished << '\t' << f.OnePeg << '\t' << f.Fewest << '\t' << f.Most
                                << '\t' << f.Queued << '\t' << f.Expanded << '\t' << f.LargestUpper << '\t'
                                << ToDecimal(f.Games) << '\t' << ToDecimal(f.OnePegGames) << '\n';
                }
                context.Out.flush();
            });
        }
        return Done;
    });
}

} // namespace pegmoor::cli
