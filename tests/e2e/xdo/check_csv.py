#!/usr/bin/env python3
"""Reads one measurement log as a spreadsheet would and checks it against what the module sent.

The simulated module sends, for channel c at sample k, the float32 of
20 + 2c + 5 sin(2 pi (k mod 200) / 200 + 0.7 c): every row must be the next sample of that wave,
so a lost, doubled or torn row shows as a break in the sequence.
Usage: check_csv.py <file> <channels> [--rows N | --min-rows N] [--max-rows N]
Prints "rows <n> first <k>" on success.
"""
import argparse
import csv
import io
import math
import re
import struct
import sys

PERIOD = 200
TIME_TEXT = re.compile(r"^\d{8} \d{2}:\d{2}:\d{2}$")


def wave(channel, sample):
    phase = 2.0 * math.pi * (sample % PERIOD) / PERIOD + channel * 0.7
    return struct.unpack("f", struct.pack("f", 20.0 + channel * 2.0 + 5.0 * math.sin(phase)))[0]


def fail(message):
    print("check_csv: " + message, file=sys.stderr)
    sys.exit(1)


def first_sample(values):
    for k in range(PERIOD):
        if all(abs(v - wave(c, k)) < 1e-4 for c, v in enumerate(values)):
            return k
    fail("first row %s is no sample of the wave" % values)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("file")
    parser.add_argument("channels", type=int)
    parser.add_argument("--rows", type=int)
    parser.add_argument("--min-rows", type=int, default=1)
    parser.add_argument("--max-rows", type=int)
    args = parser.parse_args()
    data = open(args.file, "rb").read()
    if not data.startswith(b"\xef\xbb\xbf"):
        fail("no byte-order mark")
    text = data[3:].decode("utf-8")
    if not text.endswith("\n"):
        fail("the last row is cut")
    lines = text.split("\n")
    # The model's settings block (some models have none), then the header.
    header_at = next((i for i, line in enumerate(lines) if line.startswith("时间（s）,")), None)
    if header_at is None:
        fail("no header")
    for line in lines[:header_at]:
        if line and line != "配置" and "：," not in line:
            fail("settings line %r" % line)
    header = next(csv.reader([lines[header_at]]))
    if len(header) != args.channels + 2 or header[-1] != "":
        fail("header %r" % header)
    rows = list(csv.reader(io.StringIO("\n".join(lines[header_at + 1:]))))
    if args.rows is not None and len(rows) != args.rows:
        fail("%d rows, expected %d" % (len(rows), args.rows))
    if len(rows) < args.min_rows:
        fail("%d rows, expected at least %d" % (len(rows), args.min_rows))
    if args.max_rows is not None and len(rows) > args.max_rows:
        fail("%d rows, expected at most %d" % (len(rows), args.max_rows))
    first = None
    for i, row in enumerate(rows):
        if not TIME_TEXT.match(row[0]) or len(row) != args.channels + 2 or row[-1] != "":
            fail("row %d malformed: %r" % (i, row))
        values = [float(v) for v in row[1:args.channels + 1]]
        if first is None:
            first = first_sample(values)
        for c, v in enumerate(values):
            if abs(v - wave(c, first + i)) >= 1e-4:
                fail("row %d channel %d is %s, the module sent %.6f" % (i, c + 1, v, wave(c, first + i)))
    print("rows %d first %s" % (len(rows), first))


main()
