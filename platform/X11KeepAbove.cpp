/*
 * Sends one _NET_WM_STATE client message to the root window over a short-lived xcb connection,
 * after checking that the connection works and that the window exists. A true result means the
 * request was sent, not that the window manager acted on it.
 */
#include "X11KeepAbove.h"

#include "PlatformLog.h"

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>

namespace {
constexpr uint32_t kRemove = 0;
constexpr uint32_t kAdd = 1;
constexpr uint32_t kSourceApplication = 1;

// The xcb library allocates replies with malloc, so they must be released with free, not delete.
template<typename T>
using XcbReply = std::unique_ptr<T, decltype(&std::free)>;

xcb_atom_t Atom(xcb_connection_t *x, const char *name)
{
    // The 0 lets the server create a name it does not know yet, so None comes back only when the
    // request itself fails.
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(x, xcb_intern_atom(x, 0, uint16_t(std::strlen(name)), name), nullptr), &std::free);
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}
}

bool RequestKeepAbove(WId window, bool on)
{
    // A connection of its own, for a rare request: Qt's is not public API.
    std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> x(xcb_connect(nullptr, nullptr), &xcb_disconnect);
    if (xcb_connection_has_error(x.get())) {
        qCDebug(lcPlatform) << "keep above: no X server";
        return false;
    }
    const auto id = xcb_window_t(window);
    // The reply serves twice: it proves that the window exists, and it names the root window of
    // its screen, where the message has to go.
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(x.get(), xcb_get_geometry(x.get(), id), nullptr), &std::free);
    if (!geometry) {
        qCDebug(lcPlatform) << "keep above: no window" << window;
        return false;
    }

    xcb_client_message_event_t request{};
    request.response_type = XCB_CLIENT_MESSAGE;
    request.format = 32;
    request.window = id;
    request.type = Atom(x.get(), "_NET_WM_STATE");
    request.data.data32[0] = on ? kAdd : kRemove;
    request.data.data32[1] = Atom(x.get(), "_NET_WM_STATE_ABOVE");
    request.data.data32[2] = XCB_ATOM_NONE;
    request.data.data32[3] = kSourceApplication;
    // A window manager selects these two masks on the root window, and that is how the event
    // reaches it.
    xcb_send_event(x.get(), 0, geometry->root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&request));
    // The server may drop what a closing connection sent last: wait until it
    // has taken the request.
    std::free(xcb_get_input_focus_reply(x.get(), xcb_get_input_focus(x.get()), nullptr));
    return true;
}
