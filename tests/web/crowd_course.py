#!/usr/bin/env python3
"""Writes course 1 with a crowd of extra balls to standard output: N clones stacked on a grid in the
lane ahead of the start ball, in layers that fall onto one another as the course starts.

  crowd_course.py N [ASSET_DIR]     (ASSET_DIR: where scenes/course1.json lives, default ../../assets)
"""
import json
import math
import os
import sys

SPACING = 1.1      # between ball centres: the balls are 1 m across
ROW = 10           # balls across the 12 m lane
FIRST_Z = 3.0      # the nearest row, 3 m ahead of the start ball


def crowd(n):
    per_layer = ROW * ROW
    for i in range(n):
        layer, rest = divmod(i, per_layer)
        row, column = divmod(rest, ROW)
        x = (column - (ROW - 1) / 2) * SPACING
        yield {"instance": "templates/clone.json", "id": f"crowd{i}", "name": "Clone",
               "transform": {"position": [round(x, 3), round(0.5 + layer * SPACING, 3), round(FIRST_Z + row * SPACING, 3)]}}


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    n = int(sys.argv[1])
    assets = sys.argv[2] if len(sys.argv) > 2 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    with open(os.path.join(assets, "scenes", "course1.json")) as f:
        scene = json.load(f)
    scene["comment"] = f"Course 1 with a crowd of {n} clones stacked in the lane ahead of the start ball."
    scene["objects"].extend(crowd(n))
    json.dump(scene, sys.stdout, separators=(",", ":"))
    sys.stdout.write("\n")


if __name__ == "__main__":
    main()
