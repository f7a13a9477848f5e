"""The X server's picture of a part of the screen, as a user sees it: read from the root
window through libxcb (which every Qt program on X already needs), so that a test can
look at a whole strip of pixels without a screenshot tool.

Screen(display).grab(x, y, width, height) -> (width, height, rows of (r, g, b))
"""
import ctypes
import ctypes.util

from x_session import Failure

_Z_PIXMAP = 2


class _Cookie(ctypes.Structure):
    _fields_ = [("sequence", ctypes.c_uint)]


class _ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


def _library():
    xcb = ctypes.CDLL(ctypes.util.find_library("xcb") or "libxcb.so.1")
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_setup.restype = ctypes.c_void_p
    xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
    xcb.xcb_setup_roots_iterator.restype = _ScreenIterator
    xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_image.restype = _Cookie
    xcb.xcb_get_image.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_int16, ctypes.c_int16,
                                  ctypes.c_uint16, ctypes.c_uint16, ctypes.c_uint32]
    xcb.xcb_get_image_reply.restype = ctypes.c_void_p
    xcb.xcb_get_image_reply.argtypes = [ctypes.c_void_p, _Cookie, ctypes.c_void_p]
    xcb.xcb_get_image_data.restype = ctypes.POINTER(ctypes.c_uint8)
    xcb.xcb_get_image_data.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_image_data_length.argtypes = [ctypes.c_void_p]
    return xcb


class Screen:
    def __init__(self, display):
        self.xcb = _library()
        self.libc = ctypes.CDLL(ctypes.util.find_library("c"))
        self.libc.free.argtypes = [ctypes.c_void_p]
        self.connection = self.xcb.xcb_connect(display.encode(), None)
        if not self.connection or self.xcb.xcb_connection_has_error(self.connection):
            raise Failure(f"cannot read the screen of {display}")
        self.root = self.xcb.xcb_setup_roots_iterator(self.xcb.xcb_get_setup(self.connection)).data[0]

    def grab(self, x, y, width, height):
        """The pixels there: (width, height, rows of RGB triples). 24-bit colour, as Xvfb
        and XWayland have it here: 4 bytes a pixel, blue first."""
        reply = self.xcb.xcb_get_image_reply(
            self.connection, self.xcb.xcb_get_image(self.connection, _Z_PIXMAP, self.root, x, y, width, height,
                                                    0xffffffff), None)
        if not reply:
            raise Failure(f"cannot read the screen at {x},{y} {width}x{height}")
        try:
            size = self.xcb.xcb_get_image_data_length(reply)
            if size != width * height * 4:
                raise Failure(f"the screen's pixels are not 4 bytes each ({size} bytes for {width}x{height})")
            data = ctypes.string_at(self.xcb.xcb_get_image_data(reply), size)
        finally:
            self.libc.free(reply)
        rows = [[(data[i + 2], data[i + 1], data[i]) for i in range(r * width * 4, (r + 1) * width * 4, 4)]
                for r in range(height)]
        return width, height, rows

    def close(self):
        if self.connection:
            self.xcb.xcb_disconnect(self.connection)
            self.connection = None
