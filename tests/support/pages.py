"""The pages the recording server answers with, shared with those who watch the screen
for them: each address gets a page of text on a background colour of its own, so
that a pixel of the pane tells which page is shown (and when it was painted)."""
import zlib


def colour_of(address):
    """'RRGGBB', the same for the same address; a middle tone, never white or black."""
    crc = zlib.crc32(address.encode("utf-8", "surrogateescape"))
    return "".join(f"{0x40 + (crc >> shift & 0x7f):02X}" for shift in (16, 8, 0))


def page(address, script=b""):
    """A page with text on it: its first contentful paint ends the engine's paint holding."""
    return (b"<!doctype html><html><head><meta charset='utf-8'><title>test page</title></head>"
            b"<body style='background:#" + colour_of(address).encode() + b"'>"
            b"<p style='font-size:20px'>ok</p>" + script + b"</body></html>")
