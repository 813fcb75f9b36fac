#pragma once

class QWidget;

namespace pegmoor::play {

// Help > How to Play (F1): the aim, the rules, the keys and what the hints
// say, in a window of its own beside the game.
void ShowHowToPlay(QWidget* parent);

// Help > About: the version, the licence and the engine behind the hints.
void ShowAbout(QWidget* parent);

} // namespace pegmoor::play
