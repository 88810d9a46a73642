#pragma once

#include <filesystem>

namespace bench {

// What a sweep step costs on the screen, the program's client and the X server apart, at the
// screen's own scale and at twice it, beside the floor that a client moving the picture on the
// server and sending only the new columns would reach, all measured in this run by the
// korvane_paint_cost and korvane_scroll_floor programs in `programs`. Prints the figures;
// returns false if it could measure nothing.
bool reportPaintCost(const std::filesystem::path& programs);

} // namespace bench
