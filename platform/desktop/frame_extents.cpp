/*
 * Works on the application's own X11 connection to read and request the frame extents a window
 * manager puts around a window. It also finds where the client area sits on the root and moves it
 * there. It classifies native events as the window mapped or its extents set. Every function does
 * nothing, or returns nullopt, when the application is not on X11.
 */
#include "platform/desktop/frame_extents.h"

#include <QGuiApplication>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <thread>
#include <xcb/xcb.h>

namespace chenglan::x11 {

namespace {

// libxcb allocates replies with malloc, so Reply releases them with free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeDeleter>;

xcb_connection_t* connection()
{
    // qApp is null before the application exists, and nativeInterface gives null on a platform
    // other than X11.
    auto* x11 = qApp ? qApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t atom(xcb_connection_t* c, const char* name)
{
    // With only_if_exists 0 the server creates the atom if needed; a failed reply gives
    // XCB_ATOM_NONE.
    Reply<xcb_intern_atom_reply_t> r(xcb_intern_atom_reply(
        c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr));
    return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Asked once: the filter sees every X event of the program.
xcb_atom_t extentsAtom(xcb_connection_t* c)
{
    // A static local, interned on the first call; the connection passed on later calls is not
    // used.
    static const xcb_atom_t extents = atom(c, "_NET_FRAME_EXTENTS");
    return extents;
}

xcb_window_t rootOf(xcb_connection_t* c, xcb_window_t w)
{
    Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(c, xcb_get_geometry(c, w), nullptr));
    return g ? g->root : xcb_window_t(XCB_WINDOW_NONE);
}

xcb_window_t windowProperty(xcb_connection_t* c, xcb_window_t w, xcb_atom_t property)
{
    // Asks for a single 32-bit WINDOW value and accepts it only with that type, format 32 and at
    // least 4 bytes.
    Reply<xcb_get_property_reply_t> r(
        xcb_get_property_reply(c, xcb_get_property(c, 0, w, property, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!r || r->type != XCB_ATOM_WINDOW || r->format != 32 || xcb_get_property_value_length(r.get()) < 4)
        return XCB_WINDOW_NONE;
    return *static_cast<const xcb_window_t*>(xcb_get_property_value(r.get()));
}

// A window manager that died leaves the root's check window behind; a running one's
// check window names itself.
bool windowManagerRuns(xcb_connection_t* c, xcb_window_t root)
{
    const xcb_atom_t check = atom(c, "_NET_SUPPORTING_WM_CHECK");
    const xcb_window_t w = windowProperty(c, root, check);
    // The window manager's check window carries the same property pointing to itself.
    return w != XCB_WINDOW_NONE && windowProperty(c, w, check) == w;
}

bool supported(xcb_connection_t* c, xcb_window_t root, xcb_atom_t wanted)
{
    // Reads up to 4096 atoms of _NET_SUPPORTED from the root.
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, root, atom(c, "_NET_SUPPORTED"), XCB_ATOM_ATOM, 0, 4096), nullptr));
    if (!r || r->type != XCB_ATOM_ATOM || r->format != 32)
        return false;
    const auto* atoms = static_cast<const xcb_atom_t*>(xcb_get_property_value(r.get()));
    // The value length is in bytes here, so dividing by 4 gives the atom count.
    const int count = xcb_get_property_value_length(r.get()) / 4;
    return std::find(atoms, atoms + count, wanted) != atoms + count;
}

std::optional<QMargins> readFrame(xcb_connection_t* c, xcb_window_t w)
{
    Reply<xcb_get_property_reply_t> r(xcb_get_property_reply(
        c, xcb_get_property(c, 0, w, extentsAtom(c), XCB_ATOM_CARDINAL, 0, 4), nullptr));
    if (!r || r->type != XCB_ATOM_CARDINAL || r->format != 32 || xcb_get_property_value_length(r.get()) < 16)
        return std::nullopt;
    const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(r.get())); // left, right, top, bottom
    // The property is ordered left, right, top, bottom, while QMargins takes left, top, right,
    // bottom: extents {2, 2, 30, 4} give left 2, top 30, right 2, bottom 4.
    return QMargins(int(v[0]), int(v[2]), int(v[1]), int(v[3]));
}

} // namespace

bool running()
{
    return connection() != nullptr;
}

std::optional<QMargins> askFrame(WId window, std::chrono::milliseconds wait)
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const auto w = xcb_window_t(window);
    // Extents already set are returned at once, with no request sent.
    std::optional<QMargins> known = readFrame(c, w); // set already when shown before
    const xcb_window_t root = rootOf(c, w);
    const xcb_atom_t request = atom(c, "_NET_REQUEST_FRAME_EXTENTS");
    // A bare X server puts no frame around the window: nothing to ask.
    if (known || !windowManagerRuns(c, root) || !supported(c, root, request))
        return known;
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = w;
    message.type = request;
    // Sent to the root with the substructure masks, as EWMH client messages to the window manager
    // are.
    xcb_send_event(c, 0, root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT,
                   reinterpret_cast<const char*>(&message));
    xcb_flush(c);
    // Polled, not awaited as an event: Qt's reader thread takes this connection's events.
    // Window managers answer within a few milliseconds.
    const auto deadline = std::chrono::steady_clock::now() + wait;
    // Rereads every half millisecond until the property appears or the wait runs out; a timeout
    // returns nullopt.
    while (!(known = readFrame(c, w)) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::microseconds(500));
    return known;
}

std::optional<QMargins> frame(WId window)
{
    xcb_connection_t* c = connection();
    return c ? readFrame(c, xcb_window_t(window)) : std::nullopt;
}

std::optional<QPoint> clientPosition(WId window)
{
    xcb_connection_t* c = connection();
    if (!c)
        return std::nullopt;
    const auto w = xcb_window_t(window);
    Reply<xcb_translate_coordinates_reply_t> at(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, w, rootOf(c, w), 0, 0), nullptr));
    // Translates the window's origin into root coordinates, the client area's top-left on the
    // screen.
    return at ? std::optional<QPoint>(QPoint(at->dst_x, at->dst_y)) : std::nullopt;
}

void moveClient(WId window, QPoint at)
{
    if (xcb_connection_t* c = connection()) {
        const uint32_t xy[] = {uint32_t(at.x()), uint32_t(at.y())};
        // Sets only x and y on the client window; the size is left alone.
        xcb_configure_window(c, xcb_window_t(window), XCB_CONFIG_WINDOW_X | XCB_CONFIG_WINDOW_Y, xy);
        xcb_flush(c);
    }
}

FrameEvent frameEvent(const QByteArray& eventType, const void* message, WId window)
{
    if (eventType != "xcb_generic_event_t")
        return FrameEvent::None;
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    // Masking with 0x7f drops the bit that marks events sent through SendEvent, so those are
    // classified too.
    switch (event->response_type & 0x7f) {
    case XCB_MAP_NOTIFY: {
        const auto* map = static_cast<const xcb_map_notify_event_t*>(message);
        return map->window == xcb_window_t(window) ? FrameEvent::Mapped : FrameEvent::None;
    }
    case XCB_PROPERTY_NOTIFY: {
        const auto* p = static_cast<const xcb_property_notify_event_t*>(message);
        // Only a new value of _NET_FRAME_EXTENTS on this window counts; a deleted property gives
        // None.
        return p->window == xcb_window_t(window) && p->state == XCB_PROPERTY_NEW_VALUE &&
                       p->atom == extentsAtom(connection())
                   ? FrameEvent::FrameSet
                   : FrameEvent::None;
    }
    default:
        return FrameEvent::None;
    }
}

} // namespace chenglan::x11
