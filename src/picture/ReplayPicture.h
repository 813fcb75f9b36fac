#pragma once

#include "Replay.h"

#include <optional>
#include <string>
#include <string_view>

// A replayed line drawn as a printable sheet: every board of the game,
// numbered, with each jump marked. Drawn with Qt's painter; the solver
// itself stays free of it.

namespace pegmoor {

enum class PictureFormat { Svg, Pdf, Png };

// The format that a file name's extension names (.svg, .pdf, .png, in any
// case), or nothing.
std::optional<PictureFormat> PictureFormatOf(std::string_view fileName);

// Draws the boards of `replay`, the replay of `line`, into the file. Gives an
// empty text when the file was written, otherwise why it was not; a file left
// half written is removed.
std::string DrawReplay(std::string_view line, const Replay& replay, PictureFormat format, const std::string& fileName);

} // namespace pegmoor
