#!/usr/bin/env python3
"""Writes reference planes for near-planar point sets (tests/fixtures/geometry/plane_fit.txt).

Each set is a star-shaped polygon around a random centre in a random plane, wound counter-
clockwise about the plane's normal, with a little noise along the normal. The reference
plane is the orthogonal least-squares plane: it passes through the centroid and its normal
is the eigenvector of the smallest eigenvalue of the scatter matrix, found with Jacobi
rotations. That is a different method from the fit under test (a regression along the
dominant axis); both agree closely when the points are nearly planar.

Usage: python3 tests/generators/plane_fit.py > tests/fixtures/geometry/plane_fit.txt
Standard library only; the seed is fixed so the output is reproducible.
"""

import math
import random


def normalise(v):
    length = math.sqrt(sum(c * c for c in v))
    return [c / length for c in v]


def cross(a, b):
    return [a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]]


def dot(a, b):
    return sum(x * y for x, y in zip(a, b))


def jacobi_eigen(matrix):
    """Eigenvalues and eigenvectors (columns) of a symmetric 3x3 matrix."""
    a = [row[:] for row in matrix]
    v = [[1.0 if i == j else 0.0 for j in range(3)] for i in range(3)]
    for _ in range(100):
        off = max(abs(a[0][1]), abs(a[0][2]), abs(a[1][2]))
        if off < 1e-300:
            break
        for p, q in ((0, 1), (0, 2), (1, 2)):
            if a[p][q] == 0.0:
                continue
            theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q])
            t = math.copysign(1.0, theta) / (abs(theta) + math.sqrt(theta * theta + 1.0))
            c = 1.0 / math.sqrt(t * t + 1.0)
            s = t * c
            for k in range(3):
                akp, akq = a[k][p], a[k][q]
                a[k][p] = c * akp - s * akq
                a[k][q] = s * akp + c * akq
            for k in range(3):
                apk, aqk = a[p][k], a[q][k]
                a[p][k] = c * apk - s * aqk
                a[q][k] = s * apk + c * aqk
            for k in range(3):
                vkp, vkq = v[k][p], v[k][q]
                v[k][p] = c * vkp - s * vkq
                v[k][q] = s * vkp + c * vkq
    values = [a[i][i] for i in range(3)]
    vectors = [[v[k][i] for k in range(3)] for i in range(3)]
    return values, vectors


def reference_plane(points, winding_normal):
    n = len(points)
    centroid = [sum(p[k] for p in points) / n for k in range(3)]
    scatter = [[0.0] * 3 for _ in range(3)]
    for p in points:
        d = [p[k] - centroid[k] for k in range(3)]
        for i in range(3):
            for j in range(3):
                scatter[i][j] += d[i] * d[j]
    values, vectors = jacobi_eigen(scatter)
    normal = normalise(vectors[min(range(3), key=lambda i: values[i])])
    if dot(normal, winding_normal) < 0:
        normal = [-c for c in normal]
    d = -dot(normal, centroid)
    residual = max(abs(dot(normal, p) + d) for p in points)
    return normal, d, residual


def make_set(rng, noise):
    normal = normalise([rng.uniform(-1, 1) for _ in range(3)])
    helper = [1.0, 0.0, 0.0] if abs(normal[0]) < 0.9 else [0.0, 1.0, 0.0]
    u = normalise(cross(helper, normal))
    v = cross(normal, u)
    centre = [rng.uniform(-100, 100) for _ in range(3)]
    count = rng.randint(3, 12)
    angles = sorted(rng.uniform(0, 2 * math.pi) for _ in range(count))
    # Spread the angles so the polygon winds around its centre without folding back.
    angles = [2 * math.pi * i / count + 0.3 * (a / count) for i, a in enumerate(angles)]
    points = []
    for angle in angles:
        radius = rng.uniform(1, 10)
        offset = rng.uniform(-noise, noise)
        points.append([centre[k] + radius * (math.cos(angle) * u[k] + math.sin(angle) * v[k])
                       + offset * normal[k] for k in range(3)])
    return normal, points


def main():
    rng = random.Random(1101)
    print("# name count planar a b c d, then count lines x y z; see tests/generators/plane_fit.py")
    written = {"planar": 0, "noisy": 0}
    while written["planar"] < 40 or written["noisy"] < 10:
        kind = "planar" if written["planar"] < 40 else "noisy"
        noise = rng.uniform(1e-6, 2e-4) if kind == "planar" else 0.02
        winding, points = make_set(rng, noise)
        normal, d, residual = reference_plane(points, winding)
        # Keep a clear margin from the tolerance so the expected result is unambiguous.
        if kind == "planar" and residual > 0.0005:
            continue
        if kind == "noisy" and residual < 0.005:
            continue
        name = "%s%02d" % (kind, written[kind])
        written[kind] += 1
        print("case %s %d %d %r %r %r %r" % (name, len(points), kind == "planar", normal[0],
                                            normal[1], normal[2], d))
        for p in points:
            print("%r %r %r" % tuple(p))


if __name__ == "__main__":
    main()
