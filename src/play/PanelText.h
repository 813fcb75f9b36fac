#pragma once

#include "Advice.h"
#include "Session.h"

#include <QString>
#include <QStringList>

// What Pegmoor Play's side panel says, from the session alone and from the
// work under way: nothing else goes into its texts.

namespace pegmoor::play {

// The work under way for the position on the board, and how the last work ended.
struct WorkState {
    bool Hinting = false;
    bool Solving = false;
    QString HintReport;     // the engine's last report on the hint
    QString SolutionReport; // and on the solution
    bool Cancelled = false; // the last work was cancelled
};

// The cells of one row of the hint table: the jump as the command line
// writes it, the verdict, and the figures grouped as the locale groups them.
QStringList HintCells(const JumpAdvice& advice);

// The line under the hint table, and the one under the solution's buttons.
QString HintSummary(const Session& session, const WorkState& work);
QString SolutionSummary(const Session& session, const WorkState& work);

} // namespace pegmoor::play
