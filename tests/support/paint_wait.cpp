// Tells when a pixel of the screen takes a colour, as a user would see it: the X
// server's own picture of the root window, read one pixel at a time. Times are on
// CLOCK_MONOTONIC (Python's time.monotonic()), so a driver can subtract its own.
//
//   paint_wait
// Reads commands from standard input, one per line, and answers each:
//   wait X Y RRGGBB SECONDS   ->  "painted T" once the pixel at X,Y is RRGGBB, or "timeout"
// Prints "ready" once connected. A pixel read costs one round trip to the server; it is
// read every millisecond, so the waiter itself takes little of the machine it measures.
#include <xcb/xcb.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

namespace {

double monotonicNow()
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The pixel's colour as 0xRRGGBB, or -1 if it could not be read.
long pixelAt(xcb_connection_t* c, xcb_window_t root, int x, int y)
{
    xcb_get_image_reply_t* image = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, root, int16_t(x), int16_t(y), 1, 1, ~0u), nullptr);
    if (!image)
        return -1;
    long colour = -1;
    if (xcb_get_image_data_length(image) >= 3) { // 24/32-bit TrueColor, little endian: B G R
        const uint8_t* p = xcb_get_image_data(image);
        colour = (long(p[2]) << 16) | (long(p[1]) << 8) | long(p[0]);
    }
    std::free(image);
    return colour;
}

} // namespace

int main()
{
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        std::fprintf(stderr, "paint_wait: cannot open the display\n");
        return 1;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    std::printf("ready\n");
    std::fflush(stdout);

    for (std::string line; std::getline(std::cin, line);) {
        std::istringstream command(line);
        std::string verb, hex;
        int x = 0, y = 0;
        double seconds = 0;
        if (!(command >> verb >> x >> y >> hex >> seconds) || verb != "wait") {
            std::printf("error\n");
            std::fflush(stdout);
            continue;
        }
        const long wanted = std::strtol(hex.c_str(), nullptr, 16);
        const double deadline = monotonicNow() + seconds;
        bool painted = false;
        while (!painted && monotonicNow() < deadline) {
            painted = pixelAt(c, root, x, y) == wanted;
            if (!painted)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (painted)
            std::printf("painted %.6f\n", monotonicNow());
        else
            std::printf("timeout\n");
        std::fflush(stdout);
        if (xcb_connection_has_error(c))
            return 1;
    }
    xcb_disconnect(c);
    return 0;
}
