#!/usr/bin/env python3
"""Writes camera-facing turns of instances (tests/fixtures/components/rotate_to_face.txt).

"face" lines: the instance transformation T (x, y, z axes, origin: 12 numbers), the parent's
linear part P (x, y, z axes: 9 numbers), the view direction d (3), then the expected R (12).
z is T's z axis. When |d . z| > 0.9999, R = T. Otherwise y' = unit(P * T's y axis) and a is the
signed angle in (-pi, pi] about z from y' to d, both projected onto the plane normal to z;
when |a| < 0.001, R = T; a mirrored P (negative determinant) negates a; R is T turned about z
through T's origin by a (counter-clockwise seen from the tip of z).

Usage: python3 tests/generators/rotate_to_face.py > tests/fixtures/components/rotate_to_face.txt
Standard library only; the seed is fixed so the output is reproducible.
"""

import math
import random


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def unit(v):
    length = math.sqrt(dot(v, v))
    return [c / length for c in v]


def apply(axes, v):
    return [sum(axes[k][r] * v[k] for k in range(3)) for r in range(3)]


def rotate(v, axis, angle):
    # Rodrigues' formula, counter-clockwise seen from the axis tip.
    c, s = math.cos(angle), math.sin(angle)
    k = cross(axis, v)
    d = dot(axis, v)
    return [v[i] * c + k[i] * s + axis[i] * d * (1 - c) for i in range(3)]


def signed_angle(axis, a, b):
    pa = unit([a[i] - dot(a, axis) * axis[i] for i in range(3)])
    pb = unit([b[i] - dot(b, axis) * axis[i] for i in range(3)])
    return math.atan2(dot(cross(pa, pb), axis), dot(pa, pb))


def random_frame(rng):
    z = unit([rng.uniform(-1, 1) for _ in range(3)])
    x = unit(cross([rng.uniform(-1, 1) for _ in range(3)], z))
    y = cross(z, x)
    return [x, y, z]


def turn(frame, origin, parent, direction):
    x, y, z = frame
    d = unit(direction)
    if abs(dot(d, z)) > 0.9999:
        return frame, origin
    seen = unit(apply(parent, y))
    a = signed_angle(z, seen, d)
    if abs(a) < 0.001:
        return frame, origin
    if dot(cross(parent[0], parent[1]), parent[2]) < 0:
        a = -a
    return [rotate(axis, z, a) for axis in frame], origin


def main():
    rng = random.Random(40)
    cases = []
    identity = [[1, 0, 0], [0, 1, 0], [0, 0, 1]]
    mirror = [[-1, 0, 0], [0, 1, 0], [0, 0, 1]]
    upright = identity
    # Fixed cases: along z, within the angle on either side, a mirrored parent.
    cases.append((upright, [1, 2, 0], identity, [0, 0.001, 1]))
    cases.append((upright, [0, 0, 0], identity, [0.0009, 1, 0]))
    cases.append((upright, [0, 0, 0], identity, [-0.0009, 1, 0]))
    cases.append((upright, [3, 4, 0], identity, [1, 0, 0]))
    cases.append((upright, [3, 4, 0], mirror, [1, 0, 0]))
    cases.append((upright, [0, 0, 0], identity, [0, -1, 0.5]))
    for index in range(24):
        frame = random_frame(rng)
        origin = [rng.uniform(-10, 10) for _ in range(3)]
        parent = random_frame(rng)
        if index % 3 == 0:
            parent = [[-c for c in parent[0]], parent[1], parent[2]]
        direction = [rng.uniform(-1, 1) for _ in range(3)]
        cases.append((frame, origin, parent, direction))
    for frame, origin, parent, direction in cases:
        result, moved = turn(frame, origin, parent, direction)
        numbers = [c for axis in frame for c in axis] + origin
        numbers += [c for axis in parent for c in axis] + direction
        numbers += [c for axis in result for c in axis] + moved
        print("face " + " ".join(repr(float(v)) for v in numbers))


if __name__ == "__main__":
    main()
