#!/usr/bin/env python3
"""Writes image placements and normalised image transformations (tests/fixtures/components/image_placement.txt).

"place" lines: origin (3), normal (3, unit), turn (radians), x scale, y scale, then the
expected transformation as its 3x3 matrix row by row and its translation. The placement is
Frame(origin, normal) * Rotation about z by the turn * Scaling(x scale, y scale, 1), where the
frame's x axis is unit((0, 0, 1) x normal) (unit((0, 1, 0) x normal) when the normal is along
z) and its y axis normal x x.

"normalize" lines: a transformation (matrix row by row, translation) with any z column, then
the expected one: the x and y columns kept, the z column replaced by unit(x) x unit(y)
(unit(y) x unit(x) for a mirrored matrix), so the z scale is 1.

Usage: python3 tests/generators/image_placement.py > tests/fixtures/components/image_placement.txt
Standard library only; the seed is fixed so the output is reproducible.
"""

import math
import random


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def matmul(a, b):
    return [[sum(a[r][k] * b[k][c] for k in range(3)) for c in range(3)] for r in range(3)]


def columns(x, y, z):
    return [[x[r], y[r], z[r]] for r in range(3)]


def determinant(m):
    return (m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1])
            - m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0])
            + m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]))


def text(values):
    return " ".join(repr(float(v)) for v in values)


def flat(m):
    return [m[r][c] for r in range(3) for c in range(3)]


def place(rng):
    origin = [rng.uniform(-50, 50) for _ in range(3)]
    normal = unit([rng.uniform(-1, 1) for _ in range(3)])
    if rng.random() < 0.15:
        normal = [0.0, 0.0, rng.choice([-1.0, 1.0])]
    turn = rng.uniform(0, 2 * math.pi)
    sx = rng.uniform(0.1, 20)
    sy = rng.uniform(0.1, 20)
    reference = [0.0, 0.0, 1.0]
    if abs(abs(normal[2]) - 1.0) < 1e-9:
        reference = [0.0, 1.0, 0.0]
    x = unit(cross(reference, normal))
    y = cross(normal, x)
    frame = columns(x, y, normal)
    c, s = math.cos(turn), math.sin(turn)
    rotation = [[c, -s, 0.0], [s, c, 0.0], [0.0, 0.0, 1.0]]
    scaling = [[sx, 0.0, 0.0], [0.0, sy, 0.0], [0.0, 0.0, 1.0]]
    m = matmul(matmul(frame, rotation), scaling)
    print("place " + text(origin + normal + [turn, sx, sy]) + " " + text(flat(m) + origin))


def normalize(rng):
    m = [[rng.uniform(-3, 3) for _ in range(3)] for _ in range(3)]
    t = [rng.uniform(-10, 10) for _ in range(3)]
    x = [m[r][0] for r in range(3)]
    y = [m[r][1] for r in range(3)]
    ux, uy = unit(x), unit(y)
    z = cross(uy, ux) if determinant(m) < 0 else cross(ux, uy)
    expected = columns(x, y, z)
    print("normalize " + text(flat(m) + t) + " " + text(flat(expected) + t))


def main():
    rng = random.Random(20261215)
    for _ in range(30):
        place(rng)
    for _ in range(30):
        normalize(rng)


if __name__ == "__main__":
    main()
