#!/usr/bin/env python3
"""Writes closed point loops cut by section planes (tests/fixtures/components/section_clip_loops.txt).

Each case is a random star-shaped loop in a random plane and one to three random cutting
planes with unit normals. A point is kept by a plane when a*x + b*y + c*z + d > -0.001; the
loop is cut by each plane in turn, walking its edges from the last point: an edge that
crosses the plane contributes the crossing point (found by the ratio of the two signed
distances), a kept end point contributes itself. A case whose loop is cut away entirely
says so with "none".

Lines: "case <name>", "plane a b c d" per plane, "loop n x y z ...", then "result n x y z ..."
or "result none".

Usage: python3 tests/generators/section_clip_loops.py > tests/fixtures/components/section_clip_loops.txt
Standard library only; the seed is fixed so the output is reproducible.
"""

import math
import random

TOLERANCE = 0.001


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def evaluate(plane, p):
    return plane[0] * p[0] + plane[1] * p[1] + plane[2] * p[2] + plane[3]


def cut(plane, loop):
    out = []
    previous = loop[-1]
    previous_kept = evaluate(plane, previous) > -TOLERANCE
    for point in loop:
        kept = evaluate(plane, point) > -TOLERANCE
        if kept != previous_kept:
            ep = evaluate(plane, previous)
            ec = evaluate(plane, point)
            t = ep / (ep - ec)
            out.append([previous[i] + t * (point[i] - previous[i]) for i in range(3)])
        if kept:
            out.append(point)
        previous = point
        previous_kept = kept
    return out


def random_loop(rng):
    centre = [rng.uniform(-5, 5) for _ in range(3)]
    normal = unit([rng.uniform(-1, 1) for _ in range(3)])
    helper = [1.0, 0.0, 0.0] if abs(normal[0]) < 0.9 else [0.0, 1.0, 0.0]
    u = unit(cross(normal, helper))
    v = cross(normal, u)
    count = rng.randint(3, 9)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(count))
    loop = []
    for angle in angles:
        radius = rng.uniform(1.0, 4.0)
        loop.append([centre[i] + radius * (math.cos(angle) * u[i] + math.sin(angle) * v[i])
                     for i in range(3)])
    return loop


def random_plane(rng, loop):
    normal = unit([rng.uniform(-1, 1) for _ in range(3)])
    through = loop[rng.randrange(len(loop))]
    offset = rng.uniform(-2.0, 2.0)
    d = -sum(normal[i] * through[i] for i in range(3)) + offset
    return normal + [d]


def text(values):
    return " ".join(repr(float(x)) for x in values)


def main():
    rng = random.Random(20261215)
    for number in range(40):
        loop = random_loop(rng)
        planes = [random_plane(rng, loop) for _ in range(rng.randint(1, 3))]
        result = loop
        for plane in planes:
            if result:
                result = cut(plane, result)
        print("case loop%d" % number)
        for plane in planes:
            print("plane " + text(plane))
        print("loop %d %s" % (len(loop), text(c for p in loop for c in p)))
        if result:
            print("result %d %s" % (len(result), text(c for p in result for c in p)))
        else:
            print("result none")


if __name__ == "__main__":
    main()
