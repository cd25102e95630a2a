/*
 * Connects to the X server, finds the default screen, and looks up its root visual among the
 * visuals the screen allows.
 */
#include "X11Visual.h"

#include <xcb/xcb.h>

std::optional<uint32_t> DefaultX11Visual()
{
    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    std::optional<uint32_t> visual;
    if (!xcb_connection_has_error(connection)) {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // A DISPLAY of ":0.1" gives screen number 1, so the iterator takes one step.
        for (int i = 0; i < screenNumber && screens.rem; ++i)
            xcb_screen_next(&screens);
        if (screens.rem && screens.data->root_depth >= 24) {
            const xcb_screen_t *screen = screens.data;
            // The screen holds only the id of its root visual; the class is found in these lists.
            for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
                for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
                    if (v.data->visual_id == screen->root_visual && v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR)
                        visual = screen->root_visual;
                }
            }
        }
    }
    // xcb_connect returns an object even on failure, so this runs on both paths.
    xcb_disconnect(connection);
    return visual;
}
