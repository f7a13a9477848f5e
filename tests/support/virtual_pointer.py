#!/usr/bin/python3
"""A pointer for a headless wlroots compositor (sway), which has no input device: a
Wayland client of the compositor's virtual pointer protocol
(zwlr_virtual_pointer_manager_v1), speaking Wayland's wire format itself.

Run in the session (WAYLAND_DISPLAY, XDG_RUNTIME_DIR) for as long as clicks are wanted:
the seat has a pointer from its start on, so programs started later take it up. Reads
lines "click X Y WIDTH HEIGHT" and "move X Y WIDTH HEIGHT" (X, Y in the layout's pixels,
WIDTH x HEIGHT the layout's size) from standard input and answers each with "done" once
the compositor has it. Prints "ready" first.
"""
import os
import socket
import struct
import sys
import time

BUTTON_LEFT = 0x110  # linux/input-event-codes.h


class Connection:
    def __init__(self):
        name = os.environ.get("WAYLAND_DISPLAY", "wayland-0")
        path = name if name.startswith("/") else os.path.join(os.environ["XDG_RUNTIME_DIR"], name)
        self.socket = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.socket.connect(path)
        self.next_id = 2
        self.buffer = b""

    def new_id(self):
        self.next_id += 1
        return self.next_id - 1

    def send(self, target, opcode, *args):
        body = b""
        for arg in args:
            if isinstance(arg, str):
                data = arg.encode() + b"\0"
                body += struct.pack("<I", len(data)) + data + b"\0" * (-len(data) % 4)
            else:
                body += struct.pack("<I", arg)
        self.socket.sendall(struct.pack("<II", target, (8 + len(body)) << 16 | opcode) + body)

    def events(self):
        """Reads one batch of events: (object, opcode, payload) each."""
        self.buffer += self.socket.recv(65536) or b""
        while len(self.buffer) >= 8:
            target, size_opcode = struct.unpack("<II", self.buffer[:8])
            size = size_opcode >> 16
            if len(self.buffer) < size:
                break
            yield target, size_opcode & 0xffff, self.buffer[8:size]
            self.buffer = self.buffer[size:]

    def roundtrip(self, on_event=lambda *event: None):
        """wl_display.sync, handing every event up to its answer to on_event."""
        callback = self.new_id()
        self.send(1, 0, callback)
        while True:
            for event in self.events():
                if event[0] == callback:
                    return
                if event[0] == 1 and event[1] == 0:  # wl_display.error
                    raise SystemExit(f"Wayland error: {event[2]!r}")
                on_event(*event)


def string_at(payload, offset):
    length = struct.unpack_from("<I", payload, offset)[0]
    return payload[offset + 4:offset + 4 + length - 1].decode(), offset + 4 + length + (-length % 4)


def main():
    wayland = Connection()
    registry = wayland.new_id()
    wayland.send(1, 1, registry)  # wl_display.get_registry
    found = {}

    def global_(target, opcode, payload):
        if target == registry and opcode == 0:
            name = struct.unpack_from("<I", payload)[0]
            interface, offset = string_at(payload, 4)
            found[interface] = (name, struct.unpack_from("<I", payload, offset)[0])

    wayland.roundtrip(global_)
    if "zwlr_virtual_pointer_manager_v1" not in found:
        raise SystemExit("the compositor offers no virtual pointer")
    name, _ = found["zwlr_virtual_pointer_manager_v1"]
    manager, pointer = wayland.new_id(), wayland.new_id()
    wayland.send(registry, 0, name, "zwlr_virtual_pointer_manager_v1", 1, manager)  # wl_registry.bind
    wayland.send(manager, 0, 0, pointer)  # create_virtual_pointer, on the default seat
    wayland.roundtrip()
    print("ready", flush=True)

    stamp = lambda: int(time.monotonic() * 1000) & 0xffffffff
    for line in sys.stdin:
        words = line.split()
        if words[:1] not in (["click"], ["move"]):
            continue
        x, y, width, height = (int(float(w)) for w in words[1:5])
        wayland.send(pointer, 1, stamp(), x, y, width, height)  # motion_absolute
        wayland.send(pointer, 4)  # frame
        for state in (1, 0) if words[0] == "click" else ():  # pressed, released
            wayland.send(pointer, 2, stamp(), BUTTON_LEFT, state)  # button
            wayland.send(pointer, 4)
        wayland.roundtrip()
        print("done", flush=True)


if __name__ == "__main__":
    main()
