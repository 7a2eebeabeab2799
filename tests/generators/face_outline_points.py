#!/usr/bin/env python3
"""Writes random faces with one hole and exact point classifications
(tests/fixtures/operations/face_outline_points.txt).

Each face is a star-shaped outer polygon around a centre with a smaller star-shaped hole
around the same centre, inside the outer polygon's smallest radius. Every coordinate is a
double; Fraction turns it into its exact rational value, so the crossing counts below are
computed without rounding. Query points closer than 0.01 to either boundary are skipped, so
the length tolerance of the code under test never decides them. Each query has two codes:
against the face with its hole (1 inside, 8 outside or in the hole) and against the outer
polygon alone.

Usage: python3 tests/generators/face_outline_points.py \
    > tests/fixtures/operations/face_outline_points.txt
Standard library only; the seed is fixed so the output is reproducible.
"""

import math
import random
from fractions import Fraction

MARGIN_SQUARED = Fraction(1, 10000)


def star(rng, cx, cy, low, high):
    # Neighbouring corners are at most 90 degrees apart, so every edge keeps at least
    # low * cos(45 degrees) from the centre.
    count = rng.randint(6, 12)
    step = 2 * math.pi / count
    points = []
    for i in range(count):
        a = i * step + rng.uniform(0, 0.5 * step)
        r = rng.uniform(low, high)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if rng.random() < 0.5:
        points.reverse()
    return points


def exact(points):
    return [(Fraction(x), Fraction(y)) for x, y in points]


def near_boundary(q, poly):
    qx, qy = q
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        dx, dy = bx - ax, by - ay
        t = ((qx - ax) * dx + (qy - ay) * dy) / (dx * dx + dy * dy)
        t = min(max(t, Fraction(0)), Fraction(1))
        if (qx - ax - t * dx) ** 2 + (qy - ay - t * dy) ** 2 < MARGIN_SQUARED:
            return True
    return False


def inside(q, poly):
    qx, qy = q
    crossings = 0
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        if (ay > qy) != (by > qy):
            if ax + (qy - ay) * (bx - ax) / (by - ay) > qx:
                crossings += 1
    return crossings % 2 == 1


def main():
    rng = random.Random(37112)
    print("# face name, outer count + lines x y, hole count + lines x y, queries count,"
          " lines x y code outer-code; see tests/generators/face_outline_points.py")
    for index in range(40):
        cx, cy = rng.uniform(-50, 50), rng.uniform(-50, 50)
        outer = star(rng, cx, cy, 10, 20)
        # Within 5 of the centre, clear of every outer edge (at least 7 away).
        hole = star(rng, cx, cy, 1.5, 5)
        eo, eh = exact(outer), exact(hole)
        print("face f%02d" % index)
        for points in (outer, hole):
            print(len(points))
            for x, y in points:
                print("%r %r" % (x, y))
        queries = []
        while len(queries) < 30:
            # Half the queries near the centre, so the hole is hit often.
            spread = 22 if len(queries) % 2 else 4
            q = (cx + rng.uniform(-spread, spread), cy + rng.uniform(-spread, spread))
            fq = (Fraction(q[0]), Fraction(q[1]))
            if near_boundary(fq, eo) or near_boundary(fq, eh):
                continue
            in_outer = inside(fq, eo)
            code = 1 if in_outer and not inside(fq, eh) else 8
            queries.append((q, code, 1 if in_outer else 8))
        print("queries %d" % len(queries))
        for (x, y), code, outer_code in queries:
            print("%r %r %d %d" % (x, y, code, outer_code))


if __name__ == "__main__":
    main()
