#!/usr/bin/env python3
"""Writes json_suite_expected.txt: for every y_ case of the JSON test suite, the document the
reader must build, worked out by Python's json module (not by the reader under test).

One line per case: the file name, a space, and the canonical form that the test's dumper also
prints: "-" for a document without root (a scalar at the top); {"key":value,...} for objects,
in text order with repeated keys kept; [value,...] for arrays; "text" for strings, with '"' and
'\\' escaped by a backslash and every other byte outside 0x20..0x7e as \\xHH, cut at the first
NUL byte (document strings end there); null; true and false; integers in decimal, with an L
when they lie outside -2147483647..2147483646 (stored as int64); doubles with %.17g and a d
(integers beyond int64 too).

Usage: json_suite_expected.py <JSONTestSuite/test_parsing> > json_suite_expected.txt
"""
import json
import os
import sys


class Pairs(list):
    pass


def text(s):
    raw = s.encode("utf-8", "surrogatepass").split(b"\0", 1)[0]
    out = []
    for b in raw:
        c = chr(b)
        if c in '"\\':
            out.append("\\" + c)
        elif 0x20 <= b < 0x7F:
            out.append(c)
        else:
            out.append("\\x%02x" % b)
    return '"' + "".join(out) + '"'


def dump(v):
    if isinstance(v, Pairs):
        return "{" + ",".join(text(k) + ":" + dump(x) for k, x in v) + "}"
    if isinstance(v, list):
        return "[" + ",".join(dump(x) for x in v) + "]"
    if isinstance(v, str):
        return text(v)
    if v is None:
        return "null"
    if v is True:
        return "true"
    if v is False:
        return "false"
    if isinstance(v, int):
        if -2147483647 <= v <= 2147483646:
            return str(v)
        if -(2**63) <= v < 2**63:
            return "%dL" % v
        v = float(v)
    return "%.17gd" % v


def main(folder):
    for name in sorted(os.listdir(folder)):
        if not name.startswith("y_"):
            continue
        with open(os.path.join(folder, name), "rb") as f:
            value = json.loads(f.read().decode("utf-8"), object_pairs_hook=Pairs)
        top = isinstance(value, (list, Pairs))
        print(name, dump(value) if top else "-")


main(sys.argv[1])
