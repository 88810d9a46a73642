#pragma once

#include <xcb/xcb.h>

namespace x11 {

// The description of the screen's root visual, with its class and colour masks; null if the
// server lists none such.
const xcb_visualtype_t* rootVisual(const xcb_screen_t& screen);

} // namespace x11
