#!/usr/bin/env python3
"""Expected placement values of background pictures.

For each case (picture width and height, offset dx and dy, viewport width and height) it
prints the aspect ratio R of the placement area, the map T from picture units to placement
units (scale, tx, ty), the view's orthographic bounds for a view without explicit extents,
and the camera image shift (scale, shift x, shift y). Standard library only.

    python3 tests/generators/background_placement.py > tests/fixtures/appearance/background_placement.txt
"""


def placement(width, height, dx, dy, view_width, view_height):
    r = width / height if height != 0 else 1.0
    big_r = (r + 2 * abs(dx)) / (2 * abs(dy) + 1)
    s = 1.0 / (2 * abs(dy) + 1)
    tx = (2 * abs(dx) * s if dx < 0 else 0.0) - big_r / 2
    ty = (2 * abs(dy) * s if dy < 0 else 0.0) - 0.5
    e = view_width / view_height if view_height > 0 else 0.0
    if e == 0:
        bounds = (0.0, 0.0, 0.0, 0.0)
    elif big_r <= e:
        bounds = (-e / 2, e / 2, -0.5, 0.5)
    else:
        bounds = (-big_r / 2, big_r / 2, -big_r / (2 * e), big_r / (2 * e))

    def t(x, y):
        return s * x + tx, s * y + ty

    p0, p1, c = t(0, 0), t(r, 1), t(r / 2, 0.5)
    h, w = p1[1] - p0[1], p1[0] - p0[0]
    if big_r <= e:
        shift = (h if e >= r else w / e, 2 * c[0] / e, 2 * c[1])
    else:
        shift = ((e * h if e >= r else w) / big_r, 2 * c[0] / big_r, 2 * e * c[1] / big_r)
    return (big_r, s, tx, ty) + bounds + shift


CASES = [
    (40, 30, 0.0, 0.0, 160, 90),     # 4:3 in 16:9: fills the height
    (30, 30, 1.0, 0.0, 160, 90),     # the picture takes the left third of R = 3
    (30, 30, -1.0, 0.0, 160, 90),    # and the right third
    (40, 30, 0.25, -0.5, 100, 100),  # taller area in a square view
    (60, 20, 0.0, 0.0, 90, 160),     # wide picture in a tall view: fills the width
    (60, 20, -0.5, 0.75, 160, 90),
    (20, 40, 0.1, 0.2, 160, 90),
    (40, 30, 0.0, 0.0, 160, 0),      # no view height: empty bounds
]

if __name__ == "__main__":
    print("# w h dx dy viewW viewH | R scale tx ty | left right bottom top | shiftScale shiftX shiftY")
    for case in CASES:
        values = placement(*case)
        print("case " + " ".join(repr(float(v)) for v in case) + " " +
              " ".join(repr(v) for v in values))
