/*
 * Finds the root visual's record by walking each depth the screen allows and each visual of that
 * depth, since the screen itself names the visual only by its id.
 */
#include "platform/qt/x11/Screen.h"

namespace x11 {

const xcb_visualtype_t* rootVisual(const xcb_screen_t& screen)
{
    for (auto depth = xcb_screen_allowed_depths_iterator(&screen); depth.rem != 0;
         xcb_depth_next(&depth)) {
        for (auto visual = xcb_depth_visuals_iterator(depth.data); visual.rem != 0;
             xcb_visualtype_next(&visual)) {
            if (visual.data->visual_id == screen.root_visual)
                return visual.data;
        }
    }
    return nullptr;
}

} // namespace x11
