#!/usr/bin/env python3
"""Reads the virtual display for the walk straight from the X server.

An image tool started per pixel takes most of a second on a loaded machine, longer than a status
strip shows at full colour; one request here takes well under a millisecond. So does the start of
this interpreter: a walk that polls the screen asks one that serves.
Usage:
  screen.py pixel <x> <y>             prints the colour of a pixel of the screen as "r g b"
  screen.py text <x> <y> <w> <h>      prints a digest of the dark pixels in the rectangle: the text
                                      drawn there, whatever the shade of the background under it
  screen.py serve                     answers requests, one a line ("pixel <x> <y>" or
                                      "text <x> <y> <w> <h>"), with what those commands print, one
                                      line each, until its input ends
  screen.py watch <x> <y>             prints the status strip's kind at the pixel (success, error,
                                      info, none or fading) whenever it changes, until the display
                                      goes
Exits non-zero with a message when the display cannot be read.
"""
import ctypes
import ctypes.util
import hashlib
import sys
import time

ZPIXMAP = 2
ALL_PLANES = 0xFFFFFFFF
WATCH_PERIOD_S = 0.02


def fail(message):
    print("screen: " + message, file=sys.stderr)
    sys.exit(2)


def open_display():
    name = ctypes.util.find_library("X11")
    if name is None:
        fail("no X11 library")
    x = ctypes.CDLL(name)
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XGetImage.restype = ctypes.c_void_p
    x.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                            ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
    x.XGetPixel.restype = ctypes.c_ulong
    x.XGetPixel.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int]
    x.XDestroyImage.argtypes = [ctypes.c_void_p]
    display = x.XOpenDisplay(None)
    if not display:
        fail("cannot open the display")
    return x, display, x.XDefaultRootWindow(display)


class Screen:
    def __init__(self):
        self.x, self.display, self.root = open_display()

    def rows(self, left, top, width, height):
        """The pixels of a rectangle of the screen, row by row, as (r, g, b)."""
        image = self.x.XGetImage(self.display, self.root, left, top, width, height, ALL_PLANES,
                                 ZPIXMAP)
        if not image:
            fail("cannot read %dx%d+%d+%d of the screen" % (width, height, left, top))
        try:
            # The virtual display is true colour, 8 bits a channel.
            return [[((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF)
                     for p in (self.x.XGetPixel(image, i, j) for i in range(width))]
                    for j in range(height)]
        finally:
            self.x.XDestroyImage(image)

    def pixel(self, left, top):
        return self.rows(left, top, 1, 1)[0][0]


def strip_kind(r, g, b):
    if g >= 80 and r < 40 and b < 40:
        return "success"
    if r >= 100 and g < 40 and b < 40:
        return "error"
    if b >= 70 and r < 40 and g < 60:
        return "info"
    if r >= 200 and g >= 200 and b >= 200:
        return "none"
    return "fading"


def read(screen, command, numbers):
    """The answer to a request to read the screen, or None for a request it does not know."""
    if command == "pixel" and len(numbers) == 2:
        return "%d %d %d" % screen.pixel(*numbers)
    if command == "text" and len(numbers) == 4:
        dark = "".join("".join("1" if max(p) < 100 else "0" for p in row)
                       for row in screen.rows(*numbers))
        return hashlib.sha1(dark.encode()).hexdigest()
    return None


def serve(screen):
    for line in sys.stdin:
        words = line.split()
        try:
            answer = read(screen, words[0], [int(w) for w in words[1:]]) if words else None
        except ValueError:
            answer = None
        if answer is None:
            fail("no such request: %r" % line)
        print(answer, flush=True)


def main():
    if len(sys.argv) < 2:
        fail(__doc__)
    command, numbers = sys.argv[1], [int(a) for a in sys.argv[2:]]
    screen = Screen()
    answer = read(screen, command, numbers)
    if answer is not None:
        print(answer)
    elif command == "serve" and not numbers:
        serve(screen)
    elif command == "watch" and len(numbers) == 2:
        # A strip's full colour lasts about a second: sampled every few hundredths of one, it is
        # not missed even when the machine is loaded.
        last = None
        while True:
            kind = strip_kind(*screen.pixel(*numbers))
            if kind != last:
                print(kind, flush=True)
                last = kind
            time.sleep(WATCH_PERIOD_S)
    else:
        fail(__doc__)


main()
