// Prints the outer rectangle of every top-level window created after it starts, at the
// moment the X server maps it: a window manager's frame, or the window itself where none runs. The rectangle
// follows the root's create and configure events, so it is the one the server mapped,
// not one read a moment later.
//
// Prints "ready" once listening, then "mapped ID X Y WIDTH HEIGHT" for each map, until
// the display goes away or the program is stopped.
#include <xcb/xcb.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace {

struct Rect {
    int x, y, width, height;
};

Rect outer(int x, int y, int width, int height, int border)
{
    return {x, y, width + 2 * border, height + 2 * border};
}

} // namespace

int main()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "map_watch: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    // Checked, so the server has applied the mask before "ready".
    if (xcb_generic_error_t* error =
            xcb_request_check(c, xcb_change_window_attributes_checked(c, root, XCB_CW_EVENT_MASK, &mask))) {
        std::fprintf(stderr, "map_watch: cannot listen on the root window (error %d)\n", error->error_code);
        std::free(error);
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);

    std::map<xcb_window_t, Rect> rects; // the root's children created since
    while (xcb_generic_event_t* event = xcb_wait_for_event(c)) {
        switch (event->response_type & 0x7f) {
        case XCB_CREATE_NOTIFY: {
            const auto* e = reinterpret_cast<xcb_create_notify_event_t*>(event);
            rects[e->window] = outer(e->x, e->y, e->width, e->height, e->border_width);
            break;
        }
        case XCB_CONFIGURE_NOTIFY: {
            const auto* e = reinterpret_cast<xcb_configure_notify_event_t*>(event);
            rects[e->window] = outer(e->x, e->y, e->width, e->height, e->border_width);
            break;
        }
        case XCB_REPARENT_NOTIFY: {
            const auto* e = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
            rects.erase(e->window); // into a frame; or back, at a place the server alone knows
            break;
        }
        case XCB_MAP_NOTIFY: {
            const auto* e = reinterpret_cast<xcb_map_notify_event_t*>(event);
            const auto known = rects.find(e->window);
            if (known != rects.end()) {
                const Rect& r = known->second;
                std::printf("mapped %u %d %d %d %d\n", e->window, r.x, r.y, r.width, r.height);
                std::fflush(stdout);
            }
            break;
        }
        case XCB_DESTROY_NOTIFY:
            rects.erase(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            break;
        default:
            break;
        }
        std::free(event);
    }
    return 0;
}
