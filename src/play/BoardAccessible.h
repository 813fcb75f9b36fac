#pragma once

namespace pegmoor::play {

// Lets screen readers see each hole of a board as a button of its own,
// named as BoardView::HoleName says ("hole 7, peg").
void InstallBoardAccessibility();

} // namespace pegmoor::play
