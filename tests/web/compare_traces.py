#!/usr/bin/env python3
"""Compares two event traces: the same events in the same order, each at most MAX frames apart.

  compare_traces.py EXPECTED ACTUAL MAX   (lines other than "frame N EVENT..." are ignored)
Prints how far apart the frames were; exits 1 on any difference beyond MAX."""
import re
import sys


def events(path):
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            m = re.match(r"^frame (\d+) (.*)$", line.rstrip("\n"))
            if m:
                out.append((int(m.group(1)), m.group(2)))
    return out


expected, actual, limit = events(sys.argv[1]), events(sys.argv[2]), int(sys.argv[3])
if not expected:
    sys.exit(f"{sys.argv[1]}: no events")
for i, (e, a) in enumerate(zip(expected, actual)):
    if e[1] != a[1]:
        sys.exit(f"event {i + 1}: expected '{e[1]}' (frame {e[0]}), got '{a[1]}' (frame {a[0]})")
if len(expected) != len(actual):
    sys.exit(f"{len(expected)} events expected, {len(actual)} traced")
shift = max(abs(e[0] - a[0]) for e, a in zip(expected, actual))
print(f"traces: {len(expected)} events in the same order; frames differ by at most {shift}")
if shift > limit:
    sys.exit(f"an event moved {shift} frames (more than {limit})")
