#!/usr/bin/env python3
"""Writes random polygons with exact point-in-polygon answers and signed areas
(tests/fixtures/geometry/polygon_points.txt).

Every coordinate is a double; Fraction turns it into its exact rational value, so the
crossing counts and the shoelace area below are computed without rounding. Query points
closer than 0.01 to the boundary are skipped, so the length tolerance of the code under
test never decides them.

Usage: python3 tests/generators/polygon_points.py > tests/fixtures/geometry/polygon_points.txt
Standard library only; the seed is fixed so the output is reproducible.
"""

import math
import random
from fractions import Fraction

MARGIN_SQUARED = Fraction(1, 10000)


def star_polygon(rng):
    count = rng.randint(3, 14)
    cx, cy = rng.uniform(-50, 50), rng.uniform(-50, 50)
    step = 2 * math.pi / count
    angles = [i * step + rng.uniform(0, 0.9 * step) for i in range(count)]
    points = []
    for a in angles:
        r = rng.uniform(0.5, 20)
        points.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    if rng.random() < 0.5:
        points.reverse()  # clockwise: negative area
    return points


def exact(points):
    return [(Fraction(x), Fraction(y)) for x, y in points]


def signed_area(poly):
    total = Fraction(0)
    n = len(poly)
    for i in range(n):
        x0, y0 = poly[i]
        x1, y1 = poly[(i + 1) % n]
        total += x0 * y1 - x1 * y0
    return total / 2


def distance_squared_to_segment(q, a, b):
    ax, ay = a
    bx, by = b
    qx, qy = q
    dx, dy = bx - ax, by - ay
    length2 = dx * dx + dy * dy
    t = ((qx - ax) * dx + (qy - ay) * dy) / length2 if length2 else Fraction(0)
    t = min(max(t, Fraction(0)), Fraction(1))
    px, py = ax + t * dx, ay + t * dy
    return (qx - px) ** 2 + (qy - py) ** 2


def inside(q, poly):
    """Even-odd rule with a ray towards +x; vertices on the ray use the half-open rule."""
    qx, qy = q
    crossings = 0
    n = len(poly)
    for i in range(n):
        ax, ay = poly[i]
        bx, by = poly[(i + 1) % n]
        if (ay > qy) != (by > qy):
            x = ax + (qy - ay) * (bx - ax) / (by - ay)
            if x > qx:
                crossings += 1
    return crossings % 2 == 1


def main():
    rng = random.Random(1102)
    print("# polygon name count area, count lines x y, queries count, lines x y code;"
          " see tests/generators/polygon_points.py")
    for index in range(60):
        points = star_polygon(rng)
        poly = exact(points)
        print("polygon p%02d %d %r" % (index, len(points), float(signed_area(poly))))
        for x, y in points:
            print("%r %r" % (x, y))
        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        queries = []
        while len(queries) < 25:
            q = (rng.uniform(min(xs) - 2, max(xs) + 2), rng.uniform(min(ys) - 2, max(ys) + 2))
            fq = (Fraction(q[0]), Fraction(q[1]))
            n = len(poly)
            if any(distance_squared_to_segment(fq, poly[i], poly[(i + 1) % n]) < MARGIN_SQUARED
                   for i in range(n)):
                continue
            queries.append((q, 1 if inside(fq, poly) else 8))
        print("queries %d" % len(queries))
        for (x, y), code in queries:
            print("%r %r %d" % (x, y, code))


if __name__ == "__main__":
    main()
